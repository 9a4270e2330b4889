/*
 * Shows and maintains two lists of quotes, one to customers and one from suppliers, both built by
 * the same code over one Page record per tab. The actions receive a Page and open its view, whose
 * source reads the criteria boxes and has quotes::QuoteList make the statement. The advanced
 * dialog leaves an employee and a goods keyword in members shared with that source; the next
 * customer search uses them and then clears them. onActivate() resets this state, applies the
 * operator's rights and only then runs the first search.
 */
#include "salessupport/bjgl.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "salessupport/bjgl_add.h"
#include "services/core/context.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Bjgl* F_Bjgl = nullptr;
TF_Bjgl_Cx* F_Bjgl_Cx = nullptr;
REGISTER_FORM(TF_Bjgl, F_Bjgl);
REGISTER_FORM(TF_Bjgl_Cx, F_Bjgl_Cx);

namespace {

using BjglKind = forms::QueryFormBase::Kind;
bool bjglCustomer(const TF_Bjgl::Page& p) { return p.side == quotes::Side::Customer; }

}  // namespace

TF_Bjgl::TF_Bjgl(QWidget* parent) : forms::QueryFormBase(parent, QStringLiteral("TF_Bjgl"), QStringLiteral("报价管理"), QSize(1000, 640)) {
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    cxPage->addTab(tab1, QStringLiteral("我方报价"));
    cxPage->addTab(tab2, QStringLiteral("供货商报价"));
    rootLayout()->addWidget(cxPage, 1);
    // The sides must be set before buildPage(), which chooses captions, object names and columns
    // by them. Without its assignment page2 would keep the default Customer side and become a
    // second customer tab.
    page1.side = quotes::Side::Customer;
    page2.side = quotes::Side::Supplier;
    buildPage(page1, tab1);
    buildPage(page2, tab2);
    setCurrentView(page1.view);
    // The page is looked up when the key is pressed, so F2 searches the tab then shown.
    setF2Action([this] { search(currentPage()); });
    // The supplier tab starts afresh each time it is turned to; the
    // customer tab keeps its state.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) {
        // This handler needs finished pages, so it is connected after buildPage(): adding the
        // first tab already emits currentChanged, when no view exists yet.
        setCurrentView(i == 1 ? page2.view : page1.view);
        if (i == 1) {
            // The reset comes before the search, so that the search runs with this month and empty
            // boxes.
            resetPage(page2);
            btnSearch2Click();
        }
    });
}

