// The till statistics windows over tickets the till wrote: criteria reach
// the statements (a cashier chosen is that cashier alone), held tickets
// listed red in the journal, tickets reprinted from every list, the charts
// of the rankings, the goods detail, the cashier summary with its tickets,
// the member windows' kind filter kept across openings, the payment
// records' deletion, rights on columns and prints, each print rendered;
// pictures of every window under a display.
#include "services/test_posstats_fixture.h"

#include "forms/combos.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/reportpreview.h"
#include "reports/posxs_hy.h"
#include "reports/posxs_lsz.h"
#include "reports/posxs_ph.h"
#include "reports/posxs_sytj.h"
#include "reports/posxs_tj.h"
#include "reports/wxcx.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>

using namespace posstats_test;
using testing_support::ScriptedMessages;
using testing_support::ScriptedModals;

namespace {

// Drives the till statistics windows through their own controls and slots, then compares grids,
// labels, charts and prints with the tickets of the base fixture and three payment records added
// here. SetUp gives every test both price rights, and a test that takes one away calls
// FormActivate again, since that is where a window applies the rights. ScriptedModals answers the
// dialogs a slot opens, so its handlers must be in place before the slot runs. The expected counts
// depend on one another: a change to the fixture's tickets shifts them in several tests.
class PosStatsFormsTest : public PosStatsTest {
protected:
    // The base fixture comes first because the payment records below use its ticket numbers t1 and
    // t2. The rights are globals that several tests switch off, so they are set again here for
    // each test.
    void SetUp() override {
        PosStatsTest::SetUp();
        testing_support::installShippedTemplates();
        c_name = QStringLiteral("康宁大药房");
        MayViewCostPrice = MayViewSalePrice = true;
        // The payment client's records: a WeChat payment of 12.34, one still
        // to be queried, an Alipay payment.
        exec("insert into jxc_wxfk (gl_djh, out_trade_no, auth_code, total_fee, refund_fee, trade_type, wx_flag, "
             "mch_create_ip, wx_time, a_name, err_msg, transaction_id, out_transaction_id) values "
             "(?, ?, '134567890123456789', 1234, 0, 'pay.weixin.micropay', 'pos', '192.168.1.5', "
             "'2025-03-02 10:00:00', '张', 'SUCCESS', 'T1', 'W1'), "
             "(?, ?, '134567890123456790', 1000, 0, '', 'pos', '192.168.1.5', '2025-03-03 11:00:00', '张三', "
             "'需要查询', '', ''), "
             "('XS25030410001', 'XS25030410001', '284567890123456791', 1500, 0, 'pay.alipay.micropay', 'spxs', "
             "'192.168.1.6', '2025-03-04 15:00:00', 'admin', 'SUCCESS', 'T3', 'A3')",
             {t1, t1, t2, t2});
    }
    // The windows live in global pointers beyond a single test. Releasing them makes the next
    // ensureForm start from a new window, without the tab, dates or filter left by the last test.
    // The list names all windows, though a test opens only some, and they go before the base
    // fixture is torn down.
    void TearDown() override {
        for (const char* f : {"TF_Posxs_Lsz", "TF_Posxs_Ph", "TF_Posxs_Tj", "TF_Posxs_Tjmx", "TF_Posxs_Sytj",
                              "TF_Posxs_Hy", "TF_Wxcx"})
            forms::ReleaseForm(QString::fromLatin1(f));
        PosStatsTest::TearDown();
    }
    // A query that has not been run counts as 0 rows, so an expected count above 0 also proves
    // that the window ran its query.
    static int rows(forms::QueryView* v) { return v->query()->active() ? v->query()->recordCount() : 0; }
    // Adds up the field by row number without moving the query to each row. Unlike rows() it does
    // not check that the query is active.
    static double sumOf(forms::QueryView* v, const QString& field) {
        db::Query* q = v->query();
        double s = 0;
        for (int i = 0; i < q->recordCount(); ++i) s += q->value(i, field).toDouble();
        return s;
    }
    // A click on the grid's row (a row of its query).
    static void clickRow(forms::QueryView* v, int row) {
        // The grid may show rows in another place than the query holds them, so the query's row is
        // translated by viewRow first. Setting the current index is enough for panels that follow
        // the current row; no mouse event is sent.
        ui::DataGrid* g = v->grid();
        g->view()->setCurrentIndex(g->view()->model()->index(g->viewRow(row), 0));
    }
    // findText matches the whole text by default, so "张" cannot pick "张三". The ASSERT leaves only
    // this helper: when the text is missing, the failure is recorded and the calling test goes on
    // with the old choice.
    static void choose(QComboBox* box, const QString& text) {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
    }
    // Previews answered: the first page of each kept as a picture, its texts
    // and page count recorded.
    struct Previews {
        // The handler keeps a pointer to this object, so the object must stay in place for as long
        // as previews can open. Tests declare it after the ScriptedModals it registers with.
        explicit Previews(ScriptedModals& modals, const QString& prefix) {
            modals.on("report::PreviewDialog", [this, prefix](QDialog* d) {
                const report::Prepared& p = static_cast<report::PreviewDialog*>(d)->prepared();
                // The pages are copied because the reference belongs to the dialog. The copy is
                // added before the picture is named, so picture numbers start at 1 while the tests
                // index shown from 0.
                shown << p;
                if (!p.pages.isEmpty())
                    report::renderPageImage(p.pages.front(), 110)
                        .save(QStringLiteral("/tmp/shots-posstats/print-%1-%2.png").arg(prefix).arg(shown.size()));
                // Rejected closes the preview at once, so the print slot returns to the test
                // without waiting for a user.
                return int(QDialog::Rejected);
            });
        }
        QVector<report::Prepared> shown;
    };
};

}  // namespace

