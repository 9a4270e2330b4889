/*
 * Enters batches of quotes and edits single prices. QuotePicker adapts the document goods picker:
 * enter() runs it without a document, goods are staged one by one with a price, and copyPicked()
 * saves the batch with the partner, employee and note from its own fields. TF_Bjgl_Add and
 * TF_Bjgl_Add2 fix the side to customer or supplier. QuotePriceDialog serves for staging a price,
 * changing a staged one and changing a stored quote: run() is given the function to apply, and OK
 * closes the dialog only when that function succeeds.
 */
#include "salessupport/bjgl_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TF_Bjgl_Add* F_Bjgl_Add = nullptr;
TF_Bjgl_Add2* F_Bjgl_Add2 = nullptr;
TF_Bjgl_Sele* F_Bjgl_Sele = nullptr;
TF_Bjgl_Modi* F_Bjgl_Modi = nullptr;
REGISTER_FORM(TF_Bjgl_Add, F_Bjgl_Add);
REGISTER_FORM(TF_Bjgl_Add2, F_Bjgl_Add2);
REGISTER_FORM(TF_Bjgl_Sele, F_Bjgl_Sele);
REGISTER_FORM(TF_Bjgl_Modi, F_Bjgl_Modi);

namespace {

bool quoteForCustomer(quotes::Side s) { return s == quotes::Side::Customer; }

// The picker's document kind: the batch belongs to no document, so the
// kind only names the picker.
const documents::DocumentKind& quoteBatchKind() {
    // Static, so that the reference handed to the picker's base class stays valid after this
    // function returns; enter() uses the same code for its target.
    static const documents::DocumentKind k = [] {
        documents::DocumentKind d;
        d.code = QStringLiteral("BJ");
        d.caption = QStringLiteral("添加报价商品");
        return d;
    }();
    return k;
}

documents::PickerFamily quotePickerFamily() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("添加报价商品");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("gg_name")};
    f.quickAdd = false;
    f.askDuplicate = false;  // a goods may be quoted twice in one batch
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.instruction = QStringLiteral("请选择需要报价的商品，双击列表或按回车键可以选择商品");
    f.searchCaption = QStringLiteral("请输入商品编号或名称查询商品：");
    f.addHint = QStringLiteral("把左侧选中的商品加入报价商品中!--快捷键 F8");
    f.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    f.pickedWidth = 470;
    using documents::Format;
    // The fields must match the result of pickedStatement(). ts_dj is also looked up by name in
    // activated(), which makes the column visible.
    f.pickedColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80, Format::Text, documents::Shown::Always, {},
                        ui::Summary::Count},
                       {QStringLiteral("g_name"), QStringLiteral("商品名称"), 110},
                       {QStringLiteral("dw_name"), QStringLiteral("单位"), 40},
                       {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70},
                       {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
                       {QStringLiteral("ts_dj"), QStringLiteral("报价"), 70, Format::Price},
                       {QStringLiteral("ts_sl"), QStringLiteral("数量"), 50, Format::Qty},
                       {QStringLiteral("ts_note"), QStringLiteral("备注"), 100}};
    return f;
}

}  // namespace

