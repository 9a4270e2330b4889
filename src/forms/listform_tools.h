// Small pieces every form of the system builds with: the push buttons of
// toolbars and button rows, the search field that refuses the characters a
// search key may not hold, the save-file prompt of grid exports (opened
// through the modal service, so tests answer it) and the "no right" notice.
#pragma once

#include <QPushButton>
#include <QString>
#include <QValidator>
#include <functional>
#include <initializer_list>

#include "forms/formregistry.h"

class QBoxLayout;
class QDateEdit;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace forms {

// Refuses, as they are typed or pasted, the characters ! " % & ' , = ? [ \ ] ^ @.
class SearchKeyValidator : public QValidator {
public:
    explicit SearchKeyValidator(QObject* parent = nullptr) : QValidator(parent) {}
    State validate(QString& input, int& pos) const override;
    static bool isRefused(QChar c);
};
// Puts the validator on a search field.
void RefuseSearchKeyChars(QLineEdit* edit);

// Asks for the name of a file to write (a QFileDialog shown through
// ui::showModal); "" when cancelled. The suffix is added when missing; a
// workbook (suffix "xlsx") named "name.xls" is written as "name.xlsx", the
// format the exports write, and the dialog asks before replacing that file.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggestedName, const QString& suffix);

// Asks for a folder, or for an existing file to read; "" when cancelled.
QString AskFolder(QWidget* parent, const QString& caption, const QString& start = {});
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter = {},
                        const QString& start = {});

// A push button with its object name (the control's name) and caption; it
// never becomes the default button, so Enter keeps its meaning in the form.
QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, int minWidth = 84);

// The closing row of a small dialog, added right-aligned to `into`: the
// confirming button (its name and caption) and the button that rejects the
// dialog (its name; its caption "退出(Esc)" unless given). The caller
// connects the confirming button.
void AddDialogButtons(QDialog* dialog, QBoxLayout* into, QPushButton*& confirm, const QString& confirmName,
                      const QString& confirmCaption, QPushButton*& exit, const QString& exitName,
                      const QString& exitCaption = QStringLiteral("退出(Esc)"));

// A line edit with its object name and the longest text it takes.
QLineEdit* MakeLineEdit(QWidget* parent, const QString& objectName, int maxLength);

// A date field that may stay empty: its blank (shown as nothing) is its
// earliest date, 1900-01-01, and a binding keeps it as "".
QDateEdit* MakeOptionalDateEdit(QWidget* parent, const QString& objectName);

// A note beside or under fields (what a value means), in the notes' blue.
QLabel* MakeNote(QWidget* parent, const QString& text);

// A number field without spin buttons, right-aligned: `decimals` decimals
// from 0 up to `maximum`.
QDoubleSpinBox* MakeNumberEdit(QWidget* parent, const QString& objectName, int decimals, double maximum);
// A price field: the price decimals of the settings and the currency
// symbol in front (ApplyPriceFormatToEdit on a number field).
QDoubleSpinBox* MakePriceEdit(QWidget* parent, const QString& objectName);
// An amount of money that may be negative (a voucher, an opening balance,
// an invoiced amount): the price format of the settings, the currency
// symbol in front, up to ten digits before the point either way.
QDoubleSpinBox* MakeAmountEdit(QWidget* parent, const QString& objectName);

// The caption of a field: the text of the label that has it as its buddy
// and ends in a colon, without the colon ("预设进价：" -> "预设进价");
// empty when there is none.
QString CaptionOf(const QWidget* field);

// Price fields that refuse a price below zero at the save: the field takes
// a minus sign as typed (a spin box would drop it and keep the old value),
// and CheckPricesNotNegative names the field.
void TakeMinusSign(QDoubleSpinBox* e);
// The first of `fields` holding a price below zero, or text that is no
// number, is told with its caption ("…不能为负数！", "…必须是数字！") and
// focused; false then. A price is saved as shown, never turned into 0.
bool CheckPricesNotNegative(const QList<QDoubleSpinBox*>& fields);

// "您没有权限进行" + what, titled "系统提示" with the information icon.
void ShowNoRight(const QString& what);
// The main window's refusal of a form: "您没有权限进行" + what and the
// reminder that no warehouse may be open to the operator.
void ShowFormRefusal(const QString& what);
// Opens the form `key` (through OpenForm, with `prepare` and `args`) when the
// operator holds the right `module` at one of `rights`; otherwise shows the
// main window's refusal with `refusal` and returns -1.
int OpenFormWithRight(const QString& key, const QString& module, std::initializer_list<int> rights, const QString& refusal,
                      const std::function<void(QDialog*)>& prepare = {}, const FormArgs& args = {});

}  // namespace forms
