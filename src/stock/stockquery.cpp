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

TF_Kcdb_Cx* F_Kcdb_Cx = nullptr;
REGISTER_FORM(TF_Kcdb_Cx, F_Kcdb_Cx);
TF_Bsby_Cx* F_Bsby_Cx = nullptr;
REGISTER_FORM(TF_Bsby_Cx, F_Bsby_Cx);

namespace stockdocs {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
using K = forms::QueryFormBase::Kind;

// A combo's code, "" for its all-entry.
QString chosen(const QComboBox* c) {
    const QString code = CurrentComboCode(c);
    return code == QLatin1String("-1") ? QString() : code;
}

void hideUnless(forms::QueryView* v, const char* field, bool on) {
    if (ui::GridColumn* c = v->grid()->column(S(field))) c->setVisible(on);
}

}  // namespace

// ---------------------------------------------------------------- page

StockQueryPage::StockQueryPage(QWidget* parent, const QString& objectName, const QString& title, const Views& views,
                               std::function<void()> exit, std::function<void()> save)
    : documents::DocumentQueryForm(parent, objectName, title, views) {
    embed(std::move(exit), std::move(save));
    btnAdvanced = forms::MakeButton(this, S("btnAdvanced"), S("高级查询"));
    toolbarRow()->insertWidget(0, btnAdvanced);
    connect(btnAdvanced, &QPushButton::clicked, this, [this] {
        if (askAdvanced()) btnSearchClick();
    });
    // One un-audit at a time, as the documents are posted one at a time.
    btn_UnChkAll->hide();
    btn_Lxdy->hide();
}

// ---------------------------------------------------------------- transfers

TransferQueryPage::Views TransferQueryPage::makeViews() {
    using C = forms::QueryFormBase::Column;
    Views v;
    v.unauditOnDocumentsOnly = S("取消审核操作只能在“单据表”进行。");
    v.documents = {C{S("djh"), S("单据号"), 110},    C{S("dcck"), S("调出仓库"), 90}, C{S("drck"), S("调入仓库"), 90},
                   C{S("db_dbrq"), S("调拨日期"), 80}, C{S("db_checker"), S("审核人"), 70},
                   C{S("db_chkrq"), S("审核日期"), 80}, C{S("u_name"), S("经办人"), 70},
                   C{S("a_name"), S("操作员"), 70},    C{S("db_note"), S("备注"), 150}};
    v.documentLines = {C{S("g_sn"), S("商品编号"), 80},  C{S("g_name"), S("商品名称"), 140},
                       C{S("db_dj"), S("单价"), 70, K::Price}, C{S("db_sj"), S("售价"), 70, K::Price},
                       C{S("db_sl"), S("数量"), 60, K::Qty, true}, C{S("db_zje"), S("总金额"), 80, K::Amount, true},
                       C{S("dw_name"), S("单位"), 44},   C{S("gg_name"), S("规格型号"), 80},
                       C{S("t_yxq"), S("有效期至"), 70}, C{S("t_ph"), S("生产批号"), 80}, C{S("t_scrq"), S("生产日期"), 80}};
    v.summary = {C{S("g_sn"), S("商品编号"), 80},        C{S("g_name"), S("商品名称"), 140},
                 C{S("sl"), S("调拨数量"), 70, K::Qty, true}, C{S("zje"), S("总金额"), 80, K::Amount, true},
                 C{S("dw_name"), S("单位"), 44},         C{S("gg_name"), S("规格型号"), 80},
                 C{S("color_name"), S("批准文号"), 100}, C{S("g_bz"), S("备注"), 120}};
    v.summaryLines = {C{S("djh"), S("调拨单号"), 110},    C{S("g_sn"), S("商品编号"), 80},
                      C{S("db_dj"), S("单价"), 70, K::Price}, C{S("db_sj"), S("售价"), 70, K::Price},
                      C{S("db_sl"), S("调拨数量"), 70, K::Qty, true}, C{S("db_zje"), S("总金额"), 80, K::Amount, true},
                      C{S("dcck"), S("调出仓库"), 90},    C{S("drck"), S("调入仓库"), 90},
                      C{S("db_dbrq"), S("调拨日期"), 80}, C{S("db_checker"), S("审核人"), 70},
                      C{S("db_chkrq"), S("审核日期"), 80}, C{S("u_name"), S("经办人"), 70},
                      C{S("a_name"), S("操作员"), 70},    C{S("db_note"), S("备注"), 120}};
    v.detail = {C{S("djh"), S("调拨单号"), 110},    C{S("db_dbrq"), S("调拨日期"), 80}, C{S("g_sn"), S("商品编号"), 80},
                C{S("g_name"), S("商品名称"), 140}, C{S("dcck"), S("调出仓库"), 90},   C{S("drck"), S("调入仓库"), 90},
                C{S("db_dj"), S("单价"), 70, K::Price}, C{S("db_sj"), S("售价"), 70, K::Price},
                C{S("db_sl"), S("调拨数量"), 70, K::Qty, true}, C{S("db_zje"), S("总金额"), 80, K::Amount, true},
                C{S("db_checker"), S("审核人"), 70}, C{S("db_chkrq"), S("审核日期"), 80}, C{S("u_name"), S("经办人"), 70},
                C{S("a_name"), S("操作员"), 70},    C{S("db_note"), S("备注"), 120}};
    v.partyField = S("dcck");
    v.documentsTitle = S("库存调拨货品单据表");
    v.summaryTitle = S("库存调拨货品汇总表");
    v.detailTitle = S("库存调拨货品明细表");
    v.documentsPrint = {S("djh"), S("db_dbrq"), S("dcck"), S("drck"), S("u_name"), S("a_name"), S("db_note")};
    v.documentsPrintCaptions = {S("单据号"), S("日期"), {}, {}, {}, {}, {}};
    v.summaryPrint = {S("g_sn"), S("g_name"), S("dw_name"), S("sl"), S("gg_name"), S("color_name"), S("g_bz"), S("zje")};
    return v;
}

