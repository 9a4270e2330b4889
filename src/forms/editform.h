// The base of the editor dialogs a list opens to add or modify one row: the
// mode read from CallerTag, the title by mode, the "确定(F5)" / "取消(Esc)"
// row, captioned fields in a grid, and the checks of a save that tell the
// user in the system's message box and put the cursor on the field at fault.
//
// A form derives from EditFormBase, builds its fields in its constructor,
// fills them in onActivate() (run as the form is shown; tests call
// FormActivate), and saves in okPressed() (F5 and the OK button).
#pragma once

#include "forms/listform_tools.h"
#include "platform/ui/basedialog.h"

#include <QBoxLayout>
#include <QString>
#include <QVariantList>

class QGridLayout;
class QLayout;
class QLineEdit;

class EditFormBase : public ui::BaseDialog {
    Q_OBJECT
public:
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Sets the title by mode, then fills the form (onActivate).
    void FormActivate();
    // CallerTag names the modify mode.
    bool isModi() const;

protected:
    EditFormBase(QWidget* parent, const QString& objectName, const QString& addTitle, const QString& modiTitle,
                 const QString& modiTag, const QMargins& margins = QMargins(12, 12, 12, 12));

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

    // Checks of a save. Each returns whether the check passed; when not, it
    // tells `message` ("系统提示") and focuses `focus` (when given).
    bool check(bool ok, QWidget* focus, const QString& message);
    // The field's trimmed text is not empty.
    bool requireText(QLineEdit* field, const QString& message);
    // The statement (bound values) finds no row: a name is not taken yet.
    bool requireNone(const QString& sql, const QVariantList& params, QWidget* focus, const QString& message);
    // The operator has the right to save here; else "您没有权限进行" + what.
    static bool requireRight(bool allowed, const QString& what);

    virtual void onActivate() {}
    void showEvent(QShowEvent* e) override;

private:
    QVBoxLayout* m_root = nullptr;
    QString m_addTitle;
    QString m_modiTitle;
    QString m_modiTag;
};
