// Figures typed into the customer return's and the sales order's line
// editors as a clerk types them, each case worked out by hand from the
// field's caption, places and length and the editor's own checks: what is
// no figure is refused naming the field and nothing is written; a return
// must be above 0 while an order's quantity may be negative; a million is
// asked about and a price below the purchase price too, the Enter of habit
// answering No; what is taken is what the line holds afterwards.
#include "sales/salewindow.h"

#include "sales/spdd.h"
#include "sales/spdd_sele.h"
#include "sales/xsth.h"
#include "sales/xsth_sele.h"
#include "support/typedbyhand.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace testing_support;
using namespace documents;

namespace {

using namespace sale_tests;

class SaleLineFiguresTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_xt = QStringLiteral("False");
        cs_zjews = QStringLiteral("False");
        cs_tmzdsc = QStringLiteral("False");
        cs_kc = QStringLiteral("0");
        cs_spck = QStringLiteral("False");
    }
    static QString stagedReturns() {
        return text("select coalesce(group_concat(ts_sl || '@' || ts_dj, '|'), '') from (select * from jxc_tempspxf2 order by id)");
    }
    // The sales order's entry with one box of the capsules scanned (batch
    // A1 at 8, bought at 5), its window shown.
    static TF_Spdd* orderWithOneBox() {
        TF_Spdd* f = ui::ensureForm(F_Spdd);
        ShowActive(f);
        scan(f, QStringLiteral("6901"));
        EXPECT_EQ(f->entryLines()->recordCount(), 1);
        return f;
    }
    static QString orderLine(TF_Spdd* f) {
        return text("select ls_sl || '@' || ls_dj from jxc_xssp where gl_djh=?", {f->number()});
    }
};

}  // namespace

// A return of the capsules staged through its editor: "数量：" and
// "退货单价：" keep two places (ten thousand nines, cut to the field's
// length: no figure). A quantity of 0 or -1 is refused in the return's words, a price
// takes no sign (refused naming it); a million boxes back are asked about. 2 at 6.5 is staged,
// then a million on Yes.
TEST_F(SaleLineFiguresTest, TheReturnLineEditorTakesOnlyFigures) {
    DocTarget t = entryOf(QStringLiteral("XT"), QStringLiteral("XT25030510001"));
    QVector<TypedByHand> qty = NoFiguresByHand(QStringLiteral("数量"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("数量")));
    for (const char* notAbove0 : {"0", "-1"})
        qty.push_back({QString::fromLatin1(notAbove0), TypedByHand::Refused, QStringLiteral("退货数量必须大于0！")});
    qty.push_back({QStringLiteral("1000000"), TypedByHand::Asked, HugeQuantityNamed(QStringLiteral("1000000"))});
    QVector<TypedByHand> price =
        NoFiguresByHand(QStringLiteral("退货单价"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("退货单价")));
    price.push_back({QStringLiteral("-5"), TypedByHand::RefusedNaming, QStringLiteral("退货单价")});
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Xsth_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Xsth_Sele*>(d);
        ShowActive(e);
        EXPECT_EQ(e->gsn->text(), G1);
        const QString keptQty = e->tsl->text(), keptPrice = e->tgsj->text();
        ExpectTypedMet(e->tsl, qty, *msgs);
        RetypeInto(e->tsl, keptQty);
        ExpectTypedMet(e->tgsj, price, *msgs);
        RetypeInto(e->tgsj, keptPrice);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(stagedReturns(), QString());
        RetypeInto(e->tsl, QStringLiteral("2"));
        ExpectTypedMet(e->tgsj, {{QStringLiteral("6.5"), TypedByHand::Taken, {}}}, *msgs);
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    ASSERT_TRUE(CustomerReturnKind().editLine(t, LineEditMode::AddStaged, 0, G1));
    EXPECT_EQ(stagedReturns(), QStringLiteral("2@6.5"));

    modals.on(QStringLiteral("TF_Xsth_Sele"), [&](QDialog* d) {
        return ConfirmAMillion(d, static_cast<TF_Xsth_Sele*>(d)->tsl, *msgs);
    });
    ASSERT_TRUE(CustomerReturnKind().editLine(t, LineEditMode::AddStaged, 0, G1));
    EXPECT_EQ(stagedReturns(), QStringLiteral("2@6.5|1000000@8"));
}

