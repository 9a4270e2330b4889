/*
 * Runs sales orders from entry to sale: saving, auditing and unauditing, order lines, barcode
 * scans, and copying audited orders into a sale being entered. The functions that write check the
 * operator's right first and then work inside one transaction, where a thrown Refused ends the
 * work and comes back as the Outcome. Auditing sets each line's id2, and imported sale lines carry
 * that value in id3; the unaudit check and the duplicate check at import both rely on this link. A
 * scan is proposed without writing anything and stored by a second call once its questions are
 * answered.
 */
#include "services/sales/saleorder.h"

#include "services/core/context.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/documents/docentry.h"
#include "services/documents/purchaseline.h"
#include "services/sales/saleentry.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"
#include "services/posting/stockledger.h"

#include "platform/os/clock.h"

#include <cmath>

using namespace posting;

namespace {

const QString kOrderKind = QStringLiteral("XD");

// Used where a rule or a right stops the operator. Records that were changed or deleted by someone
// else answer with Outcome::changed instead, so the caller can tell the two cases apart.
Outcome orderRefused(const QString& text) { return Outcome::refused(text, Outcome::Icon::Information); }

Outcome orderNoRight(const QString& what) {
    return orderRefused(QStringLiteral("您没有权限进行") + what + QStringLiteral("！"));
}

// Inside the caller's write transaction: the order claimed by its id (its
// number made its own first) and its lines opened for the sales.
void auditOrderInside(qint64 id) {
    // The pointer is dereferenced unchecked, so the document table must hold an entry for
    // kOrderKind.
    const DocTable& t = *DocTableOf(kOrderKind);
    // Must come before the line update below, which finds the lines by this number alone.
    const QString no = SoleNumberOf(t, id);
    // A null settlement reads as 0 and so counts as settled by the amount received.
    const Rows h = Sel(QStringLiteral("select coalesce(ls_jsfs,0) jsfs, coalesce(ls_yfje,0) yf, coalesce(ls_sfje,0) sf "
                                      "from jxc_xsd where id=?"),
                       {id});
    if (h.empty()) throw Refused(Outcome::changed(DocumentChangedText(no)));
    HeaderValues also;
    // With settlement 0 the unpaid rest becomes a discount: 100 due and 95 received pass 5 to
    // KeptAmount. Other settlements leave ls_yhje as the save wrote it, 0.
    if (h.i(0, "jsfs") == 0) also.append(qMakePair(QStringLiteral("ls_yhje"), QVariant(KeptAmount(h.d(0, "yf") - h.d(0, "sf")))));
    // Moves the status from 0 to 1 and writes the discount along with it. It runs before the lines
    // are opened, so an order that is no longer pending is turned away with its lines' taken
    // quantities intact.
    FlipStatus(t, id, no, 0, 1, also);
    // Copies each line's id to id2, the key that sale lines point at, and restarts the taken
    // quantity at 0. Running this on an order already sold from would offer the sold goods again,
    // which is why unauditing is refused once a sale refers to the order.
    Exec(QStringLiteral("update jxc_xssp set ls_dhbz=0, id2=id, ls_cksl=0 where gl_djh=?"), {no});
}

}  // namespace

bool MayEnterSalesOrders() { return HasPermission(QStringLiteral("xsgl"), 15); }
bool MayAuditSalesOrders() { return HasPermission(QStringLiteral("xsgl"), 16); }
bool MayUnauditSalesOrders() { return HasPermission(QStringLiteral("xsgl"), 17); }

