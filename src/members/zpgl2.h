// The gift catalogue "赠品管理" of the maintenance window: gift articles with
// a stock count of their own (jxc_zpxx), searched, added, changed, received
// and deleted, and the movements of the focused article (its receipts in the
// period, its redemptions and gift-giving lines). The dialogs TF_Zpgl2_Add,
// TF_Zpgl2_Modi and TF_Zpgl2_Jh share one layout (GiftArticleDialog); the
// modify and receipt dialogs are opened with FormArgs{.key = article code}.
// Every write is the services' (services/members/gifts.h).
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "platform/ui/basedialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_Zpgl2 : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Zpgl2(QWidget* parent = nullptr);

    QPushButton* btnExit = nullptr;  // "退出"
    QPushButton* btnJh = nullptr;    // "进货"
    QPushButton* btnAdd = nullptr;   // "增加"
    QPushButton* btnModi = nullptr;  // "修改"
    QPushButton* btnDel = nullptr;   // "删除"
    QLineEdit* tkey = nullptr;       // "输入赠品相关信息进行查询赠品："
    QPushButton* btnCx = nullptr;    // "查询(F2)"
    forms::QueryView* articles = nullptr;
    QLabel* lName = nullptr;         // after "单据的详细信息："
    Period period;                   // "查询日期："
    QPushButton* btnCx2 = nullptr;   // "查询(F3)"
    forms::QueryView* movements = nullptr;

    void btnCxClick();
    // The focused article's movements (an empty list without articles).
    void showMovements();
    void btnAddClick();
    void btnModiClick();
    void btnJhClick();
    void btnDelClick();

protected:
    void onActivate() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_code;  // the article whose movements are shown
};

// The one layout of the three article dialogs.
class GiftArticleDialog : public ui::BaseDialog, public forms::FormWithArgs {
    Q_OBJECT
public:
    enum class Mode { Add, Modify, Receive };

    QGroupBox* group = nullptr;       // "赠品信息" / "进货信息"
    QLineEdit* tsn = nullptr;         // "赠品编号："
    QLineEdit* tname = nullptr;       // "赠品名称："
    ui::NumberEdit* tsl = nullptr;    // "库存数量："
    ui::NumberEdit* tjf = nullptr;    // "兑换积分：" / "进货数量："
    QPushButton* btnOK = nullptr;     // "确定(F5)"
    QPushButton* btnExit = nullptr;   // "取消(Esc)"

    void setFormArgs(const forms::FormArgs& args) override;
    void btnOKClick();

protected:
    GiftArticleDialog(QWidget* parent, Mode mode, const QString& objectName, const QString& title);
    void okPressed() override { btnOKClick(); }
    void showEvent(QShowEvent* e) override;

private:
    Mode m_mode;
    QString m_code;
};

class TF_Zpgl2_Add : public GiftArticleDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl2_Add(QWidget* parent = nullptr);
};
class TF_Zpgl2_Modi : public GiftArticleDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl2_Modi(QWidget* parent = nullptr);
};
class TF_Zpgl2_Jh : public GiftArticleDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl2_Jh(QWidget* parent = nullptr);
};

extern TF_Zpgl2* F_Zpgl2;
extern TF_Zpgl2_Add* F_Zpgl2_Add;
extern TF_Zpgl2_Modi* F_Zpgl2_Modi;
extern TF_Zpgl2_Jh* F_Zpgl2_Jh;
