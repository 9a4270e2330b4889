/*
 * Adds up a cashier's shift, stores the result as one jxc_poshb row and fills the handover ticket
 * from that row, so a reprint shows what was saved rather than a new count. The totals go from
 * ComputeHandoverTotals through a HandoverRecord into SaveHandover, and the id it returns leads
 * PrepareHandoverTicket to the row. The history and detail queries come as SQL text with a
 * separate parameter list, and the two must be changed together. Cash put in or taken out is saved
 * here too, as jxc_crk rows that a later handover counts. The saving functions turn a db::Error
 * into an outcome, while the reading ones let it pass to the caller.
 */
#include "services/terminal/handover.h"

#include "services/core/moneyrange.h"

#include "platform/os/clock.h"
#include "services/posting/stockledger.h"
#include "services/terminal/till.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/svcdb.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"

namespace till {

namespace {

double handoverNum(const db::ResultSet& rs, int col) {
    return rs.rows.isEmpty() ? 0.0 : rs.rows.at(0).value(col).toDouble();
}

QString handoverText(double v) { return svc::shortNumber(v, 6); }

}  // namespace

// Change is taken off the cash, while refunds are added because returnCash is already negative.
// With cash 500, change 40, returnCash -30, topUpCash 200, cashIn 100 and cashOut 50 the drawer
// should hold 680. The rounding removes the binary remainders of adding many doubles.
double HandoverTotals::expectedCash() const {
    return RoundToDecimals(cash - change + returnCash + returnChange + topUpCash - topUpChange + cashIn - cashOut, 6);
}

// Starts from expectedCash, so change and cash moves must not be applied again here. The return
// fields carry their own minus sign: 680 in cash, bank 300 and returnBank -50 make 930. The fields
// stored, returnStored and roundOff stay out, and topUp too, since its tenders are added one by
// one.
double HandoverTotals::due() const {
    return RoundToDecimals(expectedCash() + bank + medical + wechat + alipay + returnBank + returnMedical +
                               returnWechat + returnAlipay + topUpBank + topUpWechat + topUpAlipay,
                           6);
}

// Both bounds are inclusive and compared as text, so `end` needs its time part: a bare date sorts
// before every time of that day and would drop the day's timed rows. A payment row whose pos_yfje
// is 0 or null fits neither case and adds nothing.
HandoverTotals ComputeHandoverTotals(const QString& cashier, const QString& start, const QString& end) {
    HandoverTotals t;
    // One pass over the cashier's payment rows of the shift (the index on
    // pos_xsrq finds them); held tickets are put aside, not sold.
    const db::ResultSet p = svc::select(
        QStringLiteral("select "
                       "coalesce(sum(case when pos_yfje>0 then pos_yfje end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_xj end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_czk end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_yhk end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_djq end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_wxje end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_zfbje end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_mlje end),0), "
                       "coalesce(sum(case when pos_yfje>0 then pos_zlje end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_yfje end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_xj end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_czk end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_yhk end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_djq end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_wxje end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_zfbje end),0), "
                       "coalesce(sum(case when pos_yfje<0 then pos_zlje end),0) "
                       "from jxc_posxsd where pos_xsrq>=? and pos_xsrq<=? and a_name=? "
                       "and coalesce(pos_note,'')<>'gd'"),
        {start, end, cashier});
    // The fields are read by position, so a column added to the select shifts every index after
    // it. Columns 0 to 8 are the sales and 9 to 16 the returns; the returns have no pos_mlje
    // column, which is why their change follows directly at 16.
    t.sales = handoverNum(p, 0);
    t.cash = handoverNum(p, 1);
    t.stored = handoverNum(p, 2);
    t.bank = handoverNum(p, 3);
    t.medical = handoverNum(p, 4);
    t.wechat = handoverNum(p, 5);
    t.alipay = handoverNum(p, 6);
    t.roundOff = handoverNum(p, 7);
    t.change = handoverNum(p, 8);
    t.returns = handoverNum(p, 9);
    t.returnCash = handoverNum(p, 10);
    t.returnStored = handoverNum(p, 11);
    t.returnBank = handoverNum(p, 12);
    t.returnMedical = handoverNum(p, 13);
    t.returnWechat = handoverNum(p, 14);
    t.returnAlipay = handoverNum(p, 15);
    t.returnChange = handoverNum(p, 16);
    // Both sums keep the sign of the stored amounts, and the direction comes from crk_flag alone.
    // An 'r' row of -20 therefore lowers cashIn by 20 and does not appear in cashOut.
    const db::ResultSet c = svc::select(
        QStringLiteral("select coalesce(sum(case when crk_flag='r' then crk_je end),0), "
                       "coalesce(sum(case when crk_flag='c' then crk_je end),0) from jxc_crk "
                       "where a_name=? and crk_rq>=? and crk_rq<=?"),
        {cashier, start, end});
    t.cashIn = handoverNum(c, 0);
    t.cashOut = handoverNum(c, 1);
    // A null hs_zsfs counts as 0 and stays in; only rows with a negative value are left out.
    const db::ResultSet m = svc::select(
        QStringLiteral("select coalesce(sum(xf_je),0), coalesce(sum(xf_xj),0), coalesce(sum(xf_xyk),0), "
                       "coalesce(sum(xf_wxje),0), coalesce(sum(xf_zfbje),0), coalesce(sum(xf_zlje),0) from jxc_hyxf "
                       "where a_name=? and xf_rq>=? and xf_rq<=? and coalesce(hs_zsfs,0)>=0"),
        {cashier, start, end});
    t.topUp = handoverNum(m, 0);
    t.topUpCash = handoverNum(m, 1);
    t.topUpBank = handoverNum(m, 2);
    t.topUpWechat = handoverNum(m, 3);
    t.topUpAlipay = handoverNum(m, 4);
    t.topUpChange = handoverNum(m, 5);
    return t;
}

// Stores the totals as they are handed over, without computing or checking them again; only due()
// is worked out here. The log entry is written before the commit, so a db::Error from it also
// keeps the handover from being committed.
SavedHandover SaveHandover(const HandoverRecord& r) {
    SavedHandover s;
    try {
        db::Transaction tx(svc::mainConn());
        const HandoverTotals& t = r.totals;
        // Columns, placeholders and values match by position, 24 of each. The returns are stored
        // only as their sum in jb_thje, not by tender, so jb_yjje cannot be rebuilt from the other
        // columns once a shift has returns; it has to be saved. A note over 64 characters is cut
        // without a message.
        svc::exec(QStringLiteral("insert into jxc_poshb (jb_begintime, jb_endtime, a_name, jb_xsje, jb_xjje, jb_czkje, "
                                 "jb_yhkje, jb_djqje, jb_wxje, jb_zfbje, jb_mlje, jb_zlje, jb_thje, jb_rkje, jb_ckje, "
                                 "jb_xfje, jb_xjje2, jb_yhkje2, jb_wxje2, jb_zfbje2, jb_zlje2, jb_yjje, jb_sjje, jb_note) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                  {r.start, r.end, r.cashier, t.sales, t.cash, t.stored, t.bank, t.medical, t.wechat, t.alipay,
                   t.roundOff, t.change, t.returns, t.cashIn, t.cashOut, t.topUp, t.topUpCash, t.topUpBank,
                   t.topUpWechat, t.topUpAlipay, t.topUpChange, t.due(), r.handedIn, r.note.trimmed().left(64)});
        // Read directly after the insert, because another insert on this connection would replace
        // the value.
        s.id = svc::mainConn()->lastInsertId().toLongLong();
        WriteLog(QStringLiteral("POS交班：收银员 ") + r.cashier);
        tx.commit();
        s.outcome = Outcome::done();
    } catch (const db::Error& e) {
        s.outcome = TillFailure(e);
        // The id may already be set when the log entry or the commit fails; without the reset the
        // caller could try to print a row that was not saved.
        s.id = 0;
    }
    return s;
}

QList<QPair<QString, QString>> HandoverTicketVariables(qint64 id) {
    QList<QPair<QString, QString>> v;
    const db::ResultSet rs = svc::select(QStringLiteral("select * from jxc_poshb where id=?"), {id});
    if (rs.rows.isEmpty()) return v;
    // The left name is the variable a template uses, the right one the column it is read from. The
    // names ending in 2 belong to the top-ups, so xj is the cash of the sales and xj2 that of the
    // top-ups. Renaming a left name leaves templates that use it without their value.
    static const char* const kHandoverVars[][2] = {
        {"aname", "a_name"},    {"xsje", "jb_xsje"},   {"xj", "jb_xjje"},      {"czk", "jb_czkje"},
        {"yhk", "jb_yhkje"},    {"djq", "jb_djqje"},   {"wx", "jb_wxje"},      {"zfb", "jb_zfbje"},
        {"mlje", "jb_mlje"},    {"zlje", "jb_zlje"},   {"thje", "jb_thje"},    {"rkje", "jb_rkje"},
        {"ckje", "jb_ckje"},    {"xsje2", "jb_xfje"},  {"xj2", "jb_xjje2"},    {"yhk2", "jb_yhkje2"},
        {"wx2", "jb_wxje2"},    {"zfb2", "jb_zfbje2"}, {"zlje2", "jb_zlje2"},  {"yjje", "jb_yjje"},
        {"sjje", "jb_sjje"},    {"stime", "jb_begintime"}, {"etime", "jb_endtime"}, {"note", "jb_note"},
    };
    for (const auto& p : kHandoverVars)
        v.append({QLatin1String(p[0]), svc::field(rs, 0, QLatin1String(p[1]))});
    return v;
}

// The record is looked up first, so an unknown id leaves the report untouched. The variables are
// set only after the template has been loaded into the same report. Only the loading is inside the
// try: a db::Error from reading the record goes to the caller.
Outcome PrepareHandoverTicket(report::Report& report, qint64 id) {
    const QList<QPair<QString, QString>> vars = HandoverTicketVariables(id);
    if (vars.isEmpty()) return Outcome::refused(QStringLiteral("该交班记录不存在！"));
    const QString file = HandoverTemplate();
    try {
        report.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        return Outcome::refused(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") +
                                QString::fromUtf8(e.what()));
    }
    SetCompanyPrintVariables(report);
    for (const auto& v : vars) report.setVariable(v.first, v.second);
    return Outcome::done();
}

// The limit lies between the two usual roll widths: 58 takes the narrow template, 80 the wide one,
// and exactly 70 counts as wide.
QString HandoverTemplate() {
    return TerminalPaper().width < 70 ? QStringLiteral("jbxp58.fr3") : QStringLiteral("jbxp.fr3");
}
QString CashierDetailTemplate() {
    return TerminalPaper().width < 70 ? QStringLiteral("possyymx58.fr3") : QStringLiteral("possyymx.fr3");
}

// Reads the first row by id. An empty value, "0" and "False" in any case mean no preview; any
// other text means preview.
bool PreviewTickets() {
    const QString s = svc::scalar(QStringLiteral("select pp_bzxx from jxc_posprint order by id limit 1")).trimmed();
    return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0);
}

