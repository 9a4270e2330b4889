// Entering the lines of a goods receipt (RK): picking purchase-receipt
// lines, their quantities, the whole receipt at once and the barcode entry.
#include "services/purchasing/goodsreceipt.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/core/lookups.h"
#include "services/posting/posting_sql.h"

using namespace posting;

namespace {

const QString kRk = QStringLiteral("RK");
// Lines with this g_sn are left out wherever purchase lines are read for receiving, so they can be
// neither picked nor scanned.
const QString kNoGoods = QStringLiteral("00000000");

// Still a refusal, so throwing it undoes the transaction like the others; only the icon is milder.
// Documents or lines that someone else has altered meanwhile are answered with Outcome::changed
// instead.
Outcome info(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

// The purchase-receipt line as a goods receipt reads it.
const char* const kLineColumns =
    "l.id2, l.j_sn, l.g_sn, coalesce(l.dw_name,'') dw_name, coalesce(l.g_sptm,'') g_sptm, "
    "coalesce(l.t_ph,'') t_ph, coalesce(l.t_scrq,'') t_scrq, coalesce(l.t_yxq,'') t_yxq, "
    "coalesce(l.jh_sl,0) jh_sl, coalesce(l.jh_rksl,0) jh_rksl, coalesce(l.jh_qxsl,0) jh_qxsl, "
    "coalesce(l.jh_zsl,0) jh_zsl";

// Expects a row selected with kLineColumns, whose coalesce calls turn NULL texts into '' and NULL
// quantities into 0. All readers of purchase lines in the entry routines go through here, so they
// share one way of finding the factor.
ReceiptLineInfo lineOf(const Rows& r, int n) {
    ReceiptLineInfo i;
    i.id2 = r.i(n, "id2");
    i.receipt = r.s(n, "j_sn");
    i.goods = r.s(n, "g_sn");
    i.unit = r.s(n, "dw_name");
    i.barcode = r.s(n, "g_sptm");
    i.batch = r.s(n, "t_ph");
    i.production = r.s(n, "t_scrq");
    i.expiry = r.s(n, "t_yxq");
    i.bought = r.d(n, "jh_sl");
    i.received = r.d(n, "jh_rksl");
    i.cancelled = r.d(n, "jh_qxsl");
    const double base = r.d(n, "jh_zsl");
    // The line's own ratio wins over the goods' unit table: 2 bought with a base quantity of 20
    // gives 10. Only when either figure is 0, and the ratio would be undefined or useless, is the
    // factor looked up by unit.
    i.factor = i.bought != 0 && base != 0 ? base / i.bought : GetUnitFactor(i.goods, i.unit);
    return i;
}

// The quantity refusals of a line: 0, below 0, more than is open.
void checkQty(const ReceiptLineInfo& line, double qty) {
    // Must be the first check: ReadReceiptLine answers an empty record with id2 0 for a line it
    // does not find, and the quantities of such a record mean nothing.
    if (line.id2 == 0) throw Refused(info(QStringLiteral("该商品的采购进货记录不存在或已被删除！")));
    if (qty == 0) throw Refused(info(QStringLiteral("数量不能为0！")));
    if (qty < 0) throw Refused(info(QStringLiteral("数量不能为0或负数！")));
    // The small tolerance absorbs binary rounding. Bought 1 and received 0.9 leaves
    // 0.09999999999999998 open, and a typed 0.1 would be refused without it.
    if (qty > line.open() + 1e-9) throw Refused(info(QStringLiteral("入库数量不能大于进货数量！")));
}

// The number of a pending goods receipt, refused when it is pending no more.
QString pendingNumber(qint64 headerId) {
    // A NULL rk_status counts as pending. A deleted header and an audited one get the same answer.
    // Call it inside the transaction that writes the lines, or the state may change between the
    // check and the write.
    const Rows h = Sel(QStringLiteral("select gl_djh, coalesce(rk_status,0) st from jxc_rkd where id=?"), {headerId});
    if (h.empty() || h.i(0, "st") != 0)
        throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
    return h.s(0, "gl_djh");
}

// Stores the quantity twice, as entered and in base units: 3 at factor 10 gives rk_sl 3 and rk_zsl
// 30. j_sn and id2 tie the row to its purchase line. The quantity is not checked here, and the
// purchase line's jh_rksl is left alone.
void insertLine(const QString& no, const ReceiptLineInfo& l, double qty, const QString& barcode, const QString& date) {
    Exec(QStringLiteral("insert into jxc_rksp (gl_djh, rk_sl, g_sn, a_name, a_inst, j_sn, id2, t_ph, t_scrq, t_yxq, "
                        "rk_zsl, dw_name, g_sptm, t_jhrq) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {no, qty, l.goods, CurrentOperatorName, ProgramKey(), l.receipt, l.id2, l.batch, l.production, l.expiry, qty * l.factor,
          l.unit, barcode, date});
}

}  // namespace

// Looks at the line only, not at whether its purchase receipt is audited. Should several rows
// share an id2, the one with the lowest id is taken. An id2 of 0 and a missing line both give the
// empty record that checkQty refuses.
ReceiptLineInfo ReadReceiptLine(qint64 id2) {
    if (id2 == 0) return {};
    const Rows r = Sel(QStringLiteral("select %1 from jxc_jhsp l where l.id2=? and l.g_sn<>? order by l.id limit 1")
                           .arg(QLatin1String(kLineColumns)),
                       {id2, kNoGoods});
    return r.empty() ? ReceiptLineInfo{} : lineOf(r, 0);
}

// Searches two places: the operator's staging rows, where the key is kept as text in ghs_sn, and
// then the lines already stored under the document's number. A staging row with an empty a_inst
// counts as the operator's own.
bool ReceiptLineAlreadyPicked(qint64 id2, const QString& no, qint64 headerId) {
    if (!Sel(QStringLiteral("select 1 from jxc_tempspxf2 where a_name=? and coalesce(a_inst,'') in ('',?) and ghs_sn=? limit 1"),
             {CurrentOperatorName, ProgramKey(), QString::number(id2)})
             .empty())
        return true;
    // For a saved document the number is read from its header, and `no` is ignored.
    const QString number =
        headerId > 0 ? ScalarText(QStringLiteral("select gl_djh from jxc_rkd where id=?"), {headerId}) : no;
    return !Sel(QStringLiteral("select 1 from jxc_rksp where gl_djh=? and id2=? limit 1"), {number, id2}).empty();
}

// The purchase line is read again inside the transaction, so the quantity is judged against what
// is open now and not against what the picker showed. A refusal is thrown before the insert.
Outcome StageReceiptLine(qint64 id2, double qty, const QString& deliveryDate) {
    return RunAtomically([&] {
        const ReceiptLineInfo l = ReadReceiptLine(id2);
        checkQty(l, qty);
        Exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_zsl, a_name, a_inst, ghs_sn, t_zp, t_ph, t_yxq, "
                            "t_scrq, dw_name, g_sptm, t_jhrq) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
             {l.goods, qty, qty * l.factor, CurrentOperatorName, ProgramKey(), QString::number(l.id2), l.receipt, l.batch, l.expiry,
              l.production, l.unit, l.barcode, deliveryDate});
    });
}

