/*
 * Moves values between an editor's controls and its database columns, using one list of fields
 * that the form binds at the start. load() and reset() push values into the controls through
 * show(); values(), check() and markClean() read them back through value(), so both directions
 * must agree on each field kind. check() returns only the first refusal and writes nothing.
 * dirty() compares against the snapshot of markClean() by position, so the form takes that
 * snapshot once its controls are bound and filled.
 */
#include "forms/binding.h"

#include "forms/combos.h"
#include "platform/db/db.h"
#include "platform/ui/numberfield.h"
#include "services/core/lookups.h"
#include "services/core/sqlident.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace forms {

namespace {

// Null, or a control of a type not tried here, reads as an empty string.
QString textOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->toPlainText();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    return {};
}

void setTextOf(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setPlainText(text);
    else if (auto* e = qobject_cast<QTextEdit*>(w)) e->setPlainText(text);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(text);
}

// A stored flag as the forms read it: 1, -1, "true" (any case) are on.
bool flagOf(const QVariant& v) {
    // Blanks and case are dropped first: " True " is on, while "2" or an empty value is off.
    const QString t = db::valueText(v).trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true");
}

double numberOf(const QVariant& v) {
    // Text that is not a number counts as 0, so callers need no check of their own.
    const QString t = db::valueText(v);
    return db::isNumber(t) ? db::toNumber(t) : 0.0;
}

// A value of blanks only is empty too, so spaces do not satisfy required().
bool emptyValue(const QVariant& v) { return !v.isValid() || v.isNull() || db::valueText(v).trimmed().isEmpty(); }

}  // namespace

// ------------------------------------------------------------------ Field

Field& Field::required(const QString& message) {
    m_required = message;
    return *this;
}

Field& Field::unique(const QString& message) {
    m_unique = message;
    return *this;
}

Field& Field::check(std::function<bool()> ok, const QString& message) {
    m_check = std::move(ok);
    m_checkMessage = message;
    return *this;
}

// Asked anew by values() through writes(). load(), check() and dirty() do not ask it, so a field
// held back from the save is still shown and checked.
Field& Field::writeWhen(std::function<bool()> when) {
    m_when = std::move(when);
    return *this;
}

Field& Field::initial(const QVariant& value) {
    m_initial = value;
    return *this;
}

// Each half replaces the handling by kind on its own: value() prefers `get`, show() prefers `set`.
// A Custom field with neither reads as an invalid value and shows nothing.
Field& Field::access(std::function<QVariant()> get, std::function<void(const QVariant&)> set) {
    m_get = std::move(get);
    m_set = std::move(set);
    return *this;
}

QVariant Field::value() const {
    if (m_get) return m_get();
    switch (m_kind) {
    case FieldKind::Text: return textOf(m_widget).trimmed();
    case FieldKind::Name: return SanitizeName(textOf(m_widget).trimmed());
    case FieldKind::Code: {
        auto* c = qobject_cast<const QComboBox*>(m_widget);
        // GetComboItemCode() throws for index -1, so a combo without a current item is answered
        // here with an empty string.
        return c && c->currentIndex() >= 0 ? GetComboItemCode(c, c->currentIndex()) : QString();
    }
    case FieldKind::Index: {
        auto* c = qobject_cast<const QComboBox*>(m_widget);
        return c ? std::max(0, c->currentIndex()) : 0;
    }
    // Not trimmed, unlike Text, so the value stays equal to the item's text.
    case FieldKind::ComboText: return textOf(m_widget);
    case FieldKind::Bit: {
        auto* c = qobject_cast<const QCheckBox*>(m_widget);
        return c && c->isChecked() ? 1 : 0;
    }
    case FieldKind::Int: {
        auto* e = qobject_cast<const ui::NumberEdit*>(m_widget);
        return e ? qRound(e->value()) : 0;
    }
    case FieldKind::Number: {
        auto* e = qobject_cast<const ui::NumberEdit*>(m_widget);
        return e ? e->value() : 0.0;
    }
    case FieldKind::Date: {
        auto* d = qobject_cast<const QDateEdit*>(m_widget);
        if (!d) return QString();
        // A field that may stay empty shows its blank at its earliest date.
        if (!d->specialValueText().isEmpty() && d->date() == d->minimumDate()) return QStringLiteral("");
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    case FieldKind::Custom: break;
    }
    return {};
}

void Field::show(const QVariant& v) const {
    if (m_set) {
        m_set(v);
        return;
    }
    switch (m_kind) {
    case FieldKind::Text:
    case FieldKind::Name: setTextOf(m_widget, db::valueText(v)); break;
    case FieldKind::Code:
        if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
            // A new row (no code yet) starts on the first item.
            const int i = FindComboItemByCode(c, db::valueText(v));
            // A filled code that no item carries gives -1: the combo shows no choice instead of
            // silently standing on another item. The first item is taken only for an empty value.
            c->setCurrentIndex(i >= 0 || !emptyValue(v) ? i : (c->count() ? 0 : -1));
        }
        break;
    case FieldKind::Index:
        if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
            // An empty value means the first item. With 3 items a stored 2 selects the last one,
            // and a stored 3 selects none.
            const int i = emptyValue(v) ? 0 : int(numberOf(v));
            c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
        }
        break;
    case FieldKind::ComboText:
        if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
            // findText() matches the whole text and its case; a text not in the list falls back to
            // the first item, unlike a code.
            const int i = c->findText(db::valueText(v));
            c->setCurrentIndex(i >= 0 ? i : (c->count() ? 0 : -1));
        }
        break;
    case FieldKind::Bit:
        if (auto* c = qobject_cast<QCheckBox*>(m_widget)) c->setChecked(flagOf(v));
        break;
    case FieldKind::Int:
        if (auto* e = qobject_cast<ui::NumberEdit*>(m_widget)) e->setValue(qRound(numberOf(v)));
        break;
    case FieldKind::Number:
        if (auto* e = qobject_cast<ui::NumberEdit*>(m_widget)) e->setValue(numberOf(v));
        break;
    case FieldKind::Date:
        if (auto* d = qobject_cast<QDateEdit*>(m_widget)) {
            // The first ten characters drop a time part: "2024-03-05 00:00:00" is read as
            // "2024-03-05".
            const QDate date = QDate::fromString(db::valueText(v).left(10), QStringLiteral("yyyy-MM-dd"));
            if (date.isValid()) d->setDate(date);
            else if (!d->specialValueText().isEmpty()) d->setDate(d->minimumDate());
        }
        break;
    case FieldKind::Custom: break;
    }
}

