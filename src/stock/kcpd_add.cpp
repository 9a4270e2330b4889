#include "stock/kcpd_add.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "masterdata/classtreemodel.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/context.h"
#include "services/formats.h"
#include "stock/kcpd_sele.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

TF_Kcpd_Add* F_Kcpd_Add = nullptr;

namespace {

const QStringList kSearchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"),  QStringLiteral("g_sn"),
                                    QStringLiteral("g_sptm"), QStringLiteral("gg_name"), QStringLiteral("g_jc"),
                                    QStringLiteral("hj_name")};

void batchColumns(ui::DataGrid* g, const QString& batchCaption) {
    g->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 76);
    g->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 140)->setFooterKind(ui::Summary::Count);
    g->addColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40);
    g->addColumn(QStringLiteral("gg_name"), QStringLiteral("商品规格"), 70);
    ApplyQtyFormatToColumn(g->addColumn(QStringLiteral("t_sl"), QStringLiteral("库存数量"), 64));
    g->addColumn(QStringLiteral("t_ph"), batchCaption, 70);
    g->addColumn(QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80);
    g->addColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
    g->addColumn(QStringLiteral("hj_name"), QStringLiteral("库位"), 60);
    g->addColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110);
    g->setFooterVisible(true);
}

}  // namespace

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent)
    : ui::BaseDialog(parent), m_batches(nullptr, QStringLiteral("Q_Spxf")),
      m_classBatches(nullptr, QStringLiteral("Q_GClass")), m_picked(nullptr, QStringLiteral("Q_Tempspxf")) {
    setObjectName(QStringLiteral("TF_Kcpd_Add"));
    setWindowTitle(QStringLiteral("盘点商品添加"));
    auto* root = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    root->addWidget(split, 1);

    auto* left = new QGroupBox(QStringLiteral("查询商品列表"), split);
    auto* lv = new QVBoxLayout(left);
    auto* searchRow = new QHBoxLayout;
    lblSearch = new QLabel(QStringLiteral("输入商品编号或名称查询商品："), left);
    searchRow->addWidget(lblSearch);
    tSearch = forms::MakeLineEdit(left, QStringLiteral("tSearch"), 64);
    tSearch->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    forms::RefuseSearchKeyChars(tSearch);
    searchRow->addWidget(tSearch, 1);
    btnSele = forms::MakeButton(left, QStringLiteral("btnSele"), QStringLiteral("加入所选商品"));
    btnSele->setToolTip(QStringLiteral("把左侧选中的的商品添加到当前的采购单据上!--快捷键 F8"));
    searchRow->addWidget(btnSele);
    lv->addLayout(searchRow);
    lv->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), left));
    cxPage = new QTabWidget(left);
    cxGrid1 = new ui::DataGrid;
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    batchColumns(cxGrid1, QStringLiteral("产品批号"));
    cxGrid1->setQuery(&m_batches);
    cxPage->addTab(cxGrid1, QStringLiteral("商品清单"));
    auto* byClass = new QSplitter(Qt::Horizontal);
    classTree = new QTreeView(byClass);
    classTree->setObjectName(QStringLiteral("classTree"));
    classTree->setHeaderHidden(true);
    m_classes = new GoodsClassTreeModel(this);
    classTree->setModel(m_classes);
    cxGrid2 = new ui::DataGrid(byClass);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    batchColumns(cxGrid2, QStringLiteral("批号"));
    cxGrid2->setQuery(&m_classBatches);
    byClass->setStretchFactor(1, 3);
    cxPage->addTab(byClass, QStringLiteral("商品列表"));
    lv->addWidget(cxPage, 1);

    auto* right = new QGroupBox(QStringLiteral("所选商品"), split);
    auto* rv = new QVBoxLayout(right);
    cxGrid3 = new ui::DataGrid(right);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setPagedReading(false);
    cxGrid3->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 70);
    cxGrid3->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 100)->setFooterKind(ui::Summary::Count);
    cxGrid3->addColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40);
    for (auto [field, caption] : {std::pair{"ts_dj", "库存数量"}, {"ts_sl", "盘点数量"}}) {
        auto* c = cxGrid3->addColumn(QLatin1String(field), QString::fromUtf8(caption), 64);
        ApplyQtyFormatToColumn(c);
        c->setFooterKind(ui::Summary::Sum);
        ApplyQtyFormatToFooter(c);
    }
    cxGrid3->addColumn(QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80);
    cxGrid3->addColumn(QStringLiteral("t_ph"), QStringLiteral("生产批号"), 70);
    cxGrid3->addColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
    cxGrid3->setFooterVisible(true);
    cxGrid3->setQuery(&m_picked);
    rv->addWidget(cxGrid3, 1);
    auto* buttons = new QHBoxLayout;
    btnModi = forms::MakeButton(right, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"), 70);
    btnDele = forms::MakeButton(right, QStringLiteral("btnDele"), QStringLiteral("删除(Del)"), 70);
    btnOK = forms::MakeButton(right, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 70);
    btnCancel = forms::MakeButton(right, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"), 70);
    for (QPushButton* b : {btnModi, btnDele, btnOK, btnCancel}) buttons->addWidget(b);
    rv->addLayout(buttons);
    m_split = split;

    auto* batchMenu = new QMenu(this);
    batchMenu->addAction(QStringLiteral("加入选中商品(&Z)"), this, &TF_Kcpd_Add::btnSeleClick);
    cxGrid1->setPopupMenu(batchMenu);
    cxGrid2->setPopupMenu(batchMenu);
    auto* pickedMenu = new QMenu(this);
    pickedMenu->addAction(QStringLiteral("修改(&X)"), this, &TF_Kcpd_Add::btnModiClick);
    pickedMenu->addAction(QStringLiteral("删除(&Y)"), this, &TF_Kcpd_Add::btnDeleClick);
    pickedMenu->addAction(QStringLiteral("删除全部(&Z)"), this, &TF_Kcpd_Add::deleteAll);
    cxGrid3->setPopupMenu(pickedMenu);

    connect(tSearch, &QLineEdit::textChanged, this, [this] {
        if (!IsTrue(cs_hcj)) search();
    });
    connect(tSearch, &QLineEdit::returnPressed, this, &TF_Kcpd_Add::search);
    for (ui::DataGrid* g : {cxGrid1, cxGrid2}) {
        connect(g, &ui::DataGrid::rowDoubleClicked, this, [this] {
            if (IsTrue(cs_tmzdsc)) quickAdd();
            else btnSeleClick();
        });
        connect(g, &ui::DataGrid::enterPressed, this, &TF_Kcpd_Add::btnSeleClick);
    }
    connect(cxGrid3, &ui::DataGrid::rowDoubleClicked, this, &TF_Kcpd_Add::btnModiClick);
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Kcpd_Add::loadBatches);
    connect(classTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        m_classes->setCurrentKey(m_classes->keyOf(i));
        loadBatches();
    });
    connect(btnSele, &QPushButton::clicked, this, &TF_Kcpd_Add::btnSeleClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Kcpd_Add::btnModiClick);
    connect(btnDele, &QPushButton::clicked, this, &TF_Kcpd_Add::btnDeleClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcpd_Add::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Kcpd_Add::cancelPressed);
    resize(ui::kSmallScreenClient);
}

