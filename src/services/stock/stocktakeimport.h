// The stocktake's workbook import: counted quantities and goods codes read
// from a sheet built on the template "库存盘点模板.xlsx", judged and staged
// in jxc_tempspxf under the operator's name, then written as warehouse-level
// lines (no batch) of the stocktake being entered.
#pragma once

#include "services/core/importtemplates.h"

namespace stock {

// The layout: importtemplates.h.
// Where the judged rows wait: jxc_tempspxf (g_sn, ts_sl counted, ts_dj cost
// kc_cbj, ts_zje book kc_sl, ts_je kc_zsl, ts_dzl 1), the verdict in ghs_sn
// and its text in ts_note.
imports::Staging StocktakeImportStaging();

// Judges every row against the warehouse and the entry's lines under
// `entryNo` and stages it (the operator's earlier staging rows are replaced).
// Refused: an empty quantity, one that is no number or negative, unknown
// goods, a goods code an earlier row of the sheet counted, a goods without a
// stock row in the warehouse, a goods the entry already counts. A row
// without a goods code and quantity is passed over.
imports::StageResult StageStocktakeSheet(const imports::Sheet& sheet, const QString& warehouse,
                                         const QString& entryNo, const imports::Progress& progress = {});

// Writes the staged rows that may be imported as lines of the entry under
// *entryNo (settled for `date` first; *entryNo is the settled number
// afterwards), in one write transaction: counted and book quantity, the
// warehouse's cost and the value of the difference rounded to the amount
// decimals cs_jews; no batch fields. A goods the entry came to count
// meanwhile is refused there. The counts are the truth.
imports::RunResult ImportStocktakeLines(QString* entryNo, const QString& date, const imports::Progress& progress = {});

}  // namespace stock
