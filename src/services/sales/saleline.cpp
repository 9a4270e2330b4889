/*
 * Holds the rules for a single sales line: its price by customer level, the checks before it is
 * accepted, its computed figures and its storage. An input goes through CheckSaleLine, whose
 * refusal or questions the caller handles, then SaleLineRecordOf computes the values and
 * WriteSaleLine stores them. The writing functions do not repeat the stock, price or expiry
 * checks, so the checks must come first. The mode decides the table: jxc_tempspxf2 for staged
 * lines, otherwise the document's line table. Lines of other documents go through the same steps
 * with a SaleLineStore naming their tables and columns, and gifts have their own check and write.
 */
#include "services/sales/saleline.h"

#include "services/core/moneyrange.h"
#include "services/core/password.h"
#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/documents/docsave.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"
#include "services/documents/purchaseline.h"

#include "platform/os/clock.h"

#include <cmath>

using namespace posting;

namespace {

const QString kLineKind = QStringLiteral("XS");

Outcome lineInfo(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// Any text other than exactly "0" or "False" permits negative stock, an empty setting included.
bool lineNegativeStockAllowed() { return cs_kc != QLatin1String("0") && cs_kc != QLatin1String("False"); }

// a > b beyond the floating-point resolution of the larger operand.
bool greater(double a, double b) {
    // The tolerance grows with the operands but never falls below 1e-12. So 0.1 + 0.2 does not
    // count as greater than 0.3, although the sum is slightly larger in binary.
    const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return a - b > scale * 1e-12;
}

// Half away from zero without the storage nudge (what the price checks compare).
double roundPlain(double x, int decimals) {
    // At two decimals 2.125 becomes 212.5, rounds to 213 and gives 2.13; -2.125 gives -2.13.
    const double f = std::pow(10.0, decimals);
    return std::round(x * f) / f;
}

// A number as plain text (no exponent, no trailing zeros).
QString plain(double v) {
    // Six decimals are written and then trimmed: 2.5 goes from "2.500000" to "2.5". For 30 the
    // loop stops at "30.", and the last test drops the point, so the zero of 30 itself survives.
    QString t = QString::number(v, 'f', 6);
    while (t.contains(QLatin1Char('.')) && t.endsWith(QLatin1Char('0'))) t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

QString clean(const QString& s) { return SanitizeInput(s.trimmed()); }

// Compares texts, which works because year-month sorts by date. A batch marked "2024-05" is still
// sold during May 2024 and counts as expired from June. A line without a batch number or expiry,
// or with "0000-00", does not expire.
bool expiredBatch(const QString& batch, const QString& expiry) {
    return !batch.trimmed().isEmpty() && !expiry.isEmpty() && expiry != QLatin1String("0000-00") &&
           expiry < os::Clock::today().toString(QStringLiteral("yyyy-MM"));
}

// The batch number is normalized as it is when a line is stored, and null columns compare as empty
// text. Sales lines also match the production date; gift lines leave it out.
bool batchExists(const QString& goods, const QString& warehouse, const QString& batch, const QString& expiry,
                 const QString& production, bool withProduction) {
    QString sql = QStringLiteral("select 1 from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_ph,'')=? and "
                                 "coalesce(t_yxq,'')=?");
    QVariantList p{goods, warehouse, NormalizeBatchNo(batch), expiry};
    if (withProduction) {
        sql += QStringLiteral(" and coalesce(t_scrq,'')=?");
        p << production;
    }
    return !Sel(sql + QStringLiteral(" limit 1"), p).empty();
}

// O of the stock check: the base quantity of the same goods and batch on
// the other rows the mode counts.
double otherRows(const SaleLineInput& in) {
    // These four values fill the placeholders of `same`, in that order; whatever a mode adds must
    // be appended after them.
    const QString batch = NormalizeBatchNo(in.batch);
    QVariantList p{in.goods, batch, in.expiry, in.production};
    const QString same = QStringLiteral("g_sn=? and coalesce(t_ph,'')=? and coalesce(t_yxq,'')=? and coalesce(t_scrq,'')=?");
    switch (in.mode) {
    case SaleLineMode::EditEntry:
    case SaleLineMode::EditPending:
        // The edited row is left out because the caller adds its new quantity itself. Changing a
        // line from 5 to 8 beside another line of 4 must test 12, not 17.
        p << in.documentNo << in.lineId;
        return ScalarNum(QStringLiteral("select coalesce(sum(ls_zsl),0) from jxc_lsxssp where %1 and gl_djh=? and id<>?")
                             .arg(same),
                         p);
    case SaleLineMode::AppendEntry:
    case SaleLineMode::AddStaged:
        return ScalarNum(QStringLiteral("select coalesce(sum(ts_zsl),0) from jxc_tempspxf2 where %1").arg(same), p);
    case SaleLineMode::EditStaged:
        p << in.lineId;
        return ScalarNum(QStringLiteral("select coalesce(sum(ts_zsl),0) from jxc_tempspxf2 where %1 and id<>?").arg(same),
                         p);
    }
    return 0;
}

}  // namespace

bool IsSaleAppend(SaleLineMode m) { return m == SaleLineMode::AppendEntry || m == SaleLineMode::AddStaged; }

// ------------------------------------------------------------ prices

PriceLevels ReadPriceLevels(const QString& goods) {
    PriceLevels l;
    const Rows r = Sel(QStringLiteral("select g_sn, g_name, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5 from jxc_goods "
                                      "where g_sn=? order by id limit 1"),
                       {goods});
    if (r.empty()) return l;
    l.goods = r.s(0, "g_sn");
    l.name = r.s(0, "g_name");
    // The position in this list is the level number: index 0 is the preset price and index 3 is
    // g_sj3, as levelOr expects.
    const char* cols[] = {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
    for (int i = 0; i < 6; ++i) l.price[i] = r.d(0, cols[i]);
    return l;
}

namespace {
// The level a customer type names (1 .. 5; 0: the preset price).
int typeLevel(const QString& typeCode) {
    // The level is the fourth character of the type code: "1003" gives 3. "1000", codes shorter
    // than four characters and a fourth character outside 1 to 5 give 0, the preset price.
    if (typeCode == QLatin1String("1000") || typeCode.size() < 4) return 0;
    const QChar c = typeCode.at(3);
    return c >= QLatin1Char('1') && c <= QLatin1Char('5') ? c.unicode() - '0' : 0;
}
// The preset price, or the level's when that is not 0.
double levelOr(const double (&price)[6], int level) { return level > 0 && price[level] != 0 ? price[level] : price[0]; }
}  // namespace

double TypeLevelPrice(const QString& goods, const QString& typeCode) {
    return levelOr(ReadPriceLevels(goods).price, typeLevel(typeCode));
}

// Without an auxiliary unit both prices come from jxc_goods, otherwise from the unit's own row in
// jxc_goodsdw. The unit's prices are taken as stored and not derived from the base price and a
// factor.
UnitPrices OrderUnitPrices(const QString& goods, const QString& auxiliaryUnit, const QString& customer) {
    UnitPrices u;
    const int level = typeLevel(GetCustomerTypeCode(customer));
    if (auxiliaryUnit.isEmpty()) {
        u.price = levelOr(ReadPriceLevels(goods).price, level);
        u.retail = ScalarNum(QStringLiteral("select coalesce(g_lsj,0) from jxc_goods where g_sn=? order by id limit 1"), {goods});
        return u;
    }
    const Rows r = Sel(QStringLiteral("select g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5, g_lsj from jxc_goodsdw where "
                                      "g_sn=? and dw_name=? order by id limit 1"),
                       {goods, auxiliaryUnit});
    // There is no fallback to the base unit's price when the unit has no row; the result keeps its
    // initial values.
    if (r.empty()) return u;
    double price[6];
    const char* cols[] = {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
    for (int i = 0; i < 6; ++i) price[i] = r.d(0, cols[i]);
    u.price = levelOr(price, level);
    u.retail = r.d(0, "g_lsj");
    return u;
}

// ------------------------------------------------------------ the goods

SaleGoods ReadSaleGoods(const QString& goods) {
    SaleGoods g;
    const Rows r = Sel(QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_bz, g_lsj, g_kc, g_sj, "
                                      "g_jj, g_xzsl, g_xzsl2, coalesce(g_iscf,'') iscf from jxc_goods where g_sn=? "
                                      "order by id limit 1"),
                       {goods});
    // An unknown code returns the struct as constructed; `exists` is set only once a row was
    // found, so callers can tell the two apart.
    if (r.empty()) return g;
    g.exists = true;
    g.code = r.s(0, "g_sn");
    g.name = r.s(0, "g_name");
    g.spec = r.s(0, "gg_name");
    g.unit = r.s(0, "dw_name");
    g.maker = r.s(0, "g_sccs");
    g.approval = r.s(0, "color_name");
    g.note = r.s(0, "g_bz");
    g.retail = r.d(0, "g_lsj");
    g.stock = r.d(0, "g_kc");
    g.preset = r.d(0, "g_sj");
    g.purchase = r.d(0, "g_jj");
    // Both limits are in base units, since CheckSaleLine compares them with quantity times factor;
    // 0 means no limit.
    g.limit = r.d(0, "g_xzsl");
    g.limit2 = r.d(0, "g_xzsl2");
    g.prescription = IsTrue(r.s(0, "iscf"));
    return g;
}

// ------------------------------------------------------------ checks

bool PharmacistSignsOff(const QString& name, const QString& password) {
    const QString n = name.trimmed();
    // A blank name fails at once, without a password lookup.
    if (n.isEmpty()) return false;
    return passwords::CheckOperatorPasswordByName(n, password.trimmed());
}

// These tests need nothing but the input and the cs_zdzk setting, so they can run without reading
// the database. The discount is a fraction: with cs_zdzk at 0.8, 0.75 is refused and 0.8 itself
// passes.
QString SaleLineEntryRefusal(const SaleLineInput& in) {
    if (in.discount <= 0) return QStringLiteral("打折率错误，重新输入！");
    if (in.quantity == 0) return QStringLiteral("数量不能为0，重新输入！");
    if (in.discount < db::toNumber(cs_zdzk))
        return QStringLiteral("商品的最低折扣为：“") + cs_zdzk + QStringLiteral("”，") + QStringLiteral("\r\n\r\n") +
               QStringLiteral("打折率不能低于最低折扣！");
    return {};
}

// Gathers everything to ask about a line without writing anything. A refusal returns at once, but
// questions collected before it stay in the result, so the caller must look at the refusal first.
// The order of the steps is the order in which the user sees the questions.
SaleLineChecks CheckSaleLine(const SaleLineInput& in) {
    SaleLineChecks r;
    auto stop = [&](const QString& text) {
        r.checks.refusal = lineInfo(text);
        return r;
    };
    // Quantities, limits and costs are compared in base units through this factor; a missing or
    // negative one counts as 1.
    const double k = in.factor > 0 ? in.factor : 1;
    // C1 .. C3.
    if (const QString refusal = SaleLineEntryRefusal(in); !refusal.isEmpty()) return stop(refusal);
    // C4: the batch's stock.
    bool acceptedNegative = false;
    // Stock is in base units: 3 cases of 10 need 30, so a stock of 25 triggers this check.
    if (greater(in.quantity * k, in.stock)) {
        if (!lineNegativeStockAllowed()) return stop(QStringLiteral("库存数量小于销售数量，不能出库！"));
        r.checks.questions << QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
        // Remembered so that C6 does not ask about negative stock a second time for the same line.
        acceptedNegative = true;
    }
    // C5: the batch exists.
    if (!batchExists(in.goods, in.warehouse, in.batch, in.expiry, in.production, true))
        r.checks.questions << QStringLiteral("批号不存在或批号与有效期不匹配，确认销售吗？");
    // C6: net of the other rows.
    if (!acceptedNegative && greater(in.quantity * k + otherRows(in), in.stock)) {
        // Reached when the line fits by itself but not together with the others. With a stock of
        // 25, a line of 20 passes C4, yet another row of 10 for the same batch brings the need to
        // 30.
        const QString head = QStringLiteral("当前仓库中商品‘") + in.goods + QStringLiteral("’库存不足，") +
                             QStringLiteral("\r\n\r\n");
        if (!lineNegativeStockAllowed()) return stop(head + QStringLiteral("不能销售。"));
        r.checks.questions << head + QStringLiteral("销售将会出现负库存，是否继续？");
    }
    // Read once for the remaining checks. C7 applies each limit above 0 to the base quantity, so a
    // limit of 2 refuses one box of 10.
    const SaleGoods g = ReadSaleGoods(in.goods);
    // C7: the per-sale limits.
    for (double limit : {g.limit, g.limit2})
        if (limit > 0 && greater(in.quantity * k, limit))
            return stop(QStringLiteral("当前药品每次最多销售数量为“") + plain(limit) +
                        QStringLiteral("”，不能超过这个数量！"));
    // C8: expiry.
    if (expiredBatch(in.batch, in.expiry)) {
        // cs_cs017 turns the expired batch from a question into a refusal.
        if (IsTrue(cs_cs017)) return stop(QStringLiteral("该批次商品已经过期，不能销售！"));
        r.checks.questions << QStringLiteral("该批次商品已经过期，确定继续销售吗?");
    }
    // C9, C10: below the purchase price, below cost.
    const double discounted = roundPlain(in.price * in.discount, PriceDecimals);
    if (roundPlain(g.purchase * k, PriceDecimals) > discounted)
        r.checks.askCautiously(QStringLiteral("打折后售价小于进价，继续销售吗?"));
    if (roundPlain(in.cost * k, PriceDecimals) > discounted)
        r.checks.askCautiously(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?"));
    // C11: restricted drugs; the note only for a registered buyer.
    if (g.limit > 0) {
        // The question depends on g.limit alone; g.limit2 takes part only in C7. The note needs
        // both the buyer's name and the card number.
        r.checks.questions << QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？");
        if (!in.rx.name.trimmed().isEmpty() && !in.rx.idCard.trimmed().isEmpty())
            r.note = QStringLiteral("已实名登记，可以销售。");
    }
    // C12: prescription drugs.
    const bool rx = in.prescriptionRule && g.prescription;
    if (rx && IsTrue(cs_barcode)) {
        r.checks.questions << QStringLiteral("该药品为处方药，需要开具处方才可以销售！\r\n\r\n确定继续销售吗？");
        // There is a single note, and a later assignment replaces an earlier one: this text takes
        // the place of the one from C11, and the text set after C13 takes the place of both.
        r.note = QStringLiteral("已出具处方，可以销售。");
    }
    // C13: the pharmacist's sign-off.
    if (in.registrationShown && in.pharmacistReview) {
        // The name is tested before the password so that an empty field gets the request to fill
        // it in and not the message about wrong credentials.
        if (in.rx.pharmacist.trimmed().isEmpty())
            return stop(QStringLiteral("处方药需要药师审核，请输入\r\n\r\n药师登录名称和登录密码。"));
        if (!PharmacistSignsOff(in.rx.pharmacist, in.password))
            return stop(QStringLiteral("药师的用户名或密码不正确，请重新输入。"));
    }
    if (rx && in.registrationShown) r.note = QStringLiteral("已出具处方并经过药师审核，可以销售。");
    return r;
}

// ------------------------------------------------------------ values

SaleLineValues ComputeSaleLine(const SaleLineInput& in) {
    // Works on copies because a line entered by its total alone replaces price, discount and tax
    // before anything is computed.
    double price = in.price, discount = in.discount, tax = in.taxRate, taxPrice = in.taxPrice;
    const double qty = in.quantity, k = in.factor > 0 ? in.factor : 1;
    // The price from the total.
    if (in.total > 0 && price == 0 && qty != 0) {
        // A total of 100 for 4 units gives a price of 25. Discount and tax are reset so that
        // quantity times price gives the entered total again; a quantity of 0 is kept out by the
        // condition, as it would divide by zero.
        discount = 1;
        tax = 0;
        price = in.total / qty;
        taxPrice = price;
    }
    const LineDecimals d = CurrentLineDecimals();
    const int j = cs_jews.toInt();
    const bool roundAmounts = IsTrue(cs_zjews);
    // The rounded prices serve only the rounded amounts. At 3.333 with two price decimals, 3 units
    // come to 9.99 when cs_zjews is on, and to 9.999 from the unrounded price when it is off.
    const double p = RoundToDecimals(price, d.price), t = RoundToDecimals(taxPrice, d.price);
    SaleLineValues v;
    v.dj = price;
    v.sl = qty;
    // The total is kept as entered and not recomputed from price and quantity.
    v.zje = in.total;
    v.dzl = discount;
    // A discounted unit price, not a line amount: 50 at 0.9 gives 45 whatever the quantity.
    v.zhje = price * discount;
    v.je = roundAmounts ? RoundToDecimals(discount * qty * p, j) : discount * qty * price;
    v.tax = tax;
    v.taxdj = taxPrice;
    // Tax is the gap between the two prices and not a product of the rate: 2 units at 10 without
    // and 11.3 with tax, undiscounted, give 2.6. The rate is only stored.
    v.taxje = roundAmounts ? RoundToDecimals(qty * discount * (t - p), j) : qty * discount * (taxPrice - price);
    v.lsj = in.retail;
    // With cs_spck on, a new line starts with nothing issued.
    v.cksl = IsTrue(cs_spck) ? 0 : qty;
    v.zsl = qty * k;
    // cbj2 is the cost per base unit and cbj per unit sold. Cost 4, factor 10 and quantity 3 give
    // cbj2 4, cbj 40, zsl 30 and zcb 120.
    v.cbj2 = in.cost;
    v.cbj = in.cost * k;
    v.zcb = roundAmounts ? RoundToDecimals(qty * in.cost * k, j) : qty * in.cost * k;
    v.zhxs = k;
    return v;
}

// ------------------------------------------------------------ writing

SaleLineRecord SaleLineRecordHead(const SaleLineInput& in) {
    SaleLineRecord r;
    r.goods = in.goods;
    r.unit = in.unit;
    r.barcode = GetUnitBarcode(in.goods, in.unit);
    r.batch = NormalizeBatchNo(in.batch);
    r.expiry = in.expiry;
    r.production = in.production;
    r.note = clean(in.note);
    return r;
}

SaleLineRecord SaleLineRecordOf(const SaleLineInput& in, const QString& rxNote) {
    SaleLineRecord r = SaleLineRecordHead(in);
    // The order follows the members of Prescription, since the braces assign by position.
    r.rx = {clean(in.rx.name),    clean(in.rx.idCard), clean(in.rx.number),
            clean(in.rx.address), clean(in.rx.mobile), clean(in.rx.pharmacist)};
    r.rxNote = rxNote;
    r.v = ComputeSaleLine(in);
    return r;
}

namespace {

// Pairs the names one value has in the two tables. Where `staged` is null, the writing loops drop
// the column and its value together, so the remaining columns and parameters stay aligned.
struct Col {
    const char* line;   // jxc_lsxssp
    const char* staged; // jxc_tempspxf2 (nullptr: none)
};
// The value columns W2 sets in every mode (identity columns apart).
const Col kValueCols[] = {
    {"ls_dj", "ts_dj"},     {"ls_sl", "ts_sl"},       {"ls_zje", "ts_zje"},   {"ls_dzl", "ts_dzl"},
    {"ls_bz", "ts_note"},   {"t_yxq", "t_yxq"},       {"t_ph", "t_ph"},       {"t_scrq", "t_scrq"},
    {"ls_je", "ts_je"},     {"ls_tax", "ts_tax"},     {"ls_taxdj", "ts_taxdj"}, {"ls_taxje", "ts_taxje"},
    {"ls_lsj", "ts_lsj"},   {"ls_cksl", nullptr},     {"ls_zsl", "ts_zsl"},   {"dw_name", "dw_name"},
    {"g_sptm", "g_sptm"},   {"ls_cbj2", "ts_cbj2"},   {"ls_cbj", "ts_cbj"},   {"ls_zcb", "ts_zcb"},
    {"g_zhxs", "ts_zhdj"},  {"ls_xm", "ts_xm"},       {"ls_cardno", "ts_cardno"}, {"t_cfhm", "t_cfhm"},
    {"t_addr", "t_addr"},   {"t_mobile", "t_mobile"}, {"t_yaoshi", "t_yaoshi"}, {"t_cfsm", "t_cfsm"},
};

// The order must match kValueCols entry by entry, because WriteSaleLine pairs the two by index:
// position 13 is ls_cksl there and v.cksl here. A new column needs its value inserted at the same
// position.
QVariantList valueParams(const SaleLineRecord& r) {
    const SaleLineValues& v = r.v;
    return {v.dj,       v.sl,         v.zje,       v.dzl,       r.note,      r.expiry,   r.batch,
            r.production, v.je,       v.tax,       v.taxdj,     v.taxje,     v.lsj,      v.cksl,
            v.zsl,      r.unit,       r.barcode,   v.cbj2,      v.cbj,       v.zcb,      v.zhxs,
            r.rx.name,  r.rx.idCard,  r.rx.number, r.rx.address, r.rx.mobile, r.rx.pharmacist, r.rxNote};
}

QString marks(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// The pending document's number by its header, refused when it is no longer pending.
QString pendingNo(qint64 headerId) {
    // Status 0 or null means pending. Callers run this inside the same RunAtomically block as the
    // update, so the status test and the write belong together, and the exception ends the block
    // before the line is touched.
    const Rows h = Sel(QStringLiteral("select gl_djh, coalesce(ls_status,0) st from jxc_lsxsd where id=?"), {headerId});
    if (h.empty() || h.i(0, "st") != 0)
        throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
    return h.s(0, "gl_djh");
}

void lineGone() { throw Refused(Outcome::changed(QStringLiteral("该商品行已被删除，本次修改未执行！"))); }

}  // namespace

// Money and non-money figures have separate range checks; discount, tax rate and factor go with
// the quantities. The first failure is returned.
Outcome CheckSaleLineFigures(const SaleLineValues& v) {
    if (const Outcome o = money::CheckAmounts({v.dj, v.zje, v.zhje, v.je, v.taxdj, v.taxje, v.lsj, v.cbj2, v.cbj, v.zcb}); !o.ok())
        return o;
    return money::CheckQuantities({v.sl, v.zsl, v.cksl, v.dzl, v.tax, v.zhxs});
}

// Which arguments matter depends on the mode: entryNo and entryDate for AppendEntry, lineId for
// the edits, headerId for EditPending. `id` may be null and is filled only on success, with the
// new row's id or the edited lineId.
Outcome WriteSaleLine(SaleLineMode mode, const SaleLineRecord& r, qint64 lineId, QString* entryNo,
                      const QString& entryDate, qint64 headerId, qint64* id) {
    if (!MayEnterSales()) return NoSalesRight(QStringLiteral("商品销售"));
    if (const Outcome o = CheckSaleLineFigures(r.v); !o.ok()) return o;
    qint64 written = lineId;
    const bool staged = mode == SaleLineMode::AddStaged || mode == SaleLineMode::EditStaged;
    QStringList cols;
    QVariantList p;
    const QVariantList values = valueParams(r);
    // Builds the column list and the parameter list in one pass, so that skipping ls_cksl for a
    // staged line removes its value too.
    for (int i = 0; i < int(std::size(kValueCols)); ++i) {
        const char* c = staged ? kValueCols[i].staged : kValueCols[i].line;
        if (!c) continue;
        cols << QString::fromLatin1(c);
        p << values[i];
    }
    auto insert = [&](const QString& table, QStringList c, QVariantList v) {
        Exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, c.join(QStringLiteral(", ")), marks(int(v.size()))),
             v);
        written = LastInsertId();
    };
    auto update = [&](const QString& table, QStringList c, QVariantList v, const QString& where, const QVariantList& w) {
        QStringList sets;
        for (const QString& x : c) sets << x + QStringLiteral("=?");
        // The set values are bound before those of the where clause, matching the order of the
        // placeholders. A count other than 1 means the row was not there to change, and lineGone
        // refuses the edit.
        if (Exec(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QStringLiteral(", ")), where), v + w) != 1)
            lineGone();
    };
    switch (mode) {
    case SaleLineMode::AppendEntry: {
        if (!entryNo) return Outcome::failed(QStringLiteral("A new entry line needs the entry's number"));
        // A new entry line goes through WriteEntryLines because the insert needs the settled
        // number, which arrives as `no`. This mode therefore returns here and does not reach the
        // block below.
        const Outcome o = WriteEntryLines(kLineKind, entryNo, entryDate, [&](const QString& no) {
            insert(QStringLiteral("jxc_lsxssp"),
                   cols + QStringList{QStringLiteral("gl_djh"), QStringLiteral("g_sn"), QStringLiteral("a_name"),
                                      QStringLiteral("a_inst"), QStringLiteral("t_zp"), QStringLiteral("gl_djh2"),
                                      QStringLiteral("ls_zhje"), QStringLiteral("ls_qxsl")},
                   p + QVariantList{no, r.goods, CurrentOperatorName, ProgramKey(), QString(), QString(), r.v.zhje, 0});
        });
        if (o.ok() && id) *id = written;
        return o;
    }
    // The other modes do not touch the entry's number and share the atomic block below.
    case SaleLineMode::AddStaged:
        break;
    case SaleLineMode::EditEntry:
    case SaleLineMode::EditStaged:
    case SaleLineMode::EditPending:
        break;
    }
    const Outcome o = RunAtomically([&] {
        switch (mode) {
        case SaleLineMode::AddStaged:
            insert(QStringLiteral("jxc_tempspxf2"),
                   cols + QStringList{QStringLiteral("g_sn"), QStringLiteral("a_name"), QStringLiteral("a_inst"),
                                      QStringLiteral("t_zp")},
                   p + QVariantList{r.goods, CurrentOperatorName, ProgramKey(), QString()});
            break;
        // The id's placeholder comes before the condition from OwnRows(), so lineId must precede
        // OwnParams().
        case SaleLineMode::EditStaged:
            update(QStringLiteral("jxc_tempspxf2"), cols, p, QStringLiteral("id=? and ") + OwnRows(),
                   QVariantList{lineId} + OwnParams());
            break;
        case SaleLineMode::EditEntry:
            update(QStringLiteral("jxc_lsxssp"), cols, p, QStringLiteral("id=? and ") + OwnRows(),
                   QVariantList{lineId} + OwnParams());
            break;
        case SaleLineMode::EditPending: {
            // Requiring gl_djh as well as the id keeps the edit within the document whose status
            // was just tested. The line passes to the current operator's name.
            const QString no = pendingNo(headerId);
            update(QStringLiteral("jxc_lsxssp"), cols + QStringList{QStringLiteral("a_name")},
                   p + QVariantList{CurrentOperatorName}, QStringLiteral("id=? and gl_djh=?"), {lineId, no});
            break;
        }
        case SaleLineMode::AppendEntry:
            break;
        }
    });
    if (o.ok() && id) *id = written;
    return o;
}

// Gives the columns neutral aliases so that StoredSaleLineOf can read a row from any of the
// tables: prefix "ls" yields "ls_dj dj", a staged line "ts_dj dj". For staged lines `prefix` and
// `note` are ignored, and cksl and zhje are not selected. Pass the same staged, cbj2 and issued
// flags to StoredSaleLineOf, which reads the aliases chosen here.
QString StoredSaleLineColumns(bool staged, const QString& prefix, const QString& note, bool cbj2, bool issued) {
    const QString p = staged ? QStringLiteral("ts") : prefix;
    QString cols = QStringLiteral("g_sn, dw_name, t_ph, t_yxq, t_scrq, %2 note, %1_dj dj, %1_sl sl, %1_zje zje, "
                                  "%1_dzl dzl, %1_je je, %1_tax tax, %1_taxdj taxdj, %1_taxje taxje, %1_lsj lsj, "
                                  "%1_zsl zsl, %1_cbj cbj, %1_zcb zcb, %3 zhxs")
                       .arg(p, staged ? QStringLiteral("ts_note") : note,
                            staged ? QStringLiteral("ts_zhdj") : QStringLiteral("g_zhxs"));
    if (cbj2) cols += QStringLiteral(", %1_cbj2 cbj2").arg(p);
    if (!staged) {
        if (issued) cols += QStringLiteral(", %1_cksl cksl").arg(p);
        cols += QStringLiteral(", %1_zhje zhje").arg(p);
    }
    return cols;
}

SaleLineStored StoredSaleLineOf(const Rows& r, bool staged, bool cbj2, bool issued) {
    SaleLineStored s;
    if (r.empty()) return s;
    s.found = true;
    s.goods = r.s(0, "g_sn");
    s.unit = r.s(0, "dw_name");
    s.batch = r.s(0, "t_ph");
    s.expiry = r.s(0, "t_yxq");
    s.production = r.s(0, "t_scrq");
    s.note = r.s(0, "note");
    SaleLineValues& v = s.v;
    v.dj = r.d(0, "dj");
    v.sl = r.d(0, "sl");
    v.zje = r.d(0, "zje");
    // An empty discount means undiscounted, while a stored 0 stays 0.
    v.dzl = r.s(0, "dzl").isEmpty() ? 1 : r.d(0, "dzl");
    v.je = r.d(0, "je");
    v.tax = r.d(0, "tax");
    v.taxdj = r.d(0, "taxdj");
    v.taxje = r.d(0, "taxje");
    v.lsj = r.d(0, "lsj");
    v.zsl = r.d(0, "zsl");
    v.cbj = r.d(0, "cbj");
    v.zcb = r.d(0, "zcb");
    // Must be settled before the next line, which divides by it: without a cbj2 column, cbj 40 and
    // factor 10 give a base cost of 4. A factor of 0 or less becomes 1, which rules out a division
    // by zero.
    v.zhxs = r.d(0, "zhxs") > 0 ? r.d(0, "zhxs") : 1;
    v.cbj2 = cbj2 ? r.d(0, "cbj2") : v.cbj / v.zhxs;
    if (!staged) {
        if (issued) v.cksl = r.d(0, "cksl");
        v.zhje = r.d(0, "zhje");
    }
    return s;
}

// The counterpart of WriteSaleLine for the tables a store describes. `values` must have one entry
// for each of store.columns, in the same order, including those without a staged column, because
// the loop indexes both together.
Outcome WriteStoredSaleLine(const SaleLineStore& store, const QVariantList& values, SaleLineMode mode,
                            const QString& goods, qint64 lineId, qint64 headerId, qint64* id) {
    const bool staged = mode == SaleLineMode::AddStaged || mode == SaleLineMode::EditStaged;
    const QString lines = QString::fromLatin1(store.lines);
    QStringList cols;
    QVariantList set;
    for (int i = 0; i < int(store.columns.size()); ++i) {
        const char* c = staged ? store.columns[i].staged : store.columns[i].line;
        if (!c) continue;
        cols << QString::fromLatin1(c);
        set << values[i];
    }
    qint64 written = lineId;
    auto update = [&](const QString& table, const QStringList& c, const QVariantList& v, const QString& where,
                      const QVariantList& w) {
        QStringList sets;
        for (const QString& x : c) sets << x + QStringLiteral("=?");
        // As in WriteSaleLine, an update that does not hit exactly one row ends the write.
        if (Exec(QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QStringLiteral(", ")), where), v + w) != 1)
            lineGone();
    };
    const Outcome o = RunAtomically([&] {
        switch (mode) {
        case SaleLineMode::AddStaged: {
            QStringList c = cols;
            c << QStringLiteral("g_sn") << QStringLiteral("a_name") << QStringLiteral("a_inst") << QStringLiteral("t_zp");
            const QVariantList v = set + QVariantList{goods, CurrentOperatorName, ProgramKey(), QString()};
            Exec(QStringLiteral("insert into jxc_tempspxf2 (%1) values (%2)")
                     .arg(c.join(QStringLiteral(", ")), marks(int(v.size()))),
                 v);
            written = LastInsertId();
            break;
        }
        case SaleLineMode::EditStaged:
            update(QStringLiteral("jxc_tempspxf2"), cols, set, QStringLiteral("id=? and ") + OwnRows(),
                   QVariantList{lineId} + OwnParams());
            break;
        // AppendEntry shares the update here: unlike in WriteSaleLine nothing is inserted, so
        // lineId must name an existing row in this mode as well.
        case SaleLineMode::EditEntry:
        case SaleLineMode::AppendEntry:
            update(lines, cols, set, QStringLiteral("id=? and ") + OwnRows(), QVariantList{lineId} + OwnParams());
            break;
        case SaleLineMode::EditPending: {
            // The same pending test as pendingNo, with the header table and status column taken
            // from the store.
            const Rows h = Sel(QStringLiteral("select gl_djh, coalesce(%1,0) st from %2 where id=?")
                                   .arg(QLatin1String(store.status), QLatin1String(store.header)),
                               {headerId});
            if (h.empty() || h.i(0, "st") != 0)
                throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
            update(lines, cols + QStringList{QStringLiteral("a_name")}, set + QVariantList{CurrentOperatorName},
                   QStringLiteral("id=? and gl_djh=?"), {lineId, h.s(0, "gl_djh")});
            // The header's totals depend on the line just changed, so they are updated after it
            // and in the same block. The failure is thrown and not returned, because only an
            // exception ends the block as refused.
            const Outcome totals = UpdatePendingTotals(QString::fromLatin1(store.kind), headerId);
            if (!totals.ok()) throw Refused(totals);
            break;
        }
        }
    });
    if (o.ok() && id) *id = written;
    return o;
}

