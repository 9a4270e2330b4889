/*
 * Works out what an open ticket owes, judges a payment against it and writes the ticket as a paid,
 * audited sale. The due is a chain: the sum of the lines, rounded to two decimals as text, then
 * cut by cs_posfkws; Checkout repeats that chain on the stored lines and refuses when the result
 * is not the due it was given. CheckPayment sees only the values in Payment, so Checkout runs it
 * first and then, inside one transaction, tests the paid state, the lines and the stored value
 * against the database. Inside the transaction a thrown Refused is the way out. The message hook
 * runs only after a successful commit, and an uncertain commit is settled by reading the database
 * again.
 */
#include "services/terminal/checkout.h"

#include "data/dbo.h"
#include "services/core/moneyrange.h"
#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/core/svcdb.h"
#include "services/posting/members_post.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "services/terminal/till.h"

#include <QDate>
#include <cmath>

namespace till {

namespace {

// The names match the checkoutStep calls in Checkout, in the same order. Nothing ties the two
// together at compile time, so a step added, renamed or moved there has to be changed here as
// well.
const char* const kCheckoutSteps[] = {"settle", "lines",  "copies", "payment", "member",
                                      "header", "spread", "audit",  "log",     "commit"};

// The static is built on first use, so the hook can be set from any start-up code without
// depending on initialisation order.
CheckoutStepHook& stepHook() {
    static CheckoutStepHook hook;
    return hook;
}

// With no hook set this does nothing. Whatever the hook throws travels into the transaction body
// of Checkout, where a db::Error is turned into a refusal for the cashier.
void checkoutStep(const char* name) {
    if (stepHook()) stepHook()(name);
}

// Money compared to the cent's ten-thousandth: typed amounts and sums of
// them never differ by less unless they are the same amount.
bool moneyBelow(double a, double b) { return a < b - 0.000001; }
// The margin absorbs binary noise from adding doubles: 10.0000005 is not above 10, while 10.01 is.
bool moneyAbove(double a, double b) { return a > b + 0.000001; }

QString shortText(double v) { return svc::shortNumber(v, 6); }

// Only the first ten characters are read, so a plain date and a date with a time give the same
// day. Any other text gives an invalid QDate, which the callers have to expect.
QDate checkoutDate(const QString& t) { return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")); }

// Whole calendar months from a to b, a day of the month not yet reached
// counting as the month before: the rule the member posting releases by.
int checkoutMonthsBetween(const QDate& a, const QDate& b) {
    // A missing or unreadable date counts as no month passed, so it releases nothing.
    if (!a.isValid() || !b.isValid() || b <= a) return 0;
    int m = (b.year() - a.year()) * 12 + b.month() - a.month();
    // From 31 January to 1 March the months differ by 2, but day 1 is before day 31, so the result
    // is 1.
    if (b.day() < a.day()) --m;
    return qMax(0, m);
}

// The open ticket's lines: this operator's rows of this program.
QString linesOfTicket() { return QStringLiteral("gl_djh=? and ") + OwnRows(); }
// The values follow the placeholders of linesOfTicket: the number first, then those of OwnRows. A
// statement with placeholders before its where clause has to put their values in front of this
// list.
QVariantList ticketOwn(const QString& no) { return QVariantList{no} + OwnParams(); }

// A terminal sale already paid under the number: its payment row (a held
// ticket's row is marked "gd") and its header.
bool ticketPaid(const QString& no) {
    // Both rows are required, so a held ticket does not count as paid. The coalesce lets a payment
    // row with a null note count as not held.
    return posting::Scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=? and coalesce(pos_note,'')<>'gd' "
                                          "limit 1"),
                           {no})
               .isValid() &&
           posting::Scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=? limit 1"), {no}).isValid();
}

// Another document holds the number: a saved sales header, or the
// terminal's rows of a held ticket.
bool numberTaken(const QString& no) {
    // Table names cannot be bound as parameters, so they come from this fixed list while the
    // number is bound. The table of open lines, jxc_lsxssp, is left out because the ticket's own
    // lines stand there under this very number.
    for (const char* t : {"jxc_lsxsd", "jxc_posxsd", "jxc_posxssp"})
        if (posting::Scalar(QStringLiteral("select 1 from %1 where gl_djh=? limit 1").arg(QLatin1String(t)), {no})
                .isValid())
            return true;
    return false;
}

}  // namespace

