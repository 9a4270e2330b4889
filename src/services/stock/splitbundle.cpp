/*
 * Handles the documents that split one goods item into others or bundle several into one, from the
 * first line to the hand-over for audit. Lines live in one of three places: the staging table
 * jxc_tempspxf, an entry that has a number but no header yet, or a pending document whose header
 * has status 0. Staged and entry lines belong to an operator name and program key; pending lines
 * belong to their document. SaveSplitBundle checks the entry's lines and adds the header, which
 * makes the entry a pending document. Both kinds run through the same code, with table and column
 * names taken from a SplitBundleKind.
 */
#include "services/stock/splitbundle.h"
#include "services/core/moneyrange.h"
#include "services/core/entryowner.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

namespace stock {

using posting::Exec;
using posting::Num;
using posting::Text;
using posting::Refused;
using posting::Rows;
using posting::RunAtomically;
using posting::Scalar;
using posting::Sel;

namespace {

// In order: number code, header table, line table, column prefix, date column and the word for
// messages. The names are pasted into SQL text rather than bound, so they must stay constants.
const SplitBundleKind kSplitKind{"CF", "jxc_cfd", "jxc_cfsp", "cf_", "cf_cfrq", "拆分"};
const SplitBundleKind kSplitBundleKind{"KB", "jxc_kbd", "jxc_kbsp", "kb_", "kb_kbrq", "捆绑"};

QString splitText(const char* s) { return QString::fromUtf8(s); }
// A text bound as a key: a missing value is the empty text, never NULL.
QString splitValueText(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }
// Builds a column name of the kind: "status" gives cf_status for a split and kb_status for a
// bundle.
QString C(const SplitBundleKind& k, const char* name) { return splitText(k.p) + splitText(name); }
// Compares addresses, not contents. Kinds must therefore be passed by reference; a copy of
// kSplitKind would count as a bundle.
bool isSplit(const SplitBundleKind& k) { return &k == &kSplitKind; }

// Throwing lets a check leave the lambda of the running transaction from any depth, without
// handing results back step by step.
[[noreturn]] void refuse(const QString& splitValueText) { throw Refused(Outcome::refused(splitValueText)); }

// The result starts with " and ", so the SQL it is appended to must already have a where clause.
QString splitWhereOf(const QStringList& conditions) {
    const QString all = AllOf(conditions);
    return all.isEmpty() ? QString() : QStringLiteral(" and ") + all;
}

// Gives an empty condition when the operator is not restricted. Otherwise the value is appended at
// once, so the call must come at the same position among the parameters as its placeholder has in
// the SQL.
QString splitScopedTo(const QString& column, QVariantList& params) {
    if (!WarehousesScoped()) return {};
    params << CurrentOperatorCode;
    return column + QStringLiteral(" in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?) > 0)");
}

// The pending header's number and its status check.
QString splitPendingNumber(const SplitBundleKind& k, qint64 headerId) {
    // A NULL status counts as pending, like 0. Called inside the writing transaction, so the
    // status is checked together with the change, and the number comes from the header row instead
    // of the caller.
    const Rows h = Sel(QStringLiteral("select gl_djh from %1 where id=? and coalesce(%2,0)=0").arg(splitText(k.header), C(k, "status")),
                       {headerId});
    if (h.empty()) throw Refused(Outcome::changed(QStringLiteral("单据已被其他操作员审核或删除，本次操作未执行！")));
    return h.s(0, "gl_djh");
}

// Row condition of a line in its store.
QString splitOwnRow(LineStore store) {
    return store == LineStore::Entry ? QStringLiteral("id=? and ") + OwnRows() : QStringLiteral("id=?");
}
// Must match the placeholders of splitOwnRow: the id first, then the owner values for an entry
// line. Pending lines are found by id alone here; writeLine adds the document number.
QVariantList splitOwnRowParams(LineStore store, qint64 id) {
    if (store == LineStore::Entry) return QVariantList{id} + OwnParams();
    return {id};
}

void writeLine(const SplitBundleKind& k, LineStore store, const SplitBundleLine& l, const QString& no, qint64* id) {
    // Worked out again from quantity and price; the amount held in the line is ignored. An id of 0
    // inserts a row and any other id updates that one, where the goods code stays as it was.
    const double amount = SplitBundleAmount(l.qty, l.price);
    if (store == LineStore::Staging) {
        if (l.id == 0) {
            // The staging table has no warehouse column of its own in this use: ghs_sn carries the
            // warehouse, and ReadSplitBundleLine and the copy read it back from there. The
            // discount factor ts_dzl is fixed at 1.
            Exec(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, a_inst, ghs_sn, "
                                "t_yxq, t_ph, t_scrq) values (?,?,?,?,1,?,?,?,?,?,?)"),
                 {l.goods, l.price, l.qty, amount, CurrentOperatorName, ProgramKey(), l.warehouse, l.expiry, l.batch, l.production});
            if (id) *id = posting::LastInsertId();
        } else {
            Exec(QStringLiteral("update jxc_tempspxf set ts_dj=?, ts_sl=?, ts_zje=?, ghs_sn=?, t_yxq=?, t_ph=?, t_scrq=? "
                                "where id=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                 {l.price, l.qty, amount, l.warehouse, l.expiry, l.batch, l.production, l.id, CurrentOperatorName, ProgramKey()});
            if (id) *id = l.id;
        }
        return;
    }
    const QString t = splitText(k.lines);
    if (l.id == 0) {
        Exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2dj, %2sl, %2zje, ck_sn, a_name, a_inst, t_ph, t_scrq, "
                            "t_yxq) values (?,?,?,?,?,?,?,?,?,?,?)")
                 .arg(t, splitText(k.p)),
             {no, l.goods, l.price, l.qty, amount, l.warehouse, CurrentOperatorName, ProgramKey(), l.batch, l.production, l.expiry});
        if (id) *id = posting::LastInsertId();
        return;
    }
    // The values follow the statement below: seven for the set list, then the row condition, then
    // the document number for a pending line.
    QVariantList p{l.price, l.qty, amount, l.warehouse, l.batch, l.production, l.expiry};
    p += splitOwnRowParams(store, l.id);
    if (store == LineStore::Pending) p << no;
    const int n = Exec(QStringLiteral("update %1 set %2dj=?, %2sl=?, %2zje=?, ck_sn=?, t_ph=?, t_scrq=?, t_yxq=? where %3%4")
                           .arg(t, splitText(k.p), splitOwnRow(store),
                                store == LineStore::Pending ? QStringLiteral(" and gl_djh=?") : QString()),
                       p);
    // No row was hit: the line is gone, or is not this operator's entry line, or not of this
    // document. Throwing keeps the caller from going on as if it had been stored.
    if (n != 1) throw Refused(Outcome::changed(QStringLiteral("该商品已被删除，本次操作未执行！")));
    if (id) *id = l.id;
}

void setPendingBundleCost(qint64 headerId, const QString& no) {
    // The header keeps the cost of one bundle, so it has to be set again after each change to the
    // parts, in the same transaction. Parts worth 30 and 20 with kb_sl 5 give kb_cbj 10.
    const double qty = posting::ScalarNum(QStringLiteral("select coalesce(kb_sl,0) from jxc_kbd where id=?"), {headerId});
    Exec(QStringLiteral("update jxc_kbd set kb_cbj=? where id=?"), {BundleCostOf(no, qty, false), headerId});
}

}  // namespace

