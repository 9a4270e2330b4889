/*
 * Describes the stocktake to the shared document form and adds a page that lists audited
 * stocktakes. The document kind gathers columns, texts, rights and callbacks once, and the
 * window's constructor hands it to the base class. On the query page a search opens either the
 * document list or the line list; in the document view the current row then drives the detail
 * grid. Viewing, printing, export and un-audit follow lineMode(), directly or through
 * currentAuditedNumber(). The un-audit right is read whenever that page is entered, and both
 * un-audit handlers go by the button state it leaves.
 */
#include "stock/kcpd.h"
#include "forms/progressrun.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "documents/docprint.h"
#include "forms/applyformats.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/stock/stocktake.h"
#include "services/posting/unaudit.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_import.h"
#include "stock/kcpd_sele.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Kcpd* F_Kcpd = nullptr;
REGISTER_FORM(TF_Kcpd, F_Kcpd);

using namespace documents;

namespace stockdocs {

namespace {

using S = ui::Summary;

// Shorthand without a visibility argument. A column that depends on the cost-price right has to
// call StockColumn itself and pass costsShown.
Column kcpdCol(const char* field, const char* caption, int width, Format f = Format::Text, S footer = S::None) {
    return StockColumn(field, caption, width, f, footer);
}
// Passed as a function because the kind is built once: a plain bool stored there would keep the
// value it had at the first build.
bool costsShown() { return MayViewCostPrice; }


// Starts from StockKindBase("PD") and overrides what differs for a stocktake, so a member not
// assigned here keeps the base's value. The callbacks capture nothing and work from the DocTarget
// or id they are given, which lets one kind serve the window and the picker alike.
DocumentKind stocktake() {
    DocumentKind k = StockKindBase("PD");
    k.caption = QStringLiteral("库存盘点");
    k.entryTab = QStringLiteral("库存盘点单");
    k.pendingTab = QStringLiteral("待审核盘点单");
    k.warehouseCaption = QStringLiteral("盘点仓库：");
    k.dateCaption = QStringLiteral("开单日期：");
    k.barcodeEntry = false;
    k.printKind = QStringLiteral("kcpd");
    k.printLines = QStringLiteral("PD");
    k.templateName = [] { return QStringLiteral("kcpdd.fr3"); };
    k.addGoods = StockRight(2);
    k.addPendingGoods = StockRight(2);
    k.audit = StockRight(9);
    k.deletePending = StockRight(2);
    // The select list names its sources by the aliases g and l, so the statement it is put into
    // must define both. cysl is counted minus booked, with null taken as 0: 8 counted against 10
    // booked gives -2, and a line with no booked quantity gives the whole count.
    k.lineGoods = QStringLiteral("g.g_name, g.gg_name, g.dw_name, g.color_name, g.g_sccs, g.hj_name, "
                                 "coalesce(l.pd_sl,0)-coalesce(l.kc_sl,0) cysl");
    k.lineColumns = {kcpdCol("g_sn", "商品编号", 80),         kcpdCol("g_name", "商品名称", 150, Format::Text, S::Count),
                     kcpdCol("dw_name", "单位", 44),          kcpdCol("gg_name", "规格型号", 80),
                     kcpdCol("pd_sl", "盘点数量", 70, Format::Qty, S::Sum), kcpdCol("kc_sl", "库存数量", 70, Format::Qty, S::Sum),
                     kcpdCol("t_yxq", "有效期至", 80),        kcpdCol("t_ph", "生产批号", 80),
                     kcpdCol("t_scrq", "生产日期", 80),       kcpdCol("g_sccs", "生产厂商", 110),
                     kcpdCol("hj_name", "库位", 60)};
    k.pendingColumns = {kcpdCol("gl_djh", "单据号", 110, Format::Text, S::Count),
                        kcpdCol("pd_rq", "盘点日期", 80),
                        kcpdCol("pd_sl", "盘点数量", 70, Format::Qty, S::Sum),
                        kcpdCol("kc_sl", "库存数量", 70, Format::Qty, S::Sum),
                        kcpdCol("cysl", "差异数量", 70, Format::Qty, S::Sum),
                        kcpdCol("ck_name", "仓库名称", 90),
                        kcpdCol("a_name", "操作员", 70),
                        kcpdCol("pd_note", "备注", 160)};
    // Carries the document number on every line, and the two cost columns go through StockColumn
    // so that costsShown can govern them.
    k.pendingLineColumns = {kcpdCol("gl_djh", "单据号", 110),
                            kcpdCol("g_sn", "商品编号", 80),
                            kcpdCol("g_name", "商品名称", 150, Format::Text, S::Count),
                            kcpdCol("gg_name", "规格型号", 80),
                            kcpdCol("dw_name", "单位", 44),
                            kcpdCol("pd_sl", "盘点数量", 70, Format::Qty, S::Sum),
                            kcpdCol("kc_sl", "库存数量", 70, Format::Qty, S::Sum),
                            kcpdCol("cysl", "差异数量", 70, Format::Qty, S::Sum),
                            StockColumn("pd_dj", "核算单价", 70, Format::Price, S::None, costsShown),
                            StockColumn("pd_zje", "盈亏金额", 80, Format::Amount, S::Sum, costsShown),
                            kcpdCol("t_yxq", "有效期至", 80),
                            kcpdCol("t_ph", "生产批号", 80),
                            kcpdCol("t_scrq", "生产日期", 80),
                            kcpdCol("hj_name", "库位", 60)};
    k.texts.addCaption = QStringLiteral("产品添加(F2)");
    k.texts.saveAuditQuestion = QStringLiteral(
        "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“库存盘点查询”功能中取消审核！");
    k.texts.saveQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，可以在“待审核\r\n\r\n单据”面板"
        "中，进行修改及审核操作！");
    k.texts.pendingNote = QStringLiteral(
        "说明：“待审核”的库存盘点单只有变成“已审核”状态后，才能使库存量、账务等信息发生变化。“已审核”状态的单据"
        "不允许再修改，“待审核”的允许修改。");
    k.texts.listReportTitle = QStringLiteral("待审核库存盘点单");
    k.texts.listMenu = {{ListAction::View, QStringLiteral("查看单据(&X)")},
                        {ListAction::Delete, QStringLiteral("删除单据(&Y)")},
                        {ListAction::Audit, QStringLiteral("审核单据(&Z)")}};
    // The audit refuses later business of the counted goods in its own
    // transaction, with the text the user reads; nothing is asked.
    k.oneAuditReport = true;
    k.texts.auditAllQuestion = QStringLiteral(
        "您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    // Hands the outcome back without showing it, unlike confirmAudit below, which asks first and
    // shows a failure itself.
    k.auditSaved = [](qint64 id) { return AuditStocktake(id); };
    // Returns false both when the user declines and when the audit fails, so a caller can't tell
    // the two apart from the result; the failure text has been shown by then.
    k.confirmAudit = [](const DocTarget& t) {
        if (!ui::Ask(QStringLiteral("您确定要审核当前选中的单据吗！"))) return false;
        const Outcome o = AuditStocktake(t.headerId);
        if (!o.ok()) ShowOutcome(o);
        return o.ok();
    };
    k.deleteDocument = [](const DocTarget& t) { return stock::DeletePendingStocktake(t.number); };
    k.deleteEntryLine = [](const DocTarget&, qint64 lineId) { return stock::DeleteEntryGoods(lineId); };
    k.deletePendingLine = [](const DocTarget&, qint64 lineId, bool* gone) {
        return stock::DeletePendingStocktakeLine(lineId, gone);
    };
    k.pickGoods = [](DocTarget& t) { return TF_Kcpd_Add::Pick(t); };
    // The edit mode and the goods code are ignored. The line is found by its id, so the batch
    // argument stays empty, and the store of the target decides whether a pending document's line
    // or an entry line is edited.
    k.editLine = [](DocTarget& t, LineEditMode, qint64 lineId, const QString&) {
        return TF_Kcpd_Sele::Edit(t.store == LineStore::Pending ? TF_Kcpd_Sele::Target::PendingLine
                                                                 : TF_Kcpd_Sele::Target::EntryLine,
                                  t.warehouse, {}, lineId);
    };
    return k;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the reference stays valid for the
// forms that hold it.
const DocumentKind& StocktakeKind() {
    static const DocumentKind k = stocktake();
    return k;
}

}  // namespace stockdocs

// ---------------------------------------------------------------- window

namespace {

ui::DataGrid* grid(QWidget* parent, const char* name) {
    auto* g = new ui::DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setFooterVisible(true);
    return g;
}

// The field name is plain ASCII and may be read as Latin-1; the caption is Chinese and has to be
// decoded as UTF-8, or it would show as garbage.
void qtyColumn(ui::DataGrid* g, const char* field, const char* caption) {
    auto* c = g->addColumn(QLatin1String(field), QString::fromUtf8(caption), 70);
    ApplyQtyFormatToColumn(c);
    c->setFooterKind(ui::Summary::Sum);
    ApplyQtyFormatToFooter(c);
}

// btnSearch3Click looks both columns up by these field names to show or hide them, so a renamed
// field must be changed there too.
void costColumns(ui::DataGrid* g) {
    ApplyPriceFormatToColumn(g->addColumn(QStringLiteral("pd_dj"), QStringLiteral("核算单价"), 70));
    auto* z = g->addColumn(QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"), 80);
    ApplyPriceFormatToColumn(z);
    z->setFooterKind(ui::Summary::Sum);
    ApplyAmountFormatToFooter(z);
}

void docColumns(ui::DataGrid* g) {
    g->addColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110)->setFooterKind(ui::Summary::Count);
    g->addColumn(QStringLiteral("pd_rq"), QStringLiteral("盘点日期"), 80);
    qtyColumn(g, "pd_sl", "盘点数量");
    qtyColumn(g, "kc_sl", "库存数量");
    qtyColumn(g, "cysl", "差异数量");
    g->addColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90);
    g->addColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
    g->addColumn(QStringLiteral("pd_checker"), QStringLiteral("审核人"), 70);
    g->addColumn(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"), 80);
    g->addColumn(QStringLiteral("pd_note"), QStringLiteral("备注"), 150);
}

// Serves two grids. With withDocument the rows come from many stocktakes, so number, date,
// warehouse, operator and auditor are added; without it they belong to the document selected
// above, and the batch columns take that room. The cost columns are in both variants, because the
// search sets their visibility in both grids.
void lineColumns(ui::DataGrid* g, bool withDocument) {
    if (withDocument) {
        g->addColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 110);
        g->addColumn(QStringLiteral("pd_rq"), QStringLiteral("盘点日期"), 80);
    }
    g->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    g->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150)->setFooterKind(ui::Summary::Count);
    g->addColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 44);
    g->addColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    qtyColumn(g, "pd_sl", "盘点数量");
    qtyColumn(g, "kc_sl", "库存数量");
    qtyColumn(g, "cysl", "差异数量");
    costColumns(g);
    if (withDocument) {
        g->addColumn(QStringLiteral("hj_name"), QStringLiteral("库位"), 60);
        g->addColumn(QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90);
        g->addColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 70);
        g->addColumn(QStringLiteral("pd_checker"), QStringLiteral("审核人"), 70);
        g->addColumn(QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"), 80);
    } else {
        g->addColumn(QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80);
        g->addColumn(QStringLiteral("t_ph"), QStringLiteral("生产批号"), 80);
        g->addColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
        g->addColumn(QStringLiteral("hj_name"), QStringLiteral("库位"), 60);
    }
}

