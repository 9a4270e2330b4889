/*
 * Sells drugs without a registration. Lines are entered one by one into jxc_mzsp as unpaid lines
 * of the operator; SaveWalkIn then writes the sale's header to jxc_mzxsd, takes the money, marks
 * the lines paid and dispensed, and posts the sale. What counts as an entry still open is decided
 * by entryLines, so paying the lines is what takes them out of the entry. After saving, TakeBack
 * and HandOut move chosen lines between dispensed and undispensed, each with a charge record and a
 * money movement of its own.
 */
#include "services/clinic/walkin.h"

#include "platform/os/clock.h"
#include "services/clinic/deskmoney.h"
#include "services/clinic/dispensing.h"
#include "services/clinic/drugline.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/documents/docsave.h"
#include "services/posting/clinic_post.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace clinic {

namespace {

const QString kWalkIn = QStringLiteral("MZ");

[[noreturn]] void refuseWalkIn(const QString& text) { throw Refused(Outcome::refused(text, Outcome::Icon::Information)); }

// The operator's lines entered under the number (not saved yet).
QString entryLines(const QString& alias = {}) {
    // With an alias the condition fits queries that join other tables, without one it fits plain
    // updates and deletes.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return p + QStringLiteral("gl_djh = ? and coalesce(") + p + QStringLiteral("t_fk, '') = ? and ") + OwnRows(alias);
}
// The values follow the placeholders of entryLines: number, pay state, then the owner's. Change
// the two together, and in a statement with more placeholders keep the same order.
QVariantList entryParams(const QString& number) { return QVariantList{number, kUnpaid} + OwnParams(); }

// A charge record of the sale, and its money taken (the sale, drugs handed
// out again) or paid back (drugs taken back) through the sale's account.
void saleRecord(const QString& number, double amount, const QString& text, const QString& account, bool back) {
    // Amount is signed by the caller and back does not turn it round: it decides whether time and
    // operator go into the payment or the refund columns, and whether the account is also entered
    // as the refunding one.
    const QString time = os::Clock::nowText();
    const QString name = QStringLiteral("开药售药单：") + number + text;
    Exec(QStringLiteral("insert into jxc_mzsf (gl_djh, ls_xsrq, ls_yfje, ls_sfje, ls_tkje, u_sn, de_sn, ls_name, a_name, "
                        "ls_kmmc, ls_sfzt, ls_qzzt, gh_xh, hz_sn, t_fksj, t_fkr, t_tksj, t_tkr, ls_kmmc2) "
                        "values (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, '', '', ?, ?, ?, ?, ?)"),
         {number, time, amount, amount, kClinicStaff, kClinicStaff, name, CurrentOperatorName, account, kPaid,
          kConfirmedText, back ? QString() : time, back ? QString() : CurrentOperatorName, back ? time : QString(),
          back ? CurrentOperatorName : QString(), back ? account : QString()});
    // The buyer is read from the sale's header, so the header must be stored before this is
    // called.
    const QString buyer =
        ScalarText(QStringLiteral("select ls_xm from jxc_mzxsd where gl_djh = ? order by id limit 1"), {number});
    deskmoney::Money(number, QStringLiteral("开药售药单"), amount, account, buyer, QString(), name);
}

// Each line is looked up by id together with the number, so an id belonging to another sale is not
// matched.
double linesAmount(const QString& number, const QStringList& ids) {
    double sum = 0;
    for (const QString& id : ids)
        sum += ScalarNum(QStringLiteral("select coalesce(ls_zje, 0) from jxc_mzsp where id = ? and gl_djh = ?"), {id, number});
    return sum;
}

bool anyLine(const QString& number, const QString& dispensing) {
    // A null dispensing state is read as an empty text, so such lines can be compared too.
    return Scalar(QStringLiteral("select 1 from jxc_mzsp where gl_djh = ? and t_fk = ? and coalesce(t_fy, '') = ? limit 1"),
                  {number, kPaid, dispensing})
        .isValid();
}

// The condition has to use the alias s for the lines. Goods are joined from the left, so a line
// whose goods record is gone still shows, without its name and unit.
Statement walkInLines(const QString& where, const QVariantList& params) {
    return {QStringLiteral("select s.id, s.gl_djh, s.g_sn, g.g_name, g.g_name as gname, g.gg_name, g.dw_name, g.color_name, "
                           "g.g_sccs, g.g_bz, s.t_dcyl, s.t_yf, s.t_pl, s.ls_dj, s.ls_sl, s.ls_zje, s.ls_bz, s.t_fk, s.t_fy "
                           "from jxc_mzsp s left join jxc_goods g on g.g_sn = s.g_sn where ") +
                where + QStringLiteral(" order by s.id"),
            params};
}

}  // namespace

