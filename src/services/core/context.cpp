/*
 * Holds the process-wide values that describe who is working and how the program is set up, and
 * fills them from the database. LoadSystemSettings copies table rows in through FirstRow, corrects
 * a few of them, then derives decimals, cached rights, template names and the member-day and mail
 * flags from what it has just read. The permission checks read the current role, the operator code
 * and cs_cgyh, so the login values must be set before loading. ClearOperatorContext puts the
 * values back to their start state.
 */
#include "services/core/context.h"

#include "services/core/svcdb.h"
#include "data/schema.h"
#include "platform/os/clock.h"

#include <QDate>
#include <QSet>

// ---------------------------------------------------------------- globals
QString CurrentOperatorName;
QString CurrentOperatorCode;
QString CurrentRoleCode;
QString LocalIpAddress;
QString CurrentDbFile = QStringLiteral("jxc.mdb");

QString c_name;
QString c_tele;
QString c_lxr;
QString c_address;
QString c_jc;

// The same name lists are expanded three times: here to define the variables, in
// LoadSystemSettings to read the columns and in ClearOperatorContext to empty them. A name added
// to a list is therefore covered in all three places. The decimals entry expands to nothing here
// because its variables are defined by hand below.
#define XTCS_TEXT(n) QString n;
#define XTCS_DECIMALS()
#include "services/core/settings_cs.inc"
#undef XTCS_TEXT
#undef XTCS_DECIMALS
QString cs_xsws;

#define JFSZ_TEXT(n) QString n;
#include "services/core/settings_jf.inc"
#undef JFSZ_TEXT

QString sms_sign;
QString sms_user;
QString sms_pwd;
QString sms_cznote;
QString sms_xfnote;

int back_sj = 0;
QString back_auto;
QString back_exit;

int PriceDecimals = 0;
int QtyDecimals = 0;
QString CustomerDisplayBaud;
// The rights start as false, so prices stay hidden and protected changes stay barred until
// LoadSystemSettings has asked for them.
bool MayViewCostPrice = false;
bool MayChangeDocDate = false;
bool MayViewSalePrice = false;
bool MaySetGoodsCommission = false;
bool MayEditSaleCost = false;

QString SaleTemplateName;
QString CustomerReturnTemplateName;
QString TransferTemplateName;
QString PurchaseTemplateName;
QString PurchaseReturnTemplateName;

QString IsMemberDay;
QString MailReportDue;
QString AccountSetTitle;

QString CallerTag;
QString FormParamB;
QString FormParamC;
QString ReturnSourceDocNo;
QString SelectedGoodsCode;

// ---------------------------------------------------------------- helpers
namespace {

// Reads a column of the first row as the settings hold it: bit columns as
// "True"/"False" (as the settings forms and the tests of "on" expect),
// numbers as their text, null as "".
class FirstRow {
public:
    // The table name goes into the statement as it stands, so pass only fixed names from the code.
    // With several rows the lowest id wins.
    FirstRow(const QString& table) : m_table(table) {
        m_rs = svc::select(QStringLiteral("select * from ") + table + QStringLiteral(" order by id limit 1"));
        m_def = schema::FindTable(table);
    }
    bool empty() const { return m_rs.rows.isEmpty(); }
    bool has(const QString& col) const { return m_rs.fieldIndex(col) >= 0; }
    // Throws when the table has no row or lacks the column, which ends a guarded block.
    QString get(const QString& col) const {
        const int i = m_rs.fieldIndex(col);
        if (m_rs.rows.isEmpty()) throw db::Error(m_table + QStringLiteral(" has no row"));
        if (i < 0) throw db::Error(m_table + QStringLiteral(" has no column ") + col);
        const QVariant v = m_rs.rows.front().value(i);
        // Any non-zero number in a bit column reads as "True", so 1 and -1 give the same text. A
        // bit value that does not convert to a number falls through and is returned as its own
        // text.
        if (isBit(col) && !v.isNull()) {
            bool ok = false;
            const qint64 n = v.toLongLong(&ok);
            if (ok) return n != 0 ? QStringLiteral("True") : QStringLiteral("False");
        }
        return svc::text(v);
    }

private:
    bool isBit(const QString& col) const {
        // A table the schema does not list has no column types, so its values are read as plain
        // text and numbers stay numbers.
        if (!m_def) return false;
        const schema::ColumnDef* c = m_def->column(col);
        return c && QString::fromLatin1(c->type).trimmed().compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0;
    }
    QString m_table;
    db::ResultSet m_rs;
    const schema::TableDef* m_def = nullptr;
};

// Whole number of a setting text; empty gives 0; anything else throws, as
// the settings forms only ever store whole numbers here.
int settingInt(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok) return n;
    // Accepts a whole number stored with a decimal part: "2.0" fails toInt but gives 2 here, while
    // "2.5" goes on to the throw.
    const double d = t.toDouble(&ok);
    if (ok && d == qint64(d)) return int(d);
    throw db::Error(QStringLiteral("\"") + text + QStringLiteral("\" is not a valid integer value"));
}

