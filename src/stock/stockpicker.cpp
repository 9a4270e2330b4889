/*
 * Lets the user choose goods for a stock document and enter a line's batch, unit, price and
 * quantity. StockPicker supplies the statements and columns of a goods list limited to the
 * target's warehouse, stages goods and copies staged lines to the document. StockLineEditor runs
 * through edit: FormActivate loads the goods, batches and any stored line, setYpph and unitChosen
 * keep batch, stock and price in step with the selections, and btnOKClick validates and writes. A
 * transfer flag fixed at construction selects fields and checks; losses and overflows share their
 * dialogs and differ by the target's kind.
 */
#include "stock/stockpicker.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/stockledger.h"
#include "services/stock/stockdocs.h"
#include "stock/stockdocform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace documents;

// The dialog pointers start out null. The document kinds reach them through ui::ensureForm, and
// other code should not count on them being set before that.
TF_Kcdb_Add* F_Kcdb_Add = nullptr;
REGISTER_FORM(TF_Kcdb_Add, F_Kcdb_Add);
TF_Kcdb_Sele* F_Kcdb_Sele = nullptr;
REGISTER_FORM(TF_Kcdb_Sele, F_Kcdb_Sele);
TF_Bsby_Add* F_Bsby_Add = nullptr;
REGISTER_FORM(TF_Bsby_Add, F_Bsby_Add);
TF_Bsby_Sele* F_Bsby_Sele = nullptr;
REGISTER_FORM(TF_Bsby_Sele, F_Bsby_Sele);

