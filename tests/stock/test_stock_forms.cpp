// The stock forms as an operator uses them, over a shop of two goods items in
// two warehouses with their purchases and sales posted: the stock query and
// what it opens, the ledger tools with their progress and summary, the
// movement ledger with its document preview and un-audit, the alarm, the
// expiry query, the labels and the price adjustment.
//
// With STOCKARA_SHOTS set to a folder the forms are saved there as pictures
// (run under Xvfb to look at them as a user would).
#include "services/test_posting_fixture.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/stock/stockqueries.h"
#include "stock/bzqcx.h"
#include "stock/jxctj.h"
#include "stock/jxctj_tb.h"
#include "stock/kcbj.h"
#include "stock/kcbj_modi.h"
#include "stock/kccx.h"
#include "stock/kccx_cx.h"
#include "stock/kccx_dphd.h"
#include "stock/kccx_hd.h"
#include "stock/kccx_jj.h"
#include "stock/kccx_js.h"
#include "stock/kccx_pc.h"
#include "stock/kccx_tb.h"
#include "stock/spjjxg.h"
#include "stock/sptj.h"
#include "stock/tmdy.h"
#include "support/layoutcheck.h"
#include "support/scripted.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>

using namespace posting_test;
using testing_support::ScriptedMessages;
using testing_support::ScriptedModals;

namespace {

void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("STOCKARA_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Keeps the preview a print would show.
struct FormPreviews {
    QVector<report::Prepared> pages;
    QStringList titles;
    void watch(ScriptedModals& modals) {
        modals.on(QStringLiteral("report::PreviewDialog"), [this](QDialog* d) {
            auto* p = static_cast<report::PreviewDialog*>(d);
            pages << p->prepared();
            titles << p->windowTitle();
            const QString dir = qEnvironmentVariable("STOCKARA_SHOTS");
            if (!dir.isEmpty() && p->pageCount() > 0)
                report::renderPageImage(p->prepared().pages.first(), 90)
                    .save(QDir(dir).filePath(QStringLiteral("print-%1.png").arg(p->windowTitle())));
            return int(QDialog::Accepted);
        });
    }
};

class StockFormsTest : public PostingTest {
protected:
    void SetUp() override {
        msgs = std::make_unique<ScriptedMessages>();
        PostingTest::SetUp();
        ASSERT_GE(testing_support::installShippedTemplates(), 1);
        MayViewCostPrice = MayViewSalePrice = true;
        openStock();
        saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 30, 9}, {G2, 5, 6}}, 300);
        ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
        exec("update jxc_goods set g_zdkc=200 where g_sn=?", {G1});
        exec("update jxc_goods set gc_sn='1000' where g_sn in (?, ?)", {G1, G2});  // the default class
        exec("update jxc_goods set g_sptm='6901234567892', g_sj=12.5 where g_sn=?", {G1});
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms())
            if (key.startsWith(QLatin1String("TF_K")) || key.startsWith(QLatin1String("TF_k")) ||
                key.startsWith(QLatin1String("TF_J")) || key.startsWith(QLatin1String("TF_B")) ||
                key.startsWith(QLatin1String("TF_Sp")) || key.startsWith(QLatin1String("TF_T")))
                forms::ReleaseForm(key);
        PostingTest::TearDown();
        msgs.reset();
    }
    template <class T>
    T* open(T*& global) {
        T* f = ui::ensureForm(global);
        f->show();
        return f;
    }
    std::unique_ptr<ScriptedMessages> msgs;
};

QStringList column(forms::QueryView* v, const QString& field) {
    QStringList out;
    const db::Query* q = v->query();
    for (int i = 0; i < q->recordCount(); ++i) out << q->value(i, field).toString();
    return out;
}

// ------------------------------------------------------------ stock query

