// The import engine: the first sheet of .xlsx and .xls workbooks read as
// trimmed text, bad files refused in words, cells read as numbers, dates and
// codes, runs that land whole or not at all; the catalogue-mapped supplier
// and customer imports with their opening balances, and each operator's own
// mapping and row list.
#include "test_services_fixture.h"

#include "services/masterdata/catalogueimport.h"
#include "services/masterdata/partyimport.h"
#include "support/workbooks.h"

#include <QFile>
#include <QTemporaryDir>

using testing_support::countRows;
using testing_support::scalar;
using testing_support::SheetRows;
using testing_support::writeWorkbook;
using namespace imports;

namespace {

using Imports = ServicesTest;

QVariant null() { return QVariant(); }

// A workbook of the given format in a scratch folder, read back as a sheet.
struct Book {
    QTemporaryDir dir;
    QString path;
    Sheet sheet;
    Outcome read;
    Book(const SheetRows& rows, const QString& ext = QStringLiteral("xlsx")) {
        path = dir.filePath(QStringLiteral("book.") + ext);
        EXPECT_TRUE(writeWorkbook(path, rows));
        read = ReadFirstSheet(path, &sheet);
    }
};

// The list of a mapped import as a wizard builds it: mapping, list rows,
// all ticked.
QVector<ListedRow> listParties(PartyKind kind, const Sheet& sheet, MappedSheet* mapped) {
    EXPECT_TRUE(WriteMapping(PartyImportTable(kind), sheet).ok());
    *mapped = MappedSheet(&sheet);
    const auto entries = PartyListEntries(kind, *mapped);
    EXPECT_TRUE(WriteRowList(entries, true).ok());
    QVector<int> sheetRows;
    for (const auto& e : entries) sheetRows << e.first;
    return ListedRows(sheetRows);
}

QStringList statuses() {
    QStringList out;
    const db::ResultSet rs = testing_support::rows(
        QStringLiteral("select id_status, id_image from jxc_importdata where a_name = ? order by id"),
        {CurrentOperatorName});
    for (const db::Row& r : rs.rows) out << r.value(0).toString() + QLatin1Char('/') + r.value(1).toString();
    return out;
}

}  // namespace

// ------------------------------------------------------------------ reading

TEST_F(Imports, BothFormatsReadTheFirstSheetAsTrimmedText) {
    for (const QString ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        SCOPED_TRACE(ext.toStdString());
        Book b({{QStringLiteral(" 商品名称 "), QStringLiteral("单位"), QStringLiteral("零售价")},
                {QStringLiteral("  阿莫西林胶囊 "), QStringLiteral("盒"), 12},
                {null(), null(), null()},  // blank rows are no data
                {QStringLiteral("维生素C片"), null(), 3.5}},
               ext);
        ASSERT_TRUE(b.read.ok()) << b.read.text().toStdString();
        EXPECT_EQ(b.sheet.titles, QStringList({"商品名称", "单位", "零售价"}));
        ASSERT_EQ(b.sheet.rowCount(), 2);
        EXPECT_EQ(b.sheet.text(0, 0), "阿莫西林胶囊");
        EXPECT_EQ(b.sheet.text(0, 2), "12");  // a whole number reads without ".0"
        EXPECT_EQ(b.sheet.text(1, 1), "");
        EXPECT_EQ(b.sheet.text(1, 2), "3.5");
        EXPECT_EQ(b.sheet.sheetRow(1), 4);  // the row number the user sees
    }
}

// A code typed as a number (a 16-digit trace code, a barcode) reads as its
// digits, as the program that wrote it shows them, up to the largest whole
// number a cell holds exactly; never in exponent form.
TEST_F(Imports, LargeWholeNumbersReadAsTheirDigits) {
    for (const QString ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        SCOPED_TRACE(ext.toStdString());
        Book b({{QStringLiteral("追溯码"), QStringLiteral("数量")},
                {1e15, 0.1},
                {1234567890123456.0, 12345.6789},
                {9007199254740991.0, -1e15}},
               ext);
        ASSERT_TRUE(b.read.ok()) << b.read.text().toStdString();
        ASSERT_EQ(b.sheet.rowCount(), 3);
        EXPECT_EQ(b.sheet.text(0, 0), "1000000000000000");
        EXPECT_EQ(b.sheet.text(1, 0), "1234567890123456");
        EXPECT_EQ(b.sheet.text(2, 0), "9007199254740991");
        EXPECT_EQ(b.sheet.text(0, 1), "0.1");
        EXPECT_EQ(b.sheet.text(1, 1), "12345.6789");
        EXPECT_EQ(b.sheet.text(2, 1), "-1000000000000000");
    }
}

