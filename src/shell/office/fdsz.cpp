/*
 * Lets the user edit the branch row and export the branch's data, leaving the queries and the
 * workbook to the functions of namespace branch. Each dialog fills its fields from ReadBranch when
 * it is activated, and its OK handler passes the entered values on. The export runs inside the
 * click handler on the window's own thread, so its progress callback has to pump events to keep
 * the bar moving. Errors of the export are caught here and shown, and the dialog then stays open
 * for another try.
 */
#include "shell/office/fdsz.h"

#include "forms/listform_tools.h"
#include "platform/db/db.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "shell/office/branchexport.h"
#include "forms/formregistry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Fdsz* F_Fdsz = nullptr;
TF_FdExport* F_FdExport = nullptr;

REGISTER_FORM(TF_Fdsz, F_Fdsz);
REGISTER_FORM(TF_FdExport, F_FdExport);

// ------------------------------------------------------------ branch name

TF_Fdsz::TF_Fdsz(QWidget* parent)
    : EditFormBase(parent, QStringLiteral("F_Fdsz"), QStringLiteral("分店名设置"), QStringLiteral("分店名设置"), {},
                   QMargins(20, 18, 20, 14)) {
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    tFdsn = forms::MakeLineEdit(this, QStringLiteral("tFdsn"), 8);
    tFdname = forms::MakeLineEdit(this, QStringLiteral("tFdname"), 64);
    tFdname->setMinimumWidth(260);
    forms::RefuseSearchKeyChars(tFdsn);
    forms::RefuseSearchKeyChars(tFdname);
    addField(g, 0, 0, QStringLiteral("分店编号："), tFdsn);
    addField(g, 1, 0, QStringLiteral("分店名称："), tFdname);
    rootLayout()->addLayout(g);
    auto* hint = new QLabel(QStringLiteral("提示：分店编号不能与其他分店编号重复"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setStyleSheet(QStringLiteral("color: #c0392b;"));
    rootLayout()->addWidget(hint);
    addOkCancelRow();
    btnCancel->setText(QStringLiteral("退出(Esc)"));
}

// Refills both fields from the database, so text that was typed but not saved is replaced. When
// there is no branch row, both fields become empty.
void TF_Fdsz::onActivate() {
    const branch::BranchInfo b = branch::ReadBranch();
    tFdsn->setText(b.number);
    tFdname->setText(b.name);
    tFdsn->setFocus();
}

// The checks run in field order and stop at the first empty field. The texts are passed on as
// typed because SaveBranch trims and sanitizes them itself. Should the save throw, neither the
// success message nor accept() is reached.
void TF_Fdsz::btnOKClick() {
    if (!requireText(tFdsn, QStringLiteral("分店编号不能为空，请重新输入！"))) return;
    if (!requireText(tFdname, QStringLiteral("分店名称不能为空，请重新输入！"))) return;
    branch::SaveBranch(tFdsn->text(), tFdname->text());
    ui::Info(QStringLiteral("保存成功！"));
    accept();
}

// ----------------------------------------------------------------- export

TF_FdExport::TF_FdExport(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("F_FdExport"));
    setWindowTitle(QStringLiteral("数据导出"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 14);
    lay->setSpacing(12);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(10);
    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto dateEdit = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    dtpStart = dateEdit("dtpStart");
    dtpEnd = dateEdit("dtpEnd");
    auto* dates = new QHBoxLayout;
    dates->addWidget(dtpStart);
    dates->addWidget(new QLabel(QStringLiteral("至"), this));
    dates->addWidget(dtpEnd);
    dates->addStretch();
    g->addWidget(caption(QStringLiteral("导出时间：")), 0, 0);
    g->addLayout(dates, 0, 1);
    tPath = forms::MakeLineEdit(this, QStringLiteral("tPath"), 255);
    tPath->setMinimumWidth(320);
    btnBrowse = forms::MakeButton(this, QStringLiteral("btnBrowse"), QStringLiteral("浏览"), 64);
    auto* path = new QHBoxLayout;
    path->addWidget(tPath, 1);
    path->addWidget(btnBrowse);
    g->addWidget(caption(QStringLiteral("导出路径：")), 1, 0);
    g->addLayout(path, 1, 1);
    lblLast = new QLabel(this);
    lblLast->setObjectName(QStringLiteral("lblLast"));
    g->addWidget(lblLast, 2, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches the shares ExportBranchWorkbook reports, which sum to 100, so the callback
    // can simply add each share to the bar's value.
    ProgressBar1->setRange(0, 100);
    g->addWidget(caption(QStringLiteral("导出进度：")), 3, 0);
    g->addWidget(ProgressBar1, 3, 1);
    lay->addLayout(g);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 96);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), 96);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);
    connect(btnBrowse, &QPushButton::clicked, this, &TF_FdExport::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_FdExport::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_FdExport::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. They are skipped, because FormActivate would reset the dates and the path the user
    // has already entered.
    if (!e->spontaneous()) FormActivate();
}

