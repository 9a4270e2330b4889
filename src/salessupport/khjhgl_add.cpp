/*
 * Lets the operator gather goods for a loan and settle the figures of each line. The picker shows
 * the goods of the document's warehouse and the lines already staged, both from statements the
 * lending service builds, and opens the line editor through the hook in its family description.
 * The editor stages a new line, or changes a staged or document line, according to the mode it is
 * opened with; copyPicked then carries the staged lines into the document. edit has to set the
 * target, mode and line before the dialog is shown, because the show event fills the fields from
 * them.
 */
#include "salessupport/khjhgl_add.h"

#include "salessupport/lendingform.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/combos.h"
#include "forms/figurefields.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/numberfield.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/posting/stockledger.h"
#include "services/salessupport/lending.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Khjhgl_Add* F_Khjhgl_Add = nullptr;
TF_Khjhgl_Sele* F_Khjhgl_Sele = nullptr;
REGISTER_FORM(TF_Khjhgl_Add, F_Khjhgl_Add);
REGISTER_FORM(TF_Khjhgl_Sele, F_Khjhgl_Sele);

namespace {

using documents::Format;
using documents::Shown;

// The picker's kind: its lines are the borrow's (the kind only names it).
const documents::DocumentKind& borrowPickerKind() {
    // Built on the first call and kept until the program ends, so the reference handed to the base
    // picker stays valid as long as a picker lives.
    static const documents::DocumentKind k = [] {
        documents::DocumentKind d;
        d.code = QStringLiteral("JH");
        d.caption = QStringLiteral("增加借货商品");
        return d;
    }();
    return k;
}

documents::PickerFamily borrowPickerFamily() {
    documents::PickerFamily f;
    f.caption = QStringLiteral("增加借货商品");
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("gg_name")};
    f.askDuplicate = false;  // the same goods may be lent in two lines
    f.editPicked = false;
    f.newGoods = false;
    f.filterBoxes = false;
    f.instruction = QStringLiteral("查询商品列表：双击列表或按回车键可以选择商品");
    f.searchCaption = QStringLiteral("请输入商品编号或名称查询商品：");
    f.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
    f.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    f.pickedWidth = 488;
    f.listKey = QStringLiteral("g_sn");
    // The first text of each entry is the field read from a row of the goods list, so it must
    // match a column of the BorrowableGoods statement.
    f.listColumns = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                     {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
                     {QStringLiteral("dw_name"), QStringLiteral("单位"), 44},
                     {QStringLiteral("gg_name"), QStringLiteral("规格"), 80},
                     {QStringLiteral("color_name"), QStringLiteral("颜色"), 80},
                     {QStringLiteral("kc_sl"), QStringLiteral("库存"), 60, Format::Qty}};
    // The field names do not tell the contents here: ts_tax carries the rent, ts_taxdj the deposit
    // and t_zp the account. StagedBorrowLines has to deliver its columns under these names.
    f.pickedColumns = {{QStringLiteral("g_name"), QStringLiteral("商品名称"), 110, Format::Text, Shown::Always, {}, ui::Summary::Count},
                       {QStringLiteral("dw_name"), QStringLiteral("单位"), 40},
                       {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70},
                       {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
                       {QStringLiteral("ts_sl"), QStringLiteral("数量"), 50, Format::Qty, Shown::Always, {}, ui::Summary::Sum},
                       {QStringLiteral("ts_tax"), QStringLiteral("租金"), 50, Format::Price},
                       {QStringLiteral("ts_taxdj"), QStringLiteral("押金"), 60, Format::Price},
                       {QStringLiteral("t_zp"), QStringLiteral("账户"), 60},
                       {QStringLiteral("t_ph"), QStringLiteral("批号"), 70},
                       {QStringLiteral("t_yxq"), QStringLiteral("有效期"), 70},
                       {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 70}};
    // Captures nothing, so the family can be copied and kept after this function returns. The
    // editor form is looked up at each call, and its result tells the picker whether a line was
    // written.
    f.editLine = [](documents::DocTarget& t, documents::LineEditMode m, qint64 id, const QString& g) {
        return ui::ensureForm(F_Khjhgl_Sele)->edit(t, m, id, g);
    };
    return f;
}

}  // namespace

// A list without a g_sn column is passed over; column() is tested before its result is used.
TF_Khjhgl_Add::TF_Khjhgl_Add(QWidget* parent)
    : documents::GoodsPicker(parent, borrowPickerKind(), borrowPickerFamily(), QStringLiteral("TF_Khjhgl_Add")) {
    // Both goods lists count their goods under the code.
    for (ui::DataGrid* g : {cxGrid1, cxGrid2})
        if (ui::GridColumn* c = g->column(QStringLiteral("g_sn"))) c->setFooterKind(ui::Summary::Count, QStringLiteral("'商品数：'0"));
}

