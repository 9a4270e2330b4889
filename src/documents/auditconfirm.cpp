/*
 * Shows one pending document's header in a modal dialog, lets the user confirm paid amount,
 * settlement, note and account, and hands them to the audit callback given at construction.
 * confirm stores the target and blocks; each non-spontaneous show runs FormActivate, which refills
 * the lists and reads the header again, so one dialog object can serve several documents in turn.
 * saveCheckedValueTab2 checks the amount, runs the callback, records its result in m_audited and
 * closes the dialog. confirm then returns that flag.
 */
#include "documents/auditconfirm.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/documents/purchaseline.h"

#include <QShowEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace documents {

// The kind is kept by reference and must outlive the dialog, while the family and the callback are
// held as the dialog's own copies.
AuditConfirmDialog::AuditConfirmDialog(QWidget* parent, const DocumentKind& kind, const AuditFamily& family,
                                       Audit audit, const QString& objectName)
    : ui::BaseDialog(parent), m_kind(kind), m_family(family), m_audit(std::move(audit)) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("单据审核确认"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(box);
    auto label = [&](const char* name) {
        auto* l = new QLabel(box);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // Each entry holds the address of a label member, so the loop below creates the label and
    // stores it in the member in one pass. An entry left out here leaves its member null for
    // FormActivate.
    const struct {
        QString caption;
        QLabel** out;
        const char* name;
    } rows[] = {{QStringLiteral("单据编号："), &lblNo, "lblNo"},
                {QStringLiteral("开单日期："), &lblDate, "lblDate"},
                {QStringLiteral("经  办  人："), &lblUser, "lblUser"},
                {family.dueCaption, &lblDue, "lblDue"},
                {family.partyCaption.isEmpty()
                     ? kind.partyCaption.left(1) + QStringLiteral("  ") + kind.partyCaption.mid(1) + QStringLiteral("：")
                     : family.partyCaption,
                 &lblParty, "lblParty"},
                {QStringLiteral("仓库名称："), &lblCk, "lblCk"},
                {QStringLiteral("操  作  员："), &lblOperator, "lblOperator"},
                {QStringLiteral("原始单号："), &lblSourceNo, "lblSourceNo"}};
    int n = 0;
    QLabel* sourceCaption = nullptr;
    for (const auto& r : rows) {
        *r.out = label(r.name);
        auto* c = new QLabel(r.caption, box);
        // Two caption and value pairs share a grid row: n = 5 lands in row 2, columns 2 and 3. The
        // eight entries fill rows 0 to 3, which is why the paid amount starts at row 4.
        g->addWidget(c, n / 2, (n % 2) * 2);
        g->addWidget(*r.out, n / 2, (n % 2) * 2 + 1);
        if (r.out == &lblSourceNo) sourceCaption = c;
        ++n;
    }
    lblSourceNo->setVisible(family.showSourceNo);
    sourceCaption->setVisible(family.showSourceNo);
    auto* paidCaption = new QLabel(family.paidCaption, box);
    g->addWidget(paidCaption, 4, 0);
    tsfje = forms::MakeLineEdit(box, QStringLiteral("tsfje"), 20);
    paidCaption->setBuddy(tsfje);
    g->addWidget(tsfje, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("结算方式："), box), 4, 2);
    comJsfs = new QComboBox(box);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    comJsfs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    comJsfs->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);  // the choice shown whole
    fillSettlements();  // here too, so that the dialog's first size makes room for them
    g->addWidget(comJsfs, 4, 3);
    m_accountCaption = new QLabel(family.accountCaption, box);
    g->addWidget(m_accountCaption, 5, 0);
    comKmmc = new QComboBox(box);
    comKmmc->setObjectName(QStringLiteral("comKmmc"));
    g->addWidget(comKmmc, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("单据备注："), box), 6, 0);
    tnote = forms::MakeLineEdit(box, QStringLiteral("tnote"), 200);
    g->addWidget(tnote, 6, 1, 1, 3);
    root->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("审核通过(F5)"));
    btnCancel = forms::MakeButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &AuditConfirmDialog::saveCheckedValueTab2);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs from the constructor and again at each activation, so it clears the box first. A family