// Prepares the dialog for a new export: both dates are today, the folder is the program's
// directory and the bar is at zero. Without a branch row the two buttons are disabled and the
// fields stay as they are, since there is no number or name to export under.
void TF_FdExport::FormActivate() {
    const branch::BranchInfo b = branch::ReadBranch();
    btnOK->setEnabled(b.exists);
    btnBrowse->setEnabled(b.exists);
    if (!b.exists) {
        ui::Info(QStringLiteral("分店信息不存在，不能导出！"));
        return;
    }
    setWindowTitle(QStringLiteral("数据导出(分店编号:") + b.number + QStringLiteral("分店名称:") + b.name +
                   QLatin1Char(')'));
    lblLast->setText(QStringLiteral("最后一次导出时间为：") + b.lastExport);
    dtpStart->setDate(os::Clock::today());
    dtpEnd->setDate(os::Clock::today());
    tPath->setText(QDir::toNativeSeparators(os::programDir()));
    ProgressBar1->setValue(0);
}

void TF_FdExport::btnBrowseClick() {
    QFileDialog dlg(this, QStringLiteral("选择导出路径"), tPath->text().trimmed());
    dlg.setObjectName(QStringLiteral("FolderDialog1"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    // Qt's own dialog is used in place of the platform's native one. Cancelling it leaves the path
    // field unchanged.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    if (ui::showModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    tPath->setText(QDir::toNativeSeparators(dlg.selectedFiles().first()));
}

void TF_FdExport::btnOKClick() {
    // okPressed() calls this method directly, past the button, so the disabled state FormActivate
    // sets for a missing branch has to be checked here again.
    if (!btnOK->isEnabled()) return;
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        ui::Info(QStringLiteral("导出路径不能为空，请重新输入！"));
        tPath->setFocus();
        return;
    }
    // The field shows native separators, while QDir works with forward slashes, so the path is
    // converted back before the file name is appended.
    const QString file = branch::ExportFilePath(QDir::fromNativeSeparators(folder), os::Clock::now());
    ProgressBar1->setValue(0);
    try {
        branch::ExportBranchWorkbook(file, os::dateText(dtpStart->date()), os::dateText(dtpEnd->date()), [this](int n) {
            // The bar moves in steps of 20, 35, 70, 95 and 100. Pumping events lets it repaint
            // during the export; user input is held back, so a second click on OK or a close
            // cannot arrive in the middle of it.
            ProgressBar1->setValue(ProgressBar1->value() + n);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        // The bar returns to zero and the dialog stays open, so the user can choose another folder
        // and press OK again.
        ProgressBar1->setValue(0);
        ui::Info(QStringLiteral("数据导出失败：") + QString::fromUtf8(e.what()));
        return;
    }
    // The label is set without reading the row again; ExportBranchWorkbook has just stamped
    // fd_dcrq with the same todayText().
    lblLast->setText(QStringLiteral("最后一次导出时间为：") + os::Clock::todayText());
    ui::Info(QStringLiteral("数据导出完成！") + QStringLiteral("\n\n") + QDir::toNativeSeparators(file));
    accept();
}

#include "moc_fdsz.cpp"
