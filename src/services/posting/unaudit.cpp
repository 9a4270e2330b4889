#include "services/posting/unaudit.h"

#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/posting/members_post.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <cmath>

using namespace posting;

namespace {

enum class Kind { CJ, CT, XS, XT, DB, PD, CF, KB, BS, BY, JH, HH };

struct KindDef {
    Kind kind;
    const char* code;      // the number's prefix; its header table in DocTableOf
    const char* rightKey;
    int rightPos;
    const char* noRight;   // message without the right
    const char* logText;
    // party documents only
    const char* date;
    const char* party;
    const char* partyType;
    const char* settled;
};

const KindDef kDefs[] = {
    {Kind::CJ, "CJ", "cggl", 10, "您没有取消审核采购进货单的权限！", "取消审核采购进货单", "j_jhrq", "ghs_sn", "ghs",
     "j_hkje"},
    {Kind::CT, "CT", "cggl", 11, "您没有取消审核采购退货单的权限！", "取消审核采购退货单", "th_thrq", "ghs_sn", "ghs",
     "th_hkje"},
    {Kind::XS, "XS", "xsgl", 11, "您没有取消审核商品销售单的权限！", "取消审核商品销售单", "ls_xsrq", "kh_sn", "kh",
     "ls_hkje"},
    {Kind::XT, "XT", "xsgl", 12, "您没有取消审核顾客退货单的权限！", "取消审核商品退货单", "th_xsrq", "kh_sn", "kh",
     "th_hkje"},
    {Kind::DB, "DB", "kcgl", 12, "您没有取消审核库存调拨单的权限！", "取消审核库存调拨单", "db_dbrq", nullptr, nullptr,
     nullptr},
    {Kind::PD, "PD", "kcgl", 13, "您没有取消审核库存盘点单的权限！", "取消审核库存盘点单：", "pd_rq", nullptr, nullptr,
     nullptr},
    {Kind::CF, "CF", "kcgl", 15, "您没有取消审核商品拆分单的权限！", "取消审核商品拆分单", "cf_cfrq", nullptr, nullptr,
     nullptr},
    {Kind::KB, "KB", "kcgl", 15, "您没有取消审核商品捆绑单的权限！", "取消审核商品捆绑单", "kb_kbrq", nullptr, nullptr,
     nullptr},
    {Kind::BS, "BS", "kcgl", 14, "您没有取消审核商品报损单的权限！", "取消审核商品报损单", "bs_bsrq", nullptr, nullptr,
     nullptr},
    {Kind::BY, "BY", "kcgl", 14, "您没有取消审核商品报溢单的权限！", "取消审核商品报溢单", "by_byrq", nullptr, nullptr,
     nullptr},
    {Kind::JH, "JH", "rcgl", 4, "您没有取消审核客户借货单的权限！", "取消审核客户借货单", "jh_rq", nullptr, nullptr,
     nullptr},
    {Kind::HH, "HH", "rcgl", 4, "您没有取消审核客户还货单的权限！", "取消审核客户还货单", "jh_rq", nullptr, nullptr,
     nullptr},
};

QString unauditText(const char* s) { return QString::fromUtf8(s); }

const DocTable& tableOf(const KindDef& def) { return *DocTableOf(unauditText(def.code)); }

bool isPartyDoc(Kind k) { return k == Kind::CJ || k == Kind::CT || k == Kind::XS || k == Kind::XT; }

// ------------------------------------------------------------- line effects

// The last purchase price and supplier of a goods item follow its latest
// remaining purchase receipt.
void restoreLastPurchase(const QString& goods) {
    const Rows r = Sel(QStringLiteral("select gl_dj, ghs_sn from jxc_goodslist where g_sn=? and gl_flag='cj' "
                                      "order by gl_kdrq desc, id desc limit 1"),
                       {goods});
    if (!r.empty())
        Exec(QStringLiteral("update jxc_goods set g_scjj=?, ghs_sn=? where g_sn=?"),
             {r.v(0, "gl_dj"), r.v(0, "ghs_sn"), goods});
}

struct Header {
    Rows row;
    QString date, wh, party, checker;
    QStringList accounts;  // of the document's cash rows
};

// How a stock document's ledger row is taken back. `sign` turns gl_sl into
// the change of stock the reversal makes: -1 for rows of a "change" kind
// (gl_sl is the change the document made), +1 for the customer borrow, whose
// rows hold the quantity issued.
struct StockUndo {
    int sign = -1;
    bool goodsQty = true;   // g_kc follows
    bool walkFirst = false; // the ledger is walked (and the row deleted) before the stock row moves
    // The goods' average is set again: for the rows whose audit set it (a
    // split's products coming in, a bundle's parts going out). A bundle's
    // product keeps its g_pjjj, at audit and here alike.
    enum Cost { NoCost, CostWhenIn, CostWhenOut } cost = NoCost;
};

StockUndo stockUndo(Kind k) {
    StockUndo u;
    switch (k) {
    case Kind::DB: u.goodsQty = false; break;
    case Kind::CF: u.walkFirst = true; u.cost = StockUndo::CostWhenIn; break;
    case Kind::KB: u.walkFirst = true; u.cost = StockUndo::CostWhenOut; break;
    case Kind::JH: u.sign = 1; break;
    default: break;  // PD, BS, BY, HH
    }
    return u;
}

// A return line made from a source line (id2 <> 0) gives the source line back
// (its cancelled quantity 0) and leaves the stock quantity (kc_sl, g_kc) and
// the batch where they are: only the book figures and the ledger go back.
void reverseReturn(Side side, const QString& no, const QString& wh) {
    const bool purchase = side == Side::Purchase;
    const SideTables& t = TablesOf(side);
    const Rows r = Sel(QStringLiteral("select id, g_sn, gl_sl, %1 price, coalesce(id2,0) id2, t_yxq, t_ph, t_scrq "
                                      "from jxc_goodslist where gl_djh=? and g_sn<>'00000000' order by id")
                           .arg(purchase ? QStringLiteral("gl_dj") : QStringLiteral("gl_cbj")),
                       {no});
    for (int n = 0; n < r.size(); ++n) {
        const QString g = r.s(n, "g_sn");
        const double q = r.d(n, "gl_sl");
        const double price = r.d(n, "price");
        const qint64 link = r.i(n, "id2");
        // The stock quantity the take-back below moves: out of a purchase, into sales.
        const double stockBack = purchase ? -q : q;
        if (link != 0) {
            Exec(QStringLiteral("update %1 set %2=0 where id2=?").arg(unauditText(t.lines), unauditText(t.cancelled)), {link});
            MoveStockRow(g, wh, -stockBack, 0, 0, price);
            MoveGoodsStock(g, -stockBack);
        }
        if (purchase) PassPurchaseRow(Pass::TakeBack, r.i(n, "id"), g, wh, q, q, price, +1);
        else PassSaleRow(Pass::TakeBack, r.i(n, "id"), g, wh, q, q, price);
        if (link == 0) MoveRowBatch(r, n, g, wh, stockBack);
    }
}

// Stock rows and batches an un-audit moved and knows to hold something
// afterwards (by unauditStockKey / unauditBatchKey): the clean-up of emptied
// rows passes them over.
struct HeldRows {
    QSet<QString> stock, batch;
};

QString unauditStockKey(const QString& goods, const QString& warehouse) { return goods + QChar(1) + warehouse; }
QString unauditBatchKey(const QString& goods, const QString& warehouse, const QString& expiry, const QString& batchNo,
                        const QString& prodDate) {
    return unauditStockKey(goods, warehouse) + QChar(1) + expiry + QChar(1) + batchNo + QChar(1) + prodDate;
}

// Nothing is a hair of binary noise too (0.1 + 0.2 - 0.1 - 0.2 is not 0),
// as the clean-up of emptied rows reads it.
bool unauditHolds(const QVariant& v) { return std::fabs(Num(v)) >= 1e-9; }

// The transfer, stocktake, loss and overflow rows of one date and kind,
// taken back with a few statements: every stock row, goods total, month row
// and batch moved back as the rows taken back one after the other would move
// it (a stock row, goods or batch several rows move is moved in turns, in
// the rows' order), one walk of each goods item and warehouse without the
// rows (its cost written with the stock rows' quantities), the rows deleted. Stock rows and batches left holding something
// are added to `held`. False (nothing done) for other documents, which go
// row by row.
bool reverseStockRowsInSets(const KindDef& def, const QString& no, const StockUndo& u, const Rows& r, HeldRows& held) {
    if (r.empty() || !(def.kind == Kind::DB || def.kind == Kind::PD || def.kind == Kind::BS || def.kind == Kind::BY))
        return false;
    QVector<QPair<QString, QString>> pairs;
    QHash<QPair<QString, QString>, int> perStockRow;
    QHash<QString, int> perGoods, perBatch;
    int stockRounds = 0, goodsRounds = 0, batchRounds = 0;
    // Each row's round of its stock row and of its batch (0: none).
    QVector<int> stockRoundOf, batchRoundOf;
    const QString date = r.s(0, "gl_kdrq"), flag = r.s(0, "gl_flag");
    for (int n = 0; n < r.size(); ++n) {
        if (r.s(n, "gl_kdrq") != date || r.s(n, "gl_flag") != flag) return false;
        const QString ph = r.s(n, "t_ph");
        if (NormalizeBatchNo(ph) != ph) return false;  // batches keyed as their writers store them
        const QPair<QString, QString> p{r.s(n, "g_sn"), r.s(n, "ck_sn")};
        pairs.push_back(p);
        stockRoundOf.push_back(++perStockRow[p]);
        stockRounds = qMax(stockRounds, stockRoundOf.back());
        goodsRounds = qMax(goodsRounds, ++perGoods[p.first]);
        batchRoundOf.push_back(
            r.d(n, "gl_sl") != 0 ? ++perBatch[unauditBatchKey(p.first, p.second, r.s(n, "t_yxq"), ph, r.s(n, "t_scrq"))] : 0);
        batchRounds = qMax(batchRounds, batchRoundOf.back());
    }
    // Whether every stock row or batch row of a key holds something after
    // the last round that moved it (false: created here, or brought to
    // nothing), from what the rounds' updates give back.
    QHash<QString, bool> stockHolds, batchHolds;
    const auto noteHolds = [](QHash<QString, bool>& holds, const QVector<QString>& roundKeys,
                              const QHash<QString, bool>& now) {
        for (const QString& key : roundKeys) {
            const auto it = now.constFind(key);
            holds.insert(key, it != now.constEnd() && *it);
        }
    };
    const PageCacheRoom room(r.size() * 4);  // as the audit's
    NoteStockRows(pairs);
    const QString ranked = QStringLiteral(
        "with r as (select id, g_sn, ck_sn, -coalesce(gl_sl,0) d, coalesce(gl_dj,0) price, coalesce(t_yxq,'') yxq, "
        "coalesce(t_ph,'') ph, coalesce(t_scrq,'') scrq, row_number() over (partition by %1 order by id) k "
        "from jxc_goodslist where gl_djh=? and g_sn<>'00000000'%2) ");
    // Each goods item and warehouse walked once without the rows (still in
    // the ledger, deleted below); the cost the walks set goes into the
    // stock rows with their quantities, as the rows' walks one after the
    // other leave it.
    QSet<qint64> ids;
    for (int n = 0; n < r.size(); ++n) ids.insert(r.i(n, "id"));
    const QHash<QPair<QString, QString>, double> costs = RecalcStockLedgers(pairs, date, flag, ids, false);
    // The costs ride in the statements as a list of values; more than one
    // statement takes are written on their own after the quantities.
    const bool costsInline = !costs.isEmpty() && costs.size() <= RowsPerStatement(3);
    QVariantList costValues;
    for (auto it = costs.cbegin(); it != costs.cend(); ++it) costValues << it.key().first << it.key().second << *it;
    const QString costOf = QStringLiteral("(select c.cost from c where c.g=r.g_sn and c.w=r.ck_sn)");
    const QString byStockRow =
        ranked.arg(QStringLiteral("g_sn, ck_sn"), QString()) +
        (costsInline ? QStringLiteral(", c(g, w, cost) as (values %1) ").arg(Placeholders(int(costs.size()), 3))
                     : QStringLiteral(""));
    const QString stockCost = costsInline ? QStringLiteral("coalesce(%1, kc_cbj)").arg(costOf) : QStringLiteral("kc_cbj");
    const QString newStockCost = costsInline ? QStringLiteral("coalesce(%1, r.price)").arg(costOf) : QStringLiteral("r.price");
    if (!costsInline) costValues.clear();
    for (int round = 1; round <= stockRounds; ++round) {
        const Rows moved = Sel(byStockRow + QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+r.d, "
                                                           "kc_zsl=coalesce(kc_zsl,0)+r.d, kc_xssl=coalesce(kc_xssl,0)+0.0, "
                                                           "kc_cbj=%1 from r where r.k=? and jxc_kcsp.g_sn=r.g_sn and "
                                                           "jxc_kcsp.ck_sn=r.ck_sn returning jxc_kcsp.g_sn, "
                                                           "jxc_kcsp.ck_sn, jxc_kcsp.kc_sl, jxc_kcsp.kc_zsl, "
                                                           "jxc_kcsp.kc_xssl").arg(stockCost),
                               QVariantList{no} + costValues + QVariantList{round});
        QHash<QString, bool> now;
        for (const db::Row& m : moved.result().rows) {
            const bool holds = unauditHolds(m[2]) || unauditHolds(m[3]) || unauditHolds(m[4]);
            const QString key = unauditStockKey(m[0].toString(), m[1].toString());
            const auto it = now.find(key);
            if (it == now.end()) now.insert(key, holds);
            else *it = *it && holds;
        }
        QVector<QString> roundKeys;
        for (int n = 0; n < r.size(); ++n)
            if (stockRoundOf[n] == round) roundKeys.push_back(unauditStockKey(pairs[n].first, pairs[n].second));
        noteHolds(stockHolds, roundKeys, now);
        if (round == 1)
            Exec(byStockRow + QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) "
                                             "select r.d, %1, 0.0, r.g_sn, r.ck_sn, r.d from r where r.k=1 and "
                                             "not exists (select 1 from jxc_kcsp s where s.g_sn=r.g_sn and "
                                             "s.ck_sn=r.ck_sn) order by r.id").arg(newStockCost),
                 QVariantList{no} + costValues);
    }
    if (!costsInline && !costs.isEmpty()) {
        const QVector<QPair<QString, QString>> keys = costs.keys().toVector();
        for (int from = 0; from < keys.size(); from += RowsPerStatement(3)) {
            const int n = qMin(RowsPerStatement(3), int(keys.size()) - from);
            QVariantList v;
            for (int k = from; k < from + n; ++k) v << keys[k].first << keys[k].second << costs.value(keys[k]);
            Exec(QStringLiteral("update jxc_kcsp set kc_cbj=v.column3 from (values %1) v "
                                "where jxc_kcsp.g_sn=v.column1 and jxc_kcsp.ck_sn=v.column2")
                     .arg(Placeholders(n, 3)),
                 v);
        }
    }
    if (u.goodsQty)
        for (int round = 1; round <= goodsRounds; ++round)
            Exec(ranked.arg(QStringLiteral("g_sn"), QString()) +
                     QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+r.d from r where r.k=? and "
                                    "jxc_goods.g_sn=r.g_sn"),
                 {no, round});

    const QString byBatch = ranked.arg(QStringLiteral("g_sn, ck_sn, coalesce(t_yxq,''), coalesce(t_ph,''), "
                                                      "coalesce(t_scrq,'')"),
                                       QStringLiteral(" and coalesce(gl_sl,0)<>0"));
    for (int round = 1; round <= batchRounds; ++round) {
        const Rows moved = Sel(byBatch + QStringLiteral("update jxc_tkc set t_sl=coalesce(t_sl,0)+r.d from r where r.k=? "
                                                        "and jxc_tkc.g_sn=r.g_sn and jxc_tkc.ck_sn=r.ck_sn and "
                                                        "coalesce(jxc_tkc.t_yxq,'')=r.yxq and coalesce(jxc_tkc.t_ph,'')=r.ph "
                                                        "and coalesce(jxc_tkc.t_scrq,'')=r.scrq returning jxc_tkc.g_sn, "
                                                        "jxc_tkc.ck_sn, coalesce(jxc_tkc.t_yxq,''), "
                                                        "coalesce(jxc_tkc.t_ph,''), coalesce(jxc_tkc.t_scrq,''), "
                                                        "jxc_tkc.t_sl"),
                               {no, round});
        QHash<QString, bool> now;
        for (const db::Row& m : moved.result().rows) {
            const QString key = unauditBatchKey(m[0].toString(), m[1].toString(), m[2].toString(), m[3].toString(),
                                             m[4].toString());
            const auto it = now.find(key);
            if (it == now.end()) now.insert(key, unauditHolds(m[5]));
            else *it = *it && unauditHolds(m[5]);
        }
        QVector<QString> roundKeys;
        for (int n = 0; n < r.size(); ++n)
            if (batchRoundOf[n] == round)
                roundKeys.push_back(unauditBatchKey(pairs[n].first, pairs[n].second, r.s(n, "t_yxq"), r.s(n, "t_ph"),
                                                 r.s(n, "t_scrq")));
        noteHolds(batchHolds, roundKeys, now);
        if (round == 1)
            Exec(byBatch + QStringLiteral("insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_yxq, t_sl, ck_sn, t_scrq) "
                                          "select r.g_sn, '', r.ph, r.yxq, r.d, r.ck_sn, r.scrq from r where r.k=1 "
                                          "and not exists (select 1 from jxc_tkc t where t.g_sn=r.g_sn and "
                                          "t.ck_sn=r.ck_sn and coalesce(t.t_yxq,'')=r.yxq and "
                                          "coalesce(t.t_ph,'')=r.ph and coalesce(t.t_scrq,'')=r.scrq) order by r.id"),
                 {no});
    }
    Exec(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {no});
    for (auto it = stockHolds.cbegin(); it != stockHolds.cend(); ++it)
        if (*it) held.stock.insert(it.key());
    for (auto it = batchHolds.cbegin(); it != batchHolds.cend(); ++it)
        if (*it) held.batch.insert(it.key());
    return true;
}

