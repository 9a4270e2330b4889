/*
 * Lets the user find goods in one of two lists, gathers them as staged rows in the database, and
 * on confirmation copies those rows into a document or its pending store. A change to the picked
 * side is written to the staging first, then openPicked() reads it back, so the grid shows what is
 * stored. pick() must set the target before the window shows, because showing it runs
 * FormActivate(), which clears the staging and builds the first list from that target. A
 * successful copy sets m_copied, which decides the result and whether the settled number goes back
 * to the caller.
 */
#include "documents/goodspicker.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "masterdata/classtreemodel.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/format/typednumber.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"

#include <QResizeEvent>
#include <QShowEvent>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace documents {

namespace {

// The stock figure is absent here because its source differs: listStatement() adds it after these
// columns as kc_sl, from the warehouse row or from the goods row.
const char* const kGoodsColumns =
    "a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, a.g_sccs, a.g_jj, a.g_scjj, "
    "a.g_pjjj, a.g_cgpl, a.gc_sn";

// `totalCaption` stands in the footer under the goods code: "合计：" on the
// list of every goods, "合计数量" on the class page and on a return's lists.
void goodsColumns(ui::DataGrid* g, const QString& totalCaption) {
    g->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80)->setFooterText(totalCaption);
    g->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160)->setFooterKind(ui::Summary::Count);
    g->addColumn(QStringLiteral("gg_name"), QStringLiteral("规格"), 80);
    g->addColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 44);
    g->addColumn(QStringLiteral("color_name"), QStringLiteral("批准文号"), 100);
    g->addColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110);
    ApplyPriceFormatToColumn(g->addColumn(QStringLiteral("g_jj"), QStringLiteral("参考进价"), 70));
    // Relies on the alias kc_sl, which each branch of listStatement() gives its stock figure, so
    // one column serves them all.
    ApplyQtyFormatToColumn(g->addColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"), 60));
    g->addColumn(QStringLiteral("g_sptm"), QStringLiteral("条码"), 100);
    g->setFooterVisible(true);
}

}  // namespace

