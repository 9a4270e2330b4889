/*
 * Runs four read-only registers on one form. Each kind function builds a description once, with
 * captions, columns, a statement builder and either a print template or the drill-down flag, and
 * RegisterForm's constructor turns it into boxes, toolbar and grid. A search reopens the list,
 * whose source has the kind's statement builder make the query from the period and keyword boxes.
 * Printing and export work on that list, while the drill-down takes its current row and runs a
 * second query, m_drill, into a report preview.
 */
#include "gsp/ysjl.h"

#include "data/dbo.h"
#include "forms/docpreview.h"
#include "forms/formregistry.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/gsp/registers.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TF_Ysjl* F_Ysjl = nullptr;
TF_Yfgljl* F_Yfgljl = nullptr;
TF_Cfxsjl* F_Cfxsjl = nullptr;
TF_Ypcljl* F_Ypcljl = nullptr;
REGISTER_FORM(TF_Ysjl, F_Ysjl);
REGISTER_FORM(TF_Yfgljl, F_Yfgljl);
REGISTER_FORM(TF_Cfxsjl, F_Cfxsjl);
REGISTER_FORM(TF_Ypcljl, F_Ypcljl);

namespace {

using Kind = forms::QueryFormBase::Kind;
using Col = forms::QueryFormBase::Column;

// Field names go through Latin-1 and so must stay plain ASCII, while captions are decoded as UTF-8
// because they hold Chinese text. A column given neither kind nor sum is plain text without a
// total.
Col regCol(const char* field, const char* caption, int width, Kind kind = Kind::Text, bool sum = false) {
    return Col{QLatin1String(field), QString::fromUtf8(caption), width, kind, sum};
}

// The members are filled by position, so their order must follow RegisterKind. The static local is
// built on the first call and lives until the program ends, which lets the form hold a reference
// to it.
const RegisterKind& acceptanceKind() {
    static const RegisterKind k{
        QStringLiteral("TF_Ysjl"),
        QStringLiteral("药品验收记录"),
        QStringLiteral("单据号/供货商信息："),
        QStringLiteral("gspysjl.fr3"),
        false,
        {regCol("j_sn", "单据号", 116), regCol("j_jhrq", "开单日期", 84), regCol("ghs_name", "供货商名称", 130),
         regCol("g_sn", "商品编号", 80), regCol("g_name", "商品名称", 130), regCol("dw_name", "单位", 40),
         regCol("gg_name", "规格型号", 80), regCol("jh_rksl", "到货数量", 70, Kind::Qty, true),
         regCol("jh_taxdj", "单价", 70, Kind::Price), regCol("hgz", "合格证", 50), regCol("ysjg", "验收结果", 60),
         regCol("bzjc", "包装外观检查情况及结论", 150), regCol("j_chkrq", "验收日期", 84), regCol("j_checker", "验收员", 60),
         regCol("clyj", "处理意见", 60), regCol("cysl", "抽验数量", 60), regCol("color_name", "批准文号", 110),
         regCol("g_yjlx", "药剂类型", 60), regCol("g_isjk", "进口药品", 60, Kind::Check), regCol("ck_name", "仓库名称", 80),
         regCol("t_ph", "生产批号", 80), regCol("t_scrq", "生产日期", 84), regCol("t_yxq", "有效期至", 84),
         regCol("a_name", "操作员", 60)},
        &gsp::AcceptanceRegisterStatement};
    return k;
}

// Gives 28 columns, or 29 with mobile, when t_mobile goes in between t_addr and t_yaoshi. Only
// ls_sl and ls_zje ask for a sum; the unit price does not, since adding up prices of different
// lines means nothing.
QVector<Col> prescriptionColumns(bool mobile) {
    QVector<Col> c{regCol("gl_djh", "单据号", 116),       regCol("ls_xsrq", "开单日期", 130),
                   regCol("g_sn", "商品编号", 80),        regCol("g_name", "商品名称", 130),
                   regCol("dw_name", "单位", 40),         regCol("ls_sl", "数量", 60, Kind::Qty, true),
                   regCol("t_cfsm", "处方说明", 90),      regCol("ls_xm", "患者姓名", 70),
                   regCol("ls_cardno", "身份证号", 130),  regCol("t_cfhm", "处方号码", 90),
                   regCol("t_addr", "住址", 120)};
    if (mobile) c << regCol("t_mobile", "手机号码", 100);
    c << regCol("t_yaoshi", "药师", 60) << regCol("kh_name", "客户名称", 120) << regCol("a_name", "录入人", 60)
      << regCol("ls_chkrq", "审核日期", 84) << regCol("ls_checker", "质量管理员", 70) << regCol("gg_name", "规格型号", 80)
      << regCol("color_name", "批准文号", 110) << regCol("g_yjlx", "药剂类型", 60) << regCol("gsp_name", "药品类型", 70)
      << regCol("ls_taxdj", "单价", 70, Kind::Price) << regCol("ls_zje", "总金额", 80, Kind::Amount, true)
      << regCol("g_isjk", "进口药品", 60, Kind::Check) << regCol("ck_name", "仓库名称", 80) << regCol("t_ph", "生产批号", 80)
      << regCol("t_scrq", "生产日期", 84) << regCol("t_yxq", "有效期至", 84) << regCol("ls_bz", "备注", 100);
    return c;
}

const RegisterKind& prescriptionKind() {
    static const RegisterKind k{QStringLiteral("TF_Yfgljl"), QStringLiteral("药方管理记录"), QStringLiteral("单据号/客户信息："),
                                QStringLiteral("gspyfgljl.fr3"), false, prescriptionColumns(false),
                                &gsp::PrescriptionRegisterStatement};
    return k;
}

// Uses the same statement function as prescriptionKind, so one period and keyword give the same
// query in both; the differences are the object name, the title, the print template and the
// t_mobile column.
const RegisterKind& prescriptionSalesKind() {
    static const RegisterKind k{QStringLiteral("TF_Cfxsjl"), QStringLiteral("处方药销售记录"), QStringLiteral("单据号/客户信息："),
                                QStringLiteral("gspcfxsjl.fr3"), false, prescriptionColumns(true),
                                &gsp::PrescriptionRegisterStatement};
    return k;
}

// The empty template and the true flag go together: this register gets the drill-down button in
// place of the print button. g_sn, t_ph and t_yxq must stay in the statement's result, as the
// drill-down reads them by name from the current row.
const RegisterKind& splitPackKind() {
    static const RegisterKind k{
        QStringLiteral("TF_Ypcljl"),
        QStringLiteral("药品拆零记录"),
        QStringLiteral("单据号/客户信息："),
        {},
        true,
        {regCol("gl_djh", "单据号", 116), regCol("gl_kdrq", "拆零日期", 130), regCol("g_sn", "商品编号", 80),
         regCol("g_name", "商品名称", 130), regCol("dw_name", "单位", 40), regCol("jh_sl", "进货数量", 70, Kind::Qty, true),
         regCol("xs_sl", "销售数量", 70, Kind::Qty, true), regCol("t_sl", "库存数量", 70, Kind::Qty),
         regCol("t_ph", "生产批号", 80), regCol("t_yxq", "有效期至", 84), regCol("ghs_name", "客户名称", 120),
         regCol("gg_name", "规格型号", 80), regCol("color_name", "批准文号", 110), regCol("g_yjlx", "药剂类型", 60),
         regCol("gsp_name", "药品类型", 70), regCol("gl_taxdj", "单价", 70, Kind::Price),
         regCol("gl_zje", "总金额", 80, Kind::Amount, true), regCol("ck_name", "仓库名称", 80), regCol("a_name", "拆零人", 60),
         regCol("checker", "质量管理员", 70), regCol("gl_chkrq", "审核日期", 84), regCol("g_isjk", "进口药品", 60, Kind::Check),
         regCol("t_scrq", "生产日期", 84), regCol("gl_bz", "备注", 100), regCol("t_cfsm", "处方说明", 90),
         regCol("gl_xm", "患者姓名", 70), regCol("gl_cardno", "身份证号", 130), regCol("t_cfhm", "处方号码", 90),
         regCol("t_addr", "住址", 120)},
        &gsp::SplitPackRegisterStatement};
    return k;
}

}  // namespace

