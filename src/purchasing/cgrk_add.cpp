/*
 * Sets up the kit's second-step picker for goods receipts: the constructor supplies the document
 * kind, the step and the captions, and the step also serves to build the picker's family.
 */
#include "purchasing/cgrk_add.h"

#include "forms/formregistry.h"
#include "purchasing/purchasekinds.h"
#include "services/purchasing/goodsreceipt.h"

TF_Cgrk_Add* F_Cgrk_Add = nullptr;
REGISTER_FORM(TF_Cgrk_Add, F_Cgrk_Add);

TF_Cgrk_Add::TF_Cgrk_Add(QWidget* parent)
    : documents::StepPicker(parent, GoodsReceiptKind(), GoodsReceiptStep(),
                            documents::StepPickerFamily(GoodsReceiptStep(), QStringLiteral("增加商品(商品入库)"),
                                                        QStringLiteral("单据号")),
                            QStringLiteral("整单入库"), QStringLiteral("TF_Cgrk_Add")) {}

#include "moc_cgrk_add.cpp"
