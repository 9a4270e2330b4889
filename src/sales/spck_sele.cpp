/*
 * Hands the goods-issue step and its captions to the kit's line editor. The class adds no
 * behaviour of its own, so a change to how a line is edited belongs in the base or the step.
 */
#include "sales/spck_sele.h"

#include "forms/formregistry.h"
#include "services/sales/goodsissue.h"

TF_Spck_Sele* F_Spck_Sele = nullptr;
REGISTER_FORM(TF_Spck_Sele, F_Spck_Sele);

TF_Spck_Sele::TF_Spck_Sele(QWidget* parent)
    : documents::StepLineEditor(parent, GoodsIssueStep(),
                                {.caption = QStringLiteral("商品信息(商品出库)"),
                                 .sourceCaption = QStringLiteral("销售单号："),
                                 .qtyCaption = QStringLiteral("销售数量："),
                                 .doneCaption = QStringLiteral("已出库数："),
                                 .takeCaption = QStringLiteral("出库数量：")},
                                QStringLiteral("TF_Spck_Sele")) {}

#include "moc_spck_sele.cpp"
