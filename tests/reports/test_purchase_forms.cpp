// The goods purchase statistics window over posted receipts and returns:
// its tabs add up to the ledger, the search dialog narrows the first two
// tabs and not the class tab, the price comparison lists each goods'
// suppliers cheapest first, prices and prints follow the cost right.
#include "services/test_posting_fixture.h"

#include "forms/formregistry.h"
#include "forms/pickerpanel.h"
#include "masterdata/partypicker.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/reportpreview.h"
#include "forms/combos.h"
#include "reports/spcgtj.h"
#include "reports/spxsph.h"
#include "reports/ywycgtj.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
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
    // The first page of a print as a picture under STOCKARA_SHOTS, to be looked at.
    static void keepPicture(const report::Prepared& pr, const QString& name) {
        const QString folder = qEnvironmentVariable("STOCKARA_SHOTS");
        if (folder.isEmpty() || pr.pages.isEmpty()) return;
        QDir().mkpath(folder);
        report::renderPageImage(pr.pages.front(), 110).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
    // The footer of a sum as the print shows it.
    static QString total(forms::QueryView* v, const QString& field) {
        const ui::GridColumn* c = v->grid()->column(field);
        const QString format = c->footerFormat().isEmpty() ? c->displayFormat() : c->footerFormat();
        return report::formatValue(QString::number(sumOf(v, field), 'f', 6), format);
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
    // Sales for the rankings and their charts.
    saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}, {CG3, 1, 80}, {G2, 5, 6}}, 270);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
    TF_Spxsph* r = ui::ensureForm(F_Spxsph);
    r->resize(r->size().boundedTo(shots.screen()->availableGeometry().size()));
    r->show();
    r->FormActivate();
    for (int i = 0; i < 5; ++i) {
        r->cxPage->setCurrentIndex(i);
        shots.take(QStringLiteral("rankings-%1").arg(i + 1));
    }
    // The charts of tabs 1 and 4, the picker over the goods.
    r->cxPage->setCurrentIndex(0);
    r->findChild<QTabWidget*>(QStringLiteral("cxTab1Inner"))->setCurrentIndex(1);
    shots.take(QStringLiteral("rankings-1-bars"));
    r->rPie->click();
    shots.take(QStringLiteral("rankings-1-pie"));
    r->cxPage->setCurrentIndex(3);
    r->findChild<QTabWidget*>(QStringLiteral("cxTab4Inner"))->setCurrentIndex(1);
    shots.take(QStringLiteral("rankings-4-pie"));
    r->cxPage->setCurrentIndex(1);
    r->goodsPicker->setCurrentEdit(r->tGoods[1]);
    r->goodsPicker->popup();
    shots.take(QStringLiteral("rankings-picker"));
    r->goodsPicker->hidePanel();
    r->hide();
    forms::ReleaseForm(QStringLiteral("TF_Spxsph"));
    // The salesman purchase statistics and its search dialog.
    TF_Ywycgtj* y = ui::ensureForm(F_Ywycgtj);
    y->resize(y->size().boundedTo(shots.screen()->availableGeometry().size()));
    y->show();
    y->FormActivate();
    for (int i = 0; i < 3; ++i) {
        y->cxPage->setCurrentIndex(i);
        shots.take(QStringLiteral("salesman-%1").arg(i + 1));
    }
    shots.takeDialog(modals, "TF_Ywycgtj_Cx", "salesman-search",
                     [](QDialog* d) { static_cast<TF_Ywycgtj_Cx*>(d)->FormActivate(); });
    y->btn_Search1Click();
    shots.takeDialog(modals, "TF_Ywycgtj_Cx", "salesman-search-picker", [](QDialog* d) {
        auto* cx = static_cast<TF_Ywycgtj_Cx*>(d);
        cx->FormActivate();
        cx->ghsPicker->popup();
    });
    y->btn_Search1Click();
    y->hide();
    forms::ReleaseForm(QStringLiteral("TF_Ywycgtj"));
    ui::releaseForm(F_Ywycgtj_Cx);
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
    // The dialog's kinds: "付款单" restricts nothing, like "所有单据".
    f->cxPage->setCurrentIndex(0);
    const int documents = f->documents->query()->recordCount();
    struct Kind {
        int index;
        int rows;
    };
    for (const Kind& k : {Kind{0, documents}, Kind{1, documents - 1}, Kind{2, 1}, Kind{3, documents}}) {
        SCOPED_TRACE(k.index);
        modals.on("TF_Ywycgtj_Cx", [&](QDialog* d) {
            auto* cx = static_cast<TF_Ywycgtj_Cx*>(d);
            cx->FormActivate();
            cx->comDj->setCurrentIndex(k.index);
            return int(QDialog::Accepted);
        });
        f->btn_Search1Click();
        EXPECT_EQ(f->documents->query()->recordCount(), k.rows);
    }
    // A purchaser code not in the list: the first entry, every purchaser.
    f->setFormArgs({QString(), QStringLiteral("999999")});
    f->FormActivate();
    EXPECT_EQ(f->comUser->currentIndex(), 0);
    EXPECT_EQ(f->comUser->currentText(), "所有业务员");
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
    // The one-goods tab stands on the goods the goods list stands on.
    f->cxPage->setCurrentIndex(2);
    EXPECT_EQ(f->lblGoods[0]->text(), "商品编号：" + f->goodsPicker->currentKey());
    EXPECT_TRUE(f->byType->query()->active());
    forms::ReleaseForm(QStringLiteral("TF_Spxsph"));
}

