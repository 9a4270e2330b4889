// Figures typed into the purchase order's and the purchase return's line
// editors as a clerk types them, each case worked out by hand from the
// field's caption, places and length: what is no figure is refused naming
// the field and the line stays as it was; the order's quantity ignores the
// minus key; a million boxes are asked about, the Enter of habit answering
// No; what is taken is what the line holds afterwards.
#include "platform/ui/grid.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/cgplan_sele.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/purchasewindow.h"
#include "services/core/comm.h"
#include "support/typedbyhand.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

using namespace purchase_tests;

class PurchaseLineFiguresTest : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_sprk = QStringLiteral("False");
        cs_kp = QStringLiteral("False");
        cs_ct = QStringLiteral("0");
        cs_kc = QStringLiteral("True");
        cs_tmzdsc = QStringLiteral("True");
        cs_possk = QStringLiteral("False");
        // The capsules lie in one batch "B" of 50 in the main warehouse.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', 50, 50, 5)", {G1});
        exec("update jxc_goods set g_kc=50 where g_sn=?", {G1});
        exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl, t_jhrq) "
             "values (?, '100001', 'B', '2025-09', '2023-09-01', 50, '2023-10-01')",
             {G1});
        RefreshDailyStockTotals(QStringLiteral("2025-03"));
    }
};

}  // namespace

// The order line of one scanned box at 5: quantity ("数量：") and price
// ("参考进价：") keep two places; ten thousand nines, cut to the field's
// length, are no figure either. A million is asked about: No keeps the
// line, Yes takes it.
TEST_F(PurchaseLineFiguresTest, TheOrderLineEditorTakesOnlyFigures) {
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const QString no = f->number();
    const auto line = [&] { return text("select jh_sl || '/' || jh_dj from jxc_cgsp where gl_djh=?", {no}); };
    ASSERT_EQ(line(), QStringLiteral("1/5"));
    ShowActive(f);

    QVector<TypedByHand> qty = NoFiguresByHand(QStringLiteral("数量"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("数量")));
    qty.push_back({QStringLiteral("1000000"), TypedByHand::Asked, HugeQuantityNamed(QStringLiteral("1000000"))});
    QVector<TypedByHand> price =
        NoFiguresByHand(QStringLiteral("参考进价"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("参考进价")));
    modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Cgd_Sele*>(d);
        ShowActive(e);
        const QString keptQty = e->tsl->text(), keptPrice = e->tgpjjj->text();
        ExpectTypedMet(e->tsl, qty, *msgs);
        RetypeInto(e->tsl, keptQty);
        ExpectTypedMet(e->tgpjjj, price, *msgs);
        RetypeInto(e->tgpjjj, keptPrice);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(line(), QStringLiteral("1/5"));
        RetypeInto(e->tsl, QStringLiteral("3"));
        RetypeInto(e->tgpjjj, QStringLiteral("4.5"));
        msgs->clear();
        PressKey(Qt::Key_F5);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(line(), QStringLiteral("3/4.5"));

    // A million meant: the question's Yes writes it.
    modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
        return ConfirmAMillion(d, static_cast<TF_Cgd_Sele*>(d)->tsl, *msgs);
    });
    f->btnModiClick();
    EXPECT_EQ(line(), QStringLiteral("1000000/4.5"));
}