const SplitBundleKind& splitBundleKindOf(const QString& code) {
    // Looks at the first two letters only, so a whole document number works as well as the bare
    // code. Whatever does not begin with KB, an empty text included, is taken as a split.
    return code.left(2).compare(QLatin1String("KB"), Qt::CaseInsensitive) == 0 ? kSplitBundleKind : kSplitKind;
}

double SplitBundleAmount(double qty, double price) {
    const double amount = qty * price;
    // Rounds only when cs_zjews is on: 3 at 0.333 is then 1.00 with two decimals, otherwise 0.999.
    return IsTrue(cs_zjews) ? RoundToDecimals(amount, posting::AmountDec()) : amount;
}

double BatchStockOf(const QString& goods, const QString& warehouse, const QString& expiry, const QString& batch,
                    const QString& production) {
    // Sums the rows that match on goods, warehouse, expiry, batch number and production date, and
    // gives 0 when there are none. Blank and NULL count as the same on both sides: coalesce
    // handles the column and splitValueText the bound value, because a comparison with NULL would
    // match nothing.
    return posting::ScalarNum(QStringLiteral("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and ck_sn=? "
                                             "and coalesce(t_yxq,'')=? and coalesce(t_ph,'')=? and coalesce(t_scrq,'')=?"),
                              {goods, warehouse, splitValueText(expiry), splitValueText(NormalizeBatchNo(batch)), splitValueText(production)});
}

SplitBundleLine ProposeSplitLine(const QString& goods, const QString& warehouse, const QString& date, double factor,
                                 double splitQty, bool batch, const QString& today) {
    SplitBundleLine l;
    l.goods = goods;
    l.warehouse = warehouse;
    // The proposed price is the cost of the goods in that warehouse at the document date.
    l.price = GetCostPriceAt(goods, warehouse, date);
    // One unit split yields `factor` units of the part: factor 12 and 2 split give 24.
    l.qty = factor * splitQty;
    l.amount = SplitBundleAmount(l.qty, l.price);
    if (batch) {
        // The row with the highest id serves as the model for the new batch, whether or not it
        // still has stock, since the split brings goods in.
        const Rows b = Sel(QStringLiteral("select t_ph, t_yxq, t_scrq, t_sl from jxc_tkc where g_sn=? and ck_sn=? "
                                          "order by id desc limit 1"),
                           {goods, warehouse});
        // Today is the fallback; it gives way below only when the model batch has a production
        // date.
        l.production = today;
        if (!b.empty()) {
            l.batch = b.s(0, "t_ph");
            l.expiry = b.s(0, "t_yxq");
            if (!b.s(0, "t_scrq").isEmpty()) l.production = b.s(0, "t_scrq");
            l.batchStock = b.d(0, "t_sl");
        }
    } else {
        // Goods without batch handling get the fixed expiry text "0000-00" and today's date; batch
        // number and batch stock keep their defaults.
        l.expiry = QStringLiteral("0000-00");
        l.production = today;
    }
    return l;
}

