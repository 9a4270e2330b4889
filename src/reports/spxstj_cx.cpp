/*
 * Builds the modal dialogs that narrow the sales statistics and turns their widgets' state into
 * query criteria. The filter dialogs share one class, told apart by a set of captions and a flag
 * for the salesperson row, and AskSalesFilter() runs one and copies its choice out on acceptance.
 * The advanced queries share another class, where the party kind decides which type list is loaded
 * and what partyType() returns. Both classes reset their fields on being shown, so results have to
 * be read after a showing and before the next one.
 */
#include "reports/spxstj_cx.h"

#include "forms/combos.h"
#include "forms/queryform.h"
#include "masterdata/partypicker.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxstj_Cx* F_Spxstj_Cx = nullptr;
TF_Ywyxstj_Cx* F_Ywyxstj_Cx = nullptr;
TF_Spxstj_Ghs* F_Spxstj_Ghs = nullptr;
TF_Spxstj_Kh* F_Spxstj_Kh = nullptr;

namespace {

QPushButton* cxButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit field
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

// "确定(F5)" and "退出(Esc)" at the right of the dialog's last row.
void cxOkExit(QWidget* dialog, QVBoxLayout* into, QPushButton*& ok, QPushButton*& exit) {
    // Both pointers are taken by reference and filled here, so a constructor has to call this
    // before it connects btnOK and btnExit.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok = cxButton(dialog, "btnOK", QStringLiteral("确定(F5)"));
    exit = cxButton(dialog, "btnExit", QStringLiteral("退出(Esc)"));
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    into->addLayout(buttons);
}

QComboBox* cxCombo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumWidth(220);
    return c;
}

}  // namespace

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent)
    : TF_Spxstj_Cx(parent,
                   {QStringLiteral("TF_Spxstj_Cx"), QStringLiteral("过滤"), QStringLiteral("仓        库："),
                    QStringLiteral("单      据："), QStringLiteral("经 办 人："), QStringLiteral("客户名称：")},
                   true) {}

// The handler caption can stay empty because passing false leaves that row out of the form.
TF_Ywyxstj_Cx::TF_Ywyxstj_Cx(QWidget* parent)
    : TF_Spxstj_Cx(parent,
                   {QStringLiteral("TF_Ywyxstj_Cx"), QStringLiteral("查询"), QStringLiteral("仓库名称："),
                    QStringLiteral("单据类型："), QString(), QStringLiteral("客户名称：")},
                   false) {}

