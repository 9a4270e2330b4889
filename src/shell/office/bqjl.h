// The shop's sticky note "便签记录": one formatted note that every operator
// sees and edits, kept as Qt rich text in the first row of jxc_bqjl.
#pragma once

#include "platform/ui/basedialog.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

class TF_Bqjl : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget* parent = nullptr);

    QTextEdit* bqNote;
    QToolButton* btnTime;  // inserts the local time
    QToolButton* btnBold;
    QToolButton* btnItalic;
    QToolButton* btnUnderline;
    QFontComboBox* cbFont;   // "字体"
    QComboBox* seSize;       // "大小", 8 .. 36 points
    QComboBox* cbColor;      // text colour
    QLineEdit* tFind;        // "请输入要查找的文字信息："
    QPushButton* btnFind;    // "查找(F5)"

    // Opening: the note read again, the tools reset.
    void FormActivate();
    void btnTimeClick();
    void btnBoldClick();
    void btnItalicClick();
    void btnUnderlineClick();
    // Selects the first character of the first occurrence of the find text
    // (ignoring case); nothing when the text is empty or not found.
    void btnFindClick();
    // Closing: an emptied note reads "无内容"; a changed note is written.
    void FormClose();

    // The stored form of a note and the note of a stored value (rich text,
    // or plain text written by an earlier version).
    static QString storedNote(const QTextDocument* doc);
    static void loadNote(QTextDocument* doc, const QString& stored);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void okPressed() override { btnFindClick(); }

private:
    void mergeFormat(const QTextCharFormat& f);
    qint64 m_rowId = 0;  // id of the row edited; 0 while the table has none
};

extern TF_Bqjl* F_Bqjl;
