/*
 * Rewrites a column or two of the goods table for a chosen set of goods. Where the caller passes
 * row ids, perId runs the statement once for each id; where it passes a class code, one statement
 * covers the whole class. Every change opens its transaction before its first statement and
 * commits last, so a refusal on the way returns with nothing committed. The wholesale tool works
 * by list position: the caption lists and the price update read the same two tables, which turn an
 * index into a column name.
 */
#include "masterdata/goodsbulk.h"

#include "data/dbo.h"
#include "masterdata/goodsstore.h"
#include "services/core/lookups.h"

namespace goods {

namespace {

struct PriceColumn {
    const char* caption;
    const char* column;
};
// An index into the target captions is looked up here again, so a caption and its column must stay
// in one entry. Purchase and cost columns are absent: the tool can read them as a source but not
// overwrite them.
const PriceColumn kTargets[] = {{"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"}, {"三级批发价", "g_sj3"},
                                {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"}, {"零售价", "g_lsj"},
                                {"预设售价", "g_sj"}};
// The order differs from the targets: index 0 is g_sj here but g_sj1 there, so an index of one
// list must not be used with the other.
const PriceColumn kSources[] = {{"预设售价", "g_sj"},   {"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"},
                                {"三级批发价", "g_sj3"}, {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"},
                                {"零售价", "g_lsj"},    {"预设进价", "g_jj"},   {"上次进价", "g_scjj"},
                                {"成本均价", "g_pjjj"}};

template <size_t N>
QStringList captions(const PriceColumn (&list)[N]) {
    QStringList out;
    for (const auto& p : list) out << QString::fromUtf8(p.caption);
    return out;
}

// Runs the statement once per id ("... where id = ?" with the id last).
int perId(const QString& sql, const QVariantList& params, const QVector<int>& ids) {
    int n = 0;
    for (int id : ids) {
        // A fresh copy each round keeps the id on the last marker. An empty id list runs nothing
        // and gives 0.
        QVariantList p = params;
        p << id;
        n += ExecSQL(sql, p);
    }
    return n;
}

}  // namespace

Outcome SetGoodsClass(const QVector<int>& ids, const QString& classCode) {
    if (classCode.isEmpty()) return Outcome::refused(QStringLiteral("请选择商品类别！"));
    db::Transaction t(MainDb());
    const QString classId =
        ExecScalar(QStringLiteral("select gc_cid from jxc_goodsclass where gc_sn = ? order by id limit 1"), {classCode});
    // The code and the class ID are written as a pair, so a code without a class row is refused
    // rather than stored alone.
    if (classId.isEmpty()) return Outcome::refused(QStringLiteral("请选择商品类别！"));
    perId(QStringLiteral("update jxc_goods set gc_sn = ?, gc_cid = ? where id = ?"), {classCode, classId.toInt()}, ids);
    t.commit();
    return Outcome::done();
}

int SetMinimumStock(const QVector<int>& ids, double value) {
    db::Transaction t(MainDb());
    const int n = perId(QStringLiteral("update jxc_goods set g_zdkc = ? where id = ?"), {value}, ids);
    t.commit();
    return n;
}

QStringList WholesaleTargetCaptions() { return captions(kTargets); }
QStringList WholesaleSourceCaptions() { return captions(kSources); }

Outcome SetWholesalePrices(int targetIndex, int sourceIndex, double factor, const QString& classCode) {
    if (targetIndex < 0 || targetIndex >= int(std::size(kTargets)) || sourceIndex < 0 ||
        sourceIndex >= int(std::size(kSources)))
        return Outcome::refused(QStringLiteral("请选择批发价级别和计算方式！"));
    // Both columns come from the lists above, never from the caller's text.
    const QString target = QString::fromLatin1(kTargets[targetIndex].column);
    const QString source = QString::fromLatin1(kSources[sourceIndex].column);
    db::Transaction t(MainDb());
    // Target 0 with source 7 gives "set g_sj1 = g_jj * ?"; with factor 1.2 a g_jj of 10 becomes a
    // g_sj1 of 12. The product is stored without rounding.
    QString sql = QStringLiteral("update jxc_goods set %1 = %2 * ?").arg(target, source);
    QVariantList p{factor};
    if (!classCode.isEmpty()) {
        sql += QStringLiteral(" where gc_sn = ?");
        p << classCode;
    }
    ExecSQL(sql, p);
    t.commit();
    return Outcome::done();
}

Outcome SetQuickCode(int id, const QString& quickCode) {
    const QString code = SanitizeName(quickCode.trimmed().toUpper());
    if (code.size() > 32) return Outcome::refused(QStringLiteral("简码不能超过32个字符！"));
    db::Transaction t(MainDb());
    // No row updated means that the id is gone, and the return skips the commit.
    if (ExecSQL(QStringLiteral("update jxc_goods set g_jm = ? where id = ?"), {code, id}) == 0)
        return Outcome::changed(QStringLiteral("该商品已被删除！"));
    t.commit();
    return Outcome::done();
}

void SetDisabled(const QVector<int>& ids, bool disabled) {
    db::Transaction t(MainDb());
    // Disabling takes the discount goods too; only enabling leaves it out.
    if (disabled)
        perId(QStringLiteral("update jxc_goods set g_jy = 1 where id = ?"), {}, ids);
    else
        perId(QStringLiteral("update jxc_goods set g_jy = 0 where g_sn <> ? and id = ?"), {kDiscountGoods}, ids);
    t.commit();
}

void ToggleDisabled(const QVector<int>& ids) {
    db::Transaction t(MainDb());
    // A null g_jy counts as enabled. The discount goods passes the condition only while enabled,
    // so a toggle can disable it but not enable it again. An id listed twice is toggled twice and
    // ends where it began.
    perId(QStringLiteral("update jxc_goods set g_jy = case when coalesce(g_jy, 0) <> 0 then 0 else 1 end "
                         "where (coalesce(g_jy, 0) = 0 or g_sn <> ?) and id = ?"),
          {kDiscountGoods}, ids);
    t.commit();
}

void SetClassDisabled(const QString& classCode, bool disabled) {
    db::Transaction t(MainDb());
    if (disabled)
        ExecSQL(QStringLiteral("update jxc_goods set g_jy = 1 where gc_sn = ?"), {classCode});
    else
        ExecSQL(QStringLiteral("update jxc_goods set g_jy = 0 where gc_sn = ? and g_sn <> ?"), {classCode, kDiscountGoods});
    t.commit();
}

int SetPresetPriceAsCost(const QVector<int>& ids, bool on) {
    db::Transaction t(MainDb());
    const int n = perId(QStringLiteral("update jxc_goods set g_gdcbj = ? where id = ?"), {on ? 1 : 0}, ids);
    t.commit();
    return n;
}

}  // namespace goods
