/*
 * Shows purchase receipts and purchase returns in one query window and starts the follow-up work
 * on them: payment, whole return, photos and contract. The constructor gives the kit the columns
 * from makeViews() and the joins from ledger(), while further methods supply the SQL for document
 * headers, document lines and the printed detail. onActivate() sets buttons, menu entries and
 * columns from rights and settings, and the actions test their own conditions before they run. The
 * prefix of the document number tells the kinds apart: CJ for a receipt, CT for a return.
 */
#include "purchasing/jthcx.h"

#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "purchasing/cgjh_pic.h"
#include "purchasing/cgth_zdth_search.h"
#include "purchasing/purchasekinds.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/purchasing/goodsreceipt.h"
#include "services/core/svcdb.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TF_Jthcx* F_Jthcx = nullptr;
REGISTER_FORM(TF_Jthcx, F_Jthcx);

namespace {

using K = forms::QueryFormBase::Kind;
using C = forms::QueryFormBase::Column;

QString jthcxText(const char* s) { return QString::fromUtf8(s); }

// The line columns the three views share, after their own leading ones.
QVector<C> jthcxLineColumns() {
    // Quantities and amounts carry the trailing true; prices and the tax rate do not, as their sum
    // would mean nothing. makeViews() inserts into this list by position, so a change among the
    // first four columns shifts that insertion.
    return {{jthcxText("g_sn"), jthcxText("商品编号"), 80},        {jthcxText("g_name"), jthcxText("商品名称"), 140},
            {jthcxText("gl_dj"), jthcxText("单价"), 70, K::Price}, {jthcxText("gl_sl"), jthcxText("数量"), 60, K::Qty, true},
            {jthcxText("gl_je"), jthcxText("金额"), 80, K::Amount, true}, {jthcxText("gl_tax"), jthcxText("税率"), 50, K::Qty},
            {jthcxText("gl_taxdj"), jthcxText("含税单价"), 70, K::Price}, {jthcxText("gl_taxje"), jthcxText("税额"), 70, K::Amount, true},
            {jthcxText("gl_zje"), jthcxText("总金额"), 80, K::Amount, true}, {jthcxText("dw_name"), jthcxText("单位"), 50},
            {jthcxText("gg_name"), jthcxText("规格型号"), 80},    {jthcxText("color_name"), jthcxText("批准文号"), 100}};
}

}  // namespace