namespace stockdocs {

namespace {

QString pickerText(const char* s) { return QString::fromUtf8(s); }
using Sum = ui::Summary;

// Like StockColumn, but for the picker and batch grids: the column is always allowed and `when`,
// if given, decides.
Column pickerCol(const char* field, const char* caption, int width, Format f = Format::Text, Sum footer = Sum::None,
           std::function<bool()> when = {}) {
    return Column{pickerText(field), pickerText(caption), width, f, Shown::Always, {}, footer, std::move(when)};
}

// The price column of the goods lists and the staged list follow cs_dbdj:
// "0" the stock cost, "1" the sale price, "2" the purchase price.
bool byCost() { return cs_dbdj != QLatin1String("1") && cs_dbdj != QLatin1String("2") && MayViewCostPrice; }
// The sale price needs no cost right. At most one of byCost, bySale and byPurchase holds: "2"
// without the cost right shows no price at all, and any value besides "1" and "2" counts as stock
// cost.
bool bySale() { return cs_dbdj == QLatin1String("1"); }
bool byPurchase() { return cs_dbdj == QLatin1String("2") && MayViewCostPrice; }
// One staged column serves both the cost and the purchase price, so "0" and "2" are not told apart
// here.
bool stagedPrice() { return !bySale() && MayViewCostPrice; }

// Builds the description from scratch at each call. The switches turn off the kit's duplicate
// question, editing of picked lines, new goods and filter boxes for both uses.
PickerFamily pickerFamily(bool transfer) {
    PickerFamily f;
    f.caption = transfer ? pickerText("增加商品(库存调拨)") : pickerText("增加商品(商品报损)");
    f.searchColumns = {pickerText("g_name"), pickerText("g_jm"), pickerText("g_sn"), pickerText("g_sptm"), pickerText("gg_name"), pickerText("g_jc")};
    f.askDuplicate = false;
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.closeQuestion = pickerText("所选商品还未保存，是否保存？");
    f.listColumns = {pickerCol("g_sn", "商品编号", 80), pickerCol("g_name", "商品名称", 150, Format::Text, Sum::Count),
                     pickerCol("dw_name", "单位", 44), pickerCol("gg_name", "商品规格", 80)};
    if (transfer)
        f.listColumns << pickerCol("kc_cbj", "单价", 70, Format::Price, Sum::None, byCost)
                      << pickerCol("g_jj", "进价", 70, Format::Price, Sum::None, byPurchase)
                      << pickerCol("g_sj", "售价", 70, Format::Price, Sum::None, bySale);
    f.listColumns << pickerCol("kc_sl", transfer ? "库存量" : "库存", 60, Format::Qty) << pickerCol("g_sccs", "生产厂商", 110);
    // The staged sale price sits in ts_dzl and the transfer price in ts_dj; their conditions
    // exclude each other. Losses and overflows show no price here but a note for each line.
    if (transfer)
        f.pickedColumns = {pickerCol("g_name", "商品名称", 130, Format::Text, Sum::Count), pickerCol("dw_name", "单位", 44),
                           pickerCol("gg_name", "商品规格", 70),  pickerCol("ts_sl", "数量", 56, Format::Qty),
                           pickerCol("ts_dj", "单价", 64, Format::Price, Sum::None, stagedPrice),
                           pickerCol("ts_dzl", "售价", 64, Format::Price, Sum::None, bySale),
                           pickerCol("t_ph", "产品批号", 80),       pickerCol("t_yxq", "有效期至", 80)};
    else
        f.pickedColumns = {pickerCol("g_name", "商品名称", 130, Format::Text, Sum::Count), pickerCol("dw_name", "单位", 44),
                           pickerCol("ts_sl", "数量", 56, Format::Qty), pickerCol("t_ph", "产品批号", 80),
                           pickerCol("t_yxq", "有效期至", 80), pickerCol("ts_note", "备注", 100)};
    return f;
}

}  // namespace

// ---------------------------------------------------------------- picker

StockPicker::StockPicker(QWidget* parent, const DocumentKind& kind, bool transfer, const QString& objectName)
    : GoodsPicker(parent, kind, pickerFamily(transfer), objectName), m_transfer(transfer) {
    if (transfer)
        if (ui::GridColumn* c = cxGrid3->column(pickerText("g_name"))) c->setFooterKind(Sum::Count, pickerText("商品数:0"));
}

bool StockPicker::pickFor(DocTarget& target) {
    // The dialog is kept and reused for losses and overflows, so the title left by the last use
    // has to be set again before it opens.
    if (!m_transfer)
        setWindowTitle(target.kind == QLatin1String("BY") ? pickerText("增加商品(商品报溢)") : pickerText("增加商品(商品报损)"));
    return pick(target);
}

// Parameters are appended in the order of the placeholders: the warehouse first, then the class
// when `byClass` is set. A new condition must keep text and list in step. The coalesce lets goods
// with a null g_jy through like those with 0.
QString StockPicker::listStatement(bool byClass, const QString& classCode, QVariantList& p) const {
    // The goods the warehouse has a stock row of, whatever their stock.
    QString sql = pickerText("select a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, a.g_sccs, "
                    "a.g_jj, a.g_sj, b.kc_sl, b.kc_cbj, b.ck_sn from jxc_kcsp b join jxc_goods a on a.g_sn=b.g_sn "
                    "where b.ck_sn=? and coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000'");
    p << target().warehouse;
    if (byClass) {
        sql += pickerText(" and a.gc_sn=? order by a.g_sn desc");
        p << classCode;
        return sql;
    }
    return sql + pickerText(" order by b.id");
}

// OwnParams has to fill both placeholders, a_name and a_inst, in that order. Rows with an empty or
// null a_inst are taken too. The left join keeps a staged line whose goods record is missing, and
// a line without a unit of its own shows the goods' unit.
QString StockPicker::pickedStatement(QVariantList& p) const {
    p << OwnParams();
    return pickerText("select t.*, g.g_name, g.gg_name, g.color_name, coalesce(nullif(t.dw_name,''), g.dw_name) dw_name "
             "from jxc_tempspxf2 t left join jxc_goods g on g.g_sn=t.g_sn where t.a_name=? and coalesce(t.a_inst,'') in ('',?) order by t.id");
}

// The columns are given to all three grids again from a fresh family, since their conditions
// depend on cs_dbdj and the cost right.
void StockPicker::pickedReopened() {
    ShowGridColumns(cxGrid1, pickerFamily(m_transfer).listColumns);
    ShowGridColumns(cxGrid2, pickerFamily(m_transfer).listColumns);
    ShowGridColumns(cxGrid3, pickerFamily(m_transfer).pickedColumns);
}

// Stages the focused goods without opening the line editor. The staged list is reopened after a
// failure too, so it shows what is really stored.
void StockPicker::quickAdd() {
    if (!moveToFocusedRow()) return;
    const DocTarget& t = target();
    const Outcome o = stock::StageQuickAdd(t.kind, activeQuery()->field(pickerText("g_sn")).asString(), t.warehouse, t.date);
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

// The header id is passed for a pending document and 0 for a new entry, whose lines have no header
// yet. The number goes by address so that the target can receive it; on failure the message has
// been shown when false is returned.
bool StockPicker::copyPicked(DocTarget& t) {
    const Outcome o = stock::CopyStagedStockLines(t.kind, &t.number, t.date,
                                                  t.store == LineStore::Pending ? t.headerId : 0, t.warehouse);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- line editor

StockLineEditor::StockLineEditor(QWidget* parent, bool transfer, const QString& objectName)
    : ui::BaseDialog(parent), m_transfer(transfer), m_batches(nullptr, pickerText("Q_Tkcpc")) {
    setObjectName(objectName);
    setWindowTitle(transfer ? pickerText("商品信息(库存调拨)") : pickerText("商品信息(商品报损)"));
    auto* root = new QVBoxLayout(this);
    auto* info = new QGroupBox(pickerText("商品信息"), this);
    auto* ig = new QGridLayout(info);
    auto label = [&](const char* name, int row, int column, const char* caption) {
        ig->addWidget(new QLabel(pickerText(caption), info), row, column);
        auto* l = new QLabel(info);
        l->setObjectName(pickerText(name));
        ig->addWidget(l, row, column + 1);
        return l;
    };
    gsn = label("gsn", 0, 0, "商品编号：");
    gname = label("gname", 0, 2, "商品名称：");
    ggname = label("ggname", 1, 0, "商品规格：");
    dwname = label("dwname", 1, 2, "单        位：");
    colorname = label("colorname", 2, 0, "批准文号：");
    gsccs = label("gsccs", 2, 2, "生产厂商：");
    gkc = label("gkc", 3, 0, "当前库存：");
    gbz = label("gbz", 3, 2, "备        注：");
    ig->setColumnStretch(3, 1);
    root->addWidget(info);

    auto* input = new QGridLayout;
    auto field = [&](const char* name, int row, int column, const char* caption, int length) {
        input->addWidget(new QLabel(pickerText(caption), this), row, column, Qt::AlignRight);
        QLineEdit* e = forms::MakeLineEdit(this, pickerText(name), length);
        input->addWidget(e, row, column + 1);
        return e;
    };
    tph = field("tph", 0, 0, "产品批号：", 32);
    tyxq = field("tyxq", 0, 2, "有效期至：", 10);
    tscrq = field("tscrq", 1, 0, "生产日期：", 10);
    input->addWidget(new QLabel(pickerText("当前库存："), this), 1, 2, Qt::AlignRight);
    batchKc = new QLabel(this);
    batchKc->setObjectName(pickerText("batchKc"));
    input->addWidget(batchKc, 1, 3);
    tdj = field("tdj", 2, 0, "单价：", 16);
    // Shares the grid cell of tdj. FormActivate shows at most one of the two, and this one is
    // read-only because the sale price is not negotiable on the line.
    tsj = new QLineEdit(this);
    tsj->setObjectName(pickerText("tsj"));
    tsj->setReadOnly(true);
    input->addWidget(tsj, 2, 1);
    tsl = field("tsl", 2, 2, "数量：", 9);
    auto* unitCaption = new QLabel(pickerText("单位："), this);
    unitCaption->setObjectName(pickerText("lblDw"));
    input->addWidget(unitCaption, 3, 0, Qt::AlignRight);
    comDw = new QComboBox(this);
    comDw->setObjectName(pickerText("comDw"));
    unitCaption->setBuddy(comDw);
    input->addWidget(comDw, 3, 1);
    tnote = field("tnote", 3, 2, "备注：", 64);
    forms::RefuseSearchKeyChars(tnote);
    root->addLayout(input);

    auto* pages = new QTabWidget(this);
    auto* batchPage = new QWidget;
    auto* bv = new QVBoxLayout(batchPage);
    bv->addWidget(new QLabel(pickerText("通过点击列表可以选择不同的批次"), batchPage));
    batchGrid = new ui::DataGrid(batchPage);
    batchGrid->setObjectName(pickerText("batchGrid"));
    SetupGridColumns(batchGrid, {pickerCol("g_sn", "商品编号", 80), pickerCol("g_name", "商品名称", 140), pickerCol("t_ph", "产品批号", 90),
                                 pickerCol("t_yxq", "有效期至", 80), pickerCol("t_scrq", "生产日期", 80),
                                 pickerCol("t_sl", "库存数量", 70, Format::Qty)},
                     false);
    batchGrid->setQuery(&m_batches);
    bv->addWidget(batchGrid, 1);
    pages->addTab(batchPage, pickerText("商品批次信息"));
    root->addWidget(pages, 1);

    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, pickerText("btnOK"), pickerText("确定(F5)"), btnCancel, pickerText("btnCancel"));
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // A click on another batch fills in its data and, on a transfer, returns to the first unit.
    // unitChosen is called directly because setCurrentIndex sends no signal when index 0 was
    // already chosen, and the price would then stay as it was.
    connect(batchGrid, &ui::DataGrid::currentRowChanged, this, [this] {
        if (m_filling) return;
        setYpph();
        if (m_transfer) {
            comDw->setCurrentIndex(0);
            unitChosen();
        }
    });
    connect(comDw, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling) unitChosen();
    });
    // editingFinished comes from the user's input and not from setText, so loading a stored line
    // does not overwrite its expiry.
    connect(tscrq, &QLineEdit::editingFinished, this, &StockLineEditor::productionChanged);
    // On a transfer the batch must be one the warehouse has, so it is picked from the list and not
    // typed. Losses and overflows may type it.
    tph->setReadOnly(transfer);
    tyxq->setReadOnly(transfer);
    tscrq->setReadOnly(transfer);
    resize(720, 520);
}

