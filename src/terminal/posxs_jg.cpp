#include "terminal/posxs_jg.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"
#include "services/terminal/heldtickets.h"
#include "terminal/posmainform.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TF_Posxs_Jg* F_Posxs_Jg = nullptr;

TF_Posxs_Jg::TF_Posxs_Jg(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Jg"));
    setWindowTitle(QStringLiteral("解挂"));
    qryList = new db::Query(MainDb(), QStringLiteral("qryList"), this);
    qryLines = new db::Query(MainDb(), QStringLiteral("qryLines"), this);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnSave = forms::MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("解挂F5"));
    btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    auto* prin = new QMenu(btnPrin);
    QAction* hz = prin->addAction(QStringLiteral("汇总表(&Y)"));
    hz->setObjectName(QStringLiteral("btnPrinHz"));
    QAction* mx = prin->addAction(QStringLiteral("明细表(&Z)"));
    mx->setObjectName(QStringLiteral("btnPrinMx"));
    btnPrin->setMenu(prin);
    btnDel = forms::MakeButton(this, QStringLiteral("btnDel"), QStringLiteral("删除F3"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出Esc"));
    for (QPushButton* b : {btnSave, btnPrin, btnDel, btnExit}) bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);

    auto* search = new QHBoxLayout;
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate2 = new QDateEdit(this);
    tdate2->setObjectName(QStringLiteral("tdate2"));
    ui::SetupDateEdit(tdate1);
    ui::SetupDateEdit(tdate2);
    btnPeriod = new ui::PeriodPresetButton(this);
    btnPeriod->setTarget(tdate1, tdate2, [this] { btnSearch2Click(); });
    tkey = forms::MakeLineEdit(this, QStringLiteral("tkey"), 32);
    tkey->setToolTip(QStringLiteral("回车键开始查询"));
    forms::RefuseSearchKeyChars(tkey);
    btnSearch2 = forms::MakeButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    search->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    search->addWidget(tdate1);
    search->addWidget(new QLabel(QStringLiteral("至"), this));
    search->addWidget(tdate2);
    search->addWidget(btnPeriod);
    search->addSpacing(12);
    search->addWidget(new QLabel(QStringLiteral("按会员编号或姓名查询："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch2);
    v->addLayout(search);

    cxGrid = new ui::DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->setPagedReading(false);
    cxGrid->addColumn(QStringLiteral("gl_djh"), QStringLiteral("单据编号"), 130);
    cxGrid->addColumn(QStringLiteral("pos_xsrq"), QStringLiteral("挂单日期"), 90);
    cxGrid->addColumn(QStringLiteral("hybh"), QStringLiteral("会员编号"), 90);
    cxGrid->addColumn(QStringLiteral("hyname"), QStringLiteral("会员姓名"), 90);
    cxGrid->addColumn(QStringLiteral("pos_yfje"), QStringLiteral("应付金额"), 90);
    cxGrid->addColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 80);
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterKind(ui::Summary::Count);
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterFormat(QStringLiteral("记录数：0"));
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterKind(ui::Summary::Sum);
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterColor(ui::cxStyleRed());
    cxGrid->setFooterVisible(true);
    cxGrid->setQuery(qryList);
    lblLines = new QLabel(QStringLiteral("单据的详细信息"), this);
    lblLines->setObjectName(QStringLiteral("lblLines"));
    cxGridLines = new ui::DataGrid(this);
    cxGridLines->setObjectName(QStringLiteral("cxGridLines"));
    cxGridLines->setPagedReading(false);
    cxGridLines->addColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGridLines->addColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 200);
    cxGridLines->addColumn(QStringLiteral("pos_dj"), QStringLiteral("单价"), 80);
    cxGridLines->addColumn(QStringLiteral("pos_dzl"), QStringLiteral("折扣"), 60);
    cxGridLines->addColumn(QStringLiteral("dhdj"), QStringLiteral("折后单价"), 80);
    cxGridLines->addColumn(QStringLiteral("pos_sl"), QStringLiteral("数量"), 70);
    cxGridLines->addColumn(QStringLiteral("pos_zje"), QStringLiteral("金额"), 90);
    cxGridLines->column(QStringLiteral("pos_dzl"))->setDisplayFormat(QStringLiteral("0.00;0.00"));
    cxGridLines->column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count);
    cxGridLines->column(QStringLiteral("g_sn"))->setFooterFormat(QStringLiteral("记录数：0"));
    cxGridLines->column(QStringLiteral("pos_sl"))->setFooterKind(ui::Summary::Sum);
    cxGridLines->column(QStringLiteral("pos_zje"))->setFooterKind(ui::Summary::Sum);
    cxGridLines->setFooterVisible(true);
    cxGridLines->setQuery(qryLines);
    v->addWidget(cxGrid, 3);
    v->addWidget(lblLines);
    v->addWidget(cxGridLines, 2);
    resize(820, 560);

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(hz, &QAction::triggered, this, [this] { btnPrinHzClick(); });
    connect(mx, &QAction::triggered, this, [this] { btnPrinMxClick(); });
    connect(cxGrid, &ui::DataGrid::currentRowChanged, this, [this](int) { setDjList(); });
}