TEST_F(StockFormsTest, StockQueryListsAndOpensItsTools) {
    ScriptedModals modals;
    FormPreviews previews;
    previews.watch(modals);
    TF_Kccx* f = open(F_Kccx);
    EXPECT_EQ(column(f->stock, QStringLiteral("g_sn")), (QStringList{G1, G2}));
    // Below its minimum stock, G1 is drawn red.
    EXPECT_TRUE(f->stock->grid()->cellTextColor(0, QStringLiteral("g_name")).isValid());
    shot(f, QStringLiteral("TF_Kccx-stock"));

    // One warehouse through the search dialog, with a comparison from its list.
    modals.on(QStringLiteral("TF_Kccx_Cx"), [](QDialog* d) {
        auto* cx = static_cast<TF_Kccx_Cx*>(d);
        cx->comCk->setCurrentIndex(FindComboItemByCode(cx->comCk, W1));
        cx->comKc->setCurrentText(QStringLiteral(">"));
        cx->tkc->setValue(100);
        return int(QDialog::Accepted);
    });
    f->btn_CzClick();
    EXPECT_EQ(column(f->stock, QStringLiteral("g_sn")), (QStringList{G1}));
    f->btnCx1Click();  // the dialog's conditions held for one query only
    EXPECT_EQ(column(f->stock, QStringLiteral("g_sn")), (QStringList{G1, G2}));

    // The average cost of G1 in W1 through its dialog.
    modals.on(QStringLiteral("TF_Kccx_Jj"), [](QDialog* d) {
        auto* jj = static_cast<TF_Kccx_Jj*>(d);
        jj->txjj->setValue(-1);
        jj->btnOKClick();  // refused, the dialog stays
        jj->txjj->setValue(5.55);
        jj->btnOKClick();
        return d->result();
    });
    f->stock->grid()->setCurrentRow(0);
    f->btn_XgjjClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("商品均价不能为负数！")));
    EXPECT_DOUBLE_EQ(kcCbj(G1, W1), 5.55);

    // The print of the current stock on its template.
    f->btn_PrinClick();
    ASSERT_EQ(previews.pages.size(), 1);
    EXPECT_TRUE(previews.pages[0].containsText(QStringLiteral("阿莫西林胶囊")));

    // The batch tab, and its empty batches kept to the operator's right.
    f->btn_KcpcClick();
    EXPECT_EQ(f->PageControl1->currentIndex(), 1);
    EXPECT_EQ(column(f->batches, QStringLiteral("t_ph")), (QStringList{QStringLiteral("B1"), QStringLiteral("B2")}));
    shot(f, QStringLiteral("TF_Kccx-batches"));
    f->btnPrin1->click();
    ASSERT_EQ(previews.pages.size(), 2);
    EXPECT_TRUE(previews.pages[1].containsText(QStringLiteral("库存商品明细表")));
    EXPECT_TRUE(previews.pages[1].containsText(QStringLiteral("仓库名称：所有仓库")));
    exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph) values (?, ?, 0, 'Z')", {G1, W1});
    f->tName->clear();
    f->btnSearch1Click();
    msgs->answer(ui::IDYES);
    f->btnDele0Click();
    EXPECT_EQ(count(QStringLiteral("jxc_tkc"), QStringLiteral("t_ph='Z'")), 0);

    // The history tab at the end of a day before the sale.
    f->PageControl1->setCurrentIndex(2);
    f->tdate1->setDate(QDate(2025, 3, 2));
    f->btnSearch3Click();
    EXPECT_EQ(column(f->history, QStringLiteral("gl_kc")), (QStringList{QStringLiteral("150")}));
    shot(f, QStringLiteral("TF_Kccx-history"));
}

// The batch list printed over several pages: every page's header tells
// its page ("当前页：" and the number), the columns carry the print's own
// captions, and the layout holds (nothing clipped, overlapping or split).
TEST_F(StockFormsTest, BatchListPrintTellsEachPageItsNumber) {
    for (int i = 0; i < 70; ++i)
        exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_scrq, t_yxq) values (?, ?, ?, ?, '2025-01-01', '2027-01')",
             {i % 2 ? G1 : G2, i % 2 ? W1 : W2, i + 1, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))});
    ScriptedModals modals;
    FormPreviews previews;
    previews.watch(modals);
    TF_Kccx* f = open(F_Kccx);
    f->PageControl1->setCurrentIndex(1);
    f->tName->clear();
    f->btnSearch1Click();
    ASSERT_GE(f->batches->query()->recordCount(), 70);
    f->btnPrin1->click();
    ASSERT_EQ(previews.pages.size(), 1);
    const report::Prepared& pr = previews.pages[0];
    ASSERT_GE(pr.pages.size(), 2);
    for (int i = 0; i < pr.pages.size(); ++i) {
        const QString line = QStringLiteral("当前页：%1").arg(i + 1);
        const QStringList texts = pr.pages[i].texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(line); }))
            << "page " << i + 1 << ": " << texts.join(QLatin1Char('|')).left(300).toStdString();
    }
    for (const char* caption : {"序号", "生产批号", "有效期", "库存数量", "所在仓库"})
        EXPECT_TRUE(pr.pages[0].texts().contains(QString::fromUtf8(caption))) << caption;
    testing_support::LayoutExpect e;
    e.realRows = f->batches->query()->recordCount();
    e.seqItem = QStringLiteral("dSeq");
    e.summary = false;  // the count and sums close the list in its footer band
    report::PageSetup setup;
    setup.landscape = pr.pages[0].size.width() > pr.pages[0].size.height();
    testing_support::checkLayout(pr, setup, e, QStringLiteral("batch list"));
    if (const QString dir = qEnvironmentVariable("STOCKARA_SHOTS"); !dir.isEmpty())
        report::writePdf(pr, QDir(dir).filePath(QStringLiteral("kccx-batches.pdf")));
}

