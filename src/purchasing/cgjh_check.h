// The audit confirmations of a pending purchase receipt (TF_Cgjh_Check) and
// a pending purchase return (TF_Cgth_Check), members of the kit's audit
// confirmation family.
#pragma once

#include "documents/auditconfirm.h"

class TF_Cgjh_Check : public documents::AuditConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(QWidget* parent = nullptr);
};

class TF_Cgth_Check : public documents::AuditConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(QWidget* parent = nullptr);
};

extern TF_Cgjh_Check* F_Cgjh_Check;
extern TF_Cgth_Check* F_Cgth_Check;