// The ledger rows of a sale (`r`: id, g_sn, ck_sn, gl_kdrq, gl_flag, gl_sl,
// gl_cbj, the batch, ls_cksl and ls_zsl of each row, in the rows' order)
// taken back with a few statements, leaving every table as PassSaleRow and
// MoveRowBatch taking them back one after the other leave it: the goods'
// totals and counts, the batches and the stock rows of the warehouse `wh`
// moved back (one several rows move in turns, in the rows' order), the rows
// deleted and each goods item and warehouse walked once without them. The
// stock rows come last, next to the month totals that read them again; a
// stock row created here whose walk set its cost gets that cost, as when it
// is created before the walk. Stock rows and batches left holding something
// are added to `held`. False (nothing done) when the rows differ in date or
// kind, a row would recompute the average, or a batch number is not stored
// as its writers store it: those go row by row.
bool reverseSaleRowsInSets(const Rows& r, const QString& wh, HeldRows& held) {
    if (r.empty()) return false;
    const QString date = r.s(0, "gl_kdrq"), flag = r.s(0, "gl_flag");
    struct SaleRowBack {
        QString goods, expiry, batchNo, prodDate;
        double issued = 0, qty = 0, cost = 0;
    };
    QVector<SaleRowBack> rows;
    QVector<QString> goodsKeys, batchKeys;
    QVector<QPair<QString, QString>> stockPairs, walkPairs;
    QVector<int> all;
    rows.reserve(r.size());
    for (int n = 0; n < r.size(); ++n) {
        const double qty = r.d(n, "gl_sl");
        if (r.s(n, "gl_kdrq") != date || r.s(n, "gl_flag") != flag || IsRecostingRow(flag, qty)) return false;
        const QString ph = r.s(n, "t_ph");
        if (NormalizeBatchNo(ph) != ph) return false;
        // Batch keys compare as text, a missing value as the empty text.
        const auto keyText = [](const QString& x) { return x.isNull() ? QStringLiteral("") : x; };
        const SaleRowBack b{r.s(n, "g_sn"), keyText(r.s(n, "t_yxq")), keyText(ph), keyText(r.s(n, "t_scrq")),
                            r.d(n, "ls_cksl") == 0 ? 0.0 : r.d(n, "ls_zsl"), qty, r.d(n, "gl_cbj")};
        rows.push_back(b);
        goodsKeys.push_back(b.goods);
        batchKeys.push_back(b.issued == 0 ? QString() : unauditBatchKey(b.goods, wh, b.expiry, b.batchNo, b.prodDate));
        stockPairs.push_back({b.goods, wh});
        walkPairs.push_back({b.goods, r.s(n, "ck_sn")});
        all.push_back(n);
    }
    const PageCacheRoom room(int(rows.size()) * 4);  // as the audit's

    // Goods: g_kc += issued and the sales count - 1.
    for (const QVector<int>& turn : KeyTurns(goodsKeys))
        RunOverLists(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+v.column2, "
                                    "g_xspl=coalesce(g_xspl,0)+v.column3 from (values %1) v where jxc_goods.g_sn=v.column1"),
                     3, turn, [&](int i, QVariantList& v) { v << rows[i].goods << rows[i].issued << -1; });

    // The rows go, then each goods item and warehouse is walked once without them.
    RunOverLists(QStringLiteral("delete from jxc_goodslist where id in (values %1)"), 1, all,
                 [&](int i, QVariantList& v) { v << r.v(i, "id"); });
    const QHash<QPair<QString, QString>, double> costSet = RecalcStockLedgers(walkPairs, date, flag);

    // Batches, by their key as every writer stores it; one missing comes
    // with the first row that moves it.
    QHash<QString, bool> batchHolds;
    for (const QVector<int>& turn : KeyTurns(batchKeys)) {
        const QVector<db::Row> moved = RunOverLists(
            QStringLiteral("update jxc_tkc set t_sl=coalesce(t_sl,0)+v.column5 from (values %1) v where "
                           "jxc_tkc.g_sn=v.column1 and jxc_tkc.ck_sn=v.column6 and coalesce(jxc_tkc.t_yxq,'')=v.column2 "
                           "and coalesce(jxc_tkc.t_ph,'')=v.column3 and coalesce(jxc_tkc.t_scrq,'')=v.column4 "
                           "returning jxc_tkc.g_sn, coalesce(jxc_tkc.t_yxq,''), coalesce(jxc_tkc.t_ph,''), "
                           "coalesce(jxc_tkc.t_scrq,''), jxc_tkc.t_sl"),
            6, turn, [&](int i, QVariantList& v) {
                const SaleRowBack& b = rows[i];
                v << b.goods << b.expiry << b.batchNo << b.prodDate << b.issued << wh;
            });
        QHash<QString, bool> now;  // every batch row of the key holds something
        for (const db::Row& m : moved) {
            const QString key = unauditBatchKey(m[0].toString(), wh, m[1].toString(), m[2].toString(), m[3].toString());
            const auto it = now.find(key);
            if (it == now.end()) now.insert(key, unauditHolds(m[4]));
            else *it = *it && unauditHolds(m[4]);
        }
        QVector<int> missing;
        for (int i : turn) {
            const auto it = now.constFind(batchKeys[i]);
            if (it == now.constEnd()) missing.push_back(i);
            batchHolds.insert(batchKeys[i], it != now.constEnd() && *it);
        }
        RunOverLists(QStringLiteral("insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_yxq, t_sl, ck_sn, t_scrq) values %1"), 7,
                     missing, [&](int i, QVariantList& v) {
                         const SaleRowBack& b = rows[i];
                         v << b.goods << QStringLiteral("") << b.batchNo << b.expiry << b.issued << wh << b.prodDate;
                     });
    }

    // Stock rows: kc_sl += issued, kc_zsl += qty, kc_xssl -= qty; a missing
    // one comes with the row's cost, or the cost its walk set.
    NoteStockRows(stockPairs);
    QHash<QString, bool> stockHolds;
    for (const QVector<int>& turn : KeyTurns(goodsKeys)) {
        const QVector<db::Row> moved = RunOverLists(
            QStringLiteral("update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+v.column3, kc_zsl=coalesce(kc_zsl,0)+v.column4, "
                           "kc_xssl=coalesce(kc_xssl,0)+v.column5 from (values %1) v where jxc_kcsp.g_sn=v.column1 "
                           "and jxc_kcsp.ck_sn=v.column2 returning jxc_kcsp.g_sn, jxc_kcsp.kc_sl, jxc_kcsp.kc_zsl, "
                           "jxc_kcsp.kc_xssl"),
            5, turn, [&](int i, QVariantList& v) { v << rows[i].goods << wh << rows[i].issued << rows[i].qty << -rows[i].qty; });
        QHash<QString, bool> now;
        for (const db::Row& m : moved) {
            const bool holds = unauditHolds(m[1]) || unauditHolds(m[2]) || unauditHolds(m[3]);
            const auto it = now.find(m[0].toString());
            if (it == now.end()) now.insert(m[0].toString(), holds);
            else *it = *it && holds;
        }
        QVector<int> missing;
        for (int i : turn) {
            const auto it = now.constFind(rows[i].goods);
            if (it == now.constEnd()) missing.push_back(i);
            stockHolds.insert(rows[i].goods, it != now.constEnd() && *it);
        }
        RunOverLists(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) values %1"), 6,
                     missing, [&](int i, QVariantList& v) {
                         v << rows[i].issued << costSet.value({rows[i].goods, wh}, rows[i].cost) << -rows[i].qty
                           << rows[i].goods << wh << rows[i].qty;
                     });
    }
    for (auto it = stockHolds.cbegin(); it != stockHolds.cend(); ++it)
        if (*it) held.stock.insert(unauditStockKey(it.key(), wh));
    for (auto it = batchHolds.cbegin(); it != batchHolds.cend(); ++it)
        if (*it) held.batch.insert(it.key());
    return true;
}

