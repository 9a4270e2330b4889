// The redemption window as the operator uses it: the member found by card
// or telephone, the gift picker filtered as typed, one gift added twice, the
// quantity panel, the walk-in box, the posting, and the close question that
// keeps the window open when the posting is refused.
#include "members/dhzp.h"
#include "members/zpgl.h"
#include "members/zpgl2.h"

#include "forms/pickerpanel.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/core/context.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

// Seeds three gifts and one member whose figures the tests count on, and holds the helpers that
// open the redemption window, pick a gift in it and post a redemption without it.
class GiftsFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        // Each gift stands for one case: the first costs 30 points and has stock, the second is
        // free and has stock, so a walk-in can take it, and the third costs 50 but has none. A
        // changed figure here shifts the sums in the tests below.
        struct G {
            const char* code;
            const char* name;
            const char* jm;
            double points, stock, cost;
        } goods[] = {{"10000001", "保温杯", "BWB", 30, 5, 4.5},
                     {"10000002", "环保袋", "HBD", 0, 20, 1},
                     {"10000003", "雨伞", "YS", 50, 0, 9}};
        for (const G& g : goods) {
            // The stock is written twice, as the goods total here and as the row of warehouse
            // 100001 below, so both start from the same figure.
            testing_support::addGoods(QString::fromLatin1(g.code), QString::fromUtf8(g.name),
                                      {{"g_jm", QString::fromLatin1(g.jm)},
                                       {"dw_name", QStringLiteral("个")},
                                       {"g_iszp", 1},
                                       {"g_sy", 1},
                                       {"g_zpjf", g.points},
                                       {"g_kc", g.stock}});
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, '100001', ?, ?, ?, 0)",
                 {QString::fromLatin1(g.code), g.stock, g.stock, g.cost});
        }
        // With 70 points the member can pay for two of the first gift (60, leaving 10) but not for
        // three (90). The tests find him by his card 8001 or by his mobile number.
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QStringLiteral("100002")},
                                                       {"hy_bh", QStringLiteral("8001")},
                                                       {"hy_name", QStringLiteral("张三")},
                                                       {"hy_mobile", QStringLiteral("13800000001")},
                                                       {"hy_status", 1},
                                                       {"hl_sn", QStringLiteral("100001")},
                                                       {"hy_jf", 70}});
    }
    // The forms are globals that outlive a test body, so they are released here, ahead of the
    // base's own tear-down, and the next test does not meet a window with old state.
    void TearDown() override {
        ui::releaseForm(F_Dhzp);
        ui::releaseForm(F_Zpgl);
        ui::releaseForm(F_Zpgl_Sele);
        ui::releaseForm(F_Zpgl2);
        ui::releaseForm(F_Zpgl2_Add);
        ui::releaseForm(F_Zpgl2_Modi);
        ui::releaseForm(F_Zpgl2_Jh);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    // The card goes in as the second form argument and has to be set before show(), because
    // showing the window is what starts the document. Without a card the window opens with no
    // member.
    static TF_Dhzp* open(const QString& card = {}) {
        TF_Dhzp* f = ui::ensureForm(F_Dhzp);
        f->setFormArgs({{}, card});
        f->show();  // the opening starts the document
        return f;
    }
    // Types into the gift box and picks the first row the picker shows.
    static void pickGift(TF_Dhzp* f, const QString& typed) {
        // Fills the box and raises the signal by hand: setText() emits textChanged but not
        // textEdited, which Qt keeps for edits by the user.
        f->tgoods->setFocus();
        f->tgoods->setText(typed);
        emit f->tgoods->textEdited(typed);  // as typed (the key simulation takes ASCII only)
        // A failed ASSERT leaves this helper but not the test that called it, so the checks after
        // the call still run.
        ASSERT_TRUE(f->picker->isShown());
        f->picker->pickCurrent();
    }
    // One posted redemption of two gifts for the member.
    static void redeem() {
        // The number returned for the first line is passed on to the second, which puts both gifts
        // into one document. Posting takes 30 + 0 points from the member and one piece of each
        // gift, leaving 4 and 19 in stock.
        const QString no = gifts::AddGift(gifts::DocumentNumber(), QStringLiteral("10000001"), QStringLiteral("100001"),
                                          false)
                               .number;
        gifts::AddGift(no, QStringLiteral("10000002"), QStringLiteral("100001"), false);
        ASSERT_TRUE(gifts::PostRedemption({no, QStringLiteral("8001"), false, QStringLiteral("100001")}).outcome);
    }
    // Reads the quantity by goods code alone, without the document number, so it relies on the
    // test having a single open document.
    static double lineQty(const QString& goods) {
        return scalar("select dh_sl from jxc_dhzp where g_sn=?", {goods}).toDouble();
    }
};

}  // namespace

