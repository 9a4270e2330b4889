/*
 * Gathers the goods lines of a split or a bundle, with the goods search on the left and the staged
 * rows on the right. A goods row becomes a line through propose(), passes the line editor or skips
 * it, and is stored by stage(), which rereads the right list. btnOKClick then copies the staged
 * rows into the document. The kind string tells the two uses apart, and pick() has to come first,
 * because the queries and the copy read the target it stores.
 */
#include "stock/cfkb_add.h"

#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/os/clock.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/stock/splitbundle.h"
#include "stock/cfkb_sele.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TF_Cfkb_Add* F_Cfkb_Add = nullptr;
TF_Cfkb_Add2* F_Cfkb_Add2 = nullptr;

namespace {
using Kind = forms::QueryFormBase::Kind;
bool addIsSplit(const QString& kind) { return kind == QLatin1String("CF"); }
}  // namespace

// comCk is created for a bundle only, so a null comCk stands for a split in warehouse() and
// pick(). The lambdas connected here use goods before it is assigned further down; that works
// because they look the member up when they run.
SplitBundlePicker::SplitBundlePicker(QWidget* parent, const QString& kind, const QString& name, const QString& title)
    : forms::QueryFormBase(parent, name, title, QSize(1000, 620)), m_kind(kind) {
    const bool split = addIsSplit(kind);
    auto* row = new QHBoxLayout;
    rootLayout()->addLayout(row, 1);
    auto* left = new QGroupBox(QStringLiteral("查询商品列表"), this);
    auto* lv = new QVBoxLayout(left);
    lv->addWidget(new QLabel(QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品"), left));
    tkey = makeSearchField(QStringLiteral("tkey"), 32, [this] { goods->open(); }, left);
    tkey->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (!IsTrue(cs_hcj)) goods->open();
    });
    auto* search = captioned(IsTrue(cs_hcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                            : QStringLiteral("输入商品编号或名称查询商品："),
                             tkey);
    if (!split) {
        comCk = new QComboBox(left);
        comCk->setObjectName(QStringLiteral("comCk"));
        search->addWidget(new QLabel(QStringLiteral("出库仓库："), left));
        search->addWidget(comCk);
        connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
            // pick() fills and presets this box before the window is shown and then opens the list
            // itself; without the visibility test those index changes would run the query as well.
            if (isVisible()) goods->open();
        });
    }
    tsplb = new masterdata::GoodsClassBox(left);
    search->addWidget(new QLabel(QStringLiteral("商品类别："), left));
    search->addWidget(tsplb);
    connect(tsplb, &masterdata::GoodsClassBox::chosen, this, [this] { goods->open(); });
    lv->addLayout(search);
    goods = addView(lv, left, QStringLiteral("cxGrid"),
                    {{"g_sn", QStringLiteral("商品编号"), 80},
                     {"g_name", QStringLiteral("商品名称"), 150},
                     {"dw_name", QStringLiteral("单位"), 50},
                     {"gg_name", QStringLiteral("规格"), 80},
                     {"kc_cbj", split ? QStringLiteral("参考进价") : QStringLiteral("成本价"), 70, Kind::Price},
                     {"kc_sl", QStringLiteral("库存数"), 70, Kind::Qty}},
                    QStringLiteral("g_sn"), QStringLiteral("商品数："));
    goods->setSource([this] {
        const stock::Statement s =
            stock::PickerGoodsStatement(m_kind, warehouse(), m_target.exclude, tsplb->code(), tkey->text());
        // For a split the price column shows the goods' own g_jj. The swap is a literal text
        // match: if the wording "null kc_cbj" changes in the statement, nothing is replaced and
        // nothing reports it.
        return forms::QuerySource{addIsSplit(m_kind) ? QString(s.sql).replace(QStringLiteral("null kc_cbj"),
                                                                           QStringLiteral("g.g_jj kc_cbj"))
                                                  : s.sql,
                                  s.params};
    });
    goods->grid()->column(QStringLiteral("kc_cbj"))->setVisible(MayViewCostPrice);
    connect(goods->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] {
        if (IsTrue(cs_tmzdsc)) AutoSelect();
        else btnSeleClick();
    });
    addToolbar({{"btnSele", QStringLiteral("加入所选商品(F8)"), &btnSele, [this] { btnSeleClick(); }}, stretch()}, lv, left);
    row->addWidget(left, 1);

    auto* right = new QGroupBox(QStringLiteral("所选商品"), this);
    right->setObjectName(QStringLiteral("RzGroupBox_Sele"));
    auto* rv = new QVBoxLayout(right);
    staged = addView(rv, right, QStringLiteral("cxGrid1"),
                     {{"g_name", QStringLiteral("商品名称"), 130},
                      {"dw_name", QStringLiteral("单位"), 44},
                      {"ts_dj", QStringLiteral("单价"), 60, Kind::Price},
                      {"ts_sl", QStringLiteral("数量"), 60, Kind::Qty, true},
                      {"ts_zje", QStringLiteral("总金额"), 70, Kind::Amount, true},
                      {"ck_name", split ? QStringLiteral("入库仓库") : QStringLiteral("出库仓库"), 80},
                      {"t_ph", QStringLiteral("产品批号"), 70},
                      {"t_yxq", QStringLiteral("有效期至"), 70}});
    // The statement takes neither kind nor document, so the clearing in pick() is what keeps rows
    // of an earlier showing out of this list.
    staged->setSource([] {
        const stock::Statement s = stock::StagedSplitBundleStatement();
        return forms::QuerySource{s.sql, s.params};
    });
    for (const char* f : {"ts_dj", "ts_zje"}) staged->grid()->column(QLatin1String(f))->setVisible(MayViewCostPrice);
    connect(staged->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnModiClick(); });
    addToolbar({{"btnModi", QStringLiteral("修改(F9)"), &btnModi, [this] { btnModiClick(); }},
                {"btnDel", QStringLiteral("删除(Del)"), &btnDel, [this] { btnDelClick(); }},
                stretch(),
                {"btnOK", QStringLiteral("确定(F5)"), &btnOK, [this] { btnOKClick(); }},
                {"btnCancel", QStringLiteral("取消(Esc)"), &btnCancel, [this] { cancelPressed(); }}},
               rv, right);
    row->addWidget(right, 1);
}

