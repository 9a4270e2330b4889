/*
 * Links the login and the main window to work done in other layers: login steps are forwarded as
 * direct calls, while timed jobs and the test mail are replaceable function objects.
 */
#include "shell/shellhooks.h"

#include "data/upgrade.h"
#include "platform/ui/msgbox.h"
#include "services/admin/backup.h"
#include "services/posting/members_post.h"
#include "services/posting/stockledger.h"

namespace shell {

bool RunSchemaUpgrade() {
    QString error;
    if (UpgradeDatabaseSchema(&error)) return true;
    ui::MessageBox(error, ui::kTitleSystem, ui::MB_OK | ui::MB_ICONERROR);
    return false;
}

void RunGiftInstalmentRelease() {
    ReleaseMemberGiftInstalments();
}

void RunDailyStockTotals(const QString& month) {
    RefreshDailyStockTotals(month);
}

// The backup jobs are preset; the other two hooks start empty. Calling an empty std::function
// throws, so test before calling.
MainFormHooks& mainFormHooks() {
    static MainFormHooks h = [] {
        MainFormHooks d;
        // Shows nothing: a failure is written to the operation log.
        d.backupDatabase = [] { datacare::RunScheduledBackup(); };
        d.deleteBackupFiles = [] { datacare::DeleteOldBackupsBySettings(datacare::LoadBackupSettings().folder); };
        return d;
    }();
    return h;
}

TestMail& testMailHook() {
    static TestMail h;
    return h;
}

}  // namespace shell