// Day-of-month bound of the member-day setting as a number; -1 when the
// text is no number.
int dayBound(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// A date text as a date; invalid when it is none.
QDate parseDate(const QString& text) {
    // Ten characters cut off a time of day that follows a full date. The second format accepts
    // months and days written with one digit.
    const QString t = text.trimmed().left(10);
    QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d;
}

// Mode "1" compares the day of the month, mode "2" a range of calendar dates; any other mode means
// no member day. Both bounds are included, so 5 to 10 holds on the 5th and on the 10th.
bool isMemberDayToday() {
    if (jf_hyr == QLatin1String("1")) {
        // Days of the month, compared as numbers (5 and 05 are the same bound).
        const int day = os::Clock::today().day();
        const int lo = dayBound(jf_hyrmy1), hi = dayBound(jf_hyrmy2);
        // The test of lo against 0 is needed because dayBound gives -1 for unreadable text, which
        // would otherwise lie below every day and open the range at its start.
        return lo >= 0 && hi >= 0 && lo <= day && day <= hi;
    }
    if (jf_hyr == QLatin1String("2")) {
        const QDate today = os::Clock::today();
        const QDate from = parseDate(jf_hyr1), to = parseDate(jf_hyr2);
        // Only when both ends are real dates are they compared as dates; otherwise the raw texts
        // are compared below. Two empty bounds then give false, since today's text is not <= "".
        if (from.isValid() && to.isValid()) return from <= today && today <= to;
        const QString t = os::Clock::todayText();
        return jf_hyr1 <= t && t <= jf_hyr2;
    }
    return false;
}

// These keys are joined into SQL as column names of jxc_role, because a column name cannot be
// bound. A new key needs a column of the same name there, or the query fails and the right is
// refused.
const QStringList& moduleKeys() {
    static const QStringList k{QStringLiteral("cggl"), QStringLiteral("xsgl"), QStringLiteral("kcgl"),
                               QStringLiteral("wlzk"), QStringLiteral("tjgl"), QStringLiteral("rcgl"),
                               QStringLiteral("gspgl"), QStringLiteral("zsgl"), QStringLiteral("qtcz")};
    return k;
}

// Positions count from 1: in "0110" position 2 reads index 1 and is granted, while positions 0 and
// 5 lie outside the string and are refused.
bool rightAt(const QString& rights, int position) {
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

}  // namespace

// ------------------------------------------------------------- operations

bool IsTrue(const QString& text) {
    return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("False"));
}

bool MayShowPrices(const QString& setting, const QString& kind) {
    // IsTrue would not do here, since it takes an empty setting as off and this test must take it
    // as on.
    bool r = !(setting == QLatin1String("0") || setting == QLatin1String("False"));
    if (kind == QLatin1String("all"))
        r = r && MayViewCostPrice && MayViewSalePrice;
    else if (kind == QLatin1String("cj"))
        r = r && MayViewCostPrice;
    else if (kind == QLatin1String("xs"))
        r = r && MayViewSalePrice;
    return r;
}

