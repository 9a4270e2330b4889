/*
 * Builds the two query pages for posted stock documents, one for transfers and one for losses and
 * overflows, with their criteria dialogs. A page's makeViews() describes its grids and printouts,
 * onActivate() resets the criteria and shows or hides the price columns, and the statement methods
 * return SQL with its bound values. filters() writes the shared where clause and appends its
 * values in placeholder order, so statements add their own values after it. askAdvanced() copies
 * the dialog's choices into page fields that filters() reads on the next search. The loss page
 * serves both of its kinds by swapping table names and column prefixes.
 */
#include "stock/stockquery.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/stock/stockcommon.h"
#include "services/stock/stockdocs.h"
#include "stock/stockdocform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

// Starts null; askAdvanced() obtains the dialog through ui::ensureForm, so code here must not use
// the pointer before that call.
TF_Kcdb_Cx* F_Kcdb_Cx = nullptr;
REGISTER_FORM(TF_Kcdb_Cx, F_Kcdb_Cx);
TF_Bsby_Cx* F_Bsby_Cx = nullptr;
REGISTER_FORM(TF_Bsby_Cx, F_Bsby_Cx);

namespace stockdocs {

namespace {

// Takes a plain char pointer, so it serves the shared SQL constants below as well as literals,
// which QStringLiteral could not do. The text must be UTF-8, as the Chinese captions are.
QString stockQueryText(const char* s) { return QString::fromUtf8(s); }
using K = forms::QueryFormBase::Kind;

// A combo's code, "" for its all-entry.
QString chosen(const QComboBox* c) {
    const QString code = CurrentComboCode(c);
    // The filters test these codes with isEmpty(), so the all-entry has to become an empty string
    // here. Where a stock service wants "-1" for all warehouses, the loss page turns the empty
    // string back.
    return code == QLatin1String("-1") ? QString() : code;
}

// Sets the column visible exactly when on is true, so it also brings back a column hidden by an
// earlier activation. A view without the field is left alone.
void hideUnless(forms::QueryView* v, const char* field, bool on) {
    if (ui::GridColumn* c = v->grid()->column(stockQueryText(field))) c->setVisible(on);
}

}  // namespace

// ---------------------------------------------------------------- page

StockQueryPage::StockQueryPage(QWidget* parent, const QString& objectName, const QString& title, const Views& views,
                               std::function<void()> exit, std::function<void()> save)
    : documents::DocumentQueryForm(parent, objectName, title, views) {
    // Both callbacks are moved into the kit here, so exit and save are empty or unspecified
    // afterwards and must not be used further down.
    embed(std::move(exit), std::move(save));
    btnAdvanced = forms::MakeButton(this, stockQueryText("btnAdvanced"), stockQueryText("高级查询"));
    // Position 0 puts the button at the front of the toolbar row. The loss page inserts its kind
    // combo at position 1 and counts on this button being there first.
    toolbarRow()->insertWidget(0, btnAdvanced);
    connect(btnAdvanced, &QPushButton::clicked, this, [this] {
        // askAdvanced() is answered by the concrete page. A cancelled dialog returns false, and
        // then neither the criteria nor the shown result changes.
        if (askAdvanced()) btnSearchClick();
    });
    // One un-audit at a time, as the documents are posted one at a time.
    btn_UnChkAll->hide();
    btn_Lxdy->hide();
}

// ---------------------------------------------------------------- transfers

TransferQueryPage::Views TransferQueryPage::makeViews() {
    using C = forms::QueryFormBase::Column;
    // Called while the base class is still being constructed, so nothing here may read the page's
    // fields or widgets. Choices that depend on settings or rights are made later in onActivate().
    Views v;
    v.unauditOnDocumentsOnly = stockQueryText("取消审核操作只能在“单据表”进行。");
    // The field names must match the column names or aliases the statements return: djh, dcck,
    // drck and u_name come from kTransferHeader, not straight from the tables.
    v.documents = {C{stockQueryText("djh"), stockQueryText("单据号"), 110},    C{stockQueryText("dcck"), stockQueryText("调出仓库"), 90}, C{stockQueryText("drck"), stockQueryText("调入仓库"), 90},
                   C{stockQueryText("db_dbrq"), stockQueryText("调拨日期"), 80}, C{stockQueryText("db_checker"), stockQueryText("审核人"), 70},
                   C{stockQueryText("db_chkrq"), stockQueryText("审核日期"), 80}, C{stockQueryText("u_name"), stockQueryText("经办人"), 70},
                   C{stockQueryText("a_name"), stockQueryText("操作员"), 70},    C{stockQueryText("db_note"), stockQueryText("备注"), 150}};
    // Both the price db_dj and the sale price db_sj are declared here and in the two other line
    // views; onActivate() leaves at most one of them visible.
    v.documentLines = {C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80},  C{stockQueryText("g_name"), stockQueryText("商品名称"), 140},
                       C{stockQueryText("db_dj"), stockQueryText("单价"), 70, K::Price}, C{stockQueryText("db_sj"), stockQueryText("售价"), 70, K::Price},
                       C{stockQueryText("db_sl"), stockQueryText("数量"), 60, K::Qty, true}, C{stockQueryText("db_zje"), stockQueryText("总金额"), 80, K::Amount, true},
                       C{stockQueryText("dw_name"), stockQueryText("单位"), 44},   C{stockQueryText("gg_name"), stockQueryText("规格型号"), 80},
                       C{stockQueryText("t_yxq"), stockQueryText("有效期至"), 80}, C{stockQueryText("t_ph"), stockQueryText("生产批号"), 80}, C{stockQueryText("t_scrq"), stockQueryText("生产日期"), 80}};
    // sl and zje are the sums named in summaryStatement(), unlike the line views, which show the
    // raw db_sl and db_zje.
    v.summary = {C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80},        C{stockQueryText("g_name"), stockQueryText("商品名称"), 140},
                 C{stockQueryText("sl"), stockQueryText("调拨数量"), 70, K::Qty, true}, C{stockQueryText("zje"), stockQueryText("总金额"), 80, K::Amount, true},
                 C{stockQueryText("dw_name"), stockQueryText("单位"), 44},         C{stockQueryText("gg_name"), stockQueryText("规格型号"), 80},
                 C{stockQueryText("color_name"), stockQueryText("批准文号"), 100}, C{stockQueryText("g_bz"), stockQueryText("备注"), 120}};
    v.summaryLines = {C{stockQueryText("djh"), stockQueryText("调拨单号"), 110},    C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80},
                      C{stockQueryText("db_dj"), stockQueryText("单价"), 70, K::Price}, C{stockQueryText("db_sj"), stockQueryText("售价"), 70, K::Price},
                      C{stockQueryText("db_sl"), stockQueryText("调拨数量"), 70, K::Qty, true}, C{stockQueryText("db_zje"), stockQueryText("总金额"), 80, K::Amount, true},
                      C{stockQueryText("dcck"), stockQueryText("调出仓库"), 90},    C{stockQueryText("drck"), stockQueryText("调入仓库"), 90},
                      C{stockQueryText("db_dbrq"), stockQueryText("调拨日期"), 80}, C{stockQueryText("db_checker"), stockQueryText("审核人"), 70},
                      C{stockQueryText("db_chkrq"), stockQueryText("审核日期"), 80}, C{stockQueryText("u_name"), stockQueryText("经办人"), 70},
                      C{stockQueryText("a_name"), stockQueryText("操作员"), 70},    C{stockQueryText("db_note"), stockQueryText("备注"), 120}};
    v.detail = {C{stockQueryText("djh"), stockQueryText("调拨单号"), 110},    C{stockQueryText("db_dbrq"), stockQueryText("调拨日期"), 80}, C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80},
                C{stockQueryText("g_name"), stockQueryText("商品名称"), 140}, C{stockQueryText("dcck"), stockQueryText("调出仓库"), 90},   C{stockQueryText("drck"), stockQueryText("调入仓库"), 90},
                C{stockQueryText("db_dj"), stockQueryText("单价"), 70, K::Price}, C{stockQueryText("db_sj"), stockQueryText("售价"), 70, K::Price},
                C{stockQueryText("db_sl"), stockQueryText("调拨数量"), 70, K::Qty, true}, C{stockQueryText("db_zje"), stockQueryText("总金额"), 80, K::Amount, true},
                C{stockQueryText("db_checker"), stockQueryText("审核人"), 70}, C{stockQueryText("db_chkrq"), stockQueryText("审核日期"), 80}, C{stockQueryText("u_name"), stockQueryText("经办人"), 70},
                C{stockQueryText("a_name"), stockQueryText("操作员"), 70},    C{stockQueryText("db_note"), stockQueryText("备注"), 120}};
    // These documents have no party, so the name of the sending warehouse takes the party's place.
    v.partyField = stockQueryText("dcck");
    v.documentsTitle = stockQueryText("库存调拨货品单据表");
    v.summaryTitle = stockQueryText("库存调拨货品汇总表");
    v.detailTitle = stockQueryText("库存调拨货品明细表");
    v.documentsPrint = {stockQueryText("djh"), stockQueryText("db_dbrq"), stockQueryText("dcck"), stockQueryText("drck"), stockQueryText("u_name"), stockQueryText("a_name"), stockQueryText("db_note")};
    // Captions pair with the print fields by position, so a field inserted above needs an entry
    // here at the same place; {} holds the place of a field without a caption of its own.
    v.documentsPrintCaptions = {stockQueryText("单据号"), stockQueryText("日期"), {}, {}, {}, {}, {}};
    v.summaryPrint = {stockQueryText("g_sn"), stockQueryText("g_name"), stockQueryText("dw_name"), stockQueryText("sl"), stockQueryText("gg_name"), stockQueryText("color_name"), stockQueryText("g_bz"), stockQueryText("zje")};
    v.summaryPrintCaptions = {stockQueryText("货品编号"), stockQueryText("货品名称")};
    // The price printed is the one shown (onActivate).
    v.detailPrint = {stockQueryText("djh"), stockQueryText("db_dbrq"), stockQueryText("g_name"), stockQueryText("db_sl"), stockQueryText("dcck"),
                     stockQueryText("drck"), stockQueryText("u_name"), stockQueryText("db_dj"), stockQueryText("db_zje")};
    // The eighth caption stays "单价" whichever price onActivate() puts in that place.
    v.detailPrintCaptions = {{}, {}, stockQueryText("货品名称"), {}, {}, {}, {}, stockQueryText("单价"), {}};
    return v;
}

