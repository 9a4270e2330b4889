// Changes of many goods at once (the register's bulk tools and switches),
// each in one transaction. Goods are named by their row id.
#pragma once

#include "services/core/outcome.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace goods {

// The selected goods take the class (its code and class ID); their codes stay.
Outcome SetGoodsClass(const QVector<int>& ids, const QString& classCode);
// The lowest stock of the selected goods.
int SetMinimumStock(const QVector<int>& ids, double value);

// The price columns the wholesale tool writes and reads, in the order of
// its lists: targets "一级批发价" .. "五级批发价", "零售价", "预设售价";
// sources "预设售价", "一级批发价" .. "五级批发价", "零售价", "预设进价",
// "上次进价", "成本均价".
QStringList WholesaleTargetCaptions();
QStringList WholesaleSourceCaptions();
// target := source x factor, for the goods of exactly the class code or,
// with an empty code, for all goods. Indexes outside the lists are refused.
Outcome SetWholesalePrices(int targetIndex, int sourceIndex, double factor, const QString& classCode);

// The quick code, trimmed, upper-cased and cleaned.
Outcome SetQuickCode(int id, const QString& quickCode);

// Disables or enables goods; the discount goods is never enabled. Toggle
// enables the disabled ones and disables the others.
void SetDisabled(const QVector<int>& ids, bool disabled);
void ToggleDisabled(const QVector<int>& ids);
// Every goods of exactly the class code.
void SetClassDisabled(const QString& classCode, bool disabled);
// The preset purchase price as the sales cost (g_gdcbj); returns the rows changed.
int SetPresetPriceAsCost(const QVector<int>& ids, bool on);

}  // namespace goods
