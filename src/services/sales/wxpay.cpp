#include "services/sales/wxpay.h"

#include "platform/net/http.h"
#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/core/installsettings.h"
#include "services/core/secrets.h"
#include "services/core/svcdb.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace pay {

namespace {

const GatewaySettings* g_payOverride = nullptr;

const QString kNeedsQuery = QStringLiteral("需要查询");

bool payDigitsOnly(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool lettersAndDigits(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

void add(Params& p, const QString& name, const QString& value) {
    if (!value.isEmpty()) p.append({name, value});
}

QString fenText(qint64 fen) { return QString::number(fen); }

PayResult payRefused(const QString& text) {
    PayResult r;
    r.kind = PayResult::Kind::Refused;
    r.message = text;
    return r;
}

// The amount typed, in whole fen; 0 when it is no number above 0.
qint64 amountFen(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0) return 0;
    return ToFen(v);
}

// Posts the parameters (signed here) and reads the reply.
struct Exchange {
    bool sent = false;
    QString error;  // "错误提示: " + the failure
    QByteArray reply;
};

Exchange post(Params params) {
    Exchange x;
    const GatewaySettings g = gatewaySettings();
    const net::HttpTarget target = net::parseHttpUrl(g.url);
    bool ok = true;
    QString key = secrets::decryptSecret(cs_key, &ok);
    if (!ok) key.clear();
    params.append({QStringLiteral("sign"), Sign(params, key)});
    key.fill(QLatin1Char(' '));
    net::HttpOptions o;
    o.caFile = g.caFile;
    o.connectTimeoutSeconds = g.connectTimeoutSeconds;
    o.readTimeoutSeconds = g.readTimeoutSeconds;
    const net::HttpResult r = net::httpPost(target, "text/xml; charset=UTF-8", RequestBody(params), o);
    x.sent = true;
    if (!r.ok) {
        x.error = QStringLiteral("错误提示: ") + net::httpFailureText(r);
        return x;
    }
    x.reply = r.body;
    return x;
}

void recordSuccess(const Payment& p, const QHash<QString, QString>& e) {
    const QString no = e.value(QStringLiteral("out_trade_no"));
    svc::exec(QStringLiteral("insert into jxc_wxfk (auth_code, gl_djh, out_trade_no, total_fee, mch_create_ip, service, "
                             "err_code, err_msg, trade_type, transaction_id, out_transaction_id, mch_id, wx_flag, "
                             "wx_time, time_end, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {p.authCode.trimmed(), no, no, amountFen(p.amountText), LocalIpAddress, e.value(QStringLiteral("service")),
               e.value(QStringLiteral("err_code")), e.value(QStringLiteral("err_msg")),
               e.value(QStringLiteral("trade_type")), e.value(QStringLiteral("transaction_id")),
               e.value(QStringLiteral("out_transaction_id")), cs_mchid, p.callerTag, os::Clock::nowText(),
               e.value(QStringLiteral("time_end")), CurrentOperatorName});
}

void recordNeedsQuery(const Payment& p, const QHash<QString, QString>& e) {
    svc::exec(QStringLiteral("insert into jxc_wxfk (auth_code, gl_djh, out_trade_no, total_fee, mch_create_ip, err_msg, "
                             "trade_type, transaction_id, out_transaction_id, mch_id, wx_flag, wx_time, time_end, "
                             "a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {p.authCode.trimmed(), p.orderNo, p.orderNo, amountFen(p.amountText), LocalIpAddress, kNeedsQuery,
               e.value(QStringLiteral("trade_type")), e.value(QStringLiteral("transaction_id")),
               e.value(QStringLiteral("out_transaction_id")), cs_mchid, p.callerTag, os::Clock::nowText(),
               e.value(QStringLiteral("time_end")), CurrentOperatorName});
}

// A query answered SUCCESS: the payment's "需要查询" row is completed (a
// success row is written when there is none).
void recordQueriedSuccess(const Payment& p, const QHash<QString, QString>& e) {
    const QString id = svc::scalar(
        QStringLiteral("select id from jxc_wxfk where out_trade_no = ? and err_msg = ? order by id desc limit 1"),
        {p.orderNo, kNeedsQuery});
    if (id.isEmpty()) {
        QHash<QString, QString> f = e;
        if (f.value(QStringLiteral("out_trade_no")).isEmpty()) f.insert(QStringLiteral("out_trade_no"), p.orderNo);
        f.insert(QStringLiteral("err_msg"), QStringLiteral("SUCCESS"));
        recordSuccess(p, f);
        return;
    }
    svc::exec(QStringLiteral("update jxc_wxfk set err_msg = 'SUCCESS', trade_type = ?, transaction_id = ?, "
                             "out_transaction_id = ?, time_end = ? where id = ?"),
              {e.value(QStringLiteral("trade_type")), e.value(QStringLiteral("transaction_id")),
               e.value(QStringLiteral("out_transaction_id")), e.value(QStringLiteral("time_end")), id});
}

// The reply speaks of this payment: its order number and amount, where it
// gives them, are the request's.
bool matchesRequest(const Payment& p, const QHash<QString, QString>& e) {
    const QString no = e.value(QStringLiteral("out_trade_no"));
    const QString fee = e.value(QStringLiteral("total_fee"));
    if (!no.isEmpty() && no != p.orderNo) return false;
    if (!fee.isEmpty() && fee != fenText(amountFen(p.amountText))) return false;
    return true;
}

// The decision table over a reply; `query` for the query's texts.
PayResult decide(const Payment& p, const Exchange& x, bool query) {
    PayResult r;
    r.replyText = QString::fromUtf8(x.reply);
    const QString failText = query ? QStringLiteral("查询失败") : QStringLiteral("支付失败");
    const auto parsed = ParseReply(x.reply);
    if (!x.error.isEmpty() || !parsed) {
        r.kind = PayResult::Kind::Failed;
        r.error = x.error.isEmpty() ? QStringLiteral("错误提示: 支付网关的应答无法识别。") : x.error;
        r.message = failText;
        r.queryPending = query;
        return r;
    }
    const QHash<QString, QString>& e = *parsed;
    const auto v = [&](const char* n) { return e.value(QString::fromLatin1(n)); };
    if (v("status") != QLatin1String("0")) {
        r.kind = PayResult::Kind::Declined;
        r.message = failText;
        r.queryPending = query;
        return r;
    }
    if (v("result_code") != QLatin1String("0")) {
        r.message = v("err_msg");
        if (v("need_query") == QLatin1String("Y") && !query) {
            recordNeedsQuery(p, e);
            r.kind = PayResult::Kind::NeedsQuery;
            r.queryPending = true;
        } else {
            r.kind = PayResult::Kind::Declined;
            r.queryPending = query;
        }
        return r;
    }
    const QString state = v("trade_state");
    if (!state.isEmpty()) {
        r.message = StateText(state) + QStringLiteral(" 付款金额：") + v("total_fee") + QStringLiteral(" 分");
        r.kind = PayResult::Kind::State;
        r.queryPending = query;
        if (state == QLatin1String("SUCCESS")) {
            if (!matchesRequest(p, e)) {
                r.kind = PayResult::Kind::Declined;
                r.message = failText + QStringLiteral("：支付网关的应答与本次付款不符！");
                return r;
            }
            if (query) recordQueriedSuccess(p, e);
            else recordSuccess(p, e);
            r.kind = PayResult::Kind::Paid;
            r.queryPending = false;
        }
        return r;
    }
    if (!matchesRequest(p, e) || (query && v("out_trade_no").isEmpty())) {
        r.kind = PayResult::Kind::Declined;
        r.message = failText + QStringLiteral("：支付网关的应答与本次付款不符！");
        r.queryPending = query;
        return r;
    }
    recordSuccess(p, e);
    r.kind = PayResult::Kind::Paid;
    r.message = QStringLiteral("支付成功");
    return r;
}

PayResult checkGateway() {
    const GatewaySettings g = gatewaySettings();
    if (!net::parseHttpUrl(g.url).valid() || !net::parseHttpUrl(g.url).https)
        return payRefused(QStringLiteral("支付网关还没有设置，不能付款！"));
    return {};
}

}  // namespace

QString MakeNonce() {
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s;
    s.reserve(32);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i) s += QLatin1Char(alphabet[rng->bounded(62)]);
    return s;
}

