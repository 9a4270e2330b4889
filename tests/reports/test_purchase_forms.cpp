// The goods purchase statistics window over posted receipts and returns:
// its tabs add up to the ledger, the search dialog narrows the first two
// tabs and not the class tab, the price comparison lists each goods'
// suppliers cheapest first, prices and prints follow the cost right.
#include "services/test_posting_fixture.h"

#include "forms/formregistry.h"
#include "masterdata/partypicker.h"
#include "platform/ui/chart.h"
#include "forms/combos.h"
#include "reports/spcgtj.h"
#include "reports/spxsph.h"
#include "reports/ywycgtj.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

using namespace posting_test;

namespace {

const QString CG3 = QStringLiteral("20000001");

class PurchaseFormsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        testing_support::addSupplier(QStringLiteral("100002"), QStringLiteral("二号供货商"));
        addGoods(CG3, QStringLiteral("血压计"), 50);
        openStock();
        for (const auto& [no, supplier, price] : {std::tuple{"CJ25030210001", "100001", 50.0},
                                                  std::tuple{"CJ25030310001", "100002", 45.0}}) {
            saveReceipt(QString::fromLatin1(no), QStringLiteral("2025-03-03"), W1, {{CG3, 2, price}}, 2 * price);
            exec("update jxc_jhd set ghs_sn=? where j_sn=?", {QString::fromLatin1(supplier), QString::fromLatin1(no)});
            ASSERT_TRUE(audit(QStringLiteral("CJ"), QString::fromLatin1(no)));
        }
        savePurchaseReturn(QStringLiteral("CT25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 3, 5}}, 15);
        ASSERT_TRUE(audit(QStringLiteral("CT"), QStringLiteral("CT25030410001")));
        MayViewCostPrice = MayViewSalePrice = true;
    }
    void TearDown() override {
        forms::ReleaseForm(QStringLiteral("TF_Spcgtj"));
        ui::releaseForm(F_Spcgtj_Cx);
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

TEST_F(PurchaseFormsTest, TabsDialogAndPrices) {
    testing_support::ScriptedModals modals;
    TF_Spcgtj* f = ui::ensureForm(F_Spcgtj);
    f->FormActivate();
    const double all = num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('cj','ct')");
    EXPECT_NEAR(sumOf(f->lines, "gl_zje"), all, 1e-6);
    f->cxPage->setCurrentIndex(1);
    EXPECT_NEAR(sumOf(f->summary, "zje"), all, 1e-6);
    // The dialog: returns only.
    modals.on("TF_Spcgtj_Cx", [&](QDialog* d) {
        auto* cx = static_cast<TF_Spcgtj_Cx*>(d);
        cx->FormActivate();
        cx->comDj->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    f->btn_Search1Click();
    EXPECT_NEAR(sumOf(f->summary, "zje"), -15, 1e-6);
    // The class tab ignores it; the chart draws its rows.
    f->cxPage->setCurrentIndex(2);
    EXPECT_NEAR(sumOf(f->classes, "zje"), all, 1e-6);
    f->cxPage->setCurrentIndex(3);
    EXPECT_TRUE(f->chart->title().startsWith("分类采购额(2025-03-01至2025-03-05)"));
    f->rPie->click();
    EXPECT_EQ(f->chart->style(), ui::SeriesChart::Style::Pie);
    // Prices: the goods' suppliers cheapest first.
    f->criteria = reports::PurchaseFilter{};
    f->cxPage->setCurrentIndex(4);
    QStringList cg3;
    db::Query* q = f->prices->query();
    for (int i = 0; i < q->recordCount(); ++i) {
        q->moveTo(i);
        if (q->field("g_sn").asString() == CG3) cg3 << q->field("ghs_sn").asString();
    }
    EXPECT_EQ(cg3, (QStringList{"100002", "100001"}));
    // Without the cost right: no prices, no print.
    MayViewCostPrice = false;
    f->FormActivate();
    EXPECT_FALSE(f->btn_Prin->isEnabled());
    EXPECT_FALSE(f->prices->grid()->column("dj")->visible());
    EXPECT_FALSE(f->lines->grid()->column("gl_zje")->visible());
}

TEST_F(PurchaseFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("spcgtj"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    testing_support::ScriptedModals modals;
    TF_Spcgtj* f = ui::ensureForm(F_Spcgtj);
    f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
    f->show();
    f->FormActivate();
    static const char* const tabs[] = {"lines", "summary", "classes", "chart", "prices"};
    for (int i = 0; i < 5; ++i) {
        f->cxPage->setCurrentIndex(i);
        shots.take(QString::fromLatin1(tabs[i]));
    }
    shots.takeDialog(modals, "TF_Spcgtj_Cx", "search", [](QDialog* d) { static_cast<TF_Spcgtj_Cx*>(d)->FormActivate(); });
    f->cxPage->setCurrentIndex(0);
    f->btn_Search1Click();
    f->hide();
    TF_Spxsph* r = ui::ensureForm(F_Spxsph);
    r->resize(r->size().boundedTo(shots.screen()->availableGeometry().size()));
    r->show();
    r->FormActivate();
    for (int i = 0; i < 5; ++i) {
        r->cxPage->setCurrentIndex(i);
        shots.take(QStringLiteral("rankings-%1").arg(i + 1));
    }
    r->hide();
    forms::ReleaseForm(QStringLiteral("TF_Spxsph"));
}

// The salesman purchase statistics: the purchaser handed over by the staff
// window stands in the box; documents and lines equal the ledger; the
// documents' amounts hide without the cost right.
TEST_F(PurchaseFormsTest, SalesmanPurchases) {
    testing_support::ScriptedModals modals;
    exec("update jxc_user set u_cg=1 where u_sn=?", {STAFF});
    TF_Ywycgtj* f = ui::ensureForm(F_Ywycgtj);
    f->setFormArgs({QString(), STAFF});
    f->FormActivate();
    EXPECT_EQ(CurrentComboCode(f->comUser), STAFF);
    const double all = num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('cj','ct') and gl_kdrq >= '2025-03-01'");
    EXPECT_NEAR(sumOf(f->documents, "yfje"), all, 1e-6);
    f->cxPage->setCurrentIndex(1);
    EXPECT_NEAR(sumOf(f->lines, "gl_zje"), all, 1e-6);
    f->cxPage->setCurrentIndex(2);
    EXPECT_NEAR(sumOf(f->summary, "zje"), all, 1e-6);
    MayViewCostPrice = false;
    f->FormActivate();
    EXPECT_FALSE(f->documents->grid()->column("yfje")->visible());
    EXPECT_FALSE(f->documents->grid()->column("sfje")->visible());
    EXPECT_FALSE(f->btn_Prin->isEnabled());
    forms::ReleaseForm(QStringLiteral("TF_Ywycgtj"));
    ui::releaseForm(F_Ywycgtj_Cx);
}

// The sales rankings: the most sold first, the slow movers with the
// goods of stock only, the one-goods tab waits for its goods.
TEST_F(PurchaseFormsTest, Rankings) {
    testing_support::ScriptedModals modals;
    saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}, {CG3, 1, 80}}, 240);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
    TF_Spxsph* f = ui::ensureForm(F_Spxsph);
    f->FormActivate();
    ASSERT_GE(f->basic->query()->recordCount(), 2);
    EXPECT_EQ(f->basic->value("g_sn"), G1);
    f->cxPage->setCurrentIndex(4);
    EXPECT_EQ(f->slow->query()->recordCount(), 3);  // G1, G2 (stock only in the period), CG3
    EXPECT_EQ(f->slow->value("g_sn"), G2);          // unsold first
    f->cxPage->setCurrentIndex(2);
    EXPECT_FALSE(f->byType->query()->active());
    forms::ReleaseForm(QStringLiteral("TF_Spxsph"));
}
