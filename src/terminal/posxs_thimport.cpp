/*
 * Lets the cashier search sales by period and key and hands back the number of the chosen one. The
 * list query fills the upper grid, and moving its cursor loads that sale's lines into the lower
 * grid through the base class. Choosing a row stores its number in m_chosen before the dialog is
 * accepted, and the opener reads it through formResult. Each showing clears the previous choice
 * and searches again from the first of the month.
 */
#include "terminal/posxs_thimport.h"
#include "forms/progressrun.h"

#include "data/dbo.h"
#include "forms/applyformats.h"
#include "forms/listform_tools.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/core/lookups.h"
#include "services/terminal/tillreturn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

TF_Posxs_ThImport* F_Posxs_ThImport = nullptr;
// The return dialog opens this form by the text "TF_Posxs_ThImport", so the registered class name
// and that text have to stay the same.
REGISTER_FORM(TF_Posxs_ThImport, F_Posxs_ThImport);

namespace {
// True only when cs_cgyh is "1" and the current role is not the administrator's; an
// administrator's list is not limited, whatever the setting.
bool thImportLimitsWarehouses() { return cs_cgyh == QLatin1String("1") && CurrentRoleCode != kAdminRoleCode; }
}  // namespace

// The base class is given the SQL and parameter functions for a sale's lines, which is why this
// class runs only the list query itself.
TF_Posxs_ThImport::TF_Posxs_ThImport(QWidget* parent)
    : TillTicketsDialog(parent, QStringLiteral("F_Posxs_ThImport"), QStringLiteral("POS销售信息"), till::SaleLinesSql,
                        till::SaleLinesParams) {
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    addPeriod(bar, QStringLiteral("销售日期："), [this] { btnSearchClick(); });
    tkey = forms::MakeLineEdit(this, QStringLiteral("tkey"), 32);
    tkey->setToolTip(QStringLiteral("单号、会员姓名、会员编号"));
    forms::RefuseSearchKeyChars(tkey);
    btnSearch = forms::MakeButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    btn_OK3 = forms::MakeButton(this, QStringLiteral("btn_OK3"), QStringLiteral("确定(F5)"));
    btn_Export = forms::MakeButton(this, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    bar->addWidget(new QLabel(QStringLiteral("查询："), this));
    bar->addWidget(tkey, 1);
    bar->addWidget(btnSearch);
    for (QPushButton* b : {btn_OK3, btn_Export, btnExit}) bar->addWidget(b);
    v->addLayout(bar);

    makeList();
    AddTillColumns(cxGrid, {
                               {"pos_xsrq", "销售日期", 140}, {"gl_djh", "单据号", 120}, {"pos_sfje", "总金额", 80},
                               {"pos_xj", "现金", 70},        {"pos_czk", "储值卡", 70}, {"pos_yhk", "银行卡", 70},
                               {"pos_wxje", "微信", 70},      {"pos_zfbje", "支付宝", 70}, {"hy_bh", "会员卡号", 90},
                               {"hy_name", "会员名称", 90},
                           });
    cxGrid->column(QStringLiteral("gl_djh"))->setFooterKind(ui::Summary::Count, QStringLiteral("记录数：0"));
    cxGrid->setFooterVisible(true);
    makeLines();
    v->addWidget(cxGrid, 1);
    v->addWidget(lblLines);
    AddTillColumns(cxGridLines,
                   {
                       {"gl_djh", "单据号", 120}, {"g_sn", "商品编号", 90}, {"g_name", "商品名称", 200}, {"pos_dj", "单价", 70},
                       {"pos_sl", "数量", 60},    {"pos_zje", "总金额", 80}, {"dw_name", "单位", 50},   {"gg_name", "规格型号", 90},
                   });
    cxGridLines->setQuery(qryLines);
    // The same 209 pixels that resizeEvent works out for a dialog 600 high, the height set just
    // below.
    cxGridLines->setFixedHeight(245 - 36);
    v->addWidget(cxGridLines);
    resize(980, 600);

    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btn_OK3, &QPushButton::clicked, this, [this] { btn_OK3Click(); });
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { btnSearchClick(); });
    ui::keepEnter(tkey);
    // Every move of the cursor in the list reloads the lower grid, while a double click counts as
    // pressing the OK button.
    connect(cxGrid, &ui::DataGrid::currentRowChanged, this, [this](int) { setLines(); });
    connect(cxGrid, &ui::DataGrid::rowDoubleClicked, this, [this](int) { btn_OK3Click(); });
}

