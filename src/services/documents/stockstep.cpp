// The second stock step (goods receipt RK, goods issue CK): save, audit,
// un-audit and the entry of lines, one logic over the step's tables.
#include "services/documents/stockstep.h"
#include "services/core/moneyrange.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace {

const QString kStepNl = QStringLiteral("\r\n\r\n");
const QString kStepNoGoods = QStringLiteral("00000000");

// The texts in this file and in the StockStep tables are UTF-8 literals, so they are decoded as
// UTF-8 here; the document codes are plain ASCII and go through QLatin1String instead.
QString stepL(const char* s) { return QString::fromUtf8(s); }
QString stepCode(const StockStep& k) { return QLatin1String(k.code); }
// The result of DocTableOf is dereferenced unchecked, so every StockStep code must be one that
// DocTableOf knows.
const DocTable& stepTable(const StockStep& k) { return *DocTableOf(stepCode(k)); }
// The tables the step draws from, not its own: the purchase side for RK, the sales side for CK.
// The step's own table and column names sit in StockStep itself.
const SideTables& srcOf(const StockStep& k) { return TablesOf(k.side); }

Outcome stepInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

bool stepRight(const StockStep& k, int position) { return HasPermission(stepL(k.rightKey), position); }

// Throws instead of returning, so the lambda that calls it stops before its later statements. The
// entry functions call it first, ahead of any read or write of their own.
void requireEntryRight(const StockStep& k) {
    if (!stepRight(k, k.entryRight))
        throw Refused(Outcome::refused(QStringLiteral("您没有") + stepL(k.kindName) + QStringLiteral("的操作权限！")));
}

// The source line as a follow-up reads it (alias l), with its goods g.
QString lineColumns(const StockStep& k) {
    const SideTables& s = srcOf(k);
    // The column aliases are the names lineOf reads, so a column added here needs its reader
    // there. The caller's query must name the source line table l, as sourceFrom does.
    return QStringLiteral("l.id2, l.%1 src, l.g_sn, coalesce(l.dw_name,'') dw_name, coalesce(l.g_sptm,'') g_sptm, "
                          "coalesce(l.t_ph,'') t_ph, coalesce(l.t_scrq,'') t_scrq, coalesce(l.t_yxq,'') t_yxq, "
                          "coalesce(l.%2,0) qty, coalesce(l.%3,0) done, coalesce(l.%4,0) cancelled, "
                          "coalesce(l.%5,0) base")
        .arg(stepL(s.linesKey), stepL(s.qty), stepL(s.done), stepL(s.cancelled), stepL(k.sourceBase));
}
// Source lines l of audited source headers h whose goods g is in use.
QString sourceFrom(const StockStep& k) {
    const SideTables& s = srcOf(k);
    // Ends inside an open where clause, so callers append their own conditions with " and ...". A
    // line whose source is no longer audited, or whose goods have since been blocked by g_jy,
    // drops out and looks to the callers like a line that does not exist.
    return QStringLiteral(" from %1 l join %2 h on h.%3=l.%4 join jxc_goods g on g.g_sn=l.g_sn "
                          "where coalesce(h.%5,0)=1 and coalesce(g.g_jy,0)=0 and l.g_sn<>'00000000'")
        .arg(stepL(s.lines), stepL(s.header), stepL(s.headerKey), stepL(s.linesKey), stepL(k.sourceStatus));
}

// Row n must come from a query built with lineColumns.
SourceLineInfo lineOf(const Rows& r, int n) {
    SourceLineInfo i;
    i.id2 = r.i(n, "id2");
    i.source = r.s(n, "src");
    i.goods = r.s(n, "g_sn");
    i.unit = r.s(n, "dw_name");
    i.barcode = r.s(n, "g_sptm");
    i.batch = r.s(n, "t_ph");
    i.production = r.s(n, "t_scrq");
    i.expiry = r.s(n, "t_yxq");
    i.qty = r.d(n, "qty");
    i.done = r.d(n, "done");
    i.cancelled = r.d(n, "cancelled");
    // The source line's own ratio: the shelf moves by what the source booked.
    const double base = r.d(n, "base");
    // A source line of 3 units booked as 36 base units gives 36 / 3 = 12, so taking 2 of them
    // moves 24. With a quantity or a base of 0 there is no ratio to derive, and the unit's general
    // factor is used.
    i.factor = i.qty != 0 && base != 0 ? base / i.qty : GetUnitFactor(i.goods, i.unit);
    return i;
}

// The quantity refusals of a line: 0, below 0, more than the bound.
void checkQty(const StockStep& k, const SourceLineInfo& line, double qty) {
    // The general quantity check runs before the source line is looked at. After it, id2 0 stands
    // for the empty SourceLineInfo that ReadSourceLine returns when it finds nothing, and the
    // bound below would mean nothing for such a line.
    if (const Outcome o = money::CheckQuantities({qty}); !o.ok()) throw Refused(o);
    if (line.id2 == 0)
        throw Refused(stepInfo(stepL(k.missingLine)));
    // Only the issue sets notPositive, and then this one text covers both 0 and negative values.
    // For the receipt the pointer is null and the next two checks tell the cases apart.
    if (k.notPositive && !(qty > 0)) throw Refused(stepInfo(stepL(k.notPositive)));
    if (qty == 0) throw Refused(stepInfo(QStringLiteral("数量不能为0！")));
    if (qty < 0) throw Refused(stepInfo(QStringLiteral("数量不能为0或负数！")));
    // The 1e-9 absorbs binary rounding: 0.1 + 0.2 is slightly more than 0.3 and must still pass
    // against a bound of 0.3.
    if (qty > StepLineBound(k, line) + 1e-9)
        throw Refused(stepInfo(stepL(k.verb) + QStringLiteral("数量不能大于") + stepL(k.sourceVerb) +
                               QStringLiteral("数量！")));
}

