/*
 * Runs the partner account windows for customers and suppliers from one base form, whose side
 * selects the tabs, columns, document prefixes and rights. On the documents tab the views read the
 * criteria through their source functions when opened, and a change of the current document
 * reloads its goods lines. Activation resets the controls, applies settings and rights, and then
 * searches once. The other tabs are prepared and searched when they are entered. The number of the
 * document whose lines are shown is shared state: it has to be set before the lines view opens.
 */
#include "finance/wlzw.h"

#include "documents/docprint.h"
#include "finance/partybox.h"
#include "forms/docpreview.h"
#include "forms/listform_tools.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>

using finance::ArApSide;

TF_WlzwKh* F_WlzwKh = nullptr;
TF_WlzwGhs* F_WlzwGhs = nullptr;
REGISTER_FORM(TF_WlzwKh, F_WlzwKh);
REGISTER_FORM(TF_WlzwGhs, F_WlzwGhs);

namespace {

// Dates go as text to the account queries, the balance and the printed statement.
QString wlzwDay(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// The names that stand for every customer in the customer window.
const QStringList kAllCustomerNames = {QStringLiteral("全部客户"), QStringLiteral("当前客户")};

}  // namespace

// The tabs are built before currentChanged is connected, because Qt makes the first added tab
// current and signals it, and pageChanged would then run on a half-built form. The size is set
// last, when the panes that placePanes measures exist.
PartnerAccountsForm::PartnerAccountsForm(QWidget* parent, const QString& objectName, ArApSide side)
    : forms::QueryFormBase(parent, objectName,
                           side == ArApSide::Receivable ? QStringLiteral("往来账务(客户)") : QStringLiteral("往来账务(供货商)"),
                           {1000, 680}),
      m_side(side) {
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    rootLayout()->addWidget(cxPage, 1);
    buildDocumentsTab();
    if (customerWindow()) {
        buildConsumptionTab();
        buildAnalysisTab();
    } else {
        buildSupplierTabs();
    }
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int i) { pageChanged(i); });
    setF2Action([this] { searchActiveTab(); });
    ui::fitToScreen(this, QSize(1000, 680));
}

QString PartnerAccountsForm::partyWord() const { return customerWindow() ? QStringLiteral("客户") : QStringLiteral("供货商"); }

// Just stores the partner: the box is reset on activation, so a choice made here would be lost.
// onActivate puts it in afterwards.
void PartnerAccountsForm::setFormArgs(const forms::FormArgs& args) { m_presetParty = args.key.toString(); }

// ======================================================================== documents tab

