// The customer return's line editor and goods picker, driven the way a user
// works them: the line's figures worked by hand (tax, a second unit, amount
// rounding), the quantity refusal and the batch question, the four places a
// line is written, the goods the picker offers with and without cs_xt, the
// quick add and the staged lines taken into the entry and a pending return.
#include "sales/salewindow.h"

#include "data/dbo.h"
#include "platform/ui/grid.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_sele.h"
#include "services/posting/stockledger.h"
#include "services/sales/returnline.h"
#include "services/sales/salereturn.h"
#include "support/screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;
using namespace documents;

namespace {

using namespace sale_tests;

// Each test sets its switches first, then drives the real editor or picker through a scripted
// dialog and checks the rows left in the database. SetUp turns three switches off after the base
// class has run, so a test that needs one must turn it on before opening a dialog.
class XsthLinesTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_xt = QStringLiteral("False");
        cs_zjews = QStringLiteral("False");
        cs_tmzdsc = QStringLiteral("False");
    }

    // The number here is only a default. Tests that also open the return window replace number and
    // date with the form's own, so that lines are stored under the return it shows.
    static DocTarget entry() { return entryOf(QStringLiteral("XT"), QStringLiteral("XT25030510001")); }
    // Opens the return editor through the return's kind, runs its opening
    // steps and `drive` (which confirms or closes it); whether a line was written.
    static bool editWith(DocTarget& t, LineEditMode m, qint64 id, const QString& goods,
                         const std::function<void(TF_Xsth_Sele*)>& drive) {
        // The result tells whether a line was written, not whether the dialog opened. A drive
        // whose OK is refused must therefore reject the dialog itself.
        return editThrough(CustomerReturnKind(), QStringLiteral("TF_Xsth_Sele"), t, m, id, goods, drive);
    }
    // An audited sale of G2 from the main warehouse to `customer`.
    static void auditedSaleOfG2(const QString& customer) {
        // ls_status 1 marks the sale as audited, and the shared gl_djh ties the header to its line
        // of 2 x 4.5 = 9.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) values ('XS2503010001', ?, ?, "
             "'2025-03-01', 1)",
             {customer, WH});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje) values ('XS2503010001', ?, 2, 4.5, 9)", {G2});
    }
};

}  // namespace

// ------------------------------------------------------------ the editor

