// The audit at save of the finance documents: wanted by cs_shdj, done only
// with the audit right, otherwise the document waits and the operator is told.
#include "services/finance/auditatsave.h"
#include "test_services_fixture.h"


TEST_F(ServicesTest, FinanceAuditAtSaveNeedsTheSettingAndTheRight) {
    struct Case {
        const char* setting;
        const char* rcgl;  // position 13 decides
        bool audit;
        bool notice;
    } cases[] = {
        {"0", "1111111111111", false, false},
        {"False", "1111111111111", false, false},
        {"True", "1111111111111", true, false},
        {"1", "1111111111110", false, true},
        {"", "1111111111110", false, true},  // an empty setting counts as on
    };
    testing_support::loginClerk(QStringLiteral("rcgl"), QStringLiteral("1111111111111"));
    for (const Case& c : cases) {
        testing_support::exec(QStringLiteral("update jxc_role set rcgl=? where r_sn='100002'"), {QString::fromLatin1(c.rcgl)});
        cs_shdj = QString::fromLatin1(c.setting);
        const finance::AuditAtSave d = finance::DecideAuditAtSave(QStringLiteral("rcgl"), 13, QStringLiteral("现金银行单据"));
        EXPECT_EQ(d.audit, c.audit) << c.setting << " " << c.rcgl;
        EXPECT_EQ(d.notice, c.notice ? QStringLiteral("您没有审核现金银行单据的权限，单据已保存为“未审核”状态！") : QString())
            << c.setting << " " << c.rcgl;
    }
}
