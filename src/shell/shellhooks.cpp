#include "shell/shellhooks.h"

#include "common/stockledger.h"
#include "data/upgrade.h"

// Member gift instalments belong to the member postings of the services
// layer; reached through their published name until that unit is linked.
void ReleaseMemberGiftInstalments() __attribute__((weak));

namespace shell {

bool RunSchemaUpgrade() { return UpgradeDatabaseSchema(); }

void RunGiftInstalmentRelease() {
    if (ReleaseMemberGiftInstalments) ReleaseMemberGiftInstalments();
}

void RunDailyStockTotals(const QString& month) {
    RefreshDailyStockTotals(month);
}

MainFormHooks& mainFormHooks() {
    static MainFormHooks h;
    return h;
}

}  // namespace shell