// Builds and wires the window but loads nothing: the target's warehouse and party, which the
// statements bind, are not known until pick() stores them. FormActivate() does the first load.
GoodsPicker::GoodsPicker(QWidget* parent, const DocumentKind& kind, const PickerFamily& family,
                         const QString& objectName)
    : ui::BaseDialog(parent), m_kind(kind), m_family(family), m_goods(nullptr, QStringLiteral("Q_GoodsJh")),
      m_classGoods(nullptr, QStringLiteral("Q_Goods2")), m_picked(nullptr, QStringLiteral("Q_Tempspxf")) {
    setObjectName(objectName);
    setWindowTitle(family.caption);
    auto* root = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    m_split = split;
    root->addWidget(split, 1);

    auto* left = new QWidget(split);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(new QLabel(family.instruction.isEmpty()
                                 ? QStringLiteral("步骤一：请输入商品编号或名称查询商品,双击列表或按回车键可以选择商品")
                                 : family.instruction,
                             left));
    auto* searchRow = new QHBoxLayout;
    auto* searchCaption = new QLabel(QStringLiteral("输入商品编号或名称查询商品："), left);
    // FormActivate() looks this label up by its object name and uses the result directly, so the
    // two names must stay the same.
    searchCaption->setObjectName(QStringLiteral("lblSearch"));
    searchRow->addWidget(searchCaption);
    tSearch = forms::MakeLineEdit(left, QStringLiteral("tSearch"), 64);
    tSearch->setPlaceholderText(family.searchPlaceholder);
    forms::RefuseSearchKeyChars(tSearch);
    searchRow->addWidget(tSearch, 1);
    lv->addLayout(searchRow);
    auto* boxes = new QHBoxLayout;
    m_filters = boxes;
    chkCk = new QCheckBox(family.warehouseBoxCaption.isEmpty() ? QStringLiteral("只显示所选仓库的商品信息")
                                                               : family.warehouseBoxCaption,
                          left);
    chkCk->setObjectName(QStringLiteral("chkCk"));
    chkGhs = new QCheckBox(family.partyBoxCaption.isEmpty() ? QStringLiteral("只显示当前供货商的商品信息")
                                                            : family.partyBoxCaption,
                           left);
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    boxes->addWidget(chkCk);
    boxes->addWidget(chkGhs);
    boxes->addStretch();
    lv->addLayout(boxes);
    cxPage = new QTabWidget(left);
    // Created without a parent; addTab() below hands it to the tab widget, which then owns it. The
    // class page's splitter is handled the same way.
    cxGrid1 = new ui::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    const QString quantityTotal = QStringLiteral("合计数量");
    if (family.listColumns.isEmpty())
        goodsColumns(cxGrid1, family.returnList ? quantityTotal : QStringLiteral("合计："));
    else SetupGridColumns(cxGrid1, family.listColumns, false);
    // The goods lists are read a page at a time whatever their columns (the
    // column set-up reads the few lines of a document whole).
    cxGrid1->setPagedReading(true);
    cxGrid1->setQuery(&m_goods);
    cxPage->addTab(cxGrid1, QStringLiteral("商品清单"));
    auto* byClass = new QSplitter(Qt::Horizontal);
    classTree = new QTreeView(byClass);
    classTree->setObjectName(QStringLiteral("classTree"));
    classTree->setHeaderHidden(true);
    m_classes = new GoodsClassTreeModel(this);
    classTree->setModel(m_classes);
    cxGrid2 = new ui::DataGrid(byClass);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    if (family.listColumns.isEmpty()) goodsColumns(cxGrid2, quantityTotal);
    else SetupGridColumns(cxGrid2, family.listColumns, false);
    cxGrid2->setPagedReading(true);
    // A family's own total texts replace the footer of the first column, however the columns were
    // made. An empty text keeps the footer set so far, and the count check protects columnAt(0) on
    // a grid without columns.
    for (auto [grid, total] : {std::pair{cxGrid1, family.listTotal}, std::pair{cxGrid2, family.classTotal}})
        if (!total.isEmpty() && grid->columnCount() > 0) grid->columnAt(0)->setFooterText(total);
    cxGrid2->setQuery(&m_classGoods);
    // A keystroke shows the first page at once; the count follows it. The
    // goods lists (one row a goods) hold their searched columns in memory
    // and match each keystroke there.
    m_goods.setCountAfter(true);
    m_classGoods.setCountAfter(true);
    // The key is chosen in three steps: the family's listKey if it has one, otherwise g_sn for the
    // built-in columns, otherwise none. A family that brings its own columns but no key therefore
    // gets no table links either, since its rows may not be one per goods.
    const QString listKey =
        !family.listKey.isEmpty() ? family.listKey : family.listColumns.isEmpty() ? QStringLiteral("g_sn") : QString();
    // A list of goods keyed by their code: what this program writes to a
    // goods or to its stock rows names the goods whose row to read again.
    QHash<QString, QString> links;
    if (listKey == QLatin1String("g_sn"))
        links = {{QStringLiteral("jxc_goods"), QStringLiteral("g_sn")}, {QStringLiteral("jxc_kcsp"), QStringLiteral("g_sn")}};
    m_goods.setSearchIndex(listKey, family.searchColumns, links);
    m_classGoods.setSearchIndex(listKey, family.searchColumns, links);
    byClass->setStretchFactor(1, 3);
    cxPage->addTab(byClass, QStringLiteral("商品列表"));
    lv->addWidget(cxPage, 1);
    auto* step2 = new QHBoxLayout;
    auto* step2Note = new QLabel(QStringLiteral("步骤二：如果是新的商品项目,即商品名称不在列表中,请点"), left);
    step2Note->setObjectName(QStringLiteral("lblStep2"));
    step2->addWidget(step2Note);
    btnNew = forms::MakeButton(left, QStringLiteral("btnNew"), QStringLiteral("添加新商品"));
    step2->addWidget(btnNew);
    step2->addStretch();
    lv->addLayout(step2);

    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    m_pickedSide = rv;
    rv->setContentsMargins(0, 0, 0, 0);
    rv->addWidget(new QLabel(QStringLiteral("所选商品"), right));
    cxGrid3 = new ui::DataGrid(right);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    // A family's own columns replace the whole built-in set, and with it the read-only marks, the
    // footer and the editPicked switch in the other branch.
    if (!family.pickedColumns.isEmpty()) {
        SetupGridColumns(cxGrid3, family.pickedColumns, false);
    } else {
    auto* name = cxGrid3->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 130);
    name->setFooterKind(ui::Summary::Count);
    cxGrid3->addColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40);
    ApplyPriceFormatToColumn(cxGrid3->addColumn(QStringLiteral("ts_dj"), QStringLiteral("单价"), 64));
    auto* qty = cxGrid3->addColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 52);
    ApplyQtyFormatToColumn(qty);
    qty->setFooterKind(ui::Summary::Sum);
    ApplyPriceFormatToColumn(cxGrid3->addColumn(QStringLiteral("ts_taxdj"), QStringLiteral("含税单价"), 64));
    ui::GridColumn* discount = cxGrid3->addColumn(QStringLiteral("ts_dzl"), QStringLiteral("打折率"), 50);
    discount->setDisplayFormat(QStringLiteral("0.0000"));
    discount->setDecimals(4);
    ApplyPriceFormatToColumn(cxGrid3->addColumn(QStringLiteral("g_sj"), QStringLiteral("折后价"), 64));
    auto* total = cxGrid3->addColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 70);
    ApplyPriceFormatToColumn(total);
    total->setFooterKind(ui::Summary::Sum);
    ApplyAmountFormatToFooter(total);
    cxGrid3->addColumn(QStringLiteral("t_ph"), QStringLiteral("产品批号"), 70);
    cxGrid3->addColumn(QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 70);
    // This leaves ts_dj, ts_sl, ts_taxdj and ts_dzl open to typing. Their names share the
    // three-character prefix that setPickedValue() cuts off, so a column made editable here needs
    // the same prefix. Each name listed must exist above, as the found column is used directly.
    for (const char* f : {"g_name", "dw_name", "g_sj", "ts_zje", "t_ph", "t_yxq"}) cxGrid3->column(QLatin1String(f))->setReadOnly(true);
    cxGrid3->setFooterVisible(true);
    cxGrid3->setEditable(family.editPicked);
    }
    // The staging rows are few: read at once, so the footer's sums are whole.
    cxGrid3->setPagedReading(false);
    cxGrid3->setQuery(&m_picked);
    // The check always answers false and leaves the storing to setPickedValue(), so the new figure
    // reaches the grid from the database when the rows are read again.
    cxGrid3->setEditCheck([this](int row, const QString& field, QVariant& value) {
        m_picked.moveTo(row);
        const qint64 id = m_picked.field(QStringLiteral("id")).asInteger();
        const QString text =
            value.typeId() == QMetaType::Double ? numbers::PlainFigure(value.toDouble()) : value.toString();
        // Deferred to the event loop because setPickedValue() reopens m_picked, the very query the
        // grid is still editing when this check runs. With the dialog as context, the call is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this, id, field, text] {
            // The row is found again by id, since the query's position may have moved between the
            // check and this call.
            m_picked.locate(QStringLiteral("id"), id);
            setPickedValue(field, text);
        });
        return false;
    });
    rv->addWidget(cxGrid3, 1);
    auto* buttons = new QHBoxLayout;
    m_buttons = buttons;
    btnSele = forms::MakeButton(right, QStringLiteral("btnSele"), QStringLiteral("加入所选商品"));
    btnSele->setToolTip(family.addHint.isEmpty() ? QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8")
                                                 : family.addHint);
    btnModi = forms::MakeButton(right, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));
    btnDele = forms::MakeButton(right, QStringLiteral("btnDele"), QStringLiteral("删除(Del)"));
    btnOK = forms::MakeButton(right, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = forms::MakeButton(right, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    for (QPushButton* b : {btnSele, btnModi, btnDele}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    rv->addLayout(buttons);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* goodsMenu = new QMenu(this);
    goodsMenu->addAction(QStringLiteral("加入选中商品(&Z)"), this, &GoodsPicker::btnSeleClick);
    cxGrid1->setPopupMenu(goodsMenu);
    cxGrid2->setPopupMenu(goodsMenu);
    auto* pickedMenu = new QMenu(this);
    pickedMenu->addAction(QStringLiteral("修改(&X)"), this, &GoodsPicker::btnModiClick);
    pickedMenu->addAction(QStringLiteral("删除(&Y)"), this, &GoodsPicker::btnDeleClick);
    pickedMenu->addAction(QStringLiteral("删除全部(&Z)"), this, &GoodsPicker::deleteAll);
    if (family.pickedMenu) cxGrid3->setPopupMenu(pickedMenu);

    // cs_hcj decides when the list is filtered: off, at each change of the text; on, when Enter is
    // pressed. In both cases Enter moves the focus to the list, where a second Enter adds the
    // focused goods.
    connect(tSearch, &QLineEdit::textChanged, this, [this] {
        if (!IsTrue(cs_hcj)) search();
    });
    connect(tSearch, &QLineEdit::returnPressed, this, [this] {
        if (IsTrue(cs_hcj)) search();
        activeGrid()->setFocus();
    });
    for (ui::DataGrid* g : {cxGrid1, cxGrid2}) {
        // Double-click may stage the goods without the line editor, if both the family and
        // cs_tmzdsc allow it. Enter goes through the editor regardless of those two.
        connect(g, &ui::DataGrid::rowDoubleClicked, this, [this] {
            if (m_family.quickAdd && IsTrue(cs_tmzdsc)) quickAdd();
            else btnSeleClick();
        });
        connect(g, &ui::DataGrid::enterPressed, this, &GoodsPicker::btnSeleClick);
    }
    connect(cxGrid3, &ui::DataGrid::rowDoubleClicked, this, &GoodsPicker::btnModiClick);
    // Connected after both tabs are in place: adding the first tab already changes the current
    // index and would load a list before there is a target.
    connect(cxPage, &QTabWidget::currentChanged, this, &GoodsPicker::loadGoods);
    connect(chkCk, &QCheckBox::toggled, this, &GoodsPicker::loadGoods);
    connect(chkGhs, &QCheckBox::toggled, this, &GoodsPicker::loadGoods);
    // Must follow setModel(), which gives the tree a new selection model; a connection made
    // earlier would listen to the old one.
    connect(classTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        m_classes->setCurrentKey(m_classes->keyOf(i));
        loadGoods();
    });
    connect(btnSele, &QPushButton::clicked, this, &GoodsPicker::btnSeleClick);
    connect(btnModi, &QPushButton::clicked, this, &GoodsPicker::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &GoodsPicker::btnDeleClick);
    connect(btnOK, &QPushButton::clicked, this, &GoodsPicker::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &GoodsPicker::cancelPressed);
    // An empty code means no goods was created, so nothing needs reading. Otherwise the goods
    // exists whatever the line editor answers, and the tree and both sides are read again even if
    // no line was staged.
    connect(btnNew, &QPushButton::clicked, this, [this] {
        const QString goods = AddNewGoods(m_kind);
        if (goods.isEmpty()) return;
        editPickedLine(LineEditMode::AddStaged, 0, goods);
        ShowClassesAtFirstLeaf(classTree, m_classes);
        loadGoods();
        openPicked();
    });
    resize(ui::kSmallScreenClient);
}

// Stores the target before showing, as the show event already loads lists from it. The dialog
// works on its copy, and the caller's target gets the number back only after a successful copy; on
// any other ending it stays as it was.
bool GoodsPicker::pick(DocTarget& target) {
    m_target = target;
    m_copied = false;
    ui::showModal(this);
    if (m_copied) target.number = m_target.number;
    return m_copied;
}

// Gives the picked side a fixed width in windows up to 1300 wide and half the window less 100
// above that. With a pickedWidth of 457, a window 1200 wide asks for 457 and one 1500 wide for 750
// - 100 = 650. The goods side asks for at least 200. A pickedWidth of 0 or less leaves the
// splitter to its stretch factors.
void GoodsPicker::resizeEvent(QResizeEvent* e) {
    ui::BaseDialog::resizeEvent(e);
    if (m_family.pickedWidth <= 0) return;
    const int right = width() <= 1300 ? m_family.pickedWidth : width() / 2 - 100;
    m_split->setSizes({std::max(200, m_split->width() - right), right});
}

void GoodsPicker::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Activating on those would clear the staging and lose what the user has picked so
    // far.
    if (!e->spontaneous()) FormActivate();
}