TEST_F(GiftsFormsTest, RedeemingAsTheOperatorDoes) {
    TF_Dhzp* f = open(QStringLiteral("8001"));
    // The number ends in 0001 here; after the posting further down the window shows 0002, which is
    // how the test knows that a new document was started.
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("DH25030510001"));
    EXPECT_EQ(f->lHyname->text(), QStringLiteral("张三"));
    EXPECT_EQ(f->lHyjb->text(), QStringLiteral("普通会员"));
    EXPECT_EQ(f->lHyjf->text(), QStringLiteral("70"));
    EXPECT_EQ(f->cbCk->currentText(), QStringLiteral("主仓库"));

    // Typing filters the picker on quick code, name or code.
    f->tgoods->setFocus();
    // Real key presses will do here because the text is ASCII. The lower-case letters still match
    // the quick code BWB, and no other gift.
    QTest::keyClicks(f->tgoods, QStringLiteral("bw"));
    ASSERT_TRUE(f->picker->isShown());
    EXPECT_EQ(f->picker->grid()->rowCount(), 1);
    f->picker->pickCurrent();
    pickGift(f, QStringLiteral("保温"));
    // The gift was picked once by quick code and once by name, and the second pick raised the
    // existing line to 1 + 1 = 2 instead of adding another.
    EXPECT_EQ(lineQty(QStringLiteral("10000001")), 2);
    // The warehouse is fixed as long as the document has lines; the box opens again with the empty
    // document that follows the posting.
    EXPECT_FALSE(f->cbCk->isEnabled());
    // A gift without stock is refused.
    pickGift(f, QStringLiteral("YS"));
    // The picker still offers a gift with no stock, so the refusal comes when it is added, and the
    // table keeps its one line.
    EXPECT_EQ(msgs->last(), QStringLiteral("该赠品数量不足，不能兑换！"));
    EXPECT_EQ(countRows("jxc_dhzp"), 1);

    // The quantity panel: 0 refused with the panel kept, 3 taken.
    f->btnSlClick();
    ASSERT_TRUE(f->pnlSl->isVisible());
    EXPECT_EQ(f->lSlOld->text(), QStringLiteral("2"));
    f->tSlNew->setValue(0);
    f->btnSlOkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("数量必须大于0！"));
    EXPECT_TRUE(f->pnlSl->isVisible());
    // The panel accepts 3 although the member cannot pay for it: points are checked at posting,
    // not while the lines are edited.
    f->tSlNew->setValue(3);
    f->btnSlOkClick();
    EXPECT_FALSE(f->pnlSl->isVisible());
    // The line stores the points for its whole quantity, 3 x 30 = 90, not the price of one piece.
    EXPECT_EQ(scalar("select dh_jf from jxc_dhzp"), QStringLiteral("90"));

    // 90 points against 70: closing with Yes keeps the window and the lines.
    msgs->answer(ui::IDYES);
    // Closing with open lines asks a question, so the answer has to be queued before this call.
    // Yes means post, and since the posting fails the dialog must not close, or the operator would
    // lose the lines.
    f->reject();
    EXPECT_EQ(msgs->last(), QStringLiteral("积分不足，不能兑换！"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->lines->hasRows());
    // Lines are kept in jxc_dhzp while the document is open and reach jxc_dhd when it is posted,
    // so no row here means that nothing was posted.
    EXPECT_EQ(countRows("jxc_dhd"), 0);

    // Two units are affordable: posted, a new document starts.
    f->lines->open();
    f->btnSlClick();
    // Two pieces cost 60 of the 70 points, so the posting leaves 10 points, and 5 - 2 = 3 pieces
    // in the warehouse.
    f->tSlNew->setValue(2);
    f->btnSlOkClick();
    EXPECT_TRUE(f->btnOkClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("赠品兑换成功！"));
    EXPECT_EQ(scalar("select hy_jf from jxc_hyxx where hy_sn='100002'"), QStringLiteral("10"));
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='10000001'"), QStringLiteral("3"));
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("DH25030510002"));
    // The posted document leaves nothing behind: the next one begins without member or lines and
    // with the warehouse free to choose.
    EXPECT_TRUE(f->lHyname->text().isEmpty());
    EXPECT_FALSE(f->lines->hasRows());
    EXPECT_TRUE(f->cbCk->isEnabled());
}