// The warehouse is asked of target() each time the statement is built, so the list follows the
// document being filled. The values are appended to params, so anything the caller put there stays
// in front of them.
QString TF_Khjhgl_Add::listStatement(bool byClass, const QString& classCode, QVariantList& params) const {
    const salessupport::Statement s = lending::BorrowableGoods(target().warehouse, byClass, classCode);
    params << s.params;
    return s.sql;
}

QString TF_Khjhgl_Add::pickedStatement(QVariantList& params) const {
    const salessupport::Statement s = lending::StagedBorrowLines();
    params << s.params;
    return s.sql;
}

// Stages goods without opening the editor: only the code, warehouse and date are passed, and the
// rest of the line is left to the service. The picked list is reopened after a refusal too, so it
// shows what staging really holds.
void TF_Khjhgl_Add::quickAdd() {
    const QString goods = goodsToAdd();
    if (goods.isEmpty()) return;
    const Outcome o = lending::QuickStageBorrowGoods(goods, target().warehouse, target().date);
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

// The outcome is handed back as it is; unlike quickAdd, this neither shows a refusal nor reopens
// the list.
Outcome TF_Khjhgl_Add::deletePicked(qint64 id) { return lending::DeleteStagedBorrowLine(id); }

// The two kinds of target are addressed differently. An entry goes by its number, passed by
// pointer so that the service can settle it, with header id 0; a pending borrow goes by its header
// id, with a null number pointer.
bool TF_Khjhgl_Add::copyPicked(documents::DocTarget& target) {
    const bool pending = target.store == LineStore::Pending;
    // A copy for the service to write to, so a refused copy leaves the target's number as it was.
    QString no = target.number;
    const Outcome o = lending::CopyStagedBorrowLines(pending ? nullptr : &no, target.date, pending ? target.headerId : 0);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    if (!pending) target.number = no;
    return true;
}

// ---------------------------------------------------------------- line editor

TF_Khjhgl_Sele::TF_Khjhgl_Sele(QWidget* parent) : ui::BaseDialog(parent), m_batches(nullptr, QStringLiteral("Q_Tkc")) {
    // Only the controls are built here. Accounts, goods and batches are loaded by FormActivate at
    // each showing, and m_batches has no connection until then.
    setObjectName(QStringLiteral("TF_Khjhgl_Sele"));
    setWindowTitle(QStringLiteral("商品信息(商品借货)"));
    auto* root = new QVBoxLayout(this);
    // The labels come back through the addresses given with the captions. gkc is the one that
    // ShowGoods does not fill later, as it shows stock and not a property of the goods.
    QGroupBox* info = lendingform::GoodsInfoBox(this,
                                                {{"商品编号：", &gsn},      {"商品名称：", &gname},  {"规格型号：", &ggname},
                                                 {"单        位：", &dwname}, {"生产厂商：", &gsccs},  {"颜        色：", &colorname},
                                                 {"当前库存：", &gkc},      {"备        注：", &gbz}},
                                                150);
    root->addWidget(info);

    auto* inputs = new QGridLayout;
    tsl = forms::MakeLineEdit(this, QStringLiteral("tsl"), 9);
    tzj = forms::MakeLineEdit(this, QStringLiteral("tzj"), 10);
    tyj = forms::MakeLineEdit(this, QStringLiteral("tyj"), 10);
    for (QLineEdit* e : {tsl, tzj, tyj}) e->setAlignment(Qt::AlignRight);
    comKmmc = new QComboBox(this);
    comKmmc->setObjectName(QStringLiteral("comKmmc"));
    tph = forms::MakeLineEdit(this, QStringLiteral("tph"), 64);
    // Taken from a batch row and not typed, so that batch, expiry and production date go on
    // describing the same stock.
    tph->setReadOnly(true);
    batchKc = new QLabel(QStringLiteral("0"), this);
    batchKc->setObjectName(QStringLiteral("batchKc"));
    tyxq = new QLabel(this);
    tyxq->setObjectName(QStringLiteral("tyxq"));
    tscrq = new QLabel(this);
    tscrq->setObjectName(QStringLiteral("tscrq"));
    inputs->addWidget(new QLabel(QStringLiteral("数量："), this), 0, 0);
    inputs->addWidget(tsl, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("每天租金："), this), 0, 2);
    inputs->addWidget(tzj, 0, 3);
    inputs->addWidget(forms::MakeNote(this, QStringLiteral("单位数量的租金")), 0, 4);
    inputs->addWidget(new QLabel(QStringLiteral("借货押金："), this), 1, 0);
    inputs->addWidget(tyj, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("收款账户："), this), 1, 2);
    inputs->addWidget(comKmmc, 1, 3);
    inputs->addWidget(new QLabel(QStringLiteral("产品批号："), this), 2, 0);
    inputs->addWidget(tph, 2, 1);
    inputs->addWidget(new QLabel(QStringLiteral("当前库存："), this), 2, 2);
    inputs->addWidget(batchKc, 2, 3);
    inputs->addWidget(new QLabel(QStringLiteral("有效期至："), this), 3, 0);
    inputs->addWidget(tyxq, 3, 1);
    inputs->addWidget(new QLabel(QStringLiteral("生产日期："), this), 3, 2);
    inputs->addWidget(tscrq, 3, 3);
    root->addLayout(inputs);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    auto* pv = new QVBoxLayout(page);
    pv->addWidget(forms::MakeNote(page, QStringLiteral("通过点击列表可以选择不同的批次")));
    batchGrid = new ui::DataGrid(page);
    batchGrid->setObjectName(QStringLiteral("batchGrid"));
    batchGrid->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    batchGrid->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 130);
    ApplyQtyFormatToColumn(batchGrid->addColumn(QStringLiteral("t_sl"), QStringLiteral("库存数量"), 70));
    batchGrid->addColumn(QStringLiteral("t_jhrq"), QStringLiteral("进货日期"), 80);
    batchGrid->addColumn(QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80);
    batchGrid->addColumn(QStringLiteral("t_yxq"), QStringLiteral("有效期至"), 80);
    batchGrid->addColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
    batchGrid->setPagedReading(false);
    // The grid shows m_batches itself, so a grid row number serves as a record position there;
    // takeBatch relies on this.
    batchGrid->setQuery(&m_batches);
    pv->addWidget(batchGrid, 1);
    pages->addTab(page, QStringLiteral("该商品批次记录"));
    root->addWidget(pages, 1);

    auto* buttons = new QHBoxLayout;
    forms::AddDialogButtons(this, buttons, btnOK, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), btnExit,
                            QStringLiteral("btnExit"));
    root->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // A row chosen by the user refills the batch fields and sets the quantity back to 1, replacing
    // one typed before.
    connect(batchGrid, &ui::DataGrid::currentRowChanged, this, [this] {
        if (!m_opening) takeBatch();
    });
    resize(720, 520);
}

