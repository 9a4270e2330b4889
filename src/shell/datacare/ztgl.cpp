/*
 * Leads from the list of account sets to the dialogs that add, change, back up and restore one,
 * and deletes a set directly. The handlers for an existing set read the id under the cursor, stop
 * on 0, and pass the id to a dialog or a datacare function, whose Outcome decides what follows.
 * The list opens the registry connection if needed and closes it in done() only if it did the
 * opening. The two editors share okPressed() and differ in save(); the two copy dialogs share
 * runCopy() and differ in the function passed to it.
 */
#include "shell/datacare/ztgl.h"

#include "platform/ui/askdefault.h"

#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "platform/ui/application.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/admin/acctsets.h"
#include "shell/datacare/backup.h"
#include "shell/rolecatalogue.h"

#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

TF_Ztgl* F_Ztgl = nullptr;
TF_Ztgl_Add* F_Ztgl_Add = nullptr;
TF_Ztgl_Modi* F_Ztgl_Modi = nullptr;
TF_Ztgl_BackUp* F_Ztgl_BackUp = nullptr;
TF_Ztgl_Restore* F_Ztgl_Restore = nullptr;

REGISTER_FORM(TF_Ztgl, F_Ztgl);
REGISTER_FORM(TF_Ztgl_Add, F_Ztgl_Add);
REGISTER_FORM(TF_Ztgl_Modi, F_Ztgl_Modi);
REGISTER_FORM(TF_Ztgl_BackUp, F_Ztgl_BackUp);
REGISTER_FORM(TF_Ztgl_Restore, F_Ztgl_Restore);

// ---------------------------------------------------------------- TF_Ztgl

TF_Ztgl::TF_Ztgl(QWidget* parent) : ListFormBase(parent, QStringLiteral("F_Ztgl"), QStringLiteral("帐套管理"), {760, 480}) {
    // The toolbar fills the btn_ members through the pointers given here, so it has to be built
    // before btn_Bf->setMenu() below uses one. btn_Bf has an empty handler because its two menu
    // entries do the work.
    addToolbar({{"btn_Add", QStringLiteral("增加"), &btn_Add, [this] { ui::guarded([this] { btn_AddClick(); }); }},
                {"btn_Modi", QStringLiteral("修改"), &btn_Modi, [this] { ui::guarded([this] { btn_ModiClick(); }); }},
                {"btn_Bf", QStringLiteral("备份恢复"), &btn_Bf, {}},
                {"btn_Dele", QStringLiteral("删除"), &btn_Dele, [this] { ui::guarded([this] { btn_DeleClick(); }); }},
                stretch(),
                exitTool(&btn_Exit)});
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu_Bf"));
    mnuBackup = menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
    mnuBackup->setObjectName(QStringLiteral("mnuBackup"));
    mnuRestore = menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
    mnuRestore->setObjectName(QStringLiteral("mnuRestore"));
    connect(mnuBackup, &QAction::triggered, this, [this] { ui::guarded([this] { BackupClick(); }); });
    connect(mnuRestore, &QAction::triggered, this, [this] { ui::guarded([this] { RestoreClick(); }); });
    btn_Bf->setMenu(menu);

    ui::DataGrid* g = addGrid({{QStringLiteral("zt_sn"), QStringLiteral("编号"), 90},
                               {QStringLiteral("zt_name"), QStringLiteral("帐套名称"), 180},
                               {QStringLiteral("zt_default"), QStringLiteral("默认帐套"), 80, {}, true},
                               {QStringLiteral("zt_forbid"), QStringLiteral("是否禁用"), 80, {}, true},
                               {QStringLiteral("zt_note"), QStringLiteral("备注"), 200}},
                              QStringLiteral("zt_name"));
    // "合计:" under the code, the number of sets under the name.
    g->column(QStringLiteral("zt_sn"))->setFooterText(QStringLiteral("合计:"));
    g->column(QStringLiteral("zt_name"))->setFooterKind(ui::Summary::Count, QStringLiteral("0"));
    setColumnsReadOnly();
    g->setEditable(false);
    // id has no grid column but must stay in the query: currentId() reads it from the current row.
    setListSource(QStringLiteral("select id,zt_sn,zt_name,zt_default,zt_forbid,zt_note,zt_dbname from jxc_xtzt order by id"));
    setOpenRight([] { return shell::HasRight(shell::kRightAccountSets); }, QStringLiteral("帐套管理！"));
    setRowAction([this] { ui::guarded([this] { btn_ModiClick(); }); });
    setF2Action([this] { ui::guarded([this] { btn_AddClick(); }); });
}

