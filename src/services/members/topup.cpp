/*
 * Tops up members' stored value singly or in batches, replaces cards, moves balance between
 * members and sends the messages that go with it. Each change does its writes inside
 * RunAtomically, where topupRefuse breaks off with a message for the user. Results are gathered in
 * locals and handed out only on success. The two notify functions are separate calls for after
 * that success, so that a slow gateway never holds up a transaction.
 */
#include "services/members/topup.h"

#include "services/core/moneyrange.h"

#include "data/dbo.h"

#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/members/sms.h"
#include "services/posting/members_post.h"
#include "services/posting/posting.h"
#include "services/posting/posting_sql.h"

#include <cmath>

using namespace posting;

namespace members {

namespace {

// For use inside a RunAtomically body, where the throw abandons the work begun there. Checks
// outside such a body return their Outcome instead. [[noreturn]] tells the compiler that the code
// after a failed check is not reached.
[[noreturn]] void topupRefuse(const QString& text) {
    throw Refused(Outcome::refused(text, Outcome::Icon::Information));
}

// One member's top-up inside the caller's transaction; the cash account's
// balances are the caller's.
// One member's top-up; the accounts its journal rows went to are added to
// `accounts` for the caller's walk.
TopUpResult topupOne(const Rows& m, double amount, const double* actualCredit, const Tenders& pay,
                     const QString& note, QStringList& accounts) {
    TopUpResult r;
    r.memberCode = m.s(0, "hy_sn");
    Credit c = CreditFor(m.s(0, "hh_sn"), amount);
    // The caller's figure replaces the computed credit for kind 0 only; for any other kind it is
    // ignored.
    if (c.kind == 0 && actualCredit) c.balance = *actualCredit;
    // Taken once, so the movement number and the tender rows carry the same date even if midnight
    // passes in between.
    const QString today = Today();
    r.movement = NextDocNoForDate(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), today);
    // Outside mode 0 the movement row shows the rule's note. The operator's own note still reaches
    // the tender rows below.
    const QString rowNote = c.mode == 0 ? note.trimmed() : c.ruleNote;
    // xf_djq and xf_czk are literal zeros, so 17 values fill 19 columns; a new column needs its
    // value at the matching place in the list. xf_xj takes the cash as tendered and xf_zlje the
    // change, unlike the tender rows, which have the change taken off.
    Exec(QStringLiteral("insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, "
                        "xf_wxje, xf_zfbje, xf_zlje, a_name, xf_note, xf_zt, xf_zsrq, hs_zsfs, hs_myje, hs_zsje) "
                        "values (?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {r.movement, r.memberCode, os::Clock::nowText(), amount, c.giftNow, pay.cash, pay.card, pay.wechat, pay.alipay,
          pay.change(), CurrentOperatorName, rowNote, QStringLiteral("储值卡续费"), c.giftDate, c.mode, c.instalment,
          c.gift});
    // The money by tender: cash (less the change) in "现金", a card or a
    // wallet in its own account.
    for (const QString& a : InsertTenderCashRows(today, r.movement, QStringLiteral("储值卡续费"), TenderMoneyOf(pay),
                                                 QStringLiteral(""), m.s(0, "hy_name"), r.memberCode, QStringLiteral(""),
                                                 kCashAccount, note.trimmed()))
        if (!accounts.contains(a)) accounts << a;
    // Mode 0 credits c.balance, which may differ from the money paid. The other modes credit just
    // the amount, and their gift and instalment are only noted in the movement row.
    const double credit = c.mode == 0 ? c.balance : amount;
    if (jf_jfgz == QLatin1String("0")) {
        // A setting of zero or less gives no points and avoids the division. The 1e-9 below
        // catches quotients that fall just short of a whole number: 0.3 / 0.1 is
        // 2.9999999999999996 as a double and would be cut to 2, but gives 3 points.
        const double perPoint = Num(jf_mfje);
        // The whole part, towards zero: a negative top-up of -100 at 30 a
        // point takes 3 points back, not 4.
        r.points = perPoint > 0 ? qint64(std::trunc(amount / perPoint + (amount < 0 ? -1e-9 : 1e-9))) : 0;
        // Asked before the member row is updated, which is why the new points are passed along. An
        // empty answer makes the case expression keep the present hl_sn; that is also why level is
        // bound twice.
        const QString level = GetUpgradedLevel(r.memberCode, r.points);
        Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "+?") +
                 QStringLiteral(", hy_jf=coalesce(hy_jf,0)+?, "
                                "hy_zjf=coalesce(hy_zjf,0)+?, hl_sn=case when ?='' then hl_sn else ? end where hy_sn=?"),
             {credit, r.points, r.points, level, level, r.memberCode});
    } else {
        Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "+?") + QStringLiteral(" where hy_sn=?"),
             {credit, r.memberCode});
    }
    r.credit = c;
    return r;
}