// The same dialog serves one line after another, so what the last use left is replaced before
// showing. m_written starts false, which makes closing without OK return false even if the use
// before wrote a line.
bool TF_Khjhgl_Sele::edit(documents::DocTarget& target, documents::LineEditMode mode, qint64 lineId,
                          const QString& goods) {
    m_target = target;
    m_mode = mode;
    m_lineId = lineId;
    m_goods = goods;
    m_written = false;
    ui::showModal(this);
    if (m_written && m_target.store == LineStore::Entry) target.number = m_target.number;
    return m_written;
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. Filling the fields again then would throw away what the operator has typed.
void TF_Khjhgl_Sele::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// The order of the steps matters: the account list is filled before an account is looked up in it,
// and the batches are open before takeBatch reads them.
void TF_Khjhgl_Sele::FormActivate() {
    FillCodedCombo(comKmmc, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QStringLiteral("yh_sn"), QStringLiteral("id"));
    lendingform::ShowGoods(m_goods, {gsn, gname, ggname, dwname, gsccs, colorname, gbz});
    gkc->setText(GetStockQty(m_target.warehouse, m_goods));
    const salessupport::Statement s = lending::BorrowBatches(m_goods, m_target.warehouse);
    // Opening the query and choosing its first row can both change the current row. While
    // m_opening is set these changes do not reach takeBatch; the branch below decides whether a
    // batch or the stored line fills the fields.
    m_opening = true;
    m_batches.setConnection(MainDb());
    m_batches.open(s.sql, s.params);
    if (m_batches.recordCount() > 0) batchGrid->setCurrentRow(0);
    m_opening = false;
    tsl->setText(QStringLiteral("1"));
    lending::BorrowLine l;
    const bool edits = m_mode != documents::LineEditMode::AddStaged && m_mode != documents::LineEditMode::NewGoods;
    // A staged row is read from staging whatever document it is meant for; a document line is read
    // from the target's own store. In the adding modes the value is not used, because the test on
    // edits comes first.
    const LineStore store = m_mode == documents::LineEditMode::EditStaged ? LineStore::Staging : m_target.store;
    // A line that cannot be read is opened with the defaults of a new one.
    if (edits && lending::ReadBorrowLine(store, m_lineId, &l)) {
        tsl->setText(l.qty);
        tzj->setText(l.rent);
        tyj->setText(l.deposit);
        // findText gives -1 for an account that is not in the list; qMax turns that into 0, the
        // first account.
        comKmmc->setCurrentIndex(qMax(0, comKmmc->findText(l.account)));
        tph->setText(l.batch);
        tyxq->setText(l.expiry);
        tscrq->setText(l.production);
        // Must follow the batch and expiry texts, since the stock is looked up by them.
        showBatchStock();
    } else {
        tzj->setText(QStringLiteral("0"));
        tyj->setText(QStringLiteral("0"));
        if (comKmmc->count() > 0) comKmmc->setCurrentIndex(0);
        takeBatch();
    }
    tsl->selectAll();
    tsl->setFocus();
}

// Adds up the stock rows of the goods in the warehouse with the shown batch and expiry: rows of 3
// and 4 show 7. coalesce lets rows with a null batch or expiry match the empty text of the fields.
void TF_Khjhgl_Sele::showBatchStock() {
    const db::ResultSet r = MainDb()->select(
        QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_ph,'')=? and "
                       "coalesce(t_yxq,'')=?"),
        {m_goods, m_target.warehouse, tph->text(), tyxq->text()});
    const QString qty = db::valueText(r.rows.value(0).value(0));
    gkc->setText(qty.isEmpty() ? QStringLiteral("0") : qty);
    batchKc->setText(gkc->text());
}

