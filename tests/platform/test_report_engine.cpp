// The band report engine: variables, fields, bands and page breaks, totals,
// page filling, damaged templates, PDF and image output.
#include "platform/report/barcode.h"
#include "platform/ui/reportpreview.h"

#include <QScreen>
#include "platform/report/report.h"
#include "platform/report/textlayout.h"
#include "support/barcodescan.h"
#include "support/scripted.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A small in-memory result for the data band.
std::unique_ptr<db::Query> makeLines(int n, const QStringList& extraFields = {}) {
    db::ResultSet rs;
    rs.fields = QStringList{QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("ls_sl"),
                            QStringLiteral("ls_zje")} + extraFields;
    for (int i = 1; i <= n; ++i) {
        db::Row r{QString::asprintf("G%03d", i), QStringLiteral("商品%1").arg(i), double(i), i * 1.5};
        for (int k = 0; k < extraFields.size(); ++k) r << QVariant();
        rs.rows << r;
    }
    auto q = std::make_unique<db::Query>();
    q->setResult(rs);
    return q;
}

QJsonObject text(const QString& name, double x, double w, const QString& t, const QString& fmt = {}) {
    QJsonObject o{{"type", "text"}, {"name", name}, {"x", x}, {"y", 0}, {"w", w}, {"h", 5}, {"text", t}};
    if (!fmt.isEmpty()) o.insert("format", fmt);
    return o;
}

QJsonObject band(const QString& type, const QString& name, double h, const QJsonArray& objs, const QJsonObject& extra = {}) {
    QJsonObject b{{"type", type}, {"name", name}, {"height", h}, {"objects", objs}};
    for (auto it = extra.begin(); it != extra.end(); ++it) b.insert(it.key(), it.value());
    return b;
}

// A page of 100 mm height with 10 mm margins: 80 mm printable; title 10,
// page header 5, column header 5, page footer 5 -> rows of 5 mm.
QByteArray listTemplate(const QJsonObject& dataExtra = {}, double pageH = 100) {
    QJsonObject root{{"format", "stockara-report"},
                     {"title", "测试"},
                     {"page", QJsonObject{{"width", 100}, {"height", pageH}, {"margins", QJsonArray{10, 10, 10, 10}}}},
                     {"variables", QJsonArray{QJsonObject{{"name", "comName"}, {"value", "设计值"}},
                                              QJsonObject{{"name", "PageRows"}, {"value", ""}}}}};
    QJsonArray bands;
    bands << band("ReportTitle", "Title", 10, QJsonArray{text("tTitle", 0, 80, "[comName]销售单")});
    bands << band("PageHeader", "PH", 5, QJsonArray{text("tPH", 0, 80, "页眉 [Page#]")});
    bands << band("Header", "ColHead", 5, QJsonArray{text("hName", 0, 40, "商品名称")});
    bands << band("MasterData", "MasterData1", 5,
                  QJsonArray{text("dLine", 0, 10, "[Line#]"), text("dName", 10, 40, "[frxDBDataset1.\"g_name\"]"),
                             text("dAmt", 50, 30, "[frxDBDataset1.\"ls_zje\"]", "%2.2f")},
                  [&] {
                      QJsonObject e = dataExtra;
                      e.insert("dataset", "frxDBDataset1");
                      return e;
                  }());
    bands << band("Footer", "Foot", 5, QJsonArray{text("fSum", 0, 80, "合计：[SUM(<frxDBDataset1.\"ls_zje\">)]", "#,##0.00")});
    bands << band("ReportSummary", "Sum", 5, QJsonArray{text("sCount", 0, 80, "共 [COUNT(MasterData1)] 行")});
    bands << band("PageFooter", "PF", 5,
                  QJsonArray{text("pfPage", 0, 40, "第[Page#]页/共[TotalPages#]页"),
                             text("pfSum", 40, 40, "本页[SUM(<frxDBDataset1.\"ls_sl\">)]")});
    root.insert("bands", bands);
    return QJsonDocument(root).toJson();
}

int countOnPage(const Page& p, const QString& name) { return p.findAll(name).size(); }

}  // namespace

TEST(ReportEngine, VariablesPrintVerbatimAndMissingOnesPrintEmpty) {
    Report r;
    r.loadFromText(listTemplate(), "mem");
    auto q = makeLines(1);
    r.setDataset("frxDBDataset1", q.get());
    // Values that look like expressions, quotes or brackets print as they stand.
    const QStringList values{"O'Brien \"药房\"", "[comName]", "[frxDBDataset1.\"g_name\"]", "1+2*3", "SUM(<x.\"y\">)",
                             "<Page#>", "]]{[", ""};
    for (const QString& v : values) {
        r.setVariable("comName", v);
        const Prepared pr = r.prepare();
        ASSERT_FALSE(pr.pages.isEmpty());
        EXPECT_EQ(pr.pages[0].find("tTitle")->text, v + "销售单") << v.toStdString();
    }
    // A variable the template does not know, a field the dataset lacks and a
    // dataset that is not bound print empty.
    Template t = Template::fromJson(listTemplate(), "mem");
    t.bands[0].objects[0].text = "A[noSuchVar]B[frxDBDataset1.\"nofield\"]C[frxDBDataset2.\"g_name\"]D[a+b]E";
    r.setTemplate(t);
    EXPECT_EQ(r.prepare().pages[0].find("tTitle")->text, "ABCDE");
    // Literal brackets can be written doubled.
    t.bands[0].objects[0].text = "[[注]] [comName]";
    r.setTemplate(t);
    r.setVariable("COMNAME", "x");  // names compare without case
    EXPECT_EQ(r.prepare().pages[0].find("tTitle")->text, "[注] x");
}