// Works on a copy of the target while the dialog is open. m_written is reset first because the
// dialog is reused, and a cancelled run would otherwise return the success of the run before.
bool StockLineEditor::edit(DocTarget& target, LineEditMode mode, qint64 lineId, const QString& goods) {
    m_target = target;
    m_mode = mode;
    m_lineId = lineId;
    m_goods = goods;
    m_written = false;
    if (!m_transfer)
        setWindowTitle(target.kind == QLatin1String("BY") ? pickerText("商品信息(商品报溢)") : pickerText("商品信息(商品报损)"));
    ui::showModal(this);
    if (m_written) target.number = m_target.number;
    return m_written;
}

void StockLineEditor::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Filling again when the window system merely restores the window would wipe out what the user
    // has typed.
    if (!e->spontaneous()) FormActivate();
}

// Starts from 0 and ignores whether the text could be read. Where bad input has to be refused, the
// field goes through ui::ReadNumberField first, as btnOKClick does with the transfer price.
double StockLineEditor::number(const QLineEdit* e) const {
    double v = 0;
    ParseLineNumber(e->text(), &v);
    return v;
}

void StockLineEditor::FormActivate() {
    // Filling the unit box and opening the batches moves their current rows. With the flag up,
    // those signals do not overwrite the fields being loaded.
    m_filling = true;
    const db::ResultSet g = MainDb()->select(
        pickerText("select g_sn, g_name, gg_name, dw_name, color_name, g_sccs, g_bz, g_jj, g_sj, coalesce(g_bzq,0) from jxc_goods "
          "where g_sn=? order by id limit 1"),
        {m_goods});
    // Ten empty values stand in for goods that are not found, so the indexes below hold: 0 to 6
    // for the labels, 7 the purchase price, 8 the sale price, 9 the shelf life.
    const QVector<QVariant> row = g.rows.isEmpty() ? QVector<QVariant>(10) : g.rows.front();
    QLabel* labels[] = {gsn, gname, ggname, dwname, colorname, gsccs, gbz};
    for (int i = 0; i < 7; ++i) labels[i]->setText(db::valueText(row.value(i)));
    m_shelfLife = row.value(9).toInt();
    gkc->setText(GetStockQty(m_target.warehouse, m_goods));
    comDw->clear();
    FillGoodsUnitCombo(comDw, m_goods);
    comDw->setCurrentIndex(0);
    const stock::Statement b = stock::BatchesWithStockStatement(m_goods, m_target.warehouse);
    m_batches.setConnection(MainDb());
    m_batches.open(b.sql, b.params);
    tnote->clear();
    tsl->setText(pickerText("1"));
    tdj->setText(db::valueText(row.value(7)));
    tsj->setText(db::valueText(row.value(8)));
    // A new line starts with quantity 1 and the purchase price set above; a transfer replaces that
    // price by the warehouse's cost unless cs_dbdj is "2". The batch comes from the current row of
    // the batch list.
    if (m_mode == LineEditMode::AddStaged || m_mode == LineEditMode::NewGoods) {
        if (m_transfer && cs_dbdj != QLatin1String("2"))
            tdj->setText(QString::number(GetCostPriceAt(m_goods, m_target.warehouse, m_target.date), 'f',
                                         CurrentLineDecimals().price));
        setYpph();
    } else {
        // A staged line is read from the staging store whatever the target says; a line already on
        // the document is read from the target's own store.
        const LineStore store = m_mode == LineEditMode::EditStaged ? LineStore::Staging : m_target.store;
        const stock::StockLineValues v = stock::ReadStockLine(m_target.kind, store, m_lineId);
        tsl->setText(db::valueText(v.qty));
        tdj->setText(db::valueText(v.price));
        tsj->setText(db::valueText(v.salePrice));
        tph->setText(v.batch);
        tyxq->setText(v.expiry);
        tscrq->setText(v.production);
        tnote->setText(v.note);
        // The stock is looked up by the line's own batch, expiry and production date, as the batch
        // list may stand on another row or no longer contain that batch.
        m_batchStock = GetBatchStockQty(v.batch, v.expiry, v.production, m_goods, m_target.warehouse).toDouble();
        batchKc->setText(FormatFloat(QtyDisplayFormat(), m_batchStock));
        // m_filling is still set, so choosing the stored unit does not replace the stored price
        // with today's. A unit that is no longer offered leaves the first one selected.
        const int unit = comDw->findText(v.unit);
        if (unit >= 0) comDw->setCurrentIndex(unit);
    }
    // Prices by cs_dbdj: the sale price read-only with "1", otherwise the
    // transfer price for those who see costs; losses and overflows take the
    // warehouse's cost when copied.
    const bool sale = cs_dbdj == QLatin1String("1");
    for (QWidget* w : {static_cast<QWidget*>(tdj), static_cast<QWidget*>(tsj)})
        for (QLabel* l : findChildren<QLabel*>())
            if (l->text() == pickerText("单价：")) l->setVisible(m_transfer && (sale || MayViewCostPrice));
    tdj->setVisible(m_transfer && !sale && MayViewCostPrice);
    tsj->setVisible(m_transfer && sale);
    // Even when hidden, the box keeps its first unit, and btnOKClick stores that unit with the
    // line.
    comDw->setVisible(m_transfer && IsTrue(cs_fzdw));
    // isVisibleTo asks whether the box would show with its dialog, which does not depend on the
    // dialog itself being on screen yet.
    findChild<QLabel*>(pickerText("lblDw"))->setVisible(comDw->isVisibleTo(this));
    tnote->setVisible(!m_transfer);
    // Captions are found by their text, so changing one means changing it here too. The goods' own
    // remark is captioned with spaces between the characters and is not matched.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == pickerText("备注：")) l->setVisible(!m_transfer);
    m_filling = false;
    tsl->setFocus();
    tsl->selectAll();
}