void reverseLines(const KindDef& def, const QString& no, const Header& h, HeldRows& held) {
    switch (def.kind) {
    case Kind::CJ: {
        const Rows r = Sel(QStringLiteral("select a.id, a.g_sn, a.gl_sl, a.gl_dj, a.t_yxq, a.t_ph, a.t_scrq, "
                                          "l.jh_rksl, l.jh_zsl from jxc_goodslist a join jxc_jhsp l on l.id2=a.id2 "
                                          "and l.g_sn=a.g_sn and l.j_sn=a.gl_djh where a.gl_djh=? "
                                          "and a.g_sn<>'00000000' order by a.id"),
                           {no});
        for (int n = 0; n < r.size(); ++n) {
            const QString g = r.s(n, "g_sn");
            const double rec = r.d(n, "jh_rksl") == 0 ? 0.0 : r.d(n, "jh_zsl");
            PassPurchaseRow(Pass::TakeBack, r.i(n, "id"), g, h.wh, rec, r.d(n, "gl_sl"), r.d(n, "gl_dj"), -1);
            restoreLastPurchase(g);
            MoveRowBatch(r, n, g, h.wh, -rec);
        }
        break;
    }
    case Kind::XS: {
        const Rows r = Sel(QStringLiteral("select a.id, a.g_sn, a.ck_sn, a.gl_kdrq, a.gl_flag, a.gl_sl, a.gl_cbj, "
                                          "a.t_yxq, a.t_ph, a.t_scrq, l.ls_cksl, l.ls_zsl from jxc_goodslist a "
                                          "join jxc_lsxssp l on l.id2=a.id2 and l.gl_djh=a.gl_djh where a.gl_djh=? "
                                          "and a.g_sn<>'00000000' order by a.id"),
                           {no});
        if (reverseSaleRowsInSets(r, h.wh, held)) break;
        for (int n = 0; n < r.size(); ++n) {
            const QString g = r.s(n, "g_sn");
            const double iss = r.d(n, "ls_cksl") == 0 ? 0.0 : r.d(n, "ls_zsl");
            PassSaleRow(Pass::TakeBack, r.i(n, "id"), g, h.wh, iss, r.d(n, "gl_sl"), r.d(n, "gl_cbj"));
            MoveRowBatch(r, n, g, h.wh, iss);
        }
        break;
    }
    case Kind::CT:
        reverseReturn(Side::Purchase, no, h.wh);
        break;
    case Kind::XT:
        reverseReturn(Side::Sales, no, h.wh);
        break;
    default: {
        // Stock documents: every ledger row of the number, in its own warehouse.
        const StockUndo u = stockUndo(def.kind);
        const Rows r = Sel(QStringLiteral("select id, g_sn, ck_sn, gl_kdrq, gl_flag, gl_sl, gl_dj, gl_zje, gl_fdmc, "
                                          "coalesce(id2,0) id2, t_yxq, t_ph, t_scrq from jxc_goodslist "
                                          "where gl_djh=? and g_sn<>'00000000' order by id"),
                           {no});
        if (reverseStockRowsInSets(def, no, u, r, held)) break;
        for (int n = 0; n < r.size(); ++n) {
            const QString g = r.s(n, "g_sn");
            const QString wh = r.s(n, "ck_sn");
            const double q = r.d(n, "gl_sl");
            const double price = r.d(n, "gl_dj");
            const qint64 id = r.i(n, "id");
            const double d = u.sign * q;
            if (u.walkFirst) DropLedgerRow(id);
            MoveStockRow(g, wh, d, d, 0, price);
            if (u.goodsQty) MoveGoodsStock(g, d);
            if ((u.cost == StockUndo::CostWhenIn && q > 0) || (u.cost == StockUndo::CostWhenOut && q < 0))
                SetGoodsAverage(g, price);
            if (!u.walkFirst) DropLedgerRow(id);
            MoveRowBatch(r, n, g, wh, d);
            if (def.kind != Kind::HH) continue;
            // A return of borrowed goods lowers what the borrow line shows as returned or sold.
            const QString how = r.s(n, "gl_fdmc");
            const QString col = how == QLatin1String("hh")   ? QStringLiteral("jh_hhsl")
                                : how == QLatin1String("xs") ? QStringLiteral("jh_xssl")
                                                             : QString();
            if (!col.isEmpty()) {
                Exec(QStringLiteral("update jxc_khjhsp set %1=coalesce(%1,0)-? where id=?").arg(col), {q, r.i(n, "id2")});
                Exec(QStringLiteral("update jxc_khjhsp set %1=0 where id=? and %1<0").arg(col), {r.i(n, "id2")});
            }
        }
        break;
    }
    }
    // Whatever is left under the number (the pseudo-goods rows) goes too.
    Exec(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {no});
}

