// The grid layout hint dialog and the saving and restoring of a list form's
// grid layout in the folder "Layout" beside the program.
//
// The workflow of a list form: its context-menu item "定义列表布局(&B)"
// first explains (ShowGridLayoutHint; its OK sets GridLayoutConfirmed to
// "1"), the user drags the columns, and the item, now captioned
// "保存当前列表布局(&B)", saves (SaveGridLayout). Each list form restores its
// layouts when it is activated (LoadGridLayout).
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class DataGrid;
}

class TF_GridMsg : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_GridMsg(QWidget* parent = nullptr);

    QLabel* Label1;  // "操作提示："
    QLabel* Label2;  // "您可以用鼠标调整当前列表中的列的宽度，"
    QLabel* Label3;  // "可以使用鼠标移动列的位置。"
    QLabel* Label4;  // "调整结束后使用"
    QLabel* Label5;  // "鼠标右键" (stressed)
    QLabel* Label6;  // "保存调整的结果。"
    QPushButton* btnOK;      // "确定(F5)"
    QPushButton* btnCancel;  // "退出(Esc)"

    void btnOKClick();      // confirms: GridLayoutConfirmed := "1", closes
    void btnCancelClick();  // closes

protected:
    void showEvent(QShowEvent* e) override;  // activation clears GridLayoutConfirmed
    void okPressed() override { btnOKClick(); }
    void cancelPressed() override { btnCancelClick(); }
};

extern TF_GridMsg* F_GridMsg;

// "1" while the layout hint is confirmed and the layout not yet saved.
extern QString GridLayoutConfirmed;

// The file a layout name is kept in: <program folder>/Layout/<name>.ini.
// Names are the forms' fixed layout names (letters, digits, '_'); any other
// name throws db::Error.
QString GridLayoutFile(const QString& name);

// Shows the hint (TF_GridMsg, created on first use) modally, then switches
// the grid's automatic column width off.
void ShowGridLayoutHint(ui::DataGrid* view);
// Stores the grid's layout under the name (creating the folder, replacing
// the file), tells "布局调整成功！" and clears GridLayoutConfirmed. A folder or
// file that cannot be written throws db::Error to the caller's handler.
void SaveGridLayout(const QString& name, ui::DataGrid* view);
// Clears GridLayoutConfirmed; when the name's file exists, switches the
// automatic column width off and restores the grid from it.
void LoadGridLayout(const QString& name, ui::DataGrid* view);

// The layout item of the list forms' context menus: its caption by the flag,
// and what choosing it does (hint first, then save).
QString GridLayoutMenuCaption();
void DefineGridLayout(const QString& name, ui::DataGrid* view);