// ------------------------------------------------------------ tenders

double Tenders::at(int i) const {
    // The numbering has to stay the same as in set(). An index outside 0 to 5 reads as 0 here and
    // is ignored there.
    switch (i) {
    case 0: return cash;
    case 1: return stored;
    case 2: return card;
    case 3: return medical;
    case 4: return wechat;
    case 5: return alipay;
    default: return 0;
    }
}

void Tenders::set(int i, double v) {
    switch (i) {
    case 0: cash = v; break;
    case 1: stored = v; break;
    case 2: card = v; break;
    case 3: medical = v; break;
    case 4: wechat = v; break;
    case 5: alipay = v; break;
    default: break;
    }
}

// A due of 21.60 with 0.60 rounded off and 50 in cash gives 0.60 + 50 - 21.60 = 29 of change.
// Rounding to six decimals turns the noise of an exact payment into 0; a tiny negative would be
// refused as a short payment.
double Payment::change() const { return RoundToDecimals(roundOff + tenders.sum() - due, 6); }

// ------------------------------------------------------------ the due

QString DueText(const QString& total, const QString& decimals) {
    // The cut is made on the text, not on a number, so no digit can be rounded up on the way.
    const QString t = total.trimmed();
    const int point = t.indexOf(QLatin1Char('.'));
    // A blank setting is treated like "0": whole units only.
    if (decimals.trimmed() == QLatin1String("0") || decimals.trimmed().isEmpty()) {
        const QString whole = point < 0 ? t : t.left(point);
        // ".5" leaves nothing before the point and "-.5" leaves a lone minus sign; both become "0"
        // so that the result still reads as a number.
        if (whole.isEmpty() || whole == QLatin1String("-")) return QStringLiteral("0");
        return whole;
    }
    if (point < 0) return t;
    bool ok = false;
    const int keep = decimals.trimmed().toInt(&ok);
    // A setting that is no number, or a negative one, leaves the total uncut.
    if (!ok || keep < 0) return t;
    // "22.81" with one decimal has its point at index 2, so four characters stay: "22.8". Asking
    // for more decimals than the text has returns it unchanged.
    return t.left(point + 1 + keep);
}

// A ticket without lines totals 0, since the coalesce replaces the null that sum gives over no
// rows.
double CheckoutTotal(const QString& ticket) {
    return svc::select(QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where ") + linesOfTicket() +
                           QStringLiteral(" and coalesce(ls_sl,0)<>0"),
                       ticketOwn(ticket))
        .rows.value(0)
        .value(0)
        .toDouble();
}

// Rounding comes before the cut in DueText, and the order matters: 12.999 is shown as 13 and, cut
// to whole units, is due as 13 and not 12.
QString ShownTotalText(double total) { return svc::shortNumber(RoundToDecimals(total, 2), 2); }

// Checkout applies the same two calls to its own sum of the lines. If only one side changes, every
// ticket on which they differ is refused as altered.
QString CheckoutDue(const QString& ticket) { return DueText(ShownTotalText(CheckoutTotal(ticket)), cs_posfkws); }

QString PaymentText(double amount) {
    bool ok = false;
    int d = cs_posfkws.trimmed().toInt(&ok);
    // An unreadable setting, or one outside 2 to 6, falls back to two decimals.
    if (!ok || d < 2 || d > 6) d = 2;
    return QString::number(RoundToDecimals(amount, d), 'f', d);
}

// Both branches turn the cut text back into a number before formatting, so the screen shows the
// amount after the cut, not the raw sum.
QString TotalOnScreen(const QString& ticket, bool withoutPseudo) {
    if (!withoutPseudo) return PaymentText(CheckoutDue(ticket).toDouble());
    return PaymentText(DueText(ShownTotalText(TicketTotal(ticket, true)), cs_posfkws).toDouble());
}