Outcome ProposeBundlePart(const QString& goods, const QString& warehouse, const QString& date, bool earliestExpiry,
                          SplitBundleLine* out) {
    try {
        // With earliestExpiry the part is refused unless both the stock row and the chosen batch
        // hold at least 1. Without it a missing batch is no obstacle: the line is proposed with
        // its batch fields left at their defaults. `out` is written only on success, so a refusal
        // leaves the caller's line as it was.
        const QString shortText = QStringLiteral("被捆绑商品的数量不不足，不能添加！");
        SplitBundleLine l;
        l.goods = goods;
        l.warehouse = warehouse;
        l.qty = 1;
        if (earliestExpiry && posting::ScalarNum(QStringLiteral("select coalesce(kc_sl,0) from jxc_kcsp where g_sn=? "
                                                                "and ck_sn=? order by id limit 1"),
                                                 {goods, warehouse}) < 1)
            return Outcome::refused(shortText);
        // Picks among batches with stock: the lowest expiry text first, ties by id, or else the
        // newest row. A batch without an expiry sorts as empty text and so comes before the dated
        // ones.
        const Rows b = Sel(QStringLiteral("select t_ph, t_yxq, t_scrq, t_sl from jxc_tkc where g_sn=? and ck_sn=? "
                                          "and t_sl>0 order by %1 limit 1")
                               .arg(earliestExpiry ? QStringLiteral("coalesce(t_yxq,''), id") : QStringLiteral("id desc")),
                           {goods, warehouse});
        // The line proposes a quantity of 1, so a batch holding 0.5 is not enough.
        if (earliestExpiry && (b.empty() || b.d(0, "t_sl") < 1)) return Outcome::refused(shortText);
        if (!b.empty()) {
            l.batch = b.s(0, "t_ph");
            l.expiry = b.s(0, "t_yxq");
            l.production = b.s(0, "t_scrq");
            l.batchStock = b.d(0, "t_sl");
        }
        // Read last, after the refusals, as the cost at the document date; with a quantity of 1
        // the amount is that price, rounded if the setting asks for it.
        l.price = GetCostPriceAt(goods, warehouse, date);
        l.amount = SplitBundleAmount(l.qty, l.price);
        *out = l;
        return Outcome::done();
    } catch (const std::exception& e) {
        return Outcome::failed(QString::fromUtf8(e.what()));
    }
}

QString LineRefusal(const QString& kind, const SplitBundleLine& l) {
    // The range checks come first, so that the comparisons and the stock query below work on
    // quantities and amounts within the limits. An empty result means the line may be stored.
    if (const Outcome o = money::CheckQuantities({l.qty}); !o.ok()) return o.text();
    if (const Outcome o = money::CheckAmounts({l.price, l.price * l.qty}); !o.ok()) return o.text();
    // Written as "not above 0" instead of "0 or less" so that a value that is not a number is
    // refused too.
    if (!(l.qty > 0)) return QStringLiteral("数量不能为0或负数！");
    // The part's cost is stored as entered: never below zero.
    if (l.price < 0)
        return isSplit(splitBundleKindOf(kind)) ? QStringLiteral("拆分成本不能为负数！") : QStringLiteral("捆绑成本不能为负数！");
    // The parts of a split come into stock and need no cover. Those of a bundle are taken out:
    // with 10 in the batch, 10 passes and 11 is refused. Only this one line is looked at;
    // checkSplitEntry adds up the lines that share a batch.
    if (isSplit(splitBundleKindOf(kind))) return {};
    // The batch the part is taken from, as it stands now: never a row the
    // user happened to look at last.
    if (l.qty > BatchStockOf(l.goods, l.warehouse, l.expiry, l.batch, l.production) + kQtyTolerance)
        return QStringLiteral("被捆绑商品的数量不能大于库存数量！");
    return {};
}

// ------------------------------------------------------------ lines of a document

Outcome StoreSplitBundleLine(const QString& kind, LineStore store, const SplitBundleLine& l, QString* entryNo,
                             const QString& date, qint64 headerId, qint64* id) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    // Checked before a number is drawn or a transaction opened, so a refused line leaves no trace.
    const QString refusal = LineRefusal(kind, l);
    if (!refusal.isEmpty()) return Outcome::refused(refusal);
    // Entry lines go through WriteEntryLines, which hands the lambda the number to store them
    // under.
    if (store == LineStore::Entry)
        return WriteEntryLines(splitText(k.code), entryNo, date, [&](const QString& no) { writeLine(k, store, l, no, id); });
    return RunAtomically([&] {
        QString no;
        // The status check must come before the write, and the bundle's cost after it, since that
        // is summed from the stored lines. A split's header cost does not depend on its parts, so
        // nothing is recomputed there. Staged lines have no number and leave `no` empty.
        if (store == LineStore::Pending) no = splitPendingNumber(k, headerId);
        writeLine(k, store, l, no, id);
        if (store == LineStore::Pending && !isSplit(k)) setPendingBundleCost(headerId, no);
    });
}

SplitBundleLine ReadSplitBundleLine(const QString& kind, LineStore store, qint64 id) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    SplitBundleLine l;
    const bool staged = store == LineStore::Staging;
    // Both queries name their columns alike, ghs_sn appearing as ck_sn, so the code below serves
    // each store. Staged and entry lines are found only for their owner, pending ones for any
    // operator.
    const Rows r = staged ? Sel(QStringLiteral("select id, g_sn, ghs_sn ck_sn, ts_dj dj, ts_sl sl, ts_zje zje, t_ph, t_yxq, "
                                               "t_scrq from jxc_tempspxf where id=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                                {id, CurrentOperatorName, ProgramKey()})
                          : Sel(QStringLiteral("select id, g_sn, ck_sn, %1dj dj, %1sl sl, %1zje zje, t_ph, t_yxq, t_scrq "
                                               "from %2 where %3")
                                    .arg(splitText(k.p), splitText(k.lines), splitOwnRow(store)),
                                splitOwnRowParams(store, id));
    // Without a matching row the caller gets a default line, not an error.
    if (r.empty()) return l;
    l.id = r.i(0, "id");
    l.goods = r.s(0, "g_sn");
    l.warehouse = r.s(0, "ck_sn");
    l.price = r.d(0, "dj");
    l.qty = r.d(0, "sl");
    l.amount = r.d(0, "zje");
    l.batch = r.s(0, "t_ph");
    l.expiry = r.s(0, "t_yxq");
    l.production = r.s(0, "t_scrq");
    // Looked up at the time of reading; the line tables do not store it.
    l.batchStock = BatchStockOf(l.goods, l.warehouse, l.expiry, l.batch, l.production);
    return l;
}

Outcome CopyStagedSplitBundleLines(const QString& kind, QString* entryNo, const QString& date, qint64 headerId) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    auto copy = [&](const QString& no) {
        // The amounts are copied as staged, not worked out again. The first pair of owner values
        // fills a_name and a_inst of the new lines, the second selects the staged rows, so
        // OwnParams must yield name and program key in that order. Rows without a goods code are
        // passed over.
        Exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2dj, %2sl, %2zje, ck_sn, a_name, a_inst, t_ph, t_scrq, "
                            "t_yxq) select ?, g_sn, ts_dj, ts_sl, ts_zje, ghs_sn, ?, ?, t_ph, t_scrq, t_yxq "
                            "from jxc_tempspxf where %3 and coalesce(g_sn,'')<>'' order by id")
                 .arg(splitText(k.lines), splitText(k.p), OwnRows()),
             QVariantList{no} + OwnParams() + OwnParams());
        // Clears the operator's staged rows, the passed-over ones too, in the same transaction as
        // the insert, so a second call does not copy them again.
        Exec(QStringLiteral("delete from jxc_tempspxf where coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
    };
    // A header id of 0 means the entry still being written; any other id adds the lines to that
    // pending document.
    if (headerId == 0) return WriteEntryLines(splitText(k.code), entryNo, date, copy);
    return RunAtomically([&] {
        const QString no = splitPendingNumber(k, headerId);
        copy(no);
        if (!isSplit(k)) setPendingBundleCost(headerId, no);
    });
}