TEST_F(PosStatsFormsTest, JournalTabsCashierAndReprint) {
    ScriptedModals modals;
    Previews previews(modals, QStringLiteral("lsz"));
    TF_Posxs_Lsz* f = ui::ensureForm(F_Posxs_Lsz);
    f->FormActivate();
    EXPECT_EQ(f->comSyy->currentText(), "所有收银员");
    EXPECT_EQ(f->comJbr->currentText(), "所有经办人");
    EXPECT_EQ(rows(f->qTickets), 5);
    // The held ticket is drawn red.
    ui::DataGrid* g = f->qTickets->grid();
    // The comparison works both ways: the held ticket h1 must have a colour of its own, and every
    // other ticket must have none.
    for (int r = 0; r < g->rowCount(); ++r)
        EXPECT_EQ(g->cellTextColor(r, "gl_djh").isValid(), g->value(r, "gl_djh").toString() == h1) << r;
    choose(f->comSyy, QStringLiteral("张"));
    f->searchPage();
    // "张三" is a cashier too, so a match on part of the name would bring in more than these 2
    // tickets.
    EXPECT_EQ(rows(f->qTickets), 2);
    EXPECT_DOUBLE_EQ(sumOf(f->qTickets, "pos_sfje"), 15);
    // Entering the lines runs their query; a keyword narrows them.
    f->cxPageControl1->setCurrentIndex(1);
    // Only the tab change comes before this count, so it must be the tab change that runs the
    // query.
    EXPECT_EQ(rows(f->qLines), 7);
    f->tkey->setText(QStringLiteral("李会员"));
    f->searchPage();
    EXPECT_EQ(rows(f->qLines), 1);
    // "查看单据" reprints the ticket of the current line.
    f->btnViewClick();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown.back().containsText(t2));
    // The same slot prints the list of the current tab: the lines here, the journal after the
    // change back to tab 0.
    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 2);
    EXPECT_TRUE(previews.shown.back().containsText("POS销售商品明细表"));
    f->cxPageControl1->setCurrentIndex(0);
    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 3);
    EXPECT_TRUE(previews.shown.back().containsText("POS销售流水账"));
    EXPECT_TRUE(previews.shown.back().containsText("2025-03-01"));

    // Without the sale-price right the lines hide prices and totals and do
    // not print.
    MayViewSalePrice = false;
    f->FormActivate();
    EXPECT_FALSE(f->qLines->grid()->column("pos_dj")->visible());
    EXPECT_FALSE(f->qLines->grid()->column("pos_zje")->visible());
    EXPECT_FALSE(f->btnPrint2->isEnabled());
    f->cxPageControl1->setCurrentIndex(1);
    // Calling the slot directly goes past the disabled button, so the unchanged count of 3 shows
    // that the slot itself refuses to print.
    f->btnPrintClick();
    EXPECT_EQ(previews.shown.size(), 3);
}

