// The advanced queries of the partner account windows' goods tabs:
// "客户消费情况高级查询" (TF_WlzwKh_Cx) and "供货商供货情况高级查询"
// (TF_WlzwGhs_GhsGh), one dialog told by side. It shows the tab's period and
// partner in red and takes the goods information the tab's searches are
// narrowed to.
#pragma once

#include "platform/ui/basedialog.h"
#include "services/finance/arap.h"

class QLabel;
class QLineEdit;

class GoodsKeywordDialog : public ui::BaseDialog {
    Q_OBJECT
public:
    GoodsKeywordDialog(QWidget* parent, finance::ArApSide side);

    QLabel* LCxsj = nullptr;     // the period, "yyyy-MM-dd 至 yyyy-MM-dd"
    QLabel* LGhsName = nullptr;  // the partner's name
    QLineEdit* tkey = nullptr;   // "商品信息："

    // Shows the dialog with the tab's period and partner; true with the
    // keyword typed (trimmed; "" removes the keyword) when confirmed.
    bool ask(const QString& from, const QString& to, const QString& partyName, QString* keyword);
    void btnOKClick();

protected:
    void showEvent(QShowEvent* e) override;
    void okPressed() override { btnOKClick(); }
};

class TF_WlzwKh_Cx : public GoodsKeywordDialog {
    Q_OBJECT
public:
    explicit TF_WlzwKh_Cx(QWidget* parent = nullptr);
};
class TF_WlzwGhs_GhsGh : public GoodsKeywordDialog {
    Q_OBJECT
public:
    explicit TF_WlzwGhs_GhsGh(QWidget* parent = nullptr);
};

extern TF_WlzwKh_Cx* F_WlzwKh_Cx;
extern TF_WlzwGhs_GhsGh* F_WlzwGhs_GhsGh;
