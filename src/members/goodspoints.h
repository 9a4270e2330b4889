// The dialogs that price one goods item in points (the points a piece earns,
// the points a gift costs): the goods shown read-only in a box "商品信息",
// a row "<caption> [points] 分" whose points are a whole number typed as it
// stands (refused as "积分" at the save), and the buttons "确定(F5)" and
// "退出(Esc)".
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace gifts {
struct GiftGoods;
}
namespace ui {
class NumberEdit;
}

class GoodsPointsDialog : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    QLineEdit* tsn = nullptr;     // "商品编号："
    QLineEdit* tgg = nullptr;     // "规格型号："
    QLineEdit* tdw = nullptr;     // "单        位："
    QLineEdit* tsccs = nullptr;   // "生产厂商："
    QLineEdit* tcolor = nullptr;  // "颜        色："
    QLineEdit* tkc = nullptr;     // "当前库存："
    QLineEdit* tbz = nullptr;     // "备        注："
    ui::NumberEdit* tjf = nullptr;  // the points, 0 .. 99999
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // Saves the points; closes the dialog when they were taken.
    virtual void btnOKClick() = 0;

protected:
    GoodsPointsDialog(QWidget* parent, const QString& objectName, const QString& title);
    // The goods box; its name field ("商品名称：") is named `nameField`.
    QLineEdit* addGoodsBox(QVBoxLayout* v, const char* nameField);
    // "<caption> [points] 分": the points field `tjf`, at a width of 90.
    void addPointsRow(QVBoxLayout* v, const QString& caption);
    // The points as typed; a text that is no whole number from 0 to 99999
    // is refused naming "积分", the field focused, and the answer is false.
    bool readPoints(double* points);
    // The closing buttons; "确定(F5)" runs btnOKClick.
    void addButtons(QVBoxLayout* v);
    // Shows the goods in the box.
    void showGoods(const gifts::GiftGoods& g);
    void okPressed() override { btnOKClick(); }

private:
    QLineEdit* m_name = nullptr;
};
