/*
 * Holds the lookups and text helpers that the clinic's operations share: search conditions,
 * accounts, doctors, period ends and the reading of a registration. The condition builders return
 * SQL text and append the matching values to the caller's list, so the caller must add the text at
 * the same place in its statement. The readers return plain structures and change nothing in the
 * database.
 */
#include "services/clinic/clinicbase.h"

#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace clinic {

// Searches for the cleaned keyword and, where cleaning altered it, also for the text as typed, so
// either form can match. The values are appended in that same order. The outer brackets keep the
// "or" together when the caller joins the condition with "and". An empty result means no
// condition, and callers must then leave out the "and" or "where".
QString KeywordCondition(const QStringList& columns, const QString& keyword, QVariantList& params) {
    const QString typed = keyword.trimmed();
    const QString clean = SanitizeInput(typed);
    const QString c = stock::ContainsAny(columns, clean, params);
    if (c.isEmpty() || clean == typed) return c;
    return QStringLiteral("(") + c + QStringLiteral(" or ") + stock::ContainsAny(columns, typed, params) +
           QStringLiteral(")");
}

QString PatientKeywordCondition(const QString& keyword, QVariantList& params) {
    return KeywordCondition({QStringLiteral("h.hz_name"), QStringLiteral("h.hz_card"), QStringLiteral("h.hz_tele")},
                            keyword, params);
}

// An empty name is the refusal: callers test for it instead of receiving an error.
QString AccountName(const QString& code, bool balanceAllowed) {
    if (!balanceAllowed && code == kBalanceAccount) return {};
    return ScalarText(QStringLiteral("select yh_name from jxc_yhzh where yh_sn = ? order by id limit 1"), {code});
}

// Stored times are compared as text, and "2024-05-31 14:20:00" sorts after "2024-05-31". With the
// time added, the last day is included whole.
QString PeriodEnd(const QDate& to) { return to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }

QVector<Doctor> Doctors() {
    QVector<Doctor> out;
    const Rows r = Sel(QStringLiteral("select a_name, coalesce(a_ghf, 0) ghf from jxc_admin "
                                      "where coalesce(a_flag, 0) <> 0 order by id"));
    for (int i = 0; i < r.size(); ++i) out.push_back({r.s(i, "a_name"), r.d(i, "ghf")});
    return out;
}

QVector<Account> Accounts(bool withBalance) {
    QVector<Account> out;
    const Rows r = Sel(QStringLiteral("select yh_sn, yh_name from jxc_yhzh order by id"));
    for (int i = 0; i < r.size(); ++i) {
        // Leaves out the account that AccountName rejects when the balance is not allowed, so a
        // list filled with the same flag offers no such choice.
        if (!withBalance && r.s(i, "yh_sn") == kBalanceAccount) continue;
        out.push_back({r.s(i, "yh_sn"), r.s(i, "yh_name")});
    }
    return out;
}

QString AgeText(const QString& birthday) {
    return QString::number(AgeInYears(birthday)) + QStringLiteral("岁(") + birthday.trimmed() + QStringLiteral(")");
}

// Reads the oldest registration under the number. The left join still finds a visit whose patient
// record is gone, so found = true does not promise a name or card. When nothing matches, the
// default Visit comes back with found = false.
Visit ReadVisit(const QString& number) {
    Visit v;
    const Rows r = Sel(QStringLiteral("select g.gl_djh, g.hz_sn, g.gh_ys, g.gh_xh, g.gh_blxh, g.gh_rq, g.gh_jzsj, g.gh_zt, "
                                      "g.gh_zttxt, coalesce(g.gh_fy, 0) fy, g.gh_fycl, coalesce(g.gh_sjfy, 0) sjfy, "
                                      "g.gh_sfzt, g.gh_sffs, h.hz_name, h.hz_card, h.hz_birthday, h.hz_tele, h.hz_sex, "
                                      "h.hz_address from jxc_ghxxb g left join jxc_hzzl h on h.hz_sn = g.hz_sn "
                                      "where g.gl_djh = ? order by g.id limit 1"),
                       {number});
    if (r.empty()) return v;
    v.found = true;
    v.number = r.s(0, "gl_djh");
    v.patient = r.s(0, "hz_sn");
    v.name = r.s(0, "hz_name");
    v.card = r.s(0, "hz_card");
    v.birthday = r.s(0, "hz_birthday");
    v.phone = r.s(0, "hz_tele");
    v.sex = r.s(0, "hz_sex");
    v.address = r.s(0, "hz_address");
    v.doctor = r.s(0, "gh_ys");
    v.queue = r.s(0, "gh_xh");
    v.caseNo = r.s(0, "gh_blxh");
    v.registered = r.s(0, "gh_rq");
    v.visitTime = r.s(0, "gh_jzsj");
    v.state = r.s(0, "gh_zt");
    v.stateText = r.s(0, "gh_zttxt");
    v.fee = r.d(0, "fy");
    v.feeHandling = r.s(0, "gh_fycl");
    v.collected = r.d(0, "sjfy");
    v.feeState = r.s(0, "gh_sfzt");
    v.feeAccount = r.s(0, "gh_sffs");
    return v;
}

}  // namespace clinic