TEST_F(Imports, TheFirstSheetIsTheFirstInTheWorkbooksOrder) {
    for (const QString ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("two.") + ext);
        // Listed by name, "A说明" would come first.
        ASSERT_TRUE(writeWorkbook(path, {{QStringLiteral("Z数据"), {{QStringLiteral("客户名称")}, {QStringLiteral("甲")}}},
                                         {QStringLiteral("A说明"), {{QStringLiteral("说明")}, {QStringLiteral("x")}}}}));
        Sheet s;
        ASSERT_TRUE(ReadFirstSheet(path, &s).ok());
        EXPECT_EQ(s.sheetName, "Z数据") << ext.toStdString();
        EXPECT_EQ(s.titles, QStringList({"客户名称"}));
    }
}

TEST_F(Imports, FilesThatAreNoReadableWorkbookAreRefusedInWords) {
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.xlsx");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("name,unit\nx,y\n");
    f.close();
    // A password-protected newer workbook is a compound document holding an
    // encrypted package.
    const QString locked = dir.filePath("locked.xlsx");
    QFile l(locked);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    QByteArray cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    cfb.append(QByteArray(504, '\0'));
    const QString stream = QStringLiteral("EncryptedPackage");
    cfb.append(reinterpret_cast<const char*>(stream.utf16()), stream.size() * 2);
    cfb.append(QByteArray(4096, '\0'));
    l.write(cfb);
    l.close();

    const struct {
        QString file;
        QString why;
    } cases[] = {
        {dir.filePath("missing.xlsx"), "文件不存在"},
        {text, "不是Excel工作簿"},
        {locked, "密码"},
    };
    for (const auto& c : cases) {
        Sheet s;
        const Outcome o = ReadFirstSheet(c.file, &s);
        EXPECT_FALSE(o.ok()) << c.file.toStdString();
        EXPECT_TRUE(o.text().startsWith(kNotWorkbook)) << o.text().toStdString();
        EXPECT_TRUE(o.text().contains(c.why)) << o.text().toStdString();
    }

    // An empty sheet reads, with nothing in it.
    Book empty(SheetRows{});
    EXPECT_TRUE(empty.read.ok());
    EXPECT_TRUE(empty.sheet.titles.isEmpty());
    EXPECT_EQ(empty.sheet.rowCount(), 0);
}

TEST_F(Imports, CellsReadAsNumbersDatesAndCodes) {
    const struct {
        QString text;
        double number;
        bool ok;
    } numbers[] = {
        {"", 0, true},          {" 12 ", 12, true},  {"１２．５", 12.5, true}, {"1,234.5", 1234.5, true},
        {"-2", -2, true},       {"abc", 0, false},   {"12元", 0, false},
        // Thousands separators only where they group thousands; no figure
        // beyond what a stored figure keeps.
        {"1,000", 1000, true},  {"2,5", 0, false},   {"12,34", 0, false},   {"999999999.99", 999999999.99, true},
        {"1e12", 0, false},     {"402612010000", 0, false},
    };
    for (const auto& n : numbers) {
        bool ok = !n.ok;
        EXPECT_DOUBLE_EQ(CellNumber(n.text, &ok), n.number) << n.text.toStdString();
        EXPECT_EQ(ok, n.ok) << n.text.toStdString();
    }
    const struct {
        QString text;
        QDate date;
    } dates[] = {
        {"2025-03-05", {2025, 3, 5}}, {"2025/3/5", {2025, 3, 5}},     {"2025.03.05", {2025, 3, 5}},
        {"20250305", {2025, 3, 5}},   {"45721", {}},        {"２０２５－０３－０５", {2025, 3, 5}},
        {"2025年3月5日", {2025, 3, 5}}, {"2025-03-05 10:00:00", {2025, 3, 5}}, {"2025-02-30", {}},
        {"next week", {}}, {"202601", {}}, {"13", {}},
    };
    // A bare number is no date (a workbook's date cells come as dates).
    for (const auto& d : dates) EXPECT_EQ(CellDate(d.text), d.date) << d.text.toStdString();
    EXPECT_EQ(CellCode(QStringLiteral(" ６９０１２３４ＡＢ ")), "6901234AB");
}

