// The average-cost correction ("商品均价修改"): the stock rows of goods with
// their moving-average cost, one of which is corrected at a time.
#pragma once

#include "forms/queryform.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_Spjjxg : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Spjjxg(QWidget* parent = nullptr);
    QLineEdit* tKey = nullptr;
    QComboBox* comCk = nullptr;
    QCheckBox* chkZero = nullptr;
    QPushButton *btnSearch = nullptr, *btnModi = nullptr, *btnPrin = nullptr, *btnExport = nullptr;
    forms::QueryView* list = nullptr;

    void btnSearchClick();
    void btnModiClick();

protected:
    void onActivate() override;

private:
    bool m_filling = false;
};

// The dialog correcting one stock row's cost ("修改当前库存均价").
class TF_Spjjxg_Modi : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Spjjxg_Modi(QWidget* parent = nullptr);
    QLabel *gsn = nullptr, *gname = nullptr, *ckname = nullptr, *cbj = nullptr;
    ui::NumberEdit* txjj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the stock row; true when its cost was stored.
    static bool Edit(QWidget* parent, qint64 stockRowId, const QString& goods, const QString& goodsName,
                     const QString& warehouseName, double cost);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    qint64 m_id = 0;
};

extern TF_Spjjxg* F_Spjjxg;
extern TF_Spjjxg_Modi* F_Spjjxg_Modi;
