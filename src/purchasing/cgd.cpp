/*
 * Enters, checks and saves purchase orders and purchase returns, and builds the SQL that lists
 * them. Both windows fill a header structure from their fields, hand it to a save service and pass
 * its outcome, number, audit flag and notice back to the document form. Their pending lists share
 * one statement builder, because the two header tables differ just in table and column names. The
 * query page describes its columns as data and supplies three statements: documents, the lines of
 * one document, and lines across documents. For a whole return the chosen receipt fills the
 * fields, and its number stays in m_source until a save succeeds.
 */
#include "purchasing/cgd.h"
#include "services/core/entryowner.h"

#include "documents/docprint.h"
#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "forms/listform_tools.h"
#include "platform/ui/msgbox.h"
#include "purchasing/purchasekinds.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/posting/posting_sql.h"
#include "services/purchasing/purchaseorder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Cgd* F_Cgd = nullptr;
REGISTER_FORM(TF_Cgd, F_Cgd);
TF_Cgd_Modi* F_Cgd_Modi = nullptr;
REGISTER_FORM(TF_Cgd_Modi, F_Cgd_Modi);
TF_Cgth* F_Cgth = nullptr;
REGISTER_FORM(TF_Cgth, F_Cgth);

namespace {

// The pending list of a purchase document: its unaudited headers with the
// supplier, warehouse and handler names, the warehouse rule of cs_cgyh, the
// supplier text against name, short code and code, the key against number,
// warehouse and note. `h` names the header's own columns.
struct PendingColumns {
    // These names are pasted into the SQL text, not bound, so they must be constants from the
    // code. They are read as Latin-1.
    const char* header;  // jxc_cgd
    const char* number;  // gl_djh
    const char* date;    // j_jhrq
    const char* status;  // j_status
    const char* note;    // j_note
};

void openPending(db::Query* q, const PendingColumns& c, const QString& party, const QString& key, bool descending) {
    QVariantList p;
    // The left joins keep a header in the list when its supplier, warehouse or handler has no
    // master row; that name is then null. A null status counts as 0 and so as pending.
    QString sql = QStringLiteral(
                      "select h.*, g.ghs_name, c.ck_name, u.u_name from %1 h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn "
                      "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                      "where coalesce(h.%2,0)=0")
                      .arg(QLatin1String(c.header), QLatin1String(c.status));
    // Text and values are passed together so that placeholders and bound values stay in the same
    // order. This has to come before the order by, as conditions cannot follow it.
    documents::DocumentForm::appendPendingFilters(sql, p, party, key, QLatin1String(c.number),
                                                  QLatin1String(c.note));
    const QString dir = descending ? QStringLiteral(" desc") : QString();
    // SQL applies desc to a single column, so the direction is repeated for each. A descending
    // order list ends in "order by h.j_jhrq desc, h.gl_djh desc, h.id desc"; the id settles ties
    // of date and number, which keeps the sequence stable between openings.
    sql += QStringLiteral(" order by h.%2%1, h.%3%1, h.id%1").arg(dir, QLatin1String(c.date), QLatin1String(c.number));
    q->setConnection(MainDb());
    q->open(sql, p);
}

}  // namespace

// ------------------------------------------------------------------ orders

TF_Cgd::TF_Cgd(QWidget* parent) : documents::DocumentForm(parent, PurchaseOrderKind(), QStringLiteral("TF_Cgd")) {
    // Made without a parent because addTab takes the widget over.
    cxTab3 = new QWidget;
    cxPage->addTab(cxTab3, QStringLiteral("采购计划单查询"));
    auto* v = new QVBoxLayout(cxTab3);
    v->setContentsMargins(0, 0, 0, 0);
    queryPage = new OrderQueryPage(cxTab3);
    // The embedded page reaches this window's own cancel and OK handlers through these two
    // callbacks. They capture this, and the page is destroyed with the tab the window owns.
    queryPage->embed([this] { cancelPressed(); }, [this] { btnOKClick(); });
    v->addWidget(queryPage);
}

TF_Cgd_Modi::TF_Cgd_Modi(QWidget* parent) : documents::HeaderChangeDialog(parent, QStringLiteral("TF_Cgd_Modi")) {}

// ------------------------------------------------------------ order query

namespace {

// Decodes as UTF-8, which the Chinese captions need; the ASCII field names pass through unchanged.
QString cgdText(const char* s) { return QString::fromUtf8(s); }
using K = forms::QueryFormBase::Kind;

}  // namespace

// Static because it runs in the constructor's initializer list, before the base exists. Each field
// name has to match a column that the corresponding statement below returns, so an alias such as
// dj or u_name must be changed in both places.
OrderQueryPage::Views OrderQueryPage::makeViews() {
    Views v;
    v.documents = {{cgdText("gl_djh"), cgdText("单据号"), 110},
                   {cgdText("j_jhrq"), cgdText("开单日期"), 80},
                   {cgdText("ghs_name"), cgdText("供货商"), 140},
                   {cgdText("ck_name"), cgdText("仓库名称"), 80},
                   {cgdText("j_yfje"), cgdText("应付金额"), 80, K::Amount, true},
                   {cgdText("j_sfje"), cgdText("实付金额"), 80, K::Amount, true},
                   {cgdText("j_checker"), cgdText("审核人"), 60},
                   {cgdText("j_chkrq"), cgdText("审核日期"), 80},
                   {cgdText("gl_djh2"), cgdText("原始单号"), 90},
                   {cgdText("a_name"), cgdText("操作员"), 60},
                   {cgdText("u_name"), cgdText("经办人"), 60},
                   {cgdText("j_note"), cgdText("备注"), 140}};
    // The discounted price dj is computed by documentLinesStatement alone. The detail view further
    // down shows price and discount but has no such column.
    v.documentLines = {{cgdText("gl_djh"), cgdText("单据号"), 110},
                       {cgdText("g_sn"), cgdText("商品编号"), 80},
                       {cgdText("g_name"), cgdText("商品名称"), 140},
                       {cgdText("gg_name"), cgdText("规格型号"), 80},
                       {cgdText("dw_name"), cgdText("单位"), 44},
                       {cgdText("jh_dj"), cgdText("单价"), 70, K::Price},
                       {cgdText("jh_dzl"), cgdText("折扣"), 50, K::Qty},
                       {cgdText("dj"), cgdText("折后价"), 70, K::Price},
                       {cgdText("jh_rksl"), cgdText("采购数量"), 70, K::Qty, true},
                       {cgdText("jh_sl"), cgdText("订单数量"), 70, K::Qty, true},
                       {cgdText("jh_je"), cgdText("金额"), 80, K::Amount, true},
                       {cgdText("jh_tax"), cgdText("税率"), 50, K::Qty},
                       {cgdText("jh_taxdj"), cgdText("含税单价"), 70, K::Price},
                       {cgdText("jh_taxje"), cgdText("税金"), 70, K::Amount, true},
                       {cgdText("jh_zje"), cgdText("总金额"), 80, K::Amount, true},
                       {cgdText("a_name"), cgdText("操作员"), 60},
                       {cgdText("jh_bz"), cgdText("备注"), 120}};
    v.detail = {{cgdText("j_jhrq"), cgdText("开单日期"), 80},
                {cgdText("gl_djh"), cgdText("单据号"), 110},
                {cgdText("g_sn"), cgdText("商品编号"), 80},
                {cgdText("g_name"), cgdText("商品名称"), 140},
                {cgdText("jh_dj"), cgdText("单价"), 70, K::Price},
                {cgdText("jh_dzl"), cgdText("折扣"), 50, K::Qty},
                {cgdText("jh_tax"), cgdText("税率"), 50, K::Qty},
                {cgdText("jh_taxdj"), cgdText("含税单价"), 70, K::Price},
                {cgdText("jh_je"), cgdText("金额"), 80, K::Amount, true},
                {cgdText("jh_taxje"), cgdText("税额"), 70, K::Amount, true},
                {cgdText("jh_rksl"), cgdText("采购数量"), 70, K::Qty, true},
                {cgdText("jh_sl"), cgdText("订单数量"), 70, K::Qty, true},
                {cgdText("jh_zje"), cgdText("总金额"), 80, K::Amount, true},
                {cgdText("dw_name"), cgdText("单位"), 44},
                {cgdText("gg_name"), cgdText("规格型号"), 80},
                {cgdText("ghs_name"), cgdText("供货商名称"), 140},
                {cgdText("ck_name"), cgdText("仓库名称"), 80},
                {cgdText("u_name"), cgdText("经办人"), 60},
                {cgdText("j_checker"), cgdText("审核人"), 60},
                {cgdText("j_chkrq"), cgdText("审核日期"), 80},
                {cgdText("jh_bz"), cgdText("备注"), 120}};
    // All three views carry this column, and documentLinesStatement filters the lines by it.
    v.numberField = cgdText("gl_djh");
    v.documentsTitle = cgdText("采购计划单");
    v.keyCaption = cgdText("单据号/备注/供货商信息：");
    v.linesHeading = cgdText("单据的详细信息：");
    v.detailTitle = cgdText("采购计划单明细表");
    v.withSummary = false;
    v.withUnauditAll = false;
    // Rows of the detail view carry the line's id, since detailStatement selects l.* and no h.id.
    // Rows of the documents view carry the header's id from h.*.
    v.unauditOnDocumentsOnly = cgdText("取消审核操作只能在“单据表”进行。");
    return v;
}

namespace {

// Starts with a space because it is appended directly to a select list. The aliases h, g, c and u
// are relied on by the select list and the search columns. Here g is the supplier, while in
// documentLinesStatement g is the goods table.
const QString kOrderJoins = cgdText(" from jxc_cgd h left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn left join jxc_ckxx c on "
                              "c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn");

}  // namespace

namespace {

documents::OrderQueryForm::Description purchaseOrderQuery() {
    documents::OrderQueryForm::Description d;
    d.objectName = cgdText("F_Cgdcx");
    d.title = cgdText("采购计划单查询");
    d.warehouseCaption = cgdText("收货仓库：");
    d.status = cgdText("j_status");
    d.date = cgdText("j_jhrq");
    // A function and not a value, so the right is read when it is asked for and not when the page
    // is built.
    d.mayViewPrices = [] { return bool(MayViewCostPrice); };
    // Holds every field the three views mark as Price or Amount. A money column added to a view
    // has to be added here too, or it is not treated as a price.
    d.priceFields = {cgdText("j_yfje"), cgdText("j_sfje"), cgdText("jh_dj"),    cgdText("dj"),
                     cgdText("jh_je"),  cgdText("jh_taxdj"), cgdText("jh_taxje"), cgdText("jh_zje")};
    d.mayUnaudit = MayUnauditPurchaseOrders;
    d.unauditQuestion = cgdText("您的操作将取消审核当前的单据，确认吗？");
    d.unaudit = [](qint64 id) { return UnauditPurchaseOrder(id); };
    return d;
}

}  // namespace

OrderQueryPage::OrderQueryPage(QWidget* parent)
    : documents::OrderQueryForm(parent, makeViews(), purchaseOrderQuery()) {}

// orderWhere supplies the where clause and puts its values into p first; the search adds its own
// behind them. Text and values have to grow in this same order, since the placeholders are
// positional.
forms::QuerySource OrderQueryPage::documentsStatement(const Criteria& c) const {
    QVariantList p;
    QString sql = cgdText("select h.*, g.ghs_name, c.ck_name, u.u_name") + kOrderJoins + orderWhere(c, p);
    if (!c.search.isEmpty()) {
        QStringList ors;
        // The escape clause makes the backslash the escape character, so a percent sign or
        // underscore preceded by one in the pattern matches itself. The one pattern is bound once
        // per column, five times here.
        const QString pattern = LikeContainsPattern(c.search);
        for (const char* col : {"h.gl_djh", "h.j_note", "g.ghs_name", "g.ghs_jm", "h.ghs_sn"}) {
            ors << cgdText(col) + cgdText(" like ? escape '\\'");
            p << pattern;
        }
        // The brackets are needed because "and" binds tighter than "or". Without them a row
        // matching just the supplier's name would be listed whatever the other conditions say.
        sql += cgdText(" and (") + ors.join(cgdText(" or ")) + cgdText(")");
    }
    // Sorted by row id, unlike the pending list, which goes by date and number first.
    sql += c.descending ? cgdText(" order by h.id desc") : cgdText(" order by h.id");
    return {sql, p};
}

// A null discount counts as 1: a price of 20 with discount 0.9 gives dj 18, with no discount 20.
// The left join keeps lines whose goods have no master row.
forms::QuerySource OrderQueryPage::documentLinesStatement(const QString& docNo) const {
    return {cgdText("select l.*, l.jh_dj*coalesce(l.jh_dzl,1) dj, g.g_name, g.gg_name from jxc_cgsp l left join jxc_goods g "
              "on g.g_sn=l.g_sn where l.gl_djh=? order by l.id"),
            {docNo}};
}

// The inner join to the header leaves out lines that have no header; the left joins keep lines
// with missing master data. The aliases differ from documentLinesStatement: g is the supplier here
// and gd the goods.
forms::QuerySource OrderQueryPage::detailStatement(const Criteria& c) const {
    QVariantList p;
    QString sql = cgdText("select l.*, h.j_jhrq, h.j_kmmc, h.j_checker, h.j_chkrq, h.j_note, g.ghs_name, c.ck_name, u.u_name, "
                    "gd.g_name, gd.gg_name from jxc_cgsp l join jxc_cgd h on h.gl_djh=l.gl_djh left join jxc_ghsxx g on "
                    "g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn "
                    "left join jxc_goods gd on gd.g_sn=l.g_sn") +
                  orderWhere(c, p);
    if (!c.search.isEmpty()) {
        // Five columns more than the documents search: the line's note and the goods' name, short
        // code, number and specification. A search for a goods name can therefore find lines here
        // while the documents view shows nothing for it.
        QStringList cols{cgdText("l.gl_djh"), cgdText("h.j_note"), cgdText("h.ghs_sn"), cgdText("g.ghs_name"), cgdText("g.ghs_jm"),
                         cgdText("l.jh_bz"),  cgdText("gd.g_name"), cgdText("gd.g_jm"), cgdText("l.g_sn"), cgdText("gd.gg_name")};
        QStringList ors;
        const QString pattern = LikeContainsPattern(c.search);
        for (const QString& col : cols) {
            ors << col + cgdText(" like ? escape '\\'");
            p << pattern;
        }
        sql += cgdText(" and (") + ors.join(cgdText(" or ")) + cgdText(")");
    }
    // Sorting by number first keeps the lines of one document together. Descending turns round the
    // lines within a document as well.
    sql += c.descending ? cgdText(" order by l.gl_djh desc, l.id desc") : cgdText(" order by l.gl_djh, l.id");
    return {sql, p};
}

// The page lists one kind of document, so the number is not looked at. The pointer refers to the
// shared kind object and is not the caller's to delete.
const documents::DocumentKind* OrderQueryPage::kindOf(const QString&) const { return &PurchaseOrderKind(); }

// Reads the entry's lines from the database, limited to this number, this operator and this
// program's key or an empty one. A null price counts as zero. Goods are named once even when on
// several lines, by number when they have no name, and at most five: with seven such goods the
// question shows five.
bool TF_Cgd::checkExtras() {
    const db::ResultSet free = MainDb()->select(
        QStringLiteral("select distinct coalesce(g.g_name, l.g_sn) from jxc_cgsp l left join jxc_goods g on "
                       "g.g_sn=l.g_sn where l.gl_djh=? and coalesce(l.a_name,'')=? and coalesce(l.a_inst,'') in ('',?) and l.g_sn<>'00000000' and "
                       "coalesce(l.jh_dj,0)=0 order by 1 limit 5"),
        {number(), CurrentOperatorName, ProgramKey()});
    if (free.rows.isEmpty()) return true;
    QStringList names;
    for (const db::Row& r : free.rows) names << db::valueText(r.value(0));
    // The outer quotation marks are in the fixed text and the inner ones in the separator, so
    // names A and B read “A”、“B”.
    return ui::Ask(QStringLiteral("商品“") + names.join(QStringLiteral("”、“")) +
                   QStringLiteral("”的单价为零，\r\n\r\n确认保存吗？"));
}

TF_Cgd::SaveResult TF_Cgd::saveEntry() {
    OrderHeader h;
    fillHeader(h);
    h.sourceNo = tsn2->text();
    // A combo with nothing selected has index -1, which is saved as 0.
    h.settlement = qMax(0, comJsfs->currentIndex());
    h.paid = paidAmount();
    const ReceiptSaveResult r = SavePurchaseOrder(h);
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Cgd::afterSave(const SaveResult& r) {
    // Prints by the number the save answered, not by the one in the entry.
    if (IsTrue(cs_djzddy)) documents::PrintDocument(kind(), r.number, documents::PrintOutput::Printer, {}, false);
}

void TF_Cgd::openPendingList(const QString& party, const QString& key, bool descending) {
    // The names follow the field order of PendingColumns. All five have the same type, so the
    // compiler would not notice two of them swapped.
    openPending(pendingList(), {"jxc_cgd", "gl_djh", "j_jhrq", "j_status", "j_note"}, party, key, descending);
}

// ------------------------------------------------------------------ returns

TF_Cgth::TF_Cgth(QWidget* parent)
    : documents::ReturnDocumentForm(parent, PurchaseReturnKind(), QStringLiteral("TF_Cgth"), QStringLiteral("整单退货"), 84) {}

// Answers true only when a receipt was chosen and its data taken into the entry. Each check that
// fails shows its message and leaves the entry as it was.
bool TF_Cgth::btnZdthClick() {
    if (!btnZdth->isEnabled()) return false;
    if (entryLines()->active() && !entryLines()->isEmpty()) {
        ui::Info(QStringLiteral("请先保存本次的退货单据！"));
        return false;
    }
    if (tghs->text().trimmed().isEmpty()) {
        ui::Info(QStringLiteral("请选择供货商！"));
        return false;
    }
    if (comCk->count() == 0) {
        ui::Info(QStringLiteral("请选择仓库！"));
        return false;
    }
    if (comUser->count() == 0) {
        ui::Info(QStringLiteral("请选择经办人！"));
        return false;
    }
    // The query answers through the chosen variable below, so one that is already open for another
    // purpose cannot serve; the operator is told to close it.
    if (sourceQueryOpen(QStringLiteral("TF_Jthcx"),
                        QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！")))
        return false;
    QVariant chosen;
    forms::OpenForm(QStringLiteral("TF_Jthcx"), QStringLiteral("进退货查询"), {}, {QStringLiteral("cgth"), {}}, &chosen);
    // Leaving the query without a choice keeps chosen empty, and nothing is taken.
    return !chosen.toString().isEmpty() && takeWholeReceipt(chosen.toString());
}

// The service runs first and the fields are touched only after it succeeds, so a refused receipt
// leaves the screen unchanged. The number is handed over by pointer and may come back changed,
// which is why the grid is opened with no and not with number().
bool TF_Cgth::takeWholeReceipt(const QString& receiptNo) {
    QString no = number();
    WholeReturnSource src;
    const Outcome o = PrepareWholeReturn(receiptNo, &no, dateText(), &src);
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    cxPage->setCurrentIndex(0);
    setParty(src.supplier, src.supplierName);
    if (const int i = FindComboItemByCode(comCk, src.warehouse); i >= 0) comCk->setCurrentIndex(i);
    // A handler who is not in the list gives a negative index, which leaves the combo with nothing
    // selected.
    comUser->setCurrentIndex(FindComboItemByCode(comUser, src.handler));
    tnote->setText(src.note);
    tsfje->setText(posting::NumText(src.paid));
    tfpno->setText(src.invoiceNo);
    tfpje->setText(posting::NumText(src.invoiceAmount));
    // The return is that receipt's: its supplier and warehouse stay.
    tghs->setEnabled(false);
    btnGhs->setVisible(false);
    comCk->setEnabled(false);
    m_source = receiptNo;
    openGridViewData(no);
    return true;
}

// Takes back the locks takeWholeReceipt put on supplier and warehouse, so the next entry can
// choose them freely again.
void TF_Cgth::resetExtras() {
    documents::ReturnDocumentForm::resetExtras();
    tfpje->clear();
    tghs->setEnabled(true);
    btnGhs->setVisible(true);
    comCk->setEnabled(true);
    // The rest goes to payables, always.
    comJsfs->setEnabled(false);
}

bool TF_Cgth::checkExtras() {
    // Tested first because saveEntry parses this field without looking at the parser's answer.
    if (!documents::FieldsAreAmounts({tfpje})) return false;
    // Goods missing from the warehouse and batches going short: asked with
    // cs_kc on, refused otherwise.
    const ReturnSaveCheck c = CheckReturnSave(number(), warehouseCode());
    // A refusal ends the save before any question is put. With both texts empty the save goes on
    // without a prompt.
    if (!c.refusal.isEmpty()) {
        ui::Info(c.refusal);
        return false;
    }
    return c.question.isEmpty() || ui::Ask(c.question);
}

TF_Cgth::SaveResult TF_Cgth::saveEntry() {
    ReturnHeader h;
    fillHeader(h);
    h.invoiceNo = tfpno->text();
    ParseLineNumber(tfpje->text(), &h.invoiceAmount);
    h.refund = paidAmount();
    h.sourceReceipt = m_source;
    const ReceiptSaveResult r = SavePurchaseReturn(h);
    // Kept after a failed save, so that a second try still names the receipt being returned.
    if (r.outcome.ok()) m_source.clear();
    return {r.outcome, r.saved.number, r.audited, r.notice};
}

void TF_Cgth::openPendingList(const QString& party, const QString& key, bool descending) {
    // Returns keep date, status and note under th_ names, while the number column is gl_djh in
    // both tables.
    openPending(pendingList(), {"jxc_thd", "gl_djh", "th_thrq", "th_status", "th_note"}, party, key, descending);
}

#include "moc_cgd.cpp"
