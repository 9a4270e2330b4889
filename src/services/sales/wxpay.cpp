/*
 * Charges a customer's payment code through a gateway that takes signed XML, and keeps the state
 * of the payments in jxc_wxfk. Micropay writes a pending row before it sends anything; the reply
 * then turns that row into a success row, deletes it, or leaves it for QueryPayment to settle.
 * While an order has a pending or paid row, another Micropay for it is refused, so a charge whose
 * reply was lost is not simply repeated. The exchange itself runs outside the write transactions,
 * which stay short. The decrypted merchant key lives only for one call and is overwritten after
 * use.
 */
#include "services/sales/wxpay.h"

#include "platform/net/http.h"
#include "platform/os/clock.h"
#include "services/core/context.h"
#include "services/core/figures.h"
#include "services/core/installsettings.h"
#include "services/core/secrets.h"
#include "services/core/svcdb.h"
#include "platform/db/db.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace pay {

namespace {

// Only the pointer is kept, so the settings it names must outlive their use here; null means the
// installed settings apply.
const GatewaySettings* g_payOverride = nullptr;

// This text in err_msg is what marks a row as pending. It must equal the literal in kPendingOf,
// otherwise PaymentOfOrder would take an unsettled row for a paid one.
const QString kNeedsQuery = QStringLiteral("需要查询");

// Accepts ASCII digits only, where QChar::isDigit would also let digits of other scripts through.
bool payDigitsOnly(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Keeps separators such as '&' and '=' out of the order number, which goes unescaped into the text
// to be signed.
bool lettersAndDigits(const QString& s) {
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

// An empty value is left out of the list altogether, so the signature and the XML, both made from
// that list, agree on which parameters exist.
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

// The amount as typed, read as every typed figure is (its places are the
// window's to count): in whole fen, 0 when it is not above 0; a refusal
// naming "付款金额" when it is no figure.
Outcome readAmountFen(const QString& text, qint64* fen) {
    double v = 0;
    const Outcome o = figures::ReadTyped(text, QStringLiteral("付款金额"), {2, true, true, false}, &v);
    *fen = o.ok() && v > 0 ? ToFen(v) : 0;
    return o;
}
// Drops the refusal: unreadable text gives 0, and the reply's positive amount then cannot match it
// in QueryPayment.
qint64 amountFen(const QString& text) {
    qint64 fen = 0;
    readAmountFen(text, &fen);
    return fen;
}

// The outcome of one exchange with the gateway.
struct Exchange {
    QString error;        // "错误提示: " + the failure
    bool mayHaveArrived = false;  // the link was up: the request may have reached the gateway
    QByteArray reply;
};

// Posts the parameters, signed with the decrypted merchant key, and reads
// the reply while `whileWaiting` keeps the caller's window painting.
Exchange post(Params params, const QString& key, const Waiting& whileWaiting) {
    Exchange x;
    const GatewaySettings g = gatewaySettings();
    // The signature covers the parameters present at this point, so it is added last. `params` is
    // a copy, and the caller's list stays unsigned.
    params.append({QStringLiteral("sign"), Sign(params, key)});
    net::HttpOptions o;
    o.caFile = g.caFile;
    o.connectTimeoutSeconds = g.connectTimeoutSeconds;
    o.readTimeoutSeconds = g.readTimeoutSeconds;
    o.totalTimeoutSeconds = g.totalTimeoutSeconds;
    o.whileWaiting = whileWaiting;
    const net::HttpResult r =
        net::httpPost(net::parseHttpUrl(g.url), "text/xml; charset=UTF-8", RequestBody(params), o);
    // Set before the failure is handled, because decideMicropay needs it exactly then: it
    // separates a request that never got out from one whose reply was lost.
    x.mayHaveArrived = r.linkUp;
    if (!r.ok) {
        x.error = QStringLiteral("错误提示: ") + net::httpFailureText(r);
        return x;
    }
    x.reply = r.body;
    return x;
}

// A row whose err_msg is null or holds any other text counts as settled.
const QString kPendingOf = QStringLiteral("coalesce(err_msg,'') = '需要查询'");

// The pending row of the order ("" when none).
QString pendingRow(const QString& orderNo) {
    return svc::scalar(QStringLiteral("select id from jxc_wxfk where out_trade_no = ? and ") + kPendingOf +
                           QStringLiteral(" order by id desc limit 1"),
                       {orderNo});
}

// A pending row written for the payment before its micropay is sent; its id.
QString recordIntent(const Payment& p, qint64 fen) {
    // The order number fills both gl_djh and out_trade_no, and the amount is in fen. Reading back
    // max(id) finds this very row because both callers run inside a write transaction.
    svc::exec(QStringLiteral("insert into jxc_wxfk (auth_code, gl_djh, out_trade_no, total_fee, mch_create_ip, err_msg, "
                             "mch_id, wx_flag, wx_time, a_name) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {p.authCode.trimmed(), p.orderNo, p.orderNo, fen, LocalIpAddress, kNeedsQuery, cs_mchid, p.callerTag,
               os::Clock::nowText(), CurrentOperatorName});
    return svc::scalar(QStringLiteral("select max(id) from jxc_wxfk where out_trade_no = ?"), {p.orderNo});
}

// The reply's trade fields on the pending row (the gateway asked for a query).
void notePending(const QString& id, const QHash<QString, QString>& e) {
    // err_msg is left alone on purpose: the row must stay pending until a query settles it.
    svc::exec(QStringLiteral("update jxc_wxfk set trade_type = ?, transaction_id = ?, out_transaction_id = ?, "
                             "time_end = ? where id = ?"),
              {e.value(QStringLiteral("trade_type")), e.value(QStringLiteral("transaction_id")),
               e.value(QStringLiteral("out_transaction_id")), e.value(QStringLiteral("time_end")), id});
}

// The pending row becomes the success row: the reply's fields; a query's
// success is marked "SUCCESS".
void recordSuccess(const QString& id, const QHash<QString, QString>& e, bool query) {
    // Overwriting err_msg is what ends the pending state. The order number is taken from the
    // reply, so matchesRequest must have confirmed it beforehand, as both callers do.
    svc::exec(QStringLiteral("update jxc_wxfk set gl_djh = ?, out_trade_no = ?, service = ?, err_code = ?, err_msg = ?, "
                             "trade_type = ?, transaction_id = ?, out_transaction_id = ?, time_end = ? where id = ?"),
              {e.value(QStringLiteral("out_trade_no")), e.value(QStringLiteral("out_trade_no")),
               query ? QString() : e.value(QStringLiteral("service")), e.value(QStringLiteral("err_code")),
               query ? QStringLiteral("SUCCESS") : e.value(QStringLiteral("err_msg")),
               e.value(QStringLiteral("trade_type")), e.value(QStringLiteral("transaction_id")),
               e.value(QStringLiteral("out_transaction_id")), e.value(QStringLiteral("time_end")), id});
}

// Without the row the order counts as never charged, and Micropay accepts it again; it may
// therefore be called only when no money was taken.
void dropPending(const QString& id) { svc::exec(QStringLiteral("delete from jxc_wxfk where id = ?"), {id}); }

// One short write transaction.
template <class F>
void inWriteTransaction(F&& f) {
    // The commit is reached only when `f` returns normally; an exception passes it by.
    db::Transaction t(svc::mainConn());
    f();
    t.commit();
}

// The reply speaks of this payment: its order number and amount are given
// and are the request's.
bool matchesRequest(const QString& orderNo, qint64 fen, const QHash<QString, QString>& e) {
    // The amounts are compared as text: 12.50 yuan must come back as exactly "1250". A missing
    // field reads as empty and does not match.
    return e.value(QStringLiteral("out_trade_no")) == orderNo && !orderNo.isEmpty() &&
           e.value(QStringLiteral("total_fee")) == fenText(fen);
}

// A trade state after which the payment is known not to have been taken.
bool finallyNotPaid(const QString& state) {
    // NOTPAY and USERPAYING are not listed, since the customer may still complete such a payment;
    // the pending row has to stay for them.
    return state == QLatin1String("CLOSED") || state == QLatin1String("REVOKED") ||
           state == QLatin1String("PAYERROR") || state == QLatin1String("REFUND");
}

const QString kUnknownOutcome = QStringLiteral(
    "付款结果不确定：付款请求已经发出，但没有收到支付网关可以确认的应答。\r\n\r\n"
    "这笔付款可能已经成功，请先按“付款查询(F6)”查询，不要重新付款！");
const QString kNotThisPayment = QStringLiteral(
    "支付网关的应答与本次付款的单号或金额不符，付款结果不确定。\r\n\r\n请先按“付款查询(F6)”查询，不要重新付款！");

// 1250 fen are shown as 12.50.
PayResult paidAlready(qint64 fen) {
    PayResult r;
    r.kind = PayResult::Kind::Paid;
    r.paidFen = fen;
    r.message = QStringLiteral("该单据已经付款成功，付款金额：") + QString::number(double(fen) / 100.0, 'f', 2) +
                QStringLiteral("元，不能重复付款！");
    return r;
}

// The micropay's outcome: the pending row `id` settled by the reply.
PayResult decideMicropay(const Payment& p, qint64 fen, const QString& id, const Exchange& x) {
    // The pending row is deleted only when the request never got out, the gateway declined it
    // without asking for a query, or the trade state is final and unpaid. In every other case
    // short of a confirmed success the row stays and queryPending is set, which keeps the order
    // from being charged again.
    PayResult r;
    r.replyText = QString::fromUtf8(x.reply);
    r.error = x.error;
    const auto unknown = [&](const QString& message) {
        r.kind = PayResult::Kind::NeedsQuery;
        r.queryPending = true;
        r.message = message;
        return r;
    };
    const auto parsed = x.error.isEmpty() ? ParseReply(x.reply) : std::nullopt;
    if (!parsed) {
        if (!x.error.isEmpty() && !x.mayHaveArrived) {
            // Nothing reached the gateway: no charge.
            inWriteTransaction([&] { dropPending(id); });
            r.kind = PayResult::Kind::Failed;
            r.message = QStringLiteral("支付失败");
            return r;
        }
        // An empty error here means that a reply came but could not be read. The charge may have
        // gone through, so the result counts as unknown, not as failed.
        if (r.error.isEmpty()) r.error = QStringLiteral("错误提示: 支付网关的应答无法识别。");
        return unknown(kUnknownOutcome);
    }
    const QHash<QString, QString>& e = *parsed;
    const auto v = [&](const char* n) { return e.value(QString::fromLatin1(n)); };
    // The reply is read in layers: status, then result_code, then trade_state, each looked at only
    // when the one before is "0". The first failure gets a general message, the second the
    // gateway's own err_msg.
    if (v("status") != QLatin1String("0")) {
        inWriteTransaction([&] { dropPending(id); });
        r.kind = PayResult::Kind::Declined;
        r.message = QStringLiteral("支付失败");
        return r;
    }
    if (v("result_code") != QLatin1String("0")) {
        // The gateway itself does not know the result yet; its trade fields are noted on the row,
        // which stays pending.
        if (v("need_query") == QLatin1String("Y")) {
            inWriteTransaction([&] { notePending(id, e); });
            return unknown(v("err_msg"));
        }
        inWriteTransaction([&] { dropPending(id); });
        r.kind = PayResult::Kind::Declined;
        r.message = v("err_msg");
        return r;
    }
    const QString state = v("trade_state");
    // A reply without trade_state counts as success too, provided the order number and amount
    // match.
    if (state.isEmpty() || state == QLatin1String("SUCCESS")) {
        // For a request of 1250 fen, a reply naming 1000 or another order proves nothing about
        // this payment, so the row stays pending.
        if (!matchesRequest(p.orderNo, fen, e)) return unknown(kNotThisPayment);
        inWriteTransaction([&] { recordSuccess(id, e, false); });
        r.kind = PayResult::Kind::Paid;
        r.paidFen = fen;
        r.message = state.isEmpty() ? QStringLiteral("支付成功")
                                    : StateText(state) + QStringLiteral(" 付款金额：") + v("total_fee") + QStringLiteral(" 分");
        return r;
    }
    r.message = StateText(state) + QStringLiteral(" 付款金额：") + v("total_fee") + QStringLiteral(" 分");
    if (finallyNotPaid(state)) {
        inWriteTransaction([&] { dropPending(id); });
        r.kind = PayResult::Kind::State;
        return r;
    }
    // States such as USERPAYING end here, as does any state not known to StateText; the row is
    // kept and a query has to follow.
    r.kind = PayResult::Kind::State;
    r.queryPending = true;
    return r;
}

// Callers test the message: an empty one means the gateway can be used. An address that is not
// https is refused like a missing one.
PayResult checkGateway() {
    const GatewaySettings g = gatewaySettings();
    if (!net::parseHttpUrl(g.url).valid() || !net::parseHttpUrl(g.url).https)
        return payRefused(QStringLiteral("支付网关还没有设置，不能付款！"));
    return {};
}

}  // namespace

// bounded(62) yields 0 to 61, exactly the characters of the alphabet without its terminating zero;
// both numbers must change together.
QString MakeNonce() {
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString s;
    s.reserve(32);
    QRandomGenerator* rng = QRandomGenerator::system();
    for (int i = 0; i < 32; ++i) s += QLatin1Char(alphabet[rng->bounded(62)]);
    return s;
}

// Nothing is escaped, and the order is that of the list; Sign sorts before it calls this.
QString JoinParams(const Params& params) {
    QStringList parts;
    for (const auto& [name, value] : params) parts << name + QLatin1Char('=') + value;
    return parts.join(QLatin1Char('&'));
}

// CDATA lets characters such as '&' and '<' in a value pass unescaped. Names are written as they
// are and must be valid XML names.
QString ParamsToXml(const Params& params) {
    QString xml = QStringLiteral("<xml> ");
    for (const auto& [name, value] : params)
        xml += QLatin1Char('<') + name + QStringLiteral("><![CDATA[") + value + QStringLiteral("]]></") + name +
               QLatin1Char('>');
    return xml + QStringLiteral("</xml>");
}

// Sorts a copy by name, ignoring case, and appends the key after the sort so that it always stands
// last. From total_fee=1250 and body=A with key K comes "body=A&total_fee=1250&key=K", whose MD5
// is returned in upper-case hex.
QString Sign(const Params& params, const QString& merchantKey) {
    Params sorted = params;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    if (!merchantKey.isEmpty()) sorted.append({QStringLiteral("key"), merchantKey});
    QByteArray text = JoinParams(sorted).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex().toUpper();
    // The joined text contains the merchant key, so it is overwritten once the digest exists.
    text.fill('\0');
    return QString::fromLatin1(digest);
}

// The three bytes are the UTF-8 byte order mark. The signature must already be in the list, as it
// is not added here.
QByteArray RequestBody(const Params& paramsWithSign) {
    return QByteArray("\xEF\xBB\xBF") + ParamsToXml(paramsWithSign).toUtf8();
}

// For amounts above 0 this rounds to the nearest fen. The 1e-7 makes up for binary fractions:
// 1.005 * 100 is slightly below 100.5 and would otherwise give 100 instead of 101.
qint64 ToFen(double yuan) {
    const double fen = yuan * 100.0;
    return qint64(fen < 0 ? std::floor(fen - 0.5 + 1e-7) : std::floor(fen + 0.5 + 1e-7));
}

// Collects the direct children of the root as name and text; of two children with the same name
// the later one wins. The names come without any check, so callers must expect missing fields.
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
                // readElementText has already consumed the end tag, so the depth is lowered here.
                // Without this the next sibling would count as depth 3 and be skipped.
                --depth;
                out.insert(name, text);
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // Checked only after the loop, so a reply cut off halfway gives nothing at all instead of the
    // fields read so far.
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
    // A state not listed gives an empty text.
    return texts.value(s);
}

GatewaySettings gatewaySettings() {
    // An override replaces the settings as a whole; otherwise only address and CA file are filled
    // in, and the timeouts keep the defaults of GatewaySettings.
    if (g_payOverride) return *g_payOverride;
    GatewaySettings g;
    g.url = install::payGatewayUrl();
    g.caFile = install::payCaFile();
    return g;
}

void SetGatewayOverride(const GatewaySettings* g) { g_payOverride = g; }

OrderPayment PaymentOfOrder(const QString& orderNo) {
    OrderPayment o;
    if (orderNo.isEmpty()) return o;
    // Sorting by the second column puts 0 before 1, so a paid row outweighs a pending one of the
    // same order; among equals the newest id is taken.
    const db::ResultSet rs = svc::select(
        QStringLiteral("select coalesce(total_fee,0), case when ") + kPendingOf +
            QStringLiteral(" then 1 else 0 end from jxc_wxfk where out_trade_no = ? order by 2, id desc limit 1"),
        {orderNo});
    if (rs.rows.isEmpty()) return o;
    o.fen = qint64(std::llround(rs.rows.front().value(0).toDouble()));
    o.state = rs.rows.front().value(1).toInt() == 1 ? OrderPayment::State::Pending : OrderPayment::State::Paid;
    return o;
}

namespace {
// The merchant key for one signature; false (and nothing to sign with) when
// the stored key cannot be decrypted.
bool merchantKey(QString* key) {
    bool ok = true;
    *key = secrets::decryptSecret(cs_key, &ok);
    if (ok) return true;
    // Whatever a failed decryption left in the key is removed, so it cannot be used for signing.
    key->clear();
    return false;
}
PayResult keyRefused() {
    return payRefused(QStringLiteral("商户密钥无法解密，不能付款！\r\n\r\n请在系统设置中重新输入商户密钥。"));
}
}  // namespace

// Everything that can be refused locally, the key included, is tested before the pending row is
// written; a refusal at this stage leaves nothing behind that would block the order.
PayResult Micropay(const Payment& p, const Waiting& whileWaiting) {
    const QString code = p.authCode.trimmed();
    if (code.isEmpty()) return payRefused(QStringLiteral("授权码不能为空！"));
    if (!payDigitsOnly(code)) return payRefused(QStringLiteral("授权码只能是数字！"));
    qint64 fen = 0;
    if (const Outcome o = readAmountFen(p.amountText, &fen); !o.ok()) return payRefused(o.text());
    if (fen <= 0) return payRefused(QStringLiteral("付款金额必须大于0！"));
    if (!lettersAndDigits(p.orderNo)) return payRefused(QStringLiteral("销售单号只能由字母和数字组成！"));
    if (PayResult g = checkGateway(); !g.message.isEmpty()) return g;
    QString key;
    if (!merchantKey(&key)) return keyRefused();

    // The order is read and the pending row written in one short write
    // transaction: two programs never both charge one order.
    PayResult before;
    QString id;
    try {
        // A `return` in here leaves only the lambda, and the transaction then commits without a
        // change. `id` is filled only when the row was written.
        inWriteTransaction([&] {
            const OrderPayment o = PaymentOfOrder(p.orderNo);
            if (o.state == OrderPayment::State::Paid) {
                before = paidAlready(o.fen);
                return;
            }
            if (o.state == OrderPayment::State::Pending) {
                before = payRefused(QStringLiteral("该单据的付款结果还不确定，不能重新付款！\r\n\r\n请先按“付款查询(F6)”查询。"));
                before.queryPending = true;
                return;
            }
            id = recordIntent(p, fen);
        });
    } catch (const db::Error& e) {
        // Nothing has been sent yet, so a database error can be reported as a plain refusal.
        key.fill(QLatin1Char(' '));
        return payRefused(QString::fromUtf8(e.what()));
    }
    // No row was written, so `before` holds the reason: the order is already paid or still
    // pending.
    if (id.isEmpty()) {
        key.fill(QLatin1Char(' '));
        return before;
    }

    Params params;
    add(params, QStringLiteral("auth_code"), code);
    add(params, QStringLiteral("mch_id"), cs_mchid);
    add(params, QStringLiteral("nonce_str"), MakeNonce());
    add(params, QStringLiteral("body"), c_jc);
    add(params, QStringLiteral("out_trade_no"), p.orderNo);
    add(params, QStringLiteral("total_fee"), fenText(fen));
    add(params, QStringLiteral("service"), QStringLiteral("unified.trade.micropay"));
    add(params, QStringLiteral("mch_create_ip"), LocalIpAddress);
    // By now the pending row is committed: it survives if the program ends during the exchange,
    // and no write transaction is held open while waiting for the network.
    const Exchange x = post(params, key, whileWaiting);
    key.fill(QLatin1Char(' '));
    return decideMicropay(p, fen, id, x);
}

// Needs no authorisation code, only the order number. An order already recorded as paid is
// answered from the table without asking the gateway.
PayResult QueryPayment(const Payment& p, const Waiting& whileWaiting) {
    if (!lettersAndDigits(p.orderNo)) return payRefused(QStringLiteral("销售单号只能由字母和数字组成！"));
    const OrderPayment o = PaymentOfOrder(p.orderNo);
    if (o.state == OrderPayment::State::Paid) return paidAlready(o.fen);
    if (PayResult g = checkGateway(); !g.message.isEmpty()) return g;
    QString key;
    if (!merchantKey(&key)) return keyRefused();
    Params params;
    add(params, QStringLiteral("mch_id"), cs_mchid);
    add(params, QStringLiteral("nonce_str"), MakeNonce());
    add(params, QStringLiteral("out_trade_no"), p.orderNo);
    add(params, QStringLiteral("service"), QStringLiteral("unified.trade.query"));
    const Exchange x = post(params, key, whileWaiting);
    key.fill(QLatin1Char(' '));

    // The amount asked for is the pending payment's (else the one shown).
    const qint64 fen = o.state == OrderPayment::State::Pending ? o.fen : amountFen(p.amountText);
    PayResult r;
    r.replyText = QString::fromUtf8(x.reply);
    r.error = x.error;
    // The result starts out as a failed query with the pending state unchanged, and the early
    // returns below rely on that: a query that brings no answer settles nothing.
    r.queryPending = o.state == OrderPayment::State::Pending;
    r.kind = PayResult::Kind::Declined;
    r.message = QStringLiteral("查询失败");
    const auto parsed = x.error.isEmpty() ? ParseReply(x.reply) : std::nullopt;
    if (!parsed) {
        if (r.error.isEmpty()) r.error = QStringLiteral("错误提示: 支付网关的应答无法识别。");
        return r;
    }
    const QHash<QString, QString>& e = *parsed;
    const auto v = [&](const char* n) { return e.value(QString::fromLatin1(n)); };
    // Unlike in Micropay, a failing status or result_code speaks only of the query, not of the
    // payment, so the pending row is not touched.
    if (v("status") != QLatin1String("0")) return r;
    if (v("result_code") != QLatin1String("0")) {
        r.message = v("err_msg");
        return r;
    }
    const QString state = v("trade_state");
    r.kind = PayResult::Kind::State;
    r.message = StateText(state) + QStringLiteral(" 付款金额：") + v("total_fee") + QStringLiteral(" 分");
    const QString id = pendingRow(p.orderNo);
    if (state == QLatin1String("SUCCESS")) {
        // With 1250 fen pending and 1000 in the reply, the payment is not recorded and the row
        // stays pending.
        if (!matchesRequest(p.orderNo, fen, e)) {
            r.kind = PayResult::Kind::Declined;
            r.message = kNotThisPayment;
            return r;
        }
        inWriteTransaction([&] {
            if (!id.isEmpty()) {
                recordSuccess(id, e, true);
                return;
            }
            // Paid without a pending row (recorded by an earlier version):
            // the success row is written now.
            const QString made = recordIntent(p, fen);
            // Both writes share one transaction, so the row never becomes visible to others as
            // pending.
            recordSuccess(made, e, true);
        });
        r.kind = PayResult::Kind::Paid;
        r.paidFen = fen;
        r.queryPending = false;
        return r;
    }
    // Only a final unpaid state removes the row, after which Micropay accepts the order again.
    // NOTPAY and USERPAYING leave it in place.
    if (finallyNotPaid(state) && !id.isEmpty()) {
        inWriteTransaction([&] { dropPending(id); });
        r.queryPending = false;
    }
    return r;
}

}  // namespace pay
