/*
 * Reads, compares and saves the selling terms held on a goods row, and works out the price each
 * customer class gets. SaveSellingTerms checks the terms, words the difference through
 * PriceChangeText while the old row is still in place, then updates the row and logs the text in
 * jxc_sptjb, which PriceLogStatement lists. CustomerPrices writes nothing and computes its table
 * in memory. These reads share storedTerms and discountOf, so an unset discount means the same in
 * the form, the log and the price table.
 */
#include "services/stock/pricing.h"

#include "services/core/context.h"
#include "services/core/moneyrange.h"
#include "services/posting/posting_sql.h"
#include "data/dbo.h"

#include <cmath>

using posting::Exec;
using posting::NumText;
using posting::Rows;
using posting::Sel;

namespace stock {

namespace {

const QString kTermsColumns =
    QStringLiteral("g_jj, g_sj, g_dzll, g_jy, g_tjsp, g_tj, g_hyj, g_tjqx, g_ks, g_js, g_name");

// When several goods rows share a code, the one with the lowest id is read.
Rows storedTerms(const QString& goods) {
    return Sel(QStringLiteral("select ") + kTermsColumns + QStringLiteral(" from jxc_goods where g_sn=? order by id limit 1"),
               {goods});
}

bool flag(const Rows& r, const char* f) { return IsTrue(db::valueText(r.v(0, f))); }

bool priceDiffers(double a, double b) { return std::fabs(a - b) > 1e-9; }

// The goods' sales discount: one never set is none (1); a stored 0 stays.
double discountOf(const Rows& r) { return r.v(0, "g_dzll").isNull() ? 1.0 : r.d(0, "g_dzll"); }

const QString Q = QStringLiteral("\"");

// Q label Q 由 Q old Q 调为 Q new Q ;
QString changed(const QString& label, const QString& oldText, double now) {
    return Q + label + Q + QStringLiteral("由") + Q + oldText + Q + QStringLiteral("调为") + Q + NumText(now) + Q +
           QStringLiteral(";");
}

}  // namespace

bool LoadSellingTerms(const QString& goods, SellingTerms* t) {
    const Rows r = storedTerms(goods);
    // On false the caller's terms are left untouched.
    if (r.empty()) return false;
    t->purchasePrice = r.d(0, "g_jj");
    t->salePrice = r.d(0, "g_sj");
    t->discount = discountOf(r);
    t->outOfUse = flag(r, "g_jy");
    t->special = flag(r, "g_tjsp");
    t->specialPrice = r.d(0, "g_tj");
    t->memberPrice = r.d(0, "g_hyj");
    t->period = flag(r, "g_tjqx");
    t->periodStart = r.s(0, "g_ks");
    t->periodEnd = r.s(0, "g_js");
    return true;
}

// Compares with what is stored at the time of the call, so it has to run before the update. An
// empty text means either no worded difference or no such goods item.
QString PriceChangeText(const QString& goods, const SellingTerms& t) {
    const Rows r = storedTerms(goods);
    if (r.empty()) return {};
    auto oldText = [&](const char* f) { return db::valueText(r.v(0, f)); };
    QString text;
    if (priceDiffers(r.d(0, "g_jj"), t.purchasePrice)) text += changed(QStringLiteral("预设进价"), oldText("g_jj"), t.purchasePrice);
    if (priceDiffers(r.d(0, "g_sj"), t.salePrice)) text += changed(QStringLiteral("预设售价"), oldText("g_sj"), t.salePrice);
    // A discount never set compares as 1, so saving 1 over it is no change.
    if (priceDiffers(discountOf(r), t.discount)) text += changed(QStringLiteral("折扣率"), oldText("g_dzll"), t.discount);
    if (flag(r, "g_jy") != t.outOfUse)
        text += t.outOfUse ? QStringLiteral("由") + Q + QStringLiteral("使用") + Q + QStringLiteral("调为") + Q +
                                 QStringLiteral("停止使用") + Q + QStringLiteral(";")
                           : QStringLiteral("由") + Q + QStringLiteral("停止使用") + Q + QStringLiteral("调为") + Q +
                                 QStringLiteral("使用") + Q + QStringLiteral(";");
    // The two prices are worded as part of switching to special. Switching it off names neither,
    // although the save then sets both to 0.
    if (flag(r, "g_tjsp") != t.special) {
        if (t.special) {
            text += QStringLiteral("调为") + Q + QStringLiteral("特价商品") + Q + QStringLiteral(";");
            if (priceDiffers(r.d(0, "g_tj"), t.specialPrice))
                text += changed(QStringLiteral("商品特价"), oldText("g_tj"), t.specialPrice);
            if (priceDiffers(r.d(0, "g_hyj"), t.memberPrice))
                text += changed(QStringLiteral("会员价"), oldText("g_hyj"), t.memberPrice);
        } else {
            text += QStringLiteral("调为") + Q + QStringLiteral("非特价商品") + Q + QStringLiteral(";");
        }
    }
    if (flag(r, "g_tjqx") != t.period) {
        text += t.period ? QStringLiteral("调为") + Q + QStringLiteral("有特价期限") + Q + QStringLiteral(";") +
                               QStringLiteral("期限从") + Q + t.periodStart + Q + QStringLiteral("至") + Q + t.periodEnd +
                               Q + QStringLiteral(".")
                         : QStringLiteral("调为") + Q + QStringLiteral("无特价期限") + Q + QStringLiteral(";");
    }
    return text;
}

// An empty text means saved; any other text is the message to show.
QString SaveSellingTerms(const QString& goods, const SellingTerms& t) {
    if (const Outcome o = money::CheckAmounts({t.purchasePrice, t.salePrice, t.specialPrice, t.memberPrice}); !o.ok())
        return o.text();
    if (const Outcome o = money::CheckQuantities({t.discount}); !o.ok()) return o.text();
    if (t.discount <= 0) return QStringLiteral("商品折扣必须大于0！");
    // One of the two prices is enough: special price 0 with member price 8 passes, both at 0 is
    // refused.
    if (t.special && t.specialPrice <= 0 && t.memberPrice <= 0) return QStringLiteral("商品特价不能为0或负数！");
    try {
        db::Transaction tr(MainDb());
        const Rows r = storedTerms(goods);
        if (r.empty()) return QStringLiteral("系统中没有所查询的商品，请核对后输入！");
        // Taken inside the transaction and ahead of both updates; after them the old values would
        // be gone and the text would come out empty.
        const QString text = PriceChangeText(goods, t);
        // The price goes into g_scjj as well as g_jj. Writing only on a difference keeps a save
        // that changes other terms from overwriting g_scjj.
        if (priceDiffers(r.d(0, "g_jj"), t.purchasePrice))
            Exec(QStringLiteral("update jxc_goods set g_jj=?, g_scjj=? where g_sn=?"),
                 {t.purchasePrice, t.purchasePrice, goods});
        // Terms that are switched off are not kept: without special both prices become 0, and
        // without a period both dates become null, whatever the caller passed.
        Exec(QStringLiteral("update jxc_goods set g_sj=?, g_dzll=?, g_jy=?, g_tjsp=?, g_tj=?, g_hyj=?, g_tjqx=?, "
                            "g_ks=?, g_js=? where g_sn=?"),
             {t.salePrice, t.discount, t.outOfUse ? 1 : 0, t.special ? 1 : 0, t.special ? t.specialPrice : 0.0,
              t.special ? t.memberPrice : 0.0, t.period ? 1 : 0, t.period ? QVariant(t.periodStart) : QVariant(),
              t.period ? QVariant(t.periodEnd) : QVariant(), goods});
        // A save that changed nothing worded leaves no log row.
        if (!text.isEmpty())
            Exec(QStringLiteral("insert into jxc_sptjb (g_sn, tj_rq, tj_nr, a_name) values (?, ?, ?, ?)"),
                 {goods, posting::Today(), text, CurrentOperatorName});
        tr.commit();
        return {};
    } catch (const db::Error& e) {
        // By now the transaction object has been destroyed without a commit, and the caller gets
        // the database's message in the same form as a refusal.
        return e.message();
    }
}

Statement PriceGoodsStatement(const QString& classCode, const QString& text, bool specialOnly, bool disabledOnly) {
    Statement s;
    s.sql = QStringLiteral("select g.id, g.g_sn, g.g_name, (select c.gc_name from jxc_goodsclass c where c.gc_sn=g.gc_sn "
                           "limit 1) gc_name, g.dw_name, g.g_jj, g.g_sj, g.gg_name, g.g_jc, g.g_sccs, g.g_zdkc, g.g_tjsp, "
                           "g.g_dxdz, g.g_hyj, g.g_tj, g.g_tjqx, g.g_ks, g.g_js, g.g_jy, g.g_sptm, g.g_dzll, g.g_bz "
                           "from jxc_goods g");
    // The list shows goods either in use or out of use, never both together.
    QStringList parts{QStringLiteral("g.g_sn<>'00000000'"),
                      disabledOnly ? QStringLiteral("coalesce(g.g_jy,0)<>0") : QStringLiteral("coalesce(g.g_jy,0)=0")};
    if (specialOnly) parts << QStringLiteral("coalesce(g.g_tjsp,0)<>0");
    // Matches the start of the code, so class "01" also brings in "0102". Its value must be added
    // before those of the text search, in the order the conditions are joined.
    parts << BeginsWith(QStringLiteral("g.gc_sn"), classCode, s.params);
    parts << ContainsAny({QStringLiteral("g.g_jm"), QStringLiteral("g.g_name"), QStringLiteral("g.g_sn"),
                          QStringLiteral("g.gg_name"), QStringLiteral("g.g_sptm"), QStringLiteral("g.color_jm"),
                          QStringLiteral("g.g_jc")},
                         text.trimmed(), s.params);
    s.sql += QStringLiteral(" where ") + AllOf(parts) + QStringLiteral(" order by g.id");
    return s;
}

Statement PriceLogStatement(const QString& from, const QString& to, const QString& keyword) {
    Statement s;
    // Joining the goods row of lowest id gives one line per log entry even when a code repeats,
    // and the left join keeps entries whose goods row is gone.
    s.sql = QStringLiteral("select t.id, t.tj_rq, t.g_sn, g.g_name, t.tj_nr, t.a_name from jxc_sptjb t "
                           "left join jxc_goods g on g.id=(select min(x.id) from jxc_goods x where x.g_sn=t.g_sn) "
                           "where t.tj_rq>=? and t.tj_rq<=?");
    // The end of day is appended because the dates compare as text: an entry of the last day that
    // carries a time sorts after the bare date and would be cut off.
    s.params << from.trimmed() << to.trimmed() + QStringLiteral(" 23:59:59");
    const QString c = ContainsAny({QStringLiteral("t.g_sn"), QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")},
                                  keyword.trimmed(), s.params);
    if (!c.isEmpty()) s.sql += QStringLiteral(" and ") + c;
    s.sql += QStringLiteral(" order by t.tj_rq desc, t.id desc");
    return s;
}

db::ResultSet CustomerPrices(const QString& goods) {
    db::ResultSet out;
    out.fields = QStringList{QStringLiteral("hl_sn"),   QStringLiteral("hl_name"), QStringLiteral("g_name"),
                             QStringLiteral("sp_sj"),   QStringLiteral("sp_dzll"), QStringLiteral("sp_zk"),
                             QStringLiteral("sp_dxdz"), QStringLiteral("sp_zzzk"), QStringLiteral("sp_tjsp"),
                             QStringLiteral("sp_tj"),   QStringLiteral("sp_zzdj")};
    const Rows g = storedTerms(goods);
    // For an unknown code the result has its field names but no rows.
    if (g.empty()) return out;
    const double price = g.d(0, "g_sj");
    const double own = discountOf(g);
    const bool special = flag(g, "g_tjsp");
    auto singleRate = [&](const QString& level) {
        // An empty level stands for the ordinary customer and also matches rows where hl_sn is
        // null.
        return posting::Scalar(QStringLiteral("select hl_dxzk from jxc_dxdz where g_sn=? and coalesce(hl_sn,'')=? "
                                              "order by id limit 1"),
                               {goods, level});
    };
    // One customer class: its level discount, single-item discount (or the
    // rate it falls back to) and special price.
    auto row = [&](const QString& code, const QString& name, double levelRate, double fallback, double specialPrice) {
        const QVariant single = singleRate(code);
        // A row whose rate is null counts as having no single-item discount, so the fallback
        // applies.
        const bool hasSingle = single.isValid() && !single.isNull();
        const double rate = hasSingle ? posting::Num(single) : fallback;
        double zk = levelRate, final = rate, finalPrice = rate * price;
        // A rate of exactly 1 gives no reduction, so the goods' own discount takes over. At price
        // 100 and own discount 0.9, a class rate of 0.8 gives 80, but a rate of 1 gives 90.
        if (rate == 1) {
            final = own;
            finalPrice = own * price;
        }
        QString tjsp = QStringLiteral("否");
        // A special price replaces the discounts instead of combining with them: with 60 set, the
        // class pays 60 and both rates show 1. A special price of 0 leaves the result above as it
        // is.
        if (special && specialPrice != 0) {
            tjsp = QStringLiteral("是");
            zk = 1;
            final = 1;
            finalPrice = specialPrice;
        }
        // The values must stay in the order of out.fields.
        out.rows << db::Row{code, name, g.v(0, "g_name"), price, own, zk,
                            hasSingle ? db::valueText(single) : QStringLiteral("无"), final, tjsp, specialPrice,
                            finalPrice};
    };
    // Ordinary customers get g_tj as their special price, whereas the levels below get the member
    // price g_hyj.
    row(QString(), QStringLiteral("普通顾客"), 1, 1, g.d(0, "g_tj"));
    // For a level, its own rate is also the fallback when the goods item has no single-item
    // discount for it.
    const Rows levels = Sel(QStringLiteral("select hl_sn, hl_name, hl_zk from jxc_hyfl order by id"));
    for (int n = 0; n < levels.size(); ++n)
        row(levels.s(n, "hl_sn"), levels.s(n, "hl_name"), levels.d(n, "hl_zk"), levels.d(n, "hl_zk"), g.d(0, "g_hyj"));
    return out;
}

}  // namespace stock
