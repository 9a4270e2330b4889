// The goods-in and goods-out report window over posted documents: the day
// and month summaries add up to the ledger, the lines follow the current
// row, a partner typed but not picked shows nothing; pictures under a
// display.
#include "services/test_posting_fixture.h"

#include "forms/formregistry.h"
#include "masterdata/partypicker.h"
#include "reports/rkrbyb.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace posting_test;

namespace {

class InOutFormsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        saveReceipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 10, 5}}, 50);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030410001")));
        savePurchaseReturn(QStringLiteral("CT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 3, 5}}, 15);
        ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030410001")));
        saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}}, 160);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
        MayViewCostPrice = MayViewSalePrice = true;
    }
    void TearDown() override {
        forms::ReleaseForm(QStringLiteral("TF_Rkrbyb"));
        forms::ReleaseForm(QStringLiteral("TF_Ckrbyb"));
        PostingTest::TearDown();
    }
    static double sumOf(forms::QueryView* v, const QString& field) {
        db::Query* q = v->query();
        double s = 0;
        for (int i = 0; i < q->recordCount(); ++i) {
            q->moveTo(i);
            s += q->field(field).asFloat();
        }
        return s;
    }
};

}  // namespace

TEST_F(InOutFormsTest, DayAndMonthTabs) {
    testing_support::ScriptedModals modals;
    TF_Rkrbyb* in = ui::ensureForm(F_Rkrbyb);
    in->FormActivate();
    EXPECT_EQ(in->windowTitle(), "入库日报月报");
    const double purchases = num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('cj','ct')");
    EXPECT_EQ(in->daySummary->value("gl_kdrq"), "2025-03-04");  // newest first
    EXPECT_EQ(in->dayLines->query()->recordCount(), 2);  // the receipt and the return behind the row
    EXPECT_NEAR(sumOf(in->daySummary, "zje"), purchases, 1e-6);
    in->cxPage->setCurrentIndex(1);
    EXPECT_NEAR(sumOf(in->monthSummary, "zje"), purchases, 1e-6);
    // A partner typed but not picked: nothing.
    in->cxPage->setCurrentIndex(0);
    in->tGhsName->setText(QStringLiteral("未选"));
    in->picker->hidePanel();
    in->btnSearch1Click();
    EXPECT_EQ(in->daySummary->query()->recordCount(), 0);
    in->picker->popup(QString());
    in->picker->pickCurrent();
    EXPECT_EQ(in->selectedPartner, GHS);
    EXPECT_NEAR(sumOf(in->daySummary, "zje"), purchases, 1e-6);

    TF_Ckrbyb* out = ui::ensureForm(F_Ckrbyb);
    out->FormActivate();
    EXPECT_EQ(out->windowTitle(), "出库日报月报");
    EXPECT_NEAR(sumOf(out->daySummary, "lr"), num("select sum(gl_lr) from jxc_goodslist where gl_flag in ('xs','xt')"), 1e-6);
    // Without the cost right the goods-in amounts and prints are hidden.
    MayViewCostPrice = false;
    in->FormActivate();
    EXPECT_FALSE(in->daySummary->grid()->column("zje")->visible());
    EXPECT_FALSE(in->btn_Prin->isEnabled());
}

TEST_F(InOutFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("rkrbyb"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    for (bool out : {false, true}) {
        InOutReportForm* f = out ? static_cast<InOutReportForm*>(ui::ensureForm(F_Ckrbyb))
                                 : static_cast<InOutReportForm*>(ui::ensureForm(F_Rkrbyb));
        f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
        f->show();
        f->FormActivate();
        shots.take(out ? QStringLiteral("out-day") : QStringLiteral("in-day"));
        f->cxPage->setCurrentIndex(1);
        shots.take(out ? QStringLiteral("out-month") : QStringLiteral("in-month"));
        f->hide();
    }
}