// ------------------------------------------------------------------ Binding

Field& Binding::bind(QWidget* widget, const QString& column, FieldKind kind, const QString& table) {
    const QString t = table.isEmpty() ? m_table : table;
    QString col = column;
    if (!col.isEmpty()) {
        // The checked name replaces the given one, and the length lookup and the stored field both
        // use it.
        col = CheckColumnName(t, column);
        // A text column's declared length is the longest entry of its edit.
        if (auto* e = qobject_cast<QLineEdit*>(widget)) {
            const int n = ColumnTextLength(t, col);
            // Only ever shortens: with a column of 50, an edit the form limited to 20 keeps 20. A
            // length of 0 or less leaves the edit alone.
            if (n > 0 && e->maxLength() > n) e->setMaxLength(n);
        }
    }
    // A deque keeps references to its elements valid when more are appended, so a Field& a form
    // holds survives later bind() calls. A vector would break that.
    m_fields.emplace_back(widget, t, col, kind);
    return m_fields.back();
}

Field& Binding::track(QWidget* widget, std::function<QVariant()> get) {
    // The empty column makes stored() false, so load(), reset(), values() and the uniqueness check
    // pass the field by; dirty() still compares it.
    m_fields.emplace_back(widget, m_table, QString(), FieldKind::Custom);
    return m_fields.back().access(std::move(get), [](const QVariant&) {});
}

void Binding::load(const RowValues& row, const QString& table) {
    const QString t = table.isEmpty() ? m_table : table;
    // The row is asked for the lower-case column name, whatever case the binding used; table names
    // are compared without case.
    for (const Field& f : m_fields)
        if (f.stored() && f.table().compare(t, Qt::CaseInsensitive) == 0) f.show(row.value(f.column().toLower()));
}

void Binding::reset() {
    for (const Field& f : m_fields)
        if (f.stored()) f.reset();
}

// Columns come out in binding order, each read from its control at this moment.
ColumnValues Binding::values(const QString& table) const {
    const QString t = table.isEmpty() ? m_table : table;
    ColumnValues out;
    for (const Field& f : m_fields)
        if (f.writes() && f.table().compare(t, Qt::CaseInsensitive) == 0) out.push_back({f.column(), f.value()});
    return out;
}

// Goes from cheap to costly, so the database is asked only when the rest has passed. Disabled
// number fields are left out of the first pass, but not out of the later ones.
Binding::Failure Binding::check(const QVariant& id) const {
    // Figures first: what a number field holds is read as typed.
    for (const Field& f : m_fields)
        if (auto* e = qobject_cast<const ui::NumberEdit*>(f.widget()); e && e->isEnabled())
            if (const QString why = e->refusal(); !why.isEmpty()) return Failure{f.widget(), why};
    for (const Field& f : m_fields)
        if (!f.requiredMessage().isEmpty() && emptyValue(f.value())) return Failure{f.widget(), f.requiredMessage()};
    for (const Field& f : m_fields) {
        // Kept in a variable so that the form's check function runs once per field.
        const QString failed = f.failedCheck();
        if (!failed.isEmpty()) return Failure{f.widget(), failed};
    }
    // An empty value is looked up as well, unless required() has already refused it.
    for (const Field& f : m_fields)
        if (!f.uniqueMessage().isEmpty() && f.stored() && ValueTakenByOther(f.table(), f.column(), f.value(), id))
            return Failure{f.widget(), f.uniqueMessage()};
    return {};
}

void Binding::markClean() {
    m_clean.clear();
    // Holds the values as stored, after trimming and name cleaning, so a trailing space typed into
    // a Text field later does not count as a change.
    for (const Field& f : m_fields) m_clean << f.value();
}

bool Binding::dirty() const {
    int i = 0;
    for (const Field& f : m_fields) {
        // A field without a snapshot entry counts as changed, so a form that binds a control after
        // markClean() is dirty until the next call.
        if (i >= m_clean.size() || f.value() != m_clean[i]) return true;
        ++i;
    }
    return false;
}

}  // namespace forms
