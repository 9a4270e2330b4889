#include "purchasing/purchaseimports.h"

#include "data/dbo.h"
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"
#include "services/core/lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>

TF_Cgd_Import* F_Cgd_Import = nullptr;
TF_Cgjh_Import* F_Cgjh_Import = nullptr;
TF_Cgjh_ImportDD* F_Cgjh_ImportDD = nullptr;
REGISTER_FORM(TF_Cgd_Import, F_Cgd_Import);
REGISTER_FORM(TF_Cgjh_Import, F_Cgjh_Import);
REGISTER_FORM(TF_Cgjh_ImportDD, F_Cgjh_ImportDD);

using namespace imports;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

forms::StagedImportForm::Description lineImport(bool receipt) {
    forms::StagedImportForm::Description d;
    d.layout = receipt ? &ReceiptImportLayout() : &OrderImportLayout();
    d.rowsCaption = S("选择要导入的 商品");
    d.captions = {S("商品编号"), S("商品名称"), S("单位"), receipt ? S("产品规格") : S("规格型号"),
                  S("单价"),     S("数量"),     S("提示信息")};
    if (receipt) d.captions << S("生产日期");
    d.widths = {80, 170, 50, 90, 64, 64, 150};
    d.stagedSql = receipt ? ReceiptStagedSql() : OrderStagedSql();
    return d;
}

}  // namespace

// ------------------------------------------------------------ workbooks

PurchaseLineImportForm::PurchaseLineImportForm(QWidget* parent, const QString& objectName, bool receipt)
    : documents::EntryImportForm(parent, objectName, S("采购单据导入"), lineImport(receipt)), m_receipt(receipt) {}

StageResult PurchaseLineImportForm::stage(const Sheet& sheet, const Progress& progress) {
    return m_receipt ? StageReceiptSheet(sheet, progress) : StageOrderSheet(sheet, progress);
}

RunResult PurchaseLineImportForm::writeLines(QString* entryNo, const Progress& progress) {
    return m_receipt ? ImportReceiptLines(entryNo, target().date, progress)
                     : ImportOrderLines(entryNo, target().date, progress);
}

TF_Cgd_Import::TF_Cgd_Import(QWidget* parent) : PurchaseLineImportForm(parent, S("F_Cgd_Import"), false) {}

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent) : PurchaseLineImportForm(parent, S("F_Cgjh_Import"), true) {}

