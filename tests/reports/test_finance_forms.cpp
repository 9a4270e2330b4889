// The monthly stock cost, document and batch query, financial statements
// and business analysis windows over tickets the till wrote and documents
// the engine posted: criteria reach their statements, a till's sale reprints
// as its ticket and a transfer on its template, the statement's entries
// follow its rows, the analysis' links check their forms' rights; pictures
// under a display.
#include "services/test_posstats_fixture.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/format/gridformat.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/reportpreview.h"
#include "reports/cwbb.h"
#include "reports/djcx.h"
#include "reports/kccb.h"
#include "reports/yyfx.h"
#include "stock/kcdb.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

using namespace posstats_test;
using testing_support::ScriptedMessages;
using testing_support::ScriptedModals;

namespace {

const char* const kForms[] = {"TF_Kccb", "TF_Djcx", "TF_Spcx", "TF_Cwbb", "TF_Yyfx", "TF_Kcdb", "TF_Spcgtj"};

class FinanceFormsTest : public PosStatsTest {
protected:
    void SetUp() override {
        PosStatsTest::SetUp();
        testing_support::installShippedTemplates();
        c_name = QStringLiteral("康宁大药房");
        MayViewCostPrice = MayViewSalePrice = true;
        // A transfer W1 -> W2 posted by the engine.
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq, u_sn, db_note, "
             "a_name) values ('DB25030410001', ?, ?, '2025-03-04', 0, '', '', ?, '调货', 'admin')",
             {W1, W2, STAFF});
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, "
             "t_scrq) values ('DB25030410001', ?, 5, 5, 0, 25, 5, '盒', 'admin', 'B1', '2026-01-01', '')",
             {G1});
        EXPECT_TRUE(AuditTransfer(QStringLiteral("DB25030410001")).ok());
    }
    void TearDown() override {
        for (const char* f : kForms) forms::ReleaseForm(QString::fromLatin1(f));
        PosStatsTest::TearDown();
    }
    static int rows(forms::QueryView* v) { return v->query()->active() ? v->query()->recordCount() : 0; }
    static double sumOf(forms::QueryView* v, const QString& field) {
        db::Query* q = v->query();
        double s = 0;
        for (int i = 0; i < q->recordCount(); ++i) s += q->value(i, field).toDouble();
        return s;
    }
    static void clickRow(forms::QueryView* v, int row) {
        ui::DataGrid* g = v->grid();
        g->view()->setCurrentIndex(g->view()->model()->index(g->viewRow(row), 0));
    }
    static int rowOf(forms::QueryView* v, const QString& field, const QString& value) {
        for (int i = 0; i < v->query()->recordCount(); ++i)
            if (v->query()->value(i, field).toString() == value) return i;
        return -1;
    }
    struct Previews {
        explicit Previews(ScriptedModals& modals) {
            modals.on("report::PreviewDialog", [this](QDialog* d) {
                const report::Prepared& p = static_cast<report::PreviewDialog*>(d)->prepared();
                shown << p;
                if (!p.pages.isEmpty())
                    report::renderPageImage(p.pages.front(), 110)
                        .save(QStringLiteral("/tmp/shots-stats2/print-%1.png").arg(shown.size()));
                return int(QDialog::Rejected);
            });
        }
        QVector<report::Prepared> shown;
    };
};

}  // namespace

// The document list with its lines; a till's sale reprinted as its ticket,
// a transfer on its template, a gift redemption not at all.
TEST_F(FinanceFormsTest, DocumentQueryReprints) {
    QDir().mkpath(QStringLiteral("/tmp/shots-stats2"));
    ScriptedModals modals;
    Previews previews(modals);
    TF_Djcx* f = ui::ensureForm(F_Djcx);
    f->FormActivate();
    EXPECT_EQ(f->windowTitle(), "单据查询");
    const int sale = rowOf(f->Q_Djcx1, "djh", t1);
    ASSERT_GE(sale, 0);
    clickRow(f->Q_Djcx1, sale);
    EXPECT_EQ(f->lblLines->text(), QStringLiteral("单据") + t1 + QStringLiteral("的详细内容："));
    EXPECT_EQ(rows(f->Q_Djcx2), 3);
    f->btnChakan2Click();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown.back().containsText(t1));
    EXPECT_TRUE(previews.shown.back().containsText("POS销售单"));  // the ticket, not the sales template
    const int transfer = rowOf(f->Q_Djcx1, "djh", "DB25030410001");
    ASSERT_GE(transfer, 0);
    clickRow(f->Q_Djcx1, transfer);
    EXPECT_NEAR(sumOf(f->Q_Djcx2, "sl"), 5, 1e-9);
    f->btnChakan2Click();
    ASSERT_EQ(previews.shown.size(), 2);
    EXPECT_TRUE(previews.shown.back().containsText("DB25030410001"));
    // A search of refused characters: nothing, no error.
    f->tkey->setText(QStringLiteral("%_"));
    f->btnSearch3Click();
    EXPECT_EQ(rows(f->Q_Djcx1), 0);
    EXPECT_TRUE(f->lblLines->text().isEmpty());
    f->btnChakan2Click();
    EXPECT_EQ(previews.shown.size(), 2);

    // The batch query: nothing until a text is given.
    TF_Spcx* b = ui::ensureForm(F_Spcx);
    b->FormActivate();
    b->btnSearch2Click();
    EXPECT_EQ(rows(b->Q_Spbzq), 0);
    b->tkey->setText(QStringLiteral("C1"));
    b->btnSearch2Click();
    EXPECT_EQ(rows(b->Q_Spbzq), count("jxc_goodslist", "t_ph='C1'"));
}