// Clears everything first, so goods without a batch are left with empty fields and a stock of 0
// instead of the last batch's data. The query is then moved to the grid's row, because the fields
// are read from the query's position.
void StockLineEditor::setYpph() {
    tph->clear();
    tyxq->clear();
    tscrq->clear();
    batchKc->setText(pickerText("0"));
    m_batchStock = 0;
    if (!m_batches.active() || m_batches.isEmpty()) return;
    if (batchGrid->currentRow() >= 0) m_batches.moveTo(batchGrid->currentRow());
    tph->setText(m_batches.field(pickerText("t_ph")).asString());
    tyxq->setText(m_batches.field(pickerText("t_yxq")).asString());
    tscrq->setText(m_batches.field(pickerText("t_scrq")).asString());
    m_batchStock = m_batches.field(pickerText("t_sl")).asFloat();
    batchKc->setText(FormatFloat(QtyDisplayFormat(), m_batchStock));
}

// The goods' own unit takes its prices from jxc_goods, other units from jxc_goodsdw. Purchase
// prices are stored per unit and used as they are, while the stock cost is per base unit and
// multiplied: a cost of 2.50 and a factor of 12 give 30. A factor of 0 or less counts as 1.
void StockLineEditor::unitChosen() {
    if (!m_transfer || comDw->currentIndex() < 0) return;
    const QString unit = comDw->currentText();
    double factor = 1, purchase = 0, sale = 0;
    const db::ResultSet base =
        MainDb()->select(pickerText("select dw_name, g_jj, g_sj from jxc_goods where g_sn=? order by id limit 1"), {m_goods});
    if (!base.rows.isEmpty() && db::valueText(base.rows[0][0]) == unit) {
        purchase = base.rows[0][1].toDouble();
        sale = base.rows[0][2].toDouble();
    } else {
        const db::ResultSet u = MainDb()->select(
            pickerText("select g_jj, g_sj, g_zhxs from jxc_goodsdw where g_sn=? and dw_name=? order by id limit 1"), {m_goods, unit});
        if (!u.rows.isEmpty()) {
            purchase = u.rows[0][0].toDouble();
            sale = u.rows[0][1].toDouble();
            factor = u.rows[0][2].toDouble();
        }
    }
    tsj->setText(db::valueText(sale));
    const double price = cs_dbdj == QLatin1String("2")
                             ? purchase
                             : GetCostPriceAt(m_goods, m_target.warehouse, m_target.date) * (factor > 0 ? factor : 1);
    tdj->setText(QString::number(price, 'f', CurrentLineDecimals().price));
}