// The number of a pending document, refused when it is pending no more.
QString pendingNumber(const StockStep& k, qint64 headerId) {
    // A deleted header and an audited one end in the same refusal, because either way the lines
    // may no longer be changed. Call it in the transaction that writes the lines, so that the
    // status read here belongs to that write.
    const Rows h = Sel(QStringLiteral("select gl_djh, coalesce(%1,0) st from %2 where id=?").arg(stepL(k.status), stepL(k.header)),
                       {headerId});
    if (h.empty() || h.i(0, "st") != 0)
        throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
    return h.s(0, "gl_djh");
}

void insertLine(const StockStep& k, const QString& no, const SourceLineInfo& l, double qty, const QString& barcode,
                const QString& date) {
    // The values follow the column list by position. a_name and a_inst mark the line as belonging
    // to this operator and program instance, which is how the save counts it and how a
    // whole-source take finds it to replace it. The base quantity is stored with the line, and the
    // audit moves that stored figure instead of working it out again.
    Exec(QStringLiteral("insert into %1 (gl_djh, %2, g_sn, a_name, a_inst, %3, id2, t_ph, t_scrq, t_yxq, %4, dw_name, "
                        "g_sptm, t_jhrq) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
             .arg(stepL(k.lines), stepL(k.qty), stepL(k.source), stepL(k.base)),
         {no, qty, l.goods, CurrentOperatorName, ProgramKey(), l.source, l.id2, l.batch, l.production, l.expiry,
          qty * l.factor, l.unit, barcode, date});
}

// ------------------------------------------------------------------ audit

// The lines of the document joined to the source lines they take (same key
// and goods), the pseudo-goods left out, in line order.
Rows takenLines(const StockStep& k, const QString& no) {
    const SideTables& s = srcOf(k);
    // Each row carries two quantities: q in the line's own unit, which is added to the source
    // line's done quantity, and zq in base units, which moves the stock. The cost comes from the
    // source line. The batch fields are selected for MoveRowBatch and for the batch clean-up of
    // the un-audit. A line without a matching source line is not returned.
    return Sel(QStringLiteral("select r.id, r.g_sn, coalesce(r.%1,0) q, coalesce(r.%2,0) zq, r.id2, "
                              "coalesce(r.t_yxq,'') t_yxq, coalesce(r.t_ph,'') t_ph, coalesce(r.t_scrq,'') t_scrq, "
                              "l.%3 src, coalesce(l.%4,0) cost from %5 r join %6 l on l.id2=r.id2 and l.g_sn=r.g_sn "
                              "where r.gl_djh=? and r.g_sn<>'00000000' order by r.id")
                   .arg(stepL(k.qty), stepL(k.base), stepL(s.linesKey), stepL(k.sourceCost), stepL(k.lines),
                        stepL(s.lines)),
               {no});
}

// One document may draw on several sources, and each has its own done flag in its header, so the
// audit and the un-audit walk this list after the lines are handled.
QStringList sourcesOf(const StockStep& k, const QString& no) {
    const SideTables& s = srcOf(k);
    const Rows r = Sel(QStringLiteral("select distinct l.%1 src from %2 r join %3 l on l.id2=r.id2 and l.g_sn=r.g_sn "
                                      "where r.gl_djh=? order by l.%1")
                           .arg(stepL(s.linesKey), stepL(k.lines), stepL(s.lines)),
                       {no});
    QStringList out;
    for (int n = 0; n < r.size(); ++n) out << r.s(n, "src");
    return out;
}

bool sourceHasOpenLine(const StockStep& k, const QString& sourceNo) {
    // The table has the alias l because OpenSourceQtySql is called without one. A single open line
    // is enough for an answer, hence the limit; no row gives an invalid value, which means that
    // nothing is open.
    return Scalar(QStringLiteral("select 1 from %1 l where l.%2=? and l.g_sn<>'00000000' and ")
                          .arg(stepL(srcOf(k).lines), stepL(srcOf(k).linesKey)) +
                      OpenSourceQtySql(k) + QStringLiteral(">0 limit 1"),
                  {sourceNo})
        .isValid();
}

// Writes the flag without looking at the lines; the callers decide whether the source is finished.
void setSourceDone(const StockStep& k, const QString& sourceNo, int done) {
    const SideTables& s = srcOf(k);
    Exec(QStringLiteral("update %1 set %2=? where %3=?").arg(stepL(s.header), stepL(s.headerDone), stepL(s.headerKey)),
         {done, sourceNo});
}

// The audit's guard: the lines summed per source line (two lines of one
// document on one source line count together) against what is still open.
void checkOverTaking(const StockStep& k, const QString& no) {
    const SideTables& s = srcOf(k);
    // Example: a source line of 10 with 4 done and 1 cancelled. Two lines of 3 would each fit, but
    // their sum gives 4 + 1 + 6 = 11, more than 10, and is refused. The check must run before the
    // audit adds to the done quantity, or the document would count against itself. min(id) makes
    // the refusal name the goods that come first in the document.
    const Rows over = Sel(QStringLiteral("select l.%1 src, l.g_sn from %2 l join (select id2, g_sn, sum(coalesce(%3,0)) q, "
                                         "min(id) first from %4 where gl_djh=? group by id2, g_sn) r on l.id2=r.id2 "
                                         "and l.g_sn=r.g_sn where coalesce(l.%5,0) < coalesce(l.%6,0)+coalesce(l.%7,0)+r.q "
                                         "- 1e-9 order by r.first limit 1")
                              .arg(stepL(s.linesKey), stepL(s.lines), stepL(k.qty), stepL(k.lines), stepL(s.qty),
                                   stepL(s.done), stepL(s.cancelled)),
                          {no});
    if (over.empty()) return;
    const QString verb = stepL(k.verb);
    throw Refused(Outcome::refused(stepL(k.sourceName) + QStringLiteral("【") + over.s(0, "src") +
                                   QStringLiteral("】的商品【") + over.s(0, "g_sn") + QStringLiteral("】") + kStepNl +
                                   QStringLiteral("已经完成") + verb + QStringLiteral("或") + verb +
                                   QStringLiteral("数量大于") + stepL(k.overWord) + QStringLiteral("数量或已经取消") +
                                   verb + QStringLiteral("，") + kStepNl + QStringLiteral("不能重复") + verb +
                                   QStringLiteral("，请检查！")));
}

// A follow-up moves the shelf of its own warehouse: a line whose source went
// to another warehouse would move the shelf where the book is not.
void checkSourceWarehouses(const StockStep& k, const QString& no, const QString& wh) {
    const SideTables& s = srcOf(k);
    // The warehouse is left-joined, so a source whose warehouse has no record is still reported,
    // with an empty name. One mismatch is enough to refuse the document, and the earliest line is
    // the one named.
    const Rows other = Sel(QStringLiteral("select h.%1 src, r.g_sn, c.ck_name from %2 r join %3 l on l.id2=r.id2 and "
                                          "l.g_sn=r.g_sn join %4 h on h.%1=l.%5 left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                                          "where r.gl_djh=? and r.g_sn<>'00000000' and coalesce(h.ck_sn,'')<>? "
                                          "order by r.id limit 1")
                               .arg(stepL(s.headerKey), stepL(k.lines), stepL(s.lines), stepL(s.header),
                                    stepL(s.linesKey)),
                           {no, wh});
    if (other.empty()) return;
    // The name is for the message; a warehouse without one is shown by its code.
    const QString name = ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {wh});
    const bool in = k.direction > 0;
    throw Refused(Outcome::refused(stepL(k.sourceName) + QStringLiteral("【") + other.s(0, "src") +
                                   QStringLiteral("】的商品【") + other.s(0, "g_sn") + QStringLiteral("】") +
                                   (in ? QStringLiteral("收货仓库为【") : QStringLiteral("出货仓库为【")) +
                                   other.s(0, "ck_name") + QStringLiteral("】，") + kStepNl +
                                   (in ? QStringLiteral("不能入库到仓库【") : QStringLiteral("不能从仓库【")) +
                                   (name.isEmpty() ? wh : name) +
                                   (in ? QStringLiteral("】，请检查！") : QStringLiteral("】出库，请检查！"))));
}

