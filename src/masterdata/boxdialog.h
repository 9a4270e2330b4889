// A small dialog of captioned boxes in a column with an OK and a cancel
// button: the criteria dialogs of the registers ("客户查找", "员工查询",
// "仓库查找" ...) and the FTP settings. A dialog adds its boxes in its
// constructor and reads them when run() says it was confirmed.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace masterdata {

class BoxDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the dialog modally; true when it was confirmed.
    bool run();

protected:
    BoxDialog(QWidget* parent, const QString& objectName, const QString& title,
                   const QString& okCaption = QStringLiteral("确定(F5)"),
                   const QString& cancelCaption = QStringLiteral("取消(Esc)"));
    // A captioned line edit of at most `maxLength` characters in the next row.
    QLineEdit* addText(const QString& caption, const QString& objectName, int maxLength);
    // A captioned combo box in the next row.
    QComboBox* addCombo(const QString& caption, const QString& objectName);
    // A note across the dialog in the next row.
    void addNote(const QString& text);
    void okPressed() override { accept(); }

private:
    QGridLayout* m_grid = nullptr;
    int m_rows = 0;
};

}  // namespace masterdata
