/*
 * Recognises a scale label, splits it into quantity, price and amount, and finds the goods and
 * batch behind its item code. IsScaleBarcode comes first, since the decoder tests neither length
 * nor prefix. DecodeScaleBarcode needs the goods' price and factor, so for layouts that take the
 * price from the goods FindScaleGoods has to run before it. Both results carry a flag, `valid` or
 * `found`, that must be tested before the figures are used.
 */
#include "services/terminal/scale.h"

#include "services/core/context.h"
#include "services/core/svcdb.h"

#include <cmath>

namespace till {

namespace {
// Keeps three decimals, with halves rounded away from zero: 3.33333 becomes 3.333.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

// The prefix is compared with exactly two characters, so a configured prefix of another length
// matches nothing.
bool IsScaleBarcode(const QString& text, const PosSettings& s) {
    if (s.tmlx < 1 || s.tmlx > 6) return false;
    if (text.size() != 13 && text.size() != 18) return false;
    const QString prefix = text.left(2);
    return (!s.jzqz.isEmpty() && prefix == s.jzqz) || (!s.jsqz.isEmpty() && prefix == s.jsqz);
}

// Too few digits are padded on the left before the point goes in: "5" with 3 decimals becomes
// ".005", so 0.005. A text that is not a number gives 0.
double ScaleField(const QString& digits, int decimals) {
    QString d = digits;
    if (decimals > 0) {
        if (decimals > d.size()) d = QString(decimals - d.size(), QLatin1Char('0')) + d;
        d.insert(d.size() - decimals, QLatin1Char('.'));
    }
    bool ok = false;
    const double v = d.toDouble(&ok);
    return ok ? v : 0.0;
}

// The two fields start at positions 7 and 12, after the prefix and the item code. `valid` starts
// as true and is only ever cleared.
ScaleFigures DecodeScaleBarcode(const QString& code, const PosSettings& s, double goodsPrice, double pricingFactor) {
    ScaleFigures f;
    const QString a = code.mid(7, 5), b = code.mid(12, 5);
    // The fields the layout reads are digits only: a letter is a misread
    // label, never a weight of 0.
    const bool twoFields = s.tmlx >= 3;
    // isDigit also accepts digits of other scripts, so characters above 127 are refused as well.
    for (const QString& field : twoFields ? QStringList{a, b} : QStringList{a})
        for (const QChar c : field)
            if (!c.isDigit() || c.unicode() > 127) f.valid = false;
    if (!f.valid) return f;
    const double q = pricingFactor <= 0 ? 1.0 : pricingFactor;
    switch (s.tmlx) {
    // The label carries the quantity. "01234" with 3 decimals at price 10 and factor 0.9 gives
    // 1.234 * 10 * 0.9 = 11.106.
    case 1:
        f.quantity = ScaleField(a, s.zlws);
        f.price = goodsPrice;
        f.factor = q;
        f.amount = f.quantity * f.price * q;
        break;
    // The label carries the amount, and the quantity follows from the goods' price: 12.50 at price
    // 5 gives 2.5. A price of 0 cannot be divided by, so the whole amount is sold as quantity 1.
    case 2:
        f.amount = ScaleField(a, s.jews);
        f.price = goodsPrice;
        f.quantity = goodsPrice == 0 ? 1.0 : round3(f.amount / goodsPrice);
        f.factor = 1;
        break;
    // Layouts 3 and 5 hold weight and amount in opposite order. The amount on the label stands as
    // printed, and the price is derived from it: 9.00 for 1.5 gives 6. The factor is 1 because
    // nothing more is taken off.
    case 3:
    case 5: {
        const double w = ScaleField(s.tmlx == 3 ? a : b, s.zlws);
        f.amount = ScaleField(s.tmlx == 3 ? b : a, s.jews);
        f.quantity = w;
        f.price = w == 0 ? f.amount : round3(f.amount / w);
        f.factor = 1;
        break;
    }
    // Layouts 4 and 6 hold weight and price in opposite order. The label's price replaces the
    // goods' price, but the pricing factor still applies.
    case 4:
    case 6:
        f.quantity = ScaleField(s.tmlx == 4 ? a : b, s.zlws);
        f.price = ScaleField(s.tmlx == 4 ? b : a, s.djws);
        f.factor = q;
        f.amount = f.quantity * f.price * q;
        break;
    default:
        break;
    }
    // Tested after the switch so that it covers every layout, including an amount of 0 in layout
    // 2, which gives quantity 0 when the goods have a price.
    if (f.quantity == 0) {
        f.valid = false;
        f.nothingWeighed = true;
    }
    return f;
}

ScaleGoods FindScaleGoods(const QString& itemCode, const QString& warehouse) {
    ScaleGoods out;
    // The inner join on stock means goods without a batch in this warehouse are not found. This
    // first look-up asks for stock above 0 whatever `cs_kc` says.
    db::ResultSet rs = svc::select(
        QStringLiteral("select g.g_sn, u.g_sj, u.g_zhxs, u.dw_name, u.g_lsj, t.t_yxq, t.t_ph, t.t_scrq "
                       "from jxc_goodsdw u join jxc_goods g on g.g_sn=u.g_sn join jxc_tkc t on t.g_sn=g.g_sn and "
                       "t.ck_sn=? where u.g_sptm=? and coalesce(t.t_sl,0)>0 order by coalesce(t.t_yxq,''), t.id limit 1"),
        {warehouse, itemCode});
    if (rs.rows.isEmpty()) {
        const bool neg = !(cs_kc == QLatin1String("0") || cs_kc == QLatin1String("False"));
        const QString stock = neg ? QString() : QStringLiteral(" and coalesce(t.t_sl,0)>0");
        // Both halves select the same columns in the same order, because the result is read by
        // position below. `tid` is carried along so the outer ordering can break ties between
        // equal expiry dates.
        rs = svc::select(
            QStringLiteral("select * from (select g.g_sn, g.g_sj, 1 as g_zhxs, g.dw_name, g.g_lsj, t.t_yxq, t.t_ph, "
                           "t.t_scrq, t.id tid from jxc_goods g join jxc_tkc t on t.g_sn=g.g_sn and t.ck_sn=? "
                           "where g.g_sptm=?") +
                stock +
                QStringLiteral(" union all select g.g_sn, g.g_sj, 1, g.dw_name, g.g_lsj, t.t_yxq, t.t_ph, t.t_scrq, t.id "
                               "from jxc_goodstm m join jxc_goods g on g.g_sn=m.g_sn join jxc_tkc t on t.g_sn=g.g_sn "
                               "and t.ck_sn=? where m.g_sptm=?") +
                stock + QStringLiteral(") order by coalesce(t_yxq,''), tid limit 1"),
            {warehouse, itemCode, warehouse, itemCode});
    }
    if (rs.rows.isEmpty()) return out;
    const QVariantList& r = rs.rows.at(0);
    out.found = true;
    out.goods = r.value(0).toString();
    out.price = r.value(1).toDouble();
    // A missing or non-positive unit ratio counts as 1, so quantities are never multiplied by 0.
    out.factor = r.value(2).toDouble() > 0 ? r.value(2).toDouble() : 1.0;
    out.unit = r.value(3).toString();
    out.listPrice = r.value(4).toDouble();
    out.expiry = r.value(5).toString();
    out.batch = r.value(6).toString();
    out.production = r.value(7).toString();
    return out;
}

}  // namespace till
