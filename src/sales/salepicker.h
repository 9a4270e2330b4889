// The sales family of the kit's goods pickers (beside the sales rules it
// runs; the sales kinds' pickers are built on it) ("增加商品(商品销售)"): the
// goods of the document's warehouse with their stock, or only the goods the
// customer bought ("只显示当前客户的商品信息"), or, when stock may go
// negative, every goods or only those the warehouse keeps ("显示当前仓库的
// 商品"); picking through the sales line editor after the stock check, the
// quick pick of one unit from the earliest-expiring batch at the
// customer's price (services/sales/salepick.h), the staged rows edited in
// place as the entry grid edits its lines, and OK copying them into the
// document. A family whose `gift` is set is the gift picker: giftable
// goods, no duplicate question, no stock check before the editor, no edits
// in place, gift lines (no price) by quick pick. The return family
// (SalePickerRole::Return) lists every goods in use, or with cs_xt only what
// the customer bought from the warehouse (services/sales/returnline.h), asks
// no stock or duplicate question, edits staged rows only through its
// editor and quick-adds one unit at the customer's price. The order family
// (SalePickerRole::Order) lists the goods with a stock row in the warehouse
// and asks nothing before its editor.
#pragma once

#include "documents/goodspicker.h"
#include "sales/salelineeditor.h"

namespace documents {

enum class SalePickerRole { Sale, Gift, Return, Order };

class SaleGoodsPicker : public GoodsPicker {
    Q_OBJECT
public:
    // `remembered`: the opener's registration carried into quick picks.
    SaleGoodsPicker(QWidget* parent, const DocumentKind& kind, const PickerFamily& family, const QString& objectName,
                    SalePickerRole role);

    bool pick(DocTarget& target, const RememberedRegistration* remembered);

    void btnSeleClick() override;
    void quickAdd() override;

protected:
    QString listStatement(bool byClass, const QString& classCode, QVariantList& params) const override;
    void activated() override;

private:
    // The list stock of the focused row.
    double listStock();
    SalePickerRole m_role;
    bool m_gift;
    RememberedRegistration m_rx;
};

// The sales pickers' goods list: number, name (counted), unit,
// pack size, preset price, stock and maker; the gift picker's calls the
// pack size "规格型号", adds the colour and leaves the maker out.
Columns SaleGoodsListColumns(bool gift = false);
// The columns the sales pickers' search looks in: name, short code, number,
// barcode, pack size, short name and colour.
QStringList SaleGoodsSearchColumns();
// The family of a sales picker whose goods are added only through its line
// editor (`editLine`): the sales goods list and search, no new goods, no
// duplicate question, no edits in the picked list.
PickerFamily SaleEditorPickerFamily(const QString& caption, decltype(PickerFamily::editLine) editLine);

}  // namespace documents