// The result is the account balance plus one instalment from each top-up that is due for release.
// It changes nothing in the database, so the dialog can call it and Checkout can call it again
// before posting.
double MemberSpendable(const QString& memberCode, double* instalment) {
    double gift = 0;
    if (!memberCode.isEmpty()) {
        const QDate today = os::Clock::today();
        // Mode 2 releases after a whole month and mode 4 after a day. The query takes only rows
        // whose hs_zsje still covers a full hs_myje, so a remainder smaller than one instalment is
        // not counted.
        for (const int mode : {2, 4}) {
            const db::ResultSet s = svc::select(
                QStringLiteral("select hs_myje, xf_zsrq from jxc_hyxf where hy_sn=? and hs_zsfs=? "
                               "and coalesce(hs_zsje,0)>=coalesce(hs_myje,0) and coalesce(hs_myje,0)>0 order by id"),
                {memberCode, mode});
            for (const QVector<QVariant>& r : s.rows) {
                const QDate last = checkoutDate(r.value(1).toString());
                // With a last release on 15 January, a monthly row is not yet due on 14 February
                // and is due on the 15th. An unreadable date makes neither mode due.
                const bool due = mode == 2 ? checkoutMonthsBetween(last, today) >= 1
                                           : (last.isValid() && last.daysTo(today) >= 1);
                // A row adds one instalment however long it has waited: three months passed still
                // add one, not three.
                if (due) gift += r.value(0).toDouble();
            }
        }
    }
    // Written even for an empty member code, so the caller's variable holds 0 then and not an old
    // value.
    if (instalment) *instalment = gift;
    const double balance =
        svc::select(QStringLiteral("select coalesce(hy_zhje,0) from jxc_hyxx where hy_sn=?"), {memberCode})
            .rows.value(0)
            .value(0)
            .toDouble();
    return balance + gift;
}

double MaxRoundOff(const QString& operatorName) {
    // When a name occurs twice the row with the lowest id decides. An unknown operator gets 0, so
    // CheckPayment refuses any rounding-off for them.
    return svc::select(QStringLiteral("select coalesce(a_zreoje,0) from jxc_admin where a_name=? order by id limit 1"),
                       {operatorName})
        .rows.value(0)
        .value(0)
        .toDouble();
}

// ------------------------------------------------------------ checks

Checks CheckPayment(const Payment& p) {
    const Tenders& t = p.tenders;
    // The first check that fails decides the text the cashier sees, so the order of the checks is
    // part of the behaviour.
    auto refuse = [](const QString& text) { return Checks::refuse(Outcome::refused(text, Outcome::Icon::Information)); };
    {
        const Outcome range =
            money::CheckAmounts({p.due, p.roundOff, t.cash, t.stored, t.card, t.medical, t.wechat, t.alipay});
        if (!range.ok()) return Checks::refuse(range);
    }
    // Tenders keep the payment decimals: 22.001 is no amount a till takes.
    {
        bool ok = false;
        int d = cs_posfkws.trimmed().toInt(&ok);
        // Unlike PaymentText, this accepts 0 and 1: the setting limits what may be typed, and with
        // 0 decimals an amount of 0.5 is refused.
        if (!ok || d < 0 || d > 6) d = 2;
        // With two decimals 22.001 becomes 2200.1, which is 0.1 away from a whole number and
        // refused. For 22.01 only binary noise remains, far below the 0.0001 allowed.
        const double scale = std::pow(10.0, d);
        for (double v : {t.cash, t.stored, t.card, t.medical, t.wechat, t.alipay, p.roundOff})
            if (std::fabs(v * scale - std::round(v * scale)) > 0.0001)
                return refuse(QStringLiteral("付款金额最多只能有") + QString::number(d) + QStringLiteral("位小数，不能保存！"));
    }
    // This has to come before the sums below, where a negative tender could hide an excess in
    // another one.
    if (t.cash < 0 || t.card < 0 || t.medical < 0 || t.stored < 0 || t.wechat < 0 || t.alipay < 0 || p.roundOff < 0)
        return refuse(QStringLiteral("付款金额不能为负数，不能保存！"));
    // No margin is needed here because change() has already been rounded to six decimals.
    if (p.change() < 0) return refuse(QStringLiteral("付款金额不足，不能保存！"));
    if (moneyAbove(p.roundOff, p.maxRoundOff))
        return refuse(QStringLiteral("您的最大抹零金额为：") + shortText(p.maxRoundOff) +
                      QStringLiteral("元，不能超过这一数值！"));
    // Both conditions must hold: 120000 in cash for a due of 120000 passes, while 100000 for a due
    // of 50 is refused.
    if (t.cash > p.due && t.cash > 99999) return refuse(QStringLiteral("付款金额太高，不能保存！"));
    // A wallet pays at most what is due: it gives no change.
    if (moneyAbove(t.wechat, p.due - p.roundOff))
        return refuse(QStringLiteral("微信付款金额不能超过应收金额，不能保存！"));
    if (moneyAbove(t.alipay, p.due - p.roundOff))
        return refuse(QStringLiteral("支付宝付款金额不能超过应收金额，不能保存！"));
    // Change is given in cash only: no card, medical card or the other
    // tenders but cash pay more than the due, alone or together.
    if (moneyAbove(t.card, p.due)) return refuse(QStringLiteral("银行卡付款金额不能超过应付金额，不能保存！"));
    if (moneyAbove(t.medical, p.due)) return refuse(QStringLiteral("医保卡付款金额不能超过应付金额，不能保存！"));
    // This sum is stricter than the single checks above, as it takes off the rounding-off: with
    // 100 due and 1 rounded off, a card payment of 100 passes on its own but is refused here,
    // being above 99.
    if (moneyAbove(t.stored + t.card + t.medical + t.wechat + t.alipay, p.due - p.roundOff))
        return refuse(QStringLiteral("非现金付款合计不能超过应付金额，不能保存！"));
    // The balance is the one the dialog showed. Checkout compares again with a fresh reading.
    if (moneyAbove(t.stored, p.balance))
        return refuse(QStringLiteral("储值卡付款金额不能超过账户余额：") + shortText(p.balance) +
                      QStringLiteral("元，不能保存！"));
    Checks c;
    // The question depends on the due and the balance alone, whatever tenders were typed, so it
    // also appears when the cashier has already entered enough cash.
    if (p.storedEnabled && !p.memberNumber.trimmed().isEmpty() && moneyAbove(p.due, p.balance))
        c.questions << QStringLiteral("该会员卡余额不足，请收取现金，\r\n\r\n或使用联合结账完成结算。\r\n\r\n确认结账吗？");
    return c;
}