QuotePicker::QuotePicker(QWidget* parent, quotes::Side side, const QString& objectName)
    : documents::GoodsPicker(parent, quoteBatchKind(), quotePickerFamily(), objectName), m_side(side) {
    // The base class is complete at this point, so its grid and its picked side can be used to
    // place the quote's own fields above the picked list.
    const bool customer = quoteForCustomer(side);
    QWidget* host = cxGrid3->parentWidget();
    auto* fields = new QGridLayout;
    tPartner = forms::MakeLineEdit(host, customer ? QStringLiteral("tkh") : QStringLiteral("tghs"), 64);
    forms::RefuseSearchKeyChars(tPartner);
    btnPartner = forms::MakeButton(host, QStringLiteral("btnPartner"), QStringLiteral("…"), 28);
    btnPartner->setFixedWidth(30);
    auto* partnerRow = new QHBoxLayout;
    partnerRow->addWidget(tPartner, 1);
    partnerRow->addWidget(btnPartner);
    fields->addWidget(new QLabel(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), host), 0, 0);
    fields->addLayout(partnerRow, 0, 1);
    // The row of the note depends on the side: a supplier batch has no employee box, so the note
    // is in row 1, while for a customer row++ moves it to row 2.
    int row = 1;
    if (customer) {
        comUser = new QComboBox(host);
        comUser->setObjectName(QStringLiteral("comUser"));
        fields->addWidget(new QLabel(QStringLiteral("报  价  人："), host), row, 0);
        fields->addWidget(comUser, row++, 1);
    }
    tnote = forms::MakeLineEdit(host, QStringLiteral("tnote"), 64);
    forms::RefuseSearchKeyChars(tnote);
    fields->addWidget(new QLabel(QStringLiteral("备        注："), host), row, 0);
    fields->addWidget(tnote, row, 1);
    fields->setColumnStretch(1, 1);
    pickedSide()->insertLayout(0, fields);

    partnerPicker = new masterdata::PartyPicker(this, customer ? PartyKind::Customer : PartyKind::Supplier, tPartner,
                                                QStringLiteral("pnlPartner"), false);
    connect(btnPartner, &QPushButton::clicked, this, [this] { partnerPicker->popup(); });
    connect(partnerPicker, &forms::PickerPanel::picked, this, [this](const QString& code, const QString& name) {
        // Code and name are kept as a pair, because partnerCode() accepts the code only while the
        // box still shows this name.
        m_partnerCode = code;
        m_partnerName = name;
    });
}

// Compares the box with the picked name, ignoring spaces at the ends. After picking 甲 with code
// 01, the text 甲 gives 01 and 甲乙 gives an empty string; typing 甲 once more gives 01 again.
QString QuotePicker::partnerCode() const {
    // A partner picked and then typed over is no longer the one shown.
    return tPartner->text().trimmed() == m_partnerName.trimmed() ? m_partnerCode : QString();
}

// The caption must end in one colon character, since the callers pass caption.chopped(1) on as the
// name of the price.
QString QuotePicker::priceCaption() const {
    return quoteForCustomer(m_side) ? QStringLiteral("我方报价：") : QStringLiteral("供货商报价：");
}

// Runs one batch and tells whether it was saved. The form is reused, so m_saved is cleared first;
// copyPicked() sets it when saving succeeds.
bool QuotePicker::enter() {
    documents::DocTarget none;
    none.kind = quoteBatchKind().code;
    m_saved = false;
    pick(none);
    return m_saved;
}

// Clears what the last batch left in the reused form. The partner's code and name go together with
// the box, so that an empty box cannot yield the former partner's code.
void QuotePicker::activated() {
    m_partnerCode.clear();
    m_partnerName.clear();
    tPartner->clear();
    tnote->clear();
    partnerPicker->hidePanel();
    // Supplier batches have no employee box. For customers the users are read again and the first
    // one is preselected; there is no entry for all users here, unlike in the advanced query.
    if (comUser) {
        FillCodedComboWhere(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                            QStringLiteral("id"),
                            SqlWhere{{QStringLiteral("u_jy"), QStringLiteral("="), 0},
                                     {QStringLiteral("u_name"), QStringLiteral("not blank"), {}}});
        if (comUser->count() > 0) comUser->setCurrentIndex(0);
    }
    // The staged price is what the operator typed: shown whatever the rights.
    if (ui::GridColumn* c = cxGrid3->column(QStringLiteral("ts_dj"))) c->setVisible(true);
}

QString QuotePicker::listStatement(bool byClass, const QString& classCode, QVariantList& params) const {
    const salessupport::Statement s = quotes::QuotableGoods(byClass, classCode);
    // Appends to the caller's list instead of replacing it; the order of the values has to follow
    // the placeholders of the returned statement.
    params << s.params;
    return s.sql;
}

