/*
 * Builds two dialogs that back up the open database into a chosen folder, one of which can also
 * put a backup file back, along with small form pieces that other data forms use. A shared base
 * reloads the stored settings through FormActivate when a dialog is shown and sends its OK button
 * to the derived btnOKClick. A backup click checks the fields, saves the settings and then hands
 * the copy to the datacare services, with a callback that moves the progress bar. finishLayout
 * creates the buttons and the information panel, so a constructor calls it once, after its page is
 * built.
 */
#include "shell/datacare/backup.h"

#include "forms/formregistry.h"
#include "forms/listform_tools.h"
#include "forms/outcomebox.h"
#include "platform/ui/application.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/numberfield.h"
#include "services/admin/backup.h"
#include "services/core/context.h"
#include "shell/mainform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_Backup* F_Backup = nullptr;
TF_Backup2* F_Backup2 = nullptr;

REGISTER_FORM(TF_Backup, F_Backup);
REGISTER_FORM(TF_Backup2, F_Backup2);

namespace shell {

// The panel is a child of the dialog but sits in no layout, so it floats over the page and takes
// no room from it. It has no position of its own until ShowBackupInfoPanel places it.
QFrame* MakeBackupInfoPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("PanelInfo"));
    panel->setFrameShape(QFrame::StyledPanel);
    // A child widget does not fill its background by default, and without this the page underneath
    // would show through the text.
    panel->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(panel);
    auto* title = new QLabel(QStringLiteral("说明："), panel);
    // The literal marks its line breaks with bare carriage returns; they are turned into newlines,
    // the break a QLabel lays out.
    auto* text = new QLabel(QStringLiteral("自动进行备份的“时间间隔”是指软件持续运行的时间(即，每次打开\r到第一次关闭)。"
                                           "比如设置为“每隔1小时备份一次”，那么软件打开后开始\r计时，计够一个小时，"
                                           "就会自动备份一次数据。如果中间重新打开软件，\r将会重新从零开始计时。")
                                .replace(QLatin1Char('\r'), QLatin1Char('\n')),
                            panel);
    text->setWordWrap(true);
    QPushButton* close = forms::MakeButton(panel, QStringLiteral("btnCloseInfo"), QStringLiteral("关闭(Esc)"));
    QObject::connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    lay->addWidget(title);
    lay->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(close);
    lay->addLayout(row);
    // A child that is not hidden explicitly would appear together with its dialog.
    panel->hide();
    return panel;
}

// Size and place are worked out from the dialog's size at the moment of the call. In a dialog 560
// wide the panel gets min(460, 520) = 460 and starts at x = 50; in one 480 wide it shrinks to 440
// and keeps 20 on either side.
void ShowBackupInfoPanel(QFrame* panel) {
    QWidget* w = panel->parentWidget();
    panel->resize(qMin(460, w->width() - 40), panel->sizeHint().height());
    panel->move((w->width() - panel->width()) / 2, (w->height() - panel->height()) / 2);
    panel->raise();
    panel->show();
}

