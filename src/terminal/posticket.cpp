/*
 * Fills a report with one ticket, then previews or prints it.
 */
#include "terminal/posticket.h"

#include "data/datamodule.h"
#include "services/terminal/posticket.h"

void PrintPosTicket(report::Report& report, const QString& docNo, int copies) {
    const till::TicketSettings s = till::ReadTicketSettings();
    till::PreparePosTicket(report, docNo, s);
    // Its destructor closes the data set after the preview, the zero-copies return and the print
    // alike.
    struct CloseLines {
        ~CloseLines() { F_DataModule->Q_GoodsPrin()->close(); }
    } closeLines;
    if (s.preview) {
        report.showPreview();
        return;
    }
    if (copies <= 0) return;
    report.print(false, copies);
}
