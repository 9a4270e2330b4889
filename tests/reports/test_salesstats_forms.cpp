// The sales statistics windows over documents the posting engine posted:
// the views' rows and footers, the filter dialog's customer shown beside
// the criteria, the salesperson handed over by the staff window and its
// own right check, the commission windows, the single-goods analysis, the
// prints; pictures of each page, chart and dialog under a display.
#include "services/test_posting_fixture.h"

#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/reportpreview.h"
#include "forms/combos.h"
#include "masterdata/partypicker.h"
#include "reports/posxs_tc.h"
#include "reports/spxstj.h"
#include "reports/spxstj_cx.h"
#include "reports/spxstj_fx.h"
#include "reports/ywyxstj.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

using namespace posting_test;
using testing_support::ScriptedModals;

namespace {

// Exercises the statistics windows headlessly against one small set of posted documents. The
// fixture posts a receipt, two sales and a customer return, then each test opens a window through
// its global pointer, activates it, works its tabs and buttons and compares the rows with sums
// taken straight from the ledger. Modal dialogs are answered by handlers that must be registered
// before the click that opens them, since the click returns only once the dialog has closed. The
// windows outlive a single call, so teardown releases them before the base fixture is taken down.
const QString FG3 = QStringLiteral("20000001");
const QString FKH2 = QStringLiteral("100002");

class SalesStatsFormsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // The print tests need the report templates in the test's own program folder. QFile::copy
        // never overwrites, so a template already there stays as it is.
        const QDir src(QStringLiteral(STOCKARA_SOURCE_DIR "/report"));
        for (const QString& f : src.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            QFile::copy(src.absoluteFilePath(f), os::programPath(QStringLiteral("report/") + f));
        testing_support::addCustomer(FKH2, QStringLiteral("二号客户"));
        // Two classes, so the class page and the class chart have something to split: G1 and G2 go
        // into 10, FG3 into 20.
        exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_key, gc_pid) values ('10','西药','10','0'), ('20','器械','20','0')");
        exec("update jxc_goods set gc_sn='10' where g_sn in (?, ?)", {G1, G2});
        addGoods(FG3, QStringLiteral("血压计"), 50);
        exec("update jxc_goods set gc_sn='20' where g_sn=?", {FG3});
        // Gives the salesperson a commission setting with the value 5, which the commission pages
        // work from.
        exec("update jxc_user set u_xs=1, u_tcfs=0, u_tc=5 where u_sn=?", {STAFF});
        openStock();
        // FG3 is received, 10 at 45, before the sale below takes 2 of them.
        saveReceipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{FG3, 10, 45}}, 450);
        ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ25030210001")));
        // Two lines, 80 + 160 = 240, with 100 passed as the last argument instead of the full sum,
        // unlike the next sale, where it equals the total of 30.
        saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 10, 8}, {FG3, 2, 80}}, 100);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
        saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W2, {{G2, 5, 6}}, 30);
        // The customer is changed between saving and posting, so that the ledger rows written by
        // the audit already carry FKH2. Done after the audit, the customer filter would find no
        // row for it.
        exec("update jxc_lsxsd set kh_sn=? where gl_djh='XS25030410001'", {FKH2});
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
        saveCustomerReturn(QStringLiteral("XT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 2, 8}}, 16);
        ASSERT_TRUE(audit(QStringLiteral("XT"), QStringLiteral("XT25030410001")));
        // Set for each test anew, because the rights are globals and the print test switches one
        // of them.
        MayViewCostPrice = MayViewSalePrice = true;
    }
    void TearDown() override {
        // The main windows are released by name, the dialogs below through their global pointers.
        // Both must be gone before the base teardown, and a new window added to these tests needs
        // its release here too.
        for (const char* f : {"TF_Spxstj", "TF_Ywyxstj", "TF_Posxs_Tc", "TF_Spxstj_Fx"}) forms::ReleaseForm(QString::fromLatin1(f));
        ui::releaseForm(F_Spxstj_Cx);
        ui::releaseForm(F_Ywyxstj_Cx);
        ui::releaseForm(F_Spxstj_Ghs);
        ui::releaseForm(F_Spxstj_Kh);
        PostingTest::TearDown();
    }
    // The expected value for the views, read from the sales and return rows without going through
    // the report code. The condition is pasted into the SQL as text, only its parameters are
    // bound; with no matching rows the result is 0, not null.
    static double ledgerZje(const QString& where = QStringLiteral("1=1"), const QVariantList& p = {}) {
        return num(QStringLiteral("select coalesce(sum(gl_zje),0) from jxc_goodslist where gl_flag in ('xs','xt') and ") + where, p);
    }
    // Σ of a field over a view's rows.
    static double sumOf(forms::QueryView* v, const QString& field) {
        // Walks the view's own query, so its current row afterwards is the last one. A test that
        // relies on the selected row has to position it again.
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

TEST_F(SalesStatsFormsTest, GoodsSalesPagesAndTheFilter) {
    ScriptedModals modals;
    TF_Spxstj* f = ui::ensureForm(F_Spxstj);
    f->FormActivate();
    EXPECT_EQ(f->comCk->currentText(), "所有仓库");
    // One row per posted goods line: two from the first sale, one from the second, one from the
    // return.
    EXPECT_EQ(f->q1->query()->recordCount(), 4);
    EXPECT_NEAR(sumOf(f->q1, "gl_zje"), ledgerZje(), 1e-6);
    f->cxPageControl2->setCurrentIndex(1);
    EXPECT_NEAR(sumOf(f->q2, "zje"), ledgerZje(), 1e-6);
    f->cxPageControl2->setCurrentIndex(2);
    // One row per goods class, 10 and 20.
    EXPECT_EQ(f->q3->query()->recordCount(), 2);
    f->cxPageControl2->setCurrentIndex(3);
    ASSERT_TRUE(f->chart1->drawn()) << ui::ChartModuleError().toStdString();
    EXPECT_EQ(f->chart1->labels(), (QStringList{"西药", "器械"}));
    EXPECT_TRUE(f->chart1->title().startsWith("分类销售额(2025-03-01至2025-03-05) 统计仓库：所有仓库"));
    f->rPie->click();
    EXPECT_EQ(f->chart1->style(), ui::SeriesChart::Style::Pie);

    // The filter dialog: a customer picked there restricts the first page,
    // and the page says so.
    modals.on("TF_Spxstj_Cx", [&](QDialog* d) {
        auto* cx = static_cast<TF_Spxstj_Cx*>(d);
        // The handler stands in for the dialog's event loop, so it runs the opening step itself
        // before touching the controls.
        cx->FormActivate();
        EXPECT_EQ(cx->windowTitle(), "过滤");
        cx->comDj->setCurrentIndex(1);  // 销售单
        cx->khPicker->popup(QStringLiteral("二号"));
        cx->khPicker->pickCurrent();
        // Accepted is what lets the caller take over the criteria; the checks after the click read
        // them from the window's filter.
        return int(QDialog::Accepted);
    });
    f->cxPageControl2->setCurrentIndex(0);
    f->btnFilterClick();
    EXPECT_EQ(f->filter.customerCode, FKH2);
    EXPECT_TRUE(f->lblFilter->text().contains("客户：二号客户")) << f->lblFilter->text().toStdString();
    // Built only for the failure message: it shows the SQL and parameters the first page would
    // use.
    const reports::Statement dbg = reports::GoodsSalesDetail(f->firstPageFilter());
    EXPECT_EQ(f->q1->query()->recordCount(), 1) << dbg.sql.toStdString() << " | " << QVariant(dbg.params).toStringList().join(",").toStdString()
        << " | " << text("select group_concat(ghs_sn || gl_flag) from jxc_goodslist").toStdString();
    // What is left is the one line of the second sale, 5 × 6 = 30.
    EXPECT_NEAR(sumOf(f->q1, "gl_zje"), 30, 1e-6);

    // The supplier page: every supplier, reset on entering.
    f->cxPageControl1->setCurrentIndex(1);
    EXPECT_EQ(f->tghs->text(), "全部供货商");
    EXPECT_EQ(f->q5->query()->recordCount(), count(QStringLiteral("jxc_ghsxx")));
    // The customer page: a customer chosen there restricts the first page too.
    f->cxPageControl1->setCurrentIndex(2);
    // Entering the customer page drops the customer picked in the filter dialog, so the totals
    // below cover all customers again.
    EXPECT_TRUE(f->filter.customerCode.isEmpty());
    EXPECT_NEAR(sumOf(f->q4, "xsje"), ledgerZje("ghs_sn in (select kh_sn from jxc_khxx)"), 1e-6);
    f->khPicker->popup(QStringLiteral("二号"));
    f->khPicker->pickCurrent();
    EXPECT_EQ(f->q4->query()->recordCount(), 1);
    f->rLowerChart->click();
    EXPECT_EQ(f->chart2->style(), ui::SeriesChart::Style::Pie);
    EXPECT_TRUE(f->chart2->legendVisible());
    // With a single customer left in the view, its slice is the whole pie.
    EXPECT_EQ(f->chart2->pieMarkTexts(), QStringList{"100%"});
    f->cxPageControl1->setCurrentIndex(0);
    // The dialog's choice was cleared above, so this text can only come from the customer picked
    // on the customer page.
    EXPECT_TRUE(f->lblFilter->text().contains("客户：二号客户"));
}

TEST_F(SalesStatsFormsTest, PrintsFollowTheRightsAndPrintTheirViews) {
    ScriptedModals modals;
    QStringList printed;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
        // One entry per preview opened, holding its page count. The size of the list is therefore
        // the number of prints, and it also numbers the pictures.
        printed << QString::number(pr.pages.size());
        if (!pr.pages.isEmpty())
            report::renderPageImage(pr.pages.front(), 110).save(QStringLiteral("/tmp/spxstj-print-%1.png").arg(printed.size()));
        return int(QDialog::Rejected);
    });
    TF_Spxstj* f = ui::ensureForm(F_Spxstj);
    f->FormActivate();
    for (int sub = 0; sub < 3; ++sub) {
        f->cxPageControl2->setCurrentIndex(sub);
        f->btnPrintClick();
    }
    f->cxPageControl1->setCurrentIndex(1);
    f->btnPrintClick();
    f->cxPageControl1->setCurrentIndex(2);
    f->btnPrintClick();
    f->rByClass->click();
    f->btnPrintClick();
    // Three sub-pages of the first tab, the suppliers, the customers, and the customers by class:
    // 3 + 1 + 1 + 1 = 6.
    EXPECT_EQ(printed.size(), 6);
    // Without the cost right the prints are off.
    MayViewCostPrice = false;
    // The right is applied on activation, so the window must be activated again after the flag
    // changes.
    f->FormActivate();
    EXPECT_FALSE(f->btnPrint1->isEnabled());
    EXPECT_FALSE(f->q1->grid()->column("gl_zcb")->visible());
    EXPECT_FALSE(f->q1->grid()->column("gl_lr")->visible());
    // Calls the handler directly, past the disabled button, to prove that the handler checks the
    // right itself.
    f->btnPrintClick();
    EXPECT_EQ(printed.size(), 6);
    // An empty view prints nothing.
    MayViewCostPrice = true;
    f->FormActivate();
    // No document is dated in these two days of 2024.
    f->period1.from->setDate(QDate(2024, 1, 1));
    f->period1.to->setDate(QDate(2024, 1, 2));
    f->btnPrintClick();
    EXPECT_EQ(printed.size(), 6);
}

