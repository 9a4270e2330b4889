// The template workbooks the import dialogs offer for download, in the
// folder beside the programs: the catalogue-mapped imports carry the titles
// of their import catalogue, the fixed-column imports their layout's titles.
// The build writes them (mktemplates); the dialogs open them.
#pragma once

#include "services/core/importer.h"

namespace imports {

// Goods code, goods name, unit, factor, barcode: the auxiliary-unit import.
const Layout& AuxUnitLayout();

struct TemplateFile {
    QString fileName;    // in the template folder
    QStringList titles;  // the first row
};
// Every template the imports offer.
QVector<TemplateFile> TemplateFiles();
// Writes them all into `folder` (made when missing); false with the reason.
bool WriteTemplates(const QString& folder, QString* error);

}  // namespace imports

// The layouts of the fixed-column imports (their imports: stocktakeimport.h,
// transferimport.h, purchaseimport.h).
namespace stock {
// Columns by position: counted quantity, goods code.
const imports::Layout& StocktakeImportLayout();
// Columns by position: goods code, goods name, unit, pack size, (not
// used, may be lacking), quantity.
const imports::Layout& TransferImportLayout();
}  // namespace stock
// Order lines by position: goods code, goods name (only compared), unit
// price, quantity, remark, unit (may be lacking: the base unit; an
// auxiliary unit counted in base units); template "采购计划单模板.xlsx".
const imports::Layout& OrderImportLayout();
// Receipt lines by position: goods code, goods name (only compared), unit
// (an auxiliary unit counted in base units; the unit staged for goods that
// do not exist), unit price, quantity, lot number, production date, expiry
// date; template "采购进货单模板.xlsx".
const imports::Layout& ReceiptImportLayout();
// Sales lines by position: goods code, goods name (only compared), unit
// (an auxiliary unit counted in base units), pack size and maker (not
// read), unit price, discount (not used; a row with one other than 1 is
// told), quantity; template "商品销售单模板.xlsx". A sheet may lack the
// unit (the base unit) and the columns not read.
const imports::Layout& SaleImportLayout();

namespace clinic {
// The clinic's examination items by title: social-security number, item
// name, unit, price, note; template "门诊检查项目模板.xlsx".
const imports::Layout& ExamItemImportLayout();
}  // namespace clinic