// The connection is set before every open, so the member queries need none from the constructor.
// SQL and parameters come from the same Statement, which keeps the placeholders and values in
// step.
void openOn(db::Query* q, const stock::Statement& s) {
    q->setConnection(MainDb());
    q->open(s.sql, s.params);
}

}  // namespace

// Builds the totals and import button on the base's entry page, then the query page, and connects
// the signals last. Nothing is searched here: the first search runs when the query page is
// entered.
TF_Kcpd::TF_Kcpd(QWidget* parent)
    : StockDocumentForm(parent, stockdocs::StocktakeKind(), QStringLiteral("TF_Kcpd")),
      m_docs(nullptr, QStringLiteral("Q_Kcpdcx")), m_docLines(nullptr, QStringLiteral("Q_Kcpdcx1")),
      m_lineList(nullptr, QStringLiteral("Q_Kcpdcx2")) {
    // The entry's totals beside the handler and note.
    QGridLayout* b = bottomGrid();
    tkcsl = new QLabel(QStringLiteral("0"), this);
    tkcsl->setObjectName(QStringLiteral("tkcsl"));
    tpdsl = new QLabel(QStringLiteral("0"), this);
    tpdsl->setObjectName(QStringLiteral("tpdsl"));
    for (QLabel* l : {tkcsl, tpdsl}) {
        l->setMinimumWidth(90);
        l->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    }
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("库存数量："), this));
    totals->addWidget(tkcsl);
    totals->addSpacing(24);
    totals->addWidget(new QLabel(QStringLiteral("盘点数量："), this));
    totals->addWidget(tpdsl);
    totals->addStretch();
    // The totals take a row of their own across the grid's present width: with six columns the
    // span is six. Four is the fallback when the count is not positive.
    b->addLayout(totals, extrasRow(), 0, 1, b->columnCount() > 0 ? b->columnCount() : 4);
    btnImport = forms::MakeButton(this, QStringLiteral("btnImport"), QStringLiteral("盘点数据导入"), 96);
    btnImport->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    entryButtonRow()->insertWidget(1, btnImport);
    connect(btnImport, &QPushButton::clicked, this, &TF_Kcpd::btnImportClick);

    // The query page.
    cxTab3 = new QWidget;
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* v = new QVBoxLayout(cxTab3);
    auto* crit = new QHBoxLayout;
    crit->addWidget(new QLabel(QStringLiteral("查询日期："), cxTab3));
    date1 = new QDateEdit(cxTab3);
    date1->setObjectName(QStringLiteral("date1"));
    date2 = new QDateEdit(cxTab3);
    date2->setObjectName(QStringLiteral("date2"));
    ui::SetupDateEdit(date1);
    ui::SetupDateEdit(date2);
    crit->addWidget(date1);
    crit->addWidget(new QLabel(QStringLiteral("至"), cxTab3));
    crit->addWidget(date2);
    auto* presets = new ui::PeriodPresetButton(cxTab3);
    presets->setTarget(date1, date2, [this] { btnSearch3Click(); });
    crit->addWidget(presets);
    lblKey3 = new QLabel(QStringLiteral("单据编号信息："), cxTab3);
    crit->addWidget(lblKey3);
    tKey3 = forms::MakeLineEdit(cxTab3, QStringLiteral("tKey3"), 32);
    forms::RefuseSearchKeyChars(tKey3);
    crit->addWidget(tKey3, 1);
    btnSearch3 = forms::MakeButton(cxTab3, QStringLiteral("btnSearch3"), QStringLiteral("查询(F2)"), 70);
    crit->addWidget(btnSearch3);
    rbDocs = new QRadioButton(QStringLiteral("单据表"), cxTab3);
    rbDocs->setObjectName(QStringLiteral("rbDocs"));
    rbLines = new QRadioButton(QStringLiteral("明细表"), cxTab3);
    rbLines->setObjectName(QStringLiteral("rbLines"));
    // Checked before the toggled signal is connected further down, so building the form does not
    // start a search.
    rbDocs->setChecked(true);
    crit->addWidget(rbDocs);
    crit->addWidget(rbLines);
    v->addLayout(crit);
    auto* tools = new QHBoxLayout;
    btn3View = forms::MakeButton(cxTab3, QStringLiteral("btn3View"), QStringLiteral("查看单据"), 70);
    btn3Prin = forms::MakeButton(cxTab3, QStringLiteral("btn3Prin"), QStringLiteral("打印"), 56);
    btn3Export = forms::MakeButton(cxTab3, QStringLiteral("btn3Export"), QStringLiteral("导出"), 56);
    btnUnChk = forms::MakeButton(cxTab3, QStringLiteral("btnUnChk"), QStringLiteral("取消审核"), 70);
    btnUnChkAll = forms::MakeButton(cxTab3, QStringLiteral("btnUnChkAll"), QStringLiteral("取消盘点之后的全部单据"), 150);
    btn3Exit = forms::MakeButton(cxTab3, QStringLiteral("btn3Exit"), QStringLiteral("退出"), 56);
    for (QPushButton* p : {btn3View, btn3Prin, btn3Export, btnUnChk, btnUnChkAll}) tools->addWidget(p);
    tools->addStretch();
    tools->addWidget(btn3Exit);
    v->addLayout(tools);
    views = new QStackedWidget(cxTab3);
    // QSplitter takes in widgets created with it as parent, so cxGrid4 and cxGrid5 need no
    // addWidget; the order of creation puts the documents above their lines, and the stretch
    // factors below rely on it.
    auto* docsPage = new QSplitter(Qt::Vertical);
    cxGrid4 = grid(docsPage, "cxGrid4");
    docColumns(cxGrid4);
    cxGrid4->setQuery(&m_docs);
    cxGrid5 = grid(docsPage, "cxGrid5");
    lineColumns(cxGrid5, false);
    cxGrid5->setQuery(&m_docLines);
    docsPage->setStretchFactor(0, 3);
    docsPage->setStretchFactor(1, 2);
    views->addWidget(docsPage);
    cxGrid6 = grid(views, "cxGrid6");
    lineColumns(cxGrid6, true);
    cxGrid6->setQuery(&m_lineList);
    // The stacked widget, unlike the splitter, needs addWidget. This page gets index 1 after
    // docsPage at index 0, the numbers the view switch uses.
    views->addWidget(cxGrid6);
    v->addWidget(views, 1);
    cxPage->addTab(cxTab3, QStringLiteral("库存盘点查询"));

    auto* docMenu = new QMenu(this);
    docMenu->addAction(QStringLiteral("查看单据(&Y)"), this, &TF_Kcpd::btn3ViewClick);
    // The action is kept in a variable because the page-change handler below enables or disables
    // it together with btnUnChk.
    QAction* unChk = docMenu->addAction(QStringLiteral("取消审核(&Z)"), this, &TF_Kcpd::btnUnChkClick);
    cxGrid4->setPopupMenu(docMenu);
    auto* lineMenu = new QMenu(this);
    lineMenu->addAction(QStringLiteral("查看单据(&Y)"), this, &TF_Kcpd::btn3ViewClick);
    // Shown but disabled and connected to nothing, as un-audit works on a document chosen in the
    // document view.
    lineMenu->addAction(QStringLiteral("取消审核(&Z)"))->setEnabled(false);
    cxGrid6->setPopupMenu(lineMenu);
    connect(btnUnChk, &QPushButton::clicked, this, &TF_Kcpd::btnUnChkClick);
    connect(btnUnChkAll, &QPushButton::clicked, this, &TF_Kcpd::btnUnChkAllClick);
    connect(btnSearch3, &QPushButton::clicked, this, &TF_Kcpd::btnSearch3Click);
    connect(tKey3, &QLineEdit::returnPressed, this, &TF_Kcpd::btnSearch3Click);
    connect(btn3View, &QPushButton::clicked, this, &TF_Kcpd::btn3ViewClick);
    connect(btn3Prin, &QPushButton::clicked, this, &TF_Kcpd::btn3PrinClick);
    // The lambda drops the bool that clicked carries and lets the path take its default, which
    // makes the export ask for a file name.
    connect(btn3Export, &QPushButton::clicked, this, [this] { btn3ExportClick(); });
    connect(btn3Exit, &QPushButton::clicked, this, &QDialog::close);
    // Moving through the documents reloads the detail grid below for the row now current.
    connect(cxGrid4, &ui::DataGrid::currentRowChanged, this, &TF_Kcpd::setDjbList);
    connect(cxGrid4, &ui::DataGrid::rowDoubleClicked, this, &TF_Kcpd::btn3ViewClick);
    connect(cxGrid6, &ui::DataGrid::rowDoubleClicked, this, &TF_Kcpd::btn3ViewClick);
    // Both radio buttons share a parent and exclude each other, so rbDocs toggles whichever of the
    // two is chosen and one connection is enough. The key means something else in each view, hence
    // the new label, and the search runs again because each view has its own query.
    connect(rbDocs, &QRadioButton::toggled, this, [this](bool) {
        views->setCurrentIndex(lineMode() ? 1 : 0);
        lblKey3->setText(lineMode() ? QStringLiteral("商品名称编号：") : QStringLiteral("单据编号信息："));
        btnSearch3Click();
    });
    // Runs for every tab change but acts on the query page alone. Entering it rereads the right,
    // returns to the document view with an empty key and searches; a date range chosen earlier is
    // kept.
    connect(cxPage, &QTabWidget::currentChanged, this, [this, unChk](int i) {
        if (cxPage->widget(i) != cxTab3) return;
        // Without the right the single un-audit is greyed out in the button and the menu, while
        // the button for all later documents disappears.
        const bool mayUnaudit = HasPermission(QStringLiteral("kcgl"), 13);
        btnUnChk->setEnabled(mayUnaudit);
        unChk->setEnabled(mayUnaudit);
        btnUnChkAll->setVisible(mayUnaudit);
        // 1 January 2000 is the date a new QDateEdit holds, so it counts as not chosen yet, like
        // an invalid date. Both ends of the period are then filled together.
        if (date1->date() == QDate(2000, 1, 1) || !date1->date().isValid()) {
            const ui::DateRange r = ui::CurrentMonthToDate();
            date1->setDate(r.from);
            date2->setDate(r.to);
        }
        // With the signal let through, a return from the line view would run the toggled handler
        // and search once there and again below. Blocking it means that the handler's other work,
        // the page and the label, has to be done by hand here. rbLines is still unchecked, since
        // exclusion does not depend on the signal.
        const QSignalBlocker block(rbDocs);
        rbDocs->setChecked(true);
        views->setCurrentIndex(0);
        lblKey3->setText(QStringLiteral("单据编号信息："));
        tKey3->clear();
        btnSearch3Click();
        cxGrid4->setFocus();
    });
    ApplyPriceFormatToColumn(cxGrid5->column(QStringLiteral("pd_dj")));
}

