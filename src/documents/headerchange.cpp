/*
 * Gives a stored pending document another date, either together with its other header fields or on
 * its own. HeaderChangeDialog takes the kind and a copy of the target in change(), loads the
 * header row when the dialog is shown, previews a number at each date change, and saves through
 * ChangePendingHeader. ChangeDocumentDate is a smaller dialog built on the stack that leaves the
 * storing to its caller's callback. Both put a later date through DocumentDateAccepted. The
 * numbers shown while choosing are previews; the one that counts comes back from the save.
 */
#include "documents/headerchange.h"

#include "services/core/codes.h"
#include "services/documents/docsave.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/core/lookups.h"

#include <QShowEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

namespace {

// The prefix of the header's own columns (j_, th_, ls_): its date column's.
QString headerPrefix(const EntryTables& t) {
    // The prefix is cut up to and including the first underscore: for a column starting th_ the
    // underscore is at index 2, so left(3) keeps "th_". Without an underscore indexOf gives -1 and
    // the prefix is empty.
    const QString date = QString::fromLatin1(t.date);
    return date.left(date.indexOf(QLatin1Char('_')) + 1);
}

}  // namespace

// Builds the rows once for all kinds. Captions, hidden rows and values are set later, by change()
// and FormActivate, so the dialog does nothing useful until change() has given it a kind.
HeaderChangeDialog::HeaderChangeDialog(QWidget* parent, const QString& objectName) : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("修改开单日期"));
    auto* root = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    gldjh = new QLabel(this);
    gldjh->setObjectName(QStringLiteral("gldjh"));
    gldjh->setStyleSheet(QStringLiteral("color: red;"));
    f->addRow(QStringLiteral("单号："), gldjh);
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    ui::SetupDocumentDateEdit(dateCg);
    f->addRow(QStringLiteral("开单日期："), dateCg);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    f->addRow(QStringLiteral("进货仓库："), comCk);
    // The form layout made this label itself; it is kept so that change() can caption the row for
    // the kind.
    m_warehouseCaption = qobject_cast<QLabel*>(f->labelForField(comCk));
    comGhs = new QComboBox(this);
    comGhs->setObjectName(QStringLiteral("comGhs"));
    f->addRow(QStringLiteral("供货商名称："), comGhs);
    m_partyCaption = qobject_cast<QLabel*>(f->labelForField(comGhs));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    f->addRow(QStringLiteral("经办人："), comUser);
    tfpno = forms::MakeLineEdit(this, QStringLiteral("tfpno"), 32);
    f->addRow(QStringLiteral("发票号码："), tfpno);
    tfpje = forms::MakeLineEdit(this, QStringLiteral("tfpje"), 20);
    f->addRow(QStringLiteral("发票金额："), tfpje);
    tyf = forms::MakeLineEdit(this, QStringLiteral("tyf"), 20);
    tbzf = forms::MakeLineEdit(this, QStringLiteral("tbzf"), 20);
    chkWf = new QCheckBox(QStringLiteral("我方付费"), this);
    chkWf->setObjectName(QStringLiteral("chkWf"));
    f->addRow(QStringLiteral("运费："), tyf);
    f->addRow(QStringLiteral("包装费："), tbzf);
    f->addRow(QString(), chkWf);
    m_form = f;
    root->addLayout(f);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = forms::MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // setDate emits dateChanged as well, so m_settingDate tells the code's own settings from the
    // operator's choice; without it a date put back by dateCgChange would run the handler again
    // from inside itself.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] {
        if (!m_settingDate) dateCgChange();
    });
}

// Only the address of the kind is kept, so the kind must outlive the dialog's use. The caller's
// target is worked on as a copy, and only its number is written back, after a successful save.
bool HeaderChangeDialog::change(const DocumentKind& kind, DocTarget& target) {
    m_kind = &kind;
    m_warehouseCaption->setText(kind.texts.headerWarehouseCaption);
    m_partyCaption->setText(kind.partyCaption + QStringLiteral("名称："));
    m_freight = kind.freightFields;
    m_invoice = kind.invoiceFields;
    // Freight and invoice are shown where the settings keep them (cs_kddy,
    // cs_kp); hidden ones are written back as they were.
    for (QWidget* w : {static_cast<QWidget*>(tyf), static_cast<QWidget*>(tbzf), static_cast<QWidget*>(chkWf)})
        m_form->setRowVisible(w, m_freight && IsTrue(cs_kddy));
    // Visibility needs both the kind and the setting, but loading and saving test m_invoice alone.
    // That is how a hidden invoice keeps its stored values.
    for (QWidget* w : {static_cast<QWidget*>(tfpno), static_cast<QWidget*>(tfpje)})
        m_form->setRowVisible(w, m_invoice && IsTrue(cs_kp));
    // Must be set before showModal, because showing the dialog runs FormActivate, which reads the
    // header by m_target.headerId. m_saved is cleared so that an earlier save cannot answer for
    // this call.
    m_target = target;
    m_saved = false;
    ui::showModal(this);
    if (m_saved) target.number = m_target.number;
    return m_saved;
}

void HeaderChangeDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; loading again then would overwrite what the operator has typed.
    if (!e->spontaneous()) FormActivate();
}

void HeaderChangeDialog::FormActivate() {
    if (!m_kind) return;  // shown without a document
    const EntryTables& t = *EntryTablesOf(m_kind->code);
    const db::ResultSet rs = MainDb()->select(QStringLiteral("select * from %1 where id=?").arg(QString::fromLatin1(t.header)),
                                              {m_target.headerId});
    if (rs.rows.isEmpty()) return;
    auto f = [&](const QString& name) { return db::valueText(rs.rows[0].value(rs.fieldIndex(name))); };
    const QString p = headerPrefix(t);
    m_oldNo = f(QString::fromLatin1(t.number));
    // Cut to the ten characters of yyyy-MM-dd, dropping any time part, so that dateCgChange can
    // compare it as text with the date box.
    m_oldDate = f(QString::fromLatin1(t.date)).left(10);
    gldjh->setText(m_oldNo);
    m_settingDate = true;
    dateCg->setDate(QDate::fromString(m_oldDate, QStringLiteral("yyyy-MM-dd")));
    m_settingDate = false;
    // With cs_cgyh at "1", a role other than the administrator's is offered only the warehouses
    // that OperatorWarehouseWhere lets through.
    if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode)
        FillCodedComboWhere(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                            QStringLiteral("id"), OperatorWarehouseWhere());
    else
        FillCodedCombo(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"));
    // The party table's own prefix, without the underscore: a key of the form ab_sn gives "ab",
    // and the filter below then tests ab_forbid = 0.
    const QString prefix = m_kind->partyKey.left(m_kind->partyKey.indexOf(QLatin1Char('_')));
    FillCodedComboWhere(comGhs, m_kind->partyTable, m_kind->partyName, m_kind->partyKey, QStringLiteral("id"),
                        {{prefix + QStringLiteral("_forbid"), QStringLiteral("="), 0}});
    // When the filter leaves no party at all, the whole table is listed, so the box is not empty
    // merely because every party is forbidden.
    if (comGhs->count() == 0)
        FillCodedCombo(comGhs, m_kind->partyTable, m_kind->partyName, m_kind->partyKey, QStringLiteral("id"));
    FillEmployeeCombo(comUser, m_kind->handlerFlag);
    // A code that is not in the list selects the first entry. Only an empty box gets -1, which
    // btnSaveClick passes on as an empty code.
    auto select = [](QComboBox* c, const QString& code) {
        const int i = FindComboItemByCode(c, code);
        c->setCurrentIndex(i >= 0 ? i : (c->count() > 0 ? 0 : -1));
    };
    select(comCk, f(QStringLiteral("ck_sn")));
    select(comGhs, f(m_kind->partyKey));
    select(comUser, f(QStringLiteral("u_sn")));
    tfpno->setText(m_invoice ? f(p + QStringLiteral("fpno")) : QString());
    tfpje->setText(m_invoice ? f(p + QStringLiteral("fpje")) : QString());
    if (m_freight) {
        tyf->setText(f(p + QStringLiteral("yf")));
        tbzf->setText(f(p + QStringLiteral("bzf")));
        // The payer is stored as text. Only this exact wording ticks the box; the other party's
        // wording and an empty payer both leave it clear.
        chkWf->setChecked(f(p + QStringLiteral("yffs")) == QStringLiteral("我方付运费"));
    }
    // Called last, so an override finds every field already filled.
    activated();
}

// The old date is tested first, so returning to it asks nothing, even when it lies in the future.
// A date not accepted puts both the old date and the old number back.
void HeaderChangeDialog::dateCgChange() {
    if (!m_kind) return;
    const QString date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (date == m_oldDate) {
        gldjh->setText(m_oldNo);
        return;
    }
    if (!DocumentDateAccepted(date)) {
        m_settingDate = true;
        dateCg->setDate(QDate::fromString(m_oldDate, QStringLiteral("yyyy-MM-dd")));
        m_settingDate = false;
        gldjh->setText(m_oldNo);
        return;
    }
    gldjh->setText(RedateNumber(m_kind->code, m_oldNo, m_oldDate, date));
}

// Columns are added by what the kind has, not by what is visible, and carry the header's own
// prefix. A kind that overrides this decides which further columns are saved.
HeaderValues HeaderChangeDialog::extraValues() const {
    const EntryTables& t = *EntryTablesOf(m_kind->code);
    const QString p = headerPrefix(t);
    HeaderValues v;
    if (m_invoice) {
        double fpje = 0;
        ParseLineNumber(tfpje->text(), &fpje);
        v << qMakePair(p + QStringLiteral("fpno"), QVariant(tfpno->text().trimmed()))
          << qMakePair(p + QStringLiteral("fpje"), QVariant(fpje));
    }
    if (m_freight) {
        double yf = 0, bzf = 0;
        ParseLineNumber(tyf->text(), &yf);
        ParseLineNumber(tbzf->text(), &bzf);
        QString payer;
        // A payer is stored only when there is something to pay: a freight of 0 and a packing fee
        // of 5 with the box ticked give 我方付运费, while two zeros give an empty payer whatever the
        // box says.
        if (yf > 0 || bzf > 0) payer = chkWf->isChecked() ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
        v << qMakePair(p + QStringLiteral("yf"), QVariant(yf)) << qMakePair(p + QStringLiteral("bzf"), QVariant(bzf))
          << qMakePair(p + QStringLiteral("yffs"), QVariant(payer));
    }
    return v;
}

