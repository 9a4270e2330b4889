// The fixed-asset register: the list TF_Gdzc ("固定资产台帐") of the
// movements of a period (all, increases or decreases, a keyword), printed
// through report\gdzc.fr3, and the entry dialog TF_Gdzc_Zj ("资产信息"),
// opened with FormArgs{"add"} or {"modi", row id}, its result the saved
// row's id. Leaving the number box of a new movement (or a changed number)
// fills the asset's data from its first row. Every write is the asset
// service's (services/finance/assets.h).
#pragma once

#include "finance/entrydialog.h"
#include "forms/queryform.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_Gdzc : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Gdzc(QWidget* parent = nullptr);
    QPushButton* btnAdd = nullptr;     // "增加"
    QPushButton* btnModi = nullptr;    // "修改"
    QPushButton* btnDel = nullptr;     // "删除"
    QPushButton* btnExport = nullptr;  // "导出"
    QPushButton* btnPrint = nullptr;   // "打印"
    QPushButton* btnExit = nullptr;    // "退出"
    Period period;                     // "查询日期："
    QComboBox* comType = nullptr;      // "资产类型：" 全部 / 增加 / 减少
    QLineEdit* tkey = nullptr;         // "资产编号/名称/类别/规格/附加说明："
    QPushButton* btnSearch = nullptr;  // "查询(F2)"
    forms::QueryView* list = nullptr;

    void btnSearchClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();
    void btnExportClick();
    // The popup's "显示增加资产(&X)", "显示减少资产(&Y)", "显示所有(&Z)".
    void showOnly(int direction);

protected:
    void onActivate() override;

private:
    void edit(const forms::FormArgs& args);
};

class TF_Gdzc_Zj : public finance_forms::EntryDialog {
    Q_OBJECT
public:
    explicit TF_Gdzc_Zj(QWidget* parent = nullptr);
    QLineEdit* tbh = nullptr;       // "资产编号："
    QLineEdit* tmc = nullptr;       // "资产名称："
    QLineEdit* tlx = nullptr;       // "资产类别："
    QDateEdit* tdate = nullptr;     // "发生日期："
    QLineEdit* tdw = nullptr;       // "单位："
    ui::NumberEdit* tje = nullptr;  // "金额："
    QLineEdit* tbm = nullptr;       // "使用部门："
    QLineEdit* tzjys = nullptr;     // "折旧月数："
    QLineEdit* tggxh = nullptr;     // "规格型号："
    QLineEdit* tnbfl = nullptr;     // "内部分类："
    QLineEdit* tghs = nullptr;      // "供应商："
    QComboBox* comUser = nullptr;   // "经办人："
    QLineEdit* tnote = nullptr;     // "附加说明："

    void FormActivate() override;
    // Leaving the number box.
    void tbhExit();
    void btnOKClick() override;

private:
    QString m_loadedNumber;
};

extern TF_Gdzc* F_Gdzc;
extern TF_Gdzc_Zj* F_Gdzc_Zj;