TEST_F(XsthLinesTest, TheLineFiguresAsWorkedByHand) {
    cs_tax = QStringLiteral("13");
    DocTarget t = entry();
    // Tax 13 at a price of 100 gives 113; typing 226 as the price with tax gives 200.
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G1, [&](TF_Xsth_Sele* e) {
        EXPECT_EQ(e->windowTitle(), QStringLiteral("商品信息(销售退货)"));
        EXPECT_DOUBLE_EQ(n(e->ttax), 13);
        type(e->tgsj, QStringLiteral("100"));
        EXPECT_DOUBLE_EQ(n(e->ttaxdj), 113);
        type(e->ttaxdj, QStringLiteral("226"));
        EXPECT_DOUBLE_EQ(n(e->tgsj), 200);
        type(e->tsl, QStringLiteral("2"));
        EXPECT_TRUE(e->btnOKClick()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();  // batch A1: no question
    }));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_DOUBLE_EQ(staged("ts_dj"), 200);
    // With 2 units at 226 including tax and 200 without, the total is 452, the net amount 400 and
    // the tax the remaining 52.
    EXPECT_DOUBLE_EQ(staged("ts_taxdj"), 226);
    EXPECT_DOUBLE_EQ(staged("ts_zje"), 452);
    EXPECT_DOUBLE_EQ(staged("ts_je"), 400);
    EXPECT_DOUBLE_EQ(staged("ts_taxje"), 52);
    // No filter is needed here because the test has staged only this one line so far. The batch
    // was filled in by the editor, since the script never types it.
    EXPECT_EQ(text("select t_ph from jxc_tempspxf2"), QStringLiteral("A1"));

    // 2 of the carton (factor 10): 20 in base units at 10 x the base cost.
    cs_tax = QStringLiteral("0");
    const double baseCost = GetCostPriceAt(G1, WH, QStringLiteral("2025-03-05"));
    // With a cost of zero the checks on 10 and 20 times the base cost would pass whatever the
    // factor did, so the test stops here instead.
    ASSERT_GT(baseCost, 0);
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G1, [&](TF_Xsth_Sele* e) {
        e->comDw->setCurrentIndex(1);
        // Setting the index from code does not emit the combo box's activated signal, so the
        // handler is run by hand to bring in the carton's price.
        e->unitChosen();
        EXPECT_DOUBLE_EQ(n(e->tgsj), 75);
        type(e->tsl, QStringLiteral("2"));
        EXPECT_TRUE(e->btnOKClick());
    }));
    // The factor 10 turns 2 cartons into 20 base units. ts_cbj is the cost of one carton and
    // ts_zcb that of both, while the sale amount stays in cartons: 2 x 75 = 150.
    EXPECT_DOUBLE_EQ(staged("ts_zsl"), 20);
    EXPECT_DOUBLE_EQ(staged("ts_zhdj"), 10);
    EXPECT_NEAR(staged("ts_cbj"), 10 * baseCost, 1e-9);
    EXPECT_NEAR(staged("ts_zcb"), 20 * baseCost, 1e-9);
    EXPECT_DOUBLE_EQ(staged("ts_zje"), 150);

    // Amount rounding: 3 x 3.333 = 9.999 stored as 10.00.
    cs_zjews = QStringLiteral("True");
    cs_jews = QStringLiteral("2");
    // The price needs three decimals for this case: cut to 3.33 it would give 9.99, which has two
    // decimals already and would leave nothing to round.
    cs_xsws = QStringLiteral("3");
    PriceDecimals = 3;
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G2, [&](TF_Xsth_Sele* e) {
        type(e->ttaxdj, QStringLiteral("3.333"));
        type(e->tsl, QStringLiteral("3"));
        EXPECT_TRUE(e->btnOKClick());
    }));
    EXPECT_DOUBLE_EQ(staged("ts_zje"), 10.0);
    // Tax is 0 at this point, so the net amount must match the rounded total rather than keep
    // 9.999.
    EXPECT_DOUBLE_EQ(staged("ts_je"), 10.0);
}

TEST_F(XsthLinesTest, QuantityRefusedAndTheBatchQuestion) {
    DocTarget t = entry();
    struct Case {
        const char* name;
        QString qty, batch;
        // This value does two jobs: it is queued as the reply, and being nonzero it also states
        // that the question must appear.
        int answer;  // to the batch question (0: none asked)
        bool written;
    };
    // Only G2 gets a stock row with an empty batch number. G1 has none, which is what separates
    // the two checks without a batch at the end of this test.
    exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?, ?, '', '', '', 0)", {G2, WH});
    const Case cases[] = {
        {"quantity 0", QStringLiteral("0"), QStringLiteral("A1"), 0, false},
        {"quantity below 0", QStringLiteral("-1"), QStringLiteral("A1"), 0, false},
        {"unknown batch, No", QStringLiteral("1"), QStringLiteral("Z9"), ui::IDNO, false},
        {"unknown batch, Yes", QStringLiteral("1"), QStringLiteral("Z9"), ui::IDYES, true},
        {"held batch", QStringLiteral("1"), QStringLiteral("A2"), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs->clear();
        // Emptying the staging table for each case lets the row count below be exactly 1 or 0,
        // whatever the case before it wrote.
        exec("delete from jxc_tempspxf2");
        // The reply has to be queued before the editor opens, because the question comes up inside
        // btnOKClick.
        if (c.answer) msgs->answer(c.answer);
        const bool written = editWith(t, LineEditMode::AddStaged, 0, G1, [&](TF_Xsth_Sele* e) {
            type(e->tsl, c.qty);
            e->tph->setText(c.batch);
            // Number and expiry are matched as a pair, so A2 gets its own date. The quantity cases
            // use A1 with its right date, leaving the quantity as the only ground for refusal.
            e->tyxq->setText(c.batch == QLatin1String("A2") ? QStringLiteral("2027-01") : QStringLiteral("2026-06"));
            // A refused OK leaves the editor open, so the script closes it without writing.
            if (!e->btnOKClick()) e->reject();
        });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), c.written ? 1 : 0);
        if (c.qty.toDouble() <= 0) EXPECT_TRUE(msgs->saw(QStringLiteral("退货数量必须大于0！")));
        EXPECT_EQ(msgs->saw(QStringLiteral("批号不存在或批号与有效期不匹配，确认退货吗？")), c.answer != 0);
    }
    // A line without a batch number: held when the warehouse has an empty batch row (stock 0 counts).
    SaleLineInput in;
    in.goods = G2;
    in.warehouse = WH;
    in.quantity = 1;
    EXPECT_TRUE(CheckReturnLine(in).checks.questions.isEmpty());
    // The same input with only the goods changed now raises one question, as G1 has no stock row
    // with an empty batch number.
    in.goods = G1;
    EXPECT_EQ(CheckReturnLine(in).checks.questions.size(), 1);
    // The service refuses a quantity of 0 however it is called.
    SaleLineRecord r;
    r.goods = G1;
    EXPECT_FALSE(WriteReturnLine(SaleLineMode::AddStaged, r, 0, 0).ok());
}