// The kind is kept by reference and must outlive the form. m_drill starts without a connection and
// gets one at each drill-down; its name is derived from the form's, as in TF_Ypcljl.drill.
RegisterForm::RegisterForm(QWidget* parent, const RegisterKind& kind)
    : forms::QueryFormBase(parent, kind.objectName, kind.title, QSize(1000, 620)), m_kind(kind),
      m_drill(nullptr, kind.objectName + QStringLiteral(".drill")) {
    period = makePeriod(QStringLiteral("tdate1"), QStringLiteral("tdate2"), [this] { btnSearch3Click(); });
    tKey3 = makeSearchField(QStringLiteral("tKey3"), 40, [this] { btnSearch3Click(); });
    QHBoxLayout* row = periodRow(QStringLiteral("查询时间："), period);
    row->addSpacing(12);
    row->addLayout(captioned(kind.keywordCaption, tKey3), 1);
    row->addWidget(makeTool({"btnSearch3", QStringLiteral("查询(F2)"), &btnSearch3, [this] { btnSearch3Click(); }}));
    rootLayout()->addLayout(row);
    // Only one branch runs, so btn_Prin3 stays null on a drill-down register and btnChakan2 on the
    // others; code using either pointer must check it first.
    if (kind.drillDown)
        addToolbar({{"btnChakan2", QStringLiteral("查看单据"), &btnChakan2, [this] { btnChakan2Click(); }},
                    {"btn_Export3", QStringLiteral("导出"), &btn_Export3, [this] { btn_Export3Click(); }},
                    stretch(),
                    {"btn_Exit3", QStringLiteral("退出"), &btn_Exit3, [this] { reject(); }}});
    else
        addToolbar({{"btn_Prin3", QStringLiteral("打印"), &btn_Prin3, [this] { btn_Prin3Click(); }},
                    {"btn_Export3", QStringLiteral("导出"), &btn_Export3, [this] { btn_Export3Click(); }},
                    stretch(),
                    {"btn_Exit3", QStringLiteral("退出"), &btn_Exit3, [this] { reject(); }}});
    list = addView(rootLayout(), this, QStringLiteral("cxGrid3"), kind.columns, kind.columns.first().field);
    // The acceptance columns add up to 1942 against a form width of 1000, so fitting them to the
    // grid would squeeze them to about half.
    list->grid()->setColumnAutoWidth(false);
    list->setSource([this] {
        return m_kind.statement(period.from->date(), period.to->date(), searchText(tKey3));
    });
    if (kind.drillDown) connect(list->grid(), &ui::DataGrid::rowDoubleClicked, this, [this] { btnChakan2Click(); });
    setF2Action([this] { btnSearch3Click(); });
}