// without a settlement list gets its fixed text as the single item.
void AuditConfirmDialog::fillSettlements() {
    comJsfs->clear();
    if (m_family.settlementList) FillSettlementCombo(comJsfs, m_kind.settlementKind);
    else comJsfs->addItem(m_family.fixedSettlement);
}

bool AuditConfirmDialog::confirm(const DocTarget& target) {
    m_target = target;
    // Reset before showing, so a cancelled dialog returns false even when the previous document
    // was audited.
    m_audited = false;
    ui::showModal(this);
    return m_audited;
}

void AuditConfirmDialog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; reloading then would wipe what the user has typed.
    if (!e->spontaneous()) FormActivate();
}

void AuditConfirmDialog::FormActivate() {
    tnote->clear();
    FillCodedCombo(comKmmc, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"),
                   QStringLiteral("id"));
    fillSettlements();
    const EntryTables& t = *EntryTablesOf(m_kind.code);
    // The left joins keep the header row even if its party, warehouse or handler no longer exists;
    // those labels are then blank. The party key column must have the same name in the header and
    // in the party table, since %4 is used for both.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select h.*, p.%1 pname, c.ck_name, u.u_name from %2 h left join %3 p on p.%4=h.%4 "
                       "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where h.id=?")
            .arg(m_kind.partyName, QString::fromLatin1(t.header), m_kind.partyTable, m_kind.partyKey),
        {m_target.headerId});
    if (rs.rows.isEmpty()) return;
    auto f = [&](const QString& name) { return db::valueText(rs.rows[0].value(rs.fieldIndex(name))); };
    lblNo->setText(f(QString::fromLatin1(t.number)));
    lblDate->setText(f(m_family.dateColumn));
    lblUser->setText(f(QStringLiteral("u_name")));
    lblParty->setText(f(QStringLiteral("pname")));
    lblCk->setText(f(QStringLiteral("ck_name")));
    lblOperator->setText(f(QStringLiteral("a_name")));
    if (!m_family.sourceColumn.isEmpty()) lblSourceNo->setText(f(m_family.sourceColumn));
    // A stored -120.5 is shown as 120.50 with two decimals when the family is negative. The audit
    // receives the amount as displayed; the sign is not turned back here.
    const double sign = m_family.negative ? -1.0 : 1.0;
    const int decimals = CurrentLineDecimals().amount;
    lblDue->setText(QString::number(sign * db::toNumber(f(m_family.dueColumn)), 'f', decimals) + QStringLiteral(" 元"));
    tsfje->setText(QString::number(sign * db::toNumber(f(m_family.paidColumn)), 'f', decimals));
    tnote->setText(f(m_family.noteColumn));
    if (m_family.settlementList) comJsfs->setCurrentIndex(qBound(0, f(m_family.settlementColumn).toInt(), comJsfs->count() - 1));
    // An account name that is not in the list gives -1 from findText, which becomes the first
    // entry.
    comKmmc->setCurrentIndex(qMax(0, comKmmc->findText(f(m_family.accountColumn))));
    comKmmc->setVisible(IsTrue(cs_xjyh));
    m_accountCaption->setVisible(IsTrue(cs_xjyh));
    const bool amounts = m_kind.viewAmounts.allowed();
    // Hiding the amounts does not empty them: tsfje keeps the stored figure, which
    // saveCheckedValueTab2 still reads and passes on.
    lblDue->setVisible(amounts);
    tsfje->setVisible(amounts);
}

void AuditConfirmDialog::saveCheckedValueTab2() {
    // An amount that is refused leaves the dialog open for correction; past this point it closes
    // even if the audit fails.
    if (!FieldsAreAmounts({tsfje})) return;
    double paid = 0;
    ParseLineNumber(tsfje->text(), &paid);
    // A family with fixed settlement text passes 1, not the index of its single item, which would
    // be 0.
    const AuditValues v{paid, m_family.settlementList ? comJsfs->currentIndex() : 1, tnote->text(),
                        comKmmc->currentText()};
    const Outcome o = m_audit(m_target.headerId, v);
    if (!o.ok()) ShowOutcome(o);
    m_audited = o.ok();
    accept();
}

}  // namespace documents

#include "moc_auditconfirm.cpp"
