// The audit confirmation of a pending customer return (TF_Xsth_Check,
// "单据审核确认"): the kit's audit confirmation with the return's captions,
// its amounts shown positive, the rest always booked to the customer's
// account; the amount paid back, the account and the note are confirmed.
#pragma once

#include "documents/auditconfirm.h"

class TF_Xsth_Check : public documents::AuditConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Check(QWidget* parent = nullptr);
};

extern TF_Xsth_Check* F_Xsth_Check;