namespace {

const char* const kTransferJoins =
    " from jxc_kcdbd h left join jxc_ckxx o on o.ck_sn=h.ck_out left join jxc_ckxx i on i.ck_sn=h.ck_in"
    " left join jxc_user u on u.u_sn=h.u_sn";
const char* const kTransferHeader =
    "h.gl_djh djh, h.db_dbrq, h.db_checker, h.db_chkrq, h.db_note, h.a_name, coalesce(o.ck_name,'') dcck, "
    "coalesce(i.ck_name,'') drck, coalesce(u.u_name,'') u_name";

}  // namespace

TransferQueryPage::TransferQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save)
    : StockQueryPage(parent, S("TF_Kcdb_Query"), S("库存调拨查询"), makeViews(), std::move(exit), std::move(save)) {}

void TransferQueryPage::onActivate() {
    outWarehouse.clear();
    inWarehouse.clear();
    handler.clear();
    tkey->clear();
    btn_UnChk->setEnabled(HasPermission(S("kcgl"), 12));
    btn_Prin->setEnabled(MayViewCostPrice);
    // Prices by cs_dbdj, costs only for those who see them.
    const bool sale = cs_dbdj == QLatin1String("1");
    for (forms::QueryView* v : {documentLines, summaryLines, detail}) {
        hideUnless(v, "db_dj", !sale && MayViewCostPrice);
        hideUnless(v, "db_sj", sale);
        hideUnless(v, "db_zje", sale || MayViewCostPrice);
    }
    hideUnless(summary, "zje", sale || MayViewCostPrice);
    documents::DocumentQueryForm::onActivate();
}

bool TransferQueryPage::askAdvanced() {
    TF_Kcdb_Cx* d = ui::ensureForm(F_Kcdb_Cx);
    d->FormActivate();
    if (!d->run()) return false;
    outWarehouse = chosen(d->comOut);
    inWarehouse = chosen(d->comIn);
    handler = chosen(d->comUser);
    return true;
}

