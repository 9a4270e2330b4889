// What the lending dialogs share: the title row with the document number,
// the goods group "商品信息" of captioned values and its filling from the
// goods, the day of a lending dialog as text.
#pragma once

#include <QString>
#include <initializer_list>
#include <utility>

class QGroupBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace lendingform {

// "yyyy-MM-dd" of today.
QString Today();

// The date the picker shows, "yyyy-MM-dd", once a day after today was asked
// about: on No the picker goes back to today (quietly) and today is answered.
QString ChosenDate(QDateEdit* picker);

// The large title, then at the right the number's caption and the number
// in red (its label in *number, named "lblNo").
QHBoxLayout* TitleRow(QWidget* parent, const QString& title, const QString& numberCaption, QLabel** number);

// The group "商品信息": two captioned values a row, each value label made,
// named and handed back through its pointer.
QGroupBox* GoodsInfoBox(QWidget* parent, std::initializer_list<std::pair<const char*, QLabel**>> rows, int valueWidth);

// Shows the goods' code, name, size, unit, maker, colour and note
// in these labels (in that order).
void ShowGoods(const QString& goods, std::initializer_list<QLabel*> labels);

}  // namespace lendingform
