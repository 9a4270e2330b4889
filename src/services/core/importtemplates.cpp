/*
 * Fixes the column titles of the spreadsheet imports and writes a template workbook for each entry
 * of one list. Each layout function builds a single static Layout on first use and returns a
 * reference to it, so a caller and the template list get the same file name and titles.
 * TemplateFiles gathers those layouts together with the titles that schema holds for four tables,
 * and WriteTemplates turns the list into files. A column is known by its place among the titles,
 * counted from 0, so moving or inserting a title means adjusting the alias and index lists of the
 * same layout.
 */
#include "services/core/importtemplates.h"

#include "data/schema.h"
#include "platform/excel/xlsxwriter.h"

#include <QDir>

namespace imports {

const Layout& AuxUnitLayout() {
    static const Layout l{QStringLiteral("商品辅助单位模板.xlsx"),
                          {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                           QStringLiteral("转换系数"), QStringLiteral("商品条码")},
                          4};
    return l;
}

}  // namespace imports

// The fixed-column imports' layouts, here so that the template list needs
// none of the imports themselves.
namespace stock {

const imports::Layout& StocktakeImportLayout() {
    static const imports::Layout layout{QStringLiteral("库存盘点模板.xlsx"),
                                        {QStringLiteral("盘点数量"), QStringLiteral("商品编号")}, 2};
    return layout;
}

const imports::Layout& TransferImportLayout() {
    // The lists after the titles go by position: three empty alias lists pass over code, name and
    // unit, so the fourth belongs to 规格型号 at index 3. The 4 in both index lists is 备注, the fifth
    // title.
    static const imports::Layout layout{QStringLiteral("库存调拨单模板.xlsx"),
                                        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                         QStringLiteral("规格型号"), QStringLiteral("备注"), QStringLiteral("数量")},
                                        6,
                                        // The transfer window's lines name the pack size so.
                                        {{}, {}, {}, {QStringLiteral("商品规格")}},
                                        // The remark is not read.
                                        {4},
                                        {4}};
    return layout;
}

}  // namespace stock

const imports::Layout& OrderImportLayout() {
    // The count of 4 takes in code, name, price and quantity. The remark and the unit stand behind
    // it, so an optional title belongs at the end.
    static const imports::Layout l{QStringLiteral("采购计划单模板.xlsx"),
                                   {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                                    QStringLiteral("数量"), QStringLiteral("备注"),
                                    // Not required: a sheet without units is in base units.
                                    QStringLiteral("单位")},
                                   4};
    return l;
}

const imports::Layout& ReceiptImportLayout() {
    // Five empty alias lists put 产品批号 at index 5, beside 批号. The count of 7 ends before 有效期至, the
    // eighth title.
    static const imports::Layout l{QStringLiteral("采购进货单模板.xlsx"),
                                   {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                    QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("批号"),
                                    QStringLiteral("生产日期"), QStringLiteral("有效期至")},
                                   7,
                                   // The receipt window's lines name the lot so.
                                   {{}, {}, {}, {}, {}, {QStringLiteral("产品批号")}}};
    return l;
}

const imports::Layout& SaleImportLayout() {
    // The first index list names the columns a sheet may lack, the second those that are not read.
    // The unit (2) is only in the first, because it is read when present. Quantity is the last
    // title, at index 7, so the count has to be 8 although four titles before it may be missing.
    static const imports::Layout l{QStringLiteral("商品销售单模板.xlsx"),
                                   {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                                    QStringLiteral("规格型号"), QStringLiteral("生产厂商"), QStringLiteral("单价"),
                                    QStringLiteral("折扣"), QStringLiteral("数量")},
                                   8,
                                   {{}, {}, {}, {QStringLiteral("商品规格"), QStringLiteral("产品规格")}, {}, {},
                                    {QStringLiteral("打折率")}, {}},
                                   // A sheet without units is in base units; pack size, maker and
                                   // discount are not read (the window's lines show no discount
                                   // while discounts are off).
                                   {2, 3, 4, 6},
                                   {3, 4, 6}};
    return l;
}

// The qualified name defines the function that the header declares inside namespace clinic; it
// needs that declaration to compile.
const imports::Layout& clinic::ExamItemImportLayout() {
    static const imports::Layout l{QStringLiteral("门诊检查项目模板.xlsx"),
                                   {QStringLiteral("社保编号"), QStringLiteral("项目名称"), QStringLiteral("单位"),
                                    QStringLiteral("单价"), QStringLiteral("备注")},
                                   2};
    return l;
}

namespace imports {

// The titles are copied at each call. WriteTemplates walks just this list, so a new import gets no
// template until it has an entry here.
QVector<TemplateFile> TemplateFiles() {
    return {
        {QStringLiteral("商品信息模板.xlsx"), schema::ImportCatalogueTitles(QStringLiteral("jxc_goods"))},
        {QStringLiteral("供货商模板.xlsx"), schema::ImportCatalogueTitles(QStringLiteral("jxc_ghsxx"))},
        {QStringLiteral("客户模板.xlsx"), schema::ImportCatalogueTitles(QStringLiteral("jxc_khxx"))},
        {QStringLiteral("会员信息模板.xlsx"), schema::ImportCatalogueTitles(QStringLiteral("jxc_hyxx"))},
        {AuxUnitLayout().templateFile, AuxUnitLayout().titles},
        {stock::StocktakeImportLayout().templateFile, stock::StocktakeImportLayout().titles},
        {stock::TransferImportLayout().templateFile, stock::TransferImportLayout().titles},
        {OrderImportLayout().templateFile, OrderImportLayout().titles},
        {ReceiptImportLayout().templateFile, ReceiptImportLayout().titles},
        {SaleImportLayout().templateFile, SaleImportLayout().titles},
        {clinic::ExamItemImportLayout().templateFile, clinic::ExamItemImportLayout().titles},
    };
}

bool WriteTemplates(const QString& folder, QString* error) {
    // mkpath also makes missing parent folders and succeeds when the folder is already there.
    // `error` may be null; the result alone then tells of the failure.
    if (!QDir().mkpath(folder)) {
        if (error) *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    // Columns of numbers and of dates; every other column is text, so that
    // typed codes, barcodes, approval and lot numbers keep their zeros.
    for (const TemplateFile& t : TemplateFiles()) {
        // A fresh writer and sheet for each template, so that no columns carry over from the one
        // before.
        excel::XlsxWriter w(QDir(folder).filePath(t.fileName));
        excel::XlsxSheet s;
        s.name = QStringLiteral("Sheet1");
        // The date test comes first, so a title that both tests accept gets the date format; one
        // that neither accepts gets an empty format. "@" is the spreadsheet's text format: a typed
        // 00123 stays 00123 instead of becoming 123.
        for (const QString& title : t.titles)
            s.columns << excel::XlsxColumn{title, {}, 14,
                                           TitleTakesDate(title)   ? QStringLiteral("yyyy-mm-dd")
                                           : TitleTakesText(title) ? QStringLiteral("@")
                                                                   : QString()};
        w.addSheet(s);
        // The first file that cannot be saved ends the run; templates written before it stay in
        // the folder.
        if (!w.save()) {
            if (error) *error = w.errorString();
            return false;
        }
    }
    return true;
}

}  // namespace imports
