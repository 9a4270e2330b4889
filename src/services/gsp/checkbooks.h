// The two record books of the pharmacy's quality routine kept by hand: the
// displayed-stock check (CL, jxc_cljcd with its lines jxc_cljcsp) and the
// near-expiry tracking (JX, jxc_jxqd / jxc_jxqsp). One book is told by its
// description; both post nothing (no stock, ledger or audit).
//
// A record is a header per warehouse and check date, numbered by its prefix
// and the date it was first saved for, and lines naming batches of the
// warehouse. Lines come from a picker: the operator stages batches in
// jxc_tempspxf2 (his own rows of this program) and saves them into the
// record; a line is then changed or deleted on its own.
//
// Every write is one write transaction answering an Outcome.
#pragma once

#include "services/core/outcome.h"
#include "services/core/rowstore.h"
#include "services/gsp/gspcommon.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace gsp {

enum class BookKind { Display, NearExpiry };

struct CheckBook {
    BookKind kind;
    QString prefix;       // "CL", "JX"
    QString headerTable;  // jxc_cljcd, jxc_jxqd
    QString lineTable;    // jxc_cljcsp, jxc_jxqsp
    QString templateFile; // report/clypjcjl.fr3, report/jxqjcjl.fr3
    // The header columns the dialog writes (the number and the operator are
    // the save's), and those of them that are texts the user types.
    QStringList headerColumns;
    QStringList headerTexts;
};
const CheckBook& DisplayCheckBook();
const CheckBook& NearExpiryBook();

// ---------------------------------------------------------------- counts
// The four categories a displayed-stock check counts in a warehouse: the
// sum of the batch quantities (jxc_tkc, whatever their sign) of
//   Care        goods with a care type other than '不养护' (none: not counted),
//   Biological  goods of the GSP type '生物制品',
//   NearExpiry  batches whose expiry month lies from the check date's month
//               to the month of the check date + 180 days (an expiry with a
//               day counts by its month),
//   Herbal      goods of the GSP type '中药饮片'.
enum class Category { Care, Biological, NearExpiry, Herbal };
Statement CategoryCountStatement(Category c, const QString& warehouse, const QDate& checkDate);
double CategoryCount(Category c, const QString& warehouse, const QDate& checkDate);
struct CategoryCounts {
    double care = 0, biological = 0, nearExpiry = 0, herbal = 0;
};
// The four counts at one moment of the file, read side by side on helper
// connections (one after another inside a transaction).
CategoryCounts CountCategories(const QString& warehouse, const QDate& checkDate);

// ---------------------------------------------------------------- headers
// The records checked from `from` to `to` (whole days), newest first, with
// the warehouse's and the checker's names (empty when they are gone), in
// the operator's warehouses.
Statement HeaderListStatement(const CheckBook& b, const QDate& from, const QDate& to);

// One save of the header dialog: `id` 0 adds a record, else the record
// with that id. `values` are the dialog's columns (the book's
// headerColumns: check date t_rq, warehouse ck_sn, checker u_sn, the
// figures and texts); texts are trimmed, cleaned and cut to their column.
// A new record takes the next number of the book's prefix for its check
// date; a changed one keeps its number and operator. Refused: no warehouse
// ("请选择仓库！"), no checker ("请选择检查人员！"), a record deleted meanwhile.
struct HeaderSave {
    qint64 id = 0;
    ColumnValues values;
};
[[nodiscard]] Outcome SaveCheckHeader(const CheckBook& b, const HeaderSave& s, qint64* savedId = nullptr);
// Deletes the record with its lines.
[[nodiscard]] Outcome DeleteCheckRecord(const CheckBook& b, qint64 id);

// ---------------------------------------------------------------- lines
// The lines of the record numbered `?` (one value: the number), in the
// order they were saved, with their goods' columns (empty when the goods is
// gone).
QString LinesSql(const CheckBook& b);
// One row per line of the record with that id: every header column, the
// checker's and the warehouse's names, the line and its goods (the print).
Statement PrintStatement(const CheckBook& b, qint64 headerId);
// A saved line's quantity, quality state and handling; refused: a negative
// quantity ("数量不能为负数！"), a line deleted meanwhile.
[[nodiscard]] Outcome ChangeCheckLine(const CheckBook& b, qint64 lineId, double quantity, const QString& quality,
                                      const QString& handling);
[[nodiscard]] Outcome DeleteCheckLine(const CheckBook& b, qint64 lineId);

// ---------------------------------------------------------------- picking
// A batch of a warehouse as the picker and the line editor name it: goods,
// batch number and expiry identify it; the production date goes with it.
struct CheckedBatch {
    QString goods, batch, expiry, production;
};
// The batches with stock (t_sl > 0) of the warehouse, of goods not disabled,
// of the GSP type (every type when empty) and, on the class page, of that
// class only (nothing while no class is chosen), by goods code.
Statement BatchListStatement(const QString& warehouse, const QString& gspType, bool byClass,
                             const QString& classCode);
// The batch's stock in the warehouse and its goods' columns, for the line
// editor (goods columns empty when the goods is gone).
RowValues BatchShown(const QString& warehouse, const CheckedBatch& batch);

// True when the operator has staged the batch already.
bool BatchStaged(const CheckedBatch& batch);
// Stages a batch; refused: a negative quantity ("数量不能为负数！"), the
// batch staged already ("该商品已加入，不能重复加入！").
[[nodiscard]] Outcome StageBatch(const CheckedBatch& batch, double quantity, const QString& quality,
                                 const QString& handling);
// Stages a batch as it stands: its stock in the warehouse, quality "良好".
[[nodiscard]] Outcome StageBatchAsHeld(const QString& warehouse, const CheckedBatch& batch);
// Stages every batch the list statement gives (what a keyword hides
// included) as it stands, in one write transaction; batches staged already
// (or listed twice) are left out and counted in *skipped.
[[nodiscard]] Outcome StageListedBatches(const Statement& list, int* staged = nullptr, int* skipped = nullptr);
[[nodiscard]] Outcome ChangeStagedBatch(qint64 stagingId, double quantity, const QString& quality,
                                        const QString& handling);
[[nodiscard]] Outcome DeleteStagedBatch(qint64 stagingId);
// The operator's staged batches, newest first.
Statement StagedBatchesStatement();
// The staged batches become lines of the record with that id, in goods
// order, and the staging rows are emptied; refused when the record was
// deleted meanwhile (the staging rows stay).
[[nodiscard]] Outcome SaveStagedBatches(const CheckBook& b, qint64 headerId, int* saved = nullptr);

}  // namespace gsp