QString NextWalkInNumber() {
    // Both tables are named because lines carry their number before the sale has a header; looking
    // at the headers alone would miss numbers of sales still being entered.
    return NextDocNoOverBoth(QStringLiteral("jxc_mzxsd"), QStringLiteral("jxc_mzsp"), QStringLiteral("gl_djh"), kWalkIn,
                             os::Clock::todayText());
}

QString WalkInNumberToStart() {
    // Takes up the operator's latest unsaved sale instead of leaving its lines behind. The prefix
    // is needed because jxc_mzsp also holds lines under registration numbers; it repeats kWalkIn
    // and must change with it.
    const QString left = ScalarText(QStringLiteral("select gl_djh from jxc_mzsp where gl_djh like 'MZ%' and coalesce(t_fk, '') = ? "
                                                   "and ") +
                                        OwnRows() + QStringLiteral(" order by id desc limit 1"),
                                    QVariantList{kUnpaid} + OwnParams());
    return left.isEmpty() ? NextWalkInNumber() : left;
}

Statement WalkInEntryLines(const QString& number) { return walkInLines(entryLines(QStringLiteral("s")), entryParams(number)); }

double WalkInAmount(const QString& number) {
    // Lines with g_sn '00000000' belong to the entry but add nothing to its amount. With no lines
    // the sum is null and becomes 0.
    return ScalarNum(QStringLiteral("select coalesce(sum(ls_zje), 0) from jxc_mzsp where ") + entryLines() +
                         QStringLiteral(" and g_sn <> '00000000'"),
                     entryParams(number));
}

Outcome SaveWalkInLine(const DrugLineInput& line, qint64* id, QString* number) {
    if (const Outcome o = CheckDrugLineFigures(line); !o.ok()) return o;
    if (line.quantity <= 0)
        return Outcome::refused(QStringLiteral("数量必须大于0，请重新输入！"), Outcome::Icon::Information);
    qint64 lineId = 0;
    QString settled = line.number;
    const Outcome o = RunAtomically([&] {
        // A line already stored keeps its number; a new one may be given another. The caller must
        // go on with the number handed back, or the next line lands under a different sale.
        DrugLineInput in = line;
        // Another operator's lines under the number send this sale to a fresh one.
        if (!in.lineId) in.number = settled = SettleDocNo(kWalkIn, in.number, os::Clock::todayText());
        lineId = drugline::Write(in, true);
    });
    if (o && id) *id = lineId;
    if (o && number) *number = settled;
    return o;
}

Outcome DeleteWalkInLine(qint64 lineId) {
    return RunAtomically([&] { drugline::Delete(lineId); });
}

Checks CheckWalkInSave(const QString& number) {
    if (!Scalar(QStringLiteral("select 1 from jxc_mzsp where ") + entryLines() + QStringLiteral(" limit 1"),
                entryParams(number))
             .isValid())
        return Checks::refuse(Outcome::refused(QStringLiteral("单据中没有业务发生，不能保存！"), Outcome::Icon::Information));
    // The question is added only when the stock checks refuse nothing. SaveWalkIn repeats the
    // refusals but does not ask the questions, so they have to be answered before it is called.
    Checks c = StockChecks(entryLines(QStringLiteral("s")), entryParams(number));
    if (c.refused()) return c;
    c.questions << QStringLiteral("单据保存后当前诊断即完成，确认吗？");
    return c;
}

