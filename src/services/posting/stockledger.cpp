#include "services/posting/stockledger.h"

#include "platform/db/cursor.h"
#include "platform/format/rounding.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <string>
#include <vector>

using namespace posting;

double RoundToDecimals(double x, int decimals) { return numbers::roundStored(x, decimals); }

QString NormalizeBatchNo(const QString& text) {
    const QString s = SanitizeInput(text.trimmed());
    return s.isNull() ? QStringLiteral("") : s;  // stored as text, never as null
}

// ------------------------------------------------------------- movement kinds

namespace {
const QSet<QString>& changeKinds() {
    static const QSet<QString> s{"cj", "ct", "qc", "pd", "db", "cf", "kb", "bs", "by", "hh",
                                 "sc", "st", "jg", "ws", "bh", "pl", "bf", "wp", "wt"};
    return s;
}
const QSet<QString>& issueKinds() {
    static const QSet<QString> s{"xs", "xt", "jh", "dh", "ly", "lt"};
    return s;
}
const QSet<QString>& costUpdateKinds() {
    static const QSet<QString> s{"cj", "ct", "qc", "pd", "db", "cf", "kb", "sc", "st", "jg", "ws", "bh"};
    return s;
}
QString norm(const QString& k) { return k.trimmed().toLower(); }
}  // namespace

bool IsChangeKind(const QString& kind) { return changeKinds().contains(norm(kind)); }
bool IsIssueKind(const QString& kind) { return issueKinds().contains(norm(kind)); }

namespace {
QString kindsSql(const QSet<QString>& kinds) {
    QStringList quoted;
    for (const QString& k : kinds) quoted << QLatin1Char('\'') + k + QLatin1Char('\'');
    quoted.sort();
    return quoted.join(QStringLiteral(", "));
}
}  // namespace

QString ChangeKindsSql() { return kindsSql(changeKinds()); }
QString IssueKindsSql() { return kindsSql(issueKinds()); }

bool IsRecostingRow(const QString& kind, double qty) {
    const QString k = norm(kind);
    static const QSet<QString> always{"cj", "ct", "qc", "pd", "kb", "sc", "st", "jg", "ws"};
    static const QSet<QString> onlyIn{"db", "cf", "bh"};
    if (always.contains(k)) return true;
    if (onlyIn.contains(k)) return qty > 0;
    return false;
}

bool KindUpdatesStockCost(const QString& kind) { return costUpdateKinds().contains(norm(kind)); }

// ------------------------------------------------------------ the ledger walk

namespace {
// The columns a walk reads of each row, by place.
enum LedgerWalkColumn { LwId, LwFlag, LwSl, LwJe, LwDj, LwSqsl, LwSqje, LwPjjj, LwKc, LwKczje };
#define LEDGER_WALK_COLUMNS "id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje"

// What a walk needs of a ledger row's kind.
struct LedgerKind {
    bool change = false;    // stock comes in
    bool issue = false;     // stock goes out
    bool recosts = false;   // recomputes the average
    bool onlyIn = false;    // ... only when its quantity is positive
    bool opening = false;   // an opening row ("qc")
};
LedgerKind ledgerKindOf(const QString& k) {
    static const QSet<QString> always{"cj", "ct", "qc", "pd", "kb", "sc", "st", "jg", "ws"};
    static const QSet<QString> onlyIn{"db", "cf", "bh"};
    LedgerKind out;
    out.change = changeKinds().contains(k);
    out.issue = issueKinds().contains(k);
    out.recosts = always.contains(k) || onlyIn.contains(k);
    out.onlyIn = onlyIn.contains(k);
    out.opening = k == QLatin1String("qc");
    return out;
}
// The kind of the text the engine holds, looked up by its bytes: a walk
// reads thousands of rows of a handful of kinds.
const LedgerKind& ledgerKindOfBytes(std::string_view text) {
    static QHash<QByteArray, LedgerKind> known;
    const QByteArray key = QByteArray::fromRawData(text.data(), qsizetype(text.size()));
    auto it = known.constFind(key);
    if (it == known.constEnd())
        it = known.insert(QByteArray(text.data(), qsizetype(text.size())),
                          ledgerKindOf(norm(QString::fromUtf8(text.data(), qsizetype(text.size())))));
    return *it;
}

// A ledger row as a walk reads it: its kind, movement and the running
// figures it holds now (NaN where the row holds none).
struct LedgerWalkRow {
    qint64 id = 0;
    LedgerKind kind;
    double sl = 0, je = 0, dj = 0;
    double sqsl = NAN, sqje = NAN, pjjj = NAN, kc = NAN, kczje = NAN;
};
double heldFigure(const db::Cursor& c, int column) { return c.isNull(column) ? NAN : c.number(column).toDouble(); }
LedgerWalkRow ledgerWalkRowOf(const db::Cursor& c) {
    LedgerWalkRow r;
    r.id = c.integer(LwId);
    r.kind = ledgerKindOfBytes(c.text(LwFlag));
    r.sl = c.number(LwSl).toDouble();
    r.je = c.number(LwJe).toDouble();
    r.dj = c.number(LwDj).toDouble();
    r.sqsl = heldFigure(c, LwSqsl);
    r.sqje = heldFigure(c, LwSqje);
    r.pjjj = heldFigure(c, LwPjjj);
    r.kc = heldFigure(c, LwKc);
    r.kczje = heldFigure(c, LwKczje);
    return r;
}

// The running figures a walk gives one row.
struct LedgerWalkWrite {
    qint64 id;
    double sqsl, sqje, pjjj, kc, kczje;
};

// The walk over rows read in (gl_kdrq, id) order from the opening quantity,
// average and value; the rows whose figures change are added to `writes`.
LedgerWalkResult walkLedgerRows(const LedgerWalkRow* begin, const LedgerWalkRow* end, double Q, double P, double A,
                                qint64 excludeRowId, bool valueFromPriceTimesQty, QVector<LedgerWalkWrite>& writes) {
    const int qd = QtyDec();
    const int pd = PriceDec();
    const int ad = AmountDec();
    LedgerWalkResult r;
    for (const LedgerWalkRow* row = begin; row != end; ++row) {
        const qint64 id = row->id;
        if (excludeRowId > 0 && id == excludeRowId) continue;
        const LedgerKind& kind = row->kind;
        const double s = row->sl;
        const double d = row->dj;
        const double j = valueFromPriceTimesQty ? s * d : row->je;

        const double sq = Q, sa = A;  // figures before the row
        const double Qb = Q, Ab = A;
        if (kind.change) Q = Qb + s;
        else if (kind.issue) Q = Qb - s;

        if (kind.recosts && (!kind.onlyIn || s > 0)) {
            r.recosted = true;
            double qb = Qb, ss = s, jj = j, ab = Ab;
            if ((s > 0 && Qb < 0) || (s < 0 && Qb > 0)) {
                qb = std::fabs(qb);
                ss = std::fabs(ss);
                jj = std::fabs(jj);
                ab = std::fabs(ab);
            }
            const double Qs = qb + ss;
            const double As = ab + jj;
            if (Q != 0 && Qs != 0) {
                Q = RoundToDecimals(Q, qd);
                if (Q != 0) P = std::fabs(As / Qs);
            }
            if (!kind.opening && Q == 0 && Qs != 0) P = d;
        }
        P = RoundToDecimals(P, pd);
        Q = RoundToDecimals(Q, qd);
        A = (Q == 0) ? 0.0 : RoundToDecimals(P * Q, ad);

        ++r.rowsWalked;
        // A figure the row holds none of (NaN) always differs.
        const auto differs = [](double held, double now) { return !(held == now); };
        if (differs(row->sqsl, sq) || differs(row->sqje, sa) || differs(row->pjjj, P) || differs(row->kc, Q) ||
            differs(row->kczje, A)) {
            writes.push_back({id, sq, sa, P, Q, A});
            ++r.rowsWritten;
        }
    }
    r.average = P;
    r.quantity = Q;
    r.value = A;
    return r;
}
}  // namespace