TEST_F(StockFormsTest, StockQueryButtonsFollowTheRights) {
    CurrentRoleCode = QStringLiteral("100002");
    // Stock rights without the check (17) and the average cost (18).
    exec("insert into jxc_role (r_sn, r_name, kcgl, tjgl) values ('100002', 'clerk', ?, ?)",
         {QStringLiteral("1111111111111111001"), QString(20, QLatin1Char('0'))});
    TF_Kccx* f = open(F_Kccx);
    EXPECT_FALSE(f->btnKchd->isEnabled());
    EXPECT_FALSE(f->btnDphd->isEnabled());
    EXPECT_FALSE(f->btnDele0->isEnabled());
    EXPECT_FALSE(f->btn_Xgjj->isEnabled());
    EXPECT_FALSE(f->btn_Ckmx->isEnabled());
    // The movement ledger's price check needs the average-cost right too.
    TF_Jxctj* j = open(F_Jxctj);
    EXPECT_FALSE(j->btn_Jgtb->isEnabled());
}

// A list longer than a page paints its first page; its record count and
// footer totals are read on another connection and arrive afterwards, equal
// to what the database sums over the whole statement, and none of them is
// read on the window's connection. A newer search drops the count of the one
// before it: what arrives is the last search's.
TEST_F(StockFormsTest, StockQueryCountsAndTotalsBesideTheWindow) {
    // 600 goods more, in both warehouses: stock up, down and zero, book
    // stock summing to 0 in some (the goods' own average then), one in
    // seventeen disabled.
    monthRowsFollowStock = false;  // stock rows set by hand
    exec("with recursive n(x) as (select 1 union all select x + 1 from n where x < 600) "
         "insert into jxc_goods (g_sn, g_name, g_jm, g_sj, g_pjjj, g_jy, gc_sn) "
         "select printf('3%07d', x), '测试药' || x, 'CSY' || x, 1 + (x % 9) * 0.35, 2 + (x % 5) * 0.17, "
         "case when x % 17 = 0 then 1 else 0 end, '1000' from n");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) "
         "select g_sn, ?, (id % 13) - 3, case when id % 7 = 0 then 4 else (id % 13) - 3 end, id % 5, 1.1 + (id % 4) * 0.33 "
         "from jxc_goods where g_sn like '3%'",
         {W1});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) "
         "select g_sn, ?, id % 3, case when id % 7 = 0 then -4 else id % 3 end, 1, 2.05 "
         "from jxc_goods where g_sn like '3%' and id % 2 = 0",
         {W2});
    TF_Kccx* f = open(F_Kccx);
    db::Query* q = f->stock->query();
    ui::DataGrid* grid = f->stock->grid();
    const QStringList sums{QStringLiteral("kcsl"), QStringLiteral("kczsl"), QStringLiteral("xssl"),
                           QStringLiteral("xszje"), QStringLiteral("kczje")};
    // What the database gives for the list's whole statement as the form
    // composes it now.
    auto expected = [&] {
        const stock::Statement st = stock::CurrentStockStatement(
            [&] {
                stock::CurrentStockFilter c;
                c.keyword = f->tkey->text().trimmed();
                return c;
            }());
        QString figures = QStringLiteral("count(*)");
        for (const QString& s : sums) figures += QStringLiteral(", total(") + s + QLatin1Char(')');
        return MainDb()->select(QStringLiteral("select ") + figures + QStringLiteral(" from (") + st.sql +
                                    QLatin1Char(')'),
                                st.params)
            .rows.value(0);
    };
    auto settle = [&] {
        for (int i = 0; i < 2000 && (q->countingBeside() || q->countPending()); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(q->countingBeside());
        ASSERT_FALSE(q->countPending());
    };
    QStringList onWindow;
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) { onWindow << sql; });
    for (const QString& text : {QString(), QStringLiteral("测试药")}) {
        SCOPED_TRACE(text.toStdString());
        f->tkey->setText(text);
        onWindow.clear();
        f->btnCx1Click();
        QCoreApplication::processEvents();  // the count begins beside the window
        EXPECT_TRUE(q->countingBeside());
        settle();
        for (const QString& sql : onWindow)
            EXPECT_FALSE(sql.contains(QStringLiteral("count(*)")) || sql.contains(QStringLiteral("total(")))
                << sql.left(600).toStdString();
        const db::Row want = expected();
        ASSERT_GT(want.value(0).toInt(), 256) << "a list longer than its first page";
        EXPECT_EQ(q->knownRowCount(), want.value(0).toInt());
        for (int k = 0; k < sums.size(); ++k)
            EXPECT_NEAR(grid->column(sums[k])->footerValue().toDouble(), want.value(k + 1).toDouble(), 1e-6)
                << sums[k].toStdString();
    }
    MainDb()->setStatementObserver({});
    // The count of a search still being read when the next search comes is
    // dropped.
    f->tkey->clear();
    f->btnCx1Click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(q->countingBeside());
    f->tkey->setText(QStringLiteral("CSY"));
    f->btnCx1Click();
    settle();
    const db::Row want = expected();
    EXPECT_EQ(q->recordCount(), want.value(0).toInt());
    EXPECT_NEAR(grid->column(QStringLiteral("kczje"))->footerValue().toDouble(), want.value(5).toDouble(), 1e-6);
}