db::Connection* TF_Ztgl::listConnection() const { return F_DataModule->ADOConnZT(); }

void TF_Ztgl::onActivate() {
    // The registry is open while the list is; the program's own database
    // stays open meanwhile (nothing here needs it closed).
    if (F_DataModule->ADOConnZT()->connected()) return;
    try {
        ConnectAccountSetDb();
        // Set only after the connect has returned. If that throws, or the connection was open
        // before the list came up, the flag stays false and done() leaves the connection alone.
        m_openedRegistry = true;
    } catch (const db::Error& e) {
        ShowOutcome(Outcome::failed(QStringLiteral("无法打开帐套登记文件 data/codeinfo.dll：\r\n") + e.message()));
        // Queued rather than called, so the dialog closes from the event loop after this
        // activation has finished, not in the middle of it.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
    }
}

// After a failed connect there is nothing to query, so the list is left as it is until the queued
// reject() runs.
void TF_Ztgl::reopenList() {
    if (F_DataModule->ADOConnZT()->connected()) ListFormBase::reopenList();
}

// The base class finishes while the registry is still open, and the connection is closed after it.
// Clearing the flag keeps a second done() from closing again.
void TF_Ztgl::done(int r) {
    ListFormBase::done(r);
    if (m_openedRegistry) {
        CloseAccountSetDb();
        m_openedRegistry = false;
    }
}

qint64 TF_Ztgl::currentId() const { return listHasRows() ? currentValue(QStringLiteral("id")).toLongLong() : 0; }

void TF_Ztgl::btn_AddClick() { openEditor(F_Ztgl_Add, EditFormBase::Mode::Add); }

void TF_Ztgl::btn_ModiClick() {
    if (!currentId()) return;
    openEditor(F_Ztgl_Modi, EditFormBase::Mode::Modify);
    // The default rule may have marked another set.
    reopenKeepingCurrent();
}

void TF_Ztgl::btn_DeleClick() {
    const qint64 id = currentId();
    if (!id) return;
    // The set's data goes with it: No is the default answer.
    const Checks checks = datacare::CheckDeleteAccountSet(id);
    if (checks.refused()) {
        ShowOutcome(checks.refusal);
        return;
    }
    // Every question needs a yes. With two questions, a yes followed by a no returns here, before
    // DeleteAccountSet() has been called, so the set is untouched.
    for (const QString& q : checks.questions)
        if (!ui::AskDefaultNo(q)) return;
    const Outcome o = datacare::DeleteAccountSet(id);
    ShowOutcome(o);
    reopen();
}

void TF_Ztgl::BackupClick() {
    const qint64 id = currentId();
    if (!id) return;
    // The id goes in before showModal(), because showing the dialog runs FormActivate(), which
    // looks the set up by that id. ensureForm() comes first since the global pointer starts as
    // null.
    ui::ensureForm(F_Ztgl_BackUp)->setAccountSet(id);
    ui::showModal(F_Ztgl_BackUp);
}

void TF_Ztgl::RestoreClick() {
    const qint64 id = currentId();
    if (!id) return;
    // The set in use is restored from the backup window instead.
    const Outcome inUse = datacare::CheckRestoreAccountSet(id);
    // Checked before the dialog opens, so nobody picks a file for a set that will be refused.
    if (!inUse.ok()) {
        ShowOutcome(inUse);
        return;
    }
    ui::ensureForm(F_Ztgl_Restore)->setAccountSet(id);
    ui::showModal(F_Ztgl_Restore);
}

// ---------------------------------------------------------------- the set's dialog

