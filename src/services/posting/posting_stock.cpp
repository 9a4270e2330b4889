// Posting of the stock documents without a trading partner: the one poster
// they share, and the transfer (DB), loss (BS), overflow (BY) and stocktake
// (PD) audits on it.
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/sqlident.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <QHash>
#include <QSet>

namespace posting {

namespace {

QString stockText(const char* s) { return QString::fromUtf8(s); }

QString refusalAt(const QString& no, const QString& what) {
    return QStringLiteral("单据：") + no + QStringLiteral("，") + what + QStringLiteral("，不能审核！");
}

[[noreturn]] void refuse(const QString& text) { throw Refused(Outcome::refused(text)); }

// A text column the poster writes: an unset text is stored empty, not null.
QString stockTextValue(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

// The header with that id and the names the ledger rows copy; the refusals
// for a warehouse or handler that is not there.
StockDocHeader readHeader(const StockDocKind& k, const DocTable& t, qint64 id) {
    const QString in = k.inWarehouse ? stockText(k.inWarehouse) : QString();
    const QString inName =
        in.isEmpty() ? QStringLiteral("null") : QStringLiteral("(select ck_name from jxc_ckxx where ck_sn=h.%1 limit 1)").arg(in);
    const QString inKnown =
        in.isEmpty() ? QStringLiteral("1") : QStringLiteral("(select 1 from jxc_ckxx where ck_sn=h.%1 limit 1)").arg(in);
    const Rows r = Sel(QStringLiteral("select h.*, (select u_name from jxc_user where u_sn=h.u_sn limit 1) uname, "
                                      "(select 1 from jxc_user where u_sn=h.u_sn limit 1) uknown, "
                                      "(select ck_name from jxc_ckxx where ck_sn=h.%1 limit 1) ckname, "
                                      "(select 1 from jxc_ckxx where ck_sn=h.%1 limit 1) ckknown, "
                                      "%2 inname, %3 inknown from %4 h where h.id=?")
                           .arg(stockText(k.warehouse), inName, inKnown, stockText(t.header)),
                       {id});
    if (r.empty()) throw db::Error(QStringLiteral("单据不存在！"));
    StockDocHeader h;
    h.no = r.s(0, t.number);
    h.date = r.s(0, k.date);
    h.warehouse = r.s(0, k.warehouse);
    h.handlerCode = r.v(0, "u_sn");
    h.handlerName = r.v(0, "uname");
    h.warehouseName = r.v(0, "ckname");
    h.note = k.note ? r.v(0, k.note) : QVariant(QString());
    h.row = r;
    const bool transfer = k.inWarehouse != nullptr;
    if (r.i(0, "ckknown") != 1)
        refuse(refusalAt(h.no, transfer ? QStringLiteral("调出仓库不存在") : QStringLiteral("仓库不存在")));
    if (transfer) {
        h.inWarehouse = r.s(0, k.inWarehouse);
        h.inWarehouseName = r.v(0, "inname");
        if (r.i(0, "inknown") != 1) refuse(refusalAt(h.no, QStringLiteral("调入仓库不存在")));
        if (h.inWarehouse == h.warehouse) refuse(refusalAt(h.no, QStringLiteral("调出仓库和调入仓库相同")));
    }
    if (r.i(0, "uknown") != 1) refuse(refusalAt(h.no, QStringLiteral("经办人不存在")));
    if (h.date.isEmpty()) refuse(refusalAt(h.no, QStringLiteral("没有单据日期")));
    return h;
}

// A document's lines read by column place: the same values as Rows gives by
// name (v, s, d), the field looked up once for thousands of lines.
class StockLineColumns {
public:
    explicit StockLineColumns(const Rows& lines) : m_rows(lines.result().rows), m_fields(lines.result()) {}
    int at(const char* field) const {
        const int k = m_fields.fieldIndex(QString::fromLatin1(field));
        if (k < 0) throw db::Error(QStringLiteral("No field %1 in the result").arg(QString::fromLatin1(field)));
        return k;
    }
    const QVariant& v(int row, int column) const { return m_rows.at(row).at(column); }
    QString s(int row, int column) const { return Text(v(row, column)); }
    double d(int row, int column) const { return Num(v(row, column)); }

private:
    const QVector<db::Row>& m_rows;
    const db::ResultSet& m_fields;
};

// The document's lines in line order; refused when there is none, or a line
// names goods that are not there or carries no quantity.
Rows readLines(const StockDocKind& k, const QString& no) {
    const Rows l = Sel(QStringLiteral("select l.*, (select 1 from jxc_goods g where g.g_sn=l.g_sn limit 1) known "
                                      "from %1 l where l.gl_djh=? order by l.id")
                           .arg(stockText(k.lines)),
                       {no});
    if (l.empty()) refuse(refusalAt(no, QStringLiteral("没有商品")));
    const StockLineColumns c(l);
    const int goodsAt = c.at("g_sn"), knownAt = c.at("known"), qtyAt = c.at(k.lineQty);
    for (int n = 0; n < l.size(); ++n) {
        const QVariant& known = c.v(n, knownAt);
        if (known.isNull() || known.toLongLong() != 1)
            refuse(refusalAt(no, QStringLiteral("商品“") + c.s(n, goodsAt) + QStringLiteral("”不存在")));
        // Quantities of these documents are taken, never given back: none, or
        // a negative one, would post nothing or the wrong way. A count may be 0.
        const double q = c.d(n, qtyAt);
        if (k.zeroQty ? q < 0 : !(q > 0))
            refuse(refusalAt(no, QStringLiteral("商品“") + c.s(n, goodsAt) +
                                     (k.zeroQty ? QStringLiteral("”的数量为负数") : QStringLiteral("”没有数量"))));
    }
    return l;
}

void postDifference(const StockDocKind& k, const StockDocHeader& h, double sum) {
    using D = StockDocKind::Difference;
    if (k.difference == D::None || sum == 0) return;
    const bool income = k.difference == D::Income || (k.difference == D::BySign && sum > 0);
    const QString word = income ? QStringLiteral("收入") : QStringLiteral("费用");
    Exec(QStringLiteral("insert into jxc_yyfy (gl_djh, fy_rq, fy_lx, fy_je, u_sn, fy_note, a_name, fy_sc, fy_flag, "
                        "de_sn, fy_kmmc, fy_chk) values (?,?,?,?,?,?,?,?,?,'100001','现金','1')"),
         {h.no, h.date, word, sum, h.handlerCode, stockText(k.differenceWord) + h.no + QStringLiteral("成本差额"),
          CurrentOperatorName, word, income ? QStringLiteral("2") : QStringLiteral("1")});
}

// The month rows follow what the rows moved in the stock rows, warehouse by
// warehouse as the other postings move them (RefreshMonthTotals: the newest
// month by the difference, a month dated back written from the stock rows);
// a document without rows still opens its month.
void refreshStockDocMonths(const QVector<StockRow>& rows, const QString& date) {
    if (rows.isEmpty()) {
        RefreshDailyStockTotals(date.left(7));
        return;
    }
    QStringList done;
    for (const StockRow& r : rows) {
        if (done.contains(r.warehouse)) continue;
        done << r.warehouse;
        RefreshMonthTotals(r.warehouse, date);
    }
}

}  // namespace

double PostStockRowsInTurn(const StockDocKind& k, const StockDocHeader& h, const QVector<StockRow>& rows) {
    const QString today = Today();
    QVector<qint64> ids;
    ids.reserve(rows.size());
    for (const StockRow& r : rows) {
        const int n = Exec(
            QStringLiteral(
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
                "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
                "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, "
                "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, id2) "
                "select ?, ?, ?, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, ?, ?, ?, 0, 1, ?, ?, ?, ?, "
                "?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?, ?, g.g_pjjj, ?, ?, ?, ?, 0, ?, 0, ?, 0, ? "
                "from jxc_goods g where g.g_sn=? order by g.id limit 1"),
            {stockText(k.flag), h.no, h.date, r.price, r.qty, r.amount, h.handlerName, r.operatorName, r.warehouse,
             r.warehouseName, stockTextValue(r.partyCode), r.partyText, r.units, stockTextValue(r.fdmc), r.expiry, r.batchNo, r.prodDate,
             CurrentOperatorName, today, r.lineNote, h.note, r.taxPrice, r.amount, r.lineId, r.goods});
        if (n != 1) throw db::Error(QStringLiteral("商品“") + r.goods + QStringLiteral("”不存在！"));
        ids << LastInsertId();
    }

    double sum = 0;
    const double sign = k.issues ? -1.0 : 1.0;
    for (int i = 0; i < rows.size(); ++i) {
        const StockRow& r = rows[i];
        const double q = sign * r.qty;
        MoveStockRow(r.goods, r.warehouse, q, q, 0, r.price);
        if (k.goodsTotal) MoveGoodsStock(r.goods, q);
        RecalcStockLedger(ids[i], r.goods, r.warehouse, h.date, QString::fromLatin1(k.flag));
        if (r.setsAverage) SetGoodsAverage(r.goods, r.price);
        IncreaseBatchStock(r.goods, r.warehouse, q, r.expiry, r.batchNo, r.prodDate);
        sum += r.amount;
    }
    refreshStockDocMonths(rows, h.date);
    sum = RoundToDecimals(sum, AmountDec());
    postDifference(k, h, sum);
    return sum;
}

namespace {

// The ledger rows of a document with their running figures, in the order
// given, as a few statements.
void insertStockLedgerRows(const StockDocKind& k, const StockDocHeader& h, const QVector<StockRow>& rows,
                           const QVector<LedgerFigures>& figures) {
    const QString today = Today();
    const int columns = 23;
    const int per = RowsPerStatement(columns);
    for (int from = 0; from < rows.size(); from += per) {
        const int n = qMin(per, int(rows.size()) - from);
        QVariantList v{stockText(k.flag), h.no, h.date, h.handlerName, CurrentOperatorName, today, h.note};
        v.reserve(7 + n * columns);
        for (int i = from; i < from + n; ++i) {
            const StockRow& r = rows[i];
            const LedgerFigures& f = figures[i];
            v << i << r.goods << r.price << r.qty << r.amount << r.operatorName << r.warehouse << r.warehouseName
              << r.partyText << r.units << r.expiry << r.batchNo << r.prodDate << r.lineNote << r.taxPrice << r.lineId
              << f.sqsl << f.sqje << f.pjjj << f.kc << f.kczje << stockTextValue(r.partyCode) << stockTextValue(r.fdmc);
        }
        // The constants come first in the text, so they are bound first.
        const int added = Exec(
            QStringLiteral(
                "with c(flag, no, kdrq, uname, checker, chkrq, note) as (select ?, ?, ?, ?, ?, ?, ?), "
                "v(n, goods, price, qty, amount, oper, wh, whname, party, units, yxq, ph, scrq, linenote, taxprice, "
                "lineid, sqsl, sqje, pjjj, kc, kczje, partycode, fdmc) as (values %1) "

                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gg_name, color_name, "
                "gl_dj, gl_sl, gl_zje, gl_lr, gl_dzl, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, gl_sysl, gl_fdmc, "
                "gl_dqkc, gl_kc, gl_kczje, gl_sqsl, gl_sqje, t_yxq, t_ph, t_scrq, gl_pjjj, gl_checker, gl_chkrq, gl_bz, "
                "gl_note, gl_tax, gl_taxdj, gl_taxje, gl_je, gl_lsj, id2) "
                "select c.flag, c.no, c.kdrq, g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, v.price, "
                "v.qty, v.amount, 0, 1, c.uname, v.oper, v.wh, v.whname, v.partycode, v.party, v.units, v.fdmc, 0, "
                "v.kc, v.kczje, "
                "v.sqsl, v.sqje, v.yxq, v.ph, v.scrq, v.pjjj, c.checker, c.chkrq, v.linenote, c.note, 0, v.taxprice, 0, "
                "v.amount, 0, v.lineid from c, v join jxc_goods g on g.id=(select g2.id from jxc_goods g2 "
                "where g2.g_sn=v.goods order by g2.id limit 1) order by v.n")
                .arg(Placeholders(n, columns)),
            v);
        if (added != n) {
            for (int i = from; i < from + n; ++i)
                if (!Scalar(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {rows[i].goods}).isValid())
                    throw db::Error(QStringLiteral("商品“") + rows[i].goods + QStringLiteral("”不存在！"));
            throw db::Error(QStringLiteral("单据：") + h.no + QStringLiteral("，记账行没有写全！"));
        }
    }
}

QString stockPostKey(const QString& a, const QString& b) { return a + QChar(1) + b; }

}  // namespace

double PostStockRows(const StockDocKind& k, const StockDocHeader& h, const QVector<StockRow>& rows) {
    // A row that sets the goods' average reads the stock rows the rows
    // before it left: those documents post row by row.
    for (const StockRow& r : rows)
        if (r.setsAverage) return PostStockRowsInTurn(k, h, rows);
    if (rows.isEmpty()) return PostStockRowsInTurn(k, h, rows);

    // Every figure below moves as the rows would move it one after the
    // other: the walks are planned over the rows held and the new ones
    // before anything is written, and a stock row, goods or batch several
    // rows move is moved in turns (KeyTurns), so that each sum is
    // added in the rows' order.
    const QString flag = stockText(k.flag);
    // What a row moves stock by: its quantity, negated for a kind whose rows
    // hold the quantity issued.
    const double sign = k.issues ? -1.0 : 1.0;
    const auto stockMove = [&](int i) { return sign * rows[i].qty; };
    // A row reads its walk and changes pages of the ledger's indexes, of its
    // stock row, goods and batch; neighbouring rows share some.
    const PageCacheRoom room(int(rows.size()) * 4);
    QVector<NewLedgerRow> planned;
    planned.reserve(rows.size());
    for (const StockRow& r : rows) planned.push_back({r.goods, r.warehouse, flag, r.qty, r.amount, r.price});
    const StockLedgerPlan plan = PlanStockLedgerWalks(planned, h.date);
    insertStockLedgerRows(k, h, rows, plan.newRows);
    WriteLedgerFigures(plan.heldRows);

    QVector<QPair<QString, QString>> pairs;
    QVector<QString> stockKeys, goodsKeys, batchKeys, batchNos;
    pairs.reserve(rows.size());
    stockKeys.reserve(rows.size());
    goodsKeys.reserve(rows.size());
    batchKeys.reserve(rows.size());
    batchNos.reserve(rows.size());
    for (const StockRow& r : rows) {
        pairs.push_back({r.goods, r.warehouse});
        stockKeys.push_back(stockPostKey(r.goods, r.warehouse));
        goodsKeys.push_back(r.goods);
        batchNos.push_back(NormalizeBatchNo(r.batchNo));
        batchKeys.push_back(r.qty == 0 ? QString()
                                       : stockPostKey(stockKeys.back(), r.expiry) + QChar(1) + batchNos.back() +
                                             QChar(1) + r.prodDate);
    }
    NoteStockRows(pairs);
    // The cost the walk leaves in the stock row, where it sets one.
    const auto costOf = [&](int i) -> QVariant {
        const auto w = plan.walks.constFind(pairs[i]);
        return w != plan.walks.constEnd() && w->setsCost ? QVariant(w->walk.average) : QVariant();
    };

    // Stock rows: a stock row the goods has not got in the warehouse comes
    // with its first row, at the walk's cost or else that row's price.
    bool firstTurn = true;
    for (const QVector<int>& turn : KeyTurns(stockKeys)) {
        const QVector<db::Row> moved = RunOverLists(
            QStringLiteral("with r(g, w, q, c) as (values %1) update jxc_kcsp set kc_sl=coalesce(kc_sl,0)+r.q, "
                           "kc_zsl=coalesce(kc_zsl,0)+r.q, kc_xssl=coalesce(kc_xssl,0)+0.0, "
                           "kc_cbj=coalesce(r.c, kc_cbj) from r where jxc_kcsp.g_sn=r.g and jxc_kcsp.ck_sn=r.w "
                           "returning jxc_kcsp.g_sn, jxc_kcsp.ck_sn"),
            4, turn, [&](int i, QVariantList& v) {
                v << rows[i].goods << rows[i].warehouse << stockMove(i) << (firstTurn ? costOf(i) : QVariant());
            });
        QSet<QString> found;
        for (const db::Row& m : moved) found.insert(stockPostKey(m[0].toString(), m[1].toString()));
        QVector<int> missing;
        for (int i : turn)
            if (!found.contains(stockKeys[i])) missing.push_back(i);
        RunOverLists(QStringLiteral("insert into jxc_kcsp (kc_sl, kc_cbj, kc_xssl, g_sn, ck_sn, kc_zsl) "
                                          "values %1"),
                           6, missing, [&](int i, QVariantList& v) {
                               const QVariant c = costOf(i);
                               v << stockMove(i) << (c.isValid() ? c : QVariant(rows[i].price)) << 0.0
                                 << rows[i].goods << rows[i].warehouse << stockMove(i);
                           });
        firstTurn = false;
    }
    if (k.goodsTotal)
        for (const QVector<int>& turn : KeyTurns(goodsKeys))
            RunOverLists(QStringLiteral("with r(g, q) as (values %1) update jxc_goods set g_kc=coalesce(g_kc,0)+r.q "
                                              "from r where jxc_goods.g_sn=r.g"),
                               2, turn, [&](int i, QVariantList& v) { v << rows[i].goods << stockMove(i); });

    double sum = 0;
    for (const StockRow& r : rows) sum += r.amount;

    // Batches, by their key as every writer stores it; one missing comes
    // with the first row that moves it.
    const auto keyText = [](const QString& x) { return x.isNull() ? QStringLiteral("") : x; };
    for (const QVector<int>& turn : KeyTurns(batchKeys)) {
        const QVector<db::Row> moved = RunOverLists(
            QStringLiteral("with r(g, w, yxq, ph, scrq, q) as (values %1) update jxc_tkc set "
                           "t_sl=coalesce(t_sl,0)+r.q from r where jxc_tkc.g_sn=r.g and jxc_tkc.ck_sn=r.w and "
                           "coalesce(jxc_tkc.t_yxq,'')=r.yxq and coalesce(jxc_tkc.t_ph,'')=r.ph and "
                           "coalesce(jxc_tkc.t_scrq,'')=r.scrq returning jxc_tkc.g_sn, jxc_tkc.ck_sn, "
                           "coalesce(jxc_tkc.t_yxq,''), coalesce(jxc_tkc.t_ph,''), coalesce(jxc_tkc.t_scrq,'')"),
            6, turn, [&](int i, QVariantList& v) {
                const StockRow& r = rows[i];
                v << r.goods << r.warehouse << keyText(r.expiry) << batchNos[i] << keyText(r.prodDate) << stockMove(i);
            });
        QSet<QString> found;
        for (const db::Row& m : moved)
            found.insert(stockPostKey(stockPostKey(m[0].toString(), m[1].toString()), m[2].toString()) + QChar(1) +
                         m[3].toString() + QChar(1) + m[4].toString());
        QVector<int> missing;
        for (int i : turn)
            if (!found.contains(batchKeys[i])) missing.push_back(i);
        RunOverLists(QStringLiteral("insert into jxc_tkc (g_sn, t_jhrq, t_ph, t_yxq, t_sl, ck_sn, t_scrq) "
                                          "values %1"),
                           7, missing, [&](int i, QVariantList& v) {
                               const StockRow& r = rows[i];
                               v << r.goods << QStringLiteral("") << batchNos[i] << keyText(r.expiry) << stockMove(i)
                                 << r.warehouse << keyText(r.prodDate);
                           });
    }
    refreshStockDocMonths(rows, h.date);
    sum = RoundToDecimals(sum, AmountDec());
    postDifference(k, h, sum);
    return sum;
}

Outcome AuditStockDocument(const StockDocKind& k, const QString& docNo, qint64 headerId, const HeaderValues& also,
                           StockRowsOf rowsOf) {
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(stockText(k.code));
        qint64 id = headerId;
        if (id > 0) FlipStatus(t, id, SoleNumberOf(t, id), 0, 1, also);
        else id = ClaimDocument(t, docNo, 0, 1, also);
        StockDocHeader h = readHeader(k, t, id);
        // A second unaudited header of the operator under the number would
        // post its lines again: it is a stray copy of this document's header
        // and goes. Another operator's document under the number keeps its
        // header and lines under a fresh number.
        Exec(QStringLiteral("delete from %1 where %2=? and coalesce(%3,0)=0 and id<>? and coalesce(a_name,'')=?")
                 .arg(stockText(t.header), stockText(t.number), stockText(t.status)),
             {h.no, id, h.row.s(0, "a_name")});
        h.no = SoleNumberOf(t, id);
        // The checks below read the pages the posting then reads again and
        // changes: the cache has room for them from here on (as PostStockRows).
        const PageCacheRoom room(
            int(ScalarNum(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(stockText(k.lines)), {h.no})) *
            (k.inWarehouse ? 8 : 4));
        if (k.refusal) {
            const QString why = k.refusal(h.no, h.date, h.warehouse);
            if (!why.isEmpty()) refuse(why);
        }
        const Rows lines = readLines(k, h.no);
        if (k.batchCheck && !IsTrue(cs_kc)) {
            const QString shortBatch = CheckBatchStock(h.no, h.warehouse, stockText(k.batchCheck));
            if (!shortBatch.isEmpty()) refuse(shortBatch);
        }
        const QVector<StockRow> rows = rowsOf(h, lines);
        PostStockRows(k, h, rows);
        const QString counted = stock::CountedStockRefusal(h.no, false);
        if (!counted.isEmpty()) refuse(counted);
        if (k.logLine) {
            const QString line = k.logLine(h.no, lines.size(), rows.size());
            if (!line.isEmpty()) WriteLog(line);
        } else {
            LogGoodsCount(stockText(k.logText), h.no, lines.size());
        }
    });
}