QString TransferQueryPage::filters(const Criteria& c, QVariantList& p) const {
    QStringList w{S("h.db_status=1"), S("h.db_dbrq>=?"), S("h.db_dbrq<=?")};
    p << c.from << c.to + S(" 23:59:59");
    if (stock::WarehousesScoped()) {
        QVariantList q;
        const QString out = stock::WarehouseCondition(S("h.ck_out"), S("-1"), q);
        const QString in = stock::WarehouseCondition(S("h.ck_in"), S("-1"), q);
        w << S("(") + out + S(" or ") + in + S(")");
        p << q;
    }
    for (const auto& [column, code] : {std::pair{S("h.ck_out"), outWarehouse}, std::pair{S("h.ck_in"), inWarehouse},
                                       std::pair{S("h.u_sn"), handler}})
        if (!code.isEmpty()) {
            w << column + S("=?");
            p << code;
        }
    w << stock::ContainsAny({S("h.gl_djh"), S("h.db_note")}, c.search, p);
    return S(" where ") + stock::AllOf(w);
}

forms::QuerySource TransferQueryPage::documentsStatement(const Criteria& c) const {
    QVariantList p;
    const QString sql = S("select h.id, ") + S(kTransferHeader) + S(kTransferJoins) + filters(c, p) +
                        S(" order by h.gl_djh desc");
    return {sql, p};
}

forms::QuerySource TransferQueryPage::documentLinesStatement(const QString& no) const {
    return {S("select l.*, g.g_name, g.gg_name, g.color_name from jxc_dbsp l left join jxc_goods g on g.g_sn=l.g_sn "
              "where l.gl_djh=? order by l.id"),
            {no}};
}

forms::QuerySource TransferQueryPage::summaryStatement(const Criteria& c) const {
    QVariantList p;
    const QString sql = S("select l.g_sn, l.dw_name, sum(l.db_sl) sl, sum(l.db_zje) zje, max(g.g_name) g_name, "
                          "max(g.gg_name) gg_name, max(g.color_name) color_name, max(g.g_sccs) g_sccs, max(g.g_bz) g_bz "
                          "from jxc_dbsp l join jxc_kcdbd h on h.gl_djh=l.gl_djh left join jxc_ckxx o on o.ck_sn=h.ck_out "
                          "left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_goods g on g.g_sn=l.g_sn") +
                        filters(c, p) + S(" group by l.g_sn, l.dw_name order by l.g_sn");
    return {sql, p};
}

forms::QuerySource TransferQueryPage::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    QVariantList p;
    const QString sql = S("select l.*, ") + S(kTransferHeader) +
                        S(" from jxc_dbsp l join jxc_kcdbd h on h.gl_djh=l.gl_djh left join jxc_ckxx o on o.ck_sn=h.ck_out "
                          "left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_user u on u.u_sn=h.u_sn") +
                        filters(c, p) + S(" and l.g_sn=? order by h.id desc, l.id");
    p << goods;
    return {sql, p};
}

forms::QuerySource TransferQueryPage::detailStatement(const Criteria& c) const {
    QVariantList p;
    const QString sql = S("select l.*, g.g_name, ") + S(kTransferHeader) +
                        S(" from jxc_dbsp l join jxc_kcdbd h on h.gl_djh=l.gl_djh left join jxc_ckxx o on o.ck_sn=h.ck_out "
                          "left join jxc_ckxx i on i.ck_sn=h.ck_in left join jxc_user u on u.u_sn=h.u_sn "
                          "left join jxc_goods g on g.g_sn=l.g_sn") +
                        filters(c, p) + S(" order by h.id desc, l.id");
    return {sql, p};
}

const documents::DocumentKind* TransferQueryPage::kindOf(const QString&) const { return &TransferKind(); }

// ---------------------------------------------------------------- losses and overflows