// ------------------------------------------------------- orders into a receipt

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(QWidget* parent)
    : forms::QueryFormBase(parent, S("F_Cgjh_ImportDD"), S("导入采购订单"), QSize(960, 640)) {
    using K = Kind;
    auto* row1 = new QHBoxLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName(S("comCk"));
    row1->addLayout(captioned(S("收货仓库："), comCk));
    period = makePeriod(S("tdate1"), S("tdate2"), [this] { btnSearchClick(); });
    row1->addWidget(new QLabel(S("查询时间："), this));
    row1->addWidget(period.from);
    row1->addWidget(new QLabel(S("至"), this));
    row1->addWidget(period.to);
    row1->addWidget(period.presets);
    tkey = makeSearchField(S("tkey"), 40, [this] { btnSearchClick(); });
    row1->addLayout(captioned(S("供货商/单据号："), tkey), 1);
    rootLayout()->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    chkOriginal = new QCheckBox(S("导入单据的原始数量"), this);
    chkOriginal->setObjectName(S("chkOriginal"));
    chkImported = new QCheckBox(S("显示已导入单据"), this);
    chkImported->setObjectName(S("chkImported"));
    rDjb = new QRadioButton(S("单据表"), this);
    rDjb->setObjectName(S("rDjb"));
    rMxb = new QRadioButton(S("明细表"), this);
    rMxb->setObjectName(S("rMxb"));
    rDjb->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(chkOriginal), static_cast<QWidget*>(chkImported),
                       static_cast<QWidget*>(rDjb), static_cast<QWidget*>(rMxb)})
        row2->addWidget(w);
    addToolbar({{"btnSearch", S("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }},
                {"btnOk", S("确定"), &btnOk, [this] { btnOkClick(); }},
                {"btnExport", S("导出"), &btnExport, [this] { exportView(orders, S("采购订单")); }},
                stretch(),
                {"btnExit", S("退出"), nullptr, [this] { reject(); }}},
               row2);
    rootLayout()->addLayout(row2);

    m_stack = new QStackedWidget(this);
    rootLayout()->addWidget(m_stack, 1);
    auto* docPage = new QWidget(m_stack);
    auto* dv = new QVBoxLayout(docPage);
    dv->setContentsMargins(0, 0, 0, 0);
    orders = addView(dv, docPage, S("cxGrid1"),
                     {{S("ghs_name"), S("供货商名称"), 150},
                      {S("gl_djh"), S("单据号"), 110},
                      {S("j_jhrq"), S("开单日期"), 80},
                      {S("ck_name"), S("入库仓库"), 80},
                      {S("j_yfje"), S("订单金额"), 80, K::Amount, true},
                      {S("j_qk"), S("已导入"), 50, K::Check},
                      {S("j_checker"), S("审核人"), 60},
                      {S("j_chkrq"), S("审核时间"), 80},
                      {S("u_name"), S("经办人"), 60},
                      {S("a_name"), S("操作员"), 60},
                      {S("j_note"), S("备注"), 120},
                      {S("gl_djh2"), S("原始单号"), 90}},
                     S("gl_djh"));
    m_lowerPanel = new QWidget(docPage);
    auto* lv = new QVBoxLayout(m_lowerPanel);
    lv->setContentsMargins(0, 0, 0, 0);
    lblDetail = new QLabel(S("单据的详细信息："), m_lowerPanel);
    lblDetail->setObjectName(S("lblDetail"));
    lv->addWidget(lblDetail);
    orderLines = addView(lv, m_lowerPanel, S("cxGrid2"),
                         {{S("g_sn"), S("商品编号"), 80},
                          {S("g_name"), S("商品名称"), 150},
                          {S("dw_name"), S("单位"), 44},
                          {S("gg_name"), S("产品规格"), 80},
                          {S("jh_dj"), S("单价"), 70, K::Price},
                          {S("jh_dzl"), S("折扣"), 50, K::Qty},
                          {S("jh_rksl"), S("采购数量"), 70, K::Qty, true},
                          {S("jh_sl"), S("订单数量"), 70, K::Qty, true},
                          {S("jh_zje"), S("总金额"), 80, K::Amount, true}},
                         S("g_sn"));
    dv->addWidget(m_lowerPanel);
    m_stack->addWidget(docPage);
    auto* linePage = new QWidget(m_stack);
    auto* mv = new QVBoxLayout(linePage);
    mv->setContentsMargins(0, 0, 0, 0);
    lines = addView(mv, linePage, S("cxGrid3"),
                    {{S("gl_djh"), S("单据号"), 110},
                     {S("j_jhrq"), S("日期"), 80},
                     {S("g_sn"), S("商品编号"), 80},
                     {S("g_name"), S("商品名称"), 150},
                     {S("dw_name"), S("单位"), 44},
                     {S("gg_name"), S("产品规格"), 80},
                     {S("jh_rksl"), S("采购数量"), 70, K::Qty, true},
                     {S("jh_sl"), S("订单数量"), 70, K::Qty, true},
                     {S("jh_dj"), S("单价"), 70, K::Price},
                     {S("jh_dzl"), S("折扣"), 50, K::Qty},
                     {S("jh_zje"), S("总金额"), 80, K::Amount, true},
                     {S("ghs_name"), S("供货商"), 140},
                     {S("ck_name"), S("仓库"), 80}},
                    S("gl_djh"));
    lines->grid()->setMultiSelect(true);
    addPopupMenu(lines, {{"mnuAdd", S("添加选中商品(&Z)"), [this] { btnOkClick(); }}});
    m_stack->addWidget(linePage);

    orders->setSource([this] {
        QVariantList p;
        QString sql = S("select h.id, h.gl_djh, h.j_jhrq, h.j_yfje, coalesce(h.j_qk,0) j_qk, h.j_checker, h.j_chkrq, "
                        "h.a_name, h.j_note, h.gl_djh2, g.ghs_name, c.ck_name, u.u_name from jxc_cgd h "
                        "left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                        "left join jxc_user u on u.u_sn=h.u_sn where ");
        sql += orderWhere(p);
        const QString key = searchText(tkey);
        if (!key.isEmpty()) {
            const QString like = S(" like ? escape '\\'");
            sql += S(" and (h.gl_djh%1 or g.ghs_name%1 or g.ghs_jm%1 or h.ghs_sn%1)").arg(like);
            const QString pattern = LikeContainsPattern(key);
            p << pattern << pattern << pattern << pattern;
        }
        sql += S(" order by h.gl_djh desc, h.id desc");
        return forms::QuerySource{sql, p};
    });
    orderLines->setSource([this] {
        const QString no = orders->value(S("gl_djh"));
        return forms::QuerySource{S("select c.*, g.g_name, g.gg_name from jxc_cgsp c left join jxc_goods g on "
                                    "g.g_sn=c.g_sn where c.gl_djh=? order by c.id"),
                                  {no}};
    });
    lines->setSource([this] {
        QVariantList p;
        QString sql = S("select c.id, c.gl_djh, h.j_jhrq, c.g_sn, g.g_name, c.dw_name, g.gg_name, c.jh_rksl, c.jh_sl, "
                        "c.jh_dj, c.jh_dzl, c.jh_zje, gh.ghs_name, ck.ck_name from jxc_cgsp c "
                        "join jxc_cgd h on h.gl_djh=c.gl_djh left join jxc_goods g on g.g_sn=c.g_sn "
                        "left join jxc_ghsxx gh on gh.ghs_sn=h.ghs_sn left join jxc_ckxx ck on ck.ck_sn=h.ck_sn where ");
        sql += orderWhere(p);
        const QString key = searchText(tkey);
        if (!key.isEmpty()) {
            const QString like = S(" like ? escape '\\'");
            sql += S(" and (c.gl_djh%1 or gh.ghs_name%1 or gh.ghs_jm%1 or h.ghs_sn%1 or c.g_sn%1 or g.g_name%1 or "
                     "g.g_jm%1)")
                       .arg(like);
            const QString pattern = LikeContainsPattern(key);
            for (int i = 0; i < 7; ++i) p << pattern;
        }
        sql += S(" order by c.gl_djh desc, c.id");
        return forms::QuerySource{sql, p};
    });
    const auto refreshLines = [this] {
        const QString no = orders->value(S("gl_djh"));
        lblDetail->setText(S("单据的详细信息：") + (no.isEmpty() ? QString() : no + S(" ") + orders->value(S("ck_name"))));
        orderLines->open();
    };
    connect(orders, &forms::QueryView::opened, this, refreshLines);
    connect(orders->grid(), &ui::DataGrid::currentRowChanged, this, [refreshLines](int) { refreshLines(); });
    connect(orders->grid(), &ui::DataGrid::rowDoubleClicked, this, [this](int) { btnOkClick(); });
    for (QRadioButton* r : {rDjb, rMxb})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_switching) setDetailView(rMxb->isChecked());
        });
    for (QCheckBox* c : {chkImported})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!m_switching) btnSearchClick();
        });
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_switching) btnSearchClick();
    });
    setF2Action([this] { btnSearchClick(); });
}