void PartnerAccountsForm::buildDocumentsTab() {
    // Builds the criteria row, the toolbar with its filter menu, the two alternative tables
    // (documents and fee summary) and the panel of goods lines. The side decides field names and
    // captions throughout, so a column added for one window needs its counterpart for the other.
    const bool cust = customerWindow();
    auto* page = new QWidget(cxPage);
    page->setObjectName(QStringLiteral("tabDocuments"));
    cxPage->addTab(page, cust ? QStringLiteral("客户所有单据") : QStringLiteral("供货商所有单据"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    // The two date boxes are kept as members for later reading; the preset control is needed just
    // for the layout.
    const Period period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch1Click(); }, page);
    tdate1 = period.from;
    tdate2 = period.to;
    party1 = new finance_forms::PartyBox(page, cust ? PartyKind::Customer : PartyKind::Supplier, QStringLiteral("tkh1"),
                                         QStringLiteral("btnKh1"), QStringLiteral("pnlParty1"));
    if (cust) {
        // With these names known, the box counts as empty while it shows one of them, and a search
        // is not refused for a name typed without picking.
        party1->setAllNames(kAllCustomerNames);
        party1->edit()->setPlaceholderText(QStringLiteral("回车键开始查询"));
        // Chooses an empty code under the name for all customers. searchParty then gives an empty
        // code with typed left false, so the search covers every customer. choose blocks the box's
        // signals, so the search is started here by hand.
        party1->picker()->addCheck(QStringLiteral("chkAll1"), QStringLiteral("查询全部客户"), [this] {
            party1->choose({}, QStringLiteral("全部客户"));
            party1->picker()->hidePanel();
            btnSearch1Click();
        });
    }
    // The box already holds the picked partner when this signal arrives, so the search can read it
    // directly.
    connect(party1, &finance_forms::PartyBox::chosen, this, [this] { btnSearch1Click(); });
    tdjh = makeSearchField(QStringLiteral("tdjh"), 32, [this] { btnSearch1Click(); }, page);
    comSort = new QComboBox(page);
    comSort->setObjectName(QStringLiteral("comSort"));
    comSort->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    rDjb = new QRadioButton(QStringLiteral("单据表"), page);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rFyb = new QRadioButton(QStringLiteral("费用汇总表"), page);
    rFyb->setObjectName(QStringLiteral("rFyb"));
    rDjb->setChecked(true);
    QGridLayout* top = finance_forms::PeriodPartyRow(page, QStringLiteral("往来时间："), tdate1, tdate2, period.presets,
                                                     partyWord() + QStringLiteral("名称："), party1,
                                                     QStringLiteral("单据号："), tdjh);
    top->addWidget(new QLabel(QStringLiteral("日期排列："), page), 0, 7);
    top->addWidget(comSort, 1, 7);
    v->addLayout(top);

    // The filter button gets no action here because its menu does not exist yet; it is connected
    // below once the menu is built. Export follows the radio buttons and takes the table that is
    // showing.
    QHBoxLayout* tools = addToolbar({{"btnSearch1", QStringLiteral("查询(F2)"), &btnSearch1, [this] { btnSearch1Click(); }},
                {"btn_ChaKan", QStringLiteral("查看单据"), &btn_ChaKan, [this] { btn_ChaKanClick(); }},
                {"btn_GuoLv", QStringLiteral("数据过滤"), &btn_GuoLv, {}},
                {"btn_Fukuan", cust ? QStringLiteral("销售收款") : QStringLiteral("采购付款"), &btn_Fukuan,
                 [this] { btn_FukuanClick(); }},
                {"btn_Prin", QStringLiteral("打印"), &btn_Prin, [this] { btn_PrinClick(); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export,
                 [this] { exportView(rFyb->isChecked() ? fees : documents, cxPage->tabText(0)); }},
                {"btn_Exit", QStringLiteral("退出"), &btn_Exit, [this] { reject(); }},
                stretch()},
               v, page);
    tools->addWidget(rDjb);
    tools->addWidget(rFyb);

    // The document filter: under its button and as a submenu of the list's menu.
    struct FilterItem {
        const char* name;
        const char* caption;
        // Text to look for in the document number; empty for no such condition.
        QString key;
        // 0 filters by the key, 1 keeps documents with an outstanding amount, 2 those with a
        // discount.
        int flag;
    };
    // The number prefixes of the side's two goods documents: XS and XT for sales and their
    // returns, CJ and CT for purchases and theirs.
    const QString first = cust ? QStringLiteral("XS") : QStringLiteral("CJ");
    const QString second = cust ? QStringLiteral("XT") : QStringLiteral("CT");
    // The customer menu has one entry more, for receipts numbered SK, which onActivate hides.
    const QVector<FilterItem> menuItems =
        cust ? QVector<FilterItem>{{"btnAllDJ", "所有单据(&U)", {}, 0},         {"btnJhd", "销售单(&V)", first, 0},
                                   {"btnThd", "退货单(&W)", second, 0},         {"btnSkd", "收款单(&X)", QStringLiteral("SK"), 0},
                                   {"btnQkd", "欠款单据查询(&Y)", {}, 1},        {"btnYhd", "优惠单据查询(&Z)", {}, 2}}
             : QVector<FilterItem>{{"btnAllDJ", "所有单据(&V)", {}, 0},         {"btnJhd", "进货单(&W)", first, 0},
                                   {"btnThd", "退货单(&X)", second, 0},         {"btnQkd", "欠款单据查询(&Y)", {}, 1},
                                   {"btnYhd", "优惠单据查询(&Z)", {}, 2}};
    filterMenu = new QMenu(this);
    filterMenu->setObjectName(QStringLiteral("PopupMenu_Filter"));
    for (const FilterItem& f : menuItems) {
        QAction* a = filterMenu->addAction(QString::fromUtf8(f.caption));
        a->setObjectName(QString::fromLatin1(f.name));
        // Key and flag are copied into the handler, as the item list is local and gone by the time
        // an entry is chosen.
        connect(a, &QAction::triggered, this, [this, key = f.key, flag = f.flag] { filterPopUpMenu(key, flag); });
    }
    connect(btn_GuoLv, &QPushButton::clicked, this, [this] {
        // The filter acts on the documents query, so it has no meaning while the fee summary is
        // showing.
        if (rFyb->isChecked()) return;
        filterMenu->popup(btn_GuoLv->mapToGlobal(QPoint(0, btn_GuoLv->height())));
    });

    // The partner name's field differs by side. It is taken from the side's description and used
    // for the columns here and for the caption above the lines.
    const QString pn = QString::fromLatin1(finance::SideInfo(m_side).partyName);
    const QString r = cust ? QStringLiteral("收") : QStringLiteral("付");
    using K = Kind;
    documents = addView(v, page, QStringLiteral("cxGrid11"),
                        {{pn, partyWord() + QStringLiteral("名称"), 150},
                         {QStringLiteral("rq"), QStringLiteral("日期"), 90},
                         {QStringLiteral("djh"), QStringLiteral("单据号"), 120},
                         {cust ? QStringLiteral("fktype") : QStringLiteral("zflx"),
                          cust ? QStringLiteral("付款类型") : QStringLiteral("支付类型"), 90},
                         {QStringLiteral("yfje"), QStringLiteral("应") + r + QStringLiteral("金额"), 85, K::Amount, true},
                         {QStringLiteral("sfje"), QStringLiteral("实") + r + QStringLiteral("金额"), 85, K::Amount, true},
                         {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, K::Amount, true},
                         {QStringLiteral("hkje"), cust ? QStringLiteral("回款金额") : QStringLiteral("付款金额"), 85, K::Amount,
                          true},
                         {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, K::Amount, true},
                         {cust ? QStringLiteral("ls_yf") : QStringLiteral("j_yf"), QStringLiteral("运费"), 70, K::Amount, true},
                         {cust ? QStringLiteral("ls_bzf") : QStringLiteral("j_bzf"), QStringLiteral("包装费"), 70, K::Amount,
                          true},
                         {cust ? QStringLiteral("ls_yffs") : QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 80},
                         {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
                         {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 90},
                         {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                         {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                         {QStringLiteral("dnote"), QStringLiteral("备注"), 160}},
                        pn);
    // The first page at once, the count and the sums after it.
    documents->query()->setCountAfter(true);
    // Reads the criteria at each opening, so controls can be changed freely without touching the
    // query until the next search.
    documents->setSource([this] { return finance::AccountDocuments(m_side, documentCriteria()); });
    // Amounts are doubles, so tiny remainders count as zero: 0.1 + 0.2 - 0.3 leaves about
    // 0.00000000000000006 and stays uncoloured, while 0.01 or -0.01 is coloured. Settled amounts
    // are blue, outstanding ones red; other cells get an invalid colour.
    documents->grid()->setTextColorRule([](const db::Query& q, int row, const QString& field) {
        if (field == QLatin1String("hkje") && qAbs(q.value(row, field).toDouble()) > 0.0000005) return QColor(Qt::blue);
        if (field == QLatin1String("wfje") && qAbs(q.value(row, field).toDouble()) > 0.0000005) return QColor(Qt::red);
        return QColor();
    });
    fees = addView(v, page, QStringLiteral("cxGrid1"),
                   {{pn, partyWord() + QStringLiteral("名称"), 180},
                    {QStringLiteral("yfje"), QStringLiteral("消费金额"), 100, K::Amount, true},
                    {QStringLiteral("sl"), QStringLiteral("消费数量"), 90, K::Qty, true},
                    {QStringLiteral("yf"), QStringLiteral("运费"), 90, K::Amount, true},
                    {QStringLiteral("bzf"), QStringLiteral("包装费"), 90, K::Amount, true},
                    {cust ? QStringLiteral("ls_yffs") : QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 100}},
                   pn);
    fees->setReadWhole();
    // Uses the same criteria as the document list, so switching between the two tables keeps the
    // period, the partner and the number searched for.
    fees->setSource([this] { return finance::AccountFeeSummary(m_side, documentCriteria()); });

    // The goods lines of the current document.
    pnlLines = new QFrame(page);
    // One frame holds the caption and the grid, so both can be hidden and sized together.
    pnlLines->setObjectName(QStringLiteral("pnlLines"));
    auto* pl = new QVBoxLayout(pnlLines);
    pl->setContentsMargins(0, 0, 0, 0);
    lDjDetail = new QLabel(pnlLines);
    lDjDetail->setObjectName(QStringLiteral("lDjDetail"));
    pl->addWidget(lDjDetail);
    // The two sides read different lines, hence two column lists. applyRights finds columns by
    // these field names: a renamed field would silently drop out of its right's control.
    lines = addView(pl, pnlLines, QStringLiteral("cxGrid12"),
                    cust ? QVector<Column>{{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                                           {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
                                           {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                                           {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, K::Price},
                                           {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 70, K::Price},
                                           {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Price},
                                           {QStringLiteral("sl"), QStringLiteral("数量"), 60, K::Qty, true},
                                           {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 75, K::Amount, true},
                                           {QStringLiteral("gl_je"), QStringLiteral("金额"), 75, K::Amount, true},
                                           {QStringLiteral("gl_tax"), QStringLiteral("税率"), 45},
                                           {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Price},
                                           {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
                                           {QStringLiteral("zje"), QStringLiteral("总金额"), 80, K::Amount, true},
                                           {QStringLiteral("gg_name"), QStringLiteral("商品规格"), 70},
                                           {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
                                           {QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80},
                                           {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80},
                                           {QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80},
                                           {QStringLiteral("t_cfsm"), QStringLiteral("处方说明"), 80},
                                           {QStringLiteral("gl_xm"), QStringLiteral("姓名"), 60},
                                           {QStringLiteral("gl_cardno"), QStringLiteral("身份证号"), 120}}
                         : QVector<Column>{{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                                           {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                                           {QStringLiteral("dw_name"), QStringLiteral("单位"), 45},
                                           {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Price},
                                           {QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 55},
                                           {QStringLiteral("sl"), QStringLiteral("数量"), 60, K::Qty, true},
                                           {QStringLiteral("gl_je"), QStringLiteral("金额"), 75, K::Amount, true},
                                           {QStringLiteral("gl_tax"), QStringLiteral("税率"), 45},
                                           {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Price},
                                           {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
                                           {QStringLiteral("zje"), QStringLiteral("总金额"), 80, K::Amount, true},
                                           {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 70},
                                           {QStringLiteral("color_name"), QStringLiteral("批准文号"), 100},
                                           {QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80},
                                           {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80},
                                           {QStringLiteral("t_yxq"), QStringLiteral("有效期"), 80}},
                    QStringLiteral("g_sn"));
    // Takes the document number from m_linesNo, not from the list, so setDjDetailList must store
    // it first.
    lines->setSource([this] { return finance::AccountDocumentLines(m_side, m_linesNo); });
    v->addWidget(pnlLines);
    // Moving in the list and opening it both lead to the same handler. When the two arrive for one
    // document, its check on the number saves the second query.
    connect(documents->query(), &db::Query::cursorMoved, this, [this] { setDjDetailList(); });
    connect(documents, &forms::QueryView::opened, this, [this] { setDjDetailList(); });
    connect(documents->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btn_ChaKanClick(); });

    QMenu* popup = addPopupMenu(
        documents, {{"btnRChakan", QStringLiteral("查看单据(&X)"), [this] { btn_ChaKanClick(); }},
                    {"btnRSk", cust ? QStringLiteral("单据收款(&Y)") : QStringLiteral("单据付款(&Y)"), [this] { btn_FukuanClick(); }},
                    {}});
    // The context filter submenu.
    QMenu* sub = popup->addMenu(QStringLiteral("单据过滤(&Z)"));
    sub->setObjectName(QStringLiteral("btnRFilter"));
    // Keys and flags mean the same as in the button's menu, since both end in filterPopUpMenu. The
    // receipts entry is not offered here, nor is the outstanding one for suppliers.
    const QVector<FilterItem> subItems =
        cust ? QVector<FilterItem>{{"btnRAll", "所有单据(&U)", {}, 0},  {"btnRXsd", "销售单(&V)", first, 0},
                                   {"btnRThd", "退货单(&W)", second, 0}, {"btnRQkd", "欠款单(&Y)", {}, 1},
                                   {"btnRYhd", "优惠单(&Z)", {}, 2}}
             : QVector<FilterItem>{{"btnRAll", "所有单据(&W)", {}, 0},  {"btnRJhd", "进货单(&X)", first, 0},
                                   {"btnRThd", "退货单(&Y)", second, 0}, {"btnRYhd", "优惠单(&Z)", {}, 2}};
    for (const FilterItem& f : subItems) {
        QAction* a = sub->addAction(QString::fromUtf8(f.caption));
        a->setObjectName(QString::fromLatin1(f.name));
        connect(a, &QAction::triggered, this, [this, key = f.key, flag = f.flag] { filterPopUpMenu(key, flag); });
    }
    QAction* excel = popup->addAction(QStringLiteral("导出为Excel(&E)"));
    excel->setObjectName(QStringLiteral("btnRExcel"));
    connect(excel, &QAction::triggered, this, [this] { exportView(documents, cxPage->tabText(0)); });

    // clicked comes from the user and not from setChecked, so showFees can set the buttons without
    // starting another search.
    connect(rDjb, &QRadioButton::clicked, this, [this] {
        showFees(false);
        btnSearch1Click();
    });
    connect(rFyb, &QRadioButton::clicked, this, [this] {
        showFees(true);
        btnSearch1Click();
    });
    // activated is sent for the user's choice alone, so setting the order from code would not
    // search.
    connect(comSort, &QComboBox::activated, this, [this] { btnSearch1Click(); });
    // Brings the visible panes in line with the button checked above.
    showFees(false);
}

// Gathers what both tables search by. It is read again at each opening and keeps no state of its
// own.
finance::AccountCriteria PartnerAccountsForm::documentCriteria() const {
    finance::AccountCriteria c;
    c.from = wlzwDay(tdate1->date());
    c.to = wlzwDay(tdate2->date());
    // A name typed without picking also comes back as an empty code, which would mean every
    // partner. btnSearch1Click therefore refuses such a name before it opens a table.
    c.party = party1->searchParty();
    c.key = searchText(tdjh);
    // Position 1 is the reversed order; position 0, or no choice, sorts ascending.
    c.descending = comSort->currentIndex() == 1;
    return c;
}

// Switches between the document list with its lines and the fee summary. It loads nothing: callers
// search afterwards, and that search looks at the radio buttons set here.
void PartnerAccountsForm::showFees(bool on) {
    {
        const QSignalBlocker a(rDjb), b(rFyb);
        // Sibling radio buttons are exclusive, and Qt ignores unchecking the checked one. To show
        // the fees, this call therefore changes nothing and the next one, checking rFyb, releases
        // rDjb. The other way round, this call does the work.
        rDjb->setChecked(!on);
        rFyb->setChecked(on);
    }
    documents->grid()->setVisible(!on);
    pnlLines->setVisible(!on);
    fees->grid()->setVisible(on);
    // Tells the base form which of the two views is now the current one.
    setCurrentView(on ? fees : documents);
}

// Opens whichever table the radio buttons select. The typed-name check comes first, so a refusal
// leaves the old rows, the filter and the picker as they were.
void PartnerAccountsForm::btnSearch1Click() {
    if (party1->refusesTyped()) return;
    party1->picker()->hidePanel();
    if (rFyb->isChecked()) {
        // Returns before the filter is touched: the documents keep theirs while the summary is
        // searched.
        fees->open();
        return;
    }
    // The customer window starts every search unfiltered; the supplier's
    // filter stays until another is chosen.
    if (customerWindow()) documents->query()->setConditions({});
    documents->open();
    // A search may run while another tab is in front; the focus is then left where it is.
    if (cxPage->currentIndex() == 0) documents->grid()->setFocus();
}

// Replaces the filter of the document list, never adding to the earlier one. The flag wins over
// the key: 1 keeps rows whose wfje is not 0, 2 those whose yhje is not 0. With flag 0, key XS
// keeps numbers containing XS, and an empty key leaves no condition, so all documents show again.
void PartnerAccountsForm::filterPopUpMenu(const QString& kindKey, int flag) {
    db::Conditions c;
    if (flag == 1)
        c << db::Condition{QStringLiteral("wfje"), QStringLiteral("<>"), 0};
    else if (flag == 2)
        c << db::Condition{QStringLiteral("yhje"), QStringLiteral("<>"), 0};
    else if (!kindKey.isEmpty())
        c << db::Condition{QStringLiteral("djh"), QStringLiteral("contains"), kindKey};
    documents->query()->setConditions(c);
    // Filtering can remove the current document or leave no rows, so the lines are brought in line
    // at once.
    setDjDetailList();
}

// Keeps the caption and the goods lines in step with the current document. It may be called at any
// time and as often as needed, because an unchanged document is not queried again.
void PartnerAccountsForm::setDjDetailList() {
    if (!documents->hasRows()) {
        // The number is forgotten along with the lines, so the same document is loaded afresh when
        // it comes back.
        m_linesNo.clear();
        lDjDetail->clear();
        lines->close();
        return;
    }
    const QString no = documents->value(QStringLiteral("djh"));
    // The first two letters, in either case, decide the warehouse caption. XS0001 and CT0001, a
    // sale and a return to the supplier, are goods going out; other prefixes, such as CJ, get the
    // incoming caption.
    const QString p = no.left(2).toUpper();
    const bool out = p == QLatin1String("XS") || p == QLatin1String("CT");
    lDjDetail->setText(no + QLatin1Char(' ') + documents->value(QString::fromLatin1(finance::SideInfo(m_side).partyName)) +
                       (out ? QStringLiteral("  出货仓库：") : QStringLiteral("  入货仓库：")) +
                       documents->value(QStringLiteral("ck_name")));
    // The lines are already those of this document. The check on the query matters too: a closed
    // view has to be opened even when the number matches.
    if (no == m_linesNo && lines->query()->active()) return;
    // Must precede the opening, whose source reads this member.
    m_linesNo = no;
    lines->open();
}

void PartnerAccountsForm::btn_ChaKanClick() {
    // A double click, the toolbar and the popup menu all lead here, so the conditions are checked
    // here and not by the callers.
    if (rFyb->isChecked() || !documents->hasRows()) return;
    const QString no = documents->value(QStringLiteral("djh"));
    if (no.isEmpty()) return;
    // The customer window shows a sale on the sales template as it stands;
    // the supplier window asks the print style of a receipt where the
    // settings want it.
    forms::PreviewDocument(no, this, {}, customerWindow() ? forms::PrintStyle::ByRights : forms::PrintStyle::Asked);
}

// Fills the report with the account statement and returns true when it is ready to print. On false
// the caller must not use the report: there were no rows, the partner was only typed, or the
// template could not be read.
bool PartnerAccountsForm::loadStatement(report::Report& r) {
    if (!documents->hasRows()) return false;
    if (party1->refusesTyped()) return false;
    // One end date serves both the balance and the printed period, so the two cannot differ.
    const QString to = wlzwDay(tdate2->date());
    const QString party = party1->searchParty();
    // The title carries the partner's own name (not what the box holds).
    const QString title = (party.isEmpty() ? QStringLiteral("所有") : finance::ArApPartyName(m_side, party)) +
                          (customerWindow() ? QStringLiteral("客户对账单") : QStringLiteral("供货商对账单"));
    // Serves as the template's file name and as the name of its dataset: khdzd.fr3 takes its rows
    // from khdzd. Changing one means changing the other.
    const QString name = customerWindow() ? QStringLiteral("khdzd") : QStringLiteral("ghsdzd");
    // Loading reports failure by an exception. It is turned into a warning here, since it must not
    // leave a click handler and pass through Qt's event loop.
    try {
        r.loadFromFile(ReportTemplatePath(name + QStringLiteral(".fr3")));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + name + QStringLiteral(".fr3”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    r.setVariable(QStringLiteral("comName"), c_name);
    r.setVariable(QStringLiteral("bTitle"), title);
    // Worked out from the partner and the end date; neither the start date nor the list's filter
    // enters into it.
    r.setVariable(QStringLiteral("sLjjeAll"), finance::StatementBalance(m_side, party, to));
    r.setVariable(QStringLiteral("date1"), wlzwDay(tdate1->date()));
    r.setVariable(QStringLiteral("date2"), to);
    // The rows the operator sees: the list's filter is its query's.
    r.setDataset(name, documents->query());
    return true;
}

void PartnerAccountsForm::btn_PrinClick() {
    // applyRights disables the button where prices may not be seen; the check here holds for calls
    // that do not come from the button.
    if (!btn_Prin->isEnabled()) return;
    if (rFyb->isChecked()) {
        // The summary is printed as a plain view with its period as a heading line and needs no
        // statement template.
        printView(fees, customerWindow() ? QStringLiteral("客户消费统计表") : QStringLiteral("供货商消费统计表"),
                  {QStringLiteral("统计日期：") + wlzwDay(tdate1->date()) + QStringLiteral(" 至 ") + wlzwDay(tdate2->date())});
        return;
    }
    report::Report r;
    if (loadStatement(r)) documents::PrintReport(r, documents::PrintOutput::Preview);
}

// Settles the current document in the receipt or payment dialog, handing it the document number as
// its key.
void PartnerAccountsForm::btn_FukuanClick() {
    // A hidden button means settlement is switched off, and that must also stop calls that come
    // another way.
    if (!btn_Fukuan->isVisible()) return;
    if (rFyb->isChecked()) {
        ui::Info(customerWindow() ? QStringLiteral("收款只能在单据表进行！") : QStringLiteral("付款只能在单据表进行！"));
        return;
    }
    if (!documents->hasRows()) return;
    const QString no = documents->value(QStringLiteral("djh"));
    const bool cust = customerWindow();
    // A result of 0 or less changes nothing here. Otherwise the list is read again, as the amounts
    // of the document have changed, and reopened with the same number.
    if (forms::OpenForm(cust ? QStringLiteral("TF_Yskgl_Sk") : QStringLiteral("TF_Yfkgl_Fk"),
                        cust ? QStringLiteral("单据收款") : QStringLiteral("单据付款"), {},
                        {cust ? QStringLiteral("sk") : QStringLiteral("pay"), no}) > 0)
        documents->open(QStringLiteral("djh"), no);
}

// ======================================================================== frame

void PartnerAccountsForm::onActivate() {
    // Puts the window into its starting state. The search stands last because it depends on the
    // table shown, the period and the partner set before it.
    const bool cust = customerWindow();
    m_goodsKey.clear();
    tdjh->clear();
    // Before the search, which would otherwise open the fee summary if that was showing when the
    // window was left.
    showFees(false);
    // The supplier menu has no such entry, so the lookup may find nothing.
    if (QAction* a = filterMenu->findChild<QAction*>(QStringLiteral("btnSkd"))) a->setVisible(false);
    resetPeriod({tdate1, tdate2, nullptr});
    // pageChanged does not reset the periods of these two tabs, so they are reset here, and dates
    // set by the user last while moving between tabs. The consumption tab resets its own on entry.
    if (!cust) {
        resetPeriod({supply.from, supply.to, nullptr});
        resetPeriod({goodsSales.from, goodsSales.to, nullptr});
    }
    {
        // Going back to the first tab is part of the reset and must not count as the user entering
        // a page.
        const QSignalBlocker b(cxPage);
        cxPage->setCurrentIndex(0);
    }
    // The reset comes first: it would wipe a partner chosen before it. The preset is cleared after
    // use, so it holds for one activation and the next starts with an empty box unless a partner
    // is given again.
    party1->reset();
    if (!m_presetParty.isEmpty()) {
        party1->choose(m_presetParty, finance::ArApPartyName(m_side, m_presetParty));
        m_presetParty.clear();
    }
    // These settings decide on settlement here, whatever their names suggest: cs_zerocost for
    // customers, cs_barunique for suppliers. Button, menu entry and the hkje column follow the one
    // value, so they stay consistent.
    const bool settle = IsTrue(cust ? cs_zerocost : cs_barunique);
    btn_Fukuan->setVisible(settle);
    if (QAction* a = findChild<QAction*>(QStringLiteral("btnRSk"))) a->setEnabled(settle);
    if (ui::GridColumn* c = documents->grid()->column(QStringLiteral("hkje"))) c->setVisible(settle);
    applyRights();
    btnSearch1Click();
}

// Shows or hides columns and buttons by the user's rights and the program's settings. Both values
// are written each time, so a right granted since the last activation brings its columns back.
void PartnerAccountsForm::applyRights() {
    const bool cust = customerWindow();
    // Views or columns that are not there are skipped.
    const auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        if (!v) return;
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    // What customers owe reveals sale prices, what is owed to suppliers reveals cost prices, so
    // each window asks for its own right.
    const bool prices = cust ? MayViewSalePrice : MayViewCostPrice;
    show(documents, {QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("wfje"), QStringLiteral("yhje")}, prices);
    // Also governs the two radio buttons. With them hidden the form stays on the document list,
    // which onActivate has selected.
    const bool express = IsTrue(cs_kddy);
    show(documents,
         cust ? QStringList{QStringLiteral("ls_yf"), QStringLiteral("ls_bzf"), QStringLiteral("ls_yffs")}
              : QStringList{QStringLiteral("j_yf"), QStringLiteral("j_bzf"), QStringLiteral("j_yffs")},
         express);
    rDjb->setVisible(express);
    rFyb->setVisible(express);
    // The customer statement needs both price rights: with the sale right alone the amounts show
    // on screen, but the button stays disabled.
    const bool both = MayViewCostPrice && MayViewSalePrice;
    if (cust) {
        show(lines, {QStringLiteral("gl_cbj"), QStringLiteral("gl_zcb")}, MayViewCostPrice);
        show(lines, {QStringLiteral("gl_dj"), QStringLiteral("zje")}, MayViewSalePrice);
        show(lines, {QStringLiteral("gl_lsj")}, IsTrue(cs_lsj));
        show(lines, {QStringLiteral("t_cfsm"), QStringLiteral("gl_xm"), QStringLiteral("gl_cardno")}, IsTrue(cs_barcode));
        // Tax and amount columns depend on a setting together with the rights for xs; the supplier
        // branch asks the same for cj.
        show(lines, {QStringLiteral("gl_je"), QStringLiteral("gl_tax"), QStringLiteral("gl_taxdj"), QStringLiteral("gl_taxje")},
             MayShowPrices(cs_hs, QStringLiteral("xs")));
        btn_Prin->setEnabled(both);
    } else {
        show(lines, {QStringLiteral("gl_dj"), QStringLiteral("zje")}, MayViewCostPrice);
        // The discount rate is shown when discounts are in use and cost prices may be seen; either
        // one missing hides it.
        show(lines, {QStringLiteral("gl_dzl")}, IsTrue(cs_jhzk) && MayViewCostPrice);
        show(lines, {QStringLiteral("gl_je"), QStringLiteral("gl_tax"), QStringLiteral("gl_taxdj"), QStringLiteral("gl_taxje")},
             MayShowPrices(cs_hs, QStringLiteral("cj")));
        // The statement shows the amounts this window hides without the
        // cost-price right: printed only with it.
        btn_Prin->setEnabled(MayViewCostPrice);
    }
    applyGoodsRights();
}

// Prepares a tab on entry and searches it. Pages are compared by pointer, as the two windows hold
// different tabs and an index would mean different things. The documents tab matches no branch and
// keeps its rows.
void PartnerAccountsForm::pageChanged(int index) {
    QWidget* page = cxPage->widget(index);
    if (page == consumption.page) {
        resetPeriod({consumption.from, consumption.to, nullptr});
        // Each entry starts again from the default customer and the summary, dropping what was
        // chosen before.
        consumption.party->choose(GetDefaultCustomerCode(), GetDefaultCustomerName());
        consumption.summaryChoice->setChecked(true);
        showGoodsView(consumption);
        btnSearch2Click();
    } else if (page == supply.page) {
        // Unlike the consumption tab, this one keeps a partner already in the box, along with the
        // chosen view; the defaults go in when the box is empty. The search runs either way.
        if (supply.party->isEmpty()) {
            supply.party->choose(GetDefaultSupplierCode(), GetDefaultSupplierName());
            supply.summaryChoice->setChecked(true);
            showGoodsView(supply);
        }
        btnSearch11Click();
    } else if (page == goodsSales.page) {
        // The goods key is dropped on entry, so an earlier choice does not narrow the new search.
        m_goodsKey.clear();
        goodsSales.party->choose(GetDefaultSupplierCode(), GetDefaultSupplierName());
        goodsSales.summaryChoice->setChecked(true);
        showGoodsView(goodsSales);
        btnSearch3Click();
    } else if (page && page == m_analysisPage) {
        enterAnalysis();
    }
}

// The F2 key's action. The analysis tab has no branch, so the key does nothing there.
void PartnerAccountsForm::searchActiveTab() {
    QWidget* page = cxPage->currentWidget();
    if (cxPage->currentIndex() == 0)
        btnSearch1Click();
    else if (page == consumption.page)
        btnSearch2Click();
    else if (page == supply.page)
        btnSearch11Click();
    else if (page == goodsSales.page)
        btnSearch3Click();
}

void PartnerAccountsForm::resizeEvent(QResizeEvent* e) {
    // The base form handles the event first; the panes are then fitted to the new height.
    forms::QueryFormBase::resizeEvent(e);
    placePanes();
}

// Gives the lower panes fixed heights, leaving the rest to the lists above. At a height of 1000
// the lines get (1000 - 270) / 2 = 365 and the detail panes 335; up to 650 the fixed values apply.
void PartnerAccountsForm::placePanes() {
    const int h = height();
    pnlLines->setFixedHeight(h <= 650 ? (customerWindow() ? 240 : 230) : (h - 270) / 2);
    // Panes belonging to the other window are not built and stay null, hence the checks here and
    // below. The lines panel needs none, as the constructor builds it for both sides.
    if (pnlGoods) pnlGoods->setFixedHeight(h <= 650 ? 240 : (h - 270) / 2);
    for (QFrame* f : {byType.detail, byRegion.detail, pnlHistory})
        if (f) f->setFixedHeight(h <= 650 ? 210 : (h - 270) / 2 - 30);
}

// The windows differ in their object name and side alone; the base form derives the rest from the
// side.
TF_WlzwKh::TF_WlzwKh(QWidget* p) : PartnerAccountsForm(p, QStringLiteral("F_WlzwKh"), ArApSide::Receivable) {}
TF_WlzwGhs::TF_WlzwGhs(QWidget* p) : PartnerAccountsForm(p, QStringLiteral("F_WlzwGhs"), ArApSide::Payable) {}

#include "moc_wlzw.cpp"