TEST_F(GiftsFormsTest, WalkInMemberSearchAndClosing) {
    TF_Dhzp* f = open();
    EXPECT_TRUE(f->thy->text().isEmpty());
    // No member yet: the gift is not taken.
    pickGift(f, QStringLiteral("HBD"));
    // The gift picked is free and in stock, so neither points nor quantity can be the cause of
    // this refusal.
    EXPECT_EQ(msgs->last(), QStringLiteral("请先选择会员！"));
    // An unknown card or telephone.
    f->thy->setText(QStringLiteral("9999"));
    f->memberSearch();
    EXPECT_EQ(msgs->last(), QStringLiteral("该会员信息不存在，请重新输入！"));
    // A failed search empties the box, so the next card or number is typed into a clean field.
    EXPECT_TRUE(f->thy->text().isEmpty());
    f->thy->setText(QStringLiteral("13800000001"));
    f->memberSearch();
    // The search was by telephone, yet the label shows the card number, so the member's record was
    // really loaded.
    EXPECT_EQ(f->lHybh->text(), QStringLiteral("8001"));

    // Walk-in: the member box cleared and disabled; only free gifts.
    f->cbPt->click();
    EXPECT_FALSE(f->thy->isEnabled());
    // Ticking the walk-in box also drops the member found just before; otherwise the document
    // would still belong to him.
    EXPECT_TRUE(f->lHybh->text().isEmpty());
    pickGift(f, QStringLiteral("BWB"));
    // This gift costs 30 points, and a walk-in has no points to pay with. The free gift picked
    // next is accepted.
    EXPECT_EQ(msgs->last(), QStringLiteral("普通顾客只能兑换积分为0的商品！"));
    pickGift(f, QStringLiteral("HBD"));
    EXPECT_EQ(lineQty(QStringLiteral("10000002")), 1);
    // Unticking gives the member box back but keeps the line already taken, which the deletion
    // below still finds.
    f->cbPt->click();
    EXPECT_TRUE(f->thy->isEnabled());

    // Deleting asks; No keeps the line.
    msgs->answer(ui::IDNO);
    f->btnDelClick();
    EXPECT_EQ(countRows("jxc_dhzp"), 1);
    // Cancel keeps the window; No drops the lines and closes.
    msgs->answer(ui::IDCANCEL);
    // The closing question has three ways out: Yes posts, as the test above shows, Cancel returns
    // to the window with its lines, and No deletes the lines and closes.
    f->reject();
    EXPECT_TRUE(f->isVisible());
    msgs->answer(ui::IDNO);
    f->reject();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(countRows("jxc_dhzp"), 0);
}

