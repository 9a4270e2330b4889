/*
 * Sets up the kit's second-step line dialog for goods receipts with the step and its captions,
 * which tell apart the quantity bought, the quantity already received and the quantity to receive
 * now.
 */
#include "purchasing/cgrk_sele.h"

#include "forms/formregistry.h"
#include "services/purchasing/goodsreceipt.h"

TF_Cgrk_Sele* F_Cgrk_Sele = nullptr;
REGISTER_FORM(TF_Cgrk_Sele, F_Cgrk_Sele);

TF_Cgrk_Sele::TF_Cgrk_Sele(QWidget* parent)
    : documents::StepLineEditor(parent, GoodsReceiptStep(),
                                {.caption = QStringLiteral("商品信息(商品入库)"),
                                 .sourceCaption = QStringLiteral("进货单号："),
                                 .qtyCaption = QStringLiteral("进货数量："),
                                 .doneCaption = QStringLiteral("已入库数："),
                                 .takeCaption = QStringLiteral("入库数量：")},
                                QStringLiteral("TF_Cgrk_Sele")) {}

#include "moc_cgrk_sele.cpp"
