// The base of the dialogs that run one tool on the data (recalculations,
// synchronisations, re-pricing): an explanatory panel, a few captioned
// fields, and "确定(F5)" / "退出(Esc)". F5 runs the tool (okPressed), Esc
// closes.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>

class QFormLayout;
class QPushButton;

namespace forms {

class ToolDialogBase : public ui::BaseDialog {
    Q_OBJECT
public:
    QPushButton* btnSave = nullptr;    // "确定(F5)"
    QPushButton* btnExit = nullptr;    // "退出(Esc)"

protected:
    // The panel's title and lines of explanation.
    ToolDialogBase(QWidget* parent, const QString& objectName, const QString& title, const QString& panelTitle,
                   const QString& panelText, const QSize& size);
    // Adds a captioned field under the panel.
    void addField(const QString& caption, QWidget* field);
    // The fields' layout, for rows of more than one control.
    QFormLayout* fieldsLayout() const { return m_fields; }

private:
    QFormLayout* m_fields = nullptr;
};

}  // namespace forms