// An issue with stock that may not go negative (cs_kc off): the warehouse
// holds every goods' summed base quantity of the document.
void checkIssueStock(const StockStep& k, const QString& no, const QString& wh) {
    // Receipts add stock and cannot run short, and with cs_kc on an issue may go below zero.
    if (k.direction > 0 || IsTrue(cs_kc)) return;
    // Summing per goods matters: with 10 in stock, two lines of 6 base units pass one by one but
    // need 12 together. Goods without a stock row in this warehouse count as 0 through the left
    // join.
    const Rows shortRow = Sel(QStringLiteral("select r.g_sn from (select g_sn, sum(coalesce(%1,0)) q, min(id) first from %2 "
                                             "where gl_djh=? and g_sn<>'00000000' group by g_sn) r left join jxc_kcsp s "
                                             "on s.g_sn=r.g_sn and s.ck_sn=? where coalesce(s.kc_sl,0) < r.q - 1e-9 "
                                             "order by r.first limit 1")
                                  .arg(stepL(k.base), stepL(k.lines)),
                              {no, wh});
    if (shortRow.empty()) return;
    throw Refused(Outcome::refused(QStringLiteral("商品【") + shortRow.s(0, "g_sn") + QStringLiteral("】库存数量不足，") +
                                   kStepNl + QStringLiteral("出库数量不能大于库存数量！")));
}

// Has no transaction of its own: the refusals are thrown and the writes belong together, so it
// must be called inside RunAtomically. All checks come before the first write.
void postStep(const StockStep& k, qint64 headerId) {
    if (!stepRight(k, k.auditRight))
        throw Refused(Outcome::refused(QStringLiteral("您没有审核") + stepL(k.kindName) + QStringLiteral("的权限！")));
    const DocTable& t = stepTable(k);
    // The lines carry the document number and not the header id, so from here on the checks and
    // movements select them by number.
    const QString no = SoleNumberOf(t, headerId);
    const Rows h = Sel(QStringLiteral("select ck_sn, %1 rq from %2 where id=?").arg(stepL(k.date), stepL(k.header)),
                       {headerId});
    const QString wh = h.s(0, "ck_sn");
    if (!StepMayUseWarehouse(wh)) throw Refused(Outcome::refused(StepWarehouseRefusal(wh)));
    // These three compare the document with the figures as they stand before it is posted. The
    // loop below changes both the done quantities and the stock, so they cannot be moved after it.
    checkSourceWarehouses(k, no, wh);
    checkOverTaking(k, no);
    checkIssueStock(k, no, wh);
    const QString counted = stock::CountedStockRefusal(no, stepL(k.lines), wh, h.s(0, "rq"), false);
    if (!counted.isEmpty()) throw Refused(Outcome::refused(counted));
    // The status goes from 0 to 1 before any stock moves.
    FlipStatus(t, headerId, no, 0, 1);

    const SideTables& s = srcOf(k);
    const Rows r = takenLines(k, no);
    const double dir = k.direction;
    for (int n = 0; n < r.size(); ++n) {
        const QString g = r.s(n, "g_sn");
        // The sign makes one loop serve both kinds: a line of 24 base units moves +24 for a
        // receipt and -24 for an issue.
        const double base = dir * r.d(n, "zq");
        MoveStockRow(g, wh, base, 0, 0, r.d(n, "cost"));
        MoveGoodsStock(g, base);
        // Adds q and not the base quantity, because the source line's qty, done and cancelled
        // figures are compared with the document's quantities in the line's unit.
        Exec(QStringLiteral("update %1 set %2=coalesce(%2,0)+? where id2=?").arg(stepL(s.lines), stepL(s.done)),
             {r.d(n, "q"), r.i(n, "id2")});
        MoveRowBatch(r, n, g, wh, base);
    }
    LogGoodsCount(QStringLiteral("审核") + stepL(k.docName), no, r.size());
    // Must follow the loop, since the open quantity is read with the new done figures. With a
    // source line of 10 and 6 already done, a document of 4 leaves nothing open; if the source's
    // other lines are finished too, its header is marked done.
    for (const QString& src : sourcesOf(k, no))
        if (!sourceHasOpenLine(k, src)) setSourceDone(k, src, 1);
    RefreshMonthTotals(wh, h.s(0, "rq"));
}