// The monthly stock cost: months of the stock totals beside the ledger; the
// cost columns and the print follow the cost right.
TEST_F(FinanceFormsTest, MonthlyStockCost) {
    ScriptedModals modals;
    Previews previews(modals);
    TF_Kccb* f = ui::ensureForm(F_Kccb);
    f->FormActivate();
    EXPECT_EQ(f->comCk->currentText(), "所有仓库");
    ASSERT_EQ(rows(f->Q_Kcjs), 2);
    EXPECT_NEAR(sumOf(f->Q_Kcjs, "xsje"), num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('xs','xt')"), 1e-6);
    f->cxPage->setCurrentIndex(1);
    EXPECT_EQ(f->currentView(), f->Q_Kcjs);
    f->btnPrin1Click();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown.back().containsText("库存成本统计"));
    MayViewCostPrice = false;
    f->FormActivate();
    EXPECT_FALSE(f->Q_Kcjs->grid()->column("zje")->visible());
    EXPECT_FALSE(f->btnPrin1->isEnabled());
    // The first month after the last: no rows.
    f->months.yue1->setValue(12);
    f->months.yue2->setValue(1);
    f->btnSearch1Click();
    EXPECT_EQ(rows(f->Q_Kcjs), 0);
}

// The statements' tabs: entries follow the statement's rows (a heading
// keeps them), the balance sheet of the day, the pies.
TEST_F(FinanceFormsTest, FinancialStatements) {
    ScriptedModals modals;
    Previews previews(modals);
    TF_Cwbb* f = ui::ensureForm(F_Cwbb);
    f->FormActivate();
    f->cxPageControl1->setCurrentIndex(1);
    const int sales = rowOf(f->Q_Jyqk, "g_sn", "101");
    ASSERT_GE(sales, 0);
    clickRow(f->Q_Jyqk, sales);
    EXPECT_NEAR(sumOf(f->Q_Jymx, "je"), f->Q_Jyqk->query()->value(sales, "ts_dj").toDouble(), 1e-6);
    const int entries = rows(f->Q_Jymx);
    EXPECT_GT(entries, 0);
    clickRow(f->Q_Jyqk, rowOf(f->Q_Jyqk, "g_sn", "100"));
    EXPECT_EQ(rows(f->Q_Jymx), entries);  // a heading keeps the entries
    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown.back().containsText("经营情况表"));
    f->cxPageControl1->setCurrentIndex(2);
    EXPECT_EQ(f->Q_Zcfz->query()->value(0, "ts_note").toString(), "[资产合计]");
    f->btnPrintClick();
    EXPECT_TRUE(previews.shown.back().containsText("资产负债表"));
    f->cxPageControl1->setCurrentIndex(3);
    EXPECT_EQ(f->lstCharts->currentRow(), 0);
    EXPECT_FALSE(f->pnlMonths->isVisibleTo(f));
    f->lstCharts->setCurrentRow(2);
    EXPECT_TRUE(f->pnlMonths->isVisibleTo(f));
    // Closing drops the operator's rows.
    f->reject();
    EXPECT_EQ(count("jxc_tempspxf"), 0);
}

