#include "sales/spxs_import.h"

#include "forms/formregistry.h"
#include "services/sales/saleimport.h"

TF_Spxs_Import* F_Spxs_Import = nullptr;
REGISTER_FORM(TF_Spxs_Import, F_Spxs_Import);

using namespace imports;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

forms::StagedImportForm::Description description() {
    forms::StagedImportForm::Description d;
    d.layout = &SaleImportLayout();
    d.staging = SaleImportStaging();
    d.rowsCaption = S("选择要导入的商品");
    d.captions = {S("商品编号"), S("商品名称"), S("单位"), S("规格型号"), S("单价"), S("数量"), S("提示信息")};
    d.widths = {80, 170, 50, 90, 64, 64, 150};
    d.stagedSql = SaleStagedSql();
    return d;
}

}  // namespace

TF_Spxs_Import::TF_Spxs_Import(QWidget* parent)
    : documents::EntryImportForm(parent, S("F_Spxs_Import"), S("销售单数据导入"), description()) {}

StageResult TF_Spxs_Import::stage(const Sheet& sheet, const Progress& progress) {
    return StageSaleSheet(sheet, progress);
}

RunResult TF_Spxs_Import::writeLines(QString* entryNo, const Progress& progress) {
    return ImportSaleLines(entryNo, target().date, target().warehouse, progress);
}
