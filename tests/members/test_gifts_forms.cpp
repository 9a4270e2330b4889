// The redemption window as the operator uses it: the member found by card
// or telephone, the gift picker filtered as typed, one gift added twice, the
// quantity panel, the walk-in box, the posting, and the close question that
// keeps the window open when the posting is refused.
#include "members/dhzp.h"

#include "forms/pickerpanel.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "support/scripted.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

class GiftsFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        struct G {
            const char* code;
            const char* name;
            const char* jm;
            double points, stock, cost;
        } goods[] = {{"10000001", "保温杯", "BWB", 30, 5, 4.5},
                     {"10000002", "环保袋", "HBD", 0, 20, 1},
                     {"10000003", "雨伞", "YS", 50, 0, 9}};
        for (const G& g : goods) {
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
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QStringLiteral("100002")},
                                                       {"hy_bh", QStringLiteral("8001")},
                                                       {"hy_name", QStringLiteral("张三")},
                                                       {"hy_mobile", QStringLiteral("13800000001")},
                                                       {"hy_status", 1},
                                                       {"hl_sn", QStringLiteral("100001")},
                                                       {"hy_jf", 70}});
    }
    void TearDown() override {
        ui::releaseForm(F_Dhzp);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    static TF_Dhzp* open(const QString& card = {}) {
        TF_Dhzp* f = ui::ensureForm(F_Dhzp);
        f->setFormArgs({{}, card});
        f->show();  // the opening starts the document
        return f;
    }
    // Types into the gift box and picks the first row the picker shows.
    static void pickGift(TF_Dhzp* f, const QString& typed) {
        f->tgoods->setFocus();
        f->tgoods->setText(typed);
        emit f->tgoods->textEdited(typed);  // as typed (the key simulation takes ASCII only)
        ASSERT_TRUE(f->picker->isShown());
        f->picker->pickCurrent();
    }
    static double lineQty(const QString& goods) {
        return scalar("select dh_sl from jxc_dhzp where g_sn=?", {goods}).toDouble();
    }
};

}  // namespace

TEST_F(GiftsFormsTest, RedeemingAsTheOperatorDoes) {
    TF_Dhzp* f = open(QStringLiteral("8001"));
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("DH25030510001"));
    EXPECT_EQ(f->lHyname->text(), QStringLiteral("张三"));
    EXPECT_EQ(f->lHyjb->text(), QStringLiteral("普通会员"));
    EXPECT_EQ(f->lHyjf->text(), QStringLiteral("70"));
    EXPECT_EQ(f->cbCk->currentText(), QStringLiteral("主仓库"));

    // Typing filters the picker on quick code, name or code.
    f->tgoods->setFocus();
    QTest::keyClicks(f->tgoods, QStringLiteral("bw"));
    ASSERT_TRUE(f->picker->isShown());
    EXPECT_EQ(f->picker->grid()->rowCount(), 1);
    f->picker->pickCurrent();
    pickGift(f, QStringLiteral("保温"));
    EXPECT_EQ(lineQty(QStringLiteral("10000001")), 2);
    EXPECT_FALSE(f->cbCk->isEnabled());
    // A gift without stock is refused.
    pickGift(f, QStringLiteral("YS"));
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
    f->tSlNew->setValue(3);
    f->btnSlOkClick();
    EXPECT_FALSE(f->pnlSl->isVisible());
    EXPECT_EQ(scalar("select dh_jf from jxc_dhzp"), QStringLiteral("90"));

    // 90 points against 70: closing with Yes keeps the window and the lines.
    msgs->answer(ui::IDYES);
    f->reject();
    EXPECT_EQ(msgs->last(), QStringLiteral("积分不足，不能兑换！"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->lines->hasRows());
    EXPECT_EQ(countRows("jxc_dhd"), 0);

    // Two units are affordable: posted, a new document starts.
    f->lines->open();
    f->btnSlClick();
    f->tSlNew->setValue(2);
    f->btnSlOkClick();
    EXPECT_TRUE(f->btnOkClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("赠品兑换成功！"));
    EXPECT_EQ(scalar("select hy_jf from jxc_hyxx where hy_sn='100002'"), QStringLiteral("10"));
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='10000001'"), QStringLiteral("3"));
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("DH25030510002"));
    EXPECT_TRUE(f->lHyname->text().isEmpty());
    EXPECT_FALSE(f->lines->hasRows());
    EXPECT_TRUE(f->cbCk->isEnabled());
}

TEST_F(GiftsFormsTest, WalkInMemberSearchAndClosing) {
    TF_Dhzp* f = open();
    EXPECT_TRUE(f->thy->text().isEmpty());
    // No member yet: the gift is not taken.
    pickGift(f, QStringLiteral("HBD"));
    EXPECT_EQ(msgs->last(), QStringLiteral("请先选择会员！"));
    // An unknown card or telephone.
    f->thy->setText(QStringLiteral("9999"));
    f->memberSearch();
    EXPECT_EQ(msgs->last(), QStringLiteral("该会员信息不存在，请重新输入！"));
    EXPECT_TRUE(f->thy->text().isEmpty());
    f->thy->setText(QStringLiteral("13800000001"));
    f->memberSearch();
    EXPECT_EQ(f->lHybh->text(), QStringLiteral("8001"));

    // Walk-in: the member box cleared and disabled; only free gifts.
    f->cbPt->click();
    EXPECT_FALSE(f->thy->isEnabled());
    EXPECT_TRUE(f->lHybh->text().isEmpty());
    pickGift(f, QStringLiteral("BWB"));
    EXPECT_EQ(msgs->last(), QStringLiteral("普通顾客只能兑换积分为0的商品！"));
    pickGift(f, QStringLiteral("HBD"));
    EXPECT_EQ(lineQty(QStringLiteral("10000002")), 1);
    f->cbPt->click();
    EXPECT_TRUE(f->thy->isEnabled());

    // Deleting asks; No keeps the line.
    msgs->answer(ui::IDNO);
    f->btnDelClick();
    EXPECT_EQ(countRows("jxc_dhzp"), 1);
    // Cancel keeps the window; No drops the lines and closes.
    msgs->answer(ui::IDCANCEL);
    f->reject();
    EXPECT_TRUE(f->isVisible());
    msgs->answer(ui::IDNO);
    f->reject();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(countRows("jxc_dhzp"), 0);
}

TEST_F(GiftsFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("gifts"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Dhzp* f = open(QStringLiteral("8001"));
    pickGift(f, QStringLiteral("BWB"));
    pickGift(f, QStringLiteral("HBD"));
    f->btnGoodsClick();
    shots.take(QStringLiteral("dhzp-picker"));
    f->picker->hidePanel();
    f->btnSlClick();
    shots.take(QStringLiteral("dhzp-quantity"));
    f->pnlSl->hide();
    msgs->answer(ui::IDNO);
    f->reject();
}
