/*
 * Manages the opening stock of one warehouse in two lists: goods to add on the left, stocked
 * batches on the right. Both sources read the warehouse and search text when they run, so any
 * change takes effect through another open(). onActivate() fills the warehouse combo and does the
 * first load. The buttons, keys, double clicks and menu entries lead to the same handlers, which
 * open the add, bulk and delete dialogs and reload after a change.
 */
#include "stock/qcjz.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "services/stock/openingstock.h"
#include "stock/qcjz_add.h"
#include "stock/qcjz_dele.h"
#include "stock/qcjz_pl.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>

TF_Qcjz* F_Qcjz = nullptr;
// The three dialogs of this window are registered here as well, next to the window that opens
// them.
REGISTER_FORM(TF_Qcjz, F_Qcjz);
REGISTER_FORM(TF_Qcjz_Add, F_Qcjz_Add);
REGISTER_FORM(TF_Qcjz_Pl, F_Qcjz_Pl);
REGISTER_FORM(TF_Qcjz_Dele, F_Qcjz_Dele);

namespace {
using Kind = forms::QueryFormBase::Kind;
const QColor kBusinessGreen(0, 128, 0);
}  // namespace

TF_Qcjz::TF_Qcjz(QWidget* parent)
    : forms::QueryFormBase(parent, QStringLiteral("TF_Qcjz"), QStringLiteral("库存商品期初建帐"), QSize(1000, 640)) {
    auto* h = new QHBoxLayout;
    rootLayout()->addLayout(h, 1);

    // ---- the goods in use
    groupGoods = new QGroupBox(QStringLiteral("未建账商品信息"), this);
    auto* lv = new QVBoxLayout(groupGoods);
    tKey = makeSearchField(QStringLiteral("tKey"), 40, {}, groupGoods);
    lv->addLayout(captioned(QStringLiteral("商品编号或名称："), tKey));
    addToolbar({{"btnAdd", QStringLiteral("增加到仓库(F2)"), &btnAdd, [this] { btnAddClick(); }},
                {"btnPlAdd", QStringLiteral("批量建账"), &btnPlAdd, [this] { btnPlAddClick(); }},
                stretch()},
               lv, groupGoods);
    goods = addView(lv, groupGoods, QStringLiteral("cxGridGoods1"),
                    {{"g_sn", QStringLiteral("商品编号"), 80},
                     {"g_name", QStringLiteral("商品名称"), 150},
                     {"dw_name", QStringLiteral("单位"), 40},
                     {"gg_name", QStringLiteral("产品规格"), 80},
                     {"g_sccs", QStringLiteral("生产厂商"), 120}},
                    QStringLiteral("g_name"), QStringLiteral("商品合计："));
    // The lambda fetches warehouse and key afresh on each run, so nothing has to be passed along
    // when either changes.
    goods->setSource([this] {
        const stock::Statement s = stock::OpeningGoodsList(warehouse(), searchText(tKey));
        return forms::QuerySource{s.sql, s.params};
    });
    // Goods already stocked in the warehouse are drawn in red.
    goods->grid()->setRedRowRule(
        [](const db::Query& q, int row) { return !q.value(row, QStringLiteral("gsn")).toString().isEmpty(); });
    h->addWidget(groupGoods, 1);

    // ---- the opening stock of the warehouse
    groupStock = new QGroupBox(QStringLiteral("库存商品"), this);
    auto* rv = new QVBoxLayout(groupStock);
    comCkxx = new QComboBox(groupStock);
    comCkxx->setObjectName(QStringLiteral("comCkxx"));
    rv->addLayout(captioned(QStringLiteral("选择仓库："), comCkxx));
    tkey2 = makeSearchField(QStringLiteral("tkey2"), 40, [this] { btnSearchClick(); }, groupStock);
    rv->addLayout(captioned(QStringLiteral("商品相关信息："), tkey2));
    addToolbar({{"btnSearch", QStringLiteral("商品查询(F4)"), &btnSearch, [this] { btnSearchClick(); }},
                {"btnModi", QStringLiteral("修改数量或成本价(F3)"), &btnModi, [this] { btnModiClick(); }},
                stretch(),
                {"btnExit", QStringLiteral("退出(Esc)"), &btnExit, [this] { reject(); }}},
               rv, groupStock);
    // The handlers also read id, ggsn and gc_sn from this list. They are not shown as columns, but
    // the statement must keep returning them.
    batches = addView(rv, groupStock, QStringLiteral("cxGrid"),
                      {{"g_sn", QStringLiteral("商品编号"), 80},
                       {"g_name", QStringLiteral("商品名称"), 140},
                       {"gc_name", QStringLiteral("类别"), 70},
                       {"dw_name", QStringLiteral("单位"), 40},
                       {"gg_name", QStringLiteral("产品规格"), 80},
                       {"t_sl", QStringLiteral("库存数量"), 70, Kind::Qty},
                       {"t_dj", QStringLiteral("成本价"), 70, Kind::Price},
                       {"t_scrq", QStringLiteral("生产日期"), 80},
                       {"t_yxq", QStringLiteral("有效期"), 80},
                       {"t_ph", QStringLiteral("批号"), 80}},
                      QStringLiteral("g_sn"), QStringLiteral("记录数："));
    batches->grid()->setMultiSelect(true);
    // The search text and the class filter are passed together, so a class chosen from the menu is
    // combined with whatever stands in tkey2.
    batches->setSource([this] {
        const stock::Statement s = stock::OpeningBatchList(warehouse(), searchText(tkey2), m_classFilter);
        return forms::QuerySource{s.sql, s.params};
    });
    // Goods with business in the warehouse (their batches can no longer be
    // changed) are drawn in green.
    batches->grid()->setTextColorRule([](const db::Query& q, int row, const QString&) {
        return q.value(row, QStringLiteral("ggsn")).toString().isEmpty() ? QColor() : kBusinessGreen;
    });
    auto* hint = forms::MakeNote(groupStock, QStringLiteral("文字为绿色的商品，表示已经发生过业务。"));
    hint->setObjectName(QStringLiteral("lbHint"));
    rv->addWidget(hint);
    addPopupMenu(batches, {{"N1", QStringLiteral("修改数量或成本价(&W)"), [this] { btnModiClick(); }},
                           {"N2", QStringLiteral("显示该类别商品(&X)"), [this] { showClassOfRow(); }},
                           {"N3", QStringLiteral("显示所有商品(&Z)"), [this] { showAllGoods(); }},
                           {},
                           {"N4", QStringLiteral("删除所选商品(&Y)"), [this] { deleteSelected(); }}});
    h->addWidget(groupStock);
    setCurrentView(batches);

    // The left list reloads on every change of its key, while the right one is searched through
    // btnSearchClick().
    connect(tKey, &QLineEdit::textChanged, this, [this] { goods->open(); });
    // Filling the combo and setting its index emit this signal too. The flag holds those back, so
    // that activation loads the lists once, at its end.
    connect(comCkxx, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_activating) reloadBoth();
    });
    connect(goods->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnAddClick(); });
    connect(batches->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnModiClick(); });
    setF2Action([this] { btnAddClick(); });
}