// Derives the expiry from the shelf life in months. Made on the 15th with 24 months, it becomes
// the 14th two years later when cs_posrq is on, otherwise just the year and month of the 15th. An
// invalid date or no shelf life leaves the expiry untouched.
void StockLineEditor::productionChanged() {
    const QDate made = QDate::fromString(tscrq->text().trimmed(), pickerText("yyyy-MM-dd"));
    if (m_transfer || !made.isValid() || m_shelfLife <= 0) return;
    const QDate until = made.addMonths(m_shelfLife);
    tyxq->setText(IsTrue(cs_posrq) ? until.addDays(-1).toString(pickerText("yyyy-MM-dd")) : until.toString(pickerText("yyyy-MM")));
}

// Checks quantity, price or dates, and stock in turn, and writes last. Each refusal returns false
// with the dialog still open and the input kept.
bool StockLineEditor::btnOKClick() {
    double qty = 0;
    if (!ui::ReadNumberField(tsl, pickerText("数量"), forms::QuantityRule(true), &qty)) return false;
    if (qty <= 0) {
        ui::Info(m_transfer ? pickerText("数量必须大于0，重新输入！") : pickerText("数量不能为0或负数，重新输入！"));
        tsl->setFocus();
        return false;
    }
    if (!forms::UnusualQuantityConfirmed(qty)) {
        tsl->setFocus();
        return false;
    }
    stock::StockLineValues v;
    v.goods = m_goods;
    v.qty = qty;
    v.batch = SanitizeInput(tph->text().trimmed());
    v.expiry = tyxq->text().trimmed();
    v.production = tscrq->text().trimmed();
    v.note = SanitizeName(tnote->text().trimmed());
    double factor = 1;
    if (m_transfer) {
        // A typed transfer price is stored as shown: no number or below zero
        // is refused, never taken as 0.
        double typedPrice = 0;
        if (!ui::ReadNumberField(tdj, pickerText("单价"), forms::PriceRule(true), &typedPrice)) return false;
        if (typedPrice < 0) {
            ui::Info(pickerText("单价不能为负数！"));
            tdj->setFocus();
            return false;
        }
        const int dec = CurrentLineDecimals().price;
        // The small addition lifts values that binary storage holds just under a half: 1.005 is
        // kept as 1.00499..., and would round down to 1.00 instead of 1.01 at two decimals.
        v.price = RoundToDecimals(number(tdj) + 0.000000001, dec);
        v.salePrice = RoundToDecimals(number(tsj) + 0.000000001, dec);
        v.unit = comDw->currentText();
        v.barcode = GetUnitBarcode(m_goods, v.unit);
        // The factor turns the chosen unit into base units: 3 boxes of 12 give a baseQty of 36
        // while qty stays 3. With cs_fzdw off it remains 1.
        if (IsTrue(cs_fzdw)) factor = GetUnitFactor(m_goods, v.unit);
        v.baseQty = qty * factor;
    } else {
        // An expiry is "yyyy-MM" or "yyyy-MM-dd", a production date a date; either may be empty.
        const bool expiryOk = v.expiry.isEmpty() || QDate::fromString(v.expiry + pickerText("-01"), pickerText("yyyy-MM-dd")).isValid() ||
                              QDate::fromString(v.expiry, pickerText("yyyy-MM-dd")).isValid();
        // An expiry of year and month is tested by adding a first day; a full date fails that test
        // and passes the second. The focus goes to the expiry if it is wrong, otherwise to the
        // production date.
        if (!expiryOk || (!v.production.isEmpty() && !QDate::fromString(v.production, pickerText("yyyy-MM-dd")).isValid())) {
            ui::Info(pickerText("请输入正确的日期！"));
            (expiryOk ? tscrq : tyxq)->setFocus();
            return false;
        }
        v.baseQty = qty;
    }
    // What leaves the warehouse is checked against the chosen batch.
    const bool takes = m_transfer || m_target.kind == QLatin1String("BS");
    // Compared in base units: 3 boxes of 12 need 36, so a batch stock of 30 falls short. An
    // overflow brings goods in and skips this check.
    if (takes && qty * factor > m_batchStock + 0.0000001) {
        // With cs_kc off a shortage is refused; with it on the user may accept a negative stock.
        if (!IsTrue(cs_kc)) {
            ui::Info(m_transfer ? pickerText("调拨数量不能大于库存数量，重新输入！") : pickerText("报损数量不能大于库存数量，重新输入！"));
            tsl->setFocus();
            return false;
        }
        if (!ui::Ask(m_transfer ? pickerText("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?")
                                : pickerText("报损数量不能大于库存数量，报损后将产生负库存，继续报损吗?")))
            return false;
    }
    Outcome o;
    // The same values go to one of three writes: a new staged line, a staged line replaced by its
    // id, or a line of the document changed in the target's store.
    switch (m_mode) {
    case LineEditMode::AddStaged:
    case LineEditMode::NewGoods: o = stock::StageStockLine(m_target.kind, v); break;
    case LineEditMode::EditStaged: o = stock::StageStockLine(m_target.kind, v, m_lineId); break;
    case LineEditMode::EditLine: o = stock::UpdateStockLine(m_target.kind, m_target.store, m_lineId, v); break;
    }
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    // Set before accept, since edit reads it as soon as the modal loop returns and reports it to
    // the caller.
    m_written = true;
    m_batches.close();
    accept();
    return true;
}

}  // namespace stockdocs

TF_Kcdb_Add::TF_Kcdb_Add(QWidget* parent)
    : stockdocs::StockPicker(parent, stockdocs::TransferKind(), true, QStringLiteral("TF_Kcdb_Add")) {}
TF_Kcdb_Sele::TF_Kcdb_Sele(QWidget* parent) : stockdocs::StockLineEditor(parent, true, QStringLiteral("TF_Kcdb_Sele")) {}
// Constructed with LossKind though it serves overflows as well; staging and copying go by the kind
// in the target, not by this one.
TF_Bsby_Add::TF_Bsby_Add(QWidget* parent)
    : stockdocs::StockPicker(parent, stockdocs::LossKind(), false, QStringLiteral("TF_Bsby_Add")) {}
TF_Bsby_Sele::TF_Bsby_Sele(QWidget* parent) : stockdocs::StockLineEditor(parent, false, QStringLiteral("TF_Bsby_Sele")) {}

#include "moc_stockpicker.cpp"