// ------------------------------------------------------------------ un-audit

Rows auditedHeader(const StockStep& k, const QString& no) {
    // All columns are fetched because the callers read the checker, date and warehouse under names
    // that differ by kind. No row means that no audited document has this number; should several
    // share it, the lowest id is taken.
    return Sel(QStringLiteral("select * from %1 where gl_djh=? and coalesce(%2,0)=1 order by id limit 1")
                   .arg(stepL(k.header), stepL(k.status)),
               {no});
}

// The refusals of the un-audit in the order the user meets them; with
// `questions` the questions are collected too.
Outcome walkUnauditChecks(const StockStep& k, const QString& no, const Rows& h, QStringList* questions) {
    // Used twice: first to tell the user what stands in the way, then again inside the un-audit
    // itself, where questions is null. The first refusal ends the walk, so questions gathered
    // before it may come back together with it.
    if (!stepRight(k, k.unauditRight))
        return Outcome::refused(QStringLiteral("您没有取消审核") + stepL(k.kindName) + QStringLiteral("的权限！"));
    if (h.empty())
        return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不是已审核的单据，不能取消审核！"));
    const QString checker = h.s(0, k.checker);
    // The right is looked up for the operator who audited the document, not for the current one:
    // it says whether that person's audits may be undone by others. The administrator role and the
    // auditor themselves skip the question.
    if (CurrentRoleCode != kAdminRoleCode && checker != CurrentOperatorName &&
        !OperatorHasPermission(stepL(k.rightKey), k.checkerRight, checker))
        return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，的审核人：") + checker + kStepNl +
                                QStringLiteral("不允许其他人取消审核！"));
    // Both line tables carry the id2 of the source line, and the match is made on that. A return
    // line on any source line this document took therefore blocks the un-audit, and the message
    // names the first such return. Lines with id2 0 have no source to match and are left out.
    const QString ret = ScalarText(QStringLiteral("select t.gl_djh from %1 r join %2 t on t.id2=r.id2 "
                                                  "where r.gl_djh=? and r.g_sn<>'00000000' and coalesce(r.id2,0)<>0 "
                                                  "order by r.id, t.id limit 1")
                                       .arg(stepL(k.lines), stepL(k.returnLines)),
                                   {no});
    if (!ret.isEmpty())
        return Outcome::refused(stepL(k.docName) + QStringLiteral("：") + no + QStringLiteral("，至少有一种商品做了取消") +
                                stepL(k.verb) + QStringLiteral("，") + kStepNl + QStringLiteral("请先取消审核") +
                                stepL(k.returnName) + QStringLiteral("：") + ret + QStringLiteral("，") + kStepNl +
                                QStringLiteral("然后才能取消审核该") + stepL(k.docName) + QStringLiteral("！"));
    // A source returned as a whole took these goods back already: taken
    // back here too, they would count twice.
    const SideTables& src = srcOf(k);
    // The flag for a wholly returned source has a different column name on each side.
    const QString whole = k.side == Side::Sales ? QStringLiteral("ls_th") : QStringLiteral("j_th");
    for (const QString& source : sourcesOf(k, no))
        if (ScalarNum(QStringLiteral("select coalesce(max(%1),0) from %2 where %3=?")
                          .arg(whole, stepL(src.header), stepL(src.headerKey)),
                      {source}) == 1)
            return Outcome::refused(stepL(k.docName) + QStringLiteral("：") + no + QStringLiteral("，其") +
                                    stepL(k.sourceName) + QStringLiteral("：") + source +
                                    QStringLiteral("已经整单退货，不能取消审核！"));
    // The hook answers "ok" to let the step pass; any other text is itself the refusal shown to
    // the user.
    const QString hook = CheckUnauditAllowed(no);
    if (hook != QLatin1String("ok")) return Outcome::refused(hook);
    const QString counted = stock::CountedStockRefusal(no, stepL(k.lines), h.s(0, "ck_sn"), h.s(0, k.date), true);
    if (!counted.isEmpty()) return Outcome::refused(counted);
    if (questions) *questions << QStringLiteral("您的操作将取消当前已审核的单据，确认吗？");
    // Taking a receipt back takes its goods out of their batches again.
    if (k.direction > 0) {
        // A shortage in the batches is final while stock may not go negative. With cs_kc on it
        // becomes a question for the user. The un-audit itself passes no list, so there the
        // shortage no longer stops it: the answer must have been obtained beforehand.
        const QString shortBatch = CheckBatchStock(no, h.s(0, "ck_sn"), stepCode(k));
        if (!shortBatch.isEmpty()) {
            if (!IsTrue(cs_kc)) return Outcome::refused(shortBatch);
            if (questions) *questions << shortBatch;
        }
    }
    return Outcome::done();
}

}  // namespace

// ====================================================================== kinds

const StockStep& GoodsReceiptStep() {
    // The values are assigned by position, so their order must follow the fields of StockStep; a
    // swapped pair of strings would still compile and only show in the SQL or the messages. The
    // last field, notPositive, is left out and stays null, which checkQty tests for. The static
    // object lets callers keep the reference or pointer.
    static const StockStep k{"RK", Side::Purchase, +1, "jxc_rkd", "jxc_rksp", "rk_rq", "rk_status", "rk_checker",
                             "rk_sl", "rk_zsl", "j_sn", "ghs_sn", "rk_note", "jh_zsl", "j_status", "jh_dj",
                             "jxc_thsp", "cggl", 8, 9, 12, 12, 7, false, "采购进货单", "入库", "收货", "入库单",
                             "退货单", "进货", "商品入库单", "采购",
                             "该商品的采购进货记录不存在或已被删除！"};
    return k;
}

