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

QString importText(const char* s) { return QString::fromUtf8(s); }

forms::StagedImportForm::Description lineImport(bool receipt) {
    forms::StagedImportForm::Description d;
    d.layout = receipt ? &ReceiptImportLayout() : &OrderImportLayout();
    d.rowsCaption = importText("选择要导入的 商品");
    d.captions = {importText("商品编号"), importText("商品名称"), importText("单位"), receipt ? importText("产品规格") : importText("规格型号"),
                  importText("单价"),     importText("数量"),     importText("提示信息")};
    if (receipt) d.captions << importText("生产日期");
    d.widths = {80, 170, 50, 90, 64, 64, 150};
    d.stagedSql = receipt ? ReceiptStagedSql() : OrderStagedSql();
    return d;
}

}  // namespace

// ------------------------------------------------------------ workbooks

PurchaseLineImportForm::PurchaseLineImportForm(QWidget* parent, const QString& objectName, bool receipt)
    : documents::EntryImportForm(parent, objectName, importText("采购单据导入"), lineImport(receipt)), m_receipt(receipt) {}

StageResult PurchaseLineImportForm::stage(const Sheet& sheet, const Progress& progress) {
    return m_receipt ? StageReceiptSheet(sheet, progress) : StageOrderSheet(sheet, progress);
}

RunResult PurchaseLineImportForm::writeLines(QString* entryNo, const Progress& progress) {
    return m_receipt ? ImportReceiptLines(entryNo, target().date, progress)
                     : ImportOrderLines(entryNo, target().date, progress);
}

TF_Cgd_Import::TF_Cgd_Import(QWidget* parent) : PurchaseLineImportForm(parent, importText("F_Cgd_Import"), false) {}

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent) : PurchaseLineImportForm(parent, importText("F_Cgjh_Import"), true) {}

