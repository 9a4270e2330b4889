// The goods-in and goods-out report window over posted documents: the day
// and month summaries add up to the ledger, the lines follow the current
// row, a partner typed but not picked shows nothing; pictures under a
// display.
#include "services/test_posting_fixture.h"

#include "forms/formregistry.h"
#include "masterdata/partypicker.h"
#include "reports/rkrbyb.h"
#include "platform/report/report.h"
#include "platform/ui/reportpreview.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QDir>

#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

using namespace posting_test;

namespace {

// Posts a receipt of 10, a return of 3 and a sale of 20 of one article, all dated 2025-03-04, then
// drives the goods-in and goods-out windows over them. Expected totals are read from the ledger
// table jxc_goodslist, so a window is measured against what posting really wrote. Both windows are
// reached through their common base InOutReportForm where a check applies to each. Report previews
// are caught by a scripted modal, which keeps the prepared pages for inspection. The viewing
// rights are globals shared by the tests, so the set-up grants them anew each time.
class InOutFormsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        openStock();
        saveReceipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 10, 5}}, 50);
        // A posting that fails here ends the set-up, and gtest then skips the test body, so no
        // window is checked against a half-filled ledger.
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030410001")));
        savePurchaseReturn(QStringLiteral("CT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 3, 5}}, 15);
        ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030410001")));
        saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}}, 160);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
        // Tests below switch these off and may end that way; without the reset the next test in
        // the same process would find columns hidden and printing disabled.
        MayViewCostPrice = MayViewSalePrice = true;
    }
    void TearDown() override {
        forms::ReleaseForm(QStringLiteral("TF_Rkrbyb"));
        forms::ReleaseForm(QStringLiteral("TF_Ckrbyb"));
        PostingTest::TearDown();
    }
    // Walks the query's own cursor, so the last record is current afterwards; checks that depend
    // on the current row must come before it. An empty result adds up to 0.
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
    // One total serves day and month alike, since every document lies on the same day of the same
    // month.
    const double purchases = num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('cj','ct')");
    EXPECT_EQ(in->daySummary->value("gl_kdrq"), "2025-03-04");  // newest first
    // Counted before sumOf moves the summary's cursor, as the lines belong to the current row.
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
    EXPECT_EQ(in->lblPartner->text(), "未从列表选定，无数据");
    // Opened with an empty text, then the current entry is taken. No search is clicked afterwards:
    // the pick itself must refill the summary.
    in->picker->popup(QString());
    in->picker->pickCurrent();
    EXPECT_EQ(in->selectedPartner, GHS);
    EXPECT_NEAR(sumOf(in->daySummary, "zje"), purchases, 1e-6);
    EXPECT_EQ(in->lblPartner->text(), "");
    // Another name typed afterwards still filters on the one picked, and the
    // window says so.
    in->tGhsName->setText(QStringLiteral("别家"));
    in->picker->hidePanel();
    in->btnSearch1Click();
    EXPECT_NEAR(sumOf(in->daySummary, "zje"), purchases, 1e-6);
    EXPECT_EQ(in->lblPartner->text(), "按：" + in->selectedPartnerName);
    // Without this, an empty name would let the label check above pass on the bare prefix.
    EXPECT_FALSE(in->selectedPartnerName.isEmpty());

    TF_Ckrbyb* out = ui::ensureForm(F_Ckrbyb);
    out->FormActivate();
    EXPECT_EQ(out->windowTitle(), "出库日报月报");
    EXPECT_NEAR(sumOf(out->daySummary, "lr"), num("select sum(gl_lr) from jxc_goodslist where gl_flag in ('xs','xt')"), 1e-6);
    // Without the cost right the goods-in amounts and prints are hidden.
    MayViewCostPrice = false;
    // The changed right reaches a window that is already built only when it is activated again.
    in->FormActivate();
    EXPECT_FALSE(in->daySummary->grid()->column("zje")->visible());
    EXPECT_FALSE(in->btn_Prin->isEnabled());
}