// ------------------------------------------------------------ ledger tools

TEST_F(StockFormsTest, CheckRecalculateAndSynchroniseWithProgress) {
    ScriptedModals modals;
    exec("update jxc_goodslist set gl_kc=gl_kc+1 where g_sn=?", {G2});  // the ledger is off
    exec("update jxc_kcsp set kc_sl=kc_sl+2, kc_zsl=kc_zsl+2 where g_sn=? and ck_sn=?", {G1, W1});  // the stock is off
    TF_kccx_Hd* hd = open(F_kccx_Hd);
    EXPECT_EQ(column(hd->list, QStringLiteral("g_sn")), (QStringList{G1, G2, G2}));
    shot(hd, QStringLiteral("TF_kccx_Hd"));

    // The recalculation puts G2's ledger right; its progress window moves.
    modals.on(QStringLiteral("TF_Kccx_Js"), [&](QDialog* d) {
        auto* js = static_cast<TF_Kccx_Js*>(d);
        js->show();
        js->tdate1->setDate(QDate(2025, 1, 1));
        shot(js, QStringLiteral("TF_Kccx_Js"));
        msgs->answer(ui::IDYES);
        js->btnSaveClick();
        return d->result();
    });
    hd->btn_CxjsClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("重新计算完成！")));
    EXPECT_EQ(column(hd->list, QStringLiteral("g_sn")), (QStringList{G1}));

    // The synchronisation takes the stock into the ledger.
    modals.on(QStringLiteral("TF_Kccx_Tb"), [&](QDialog* d) {
        auto* tb = static_cast<TF_Kccx_Tb*>(d);
        tb->show();
        EXPECT_EQ(tb->comKctb->count(), 2);
        tb->comKctb->setCurrentIndex(1);
        shot(tb, QStringLiteral("TF_Kccx_Tb"));
        msgs->answer(ui::IDYES);
        tb->btnSaveClick();
        return d->result();
    });
    hd->btnKchdClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("同步完成！")));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("ghs_name='同步' and g_sn=?"), {G1}), 1);
    EXPECT_TRUE(column(hd->list, QStringLiteral("g_sn")).isEmpty());
    EXPECT_FALSE(hd->btnKchd->isEnabled());
}

