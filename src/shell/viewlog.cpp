/*
 * Lists the jxc_log rows of a chosen period, optionally narrowed by a search key, and lets an
 * operator with the right clear the log. Each showing runs FormActivate(), which checks the right
 * to view, resets the filters, ties the grid to the data module's Q_Log query and searches. Later
 * searches reopen that same query with new SQL, and done() closes it when the dialog ends.
 */
#include "shell/viewlog.h"

#include "common/context.h"
#include "common/lookups.h"
#include "data/datamodule.h"
#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "shell/adminutil.h"
#include "shell/formregistry.h"
#include "shell/rolecatalogue.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

TF_ViewLog* F_ViewLog = nullptr;
SHELL_REGISTER_FORM(TF_ViewLog, F_ViewLog);

namespace {
// The query is fetched from the data module, so hiding the dialog does not close it; FormClose()
// has to.
db::Query* logQuery() { return F_DataModule->Q_Log(); }
}  // namespace

TF_ViewLog::TF_ViewLog(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_ViewLog"));
    setWindowTitle(QStringLiteral("查看日志"));
    resize(860, 560);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 12, 12, 12);
    lay->setSpacing(10);

    auto* top = new QGridLayout;
    top->setHorizontalSpacing(8);
    top->setVerticalSpacing(4);
    top->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this), 0, 0, 1, 4);
    tdate11 = new QDateEdit(this);
    tdate11->setObjectName(QStringLiteral("tdate11"));
    ui::SetupDateEdit(tdate11);
    tdate12 = new QDateEdit(this);
    tdate12->setObjectName(QStringLiteral("tdate12"));
    ui::SetupDateEdit(tdate12);
    btnMenu1 = new ui::PeriodPresetButton(this);
    btnMenu1->setTarget(tdate11, tdate12, [this] { btnSearch1Click(); });
    top->addWidget(tdate11, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("至"), this), 1, 1);
    top->addWidget(tdate12, 1, 2);
    top->addWidget(btnMenu1, 1, 3);
    // Columns 4 and 7 hold no widgets: their 16 pixels set the period, the search and the buttons
    // apart.
    top->setColumnMinimumWidth(4, 16);

    top->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this), 0, 5, 1, 2);
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(100);
    tname->setClearButtonEnabled(true);
    shell::RefuseSearchKeyChars(tname);
    btnSearch1 = shell::MakeButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    top->addWidget(tname, 1, 5);
    top->addWidget(btnSearch1, 1, 6);
    top->setColumnStretch(5, 1);
    top->setColumnMinimumWidth(7, 16);

    btn_Dele = shell::MakeButton(this, QStringLiteral("btn_Dele"), QStringLiteral("清空"));
    btn_Exit = shell::MakeButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    top->addWidget(btn_Dele, 1, 8);
    top->addWidget(btn_Exit, 1, 9);
    lay->addLayout(top);

    cxGrid = new ui::DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->addColumn(QStringLiteral("log_time"), QStringLiteral("日志日期"), 150);
    cxGrid->addColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 110);
    cxGrid->addColumn(QStringLiteral("log_note"), QStringLiteral("日志内容"), 500);
    for (int i = 0; i < cxGrid->columnCount(); ++i) cxGrid->columnAt(i)->setReadOnly(true);
    // The record count hangs on the log_time column, so footerText() must ask for that same
    // column.
    cxGrid->column(QStringLiteral("log_time"))->setFooterKind(ui::Summary::Count, QStringLiteral("'记录数：'0"));
    cxGrid->setFooterVisible(true);
    cxGrid->setColumnAutoWidth(true);
    cxGrid->setEditable(false);
    lay->addWidget(cxGrid, 1);

    connect(btnSearch1, &QPushButton::clicked, this, &TF_ViewLog::btnSearch1Click);
    connect(tname, &QLineEdit::returnPressed, this, &TF_ViewLog::btnSearch1Click);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_ViewLog::btn_DeleClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_ViewLog::btn_ExitClick);
}

