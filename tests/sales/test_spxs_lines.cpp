// The sales document's line editor, price level chooser, goods pickers,
// gift lines and workbook import, driven the way a user works them: the
// boxes kept together while typing (worked by hand), the line's questions
// and refusals, the five places a line is written, the picker's lists,
// quick pick, duplicate question and copy, the gift picker and editor, and
// a workbook imported with every verdict.
#include "sales/salewindow.h"

#include "data/dbo.h"
#include "platform/os/clock.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "sales/price.h"
#include "sales/saleskinds.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_import.h"
#include "sales/spxs_sele.h"
#include "services/core/password.h"
#include "services/core/importtemplates.h"
#include "services/sales/saleimport.h"
#include "support/screenshots.h"
#include "support/workbooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;
using namespace documents;

namespace {

using namespace sale_tests;

// The box holds one more base unit than the limit allows, so a single box is already too much: 1 x
// 6 = 6 against 5.
const QString G3 = QStringLiteral("10000003");  // restricted: at most 5 a sale, a box of 6 as "中盒"

// Adds the restricted goods G3 to the base fixture's data and pins two settings. The settings are
// globals that the tests overwrite as they go, so each test starts from the values set here and
// raises cs_tax or cs_kc itself when it needs them.
class SpxsLinesTest : public SaleWindowTest {
protected:
    // The base set-up runs first, so that the goods and stock below are added to its data and the
    // two settings have the last word.
    void SetUp() override {
        SaleWindowTest::SetUp();
        testing_support::addGoods(G3, QStringLiteral("复方甘草片"),
                                  {{"dw_name", QStringLiteral("片")}, {"g_sptm", QStringLiteral("6903")},
                                   {"g_pjjj", 1.0}, {"g_jj", 1.0}, {"g_sj", 2.0}, {"g_lsj", 2.5}, {"g_kc", 0},
                                   {"g_xspl", 0}, {"gc_sn", QStringLiteral("1000")}, {"g_xzsl", 5}});
        // The box's prices are six times the base unit's: 6 x 2 = 12 and 6 x 2.5 = 15. Changing
        // the unit therefore changes the quantity the limit sees without making the goods cheaper
        // or dearer.
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?, '中盒', '6903-6', 6, 12, 15)",
             {G3});
        // With 100 in the batch, a box of 6 is never short of stock, so the limit of 5 is what
        // stops it and not the stock check.
        stock(G3, QStringLiteral("C1"), QStringLiteral("2026-01"), 100, 1);
        // "0" forbids negative stock, so a shortage is refused; with "1" it becomes a question. A
        // tax rate of 0 keeps totals at price x discount x quantity in the tests that do not set a
        // rate.
        cs_kc = QStringLiteral("0");
        cs_tax = QStringLiteral("0");
    }

    // Returns a new target by value. The editor takes its target by reference and may give it
    // another document number, so a test holds its own copy in a variable.
    static DocTarget entry() { return entryOf(QStringLiteral("XS"), QStringLiteral("XS25030510001")); }

    // Opens the sales line editor through the window's kind (as its
    // openers do), runs its opening steps and `drive`; whether a line was
    // written.
    static bool editWith(DocTarget& t, LineEditMode m, qint64 id, const QString& goods,
                         const std::function<void(TF_Spxs_Sele*)>& drive) {
        // Goes through SaleKind rather than building the dialog, so the choice of dialog and the
        // passing of the target are tested along with the editor. `drive` must end by clicking OK
        // or by rejecting.
        return editThrough(SaleKind(), QStringLiteral("TF_Spxs_Sele"), t, m, id, goods, drive);
    }
    // Counts the whole table, rows of other operators included. Callers that need to know whether
    // a line was added compare it before and after.
    static int stagedRows() { return int(num("select count(*) from jxc_tempspxf2")); }
};

}  // namespace

// ------------------------------------------------------------ the editor

TEST_F(SpxsLinesTest, TheBoxesFollowOneAnotherWhileTyping) {
    // Set before the editor opens, because the rate box already shows 13 when the driving code
    // starts.
    cs_tax = QStringLiteral("13");
    DocTarget t = entry();
    editWith(t, LineEditMode::AddStaged, 0, G1, [&](TF_Spxs_Sele* e) {
        // Opening: the customer's price 8, the tax rate 13, the first batch.
        EXPECT_EQ(e->windowTitle(), QStringLiteral("商品信息(商品销售)"));
        EXPECT_DOUBLE_EQ(n(e->tgsj), 8);
        EXPECT_DOUBLE_EQ(n(e->ttax), 13);
        // 8 x 1.13 = 9.04, and with the opening quantity of 1 and no discount the total is the
        // same figure.
        EXPECT_DOUBLE_EQ(n(e->ttaxdj), 9.04);
        EXPECT_DOUBLE_EQ(n(e->tzje), 9.04);
        EXPECT_EQ(e->tph->text(), QStringLiteral("A1"));
        EXPECT_EQ(e->tyxq->text(), QStringLiteral("2026-06"));
        // The stock box shows what the chosen batch holds, 12, not the 20 that the picker lists
        // for this goods over its batches.
        EXPECT_EQ(e->gkc->text(), QStringLiteral("12"));
        EXPECT_EQ(e->cxPage->currentIndex(), 2);
        EXPECT_FALSE(e->cxPage->isTabVisible(1));  // no quotations
        // Worked by hand: 3 x 9.04 = 27.12; 0.9 x 9.04 x 3 = 24.408.
        type(e->tsl, QStringLiteral("3"));
        EXPECT_DOUBLE_EQ(n(e->tzje), 27.12);
        type(e->tdzl, QStringLiteral("0.9"));
        // The discounted price leaves out tax and quantity: 8 x 0.9 = 7.2, although the rate is 13
        // and the quantity 3.
        EXPECT_EQ(e->lzhj->text(), QStringLiteral("7.2"));
        EXPECT_NEAR(n(e->tzje), 24.408, 1e-9);
        // The price with tax typed: 11.3 / 1.13 = 10; 0.9 x 11.3 x 3 = 30.51.
        type(e->ttaxdj, QStringLiteral("11.3"));
        // The two price boxes work in both directions. The price without tax is found by dividing,
        // and the discount of 0.9 stays and goes into the new total.
        EXPECT_NEAR(n(e->tgsj), 10, 1e-9);
        EXPECT_NEAR(n(e->tzje), 30.51, 1e-9);
        // The total typed with discounts on: 27.12 / (11.3 x 3) = 0.8.
        type(e->tzje, QStringLiteral("27.12"));
        // While discounts are on, a typed total is explained by the discount: price 10 and price
        // with tax 11.3 stay as they were, and the typed total itself is not rewritten.
        EXPECT_NEAR(n(e->tdzl), 0.8, 1e-9);
        EXPECT_NEAR(n(e->tzje), 27.12, 1e-9);
        // The next change of the price only clears the typed mark.
        type(e->tgsj, QStringLiteral("10"));
        EXPECT_NEAR(n(e->tzje), 27.12, 1e-9);
        // The step before retyped the 10 that was already there and used up the mark left by the
        // typed total. Without that step this 12 would be the swallowed change, and the total
        // would stay at 27.12.
        type(e->tgsj, QStringLiteral("12"));  // 12 x 1.13 x 0.8 x 3 = 32.544
        EXPECT_NEAR(n(e->ttaxdj), 13.56, 1e-9);
        EXPECT_NEAR(n(e->tzje), 32.544, 1e-9);
        // The tax rate: 12 x 1.1 = 13.2; x 0.8 x 3 = 31.68.
        type(e->ttax, QStringLiteral("10"));
        // The price without tax is the fixed point when the rate changes: 12 stays, the price with
        // tax falls from 13.56 to 13.2, and the total follows it.
        EXPECT_NEAR(n(e->tzje), 31.68, 1e-9);
        // The total typed without discounts: the price follows, 36 / 3 / 1.1.
        cs_jhzk = QStringLiteral("False");
        type(e->tzje, QStringLiteral("36"));
        // The earlier discount of 0.8 has no part in this: with it the price with tax would be 36
        // / 3 / 0.8 = 15, not 12. The tolerance is wider here because 36 / 3 / 1.1 = 10.909... has
        // no finite decimal form.
        EXPECT_NEAR(n(e->tgsj), 36.0 / 3 / 1.1, 1e-6);
        EXPECT_NEAR(n(e->ttaxdj), 12, 1e-9);
        // Quantity 0 with a typed total changes nothing but the total.
        type(e->tsl, QStringLiteral("0"));
        // Taken after the quantity became 0, so that the comparison isolates the typing of the
        // total. Working a price out of 50 would mean dividing by that 0.
        const QString price = e->tgsj->text();
        type(e->tzje, QStringLiteral("50"));
        EXPECT_EQ(e->tgsj->text(), price);
        EXPECT_EQ(e->tzje->text(), QStringLiteral("50"));
        // The carton: its own price and retail price; a batch click goes back to the base unit.
        e->comDw->setCurrentIndex(1);
        // Setting the index from code does not send QComboBox's activated signal, which comes from
        // a user's choice, so the handler is called directly.
        e->unitChosen();
        EXPECT_DOUBLE_EQ(n(e->tgsj), 75);
        EXPECT_DOUBLE_EQ(n(e->tlsj), 90);
        // Row 1 is the second batch. Choosing it drops the carton again, so the price must return
        // from 75 to 8; keeping 75 with the base unit would charge a carton's price for one piece.
        e->batchGrid->setCurrentRow(1);
        EXPECT_EQ(e->tph->text(), QStringLiteral("A2"));
        EXPECT_EQ(e->comDw->currentIndex(), 0);
        EXPECT_DOUBLE_EQ(n(e->tgsj), 8);
        // Typing a batch number shows the chosen row's again.
        type(e->tph, QStringLiteral("A9"));
        // The batch box cannot drift from the grid: a number that is not the chosen row's is
        // replaced at once, so the line's batch is one the grid offered.
        EXPECT_EQ(e->tph->text(), QStringLiteral("A2"));
        e->reject();
    });
}