TEST_F(XsthLinesTest, TheFourPlacesALineIsWritten) {
    TF_Xsth* f = ui::ensureForm(F_Xsth);
    f->FormActivate();
    DocTarget t = entry();
    // The line inserted below is stored under this number, so the target must carry the form's
    // number for the editor to work on the same return.
    t.number = f->number();
    t.date = f->dateText();
    // The entry: a line edited in place, its cost at the return's date.
    exec("insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, dw_name, g_zhxs, t_ph, t_yxq) "
         "values (?, ?, ?, 8, 1, 1, 8, '盒', 1, 'A1', '2026-06')",
         {t.number, CurrentOperatorName, G1});
    // The highest id belongs to the line just inserted. The editor finds the line by this id, so
    // its price 8 and batch A1 come from the stored row.
    const qint64 line = qint64(num("select max(id) from jxc_xsthsp"));
    ASSERT_TRUE(editWith(t, LineEditMode::EditLine, line, G1, [&](TF_Xsth_Sele* e) {
        EXPECT_DOUBLE_EQ(n(e->tgsj), 8);
        EXPECT_EQ(e->tph->text(), QStringLiteral("A1"));
        type(e->tsl, QStringLiteral("3"));
        EXPECT_TRUE(e->btnOKClick());
    }));
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_xsthsp where id=?", {line}), 3);
    // The changed quantity also recalculates the amount: 3 x 8 = 24.
    EXPECT_DOUBLE_EQ(num("select th_zje from jxc_xsthsp where id=?", {line}), 24);
    // A staged line changed through the editor.
    ASSERT_TRUE(editWith(t, LineEditMode::AddStaged, 0, G2, [&](TF_Xsth_Sele* e) { e->btnOKClick(); }));
    const qint64 row = qint64(num("select max(id) from jxc_tempspxf2"));
    ASSERT_TRUE(editWith(t, LineEditMode::EditStaged, row, G2, [&](TF_Xsth_Sele* e) {
        // B1 was never typed: the editor chose it when the line was staged, and it has to come
        // back when that line is reopened.
        EXPECT_EQ(e->tph->text(), QStringLiteral("B1"));
        type(e->tsl, QStringLiteral("4"));
        e->btnOKClick();
    }));
    EXPECT_DOUBLE_EQ(num("select ts_sl from jxc_tempspxf2 where id=?", {row}), 4);
    // A pending return: the line stamped with the editing operator and the amount owed stored at once.
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_status, th_jsfs, a_name) "
         "values ('XT2503040001', ?, ?, '2025-03-04', -10, -10, 0, 1, 'other')",
         {KH, WH});
    exec("insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, dw_name, g_zhxs, t_ph, t_yxq) "
         "values ('XT2503040001', 'other', ?, 10, 1, 1, 10, '盒', 1, 'A1', '2026-06')",
         {G1});
    DocTarget p = t;
    p.store = LineStore::Pending;
    p.number = QStringLiteral("XT2503040001");
    // The number finds the lines and headerId the header whose amount owed is updated, so both
    // must name the same return.
    p.headerId = qint64(num("select id from jxc_xsthd where gl_djh='XT2503040001'"));
    const qint64 pendingLine = qint64(num("select id from jxc_xsthsp where gl_djh='XT2503040001'"));
    ASSERT_TRUE(editWith(p, LineEditMode::EditLine, pendingLine, G1, [&](TF_Xsth_Sele* e) {
        type(e->tsl, QStringLiteral("5"));
        e->btnOKClick();
    }));
    EXPECT_EQ(text("select a_name from jxc_xsthsp where id=?", {pendingLine}), CurrentOperatorName);
    // 5 x 10 = 50 is stored as a negative amount, because a return lowers what the customer owes.
    // The header goes from -10 to -50 with no separate save.
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_xsthd where id=?", {p.headerId}), -50);
    // Audited meanwhile: refused, nothing written.
    exec("update jxc_xsthd set th_status=1 where id=?", {p.headerId});
    // The target still says Pending, so the refusal has to rest on the status stored in the header
    // and not on what the caller passed in.
    EXPECT_FALSE(editWith(p, LineEditMode::EditLine, pendingLine, G1, [&](TF_Xsth_Sele* e) {
        type(e->tsl, QStringLiteral("6"));
        if (!e->btnOKClick()) e->reject();
    }));
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_xsthsp where id=?", {pendingLine}), 5);
}