// The edit must have its object name before it comes here, because the button's name is built from
// it: "tPath" gives "tPathBrowse". Adding the edit to the row makes the new widget its parent, so
// the caller places the returned widget and not the edit.
QWidget* MakePathRow(QWidget* parent, QLineEdit* edit, bool file) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* browse = new QToolButton(w);
    browse->setObjectName(edit->objectName() + QStringLiteral("Browse"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(edit, 1);
    row->addWidget(browse);
    // With the edit as context object the connection ends when the edit is destroyed, so the
    // captured pointer cannot be used after that.
    QObject::connect(browse, &QToolButton::clicked, edit, [edit, file] {
        const QString chosen = file ? forms::AskOpenFileName(edit->window(), QString(), QString(), edit->text())
                                    : forms::AskFolder(edit->window(), QStringLiteral("选择备份目录"), edit->text());
        // An empty answer leaves the typed path as it was. Otherwise the path is shown with the
        // platform's separators, on Windows D:/bak as D:\bak.
        if (!chosen.isEmpty()) edit->setText(QDir::toNativeSeparators(chosen));
    });
    return w;
}

// The callback holds a plain pointer, so the bar must outlive the run it is handed to. It touches
// a widget and therefore has to be called on the GUI thread.
db::Progress BarProgress(QProgressBar* bar) {
    return [bar](int percent) {
        bar->setValue(percent);
        // The work occupies the GUI thread, so without this call the bar would not redraw until
        // the end. Mouse and key events are held back rather than dropped and arrive after the
        // run; timers and other queued events are still handled here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

}  // namespace shell

namespace {

QFormLayout* pageForm(QWidget* page) {
    auto* f = new QFormLayout(page);
    f->setVerticalSpacing(12);
    f->setContentsMargins(16, 16, 16, 16);
    return f;
}

QPushButton* infoButton(QWidget* parent) {
    QPushButton* b = forms::MakeButton(parent, QStringLiteral("btnInfo"), QStringLiteral("说明"), 48);
    b->setFlat(true);
    return b;
}

// A backup of the open database into the typed folder, shown on the bar;
// true when the copy was written and checked.
bool backupInto(const QString& folder, QProgressBar* bar) {
    bar->setValue(0);
    // The services do the copying and checking; this function turns their outcome into the bar's
    // final state and a message. Both dialogs use it, each with its own bar.
    const Outcome o = datacare::BackupDatabaseTo(folder, datacare::BackupTitle(), shell::BarProgress(bar));
    if (!o.ok()) {
        // A failed copy may have stopped halfway, and a part-filled bar would look like work still
        // going on.
        bar->setValue(0);
        ShowOutcome(o);
        return false;
    }
    // Set here so that a full bar does not depend on the last percentage the copy reported.
    bar->setValue(100);
    ui::Info(QStringLiteral("备份完成！"));
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the base

BackupDialogBase::BackupDialogBase(QWidget* parent, const QString& objectName, const QString& title, const QSize& size)
    : ui::BaseDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    resize(size);
}

// Installs the dialog's layout, with the page taking the spare height above the button row. The
// three members it sets start as null and are used without a check by cancelPressed and the
// FormActivate methods, so it has to run before the dialog is shown.
void BackupDialogBase::finishLayout(QWidget* page) {
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"), 96);
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), 96);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row);
    PanelInfo = shell::MakeBackupInfoPanel(this);
    // btnOKClick is virtual, so this one connection serves both dialogs.
    connect(btnOK, &QPushButton::clicked, this, [this] { ui::guarded([this] { btnOKClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void BackupDialogBase::showEvent(QShowEvent* e) {
    ui::BaseDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Reloading the settings then would throw away what the user has typed.
    if (!e->spontaneous()) FormActivate();
}

// The exit button does not pass through here: it is connected to reject and closes the dialog even
// while the panel is open.
void BackupDialogBase::cancelPressed() {
    if (PanelInfo->isVisible())
        PanelInfo->hide();
    else
        reject();
}

// ---------------------------------------------------------------- TF_Backup

TF_Backup::TF_Backup(QWidget* parent)
    : BackupDialogBase(parent, QStringLiteral("F_Backup"), QStringLiteral("备份/恢复数据库"), {560, 360}) {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* page1 = new QWidget(PageControl1);
    QFormLayout* f1 = pageForm(page1);
    tPath = forms::MakeLineEdit(page1, QStringLiteral("tPath"), 1000);
    tPath->setMinimumWidth(320);
    f1->addRow(QStringLiteral("备份路径："), shell::MakePathRow(page1, tPath));
    chkAuto = new QCheckBox(QStringLiteral("自动备份"), page1);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    tsj = forms::MakeNumberEdit(page1, QStringLiteral("tsj"), 0, 24);
    // One hour is the lower limit, the same one FormActivate applies to a stored value and also
    // its default.
    tsj->setMinimum(1);
    tsj->setCaption(QStringLiteral("自动备份间隔小时数"));
    tsj->setFixedWidth(44);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(chkAuto);
    autoRow->addSpacing(16);
    autoRow->addWidget(new QLabel(QStringLiteral("每隔"), page1));
    autoRow->addWidget(tsj);
    autoRow->addWidget(new QLabel(QStringLiteral("小时备份一次"), page1));
    btnInfo = infoButton(page1);
    autoRow->addWidget(btnInfo);
    autoRow->addStretch();
    f1->addRow(QString(), autoRow);
    comDays = new QComboBox(page1);
    comDays->setObjectName(QStringLiteral("comDays"));
    // The entries are looked up as text by FormActivate and read back with toInt by backupNow, so
    // they must stay plain numbers, and "7" must stay among them as the fallback.
    comDays->addItems({QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("15")});
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(comDays);
    daysRow->addWidget(new QLabel(QStringLiteral("天的备份"), page1));
    daysRow->addStretch();
    f1->addRow(QStringLiteral("保留最近："), daysRow);
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), page1);
    chkExit->setObjectName(QStringLiteral("chkExit"));
    f1->addRow(QString(), chkExit);
    ProgressBar1 = new QProgressBar(page1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    f1->addRow(QStringLiteral("备份进度："), ProgressBar1);
    // The order of the tabs matters: btnOKClick takes index 0 for the backup and anything else for
    // the restore, and the currentChanged handler below expects the restore tab at 1.
    PageControl1->addTab(page1, QStringLiteral("备份数据"));

    auto* page2 = new QWidget(PageControl1);
    QFormLayout* f2 = pageForm(page2);
    tPath1 = forms::MakeLineEdit(page2, QStringLiteral("tPath1"), 1000);
    f2->addRow(QStringLiteral("恢复文件："), shell::MakePathRow(page2, tPath1, true));
    ProgressBar2 = new QProgressBar(page2);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    f2->addRow(QStringLiteral("恢复进度："), ProgressBar2);
    PageControl1->addTab(page2, QStringLiteral("恢复数据"));
    finishLayout(PageControl1);

    connect(chkAuto, &QCheckBox::toggled, tsj, &QWidget::setEnabled);
    connect(btnInfo, &QPushButton::clicked, this, [this] { shell::ShowBackupInfoPanel(PanelInfo); });
    // Entering the restore tab starts it afresh, so a file chosen earlier cannot be restored again
    // by a stray click on OK. FormActivate goes back to tab 0, so this also happens on the first
    // visit after a reopening.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            ProgressBar2->setValue(0);
            tPath1->clear();
        }
    });
}

// Sets defaults first and then lays the stored settings over them. The dialog object may be shown
// repeatedly, so every field is put back here rather than in the constructor.
void TF_Backup::FormActivate() {
    PageControl1->setCurrentIndex(0);
    PanelInfo->hide();
    tPath->clear();
    chkAuto->setChecked(false);
    chkExit->setChecked(false);
    tsj->setValue(1);
    // setChecked emits toggled only when the state changes, so an already clear box would leave
    // the hours field enabled; its state is therefore set directly, here and again after loading.
    tsj->setEnabled(false);
    comDays->setCurrentText(QStringLiteral("7"));
    ProgressBar1->setValue(0);
    const datacare::BackupSettings s = datacare::LoadBackupSettings();
    // With nothing stored the defaults above stand: no folder, both boxes clear, 1 hour, 7 days.
    if (!s.present) return;
    tPath->setText(s.folder);
    chkAuto->setChecked(s.autoBackup);
    chkExit->setChecked(s.onExit);
    // Stored hours are brought into 1 to 24: 0 becomes 1 and 48 becomes 24.
    tsj->setValue(qBound(1, s.hours, 24));
    // A stored number that is not in the list, such as 8, gives -1 and selects 7 instead. Index -1
    // would leave the box blank, and backupNow would then read 0 days from it.
    const int i = comDays->findText(QString::number(s.days));
    comDays->setCurrentIndex(i >= 0 ? i : comDays->findText(QStringLiteral("7")));
    tsj->setEnabled(chkAuto->isChecked());
}

void TF_Backup::btnOKClick() {
    btnOK->setEnabled(false);
    if (PageControl1->currentIndex() == 0)
        backupNow();
    else
        restoreNow();
    btnOK->setEnabled(true);
}

void TF_Backup::backupNow() {
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        ui::Info(QStringLiteral("备份路径必须填写！"));
        return;
    }
    // A false result for the hours field ends the click before settings are saved or a copy is
    // begun.
    if (!ui::ReadNumberEdits({tsj})) return;
    // The settings are kept whatever the copy comes to; any folder length.
    datacare::BackupSettings s;
    s.autoBackup = chkAuto->isChecked();
    s.hours = qRound(tsj->value());
    s.days = comDays->currentText().toInt();
    s.folder = folder;
    s.onExit = chkExit->isChecked();
    datacare::SaveBackupSettings(s);
    // The new values also go to the variables and the timer of the running program, so they do not
    // wait for the next start. Without a main form the timer step is left out.
    back_auto = s.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
    back_exit = s.onExit ? QStringLiteral("1") : QStringLiteral("0");
    back_sj = s.hours;
    if (F_MainForm) F_MainForm->ApplyBackupTimer(s.autoBackup, s.hours);
    // Old backups go only after a good new one.
    if (backupInto(folder, ProgressBar1)) datacare::DeleteOldBackups(folder, s.days);
}

