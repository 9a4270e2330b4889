// The till's ticket: one receipt for sales and returns, filled from the
// ticket's payment row (jxc_posxsd), its member and its line copies
// (jxc_posxssp) into report/posxp.fr3 (80 mm) or report/posxp58.fr3 (58 mm,
// pp_kd "0"). A template file that is missing leaves the built-in design
// of the same variables and data set in place. The preview and the printer
// are the terminal's (terminal/posticket.h); this part needs no widgets.
//
// Besides the payment's variables a return has its title `title`
// ("退货小票") and how it paid back `tkfs` ("现金退款", "联合退款", ...);
// the member's balance `hyye` is the one after this ticket (kept on its
// payment row), also on a reprint. Lines whose variables are all empty
// (the member's lines of a walk-in customer, the refund line of a sale)
// are left out of the printed ticket.
#pragma once

#include "platform/report/report.h"

#include <QString>
#include <QVariantList>

namespace till {

// The ticket settings of the first row of jxc_posprint (all empty without
// a row).
struct TicketSettings {
    QString title1, title2, footer1, footer2;  // pp_bt1, pp_bt2, pp_jz1, pp_jz2
    bool preview = false;                      // pp_bzxx
    bool narrow = false;                       // pp_kd "0": 58 mm paper
    bool printAfterSale = false;               // pp_zjdy
    int copies = 0;                            // pp_fs
};
TicketSettings ReadTicketSettings();

// "posxp58.fr3" or "posxp.fr3".
QString TicketTemplateFile(const TicketSettings& s);

// Loads the template (the file under report/, else the built-in design),
// sets the variables and opens the ticket's lines on the data module's
// print query, bound as "frxDBDataset1". The caller prints and then closes
// the print query. A number without a payment row gives empty texts, zero
// sums and no lines.
void PreparePosTicket(report::Report& report, const QString& docNo, const TicketSettings& s);

// The reprint list: the payment rows (sales, returns and held tickets) whose
// time lies between `from` and the end of `to` ("yyyy-MM-dd"), newest
// first, with the member's name and number; and one ticket's lines with the
// goods name (barcode note and gift mark added) and the discounted price.
QString ReprintListSql();
QVariantList ReprintListParams(const QString& from, const QString& to);
QString ReprintLinesSql();
QVariantList ReprintLinesParams(const QString& docNo);

}  // namespace till