// ------------------------------------------------------------ the picker

TEST_F(XsthLinesTest, TheGoodsOfferedWithAndWithoutTheCustomersSales) {
    QVariantList p;
    auto listed = [&] {
        // The query's parameters are collected in p, which is shared between calls. Clearing it
        // keeps values of an earlier run from being bound to the next statement.
        p.clear();
        const QString sql = ReturnPickerListSql(WH, KH, false, {}, p);
        QStringList goods;
        for (const auto& r : MainDb()->select(sql, p).rows) goods << r.value(0).toString();
        return goods;
    };
    EXPECT_EQ(listed().size(), 2);  // every active goods
    cs_xt = QStringLiteral("True");
    EXPECT_TRUE(listed().isEmpty());  // the customer bought nothing yet
    auditedSaleOfG2(KH);
    EXPECT_EQ(listed(), QStringList{G2});
    exec("update jxc_lsxsd set ls_status=0");
    EXPECT_TRUE(listed().isEmpty());  // only audited sales count
}

TEST_F(XsthLinesTest, PickedLinesTakenIntoTheEntryAndAPendingReturn) {
    cs_tmzdsc = QStringLiteral("True");
    // This third goods has no stock row, so it has no batch or expiry to offer. It also brings the
    // picker's list to 3.
    exec("insert into jxc_goods (g_sn, g_name, dw_name, g_sj, g_lsj, g_jy, g_xspl) values "
         "('10000009', '无库存药', '盒', 6, 7, 0, 0)");
    TF_Xsth* f = ui::ensureForm(F_Xsth);
    f->FormActivate();
    DocTarget t = entry();
    t.number = f->number();
    t.date = f->dateText();
    ScriptedModals modals;
    // pickGoods blocks until its dialog closes, and the picker in turn opens the editor, so both
    // scripts are registered beforehand. This one stays in force for the second pick below and
    // enters a quantity of 2 each time.
    modals.on(QStringLiteral("TF_Xsth_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Xsth_Sele*>(d);
        e->FormActivate();
        type(e->tsl, QStringLiteral("2"));
        e->btnOKClick();
        return e->result();
    });
    modals.on(QStringLiteral("TF_Xsth_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Xsth_Add*>(d);
        p->FormActivate();
        EXPECT_EQ(p->windowTitle(), QStringLiteral("增加商品(销售退货)"));
        EXPECT_EQ(p->btnSele->toolTip(), QStringLiteral("把左侧选中的的商品添加到当前的退货单据上!\r快捷键 F8"));
        EXPECT_EQ(p->goodsList()->recordCount(), 3);
        // G1 through the editor, twice (no duplicate question); the goods without stock by quick add.
        for (int i = 0; i < 2; ++i) {
            // The button acts on the goods selected in the list, so the row is focused again
            // before each click.
            focusGoods(p, G1);
            p->btnSeleClick();
        }
        focusGoods(p, QStringLiteral("10000009"));
        // Quick add stages one unit without the editor's script running, which is why this line
        // ends at 1 x 6 and not 12.
        p->quickAdd();
        // Picking G1 twice must leave two separate lines, not one merged line of 4.
        EXPECT_EQ(p->picked()->recordCount(), 3);
        p->btnOKClick();
        return p->result();
    });
    ASSERT_TRUE(CustomerReturnKind().pickGoods(t));
    EXPECT_TRUE(msgs->shown().isEmpty());
    // Taking the lines in moves them: the staging table must be empty afterwards, or they could be
    // taken in again.
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 0);
    EXPECT_EQ(num("select count(*) from jxc_xsthsp where gl_djh=? and g_sn=?", {t.number, G1}), 2);
    // Two lines of 2 units at 8 give 16 each, 32 together.
    EXPECT_DOUBLE_EQ(num("select sum(th_zhje) from jxc_xsthsp where gl_djh=? and g_sn=?", {t.number, G1}), 32);
    EXPECT_DOUBLE_EQ(num("select th_lsj from jxc_xsthsp where gl_djh=? and g_sn=? limit 1", {t.number, G1}), 9);
    EXPECT_GT(num("select th_cbj from jxc_xsthsp where gl_djh=? and g_sn=? limit 1", {t.number, G1}), 0);
    // coalesce accepts both null and empty text, so the lone slash means neither a batch nor an
    // expiry was stored.
    EXPECT_EQ(text("select coalesce(t_ph,'')||'/'||coalesce(t_yxq,'') from jxc_xsthsp where g_sn='10000009'"),
              QStringLiteral("/"));
    EXPECT_DOUBLE_EQ(num("select th_zje from jxc_xsthsp where g_sn='10000009'"), 6);

    // Into a pending return: its amount owed follows.
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_status, th_jsfs, a_name) "
         "values ('XT2503040001', ?, ?, '2025-03-04', 0, 0, 0, 1, 'other')",
         {KH, WH});
    DocTarget pend = t;
    pend.store = LineStore::Pending;
    pend.number = QStringLiteral("XT2503040001");
    pend.headerId = qint64(num("select id from jxc_xsthd where gl_djh='XT2503040001'"));
    // Only the picker gets a new script. The editor's earlier one still types 2, so G2 comes to 2
    // x 4.5 = 9 in the pending return.
    modals.on(QStringLiteral("TF_Xsth_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Xsth_Add*>(d);
        p->FormActivate();
        focusGoods(p, G2);
        p->btnSeleClick();
        p->btnOKClick();
        return p->result();
    });
    ASSERT_TRUE(CustomerReturnKind().pickGoods(pend));
    EXPECT_EQ(num("select count(*) from jxc_xsthsp where gl_djh='XT2503040001'"), 1);
    EXPECT_DOUBLE_EQ(num("select th_zje from jxc_xsthsp where gl_djh='XT2503040001'"), 9);
}

