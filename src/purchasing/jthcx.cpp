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

QString S(const char* s) { return QString::fromUtf8(s); }

// The line columns the three views share, after their own leading ones.
QVector<C> lineColumns() {
    return {{S("g_sn"), S("商品编号"), 80},        {S("g_name"), S("商品名称"), 140},
            {S("gl_dj"), S("单价"), 70, K::Price}, {S("gl_sl"), S("数量"), 60, K::Qty, true},
            {S("gl_je"), S("金额"), 80, K::Amount, true}, {S("gl_tax"), S("税率"), 50, K::Qty},
            {S("gl_taxdj"), S("含税单价"), 70, K::Price}, {S("gl_taxje"), S("税额"), 70, K::Amount, true},
            {S("gl_zje"), S("总金额"), 80, K::Amount, true}, {S("dw_name"), S("单位"), 50},
            {S("gg_name"), S("规格型号"), 80},    {S("color_name"), S("批准文号"), 100}};
}

// Both ends of the period included, whatever time a date text carries.
QString dayEnd(const QString& to) { return to + S(" 23:59:59"); }

// With operators bound to warehouses, the rows of their warehouses only.
QString scopeCondition(const QString& col, QVariantList& params) {
    if (cs_cgyh != QLatin1String("1") || CurrentRoleCode == kAdminRoleCode) return {};
    params << CurrentOperatorCode;
    return S(" and ") + col + S(" in (select ck_sn from jxc_ckxx where instr(coalesce(ck_asn,''), ?)>0)");
}

// "col1 like ? escape '\' or col2 like ? ..." for a non-empty search.
QString searchCondition(const QStringList& cols, const QString& text, QVariantList& params) {
    if (text.isEmpty()) return {};
    QStringList parts;
    for (const QString& c : cols) {
        parts << S("coalesce(") + c + S(",'') like ? escape '\\'");
        params << LikeContainsPattern(text);
    }
    return S(" and (") + parts.join(S(" or ")) + S(")");
}

}  // namespace

