// Correcting one batch row ("库存核对-单品核对"): its quantity, batch number,
// expiry and production date; the warehouse's stock follows the batches.
#pragma once

#include "forms/batchfields.h"
#include "platform/ui/basedialog.h"

#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TF_Kccx_Dphd : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Dphd(QWidget* parent = nullptr);

    QLabel *gsn = nullptr, *gname = nullptr, *dwname = nullptr, *ggname = nullptr, *colorname = nullptr,
           *gsccs = nullptr;
    ui::NumberEdit* tsl = nullptr;
    forms::BatchFields batch;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the batch row; true when it was corrected.
    static bool Edit(QWidget* parent, qint64 batchId);
    // Fills the dialog from the batch row (tests call it directly).
    bool load(qint64 batchId);
    // The expiry the picker stands for: "yyyy-MM", "yyyy-MM-dd" when it
    // shows days, "" when "空" is ticked.
    QString expiryText() const;
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    qint64 m_id = 0;
};

extern TF_Kccx_Dphd* F_Kccx_Dphd;