// The prints of the purchase windows: each list with the totals the way
// the shop's printed lists caption them, pictured for a look.
TEST_F(PurchaseFormsTest, PrintsCarryTheirCaptionedTotals) {
    testing_support::ScriptedModals modals;
    QVector<report::Prepared> printed;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        printed << static_cast<report::PreviewDialog*>(d)->prepared();
        keepPicture(printed.last(), QStringLiteral("purchase-print-%1").arg(printed.size()));
        return int(QDialog::Rejected);
    });
    exec("update jxc_user set u_cg=1 where u_sn=?", {STAFF});
    TF_Spcgtj* f = ui::ensureForm(F_Spcgtj);
    f->FormActivate();
    struct Case {
        forms::QueryView* view;
        int tab;
        QString title, count;
        QVector<QPair<QString, QString>> sums;  // caption, field
    };
    const QVector<Case> goods{
        {f->lines, 0, "商品采购统计", "记录数：%1", {{"数量合计：", "gl_sl"}, {"金额合计：", "gl_zje"}}},
        {f->summary, 1, "商品采购汇总表", "共%1条记录", {{"总数量：", "sl"}, {"总金额：", "zje"}}},
        {f->classes, 2, "商品采购分类汇总表", "共%1条记录", {{"总数量：", "sl"}, {"总金额：", "zje"}}},
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.title.toStdString());
        ASSERT_FALSE(printed.isEmpty());
        const report::Prepared& pr = printed.last();
        EXPECT_TRUE(pr.containsText(c.title));
        EXPECT_TRUE(pr.containsText(c.count.arg(c.view->query()->recordCount())));
        for (const auto& [caption, field] : c.sums) EXPECT_TRUE(pr.containsText(caption + total(c.view, field))) << caption.toStdString();
    };
    for (const Case& c : goods) {
        f->cxPage->setCurrentIndex(c.tab);
        f->btn_PrinClick();
        check(c);
    }
    EXPECT_TRUE(printed[0].containsText("采购日期：2025-03-01 至 2025-03-05"));
    EXPECT_TRUE(printed[1].containsText("供货商"));
    // The chart and the price comparison print nothing.
    for (int tab : {3, 4}) {
        f->cxPage->setCurrentIndex(tab);
        f->btn_PrinClick();
    }
    EXPECT_EQ(printed.size(), 3);

    TF_Ywycgtj* y = ui::ensureForm(F_Ywycgtj);
    y->FormActivate();
    const QVector<Case> salesman{
        {y->documents, 0, "业务员采购单据表", "记录数：%1", {{"合计应付金额：", "yfje"}, {"合计实付金额：", "sfje"}}},
        {y->lines, 1, "业务员采购商品明细表", "记录数：%1", {{"数量合计：", "gl_sl"}, {"金额合计：", "gl_zje"}}},
        {y->summary, 2, "商品采购汇总表", "共%1条记录", {{"总数量：", "sl"}, {"总金额：", "zje"}}},
    };
    for (const Case& c : salesman) {
        y->cxPage->setCurrentIndex(c.tab);
        ASSERT_TRUE(c.view->hasRows());
        y->btn_PrinClick();
        check(c);
    }
    EXPECT_EQ(printed.size(), 6);
    EXPECT_TRUE(printed[3].containsText("统计日期：2025-03-01 至 2025-03-05"));
    // An empty view prints nothing.
    y->period.from->setDate(QDate(2024, 1, 1));
    y->period.to->setDate(QDate(2024, 1, 2));
    y->btnSearch1Click();
    y->btn_PrinClick();
    EXPECT_EQ(printed.size(), 6);
    forms::ReleaseForm(QStringLiteral("TF_Ywycgtj"));
    ui::releaseForm(F_Ywycgtj_Cx);
}

