/*
 * Carries a stocktake from picking batches to the audited document. Picked batches are staged in
 * jxc_tempspxf with book quantity and cost, CopyPickedBatches moves them to jxc_kcpdsp under a
 * document number, and SaveStocktake then writes the jxc_kcpd header and audits it if asked. Until
 * that header exists, lines belong to the operator and program instance that entered them;
 * afterwards they belong to the document, and changes need it still pending. Writes run inside
 * RunAtomically, where a thrown Refused ends the work and comes back as the Outcome. The Statement
 * functions only build the SQL of the lists.
 */
#include "services/stock/stocktake.h"
#include "services/core/moneyrange.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/core/outcome.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/posting/unaudit.h"

#include <QSet>

using posting::Exec;
using posting::Refused;
using posting::Rows;
using posting::RunAtomically;
using posting::Sel;

namespace stock {

namespace {

const QString kAlreadyStaged = QStringLiteral("该商品已加入，不能重复加入！");

// Meant for use inside a RunAtomically body: the throw leaves the body at once, so nothing after
// the failed check is written.
[[noreturn]] void takeRefuse(const QString& text) { throw Refused(Outcome::refused(text)); }

// The batch identity among a goods item's rows of jxc_tempspxf or
// jxc_kcpdsp: batch number, expiry and production date compared as text.
const char* kBatchKey = "coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? and coalesce(t_scrq,'')=?";

// A batch field as stored and compared: never null.
QString takeKey(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// Takes the stock row with the lowest id if the goods item has several in the warehouse.
double warehouseCost(const QString& goods, const QString& warehouse) {
    return posting::ScalarNum(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? and ck_sn=? order by id limit 1"),
                              {goods, warehouse});
}

}  // namespace

// The sign follows the difference: counted 8 against book 10 at cost 2.5 gives -5, a surplus gives
// a positive value. The result is rounded to cs_jews decimals only while cs_zjews is on.
double StocktakeDifferenceValue(double counted, double book, double cost) {
    const double v = (counted - book) * cost;
    return IsTrue(cs_zjews) ? RoundToDecimals(v, int(posting::Num(cs_jews))) : v;
}

// With neither expiry nor production date given, the batch number alone decides and the lowest id
// wins. As soon as one of the two is given, both are compared, so a batch with an expiry but no
// production date matches only a row whose production date is empty too.
double BatchBookQuantity(const QString& warehouse, const CountedBatch& b) {
    QString sql = QStringLiteral("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_ph,'')=?");
    QVariantList p{b.goods, warehouse, takeKey(b.batch)};
    if (!b.expiry.isEmpty() || !b.production.isEmpty()) {
        sql += QStringLiteral(" and coalesce(t_yxq,'')=? and coalesce(t_scrq,'')=?");
        p << takeKey(b.expiry) << takeKey(b.production);
    }
    return posting::ScalarNum(sql + QStringLiteral(" order by id limit 1"), p);
}

// Looks only among the rows of this operator and program instance; rows stored without an instance
// key count as belonging to it. The same batch may therefore be staged by another operator at the
// same time.
bool BatchStaged(const CountedBatch& b) {
    return !Sel(QStringLiteral("select 1 from jxc_tempspxf where coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) and g_sn=? and ") +
                    QLatin1String(kBatchKey) + QStringLiteral(" limit 1"),
                {CurrentOperatorName, ProgramKey(), b.goods, takeKey(b.batch), takeKey(b.expiry), takeKey(b.production)})
                .empty();
}

namespace {

// A null `counted` means the batch is taken over as booked: the count equals the book quantity and
// the difference value is 0. In that case the quantity checks are skipped, so a negative book
// stock can be staged as it is.
Outcome stage(const QString& warehouse, const CountedBatch& b, const double* counted) {
    if (counted)
        if (const Outcome o = money::CheckQuantities({*counted}); !o.ok()) return o;
    if (counted && *counted < 0) return Outcome::refused(QStringLiteral("数量不能为负数！"));
    return RunAtomically([&] {
        // Checked in the same atomic step as the insert, so the answer still holds when the row is
        // written.
        if (BatchStaged(b)) takeRefuse(kAlreadyStaged);
        const double book = BatchBookQuantity(warehouse, b);
        const double cost = warehouseCost(b.goods, warehouse);
        const double q = counted ? *counted : book;
        // The column names do not tell their use: ts_dj holds the book quantity, ts_sl the count,
        // ts_dzl the cost, ts_zje the difference value and ts_je the book quantity again. Book 10,
        // cost 3 and a count of 7 give a ts_zje of -9. CopyPickedBatches relies on this layout.
        Exec(QStringLiteral("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_dzl, ts_zje, ts_je, a_name, a_inst, "
                            "t_yxq, t_ph, t_scrq) values (?,?,?,?,?,?,?,?,?,?,?)"),
             {b.goods, book, q, cost, StocktakeDifferenceValue(q, book, cost), book, CurrentOperatorName, ProgramKey(),
              takeKey(b.expiry),
              takeKey(b.batch), takeKey(b.production)});
    });
}

}  // namespace

Outcome StagePickedBatch(const QString& warehouse, const CountedBatch& b, double counted) {
    return stage(warehouse, b, &counted);
}

Outcome StageBatchAsBooked(const QString& warehouse, const CountedBatch& b) { return stage(warehouse, b, nullptr); }

// Values the new count against the book quantity and cost stored at staging, not against today's
// stock, so the row stays consistent in itself.
Outcome ChangeStagedCount(qint64 stagingId, double counted) {
    if (const Outcome o = money::CheckQuantities({counted}); !o.ok()) return o;
    if (counted < 0) return Outcome::refused(QStringLiteral("数量不能为负数！"));
    return RunAtomically([&] {
        // Selecting by owner as well as id makes another operator's row look absent; the update
        // below can then go by id alone.
        const Rows r = Sel(QStringLiteral("select ts_dj, ts_dzl from jxc_tempspxf where id=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                           {stagingId, CurrentOperatorName, ProgramKey()});
        if (r.empty()) takeRefuse(QStringLiteral("该商品已不在所选商品中！"));
        Exec(QStringLiteral("update jxc_tempspxf set ts_sl=?, ts_zje=? where id=?"),
             {counted, StocktakeDifferenceValue(counted, r.d(0, "ts_dj"), r.d(0, "ts_dzl")), stagingId});
    });
}

// Works in two modes. A positive pendingId adds the lines to that pending document and takes the
// number from its header; 0 adds them to the entry under the number settled from *no, so `no` may
// be null only in the first mode. *no is changed only after success.
Outcome CopyPickedBatches(QString* no, const QString& date, qint64 pendingId) {
    QString settled;
    const Outcome o = RunAtomically([&] {
        if (pendingId > 0) {
            const Rows h = Sel(QStringLiteral("select gl_djh from jxc_kcpd where id=? and coalesce(pd_status,0)=0"),
                               {pendingId});
            if (h.empty()) throw Refused(Outcome::changed(QStringLiteral("该盘点单已不是待审核单据！")));
            settled = h.s(0, "gl_djh");
        } else {
            // The number may be settled here, before any header exists; SaveStocktake later looks
            // for the lines under the number it settles from its own proposal.
            settled = SettleDocNo(QStringLiteral("PD"), *no, date);
        }
        // The lines of the entry are the operator's; a pending document's are everyone's.
        const QString mine = pendingId > 0 ? QString() : QStringLiteral(" and ") + OwnRows();
        // Puts the values in front that the shared start of both line queries needs. For an entry,
        // {goods, ph, yxq, scrq} becomes {number, operator, program key, goods, ph, yxq, scrq};
        // for a pending document only the number is put in front. It has to agree with the text in
        // `mine`.
        auto lineParams = [&](QVariantList p) {
            p.prepend(settled);
            if (pendingId == 0) {
                p.insert(1, CurrentOperatorName);
                p.insert(2, ProgramKey());
            }
            return p;
        };
        // Ordered by id, so the lines get their ids in the order the batches were picked.
        const Rows staged = Sel(QStringLiteral("select s.*, (select g_name from jxc_goods g where g.g_sn=s.g_sn limit 1) "
                                               "gname from jxc_tempspxf s where coalesce(s.a_name,'')=? and coalesce(s.a_inst,'') in ('',?) order by s.id"),
                                {CurrentOperatorName, ProgramKey()});
        // The first refused batch ends the whole copy: no line is added and the staged rows stay,
        // so the operator can remove the batch named in the message and try again.
        for (int n = 0; n < staged.size(); ++n) {
            const QString goods = staged.s(n, "g_sn");
            const QString named = QStringLiteral("【") + goods + QStringLiteral(" ") + staged.s(n, "gname") +
                                  QStringLiteral("】");
            // Picked lines always carry their batch fields (empty, never null).
            const QString ph = takeKey(staged.s(n, "t_ph")), yxq = takeKey(staged.s(n, "t_yxq")), scrq = takeKey(staged.s(n, "t_scrq"));
            // For an entry this looks at the operator's own lines, for a pending document at all
            // its lines, whoever added them.
            if (!Sel(QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=?") + mine +
                         QStringLiteral(" and g_sn=? and ") + QLatin1String(kBatchKey) + QStringLiteral(" limit 1"),
                     lineParams({goods, ph, yxq, scrq}))
                     .empty())
                takeRefuse(named + kAlreadyStaged);
            // A line without batch fields counts the goods' whole stock in
            // the warehouse (an imported line); a batch beside it would
            // count part of that stock twice.
            if (!Sel(QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=?") + mine +
                         QStringLiteral(" and g_sn=? and t_ph is null and t_yxq is null and t_scrq is null limit 1"),
                     lineParams({goods}))
                     .empty())
                takeRefuse(named + QStringLiteral("已按仓库库存导入盘点，不能再按批次加入！"));
            // Here the staged values get their lasting columns: ts_sl becomes pd_sl (counted),
            // ts_dj becomes kc_sl (book), ts_dzl becomes pd_dj (cost), ts_zje becomes pd_zje and
            // ts_je becomes kc_zsl.
            Exec(QStringLiteral("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, "
                                "a_inst, t_yxq, t_ph, t_scrq) values (?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {settled, goods, staged.v(n, "ts_sl"), staged.v(n, "ts_dj"), staged.v(n, "ts_dzl"),
                  staged.v(n, "ts_zje"), staged.v(n, "ts_je"), CurrentOperatorName, ProgramKey(), yxq, ph, scrq});
        }
        // Emptied in the same atomic step as the inserts, so a batch is either still staged or
        // already a line, never both.
        Exec(QStringLiteral("delete from jxc_tempspxf where coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
        // An entry has no header yet; its totals are summed when SaveStocktake writes one.
        if (pendingId > 0) UpdateStocktakeTotals(settled);
    });
    if (o.ok() && no) *no = settled;
    return o;
}

// The difference value is worked out again from the book quantity and cost kept in the line.
// `pending` tells whether the line belongs to a saved document, whose state must then be checked
// and whose totals must follow.
Outcome ChangeLineCount(qint64 lineId, double counted, bool pending) {
    if (const Outcome o = money::CheckQuantities({counted}); !o.ok()) return o;
    if (counted < 0) return Outcome::refused(QStringLiteral("数量不能为负数！"));
    return RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select gl_djh, kc_sl, pd_dj from jxc_kcpdsp where id=?"), {lineId});
        if (r.empty()) takeRefuse(QStringLiteral("该商品已不在盘点单中！"));
        const QString no = r.s(0, "gl_djh");
        // Checked inside the atomic step, since the document may have been audited or deleted
        // after the list was shown.
        if (pending && Sel(QStringLiteral("select 1 from jxc_kcpd where gl_djh=? and coalesce(pd_status,0)=0"), {no}).empty())
            throw Refused(Outcome::changed(QStringLiteral("该盘点单已不是待审核单据！")));
        const double value = StocktakeDifferenceValue(counted, r.d(0, "kc_sl"), r.d(0, "pd_dj"));
        // A pending line takes the name of whoever changed it. An entry line keeps its a_name,
        // because that name is what marks it as the operator's own.
        if (pending) {
            Exec(QStringLiteral("update jxc_kcpdsp set pd_sl=?, pd_zje=?, a_name=? where id=?"),
                 {counted, value, CurrentOperatorName, lineId});
            UpdateStocktakeTotals(no);
        } else {
            Exec(QStringLiteral("update jxc_kcpdsp set pd_sl=?, pd_zje=? where id=?"), {counted, value, lineId});
        }
    });
}

// Removes the given line and, while the number has no saved header, the operator's other lines of
// the same goods item too: with three batches of one item entered, deleting one line removes all
// three. A line that is already gone counts as success.
Outcome DeleteEntryGoods(qint64 lineId) {
    return RunAtomically([&] {
        const Rows r = Sel(QStringLiteral("select gl_djh, g_sn from jxc_kcpdsp where id=?"), {lineId});
        if (r.empty()) return;
        Exec(QStringLiteral("delete from jxc_kcpdsp where id=?"), {lineId});
        // Lines under a saved header's number belong to that document.
        if (!Sel(QStringLiteral("select 1 from jxc_kcpd where gl_djh=? limit 1"), {r.v(0, "gl_djh")}).empty()) return;
        // Limited to operator and program instance, because others may have entry lines under the
        // same number before it is saved.
        Exec(QStringLiteral("delete from jxc_kcpdsp where gl_djh=? and g_sn=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
             {r.v(0, "gl_djh"), r.v(0, "g_sn"), CurrentOperatorName, ProgramKey()});
    });
}

// Taking out the last line also deletes the header, so no pending document without lines is left
// by this call. A line that no longer exists gives success with *documentGone false.
Outcome DeletePendingStocktakeLine(qint64 lineId, bool* documentGone) {
    bool gone = false;
    const Outcome o = RunAtomically([&] {
        const QString no = posting::ScalarText(QStringLiteral("select gl_djh from jxc_kcpdsp where id=?"), {lineId});
        if (no.isEmpty()) return;
        if (Sel(QStringLiteral("select 1 from jxc_kcpd where gl_djh=? and coalesce(pd_status,0)=0"), {no}).empty())
            throw Refused(Outcome::changed(QStringLiteral("该盘点单已不是待审核单据！")));
        Exec(QStringLiteral("delete from jxc_kcpdsp where id=?"), {lineId});
        if (Sel(QStringLiteral("select 1 from jxc_kcpdsp where gl_djh=? limit 1"), {no}).empty()) {
            Exec(QStringLiteral("delete from jxc_kcpd where gl_djh=? and coalesce(pd_status,0)=0"), {no});
            gone = true;
        } else {
            UpdateStocktakeTotals(no);
        }
    });
    // `gone` is set inside the atomic step and may belong to work that was undone afterwards, so
    // it counts only together with a good outcome.
    if (documentGone) *documentGone = o.ok() && gone;
    return o;
}

// Sums the lines afresh instead of adding a difference, so it has to run after the line changes
// and within the same atomic step. A number without lines gets 0, and an audited header is left
// alone.
void UpdateStocktakeTotals(const QString& no) {
    Exec(QStringLiteral("update jxc_kcpd set pd_sl=(select coalesce(sum(pd_sl),0) from jxc_kcpdsp l where l.gl_djh=?), "
                        "kc_sl=(select coalesce(sum(kc_sl),0) from jxc_kcpdsp l where l.gl_djh=?) "
                        "where gl_djh=? and coalesce(pd_status,0)=0"),
         {no, no, no});
}

// The class code must match exactly here, whereas the stock lists take it as a prefix. Batches
// with negative stock are offered for counting, those with 0 or no quantity are not.
Statement StocktakeBatchesStatement(const QString& warehouse, const QString& classCode) {
    Statement s;
    s.sql = QStringLiteral(
        "select t.id, t.g_sn, g.g_name, g.g_jm, g.g_sptm, g.dw_name, g.gg_name, g.g_jc, g.hj_name, g.g_sccs, t.t_sl, "
        "t.t_ph, t.t_yxq, t.t_scrq from jxc_tkc t join jxc_goods g on g.g_sn=t.g_sn where t.ck_sn=? and "
        "coalesce(t.t_sl,0)<>0 and coalesce(g.g_jy,0)=0 and t.g_sn<>'00000000'");
    s.params << warehouse;
    if (!classCode.isEmpty()) {
        s.sql += QStringLiteral(" and g.gc_sn=?");
        s.params << classCode;
    }
    s.sql += QStringLiteral(" order by t.g_sn, t.id");
    return s;
}

// Newest pick first for the screen; CopyPickedBatches reads the same rows oldest first.
Statement StagedBatchesStatement() {
    return {QStringLiteral("select s.id, s.g_sn, g.g_name, g.dw_name, g.gg_name, s.ts_dj, s.ts_sl, s.ts_zje, s.t_yxq, "
                           "s.t_ph, s.t_scrq from jxc_tempspxf s left join jxc_goods g on g.g_sn=s.g_sn "
                           "where s.a_name=? and coalesce(s.a_inst,'') in ('',?) order by s.id desc"),
            {CurrentOperatorName, ProgramKey()}};
}

namespace {

// Needs the header under alias h and the warehouse under alias c. A missing total counts as 0 in
// cysl, so the difference is not null.
const char* kHeaderColumns =
    "h.id, h.gl_djh, h.pd_rq, h.pd_sl, h.kc_sl, coalesce(h.pd_sl,0)-coalesce(h.kc_sl,0) cysl, h.ck_sn, "
    "coalesce(c.ck_name,'') ck_name, h.a_name, h.pd_checker, h.pd_chkrq, h.pd_note";

// Continues a statement that already has a where clause, hence the leading " and "; without
// conditions it adds nothing.
QString takeWhereOf(const QStringList& conditions) {
    const QString all = AllOf(conditions);
    return all.isEmpty() ? QString() : QStringLiteral(" and ") + all;
}

}  // namespace

Statement PendingStocktakesStatement(const QString& takeKey) {
    Statement s;
    s.sql = QStringLiteral("select %1 from jxc_kcpd h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                           "where coalesce(h.pd_status,0)=0")
                .arg(QLatin1String(kHeaderColumns));
    QStringList c;
    // "-1" asks for every warehouse the operator may see, so the list is limited by the operator's
    // scope and not by a choice on screen.
    c << WarehouseCondition(QStringLiteral("h.ck_sn"), QStringLiteral("-1"), s.params);
    c << ContainsAny({QStringLiteral("h.gl_djh")}, SanitizeInput(takeKey.trimmed()), s.params);
    s.sql += takeWhereOf(c) + QStringLiteral(" order by h.gl_djh");
    return s;
}

Statement AuditedStocktakesStatement(const QString& from, const QString& to, const QString& takeKey) {
    Statement s;
    s.sql = QStringLiteral("select %1 from jxc_kcpd h left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                           "where h.pd_status=1 and h.pd_rq between ? and ?")
                .arg(QLatin1String(kHeaderColumns));
    // The period's two placeholders stand before the warehouse and the keyword, so they are bound
    // first. The end time takes in documents stamped with a time on the last day.
    s.params << from << to + QStringLiteral(" 23:59:59");
    QStringList c;
    c << WarehouseCondition(QStringLiteral("h.ck_sn"), QStringLiteral("-1"), s.params);
    c << ContainsAny({QStringLiteral("h.gl_djh")}, SanitizeInput(takeKey.trimmed()), s.params);
    s.sql += takeWhereOf(c) + QStringLiteral(" order by h.gl_djh desc");
    return s;
}

Statement AuditedStocktakeLinesStatement(const QString& from, const QString& to, const QString& takeKey) {
    Statement s;
    // The inner join to audited headers keeps out the lines of pending documents and of entries
    // not yet saved.
    s.sql = QStringLiteral(
        "select l.id, l.gl_djh, h.pd_rq, l.g_sn, g.g_name, g.dw_name, g.gg_name, l.pd_sl, l.kc_sl, "
        "coalesce(l.pd_sl,0)-coalesce(l.kc_sl,0) cysl, l.pd_dj, l.pd_zje, g.hj_name, coalesce(c.ck_name,'') ck_name, "
        "l.a_name, h.pd_checker, h.pd_chkrq, l.t_ph, l.t_yxq, l.t_scrq from jxc_kcpdsp l "
        "join jxc_kcpd h on h.gl_djh=l.gl_djh and h.pd_status=1 left join jxc_goods g on g.g_sn=l.g_sn "
        "left join jxc_ckxx c on c.ck_sn=h.ck_sn where h.pd_rq between ? and ?");
    s.params << from << to + QStringLiteral(" 23:59:59");
    QStringList c;
    c << WarehouseCondition(QStringLiteral("h.ck_sn"), QStringLiteral("-1"), s.params);
    c << ContainsAny({QStringLiteral("l.g_sn"), QStringLiteral("g.g_jm"), QStringLiteral("g.g_name")},
                     SanitizeInput(takeKey.trimmed()), s.params);
    s.sql += takeWhereOf(c) + QStringLiteral(" order by l.gl_djh desc, l.id");
    return s;
}

Statement StocktakeLinesStatement(const QString& no) {
    return {QStringLiteral("select l.*, coalesce(l.pd_sl,0)-coalesce(l.kc_sl,0) cysl, g.g_name, g.dw_name, g.gg_name, "
                           "g.color_name, g.g_sccs, g.hj_name from jxc_kcpdsp l left join jxc_goods g on g.g_sn=l.g_sn "
                           "where l.gl_djh=? order by l.id desc"),
            {no}};
}

// The header is deleted first, and the number of rows it removes is the test: 0 means the document
// was audited or deleted in the meantime, and the lines are not touched.
Outcome DeletePendingStocktake(const QString& no) {
    if (!HasPermission(QStringLiteral("kcgl"), 2)) return Outcome::refused(QStringLiteral("您没有删除库存盘点单的权限！"));
    return RunAtomically([&] {
        if (Exec(QStringLiteral("delete from jxc_kcpd where gl_djh=? and coalesce(pd_status,0)=0"), {no}) == 0)
            throw Refused(Outcome::changed(QStringLiteral("该盘点单已不是待审核单据！")));
        // Lines are tied to a header only by its number. If another header still carries this
        // number, the lines stay with it and no log entry is written.
        if (!Sel(QStringLiteral("select 1 from jxc_kcpd where gl_djh=? limit 1"), {no}).empty()) return;
        Exec(QStringLiteral("delete from jxc_kcpdsp where gl_djh=?"), {no});
        WriteLog(QStringLiteral("删除库存盘点单：") + no);
    });
}

Outcome DeleteStagedBatch(qint64 stagingId) {
    return RunAtomically([&] {
        // Bound to the owner, so another operator's staged row is not removed; a row already gone
        // is no error.
        Exec(QStringLiteral("delete from jxc_tempspxf where id=? and a_name=? and coalesce(a_inst,'') in ('',?)"), {stagingId, CurrentOperatorName, ProgramKey()});
    });
}

// Returns the reason a stocktake of this date cannot be saved, or "" if it can. It finds the
// counted goods through the lines stored under `no`, so those must be in place before the call.
QString StocktakeSaveRefusal(const QString& no, const QString& date, const QString& warehouse) {
    // A later stocktake of the same warehouse blocks this one; the document's own number is left
    // out of the search.
    if (!Sel(QStringLiteral("select 1 from jxc_kcpd where ck_sn=? and pd_rq>? and gl_djh<>? limit 1"),
             {warehouse, date, no})
             .empty())
        return QStringLiteral("在【") + date + QStringLiteral("】日期之后已有盘点单，不能再次盘点！");
    // Later ledger rows of any counted goods in this warehouse block it as well, since their
    // movements came after the stock that was counted. Rows on the day itself are allowed up to
    // its last second.
    if (!Sel(QStringLiteral("select 1 from jxc_goodslist where ck_sn=? and gl_kdrq>? and "
                            "g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?) limit 1"),
             {warehouse, date + QStringLiteral(" 23:59:59"), no})
             .empty())
        return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点的商品已发生业务，不能盘点！");
    return {};
}

// Saves first and audits second, in separate steps. A missing right or a refused audit therefore
// leaves a saved, pending document: outcome is still good, audited is not set and auditText tells
// why.
SavedStocktake SaveStocktake(const StocktakeHeader& h, bool audit) {
    SavedStocktake r;
    r.outcome = RunAtomically([&] {
        RequireDocumentDate(h.date);
        const QString no = SettleDocNo(QStringLiteral("PD"), h.proposedNo, h.date);
        // Counts and sums only the lines of this operator and program instance under the number;
        // none of them means there is nothing to save.
        const Rows t = Sel(QStringLiteral("select count(*) n, coalesce(sum(pd_sl),0) pd, coalesce(sum(kc_sl),0) kc "
                                          "from jxc_kcpdsp where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                           {no, CurrentOperatorName, ProgramKey()});
        if (t.i(0, "n") == 0) takeRefuse(QStringLiteral("单据中没有业务发生，不能保存！"));
        const QString why = StocktakeSaveRefusal(no, h.date, h.warehouse);
        if (!why.isEmpty()) takeRefuse(why);
        Exec(QStringLiteral("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_status, pd_rq, pd_note, pd_checker, pd_chkrq, "
                            "ck_sn, u_sn, a_name) values (?,?,?,0,?,?,'','',?,?,?)"),
             {no, t.v(0, "pd"), t.v(0, "kc"), h.date, SanitizeInput(h.note.trimmed()), h.warehouse, h.handler,
              CurrentOperatorName});
        // Read directly after the insert, before the log is written, so no other insert can come
        // between. The audit below needs this id.
        r.id = posting::LastInsertId();
        r.number = no;
        // When an audit was asked for, this log entry is held back and written below only if the
        // right to audit is missing.
        if (!audit) WriteLog(QStringLiteral("增加库存盘点单") + no + QStringLiteral("，共") +
                             QString::number(t.i(0, "n")) + QStringLiteral("种商品"));
    });
    if (!r.outcome.ok() || !audit) return r;
    if (!HasPermission(QStringLiteral("kcgl"), 9)) {
        r.auditText = QStringLiteral("您没有审核库存盘点单的权限，单据已保存为“未审核”状态！");
        WriteLog(QStringLiteral("增加库存盘点单") + r.number);
        return r;
    }
    const Outcome a = AuditStocktake(r.id);
    r.audited = a.ok();
    if (!a.ok()) r.auditText = a.text();
    return r;
}

// Latest date first, and the highest id among documents of the same date. Both fields are empty
// when nothing has been audited yet.
LastStocktake LastAuditedStocktake() {
    const Rows r = Sel(QStringLiteral("select gl_djh, pd_rq from jxc_kcpd where pd_status=1 "
                                      "order by pd_rq desc, id desc limit 1"));
    if (r.empty()) return {};
    return {r.s(0, "gl_djh"), r.s(0, "pd_rq")};
}

// Takes back the audited documents entered after the given date, one by one and not as a single
// atomic step: one that fails is noted with its reason and the rest go on. Each document ends up
// either in done or in passed, so total equals both together.
AfterStocktakeUnaudit UnauditAfterStocktake(const QString& date) {
    static const QSet<QString> kinds{QStringLiteral("CJ"), QStringLiteral("CT"), QStringLiteral("XS"),
                                     QStringLiteral("XT"), QStringLiteral("DB"), QStringLiteral("CF"),
                                     QStringLiteral("KB"), QStringLiteral("BS"), QStringLiteral("BY"),
                                     QStringLiteral("JH"), QStringLiteral("HH")};
    AfterStocktakeUnaudit r;
    // The newest documents come first, so later movements are taken back before the earlier ones.
    // Grouping turns a document's several ledger rows into one entry, placed by its latest date
    // and id.
    const Rows docs = Sel(QStringLiteral("select gl_djh, max(gl_kdrq) d, max(id) i from jxc_goodslist "
                                         "where coalesce(gl_flag,'') not in ('pd','qc') and gl_kdrq>? and "
                                         "coalesce(gl_djh,'')<>'' group by gl_djh order by d desc, i desc"),
                          {date});
    r.total = docs.size();
    for (int n = 0; n < docs.size(); ++n) {
        const QString no = docs.s(n, "gl_djh");
        auto pass = [&](const QString& why) { r.passed << no + QStringLiteral("：") + why; };
        // The kind is read from the first two characters of the number, in either case; other
        // kinds are passed over.
        if (!kinds.contains(no.left(2).toUpper())) {
            pass(QStringLiteral("该类单据不能在这里取消审核。"));
            continue;
        }
        const Checks c = CheckUnaudit(no, false);
        if (c.refused()) {
            pass(c.refusal.text());
            continue;
        }
        // Nobody is asked during this run, so a document whose check raises a question is left
        // audited and the first question is given as the reason.
        if (!c.questions.isEmpty()) {
            pass(c.questions.first());
            continue;
        }
        const Outcome o = UnauditDocument(no);
        if (o.ok())
            ++r.done;
        else
            pass(o.text());
    }
    return r;
}

}  // namespace stock