TEST_F(XsthLinesTest, ScreenShotsOfTheDialogs) {
    const testing_support::ScreenShots shots(QStringLiteral("xsth_lines"));
    // Without a request for pictures the test is reported as skipped, before it adds any data.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    cs_lsj = QStringLiteral("True");
    exec("insert into jxc_khbj (kh_sn, g_sn, kb_bj, kb_bjrq, kb_note) values (?, ?, 7.8, '2025-02-01', '老客户')", {KH, G1});
    auditedSaleOfG2(KH);
    DocTarget t = entry();
    ScriptedModals modals;
    // The capture is registered first because editLine opens the dialog and does not return until
    // it has closed.
    shots.takeForm<TF_Xsth_Sele>(modals, "TF_Xsth_Sele", "editor");
    CustomerReturnKind().editLine(t, LineEditMode::AddStaged, 0, G1);
    cs_tmzdsc = QStringLiteral("True");
    shots.takeDialog(modals, "TF_Xsth_Add", "picker", [](QDialog* d) {
        auto* p = static_cast<TF_Xsth_Add*>(d);
        p->FormActivate();
        for (const QString& g : {G1, G2}) {
            focusGoods(p, g);
            p->quickAdd();
        }
    });
    // No replies are queued for this run, so a question raised while the picker is open is
    // answered No and cannot hold up the test.
    msgs->defaultQuestionAnswer = ui::IDNO;
    CustomerReturnKind().pickGoods(t);
}
