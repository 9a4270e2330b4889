/*
 * Adapts the staged workbook import to sales: the description gives the layout, the staging and
 * the review columns, stage() takes in the sheet and writeLines() then turns the rows into entry
 * lines.
 */
#include "sales/spxs_import.h"

#include "forms/formregistry.h"
#include "services/sales/saleimport.h"

TF_Spxs_Import* F_Spxs_Import = nullptr;
REGISTER_FORM(TF_Spxs_Import, F_Spxs_Import);

using namespace imports;

namespace {

QString saleImportText(const char* s) { return QString::fromUtf8(s); }

forms::StagedImportForm::Description description() {
    forms::StagedImportForm::Description d;
    // Only the address is kept, so the layout must outlive the form.
    d.layout = &SaleImportLayout();
    d.staging = SaleImportStaging();
    d.rowsCaption = saleImportText("选择要导入的商品");
    d.captions = {saleImportText("商品编号"), saleImportText("商品名称"), saleImportText("单位"), saleImportText("规格型号"), saleImportText("单价"), saleImportText("数量"), saleImportText("提示信息")};
    // Seven widths for the seven captions, matched by position: 170 belongs to the goods name, 150
    // to the message.
    d.widths = {80, 170, 50, 90, 64, 64, 150};
    d.stagedSql = SaleStagedSql();
    return d;
}

}  // namespace

TF_Spxs_Import::TF_Spxs_Import(QWidget* parent)
    : documents::EntryImportForm(parent, saleImportText("F_Spxs_Import"), saleImportText("销售单数据导入"), description()) {}

StageResult TF_Spxs_Import::stage(const Sheet& sheet, const Progress& progress) {
    return StageSaleSheet(sheet, progress);
}

RunResult TF_Spxs_Import::writeLines(QString* entryNo, const Progress& progress) {
    return ImportSaleLines(entryNo, target().date, target().warehouse, progress);
}

#include "moc_spxs_import.cpp"