bool IsModuleKey(const QString& key) { return moduleKeys().contains(key); }

// Asks the database on each call, unlike the cached May... flags, so a changed rights string takes
// effect at once. A database error counts as a refusal.
bool HasPermission(const QString& moduleKey, int position) {
    if (!IsModuleKey(moduleKey)) return false;
    try {
        if (cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode) {
            // instr gives 0 when the operator's code does not occur in ck_asn, so one matching
            // warehouse row is enough to go on to the role's rights.
            const bool bound = !svc::select(QStringLiteral("select 1 from jxc_ckxx where instr(ck_asn, ?) > 0 limit 1"),
                                            {CurrentOperatorCode})
                                    .rows.isEmpty();
            if (!bound) return false;
        }
        // The key is one of the nine column names checked above; the role is bound.
        const QString rights = svc::scalar(
            QStringLiteral("select ") + moduleKey + QStringLiteral(" from jxc_role where r_sn = ? order by id limit 1"),
            {CurrentRoleCode});
        return rightAt(rights, position);
    } catch (const db::Error&) {
        return false;
    }
}

// Finds the role through the operator's name, not the current context. If two operators share a
// name, the one with the lowest id decides.
bool OperatorHasPermission(const QString& moduleKey, int position, const QString& operatorName) {
    if (!IsModuleKey(moduleKey)) return false;
    try {
        const QString rights = svc::scalar(
            QStringLiteral("select r.") + moduleKey +
                QStringLiteral(" from jxc_admin a join jxc_role r on r.r_sn = a.r_sn where a.a_name = ? "
                               "order by a.id, r.id limit 1"),
            {operatorName});
        return rightAt(rights, position);
    } catch (const db::Error&) {
        return false;
    }
}

// Takes the operator name at the moment of the call, so an entry about logging out must be written
// before ClearOperatorContext. A failed insert reaches the caller.
void WriteLog(const QString& note) {
    svc::exec(QStringLiteral("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)"),
              {os::Clock::nowText(), CurrentOperatorName, note});
}

void LoadSmsSettings() {
    FirstRow r(QStringLiteral("jxc_smscs"));
    // Without this test the first get would throw and the values of an earlier load would remain.
    if (r.empty()) {
        // No row: the values are empty.
        sms_sign.clear();
        sms_user.clear();
        sms_pwd.clear();
        sms_cznote.clear();
        sms_xfnote.clear();
        return;
    }
    sms_sign = r.get(QStringLiteral("sms_sign"));
    sms_user = r.get(QStringLiteral("sms_user"));
    sms_pwd = r.get(QStringLiteral("sms_pwd"));
    sms_cznote = r.get(QStringLiteral("sms_cznote"));
    sms_xfnote = r.get(QStringLiteral("sms_xfnote"));
}

