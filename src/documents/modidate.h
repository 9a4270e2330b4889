// "修改开单日期": the date of a pending stock document changed (split, bundle,
// and the other stock documents that keep a header and lines). A new date
// shows the number the document will carry (drawn over its kind's header
// and lines, NextDocNoOverBoth), the old date the old number; a date after
// today is asked about. It writes nothing: the caller renumbers in its own
// transaction and reads the date back.
#pragma once

#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;

class TF_ModiDate : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_ModiDate(QWidget* parent = nullptr);
    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

    // Asks for the new date of document `no` dated `date` ("yyyy-MM-dd");
    // true with *newDate when saved with a date of its own.
    static bool Ask(const QString& no, const QString& date, QString* newDate);
    void dateCgChange();

private:
    QString m_no, m_date;
    bool m_setting = false;
};
extern TF_ModiDate* F_ModiDate;