namespace {

// The aliases h, o, i and u are relied on by kTransferHeader, and h by filters(). The statements
// that start from the lines repeat these joins with the same aliases, so a renamed alias must
// change in all of them. Left joins keep a transfer whose warehouse or user record is gone.
const char* const kTransferJoins =
    " from jxc_kcdbd h left join jxc_ckxx o on o.ck_sn=h.ck_out left join jxc_ckxx i on i.ck_sn=h.ck_in"
    " left join jxc_user u on u.u_sn=h.u_sn";
// Goes right after "select ..., " and needs h, o, i and u joined. coalesce turns the name of an
// unmatched warehouse or user into an empty text instead of null.
const char* const kTransferHeader =
    "h.gl_djh djh, h.db_dbrq, h.db_checker, h.db_chkrq, h.db_note, h.a_name, coalesce(o.ck_name,'') dcck, "
    "coalesce(i.ck_name,'') drck, coalesce(u.u_name,'') u_name";

}  // namespace

// The object name given here is the page's own form name, while the advanced dialog goes by
// TF_Kcdb_Cx.
TransferQueryPage::TransferQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save)
    : StockQueryPage(parent, stockQueryText("TF_Kcdb_Query"), stockQueryText("库存调拨查询"), makeViews(), std::move(exit), std::move(save)) {}

