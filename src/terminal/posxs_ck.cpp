/*
 * Sets the shared cash-move dialog to cash out and names it; PosCashMoveDialog does the rest.
 */
#include "terminal/posxs_ck.h"

#include "forms/formregistry.h"

TF_Posxs_Ck* F_Posxs_Ck = nullptr;
REGISTER_FORM(TF_Posxs_Ck, F_Posxs_Ck);

TF_Posxs_Ck::TF_Posxs_Ck(QWidget* parent) : PosCashMoveDialog(till::CashMove::Out, parent) {
    setObjectName(QStringLiteral("F_Posxs_Ck"));
}

#include "moc_posxs_ck.cpp"