QString TF_Cgjh_ImportDD::orderWhere(QVariantList& p) const {
    QString sql = S("coalesce(h.j_status,0)=1 and h.j_jhrq>=? and h.j_jhrq<=?");
    p << period.from->date().toString(S("yyyy-MM-dd")) << period.to->date().toString(S("yyyy-MM-dd")) + S(" 23:59:59");
    if (!chkImported->isChecked()) sql += S(" and coalesce(h.j_qk,0)=0");
    const QString wh = CurrentComboCode(comCk);
    if (wh != QLatin1String("-1")) {
        sql += S(" and h.ck_sn=?");
        p << wh;
    }
    return sql;
}

bool TF_Cgjh_ImportDD::importInto(documents::DocTarget& target) {
    m_target = target;
    m_wrote = false;
    ui::showModal(this);
    if (m_wrote) target.number = m_target.number;
    return m_wrote;
}

void TF_Cgjh_ImportDD::onActivate() {
    m_switching = true;
    forms::FillWarehouseChoice(comCk, forms::WarehouseChoice::AllFirst);
    resetPeriod(period, ui::PeriodPreset::ThisMonth);
    tkey->clear();
    chkOriginal->setChecked(false);
    chkImported->setChecked(false);
    m_switching = false;
    m_wrote = false;
    m_whole = false;
    m_imported = {};
    applyColumnRules();
    setDetailView(false);
}

void TF_Cgjh_ImportDD::applyColumnRules() {
    const bool cost = MayViewCostPrice;
    const bool discount = cost && IsTrue(cs_jhzk);
    auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    show(orders, {S("j_yfje")}, cost);
    show(orders, {S("gl_djh2")}, IsTrue(cs_ysdh));
    for (forms::QueryView* v : {orderLines, lines}) {
        show(v, {S("jh_dj"), S("jh_zje")}, cost);
        show(v, {S("jh_dzl")}, discount);
    }
}

void TF_Cgjh_ImportDD::setDetailView(bool detail) {
    m_switching = true;
    (detail ? rMxb : rDjb)->setChecked(true);
    m_switching = false;
    m_stack->setCurrentIndex(detail ? 1 : 0);
    setCurrentView(detail ? lines : orders);
    btnSearchClick();
}

void TF_Cgjh_ImportDD::btnSearchClick() {
    if (rMxb->isChecked()) lines->open();
    else orders->open();
}

bool TF_Cgjh_ImportDD::btnOkClick() {
    QString no = m_target.number;
    ImportedOrder h;
    Outcome o;
    const bool whole = !rMxb->isChecked();
    if (whole) {
        if (!orders->hasRows()) return false;
        o = ImportWholeOrder(orders->value(S("gl_djh")), chkOriginal->isChecked(), &no, m_target.date, &h);
    } else {
        if (!lines->hasRows()) return false;
        QVector<qint64> ids;
        db::Query* q = lines->query();
        for (int row : lines->grid()->selectedRows()) {
            q->moveTo(row);
            ids << q->field(S("id")).asString().toLongLong();
        }
        if (ids.isEmpty()) return false;
        o = ImportOrderLinesIntoReceipt(ids, chkOriginal->isChecked(), &no, m_target.date, &h);
    }
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_target.number = no;
    m_imported = h;
    m_whole = whole;
    m_wrote = true;
    accept();
    return true;
}

void TF_Cgjh_ImportDD::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    // The lower panel keeps a readable height on small screens.
    const int h = height() <= 650 ? 245 : (height() - 260) / 2;
    if (m_lowerPanel) m_lowerPanel->setFixedHeight(h);
}