void TF_Backup::restoreNow() {
    const QString file = tPath1->text().trimmed();
    if (file.isEmpty()) {
        ui::Info(QStringLiteral("恢复路径必须填写！"));
        return;
    }
    if (!ui::AskDefaultNo(QStringLiteral("恢复数据将用所选备份文件替换当前数据库中的全部数据，\r\n\r\n确定要恢复吗？")))
        return;
    ProgressBar2->setValue(0);
    // Whether the file exists or can be used is not checked here; such a failure comes back in the
    // outcome, which is shown after the bar is cleared.
    const Outcome o = datacare::RestoreDatabase(file, shell::BarProgress(ProgressBar2));
    if (!o.ok()) {
        ProgressBar2->setValue(0);
        ShowOutcome(o);
        return;
    }
    ProgressBar2->setValue(100);
    ui::Info(QStringLiteral("恢复完成！"));
}

// ---------------------------------------------------------------- TF_Backup2

TF_Backup2::TF_Backup2(QWidget* parent)
    : BackupDialogBase(parent, QStringLiteral("F_Backup2"), QStringLiteral("备份当前数据库"), {540, 280}) {
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    QFormLayout* f = pageForm(page);
    tPath = forms::MakeLineEdit(page, QStringLiteral("tPath"), 1000);
    tPath->setMinimumWidth(320);
    f->addRow(QStringLiteral("备份路径："), shell::MakePathRow(page, tPath));
    chkExit = new QCheckBox(QStringLiteral("系统退出时自动备份"), page);
    chkExit->setObjectName(QStringLiteral("chkExit"));
    auto* exitRow = new QHBoxLayout;
    exitRow->addWidget(chkExit);
    QPushButton* info = infoButton(page);
    exitRow->addWidget(info);
    exitRow->addStretch();
    f->addRow(QString(), exitRow);
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    f->addRow(QStringLiteral("备份进度："), ProgressBar1);
    tabs->addTab(page, QStringLiteral("备份数据"));
    finishLayout(tabs);
    connect(info, &QPushButton::clicked, this, [this] { shell::ShowBackupInfoPanel(PanelInfo); });
}

// There is no test of s.present as in TF_Backup: without stored settings the fields show whatever
// the returned structure holds.
void TF_Backup2::FormActivate() {
    PanelInfo->hide();
    ProgressBar1->setValue(0);
    const datacare::BackupSettings s = datacare::LoadBackupSettings();
    tPath->setText(s.folder);
    chkExit->setChecked(s.onExit);
}

void TF_Backup2::btnOKClick() {
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        ui::Info(QStringLiteral("备份路径必须填写！"));
        return;
    }
    // Switches the automatic backup and the removal of old backups off.
    datacare::BackupSettings s;
    s.folder = folder;
    s.onExit = chkExit->isChecked();
    // Saved before the copy, so the folder and the exit choice are remembered even when the copy
    // fails.
    datacare::SaveBackupSettings(s);
    // The result is not needed: backupInto has told the user how it went, and no old backups are
    // removed here.
    backupInto(folder, ProgressBar1);
}

#include "moc_backup.cpp"