// The base goes first, and the import button then copies whatever state btnAdd has, so importing
// is possible just when adding goods is. The totals are read from the database rather than summed
// from the grid.
void TF_Kcpd::updateBottomJe() {
    StockDocumentForm::updateBottomJe();
    btnImport->setEnabled(btnAdd->isEnabled());
    // Limits the sums to the operator's own lines under this number, and to lines that carry this
    // program's key or none. The three values must stay in the order of the placeholders.
    const db::ResultSet rs = MainDb()->select(
        QStringLiteral("select coalesce(sum(kc_sl),0), coalesce(sum(pd_sl),0) from jxc_kcpdsp where gl_djh=? "
                       "and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
        {number(), CurrentOperatorName, ProgramKey()});
    // A sum without group by returns one row even when no line matches, and coalesce turns its
    // null into 0; the check for no rows covers a result that holds nothing at all.
    const double book = rs.rows.isEmpty() ? 0 : db::toNumber(db::valueText(rs.rows[0].value(0)));
    const double counted = rs.rows.isEmpty() ? 0 : db::toNumber(db::valueText(rs.rows[0].value(1)));
    tkcsl->setText(QString::number(book, 'f', QtyDecimals));
    tpdsl->setText(QString::number(counted, 'f', QtyDecimals));
}

// The header is filled by position with several text values, so two swapped arguments could still
// compile: number, date, warehouse, handler, note. The result brings back the number and whether
// the audit at saving took place, with its text.
TF_Kcpd::SaveResult TF_Kcpd::saveEntry() {
    const stock::StocktakeHeader h{number(), dateText(), warehouseCode(), handlerCode(), tnote->text()};
    const stock::SavedStocktake r = stock::SaveStocktake(h, AuditsAtSave());
    return {r.outcome, r.number, r.audited, r.auditText};
}

// The party argument is unused; the key alone narrows the pending list.
void TF_Kcpd::openPendingList(const QString&, const QString& key, bool descending) {
    openPendingStatement(stock::PendingStocktakesStatement(key), descending);
}

// The method is public and can be called without the button, so it checks the state of btnAdd
// itself. The lines are reopened under the number the target holds after the import, and the
// totals are refreshed even when nothing was imported.
void TF_Kcpd::btnImportClick() {
    if (!btnAdd->isEnabled()) return;
    DocTarget t = entryTarget();
    if (TF_Kcpd_Import::Import(t, comCk->currentText())) openGridViewData(t.number);
    updateBottomJe();
}

bool TF_Kcpd::lineMode() const { return rbLines->isChecked(); }

// Opens the query of the view shown and leaves the other view's result as it was; switching views
// searches again. In the document view the detail grid is refreshed directly, so that an empty
// list also clears it.
void TF_Kcpd::btnSearch3Click() {
    const QString from = ui::PeriodFromText(date1->date());
    const QString to = date2->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (lineMode()) {
        openOn(&m_lineList, stock::AuditedStocktakeLinesStatement(from, to, tKey3->text()));
    } else {
        openOn(&m_docs, stock::AuditedStocktakesStatement(from, to, tKey3->text()));
        setDjbList();
    }
    // Set again after every search from the current right. The pointers are used unchecked, so
    // both grids must keep both columns.
    for (ui::DataGrid* g : {cxGrid5, cxGrid6})
        for (const char* f : {"pd_dj", "pd_zje"}) g->column(QLatin1String(f))->setVisible(MayViewCostPrice);
}

// Not const, because it moves the query's cursor to the grid's current row before reading the
// number. With no current row the cursor stays where it is. An unopened or empty query gives an
// empty string, which the callers take as nothing to do.
QString TF_Kcpd::currentAuditedNumber() {
    ui::DataGrid* g = lineMode() ? cxGrid6 : cxGrid4;
    db::Query* q = lineMode() ? &m_lineList : &m_docs;
    if (!q->active() || q->isEmpty()) return {};
    if (g->currentRow() >= 0) q->moveTo(g->currentRow());
    return q->field(QStringLiteral("gl_djh")).asString();
}

// Without a document the detail query is closed, so the lines of an earlier one do not stay on
// screen.
void TF_Kcpd::setDjbList() {
    const QString no = m_docs.active() && !m_docs.isEmpty() ? currentAuditedNumber() : QString();
    if (no.isEmpty()) {
        m_docLines.close();
        return;
    }
    openOn(&m_docLines, stock::StocktakeLinesStatement(no));
}

// Viewing is a print preview of the stocktake. From the line view it opens the whole document that
// the line belongs to.
void TF_Kcpd::btn3ViewClick() {
    const QString no = currentAuditedNumber();
    if (no.isEmpty()) return;
    PrintDocument(kind(), no, PrintOutput::Preview);
}

void TF_Kcpd::btn3PrinClick() {
    // The period beside the title, as the query shows it.
    const QString period = QStringLiteral("（") + date1->date().toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral(" 至 ") + date2->date().toString(QStringLiteral("yyyy-MM-dd")) +
                           QStringLiteral("）");
    if (lineMode()) PrintGridList(cxGrid6, QStringLiteral("库存盘点明细表") + period, this);
    else PrintGridList(cxGrid4, QStringLiteral("库存盘点单据表") + period, this);
}

// A given path is used as it stands and no dialog appears; an empty one asks the user, and an
// empty answer writes nothing. The check for rows comes first, so nobody is asked to name a file
// for an empty list.
void TF_Kcpd::btn3ExportClick(const QString& path) {
    ui::DataGrid* g = lineMode() ? cxGrid6 : cxGrid4;
    if (!g->query() || !g->query()->active() || g->query()->isEmpty()) return;
    const QString file = path.isEmpty() ? forms::AskSaveFileName(this, QStringLiteral("导出"), QStringLiteral("Excel文件 (*.xlsx)"),
                                                                     QStringLiteral("库存盘点.xlsx"), QStringLiteral("xlsx"))
                                        : path;
    if (!file.isEmpty()) forms::ExportGrid(this, g, file);
}

// The menu and direct calls come here too, so the button's enabled state is checked as the sign of
// the right. The list is read again only when RunUnaudit returns true.
void TF_Kcpd::btnUnChkClick() {
    if (!btnUnChk->isEnabled()) return;
    if (lineMode()) {
        ui::Info(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString no = currentAuditedNumber();
    if (no.isEmpty()) return;
    if (RunUnaudit(no)) btnSearch3Click();
}

// Goes by the state of btnUnChk, which the same right governs. The stocktake comes from
// stock::LastAuditedStocktake, not from the selected row, so the question names its number and
// date before anything is undone.
void TF_Kcpd::btnUnChkAllClick() {
    if (!btnUnChk->isEnabled()) return;
    if (lineMode()) {
        ui::Info(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    if (!m_docs.active() || m_docs.isEmpty()) return;
    const stock::LastStocktake last = stock::LastAuditedStocktake();
    if (last.number.isEmpty()) return;
    if (!ui::Ask(QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") + last.number +
                 QStringLiteral("，开单日期：") + last.date + QStringLiteral("，") + QStringLiteral("\r\n\r\n") +
                 QStringLiteral("之后的所有其他业务单据，确认吗？")))
        return;
    // The date of that stocktake, not its number, is what marks where the un-audit starts.
    const stock::AfterStocktakeUnaudit r = stock::UnauditAfterStocktake(last.date);
    QString text = QStringLiteral("取消审核完成，共") + QString::number(r.total) + QStringLiteral("个单据，") +
                   QStringLiteral("\r\n\r\n") + QStringLiteral("取消审核 ") + QString::number(r.done) +
                   QStringLiteral(" 个单据。");
    // Lists at most 20 of the documents passed over, to keep the message box readable: 23 of them
    // give 20 lines and an ellipsis, exactly 20 give no ellipsis.
    if (!r.passed.isEmpty())
        text += QStringLiteral("\r\n\r\n以下单据没有取消审核：\r\n") + r.passed.mid(0, 20).join(QStringLiteral("\r\n")) +
                (r.passed.size() > 20 ? QStringLiteral("\r\n……") : QString());
    ui::Info(text);
}

// F2 is captioned on both the search button and the add-goods button, so the page in front
// decides: a search on the query page, the base's action elsewhere.
void TF_Kcpd::addPressed() {
    if (cxPage->currentWidget() == cxTab3) {
        btnSearch3Click();
        return;
    }
    StockDocumentForm::addPressed();
}

#include "moc_kcpd.cpp"
