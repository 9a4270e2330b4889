/*
 * Lets the user pick a date and, after confirmation, has the data up to that day deleted by
 * datacare::SettleData, while a grid lists the rows of jxc_nj. The constructor builds the form and
 * names the list's query; onActivate proposes a date and sets the number formats. A settlement
 * closes the list first, reports its progress on the bar and reopens the list before the outcome
 * is shown, so the grid is back in use after success and failure alike.
 */
#include "shell/datacare/nzjs.h"

#include "forms/applyformats.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/os/clock.h"
#include "platform/ui/application.h"
#include "platform/ui/grid.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/periodpreset.h"
#include "services/admin/settlement.h"
#include "shell/datacare/backup.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

TF_Nzjs* F_Nzjs = nullptr;
REGISTER_FORM(TF_Nzjs, F_Nzjs);

namespace {

QLabel* note(QWidget* parent, const QString& text, bool red = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    if (red) l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

}  // namespace

TF_Nzjs::TF_Nzjs(QWidget* parent) : ListFormBase(parent, QStringLiteral("F_Nzjs"), QStringLiteral("数据结算"), {860, 600}) {
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("结算日期："), this));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    ui::SetupDateEdit(dateCg);
    top->addWidget(dateCg);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("提示："), this));
    lHint = note(this, QString(), true);
    lHint->setObjectName(QStringLiteral("lHint"));
    top->addWidget(lHint, 1);
    chkBackup = new QCheckBox(QStringLiteral("结算时备份数据库"), this);
    chkBackup->setObjectName(QStringLiteral("chkBackup"));
    // Ticked once at construction and not again in onActivate, so a user who clears it finds it
    // still clear while this form object lives.
    chkBackup->setChecked(true);
    top->addWidget(chkBackup);
    rootLayout()->addLayout(top);
    rootLayout()->addWidget(note(this, QStringLiteral("数据结算前一定要备份数据库。结算日期(含)及之前的数据将被删除。"), true));

    ui::DataGrid* g = addGrid({{QStringLiteral("nj_jsrq"), QStringLiteral("结算日期"), 100},
                               {QStringLiteral("nj_year"), QStringLiteral("年份"), 100},
                               {QStringLiteral("nj_xm"), QStringLiteral("结算项目"), 180},
                               {QStringLiteral("nj_ds"), QStringLiteral("单据数"), 100},
                               {QStringLiteral("nj_sl"), QStringLiteral("数量"), 110},
                               {QStringLiteral("nj_je"), QStringLiteral("金额"), 110}},
                              QStringLiteral("nj_jsrq"));
    // These names must match the columns above. onActivate formats the sums of nj_sl and nj_je;
    // nj_ds keeps the default.
    for (const char* f : {"nj_ds", "nj_sl", "nj_je"}) g->column(QString::fromLatin1(f))->setFooterKind(ui::Summary::Sum);
    setColumnsReadOnly();
    g->setEditable(false);

    rootLayout()->addWidget(note(this, QStringLiteral("提示：结算时需要较长时间，请耐心等待。")));
    rootLayout()->addWidget(note(this, QStringLiteral("注：库存盘点项的数量为盘点数量，金额为库存数量。")));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    rootLayout()->addWidget(ProgressBar1);
    addToolbar({stretch(),
                {"btn_OK", QStringLiteral("确定结算"), &btn_OK, [this] { ui::guarded([this] { btn_OKClick(); }); }},
                {"btn_Export", QStringLiteral("导出"), &btn_Export, [this] { btn_ExportClick(); }},
                exitTool(&btn_Exit)});

    // The latest year comes first, and within a year the rows follow their id.
    setListSource(QStringLiteral("select * from jxc_nj order by nj_year desc,id"));
    setListTable(QStringLiteral("jxc_nj"));
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
}

void TF_Nzjs::onActivate() {
    btn_OK->setEnabled(true);
    ProgressBar1->setValue(0);
    dateCg->setDate(datacare::ProposedSettlementDate(os::Clock::today()));
    // setDate emits dateChanged only when the date really changes, so the hint is also filled by a
    // direct call; otherwise it could stay empty when the proposed date is already in the field.
    dateCgChange();
    ui::GridColumn* je = grid()->column(QStringLiteral("nj_je"));
    ui::GridColumn* sl = grid()->column(QStringLiteral("nj_sl"));
    // The cells of nj_je take the price format but their sum takes the amount format, whereas
    // nj_sl uses the quantity format for both.
    ApplyPriceFormatToColumn(je);
    ApplyAmountFormatToFooter(je);
    ApplyQtyFormatToColumn(sl);
    ApplyQtyFormatToFooter(sl);
}

void TF_Nzjs::dateCgChange() {
    lHint->setText(QStringLiteral("将删除： ") + os::dateText(dateCg->date()) + QStringLiteral(" 及该日期之前的全部数据！"));
}

void TF_Nzjs::btn_OKClick() {
    const QDate d = dateCg->date();
    const QString day = os::dateText(d);
    // The first question appears only when the service finds a settlement at or after the date.
    // Answering yes leads on to the second question, which does not depend on that check.
    if (datacare::IsSettledAtOrAfter(d) && !ui::AskDefaultNo(day + QStringLiteral("日期已经结算过了，还要重新结算吗？"))) return;
    // A refusal leaves here, before the button, the list or the data has been touched.
    if (!ui::AskDefaultNo(QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + day +
                 QStringLiteral("】及之前的所有数据将被删除。\r\n\r\n您确定要进行数据结算吗！")))
        return;
    btn_OK->setEnabled(false);
    ProgressBar1->setValue(0);
    // The list lets go of the file while the settlement rewrites it.
    FormClose();
    const datacare::FileOutcome o = datacare::SettleData(d, chkBackup->isChecked(), shell::BarProgress(ProgressBar1));
    // Reopening and enabling the button come before the outcome is examined, so the failure path
    // below can return early without leaving the form closed or locked.
    reopen();
    btn_OK->setEnabled(true);
    if (!o.ok()) {
        ProgressBar1->setValue(0);
        ShowOutcome(o);
        return;
    }
    ProgressBar1->setValue(100);
    // An empty file name means there is no backup to report, and this message is skipped.
    if (!o.file.isEmpty()) ui::Info(QStringLiteral("备份成功！备份文件保存在：") + QDir::toNativeSeparators(o.file));
    ui::Info(QStringLiteral("结算完成！"));
}

#include "moc_nzjs.cpp"
