#include "shell/shellhooks.h"

#include "common/members_post.h"
#include "common/stockledger.h"
#include "data/upgrade.h"

namespace shell {

bool RunSchemaUpgrade() { return UpgradeDatabaseSchema(); }

void RunGiftInstalmentRelease() {
    ReleaseMemberGiftInstalments();
}

void RunDailyStockTotals(const QString& month) {
    RefreshDailyStockTotals(month);
}

MainFormHooks& mainFormHooks() {
    static MainFormHooks h;
    return h;
}

}  // namespace shell
