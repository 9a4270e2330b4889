// Printing a document of the kit: its template (by the operator's rights,
// or as the print-style chooser picks it), its variables (from the stored
// document, or from the entry page before it is saved) and its lines (the
// shared print-line statement), shown in the preview or printed; the batch
// print of a list of documents; the printed list of the pending page.
//
// Variables are plain values: whatever a supplier's name or a note holds is
// printed as it stands.
#pragma once

#include "documents/dockind.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace report {
class Report;
}
namespace ui {
class DataGrid;
}
class QWidget;

namespace documents {

enum class PrintOutput {
    Preview,          // the preview window
    PrinterDialog,    // the printer dialog first, then printed
    Printer,          // printed at once without a dialog
};

// Prints one document. `entryVariables` empty: the stored document's
// variables (SetDocumentPrintVariables); otherwise those values as they
// stand (the entry page's). The style chooser is asked first when the kind
// says so and `askStyle` holds. False when nothing was printed (a printer
// dialog cancelled, a failure already told to the user).
bool PrintDocument(const DocumentKind& kind, const QString& docNo, PrintOutput output,
                   const QMap<QString, QString>& entryVariables = {}, bool askStyle = true);

// Prints every document of the list without dialogs and without the style
// chooser (the batch print of the pending page). Returns how many were
// printed; stops at the first failure, which is told.
int PrintDocuments(const DocumentKind& kind, const QStringList& docNos);

// The template file of the kind as the operator prints it now.
QString DocumentTemplate(const DocumentKind& kind);

// Where printing without a dialog goes: by default the printer; tests and
// the PDF export hand a routine that takes the prepared report instead.
using PrintSink = std::function<bool(report::Report& r)>;
void SetPrintSink(PrintSink sink);
// Puts a prepared-to-print report out the way a document goes (the sink
// when one is set): tickets and receipts printed without a dialog.
bool PrintReport(report::Report& r, PrintOutput o);

// The printed list of what a grid shows (its visible columns, captions and
// formats, the record count) under `title`, in the preview.
void PrintGridList(ui::DataGrid* grid, const QString& title, QWidget* parent = nullptr);

// True while a batch print runs (the entry page ignores activations then);
// cleared whatever its outcome.
bool BatchPrinting();

}  // namespace documents
