/*
 * Validates a fixed-asset movement, writes it to jxc_gdzc, and reads rows back or builds the query
 * for the list. A save runs its refusals before any transaction opens, so bad input costs no
 * write. The insert or update then happens inside RunAtomically, where a row count other than 1 is
 * handed to FinanceChanged. Both readers share one row mapper, and the statement builder returns
 * SQL text with its parameters without running it.
 */
#include "services/finance/assets.h"

#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/figures.h"
#include "services/core/lookups.h"
#include "services/core/sqlconditions.h"
#include "services/finance/finance_internal.h"

#include <cmath>

using namespace posting;

namespace finance {

namespace {

// Reads row 0 without checking that it exists, so callers test for an empty result first. The date
// is cut to ten characters: "2024-03-05 08:00:00" becomes "2024-03-05".
AssetMovement movementOf(const Rows& r) {
    AssetMovement m;
    m.number = r.s(0, "zc_bh");
    m.name = r.s(0, "zc_mc");
    m.category = r.s(0, "zc_lx");
    m.unit = r.s(0, "zc_dw");
    m.department = r.s(0, "zc_bm");
    m.months = r.s(0, "zc_zjys");
    m.supplier = r.s(0, "zc_ghs");
    m.innerClass = r.s(0, "zc_nbfl");
    m.model = r.s(0, "zc_ggxh");
    m.note = r.s(0, "zc_note");
    m.date = r.s(0, "zc_rq").left(10);
    m.handler = r.s(0, "u_name");
    m.amount = r.d(0, "zc_je");
    return m;
}

}  // namespace

Outcome SaveAssetMovement(qint64 id, const AssetMovement& m, qint64* savedId) {
    const QString number = m.number.trimmed();
    if (const QString range = MoneyRangeRefusal({m.amount}); !range.isEmpty()) return FinanceRefusal(range);
    // The amount is compared as whole millionths, so float noise counts as zero: 0.0000004 scales
    // to 0.4 and rounds to 0. A negative amount such as -5 passes, since it is a decrease.
    if (std::llround(m.amount * 1e6) == 0) return FinanceRefusal(QStringLiteral("金额不能为0！"));
    if (number.isEmpty()) return FinanceRefusal(QStringLiteral("资产编号不能为空！"));
    if (number.size() > kAssetNumberLength) return FinanceRefusal(QStringLiteral("资产编号不能超过16个字符！"));
    if (m.name.trimmed().isEmpty()) return FinanceRefusal(QStringLiteral("资产名称不能为空！"));
    if (m.handler.trimmed().isEmpty()) return FinanceRefusal(QStringLiteral("请选择经办人！"));
    if (const QString why = DocumentDateRefusal(m.date); !why.isEmpty()) return FinanceRefusal(why);
    // The months of depreciation: whole months or nothing, never letters.
    double months = 0;
    // The parsed number serves the check alone; what gets stored is the trimmed text the user
    // typed.
    if (const Outcome o = figures::ReadTyped(m.months, QStringLiteral("折旧月数"), {0, false, true, true}, &months); !o.ok())
        return o;
    // These thirteen values follow the placeholder order of both statements below. The insert
    // appends the operator and the update appends the id, so a new column has to be added here and
    // in both SQL texts at the same position.
    const QVariantList values{number,
                              m.name.trimmed(),
                              m.date.left(10),
                              m.category.trimmed(),
                              m.unit.trimmed(),
                              m.amount,
                              m.department.trimmed(),
                              m.months.trimmed(),
                              m.supplier.trimmed(),
                              m.innerClass.trimmed(),
                              m.model.trimmed(),
                              SanitizeInput(m.note.trimmed()),
                              m.handler.trimmed()};
    // Starts as the given id, so an update answers the same id and an insert replaces it.
    qint64 saved = id;
    const Outcome o = RunAtomically([&] {
        if (id == 0) {
            QVariantList v = values;
            v << CurrentOperatorName;
            Exec(QStringLiteral("insert into jxc_gdzc (zc_bh, zc_mc, zc_rq, zc_lx, zc_dw, zc_je, zc_bm, zc_zjys, zc_ghs, "
                                "zc_nbfl, zc_ggxh, zc_note, u_name, a_name) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 v);
            saved = LastInsertId();
            return;
        }
        QVariantList v = values;
        v << id;
        if (Exec(QStringLiteral("update jxc_gdzc set zc_bh=?, zc_mc=?, zc_rq=?, zc_lx=?, zc_dw=?, zc_je=?, zc_bm=?, "
                                "zc_zjys=?, zc_ghs=?, zc_nbfl=?, zc_ggxh=?, zc_note=?, u_name=? where id=?"),
                 v) != 1)
            FinanceChanged(number);
    });
    // Written on success alone; after a failure the caller's variable keeps its old value.
    if (o && savedId) *savedId = saved;
    return o;
}

Outcome DeleteAssetMovement(qint64 id) {
    return RunAtomically([&] {
        if (Exec(QStringLiteral("delete from jxc_gdzc where id=?"), {id}) != 1) FinanceChanged({});
    });
}

bool FirstMovementOf(const QString& number, AssetMovement* out) {
    // Lowest id means the row entered first, which need not be the one with the earliest date.
    const Rows r = Sel(QStringLiteral("select * from jxc_gdzc where zc_bh=? order by id limit 1"), {number.trimmed()});
    if (r.empty()) return false;
    *out = movementOf(r);
    return true;
}

bool StoredAssetMovement(qint64 id, AssetMovement* out) {
    const Rows r = Sel(QStringLiteral("select * from jxc_gdzc where id=?"), {id});
    if (r.empty()) return false;
    *out = movementOf(r);
    return true;
}

// The date bounds enter params first because their placeholders come first in the text; the
// keyword's values have to follow them. A direction of 0 adds no sign condition and lists both
// increases and decreases.
AssetStatement AssetsStatement(const QString& from, const QString& to, int direction, const QString& keyword) {
    AssetStatement s;
    s.params = {from, to + QStringLiteral(" 23:59:59")};
    s.sql = QStringLiteral("select * from jxc_gdzc where zc_rq>=? and zc_rq<=?");
    if (direction > 0) s.sql += QStringLiteral(" and zc_je>0");
    if (direction < 0) s.sql += QStringLiteral(" and zc_je<0");
    const QString k = stock::ContainsAny({QStringLiteral("zc_bh"), QStringLiteral("zc_mc"), QStringLiteral("zc_lx"),
                                          QStringLiteral("zc_ggxh"), QStringLiteral("zc_note")},
                                         keyword, s.params);
    if (!k.isEmpty()) s.sql += QStringLiteral(" and ") + k;
    s.sql += QStringLiteral(" order by id");
    return s;
}

}  // namespace finance