TEST_F(StockFormsTest, BatchCorrectionReadsAndWritesTheExpiry) {
    TF_Kccx_Dphd* d = ui::ensureForm(F_Kccx_Dphd);
    const qint64 id = num("select id from jxc_tkc where g_sn=? and ck_sn=? and t_ph='B1'", {G1, W1});
    exec("update jxc_tkc set t_yxq='2026-01' where id=?", {id});
    ASSERT_TRUE(d->load(id));
    EXPECT_EQ(d->batch.tyxq->displayFormat(), QStringLiteral("yyyy-MM"));
    EXPECT_EQ(d->expiryText(), QStringLiteral("2026-01"));
    d->batch.chkYxq->setChecked(true);
    EXPECT_EQ(d->expiryText(), QString());
    exec("update jxc_tkc set t_yxq='2026-01-15' where id=?", {id});
    ASSERT_TRUE(d->load(id));
    EXPECT_FALSE(d->batch.chkYxq->isChecked());
    EXPECT_EQ(d->expiryText(), QStringLiteral("2026-01-15"));
    d->tsl->setValue(60);
    d->btnOKClick();
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where id=?", {id}), 60);
}

// ------------------------------------------------------------ movement ledger

TEST_F(StockFormsTest, MovementLedgerViewsPreviewAndUnaudit) {
    ScriptedModals modals;
    FormPreviews previews;
    previews.watch(modals);
    TF_Jxctj* f = open(F_Jxctj);
    EXPECT_EQ(f->detail->query()->recordCount(), 5);  // three receipt rows, two sale rows
    shot(f, QStringLiteral("TF_Jxctj-detail"));
    f->rHzb->setChecked(true);
    EXPECT_EQ(column(f->summary, QStringLiteral("g_sn")), (QStringList{G1, G2}));
    EXPECT_TRUE(f->chkBq->isVisible() || !f->isVisible());
    shot(f, QStringLiteral("TF_Jxctj-summary"));
    f->btn_UnChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("取消审核操作只能在“明细表”进行。")));
    f->rMxb->setChecked(true);

    // The sale's document on its template.
    ASSERT_TRUE(f->detail->query()->locate(QStringLiteral("gl_djh"), QStringLiteral("XS25030310001")));
    f->detail->grid()->setCurrentRow(f->detail->query()->recNo());
    f->btnChakan2Click();
    ASSERT_EQ(previews.pages.size(), 1);
    EXPECT_TRUE(previews.pages[0].containsText(QStringLiteral("XS25030310001")));

    // Its un-audit from the ledger.
    msgs->defaultQuestionAnswer = ui::IDYES;
    f->btn_UnChkClick();
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh='XS25030310001'"), QStringLiteral("0"));
    EXPECT_EQ(f->detail->query()->recordCount(), 3);

    // Opened from the stock query: that goods code only.
    modals.on(QStringLiteral("TF_Jxctj"), [&](QDialog* d) {
        auto* j = static_cast<TF_Jxctj*>(d);
        j->show();
        EXPECT_EQ(j->windowTitle(), QStringLiteral("商品库存明细表(维生素C片)"));
        EXPECT_EQ(column(j->detail, QStringLiteral("g_sn")), (QStringList{G2}));
        return int(QDialog::Accepted);
    });
    f->hide();
    TF_Jxctj::ShowGoods(nullptr, G2, QStringLiteral("维生素C片"));
}