TEST_F(GiftsFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("gifts"));
    // The pictures are made on request; in an ordinary run the test is reported as skipped, with
    // the reason.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Dhzp* f = open(QStringLiteral("8001"));
    pickGift(f, QStringLiteral("BWB"));
    pickGift(f, QStringLiteral("HBD"));
    f->btnGoodsClick();
    shots.take(QStringLiteral("dhzp-picker"));
    // The picker is closed first so that it does not cover the quantity panel in the next picture.
    f->picker->hidePanel();
    f->btnSlClick();
    shots.take(QStringLiteral("dhzp-quantity"));
    f->pnlSl->hide();
    // The document still has lines, so closing asks; No drops them, and the redemption posted next
    // starts with no open document in the way.
    msgs->answer(ui::IDNO);
    f->reject();

    redeem();
    TF_Zpgl* z = ui::ensureForm(F_Zpgl);
    z->show();
    shots.take(QStringLiteral("zpgl-history"));
    z->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("zpgl-settings"));
    testing_support::ScriptedModals modals;
    // The dialog's answer is registered before the button is clicked, because the click does not
    // return until the modal dialog has been answered.
    shots.takeDialog(modals, "TF_Zpgl_Sele", "zpgl-sele");
    z->btnModiClick();
    z->hide();

    gifts::AddArticle({QStringLiteral("Z001"), QStringLiteral("折叠雨伞"), 20, 300});
    // The receipt gives the movement list a row to show and puts the article in the state where
    // the modify dialog leaves just the points open.
    gifts::ReceiveArticle(QStringLiteral("Z001"), 10);
    TF_Zpgl2* c = ui::ensureForm(F_Zpgl2);
    c->show();
    shots.take(QStringLiteral("zpgl2"));
    TF_Zpgl2_Modi* m = ui::ensureForm(F_Zpgl2_Modi);
    m->setFormArgs({{}, QStringLiteral("Z001")});
    m->show();
    shots.take(QStringLiteral("zpgl2-modi"));
    m->hide();
    c->hide();
}