TF_Spxstj_Cx::TF_Spxstj_Cx(QWidget* parent, const Captions& captions, bool withHandler)
    : ui::BaseDialog(parent), m_withHandler(withHandler) {
    setObjectName(captions.name);
    setWindowTitle(captions.title);
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    comCk = cxCombo(this, "comCk");
    comDj = cxCombo(this, "comDj");
    comYg = cxCombo(this, "comYg");
    tkh = new QLineEdit(this);
    tkh->setObjectName(QStringLiteral("tkh"));
    tkh->setMaxLength(64);
    form->addRow(captions.warehouse, comCk);
    form->addRow(captions.kind, comDj);
    // comYg is created in either case, so the public pointer is valid for both dialogs. Without a
    // form row no layout places it, and it has to be hidden or it would show up over the other
    // widgets.
    if (withHandler)
        form->addRow(captions.handler, comYg);
    else
        comYg->hide();
    form->addRow(captions.customer, tkh);
    v->addLayout(form);
    cxOkExit(this, v, btnOK, btnExit);
    khPicker = new masterdata::PartyPicker(this, PartyKind::Customer, tkh, QStringLiteral("pnlKh"), false);
    khPicker->setPanelSize(QSize(420, 220));
    // setText() emits textChanged but not textEdited, so writing the picked name into the box does
    // not set off the handler below, which would wipe the code just stored.
    connect(khPicker, &forms::PickerPanel::picked, this, [this](const QString& code, const QString& name) {
        m_customerCode = code;
        m_customerName = name;
        tkh->setText(name);
    });
    // A name typed but not picked leaves the customer unchosen.
    connect(tkh, &QLineEdit::textEdited, this, [this] {
        // After a pick, changing a single letter of the name already drops the code. choice() then
        // returns an empty customerCode, whatever text is left in the box.
        m_customerCode.clear();
        m_customerName.clear();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    resize(420, 260);
}

void TF_Spxstj_Cx::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// Puts the dialog back to "everything" on each showing, so it does not display the criteria in
// force. The customer fields are cleared by hand because tkh->clear() does not emit textEdited,
// the signal that would otherwise clear them.
void TF_Spxstj_Cx::FormActivate() {
    m_customerCode.clear();
    m_customerName.clear();
    tkh->clear();
    khPicker->hidePanel();
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    // Without the clear, each showing would append the three kinds again. Filling an empty combo
    // box selects its first item, which here means all documents. choice() goes by position, so
    // the order of the items must not change on its own.
    comDj->clear();
    comDj->addItems({QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单")});
    if (m_withHandler) {
        FillEmployeeCombo(comYg, QStringLiteral("u_xs"), QStringLiteral("所有员工"));
        if (comYg->count() > 0) comYg->setCurrentIndex(0);
    }
    tkh->setFocus();
}

// Takes two steps while the picker panel is open: the first press picks the panel's current row
// and leaves the dialog up, the next one accepts. Accepting at once would close the dialog with
// the customer still unchosen.
void TF_Spxstj_Cx::okPressed() {
    if (khPicker->isShown()) {
        khPicker->pickCurrent();
        return;
    }
    accept();
}

// Reads the widgets as they stand, which works after the dialog has closed because the reset
// happens on showing. Anything left at its "all" item comes back as an empty string.
SalesFilterChoice TF_Spxstj_Cx::choice() const {
    SalesFilterChoice c;
    const QString ck = CurrentComboCode(comCk);
    if (ck != QLatin1String("-1")) {
        c.warehouse = ck;
        c.warehouseName = comCk->currentText();
    }
    // "所有单据", "销售单", "退货单" by position.
    const int kind = comDj->currentIndex();
    // Index 1 gives "xs" and index 2 gives "xt"; index 0, or -1 for no selection, gives the empty
    // string. The salesperson below is passed on by displayed name, unlike the warehouse, which
    // goes by code.
    c.docKind = kind == 1 ? QStringLiteral("xs") : kind == 2 ? QStringLiteral("xt") : QString();
    if (m_withHandler && CurrentComboCode(comYg) != QLatin1String("-1")) c.handlerName = comYg->currentText();
    c.customerCode = m_customerCode;
    c.customerName = m_customerName;
    return c;
}

bool AskSalesFilter(TF_Spxstj_Cx* dialog, SalesFilterChoice& current) {
    // Done before the dialog opens, so cancelling keeps a warehouse, kind and salesperson chosen
    // earlier but not the customer.
    current.customerCode.clear();
    current.customerName.clear();
    if (ui::showModal(dialog) != QDialog::Accepted) return false;
    // Replaces the whole structure instead of merging. If warehouse "01" was in force and the user
    // now confirms with just a customer picked, the warehouse criterion is gone.
    current = dialog->choice();
    return true;
}

QString SalesFilterText(const QString& caption, const SalesFilterChoice& c) {
    QStringList parts;
    if (!c.customerCode.isEmpty()) parts << QStringLiteral("客户：") + c.customerName;
    if (!c.warehouse.isEmpty()) parts << QStringLiteral("仓库：") + c.warehouseName;
    if (!c.docKind.isEmpty())
        parts << QStringLiteral("单据：") + (c.docKind == QLatin1String("xs") ? QStringLiteral("销售单") : QStringLiteral("退货单"));
    if (!c.handlerName.isEmpty()) parts << QStringLiteral("经办人：") + c.handlerName;
    return parts.isEmpty() ? QString() : caption + QStringLiteral("　") + parts.join(QStringLiteral("　"));
}

// ------------------------------------------------------------ advanced

PartyAdvancedQuery::PartyAdvancedQuery(QWidget* parent, const QString& name, PartyKind kind)
    : ui::BaseDialog(parent), m_kind(kind) {
    // The derived dialogs differ just in object name and party kind. The kind selects the type
    // caption here, the table in FormActivate() and the value partyType() returns.
    setObjectName(name);
    setWindowTitle(QStringLiteral("高级查询"));
    auto* v = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("选择查询条件"), this);
    auto* form = new QFormLayout(group);
    comZone = cxCombo(group, "comZone");
    comType = cxCombo(group, "comType");
    form->addRow(QStringLiteral("所属地区："), comZone);
    form->addRow(kind == PartyKind::Supplier ? QStringLiteral("供货商类型：") : QStringLiteral("客户类型："), comType);
    v->addWidget(group);
    cxOkExit(this, v, btnOK, btnExit);
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

void PartyAdvancedQuery::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

void PartyAdvancedQuery::FormActivate() {
    FillCodedCombo(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("z_name"),
                   QStringLiteral("id"), QStringLiteral("所有地区"));
    // The supplier call names gt_name twice where the customer call names kt_name and then kt_sn.
    // partyType() follows the same split, so the two have to be changed together.
    if (m_kind == PartyKind::Supplier)
        FillCodedCombo(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("gt_name"),
                       QStringLiteral("id"), QStringLiteral("所有类型"));
    else
        FillCodedCombo(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                       QStringLiteral("id"), QStringLiteral("所有类型"));
    comZone->setCurrentIndex(0);
    comType->setCurrentIndex(0);
}

// Index 0 is the "所有地区" item and -1 means nothing is selected; both mean no restriction and give
// an empty string.
QString PartyAdvancedQuery::region() const {
    return comZone->currentIndex() <= 0 ? QString() : comZone->currentText();
}

// Suppliers are matched by the type's displayed name, customers by the code behind the item. A
// caller therefore cannot pass one kind's result to the other's query.
QString PartyAdvancedQuery::partyType() const {
    if (comType->currentIndex() <= 0) return {};
    return m_kind == PartyKind::Supplier ? comType->currentText() : CurrentComboCode(comType, QString());
}

TF_Spxstj_Ghs::TF_Spxstj_Ghs(QWidget* parent)
    : PartyAdvancedQuery(parent, QStringLiteral("TF_Spxstj_Ghs"), PartyKind::Supplier) {}

TF_Spxstj_Kh::TF_Spxstj_Kh(QWidget* parent)
    : PartyAdvancedQuery(parent, QStringLiteral("TF_Spxstj_Kh"), PartyKind::Customer) {}

#include "moc_spxstj_cx.cpp"
