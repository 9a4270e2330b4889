#include "terminal/posxs_dyxp.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/periodpreset.h"
#include "services/terminal/posticket.h"
#include "terminal/posticket.h"

#include <QDateEdit>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Dyxp* F_Posxs_Dyxp = nullptr;
REGISTER_FORM(TF_Posxs_Dyxp, F_Posxs_Dyxp);

TF_Posxs_Dyxp::TF_Posxs_Dyxp(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Dyxp"));
    setWindowTitle(QStringLiteral("补打当天小票"));
    qryList = new db::Query(MainDb(), QStringLiteral("qryList"), this);
    qryLines = new db::Query(MainDb(), QStringLiteral("qryLines"), this);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate2 = new QDateEdit(this);
    tdate2->setObjectName(QStringLiteral("tdate2"));
    ui::SetupDateEdit(tdate1);
    ui::SetupDateEdit(tdate2);
    btnPeriod = new ui::PeriodPresetButton(this);
    btnPeriod->setTarget(tdate1, tdate2, [this] { btnSearch2Click(); });
    btnSearch2 = forms::MakeButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    btn_Prin = forms::MakeButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印F5"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出Esc"));
    bar->addWidget(new QLabel(QStringLiteral("销售时间："), this));
    bar->addWidget(tdate1);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(tdate2);
    bar->addWidget(btnPeriod);
    bar->addWidget(btnSearch2);
    bar->addStretch();
    bar->addWidget(btn_Prin);
    bar->addWidget(btnExit);
    v->addLayout(bar);

    cxGrid = new ui::DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setPagedReading(false);
    cxGrid->addColumn(QStringLiteral("gl_djh"), QStringLiteral("销售单号"), 130);
    cxGrid->addColumn(QStringLiteral("pos_xsrq"), QStringLiteral("销售时间"), 150);
    cxGrid->addColumn(QStringLiteral("hy_bh"), QStringLiteral("会员编号"), 90);
    cxGrid->addColumn(QStringLiteral("hy_name"), QStringLiteral("会员姓名"), 90);
    cxGrid->addColumn(QStringLiteral("pos_yfje"), QStringLiteral("应付金额"), 100);
    cxGrid->addColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 80);
    cxGrid->column(QStringLiteral("pos_yfje"))->setDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterKind(ui::Summary::Count);
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterFormat(QStringLiteral("记录数：0"));
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterKind(ui::Summary::Sum);
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterColor(ui::cxStyleRed());
    cxGrid->setFooterVisible(true);
    cxGrid->setQuery(qryList);

    lblLines = new QLabel(QStringLiteral("单据的详细信息"), this);
    lblLines->setObjectName(QStringLiteral("lblLines"));
    cxGridLines = new ui::DataGrid(this);
    cxGridLines->setObjectName(QStringLiteral("cxGridLines"));
    cxGridLines->setPagedReading(false);
    cxGridLines->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGridLines->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 220);
    cxGridLines->addColumn(QStringLiteral("pos_dj"), QStringLiteral("单价"), 80);
    cxGridLines->addColumn(QStringLiteral("pos_dzl"), QStringLiteral("折扣"), 60);
    cxGridLines->addColumn(QStringLiteral("dhdj"), QStringLiteral("折后单价"), 80);
    cxGridLines->addColumn(QStringLiteral("pos_sl"), QStringLiteral("数量"), 70);
    cxGridLines->addColumn(QStringLiteral("pos_zje"), QStringLiteral("金额"), 90);
    cxGridLines->column(QStringLiteral("pos_dzl"))->setDisplayFormat(QStringLiteral("0.00;-0.00"));
    cxGridLines->column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count);
    cxGridLines->column(QStringLiteral("g_sn"))->setFooterFormat(QStringLiteral("记录数：0"));
    cxGridLines->column(QStringLiteral("pos_sl"))->setFooterKind(ui::Summary::Sum);
    cxGridLines->column(QStringLiteral("pos_zje"))->setFooterKind(ui::Summary::Sum);
    cxGridLines->setFooterVisible(true);
    cxGridLines->setQuery(qryLines);
    v->addWidget(cxGrid, 3);
    v->addWidget(lblLines);
    v->addWidget(cxGridLines, 2);
    resize(860, 580);

    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(cxGrid, &ui::DataGrid::currentRowChanged, this, [this](int) { setDjList(); });
    connect(cxGrid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_PrinClick(); });
}

void TF_Posxs_Dyxp::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

void TF_Posxs_Dyxp::FormActivate() {
    tdate1->setDate(os::Clock::today());
    tdate2->setDate(os::Clock::today());
    btnSearch2Click();
    for (const char* f : {"pos_dj", "dhdj"}) ApplyPriceFormatToColumn(cxGridLines->column(QLatin1String(f)));
    ApplyQtyFormatToColumn(cxGridLines->column(QStringLiteral("pos_sl")));
    ApplyQtyFormatToFooter(cxGridLines->column(QStringLiteral("pos_sl")));
    ApplyPriceFormatToColumn(cxGridLines->column(QStringLiteral("pos_zje")));
    ApplyAmountFormatToFooter(cxGridLines->column(QStringLiteral("pos_zje")));
}

void TF_Posxs_Dyxp::btnSearch2Click() {
    qryList->close();
    qryList->open(till::ReprintListSql(),
                  till::ReprintListParams(os::dateText(tdate1->date()), os::dateText(tdate2->date())));
    if (qryList->recordCount() > 0) cxGrid->setCurrentRow(0);
    setDjList();
}

QString TF_Posxs_Dyxp::selectedNo() const {
    const int row = cxGrid->currentRow();
    if (row < 0 || qryList->recordCount() == 0) return {};
    return qryList->value(row, QStringLiteral("gl_djh")).toString();
}

void TF_Posxs_Dyxp::setDjList() {
    const QString no = selectedNo();
    qryLines->close();
    lblLines->setText(no.isEmpty() ? QStringLiteral("单据的详细信息")
                                   : QStringLiteral("单据 ") + no + QStringLiteral(" 的详细信息"));
    qryLines->open(till::ReprintLinesSql(), till::ReprintLinesParams(no));
}

void TF_Posxs_Dyxp::btn_PrinClick() {
    const QString no = selectedNo();
    if (no.isEmpty()) return;
    report::Report r;
    PrintPosTicket(r, no, 1);
}

void TF_Posxs_Dyxp::done(int r) {
    qryList->close();
    qryLines->close();
    ui::BaseDialog::done(r);
}