AccountSetDialog::AccountSetDialog(QWidget* parent, const QString& objectName, const QString& title)
    : EditFormBase(parent, objectName, title, title, QString()) {
    resize(420, 210);
    auto* g = new QGridLayout;
    g->setVerticalSpacing(10);
    tName = forms::MakeLineEdit(this, QStringLiteral("tName"), 32);
    tNote = forms::MakeLineEdit(this, QStringLiteral("tNote"), 32);
    addField(g, 0, 0, QStringLiteral("帐套名称："), tName);
    addField(g, 1, 0, QStringLiteral("帐套备注："), tNote);
    rbDefault = new QRadioButton(QStringLiteral("默认帐套"), this);
    rbDefault->setObjectName(QStringLiteral("rbDefault"));
    rbForbid = new QRadioButton(QStringLiteral("禁用帐套"), this);
    rbForbid->setObjectName(QStringLiteral("rbForbid"));
    auto* group = new QButtonGroup(this);
    group->addButton(rbDefault);
    group->addButton(rbForbid);
    auto* choice = new QHBoxLayout;
    choice->addWidget(rbDefault);
    choice->addWidget(rbForbid);
    choice->addStretch();
    g->addLayout(choice, 2, 1);
    rootLayout()->addLayout(g);
    rootLayout()->addStretch();
    addOkCancelRow();
}

void AccountSetDialog::clearChoice() {
    // One group, so a set is the default, disabled, or neither.
    QButtonGroup* group = rbDefault->group();
    // An exclusive group does not let its checked button be unchecked by setChecked(false).
    // Exclusivity is lifted for the two calls and then restored, or both buttons could be chosen
    // together.
    group->setExclusive(false);
    rbDefault->setChecked(false);
    rbForbid->setChecked(false);
    group->setExclusive(true);
}

// Checks the name, then lets the subclass's save() write the set. id starts at 0 and changes only
// when save() returns another value, so after a refusal finishSave() is skipped and the entered
// text stays for correction.
void AccountSetDialog::okPressed() {
    if (!requireText(tName, QStringLiteral("帐套名称必须填写！"))) return;
    btnOK->setEnabled(false);
    qint64 id = 0;
    ui::guarded([&] { id = save(); });
    btnOK->setEnabled(true);
    if (id) finishSave(id);
}

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent) : AccountSetDialog(parent, QStringLiteral("F_Ztgl_Add"), QStringLiteral("建立新帐套")) {}

void TF_Ztgl_Add::onLoaded() {
    tName->clear();
    tNote->clear();
    clearChoice();
    rbForbid->setEnabled(true);
}

qint64 TF_Ztgl_Add::save() {
    const datacare::FileOutcome o =
        datacare::AddAccountSet(tName->text(), tNote->text(), rbDefault->isChecked(), rbForbid->isChecked());
    if (!o.ok()) {
        ShowOutcome(o);
        return 0;
    }
    // AddAccountSet() reports the new database file, not the id, so the id is looked up by file
    // name. The folder is cut off first: for "data/a1.dll" the search is for a dbName of "a1.dll".
    const QString file = QFileInfo(o.file).fileName();
    for (const datacare::AccountSet& a : datacare::AccountSets())
        if (a.dbName == file) return a.id;
    return 0;
}

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent)
    : AccountSetDialog(parent, QStringLiteral("F_Ztgl_Modi"), QStringLiteral("修改帐套")) {}

// The buttons are cleared first because the set shown before may have left one checked. As the
// group is exclusive, a set carrying both flags would show as disabled: checking rbForbid unchecks
// rbDefault.
void TF_Ztgl_Modi::onLoaded() {
    const datacare::AccountSet a = datacare::AccountSetById(key().toLongLong());
    tName->setText(a.name);
    tNote->setText(a.note);
    clearChoice();
    if (a.isDefault) rbDefault->setChecked(true);
    if (a.disabled) rbForbid->setChecked(true);
    // The built-in set is never disabled.
    rbForbid->setEnabled(a.code != datacare::kBuiltInAccountSet);
}

// ShowOutcome() receives successes as well as failures here, unlike in TF_Ztgl_Add::save(). A
// result of 0 keeps okPressed() from finishing.
qint64 TF_Ztgl_Modi::save() {
    const qint64 id = key().toLongLong();
    const Outcome o =
        datacare::ModifyAccountSet(id, tName->text(), tNote->text(), rbDefault->isChecked(), rbForbid->isChecked());
    ShowOutcome(o);
    return o.ok() ? id : 0;
}