QString QuotePicker::pickedStatement(QVariantList& params) const {
    const salessupport::Statement s = quotes::StagedQuotes();
    params << s.params;
    return s.sql;
}

// Stages the goods chosen on the left. The dialog proposes the preset sale price g_sj for both
// sides, and StageQuote() runs when OK is pressed. The picked list is read again and the search
// box gets the focus even after a cancel, ready for the next goods.
void QuotePicker::btnSeleClick() {
    const QString goods = goodsToAdd();
    if (goods.isEmpty()) return;
    // Reading through value() avoids an index out of range: goods without a row start with price
    // 0.
    const double price = MainDb()->select(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goods})
                             .rows.value(0)
                             .value(0)
                             .toDouble();
    const QString caption = priceCaption();
    ui::ensureForm(F_Bjgl_Sele)->run(goods, caption, price, [goods, caption](const QString& p) {
        return quotes::StageQuote(goods, p, caption.chopped(1));
    });
    openPicked();
    tSearch->setFocus();
}

void QuotePicker::editPicked(qint64 id, const QString& goods) {
    // Read by the line's id and not by the goods code, because the same goods may be staged twice
    // in one batch with different prices.
    const double price = MainDb()->select(QStringLiteral("select ts_dj from jxc_tempspxf where id=?"), {id})
                             .rows.value(0)
                             .value(0)
                             .toDouble();
    const QString caption = priceCaption();
    ui::ensureForm(F_Bjgl_Modi)->run(goods, caption, price, [id, caption](const QString& p) {
        return quotes::ChangeStagedPrice(id, p, caption.chopped(1));
    });
}

Outcome QuotePicker::deletePicked(qint64 id) { return quotes::DeleteStagedQuote(id); }

// Saves the batch instead of copying lines into a document, so the target is ignored. The Batch
// holds only side, partner, employee and note; the staged lines are not passed. False reports that
// nothing was taken over, and m_saved stays false for enter().
bool QuotePicker::copyPicked(documents::DocTarget&) {
    quotes::Batch b;
    b.side = m_side;
    b.partnerText = tPartner->text();
    // Text and code are passed separately: a name typed without picking it arrives with its text
    // and an empty code.
    b.partnerCode = partnerCode();
    b.employee = comUser ? CurrentComboCode(comUser, QString()) : QString();
    b.note = tnote->text();
    const Outcome o = quotes::SaveQuotes(b);
    if (!o.ok()) {
        // After the message the focus goes to the partner box when its text or code is missing,
        // for example for a name that was typed but not picked; otherwise it goes to the goods
        // search.
        ShowOutcome(o);
        (b.partnerText.trimmed().isEmpty() || b.partnerCode.isEmpty() ? tPartner : tSearch)->setFocus();
        return false;
    }
    m_saved = true;
    return true;
}

void QuotePicker::keyPressEvent(QKeyEvent* e) {
    // F3 changes the picked line's price and is used up here; other keys go on to the base picker.
    if (e->key() == Qt::Key_F3) {
        btnModiClick();
        return;
    }
    documents::GoodsPicker::keyPressEvent(e);
}

TF_Bjgl_Add::TF_Bjgl_Add(QWidget* parent) : QuotePicker(parent, quotes::Side::Customer, QStringLiteral("TF_Bjgl_Add")) {}
TF_Bjgl_Add2::TF_Bjgl_Add2(QWidget* parent)
    : QuotePicker(parent, quotes::Side::Supplier, QStringLiteral("TF_Bjgl_Add2")) {}

// ------------------------------------------------------------ one goods' price