// Two dialogs nest here: the editor's handler clicks the price button, which opens the chooser and
// runs the other handler. Both are registered before the editor is opened, and in one
// ScriptedModals, which is why this test does not use editWith.
TEST_F(SpxsLinesTest, ThePriceLevelChooserPutsItsLevelIntoThePrice) {
    // The chooser's index runs from 0: index 0 shows the goods' plain price of 8, and index 2
    // shows g_sj2, 7. g_sj3 is set to 0 to bring up the question about selling for nothing.
    exec("update jxc_goods set g_sj1=7.5, g_sj2=7, g_sj3=0 where g_sn=?", {G1});
    DocTarget t = entry();
    ScriptedModals modals;
    // Captured by reference, so one chooser handler serves the openings below: the editor's code
    // changes `level` before each click. A negative value stands for leaving with Esc.
    int level = 2;
    modals.on(QStringLiteral("TF_Price"), [&](QDialog* d) {
        auto* p = static_cast<TF_Price*>(d);
        p->FormActivate();
        EXPECT_EQ(p->windowTitle(), QStringLiteral("商品售价选择"));
        EXPECT_EQ(p->gsn->text(), G1);
        EXPECT_EQ(p->gname->text(), QStringLiteral("阿莫西林胶囊"));
        EXPECT_TRUE(p->tspsj[0]->text().endsWith(QStringLiteral("8.00")));
        EXPECT_TRUE(p->tspsj[2]->text().endsWith(QStringLiteral("7.00")));
        // Returns before pick is called, so the chooser closes without a level and the editor must
        // keep its price.
        if (level < 0) return int(QDialog::Rejected);  // Esc
        p->pick(level);
        return p->result();
    });
    modals.on(QStringLiteral("TF_Spxs_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Spxs_Sele*>(d);
        e->FormActivate();
        type(e->tsl, QStringLiteral("2"));
        e->btnSpsjClick();  // level 2: 7 x 2 = 14
        EXPECT_DOUBLE_EQ(n(e->tgsj), 7);
        EXPECT_DOUBLE_EQ(n(e->tzje), 14);
        // A level of 0 can be chosen, but not without a word (No the
        // default): No keeps the price, Yes sells at 0.
        level = 3;
        // Cleared so that the count of 1 below covers this click alone. No answer is queued, so
        // the question is not confirmed and the price stays at 7.
        msgs->clear();
        e->btnSpsjClick();
        EXPECT_DOUBLE_EQ(n(e->tgsj), 7);
        EXPECT_EQ(msgs->shown().size(), 1);
        EXPECT_EQ(msgs->last(), QStringLiteral("商品的“三级批发价”为0，选择后商品售价将为0，确定选择吗？"));
        EXPECT_TRUE(msgs->shown().back().flags & ui::MB_DEFBUTTON2);
        msgs->answer(ui::IDYES);
        e->btnSpsjClick();
        EXPECT_DOUBLE_EQ(n(e->tgsj), 0);
        level = -1;
        // The last choice left the price at 0, so a price is typed first. If Esc wrote a level, or
        // the 0 again, the 8 and the total of 8 x 2 = 16 would not survive the click.
        type(e->tgsj, QStringLiteral("8"));
        e->btnSpsjClick();
        EXPECT_DOUBLE_EQ(n(e->tgsj), 8);
        EXPECT_DOUBLE_EQ(n(e->tzje), 16);
        e->reject();
        return e->result();
    });
    SaleKind().editLine(t, LineEditMode::AddStaged, 0, G1);
}

