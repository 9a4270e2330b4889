/*
 * Lists the goods sold by the current operator over a period, with totals, and prints or exports
 * them. Each show event resets the period to today, sets the number formats and runs the search.
 * All output rests on one query, qryMx: the search refills it, the grid displays it and the report
 * prints it, so printing and exporting use the rows last loaded. Closing the dialog closes the
 * query, and the next showing opens it again.
 */
#include "terminal/posxs_syymx.h"
#include "forms/progressrun.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "services/core/context.h"
#include "services/documents/printvars.h"
#include "services/terminal/handover.h"
#include "terminal/tilllist.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Syymx* F_Posxs_Syymx = nullptr;
REGISTER_FORM(TF_Posxs_Syymx, F_Posxs_Syymx);

namespace {
// Built at each call, so the printed title names the operator logged in at that moment. The window
// title in FormActivate is a separate, slightly longer text.
QString syymxTitle() { return QStringLiteral("当前收银员“") + CurrentOperatorName + QStringLiteral("”明细"); }
}  // namespace

TF_Posxs_Syymx::TF_Posxs_Syymx(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_Posxs_Syymx"));
    qryMx = new db::Query(MainDb(), QStringLiteral("qryMx"), this);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    // Supplies tdate1 and tdate2, which the search and the report read later.
    AddTillPeriod(this, bar, QStringLiteral("查询时间："), tdate1, tdate2);
    btnSearch = forms::MakeButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    btnPrinmx = forms::MakeButton(this, QStringLiteral("btnPrinmx"), QStringLiteral("打印明细(F3)"), 100);
    btn_Export = forms::MakeButton(this, QStringLiteral("btn_Export"), QStringLiteral("导出Excel(F4)"), 100);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    bar->addWidget(btnSearch);
    bar->addStretch();
    for (QPushButton* b : {btnPrinmx, btn_Export, btnExit}) bar->addWidget(b);
    v->addLayout(bar);
    cxGrid = MakeTillGrid(this, QStringLiteral("cxGrid"));
    AddTillColumns(cxGrid, {{"g_sn", "商品编号", 100}, {"gname", "商品名称", 260}, {"sl", "商品数量", 90}, {"zje", "商品金额", 100}});
    // This footer counts rows, while the one for sl adds up quantities: three goods sold 2, 1 and
    // 5 times give 3 here and 8 there.
    cxGrid->column(QStringLiteral("g_sn"))->setFooterKind(ui::Summary::Count, QStringLiteral("品种：0"));
    cxGrid->column(QStringLiteral("sl"))->setFooterKind(ui::Summary::Sum);
    cxGrid->column(QStringLiteral("zje"))->setFooterKind(ui::Summary::Sum);
    cxGrid->setFooterVisible(true);
    cxGrid->setQuery(qryMx);
    v->addWidget(cxGrid, 1);
    v->addWidget(forms::MakeNote(this, QStringLiteral("说明：查询的商品总金额不包括抹零金额")));
    resize(640, 520);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnPrinmx, &QPushButton::clicked, this, [this] { btnPrinmxClick(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

void TF_Posxs_Syymx::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// The dates have to be in place before the search at the end reads them. The zje column takes the
// price format but its footer the amount format, so rows and total may show different decimals.
void TF_Posxs_Syymx::FormActivate() {
    setWindowTitle(QStringLiteral("打印当前收银员“") + CurrentOperatorName + QStringLiteral("”明细"));
    tdate1->setDate(os::Clock::today());
    tdate2->setDate(os::Clock::today());
    ApplyQtyFormatToColumn(cxGrid->column(QStringLiteral("sl")));
    ApplyQtyFormatToFooter(cxGrid->column(QStringLiteral("sl")));
    ApplyPriceFormatToColumn(cxGrid->column(QStringLiteral("zje")));
    ApplyAmountFormatToFooter(cxGrid->column(QStringLiteral("zje")));
    btnSearchClick();
}

// The same query object serves each search, so the previous result is closed first. Rows are
// selected by the operator's name, read at the time of the search.
void TF_Posxs_Syymx::btnSearchClick() {
    qryMx->close();
    qryMx->open(till::CashierDetailSql(), till::CashierDetailParams(CurrentOperatorName, os::dateText(tdate1->date()),
                                                                    os::dateText(tdate2->date())));
}

bool TF_Posxs_Syymx::prepareReport(report::Report& r) {
    // Fetched outside the try block because the warning needs the file name too.
    const QString file = till::CashierDetailTemplate();
    try {
        r.loadFromFile(ReportTemplatePath(file));
    } catch (const std::exception& e) {
        ui::Warn(QStringLiteral("打印模板“") + file + QStringLiteral("”不能读取：") + QString::fromUtf8(e.what()));
        return false;
    }
    SetCompanyPrintVariables(r);
    r.setVariable(QStringLiteral("title"), syymxTitle());
    r.setVariable(QStringLiteral("date1"), os::dateText(tdate1->date()));
    // The printed period runs to the last second of the final day: an end date of 2024-05-31
    // appears as 2024-05-31 23:59:59. The search is given the bare date instead.
    r.setVariable(QStringLiteral("date2"), os::dateText(tdate2->date()) + QStringLiteral(" 23:59:59"));
    r.setDataset(QStringLiteral("frxDBDataset1"), qryMx);
    return true;
}

void TF_Posxs_Syymx::btnPrinmxClick() {
    report::Report r;
    if (prepareReport(r)) r.showPreview(this);
}

void TF_Posxs_Syymx::btn_ExportClick() {
    // With no rows there is nothing to export, so the cashier is not even asked for a file name.
    // An empty path after the question means the choice was cancelled.
    if (qryMx->recordCount() == 0) return;
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                QStringLiteral("收银员明细.xlsx"), QStringLiteral("xlsx"));
    if (!path.isEmpty()) forms::ExportGrid(this, cxGrid, path, QStringLiteral("收银员明细"));
}

void TF_Posxs_Syymx::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3) {
        btnPrinmxClick();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

// In QDialog both accept() and reject() end in done(), so closing the query here covers either way
// out.
void TF_Posxs_Syymx::done(int r) {
    qryMx->close();
    ui::BaseDialog::done(r);
}

#include "moc_posxs_syymx.cpp"