// Staged rows are read only under the condition from OwnRows(), document lines by id alone. The
// store's flags go to both the column list and the reader, which keeps the two in step.
SaleLineStored ReadStoredSaleLine(const SaleLineStore& store, SaleLineMode mode, qint64 id) {
    const bool staged = mode == SaleLineMode::AddStaged || mode == SaleLineMode::EditStaged;
    const QString cols = StoredSaleLineColumns(staged, QString::fromLatin1(store.prefix), QString::fromLatin1(store.note),
                                               store.cbj2, store.issued);
    const Rows r = staged ? Sel(QStringLiteral("select %1 from jxc_tempspxf2 where id=? and ").arg(cols) + OwnRows(),
                                QVariantList{id} + OwnParams())
                          : Sel(QStringLiteral("select %1 from %2 where id=?").arg(cols, QLatin1String(store.lines)), {id});
    return StoredSaleLineOf(r, staged, store.cbj2, store.issued);
}

SaleLineStored ReadSaleLine(SaleLineMode mode, qint64 id) {
    const bool staged = mode == SaleLineMode::AddStaged || mode == SaleLineMode::EditStaged;
    // The arg call applies to the added text alone, as the first part is already filled in. The t_
    // columns have the same name in both tables; only xm and cardno need the prefix.
    const QString cols = StoredSaleLineColumns(staged, QStringLiteral("ls"), QStringLiteral("ls_bz"), true, true) +
                         QStringLiteral(", t_cfsm, %1_xm xm, %1_cardno cardno, t_cfhm, t_addr, t_mobile, t_yaoshi, "
                                        "coalesce(t_zp,'') zp")
                             .arg(staged ? QStringLiteral("ts") : QStringLiteral("ls"));
    const Rows r = staged ? Sel(QStringLiteral("select %1 from jxc_tempspxf2 where id=? and ").arg(cols) + OwnRows(),
                                QVariantList{id} + OwnParams())
                          : Sel(QStringLiteral("select %1 from jxc_lsxssp where id=?").arg(cols), {id});
    SaleLineStored s = StoredSaleLineOf(r, staged, true, true);
    // Returns before the prescription fields are read, since there is no row 0 to read them from.
    if (!s.found) return s;
    s.rxNote = r.s(0, "t_cfsm");
    s.rx = {r.s(0, "xm"), r.s(0, "cardno"), r.s(0, "t_cfhm"), r.s(0, "t_addr"), r.s(0, "t_mobile"), r.s(0, "t_yaoshi")};
    s.gift = r.s(0, "zp") == kGiftMarker;
    return s;
}