TEST_F(PosStatsFormsTest, RankingsGridsChartsAndPrints) {
    ScriptedModals modals;
    Previews previews(modals, QStringLiteral("ph"));
    TF_Posxs_Ph* f = ui::ensureForm(F_Posxs_Ph);
    f->FormActivate();
    EXPECT_EQ(rows(f->goods.view), 2);
    EXPECT_EQ(f->goods.period.from->date(), QDate(2025, 3, 1));
    // The chart of the goods' sales, then their quantities in a pie.
    f->goods.pages->setCurrentIndex(1);
    ASSERT_TRUE(f->goods.chart->drawn()) << ui::ChartModuleError().toStdString();
    EXPECT_EQ(f->goods.chart->labels(), (QStringList{"阿莫西林胶囊", "维生素C片"}));
    // Both goods sold for 20, so the sales alone could not show a mix-up of the rows. The
    // quantities 2 and 5 checked below do, as they follow the same order of labels.
    EXPECT_EQ(f->goods.chart->values(), (QVector<double>{20, 20}));
    EXPECT_EQ(f->goods.chart->valueTitle(), "总销售额");
    EXPECT_FALSE(f->goods.chart->legendVisible());
    f->goods.content->setCurrentIndex(1);
    f->goods.pie->click();
    EXPECT_EQ(f->goods.chart->style(), ui::SeriesChart::Style::Pie);
    EXPECT_TRUE(f->goods.chart->legendVisible());
    EXPECT_EQ(f->goods.chart->values(), (QVector<double>{2, 5}));
    // "最近一月" ends yesterday here.
    f->goods.period.presets->apply(ui::PeriodPreset::LastMonth);
    // The fixture's today is 2025-03-05, so a period ending yesterday ends on the 4th.
    EXPECT_EQ(f->goods.period.to->date(), QDate(2025, 3, 4));

    // Entering the cashier ranking starts it afresh; 张 is 张 alone.
    f->cxPageControl1->setCurrentIndex(1);
    // Page 0 is the grid. The cashier tab opens on it although the goods tab was left on its
    // chart.
    EXPECT_EQ(f->cashiers.pages->currentIndex(), 0);
    EXPECT_EQ(rows(f->cashiers.view), 3);
    choose(f->comSyy, QStringLiteral("张"));
    f->searchPage();
    EXPECT_EQ(rows(f->cashiers.view), 1);
    EXPECT_DOUBLE_EQ(sumOf(f->cashiers.view, "zje"), 15);

    // The class ranking: every class until one is chosen, the box empty.
    f->cxPageControl1->setCurrentIndex(2);
    EXPECT_EQ(f->tlb->text(), "");
    EXPECT_EQ(rows(f->classes.view), 2);
    f->tlb->setClass({QStringLiteral("抗生素"), QStringLiteral("1001")});
    // The signal is sent by hand after setClass. The list narrows without a call to searchPage, so
    // the window must search on the signal itself.
    emit f->tlb->chosen();
    EXPECT_EQ(rows(f->classes.view), 1);

    // The tabs are printed in order, so shown[0] to shown[2] match tabs 0 to 2.
    for (int tab = 0; tab < 3; ++tab) {
        f->cxPageControl1->setCurrentIndex(tab);
        f->btnPrintClick();
    }
    ASSERT_EQ(previews.shown.size(), 3);
    EXPECT_TRUE(previews.shown[0].containsText("POS商品销售排行"));
    EXPECT_TRUE(previews.shown[1].containsText("POS收银员销售排行"));
    EXPECT_TRUE(previews.shown[2].containsText("POS商品类别销售排行"));

    // Margins and prints need both price rights.
    MayViewCostPrice = false;
    // Only the cost right is missing, so the margin columns lr and lrl go while the sales total
    // zje stays.
    f->FormActivate();
    EXPECT_FALSE(f->goods.view->grid()->column("lr")->visible());
    EXPECT_FALSE(f->goods.view->grid()->column("lrl")->visible());
    EXPECT_TRUE(f->goods.view->grid()->column("zje")->visible());
    EXPECT_FALSE(f->goods.print->isEnabled());
    f->btnPrintClick();
    EXPECT_EQ(previews.shown.size(), 3);
    // No sales in the period: empty grid, no chart, no print.
    MayViewCostPrice = true;
    f->FormActivate();
    // Both dates move before searchPage, so the search sees the whole of April, in which the
    // fixture has no sales.
    f->goods.period.from->setDate(QDate(2025, 4, 1));
    f->goods.period.to->setDate(QDate(2025, 4, 30));
    f->searchPage();
    f->goods.pages->setCurrentIndex(1);
    EXPECT_TRUE(f->goods.chart->labels().isEmpty());
    f->btnPrintClick();
    EXPECT_EQ(previews.shown.size(), 3);
}