// Runs a table of cases through the editor. Each case compares the complete list of messages, so a
// question that is added, lost or moved fails the case, as does a line that is staged when it
// should not be, or the reverse.
TEST_F(SpxsLinesTest, TheChecksAskThenRefuseInTheirOrder) {
    // The pharmacist cases sign in as the current operator, so that operator's password must be
    // known before the table runs.
    passwords::SetOperatorPassword(CurrentOperatorName, QStringLiteral("right"));
    // `settings` may be left empty, because the loop tests it before calling it. `fill` is called
    // without a test and must be given.
    struct Case {
        const char* name;
        QString goods;
        std::function<void()> settings;
        std::function<void(TF_Spxs_Sele*)> fill;
        QStringList asked;  // questions answered Yes, in order
        QString refusal;    // "" when written
    };
    const QString stockShort = QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?");
    // Boxes a case does not touch keep their opening values: quantity 1, discount 1, batch A1 with
    // a stock of 12. So 13 is one too many. The lowest discount is itself allowed: with a floor of
    // 0.8, 0.8 is written and 0.7 refused. A price of 4 lies below both the purchase price and the
    // cost, which brings two questions, purchase price first.
    const QVector<Case> cases = {
        {"discount 0", G1, {}, [](TF_Spxs_Sele* e) { type(e->tdzl, QStringLiteral("0")); }, {},
         QStringLiteral("打折率错误，重新输入！")},
        {"quantity 0", G1, {}, [](TF_Spxs_Sele* e) { type(e->tsl, QStringLiteral("0")); }, {},
         QStringLiteral("数量不能为0，重新输入！")},
        {"letters", G1, {}, [](TF_Spxs_Sele* e) { type(e->tsl, QStringLiteral("abc")); }, {},
         QStringLiteral("“数量”必须是数字，请重新输入！")},
        {"price below zero", G1, {}, [](TF_Spxs_Sele* e) { type(e->tgsj, QStringLiteral("-3")); }, {},
         QStringLiteral("参考售价不能为负数！")},
        {"discount below zero", G1, {}, [](TF_Spxs_Sele* e) { type(e->tdzl, QStringLiteral("-0.5")); }, {},
         QStringLiteral("打折率不能为负数！")},
        {"discount at the floor", G1, [] { cs_zdzk = QStringLiteral("0.8"); },
         [](TF_Spxs_Sele* e) { type(e->tdzl, QStringLiteral("0.8")); }, {}, {}},
        {"discount below the floor", G1, [] { cs_zdzk = QStringLiteral("0.8"); },
         [](TF_Spxs_Sele* e) { type(e->tdzl, QStringLiteral("0.7")); }, {},
         QStringLiteral("商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！")},
        {"stock short, no negative stock", G1, {}, [](TF_Spxs_Sele* e) { type(e->tsl, QStringLiteral("13")); }, {},
         QStringLiteral("库存数量小于销售数量，不能出库！")},
        // A staged row of the batch holds 5: with C4 asked, C6 is not.
        {"stock short, negative stock", G1, [] {
             // The same 13 against 12 that was refused in the case before now only asks. The other
             // row's 5 would make the shortage larger still, but one question is expected, not
             // two.
             cs_kc = QStringLiteral("1");
             exec("insert into jxc_tempspxf2 (g_sn, a_name, t_ph, t_yxq, t_scrq, ts_zsl) values (?, 'other', 'A1', "
                  "'2026-06', '2024-06-01', 5)",
                  {G1});
         },
         [](TF_Spxs_Sele* e) { type(e->tsl, QStringLiteral("13")); }, {stockShort}, {}},
        {"short with the other rows", G1, [] {
             // The quantity of 10 fits the batch's 12 by itself, so the first stock check passes.
             // With the 5 staged under the same batch and dates it makes 15, and the refusal comes
             // from the check that adds up the rows, with its own wording.
             exec("insert into jxc_tempspxf2 (g_sn, a_name, t_ph, t_yxq, t_scrq, ts_zsl) values (?, 'other', 'A1', "
                  "'2026-06', '2024-06-01', 5)",
                  {G1});
         },
         [](TF_Spxs_Sele* e) { type(e->tsl, QStringLiteral("10")); }, {},
         QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n不能销售。")},
        {"limit in a box of 6", G3, {}, [](TF_Spxs_Sele* e) {
             // The limit is compared in base units: one box is 6, over 5, although the quantity
             // box still says 1. No registration question is expected before the refusal, so the
             // limit is checked ahead of that question.
             e->comDw->setCurrentIndex(1);
             e->unitChosen();
         },
         {}, QStringLiteral("当前药品每次最多销售数量为“5”，不能超过这个数量！")},
        {"below purchase price and cost", G1, {}, [](TF_Spxs_Sele* e) { type(e->tgsj, QStringLiteral("4")); },
         {QStringLiteral("打折后售价小于进价，继续销售吗?"), QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?")},
         {}},
        {"pharmacist's wrong password", G3, {}, [](TF_Spxs_Sele* e) {
             // With the box ticked, a pharmacist must sign. The registration question comes first
             // and needs its Yes before the name and password are looked at.
             e->chkYs->setChecked(true);
             e->tyaoshi->setText(CurrentOperatorName);
             e->tyspwd->setText(QStringLiteral("wrong"));
         },
         {QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？")},
         QStringLiteral("药师的用户名或密码不正确，请重新输入。")},
        {"pharmacist without a name", G3, {}, [](TF_Spxs_Sele* e) {
             // Cleared explicitly, so the case does not depend on what the box holds when the
             // editor opens. A missing name has a different message from a wrong password.
             e->chkYs->setChecked(true);
             e->tyaoshi->clear();
         },
         {QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？")},
         QStringLiteral("处方药需要药师审核，请输入\r\n\r\n药师登录名称和登录密码。")},
        {"pharmacist signs off", G3, {}, [](TF_Spxs_Sele* e) {
             // Name and password match, so nothing follows the registration question and the line
             // is written.
             e->chkYs->setChecked(true);
             e->tyaoshi->setText(CurrentOperatorName);
             e->tyspwd->setText(QStringLiteral("right"));
         },
         {QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of earlier cases would count against the batch. The case that ends written with
        // quantity 13, for one, would leave more staged than the batch holds and make later cases
        // short.
        exec("delete from jxc_tempspxf2");
        // Both settings go back before the case's own are applied. Otherwise the "1" of the
        // negative stock case would carry over to the next one, which expects a refusal and would
        // get a question.
        cs_kc = QStringLiteral("0");
        cs_zdzk = QStringLiteral("0");
        if (c.settings) c.settings();
        msgs->clear();
        // One Yes for each question the case expects. A refusal is a plain message and needs no
        // answer.
        for (int i = 0; i < c.asked.size(); ++i) msgs->answer(ui::IDYES);
        // Counted after the case's settings have run, because two of them insert a row of their
        // own, and that must not pass for the line being tested.
        const int before = stagedRows();
        DocTarget t = entry();
        const bool written = editWith(t, LineEditMode::AddStaged, 0, c.goods, [&](TF_Spxs_Sele* e) {
            // The editor's opening steps are done by now, so what is typed here replaces the
            // proposed values.
            c.fill(e);
            e->btnOKClick();
        });
        QStringList seen = msgs->texts();
        // A refusal ends the checks, so it can only be the last message, after the questions
        // answered Yes.
        QStringList expected = c.asked;
        if (!c.refusal.isEmpty()) expected << c.refusal;
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(written, c.refusal.isEmpty());
        EXPECT_EQ(stagedRows(), before + (c.refusal.isEmpty() ? 1 : 0));
        // A question whose Yes sells at a loss has No as its default: an
        // Enter out of habit keeps the line out.
        for (const ui::MessageRecord& m : msgs->shown()) {
            const bool loss = m.text.contains(QStringLiteral("小于进价")) || m.text.contains(QStringLiteral("低于其成本价格"));
            // Compared in both directions: the two loss questions must have No as their default,
            // and the other messages must not have that flag.
            EXPECT_EQ(bool(m.flags & ui::MB_DEFBUTTON2), loss) << m.text.toStdString();
        }
    }
}

TEST_F(SpxsLinesTest, ExpiryPassesInItsOwnMonth) {
    // Fixed before the editor opens, so that the batch dates below lie on known sides of today, 15
    // May 2024.
    os::Clock::setFixed(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
    // 31 May is still ahead on the 15th, so the line is written without a message.
    exec("update jxc_tkc set t_yxq='2024-05-31' where t_ph='A1'");
    DocTarget t = entry();
    EXPECT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) { e->btnOKClick(); }));
    EXPECT_TRUE(msgs->texts().isEmpty());
    exec("update jxc_tkc set t_yxq='2024-04-30' where t_ph='A1'");
    // 30 April lies in the month before, so the batch counts as expired. The setting is not on
    // yet, and the operator is asked; No keeps the line out.
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) { e->btnOKClick(); }));
    EXPECT_EQ(msgs->last(), QStringLiteral("该批次商品已经过期，确定继续销售吗?"));
    // With this on, the same batch is refused outright, so no answer is queued for the next click.
    cs_cs017 = QStringLiteral("True");
    EXPECT_FALSE(editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) { e->btnOKClick(); }));
    EXPECT_EQ(msgs->last(), QStringLiteral("该批次商品已经过期，不能销售！"));
    // Ends the fixed date. The checks above are EXPECTs, which do not leave the test, so this is
    // reached after a failed one too.
    os::Clock::release();
}

