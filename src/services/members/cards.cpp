/*
 * Saves membership levels and members, works out what a deposit credits and books the opening
 * deposit of a new member. SaveNewMember is the longest path: it checks the entry and the tenders,
 * inserts the member with a zero balance, lets BookOpeningDeposit write the movement, balance and
 * cash rows, then adds points and perhaps a higher level. All of that shares one transaction, so a
 * refusal at a late step also takes back the member row. Sums of tenders are compared in whole
 * cents. The dialogs can call the two check functions beforehand; the saves run them again.
 */
#include "services/members/cards.h"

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

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

using namespace posting;

namespace members {

namespace {

// For use inside RunAtomically, where throwing ends the transaction without keeping its writes.
// Code that has not opened a transaction returns cardsRefusal instead.
[[noreturn]] void cardsRefuse(const QString& text) {
    throw Refused(Outcome::refused(text, Outcome::Icon::Information));
}

Outcome cardsRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// Rounds to the nearest cent instead of cutting off: 19.99 * 100 is 1998.9999999999998 in a
// double, which a plain cast would turn into 1998 and this turns into 1999.
qint64 cardsCents(double v) { return std::llround(v * 100.0); }

// The checks both dialogs share, in their order; `takenText` is the message
// of a card number another member holds.
Outcome cardsCheckEntry(const MemberEntry& e, const QString& exceptCode, const QString& takenText) {
    // The number is tested in the cleaned form that SaveNewMember stores, so a number that is
    // empty after cleaning, or equals a stored one only then, is still caught.
    const QString card = SanitizeName(e.card.trimmed());
    if (card.isEmpty()) return cardsRefusal(QStringLiteral("会员编号必须填写！"));
    if (e.password.trimmed() != e.password2.trimmed()) return cardsRefusal(QStringLiteral("两次密码输入不一致！"));
    if (e.name.trimmed().isEmpty()) return cardsRefusal(QStringLiteral("会员名称必须填写！"));
    if (e.stored < 0) return cardsRefusal(QStringLiteral("储值金额不能为负数！"));
    QString sql = QStringLiteral("select 1 from jxc_hyxx where hy_bh=?");
    QVariantList p{card};
    // On a change the member's own row must not count as a duplicate. A row with a null code is
    // compared as '' and so still counts.
    if (!exceptCode.isEmpty()) {
        sql += QStringLiteral(" and coalesce(hy_sn,'')<>?");
        p << exceptCode;
    }
    if (!Sel(sql + QStringLiteral(" limit 1"), p).empty()) return cardsRefusal(takenText);
    return Outcome::done();
}

// An invalid date, such as a birthday left out, is stored as an empty text.
QString cardsDate(const QDate& d) { return d.isValid() ? os::dateText(d) : QString(); }

// The member's columns both dialogs write, with their values.
QVector<QPair<QString, QVariant>> cardsCommonColumns(const MemberEntry& e, const QString& level) {
    // The callers append what differs between them, such as code, balance or password, so those
    // columns stay out of this list. The expiry date is blanked when hasExpiry is off, even if the
    // entry still carries one.
    const QString name = SanitizeName(e.name.trimmed());
    return {
        {QStringLiteral("hy_name"), name},
        {QStringLiteral("hy_jm"), GetPinyinInitials(e.name.trimmed())},
        {QStringLiteral("hl_sn"), level},
        {QStringLiteral("hh_sn"), e.scheme},
        {QStringLiteral("hy_status"), e.enabled ? 1 : 0},
        {QStringLiteral("hy_sj"), e.autoUpgrade ? 1 : 0},
        {QStringLiteral("hy_qx"), e.hasExpiry ? 1 : 0},
        {QStringLiteral("hy_dqrq"), e.hasExpiry ? cardsDate(e.expiry) : QString()},
        {QStringLiteral("hy_sr"), cardsDate(e.birthday)},
        {QStringLiteral("hy_jrrq"), cardsDate(e.joined)},
        {QStringLiteral("hy_sex"), e.sex},
        {QStringLiteral("hy_tele"), SanitizeName(e.tele)},
        {QStringLiteral("hy_mobile"), SanitizeName(e.mobile)},
        {QStringLiteral("hy_email"), SanitizeName(e.email)},
        {QStringLiteral("hy_zjlx"), SanitizeName(e.idKind)},
        {QStringLiteral("hy_zjhm"), SanitizeName(e.idNo)},
        {QStringLiteral("hy_dwzy"), SanitizeName(e.employer)},
        {QStringLiteral("hy_address"), SanitizeName(e.address)},
        {QStringLiteral("hy_qtxx"), SanitizeName(e.other)},
        {QStringLiteral("hy_note"), SanitizeName(e.note.trimmed())},
    };
}

}  // namespace

// ------------------------------------------------------------------ levels
QString LevelHoldingPoints(double points) {
    // Both bounds are inclusive. Where bands touch, say 0 to 100 and 100 to 500, a member with 100
    // points gets the level with the lower id. A level with a null bound is never matched.
    return ScalarText(QStringLiteral("select hl_sn from jxc_hyfl where hl_jfxx<=? and hl_jfsx>=? order by id limit 1"),
                      {points, points});
}

QString LevelForSave(const QString& chosenLevel, bool autoUpgrade, double points) {
    // With automatic upgrade the chosen level is ignored. If no band holds the points, the level
    // with the smallest lower bound is taken, null counting as 0. The text "0" stands for no
    // level, here and when nothing was chosen.
    if (autoUpgrade) {
        QString l = LevelHoldingPoints(points);
        if (l.isEmpty())
            l = ScalarText(QStringLiteral("select hl_sn from jxc_hyfl order by coalesce(hl_jfxx,0), id limit 1"));
        return l.isEmpty() ? QStringLiteral("0") : l;
    }
    return chosenLevel.isEmpty() ? QStringLiteral("0") : chosenLevel;
}

Outcome SaveMemberLevel(qint64 id, const QString& name, double discount, double lower, double upper) {
    const QString n = SanitizeName(name.trimmed());
    if (n.isEmpty()) return cardsRefusal(QStringLiteral("分类名称必须填写！"));
    return RunAtomically([&] {
        if (id == 0) {
            Exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx) values (?,?,?,?,?)"),
                 {NextCode(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_sn")), n, discount, lower, upper});
            return;
        }
        // An update that touches no row means the level was deleted while the dialog was open;
        // without this test the save would report success.
        if (Exec(QStringLiteral("update jxc_hyfl set hl_name=?, hl_zk=?, hl_jfxx=?, hl_jfsx=? where id=?"),
                 {n, discount, lower, upper, id}) == 0)
            cardsRefuse(QStringLiteral("该会员等级已被删除，不能保存！"));
    });
}

// ---------------------------------------------------------------- checks
Outcome CheckNewMember(const MemberEntry& e) {
    // No code is excluded, so a card number held by any member is refused.
    return cardsCheckEntry(e, QString(), QStringLiteral("会员卡号不能重复！"));
}

Outcome CheckMemberChange(const QString& memberCode, const MemberEntry& e) {
    return cardsCheckEntry(e, memberCode, QStringLiteral("会员编号不能重复！"));
}

// ---------------------------------------------------------------- tenders
double Tenders::change() const {
    // Each part is rounded to cents before adding, so the result carries no binary remainders. It
    // is negative while the tenders fall short: 50 cash and 30 card against 100 due give -20.
    return double(cardsCents(cash) + cardsCents(card) + cardsCents(wechat) + cardsCents(alipay) - cardsCents(due)) /
           100.0;
}

// The cash that stays in the till: 120 handed over for 100 due gives change 20 and cash 100. Short
// tenders would raise the cash instead of lowering it, so covers() has to hold first;
// SaveNewMember tests it. Change is taken from the cash alone.
TenderMoney TenderMoneyOf(const Tenders& pay) {
    TenderMoney m;
    m.cash = double(cardsCents(pay.cash) - cardsCents(pay.change())) / 100.0;
    m.card = pay.card;
    m.wechat = pay.wechat;
    m.alipay = pay.alipay;
    return m;
}

bool Tenders::covers() const {
    // In doubles 0.7 + 0.1 falls just below 0.8 and an exact payment would count as short; in
    // cents it is 80 against 80.
    return cardsCents(cash) + cardsCents(card) + cardsCents(wechat) + cardsCents(alipay) >= cardsCents(due);
}

// ---------------------------------------------------------- crediting rule
Credit CreditFor(const QString& schemeCode, double amount) {
    // Starts as a plain deposit credited at face value. The early returns below rely on that: an
    // unknown scheme, another kind or an amount without a rule credits just what was paid.
    Credit c;
    c.amount = amount;
    c.balance = amount;
    const Rows s = Sel(QStringLiteral("select hh_zl, hh_yh1 from jxc_hyyh where hh_sn=? order by id limit 1"),
                       {schemeCode});
    if (s.empty()) return c;
    const qint64 kind = s.i(0, "hh_zl");
    c.kind = int(kind);
    if (kind == 0) {
        // A null factor counts as 1. With a factor of 1.2, a deposit of 500 gives a balance of
        // 600.
        const double factor = s.v(0, "hh_yh1").isNull() ? 1.0 : s.d(0, "hh_yh1");
        c.factor = factor;
        c.balance = amount * factor;
        return c;
    }
    if (kind != 2) return c;
    // The rule must be for exactly this amount: one for 500 does not serve a deposit of 600.
    // Rounding both sides to six places keeps stored binary remainders from spoiling the match.
    const Rows r = Sel(QStringLiteral("select hs_zsje, hs_zsfs, hs_myje, hs_note from jxc_hyczzs "
                                      "where round(hs_czje,6)=round(?,6) order by id limit 1"),
                       {amount});
    if (r.empty()) return c;
    c.rule = true;
    c.gift = r.d(0, "hs_zsje");
    c.mode = int(r.i(0, "hs_zsfs"));
    c.instalment = r.d(0, "hs_myje");
    c.giftDate = Today();
    // In mode 0 the gift is credited at once: 500 with a gift of 50 gives 550. In other modes the
    // balance is 500 for now, and the gift, its instalment and today's date are only recorded with
    // the movement.
    if (c.mode == 0) {
        c.giftNow = c.gift;
        c.balance = amount + c.gift;
    } else {
        c.ruleNote = r.s(0, "hs_note");
        c.balance = amount;
    }
    return c;
}

// ---------------------------------------------------------- opening deposit
QString BookOpeningDeposit(const QString& memberCode, const QString& memberName, const QString& schemeCode,
                           const Tenders& pay, Credit* creditOut) {
    // Call this inside the transaction that inserted the member row; the balance update below
    // needs that row. The credit is worked out from the amount due, not from what was handed over.
    const Credit c = CreditFor(schemeCode, pay.due);
    const QString today = Today();
    const QString no = NextDocNoForDate(QStringLiteral("jxc_hyxf"), QStringLiteral("gl_djh"), QStringLiteral("XF"), today);
    const QString note = c.mode == 0 ? QStringLiteral("会员开户时充值") : c.ruleNote;
    // xf_xj takes the cash as handed over, with the change beside it in xf_zlje, while the cash
    // journal rows below get the cash less the change. xf_yhje holds only the gift credited now;
    // the whole gift goes to hs_zsje.
    Exec(QStringLiteral("insert into jxc_hyxf (gl_djh, hy_sn, xf_rq, xf_je, xf_yhje, xf_djq, xf_czk, xf_xj, xf_xyk, "
                        "xf_wxje, xf_zfbje, xf_zlje, a_name, xf_note, xf_zsrq, hs_zsfs, hs_myje, hs_zsje, xf_zt) "
                        "values (?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {no, memberCode, os::Clock::nowText(), pay.due, c.giftNow, pay.cash, pay.card, pay.wechat, pay.alipay,
          pay.change(), CurrentOperatorName, note, c.giftDate, c.mode, c.instalment, c.gift,
          QStringLiteral("储值卡续费")});
    // The balance is set, not added to, which fits a member just inserted with 0. For a member who
    // already has a balance it would overwrite the old one.
    Exec(QStringLiteral("update jxc_hyxx set hy_zhje=? where hy_sn=?"), {c.balance, memberCode});
    // The insert returns the accounts it touched, and their balances are recalculated from today
    // on, after the rows are in place.
    for (const QString& a : InsertTenderCashRows(today, no, QStringLiteral("会员开户时充值"), TenderMoneyOf(pay),
                                                 QStringLiteral(""), memberName, memberCode, QStringLiteral(""),
                                                 kCashAccount, QStringLiteral("")))
        RecalcAccountBalances(a, today);
    if (creditOut) *creditOut = c;
    return no;
}

// --------------------------------------------------------- saving members
Outcome SaveNewMember(const MemberEntry& e, const Tenders* pay, NewMemberResult* out) {
    NewMemberResult res;
    {
        // Amounts are checked before the transaction opens; without tenders they count as 0.
        const Outcome range = money::CheckAmounts(
            {e.stored, pay ? pay->due : 0.0, pay ? pay->cash : 0.0, pay ? pay->card : 0.0, pay ? pay->wechat : 0.0,
             pay ? pay->alipay : 0.0});
        if (!range.ok()) return range;
    }
    const Outcome o = RunAtomically([&] {
        const Outcome check = CheckNewMember(e);
        if (!check) throw Refused(check);
        // An opening amount that rounds to 0 cents counts as no deposit, and the tenders are then
        // not looked at.
        const bool deposit = cardsCents(e.stored) > 0;
        if (deposit) {
            // The tenders must have been taken for this very amount; if the stored value was
            // altered after payment, the save is refused.
            if (!pay || cardsCents(pay->due) != cardsCents(e.stored))
                cardsRefuse(QStringLiteral("储值金额没有收款，不能保存！"));
            if (!pay->covers()) cardsRefuse(kTendersShort);
        }
        // Later steps find the new row by this code, so it is drawn before the insert.
        res.code = NextCode(QStringLiteral("jxc_hyxx"), QStringLiteral("hy_sn"));
        res.level = LevelForSave(e.level, e.autoUpgrade, double(e.points));
        auto cols = cardsCommonColumns(e, res.level);
        cols << QPair<QString, QVariant>{QStringLiteral("hy_sn"), res.code}
             << QPair<QString, QVariant>{QStringLiteral("hy_bh"), SanitizeName(e.card.trimmed())}
             << QPair<QString, QVariant>{QStringLiteral("hy_mm"), CardPasswordHash(CardPasswordText(e.password))}
             << QPair<QString, QVariant>{QStringLiteral("hy_jf"), e.points}
             << QPair<QString, QVariant>{QStringLiteral("hy_zjf"), e.points}
             << QPair<QString, QVariant>{QStringLiteral("hy_zhje"), 0}
             << QPair<QString, QVariant>{QStringLiteral("hy_fsn"), QString()};
        QStringList names, marks;
        QVariantList params;
        for (const auto& c : cols) {
            names << c.first;
            marks << QStringLiteral("?");
            params << c.second;
        }
        // The counters are written as literal zeros after the bound columns, so they need no entry
        // in params.
        Exec(QStringLiteral("insert into jxc_hyxx (%1, hy_ye, hy_zje, hy_cs, hy_cg, hy_syje, hy_xjsyje, hy_chk) "
                            "values (%2, 0, 0, 0, 0, 0, 0, 0)")
                 .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
             params);
        res.points = e.points;
        // Without a deposit the result keeps the entered points and the level chosen above.
        if (!deposit) return;
        Credit credit;
        res.movement = BookOpeningDeposit(res.code, SanitizeName(e.name.trimmed()), e.scheme, *pay, &credit);
        res.balance = credit.balance;
        // Only the setting "0" earns points for a deposit. For any other, the member is saved with
        // the deposit but without added points.
        if (jf_jfgz != QLatin1String("0")) return;
        const double perPoint = Num(jf_mfje);
        // One point for each full jf_mfje paid: 105 at 10 per point gives 10. The small addend is
        // for quotients such as 0.3 / 0.1, which comes out just below 3 and would lose a point. A
        // rate of 0 or less gives none, which also avoids dividing by zero.
        res.addedPoints = perPoint > 0 ? qint64(std::floor(pay->due / perPoint + 1e-9)) : 0;
        if (e.autoUpgrade) {
            // Asked before the update below, while the row still holds the points without this
            // deposit; the new ones are passed separately. An empty answer keeps the level.
            const QString up = GetUpgradedLevel(res.code, res.addedPoints);
            if (!up.isEmpty()) res.level = up;
        }
        Exec(QStringLiteral("update jxc_hyxx set hy_zjf=coalesce(hy_zjf,0)+?, hy_jf=coalesce(hy_jf,0)+?, hl_sn=? "
                            "where hy_sn=?"),
             {res.addedPoints, res.addedPoints, res.level, res.code});
        res.points += res.addedPoints;
    });
    // The caller's result is filled only after success, so a failed save leaves it untouched.
    if (o && out) *out = res;
    return o;
}

Outcome SaveMemberChange(const QString& memberCode, const MemberEntry& e) {
    const Outcome o = RunAtomically([&] {
        if (memberCode == kWalkInMember) cardsRefuse(QStringLiteral("该会员为系统默认会员，不能修改！"));
        const Outcome check = CheckMemberChange(memberCode, e);
        if (!check) throw Refused(check);
        if (Sel(QStringLiteral("select 1 from jxc_hyxx where hy_sn=? limit 1"), {memberCode}).empty())
            cardsRefuse(QStringLiteral("该会员已被删除，不能保存！"));
        // The points of the entry serve only to pick the level; points and balances are not among
        // the columns written here.
        auto cols = cardsCommonColumns(e, LevelForSave(e.level, e.autoUpgrade, double(e.points)));
        // A blank password means keep the present one, so hy_mm is left out of the update.
        if (!e.password.trimmed().isEmpty())
            cols << QPair<QString, QVariant>{QStringLiteral("hy_mm"), CardPasswordHash(CardPasswordText(e.password))};
        QStringList sets;
        QVariantList params;
        for (const auto& c : cols) {
            sets << c.first + QStringLiteral("=?");
            params << c.second;
        }
        params << memberCode;
        Exec(QStringLiteral("update jxc_hyxx set %1 where hy_sn=?").arg(sets.join(QLatin1Char(','))), params);
    });
    // A replaced password (perhaps a clear text of an earlier version) leaves
    // the write-ahead log and the file's old page at once.
    if (o.ok() && !e.password.trimmed().isEmpty()) CheckpointMainDb();
    return o;
}

Outcome SetMemberPassword(const QString& memberCode, const QString& password, const QString& password2) {
    if (password.trimmed() != password2.trimmed()) return cardsRefusal(QStringLiteral("两次密码输入不一致！"));
    const QString hash = CardPasswordHash(CardPasswordText(password));
    const Outcome o = RunAtomically([&] {
        // No row touched means the member no longer exists, and the change is refused instead of
        // passing unnoticed.
        if (Exec(QStringLiteral("update jxc_hyxx set hy_mm=? where hy_sn=?"), {hash, memberCode}) == 0)
            cardsRefuse(QStringLiteral("该会员已被删除，不能保存！"));
    });
    if (o.ok()) CheckpointMainDb();  // the replaced password leaves the log at once
    return o;
}

// Builds the values for the markers of the sms_cznote text from the figures passed in; the member
// row is not read here. Both bcjf and zjf are filled from m.points.
void NotifyNewMember(const DepositMessage& m, const QString& memberCode, const QString& mobile) {
    const sms::Markers values{
        {QStringLiteral("hyname"), m.name},
        {QStringLiteral("hybh"), m.card},
        {QStringLiteral("hysr"), m.birthday},
        {QStringLiteral("czje"), sms::NumberText(m.amount)},
        {QStringLiteral("bcjf"), sms::NumberText(double(m.points))},
        {QStringLiteral("czkje"), sms::NumberText(m.balance)},
        {QStringLiteral("zjf"), sms::NumberText(double(m.points))},
    };
    sms::NotifyMember(sms_cznote, values, memberCode, mobile);
}

}  // namespace members