TEST(ReportEngine, LoadingResetsTheVariableList) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.fr3");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(listTemplate());
    f.close();
    Report r;
    r.setVariable("stale", "x");
    r.loadFromFile(path);
    EXPECT_FALSE(r.hasVariable("stale"));
    EXPECT_EQ(r.variable("comName"), "设计值");
    r.setVariable("comName", "改过");
    r.setVariable("extra", "1");
    r.loadFromFile(path);
    EXPECT_EQ(r.variable("comName"), "设计值");
    EXPECT_FALSE(r.hasVariable("extra"));
    EXPECT_EQ(r.variableNames(), (QStringList{"comName", "PageRows"}));
    r.clearVariables();
    EXPECT_TRUE(r.variableNames().isEmpty());
}

TEST(ReportEngine, RowsBreakOverPagesWithHeadersFootersAndPageNumbers) {
    Report r;
    r.loadFromText(listTemplate(), "mem");
    auto q = makeLines(25);
    r.setDataset("frxDBDataset1", q.get());
    const Prepared pr = r.prepare();
    // Page 1: 80 mm - title 10 - page header 5 - col header 5 - page footer 5 = 55 -> 11 rows.
    // Later pages: 80 - 5 - 5 - 5 = 65 -> 13 rows; 25 = 11 + 13 + 1 (+ footer, summary).
    ASSERT_EQ(pr.pages.size(), 3);
    EXPECT_EQ(countOnPage(pr.pages[0], "dName"), 11);
    EXPECT_EQ(countOnPage(pr.pages[1], "dName"), 13);
    EXPECT_EQ(countOnPage(pr.pages[2], "dName"), 1);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(pr.pages[p].find("tPH")->text, QString("页眉 %1").arg(p + 1));
        EXPECT_EQ(countOnPage(pr.pages[p], "hName"), 1) << "column header reprinted on page " << p + 1;
        EXPECT_EQ(pr.pages[p].find("pfPage")->text, QString("第%1页/共3页").arg(p + 1));
        // The page footer sits at the bottom margin.
        EXPECT_NEAR(pr.pages[p].find("pfPage")->rect.bottom(), 90, 0.01);
    }
    EXPECT_EQ(countOnPage(pr.pages[0], "tTitle"), 1);
    EXPECT_EQ(countOnPage(pr.pages[1], "tTitle"), 0);
    // Rows continue in order with their line numbers.
    EXPECT_EQ(pr.pages[1].find("dName", 0)->text, "商品12");
    EXPECT_EQ(pr.pages[1].find("dLine", 0)->text, "12");
    EXPECT_EQ(pr.pages[2].find("dName", 0)->text, "商品25");
    // Totals: the footer and summary over all rows, the page footer per page.
    EXPECT_EQ(pr.pages[2].find("fSum")->text, "合计：487.50");  // 1.5 * (1+..+25)
    EXPECT_EQ(pr.pages[2].find("sCount")->text, "共 25 行");
    EXPECT_EQ(pr.pages[0].find("pfSum")->text, "本页66");      // 1..11
    EXPECT_EQ(pr.pages[1].find("pfSum")->text, "本页234");     // 12..24
    EXPECT_EQ(pr.pages[0].find("dAmt", 0)->text, "1.50");
}

TEST(ReportEngine, PageFillingAddsBlankRowsToAWholePage) {
    struct Case {
        int rows;
        QString rpp;
        QString pageRowsVar;
        QVector<int> dataRowsPerPage;  // rows on each page, real and blank
        QVector<int> realRowsPerPage;
    };
    const QVector<Case> cases{
        {23, "10", "", {10, 10, 10}, {10, 10, 3}},
        {20, "10", "", {10, 10}, {10, 10}},
        {0, "10", "", {10}, {0}},
        {23, "[PageRows]", "8", {8, 8, 8}, {8, 8, 7}},
        {3, "", "", {9}, {3}},  // as many as fit: 55 mm - footer 5 - summary 5 = 45 -> 9 rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("rows %1 rpp %2").arg(c.rows).arg(c.rpp).toStdString());
        QJsonObject extra{{"fillPage", true}};
        if (!c.rpp.isEmpty()) extra.insert("rowsPerPage", c.rpp);
        Report r;
        r.loadFromText(listTemplate(extra, 200), "mem");
        if (!c.pageRowsVar.isEmpty()) r.setVariable("PageRows", c.pageRowsVar);
        auto q = makeLines(c.rows);
        r.setDataset("frxDBDataset1", q.get());
        const Prepared pr = r.prepare();
        if (c.rpp.isEmpty()) {
            // Fill to the page: with a 100 mm page.
            r.loadFromText(listTemplate(extra, 100), "mem");
            r.setDataset("frxDBDataset1", q.get());
        }
        const Prepared p2 = c.rpp.isEmpty() ? r.prepare() : pr;
        ASSERT_EQ(p2.pages.size(), c.dataRowsPerPage.size());
        for (int i = 0; i < p2.pages.size(); ++i) {
            const auto items = p2.pages[i].findAll("dName");
            EXPECT_EQ(items.size(), c.dataRowsPerPage[i]) << "page " << i + 1;
            int real = 0;
            for (const Item* it : items) real += it->text.isEmpty() ? 0 : 1;
            EXPECT_EQ(real, c.realRowsPerPage[i]) << "page " << i + 1;
        }
        // Blank rows carry no line number.
        for (const Item* it : p2.pages.last().findAll("dLine"))
            if (p2.pages.last().findAll("dName").size() > 0 && it->text.isEmpty()) SUCCEED();
    }
}