const StockStep& GoodsIssueStep() {
    // Differs from the receipt in more than names: the direction is -1, the entry bound ignores
    // cancelled quantities, and notPositive has a text of its own.
    static const StockStep k{"CK", Side::Sales, -1, "jxc_ckd", "jxc_cksp", "ck_rq", "ck_status", "ck_checker",
                             "ck_sl", "ck_zsl", "gl_djh2", "kh_sn", "ck_note", "ls_zsl", "ls_status", "ls_cbj",
                             "jxc_xsthsp", "xsgl", 6, 9, 13, 11, 8, true, "商品销售单", "出库", "出库", "出库单",
                             "顾客退货单", "销售", "商品出库单", "销售",
                             "该商品的销售记录不存在或已被删除！", "数量必须大于0！"};
    return k;
}

// Case does not matter, so "rk" finds the receipt too. Any other code gives null, which the caller
// has to test before using the result.
const StockStep* StockStepOf(const QString& code) {
    if (code.compare(QLatin1String("RK"), Qt::CaseInsensitive) == 0) return &GoodsReceiptStep();
    if (code.compare(QLatin1String("CK"), Qt::CaseInsensitive) == 0) return &GoodsIssueStep();
    return nullptr;
}

QString OpenSourceQtySql(const StockStep& k, const QString& a) {
    const SideTables& s = srcOf(k);
    // The outer parentheses let callers append a comparison or a multiplication directly. For a
    // quantity of 10 with 4 done and 1 cancelled it yields 5; nulls count as 0. The alias must
    // name the source line table in the caller's query.
    return QStringLiteral("(coalesce(%1.%2,0)-coalesce(%1.%3,0)-coalesce(%1.%4,0))")
        .arg(a, stepL(s.qty), stepL(s.done), stepL(s.cancelled));
}

bool StepMayUseWarehouse(const QString& warehouse) {
    // Warehouses are restricted per operator only while cs_cgyh is "1", and the administrator role
    // is exempt. Otherwise the operator's code has to occur in the warehouse's ck_asn; a warehouse
    // that does not exist gives no row and is refused.
    if (cs_cgyh != QLatin1String("1") || CurrentRoleCode == kAdminRoleCode) return true;
    return Scalar(QStringLiteral("select 1 from jxc_ckxx where ck_sn=? and instr(coalesce(ck_asn,''), ?)>0 limit 1"),
                  {warehouse, CurrentOperatorCode})
        .isValid();
}

QString StepWarehouseRefusal(const QString& warehouse) {
    // An unnamed or unknown warehouse is shown by its code, so the message does not come out with
    // empty brackets.
    const QString name = ScalarText(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=?"), {warehouse});
    return QStringLiteral("您没有仓库【") + (name.isEmpty() ? warehouse : name) + QStringLiteral("】的操作权限！");
}

// ====================================================================== save

StepSaveResult SaveStepDocument(const StockStep& k, const StepHeader& h) {
    // The save and the audit are two separate transactions, so a refused audit does not undo the
    // save. outcome reports the save, audited tells whether the second part succeeded, and notice
    // holds the reason when it did not.
    StepSaveResult res;
    const QString code = stepCode(k);
    // Relies on the quantity column starting with the kind's three-character prefix: from "rk_sl"
    // come "rk_zsl" and "rk_chkrq" in the header fields below.
    const QString prefix = QLatin1String(k.qty).left(3);  // "rk_" / "ck_"
    // As the save's question says: any value but "0" and "False", the empty
    // one included, audits at save.
    const bool auditAtSave = cs_shdj != QLatin1String("0") && cs_shdj != QLatin1String("False");
    const Outcome o = RunAtomically([&] {
        requireEntryRight(k);
        // Comes before the count because the lines are looked up under the number returned here,
        // which need not be the proposed one.
        const QString no = SettleDocNo(code, h.proposedNo, h.date);
        // Counts the lines this operator entered from this program instance. Rows with an empty
        // a_inst are accepted as well, so lines that carry no instance are not lost.
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from %1 where gl_djh=? and "
                                                       "coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)")
                                            .arg(stepL(k.lines)),
                                        {no, CurrentOperatorName, ProgramKey()}));
        if (lines == 0) throw Refused(Outcome::refused(QStringLiteral("单据中没有业务发生，不能保存！")));
        if (h.handler.isEmpty()) throw Refused(Outcome::refused(QStringLiteral("请选择经办人！")));
        if (h.warehouse.isEmpty()) throw Refused(Outcome::refused(QStringLiteral("请选择仓库！")));
        if (!StepMayUseWarehouse(h.warehouse)) throw Refused(Outcome::refused(StepWarehouseRefusal(h.warehouse)));
        // The header is written as pending with no checker, also when an audit follows. The audit
        // then changes the status itself and so runs the same checks as one started later by hand.
        res.saved = SaveDocumentHeader(code, no, h.date,
                                       {{QStringLiteral("ck_sn"), h.warehouse},
                                        {stepL(k.party), h.party},
                                        {prefix + QStringLiteral("zsl"), h.totalQty},
                                        {stepL(k.date), h.date},
                                        {QStringLiteral("u_sn"), h.handler},
                                        {stepL(k.note), h.note.trimmed()},
                                        {stepL(k.status), 0},
                                        {stepL(k.checker), QStringLiteral("")},
                                        {prefix + QStringLiteral("chkrq"), QStringLiteral("")}});
        // When an audit is to follow it writes its own log entry, so this one is kept for
        // documents that stay pending because of the setting or a missing right.
        if (!auditAtSave || !stepRight(k, k.auditRight))
            LogGoodsCount(QStringLiteral("增加未审核") + stepL(k.docName), res.saved.number, lines);
    });
    res.outcome = o;
    if (!o.ok() || !auditAtSave) return res;
    // Audited at once only with the audit right; without it the document
    // waits, saved, for someone who holds it.
    if (!stepRight(k, k.auditRight)) {
        res.notice = QStringLiteral("您没有审核") + stepL(k.kindName) + QStringLiteral("的权限，单据已保存为“未审核”状态！");
        return res;
    }
    // The hook first; a refusal leaves it saved and unaudited.
    const QString hook = CheckAuditAllowed(res.saved.number, h.date);
    if (hook != QLatin1String("ok")) {
        res.notice = hook;
        return res;
    }
    // Passes the id of the header just saved, so the audit does not have to search for it by
    // number.
    const Outcome a = AuditStepDocument(k, res.saved.id);
    res.audited = a.ok();
    if (!a.ok()) res.notice = a.text();
    return res;
}

