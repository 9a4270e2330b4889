// Cash taken out of the drawer ("出款"): the twin of the cash-in dialog.
#pragma once

#include "terminal/posxs_rk.h"

class TF_Posxs_Ck : public PosCashMoveDialog {
    Q_OBJECT
public:
    explicit TF_Posxs_Ck(QWidget* parent = nullptr);
};

extern TF_Posxs_Ck* F_Posxs_Ck;