// topupOne reads all three columns, so none can be dropped here. An empty result means the member
// is gone: TopUpMember refuses then, BatchTopUp skips the member.
Rows topupMember(const QString& code) {
    return Sel(QStringLiteral("select hy_sn, hy_name, hh_sn from jxc_hyxx where hy_sn=? limit 1"), {code});
}

}  // namespace

Outcome TopUpMember(const QString& memberCode, double amount, const double* actualCredit, const Tenders& pay,
                    const QString& note, TopUpResult* out) {
    TopUpResult res;
    {
        // Runs before any transaction is opened. A null actualCredit is checked as 0.
        const Outcome range = money::CheckAmounts({amount, actualCredit ? *actualCredit : 0.0, pay.due, pay.cash,
                                                   pay.card, pay.wechat, pay.alipay});
        if (!range.ok()) return range;
    }
    const Outcome o = RunAtomically([&] {
        if (memberCode == kWalkInMember) topupRefuse(QStringLiteral("默认会员不能续费！"));
        // Rounded to whole cents, so 0.004 counts as zero. A negative amount passes, since a
        // single top-up may also take money back.
        if (std::llround(amount * 100) == 0) topupRefuse(QStringLiteral("储值金额不能为零！"));
        // Compared in cents because sums of doubles rarely match exactly: 0.1 + 0.2 differs from
        // 0.3, yet both round to 30.
        if (std::llround(pay.due * 100) != std::llround(amount * 100)) topupRefuse(kTendersShort);
        if (!pay.covers()) topupRefuse(kTendersShort);
        const Rows m = topupMember(memberCode);
        if (m.empty()) topupRefuse(QStringLiteral("该会员已被删除，不能续费！"));
        QStringList accounts;
        res = topupOne(m, amount, actualCredit, pay, note, accounts);
        // Comes after the journal rows are written, since the balances are recalculated from them,
        // and runs once for each account touched.
        for (const QString& a : accounts) RecalcAccountBalances(a, Today());
    });
    if (o && out) *out = res;
    return o;
}

Outcome BatchTopUp(const QStringList& memberCodes, double amount, const QString& note, QVector<TopUpResult>* out) {
    {
        const Outcome range = money::CheckAmounts({amount});
        if (!range.ok()) return range;
    }
    // Unlike the single top-up, a batch refuses negative amounts. This stands outside
    // RunAtomically, so the refusal is returned and not thrown.
    if (amount <= 0 || std::llround(amount * 100) <= 0)
        return Outcome::refused(QStringLiteral("储值金额不能为零或负数！"), Outcome::Icon::Information);
    QVector<TopUpResult> done;
    const Outcome o = RunAtomically([&] {
        // Every member is taken to pay the exact amount in cash, so one Tenders serves the whole
        // batch.
        Tenders cash;
        cash.due = amount;
        cash.cash = amount;
        QStringList accounts;
        for (const QString& code : memberCodes) {
            // The walk-in member and deleted members are passed over without a refusal, so the
            // result may be shorter than memberCodes. All the others share one transaction: an
            // error at one of them undoes the batch.
            if (code == kWalkInMember) continue;
            const Rows m = topupMember(code);
            if (m.empty()) continue;
            done << topupOne(m, amount, nullptr, cash, note, accounts);
        }
        // The list is filled across all members, so an account used by the whole batch is
        // recalculated once and not once per member.
        for (const QString& a : accounts) RecalcAccountBalances(a, Today());
    });
    // When the batch fails, done may already hold members whose top-up was undone, so the caller
    // gets an empty list instead.
    if (out) *out = o ? done : QVector<TopUpResult>{};
    return o;
}