QuotePriceDialog::QuotePriceDialog(QWidget* parent, const QString& objectName) : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("报价商品信息"));
    auto* root = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    auto value = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(200);
        return l;
    };
    lblCode = value(QStringLiteral("lblCode"));
    lblName = value(QStringLiteral("lblName"));
    lblJj = value(QStringLiteral("lblJj"));
    lblSj = value(QStringLiteral("lblSj"));
    // The caption is only a start value; run() replaces it with that of the side being quoted.
    lblPrice = new QLabel(QStringLiteral("我方报价："), this);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    tbj = forms::MakeLineEdit(this, QStringLiteral("tbj"), 9);
    tbj->setAlignment(Qt::AlignRight);
    int r = 0;
    for (auto [caption, w] : {std::pair{QStringLiteral("商品编号："), static_cast<QWidget*>(lblCode)},
                              std::pair{QStringLiteral("商品名称："), static_cast<QWidget*>(lblName)},
                              std::pair{QStringLiteral("预设进价："), static_cast<QWidget*>(lblJj)},
                              std::pair{QStringLiteral("预设售价："), static_cast<QWidget*>(lblSj)}}) {
        auto* c = new QLabel(caption, this);
        // The captions are named cap0 to cap3 after their row. run() finds the caption of 预设进价 as
        // cap2 and uses the result without a test, so a row added above it needs a change there
        // too.
        c->setObjectName(QStringLiteral("cap%1").arg(r));
        g->addWidget(c, r, 0);
        g->addWidget(w, r++, 1);
    }
    // After the loop r is 4, the row below the four value lines.
    g->addWidget(lblPrice, r, 0);
    g->addWidget(tbj, r, 1);
    root->addLayout(g);
    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QuotePriceDialog::btnOKClick);
}

// Fills the reused dialog for one goods and shows it; true means that OK was pressed and apply
// succeeded. The caption also tells the operator which side's price is being entered.
bool QuotePriceDialog::run(const QString& goods, const QString& caption, double price,
                           const std::function<Outcome(const QString&)>& apply) {
    const db::ResultSet g =
        MainDb()->select(QStringLiteral("select g_sn, g_name, g_jj, g_sj from jxc_goods where g_sn=?"), {goods});
    // Goods that are not found give an empty row, so the dialog still opens, with zero preset
    // prices.
    const db::Row row = g.rows.value(0);
    lblCode->setText(db::valueText(row.value(0)));
    lblName->setText(db::valueText(row.value(1)));
    lblJj->setText(FormatFloat(PriceDisplayFormat(), row.value(2).toDouble()));
    lblSj->setText(FormatFloat(PriceDisplayFormat(), row.value(3).toDouble()));
    // The preset purchase price is for those who may see cost prices.
    lblJj->setVisible(MayViewCostPrice);
    findChild<QLabel*>(QStringLiteral("cap2"))->setVisible(MayViewCostPrice);
    lblPrice->setText(caption);
    // The edit box gets plain fixed notation instead of the labels' display format, because
    // btnOKClick() hands the text on as it stands. With PriceDecimals at 2, a price of 12.5 is
    // shown as 12.50.
    tbj->setText(QString::number(price, 'f', PriceDecimals));
    tbj->selectAll();
    tbj->setFocus();
    // Must be set before the dialog is shown, since btnOKClick() calls it while showModal() is
    // still running.
    m_apply = apply;
    return ui::showModal(this) == QDialog::Accepted;
}

// Passes the typed text on unchanged and leaves checking it to the applied function. When that
// fails, the message is shown and the dialog stays open with the text selected for typing again.
// Without a function OK simply closes the dialog.
void QuotePriceDialog::btnOKClick() {
    const Outcome o = m_apply ? m_apply(tbj->text()) : Outcome::done();
    if (!o.ok()) {
        ShowOutcome(o);
        tbj->setFocus();
        tbj->selectAll();
        return;
    }
    accept();
}

// The two classes differ only in their object name: TF_Bjgl_Sele stages new prices, TF_Bjgl_Modi
// changes staged or stored ones.
TF_Bjgl_Sele::TF_Bjgl_Sele(QWidget* parent) : QuotePriceDialog(parent, QStringLiteral("TF_Bjgl_Sele")) {}
TF_Bjgl_Modi::TF_Bjgl_Modi(QWidget* parent) : QuotePriceDialog(parent, QStringLiteral("TF_Bjgl_Modi")) {}

#include "moc_bjgl_add.cpp"
