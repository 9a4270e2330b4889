/*
 * Sets up the kit's line editor for purchase plans: planEditorFamily() names the history tables,
 * columns and caption, and the constructor hands them to the base class with the purchase plan
 * kind.
 */
#include "purchasing/cgplan_sele.h"

#include "forms/formregistry.h"
#include "purchasing/purchasekinds.h"

TF_Cgplan_Sele* F_Cgplan_Sele = nullptr;
REGISTER_FORM(TF_Cgplan_Sele, F_Cgplan_Sele);

namespace {

documents::EditorFamily planEditorFamily() {
    documents::EditorFamily f;
    f.caption = QStringLiteral("商品信息(采购计划)");
    f.historyLines = QStringLiteral("jxc_cgplansp");
    f.historyHeader = QStringLiteral("jxc_cgplan");
    f.historyNumber = QStringLiteral("gl_djh");
    f.historyDate = QStringLiteral("cp_rq");
    f.historyStatus = QStringLiteral("cp_status");
    // cp_rq and cp_status above are full names that already include this prefix.
    f.historyPrefix = QStringLiteral("cp_");
    f.historyCaption = QStringLiteral("该商品采购计划记录");
    f.batchFields = false;
    f.noteField = false;
    return f;
}

}  // namespace

TF_Cgplan_Sele::TF_Cgplan_Sele(QWidget* parent)
    : documents::LineEditor(parent, PurchasePlanKind(), planEditorFamily(), QStringLiteral("TF_Cgplan_Sele")) {}

#include "moc_cgplan_sele.cpp"