// Puts a reused window back to its starting state. The staging is cleared before openPicked() and
// the boxes are set before loadGoods(), so both sides are read once and from settled state.
void GoodsPicker::FormActivate() {
    m_copied = false;
    tSearch->clear();
    findChild<QLabel*>(QStringLiteral("lblSearch"))
        ->setText(!m_family.searchCaption.isEmpty() ? m_family.searchCaption
                  : IsTrue(cs_hcj)                   ? QStringLiteral("输入商品编号或名称,回车查询：")
                                                     : QStringLiteral("输入商品编号或名称查询商品："));
    cxPage->setCurrentIndex(0);
    ShowClassesAtFirstLeaf(classTree, m_classes);
    {
        // Setting a box would otherwise fire toggled and load the list at once; the single load at
        // the end covers both boxes.
        const QSignalBlocker a(chkCk), b(chkGhs);
        // With cs_cgyh at 1 the warehouse filter is ticked and locked; with any other value it
        // starts clear and the user may change it.
        chkCk->setChecked(cs_cgyh == QLatin1String("1"));
        chkCk->setEnabled(cs_cgyh != QLatin1String("1"));
        chkGhs->setChecked(false);
        // Hiding a box does not clear it. A return list ignores both boxes, but another family
        // with filterBoxes off still has its list follow the tick that cs_cgyh gave chkCk.
        chkCk->setVisible(m_family.filterBoxes && !m_family.returnList);
        chkGhs->setVisible(m_family.filterBoxes && !m_family.returnList);
    }
    // Staged rows live in the database and can outlast an earlier window. A failure is shown and
    // the form still opens, with whatever rows remain.
    const Outcome o = ClearStaging();
    if (!o.ok()) ShowOutcome(o);
    btnNew->setVisible(m_family.newGoods && HasPermission(QStringLiteral("qtcz"), 1));
    // The second step is the new goods: without it, its note goes too.
    findChild<QLabel*>(QStringLiteral("lblStep2"))->setVisible(btnNew->isVisibleTo(this));
    // Looks columns up by name and passes over missing ones, because a family's own column set
    // need not contain these fields.
    auto show = [](ui::DataGrid* g, const char* field, bool on) {
        if (ui::GridColumn* c = g->column(QLatin1String(field))) c->setVisible(on);
    };
    show(cxGrid1, "g_jj", MayViewCostPrice);
    show(cxGrid2, "g_jj", MayViewCostPrice);
    show(cxGrid3, "ts_dj", MayViewCostPrice);
    show(cxGrid3, "ts_zje", MayViewCostPrice);
    show(cxGrid3, "ts_taxdj", MayShowPrices(cs_hs, QStringLiteral("cj")));
    show(cxGrid3, "ts_dzl", MayShowPrices(cs_jhzk, QStringLiteral("cj")));
    show(cxGrid3, "g_sj", MayShowPrices(cs_jhzk, QStringLiteral("cj")));
    // Comes after the default state is set and before the first load, so a box or target changed
    // here already counts in the statements.
    activated();
    loadGoods();
    openPicked();
    tSearch->setFocus();
}