// Builds one tab from top to bottom and stores its widgets in p. The lambdas keep a reference to
// p, which holds because page1 and page2 are members of the form; a local or copied Page would
// leave them dangling. The suffix keeps object names apart: the period boxes are tDate1_1 and
// tDate2_1 on the customer tab, tDate1_2 and tDate2_2 on the supplier tab.
void TF_Bjgl::buildPage(Page& p, QWidget* tab) {
    const bool customer = bjglCustomer(p);
    const QString n = customer ? QStringLiteral("1") : QStringLiteral("2");
    auto* v = new QVBoxLayout(tab);
    auto* criteria = new QHBoxLayout;
    p.period = makePeriod(QStringLiteral("tDate1_") + n, QStringLiteral("tDate2_") + n, [this, &p] { search(p); }, tab);
    criteria->addWidget(new QLabel(QStringLiteral("报价日期："), tab));
    criteria->addWidget(p.period.from);
    criteria->addWidget(new QLabel(QStringLiteral("至"), tab));
    criteria->addWidget(p.period.to);
    criteria->addWidget(p.period.presets);
    criteria->addSpacing(8);
    p.tPartner = makeSearchField(customer ? QStringLiteral("tkh") : QStringLiteral("tghs"), 64, [this, &p] { search(p); }, tab);
    p.tPartner->setMinimumWidth(140);
    criteria->addWidget(new QLabel(customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), tab));
    criteria->addWidget(p.tPartner, 1);
    p.btnPartner = forms::MakeButton(tab, customer ? QStringLiteral("btnKh") : QStringLiteral("btnGhs"), QStringLiteral("…"), 28);
    p.btnPartner->setFixedWidth(30);
    criteria->addWidget(p.btnPartner);
    criteria->addSpacing(8);
    p.tGoods = makeSearchField(QStringLiteral("tsp") + n, 32, [this, &p] { search(p); }, tab);
    p.tGoods->setMinimumWidth(120);
    criteria->addWidget(new QLabel(QStringLiteral("商品："), tab));
    criteria->addWidget(p.tGoods, 1);
    v->addLayout(criteria);

    // Each entry carries the address of a button pointer in the Page, through which applyRights()
    // and btnPrinClick() later reach btnPrin.
    QHBoxLayout* tools = addToolbar({{customer ? "btnSearch1" : "btnSearch2", QStringLiteral("查询(F2)"), &p.btnSearch, [this, &p] { search(p); }},
                {customer ? "btn_Add" : "btn_Add2", QStringLiteral("增加报价"), &p.btnAdd, [this, &p] { btnAddClick(p); }},
                {customer ? "btn_Modi" : "btn_Modi2", QStringLiteral("修改"), &p.btnModi, [this, &p] { btnModiClick(p); }},
                {customer ? "btn_Dele" : "btn_Dele2", QStringLiteral("删除单据"), &p.btnDele, [this, &p] { btnDeleClick(p); }},
                {customer ? "btn_Export" : "btn_Export2", QStringLiteral("导出"), &p.btnExport,
                 [this, &p] { btnExportClick(p); }},
                {customer ? "btn_Prin" : "btn_Prin2", QStringLiteral("打印"), &p.btnPrin, [this, &p] { btnPrinClick(p); }},
                stretch(),
                {customer ? "btn_Exit" : "btn_Exit2", QStringLiteral("退出"), &p.btnExit, [this] { reject(); }}},
               v, tab);
    if (customer) {
        btn_ChaKan = forms::MakeButton(tab, QStringLiteral("btn_ChaKan"), QStringLiteral("高级查询"));
        // Only the customer tab gets this button, in the second place of the toolbar's layout.
        tools->insertWidget(1, btn_ChaKan);
        connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    }

    using K = BjglKind;
    // The field names must match the result of quotes::QuoteList for the side. Other methods use
    // them as plain strings: applyRights() hides g_jj, g_sj and kb_bj, and btnModiClick() reads
    // g_sn and the quoted price, so a renamed field breaks them without a compile error. The
    // statement must also return id, which no column shows but the change and the deletion read.
    QVector<Column> cols;
    if (customer)
        cols = {{QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140}, {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},  {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
                {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90},  {QStringLiteral("color_name"), QStringLiteral("颜色"), 90},
                {QStringLiteral("kb_bjrq"), QStringLiteral("报价日期"), 80},  {QStringLiteral("kb_bj"), QStringLiteral("我方报价"), 80, K::Price},
                {QStringLiteral("g_jj"), QStringLiteral("预设进价"), 70, K::Price}, {QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70, K::Price},
                {QStringLiteral("u_name"), QStringLiteral("报价人"), 70},     {QStringLiteral("kb_note"), QStringLiteral("备注"), 140}};
    else
        cols = {{QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150}, {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},     {QStringLiteral("gb_bjrq"), QStringLiteral("报价日期"), 80},
                {QStringLiteral("gb_bj"), QStringLiteral("供货商报价"), 80, K::Price}, {QStringLiteral("g_jj"), QStringLiteral("预设进价"), 70, K::Price},
                {QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70, K::Price},   {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
                {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90},     {QStringLiteral("color_name"), QStringLiteral("颜色"), 90},
                {QStringLiteral("gb_note"), QStringLiteral("备注"), 140}};
    p.view = addView(v, tab, QStringLiteral("cxGrid") + n, cols, customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"),
                     QStringLiteral("品种合计："));
    // Each list has its own layout name, so the two sets of columns are kept apart.
    p.view->setLayoutName(QStringLiteral("TF_Bjgl_") + n);
    // The source reads the boxes when the list is opened, not when the form is built. search()
    // depends on this, as it clears the advanced narrowing right after open().
    p.view->setSource([this, &p] {
        quotes::Criteria c;
        c.from = p.period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
        c.to = p.period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
        c.goodsKey = searchText(p.tGoods);
        c.partnerKey = searchText(p.tPartner);
        // The advanced query narrows this one search.
        if (bjglCustomer(p) && m_advanced) {
            c.employee = m_advancedEmployee;
            // An empty keyword leaves the goods box in force: with A in the box and no keyword in
            // the dialog the search is for A, with keyword B it is for B alone.
            if (!m_advancedGoods.isEmpty()) c.goodsKey = m_advancedGoods;
        }
        const salessupport::Statement s = quotes::QuoteList(p.side, c);
        return forms::QuerySource{s.sql, s.params};
    });
    connect(p.view->grid(), &ui::DataGrid::rowDoubleClicked, this, [this, &p](int) { btnModiClick(p); });
    addPopupMenu(p.view, {{customer ? "mnuAdd" : "mnuAdd2", QStringLiteral("增加报价(&X)"), [this] { btnAddClick(currentPage()); }},
                          {customer ? "mnuModi" : "mnuModi2", QStringLiteral("修改报价(&Y)"), [this] { btnModiClick(currentPage()); }},
                          {customer ? "mnuDele" : "mnuDele2", QStringLiteral("删除报价(&Z)"), [this] { btnDeleClick(currentPage()); }}});

    // The partner's picker; "查询全部…" searches every partner.
    p.picker = new masterdata::PartyPicker(this, customer ? PartyKind::Customer : PartyKind::Supplier, p.tPartner,
                                           customer ? QStringLiteral("pnlKh") : QStringLiteral("pnlGhs"), false);
    const QString all = customer ? QStringLiteral("全部客户") : QStringLiteral("全部供货商");
    p.chkAll = p.picker->addCheck(customer ? QStringLiteral("chkAllKh") : QStringLiteral("chkAllGhs"),
                                  QStringLiteral("查询") + all, [this, &p, all] {
                                      p.picker->hidePanel();
                                      // The partner box then holds the words for all partners as
                                      // ordinary text, and the list's source reads them through
                                      // searchText() like a typed name.
                                      p.tPartner->setText(all);
                                      search(p);
                                  });
    connect(p.btnPartner, &QPushButton::clicked, this, [&p] {
        // The check is taken off before the panel opens, since choosing one partner ends the
        // search over all of them.
        p.chkAll->setChecked(false);
        p.picker->popup();
    });
    // textEdited is emitted for typing but not for setText(), so the text written by the check box
    // above does not take its own check off again.
    connect(p.tPartner, &QLineEdit::textEdited, this, [&p] { p.chkAll->setChecked(false); });
    connect(p.picker, &forms::PickerPanel::picked, this, [this, &p] { search(p); });
}

// Index 1 is the supplier tab; any other index, even -1 for no tab, gives the customer page.
TF_Bjgl::Page& TF_Bjgl::currentPage() { return cxPage->currentIndex() == 1 ? page2 : page1; }

// Puts the criteria back to this month with empty boxes and closes the picker. It does not call
// search(); both callers, the tab change and onActivate(), do that afterwards.
void TF_Bjgl::resetPage(Page& p) {
    resetPeriod(p.period, ui::PeriodPreset::ThisMonth);
    p.tPartner->clear();
    p.tGoods->clear();
    p.picker->hidePanel();
    p.chkAll->setChecked(false);
}

// Gives the form the same start at each activation: customer tab, this month, empty boxes and no
// advanced narrowing. The rights come before the search, so that price columns are already hidden
// when the rows arrive.
void TF_Bjgl::onActivate() {
    m_advanced = false;
    m_advancedEmployee.clear();
    m_advancedGoods.clear();
    {
        // Blocking the signals keeps the currentChanged handler out of this switch, which is why
        // setCurrentView() is called by hand below. The braces end the blocking at once, so later
        // tab changes reach the handler again.
        const QSignalBlocker quiet(cxPage);
        cxPage->setCurrentIndex(0);
    }
    setCurrentView(page1.view);
    resetPage(page1);
    applyRights();
    btnSearch1Click();
}

void TF_Bjgl::applyRights() {
    // Supplier quotes are purchase prices, so the whole tab depends on the cost-price right.
    // onActivate() has gone to the first tab before this, so the tab being hidden is not the
    // current one.
    cxPage->setTabVisible(1, MayViewCostPrice);
    auto show = [](forms::QueryView* v, const char* field, bool on) {
        // A field that the view does not have is passed over.
        if (ui::GridColumn* c = v->grid()->column(QLatin1String(field))) c->setVisible(on);
    };
    // Sale prices and quotes to customers need the sale-price right, the
    // preset purchase price the cost-price right.
    for (forms::QueryView* v : {page1.view, page2.view}) {
        show(v, "g_jj", MayViewCostPrice);
        show(v, "g_sj", MayViewSalePrice);
    }
    show(page1.view, "kb_bj", MayViewSalePrice);
    // The printed customer list contains kb_bj, so printing needs the same right as seeing that
    // column.
    page1.btnPrin->setEnabled(MayViewSalePrice);
}

// Closes the picker, opens the list and, for the customer page, drops the advanced narrowing. The
// clearing must stay after open(), because the list's source reads these members while it opens.
// So an employee chosen in the advanced dialog counts for one search, and pressing F2 next
// searches by the boxes alone.
void TF_Bjgl::search(Page& p) {
    p.picker->hidePanel();
    p.view->open();
    // The advanced query's narrowing was for this search only.
    if (bjglCustomer(p)) {
        m_advanced = false;
        m_advancedEmployee.clear();
        m_advancedGoods.clear();
    }
}

void TF_Bjgl::btnSearch1Click() { search(page1); }
void TF_Bjgl::btnSearch2Click() { search(page2); }

void TF_Bjgl::btnAddClick(Page& p) {
    // The result of enter() is not used: the list is searched again even when no batch was saved.
    if (bjglCustomer(p)) ui::ensureForm(F_Bjgl_Add)->enter();
    else ui::ensureForm(F_Bjgl_Add2)->enter();
    search(p);
}

// Starts the price dialog with the price shown in the current row. The dialog applies the change
// itself and is accepted only when ChangeQuotePrice() succeeds; then the list is opened again with
// the id of the changed quote. Without rows nothing happens.
void TF_Bjgl::btnModiClick(Page& p) {
    if (!p.view->hasRows()) return;
    const bool customer = bjglCustomer(p);
    const qint64 id = p.view->value(QStringLiteral("id")).toLongLong();
    const QString caption = customer ? QStringLiteral("我方报价：") : QStringLiteral("供货商报价：");
    const double price = p.view->value(customer ? QStringLiteral("kb_bj") : QStringLiteral("gb_bj")).toDouble();
    // Side, id and caption are captured by value, because the dialog is reused and still holds the
    // function after this method has returned.
    const quotes::Side side = p.side;
    if (ui::ensureForm(F_Bjgl_Modi)->run(p.view->value(QStringLiteral("g_sn")), caption, price,
                                         [side, id, caption](const QString& text) {
                                             // Cuts the colon off the caption, so the service gets
                                             // 我方报价 where the dialog shows 我方报价：.
                                             return quotes::ChangeQuotePrice(side, id, text, caption.chopped(1));
                                         }))
        p.view->open(QStringLiteral("id"), id);
}

void TF_Bjgl::btnDeleClick(Page& p) {
    if (!p.view->hasRows()) return;
    if (!ui::Ask(bjglCustomer(p) ? QStringLiteral("您确定要删除该客户报价信息吗！") : QStringLiteral("您确定要删除该供货商报价信息吗！")))
        return;
    const Outcome o = quotes::DeleteQuote(p.side, p.view->value(QStringLiteral("id")).toLongLong());
    if (!o.ok()) ShowOutcome(o);
    // The list is opened again after a failed deletion too, so it shows what is stored now.
    p.view->open();
}

void TF_Bjgl::btnPrinClick(Page& p) {
    // The button's state is tested here as well, so that a call that does not come from a click
    // still keeps to the right applied in applyRights().
    if (!p.btnPrin->isEnabled() || !p.view->hasRows()) return;
    const bool customer = bjglCustomer(p);
    QString partner = p.tPartner->text().trimmed();
    if (partner.isEmpty()) partner = customer ? QStringLiteral("全部客户") : QStringLiteral("全部供货商");
    const QString from = p.period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = p.period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The lists of fields and captions run in step by position: the first field, the quoted price,
    // is headed 报价 and the seventh, the partner's name, 业务方, while the five between are given no
    // caption here. With an empty customer box the title reads (全部客户)报价表.
    printView(p.view, QStringLiteral("(") + partner + QStringLiteral(")报价表"), {QStringLiteral("统计日期：") + from + QStringLiteral(" 至 ") + to},
              {customer ? QStringLiteral("kb_bj") : QStringLiteral("gb_bj"), QStringLiteral("g_sn"), QStringLiteral("g_name"),
               QStringLiteral("color_name"), QStringLiteral("gg_name"), QStringLiteral("dw_name"),
               customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name")},
              {QStringLiteral("报价"), {}, {}, {}, {}, {}, QStringLiteral("业务方")}, {}, {}, {}, QStringLiteral("共%1种商品"));
}

void TF_Bjgl::btnExportClick(Page& p) {
    exportView(p.view, bjglCustomer(p) ? QStringLiteral("我方报价") : QStringLiteral("供货商报价"));
}

// Works on page1 directly, since the button exists on the customer tab alone. A cancelled dialog
// changes nothing. The customer text replaces the content of the box, even when it is empty, and
// stays there for later searches, whereas the employee and goods keyword are gone after the search
// started here.
void TF_Bjgl::btn_ChaKanClick() {
    TF_Bjgl_Cx* cx = ui::ensureForm(F_Bjgl_Cx);
    if (!cx->run()) return;
    page1.tPartner->setText(cx->tkh->text());
    m_advancedEmployee = cx->employee();
    m_advancedGoods = searchText(cx->tsp);
    // Must be set before the search, as the list's source ignores the employee and the keyword
    // while it is false.
    m_advanced = true;
    btnSearch1Click();
}

// ------------------------------------------------------------ advanced query

TF_Bjgl_Cx::TF_Bjgl_Cx(QWidget* parent) : masterdata::BoxDialog(parent, QStringLiteral("TF_Bjgl_Cx"), QStringLiteral("我方报价高级查询")) {
    tkh = addText(QStringLiteral("客户名称："), QStringLiteral("tkh"), 64);
    forms::RefuseSearchKeyChars(tkh);
    comUser = addCombo(QStringLiteral("报价人："), QStringLiteral("comUser"));
    tsp = addText(QStringLiteral("商品："), QStringLiteral("tsp"), 32);
    forms::RefuseSearchKeyChars(tsp);
    picker = new masterdata::PartyPicker(this, PartyKind::Customer, tkh, QStringLiteral("pnlKh"), false);
    picker->setPanelSize(QSize(560, 240));
    setMinimumSize(600, 320);
}

void TF_Bjgl_Cx::showEvent(QShowEvent* e) {
    masterdata::BoxDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Filling the form again then would lose the employee already chosen.
    if (!e->spontaneous()) FormActivate();
}

// Reads the employees again at each opening, so changes among the users show up, and goes back to
// the first entry, 所有报价人. showEvent() calls it when the program shows the dialog.
void TF_Bjgl_Cx::FormActivate() {
    FillCodedComboWhereAllFirst(comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"), QStringLiteral("u_sn"),
                                QStringLiteral("id"),
                                SqlWhere{{QStringLiteral("u_jy"), QStringLiteral("="), 0},
                                         {QStringLiteral("u_name"), QStringLiteral("not blank"), {}}},
                                QStringLiteral("所有报价人"));
    comUser->setCurrentIndex(0);
    picker->hidePanel();
    tkh->setFocus();
}

// The code -1 stands for 所有报价人 and is turned into an empty string, which sets no employee; any
// other code is returned unchanged.
QString TF_Bjgl_Cx::employee() const {
    const QString code = CurrentComboCode(comUser);
    return code == QLatin1String("-1") ? QString() : code;
}

#include "moc_bjgl.cpp"