TEST_F(SpxsLinesTest, TheValuesALineStores) {
    // A total typed at quantity 3 with price 0: price 10, discount 1, tax 0.
    cs_tax = QStringLiteral("13");
    DocTarget t = entry();
    msgs->defaultQuestionAnswer = ui::IDYES;  // below purchase price and cost at price 0
    // The total is typed last, because changing the price or quantity works the total out again.
    // With a price of 0 no discount can explain a total of 30, as that would be 30 / (0 x 3), so
    // the price takes it: 30 / 3 = 10.
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) {
        type(e->tgsj, QStringLiteral("0"));
        type(e->tsl, QStringLiteral("3"));
        type(e->tzje, QStringLiteral("30"));
        e->btnOKClick();
    }));
    // The first entry spells out std::pair to fix the list's element type; the bare braces after
    // it are converted to that type. The opening rate of 13 does not survive the typed total: tax
    // is stored as 0 and the price with tax equals the price. Cost is 5 a piece, 15 for three.
    for (const auto& [c, v] : {std::pair{"ts_dj", 10.0}, {"ts_dzl", 1.0}, {"ts_tax", 0.0}, {"ts_taxdj", 10.0},
                               {"ts_zje", 30.0}, {"ts_sl", 3.0}, {"ts_zsl", 3.0}, {"ts_cbj2", 5.0}, {"ts_cbj", 5.0},
                               {"ts_zcb", 15.0}, {"ts_zhdj", 1.0}})
        EXPECT_NEAR(staged(c), v, 1e-9) << c;
    // Amounts keep their decimals: 3.333 x 3 = 9.999, stored 3.33 x 3 = 9.99.
    cs_tax = QStringLiteral("0");
    // These two turn on rounding of amounts to 2 decimals. They stay in force for the last line of
    // this test as well.
    cs_zjews = QStringLiteral("True");
    cs_jews = QStringLiteral("2");
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) {
        type(e->tgsj, QStringLiteral("3.333"));
        type(e->tsl, QStringLiteral("3"));
        e->btnOKClick();
    }));
    // The two amounts differ by 0.01 although there is no tax, because they round at different
    // points: ts_je rounds the price first, 3.33 x 3 = 9.99, while ts_zje rounds the product,
    // 9.999 to 10.00. The price itself is stored unrounded.
    EXPECT_NEAR(staged("ts_je"), 9.99, 1e-9);
    EXPECT_NEAR(staged("ts_dj"), 3.333, 1e-9);
    EXPECT_NEAR(staged("ts_zje"), 10.0, 1e-9);  // 9.999 rounded to 2
    // A negative quantity passes and is written unchanged.
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) {
        // Just a quantity of 0 is refused by the quantity check, and -2 cannot exceed the stock,
        // so the line goes through with its sign.
        type(e->tsl, QStringLiteral("-2"));
        e->btnOKClick();
    }));
    EXPECT_NEAR(staged("ts_sl"), -2, 1e-9);
}

// The note on the line depends on a buyer's name and card having been entered, not on the question
// having been answered: Yes without a buyer still writes the line, but without the note.
TEST_F(SpxsLinesTest, RestrictedGoodsNoteOnlyARegisteredBuyer) {
    DocTarget t = entry();
    const QString question = QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？");
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G3, [](TF_Spxs_Sele* e) {
        // isVisibleTo tells whether a widget would show if the editor were shown, so it can be
        // asked of an editor that is not on the screen.
        EXPECT_TRUE(e->txm->isVisibleTo(e));
        EXPECT_FALSE(e->tyaoshi->isVisibleTo(e));
        e->btnOKClick();
    }));
    EXPECT_EQ(msgs->texts(), QStringList{question});
    // coalesce makes a null and an empty note read alike, so the check accepts either as no note.
    EXPECT_EQ(text("select coalesce(t_cfsm,'') from jxc_tempspxf2 order by id desc limit 1"), QString());
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G3, [](TF_Spxs_Sele* e) {
        // The spaces around the name are typed on purpose: the stored name is compared without
        // them, so the editor must trim.
        e->txm->setText(QStringLiteral(" 张三 "));
        e->tcardno->setText(QStringLiteral("330100199001011234"));
        e->btnOKClick();
    }));
    EXPECT_EQ(text("select t_cfsm from jxc_tempspxf2 order by id desc limit 1"), QStringLiteral("已实名登记，可以销售。"));
    EXPECT_EQ(text("select ts_xm from jxc_tempspxf2 order by id desc limit 1"), QStringLiteral("张三"));
    // The next line proposes the remembered buyer; a goods without a limit shows no group.
    editWith(t, LineEditMode::AddStaged, 0, G3, [](TF_Spxs_Sele* e) {
        EXPECT_EQ(e->txm->text(), QStringLiteral("张三"));
        e->reject();
    });
    editWith(t, LineEditMode::AddStaged, 0, G1, [](TF_Spxs_Sele* e) {
        EXPECT_FALSE(e->txm->isVisibleTo(e));
        e->reject();
    });
}

