/*
 * Reads and saves the shop's rules for members: the single row of points rules, levels, discount
 * schemes, top-up gift rules and the goods with special points. A save first tests the values by
 * themselves and returns a refusal before touching the database. Tests that depend on stored rows
 * run inside RunAtomically together with the write, where a refusal is thrown so that nothing is
 * kept. Descriptive texts such as hh_note and hs_note are rebuilt from the values at each save.
 * Lists are handed out as statements for a window to open.
 */
#include "services/members/membersettings.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

using posting::Exec;
using posting::NumText;
using posting::Refused;
using posting::Rows;
using posting::RunAtomically;
using posting::Sel;

namespace membersettings {

namespace {

Outcome msRefusal(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }
// For bodies run by RunAtomically, which return nothing: the throw ends the body on the spot and
// carries the Outcome out. Before a transaction starts, msRefusal is returned instead.
[[noreturn]] void msRefuse(const QString& text) { throw Refused(msRefusal(text)); }

// Emptied text columns hold "" rather than null.
QString msDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral(""); }
QString msText(const QString& t) { return t.isNull() ? QStringLiteral("") : t; }

// The column name is pasted into the SQL, so it must be a literal from this code, while the code
// is bound. Disabled members count as users too, so their level or scheme cannot disappear from
// under them.
bool msUsedBy(const char* column, const QString& code) {
    return !Sel(QStringLiteral("select 1 from jxc_hyxx where %1=? limit 1").arg(QLatin1String(column)), {code}).empty();
}

// The checks of a scheme's values both dialogs share, in their order.
Outcome msSchemeChecks(const Scheme& s) {
    if (s.name.trimmed().isEmpty()) return msRefusal(QStringLiteral("优惠名称必须填写！"));
    // Written as not greater than 0, so that NaN is refused along with 0 and negative numbers.
    if (s.kind == DepositBonus && !(s.coefficient > 0))
        return msRefusal(QStringLiteral("实际存款=所存金额的系数必须大于0！"));
    if (s.kind == ConsumptionToCash && !(s.step > 0 && s.cash > 0))
        return msRefusal(QStringLiteral("累计消费 和 转换现金必须大于0！"));
    // A kind out of range passes the two tests above, since they look only at their own kind, and
    // is caught here. The test relies on DepositBonus and TopUpGift being the lowest and highest
    // kind.
    if (s.kind < DepositBonus || s.kind > TopUpGift) return msRefusal(QStringLiteral("优惠种类必须选择！"));
    return Outcome::done();
}

// hh_yh1, hh_yh2, hh_yh3 of a scheme by its kind.
QVariantList msSchemeValues(const Scheme& s) {
    // Columns a kind does not use get neutral values, 1 for the coefficient and 0 for the amounts,
    // so leftovers from the dialog are not stored. A ConsumptionToCash scheme with step 1000 and
    // cash 50 gives 1, 1000, 50, whatever its coefficient says.
    if (s.kind == DepositBonus) return {s.coefficient, 0.0, 0.0};
    if (s.kind == ConsumptionToCash) return {1.0, s.step, s.cash};
    return {1.0, 0.0, 0.0};
}

Outcome msRuleChecks(const GiftRule& r) {
    // Zero is accepted for both amounts; only negative ones are refused.
    if (r.topUp < 0 || r.gift < 0) return msRefusal(QStringLiteral("充值金额 赠送金额不能为负数！"));
    // The range matches the positions in GiftModeTexts, so a new mode needs a text there, a case
    // in GiftRuleNote and a wider test here.
    if (r.mode < 0 || r.mode > 4) return msRefusal(QStringLiteral("赠送方式必须选择！"));
    // An instalment of 0 would never deliver the gift, a negative one would
    // take money off the card at every release.
    if (r.mode > 0 && !(r.instalment > 0)) return msRefusal(QStringLiteral("每次赠送金额必须大于0！"));
    return Outcome::done();
}

// Mode 0 gives the whole gift at once and has no instalment. Clearing it keeps a figure typed for
// another mode out of hs_myje.
GiftRule msNormalised(GiftRule r) {
    if (r.mode == 0) r.instalment = 0;
    return r;
}

// Ends in an unfinished comparison: the two statements below append "=0" or "<>0" and the order.
// The coalesce makes goods with a null g_tssp ordinary, and without it they would be in neither
// list.
const QString kMsGoodsColumns = QStringLiteral(
    "select g.id, g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.gc_sn, g.g_tsjf from jxc_goods g "
    "where coalesce(g.g_jy,0)=0 and g.g_sn<>'00000000' and coalesce(g.g_tssp,0)");

}  // namespace

