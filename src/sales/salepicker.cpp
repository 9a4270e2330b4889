/*
 * Runs one goods picking dialog in four roles: sale, gift, return and order. pick() stores the
 * opener's registration and hands over to the base picker; activated() fits the check boxes and
 * columns to the role, and listStatement() chooses the query. From a focused row, btnSeleClick()
 * goes through the line editor, while quickAdd() stages the goods directly unless the proposal
 * asks for the editor. Both must move the query to the focused row before they read a field from
 * it. The free functions at the end build the columns and family settings that sales pickers
 * share.
 */
#include "sales/salepicker.h"

#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/sales/salepick.h"
#include "services/sales/returnline.h"
#include "services/sales/saleorder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace documents {

SaleGoodsPicker::SaleGoodsPicker(QWidget* parent, const DocumentKind& kind, const PickerFamily& family,
                                 const QString& objectName, SalePickerRole role)
    : GoodsPicker(parent, kind, family, objectName), m_role(role), m_gift(role == SalePickerRole::Gift) {
    for (ui::DataGrid* g : {cxGrid1, cxGrid2})
        if (ui::GridColumn* c = g->column(QStringLiteral("g_sn"))) c->setFooterText(QStringLiteral("商品数："));
}

// A null registration resets m_rx, so values from an earlier opening cannot reach this one's quick
// picks.
bool SaleGoodsPicker::pick(DocTarget& target, const RememberedRegistration* remembered) {
    m_rx = remembered ? *remembered : RememberedRegistration{};
    return GoodsPicker::pick(target);
}

void SaleGoodsPicker::activated() {
    // Orders count as returns for the display rules below; only chkGhs tells them apart, hidden
    // for a return and shown for an order.
    const bool ret = m_role == SalePickerRole::Return || m_role == SalePickerRole::Order;
    chkCk->setVisible(!m_gift && !ret && IsTrue(cs_kc));
    chkGhs->setVisible(!m_gift && m_role != SalePickerRole::Return);
    {
        // Without the blocker, clearing the box would emit its toggle signal and run whatever is
        // connected to it.
        const QSignalBlocker b(chkGhs);
        chkGhs->setChecked(false);
    }
    chkCk->setEnabled(true);
    const bool price = MayViewSalePrice;
    for (ui::DataGrid* g : {cxGrid1, cxGrid2})
        if (ui::GridColumn* c = g->column(QStringLiteral("g_sj"))) c->setVisible(price);
    auto show = [this](const char* field, bool on) {
        if (ui::GridColumn* c = cxGrid3->column(QLatin1String(field))) c->setVisible(on);
    };
    show("ts_dj", price);
    show("ts_zje", price);
    show("ts_taxdj", !m_gift && (ret ? price : IsTrue(cs_hs)));
    // Returns and orders take the discount right from MayShowPrices; the other roles need both the
    // sale price right and cs_jhzk. With cs_jhzk on but no price right, a sale shows neither
    // ts_dzl nor g_sj.
    const bool discount = ret ? MayShowPrices(cs_jhzk, QStringLiteral("xs")) : price && IsTrue(cs_jhzk);
    show("ts_dzl", discount);
    show("g_sj", discount && !ret);
    const bool editPrice = IsTrue(cs_xgdj);
    for (const char* f : {"ts_dj", "ts_taxdj"})
        if (ui::GridColumn* c = cxGrid3->column(QLatin1String(f))) c->setReadOnly(m_gift || ret || !editPrice);
}

QString SaleGoodsPicker::listStatement(bool byClass, const QString& classCode, QVariantList& p) const {
    if (m_gift) return GiftPickerListSql(target().warehouse, byClass, classCode, p);
    if (m_role == SalePickerRole::Return)
        return ReturnPickerListSql(target().warehouse, target().party, byClass, classCode, p);
    if (m_role == SalePickerRole::Order)
        return OrderPickerListSql(target().warehouse, target().party, chkGhs->isChecked(), byClass, classCode, p);
    // isHidden() reports only the explicit setting made in activated(), whereas isVisible() would
    // also be false before the dialog itself is on screen. A tick left on a hidden chkCk is
    // ignored this way.
    return SalePickerListSql(chkGhs->isChecked(), !chkCk->isHidden() && chkCk->isChecked(), target().warehouse,
                             target().party, byClass, classCode, p);
}

// Reads the query's current row, so call moveToFocusedRow() first.
double SaleGoodsPicker::listStock() {
    return activeQuery()->field(QStringLiteral("kc_sl")).asFloat();
}

