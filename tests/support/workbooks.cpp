/*
 * Writes workbooks for the import tests and passes one through an import's read, arrange and stage
 * steps. Tests can describe cells in a short notation that handCell() turns into variants and
 * handSheet() collects into rows. writeWorkbook() then picks the writer by extension, and
 * stageWorkbook() reports what the staging table holds afterwards.
 */
#include "support/workbooks.h"

#include "platform/excel/xlsxwriter.h"
#include "data/dbo.h"
#include "platform/db/db.h"
#include "services/core/context.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace testing_support {

namespace {

// Hands the path and all sheets to the script as one JSON document on its standard input; success
// needs a normal exit with code 0 within 30 seconds.
bool writeXls(const QString& path, const QVector<QPair<QString, SheetRows>>& sheets) {
    QJsonArray out;
    for (const auto& [name, rows] : sheets) {
        QJsonArray rs;
        for (const auto& row : rows) {
            QJsonArray cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QJsonValue() : QJsonValue::fromVariant(v));
            rs << cells;
        }
        out << QJsonObject{{"name", name}, {"rows", rs}};
    }
    QProcess p;
    // Debian's interpreter, which has the packaged xlwt.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(STOCKARA_SOURCE_DIR "/tests/support/make_xls.py")});
    if (!p.waitForStarted()) return false;
    p.write(QJsonDocument(QJsonObject{{"path", path}, {"sheets", out}}).toJson());
    // Closing the channel gives the script its end of input; a reader waiting for the whole
    // document would otherwise hang.
    p.closeWriteChannel();
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

bool writeWorkbook(const QString& path, const QVector<QPair<QString, SheetRows>>& sheets) {
    // "a.xlsx" does not end in ".xls", so it goes on to the writer below.
    if (path.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) return writeXls(path, sheets);
    excel::XlsxWriter w(path);
    for (const auto& [name, rows] : sheets) {
        excel::XlsxSheet s;
        s.name = name;
        if (!rows.isEmpty())
            for (const QVariant& t : rows.front()) s.columns << excel::XlsxColumn{t.toString(), {}, 10};
        // The titles already went into the columns, so the data starts at the second row; an empty
        // sheet gets neither.
        s.rows = rows.mid(1);
        w.addSheet(s);
    }
    return w.save();
}

bool writeWorkbook(const QString& path, const SheetRows& rows, const QString& sheetName) {
    return writeWorkbook(path, {{sheetName, rows}});
}

// The checks are non-fatal: after a refusal the later steps still run and a string is still
// returned. No staged rows give an empty string.
QString stageWorkbook(const QString& path, const imports::Layout& layout,
                      const std::function<imports::StageResult(const imports::Sheet&)>& stage,
                      const imports::Staging& staging) {
    imports::Sheet sheet;
    const Outcome read = imports::ReadFirstSheet(path, &sheet);
    EXPECT_TRUE(read.ok()) << read.text().toStdString();
    const QString refused = imports::ArrangeByLayout(layout, &sheet);
    EXPECT_EQ(refused, QString());
    const imports::StageResult staged = stage(sheet);
    EXPECT_TRUE(staged.outcome.ok()) << staged.outcome.text().toStdString();
    // Table and column names cannot be bound as parameters, so they are put into the text; only
    // the operator is bound.
    const db::ResultSet rs = MainDb()->select(QStringLiteral("select %1, %2 from %3 where a_name=? order by id")
                                                  .arg(staging.markColumn, staging.noteColumn, staging.table),
                                              {CurrentOperatorName});
    QStringList out;
    for (const db::Row& r : rs.rows) out << db::valueText(r.value(0)) + QLatin1Char(':') + db::valueText(r.value(1));
    return out.join(QLatin1Char('|'));
}

QVariant handCell(const char* text) {
    const QString t = QString::fromUtf8(text);
    if (t.isEmpty()) return {};
    if (t.startsWith(QLatin1Char('#'))) return t.mid(1).toDouble();
    if (t.startsWith(QLatin1Char('='))) {
        // The last "@" splits the cell: "=B2@0" has it at 3, giving formula "B2" and saved 0,
        // while "=B2@" gets no "saved" entry at all.
        const int at = t.lastIndexOf(QLatin1Char('@'));
        QVariantMap f{{QStringLiteral("formula"), t.mid(1, at - 1)}};
        if (at + 1 < t.size()) f.insert(QStringLiteral("saved"), t.mid(at + 1).toDouble());
        return f;
    }
    return t;
}

SheetRows handSheet(const QVector<QVariant>& titles, const std::vector<std::vector<const char*>>& rows) {
    SheetRows book{titles};
    for (const auto& r : rows) {
        QVector<QVariant> cells;
        for (const char* t : r) cells << handCell(t);
        book << cells;
    }
    return book;
}

}  // namespace testing_support