// Stock and batch rows the audit created and the reversal has brought back to
// nothing (no quantity, no movement left) go, so the tables are as before.
// Those the reversal knows to hold something (`held`) are passed over.
void dropEmptyRows(const Rows& keys, const HeldRows& held) {
    QVector<int> stock, batch;
    for (int k = 0; k < keys.size(); ++k) {
        const QString g = keys.s(k, "g_sn"), w = keys.s(k, "ck_sn");
        if (!held.stock.contains(unauditStockKey(g, w))) stock.push_back(k);
        if (!held.batch.contains(unauditBatchKey(g, w, keys.s(k, "yxq"), keys.s(k, "ph"), keys.s(k, "scrq"))))
            batch.push_back(k);
    }
    const auto values = [&](int k, QVariantList& v) {
        v << keys.v(k, "g_sn") << keys.v(k, "ck_sn") << keys.s(k, "yxq") << keys.s(k, "ph") << keys.s(k, "scrq");
    };
    const QString list = QStringLiteral("with v(g, w, yxq, ph, scrq) as (values %1) ");
    // Nothing is a hair of binary noise too (0.1 + 0.2 - 0.1 - 0.2 is not 0).
    RunOverLists(list + QStringLiteral("delete from jxc_kcsp where rowid in (select s.rowid from v join jxc_kcsp s on "
                                       "s.g_sn=v.g and s.ck_sn=v.w where abs(coalesce(s.kc_sl,0))<1e-9 and "
                                       "abs(coalesce(s.kc_zsl,0))<1e-9 and abs(coalesce(s.kc_xssl,0))<1e-9 and not exists "
                                       "(select 1 from jxc_goodslist l where l.g_sn=v.g and l.ck_sn=v.w))"),
                 5, stock, values);
    RunOverLists(list + QStringLiteral("delete from jxc_tkc where rowid in (select t.rowid from v join jxc_tkc t on "
                                       "t.g_sn=v.g and t.ck_sn=v.w and coalesce(t.t_yxq,'')=v.yxq and "
                                       "coalesce(t.t_ph,'')=v.ph and coalesce(t.t_scrq,'')=v.scrq where "
                                       "abs(coalesce(t.t_sl,0))<1e-9 and coalesce(t.t_jhrq,'')='' and t.t_dj is null and "
                                       "not exists (select 1 from jxc_goodslist l where l.g_sn=v.g and l.ck_sn=v.w and "
                                       "coalesce(l.t_yxq,'')=v.yxq and coalesce(l.t_ph,'')=v.ph and "
                                       "coalesce(l.t_scrq,'')=v.scrq))"),
                 5, batch, values);
}