TEST_F(GiftsFormsTest, HistoryPrintDeleteAndGiftSettings) {
    redeem();
    TF_Zpgl* f = ui::ensureForm(F_Zpgl);
    f->show();
    EXPECT_EQ(f->period.from->date(), QDate(2025, 3, 1));
    // The history has one row for each gift line, so the single posted document shows as two.
    ASSERT_EQ(f->history->grid()->rowCount(), 2);
    f->tgift->setText(QStringLiteral("保温"));
    f->btnCxClick();
    EXPECT_EQ(f->history->grid()->rowCount(), 1);
    f->tgift->clear();
    // The seeded member is 张三, so this name matches nobody and the list must come back empty.
    f->thy->setText(QStringLiteral("李"));
    f->btnCxClick();
    EXPECT_EQ(f->history->grid()->rowCount(), 0);
    f->thy->clear();
    // Both filters are empty again and the list is read anew, so the print below holds both lines.
    f->btnCxClick();

    // The print: title, period, the history's rows.
    testing_support::ScriptedModals modals;
    QString printed;
    int pages = 0;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        // The prepared report belongs to the dialog, so the page count and the texts are copied
        // into the test's own variables while the dialog is still there.
        const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
        pages = pr.pages.size();
        printed = pr.texts().join(QLatin1Char('|'));
        // When the environment variable names a folder, the first page is also saved there as an
        // image; the checks do not depend on it.
        if (const char* shots = std::getenv("STOCKARA_SHOTS"); shots && pages > 0)
            report::renderPageImage(pr.pages[0], 100).save(QString::fromUtf8(shots) + QStringLiteral("/gifts-history-print.png"));
        return int(QDialog::Accepted);
    });
    f->btnPrintClick();
    EXPECT_EQ(pages, 1);
    for (const char* t : {"兑换赠品信息", "2025-03-01至2025-03-05", "保温杯", "环保袋", "赠品数量", "张三"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;

    // Deleting the focused (newest) line: asked, then taken back.
    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(f->history->grid()->rowCount(), 1);
    // The deleted line was the free gift: its stock goes from 19 back to 20, and the other gift's
    // line stays posted with quantity 1.
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='10000002'"), QStringLiteral("20"));
    EXPECT_EQ(scalar("select dh_sl from jxc_dhd"), QStringLiteral("1"));

    // Settings: the in-use gifts; withdrawing one moves it to the available list.
    f->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f->inUse->grid()->rowCount(), 3);
    EXPECT_EQ(f->available->grid()->rowCount(), 0);
    // Reopening the list with a key and a value puts it on that gift, which is the row the
    // withdrawal then acts on.
    f->inUse->open(QStringLiteral("g_sn"), QStringLiteral("10000003"));
    msgs->answer(ui::IDYES);
    f->btnUndoClick();
    EXPECT_EQ(f->inUse->grid()->rowCount(), 2);
    ASSERT_EQ(f->available->grid()->rowCount(), 1);
    // Withdrawing also clears the price, from 50 to 0, which is why the dialog below opens with 0
    // points.
    EXPECT_EQ(scalar("select g_zpjf from jxc_goods where g_sn='10000003'"), QStringLiteral("0"));
    // Put in use again through the dialog: preset 0, negative refused, 25 taken.
    modals.on(QStringLiteral("TF_Zpgl_Sele"), [&](QDialog* d) {
        auto* sele = static_cast<TF_Zpgl_Sele*>(d);
        EXPECT_EQ(sele->tsn->text(), QStringLiteral("10000003"));
        EXPECT_EQ(sele->tjf->value(), 0);
        sele->tjf->setValue(25);
        sele->btnOKClick();
        return sele->result();
    });
    f->btnAddClick();
    EXPECT_EQ(f->inUse->grid()->rowCount(), 3);
    // The dialog writes the new price and sets g_sy back to 1, so the gift moves from the
    // available list to the one in use.
    EXPECT_EQ(scalar("select g_zpjf||'/'||g_sy from jxc_goods where g_sn='10000003'"), QStringLiteral("25/1"));
    f->tfilter->setText(QStringLiteral("x"));
    emit f->tfilter->textEdited(QStringLiteral("x"));
    EXPECT_EQ(f->available->grid()->rowCount(), 0);
    f->hide();
}