Outcome SaveWalkIn(const WalkInSale& sale, QString* savedNumber) {
    QString number;
    const Outcome o = RunAtomically([&] {
        const QString account = AccountName(sale.accountCode, false);
        if (account.isEmpty()) refuseWalkIn(QStringLiteral("请选择支付方式！"));
        const QString today = os::Clock::todayText();
        // The number is settled first, because the line count, the stock check, the amount and
        // every row written below use it.
        number = SettleDocNo(kWalkIn, sale.number, today);
        const int lines = int(ScalarNum(QStringLiteral("select count(*) from jxc_mzsp where ") + entryLines(),
                                        entryParams(number)));
        if (lines == 0) refuseWalkIn(QStringLiteral("单据中没有业务发生，不能保存！"));
        if (const Checks c = StockChecks(entryLines(QStringLiteral("s")), entryParams(number)); c.refused())
            throw Refused(c.refusal);
        // Must be read while the lines are still unpaid: the update further down marks them paid,
        // after which entryLines finds none and the amount would be 0.
        const double amount = WalkInAmount(number);
        const QString time = os::Clock::nowText();
        // The header comes before saleRecord, which reads the buyer's name from it. ls_status is
        // written as 1, the value WalkInSales filters by.
        Exec(QStringLiteral("insert into jxc_mzxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_note, a_name, "
                            "ls_checker, ls_chkrq, ls_status, ls_yhje, ls_hkje, ls_jsfs, ls_th, ls_dhbz, ls_yffs, ls_kmmc, "
                            "ls_xm, ls_sex, ls_tele, ls_qzzt, ls_sfzt, ls_fyzt) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0, 0, '', ?, ?, ?, ?, ?, ?, ?)"),
             {number, kClinicStaff, kClinicStaff, kClinicStaff, time, amount, amount, sale.note.trimmed(),
              CurrentOperatorName, CurrentOperatorName, today, account, sale.name.trimmed(), sale.sex,
              sale.phone.trimmed(), kConfirmedText, kPaid, kDispensed});
        saleRecord(number, amount, QStringLiteral("，销售收入"), account, false);
        // Values for the set part come first, then those of the condition. Changing t_fk ends the
        // match with entryLines, so anything that needs the open lines has to run earlier.
        // t_mobile receives today's date here.
        Exec(QStringLiteral("update jxc_mzsp set t_mobile = ?, t_fy = ?, t_fyr = ?, t_fysj = ?, t_fk = ?, t_fkr = ?, "
                            "t_fksj = ?, ls_kmmc = ?, ls_fkje = ls_zje, id2 = id where ") +
                 entryLines(),
             QVariantList{today, kDispensed, CurrentOperatorName, time, kPaid, CurrentOperatorName, time, account} +
                 entryParams(number));
        // Posting runs in the same transaction, after header, money and lines are written, so a
        // failure here takes the whole sale back.
        posting_steps::PostClinicSale(number);
        WriteLog(QStringLiteral("增加开药售药单") + number + QStringLiteral("，共") + QString::number(lines) +
                 QStringLiteral("种药品"));
    });
    if (o && savedNumber) *savedNumber = number;
    return o;
}

Outcome DiscardWalkIn(const QString& number) {
    // Lines of a saved sale are paid and do not match, so discarding cannot remove them even when
    // given their number.
    return RunAtomically([&] { Exec(QStringLiteral("delete from jxc_mzsp where ") + entryLines(), entryParams(number)); });
}

// ------------------------------------------------------------ after saving

WalkInBuyer ReadWalkIn(const QString& number) {
    WalkInBuyer b;
    const Rows r = Sel(QStringLiteral("select ls_xm, ls_tele, ls_sex, ls_xsrq, ls_kmmc from jxc_mzxsd where gl_djh = ? "
                                      "order by id limit 1"),
                       {number});
    // An unknown number returns found as false and empty texts, which also means an empty account
    // for the callers that read it from here.
    if (r.empty()) return b;
    b.found = true;
    b.name = r.s(0, "ls_xm");
    b.phone = r.s(0, "ls_tele");
    b.sex = r.s(0, "ls_sex");
    b.time = r.s(0, "ls_xsrq");
    b.account = r.s(0, "ls_kmmc");
    return b;
}

Outcome CheckHandOut(const QString& number) {
    // Looks for a paid line not handed out. SaveWalkIn marks its lines dispensed at once, so after
    // a plain sale this refuses until something has been taken back.
    if (!anyLine(number, kUndispensed))
        return Outcome::refused(QStringLiteral("该单据药品发放已经完成，无需发药！"), Outcome::Icon::Information);
    return Outcome::done();
}