// The return line of one scanned box of batch B: its price is captioned
// "退货单价：" (two places); what is no figure is
// refused under that caption and the line keeps its price; 2.5 is taken.
TEST_F(PurchaseLineFiguresTest, TheReturnLineEditorNamesItsReturnPrice) {
    ScriptedModals modals;
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const QString no = f->number();
    const auto line = [&] { return text("select t_ph || '/' || th_sl || '/' || th_dj from jxc_thsp where gl_djh=?", {no}); };
    const QString before = line();
    ASSERT_TRUE(before.startsWith(QLatin1String("B/1/"))) << before.toStdString();
    ShowActive(f);

    QVector<TypedByHand> price =
        NoFiguresByHand(QStringLiteral("退货单价"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("退货单价")));
    modals.on(QStringLiteral("TF_Cgth_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Cgth_Sele*>(d);
        ShowActive(e);
        ExpectTypedMet(e->tgpjjj, price, *msgs);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(line(), before);
        ExpectTypedMet(e->tgpjjj, {{QStringLiteral("2.5"), TypedByHand::Taken, {}}}, *msgs);
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(line(), QStringLiteral("B/1/2.5"));
}

// A price takes no sign: "-5" in the order's "参考进价：" and in the return's
// "退货单价：" is refused naming that field, the line as it was.
TEST_F(PurchaseLineFiguresTest, ASignedPriceIsRefusedUnderItsFieldsCaption) {
    ScriptedModals modals;
    TF_Cgd* order = ui::ensureForm(F_Cgd);
    order->FormActivate();
    scan(order, QStringLiteral("6901"));
    ShowActive(order);
    modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Cgd_Sele*>(d);
        ShowActive(e);
        ExpectTypedMet(e->tgpjjj, {{QStringLiteral("-5"), TypedByHand::RefusedNaming, QStringLiteral("参考进价")}},
                       *msgs);
        PressKey(Qt::Key_Escape);
        return e->result();
    });
    order->btnModiClick();
    EXPECT_EQ(text("select jh_dj from jxc_cgsp where gl_djh=?", {order->number()}), QStringLiteral("5"));

    TF_Cgth* ret = ui::ensureForm(F_Cgth);
    ret->FormActivate();
    scan(ret, QStringLiteral("6901"));
    const QString before = text("select th_dj from jxc_thsp where gl_djh=?", {ret->number()});
    ShowActive(ret);
    modals.on(QStringLiteral("TF_Cgth_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Cgth_Sele*>(d);
        ShowActive(e);
        ExpectTypedMet(e->tgpjjj, {{QStringLiteral("-5"), TypedByHand::RefusedNaming, QStringLiteral("退货单价")}},
                       *msgs);
        PressKey(Qt::Key_Escape);
        return e->result();
    });
    ret->btnModiClick();
    EXPECT_EQ(text("select th_dj from jxc_thsp where gl_djh=?", {ret->number()}), before);
}

// The order's quantity field ignores the minus key: "-3" typed is 3, taken.
TEST_F(PurchaseLineFiguresTest, TheOrderQuantityIgnoresTheMinusKey) {
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    ShowActive(f);
    modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Cgd_Sele*>(d);
        ShowActive(e);
        RetypeInto(e->tsl, QStringLiteral("-3"));
        EXPECT_EQ(e->tsl->text(), QStringLiteral("3"));
        msgs->clear();
        PressKey(Qt::Key_F5);
        EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(text("select jh_sl from jxc_cgsp where gl_djh=?", {f->number()}), QStringLiteral("3"));
}

// The minus key in the quantity field of each line editor of purchasing, as
// a clerk types "-3" there: ignored (3 is shown) in the receipt's, the
// order's, the plan's and the goods receipt's; the return's takes it, its
// confirmation refusing a quantity below 1.
TEST_F(PurchaseLineFiguresTest, TheQuantityIgnoresTheMinusKeyInEveryEditorButTheReturns) {
    const struct {
        const char* editor;
        QLineEdit* qty;
        QDialog* dialog;
        const char* shown;
    } editors[] = {
        {"receipt", ui::ensureForm(F_Cgjh_Sele)->tsl, F_Cgjh_Sele, "3"},
        {"order", ui::ensureForm(F_Cgd_Sele)->tsl, F_Cgd_Sele, "3"},
        {"plan", ui::ensureForm(F_Cgplan_Sele)->tsl, F_Cgplan_Sele, "3"},
        {"goods receipt", ui::ensureForm(F_Cgrk_Sele)->tsl, F_Cgrk_Sele, "3"},
        {"return", ui::ensureForm(F_Cgth_Sele)->tsl, F_Cgth_Sele, "-3"},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.editor);
        ShowActive(e.dialog);
        RetypeInto(e.qty, QStringLiteral("-3"));
        EXPECT_EQ(e.qty->text(), QString::fromLatin1(e.shown));
        e.dialog->hide();
    }
}