void TransferQueryPage::onActivate() {
    // The advanced choices live in the page, not in the dialog, so without clearing them a filter
    // from an earlier visit would silently narrow the new one.
    outWarehouse.clear();
    inWarehouse.clear();
    handler.clear();
    tkey->clear();
    btn_UnChk->setEnabled(HasPermission(stockQueryText("kcgl"), 12));
    // Printing needs the right to see cost prices even when the grids show sale prices.
    btn_Prin->setEnabled(MayViewCostPrice);
    // Prices by cs_dbdj, costs only for those who see them.
    const bool sale = cs_dbdj == QLatin1String("1");
    // With cs_dbdj "1" everyone sees db_sj and the amounts, and db_dj is hidden. Otherwise a user
    // with the cost right sees db_dj and the amounts, and a user without it sees neither price nor
    // amount.
    for (forms::QueryView* v : {documentLines, summaryLines, detail}) {
        hideUnless(v, "db_dj", !sale && MayViewCostPrice);
        hideUnless(v, "db_sj", sale);
        hideUnless(v, "db_zje", sale || MayViewCostPrice);
    }
    hideUnless(summary, "zje", sale || MayViewCostPrice);
    // Index 7 is the place of db_dj in the detailPrint list of makeViews(): djh is 0, u_name is 6,
    // db_zje is 8. Adding or removing a field before it means changing this index too.
    views().detailPrint[7] = sale ? stockQueryText("db_sj") : stockQueryText("db_dj");
    // The base activation comes last so that it works on cleared criteria and on columns and print
    // fields already set for this user.
    documents::DocumentQueryForm::onActivate();
}

bool TransferQueryPage::askAdvanced() {
    TF_Kcdb_Cx* d = ui::ensureForm(F_Kcdb_Cx);
    // Refills the combos and puts them back on their first entry, so the dialog does not show the
    // filters now in force. Confirming it untouched therefore removes them.
    d->FormActivate();
    if (!d->run()) return false;
    outWarehouse = chosen(d->comOut);
    inWarehouse = chosen(d->comIn);
    handler = chosen(d->comUser);
    return true;
}