QStringList HandoverOperators() {
    if (CurrentRoleCode != kAdminRoleCode) return {CurrentOperatorName};
    QStringList names;
    const db::ResultSet rs = svc::select(QStringLiteral("select a_name from jxc_admin order by id"));
    for (const QVariantList& row : rs.rows) names << row.value(0).toString();
    return names;
}

// The a_name placeholder exists only when `op` is given, so HandoverHistoryParams must get the
// same `op`, or the number of bound values no longer fits.
QString HandoverHistorySql(const QString& op) {
    return QStringLiteral("select * from jxc_poshb where jb_begintime>=? and jb_begintime<=?") +
           (op.isEmpty() ? QString() : QStringLiteral(" and a_name=?")) + QStringLiteral(" order by id");
}

QVariantList HandoverHistoryParams(const QString& from, const QString& to, const QString& op) {
    // The start needs no time, since a bare date sorts before every time of its day; the end gets
    // the last second so that its whole day is included.
    QVariantList p{from, to + QStringLiteral(" 23:59:59")};
    if (!op.isEmpty()) p << op;
    return p;
}

// The inner join drops held tickets and lines without a header, while the left join keeps goods no
// longer in jxc_goods, with an empty name. The cashier is taken from the line and the time from
// the header. Lines of 3 and -1 of the same goods show as 2.
QString CashierDetailSql() {
    return QStringLiteral(
        "select s.g_sn, max(coalesce(g.g_name,'')) as gname, sum(coalesce(s.pos_sl,0)) as sl, "
        "sum(coalesce(s.pos_zje,0)) as zje from jxc_posxssp s "
        "join jxc_posxsd d on d.gl_djh=s.gl_djh and coalesce(d.pos_note,'')<>'gd' "
        "left join jxc_goods g on g.g_sn=s.g_sn "
        "where s.a_name=? and d.pos_xsrq>=? and d.pos_xsrq<=? group by s.g_sn order by s.g_sn desc");
}

