#include "masterdata/goodsstore.h"

#include "data/dbo.h"
#include "data/schema.h"
#include "masterdata/goodspicture.h"
#include "services/core/entryowner.h"
#include "services/core/lookups.h"
#include "services/core/sqlident.h"

#include <QSet>

namespace goods {

namespace {

// A table of document lines and the column holding its document's number.
struct LineTable {
    const char* table;
    const char* number;
    bool entering;
};

// Searched in this order; the first three are the ones the register always
// looked at, the stock ledger without its opening-stock rows.
const LineTable kLineTables[] = {
    {"jxc_jhsp", "j_sn", false},       // purchase receipts
    {"jxc_lsxssp", "gl_djh", false},   // sales
    {"jxc_goodslist", "gl_djh", false},  // stock ledger (opening stock left out)
    {"jxc_thsp", "gl_djh", false},     // purchase returns
    {"jxc_cgsp", "gl_djh", false},     // purchase orders
    {"jxc_cgplansp", "gl_djh", false},  // purchase plans
    {"jxc_xssp", "gl_djh", false},     // sales orders
    {"jxc_xsthsp", "gl_djh", false},   // sales returns
    {"jxc_rksp", "gl_djh", false},     // goods receipts
    {"jxc_cksp", "gl_djh", false},     // goods issues
    {"jxc_dbsp", "gl_djh", false},     // transfers
    {"jxc_bssp", "gl_djh", false},     // losses
    {"jxc_bysp", "gl_djh", false},     // overflows
    {"jxc_cfd", "gl_djh", false},      // splits: the goods split
    {"jxc_cfsp", "gl_djh", false},     // splits: the parts
    {"jxc_kbd", "gl_djh", false},      // bundles: the bundle
    {"jxc_kbsp", "gl_djh", false},     // bundles: the parts
    {"jxc_kcpdsp", "gl_djh", false},   // stocktakes
    {"jxc_posxssp", "gl_djh", false},  // terminal sales
    {"jxc_posthsp", "gl_djh", false},  // terminal returns
    {"jxc_rjsp", "gl_djh", false},     // terminal day-end summaries
    {"jxc_hyxssp", "gl_djh", false},   // member sales
    {"jxc_dhzp", "gl_djh", false},     // points redemptions
    {"jxc_khjhsp", "gl_djh", false},   // goods lent to customers
    {"jxc_jxqsp", "gl_djh", false},    // near-expiry records
    {"jxc_shsp", "gl_djh", false},     // goods-receiving register
    {"jxc_cljcsp", "gl_djh", false},   // displayed-stock checks
    {"jxc_mzsp", "gl_djh", false},     // clinic prescriptions
    {"jxc_mzxssp", "gl_djh", false},   // clinic dispensing
    // Lines of documents being entered.
    {"jxc_tempspxf2", "gl_djh2", true},
    {"jxc_lsxssptemp", "gl_djh", true},
    {"jxc_khjhsptmp", "gl_djh", true},
    {"jxc_cfsptmp", nullptr, true},
};

// Tables that name goods by code but are neither document lines nor rows a
// goods item owns: scratch rows of reports and printing, staged children of
// unsaved goods.
const QSet<QString> kScratchTables = {
    QStringLiteral("jxc_tempspxf"), QStringLiteral("jxc_tempspbd"), QStringLiteral("jxc_jxchz"),
    QStringLiteral("jxc_goodsdwtmp"), QStringLiteral("jxc_goodstmp"), QStringLiteral("jxc_tx"),
};

const QString kInUsePrefix = QStringLiteral("该商品已发生过业务，单据号：");

QString useText(const GoodsUse& use, const QString& action) {
    if (use.entering)
        return QStringLiteral("该商品正在被操作员") + use.operatorName + QStringLiteral("录入单据，") + action;
    return kInUsePrefix + use.number + QLatin1Char(' ') + action;
}

bool exists(const QString& sql, const QVariantList& params) { return !ExecScalar(sql, params).isEmpty(); }

// Checked column names of a goods row.
QString goodsColumn(const QString& c) { return CheckColumnName(QStringLiteral("jxc_goods"), c); }

QVariant valueOf(const GoodsValues& values, const QString& column) {
    for (const auto& [c, v] : values)
        if (c.compare(column, Qt::CaseInsensitive) == 0) return v;
    return {};
}

QString textOf(const GoodsValues& values, const QString& column) { return valueOf(values, column).toString().trimmed(); }

const QString kBarcodeHeld = QStringLiteral("商品条码已是其他商品的辅助单位条码或一品多码，不能重复！");

}  // namespace

QStringList DocumentLineTables() {
    QStringList out;
    for (const auto& t : kLineTables) out << QString::fromLatin1(t.table);
    return out;
}

std::optional<GoodsUse> FindGoodsUse(const QString& code) {
    for (const auto& t : kLineTables) {
        const QString table = QString::fromLatin1(t.table);
        const QString number = t.number ? QString::fromLatin1(t.number) : QStringLiteral("''");
        QString sql = QStringLiteral("select %1, %2 from %3 where g_sn = ?")
                          .arg(number, t.entering ? QStringLiteral("a_name") : QStringLiteral("''"), table);
        if (table == QLatin1String("jxc_goodslist")) sql += QStringLiteral(" and coalesce(gl_flag, '') <> 'qc'");
        const db::ResultSet rs = MainDb()->select(sql + QStringLiteral(" order by id limit 1"), {code});
        if (rs.rows.isEmpty()) continue;
        return GoodsUse{table, db::valueText(rs.rows.front().value(0)), db::valueText(rs.rows.front().value(1)),
                        t.entering};
    }
    return std::nullopt;
}

QString GoodsDeleteRefusal(const QString& code) {
    if (code == kDiscountGoods) return QStringLiteral("该商品为系统内置商品，不能删除！");
    if (const auto use = FindGoodsUse(code)) return useText(*use, QStringLiteral("不能删除！"));
    return {};
}

Outcome DeleteGoods(const QString& code) {
    {
        db::Transaction t(MainDb());
        const QString refusal = GoodsDeleteRefusal(code);
        if (!refusal.isEmpty()) return Outcome::refused(refusal, Outcome::Icon::Information);
        for (const char* table : {"jxc_goods", "jxc_goodstm", "jxc_goodsdw", "jxc_goodslist", "jxc_kcsp", "jxc_tkc"})
            ExecSQL(QStringLiteral("delete from %1 where g_sn = ?").arg(QString::fromLatin1(table)), {code});
        t.commit();
    }
    // The file goes once the rows are gone; a code that makes no plain file
    // name has no picture to delete.
    pictures::DeletePicture(code);
    return Outcome::done();
}

BatchDeleteResult DeleteGoodsBatch(const QVector<GoodsRef>& list) {
    BatchDeleteResult r;
    for (const auto& g : list) {
        const QString head = QStringLiteral("商品编号：") + g.code + QStringLiteral(" 商品名称：") + g.name;
        if (g.code == kDiscountGoods) {
            r.lines << head + QStringLiteral("  为系统内置商品，不能删除！");
            continue;
        }
        const Outcome o = DeleteGoods(g.code);
        if (o.ok()) {
            ++r.deleted;
            continue;
        }
        // "该商品已发生过业务，单据号：N 不能删除！" becomes the line's tail.
        QString tail = o.text();
        if (tail.startsWith(QStringLiteral("该商品"))) tail = tail.mid(3);
        r.lines << head + QStringLiteral("  ") + tail;
    }
    return r;
}

bool IsMainBarcode(const QString& barcode, int exceptGoodsId) {
    return exists(QStringLiteral("select 1 from jxc_goods where g_sptm = ? and id <> ? limit 1"), {barcode, exceptGoodsId});
}

bool IsUnitOrExtraBarcode(const QString& barcode, int exceptUnitId, int exceptExtraId) {
    return exists(QStringLiteral("select 1 from jxc_goodsdw where g_sptm = ? and id <> ? limit 1"), {barcode, exceptUnitId}) ||
           exists(QStringLiteral("select 1 from jxc_goodstm where g_sptm = ? and id <> ? limit 1"), {barcode, exceptExtraId});
}

namespace {

void insertRow(const QString& table, const GoodsValues& values) {
    QStringList cols, marks;
    QVariantList params;
    for (const auto& [c, v] : values) {
        cols << CheckColumnName(table, c);
        marks << QStringLiteral("?");
        params << v;
    }
    ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params);
}

// The operator's staged children of new goods: drops (blanks the code of)
// those that would repeat a barcode or the base unit, copies the others to
// the goods, and clears the staging rows.
void moveStagedChildren(const QString& op, const QString& code, const QString& mainBarcode, const QString& baseUnit) {
    const QString staged = QStringLiteral(" where g_sn = ? and ") + OwnRows();
    const QString key = ProgramKey();
    auto held = [&](const QString& barcode, bool stagedUnitsToo) {
        return barcode == mainBarcode || IsMainBarcode(barcode) ||
               exists(QStringLiteral("select 1 from jxc_goodstm where g_sptm = ? limit 1"), {barcode}) ||
               exists(QStringLiteral("select 1 from jxc_goodsdw where g_sptm = ? limit 1"), {barcode}) ||
               (stagedUnitsToo &&
                exists(QStringLiteral("select 1 from jxc_goodsdwtmp where g_sptm = ? and g_sn = ? limit 1"), {barcode, kStagedCode}));
    };
    const db::ResultSet tms = MainDb()->select(
        QStringLiteral("select id, g_sptm from jxc_goodstmp") + staged + QStringLiteral(" order by id desc"), {kStagedCode, op, key});
    for (const auto& r : tms.rows)
        if (held(db::valueText(r.value(1)).trimmed(), true))
            ExecSQL(QStringLiteral("update jxc_goodstmp set g_sn = '' where id = ?"), {r.value(0)});
    const db::ResultSet dws = MainDb()->select(
        QStringLiteral("select id, g_sptm, dw_name from jxc_goodsdwtmp") + staged + QStringLiteral(" order by id desc"),
        {kStagedCode, op, key});
    for (const auto& r : dws.rows) {
        const QString barcode = db::valueText(r.value(1)).trimmed();
        const bool drop = barcode.isEmpty() ? db::valueText(r.value(2)) == baseUnit : held(barcode, false);
        if (drop) ExecSQL(QStringLiteral("update jxc_goodsdwtmp set g_sn = '' where id = ?"), {r.value(0)});
    }
    const int units = ExecSQL(
        QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, g_sj3, g_sj4, "
                       "g_sj5, g_lsj, g_scjj, g_cbj, g_pjjj) select ?, dw_name, g_sptm, g_zhxs, g_jj, g_sj, g_sj1, g_sj2, "
                       "g_sj3, g_sj4, g_sj5, g_lsj, g_scjj, g_cbj, g_pjjj from jxc_goodsdwtmp") +
            staged + QStringLiteral(" order by id"),
        {code, kStagedCode, op, key});
    ExecSQL(QStringLiteral("insert into jxc_goodstm (g_sn, g_sptm, g_tmbz) select ?, g_sptm, g_tmbz from jxc_goodstmp") +
                staged + QStringLiteral(" order by id"),
            {code, kStagedCode, op, key});
    if (units > 0) SyncGoodsAuxUnit(code);
    DiscardStagedChildren(op);
}

}  // namespace

