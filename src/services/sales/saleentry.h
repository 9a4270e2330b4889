// Entering and saving a sales document (XS) the way the sales window does:
// a scanned barcode turned into a line of the entry, the save's checks and
// the save itself. The sales order, customer return and goods issue
// windows repeat these rules with their own tables.
//
// The entry's lines live in jxc_lsxssp under the entry's provisional number
// and the operator's name from the first line on (services/documents/docentry.h);
// every write settles the number first in the same write transaction.
// Nothing here opens a dialog: what the user is asked comes back as
// questions the window asks before it calls the write.
#pragma once

#include "services/documents/docentry.h"
#include "services/documents/docsave.h"
#include "services/core/outcome.h"

#include <QString>
#include <QStringList>

// ------------------------------------------------------------ rights
// The sales rights of the window, checked here as well as on its buttons.
bool MayEnterSales();           // xsgl 1: lines of the entry, the save
bool MayAuditSales();           // xsgl 7: audits
bool MayAddToPendingSales();    // xsgl 18: lines added to a pending document
bool MayDeletePendingSales();   // xsgl 19: pending documents deleted
bool MayEditCustomersInDocs();  // qtcz 3: customers added and changed from the documents

// The refusal a service answers when a right is missing.
Outcome NoSalesRight(const QString& what);

// ------------------------------------------------------------ the scan
// The prescription registration the window holds (filled by the line
// editor for a prescription drug) and copies into every scanned line.
struct Prescription {
    QString name;        // ls_xm
    QString idCard;      // ls_cardno
    QString number;      // t_cfhm
    QString address;     // t_addr
    QString mobile;      // t_mobile
    QString pharmacist;  // t_yaoshi
};

// What a scanned barcode stands for in the entry's warehouse, read without
// writing: the goods, the unit it was scanned in and its factor, the price
// for the customer, the retail price, the earliest-expiring batch with
// stock and the barcode's note.
struct SaleScan {
    Outcome refusal;           // the scan stops here (nothing is written)
    bool clearCode = false;    // ... and the code field is emptied
    // Asked in order; a "No" stops. `expiredQuestion` empties the code
    // field on "No", `stockQuestion` leaves it.
    QString expiredQuestion;
    QString stockQuestion;
    // The goods has a per-sale limit or is a prescription drug whose sale
    // is registered (cs_barcode): the line editor enters the line.
    bool needsEditor = false;

    QString code;  // as scanned (trimmed)
    QString goods;
    QString unit;
    double factor = 1;
    double price = 0;      // rounded to the price decimals
    double retail = 0;     // g_lsj of the goods or the unit
    QString barcodeNote;   // " " + the extra barcode's note, or ""
    QString batch, expiry, production;
};
// Looks the code up among the goods' barcodes (with cs_fzdw also the
// auxiliary units' and the extra barcodes) that the warehouse stocks (with
// stock above 0 unless stock may go negative, cs_kc), the lowest goods code
// first. Refused: no such goods in the warehouse; with `refuseDuplicate` a
// goods already under `entryNo`; an expired batch when cs_cs017 forbids
// selling it; stock below the unit's factor when stock may not go
// negative.
SaleScan ProposeSaleScan(const QString& code, const QString& warehouse, const QString& customer,
                         const QString& entryNo, bool refuseDuplicate);
// Puts the proposed line on the entry: with cs_possk one more unit on the
// operator's line of the same goods and code, otherwise a new line of one
// unit at the warehouse's cost of the date, tax rate cs_tax, the issued
// quantity by cs_spck and the registration `rx`. The number is settled
// first (*entryNo afterwards). One write transaction.
ScanResult PutSaleScan(const SaleScan& scan, const Prescription& rx, const QString& warehouse, QString* entryNo,
                       const QString& entryDate);

// ------------------------------------------------------------ the save
// What the entry page holds at save (`supplier` of EntryHeader is the
// customer).
struct SaleHeader : EntryHeader {
    QString saleDate;  // ls_xsrq: the date, with the time of day when cs_cs014 is on
    QString sourceNo;  // gl_djh2: the paper document's number
    QString invoiceNo;
    double invoiceAmount = 0;
    double freight = 0;
    double packing = 0;
    bool ourSidePays = false;       // "我方付费"
    int settlement = 0;             // 0 按实付款结算, 1 余款记入应收帐
    double paid = 0;                // the amount received
    bool directIssueShown = false;  // "本单商品直接出库" offered (cs_spck on)
    bool directIssue = false;       // ... and ticked
    QString contract;               // the contract made for this sale, "" when none
};

// The checks before the save, in the order the window asks them: no line;
// the customer gone from the register; a goods without a stock row in the
// warehouse (a refusal unless stock may go negative, then a question); a
// batch holding stock but less than the lines take (the same); a
// prepayment that does not cover the rest booked to receivables
// (cs_cs001, a question). The confirmation by cs_shdj is the window's.
Checks CheckSaleSave(const SaleHeader& h);

struct SaleSaveResult {
    Outcome outcome;
    SavedDocument saved;
    bool audited = false;
    QString notice;  // what the user should know besides (not audited, and why)
};
// In one write transaction: the number settled and the operator's lines
// moved to it, the header written unaudited, imported orders closed
// (cs_cs008), the issued quantities set (cs_spck, "本单商品直接出库"), the
// contract linked, a received amount that differs from the due one spread
// (settled in full: SpreadSalesDifference), the log line; then, with cs_shdj
// on, the operator's audit right and the audit's own checks passed, the
// audit as saved. A refusal or failure of the save leaves nothing written;
// a refused audit leaves the document saved and unaudited, with the
// reason in `notice`.
SaleSaveResult SaveSale(const SaleHeader& h);