Outcome DeleteSplitBundleLine(const QString& kind, LineStore store, qint64 lineId, qint64 headerId,
                              bool* documentGone) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    if (documentGone) *documentGone = false;
    return RunAtomically([&] {
        // For staged and entry lines a row that is already gone is no error: the delete then hits
        // nothing and the outcome does not depend on it.
        if (store == LineStore::Staging) {
            Exec(QStringLiteral("delete from jxc_tempspxf where id=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"), {lineId, CurrentOperatorName, ProgramKey()});
            return;
        }
        if (store == LineStore::Entry) {
            Exec(QStringLiteral("delete from %1 where id=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)").arg(splitText(k.lines)),
                 {lineId, CurrentOperatorName, ProgramKey()});
            return;
        }
        const QString no = splitPendingNumber(k, headerId);
        // The number is part of the condition so that an id from another document is not deleted
        // under this header.
        Exec(QStringLiteral("delete from %1 where id=? and gl_djh=?").arg(splitText(k.lines)), {lineId, no});
        // A pending document does not stay without lines: when the last one goes, the header goes
        // with it and the deletion is logged. If lines remain, a bundle's cost per unit has to
        // follow the smaller total.
        if (!Scalar(QStringLiteral("select 1 from %1 where gl_djh=? limit 1").arg(splitText(k.lines)), {no}).isValid()) {
            Exec(QStringLiteral("delete from %1 where id=?").arg(splitText(k.header)), {headerId});
            WriteLog(QStringLiteral("因删除单据的所有商品而删除商品") + splitText(k.word) + QStringLiteral("单：") + no);
            if (documentGone) *documentGone = true;
        } else if (!isSplit(k)) {
            setPendingBundleCost(headerId, no);
        }
    });
}