Outcome InsertGoods(const GoodsValues& values, const QString& operatorName) {
    const QString code = textOf(values, QStringLiteral("g_sn"));
    const QString barcode = textOf(values, QStringLiteral("g_sptm"));
    db::Transaction t(MainDb());
    if (code.isEmpty()) return Outcome::refused(QStringLiteral("商品编号必须填写！"));
    if (exists(QStringLiteral("select 1 from jxc_goods where g_sn = ? limit 1"), {code}))
        return Outcome::refused(QStringLiteral("商品编号已经存在，请重新输入！"));
    if (!barcode.isEmpty() && IsUnitOrExtraBarcode(barcode)) return Outcome::refused(kBarcodeHeld);
    for (const auto& [c, v] : values) goodsColumn(c);
    insertRow(QStringLiteral("jxc_goods"), values);
    if (!operatorName.isEmpty())
        moveStagedChildren(operatorName, code, barcode, textOf(values, QStringLiteral("dw_name")));
    t.commit();
    return Outcome::done();
}

namespace {

// Every table that names goods by code and is neither a document-line table
// nor scratch: the goods' own rows that follow a new code.
QStringList ownedTables() {
    QSet<QString> lines;
    for (const auto& t : kLineTables) lines.insert(QString::fromLatin1(t.table));
    QStringList out;
    for (const QString& t : schema::AllTableNames()) {
        const schema::TableDef* def = schema::FindTable(t);
        if (t == QLatin1String("jxc_goods") || !def || !def->column(QStringLiteral("g_sn"))) continue;
        if (lines.contains(t) || kScratchTables.contains(t)) continue;
        out << t;
    }
    // The stock ledger holds only opening-stock rows of an unused goods.
    out << QStringLiteral("jxc_goodslist");
    return out;
}

}  // namespace