// The rankings' goods picker, the one-goods tab's labels, the tab changes
// and the prints of every tab with their rights.
TEST_F(PurchaseFormsTest, RankingsPickerTabsAndPrints) {
    testing_support::ScriptedModals modals;
    QVector<report::Prepared> printed;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        printed << static_cast<report::PreviewDialog*>(d)->prepared();
        keepPicture(printed.last(), QStringLiteral("rankings-print-%1").arg(printed.size()));
        return int(QDialog::Rejected);
    });
    saveSale(QStringLiteral("XS25030410001"), QStringLiteral("2025-03-04"), W1, {{G1, 20, 8}, {CG3, 1, 80}}, 240);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030410001")));
    TF_Spxsph* f = ui::ensureForm(F_Spxsph);
    f->show();
    f->FormActivate();
    // Typing in the goods box opens the picker on the goods that match;
    // the pick narrows the tab to that goods.
    f->tGoods[0]->setText(QStringLiteral("血压"));
    emit f->tGoods[0]->textEdited(QStringLiteral("血压"));
    ASSERT_TRUE(f->goodsPicker->isShown());
    EXPECT_EQ(f->goodsPicker->grid()->rowCount(), 1);
    f->goodsPicker->pickCurrent();
    EXPECT_EQ(f->tGoods[0]->text(), "血压计");
    EXPECT_EQ(f->basic->query()->recordCount(), 1);
    EXPECT_EQ(f->basic->value("g_sn"), CG3);
    // The class tab starts over: this month, no goods.
    f->tGoods[1]->setText(QStringLiteral("旧"));
    f->period[1].from->setDate(QDate(2024, 1, 1));
    f->cxPage->setCurrentIndex(1);
    EXPECT_TRUE(f->tGoods[1]->text().isEmpty());
    EXPECT_EQ(f->period[1].from->date(), QDate(2025, 3, 1));
    // The one-goods tab takes the goods standing in the list.
    f->cxPage->setCurrentIndex(2);
    EXPECT_EQ(f->tGoods[2]->text(), "血压计");
    EXPECT_EQ(f->lblGoods[0]->text(), "商品编号：" + CG3);
    EXPECT_EQ(f->lblGoods[1]->text(), "商品名称：血压计");
    ASSERT_TRUE(f->byType->query()->active());
    EXPECT_NEAR(sumOf(f->byType, "xssl"), 1, 1e-9);
    f->btnPrintClick();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].containsText("按客户类型统计"));
    EXPECT_TRUE(printed[0].containsText("客户类型"));
    EXPECT_TRUE(printed[0].containsText("消费数量"));
    EXPECT_TRUE(printed[0].containsText("商品编号：" + CG3));
    f->oneGoodsTabs->setCurrentIndex(1);
    f->btnPrintClick();
    EXPECT_TRUE(printed.last().containsText("按所属地区统计"));
    EXPECT_TRUE(printed.last().containsText("所属地区"));
    f->oneGoodsTabs->setCurrentIndex(2);
    f->btnPrintClick();
    EXPECT_TRUE(printed.last().containsText("按客户名称统计"));
    // An empty goods box empties the labels and leaves the list.
    f->tGoods[2]->clear();
    f->search();
    EXPECT_EQ(f->lblGoods[0]->text(), "商品编号：");
    EXPECT_TRUE(f->byCustomer->hasRows());
    // Tabs 4 and 5 print their lists; 5 names its warehouse.
    f->cxPage->setCurrentIndex(3);
    f->btnPrintClick();
    EXPECT_TRUE(printed.last().containsText("商品销售客户排行统计"));
    EXPECT_TRUE(printed.last().containsText("总毛利率(%)"));
    f->cxPage->setCurrentIndex(4);
    f->btnPrintClick();
    EXPECT_TRUE(printed.last().containsText("周转比率(%)"));
    EXPECT_TRUE(printed.last().containsText("统计仓库：所有仓库"));
    EXPECT_TRUE(printed.last().containsText("当前库存"));
    f->cxPage->setCurrentIndex(0);
    f->btnPrintClick();
    EXPECT_TRUE(printed.last().containsText("商品销售排行统计"));
    EXPECT_TRUE(printed.last().containsText("总销售金额"));
    EXPECT_EQ(printed.size(), 6);
    // Without the cost right only the slow movers print.
    MayViewCostPrice = false;
    f->FormActivate();
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(f->btnPrint[t]->isEnabled()) << t;
    EXPECT_TRUE(f->btnPrint[4]->isEnabled());
    f->btnPrintClick();
    EXPECT_EQ(printed.size(), 6);
    f->hide();
    forms::ReleaseForm(QStringLiteral("TF_Spxsph"));
}