LedgerWalkResult WalkStockLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                                 qint64 excludeRowId, bool valueFromPriceTimesQty) {
    double Q = 0, P = 0, A = 0;
    const Rows open = Sel(QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist "
                                         "where g_sn=? and ck_sn=? and gl_kdrq<? "
                                         "order by gl_kdrq desc, id desc limit 1"),
                          {goods, warehouse, fromDate});
    if (!open.empty()) {
        Q = open.d(0, "gl_kc");
        P = open.d(0, "gl_pjjj");
        A = open.d(0, "gl_kczje");
    } else {
        P = ScalarNum(QStringLiteral("select g_pjjj from jxc_goods where g_sn=? limit 1"), {goods});
    }

    // Read in full first (the rows are rewritten as the walk goes), in
    // place by column: a walk dated back reads thousands of rows.
    QVector<LedgerWalkRow> all;
    {
        db::Cursor c(*MainDb(), QStringLiteral("select " LEDGER_WALK_COLUMNS " from jxc_goodslist "
                                               "where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id"),
                     {goods, warehouse, fromDate});
        while (c.next()) all.push_back(ledgerWalkRowOf(c));
    }
    QVector<LedgerWalkWrite> writes;
    const LedgerWalkResult r = walkLedgerRows(all.constData(), all.constData() + all.size(), Q, P, A, excludeRowId,
                                              valueFromPriceTimesQty, writes);
    // Only rows whose figures change are written.
    QVector<QPair<qint64, LedgerFigures>> figures;
    figures.reserve(writes.size());
    for (const LedgerWalkWrite& w : writes) figures.push_back({w.id, {w.sqsl, w.sqje, w.pjjj, w.kc, w.kczje}});
    WriteLedgerFigures(figures);
    return r;
}