// This and activeQuery() must pick by the same tab index, because moveToFocusedRow() uses a row
// number of the grid as a position in the query.
ui::DataGrid* GoodsPicker::activeGrid() const { return cxPage->currentIndex() == 1 ? cxGrid2 : cxGrid1; }
db::Query* GoodsPicker::activeQuery() { return cxPage->currentIndex() == 1 ? &m_classGoods : &m_goods; }

// Builds the SQL for either page and appends its values to p. The placeholders are positional, so
// each value must be appended in the order its question mark appears. With both boxes ticked on
// the class page that order is warehouse, party, warehouse, class code.
QString GoodsPicker::listStatement(bool byClass, const QString& classCode, QVariantList& p) const {
    const QString goods = QString::fromLatin1(kGoodsColumns);
    QString sql;
    const QString wh = m_target.warehouse;
    if (m_family.returnList) {
        // The warehouse test stands in the join condition, so goods without a stock row there are
        // kept and show 0. Placed in the where clause it would drop them.
        sql = QStringLiteral("select %1, coalesce(b.kc_sl,0) kc_sl from jxc_goods a left join jxc_kcsp b on "
                             "b.g_sn=a.g_sn and b.ck_sn=? where coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000'")
                  .arg(goods);
        p << wh;
        // Any text other than these two turns on the test that the goods was bought from the
        // party.
        const bool bought = cs_ct != QLatin1String("0") && cs_ct != QLatin1String("False");
        // Also removes goods with no stock row, since a comparison with null is not true. With
        // cs_kc on, goods without stock stay listed.
        if (!IsTrue(cs_kc)) sql += QStringLiteral(" and b.kc_sl>0");
        if (bought) {
            // Uses exists rather than a join so that goods bought many times still give one row.
            // With cs_kc off the purchase must also have gone to the same warehouse, which needs
            // the warehouse bound a second time after the party.
            sql += QStringLiteral(" and exists (select 1 from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn where "
                                  "l.g_sn=a.g_sn and h.j_status=1 and h.ghs_sn=?%1)")
                       .arg(IsTrue(cs_kc) ? QString() : QStringLiteral(" and h.ck_sn=?"));
            p << m_target.party;
            if (!IsTrue(cs_kc)) p << wh;
        }
    } else {
        const bool byWh = chkCk->isChecked(), bySupplier = chkGhs->isChecked();
        if (byWh) {
            // The left join lists goods even without a stock row in the warehouse, their kc_sl
            // being null. It applies when cs_cgyh is on and the supplier box is clear; otherwise
            // the inner join keeps only goods that have such a row.
            sql = QStringLiteral("select %1, b.kc_sl from jxc_goods a %2 join jxc_kcsp b on b.g_sn=a.g_sn and "
                                 "b.ck_sn=? where coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000'")
                      .arg(goods, IsTrue(cs_cgyh) && !bySupplier ? QStringLiteral("left") : QString());
            p << wh;
        } else {
            sql = QStringLiteral("select %1, a.g_kc kc_sl from jxc_goods a where coalesce(a.g_jy,0)=0 and "
                                 "a.g_sn<>'00000000'")
                      .arg(goods);
        }
        if (bySupplier) {
            // Table and column names come from the family as text, while the values are bound. The
            // family must therefore fill in all its history names if the supplier box can be
            // ticked. Note that %5 is the status column and %4 the optional warehouse condition at
            // the end.
            sql += QStringLiteral(" and exists (select 1 from %1 l join %2 h on h.%3=l.%3 where l.g_sn=a.g_sn and "
                                  "h.%5=1 and h.ghs_sn=?%4)")
                       .arg(m_family.historyLines, m_family.historyHeader, m_family.historyNumber,
                            byWh ? QStringLiteral(" and h.ck_sn=?") : QString(), m_family.historyStatus);
            p << m_target.party;
            if (byWh) p << wh;
        }
    }
    // The condition is added even when no class is current and the code is empty, so the class
    // page never widens to the goods of all classes.
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    // Goods bought equally often by their code: one order, whichever way
    // the rows are read.
    return sql + QStringLiteral(" order by a.g_cgpl desc, a.g_sn");
}