QString TransferQueryPage::filters(const Criteria& c, QVariantList& p) const {
    // Only documents with status 1 are listed. The method expects the header under the alias h in
    // every statement that uses it.
    QStringList w{stockQueryText("h.db_status=1"), stockQueryText("h.db_dbrq>=?"), stockQueryText("h.db_dbrq<=?")};
    // The end of the range is extended to the last second of its day; compared with the bare day,
    // a transfer stamped during that day would be left out.
    p << c.from << c.to + stockQueryText(" 23:59:59");
    if (stock::WarehousesScoped()) {
        QVariantList q;
        // A user limited to certain warehouses sees a transfer when either end is one of them. The
        // parentheses are needed because "and" binds tighter than "or": without them a match on
        // the receiving warehouse alone would bypass the status and date conditions. The values go
        // into q in the order out, in, as their placeholders stand.
        const QString out = stock::WarehouseCondition(stockQueryText("h.ck_out"), stockQueryText("-1"), q);
        const QString in = stock::WarehouseCondition(stockQueryText("h.ck_in"), stockQueryText("-1"), q);
        w << stockQueryText("(") + out + stockQueryText(" or ") + in + stockQueryText(")");
        p << q;
    }
    // Each advanced choice adds a condition only when it is set. With just the receiving warehouse
    // chosen as "03", the clause gains h.ck_in=? and the list gains "03"; the two empty codes add
    // nothing.
    for (const auto& [column, code] : {std::pair{stockQueryText("h.ck_out"), outWarehouse}, std::pair{stockQueryText("h.ck_in"), inWarehouse},
                                       std::pair{stockQueryText("h.u_sn"), handler}})
        if (!code.isEmpty()) {
            w << column + stockQueryText("=?");
            p << code;
        }
    // The search text is matched against the document number and the header's note. Its values are
    // appended last because its placeholders come last in the clause.
    w << stock::ContainsAny({stockQueryText("h.gl_djh"), stockQueryText("h.db_note")}, c.search, p);
    return stockQueryText(" where ") + stock::AllOf(w);
}

forms::QuerySource TransferQueryPage::documentsStatement(const Criteria& c) const {
    QVariantList p;
    // filters() fills p while the text is being put together, so p is complete only after this
    // expression and is returned after it.
    const QString sql = stockQueryText("select h.id, ") + stockQueryText(kTransferHeader) + stockQueryText(kTransferJoins) + filters(c, p) +
                        stockQueryText(" order by h.gl_djh desc");
    return {sql, p};
}

forms::QuerySource TransferQueryPage::documentLinesStatement(const QString& no) const {
    // l.* supplies the quantity, prices, unit and batch fields under their table names; only the
    // name, specification and approval number come from the goods record. Lines keep the order in
    // which they were entered.
    return {stockQueryText("select l.*, g.g_name, g.gg_name, g.color_name from jxc_dbsp l left join jxc_goods g on g.g_sn=l.g_sn "
              "where l.gl_djh=? order by l.id"),
            {no}};
}

forms::QuerySource TransferQueryPage::summaryStatement(const Criteria& c) const {
    QVariantList p;
    // Grouping is by goods and unit, because quantities in different units cannot be added: lines
    // of 3 and 2 boxes and one of 10 bottles give two rows, 5 boxes and 10 bottles. max() over the
    // goods columns only satisfies the grouping, as they belong to the one goods code.
    const QString sql = stockQueryText("select l.g_sn, l.dw_name, sum(l.db_sl) sl, sum(l.db_zje) zje, max(g.g_name) g_name, "
                          "max(g.gg_name) gg_name, max(g.color_name) color_name, max(g.g_sccs) g_sccs, max(g.g_bz) g_bz "
                          "from jxc_dbsp l join jxc_kcdbd h on h.gl_djh=l.gl_djh left join jxc_ckxx o on o.ck_sn=h.ck_out "
                          "left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_goods g on g.g_sn=l.g_sn") +
                        filters(c, p) + stockQueryText(" group by l.g_sn, l.dw_name order by l.g_sn");
    return {sql, p};
}

forms::QuerySource TransferQueryPage::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    QVariantList p;
    // The filters are the same as the summary's, so the lines come from the same set of documents.
    // The goods condition is hung on with "and", which works because filters() always returns a
    // where clause.
    const QString sql = stockQueryText("select l.*, ") + stockQueryText(kTransferHeader) +
                        stockQueryText(" from jxc_dbsp l join jxc_kcdbd h on h.gl_djh=l.gl_djh left join jxc_ckxx o on o.ck_sn=h.ck_out "
                          "left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_user u on u.u_sn=h.u_sn") +
                        filters(c, p) + stockQueryText(" and l.g_sn=? order by h.id desc, l.id");
    // Must follow the filters() call: the goods placeholder is the last one in the text and values
    // are bound by position.
    p << goods;
    return {sql, p};
}

forms::QuerySource TransferQueryPage::detailStatement(const Criteria& c) const {
    QVariantList p;
    const QString sql = stockQueryText("select l.*, g.g_name, ") + stockQueryText(kTransferHeader) +
                        stockQueryText(" from jxc_dbsp l join jxc_kcdbd h on h.gl_djh=l.gl_djh left join jxc_ckxx o on o.ck_sn=h.ck_out "
                          "left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_user u on u.u_sn=h.u_sn "
                          "left join jxc_goods g on g.g_sn=l.g_sn") +
                        filters(c, p) + stockQueryText(" order by h.id desc, l.id");
    return {sql, p};
}

// The number is not looked at, since this page lists a single kind of document.
const documents::DocumentKind* TransferQueryPage::kindOf(const QString&) const { return &TransferKind(); }

// ---------------------------------------------------------------- losses and overflows