SalesOrderSaveResult SaveSalesOrder(const SalesOrderHeader& in) {
    SalesOrderSaveResult r;
    if (!MayEnterSalesOrders()) {
        r.outcome = orderNoRight(QStringLiteral("销售订单"));
        return r;
    }
    // cs_shdj asks for an audit at save. A missing audit right does not stop the save: the order
    // stays pending and the operator gets a notice.
    const bool auditAtSave = IsTrue(cs_shdj);
    const bool mayAudit = auditAtSave && MayAuditSalesOrders();
    r.outcome = RunAtomically([&] {
        // Comes first because the line count, the amount due, the header and the audit all look
        // the order up by the settled number.
        const QString no = SettleDocNo(kOrderKind, in.proposedNo, in.date);
        // Counts only this operator's own rows under the number, so an entry without lines of its
        // own is refused before a header is written.
        const int lines = int(ScalarNum(
            QStringLiteral("select count(*) from jxc_xssp where gl_djh=? and ") + OwnRows(), QVariantList{no} + OwnParams()));
        if (lines == 0) throw Refused(orderRefused(QStringLiteral("单据中没有业务发生，不能保存！")));
        if (in.supplier.trimmed().isEmpty()) throw Refused(orderRefused(QStringLiteral("请选择客户！")));
        if (Sel(QStringLiteral("select 1 from jxc_khxx where kh_sn=? limit 1"), {in.supplier}).empty())
            throw Refused(orderRefused(QStringLiteral("客户已不存在（可能已被其他操作员删除），请重新选择客户！")));
        const double paid = DocumentAmount(in.paid);
        // Taken from the stored lines after the number is settled, not from the caller's figures.
        const double due = EntryDue(kOrderKind, no);
        // Status, checker, discount and completion marks are reset on each save, even when the
        // audit follows at once, because the audit expects status 0. With settlement 0 and
        // cs_xsjgts "0" the due amount is set to the amount paid: 95 paid on lines worth 100
        // stores 95 and 95, so the audit later finds no difference to book as discount.
        const HeaderValues values{
            {QStringLiteral("kh_sn"), in.supplier},
            {QStringLiteral("ck_sn"), in.warehouse},
            {QStringLiteral("ls_xsrq"), in.date},
            {QStringLiteral("ls_yfje"), in.settlement == 0 && cs_xsjgts == QLatin1String("0") ? paid : due},
            {QStringLiteral("ls_sfje"), paid},
            {QStringLiteral("u_sn"), in.handler},
            {QStringLiteral("ls_note"), in.note.trimmed()},
            {QStringLiteral("ls_yhje"), 0},
            {QStringLiteral("ls_status"), 0},
            {QStringLiteral("ls_checker"), QStringLiteral("")},
            {QStringLiteral("ls_chkrq"), QStringLiteral("")},
            {QStringLiteral("ls_jsfs"), in.settlement},
            {QStringLiteral("ls_th"), 0},
            {QStringLiteral("ls_hkje"), 0},
            {QStringLiteral("ls_qk"), 0},
            {QStringLiteral("ls_kmmc"), in.account},
            {QStringLiteral("ls_dhbz"), 0},
            {QStringLiteral("gl_djh2"), in.sourceNo.trimmed()},
        };
        r.saved = SaveDocumentHeader(kOrderKind, no, in.date, values);
        // The audit shares the save's transaction, so if it is refused the header is not kept
        // either. The log line for an unaudited order is written only when no audit follows.
        if (mayAudit) {
            auditOrderInside(r.saved.id);
            r.audited = true;
        } else {
            WriteLog(QStringLiteral("增加未审核销售订单") + no + QStringLiteral("，共") + QString::number(lines) +
                     QStringLiteral("种商品"));
        }
    });
    // Built after the transaction, so the notice can quote the number the order was really saved
    // under.
    if (r.outcome.ok() && auditAtSave && !mayAudit)
        r.notice = QStringLiteral("您没有审核销售订单的权限，单据：") + r.saved.number +
                   QStringLiteral(" 已保存为“未审核”状态，\r\n\r\n请有审核权限的操作员在“待审核销售订单”中审核！");
    return r;
}

Outcome AuditSalesOrder(qint64 headerId) {
    if (!MayAuditSalesOrders()) return orderNoRight(QStringLiteral("销售订单审核"));
    return RunAtomically([&] { auditOrderInside(headerId); });
}