QString TF_Qcjz::warehouse() const { return CurrentComboCode(comCkxx, QString()); }

// Each activation rebuilds the warehouse list, returns to the first warehouse and drops the class
// filter. The text in the two search fields is left alone.
void TF_Qcjz::onActivate() {
    m_activating = true;
    FillCodedCombo(comCkxx, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                   QStringLiteral("id"));
    if (comCkxx->count() == 0) {
        // Must be cleared on this early exit as well, or later warehouse changes would no longer
        // reload the lists.
        m_activating = false;
        ui::Info(QStringLiteral("没有仓库信息，需要先添加仓库信息！"));
        // The window closes and the warehouses are entered instead.
        QTimer::singleShot(0, this, [this] {
            reject();
            forms::OpenForm(QStringLiteral("TF_Ckgl"), QStringLiteral("仓库管理"));
        });
        return;
    }
    comCkxx->setCurrentIndex(0);
    m_classFilter.clear();
    reloadBoth();
    m_activating = false;
}

// The current row's key is read before each reload and handed to open(). Batches go by id because
// several of them can share one g_sn.
void TF_Qcjz::reloadBoth() {
    goods->open(QStringLiteral("g_sn"), goods->value(QStringLiteral("g_sn")));
    batches->open(QStringLiteral("id"), batches->value(QStringLiteral("id")));
}