TEST_F(StockFormsTest, RepricingDialogRuns) {
    ScriptedModals modals;
    TF_Jxctj_Tb* tb = open(F_Jxctj_Tb);
    tb->tdate1->setDate(QDate(2025, 3, 1));
    shot(tb, QStringLiteral("TF_Jxctj_Tb"));
    exec("update jxc_goodslist set gl_cbj=1 where gl_flag='xs'");
    msgs->answer(ui::IDYES);
    tb->btnSaveClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("单价同步完成！")));
    EXPECT_EQ(count(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_flag='xs' and gl_cbj=1")), 0);
}

// ------------------------------------------------------------ alarm, expiry, costs

TEST_F(StockFormsTest, AlarmListsMovementsAndChangesTheMinimum) {
    ScriptedModals modals;
    TF_Kcbj* f = open(F_Kcbj);
    EXPECT_EQ(column(f->alarm, QStringLiteral("g_sn")), (QStringList{G1}));
    // The receipt's two batch lines of G1, then the sale.
    EXPECT_EQ(column(f->moves, QStringLiteral("dnote")),
              (QStringList{QStringLiteral("进货入库"), QStringLiteral("进货入库"), QStringLiteral("销售出库")}));
    shot(f, QStringLiteral("TF_Kcbj"));
    modals.on(QStringLiteral("TF_Kcbj_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Kcbj_Modi*>(d);
        EXPECT_DOUBLE_EQ(m->tsl->value(), 1);
        m->tsl->setValue(10);
        m->btnOKClick();
        return d->result();
    });
    f->btnModi1Click();
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_zdkc"), 10);
    EXPECT_TRUE(column(f->alarm, QStringLiteral("g_sn")).isEmpty());
}

TEST_F(StockFormsTest, ExpiryQueryAndCostCorrection) {
    TF_Bzqcx* b = open(F_Bzqcx);
    EXPECT_EQ(b->tDays->text(), QStringLiteral("60"));
    exec("update jxc_tkc set t_yxq='2025-04-30' where t_ph='B1'");
    b->btnSearchClick();
    EXPECT_EQ(column(b->list, QStringLiteral("t_ph")), (QStringList{QStringLiteral("B1")}));
    shot(b, QStringLiteral("TF_Bzqcx"));

    ScriptedModals modals;
    TF_Spjjxg* s = open(F_Spjjxg);
    shot(s, QStringLiteral("TF_Spjjxg"));
    ASSERT_TRUE(s->list->query()->locate(QStringList{QStringLiteral("g_sn"), QStringLiteral("ck_sn")}, {G2, W2}));
    s->list->grid()->setCurrentRow(s->list->query()->recNo());
    modals.on(QStringLiteral("TF_Spjjxg_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Spjjxg_Modi*>(d);
        m->txjj->setValue(-2);
        m->btnOKClick();
        m->txjj->setValue(3.25);
        m->btnOKClick();
        return d->result();
    });
    s->btnModiClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("商品均价不能为负数！")));
    EXPECT_DOUBLE_EQ(kcCbj(G2, W2), 3.25);
}

// ------------------------------------------------------------ labels and prices

TEST_F(StockFormsTest, LabelsQueueAndPrint) {
    ScriptedModals modals;
    FormPreviews previews;
    previews.watch(modals);
    TF_Tmdy* f = open(F_Tmdy);
    f->tCode->setText(G1);
    f->tSl->setValue(2);
    f->btnAddClick();
    f->tCode->setText(G1);
    msgs->answer(ui::IDYES);
    f->btnAddClick();
    EXPECT_EQ(column(f->queue, QStringLiteral("tm_sl")), (QStringList{QStringLiteral("4")}));  // 2, then 2 more
    f->tCode->setText(QStringLiteral("不存在"));
    f->btnAddClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("系统中没有所查询的商品，请核对后输入！")));
    shot(f, QStringLiteral("TF_Tmdy"));
    f->btnPrinClick();
    ASSERT_EQ(previews.pages.size(), 1);
    EXPECT_EQ(previews.pages[0].pages.size(), 4);  // a label a page
}

TEST_F(StockFormsTest, PriceAdjustmentThroughItsDialog) {
    ScriptedModals modals;
    TF_Sptj* f = open(F_Sptj);
    ASSERT_TRUE(f->goods->query()->locate(QStringLiteral("g_sn"), G1));
    f->goods->grid()->setCurrentRow(f->goods->query()->recNo());
    EXPECT_GE(f->prices->query()->recordCount(), 1);
    shot(f, QStringLiteral("TF_Sptj"));
    modals.on(QStringLiteral("TF_Spxxgl_Tj"), [](QDialog* d) {
        auto* t = static_cast<TF_Spxxgl_Tj*>(d);
        t->show();
        shot(t, QStringLiteral("TF_Spxxgl_Tj"));
        t->tsj->setValue(13.5);
        t->btnSaveClick();
        return d->result();
    });
    f->btnTjClick();
    EXPECT_DOUBLE_EQ(goodsField(G1, "g_sj"), 13.5);
    f->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(column(f->log, QStringLiteral("g_sn")), (QStringList{G1}));
    shot(f, QStringLiteral("TF_Sptj-log"));
}

}  // namespace
