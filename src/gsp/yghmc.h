// The employee roster of the compliance records: the list TF_Yghmc
// ("员工花名册": search, print, export) and the dialog TF_Yghmc_Sele
// ("员工设置") adding and changing one employee (services/gsp/roster.h).
#pragma once

#include "forms/editform.h"
#include "forms/listform.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// The inherited list supplies the query, the current row and the toolbar helpers; this class adds
// the search, the columns and the actions.
class TF_Yghmc : public ListFormBase {
    Q_OBJECT
public:
    explicit TF_Yghmc(QWidget* parent = nullptr);

    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch2 = nullptr;  // 查询(F2)
    QPushButton* btn_Add = nullptr;
    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Export = nullptr;
    QPushButton* btn_Exit = nullptr;

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_PrinClick();
    void btn_ExportClick();

protected:
    void onActivate() override;
    void reopenList() override;
};

// One instance serves both adding and changing; isModi() tells which, and key() gives the
// employee's id when changing.
class TF_Yghmc_Sele : public EditFormBase {
    Q_OBJECT
public:
    explicit TF_Yghmc_Sele(QWidget* parent = nullptr);

    // Each is bound to one text column of the roster and limited to a fixed length.
    QLineEdit *tname = nullptr, *tduty = nullptr, *tmz = nullptr, *tjg = nullptr, *txl = nullptr, *tzy = nullptr,
              *tjszc = nullptr, *tzyzg = nullptr, *tpddw = nullptr, *tgw = nullptr, *tdabh = nullptr;
    // comSex has fixed entries; the other two are refilled by onActivate.
    QComboBox *comSex = nullptr, *comFd = nullptr, *comDept = nullptr;
    QDateEdit *dateCsrq = nullptr, *dateBysj = nullptr, *dateGsny = nullptr;
    QCheckBox *chkLz = nullptr, *chkYs = nullptr;

    void btnOKClick();

protected:
    void onActivate() override;
    void onLoaded() override;
    // Sends the base class's OK to the same saving as a direct call.
    void okPressed() override { btnOKClick(); }
};

extern TF_Yghmc* F_Yghmc;
extern TF_Yghmc_Sele* F_Yghmc_Sele;
