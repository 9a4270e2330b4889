/*
 * Turns a document number into a report preview. The first two letters, upper-cased, select a row
 * of a fixed table and a template file; the report then gets the stored print variables, the
 * caller's overrides and the document's lines before it is shown. Sales and returns rung up at a
 * till leave this path early and go out as receipts instead. Choosing a template may put a chooser
 * before the user first, so asking for a file name is not free of side effects.
 */
#include "forms/docpreview.h"

#include "data/dbo.h"
#include "forms/prinsele.h"
#include "platform/report/report.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"

namespace forms {

namespace {

// The print key and line kind a document is previewed with, by the two
// letters its number begins with.
struct DocPrint {
    const char* prefix;
    const char* key;
    const char* lines;
};
// Matched on the whole two-letter prefix. A prefix added here also needs its branch in templateOf,
// which otherwise answers "khjh.fr3" as it does for JH and HH.
const DocPrint kDocPrints[] = {
    {"XS", "spxs", "XS"}, {"XT", "xsth", "XT"}, {"CJ", "cgjh", "CJ"}, {"CT", "cgth", "CT"},
    {"DB", "kcdb", "DB"}, {"BS", "spbs", "BS"}, {"BY", "spby", "BY"}, {"CF", "spcf", "CF"},
    {"KB", "spkb", "KB"}, {"PD", "kcpd", "PD"}, {"JH", "khjh", "khjh"}, {"HH", "khjh", "khjh"},
};

QString orDefault(const QString& name, const char* fallback) {
    return name.trimmed().isEmpty() ? QString::fromLatin1(fallback) : name;
}

// The configured template names are read after ChoosePrintStyle has returned, so that a name
// changed by the choice is the one used. A blank name falls back to the literal beside it.
QString templateOf(const QString& prefix, PrintStyle style) {
    const bool cost = MayViewCostPrice;
    const bool ask = style == PrintStyle::Asked;
    if (prefix == QLatin1String("XS")) {
        if (ask && IsTrue(cs_cs010)) ChoosePrintStyle(QStringLiteral("spxs"));
        return orDefault(SaleTemplateName, "spxs.fr3");
    }
    if (prefix == QLatin1String("XT")) return orDefault(CustomerReturnTemplateName, "xsth.fr3");
    if (prefix == QLatin1String("CJ")) {
        // Without asking, the configured purchase template is passed over and the cost right alone
        // decides.
        if (!ask) return cost ? QStringLiteral("cgjh.fr3") : QStringLiteral("cgjh2.fr3");
        if (IsTrue(cs_cs011)) ChoosePrintStyle(QStringLiteral("cgjh"));
        return orDefault(PurchaseTemplateName, "cgjh.fr3");
    }
    if (prefix == QLatin1String("CT")) return cost ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3");
    if (prefix == QLatin1String("DB")) return orDefault(TransferTemplateName, "kcdbd.fr3");
    if (prefix == QLatin1String("BS") || prefix == QLatin1String("BY"))
        return cost ? QStringLiteral("bsby.fr3") : QStringLiteral("bsby2.fr3");
    if (prefix == QLatin1String("CF")) return cost ? QStringLiteral("cfd.fr3") : QStringLiteral("cfd2.fr3");
    if (prefix == QLatin1String("KB")) return cost ? QStringLiteral("kbd.fr3") : QStringLiteral("kbd2.fr3");
    if (prefix == QLatin1String("PD")) return QStringLiteral("kcpdd.fr3");
    return QStringLiteral("khjh.fr3");
}

}  // namespace

bool LoadShippedTemplate(report::Report& r, const QString& file) {
    try {
        r.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool PreviewDocument(const QString& docNo, QWidget* parent, const QMap<QString, QString>& entryVariables,
                     PrintStyle style) {
    const QString prefix = docNo.left(2).toUpper();
    // A till's sale or return reprints as the ticket it was.
    if (entryVariables.isEmpty() && (prefix == QLatin1String("XS") || prefix == QLatin1String("XT")) &&
        !MainDb()->select(QStringLiteral("select 1 from jxc_posxsd where gl_djh = ? limit 1"), {docNo.trimmed()}).rows.isEmpty()) {
        report::Report r;
        PrintPosReceipt(r, docNo.trimmed());
        return true;
    }
    for (const DocPrint& d : kDocPrints) {
        if (prefix != QLatin1String(d.prefix)) continue;
        report::Report r;
        r.loadFromFile(ReportTemplatePath(templateOf(prefix, style)));
        SetDocumentPrintVariables(r, docNo, QString::fromLatin1(d.key));
        // Set after the stored variables, so that for a name present in both the value from the
        // entry form wins.
        for (auto it = entryVariables.cbegin(); it != entryVariables.cend(); ++it) r.setVariable(it.key(), it.value());
        const PrintLinesQuery q = BuildPrintLinesSql(docNo, QString::fromLatin1(d.lines));
        // The report is given the address of this local, which therefore has to stay in scope
        // until showPreview has returned. When there is no statement for the lines the dataset is
        // still registered, but unopened.
        db::Query lines(MainDb());
        if (!q.isEmpty()) lines.open(q.sql, q.params);
        r.setDataset(QStringLiteral("frxDBDataset1"), &lines);
        r.showPreview(parent);
        return true;
    }
    return false;
}

}  // namespace forms