// The lines table of a return kind.
QString returnLinesOf(const KindDef& def) {
    return def.kind == Kind::CT ? QStringLiteral("jxc_thsp") : QStringLiteral("jxc_xsthsp");
}

// A return made by cancelling the rest of a receipt or sale: its lines keep
// the source lines' key (id2).
bool isCancellationReturn(const KindDef& def, const QString& no) {
    if (def.kind != Kind::CT && def.kind != Kind::XT) return false;
    return Num(Scalar(QStringLiteral("select coalesce(id2,0) from %1 where gl_djh=? order by id desc limit 1")
                          .arg(returnLinesOf(def)),
                      {no})) != 0;
}

// A return made by cancelling the rest goes with its un-audit: left pending
// it would be audited again as an ordinary return and put goods that never
// moved on the shelf. Its lines and the header `headerId` are deleted and the
// source is open again when one of its lines is. False (nothing done) for
// any other return.
bool dropCancellationReturn(const KindDef& def, const QString& no, qint64 headerId) {
    const QString lines = returnLinesOf(def);
    const qint64 last = Num(Scalar(QStringLiteral("select coalesce(id2,0) from %1 where gl_djh=? order by id desc limit 1")
                                       .arg(lines),
                                   {no}));
    if (last == 0) return false;
    Exec(QStringLiteral("delete from %1 where gl_djh=? and coalesce(id2,0)<>0").arg(lines), {no});
    Exec(QStringLiteral("delete from %1 where id=?").arg(unauditText(tableOf(def).header)), {headerId});
    ReopenSourceDocument(def.kind == Kind::CT ? Side::Purchase : Side::Sales, last);
    return true;
}

