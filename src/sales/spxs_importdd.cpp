#include "sales/spxs_importdd.h"

#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "services/documents/docentry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TF_Spxs_ImportDD* F_Spxs_ImportDD = nullptr;
REGISTER_FORM(TF_Spxs_ImportDD, F_Spxs_ImportDD);

namespace {

QString importDdText(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TF_Spxs_ImportDD::TF_Spxs_ImportDD(QWidget* parent)
    : forms::QueryFormBase(parent, importDdText("F_Spxs_ImportDD"), importDdText("导入销售订单"), QSize(960, 640)) {
    using K = Kind;
    const auto T = importDdText;
    auto* row1 = new QHBoxLayout;
    period = makePeriod(T("tdate1"), T("tdate2"), [this] { btnSearchClick(); });
    row1->addWidget(new QLabel(T("查询时间："), this));
    row1->addWidget(period.from);
    row1->addWidget(new QLabel(T("至"), this));
    row1->addWidget(period.to);
    row1->addWidget(period.presets);
    tkey = makeSearchField(T("tkey"), 40, [this] { btnSearchClick(); });
    row1->addLayout(captioned(T("客户/单据号："), tkey), 1);
    rootLayout()->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    chkYs = new QCheckBox(T("导入单据的原始数量"), this);
    chkYs->setObjectName(T("chkYs"));
    chkDr = new QCheckBox(T("显示已导入单据"), this);
    chkDr->setObjectName(T("chkDr"));
    rDjb = new QRadioButton(T("单据表"), this);
    rDjb->setObjectName(T("rDjb"));
    rMxb = new QRadioButton(T("明细表"), this);
    rMxb->setObjectName(T("rMxb"));
    rDjb->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(chkYs), static_cast<QWidget*>(chkDr), static_cast<QWidget*>(rDjb),
                       static_cast<QWidget*>(rMxb)})
        row2->addWidget(w);
    addToolbar({{"btnSearch1", T("查询(F2)"), &btnSearch, [this] { btnSearchClick(); }},
                {"btn_OK3", T("确定"), &btnOk, [this] { btnOkClick(); }},
                {"btn_Export", T("导出"), &btnExport, [this] {
                     if (orders->hasRows()) exportView(orders, importDdText("销售订单"));
                 }},
                stretch(),
                {"btn_Exit", T("退出"), nullptr, [this] { reject(); }}},
               row2);
    rootLayout()->addLayout(row2);
    auto* hint = new QLabel(T("明细表可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选，") +
                                T("点击【确定】按钮或者右键添加     明细表可以查询商品信息"),
                            this);
    hint->setStyleSheet(T("color: blue;"));
    rootLayout()->addWidget(hint);

    m_stack = new QStackedWidget(this);
    rootLayout()->addWidget(m_stack, 1);
    auto* docPage = new QWidget(m_stack);
    auto* dv = new QVBoxLayout(docPage);
    dv->setContentsMargins(0, 0, 0, 0);
    orders = addView(dv, docPage, T("cxGrid1"),
                     {{T("gl_djh"), T("单据号"), 110},
                      {T("ls_xsrq"), T("开单日期"), 80},
                      {T("kh_name"), T("客户名称"), 150},
                      {T("ck_name"), T("仓库名称"), 80},
                      {T("ls_yfje"), T("应收金额"), 80, K::Amount, true},
                      {T("ls_qk"), T("已导入"), 50, K::Check},
                      {T("u_name"), T("经办人"), 60},
                      {T("a_name"), T("操作员"), 60},
                      {T("gl_djh2"), T("原始单号"), 90},
                      {T("ls_note"), T("备注"), 120}},
                     T("gl_djh"));
    m_lowerPanel = new QWidget(docPage);
    auto* lv = new QVBoxLayout(m_lowerPanel);
    lv->setContentsMargins(0, 0, 0, 0);
    lblDetail = new QLabel(T("单据明细："), m_lowerPanel);
    lblDetail->setObjectName(T("lblDetail"));
    lv->addWidget(lblDetail);
    orderLines = addView(lv, m_lowerPanel, T("cxGrid2"),
                         {{T("g_sn"), T("商品编号"), 80},
                          {T("g_name"), T("商品名称"), 150},
                          {T("gg_name"), T("规格型号"), 80},
                          {T("dw_name"), T("单位"), 44},
                          {T("ls_dj"), T("单价"), 70, K::Price},
                          {T("ls_dzl"), T("打折率"), 50, K::Qty},
                          {T("ls_cksl"), T("销售数量"), 70, K::Qty, true},
                          {T("ls_sl"), T("订单数量"), 70, K::Qty, true},
                          {T("ls_zje"), T("总金额"), 80, K::Amount, true}},
                         T("g_sn"));
    dv->addWidget(m_lowerPanel);
    m_stack->addWidget(docPage);
    auto* linePage = new QWidget(m_stack);
    auto* mv = new QVBoxLayout(linePage);
    mv->setContentsMargins(0, 0, 0, 0);
    lines = addView(mv, linePage, T("cxGrid3"),
                    {{T("gl_djh"), T("单据号"), 110},
                     {T("ls_xsrq"), T("日期"), 80},
                     {T("g_sn"), T("商品编号"), 80},
                     {T("g_name"), T("商品名称"), 150},
                     {T("dw_name"), T("单位"), 44},
                     {T("gg_name"), T("产品规格"), 80},
                     {T("ls_cksl"), T("销售数量"), 70, K::Qty, true},
                     {T("ls_sl"), T("订单数量"), 70, K::Qty, true},
                     {T("ls_dj"), T("单价"), 70, K::Price},
                     {T("ls_dzl"), T("折扣"), 50, K::Qty},
                     {T("ls_zje"), T("总金额"), 80, K::Amount, true},
                     {T("kh_name"), T("客户名称"), 140},
                     {T("ck_name"), T("仓库"), 80}},
                    T("gl_djh"));
    lines->grid()->setMultiSelect(true);
    addPopupMenu(lines, {{"mnuAdd", T("添加选中商品(&Z)"), [this] { btnOkClick(); }}});
    m_stack->addWidget(linePage);