void TF_Qcjz::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // Up to a width of 1300 the right group stays at 569; above that it takes half plus 100, so
    // 1600 gives 900. The goods list gets the rest through its stretch factor.
    groupStock->setFixedWidth(width() <= 1300 ? 569 : width() / 2 + 100);
}

// F3 and F4 end here; other keys go on to the base class. F2 is set through setF2Action() in the
// constructor.
void TF_Qcjz::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F3:
        btnModiClick();
        return;
    case Qt::Key_F4:
        btnSearchClick();
        return;
    default:
        forms::QueryFormBase::keyPressEvent(e);
    }
}

void TF_Qcjz::btnAddClick() {
    if (!goods->hasRows()) return;
    const QString code = goods->value(QStringLiteral("g_sn"));
    // Checked before the dialog opens, so the user does not fill in a batch for goods that already
    // have business here.
    if (stock::HasBusinessForAdding(code, warehouse())) {
        ui::Info(QStringLiteral("该商品已经发生业务，不能重复建账！"));
        return;
    }
    if (!TF_Qcjz_Add::AddBatch(code, warehouse())) return;
    // Both lists are reopened: the goods item may now count as stocked on the left, and the new
    // batch belongs on the right. The batch is looked for by goods code because AddBatch() does
    // not return its id.
    goods->open(QStringLiteral("g_sn"), code);
    batches->open(QStringLiteral("g_sn"), code);
}

void TF_Qcjz::btnModiClick() {
    if (!batches->hasRows()) return;
    // Uses the same ggsn value that colours the row green, as it was when the list was last
    // loaded.
    if (!batches->value(QStringLiteral("ggsn")).isEmpty()) {
        ui::Info(QStringLiteral("该商品发生过业务，不能修改建账信息！"));
        return;
    }
    const qint64 id = batches->value(QStringLiteral("id")).toLongLong();
    if (!TF_Qcjz_Add::ChangeBatch(id)) return;
    batches->open(QStringLiteral("id"), id);
}

void TF_Qcjz::btnPlAddClick() {
    if (!goods->hasRows()) return;
    if (TF_Qcjz_Pl::Run(goods->value(QStringLiteral("g_sn")), warehouse())) reloadBoth();
}

void TF_Qcjz::btnSearchClick() {
    // A search covers all classes again, so a filter set by showClassOfRow() lasts only until the
    // next search or activation.
    m_classFilter.clear();
    batches->open();
}

void TF_Qcjz::showClassOfRow() {
    if (!batches->hasRows()) return;
    // Taken from the row before open() replaces the rows it comes from.
    m_classFilter = batches->value(QStringLiteral("gc_sn"));
    batches->open();
}

// Clearing the text here and the class filter in btnSearchClick() removes both restrictions; the
// warehouse still applies.
void TF_Qcjz::showAllGoods() {
    tkey2->clear();
    btnSearchClick();
}

void TF_Qcjz::deleteSelected() {
    if (!batches->hasRows()) return;
    QStringList goodsOfRows;
    const db::Query* q = batches->query();
    QVector<int> rows = batches->grid()->selectedRows();
    // Without a selection the focused row stands in; a row of -1 is skipped below.
    if (rows.isEmpty()) rows << batches->grid()->currentRow();
    for (int row : rows)
        if (row >= 0) goodsOfRows << q->value(row, QStringLiteral("g_sn")).toString();
    if (TF_Qcjz_Dele::Run(warehouse(), goodsOfRows)) reloadBoth();
}

#include "moc_qcjz.cpp"
