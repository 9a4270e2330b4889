// Entering one batch of opening stock ("库存商品期初建帐"): a new batch of a
// goods item in the window's warehouse, or a change of a batch entered
// before. The save goes through the opening-stock service, which refuses a
// goods item with business there and a batch entered twice.
#pragma once

#include "forms/batchfields.h"
#include "platform/ui/basedialog.h"

#include <QString>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

class TF_Qcjz_Add : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Add(QWidget* parent = nullptr);

    QLabel *gsn = nullptr, *gname = nullptr, *dwname = nullptr, *ckname = nullptr, *ggname = nullptr,
           *gsccs = nullptr;
    QDoubleSpinBox* tcbj = nullptr;
    QDoubleSpinBox* tsl = nullptr;
    forms::BatchFields batch;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // "1" adds a batch, "2" changes batch `rid`.
    QString btnFlag;
    qint64 rid = 0;

    // A new batch of the goods item in the warehouse, at its preset purchase
    // price, made today and expiring after its shelf life. True when saved.
    static bool AddBatch(const QString& goods, const QString& warehouse);
    // Batch `batchId` as entered before. True when saved.
    static bool ChangeBatch(qint64 batchId);
    // Fill the dialog for either (tests call them directly); false when the
    // goods item or the batch is not there.
    bool prepareAdd(const QString& goods, const QString& warehouse);
    bool prepareChange(qint64 batchId);
    // "确定(F5)": saves and closes, or shows the refusal and stays.
    void saveValue();

protected:
    void okPressed() override { saveValue(); }

private:
    bool showGoods(const QString& goods, const QString& warehouse);
    QString m_goods, m_warehouse;
    int m_shelfLife = 0;
};

extern TF_Qcjz_Add* F_Qcjz_Add;
