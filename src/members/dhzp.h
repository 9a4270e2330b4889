// The redemption of member points for gift goods "兑换赠品", in both programs:
// the member found by card number or telephone (or a walk-in customer), the
// gifts picked from the chosen warehouse collected as lines under the shown
// number and the operator's name, their quantities, and the posting. The
// rules and every write are the services' (services/members/gifts.h).
// Opened with FormArgs{.key = card number} the member is looked up at once.
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "services/members/gifts.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

namespace forms {
class PickerPanel;
}

class TF_Dhzp : public forms::QueryFormBase, public forms::FormWithArgs {
    Q_OBJECT
public:
    explicit TF_Dhzp(QWidget* parent = nullptr);

    // ---- header
    QLabel* lDjh = nullptr;          // "兑换单号：", red bold
    QLineEdit* thy = nullptr;        // "会员卡号或电话(F6)："
    QCheckBox* cbPt = nullptr;       // "普通顾客(F7)"
    QLineEdit* lHybh = nullptr;      // "会员编号："
    QLineEdit* lHyname = nullptr;    // "会员名称："
    QLineEdit* lHyjb = nullptr;      // "会员级别："
    QLineEdit* lHyjf = nullptr;      // "会员积分："
    // ---- toolbar
    QLineEdit* tgoods = nullptr;     // "赠品名称(F2)："
    QPushButton* btnGoods = nullptr; // opens the gift picker
    QComboBox* cbCk = nullptr;       // "选择仓库："
    QPushButton* btnDel = nullptr;   // "删除(F3)"
    QPushButton* btnSl = nullptr;    // "数量(F4)"
    QPushButton* btnOk = nullptr;    // "确定(F5)"
    QPushButton* btnExit = nullptr;  // "退出(Esc)"
    forms::QueryView* lines = nullptr;
    forms::PickerPanel* picker = nullptr;
    // ---- quantity panel
    QFrame* pnlSl = nullptr;
    QLabel* lSlName = nullptr;       // "商品名称："
    QLabel* lSlOld = nullptr;        // "原  数  量："
    ui::NumberEdit* tSlNew = nullptr;  // "新  数  量："
    QPushButton* btnSlOk = nullptr;  // "确定"
    QPushButton* btnSlExit = nullptr;  // "退出"

    void setFormArgs(const forms::FormArgs& args) override { m_card = args.key.toString(); }
    QString number() const { return m_number; }

    // Enter in the member box.
    void memberSearch();
    void walkInClicked();
    void btnGoodsClick();
    // A gift picked: one unit of it onto the lines.
    void addGoods();
    void btnDelClick();
    void btnSlClick();
    void btnSlOkClick();
    // Posts the document; true when it was posted (a refusal leaves it).
    bool btnOkClick();
    // Esc and the window's close: lines not posted are asked about first,
    // and a refused posting keeps the window open.
    void reject() override;

protected:
    void onActivate() override;
    void okPressed() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void startDocument(const QString& card);
    void clearMember();
    void openLines();
    void setPickerStatement();
    QString warehouse() const;
    QString m_card;
    QString m_number;
    QString m_picked;
    gifts::Member m_member;
};

extern TF_Dhzp* F_Dhzp;
