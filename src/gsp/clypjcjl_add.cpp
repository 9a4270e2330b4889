/*
 * Gathers stock batches in a staging list and hands that list over as lines of a check or tracking
 * record. A caller takes the book's dialog from CheckBatchPickerOf and opens it with pickFor; the
 * inherited picker then draws its two grids from the statements given here. Batches are staged
 * through the line editor, directly with quickAdd, or as a whole page, and each path reopens the
 * grid of staged rows afterwards. Only copyPicked gives the service the record's id, so staging
 * alone works without naming the record.
 */
#include "gsp/clypjcjl_add.h"

#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "gsp/clypjcjl_sele.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace documents;

TF_Clypjcjl_Add* F_Clypjcjl_Add = nullptr;
TF_Jxqjcjl_Add* F_Jxqjcjl_Add = nullptr;

namespace {

const QString kPickAllTypes = QStringLiteral("所有类型");
const QString kPickStaged = QStringLiteral("该商品已加入，不能重复加入！");

// The batches listed and staged; a batch's own row as the list's key.
PickerFamily pickFamily(const QString& caption) {
    PickerFamily f = BatchPickerFamily(caption);
    f.searchColumns = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"), QStringLiteral("gg_name")};
    f.instruction = QStringLiteral("查询商品列表");
    f.listKey = QStringLiteral("id");
    f.listColumns = {ColumnOf("g_sn", "商品编号", 76),
                     ColumnOf("g_name", "商品名称", 140, Format::Text, ui::Summary::Count),
                     ColumnOf("dw_name", "单位", 40),
                     ColumnOf("gg_name", "商品规格", 70),
                     ColumnOf("kc_sl", "库存数量", 64, Format::Qty),
                     ColumnOf("t_ph", "生产批号", 70),
                     ColumnOf("t_scrq", "生产日期", 80),
                     ColumnOf("t_yxq", "有效期至", 80),
                     ColumnOf("g_sccs", "生产厂商", 110)};
    // The line editor reads a staged row's quality and handling from columns of these same names,
    // t_cfsm and ts_note, whereas a saved line keeps them in t_zlzk and t_clqk.
    f.pickedColumns = {ColumnOf("g_sn", "商品编号", 70),
                       ColumnOf("g_name", "商品名称", 100, Format::Text, ui::Summary::Count),
                       ColumnOf("dw_name", "单位", 40),
                       ColumnOf("ts_sl", "数量", 60, Format::Qty, ui::Summary::Sum),
                       ColumnOf("t_ph", "生产批号", 70),
                       ColumnOf("t_cfsm", "质量状况", 70),
                       ColumnOf("ts_note", "处理情况", 70),
                       ColumnOf("t_scrq", "生产日期", 80),
                       ColumnOf("t_yxq", "有效期至", 80)};
    return f;
}

// The kit's kind standing for a book: its prefix and caption, nothing more
// (the picker's own hooks do the rest).
const DocumentKind& pickKind(const gsp::CheckBook& book, const QString& caption) {
    auto make = [&] {
        DocumentKind k;
        k.code = book.prefix;
        k.caption = caption;
        k.partyTable.clear();
        return k;
    };
    if (book.kind == gsp::BookKind::Display) {
        // Built on the first call for this book and kept until the program ends, so the returned
        // reference stays valid. A different caption passed on a later call has no effect.
        static const DocumentKind display = make();
        return display;
    }
    static const DocumentKind nearExpiry = make();
    return nearExpiry;
}

}  // namespace

CheckBatchPicker::CheckBatchPicker(QWidget* parent, const gsp::CheckBook& book, const QString& caption,
                                   const QString& objectName)
    : GoodsPicker(parent, pickKind(book, caption), pickFamily(caption), objectName),
      m_book(book) {
    btnOK->setText(QStringLiteral("保存(F5)"));
    btnCancel->setText(QStringLiteral("退出(Esc)"));
    comGsp = new QComboBox(this);
    comGsp->setObjectName(QStringLiteral("comGsp"));
    comGsp->setMinimumWidth(120);
    auto* typeCaption = new QLabel(QStringLiteral("药品类型："), this);
    typeCaption->setBuddy(comGsp);
    filterRow()->insertWidget(0, typeCaption);
    filterRow()->insertWidget(1, comGsp);
    btnAddAll = new QPushButton(QStringLiteral("加入列表中的商品"), this);
    btnAddAll->setObjectName(QStringLiteral("btnAddAll"));
    btnAddAll->setAutoDefault(false);
    btnAddAll->setToolTip(QStringLiteral("把左侧列表中的全部商品加入所选商品"));
    buttonRow()->insertWidget(1, btnAddAll);
    btnSele->setToolTip(QStringLiteral("把左侧选中的商品加入所选商品!--快捷键 F8"));
    connect(btnAddAll, &QPushButton::clicked, this, &CheckBatchPicker::btnAddAllClick);
    // The signal comes for a change made by code as well as by the user, which is why activated
    // blocks it while filling the box.
    connect(comGsp, &QComboBox::currentIndexChanged, this, [this] { loadGoods(); });
}

// The header id comes back into use in copyPicked, the warehouse in the list statement, the line
// editor and quickAdd, so both must belong to the same record.
bool CheckBatchPicker::pickFor(qint64 headerId, const QString& number, const QString& warehouse) {
    DocTarget t;
    t.kind = m_book.prefix;
    t.store = LineStore::Pending;
    t.headerId = headerId;
    t.number = number;
    t.warehouse = warehouse;
    return pick(t);
}

