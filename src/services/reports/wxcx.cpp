/*
 * Lists the wallet payment records by period, keyword and wallet, and deletes single ones. The
 * list is returned as a statement for the caller to run, while the deletion runs at once and
 * reports database errors as a failed outcome.
 */
#include "services/reports/wxcx.h"

#include "platform/db/db.h"
#include "services/core/context.h"
#include "services/core/sqlconditions.h"
#include "services/core/svcdb.h"

namespace reports {

Statement PaymentRecords(const PaymentRecordFilter& f) {
    QVariantList p;
    QStringList c{PeriodCondition(QStringLiteral("w.wx_time"), f.period, p)};
    c << stock::ContainsAny({QStringLiteral("w.gl_djh"), QStringLiteral("w.a_name")}, CleanKeyword(f.keyword), p);
    // The parentheses keep the "or" to the trade type; without them, records with an empty type
    // could pass whatever their period or keyword.
    if (f.wallet == WalletKind::WeChat)
        c << QStringLiteral("(") + stock::ContainsAny({QStringLiteral("w.trade_type")}, QStringLiteral("weixin"), p) +
                 QStringLiteral(" or coalesce(w.trade_type, '') = '')");
    else if (f.wallet == WalletKind::Alipay)
        c << stock::ContainsAny({QStringLiteral("w.trade_type")}, QStringLiteral("alipay"), p);
    Statement s;
    const QString w = QStringLiteral(" from jxc_wxfk w where ") + stock::AllOf(c);
    // The fen columns are whole numbers: divide as reals.
    s.sql = QStringLiteral("select w.*, w.total_fee * 1.0 / 100 as je, w.refund_fee * 1.0 / 100 as tkje") + w +
            QStringLiteral(" order by w.id desc");
    s.params = p;
    // Built on the same condition text as the list, so the same values fit both and the count
    // covers exactly the listed records.
    s.countSql = QStringLiteral("select w.total_fee * 1.0 / 100 as je") + w;
    s.countParams = p;
    return s;
}

Outcome DeletePaymentRecord(qint64 id) {
    try {
        db::Transaction tx(svc::mainConn());
        // Read before the deletion, because the log line needs values that are gone afterwards.
        const db::ResultSet r = svc::select(
            QStringLiteral("select gl_djh, total_fee, transaction_id from jxc_wxfk where id = ?"), {id});
        if (r.rows.isEmpty()) return Outcome::done();  // another operator deleted it first
        svc::exec(QStringLiteral("delete from jxc_wxfk where id = ?"), {id});
        const double yuan = r.rows[0].value(1).toDouble() / 100.0;
        WriteLog(QStringLiteral("删除微信支付宝记录：单据号 ") + svc::text(r.rows[0].value(0)) + QStringLiteral("，金额 ") +
                 QString::number(yuan, 'f', 2) + QStringLiteral("，机器订单号 ") + svc::text(r.rows[0].value(2)));
        tx.commit();
        return Outcome::done();
    } catch (const db::Error& e) {
        return Outcome::failed(e.message());
    }
}

}  // namespace reports