    orders->setSource([this] {
        QVariantList p;
        QString sql = importDdText(
            "select h.id, h.gl_djh, h.ls_xsrq, h.ls_yfje, coalesce(h.ls_qk,0) ls_qk, h.a_name, h.ls_note, h.gl_djh2, "
            "k.kh_name, c.ck_name, u.u_name from jxc_xsd h left join jxc_khxx k on k.kh_sn=h.kh_sn "
            "left join jxc_ckxx c on c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn where ");
        sql += orderWhere(p);
        const QString key = searchText(tkey);
        if (!key.isEmpty()) {
            const QString like = importDdText(" like ? escape '\\'");
            sql += importDdText(" and (h.gl_djh%1 or k.kh_name%1 or k.kh_jm%1 or h.kh_sn%1)").arg(like);
            const QString pattern = LikeContainsPattern(key);
            p << pattern << pattern << pattern << pattern;
        }
        sql += importDdText(" order by h.id desc");
        return forms::QuerySource{sql, p};
    });
    orderLines->setSource([this] {
        const QString no = orders->value(importDdText("gl_djh"));
        return forms::QuerySource{importDdText("select c.*, coalesce(g.g_name,'')||coalesce(c.t_zp,'') g_name, g.gg_name "
                                               "from jxc_xssp c left join jxc_goods g on g.g_sn=c.g_sn where c.gl_djh=? "
                                               "order by c.id"),
                                  {no}};
    });
    lines->setSource([this] {
        QVariantList p;
        QString sql = importDdText(
            "select c.id, c.gl_djh, h.ls_xsrq, c.g_sn, coalesce(g.g_name,'')||coalesce(c.t_zp,'') g_name, c.dw_name, "
            "g.gg_name, c.ls_cksl, c.ls_sl, c.ls_dj, c.ls_dzl, c.ls_zje, k.kh_name, ck.ck_name from jxc_xssp c "
            "join jxc_xsd h on h.gl_djh=c.gl_djh left join jxc_goods g on g.g_sn=c.g_sn "
            "left join jxc_khxx k on k.kh_sn=h.kh_sn left join jxc_ckxx ck on ck.ck_sn=h.ck_sn where ");
        sql += orderWhere(p);
        const QString key = searchText(tkey);
        if (!key.isEmpty()) {
            const QString like = importDdText(" like ? escape '\\'");
            sql += importDdText(" and (c.gl_djh%1 or k.kh_name%1 or k.kh_jm%1 or h.kh_sn%1 or c.g_sn%1 or g.g_name%1 or "
                                "g.g_jm%1)")
                       .arg(like);
            const QString pattern = LikeContainsPattern(key);
            for (int i = 0; i < 7; ++i) p << pattern;
        }
        sql += importDdText(" order by c.gl_djh desc, c.id desc");
        return forms::QuerySource{sql, p};
    });
    const auto refreshLines = [this] {
        const QString no = orders->value(importDdText("gl_djh"));
        lblDetail->setText(importDdText("单据明细：") +
                           (no.isEmpty() ? QString() : no + importDdText(" ") + orders->value(importDdText("kh_name"))));
        orderLines->open();
    };
    connect(orders, &forms::QueryView::opened, this, refreshLines);
    connect(orders->grid(), &ui::DataGrid::currentRowChanged, this, [refreshLines](int) { refreshLines(); });
    for (QRadioButton* r : {rDjb, rMxb})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_switching) setDetailView(rMxb->isChecked());
        });
    connect(chkDr, &QCheckBox::toggled, this, [this] {
        if (!m_switching) btnSearchClick();
    });
    setF2Action([this] { btnSearchClick(); });
}

