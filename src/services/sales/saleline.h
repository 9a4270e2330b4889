// One line of a sales document as its line editor enters it: the price a
// customer pays (the price levels, the type's level), the checks of a line
// before it is written (discount, quantity, stock of the batch net of the
// other lines, the batch itself, the per-sale limits, expiry, below purchase
// price and cost, restricted and prescription drugs, the pharmacist's
// sign-off), the values the line stores and the write into the document
// being entered, a pending document or the picker's staging rows.
//
// Gift lines (t_zp "(赠品)") carry no price: their own checks and write.
//
// Nothing here opens a dialog: the checks come back as questions and a
// refusal (Checks), asked by the editor before it calls the write.
#pragma once

#include "services/documents/docentry.h"
#include "services/core/outcome.h"
#include "services/sales/saleentry.h"

#include <QString>
#include <span>

namespace posting {
class Rows;
}

// The five places an editor writes to: a line of the entry ("spxs"), a new
// line appended to the entry ("spxsadd", the barcode panel), a new staging
// row of the picker ("spxs_add"), a staging row ("spxs_modi"), a line of a
// pending document ("spxs_modish").
enum class SaleLineMode { EditEntry, AppendEntry, AddStaged, EditStaged, EditPending };
bool IsSaleAppend(SaleLineMode m);

// The marker t_zp of a gift line.
inline const QString kGiftMarker = QStringLiteral("(赠品)");

// ------------------------------------------------------------ prices
// The six sale price levels of a goods: g_sj (preset), g_sj1 .. g_sj5; all
// 0 when the goods has no row.
struct PriceLevels {
    QString goods;
    QString name;
    double price[6] = {0, 0, 0, 0, 0, 0};
};
PriceLevels ReadPriceLevels(const QString& goods);
// The price a customer type pays before quotations and earlier sales: the
// preset price g_sj, replaced by the type's level (type "1001" g_sj1 ...
// "1005" g_sj5) when that is not 0. A type whose code names no level
// ("1000" included) pays g_sj.
double TypeLevelPrice(const QString& goods, const QString& typeCode);
// The price and retail price a sales order line proposes in a unit: the
// unit's row (the goods' own for the base unit, `auxiliaryUnit` empty; else
// the goods' row of that unit in jxc_goodsdw) gives g_sj, replaced by the
// customer type's level of that row when that is not 0, and g_lsj.
struct UnitPrices {
    double price = 0;
    double retail = 0;
};
UnitPrices OrderUnitPrices(const QString& goods, const QString& auxiliaryUnit, const QString& customer);

// ------------------------------------------------------------ the goods
struct SaleGoods {
    bool exists = false;
    QString code, name, spec, unit, maker, approval, note;
    double retail = 0;      // g_lsj
    double stock = 0;       // g_kc
    double preset = 0;      // g_sj
    double purchase = 0;    // g_jj
    double limit = 0;       // g_xzsl: most per sale, 0 none
    double limit2 = 0;      // g_xzsl2
    bool prescription = false;  // g_iscf
};
SaleGoods ReadSaleGoods(const QString& goods);

// ------------------------------------------------------------ checks
// What the editor holds when OK is pressed.
struct SaleLineInput {
    SaleLineMode mode = SaleLineMode::AddStaged;
    QString goods;
    QString warehouse;
    qint64 lineId = 0;      // the edited line or staging row
    QString documentNo;     // the entry's number ("spxs") or the pending document's
    double price = 0;       // tgsj, per unit without tax
    double discount = 1;
    double quantity = 1;
    double taxRate = 0;
    double taxPrice = 0;
    double total = 0;       // as the total box holds it
    double retail = 0;
    double cost = 0;        // per base unit
    QString unit;
    double factor = 1;      // K
    double stock = 0;       // S: the stock figure the editor shows
    QString batch;          // as typed
    QString expiry;
    QString production;
    QString note;
    // The registration group is shown (a restricted goods, or in the twin
    // editors a prescription drug under cs_barcode); the pharmacist review
    // box is shown and ticked.
    bool registrationShown = false;
    bool pharmacistReview = false;
    // The twin editors' rule: prescription drugs are asked C12 and noted
    // by C13.
    bool prescriptionRule = false;
    Prescription rx;        // buyer, card, prescription number, address, mobile, pharmacist
    QString password;       // the pharmacist's, checked and forgotten
};

struct SaleLineChecks {
    Checks checks;          // the questions in order, then the refusal
    QString note;           // t_cfsm of the line (N)
};
// C1 .. C3, the refusals a sales line's checks begin with: a discount not
// above 0, a quantity of 0, a discount below the lowest (cs_zdzk); empty
// when none.
QString SaleLineEntryRefusal(const SaleLineInput& in);
// C1 .. C13 in order, up to the first refusal. A question of C4 (stock
// short, negative stock allowed) leaves out C6; the restricted-drug note is
// written only when the buyer's name and identity card are filled.
SaleLineChecks CheckSaleLine(const SaleLineInput& in);

// True when the pharmacist logs in with this name and password (the
// login's own check, both bound).
bool PharmacistSignsOff(const QString& name, const QString& password);

