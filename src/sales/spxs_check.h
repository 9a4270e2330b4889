// The audit confirmation of a pending sales document (TF_Spxs_Check,
// "单据审核确认"): the kit's audit confirmation with the sale's captions;
// the audit's questions (a short batch, a prepayment that does not cover
// the rest) are asked before the audit with the confirmed values.
#pragma once

#include "documents/auditconfirm.h"

class TF_Spxs_Check : public documents::AuditConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Check(QWidget* parent = nullptr);
};

extern TF_Spxs_Check* F_Spxs_Check;
