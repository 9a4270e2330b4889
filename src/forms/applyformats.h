// Putting the display formats of prices, amounts and quantities
// (services/core/formats.h) on editors and grid columns.
#pragma once

#include "services/core/formats.h"

// --------------------------------------------------- applying the formats
// The targets are editors and grid columns of any widget type; a target
// takes what it offers of: setDecimals(int) or setDecimalPlaces(int),
// setMaxLength(int), setDisplayFormat(QString), setEditorKind(QString),
// setFooterFormat(QString).
namespace formats_detail {
// The choice is made at compile time by whether the call compiles for T, so a type with neither
// setter is passed over without an error. setDecimalPlaces wins where both exist.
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
    // An empty format leaves the target's present one in place.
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
    // Here too the first setter that exists is used, setSummaryFormat being the fallback.
    if constexpr (requires { t->setFooterFormat(f); })
        t->setFooterFormat(f);
    else if constexpr (requires { t->setSummaryFormat(f); })
        t->setSummaryFormat(f);
}
inline const QString kCurrencyEditKind = QStringLiteral("TcxCurrencyEditProperties");
}  // namespace formats_detail

// Reads the settings at the moment of the call, so an editor keeps its old format if they change
// later, until this is called again.
template <class Edit>
void ApplyPriceFormatToEdit(Edit* e) {
    if (!e) return;
    formats_detail::setDecimals(e, PriceDecimals);
    // Leaves room for 13 characters besides the decimals: with PriceDecimals 2 the limit is 15.
    formats_detail::setMaxLength(e, PriceDecimals + 13);
    formats_detail::setDisplayFormat(e, PriceDisplayFormat());
}
template <class Column>
void ApplyPriceFormatToColumn(Column* c) {
    if (!c) return;
    formats_detail::setDecimals(c, PriceDecimals);  // what a cell takes typed
    const QString f = PriceDisplayFormat();
    // With no display format the column keeps its own editor kind and format; only the decimals
    // set above apply.
    if (f.isEmpty()) return;
    formats_detail::setEditorKind(c, formats_detail::kCurrencyEditKind);
    formats_detail::setDisplayFormat(c, f);
}
template <class Column>
void ApplyPriceFormatToBandedColumn(Column* c) {
    ApplyPriceFormatToColumn(c);
}
// Calls AmountFooterFormat without decimals, while the banded variant below passes PriceDecimals,
// so the two footers can differ.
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
// The quantity counterpart of ApplyPriceFormatToEdit; QtyDecimals 3 gives a limit of 16
// characters.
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
    formats_detail::setDecimals(c, QtyDecimals);  // what a cell takes typed
    const QString f = QtyDisplayFormat();
    // As for prices, an empty format stops here, after the decimals are set.
    if (f.isEmpty()) return;
    formats_detail::setEditorKind(c, formats_detail::kCurrencyEditKind);
    formats_detail::setDisplayFormat(c, f);
}
template <class Column>
void ApplyQtyFormatToBandedColumn(Column* c) {
    ApplyQtyFormatToColumn(c);
}
// Quantities have no separate footer format: the total takes the same one as the cells.
template <class Column>
void ApplyQtyFormatToFooter(Column* c) {
    if (!c) return;
    formats_detail::setFooterFormat(c, QtyDisplayFormat());
}
// Plain forwarding, unlike the amount footers, whose banded variant has its own decimals.
template <class Column>
void ApplyQtyFormatToBandedFooter(Column* c) {
    ApplyQtyFormatToFooter(c);
}
