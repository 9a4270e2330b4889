// Goods given back against a loan. "新增还货" (TF_Khjhgl_Hh, title "客户还货")
// opens on a whole borrow document or one of its lines, proposes every open
// line whole with the rent of the days since the borrow charged against the
// deposit still free, lets each line be changed in "商品信息(商品借货)"
// (TF_Khjhgl_Hh_Sele) or dropped, and saves the return audited at once.
#pragma once

#include "platform/db/db.h"
#include "platform/ui/basedialog.h"
#include "services/salessupport/lending.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
namespace ui {
class DataGrid;
}

class TF_Khjhgl_Hh : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Hh(QWidget* parent = nullptr);

    // Opens the window on the source; true when a return was saved.
    bool returnFrom(const lending::ReturnSource& source);

    QLabel* lblNo = nullptr;  // 单号
    QLabel* lblKh = nullptr;  // 客户名称
    QLabel* lblCk = nullptr;  // 收货仓库
    QDateEdit* dateHh = nullptr;
    ui::DataGrid* cxGrid1 = nullptr;
    QComboBox* comUser = nullptr;
    QLineEdit* tnote = nullptr;
    QPushButton *btnModi = nullptr, *btnDel = nullptr, *btnPrin = nullptr, *btnOK = nullptr, *btnExit = nullptr;

    db::Query* lines() { return &m_lines; }
    QString number() const;
    void dateChanged();
    void btnModiClick();
    void btnDelClick();
    void btnPrinClick();
    // "确定(F5)": the question, then the save; true when saved.
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    void reopen(qint64 focusId = 0);
    lending::ReturnStart m_start;
    QString m_shownDate;
    bool m_saved = false;
    db::Query m_lines;
};

class TF_Khjhgl_Hh_Sele : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Hh_Sele(QWidget* parent = nullptr);
    // Opens the editor on the scratch row; true when it was changed.
    bool edit(qint64 scratchId);

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gsccs = nullptr,
           *colorname = nullptr, *jhsl = nullptr, *gbz = nullptr, *tph = nullptr, *tscrq = nullptr, *tyxq = nullptr;
    QLineEdit* tsl = nullptr;    // 数量
    QLineEdit* tzj = nullptr;    // 每天租金
    QLineEdit* tts = nullptr;    // 租借天数
    QLineEdit* tzzj = nullptr;   // 租金合计
    QLineEdit* tqcyj = nullptr;  // 期初押金 (read-only)
    QLineEdit* tyyyj = nullptr;  // 已用押金 (read-only)
    QLineEdit* tkyyj = nullptr;  // 可用押金
    QLineEdit* tthyj = nullptr;  // 退回押金
    QLineEdit* tlszj = nullptr;  // 另收租金 (read-only): rent beyond the usable deposit
    QComboBox* comKmmc = nullptr;
    QLineEdit* tmax = nullptr;   // 最大数量 (hidden)
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    // A new quantity: rent total = days x quantity x daily rent, refund =
    // usable deposit - rent total (not below 0).
    void quantityChanged();
    // The rent beyond the usable deposit, paid apart: shown as the rent
    // total or the usable deposit change.
    void showRentBeyondDeposit();
    bool btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    qint64 m_id = 0;
    bool m_filling = false;
    bool m_written = false;
};

extern TF_Khjhgl_Hh* F_Khjhgl_Hh;
extern TF_Khjhgl_Hh_Sele* F_Khjhgl_Hh_Sele;
