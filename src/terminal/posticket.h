// Printing the till's ticket (services/terminal/posticket.h fills it): a
// preview when the ticket settings ask for one (printing is then the
// cashier's choice), else the number of copies straight to the printer.
#pragma once

#include "platform/report/report.h"

#include <QString>

// Prints the ticket of a sale or return that has a payment row. Copies 0
// without preview prints nothing. A printer's failure is the printer's:
// the sale was saved before.
void PrintPosTicket(report::Report& report, const QString& docNo, int copies);