// Clearing comes first, so with no batch in stock the early return leaves empty fields and zeros
// instead of the last batch's data.
void TF_Khjhgl_Sele::takeBatch() {
    tph->clear();
    tyxq->clear();
    tscrq->clear();
    tsl->setText(QStringLiteral("0"));
    gkc->setText(QStringLiteral("0"));
    batchKc->setText(QStringLiteral("0"));
    if (m_batches.recordCount() == 0) return;
    // currentRow is -1 when no row is current; the first batch is taken then.
    m_batches.moveTo(qMax(0, batchGrid->currentRow()));
    tph->setText(m_batches.field(QStringLiteral("t_ph")).asString());
    tyxq->setText(m_batches.field(QStringLiteral("t_yxq")).asString());
    tscrq->setText(m_batches.field(QStringLiteral("t_scrq")).asString());
    const QString qty = m_batches.field(QStringLiteral("t_sl")).asString();
    gkc->setText(qty);
    batchKc->setText(qty);
    tsl->setText(QStringLiteral("1"));
}

// Checks the typed figures, then writes the line through the service call that fits the mode. Any
// refusal returns false and leaves the dialog open with its texts untouched.
bool TF_Khjhgl_Sele::btnOKClick() {
    // The figures as typed, each by its field's places; their own refusals
    // (0, a minus) are the service's.
    double qty = 0, rent = 0, deposit = 0;
    // The chain stops at the first field that fails. rent and deposit are read only for this
    // check; of the parsed numbers only qty is used further on.
    if (!ui::ReadNumberField(tsl, QStringLiteral("数量"), lending::QuantityFigure(), &qty) ||
        !ui::ReadNumberField(tzj, QStringLiteral("每天租金"), lending::MoneyFigure(), &rent) ||
        !ui::ReadNumberField(tyj, QStringLiteral("借货押金"), lending::MoneyFigure(), &deposit))
        return false;
    if (!forms::UnusualQuantityConfirmed(qty)) {
        tsl->setFocus();
        return false;
    }
    lending::BorrowLine l;
    l.goods = m_goods;
    // The line carries the texts and not the parsed doubles, so the service gets the figures
    // without a detour through floating point.
    l.qty = tsl->text();
    l.rent = tzj->text();
    l.deposit = tyj->text();
    l.account = comKmmc->currentText();
    l.batch = tph->text();
    l.expiry = tyxq->text();
    l.production = tscrq->text();
    Outcome o;
    // Both adding modes write a new staged row, even when the target is a pending borrow. Only
    // EditLine touches the document itself and therefore also passes the store the line lives in.
    switch (m_mode) {
    case documents::LineEditMode::AddStaged:
    case documents::LineEditMode::NewGoods:
        o = lending::StageBorrowLine(l, m_target.warehouse, m_target.date);
        break;
    case documents::LineEditMode::EditStaged:
        o = lending::ChangeStagedBorrowLine(m_lineId, l, m_target.warehouse, m_target.date);
        break;
    case documents::LineEditMode::EditLine:
        o = lending::ChangeBorrowLine(m_lineId, l, m_target.warehouse, m_target.date, m_target.store);
        break;
    }
    if (!o.ok()) {
        ShowOutcome(o);
        tsl->setFocus();
        return false;
    }
    // Set only after the service accepted the line, since edit returns it once the dialog has
    // closed.
    m_written = true;
    m_batches.close();
    accept();
    return true;
}

#include "moc_khjhgl_add.cpp"
