/*
 * Brings new goods and auxiliary units from workbook rows into the database. New goods go through
 * RunListImport, which is given a check that judges a row by its own cells, a begin that loads the
 * state of the run, and a write that tests for duplicates and inserts. Auxiliary units take two
 * calls: StageAuxUnits stores the rows with their verdicts, and ImportAuxUnits later turns staged
 * records into unit rows, testing again what may have changed in between. The lambdas share locals
 * by reference, so they must not outlive the call that made them.
 */
#include "masterdata/goodsimport.h"
#include "services/core/entryowner.h"

#include "data/dbo.h"
#include "masterdata/goodsstore.h"
#include "platform/db/db.h"
#include "services/core/codes.h"
#include "services/core/context.h"
#include "services/core/importtemplates.h"
#include "services/core/lookups.h"

#include <QSet>

namespace goods {

using namespace imports;

namespace {

bool importExists(const QString& sql, const QVariantList& params) { return !MainDb()->select(sql, params).rows.isEmpty(); }

// Gives the first column of the first row, or a null string when no row is found; put in
// ImportGoods later turns that null into an empty text.
QString scalarText(const QString& sql, const QVariantList& params = {}) {
    const db::ResultSet rs = MainDb()->select(sql, params);
    return rs.rows.isEmpty() ? QString() : db::valueText(rs.rows.front().value(0));
}

// The stored form of a code or name: apostrophes as "‘".
QString stored(const QString& text) { return QString(text).replace(QLatin1Char('\''), QChar(0x2018)); }

// Main barcodes have a lookup of their own, so both must be asked before a barcode counts as free.
bool barcodeHeld(const QString& barcode) { return IsMainBarcode(barcode) || IsUnitOrExtraBarcode(barcode); }

// ------------------------------------------------------------ new goods

// The numeric fields of the catalogue and the columns they fill.
struct NumberField {
    const char* field;
    // One cell fills each of these columns: a g_jj of 3.5 also becomes g_scjj, g_cbj and g_pjjj.
    QStringList columns;
};
// Built on the first call and used by both check and write, so the fields tested as numbers are
// the same ones that are later written as numbers.
const QVector<NumberField>& numberFields() {
    static const QVector<NumberField> f = {
        {"g_jj", {"g_jj", "g_scjj", "g_cbj", "g_pjjj"}},  // the preset purchase price is the cost price
        {"g_sj", {"g_sj"}},   {"g_sj1", {"g_sj1"}}, {"g_sj2", {"g_sj2"}}, {"g_sj3", {"g_sj3"}},
        {"g_sj4", {"g_sj4"}}, {"g_sj5", {"g_sj5"}}, {"g_lsj", {"g_lsj"}}, {"g_zdkc", {"g_zdkc"}},
        {"g_bzq", {"g_bzq"}},
    };
    return f;
}
// Text fields copied as they are (cut to their column).
const char* const kTextFields[] = {"g_sccs", "g_bz", "g_tym", "g_yjlx", "g_zczh", "gsp_name", "gg_name", "color_name"};
// Columns every imported goods starts with at zero.
const char* const kZeroColumns[] = {"g_tjsp", "g_kc",  "g_cgpl", "g_xspl", "g_jy",   "g_tjqx", "g_iszp",
                                    "g_hyj",  "g_tj",  "g_zpjf", "g_dxdz", "g_tcje", "g_clxs", "g_tclb",
                                    "g_tc",   "g_xzsl", "g_sy",  "g_iscf", "g_tssp", "g_tsjf", "g_sykz",
                                    "g_isjk", "g_dwpz", "g_dzjgm", "g_gdcbj", "g_xzsl2"};

QString fieldText(const MappedSheet& sheet, int row, const char* field) {
    return sheet.text(row, QString::fromLatin1(field));
}

// A missing lookup entry (unit, generic name, dosage form) is added once.
void ensureEntry(const QString& table, const QString& codeColumn, const QString& nameColumn, const QString& value) {
    if (value.isEmpty()) return;
    if (importExists(QStringLiteral("select 1 from %1 where %2 = ? limit 1").arg(table, nameColumn), {value})) return;
    // Table and column names are put into the statement as text, so callers must pass constants;
    // only the values are bound.
    ExecSQL(QStringLiteral("insert into %1 (%2, %3) values (?, ?)").arg(table, codeColumn, nameColumn),
            {NextCode(table, codeColumn), FitColumn(table, nameColumn, value)});
}

}  // namespace

QVector<QPair<int, QString>> GoodsListEntries(const MappedSheet& sheet, const GoodsImportOptions& options) {
    QVector<QPair<int, QString>> out;
    // With automatic numbering the code column of the sheet is not read at all; the codes are
    // counted up from the class's next one.
    QString next = options.autoNumber ? NextGoodsCode(QString::number(options.classId)) : QString();
    for (int r = 0; r < sheet.sheet()->rowCount(); ++r) {
        QString code = options.autoNumber ? next : CellCode(fieldText(sheet, r, "g_sn"));
        if (options.autoNumber) next = QString::number(next.toLongLong() + 1);
        const QString name = stored(fieldText(sheet, r, "g_name").left(64));
        if (name.isEmpty()) continue;
        // Rows without a name are left out, so the row index kept in the pair, not the position in
        // the list, leads back to the sheet row.
        out << qMakePair(r, QLatin1Char('[') + (code.isEmpty() ? QStringLiteral("------") : stored(code)) +
                                QLatin1Char(']') + name);
    }
    return out;
}

RunResult ImportGoods(const MappedSheet& sheet, const QVector<ListedRow>& rows, const GoodsImportOptions& options,
                      const Progress& progress) {
    const QString classId = QString::number(options.classId);
    auto failed = [](const QString& why) { return Verdict::refused(QStringLiteral("导入失败,") + why); };
    auto nameOf = [&](int row) { return stored(fieldText(sheet, row, "g_name")); };
    // The same changed text serves the duplicate test and the insert, so a code with an apostrophe
    // is looked up in the form in which it is stored.
    auto codeOf = [&](int row) { return stored(CellCode(fieldText(sheet, row, "g_sn"))); };
    auto barcodeOf = [&](int row) { return CellCode(fieldText(sheet, row, "g_sptm")); };
    auto packSizeOf = [&](int row) { return WithoutTextMark(fieldText(sheet, row, "gg_name")); };

    // What may be judged before writing: everything but what earlier rows
    // of the run take (codes, names, barcodes), which the writing checks.
    auto check = [&](int row) -> Verdict {
        const QString name = nameOf(row);
        if (name.isEmpty()) return failed(QStringLiteral("商品名称不能为空!"));
        if (fieldText(sheet, row, "dw_name").isEmpty()) return failed(QStringLiteral("单位不能为空!"));
        for (const NumberField& f : numberFields()) {
            bool ok = true;
            // Only the ok flag counts here; write converts the cell again to get the number.
            CellNumber(fieldText(sheet, row, f.field), &ok);
            if (!ok) return failed(sheet.title(QString::fromLatin1(f.field)) + QStringLiteral("必须是数字!"));
        }
        // The text mark an office program kept before a code, a barcode or
        // a pack size is left out, and said so.
        Verdict v;
        // An ignored code column should not raise a remark either, so it is looked at only when
        // the rows bring their own codes.
        if (!options.autoNumber)
            MarkedCell(fieldText(sheet, row, "g_sn"), sheet.title(QStringLiteral("g_sn")), &v);
        // The returned texts are dropped: these calls are made for what they record in v, and
        // write reads the cells again through its own helpers.
        MarkedCell(fieldText(sheet, row, "g_sptm"), sheet.title(QStringLiteral("g_sptm")), &v);
        MarkedCell(fieldText(sheet, row, "gg_name"), sheet.title(QStringLiteral("gg_name")), &v, false);
        return v;
    };

    // Read inside the transaction, then kept up to date by the run itself:
    // the class's next code and, when names must be unique, the names taken.
    QString defaultSupplier;
    // Stays empty until the first row needs a number; takeNextCode fills it then.
    QString nextCode;
    QSet<QString> names;
    auto begin = [&] {
        // If several suppliers are flagged as default, the one with the lowest id is taken. If
        // none is, the goods get an empty ghs_sn.
        defaultSupplier = scalarText(
            QStringLiteral("select ghs_sn from jxc_ghsxx where coalesce(ghs_default, 0) <> 0 order by id limit 1"));
        // Without the option the set stays empty and write does not consult it.
        if (options.uniqueNames)
            for (const db::Row& r : MainDb()->select(QStringLiteral("select distinct g_name from jxc_goods"), {}).rows)
                names.insert(db::valueText(r.value(0)));
    };
    // Hands out a free code and remembers the one after it, so NextGoodsCode is asked only for the
    // first. If that gives 1005 and an earlier row brought 1005 as its own code, the loop moves to
    // 1006, returns it and leaves 1007 for the next call. The counting goes through toLongLong and
    // therefore needs codes that are plain decimal numbers.
    auto takeNextCode = [&] {
        if (nextCode.isEmpty()) nextCode = NextGoodsCode(classId);
        // Past codes that rows with their own codes took meanwhile.
        while (importExists(QStringLiteral("select 1 from jxc_goods where g_sn = ? limit 1"), {nextCode}))
            nextCode = QString::number(nextCode.toLongLong() + 1);
        const QString code = nextCode;
        nextCode = QString::number(nextCode.toLongLong() + 1);
        return code;
    };

    auto write = [&](int row) -> Verdict {
        const QString name = nameOf(row);
        QString code = options.autoNumber ? QString() : codeOf(row);
        if (!code.isEmpty() && importExists(QStringLiteral("select 1 from jxc_goods where g_sn = ? limit 1"), {code}))
            return failed(QStringLiteral("商品编号已经存在!"));
        // The name is compared at the 128 characters that are stored, so two names that differ
        // only after that count as the same.
        if (options.uniqueNames && names.contains(name.left(128))) return failed(QStringLiteral("商品名称已经存在!"));
        const QString barcode = barcodeOf(row);
        if (!barcode.isEmpty() && barcodeHeld(barcode)) return failed(QStringLiteral("商品条码已经存在!"));

        // Also reached with automatic numbering off, when the row's own code is empty. It stands
        // after the duplicate tests so that a row refused by them uses up no number.
        if (code.isEmpty()) code = takeNextCode();
        const QString unit = fieldText(sheet, row, "dw_name");
        const QString packSize = packSizeOf(row);
        GoodsValues v;
        // A text the sheet does not have is stored empty, never null.
        auto put = [&v](const QString& column, const QVariant& value) {
            const bool missing = value.typeId() == QMetaType::QString && value.toString().isNull();
            v << qMakePair(column, missing ? QVariant(QStringLiteral("")) : value);
        };
        put(QStringLiteral("g_sn"), code);
        put(QStringLiteral("g_name"), name.left(128));
        // The initials are taken from the whole name and only then cut to 32.
        put(QStringLiteral("g_jm"), GetPinyinInitials(name).left(32));
        // A factor of 1, with dw_name2 repeating dw_name, makes the base unit its own second unit.
        // The goods list divides the stock by g_zhxs, so it shows the stock unchanged for such
        // goods.
        put(QStringLiteral("g_zhxs"), 1);
        put(QStringLiteral("dw_name"), FitColumn(kGoodsImportTable, QStringLiteral("dw_name"), unit));
        put(QStringLiteral("dw_name2"), FitColumn(kGoodsImportTable, QStringLiteral("dw_name2"), unit));
        for (const NumberField& f : numberFields()) {
            const QVariant n = NumberValue(CellNumber(fieldText(sheet, row, f.field)));
            for (const QString& c : f.columns) put(c, n);
        }
        for (const char* f : kTextFields) {
            const QString field = QString::fromLatin1(f);
            // Only gg_name goes in without its text mark; the other fields take the sheet's text.
            put(field, FitColumn(kGoodsImportTable, field,
                                 field == QLatin1String("gg_name") ? packSize : sheet.text(row, field)));
        }
        put(QStringLiteral("g_sptm"), barcode);
        put(QStringLiteral("gg_jm"), GetPinyinInitials(packSize).left(32));
        // A null string, which put stores as an empty text.
        put(QStringLiteral("color_jm"), QString());
        put(QStringLiteral("ghs_sn"), defaultSupplier);
        put(QStringLiteral("gc_cid"), options.classId);
        put(QStringLiteral("gc_sn"), options.classCode);
        put(QStringLiteral("g_dzll"), 1);
        put(QStringLiteral("g_yhlx"), QStringLiteral("不养护"));
        put(QStringLiteral("hj_name"), QStringLiteral("默认货架"));
        put(QStringLiteral("g_qxlx"), QStringLiteral("无"));
        for (const char* c : kZeroColumns) put(QString::fromLatin1(c), 0);

        // No staged units or barcodes of a goods dialog go with an import.
        const Outcome o = InsertGoods(v, QString());
        // A failed outcome leaves write as an exception, while other unsuccessful outcomes only
        // refuse this row.
        if (o.kind() == Outcome::Kind::Failed) throw db::Error(o.text());
        if (!o.ok()) return failed(o.text());
        // Remembered only after the insert succeeded, so a refused row does not block its name for
        // a later one.
        if (options.uniqueNames) names.insert(name.left(128));
        // The lookup entries follow the insert, so goods that were refused leave no new unit,
        // generic name or dosage form behind.
        ensureEntry(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"), unit);
        ensureEntry(QStringLiteral("jxc_tym"), QStringLiteral("tym_sn"), QStringLiteral("g_tym"),
                    fieldText(sheet, row, "g_tym"));
        ensureEntry(QStringLiteral("jxc_yjlx"), QStringLiteral("lx_sn"), QStringLiteral("g_yjlx"),
                    fieldText(sheet, row, "g_yjlx"));
        return Verdict();
    };
    return RunListImport(sheet, rows, check, write, begin, progress);
}

// -------------------------------------------------------- auxiliary units

const Staging& AuxUnitStaging() {
    // Staging and import share this one description, so verdicts are read from the same columns
    // they were written to.
    static const Staging s{QStringLiteral("jxc_tempspxf2"), QStringLiteral("ghs_sn"), QStringLiteral("ts_note")};
    return s;
}

StageResult StageAuxUnits(const Sheet& sheet, const Progress& progress) {
    // Barcodes of earlier rows of this sheet, which are not yet in the tables that barcodeHeld
    // asks.
    QSet<QString> barcodesOfFile;
    // Collects the objections of a row instead of stopping at the first. It returns true for
    // refused rows as well; what is wrong with them travels in the verdict.
    auto check = [&](int row, StagedRow* out) {
        Verdict& v = out->verdict;
        const QString code = MarkedCell(sheet.text(row, 0), sheet.titles.value(0), &v);
        const QString name = sheet.text(row, 1);
        const QString unit = sheet.text(row, 2);
        const QString factorText = sheet.text(row, 3);
        const QString barcode = MarkedCell(sheet.text(row, 4), sheet.titles.value(4), &v);
        const db::ResultSet g = MainDb()->select(
            QStringLiteral("select g_name, dw_name from jxc_goods where g_sn = ? order by id limit 1"), {code});
        // An unknown code is refused, but a differing name is only a problem mark, which may still
        // be imported: the code alone decides which goods is meant.
        if (g.rows.isEmpty()) v.refuse(QStringLiteral("商品不存在"));
        else if (db::valueText(g.rows.front().value(0)) != name)
            v.fail(Mark::Problem, QStringLiteral("商品名称和编号不一致"));
        if (unit.isEmpty()) v.refuse(QStringLiteral("单位不能为空"));
        bool numeric = true;
        const double factor = CellNumber(factorText, &numeric);
        // Text that is no number is refused first, then an empty cell, 0 or 1. A factor of -2
        // passes both of these and is caught by the next test.
        if (!numeric) v.refuse(QStringLiteral("转换系数必须是数字"));
        else if (factorText.isEmpty() || factor == 0 || factor == 1) v.refuse(QStringLiteral("转换系数不能为0或1"));
        if (numeric && !factorText.isEmpty() && factor <= 0) v.refuse(QStringLiteral("转换系数不能为零或负数"));
        if (!barcode.isEmpty() && (barcodeHeld(barcode) || barcodesOfFile.contains(barcode)))
            v.refuse(QStringLiteral("商品条码已存在"));
        // Inserted after the test, or each barcode would collide with itself. A refused row's
        // barcode is kept too and still blocks a later row with the same one.
        if (!barcode.isEmpty()) barcodesOfFile.insert(barcode);
        // An unknown goods or an empty unit has been refused already, so only a real pair of units
        // is compared.
        if (!g.rows.isEmpty() && !unit.isEmpty() && db::valueText(g.rows.front().value(1)) == unit)
            v.refuse(QStringLiteral("单位不能重复"));
        // Filled for refused rows too. A factor that could not be read is kept as null, not as
        // whatever number the conversion returned.
        out->values = {{QStringLiteral("g_sn"), code},
                       {QStringLiteral("dw_name"), FitColumn(QStringLiteral("jxc_goodsdw"), QStringLiteral("dw_name"), unit)},
                       {QStringLiteral("ts_sl"), numeric ? NumberValue(factor) : QVariant()},
                       {QStringLiteral("g_sptm"), barcode}};
        return true;
    };
    return StageRows(AuxUnitStaging(), sheet, check, progress);
}

// The left join keeps staged rows whose code matches no goods, which an inner join would hide
// although they are the refused ones. The condition on a_inst takes the rows of the bound program
// and those that record none. The operator is bound first, then the program.
QString AuxUnitStagedSql() {
    return QStringLiteral(
        "select t.id, t.ghs_sn, t.g_sn, g.g_name, t.dw_name, t.ts_sl, t.g_sptm, t.ts_note from jxc_tempspxf2 t "
        "left join jxc_goods g on g.g_sn = t.g_sn where t.a_name = ? and coalesce(t.a_inst,'') in ('',?) order by t.id");
}

RunResult ImportAuxUnits(const Progress& progress) {
    // The select and the insert both follow this order, so each price of the goods lands in the
    // unit's column of the same name. Adding a price here extends both statements.
    static const QStringList prices = {"g_jj", "g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4",
                                       "g_sj5", "g_lsj", "g_scjj", "g_cbj", "g_pjjj"};
    QStringList goodsTouched;
    QSet<QString> seen;
    QStringList units;
    StagedImport imp;
    imp.write = [&](const StagedRecord& r) -> Verdict {
        const QString code = r.text(QStringLiteral("g_sn"));
        const QString unit = r.text(QStringLiteral("dw_name"));
        const QString barcode = r.text(QStringLiteral("g_sptm"));
        const double factor = r.number(QStringLiteral("ts_sl"));
        // The goods and the barcode are looked up again, because either may have changed since the
        // rows were staged and earlier records of this run may have taken the barcode.
        const db::ResultSet g = MainDb()->select(
            QStringLiteral("select %1 from jxc_goods where g_sn = ? order by id limit 1").arg(prices.join(QLatin1Char(','))),
            {code});
        if (g.rows.isEmpty()) return Verdict::refused(QStringLiteral("商品不存在"));
        if (!barcode.isEmpty() && barcodeHeld(barcode)) return Verdict::refused(QStringLiteral("商品条码已存在"));
        // Deleting first makes the record replace a unit of the same name. If a file names the
        // same goods and unit twice and both are accepted, the later record stays.
        ExecSQL(QStringLiteral("delete from jxc_goodsdw where g_sn = ? and dw_name = ?"), {code, unit});
        QVariantList params{code, unit, barcode, NumberValue(factor)};
        // The goods' price is for one base unit: with a factor of 12, a g_sj of 2.5 becomes 30.
        for (int i = 0; i < prices.size(); ++i) params << NumberValue(db::toNumber(db::valueText(g.rows.front().value(i))) * factor);
        // One mark for each value: code, unit, barcode and factor plus the 11 prices make 15, in
        // the order of the column list below.
        QStringList marks;
        for (int i = 0; i < params.size(); ++i) marks << QStringLiteral("?");
        ExecSQL(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, %1) values (%2)")
                    .arg(prices.join(QStringLiteral(", ")), marks.join(QLatin1Char(','))),
                params);
        // The set finds repeats, and the list keeps each code once in order of arrival.
        if (!seen.contains(code)) {
            seen.insert(code);
            goodsTouched << code;
        }
        // Repeated units do no harm, since ensureEntry looks before it inserts.
        units << unit;
        return Verdict();
    };
    imp.end = [&] {
        // Runs once for each goods after its units are written, however many of them the file
        // brought.
        for (const QString& code : goodsTouched) SyncGoodsAuxUnit(code);
        for (const QString& unit : units) ensureEntry(QStringLiteral("jxc_dw"), QStringLiteral("dw_sn"), QStringLiteral("dw_name"), unit);
    };
    return ImportStaged(AuxUnitStaging(), imp, progress);
}

}  // namespace goods