// --------------------------------------------------------------------- runs

TEST_F(Imports, ARunLandsWholeOrNotAtAll) {
    const int before = countRows("jxc_dw");
    auto runOver = [](int failAt, int cancelAt, QVector<Verdict>* verdicts = nullptr) {
        imports::Run run;
        run.count = 4;
        run.check = [](int i) { return i == 1 ? Verdict::refused(QStringLiteral("不能导入")) : Verdict(); };
        run.write = [failAt](int i) {
            if (i == failAt) throw db::Error(QStringLiteral("disk full"));
            ExecSQL(QStringLiteral("insert into jxc_dw (dw_sn, dw_name) values (?, ?)"),
                    {QStringLiteral("9%1").arg(i), QStringLiteral("单位%1").arg(i)});
            return Verdict();
        };
        int calls = 0;
        const RunResult r = RunImport(run, [&](int, int) { return cancelAt < 0 || ++calls < cancelAt; });
        if (verdicts) *verdicts = r.verdicts;
        return r;
    };
    // A failure on the last row: nothing lands, the message names the row.
    RunResult r = runOver(3, -1);
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Failed);
    EXPECT_TRUE(r.outcome.text().contains("第4条记录")) << r.outcome.text().toStdString();
    EXPECT_EQ(countRows("jxc_dw"), before);
    // Cancelled while writing: nothing lands.
    r = runOver(-1, 1);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(countRows("jxc_dw"), before);
    // A whole run: the refused row stays out, the others land.
    QVector<Verdict> v;
    r = runOver(-1, -1, &v);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(countRows("jxc_dw"), before + 3);
    EXPECT_EQ(r.counts.imported, 3);
    EXPECT_EQ(r.counts.failed, 1);
    EXPECT_EQ(v[1].text, "不能导入");
    EXPECT_EQ(SummaryText({5, 3, 1, 1}, true),
              QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入3条\r\n\r\n失败1条\r\n\r\n取消导入1条"));
}

// ------------------------------------------------------------ mapped imports

TEST_F(Imports, MappingTicksTheCatalogueTitlesAndLeavesTheRestOut) {
    Book b({{QStringLiteral("供货商名称"), QStringLiteral("颜色"), QStringLiteral("联系电话"), null()},
            {QStringLiteral("华东医药"), QStringLiteral("红"), QStringLiteral("0571-1"), QStringLiteral("x")}});
    ASSERT_TRUE(WriteMapping(QStringLiteral("jxc_ghsxx"), b.sheet).ok());
    const db::ResultSet rs = testing_support::rows(
        "select i_excelfield, i_fieldid, i_sele from jxc_importchk where a_name = ? order by id", {CurrentOperatorName});
    ASSERT_EQ(rs.rows.size(), 4);
    QStringList got;
    for (const db::Row& r : rs.rows) got << r.value(0).toString() + "=" + r.value(1).toString() + "/" + r.value(2).toString();
    EXPECT_EQ(got, QStringList({"供货商名称=ghs_name/1", "颜色=/0", "联系电话=ghs_tele/1", "F4=/0"}));
    const MappedSheet m(&b.sheet);
    EXPECT_EQ(m.text(0, "ghs_tele"), "0571-1");
    EXPECT_FALSE(m.has("ghs_note"));
    EXPECT_EQ(m.text(0, "ghs_note"), "");
}