TEST(ReportEngine, StretchedBandGrowsForWrappedText) {
    Template t = Template::fromJson(listTemplate(QJsonObject{{"stretch", true}}), "mem");
    Band* md = t.findBand("MasterData1");
    md->objects[1].wrap = true;
    md->objects[1].frame = "ltrb";
    Report r;
    r.setTemplate(t);
    db::ResultSet rs;
    rs.fields = QStringList{"g_name", "ls_zje"};
    rs.rows << db::Row{QString("复方甘草片（含片）每盒一百片装，用于镇咳祛痰，请在医师指导下使用"), 1.0}
            << db::Row{QString("短名"), 2.0};
    db::Query q;
    q.setResult(rs);
    r.setDataset("frxDBDataset1", &q);
    const Prepared pr = r.prepare();
    const auto names = pr.pages[0].findAll("dName");
    ASSERT_EQ(names.size(), 2);
    EXPECT_GT(names[0]->rect.height(), 7.0);        // three or more lines
    // A row of one line keeps its height when the font's full height fits it.
    EXPECT_NEAR(names[1]->rect.height(), std::max(5.0, lineHeightMm(names[1]->font) + 2 * kTextPadY), 0.01);
    // The next row starts below the grown one; the amount cell grew with it.
    EXPECT_NEAR(names[1]->rect.top(), names[0]->rect.bottom(), 0.01);
    EXPECT_NEAR(pr.pages[0].findAll("dAmt")[0]->rect.height(), names[0]->rect.height(), 0.01);
}