// The return that keeps a sale from being un-audited ("" when none): a
// return naming the sale as its source (a whole return, a return at the
// till), the return the sale's whole-return mark names, or a cancellation
// of its rest (its lines keep the sale's lines' key).
QString returnOfSale(const QString& sale) {
    QString r = ScalarText(QStringLiteral("select gl_djh from jxc_xsthd where th_fdmc=? order by id limit 1"), {sale});
    if (!r.isEmpty()) return r;
    r = ScalarText(QStringLiteral("select h.gl_djh from jxc_lsxsd s join jxc_xsthd h on h.gl_djh=s.ls_fdmc "
                                  "where s.gl_djh=? and coalesce(s.ls_th,0)=1 order by h.id limit 1"),
                   {sale});
    if (!r.isEmpty()) return r;
    return ScalarText(QStringLiteral("select l.gl_djh from jxc_xsthsp l where l.id2 in (select id2 from jxc_lsxssp "
                                     "where gl_djh=? and coalesce(id2,0)<>0) order by l.id limit 1"),
                      {sale});
}

// Party, invoice and cash rows of a party document, and the pending receipt
// and payment documents made against it (an audited one keeps the document
// from being un-audited). Returns the date the balances are recomputed from.
QString deleteMoneyRows(const KindDef& def, const QString& no, const Header& h) {
    const QString type = unauditText(def.partyType);
    Exec(QStringLiteral("delete from jxc_xjyh where gl_djh=?"), {no});
    DeleteRowsOfNumber(QStringLiteral("jxc_ysyfk"), no);
    RecalcArApBalances(h.party, type, h.date);
    DeleteRowsOfNumber(QStringLiteral("jxc_ysyfk_dj"), no);
    Exec(QStringLiteral("delete from jxc_fpdjb where gl_djh=?"), {no});
    RecalcInvoiceBalances(h.party, type, h.date);
    return h.date;
}

// The audited receipt or payment made against the document ("" when none):
// un-auditing the document would take the money it recorded with it.
QString auditedReceiptOf(const QString& no) {
    return ScalarText(QStringLiteral("select gl_djh from jxc_ysyfk_dj where gl_djh2=? and coalesce(k_check,0)=1 "
                                     "and k_djlx in ('SK','FK') order by id limit 1"),
                      {no});
}

// The audited header of the number; empty when there is none.
Rows readAuditedHeader(const KindDef& def, const QString& no) {
    const DocTable& t = tableOf(def);
    return Sel(QStringLiteral("select * from %1 where %2=? and coalesce(%3,0)=1 order by id limit 1")
                   .arg(unauditText(t.header), unauditText(t.number), unauditText(t.status)),
               {no});
}

QString notAuditedText(const QString& no) {
    return QStringLiteral("单据：") + no + QStringLiteral("，不是已审核的单据，不能取消审核！");
}