TEST_F(Imports, SuppliersWithOpeningPayables) {
    exec("delete from jxc_ysyfk_dj");
    exec("delete from jxc_ysyfk");
    for (const QString ext : {QStringLiteral("xlsx"), QStringLiteral("xls")}) {
        SCOPED_TRACE(ext.toStdString());
        exec("delete from jxc_ghsxx where ghs_name like '%医药%' or ghs_name like '%药业%' or ghs_name = '重复'");
        exec("delete from jxc_ysyfk_dj");
        exec("delete from jxc_ysyfk");
        exec("delete from jxc_ghstype where gt_name = '批发'");
        exec("delete from jxc_zone where z_name = '滨江'");
        Book b({{QStringLiteral("供货商名称"), QStringLiteral("期初应付"), QStringLiteral("供货商类型"),
                 QStringLiteral("所属地区"), QStringLiteral("备注")},
                {QStringLiteral("华东医药"), 1500, QStringLiteral("批发"), QStringLiteral("滨江"), QString(250, 'x')},
                {QStringLiteral("华北药业"), QStringLiteral("0.00"), QStringLiteral("批发"), QStringLiteral("滨江"), null()},
                {null(), 100, null(), null(), QStringLiteral("no name: not listed")},
                {QStringLiteral("西南药业"), QStringLiteral("一千"), null(), null(), null()},
                {QStringLiteral("华东医药"), 10, null(), null(), null()},  // the name was taken by the first row
                {QStringLiteral("华南医药"), null(), null(), null(), null()}},
               ext);
        ASSERT_TRUE(b.read.ok()) << b.read.text().toStdString();
        MappedSheet m;
        const QVector<ListedRow> rows = listParties(PartyKind::Supplier, b.sheet, &m);
        ASSERT_EQ(rows.size(), 5);
        const RunResult r = ImportParties(PartyKind::Supplier, m, rows);
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        EXPECT_EQ(statuses(), QStringList({"导入成功/2", "导入成功/2", "导入失败,期初应付必须是数字!/3",
                                           "导入失败,供货商已经存在!/3", "导入成功/2"}));
        EXPECT_EQ(r.counts.total, 5);
        EXPECT_EQ(r.counts.imported, 3);
        EXPECT_EQ(r.counts.failed, 2);

        const QString code = scalar("select ghs_sn from jxc_ghsxx where ghs_name = '华东医药'");
        EXPECT_EQ(scalar("select length(ghs_note) from jxc_ghsxx where ghs_sn = ?", {code}), "200");
        EXPECT_EQ(scalar("select ghs_yyrq || '/' || ghs_gsprq || '/' || ghs_wtrrq1 from jxc_ghsxx where ghs_sn = ?", {code}),
                  "2045-03-05/2030-03-05/2025-03-05");
        // One audited opening entry for 1500 and its ledger copy; "0.00" and
        // an empty amount book nothing.
        EXPECT_EQ(countRows("jxc_ysyfk_dj"), 1);
        EXPECT_EQ(scalar("select k_ghskh || '/' || k_yfje || '/' || k_djlx || '/' || k_note || '/' || k_check || '/' || k_rq "
                         "from jxc_ysyfk_dj"),
                  code + "/1500/YF/导入时应付款/1/2025-03-05");
        EXPECT_EQ(scalar("select k_yfje || '/' || k_type from jxc_ysyfk where k_ghskh = ?", {code}), "1500/ghs");
        // A new type and region, each once.
        EXPECT_EQ(countRows("jxc_ghstype", "gt_name = '批发'"), 1);
        EXPECT_EQ(countRows("jxc_zone", "z_name = '滨江'"), 1);
    }
}

TEST_F(Imports, CustomersTakeAKnownTypeOrTheDefaultType) {
    exec("delete from jxc_ysyfk_dj");
    Book b({{QStringLiteral("客户名称"), QStringLiteral("客户类型"), QStringLiteral("期初应收")},
            {QStringLiteral("华康诊所"), QStringLiteral("不存在的类型"), 88.5},
            {QStringLiteral("仁和药房"), scalar("select kt_name from jxc_khtype where kt_sn <> '1000' order by id limit 1"),
             null()}});
    MappedSheet m;
    const RunResult r = ImportParties(PartyKind::Customer, m, listParties(PartyKind::Customer, b.sheet, &m));
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(scalar("select kt_sn from jxc_khxx where kh_name = '华康诊所'"), "1000");
    EXPECT_EQ(scalar("select kt_name from jxc_khxx where kh_name = '华康诊所'"),
              scalar("select kt_name from jxc_khtype where kt_sn = '1000'"));
    EXPECT_NE(scalar("select kt_sn from jxc_khxx where kh_name = '仁和药房'"), "1000");
    EXPECT_EQ(scalar("select k_yfje || '/' || k_djlx || '/' || k_note from jxc_ysyfk_dj"), "88.5/YS/导入时应收款");
}