// The place a line is written to depends on the mode together with the target's store: EditLine
// serves both the entry and a pending document, while AddStaged and EditStaged work on the staging
// table.
TEST_F(SpxsLinesTest, TheFiveModesWriteWhereTheySay) {
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->FormActivate();
    f->setParty(KH, QStringLiteral("康复诊所"));
    // Scanning the barcode gives the entry its first line, of G1. Its id is what the edit below
    // needs.
    scan(f, QStringLiteral("6901"));
    const qint64 line = f->entryLines()->field(QStringLiteral("id")).asInteger();
    // "spxs": the entry's line, its quantity and discount changed.
    DocTarget t = f->entryTarget();
    ASSERT_TRUE(editWith(t, LineEditMode::EditLine, line, G1, [](TF_Spxs_Sele* e) {
        // The editor must open with what the line holds, its price and its batch, not with an
        // empty form.
        EXPECT_DOUBLE_EQ(n(e->tgsj), 8);
        EXPECT_EQ(e->tph->text(), QStringLiteral("A1"));
        EXPECT_EQ(e->gkc->text(), QStringLiteral("12"));
        type(e->tsl, QStringLiteral("2"));
        type(e->tdzl, QStringLiteral("0.75"));
        e->btnOKClick();
    }));
    // 8 x 0.75 x 2 = 12, with the tax rate at 0.
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where id=?", {line}), 12.0, 1e-9);
    EXPECT_NEAR(num("select ls_zsl from jxc_lsxssp where id=?", {line}), 2.0, 1e-9);
    // A batch the warehouse lacks asks; No leaves the line as it was.
    exec("update jxc_lsxssp set t_ph='ZZ' where id=?", {line});
    // Negative stock is allowed for this step so that the shortage asks rather than refuses;
    // otherwise the editor would stop there and never reach the question about the batch.
    cs_kc = QStringLiteral("1");
    msgs->answer(ui::IDYES);  // its stock is 0: short
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(editWith(t, LineEditMode::EditLine, line, G1, [](TF_Spxs_Sele* e) { e->btnOKClick(); }));
    EXPECT_EQ(msgs->last(), QStringLiteral("批号不存在或批号与有效期不匹配，确认销售吗？"));
    // The real batch and the stock rule are put back, so the steps that follow do not meet the
    // same questions.
    exec("update jxc_lsxssp set t_ph='A1' where id=?", {line});
    cs_kc = QStringLiteral("0");
    // "spxsadd": another operator's lines took the number; the entry moves on.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, a_name, ls_sl) values (?, ?, 'other', 1)", {t.number, G2});
    // Copied now, because editWith passes the target by reference and the call below writes the
    // new number into it.
    const QString old = t.number;
    // For the registration question that G3 brings.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(editWith(t, LineEditMode::NewGoods, 0, G3, [](TF_Spxs_Sele* e) { e->btnOKClick(); }));
    EXPECT_NE(t.number, old);
    // Two lines, because the G1 line entered earlier moves to the new number together with the new
    // G3 line. The other operator's line stays behind under the old one.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=? and a_name=?", {t.number, CurrentOperatorName}), 2);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=?", {old}), 1);
    // "spxs_modi": a staged row.
    exec("delete from jxc_tempspxf2");
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G2, [](TF_Spxs_Sele* e) { e->btnOKClick(); }));
    // The table was emptied before this single row was staged, so the query needs no condition.
    const qint64 row = qint64(num("select id from jxc_tempspxf2"));
    ASSERT_TRUE(editWith(t, LineEditMode::EditStaged, row, G2, [](TF_Spxs_Sele* e) {
        EXPECT_DOUBLE_EQ(n(e->tgsj), 4.5);
        type(e->tsl, QStringLiteral("4"));
        e->btnOKClick();
    }));
    // 4 x 4.5 = 18: the staged row itself is rewritten.
    EXPECT_NEAR(num("select ts_zje from jxc_tempspxf2 where id=?", {row}), 18.0, 1e-9);
    // "spxs_modish": a pending document's line, stamped with the operator.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, a_name) values ('XS25030410001', ?, ?, "
         "'2025-03-04', 0, 'other')",
         {KH, WH});
    // The line belongs to 'other', so the later check on a_name can tell whether the edit put the
    // current operator's name on it.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, a_name, ls_sl, ls_dj, ls_dzl, ls_taxdj, ls_zje, t_ph, t_yxq, t_scrq, "
         "dw_name) values ('XS25030410001', ?, 'other', 1, 4.5, 1, 4.5, 4.5, 'B1', '2026-12', '2024-06-01', '盒')",
         {G2});
    // The line just inserted has the highest id.
    const qint64 pendingLine = qint64(num("select max(id) from jxc_lsxssp"));
    // Built by hand, since this document is not the one in the entry window. The store sends the
    // same EditLine mode used above to the pending document, and the header id ties the target to
    // its header row.
    DocTarget p;
    p.kind = QStringLiteral("XS");
    p.store = LineStore::Pending;
    p.headerId = qint64(num("select id from jxc_lsxsd where gl_djh='XS25030410001'"));
    p.number = QStringLiteral("XS25030410001");
    p.date = QStringLiteral("2025-03-04");
    p.warehouse = WH;
    p.party = KH;
    ASSERT_TRUE(editWith(p, LineEditMode::EditLine, pendingLine, G2, [](TF_Spxs_Sele* e) {
        type(e->tsl, QStringLiteral("2"));
        e->btnOKClick();
    }));
    EXPECT_EQ(text("select a_name from jxc_lsxssp where id=?", {pendingLine}), CurrentOperatorName);
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where id=?", {pendingLine}), 9.0, 1e-9);
}

// ------------------------------------------------------------ the picker

namespace {

// Uses the same goods, stock and settings as the editor's tests and adds helpers for opening the
// picker, reading its list and choosing a goods in it.
class SpxsPickerTest : public SpxsLinesTest {
protected:
    // Opens the picker through the window's kind, runs its opening and `drive`.
    static bool pickWith(DocTarget& t, const std::function<void(TF_Spxs_Add*)>& drive, ScriptedModals& modals) {
        // The handler holds `drive` by reference and is good for this call alone. A later opening
        // with the same modals goes through pickWith again, which registers a new handler.
        modals.on(QStringLiteral("TF_Spxs_Add"), [&](QDialog* d) {
            auto* p = static_cast<TF_Spxs_Add*>(d);
            p->FormActivate();
            drive(p);
            return p->result();
        });
        return SaleKind().pickGoods(t);
    }
    // Gives each goods as code=quantity in list order, so one comparison covers which goods are
    // listed, their order and their stock. It walks the picker's own query to the end, so a goods
    // has to be focused again afterwards.
    static QStringList listed(TF_Spxs_Add* p) {
        QStringList codes;
        db::Query* q = p->goodsList();
        for (q->first(); !q->eof(); q->next())
            codes << q->field(QStringLiteral("g_sn")).asString() + QLatin1Char('=') +
                         QString::number(q->field(QStringLiteral("kc_sl")).asFloat());
        return codes;
    }
    // An ASSERT needs a function that returns nothing, and it leaves this helper, not the test
    // that called it. Handlers that return a dialog result call focusGoods under EXPECT_TRUE
    // instead.
    static void focus(TF_Spxs_Add* p, const QString& goods) {
        ASSERT_TRUE(focusGoods(p, goods));
    }
};

}  // namespace

TEST_F(SpxsPickerTest, TheSixListsByTheBoxesAndNegativeStock) {
    const QString G4 = QStringLiteral("10000004");  // no stock row; bought by the customer elsewhere
    testing_support::addGoods(G4, QStringLiteral("板蓝根"), {{"dw_name", QStringLiteral("袋")}, {"g_xspl", 5}});
    // With G4 at 5, G2 at 3, G1 at 2 and G3 at 0, no two goods have sold equally, so the order of
    // the lists is fixed.
    exec("update jxc_goods set g_xspl=3 where g_sn=?", {G2});
    exec("update jxc_goods set g_xspl=2 where g_sn=?", {G1});
    // G3 keeps its stock row with a quantity of 0, while G4 has no row. That difference separates
    // the lists that want stock above 0, a stock row, or neither.
    exec("update jxc_kcsp set kc_sl=0 where g_sn=?", {G3});
    // The customer's audited sales: G2 here, G4 in another warehouse.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_status) values ('XS1', ?, ?, 1), ('XS2', ?, '100002', 1)",
         {KH, WH, KH});
    // G1 appears in neither sale, so it must be missing from the customer's lists even though it
    // is in stock.
    exec("insert into jxc_lsxssp (gl_djh, g_sn) values ('XS1', ?), ('XS2', ?), ('XS2', ?)", {G2, G4, G3});
    DocTarget t = entry();
    ScriptedModals modals;
    pickWith(t, [&](TF_Spxs_Add* p) {
        EXPECT_EQ(p->windowTitle(), QStringLiteral("增加商品(商品销售)"));
        struct Row {
            const char* kc;
            bool customer, warehouse;
            QStringList goods;
        };
        const QString g1 = G1 + QStringLiteral("=20"), g2 = G2 + QStringLiteral("=50"), g3 = G3 + QStringLiteral("=0"),
                      g4 = G4 + QStringLiteral("=0");
        // With negative stock forbidden the list is limited to the warehouse's goods in stock, and
        // the warehouse box is hidden, so that mode has two rows here. With it allowed, the two
        // boxes combine freely into four.
        const QVector<Row> rows = {
            {"0", false, false, {g2, g1}},          // stock above 0, most sold first
            {"1", false, true, {g2, g1, g3}},       // a stock row, any quantity
            {"1", false, false, {g4, g2, g1, g3}},  // every goods
            {"0", true, false, {g2}},               // the customer's, this warehouse, in stock
            {"1", true, true, {g2, g3}},            // the customer's anywhere, with a stock row
            {"1", true, false, {g4, g2, g3}},       // the customer's anywhere
        };
        for (const Row& r : rows) {
            // Set before the opening steps, because these decide from it whether the warehouse box
            // is shown.
            cs_kc = QLatin1String(r.kc);
            p->FormActivate();
            EXPECT_EQ(p->chkCk->isVisibleTo(p), r.kc[0] == '1');
            // The same picker is opened again in each round. Opening must clear the customer box
            // that an earlier round ticked, which is also why the boxes are set after it.
            EXPECT_FALSE(p->chkGhs->isChecked());
            p->chkCk->setChecked(r.warehouse);
            p->chkGhs->setChecked(r.customer);
            // Called once both boxes are set, so the list compared is the one for the pair and not
            // for a state between the two changes.
            p->loadGoods();
            EXPECT_EQ(listed(p), r.goods) << r.kc << r.customer << r.warehouse;
        }
        p->reject();
    }, modals);
}