QString BatchTopUpText(int count) {
    return QStringLiteral("共有") + QString::number(count) + QStringLiteral("个会员卡续费成功！");
}

// The member row is read again, so {czkje} and {zjf} already include this top-up. The amount and
// points of the top-up itself come from r, because the row holds only totals. A batch passes the
// same smsNumber for each of its members.
void NotifyTopUp(const TopUpResult& r, const QString& smsNumber) {
    if (!IsTrue(cs_sms)) return;
    const Rows m = Sel(QStringLiteral("select hy_name, hy_bh, hy_sr, hy_zhje, hy_jf, hy_mobile from jxc_hyxx "
                                      "where hy_sn=? limit 1"),
                       {r.memberCode});
    if (m.empty() || m.s(0, "hy_mobile").isEmpty()) return;
    const sms::Markers values{
        {QStringLiteral("hyname"), m.s(0, "hy_name")},
        {QStringLiteral("hybh"), m.s(0, "hy_bh")},
        {QStringLiteral("hysr"), m.s(0, "hy_sr")},
        {QStringLiteral("czje"), sms::NumberText(r.credit.amount)},
        {QStringLiteral("bcjf"), sms::NumberText(double(r.points))},
        {QStringLiteral("czkje"), sms::NumberText(m.d(0, "hy_zhje"))},
        {QStringLiteral("zjf"), sms::NumberText(m.d(0, "hy_jf"))},
    };
    sms::NotifyMember(sms_cznote, values, r.memberCode, m.s(0, "hy_mobile"), smsNumber);
}

}  // namespace members