// The checks of an un-audit in the order the user meets them. With
// `questions` (the checks step) the questions are collected there and the
// header is read; without (inside the transaction) the questions are left
// out and `h.row` must already hold the header. Answers the first refusal,
// or done.
Outcome walkChecks(const KindDef& def, const QString& N, Header& h, QStringList* questions, bool confirm) {
    auto refuse = [](const QString& text) { return Outcome::refused(text); };
    if (!HasPermission(unauditText(def.rightKey), def.rightPos)) return refuse(unauditText(def.noRight));
    if (questions && def.kind == Kind::PD && confirm)
        *questions << QStringLiteral("您的操作将取消当前的单据，确认吗？");

    // A receipt with goods received, or a sale with goods issued, by the separate step.
    if (def.kind == Kind::CJ || def.kind == Kind::XS) {
        const bool cj = def.kind == Kind::CJ;
        const QString sql = cj ? QStringLiteral("select 1 from jxc_rksp where j_sn=? limit 1")
                               : QStringLiteral("select 1 from jxc_cksp where gl_djh2=? limit 1");
        if (Scalar(sql, {N}).isValid()) {
            const QString step = cj ? QStringLiteral("入库") : QStringLiteral("出库");
            return refuse(QStringLiteral("该单据") + N + QStringLiteral("已有") + step +
                          QStringLiteral("信息，不能取消审核！") + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("请在商品") + step + QStringLiteral("单中删除该单据的所有信息，") +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("然后再取消审核！"));
        }
    }
    // A sale taken back by a return: un-audited alone it would leave the
    // goods on the shelf and the customer credited for goods neither sold
    // nor paid.
    if (def.kind == Kind::XS) {
        const QString ret = returnOfSale(N);
        if (!ret.isEmpty())
            return refuse(QStringLiteral("单据：") + N + QStringLiteral("，已有顾客退货单：") + ret +
                          QStringLiteral("，不能取消审核！") + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("请先取消审核并删除该退货单，然后再取消审核！"));
    }

    // Money received or paid against the document stays recorded: its
    // receipt or payment is taken back first.
    if (isPartyDoc(def.kind)) {
        const QString receipt = auditedReceiptOf(N);
        if (!receipt.isEmpty()) {
            const QString word = receipt.startsWith(QLatin1String("FK"), Qt::CaseInsensitive) ? QStringLiteral("付款单")
                                                                                            : QStringLiteral("收款单");
            return refuse(QStringLiteral("单据：") + N + QStringLiteral("，已有") + word + QStringLiteral("：") + receipt +
                          QStringLiteral("，不能取消审核！") + QStringLiteral("\r\n\r\n") + QStringLiteral("请先取消审核该") +
                          word + QStringLiteral("，然后再取消审核！"));
        }
    }

    // The audited header; only it is un-audited.
    if (questions) h.row = readAuditedHeader(def, N);
    if (h.row.empty()) return refuse(notAuditedText(N));
    if (def.kind == Kind::HH || def.kind == Kind::JH) {
        const QString flag = h.row.s(0, "jh_flag").toLower();
        if (!flag.isEmpty() && flag != (def.kind == Kind::HH ? QLatin1String("hh") : QLatin1String("jh")))
            return refuse(notAuditedText(N));
    }
    // A loan with goods returned or sold against it keeps its stock out: the
    // returns (and the sales) are taken back first.
    if (def.kind == Kind::JH &&
        Scalar(QStringLiteral("select 1 from jxc_khjhsp where (gl_djh=? and (coalesce(jh_hhsl,0)<>0 or "
                              "coalesce(jh_xssl,0)<>0)) or gl_djh2=? limit 1"),
               {N, N})
            .isValid())
        return refuse(QStringLiteral("借货单：") + N + QStringLiteral("已经有还货或借转销售的记录，不能取消审核！") +
                      QStringLiteral("\r\n\r\n") + QStringLiteral("请先取消审核对应的还货单！"));
    // A loan sold to the customer reopens only once its sale is gone: taken
    // back and deleted. A sale left pending could be audited again after the
    // line reopened and was sold a second time.
    if (def.kind == Kind::HH) {
        const Rows sale = Sel(QStringLiteral("select s.gl_djh, coalesce(s.ls_status,0) st from jxc_khjhsp l join jxc_lsxsd s "
                                             "on s.gl_djh=l.xs_djh where l.gl_djh=? order by s.ls_status desc, l.id limit 1"),
                              {N});
        if (!sale.empty())
            return refuse(QStringLiteral("还货单：") + N + QStringLiteral("是借货转销售产生的，对应的销售单：") +
                          sale.s(0, "gl_djh") +
                          (sale.i(0, "st") == 1 ? QStringLiteral("已审核，") + QStringLiteral("\r\n\r\n") +
                                                      QStringLiteral("请先取消审核并删除该销售单！")
                                                : QStringLiteral("未审核，") + QStringLiteral("\r\n\r\n") +
                                                      QStringLiteral("请先删除该销售单！")));
    }
    h.date = h.row.s(0, def.date);
    if (isPartyDoc(def.kind)) {
        h.wh = h.row.s(0, "ck_sn");
        h.party = h.row.s(0, def.party);
        h.checker = h.row.s(0, tableOf(def).checker);
        if (CurrentRoleCode != kAdminRoleCode && h.checker != CurrentOperatorName &&
            !OperatorHasPermission(unauditText(def.rightKey), def.rightPos, h.checker))
            return refuse(QStringLiteral("单据：") + N + QStringLiteral("，的审核人：") + h.checker +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("不允许其他人取消审核！"));
    }
    if (def.kind != Kind::PD) {
        const QString hook = CheckUnauditAllowed(N);
        if (hook != QLatin1String("ok")) return refuse(hook);
        if (questions && confirm)
            *questions << QStringLiteral("您的操作将取消当前选中的已审核单据：") + N + QStringLiteral("，确认吗？");
    }

    if (def.kind == Kind::PD) {
        const qint64 lastOwn = qint64(ScalarNum(QStringLiteral("select coalesce(max(id),0) from jxc_goodslist where gl_djh=?"), {N}));
        const Rows later = Sel(QStringLiteral("select gl_djh from jxc_goodslist where ck_sn=? and gl_kdrq>=? and id>? "
                                              "and g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?) "
                                              "order by id limit 1"),
                               {h.row.s(0, "ck_sn"), h.date + QStringLiteral(" 23:59:59"), lastOwn, N});
        if (!later.empty())
            return refuse(QStringLiteral("在【") + h.date + QStringLiteral("】日期之后盘点商品已发生业务，") +
                          QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + later.s(0, "gl_djh") +
                          QStringLiteral("】，") + QStringLiteral("\r\n\r\n") + QStringLiteral("该盘点单 ") + N +
                          QStringLiteral(" 不能撤销！"));
    }

    // What a count holds: the document moved goods there on or before it.
    const QString counted = stock::CountedStockRefusal(N, true);
    if (!counted.isEmpty()) return refuse(counted);

    // A batch that would go short: a question when stock may go negative, a
    // refusal otherwise. A receipt whose goods never entered stock (audited
    // while goods receipts were a step of their own) takes nothing out.
    const bool receiptMovedStock =
        def.kind != Kind::CJ ||
        Scalar(QStringLiteral("select 1 from jxc_jhsp where j_sn=? and coalesce(jh_rksl,0)<>0 limit 1"), {N}).isValid();
    // A cancellation return moved no shelf stock: none goes back.
    if ((def.kind == Kind::CJ && receiptMovedStock) || (def.kind == Kind::XT && !isCancellationReturn(def, N)) ||
        def.kind == Kind::DB) {
        const QString wh = def.kind == Kind::DB ? h.row.s(0, "ck_in") : h.wh;
        const QString msg = CheckBatchStock(N, wh, unauditText(def.code));
        if (!msg.isEmpty()) {
            if (!IsTrue(cs_kc)) return refuse(msg);
            if (questions) *questions << msg;
        }
    }
    return Outcome::done();
}

Checks checkUnaudit(const KindDef& def, const QString& no, bool confirm) {
    Header h;
    Checks c;
    c.refusal = walkChecks(def, no, h, &c.questions, confirm);
    return c;
}

