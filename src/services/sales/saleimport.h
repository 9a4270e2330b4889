// The sales document's lines from a workbook ("商品销售单模板.xlsx"): goods
// code, goods name, unit (a line in an auxiliary unit is taken in base
// units at the base unit's price), pack size and maker (not read), price,
// discount (read, not used: every line is undiscounted) and quantity. Each
// row is judged (0 importable, 1 importable with a remark, 2 refused) and
// staged in jxc_tempspxf under the operator's name with its verdict in
// ghs_sn; the import writes the importable rows as lines of the entry, under
// its settled number, each filled as a quick pick fills a line: the goods'
// unit and barcode, factor 1, tax 0, the earliest-expiring batch with
// stock, the cost of the document's date and the issued quantity by cs_spck.
#pragma once

#include "services/core/importer.h"
#include "services/core/importtemplates.h"

const imports::Staging& SaleImportStaging();
// A blank row between rows of the sheet is read as a row whose cells are
// all empty (refused: "数量不能为空").
imports::StageResult StageSaleSheet(const imports::Sheet& sheet, const imports::Progress& progress = {});
// The staged rows as the review grid shows them: id, verdict, code, the
// goods' name, unit and pack size, price, quantity, message.
QString SaleStagedSql();
imports::RunResult ImportSaleLines(QString* entryNo, const QString& date, const QString& warehouse,
                                   const imports::Progress& progress = {});