// ------------------------------------------------------------ values
// The values a line stores (W2), from the editor's fields: a price of 0
// with a total above 0 takes its price from the total (discount 1, tax 0).
struct SaleLineValues {
    double dj = 0, sl = 0, zje = 0, dzl = 1, zhje = 0, je = 0, tax = 0, taxdj = 0, taxje = 0, lsj = 0;
    double cksl = 0, zsl = 0, cbj2 = 0, cbj = 0, zcb = 0, zhxs = 1;
};
SaleLineValues ComputeSaleLine(const SaleLineInput& in);
// The line's figures finite and within the money range (money::CheckAmounts
// for prices, amounts and costs, money::CheckQuantities for the rest), as
// every writer of a sales, order or return line checks them.
Outcome CheckSaleLineFigures(const SaleLineValues& v);

// ------------------------------------------------------------ writing
struct SaleLineRecord {
    QString goods, unit, barcode, batch, expiry, production, note;
    Prescription rx;
    QString rxNote;  // t_cfsm
    SaleLineValues v;
};
// What every sales kind's record takes from the input alike: goods, unit
// and the unit's barcode, the batch number normalized, the dates, the note
// trimmed and cleaned.
SaleLineRecord SaleLineRecordHead(const SaleLineInput& in);
// The record of the input: texts trimmed and cleaned, the unit's barcode,
// the values of ComputeSaleLine and the note of the checks.
SaleLineRecord SaleLineRecordOf(const SaleLineInput& in, const QString& rxNote);
// Writes the line where the mode says, in one write transaction: a new
// line of the entry under *entryNo settled for `entryDate` (a number another
// operator took gives way, this operator's lines follow it), a staging row
// of the operator, or the line / staging row `id` (a pending document's
// line under its header `headerId`, stamped with the operator). Edits leave
// the line's number, goods, gift marker, order link and ls_zhje as they
// are. *id is the written row.
Outcome WriteSaleLine(SaleLineMode mode, const SaleLineRecord& r, qint64 lineId, QString* entryNo,
                      const QString& entryDate, qint64 headerId, qint64* id = nullptr);

// A line as the editor loads it in the edit modes.
struct SaleLineStored {
    bool found = false;
    QString goods, unit, batch, expiry, production, note, rxNote;
    Prescription rx;
    SaleLineValues v;
    bool gift = false;
};
SaleLineStored ReadSaleLine(SaleLineMode mode, qint64 id);

// The stored line of any sales kind (sale, order, return) as its editor
// loads it. The columns it is read by: the staging row's (ts_..., note
// ts_note, factor ts_zhdj) or those of a line table whose value columns
// carry `prefix` ("ls", "th"; note `note`, factor g_zhxs, the stored
// difference zhje). `cbj2`: the row keeps the cost per base unit (without
// it that is the cost over the factor); `issued`: a line table's issued
// quantity cksl.
QString StoredSaleLineColumns(bool staged, const QString& prefix, const QString& note, bool cbj2, bool issued);
// The line from the first row of a statement over those columns (found
// false without one).
SaleLineStored StoredSaleLineOf(const posting::Rows& r, bool staged, bool cbj2, bool issued);

// Where an order's or a return's lines are kept, besides the operator's
// staging rows (jxc_tempspxf2): the line table, the header table with its
// status column and the document kind (whose pending totals a pending
// line's edit stores again); how its lines are read (StoredSaleLineColumns:
// `prefix`, `note`, `cbj2`, `issued`); and the value columns a line sets,
// in the order of its values (a column the staging row lacks: staged
// nullptr).
struct SaleLineColumn {
    const char* line;
    const char* staged;
};
struct SaleLineStore {
    const char* lines;   // jxc_xssp, jxc_xsthsp
    const char* header;  // jxc_xsd, jxc_xsthd
    const char* status;  // ls_status, th_status
    const char* kind;    // XD, XT
    const char* prefix;  // ls, th
    const char* note;    // ls_bz, th_bz
    bool cbj2;
    bool issued;
    std::span<const SaleLineColumn> columns;
};
// Writes the line of such a document where the mode says, in one write
// transaction: a staging row of the operator (AddStaged, EditStaged), the
// operator's line of the entry (EditEntry, AppendEntry) or a line of the
// pending document `headerId` (EditPending, stamped with the operator, its
// totals stored again; refused when it is no longer pending). `values`
// follow the store's columns. *id is the written row.
Outcome WriteStoredSaleLine(const SaleLineStore& store, const QVariantList& values, SaleLineMode mode,
                            const QString& goods, qint64 lineId, qint64 headerId, qint64* id);
// Its line or staging row as the editor loads it in the edit modes.
SaleLineStored ReadStoredSaleLine(const SaleLineStore& store, SaleLineMode mode, qint64 id);

// ------------------------------------------------------------ gifts
// The gift editor's checks: a quantity above 0, the stock of the batch
// shown (a refusal under cs_kc off, else a question), the batch must exist,
// the limit g_xzsl on the quantity as entered, an expired batch asked, a
// prescription drug under cs_barcode asked (note "已出具处方，可以销售。").
SaleLineChecks CheckGiftLine(const SaleLineInput& in);
// Writes a gift line: quantity, batch, note and cost c; prices and amounts
// 0 on a new row, untouched on an edited one.
Outcome WriteGiftLine(SaleLineMode mode, const SaleLineInput& in, const QString& rxNote, qint64 lineId,
                      QString* entryNo, const QString& entryDate, qint64 headerId, const QString& costDate);