// ====================================================================== audit

Outcome AuditStepDocument(const StockStep& k, qint64 headerId) {
    return RunAtomically([&] { postStep(k, headerId); });
}

Outcome AuditStepDocument(const StockStep& k, const QString& no) {
    // Finds the header and posts it in one transaction. Should several pending headers share the
    // number, one entered by the current operator goes first, then the lowest id.
    return RunAtomically([&] {
        const Rows h = Sel(QStringLiteral("select id from %1 where gl_djh=? and coalesce(%2,0)=0 "
                                          "order by case when a_name=? then 0 else 1 end, id limit 1")
                               .arg(stepL(k.header), stepL(k.status)),
                           {no, CurrentOperatorName});
        if (h.empty()) throw Refused(Outcome::changed(DocumentChangedText(no)));
        postStep(k, h.i(0, "id"));
    });
}

Checks CheckUnauditStepDocument(const StockStep& k, const QString& no) {
    Checks c;
    // This check opens no transaction and changes nothing, so an exception from a query is turned
    // into a failed outcome here instead of reaching the caller.
    try {
        c.refusal = walkUnauditChecks(k, no, auditedHeader(k, no), &c.questions);
    } catch (const std::exception& e) {
        c.refusal = Outcome::failed(QString::fromUtf8(e.what()));
    }
    return c;
}

Outcome UnauditStepDocument(const StockStep& k, const QString& no) {
    return RunAtomically([&] {
        // The header is read and the checks are walked again inside the transaction, because the
        // document may have changed while the user was answering the questions. If it is no longer
        // audited, that is reported as a change made by someone else.
        const Rows h = auditedHeader(k, no);
        if (h.empty()) throw Refused(Outcome::changed(DocumentChangedText(no)));
        const Outcome refusal = walkUnauditChecks(k, no, h, nullptr);
        if (!refusal.ok()) throw Refused(refusal);
        const QString wh = h.s(0, "ck_sn");
        FlipStatus(stepTable(k), h.i(0, "id"), no, 1, 0);

        const SideTables& s = srcOf(k);
        const Rows r = takenLines(k, no);
        const double dir = k.direction;
        for (int n = 0; n < r.size(); ++n) {
            const QString g = r.s(n, "g_sn");
            // Keeps the sign the audit used; the calls below negate it. Undoing a receipt of 24
            // base units moves -24, undoing an issue moves +24.
            const double base = dir * r.d(n, "zq");
            MoveGoodsStock(g, -base);
            MoveStockRow(g, wh, -base, 0, 0, r.d(n, "cost"));
            // Two-argument max keeps the done quantity from falling below 0: 3 done less 5 gives
            // 0, not -2. A negative figure would make the source line look more open than it ever
            // was.
            Exec(QStringLiteral("update %1 set %2=max(coalesce(%2,0)-?, 0) where id2=?").arg(stepL(s.lines), stepL(s.done)),
                 {r.d(n, "q"), r.i(n, "id2")});
            // Must come before the delete below, which looks for a batch whose quantity has fallen
            // back to zero. The values bound there follow the order of the placeholders in
            // BatchKeyWhere.
            MoveRowBatch(r, n, g, wh, -base);
            // A batch row a receipt brought and took back again, with
            // nothing else to it, goes: the tables are as before.
            if (k.direction > 0)
                Exec(QStringLiteral("delete from jxc_tkc where ") + BatchKeyWhere() +
                         QStringLiteral(" and abs(coalesce(t_sl,0))<1e-9 and coalesce(t_jhrq,'')='' and t_dj is null"),
                     {g, wh, r.s(n, "t_yxq"), r.s(n, "t_ph"), r.s(n, "t_scrq")});
        }
        // The sources are reopened without looking at their lines, unlike in the audit, where the
        // flag depends on what is still open.
        for (const QString& src : sourcesOf(k, no)) setSourceDone(k, src, 0);
        WriteLog(QStringLiteral("取消审核") + stepL(k.kindName) + QStringLiteral("：") + no);
        RefreshMonthTotals(wh, h.s(0, k.date));
    });
}

// ====================================================================== lines

SourceLineInfo ReadSourceLine(const StockStep& k, qint64 id2) {
    // An id2 of 0 means that there is no source line. The same empty result comes back when the
    // line is gone, its source is not audited or its goods are blocked, and checkQty turns it into
    // the kind's missing-line refusal.
    if (id2 == 0) return {};
    const Rows r = Sel(QStringLiteral("select ") + lineColumns(k) + sourceFrom(k) +
                           QStringLiteral(" and l.id2=? order by l.id limit 1"),
                       {id2});
    return r.empty() ? SourceLineInfo{} : lineOf(r, 0);
}

double StepLineBound(const StockStep& k, const SourceLineInfo& l) {
    // For an issue on a line of 10 with 4 done and 1 cancelled the bound is 10 - 4 = 6.
    // checkOverTaking does count the cancelled 1, so an entry accepted here can still be refused
    // at the audit.
    return k.boundIgnoresCancelled ? l.qty - l.done : l.open();
}

bool SourceLineAlreadyPicked(const StockStep& k, qint64 id2, const QString& no, qint64 headerId) {
    // The staging table keeps the source line's id2 as text in ghs_sn, hence the conversion. Only
    // this operator's staged rows are looked at, while the document's own lines below count
    // whoever entered them.
    if (!Sel(QStringLiteral("select 1 from jxc_tempspxf2 where a_name=? and coalesce(a_inst,'') in ('',?) and ghs_sn=? limit 1"),
             {CurrentOperatorName, ProgramKey(), QString::number(id2)})
             .empty())
        return true;
    // With a saved document the number is read from its header and the no argument is ignored.
    const QString number =
        headerId > 0 ? ScalarText(QStringLiteral("select gl_djh from %1 where id=?").arg(stepL(k.header)), {headerId}) : no;
    return !Sel(QStringLiteral("select 1 from %1 where gl_djh=? and id2=? limit 1").arg(stepL(k.lines)), {number, id2}).empty();
}