Outcome FollowSplitQuantity(QString* entryNo, const QString& date, double factor, double splitQty) {
    // The product is checked as well, because a permitted split quantity can exceed the range once
    // multiplied by the factor.
    if (const Outcome o = money::CheckQuantities({splitQty, factor * splitQty}); !o.ok()) return o;
    return WriteEntryLines(QStringLiteral("CF"), entryNo, date, [&](const QString& no) {
        // Each of the operator's lines in the entry gets the same quantity, overwriting what was
        // typed: factor 10 and 3 split set 30 on them, and a line at 1.50 then amounts to 45.
        const double qty = factor * splitQty;
        Exec(QStringLiteral("update jxc_cfsp set cf_sl=? where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
             {qty, no, CurrentOperatorName, ProgramKey()});
        // The amounts are set row by row because the prices differ and the rounding of
        // SplitBundleAmount happens here, not in the SQL.
        const Rows r = Sel(QStringLiteral("select id, coalesce(cf_dj,0) dj from jxc_cfsp where gl_djh=? "
                                          "and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                           {no, CurrentOperatorName, ProgramKey()});
        for (int n = 0; n < r.size(); ++n)
            Exec(QStringLiteral("update jxc_cfsp set cf_zje=? where id=?"), {SplitBundleAmount(qty, r.d(n, "dj")), r.i(n, "id")});
    });
}

double BundlePartsTotal(const QString& no, bool entry) {
    // For an entry only the operator's own lines count; for a saved document those of the number,
    // whoever wrote them. No lines give 0.
    return posting::ScalarNum(QStringLiteral("select coalesce(sum(kb_zje),0) from jxc_kbsp where gl_djh=?%1")
                                  .arg(entry ? QStringLiteral(" and ") + OwnRows() : QString()),
                              entry ? QVariantList{no} + OwnParams() : QVariantList{no});
}

double BundleCostOf(const QString& no, double qty, bool entry) {
    // Cost of one bundle: parts of 50 for 5 bundles give 10. A quantity not above 0 divides by 1,
    // so the whole total of 50 is returned instead of a division by zero.
    return BundlePartsTotal(no, entry) / (qty > 0 ? qty : 1.0);
}

Outcome UpdatePendingBundleCost(qint64 headerId) {
    // The number is fetched as an argument, so a document that is no longer pending throws before
    // the cost is touched.
    return RunAtomically([&] { setPendingBundleCost(headerId, splitPendingNumber(kSplitBundleKind, headerId)); });
}

Outcome RedateSplitBundleEntry(const QString& kind, const QString& oldNo, const QString& newDate, QString* newNo) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    QString fresh;
    const Outcome o = RunAtomically([&] {
        // An unsaved entry exists only in the line table, so the next free number has to be sought
        // in the headers and the lines.
        fresh = NextDocNoOverBoth(splitText(k.header), splitText(k.lines), QStringLiteral("gl_djh"), splitText(k.code), newDate);
        // Lines whose old number already has a header belong to a saved document and keep it; the
        // condition leaves them alone.
        Exec(QStringLiteral("update %1 set gl_djh=? where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) "
                            "and not exists (select 1 from %2 where gl_djh=?)")
                 .arg(splitText(k.lines), splitText(k.header)),
             {fresh, oldNo, CurrentOperatorName, ProgramKey(), oldNo});
    });
    // Set only after the transaction succeeded, so the caller goes on with the old number if it
    // failed.
    if (o.ok()) *newNo = fresh;
    return o;
}

Outcome DiscardSplitBundleEntry(const QString& kind, const QString& no) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    return RunAtomically([&] {
        // Lines under a saved header's number are that document's, never the entry's.
        Exec(QStringLiteral("delete from %1 where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) "
                            "and not exists (select 1 from %2 where gl_djh=?)")
                 .arg(splitText(k.lines), splitText(k.header)),
             {no, CurrentOperatorName, ProgramKey(), no});
    });
}

// ------------------------------------------------------------ saving

namespace {

// The checks of an entry under number `no` (the operator's lines of it).
void checkSplitEntry(const SplitBundleKind& k, const SplitBundleEntry& e, const QString& no) {
    // The checks go from the header fields over the single lines to the stock, and the first one
    // that fails throws, so the operator sees one message at a time. The lines are read from the
    // table under `no`; the header values come from `e`.
    const bool split = isSplit(k);
    const QString word = splitText(k.word);
    if (e.warehouse.isEmpty() || e.warehouse == QLatin1String("-1") ||
        !Scalar(QStringLiteral("select 1 from jxc_ckxx where ck_sn=? limit 1"), {e.warehouse}).isValid())
        refuse(QStringLiteral("请添加仓库信息！"));
    const Rows g = Sel(QStringLiteral("select g_sn, coalesce(g_clxs,0) g_clxs from jxc_goods where g_sn=? limit 1"),
                       {e.goods});
    if (e.goods.isEmpty() || g.empty())
        refuse(split ? QStringLiteral("被拆分商品不存在，请选择被拆分商品！") : QStringLiteral("捆绑成的商品不存在，请选择捆绑成的商品！"));
    // A split needs a factor above 0 on the goods item; a bundle product may have none.
    if (split && !(g.d(0, "g_clxs") > 0))
        refuse(QStringLiteral("商品“") + e.goods + QStringLiteral("”的拆分系数为0，不能拆分！"));
    if (!(e.qty > 0)) refuse(word + QStringLiteral("数量必须大于0！"));
    // The two inner selects give 1 when the warehouse or goods item exists and NULL when not, so
    // one query serves the tests on each line below.
    const Rows l = Sel(QStringLiteral("select l.g_sn, coalesce(l.%1sl,0) sl, l.ck_sn, coalesce(l.t_yxq,'') yxq, "
                                      "coalesce(l.t_ph,'') ph, coalesce(l.t_scrq,'') scrq, "
                                      "(select 1 from jxc_ckxx c where c.ck_sn=l.ck_sn limit 1) ckknown, "
                                      "(select 1 from jxc_goods x where x.g_sn=l.g_sn limit 1) gknown "
                                      "from %2 l where l.gl_djh=? and coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) order by l.id")
                           .arg(splitText(k.p), splitText(k.lines)),
                       {no, CurrentOperatorName, ProgramKey()});
    if (l.empty())
        refuse(split ? QStringLiteral("请添加拆分成的商品！") : QStringLiteral("请添加被捆绑的商品！"));
    for (int n = 0; n < l.size(); ++n) {
        const QString goods = l.s(n, "g_sn");
        // The same goods item on both sides would take stock out and put it back in one document.
        if (goods == e.goods)
            refuse(split ? QStringLiteral("拆分成的商品不能是被拆分商品本身！") : QStringLiteral("被捆绑的商品不能是捆绑成的商品本身！"));
        if (l.i(n, "gknown") != 1) refuse(QStringLiteral("商品“") + goods + QStringLiteral("”不存在！"));
        if (!(l.d(n, "sl") > 0)) refuse(QStringLiteral("商品“") + goods + QStringLiteral("”的数量不能为0或负数！"));
        if (l.i(n, "ckknown") != 1) refuse(QStringLiteral("商品“") + goods + QStringLiteral("”的仓库不存在！"));
    }
    if (split) {
        // The batch chosen in the picker, as it stands now, and the warehouse.
        const double batch = BatchStockOf(e.goods, e.warehouse, e.expiry, e.batch, e.production);
        const double stock = posting::ScalarNum(QStringLiteral("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? "
                                                               "and ck_sn=?"),
                                                {e.goods, e.warehouse});
        // Both figures must cover the quantity: with 8 in the batch but 5 in the stock rows,
        // splitting 6 is refused. The tolerance keeps rounding remainders from causing a refusal.
        if (e.qty > batch + kQtyTolerance || e.qty > stock + kQtyTolerance)
            refuse(QStringLiteral("拆分数量不允许大于库存数量！"));
        return;
    }
    // Each part from its batch: what the lines of one batch take together.
    const Rows sums = Sel(QStringLiteral("select g_sn, ck_sn, coalesce(t_yxq,'') yxq, coalesce(t_ph,'') ph, "
                                         "coalesce(t_scrq,'') scrq, sum(coalesce(kb_sl,0)) q from jxc_kbsp "
                                         "where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) "
                                         "group by g_sn, ck_sn, coalesce(t_yxq,''), coalesce(t_ph,''), coalesce(t_scrq,'') "
                                         "order by g_sn"),
                          {no, CurrentOperatorName, ProgramKey()});
    // Two lines of 6 from a batch of 10 each pass LineRefusal, but their sum of 12 is refused
    // here.
    for (int n = 0; n < sums.size(); ++n)
        if (sums.d(n, "q") > BatchStockOf(sums.s(n, "g_sn"), sums.s(n, "ck_sn"), sums.s(n, "yxq"), sums.s(n, "ph"),
                                          sums.s(n, "scrq")) +
                                 kQtyTolerance)
            refuse(QStringLiteral("被捆绑商品“") + sums.s(n, "g_sn") + QStringLiteral("”的数量不能大于库存数量！"));
}

}  // namespace

Outcome CheckSplitBundleEntry(const SplitBundleEntry& e) {
    const SplitBundleKind& k = splitBundleKindOf(e.kind);
    // Nothing is written; the wrapper is there to run the checks on one state of the tables and to
    // return a refusal as an Outcome.
    return RunAtomically([&] { checkSplitEntry(k, e, e.proposedNo); });
}

Outcome BuildSplitBundlePreview(const SplitBundleEntry& e) {
    const SplitBundleKind& k = splitBundleKindOf(e.kind);
    return RunAtomically([&] {
        const bool split = isSplit(k);
        // Drops the operator's previous preview first, otherwise its rows would be listed along
        // with the new ones.
        Exec(QStringLiteral("delete from jxc_cfsptmp where coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
        const double stock = Num(Scalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=? limit 1"),
                                        {e.goods, e.warehouse}));
        // A split takes the cost kept on the stock row, a bundle the total of its parts divided by
        // the quantity.
        const double cost = split ? Num(Scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? limit 1"),
                                               {e.goods, e.warehouse}))
                                  : BundleCostOf(e.proposedNo, e.qty, true);
        // Rounded regardless of cs_zjews, unlike the line amounts.
        const double amount = RoundToDecimals(e.qty * cost, posting::AmountDec());
        // The goods split goes out of the chosen batch, the bundle product comes in.
        const double current = split ? BatchStockOf(e.goods, e.warehouse, e.expiry, e.batch, e.production) : stock;
        // Selecting from jxc_goods supplies the name, and an unknown goods code simply adds no
        // row. Splitting 2 from a batch of 10 shows 2 going out and 8 left; bundling 2 onto a
        // stock of 10 shows 2 coming in and 12 after.
        Exec(QStringLiteral("insert into jxc_cfsptmp (g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, "
                            "tmp_kc, a_name, a_inst, t_ph, t_scrq, t_yxq) select g_sn, g_name, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ? from jxc_goods where g_sn=? limit 1"),
             {split ? e.qty : 0.0, split ? amount : 0.0, split ? 0.0 : e.qty, split ? 0.0 : amount, current,
              split ? current - e.qty : current + e.qty, CurrentOperatorName, ProgramKey(), e.batch, e.production, e.expiry, e.goods});
        // The parts move the opposite way to the header's goods item. A part with stock 20 and
        // quantity 6 ends at 26 in a split and at 14 in a bundle.
        const double sign = split ? 1 : -1;
        // The arguments %1 to %4 put the line's quantity and amount into the outgoing or the
        // incoming pair and 0 into the other. The left joins keep parts that have no stock row
        // yet, counted as 0; parts show warehouse stock, not batch stock.
        Exec(QStringLiteral("insert into jxc_cfsptmp (g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, "
                            "tmp_kc, a_name, a_inst, t_ph, t_scrq, t_yxq) "
                            "select l.g_sn, g.g_name, %1, %2, %3, %4, coalesce(k.kc_sl,0), coalesce(k.kc_sl,0)+?*l.%5sl, "
                            "?, ?, l.t_ph, l.t_scrq, l.t_yxq from %6 l left join jxc_goods g on g.g_sn=l.g_sn "
                            "left join jxc_kcsp k on k.g_sn=l.g_sn and k.ck_sn=l.ck_sn "
                            "where l.gl_djh=? and coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) order by l.id")
                 .arg(split ? QStringLiteral("0") : QStringLiteral("l.kb_sl"),
                      split ? QStringLiteral("0") : QStringLiteral("l.kb_zje"),
                      split ? QStringLiteral("l.cf_sl") : QStringLiteral("0"),
                      split ? QStringLiteral("l.cf_zje") : QStringLiteral("0"), splitText(k.p), splitText(k.lines)),
             {sign, CurrentOperatorName, ProgramKey(), e.proposedNo, CurrentOperatorName, ProgramKey()});
    });
}

Statement SplitBundlePreviewStatement() {
    // Ordering by id puts the header's goods item first and the parts after it, as
    // BuildSplitBundlePreview inserts them.
    return {QStringLiteral("select id, g_sn, g_name, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, tmp_kc "
                           "from jxc_cfsptmp where coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) order by id"),
            {CurrentOperatorName, ProgramKey()}};
}

Outcome SaveSplitBundle(const SplitBundleEntry& e, bool logUnaudited, SavedDocument* saved) {
    const SplitBundleKind& k = splitBundleKindOf(e.kind);
    if (e.handler.isEmpty() || e.handler == QLatin1String("-1")) return Outcome::refused(QStringLiteral("请选择经办人！"));
    if (const Outcome o = money::CheckQuantities({e.qty}); !o.ok()) return o;
    SavedDocument s;
    const Outcome o = RunAtomically([&] {
        // The checks, the cost and the header use this settled number, not the proposed one, so
        // they all refer to the same lines.
        const QString no = SettleDocNo(splitText(k.code), e.proposedNo, e.date);
        checkSplitEntry(k, e, no);
        const bool split = isSplit(k);
        // Determined afresh inside the transaction instead of being taken from the preview, whose
        // figures may have changed since.
        const double cost =
            split ? Num(Scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? limit 1"),
                               {e.goods, e.warehouse}))
                  : BundleCostOf(no, e.qty, true);
        // Status 0 with an empty checker is what makes the document pending: splitPendingNumber
        // accepts it, and later changes go through the pending store.
        s = SaveDocumentHeader(splitText(k.code), no, e.date,
                               {{QStringLiteral("ck_sn"), e.warehouse},
                                {splitText(k.date), e.date},
                                {QStringLiteral("g_sn"), e.goods},
                                {C(k, "cbj"), cost},
                                {C(k, "sl"), e.qty},
                                {C(k, "status"), 0},
                                {C(k, "checker"), QString()},
                                {C(k, "chkrq"), QString()},
                                {QStringLiteral("u_sn"), e.handler},
                                {C(k, "note"), e.note.trimmed()},
                                {QStringLiteral("t_ph"), SanitizeInput(e.batch.trimmed())},
                                {QStringLiteral("t_scrq"), e.production},
                                {QStringLiteral("t_yxq"), e.expiry}});
        if (logUnaudited) {
            // Counts the lines under the number, so a goods item entered on two lines counts twice
            // in the log text.
            const int lines = int(posting::ScalarNum(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(splitText(k.lines)),
                                                     {s.number}));
            WriteLog(QStringLiteral("增加未审核") + splitText(k.word) + QStringLiteral("单") + s.number + QStringLiteral("，共") +
                     QString::number(lines) + QStringLiteral("种商品"));
        }
    });
    // Filled only after success; a caller that does not need the number may pass null.
    if (o.ok() && saved) *saved = s;
    return o;
}