TEST_F(PosStatsFormsTest, GoodsStatisticsAndTheirDetail) {
    ScriptedModals modals;
    Previews previews(modals, QStringLiteral("tj"));
    // Starting at -1 tells a detail window that never opened from one that opened with no rows.
    int detailRows = -1, zhangRows = -1;
    QString shownName;
    // The handler stands in for the dialog's own run, so it has to call FormActivate itself before
    // the lines can be read. The results go into outer variables and are checked after
    // btnDetailClick returns.
    modals.on("TF_Posxs_Tjmx", [&](QDialog* d) {
        auto* m = static_cast<TF_Posxs_Tjmx*>(d);
        m->FormActivate();
        detailRows = rows(m->qLines);
        shownName = m->spmc->text();
        EXPECT_EQ(m->period.from->date(), QDate(2025, 3, 1));
        choose(m->comSyy, QStringLiteral("张"));
        m->btnSearchClick();
        zhangRows = rows(m->qLines);
        m->reject();
        return int(QDialog::Rejected);
    });
    TF_Posxs_Tj* f = ui::ensureForm(F_Posxs_Tj);
    f->FormActivate();
    EXPECT_EQ(rows(f->qGoods), 2);
    // The 7 are the 2 and 5 pieces which the rankings also count for these two goods.
    EXPECT_DOUBLE_EQ(sumOf(f->qGoods, "sl"), 7);  // the held ticket's 5 are not sold
    f->btnDetailClick();
    EXPECT_EQ(shownName, "阿莫西林胶囊");
    EXPECT_EQ(detailRows, 3);
    EXPECT_EQ(zhangRows, 2);
    // The detail window still exists after closing, but must not hold on to the goods it was
    // opened for.
    EXPECT_TRUE(F_Posxs_Tjmx->goods().isEmpty());
    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown[0].containsText("POS商品销售统计表"));
    // Without the sale-price right: quantities only, no print.
    MayViewSalePrice = false;
    f->FormActivate();
    EXPECT_FALSE(f->qGoods->grid()->column("zje")->visible());
    EXPECT_FALSE(f->btnPrint->isEnabled());
}

TEST_F(PosStatsFormsTest, CashierStatisticsToTheSecond) {
    ScriptedModals modals;
    Previews previews(modals, QStringLiteral("sytj"));
    TF_Posxs_Sytj* f = ui::ensureForm(F_Posxs_Sytj);
    f->FormActivate();
    EXPECT_EQ(f->time1->time(), QTime(0, 0, 0));
    EXPECT_EQ(f->time2->time(), QTime(23, 59, 59));
    EXPECT_EQ(rows(f->qLines), 6);
    // Printed while the lines are showing, so this is shown[0]. The reprinted ticket and the
    // summary follow as shown[1] and shown[2].
    f->btnPrintClick();
    f->rHzb->click();
    EXPECT_EQ(f->panels->currentIndex(), 1);
    EXPECT_EQ(rows(f->qCashiers), 3);
    // No row has been clicked yet: the summary opens on its first cashier, with that cashier's
    // tickets already listed below.
    EXPECT_EQ(f->lblCashier->text(), "收银员收银明细：张");
    EXPECT_EQ(rows(f->qTickets), 2);
    clickRow(f->qCashiers, 1);
    EXPECT_EQ(f->lblCashier->text(), "收银员收银明细：张三");
    EXPECT_EQ(rows(f->qTickets), 1);
    f->btnViewClick();
    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 3);
    EXPECT_TRUE(previews.shown[0].containsText("收银员收银明细表"));
    EXPECT_TRUE(previews.shown[1].containsText(t2));
    EXPECT_TRUE(previews.shown[2].containsText("收银员收银汇总表"));
    // The last second of a day: the ticket of 23:59:59 is in, the return of
    // 00:00:00 the next day is not.
    f->period.from->setDate(QDate(2025, 3, 4));
    f->period.to->setDate(QDate(2025, 3, 4));
    f->btnSearchClick();
    EXPECT_EQ(rows(f->qCashiers), 1);
    EXPECT_EQ(f->qCashiers->value("a_name"), "李四");
    // Without the cost right: no costs, no margins, no print of the lines.
    MayViewCostPrice = false;
    cs_jhzk = QStringLiteral("False");
    // Both globals above must be set before this call, which applies them to the columns and the
    // button.
    f->FormActivate();
    for (const char* c : {"pos_cbj", "pos_zcb", "lr", "pos_dzl"}) EXPECT_FALSE(f->qLines->grid()->column(c)->visible()) << c;
    EXPECT_FALSE(f->btnPrint->isEnabled());
}

