// The child rows of a goods item: auxiliary units (jxc_goodsdw: a pack
// with its name, factor to the base unit, barcode and prices) and extra
// barcodes (jxc_goodstm). New goods keep them in the staging tables
// (jxc_goodsdwtmp, jxc_goodstmp) under the operator's name, the running
// program's key (a_inst, services/core/entryowner.h) and the code "-1"
// until the goods is saved (goods::InsertGoods moves them); a goods item
// being modified has its rows changed at once.
//
// Each save checks the dialog's rules and writes in one transaction; a
// refusal writes nothing.
#pragma once

#include "services/core/outcome.h"

#include <QString>

namespace goods {

// Whose rows a dialog works on.
struct ChildTarget {
    QString goodsCode;     // the goods being modified; "" for new goods (staged rows)
    QString operatorName;  // the owner of staged rows
    QString mainBarcode;   // the main barcode the goods dialog shows
    QString baseUnit;      // the base unit the goods dialog shows
    bool staged() const { return goodsCode.isEmpty(); }
    static ChildTarget stagedFor(const QString& op, const QString& mainBarcode, const QString& baseUnit) {
        return {QString(), op, mainBarcode, baseUnit};
    }
};

struct UnitValues {
    QString unit;
    QString barcode;
    double factor = 1;
    // Preset purchase and sale price, the five wholesale prices, retail price.
    double jj = 0, sj = 0, sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0, lsj = 0;
};

inline const QString kUnitPlaceholder = QStringLiteral("增加新单位...");

// Adds (id 0) or changes the unit row `id`. New goods: a unit named like the
// base unit, a barcode or a unit name another staged unit of the operator
// has, are refused. A goods item being modified: a barcode that is its main
// barcode or any goods', unit's or extra barcode, a unit it already has or
// its base unit, are refused; its first auxiliary unit is copied into the
// goods afterwards.
Outcome SaveUnit(const ChildTarget& target, int id, const UnitValues& values);
Outcome DeleteUnit(const ChildTarget& target, int id);

// Adds (id 0) or changes the extra barcode row `id`. New goods: a barcode
// staged for any new goods is refused. A goods item being modified: its
// main barcode, any goods' main barcode, any unit's and any other extra
// barcode are refused.
Outcome SaveExtraBarcode(const ChildTarget& target, int id, const QString& barcode, const QString& remark);
Outcome DeleteExtraBarcode(const ChildTarget& target, int id);

}  // namespace goods