void SaleGoodsPicker::btnSeleClick() {
    if (!moveToFocusedRow()) return;
    if (m_role == SalePickerRole::Return || m_role == SalePickerRole::Order) {
        // A return takes goods back and an order reserves nothing: no stock or duplicate question.
        editPickedLine(LineEditMode::AddStaged, 0, activeQuery()->field(QStringLiteral("g_sn")).asString());
        openPicked();
        tSearch->setFocus();
        return;
    }
    const double stock = listStock();
    const QString goods = m_gift ? activeQuery()->field(QStringLiteral("g_sn")).asString() : goodsToAdd();
    if (goods.isEmpty()) return;
    // Stock of zero or less stops a sale only when cs_kc is the text 0 or False: with stock 0 and
    // cs_kc 1 the editor opens. Gifts go on whatever the stock.
    if (!m_gift && stock <= 0 && (cs_kc == QLatin1String("0") || cs_kc == QLatin1String("False"))) {
        ui::Info(QStringLiteral("库存为零不能销售！"));
        return;
    }
    editPickedLine(LineEditMode::AddStaged, 0, goods);
    openPicked();
    tSearch->setFocus();
}

void SaleGoodsPicker::quickAdd() {
    if (!moveToFocusedRow()) return;
    if (m_role == SalePickerRole::Return) {
        const DocTarget& t = target();
        const Outcome o =
            StageReturnQuickPick(activeQuery()->field(QStringLiteral("g_sn")).asString(), t.warehouse, t.party, t.date);
        if (!o.ok()) ShowOutcome(o);
        openPicked();
        return;
    }
    const double stock = listStock();
    const QString goods = m_gift ? activeQuery()->field(QStringLiteral("g_sn")).asString() : goodsToAdd();
    if (goods.isEmpty()) return;
    const DocTarget& t = target();
    // The proposal decides the route: failed checks end the pick, needsEditor sends it through the
    // same editor as btnSeleClick(), and otherwise the goods are staged at once.
    const QuickPick q = m_gift ? ProposeGiftQuickPick(goods, stock, t.warehouse)
                               : ProposeQuickPick(goods, stock, t.warehouse);
    if (!PassChecks(q.checks)) return;
    if (q.needsEditor) {
        editPickedLine(LineEditMode::AddStaged, 0, goods);
        openPicked();
        return;
    }
    const Outcome o = m_gift ? StageGiftQuickPick(goods, t.warehouse, t.date, q.rxNote)
                             : StageQuickPick(goods, t.warehouse, t.party, t.date, m_rx.rx);
    if (!o.ok()) ShowOutcome(o);
    // Reopened after a failure as well, so the picked list shows what is really staged.
    openPicked();
}

Columns SaleGoodsListColumns(bool gift) {
    using Sum = ui::Summary;
    Columns c;
    c << Column{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80}
      << Column{QStringLiteral("g_name"), QStringLiteral("商品名称"), 160, Format::Text, Shown::Always, {}, Sum::Count}
      << Column{QStringLiteral("dw_name"), QStringLiteral("单位"), 44}
      << Column{QStringLiteral("gg_name"), gift ? QStringLiteral("规格型号") : QStringLiteral("商品规格"), 90};
    if (gift) c << Column{QStringLiteral("color_name"), QStringLiteral("颜色"), 80};
    c << Column{QStringLiteral("g_sj"), QStringLiteral("预设售价"), 70, Format::Price, Shown::SalePrice}
      << Column{QStringLiteral("kc_sl"), QStringLiteral("库存数"), 60, Format::Qty};
    if (!gift) c << Column{QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110};
    return c;
}

QStringList SaleGoodsSearchColumns() {
    return {QStringLiteral("g_name"),  QStringLiteral("g_jm"), QStringLiteral("g_sn"),      QStringLiteral("g_sptm"),
            QStringLiteral("gg_name"), QStringLiteral("g_jc"), QStringLiteral("color_name")};
}

PickerFamily SaleEditorPickerFamily(const QString& caption, decltype(PickerFamily::editLine) editLine) {
    PickerFamily f;
    f.caption = caption;
    f.searchColumns = SaleGoodsSearchColumns();
    f.instruction = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
    f.newGoods = false;
    f.askDuplicate = false;
    f.editPicked = false;
    f.listColumns = SaleGoodsListColumns();
    f.editLine = std::move(editLine);
    return f;
}

}  // namespace documents

#include "moc_salepicker.cpp"