Outcome UpdateGoods(const GoodsUpdate& u) {
    const QString code = textOf(u.values, QStringLiteral("g_sn"));
    const QString barcode = textOf(u.values, QStringLiteral("g_sptm"));
    db::Transaction t(MainDb());
    const db::ResultSet old = MainDb()->select(
        QStringLiteral("select g_sn, g_jj, g_name, dw_name, gg_name, color_name from jxc_goods where id = ?"), {u.id});
    if (old.rows.isEmpty()) return Outcome::changed(QStringLiteral("该商品已被删除！"));
    const QString storedCode = db::valueText(old.rows.front().value(0));
    if (code.isEmpty()) return Outcome::refused(QStringLiteral("商品编号必须填写！"));
    if (exists(QStringLiteral("select 1 from jxc_goods where g_sn = ? and id <> ? limit 1"), {code, u.id}))
        return Outcome::refused(QStringLiteral("商品编号已存在！"));
    if (!barcode.isEmpty() && IsUnitOrExtraBarcode(barcode)) return Outcome::refused(kBarcodeHeld);
    const bool newCode = code != storedCode;
    if (newCode) {
        if (const auto use = FindGoodsUse(storedCode))
            return Outcome::refused(useText(*use, QStringLiteral("不能修改商品编号！")));
    }

    GoodsValues values;
    for (const auto& [c, v] : u.values) {
        // The average cost is the ledger's; the last purchase price follows
        // the preset one only when that was changed now.
        if (c.compare(QLatin1String("g_pjjj"), Qt::CaseInsensitive) == 0 ||
            c.compare(QLatin1String("g_scjj"), Qt::CaseInsensitive) == 0)
            continue;
        values << qMakePair(goodsColumn(c), v);
    }
    const QVariant presetPrice = valueOf(u.values, QStringLiteral("g_jj"));
    if (presetPrice.isValid() && db::toNumber(db::valueText(presetPrice)) != db::toNumber(db::valueText(old.rows.front().value(1))))
        values << qMakePair(QStringLiteral("g_scjj"), presetPrice);
    QStringList sets;
    QVariantList params;
    for (const auto& [c, v] : values) {
        sets << c + QStringLiteral(" = ?");
        params << v;
    }
    params << u.id;
    ExecSQL(QStringLiteral("update jxc_goods set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" where id = ?"), params);

    if (newCode)
        for (const QString& table : ownedTables())
            ExecSQL(QStringLiteral("update %1 set g_sn = ? where g_sn = ?").arg(table), {code, storedCode});
    SyncGoodsAuxUnit(code);
    // The ledger keeps copies of four texts; rows holding the old text follow.
    const char* copied[] = {"g_name", "dw_name", "gg_name", "color_name"};
    for (int i = 0; i < 4; ++i) {
        const QString column = QString::fromLatin1(copied[i]);
        const QVariant now = valueOf(u.values, column);
        const QString before = db::valueText(old.rows.front().value(2 + i));
        if (!now.isValid() || now.toString() == before) continue;
        ExecSQL(QStringLiteral("update jxc_goodslist set %1 = ? where g_sn = ? and %1 = ?").arg(column),
                {now, code, before});
    }
    if (u.sameCommissionForClass) {
        ExecSQL(QStringLiteral("update jxc_goods set g_tclb = ?, g_tc = ? where gc_sn = ?"),
                {valueOf(u.values, QStringLiteral("g_tclb")), valueOf(u.values, QStringLiteral("g_tc")),
                 valueOf(u.values, QStringLiteral("gc_sn"))});
    }
    t.commit();
    return Outcome::done();
}

void DiscardStagedChildren(const QString& operatorName) {
    ExecSQL(QStringLiteral("delete from jxc_goodsdwtmp where ") + OwnRows(), {operatorName, ProgramKey()});
    ExecSQL(QStringLiteral("delete from jxc_goodstmp where ") + OwnRows(), {operatorName, ProgramKey()});
}

}  // namespace goods
