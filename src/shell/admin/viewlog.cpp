/*
 * Lists the rows of jxc_log in a read-only grid, narrowed by a period on log_time and by a search
 * text, and can empty the table. The constructor creates the fields and buttons, lays them out and
 * hands the query, the search columns and the opening right to the list form base. The search
 * button, F2 and the search box share btnSearch1Click, which reopens the list. Clearing has a
 * right of its own, tested in onActivate and again in btn_DeleClick.
 */
#include "shell/admin/viewlog.h"

#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/msgbox.h"
#include "forms/formregistry.h"
#include "shell/rolecatalogue.h"

#include <QGridLayout>
#include <QLabel>

TF_ViewLog* F_ViewLog = nullptr;
REGISTER_FORM(TF_ViewLog, F_ViewLog);

TF_ViewLog::TF_ViewLog(QWidget* parent)
    : ListFormBase(parent, QStringLiteral("F_ViewLog"), QStringLiteral("查看日志"), {860, 560}) {
    // makePeriod creates the two date fields and the preset button together, so they must be taken
    // from its result before the layout below places them.
    const Period period = makePeriod(QStringLiteral("tdate11"), QStringLiteral("tdate12"), ui::PeriodPreset::ThisMonth,
                                     QStringLiteral("log_time"));
    tdate11 = period.from;
    tdate12 = period.to;
    btnMenu1 = period.presets;
    tname = makeSearchField(QStringLiteral("tname"), 100, [this] { btnSearch1Click(); });
    btnSearch1 = makeTool({"btnSearch1", QStringLiteral("查询(F2)"), nullptr, [this] { btnSearch1Click(); }});
    btn_Dele = makeTool({"btn_Dele", QStringLiteral("清空"), nullptr, [this] { btn_DeleClick(); }});
    btn_Exit = makeTool(exitTool(nullptr));

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(4);
    top->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this), 0, 0, 1, 4);
    top->addWidget(tdate11, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("至"), this), 1, 1);
    top->addWidget(tdate12, 1, 2);
    top->addWidget(btnMenu1, 1, 3);
    top->setColumnMinimumWidth(4, 16);
    top->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this), 0, 5, 1, 2);
    top->addWidget(tname, 1, 5);
    top->addWidget(btnSearch1, 1, 6);
    top->setColumnStretch(5, 1);
    top->setColumnMinimumWidth(7, 16);
    top->addWidget(btn_Dele, 1, 8);
    top->addWidget(btn_Exit, 1, 9);
    rootLayout()->addLayout(top);

    cxGrid = addGrid({{QStringLiteral("log_time"), QStringLiteral("日志日期"), 150},
                      {QStringLiteral("a_name"), QStringLiteral("操作员"), 110},
                      {QStringLiteral("log_note"), QStringLiteral("日志内容"), 500}},
                     QStringLiteral("log_time"));
    setColumnsReadOnly();
    cxGrid->setEditable(false);
    setListSource(QStringLiteral("select * from jxc_log order by id desc"));
    setSearch(tname, {QStringLiteral("log_note"), QStringLiteral("a_name")});
    setOpenRight([] { return shell::HasRight(shell::kRightViewLog); }, QStringLiteral("查看日志！"));
    setF2Action([this] { btnSearch1Click(); });
}

// The right is read at each activation, so the button follows the rights in force when the form is
// opened, not when it was built.
void TF_ViewLog::onActivate() {
    btn_Dele->setVisible(shell::HasRight(shell::kRightClearLog));
    tname->clear();
}

void TF_ViewLog::btn_DeleClick() {
    if (!shell::HasRight(shell::kRightClearLog)) {
        dispMsg(QStringLiteral("清除日志！"));
        return;
    }
    if (!listHasRows()) return;
    if (!ui::AskDefaultNo(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"))) return;
    // The delete has no where clause: with 5 rows listed out of 1000, all 1000 go, whatever the
    // period and search text are. The list is reopened afterwards so that it stops showing deleted
    // rows.
    ExecSQL(QStringLiteral("delete from jxc_log"));
    btnSearch1Click();
}

#include "moc_viewlog.cpp"