// Going back to the first entry keeps a type chosen for an earlier record from narrowing the list
// of the next one.
void CheckBatchPicker::activated() {
    // Filled without reading the list: the activation reads it once.
    const QSignalBlocker block(comGsp);
    FillCxComboFromTable(comGsp, QStringLiteral("jxc_gspcs"), QStringLiteral("gsp_name"), QStringLiteral("id"), {},
                         kPickAllTypes);
    comGsp->setCurrentIndex(0);
}

// Index 0 is the entry for all types and -1 means an empty box; both give an empty string.
// Otherwise the type's name is passed on, not its id from the table.
QString CheckBatchPicker::gspType() const { return comGsp->currentIndex() <= 0 ? QString() : comGsp->currentText(); }

// The SQL and its parameters come from one Statement and must stay together, since the values are
// bound by position.
QString CheckBatchPicker::listStatement(bool byClass, const QString& classCode, QVariantList& params) const {
    const gsp::Statement s = gsp::BatchListStatement(target().warehouse, gspType(), byClass, classCode);
    params = s.params;
    return s.sql;
}

QString CheckBatchPicker::pickedStatement(QVariantList& params) const {
    const gsp::Statement s = gsp::StagedBatchesStatement();
    params = s.params;
    return s.sql;
}

// A batch is described by goods number, batch number, expiry date and production date, not by the
// grid's id. Without a focused row `out` is left untouched; for a batch already staged it is
// filled although the result is false, so callers may use it only on true.
bool CheckBatchPicker::focusedBatch(gsp::CheckedBatch* out) {
    if (!moveToFocusedRow()) return false;
    db::Query* q = activeQuery();
    *out = {q->field(QStringLiteral("g_sn")).asString(), q->field(QStringLiteral("t_ph")).asString(),
            q->field(QStringLiteral("t_yxq")).asString(), q->field(QStringLiteral("t_scrq")).asString()};
    if (!gsp::BatchStaged(*out)) return true;
    ui::Info(kPickStaged);
    return false;
}

// The row id is 0 because no staging row exists yet. The editor's result is not looked at: the
// staged grid is reopened after a cancel too, and the focus returns to the search box for the next
// goods.
void CheckBatchPicker::btnSeleClick() {
    gsp::CheckedBatch b;
    if (!focusedBatch(&b)) return;
    CheckLineEditorOf(m_book)->edit(CheckLineEditor::Target::NewStaged, target().warehouse, b, 0);
    openPicked();
    tSearch->setFocus();
}

// No quantity is passed, only the warehouse and the batch. The grid is reopened even after a
// failure, so it shows what is really staged.
void CheckBatchPicker::quickAdd() {
    gsp::CheckedBatch b;
    if (!focusedBatch(&b)) return;
    const Outcome o = gsp::StageBatchAsHeld(target().warehouse, b);
    if (!o.ok()) ShowOutcome(o);
    openPicked();
}

// Hands over the list's own SQL and parameters rather than the visible rows, so the keyword filter
// of the grid plays no part. Duplicates are only counted: with `skipped` at 3 the user gets one
// message, not three, and a failed outcome is shown in its place.
void CheckBatchPicker::btnAddAllClick() {
    db::Query* q = activeQuery();
    if (!q->active()) return;
    int skipped = 0;
    const Outcome o = gsp::StageListedBatches({q->sql(), q->params()}, nullptr, &skipped);
    if (!o.ok()) ShowOutcome(o);
    else if (skipped > 0) ui::Info(kPickStaged);
    openPicked();
}

// The batch is left empty because the editor reads it from the staged row by id. The warehouse
// must still be given, as the editor needs it to look up the goods and stock.
void CheckBatchPicker::editPicked(qint64 id, const QString&) {
    CheckLineEditorOf(m_book)->edit(CheckLineEditor::Target::Staged, target().warehouse, {}, id);
}

Outcome CheckBatchPicker::deletePicked(qint64 id) { return gsp::DeleteStagedBatch(id); }

// The staged rows are not passed; the service gets just the book and the record's id. A failure
// has already been shown when false goes back.
bool CheckBatchPicker::copyPicked(DocTarget& t) {
    const Outcome o = gsp::SaveStagedBatches(m_book, t.headerId);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    return true;
}

TF_Clypjcjl_Add::TF_Clypjcjl_Add(QWidget* parent)
    : CheckBatchPicker(parent, gsp::DisplayCheckBook(), QStringLiteral("增加商品(质量异常品种)"), QStringLiteral("TF_Clypjcjl_Add")) {}

TF_Jxqjcjl_Add::TF_Jxqjcjl_Add(QWidget* parent)
    : CheckBatchPicker(parent, gsp::NearExpiryBook(), QStringLiteral("增加商品(近效期药品)"), QStringLiteral("TF_Jxqjcjl_Add")) {}

// As in pickKind, a book that is not Display counts as near-expiry, so a further kind would need a
// branch in both places.
CheckBatchPicker* CheckBatchPickerOf(const gsp::CheckBook& book) {
    if (book.kind == gsp::BookKind::Display) return ui::ensureForm(F_Clypjcjl_Add);
    return ui::ensureForm(F_Jxqjcjl_Add);
}

#include "moc_clypjcjl_add.cpp"