// ------------------------------------------------------- orders into a receipt

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(QWidget* parent)
    : forms::QueryFormBase(parent, importText("F_Cgjh_ImportDD"), importText("导入采购订单"), QSize(960, 640)) {
    using K = Kind;
    auto* row1 = new QHBoxLayout;
    comCk = new QComboBox(this);
    comCk->setObjectName(importText("comCk"));
    row1->addLayout(captioned(importText("收货仓库："), comCk));
    period = makePeriod(importText("tdate1"), importText("tdate2"), [this] { btnSearchClick(); });
    row1->addWidget(new QLabel(importText("查询时间："), this));
    row1->addWidget(period.from);
    row1->addWidget(new QLabel(importText("至"), this));
    row1->addWidget(period.to);
    row1->addWidget(period.presets);
    tkey = makeSearchField(importText("tkey"), 40, [this] { btnSearchClick(); });
    row1->addLayout(captioned(importText("供货商/单据号："), tkey), 1);
    rootLayout()->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    chkOriginal = new QCheckBox(importText("导入单据的原始数量"), this);
    chkOriginal->setObjectName(importText("chkOriginal"));
    chkImported = new QCheckBox(importText("显示已导入单据"), this);
    chkImported->setObjectName(importText("chkImported"));
    rDjb = new QRadioButton(importText("单据表"), this);
    rDjb->setObjectName(importText("rDjb"));
    rMxb = new QRadioButton(importText("明细表"), this);
    rMxb->setObjectName(importText("rMxb"));
    rDjb->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(chkOriginal), static_cast<QWidget*>(chkImported),
                       static_cast<QWidget*>(rDjb), static_cast<QWidget*>(rMxb)})
        row2->addWidget(w);
    addToolbar({{"btnSearch", importText("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }},
                {"btnOk", importText("确定"), &btnOk, [this] { btnOkClick(); }},
                {"btnExport", importText("导出"), &btnExport, [this] { exportView(orders, importText("采购订单")); }},
                stretch(),
                {"btnExit", importText("退出"), nullptr, [this] { reject(); }}},
               row2);
    rootLayout()->addLayout(row2);

    m_stack = new QStackedWidget(this);
    rootLayout()->addWidget(m_stack, 1);
    auto* docPage = new QWidget(m_stack);
    auto* dv = new QVBoxLayout(docPage);
    dv->setContentsMargins(0, 0, 0, 0);
    orders = addView(dv, docPage, importText("cxGrid1"),
                     {{importText("ghs_name"), importText("供货商名称"), 150},
                      {importText("gl_djh"), importText("单据号"), 110},
                      {importText("j_jhrq"), importText("开单日期"), 80},
                      {importText("ck_name"), importText("入库仓库"), 80},
                      {importText("j_yfje"), importText("订单金额"), 80, K::Amount, true},
                      {importText("j_qk"), importText("已导入"), 50, K::Check},
                      {importText("j_checker"), importText("审核人"), 60},
                      {importText("j_chkrq"), importText("审核时间"), 80},
                      {importText("u_name"), importText("经办人"), 60},
                      {importText("a_name"), importText("操作员"), 60},
                      {importText("j_note"), importText("备注"), 120},
                      {importText("gl_djh2"), importText("原始单号"), 90}},
                     importText("gl_djh"));
    m_lowerPanel = new QWidget(docPage);
    auto* lv = new QVBoxLayout(m_lowerPanel);
    lv->setContentsMargins(0, 0, 0, 0);
    lblDetail = new QLabel(importText("单据的详细信息："), m_lowerPanel);
    lblDetail->setObjectName(importText("lblDetail"));
    lv->addWidget(lblDetail);
    orderLines = addView(lv, m_lowerPanel, importText("cxGrid2"),
                         {{importText("g_sn"), importText("商品编号"), 80},
                          {importText("g_name"), importText("商品名称"), 150},
                          {importText("dw_name"), importText("单位"), 44},
                          {importText("gg_name"), importText("产品规格"), 80},
                          {importText("jh_dj"), importText("单价"), 70, K::Price},
                          {importText("jh_dzl"), importText("折扣"), 50, K::Qty},
                          {importText("jh_rksl"), importText("采购数量"), 70, K::Qty, true},
                          {importText("jh_sl"), importText("订单数量"), 70, K::Qty, true},
                          {importText("jh_zje"), importText("总金额"), 80, K::Amount, true}},
                         importText("g_sn"));
    dv->addWidget(m_lowerPanel);
    m_stack->addWidget(docPage);
    auto* linePage = new QWidget(m_stack);
    auto* mv = new QVBoxLayout(linePage);
    mv->setContentsMargins(0, 0, 0, 0);
    lines = addView(mv, linePage, importText("cxGrid3"),
                    {{importText("gl_djh"), importText("单据号"), 110},
                     {importText("j_jhrq"), importText("日期"), 80},
                     {importText("g_sn"), importText("商品编号"), 80},
                     {importText("g_name"), importText("商品名称"), 150},
                     {importText("dw_name"), importText("单位"), 44},
                     {importText("gg_name"), importText("产品规格"), 80},
                     {importText("jh_rksl"), importText("采购数量"), 70, K::Qty, true},
                     {importText("jh_sl"), importText("订单数量"), 70, K::Qty, true},
                     {importText("jh_dj"), importText("单价"), 70, K::Price},
                     {importText("jh_dzl"), importText("折扣"), 50, K::Qty},
                     {importText("jh_zje"), importText("总金额"), 80, K::Amount, true},
                     {importText("ghs_name"), importText("供货商"), 140},
                     {importText("ck_name"), importText("仓库"), 80}},
                    importText("gl_djh"));
    lines->grid()->setMultiSelect(true);
    addPopupMenu(lines, {{"mnuAdd", importText("添加选中商品(&Z)"), [this] { btnOkClick(); }}});
    m_stack->addWidget(linePage);

    orders->setSource([this] {
        QVariantList p;
        QString sql = importText("select h.id, h.gl_djh, h.j_jhrq, h.j_yfje, coalesce(h.j_qk,0) j_qk, h.j_checker, h.j_chkrq, "
                        "h.a_name, h.j_note, h.gl_djh2, g.ghs_name, c.ck_name, u.u_name from jxc_cgd h "
                        "left join jxc_ghsxx g on g.ghs_sn=h.ghs_sn left join jxc_ckxx c on c.ck_sn=h.ck_sn "
                        "left join jxc_user u on u.u_sn=h.u_sn where ");
        sql += orderWhere(p);
        const QString key = searchText(tkey);
        if (!key.isEmpty()) {
            const QString like = importText(" like ? escape '\\'");
            sql += importText(" and (h.gl_djh%1 or g.ghs_name%1 or g.ghs_jm%1 or h.ghs_sn%1)").arg(like);
            const QString pattern = LikeContainsPattern(key);
            p << pattern << pattern << pattern << pattern;
        }
        sql += importText(" order by h.gl_djh desc, h.id desc");
        return forms::QuerySource{sql, p};
    });
    orderLines->setSource([this] {
        const QString no = orders->value(importText("gl_djh"));
        return forms::QuerySource{importText("select c.*, g.g_name, g.gg_name from jxc_cgsp c left join jxc_goods g on "
                                    "g.g_sn=c.g_sn where c.gl_djh=? order by c.id"),
                                  {no}};
    });
    lines->setSource([this] {
        QVariantList p;
        QString sql = importText("select c.id, c.gl_djh, h.j_jhrq, c.g_sn, g.g_name, c.dw_name, g.gg_name, c.jh_rksl, c.jh_sl, "
                        "c.jh_dj, c.jh_dzl, c.jh_zje, gh.ghs_name, ck.ck_name from jxc_cgsp c "
                        "join jxc_cgd h on h.gl_djh=c.gl_djh left join jxc_goods g on g.g_sn=c.g_sn "
                        "left join jxc_ghsxx gh on gh.ghs_sn=h.ghs_sn left join jxc_ckxx ck on ck.ck_sn=h.ck_sn where ");
        sql += orderWhere(p);
        const QString key = searchText(tkey);
        if (!key.isEmpty()) {
            const QString like = importText(" like ? escape '\\'");
            sql += importText(" and (c.gl_djh%1 or gh.ghs_name%1 or gh.ghs_jm%1 or h.ghs_sn%1 or c.g_sn%1 or g.g_name%1 or "
                     "g.g_jm%1)")
                       .arg(like);
            const QString pattern = LikeContainsPattern(key);
            for (int i = 0; i < 7; ++i) p << pattern;
        }
        sql += importText(" order by c.gl_djh desc, c.id");
        return forms::QuerySource{sql, p};
    });
    const auto refreshLines = [this] {
        const QString no = orders->value(importText("gl_djh"));
        lblDetail->setText(importText("单据的详细信息：") + (no.isEmpty() ? QString() : no + importText(" ") + orders->value(importText("ck_name"))));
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
    QString sql = importText("coalesce(h.j_status,0)=1 and h.j_jhrq>=? and h.j_jhrq<=?");
    p << period.from->date().toString(importText("yyyy-MM-dd")) << period.to->date().toString(importText("yyyy-MM-dd")) + importText(" 23:59:59");
    if (!chkImported->isChecked()) sql += importText(" and coalesce(h.j_qk,0)=0");
    const QString wh = CurrentComboCode(comCk);
    if (wh != QLatin1String("-1")) {
        sql += importText(" and h.ck_sn=?");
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
    show(orders, {importText("j_yfje")}, cost);
    show(orders, {importText("gl_djh2")}, IsTrue(cs_ysdh));
    for (forms::QueryView* v : {orderLines, lines}) {
        show(v, {importText("jh_dj"), importText("jh_zje")}, cost);
        show(v, {importText("jh_dzl")}, discount);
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
        o = ImportWholeOrder(orders->value(importText("gl_djh")), chkOriginal->isChecked(), &no, m_target.date, &h);
    } else {
        if (!lines->hasRows()) return false;
        QVector<qint64> ids;
        db::Query* q = lines->query();
        for (int row : lines->grid()->selectedRows()) {
            q->moveTo(row);
            ids << q->field(importText("id")).asString().toLongLong();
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