// Called while the base class is still being constructed, so it must not touch any member of the
// window.
TF_Jthcx::Views TF_Jthcx::makeViews() {
    Views v;
    // Most field names are aliases selected by documentHeaders(). ghs_name, ck_name and u_name are
    // not among them; they are the names ledger() adds for the document list.
    v.documents = {{jthcxText("djh"), jthcxText("单据号"), 110},          {jthcxText("rq"), jthcxText("开单日期"), 80},
                   {jthcxText("ghs_name"), jthcxText("供货商名称"), 140}, {jthcxText("ck_name"), jthcxText("仓库名称"), 80},
                   {jthcxText("yfje"), jthcxText("应付金额"), 80, K::Amount, true}, {jthcxText("sfje"), jthcxText("实付金额"), 80, K::Amount, true},
                   {jthcxText("wfje"), jthcxText("欠款金额"), 80, K::Amount, true}, {jthcxText("hkje"), jthcxText("付款金额"), 80, K::Amount, true},
                   {jthcxText("yhje"), jthcxText("优惠金额"), 80, K::Amount, true}, {jthcxText("gtype"), jthcxText("单据类型"), 70},
                   {jthcxText("j_yf"), jthcxText("运费"), 60, K::Amount, true},      {jthcxText("j_bzf"), jthcxText("包装费"), 60, K::Amount, true},
                   {jthcxText("j_yffs"), jthcxText("付费方式"), 70},                {jthcxText("ht_sn"), jthcxText("合同编号"), 70},
                   {jthcxText("checker"), jthcxText("审核人"), 70},                 {jthcxText("chkrq"), jthcxText("审核日期"), 80},
                   {jthcxText("u_name"), jthcxText("经办人"), 70},                  {jthcxText("a_name"), jthcxText("操作员"), 70},
                   {jthcxText("j_sn2"), jthcxText("原始单号"), 90},                 {jthcxText("dnote"), jthcxText("备注"), 150}};
    v.documentLines = jthcxLineColumns();
    // Position 4 puts the discount rate right after the quantity: g_sn is 0, g_name 1, gl_dj 2 and
    // gl_sl 3, and gl_je moves on to 5.
    v.documentLines.insert(4, {jthcxText("gl_dzl"), jthcxText("打折率"), 50, K::Qty});
    v.documentLines += {{jthcxText("t_ph"), jthcxText("产品批号"), 80}, {jthcxText("t_scrq"), jthcxText("生产日期"), 80},
                        {jthcxText("t_yxq"), jthcxText("有效期至"), 80}, {jthcxText("a_name"), jthcxText("操作员"), 70}, {jthcxText("gl_bz"), jthcxText("备注"), 120}};
    // The amounts are called je, taxje and zje here, without the gl_ prefix, so applyColumnRules()
    // treats this view apart from the line views.
    v.summary = {{jthcxText("g_sn"), jthcxText("商品编号"), 80},         {jthcxText("g_name"), jthcxText("商品名称"), 140},
                 {jthcxText("dw_name"), jthcxText("单位"), 50},          {jthcxText("sl"), jthcxText("数量"), 70, K::Qty, true},
                 {jthcxText("je"), jthcxText("金额"), 80, K::Amount, true}, {jthcxText("taxje"), jthcxText("税额"), 70, K::Amount, true},
                 {jthcxText("zje"), jthcxText("总金额"), 80, K::Amount, true}, {jthcxText("g_kc"), jthcxText("库存数量"), 70, K::Qty},
                 {jthcxText("gg_name"), jthcxText("规格型号"), 80},      {jthcxText("color_name"), jthcxText("批准文号"), 100},
                 {jthcxText("gc_name"), jthcxText("商品类别"), 80},      {jthcxText("g_bz"), jthcxText("备注"), 120}};
    v.summaryLines = {{jthcxText("ghs_name"), jthcxText("供货商名称"), 140}, {jthcxText("rq"), jthcxText("开单日期"), 80}, {jthcxText("djh"), jthcxText("单据号"), 110}};
    v.summaryLines += jthcxLineColumns();
    v.summaryLines += {{jthcxText("gc_name"), jthcxText("商品类别"), 80}, {jthcxText("ck_name"), jthcxText("仓库名称"), 80},
                       {jthcxText("gl_checker"), jthcxText("审核人"), 70}, {jthcxText("gl_chkrq"), jthcxText("审核日期"), 80},
                       {jthcxText("u_name"), jthcxText("经办人"), 70},    {jthcxText("t_ph"), jthcxText("产品批号"), 80},
                       {jthcxText("t_scrq"), jthcxText("生产日期"), 80},  {jthcxText("t_yxq"), jthcxText("有效期至"), 80}};
    v.detail = {{jthcxText("rq"), jthcxText("开单日期"), 80}, {jthcxText("djh"), jthcxText("单据号"), 110}};
    v.detail += jthcxLineColumns();
    v.detail += {{jthcxText("gc_name"), jthcxText("商品类别"), 80}, {jthcxText("ck_name"), jthcxText("仓库"), 80},
                 {jthcxText("gl_checker"), jthcxText("审核人"), 70}, {jthcxText("gl_chkrq"), jthcxText("审核日期"), 80},
                 {jthcxText("u_name"), jthcxText("经办人"), 70},    {jthcxText("ghs_name"), jthcxText("供货商名称"), 140},
                 {jthcxText("gl_djh2"), jthcxText("原始单号"), 90}, {jthcxText("t_ph"), jthcxText("产品批号"), 80},
                 {jthcxText("t_scrq"), jthcxText("生产日期"), 80},  {jthcxText("gl_bz"), jthcxText("商品备注"), 100},
                 {jthcxText("gl_note"), jthcxText("单据备注"), 120}, {jthcxText("t_yxq"), jthcxText("有效期"), 80}};
    v.documentsTitle = jthcxText("采购进货单据表");
    v.summaryTitle = jthcxText("商品采购进货汇总表");
    v.detailTitle = jthcxText("商品采购进货明细表");
    v.documentsPrint = {jthcxText("rq"), jthcxText("ghs_name"), jthcxText("djh"), jthcxText("gtype"), jthcxText("yfje"), jthcxText("sfje"), jthcxText("u_name"), jthcxText("a_name"),
                        jthcxText("dnote")};
    // Matched to documentsPrint by position: the first caption belongs to rq and the fourth to
    // gtype. The two blanks hold the places of ghs_name and djh, so reordering the fields above
    // means reordering these.
    v.documentsPrintCaptions = {jthcxText("日期"), {}, {}, jthcxText("内容摘要")};
    v.summaryPrint = {jthcxText("g_sn"), jthcxText("g_name"), jthcxText("dw_name"), jthcxText("sl"), jthcxText("zje"), jthcxText("g_kc"), jthcxText("gg_name"), jthcxText("color_name")};
    v.documentsExport = jthcxText("采购单据表(&Y)");
    v.documentLinesExport = jthcxText("单据的详细信息(&Z)");
    v.summaryExport = jthcxText("汇总表(&Y)");
    v.summaryLinesExport = jthcxText("商品采购明细表(&Z)");
    v.unauditOnDocumentsOnly = jthcxText("取消审核操作只能在“单据表”进行。");
    // This template reads field names that detailPrintStatement() adds to the rows, so the two
    // have to change together.
    v.detailTemplate = jthcxText("jthmxb.fr3");
    v.detailDataset = jthcxText("jthmxb");
    v.startPeriod = ui::PeriodPreset::LastMonth;
    return v;
}