// ------------------------------------------------------------ gifts

SaleLineChecks CheckGiftLine(const SaleLineInput& in) {
    // Gifts are counted in base units, so no factor enters, and price and cost are not compared.
    // Unlike in CheckSaleLine, a batch that does not exist is a refusal and not a question, and
    // rows already entered are not added to the need.
    SaleLineChecks r;
    auto stop = [&](const QString& text) {
        r.checks.refusal = lineInfo(text);
        return r;
    };
    if (!(in.quantity > 0)) return stop(QStringLiteral("数量必须大于0，重新输入！"));
    if (greater(in.quantity, in.stock)) {
        if (!lineNegativeStockAllowed()) return stop(QStringLiteral("库存数量小于出库数量，不能出库！"));
        r.checks.questions << QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    }
    if (!batchExists(in.goods, in.warehouse, in.batch, in.expiry, in.production, false))
        return stop(QStringLiteral("批号不存在或批号与有效期不匹配！"));
    const SaleGoods g = ReadSaleGoods(in.goods);
    // Only the first limit applies to gifts; 0 means none.
    if (g.limit > 0 && greater(in.quantity, g.limit))
        return stop(QStringLiteral("当前药品每次最多出货数量为“") + plain(g.limit) + QStringLiteral("”，不能超过这个数量！"));
    if (expiredBatch(in.batch, in.expiry)) r.checks.questions << QStringLiteral("该批次商品已经过期，确定继续销售吗?");
    if (IsTrue(cs_barcode) && g.prescription) {
        r.checks.questions << QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?");
        r.note = QStringLiteral("已出具处方，可以销售。");
    }
    return r;
}