Checks CheckStockDocumentAudit(const StockDocKind& k, const QString& no) {
    try {
        const DocTable& t = *DocTableOf(stockText(k.code));
        const Rows h = Sel(QStringLiteral("select %1, %2 from %3 where %4=? and coalesce(%5,0)=0 order by id limit 1")
                               .arg(stockText(k.date), stockText(k.warehouse), stockText(t.header), stockText(t.number), stockText(t.status)),
                           {no});
        if (h.empty()) return Checks::refuse(Outcome::changed(DocumentChangedText(no)));
        Checks c;
        const QString hook = CheckAuditAllowed(no, h.s(0, k.date));
        if (hook != QLatin1String("ok")) return Checks::refuse(Outcome::refused(hook));
        if (k.refusal) {
            const QString why = k.refusal(no, h.s(0, k.date), h.s(0, k.warehouse));
            if (!why.isEmpty()) return Checks::refuse(Outcome::refused(why));
        }
        if (k.batchCheck) {
            const QString shortBatch = CheckBatchStock(no, h.s(0, k.warehouse), stockText(k.batchCheck));
            if (!shortBatch.isEmpty()) {
                if (!IsTrue(cs_kc)) return Checks::refuse(Outcome::refused(shortBatch));
                c.questions << shortBatch;
            }
        }
        return c;
    } catch (const std::exception& e) {
        return Checks::refuse(Outcome::failed(QString::fromUtf8(e.what())));
    }
}

}  // namespace posting

