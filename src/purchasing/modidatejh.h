// The header change of a pending purchase receipt or return
// (TF_ModiDateJh, "修改开单日期"): the kit's header change dialog, with the
// return's own checks of a new warehouse.
#pragma once

#include "documents/headerchange.h"

class TF_ModiDateJh : public documents::HeaderChangeDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(QWidget* parent = nullptr);

protected:
    bool checkChange(const QString& warehouse) override;
};

extern TF_ModiDateJh* F_ModiDateJh;