// The boxes are reset before the search because the list's source reads them; the other way round,
// the rows would still answer to the previous visit's criteria.
void RegisterForm::onActivate() {
    tKey3->clear();
    resetPeriod(period);
    btnSearch3Click();
}

void RegisterForm::btnSearch3Click() { list->open(); }

void RegisterForm::btn_Prin3Click() {
    if (m_kind.templateFile.isEmpty()) return;
    const QString from = period.from->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = period.to->date().toString(QStringLiteral("yyyy-MM-dd"));
    printTemplate(list, m_kind.templateFile, QStringLiteral("frxDBDataset1"),
                  {{QStringLiteral("date1"), from}, {QStringLiteral("date2"), to}});
}

void RegisterForm::btnChakan2Click() {
    if (!m_kind.drillDown || !list->hasRows()) return;
    // The batch is told by goods number, batch number and expiry together, and its sales are
    // limited to the dates now in the period boxes; the keyword plays no part.
    const gsp::Statement s = gsp::BatchSalesStatement(list->value(QStringLiteral("g_sn")), list->value(QStringLiteral("t_ph")),
                                                      list->value(QStringLiteral("t_yxq")), period.from->date(),
                                                      period.to->date());
    report::Report r;
    // The template is loaded before the query is opened, so a failed load returns with nothing
    // left to close.
    if (!forms::LoadShippedTemplate(r, QStringLiteral("ypcljl.fr3"))) return;
    m_drill.setConnection(MainDb());
    m_drill.open(s.sql, s.params);
    // The report is handed the address of m_drill, so the query is opened beforehand and closed
    // only after showPreview returns.
    r.setDataset(QStringLiteral("frxDBDataset1"), &m_drill);
    r.showPreview(this);
    m_drill.close();
}

void RegisterForm::btn_Export3Click() { exportView(list, windowTitle()); }

TF_Ysjl::TF_Ysjl(QWidget* parent) : RegisterForm(parent, acceptanceKind()) {}
TF_Yfgljl::TF_Yfgljl(QWidget* parent) : RegisterForm(parent, prescriptionKind()) {}
TF_Cfxsjl::TF_Cfxsjl(QWidget* parent) : RegisterForm(parent, prescriptionSalesKind()) {}
TF_Ypcljl::TF_Ypcljl(QWidget* parent) : RegisterForm(parent, splitPackKind()) {}

#include "moc_ysjl.cpp"
