/*
 * Sends text messages to members through an HTTP gateway and records them in jxc_smshy. The
 * notification calls form a chain: NotifyConsumption gathers the values, NotifyMember fills the
 * template, and NotifyMemberText signs, sends and records. sendSms does the network part and turns
 * closed gates, errors and exceptions into a SendResult, so its callers need no try block. The
 * account, switch and signature (sms_user, sms_pwd, cs_sms, sms_sign) are globals read at the time
 * of each call, while the cookie jar and the gateway override live as long as the process.
 */
#include "services/members/sms.h"

#include "platform/net/http.h"
#include "platform/os/clock.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/installsettings.h"
#include "services/core/secrets.h"
#include "services/core/svcdb.h"

#include <QRegularExpression>

#include <exception>
#include <memory>

namespace sms {

namespace {

// Borrowed, not owned: gatewaySettings dereferences it on each call, so the object must stay alive
// until the override is set back to nullptr.
const Gateway* g_override = nullptr;

// The volatile pointer keeps the compiler from dropping the zeroing as a dead store ahead of
// clear(). data() detaches a shared array, so the bytes are overwritten in place only when b is
// their sole holder.
void wipe(QByteArray& b) {
    volatile char* p = b.data();
    for (qsizetype i = 0; i < b.size(); ++i) p[i] = 0;
    b.clear();
}

// The gateway keeps its session in cookies; one jar for the program's life.
net::HttpCookieJar& cookieJar() {
    static net::HttpCookieJar jar;
    return jar;
}

// The outcome of the send is not an argument and not stored. The non-empty sms_rq is what makes
// the row count as sent for the queries in smsdocs.cpp.
void recordRow(const QString& number, const QString& memberCode, const QString& mobile, const QString& text) {
    svc::exec(QStringLiteral("insert into jxc_smshy (gl_djh, hy_sn, hy_mobile, sms_rq, sms_note, a_name) "
                             "values (?, ?, ?, ?, ?, ?)"),
              {number, memberCode, mobile, os::Clock::nowText(), text, CurrentOperatorName});
}

}  // namespace

Gateway gatewaySettings() {
    if (g_override) return *g_override;
    Gateway g;
    const install::SmsGatewayAddress a = install::smsGateway();
    g.host = a.host;
    g.port = a.port;
    return g;
}

void SetGatewayOverride(const Gateway* g) { g_override = g; }

QByteArray FormEncode(const QString& text) {
    static const QByteArray hex = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // The worst case is three output bytes for one input byte, so the loop never has to
    // reallocate.
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        // char may be signed: without the cast a byte such as 0xE4 would be negative and its shift
        // would index outside hex. As uchar it splits into 14 and 4 and gives "%E4".
        const uchar c = uchar(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QByteArray RequestBody(const QString& user, const QString& password, const QString& mobile, const QString& message) {
    // The array order is the order in the body. Empty values are still written, as "port=" and
    // "sendtime=".
    const std::pair<const char*, QString> fields[] = {
        {"username", user},         {"passwd", password}, {"phone", mobile},     {"msg", message},
        {"needstatus", QStringLiteral("true")}, {"port", QString()}, {"sendtime", QString()},
    };
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty()) body += '&';
        body += FormEncode(QString::fromLatin1(name)) + '=' + FormEncode(value);
    }
    return body;
}

SendResult sendSms(const QString& mmsg, const QString& mobile) {
    try {
        // The gates are tested here as well as in the notification functions because SendDocument
        // and Resend call sendSms directly.
        if (mobile.isEmpty() || sms_user.isEmpty() || sms_pwd.isEmpty() || !IsTrue(cs_sms)) return SendResult::NotSent;
        const Gateway g = gatewaySettings();
        if (g.host.isEmpty()) return SendResult::NotSent;
        bool ok = true;
        QString password = secrets::decryptSecret(sms_pwd, &ok);
        if (!ok || password.isEmpty()) return SendResult::NotSent;

        QByteArray body = RequestBody(sms_user, password, mobile, mmsg);
        password.fill(QLatin1Char(' '));
        net::HttpTarget to;
        to.https = false;  // the gateway speaks plain HTTP only
        to.host = g.host;
        to.port = g.port;
        to.path = "/shortMessage?";
        net::HttpOptions o;
        o.connectTimeoutSeconds = g.connectTimeoutSeconds;
        o.readTimeoutSeconds = g.totalTimeoutSeconds;
        // The read limit equals the total limit, so one silent wait may use up the whole 15 s of
        // the default settings.
        o.totalTimeoutSeconds = g.totalTimeoutSeconds;
        o.cookies = &cookieJar();
        o.maxReplyBytes = 64 * 1024;
        const net::HttpResult r = net::httpPost(to, "application/x-www-form-urlencoded", body, o);
        wipe(body);
        return r.ok ? SendResult::Delivered : SendResult::Failed;
    } catch (...) {
        // An exception from any step above ends here, so even one thrown before the post is
        // reported as Failed and not as NotSent.
        return SendResult::Failed;
    }
}

// The 'f' format rules out an exponent, which a member could not read: a million comes out as
// "1000000", not "1e+06".
QString NumberText(double v) { return QString::number(v, 'f', QLocale::FloatingPointShortest); }

// Copies the text piecewise, with `last` marking the end of what is already in out. With hyname
// set to "Li", "Hi {HyName}, {x}" first yields "Hi " and "Li" and moves last to 11; "{x}" has no
// value and leaves last alone, so the final copy brings ", {x}" over unchanged.
QString FillTemplate(const QString& text, const Markers& values) {
    static const QRegularExpression marker(QStringLiteral("\\{([A-Za-z]+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = marker.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The captured name is lowered but the keys are not, so a marker inserted with a capital
        // letter would never be found.
        const auto value = values.constFind(m.captured(1).toLower());
        if (value == values.constEnd()) continue;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += *value;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

Markers MemberMarkers(const QString& memberCode) {
    const db::ResultSet rs = svc::select(
        QStringLiteral("select hy_name, hy_bh, hy_sr, hy_zhje, hy_jf from jxc_hyxx where hy_sn = ? order by id limit 1"),
        {memberCode});
    Markers m;
    if (rs.rows.isEmpty()) return m;
    m.insert(QStringLiteral("hyname"), svc::field(rs, 0, QStringLiteral("hy_name")));
    m.insert(QStringLiteral("hybh"), svc::field(rs, 0, QStringLiteral("hy_bh")));
    m.insert(QStringLiteral("hysr"), svc::field(rs, 0, QStringLiteral("hy_sr")));
    // The numbers go through NumberText instead of being taken as stored text, so a stored value
    // kept with trailing zeros shows without them.
    m.insert(QStringLiteral("czkje"), NumberText(rs.rows[0][rs.fieldIndex(QStringLiteral("hy_zhje"))].toDouble()));
    m.insert(QStringLiteral("zjf"), NumberText(rs.rows[0][rs.fieldIndex(QStringLiteral("hy_jf"))].toDouble()));
    return m;
}

QString Signed(const QString& text) { return text + QStringLiteral("【") + sms_sign + QStringLiteral("】"); }

QString NewSmsNumber() { return NextDocNo(QStringLiteral("jxc_smshy"), QStringLiteral("gl_djh"), QStringLiteral("SM")); }

QString NotifyMember(const QString& templateText, const Markers& values, const QString& memberCode,
                     const QString& mobile, const QString& number) {
    // Tested before the template is filled, and again in NotifyMemberText, which has callers of
    // its own.
    if (!IsTrue(cs_sms) || mobile.trimmed().isEmpty()) return {};
    return NotifyMemberText(FillTemplate(templateText, values), memberCode, mobile, number);
}

QString NotifyMemberText(const QString& text, const QString& memberCode, const QString& mobile,
                         const QString& number) {
    if (!IsTrue(cs_sms) || mobile.trimmed().isEmpty()) return {};
    const QString message = Signed(text);
    sendSms(message, mobile);
    // Drawn after the send, so the wait for the gateway does not fall between taking a number and
    // writing its row.
    const QString no = number.isEmpty() ? NewSmsNumber() : number;
    recordRow(no, memberCode, mobile, message);
    return no;
}

QString NotifyConsumption(const QString& saleNo, const QString& memberCode, double taken) {
    // Stricter than NotifyMember: without a gateway account no row is written at all, whereas
    // NotifyMember would still record the message.
    if (!IsTrue(cs_sms) || sms_user.isEmpty() || sms_pwd.isEmpty()) return {};
    const QString mobile =
        svc::scalar(QStringLiteral("select coalesce(hy_mobile, '') from jxc_hyxx where hy_sn = ?"), {memberCode});
    if (mobile.trimmed().isEmpty()) return {};
    Markers m = MemberMarkers(memberCode);
    m.insert(QStringLiteral("xfje"), NumberText(taken));
    m.insert(QStringLiteral("bcjf"),
             NumberText(db::toNumber(svc::scalar(
                 QStringLiteral("select coalesce(pos_bcjf, 0) from jxc_posxsd where gl_djh = ? order by id desc limit 1"),
                 {saleNo}))));
    return NotifyMember(sms_xfnote, m, memberCode, mobile);
}

}  // namespace sms