QString TF_Spxs_ImportDD::orderWhere(QVariantList& p) const {
    QString sql = importDdText("coalesce(h.ls_status,0)=1 and h.ls_xsrq>=? and h.ls_xsrq<=?");
    p << period.from->date().toString(importDdText("yyyy-MM-dd"))
      << period.to->date().toString(importDdText("yyyy-MM-dd")) + importDdText(" 23:59:59");
    if (!chkDr->isChecked()) sql += importDdText(" and coalesce(h.ls_qk,0)=0");
    return sql;
}

bool TF_Spxs_ImportDD::importInto(documents::DocTarget& target) {
    m_target = target;
    m_wrote = false;
    ui::showModal(this);
    if (m_wrote) target.number = m_target.number;
    return m_wrote;
}

void TF_Spxs_ImportDD::onActivate() {
    m_switching = true;
    resetPeriod(period, ui::PeriodPreset::ThisMonth);
    tkey->clear();
    chkYs->setChecked(false);
    chkDr->setChecked(false);
    m_switching = false;
    m_wrote = false;
    m_imported = {};
    applyColumnRules();
    setDetailView(false);
}

void TF_Spxs_ImportDD::applyColumnRules() {
    const bool price = MayViewSalePrice;
    const bool discount = price && IsTrue(cs_jhzk);
    auto show = [](forms::QueryView* v, const QStringList& fields, bool on) {
        for (const QString& f : fields)
            if (ui::GridColumn* c = v->grid()->column(f)) c->setVisible(on);
    };
    show(orders, {importDdText("ls_yfje")}, price);
    show(orders, {importDdText("gl_djh2")}, IsTrue(cs_ysdh));
    for (forms::QueryView* v : {orderLines, lines}) {
        show(v, {importDdText("ls_dj"), importDdText("ls_zje")}, price);
        show(v, {importDdText("ls_dzl")}, discount);
    }
}

void TF_Spxs_ImportDD::setDetailView(bool detail) {
    m_switching = true;
    (detail ? rMxb : rDjb)->setChecked(true);
    m_switching = false;
    m_stack->setCurrentIndex(detail ? 1 : 0);
    setCurrentView(detail ? lines : orders);
    btnSearchClick();
}

void TF_Spxs_ImportDD::btnSearchClick() {
    if (rMxb->isChecked()) lines->open();
    else orders->open();
}

bool TF_Spxs_ImportDD::btnOkClick() {
    QString no = m_target.number;
    ImportedSalesOrder h;
    Outcome o;
    if (!rMxb->isChecked()) {
        if (!orders->hasRows()) return false;
        o = ImportSalesOrderWhole(orders->value(importDdText("gl_djh")), chkYs->isChecked(), &no, m_target.date, &h);
    } else {
        if (!lines->hasRows()) return false;
        QVector<qint64> ids;
        db::Query* q = lines->query();
        for (int row : lines->grid()->selectedRows()) {
            q->moveTo(row);
            ids << q->field(importDdText("id")).asString().toLongLong();
        }
        if (ids.isEmpty()) return false;
        o = ImportSalesOrderLines(ids, chkYs->isChecked(), &no, m_target.date, &h);
    }
    if (!o.ok()) {
        ShowOutcome(o);
        return false;
    }
    m_target.number = no;
    m_imported = h;
    m_wrote = true;
    accept();
    return true;
}

void TF_Spxs_ImportDD::resizeEvent(QResizeEvent* e) {
    forms::QueryFormBase::resizeEvent(e);
    const int h = height() <= 650 ? 245 : (height() - 260) / 2;
    if (m_lowerPanel) m_lowerPanel->setFixedHeight(h);
}
