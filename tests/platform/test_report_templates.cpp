// Every template shipped in report/ loads, prepares with sample values, lays
// out cleanly (the layout checks of the printed documents) and renders; set
// STOCKARA_PRINT_OUT to a folder to keep page 1 of each as an image.
#include "platform/report/report.h"
#include "support/layoutcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace report;

namespace {

// The macro must be a string literal, because the compiler joins it to "/report" as one literal.
QString shippedReportDir() {
    return QStringLiteral(STOCKARA_SOURCE_DIR "/report");
}

// A sample value for a column by the naming habits of the schema.
QVariant sampleValue(const QString& field, int row) {
    // Anchored at the end of the name only, so a prefix does not matter: jh_sl counts as a number
    // through its ending sl.
    static const QRegularExpression num(QStringLiteral("(_sl|_dj|_zje|_je|_sj|_lsj|_taxdj|sl|dj|zje|cysl|_yfje|_sfje|_ljje|_qcje|cbjj|czje|_jf|_zhje|_sjfy|_dzl)$"));
    // && binds tighter than ||, so the sj ending counts as a date only together with the t_
    // prefix. This test has to stand before the number test, whose _sj ending would otherwise take
    // t_sj.
    if (field.contains(QStringLiteral("rq")) || field.endsWith(QStringLiteral("yxq")) || field.endsWith(QStringLiteral("sj")) && field.startsWith(QStringLiteral("t_")))
        return QStringLiteral("2024-03-%1").arg(row + 1, 2, 10, QLatin1Char('0'));
    // In row 0 jh_sl gives 1.5 and jh_zje gives 11.5, so totals differ from the plain figures
    // beside them.
    if (num.match(field).hasMatch()) return 1.5 * (row + 1) + (field.endsWith(QStringLiteral("zje")) ? 10 : 0);
    if (field == QLatin1String("g_name") || field == QLatin1String("gname")) return QStringLiteral("阿莫西林胶囊（%1）").arg(row + 1);
    if (field == QLatin1String("gl_djh") || field == QLatin1String("j_sn")) return QStringLiteral("XS202403010001");
    if (field == QLatin1String("g_sptm")) return QStringLiteral("6901234567892");
    if (field == QLatin1String("g_sn")) return QStringLiteral("0100%1").arg(row + 1);
    return QStringLiteral("样%1").arg(row + 1);
}

}  // namespace

TEST(ReportTemplates, EveryShippedTemplateLoadsAndPrepares) {
    QDir dir(shippedReportDir());
    // The count checked next makes a wrong or empty folder fail, where the loop would pass without
    // testing anything.
    const QStringList files = dir.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 71) << dir.absolutePath().toStdString();
    // Takes the dataset and field straight after an opening bracket. A field inside a call, as in
    // [SUM(<A."jh_sl">)], is missed here and found by aggFieldRe.
    static const QRegularExpression fieldRe(QStringLiteral("\\[<?\\s*([A-Za-z_]\\w*)\\s*\\.\\s*\"([^\"]+)\""));
    static const QRegularExpression aggFieldRe(QStringLiteral("<([A-Za-z_]\\w*)\\.\"([^\"]+)\">"));
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        Report r;
        ASSERT_NO_THROW(r.loadFromFile(dir.absoluteFilePath(f)));
        // Datasets with every field the template reads; fields and variables
        // printed with a number format are given numbers, the one-digit boxes
        // of a voucher a digit.
        QMap<QString, QStringList> fields;
        // Both sets hold bare names without the dataset, so a field printed as a number once is a
        // number in each dataset that has it.
        QSet<QString> numeric, digits;
        static const QRegularExpression varRe(QStringLiteral("\\[([A-Za-z_]\\w*)\\]"));
        for (const Band& b : r.tmpl().bands) {
            // A band's dataset gets its rows even when no text reads a field of it; the contains
            // test keeps fields already collected from being wiped.
            if (b.type == BandType::MasterData && !fields.contains(b.dataset)) fields[b.dataset] = {};
            for (const Object& o : b.objects) {
                const bool number = o.format.contains(QLatin1Char('0')) || o.format.startsWith(QLatin1Char('%'));
                for (const QRegularExpression* re : {&fieldRe, &aggFieldRe})
                    for (auto it = re->globalMatch(o.text); it.hasNext();) {
                        auto m = it.next();
                        // Each field is listed once, as its place in this list is also its column
                        // in the rows built below.
                        if (!fields[m.captured(1)].contains(m.captured(2))) fields[m.captured(1)] << m.captured(2);
                        if (number) numeric << m.captured(2);
                    }
                for (auto it = varRe.globalMatch(o.text); it.hasNext();) {
                    const QString v = it.next().captured(1);
                    if (number) numeric << v;
                    // A digit box is narrower than 12 and holds the variable alone, with no other
                    // text.
                    if (o.w < 12 && o.text == QLatin1Char('[') + v + QLatin1Char(']')) digits << v;
                }
            }
        }
        // Owns the queries while the report holds bare pointers to them, so it has to live until
        // prepare() is done.
        std::vector<std::unique_ptr<db::Query>> qs;
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            db::ResultSet rs;
            rs.fields = it.value();
            for (int row = 0; row < 4; ++row) {
                db::Row rr;
                // A number format wins over the name: such a field gets 1234.5, 2469, 3703.5 and
                // 4938 down the four rows.
                for (const QString& fn : rs.fields) rr << (numeric.contains(fn) ? QVariant(1234.5 * (row + 1)) : sampleValue(fn, row));
                rs.rows << rr;
            }
            qs.push_back(std::make_unique<db::Query>());
            qs.back()->setResult(rs);
            r.setDataset(it.key(), qs.back().get());
        }
        for (const QString& v : r.variableNames())
            r.setVariable(v, digits.contains(v) ? QStringLiteral("8") : numeric.contains(v) ? QStringLiteral("12345.6")
                                                                                             : QStringLiteral("〈%1〉").arg(v));
        // Set after the loop, which would otherwise overwrite it with a filler.
        r.setVariable(QStringLiteral("comName"), QStringLiteral("康宁大药房连锁有限公司"));
        r.setVariable(QStringLiteral("PageRows"), QString());
        // Declared outside the assertion, whose statement runs in a block of its own.
        Prepared pr;
        ASSERT_NO_THROW(pr = r.prepare());
        ASSERT_GE(pr.pages.size(), 1);
        // No expression is left unexpanded.
        for (const QString& t : pr.texts()) EXPECT_FALSE(t.contains(QLatin1Char('['))) << t.toStdString();
        testing_support::LayoutExpect e;
        // The summary is expected only where the template has such a band.
        e.summary = r.tmpl().bandIndex(BandType::ReportSummary) >= 0;
        testing_support::checkLayout(pr, r.tmpl().page, e, f);
        const QImage img = renderPageImage(pr.pages[0], 110);
        EXPECT_FALSE(img.isNull());
        const QString out = qEnvironmentVariable("STOCKARA_PRINT_OUT");
        // The folder must exist already, as saving an image does not create it; cgd.fr3 becomes
        // tpl_cgd.png.
        if (!out.isEmpty()) img.save(QDir(out).filePath(QStringLiteral("tpl_%1.png").arg(QFileInfo(f).baseName())));
    }
}
