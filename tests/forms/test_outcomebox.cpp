// The forms' side of the headless engine: the questions of the checks step
// asked before the un-audit, a "No" that ends it, and refusals shown with
// their icon.
#include "../services/test_posting_fixture.h"
#include "forms/outcomebox.h"
#include "support/scripted.h"

using namespace posting_test;

namespace {

class OutcomeBoxTest : public testing_support::Scripted<PostingTest> {
protected:
    void SetUp() override {
        testing_support::Scripted<PostingTest>::SetUp();
        openStock();
        saveSale(kNo, QStringLiteral("2025-03-05"), W1, {{G1, 2, 12}}, 24);
        ASSERT_TRUE(audit(QStringLiteral("XS"), kNo));
    }
    static int status() { return int(num(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {kNo})); }
    static inline const QString kNo = QStringLiteral("XS25030510001");
};

TEST_F(OutcomeBoxTest, UnauditAsksFirstAndShowsRefusals) {
    // "No" at the confirmation: nothing happens.
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(RunUnaudit(kNo));
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), QStringLiteral("您的操作将取消当前选中的已审核单据：XS25030510001，确认吗？"));
    EXPECT_EQ(msgs->shown()[0].title, ui::kTitleRemind);
    EXPECT_EQ(status(), 1);

    // "Yes": done, with no further box.
    msgs->clear();
    msgs->answer(ui::IDYES);
    EXPECT_TRUE(RunUnaudit(kNo));
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(status(), 0);

    // Not audited any more: the refusal in the system's warning box, no question.
    msgs->clear();
    EXPECT_FALSE(RunUnaudit(kNo));
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), QStringLiteral("单据：XS25030510001，不是已审核的单据，不能取消审核！"));
    EXPECT_EQ(msgs->shown()[0].title, ui::kTitleSystem);
    EXPECT_EQ(msgs->shown()[0].flags & 0xF0, int(ui::MB_ICONWARNING));

    // A failure of the engine shows with the error icon.
    msgs->clear();
    ShowOutcome(Outcome::failed(QStringLiteral("disk full")));
    EXPECT_EQ(msgs->shown()[0].flags & 0xF0, int(ui::MB_ICONERROR));
}

}  // namespace
