// Workbook imports of the goods register, without widgets: new goods from a
// workbook whose titles are matched to the import catalogue, and auxiliary
// units of existing goods from a workbook of fixed columns.
#pragma once

#include "services/masterdata/catalogueimport.h"

namespace goods {

// ------------------------------------------------------------ new goods
inline const QString kGoodsImportTable = QStringLiteral("jxc_goods");

struct GoodsImportOptions {
    int classId = 0;       // gc_cid of the chosen class (one without subclasses)
    QString classCode;     // its gc_sn
    bool autoNumber = true;     // codes from the class, the code column ignored
    bool uniqueNames = false;   // a name some goods has already is refused
};

// What the list shows of each sheet row that has a name: "[code]name", the
// code as it will be numbered ("------" when the row has none).
QVector<QPair<int, QString>> GoodsListEntries(const imports::MappedSheet& sheet, const GoodsImportOptions& options);

// Imports the ticked list rows into the class: each row is checked (name,
// unit, code, name, barcode, numbers), then written through the goods
// store with its new units, generic names and dosage forms; one run, one
// write transaction.
imports::RunResult ImportGoods(const imports::MappedSheet& sheet, const QVector<imports::ListedRow>& rows,
                               const GoodsImportOptions& options, const imports::Progress& progress = {});

// -------------------------------------------------------- auxiliary units
// The columns by position: imports::AuxUnitLayout().
// Where the rows wait with their verdicts: the operator's rows of
// jxc_tempspxf2 (mark in ghs_sn, text in ts_note).
const imports::Staging& AuxUnitStaging();

// Checks every row of the sheet and replaces the operator's staged rows
// with them: "商品不存在" (2), "商品名称和编号不一致" (1), the factor, the
// barcode held by any goods, unit or extra barcode or by an earlier row,
// the goods' own base unit (2).
imports::StageResult StageAuxUnits(const imports::Sheet& sheet, const imports::Progress& progress = {});
// The statement the form shows the staged rows with: mark, code, goods
// name, unit, factor, verdict, in staging order (bound: OwnParams(), the
// operator and the program, services/core/entryowner.h).
QString AuxUnitStagedSql();

// Turns the operator's staged rows that may be imported (marks 0 and 1)
// into auxiliary units: a unit of the same name is replaced, the prices are
// the goods' own times the factor; the goods' unit columns follow. New unit
// names enter the unit list. One write transaction; the staging is emptied.
imports::RunResult ImportAuxUnits(const imports::Progress& progress = {});

}  // namespace goods