QString SplitBundlePicker::warehouse() const {
    return comCk ? CurrentComboCode(comCk, QString()) : m_target.warehouse;
}

// Returns true only after btnOKClick has copied the rows. m_target is stored before tkey->clear(),
// because clearing a non-empty key fires textChanged, which may open the goods list at once, and
// its source reads m_target. The same window is shown again and again, so m_copied and the filters
// are reset on each call.
bool SplitBundlePicker::pick(const Target& t) {
    m_target = t;
    m_copied = false;
    tkey->clear();
    tsplb->reset();
    if (comCk) {
        forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::NoAll);
        if (comCk->count()) comCk->setCurrentIndex(0);
    }
    // Every showing starts with no staged rows.
    ClearPrintScratch();
    goods->open();
    staged->open();
    tkey->setFocus();
    ui::showModal(this);
    return m_copied;
}

// Fills *l from the selected goods row and returns whether it can be used. No row gives false
// without a message; a refused bundle part has already shown its reason, so callers just stop.
bool SplitBundlePicker::propose(bool quick, stock::SplitBundleLine* l) {
    if (!goods->hasRows()) return false;
    const QString g = goods->value(QStringLiteral("g_sn"));
    if (addIsSplit(m_kind)) {
        // The editor proposes the warehouse's newest batch; the quick add none.
        *l = stock::ProposeSplitLine(g, m_target.warehouse, m_target.date, m_target.factor, m_target.splitQty, !quick,
                                     os::Clock::todayText());
        return true;
    }
    // The quick add takes the batch that expires first, the editor the newest.
    const Outcome o = stock::ProposeBundlePart(g, warehouse(), m_target.date, quick, l);
    if (!o.ok()) ShowOutcome(o);
    return o.ok();
}