Outcome WriteGiftLine(SaleLineMode mode, const SaleLineInput& in, const QString& rxNote, qint64 lineId,
                      QString* entryNo, const QString& entryDate, qint64 headerId, const QString& costDate) {
    // No mode here adds a line to the entry, so number and date stay unused; AppendEntry is
    // refused in the switch.
    Q_UNUSED(entryNo)
    Q_UNUSED(entryDate)
    if (!MayEnterSales()) return NoSalesRight(QStringLiteral("商品销售"));
    const double qty = in.quantity;
    // A gift sells at price 0 but still carries its cost: 3 units at a cost of 4 on costDate give
    // a zcb of 12. As the factor is 1, the same cost goes into both cost columns.
    const double c = GetCostPriceAt(in.goods, in.warehouse, costDate);
    const double zcb = IsTrue(cs_zjews) ? RoundToDecimals(qty * c, cs_jews.toInt()) : qty * c;
    if (const Outcome o = money::CheckQuantities({qty}); !o.ok()) return o;
    if (const Outcome o = money::CheckAmounts({zcb}); !o.ok()) return o;
    const QString batch = NormalizeBatchNo(in.batch), note = clean(in.note);
    return RunAtomically([&] {
        switch (mode) {
        case SaleLineMode::AddStaged: {
            // Read for the base unit, which fits the literal factor 1 in the insert. Price,
            // amounts and tax are literal zeros with discount 1, and kGiftMarker in t_zp is what
            // ReadSaleLine later recognizes a gift by.
            const SaleGoods g = ReadSaleGoods(in.goods);
            Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, a_inst, t_yxq, "
                                "t_ph, t_scrq, t_zp, ts_je, ts_tax, ts_taxdj, ts_taxje, ts_lsj, ts_zsl, dw_name, g_sptm, "
                                "ts_cbj, ts_cbj2, ts_zcb, ts_zhdj, t_cfsm, ts_xm, ts_cardno, t_cfhm, ts_note) "
                                "values (?,0,?,0,1,?,?,?,?,?,?,0,0,0,0,0,?,?,?,?,?,?,1,?,'','','',?)"),
                 {in.goods, qty, CurrentOperatorName, ProgramKey(), in.expiry, batch, in.production, kGiftMarker, qty, g.unit,
                  GetUnitBarcode(in.goods, g.unit), c, c, zcb, rxNote, note});
            break;
        }
        case SaleLineMode::EditStaged:
            // Only quantity, batch, note and cost change; goods, unit, zero prices and gift marker
            // stay as inserted.
            if (Exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?, t_yxq=?, ts_note=?, t_ph=?, t_scrq=?, ts_zsl=?, "
                                    "ts_cbj2=?, ts_cbj=?, ts_zcb=? where id=? and ") +
                         OwnRows(),
                     QVariantList{qty, in.expiry, note, batch, in.production, qty, c, c, zcb, lineId} + OwnParams()) != 1)
                lineGone();
            break;
        case SaleLineMode::EditEntry:
        case SaleLineMode::EditPending: {
            // The condition and its values are a pair: EditPending replaces both, trading the
            // OwnRows() condition for the number of a document that is still pending.
            QString where = QStringLiteral("id=? and ") + OwnRows();
            QVariantList w = QVariantList{lineId} + OwnParams();
            if (mode == SaleLineMode::EditPending) {
                where = QStringLiteral("id=? and gl_djh=?");
                w = {lineId, pendingNo(headerId)};
            }
            // For a pending document %1 adds a_name as the last set column, so the operator's name
            // is bound after the ten figures and before the where values. The issued quantity
            // follows cs_spck as on a sales line.
            if (Exec(QStringLiteral("update jxc_lsxssp set ls_sl=?, t_yxq=?, ls_bz=?, t_ph=?, t_scrq=?, ls_cksl=?, "
                                    "ls_zsl=?, ls_cbj2=?, ls_cbj=?, ls_zcb=?%1 where %2")
                         .arg(mode == SaleLineMode::EditPending ? QStringLiteral(", a_name=?") : QString(), where),
                     QVariantList{qty, in.expiry, note, batch, in.production, IsTrue(cs_spck) ? 0.0 : qty, qty, c, c, zcb} +
                         (mode == SaleLineMode::EditPending ? QVariantList{CurrentOperatorName} : QVariantList{}) + w) != 1)
                lineGone();
            break;
        }
        case SaleLineMode::AppendEntry:
            throw Refused(Outcome::failed(QStringLiteral("A gift line is added through the gift picker")));
        }
    });
}
