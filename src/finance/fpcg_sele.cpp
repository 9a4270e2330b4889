/*
 * Builds the modal input side of the invoice registers: a dialog to add or change an own invoice
 * row, one to register an invoice against an existing row, and one to confirm a recompute from a
 * date. The caller first runs an open method, which resets the result flag and loads the fields,
 * because the confirm handlers use the row id, partner and date stored there. Confirming hands the
 * input to the invoice service. The result flag is set only after the service succeeds, and the
 * dialog is then accepted. Purchase and sales share all logic, with the side passed along to
 * choose wording and service data.
 */
#include "finance/fpcg_sele.h"

#include "finance/entrydialog.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "platform/ui/numberfield.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// The Sele pair adds and changes own rows, the Sele2 pair registers an invoice for a listed row
// and the Js pair starts the recompute, one of each per side.
TF_Fpcg_Sele* F_Fpcg_Sele = nullptr;
TF_Fpxs_Sele* F_Fpxs_Sele = nullptr;
TF_Fpcg_Sele2* F_Fpcg_Sele2 = nullptr;
TF_Fpxs_Sele2* F_Fpxs_Sele2 = nullptr;
TF_Fpcg_Js* F_Fpcg_Js = nullptr;
TF_Fpxs_Js* F_Fpxs_Js = nullptr;
REGISTER_FORM(TF_Fpcg_Sele, F_Fpcg_Sele);
REGISTER_FORM(TF_Fpxs_Sele, F_Fpxs_Sele);
REGISTER_FORM(TF_Fpcg_Sele2, F_Fpcg_Sele2);
REGISTER_FORM(TF_Fpxs_Sele2, F_Fpxs_Sele2);
REGISTER_FORM(TF_Fpcg_Js, F_Fpcg_Js);
REGISTER_FORM(TF_Fpxs_Js, F_Fpxs_Js);

namespace {

bool purchaseSide(finance::InvoiceSide s) { return s == finance::InvoiceSide::Purchase; }

// Makes an initially empty label for a value the user reads but can't edit. The constructor or an
// open method sets its text later.
QLabel* fpValueLabel(QWidget* parent, const QString& name, bool red) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    if (red) l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    return l;
}

// Only the first ten characters count, so "2024-03-05 14:20:00" gives 5 March 2024. Empty or
// unparsable text falls back to today, so the date field is never handed an invalid date.
QDate fpDate(const QString& text) {
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d : os::Clock::today();
}

}  // namespace

// ------------------------------------------------------------------ the fields