QString StepStockShortText(const StockStep& k, const QString& goods, const QString& warehouse, double baseQty) {
    // Expects the quantity in base units, the unit GetStockQty's figure is compared in. An empty
    // text means no objection, which is what a receipt gets every time. cs_kc is not consulted;
    // whether negative stock is allowed is up to the caller.
    if (k.direction > 0) return {};
    const double stock = GetStockQty(warehouse, goods).toDouble();
    return baseQty > stock + 1e-9 ? QStringLiteral("出库数量不能大于库存数量！") : QString();
}

Outcome StageSourceLine(const StockStep& k, qint64 id2, double qty, const QString& deliveryDate) {
    return RunAtomically([&] {
        requireEntryRight(k);
        // The source line is read again instead of being taken from the screen, so the bound
        // reflects what other documents have booked in the meantime.
        const SourceLineInfo l = ReadSourceLine(k, id2);
        checkQty(k, l, qty);
        // The staging table's columns are reused here: ghs_sn holds the source line's id2 as text
        // and t_zp the source number. CopyStagedStepLines reads them back in the same sense, so
        // the two must be changed together.
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_zsl, a_name, a_inst, ghs_sn, t_zp, t_ph, t_yxq, "
                            "t_scrq, dw_name, g_sptm, t_jhrq) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {l.goods, qty, qty * l.factor, CurrentOperatorName, ProgramKey(), QString::number(l.id2), l.source, l.batch,
              l.expiry, l.production, l.unit, l.barcode, deliveryDate});
    });
}

Outcome StoreStepLineQty(const StockStep& k, LineStore store, qint64 lineId, double qty, const QString& deliveryDate) {
    return RunAtomically([&] {
        requireEntryRight(k);
        const bool staged = store == LineStore::Staging;
        const QString table = staged ? QStringLiteral("jxc_tempspxf2") : stepL(k.lines);
        // The link to the source line is text in the staging table and a number in the document
        // lines; the cast lets both be read as k.
        const QString key = staged ? QStringLiteral("cast(ghs_sn as integer)") : QStringLiteral("id2");
        // Staged and entry lines belong to one operator and instance, so the search is narrowed to
        // own rows. A line of a saved pending document may be changed by another operator. The
        // owner's parameters are appended after the line id, matching the order of the
        // placeholders.
        const QString own = store == LineStore::Pending ? QString() : QStringLiteral(" and ") + OwnRows();
        QVariantList p{lineId};
        if (!own.isEmpty()) p << OwnParams();
        const Rows row = Sel(QStringLiteral("select %1 k, %2 from %3 where id=?%4")
                                 .arg(key, staged ? QStringLiteral("''") : QStringLiteral("gl_djh"), table, own),
                             p);
        if (row.empty()) throw Refused(Outcome::changed(QStringLiteral("该商品行已被删除，本次修改未执行！")));
        // A saved document can be audited while its line is open for editing, so the header must
        // still be pending before the line is touched. Changing it after the audit would leave the
        // line at odds with the stock already moved.
        if (store == LineStore::Pending) {
            const QString no = row.s(0, "gl_djh");
            if (ScalarNum(QStringLiteral("select count(*) from %1 where gl_djh=? and coalesce(%2,0)=0")
                              .arg(stepL(k.header), stepL(k.status)),
                          {no}) == 0)
                throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
        }
        const SourceLineInfo l = ReadSourceLine(k, row.i(0, "k"));
        // Checks this line alone. Several lines on the same source line are added up at the audit,
        // in checkOverTaking.
        checkQty(k, l, qty);
        // Each branch stores both quantities, since the base one does not follow by itself: 2
        // units at factor 12 are written as 2 and 24. The pending branch also puts the current
        // operator's name on the line, while the other two repeat the owner condition in the
        // update.
        if (staged)
            Exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?, ts_zsl=?, t_jhrq=? where id=? and a_name=? and "
                                "coalesce(a_inst,'') in ('',?)"),
                 {qty, qty * l.factor, deliveryDate, lineId, CurrentOperatorName, ProgramKey()});
        else if (store == LineStore::Pending)
            Exec(QStringLiteral("update %1 set %2=?, %3=?, t_jhrq=?, a_name=? where id=?")
                     .arg(stepL(k.lines), stepL(k.qty), stepL(k.base)),
                 {qty, qty * l.factor, deliveryDate, CurrentOperatorName, lineId});
        else
            Exec(QStringLiteral("update %1 set %2=?, %3=?, t_jhrq=? where id=? and coalesce(a_name,'')=? and "
                                "coalesce(a_inst,'') in ('',?)")
                     .arg(stepL(k.lines), stepL(k.qty), stepL(k.base)),
                 {qty, qty * l.factor, deliveryDate, lineId, CurrentOperatorName, ProgramKey()});
    });
}

Outcome CopyStagedStepLines(const StockStep& k, QString* entryNo, const QString& entryDate, qint64 headerId) {
    // One lambda serves both targets: a pending document that gets more lines, and the entry still
    // being made. They differ in where the number comes from.
    auto copy = [&](const QString& no) {
        requireEntryRight(k);
        // Columns and selected values match by position, with ts_sl going to the quantity and
        // ts_zsl to the base quantity. Rows staged without an instance receive the current one
        // here. The quantities are taken as staged, without another check against the source, and
        // the order by keeps the order in which they were picked.
        Exec(QStringLiteral("insert into %1 (gl_djh, %2, g_sn, a_name, a_inst, %3, id2, t_ph, t_scrq, t_yxq, %4, dw_name, "
                            "g_sptm, t_jhrq) select ?, ts_sl, g_sn, a_name, ?, t_zp, cast(ghs_sn as integer), t_ph, "
                            "t_scrq, t_yxq, ts_zsl, dw_name, g_sptm, t_jhrq from jxc_tempspxf2 where a_name=? and "
                            "coalesce(a_inst,'') in ('',?) and coalesce(g_sn,'')<>'' order by id")
                 .arg(stepL(k.lines), stepL(k.qty), stepL(k.source), stepL(k.base)),
             {no, ProgramKey(), CurrentOperatorName, ProgramKey()});
        ClearPrintScratch();
    };
    // pendingNumber runs inside the same transaction as the copy and refuses when the document has
    // been audited or deleted meanwhile.
    if (headerId > 0) return RunAtomically([&] { copy(pendingNumber(k, headerId)); });
    return WriteEntryLines(stepCode(k), entryNo, entryDate, copy);
}