TEST_F(PosStatsFormsTest, MemberStatisticsKeepTheirKindFilter) {
    ScriptedModals modals;
    TF_Posxs_Hy* f = ui::ensureForm(F_Posxs_Hy);
    f->FormActivate();
    EXPECT_EQ(f->comHyjb->currentText(), "所有级别");
    EXPECT_EQ(rows(f->qTickets), 3);
    // The first ticket is the return r1, and the caption names its kind as well as its number.
    EXPECT_EQ(f->lblTicket->text(), QStringLiteral("单据的详细信息：") + r1 + QStringLiteral("  销售退货单"));
    EXPECT_EQ(rows(f->qLines), 1);
    clickRow(f->qTickets, 2);
    EXPECT_EQ(rows(f->qLines), 3);
    // "销售退货单(&Z)" lists returns only, on both tabs, and stays chosen.
    f->btnFilter->menu()->actions()[2]->trigger();
    EXPECT_EQ(rows(f->qTickets), 1);
    // Closing and activating again keeps the same window object, which is where the chosen kind
    // survives.
    f->reject();
    f->FormActivate();
    EXPECT_EQ(f->ticketKind(), reports::PosTicketKind::Returns);
    EXPECT_TRUE(f->btnFilter->menu()->actions()[2]->isChecked());
    EXPECT_EQ(rows(f->qTickets), 1);
    f->cxPageControl1->setCurrentIndex(1);
    EXPECT_EQ(rows(f->qLedger), 1);
    choose(f->comHyjb, QStringLiteral("银卡"));
    f->btnFilter->menu()->actions()[0]->trigger();
    EXPECT_EQ(rows(f->qLedger), 1);
    // Action 0 lifts the filter to returns: the silver card's one row is t2 and not the return r1.
    EXPECT_EQ(f->qLedger->value("gl_djh"), t2);
    // The lower panel follows the window's height.
    f->show();
    f->resize(1000, 640);
    // The formula used below would give (640 - 260) / 2 - 30 = 160 here, so 205 acts as the least
    // height. At 900 it gives 290 for the panel, and 254 for the grid after taking off 36.
    EXPECT_EQ(f->pnlLines->maximumHeight(), 205);
    f->resize(1000, 900);
    EXPECT_EQ(f->pnlLines->maximumHeight(), (900 - 260) / 2 - 30);
    EXPECT_EQ(f->qLines->grid()->maximumHeight(), (900 - 260) / 2 - 30 - 36);
    f->hide();
    // Without the sale-price right no ticket is shown.
    MayViewSalePrice = false;
    f->FormActivate();
    EXPECT_FALSE(f->btnView->isEnabled());
    EXPECT_FALSE(f->qLedger->grid()->column("gl_zje")->visible());
    EXPECT_FALSE(f->qLedger->grid()->column("lrl")->visible());
}

