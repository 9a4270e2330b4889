// Goods lent to customers: the audit of a borrow document (JH) on the stock
// poster, and the posting of a return document (HH) written audited, whose
// lines give goods back ("还货") or close a loan sold to the customer
// ("销售"). The un-audits of both are in unaudit.cpp.
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

namespace posting {

namespace {

QString lendText(const char* s) { return QString::fromUtf8(s); }

// A borrow's audit writes no log line of its own (its save logged it).
QString lendingNoLog(const QString&, int, int) { return {}; }

using LendDiff = StockDocKind::Difference;
// Borrow rows hold the quantity lent: "jh" takes it out of stock.
const StockDocKind kBorrow{"JH",  "jh",    "jxc_khjhsp", "jh_sl", "jh_rq", nullptr, "ck_sn", nullptr,
                           "",    true,    LendDiff::None, "",  "JH",    false, nullptr, lendingNoLog, true};
// Return rows ("hh") bring goods back in.
const StockDocKind kBorrowReturn{"HH", "hh", "jxc_khjhsp", "jh_hhsl", "jh_rq", nullptr, "ck_sn", nullptr,
                                 "增加还货单", true, LendDiff::None, "", nullptr};

[[noreturn]] void lendRefuse(const QString& no, const QString& what) {
    throw Refused(Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，") + what +
                                   QStringLiteral("，不能审核！")));
}

// The customer of a lending header (its code and name); refused when the
// customer's row is gone.
QPair<QString, QString> lendingCustomer(const QString& no, const QString& code) {
    const Rows c = Sel(QStringLiteral("select kh_name from jxc_khxx where kh_sn=? order by id limit 1"), {code});
    if (code.isEmpty() || c.empty()) lendRefuse(no, QStringLiteral("客户不存在"));
    return {code, c.s(0, "kh_name")};
}

// The deposits of a borrow taken into the accounts of its lines: one
// journal row "借货押金" an account, each account walked from the borrow date.
// Refused when a line holds a deposit without an account that exists.
void postBorrowDeposits(const StockDocHeader& h, const QString& code, const QString& name) {
    const Rows taken = Sel(QStringLiteral("select coalesce(l.jh_kmmc,'') kmmc, sum(l.jh_yj) yj, "
                                          "(select 1 from jxc_yhzh a where a.yh_name=l.jh_kmmc limit 1) known "
                                          "from jxc_khjhsp l where l.gl_djh=? and coalesce(l.jh_yj,0)<>0 "
                                          "group by coalesce(l.jh_kmmc,'') order by min(l.id)"),
                           {h.no});
    for (int n = 0; n < taken.size(); ++n) {
        const QString account = taken.s(n, "kmmc");
        if (taken.i(n, "known") != 1)
            lendRefuse(h.no, account.isEmpty() ? QStringLiteral("押金没有收款账户")
                                               : QStringLiteral("收款账户“") + account + QStringLiteral("”不存在"));
        const double deposit = RoundToDecimals(taken.d(n, "yj"), AmountDec());
        if (deposit == 0) continue;
        InsertCashRow(h.date, h.no, lendText(kLendingDepositTaken), deposit, h.handlerName, name, code, h.warehouseName,
                      account, QStringLiteral("借货单") + h.no + QStringLiteral("收取的押金"));
        RecalcAccountBalances(account, h.date);
    }
}

// The borrow's lines tied to themselves (id2 = id), one ledger row each:
// the quantity lent at the line's cost, the customer as the partner; the
// deposits taken into their accounts.
QVector<StockRow> borrowRows(const StockDocHeader& h, const Rows& lines) {
    const auto [code, name] = lendingCustomer(h.no, h.row.s(0, "kh_sn"));
    Exec(QStringLiteral("update jxc_khjhsp set id2=id where gl_djh=?"), {h.no});
    postBorrowDeposits(h, code, name);
    QVector<StockRow> rows;
    rows.reserve(lines.size());
    for (int n = 0; n < lines.size(); ++n) {
        StockRow r;
        r.goods = lines.s(n, "g_sn");
        r.warehouse = h.warehouse;
        r.warehouseName = h.warehouseName;
        r.qty = lines.d(n, "jh_sl");
        r.units = r.qty;
        r.price = lines.d(n, "jh_dj");
        r.amount = lines.d(n, "jh_zje");
        r.taxPrice = r.price;
        r.partyCode = code;
        r.partyText = name;
        r.fdmc = QStringLiteral("jh");
        r.operatorName = lines.v(n, "a_name");
        r.expiry = lines.s(n, "t_yxq");
        r.batchNo = lines.s(n, "t_ph");
        r.prodDate = lines.s(n, "t_scrq");
        r.lineId = lines.v(n, "id");
        rows << r;
    }
    return rows;
}

}  // namespace

}  // namespace posting