// ------------------------------------------------------------ points rules

PointRules ReadPointRules() {
    PointRules p;
    // The row with the lowest id is the one in force, and SavePointRules updates that same row.
    // With an empty table the caller gets the defaults of PointRules.
    const Rows r = Sel(QStringLiteral("select * from jxc_jfsz order by id limit 1"));
    if (r.empty()) return p;
    auto date = [&](const char* c) {
        // Text in another form than yyyy-MM-dd gives an invalid date, not an error.
        const QDate d = QDate::fromString(r.s(0, c), QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    p.rule = int(r.i(0, "jf_jfgz"));
    p.moneyPerPoint = r.d(0, "jf_mfje");
    p.multiple = int(r.i(0, "jf_dbjf"));
    p.multipleFrom = date("jf_dbrq1");
    p.multipleTo = date("jf_dbrq2");
    p.birthdayKind = int(r.i(0, "jf_srjflx"));
    p.birthdayMultiple = int(r.i(0, "jf_srjfbs"));
    p.birthdayDays = int(r.i(0, "jf_srjfts"));
    p.carryOver = r.i(0, "jf_yelj") != 0;
    p.memberDayKind = int(r.i(0, "jf_hyr"));
    p.dayFrom = date("jf_hyr1");
    p.dayTo = date("jf_hyr2");
    p.monthDayFrom = r.s(0, "jf_hyrmy1");
    p.monthDayTo = r.s(0, "jf_hyrmy2");
    p.factor = r.d(0, "jf_hyrzk");
    return p;
}

Outcome SavePointRules(const PointRules& p) {
    // Both ends are accepted here, but 0 and 1 switch the member day off further down.
    if (p.factor < 0 || p.factor > 1) return msRefusal(QStringLiteral("折扣必须是0--1之间的数字！"));
    // The days are compared as text, so both must have the same number of digits: "05" sorts
    // before "20", whereas "5" would sort after it.
    if (p.memberDayKind == 1 && p.monthDayFrom > p.monthDayTo)
        return msRefusal(QStringLiteral("每月的会员日截止日期不能小于起始日期！"));
    // Dates written as yyyy-MM-dd sort as text in calendar order.
    if (p.memberDayKind == 2 && msDate(p.dayFrom) > msDate(p.dayTo))
        return msRefusal(QStringLiteral("单次会员日截止日期不能小于起始日期！"));
    // A member day counts only with a kind chosen and a factor strictly between 0 and 1; otherwise
    // kind and factor are stored as 0 and its days emptied. Kind 2 with factor 1 is therefore
    // saved as no member day, while kind 1 with 0.9 keeps the days of the month and empties the
    // two dates.
    const bool memberDay = p.factor > 0 && p.factor < 1 && p.memberDayKind > 0;
    const Outcome o = RunAtomically([&] {
        const QString none = QStringLiteral("");
        // The date range belongs to the multiple, so it is emptied when the multiple is 0.
        const QString from = p.multiple != 0 ? msDate(p.multipleFrom) : none;
        const QString to = p.multiple != 0 ? msDate(p.multipleTo) : none;
        const int n = Exec(
            QStringLiteral("update jxc_jfsz set jf_yelj=?, jf_jfgz=?, jf_mfje=?, jf_dbjf=?, jf_dbrq1=?, jf_dbrq2=?, "
                           "jf_srjflx=?, jf_srjfbs=?, jf_srjfts=?, jf_hyr=?, jf_hyrzk=?, jf_hyr1=?, jf_hyr2=?, "
                           "jf_hyrmy1=?, jf_hyrmy2=? where id=(select min(id) from jxc_jfsz)"),
            {p.carryOver ? 1 : 0, p.rule, p.moneyPerPoint, p.multiple, from, to, p.birthdayKind, p.birthdayMultiple,
             p.birthdayDays, memberDay ? p.memberDayKind : 0, memberDay ? p.factor : 0.0,
             memberDay && p.memberDayKind == 2 ? msDate(p.dayFrom) : none,
             memberDay && p.memberDayKind == 2 ? msDate(p.dayTo) : none,
             memberDay && p.memberDayKind == 1 ? msText(p.monthDayFrom) : none,
             memberDay && p.memberDayKind == 1 ? msText(p.monthDayTo) : none});
        // The save only updates and never inserts, so no row touched means the table is empty.
        if (n == 0) msRefuse(QStringLiteral("积分设置不存在，不能保存！"));
    });
    // Loaded again only after a successful save; a refusal has changed nothing in the table.
    if (o.ok()) LoadSystemSettings();
    return o;
}

// ------------------------------------------------------------ levels and schemes

Statement LevelsStatement() {
    return {QStringLiteral("select id, hl_sn, hl_name, hl_zk, hl_jfxx, hl_jfsx from jxc_hyfl order by id"), {}};
}

Statement SchemesStatement() {
    return {QStringLiteral("select id, hh_sn, hh_name, hh_zl, hh_zlname, hh_note from jxc_hyyh order by id"), {}};
}

// An answer for the moment of asking only. DeleteLevel tests again, since a member may be given
// the level in between.
Outcome CheckDeleteLevel(const QString& levelCode) {
    if (levelCode == kBuiltInCode) return msRefusal(QStringLiteral("该会员等级是系统默认，不能删除！"));
    if (msUsedBy("hl_sn", levelCode)) return msRefusal(QStringLiteral("该等级已存在会员信息，不能删除！"));
    return Outcome::done();
}

Outcome CheckDeleteScheme(const QString& schemeCode) {
    if (schemeCode == kBuiltInCode) return msRefusal(QStringLiteral("该优惠选项是系统默认，不能删除！"));
    if (msUsedBy("hh_sn", schemeCode)) return msRefusal(QStringLiteral("该优惠选项已存在会员信息，不能删除！"));
    return Outcome::done();
}

// The built-in code needs no database and is refused first. The search for members shares a
// transaction with the delete, so no member can take the level between the two. A code that is
// already gone deletes nothing and is not refused.
Outcome DeleteLevel(const QString& levelCode) {
    if (levelCode == kBuiltInCode) return msRefusal(QStringLiteral("该会员等级是系统默认，不能删除！"));
    return RunAtomically([&] {
        if (msUsedBy("hl_sn", levelCode)) msRefuse(QStringLiteral("该等级已存在会员信息，不能删除！"));
        Exec(QStringLiteral("delete from jxc_hyfl where hl_sn=?"), {levelCode});
    });
}

// The same steps as DeleteLevel, with the members' hh_sn as the guard.
Outcome DeleteScheme(const QString& schemeCode) {
    if (schemeCode == kBuiltInCode) return msRefusal(QStringLiteral("该优惠选项是系统默认，不能删除！"));
    return RunAtomically([&] {
        if (msUsedBy("hh_sn", schemeCode)) msRefuse(QStringLiteral("该优惠选项已存在会员信息，不能删除！"));
        Exec(QStringLiteral("delete from jxc_hyyh where hh_sn=?"), {schemeCode});
    });
}

// The position of a text is the kind stored in hh_zl, so reordering the list would give saved
// schemes the wrong name.
QStringList SchemeKindTexts() {
    return {QStringLiteral("存款优惠"), QStringLiteral("消费金额转现金"), QStringLiteral("充值赠送")};
}

// Uses the same fields that msSchemeValues stores for the kind, so the note saved beside them
// agrees with the values.
QString SchemeNote(const Scheme& s) {
    if (s.kind == DepositBonus) return QStringLiteral("实际款=所付存款*") + NumText(s.coefficient);
    if (s.kind == ConsumptionToCash)
        return QStringLiteral("累计消费 ") + NumText(s.step) + QStringLiteral(" 元，转换现金 ") + NumText(s.cash) +
               QStringLiteral(" 元");
    return QStringLiteral("充值赠送金额");
}

// The literal 2 is TopUpGift and must follow that enumerator. exceptId leaves one row out, so a
// scheme can be tested without finding itself.
bool GiftSchemeExists(qint64 exceptId) {
    return !Sel(QStringLiteral("select 1 from jxc_hyyh where hh_zl=2 and id<>? limit 1"), {exceptId}).empty();
}

Outcome AddScheme(const Scheme& s) {
    if (Outcome c = msSchemeChecks(s); !c.ok()) return c;
    // Cleaned before the search for duplicates, so the name compared is exactly the name stored.
    const QString name = SanitizeName(s.name.trimmed());
    return RunAtomically([&] {
        // Drawn inside the transaction that inserts it, so another writer cannot take the same
        // code in between.
        const QString code = NextCode(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_sn"));
        if (!Sel(QStringLiteral("select 1 from jxc_hyyh where hh_name=? or hh_sn=? limit 1"), {name, code}).empty())
            msRefuse(QStringLiteral("优惠编号或名称已经存在，不能重复添加！"));
        // Tested next to the insert, so two windows adding at the same time cannot both succeed.
        if (s.kind == TopUpGift && GiftSchemeExists()) msRefuse(QStringLiteral("充值赠送只能增加一次！"));
        const QVariantList v = msSchemeValues(s);
        Exec(QStringLiteral("insert into jxc_hyyh (hh_sn, hh_name, hh_zl, hh_yh1, hh_yh2, hh_yh3, hh_zlname, hh_note) "
                            "values (?,?,?,?,?,?,?,?)"),
             {code, name, s.kind, v[0], v[1], v[2], SchemeKindTexts().value(s.kind), SchemeNote(s)});
    });
}

Outcome ModifyScheme(qint64 id, const Scheme& s) {
    // The checks go by the kind in s, whereas the values written go by the kind in the table, so s
    // must carry the scheme's stored kind for the checks to cover what is saved.
    if (Outcome c = msSchemeChecks(s); !c.ok()) return c;
    const QString name = SanitizeName(s.name.trimmed());
    return RunAtomically([&] {
        const Rows cur = Sel(QStringLiteral("select hh_sn, hh_zl from jxc_hyyh where id=?"), {id});
        // A row deleted meanwhile is reported as changed, not as a plain refusal.
        if (cur.empty()) throw Refused(Outcome::changed(QStringLiteral("该优惠选项已被删除，不能保存！")));
        // The caller gives only an id, so the built-in scheme is recognised by the code just read.
        if (cur.s(0, "hh_sn") == kBuiltInCode) msRefuse(QStringLiteral("该优惠选项是系统默认，不能修改！"));
        if (!Sel(QStringLiteral("select 1 from jxc_hyyh where hh_name=? and id<>? limit 1"), {name, id}).empty())
            msRefuse(QStringLiteral("优惠名称已经存在，不能重复！"));
        Scheme kept = s;
        // Values, kind name and note below are all taken from kept. hh_sn is not in the update
        // either, so members stay linked to their scheme.
        kept.kind = int(cur.i(0, "hh_zl"));  // the kind never changes
        const QVariantList v = msSchemeValues(kept);
        Exec(QStringLiteral("update jxc_hyyh set hh_name=?, hh_yh1=?, hh_yh2=?, hh_yh3=?, hh_zlname=?, hh_note=? "
                            "where id=?"),
             {name, v[0], v[1], v[2], SchemeKindTexts().value(kept.kind), SchemeNote(kept), id});
    });
}

// ------------------------------------------------------------ top-up gift rules

QStringList GiftModeTexts() {
    // The position of a text is the mode stored in hs_zsfs; the five entries answer to modes 0 to
    // 4.
    return {QStringLiteral("充值后立即全额赠送"), QStringLiteral("充值后按月赠送"),
            QStringLiteral("充值后按月消费赠送(当月不消费即作废)"), QStringLiteral("充值后按天赠送"),
            QStringLiteral("充值后按天消费赠送(当天不消费即作废)")};
}

QString GiftRuleNote(const GiftRule& in) {
    // Normalised here as well, because a caller may pass a rule straight from its input fields.
    const GiftRule r = msNormalised(in);
    QString t = QStringLiteral("充值") + NumText(r.topUp) + QStringLiteral("元赠送") + NumText(r.gift) +
                QStringLiteral("元");
    const QString each = NumText(r.instalment);
    // Mode 0 adds nothing, and its note ends after the gift amount. The 10th of the month in case
    // 1 is fixed wording, not a value of the rule.
    switch (r.mode) {
    case 1: t += QStringLiteral("，按月赠送，每月10日自动到账：") + each + QStringLiteral("元"); break;
    case 2: t += QStringLiteral("，按月赠送，每月消费时到账：") + each + QStringLiteral("元，当月不消费即作废"); break;
    case 3: t += QStringLiteral("，按天赠送，每天自动到账：") + each + QStringLiteral("元"); break;
    case 4: t += QStringLiteral("，按天赠送，每天消费时到账：") + each + QStringLiteral("元，当天不消费即作废"); break;
    default: break;
    }
    return t;
}

Statement GiftRulesStatement() {
    return {QStringLiteral("select id, hs_sn, hs_czje, hs_zsje, hs_myje, hs_zsfs, hs_txt, hs_note from jxc_hyczzs "
                           "order by id"),
            {}};
}

Outcome AddGiftRule(const GiftRule& in) {
    if (Outcome c = msRuleChecks(in); !c.ok()) return c;
    const GiftRule r = msNormalised(in);
    return RunAtomically([&] {
        // One rule per top-up amount. Amounts are doubles, so they are compared with a tolerance:
        // 500 and 500.0000001 count as the same, 500 and 500.01 do not.
        if (!Sel(QStringLiteral("select 1 from jxc_hyczzs where abs(hs_czje-?)<0.0000005 limit 1"), {r.topUp}).empty())
            msRefuse(QStringLiteral("充值金额已经存在，请重新输入！"));
        Exec(QStringLiteral("insert into jxc_hyczzs (hs_sn, hs_czje, hs_zsje, hs_note, hs_myje, hs_zsfs, hs_txt) "
                            "values (?,?,?,?,?,?,?)"),
             {NextCode(QStringLiteral("jxc_hyczzs"), QStringLiteral("hs_sn")), r.topUp, r.gift, GiftRuleNote(r),
              r.instalment, r.mode, GiftModeTexts().value(r.mode)});
    });
}

Outcome ModifyGiftRule(qint64 id, const GiftRule& in) {
    if (Outcome c = msRuleChecks(in); !c.ok()) return c;
    const GiftRule r = msNormalised(in);
    return RunAtomically([&] {
        // The rule's own row is left out, so its gift or mode can change while the amount stays.
        if (!Sel(QStringLiteral("select 1 from jxc_hyczzs where abs(hs_czje-?)<0.0000005 and id<>? limit 1"),
                 {r.topUp, id})
                 .empty())
            msRefuse(QStringLiteral("充值金额不能重复，请重新输入！"));
        // SQLite counts matched rows even when their values stay the same, so 0 can only mean that
        // the rule is gone.
        if (Exec(QStringLiteral("update jxc_hyczzs set hs_czje=?, hs_zsje=?, hs_note=?, hs_myje=?, hs_zsfs=?, hs_txt=? "
                                "where id=?"),
                 {r.topUp, r.gift, GiftRuleNote(r), r.instalment, r.mode, GiftModeTexts().value(r.mode), id}) == 0)
            throw Refused(Outcome::changed(QStringLiteral("该充值赠送信息已被删除，不能保存！")));
    });
}

// A single statement without a wrapping transaction; an id that no longer exists deletes nothing.
void DeleteGiftRule(qint64 id) { Exec(QStringLiteral("delete from jxc_hyczzs where id=?"), {id}); }

// ------------------------------------------------------------ special-points goods

Statement OrdinaryGoodsStatement() { return {kMsGoodsColumns + QStringLiteral("=0 order by g.g_sn"), {}}; }

// The exact complement of the ordinary list: goods in use are in one or the other, and
// SetSpecialPoints and ClearSpecialPoints move them across.
Statement SpecialGoodsStatement() { return {kMsGoodsColumns + QStringLiteral("<>0 order by g.g_sn"), {}}; }

Outcome SetSpecialPoints(const QString& goods, double points, bool wholeClass) {
    // 0 is allowed and still marks the goods as special, with no points of its own.
    if (points < 0) return msRefusal(QStringLiteral("积分不能为负数！"));
    return RunAtomically([&] {
        // For a whole class, the goods given only supplies its gc_sn, and the update reaches the
        // disabled goods of that class too, although the lists leave them out.
        const int n =
            wholeClass
                ? Exec(QStringLiteral("update jxc_goods set g_tsjf=?, g_tssp=1 where gc_sn="
                                      "(select gc_sn from jxc_goods where g_sn=? order by id limit 1)"),
                       {points, goods})
                : Exec(QStringLiteral("update jxc_goods set g_tsjf=?, g_tssp=1 where g_sn=?"), {points, goods});
        if (n == 0) throw Refused(Outcome::changed(QStringLiteral("该商品已经不存在！")));
    });
}

// Works on the one code only, even when the points were set for a whole class.
void ClearSpecialPoints(const QString& goods) {
    Exec(QStringLiteral("update jxc_goods set g_tsjf=0, g_tssp=0 where g_sn=?"), {goods});
}

double ReadSpecialPoints(const QString& goods) {
    // Reads the figure without looking at g_tssp, so it does not tell whether the goods are
    // special.
    return posting::ScalarNum(QStringLiteral("select g_tsjf from jxc_goods where g_sn=? order by id limit 1"), {goods});
}

}  // namespace membersettings
