// Returns at the till "退货": the sale is loaded by its number (typed, or
// picked in TF_Posxs_ThImport), the cashier drops lines and lowers
// quantities, the refund goes out over the tenders of TF_Posxs_Thje, and
// the return service posts it in one transaction; the ticket prints after.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/terminal/tillreturn.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Query;
}
namespace ui {
class DataGrid;
}

class TF_Posxs_Th : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Th(QWidget* parent = nullptr);

    QLabel* gldjh;
    QLineEdit* txsdh;
    QLabel* pos_xsrq;
    QLabel* hy_bh;
    QLineEdit* tspbh;
    QPushButton* btnImport;
    QPushButton* btnDel;
    QPushButton* btnSl;
    QPushButton* btnOk;
    QPushButton* btnExit;
    ui::DataGrid* cxGrid;
    db::Query* qryLines;
    QFrame* pnlSl;
    QLabel* g_name;
    QLabel* ysl;
    QLineEdit* txsl;
    QPushButton* btnOk2;
    QPushButton* btnExit2;

    void FormActivate();
    void setPosxsd();
    void tspbhChange();
    void btnDelClick();
    void btnSlClick();
    void btnOk2Click();
    void btnImportClick();
    // Refund and save; true when the return was posted.
    bool btnOkClick();

    // Closing with staged lines asks whether to post them, drop them or stay.
    void reject() override;

    QString returnNo() const { return m_returnNo; }
    const till::ReturnSource& source() const { return m_source; }
    // The number the last posted return took ("" before one).
    QString postedNo() const { return m_posted; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void okPressed() override { btnOkClick(); }
    void cancelPressed() override;
    void addPressed() override;

private:
    void showLines();
    qint64 currentLineId() const;
    QString m_returnNo;
    till::ReturnSource m_source;
    QString m_posted;
};

extern TF_Posxs_Th* F_Posxs_Th;