// The two type captions stand in the same order as the kind codes in ledger(): receipts for cj,
// returns for ct.
TF_Jthcx::TF_Jthcx(QWidget* parent)
    : documents::LedgerQueryForm(parent, jthcxText("TF_Jthcx"), jthcxText("进退货查询"), makeViews(), ledger(),
                                 {jthcxText("进货单(&X)"), jthcxText("退货单(&Y)")}, jthcxText("cgth")) {
    QHBoxLayout* own = kindRow();
    auto add = [&](QWidget* w) { own->addWidget(w); };
    btnPay = new QPushButton(jthcxText("采购付款"), this);
    btnPay->setObjectName(jthcxText("btnPay"));
    btnWholeReturn = new QPushButton(jthcxText("整单退货"), this);
    btnWholeReturn->setObjectName(jthcxText("btnZdth"));
    btnAdvanced = new QPushButton(jthcxText("高级查询"), this);
    btnAdvanced->setObjectName(jthcxText("btnAdvanced"));
    // Under the kit's buttons: the criteria first, then the actions.
    add(btnAdvanced);
    // btnFilter, like comDateField below, is not created here; it must exist by now and is only
    // placed in this row.
    add(btnFilter);
    add(new QLabel(jthcxText("查询日期："), this));
    add(comDateField);
    // The stretch takes the spare width, keeping the criteria on the left and pushing the two
    // actions to the right end.
    own->addStretch(1);
    add(btnPay);
    add(btnWholeReturn);
    for (QPushButton* b : {btnAdvanced, btnFilter, btnPay, btnWholeReturn}) {
        // In a dialog, Enter pressed in a field can trigger an auto-default button; with this off,
        // Enter does not start a payment or a return by accident.
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
    }
    connect(btnPay, &QPushButton::clicked, this, [this] { btnPayClick(); });
    connect(btnWholeReturn, &QPushButton::clicked, this, [this] { btnWholeReturnClick(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });

    // The first string of an entry is the object name by which onActivate() finds the action
    // again, so a name changed here has to be changed there as well.
    documentMenu = addPopupMenu(documents, {{"mnuUnChk", jthcxText("取消审核(&W)"), [this] { btn_UnChkClick(); }},
                                            {"mnuZdth", jthcxText("整单退货(&X)"), [this] { btnWholeReturnClick(); }},
                                            {"mnuPhoto", jthcxText("查看照片(&P)"), [this] { viewPhotos(); }},
                                            {"mnuPay", jthcxText("单据付款(&Y)"), [this] { btnPayClick(); }},
                                            {"mnuContract", jthcxText("查看合同(&Z)"), [this] { viewContract(); }}});
    // This entry returns the whole receipt, not just the line under the cursor: it calls the same
    // method as the button.
    lineMenu = addPopupMenu(documentLines, {{"mnuReturn", jthcxText("退货(&Z)"), [this] { btnWholeReturnClick(); }}});
    // The menus open over rows only.
    connect(documentMenu, &QMenu::aboutToShow, this, [this] {
        // Set at each opening, because a search may have filled or emptied the list since the last
        // one. Whether an entry is enabled is decided separately in onActivate().
        for (QAction* a : documentMenu->actions()) a->setVisible(documents->hasRows() || a->isSeparator());
    });
    // The single entry is greyed out rather than hidden. It also follows the whole-return button,
    // which carries the user's right.
    connect(lineMenu, &QMenu::aboutToShow, this,
            [this] { lineMenu->findChild<QAction*>(jthcxText("mnuReturn"))->setEnabled(documentLines->hasRows() && btnWholeReturn->isEnabled()); });

    // A receipt returned as a whole shows its type in red; amounts paid
    // later are blue, amounts owing red.
    colorDocuments(jthcxText("j_th"), jthcxText("采购进货"));
    for (forms::QueryView* v : {documents, documentLines})
        v->grid()->setToolTip(jthcxText("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
}

// Reads rights and settings on every call instead of once in the constructor. The buttons are set
// before the menu entries that copy their state, and the base class comes last, when the kind
// filter and the columns are settled.
void TF_Jthcx::onActivate() {
    // An empty kind means both: documentHeaders() then returns the receipts and the returns.
    m_kind.clear();
    // The same setting decides over the payment entry in the menu and the hkje column in
    // applyColumnRules().
    btnPay->setVisible(IsTrue(cs_barunique));
    btnWholeReturn->setEnabled(HasPermission(jthcxText("cggl"), 2));
    // Either right is enough for this button, while btn_UnChkAll below needs both: a user with 10
    // but not 11 gets the first and not the second.
    btn_UnChk->setEnabled(HasPermission(jthcxText("cggl"), 10) || HasPermission(jthcxText("cggl"), 11));
    // findChild() searches the children of documentMenu, so the actions have to belong to that
    // menu and keep the names given in the constructor.
    auto action = [this](const char* name) { return documentMenu->findChild<QAction*>(jthcxText(name)); };
    action("mnuUnChk")->setEnabled(btn_UnChk->isEnabled());
    action("mnuZdth")->setEnabled(btnWholeReturn->isEnabled());
    action("mnuPay")->setEnabled(IsTrue(cs_barunique));
    action("mnuPhoto")->setEnabled(IsTrue(cs_cs020));
    action("mnuContract")->setEnabled(IsTrue(cs_ht));
    btn_UnChkAll->setEnabled(HasPermission(jthcxText("cggl"), 10) && HasPermission(jthcxText("cggl"), 11));
    // The print lists contain yfje, sfje and zje, amounts that applyColumnRules() hides on screen
    // without this right, so printing depends on it too.
    btn_Prin->setEnabled(MayViewCostPrice);
    applyColumnRules();
    documents::DocumentQueryForm::onActivate();
}

// Shows or hides columns by setting and by right. The two price rules are independent: with cost
// true and prices false, a line still shows gl_dj and gl_zje but not gl_taxdj, gl_je, gl_taxje or
// gl_tax.
void TF_Jthcx::applyColumnRules() {
    const bool cost = MayViewCostPrice;
    const bool prices = MayShowPrices(cs_hs, jthcxText("cj"));
    showColumns(documents, {jthcxText("hkje")}, IsTrue(cs_barunique));
    showColumns(documents, {jthcxText("j_yf"), jthcxText("j_bzf"), jthcxText("j_yffs")}, IsTrue(cs_kddy));
    showColumns(documents, {jthcxText("yfje"), jthcxText("sfje"), jthcxText("wfje"), jthcxText("yhje")}, cost);
    showColumns(documents, {jthcxText("ht_sn")}, IsTrue(cs_ht));
    // The original number is called j_sn2 in the document list and gl_djh2 in the detail. Both
    // names go to both views, so each view is also given one it has no column for.
    for (forms::QueryView* v : {documents, detail}) showColumns(v, {jthcxText("j_sn2"), jthcxText("gl_djh2")}, IsTrue(cs_ysdh));
    // These three views all contain jthcxLineColumns(), so one set of names fits them all.
    for (forms::QueryView* v : {documentLines, summaryLines, detail}) {
        showColumns(v, {jthcxText("gl_dj"), jthcxText("gl_zje")}, cost);
        showColumns(v, {jthcxText("gl_taxdj"), jthcxText("gl_je"), jthcxText("gl_taxje"), jthcxText("gl_tax")}, prices);
    }
    // Only the document lines have this column, and it needs both the setting and the cost price
    // right.
    showColumns(documentLines, {jthcxText("gl_dzl")}, IsTrue(cs_jhzk) && cost);
    showColumns(summary, {jthcxText("zje")}, cost);
    showColumns(summary, {jthcxText("je"), jthcxText("taxje")}, prices);
}

// The purchase side of the goods ledger, as the kit's ledger statements read it.
const TF_Jthcx::Ledger& TF_Jthcx::ledger() {
    // Built on the first call and shared by every window, since nothing in it depends on an
    // instance; the returned reference stays valid. The values are matched to the kit's Ledger by
    // position. The supplier table is joined under two aliases: p belongs to the ledger lines (l),
    // g to the document list (d), so the two must not be mixed within one statement.
    static const Ledger l{
        {jthcxText("cj"), jthcxText("ct")},
        jthcxText(" left join jxc_ghsxx p on p.ghs_sn=l.ghs_sn"),
        {jthcxText("l.gl_djh"), jthcxText("p.ghs_name"), jthcxText("p.ghs_jm"), jthcxText("l.ghs_sn"), jthcxText("l.gl_note")},
        {jthcxText("l.gl_djh"), jthcxText("p.ghs_name"), jthcxText("l.gl_note")},
        jthcxText("l.gl_djh djh, l.gl_kdrq rq, p.ghs_name, w.ck_name, gc.gc_name"),
        jthcxText("g.ghs_name, u.u_name, w.ck_name"),
        jthcxText(" left join jxc_ghsxx g on g.ghs_sn=d.ghs_sn"),
        {jthcxText("d.ghs_sn"), jthcxText("g.ghs_name"), jthcxText("g.ghs_jm"), jthcxText("d.djh"), jthcxText("d.j_sn2"), jthcxText("d.dnote")}};
    return l;
}

// Returns one select per wanted kind: only receipts for cj, only returns for ct, both when m_kind
// is empty. The two selects name the same columns in the same order, which lets rows of both kinds
// fill one list; a column added to one must be added to the other at the same place.
QStringList TF_Jthcx::documentHeaders() const {
    QStringList parts;
    // wfje is what is still owed: 1000 payable less 300 paid, 50 discount and 200 paid later
    // leaves 450. The coalesce calls count null as 0, as a single null would otherwise make the
    // whole result null.
    if (m_kind != QLatin1String("ct"))
        parts << jthcxText("select h.j_sn djh, h.ghs_sn, h.ck_sn, h.j_jhrq rq, h.j_yfje yfje, h.j_sfje sfje, "
                   "coalesce(h.j_yfje,0)-coalesce(h.j_sfje,0)-coalesce(h.j_yhje,0)-coalesce(h.j_hkje,0) wfje, "
                   "h.j_yhje yhje, '采购进货' gtype, h.u_sn, h.j_note dnote, h.a_name, h.j_sn2, h.j_th, '1' dsort, "
                   "h.ht_sn, h.j_checker checker, h.j_chkrq chkrq, h.j_hkje hkje, h.j_yf, h.j_bzf, h.j_yffs "
                   "from jxc_jhd h where h.j_status=1");
    // For what this select does not read from a return, such as discount, original number,
    // contract and freight, constants fill the place to keep the columns aligned. wfje accordingly
    // has no discount term.
    if (m_kind != QLatin1String("cj"))
        parts << jthcxText("select h.gl_djh djh, h.ghs_sn, h.ck_sn, h.th_thrq rq, h.th_yfje yfje, h.th_sfje sfje, "
                   "coalesce(h.th_yfje,0)-coalesce(h.th_sfje,0)-coalesce(h.th_hkje,0) wfje, 0 yhje, '采购退货' gtype, "
                   "h.u_sn, h.th_note dnote, h.a_name, '' j_sn2, '' j_th, '2' dsort, '' ht_sn, h.th_checker checker, "
                   "h.th_chkrq chkrq, h.th_hkje hkje, 0 j_yf, 0 j_bzf, '' j_yffs "
                   "from jxc_thd h where h.th_status=1");
    return parts;
}

// Receipts and returns keep their lines in the same table under gl_djh, so one statement serves
// both kinds. The number is bound as a parameter, and the sort by id gives a stable line order.
forms::QuerySource TF_Jthcx::documentLinesStatement(const QString& no) const {
    return {jthcxText("select * from jxc_goodslist where gl_djh=? order by id"), {no}};
}

// The detail's rows under the names the printed list "jthmxb.fr3" reads.
forms::QuerySource TF_Jthcx::detailPrintStatement(const Criteria& c) const {
    // Wrapping the detail statement keeps the printed rows to the same criteria. The outer select
    // adds no placeholders, so the parameters already held in s still match, and d.* keeps the
    // original names beside the four added ones.
    forms::QuerySource s = detailStatement(c);
    s.sql = jthcxText("select d.*, d.rq j_jhrq, d.gl_dj jh_dj, d.gl_sl jh_sl, d.gl_zje jh_zje from (") + s.sql + jthcxText(") d");
    return s;
}

// Cancelling the dialog leaves the present criteria as they are. Otherwise period and supplier go
// into the window's visible fields, and setAdvanced() takes the rest once these hold their new
// values.
void TF_Jthcx::btnAdvancedClick() {
    const auto c = TF_Cgth_Zdth_Search::Ask();
    if (!c) return;
    // The format has to match the text form used by Criteria; fromString() gives an invalid date
    // for anything else.
    period.from->setDate(QDate::fromString(c->from, jthcxText("yyyy-MM-dd")));
    period.to->setDate(QDate::fromString(c->to, jthcxText("yyyy-MM-dd")));
    // The supplier goes into the ordinary search box and replaces whatever was typed there.
    tkey->setText(c->supplier);
    setAdvanced({c->warehouse, c->operatorName, c->classCode});
}

// Does nothing, and says nothing, unless the setting is on and the document list is in view with
// rows. Only CJ numbers go on to the photo window, so a return is passed over silently.
void TF_Jthcx::viewPhotos() {
    if (!IsTrue(cs_cs020) || view() != View::Documents || !documents->hasRows()) return;
    const QString no = currentDocument();
    if (no.startsWith(QLatin1String("CJ"), Qt::CaseInsensitive)) ui::ensureForm(F_Cgjh_PicView)->view(no);
}

// Works from the current row of the document list. documentHeaders() selects an empty ht_sn for
// returns, so they stop at the empty check, as does a receipt without a contract.
void TF_Jthcx::viewContract() {
    if (!IsTrue(cs_ht) || view() != View::Documents || !documents->hasRows()) return;
    const QString contract = documents->value(jthcxText("ht_sn"));
    if (!contract.isEmpty()) forms::OpenForm(jthcxText("TF_Htgl_Chakan"), jthcxText("合同"), {}, {QString(), contract});
}

// Whatever does not start with CT, in either case, counts as a receipt, an empty number included,
// so the result is never null.
const documents::DocumentKind* TF_Jthcx::kindOf(const QString& no) const {
    return no.startsWith(QLatin1String("CT"), Qt::CaseInsensitive) ? &PurchaseReturnKind() : &PurchaseReceiptKind();
}

void TF_Jthcx::btnPayClick() {
    // The amounts below come from the current row of the document list, so paying is confined to
    // that view.
    if (view() != View::Documents) {
        ui::Info(jthcxText("付款只能在“单据表”进行！"));
        return;
    }
    if (!documents->hasRows()) return;
    const double due = documents->value(jthcxText("yfje")).toDouble(), paid = documents->value(jthcxText("sfje")).toDouble();
    const double off = documents->value(jthcxText("yhje")).toDouble(), later = documents->value(jthcxText("hkje")).toDouble();
    const bool receipt = currentDocument().startsWith(QLatin1String("CJ"));
    // A receipt is settled once payments and discount reach the amount due: 300 + 50 + 650 against
    // 1000 leaves nothing to pay. For a return the comparison is turned round, which fits negative
    // amounts: with -500 due and -200 paid, -200 is still above -500 and payment goes ahead. The
    // 1e-9 absorbs rounding in the doubles.
    if ((receipt && paid + off + later >= due - 1e-9) || (!receipt && paid + later <= due + 1e-9)) {
        ui::Info(jthcxText("该单据不需要付款！"));
        return;
    }
    // A result above 0 starts a new search, so the list shows the changed amounts; otherwise it is
    // left alone.
    if (forms::OpenForm(jthcxText("TF_Yfkgl_Fk"), jthcxText("单据付款"), {}, {jthcxText("pay"), currentDocument()}) > 0) btnSearchClick();
}

// The button and both menus end here, so the button's enabled state is tested again and the right
// set in onActivate() covers each of these ways in. The number and its prefix are checked before
// the database is asked.
void TF_Jthcx::btnWholeReturnClick() {
    if (!btnWholeReturn->isEnabled()) return;
    const QString no = currentDocument();
    if (no.isEmpty()) return;
    if (!no.startsWith(QLatin1String("CJ"), Qt::CaseInsensitive)) {
        ui::Info(jthcxText("单据") + no + jthcxText("不能退货，只有“CJ”开头的单据才能退货！"));
        return;
    }
    // Asks the database rather than the list, which may be older than the last return. A j_th of 1
    // marks a receipt already returned as a whole; coalesce reads a null flag as 0.
    if (svc::scalar(jthcxText("select coalesce(j_th,0) from jxc_jhd where j_sn=? and j_status=1"), {no}).toInt() == 1) {
        ui::Info(jthcxText("该单据已经进行过整单退货，不能重复退货！"));
        return;
    }
    // The answer is the reason for refusing, shown to the user as it stands; an empty text lets
    // the return go ahead.
    const QString open = WholeReturnRefusal(no);
    if (!open.isEmpty()) {
        ui::Info(open);
        return;
    }
    // Opened by the return window: the receipt goes back to it.
    if (handBack(no)) return;
    // The return form takes the receipt as its argument and copies its lines.
    if (forms::OpenForm(jthcxText("TF_Cgth"), jthcxText("采购退货"), {}, {jthcxText("zdth"), no}) > 0) btnSearchClick();
}

#include "moc_jthcx.cpp"