Outcome runUnaudit(const KindDef& def, const QString& N) {
    return RunAtomically([&] {
        // Read again inside the transaction: another operator may have
        // un-audited the document since the checks.
        Header h;
        h.row = readAuditedHeader(def, N);
        if (h.row.empty()) throw Refused(Outcome::changed(DocumentChangedText(N)));
        const Outcome refusal = walkChecks(def, N, h, nullptr, false);
        if (!refusal.ok()) throw Refused(refusal);
        const Kind k = def.kind;
        const qint64 headerId = h.row.i(0, "id");

        // The header back to unaudited first, guarded by its old status.
        HeaderValues extra;
        if (def.settled) extra.push_back({unauditText(def.settled), 0});
        if (k == Kind::XS) extra.push_back({QStringLiteral("ls_dhbz"), 0});
        if (k == Kind::XT) extra.push_back({QStringLiteral("th_qk"), 0});
        FlipStatus(tableOf(def), headerId, N, 1, 0, extra);

        if (isPartyDoc(k)) {
            // Every account a cash row of the document went to (a till sale
            // books each tender to its own).
            const Rows cash = Sel(QStringLiteral("select xj_kmmc from jxc_xjyh where gl_djh=? group by xj_kmmc "
                                                 "order by min(id)"),
                                  {N});
            for (int n = 0; n < cash.size(); ++n)
                if (!cash.s(n, "xj_kmmc").isEmpty()) h.accounts << cash.s(n, "xj_kmmc");
        }
        const Rows touched = Sel(QStringLiteral("select distinct g_sn, ck_sn, coalesce(t_yxq,'') yxq, coalesce(t_ph,'') ph, "
                                                "coalesce(t_scrq,'') scrq from jxc_goodslist where gl_djh=? "
                                                "and g_sn<>'00000000'"),
                                 {N});
        HeldRows held;
        reverseLines(def, N, h, held);
        dropEmptyRows(touched, held);
        // The month rows of a stock document's warehouses follow their stock
        // rows back (a trading document's follow with its money below).
        if (!isPartyDoc(k)) {
            QStringList warehouses;
            for (int n = 0; n < touched.size(); ++n)
                if (!warehouses.contains(touched.s(n, "ck_sn"))) warehouses << touched.s(n, "ck_sn");
            for (const QString& wh : warehouses) RefreshMonthTotals(wh, h.date);
        }
        // The tie of a stocktake's lines to its ledger rows, set by the audit.
        if (k == Kind::PD) Exec(QStringLiteral("update jxc_kcpdsp set id2=null where gl_djh=?"), {N});
        QString moneyFrom = h.date;  // set by the deletion of the money rows
        const bool cancellation = (k == Kind::CT || k == Kind::XT) && dropCancellationReturn(def, N, headerId);
        // A sale or return rung up at the till keeps its payment: the money
        // stays in the drawer and the stored value and points stay spent, so
        // the handover and the member's card still hold it, and an audit
        // again books the same tenders. Deleting the document gives it back
        // (DropTillPayment).

        // A return of borrowed goods: the deposit its rent used is free
        // again, and the document itself goes.
        if (k == Kind::HH) {
            Exec(QStringLiteral("update jxc_khjhsp set jh_yj2=max(0, coalesce(jh_yj2,0)-coalesce((select "
                                "sum(coalesce(r.jh_yj2,0)) from jxc_khjhsp r where r.gl_djh=? and r.id2=jxc_khjhsp.id),0)) "
                                "where id in (select id2 from jxc_khjhsp where gl_djh=?)"),
                 {N, N});
            Exec(QStringLiteral("delete from jxc_khjhsp where gl_djh=?"), {N});
            Exec(QStringLiteral("delete from jxc_khjh where gl_djh=? and id=?"), {N, headerId});
        }

        // Lending's money: the deposit taken, paid back, used by rent and the
        // rent's journal rows go, their accounts walked again.
        if (k == Kind::JH || k == Kind::HH) DeleteCashRowsOf(N);

        // What the audit set on the lines for the missing separate step.
        if (k == Kind::CJ && !IsTrue(cs_sprk)) Exec(QStringLiteral("update jxc_jhsp set jh_rksl=0 where j_sn=?"), {N});
        if (k == Kind::XS && !IsTrue(cs_spck))
            Exec(QStringLiteral("update jxc_lsxssp set ls_cksl=0 where gl_djh=?"), {N});

        // Expense rows of the number.
        if (k == Kind::CJ || k == Kind::XS || k == Kind::PD || k == Kind::CF || k == Kind::KB || k == Kind::BS ||
            k == Kind::BY || k == Kind::HH)
            Exec(QStringLiteral("delete from jxc_yyfy where gl_djh=?"), {N});

        if (isPartyDoc(k)) {
            moneyFrom = deleteMoneyRows(def, N, h);
            // The staff member's document count goes back with the document.
            const QString countCol = (k == Kind::CJ || k == Kind::CT) ? QStringLiteral("u_cgpl") : QStringLiteral("u_xspl");
            Exec(QStringLiteral("update jxc_user set %1=coalesce(%1,0)-1 where u_sn=?").arg(countCol),
                 {h.row.v(0, "u_sn")});
        }

        if (k == Kind::CJ && IsTrue(cs_cs007)) PassOrderProgress(Pass::TakeBack, Side::Purchase, N);
        if (k == Kind::XS && IsTrue(cs_cs008)) PassOrderProgress(Pass::TakeBack, Side::Sales, N);
        if (isPartyDoc(k)) {
            RefreshMonthTotals(h.wh, h.date);
            // From the document's date, the date of every cash row it had.
            for (const QString& account : h.accounts) RecalcAccountBalances(account, moneyFrom);
        }
        if (k == Kind::CJ) posting_steps::MarkPurchasePlanLines(N, QStringLiteral("0"));
        WriteLog(unauditText(def.logText) + N);
        if (cancellation)
            WriteLog(QStringLiteral("删除") + (k == Kind::CT ? QStringLiteral("采购退货单") : QStringLiteral("顾客退货单")) +
                     QStringLiteral("：") + N);
    });
}

Outcome unauditKind(Kind k, const QString& no) {
    for (const KindDef& d : kDefs)
        if (d.kind == k) return runUnaudit(d, no);
    return Outcome::failed(QStringLiteral("unknown document kind"));
}

const KindDef* kindOfNumber(const QString& no) {
    const QString p = no.left(2).toUpper();
    for (const KindDef& d : kDefs)
        if (p == QLatin1String(d.code)) return &d;
    return nullptr;
}

Outcome unknownKind(const QString& no) {
    return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不是可以取消审核的单据！"));
}

}  // namespace

// The kinds whose un-audit lives with their subsystem (UnauditRoute), by
// prefix in upper case.
namespace {
struct Route {
    UnauditRoute::CheckFn check = nullptr;
    UnauditRoute::UnauditFn unaudit = nullptr;
};
QHash<QString, Route>& routes() {
    static QHash<QString, Route> r;
    return r;
}
const Route* routeOf(const QString& no) {
    const auto it = routes().constFind(no.left(2).toUpper());
    return it == routes().constEnd() ? nullptr : &*it;
}
}  // namespace

UnauditRoute::UnauditRoute(const char* prefix, CheckFn check, UnauditFn unaudit) {
    routes().insert(QString::fromLatin1(prefix).toUpper(), {check, unaudit});
}

Checks CheckUnaudit(const QString& no, bool confirm) {
    if (const Route* r = routeOf(no)) {
        Checks c = r->check(no);
        if (!confirm && !c.questions.isEmpty()) c.questions.removeFirst();
        return c;
    }
    const KindDef* d = kindOfNumber(no);
    if (!d) return Checks::refuse(unknownKind(no));
    try {
        return checkUnaudit(*d, no, confirm);
    } catch (const std::exception& e) {
        return Checks::refuse(Outcome::failed(QString::fromUtf8(e.what())));
    }
}

Outcome UnauditPurchaseReceipt(const QString& no) { return unauditKind(Kind::CJ, no); }
Outcome UnauditPurchaseReturn(const QString& no) { return unauditKind(Kind::CT, no); }
Outcome UnauditSale(const QString& no) { return unauditKind(Kind::XS, no); }
Outcome UnauditCustomerReturn(const QString& no) { return unauditKind(Kind::XT, no); }
Outcome UnauditTransfer(const QString& no) { return unauditKind(Kind::DB, no); }
Outcome UnauditStocktake(const QString& no) { return unauditKind(Kind::PD, no); }
Outcome UnauditSplit(const QString& no) { return unauditKind(Kind::CF, no); }
Outcome UnauditBundle(const QString& no) { return unauditKind(Kind::KB, no); }
Outcome UnauditLoss(const QString& no) { return unauditKind(Kind::BS, no); }
Outcome UnauditOverflow(const QString& no) { return unauditKind(Kind::BY, no); }
Outcome UnauditCustomerBorrow(const QString& no) { return unauditKind(Kind::JH, no); }
Outcome UnauditBorrowReturn(const QString& no) { return unauditKind(Kind::HH, no); }

Outcome UnauditDocument(const QString& no) {
    if (const Route* r = routeOf(no)) return r->unaudit(no);
    const KindDef* d = kindOfNumber(no);
    return d ? runUnaudit(*d, no) : unknownKind(no);
}

Outcome UnauditDocument(const QString& kind, qint64 headerId) {
    const KindDef* d = kindOfNumber(kind.left(2));
    if (!d) return unknownKind(kind);
    return RunAtomically([&] {
        const QString no = SoleNumberOf(tableOf(*d), headerId);
        const Outcome o = runUnaudit(*d, no);
        if (!o.ok()) throw Refused(o);
    });
}