Outcome AuditSplitBundle(const QString& kind, qint64 headerId) {
    // The stock movement is left to the audit routine of the kind; an unknown code ends up with
    // the split one.
    return isSplit(splitBundleKindOf(kind)) ? AuditSplit(headerId) : AuditBundle(headerId);
}

// ------------------------------------------------------------ lists

namespace {

Statement candidates(bool split, const QString& warehouse, const QString& entryNo, const QString& search) {
    Statement s;
    // The inner joins give one row per batch and warehouse, so goods with three batches appear
    // three times and goods without a batch row not at all. The code "00000000" and stopped goods
    // are left out.
    s.sql = QStringLiteral(
        "select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_sccs, coalesce(g.g_clxs,0) g_clxs, "
        "coalesce(g.g_bzq,0) g_bzq, k.ck_sn, k.kc_cbj, k.kc_sl, t.t_yxq, t.t_ph, t.t_scrq, t.t_sl kc "
        "from jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn join jxc_tkc t on t.g_sn=g.g_sn and t.ck_sn=k.ck_sn "
        "where g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0");
    QStringList c;
    // Only a split is tied to one warehouse and needs a factor above 0; bundle parts are offered
    // from every warehouse that stocks them.
    if (split) {
        c << QStringLiteral("g.g_clxs>0") << QStringLiteral("k.ck_sn=?");
        s.params << warehouse;
    }
    // Goods already on the entry are not offered again. NULL codes must be kept out of the inner
    // list, since a single one would make "not in" match no row.
    c << QStringLiteral("g.g_sn not in (select g_sn from %1 where gl_djh=? and g_sn is not null)")
             .arg(split ? QStringLiteral("jxc_cfsp") : QStringLiteral("jxc_kbsp"));
    s.params << entryNo;
    // ContainsAny adds its values to s.params, so it has to come after the warehouse and the entry
    // number.
    c << ContainsAny({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn")}, search.trimmed(),
                     s.params);
    s.sql += splitWhereOf(c) + QStringLiteral(" order by g.g_sn, t.id");
    return s;
}

}  // namespace

Statement SplitCandidatesStatement(const QString& warehouse, const QString& entryNo, const QString& search) {
    return candidates(true, warehouse, entryNo, search);
}

Statement BundleCandidatesStatement(const QString& entryNo, const QString& search) {
    // The empty warehouse is not used, because the bundle branch adds no condition on it.
    return candidates(false, {}, entryNo, search);
}

Statement PickerGoodsStatement(const QString& kind, const QString& warehouse, const QString& exclude,
                               const QString& classCode, const QString& search) {
    const bool split = isSplit(splitBundleKindOf(kind));
    Statement s;
    if (split) {
        // For a split the stock shown is the total g_kc of the goods item, and kc_cbj is a NULL
        // column so that both variants return the same columns.
        s.sql = QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.g_jj, g.g_kc kc_sl, "
                               "null kc_cbj from jxc_goods g where g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0");
    } else {
        // The inner join limits the choice to goods that already have a stock row in the given
        // warehouse.
        s.sql = QStringLiteral("select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.g_jj, k.kc_sl, k.kc_cbj "
                               "from jxc_goods g join jxc_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                               "where g.g_sn<>'00000000' and coalesce(g.g_jy,0)=0");
        // Its placeholder stands in the join, ahead of the where clause, so it must be the first
        // value.
        s.params << warehouse;
    }
    QStringList c;
    if (!exclude.isEmpty()) {
        c << QStringLiteral("g.g_sn<>?");
        s.params << exclude;
    }
    c << BeginsWith(QStringLiteral("g.gc_sn"), classCode, s.params);
    c << ContainsAny({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_sn"),
                      QStringLiteral("g.g_sptm"), QStringLiteral("g.gg_name"), QStringLiteral("g.g_jc")},
                     search.trimmed(), s.params);
    // The pick for a split puts the highest g_cgpl first, a missing one counting as 0; the goods
    // code settles ties.
    s.sql += splitWhereOf(c) + (split ? QStringLiteral(" order by coalesce(g.g_cgpl,0) desc, g.g_sn")
                                 : QStringLiteral(" order by g.g_sn"));
    return s;
}

Statement StagedSplitBundleStatement() {
    // Newest line first. The selling price g_sj is the staged price times its discount, a missing
    // discount counting as 1.
    return {QStringLiteral("select s.id, s.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, s.ts_dj, s.ts_sl, "
                           "s.ts_zje, s.ts_dj*coalesce(s.ts_dzl,1) g_sj, s.ghs_sn, c.ck_name, s.t_ph, s.t_yxq, s.t_scrq "
                           "from jxc_tempspxf s left join jxc_goods g on g.g_sn=s.g_sn "
                           "left join jxc_ckxx c on c.ck_sn=s.ghs_sn where coalesce(s.a_name,'')=? and coalesce(s.a_inst,'') in ('',?) order by s.id desc"),
            {CurrentOperatorName, ProgramKey()}};
}

Statement SplitBundleLinesStatement(const QString& kind, const QString& no, bool entry) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    Statement s;
    s.sql = QStringLiteral("select l.id, l.gl_djh, l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, "
                           "l.%1dj dj, l.%1sl sl, l.%1zje zje, l.ck_sn, c.ck_name, l.t_ph, l.t_yxq, l.t_scrq, l.a_name "
                           "from %2 l left join jxc_goods g on g.g_sn=l.g_sn left join jxc_ckxx c on c.ck_sn=l.ck_sn "
                           "where l.gl_djh=?")
                .arg(splitText(k.p), splitText(k.lines));
    s.params << no;
    // Only for an unsaved entry is the list cut down to the operator's own lines; for a saved
    // document the lines under its number are shown whoever entered them.
    if (entry) {
        s.sql += QStringLiteral(" and ") + OwnRows(QStringLiteral("l"));
        s.params << OwnParams();
    }
    s.sql += QStringLiteral(" order by l.id");
    return s;
}