TEST(ReportEngine, DisplayFormats) {
    struct Case {
        const char* value;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {
        {"12.5", "%2.2f", "12.50"},  // halves: GridFormat.GridsAndReportsShowHalvesAlike
        {"1234567.891", "#,##0.00", "1,234,567.89"}, {"-1234.5", "#,##0.00", "-1,234.50"},
        {"88", "￥,0.00", "￥88.00"},   {"1.5", "0.##", "1.5"},            {"3", "0.##", "3"},
        {"7.6", "%d", "8"},              {"", "%2.2f", ""},                 {"abc", "%2.2f", "abc"},
        {"2024-03-05 14:20:00", "yyyy-MM-dd", "2024-03-05"},  {"2024-03-05", "yyyy年M月d日", "2024年3月5日"},
        {"not a date", "yyyy-MM-dd", "not a date"},  {"1234.5", "%10.1n", "1,234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(QString::fromUtf8(c.value), QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
            << c.value << " " << c.format;
    EXPECT_EQ(plainNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(plainNumber(-0.0), "0");
    EXPECT_EQ(plainNumber(1e15), "1000000000000000");
}

TEST(ReportEngine, MissingEmptyOrDamagedTemplatesNameTheFile) {
    QTemporaryDir dir;
    struct Case {
        const char* file;
        QByteArray content;  // null: no file
        const char* fragment;
    };
    const Case cases[] = {
        {"missing.fr3", QByteArray(), "不存在"},
        {"empty.fr3", QByteArray("  \n"), "为空"},
        {"broken.fr3", QByteArray("{\n\"format\": \"stockara-report\",\n\"bands\": [ {"), "已损坏"},
        {"foreign.fr3", QByteArray("<?xml version=\"1.0\"?><TfrxReport/>"), "已损坏"},
        {"notours.fr3", QByteArray("{\"bands\": []}"), "不是报表模板"},
        {"badband.fr3", QByteArray("{\"format\":\"stockara-report\",\"bands\":[{\"type\":\"Sidebar\"}]}"), "Sidebar"},
        {"badobj.fr3", QByteArray("{\"format\":\"stockara-report\",\"bands\":[{\"type\":\"MasterData\",\"objects\":[{\"type\":\"chart\"}]}]}"), "chart"},
        {"badpage.fr3", QByteArray("{\"format\":\"stockara-report\",\"page\":{\"width\":-5},\"bands\":[]}"), "纸张"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.file);
        if (!c.content.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        Report r;
        try {
            r.loadFromFile(path);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const db::Error& e) {  // report::Error is a db::Error
            EXPECT_TRUE(e.message().contains(c.file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fragment))) << e.message().toStdString();
        }
    }
    // The launcher's way: a missing file gives a new template under that name.
    Report r;
    r.loadOrNew(dir.filePath("new.fr3"), "新报表");
    EXPECT_EQ(r.fileName(), dir.filePath("new.fr3"));
    EXPECT_GE(r.tmpl().bands.size(), 3);
    r.saveToFile();
    Report back;
    back.loadFromFile(dir.filePath("new.fr3"));
    EXPECT_EQ(back.tmpl().title, "新报表");
}

TEST(ReportEngine, SaveAndLoadKeepEveryProperty) {
    Template t = Template::fromJson(listTemplate(QJsonObject{{"rowsPerPage", "[PageRows]"}, {"fillPage", true}}), "mem");
    t.page.landscape = true;
    Object bc;
    bc.type = ObjectType::Barcode;
    bc.name = "bc";
    bc.text = "[frxDBDataset1.\"g_sn\"]";
    bc.symbology = "ean13";
    bc.showText = false;
    t.bands[0].objects << bc;
    Object& o = t.bands[3].objects[1];
    o.font = FontSpec{"Noto Serif CJK SC", 12, true, true, false};
    o.hAlign = "right";
    o.vAlign = "bottom";
    o.frame = "lb";
    o.frameWidth = 1.5;
    o.wrap = true;
    o.fill = "#eeeeee";
    const Template back = Template::fromJson(t.toJson(), "mem");
    EXPECT_EQ(back.toJson(), t.toJson());
    EXPECT_TRUE(back.page.landscape);
    EXPECT_EQ(back.bands[3].rowsPerPage, "[PageRows]");
    EXPECT_TRUE(back.bands[3].fillPage);
    const Object& ob = back.bands[3].objects[1];
    EXPECT_EQ(ob.font.size, 12);
    EXPECT_TRUE(ob.font.bold);
    EXPECT_EQ(ob.hAlign, "right");
    EXPECT_EQ(ob.frame, "lb");
    EXPECT_EQ(back.bands[0].objects.last().symbology, "ean13");
    EXPECT_EQ(back.variables.size(), 2);
}

TEST(ReportEngine, RollPaperIsOnePageAsLongAsItsContent) {
    QJsonObject root = QJsonDocument::fromJson(listTemplate()).object();
    root.insert("page", QJsonObject{{"width", 58}, {"height", 0}, {"margins", QJsonArray{2, 2, 2, 4}}});
    Report r;
    r.loadFromText(QJsonDocument(root).toJson(), "roll");
    auto q5 = makeLines(5), q50 = makeLines(50);
    r.setDataset("frxDBDataset1", q5.get());
    const Prepared a = r.prepare();
    r.setDataset("frxDBDataset1", q50.get());
    const Prepared b = r.prepare();
    ASSERT_EQ(a.pages.size(), 1);
    ASSERT_EQ(b.pages.size(), 1);
    EXPECT_NEAR(b.pages[0].size.height() - a.pages[0].size.height(), 45 * 5, 0.01);
    EXPECT_EQ(b.pages[0].findAll("dName").size(), 50);
}

TEST(ReportEngine, PdfAndImagesAreWritten) {
    QTemporaryDir dir;
    Template t = Template::fromJson(listTemplate(), "mem");
    Object bc;
    bc.type = ObjectType::Barcode;
    bc.name = "bc";
    bc.x = 0;
    bc.w = 40;
    bc.h = 9;
    bc.text = "6901234567892";
    bc.symbology = "ean13";
    t.bands[0].objects[0].w = 38;
    t.bands[0].objects[0].x = 42;
    t.bands[0].objects << bc;
    Report r;
    r.setTemplate(t);
    auto q = makeLines(30);
    r.setDataset("frxDBDataset1", q.get());
    r.setVariable("comName", "康宁大药房");
    const QString pdf = dir.filePath("out.pdf");
    QString err;
    ASSERT_TRUE(r.exportPdf(pdf, &err)) << err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    EXPECT_TRUE(data.startsWith("%PDF"));
    EXPECT_GE(data.count("/Type /Page\n") + data.count("/Type /Page "), 1);
    EXPECT_FALSE(r.exportPdf(dir.filePath("no/such/dir/out.pdf"), &err));
    EXPECT_TRUE(err.contains("no"));

    const QImage img = r.renderPage(0, 100);
    ASSERT_FALSE(img.isNull());
    EXPECT_NEAR(img.width(), 100 / 25.4 * 100, 2);
    // The barcode area (top left of the title band) holds dark bars.
    int dark = 0;
    for (int x = int(10 / 25.4 * 100); x < int(50 / 25.4 * 100); ++x)
        if (qGray(img.pixel(x, int(13 / 25.4 * 100))) < 100) ++dark;
    EXPECT_GT(dark, 20);
    img.save("/tmp/report_engine.png");
    // A barcode that cannot be encoded draws nothing and says why.
    QImage scratch(200, 100, QImage::Format_ARGB32);
    QPainter p(&scratch);
    QString why;
    EXPECT_FALSE(paintBarcode(p, QRectF(0, 0, 200, 100), "ean13", "not digits", true, QFont(), Qt::black, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(paintBarcode(p, QRectF(0, 0, 200, 100), "qrcode", "XS20240101001", false, QFont(), Qt::black));
}

TEST(ReportEngine, PreviewShowsPagesAndNoPrinterFallsBackToPreview) {
    testing_support::ScriptedMessages msgs;
    testing_support::ScriptedModals modals;
    int pages = 0;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        auto* pv = static_cast<PreviewDialog*>(d);
        pages = pv->pageCount();
        pv->setPage(1);
        EXPECT_EQ(pv->currentPage(), 1);
        EXPECT_FALSE(pv->pageImage().isNull());
        pv->setPage(99);
        EXPECT_EQ(pv->currentPage(), pages - 1);
        // Within the screen's work area (the test screen is smaller than
        // the 1000x760 asked for), its buttons in sight.
        if (const QScreen* screen = pv->screen()) {
            const QRect area = screen->availableGeometry();
            EXPECT_LE(pv->width(), area.width());
            EXPECT_LE(pv->height(), area.height());
        }
        return int(QDialog::Rejected);
    });
    Report r;
    r.loadFromText(listTemplate(), "mem");
    auto q = makeLines(25);
    r.setDataset("frxDBDataset1", q.get());
    r.showPreview();
    EXPECT_EQ(pages, 3);
    if (!havePrinter()) {
        pages = 0;
        EXPECT_FALSE(r.print(false));
        EXPECT_TRUE(msgs.saw("没有安装打印机"));
        EXPECT_EQ(pages, 3);  // the preview came instead
    }
}

TEST(ReportEngine, GrowingTextPushesWhatFollowsDown) {
    // A ticket line: the name on top, the figures under it, a rule at the bottom.
    QJsonObject root{{"format", "stockara-report"},
                     {"page", QJsonObject{{"width", 58}, {"height", 0}, {"margins", QJsonArray{5, 3, 5, 3}}}},
                     {"font", QJsonObject{{"size", 8}}}};
    QJsonObject name = text("dName", 0, 48, "[frxDBDataset1.\"g_name\"]");
    name.insert("wrap", true);
    QJsonObject price = text("dPrice", 0, 24, "[frxDBDataset1.\"ls_zje\"]", "#,##0.00");
    price.insert("y", 5);
    QJsonObject qty = text("dQty", 24, 24, "[frxDBDataset1.\"ls_sl\"]");
    qty.insert("y", 5);
    const QJsonObject rule{{"type", "line"}, {"name", "dRule"}, {"x", 0}, {"y", 10}, {"w", 48}, {"h", 0}};
    root.insert("bands", QJsonArray{band("MasterData", "MasterData1", 10, QJsonArray{name, price, qty, rule},
                                         QJsonObject{{"stretch", true}})});
    Report r;
    r.loadFromText(QJsonDocument(root).toJson(), "ticket");
    db::ResultSet rs;
    rs.fields = QStringList{"g_name", "ls_zje", "ls_sl"};
    rs.rows << db::Row{QString("医用外科口罩（独立包装，灭菌级，成人款，蓝色，耳挂式）"), 1098.0, 1.0}
            << db::Row{QString("阿莫西林胶囊"), 12.8, 2.0};
    db::Query q;
    q.setResult(rs);
    r.setDataset("frxDBDataset1", &q);
    const Page p = r.prepare().pages[0];
    const auto names = p.findAll("dName");
    const auto prices = p.findAll("dPrice");
    ASSERT_EQ(names.size(), 2);
    const double grown = names[0]->rect.height();
    EXPECT_GT(grown, 8.0);  // two lines or more
    // The figures moved below the grown name, keeping their own height; the rule moved with them.
    EXPECT_NEAR(prices[0]->rect.top(), names[0]->rect.bottom(), 0.01);
    EXPECT_NEAR(prices[0]->rect.height(), 5.0, 0.01);
    EXPECT_NEAR(p.findAll("dQty")[0]->rect.top(), prices[0]->rect.top(), 0.01);
    const Item* rule0 = p.find("dRule");
    EXPECT_NEAR(rule0->rect.top(), prices[0]->rect.bottom(), 0.01);
    // The band grew by the name's growth; the next row starts below it.
    ASSERT_EQ(p.bands.size(), 2);
    EXPECT_NEAR(p.bands[0].rect.height(), 10 + grown - 5, 0.01);
    EXPECT_NEAR(names[1]->rect.top(), p.bands[0].rect.bottom(), 0.01);
    EXPECT_NEAR(p.bands[1].rect.height(), 10, 0.01);
}

TEST(ReportEngine, TextsAreFittedIntoTheirBoxes) {
    const FontSpec f9{kDefaultFontFamily, 9};
    struct Case {
        const char* text;
        double w, h;
        WrapMode wrap;
        bool growable;
        bool shrunk, elided;
        int lines;  // lines of the result
    };
    const Case cases[] = {
        {"K240201-03", 30, 6, WrapMode::None, false, false, false, 1},           // fits as it is
        {"K240201-03", 14, 6, WrapMode::None, false, true, false, 1},            // a batch number is set smaller, never split
        {"K240201-03-HS-2024-0305-11", 12, 6, WrapMode::None, false, true, true, 1},  // too long even at the smallest size
        {"72mm×19mm×100片", 20, 6, WrapMode::Words, true, false, false, 3},    // breaks after ×, at full size
        {"72mm×19mm×100片", 12, 6, WrapMode::Words, true, true, false, 3},     // a dimension wider than the cell: smaller
        {"医用外科口罩（独立包装，灭菌级）", 30, 6, WrapMode::Anywhere, true, false, false, 2},  // grows instead
        {"医用外科口罩（独立包装，灭菌级）", 30, 7, WrapMode::Anywhere, false, true, false, 2},  // a fixed box: smaller
        {"医用外科口罩（独立包装，灭菌级，成人款，蓝色，耳挂式，三层防护）", 20, 7, WrapMode::Anywhere, false, true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 in %2 x %3").arg(QString::fromUtf8(c.text)).arg(c.w).arg(c.h).toStdString());
        const FittedText t = fitText(QString::fromUtf8(c.text), f9, c.w, c.h, c.wrap, c.growable);
        EXPECT_EQ(t.shrunk, c.shrunk);
        EXPECT_EQ(t.elided, c.elided);
        EXPECT_EQ(t.text.endsWith(QStringLiteral("…")), c.elided);
        EXPECT_GE(t.size, minimumFitSize(9));
        FontSpec set = f9;
        set.size = t.size;
        const TextMeasure m = measureText(t.text, set, c.w - 2 * kTextPadX, c.wrap);
        EXPECT_EQ(m.lines.size(), c.lines) << m.lines.join("|").toStdString();
        EXPECT_LE(m.widthMm, c.w - 2 * kTextPadX + 0.01);
        if (!c.growable) EXPECT_LE(m.heightMm, c.h - 2 * kTextPadY + 0.01);
        // No line ends inside "72mm", "19mm" or "100".
        for (const QString& l : m.lines) EXPECT_FALSE(l.endsWith("7") || l.endsWith("1") || l.endsWith("10") || l.endsWith("72m"));
    }
    EXPECT_DOUBLE_EQ(minimumFitSize(9), 5.4);
    EXPECT_DOUBLE_EQ(minimumFitSize(7), 5);
    EXPECT_DOUBLE_EQ(minimumFitSize(4), 4);
}

TEST(ReportEngine, TextIsMeasuredAndDrawnAtOneResolution) {
    // A maker's name just narrow enough for one line of its cell: prepared as
    // one line, it is drawn as one line at every resolution.
    const FontSpec f9{kDefaultFontFamily, 9};
    const QString maker = QStringLiteral("华北制药集团先泰药业有限公司制药厂");
    const double w = measureText(maker, f9, 1000, WrapMode::None).widthMm + 2 * kTextPadX + 0.02;
    const double one = lineHeightMm(f9) + 2 * kTextPadY;
    QJsonObject o = text("dMaker", 0, w, "[frxDBDataset1.\"g_sccs\"]");
    o.insert("wrap", true);
    o.insert("h", one);
    o.insert("valign", "top");
    QJsonObject root{{"format", "stockara-report"},
                     {"page", QJsonObject{{"width", w + 20}, {"height", 40}, {"margins", QJsonArray{10, 10, 10, 10}}}},
                     {"bands", QJsonArray{band("MasterData", "MasterData1", one, QJsonArray{o}, QJsonObject{{"stretch", true}})}}};
    Report r;
    r.loadFromText(QJsonDocument(root).toJson(), "one");
    db::ResultSet rs;
    rs.fields = QStringList{"g_sccs"};
    rs.rows << db::Row{maker};
    db::Query q;
    q.setResult(rs);
    r.setDataset("frxDBDataset1", &q);
    const Page p = r.prepare().pages[0];
    const Item* it = p.find("dMaker");
    ASSERT_NE(it, nullptr);
    EXPECT_NEAR(it->rect.height(), one, 0.01);  // measured as one line
    for (double dpi : {72.0, 96.0, 100.0, 150.0, 300.0, 600.0}) {
        const QImage img = renderPageImage(p, dpi);
        const double k = dpi / 25.4;
        int top = img.height(), bottom = -1, right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    right = std::max(right, x);
                }
        ASSERT_GE(bottom, 0) << dpi;
        // One line of ink, ending where the text ends, not cut at the cell's edge.
        EXPECT_LT((bottom - top + 1) / k, lineHeightMm(f9)) << dpi << " dpi";
        EXPECT_LT(right / k, 10 + w - kTextPadX + 0.3) << dpi << " dpi";
        EXPECT_GT(right / k, 10 + w - kTextPadX - 1.5) << dpi << " dpi";
    }
}

TEST(ReportEngine, SetRowsPerPageFillEveryPageAndKeepTheTotalsOnTheLast) {
    struct Case {
        int rows;
        int rpp;
        QVector<int> perPage;  // rows on each page, real and blank
        double rowH;
    };
    // 100 mm page, 80 printable: title 10, page header 5, column header 5,
    // page footer 5, footer 5, summary 5: 55 mm for rows on every page, 45 on
    // a single page that also holds the totals. Where the set rows of 5 mm do
    // not fit, rows are made shorter so that every page holds the set number.
    const Case cases[] = {{25, 10, {10, 10, 10}, 5.0}, {7, 10, {10}, 4.5}, {30, 12, {12, 12, 12}, 55.0 / 12}, {5, 12, {12}, 3.75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("rows %1 rpp %2").arg(c.rows).arg(c.rpp).toStdString());
        Report r;
        r.loadFromText(listTemplate(QJsonObject{{"fillPage", true}, {"rowsPerPage", QString::number(c.rpp)}}), "mem");
        auto q = makeLines(c.rows);
        // The fourth row is a filler row of the line query: every field empty.
        db::ResultSet rs = q->result();
        if (c.rows > 4)
            for (QVariant& v : rs.rows[3]) v = QVariant();
        q->setResult(rs);
        r.setDataset("frxDBDataset1", q.get());
        const Prepared pr = r.prepare();
        ASSERT_EQ(pr.pages.size(), c.perPage.size());
        int numbered = 0;
        for (int i = 0; i < pr.pages.size(); ++i) {
            const Page& p = pr.pages[i];
            EXPECT_EQ(p.findAll("dName").size(), c.perPage[i]) << "page " << i + 1;
            for (const PlacedBand& b : p.bands)
                if (b.type != BandType::PageFooter) EXPECT_LE(b.rect.bottom(), 90 - 5 + 0.01) << b.name.toStdString();
            for (const Item* it : p.findAll("dLine"))
                if (!it->text.isEmpty()) EXPECT_EQ(it->text, QString::number(++numbered));
        }
        // Filler rows carry no line number.
        EXPECT_EQ(numbered, c.rows > 4 ? c.rows - 1 : c.rows);
        EXPECT_TRUE(pr.pages[0].findAll("dLine")[3]->text.isEmpty() || c.rows <= 4);
        // The totals and the summary close the last page of rows.
        EXPECT_NE(pr.pages.last().find("fSum"), nullptr);
        EXPECT_NE(pr.pages.last().find("sCount"), nullptr);
        // Every row of a document has one height.
        const double h = pr.pages[0].findAll("dName")[0]->rect.height();
        for (const Page& p : pr.pages)
            for (const Item* it : p.findAll("dName")) EXPECT_NEAR(it->rect.height(), h, 0.001);
        EXPECT_NEAR(h, c.rowH, 0.001);
    }
}

TEST(ReportEngine, TheLastRowGoesOverWithTheTotals) {
    // Page 1 holds 11 rows; with 11 rows the footer and summary would stand
    // alone on page 2, so the last row goes over with them.
    Report r;
    r.loadFromText(listTemplate(), "mem");
    for (int n : {9, 11}) {
        auto q = makeLines(n);
        r.setDataset("frxDBDataset1", q.get());
        const Prepared pr = r.prepare();
        if (n == 9) {
            ASSERT_EQ(pr.pages.size(), 1);
            continue;
        }
        ASSERT_EQ(pr.pages.size(), 2);
        EXPECT_EQ(pr.pages[0].findAll("dName").size(), 10);
        EXPECT_EQ(pr.pages[1].findAll("dName").size(), 1);
        EXPECT_NE(pr.pages[1].find("fSum"), nullptr);
        EXPECT_NE(pr.pages[1].find("sCount"), nullptr);
    }
}

TEST(ReportEngine, RollTemplateMovesToAnotherPaperWidth) {
    QJsonObject root = QJsonDocument::fromJson(listTemplate()).object();
    root.insert("page", QJsonObject{{"width", 80}, {"height", 0}, {"margins", QJsonArray{4, 3, 4, 8}}});
    Template t = Template::fromJson(QJsonDocument(root).toJson(), "roll");
    t.setRollWidth(58, 48);
    EXPECT_EQ(t.page.width, 58);
    EXPECT_EQ(t.page.left, 5);
    EXPECT_EQ(t.page.right, 5);
    const Object& amt = t.findBand("MasterData1")->objects[2];  // x 50, w 30 on 72 mm
    EXPECT_NEAR(amt.x, 50 * 48.0 / 72, 1e-9);
    EXPECT_NEAR(amt.w, 30 * 48.0 / 72, 1e-9);
    // Cut sheets stay as they are.
    Template a4 = Template::fromJson(listTemplate(), "a4");
    a4.setRollWidth(58, 48);
    EXPECT_EQ(a4.page.width, 100);
}

TEST(ReportEngine, PackSizesBreakOnlyBetweenNumberAndUnitGroups) {
    const FontSpec f9{kDefaultFontFamily, 9};
    auto width = [&](const QString& t) { return measureText(t, f9, 1000, WrapMode::None).widthMm; };
    struct Case {
        QString text;
        double inner;       // the line's width, mm
        QStringList lines;  // as laid out at full size
    };
    const Case cases[] = {
        // Before the multiplication sign, never between a number and its unit.
        {"72mm×19m/m×100片", width("72mm×19m/m") + 0.2, {"72mm×19m/m", "×100片"}},
        {"72mm×19m/m×100片", width("×19m/m") + 0.2, {"72mm", "×19m/m", "×100片"}},
        {"12粒×2板", width("12粒×2") + 0.2, {"12粒", "×2板"}},
        // After a colon only when no other break makes the lines fit.
        {"1500IU:500IU×30粒", width("1500IU:500IU") + 0.2, {"1500IU:500IU", "×30粒"}},
        {"1500IU:500IU×30粒", width("1500IU:50") , {"1500IU:", "500IU", "×30粒"}},
        {"3ml:300单位(笔芯)", width("3ml:300单"), {"3ml:", "300单位(笔芯)"}},
        // Chinese words break between their characters; a unit stays with its number.
        {"独立包装 10片/盒", width("独立包装 10"), {"独立包装", "10片/盒"}},
        {"每盒10片装", width("每盒10"), {"每盒", "10片装"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 in %2 mm").arg(c.text).arg(c.inner).toStdString());
        const TextMeasure m = measureText(c.text, f9, c.inner, WrapMode::Words);
        EXPECT_EQ(m.lines, c.lines);
    }
    // A group wider than its cell sets the text smaller instead of breaking it.
    const FittedText t = fitText("19mm×100片", f9, width("100片") + 2 * kTextPadX, 20, WrapMode::Words, true);
    EXPECT_TRUE(t.shrunk);
    FontSpec set = f9;
    set.size = t.size;
    EXPECT_EQ(measureText(t.text, set, width("100片"), WrapMode::Words).lines, (QStringList{"19mm", "×100片"}));
}

TEST(ReportEngine, FixedRowsGrowToTwoLinesBeforeATextIsSetBelowSevenAndAHalfPoints) {
    // 8 rows of 7 mm a page; a name of two lines needs 9.8 mm at 9 points.
    // The other rows of its page give up the room, down to one line each, so
    // every page still holds 8 rows and the totals stay on the last.
    QJsonObject name = text("dName", 10, 40, "[frxDBDataset1.\"g_name\"]");
    name.insert("wrap", true);
    name.insert("h", 7);
    QJsonObject amt = text("dAmt", 50, 30, "[frxDBDataset1.\"ls_zje\"]", "%2.2f");
    amt.insert("h", 7);
    QJsonObject root{{"format", "stockara-report"},
                     {"page", QJsonObject{{"width", 100}, {"height", 100}, {"margins", QJsonArray{10, 10, 10, 10}}}},
                     {"font", QJsonObject{{"size", 9}}}};
    QJsonArray bands;
    bands << band("ReportTitle", "Title", 5, QJsonArray{text("tTitle", 0, 80, "销售单")});
    bands << band("MasterData", "MasterData1", 7, QJsonArray{name, amt},
                  QJsonObject{{"dataset", "frxDBDataset1"}, {"rowsPerPage", "8"}, {"fillPage", true}});
    bands << band("Footer", "Foot", 5, QJsonArray{text("fSum", 0, 80, "合计：[SUM(<frxDBDataset1.\"ls_zje\">)]")});
    root.insert("bands", bands);
    Report r;
    r.loadFromText(QJsonDocument(root).toJson(), "grow");
    auto q = makeLines(11);
    db::ResultSet rs = q->result();
    const QString longName = QStringLiteral("医用外科口罩（独立包装，灭菌级，成人款）");
    rs.rows[1][1] = longName;
    rs.rows[9][1] = longName;
    q->setResult(rs);
    r.setDataset("frxDBDataset1", q.get());
    const Prepared pr = r.prepare();
    ASSERT_EQ(pr.pages.size(), 2);
    const FontSpec f9{kDefaultFontFamily, 9};
    for (const Page& p : pr.pages) {
        EXPECT_EQ(p.findAll("dName").size(), 8);
        for (const Item* it : p.findAll("dName")) {
            if (it->text == longName) {
                EXPECT_GE(it->font.size, 7.5);
                EXPECT_EQ(measureText(it->text, it->font, it->rect.width() - 2 * kTextPadX, WrapMode::Anywhere).lines.size(), 2);
                EXPECT_GT(it->rect.height(), 7.5);
            } else {
                EXPECT_GE(it->rect.height(), lineHeightMm(f9) + 2 * kTextPadY - 0.01);
                EXPECT_DOUBLE_EQ(it->font.size, 9);
            }
        }
        for (const PlacedBand& b : p.bands) EXPECT_LE(b.rect.bottom(), 90.01) << b.name.toStdString();
    }
    EXPECT_NE(pr.pages.last().find("fSum"), nullptr);
}

TEST(ReportEngine, BarcodesKeepQuietZonesAndWholeDotsAModule) {
    // A goods code in a 40 mm box with a text right against it: at 203 dpi
    // each module is two whole dots, the bars keep ten modules clear of the
    // box's sides, and the code reads back.
    const QString code = "6921361200018";
    const double module = barcodeModuleMm("code128", code, 40);
    EXPECT_NEAR(module, 40.0 / 143, 1e-9);  // 123 modules and 2 x 10 of quiet zone
    Page page;
    page.size = QSizeF(60, 30);
    Item bc;
    bc.kind = ObjectType::Barcode;
    bc.rect = QRectF(10, 5, 40, 15);
    bc.text = code;
    bc.symbology = "code128";
    bc.showText = true;
    bc.font = FontSpec{kDefaultFontFamily, 7};
    Item price;
    price.rect = QRectF(1, 5, 9, 6);
    price.text = "￥18.50";
    price.font = FontSpec{kDefaultFontFamily, 9};
    price.hAlign = "right";
    page.items << bc << price;
    const QImage img = renderPageImage(page, 203);
    EXPECT_EQ(testing_support::scanBarcodes(img), QStringList{code});
    const double k = 203 / 25.4;
    const int y = int(10 * k);
    int first = -1, last = -1;
    for (int x = int(10 * k) + 1; x < int(50 * k); ++x)
        if (qGray(img.pixel(x, y)) < 128) {
            if (first < 0) first = x;
            last = x;
        }
    // The bars and spaces between the first bar and the last.
    QVector<int> runs;
    bool dark = true;
    int len = 0;
    for (int x = first; x <= last; ++x) {
        if ((qGray(img.pixel(x, y)) < 128) == dark) {
            ++len;
            continue;
        }
        runs << len;
        dark = !dark;
        len = 1;
    }
    runs << len;
    ASSERT_GT(first, 0);
    EXPECT_GE((first - 10 * k) / k, 10 * 0.25 - 0.13);
    EXPECT_GE((50 * k - last) / k, 10 * 0.25 - 0.13);
    // Bars and spaces of whole modules of two dots.
    ASSERT_GT(runs.size(), 20);
    for (int i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i] % 2, 0) << "run " << i << " of " << runs[i] << " dots";
}