// The steps depend on their order: rights need cs_cgyh from the settings, and templates need both
// the settings and the rights. Steps 2, 4 and 7 can throw, which leaves the later steps undone and
// their values as they were.
void LoadSystemSettings() {
    // 1. Product title.
    AccountSetTitle = kProductTitle;

    // 2. Company (errors reach the caller).
    {
        FirstRow r(QStringLiteral("jxc_company"));
        // With no company row the earlier values are kept, not emptied.
        if (!r.empty()) {
            c_name = r.get(QStringLiteral("c_name"));
            c_tele = r.get(QStringLiteral("c_tele"));
            c_lxr = r.get(QStringLiteral("c_lxr"));
            c_address = r.get(QStringLiteral("c_address"));
            c_jc = r.get(QStringLiteral("c_jc"));
        }
    }

    // 3. Settings, column by column; a missing column or row ends the block.
    try {
        // When a read throws, columns already read keep their new values and the rest keep what
        // they held before; step 4 then works on that mixture.
        FirstRow r(QStringLiteral("jxc_xtcs"));
#define XTCS_TEXT(n) n = r.get(QStringLiteral(#n));
// Runs at its place in the column list. A text that settingInt rejects ends the block there, after
// cs_xsws has already taken the stored text.
#define XTCS_DECIMALS()                                   \
    cs_xsws = r.get(QStringLiteral("cs_xsws"));           \
    PriceDecimals = settingInt(cs_xsws);                  \
    QtyDecimals = settingInt(r.get(QStringLiteral("cs_cbjs")));
#include "services/core/settings_cs.inc"
#undef XTCS_TEXT
#undef XTCS_DECIMALS
    } catch (const std::exception&) {
    }

    // 4. Normalise.
    if (cs_zdzk.isEmpty()) cs_zdzk = QStringLiteral("0");
    // Must come before the range check: settingInt turns "" into 0, which is in range, so cs_jews
    // would stay empty.
    if (cs_jews.isEmpty()) cs_jews = QStringLiteral("2");
    {
        const int jews = settingInt(cs_jews);  // a text that is no whole number raises
        if (jews < 0 || jews > 6) cs_jews = QStringLiteral("2");
    }
    // Corrected before the next line copies it into cs_jews. A stored 8 becomes 2, while cs_xsws
    // keeps "8".
    if (PriceDecimals < 0 || PriceDecimals > 6) PriceDecimals = 2;
    // With cs_zjews off, amounts follow the price decimals: PriceDecimals 3 makes cs_jews "3"
    // whatever was stored.
    if (!IsTrue(cs_zjews)) cs_jews = QString::number(PriceDecimals);
    if (cs_djrq.isEmpty()) cs_djrq = QStringLiteral("0");
    CustomerDisplayBaud = cs_cs004 == QLatin1String("0") ? QStringLiteral("2400") : QStringLiteral("9600");

    // 5. Cached rights.
    MayViewCostPrice = HasPermission(QStringLiteral("qtcz"), 7);
    MayChangeDocDate = HasPermission(QStringLiteral("qtcz"), 8);
    MaySetGoodsCommission = HasPermission(QStringLiteral("qtcz"), 21);
    MayViewSalePrice = HasPermission(QStringLiteral("qtcz"), 9);
    MayEditSaleCost = HasPermission(QStringLiteral("xsgl"), 14);

    // 6. Report templates; each later rule overrides the earlier.
    SaleTemplateName = QStringLiteral("spxs.fr3");
    CustomerReturnTemplateName = QStringLiteral("xsth.fr3");
    // With cs_lsj on and cs_employts "1", the sale ends as spxs3.fr3 and the return as xsth2.fr3.
    // Without the sale-price right both are replaced below by spxs4.fr3 and xsth4.fr3, so that
    // rule must stay last.
    if (IsTrue(cs_lsj)) {
        SaleTemplateName = QStringLiteral("spxs2.fr3");
        CustomerReturnTemplateName = QStringLiteral("xsth2.fr3");
    }
    if (cs_employts == QLatin1String("1")) SaleTemplateName = QStringLiteral("spxs3.fr3");
    TransferTemplateName = cs_dbdj == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3") : QStringLiteral("kcdbd.fr3");
    PurchaseTemplateName = QStringLiteral("cgjh.fr3");
    PurchaseReturnTemplateName = QStringLiteral("cgth.fr3");
    if (!MayViewCostPrice) {
        PurchaseTemplateName = QStringLiteral("cgjh2.fr3");
        PurchaseReturnTemplateName = QStringLiteral("cgth2.fr3");
    }
    if (!MayViewSalePrice) {
        SaleTemplateName = QStringLiteral("spxs4.fr3");
        CustomerReturnTemplateName = QStringLiteral("xsth4.fr3");
    }

    // 7. Backup settings (errors reach the caller).
    {
        FirstRow r(QStringLiteral("jxc_backup"));
        if (!r.empty()) {
            back_sj = settingInt(r.get(QStringLiteral("back_sj")));
            back_auto = r.get(QStringLiteral("back_auto"));
            back_exit = r.get(QStringLiteral("back_exit"));
            // FirstRow gives bit columns as "True"; turning that into "1" lets readers test for
            // one value. "False" is left as it is.
            if (back_auto == QLatin1String("True")) back_auto = QStringLiteral("1");
            if (back_exit == QLatin1String("True")) back_exit = QStringLiteral("1");
        }
    }

    // 8. Points settings, member day, text messages.
    IsMemberDay.clear();
    try {
        FirstRow r(QStringLiteral("jxc_jfsz"));
#define JFSZ_TEXT(n) n = r.get(QStringLiteral(#n));
#include "services/core/settings_jf.inc"
#undef JFSZ_TEXT
        if (jf_hyr != QLatin1String("0") && isMemberDayToday()) IsMemberDay = QStringLiteral("1");
        // Reached only if the points settings were read without an error; otherwise the sms_
        // values stay unchanged.
        LoadSmsSettings();
    } catch (const std::exception&) {
    }

    // 9. Daily e-mail report.
    MailReportDue = QStringLiteral("0");
    try {
        const db::ResultSet rs =
            svc::select(QStringLiteral("select e_send, e_date from jxc_email order by id limit 1"));
        if (!rs.rows.isEmpty()) {
            const QVariant send = rs.rows.front().value(0);
            const QString date = svc::text(rs.rows.front().value(1));
            bool on = false;
            if (!send.isNull()) {
                bool ok = false;
                const qint64 n = send.toLongLong(&ok);
                // A number decides by being non-zero; text that is no number, such as "True", is
                // judged by IsTrue.
                on = ok ? n != 0 : IsTrue(send.toString());
            }
            // Compared as text. An empty date sorts before today, so a report that has never been
            // dated is due; one dated today is not.
            if (on && date < os::Clock::todayText()) MailReportDue = QStringLiteral("1");
        }
    } catch (const std::exception&) {
    }
}