// Opened from another window than the main one (the staff window, the
// business analysis), each window checks its own right: without it the
// window says so, reads nothing and closes.
TEST_F(PurchaseFormsTest, EachWindowChecksItsOwnRight) {
    testing_support::ScriptedMessages messages;
    TF_Spcgtj* goods = ui::ensureForm(F_Spcgtj);
    TF_Spxsph* rankings = ui::ensureForm(F_Spxsph);
    TF_Ywycgtj* salesman = ui::ensureForm(F_Ywycgtj);
    struct Case {
        QDialog* form;
        forms::QueryView* view;
        const char* says;
    };
    const QVector<Case> cases{{goods, goods->lines, "您没有权限进行商品采购统计！"},
                              {rankings, rankings->basic, "您没有权限进行商品销售排行！"},
                              {salesman, salesman->documents, "您没有权限进行业务员采购统计！"}};
    testing_support::loginClerk(QStringLiteral("tjgl"), QString(40, QLatin1Char('0')));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        messages.clear();
        c.form->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.saw(QString::fromUtf8(c.says)));
        EXPECT_FALSE(c.form->isVisible());
        EXPECT_FALSE(c.view->query()->active());
    }
    testing_support::loginAdministrator();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        messages.clear();
        c.form->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(c.form->isVisible());
        EXPECT_TRUE(c.view->query()->active());
        c.form->hide();
    }
    forms::ReleaseForm(QStringLiteral("TF_Spxsph"));
    forms::ReleaseForm(QStringLiteral("TF_Ywycgtj"));
}
