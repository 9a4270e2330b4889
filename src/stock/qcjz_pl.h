// Batch opening ("批量建账"): opening stock for every goods item of the
// current goods item's class, or of every class, that has no stock row in
// the window's warehouse yet: one quantity, batch number, expiry and
// production date for all, each at its own preset purchase price.
#pragma once

#include "forms/batchfields.h"
#include "forms/tooldialog.h"

#include <QString>

class QComboBox;
class QLabel;

namespace ui {
class NumberEdit;
}

class TF_Qcjz_Pl : public forms::ToolDialogBase {
    Q_OBJECT
public:
    explicit TF_Qcjz_Pl(QWidget* parent = nullptr);

    QLabel* lbName = nullptr;     // the class name
    QComboBox* comFw = nullptr;   // "当前类别" / "全部商品"
    QLabel* ckname = nullptr;     // the warehouse
    ui::NumberEdit* tsl = nullptr;
    forms::BatchFields batch;

    // Opens the dialog for the class of `goods` in the warehouse; true when
    // at least one goods item was opened.
    static bool Run(const QString& goods, const QString& warehouse);
    // Fills the dialog (tests call it directly). The batch number, the scope
    // and "空" keep what they held at the previous use.
    void prepare(const QString& goods, const QString& warehouse);
    // "确定(F5)": opens the goods and closes.
    void btnOKClick();
    int opened() const { return m_opened; }

protected:
    void okPressed() override { btnOKClick(); }

private:
    QString m_class, m_warehouse;
    int m_shelfLife = 0;
    int m_opened = 0;
};

extern TF_Qcjz_Pl* F_Qcjz_Pl;
