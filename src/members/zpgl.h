// Gift goods "赠品管理": the history of redeemed lines (search by period,
// member and gift, print, export, the redemption window, and the reversal of
// one line) and the gift settings (goods the goods master marked as possible
// gifts put in use with a point price, re-priced or withdrawn through
// TF_Zpgl_Sele). Every write is the services' (services/members/gifts.h).
#pragma once

#include "forms/formregistry.h"
#include "forms/queryform.h"
#include "members/goodspoints.h"

class QLineEdit;
class QTabWidget;

class TF_Zpgl : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Zpgl(QWidget* parent = nullptr);

    QTabWidget* PageControl1 = nullptr;
    // ---- history page "赠品管理"
    QPushButton* btnExit = nullptr;   // "退出"
    QPushButton* btnPrint = nullptr;  // "打印"
    QPushButton* btnExport = nullptr; // "导出"
    QPushButton* btnDhzp = nullptr;   // "兑换赠品"
    QPushButton* btnDel = nullptr;    // "删除"
    Period period;                    // "查询日期："
    QLineEdit* tgift = nullptr;       // "赠品名称或编号："
    QLineEdit* thy = nullptr;         // "会员卡号或姓名："
    QPushButton* btnCx = nullptr;     // "查询(F2)"
    forms::QueryView* history = nullptr;
    // ---- settings page "赠品设置"
    QLineEdit* tfilter = nullptr;     // "编号或名称："
    QPushButton* btnAdd = nullptr;    // "添加"
    QPushButton* btnModi = nullptr;   // "修改"
    QPushButton* btnUndo = nullptr;   // "撤销赠品"
    forms::QueryView* available = nullptr;
    forms::QueryView* inUse = nullptr;

    void btnCxClick();
    void btnPrintClick();
    void btnExportClick();
    void btnDhzpClick();
    void btnDelClick();
    // The two lists of the settings page.
    void openSettings();
    void btnAddClick();
    void btnModiClick();
    void btnUndoClick();

protected:
    void onActivate() override;

private:
    void editGift(const QString& mode, forms::QueryView* from);
};

// "赠品设置": the points of one unit of a goods item. Opened with
// FormArgs{mode "add" (put in use) or "modi" (re-price), key the goods code}.
class TF_Zpgl_Sele : public GoodsPointsDialog {
    Q_OBJECT
public:
    explicit TF_Zpgl_Sele(QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;     // "商品名称："

    void setFormArgs(const forms::FormArgs& args) override;
    void btnOKClick() override;

private:
    QString m_mode;
    QString m_goods;
};

extern TF_Zpgl* F_Zpgl;
extern TF_Zpgl_Sele* F_Zpgl_Sele;
