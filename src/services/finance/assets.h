// The fixed-asset register (jxc_gdzc) without widgets: one row a movement of
// one asset (a positive amount an increase, a negative one a decrease),
// saved and deleted freely; it posts nothing.
#pragma once

#include "services/core/outcome.h"

#include <QString>
#include <QVariantList>

namespace finance {

// The longest asset number (zc_bh holds 16 characters).
inline constexpr int kAssetNumberLength = 16;

struct AssetMovement {
    QString number, name, category, unit, department, months, supplier, innerClass, model, note;
    QString date;     // "yyyy-MM-dd"
    QString handler;  // the staff member's name
    double amount = 0;
};

// Adds (id 0) or changes the movement with that id. Refused in this order:
// amount 0 ("金额不能为0！"), no number ("资产编号不能为空！"), a number
// longer than 16 characters ("资产编号不能超过16个字符！"), no name
// ("资产名称不能为空！"), no handler ("请选择经办人！"). Texts are stored
// trimmed, the remark also cleaned; a new row takes the operator, a change
// keeps the one who entered it. Answers the row's id in `savedId`.
Outcome SaveAssetMovement(qint64 id, const AssetMovement& m, qint64* savedId = nullptr);
Outcome DeleteAssetMovement(qint64 id);

// The first row of that asset number (trimmed), for a new movement of it;
// false when there is none.
bool FirstMovementOf(const QString& number, AssetMovement* out);
// A row as its editor shows it; false when gone.
bool StoredAssetMovement(qint64 id, AssetMovement* out);

// The register's list: movements dated from..to (both days whole), all,
// increases (`direction` 1) or decreases (-1), the keyword in the number,
// name, category, model or remark; by id.
struct AssetStatement {
    QString sql;
    QVariantList params;
};
AssetStatement AssetsStatement(const QString& from, const QString& to, int direction, const QString& keyword);

}  // namespace finance
