// Setting the moving average cost of a goods item in one warehouse or in all
// of them ("修改当前库存均价"), opened by the stock query.
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TF_Kccx_Jj : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Jj(QWidget* parent = nullptr);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gbz = nullptr;
    ui::NumberEdit* txjj = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Fills the dialog for the goods item in the warehouse ("-1": all of
    // them) and shows it; true when the new average was stored.
    static bool Edit(QWidget* parent, const QString& goods, const QString& goodsName, const QString& warehouseName,
                     const QString& warehouseCode, double current);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    QString m_warehouse;  // RSN
};

extern TF_Kccx_Jj* F_Kccx_Jj;
