// Member card settings "会员卡设置": the member levels and discount schemes
// (their dialogs open from here), the points rules with the member day, and
// the special-points goods chosen from the goods in use, optionally for a
// whole goods class. Every write is the services' (services/members/
// membersettings.h).
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "members/goodspoints.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QTabWidget;

namespace ui {
class NumberEdit;
}
class GoodsClassTree;

class TF_Hyksz : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Hyksz(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // ---- page "会员卡设置"
    forms::QueryView* Q_Hyfl = nullptr;   // "会员等级设置"
    QPushButton *btnAdd2 = nullptr, *btnModi2 = nullptr, *btnDele2 = nullptr, *btnExit2 = nullptr;
    forms::QueryView* Q_Hyyh = nullptr;   // "优惠方式设置"
    QPushButton *btnAdd1 = nullptr, *btnModi1 = nullptr, *btnDele1 = nullptr;
    // "积分设置"
    QComboBox* comJfgz = nullptr;         // "会员积分规则"
    ui::NumberEdit* tmfje = nullptr;      // "每消费" .. "元积一分"
    ui::NumberEdit* tdbjf = nullptr;            // "会员可以积" .. "倍积分"
    QDateEdit *dtpDb1 = nullptr, *dtpDb2 = nullptr;  // "会员多倍积分设置"
    QComboBox* comSrlx = nullptr;         // "当天" / "前后"
    ui::NumberEdit* tsrts = nullptr;            // days before "天"
    ui::NumberEdit* tsrbs = nullptr;            // "可以积" .. "倍积分" under "会员生日"
    QCheckBox* chkYelj = nullptr;         // "本次积分剩余金额累加到下次使用"
    QComboBox* comHyr = nullptr;          // "会员日选项"
    QDateEdit *dtpHyr1 = nullptr, *dtpHyr2 = nullptr;  // "单次会员日从"
    QComboBox *comMy1 = nullptr, *comMy2 = nullptr;    // "每月会员日从" .. "至" .. "日"
    ui::NumberEdit* thyrzk = nullptr;     // "会员日所有商品折扣："
    QPushButton* btnSave1 = nullptr;      // "保存"
    // ---- page "特殊商品积分设置"
    forms::QueryView* Q_Tssp = nullptr;   // "特殊商品列表"
    QPushButton *btnModi = nullptr, *btnDele = nullptr;
    QLineEdit* tname = nullptr;           // "商品类别："
    forms::QueryView* Q_Goods1 = nullptr; // "所有商品"
    QPushButton* btnAdd = nullptr;        // "添加"
    QFrame* classPanel = nullptr;         // the class chooser
    GoodsClassTree* Q_GoodsClass = nullptr;
    QPushButton *btnOk = nullptr, *btnQuit = nullptr;

    void btnAdd2Click();
    void btnModi2Click();
    void btnDele2Click();
    void btnAdd1Click();
    void btnModi1Click();
    void btnDele1Click();
    void btnSave1Click();
    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnOkClick();
    void btnQuitClick();
    void tnameClick();
    // The class code the goods list is narrowed to ("" for all).
    QString classFilter() const { return m_classCode; }

protected:
    void onActivate() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loadRules();
    void openSpecialPage();
    void editScheme(bool adding);
    void editSpecial(bool adding);
    QString m_classCode;
};

// "特殊商品积分": the points one piece of a goods earns, for that goods or its
// whole class. Opened with FormArgs{key the goods code, mode "class" when the
// class box may be ticked}; the result is "1" after a save.
class SpecialPointsEditor : public GoodsPointsDialog {
    Q_OBJECT
public:
    QLineEdit* tgname = nullptr;   // "商品名称："
    QCheckBox* chkClass = nullptr; // "将此项特殊商品作用于该类别中所有商品"

    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_result; }
    void btnOKClick() override;

protected:
    SpecialPointsEditor(QWidget* parent, const QString& objectName, bool adding);

private:
    bool m_adding;
    QString m_goods;
    QVariant m_result;
};

class TF_Hyksz_Add : public SpecialPointsEditor {
    Q_OBJECT
public:
    explicit TF_Hyksz_Add(QWidget* parent = nullptr);
};
class TF_Hyksz_Modi : public SpecialPointsEditor {
    Q_OBJECT
public:
    explicit TF_Hyksz_Modi(QWidget* parent = nullptr);
};

extern TF_Hyksz* F_Hyksz;
extern TF_Hyksz_Add* F_Hyksz_Add;
extern TF_Hyksz_Modi* F_Hyksz_Modi;
