/*
 * Brings purchase lines into an entry from two sources, workbook sheets and audited purchase
 * orders. A sheet goes through in two steps: its rows are judged and staged with a verdict, then
 * the staged rows are written as order or receipt lines. Orders skip the staging and are copied
 * straight into a receipt entry, either with the ordered quantity or with what is still open. Each
 * path settles the document number within its run and hands it to the caller only on success.
 * Entry lines carry the operator's name and program key, which the duplicate checks and the
 * replacement of old lines rely on.
 */
#include "services/purchasing/purchaseimport.h"
#include "services/core/entryowner.h"

#include "services/core/context.h"
#include "services/documents/docsave.h"
#include "services/posting/posting_sql.h"
#include "services/documents/purchaseline.h"

#include <QSet>

using namespace imports;
using posting::Rows;

namespace {

const QString kStaging = QStringLiteral("jxc_tempspxf2");

// Staging and import both ask for their settings here, so the import reads the rows from where the
// sheet was staged.
Staging staging() { return Staging{}; }

// Where the columns of a workbook row are, by layout.
struct RowColumns {
    // The layouts below fill these fields by position, so a field added or moved here shifts the
    // columns of both.
    int code, name, unit, price, qty, lot, production, expiry;  // -1: none
};
// The unit stands in column 5 here, behind the remark, but in column 2 of a receipt sheet. The two
// layouts cannot be swapped.
constexpr RowColumns kOrderColumns{0, 1, 5, 2, 3, 4, -1, -1};  // the order's remark in the lot's place
constexpr RowColumns kReceiptColumns{0, 1, 2, 3, 4, 5, 6, 7};

// A column of -1 reads as empty text, so layouts without that column need no test of their own.
QString cellOf(const Sheet& sheet, int row, int column) { return column < 0 ? QString() : sheet.text(row, column); }

// Judges and stages the rows of an order (`receipt` false) or receipt sheet.
StageResult stageSheet(const Sheet& sheet, const RowColumns& c, bool receipt, const Progress& progress) {
    // Kept outside the row lambda so that it lasts for the whole sheet. Of two equal rows the
    // first stays unmarked and the later one gets the remark.
    QSet<QString> seen;
    return StageRows(
        staging(), sheet,
        [&](int i, StagedRow* out) {
            // Collects the findings of all checks of the row, so several faults show up together.
            // `fail` leaves a remark on a row that can still go in; `refuse` is used where the
            // goods, price, quantity or production date cannot be used.
            Verdict v;
            const QString code = MarkedCell(cellOf(sheet, i, c.code), sheet.titles.value(c.code), &v);
            const Rows g = posting::Sel(
                QStringLiteral("select g_name, dw_name, g_sptm from jxc_goods where g_sn=? order by id limit 1"), {code});
            // An empty code never counts as existing, even if a goods record with an empty number
            // should be there.
            const bool exists = !code.isEmpty() && !g.empty();
            // A line in an auxiliary unit (a case of 10, as the window's own
            // lines show it) is taken in base units at the base unit's price.
            const double factor =
                exists ? LineUnitFactor(code, g.s(0, "dw_name"), cellOf(sheet, i, c.unit), &v) : 1.0;
            // The comparison is exact. For an unknown goods the expected name is empty, so a row
            // that gives a name gets this remark as well as the refusal further down.
            if ((exists ? g.s(0, "g_name") : QString()) != cellOf(sheet, i, c.name))
                v.fail(Mark::Problem, QStringLiteral("商品名称和编号不一致"));
            // In a receipt the lot is an identifier and goes through MarkedCell like the code. In
            // an order the same field holds free text and is taken as it is.
            const QString lot = receipt ? MarkedCell(cellOf(sheet, i, c.lot), sheet.titles.value(c.lot), &v, false)
                                        : cellOf(sheet, i, c.lot);
            // A receipt may list one goods several times under different lots, an order may not.
            // The tab keeps the parts apart: code "A1" with lot "2" and code "A" with lot "12"
            // would otherwise give the same key.
            const QString key = receipt ? code + QLatin1Char('\t') + lot : code;
            // Unknown codes are not reported as repeated; their refusal says enough.
            if (exists && seen.contains(key))
                v.fail(Mark::Problem, receipt ? QStringLiteral("商品编号和批号与前面的行重复")
                                              : QStringLiteral("商品编号与前面的行重复"));
            seen.insert(key);
            const QString priceText = cellOf(sheet, i, c.price), qtyText = cellOf(sheet, i, c.qty);
            bool priceOk = false, qtyOk = false;
            const double price = CellNumber(priceText, &priceOk);
            const double qty = CellNumber(qtyText, &qtyOk);
            // A zero price is only remarked on, while a negative or unreadable one is refused
            // below.
            if (priceOk && price == 0) v.fail(Mark::Problem, QStringLiteral("单价为零"));
            if (!exists) v.refuse(QStringLiteral("商品不存在"));
            if (!priceOk) v.refuse(QStringLiteral("单价不是有效的数字"));
            else if (price < 0) v.refuse(QStringLiteral("单价不能为负数"));
            // Empty, unreadable and not positive are told apart in this order, so the operator
            // gets the text that fits. Written as !(qty > 0), the last test also catches a NaN.
            if (qtyText.isEmpty()) v.refuse(QStringLiteral("数量不能为空"));
            else if (!qtyOk) v.refuse(QStringLiteral("数量不是有效的数字"));
            else if (!(qty > 0)) v.refuse(QStringLiteral("数量不能为零或负数"));
            QString production, expiry;
            if (receipt) {
                const QString d = cellOf(sheet, i, c.production);
                const QDate pd = sheet.date(i, c.production);
                // Goods receipts from a sheet need a production date, unlike an expiry, which may
                // stay empty without a remark.
                if (d.isEmpty()) v.refuse(QStringLiteral("生产日期不能为空"));
                else if (!pd.isValid()) v.refuse(QStringLiteral("日期格式不正确"));
                // A valid date is stored as yyyy-MM-dd. Text that is no valid date is kept with
                // its slashes turned, "2024/13/5" as "2024-13-5", so the refused row still shows
                // what the sheet held.
                production = pd.isValid() ? pd.toString(QStringLiteral("yyyy-MM-dd")) : QString(d).replace(QLatin1Char('/'), QLatin1Char('-'));
                const QDate ed = sheet.date(i, c.expiry);
                const QString byMonth = ExpiryMonthText(cellOf(sheet, i, c.expiry));
                // The forms are tried from the most exact to the least: a full date, a month, then
                // the mark "0000-00". The first that fits is stored, and other text leaves the
                // expiry empty.
                if (ed.isValid()) expiry = ed.toString(QStringLiteral("yyyy-MM-dd"));
                // An expiry kept by month (as the lines hold it without days,
                // and as the window exports it) is taken as that month.
                else if (!byMonth.isEmpty()) expiry = byMonth;
                // The lines' own mark of goods without an expiry, as the
                // window exports it.
                else if (cellOf(sheet, i, c.expiry) == QLatin1String("0000-00")) expiry = QStringLiteral("0000-00");
                // The line goes in without an expiry, but not without a word.
                else if (!cellOf(sheet, i, c.expiry).isEmpty())
                    v.fail(Mark::Problem, QStringLiteral("有效期至不是有效的日期，导入后有效期为空"));
            }
            // Unreadable numbers become 0, so that the row can still be staged and shown with its
            // verdict.
            const double p = priceOk ? price : 0, q = qtyOk ? qty : 0;
            out->verdict = v;
            // Price and quantity move to the base unit in opposite directions, and the amount
            // comes from the sheet's own figures. 3 cases of 10 at 50 are staged as 30 at 5 with
            // the amount 150. Taking the amount from the converted price could bring in a rounding
            // difference.
            out->values = {
                {QStringLiteral("g_sn"), FitColumn(kStaging, QStringLiteral("g_sn"), code)},
                {QStringLiteral("ts_dj"), NumberValue(p / factor)},
                {QStringLiteral("ts_sl"), NumberValue(q * factor)},
                {QStringLiteral("ts_zje"), NumberValue(DocumentAmount(p * q))},
                {QStringLiteral("dw_name"), exists ? g.s(0, "dw_name")
                                                   : FitColumn(kStaging, QStringLiteral("dw_name"),
                                                               cellOf(sheet, i, c.unit))},
                {QStringLiteral("g_sptm"), exists ? g.s(0, "g_sptm") : QString()},
                {QStringLiteral("t_ph"), FitColumn(kStaging, QStringLiteral("t_ph"), lot)},
            };
            // Order sheets have no such columns, so the two date fields are left out of their
            // staged rows.
            if (receipt) {
                out->values.push_back({QStringLiteral("t_scrq"), FitColumn(kStaging, QStringLiteral("t_scrq"), production)});
                out->values.push_back({QStringLiteral("t_yxq"), expiry});
            }
            // True for refused rows as well; the refusal travels in the verdict.
            return true;
        },
        progress);
}

// Writes the staged rows as lines of the entry of `kind` (CD or CJ).
RunResult importLines(const QString& kind, QString* entryNo, const QString& date, const Progress& progress) {
    // The kind picks the target table, the name of its number column and where the lot text goes:
    // the note of an order line or the lot of a receipt line.
    const bool order = kind == QLatin1String("CD");
    // Works on a copy, so the caller's number changes only when the import has succeeded.
    QString no = *entryNo;
    // Read once before the run, so that all its lines are treated alike.
    const bool goodsStep = IsTrue(cs_sprk);
    StagedImport run;
    // Both lambdas hold `no` by reference: the number settled here is the one the rows are written
    // under, so this has to run before the first write.
    run.begin = [&] { no = SettleDocNo(kind, no, date); };
    run.write = [&](const StagedRecord& row) {
        const QString goods = row.text(QStringLiteral("g_sn"));
        // A goods deleted since the sheet was read.
        if (posting::Sel(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {goods}).empty())
            return Verdict::refused(QStringLiteral("商品不存在"));
        // Each of the three fills a pair of columns: jh_dj and jh_taxdj, jh_sl and jh_zsl, jh_zje
        // and jh_je. That holds because tax is written as 0 and the staged quantity is already in
        // base units.
        const QVariant price = row.value(QStringLiteral("ts_dj")), qty = row.value(QStringLiteral("ts_sl")),
                       amount = row.value(QStringLiteral("ts_zje"));
        // With the goods-receipt step on, a receipt line starts with nothing received and stays
        // open for a goods receipt. With it off, the full quantity counts as received and the line
        // has nothing open.
        const QVariant received = goodsStep ? QVariant(0) : qty;
        const QString lot = row.text(QStringLiteral("t_ph"));
        // An order's remark sits in its note; a receipt's lot, dates and no note.
        posting::Exec(QStringLiteral("insert into %1 (%2, jh_dj, jh_taxdj, jh_sl, jh_zsl, jh_zje, jh_je, jh_tax, "
                                     "jh_taxje, jh_rksl, jh_dzl, jh_bz, g_sn, a_name, a_inst, dw_name, g_sptm, t_ph, "
                                     "t_scrq, t_yxq) values (?,?,?,?,?,?,?,0,0,?,1,?,?,?,?,?,?,?,?,?)")
                          .arg(order ? QStringLiteral("jxc_cgsp") : QStringLiteral("jxc_jhsp"),
                               order ? QStringLiteral("gl_djh") : QStringLiteral("j_sn")),
                      {no, price, price, qty, qty, amount, amount, received, order ? lot : QString(), goods,
                       CurrentOperatorName, ProgramKey(), row.text(QStringLiteral("dw_name")), row.text(QStringLiteral("g_sptm")),
                       order ? QString() : lot, row.text(QStringLiteral("t_scrq")), row.text(QStringLiteral("t_yxq"))});
        return Verdict();
    };
    RunResult r = ImportStaged(staging(), run, progress);
    if (r.outcome.ok()) *entryNo = no;
    return r;
}

// The caller binds two values, the operator's name and then the program key. The receipt's extra
// column is appended at the end, so the positions of the others are the same in both forms. Rows
// whose goods record is gone still appear, without a name.
QString stagedSql(bool receipt) {
    return QStringLiteral("select s.id, s.ts_dzl, s.g_sn, g.g_name, s.dw_name, g.gg_name, s.ts_dj, s.ts_sl, s.ts_note%1 "
                          "from jxc_tempspxf2 s left join jxc_goods g on g.g_sn=s.g_sn where s.a_name=? and coalesce(s.a_inst,'') in ('',?) order by s.id")
        .arg(receipt ? QStringLiteral(", s.t_scrq") : QString());
}

// ------------------------------------------------------- orders into receipts

const QString kReceipt = QStringLiteral("CJ");

// The audited order's header; a refusal when it is not audited (any more).
Rows auditedOrder(const QString& orderNo) {
    // The left join keeps an order whose supplier record is gone. The refusal is thrown, so this
    // belongs inside RunAtomically, and callers may use row 0 without testing for it.
    const Rows h = posting::Sel(QStringLiteral("select h.*, g.ghs_name from jxc_cgd h left join jxc_ghsxx g on "
                                               "g.ghs_sn=h.ghs_sn where h.gl_djh=? and coalesce(h.j_status,0)=1 "
                                               "order by h.id limit 1"),
                                {orderNo});
    if (h.empty())
        throw posting::Refused(Outcome::refused(QStringLiteral("采购计划单") + orderNo +
                                                QStringLiteral("不是已审核的单据（可能已被其他操作员取消审核），不能导入！")));
    return h;
}

// Copies the order's header for the caller to put into the receipt; nothing is written to the
// database. A null target is ignored.
void fillHeader(const Rows& h, ImportedOrder* out) {
    if (!out) return;
    out->number = h.s(0, "gl_djh");
    out->supplier = h.s(0, "ghs_sn");
    out->supplierName = h.s(0, "ghs_name");
    out->settlement = int(h.i(0, "j_jsfs"));
    out->warehouse = h.s(0, "ck_sn");
    out->handler = h.s(0, "u_sn");
    out->account = h.s(0, "j_kmmc");
    out->note = h.s(0, "j_note");
}

// The order line `l` (row n) as a line of the receipt entry `no`; false
// when it has nothing open and the ordered quantity is not asked for.
bool copyOrderLine(const Rows& l, int n, bool originalQty, const QString& no) {
    const double ordered = l.d(n, "jh_sl");
    // Ordered 10 with 4 received leaves 6 to copy, or the full 10 when the ordered quantity is
    // asked for.
    const double q = originalQty ? ordered : ordered - l.d(n, "jh_rksl");
    // A line received in full or beyond is skipped. With originalQty the test does not apply, so
    // the line is copied whatever has been received.
    if (!originalQty && !(q > 0)) return false;
    const double dj = l.d(n, "jh_dj"), taxdj = l.d(n, "jh_taxdj");
    // An empty jh_dzl counts as 1, because a missing factor read as 0 would wipe out all three
    // amounts.
    const double dzl = l.s(n, "jh_dzl").isEmpty() ? 1 : l.d(n, "jh_dzl");
    // The base quantity is scaled with the part taken: 10 ordered with jh_zsl 120 and q = 6 gives
    // 72. An ordered quantity of 0 has no ratio, so q itself is used.
    const double zsl = ordered != 0 ? l.d(n, "jh_zsl") / ordered * q : q;
    // Stored as id3 in the receipt line. ImportOrderLinesIntoReceipt works out the same key to
    // recognise a line already imported, so both places must keep the same fallback from id2 to
    // id.
    const qint64 key = l.s(n, "id2").isEmpty() ? l.i(n, "id") : l.i(n, "id2");
    // Amounts are worked out anew for q and not copied: jh_dj 10, jh_taxdj 11.3, q = 6 and factor
    // 1 give 67.8 with tax, 60 without and 7.8 tax. gl_djh2 and id3 record which order line this
    // came from. The order line itself is not updated here.
    posting::Exec(QStringLiteral("insert into jxc_jhsp (j_sn, jh_dj, jh_tax, jh_taxdj, jh_dzl, g_sn, dw_name, g_sptm, "
                                 "jh_bz, t_yxq, t_ph, t_scrq, jh_sl, jh_zje, jh_je, jh_taxje, jh_rksl, jh_zsl, a_name, "
                                 "a_inst, gl_djh2, id3, g_tmbz) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'')"),
                  {no, l.v(n, "jh_dj"), l.v(n, "jh_tax"), l.v(n, "jh_taxdj"), NumberValue(dzl), l.v(n, "g_sn"), l.v(n, "dw_name"),
                   l.v(n, "g_sptm"), l.v(n, "jh_bz"), l.v(n, "t_yxq"), l.v(n, "t_ph"), l.v(n, "t_scrq"), NumberValue(q),
                   NumberValue(taxdj * q * dzl), NumberValue(dj * q * dzl), NumberValue((taxdj - dj) * q * dzl),
                   NumberValue(IsTrue(cs_sprk) ? 0.0 : q), NumberValue(zsl),
                   CurrentOperatorName, ProgramKey(), l.v(n, "gl_djh"), key});
    return true;
}

Outcome nothingOpen() {
    return Outcome::refused(QStringLiteral("所选计划单的商品已经全部入库，没有可导入的商品！"), Outcome::Icon::Information);
}

}  // namespace

