// Workbook reading (".xlsx" and old ".xls") the way the import forms read
// sheets, and ".xlsx" writing for the grid exports.
#include "platform/db/db.h"
#include "platform/excel/excelconn.h"
#include "platform/excel/workbook.h"
#include "platform/excel/xlsxwriter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <zlib.h>

using excel::ExcelConnection;

namespace {

QString fixture(const QString& name) { return QStringLiteral(STOCKARA_SOURCE_DIR "/tests/platform/fixtures/") + name; }

// Writes a zip package part by part; the parts named in `stored` are kept
// uncompressed.
void writeZip(const QString& path, const QVector<std::pair<QString, QByteArray>>& parts,
              const QStringList& stored = {}) {
    QuaZip zip(path);
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        const bool store = stored.contains(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, store ? 0 : Z_DEFLATED,
                           store ? 0 : Z_DEFAULT_COMPRESSION));
        f.write(data);
        f.close();
    }
    zip.close();
}

QByteArray readZipPart(const QString& path, const QString& part) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part)) return {};
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

const char* kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const char* kRootRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// A package made by hand: shared strings with runs and phonetic guides,
// inline strings, formula text, booleans, errors, built-in and custom date
// formats, cells without references, a used range that starts at B2, a
// chart sheet to be left out and a sheet part named by an absolute target.
QVector<std::pair<QString, QByteArray>> handMadePackage() {
    QVector<std::pair<QString, QByteArray>> p;
    p.push_back({"[Content_Types].xml", kContentTypes});
    p.push_back({"_rels/.rels", kRootRels});
    p.push_back({"xl/workbook.xml", R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr/>
<sheets>
<sheet name="入库" sheetId="1" r:id="rId1"/>
<sheet name="Chart1" sheetId="2" r:id="rId5"/>
<sheet name="My Sheet" sheetId="3" r:id="rId2"/>
</sheets></workbook>)"});
    p.push_back({"xl/_rels/workbook.xml.rels", R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/other.xml"/>
<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="chartsheets/sheet1.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)"});
    p.push_back({"xl/sharedStrings.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5">
<si><t>编码</t></si>
<si><r><rPr><b/></rPr><t>商品</t></r><r><t xml:space="preserve">名称 </t></r><rPh sb="0" eb="2"><t>ショウヒン</t></rPh></si>
<si><t>数量</t></si>
<si><t>line1_x000D_
line2</t></si>
<si><t></t></si>
</sst>)"});
    // cellStyleXfs comes first and must not be taken for the cell formats.
    p.push_back({"xl/styles.xml", R"X(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="3">
<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>
<numFmt numFmtId="165" formatCode="0.00_);[Red]\(0.00\)"/>
<numFmt numFmtId="166" formatCode="[$-F400]h:mm:ss\ AM/PM"/>
</numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="6">
<xf numFmtId="0"/><xf numFmtId="14" applyNumberFormat="1"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="22"/><xf numFmtId="166"/>
</cellXfs>
</styleSheet>)X"});
    // Used range B2:G6; row 2 is the header (F5 has a blank header, G2 repeats "数量").
    p.push_back({"xl/worksheets/sheet1.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<dimension ref="A1:G6"/>
<sheetData>
<row r="1"><c r="A1" s="1"/></row>
<row r="2"><c r="B2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c><c t="s"><v>2</v></c><c r="E2" t="inlineStr"><is><t>日期</t></is></c><c r="G2" t="s"><v>2</v></c></row>
<row r="3"><c r="B3" t="inlineStr"><is><r><t>A</t></r><r><t>001</t></r></is></c><c r="C3" t="str"><f>"x"&amp;"y"</f><v>xy</v></c><c r="D3"><v>12</v></c><c r="E3" s="1"><v>45356</v></c><c r="F3" t="b"><v>1</v></c><c r="G3" s="3"><v>2.5</v></c></row>
<row r="4"><c r="B4" t="s"><v>3</v></c><c r="D4" t="e"><v>#N/A</v></c><c r="E4" s="2"><v>45357.75</v></c><c r="F4" t="s"><v>4</v></c><c r="G4" s="4"><v>45358.5</v></c></row>
<row><c r="E5" s="5"><v>0.5</v></c></row>
<row r="6"><c r="C6"><v>-0.125</v></c><c r="D6" s="1"><v>abc</v></c></row>
</sheetData></worksheet>)"});
    p.push_back({"xl/worksheets/other.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData/></worksheet>)"});
    return p;
}

db::ResultSet readAll(ExcelConnection& c, const QString& sheet) { return c.select("select * from [" + sheet + "]", {}); }

}  // namespace

TEST(ExcelProvider, LowerCasedExtensionPicksTheProvider) {
    struct Case {
        const char* file;
        excel::Provider provider;
    };
    const Case cases[] = {
        {"C:/imports/Goods.XLS", excel::Provider::Jet4Xls},  {"/tmp/a.xls", excel::Provider::Jet4Xls},
        {"/tmp/b.Xls", excel::Provider::Jet4Xls},            {"/tmp/a.xlsx", excel::Provider::Ace12Xlsx},
        {"/tmp/a.XLSM", excel::Provider::Ace12Xlsx},         {"/tmp/noextension", excel::Provider::Ace12Xlsx},
        {"/tmp/a.xls.xlsx", excel::Provider::Ace12Xlsx},     {"/tmp/a.xlsb", excel::Provider::Ace12Xlsx},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(excel::providerFor(c.file), c.provider);
        ExcelConnection conn;
        conn.setFile(c.file);
        EXPECT_FALSE(conn.connected());  // connects only at first use
        const QString cs = conn.connectionString();
        if (c.provider == excel::Provider::Jet4Xls) {
            EXPECT_EQ(cs, QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + c.file +
                              ";Extended Properties=excel 8.0;Persist Security Info=False");
        } else {
            EXPECT_EQ(cs, QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=") + c.file +
                              ";Extended Properties='Excel 12.0;IMEX=1;HDR=YES';Persist Security Info=False;");
        }
    }
}

TEST(ExcelWriter, WrittenWorkbookReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("export.xlsx");
    excel::XlsxSheet goods;
    goods.name = "商品";
    goods.columns = {{"编码", {}, 0}, {"名称", {}, 0}, {"数量", {}, 0}, {"单价", "0.00", 0}, {"有效期", {}, 0}, {"", {}, 0}};
    goods.rows = {
        {QStringLiteral("6901234567890"), QStringLiteral("阿莫西林胶囊 0.25g*24粒"), 12, 3.756, QDate(2026, 3, 5), QVariant()},
        {QStringLiteral("1002"), QVariant(), -3, 0.1 + 0.2, QVariant(), true},
        {},
        {QVariant(), QStringLiteral("末行\r\n\x01_x0041_ <&>"), qint64(1234567890123), QVariant(), QDateTime(QDate(2025, 1, 2), QTime(8, 9, 10)), QVariant()},
    };
    excel::XlsxSheet second;
    second.name = "Other";
    second.columns = {{"A", {}, 8}};
    second.rows = {{1.5}};
    excel::XlsxWriter w(path);
    w.addSheet(goods);
    w.addSheet(second);
    ASSERT_TRUE(w.save()) << w.errorString().toStdString();

    ExcelConnection conn;
    conn.setFile(path);
    EXPECT_EQ(conn.sheetNames(), QStringList({"商品$", "Other$"}));
    EXPECT_TRUE(conn.connected());

    // The import forms first learn the columns with a statement returning no rows.
    const db::ResultSet head = conn.select("select * from [商品$] where 1>2", {});
    EXPECT_EQ(head.fields, QStringList({"编码", "名称", "数量", "单价", "有效期", "F6"}));
    EXPECT_TRUE(head.rows.isEmpty());

    db::Query q(&conn);
    q.open("select * from [商品$] ");
    ASSERT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q["编码"].asString(), "6901234567890");  // text stays text
    EXPECT_EQ(q["名称"].asString(), "阿莫西林胶囊 0.25g*24粒");
    EXPECT_EQ(q["数量"].asInteger(), 12);
    EXPECT_EQ(q["数量"].value().typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(q["单价"].asFloat(), 3.756);  // the format shows 3.76, the value is kept
    EXPECT_EQ(q["有效期"].asString(), "2026-03-05");
    EXPECT_TRUE(q["F6"].isNull());
    q.next();
    EXPECT_TRUE(q["名称"].isNull());
    EXPECT_EQ(q["数量"].asInteger(), -3);
    EXPECT_EQ(q["单价"].asString(), "0.3");
    EXPECT_TRUE(q["有效期"].isNull());
    EXPECT_TRUE(q["F6"].asBoolean());
    q.next();  // an empty row inside the sheet stays a row of nulls
    for (int i = 0; i < q.fieldCount(); ++i) EXPECT_TRUE(q.fieldAt(i).isNull());
    q.next();
    EXPECT_EQ(q["名称"].asString(), "末行\r\n\x01_x0041_ <&>");  // control characters and escape look-alikes survive
    EXPECT_EQ(q["数量"].asString(), "1234567890123");
    EXPECT_EQ(q["有效期"].asString(), "2025-01-02 08:09:10");

    const db::ResultSet other = readAll(conn, "other$");  // sheet names match without regard to case
    EXPECT_EQ(other.fields, QStringList({"A"}));
    ASSERT_EQ(other.rows.size(), 1);
    EXPECT_DOUBLE_EQ(other.rows[0][0].toDouble(), 1.5);

    // A column list picks columns by header.
    const db::ResultSet picked = conn.select("select [数量], 编码 from [商品$]", {});
    EXPECT_EQ(picked.fields, QStringList({"数量", "编码"}));
    ASSERT_EQ(picked.rows.size(), 4);
    EXPECT_EQ(picked.rows[1][1].toString(), "1002");
    EXPECT_EQ(conn.cellAddress(1, 0), "C3");
}

TEST(ExcelWriter, BandsHeaderFormatsAndWidthsAreInThePackage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bands.xlsx");
    excel::XlsxSheet s;
    s.name = "a/b:c";  // not a valid sheet name as it is
    s.columns = {{"编码", {}, 0}, {"进价", "0.000", 0}, {"售价", "#,##0.00", 0}, {"备注", {}, 25}};
    s.bandRows = {{{"商品", 0, 1}, {"价格", 1, 2}}};
    s.rows = {{QStringLiteral("X1"), 1.5, 1234.5, QStringLiteral("一个很长很长很长很长很长很长很长的备注")}};
    s.footer = {QStringLiteral("合计"), 1.5, 1234.5};
    excel::XlsxSheet dup;
    dup.name = "A_b_c";  // same as the first after cleaning, without regard to case
    excel::XlsxWriter w(path);
    w.addSheet(s);
    w.addSheet(dup);
    ASSERT_TRUE(w.save()) << w.errorString().toStdString();

    const QString sheet = QString::fromUtf8(readZipPart(path, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(sheet.contains(R"(<mergeCell ref="B1:C1"/>)")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(width="25")")) << "given width";
    EXPECT_TRUE(sheet.contains(R"(<pane ySplit="2")")) << "captions frozen";
    const QString styles = QString::fromUtf8(readZipPart(path, "xl/styles.xml"));
    EXPECT_TRUE(styles.contains(R"(formatCode="0.000")"));
    EXPECT_TRUE(styles.contains(R"(numFmtId="4")")) << "\"#,##0.00\" is Excel's own format 4";
    EXPECT_TRUE(styles.contains("<b/>"));

    ExcelConnection conn;
    conn.setFile(path);
    EXPECT_EQ(conn.sheetNames(), QStringList({"a_b_c$", "A_b_c(2)$"}));
    // Read back, the band row is the header and the captions the first row.
    const db::ResultSet rs = readAll(conn, "a_b_c$");
    EXPECT_EQ(rs.fields, QStringList({"商品", "价格", "F3", "F4"}));
    ASSERT_EQ(rs.rows.size(), 3);
    EXPECT_EQ(rs.rows[0][3].toString(), "备注");
    EXPECT_EQ(rs.rows[2][0].toString(), "合计");
    EXPECT_DOUBLE_EQ(rs.rows[2][2].toDouble(), 1234.5);
    EXPECT_TRUE(rs.rows[2][3].isNull());
}

TEST(ExcelWriter, UnwritablePathFailsAndAnExistingFileIsReplaced) {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing-folder/export.xlsx");
    QString error;
    EXPECT_FALSE(excel::writeXlsx(path, "S", {"a"}, {{1}}, {}, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));

    const QString again = dir.filePath("again.xlsx");
    ASSERT_TRUE(excel::writeXlsx(again, "S", {"a"}, {{1}, {2}}, {}, &error)) << error.toStdString();
    ASSERT_TRUE(excel::writeXlsx(again, "T", {"b"}, {{3}}, {}, &error)) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"again.xlsx"}));  // no scratch file left
    ExcelConnection conn;
    conn.setFile(again);
    EXPECT_EQ(conn.sheetNames(), QStringList({"T$"}));
    EXPECT_EQ(readAll(conn, "T$").rows.size(), 1);
}

TEST(ExcelReader, HandMadePackageReadsEveryCellKind) {
    QTemporaryDir dir;
    const QString path = dir.filePath("hand.xlsm");
    writeZip(path, handMadePackage());

    ExcelConnection conn;
    conn.setFile(path);
    EXPECT_EQ(conn.sheetNames(), QStringList({"入库$", "My Sheet$"}));  // the chart sheet is left out

    const db::ResultSet rs = readAll(conn, "入库$");
    EXPECT_EQ(rs.fields, QStringList({"编码", "商品名称", "数量", "日期", "F5", "数量1"}));
    ASSERT_EQ(rs.rows.size(), 4);
    const db::Row& r1 = rs.rows[0];
    EXPECT_EQ(r1[0].toString(), "A001");
    EXPECT_EQ(r1[1].toString(), "xy");
    EXPECT_EQ(r1[2].typeId(), QMetaType::Double);
    EXPECT_EQ(r1[2].toDouble(), 12.0);
    EXPECT_EQ(r1[3].toString(), "2024-03-05");  // style 14
    EXPECT_EQ(r1[4].typeId(), QMetaType::Bool);
    EXPECT_TRUE(r1[4].toBool());
    EXPECT_DOUBLE_EQ(r1[5].toDouble(), 2.5);  // "0.00_);[Red]\(0.00\)" is no date
    const db::Row& r2 = rs.rows[1];
    EXPECT_EQ(r2[0].toString(), "line1\r\nline2");
    EXPECT_TRUE(r2[1].isNull());
    EXPECT_TRUE(r2[2].isNull());  // #N/A
    EXPECT_EQ(r2[3].toString(), "2024-03-06");  // custom "yyyy年m月d日" shows the date only
    EXPECT_TRUE(r2[4].isNull());                 // empty shared text
    EXPECT_EQ(r2[5].toString(), "2024-03-07 12:00:00");
    const db::Row& r3 = rs.rows[2];  // a row without "r" follows row 4
    EXPECT_EQ(r3[3].toString(), "12:00:00");
    const db::Row& r4 = rs.rows[3];
    EXPECT_DOUBLE_EQ(r4[1].toDouble(), -0.125);
    EXPECT_EQ(r4[2].toString(), "abc");  // not a number in a date-formatted cell: kept as it stands
    EXPECT_EQ(conn.cellAddress(3, 1), "C6");
    EXPECT_EQ(conn.cellAddress(0, 0), "B3");

    // An empty sheet: one unnamed column and no rows.
    const db::ResultSet empty = readAll(conn, "'My Sheet$'");
    EXPECT_EQ(empty.fields, QStringList({"F1"}));
    EXPECT_TRUE(empty.rows.isEmpty());

    // The 1904 date system.
    auto parts = handMadePackage();
    for (auto& [name, data] : parts)
        if (name == "xl/workbook.xml") data.replace("<workbookPr/>", R"(<workbookPr date1904="1"/>)");
    const QString path1904 = dir.filePath("hand1904.xlsx");
    writeZip(path1904, parts);
    ExcelConnection c1904;
    c1904.setFile(path1904);
    EXPECT_EQ(readAll(c1904, "入库$").rows[0][3].toString(), "2028-03-06");
}

TEST(ExcelReader, BadFilesAndStatementsGiveClearErrors) {
    QTemporaryDir dir;
    auto expectError = [](const QString& file, const QString& fragment) {
        SCOPED_TRACE(file.toStdString());
        ExcelConnection conn;
        conn.setFile(file);
        try {
            conn.sheetNames();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(fragment)) << e.message().toStdString();
        }
        EXPECT_FALSE(conn.connected());
    };
    expectError(dir.filePath("nothere.xlsx"), "does not exist");
    expectError(dir.filePath("nothere.xls"), "does not exist");
    expectError(dir.path(), "folder");

    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return dir.filePath(name);
    };
    expectError(write("empty.xlsx", {}), "empty");
    expectError(write("text.xlsx", "编码,名称\n1,a\n"), "not an Excel workbook");
    expectError(write("html.xls", "<html><table><tr><td>1</td></tr></table></html>"), "not an Excel workbook");
    // A zip that holds no workbook.
    writeZip(dir.filePath("other.xlsx"), {{"readme.txt", "hello"}});
    expectError(dir.filePath("other.xlsx"), "not an Excel workbook");
    // A zip header with nothing behind it.
    expectError(write("cut.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(40, '\0')), "damaged");
    // An old-format header with a broken body.
    expectError(write("cut.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')),
                "cannot be read");
    // Broken XML in a sheet shows at reading time.
    auto parts = handMadePackage();
    for (auto& [name, data] : parts)
        if (name == "xl/worksheets/sheet1.xml") data.truncate(data.indexOf("<row r=\"4\">") + 20);
    writeZip(dir.filePath("badxml.xlsx"), parts);
    {
        ExcelConnection conn;
        conn.setFile(dir.filePath("badxml.xlsx"));
        EXPECT_EQ(conn.sheetNames().size(), 2);
        try {
            readAll(conn, "入库$");
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains("damaged")) << e.message().toStdString();
        }
    }

    // Statements other than reading a sheet are refused.
    writeZip(dir.filePath("ok.xlsx"), handMadePackage());
    ExcelConnection conn;
    conn.setFile(dir.filePath("ok.xlsx"));
    const char* refused[] = {
        "delete from [入库$]",
        "select * from [入库$] where 编码='A001'",
        "select * from [入库$]; drop table x",
        "update [入库$] set 数量=1",
        "select * from [NoSuchSheet$]",
        "select [没有的列] from [入库$]",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(conn.select(QString::fromUtf8(sql), {}), db::Error);
    }
    EXPECT_THROW(conn.exec("delete from [入库$]", {}), db::Error);
    // Case and blanks of the accepted statements do not matter.
    EXPECT_EQ(conn.select("SELECT *  FROM [入库$]  WHERE 1 > 2 ", {}).rows.size(), 0);
    EXPECT_EQ(conn.select("select * from 入库$", {}).rows.size(), 4);
}

TEST(ExcelReader, OldBinaryWorkbook) {
    const QString path = fixture("sample.xls");
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    ExcelConnection conn;
    conn.setFile(path);
    EXPECT_EQ(conn.provider(), excel::Provider::Jet4Xls);
    EXPECT_EQ(conn.sheetNames(), QStringList({"商品$", "Empty$", "Data 2$"}));

    db::Query q(&conn);
    q.open("select * from [商品$] where 1>2");
    EXPECT_EQ(q.fieldNames(), QStringList({"编码", "名称", "数量", "单价", "有效期", "F6", "备注"}));
    EXPECT_EQ(q.recordCount(), 0);

    q.open("select * from [商品$]");
    ASSERT_EQ(q.recordCount(), 4);
    EXPECT_EQ(q["编码"].asString(), "6901234567890");
    EXPECT_EQ(q["名称"].asString(), "阿莫西林胶囊");
    EXPECT_EQ(q["数量"].asInteger(), 12);
    EXPECT_DOUBLE_EQ(q["单价"].asFloat(), 3.75);
    EXPECT_EQ(q["有效期"].asString(), "2026-03-05");
    EXPECT_EQ(q["F6"].asInteger(), 1);
    EXPECT_EQ(q["备注"].asString(), "处方药");
    q.next();
    EXPECT_EQ(q["编码"].asString(), "1002");  // a number cell read as text
    bool ok = true;
    EXPECT_EQ(excel::cellNumber(q["数量"], &ok), 0.0);
    EXPECT_FALSE(ok);  // "abc": the importer reports this cell
    EXPECT_EQ(conn.cellAddress(q.recNo(), q.fieldNames().indexOf("数量")), "C3");
    EXPECT_TRUE(q["单价"].isNull());
    EXPECT_EQ(q["备注"].asString(), "08:30:15");
    q.next();
    for (int i = 0; i < q.fieldCount(); ++i) EXPECT_TRUE(q.fieldAt(i).isNull());
    q.next();
    EXPECT_EQ(q["名称"].asString(), "板蓝根颗粒");

    const db::ResultSet empty = readAll(conn, "Empty$");
    EXPECT_EQ(empty.fields, QStringList({"F1"}));
    EXPECT_TRUE(empty.rows.isEmpty());

    const db::ResultSet offset = readAll(conn, "'Data 2$'");
    EXPECT_EQ(offset.fields, QStringList({"Code", "Qty"}));
    ASSERT_EQ(offset.rows.size(), 1);
    EXPECT_DOUBLE_EQ(offset.rows[0][1].toDouble(), -2.5);
    EXPECT_EQ(conn.cellAddress(0, 1), "C4");

    // The reader follows the file's content: an old workbook saved under
    // ".xlsx" still reads.
    QTemporaryDir dir;
    const QString renamed = dir.filePath("renamed.xlsx");
    ASSERT_TRUE(QFile::copy(path, renamed));
    ExcelConnection c2;
    c2.setFile(renamed);
    EXPECT_EQ(c2.sheetNames().size(), 3);
}

TEST(ExcelCells, NumbersReadFromCells) {
    struct Case {
        QVariant value;
        double expected;
        bool ok;
    };
    const Case cases[] = {
        {QVariant(), 0, true},
        {QVariant(12.5), 12.5, true},
        {QVariant(qint64(7)), 7, true},
        {QVariant(QStringLiteral(" 12 ")), 12, true},
        {QVariant(QStringLiteral("1,234.5")), 1234.5, true},
        {QVariant(QStringLiteral("-0.5")), -0.5, true},
        {QVariant(QStringLiteral("１２．５")), 12.5, true},
        {QVariant(QStringLiteral("")), 0, true},
        {QVariant(QStringLiteral("abc")), 0, false},
        {QVariant(QStringLiteral("12元")), 0, false},
        {QVariant(QStringLiteral("2026-03-05")), 0, false},
        {QVariant(QStringLiteral("nan")), 0, false},
        {QVariant(QStringLiteral("inf")), 0, false},
        // A comma counts only where it groups thousands.
        {QVariant(QStringLiteral("1,000")), 1000, true},
        {QVariant(QStringLiteral("-12,345,678.25")), -12345678.25, true},
        {QVariant(QStringLiteral("2,5")), 0, false},
        {QVariant(QStringLiteral("1,00")), 0, false},
        {QVariant(QStringLiteral("1000,000")), 0, false},
        {QVariant(QStringLiteral("1,000,0")), 0, false},
        {QVariant(QStringLiteral(",5")), 0, false},
        {QVariant(QStringLiteral("１，０００")), 1000, true},
        {QVariant(true), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(excel::cellNumber(c.value, &ok), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(ExcelFormats, DateFormatsAndSerials) {
    using K = excel::NumberKind;
    const std::pair<const char*, K> codes[] = {
        {"General", K::Number},
        {"0.00", K::Number},
        {"#,##0.00_);[Red](#,##0.00)", K::Number},
        {"0.00E+00", K::Number},
        {"@", K::Number},
        {"[$¥-804]#,##0.00", K::Number},
        {"\"days\"0", K::Number},
        {"yyyy-mm-dd", K::Date},
        {"m/d/yy", K::Date},
        {"mmm-yy", K::Date},
        {"yyyy\"年\"m\"月\"d\"日\"", K::Date},
        {"[$-804]yyyy\"年\"m\"月\"", K::Date},
        {"h:mm", K::Time},
        {"[h]:mm:ss", K::Time},
        {"mm:ss", K::Time},
        {"yyyy-mm-dd hh:mm:ss", K::DateTime},
        {"m/d/yy h:mm AM/PM", K::DateTime},
    };
    for (const auto& [code, kind] : codes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(excel::formatCodeKind(QString::fromUtf8(code)), kind);
    }
    EXPECT_EQ(excel::builtinFormatKind(0), K::Number);
    EXPECT_EQ(excel::builtinFormatKind(2), K::Number);
    EXPECT_EQ(excel::builtinFormatKind(14), K::Date);
    EXPECT_EQ(excel::builtinFormatKind(20), K::Time);
    EXPECT_EQ(excel::builtinFormatKind(22), K::DateTime);
    EXPECT_EQ(excel::builtinFormatKind(31), K::Date);
    EXPECT_EQ(excel::builtinFormatKind(49), K::Number);  // "@"

    struct Serial {
        double serial;
        K kind;
        bool date1904;
        const char* text;
    };
    const Serial serials[] = {
        {1, K::Date, false, "1900-01-01"},
        {59, K::Date, false, "1900-02-28"},
        {61, K::Date, false, "1900-03-01"},
        {45000, K::Date, false, "2023-03-15"},
        {45000.5, K::DateTime, false, "2023-03-15 12:00:00"},
        {45000.9999999, K::DateTime, false, "2023-03-16 00:00:00"},
        {0.75, K::Time, false, "18:00:00"},
        {0, K::Date, true, "1904-01-01"},
        {45000.4, K::Date, false, "2023-03-15"},
    };
    for (const Serial& s : serials) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(excel::serialToText(s.serial, s.kind, s.date1904), QString::fromUtf8(s.text));
    }
    EXPECT_TRUE(excel::serialToText(-1, K::Date).isNull());
    EXPECT_TRUE(excel::serialToText(1e9, K::Date).isNull());

    int row = 0, col = 0;
    EXPECT_TRUE(excel::parseCellRef("AB12", &row, &col));
    EXPECT_EQ(row, 11);
    EXPECT_EQ(col, 27);
    EXPECT_EQ(excel::columnLetters(27), "AB");
    EXPECT_EQ(excel::columnLetters(0), "A");
    EXPECT_EQ(excel::columnLetters(701), "ZZ");
    EXPECT_FALSE(excel::parseCellRef("12", &row, &col));
    EXPECT_FALSE(excel::parseCellRef("A0", &row, &col));
}

// ---------------------------------------------------------------- damaged input

namespace {

// Where the data of a zip entry starts in the package's bytes (from its
// local header).
qsizetype entryData(const QByteArray& zip, const QByteArray& name) {
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        auto u16 = [&](qsizetype o) { return int(uchar(zip[o])) | int(uchar(zip[o + 1])) << 8; };
        const int nameLen = u16(at + 26), extraLen = u16(at + 28);
        if (zip.mid(at + 30, nameLen) == name) return at + 30 + nameLen + extraLen;
    }
    return -1;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The reading's error, or "" when it gave no error.
QString readError(const QString& file, const QString& sheet) {
    try {
        ExcelConnection conn;
        conn.setFile(file);
        conn.sheetNames();
        readAll(conn, sheet);
    } catch (const db::Error& e) {
        return e.message();
    }
    return {};
}

// Peak resident memory of this process so far, in bytes.
qint64 peakMemory() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// A helper program standing in for the workbook reader.
QString fakeReader(const QTemporaryDir& dir, const char* name, const QByteArray& script) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + script + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Restores the reader and its limits when a test ends.
struct ReaderGuard {
    excel::ReaderLimits limits = excel::readerLimits();
    ~ReaderGuard() {
        excel::setReaderProgram({});
        excel::setReaderLimits(limits);
    }
};

}  // namespace

// Damaged zip data is never read as cells: a part whose checksum fails, and
// compressed data that no longer unpacks (which used to make the reader
// spin for ever), both end the reading with a message.
TEST(ExcelDamaged, ZipErrorsAndChecksumMismatchesStopTheReading) {
    ReaderGuard guard;
    excel::setReaderLimits({20000, qint64(4) << 30});  // a loop shows as a time-out, not as a hung test
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* part;
        bool stored;
        int offset;        // from the start of the part's data; -1: in its middle
        QByteArray from;   // replaced in the part's data when set, else bytes overwritten
        QByteArray to;
        const char* fragment;
    };
    const Case cases[] = {
        // "12" read as "13": the data unpacks, the checksum tells.
        {"checksum.xlsx", "xl/worksheets/sheet1.xml", true, 0, "<v>12</v>", "<v>13</v>", "checksum"},
        {"checksum-strings.xlsx", "xl/sharedStrings.xml", true, 0, "<t>数量</t>", "<t>数里</t>", "checksum"},
        {"sheet-deflate.xlsx", "xl/worksheets/sheet1.xml", false, -1, {}, QByteArray(24, '\xff'), "damaged"},
        {"rels-deflate.xlsx", "xl/_rels/workbook.xml.rels", false, -1, {}, QByteArray(24, '\xff'), "damaged"},
        {"strings-deflate.xlsx", "xl/sharedStrings.xml", false, 8, {}, QByteArray(12, '\x00'), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        writeZip(path, handMadePackage(), c.stored ? QStringList{c.part} : QStringList{});
        QByteArray bytes = fileBytes(path);
        const qsizetype at = entryData(bytes, c.part);
        ASSERT_GT(at, 0);
        if (!c.from.isEmpty()) {
            const qsizetype hit = bytes.indexOf(c.from, at);
            ASSERT_GT(hit, 0);
            bytes.replace(hit, c.from.size(), c.to);
        } else {
            const qsizetype next = bytes.indexOf("PK", at + 1);
            const qsizetype where = c.offset >= 0 ? at + c.offset : at + (next - at) / 2 - c.to.size() / 2;
            bytes.replace(where, c.to.size(), c.to);
        }
        writeBytes(path, bytes);
        const QString error = readError(path, "入库$");
        EXPECT_TRUE(error.contains(c.fragment)) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

// A sheet's memory follows the cells it holds: a few cells far apart do
// not fill the space between them, cells past the column window do not
// stretch the rows, and references outside a sheet are refused.
TEST(ExcelDamaged, FarCellsCostMemoryForTheCellsPresentAndBadReferencesAreRefused) {
    QTemporaryDir dir;
    auto sheetPackage = [](const QByteArray& sheetData) {
        auto parts = handMadePackage();
        for (auto& [name, data] : parts)
            if (name == "xl/worksheets/sheet1.xml")
                data = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
                       sheetData + "</sheetData></worksheet>";
        return parts;
    };

    // 255 captions, then one cell in the last row a sheet can have.
    QByteArray wide = "<row r=\"1\">";
    for (int c = 0; c < 255; ++c)
        wide += "<c r=\"" + excel::columnLetters(c).toLatin1() + "1\" t=\"inlineStr\"><is><t>h" +
                QByteArray::number(c) + "</t></is></c>";
    wide += "</row><row r=\"1048576\"><c r=\"IU1048576\"><v>7</v></c></row>";
    writeZip(dir.filePath("wide.xlsx"), sheetPackage(wide));
    const qint64 before = peakMemory();
    {
        ExcelConnection conn;
        conn.setFile(dir.filePath("wide.xlsx"));
        const db::ResultSet rs = readAll(conn, "入库$");
        EXPECT_EQ(rs.fields.size(), 255);
        ASSERT_EQ(rs.rows.size(), 1048575);
        EXPECT_EQ(rs.rows.last()[254].toDouble(), 7.0);
        EXPECT_EQ(rs.rows[500000].size(), 255);
        EXPECT_TRUE(rs.rows[500000][254].isNull());
        const db::ResultSet picked = conn.select("select [h254],[h0] from [入库$]", {});
        EXPECT_EQ(picked.rows.last()[0].toDouble(), 7.0);
        EXPECT_EQ(conn.cellAddress(1048574, 0), "IU1048576");
    }
    // A full grid of nulls would take 4 GB; shared blank rows take a few dozen MB.
    EXPECT_LT(peakMemory() - before, qint64(300) << 20);

    // A1 and XFD1048576: the far cell lies outside the 255 columns read.
    writeZip(dir.filePath("far.xlsx"),
             sheetPackage(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编码</t></is></c></row>)"
                          R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"));
    {
        ExcelConnection conn;
        conn.setFile(dir.filePath("far.xlsx"));
        const db::ResultSet rs = readAll(conn, "入库$");
        EXPECT_EQ(rs.fields, QStringList({"编码"}));
        EXPECT_TRUE(rs.rows.isEmpty());
    }

    const std::pair<const char*, QByteArray> refused[] = {
        {"cell-row.xlsx", R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)"},
        {"cell-col.xlsx", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"},
        {"cell-text.xlsx", R"(<row r="1"><c r="1A"><v>1</v></c></row>)"},
        {"row-far.xlsx", R"(<row r="4294967297"><c><v>1</v></c></row>)"},
        {"row-zero.xlsx", R"(<row r="0"><c><v>1</v></c></row>)"},
    };
    for (const auto& [name, data] : refused) {
        SCOPED_TRACE(name);
        writeZip(dir.filePath(name), sheetPackage(data));
        const QString error = readError(dir.filePath(name), "入库$");
        EXPECT_TRUE(error.contains("outside what a sheet can hold")) << error.toStdString();
    }
}

// A sheet of more cells than one reading may hand over is refused in words.
TEST(ExcelDamaged, TooManyCellsAreRefused) {
    QTemporaryDir dir;
    writeZip(dir.filePath("hand.xlsx"), handMadePackage());
    ReaderGuard guard;
    excel::ReaderLimits few = excel::readerLimits();
    few.maxCells = 4;
    excel::setReaderLimits(few);
    const QString error = readError(dir.filePath("hand.xlsx"), "入库$");
    EXPECT_TRUE(error.contains("more than 4 cells")) << error.toStdString();
}

// A damaged old workbook that the library opens without complaint but
// cannot give sheets for is an error, not an empty book.
TEST(ExcelDamaged, DamagedOldWorkbookGivesAnErrorNotAnEmptyBook) {
    QTemporaryDir dir;
    QByteArray bytes = fileBytes(fixture("sample.xls"));
    ASSERT_GT(bytes.size(), 600);
    bytes[512] = char(uchar(bytes[512]) ^ 0xFF);  // the first byte of the workbook stream
    const QString path = dir.filePath("damaged.xls");
    writeBytes(path, bytes);
    ExcelConnection conn;
    conn.setFile(path);
    try {
        const QStringList sheets = conn.sheetNames();
        ADD_FAILURE() << "read as " << sheets.size() << " sheets";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("cannot be read")) << e.message().toStdString();
    }
}

// The reader runs in a process of its own under a time and memory limit: a
// parser that crashes or hangs fails that reading with a message, and the
// next reading works.
TEST(ExcelDamaged, AFaultInTheReaderProcessFailsTheReadingWithAMessage) {
    ReaderGuard guard;
    QTemporaryDir dir;
    const QString book = dir.filePath("good.xlsx");
    writeZip(book, handMadePackage());
    auto errorWith = [&](const QString& reader) {
        excel::setReaderProgram(reader);
        QString error = readError(book, "入库$");
        excel::setReaderProgram({});
        return error;
    };

    QString error = errorWith(fakeReader(dir, "crash", "kill -SEGV $$"));
    EXPECT_TRUE(error.contains("stopped on a fault")) << error.toStdString();
    EXPECT_TRUE(error.contains(book)) << error.toStdString();

    excel::setReaderLimits({1500, qint64(4) << 30});
    QElapsedTimer timer;
    timer.start();
    error = errorWith(fakeReader(dir, "hang", "exec sleep 60"));
    EXPECT_TRUE(error.contains("longer than 1.5 seconds")) << error.toStdString();
    EXPECT_LT(timer.elapsed(), 15000);

    // The limits reach the reader: address space, no core files.
    excel::setReaderLimits({20000, qint64(3) << 30});
    const QString limits = dir.filePath("limits.txt");
    error = errorWith(fakeReader(dir, "limits", "cat /proc/self/limits > '" + limits.toUtf8() + "'; exit 5"));
    EXPECT_TRUE(error.contains("without an answer (exit code 5)")) << error.toStdString();
    const QString text = QString::fromUtf8(fileBytes(limits));
    EXPECT_TRUE(text.contains(QRegularExpression("Max address space\\s+3221225472\\s+3221225472"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Max core file size\\s+0\\s+0"))) << text.toStdString();

    error = errorWith(dir.filePath("no-such-reader"));
    EXPECT_TRUE(error.contains("cannot be started")) << error.toStdString();

    // The real reader under a limit too small for it fails with a message.
    excel::setReaderLimits({20000, qint64(8) << 20});
    error = readError(book, "入库$");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(book)) << error.toStdString();

    // And with the usual limits the same workbook reads.
    excel::setReaderLimits(guard.limits);
    EXPECT_EQ(readError(book, "入库$"), "");
}
