/*
 * Prints documents by loading the kind's template into a report, opening the print lines, setting
 * the variables and sending the result to the preview, the printer or a sink. PrintDocument and
 * PrintDocuments share these steps through loadTemplate, prepareLines and output, which answer
 * false to stop the run. The print lines are one shared query in F_DataModule, so a document's
 * lines are closed before the next document's are opened. g_sink and g_batch are module-wide
 * state.
 */
#include "documents/docprint.h"

#include "data/datamodule.h"
#include "forms/listprint.h"
#include "forms/prinsele.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/msgbox.h"
#include "services/documents/printlines.h"
#include "services/documents/printvars.h"

#include <QFileInfo>

namespace documents {

namespace {

PrintSink g_sink;
bool g_batch = false;

// Closes the print lines whatever happens.
struct LinesOpen {
    ~LinesOpen() { F_DataModule->Q_GoodsPrin()->close(); }
};

bool loadTemplate(report::Report& r, const DocumentKind& kind) {
    const QString path = DocumentTemplate(kind);
    try {
        r.loadFromFile(path);
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + QFileInfo(path).fileName() + QStringLiteral("”不能读取：") +
                 QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool prepareLines(report::Report& r, const DocumentKind& kind, const QString& docNo) {
    try {
        OpenPrintLines(docNo, kind.printLines);
    } catch (const std::exception& e) {
        ui::Warn(QString::fromUtf8(e.what()));
        return false;
    }
    BindPrintDataset(r);
    return true;
}

// The sink replaces both printer outputs but not the preview, and its answer counts as the
// printer's would.
bool output(report::Report& r, PrintOutput o) {
    switch (o) {
    case PrintOutput::Preview:
        r.showPreview();
        return true;
    case PrintOutput::PrinterDialog:
        if (g_sink) return g_sink(r);
        return r.print(true);
    case PrintOutput::Printer:
        if (g_sink) return g_sink(r);
        return r.print(false);
    }
    return false;
}

}  // namespace

QString DocumentTemplate(const DocumentKind& kind) {
    return ReportTemplatePath(kind.templateName ? kind.templateName() : QString());
}

void SetPrintSink(PrintSink sink) { g_sink = std::move(sink); }

bool PrintReport(report::Report& r, PrintOutput o) { return output(r, o); }

bool BatchPrinting() { return g_batch; }

bool PrintDocument(const DocumentKind& kind, const QString& docNo, PrintOutput o,
                   const QMap<QString, QString>& entryVariables, bool askStyle) {
    // chooseStyle is called last, so a kind without a style family, or a caller passing askStyle
    // false, never runs it.
    if (askStyle && !kind.styleFamily.isEmpty() && kind.chooseStyle && kind.chooseStyle())
        ChoosePrintStyle(kind.styleFamily);
    report::Report r;
    if (!loadTemplate(r, kind)) return false;
    // Declared after the report, so it is destroyed first: the lines close while the report bound
    // to them still exists.
    LinesOpen closeLines;
    if (!prepareLines(r, kind, docNo)) return false;
    if (entryVariables.isEmpty()) {
        SetDocumentPrintVariables(r, docNo, kind.printKind);
    } else {
        // Entry values replace the whole set, so no variable brought by the template stays beside
        // them.
        r.clearVariables();
        for (auto it = entryVariables.cbegin(); it != entryVariables.cend(); ++it) r.setVariable(it.key(), it.value());
    }
    return output(r, o);
}

int PrintDocuments(const DocumentKind& kind, const QStringList& docNos) {
    struct Flag {
        Flag() { g_batch = true; }
        ~Flag() { g_batch = false; }  // reset on every outcome
    } flag;
    // One report serves the whole batch: the template is read once, and lines and variables are
    // set anew for each number.
    report::Report r;
    if (!loadTemplate(r, kind)) return 0;
    int printed = 0;
    for (const QString& no : docNos) {
        LinesOpen closeLines;
        // A break keeps the count so far: with three numbers and a failure on the second, the
        // result is 1.
        if (!prepareLines(r, kind, no)) break;
        SetDocumentPrintVariables(r, no, kind.printKind);
        if (!output(r, PrintOutput::Printer)) break;
        ++printed;
    }
    return printed;
}

void PrintGridList(ui::DataGrid* grid, const QString& title, QWidget* parent) {
    if (!grid->query() || !grid->query()->active()) return;
    report::Report r;
    report::Template t = ListTemplate(title, grid);
    // The pending lists say when they were printed, under the title.
    for (report::Band& b : t.bands) {
        if (b.type != report::BandType::ReportTitle) continue;
        report::Object when;
        when.type = report::ObjectType::Text;
        when.name = QStringLiteral("PrintTime");
        // The text starts at the band's old bottom edge, and the band then grows by the text's
        // height of 5 to hold it.
        when.y = b.height;
        when.w = t.page.pageWidth() - t.page.left - t.page.right;
        when.h = 5;
        when.text = QStringLiteral("打印时间：") + os::Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        b.height += 5;
        b.objects << when;
        break;
    }
    r.setTemplate(t);
    r.setDataset(QStringLiteral("frxDBDataset1"), grid->query());
    r.showPreview(parent);
}

}  // namespace documents