InvoiceDialogBase::InvoiceDialogBase(QWidget* parent, finance::InvoiceSide side, const QString& objectName,
                                     const QString& caption)
    : ui::BaseDialog(parent), m_side(side) {
    // Lays out what both invoice dialogs share. The number, partner name and amount labels stay
    // blank here and the title is left to the derived classes, since their content depends on the
    // row and the mode.
    setObjectName(objectName);
    setWindowTitle(caption);
    const bool purchase = purchaseSide(side);
    auto* root = new QVBoxLayout(this);
    lTitle = new QLabel(this);
    lTitle->setObjectName(QStringLiteral("lTitle"));
    lTitle->setAlignment(Qt::AlignCenter);
    lTitle->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    root->addWidget(lTitle);
    gbParty = new QGroupBox(purchase ? QStringLiteral("供货商信息") : QStringLiteral("客户信息"), this);
    gbParty->setObjectName(QStringLiteral("gbParty"));
    m_group = new QGridLayout(gbParty);
    // Captions sit in columns 0 and 2 and values in 1 and 3, so only the value columns take up
    // extra width.
    m_group->setColumnStretch(1, 1);
    m_group->setColumnStretch(3, 1);
    ldjh = fpValueLabel(gbParty, QStringLiteral("ldjh"), true);
    auto* ldjhCaption = fpValueLabel(gbParty, QStringLiteral("ldjhCaption"), true);
    ldjhCaption->setText(QStringLiteral("单据编号："));
    dateCg = new QDateEdit(gbParty);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    ui::SetupDocumentDateEdit(dateCg);
    lname = fpValueLabel(gbParty, QStringLiteral("lname"), false);
    lyfje = fpValueLabel(gbParty, QStringLiteral("lyfje"), false);
    m_group->addWidget(ldjhCaption, 0, 0, Qt::AlignRight);
    m_group->addWidget(ldjh, 0, 1);
    m_group->addWidget(new QLabel(QStringLiteral("开票日期："), gbParty), 0, 2, Qt::AlignRight);
    m_group->addWidget(dateCg, 0, 3);
    m_group->addWidget(new QLabel(purchase ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), gbParty), 1, 0,
                       Qt::AlignRight);
    m_group->addWidget(lname, 1, 1);
    m_group->addWidget(new QLabel(QStringLiteral("应开金额："), gbParty), 1, 2, Qt::AlignRight);
    m_group->addWidget(lyfje, 1, 3);
    root->addWidget(gbParty);

    auto* g = new QGridLayout;
    g->setColumnStretch(1, 1);
    tfpno = forms::MakeLineEdit(this, QStringLiteral("tfpno"), 32);
    forms::RefuseSearchKeyChars(tfpno);
    tje = forms::MakeAmountEdit(this, QStringLiteral("tje"));
    tje->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    tnote = forms::MakeLineEdit(this, QStringLiteral("tnote"), 64);
    forms::RefuseSearchKeyChars(tnote);
    auto captionFor = [&](int row, const QString& text, QWidget* field) {
        auto* l = new QLabel(text, this);
        l->setBuddy(field);
        g->addWidget(l, row, 0, Qt::AlignRight);
    };
    captionFor(0, QStringLiteral("发票号码："), tfpno);
    g->addWidget(tfpno, 0, 1);
    captionFor(1, QStringLiteral("开票金额："), tje);
    auto* amount = new QHBoxLayout;
    amount->addWidget(tje, 1);
    amount->addWidget(new QLabel(QStringLiteral("元"), this));
    g->addLayout(amount, 1, 1);
    captionFor(2, QStringLiteral("经办人："), comUser);
    g->addWidget(comUser, 2, 1);
    captionFor(3, QStringLiteral("备注："), tnote);
    g->addWidget(tnote, 3, 1);
    root->addLayout(g);
    auto* row = new QHBoxLayout;
    forms::AddDialogButtons(this, row, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnCancel,
                            QStringLiteral("btnCancel"));
    // The handler runs on a click, long after construction, so the call reaches the derived
    // dialog's own btnOKClick even though the connection is made in the base constructor.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    root->addLayout(row);
    // The chain has to follow AddDialogButtons, which creates the two buttons it ends with.
    setTabOrder(tfpno, tje);
    setTabOrder(tje, comUser);
    setTabOrder(comUser, tnote);
    setTabOrder(tnote, btnOK);
    setTabOrder(btnOK, btnCancel);
    resize(520, 340);
}

// Appends below the rows already in the group. The constructor fills rows 0 and 1, so rowCount()
// is 2 and the first added row becomes row 2.
void InvoiceDialogBase::addGroupRow(const QString& caption, QWidget* value) {
    const int row = m_group->rowCount();
    m_group->addWidget(new QLabel(caption, gbParty), row, 0, Qt::AlignRight);
    m_group->addWidget(value, row, 1);
}

// Lists the jxc_user rows whose u_jy is 0 and picks the entry by its displayed name, not by code.
// With a null name the first entry is chosen, or none if the list is empty. A name that is not in
// the list, such as a handler filtered out by u_jy, gives index -1 and leaves the box without a
// selection.
void InvoiceDialogBase::fillHandlers(const QString* name) {
    FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                        QStringLiteral("id"), {{QStringLiteral("u_jy"), QStringLiteral("="), 0}});
    comUser->setCurrentIndex(name ? comUser->findText(*name) : (comUser->count() ? 0 : -1));
}

// Without a selection the code is an empty string, and that is what goes to the service.
QString InvoiceDialogBase::handlerCode() const {
    return comUser->currentIndex() >= 0 ? GetComboItemCode(comUser, comUser->currentIndex()) : QString();
}

// ------------------------------------------------------------------ own rows

InvoiceRowEditor::InvoiceRowEditor(QWidget* parent, finance::InvoiceSide side, const QString& objectName,
                                   const QString& caption)
    : InvoiceDialogBase(parent, side, objectName, caption) {
    // Each date change renews the displayed number, which is why both open methods block the
    // signal while they set the date themselves.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
}

// The amount label shows the partner's balance here, while the registration dialog uses the same
// label for the amount due on one row.
void InvoiceRowEditor::showParty(const QString& partyCode) {
    lname->setText(finance::InvoicePartyName(side(), partyCode));
    lyfje->setText(finance::InvoiceBalanceText(side(), partyCode));
}