TF_Jthcx::Views TF_Jthcx::makeViews() {
    Views v;
    v.documents = {{S("djh"), S("单据号"), 110},          {S("rq"), S("开单日期"), 80},
                   {S("ghs_name"), S("供货商名称"), 140}, {S("ck_name"), S("仓库名称"), 80},
                   {S("yfje"), S("应付金额"), 80, K::Amount, true}, {S("sfje"), S("实付金额"), 80, K::Amount, true},
                   {S("wfje"), S("欠款金额"), 80, K::Amount, true}, {S("hkje"), S("付款金额"), 80, K::Amount, true},
                   {S("yhje"), S("优惠金额"), 80, K::Amount, true}, {S("gtype"), S("单据类型"), 70},
                   {S("j_yf"), S("运费"), 60, K::Amount, true},      {S("j_bzf"), S("包装费"), 60, K::Amount, true},
                   {S("j_yffs"), S("付费方式"), 70},                {S("ht_sn"), S("合同编号"), 70},
                   {S("checker"), S("审核人"), 70},                 {S("chkrq"), S("审核日期"), 80},
                   {S("u_name"), S("经办人"), 70},                  {S("a_name"), S("操作员"), 70},
                   {S("j_sn2"), S("原始单号"), 90},                 {S("dnote"), S("备注"), 150}};
    v.documentLines = lineColumns();
    v.documentLines.insert(4, {S("gl_dzl"), S("打折率"), 50, K::Qty});
    v.documentLines += {{S("t_ph"), S("产品批号"), 80}, {S("t_scrq"), S("生产日期"), 80},
                        {S("t_yxq"), S("有效期至"), 80}, {S("a_name"), S("操作员"), 70}, {S("gl_bz"), S("备注"), 120}};
    v.summary = {{S("g_sn"), S("商品编号"), 80},         {S("g_name"), S("商品名称"), 140},
                 {S("dw_name"), S("单位"), 50},          {S("sl"), S("数量"), 70, K::Qty, true},
                 {S("je"), S("金额"), 80, K::Amount, true}, {S("taxje"), S("税额"), 70, K::Amount, true},
                 {S("zje"), S("总金额"), 80, K::Amount, true}, {S("g_kc"), S("库存数量"), 70, K::Qty},
                 {S("gg_name"), S("规格型号"), 80},      {S("color_name"), S("批准文号"), 100},
                 {S("gc_name"), S("商品类别"), 80},      {S("g_bz"), S("备注"), 120}};
    v.summaryLines = {{S("ghs_name"), S("供货商名称"), 140}, {S("rq"), S("开单日期"), 80}, {S("djh"), S("单据号"), 110}};
    v.summaryLines += lineColumns();
    v.summaryLines += {{S("gc_name"), S("商品类别"), 80}, {S("ck_name"), S("仓库名称"), 80},
                       {S("gl_checker"), S("审核人"), 70}, {S("gl_chkrq"), S("审核日期"), 80},
                       {S("u_name"), S("经办人"), 70},    {S("t_ph"), S("产品批号"), 80},
                       {S("t_scrq"), S("生产日期"), 80},  {S("t_yxq"), S("有效期至"), 80}};
    v.detail = {{S("rq"), S("开单日期"), 80}, {S("djh"), S("单据号"), 110}};
    v.detail += lineColumns();
    v.detail += {{S("gc_name"), S("商品类别"), 80}, {S("ck_name"), S("仓库"), 80},
                 {S("gl_checker"), S("审核人"), 70}, {S("gl_chkrq"), S("审核日期"), 80},
                 {S("u_name"), S("经办人"), 70},    {S("ghs_name"), S("供货商名称"), 140},
                 {S("gl_djh2"), S("原始单号"), 90}, {S("t_ph"), S("产品批号"), 80},
                 {S("t_scrq"), S("生产日期"), 80},  {S("gl_bz"), S("商品备注"), 100},
                 {S("gl_note"), S("单据备注"), 120}, {S("t_yxq"), S("有效期"), 80}};
    v.documentsTitle = S("采购进货单据表");
    v.summaryTitle = S("商品采购进货汇总表");
    v.detailTitle = S("商品采购进货明细表");
    v.documentsPrint = {S("rq"), S("ghs_name"), S("djh"), S("gtype"), S("yfje"), S("sfje"), S("u_name"), S("a_name"),
                        S("dnote")};
    v.documentsPrintCaptions = {S("日期"), {}, {}, S("内容摘要")};
    v.summaryPrint = {S("g_sn"), S("g_name"), S("dw_name"), S("sl"), S("zje"), S("g_kc"), S("gg_name"), S("color_name")};
    v.documentsExport = S("采购单据表(&Y)");
    v.documentLinesExport = S("单据的详细信息(&Z)");
    v.summaryExport = S("汇总表(&Y)");
    v.summaryLinesExport = S("商品采购明细表(&Z)");
    v.unauditOnDocumentsOnly = S("取消审核操作只能在“单据表”进行。");
    v.detailTemplate = S("jthmxb.fr3");
    v.detailDataset = S("jthmxb");
    v.startPeriod = ui::PeriodPreset::LastMonth;
    return v;
}