QString WholeSourceStockShort(const StockStep& k, const QString& sourceNo) {
    if (k.direction > 0) return {};
    const SideTables& s = srcOf(k);
    // Compares in base units: 5 open at a g_zhxs of 12 need 60, which is short when the stock
    // holds 50. A missing or zero g_zhxs counts as 1. The stock is that of the source's own
    // warehouse, and the result is the code of the first short goods or empty. Each line is
    // compared by itself; the audit adds up lines of the same goods.
    return ScalarText(QStringLiteral("select l.g_sn from %1 l join %2 h on h.%3=l.%4 join jxc_kcsp k on k.g_sn=l.g_sn "
                                     "and k.ck_sn=h.ck_sn where l.%4=? and l.g_sn<>'00000000' and ")
                              .arg(stepL(s.lines), stepL(s.header), stepL(s.headerKey), stepL(s.linesKey)) +
                          OpenSourceQtySql(k) +
                          QStringLiteral(">0 and ") + OpenSourceQtySql(k) +
                          QStringLiteral("*(case when coalesce(l.g_zhxs,0)=0 then 1 else l.g_zhxs end) > "
                                         "coalesce(k.kc_sl,0) + 1e-9 order by l.id limit 1"),
                      {sourceNo});
}

Outcome TakeWholeSource(const StockStep& k, const QString& sourceNo, QString* entryNo, const QString& entryDate) {
    return WriteEntryLines(stepCode(k), entryNo, entryDate, [&](const QString& no) {
        requireEntryRight(k);
        // Takes the lines that still have something open. The source must be audited and the goods
        // in use, as sourceFrom demands, so an unknown source number ends in the same refusal as a
        // finished one.
        const Rows r = Sel(QStringLiteral("select ") + lineColumns(k) + sourceFrom(k) +
                               QStringLiteral(" and l.%1=? and ").arg(stepL(srcOf(k).linesKey)) + OpenSourceQtySql(k) +
                               QStringLiteral(">0 order by l.id"),
                           {sourceNo});
        if (r.empty())
            throw Refused(stepInfo(QStringLiteral("单据：") + sourceNo + QStringLiteral("，没有未") + stepL(k.verb) +
                                   QStringLiteral("的商品！")));
        if (k.direction < 0 && !IsTrue(cs_kc)) {
            const QString shortGoods = WholeSourceStockShort(k, sourceNo);
            if (!shortGoods.isEmpty())
                throw Refused(stepInfo(QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + shortGoods +
                                       QStringLiteral("’不能整单出库！")));
        }
        // The take replaces what this operator had entered under the number so far; lines of
        // others stay. It comes after the refusals, so a source that cannot be taken does not
        // reach the delete.
        Exec(QStringLiteral("delete from %1 where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)")
                 .arg(stepL(k.lines)),
             {no, CurrentOperatorName, ProgramKey()});
        for (int n = 0; n < r.size(); ++n) {
            const SourceLineInfo l = lineOf(r, n);
            // Takes the whole open quantity. checkQty is not needed, as the query has already left
            // out lines with nothing open.
            insertLine(k, no, l, l.open(), l.barcode, Today());
        }
    });
}

ScanResult ScanStepBarcode(const StockStep& k, const QString& code, const QString& warehouse, QString* entryNo,
                           const QString& entryDate) {
    ScanResult res;
    QString text = code.trimmed();
    // The separator is the full-width comma, and what follows it is dropped: "12345，2" is looked
    // up as "12345".
    const int comma = text.indexOf(QStringLiteral("，"));
    if (comma >= 0) text = text.left(comma).trimmed();
    // An empty scan writes nothing and returns the result as it was created, with no line id set.
    if (text.isEmpty()) return res;
    res.outcome = WriteEntryLines(stepCode(k), entryNo, entryDate, [&](const QString& no) {
        requireEntryRight(k);
        // The barcode has to match the source line's own, and the source must be in the chosen
        // warehouse. When several open lines match, the one with the lowest id is taken.
        const Rows r = Sel(QStringLiteral("select ") + lineColumns(k) + sourceFrom(k) +
                               QStringLiteral(" and h.ck_sn=? and l.g_sptm=? and ") + OpenSourceQtySql(k) +
                               QStringLiteral(">0 order by l.id limit 1"),
                           {warehouse, text});
        if (r.empty())
            throw Refused(stepInfo(QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或") + stepL(k.doneWord) +
                                   QStringLiteral("已完成。请检查！")));
        const SourceLineInfo l = lineOf(r, 0);
        // A second scan does not raise the quantity: the line stays as it is and the user is told
        // to edit it. Other open source lines with the same barcode are not tried either.
        if (!Sel(QStringLiteral("select 1 from %1 where gl_djh=? and id2=? limit 1").arg(stepL(k.lines)), {no, l.id2}).empty())
            throw Refused(stepInfo(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")));
        // One unit off the shelf must be on it, whatever cs_kc says.
        if (!StepStockShortText(k, l.goods, warehouse, l.factor).isEmpty())
            throw Refused(stepInfo(QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！")));
        // A scan enters one unit of the source line, so the line's base quantity equals the factor
        // that was just checked against the stock.
        insertLine(k, no, l, 1, text, Today());
        // Has to follow the insert directly, before another insert changes the last id. Through it
        // the caller can find the new line.
        res.lineId = LastInsertId();
    });
    return res;
}