Outcome UnauditSalesOrder(qint64 headerId) {
    if (!MayUnauditSalesOrders()) return orderNoRight(QStringLiteral("销售订单取消审核"));
    return RunAtomically([&] {
        const DocTable& t = *DocTableOf(kOrderKind);
        // The number is read inside the transaction by the header's id, since the order may have
        // been deleted or renumbered after the caller listed it.
        const Rows h = Sel(QStringLiteral("select gl_djh from jxc_xsd where id=?"), {headerId});
        if (h.empty()) throw Refused(Outcome::changed(QStringLiteral("该单据已被其他操作员删除，本次操作未执行！")));
        const QString no = h.s(0, "gl_djh");
        // A sale that took lines of the order over, saved or audited.
        const bool taken = !Sel(QStringLiteral("select 1 from jxc_lsxssp l join jxc_lsxsd s on s.gl_djh=l.gl_djh "
                                               "where l.gl_djh2=? or l.id3 in (select id2 from jxc_xssp where "
                                               "gl_djh=? and coalesce(id2,0)<>0) limit 1"),
                                {no, no})
                                .empty();
        // A sale counts as a taker when one of its lines names the order in gl_djh2 or points at
        // one of its lines through id3. Order lines whose id2 is null or 0 are left out of the
        // second test, otherwise they would match sale lines that carry an id3 of 0.
        if (taken)
            throw Refused(orderRefused(QStringLiteral("销售订单：") + no +
                                       QStringLiteral("，已被销售单引用，不能取消审核！")));
        // Only the status goes back from 1 to 0. The lines keep their id2 and ls_cksl until the
        // next audit sets them again.
        FlipStatus(t, headerId, no, 1, 0);
        WriteLog(QStringLiteral("取消审核销售订单：") + no);
    });
}

Outcome DeletePendingSalesOrder(qint64 headerId) {
    if (!MayEnterSalesOrders()) return orderNoRight(QStringLiteral("删除销售订单"));
    return DeletePendingDocument(kOrderKind, headerId);
}

// ------------------------------------------------------------ lines

namespace {

// Rounds to two decimals, halves away from zero, so that price comparisons ignore differences
// below a cent: 19.204 becomes 19.2.
double orderRound2(double x) { return std::round(x * 100.0) / 100.0; }

// Pairs each order line column with its staging column. The sequence must match orderLineValues
// entry for entry, because values are assigned by position; a new column needs a new value at the
// same place. ls_cksl has no staging column, hence the nullptr.
const SaleLineColumn kOrderLineColumns[] = {
    {"ls_dj", "ts_dj"},       {"ls_sl", "ts_sl"},       {"ls_zje", "ts_zje"},     {"ls_dzl", "ts_dzl"},
    {"ls_bz", "ts_note"},     {"t_yxq", "t_yxq"},       {"t_ph", "t_ph"},         {"t_scrq", "t_scrq"},
    {"ls_je", "ts_je"},       {"ls_tax", "ts_tax"},     {"ls_taxdj", "ts_taxdj"}, {"ls_taxje", "ts_taxje"},
    {"ls_lsj", "ts_lsj"},     {"ls_cksl", nullptr},     {"ls_zsl", "ts_zsl"},     {"dw_name", "dw_name"},
    {"g_sptm", "g_sptm"},     {"ls_cbj2", "ts_cbj2"},   {"ls_cbj", "ts_cbj"},     {"ls_zcb", "ts_zcb"},
    {"g_zhxs", "ts_zhdj"},
};

// Returns 21 values in the sequence of kOrderLineColumns. Swapping two of them would put a figure
// in the wrong column without any compile error.
QVariantList orderLineValues(const SaleLineRecord& r) {
    const SaleLineValues& v = r.v;
    return {v.dj,  v.sl,  v.zje,     v.dzl,     r.note, r.expiry, r.batch, r.production, v.je,  v.tax, v.taxdj,
            v.taxje, v.lsj, v.cksl, v.zsl, r.unit, r.barcode, v.cbj2, v.cbj, v.zcb, v.zhxs};
}

const SaleLineStore kOrderLineStore{"jxc_xssp", "jxc_xsd", "ls_status", "XD", "ls", "ls_bz", true, true,
                                    kOrderLineColumns};

}  // namespace