void TF_Posxs_Jg::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

void TF_Posxs_Jg::FormActivate() {
    tdate1->setDate(os::Clock::today());
    tdate2->setDate(os::Clock::today());
    btnSearch2Click();
    ApplyQtyFormatToColumn(cxGrid->column(QStringLiteral("pos_yfje")));
    ApplyQtyFormatToFooter(cxGrid->column(QStringLiteral("pos_yfje")));
    for (const char* f : {"pos_dj", "dhdj", "pos_sl"}) ApplyQtyFormatToColumn(cxGridLines->column(QLatin1String(f)));
    ApplyQtyFormatToFooter(cxGridLines->column(QStringLiteral("pos_sl")));
    ApplyPriceFormatToColumn(cxGridLines->column(QStringLiteral("pos_zje")));
    ApplyAmountFormatToFooter(cxGridLines->column(QStringLiteral("pos_zje")));
}

bool TF_Posxs_Jg::enterMovesFocus(QWidget* focused) const {
    return focused != tkey && ui::BaseDialog::enterMovesFocus(focused);
}

void TF_Posxs_Jg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) {
        btnDelClick();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == tkey) return;
    ui::BaseDialog::keyPressEvent(e);
}

void TF_Posxs_Jg::btnSearch2Click() {
    qryList->close();
    qryList->open(till::HeldListSql(),
                  till::HeldListParams(os::dateText(tdate1->date()), os::dateText(tdate2->date()),
                                       SanitizeInput(tkey->text().trimmed())));
    if (qryList->recordCount() > 0) cxGrid->setCurrentRow(0);
    setDjList();
}

void TF_Posxs_Jg::setDjList() {
    const int row = cxGrid->currentRow();
    qryLines->close();
    if (row < 0 || qryList->recordCount() == 0) {
        lblLines->setText(QStringLiteral("单据的详细信息"));
        qryLines->open(till::HeldLinesSql(), till::HeldLinesParams(QString()));
        return;
    }
    const QString no = qryList->value(row, QStringLiteral("gl_djh")).toString();
    lblLines->setText(QStringLiteral("单据 ") + no + QStringLiteral(" 的详细信息"));
    qryLines->open(till::HeldLinesSql(), till::HeldLinesParams(no));
}

void TF_Posxs_Jg::btnSaveClick() {
    const int row = cxGrid->currentRow();
    if (row < 0 || qryList->recordCount() == 0 || !m_screen) return;
    const QString no = qryList->value(row, QStringLiteral("gl_djh")).toString();
    const till::Resumed r = till::ResumeHeldTicket(no, m_screen->ticketNo());
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        btnSearch2Click();
        return;
    }
    m_screen->setInitValue(no);
    m_screen->reg = r.reg;
    if (!r.member.isEmpty()) {
        const till::MemberRecord m = till::ReadMember(r.member);
        if (m.found()) m_screen->showMember(m);
    }
    accept();
}

void TF_Posxs_Jg::btnDelClick() {
    const int row = cxGrid->currentRow();
    if (row < 0 || qryList->recordCount() == 0) return;
    if (!ui::Ask(QStringLiteral("您确定要删除单据信息吗！"))) return;
    ShowOutcome(till::DeleteHeldTicket(qryList->value(row, QStringLiteral("gl_djh")).toString()));
    btnSearch2Click();
}

bool TF_Posxs_Jg::prepareReport(report::Report& r, const QString& file) {
    try {
        r.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    SetCompanyPrintVariables(r);
    r.setVariable(QStringLiteral("date1"), os::dateText(tdate1->date()));
    r.setVariable(QStringLiteral("date2"), os::dateText(tdate2->date()));
    r.setDataset(QStringLiteral("frxDBDataset1"), qryList);
    r.setDataset(QStringLiteral("frxDBDataset2"), qryLines);
    return true;
}

void TF_Posxs_Jg::print(const QString& file) {
    report::Report r;
    if (prepareReport(r, file)) r.showPreview(this);
}

void TF_Posxs_Jg::btnPrinHzClick() { print(QStringLiteral("posjghzb.fr3")); }
void TF_Posxs_Jg::btnPrinMxClick() { print(QStringLiteral("posjgmxb.fr3")); }

void TF_Posxs_Jg::done(int r) {
    qryList->close();
    qryLines->close();
    ui::BaseDialog::done(r);
}
