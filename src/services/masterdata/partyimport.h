// The supplier and customer imports: rows of a workbook whose columns are
// matched to the catalogue fields of jxc_ghsxx / jxc_khxx become parties,
// each saved by the partner service with its opening balance (an audited
// opening entry and its ledger copy, under the right that guards it).
#pragma once

#include "services/masterdata/catalogueimport.h"
#include "services/masterdata/partners.h"

namespace imports {

// The catalogue table of the kind's import: jxc_khxx / jxc_ghsxx.
QString PartyImportTable(PartyKind kind);
// What the list shows of each sheet row that has a name: the name cell.
QVector<QPair<int, QString>> PartyListEntries(PartyKind kind, const MappedSheet& sheet);
// Imports the listed rows (one transaction; see RunListImport).
RunResult ImportParties(PartyKind kind, const MappedSheet& sheet, const QVector<ListedRow>& rows,
                        const Progress& progress = {});

}  // namespace imports