// Each check that fails returns with the dialog still open and nothing written. The amounts are
// checked first because extraValues turns their text into numbers, and checkChange can still stop
// the save before ChangePendingHeader runs.
bool HeaderChangeDialog::btnSaveClick() {
    if (!m_kind) return false;
    if (!FieldsAreAmounts({tfpje, tyf, tbzf})) return false;
    const QString warehouse = comCk->currentIndex() >= 0 ? GetComboItemCode(comCk, comCk->currentIndex()) : QString();
    if (!checkChange(warehouse)) return false;
    HeaderChange c;
    c.date = dateCg->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.party = comGhs->currentIndex() >= 0 ? GetComboItemCode(comGhs, comGhs->currentIndex()) : QString();
    c.warehouse = warehouse;
    c.handler = comUser->currentIndex() >= 0 ? GetComboItemCode(comUser, comUser->currentIndex()) : QString();
    c.values = extraValues();
    QString no;
    const Outcome o = ChangePendingHeader(m_kind->code, m_target.headerId, c, &no);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    // The number returned by the save replaces the preview, and change() hands it to the caller.
    m_target.number = no;
    gldjh->setText(no);
    m_saved = true;
    accept();
    return true;
}

bool DocumentDateAccepted(const QString& date) {
    const QString today = os::Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    // Text comparison is enough because yyyy-MM-dd sorts by time: "2024-09-30" comes before
    // "2024-10-01". Callers must pass that form. Today and earlier dates pass here without
    // DocumentDateRefusal being consulted.
    if (date <= today) return true;
    if (const QString why = DocumentDateRefusal(date); !why.isEmpty()) {
        ui::Info(why);
        return false;
    }
    return ui::AskDefaultNo(QStringLiteral("您选择的日期：") + date + QStringLiteral("，\r\n\r\n") +
                            QStringLiteral("大于计算机的当前日期：") + today + QStringLiteral("，\r\n\r\n") +
                            QStringLiteral("确认继续吗？"));
}

// The target stays untouched until redate has succeeded, so a cancelled, declined or refused
// change leaves the caller's date and number as they were. A headerId of 0 is turned away before
// any dialog is shown.
bool ChangeDocumentDate(DocTarget& t,
                        const std::function<Outcome(const DocTarget&, const QString&, QString*)>& redate) {
    if (t.headerId == 0) return false;
    QDialog d;
    d.setObjectName(QStringLiteral("TF_ModiDate"));
    d.setWindowTitle(QStringLiteral("更改日期"));
    auto* form = new QFormLayout(&d);
    auto* no = new QLabel(t.number, &d);
    no->setObjectName(QStringLiteral("lblDjh"));
    form->addRow(QStringLiteral("单据号："), no);
    auto* date = new QDateEdit(&d);
    date->setObjectName(QStringLiteral("tDate"));
    ui::SetupDocumentDateEdit(date);
    const QDate old = QDate::fromString(t.date.left(10), QStringLiteral("yyyy-MM-dd"));
    // A date that cannot be parsed opens the box on today. This is set before the handler below is
    // connected, so the label starts with the document's present number.
    date->setDate(old.isValid() ? old : os::Clock::today());
    form->addRow(QStringLiteral("单据日期："), date);
    // Another date shows the number the document will carry (drawn over its
    // kind's header and lines); its own date its own number.
    if (const DocKindTables* k = DocKindTablesOf(t.kind.isEmpty() ? t.number.left(2) : t.kind)) {
        // The tables come from t.kind or, when that is empty, from the first two characters of the
        // number; if neither names a known kind, the label simply keeps the present number.
        QObject::connect(date, &QDateEdit::dateChanged, no, [&t, no, date, k] {
            const QString d = date->date().toString(QStringLiteral("yyyy-MM-dd"));
            no->setText(d == t.date.left(10) ? t.number
                                             : NextDocNoOverBoth(QLatin1String(k->header), QLatin1String(k->lines),
                                                                 QLatin1String(k->number), QLatin1String(k->code), d));
        });
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(box, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    form->addRow(box);
    if (ui::showModal(&d) != QDialog::Accepted) return false;
    const QString text = date->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Asked once after OK, not at each change as in HeaderChangeDialog; answering No ends the
    // whole dialog without a change.
    if (!DocumentDateAccepted(text)) return false;
    QString newNo;
    const Outcome o = redate(t, text, &newNo);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    t.date = text;
    // An empty newNo means the callback gave no other number, so the document keeps the one it
    // has.
    if (!newNo.isEmpty()) t.number = newNo;
    return true;
}

}  // namespace documents

#include "moc_headerchange.cpp"