// The four reports of the two windows: title, period, columns, the count
// and the sums of the report; pictured under STOCKARA_SHOTS for a look.
TEST_F(InOutFormsTest, ReportsOfBothWindows) {
    testing_support::ScriptedModals modals;
    QVector<report::Prepared> printed;
    // Stands in for the preview window: keeps a copy of the prepared report and answers Rejected,
    // so the test never waits for a user.
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        printed << static_cast<report::PreviewDialog*>(d)->prepared();
        const QString folder = qEnvironmentVariable("STOCKARA_SHOTS");
        if (!folder.isEmpty() && !printed.last().pages.isEmpty()) {
            QDir().mkpath(folder);
            // The report is already appended, so the pictures are numbered from 1.
            report::renderPageImage(printed.last().pages.front(), 110)
                .save(QDir(folder).filePath(QStringLiteral("inout-print-%1.png").arg(printed.size())));
        }
        return int(QDialog::Rejected);
    });
    struct Case {
        bool out, month;
        const char* title;
        const char* period;
        QStringList captions;
    };
    // The day and month reports of goods-out differ in one caption: the day's "销售额" is the month's
    // "总金额".
    const QVector<Case> cases{
        {false, false, "入库商品日报表", "查询日期：2025-03-01 至 2025-03-05", {"供货商名称", "日期", "总金额"}},
        {false, true, "入库商品月报表", "查询日期：2025年 03月 至 2025年 03月", {"供货商名称", "月份", "总金额"}},
        {true, false, "出库商品日报表", "查询日期：2025-03-01 至 2025-03-05", {"客户名称", "日期", "销售额", "销售成本", "毛利"}},
        {true, true, "出库商品月报表", "查询日期：2025年 03月 至 2025年 03月", {"客户名称", "月份", "总金额", "销售成本", "毛利"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        InOutReportForm* f = c.out ? static_cast<InOutReportForm*>(ui::ensureForm(F_Ckrbyb))
                                   : static_cast<InOutReportForm*>(ui::ensureForm(F_Rkrbyb));
        f->FormActivate();
        f->cxPage->setCurrentIndex(c.month ? 1 : 0);
        const int before = printed.size();
        c.month ? f->btn_Prin1Click() : f->btn_PrinClick();
        // Exactly one new preview per click; going on without it would examine the previous case's
        // report, or none at all in the first case.
        ASSERT_EQ(printed.size(), before + 1);
        const report::Prepared& pr = printed.last();
        EXPECT_TRUE(pr.containsText(QString::fromUtf8(c.title)));
        EXPECT_TRUE(pr.containsText(QString::fromUtf8(c.period)));
        for (const QString& caption : c.captions) EXPECT_TRUE(pr.containsText(caption)) << caption.toStdString();
        EXPECT_TRUE(pr.containsText(QStringLiteral("合计")));
        forms::QueryView* v = c.month ? f->monthSummary : f->daySummary;
        EXPECT_TRUE(pr.containsText(QStringLiteral("记录数：%1").arg(v->query()->recordCount())));
    }
    // Without the rights, or over an empty view, nothing is printed.
    MayViewSalePrice = false;
    TF_Ckrbyb* out = ui::ensureForm(F_Ckrbyb);
    out->FormActivate();
    EXPECT_FALSE(out->btn_Prin->isEnabled());
    // Called directly, past the disabled button, so the handler itself has to refuse.
    out->btn_PrinClick();
    // Given back so that the empty view alone accounts for the next print being refused.
    MayViewSalePrice = true;
    TF_Rkrbyb* in = ui::ensureForm(F_Rkrbyb);
    in->FormActivate();
    in->tGhsName->setText(QStringLiteral("未选"));
    in->btnSearch1Click();
    in->btn_PrinClick();
    // Still the four reports of the loop: neither attempt above added one.
    EXPECT_EQ(printed.size(), cases.size());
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
        // A name typed but not picked: the window says which partner filters.
        f->tGhsName->setText(QStringLiteral("未选"));
        f->picker->hidePanel();
        f->btnSearch1Click();
        shots.take(out ? QStringLiteral("out-day-typed") : QStringLiteral("in-day-typed"));
        // The unpicked name stays in the field, so the month page is pictured under it too.
        f->cxPage->setCurrentIndex(1);
        shots.take(out ? QStringLiteral("out-month") : QStringLiteral("in-month"));
        f->hide();
    }
}