StageResult StageOrderSheet(const Sheet& sheet, const Progress& progress) {
    return stageSheet(sheet, kOrderColumns, false, progress);
}

StageResult StageReceiptSheet(const Sheet& sheet, const Progress& progress) {
    return stageSheet(sheet, kReceiptColumns, true, progress);
}

QString OrderStagedSql() { return stagedSql(false); }
QString ReceiptStagedSql() { return stagedSql(true); }

RunResult ImportOrderLines(QString* entryNo, const QString& date, const Progress& progress) {
    return importLines(QStringLiteral("CD"), entryNo, date, progress);
}

RunResult ImportReceiptLines(QString* entryNo, const QString& date, const Progress& progress) {
    return importLines(kReceipt, entryNo, date, progress);
}

// Replaces the operator's lines of the entry with those of one audited order. The order is checked
// before a number is settled, and both results reach the caller only after the transaction has
// succeeded.
Outcome ImportWholeOrder(const QString& orderNo, bool originalQty, QString* entryNo, const QString& date,
                         ImportedOrder* header) {
    QString no = *entryNo;
    ImportedOrder h;
    const Outcome o = posting::RunAtomically([&] {
        const Rows order = auditedOrder(orderNo);
        no = SettleDocNo(kReceipt, no, date);
        // Has to come before the delete below, which would remove the very lines this looks for
        // and let the same order be imported again over the operator's changes.
        if (!posting::Sel(QStringLiteral("select 1 from jxc_jhsp where j_sn=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) and gl_djh2=? "
                                         "limit 1"),
                          {no, CurrentOperatorName, ProgramKey(), orderNo})
                 .empty())
            throw posting::Refused(Outcome::refused(QStringLiteral("采购计划单") + orderNo +
                                                    QStringLiteral("已经导入当前单据，不能重复导入！")));
        // The order's lines replace what the entry held.
        posting::Exec(QStringLiteral("delete from jxc_jhsp where j_sn=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?)"),
                      {no, CurrentOperatorName, ProgramKey()});
        const Rows lines = posting::Sel(QStringLiteral("select * from jxc_cgsp where gl_djh=? order by id"), {orderNo});
        int copied = 0;
        for (int n = 0; n < lines.size(); ++n) copied += copyOrderLine(lines, n, originalQty, no) ? 1 : 0;
        // By now the entry's old lines are deleted; throwing undoes that too, so an order with
        // nothing open leaves the entry as it was.
        if (copied == 0) throw posting::Refused(nothingOpen());
        fillHeader(order, &h);
    });
    // After a refusal entryNo and header keep what the caller had in them.
    if (o.ok()) {
        *entryNo = no;
        if (header) *header = h;
    }
    return o;
}