using namespace posting;

namespace {

using D = StockDocKind::Difference;
const StockDocKind kTransfer{"DB",    "db",  "jxc_dbsp",  "db_zsl",         "db_dbrq", "db_note", "ck_out",
                             "ck_in", "增加已审核库存调拨单", false, D::None, "", "DB"};
const StockDocKind kLoss{"BS",    "bs",  "jxc_bssp",  "bs_sl",          "bs_bsrq", "bs_note", "ck_sn",
                         nullptr, "增加已审核商品报损单", true, D::Expense, "报损单", "BS"};
const StockDocKind kOverflow{"BY",    "by",  "jxc_bysp",  "by_sl",          "by_byrq", "by_note", "ck_sn",
                             nullptr, "增加已审核商品报溢单", true, D::Income, "报溢单", nullptr};

QString stocktakeLog(const QString& no, int, int rows) {
    return QStringLiteral("库存盘点单通过") + no + QStringLiteral("审核，共") + QString::number(rows) +
           QStringLiteral("个商品");
}
// A stocktake moves only its differences; it counts 0 where nothing was
// found, and is refused by business of its goods in its warehouse after its
// day (the books it was counted against have moved since).
const StockDocKind kStocktake{"PD",        "pd",         "jxc_kcpdsp", "pd_sl",   "pd_rq", "pd_note",
                              "ck_sn",     nullptr,      "",           true,      D::BySign,
                              "商品盘点单", nullptr,      true,         stock::StocktakeAuditRefusal,
                              stocktakeLog};

// Each line in at the in-warehouse, then each line out of the out-warehouse,
// at the line's transfer price per base unit.
QVector<StockRow> transferRows(const StockDocHeader& h, const Rows& l) {
    QVector<StockRow> in, out;
    for (int n = 0; n < l.size(); ++n) {
        const double units = l.d(n, "db_sl"), base = l.d(n, "db_zsl"), price = l.d(n, "db_dj");
        StockRow r;
        r.goods = l.s(n, "g_sn");
        r.qty = base;
        r.units = units;
        r.price = (units == base || units == 0) ? price : price * units / base;
        r.amount = RoundToDecimals(price * units, AmountDec());
        r.taxPrice = price;
        r.operatorName = l.v(n, "a_name");
        r.expiry = l.s(n, "t_yxq");
        r.batchNo = l.s(n, "t_ph");
        r.prodDate = l.s(n, "t_scrq");
        r.warehouse = h.inWarehouse;
        r.warehouseName = h.inWarehouseName;
        r.partyText = QStringLiteral("调拨入库");
        in << r;
        r.warehouse = h.warehouse;
        r.warehouseName = h.warehouseName;
        r.partyText = QStringLiteral("调拨出库");
        r.qty = -base;
        r.amount = -r.amount;
        out << r;
    }
    return in + out;
}

// One row per line in the header's warehouse: out (-1) for a loss, in (+1)
// for an overflow.
template <int Sign>
QVector<StockRow> lossRows(const StockDocHeader& h, const Rows& l) {
    const char* qty = Sign < 0 ? "bs_sl" : "by_sl";
    const char* price = Sign < 0 ? "bs_dj" : "by_dj";
    const char* total = Sign < 0 ? "bs_zje" : "by_zje";
    const char* note = Sign < 0 ? "bs_note" : "by_note";
    QVector<StockRow> rows;
    for (int n = 0; n < l.size(); ++n) {
        StockRow r;
        r.goods = l.s(n, "g_sn");
        r.warehouse = h.warehouse;
        r.warehouseName = h.warehouseName;
        r.units = l.d(n, qty);
        r.qty = Sign * r.units;
        r.price = l.d(n, price);
        // A line saved without its amount (an import) is worth its quantity at its price.
        const double amount = l.v(n, total).isNull() ? r.units * r.price : l.d(n, total);
        r.amount = Sign * amount;
        r.taxPrice = r.price;
        r.partyText = Sign < 0 ? QStringLiteral("商品报损") : QStringLiteral("商品报溢");
        r.lineNote = l.v(n, note);
        r.operatorName = l.v(n, "a_name");
        r.expiry = l.s(n, "t_yxq");
        r.batchNo = l.s(n, "t_ph");
        r.prodDate = l.s(n, "t_scrq");
        rows << r;
    }
    return rows;
}

// One row per line whose count differs from its book quantity: the signed
// difference at the line's cost, worth the line's value of the difference,
// with the counted quantity as gl_sysl. Each row is tied to its line by id2,
// which the lines take from their id here.
QVector<StockRow> stocktakeRows(const StockDocHeader& h, const Rows& l) {
    Exec(QStringLiteral("update jxc_kcpdsp set id2=id where gl_djh=?"), {h.no});
    const StockLineColumns c(l);
    const int countedAt = c.at("pd_sl"), bookAt = c.at("kc_sl"), goodsAt = c.at("g_sn"), priceAt = c.at("pd_dj"),
              valueAt = c.at("pd_zje"), operatorAt = c.at("a_name"), expiryAt = c.at("t_yxq"), batchAt = c.at("t_ph"),
              prodAt = c.at("t_scrq"), idAt = c.at("id");
    const QString party = QStringLiteral("库存盘点");
    QVector<StockRow> rows;
    rows.reserve(l.size());
    for (int n = 0; n < l.size(); ++n) {
        const double counted = c.d(n, countedAt);
        const double diff = RoundToDecimals(counted - c.d(n, bookAt), 6);
        if (diff == 0) continue;
        StockRow r;
        r.goods = c.s(n, goodsAt);
        r.warehouse = h.warehouse;
        r.warehouseName = h.warehouseName;
        r.qty = diff;
        r.units = counted;
        r.price = c.d(n, priceAt);
        r.amount = c.d(n, valueAt);
        r.taxPrice = r.price;
        r.partyText = party;
        r.operatorName = c.v(n, operatorAt);
        r.expiry = c.s(n, expiryAt);
        r.batchNo = c.s(n, batchAt);
        r.prodDate = c.s(n, prodAt);
        r.lineId = c.v(n, idAt);
        rows.push_back(std::move(r));
    }
    return rows;
}

const StockDocKind* kindOf(const QString& no) {
    const QString p = no.left(2).toUpper();
    for (const StockDocKind* k : {&kTransfer, &kLoss, &kOverflow, &kStocktake})
        if (p == QLatin1String(k->code)) return k;
    return SplitBundleKindOf(p);
}

}  // namespace