using namespace posting;

Outcome AuditCustomerBorrow(qint64 headerId) { return AuditStockDocument(kBorrow, {}, headerId, {}, borrowRows); }
Outcome AuditCustomerBorrow(const QString& borrowNo) { return AuditStockDocument(kBorrow, borrowNo, 0, {}, borrowRows); }
Checks CheckCustomerBorrowAudit(const QString& borrowNo) { return CheckStockDocumentAudit(kBorrow, borrowNo); }

void posting_steps::PostBorrowReturn(const QString& no) {
    const Rows hr = Sel(QStringLiteral("select h.*, (select u_name from jxc_user where u_sn=h.u_sn limit 1) uname, "
                                       "(select 1 from jxc_user where u_sn=h.u_sn limit 1) uknown, "
                                       "(select ck_name from jxc_ckxx where ck_sn=h.ck_sn limit 1) ckname, "
                                       "(select 1 from jxc_ckxx where ck_sn=h.ck_sn limit 1) ckknown "
                                       "from jxc_khjh h where h.gl_djh=? and coalesce(h.jh_status,0)=1 order by h.id"),
                        {no});
    if (hr.size() != 1) throw db::Error(QStringLiteral("还货单") + no + QStringLiteral("不存在！"));
    StockDocHeader h;
    h.no = no;
    h.date = hr.s(0, "jh_rq");
    h.warehouse = hr.s(0, "ck_sn");
    h.handlerCode = hr.v(0, "u_sn");
    h.handlerName = hr.v(0, "uname");
    h.warehouseName = hr.v(0, "ckname");
    h.note = QString();
    h.row = hr;
    if (hr.i(0, "ckknown") != 1) lendRefuse(no, QStringLiteral("仓库不存在"));
    if (hr.i(0, "uknown") != 1) lendRefuse(no, QStringLiteral("经办人不存在"));
    const auto [code, name] = lendingCustomer(no, hr.s(0, "kh_sn"));
    const Rows lines = Sel(QStringLiteral("select l.*, (select 1 from jxc_goods g where g.g_sn=l.g_sn limit 1) known "
                                          "from jxc_khjhsp l where l.gl_djh=? order by l.id"),
                           {no});
    if (lines.empty()) lendRefuse(no, QStringLiteral("没有商品"));
    QVector<StockRow> rows;
    for (int n = 0; n < lines.size(); ++n) {
        if (lines.i(n, "known") != 1)
            lendRefuse(no, QStringLiteral("商品“") + lines.s(n, "g_sn") + QStringLiteral("”不存在"));
        // A line returns goods, or closes the rest of a loan sold to the customer.
        const bool sold = lines.s(n, "jh_flag") == QStringLiteral("销售");
        StockRow r;
        r.goods = lines.s(n, "g_sn");
        r.warehouse = h.warehouse;
        r.warehouseName = h.warehouseName;
        r.qty = lines.d(n, sold ? "jh_xssl" : "jh_hhsl");
        if (!(r.qty > 0)) lendRefuse(no, QStringLiteral("商品“") + r.goods + QStringLiteral("”没有数量"));
        // A return's rent rides in gl_sysl, which its un-audit reads back.
        r.units = sold ? r.qty : lines.d(n, "jh_zzj");
        r.price = lines.d(n, "jh_dj");
        r.amount = lines.d(n, "jh_zje");
        r.taxPrice = r.price;
        r.partyCode = code;
        r.partyText = name;
        r.fdmc = sold ? QStringLiteral("xs") : QStringLiteral("hh");
        r.operatorName = lines.v(n, "a_name");
        r.expiry = lines.s(n, "t_yxq");
        r.batchNo = lines.s(n, "t_ph");
        r.prodDate = lines.s(n, "t_scrq");
        r.lineId = lines.v(n, "id2");
        rows << r;
    }
    PostStockRows(kBorrowReturn, h, rows);
    const QString counted = stock::CountedStockRefusal(no, false);
    if (!counted.isEmpty()) throw Refused(Outcome::refused(counted));
    // The borrow lines: what came back or was sold, and the deposit the rent
    // used (the line's jh_yj2; rent beyond the deposit was paid apart).
    for (int n = 0; n < lines.size(); ++n) {
        const bool sold = lines.s(n, "jh_flag") == QStringLiteral("销售");
        Exec(QStringLiteral("update jxc_khjhsp set %1=coalesce(%1,0)+?, jh_yj2=coalesce(jh_yj2,0)+? where id=?")
                 .arg(sold ? QStringLiteral("jh_xssl") : QStringLiteral("jh_hhsl")),
             {rows[n].qty, lines.d(n, "jh_yj2"), lines.v(n, "id2")});
    }
    QStringList accounts;
    // The deposit paid back and the deposit the rent used, each out of the
    // account the borrow line took it into.
    const Rows deposit = Sel(QStringLiteral("select coalesce(b.jh_kmmc,'') kmmc, sum(coalesce(l.jh_thyj,0)) thyj, "
                                            "sum(coalesce(l.jh_yj2,0)) yj2 from jxc_khjhsp l join jxc_khjhsp b on "
                                            "b.id=l.id2 where l.gl_djh=? group by coalesce(b.jh_kmmc,'') order by min(l.id)"),
                             {no});
    for (int n = 0; n < deposit.size(); ++n) {
        const QString account = deposit.s(n, "kmmc");
        if (account.isEmpty()) continue;  // a deposit taken before accounts were checked at the audit
        const struct {
            const char* kind;
            double amount;
            const char* ending;
        } out[] = {{kLendingDepositBack, deposit.d(n, "thyj"), "退回的押金"}, {kLendingDepositRent, deposit.d(n, "yj2"), "抵作租金的押金"}};
        for (const auto& o : out) {
            const double amount = RoundToDecimals(o.amount, AmountDec());
            if (amount == 0) continue;
            InsertCashRow(h.date, no, lendText(o.kind), -amount, h.handlerName, name, code, h.warehouseName, account,
                          QStringLiteral("还货单") + no + lendText(o.ending));
            if (!accounts.contains(account)) accounts << account;
        }
    }
    // The rent earned, one income row per account.
    const Rows rent = Sel(QStringLiteral("select coalesce(l.jh_kmmc,'') kmmc, sum(l.jh_zzj) zzj, (select 1 from jxc_yhzh a "
                                         "where a.yh_name=l.jh_kmmc limit 1) known from jxc_khjhsp l where l.gl_djh=? and "
                                         "coalesce(l.jh_zzj,0)<>0 group by coalesce(l.jh_kmmc,'') order by min(l.id)"),
                          {no});
    for (int n = 0; n < rent.size(); ++n) {
        const double sum = RoundToDecimals(rent.d(n, "zzj"), AmountDec());
        if (sum == 0) continue;
        const QString account = rent.s(n, "kmmc");
        if (rent.i(n, "known") != 1)
            lendRefuse(no, account.isEmpty() ? QStringLiteral("租金没有收款账户")
                                             : QStringLiteral("收款账户“") + account + QStringLiteral("”不存在"));
        PostIncomeRow(no, h.date, sum, h.handlerCode, QStringLiteral("还货单") + no + QStringLiteral("产生的借货收入"),
                      account);
        if (!accounts.contains(account)) accounts << account;
    }
    for (const QString& account : accounts) RecalcAccountBalances(account, h.date);
    LogGoodsCount(lendText("增加还货单"), no, lines.size());
}