// Values outside the two name lists are reset one by one, so a new global of that sort needs its
// own line here. The defaults of step 4 are not applied: cs_djrq and cs_jews, for example, are
// empty until the next load.
void ClearOperatorContext() {
    CurrentOperatorName.clear();
    CurrentOperatorCode.clear();
    CurrentRoleCode.clear();
    LocalIpAddress.clear();
    CurrentDbFile = QStringLiteral("jxc.mdb");
    c_name.clear();
    c_tele.clear();
    c_lxr.clear();
    c_address.clear();
    c_jc.clear();
#define XTCS_TEXT(n) n.clear();
#define XTCS_DECIMALS()
#include "services/core/settings_cs.inc"
#undef XTCS_TEXT
#undef XTCS_DECIMALS
    cs_xsws.clear();
#define JFSZ_TEXT(n) n.clear();
#include "services/core/settings_jf.inc"
#undef JFSZ_TEXT
    sms_sign.clear();
    sms_user.clear();
    sms_pwd.clear();
    sms_cznote.clear();
    sms_xfnote.clear();
    back_sj = 0;
    back_auto.clear();
    back_exit.clear();
    PriceDecimals = 0;
    QtyDecimals = 0;
    CustomerDisplayBaud.clear();
    MayViewCostPrice = MayChangeDocDate = MayViewSalePrice = MaySetGoodsCommission = MayEditSaleCost = false;
    SaleTemplateName.clear();
    CustomerReturnTemplateName.clear();
    TransferTemplateName.clear();
    PurchaseTemplateName.clear();
    PurchaseReturnTemplateName.clear();
    IsMemberDay.clear();
    MailReportDue.clear();
    AccountSetTitle.clear();
    for (QString* s : {&CallerTag, &FormParamB, &FormParamC, &ReturnSourceDocNo, &SelectedGoodsCode}) s->clear();
}