void TF_ViewLog::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance on a restore from
    // minimised; acting on it would throw away the filters the operator has set.
    if (!e->spontaneous()) FormActivate();
}

// accept() and reject() both end in done(), so the query is closed on either way out.
void TF_ViewLog::done(int r) {
    FormClose();
    ui::BaseDialog::done(r);
}

void TF_ViewLog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        btnSearch1Click();
        return;
    }
    // Enter in the search field searches rather than moving on.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == tname) {
        btnSearch1Click();
        return;
    }
    ui::BaseDialog::keyPressEvent(e);
}

void TF_ViewLog::FormActivate() {
    m_denied = !shell::HasRight(shell::kRightViewLog);
    if (m_denied) {
        dispMsg(QStringLiteral("查看日志！"));
        // The dialog is still inside its show event here, so reject() is queued and runs from the
        // event loop afterwards. Until then m_denied keeps btnSearch1Click() from loading the log.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }
    btn_Dele->setVisible(shell::HasRight(shell::kRightClearLog));
    const ui::DateRange r = ui::CurrentMonthToDate();
    tdate11->setDate(r.from);
    tdate12->setDate(r.to);
    tname->clear();
    // The search below reads the filters and fills this query, so the filters and the grid's query
    // are set before it.
    cxGrid->setQuery(logQuery());
    btnSearch1Click();
}

void TF_ViewLog::FormClose() {
    // Tested first because logQuery() goes through F_DataModule, which may be null when the dialog
    // closes.
    if (F_DataModule && F_DataModule->isKnownQuery(QStringLiteral("Q_Log"))) logQuery()->close();
}

void TF_ViewLog::btnSearch1Click() {
    if (m_denied) return;
    const QString key = SanitizeInput(tname->text().trimmed());
    const QString from = ui::PeriodFromText(tdate11->date());
    const QString to = ui::PeriodToText(tdate12->date());
    QString sql = QStringLiteral("select * from jxc_log where log_time>=? and log_time<=?");
    QVariantList params{from, to};
    // An empty key leaves the period as the only condition. The brackets around the two instr
    // tests are needed: AND binds tighter than OR, so without them a match on a_name would bring
    // in rows from outside the period. The key is bound twice, once for each column, after the two
    // dates, in the order of the question marks.
    if (!key.isEmpty()) {
        // instr keeps the key literal (no pattern characters).
        sql += QStringLiteral(" and (instr(lower(coalesce(log_note,'')), lower(?))>0"
                              " or instr(lower(coalesce(a_name,'')), lower(?))>0)");
        params << key << key;
    }
    sql += QStringLiteral(" order by id desc");
    OpenQuery(logQuery(), sql, params);
}

void TF_ViewLog::btnMenu1Click() { btnMenu1->openPopup(); }

void TF_ViewLog::dispMsg(const QString& text) { shell::ShowNoRight(text); }

void TF_ViewLog::btn_DeleClick() {
    // The button's visibility was settled when the window was shown; the right is tested again at
    // the click.
    if (!shell::HasRight(shell::kRightClearLog)) {
        dispMsg(QStringLiteral("清除日志！"));
        return;
    }
    db::Query* q = logQuery();
    // This looks at the rows of the last search, while the delete below has no where clause: with
    // 3 rows listed out of 500 in the table, all 500 go. With none listed, nothing is asked and
    // nothing is deleted.
    if (!q->active() || q->isEmpty()) return;
    if (!ui::Ask(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"))) return;
    ExecSQL(QStringLiteral("delete from jxc_log"));
    // The delete did not go through Q_Log, so the grid keeps its old rows until the search is run
    // again.
    btnSearch1Click();
}

void TF_ViewLog::btn_ExitClick() { reject(); }

QString TF_ViewLog::footerText() const { return cxGrid->footerText(QStringLiteral("log_time")); }