LossQueryPage::Views LossQueryPage::makeViews() {
    using C = forms::QueryFormBase::Column;
    // The captions naming the kind say "报损" here; applyKind() words them
    // for the kind chosen.
    Views v;
    // As with transfers, this runs before the page's widgets exist, so it cannot ask overflow()
    // and simply starts with the loss wording.
    v.unauditOnDocumentsOnly = stockQueryText("取消审核操作只能在“单据表”进行。");
    v.keyCaption = stockQueryText("单号或单据备注：");
    v.keyCaptionGoods = stockQueryText("单号或商品备注：");
    v.summaryLinesHeading = stockQueryText("商品明细：");
    // The field names carry no bs_ or by_ prefix. The statements alias the prefixed columns to
    // these neutral names, which lets one set of columns serve both kinds.
    v.documents = {C{stockQueryText("djh"), stockQueryText("报损单号"), 110},   C{stockQueryText("rq"), stockQueryText("报损日期"), 80},   C{stockQueryText("ck_name"), stockQueryText("仓库名称"), 90},
                   C{stockQueryText("checker"), stockQueryText("审核人"), 70}, C{stockQueryText("chkrq"), stockQueryText("审核日期"), 80}, C{stockQueryText("u_name"), stockQueryText("经办人"), 70},
                   C{stockQueryText("a_name"), stockQueryText("操作员"), 70},  C{stockQueryText("note"), stockQueryText("备注"), 150}};
    v.documentLines = {C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80}, C{stockQueryText("g_name"), stockQueryText("商品名称"), 140},
                       C{stockQueryText("gc_name"), stockQueryText("商品类别"), 80}, C{stockQueryText("dj"), stockQueryText("单价"), 70, K::Price},
                       C{stockQueryText("sl"), stockQueryText("数量"), 60, K::Qty, true}, C{stockQueryText("zje"), stockQueryText("总金额"), 80, K::Amount, true},
                       C{stockQueryText("dw_name"), stockQueryText("单位"), 44}, C{stockQueryText("gg_name"), stockQueryText("规格型号"), 80}, C{stockQueryText("note"), stockQueryText("备注"), 100},
                       C{stockQueryText("t_scrq"), stockQueryText("生产日期"), 80}, C{stockQueryText("t_yxq"), stockQueryText("有效期至"), 80}, C{stockQueryText("t_ph"), stockQueryText("生产批号"), 80}};
    // Holds quantities but no price or amount, so onActivate() has no cost column to hide in this
    // view.
    v.summary = {C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80}, C{stockQueryText("g_name"), stockQueryText("商品名称"), 140}, C{stockQueryText("sl"), stockQueryText("报损数量"), 70, K::Qty, true},
                 C{stockQueryText("dw_name"), stockQueryText("单位"), 44},  C{stockQueryText("gg_name"), stockQueryText("规格型号"), 80}, C{stockQueryText("color_name"), stockQueryText("批准文号"), 100},
                 C{stockQueryText("g_bz"), stockQueryText("备注"), 120}};
    v.summaryLines = {C{stockQueryText("djh"), stockQueryText("报损单号"), 110}, C{stockQueryText("rq"), stockQueryText("报损日期"), 80}, C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80},
                      C{stockQueryText("dj"), stockQueryText("单价"), 70, K::Price}, C{stockQueryText("sl"), stockQueryText("报损数量"), 70, K::Qty, true},
                      C{stockQueryText("zje"), stockQueryText("总金额"), 80, K::Amount, true}, C{stockQueryText("ck_name"), stockQueryText("仓库名称"), 90},
                      C{stockQueryText("checker"), stockQueryText("审核人"), 70}, C{stockQueryText("chkrq"), stockQueryText("审核日期"), 80}, C{stockQueryText("u_name"), stockQueryText("经办人"), 70},
                      C{stockQueryText("a_name"), stockQueryText("操作员"), 70}, C{stockQueryText("note"), stockQueryText("备注"), 100}};
    v.detail = {C{stockQueryText("djh"), stockQueryText("报损单号"), 110}, C{stockQueryText("rq"), stockQueryText("报损日期"), 80}, C{stockQueryText("g_sn"), stockQueryText("商品编号"), 80},
                C{stockQueryText("g_name"), stockQueryText("商品名称"), 140}, C{stockQueryText("dj"), stockQueryText("单价"), 70, K::Price},
                C{stockQueryText("sl"), stockQueryText("报损数量"), 70, K::Qty, true}, C{stockQueryText("zje"), stockQueryText("总金额"), 80, K::Amount, true},
                C{stockQueryText("ck_name"), stockQueryText("仓库名称"), 90}, C{stockQueryText("checker"), stockQueryText("审核人"), 70}, C{stockQueryText("chkrq"), stockQueryText("审核日期"), 80},
                C{stockQueryText("u_name"), stockQueryText("经办人"), 70}, C{stockQueryText("a_name"), stockQueryText("操作员"), 70}, C{stockQueryText("note"), stockQueryText("备注"), 100}};
    v.partyField = stockQueryText("ck_name");
    // The three titles are rewritten by applyKind(), so a change in wording has to be made there
    // too.
    v.documentsTitle = stockQueryText("商品报损单据表");
    v.summaryTitle = stockQueryText("商品报损汇总表");
    v.detailTitle = stockQueryText("商品报损明细表");
    v.documentsPrint = {stockQueryText("rq"), stockQueryText("ck_name"), stockQueryText("djh"), stockQueryText("u_name"), stockQueryText("a_name"), stockQueryText("note")};
    v.documentsPrintCaptions = {stockQueryText("日期"), {}, stockQueryText("单据号")};
    v.documentsPrintCount = stockQueryText("单据数：");
    v.summaryPrint = {stockQueryText("g_sn"), stockQueryText("g_name"), stockQueryText("sl"), stockQueryText("dw_name"), stockQueryText("gg_name"), stockQueryText("color_name")};
    v.summaryPrintCaptions = {{}, {}, stockQueryText("数量")};
    v.detailPrint = {stockQueryText("djh"), stockQueryText("g_name"), stockQueryText("rq"), stockQueryText("sl"), stockQueryText("ck_name"), stockQueryText("note"), stockQueryText("u_name")};
    v.detailPrintCaptions = {stockQueryText("单据号"), {}, stockQueryText("开单日期"), stockQueryText("数量"), stockQueryText("仓库")};
    return v;
}