namespace members {

Outcome ReplaceCard(const QString& memberCode, const QString& newCard, const QString& oldPassword,
                    const QString& newPassword, const QString& newPassword2) {
    // Cleaned before the test for emptiness, so a number made up only of characters that cleaning
    // removes is refused too.
    const QString card = SanitizeName(newCard.trimmed());
    if (card.isEmpty()) return Outcome::refused(QStringLiteral("会员编号必须填写！"), Outcome::Icon::Information);
    if (newPassword.trimmed() != newPassword2.trimmed())
        return Outcome::refused(QStringLiteral("两次密码输入不一致！"), Outcome::Icon::Information);
    if (!CheckMemberPassword(memberCode, oldPassword))
        return Outcome::refused(QStringLiteral("旧卡密码不正确！"), Outcome::Icon::Information);
    const QString hash = CardPasswordHash(CardPasswordText(newPassword));
    const Outcome o = RunAtomically([&] {
        // Leaves out the member's own row, so keeping the card number and changing only the
        // password is allowed. coalesce is needed because a null hy_sn compared with <> is never
        // true, and a duplicate in such a row would go unnoticed.
        if (!Sel(QStringLiteral("select 1 from jxc_hyxx where hy_bh=? and coalesce(hy_sn,'')<>? limit 1"),
                 {card, memberCode})
                 .empty())
            topupRefuse(QStringLiteral("会员卡号不能重复！"));
        // No row changed means the member was deleted in the meantime.
        if (Exec(QStringLiteral("update jxc_hyxx set hy_bh=?, hy_mm=? where hy_sn=?"), {card, hash, memberCode}) == 0)
            topupRefuse(QStringLiteral("该会员已被删除，不能保存！"));
    });
    if (o.ok()) CheckpointMainDb();  // the replaced password leaves the log at once
    return o;
}

// Moves stored value between two members as a pair of movement rows and two balance updates, all
// or nothing. No tender rows are written and no account is recalculated, because no money enters
// or leaves the till.
Outcome TransferBalance(const QString& giverCode, const QString& receiverCard, double amount, TransferResult* out) {
    TransferResult res;
    {
        const Outcome range = money::CheckAmounts({amount});
        if (!range.ok()) return range;
    }
    const QString card = SanitizeInput(receiverCard.trimmed());
    const Outcome o = RunAtomically([&] {
        if (card.isEmpty()) topupRefuse(QStringLiteral("请选择转入会员！"));
        const Rows g = Sel(QStringLiteral("select hy_bh, hy_zhje from jxc_hyxx where hy_sn=? limit 1"), {giverCode});
        if (g.empty()) topupRefuse(QStringLiteral("该会员已被删除，不能转账！"));
        // The query below leaves the giver out anyway; testing here first gives a message that
        // names the real reason.
        if (card == g.s(0, "hy_bh")) topupRefuse(QStringLiteral("转入会员不能与转出会员相同，请重新输入！"));
        const Rows r = Sel(QStringLiteral("select hy_sn, hy_bh from jxc_hyxx where hy_bh=? and coalesce(hy_sn,'')<>? "
                                          "order by id limit 1"),
                           {card, giverCode});
        if (r.empty() || r.s(0, "hy_sn") == kWalkInMember) topupRefuse(QStringLiteral("转入会员不存在，请重新输入！"));
        if (std::llround(amount * 100) <= 0) topupRefuse(QStringLiteral("转账金额必须大于0！"));
        // Measured in cents against the balance read in this same transaction: from 50.00 a
        // transfer of 50.00 goes through, while 50.01 is refused as 5001 > 5000.
        if (std::llround(amount * 100) > std::llround(g.d(0, "hy_zhje") * 100))
            topupRefuse(QStringLiteral("转账金额不能大于卡内金额！"));
        res.receiverCode = r.s(0, "hy_sn");
        res.movement = NextDocNoForDate(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), Today());
        // Read once, so both rows and both notes show the same time.
        const QString now = os::Clock::nowText();
        const QString amountText = NumText(amount);
        // One statement serves both sides and the sign tells them apart: a transfer of 30 writes
        // -30 for the giver and 30 for the receiver under the same number, so the pair adds up to
        // zero.
        const QString insert = QStringLiteral(
            "insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_xj, xf_yhje, xf_czk, xf_xyk, xf_djq, xf_note, xf_zt, "
            "a_name) values (?,?,?,?,?,0,0,0,0,?,'会员转帐',?)");
        Exec(insert, {res.movement, giverCode, now, -amount, -amount,
                      now + QStringLiteral(":向会员") + r.s(0, "hy_bh") + QStringLiteral("转出") + amountText + QStringLiteral("元"),
                      CurrentOperatorName});
        Exec(insert, {res.movement, res.receiverCode, now, amount, amount,
                      now + QStringLiteral(":由会员") + g.s(0, "hy_bh") + QStringLiteral("转入") + amountText + QStringLiteral("元"),
                      CurrentOperatorName});
        Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "-?") + QStringLiteral(" where hy_sn=?"),
             {amount, giverCode});
        Exec(QStringLiteral("update jxc_hyxx set ") + KeptBalance("hy_zhje", "+?") + QStringLiteral(" where hy_sn=?"),
             {amount, res.receiverCode});
    });
    if (o && out) *out = res;
    return o;
}

void NotifyTransfer(const QString& giverCode, const QString& receiverCode, double amount) {
    if (!IsTrue(cs_sms)) return;
    // Drawn before the loop so that both messages are recorded under one number.
    const QString number = sms::NewSmsNumber();
    const QString a = sms::NumberText(amount);
    for (const auto& [code, giving] : {std::pair{giverCode, true}, std::pair{receiverCode, false}}) {
        const Rows m = Sel(QStringLiteral("select hy_name, hy_bh, hy_mobile from jxc_hyxx where hy_sn=? limit 1"), {code});
        // Goes on to the other member: a missing mobile number on one side does not stop the
        // message to the other.
        if (m.empty() || m.s(0, "hy_mobile").isEmpty()) continue;
        const QString text = giving ? m.s(0, "hy_name") + QStringLiteral(" 您好：您的会员卡：") + m.s(0, "hy_bh") +
                                          QStringLiteral(" 转出金额：") + a + QStringLiteral("元到其他会员卡。特此提醒！")
                                    : m.s(0, "hy_name") + QStringLiteral(" 您好：您的会员卡：") + m.s(0, "hy_bh") +
                                          QStringLiteral(" 收到从其他会员卡转入的金额：") + a +
                                          QStringLiteral("元。特此提醒！");
        // The text is complete here and skips FillTemplate, so braces in a member's name stay as
        // they are.
        sms::NotifyMemberText(text, code, m.s(0, "hy_mobile"), number);
    }
}

}  // namespace members