// Reads only the visible page; the other one is read when its tab is chosen. The row lookup may
// give null when the tree has no current class. The search comes last so that the typed text also
// applies to a page that was hidden while it was typed.
void GoodsPicker::loadGoods() {
    const bool byClass = cxPage->currentIndex() == 1;
    QVariantList p;
    const goodsclass::ClassRow* c = byClass ? m_classes->row(classTree->currentIndex()) : nullptr;
    const QString sql = listStatement(byClass, c ? c->code : QString(), p);
    db::Query* q = activeQuery();
    q->setConnection(MainDb());
    q->close();
    q->setSql(sql, p);
    q->open();
    search();
}

void GoodsPicker::search() {
    // Trimmed and upper-cased before matching, so " ab1 " searches for "AB1".
    const QString text = tSearch->text().trimmed().toUpper();
    activeGrid()->setContainsFilter(m_family.searchColumns, text);
}

QString GoodsPicker::pickedStatement(QVariantList& p) const {
    // OwnParams() has to supply both placeholders below, the value for a_name first and the one
    // for a_inst second.
    p << OwnParams();
    // The price after discount is calculated here rather than read: a ts_dj of 20 with a ts_dzl of
    // 0.95 shows a g_sj of 19. The left join keeps a staged row whose goods is not found, and the
    // order by id puts the newest row on top.
    return QStringLiteral("select t.*, g.g_name, g.gg_name, g.color_name, t.ts_dj*t.ts_dzl g_sj from "
                          "jxc_tempspxf2 t left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? and coalesce(t.a_inst,'') in ('',?) "
                          "order by t.id desc");
}