void LossQueryPage::applyKind() {
    // The word is put in front of each caption: for overflows djh becomes "报溢单号" and sl "报溢数量". A
    // view lacking one of the fields is skipped, as the summary is for djh and rq. Captions are
    // built anew each time, so switching back and forth does not pile words up.
    const QString word = overflow() ? stockQueryText("报溢") : stockQueryText("报损");
    // The lines under a document keep "数量".
    for (forms::QueryView* v : {documents, summary, summaryLines, detail})
        for (const auto& [field, caption] : {std::pair{"djh", "单号"}, std::pair{"rq", "日期"}, std::pair{"sl", "数量"}})
            if (ui::GridColumn* c = v->grid()->column(stockQueryText(field))) c->setCaption(word + stockQueryText(caption));
    // views() hands out the page's own settings by reference, so the new titles stay in force
    // until the next call.
    Views& t = views();
    t.documentsTitle = stockQueryText("商品") + word + stockQueryText("单据表");
    t.summaryTitle = stockQueryText("商品") + word + stockQueryText("汇总表");
    t.detailTitle = stockQueryText("商品") + word + stockQueryText("明细表");
}

namespace {

// The tables and columns of the kind shown.
struct LossTables {
    // p is the column prefix of the kind, such as "bs_", used for header and line columns alike;
    // date is the full name of the header's date column, prefix included.
    QString header, lines, p, date;
};
// For losses "l.%1dj" becomes l.bs_dj, for overflows l.by_dj. The names are fixed texts from here,
// never user input, which is why they may be pasted into SQL while all criteria are bound.
LossTables lossTables(bool overflow) {
    return overflow ? LossTables{stockQueryText("jxc_byd"), stockQueryText("jxc_bysp"), stockQueryText("by_"), stockQueryText("by_byrq")}
                    : LossTables{stockQueryText("jxc_bsd"), stockQueryText("jxc_bssp"), stockQueryText("bs_"), stockQueryText("bs_bsrq")};
}

}  // namespace

LossQueryPage::LossQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save)
    : StockQueryPage(parent, stockQueryText("TF_Bsby_Query"), stockQueryText("报损/报溢查询"), makeViews(), std::move(exit), std::move(save)) {
    comKind = new QComboBox(this);
    comKind->setObjectName(stockQueryText("comKind"));
    // The items are added before the signal is connected, because filling an empty combo selects
    // its first entry and would otherwise start a search during construction. Their order matters:
    // overflow() takes index 1 for overflows.
    comKind->addItems({stockQueryText("商品报损"), stockQueryText("商品报溢")});
    toolbarRow()->insertWidget(1, comKind);
    // A change of kind renames the captions first and then searches again, so rows of one kind do
    // not stay under the headings of the other.
    connect(comKind, &QComboBox::currentIndexChanged, this, [this] {
        applyKind();
        btnSearchClick();
    });
}

// The combo is the only record of the kind shown; captions, filters and most statements ask here
// instead of keeping a copy.
bool LossQueryPage::overflow() const { return comKind->currentIndex() == 1; }

void LossQueryPage::onActivate() {
    warehouse.clear();
    handler.clear();
    stocktakeOnly = false;
    tkey->clear();
    {
        // With signals blocked, going back to losses does not start a search in the middle of the
        // reset. The blocker ends with the braces, and since the combo's handler did not run,
        // applyKind() is called by hand below.
        const QSignalBlocker block(comKind);
        comKind->setCurrentIndex(0);
    }
    applyKind();
    btn_UnChk->setEnabled(HasPermission(stockQueryText("kcgl"), 14));
    btn_Prin->setEnabled(MayViewCostPrice);
    // These documents have no sale price to fall back on, so without the cost right both price and
    // amount are hidden.
    for (forms::QueryView* v : {documentLines, summaryLines, detail}) {
        hideUnless(v, "dj", MayViewCostPrice);
        hideUnless(v, "zje", MayViewCostPrice);
    }
    documents::DocumentQueryForm::onActivate();
}

