// Small pieces the administration forms share and later list forms can use:
// the search-field filter that refuses the characters search keys may not
// hold, the save-file prompt of grid exports (opened through the modal
// service, so tests answer it), the button row of list forms and the "no
// right" notice.
#pragma once

#include <QPushButton>
#include <QString>
#include <QValidator>

class QBoxLayout;
class QLineEdit;
class QWidget;

namespace shell {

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
// ui::showModal); "" when cancelled. The suffix is added when missing.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggestedName, const QString& suffix);

// A push button with its object name (the control's name) and caption.
QPushButton* MakeButton(QWidget* parent, const QString& objectName, const QString& caption, int minWidth = 84);

// "您没有权限进行" + what, titled "系统提示" with the information icon.
void ShowNoRight(const QString& what);

}  // namespace shell