namespace {
void recalcStockLedgerFrom(qint64 rowId, bool excludeRow, const QString& goods, const QString& wh,
                           const QString& date, const QString& kind) {
    const LedgerWalkResult r = WalkStockLedger(goods, wh, date, excludeRow ? rowId : 0, false);
    if (!IsTrue(cs_cs009) && (KindUpdatesStockCost(kind) || r.recosted)) {
        NoteStockRow(goods, wh);
        Exec(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"), {r.average, goods, wh});
    }
}
}  // namespace

void RecalcStockLedger(qint64 rowId, bool excludeRow) {
    const Rows start = Sel(QStringLiteral("select g_sn, ck_sn, gl_kdrq, gl_flag from jxc_goodslist where id=?"),
                           {rowId});
    if (start.empty()) return;
    recalcStockLedgerFrom(rowId, excludeRow, start.s(0, "g_sn"), start.s(0, "ck_sn"), start.s(0, "gl_kdrq"),
                          start.s(0, "gl_flag"));
}

void RecalcStockLedger(qint64 rowId, const QString& goods, const QString& warehouse, const QString& date,
                       const QString& kind) {
    recalcStockLedgerFrom(rowId, false, goods, warehouse, date, kind);
}

void RecalcStockLedger(const QString& rowId, const QString& mode) {
    bool ok = false;
    const qint64 id = rowId.trimmed().toLongLong(&ok);
    if (!ok) return;
    RecalcStockLedger(id, mode == QLatin1String("1"));
}

namespace {
// What the walk of one goods item and warehouse from a date starts from:
// the opening figures and the rows held from the date on, in (gl_kdrq, id)
// order, the first `sameDay` of them dated the day itself.
struct LedgerWalkInput {
    double Q = 0, P = 0, A = 0;
    QVector<LedgerWalkRow> held;
    int sameDay = 0;
};

QVector<QPair<QString, QString>> distinctLedgerPairs(const QVector<QPair<QString, QString>>& pairs) {
    QVector<QPair<QString, QString>> out;
    QSet<QPair<QString, QString>> seen;
    for (const auto& p : pairs)
        if (!seen.contains(p)) {
            seen.insert(p);
            out.push_back(p);
        }
    return out;
}

// The rows one walk holds from `date` on, in (gl_kdrq, id) order, read
// again alone: the many pairs' statement gave them out of that order.
void readLedgerWalkRows(const QPair<QString, QString>& pair, const QString& date, const QSet<qint64>& leftOut,
                        LedgerWalkInput& w) {
    w.held.clear();
    w.sameDay = 0;
    db::Cursor c(*MainDb(), QStringLiteral("select " LEDGER_WALK_COLUMNS ", gl_kdrq<=? from jxc_goodslist "
                                           "where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id"),
                 {date, pair.first, pair.second, date});
    while (c.next()) {
        if (!leftOut.isEmpty() && leftOut.contains(c.integer(LwId))) continue;
        w.held.push_back(ledgerWalkRowOf(c));
        if (c.integer(LwKczje + 1) != 0) ++w.sameDay;
    }
}

// The inputs of the walks of many pairs from one date, read a few
// statements for all. Without `emptyWalksOpen` a walk without rows gets no
// opening figures (its caller reads nothing of it).
//
// The rows come as the ledger's index of goods, warehouse and date gives
// them, each pair's in (gl_kdrq, id) order, without a sort of all the rows
// read: a pair whose rows came in another order (a plan without that index)
// is read again alone in that order.
QVector<LedgerWalkInput> readLedgerWalks(const QVector<QPair<QString, QString>>& pairs, const QString& date,
                                         bool emptyWalksOpen = true, const QSet<qint64>& leftOut = {}) {
    QVector<LedgerWalkInput> in(pairs.size());
    const int per = RowsPerStatement(3);
    for (int from = 0; from < pairs.size(); from += per) {
        const int n = qMin(per, int(pairs.size()) - from);
        QVariantList keys;
        keys.reserve(n * 3 + 2);
        for (int k = 0; k < n; ++k) keys << k << pairs[from + k].first << pairs[from + k].second;
        {
            // The date and id of each pair's row read last, to see its order.
            std::vector<std::string> lastDate(static_cast<size_t>(n));
            std::vector<qint64> lastId(static_cast<size_t>(n), 0);
            QSet<int> unordered;
            db::Cursor c(*MainDb(),
                         QStringLiteral("with p(n, g, w) as (values %1) "
                                        "select l.id, l.gl_flag, l.gl_sl, l.gl_je, l.gl_dj, l.gl_sqsl, l.gl_sqje, "
                                        "l.gl_pjjj, l.gl_kc, l.gl_kczje, p.n, l.gl_kdrq<=?, l.gl_kdrq from p "
                                        "join jxc_goodslist l on l.g_sn=p.g and l.ck_sn=p.w and l.gl_kdrq>=?")
                             .arg(Placeholders(n, 3)),
                         keys + QVariantList{date, date});
            while (c.next()) {
                const qint64 id = c.integer(LwId);
                if (!leftOut.isEmpty() && leftOut.contains(id)) continue;
                const int k = int(c.integer(LwKczje + 1));
                const std::string_view day = c.text(LwKczje + 3);
                LedgerWalkInput& w = in[from + k];
                if (!w.held.isEmpty() && (day < lastDate[size_t(k)] || (day == lastDate[size_t(k)] && id < lastId[size_t(k)])))
                    unordered.insert(k);
                lastDate[size_t(k)].assign(day);
                lastId[size_t(k)] = id;
                w.held.push_back(ledgerWalkRowOf(c));
                if (c.integer(LwKczje + 2) != 0) ++w.sameDay;
            }
            for (int k : unordered) readLedgerWalkRows(pairs[from + k], date, leftOut, in[from + k]);
        }
        // Each walk's opening figures: its latest row dated before the day,
        // else the goods' average.
        QVariantList openKeys;
        int opened = 0;
        for (int k = 0; k < n; ++k)
            if (emptyWalksOpen || !in[from + k].held.isEmpty()) {
                openKeys << k << pairs[from + k].first << pairs[from + k].second;
                ++opened;
            }
        if (opened == 0) continue;
        const Rows open = Sel(QStringLiteral("with p(n, g, w) as (values %1) "
                                             "select p.n, o.id, o.gl_kc, o.gl_pjjj, o.gl_kczje, case when o.id is null "
                                             "then (select g_pjjj from jxc_goods where g_sn=p.g limit 1) end g_pjjj "
                                             "from p left join jxc_goodslist o on o.id=(select id from jxc_goodslist "
                                             "where g_sn=p.g and ck_sn=p.w and gl_kdrq<? order by gl_kdrq desc, id desc "
                                             "limit 1) order by p.n")
                                  .arg(Placeholders(opened, 3)),
                              openKeys << date);
        for (int j = 0; j < open.size(); ++j) {
            LedgerWalkInput& w = in[from + int(open.i(j, "n"))];
            if (!open.v(j, "id").isNull()) {
                w.Q = open.d(j, "gl_kc");
                w.P = open.d(j, "gl_pjjj");
                w.A = open.d(j, "gl_kczje");
            } else {
                w.P = open.d(j, "g_pjjj");
            }
        }
    }
    return in;
}
}  // namespace

void WriteLedgerFigures(const QVector<QPair<qint64, LedgerFigures>>& rows) {
    if (rows.isEmpty()) return;
    db::Cursor up(*MainDb(), QStringLiteral("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?"));
    for (const auto& [id, f] : rows) {
        int k = 0;
        for (double v : {f.sqsl, f.sqje, f.pjjj, f.kc, f.kczje}) up.bindNumber(++k, db::Number::ofReal(v));
        up.bindNumber(6, db::Number::ofInteger(id));
        up.run();
    }
}

QHash<QPair<QString, QString>, double> RecalcStockLedgers(const QVector<QPair<QString, QString>>& pairsIn,
                                                          const QString& date, const QString& kind,
                                                          const QSet<qint64>& leftOut, bool writeCosts) {
    const QVector<QPair<QString, QString>> pairs = distinctLedgerPairs(pairsIn);
    const bool keepsCost = !IsTrue(cs_cs009);
    const bool kindCosts = KindUpdatesStockCost(kind);
    // A walk without rows changes nothing, and sets kc_cbj to its opening
    // average only when the kind sets it.
    const QVector<LedgerWalkInput> in = readLedgerWalks(pairs, date, keepsCost && kindCosts, leftOut);
    QVector<LedgerWalkWrite> writes;
    QVector<QPair<QString, QString>> costed;
    QVector<double> averages;
    for (int k = 0; k < pairs.size(); ++k) {
        const LedgerWalkInput& w = in[k];
        const LedgerWalkResult r = walkLedgerRows(w.held.constData(), w.held.constData() + w.held.size(), w.Q, w.P,
                                                  w.A, 0, false, writes);
        if (keepsCost && (kindCosts || r.recosted)) {
            costed.push_back(pairs[k]);
            averages.push_back(r.average);
        }
    }
    QVector<QPair<qint64, LedgerFigures>> figures;
    figures.reserve(writes.size());
    for (const LedgerWalkWrite& w : writes) figures.push_back({w.id, {w.sqsl, w.sqje, w.pjjj, w.kc, w.kczje}});
    WriteLedgerFigures(figures);
    if (writeCosts) NoteStockRows(costed);
    const int per = RowsPerStatement(3);
    for (int from = writeCosts ? 0 : int(costed.size()); from < costed.size(); from += per) {
        const int n = qMin(per, int(costed.size()) - from);
        QVariantList v;
        v.reserve(n * 3);
        for (int k = from; k < from + n; ++k) v << costed[k].first << costed[k].second << averages[k];
        Exec(QStringLiteral("update jxc_kcsp set kc_cbj=v.column3 from (values %1) v "
                            "where jxc_kcsp.g_sn=v.column1 and jxc_kcsp.ck_sn=v.column2")
                 .arg(Placeholders(n, 3)),
             v);
    }
    QHash<QPair<QString, QString>, double> set;
    for (int k = 0; k < costed.size(); ++k) set.insert(costed[k], averages[k]);
    return set;
}

StockLedgerPlan PlanStockLedgerWalks(const QVector<NewLedgerRow>& rows, const QString& date) {
    QVector<QPair<QString, QString>> all;
    all.reserve(rows.size());
    for (const NewLedgerRow& r : rows) all.push_back({r.goods, r.warehouse});
    const QVector<QPair<QString, QString>> pairs = distinctLedgerPairs(all);
    QHash<QPair<QString, QString>, int> pairIndex;
    for (int k = 0; k < pairs.size(); ++k) pairIndex.insert(pairs[k], k);
    QVector<QVector<int>> newOf(pairs.size());
    for (int i = 0; i < rows.size(); ++i) newOf[pairIndex.value(all[i])].push_back(i);

    const QVector<LedgerWalkInput> in = readLedgerWalks(pairs, date);
    StockLedgerPlan plan;
    plan.newRows.resize(rows.size());
    const bool keepsCost = !IsTrue(cs_cs009);
    QVector<LedgerWalkWrite> writes;
    for (int k = 0; k < pairs.size(); ++k) {
        const LedgerWalkInput& w = in[k];
        // The new rows come after the rows held of the day itself (their ids
        // are higher) and before those of a later time or day.
        QVector<LedgerWalkRow> walked;
        walked.reserve(w.held.size() + newOf[k].size());
        for (int h = 0; h < w.sameDay; ++h) walked.push_back(w.held[h]);
        for (int i : newOf[k]) {
            const NewLedgerRow& r = rows[i];
            LedgerWalkRow row;
            row.id = -1 - i;
            row.kind = ledgerKindOf(norm(r.kind));
            row.sl = r.qty;
            row.je = r.amount;
            row.dj = r.price;
            walked.push_back(row);
        }
        for (int h = w.sameDay; h < w.held.size(); ++h) walked.push_back(w.held[h]);
        writes.clear();
        const LedgerWalkResult r = walkLedgerRows(walked.constData(), walked.constData() + walked.size(), w.Q, w.P,
                                                  w.A, 0, false, writes);
        for (const LedgerWalkWrite& x : writes) {
            const LedgerFigures f{x.sqsl, x.sqje, x.pjjj, x.kc, x.kczje};
            if (x.id < 0) plan.newRows[int(-1 - x.id)] = f;
            else plan.heldRows.push_back({x.id, f});
        }
        const QString& kind = rows[newOf[k].first()].kind;
        plan.walks.insert(pairs[k], {r, keepsCost && (KindUpdatesStockCost(kind) || r.recosted)});
    }
    return plan;
}

double GoodsAverageCost(const QString& goods) {
    const Rows r = Sel(QStringLiteral("select coalesce(sum(kc_zsl),0) q, coalesce(sum(coalesce(kc_cbj,0)*kc_zsl),0) v "
                                      "from jxc_kcsp where g_sn=?"),
                       {goods});
    const double q = r.empty() ? 0 : r.d(0, "q");
    if (q == 0) return -1;
    return std::fabs(RoundToDecimals(r.d(0, "v") / q, PriceDec()));
}

LedgerWalkResult RebuildStockLedger(const QString& goods, const QString& warehouse, const QString& fromDate) {
    const LedgerWalkResult r = WalkStockLedger(goods, warehouse, fromDate, 0, true);
    if (!IsTrue(cs_cs009)) {
        NoteStockRow(goods, warehouse);
        Exec(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"), {r.average, goods, warehouse});
        const double avg = GoodsAverageCost(goods);
        if (avg != -1) Exec(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"), {avg, goods});
    }
    return r;
}

// ---------------------------------------------------------------- batch stock

QString posting::BatchKeyWhere() {
    return QStringLiteral("g_sn=? and ck_sn=? and coalesce(t_yxq,'')=? and coalesce(t_ph,'')=? and coalesce(t_scrq,'')=?");
}

namespace {
const QString kLedgerBatchKey = BatchKeyWhere();

// Batch key values compare as text; a missing value is the empty text.
QString ledgerKey(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

void moveBatch(const QString& goods, const QString& wh, double delta, const QString& expiryIn, const QString& batchIn,
               const QString& prodIn) {
    if (delta == 0) return;
    const QString expiry = ledgerKey(expiryIn), batch = ledgerKey(NormalizeBatchNo(batchIn)), prod = ledgerKey(prodIn);
    const int n = Exec(QStringLiteral("update jxc_tkc set t_sl=coalesce(t_sl,0)+? where ") + kLedgerBatchKey,
                       {delta, goods, wh, expiry, batch, prod});
    if (n == 0)
        Exec(QStringLiteral("insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_yxq, t_sl, ck_sn, t_scrq) "
                            "values (?, '', ?, ?, ?, ?, ?)"),
             {goods, batch, expiry, delta, wh, prod});
}

double qtyText(const QString& t, bool* zeroText) {
    *zeroText = t.trimmed() == QLatin1String("0");
    return Num(t);
}
}  // namespace

void IncreaseBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate) {
    moveBatch(goods, warehouse, qty, expiry, batchNo, prodDate);
}

void DecreaseBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate) {
    moveBatch(goods, warehouse, -qty, expiry, batchNo, prodDate);
}

void IncreaseBatchStock(const QString& goods, const QString& warehouse, const QString& qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate) {
    bool zero = false;
    const double q = qtyText(qty, &zero);
    if (!zero) IncreaseBatchStock(goods, warehouse, q, expiry, batchNo, prodDate);
}

void DecreaseBatchStock(const QString& goods, const QString& warehouse, const QString& qty, const QString& expiry,
                        const QString& batchNo, const QString& prodDate) {
    bool zero = false;
    const double q = qtyText(qty, &zero);
    if (!zero) DecreaseBatchStock(goods, warehouse, q, expiry, batchNo, prodDate);
}

QString GetBatchStockQty(const QString& batchNo, const QString& expiry, const QString& prodDate,
                         const QString& goods, const QString& warehouse) {
    const QVariant v = Scalar(QStringLiteral("select t_sl from jxc_tkc where ") + kLedgerBatchKey +
                                  QStringLiteral(" order by id limit 1"),
                              {goods, warehouse, ledgerKey(expiry), ledgerKey(NormalizeBatchNo(batchNo)), ledgerKey(prodDate)});
    if (!v.isValid() || v.isNull()) return QStringLiteral("0");
    return NumText(Num(v));
}

bool BatchExists(const QString& batchNo, const QString& expiry, const QString& prodDate, const QString& goods,
                 const QString& warehouse) {
    return Scalar(QStringLiteral("select 1 from jxc_tkc where ") + kLedgerBatchKey + QStringLiteral(" limit 1"),
                  {goods, warehouse, ledgerKey(expiry), ledgerKey(NormalizeBatchNo(batchNo)), ledgerKey(prodDate)})
        .isValid();
}

bool EarliestStockBatch(const QString& goods, const QString& warehouse, StockBatch* batch) {
    const Rows r = Sel(QStringLiteral("select coalesce(t_ph,'') t_ph, coalesce(t_yxq,'') t_yxq, coalesce(t_scrq,'') "
                                      "t_scrq, t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_sl>0 "
                                      "order by coalesce(t_yxq,''), id limit 1"),
                       {goods, warehouse});
    if (r.empty()) return false;
    if (batch) *batch = {r.s(0, "t_ph"), r.s(0, "t_yxq"), r.s(0, "t_scrq"), r.d(0, "t_sl")};
    return true;
}

// --------------------------------------------------------------- month totals

bool RefreshDailyStockTotals(const QString& month) {
    Exec(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, ck_sn, g_sn, kc_zsl) "
                        "select 0, 0, 0, c.ck_sn, '00000000', 0 from jxc_ckxx c "
                        "where not exists (select 1 from jxc_kcsp k where k.ck_sn=c.ck_sn and k.g_sn='00000000')"));
    const Rows missing = Sel(QStringLiteral("select ck_sn from jxc_ckxx c where not exists "
                                            "(select 1 from jxc_kcjs j where j.js_rq=? and j.ck_sn=c.ck_sn) "
                                            "order by ck_sn"),
                             {month});
    if (missing.empty()) return false;
    for (int n = 0; n < missing.size(); ++n)
        Exec(QStringLiteral("insert into jxc_kcjs (js_rq, js_sl, js_zje, js_xssl, js_xsje, js_cgsl, js_cgje, "
                            "js_xslr, js_xscb, ck_sn) values (?, 0, 0, 0, 0, 0, 0, 0, 0, ?)"),
             {month, missing.v(n, "ck_sn")});
    Exec(QStringLiteral("update jxc_kcjs set "
                        "js_sl=(select coalesce(sum(k.kc_sl),0) from jxc_kcsp k where k.ck_sn=jxc_kcjs.ck_sn), "
                        "js_zje=(select coalesce(sum(coalesce(k.kc_sl,0)*coalesce(k.kc_cbj,0)),0) from jxc_kcsp k "
                        "where k.ck_sn=jxc_kcjs.ck_sn) "
                        "where js_rq=? and exists (select 1 from jxc_kcsp k where k.ck_sn=jxc_kcjs.ck_sn)"),
         {month});
    return true;
}

