/*
 * Lists the till's tickets of a period, shows the lines of the selected one and prints it again.
 * Each showing sets both dates to today and runs the search, which passes the period as text to
 * the list query. A change of the current row in cxGrid loads the lines below it, and the print
 * button and a double click end in the same print method. The SQL for the lines is handed to the
 * base class in the constructor, so this class supplies the list query, the columns and the
 * wiring.
 */
#include "terminal/posxs_dyxp.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/terminal/posticket.h"
#include "terminal/posticket.h"

#include <QShowEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Dyxp* F_Posxs_Dyxp = nullptr;
REGISTER_FORM(TF_Posxs_Dyxp, F_Posxs_Dyxp);

TF_Posxs_Dyxp::TF_Posxs_Dyxp(QWidget* parent)
    : TillTicketsDialog(parent, QStringLiteral("F_Posxs_Dyxp"), QStringLiteral("补打当天小票"), till::ReprintLinesSql,
                        till::ReprintLinesParams) {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    addPeriod(bar, QStringLiteral("销售时间："), [this] { btnSearch2Click(); });
    btnSearch2 = forms::MakeButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    btn_Prin = forms::MakeButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印F5"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出Esc"));
    bar->addWidget(btnSearch2);
    bar->addStretch();
    bar->addWidget(btn_Prin);
    bar->addWidget(btnExit);
    v->addLayout(bar);

    // The columns and footers below work on cxGrid, so makeList() has to run before them, just as
    // makeLines() precedes addTicketLineColumns().
    makeList();
    AddTillColumns(cxGrid, {{"gl_djh", "销售单号", 130}, {"pos_xsrq", "销售时间", 150}, {"hy_bh", "会员编号", 90},
                            {"hy_name", "会员姓名", 90}, {"pos_yfje", "应付金额", 100}, {"a_name", "操作员", 80}});
    cxGrid->column(QStringLiteral("pos_yfje"))->setDisplayFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterKind(ui::Summary::Sum);
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterFormat(QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterColor(ui::cxStyleRed());
    cxGrid->setFooterVisible(true);
    makeLines();
    addTicketLineColumns(220, QStringLiteral("0.00;-0.00"));
    addLists(v);
    resize(860, 580);

    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(cxGrid, &ui::DataGrid::currentRowChanged, this, [this](int) { setDjList(); });
    connect(cxGrid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_PrinClick(); });
}

void TF_Posxs_Dyxp::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example when a minimized window
    // is restored. Skipping it keeps the dates the cashier chose and the ticket selected.
    if (!e->spontaneous()) FormActivate();
}

void TF_Posxs_Dyxp::FormActivate() {
    // The dates are set before the search because btnSearch2Click() reads the period from these
    // two fields.
    tdate1->setDate(os::Clock::today());
    tdate2->setDate(os::Clock::today());
    btnSearch2Click();
    for (const char* f : {"pos_dj", "dhdj"}) ApplyPriceFormatToColumn(cxGridLines->column(QLatin1String(f)));
    applyTicketLineFormats();
}

void TF_Posxs_Dyxp::btnSearch2Click() {
    openList(till::ReprintListSql(),
             till::ReprintListParams(os::dateText(tdate1->date()), os::dateText(tdate2->date())));
}

void TF_Posxs_Dyxp::setDjList() { showChosenLines(); }

void TF_Posxs_Dyxp::btn_PrinClick() {
    // An empty number means that no ticket is selected, for example in an empty list, and nothing
    // is printed.
    const QString no = selectedNo();
    if (no.isEmpty()) return;
    report::Report r;
    PrintPosTicket(r, no, 1);
}

#include "moc_posxs_dyxp.cpp"