// ------------------------------------------------------------ the write

Outcome Checkout(const Payment& p, QString* paidNo) {
    {
        // Questions in the result are not looked at here, so the caller has to have them answered
        // before it calls.
        const Checks c = CheckPayment(p);
        if (c.refused()) return c.refusal;
    }
    using posting::Exec;
    using posting::Refused;
    // The number and the member live outside the transaction body because the code after the
    // commit reads them, and the body may replace the number.
    QString no = p.ticket;
    QString member;
    // What the sale brings in, without the change: 21.60 due with 0.60 rounded off is 21.00, even
    // when the customer hands over 50.
    const double taken = RoundToDecimals(p.due - p.roundOff, 6);
    const Outcome o = posting::RunAtomically([&] {
        try {
            // The number: a sale already paid under it is not paid again; a
            // saved document of another kind keeps its number and the ticket's
            // lines move to a fresh one.
            checkoutStep("settle");
            // This test must precede numberTaken. A paid ticket's number is also found there, so
            // the other order would give it a fresh number and let it be paid twice.
            if (ticketPaid(no))
                throw Refused(Outcome::changed(QStringLiteral("单据：") + no +
                                               QStringLiteral("，已经结账，本次操作未执行！")));
            const QString today = os::Clock::todayText();
            if (numberTaken(no)) {
                // The lines table is searched too, since open tickets use numbers there before
                // they have a header.
                const QString fresh = NextDocNoOverBoth(QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_lsxssp"),
                                                        QStringLiteral("gl_djh"), QStringLiteral("XS"), today);
                // Only rows whose id2 is null or 0 move to the fresh number. The filter still
                // needs the old one, so the variable is switched after this statement.
                Exec(QStringLiteral("update jxc_lsxssp set gl_djh=? where ") + linesOfTicket() +
                         QStringLiteral(" and coalesce(id2,0)=0"),
                     QVariantList{fresh} + ticketOwn(no));
                no = fresh;
            }
            // Lines of no quantity (a weighed item of no weight) are left out
            // before anything is taken from the lines.
            checkoutStep("lines");
            Exec(QStringLiteral("delete from jxc_lsxssp where ") + linesOfTicket() + QStringLiteral(" and coalesce(ls_sl,0)=0"),
                 ticketOwn(no));
            // Counted after the delete, so a ticket holding nothing but zero quantities is refused
            // as empty.
            if (posting::ScalarNum(QStringLiteral("select count(*) from jxc_lsxssp where ") + linesOfTicket(),
                                   ticketOwn(no)) == 0)
                throw Refused(Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，没有商品，不能结账！")));
            const double lineTotal = posting::ScalarNum(
                QStringLiteral("select coalesce(sum(ls_zje),0) from jxc_lsxssp where ") + linesOfTicket(),
                ticketOwn(no));
            // The due shown must still be what the lines make (another window
            // may have changed them since the dialog opened).
            const double expectedDue = DueText(ShownTotalText(lineTotal), cs_posfkws).toDouble();
            // Lines of 8.00 and 14.808 make 22.808, shown as 22.81 and, with whole units only, due
            // as 22. The margin covers binary noise only.
            if (std::fabs(expectedDue - p.due) > 0.000001)
                throw Refused(Outcome::changed(QStringLiteral("小票商品已经改变，应付金额为：") + shortText(expectedDue) +
                                               QStringLiteral("元，请重新结账！")));
            // Fills the derived columns, and has to run before the copies, which read ls_zcb and
            // ls_zsl. A line of 3 with factor 10 and ls_cbj 20 gets ls_zsl 30, ls_zcb 60 and
            // ls_cbj2 2. A null or zero factor counts as 1, which avoids a division by zero, and
            // the 1.0 keeps SQL from dividing integers.
            Exec(QStringLiteral("update jxc_lsxssp set ls_cksl=ls_sl, ls_zcb=coalesce(ls_cbj,0)*ls_sl, "
                                "ls_zsl=ls_sl*(case when coalesce(g_zhxs,0)=0 then 1 else g_zhxs end), ls_je=ls_zje, "
                                "ls_taxdj=ls_dj, ls_cbj2=coalesce(ls_cbj,0)*1.0/"
                                "(case when coalesce(g_zhxs,0)=0 then 1 else g_zhxs end) where ") +
                     linesOfTicket(),
                 ticketOwn(no));

            // The payment carries the number shown on screen, while the tables use hy_sn. A number
            // that is not found leaves the member empty: the sale then goes through without a
            // member unless stored value is being paid.
            member = p.memberNumber.trimmed().isEmpty()
                         ? QString()
                         : posting::ScalarText(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh=? order by id limit 1"),
                                               {p.memberNumber.trimmed()});
            if (p.tenders.stored > 0) {
                if (member.isEmpty())
                    throw Refused(Outcome::refused(QStringLiteral("没有选择会员，不能使用储值卡结账！")));
                // The balance is read again here: another till may have spent it.
                const double spendable = MemberSpendable(member);
                if (moneyAbove(p.tenders.stored, spendable))
                    throw Refused(Outcome::refused(QStringLiteral("储值卡付款金额不能超过账户余额：") + shortText(spendable) +
                                                   QStringLiteral("元，不能保存！")));
            }

            checkoutStep("copies");
            // Columns are matched by position, so the insert list and the select list have to
            // change together. The operator's placeholder stands in the select list, which is why
            // that name comes before the ticket's values.
            Exec(QStringLiteral(
                     "insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_dzl, pos_zhje, a_name, t_yxq, "
                     "t_ph, t_scrq, pos_cbj, pos_zcb, pos_lsj, pos_zsl, dw_name, g_sptm, g_zhxs, pos_xm, pos_cardno, t_zp, "
                     "t_cfsm, t_cfhm, t_addr, t_mobile, t_yaoshi, g_tmbz) "
                     "select gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, ?, t_yxq, t_ph, t_scrq, ls_cbj, ls_zcb, "
                     "ls_lsj, ls_zsl, dw_name, g_sptm, g_zhxs, ls_xm, ls_cardno, coalesce(t_zp,''), t_cfsm, t_cfhm, "
                     "t_addr, t_mobile, t_yaoshi, g_tmbz from jxc_lsxssp where ") +
                     linesOfTicket() + QStringLiteral(" order by id"),
                 QVariantList{CurrentOperatorName} + ticketOwn(no));
            // Price times quantity less the line amount: 3 at 10 sold for 27 gives 3. It is read
            // before the spread alters the lines, and the rounding-off is added separately below,
            // so that it is counted once.
            const double discount = posting::ScalarNum(
                QStringLiteral("select coalesce(sum(coalesce(ls_dj,0)*coalesce(ls_sl,0)-coalesce(ls_zje,0)),0) "
                               "from jxc_lsxssp where ") +
                    linesOfTicket(),
                ticketOwn(no));

            checkoutStep("payment");
            const QString now = os::Clock::nowText();
            const QString customer = GetDefaultCustomerCode();
            const Tenders& t = p.tenders;
            // The amount taken goes into both pos_yfje and pos_sfje, whereas the sales header
            // keeps the due in ls_yfje. The medical tender is stored in pos_djq. WeChat and Alipay
            // have columns of their own only in this row; the header does not carry them.
            Exec(QStringLiteral("insert into jxc_posxsd (gl_djh, hy_sn, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, pos_mlje, "
                                "pos_yhje, pos_yhzkje, a_name, u_sn, pos_note, pos_zffs, pos_xj, pos_czk, pos_yhk, pos_djq, "
                                "pos_wxje, pos_zfbje, pos_zlje, pos_rjid, pos_bcjf, pos_jfye, pos_zjf) "
                                "values (?,?,?,?,?,?,?,?,?,?,?,?,?,5,?,?,?,?,?,?,?,'',0,0,0)"),
                 {no, member, now, customer, p.warehouse, taken, taken, p.roundOff, p.roundOff,
                  RoundToDecimals(discount + p.roundOff, 6), CurrentOperatorName, p.guide, p.note.trimmed(), t.cash,
                  t.stored, t.card, t.medical, t.wechat, t.alipay, p.change()});

            // The stored value was checked above, before this posting, so that check saw the
            // account without this sale.
            checkoutStep("member");
            if (!member.isEmpty()) {
                posting_steps::PostMemberSale(no, member, QStringLiteral("XS"));
                KeepBalanceAfter(no, member);
            }

            checkoutStep("header");
            // The salesperson's sale is counted once, by the audit below.
            const double profit = posting::ScalarNum(
                QStringLiteral("select coalesce(sum(coalesce(s.pos_zje,0)-coalesce(s.pos_sl,0)*coalesce(g.g_pjjj,0)),0) "
                               "from jxc_posxssp s left join jxc_goods g on g.g_sn=s.g_sn where s.gl_djh=?"),
                {no});
            // cs_cs014 decides whether the sale date carries the time of day. The payment row has
            // the time in either case, and the check date is always the day alone.
            const QString saleDate = IsTrue(cs_cs014) ? now : today;
            const QString checker = p.checker.trimmed().isEmpty() ? CurrentOperatorName : p.checker.trimmed();
            // Fixed values stand between the placeholders, so a new column has to be placed with
            // care in all three lists. The header goes in with ls_status 0 and is audited further
            // down in the same transaction.
            Exec(QStringLiteral("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, "
                                "a_name, ls_yhje, ls_th, ls_qk, ls_lr, hy_sn, pos_zffs, pos_xj, pos_czk, pos_yhk, pos_djq, "
                                "pos_rjid, ls_jsfs, ls_kmmc, ls_status, ls_checker, ls_chkrq, ls_dhbz, ls_hkje, ls_fpno, "
                                "ls_fpje, ls_yf, ls_bzf) values (?,?,?,?,?,?,?,?,?,?,0,0,?,?,5,?,?,?,?,'',0,?,0,?,?,1,0,'',"
                                "0,0,0)"),
                 {no, customer, p.warehouse, saleDate, p.due, taken, p.guide, p.note.trimmed(), CurrentOperatorName,
                  p.roundOff, RoundToDecimals(profit, 6), member, t.cash, t.stored, t.card, t.medical,
                  QStringLiteral("现金"), checker, today});
            // Has to be read straight after the header insert, because a later insert would
            // replace the id. The correction and the audit below both find the header by it.
            const qint64 headerId = posting::LastInsertId();

            // The lines become what was taken: the amount taken is the target.
            checkoutStep("spread");
            // The two can differ even without a rounding-off: lines of 22.808 are due as 22.81,
            // and that 0.002 is spread as well. The spread comes before the audit, so that the
            // audit works on the adjusted lines.
            if (std::fabs(taken - lineTotal) > 0.000001) {
                posting_steps::SpreadSalesDifference(no, taken, lineTotal);
                // A difference too small to spread leaves the lines as they are;
                // the header still says what was due and what was taken, so the
                // cash journal holds the money the till took.
                Exec(QStringLiteral("update jxc_lsxsd set ls_yfje=?, ls_sfje=? where id=?"), {p.due, taken, headerId});
            }

            checkoutStep("audit");
            // The audit reports a refusal by its return value and not only by throwing. Without
            // the test below, the transaction would commit a paid sale that was never audited.
            const Outcome audited = AuditSale(headerId, {{QStringLiteral("ls_checker"), checker}});
            // A Failed outcome carries a database error text, so it is reworded by TillFailure;
            // any other refusal is passed on as it is.
            if (!audited.ok())
                throw Refused(audited.kind() == Outcome::Kind::Failed ? TillFailure(db::Error(audited.text())) : audited);

            // The audit marked the ledger rows as the till's ("99").
            checkoutStep("log");
            // The log line lands with the sale: nothing written after the
            // commit can make a paid sale look failed.
            WriteLog(QStringLiteral("POS结账：") + no + QStringLiteral("，实收 ") + shortText(taken));
            // The commit itself happens in RunAtomically once this body returns; a hook that
            // throws here still undoes the sale.
            checkoutStep("commit");
        } catch (const db::Error& e) {
            throw Refused(TillFailure(e));  // plain words for the cashier; rolled back whole
        }
    });
    if (o.kind() == Outcome::Kind::Uncertain) return LookAgainAfterUncertainCommit(o, no, paidNo);
    if (!o.ok()) return o;
    // Written on success only, so after a refusal the caller's variable keeps what it held.
    if (paidNo) *paidNo = no;
    if (!member.isEmpty() && ConsumptionSmsHook()) {
        try {
            ConsumptionSmsHook()(no, member, taken);
        } catch (...) {
        }
    }
    return o;
}

// Each way out is an Uncertain outcome and differs only in its text, so a caller that needs to
// know whether the sale exists has to look at the number handed back.
Outcome LookAgainAfterUncertainCommit(const Outcome& failure, const QString& number, QString* paidNo) {
    // The disk failed while the sale was committed: its log may or may not
    // hold it. The file is opened again and what it holds is told.
    QString text = failure.text() + QStringLiteral("\r\n\r\n无法确定单据 ") + number + QStringLiteral(" 是否已经保存，");
    try {
        ReopenMainDb();
        // The same test that guards the start of Checkout, so a sale reported as saved here is
        // also one that a second attempt would refuse.
        if (ticketPaid(number)) {
            if (paidNo) *paidNo = number;
            return Outcome::uncertain(text + QStringLiteral("重新读取后，该单据已经结账保存。"));
        }
        return Outcome::uncertain(text + QStringLiteral("重新读取后，该单据没有保存，仍未结账，请重新结账！"));
    } catch (const std::exception&) {
        // Reached when either the reopening or the query throws. The number is not handed back, as
        // the state of the sale is unknown.
        return Outcome::uncertain(text + QStringLiteral("数据库暂时不能重新读取，请检查磁盘后重新启动收银台，"
                                                        "再查看该单据是否已经结账！"));
    }
}

// Handed out by reference so that the sender can be assigned from outside; an empty function tests
// as false and is skipped after the commit.
ConsumptionSms& ConsumptionSmsHook() {
    static ConsumptionSms hook;
    return hook;
}

void SetCheckoutStepHook(CheckoutStepHook hook) { stepHook() = std::move(hook); }

// The array has no closing null, so a caller needs the count to walk it. It is static and stays
// valid for the whole run.
const char* const* CheckoutSteps(int* count) {
    if (count) *count = int(sizeof(kCheckoutSteps) / sizeof(kCheckoutSteps[0]));
    return kCheckoutSteps;
}

}  // namespace till
