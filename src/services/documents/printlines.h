// The printed lines of a document: the statement whose rows the template's
// line band prints, with the print order, the merging of a sale's batches and
// the filling of a listing with empty rows up to whole pages; and the reprint
// of a terminal ticket from the back office.
#pragma once

#include "platform/db/db.h"
#include "platform/report/report.h"
#include "services/core/outcome.h"

#include <QString>
#include <QVariantList>

// The statement and the values bound into it (the document number, the
// operator's name, a payment time, the company name).
struct PrintLinesQuery {
    QString sql;
    QVariantList params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// Line codes: XS, XT, CJ, CT, CD, XD, DB, BS, BY, CF, KB, PD, khjh, GH, MZCF,
// MZBL, MZSF, MZCZ, MZCZTK, MZSFTK, MZXS. A code outside these gives an empty
// statement. Every call writes one row to the operation log. Page filling
// (XS with cs_cs005, CJ with cs_cs006) writes the filler rows into
// jxc_tempspxf under the current operator's name.
// For MZSF, a payment time lists only what the payment of that moment
// covered (the charge printed right after it).
PrintLinesQuery BuildPrintLinesSql(const QString& docNo, const QString& code, const QString& paymentTime = {});

// Opens the lines on the data module's print query Q_GoodsPrin and returns
// it (an unknown code leaves it closed).
db::Query* OpenPrintLines(const QString& docNo, const QString& code, const QString& paymentTime = {});

// Binds Q_GoodsPrin to the report as frxDBDataset1 (and, for the list forms
// with a second data band, as frxDBDataset2).
void BindPrintDataset(report::Report& report, bool alsoSecond = false);

// The payment lines a terminal ticket prints, from its jxc_posxsd row: the
// amount handed over (a sale's amount paid plus the change; a return's
// refund), the change given ("0" when the payment was exact: the ticket
// prints it whatever it is) and the payment kind (one tender's name,
// "联合结账" for several, empty for a return).
struct PosPaymentTexts {
    QString handedOver;  // sfje
    QString change;      // zlje
    QString kind;        // zffs
    // How a return paid back (one tender's name, "联合退款" for several;
    // empty for a sale): the ticket's line "退款方式：".
    QString refundKind;  // tkfs
};
PosPaymentTexts PosPaymentTextsOf(const QString& docNo, double paid, double change, const double tenders[6]);

// The member's stored-value balance after a ticket, as the payment row
// keeps it (pos_hyye, written by checkout and the till's return); empty for
// a ticket without it (a walk-in customer, a ticket from before it was kept),
// never today's balance.
QString PosBalanceAfterText(const QVariant& storedBalance);

// The paper the terminal prints tickets on (jxc_posprint.pp_kd): 58 mm when
// it reads "0", else 80 mm (an empty width, as the seed row holds, too);
// and the width a receipt printer prints on it.
bool IsNarrowTerminalPaper(const QString& storedWidth);
struct PosPaper {
    double width = 80;
    double printable = 72;
};
PosPaper TerminalPaper();
// Sets a roll-paper template to the terminal's paper (a cut-sheet one stays).
void FitToTerminalPaper(report::Report& report);

// Prepares the reprint of a terminal ticket (sale "XS..." or return
// "XT...") in the back office on report/posxsd.fr3: the ticket's lines with
// their barcode note and gift mark, its amounts, what was handed over, the
// change and the payment kind, on the terminal's paper. The lines are opened
// on Q_GoodsPrin, bound as frxDBDataset1 (the caller closes it after
// printing). A missing or damaged template is refused with the loader's text.
Outcome PreparePosReceipt(report::Report& report, const QString& docNo);