TEST_F(SalesStatsFormsTest, SalesmanWindowFromTheStaffWindow) {
    ScriptedModals modals;
    TF_Ywyxstj* f = ui::ensureForm(F_Ywyxstj);
    // The arguments must be set before activation, which reads them and preselects the
    // salesperson.
    f->setFormArgs({QString(), STAFF});
    f->FormActivate();
    EXPECT_EQ(CurrentComboCode(f->comYwy), STAFF);
    // Two sales and one return; the return counts negative in the sum below, giving 254.
    EXPECT_EQ(f->qDocs->query()->recordCount(), 3);
    EXPECT_NEAR(sumOf(f->qDocs, "yfje"), 80 + 160 + 30 - 16, 1e-6);
    f->cxPageControl2->setCurrentIndex(1);
    EXPECT_NEAR(sumOf(f->qGoods, "zje"), ledgerZje(), 1e-6);
    // The commission page: 5 % of what was received.
    f->cxPageControl1->setCurrentIndex(1);
    EXPECT_GE(f->qSummary->query()->recordCount(), 1);
    f->rMxb->click();
    EXPECT_EQ(f->commissionViews->currentIndex(), 1);
    // The till's commission window shows the same summary rows.
    TF_Posxs_Tc* tc = ui::ensureForm(F_Posxs_Tc);
    tc->FormActivate();
    // Back to the summary before comparing with the till's window. Only the number of rows is
    // compared, not their contents.
    f->rHzb->click();
    EXPECT_EQ(tc->qSummary->query()->recordCount(), f->qSummary->query()->recordCount());
}

