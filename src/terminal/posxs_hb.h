// The shift handover "交班小票": the cashier's sales, returns, cash moves
// and member top-ups of the shift by tender (services/terminal/handover.h),
// the amount due and the amount handed in, written as one handover record
// and printed as a ticket; and the page of earlier handovers.
#pragma once

#include "forms/formregistry.h"
#include "platform/ui/basedialog.h"
#include "services/terminal/handover.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

class TF_Posxs_Hb : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Posxs_Hb(QWidget* parent = nullptr);

    QTabWidget* pages;
    QDateTimeEdit* tbegin;
    QDateTimeEdit* tend;
    QLabel* a_name;
    // The total labels, by the column of jxc_poshb they are saved into.
    QMap<QString, QLabel*> totals;
    QLineEdit* tsjje;
    QLineEdit* tnote;
    QCheckBox* chkPrin;
    QPushButton* btnJbtj;
    QPushButton* btnOK;
    QPushButton* btnExit;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QComboBox* comCzy;
    QPushButton* btnSearch1;
    QPushButton* btn_ChaKan;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    ui::DataGrid* cxGrid;
    db::Query* qryHb;

    void FormActivate();
    void btnJbtjClick();
    void btnOKClick();
    void btnSearch1Click();
    void btn_ChaKanClick();
    void btn_ExportClick();
    // Prints the handover record `id` (preview by the ticket settings).
    void prinJbxp(qint64 id);

    // Mode "pos" and the shift's start ("yyyy-MM-dd HH:mm:ss") as key; the
    // result is "1" after a confirmed handover.
    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_confirmed ? QVariant(QStringLiteral("1")) : QVariant(); }
    // The id of the record the last confirmation wrote.
    qint64 savedId() const { return m_savedId; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override;
    void addPressed() override;

private:
    till::HandoverTotals m_totals;
    QString m_start;
    bool m_confirmed = false;
    qint64 m_savedId = 0;
};

extern TF_Posxs_Hb* F_Posxs_Hb;
