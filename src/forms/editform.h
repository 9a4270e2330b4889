// The base of the editor dialogs a list opens to add or modify one row: the
// mode and the row's key given by the opener (openEditor), the title by
// mode, the "确定(F5)" / "取消(Esc)" row, captioned fields in a grid, the
// binding of the fields to the columns of the form's table (forms/binding.h)
// from which the row is loaded, checked, inserted and updated, whether
// anything changed, and the checks of a save that tell the user in the
// system's message box and put the cursor on the field at fault.
//
// A form derives from EditFormBase, builds its fields and binds them in its
// constructor, and saves in okPressed() (F5 and the OK button):
//
//     if (!requireRight(...) || !checkBinding()) return;
//     db::Transaction t(MainDb());
//     const QVariant id = storeBinding({{"a_sn", NextCode(...)}});   // insert or update
//     t.commit();
//     finishSave(id);                                                // saved(id), closes
//
// Activation (FormActivate, run as the form is shown) sets the title, runs
// onActivate() (the form fills its lists), loads the row (Modify) or the
// initial values (Add) into the bound fields, runs onLoaded() and takes
// note of the values to tell later changes from.
#pragma once

#include "forms/binding.h"
#include "forms/listform_tools.h"
#include "platform/ui/basedialog.h"

#include <QBoxLayout>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QGridLayout;
class QLayout;
class QLineEdit;

class EditFormBase : public ui::BaseDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Opens the editor modally to add a row or to modify the row whose id is
    // `key`; returns the dialog's result.
    int openEditor(Mode mode, const QVariant& key = {});
    // The mode and key the editor was opened with (tests may set them and
    // call FormActivate).
    void setMode(Mode mode, const QVariant& key = {});
    Mode mode() const { return m_mode; }
    bool isModi() const { return m_mode == Mode::Modify; }
    QVariant key() const { return m_key; }

    // Sets the title by mode, fills and loads the form (see above).
    void FormActivate();
    // Something was changed since the form was loaded or saved.
    bool dirty() const { return m_binding.dirty(); }

signals:
    // A save wrote the row with this id.
    void saved(const QVariant& id);

protected:
    EditFormBase(QWidget* parent, const QString& objectName, const QString& addTitle, const QString& modiTitle,
                 const QString& table, const QMargins& margins = QMargins(12, 12, 12, 12));

    // The form's column of rows (spacing 10).
    QVBoxLayout* rootLayout() const { return m_root; }
    // The "确定(F5)" / "取消(Esc)" row at the bottom right; the buttons run
    // okPressed() and cancelPressed().
    QHBoxLayout* addOkCancelRow();
    // A right-aligned caption for `field` at (row, col) of a grid and the
    // field (or the layout holding it, when given) at (row, col + 1),
    // spanning `span` columns.
    void addField(QGridLayout* g, int row, int col, const QString& caption, QWidget* field, QLayout* holder = nullptr,
                  int span = 1);

    // ---- the binding
    forms::Binding& binding() { return m_binding; }
    QString table() const { return m_binding.table(); }
    // The row as loaded (Modify; empty when adding).
    const RowValues& loadedRow() const { return m_row; }
    // The binding's save checks (required, unique), told like check().
    bool checkBinding();
    // Inserts (Add) or updates (Modify) the row from the binding, with the
    // further columns given; returns the row's id. Run inside the caller's
    // transaction.
    QVariant storeBinding(const ColumnValues& alsoOnInsert = {}, const ColumnValues& alsoOnUpdate = {});
    // After a save: saved(id), the values taken as unchanged, the form closed.
    void finishSave(const QVariant& id);

    // A question asked on cancel when something changed ("Yes" saves, "No"
    // closes without saving); without one, cancel simply closes.
    void setCloseQuestion(const QString& question) { m_closeQuestion = question; }

    // ---- checks of a save. Each returns whether the check passed; when not,
    // it tells `message` ("系统提示") and focuses `focus` (when given).
    bool check(bool ok, QWidget* focus, const QString& message);
    // The field's trimmed text is not empty.
    bool requireText(QLineEdit* field, const QString& message);
    // The statement (bound values) finds no row: a name is not taken yet.
    bool requireNone(const QString& sql, const QVariantList& params, QWidget* focus, const QString& message);
    // The operator has the right to save here; else "您没有权限进行" + what.
    static bool requireRight(bool allowed, const QString& what);

    // Hooks around loading (see above).
    virtual void onActivate() {}
    virtual void onLoaded() {}
    void showEvent(QShowEvent* e) override;
    void cancelPressed() override;

private:
    QVBoxLayout* m_root = nullptr;
    QString m_addTitle;
    QString m_modiTitle;
    QString m_closeQuestion;
    Mode m_mode = Mode::Add;
    QVariant m_key;
    forms::Binding m_binding;
    RowValues m_row;
};
