// The transfer's workbook import: goods codes and quantities read from a
// sheet built on the template "库存调拨单模板.xlsx", judged and staged under
// the operator's name, then written as lines of the transfer being entered.
#pragma once

#include "services/core/importtemplates.h"

namespace stock {

// The layout: importtemplates.h.
// Where the judged rows wait: jxc_tempspxf (g_sn, ts_sl, ts_dzl, ts_note).
imports::Staging TransferImportStaging();

// Judges every row and stages it: a row without goods code or name is passed
// over (neither staged nor counted); a quantity in an auxiliary unit of the
// goods is staged in base units (its verdict says so); another unit, a pack
// size or name that differs from the goods' is a problem; unknown goods or
// a missing, zero or negative quantity refuse the row.
imports::StageResult StageTransferSheet(const imports::Sheet& sheet, const imports::Progress& progress = {});

// Writes the staged rows that may be imported as lines of the entry under
// *entryNo (settled for `date` first; *entryNo is the settled number
// afterwards), each filled as the line editor fills it: the base unit and the
// goods' barcode, quantity and base quantity, the transfer price by cs_dbdj
// at the out-warehouse and date, the sale price, the amount, and the batch
// with stock whose expiry comes first. A row whose goods has no stock in the
// out-warehouse while stock may not go negative is refused there. The counts
// are the truth: imported rows were written, the rest failed.
imports::RunResult ImportTransferLines(QString* entryNo, const QString& date, const QString& outWarehouse,
                                       const imports::Progress& progress = {});

}  // namespace stock