// ---------------------------------------------------------------- backup and restore of a set

AccountSetFileDialog::AccountSetFileDialog(QWidget* parent, const QString& objectName, const QString& title,
                                           const QString& explanation, bool chooseFile)
    : forms::ToolDialogBase(parent, objectName, title, QStringLiteral("说明："), explanation, {480, 300}) {
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    lNote = new QLabel(this);
    lNote->setObjectName(QStringLiteral("lNote"));
    tPath = forms::MakeLineEdit(this, QStringLiteral("tPath"), 1000);
    // The path cannot be typed, only chosen through the row built below. The backup passes
    // chooseFile as false to pick a folder, the restore passes true to pick a file.
    tPath->setReadOnly(true);
    tPath->setMinimumWidth(300);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    addField(QStringLiteral("帐套名称："), lName);
    addField(QStringLiteral("帐套备注："), lNote);
    addField(QStringLiteral("备份位置："), shell::MakePathRow(this, tPath, chooseFile));
    addField(QStringLiteral("备份进度："), ProgressBar1);
}

// A spontaneous show event comes from the window system, for example when a minimised window is
// restored. Refilling the dialog then would wipe the path already chosen.
void AccountSetFileDialog::showEvent(QShowEvent* e) {
    forms::ToolDialogBase::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// Starts each showing afresh: the same dialog object can serve another set next time, so the path
// and bar of the previous copy must not remain.
void AccountSetFileDialog::FormActivate() {
    const datacare::AccountSet a = datacare::AccountSetById(m_id);
    lName->setText(a.name);
    lNote->setText(a.note);
    tPath->clear();
    ProgressBar1->setValue(0);
}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent)
    : AccountSetFileDialog(parent, QStringLiteral("F_Ztgl_BackUp"), QStringLiteral("帐套数据备份到文件"),
                           QStringLiteral("将帐套的数据备份到所选的文件夹，备份文件以帐套名称和备份时间命名。"), false) {}

// copy is called directly and has ended before this method returns, so the callers' lambdas can
// refer to the dialog's own fields. A path made only of spaces counts as empty and stops here
// before anything is copied.
void AccountSetFileDialog::runCopy(const QString& emptyMessage,
                                   const std::function<Outcome(const db::Progress&)>& copy,
                                   const QString& doneMessage) {
    if (tPath->text().trimmed().isEmpty()) {
        ui::Info(emptyMessage);
        return;
    }
    btnSave->setEnabled(false);
    ProgressBar1->setValue(0);
    const Outcome o = copy(shell::BarProgress(ProgressBar1));
    // Turned on again before the outcome is examined, so it is usable both after a failure, which
    // keeps the dialog open for another try, and when the dialog is next shown after a success.
    btnSave->setEnabled(true);
    if (!o.ok()) {
        ProgressBar1->setValue(0);
        ShowOutcome(o);
        return;
    }
    // Set by hand, so the bar ends full even if the last progress report stood lower, say at 97.
    ProgressBar1->setValue(100);
    ui::Info(doneMessage);
    accept();
}

void TF_Ztgl_BackUp::btnOKClick() {
    runCopy(
        QStringLiteral("备份路径必须填写！"),
        [this](const db::Progress& p) { return datacare::BackupAccountSet(accountSet(), tPath->text(), p); },
        QStringLiteral("备份完成！"));
}

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent)
    : AccountSetFileDialog(parent, QStringLiteral("F_Ztgl_Restore"), QStringLiteral("从备份文件恢复帐套数据"),
                           QStringLiteral("用所选的备份文件替换帐套的数据。只接受本系统的数据库文件。"), true) {}

// Follows the same course as the backup, but here the path names the file to read from.
void TF_Ztgl_Restore::btnOKClick() {
    runCopy(
        QStringLiteral("恢复路径必须填写！"),
        [this](const db::Progress& p) { return datacare::RestoreAccountSet(accountSet(), tPath->text(), p); },
        QStringLiteral("恢复完成！"));
}

#include "moc_ztgl.cpp"
