/*
 * Lets the cashier pick a held ticket and resume it on the sales screen, delete it, or preview the
 * held tickets as a report. Each show event sets the period to today and runs the search; a change
 * of the current row in the list then refreshes the lines grid. Resuming needs the sales screen
 * given through setSalesScreen, and without it btnSaveClick does nothing. The two date fields and
 * the two queries are shared: the search reads the dates, and the report prints them beside the
 * rows already loaded.
 */
#include "terminal/posxs_jg.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/askdefault.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/lookups.h"
#include "services/documents/printvars.h"
#include "services/terminal/heldtickets.h"
#include "terminal/posmainform.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TF_Posxs_Jg* F_Posxs_Jg = nullptr;

// HeldLinesSql and HeldLinesParams are handed over uncalled, so that the base can build the lines
// query for whichever ticket is chosen. The list query is built by this class, in btnSearch2Click.
TF_Posxs_Jg::TF_Posxs_Jg(QWidget* parent)
    : TillTicketsDialog(parent, QStringLiteral("F_Posxs_Jg"), QStringLiteral("解挂"), till::HeldLinesSql,
                        till::HeldLinesParams) {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnSave = forms::MakeButton(this, QStringLiteral("btnSave"), QStringLiteral("解挂F5"));
    btnPrin = forms::MakeButton(this, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    auto* prin = new QMenu(btnPrin);
    QAction* hz = prin->addAction(QStringLiteral("汇总表(&Y)"));
    hz->setObjectName(QStringLiteral("btnPrinHz"));
    QAction* mx = prin->addAction(QStringLiteral("明细表(&Z)"));
    mx->setObjectName(QStringLiteral("btnPrinMx"));
    // With a menu set, a click on btnPrin opens the menu, so the button needs no clicked
    // connection below. setMenu does not take ownership; the menu is deleted because btnPrin is
    // its parent.
    btnPrin->setMenu(prin);
    btnDel = forms::MakeButton(this, QStringLiteral("btnDel"), QStringLiteral("删除F3"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出Esc"));
    for (QPushButton* b : {btnSave, btnPrin, btnDel, btnExit}) bar->addWidget(b);
    bar->addStretch();
    v->addLayout(bar);

    auto* search = new QHBoxLayout;
    addPeriod(search, QStringLiteral("查询时间："), [this] { btnSearch2Click(); });
    tkey = forms::MakeLineEdit(this, QStringLiteral("tkey"), 32);
    tkey->setToolTip(QStringLiteral("回车键开始查询"));
    forms::RefuseSearchKeyChars(tkey);
    ui::keepEnter(tkey);
    btnSearch2 = forms::MakeButton(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    search->addSpacing(12);
    search->addWidget(new QLabel(QStringLiteral("按会员编号或姓名查询："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch2);
    v->addLayout(search);

    makeList();
    AddTillColumns(cxGrid, {{"gl_djh", "单据编号", 130}, {"pos_xsrq", "挂单日期", 90}, {"hybh", "会员编号", 90},
                            {"hyname", "会员姓名", 90}, {"pos_yfje", "应付金额", 90}, {"a_name", "操作员", 80}});
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterKind(ui::Summary::Sum);
    cxGrid->column(QStringLiteral("pos_yfje"))->setFooterColor(ui::cxStyleRed());
    cxGrid->setFooterVisible(true);
    makeLines();
    addTicketLineColumns(200, QStringLiteral("0.00;0.00"));
    addLists(v);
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

// The dates are set before the search because btnSearch2Click reads them. The text in tkey is not
// cleared, so a key left from an earlier showing goes into the search again.
void TF_Posxs_Jg::FormActivate() {
    tdate1->setDate(os::Clock::today());
    tdate2->setDate(os::Clock::today());
    btnSearch2Click();
    ApplyQtyFormatToColumn(cxGrid->column(QStringLiteral("pos_yfje")));
    ApplyQtyFormatToFooter(cxGrid->column(QStringLiteral("pos_yfje")));
    for (const char* f : {"pos_dj", "dhdj"}) ApplyQtyFormatToColumn(cxGridLines->column(QLatin1String(f)));
    applyTicketLineFormats();
}

void TF_Posxs_Jg::keyPressEvent(QKeyEvent* e) {
    // Resume and search are reached through the okPressed and addPressed overrides; delete has no
    // such hook, so F3 is caught here before the base class sees it.
    if (e->key() == Qt::Key_F3) {
        btnDelClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

void TF_Posxs_Jg::btnSearch2Click() {
    openList(till::HeldListSql(), till::HeldListParams(os::dateText(tdate1->date()), os::dateText(tdate2->date()),
                                                       SanitizeInput(tkey->text().trimmed())));
}

void TF_Posxs_Jg::setDjList() { showChosenLines(); }

void TF_Posxs_Jg::btnSaveClick() {
    const QString no = selectedNo();
    if (no.isEmpty() || !m_screen) return;
    // The service gets both numbers: the held ticket to bring back and the ticket the sales screen
    // has open now.
    const till::Resumed r = till::ResumeHeldTicket(no, m_screen->ticketNo());
    if (!r.outcome.ok()) {
        ShowOutcome(r.outcome);
        // The dialog stays open after a failure, so the list is read again to show what is held
        // now.
        btnSearch2Click();
        return;
    }
    m_screen->setInitValue(no);
    m_screen->reg = r.reg;
    // An empty member means the ticket was held without one. If the stored member is not found,
    // the ticket is still resumed and only showMember is left out.
    if (!r.member.isEmpty()) {
        const till::MemberRecord m = till::ReadMember(r.member);
        if (m.found()) m_screen->showMember(m);
    }
    accept();
}

void TF_Posxs_Jg::btnDelClick() {
    const QString no = selectedNo();
    if (no.isEmpty()) return;
    if (!ui::AskDefaultNo(QStringLiteral("您确定要删除单据信息吗！"))) return;
    ShowOutcome(till::DeleteHeldTicket(no));
    btnSearch2Click();
}

// Returns false, after a warning, when the template cannot be read; the report then has no
// variables or datasets and must not be previewed. Both templates receive both datasets, so the
// file name alone decides what is printed.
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

#include "moc_posxs_jg.cpp"