void RefreshWarehouseDailyStock(const QString& warehouse, const QString& month) {
    const Rows t = Sel(QStringLiteral("select coalesce(sum(kc_sl),0) q, "
                                      "coalesce(sum(coalesce(kc_sl,0)*coalesce(kc_cbj,0)),0) v "
                                      "from jxc_kcsp where ck_sn=?"),
                       {warehouse});
    Exec(QStringLiteral("update jxc_kcjs set js_sl=?, js_zje=? where js_rq=? and ck_sn=?"),
         {t.d(0, "q"), t.d(0, "v"), month, warehouse});
}

void MoveMonthTotals(const QString& warehouse, const QString& month, const StockChange& change) {
    if (month.isEmpty() || (change.quantity == 0 && change.value == 0)) return;
    Exec(QStringLiteral("update jxc_kcjs set js_sl=coalesce(js_sl,0)+?, js_zje=coalesce(js_zje,0)+? "
                        "where js_rq=? and ck_sn=?"),
         {change.quantity, change.value, month, warehouse});
}

QString NewestMonthOf(const QString& warehouse) {
    return ScalarText(QStringLiteral("select max(js_rq) from jxc_kcjs where ck_sn=?"), {warehouse});
}

void SettleNotedMonthTotals() {
    const QStringList warehouses = NotedStockWarehouses();
    ForgetStockRowNotes();
    for (const QString& wh : warehouses) {
        const QString newest = NewestMonthOf(wh);
        if (!newest.isEmpty()) RefreshWarehouseDailyStock(wh, newest);
    }
}