bool LossQueryPage::askAdvanced() {
    TF_Bsby_Cx* d = ui::ensureForm(F_Bsby_Cx);
    // The kind is handed over at each opening because one dialog serves both, with its title and
    // labels worded accordingly.
    d->FormActivate(overflow());
    if (!d->run()) return false;
    warehouse = chosen(d->comCk);
    handler = chosen(d->comUser);
    stocktakeOnly = d->chkPd->isChecked();
    return true;
}

QString LossQueryPage::filters(const Criteria& c, QVariantList& p, bool headerNote) const {
    const LossTables t = lossTables(overflow());
    // coalesce counts a missing status as 0, so such a document is treated as not posted. For
    // losses the conditions read h.bs_status=1 in effect, with h.bs_bsrq between the two bounds.
    QStringList w{stockQueryText("coalesce(h.%1status,0)=1").arg(t.p), stockQueryText("h.%1>=?").arg(t.date), stockQueryText("h.%1<=?").arg(t.date)};
    p << c.from << c.to + stockQueryText(" 23:59:59");
    // Unlike the transfer page, the warehouse condition is always asked for, with "-1" standing
    // for no choice. It appends its own values to p, so it must stay between the dates and the
    // handler.
    w << stock::WarehouseCondition(stockQueryText("h.ck_sn"), warehouse.isEmpty() ? stockQueryText("-1") : warehouse, p);
    if (!handler.isEmpty()) {
        w << stockQueryText("h.u_sn=?");
        p << handler;
    }
    // headerNote picks the note to search: the header's for the document list, which has no line
    // table to refer to, or the line's for the statements that join the lines as l. The document
    // number is searched in both cases.
    w << stock::ContainsAny({stockQueryText("h.gl_djh"), (headerNote ? stockQueryText("h.") : stockQueryText("l.")) + t.p + stockQueryText("note")}, c.search, p);
    return stockQueryText(" where ") + stock::AllOf(w);
}

namespace {
QString lossHeaderColumns(const LossTables& t) {
    // %1 is the date column and %2 the prefix, so for losses the text begins h.gl_djh djh,
    // h.bs_bsrq rq, h.bs_checker checker. It needs the aliases c and u from lossJoins() and the
    // header as h.
    return stockQueryText("h.gl_djh djh, h.%1 rq, h.%2checker checker, h.%2chkrq chkrq, h.a_name, coalesce(c.ck_name,'') ck_name, "
             "coalesce(u.u_name,'') u_name")
        .arg(t.date, t.p);
}
// Goes after a from clause that already names the header h and before filters(), whose text starts
// the where clause.
QString lossJoins() {
    return stockQueryText(" left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn");
}
}  // namespace

forms::QuerySource LossQueryPage::documentsStatement(const Criteria& c) const {
    const LossTables t = lossTables(overflow());
    QVariantList p;
    // Passes true to filters(), since only the header is selected here and a condition on l would
    // not resolve. The header's note is added separately because the line statements take the
    // line's note under the same alias.
    const QString sql = stockQueryText("select h.id, ") + lossHeaderColumns(t) + stockQueryText(", h.%1note note from %2 h").arg(t.p, t.header) +
                        lossJoins() + filters(c, p, true) + stockQueryText(" order by h.gl_djh desc");
    return {sql, p};
}

forms::QuerySource LossQueryPage::documentLinesStatement(const QString& no) const {
    // The kind is read from the document's own number and not from the combo, so the lines are
    // fetched from the table that holds them.
    const LossTables t = lossTables(no.startsWith(QLatin1String("BY")));
    // The class name comes from a subselect with limit 1; joined instead, a class code present
    // twice would double the document's lines.
    return {stockQueryText("select l.id, l.g_sn, l.%1dj dj, l.%1sl sl, l.%1zje zje, l.%1note note, l.t_ph, l.t_yxq, l.t_scrq, "
              "g.g_name, g.dw_name, g.gg_name, (select k.gc_name from jxc_goodsclass k where k.gc_sn=g.gc_sn limit 1) "
              "gc_name from %2 l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id")
                .arg(t.p, t.lines),
            {no}};
}

forms::QuerySource LossQueryPage::summaryStatement(const Criteria& c) const {
    // The summary's SQL is built by the stock service from the same criteria, so this page only
    // translates its fields. The kind goes over as the number prefix "BY" or "BS", and an empty
    // warehouse as "-1", while an empty handler is passed on as it is.
    stock::LossSummaryFilter f;
    f.kind = overflow() ? stockQueryText("BY") : stockQueryText("BS");
    f.from = c.from;
    f.to = c.to;
    f.warehouse = warehouse.isEmpty() ? stockQueryText("-1") : warehouse;
    f.handler = handler;
    f.search = c.search;
    f.stocktakeOnly = stocktakeOnly;
    const stock::Statement s = stock::LossSummaryStatement(f);
    return {s.sql, s.params};
}