TEST_F(SpxsPickerTest, QuickPickDuplicateAndCopy) {
    cs_tmzdsc = QStringLiteral("True");
    cs_tax = QStringLiteral("13");
    // A price of 10 makes the amounts easy to follow at a rate of 13: 10 x 1.13 = 11.3, of which
    // 1.3 is tax.
    exec("update jxc_goods set g_sj=10 where g_sn=?", {G1});
    // A batch without expiry goes first.
    stock(G1, QStringLiteral("A0"), QString(), 3, 5);
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->FormActivate();
    f->setParty(KH, QStringLiteral("康复诊所"));
    // Taken after the party is set, since a target carries the party as well as the number.
    DocTarget t = f->entryTarget();
    ScriptedModals modals;
    msgs->answer(ui::IDYES);  // the duplicate question
    ASSERT_TRUE(pickWith(t, [&](TF_Spxs_Add* p) {
        focus(p, G1);
        p->quickAdd();
        ASSERT_EQ(p->picked()->recordCount(), 1);
        EXPECT_EQ(p->picked()->field(QStringLiteral("t_ph")).asString(), QStringLiteral("A0"));
        // A quick pick stages one base unit without opening the editor, so the picker must fill in
        // by itself what the editor would have: tax amount 11.3 - 10 = 1.3, and cost 5 from the
        // batch A0.
        for (const auto& [c, v] : {std::pair{"ts_dj", 10.0}, {"ts_taxdj", 11.3}, {"ts_zje", 11.3}, {"ts_je", 10.0},
                                   {"ts_taxje", 1.3}, {"ts_tax", 13.0}, {"ts_cbj", 5.0}, {"ts_cbj2", 5.0},
                                   {"ts_zcb", 5.0}, {"ts_lsj", 9.0}, {"ts_sl", 1.0}, {"ts_zsl", 1.0}})
            EXPECT_NEAR(staged(c), v, 1e-9) << c;
        // Again: asked, Yes gives a second row.
        focus(p, G1);
        p->quickAdd();
        EXPECT_EQ(msgs->last(), QStringLiteral("该商品已添加，需要重复添加吗？"));
        EXPECT_EQ(p->picked()->recordCount(), 2);
        // Edits in place: a discount below the floor goes back to 1.
        cs_zdzk = QStringLiteral("0.8");
        // The editor refuses a discount below the floor and leaves it for the user to change. The
        // grid has no such stop, so 0.5 against 0.8 is put back to 1 with a message.
        p->setPickedValue(QStringLiteral("ts_dzl"), QStringLiteral("0.5"));
        EXPECT_TRUE(msgs->last().endsWith(QStringLiteral("已恢复到无折扣状态！")));
        EXPECT_NEAR(p->picked()->field(QStringLiteral("ts_dzl")).asFloat(), 1.0, 1e-9);
        // Unlike the editor, which writes a negative quantity as typed, the picker's grid does not
        // keep one.
        p->setPickedValue(QStringLiteral("ts_sl"), QStringLiteral("-2"));  // becomes 1
        EXPECT_NEAR(p->picked()->field(QStringLiteral("ts_sl")).asFloat(), 1.0, 1e-9);
        p->setPickedValue(QStringLiteral("ts_sl"), QStringLiteral("3"));
        // Changing the quantity carries the dependent amounts along: 3 x 11.3 = 33.9 for the total
        // and 3 x 5 = 15 for the cost.
        EXPECT_NEAR(p->picked()->field(QStringLiteral("ts_zje")).asFloat(), 33.9, 1e-9);
        EXPECT_NEAR(p->picked()->field(QStringLiteral("ts_zcb")).asFloat(), 15.0, 1e-9);
        p->btnOKClick();
    }, modals));
    // OK copies both staged rows into the document and empties the staging table, so a later pick
    // starts without them.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=? and g_sn=?", {t.number, G1}), 2);
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 0);
    // A column name cannot be bound as a parameter, so it is put into the query text; the goods
    // code is still bound.
    for (const auto& [c, v] : {std::pair{"ls_cbj2", 5.0}, {"ls_cksl", 1.0}, {"g_zhxs", 1.0}, {"ls_lsj", 9.0}})
        EXPECT_NEAR(num((QStringLiteral("select ") + QLatin1String(c) +
                         QStringLiteral(" from jxc_lsxssp where g_sn=? order by id limit 1")).toUtf8().constData(),
                        {G1}),
                    v, 1e-9)
            << c;
    // A restricted goods double-clicked opens the editor instead.
    modals.on(QStringLiteral("TF_Spxs_Sele"), [](QDialog* d) { return int(QDialog::Rejected); });
    pickWith(t, [&](TF_Spxs_Add* p) {
        focus(p, G3);
        p->quickAdd();
        // The editor's handler rejects, so its opening is seen in the record of opened dialogs and
        // no row is staged.
        EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_Spxs_Sele")));
        EXPECT_EQ(p->picked()->recordCount(), 0);
        // Stock 0 with negative stock forbidden: refused before the editor.
        exec("update jxc_kcsp set kc_sl=0 where g_sn=?", {G2});
        // The list has to be loaded again to see the new quantity. G2 then drops out altogether,
        // so there is no row left to double-click.
        p->loadGoods();
        EXPECT_FALSE(p->goodsList()->locate(QStringLiteral("g_sn"), G2));
        p->reject();
    }, modals);
}

// A pending document already has its number, so lines are added under it as it stands, unlike the
// entry, which moves on when its number is taken.
TEST_F(SpxsPickerTest, IntoThePendingDocumentWithoutRenumbering) {
    // The header is another operator's and has status 0, the state of a pending document in these
    // tests.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, a_name, ls_jsfs) values ('XS25030410001', "
         "?, ?, '2025-03-04', 0, 'other', 0)",
         {KH, WH});
    // Another operator's entry lines hold the number too: a pending document keeps it all the same.
    DocTarget p;
    p.kind = QStringLiteral("XS");
    p.store = LineStore::Pending;
    p.headerId = qint64(num("select id from jxc_lsxsd where gl_djh='XS25030410001'"));
    p.number = QStringLiteral("XS25030410001");
    p.date = QStringLiteral("2025-03-04");
    p.warehouse = WH;
    p.party = KH;
    cs_tmzdsc = QStringLiteral("True");
    ScriptedModals modals;
    ASSERT_TRUE(pickWith(p, [&](TF_Spxs_Add* a) {
        focus(a, G2);
        a->quickAdd();
        a->btnOKClick();
    }, modals));
    // The target was passed by reference, so a new number given along the way would show here.
    EXPECT_EQ(p.number, QStringLiteral("XS25030410001"));
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh='XS25030410001' and g_sn=?", {G2}), 1);
    // Closing with staged rows asks; No drops them.
    msgs->answer(ui::IDNO);
    // G2 is already a line of the document from the pick above, although the staging table is
    // empty again. The duplicate question therefore comes at the first quick pick: it looks at the
    // document's lines as well as the staged rows.
    EXPECT_FALSE(pickWith(p, [&](TF_Spxs_Add* a) {
        focus(a, G2);
        msgs->answer(ui::IDNO);  // duplicate question: No stages nothing
        a->quickAdd();
        EXPECT_EQ(a->picked()->recordCount(), 0);
        msgs->answer(ui::IDYES);
        a->quickAdd();
        msgs->answer(ui::IDNO);
        a->reject();
    }, modals));
}

