/*
 * Runs a registration through its life: Register creates the visit in jxc_ghxxb and its unpaid
 * charge record in jxc_mzsf, CollectFee or CloseWaivedFee settles both, and RefundRegistration
 * cancels the visit and gives the money back. The tables are tied by the registration number
 * gl_djh, and the patient's totals in jxc_hzzl move with the money, so a step that changes one
 * must change the others in the same transaction. The Check functions take a visit already read;
 * the writing functions read it afresh and run the check again before they write.
 */
#include "services/clinic/registration.h"
#include "services/clinic/deskmoney.h"
#include "services/core/moneyrange.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace clinic {

namespace {

[[noreturn]] void refuseRegistration(const QString& text) {
    throw Refused(Outcome::refused(text, Outcome::Icon::Information));
}

// The start of the current hour as visit times compare with it.
// The income rows of registration fees and their refunds.
const QString kFeeType = QStringLiteral("挂号费");

// Compared as text, which works because the date parts run from year to hour with fixed widths. At
// 10:45 this gives "2024-05-06 10"; "2024-05-06 10:00:00" is longer and so not less, while
// "2024-05-06 09:59:59" is.
QString currentHour() { return os::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH")); }

QString pickedText(const QDateTime& picked) { return picked.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Both lists select these, so each query must name the registration table g and the patient table
// h.
const QString kRegistrationColumns = QStringLiteral(
    "g.id, g.gl_djh, g.gh_rq, g.gh_xh, g.gh_blxh, g.hz_sn, g.gh_ys, g.gh_jzsj, g.gh_fy, g.gh_fycl, g.gh_sjfy, g.gh_zt, "
    "g.gh_zttxt, g.gh_sfzt, g.gh_sffs, g.t_fksj, g.gh_tksj, g.a_name2, g.gh_sffs2, g.a_name, h.hz_name, h.hz_tele, "
    "h.hz_sex, h.hz_card, h.hz_birthday");

// The conditions both lists share: state, doctor and keyword.
QString sharedConditions(const RegistrationFilter& f, QVariantList& params) {
    // Each piece starts with " and ", so the caller's query must already have a where. Values are
    // appended in the order of their placeholders; the caller has to push its own values first.
    QString sql;
    if (!f.state.isEmpty()) {
        sql += QStringLiteral(" and g.gh_zttxt = ?");
        params << f.state;
    }
    if (!f.doctor.isEmpty()) {
        sql += QStringLiteral(" and g.gh_ys = ?");
        params << f.doctor;
    }
    const QString key = PatientKeywordCondition(f.keyword, params);
    if (!key.isEmpty()) sql += QStringLiteral(" and ") + key;
    return sql;
}

}  // namespace

PatientFound FindPatientByCard(const QString& card) {
    PatientFound p;
    // The card is cleaned the same way as Register cleans it before storing, so both look for the
    // same text and settle on the same patient.
    const QString c = SanitizeInput(card.trimmed());
    if (c.isEmpty()) return p;
    const Rows r = Sel(QStringLiteral("select hz_sn, hz_name, hz_birthday, hz_tele, hz_sex from jxc_hzzl "
                                      "where hz_card = ? order by id limit 1"),
                       {c});
    if (r.empty()) return p;
    p.found = true;
    p.code = r.s(0, "hz_sn");
    p.name = r.s(0, "hz_name");
    p.birthday = r.s(0, "hz_birthday");
    p.phone = r.s(0, "hz_tele");
    p.sex = r.s(0, "hz_sex");
    return p;
}

// A time earlier in the current hour is kept as picked: at 10:45, 10:05 stays 10:05:00, while
// 09:50 is replaced by the present moment. ChangeVisitTime uses the same limit but refuses instead
// of replacing.
QString VisitTimeText(const QDateTime& picked) {
    const QString t = pickedText(picked);
    return t < currentHour() ? os::Clock::nowText() : t;
}

Outcome Register(const RegistrationInput& in, Registered* out) {
    if (const Outcome o = money::CheckAmounts({in.fee}); !o.ok()) return o;
    const QString name = in.name.trimmed();
    const QString phone = in.phone.trimmed();
    if (name.isEmpty() || phone.isEmpty())
        return Outcome::refused(QStringLiteral("姓名和手机不能空！"), Outcome::Icon::Information);
    // Filled inside the transaction and copied to the caller only after it succeeded, so a failed
    // registration hands out no numbers.
    Registered res;
    const Outcome o = RunAtomically([&] {
        const QString now = os::Clock::nowText();
        // Read once, so the day searched for the highest numbers and the day stored with the new
        // registration are the same even around midnight.
        const QString today = os::Clock::todayText();
        const QString card = SanitizeInput(in.card.trimmed());
        // A returning patient by ID card keeps his record as it is.
        if (!card.isEmpty())
            res.patient = ScalarText(QStringLiteral("select hz_sn from jxc_hzzl where hz_card = ? order by id limit 1"),
                                     {card});
        // Reached with an empty code when no card was given or nobody holds it. Without a card a
        // new patient is created each time, even for a name and phone already known.
        if (res.patient.isEmpty()) {
            res.patient = NextCode(QStringLiteral("jxc_hzzl"), QStringLiteral("hz_sn"));
            res.newPatient = true;
            Exec(QStringLiteral("insert into jxc_hzzl (hz_sn, hz_name, hz_card, hz_zje, hz_zhje, hz_czje, hz_cs, "
                                "hz_birthday, hz_tele, hz_sex, hz_sg, hz_tz, hz_hf, hz_sy, hz_lxr, hz_lxtele, hz_gx, "
                                "hz_shr, hz_shtele, hz_address, hz_jzrq) "
                                "values (?, ?, ?, 0, 0, 0, 0, ?, ?, ?, '0', '0', '未婚', '未生育', '', '', '', '', '', '', ?)"),
                 {res.patient, SanitizeInput(name), card, in.birthday.toString(QStringLiteral("yyyy-MM-dd")), phone,
                  in.sex, today});
        }
        // The day's numbers, drawn while this transaction holds the write lock.
        const Rows n = Sel(QStringLiteral("select max(cast(gh_xh as integer)) xh, max(cast(gh_blxh as integer)) blxh "
                                          "from jxc_ghxxb where gh_rq = ?"),
                           {today});
        // The highest number is null when the day has no registration yet: the queue then starts
        // at 1 and the case numbers at 10001. With 9 and 10009 stored, the next are 10 and 10010.
        // The cast to integer in the query matters, because as text "9" would rank above "10".
        const qint64 queue = n.v(0, "xh").isNull() ? 1 : n.i(0, "xh") + 1;
        const qint64 caseNo = n.v(0, "blxh").isNull() ? 10001 : n.i(0, "blxh") + 1;
        res.queue = QString::number(queue);
        res.caseNo = QString::number(caseNo);
        res.number = NextDocNoForDate(QStringLiteral("jxc_ghxxb"), QStringLiteral("gl_djh"), QStringLiteral("GH"), today);
        // The collected amount starts at 0 and the account empty; CollectFee fills them in.
        Exec(QStringLiteral("insert into jxc_ghxxb (gl_djh, gh_blxh, gh_xh, gh_rq, hz_sn, gh_ys, gh_jzsj, gh_fy, gh_fycl, "
                            "gh_sjfy, gh_zt, gh_zttxt, gh_sfzt, gh_sffs, a_name) "
                            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, '', ?)"),
             {res.number, res.caseNo, res.queue, today, res.patient, in.doctor, VisitTimeText(in.visitTime), in.fee,
              in.feeHandling, kStateWaiting, kWaitingText, kUnpaid, CurrentOperatorName});
        // The charge record opens with the full fee due and nothing received, under the same
        // number, so that settling can find it by gl_djh.
        Exec(QStringLiteral("insert into jxc_mzsf (gl_djh, ls_xsrq, t_fksj, ls_yfje, ls_sfje, ls_tkje, u_sn, ls_name, "
                            "a_name, de_sn, ls_kmmc, ls_sfzt, gh_xh, hz_sn) "
                            "values (?, ?, '', ?, 0, 0, ?, ?, ?, ?, '', ?, ?, ?)"),
             {res.number, now, in.fee, kClinicStaff,
              QStringLiteral("挂号单") + res.number + QStringLiteral("，挂号费收入"), CurrentOperatorName, kClinicStaff,
              kUnpaid, res.queue, res.patient});
    });
    if (o && out) *out = res;
    return o;
}

double FeeToCollect(const Visit& v) { return v.feeHandling == kFeeWaived ? 0 : v.fee; }

Outcome CollectFee(const QString& number, const QString& accountCode, double* collected) {
    // Declared outside the transaction so the amount can be handed to the caller once everything
    // is written.
    double amount = 0;
    const Outcome o = RunAtomically([&] {
        const QString account = AccountName(accountCode, false);
        if (account.isEmpty()) refuseRegistration(QStringLiteral("请选择收款方式！"));
        const Visit v = ReadVisit(number);
        if (!v.found) throw Refused(Outcome::changed(QStringLiteral("该挂号单已被删除！")));
        // Collected meanwhile (the charge desk) or refunded: nothing more to take.
        if (v.feeState != kUnpaid || v.state == kStateCancelled)
            throw Refused(Outcome::changed(QStringLiteral("该挂号单的挂号费已经结清！")));
        // Worked out from the visit just read, not from what a dialog showed. A waived fee gives
        // 0: the visit and its charge record are still settled, but no income row is written
        // below.
        amount = FeeToCollect(v);
        const QString now = os::Clock::nowText();
        Exec(QStringLiteral("update jxc_ghxxb set gh_sjfy = ?, gh_sfzt = ?, gh_sffs = ?, t_fksj = ? where gl_djh = ?"),
             {amount, kPaid, account, now, number});
        // A patient without a total yet counts from 0; adding to null would leave null and lose
        // the amount.
        Exec(QStringLiteral("update jxc_hzzl set hz_zje = coalesce(hz_zje, 0) + ? where hz_sn = ?"), {amount, v.patient});
        Exec(QStringLiteral("update jxc_mzsf set t_fkr = ?, t_fksj = ?, ls_sfje = ?, ls_kmmc = ? where gl_djh = ?"),
             {CurrentOperatorName, now, amount, account, number});
        if (amount > 0)
            deskmoney::Income(number, kFeeType, amount, account, QStringLiteral("挂号单") + number + QStringLiteral("，挂号收费"),
                              QStringLiteral("挂号收费"));
    });
    if (o && collected) *collected = amount;
    return o;
}

Outcome CloseWaivedFee(const QString& number) {
    return RunAtomically([&] {
        const Visit v = ReadVisit(number);
        // Nothing to do is not an error here: a missing visit, a fee that is not waived or one
        // already settled is left untouched and the outcome is still a success.
        if (!v.found || v.feeHandling != kFeeWaived || v.feeState != kUnpaid) return;
        const QString now = os::Clock::nowText();
        Exec(QStringLiteral("update jxc_ghxxb set gh_sfzt = ?, gh_sffs = ?, t_fksj = ? where gl_djh = ?"),
             {kPaid, kCashAccountName, now, number});
        Exec(QStringLiteral("update jxc_mzsf set t_fkr = ?, t_fksj = ?, ls_kmmc = ? where gl_djh = ?"),
             {CurrentOperatorName, now, kCashAccountName, number});
    });
}

Outcome CheckRefund(const Visit& v) {
    // Rounded to millionths so that a leftover of floating-point arithmetic counts as zero:
    // 0.0000004 gives 0 and is refused, 0.01 gives 10000 and passes. This test comes first, so an
    // uncollected fee gets this message whatever the visit's state.
    if (std::llround(v.collected * 1e6) == 0)
        return Outcome::refused(QStringLiteral("该挂号单的费用为0，不能退款！"), Outcome::Icon::Information);
    if (v.state != kStateWaiting)
        return Outcome::refused(QStringLiteral("该挂号单不是待就诊状态，不能退款！"), Outcome::Icon::Information);
    // The cash desk refunded the fee already (it keeps the amount collected).
    if (v.feeState == kRefunded)
        return Outcome::refused(QStringLiteral("该挂号单的挂号费已退款，不能再次退款！"), Outcome::Icon::Information);
    // Items or drugs charged: the refund here would take their charge record
    // and income rows with the fee's. The cash desk refunds the fee with them.
    const QString charged = QStringLiteral("select 1 from %1 where gl_djh = ? and t_fk in (?, ?) limit 1");
    // A table name cannot be bound as a value, so it is put into the text; the names are the two
    // constants here. Lines already refunded block the refund just as paid ones do.
    for (const QString& table : {QStringLiteral("jxc_mzjcd"), QStringLiteral("jxc_mzsp")})
        if (Scalar(charged.arg(table), {v.number, kPaid, kRefunded}).isValid())
            return Outcome::refused(QStringLiteral("该挂号单的诊疗项目或药品已经收费，不能在此退款，"
                                                   "请到门诊收费处退款！"),
                                    Outcome::Icon::Information);
    return Outcome::done();
}

Outcome RefundRegistration(const QString& number, double* refunded) {
    double amount = 0;
    const Outcome o = RunAtomically([&] {
        const Visit v = ReadVisit(number);
        if (!v.found) throw Refused(Outcome::changed(QStringLiteral("该挂号单已被删除！")));
        const Outcome check = CheckRefund(v);
        if (!check) throw Refused(check);
        // Taken before the update below sets gh_sjfy to 0; the refund record, the totals and the
        // income row all use this figure.
        amount = v.collected;
        const QString now = os::Clock::nowText();
        // The visit's charge record stays as it was paid, on its day; the
        // refund is a record of today with the amounts negated (the whole
        // bill: the visit owes nothing more), and the visit leaves the cash
        // desk's list of visits waiting for payment.
        const double billed =
            ScalarNum(QStringLiteral("select coalesce(ls_yfje, 0) from jxc_mzsf where gl_djh = ? order by id limit 1"),
                      {number});
        // Must come before the registration's update, which stores the refund's number in gl_djh2.
        const QString refund =
            deskmoney::RefundRecord(number, billed, amount, v.feeAccount,
                                    QStringLiteral("挂号单") + number + QStringLiteral("，挂号退款"), now);
        Exec(QStringLiteral("update jxc_mzsf set ls_sfzt = ? where gl_djh = ?"), {kPaid, number});
        // The account is copied to gh_sffs2 as the one refunded from, and gh_sffs keeps it as the
        // one paid into.
        Exec(QStringLiteral("update jxc_ghxxb set gh_zt = ?, gh_zttxt = ?, gh_sffs2 = gh_sffs, gh_sjfy = 0, gh_sfzt = ?, "
                            "a_name2 = ?, gh_tksj = ?, gl_djh2 = ? where gl_djh = ?"),
             {kStateCancelled, kCancelledText, kRefunded, CurrentOperatorName, now, refund, number});
        // Lowers what CollectFee added, stopping at 0: a total of 30 less a refund of 50 becomes
        // 0, not -20.
        Exec(QStringLiteral("update jxc_hzzl set hz_zje = max(coalesce(hz_zje, 0) - ?, 0) where hz_sn = ?"),
             {amount, v.patient});
        // A fee the cash desk took from the prepaid balance goes back there;
        // one taken into an account is paid back out of it today, beside
        // the day it came in, which keeps its figures.
        if (deskmoney::IsBalance(v.feeAccount))
            Exec(QStringLiteral("update jxc_hzzl set hz_zhje = coalesce(hz_zhje, 0) + ? where hz_sn = ?"),
                 {amount, v.patient});
        // The negative amount under the same fee type and number offsets the income row of the
        // collection, so a fee of 20 adds up to 20 - 20 = 0.
        deskmoney::Income(number, kFeeType, -amount, v.feeAccount,
                          QStringLiteral("挂号单") + number + QStringLiteral("，挂号退款"), QStringLiteral("门诊退款"));
    });
    if (o && refunded) *refunded = amount;
    return o;
}

Outcome CheckVisitTimeChange(const Visit& v) {
    if (v.state != kStateWaiting)
        return Outcome::refused(QStringLiteral("不能修改就诊时间，就诊状态必须是待就诊！"), Outcome::Icon::Information);
    return Outcome::done();
}

Outcome ChangeVisitTime(const QString& number, const QDateTime& picked) {
    const QString t = pickedText(picked);
    // A time before this hour is refused before the transaction starts; the state is judged inside
    // it, on the visit as it stands then.
    if (t < currentHour()) return Outcome::refused(QStringLiteral("就诊时间不能小于当前时间！"), Outcome::Icon::Information);
    return RunAtomically([&] {
        const Visit v = ReadVisit(number);
        if (!v.found) throw Refused(Outcome::changed(QStringLiteral("该挂号单已被删除！")));
        const Outcome check = CheckVisitTimeChange(v);
        if (!check) throw Refused(check);
        Exec(QStringLiteral("update jxc_ghxxb set gh_jzsj = ? where gl_djh = ?"), {t, number});
    });
}

Statement RegistrationList(const RegistrationFilter& f) {
    Statement s;
    // The left join keeps a registration in the list when its patient's record is gone, with empty
    // patient columns.
    s.sql = QStringLiteral("select ") + kRegistrationColumns +
            QStringLiteral(" from jxc_ghxxb g left join jxc_hzzl h on h.hz_sn = g.hz_sn "
                           "where g.gh_rq >= ? and g.gh_rq <= ?");
    // The two period values fill the first placeholders, so they go in before sharedConditions
    // appends its own.
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << PeriodEnd(f.to);
    s.sql += sharedConditions(f, s.params);
    s.sql += QStringLiteral(" order by g.id desc");
    return s;
}

Statement QueueList(const RegistrationFilter& f) {
    Statement s;
    // Filters by visit time, not by registration day: a visit registered on Monday for Wednesday
    // appears in Wednesday's queue. A state in the filter narrows the two states further, so any
    // other state gives an empty list.
    s.sql = QStringLiteral("select ") + kRegistrationColumns +
            QStringLiteral(" from jxc_ghxxb g left join jxc_hzzl h on h.hz_sn = g.hz_sn "
                           "where g.gh_jzsj >= ? and g.gh_jzsj <= ? and g.gh_zt in (?, ?)");
    s.params << f.from.toString(QStringLiteral("yyyy-MM-dd")) << PeriodEnd(f.to) << kStateWaiting << kStateDiagnosing;
    s.sql += sharedConditions(f, s.params);
    s.sql += QStringLiteral(" order by g.id");
    return s;
}

}  // namespace clinic