LossQueryPage::Views LossQueryPage::makeViews() {
    using C = forms::QueryFormBase::Column;
    Views v;
    v.unauditOnDocumentsOnly = S("取消审核操作只能在“单据表”进行。");
    v.documents = {C{S("djh"), S("单据号"), 110},     C{S("rq"), S("日期"), 80},       C{S("ck_name"), S("仓库名称"), 90},
                   C{S("checker"), S("审核人"), 70}, C{S("chkrq"), S("审核日期"), 80}, C{S("u_name"), S("经办人"), 70},
                   C{S("a_name"), S("操作员"), 70},  C{S("note"), S("备注"), 150}};
    v.documentLines = {C{S("g_sn"), S("商品编号"), 80}, C{S("g_name"), S("商品名称"), 140},
                       C{S("gc_name"), S("商品类别"), 80}, C{S("dj"), S("单价"), 70, K::Price},
                       C{S("sl"), S("数量"), 60, K::Qty, true}, C{S("zje"), S("总金额"), 80, K::Amount, true},
                       C{S("dw_name"), S("单位"), 44}, C{S("gg_name"), S("规格型号"), 80}, C{S("note"), S("备注"), 100},
                       C{S("t_scrq"), S("生产日期"), 80}, C{S("t_yxq"), S("有效期至"), 70}, C{S("t_ph"), S("生产批号"), 80}};
    v.summary = {C{S("g_sn"), S("商品编号"), 80}, C{S("g_name"), S("商品名称"), 140}, C{S("sl"), S("数量"), 70, K::Qty, true},
                 C{S("dw_name"), S("单位"), 44},  C{S("gg_name"), S("规格型号"), 80}, C{S("color_name"), S("批准文号"), 100},
                 C{S("g_bz"), S("备注"), 120}};
    v.summaryLines = {C{S("djh"), S("单据号"), 110},  C{S("rq"), S("日期"), 80},     C{S("g_sn"), S("商品编号"), 80},
                      C{S("dj"), S("单价"), 70, K::Price}, C{S("sl"), S("数量"), 70, K::Qty, true},
                      C{S("zje"), S("总金额"), 80, K::Amount, true}, C{S("ck_name"), S("仓库名称"), 90},
                      C{S("checker"), S("审核人"), 70}, C{S("chkrq"), S("审核日期"), 80}, C{S("u_name"), S("经办人"), 70},
                      C{S("a_name"), S("操作员"), 70}, C{S("note"), S("备注"), 100}};
    v.detail = {C{S("djh"), S("单据号"), 110},  C{S("rq"), S("日期"), 80},     C{S("g_sn"), S("商品编号"), 80},
                C{S("g_name"), S("商品名称"), 140}, C{S("dj"), S("单价"), 70, K::Price},
                C{S("sl"), S("数量"), 70, K::Qty, true}, C{S("zje"), S("总金额"), 80, K::Amount, true},
                C{S("ck_name"), S("仓库"), 90}, C{S("checker"), S("审核人"), 70}, C{S("chkrq"), S("审核日期"), 80},
                C{S("u_name"), S("经办人"), 70}, C{S("a_name"), S("操作员"), 70}, C{S("note"), S("备注"), 100}};
    v.partyField = S("ck_name");
    v.documentsTitle = S("商品报损单据表");
    v.summaryTitle = S("商品报损汇总表");
    v.detailTitle = S("商品报损明细表");
    v.documentsPrint = {S("rq"), S("ck_name"), S("djh"), S("u_name"), S("a_name"), S("note")};
    v.summaryPrint = {S("g_sn"), S("g_name"), S("sl"), S("dw_name"), S("gg_name"), S("color_name")};
    return v;
}

namespace {

// The tables and columns of the kind shown.
struct LossTables {
    QString header, lines, p, date;
};
LossTables lossTables(bool overflow) {
    return overflow ? LossTables{S("jxc_byd"), S("jxc_bysp"), S("by_"), S("by_byrq")}
                    : LossTables{S("jxc_bsd"), S("jxc_bssp"), S("bs_"), S("bs_bsrq")};
}

}  // namespace

