// Work the main window and the login start but other parts of the system do:
// the steps of the login sequence that live in the data and services
// layers, the timed jobs (reminders, backup, e-mail report) that later
// shell forms fill in, and the test mail the settings form sends through the
// office's mail sender. A hook that nobody set does nothing.
#pragma once

#include <QString>
#include <functional>

namespace shell {

// Login sequence steps.
// UpgradeDatabaseSchema; false when a step failed (it has shown why).
bool RunSchemaUpgrade();
void RunGiftInstalmentRelease();    // ReleaseMemberGiftInstalments
// Main window activation: the month totals of stock ("yyyy-MM").
void RunDailyStockTotals(const QString& month);

struct MainFormHooks {
    // Today's events and due reminders, once after start-up (shows TF_Sjtx
    // when due and marks the once-reminders as shown).
    std::function<void()> startupReminders;
    // The automatic backup and the backup at exit.
    std::function<void()> backupDatabase;
    // Removes backup files older than the configured number of days.
    std::function<void()> deleteBackupFiles;
    // Sends the daily e-mail report (TF_SendMail.sendmail).
    std::function<void()> sendMailReport;
};
MainFormHooks& mainFormHooks();

// The settings form's test mail with the mailbox as entered (password in
// clear), sent by the office's mail sender (office/sendmail.h, which sets
// it): CallerTag reads "ok" when it went out, otherwise *why says what
// failed. Unset, nothing is sent.
using TestMail = std::function<void(int kind, const QString& address, const QString& server,
                                    const QString& password, QString* why)>;
TestMail& testMailHook();

}  // namespace shell