// Stores one line and rereads the list. The document arguments stay empty, as the target comes in
// with the copy in btnOKClick.
void SplitBundlePicker::stage(const stock::SplitBundleLine& l) {
    const Outcome o = stock::StoreSplitBundleLine(m_kind, LineStore::Staging, l, nullptr, {}, 0);
    if (!o.ok()) return ShowOutcome(o);
    staged->open();
}

void SplitBundlePicker::btnSeleClick() {
    stock::SplitBundleLine l;
    if (!propose(false, &l) || !SplitBundleEditorOf(m_kind)->edit(&l, m_target.date)) return;
    // Id 0 marks a new row, so choosing the same goods twice does not address the row staged
    // before.
    l.id = 0;
    stage(l);
    tkey->setFocus();
}

void SplitBundlePicker::AutoSelect() {
    stock::SplitBundleLine l;
    if (propose(true, &l)) stage(l);
}

void SplitBundlePicker::btnModiClick() {
    if (!staged->hasRows()) return;
    // Read from the staging rows by id, because the grid lacks fields such as the production date.
    // An id of 0 coming back means there is nothing to edit; otherwise it stays in the line and
    // stage() addresses the same row.
    stock::SplitBundleLine l =
        stock::ReadSplitBundleLine(m_kind, LineStore::Staging, staged->value(QStringLiteral("id")).toLongLong());
    if (l.id != 0 && SplitBundleEditorOf(m_kind)->edit(&l, m_target.date)) stage(l);
}

void SplitBundlePicker::btnDelClick() {
    if (!staged->hasRows() || !ui::Ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    ShowOutcome(stock::DeleteSplitBundleLine(m_kind, LineStore::Staging,
                                                    staged->value(QStringLiteral("id")).toLongLong(), 0));
    staged->open();
}

void SplitBundlePicker::btnOKClick() {
    // entryNo is the caller's pointer and must stay valid while the window is open. A failed copy
    // keeps the window open and m_copied false.
    const Outcome o = stock::CopyStagedSplitBundleLines(m_kind, m_target.entryNo, m_target.date, m_target.headerId);
    if (!o.ok()) return ShowOutcome(o);
    m_copied = true;
    accept();
}

// With staged rows it asks first: Cancel stays, Yes does the same as OK and stays open if the copy
// fails, No clears the staging rows and closes. With nothing staged it closes at once.
void SplitBundlePicker::cancelPressed() {
    if (staged->hasRows()) {
        const int a = ui::AskCancel(QStringLiteral("当前单据还未保存，是否保存？"));
        if (a == ui::IDCANCEL) return;
        if (a == ui::IDYES) return btnOKClick();
        ClearPrintScratch();
    }
    reject();
}

void SplitBundlePicker::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F8: return btnSeleClick();
    case Qt::Key_F9: return btnModiClick();
    case Qt::Key_Delete:
        // While the search field has the focus, Delete belongs to its text and goes on to the base
        // class; elsewhere it removes the staged row.
        if (!tkey->hasFocus()) return btnDelClick();
        break;
    default: break;
    }
    forms::QueryFormBase::keyPressEvent(e);
}

TF_Cfkb_Add::TF_Cfkb_Add(QWidget* parent)
    : SplitBundlePicker(parent, QStringLiteral("CF"), QStringLiteral("TF_Cfkb_Add"), QStringLiteral("增加商品(拆分商品)")) {}
TF_Cfkb_Add2::TF_Cfkb_Add2(QWidget* parent)
    : SplitBundlePicker(parent, QStringLiteral("KB"), QStringLiteral("TF_Cfkb_Add2"), QStringLiteral("增加商品(捆绑商品)")) {}

// Each kind has its own window in its own global; a kind other than CF gets the bundle's.
SplitBundlePicker* SplitBundlePickerOf(const QString& kind) {
    if (addIsSplit(kind)) return ui::ensureForm(F_Cfkb_Add);
    return ui::ensureForm(F_Cfkb_Add2);
}

#include "moc_cfkb_add.cpp"