LossQueryPage::LossQueryPage(QWidget* parent, std::function<void()> exit, std::function<void()> save)
    : StockQueryPage(parent, S("TF_Bsby_Query"), S("报损/报溢查询"), makeViews(), std::move(exit), std::move(save)) {
    comKind = new QComboBox(this);
    comKind->setObjectName(S("comKind"));
    comKind->addItems({S("商品报损"), S("商品报溢")});
    toolbarRow()->insertWidget(1, comKind);
    connect(comKind, &QComboBox::currentIndexChanged, this, [this] { btnSearchClick(); });
}

bool LossQueryPage::overflow() const { return comKind->currentIndex() == 1; }

void LossQueryPage::onActivate() {
    warehouse.clear();
    handler.clear();
    stocktakeOnly = false;
    tkey->clear();
    {
        const QSignalBlocker block(comKind);
        comKind->setCurrentIndex(0);
    }
    btn_UnChk->setEnabled(HasPermission(S("kcgl"), 14));
    btn_Prin->setEnabled(MayViewCostPrice);
    for (forms::QueryView* v : {documentLines, summaryLines, detail}) {
        hideUnless(v, "dj", MayViewCostPrice);
        hideUnless(v, "zje", MayViewCostPrice);
    }
    documents::DocumentQueryForm::onActivate();
}

bool LossQueryPage::askAdvanced() {
    TF_Bsby_Cx* d = ui::ensureForm(F_Bsby_Cx);
    d->FormActivate(overflow());
    if (!d->run()) return false;
    warehouse = chosen(d->comCk);
    handler = chosen(d->comUser);
    stocktakeOnly = d->chkPd->isChecked();
    return true;
}

QString LossQueryPage::filters(const Criteria& c, QVariantList& p, bool headerNote) const {
    const LossTables t = lossTables(overflow());
    QStringList w{S("coalesce(h.%1status,0)=1").arg(t.p), S("h.%1>=?").arg(t.date), S("h.%1<=?").arg(t.date)};
    p << c.from << c.to + S(" 23:59:59");
    w << stock::WarehouseCondition(S("h.ck_sn"), warehouse.isEmpty() ? S("-1") : warehouse, p);
    if (!handler.isEmpty()) {
        w << S("h.u_sn=?");
        p << handler;
    }
    w << stock::ContainsAny({S("h.gl_djh"), (headerNote ? S("h.") : S("l.")) + t.p + S("note")}, c.search, p);
    return S(" where ") + stock::AllOf(w);
}

namespace {
QString lossHeaderColumns(const LossTables& t) {
    return S("h.gl_djh djh, h.%1 rq, h.%2checker checker, h.%2chkrq chkrq, h.a_name, coalesce(c.ck_name,'') ck_name, "
             "coalesce(u.u_name,'') u_name")
        .arg(t.date, t.p);
}
QString lossJoins() {
    return S(" left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn");
}
}  // namespace

forms::QuerySource LossQueryPage::documentsStatement(const Criteria& c) const {
    const LossTables t = lossTables(overflow());
    QVariantList p;
    const QString sql = S("select h.id, ") + lossHeaderColumns(t) + S(", h.%1note note from %2 h").arg(t.p, t.header) +
                        lossJoins() + filters(c, p, true) + S(" order by h.gl_djh desc");
    return {sql, p};
}

forms::QuerySource LossQueryPage::documentLinesStatement(const QString& no) const {
    const LossTables t = lossTables(no.startsWith(QLatin1String("BY")));
    return {S("select l.id, l.g_sn, l.%1dj dj, l.%1sl sl, l.%1zje zje, l.%1note note, l.t_ph, l.t_yxq, l.t_scrq, "
              "g.g_name, g.dw_name, g.gg_name, (select k.gc_name from jxc_goodsclass k where k.gc_sn=g.gc_sn limit 1) "
              "gc_name from %2 l left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id")
                .arg(t.p, t.lines),
            {no}};
}

forms::QuerySource LossQueryPage::summaryStatement(const Criteria& c) const {
    stock::LossSummaryFilter f;
    f.kind = overflow() ? S("BY") : S("BS");
    f.from = c.from;
    f.to = c.to;
    f.warehouse = warehouse.isEmpty() ? S("-1") : warehouse;
    f.handler = handler;
    f.search = c.search;
    f.stocktakeOnly = stocktakeOnly;
    const stock::Statement s = stock::LossSummaryStatement(f);
    return {s.sql, s.params};
}