// The business analysis: the sheet's figures, the links' rights, the days
// and months.
TEST_F(FinanceFormsTest, BusinessAnalysisAndLinks) {
    ScriptedModals modals;
    ScriptedMessages messages;
    Previews previews(modals);
    TF_Yyfx* f = ui::ensureForm(F_Yyfx);
    f->FormActivate();
    f->period1.from->setDate(QDate(2025, 3, 1));
    f->btnSearch1Click();
    EXPECT_EQ(f->figures["djzs"]->text(), "单据总数：1");
    EXPECT_EQ(f->figures["dczl"]->text(), "调出总量：5");
    // One warehouse: W2 received the transfer and sent nothing.
    for (int i = 0; i < f->comCk->count() && CurrentComboCode(f->comCk) != W2; ++i) f->comCk->setCurrentIndex(i);
    ASSERT_EQ(CurrentComboCode(f->comCk), W2);
    EXPECT_EQ(f->figures["drzl"]->text(), "调入总量：5");
    EXPECT_EQ(f->figures["dczl"]->text(), "调出总量：0");
    f->btnPrintClick();
    ASSERT_EQ(previews.shown.size(), 1);
    EXPECT_TRUE(previews.shown.back().containsText("调入总量：5"));
    // Tabs 2 and 3 equal the ledger.
    f->cxPageControl1->setCurrentIndex(1);
    f->period2.from->setDate(QDate(2025, 3, 1));
    f->searchDays();
    EXPECT_NEAR(sumOf(f->days.view, "xszje"), num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('xs','xt')"), 1e-6);
    f->days.chart->click();
    EXPECT_EQ(f->days.stack->currentIndex(), 1);
    f->cxPageControl1->setCurrentIndex(2);
    EXPECT_EQ(rows(f->monthRows.view), 2);

    // A link refused without its form's right; opened with it (the transfers
    // on their pending page).
    int pendingPage = -1;
    modals.on("TF_Kcdb", [&](QDialog* d) {
        d->show();
        pendingPage = static_cast<TF_Kcdb*>(d)->cxPage->currentIndex();
        d->hide();
        return int(QDialog::Rejected);
    });
    const QString all(40, QLatin1Char('1'));
    exec("update jxc_role set tjgl=? where r_sn=?", {QString(40, QLatin1Char('0')), CurrentRoleCode});
    f->openLink(0);
    EXPECT_TRUE(messages.saw(QStringLiteral("您没有权限进行商品采购统计！")));
    EXPECT_FALSE(modals.opened().contains("TF_Spcgtj"));
    exec("update jxc_role set tjgl=?, kcgl=? where r_sn=?", {all, all, CurrentRoleCode});
    f->openLink(0);
    EXPECT_TRUE(modals.opened().contains("TF_Spcgtj"));
    f->openLink(2);
    EXPECT_EQ(pendingPage, 1);
}

// The business analysis' months: every month from the first with a ledger
// row up to this month, each with the stock at its end. The stock columns
// have no footer sum (six month ends added up are no quantity of anything),
// the months' purchases do; the chart draws the months the table read, the
// statement not run again.
// By hand: 10 of G1 at 4 received into W1 on 2024-10-15, then the shop's
// March 2025 as the fixture posted it (today 2025-03-05): October to
// February hold 10 (40) each, nothing moved in November to February.
TEST_F(FinanceFormsTest, AnalysisMonthsListEveryMonthAndSumNoStock) {
    saveReceipt(QStringLiteral("CJ24101510001"), QStringLiteral("2024-10-15"), W1, {{G1, 10, 4, QStringLiteral("B9")}}, 40);
    ASSERT_TRUE(audit(QStringLiteral("CJ"), QStringLiteral("CJ24101510001")));
    TF_Yyfx* f = ui::ensureForm(F_Yyfx);
    f->FormActivate();
    f->cxPageControl1->setCurrentIndex(2);
    f->months.nian1->setValue(2024);
    f->months.yue1->setValue(10);
    f->months.nian2->setValue(2025);
    f->months.yue2->setValue(12);
    f->searchMonths();
    forms::QueryView* v = f->monthRows.view;
    ASSERT_EQ(rows(v), 6);  // 2025-03 back to 2024-10, nothing after this month
    for (const char* m : {"2024-10", "2024-11", "2024-12", "2025-01", "2025-02"}) {
        const int r = rowOf(v, "js_rq", QLatin1String(m));
        ASSERT_GE(r, 0) << m;
        EXPECT_NEAR(v->query()->value(r, "sl").toDouble(), 10, 1e-9) << m;
        EXPECT_NEAR(v->query()->value(r, "zje").toDouble(), 40, 1e-9) << m;
        EXPECT_EQ(v->query()->value(r, "cgsl").isNull(), QLatin1String(m) != QLatin1String("2024-10")) << m;
    }
    for (const char* stock : {"sl", "zje"}) {
        EXPECT_EQ(v->grid()->column(QLatin1String(stock))->footerKind(), ui::Summary::None) << stock;
        EXPECT_TRUE(v->grid()->column(QLatin1String(stock))->footerDisplayText().isEmpty()) << stock;
    }
    EXPECT_EQ(v->grid()->column("cgsl")->footerKind(), ui::Summary::Sum);

    int ledgerReads = 0;
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QStringLiteral("jxc_goodslist"))) ++ledgerReads;
    });
    f->monthRows.chart->click();
    MainDb()->setStatementObserver({});
    EXPECT_EQ(f->monthRows.stack->currentIndex(), 1);
    EXPECT_EQ(ledgerReads, 0);
    const ui::SeriesChart* chart = f->monthRows.plot;
    EXPECT_EQ(chart->labels(), (QStringList{"2024-10", "2024-11", "2024-12", "2025-01", "2025-02", "2025-03"}));
    ASSERT_EQ(chart->values().size(), 6);
    EXPECT_NEAR(chart->values()[5], v->query()->value(rowOf(v, "js_rq", "2025-03"), "xsje").toDouble(), 1e-9);
    EXPECT_GT(chart->values()[5], 0);
    EXPECT_EQ(chart->values()[0], 0);
}

