// The binding of an editor: each control with the column it keeps, how its
// value is kept there, and the checks of a save. Loading a row, the values
// of an insert or an update, the save checks and whether anything changed
// all come from this one description:
//
//     binding().bind(tname, "a_name", FieldKind::Name)
//         .required(QStringLiteral("用户名称必须填写！"))
//         .unique(QStringLiteral("用户名称不能重复！"));
//     binding().bind(comRole, "r_sn", FieldKind::Code).writeWhen([this] { return !builtin(); });
//
// Columns are checked against the schema catalogue; a line edit bound to a
// text column takes the column's declared length as its longest entry.
#pragma once

#include "services/core/rowstore.h"

#include <QString>
#include <QVariant>
#include <deque>
#include <functional>

class QWidget;

namespace forms {

// How a control's value is kept in its column.
enum class FieldKind {
    Text,       // the trimmed text of a line edit, text edit or combo box
    Name,       // the same, cleaned like a name (SanitizeName)
    Code,       // the code behind the chosen item of a coded combo box
    Index,      // the index of the chosen combo item (none: 0)
    ComboText,  // the text of the chosen combo item
    Bit,        // a check box: 1 / 0
    Int,        // a whole-number field (ui::NumberEdit without places)
    Number,     // a number field (ui::NumberEdit)
    Date,       // a date edit, "yyyy-MM-dd"
    Custom,     // read and written by the field's own get/set
};

class Field {
public:
    Field(QWidget* w, QString table, QString column, FieldKind kind)
        : m_widget(w), m_table(std::move(table)), m_column(std::move(column)), m_kind(kind) {}

    // ---- description (each returns the field, so they chain)
    // A save is refused with `message` while the value is empty.
    Field& required(const QString& message);
    // A save is refused with `message` when another row of the table holds
    // the value.
    Field& unique(const QString& message);
    // A save is refused with `message` unless `ok` answers true.
    Field& check(std::function<bool()> ok, const QString& message);
    // Whether a save writes the column (e.g. only when adding); by default
    // always.
    Field& writeWhen(std::function<bool()> when);
    // The value a new row starts with (Add mode); by default empty.
    Field& initial(const QVariant& value);
    // Custom reading and writing of the control.
    Field& access(std::function<QVariant()> get, std::function<void(const QVariant&)> set);

    // ---- use
    QWidget* widget() const { return m_widget; }
    QString table() const { return m_table; }
    QString column() const { return m_column; }  // empty: tracked for changes only
    FieldKind kind() const { return m_kind; }
    bool stored() const { return !m_column.isEmpty(); }
    bool writes() const { return stored() && (!m_when || m_when()); }
    QString requiredMessage() const { return m_required; }
    QString uniqueMessage() const { return m_unique; }
    // The message of the field's own check when it fails; empty otherwise.
    QString failedCheck() const { return m_check && !m_check() ? m_checkMessage : QString(); }

    // The control's value as the column keeps it.
    QVariant value() const;
    // Shows a stored value in the control (null: the control is cleared).
    void show(const QVariant& stored) const;
    // Shows the initial value of a new row.
    void reset() const { show(m_initial); }

private:
    QWidget* m_widget;
    QString m_table;
    QString m_column;
    FieldKind m_kind;
    QString m_required;
    QString m_unique;
    std::function<bool()> m_check;
    QString m_checkMessage;
    std::function<bool()> m_when;
    QVariant m_initial;
    std::function<QVariant()> m_get;
    std::function<void(const QVariant&)> m_set;
};

class Binding {
public:
    explicit Binding(const QString& table = {}) : m_table(table) {}
    void setTable(const QString& table) { m_table = table; }
    QString table() const { return m_table; }

    // A control bound to a column of the binding's table (or of `table`,
    // for forms that keep several). An empty column tracks the control for
    // changes only.
    Field& bind(QWidget* widget, const QString& column, FieldKind kind, const QString& table = {});
    // A control that is tracked for changes and never stored.
    Field& track(QWidget* widget, std::function<QVariant()> get);
    const std::deque<Field>& fields() const { return m_fields; }

    // Shows a row as read (RowValues of `table`; the binding's table when
    // empty) in the controls bound to that table.
    void load(const RowValues& row, const QString& table = {});
    // Every control to its initial value (a new row).
    void reset();
    // The values a save writes to the table (the binding's when empty).
    ColumnValues values(const QString& table = {}) const;

    // The first check of a save that fails: its control and message; none
    // when every check passes. The figures of number fields (ui::NumberEdit,
    // read as typed and refused naming the field) come first, then the
    // required values, then the fields' own checks, then the uniqueness
    // checks (which ask the database), each in binding order. `id` is the row being modified
    // (empty when adding), left out of the uniqueness checks.
    struct Failure {
        QWidget* widget = nullptr;
        QString message;
        explicit operator bool() const { return !message.isEmpty(); }
    };
    Failure check(const QVariant& id = {}) const;

    // Whether anything changed since the last markClean().
    void markClean();
    bool dirty() const;

private:
    QString m_table;
    std::deque<Field> m_fields;
    QVector<QVariant> m_clean;
};

}  // namespace forms