// The order line's "数量：" and "参考售价：" keep two places (ten thousand
// nines: no figure); the price takes no sign. An order's quantity passes below 0:
// -2 is written as typed.
// A million is asked about: No keeps the line, Yes writes it.
TEST_F(SaleLineFiguresTest, TheOrderLineEditorTakesOnlyFiguresAndASignedQuantity) {
    TF_Spdd* f = orderWithOneBox();
    ASSERT_EQ(orderLine(f), QStringLiteral("1@8"));
    QVector<TypedByHand> qty = NoFiguresByHand(QStringLiteral("数量"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("数量")));
    qty.push_back({QStringLiteral("1000000"), TypedByHand::Asked, HugeQuantityNamed(QStringLiteral("1000000"))});
    QVector<TypedByHand> price =
        NoFiguresByHand(QStringLiteral("参考售价"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("参考售价")));
    price.push_back({QStringLiteral("-5"), TypedByHand::RefusedNaming, QStringLiteral("参考售价")});
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Spdd_Sele*>(d);
        ShowActive(e);
        const QString keptQty = e->tsl->text(), keptPrice = e->tgsj->text();
        ExpectTypedMet(e->tsl, qty, *msgs);
        RetypeInto(e->tsl, keptQty);
        ExpectTypedMet(e->tgsj, price, *msgs);
        RetypeInto(e->tgsj, keptPrice);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(orderLine(f), QStringLiteral("1@8"));
        ExpectTypedMet(e->tsl, {{QStringLiteral("-2"), TypedByHand::Taken, {}}}, *msgs);
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(orderLine(f), QStringLiteral("-2@8"));

    modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
        return ConfirmAMillion(d, static_cast<TF_Spdd_Sele*>(d)->tsl, *msgs);
    });
    f->btnModiClick();
    EXPECT_EQ(orderLine(f), QStringLiteral("1000000@8"));
}

// A price of 4 against the purchase price of 5: "打折后售价小于进价，继续销售吗?"
// with No the default, so Enter keeps the line at 8. Meant: Yes to it and
// to the cost question after it (the cost is 5 too, also No by default)
// writes 4.
TEST_F(SaleLineFiguresTest, TheOrderLinesLossQuestionsAnswerNoOnEnter) {
    TF_Spdd* f = orderWithOneBox();
    const QString belowPurchase = QStringLiteral("打折后售价小于进价，继续销售吗?");
    const QString belowCost = QStringLiteral("该商品销售价格低于其成本价格，是否继续销售?");
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Spdd_Sele*>(d);
        ShowActive(e);
        RetypeInto(e->tgsj, QStringLiteral("4"));
        msgs->clear();
        PressKey(Qt::Key_F5);
        EXPECT_EQ(msgs->texts(), QStringList{belowPurchase});
        if (!msgs->shown().isEmpty()) EXPECT_TRUE(msgs->shown().front().flags & ui::MB_DEFBUTTON2);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(orderLine(f), QStringLiteral("1@8"));
        msgs->clear();
        msgs->answer(ui::IDYES);
        msgs->answer(ui::IDYES);
        PressKey(Qt::Key_F5);
        EXPECT_EQ(msgs->texts(), (QStringList{belowPurchase, belowCost}));
        for (const auto& m : msgs->shown()) EXPECT_TRUE(m.flags & ui::MB_DEFBUTTON2) << m.text.toStdString();
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(orderLine(f), QStringLiteral("1@4"));
}