bool TF_Kcpd_Add::Pick(documents::DocTarget& target) { return ui::ensureForm(F_Kcpd_Add)->pick(target); }

bool TF_Kcpd_Add::pick(documents::DocTarget& target) {
    m_target = target;
    m_copied = false;
    ui::showModal(this);
    if (m_copied) target.number = m_target.number;
    return m_copied;
}

void TF_Kcpd_Add::resizeEvent(QResizeEvent* e) {
    ui::BaseDialog::resizeEvent(e);
    // The picked list keeps 457 pixels on a small screen, half the width
    // less 100 on a wide one.
    const int w = m_split->width();
    const int right = width() <= 1300 ? 457 : width() / 2 - 100;
    m_split->setSizes({std::max(200, w - right), right});
}

void TF_Kcpd_Add::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Kcpd_Add::FormActivate() {
    m_copied = false;
    tSearch->clear();
    lblSearch->setText(IsTrue(cs_hcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                      : QStringLiteral("输入商品编号或名称查询商品："));
    cxPage->setCurrentIndex(0);
    ShowClassesAtFirstLeaf(classTree, m_classes);
    ClearPrintScratch();
    loadBatches();
    openPicked();
    tSearch->setFocus();
}

ui::DataGrid* TF_Kcpd_Add::activeGrid() const { return cxPage->currentIndex() == 1 ? cxGrid2 : cxGrid1; }
db::Query* TF_Kcpd_Add::activeQuery() { return cxPage->currentIndex() == 1 ? &m_classBatches : &m_batches; }

void TF_Kcpd_Add::loadBatches() {
    const bool byClass = cxPage->currentIndex() == 1;
    QString classCode;
    if (byClass) {
        const goodsclass::ClassRow* c = m_classes->row(classTree->currentIndex());
        classCode = c ? c->code : QStringLiteral("-");
    }
    const stock::Statement s = stock::StocktakeBatchesStatement(m_target.warehouse, classCode);
    db::Query* q = activeQuery();
    q->setConnection(MainDb());
    q->close();
    q->setSql(s.sql, s.params);
    q->open();
    search();
}

void TF_Kcpd_Add::search() { activeGrid()->setContainsFilter(kSearchColumns, tSearch->text().trimmed().toUpper()); }

void TF_Kcpd_Add::openPicked(qint64 focusId) {
    const stock::Statement s = stock::StagedBatchesStatement();
    m_picked.setConnection(MainDb());
    m_picked.open(s.sql, s.params);
    if (focusId > 0 && m_picked.locate(QStringLiteral("id"), focusId)) cxGrid3->setCurrentRow(m_picked.recNo());
}

bool TF_Kcpd_Add::focusedBatch(stock::CountedBatch* out) {
    ui::DataGrid* g = activeGrid();
    db::Query* q = activeQuery();
    if (!q->active() || g->rowCount() == 0 || g->currentRow() < 0) return false;
    q->moveTo(g->currentRow());
    *out = {q->field(QStringLiteral("g_sn")).asString(), q->field(QStringLiteral("t_ph")).asString(),
            q->field(QStringLiteral("t_yxq")).asString(), q->field(QStringLiteral("t_scrq")).asString()};
    if (!stock::BatchStaged(*out)) return true;
    ui::Info(QStringLiteral("该商品已加入，不能重复加入！"));
    return false;
}

void TF_Kcpd_Add::btnSeleClick() {
    stock::CountedBatch b;
    if (!focusedBatch(&b)) return;
    TF_Kcpd_Sele::Edit(TF_Kcpd_Sele::Target::NewStaged, m_target.warehouse, b, 0);
    openPicked();
    tSearch->setFocus();
}

void TF_Kcpd_Add::quickAdd() {
    stock::CountedBatch b;
    if (!focusedBatch(&b)) return;
    const Outcome o = stock::StageBatchAsBooked(m_target.warehouse, b);
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

void TF_Kcpd_Add::btnModiClick() {
    if (!m_picked.active() || m_picked.isEmpty()) return;
    if (cxGrid3->currentRow() >= 0) m_picked.moveTo(cxGrid3->currentRow());
    const qint64 id = m_picked.field(QStringLiteral("id")).asInteger();
    TF_Kcpd_Sele::Edit(TF_Kcpd_Sele::Target::Staged, m_target.warehouse, {}, id);
    openPicked(id);
    tSearch->setFocus();
}

void TF_Kcpd_Add::btnDeleClick() {
    if (!m_picked.active() || m_picked.isEmpty()) return;
    if (cxGrid3->currentRow() >= 0) m_picked.moveTo(cxGrid3->currentRow());
    if (!ui::Ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    const Outcome o = stock::DeleteStagedBatch(m_picked.field(QStringLiteral("id")).asInteger());
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

void TF_Kcpd_Add::deleteAll() {
    if (!m_picked.active() || m_picked.isEmpty()) return;
    if (!ui::Ask(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
    ClearPrintScratch();
    openPicked();
}

void TF_Kcpd_Add::btnOKClick() {
    if (!m_picked.active() || m_picked.isEmpty()) {
        accept();
        return;
    }
    const bool pending = m_target.store == LineStore::Pending;
    QString no = m_target.number;
    const Outcome o = stock::CopyPickedBatches(&no, m_target.date, pending ? m_target.headerId : 0);
    if (!o.ok()) {
        ShowOutcome(o);
        openPicked();
        return;
    }
    m_target.number = no;
    m_copied = true;
    accept();
}

void TF_Kcpd_Add::cancelPressed() {
    if (m_picked.active() && !m_picked.isEmpty()) {
        const int a = ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"));
        if (a == ui::IDYES) {
            btnOKClick();
            return;
        }
        if (a != ui::IDNO) return;
        ClearPrintScratch();
    }
    reject();
}

void TF_Kcpd_Add::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F8: btnSeleClick(); return;
    case Qt::Key_F9: btnModiClick(); return;
    case Qt::Key_Delete:
        if (cxGrid3->hasFocus() || cxGrid3->isAncestorOf(focusWidget())) {
            btnDeleClick();
            return;
        }
        break;
    default: break;
    }
    ui::BaseDialog::keyPressEvent(e);
}