Outcome CheckTakeBack(const QString& number) {
    if (!anyLine(number, kDispensed))
        return Outcome::refused(QStringLiteral("该单据药品尚未发放，不能撤回！"), Outcome::Icon::Information);
    return Outcome::done();
}

Statement HandOutLines(const QString& number) {
    return walkInLines(QStringLiteral("s.gl_djh = ? and s.t_fk = ? and coalesce(s.t_fy, '') = ?"),
                       {number, kPaid, kUndispensed});
}

Statement TakeBackLines(const QString& number) {
    return walkInLines(QStringLiteral("s.gl_djh = ? and s.t_fk = ? and s.t_fy = ?"), {number, kPaid, kDispensed});
}

Outcome HandOut(const QString& number, const QStringList& lineIds, int* changed) {
    if (lineIds.isEmpty()) return Outcome::refused(QStringLiteral("请选择药品进行发放！"), Outcome::Icon::Information);
    // Charges the lines again, because TakeBack paid them back. A line of 20 sold, taken back and
    // handed out once more gives 20 - 20 + 20 = 20.
    return MoveDispensing(number, lineIds, true, changed, [&](int moved) {
        saleRecord(number, linesAmount(number, lineIds), QStringLiteral("，药品发放"), ReadWalkIn(number).account, false);
        WriteLog(QStringLiteral("增加开药售药发药单") + number + QStringLiteral("，共") + QString::number(moved) +
                 QStringLiteral("种药品"));
    });
}

Outcome TakeBack(const QString& number, const QStringList& lineIds, int* changed) {
    if (lineIds.isEmpty()) return Outcome::refused(QStringLiteral("请选择需要撤回的药品！"), Outcome::Icon::Information);
    return MoveDispensing(number, lineIds, false, changed, [&](int moved) {
        // The refund goes through the account the sale was paid into, as stored in its header.
        const QString account = ReadWalkIn(number).account;
        const QString time = os::Clock::nowText();
        // Notes on each line who took it back, when, and through which account; the payment
        // columns written by SaveWalkIn stay as they were.
        for (const QString& id : lineIds)
            Exec(QStringLiteral("update jxc_mzsp set t_tkr = ?, t_tksj = ?, ls_kmmc2 = ? where id = ?"),
                 {CurrentOperatorName, time, account, id});
        // The minus sign makes this a refund: lines of 12.5 and 7.5 give a record of -20. The last
        // argument puts time and operator into the refund columns.
        saleRecord(number, -linesAmount(number, lineIds), QStringLiteral("，药品退回"), account, true);
        WriteLog(QStringLiteral("增加开药售药退药单") + number + QStringLiteral("，共") + QString::number(moved) +
                 QStringLiteral("种药品"));
    });
}

// ------------------------------------------------------------------ query

Statement WalkInSales(const WalkInFilter& f) {
    Statement s;
    s.sql = QStringLiteral("select id, gl_djh, ls_xsrq, ls_xm, ls_sex, ls_tele, ls_yfje, ls_sfje, ls_kmmc, a_name, ls_note "
                           "from jxc_mzxsd where ls_status = 1 and ls_xsrq >= ? and ls_xsrq <= ?");
    // The period fills the first two placeholders, so it is pushed before KeywordCondition appends
    // the keyword's values.
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << PeriodEnd(f.to);
    const QString key = KeywordCondition(
        {QStringLiteral("gl_djh"), QStringLiteral("ls_xm"), QStringLiteral("ls_tele"), QStringLiteral("ls_note")},
        f.keyword, s.params);
    if (!key.isEmpty()) s.sql += QStringLiteral(" and ") + key;
    // Number and id break ties between sales of the same second, which keeps the order the same
    // from one query to the next.
    s.sql += f.newestFirst ? QStringLiteral(" order by ls_xsrq desc, gl_djh desc, id desc")
                           : QStringLiteral(" order by ls_xsrq, gl_djh, id");
    return s;
}

// Shows the lines under the number whatever their pay or dispensing state, unlike HandOutLines and
// TakeBackLines.
Statement WalkInLines(const QString& number) { return walkInLines(QStringLiteral("s.gl_djh = ?"), {number}); }

}  // namespace clinic