Statement SplitBundleListStatement(const SplitBundleListFilter& f) {
    const SplitBundleKind& k = splitBundleKindOf(f.kind);
    Statement s;
    s.sql = QStringLiteral("select h.id, h.gl_djh, h.%1 rq, h.ck_sn, coalesce(c.ck_name,'') ck_name, h.g_sn, g.g_name, "
                           "g.g_jm, g.dw_name, g.gg_name, g.color_name, h.%2cbj cbj, h.%2sl sl, h.%2cbj*h.%2sl zje, "
                           "h.u_sn, coalesce(u.u_name,'') u_name, h.a_name, h.%2note note, h.%2checker checker, "
                           "h.%2chkrq chkrq, h.t_ph, h.t_yxq, h.t_scrq from %3 h left join jxc_goods g on g.g_sn=h.g_sn "
                           "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                           "where coalesce(h.%2status,0)=?")
                .arg(splitText(k.date), splitText(k.p), splitText(k.header));
    // The order of the values has to follow the SQL: status, then warehouse scope, search text,
    // period, and at last warehouse and handler.
    s.params << (f.audited ? 1 : 0);
    QStringList c;
    c << splitScopedTo(QStringLiteral("h.ck_sn"), s.params);
    c << ContainsAny({QStringLiteral("g.g_name"), QStringLiteral("g.g_jm"), QStringLiteral("h.g_sn"),
                      QStringLiteral("g.gg_name")},
                     SanitizeInput(f.search.trimmed()), s.params);
    // Period, warehouse and handler narrow only the audited list; pending documents are shown
    // whatever their date.
    if (f.audited) {
        c << QStringLiteral("h.%1>=? and h.%1<=?").arg(splitText(k.date));
        // The added time makes the last day count in full when the column also holds a time of
        // day.
        s.params << f.from << f.to + QStringLiteral(" 23:59:59");
        for (const auto& [column, value] : {std::pair{QStringLiteral("h.ck_sn"), f.warehouse},
                                            std::pair{QStringLiteral("h.u_sn"), f.handler}})
            if (!value.isEmpty() && value != QLatin1String("-1")) {
                c << column + QStringLiteral("=?");
                s.params << value;
            }
    }
    // Audited documents come with the highest number first, pending ones with the lowest.
    s.sql += splitWhereOf(c) + (f.audited ? QStringLiteral(" order by h.gl_djh desc") : QStringLiteral(" order by h.gl_djh"));
    return s;
}

Outcome RedatePendingSplitBundle(const QString& kind, qint64 headerId, const QString& newDate, QString* newNo) {
    const SplitBundleKind& k = splitBundleKindOf(kind);
    QString fresh;
    const Outcome o = RunAtomically([&] {
        // The date is checked before it goes into a new number and the header.
        RequireDocumentDate(newDate);
        const QString old = splitPendingNumber(k, headerId);
        const QString oldDate = Text(Scalar(QStringLiteral("select %1 from %2 where id=?").arg(splitText(k.date), splitText(k.header)),
                                            {headerId}));
        // An unchanged date keeps the number, so no new one is drawn without need.
        fresh = newDate == oldDate ? old
                                   : NextDocNoOverBoth(splitText(k.header), splitText(k.lines), QStringLiteral("gl_djh"), splitText(k.code), newDate);
        Exec(QStringLiteral("update %1 set gl_djh=?, %2=? where id=?").arg(splitText(k.header), splitText(k.date)), {fresh, newDate, headerId});
        // The number is the link between header and lines, so both change in one transaction.
        // There is no owner condition, because the lines of a pending document may come from
        // several operators.
        if (fresh != old) Exec(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(splitText(k.lines)), {fresh, old});
    });
    // On failure the caller's number stays as it was, which still matches the tables.
    if (o.ok()) *newNo = fresh;
    return o;
}

}  // namespace stock