// Every "毛利率(%)" column of the statistics windows shows the margin as a
// rate, two decimals and no currency sign, and its workbook keeps it so:
// 43.875 shows as 43.88, never as money.
TEST_F(FinanceFormsTest, MarginColumnsShowAPerCentNotMoney) {
    cs_hbfh = QStringLiteral("￥");  // the shop's money shows with its sign
    for (const char* name : {"TF_Spxstj", "TF_Ywyxstj", "TF_Spxsph", "TF_Posxs_Ph", "TF_Posxs_Hy", "TF_Yyfx"}) {
        SCOPED_TRACE(name);
        forms::ReleaseForm(QString::fromLatin1(name));
        QDialog* f = forms::FormInstance(QString::fromLatin1(name));
        ASSERT_TRUE(f);
        int margins = 0;
        for (ui::DataGrid* g : f->findChildren<ui::DataGrid*>())
            for (int i = 0; i < g->columnCount(); ++i) {
                const ui::GridColumn* c = g->columnAt(i);
                if (c->caption() != QStringLiteral("毛利率(%)")) continue;
                ++margins;
                EXPECT_EQ(ui::displayText(43.875, c->displayFormat()), QStringLiteral("43.88")) << g->objectName().toStdString();
                EXPECT_EQ(ui::excelNumberFormat(c->displayFormat()), QStringLiteral("0.00")) << g->objectName().toStdString();
            }
        EXPECT_GT(margins, 0);
        forms::ReleaseForm(QString::fromLatin1(name));
    }
    // As the business analysis shows a day of sales.
    TF_Yyfx* y = ui::ensureForm(F_Yyfx);
    y->FormActivate();
    y->cxPageControl1->setCurrentIndex(1);
    y->period2.from->setDate(QDate(2025, 3, 1));
    y->searchDays();
    db::Query* q = y->days.view->query();
    int row = 0;
    while (row < q->recordCount() && q->value(row, QStringLiteral("lrl")).toDouble() == 0) ++row;
    ASSERT_LT(row, q->recordCount()) << "a day with a margin";
    const double rate = q->value(row, QStringLiteral("lrl")).toDouble();
    EXPECT_EQ(y->days.view->grid()->displayText(y->days.view->grid()->viewRow(row), QStringLiteral("lrl")),
              QString::number(rate, 'f', 2));
}

TEST_F(FinanceFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("stats2"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    const QSize room = shots.screen()->availableGeometry().size();
    auto show = [&](forms::QueryFormBase* f) {
        f->resize(f->size().boundedTo(room));
        f->show();
        f->FormActivate();
    };
    TF_Kccb* k = ui::ensureForm(F_Kccb);
    show(k);
    shots.take(QStringLiteral("kccb-table"));
    k->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("kccb-chart"));
    k->hide();
    TF_Djcx* d = ui::ensureForm(F_Djcx);
    show(d);
    shots.take(QStringLiteral("djcx"));
    d->hide();
    TF_Spcx* s = ui::ensureForm(F_Spcx);
    show(s);
    s->tkey->setText(QStringLiteral("B1"));
    s->btnSearch2Click();
    shots.take(QStringLiteral("spcx"));
    s->hide();
    TF_Cwbb* c = ui::ensureForm(F_Cwbb);
    show(c);
    for (int tab = 0; tab < 4; ++tab) {
        c->cxPageControl1->setCurrentIndex(tab);
        shots.take(QStringLiteral("cwbb-tab%1").arg(tab + 1));
    }
    for (int chart = 1; chart < 4; ++chart) {
        c->lstCharts->setCurrentRow(chart);
        shots.take(QStringLiteral("cwbb-chart%1").arg(chart + 1));
    }
    c->hide();
    TF_Yyfx* y = ui::ensureForm(F_Yyfx);
    show(y);
    y->period1.from->setDate(QDate(2025, 3, 1));
    y->btnSearch1Click();
    shots.take(QStringLiteral("yyfx-sheet"));
    for (int tab = 1; tab < 3; ++tab) {
        y->cxPageControl1->setCurrentIndex(tab);
        shots.take(QStringLiteral("yyfx-tab%1").arg(tab + 1));
        TF_Yyfx::Table& t = tab == 1 ? y->days : y->monthRows;
        t.chart->click();
        shots.take(QStringLiteral("yyfx-tab%1-chart").arg(tab + 1));
    }
    y->hide();
}
