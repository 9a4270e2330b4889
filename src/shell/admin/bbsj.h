// The report-designer launcher "报表设计": one button per report template of
// the system; a button opens its template (report/<file>) in the designer,
// or a new empty template under that name when the file is missing.
#pragma once

#include "platform/report/report.h"
#include "platform/ui/basedialog.h"

#include <QVector>

class QPushButton;

class TF_Bbsj : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget* parent = nullptr);

    struct Entry {
        const char* caption;
        const char* file;
        bool shown;
    };
    // The buttons in their order (captions and template files).
    static const QVector<Entry>& entries();

    QVector<QPushButton*> buttons;   // one per entry, in order
    QPushButton* btnExit = nullptr;
    report::Report* frxReport1 = nullptr;

    // Opens the template of the entry at `index` in the designer.
    void openTemplate(int index);
    QPushButton* buttonFor(const QString& file) const;
};

extern TF_Bbsj* F_Bbsj;
