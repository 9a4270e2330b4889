// The dated schema upgrade run at every back-office login: a fixed list of 38
// steps, each applied when the version marker (jxc_xtcs.cs_employdate, read
// once at the start) is smaller than the step's date. A step and the marker
// it writes commit together, so a step that fails is tried again at the next
// login. After the dated steps every table and column of the catalogue that
// is still missing is added.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Runs the upgrade. On an error it rolls back the failing step and returns
// false with the message for the user in `error`; the steps before it stay
// applied.
bool UpgradeDatabaseSchema(QString* error = nullptr);

namespace schema {

struct UpgradeStep {
    const char* date;    // compared with the marker, as text
    const char* marker;  // what the step writes into cs_employdate
};
// The dated steps in program order (38).
const QVector<UpgradeStep>& UpgradeSteps();
// The marker after a full run ("2021-07-15").
QString CurrentSchemaVersion();

// Adds every catalogued table that is missing (with its seed rows) and every
// catalogued column that an existing table lacks. Returns what it added, as
// "table" or "table.column".
QStringList EnsureCatalogueComplete();

}  // namespace schema