// ------------------------------------------------------------ gifts

TEST_F(SpxsPickerTest, GiftLinesCarryNoPrice) {
    // The mark g_iszp makes these two goods available as gifts. G2 is left without it and must not
    // be listed.
    exec("update jxc_goods set g_iszp=1 where g_sn in (?, ?)", {G1, G3});
    // Below the 1 that a quick pick stages, so the limit refuses G3 without any quantity being
    // typed.
    exec("update jxc_goods set g_xzsl=0.5 where g_sn=?", {G3});
    cs_tmzdsc = QStringLiteral("True");
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->FormActivate();
    DocTarget t = f->entryTarget();
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxs_Add2"), [&](QDialog* d) {
        auto* p = static_cast<TF_Spxs_Add2*>(d);
        p->FormActivate();
        EXPECT_EQ(p->windowTitle(), QStringLiteral("增加商品(商品赠送)"));
        QStringList goods;
        for (p->goodsList()->first(); !p->goodsList()->eof(); p->goodsList()->next())
            goods << p->goodsList()->field(QStringLiteral("g_sn")).asString();
        // Sorted because this check is about which goods are offered, not in what order.
        goods.sort();
        EXPECT_EQ(goods, (QStringList{G1, G3}));
        EXPECT_TRUE(focusGoods(p, G3));
        p->quickAdd();
        EXPECT_EQ(msgs->last(), QStringLiteral("当前药品每次最多出货数量为“0.5”，不能超过这个数量！"));
        EXPECT_TRUE(focusGoods(p, G1));
        p->quickAdd();
        p->quickAdd();  // no duplicate question for gifts
        EXPECT_EQ(p->picked()->recordCount(), 2);
        p->btnOKClick();
        return p->result();
    });
    ASSERT_TRUE(SaleDocumentDialogs().pickGifts(t));
    // The text in t_zp is what tells a gift line from a sold one in the same table.
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh=? and t_zp='(赠品)'", {t.number}), 2);
    // Absolute values are summed so that a negative amount cannot cancel a positive one and still
    // give 0.
    EXPECT_EQ(num("select sum(abs(ls_dj)+abs(ls_zje)+abs(ls_je)+abs(ls_taxdj)+abs(ls_taxje)+abs(ls_lsj)+abs(ls_tax)) "
                  "from jxc_lsxssp where gl_djh=?",
                  {t.number}),
              0);
    // Gifts bring in nothing but still cost something: two lines at a cost of 5 make 10.
    EXPECT_NEAR(num("select sum(ls_zcb) from jxc_lsxssp where gl_djh=?", {t.number}), 10.0, 1e-9);
    EXPECT_EQ(EntryDue(QStringLiteral("XS"), t.number), 0);
    // The gift editor: g_xzsl 2 refuses quantity 3; quantity 0 is refused too.
    exec("update jxc_goods set g_xzsl=2 where g_sn=?", {G1});
    const qint64 line = qint64(num("select min(id) from jxc_lsxssp where gl_djh=?", {t.number}));
    modals.on(QStringLiteral("TF_Spxs_Sele2"), [&](QDialog* d) {
        auto* e = static_cast<TF_Spxs_Sele2*>(d);
        e->FormActivate();
        EXPECT_FALSE(e->tgsj->isVisibleTo(e));
        // A refusal leaves the editor open, so the three quantities are tried in one go: 3 is over
        // the limit of 2, 0 is too small, and 2, the limit itself, is written.
        type(e->tsl, QStringLiteral("3"));
        e->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("当前药品每次最多出货数量为“2”，不能超过这个数量！"));
        type(e->tsl, QStringLiteral("0"));
        e->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("数量必须大于0，重新输入！"));
        type(e->tsl, QStringLiteral("2"));
        e->btnOKClick();
        return e->result();
    });
    // The call is the same as for a sold line. It is the line being a gift that brings up
    // TF_Spxs_Sele2 instead of the sales editor.
    ASSERT_TRUE(SaleKind().editLine(t, LineEditMode::EditLine, line, G1));
    EXPECT_NEAR(num("select ls_sl from jxc_lsxssp where id=?", {line}), 2.0, 1e-9);
    // The cost follows the new quantity, 2 x 5 = 10, while the total stays 0.
    EXPECT_NEAR(num("select ls_zcb from jxc_lsxssp where id=?", {line}), 10.0, 1e-9);
    EXPECT_NEAR(num("select ls_zje from jxc_lsxssp where id=?", {line}), 0.0, 1e-9);
}

// ------------------------------------------------------------ the workbook

