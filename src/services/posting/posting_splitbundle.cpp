// The split (CF) and bundle (KB) audits on the stock-document poster.
//
// A split takes a quantity of one goods (the header's) out of its batch in the
// header's warehouse and brings its products (the lines) into their own
// warehouses; a bundle takes its parts (the lines) out of their own
// warehouses and batches and brings the bundle product (the header's goods)
// in. The products of a split and the parts of a bundle set their goods'
// average cost again; the bundle product keeps its own. What comes in and
// what goes out differ by the cost difference, booked as an expense.
#include "services/core/context.h"
#include "services/core/formats.h"
#include "services/posting/posting.h"
#include "services/posting/posting_internal.h"
#include "services/posting/posting_sql.h"

#include <QHash>

using namespace posting;

namespace {

using D = StockDocKind::Difference;
// The audit's log line counts the ledger rows: the header's goods and every line.
QString splitLog(const QString& no, int, int rows) {
    return QStringLiteral("增加已审核商品拆分单") + no + QStringLiteral("，共") + QString::number(rows) +
           QStringLiteral("种商品");
}
QString bundleLog(const QString& no, int, int rows) {
    return QStringLiteral("增加已审核商品捆绑单") + no + QStringLiteral("，共") + QString::number(rows) +
           QStringLiteral("种商品");
}
const StockDocKind kPostSplitKind{"CF",    "cf",  "jxc_cfsp", "cf_sl",           "cf_cfrq", "cf_note", "ck_sn",
                          nullptr, "增加已审核商品拆分单", true, D::Expense, "拆分单", "CF", false, nullptr, splitLog};
const StockDocKind kPostBundleKind{"KB",    "kb",  "jxc_kbsp", "kb_sl",           "kb_kbrq", "kb_note", "ck_sn",
                           nullptr, "增加已审核商品捆绑单", true, D::Expense, "捆绑单", "KB", false, nullptr, bundleLog};

[[noreturn]] void refuse(const QString& no, const QString& what) {
    throw Refused(Outcome::refused(QStringLiteral("单据：") + no + QStringLiteral("，") + what +
                                   QStringLiteral("，不能审核！")));
}

// The header's goods goes out of (split) or comes into (bundle) the header's
// warehouse at the header's cost; each line comes into (split) or goes out of
// (bundle) its own warehouse at the line's cost.
template <bool Split>
QVector<StockRow> splitOrBundleRows(const StockDocHeader& h, const Rows& l) {
    const char* p = Split ? "cf_" : "kb_";
    auto col = [p](const char* name) { return QByteArray(p) + name; };
    const Rows& hr = h.row;
    const QString goods = hr.s(0, "g_sn");
    if (!Scalar(QStringLiteral("select 1 from jxc_goods where g_sn=? limit 1"), {goods}).isValid())
        refuse(h.no, QStringLiteral("商品“") + goods + QStringLiteral("”不存在"));
    const double qty = hr.d(0, col("sl").constData());
    if (!(qty > 0)) refuse(h.no, QStringLiteral("商品“") + goods + QStringLiteral("”没有数量"));

    const int headerSign = Split ? -1 : 1;
    QVector<StockRow> rows;
    StockRow r;
    r.goods = goods;
    r.warehouse = h.warehouse;
    r.warehouseName = h.warehouseName;
    r.units = qty;
    r.qty = headerSign * qty;
    r.price = hr.d(0, col("cbj").constData());
    r.amount = headerSign * RoundToDecimals(qty * r.price, AmountDec());
    r.taxPrice = r.price;
    r.partyText = Split ? QStringLiteral("被拆分出库") : QStringLiteral("捆绑入库");
    r.operatorName = hr.v(0, "a_name");
    r.expiry = hr.s(0, "t_yxq");
    r.batchNo = hr.s(0, "t_ph");
    r.prodDate = hr.s(0, "t_scrq");
    rows << r;

    QHash<QString, QVariant> names;  // warehouse code -> name
    for (int n = 0; n < l.size(); ++n) {
        StockRow x;
        x.goods = l.s(n, "g_sn");
        if (x.goods == goods)
            refuse(h.no, QStringLiteral("商品“") + goods +
                             (Split ? QStringLiteral("”不能拆分成它自己") : QStringLiteral("”不能捆绑成它自己")));
        x.warehouse = l.s(n, "ck_sn");
        if (!names.contains(x.warehouse)) {
            const Rows w = Sel(QStringLiteral("select ck_name from jxc_ckxx where ck_sn=? limit 1"), {x.warehouse});
            if (w.empty()) refuse(h.no, QStringLiteral("商品“") + x.goods + QStringLiteral("”的仓库不存在"));
            names.insert(x.warehouse, w.v(0, "ck_name"));
        }
        x.warehouseName = names.value(x.warehouse);
        x.units = l.d(n, col("sl").constData());
        x.qty = -headerSign * x.units;
        x.price = l.d(n, col("dj").constData());
        const QVariant total = l.v(n, col("zje").constData());
        x.amount = -headerSign * (total.isNull() ? RoundToDecimals(x.units * x.price, AmountDec()) : Num(total));
        x.taxPrice = x.price;
        x.partyText = Split ? QStringLiteral("拆分入库") : QStringLiteral("被捆绑出库");
        x.operatorName = l.v(n, "a_name");
        x.expiry = l.s(n, "t_yxq");
        x.batchNo = l.s(n, "t_ph");
        x.prodDate = l.s(n, "t_scrq");
        x.setsAverage = true;
        rows << x;
    }
    return rows;
}

}  // namespace

namespace posting {
const StockDocKind* SplitBundleKindOf(const QString& code) {
    if (code == QLatin1String("CF")) return &kPostSplitKind;
    if (code == QLatin1String("KB")) return &kPostBundleKind;
    return nullptr;
}
}  // namespace posting

Outcome AuditSplit(const QString& no, const HeaderValues& also) {
    return AuditStockDocument(kPostSplitKind, no, 0, also, splitOrBundleRows<true>);
}
Outcome AuditSplit(qint64 id, const HeaderValues& also) {
    return AuditStockDocument(kPostSplitKind, {}, id, also, splitOrBundleRows<true>);
}
Outcome AuditBundle(const QString& no, const HeaderValues& also) {
    return AuditStockDocument(kPostBundleKind, no, 0, also, splitOrBundleRows<false>);
}
Outcome AuditBundle(qint64 id, const HeaderValues& also) {
    return AuditStockDocument(kPostBundleKind, {}, id, also, splitOrBundleRows<false>);
}