// Changes the quantity of one line in any of three places: a staging row, a line of a pending
// document, or a line of the operator's own entry. All three read the row, find its purchase line
// and check the new quantity before the update. The base quantity is written along with the
// entered one, because a change to only one of them would break the ratio.
Outcome StoreReceiptLineQty(LineStore store, qint64 lineId, double qty, const QString& deliveryDate) {
    return RunAtomically([&] {
        const bool staged = store == LineStore::Staging;
        const QString table = staged ? QStringLiteral("jxc_tempspxf2") : QStringLiteral("jxc_rksp");
        // Staging keeps the purchase line's key as text in ghs_sn, the document lines as a number
        // in id2. Both are selected under the name k, so the check below is the same for either.
        const QString key = staged ? QStringLiteral("cast(ghs_sn as integer)") : QStringLiteral("id2");
        // Lines of a pending document are found whoever entered them; staging rows and entry lines
        // only when they are the operator's own.
        const QString own = store == LineStore::Pending ? QString() : QStringLiteral(" and ") + OwnRows();
        // The order of the values must follow the placeholders: the id first, then those of the
        // ownership condition, which are added only when that condition is in the SQL.
        QVariantList p{lineId};
        if (!own.isEmpty()) p << OwnParams();
        const Rows row = Sel(QStringLiteral("select %1 k, %2 from %3 where id=?%4")
                                 .arg(key, staged ? QStringLiteral("''") : QStringLiteral("gl_djh"), table, own),
                             p);
        if (row.empty()) throw Refused(Outcome::changed(QStringLiteral("该商品行已被删除，本次修改未执行！")));
        if (store == LineStore::Pending) {
            const QString no = row.s(0, "gl_djh");
            // The line may still exist although its document was audited meanwhile, so the header
            // is checked as well. Changing an audited line would part it from the stock already
            // booked.
            if (ScalarNum(QStringLiteral("select count(*) from jxc_rkd where gl_djh=? and coalesce(rk_status,0)=0"),
                          {no}) == 0)
                throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员审核或删除，本次操作未执行！")));
        }
        const ReceiptLineInfo l = ReadReceiptLine(row.i(0, "k"));
        checkQty(l, qty);
        // Each branch updates its own table. The pending one also puts the current operator's name
        // on the line, while the other two repeat the ownership condition of the read.
        if (staged)
            Exec(QStringLiteral("update jxc_tempspxf2 set ts_sl=?, ts_zsl=?, t_jhrq=? where id=? and a_name=? and coalesce(a_inst,'') in ('',?)"),
                 {qty, qty * l.factor, deliveryDate, lineId, CurrentOperatorName, ProgramKey()});
        else if (store == LineStore::Pending)
            Exec(QStringLiteral("update jxc_rksp set rk_sl=?, rk_zsl=?, t_jhrq=?, a_name=? where id=?"),
                 {qty, qty * l.factor, deliveryDate, CurrentOperatorName, lineId});
        else
            Exec(QStringLiteral("update jxc_rksp set rk_sl=?, rk_zsl=?, t_jhrq=? where id=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                 {qty, qty * l.factor, deliveryDate, lineId, CurrentOperatorName, ProgramKey()});
    });
}

// Turns staging rows into document lines: t_zp becomes j_sn again and ghs_sn the numeric id2.
// Quantities are copied as staged, without a new look at what is open. Rows with an empty g_sn are
// left behind.
Outcome CopyStagedReceiptLines(QString* entryNo, const QString& entryDate, qint64 headerId) {
    auto copy = [&](const QString& no) {
        Exec(QStringLiteral("insert into jxc_rksp (gl_djh, rk_sl, g_sn, a_name, a_inst, j_sn, id2, t_ph, t_scrq, t_yxq, "
                            "rk_zsl, dw_name, g_sptm, t_jhrq) select ?, ts_sl, g_sn, a_name, ?, t_zp, cast(ghs_sn as integer), "
                            "t_ph, t_scrq, t_yxq, ts_zsl, dw_name, g_sptm, t_jhrq from jxc_tempspxf2 where a_name=? and coalesce(a_inst,'') in ('',?) "
                            "and coalesce(g_sn,'')<>'' order by id"),
             {no, ProgramKey(), CurrentOperatorName, ProgramKey()});
        ClearPrintScratch();
    };
    // A saved document keeps its number, so entryNo is not touched on this path. pendingNumber
    // runs within the same transaction as the copy and throws before a row is written.
    if (headerId > 0) return RunAtomically([&] { copy(pendingNumber(headerId)); });
    return WriteEntryLines(kRk, entryNo, entryDate, copy);
}

// Fills the entry with the full open quantity of each open line, dated today. The result replaces
// the operator's earlier lines under that number and is not added to them. A receipt that is not
// audited finds no rows and gets the same text as one with nothing left to receive.
Outcome ReceiveWholeReceipt(const QString& receiptNo, QString* entryNo, const QString& entryDate) {
    return WriteEntryLines(kRk, entryNo, entryDate, [&](const QString& no) {
        const Rows r = Sel(QStringLiteral("select %1 from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn where l.j_sn=? "
                                          "and h.j_status=1 and l.g_sn<>? and ")
                                   .arg(QLatin1String(kLineColumns)) +
                               OpenReceiptQtySql() + QStringLiteral(">0 order by l.id"),
                           {receiptNo, kNoGoods});
        if (r.empty())
            throw Refused(info(QStringLiteral("单据：") + receiptNo + QStringLiteral("，没有未入库的商品！")));
        // Without this delete, a second call for the same receipt would enter its lines twice.
        // Lines of other operators under the number stay.
        Exec(QStringLiteral("delete from jxc_rksp where gl_djh=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"), {no, CurrentOperatorName, ProgramKey()});
        for (int n = 0; n < r.size(); ++n) {
            const ReceiptLineInfo l = lineOf(r, n);
            insertLine(no, l, l.open(), l.barcode, Today());
        }
    });
}

// Adds one unit of the first open purchase line that carries the scanned code in the given
// warehouse, and answers the new line's id so that the caller can find it.
ScanResult ScanReceiptBarcode(const QString& code, const QString& warehouse, QString* entryNo,
                              const QString& entryDate) {
    ScanResult res;
    QString text = code.trimmed();
    // Only the text before the first full-width comma is the code: "690123，5" is searched as
    // "690123".
    const int comma = text.indexOf(QStringLiteral("，"));
    if (comma >= 0) text = text.left(comma).trimmed();
    // An empty scan returns the untouched result before a number is settled, so nothing is
    // written.
    if (text.isEmpty()) return res;
    res.outcome = WriteEntryLines(kRk, entryNo, entryDate, [&](const QString& no) {
        const Rows r = Sel(QStringLiteral("select %1 from jxc_jhsp l join jxc_jhd h on h.j_sn=l.j_sn where h.j_status=1 "
                                          "and h.ck_sn=? and l.g_sptm=? and l.g_sn<>? and ")
                                   .arg(QLatin1String(kLineColumns)) +
                               OpenReceiptQtySql() + QStringLiteral(">0 order by l.id limit 1"),
                           {warehouse, text, kNoGoods});
        if (r.empty())
            throw Refused(info(QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！")));
        const ReceiptLineInfo l = lineOf(r, 0);
        // Entering a line does not lower its open quantity, so a second scan of the code finds the
        // same purchase line again and stops here. More units are entered by changing the quantity
        // of the existing line.
        if (!Sel(QStringLiteral("select 1 from jxc_rksp where gl_djh=? and id2=? limit 1"), {no, l.id2}).empty())
            throw Refused(info(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")));
        insertLine(no, l, 1, text, Today());
        // Must directly follow the insert; another insert in between would put a different id
        // here.
        res.lineId = LastInsertId();
    });
    return res;
}