forms::QuerySource LossQueryPage::summaryLinesStatement(const QString& goods, const Criteria& c) const {
    const LossTables t = lossTables(overflow());
    QVariantList p;
    const QString sql = S("select l.id, l.g_sn, l.%1dj dj, l.%1sl sl, l.%1zje zje, l.%1note note, ").arg(t.p) +
                        lossHeaderColumns(t) + S(" from %1 l join %2 h on h.gl_djh=l.gl_djh").arg(t.lines, t.header) +
                        lossJoins() + filters(c, p, false) + S(" and l.g_sn=? order by h.id desc, l.id");
    p << goods;
    return {sql, p};
}

forms::QuerySource LossQueryPage::detailStatement(const Criteria& c) const {
    const LossTables t = lossTables(overflow());
    QVariantList p;
    const QString sql = S("select l.id, l.g_sn, l.%1dj dj, l.%1sl sl, l.%1zje zje, l.%1note note, g.g_name, ").arg(t.p) +
                        lossHeaderColumns(t) + S(" from %1 l join %2 h on h.gl_djh=l.gl_djh").arg(t.lines, t.header) +
                        lossJoins() + S(" left join jxc_goods g on g.g_sn=l.g_sn") + filters(c, p, false) +
                        S(" order by h.gl_djh desc, l.id");
    return {sql, p};
}

const documents::DocumentKind* LossQueryPage::kindOf(const QString& no) const {
    return no.startsWith(QLatin1String("BY")) ? &OverflowKind() : &LossKind();
}

}  // namespace stockdocs

// ---------------------------------------------------------------- criteria dialogs

TF_Kcdb_Cx::TF_Kcdb_Cx(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("TF_Kcdb_Cx"), QStringLiteral("库存调拨高级查询"),
                            QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    comOut = addCombo(QStringLiteral("调出仓库："), QStringLiteral("comOut"));
    comIn = addCombo(QStringLiteral("调入仓库："), QStringLiteral("comIn"));
    comUser = addCombo(QStringLiteral("经 办 人："), QStringLiteral("comUser"));
}

void TF_Kcdb_Cx::FormActivate() {
    forms::FillWarehouseChoice(comOut, forms::WarehouseChoice::AllFirst);
    forms::FillWarehouseChoice(comIn, forms::WarehouseChoice::AllFirst);
    FillEmployeeCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    for (QComboBox* c : {comOut, comIn, comUser}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent)
    : masterdata::BoxDialog(parent, QStringLiteral("TF_Bsby_Cx"), QStringLiteral("库存报损查询"),
                            QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)")) {
    comCk = addCombo(QStringLiteral("报损仓库："), QStringLiteral("comCk"));
    comUser = addCombo(QStringLiteral("经 办 人："), QStringLiteral("comUser"));
    chkPd = new QCheckBox(QStringLiteral("只查询盘点报损商品"), this);
    chkPd->setObjectName(QStringLiteral("chkPd"));
    if (auto* g = findChild<QGridLayout*>()) g->addWidget(chkPd, g->rowCount(), 1);
}

void TF_Bsby_Cx::FormActivate(bool overflow) {
    setWindowTitle(overflow ? QStringLiteral("库存报溢查询") : QStringLiteral("库存报损查询"));
    chkPd->setText(overflow ? QStringLiteral("只查询盘点报溢商品") : QStringLiteral("只查询盘点报损商品"));
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == comCk || l->text().endsWith(QStringLiteral("仓库：")))
            l->setText(overflow ? QStringLiteral("报溢仓库：") : QStringLiteral("报损仓库："));
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    FillEmployeeCombo(comUser, QStringLiteral("u_kc"), QStringLiteral("所有经办人"));
    for (QComboBox* c : {comCk, comUser}) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    chkPd->setChecked(false);
}