Outcome AuditTransfer(const QString& no, const HeaderValues& also) {
    return AuditStockDocument(kTransfer, no, 0, also, transferRows);
}
Outcome AuditTransfer(qint64 id, const HeaderValues& also) {
    return AuditStockDocument(kTransfer, {}, id, also, transferRows);
}
Outcome AuditLoss(const QString& no, const HeaderValues& also) {
    return AuditStockDocument(kLoss, no, 0, also, lossRows<-1>);
}
Outcome AuditLoss(qint64 id, const HeaderValues& also) { return AuditStockDocument(kLoss, {}, id, also, lossRows<-1>); }
Outcome AuditOverflow(const QString& no, const HeaderValues& also) {
    return AuditStockDocument(kOverflow, no, 0, also, lossRows<1>);
}
Outcome AuditOverflow(qint64 id, const HeaderValues& also) {
    return AuditStockDocument(kOverflow, {}, id, also, lossRows<1>);
}
Outcome AuditStocktake(const QString& no, const HeaderValues& also) {
    return AuditStockDocument(kStocktake, no, 0, also, stocktakeRows);
}
Outcome AuditStocktake(qint64 id, const HeaderValues& also) {
    return AuditStockDocument(kStocktake, {}, id, also, stocktakeRows);
}

Checks CheckStockAudit(const QString& no) {
    const StockDocKind* k = kindOf(no);
    if (!k) return Checks::refuse(Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不是库存单据！")));
    return CheckStockDocumentAudit(*k, no);
}

QString stock::StocktakeAuditRefusal(const QString& docNo, const QString& date, const QString& warehouse) {
    const QString later = posting::ScalarText(
        QStringLiteral("select l.gl_djh from jxc_goodslist l where coalesce(l.gl_djh,'')<>'' and l.ck_sn=? and "
                       "l.gl_kdrq>? and l.g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?) order by l.id limit 1"),
        {warehouse, date + QStringLiteral(" 23:59:59"), docNo});
    if (later.isEmpty()) return {};
    return QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点的商品已发生业务，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("单号为：【") + later + QStringLiteral("】，") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("不能审核，该盘点单 ") + docNo + QStringLiteral(" 仍为待审核单据，可以修改日期后再审核或删除！");
}

namespace {

// The latest audited stocktake other than `docNo` that counted a move of
// `moves` ("select g, w, d, own": goods, warehouse, day, 1 for a
// stocktake's own row) on or after its day, or after it for its own rows.
QString countedStockRefusal(const QString& docNo, const QString& moves, QVariantList params, bool unaudit) {
    params << docNo;
    // From the moves to the stocktake lines of their goods, then to those
    // lines' headers: by the indexes of goods and number.
    const Rows p = Sel(QStringLiteral("with m(g, w, d, own) as (%1) "
                                      "select p.gl_djh, p.pd_rq from m join jxc_kcpdsp s on s.g_sn=m.g "
                                      "join jxc_kcpd p on p.gl_djh=s.gl_djh "
                                      "where p.ck_sn=m.w and coalesce(p.pd_status,0)=1 and p.gl_djh<>? and "
                                      "(p.pd_rq>m.d or (p.pd_rq=m.d and m.own=0)) "
                                      "order by p.pd_rq desc, p.id desc limit 1")
                           .arg(moves),
                       params);
    if (p.empty()) return {};
    return QStringLiteral("单据 ") + docNo + QStringLiteral(" 的商品在【") + p.s(0, "pd_rq") +
           QStringLiteral("】日期已盘点，") + QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + p.s(0, "gl_djh") +
           QStringLiteral("】，") + QStringLiteral("\r\n\r\n") + QStringLiteral("盘点数量已包含该单据，") +
           (unaudit ? QStringLiteral("不能取消审核！") : QStringLiteral("不能审核！"));
}

}  // namespace

QString stock::CountedStockRefusal(const QString& docNo, bool unaudit) {
    if (!unaudit) {
        // A document saved pending before its date was checked.
        const QString last = ScalarText(QStringLiteral("select max(substr(gl_kdrq, 1, 10)) from jxc_goodslist where gl_djh=?"),
                                        {docNo});
        if (const QString why = DocumentDateRefusal(last); !last.isEmpty() && !why.isEmpty()) return why;
    }
    return countedStockRefusal(
        docNo,
        QStringLiteral("select distinct g_sn, ck_sn, substr(gl_kdrq, 1, 10), case when gl_flag='pd' then 1 else 0 end "
                       "from jxc_goodslist where gl_djh=? and g_sn<>'00000000' and "
                       "not (gl_flag='hh' and coalesce(gl_fdmc,'')='xs')"),
        {docNo}, unaudit);
}

QString stock::CountedStockRefusal(const QString& docNo, const QString& linesTable, const QString& warehouse,
                                   const QString& date, bool unaudit) {
    if (!unaudit) {
        if (const QString why = DocumentDateRefusal(date.left(10)); !why.isEmpty()) return why;
    }
    return countedStockRefusal(docNo,
                               QStringLiteral("select distinct g_sn, ?, ?, 0 from %1 where gl_djh=? and g_sn<>'00000000'")
                                   .arg(CheckTableName(linesTable)),
                               {warehouse, date.left(10), docNo}, unaudit);
}