TEST_F(Imports, ARunFailingOnItsLastRowOrCancelledLeavesNoParty) {
    const int before = countRows("jxc_khxx");
    Book b({{QStringLiteral("客户名称")}, {QStringLiteral("甲诊所")}, {QStringLiteral("乙诊所")}});
    MappedSheet m;
    const auto rows = listParties(PartyKind::Customer, b.sheet, &m);
    // The last customer's write hits a broken table.
    exec("create trigger fail_last before insert on jxc_khxx when new.kh_name = '乙诊所' "
         "begin select raise(abort, 'broken'); end");
    RunResult r = ImportParties(PartyKind::Customer, m, rows);
    EXPECT_EQ(r.outcome.kind(), Outcome::Kind::Failed);
    EXPECT_TRUE(r.outcome.text().contains("第3行")) << r.outcome.text().toStdString();
    // The user reads plain words; the statement and the engine's text stay in the log.
    EXPECT_TRUE(r.outcome.text().contains(QStringLiteral("数据库操作出错"))) << r.outcome.text().toStdString();
    for (const char* leak : {"insert", "jxc_", "broken"})
        EXPECT_FALSE(r.outcome.text().contains(QLatin1String(leak), Qt::CaseInsensitive)) << leak;
    EXPECT_EQ(countRows("jxc_khxx"), before);
    EXPECT_EQ(statuses(), QStringList({"/1", "/1"}));  // the list as it was
    exec("drop trigger fail_last");
    r = ImportParties(PartyKind::Customer, m, rows, [](int done, int) { return done == 0; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(countRows("jxc_khxx"), before);
}

TEST_F(Imports, EachOperatorHasTheirOwnMappingAndList) {
    Book a({{QStringLiteral("客户名称")}, {QStringLiteral("甲")}, {QStringLiteral("乙")}});
    Book b({{QStringLiteral("供货商名称"), QStringLiteral("联系人")}, {QStringLiteral("丙")}});
    MappedSheet ma, mb;
    const auto rowsA = listParties(PartyKind::Customer, a.sheet, &ma);
    const QString first = CurrentOperatorName;
    CurrentOperatorName = QStringLiteral("second");
    listParties(PartyKind::Supplier, b.sheet, &mb);
    TickAllRows(false);
    CurrentOperatorName = first;
    // The second operator's run emptied and refilled only their own rows.
    EXPECT_EQ(countRows("jxc_importchk", "a_name = ?", {first}), 1);
    EXPECT_EQ(countRows("jxc_importchk", "a_name = 'second'"), 2);
    EXPECT_EQ(ListedRows({0, 1}).size(), 2);
    EXPECT_TRUE(ListedRows({0, 1})[1].ticked);
    EXPECT_EQ(MappedSheet(&a.sheet).text(1, "kh_name"), "乙");
    ClearImportRows();
    EXPECT_EQ(countRows("jxc_importdata", "a_name = 'second'"), 1);
}

// An old workbook a program converted from another format keeps 0 as the
// saved result of formulas that yield text: the cell is told as a problem
// of its row, never taken as 0; a formula that yields a number keeps it.
TEST_F(Imports, TextFormulasSavedWithANumberAreToldNotTakenAsZero) {
    auto formula = [](const char* f) {
        return QVariant(QVariantMap{{QStringLiteral("formula"), QString::fromUtf8(f)}, {QStringLiteral("saved"), 0}});
    };
    Book b({{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("简称"),
             QStringLiteral("数量")},
            {formula("\"A01\""), formula("\"阿莫\"&\"西林\""), formula("TEXT(12,\"000\")"),
             formula("LEFT(\"abcdef\",2)"), formula("1+2")}},
           QStringLiteral("xls"));
    ASSERT_TRUE(b.read.ok()) << b.read.text().toStdString();
    ASSERT_EQ(b.sheet.rowCount(), 1);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(b.sheet.kind(0, c), Sheet::Kind::Problem);
        EXPECT_EQ(b.sheet.text(0, c), "");
        EXPECT_TRUE(b.sheet.problem(0, c).contains(QStringLiteral("公式结果应为文字"))) << b.sheet.problem(0, c).toStdString();
    }
    EXPECT_EQ(b.sheet.kind(0, 4), Sheet::Kind::Number);
    EXPECT_EQ(b.sheet.text(0, 4), "0");
    EXPECT_TRUE(b.sheet.rowProblem(0).startsWith(QStringLiteral("单元格A2")));
}