SaleLineChecks CheckOrderLine(const SaleLineInput& in) {
    SaleLineChecks r;
    // Ends the checks with a refusal; questions are gathered in r instead, so one call can return
    // several of them.
    auto stop = [&](const QString& text) {
        r.checks.refusal = orderRefused(text);
        return r;
    };
    // A factor of 0 or less counts as 1, so the price comparisons below never multiply by zero.
    const double k = in.factor > 0 ? in.factor : 1;
    if (const QString refusal = SaleLineEntryRefusal(in); !refusal.isEmpty()) return stop(refusal);
    // Goods, warehouse, batch, expiry and production date must all match one row, so a known batch
    // entered with a different expiry raises the question too.
    if (Sel(QStringLiteral("select 1 from jxc_tkc where g_sn=? and ck_sn=? and coalesce(t_ph,'')=? and "
                           "coalesce(t_yxq,'')=? and coalesce(t_scrq,'')=? limit 1"),
            {in.goods, in.warehouse, QStringLiteral("") + NormalizeBatchNo(in.batch), QStringLiteral("") + in.expiry,
             QStringLiteral("") + in.production})
            .empty())
        r.checks.questions << QStringLiteral("批号不存在或批号与有效期不匹配，确认销售吗？");
    // Compares as text, which for yyyy-MM is also date order. Goods stay good through their expiry
    // month: in 2024-05 an expiry of 2024-05 passes and 2024-04 asks. "0000-00" is exempt because
    // it would sort before any real month.
    if (!in.batch.trimmed().isEmpty() && !in.expiry.isEmpty() && in.expiry != QLatin1String("0000-00") &&
        in.expiry < os::Clock::today().toString(QStringLiteral("yyyy-MM")))
        r.checks.questions << QStringLiteral("该批次商品已经过期，确定继续销售吗?");
    const SaleGoods g = ReadSaleGoods(in.goods);
    // Purchase price and cost are per base unit, the selling price per chosen unit, so the first
    // two are multiplied by the factor. With a purchase price of 2.00, a factor of 10 and a price
    // of 24.00 at discount 0.8, 20.00 is above 19.20 and the question is asked. Equal amounts do
    // not ask.
    const double discounted = orderRound2(in.price * in.discount);
    if (orderRound2(g.purchase * k) > discounted) r.checks.askCautiously(QStringLiteral("打折后售价小于进价，继续销售吗?"));
    if (orderRound2(in.cost * k) > discounted)
        r.checks.askCautiously(QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?"));
    if (g.limit > 0)
        r.checks.questions << QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？");
    if (g.prescription && IsTrue(cs_barcode))
        r.checks.questions << QStringLiteral("该药品为处方药，需要开具处方才可以销售！\r\n\r\n确定继续销售吗？");
    return r;
}

Outcome WriteOrderLine(SaleLineMode mode, const SaleLineRecord& r, qint64 lineId, qint64 headerId, qint64* id) {
    if (!MayEnterSalesOrders()) return orderNoRight(QStringLiteral("销售订单"));
    // The figures are checked before anything is written, whichever mode the line is stored in.
    if (const Outcome o = CheckSaleLineFigures(r.v); !o.ok()) return o;
    return WriteStoredSaleLine(kOrderLineStore, orderLineValues(r), mode, r.goods, lineId, headerId, id);
}

SaleLineStored ReadOrderLine(SaleLineMode mode, qint64 id) { return ReadStoredSaleLine(kOrderLineStore, mode, id); }

// Builds the statement and its parameters together. Values are appended to `p` in the order of
// their question marks, and `p` is not cleared, so the caller must pass an empty list and a new
// condition must add its value at the matching point.
QString OrderPickerListSql(const QString& warehouse, const QString& customer, bool customerGoods, bool byClass,
                           const QString& classCode, QVariantList& p) {
    // The goods first, in the list's order (see SalePickerListSql).
    QString sql = QStringLiteral("select a.g_sn, a.g_name, a.g_jm, a.g_sptm, a.gg_name, a.g_jc, a.color_name, a.dw_name, "
                                 "a.g_sccs, a.g_sj, a.g_xspl, a.gc_sn, b.kc_sl from jxc_goods a cross join jxc_kcsp b on "
                                 "b.g_sn=a.g_sn and b.ck_sn=? where coalesce(a.g_jy,0)=0 and a.g_sn<>'00000000'");
    p << warehouse;
    if (cs_kc == QLatin1String("0") || cs_kc == QLatin1String("False")) sql += QStringLiteral(" and b.kc_sl>0");
    // Offers goods from the customer's audited orders only. Being a subquery test and not a join,
    // it lists goods once however many orders hold them.
    if (customerGoods) {
        sql += QStringLiteral(" and a.g_sn in (select l.g_sn from jxc_xsd h join jxc_xssp l on l.gl_djh=h.gl_djh where "
                              "h.ls_status=1 and h.kh_sn=? and h.ck_sn=?)");
        p << customer << warehouse;
    }
    if (byClass) {
        sql += QStringLiteral(" and a.gc_sn=?");
        p << classCode;
    }
    return sql + QStringLiteral(" order by a.g_xspl desc, a.g_sn");
}

// ------------------------------------------------------------ into a sale

namespace {

// Imports settle the number of the sale being entered, so they use this kind and not kOrderKind.
const QString kSaleKindOfImport = QStringLiteral("XS");

// Call it only inside RunAtomically, since it reports a missing or unaudited order by throwing.
// The left joins keep the order when its customer, warehouse or handler is no longer on file; just
// the name is then empty.
Rows auditedSalesOrder(const QString& orderNo) {
    const Rows h = Sel(QStringLiteral("select h.*, k.kh_name, c.ck_name, u.u_name from jxc_xsd h left join jxc_khxx k on "
                                      "k.kh_sn=h.kh_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on "
                                      "u.u_sn=h.u_sn where h.gl_djh=? and coalesce(h.ls_status,0)=1 order by h.id limit 1"),
                       {orderNo});
    if (h.empty())
        throw Refused(Outcome::changed(QStringLiteral("销售订单：") + orderNo +
                                       QStringLiteral("，已被其他操作员取消审核或删除，本次操作未执行！")));
    return h;
}

// Hands over the warehouse's name for the entry page; the code ck_sn, needed for costing, is read
// from the order row by the import functions themselves.
void fillImportedOrder(const Rows& h, ImportedSalesOrder* out) {
    out->number = h.s(0, "gl_djh");
    out->customer = h.s(0, "kh_sn");
    out->customerName = h.s(0, "kh_name");
    out->settlement = h.i(0, "ls_jsfs");
    out->warehouse = h.s(0, "ck_name");
    out->handler = h.s(0, "u_name");
    out->account = h.s(0, "ls_kmmc");
    out->note = h.s(0, "ls_note");
}

// One sale line of the order line row `n` under `saleNo`, costed at the
// sale's date `date` in the order's warehouse `warehouse` for the quantity
// taken (cost per base unit ls_cbj2, per unit ls_cbj, the total ls_zcb);
// false when the line has nothing left to take.
bool copyOrderLineToSale(const Rows& l, int n, bool orderedQty, const QString& saleNo, const QString& warehouse,
                         const QString& date) {
    const double ordered = l.d(n, "ls_sl"), taken = l.d(n, "ls_cksl");
    // With 10 ordered and 4 taken, 6 are copied; with 10 taken the line is passed over.
    // `orderedQty` ignores what was taken and copies 10 again.
    if (!orderedQty && !(ordered > taken)) return false;
    const double q = orderedQty ? ordered : ordered - taken;
    const double dj = l.d(n, "ls_dj"), taxdj = l.d(n, "ls_taxdj");
    // An empty discount means none, 1.0, while a stored 0 remains 0.
    const double dzl = l.s(n, "ls_dzl").isEmpty() ? 1.0 : l.d(n, "ls_dzl");
    const double factor = l.d(n, "g_zhxs") > 0 ? l.d(n, "g_zhxs") : 1.0;
    // Amounts are recalculated for the copied quantity. For 6 units at 10.00 net, 11.30 with tax
    // and discount 0.9, ls_zje is 61.02, ls_je 54.00 and ls_taxje 7.02. ls_zsl holds base units,
    // and ls_cksl starts at 0 under cs_spck, otherwise at the full quantity.
    Exec(QStringLiteral("insert into jxc_lsxssp (gl_djh, a_name, a_inst, g_sn, ls_dj, ls_dzl, ls_zhje, ls_tax, ls_taxdj, "
                        "ls_lsj, t_zp, t_ph, t_scrq, t_yxq, dw_name, g_sptm, g_zhxs, ls_sl, ls_zje, ls_je, ls_taxje, "
                        "ls_zsl, ls_cksl, ls_qxsl, id3, gl_djh2, g_tmbz, ls_cbj, ls_zcb, ls_bz) "
                        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,'',?,?,'')"),
         {saleNo, CurrentOperatorName, ProgramKey(), l.v(n, "g_sn"), dj, dzl, l.v(n, "ls_zhje"), l.v(n, "ls_tax"), taxdj,
          l.v(n, "ls_lsj"), QStringLiteral("") + l.s(n, "t_zp"), l.v(n, "t_ph"), l.v(n, "t_scrq"), l.v(n, "t_yxq"),
          l.v(n, "dw_name"), l.v(n, "g_sptm"), factor, q, taxdj * q * dzl, dj * q * dzl, (taxdj - dj) * q * dzl,
          factor * q, IsTrue(cs_spck) ? 0.0 : q, l.i(n, "id2"), l.v(n, "gl_djh"), l.v(n, "ls_cbj"), l.v(n, "ls_zcb")});
    const double x = GetCostPriceAt(l.s(n, "g_sn"), warehouse, date.left(10));
    // Replaces the order line's costs that the insert carried over. A base cost of 2.00 with
    // factor 10 and 6 units gives 2.00, 20.00 and 120.00. The row is found by LastInsertId, so no
    // other insert may come in between.
    Exec(QStringLiteral("update jxc_lsxssp set ls_cbj2=?, ls_cbj=?, ls_zcb=? where id=?"),
         {x, factor * x, q * factor * x, LastInsertId()});
    return true;
}

Outcome nothingLeftToImport() {
    return orderRefused(QStringLiteral("所选订单中的商品已全部销售，没有可以导入的商品！"));
}

}  // namespace

Outcome ImportSalesOrderWhole(const QString& orderNo, bool orderedQty, QString* entryNo, const QString& date,
                              ImportedSalesOrder* header) {
    if (!MayEnterSales()) return NoSalesRight(QStringLiteral("商品销售"));
    // Number and header are collected in local copies and handed out only on success, so a refused
    // import leaves the caller's entry number unchanged.
    QString no = *entryNo;
    ImportedSalesOrder h;
    const Outcome o = RunAtomically([&] {
        const Rows order = auditedSalesOrder(orderNo);
        no = SettleDocNo(kSaleKindOfImport, no, date);
        // The order's lines replace what the entry held.
        Exec(QStringLiteral("delete from jxc_lsxssp where gl_djh=? and ") + OwnRows(), QVariantList{no} + OwnParams());
        const Rows lines = Sel(QStringLiteral("select * from jxc_xssp where gl_djh=? order by id"), {orderNo});
        int copied = 0;
        for (int n = 0; n < lines.size(); ++n)
            copied += copyOrderLineToSale(lines, n, orderedQty, no, order.s(0, "ck_sn"), date) ? 1 : 0;
        // Throwing here also undoes the delete above, so an order with nothing left does not cost
        // the operator the lines already entered.
        if (copied == 0) throw Refused(nothingLeftToImport());
        fillImportedOrder(order, &h);
    });
    if (o.ok()) {
        *entryNo = no;
        if (header) *header = h;
    }
    return o;
}

// Adds to the sale's existing lines, unlike the whole import, which replaces them. The chosen
// lines may come from several orders; each is costed in its own order's warehouse.
Outcome ImportSalesOrderLines(const QVector<qint64>& orderLineIds, bool orderedQty, QString* entryNo,
                              const QString& date, ImportedSalesOrder* header) {
    if (!MayEnterSales()) return NoSalesRight(QStringLiteral("商品销售"));
    if (orderLineIds.isEmpty()) return orderRefused(QStringLiteral("请选择要导入的商品！"));
    QString no = *entryNo;
    ImportedSalesOrder h;
    const Outcome o = RunAtomically([&] {
        no = SettleDocNo(kSaleKindOfImport, no, date);
        int copied = 0;
        for (const qint64 id : orderLineIds) {
            const Rows l = Sel(QStringLiteral("select c.*, g.g_name from jxc_xssp c left join jxc_goods g on "
                                              "g.g_sn=c.g_sn where c.id=?"),
                               {id});
            if (l.empty()) continue;  // deleted meanwhile with its order
            const QString orderNo = l.s(0, "gl_djh");
            // Checked for each line, since a single order that is no longer audited must refuse
            // the whole import.
            const Rows order = auditedSalesOrder(orderNo);
            // The header comes from the first line still found, even if that line turns out to
            // have nothing left to take.
            if (h.number.isEmpty()) fillImportedOrder(order, &h);
            // One order line is taken once by the sale being entered.
            if (!Sel(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=? and id3=? and ") + OwnRows() +
                         QStringLiteral(" limit 1"),
                     QVariantList{no, l.i(0, "id2")} + OwnParams())
                     .empty())
                throw Refused(orderRefused(QStringLiteral("销售订单") + orderNo + QStringLiteral("的商品“") +
                                           l.s(0, "g_name") + QStringLiteral("”已经导入当前单据，不能重复导入！")));
            // The copied row carries the id2 that the check above looks for, so an id listed twice
            // in `orderLineIds` refuses the import on its second turn.
            copied += copyOrderLineToSale(l, 0, orderedQty, no, order.s(0, "ck_sn"), date) ? 1 : 0;
        }
        if (copied == 0) throw Refused(nothingLeftToImport());
    });
    if (o.ok()) {
        *entryNo = no;
        if (header) *header = h;
    }
    return o;
}

// ------------------------------------------------------------ barcodes

OrderScan ProposeOrderScan(const QString& scanned, const QString& warehouse, const QString& customer) {
    OrderScan s;
    s.code = scanned.trimmed();
    // Read from cs_kc; when false, only goods with stock above 0 are found and a shortage refuses
    // the scan instead of asking.
    const bool negative = cs_kc != QLatin1String("0") && cs_kc != QLatin1String("False");
    const QString stocked = QStringLiteral(" and g_sn in (select g_sn from jxc_kcsp where ck_sn=?%1)")
                                .arg(negative ? QString() : QStringLiteral(" and kc_sl>0"));
    // Each branch of the union binds the code and then the warehouse, giving two parameters, or
    // six with cs_fzdw on. A further branch must append the same pair.
    QString sql = QStringLiteral("select g_sn from jxc_goods where g_sptm=? and g_sn<>'00000000'") + stocked;
    QVariantList p{s.code, warehouse};
    if (IsTrue(cs_fzdw)) {
        sql += QStringLiteral(" union select g_sn from jxc_goodsdw where g_sptm=?") + stocked +
               QStringLiteral(" union select g_sn from jxc_goodstm where g_sptm=?") + stocked;
        p << s.code << warehouse << s.code << warehouse;
    }
    const Rows found = Sel(QStringLiteral("select min(g_sn) g_sn from (") + sql + QStringLiteral(")"), p);
    // min() returns one row even when nothing matched, with a null code, so the test that counts
    // is the one on the empty goods code below.
    s.goods = found.empty() ? QString() : found.s(0, "g_sn");
    if (s.goods.isEmpty()) {
        s.refusal = orderRefused(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
        return s;
    }
    const SaleGoods g = ReadSaleGoods(s.goods);
    const QString type = GetCustomerTypeCode(customer);
    s.unit = g.unit;
    s.retail = g.retail;
    // The price is settled in steps, a later one replacing the earlier: the customer type's level
    // price, the customer's own price under cs_xsdj "1", then the auxiliary unit's price if its
    // barcode was scanned.
    s.price = TypeLevelPrice(s.goods, type);
    // Only batches with stock that expire this month or later qualify, plus those marked
    // "0000-00", which come first in the text order. Without a match the batch fields stay empty.
    const Rows b = Sel(QStringLiteral("select coalesce(t_ph,'') ph, coalesce(t_yxq,'') yxq, coalesce(t_scrq,'') scrq "
                                      "from jxc_tkc where g_sn=? and ck_sn=? and t_sl>0 and (coalesce(t_yxq,'')>=? or "
                                      "t_yxq='0000-00') order by coalesce(t_yxq,''), id limit 1"),
                       {s.goods, warehouse, os::Clock::today().toString(QStringLiteral("yyyy-MM"))});
    if (!b.empty()) {
        s.batch = b.s(0, "ph");
        s.expiry = b.s(0, "yxq");
        s.production = b.s(0, "scrq");
    }
    if (cs_xsdj == QLatin1String("1")) s.price = db::toNumber(GetCustomerGoodsPrice(customer, s.goods));
    if (IsTrue(cs_fzdw)) {
        const Rows u = Sel(QStringLiteral("select * from jxc_goodsdw where g_sn=? and g_sptm=? order by id limit 1"),
                           {s.goods, s.code});
        if (!u.empty()) {
            s.unit = u.s(0, "dw_name");
            s.factor = u.d(0, "g_zhxs") > 0 ? u.d(0, "g_zhxs") : 1.0;
            s.price = u.d(0, "g_sj");
            // The fourth character of the type code picks the unit's price level: type "1003"
            // reads g_sj3. Type "1000", shorter codes and other characters keep g_sj, as does a
            // level price of 0.
            if (type != QLatin1String("1000") && type.size() >= 4 && type.at(3) >= QLatin1Char('1') &&
                type.at(3) <= QLatin1Char('5')) {
                const double level = u.d(0, QStringLiteral("g_sj%1").arg(type.at(3)).toLatin1().constData());
                if (level != 0) s.price = level;
            }
            s.retail = u.d(0, "g_lsj");
        }
    }
    // Rounded last, so the price is cut to the set decimals whichever source it came from.
    s.price = RoundToDecimals(s.price, PriceDecimals);
    // A scan sells one unit, which is `factor` base units. A box of 10 against a stock of 8 is
    // therefore short, although the quantity on the line is 1.
    if (db::toNumber(GetStockQty(warehouse, s.goods)) < s.factor) {
        if (!negative) {
            s.refusal = orderRefused(QStringLiteral("库存数量小于销售数量，不能出库！"));
            return s;
        }
        s.questions << QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    }
    // The limit is compared in base units too: a limit of 2 refuses a box of 10. A limit of 0
    // means none.
    if (g.limit > 0 && g.limit < s.factor) {
        // Six fixed decimals guarantee a decimal point, so trimming zeros stops there: 2.500000
        // becomes 2.5, and 10.000000 becomes 10 and not 1.
        QString limit = QString::number(g.limit, 'f', 6);
        while (limit.endsWith(QLatin1Char('0'))) limit.chop(1);
        if (limit.endsWith(QLatin1Char('.'))) limit.chop(1);
        s.refusal = orderRefused(QStringLiteral("当前药品每次最多销售数量为“") + limit +
                                 QStringLiteral("”，不能超过这个数量！"));
        return s;
    }
    if (IsTrue(cs_barcode) && g.prescription) {
        s.questions << QStringLiteral("该药品为处方药，需要开具处方才可以销售，\r\n\r\n确定继续销售吗?");
        s.prescription = true;
    }
    return s;
}

// Stores the proposal as it is, without looking at its refusal or questions, so the caller must
// have dealt with both before calling.
Outcome PutOrderScan(const OrderScan& s, const QString& warehouse, QString* entryNo, const QString& entryDate,
                     qint64* lineId) {
    if (!MayEnterSalesOrders()) return orderNoRight(QStringLiteral("销售订单"));
    qint64 id = 0;
    const Outcome o = WriteEntryLines(kOrderKind, entryNo, entryDate, [&](const QString& no) {
        // Cost of one scanned unit: 2.50 per base unit with factor 10 gives 25.00. As the quantity
        // is 1, the same figure serves as unit cost and line total.
        const double cost = GetCostPrice(s.goods, warehouse) * s.factor;
        // Quantity 1, discount 1 and tax 0 are fixed in the statement, which is why all the price
        // and amount columns can take s.price unchanged.
        Exec(QStringLiteral("insert into jxc_xssp (gl_djh, g_sn, a_name, a_inst, ls_sl, ls_zsl, g_zhxs, dw_name, g_sptm, "
                            "ls_dj, ls_zje, ls_zhje, ls_je, ls_taxdj, ls_dzl, ls_tax, ls_taxje, ls_lsj, ls_cksl, ls_cbj, "
                            "ls_zcb, t_ph, t_yxq, t_scrq, gl_djh2, t_zp) "
                            "values (?,?,?,?,1,?,?,?,?,?,?,?,?,?,1,0,0,?,?,?,?,?,?,?,'','')"),
             {no, s.goods, CurrentOperatorName, ProgramKey(), s.factor, s.factor, s.unit, s.code, s.price, s.price,
              s.price, s.price, s.price, s.retail, IsTrue(cs_spck) ? 0.0 : 1.0, cost, cost, s.batch, s.expiry,
              s.production});
        id = LastInsertId();
    });
    // The new line's id is passed on only after success, and `lineId` may be null when the caller
    // doesn't need it.
    if (o.ok() && lineId) *lineId = id;
    return o;
}
