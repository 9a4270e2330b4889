// Member card settings without widgets: the points rules (the one row of
// jxc_jfsz, reloaded into the operator context after a save), the member
// levels and discount schemes with what protects them from deletion, the
// top-up gift rules (jxc_hyczzs) with their notes, and the special-points
// goods (g_tssp, g_tsjf of jxc_goods).
//
// Every check runs inside the one write transaction of its save, so two
// operators cannot slip a duplicate name, a second top-up gift scheme or a
// duplicate top-up amount past each other.
#pragma once

#include "services/core/outcome.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace membersettings {

struct Statement {
    QString sql;
    QVariantList params;
};

// ------------------------------------------------------------ points rules
struct PointRules {
    int rule = 1;                // jf_jfgz: 0 at storing value, 1 at consumption
    double moneyPerPoint = 0;    // jf_mfje, decimals kept
    int multiple = 0;            // jf_dbjf
    QDate multipleFrom, multipleTo;  // jf_dbrq1, jf_dbrq2 (invalid when not stored)
    int birthdayKind = 0;        // jf_srjflx: 0 "当天", 1 "前后"
    int birthdayMultiple = 0;    // jf_srjfbs
    int birthdayDays = 0;        // jf_srjfts
    bool carryOver = false;      // jf_yelj
    int memberDayKind = 0;       // jf_hyr: 0 none, 1 monthly, 2 one-off
    QDate dayFrom, dayTo;        // jf_hyr1, jf_hyr2
    QString monthDayFrom, monthDayTo;  // jf_hyrmy1, jf_hyrmy2 ("01".."31" or "")
    double factor = 0;           // jf_hyrzk
};
PointRules ReadPointRules();
// The three checks ("折扣必须是0--1之间的数字！", the monthly and the one-off
// order of days), then the row in one transaction, then LoadSystemSettings.
// A member day is stored only for a factor strictly between 0 and 1.
Outcome SavePointRules(const PointRules& r);

// ------------------------------------------------------------ levels and schemes
Statement LevelsStatement();   // all of jxc_hyfl by id
Statement SchemesStatement();  // all of jxc_hyyh by id
// The refusals of a deletion, asked before the question: "100001" and a
// level or scheme a member uses. The deletions check them again inside
// their transaction; else the row goes.
Outcome CheckDeleteLevel(const QString& levelCode);
Outcome CheckDeleteScheme(const QString& schemeCode);
Outcome DeleteLevel(const QString& levelCode);
Outcome DeleteScheme(const QString& schemeCode);

enum SchemeKind { DepositBonus = 0, ConsumptionToCash = 1, TopUpGift = 2 };
QStringList SchemeKindTexts();  // "存款优惠", "消费金额转现金", "充值赠送"
struct Scheme {
    QString name;
    int kind = DepositBonus;
    double coefficient = 1;  // kind 0
    double step = 0;         // kind 1
    double cash = 0;         // kind 1
};
QString SchemeNote(const Scheme& s);
// Whether a top-up gift scheme other than the one of exceptId exists.
bool GiftSchemeExists(qint64 exceptId = 0);
// Adds a scheme (next code); refuses an empty name, a coefficient not above 0,
// a step or cash not above 0, a taken name, a second top-up gift scheme.
Outcome AddScheme(const Scheme& s);
// Changes name and values of the scheme with this id; its kind stays.
Outcome ModifyScheme(qint64 id, const Scheme& s);
// The built-in scheme "100001" is never changed.
inline const QString kBuiltInCode = QStringLiteral("100001");

// ------------------------------------------------------------ top-up gift rules
QStringList GiftModeTexts();  // the five modes in order
struct GiftRule {
    double topUp = 0;       // hs_czje
    double gift = 0;        // hs_zsje
    int mode = 0;           // hs_zsfs
    double instalment = 0;  // hs_myje; 0 for mode 0
};
QString GiftRuleNote(const GiftRule& r);
Statement GiftRulesStatement();  // all of jxc_hyczzs by id
// Refuses negative amounts, an instalment not above 0 in modes 1 to 4, and a
// top-up amount another rule holds; mode 0 stores instalment 0.
Outcome AddGiftRule(const GiftRule& r);
Outcome ModifyGiftRule(qint64 id, const GiftRule& r);
void DeleteGiftRule(qint64 id);

// ------------------------------------------------------------ special-points goods
// Goods in use (g_jy 0, not the pseudo-goods) without / with special points,
// by code, with unit, spec, colour and the class code gc_sn.
Statement OrdinaryGoodsStatement();
Statement SpecialGoodsStatement();
// `points` per piece on the goods, or with `wholeClass` on every goods of the
// goods' own class (sub-classes not included). Negative points are refused.
Outcome SetSpecialPoints(const QString& goods, double points, bool wholeClass);
void ClearSpecialPoints(const QString& goods);
// g_tsjf of the goods (0 when none).
double ReadSpecialPoints(const QString& goods);

}  // namespace membersettings