TEST_F(SalesStatsFormsTest, SingleGoodsAnalysisDialog) {
    ScriptedModals modals;
    // Stays at -1 if the dialog never opens, so the check after the click fails in that case too.
    int rows = -1;
    modals.on("TF_Spxstj_Fx", [&](QDialog* d) {
        auto* fx = static_cast<TF_Spxstj_Fx*>(d);
        fx->FormActivate();
        // Taken while the dialog is open, because closing it clears the rows it was built from.
        rows = fx->table->query()->recordCount();
        EXPECT_EQ(fx->spmc->text(), "阿莫西林胶囊");
        fx->cxPageControl1->setCurrentIndex(1);
        EXPECT_EQ(fx->chart->title(), "按日分析");
        fx->rMonth->click();
        EXPECT_EQ(fx->chart->labels(), QStringList{"2025-03"});
        EXPECT_EQ(fx->chart->values(), QVector<double>{8});
        // Goes through the dialog's own closing step, which empties the temporary table checked at
        // the end; returning a result alone would not run it.
        fx->reject();  // "退出"
        return int(QDialog::Rejected);
    });
    TF_Spxstj* f = ui::ensureForm(F_Spxstj);
    f->FormActivate();
    f->q1->grid()->setFocus();
    // The detail's newest row is the return of G1.
    f->btnAnalyseClick();
    EXPECT_EQ(rows, 9);
    EXPECT_EQ(count(QStringLiteral("jxc_tempspxf")), 0);  // closing clears the rows
}