// Row id 0 marks the add mode and btnOKClick branches on it. The saved flag is cleared so that a
// cancelled run can't report the success of an earlier one.
void InvoiceRowEditor::openAdd(const QString& partyCode) {
    m_party = partyCode;
    m_rowId = 0;
    m_saved = false;
    lTitle->setText(purchaseSide(side()) ? QStringLiteral("增加进货发票") : QStringLiteral("增加销售发票"));
    fillHandlers(nullptr);
    showParty(partyCode);
    tnote->clear();
    tfpno->clear();
    tje->setValue(0);
    {
        // With the signal blocked, the number is fetched once, below. It has to be set there
        // explicitly anyway, since dateChanged does not fire when the field already shows today.
        const QSignalBlocker b(dateCg);
        dateCg->setDate(os::Clock::today());
    }
    ldjh->setText(finance::NextOwnInvoiceNo(side(), os::Clock::todayText()));
    ApplyPriceFormatToEdit(tje);
    tfpno->setFocus();
}

// Loads the row again by its id, so the fields and the partner come from the service and not from
// the caller's list.
void InvoiceRowEditor::openModify(qint64 rowId) {
    m_rowId = rowId;
    m_saved = false;
    finance::InvoiceRow r;
    finance::InvoiceRowOf(side(), rowId, &r);
    m_party = r.party;
    lTitle->setText(purchaseSide(side()) ? QStringLiteral("修改进货发票") : QStringLiteral("修改销售发票"));
    fillHandlers(&r.handlerName);
    showParty(r.party);
    ldjh->setText(r.number);
    {
        // Unblocked, setting the date would run dateCgChange and replace the row's own number,
        // just shown, with the next free one.
        const QSignalBlocker b(dateCg);
        dateCg->setDate(fpDate(r.date));
    }
    tnote->setText(r.note);
    tfpno->setText(r.invoiceNo);
    // The amount already invoiced is the one being edited here, whereas the registration dialog
    // proposes the amount due.
    tje->setValue(r.invoiced);
    ApplyPriceFormatToEdit(tje);
    tfpno->setFocus();
}

// The number is for display: btnOKClick passes the date to the service but not this label's text.
void InvoiceRowEditor::dateCgChange() { ldjh->setText(finance::NextOwnInvoiceNo(side(), os::dateText(dateCg->date()))); }

void InvoiceRowEditor::btnOKClick() {
    // A false result keeps the dialog open, and the amount is taken from the field only after this
    // check has passed.
    if (!ui::ReadNumberEdits({tje})) return;
    // The values are matched by position and most are strings, so two swapped ones would still
    // compile. The order is partner code, partner name, date, invoice number, handler code, note,
    // amount.
    finance::OwnInvoice e{m_party, lname->text(), os::dateText(dateCg->date()), tfpno->text(), handlerCode(),
                          tnote->text(), tje->value()};
    // Both branches return early on failure, leaving the dialog open with the input intact, so the
    // lines after them run only for a stored row.
    if (m_rowId == 0) {
        if (!finance_forms::EntryDialog::tellSave(finance::AddOwnInvoice(side(), e))) return;
    } else {
        const Outcome o = finance::ModifyOwnInvoice(side(), m_rowId, e);
        if (!o.ok()) {
            ShowOutcome(o);
            return;
        }
    }
    m_saved = true;
    accept();
}

// The concrete classes only fix the side, the object name and the caption. The behaviour lies in
// the shared base.
TF_Fpcg_Sele::TF_Fpcg_Sele(QWidget* parent)
    : InvoiceRowEditor(parent, finance::InvoiceSide::Purchase, QStringLiteral("F_Fpcg_Sele"),
                       QStringLiteral("进货发票设置 ")) {}
TF_Fpxs_Sele::TF_Fpxs_Sele(QWidget* parent)
    : InvoiceRowEditor(parent, finance::InvoiceSide::Sales, QStringLiteral("F_Fpxs_Sele"), QStringLiteral("销售发票设置")) {}

// ------------------------------------------------------------------ registration

InvoiceRegistrationDialog::InvoiceRegistrationDialog(QWidget* parent, finance::InvoiceSide side,
                                                     const QString& objectName, const QString& caption)
    : InvoiceDialogBase(parent, side, objectName, caption) {
    // The document's own date gets a separate label, because the editable date above it is the
    // invoice date.
    lrq = fpValueLabel(gbParty, QStringLiteral("lrq"), false);
    addGroupRow(purchaseSide(side) ? QStringLiteral("采购日期：") : QStringLiteral("销售日期："), lrq);
    // This dialog has a single mode, so the title is set once here and not by the open method.
    lTitle->setText(caption);
}

