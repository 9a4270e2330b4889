// Discount schemes and top-up gift rules: the scheme dialogs "优惠方式设置"
// (a new scheme, or the scheme whose id is the key), the rule list
// "会员充值赠送设置" and the rule dialog "充值赠送设置". A scheme dialog
// answers "zs" when its opener should show the rule list next (a top-up gift
// scheme was saved, or its gift button pressed). Every write is the
// services' (services/members/membersettings.h).
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class NumberEdit;
}

class SchemeEditor : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    QLineEdit* tname = nullptr;          // "优惠名称：" / "会员卡名称："
    QComboBox* comZl = nullptr;          // "优惠种类："
    QWidget* panelCoef = nullptr;        // "实际存款=所存金额 X "
    ui::NumberEdit* tyh1 = nullptr;
    QWidget* panelCash = nullptr;        // "累计消费", "转换现金"
    ui::NumberEdit* tyh2 = nullptr;
    ui::NumberEdit* tyh3 = nullptr;
    QWidget* panelGift = nullptr;
    QPushButton* btnZs = nullptr;        // "充值赠送金额设置"
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_result; }
    void btnSaveClick();
    void btnZsClick();
    bool giftExists() const { return m_giftExists; }

protected:
    SchemeEditor(QWidget* parent, const QString& objectName, bool adding);
    void okPressed() override;

private:
    void kindChanged(int kind);
    void showPanel(int kind);
    bool m_adding;
    qint64 m_id = 0;
    bool m_giftExists = false;
    QVariant m_result;
};

class TF_Hyyh_Add : public SchemeEditor {
    Q_OBJECT
public:
    explicit TF_Hyyh_Add(QWidget* parent = nullptr);
};
class TF_Hyyh_Modi : public SchemeEditor {
    Q_OBJECT
public:
    explicit TF_Hyyh_Modi(QWidget* parent = nullptr);
};

// "会员充值赠送设置": every top-up gift rule.
class TF_Hyzs : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Hyzs(QWidget* parent = nullptr);
    forms::QueryView* Q_GhsDJ = nullptr;
    QPushButton *btn_Add = nullptr, *btn_Modi = nullptr, *btn_Dele = nullptr, *btn_Export = nullptr,
                *btn_Exit = nullptr;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_ExportClick();

protected:
    void onActivate() override;
};

// "充值赠送设置": one rule; FormArgs{mode "add" or "modi", key the rule's id}.
class TF_Hyzs_Sele : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Hyzs_Sele(QWidget* parent = nullptr);
    ui::NumberEdit* tczje = nullptr;  // "充值："
    ui::NumberEdit* tzsje = nullptr;  // "赠送："
    QComboBox* comZsfs = nullptr;     // "赠送方式："
    QLabel* lblMyje = nullptr;        // "每次赠送："
    ui::NumberEdit* tmyje = nullptr;
    QPushButton *btnOK = nullptr, *btnExit = nullptr;

    void setFormArgs(const forms::FormArgs& args) override;
    QVariant formResult() const override { return m_result; }
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    QString m_mode;
    qint64 m_id = 0;
    QVariant m_result;
};

extern TF_Hyyh_Add* F_Hyyh_Add;
extern TF_Hyyh_Modi* F_Hyyh_Modi;
extern TF_Hyzs* F_Hyzs;
extern TF_Hyzs_Sele* F_Hyzs_Sele;
