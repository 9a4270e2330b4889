// Display formats of prices, amounts and quantities, driven by the loaded
// decimals and currency symbol; the audit hooks; amounts in Chinese capital
// numerals; the weekday name; the clearing of the print scratch rows.
#pragma once

#include "common/context.h"

#include <QString>

// ----------------------------------------------------------- format texts
// Display formats in the "positive;negative" pattern language of
// FormatFloat below. Each returns "" for decimals outside 0..6 (the
// Apply routines then leave a target's display format unchanged).
//   price  P: S + ",0" + F + ";-" + S + ",0" + F   (S = cs_hbfh or "#")
//   amount A: "#,0" + F + ";-#,0" + F
//   qty    Q: "#0" + F + ";-#" + F                 (d = 0: "#;-#")
QString PriceDisplayFormat(int decimals, const QString& currencySymbol);
QString AmountFooterFormat(int decimals);
QString QtyDisplayFormat(int decimals);
// The same from the loaded settings.
QString PriceDisplayFormat();   // PriceDecimals, cs_hbfh
QString AmountFooterFormat();   // cs_jews
QString QtyDisplayFormat();     // QtyDecimals
// Amount decimals as an integer (cs_jews; -1 when it is not 0..6).
int AmountDecimals();

// Formats a number by such a pattern (the grid's pattern language, see
// platform/ui/gridformat.h: "0", "#", ",", ".", literals; a second section
// for negative values, a third for zero).
QString FormatFloat(const QString& pattern, double value);

// --------------------------------------------------- applying the formats
// The targets are editors and grid columns of any widget type; a target
// takes what it offers of: setDecimals(int) or setDecimalPlaces(int),
// setMaxLength(int), setDisplayFormat(QString), setEditorKind(QString),
// setFooterFormat(QString).
namespace formats_detail {
template <class T>
void setDecimals(T* t, int d) {
    if constexpr (requires { t->setDecimalPlaces(d); })
        t->setDecimalPlaces(d);
    else if constexpr (requires { t->setDecimals(d); })
        t->setDecimals(d);
}
template <class T>
void setMaxLength(T* t, int n) {
    if constexpr (requires { t->setMaxLength(n); }) t->setMaxLength(n);
}
template <class T>
void setDisplayFormat(T* t, const QString& f) {
    if (f.isEmpty()) return;
    if constexpr (requires { t->setDisplayFormat(f); }) t->setDisplayFormat(f);
}
template <class T>
void setEditorKind(T* t, const QString& k) {
    if constexpr (requires { t->setEditorKind(k); }) t->setEditorKind(k);
}
template <class T>
void setFooterFormat(T* t, const QString& f) {
    if (f.isEmpty()) return;
    if constexpr (requires { t->setFooterFormat(f); })
        t->setFooterFormat(f);
    else if constexpr (requires { t->setSummaryFormat(f); })
        t->setSummaryFormat(f);
}
inline const QString kCurrencyEditKind = QStringLiteral("TcxCurrencyEditProperties");
}  // namespace formats_detail

template <class Edit>
void ApplyPriceFormatToEdit(Edit* e) {
    if (!e) return;
    formats_detail::setDecimals(e, PriceDecimals);
    formats_detail::setMaxLength(e, PriceDecimals + 13);
    formats_detail::setDisplayFormat(e, PriceDisplayFormat());
}
template <class Column>
void ApplyPriceFormatToColumn(Column* c) {
    if (!c) return;
    const QString f = PriceDisplayFormat();
    if (f.isEmpty()) return;
    formats_detail::setEditorKind(c, formats_detail::kCurrencyEditKind);
    formats_detail::setDisplayFormat(c, f);
}
template <class Column>
void ApplyPriceFormatToBandedColumn(Column* c) {
    ApplyPriceFormatToColumn(c);
}
template <class Column>
void ApplyAmountFormatToFooter(Column* c) {
    if (!c) return;
    formats_detail::setFooterFormat(c, AmountFooterFormat());
}
// The banded amount footer takes the price decimals.
template <class Column>
void ApplyAmountFormatToBandedFooter(Column* c) {
    if (!c) return;
    formats_detail::setFooterFormat(c, AmountFooterFormat(PriceDecimals));
}
template <class Edit>
void ApplyQtyFormatToEdit(Edit* e) {
    if (!e) return;
    formats_detail::setDecimals(e, QtyDecimals);
    formats_detail::setMaxLength(e, QtyDecimals + 13);
    formats_detail::setDisplayFormat(e, QtyDisplayFormat());
}
template <class Column>
void ApplyQtyFormatToColumn(Column* c) {
    if (!c) return;
    const QString f = QtyDisplayFormat();
    if (f.isEmpty()) return;
    formats_detail::setEditorKind(c, formats_detail::kCurrencyEditKind);
    formats_detail::setDisplayFormat(c, f);
}
template <class Column>
void ApplyQtyFormatToBandedColumn(Column* c) {
    ApplyQtyFormatToColumn(c);
}
template <class Column>
void ApplyQtyFormatToFooter(Column* c) {
    if (!c) return;
    formats_detail::setFooterFormat(c, QtyDisplayFormat());
}
template <class Column>
void ApplyQtyFormatToBandedFooter(Column* c) {
    ApplyQtyFormatToFooter(c);
}

// ------------------------------------------------------------ audit hooks
// Asked before a document is audited / un-audited; any answer other than
// "ok" is shown and the action stops. Both answer "ok".
QString CheckAuditAllowed(const QString& docNo, const QString& docDate);
QString CheckUnauditAllowed(const QString& docNo);
void CheckUnauditAllowed(const QString& docNo, QString& out);

// ------------------------------------------------------------ text services
// The amount in Chinese capital numerals; "" for text that is not a plain
// decimal number.
QString MoneyToChineseUpper(const QString& amount);
// "零" .. "玖" for "0" .. "9"; "" for "." and anything else.
QString ChineseDigit(const QString& ch);
// The unit word of a position counted from the right (1 = fen).
QString ChineseMoneyUnit(int position);
// Today's weekday, "星期日 " .. "星期六 " (with a trailing blank).
QString GetWeekdayName();
// Deletes the current operator's rows of jxc_tempspxf and jxc_tempspxf2.
void ClearPrintScratch();