// Adds chosen order lines to the entry and, unlike ImportWholeOrder, leaves the lines already
// there. The lines may belong to different orders, so each one's order is checked for being
// audited, and one that is not refuses the whole call.
Outcome ImportOrderLinesIntoReceipt(const QVector<qint64>& orderLineIds, bool originalQty, QString* entryNo,
                                    const QString& date, ImportedOrder* header) {
    if (orderLineIds.isEmpty()) return Outcome::refused(QStringLiteral("请选择要导入的商品！"), Outcome::Icon::Information);
    QString no = *entryNo;
    ImportedOrder h;
    const Outcome o = posting::RunAtomically([&] {
        no = SettleDocNo(kReceipt, no, date);
        int copied = 0;
        for (int k = 0; k < orderLineIds.size(); ++k) {
            const Rows l = posting::Sel(QStringLiteral("select c.*, g.g_name from jxc_cgsp c left join jxc_goods g on "
                                                       "g.g_sn=c.g_sn where c.id=?"),
                                        {orderLineIds[k]});
            if (l.empty()) continue;  // deleted meanwhile with its order
            const QString orderNo = l.s(0, "gl_djh");
            const Rows order = auditedOrder(orderNo);
            // The header comes from the order of the first line still found, even if that line has
            // nothing left to copy. Later orders do not overwrite it.
            if (h.number.isEmpty()) fillHeader(order, &h);
            const qint64 key = l.s(0, "id2").isEmpty() ? l.i(0, "id") : l.i(0, "id2");
            // Rows inserted earlier in this loop are seen as well, so an id given twice in the
            // list is refused on its second turn and the lines before it are undone.
            if (!posting::Sel(QStringLiteral("select 1 from jxc_jhsp where j_sn=? and coalesce(a_name,'')=? and coalesce(a_inst,'') in ('',?) and "
                                             "gl_djh2=? and id3=? limit 1"),
                              {no, CurrentOperatorName, ProgramKey(), orderNo, key})
                     .empty())
                throw posting::Refused(Outcome::refused(QStringLiteral("采购计划单") + orderNo + QStringLiteral("的商品“") +
                                                        l.s(0, "g_name") +
                                                        QStringLiteral("”已经导入当前单据，不能重复导入！")));
            // A line with nothing open is passed over without a message; only when no line at all
            // could be copied is the call refused.
            copied += copyOrderLine(l, 0, originalQty, no) ? 1 : 0;
        }
        if (copied == 0) throw posting::Refused(nothingOpen());
    });
    if (o.ok()) {
        *entryNo = no;
        if (header) *header = h;
    }
    return o;
}