forms::QuerySource LossQueryPage::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    const LossTables t = lossTables(overflow());
    QVariantList p;
    // Each arg() fills only the piece of text it is called on, before the pieces are joined, so %1
    // is the prefix in the first piece and the line table in the later one.
    const QString sql = stockQueryText("select l.id, l.g_sn, l.%1dj dj, l.%1sl sl, l.%1zje zje, l.%1note note, ").arg(t.p) +
                        lossHeaderColumns(t) + stockQueryText(" from %1 l join %2 h on h.gl_djh=l.gl_djh").arg(t.lines, t.header) +
                        lossJoins() + filters(c, p, false) + stockQueryText(" and l.g_sn=? order by h.id desc, l.id");
    // Bound after the filters' values, matching the goods placeholder at the end of the text.
    p << goods;
    return {sql, p};
}

forms::QuerySource LossQueryPage::detailStatement(const Criteria& c) const {
    const LossTables t = lossTables(overflow());
    QVariantList p;
    // The goods join has to stand before filters(), because that text opens the where clause.
    // Being a left join, it keeps lines whose goods record no longer exists, with an empty name.
    const QString sql = stockQueryText("select l.id, l.g_sn, l.%1dj dj, l.%1sl sl, l.%1zje zje, l.%1note note, g.g_name, ").arg(t.p) +
                        lossHeaderColumns(t) + stockQueryText(" from %1 l join %2 h on h.gl_djh=l.gl_djh").arg(t.lines, t.header) +
                        lossJoins() + stockQueryText(" left join jxc_goods g on g.g_sn=l.g_sn") + filters(c, p, false) +
                        stockQueryText(" order by h.gl_djh desc, l.id");
    return {sql, p};
}

const documents::DocumentKind* LossQueryPage::kindOf(const QString& no) const {
    // Any number not starting with "BY" counts as a loss. The test must agree with the one in
    // documentLinesStatement(), or a document would be shown from one table and handled as the
    // other kind.
    return no.startsWith(QLatin1String("BY")) ? &OverflowKind() : &LossKind();
}

}  // namespace stockdocs

// ---------------------------------------------------------------- criteria dialogs

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("TF_Kcdb_Cx"), QStringLiteral("库存调拨高级查询"),
                            QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    // The page reads these combos by code through chosen(), so captions can change freely but the
    // entries must keep their codes.
    comOut = addCombo(QStringLiteral("调出仓库："), QStringLiteral("comOut"));
    comIn = addCombo(QStringLiteral("调入仓库："), QStringLiteral("comIn"));
    comUser = addCombo(QStringLiteral("经 办 人："), QStringLiteral("comUser"));
}

void TF_Kcdb_Cx::FormActivate() {
    // The lists are filled at every opening, so warehouses and employees added meanwhile appear.
    // AllFirst puts the all-entry at index 0.
    forms::FillWarehouseChoice(comOut, forms::WarehouseChoice::AllFirst);
    forms::FillWarehouseChoice(comIn, forms::WarehouseChoice::AllFirst);
    FillEmployeeCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    // Selects the all-entry, or nothing (-1) when a list came back empty.
    for (QComboBox* c : {comOut, comIn, comUser}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("TF_Bsby_Cx"), QStringLiteral("库存报损查询"),
                            QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    // The caption must keep ending in "仓库：", one of the two signs by which FormActivate() finds
    // this label to reword it.
    comCk = addCombo(QStringLiteral("报损仓库："), QStringLiteral("comCk"));
    comUser = addCombo(QStringLiteral("经 办 人："), QStringLiteral("comUser"));
    chkPd = new QCheckBox(QStringLiteral("只查询盘点报损商品"), this);
    chkPd->setObjectName(QStringLiteral("chkPd"));
    // rowCount() is the first row past those in use, so the box lands below the combos, in column
    // 1. This has to come after the addCombo() calls.
    if (auto* g = findChild<QGridLayout*>()) g->addWidget(chkPd, g->rowCount(), 1);
}

void TF_Bsby_Cx::FormActivate(bool overflow) {
    setWindowTitle(overflow ? QStringLiteral("库存报溢查询") : QStringLiteral("库存报损查询"));
    chkPd->setText(overflow ? QStringLiteral("只查询盘点报溢商品") : QStringLiteral("只查询盘点报损商品"));
    // A label is reworded if it is the combo's buddy or ends in "仓库：". Both wordings keep that
    // ending, so the label is found again at the next opening, while the handler's label does not
    // match.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == comCk || l->text().endsWith(QStringLiteral("仓库：")))
            l->setText(overflow ? QStringLiteral("报溢仓库：") : QStringLiteral("报损仓库："));
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    FillEmployeeCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    for (QComboBox* c : {comCk, comUser}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    // The tick is not carried over from the last opening; the page keeps the accepted choice in
    // stocktakeOnly.
    chkPd->setChecked(false);
}

#include "moc_stockquery.cpp"