TEST_F(SpxsLinesTest, AWorkbookImportedWithItsVerdicts) {
    QTemporaryDir dir;
    // The later workbooks are written to the same path. The folder and its files go away when
    // `dir` leaves scope.
    const QString file = dir.filePath(QStringLiteral("sale.xlsx"));
    const QVariantList titles{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                              QStringLiteral("规格型号"), QStringLiteral("生产厂商"), QStringLiteral("单价"),
                              QStringLiteral("折扣"),     QStringLiteral("数量")};
    // Puts the values in the order of the titles above and leaves unit, specification and
    // manufacturer empty. Those must come from the goods' own record on import.
    auto row = [](const QVariant& code, const QVariant& name, const QVariant& price, const QVariant& discount,
                  const QVariant& qty) { return QVector<QVariant>{code, name, {}, {}, {}, price, discount, qty}; };
    testing_support::SheetRows rows{titles.toVector(),
                                    row(G1, QStringLiteral("阿莫西林胶囊"), 8, 0.8, 2),   // 0, discount not used
                                    row(G2, QStringLiteral("别的名字"), {}, {}, 3),       // 1, price empty
                                    row(QStringLiteral("99999999"), QStringLiteral("无"), 1, {}, 1),
                                    row(G1, {}, 5, {}, 0),
                                    row(G1, {}, 5, {}, -1),
                                    row(G1, QStringLiteral("阿莫西林胶囊"), -5, {}, 1),
                                    {},  // a blank row inside the sheet
                                    row(G1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("abc"), {}, 1),
                                    row(G2, QStringLiteral("维生素C片"), 4.5, {}, 2)};
    ASSERT_TRUE(testing_support::writeWorkbook(file, rows));
    imports::Sheet sheet;
    ASSERT_TRUE(imports::ReadFirstSheet(file, &sheet).ok());
    // The result is empty when the sheet's columns fit the layout. Staging comes after this step,
    // because it reads a sheet that has been arranged.
    ASSERT_TRUE(imports::ArrangeByLayout(SaleImportLayout(), &sheet).isEmpty());
    const imports::StageResult s = StageSaleSheet(sheet);
    ASSERT_TRUE(s.outcome.ok());
    // The import has its own staging table, jxc_tempspxf, apart from the jxc_tempspxf2 that the
    // picker and the editor use. Ordering by id gives the rows in sheet order.
    const db::ResultSet staged =
        MainDb()->select(QStringLiteral("select ghs_sn, ts_note from jxc_tempspxf order by id"), {});
    QStringList verdicts;
    for (const auto& r : staged.rows) verdicts << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
    // The leading figure decides a row's fate: 0 is imported, 1 is imported with a remark, 2 is
    // left out. The blank row is not skipped but judged like the others, and fails for want of a
    // quantity.
    EXPECT_EQ(verdicts, (QStringList{QStringLiteral("1 折扣“0.8”不导入，按单价计算金额"), QStringLiteral("1 商品名称和编号不一致"),
                                     QStringLiteral("2 商品不存在"), QStringLiteral("2 数量不能为零或负数"),
                                     QStringLiteral("2 数量不能为零或负数"), QStringLiteral("2 单价不能为负数"),
                                     QStringLiteral("2 数量不能为空"), QStringLiteral("2 单价不是有效的数字"),
                                     QStringLiteral("0 可顺利导入")}));
    // Passed by pointer, so the import can hand back the number it used; the queries below read
    // the lines by it.
    QString no = QStringLiteral("XS25030510001");
    const imports::RunResult r = ImportSaleLines(&no, QStringLiteral("2025-03-05"), WH);
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.total, 9);
    // The two rows marked 1 and the one marked 0 make 3; the six marked 2 make up the rest of the
    // 9.
    EXPECT_EQ(r.counts.imported, 3);
    EXPECT_EQ(r.counts.failed, 6);
    EXPECT_EQ(imports::SummaryText(r.counts),
              QStringLiteral("导入完毕\r\n\r\n共9条记录\r\n\r\n成功导入3条\r\n\r\n失败6条"));
    // The lines are whole: unit, base quantity, batch, cost, tax 0, issued quantity.
    const db::ResultSet l = MainDb()->select(
        QStringLiteral("select g_sn, ls_dj, ls_sl, ls_dzl, ls_zje, ls_taxdj, ls_tax, ls_zsl, dw_name, t_ph, ls_cbj, "
                       "ls_zcb, ls_cksl from jxc_lsxssp where gl_djh=? order by id"),
        {no});
    ASSERT_EQ(l.rows.size(), 3);
    const auto& first = l.rows[0];
    EXPECT_EQ(first.value(0).toString(), G1);
    EXPECT_DOUBLE_EQ(first.value(1).toDouble(), 8);
    EXPECT_DOUBLE_EQ(first.value(3).toDouble(), 1);   // discount 0.8 in the sheet is not used
    // 8 x 2 = 16. Had the sheet's 0.8 been applied, the total would be 12.8.
    EXPECT_DOUBLE_EQ(first.value(4).toDouble(), 16);
    EXPECT_DOUBLE_EQ(first.value(5).toDouble(), 8);
    EXPECT_DOUBLE_EQ(first.value(7).toDouble(), 2);
    // The sheet left the unit empty and has no column for the batch, so both are filled in from
    // the goods and its stock. The cost is 5 x 2 = 10.
    EXPECT_EQ(first.value(8).toString(), QStringLiteral("盒"));
    EXPECT_EQ(first.value(9).toString(), QStringLiteral("A1"));
    EXPECT_DOUBLE_EQ(first.value(10).toDouble(), 5);
    EXPECT_DOUBLE_EQ(first.value(11).toDouble(), 10);
    EXPECT_DOUBLE_EQ(first.value(12).toDouble(), 2);
    EXPECT_DOUBLE_EQ(l.rows[1].value(1).toDouble(), 0);  // price empty: 0
    // A second workbook counts only itself.
    testing_support::SheetRows two{titles.toVector(), row(G2, QStringLiteral("维生素C片"), 4.5, {}, 1)};
    ASSERT_TRUE(testing_support::writeWorkbook(file, two));
    imports::Sheet second;
    ASSERT_TRUE(imports::ReadFirstSheet(file, &second).ok());
    ASSERT_TRUE(imports::ArrangeByLayout(SaleImportLayout(), &second).isEmpty());
    ASSERT_TRUE(StageSaleSheet(second).outcome.ok());
    const imports::RunResult r2 = ImportSaleLines(&no, QStringLiteral("2025-03-05"), WH);
    // Were the nine rows of the first workbook still staged, the total would be 10 and the six
    // failures would be reported again.
    EXPECT_EQ(r2.counts.total, 1);
    EXPECT_EQ(r2.counts.failed, 0);
    // A sheet with fewer columns is refused before anything is staged.
    testing_support::SheetRows narrow{{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("数量")},
                                      {G1, QStringLiteral("阿莫西林胶囊"), 1}};
    ASSERT_TRUE(testing_support::writeWorkbook(file, narrow));
    imports::Sheet third;
    ASSERT_TRUE(imports::ReadFirstSheet(file, &third).ok());
    // Three columns cannot fill a layout of eight, so the answer is not empty this time.
    // StageSaleSheet is not called for this sheet.
    EXPECT_FALSE(imports::ArrangeByLayout(SaleImportLayout(), &third).isEmpty());
    // The template among the build's: its titles are the layout's.
    QString error;
    ASSERT_TRUE(imports::WriteTemplates(dir.path(), &error)) << error.toStdString();
    imports::Sheet tpl;
    ASSERT_TRUE(imports::ReadFirstSheet(dir.filePath(QStringLiteral("商品销售单模板.xlsx")), &tpl).ok());
    // A user who fills in the template thus has a sheet that the layout check accepts; a title
    // changed in just one of the two places fails here.
    EXPECT_EQ(tpl.titles, SaleImportLayout().titles);
}

// ------------------------------------------------------------ pictures

TEST_F(SpxsLinesTest, ScreenShotsOfTheDialogs) {
    const testing_support::ScreenShots shots(QStringLiteral("spxs_lines"));
    // Skips the test with its reason unless pictures are wanted, before any setting or row is
    // changed.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    cs_lsj = cs_barcode = cs_cs002 = QStringLiteral("True");
    MayEditSaleCost = true;
    // Gives the customer a quotation for G3, so the quotations tab, which stays hidden when there
    // are none, has something to show.
    exec("insert into jxc_khbj (kh_sn, g_sn, kb_bj, kb_bjrq, kb_note) values (?, ?, 7.8, '2025-02-01', '老客户')", {KH, G3});
    DocTarget t = entry();
    ScriptedModals modals;
    // Registered ahead of the editor, because the chooser is opened from inside the editor's
    // handler by the price button.
    shots.takeForm<TF_Price>(modals, "TF_Price", "price");
    modals.on(QStringLiteral("TF_Spxs_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Spxs_Sele*>(d);
        // The handler stands in for the dialog's own loop, so the window has to be shown here for
        // the picture and hidden again before returning. Rejected keeps the line from being
        // written.
        d->show();
        e->FormActivate();
        e->chkYs->setChecked(true);
        shots.take(QStringLiteral("editor"));
        e->btnSpsjClick();
        d->hide();
        return int(QDialog::Rejected);
    });
    SaleKind().editLine(t, LineEditMode::AddStaged, 0, G3);
    cs_tmzdsc = QStringLiteral("True");
    shots.takeDialog(modals, "TF_Spxs_Add", "picker", [](QDialog* d) {
        auto* p = static_cast<TF_Spxs_Add*>(d);
        p->FormActivate();
        // Two goods are staged so that the picker's picture shows filled rows in both its lists.
        for (const QString& g : {G1, G2}) {
            focusGoods(p, g);
            p->quickAdd();
        }
    });
    // Closing a picker with staged rows asks a question. No answer is queued for it, so the
    // default is set to No, which drops the two rows.
    msgs->defaultQuestionAnswer = ui::IDNO;
    SaleKind().pickGoods(t);
}
