/*
 * Runs the goods register: the constructor builds the search row, class tree, paged grid and menu,
 * and the handlers change goods and then read the list again. The list's SQL comes from
 * m_classCode and the disabled switch, while m_search is handed to the list query, so a filter is
 * changed by setting these fields first and reopening afterwards. m_nodeCode holds the tree node
 * apart from the list's filter, for the stock total and the price tags. The total is read in the
 * background after the rows, and stockFooter waits for it before printing or exporting.
 */
#include "masterdata/spxxgl.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "masterdata/classtree.h"
#include "masterdata/goodsbulk.h"
#include "masterdata/goodslist.h"
#include "masterdata/goodspicture.h"
#include "masterdata/goodsstore.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_pic.h"
#include "masterdata/spxxgl_tools.h"
#include "platform/db/backgroundread.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/formats.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

TF_Spxxgl* F_Spxxgl = nullptr;
REGISTER_FORM(TF_Spxxgl, F_Spxxgl);

namespace {

const QString kLayout = QStringLiteral("spxxgl");
const QString kBuiltInGoods = QStringLiteral("该商品为系统内置商品，不能删除！");

// The grid's columns in order; the hidden ones follow.
const ListFormBase::Column kColumns[] = {
    {"g_sn", "商品编号", 90},     {"g_name", "商品名称", 170},   {"gc_name", "商品类别", 90},
    {"dw_name", "单位", 50},      {"gg_name", "产品规格", 100},  {"color_name", "批准文号", 130},
    {"g_bzq", "有效期(月)", 70},  {"g_tym", "通用名", 100},      {"g_yjlx", "药剂类型", 70},
    {"gsp_name", "类型名称", 80}, {"g_zczh", "注册证号", 100},   {"g_jc", "简称", 70},
    {"g_zdkc", "最低库存", 70},   {"g_kc", "当前库存", 80},      {"dw_name2", "单位2", 55},
    {"fzkc", "单位2库存", 80},    {"g_zhxs", "转换系数", 70},    {"g_jy", "禁用", 40, {}, true},
    {"g_iscf", "处方药", 50, {}, true}, {"g_iszp", "赠品", 40, {}, true}, {"g_tjsp", "特价商品", 60, {}, true},
    {"g_xzsl", "含麻限量", 70},   {"g_isjk", "进口", 40, {}, true}, {"g_dwpz", "低温", 40, {}, true},
    {"g_dzjgm", "监管码", 50, {}, true}, {"g_sykz", "首营", 40, {}, true}, {"g_jj", "预设进价", 80},
    {"g_sj", "预设售价", 80},     {"g_lsj", "零售价", 80},       {"g_sj1", "一级价格", 80},
    {"g_sj2", "二级价格", 80},    {"g_sj3", "三级价格", 80},     {"g_sj4", "四级价格", 80},
    {"g_sj5", "五级价格", 80},    {"g_gdcbj", "销售成本价", 70, {}, true}, {"g_tc", "提成", 60},
    {"hj_name", "货位名称", 80},  {"g_scxkz", "生产许可证", 100}, {"g_cztj", "储藏条件", 80},
    {"g_yhlx", "养护类型", 70},   {"g_qxlx", "器械类型", 60},    {"g_sptm", "商品条码", 120},
    {"g_clxs", "拆零系数", 60},   {"g_dzll", "打折率", 60},      {"g_jm", "名称简码", 80},
    {"g_sccs", "生产厂商", 150},  {"g_bz", "备注", 120}};
// Not shown, yet needed in the rows: id drives the bulk tools and the copy, and gc_sn drives the
// commands that work on a whole class.
const char* const kHidden[] = {"id", "g_scjj", "g_pjjj", "gc_cid", "gc_sn", "ghs_sn", "g_zpjf", "g_sy"};

}  // namespace

