/*
 * Builds, edits, saves and deletes stock documents and supplies the queries that list them. Lines
 * of a transfer, loss or overflow reach their table either straight from a scan or through the
 * staging table jxc_tempspxf2, from which they are copied in one go. For a new document the lines
 * are stored first under a settled number, then the header is saved over them, and the audit, if
 * wanted, follows as a step of its own. A posting::Refused thrown inside the atomic steps ends
 * them with an outcome for the operator. The operator's name and the program key mark whose lines
 * are whose.
 */
#include "services/stock/stockdocs.h"
#include "services/core/moneyrange.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/documents/docsave.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

namespace stock {

using posting::Rows;

namespace {

// The warehouse columns a scoped operator must hold one of.
QString scopedTo(const QStringList& columns, QVariantList& params) {
    // An unscoped operator gets neither a condition nor a parameter, so the query text and its
    // parameter list stay in step.
    if (!WarehousesScoped()) return {};
    QStringList any;
    // Each column brings its own placeholder and its own copy of the operator code. For a transfer
    // with h.ck_out and h.ck_in that makes two parameters, and holding either warehouse is enough.
    for (const QString& c : columns) {
        any << c + QStringLiteral(" in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?) > 0)");
        params << CurrentOperatorCode;
    }
    // The brackets keep the "or" together; without them it would loosen the status test that
    // callers join to it with "and".
    return QStringLiteral("(") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

// Callers append this to a statement that already has a "where", hence the leading " and ". With
// no condition at all it adds nothing, so the text never ends in a dangling "and".
QString docsWhereOf(const QStringList& conditions) {
    const QString all = AllOf(conditions);
    return all.isEmpty() ? QString() : QStringLiteral(" and ") + all;
}

// What deleting a pending document needs for its kind. This covers more kinds than EntryKind
// below: splitting and bundling documents can be deleted here but are not known to entryKind.
struct PendingKind {
    // Compared with the first two letters of the document number, ignoring case; also the key for
    // posting::DocTableOf.
    const char* code;
    // The header row carries the status; the lines table is tied to it by gl_djh alone.
    const char* header;
    const char* lines;
    int right;          // kcgl position of the kind's entry
    const char* noRight;
    const char* logText;
};
const PendingKind kPending[] = {
    {"DB", "jxc_kcdbd", "jxc_dbsp", 1, "您没有库存调拨的权限，不能删除单据！", "删除库存调拨单："},
    {"BS", "jxc_bsd", "jxc_bssp", 3, "您没有商品报损报溢的权限，不能删除单据！", "删除商品报损单："},
    {"BY", "jxc_byd", "jxc_bysp", 3, "您没有商品报损报溢的权限，不能删除单据！", "删除商品报溢单："},
    {"CF", "jxc_cfd", "jxc_cfsp", 5, "您没有商品拆分捆绑的权限，不能删除单据！", "删除商品拆分单："},
    {"KB", "jxc_kbd", "jxc_kbsp", 5, "您没有商品拆分捆绑的权限，不能删除单据！", "删除商品捆绑单："},
};

// The tables and texts of a stock document saved through SaveStockEntry.
struct EntryKind {
    // Compared with the first two letters of the kind passed in, ignoring case.
    const char* code;
    const char* lines;
    // Put before the short column names to build the SQL: "bs_" with "sl", "dj" and "zje" gives
    // bs_sl, bs_dj and bs_zje.
    const char* prefix;      // line value columns: "db_"
    const char* dateColumn;  // header's date column
    const char* noteColumn;  // header's note column
    const char* name;        // in the log line: "库存调拨单"
};
const EntryKind kEntries[] = {
    {"DB", "jxc_dbsp", "db_", "db_dbrq", "db_note", "库存调拨单"},
    {"BS", "jxc_bssp", "bs_", "bs_bsrq", "bs_note", "商品报损单"},
    {"BY", "jxc_bysp", "by_", "by_byrq", "by_note", "商品报溢单"},
};
// Returns a reference into the constant table, so callers may keep it. An unknown kind throws
// db::Error; where a method calls this outside its atomic step, the exception reaches that
// method's caller instead of becoming an Outcome.
const EntryKind& entryKind(const QString& kind) {
    for (const EntryKind& k : kEntries)
        if (kind.left(2).compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0) return k;
    throw db::Error(QStringLiteral("No stock document kind \"%1\"").arg(kind));
}

}  // namespace

// Pending means a status of 0 or null. The left joins keep a transfer in the list when its
// warehouse or operator row is missing, with an empty name in its place.
Statement PendingTransfersStatement(const QString& search) {
    Statement s;
    s.sql = QStringLiteral(
        "select h.id, h.gl_djh, h.ck_out, h.ck_in, coalesce(o.ck_name,'') dcck, coalesce(i.ck_name,'') drck, h.db_dbrq, "
        "coalesce(u.u_name,'') u_name, h.a_name, h.db_note from jxc_kcdbd h "
        "left join jxc_ckxx o on o.ck_sn=h.ck_out left join jxc_ckxx i on i.ck_sn=h.ck_in "
        "left join jxc_user u on u.u_sn=h.u_sn where coalesce(h.db_status,0)=0");
    QStringList c;
    // Conditions bind by position: the scope must add its parameters before the search does, in
    // the same order as the two texts are joined.
    c << scopedTo({QStringLiteral("h.ck_out"), QStringLiteral("h.ck_in")}, s.params);
    c << ContainsAny({QStringLiteral("h.gl_djh"), QStringLiteral("h.db_note"), QStringLiteral("h.ck_out"),
                      QStringLiteral("h.ck_in"), QStringLiteral("o.ck_jm"), QStringLiteral("o.ck_name"),
                      QStringLiteral("i.ck_jm"), QStringLiteral("i.ck_name")},
                     search.trimmed(), s.params);
    s.sql += docsWhereOf(c) + QStringLiteral(" order by h.gl_djh");
    return s;
}

// Losses and overflows live in separate tables, so two selects with the same columns are united.
// The kind column is needed to tell rows apart, as an id may occur in both tables.
Statement PendingLossesStatement(const QString& search) {
    Statement s;
    QStringList parts;
    // Both halves share one parameter list. Each pass appends its text and its parameters
    // together, so all values of the loss half come before those of the overflow half, as the
    // placeholders do in the united text.
    for (const bool loss : {true, false}) {
        const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
        QString part = QStringLiteral(
                           "select h.id, h.gl_djh, h.%1 rq, '%2' kind, h.ck_sn, coalesce(c.ck_name,'') ck_name, "
                           "coalesce(u.u_name,'') u_name, h.a_name, h.%3_note note from %4 h "
                           "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                           "where coalesce(h.%3_status,0)=0")
                           .arg(loss ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq"),
                                loss ? QStringLiteral("商品报损") : QStringLiteral("商品报溢"), p,
                                loss ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd"));
        QStringList c;
        c << scopedTo({QStringLiteral("h.ck_sn")}, s.params);
        c << ContainsAny({QStringLiteral("h.gl_djh"), QStringLiteral("h.") + p + QStringLiteral("_note")},
                         search.trimmed(), s.params);
        parts << part + docsWhereOf(c);
    }
    s.sql = QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
            QStringLiteral(") order by gl_djh");
    return s;
}

// The number alone decides the kind: a number starting with "DB" in either case is a transfer, and
// one with an unlisted prefix is refused before the database is touched.
Outcome DeletePendingStockDocument(const QString& no) {
    const PendingKind* k = nullptr;
    for (const PendingKind& d : kPending)
        if (no.left(2).compare(QLatin1String(d.code), Qt::CaseInsensitive) == 0) k = &d;
    if (!k) return Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，不是库存单据！"));
    // Each kind names its own position in the kcgl rights, so the right for transfers does not
    // allow deleting a loss.
    if (!HasPermission(QStringLiteral("kcgl"), k->right)) return Outcome::refused(QString::fromUtf8(k->noRight));
    const QString header = QString::fromUtf8(k->header), lines = QString::fromUtf8(k->lines);
    // The status column differs from kind to kind, so its name comes from posting's own table of
    // documents.
    const QString status = QString::fromUtf8(posting::DocTableOf(QString::fromUtf8(k->code))->status);
    // The audited check runs first, then the pending header is deleted. A delete count of 0 means
    // someone else audited or removed the document meanwhile, and the operator is told that it
    // changed.
    return posting::RunAtomically([&] {
        // Lines are shared by the number: an audited header of it keeps them.
        if (posting::Scalar(QStringLiteral("select 1 from %1 where gl_djh=? and coalesce(%2,0)<>0 limit 1")
                                .arg(header, status),
                            {no})
                .isValid() ||
            posting::Exec(QStringLiteral("delete from %1 where gl_djh=? and coalesce(%2,0)=0").arg(header, status),
                          {no}) == 0)
            throw posting::Refused(Outcome::changed(posting::DocumentChangedText(no)));
        // Reached only once a pending header was deleted and no audited one shares the number. It
        // removes the lines of every operator under that number.
        posting::Exec(QStringLiteral("delete from %1 where gl_djh=?").arg(lines), {no});
        WriteLog(QString::fromUtf8(k->logText) + no);
    });
}

Statement LossSummaryStatement(const LossSummaryFilter& f) {
    // Only exactly "BY", in either case, selects overflows; any other text, an empty one included,
    // sums losses. Unlike entryKind this compares the whole text, not its first two letters.
    const bool loss = f.kind.compare(QLatin1String("BY"), Qt::CaseInsensitive) != 0;
    const QString p = loss ? QStringLiteral("bs") : QStringLiteral("by");
    Statement s;
    // Only documents with status 1 are summed, and a null quantity counts as 0. The left join
    // keeps goods that have no jxc_goods row, with their descriptive columns null.
    s.sql = QStringLiteral("select l.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, g.g_sccs, g.g_bz, "
                           "sum(coalesce(l.%1_sl,0)) sl from %2 l join %3 h on h.gl_djh=l.gl_djh "
                           "left join jxc_goods g on g.g_sn=l.g_sn where coalesce(h.%1_status,0)=1 "
                           "and h.%4>=? and h.%4<=?")
                .arg(p, loss ? QStringLiteral("jxc_bssp") : QStringLiteral("jxc_bysp"),
                     loss ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd"),
                     loss ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq"));
    // These two fill the date placeholders and must come first in the list. The time is appended
    // because a stored date with a time of day sorts after the bare date as text, which would drop
    // documents of the last day.
    s.params << f.from << f.to + QStringLiteral(" 23:59:59");
    QStringList c;
    c << WarehouseCondition(QStringLiteral("h.ck_sn"), f.warehouse, s.params);
    // An empty handler and "-1" both mean every handler.
    if (!f.handler.isEmpty() && f.handler != QLatin1String("-1")) {
        c << QStringLiteral("h.u_sn = ?");
        s.params << f.handler;
    }
    c << ContainsAny({QStringLiteral("h.gl_djh"), QStringLiteral("l.") + p + QStringLiteral("_note")}, f.search.trimmed(),
                     s.params);
    // The stocktake filter splits losses into two separate lists by their exact note. Overflows
    // skip it, so stocktakeOnly has no effect on them.
    if (loss) {
        // An empty note is no stocktake note either.
        c << (f.stocktakeOnly ? QStringLiteral("coalesce(h.bs_note,'') = ?") : QStringLiteral("coalesce(h.bs_note,'') <> ?"));
        s.params << QStringLiteral("盘点库存报损");
    }
    s.sql += docsWhereOf(c) + QStringLiteral(" group by l.g_sn order by l.g_sn");
    return s;
}

// The amount of a transfer line. The price counts unless cs_dbdj is "1", which values transfers at
// the sale price: 3 units at price 2 and sale price 5 give 15 under "1" and 6 otherwise.
double TransferAmount(double qty, double price, double salePrice) {
    const double amount = qty * (cs_dbdj == QLatin1String("1") ? salePrice : price);
    // Transfers are rounded only when cs_zjews is on, while loss and overflow amounts are rounded
    // in any case.
    return IsTrue(cs_zjews) ? RoundToDecimals(amount, posting::AmountDec()) : amount;
}

// Fills a line for one goods item from its master row and one batch, without storing it. The
// caller's line is written only on success; a refusal or an exception leaves it as it was.
Outcome QuickAddLine(const QString& kind, const QString& goods, const QString& warehouse, const QString& date,
                     StagedLine* out) {
    try {
        const QString k = kind.left(2).toUpper();
        // If the goods number occurs on several rows, the one with the lowest id is taken.
        const Rows g = posting::Sel(QStringLiteral("select g_sn, dw_name, g_sptm, g_sj, g_jj from jxc_goods where g_sn=? "
                                                   "order by id limit 1"),
                                    {goods});
        if (g.empty()) return Outcome::refused(QStringLiteral("商品“") + goods + QStringLiteral("”不存在！"));
        StagedLine l;
        l.goods = goods;
        l.unit = g.s(0, "dw_name");
        l.barcode = g.s(0, "g_sptm");
        l.salePrice = g.d(0, "g_sj");
        // Picks the batch that expires first. A batch without an expiry date sorts as empty text
        // and so comes before every dated one; equal dates go by the lower id.
        const Rows b = posting::Sel(QStringLiteral("select t_ph, t_yxq, t_scrq, t_sl from jxc_tkc where g_sn=? and ck_sn=? "
                                                   "and t_sl>0 order by coalesce(t_yxq,''), id limit 1"),
                                    {goods, warehouse});
        // Only the chosen batch's stock is noted, not the total of the warehouse. Without any
        // batch in stock the line is refused, except for an overflow, which brings stock in, or
        // when cs_kc is on; then the batch fields stay unset.
        if (!b.empty()) {
            l.batch = b.s(0, "t_ph");
            l.expiry = b.s(0, "t_yxq");
            l.production = b.s(0, "t_scrq");
            l.batchStock = b.d(0, "t_sl");
        } else if (k != QLatin1String("BY") && !IsTrue(cs_kc)) {
            return Outcome::refused(QStringLiteral("商品“") + goods + QStringLiteral("”在该仓库没有库存，不能出库！"));
        }
        // Only transfers are priced here. With cs_dbdj "2" the price is the goods' g_jj, otherwise
        // the cost price in the sending warehouse at the given date.
        if (k == QLatin1String("DB")) {
            l.price = cs_dbdj == QLatin1String("2") ? g.d(0, "g_jj") : GetCostPriceAt(goods, warehouse, date);
            l.amount = TransferAmount(l.qty, l.price, l.salePrice);
        }
        *out = l;
        return Outcome::done();
    } catch (const std::exception& e) {
        // Database errors become a failed outcome, so callers need to test only the outcome.
        return Outcome::failed(QString::fromUtf8(e.what()));
    }
}

// Returns the refusal text, or an empty string when the line may go out. The quantity must be in
// base units because batch stock is: one box of 12 against a batch of 10 is refused. The tolerance
// absorbs floating-point remainders when the batch is used up exactly.
QString BatchShortRefusal(const QString& kind, const StagedLine& l, double baseQty) {
    if (kind.left(2).toUpper() == QLatin1String("BY") || IsTrue(cs_kc) || baseQty <= l.batchStock + kQtyTolerance)
        return {};
    return QStringLiteral("商品“") + l.goods + QStringLiteral("”库存不足，不能出库！");
}

// Finds the goods and the unit behind a barcode, lets QuickAddLine fill the line for the base
// unit, then converts it when the code belongs to a larger or smaller unit.
Outcome BarcodeLine(const QString& kind, const QString& code, const QString& warehouse, const QString& date,
                    StagedLine* out) {
    try {
        QString unit;
        double factor = 1;
        const QString goods = FindGoodsByBarcode(code, &unit, &factor);
        if (goods.isEmpty()) return Outcome::refused(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
        StagedLine l;
        // Filled into a local line, since the stock check further down can still refuse it and the
        // caller's line must stay untouched then.
        const Outcome o = QuickAddLine(kind, goods, warehouse, date, &l);
        if (!o.ok()) return o;
        const QString k = kind.left(2).toUpper();
        // The scanned code replaces the goods' own barcode, so a transfer line keeps the code of
        // the unit really scanned; PutScannedStockLine matches on it.
        l.barcode = code.trimmed();
        // The quantity still counts units of the scanned code, while baseQty carries the factor:
        // one box of 12 is quantity 1 and base quantity 12.
        if (factor != 1) {
            l.unit = unit;
            l.baseQty = factor;
            if (k == QLatin1String("DB")) {
                // Prices of the unit's own row win over converted ones. Without such a row they
                // are multiplied: a piece price of 2.5 and a factor of 12 give 30. A cost price is
                // multiplied in either case, as the unit row's g_jj is used only with cs_dbdj "2".
                const Rows u = posting::Sel(QStringLiteral("select g_jj, g_sj from jxc_goodsdw where g_sn=? and dw_name=? "
                                                           "order by id limit 1"),
                                            {goods, unit});
                l.salePrice = u.empty() ? l.salePrice * factor : u.d(0, "g_sj");
                l.price = cs_dbdj == QLatin1String("2") && !u.empty() ? u.d(0, "g_jj") : l.price * factor;
                // QuickAddLine's amount was based on the base unit's prices, so it has to be
                // worked out again.
                l.amount = TransferAmount(l.qty, l.price, l.salePrice);
            }
        }
        // QuickAddLine only made sure that the batch holds something; only here is the factor
        // known, so only here can the full base quantity be compared.
        const QString shortage = BatchShortRefusal(kind, l, l.baseQty);
        if (!shortage.isEmpty()) return Outcome::refused(shortage);
        *out = l;
        return Outcome::done();
    } catch (const std::exception& e) {
        return Outcome::failed(QString::fromUtf8(e.what()));
    }
}

// Stores one line under the number and returns its id. The amount is worked out anew from quantity
// and prices, so l.amount is not relied on.
qint64 InsertStockLine(const QString& kind, const QString& no, const StagedLine& l) {
    const EntryKind& k = entryKind(kind);
    // Only transfers store a sale price, a base quantity, a unit and a barcode; loss and overflow
    // lines have one quantity and one price.
    if (QLatin1String(k.code) == QLatin1String("DB")) {
        posting::Exec(QStringLiteral("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, "
                                     "g_sptm, a_name, a_inst, t_ph, t_scrq, t_yxq) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {no, l.goods, l.qty, l.price, l.salePrice, TransferAmount(l.qty, l.price, l.salePrice), l.baseQty,
                       l.unit, l.barcode, CurrentOperatorName, ProgramKey(), l.batch, l.production, l.expiry});
    } else {
        const QString p = QString::fromLatin1(k.prefix);
        posting::Exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2sl, %2dj, %2zje, a_name, a_inst, t_ph, t_scrq, "
                                     "t_yxq) values (?,?,?,?,?,?,?,?,?,?)")
                          .arg(QString::fromLatin1(k.lines), p),
                      {no, l.goods, l.qty, l.price, RoundToDecimals(l.qty * l.price, posting::AmountDec()),
                       CurrentOperatorName, ProgramKey(), l.batch, l.production, l.expiry});
    }
    // Must follow the insert directly, as another insert in between would change the id.
    return posting::LastInsertId();
}

// Adds a scanned line to a document whose number is settled by WriteEntryLines, or raises the
// quantity of a matching line. The result tells the caller which line to show and whether it was
// increased.
ScanResult PutScannedStockLine(const QString& kind, QString* entryNo, const QString& date, const StagedLine& l,
                               bool refuseDuplicate) {
    ScanResult r;
    const EntryKind& k = entryKind(kind);
    const QString lines = QString::fromLatin1(k.lines);
    const bool transfer = QLatin1String(k.code) == QLatin1String("DB");
    r.outcome = WriteEntryLines(QString::fromLatin1(k.code), entryNo, date, [&](const QString& no) {
        // Looks at lines of any operator under the number, and comes before the merging below;
        // with refuseDuplicate set, goods already present are refused rather than increased.
        if (refuseDuplicate &&
            posting::Scalar(QStringLiteral("select 1 from %1 where gl_djh=? and g_sn=? limit 1").arg(lines), {no, l.goods})
                .isValid())
            throw posting::Refused(Outcome::refused(
                QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"), Outcome::Icon::Information));
        if (IsTrue(cs_possk)) {
            // One unit more on the operator's line of the same goods (and, for a transfer, the same code).
            const Rows same = posting::Sel(
                QStringLiteral("select id, %1sl sl, %1dj dj%2 from %3 where gl_djh=? and g_sn=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)%4 "
                               "order by id limit 1")
                    .arg(QString::fromLatin1(k.prefix), transfer ? QStringLiteral(", db_sj sj") : QString(), lines,
                         transfer ? QStringLiteral(" and coalesce(g_sptm,'')=?") : QString()),
                transfer ? QVariantList{no, l.goods, CurrentOperatorName, ProgramKey(), l.barcode}
                         : QVariantList{no, l.goods, CurrentOperatorName, ProgramKey()});
            // The stored line's price stays in force, so a price entered by hand survives another
            // scan; only quantity and amount move.
            if (!same.empty()) {
                const double qty = same.d(0, "sl") + 1;
                r.lineId = same.i(0, "id");
                r.increased = true;
                // The quantity rises by 1 but the base quantity by the unit's factor. A line of 2
                // boxes of 12 at 30 goes from 2, 24 and 60 to 3, 36 and 90 when transfers are
                // valued at the price.
                if (transfer)
                    posting::Exec(QStringLiteral("update jxc_dbsp set db_sl=?, db_zsl=coalesce(db_zsl,0)+?, db_zje=? where id=?"),
                                  {qty, l.baseQty, TransferAmount(qty, same.d(0, "dj"), same.d(0, "sj")), r.lineId});
                else
                    posting::Exec(QStringLiteral("update %1 set %2sl=?, %2zje=? where id=?").arg(lines, QString::fromLatin1(k.prefix)),
                                  {qty, RoundToDecimals(qty * same.d(0, "dj"), posting::AmountDec()), r.lineId});
                return;
            }
        }
        r.lineId = InsertStockLine(kind, no, l);
    });
    // The id may have been set before the step failed, so it is cleared lest the caller select a
    // line that was not kept.
    if (!r.outcome.ok()) r.lineId = 0;
    return r;
}

namespace {

// Decides between the two line layouts; every kind but "DB" uses the loss and overflow columns.
bool isTransfer(const EntryKind& k) { return QLatin1String(k.code) == QLatin1String("DB"); }
double lossAmount(double qty, double price) { return RoundToDecimals(qty * price, posting::AmountDec()); }

// The pending document's number, refused when it is no longer pending.
QString pendingNumberOf(const EntryKind& k, qint64 headerId) {
    const posting::DocTable& d = *posting::DocTableOf(QString::fromLatin1(k.code));
    const Rows h = posting::Sel(QStringLiteral("select gl_djh, coalesce(%1,0) st from %2 where id=?")
                                    .arg(QString::fromLatin1(d.status), QString::fromLatin1(d.header)),
                                {headerId});
    // A missing header and an audited one get the same answer, because either way the lines must
    // no longer change.
    if (h.empty() || h.i(0, "st") != 0)
        throw posting::Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
    return h.s(0, "gl_djh");
}

}  // namespace

// Reads a line from any of the three stores into one common shape, so an editor need not know the
// table behind it.
StockLineValues ReadStockLine(const QString& kind, LineStore store, qint64 id) {
    const EntryKind& k = entryKind(kind);
    StockLineValues v;
    // Lines of a pending document are read by id alone, whoever entered them; staged and unsaved
    // lines only if they are the operator's own.
    const QString own = store == LineStore::Pending ? QString() : QStringLiteral(" and ") + OwnRows();
    // The id comes first because "id=?" stands before the own-rows condition in each query.
    const QVariantList params = store == LineStore::Pending ? QVariantList{id} : QVariantList{id} + OwnParams();
    Rows r;
    if (store == LineStore::Staging) {
        // In the staging table the sale price sits in ts_dzl and the base quantity in ts_zsl.
        r = posting::Sel(QStringLiteral("select g_sn, dw_name, g_sptm, t_ph, t_yxq, t_scrq, ts_note note, ts_sl sl, "
                                        "ts_zsl zsl, ts_dj dj, ts_dzl sj from jxc_tempspxf2 where id=?") + own,
                         params);
    } else if (isTransfer(k)) {
        r = posting::Sel(QStringLiteral("select g_sn, dw_name, g_sptm, t_ph, t_yxq, t_scrq, '' note, db_sl sl, "
                                        "db_zsl zsl, db_dj dj, db_sj sj from jxc_dbsp where id=?") + own,
                         params);
    } else {
        // These tables have no unit, barcode or sale price, so blanks and 0 stand in, and the
        // quantity doubles as the base quantity.
        const QString p = QString::fromLatin1(k.prefix);
        r = posting::Sel(QStringLiteral("select g_sn, '' dw_name, '' g_sptm, t_ph, t_yxq, t_scrq, %1note note, %1sl sl, "
                                        "%1sl zsl, %1dj dj, 0 sj from %2 where id=?")
                                 .arg(p, QString::fromLatin1(k.lines)) + own,
                         params);
    }
    // A line that is gone or not the operator's own yields untouched values; callers can tell by
    // the empty goods number.
    if (r.empty()) return v;
    v.goods = r.s(0, "g_sn");
    v.unit = r.s(0, "dw_name");
    v.barcode = r.s(0, "g_sptm");
    v.batch = r.s(0, "t_ph");
    v.expiry = r.s(0, "t_yxq");
    v.production = r.s(0, "t_scrq");
    v.note = r.s(0, "note");
    v.qty = r.d(0, "sl");
    v.baseQty = r.d(0, "zsl");
    v.price = r.d(0, "dj");
    v.salePrice = r.d(0, "sj");
    return v;
}

namespace {
// A line's figures finite and within the money range.
Outcome stockLineFigures(const StockLineValues& v) {
    // The product is tested besides the single figures, as two acceptable numbers can multiply to
    // one beyond the range.
    if (const Outcome o = money::CheckAmounts({v.price, v.salePrice, v.price * v.qty}); !o.ok()) return o;
    return money::CheckQuantities({v.qty, v.baseQty});
}
}  // namespace

// Puts a line into the operator's staging rows, or changes one there. An id of 0 inserts; any
// other id updates that row and leaves its goods number alone.
Outcome StageStockLine(const QString& kind, const StockLineValues& v, qint64 stagedId) {
    if (const Outcome o = stockLineFigures(v); !o.ok()) return o;
    // A transfer's prices are stored as entered: never below zero.
    if (v.price < 0 || v.salePrice < 0) return Outcome::refused(QStringLiteral("单价不能为负数！"));
    return posting::RunAtomically([&] {
        const EntryKind& k = entryKind(kind);
        const bool transfer = isTransfer(k);
        // A loss or overflow is valued when it is copied.
        const double price = transfer ? v.price : 0, sale = transfer ? v.salePrice : 0;
        const double amount = transfer ? TransferAmount(v.qty, v.price, v.salePrice) : 0;
        // A loss or overflow is counted in base units only, so both quantities are the same.
        const double base = transfer ? v.baseQty : v.qty;
        if (stagedId == 0)
            posting::Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_zsl, ts_dj, ts_dzl, ts_zje, dw_name, "
                                         "g_sptm, t_ph, t_yxq, t_scrq, ts_note, a_name, a_inst) "
                                         "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {v.goods, v.qty, base, price, sale, amount, v.unit, v.barcode, v.batch, v.expiry,
                           v.production, v.note, CurrentOperatorName, ProgramKey()});
        else
            posting::Exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?, ts_zsl=?, ts_dj=?, ts_dzl=?, ts_zje=?, "
                                         "dw_name=?, g_sptm=?, t_ph=?, t_yxq=?, t_scrq=?, ts_note=? where id=? and a_name=? and coalesce(a_inst,'') in ('',?)"),
                          {v.qty, base, price, sale, amount, v.unit, v.barcode, v.batch, v.expiry, v.production,
                           v.note, stagedId, CurrentOperatorName, ProgramKey()});
    });
}

// Stages goods with the defaults QuickAddLine finds, going through StageStockLine so that the same
// range and sign checks apply.
Outcome StageQuickAdd(const QString& kind, const QString& goods, const QString& warehouse, const QString& date) {
    StagedLine l;
    const Outcome o = QuickAddLine(kind, goods, warehouse, date, &l);
    if (!o.ok()) return o;
    StockLineValues v;
    v.goods = l.goods;
    v.unit = l.unit;
    v.barcode = l.barcode;
    v.batch = l.batch;
    v.expiry = l.expiry;
    v.production = l.production;
    v.qty = l.qty;
    v.baseQty = l.baseQty;
    v.price = l.price;
    v.salePrice = l.salePrice;
    return StageStockLine(kind, v);
}

// Changes one stored line, of a pending document or of an entry not yet saved. Everything runs in
// one atomic step, so the pending check and the update belong together.
Outcome UpdateStockLine(const QString& kind, LineStore store, qint64 lineId, const StockLineValues& v) {
    if (const Outcome o = stockLineFigures(v); !o.ok()) return o;
    // A transfer's prices are stored as entered: never below zero.
    if (v.price < 0 || v.salePrice < 0) return Outcome::refused(QStringLiteral("单价不能为负数！"));
    return posting::RunAtomically([&] {
        const EntryKind& k = entryKind(kind);
        const QString lines = QString::fromLatin1(k.lines);
        QString where = QStringLiteral(" where id=?");
        QVariantList key{lineId};
        // The line leads to its number and the number to a header still pending. An empty number
        // means the line was deleted, and no header means the document was audited or removed;
        // both are refused.
        if (store == LineStore::Pending) {
            const QString no = posting::Text(posting::Scalar(
                QStringLiteral("select gl_djh from %1 where id=?").arg(lines), {lineId}));
            const posting::DocTable& d = *posting::DocTableOf(QString::fromLatin1(k.code));
            const Rows h = posting::Sel(QStringLiteral("select id from %1 where gl_djh=? and coalesce(%2,0)=0 limit 1")
                                            .arg(QString::fromLatin1(d.header), QString::fromLatin1(d.status)),
                                        {no});
            if (no.isEmpty() || h.empty())
                throw posting::Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
        } else {
            where += QStringLiteral(" and ") + OwnRows();
            // Appended after the line id, in the order in which the condition text was extended.
            key << OwnParams();
        }
        int n = 0;
        if (isTransfer(k)) {
            n = posting::Exec(QStringLiteral("update jxc_dbsp set db_sl=?, db_zsl=?, db_dj=?, db_sj=?, db_zje=?, dw_name=?, "
                                             "g_sptm=?, t_ph=?, t_yxq=?, t_scrq=?, a_name=?") + where,
                              QVariantList{v.qty, v.baseQty, v.price, v.salePrice,
                                           TransferAmount(v.qty, v.price, v.salePrice), v.unit, v.barcode, v.batch,
                                           v.expiry, v.production, CurrentOperatorName} + key);
        } else {
            const QString p = QString::fromLatin1(k.prefix);
            // The price of a loss or overflow is its cost and cannot be edited here: v.price is
            // ignored and the stored one used. Changing the quantity to 4 on a line stored at 2.5
            // gives an amount of 10.
            const double price = posting::ScalarNum(
                QStringLiteral("select coalesce(%1dj,0) from %2 where id=?").arg(p, lines), {lineId});
            n = posting::Exec(QStringLiteral("update %1 set %2sl=?, %2zje=?, %2note=?, t_ph=?, t_yxq=?, t_scrq=?, a_name=?")
                                      .arg(lines, p) + where,
                              QVariantList{v.qty, lossAmount(v.qty, price), v.note, v.batch, v.expiry, v.production,
                                           CurrentOperatorName} + key);
        }
        // Exactly one row must have changed; 0 means the line was deleted or is not the operator's
        // own, and the throw keeps that from passing as success.
        if (n != 1)
            throw posting::Refused(Outcome::changed(QStringLiteral("该商品已被其他操作员修改或删除，本次操作未执行！")));
    });
}

// Moves the operator's staged lines into a document. With a headerId above 0 they join that
// pending document and entryNo is not read; otherwise entryNo must point to the proposed number.
Outcome CopyStagedStockLines(const QString& kind, QString* entryNo, const QString& date, qint64 headerId,
                             const QString& warehouse) {
    QString settled;
    const Outcome o = posting::RunAtomically([&] {
        const EntryKind& k = entryKind(kind);
        const QString no = headerId > 0 ? pendingNumberOf(k, headerId)
                                        : SettleDocNo(QString::fromLatin1(k.code), *entryNo, date);
        if (isTransfer(k)) {
            // Transfer lines are copied as staged, prices and amount included. The number and the
            // program key fill the select list and so precede the parameters of the own-rows
            // condition.
            posting::Exec(QStringLiteral("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, "
                                         "g_sptm, a_name, a_inst, t_ph, t_scrq, t_yxq) select ?, g_sn, ts_sl, ts_dj, "
                                         "ts_dzl, ts_zje, ts_zsl, dw_name, g_sptm, a_name, ?, t_ph, t_scrq, t_yxq "
                                         "from jxc_tempspxf2 where ") +
                              OwnRows() + QStringLiteral(" and coalesce(g_sn,'')<>'' order by id"),
                          QVariantList{no, ProgramKey()} + OwnParams());
        } else {
            // Staged losses and overflows carry no price, so each line takes kc_cbj of its goods
            // in the given warehouse at this moment: 3 units at a cost of 2.5 are stored with an
            // amount of 7.5.
            const Rows staged = posting::Sel(
                QStringLiteral("select t.g_sn, t.ts_sl, t.ts_note, t.t_ph, t.t_scrq, t.t_yxq, k.kc_cbj from jxc_tempspxf2 t "
                               "join jxc_kcsp k on k.g_sn=t.g_sn and k.ck_sn=? where t.a_name=? and coalesce(t.a_inst,'') in ('',?) order by t.id"),
                {warehouse, CurrentOperatorName, ProgramKey()});
            const QString p = QString::fromLatin1(k.prefix);
            for (int i = 0; i < staged.size(); ++i)
                posting::Exec(QStringLiteral("insert into %1 (gl_djh, g_sn, %2sl, %2dj, %2zje, %2note, a_name, a_inst, "
                                             "t_ph, t_scrq, t_yxq) values (?,?,?,?,?,?,?,?,?,?,?)")
                                  .arg(QString::fromLatin1(k.lines), p),
                              {no, staged.s(i, "g_sn"), staged.d(i, "ts_sl"), staged.d(i, "kc_cbj"),
                               lossAmount(staged.d(i, "ts_sl"), staged.d(i, "kc_cbj")), staged.s(i, "ts_note"),
                               CurrentOperatorName, ProgramKey(), staged.s(i, "t_ph"), staged.s(i, "t_scrq"), staged.s(i, "t_yxq")});
        }
        // Cleared in the same step as the copy, so a second call does not add the same lines
        // again.
        posting::Exec(QStringLiteral("delete from jxc_tempspxf2 where a_name=? and coalesce(a_inst,'') in ('',?)"), {CurrentOperatorName, ProgramKey()});
        settled = no;
    });
    // The settled number is handed back only after success, so a failed copy leaves the caller's
    // proposed number as it was.
    if (o.ok() && headerId == 0 && entryNo) *entryNo = settled;
    return o;
}

// Lists the batches for choosing by hand, latest row first; QuickAddLine instead takes the
// earliest expiry by itself.
Statement BatchesWithStockStatement(const QString& goods, const QString& warehouse) {
    return {QStringLiteral("select t.id, t.g_sn, g.g_name, t.t_ph, t.t_yxq, t.t_scrq, t.t_sl from jxc_tkc t "
                           "left join jxc_goods g on g.g_sn=t.g_sn where t.g_sn=? and t.ck_sn=? and t.t_sl>0 "
                           "order by t.id desc"),
            {goods, warehouse}};
}

// Saves the header over lines already stored under the number, and audits the document if asked.
// The outcome speaks of saving only; r.audited and r.notice tell how the audit went.
StockEntrySave SaveStockEntry(const QString& kind, const StockEntryHeader& h, bool auditNow) {
    StockEntrySave r;
    const EntryKind& k = entryKind(kind);
    const QString code = QString::fromLatin1(k.code);
    const bool transfer = code == QLatin1String("DB");
    const QString status = QString::fromLatin1(posting::DocTableOf(code)->status);
    int lineCount = 0;
    r.outcome = posting::RunAtomically([&] {
        if (transfer && h.warehouse == h.inWarehouse)
            throw posting::Refused(Outcome::refused(QStringLiteral("调出仓库与调入仓库不能相同！"), Outcome::Icon::Information));
        const QString no = SettleDocNo(code, h.proposedNo, h.date);
        // Counts only lines of this operator and program key, or without a key. A document without
        // any is refused, so no header is saved over nothing.
        lineCount = int(posting::ScalarNum(
            QStringLiteral("select count(*) from %1 where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)").arg(QString::fromLatin1(k.lines)),
            {no, CurrentOperatorName, ProgramKey()}));
        if (lineCount == 0)
            throw posting::Refused(Outcome::refused(QStringLiteral("单据中没有业务发生，不能保存！"), Outcome::Icon::Information));
        HeaderValues v;
        if (transfer) {
            v = {{QStringLiteral("ck_out"), h.warehouse}, {QStringLiteral("ck_in"), h.inWarehouse}};
        } else {
            v = {{QStringLiteral("ck_sn"), h.warehouse}};
        }
        const QString note = transfer ? SanitizeName(h.note) : h.note.trimmed();
        const posting::DocTable& d = *posting::DocTableOf(code);
        // The header is stored as pending, with status 0 and empty checker and check date, even
        // when an audit follows at once; the audit is what moves it on.
        v << qMakePair(QString::fromLatin1(k.dateColumn), QVariant(h.date))
          << qMakePair(QStringLiteral("u_sn"), QVariant(h.handler))
          << qMakePair(QString::fromLatin1(k.noteColumn), QVariant(note)) << qMakePair(status, QVariant(0))
          << qMakePair(QString::fromLatin1(d.checker), QVariant(QString()))
          << qMakePair(QString::fromLatin1(d.chkrq), QVariant(QString()));
        // The number and id are taken from what was really saved, and the log line and the audit
        // use these.
        const SavedDocument saved = SaveDocumentHeader(code, no, h.date, v);
        r.id = saved.id;
        r.number = saved.number;
        if (!auditNow)
            WriteLog(QStringLiteral("增加未审核") + QString::fromUtf8(k.name) + saved.number + QStringLiteral("，共") +
                     QString::number(lineCount) + QStringLiteral("种商品"));
    });
    // From here on the saving step is over. A refused audit therefore does not undo it: the
    // document stays pending and the outcome stays ok.
    if (!r.outcome.ok() || !auditNow) return r;
    // Anything but "ok" is the reason why auditing is not allowed, and is passed on as the notice.
    const QString allowed = CheckAuditAllowed(r.number, h.date);
    if (allowed != QLatin1String("ok")) {
        r.notice = allowed;
        return r;
    }
    const Outcome audit = transfer                     ? AuditTransfer(r.id)
                          : code == QLatin1String("BS") ? AuditLoss(r.id)
                                                        : AuditOverflow(r.id);
    if (audit.ok()) r.audited = true;
    else r.notice = audit.text();
    return r;
}

}  // namespace stock
