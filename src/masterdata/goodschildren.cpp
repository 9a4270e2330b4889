/*
 * Writes and deletes the unit and barcode rows that hang on a goods item, in one of two places:
 * the staging tables while the goods has no code yet, the real tables once it has one. ChildTarget
 * decides this, and the table name, the row condition and the duplicate checks all follow its
 * staged() answer. A save trims and checks its input, looks for duplicates inside the transaction,
 * then inserts or updates. Changes to the units of a saved goods also refresh the goods row before
 * the commit, so both are stored together.
 */
#include "masterdata/goodschildren.h"

#include "data/dbo.h"
#include "masterdata/goodsstore.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"

namespace goods {

namespace {

const QString kBarcodeTaken = QStringLiteral("您添加的商品条码已经存在，不能重复添加！");
const QString kUnitTaken = QStringLiteral("您添加的单位已经存在，不能重复添加！");

bool childExists(const QString& sql, const QVariantList& params) { return !ExecScalar(sql, params).isEmpty(); }

QString unitTable(const ChildTarget& t) {
    return t.staged() ? QStringLiteral("jxc_goodsdwtmp") : QStringLiteral("jxc_goodsdw");
}
QString barcodeTable(const ChildTarget& t) {
    return t.staged() ? QStringLiteral("jxc_goodstmp") : QStringLiteral("jxc_goodstm");
}

// The condition that selects the target's own rows, with its values.
QString ownRows(const ChildTarget& t, QVariantList& params) {
    // The values are appended, so callers must already have put the values of all earlier markers
    // into params. For staged rows the operator name goes before the program key, the order in
    // which OwnRows() takes them.
    if (t.staged()) {
        params << t.operatorName << ProgramKey();
        return OwnRows();
    }
    params << t.goodsCode;
    return QStringLiteral("g_sn = ?");
}

}  // namespace

Outcome SaveUnit(const ChildTarget& t, int id, const UnitValues& v) {
    const QString unit = v.unit.trimmed();
    const QString barcode = v.barcode.trimmed();
    if (unit.isEmpty() || unit == kUnitPlaceholder) return Outcome::refused(QStringLiteral("商品单位必须填写！"));
    // Written as a negation so that a NaN factor is refused as well, which "factor <= 0" would let
    // through.
    if (!(v.factor > 0)) return Outcome::refused(QStringLiteral("转换系数必须大于0！"));
    for (double price : {v.jj, v.sj, v.sj1, v.sj2, v.sj3, v.sj4, v.sj5, v.lsj})
        if (price < 0) return Outcome::refused(QStringLiteral("价格不能为负数！"));
    db::Transaction tr(MainDb());
    const QString table = unitTable(t);
    if (t.staged()) {
        if (id == 0 && unit == t.baseUnit) return Outcome::refused(QStringLiteral("辅助单位不能与主单位重复！"));
        // An empty barcode is not compared, so several units may go without one. "id <> ?" leaves
        // out the row being edited, which would otherwise clash with itself when saved unchanged.
        if (!barcode.isEmpty() &&
            childExists(QStringLiteral("select 1 from jxc_goodsdwtmp where ") + OwnRows() +
                       QStringLiteral(" and g_sptm = ? and id <> ? limit 1"),
                   {t.operatorName, ProgramKey(), barcode, id}))
            return Outcome::refused(kBarcodeTaken);
        if (childExists(QStringLiteral("select 1 from jxc_goodsdwtmp where ") + OwnRows() +
                       QStringLiteral(" and dw_name = ? and id <> ? limit 1"),
                   {t.operatorName, ProgramKey(), unit, id}))
            return Outcome::refused(kUnitTaken);
    } else {
        // The main barcode shown in the dialog is compared separately, because it may not be
        // stored yet. The row id stands in the unit place of IsUnitOrExtraBarcode;
        // SaveExtraBarcode passes its id in the other place.
        if (!barcode.isEmpty() && (barcode == t.mainBarcode.trimmed() || IsMainBarcode(barcode) ||
                                   IsUnitOrExtraBarcode(barcode, id, 0)))
            return Outcome::refused(kBarcodeTaken);
        if (unit == t.baseUnit ||
            childExists(QStringLiteral("select 1 from jxc_goodsdw where g_sn = ? and dw_name = ? and id <> ? limit 1"),
                   {t.goodsCode, unit, id}))
            return Outcome::refused(kUnitTaken);
    }
    // The preset purchase price also stands for the last purchase price,
    // the cost and the average cost of the pack.
    const QVariantList prices{v.factor, v.jj, v.jj, v.jj, v.jj, v.sj, v.sj1, v.sj2, v.sj3, v.sj4, v.sj5, v.lsj};
    // The list above must keep the column order of both statements below: factor, four times the
    // purchase price (g_jj, g_cbj, g_scjj, g_pjjj), then the sale prices. A new price column has
    // to be added to the list, the insert columns, the markers and the update alike.
    if (id == 0) {
        QVariantList p{t.staged() ? kStagedCode : t.goodsCode, unit, barcode};
        p << prices;
        QString cols = QStringLiteral("g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_cbj, g_scjj, g_pjjj, g_sj, g_sj1, g_sj2, "
                                      "g_sj3, g_sj4, g_sj5, g_lsj");
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
        // Staged rows all share one code, so the operator name and program key are what tells
        // their owners apart.
        if (t.staged()) {
            cols += QStringLiteral(", a_name, a_inst");
            marks += QStringLiteral(", ?, ?");
            p << t.operatorName << ProgramKey();
        }
        ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols, marks), p);
    } else {
        QVariantList p{unit, barcode};
        p << prices << id;
        // Called after the id is in p, because the owner condition follows "id = ?" in the
        // statement.
        QString own = ownRows(t, p);
        const int n = ExecSQL(QStringLiteral("update %1 set dw_name = ?, g_sptm = ?, g_zhxs = ?, g_jj = ?, g_cbj = ?, "
                                             "g_scjj = ?, g_pjjj = ?, g_sj = ?, g_sj1 = ?, g_sj2 = ?, g_sj3 = ?, "
                                             "g_sj4 = ?, g_sj5 = ?, g_lsj = ? where id = ? and %2")
                                  .arg(table, own),
                              p);
        // The owner condition is part of the update, so a row that exists but belongs to another
        // goods or operator is also reported as deleted.
        if (n == 0) return Outcome::changed(QStringLiteral("该辅助单位已被删除！"));
    }
    // Staged units have no goods row to refresh yet.
    if (!t.staged()) SyncGoodsAuxUnit(t.goodsCode);
    tr.commit();
    return Outcome::done();
}