void TF_Posxs_ThImport::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    FormActivate();
}

// Resets the dialog at each showing. m_chosen has to be emptied first: otherwise closing without a
// choice would hand back the sale picked last time.
void TF_Posxs_ThImport::FormActivate() {
    m_chosen.clear();
    const QDate today = os::Clock::today();
    // On 17 May the period runs from 1 May to 17 May; on the first of a month both dates are the
    // same day.
    tdate1->setDate(QDate(today.year(), today.month(), 1));
    tdate2->setDate(today);
    tkey->clear();
    for (const char* f : {"pos_sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_wxje", "pos_zfbje"})
        ApplyPriceFormatToColumn(cxGrid->column(QLatin1String(f)));
    ApplyPriceFormatToColumn(cxGridLines->column(QStringLiteral("pos_dj")));
    ApplyPriceFormatToColumn(cxGridLines->column(QStringLiteral("pos_zje")));
    ApplyQtyFormatToColumn(cxGridLines->column(QStringLiteral("pos_sl")));
    // Amounts only for an operator who may see sale prices.
    cxGrid->column(QStringLiteral("pos_sfje"))->setVisible(MayViewSalePrice);
    cxGridLines->column(QStringLiteral("pos_dj"))->setVisible(MayViewSalePrice);
    cxGridLines->column(QStringLiteral("pos_zje"))->setVisible(MayViewSalePrice);
    // Runs last, because the search reads the dates and the key set above.
    btnSearchClick();
}

// The same `limit` goes to the SQL and to its parameters; it is read once so that the two cannot
// disagree about the warehouse condition.
void TF_Posxs_ThImport::btnSearchClick() {
    const bool limit = thImportLimitsWarehouses();
    openList(till::SaleListSql(limit), till::SaleListParams(os::dateText(tdate1->date()), os::dateText(tdate2->date()),
                                                            SanitizeInput(tkey->text().trimmed()), limit));
}

void TF_Posxs_ThImport::setLines() { showChosenLines(); }

// With no sale selected the dialog stays open. The number is stored before accept, so that
// formResult is valid once the dialog has closed.
void TF_Posxs_ThImport::btn_OK3Click() {
    const QString no = selectedNo();
    if (no.isEmpty()) return;
    m_chosen = no;
    accept();
}

// Exports the list of sales, not the lines below it. Nothing happens when the list is empty or
// when no file name was given.
void TF_Posxs_ThImport::btn_ExportClick() {
    if (qryList->recordCount() == 0) return;
    const QString path = forms::AskSaveFileName(this, QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)"),
                                                QStringLiteral("POS销售信息.xlsx"), QStringLiteral("xlsx"));
    if (!path.isEmpty()) forms::ExportGrid(this, cxGrid, path, QStringLiteral("POS销售信息"));
}

// Only the lower grid gets a fixed height; the list above takes the remaining room through its
// stretch. The 36 pixels taken off leave space outside the grid: a dialog 800 high gives (800 -
// 260) / 2 = 270 for the panel and 234 for the grid.
void TF_Posxs_ThImport::resizeEvent(QResizeEvent* e) {
    ui::BaseDialog::resizeEvent(e);
    // The lower panel: 245 pixels up to a dialog of 650, then half the rest.
    const int panel = height() <= 650 ? 245 : (height() - 260) / 2;
    cxGridLines->setFixedHeight(std::max(80, panel - 36));
}


#include "moc_posxs_thimport.cpp"