// ----------------------------------------------------------------- cost prices

namespace {
// The goods' fixed cost when its g_gdcbj flag is set.
bool fixedCost(const QString& goods, double* cost) {
    const Rows g = Sel(QStringLiteral("select g_gdcbj, g_jj from jxc_goods where g_sn=? limit 1"), {goods});
    if (g.empty() || !IsTrue(g.s(0, "g_gdcbj"))) return false;
    *cost = g.d(0, "g_jj");
    return true;
}

// kc_cbj of the stock row, else the goods' g_pjjj, else 0.
double stockOrGoodsCost(const QString& goods, const QString& wh) {
    const QVariant c = Scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                              {goods, wh});
    if (c.isValid() && !c.isNull() && !Text(c).isEmpty()) return Num(c);
    return ScalarNum(QStringLiteral("select g_pjjj from jxc_goods where g_sn=? limit 1"), {goods});
}

// gl_pjjj of the first row a statement finds; false when it finds none.
bool ledgerCost(const QString& sql, const QVariantList& params, double* cost) {
    const QVariant v = Scalar(sql, params);
    if (!v.isValid() || v.isNull()) return false;
    *cost = Num(v);
    return true;
}
}  // namespace

double GetCostPrice(const QString& goods, const QString& warehouse) {
    double c = 0;
    if (!fixedCost(goods, &c)) c = stockOrGoodsCost(goods, warehouse);
    return RoundToDecimals(c, PriceDec());
}

double GetCostPriceAt(const QString& goods, const QString& warehouse, const QString& date) {
    double c = 0;
    if (fixedCost(goods, &c)) return RoundToDecimals(c, PriceDec());
    bool found = false;
    if (!IsTrue(cs_cs009)) {
        found = ledgerCost(QStringLiteral("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<=? "
                                          "order by gl_kdrq desc, id desc limit 1"),
                           {goods, warehouse, date}, &c) ||
                ledgerCost(QStringLiteral("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>? "
                                          "order by gl_kdrq, id limit 1"),
                           {goods, warehouse, date}, &c);
    }
    if (!found || c == 0) c = stockOrGoodsCost(goods, warehouse);
    return RoundToDecimals(c, PriceDec());
}

double GetCostPriceBefore(const QString& goods, const QString& warehouse, const QString& date, const QString& rowId) {
    double c = 0;
    if (fixedCost(goods, &c)) return RoundToDecimals(c, PriceDec());
    const qint64 id = rowId.toLongLong();
    const QString base = QStringLiteral("select gl_pjjj from jxc_goodslist where g_sn=? and ck_sn=? and ");
    const bool found =
        ledgerCost(base + QStringLiteral("gl_kdrq=? and id<? and gl_flag<>'qc' order by id desc limit 1"),
                   {goods, warehouse, date, id}, &c) ||
        ledgerCost(base + QStringLiteral("gl_kdrq<? and gl_flag<>'qc' order by gl_kdrq desc, id desc limit 1"),
                   {goods, warehouse, date}, &c) ||
        ledgerCost(base + QStringLiteral("gl_kdrq<? order by gl_kdrq desc, id desc limit 1"), {goods, warehouse, date},
                   &c) ||
        ledgerCost(base + QStringLiteral("gl_kdrq<=? order by gl_kdrq desc, id desc limit 1"),
                   {goods, warehouse, date}, &c) ||
        ledgerCost(base + QStringLiteral("gl_kdrq>? order by gl_kdrq, id limit 1"), {goods, warehouse, date}, &c);
    if (!found || c == 0) c = stockOrGoodsCost(goods, warehouse);
    return RoundToDecimals(c, PriceDec());
}