TF_Spxxgl::TF_Spxxgl(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_Spxxgl"), QStringLiteral("商品信息管理"), {1000, 660}) {
    QHBoxLayout* bar = addToolbar({{"btnAdd", QStringLiteral("增加"), &btnAdd, [this] { btnAddClick(); }},
                                   {"btnModi", QStringLiteral("修改"), &btnModi, [this] { btnModiClick(); }},
                                   {"btnDel", QStringLiteral("删除"), &btnDel, [this] { btnDelClick(); }},
                                   {"btnExport", QStringLiteral("导出"), &btnExport, [this] { btnExportClick(); }},
                                   {"btnImport", QStringLiteral("导入"), &btnImport, [this] { btnImportClick(); }},
                                   {"btnPrint", QStringLiteral("打印"), &btnPrint, [this] { btnPrintClick(); }},
                                   {"btnImportFzdw", QStringLiteral("导入辅助单位信息"), &btnImportFzdw,
                                    [this] { btnImportFzdwClick(); }},
                                   stretch(), exitTool(&btnExit)});
    Q_UNUSED(bar);

    auto* searchRow = new QHBoxLayout;
    lblKey = new QLabel(this);
    tkey = makeSearchField(QStringLiteral("tkey"), 64, [this] { searchGoods(); });
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), this);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    chkPic = new QCheckBox(QStringLiteral("单击显示图片"), this);
    chkPic->setObjectName(QStringLiteral("chkPic"));
    searchRow->addWidget(lblKey);
    searchRow->addWidget(tkey, 1);
    searchRow->addSpacing(12);
    searchRow->addWidget(chkJy);
    searchRow->addWidget(chkPic);
    rootLayout()->addLayout(searchRow);
    // The setting is tested on each change, not when the connection is made. textChanged also
    // fires when code changes the text, which is why classClicked and onActivate block the box's
    // signals while clearing it.
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (!IsTrue(cs_hcj)) searchGoods();
    });
    // clicked reports the user's action only. afterDisabling can therefore check this box by code
    // without causing a second reopening.
    connect(chkJy, &QCheckBox::clicked, this, [this] { reopenKeepingCurrent(); });
    connect(chkPic, &QCheckBox::clicked, this, [this] { imgPic->hide(); });

    QVector<Column> cols(std::begin(kColumns), std::end(kColumns));
    // The grid starts without columns; they are added one by one below so that the check box
    // columns can be marked on the way.
    ui::DataGrid* g = addGrid({}, QString());
    // Fifty columns keep their widths and scroll sideways.
    g->setColumnAutoWidth(false);
    for (const Column& c : cols) {
        ui::GridColumn* col = g->addColumn(c.field, c.caption, c.width);
        if (c.checkBox) col->setCheckBox(true);
    }
    for (const char* f : kHidden) g->addColumn(QString::fromLatin1(f))->setVisible(false);
    setColumnsReadOnly();
    // A search that finds more than a page is read in pages, never read
    // whole a second time. The searched columns of every goods are held in
    // memory: each keystroke is matched and counted there, and only the rows
    // of the page shown are read.
    listQuery()->setPaged(true, 256);
    listQuery()->setCountAfter(true);
    setSearch(tkey, goods::SearchFields());
    // The index is given the same field list as the search above. A field held in only one of the
    // two would make them match different columns.
    listQuery()->setSearchIndex(QStringLiteral("id"), goods::SearchFields());
    g->setMultiSelect(true);
    g->column(QStringLiteral("g_sn"))->setFooterText(QStringLiteral("商品合计:"));
    g->column(QStringLiteral("g_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    g->setFooterVisible(true);
    // Arrow keys change the current row as well as clicks do, so the picture follows either while
    // the box is checked.
    connect(g, &ui::DataGrid::currentRowChanged, this, [this](int row) {
        if (chkPic->isChecked()) showRowPicture(row);
    });

    // The class side: the class search and the tree.
    auto* side = new QGroupBox(QStringLiteral("商品类别"), this);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(4, 6, 4, 4);
    auto* find = new QHBoxLayout;
    tname = forms::MakeLineEdit(side, QStringLiteral("tname"), 64);
    btnFindClass = forms::MakeButton(side, QStringLiteral("btnFindClass"), QStringLiteral("查找"), 48);
    find->addWidget(tname, 1);
    find->addWidget(btnFindClass);
    sv->addLayout(find);
    tvClass = new GoodsClassTree(side);
    sv->addWidget(tvClass, 1);
    addSidePanel(side, 200);
    tvClass->createAction()->setText(QStringLiteral("创建类别(&W)"));
    tvClass->renameAction()->setText(QStringLiteral("重命名(&X)"));
    tvClass->deleteAction()->setText(QStringLiteral("删除类别(&Y)"));
    tvClass->upAction()->setText(QStringLiteral("移到上级栏目(&U)"));
    tvClass->downAction()->setText(QStringLiteral("移到下级栏目(&D)"));
    tvClass->dragAction()->setText(QStringLiteral("拖动栏目(&M)"));
    // Moving a class goes through a dialog of this window, so its action is made here and placed
    // among the tree's own ones.
    btnClassMove = new QAction(QStringLiteral("类别移动(&Z)"), tvClass);
    btnClassMove->setObjectName(QStringLiteral("btnClassMove"));
    connect(btnClassMove, &QAction::triggered, this, &TF_Spxxgl::moveClass);
    tvClass->setMenuActions({tvClass->createAction(), tvClass->renameAction(), tvClass->deleteAction(), btnClassMove,
                             tvClass->upAction(), tvClass->downAction(), tvClass->dragAction()});
    connect(tvClass, &GoodsClassTree::classSelected, this, &TF_Spxxgl::classClicked);
    // A click on the class already current shows its goods again after a
    // search (the selection did not change, so classSelected stays silent).
    connect(tvClass, &QTreeView::clicked, this, [this](const QModelIndex& at) {
        const int key = tvClass->classModel()->keyOf(at);
        const goodsclass::ClassRow* c = tvClass->classModel()->row(key);
        // When the click did change the selection, classClicked has already set m_classCode to
        // this code and emptied m_search, so the test fails and the list is not read twice. After
        // a search, or after showClassGoods turned to another class, it passes.
        if (c && (!m_search.isEmpty() || c->code != m_classCode)) classClicked(key);
    });
    connect(tvClass, &GoodsClassTree::classesChanged, this, [this] { reopenKeepingCurrent(); });
    connect(btnFindClass, &QPushButton::clicked, this, &TF_Spxxgl::findClass);
    // While typing, a text that matches no class leaves the choice to the tree; the button's
    // findClass falls back to the root instead.
    connect(tname, &QLineEdit::textEdited, this, [this](const QString& t) { tvClass->findClass(t); });

    // The two disabling entries have no handler here because they need the new check state, which
    // the triggered signal connected below delivers.
    PopupMenu1 = addPopupMenu(
        {{"mnuAdd", QStringLiteral("增加(&J)"), nullptr, [this] { btnAddClick(); }},
         {"mnuModi", QStringLiteral("修改(&L)"), nullptr, [this] { btnModiClick(); }},
         {"mnuDel", QStringLiteral("删除(&M)"), nullptr, [this] { btnDelClick(); }},
         separator(),
         {"mnuCopy", QStringLiteral("复制(&N)"), nullptr, [this] { copyGoods(); }},
         {"mnuPaste", QStringLiteral("粘贴(&O)"), &mnuPaste, [this] { pasteGoods(); }},
         separator(),
         {"mnuClass", QStringLiteral("修改类别(&P)"), nullptr, [this] { changeClass(); }},
         {"mnuBatchDel", QStringLiteral("批量删除(&Q)"), nullptr, [this] { batchDelete(); }},
         {"mnuZdkc", QStringLiteral("修改最低库存(&I)"), nullptr, [this] { setMinimumStock(); }},
         separator(),
         {"mnuDisable", QStringLiteral("禁用(&R)"), &mnuDisable, {}},
         {"mnuBatchDisable", QStringLiteral("批量禁用(&S)"), nullptr, [this] { batchToggleDisabled(); }},
         separator(),
         {"mnuJm", QStringLiteral("修改简码(&T)"), nullptr, [this] { changeQuickCode(); }},
         {"mnuShowClass", QStringLiteral("显示该类别商品(&U)"), nullptr, [this] { showClassGoods(); }},
         {"mnuDisableClass", QStringLiteral("禁用该类别商品(&V)"), &mnuDisableClass, {}},
         {"mnuPfj", QStringLiteral("批量定义批发价(&W)"), nullptr, [this] { defineWholesalePrices(); }},
         {"mnuCost", QStringLiteral("预设进价作为销售成本价(&G)"), nullptr, [this] { setPresetPriceAsCost(true); }},
         {"mnuNoCost", QStringLiteral("取消预设进价作为销售成本价(&H)"), nullptr, [this] { setPresetPriceAsCost(false); }},
         separator(),
         {"mnuTag", QStringLiteral("打印被选择商品的标价签(&X)"), nullptr, [this] { printPriceTags(false); }},
         {"mnuTags", QStringLiteral("打印所有商品的标价签(&Y)"), nullptr, [this] { printPriceTags(true); }},
         {"mnuPrint", QStringLiteral("打印商品信息(&Z)"), nullptr, [this] { btnPrintClick(); }},
         {"mnuPic", QStringLiteral("查看图片(&D)"), nullptr,
          [this] {
              if (listHasRows()) ShowPicture(currentValue(QStringLiteral("g_sn")));
          }},
         layoutItem()});
    mnuDisable->setCheckable(true);
    mnuDisableClass->setCheckable(true);
    // triggered is not sent by setChecked, so updateMenu can set the check marks each time the
    // menu opens without disabling any goods. A connection to toggled would break that.
    connect(mnuDisable, &QAction::triggered, this, [this](bool on) { toggleDisabled(on); });
    connect(mnuDisableClass, &QAction::triggered, this, [this](bool on) { disableClass(on); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TF_Spxxgl::updateMenu);

    // The picture box is a child of the window but in no layout, so showRowPicture places it
    // freely over the grid.
    imgPic = new QLabel(this);
    imgPic->setObjectName(QStringLiteral("imgPic"));
    imgPic->setFixedSize(220, 180);
    imgPic->setFrameShape(QFrame::Box);
    imgPic->setAlignment(Qt::AlignCenter);
    imgPic->setAutoFillBackground(true);
    // QLabel has no clicked signal; the filter lets eventFilter hide the box when it is pressed.
    imgPic->installEventFilter(this);
    imgPic->hide();

    // Made in the constructor because updateFooter uses it without a null check whenever the list
    // is reopened.
    m_footerRead = new db::BackgroundRead(this);

    setListTable(QStringLiteral("jxc_goods"), QStringLiteral("id"));
    setOpenRight([] { return HasPermission(QStringLiteral("qtcz"), 1); }, QStringLiteral("商品管理！"));
    setF2Action([this] { btnAddClick(); });
    setRowAction([this] { btnModiClick(); });
    setLayoutName(kLayout);
}

// ------------------------------------------------------------------ the list

ListFormBase::ListSource TF_Spxxgl::listSource() const {
    // The search is the list's (listSearchText), matched by its query.
    goods::GoodsListFilter f;
    // Only the class and the disabled switch go into the SQL. After a search m_classCode is empty,
    // so the statement spans all classes.
    f.classCode = m_classCode;
    f.showDisabled = chkJy->isChecked();
    ListSource s;
    // The filter's values are collected in s.params while the text is built, so the two must be
    // returned together.
    s.sql = goods::GoodsListSql(f, QtyDecimals, s.params);
    return s;
}

void TF_Spxxgl::reopenList() {
    ListFormBase::reopenList();
    // The stock total is a query of its own over the whole register: it is
    // read on another thread and shown when it comes, so the next key never
    // waits for it (a newer list drops it); the total of the list before is
    // not shown meanwhile.
    grid()->column(QStringLiteral("g_kc"))->setFooterText(QString());
    updateFooter();
}

// Returns the stored text, not what stands in the box: with searching on Enter, the box can hold
// text that has not been submitted yet.
QString TF_Spxxgl::listSearchText() const { return m_search; }

// Waits for the running read to finish, so the footer text returned is the one for the present
// list and not the blank set by reopenList. This can block the window, so it suits printing and
// exporting, not typing.
QString TF_Spxxgl::stockFooter() {
    m_footerRead->finish();
    return grid()->column(QStringLiteral("g_kc"))->footerText();
}

// Starts the read of the stock total for the tree node and the search text, and returns without
// waiting. The footer is filled in by the callback.
void TF_Spxxgl::updateFooter() {
    QVariantList params;
    const QString sql = goods::GoodsStockTotalSql(m_nodeCode, m_search, params);
    m_footerRead->start(MainDb(), sql, params, [this](const db::ResultSet& rs) {
        // No rows, a row without columns and an empty value all end as "0", so the footer does not
        // stay blank once the read is done.
        QString total = rs.rows.isEmpty() || rs.rows.front().isEmpty() ? QString() : db::valueText(rs.rows.front().front());
        if (total.isEmpty()) total = QStringLiteral("0");
        const QString format = QtyDisplayFormat();
        // Without a quantity format the value is shown as read; otherwise it is converted to a
        // number and formatted like the stock column.
        grid()->column(QStringLiteral("g_kc"))
            ->setFooterText(format.isEmpty() ? total : FormatFloat(format, db::toNumber(total)));
    });
}

// Brings the window back to its starting state: no filter, no copied goods, no picture, the root
// of the tree chosen. Column visibility and formats are set here and not in the constructor, so a
// later activation picks up changed settings and rights.
void TF_Spxxgl::onActivate() {
    m_search.clear();
    m_classCode.clear();
    m_copyId.clear();
    {
        // Without the blocker, clearing a filled box would start a search, and so a reopening, in
        // the middle of this preparation.
        const QSignalBlocker quiet(tkey);
        tkey->clear();
    }
    imgPic->hide();
    chkPic->setChecked(false);
    lblKey->setText(IsTrue(cs_hcj) ? QStringLiteral("输入商品相关信息,回车查询(F6)：")
                                   : QStringLiteral("输入商品相关信息查询商品(F6)："));
    btnImportFzdw->setVisible(IsTrue(cs_fzdw));
    ui::DataGrid* g = grid();
    auto show = [g](const char* f, bool on) { g->column(QString::fromLatin1(f))->setVisible(on); };
    // The stock column is hidden only when both hold: cs_cgyh is "1" and the role is not the
    // administrator's. An administrator with cs_cgyh at "1" still sees it.
    show("g_kc", !(cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode));
    show("g_jj", MayViewCostPrice);
    show("g_lsj", IsTrue(cs_lsj));
    for (const char* f : {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"}) show(f, IsTrue(cs_cs013));
    show("hj_name", IsTrue(cs_cs012));
    for (const char* f : {"dw_name2", "fzkc", "g_zhxs"}) show(f, IsTrue(cs_cs003));
    for (const char* f : {"g_jj", "g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj"})
        ApplyPriceFormatToColumn(g->column(QString::fromLatin1(f)));
    for (const char* f : {"g_kc", "fzkc"}) ApplyQtyFormatToColumn(g->column(QString::fromLatin1(f)));
    // The tree: the root open and chosen, so the list shows every goods.
    {
        // Choosing the root would otherwise send classSelected and reopen the list through
        // classClicked.
        const QSignalBlocker quiet(tvClass);
        tvClass->reload();
        tvClass->selectRoot();
    }
    // As the tree's signals were blocked, classClicked did not run, so the node code of the
    // previous visit must be cleared by hand.
    m_nodeCode.clear();
}

// Filters the list by the class with this key. A key without a row gives an empty code, which
// means no class filter.
void TF_Spxxgl::classClicked(int key) {
    const goodsclass::ClassRow* c = tvClass->classModel()->row(key);
    m_nodeCode = c ? c->code : QString();
    m_classCode = m_nodeCode;
    m_search.clear();
    {
        // The blocker protects the filter just set: clearing the box would call searchGoods, which
        // empties m_classCode and would show the goods of all classes.
        const QSignalBlocker quiet(tkey);
        tkey->clear();
    }
    reopen();
}

void TF_Spxxgl::searchGoods() {
    // The search covers every class, whatever node is chosen.
    m_search = searchText(tkey).toUpper();
    // Only the list's filter is dropped. m_nodeCode and the tree's selection stay, so a click on
    // the same node brings its goods back.
    m_classCode.clear();
    reopen();
}

// Looks up the class typed in the box. Empty text, or text that matches no class, returns the tree
// to the root.
void TF_Spxxgl::findClass() {
    const QString text = tname->text().trimmed();
    if (text.isEmpty() || !tvClass->findClass(text)) tvClass->selectRoot();
}

void TF_Spxxgl::keyPressEvent(QKeyEvent* e) {
    // F6 goes to the search box with its text selected, so typing replaces the old search. The key
    // is consumed here; others go to the base class.
    if (e->key() == Qt::Key_F6) {
        tkey->setFocus();
        tkey->selectAll();
        return;
    }
    ListFormBase::keyPressEvent(e);
}

// ------------------------------------------------------------------ rows

QVector<int> TF_Spxxgl::selectedRows() const {
    // With nothing selected the focused row stands in, so the bulk tools also work on a single
    // goods. If there is no current row either (index below 0), the result is empty.
    QVector<int> rows = grid()->selectedRows();
    if (rows.isEmpty() && grid()->currentRow() >= 0) rows << grid()->currentRow();
    return rows;
}

QVector<int> TF_Spxxgl::selectedIds() const {
    QVector<int> ids;
    // Ids are looked up by row number, so they must be taken before the list is reopened, when the
    // numbers may point to other goods.
    for (int r : selectedRows()) ids << listQuery()->value(r, QStringLiteral("id")).toInt();
    return ids;
}

// Sets the menu to the focused row. For a goods with g_jy "1" the entry appears checked; a click
// unchecks it, triggered delivers false, and toggleDisabled(false) lifts the ban.
void TF_Spxxgl::updateMenu() {
    mnuPaste->setEnabled(m_copyId.isValid());
    const bool rows = listHasRows();
    mnuDisable->setChecked(rows && currentValue(QStringLiteral("g_jy")) == QLatin1String("1"));
    mnuDisableClass->setChecked(rows && currentValue(QStringLiteral("g_jy")) == QLatin1String("1"));
}

// ------------------------------------------------------------------ add, modify, delete

void TF_Spxxgl::btnAddClick() {
    if (denied()) return;
    // A goods cannot be added until at least one row exists in jxc_ckxx; the message asks the user
    // to add a warehouse first.
    if (ExecScalar(QStringLiteral("select 1 from jxc_ckxx limit 1")).isEmpty()) {
        ui::Info(QStringLiteral("请先添加仓库信息！"));
        return;
    }
    TF_Spxxgl_Add* f = ui::ensureForm(F_Spxxgl_Add);
    // The second argument is the id to copy from. It is passed empty here so that the dialog is
    // told there is no source; pasteGoods puts m_copyId in its place.
    f->setFormArgs({QStringLiteral("spxxgl"), {}});
    openEditor(static_cast<EditFormBase*>(f), EditFormBase::Mode::Add);
    reopenKeepingCurrent();
}

void TF_Spxxgl::pasteGoods() {
    if (denied() || !m_copyId.isValid()) return;
    TF_Spxxgl_Add* f = ui::ensureForm(F_Spxxgl_Add);
    f->setFormArgs({QStringLiteral("spxxgl"), m_copyId});
    openEditor(static_cast<EditFormBase*>(f), EditFormBase::Mode::Add);
    // A copy serves one paste: the id is dropped once the dialog has closed, whether or not the
    // goods was saved.
    m_copyId.clear();
    reopenKeepingCurrent();
}

void TF_Spxxgl::copyGoods() {
    // Only the id is remembered, not the row's values; it lasts until a paste or the next
    // activation.
    if (listHasRows()) m_copyId = currentValue(QStringLiteral("id"));
}

void TF_Spxxgl::btnModiClick() {
    if (!listHasRows()) return;
    // A save reopens the list on the goods, whatever its code became.
    openEditor(static_cast<EditFormBase*>(ui::ensureForm(F_Spxxgl_Modi)), EditFormBase::Mode::Modify);
}

void TF_Spxxgl::btnDelClick() {
    if (!listHasRows()) return;
    const QString code = currentValue(QStringLiteral("g_sn"));
    // The reason against deleting is looked up before the question, so the user is not asked to
    // confirm a deletion that would be refused anyway.
    const QString refusal = goods::GoodsDeleteRefusal(code);
    if (!refusal.isEmpty()) {
        ui::Info(refusal);
        return;
    }
    if (!ui::Ask(QStringLiteral("您确定要删除该商品信息吗！"))) return;
    ShowOutcome(goods::DeleteGoods(code));
    reopenKeepingCurrent();
}

// ------------------------------------------------------------------ the bulk tools

void TF_Spxxgl::changeClass() {
    if (!listHasRows()) return;
    // The ids are fixed before the dialog opens, and prepare receives only their number.
    const QVector<int> ids = selectedIds();
    TF_Spxxgl_Class* f = ui::ensureForm(F_Spxxgl_Class);
    f->prepare(ids.size());
    ui::showModal(f);
    // The chosen code decides, not the dialog's result: an empty code means that no class was
    // picked and nothing is changed.
    const QString code = f->chosenCode();
    if (code.isEmpty()) return;
    ShowOutcome(goods::SetGoodsClass(ids, code));
    reopenKeepingCurrent();
}

// Hands the codes and names of the selected goods to a dialog that does the deleting itself. The
// list is read again only if the dialog reports at least one deletion.
void TF_Spxxgl::batchDelete() {
    if (!listHasRows()) return;
    QVector<goods::GoodsRef> list;
    for (int r : selectedRows())
        list << goods::GoodsRef{listQuery()->value(r, QStringLiteral("g_sn")).toString(),
                                listQuery()->value(r, QStringLiteral("g_name")).toString()};
    TF_Spxxgl_Dele* f = ui::ensureForm(F_Spxxgl_Dele);
    f->prepare(list);
    ui::showModal(f);
    if (f->deleted() > 0) reopen();
}

void TF_Spxxgl::setMinimumStock() {
    if (!listHasRows()) return;
    TF_Spxxgl_Zdkc* f = ui::ensureForm(F_Spxxgl_Zdkc);
    // The dialog gets the ids and does the writing; an accepted result only tells this window to
    // read the list again.
    f->prepare(selectedIds());
    if (ui::showModal(f) == QDialog::Accepted) reopenKeepingCurrent();
}

void TF_Spxxgl::changeQuickCode() {
    if (!listHasRows()) return;
    TF_Spxxgl_JmModi* f = ui::ensureForm(F_Spxxgl_JmModi);
    // Works on the focused goods alone, even when several rows are selected.
    f->prepare(currentValue(QStringLiteral("id")).toInt(), currentValue(QStringLiteral("g_name")),
               currentValue(QStringLiteral("g_jm")));
    if (ui::showModal(f) == QDialog::Accepted) reopenKeepingCurrent();
}

void TF_Spxxgl::defineWholesalePrices() {
    if (!listHasRows()) return;
    TF_Spxxgl_Pfj* f = ui::ensureForm(F_Spxxgl_Pfj);
    // The prices are defined for the class of the focused goods, so the selection of rows plays no
    // part.
    f->prepare(currentValue(QStringLiteral("gc_name")), currentValue(QStringLiteral("gc_sn")));
    if (ui::showModal(f) == QDialog::Accepted) reopenKeepingCurrent();
}

void TF_Spxxgl::moveClass() {
    const goodsclass::ClassRow* c = tvClass->currentClass();
    // The root has an empty code and cannot be moved, so it is turned away like a missing choice.
    if (!c || c->code.isEmpty()) {
        ui::Info(QStringLiteral("请选择类别！"));
        return;
    }
    TF_Spxxgl_Move* f = ui::ensureForm(F_Spxxgl_Move);
    f->prepare(c->key);
    if (ui::showModal(f) != QDialog::Accepted) return;
    // The tree is rebuilt after the move and set to its root. The explicit reopen refreshes the
    // list even if choosing the root sends no classSelected.
    tvClass->reload();
    tvClass->selectRoot();
    reopen();
}

// ------------------------------------------------------------------ disabling and cost

void TF_Spxxgl::afterDisabling() {
    // Disabled goods are shown afterwards.
    if (!chkJy->isChecked()) chkJy->setChecked(true);
    // With the box unchecked, goods just disabled would drop out of the list and could not remain
    // the current row. setChecked sends no clicked, so the list is reopened by this call alone.
    reopenKeepingCurrent();
}

void TF_Spxxgl::toggleDisabled(bool disabled) {
    if (!listHasRows()) return;
    goods::SetDisabled({currentValue(QStringLiteral("id")).toInt()}, disabled);
    afterDisabling();
}

// As the question tells the user, each selected goods is turned to its opposite state: of two rows
// with g_jy 1 and 0, the first is enabled and the second disabled.
void TF_Spxxgl::batchToggleDisabled() {
    if (!listHasRows()) return;
    if (!ui::Ask(QStringLiteral("您的操作将禁用选中的所有商品，\r\n\r\n已禁用的商品将会解除禁用。\r\n\r\n确认吗？"))) return;
    goods::ToggleDisabled(selectedIds());
    afterDisabling();
}

// Acts on the class code of the focused goods. Unlike the commands for single goods, it leaves the
// disabled switch as the user set it.
void TF_Spxxgl::disableClass(bool disabled) {
    if (!listHasRows()) return;
    goods::SetClassDisabled(currentValue(QStringLiteral("gc_sn")), disabled);
    reopenKeepingCurrent();
}

void TF_Spxxgl::showClassGoods() {
    if (!listHasRows()) return;
    // The goods of the focused goods' class and the classes below it.
    m_classCode = currentValue(QStringLiteral("gc_sn"));
    m_search.clear();
    reopenKeepingCurrent();
}

void TF_Spxxgl::setPresetPriceAsCost(bool on) {
    if (!listHasRows()) return;
    const QString question = on ? QStringLiteral("您的操作将选中的商品预设进价作为销售成本价，确定修改吗？")
                                : QStringLiteral("您的操作将取消选中的商品预设进价作为销售成本价，确定修改吗？");
    if (!ui::Ask(question)) return;
    // The ids are read before the list is reopened, and the number in the message is the count the
    // service returns, not the size of the selection.
    const int n = goods::SetPresetPriceAsCost(selectedIds(), on);
    reopenKeepingCurrent();
    ui::Info((on ? QStringLiteral("成功设置：") : QStringLiteral("成功取消：")) + QString::number(n) +
             QStringLiteral("  个商品预设进价作为销售成本价。"));
}

// ------------------------------------------------------------------ printing, import, pictures

void TF_Spxxgl::printPriceTags(bool all) {
    if (!all && !listHasRows()) return;
    goods::PriceTagChoice c;
    if (!all) {
        c.goodsId = currentValue(QStringLiteral("id")).toLongLong();
    } else {
        c.search = searchText(tkey).toUpper();
        c.classCode = m_nodeCode;
        c.showDisabled = chkJy->isChecked();
    }
    // The report is given the address of this query, so it must live through the preview. Being
    // declared before the report, it is also destroyed after it.
    db::Query rows(MainDb());
    rows.setResult(goods::PriceTagRows(c, c_jc));
    report::Report r;
    r.loadFromFile(os::programPath(QStringLiteral("report/goodsprice.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    r.showPreview(this);
}

void TF_Spxxgl::btnPrintClick() {
    if (!listHasRows()) return;
    stockFooter();  // the printed footer holds the stock total
    // The class name goes into the title in brackets when the tree has a current class; otherwise
    // the plain title is used.
    const goodsclass::ClassRow* c = tvClass->currentClass();
    printList(QStringLiteral("商品基本信息") + (c ? QStringLiteral("（") + c->name + QStringLiteral("）") : QString()));
}

void TF_Spxxgl::btnImportClick() {
    forms::OpenForm(QStringLiteral("TF_Spxxgl_Import"), QStringLiteral("商品信息导入"));
    // How the import ended is not reported back, so the tree and the list are both read again each
    // time.
    tvClass->reload();
    reopenKeepingCurrent();
}

void TF_Spxxgl::btnImportFzdwClick() {
    if (!listHasRows()) return;
    forms::OpenForm(QStringLiteral("TF_Spxxgl_ImportFzdw"), QStringLiteral("辅助单位导入"));
    reopenKeepingCurrent();
}

// Shows the picture stored under the row's goods code. No row or no picture hides the box, so that
// the picture of the previous goods does not remain beside the new one.
void TF_Spxxgl::showRowPicture(int row) {
    if (row < 0) {
        imgPic->hide();
        return;
    }
    const QImage image = pictures::LoadPicture(listQuery()->value(row, QStringLiteral("g_sn")).toString());
    if (image.isNull()) {
        imgPic->hide();
        return;
    }
    // The picture is fitted into the 220 by 180 box without distortion: one of 800 by 600 is
    // scaled by 220/800 to 220 by 165.
    imgPic->setPixmap(QPixmap::fromImage(image.scaled(imgPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // In a tall window the place is counted from the lower right corner: at 1000 by 660 the box
    // goes to 397, 370. At a height of 650 or less it has a fixed place.
    if (height() > 650)
        imgPic->move(width() - 603, height() - 290);
    else
        imgPic->move(382, 309);
    // The box overlaps sibling widgets, so it must be brought to the front to be seen.
    imgPic->raise();
    imgPic->show();
}

bool TF_Spxxgl::eventFilter(QObject* o, QEvent* e) {
    if (o == imgPic && e->type() == QEvent::MouseButtonPress) {
        imgPic->hide();
        // The press is used up here and does not travel on to the window below the picture.
        return true;
    }
    return ListFormBase::eventFilter(o, e);
}

#include "moc_spxxgl.cpp"