// Pictures of every page, chart and dialog under a display.
TEST_F(SalesStatsFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("spxstj"));
    // Without a usable display the test is skipped with the reason, not failed.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    TF_Spxstj* f = ui::ensureForm(F_Spxstj);
    // Shrinks the window to the screen, so that no part of a picture falls outside it.
    f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
    f->show();
    f->FormActivate();
    // Picture names in the order of the sub-tabs; a moved tab would put the wrong name on its
    // picture.
    static const char* const subs[] = {"detail", "summary", "class", "chart-bars"};
    for (int i = 0; i < 4; ++i) {
        f->cxPageControl2->setCurrentIndex(i);
        shots.take(QString::fromLatin1(subs[i]));
    }
    f->rPie->click();
    shots.take(QStringLiteral("chart-pie"));
    f->cxPageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("suppliers"));
    f->cxPageControl1->setCurrentIndex(2);
    shots.take(QStringLiteral("customers"));
    f->rLowerChart->click();
    shots.take(QStringLiteral("customers-chart"));
    f->rByClass->click();
    shots.take(QStringLiteral("customers-by-class"));
    // Registers the picture for the next dialog of this class; it is taken when the filter button
    // is clicked below. The next two dialogs work the same way.
    shots.takeDialog(modals, "TF_Spxstj_Cx", "filter", [](QDialog* d) { static_cast<TF_Spxstj_Cx*>(d)->FormActivate(); });
    f->cxPageControl1->setCurrentIndex(0);
    f->btnFilterClick();
    shots.takeDialog(modals, "TF_Spxstj_Ghs", "advanced", [](QDialog* d) { static_cast<PartyAdvancedQuery*>(d)->FormActivate(); });
    f->cxPageControl1->setCurrentIndex(1);
    f->btnAdvancedClick();
    shots.takeDialog(modals, "TF_Spxstj_Fx", "analysis", [](QDialog* d) { static_cast<TF_Spxstj_Fx*>(d)->FormActivate(); });
    f->cxPageControl1->setCurrentIndex(0);
    // The analysis starts from a goods row, so the detail page is brought back first.
    f->cxPageControl2->setCurrentIndex(0);
    f->btnAnalyseClick();
    f->hide();

    TF_Ywyxstj* y = ui::ensureForm(F_Ywyxstj);
    y->resize(y->size().boundedTo(shots.screen()->availableGeometry().size()));
    y->show();
    y->FormActivate();
    shots.take(QStringLiteral("salesman-documents"));
    y->cxPageControl2->setCurrentIndex(1);
    shots.take(QStringLiteral("salesman-goods"));
    y->cxPageControl2->setCurrentIndex(2);
    shots.take(QStringLiteral("salesman-detail"));
    y->cxPageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("commission-summary"));
    y->rMxb->click();
    shots.take(QStringLiteral("commission-detail"));
    y->hide();
    TF_Posxs_Tc* tc = ui::ensureForm(F_Posxs_Tc);
    tc->show();
    tc->FormActivate();
    shots.take(QStringLiteral("pos-commission"));
    tc->hide();
}