TF_Jthcx::TF_Jthcx(QWidget* parent)
    : documents::DocumentQueryForm(parent, S("TF_Jthcx"), S("进退货查询"), makeViews()) {
    comDateField = new QComboBox(this);
    comDateField->setObjectName(S("comDateField"));
    comDateField->addItems({S("开单日期"), S("审核日期")});
    QHBoxLayout* own = kindRow();
    auto add = [&](QWidget* w) { own->addWidget(w); };
    btnPay = new QPushButton(S("采购付款"), this);
    btnPay->setObjectName(S("btnPay"));
    btnWholeReturn = new QPushButton(S("整单退货"), this);
    btnWholeReturn->setObjectName(S("btnZdth"));
    btnFilter = new QPushButton(S("数据过滤"), this);
    btnFilter->setObjectName(S("btnFilter"));
    auto* menu = new QMenu(btnFilter);
    const struct {
        const char* caption;
        const char* kind;
    } filters[] = {{"所有单据(&W)", ""}, {"进货单(&X)", "cj"}, {"退货单(&Y)", "ct"}, {nullptr, nullptr},
                   {"欠款单据查询(&Z)", "qk"}};
    for (const auto& f : filters) {
        if (!f.caption) {
            menu->addSeparator();
            continue;
        }
        const QString kind = S(f.kind);
        menu->addAction(S(f.caption), this, [this, kind] { setDocKind(kind); });
    }
    btnFilter->setMenu(menu);
    btnAdvanced = new QPushButton(S("高级查询"), this);
    btnAdvanced->setObjectName(S("btnAdvanced"));
    // Under the kit's buttons: the criteria first, then the actions.
    add(btnAdvanced);
    add(btnFilter);
    add(new QLabel(S("查询日期："), this));
    add(comDateField);
    own->addStretch(1);
    add(btnPay);
    add(btnWholeReturn);
    for (QPushButton* b : {btnAdvanced, btnFilter, btnPay, btnWholeReturn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
    }
    connect(btnPay, &QPushButton::clicked, this, [this] { btnPayClick(); });
    connect(btnWholeReturn, &QPushButton::clicked, this, [this] { btnWholeReturnClick(); });
    connect(btnAdvanced, &QPushButton::clicked, this, [this] { btnAdvancedClick(); });
    connect(comDateField, &QComboBox::currentIndexChanged, this, [this] { btnSearchClick(); });

    documentMenu = addPopupMenu(documents, {{"mnuUnChk", S("取消审核(&W)"), [this] { btn_UnChkClick(); }},
                                            {"mnuZdth", S("整单退货(&X)"), [this] { btnWholeReturnClick(); }},
                                            {"mnuPhoto", S("查看照片(&P)"), [this] { viewPhotos(); }},
                                            {"mnuPay", S("单据付款(&Y)"), [this] { btnPayClick(); }},
                                            {"mnuContract", S("查看合同(&Z)"), [this] { viewContract(); }}});
    lineMenu = addPopupMenu(documentLines, {{"mnuReturn", S("退货(&Z)"), [this] { btnWholeReturnClick(); }}});
    // The menus open over rows only.
    connect(documentMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : documentMenu->actions()) a->setVisible(documents->hasRows() || a->isSeparator());
    });
    connect(lineMenu, &QMenu::aboutToShow, this,
            [this] { lineMenu->findChild<QAction*>(S("mnuReturn"))->setEnabled(documentLines->hasRows() && btnWholeReturn->isEnabled()); });

    // A receipt returned as a whole shows its type in red; amounts paid
    // later are blue, amounts owing red.
    documents->grid()->setTextColorRule([](const db::Query& q, int row, const QString& field) -> QColor {
        if (field == QLatin1String("gtype")) {
            if (db::valueText(q.value(row, S("j_th"))) == QLatin1String("1") &&
                db::valueText(q.value(row, S("gtype"))) == S("采购进货"))
                return ui::cxStyleRed();
        } else if (field == QLatin1String("hkje")) {
            if (qAbs(q.value(row, field).toDouble()) > 1e-9) return QColor(Qt::blue);
        } else if (field == QLatin1String("wfje")) {
            if (qAbs(q.value(row, field).toDouble()) > 1e-9) return ui::cxStyleRed();
        }
        return {};
    });
    for (forms::QueryView* v : {documents, documentLines})
        v->grid()->setToolTip(S("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
}

void TF_Jthcx::onActivate() {
    m_kind.clear();
    btnPay->setVisible(IsTrue(cs_barunique));
    btnWholeReturn->setEnabled(HasPermission(S("cggl"), 2));
    btn_UnChk->setEnabled(HasPermission(S("cggl"), 10) || HasPermission(S("cggl"), 11));
    auto action = [this](const char* name) { return documentMenu->findChild<QAction*>(S(name)); };
    action("mnuUnChk")->setEnabled(btn_UnChk->isEnabled());
    action("mnuZdth")->setEnabled(btnWholeReturn->isEnabled());
    action("mnuPay")->setEnabled(IsTrue(cs_barunique));
    action("mnuPhoto")->setEnabled(IsTrue(cs_cs020));
    action("mnuContract")->setEnabled(IsTrue(cs_ht));
    btn_UnChkAll->setEnabled(HasPermission(S("cggl"), 10) && HasPermission(S("cggl"), 11));
    btn_Prin->setEnabled(MayViewCostPrice);
    applyColumnRules();
    documents::DocumentQueryForm::onActivate();
}

void TF_Jthcx::applyColumnRules() {
    const bool cost = MayViewCostPrice;
    const bool prices = MayShowPrices(cs_hs, S("cj"));
    auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    show(documents, {S("hkje")}, IsTrue(cs_barunique));
    show(documents, {S("j_yf"), S("j_bzf"), S("j_yffs")}, IsTrue(cs_kddy));
    show(documents, {S("yfje"), S("sfje"), S("wfje"), S("yhje")}, cost);
    show(documents, {S("ht_sn")}, IsTrue(cs_ht));
    for (forms::QueryView* v : {documents, detail}) show(v, {S("j_sn2"), S("gl_djh2")}, IsTrue(cs_ysdh));
    for (forms::QueryView* v : {documentLines, summaryLines, detail}) {
        show(v, {S("gl_dj"), S("gl_zje")}, cost);
        show(v, {S("gl_taxdj"), S("gl_je"), S("gl_taxje"), S("gl_tax")}, prices);
    }
    show(documentLines, {S("gl_dzl")}, IsTrue(cs_jhzk) && cost);
    show(summary, {S("zje")}, cost);
    show(summary, {S("je"), S("taxje")}, prices);
}

void TF_Jthcx::setDocKind(const QString& kind) {
    m_kind = kind;
    btnSearchClick();
}

void TF_Jthcx::setAdvanced(const Advanced& a) {
    m_adv = a;
    if (m_adv.warehouse == QLatin1String("-1")) m_adv.warehouse.clear();
    btnSearchClick();
}

bool TF_Jthcx::byAuditDate() const { return comDateField->currentIndex() == 1; }

forms::QuerySource TF_Jthcx::documentsStatement(const Criteria& c) const {
    QVariantList p;
    QStringList parts;
    if (m_kind != QLatin1String("ct"))
        parts << S("select h.j_sn djh, h.ghs_sn, h.ck_sn, h.j_jhrq rq, h.j_yfje yfje, h.j_sfje sfje, "
                   "coalesce(h.j_yfje,0)-coalesce(h.j_sfje,0)-coalesce(h.j_yhje,0)-coalesce(h.j_hkje,0) wfje, "
                   "h.j_yhje yhje, '采购进货' gtype, h.u_sn, h.j_note dnote, h.a_name, h.j_sn2, h.j_th, '1' dsort, "
                   "h.ht_sn, h.j_checker checker, h.j_chkrq chkrq, h.j_hkje hkje, h.j_yf, h.j_bzf, h.j_yffs "
                   "from jxc_jhd h where h.j_status=1");
    if (m_kind != QLatin1String("cj"))
        parts << S("select h.gl_djh djh, h.ghs_sn, h.ck_sn, h.th_thrq rq, h.th_yfje yfje, h.th_sfje sfje, "
                   "coalesce(h.th_yfje,0)-coalesce(h.th_sfje,0)-coalesce(h.th_hkje,0) wfje, 0 yhje, '采购退货' gtype, "
                   "h.u_sn, h.th_note dnote, h.a_name, '' j_sn2, '' j_th, '2' dsort, '' ht_sn, h.th_checker checker, "
                   "h.th_chkrq chkrq, h.th_hkje hkje, 0 j_yf, 0 j_bzf, '' j_yffs "
                   "from jxc_thd h where h.th_status=1");
    const QString date = byAuditDate() ? S("d.chkrq") : S("d.rq");
    QString sql = S("select d.*, g.ghs_name, u.u_name, k.ck_name from (") + parts.join(S(" union all ")) +
                  S(") d left join jxc_ghsxx g on g.ghs_sn=d.ghs_sn left join jxc_user u on u.u_sn=d.u_sn "
                    "left join jxc_ckxx k on k.ck_sn=d.ck_sn where ") +
                  date + S(">=? and ") + date + S("<=?");
    p << c.from << dayEnd(c.to);
    sql += searchCondition({S("d.ghs_sn"), S("g.ghs_name"), S("g.ghs_jm"), S("d.djh"), S("d.j_sn2"), S("d.dnote")},
                           c.search, p);
    if (m_kind == QLatin1String("qk")) sql += S(" and d.wfje>0.000001");
    if (!m_adv.warehouse.isEmpty()) {
        sql += S(" and d.ck_sn=?");
        p << m_adv.warehouse;
    }
    if (!m_adv.operatorName.isEmpty()) {
        sql += S(" and d.a_name=?");
        p << m_adv.operatorName;
    }
    sql += scopeCondition(S("d.ck_sn"), p);
    const QString dir = c.descending ? S(" desc") : QString();
    sql += S(" order by ") + date + dir + S(", d.dsort, d.djh") + dir;
    return {sql, p};
}

forms::QuerySource TF_Jthcx::documentLinesStatement(const QString& no) const {
    return {S("select * from jxc_goodslist where gl_djh=? order by id"), {no}};
}

// Over a long period most of the ledger qualifies: the goods totals then
// read the goods-ordered covering index whole rather than the date index
// row by row ("+" keeps the planner off the date index).
static bool longPeriod(const TF_Jthcx::Criteria& c) {
    const QDate from = QDate::fromString(c.from, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(c.to, QStringLiteral("yyyy-MM-dd"));
    return !from.isValid() || !to.isValid() || from.daysTo(to) > 92;
}

QString TF_Jthcx::ledgerWhere(const Criteria& c, QVariantList& p, bool summarySearch) const {
    QString w;
    if (m_kind == QLatin1String("cj") || m_kind == QLatin1String("ct")) {
        w = S("l.gl_flag=?");
        p << m_kind;
    } else {
        w = S("l.gl_flag in ('cj','ct')");
    }
    const QString date = (summarySearch && longPeriod(c) ? S("+") : QString()) +
                         (byAuditDate() ? S("l.gl_chkrq") : S("l.gl_kdrq"));
    w += S(" and ") + date + S(">=? and ") + date + S("<=?");
    p << c.from << dayEnd(c.to);
    const QStringList cols = summarySearch
                                 ? QStringList{S("l.gl_djh"), S("p.ghs_name"), S("p.ghs_jm"), S("l.ghs_sn"), S("l.gl_note")}
                                 : QStringList{S("l.gl_djh"), S("p.ghs_name"), S("l.gl_note")};
    w += searchCondition(cols, c.search, p);
    if (!m_adv.warehouse.isEmpty()) {
        w += S(" and l.ck_sn=?");
        p << m_adv.warehouse;
    }
    if (!m_adv.operatorName.isEmpty()) {
        w += S(" and l.a_name=?");
        p << m_adv.operatorName;
    }
    if (!m_adv.classPrefix.isEmpty()) {
        w += S(" and g.gc_sn like ? escape '\\'");
        p << LikeContainsPattern(m_adv.classPrefix).mid(1);  // a prefix: no leading %
    }
    w += scopeCondition(S("l.ck_sn"), p);
    return w;
}

forms::QuerySource TF_Jthcx::summaryStatement(const Criteria& c) const {
    QVariantList p;
    const QString where = ledgerWhere(c, p, true);
    // The ledger is summed alone; the supplier and the goods are joined
    // per row only when the search or the class asks for them.
    QString joins;
    if (!c.search.isEmpty()) joins += S(" left join jxc_ghsxx p on p.ghs_sn=l.ghs_sn");
    if (!m_adv.classPrefix.isEmpty()) joins += S(" left join jxc_goods g on g.g_sn=l.g_sn");
    return {S("select g.id, g.g_sn, g.g_name, g.dw_name, g.g_kc, g.gg_name, g.color_name, g.g_sccs, g.g_bz, "
              "gc.gc_name, s.sl, s.zje, s.je, s.taxje from (select l.g_sn, sum(l.gl_sl) sl, sum(l.gl_zje) zje, "
              "sum(l.gl_je) je, sum(l.gl_taxje) taxje from jxc_goodslist l") +
                joins + S(" where ") + where +
                S(" group by l.g_sn) s join jxc_goods g on g.g_sn=s.g_sn "
                  "left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn order by g.id"),
            p};
}

// The ledger rows of the summary's goods and of the line detail: the view's
// criteria, then `first` (with its values in `p`), in the order of the date.
forms::QuerySource TF_Jthcx::ledgerLines(const Criteria& c, const QString& first, QVariantList p) const {
    const QString where = ledgerWhere(c, p, false);
    const QString date = byAuditDate() ? S("l.gl_chkrq") : S("l.gl_kdrq");
    const QString dir = c.descending ? S(" desc") : QString();
    return {S("select l.*, l.gl_djh djh, l.gl_kdrq rq, p.ghs_name, k.ck_name, gc.gc_name from jxc_goodslist l "
              "left join jxc_ghsxx p on p.ghs_sn=l.ghs_sn left join jxc_ckxx k on k.ck_sn=l.ck_sn "
              "left join jxc_goods g on g.g_sn=l.g_sn left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn where ") +
                first + S(" and ") + where + S(" order by ") + date + dir + S(", l.gl_flag, l.gl_djh") + dir +
                S(", l.id") + dir,
            p};
}

forms::QuerySource TF_Jthcx::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    return ledgerLines(c, S("l.g_sn=?"), {goods});
}

forms::QuerySource TF_Jthcx::detailStatement(const Criteria& c) const {
    return ledgerLines(c, S("coalesce(l.gl_djh,'')<>''"), {});
}

// The detail's rows under the names the printed list "jthmxb.fr3" reads.
forms::QuerySource TF_Jthcx::detailPrintStatement(const Criteria& c) const {
    forms::QuerySource s = detailStatement(c);
    s.sql = S("select d.*, d.rq j_jhrq, d.gl_dj jh_dj, d.gl_sl jh_sl, d.gl_zje jh_zje from (") + s.sql + S(") d");
    return s;
}

void TF_Jthcx::btnAdvancedClick() {
    const auto c = TF_Cgth_Zdth_Search::Ask();
    if (!c) return;
    period.from->setDate(QDate::fromString(c->from, S("yyyy-MM-dd")));
    period.to->setDate(QDate::fromString(c->to, S("yyyy-MM-dd")));
    tkey->setText(c->supplier);
    setAdvanced({c->warehouse, c->operatorName, c->classCode});
}

void TF_Jthcx::viewPhotos() {
    if (!IsTrue(cs_cs020) || view() != View::Documents || !documents->hasRows()) return;
    const QString no = currentDocument();
    if (no.startsWith(QLatin1String("CJ"), Qt::CaseInsensitive)) ui::ensureForm(F_Cgjh_PicView)->view(no);
}

void TF_Jthcx::viewContract() {
    if (!IsTrue(cs_ht) || view() != View::Documents || !documents->hasRows()) return;
    const QString contract = documents->value(S("ht_sn"));
    if (!contract.isEmpty()) forms::OpenForm(S("TF_Htgl_Chakan"), S("合同"), {}, {QString(), contract});
}

const documents::DocumentKind* TF_Jthcx::kindOf(const QString& no) const {
    return no.startsWith(QLatin1String("CT"), Qt::CaseInsensitive) ? &PurchaseReturnKind() : &PurchaseReceiptKind();
}

void TF_Jthcx::btnPayClick() {
    if (view() != View::Documents) {
        ui::Info(S("付款只能在“单据表”进行！"));
        return;
    }
    if (!documents->hasRows()) return;
    const double due = documents->value(S("yfje")).toDouble(), paid = documents->value(S("sfje")).toDouble();
    const double off = documents->value(S("yhje")).toDouble(), later = documents->value(S("hkje")).toDouble();
    const bool receipt = currentDocument().startsWith(QLatin1String("CJ"));
    if ((receipt && paid + off + later >= due - 1e-9) || (!receipt && paid + later <= due + 1e-9)) {
        ui::Info(S("该单据不需要付款！"));
        return;
    }
    if (forms::OpenForm(S("TF_Yfkgl_Fk"), S("单据付款"), {}, {S("pay"), currentDocument()}) > 0) btnSearchClick();
}

void TF_Jthcx::btnWholeReturnClick() {
    if (!btnWholeReturn->isEnabled()) return;
    const QString no = currentDocument();
    if (no.isEmpty()) return;
    if (!no.startsWith(QLatin1String("CJ"), Qt::CaseInsensitive)) {
        ui::Info(S("单据") + no + S("不能退货，只有“CJ”开头的单据才能退货！"));
        return;
    }
    if (svc::scalar(S("select coalesce(j_th,0) from jxc_jhd where j_sn=? and j_status=1"), {no}).toInt() == 1) {
        ui::Info(S("该单据已经进行过整单退货，不能重复退货！"));
        return;
    }
    const QString open = WholeReturnRefusal(no);
    if (!open.isEmpty()) {
        ui::Info(open);
        return;
    }
    // Opened by the return window: the receipt goes back to it.
    if (m_forReturn) {
        m_chosenReceipt = no;
        accept();
        return;
    }
    // The return form takes the receipt as its argument and copies its lines.
    if (forms::OpenForm(S("TF_Cgth"), S("采购退货"), {}, {S("zdth"), no}) > 0) btnSearchClick();
}

void TF_Jthcx::setFormArgs(const forms::FormArgs& args) {
    m_forReturn = args.mode == QLatin1String("cgth");
    m_chosenReceipt.clear();
}

QVariant TF_Jthcx::formResult() const { return m_chosenReceipt.isEmpty() ? QVariant() : QVariant(m_chosenReceipt); }

void TF_Jthcx::done(int r) {
    documents::DocumentQueryForm::done(r);
    m_forReturn = false;
}