TEST_F(GiftsFormsTest, CatalogueWithItsDialogs) {
    redeem();
    TF_Zpgl2* f = ui::ensureForm(F_Zpgl2);
    f->show();
    // The catalogue is kept apart from the goods: the redemption posted above shows nothing here
    // until an article with the same code exists.
    EXPECT_FALSE(f->articles->hasRows());
    EXPECT_FALSE(f->movements->hasRows());
    testing_support::ScriptedModals modals;
    // Add: a taken code refused with the dialog kept open, then a new one.
    modals.on(QStringLiteral("TF_Zpgl2_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Zpgl2_Add*>(d);
        EXPECT_EQ(a->windowTitle(), QStringLiteral("增加赠品信息"));
        a->tsn->setText(QStringLiteral("10000001"));
        a->tname->setText(QStringLiteral("保温杯"));
        // This opening count is what the later receipt adds to.
        a->tsl->setValue(3);
        a->tjf->setValue(30);
        a->btnOKClick();
        return a->result();
    });
    f->btnAddClick();
    ASSERT_EQ(f->articles->grid()->rowCount(), 1);
    EXPECT_EQ(f->lName->text(), QStringLiteral("保温杯"));
    // Its code equals a redeemed goods code: that redemption is listed, negative.
    ASSERT_EQ(f->movements->grid()->rowCount(), 1);
    EXPECT_EQ(f->movements->value(QStringLiteral("zp_note")), QStringLiteral("兑换"));
    // The redemption is listed as -1 but does not lower the article's own count, which is still 3
    // when the receipt arrives.
    EXPECT_EQ(f->movements->value(QStringLiteral("zp_sl")), QStringLiteral("-1"));
    // Registering the same dialog class again replaces the earlier answer, so the next click runs
    // this one.
    modals.on(QStringLiteral("TF_Zpgl2_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Zpgl2_Add*>(d);
        a->tsn->setText(QStringLiteral("10000001"));
        a->tname->setText(QStringLiteral("水杯"));
        a->btnOKClick();
        // Checked inside the handler, while the dialog is still open. The result it returns shows
        // whether the dialog accepted the entry.
        EXPECT_EQ(msgs->last(), QStringLiteral("赠品编号已经存在，请重新输入！"));
        return a->result();
    });
    f->btnAddClick();
    EXPECT_EQ(f->articles->grid()->rowCount(), 1);

    // A receipt: listed dated today, the count raised; then no deletion and
    // only the points may change.
    modals.on(QStringLiteral("TF_Zpgl2_Jh"), [&](QDialog* d) {
        auto* j = static_cast<TF_Zpgl2_Jh*>(d);
        EXPECT_FALSE(j->tsn->isEnabled());
        EXPECT_EQ(j->tjf->value(), 0);
        // In the receipt dialog this field takes the quantity received, not points: 3 + 12 = 15 in
        // the check below, with the article's points unchanged.
        j->tjf->setValue(12);
        j->btnOKClick();
        return j->result();
    });
    f->btnJhClick();
    EXPECT_EQ(f->articles->value(QStringLiteral("zp_sl")), QStringLiteral("15"));
    ASSERT_EQ(f->movements->grid()->rowCount(), 2);
    EXPECT_EQ(f->movements->value(QStringLiteral("zp_note")), QStringLiteral("进货"));
    f->btnDelClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该赠品已经发生过业务，不能删除！"));
    modals.on(QStringLiteral("TF_Zpgl2_Modi"), [&](QDialog* d) {
        auto* m = static_cast<TF_Zpgl2_Modi*>(d);
        // Once there has been a receipt, code and name are locked and the points alone can be
        // edited; they go from 30 to 40.
        EXPECT_FALSE(m->tsn->isEnabled());
        EXPECT_FALSE(m->tname->isEnabled());
        EXPECT_TRUE(m->tjf->isEnabled());
        m->tjf->setValue(40);
        m->btnOKClick();
        return m->result();
    });
    f->btnModiClick();
    EXPECT_EQ(f->articles->value(QStringLiteral("zp_jf")), QStringLiteral("40"));
    // A range without today hides the receipt, not the redemption.
    f->period.from->setDate(QDate(2025, 2, 1));
    f->period.to->setDate(QDate(2025, 2, 28));
    // The movement list is read again by an explicit call after both ends of the period are set.
    f->showMovements();
    EXPECT_EQ(f->movements->grid()->rowCount(), 1);
    f->hide();
}

// Operators bound to warehouses see only theirs; the administrator's role all.
TEST_F(GiftsFormsTest, WarehousesFollowTheOperatorsScoping) {
    // The second warehouse is bound to operator 100009, who is not the one the fixture signs in.
    testing_support::addWarehouse(QStringLiteral("100002"), QStringLiteral("门店仓"),
                                  {{"ck_asn", QStringLiteral("100009")}, {"ck_default", 0}});
    cs_cgyh = QStringLiteral("1");
    TF_Dhzp* f = open();
    // The administrator sees both warehouses, although the new one names another operator.
    EXPECT_EQ(f->cbCk->count(), 2);
    f->hide();
    // Role and operator are changed together: under the administrator's role the list would not be
    // narrowed, and the operator's code decides which warehouse is left.
    CurrentRoleCode = QStringLiteral("100002");
    CurrentOperatorCode = QStringLiteral("100009");
    // The window was hidden, not released, so this shows the same form again and the warehouse box
    // has to be refilled for the new operator.
    f = open();
    ASSERT_EQ(f->cbCk->count(), 1);
    EXPECT_EQ(f->cbCk->currentText(), QStringLiteral("门店仓"));
    f->hide();
}
