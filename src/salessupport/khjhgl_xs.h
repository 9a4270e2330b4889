// "新增借货转销售" (TF_Khjhgl_Xs, title "借货转销售"): the rest of one borrow
// line sold to the customer. The line is closed by an internal return and
// an audited sale takes the goods out, at the price and paid amount typed,
// the rent of the days so far charged unless "免收租金" is ticked: out of the
// deposit still held as far as it goes ("扣除押金"), the rest taken with the
// sale ("另收租金"); what the deposit holds after the rent is paid back
// ("退回押金", shown as it follows the deduction).
#pragma once

#include "platform/ui/basedialog.h"
#include "services/salessupport/lending.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

class TF_Khjhgl_Xs : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Xs(QWidget* parent = nullptr);

    // Opens the dialog on the borrow line; true when the sale was saved.
    bool sell(qint64 borrowLineId);

    QLabel* lblNo = nullptr;  // the sale's number
    QLabel *lblKh = nullptr, *lblCk = nullptr, *lblGsn = nullptr, *lblGname = nullptr, *lblJhrq = nullptr,
           *lblJhsl = nullptr, *lblJhdj = nullptr, *lblXssl = nullptr, *lblTs = nullptr, *lblPh = nullptr,
           *lblScrq = nullptr, *lblYxq = nullptr;
    QDateEdit* dateXs = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QLineEdit* tdj = nullptr;    // 销售单价
    QLineEdit* tyfje = nullptr;  // 应付金额 (read-only)
    QLineEdit* tsfje = nullptr;  // 实付金额
    QLineEdit* tlsj = nullptr;   // 零售价 (read-only, with cs_lsj)
    QCheckBox* chkMzj = nullptr; // 免收租金
    QLineEdit* tkcyj = nullptr;  // 扣除押金
    QLineEdit* tlszj = nullptr;  // 另收租金
    QLineEdit* tthyj = nullptr;  // 退回押金 (read-only)
    QLineEdit* tzj = nullptr;    // 单位租金 (read-only)
    QLineEdit* tkyyj = nullptr;  // 可用押金 (read-only)
    QComboBox* comKmmc = nullptr;
    QComboBox* comJsfs = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void priceChanged();
    void freeRentToggled();
    void deductionChanged();
    void dateChanged();
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    lending::ConversionStart m_start;
    qint64 m_line = 0;
    QString m_shownDate;
    bool m_saved = false;
};

extern TF_Khjhgl_Xs* F_Khjhgl_Xs;