// The cashier comes first here, as in the SQL, unlike the history parameters, which begin with the
// period.
QVariantList CashierDetailParams(const QString& cashier, const QString& from, const QString& to) {
    return {cashier, from, to + QStringLiteral(" 23:59:59")};
}

// ------------------------------------------------------------ cash in and out

QString NextCashMoveNumber(CashMove kind) {
    return NextDocNo(QStringLiteral("jxc_crk"), QStringLiteral("gl_djh"),
                     kind == CashMove::In ? QStringLiteral("RK") : QStringLiteral("CK"));
}

// The range check comes first because llround has no defined result for a number too large for its
// type. Zero is judged at six decimals: 0.0000004 becomes 0 and is refused, 0.000001 becomes 1 and
// passes.
Outcome CheckCashMoveAmount(double amount) {
    if (const Outcome o = money::CheckAmounts({amount}); !o.ok()) return o;
    if (std::llround(amount * 1e6) == 0)
        return Outcome::refused(QStringLiteral("金额不能为0，请重新输入！"), Outcome::Icon::Information);
    return Outcome::done();
}

// Repeats the amount check itself, so a caller that skipped CheckCashMoveAmount still cannot save
// 0. On refusal no transaction is opened and the number stays empty.
SavedCashMove SaveCashMove(CashMove kind, double amount, const QString& cashier) {
    SavedCashMove s;
    s.outcome = CheckCashMoveAmount(amount);
    if (!s.outcome.ok()) return s;
    try {
        db::Transaction tx(svc::mainConn());
        // Taken inside the transaction that inserts the row, so number and row are committed
        // together.
        s.number = NextCashMoveNumber(kind);
        svc::exec(QStringLiteral("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, crk_note, a_name) "
                                 "values (?,?,?,?,'',?)"),
                  {s.number, os::Clock::nowText(), svc::shortNumber(amount, 6).toDouble(),
                   kind == CashMove::In ? QStringLiteral("r") : QStringLiteral("c"),
                   cashier.isEmpty() ? CurrentOperatorName : cashier});
        // The cashier is named in the log only when the document belongs to someone other than the
        // current operator.
        WriteLog((kind == CashMove::In ? QStringLiteral("POS入款：") : QStringLiteral("POS出款：")) + s.number +
                 QStringLiteral("，金额 ") + handoverText(amount) +
                 (cashier.isEmpty() || cashier == CurrentOperatorName ? QString() : QStringLiteral("，收银员 ") + cashier));
        tx.commit();
        s.outcome = Outcome::done();
    } catch (const db::Error& e) {
        s.outcome = TillFailure(e);
        // The number was assigned before the insert, so after a failure it would name a document
        // that does not exist.
        s.number.clear();
    }
    return s;
}

}  // namespace till