Outcome DeleteUnit(const ChildTarget& t, int id) {
    db::Transaction tr(MainDb());
    QVariantList p{id};
    const QString own = ownRows(t, p);
    // Deleting a row that is already gone is not an error: the count is ignored and the result is
    // still done.
    ExecSQL(QStringLiteral("delete from %1 where id = ? and %2").arg(unitTable(t), own), p);
    if (!t.staged()) SyncGoodsAuxUnit(t.goodsCode);
    tr.commit();
    return Outcome::done();
}

Outcome SaveExtraBarcode(const ChildTarget& t, int id, const QString& code, const QString& note) {
    const QString barcode = code.trimmed();
    const QString remark = note.trimmed();
    if (barcode.isEmpty()) return Outcome::refused(QStringLiteral("商品条码不能为空！"));
    db::Transaction tr(MainDb());
    const QString table = barcodeTable(t);
    if (t.staged()) {
        // Staged barcodes of every operator: they all wait for one goods table.
        if (childExists(QStringLiteral("select 1 from jxc_goodstmp where g_sptm = ? and id <> ? limit 1"), {barcode, id}))
            return Outcome::refused(kBarcodeTaken);
    } else if (barcode == t.mainBarcode.trimmed() || IsMainBarcode(barcode) || IsUnitOrExtraBarcode(barcode, 0, id)) {
        return Outcome::refused(kBarcodeTaken);
    }
    if (id == 0) {
        if (t.staged())
            ExecSQL(QStringLiteral("insert into jxc_goodstmp (g_sn, g_sptm, g_tmbz, a_name, a_inst) values (?, ?, ?, ?, ?)"),
                    {kStagedCode, barcode, remark, t.operatorName, ProgramKey()});
        else
            ExecSQL(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm, g_tmbz) values (?, ?, ?)"),
                    {t.goodsCode, barcode, remark});
    } else {
        // Value order matters: the two new values, the row id, then the owner values that ownRows
        // appends.
        QVariantList p{barcode, remark, id};
        const QString own = ownRows(t, p);
        if (ExecSQL(QStringLiteral("update %1 set g_sptm = ?, g_tmbz = ? where id = ? and %2").arg(table, own), p) == 0)
            return Outcome::changed(QStringLiteral("该条码已被删除！"));
    }
    tr.commit();
    return Outcome::done();
}

Outcome DeleteExtraBarcode(const ChildTarget& t, int id) {
    db::Transaction tr(MainDb());
    QVariantList p{id};
    const QString own = ownRows(t, p);
    // As with units, the owner condition limits the delete to the target's own rows, and finding
    // none still counts as done.
    ExecSQL(QStringLiteral("delete from %1 where id = ? and %2").arg(barcodeTable(t), own), p);
    tr.commit();
    return Outcome::done();
}

}  // namespace goods