TEST_F(PosStatsFormsTest, PaymentRecordsDeleteAndPrint) {
    ScriptedModals modals;
    ScriptedMessages msgs;
    Previews previews(modals, QStringLiteral("wxcx"));
    TF_Wxcx* f = ui::ensureForm(F_Wxcx);
    f->FormActivate();
    EXPECT_EQ(rows(f->qRecords), 3);
    // total_fee is stored in hundredths, so 1234 shows as 12.34. The record stands in row 2
    // because the list runs from newest to oldest and its payment of 2 March is the earliest.
    EXPECT_EQ(f->qRecords->grid()->displayText(2, "je"), "12.34");
    f->comZffs->setCurrentIndex(1);
    f->btnSearchClick();
    // The two payment kinds split the three records into 2 and 1, so the record with an empty
    // trade_type still belongs to one of them.
    EXPECT_EQ(rows(f->qRecords), 2);
    f->comZffs->setCurrentIndex(2);
    f->btnSearchClick();
    EXPECT_EQ(rows(f->qRecords), 1);
    f->comZffs->setCurrentIndex(0);
    f->tkey->setText(QStringLiteral("张"));
    f->btnSearchClick();
    // The keyword matches part of a name, unlike the cashier box of the other windows: it finds
    // "张" and "张三". Their 12.34 and 10.00 make the printed total of 22.34.
    EXPECT_EQ(rows(f->qRecords), 2);

    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown[0].containsText("微信支付宝付款信息表"));
    EXPECT_TRUE(previews.shown[0].containsText("金额合计：22.34"));

    // "No" keeps the record; "Yes" deletes the current one and logs it.
    f->tkey->clear();
    f->btnSearchClick();
    clickRow(f->qRecords, 2);
    // The answer has to be set before the slot runs, since the question is asked and answered
    // inside btnDeleteClick.
    msgs.answer(ui::IDNO);
    f->btnDeleteClick();
    EXPECT_EQ(msgs.last(), "您确定要删除该信息吗！");
    EXPECT_EQ(count(QStringLiteral("jxc_wxfk")), 3);
    clickRow(f->qRecords, 2);
    msgs.answer(ui::IDYES);
    f->btnDeleteClick();
    EXPECT_EQ(count(QStringLiteral("jxc_wxfk")), 2);
    EXPECT_EQ(count(QStringLiteral("jxc_wxfk"), QStringLiteral("gl_djh=?"), {t1}), 0);
    EXPECT_EQ(rows(f->qRecords), 2);
    // Deleting the payment record must leave the till ticket with the same number in place.
    EXPECT_EQ(count(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {t1}), 1);
    // An empty list deletes nothing and asks nothing.
    f->period.from->setDate(QDate(2025, 4, 1));
    f->period.to->setDate(QDate(2025, 4, 2));
    f->btnSearchClick();
    // Earlier questions are cleared first, otherwise the empty list below would prove nothing.
    msgs.clear();
    f->btnDeleteClick();
    EXPECT_TRUE(msgs.shown().isEmpty());
}

// Pictures of every window under a display.
TEST_F(PosStatsFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("posstats"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    auto showForm = [&](forms::QueryFormBase* f) {
        // A window larger than the screen is cut down to the usable area before it is shown.
        f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
        f->show();
        f->FormActivate();
    };
    TF_Posxs_Lsz* lsz = ui::ensureForm(F_Posxs_Lsz);
    showForm(lsz);
    shots.take(QStringLiteral("lsz-tickets"));
    lsz->cxPageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("lsz-lines"));
    lsz->hide();

    TF_Posxs_Ph* ph = ui::ensureForm(F_Posxs_Ph);
    showForm(ph);
    shots.take(QStringLiteral("ph-goods"));
    ph->goods.pages->setCurrentIndex(1);
    shots.take(QStringLiteral("ph-goods-bars"));
    ph->goods.pie->click();
    shots.take(QStringLiteral("ph-goods-pie"));
    ph->cxPageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("ph-cashiers"));
    ph->cashiers.pages->setCurrentIndex(1);
    shots.take(QStringLiteral("ph-cashiers-bars"));
    ph->cxPageControl1->setCurrentIndex(2);
    shots.take(QStringLiteral("ph-classes"));
    ph->classes.pie->click();
    ph->classes.pages->setCurrentIndex(1);
    shots.take(QStringLiteral("ph-classes-pie"));
    ph->hide();

    TF_Posxs_Tj* tj = ui::ensureForm(F_Posxs_Tj);
    showForm(tj);
    shots.take(QStringLiteral("tj"));
    // Registered before btnDetailClick, because the picture is taken while the detail window is
    // open inside that call.
    shots.takeForm<TF_Posxs_Tjmx>(modals, "TF_Posxs_Tjmx", "tjmx");
    tj->btnDetailClick();
    tj->hide();

    TF_Posxs_Sytj* sytj = ui::ensureForm(F_Posxs_Sytj);
    showForm(sytj);
    shots.take(QStringLiteral("sytj-lines"));
    sytj->rHzb->click();
    shots.take(QStringLiteral("sytj-summary"));
    sytj->hide();

    TF_Posxs_Hy* hy = ui::ensureForm(F_Posxs_Hy);
    showForm(hy);
    shots.take(QStringLiteral("hy-tickets"));
    hy->cxPageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("hy-ledger"));
    hy->hide();

    TF_Wxcx* wx = ui::ensureForm(F_Wxcx);
    showForm(wx);
    shots.take(QStringLiteral("wxcx"));
    wx->hide();
}
