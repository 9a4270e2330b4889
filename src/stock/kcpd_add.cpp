/*
 * Lets the operator pick batches of the counted warehouse, stage them with a count and copy them
 * into a stocktake. The base picker asks for the SQL of its lists through the two statement
 * methods; adding a batch goes through focusedBatch(), then either the line editor or a direct
 * staging, and the staged list is reopened. Copying comes last and brings back the document number
 * in the target. The staged rows live in the database, not in this form.
 */
#include "stock/kcpd_add.h"

#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "stock/kcpd.h"
#include "stock/kcpd_sele.h"

#include <QLineEdit>

using namespace documents;

TF_Kcpd_Add* F_Kcpd_Add = nullptr;

namespace {

// The batches listed and staged: no prices, no new goods, no filter boxes;
// the booked and counted quantities side by side.
PickerFamily takePickerFamily() {
    PickerFamily f = BatchPickerFamily(QStringLiteral("盘点商品添加"));
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("g_sptm"),
                       QStringLiteral("gg_name"), QStringLiteral("g_jc"), QStringLiteral("hj_name")};
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.listColumns = {ColumnOf("g_sn", "商品编号", 76),
                     ColumnOf("g_name", "商品名称", 140, Format::Text, ui::Summary::Count),
                     ColumnOf("dw_name", "单位", 40),
                     ColumnOf("gg_name", "商品规格", 70),
                     ColumnOf("t_sl", "库存数量", 64, Format::Qty),
                     ColumnOf("t_ph", "产品批号", 70),
                     ColumnOf("t_yxq", "有效期至", 80),
                     ColumnOf("t_scrq", "生产日期", 80),
                     ColumnOf("hj_name", "库位", 60),
                     ColumnOf("g_sccs", "生产厂商", 110)};
    // In the staged rows ts_dj holds the booked quantity and ts_sl the counted one, which is why
    // both are formatted and summed as quantities.
    f.pickedColumns = {ColumnOf("g_sn", "商品编号", 70),
                       ColumnOf("g_name", "商品名称", 100, Format::Text, ui::Summary::Count),
                       ColumnOf("dw_name", "单位", 40),
                       ColumnOf("ts_dj", "库存数量", 64, Format::Qty, ui::Summary::Sum),
                       ColumnOf("ts_sl", "盘点数量", 64, Format::Qty, ui::Summary::Sum),
                       ColumnOf("t_yxq", "有效期至", 80),
                       ColumnOf("t_ph", "生产批号", 70),
                       ColumnOf("t_scrq", "生产日期", 80)};
    return f;
}

}  // namespace

TF_Kcpd_Add::TF_Kcpd_Add(QWidget* parent)
    : GoodsPicker(parent, stockdocs::StocktakeKind(), takePickerFamily(), QStringLiteral("TF_Kcpd_Add")) {
    cxGrid2->column(QStringLiteral("t_ph"))->setCaption(QStringLiteral("批号"));
}

bool TF_Kcpd_Add::Pick(DocTarget& target) { return ui::ensureForm(F_Kcpd_Add)->pick(target); }

// Outside the class page any class code is dropped and an empty one passed on. params is replaced
// as a whole, so it matches the SQL returned.
QString TF_Kcpd_Add::listStatement(bool byClass, const QString& classCode, QVariantList& params) const {
    // No class chosen: the class page lists nothing.
    const QString code = !byClass ? QString() : classCode.isEmpty() ? QStringLiteral("-") : classCode;
    const stock::Statement s = stock::StocktakeBatchesStatement(target().warehouse, code);
    params = s.params;
    return s.sql;
}

QString TF_Kcpd_Add::pickedStatement(QVariantList& params) const {
    const stock::Statement s = stock::StagedBatchesStatement();
    params = s.params;
    return s.sql;
}

void TF_Kcpd_Add::pickedReopened() {
    // The booked quantity sits in ts_dj, which the goods pickers hide by the
    // cost-price right: here it is a quantity and always shown.
    ShowGridColumns(cxGrid3, takePickerFamily().pickedColumns);
}

// out is filled before the check for a staged batch, so it may hold a batch even when the result
// is false; use it only after true.
bool TF_Kcpd_Add::focusedBatch(stock::CountedBatch* out) {
    if (!moveToFocusedRow()) return false;
    db::Query* q = activeQuery();
    *out = {q->field(QStringLiteral("g_sn")).asString(), q->field(QStringLiteral("t_ph")).asString(),
            q->field(QStringLiteral("t_yxq")).asString(), q->field(QStringLiteral("t_scrq")).asString()};
    if (!stock::BatchStaged(*out)) return true;
    ui::Info(QStringLiteral("该商品已加入，不能重复加入！"));
    return false;
}

// The staged list is reopened whether or not the editor saved, and the focus returns to the search
// box for the next batch.
void TF_Kcpd_Add::btnSeleClick() {
    stock::CountedBatch b;
    if (!focusedBatch(&b)) return;
    TF_Kcpd_Sele::Edit(TF_Kcpd_Sele::Target::NewStaged, target().warehouse, b, 0);
    openPicked();
    tSearch->setFocus();
}

// Skips the editor. A failure is shown, and the staged list is reopened in either case.
void TF_Kcpd_Add::quickAdd() {
    stock::CountedBatch b;
    if (!focusedBatch(&b)) return;
    const Outcome o = stock::StageBatchAsBooked(target().warehouse, b);
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

void TF_Kcpd_Add::editPicked(qint64 id, const QString&) {
    TF_Kcpd_Sele::Edit(TF_Kcpd_Sele::Target::Staged, target().warehouse, {}, id);
}

Outcome TF_Kcpd_Add::deletePicked(qint64 id) { return stock::DeleteStagedBatch(id); }

// A pending document is named by its header id; for the entry 0 is passed instead. The number is
// worked on in a local copy, so a failed copy leaves the target unchanged.
bool TF_Kcpd_Add::copyPicked(DocTarget& t) {
    const bool pending = t.store == LineStore::Pending;
    QString no = t.number;
    const Outcome o = stock::CopyPickedBatches(&no, t.date, pending ? t.headerId : 0);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    t.number = no;
    return true;
}

#include "moc_kcpd_add.cpp"