// ---------------------------------------------------------------------- checks

QString CheckBatchStock(const QString& docNo, const QString& warehouse, const QString& kind) {
    struct KindDef {
        const char* kind;
        const char* table;
        const char* key;
        const char* qty;
        const char* verb;
        const char* ownWarehouse = nullptr;  // lines taking from warehouses of their own
    };
    static const KindDef defs[] = {
        {"CJ", "jxc_jhsp", "j_sn", "jh_zsl", "出库"},   {"CT", "jxc_thsp", "gl_djh", "th_zsl", "退货"},
        {"XS", "jxc_lsxssp", "gl_djh", "ls_zsl", "销售"}, {"XT", "jxc_xsthsp", "gl_djh", "th_zsl", "出库"},
        {"DB", "jxc_dbsp", "gl_djh", "db_zsl", "出库"},   {"JH", "jxc_khjhsp", "gl_djh", "jh_sl", "出库"},
        {"RK", "jxc_rksp", "gl_djh", "rk_zsl", "出库"},
        {"BS", "jxc_bssp", "gl_djh", "bs_sl", "报损"},
        // A split takes the header's goods from its batch; a bundle's parts
        // each come from their own warehouse.
        {"CF", "jxc_cfd", "gl_djh", "cf_sl", "拆分"},
        {"KB", "jxc_kbsp", "gl_djh", "kb_sl", "捆绑", "ck_sn"},
    };
    const KindDef* def = nullptr;
    for (const auto& d : defs)
        if (kind == QLatin1String(d.kind)) def = &d;
    if (!def) return {};

    const QString wh = def->ownWarehouse ? QLatin1String(def->ownWarehouse) : QStringLiteral("?");
    // What each batch holds is read with the sums, in one statement.
    const QString sql = QStringLiteral("select g_sn, %4 wh, coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, "
                                       "coalesce(t_scrq,'') scrq, sum(coalesce(%1,0)) q, "
                                       "(select coalesce(sum(t.t_sl),0) from jxc_tkc t where t.g_sn=%2.g_sn and "
                                       "t.ck_sn=%7 and coalesce(t.t_yxq,'')=coalesce(%2.t_yxq,'') and "
                                       "coalesce(t.t_ph,'')=coalesce(%2.t_ph,'') and "
                                       "coalesce(t.t_scrq,'')=coalesce(%2.t_scrq,'')) have from %2 "
                                       "where %3=? and coalesce(g_sn,'')<>'00000000'%6 "
                                       "group by g_sn%5, coalesce(t_ph,''), coalesce(t_yxq,''), coalesce(t_scrq,'') "
                                       "order by g_sn")
                            .arg(QLatin1String(def->qty), QLatin1String(def->table), QLatin1String(def->key), wh,
                                 def->ownWarehouse ? QStringLiteral(", ") + wh : QString(),
                                 // A customer-return line keeping a sales line's key is a cancelled
                                 // rest: it never reached the batch, and its un-audit leaves it.
                                 kind == QLatin1String("XT") ? QStringLiteral(" and coalesce(id2,0)=0") : QString(),
                                 def->ownWarehouse ? QLatin1String(def->table) + QLatin1Char('.') + wh : wh);
    QVariantList params;
    if (!def->ownWarehouse) params << warehouse << warehouse;
    params << docNo;
    const Rows sums = Sel(sql, params);
    for (int n = 0; n < sums.size(); ++n) {
        const double need = sums.d(n, "q");
        if (need <= 0) continue;
        const double have = sums.d(n, "have");
        // Sums of fractional quantities carry binary noise (0.1 + 0.2 is a
        // hair above 0.3): a shortfall far below any quantity decimal is none.
        if (have + 1e-9 >= need) continue;
        const QString prefix = kind == QLatin1String("JH") ? QStringLiteral("该单据对应的生产日期中至少一种商品库存不足，")
                                                           : QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足，");
        const QString verb = QString::fromUtf8(def->verb);
        const QString ending = IsTrue(cs_kc) ? verb + QStringLiteral("将会出现负库存，是否继续？")
                                             : QStringLiteral("不能") + verb + QStringLiteral("！");
        return prefix + QStringLiteral("\r\n\r\n“") + sums.s(n, "g_sn") + QStringLiteral("”：") + ending;
    }
    return {};
}

QString CheckMaxSaleQty(const QString& docNo) {
    const Rows r = Sel(QStringLiteral("select l.g_sn, max(g.g_name) g_name, max(g.g_xzsl) g_xzsl, "
                                      "sum(coalesce(l.ls_zsl, coalesce(l.ls_sl,0)*coalesce(nullif(l.g_zhxs,0),1))) q "
                                      "from jxc_lsxssp l join jxc_goods g on g.g_sn=l.g_sn "
                                      "where l.gl_djh=? group by l.g_sn order by l.g_sn"),
                       {docNo});
    for (int n = 0; n < r.size(); ++n) {
        const double limit = r.d(n, "g_xzsl");
        if (limit > 0 && limit + 1e-9 < r.d(n, "q"))  // the same tolerance as the batch check
            return QStringLiteral("其中的药品“") + r.s(n, "g_name") + QStringLiteral(" 每次最多销售数量为") +
                   NumText(limit) + QStringLiteral("”，") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("不能超过这个数量！");
    }
    return {};
}

// ---------------------------------------------------------------- stock at a day

namespace {
QString endOfDay(const QString& day) { return day.trimmed() + QStringLiteral(" 23:59:59"); }
// The latest ledger row of the stock row k by the bound end of a day.
QString latestRowBy() {
    return QStringLiteral("(select x.id from jxc_goodslist x where x.g_sn=k.g_sn and x.ck_sn=k.ck_sn and x.gl_kdrq<=? "
                          "order by x.gl_kdrq desc, x.id desc limit 1)");
}
}  // namespace

StockAtDayRows StockRowsAtDay(const QString& day) {
    return {QStringLiteral("jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn join jxc_goodslist l on l.id=") + latestRowBy(),
            QStringLiteral("g.g_sn<>'00000000'"), {endOfDay(day)}};
}