// Reads the staged rows again and, for a positive focusId, returns the grid to that row. An id
// that is no longer there leaves the row choice to the grid.
void GoodsPicker::openPicked(qint64 focusId) {
    QVariantList p;
    const QString sql = pickedStatement(p);
    m_picked.setConnection(MainDb());
    m_picked.open(sql, p);
    if (focusId > 0 && m_picked.locate(QStringLiteral("id"), focusId)) cxGrid3->setCurrentRow(m_picked.recNo());
    pickedReopened();
}

// Aligns the active query with the grid's focused row. Callers read fields straight afterwards, so
// a false answer (query closed, list empty or no row focused) must stop them.
bool GoodsPicker::moveToFocusedRow() {
    ui::DataGrid* g = activeGrid();
    db::Query* q = activeQuery();
    if (!q->active() || g->rowCount() == 0 || g->currentRow() < 0) return false;
    q->moveTo(g->currentRow());
    return true;
}

// Gives the focused goods' code, or an empty string when nothing should be added, whether for lack
// of a row or because of a duplicate. With neither duplicate flag set no check is made; with both
// set, refusing wins over asking.
QString GoodsPicker::goodsToAdd() {
    if (!moveToFocusedRow()) return {};
    const QString goods = activeQuery()->field(QStringLiteral("g_sn")).asString();
    if (!m_family.askDuplicate && !m_family.refuseDuplicate) return goods;
    // The header id counts only for a pending target; for any other store 0 is passed and the
    // number identifies the document.
    if (!GoodsAlreadyPicked(m_kind.code, goods, m_target.number,
                            m_target.store == LineStore::Pending ? m_target.headerId : 0))
        return goods;
    if (m_family.refuseDuplicate) {
        ui::Info(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        return {};
    }
    if (!ui::Ask(QStringLiteral("该商品已添加，需要重复添加吗？"))) return {};
    return goods;
}

// Line id 0 stands for a line that does not exist yet. The rows are read again whatever the editor
// answers, and the focus returns to the search box for the next goods.
void GoodsPicker::btnSeleClick() {
    const QString goods = goodsToAdd();
    if (goods.isEmpty()) return;
    editPickedLine(LineEditMode::AddStaged, 0, goods);
    openPicked();
    tSearch->setFocus();
}

// Stages the focused goods without opening the line editor. The return branch does not use
// goodsToAdd(), so the duplicate flags have no effect on it.
void GoodsPicker::quickAdd() {
    if (m_family.returnList) {
        // A return leaves the stock: below one listed unit it is refused
        // (cs_kc off) or asked about, and the line takes the batch that
        // expires first.
        if (!moveToFocusedRow()) return;
        const QString goods = activeQuery()->field(QStringLiteral("g_sn")).asString();
        // The figure is the one shown in the list, not a fresh reading: 0.5 leads to the refusal
        // or question, 1 passes.
        if (activeQuery()->field(QStringLiteral("kc_sl")).asFloat() < 1) {
            if (!IsTrue(cs_kc)) {
                ui::Info(QStringLiteral("库存数量小于退货数量，不能退货！"));
                return;
            }
            if (!ui::Ask(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"))) return;
        }
        const Outcome o = StageReturnGoods(goods, m_target.warehouse);
        if (!o.ok()) ShowOutcome(o);
        openPicked();
        return;
    }
    const QString goods = goodsToAdd();
    if (goods.isEmpty()) return;
    const Outcome o = StageGoods(goods, m_target.date);
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

// Works on the row m_picked stands on, so the caller must have located it. The grid field loses
// its first three characters to give the line field: ts_sl becomes sl and ts_taxdj becomes taxdj.
// An id of 0 means there is no line, and an unconfirmed edit ends before anything is written.
void GoodsPicker::setPickedValue(const QString& field, const QString& text) {
    const qint64 id = m_picked.field(QStringLiteral("id")).asInteger();
    if (id == 0) return;
    QString notice;
    if (!LineEditConfirmed(field.mid(3), text)) return;
    const ui::GridColumn* column = cxGrid3->column(field);  // a refusal names it
    const Outcome o = EditLineField(m_kind.code, LineStore::Staging, id, field.mid(3), text, nullptr, {}, &notice,
                                    column ? column->caption() : QString());
    if (!o.ok()) ShowOutcome(o);
    else if (!notice.isEmpty()) ui::Info(notice);
    // Runs after a refusal too, which puts the stored value back in view, and keeps the edited row
    // focused.
    openPicked(id);
}

void GoodsPicker::btnModiClick() {
    if (!m_picked.active() || m_picked.isEmpty()) return;
    // The query's own position need not match the grid's, so it is moved to the focused row before
    // the id is taken.
    if (cxGrid3->currentRow() >= 0) m_picked.moveTo(cxGrid3->currentRow());
    const qint64 id = m_picked.field(QStringLiteral("id")).asInteger();
    editPicked(id, m_picked.field(QStringLiteral("g_sn")).asString());
    openPicked(id);
    tSearch->setFocus();
}

void GoodsPicker::editPicked(qint64 id, const QString& goods) { editPickedLine(LineEditMode::EditStaged, id, goods); }

// The family's editor takes precedence over the kind's. With neither set the answer is false and
// nothing opens.
bool GoodsPicker::editPickedLine(LineEditMode mode, qint64 lineId, const QString& goods) {
    if (m_family.editLine) return m_family.editLine(m_target, mode, lineId, goods);
    return m_kind.editLine && m_kind.editLine(m_target, mode, lineId, goods);
}

Outcome GoodsPicker::deletePicked(qint64 id) { return DeleteStagedLine(id); }

void GoodsPicker::btnDeleClick() {
    if (!m_picked.active() || m_picked.isEmpty()) return;
    if (cxGrid3->currentRow() >= 0) m_picked.moveTo(cxGrid3->currentRow());
    if (!ui::Ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    const Outcome o = deletePicked(m_picked.field(QStringLiteral("id")).asInteger());
    if (!o.ok()) ShowOutcome(o);
    // No id is passed, as the deleted row can no longer be focused.
    openPicked();
}

void GoodsPicker::deleteAll() {
    if (!m_picked.active() || m_picked.isEmpty()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
    const Outcome o = ClearStaging();
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

// The single place here that marks the pick as copied, so a refused copy leaves the dialog's
// result unchanged.
bool GoodsPicker::copy() {
    if (!copyPicked(m_target)) return false;
    m_copied = true;
    return true;
}

// A pending target takes the lines under its header id and needs no number. Otherwise the number
// passes through a local variable, so a refused copy leaves the target's number as it was. The
// refusal is shown here, and callers need only the answer.
bool GoodsPicker::copyPicked(DocTarget& target) {
    if (target.store == LineStore::Pending) {
        const Outcome o = CopyStagedLines(m_kind.code, nullptr, {}, target.headerId);
        if (!o.ok()) {
            ShowOutcome(o);
            return false;
        }
    } else {
        QString no = target.number;
        const Outcome o = CopyStagedLines(m_kind.code, &no, target.date);
        if (!o.ok()) {
            ShowOutcome(o);
            return false;
        }
        target.number = no;
    }
    return true;
}

void GoodsPicker::btnOKClick() {
    // Closing this way copies nothing and leaves m_copied false, so pick() answers false although
    // the dialog was accepted.
    if (m_family.closeWhenNothingPicked && (!m_picked.active() || m_picked.isEmpty())) {
        accept();
        return;
    }
    if (!copy()) {
        // A refused copy leaves the picked lines as they now are.
        openPicked();
        return;
    }
    openPicked();
    accept();
}

// Asks only when rows are staged. Yes copies them and keeps the window open if the copy is
// refused, No discards them, and any other answer returns to the window with the rows intact.
void GoodsPicker::cancelPressed() {
    if (m_picked.active() && !m_picked.isEmpty()) {
        switch (ui::AskCancel(m_family.closeQuestion.isEmpty() ? QStringLiteral("当前单据还未保存，是否保存？")
                                                               : m_family.closeQuestion)) {
        case ui::IDYES:
            if (!copy()) return;
            break;
        case ui::IDNO: {
            const Outcome o = ClearStaging();
            if (!o.ok()) ShowOutcome(o);
            break;
        }
        default:
            return;
        }
    }
    m_goods.close();
    m_classGoods.close();
    m_picked.close();
    // After Yes the lines are in the target, so the window closes as accepted even though it was
    // left through cancel.
    if (m_copied) accept();
    else reject();
}

// Presets for a picker whose staged cells are not edited in place: no duplicate question,
// new-goods step or filter boxes. Confirming with nothing picked simply closes, and fields not set
// here keep the defaults of PickerFamily.
PickerFamily BatchPickerFamily(const QString& caption) {
    PickerFamily f;
    f.caption = caption;
    f.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.closeWhenNothingPicked = true;
    f.pickedWidth = 457;
    f.deleteInPickedOnly = true;
    return f;
}

void GoodsPicker::keyPressEvent(QKeyEvent* e) {
    // For such families Delete counts only while the focus is in the picked grid or one of its
    // child widgets, such as a cell editor. Pressed in a goods list, it does not offer to delete a
    // picked row.
    if (e->key() == Qt::Key_Delete && m_family.deleteInPickedOnly &&
        !(cxGrid3->hasFocus() || cxGrid3->isAncestorOf(focusWidget()))) {
        ui::BaseDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_F8: btnSeleClick(); return;
    case Qt::Key_F9: btnModiClick(); return;
    case Qt::Key_Delete: btnDeleClick(); return;
    default: break;
    }
    ui::BaseDialog::keyPressEvent(e);
}

}  // namespace documents

#include "moc_goodspicker.cpp"