QString JoinParams(const Params& params) {
    QStringList parts;
    for (const auto& [name, value] : params) parts << name + QLatin1Char('=') + value;
    return parts.join(QLatin1Char('&'));
}

QString ParamsToXml(const Params& params) {
    QString xml = QStringLiteral("<xml> ");
    for (const auto& [name, value] : params)
        xml += QLatin1Char('<') + name + QStringLiteral("><![CDATA[") + value + QStringLiteral("]]></") + name +
               QLatin1Char('>');
    return xml + QStringLiteral("</xml>");
}

QString Sign(const Params& params, const QString& merchantKey) {
    Params sorted = params;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    if (!merchantKey.isEmpty()) sorted.append({QStringLiteral("key"), merchantKey});
    QByteArray text = JoinParams(sorted).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper();
    text.fill('\0');
    return QString::fromLatin1(digest);
}

QByteArray RequestBody(const Params& paramsWithSign) {
    return QByteArray("\xEF\xBB\xBF") + ParamsToXml(paramsWithSign).toUtf8();
}

qint64 ToFen(double yuan) {
    const double fen = yuan * 100.0;
    return qint64(fen < 0 ? std::floor(fen - 0.5 + 1e-7) : std::floor(fen + 0.5 + 1e-7));
}

std::optional<QHash<QString, QString>> ParseReply(const QByteArray& reply) {
    if (reply.trimmed().isEmpty()) return std::nullopt;
    QXmlStreamReader xml(reply);
    QHash<QString, QString> out;
    int depth = 0;
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (depth == 1) {
                root = true;
            } else if (depth == 2) {
                const QString name = xml.name().toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                out.insert(name, text);
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    if (xml.hasError() || !root) return std::nullopt;
    return out;
}

QString StateText(const QString& s) {
    static const QHash<QString, QString> texts{
        {QStringLiteral("SUCCESS"), QStringLiteral("SUCCESS—支付成功")},
        {QStringLiteral("REFUND"), QStringLiteral("REFUND—转入退款")},
        {QStringLiteral("NOTPAY"), QStringLiteral("NOTPAY—未支付")},
        {QStringLiteral("CLOSED"), QStringLiteral("CLOSED—已关闭")},
        {QStringLiteral("REVOKED"), QStringLiteral("REVOKED—已冲正")},
        {QStringLiteral("USERPAYING"), QStringLiteral("USERPAYING—用户支付中")},
        {QStringLiteral("PAYERROR"), QStringLiteral("PAYERROR—支付失败(其他原因，如银行返回失败)")},
    };
    return texts.value(s);
}

GatewaySettings gatewaySettings() {
    if (g_payOverride) return *g_payOverride;
    GatewaySettings g;
    g.url = install::payGatewayUrl();
    g.caFile = install::payCaFile();
    return g;
}

void SetGatewayOverride(const GatewaySettings* g) { g_payOverride = g; }

PayResult Micropay(const Payment& p) {
    const QString code = p.authCode.trimmed();
    if (code.isEmpty()) return payRefused(QStringLiteral("授权码不能为空！"));
    if (!payDigitsOnly(code)) return payRefused(QStringLiteral("授权码只能是数字！"));
    const qint64 fen = amountFen(p.amountText);
    if (fen <= 0) return payRefused(QStringLiteral("付款金额必须大于0！"));
    if (!lettersAndDigits(p.orderNo)) return payRefused(QStringLiteral("销售单号只能由字母和数字组成！"));
    if (PayResult g = checkGateway(); !g.message.isEmpty()) return g;

    Params params;
    add(params, QStringLiteral("auth_code"), code);
    add(params, QStringLiteral("mch_id"), cs_mchid);
    add(params, QStringLiteral("nonce_str"), MakeNonce());
    add(params, QStringLiteral("body"), c_jc);
    add(params, QStringLiteral("out_trade_no"), p.orderNo);
    add(params, QStringLiteral("total_fee"), fenText(fen));
    add(params, QStringLiteral("service"), QStringLiteral("unified.trade.micropay"));
    add(params, QStringLiteral("mch_create_ip"), LocalIpAddress);
    return decide(p, post(params), false);
}

PayResult QueryPayment(const Payment& p) {
    if (!lettersAndDigits(p.orderNo)) return payRefused(QStringLiteral("销售单号只能由字母和数字组成！"));
    if (PayResult g = checkGateway(); !g.message.isEmpty()) return g;
    Params params;
    add(params, QStringLiteral("mch_id"), cs_mchid);
    add(params, QStringLiteral("nonce_str"), MakeNonce());
    add(params, QStringLiteral("out_trade_no"), p.orderNo);
    add(params, QStringLiteral("service"), QStringLiteral("unified.trade.query"));
    return decide(p, post(params), true);
}

}  // namespace pay