void AppendFoldedPairKey(std::string& key, std::string_view goods, std::string_view warehouse) {
    for (char ch : goods) key += (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
    key += '\0';
    for (char ch : warehouse) key += (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
}

namespace {

// The stock rows counted, one entry per goods item and warehouse as the
// database tells them apart (codes compared without case), in the order the
// database sorts them: each with its folded key (AppendFoldedPairKey) and how
// many stock rows it stands for.
class StockPairs {
public:
    void read(db::Cursor& rows) {
        std::string key;
        while (rows.next()) {
            if (rows.isNull(0) || rows.isNull(1)) continue;  // a code that is null matches no ledger row
            key.clear();
            AppendFoldedPairKey(key, rows.text(0), rows.text(1));
            if (size() > 0 && keyOf(size() - 1) == std::string_view(key)) {
                ++m_rows.back();
                continue;
            }
            if (size() > 0 && keyOf(size() - 1) > std::string_view(key)) stockPairsOutOfOrder();
            m_keys += key;
            m_starts.push_back(m_keys.size());
            m_rows.push_back(1);
        }
    }
    int size() const { return int(m_rows.size()); }
    int rowsOf(int pair) const { return m_rows[size_t(pair)]; }
    std::string_view keyOf(int pair) const {
        return std::string_view(m_keys).substr(m_starts[size_t(pair)], m_starts[size_t(pair) + 1] - m_starts[size_t(pair)]);
    }

private:
    [[noreturn]] static void stockPairsOutOfOrder() {
        throw db::Error(QStringLiteral("The stock rows did not come in the order of their codes."));
    }
    std::string m_keys;
    std::vector<size_t> m_starts{0};  // pair p's key runs from m_starts[p] to m_starts[p + 1]
    std::vector<int> m_rows;
};

// The latest ledger row of a pair within one of the days (up to the first
// day's end, or between the end of the day before and its own): its figures
// times the pair's stock rows count from its day on, until the day of the
// pair's next such row (-1: none), where the next one's take over.
struct LatestRow {
    qint64 id = 0;
    int rows = 0;
    int day = 0;
    int nextDay = -1;
    bool operator<(const LatestRow& o) const { return id < o.id; }
};

// Walks the ledger rows of the goods codes from `low` up to `high` ("": no
// end) dated up to the last day's end, in the order of the goods and
// warehouse index (each pair's rows by date, then id), beside `pairs` in the
// same order, and gives the latest row of each pair within each day, in the
// order of pair and day.
void latestRowsOfPairs(db::SqlConnection& on, const StockPairs& pairs, const std::string& low, const std::string& high,
                       const std::vector<std::string>& ends, std::vector<LatestRow>& out) {
    QString sql = QStringLiteral("select g_sn, ck_sn, gl_kdrq, id from jxc_goodslist where g_sn>=?");
    QVariantList params{QString::fromStdString(low)};
    if (!high.empty()) {
        sql += QStringLiteral(" and g_sn<?");
        params << QString::fromStdString(high);
    }
    sql += QStringLiteral(" and ck_sn is not null and +gl_kdrq<=? order by g_sn, ck_sn, gl_kdrq, id");
    params << QString::fromStdString(ends.back());
    db::Cursor rows(on, sql, params);
    const int days = int(ends.size()), to = pairs.size();
    int pair = 0;               // the first pair not yet passed
    bool matched = false;       // the rows read are the pair's
    bool started = false;
    std::string goods, warehouse, key;  // the codes of the rows read, as read, and their folded key
    int day = 0;
    qint64 latest = -1;         // the latest row of the pair within `day`
    size_t pairStart = out.size();  // the pair's first row in `out`
    const auto keep = [&] {
        if (latest < 0) return;
        if (out.size() > pairStart) out.back().nextDay = day;
        out.push_back({latest, pairs.rowsOf(pair), day, -1});
        latest = -1;
    };
    while (rows.next()) {
        const std::string_view g = rows.text(0), w = rows.text(1);
        if (!started || g != goods || w != warehouse) {
            started = true;
            goods.assign(g);
            warehouse.assign(w);
            key.clear();
            AppendFoldedPairKey(key, g, w);
            // Codes spelled in another case are the same pair.
            if (!(matched && pairs.keyOf(pair) == std::string_view(key))) {
                if (matched) {
                    keep();
                    ++pair;
                }
                while (pair < to && pairs.keyOf(pair) < std::string_view(key)) ++pair;
                matched = pair < to && pairs.keyOf(pair) == std::string_view(key);
                day = 0;
                pairStart = out.size();
            }
        }
        if (!matched) continue;  // no stock row counts it
        const std::string_view date = rows.text(2);
        while (day < days && std::string_view(ends[size_t(day)]) < date) {
            keep();
            ++day;
        }
        if (day < days) latest = rows.integer(3);
    }
    if (matched) keep();
}

}  // namespace

QVector<StockTotal> StockTotalsAtDays(const QStringList& days, const QString& warehouses, const QVariantList& params,
                                       int parts, const std::function<void(db::SqlConnection&)>& beside) {
    QVector<StockTotal> out;
    if (days.isEmpty()) {
        if (beside) beside(*MainDb());
        return out;
    }
    std::vector<std::string> ends;
    for (const QString& day : days) ends.push_back(endOfDay(day).toStdString());
    // Each stock row counted (rows of one goods item and warehouse counted as
    // often as they are there) with its figures at each day's end: those of
    // the latest ledger row of its goods and warehouse by then. The goods are
    // taken in parts, each read on a connection of its own reading one
    // snapshot with the others: its stock rows in the order of their codes,
    // and beside them its ledger rows along the ledger's goods and warehouse
    // index (each pair's rows by date, then id), nothing looked up, keeping
    // the latest row of each pair within each day. Those rows' figures are
    // then read along the table in parts of their ids, and the days settled
    // in order. One day alone is summed from each stock row's latest row,
    // looked up (a walk would pass every older row).
    db::SqlConnection& c = *MainDb();
    int wanted = parts;
    if (wanted <= 0) {
        const db::ResultSet b = c.select(QStringLiteral("select max(id) - min(id) + 1 from jxc_goodslist"), {});
        const qint64 span = b.rows.isEmpty() ? 0 : b.rows[0].value(0).toLongLong();
        wanted = int(std::clamp<qint64>(span / kStockLedgerRowsPerPart, 1, kStockLedgerParts));
    }
    db::SharedReadScope scope(c, wanted - 1 + (beside ? 1 : 0));
    const int n = 1 + std::max(0, scope.helpers() - (beside ? 1 : 0));
    // Runs readPart(connection, part) for the n parts side by side, and the
    // work beside on the helper left over (here, after them, without one).
    auto sideBySide = [&](const std::function<void(db::SqlConnection&, int)>& readPart,
                          const std::function<void(db::SqlConnection&)>& also) {
        // Joined before what they fill goes, should the part read here fail.
        std::vector<std::future<void>> reads;
        for (int i = 1; i < n; ++i) reads.push_back(std::async(std::launch::async, readPart, std::ref(scope.helper(i - 1)), i));
        const bool alsoBeside = also && scope.helpers() >= n;
        if (alsoBeside) reads.push_back(std::async(std::launch::async, also, std::ref(scope.helper(n - 1))));
        std::exception_ptr failed;
        try {
            readPart(c, 0);
            if (also && !alsoBeside) also(c);
        } catch (...) {
            failed = std::current_exception();
        }
        for (std::future<void>& f : reads) {
            try {
                f.get();
            } catch (...) {
                if (!failed) failed = std::current_exception();
            }
        }
        if (failed) std::rethrow_exception(failed);
    };

    // The parts' first goods codes: the codes standing at equal shares of
    // the stock rows.
    std::vector<std::string> low{std::string()};
    if (n > 1) {
        const qint64 count = c.select(QStringLiteral("select count(*) from jxc_kcsp"), {}).rows.value(0).value(0).toLongLong();
        std::string folded;
        for (int i = 1; i < n; ++i) {
            db::Cursor at(c, QStringLiteral("select g_sn from jxc_kcsp where g_sn is not null order by g_sn limit 1 offset ?"),
                          {count * i / n});
            if (!at.next()) break;
            std::string code(at.text(0));
            at.run();
            std::string key;
            AppendFoldedPairKey(key, code, {});
            if (key <= folded) continue;  // the same goods item as the part before
            folded = key;
            low.push_back(std::move(code));
        }
    }
    const int partCount = int(low.size());
    struct Part {
        StockPairs pairs;
        std::vector<LatestRow> latest;
        StockTotal oneDay;
    };
    std::vector<Part> part(static_cast<size_t>(partCount));
    const bool oneDay = ends.size() == 1;
    sideBySide(
        [&](db::SqlConnection& on, int i) {
            if (i >= partCount) return;
            const std::string high = i + 1 < partCount ? low[size_t(i) + 1] : std::string();
            const StockAtDayRows at = StockRowsAtDay(days.first());
            QVariantList p{QString::fromStdString(low[size_t(i)])};
            QString where = at.where + QStringLiteral(" and k.g_sn>=?");
            if (!high.empty()) {
                where += QStringLiteral(" and k.g_sn<?");
                p << QString::fromStdString(high);
            }
            if (!warehouses.isEmpty()) where += QStringLiteral(" and ") + warehouses;
            if (oneDay) {
                // One day: each stock row's latest ledger row by then, looked
                // up by its goods and warehouse, summed.
                db::Cursor rows(on,
                                QStringLiteral("select l.gl_kc, l.gl_kczje from jxc_kcsp k join jxc_goods g on "
                                               "g.g_sn=k.g_sn left join jxc_goodslist l on l.id=") +
                                    latestRowBy() + QStringLiteral(" where ") + where,
                                at.params + p + params);
                StockTotal& t = part[size_t(i)].oneDay;
                while (rows.next()) {
                    t.quantity += rows.number(0).toDouble();
                    t.value += rows.number(1).toDouble();
                }
                return;
            }
            {
                db::Cursor rows(on,
                                QStringLiteral("select k.g_sn, k.ck_sn from jxc_kcsp k join jxc_goods g on g.g_sn=k.g_sn "
                                               "where ") +
                                    where + QStringLiteral(" order by k.g_sn, k.ck_sn"),
                                p + params);
                part[size_t(i)].pairs.read(rows);
            }
            latestRowsOfPairs(on, part[size_t(i)].pairs, low[size_t(i)], high, ends, part[size_t(i)].latest);
        },
        beside);

    // Their figures, read along the table in parts of the ids, each adding
    // to its own day and taken off again at its pair's next one.
    qint64 firstId = 0, lastId = -1;
    bool any = false;
    for (const Part& p : part)
        for (const LatestRow& r : p.latest) {
            firstId = any ? std::min(firstId, r.id) : r.id;
            lastId = any ? std::max(lastId, r.id) : r.id;
            any = true;
        }
    std::vector<std::vector<LatestRow>> byId(static_cast<size_t>(n));
    const qint64 span = lastId - firstId + 1;
    const auto chunkOf = [&](qint64 id) { return size_t((id - firstId) * n / span); };
    std::vector<size_t> sizes(static_cast<size_t>(n));
    for (const Part& p : part)
        for (const LatestRow& r : p.latest) ++sizes[chunkOf(r.id)];
    for (int i = 0; i < n; ++i) byId[size_t(i)].reserve(sizes[size_t(i)]);
    for (Part& p : part) {
        for (const LatestRow& r : p.latest) byId[chunkOf(r.id)].push_back(r);
        p.latest = {};
    }
    std::vector<std::vector<StockTotal>> moved(static_cast<size_t>(n), std::vector<StockTotal>(ends.size()));
    if (any) {
        sideBySide(
            [&](db::SqlConnection& on, int i) {
                std::vector<LatestRow>& kept = byId[size_t(i)];
                if (kept.empty()) return;
                std::sort(kept.begin(), kept.end());
                std::vector<StockTotal>& into = moved[size_t(i)];
                db::Cursor rows(on, QStringLiteral("select id, gl_kc, gl_kczje from jxc_goodslist where id>=? and id<=?"),
                                {kept.front().id, kept.back().id});
                size_t at = 0;
                while (at < kept.size() && rows.next()) {
                    const qint64 id = rows.integer(0);
                    while (at < kept.size() && kept[at].id < id) ++at;
                    if (at == kept.size() || kept[at].id != id) continue;
                    const LatestRow& r = kept[at++];
                    const double kc = r.rows * rows.number(1).toDouble(), kczje = r.rows * rows.number(2).toDouble();
                    into[size_t(r.day)].quantity += kc;
                    into[size_t(r.day)].value += kczje;
                    if (r.nextDay < 0) continue;
                    into[size_t(r.nextDay)].quantity -= kc;
                    into[size_t(r.nextDay)].value -= kczje;
                }
                kept = {};
            },
            {});
    }
    scope.release();

    StockTotal total;
    for (const Part& p : part) {
        total.quantity += p.oneDay.quantity;
        total.value += p.oneDay.value;
    }
    for (size_t d = 0; d < ends.size(); ++d) {
        for (const std::vector<StockTotal>& m : moved) {
            total.quantity += m[d].quantity;
            total.value += m[d].value;
        }
        out << total;
    }
    return out;
}

double StockValueAtDay(const QString& day) { return StockTotalsAtDays({day}).value(0).value; }
