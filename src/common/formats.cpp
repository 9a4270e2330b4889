/*
 * Constant answers for display formats, audit hooks and Chinese money words; no setting is read.
 * The pattern texts are empty, which the Apply templates in formats.h skip, so a target keeps the
 * display format it had.
 */
#include "common/formats.h"

QString PriceDisplayFormat(int, const QString&) { return {}; }
QString AmountFooterFormat(int) { return {}; }
QString QtyDisplayFormat(int) { return {}; }
QString PriceDisplayFormat() { return {}; }
QString AmountFooterFormat() { return {}; }
QString QtyDisplayFormat() { return {}; }
int AmountDecimals() { return 2; }
// The pattern has no effect: QString::number writes up to six significant digits, so 1234.5 gives
// "1234.5".
QString FormatFloat(const QString&, double v) { return QString::number(v); }
QString CheckAuditAllowed(const QString&, const QString&) { return QStringLiteral("ok"); }
QString CheckUnauditAllowed(const QString&) { return QStringLiteral("ok"); }
void CheckUnauditAllowed(const QString&, QString& out) { out = QStringLiteral("ok"); }
QString MoneyToChineseUpper(const QString&) { return {}; }
QString ChineseDigit(const QString&) { return {}; }
QString ChineseMoneyUnit(int) { return {}; }
QString GetWeekdayName() { return {}; }
void ClearPrintScratch() {}