// Keeps the number from the caller's list beside the row id, and both go to RegisterInvoice. The
// label shows the number read from the row instead.
void InvoiceRegistrationDialog::openFor(qint64 rowId, const QString& listedNo) {
    m_rowId = rowId;
    m_no = listedNo;
    m_saved = false;
    finance::InvoiceRow r;
    finance::InvoiceRowOf(side(), rowId, &r);
    fillHandlers(&r.handlerName);
    lname->setText(r.partyName);
    ldjh->setText(r.number);
    lrq->setText(r.date);
    lyfje->setText(FormatFloat(PriceDisplayFormat(), r.due));
    // The invoice date starts at the document's date. No signal blocker is needed, as this dialog
    // connects nothing to dateChanged.
    dateCg->setDate(fpDate(r.date));
    tfpno->setText(r.invoiceNo);
    tnote->setText(r.note);
    // The amount due, not what was registered before.
    tje->setValue(r.due);
    ApplyPriceFormatToEdit(tje);
    tfpno->setFocus();
}

void InvoiceRegistrationDialog::btnOKClick() {
    if (!ui::ReadNumberEdits({tje})) return;
    // The field order differs from the own invoice record: invoice number, date, handler code,
    // note, partner name, amount. A refusal is shown and the dialog stays open for correction.
    const Outcome o = finance::RegisterInvoice(
        side(), m_rowId, m_no,
        {tfpno->text(), os::dateText(dateCg->date()), handlerCode(), tnote->text(), lname->text(), tje->value()});
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    m_saved = true;
    accept();
}

TF_Fpcg_Sele2::TF_Fpcg_Sele2(QWidget* parent)
    : InvoiceRegistrationDialog(parent, finance::InvoiceSide::Purchase, QStringLiteral("F_Fpcg_Sele2"),
                                QStringLiteral("采购发票设置")) {}
TF_Fpxs_Sele2::TF_Fpxs_Sele2(QWidget* parent)
    : InvoiceRegistrationDialog(parent, finance::InvoiceSide::Sales, QStringLiteral("F_Fpxs_Sele2"),
                                QStringLiteral("销售发票设置")) {}

// ------------------------------------------------------------------ recompute

InvoiceRecomputeDialog::InvoiceRecomputeDialog(QWidget* parent, finance::InvoiceSide side, const QString& objectName)
    : forms::ToolDialogBase(parent, objectName, QStringLiteral("重新计算发票数据"), QStringLiteral("重新计算应付款说明"),
                            QStringLiteral("说明：一般情况下不需要重新计算。当期末应开发票金额与应开、已开发票金额"
                                           "不一致时，可以从指定日期开始重新计算。"),
                            QSize(440, 260)),
      m_side(side) {
    lname = fpValueLabel(this, QStringLiteral("lname"), false);
    ldate = fpValueLabel(this, QStringLiteral("ldate"), false);
    lname->setStyleSheet(QStringLiteral("color: #0000c0;"));
    ldate->setStyleSheet(QStringLiteral("color: #0000c0;"));
    addField(purchaseSide(side) ? QStringLiteral("供货商名称：") : QStringLiteral("客户名称："), lname);
    addField(QStringLiteral("开始计算日期："), ldate);
}

// The name decides the scope, not the code. If partyField is blank after trimming, the partner
// code is dropped even when one was passed, and the label says all partners, so the text shown
// agrees with what will be recomputed. The start date is stored and displayed exactly as given.
void InvoiceRecomputeDialog::openFor(const QString& partyField, const QString& partyCode, const QString& fromDate) {
    m_done = false;
    const QString field = partyField.trimmed();
    m_party = field.isEmpty() ? QString() : partyCode;
    m_from = fromDate;
    lname->setText(field.isEmpty() ? (purchaseSide(m_side) ? QStringLiteral("所有供货商") : QStringLiteral("所有客户"))
                                   : field);
    ldate->setText(fromDate);
}

// The dialog closes in every case, unlike the invoice dialogs. Declining the question or a failed
// recompute, whose outcome is shown first, ends in reject, and only success ends in accept. This
// relies on openFor having cleared m_done.
void InvoiceRecomputeDialog::btnSaveClick() {
    if (ui::Ask(QStringLiteral("重新计算可能会修改期末应开发票金额，\r\n\r\n并且不可恢复。现在是否重新计算？"))) {
        const Outcome o = finance::RecomputeInvoices(m_side, m_party, m_from);
        if (!o.ok()) {
            ShowOutcome(o);
        } else {
            m_done = true;
            ui::Info(QStringLiteral("重新计算完成！"));
        }
    }
    if (m_done)
        accept();
    else
        reject();
}

TF_Fpcg_Js::TF_Fpcg_Js(QWidget* parent)
    : InvoiceRecomputeDialog(parent, finance::InvoiceSide::Purchase, QStringLiteral("F_Fpcg_Js")) {}
TF_Fpxs_Js::TF_Fpxs_Js(QWidget* parent)
    : InvoiceRecomputeDialog(parent, finance::InvoiceSide::Sales, QStringLiteral("F_Fpxs_Js")) {}

#include "moc_fpcg_sele.cpp"
