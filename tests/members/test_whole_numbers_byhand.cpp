// The points' whole numbers worked by hand: the points one piece of a
// special goods earns ("该商品消费一件积…分", named 积分) and the multiple of the
// multiple-points period (会员可以积…倍积分, named 多倍积分倍数), each text of the
// hand's table typed key by key and saved as the operator saves: refused
// naming the field with the focus back in it and nothing written, or
// stored as meant.
#include "members/hyksz.h"

#include "forms/formregistry.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "support/fixtures.h"
#include "support/scripted.h"
#include "support/wholebyhand.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace testing_support;

namespace {

class PointsWholeNumbersByHand : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        for (int i = 1; i <= 10; ++i)
            addGoods(goods(i), QStringLiteral("维生素%1").arg(i),
                     {{"dw_name", QStringLiteral("瓶")}, {"gc_sn", QStringLiteral("1001")}});
    }
    void TearDown() override {
        ui::releaseForm(F_Hyksz);
        ui::releaseForm(F_Hyksz_Add);
        ScriptedOperatorFixture::TearDown();
    }
    static QString goods(int i) { return QStringLiteral("300000%1").arg(i, 2, 10, QLatin1Char('0')); }
    static TF_Hyksz* open() {
        TF_Hyksz* f = ui::ensureForm(F_Hyksz);
        f->show();
        f->FormActivate();
        ShowActive(f);
        return f;
    }
    static QString special(const QString& g) {
        return scalar(QStringLiteral("select coalesce(g_tssp,0) || ':' || coalesce(g_tsjf,0) from jxc_goods where g_sn=?"), {g});
    }
};

}  // namespace

// Each row on a goods of its own: "添加" clicked on the goods, its text typed
// into the points field that has the focus, F5. A refused text keeps the
// dialog (left then with Esc) and the goods ordinary; a taken one closes it
// and makes the goods earn that many points a piece (0: none at all).
TEST_F(PointsWholeNumbersByHand, PointsPerPieceRefusedNamingThemOrStoredAsTyped) {
    TF_Hyksz* f = open();
    f->PageControl1->setCurrentIndex(1);
    const QVector<WholeTyped> table = WholeRowsByHand(5);
    ScriptedModals modals;
    QStringList skipped;
    for (int i = 0; i < table.size(); ++i) {
        const WholeTyped& row = table[i];
        if (LeftOut(row, QStringLiteral("积分"), &skipped)) continue;
        SCOPED_TRACE(TraceOfWhole(row));
        const QString g = goods(i + 1);
        f->Q_Goods1->open(QStringLiteral("g_sn"), g);
        ASSERT_EQ(f->Q_Goods1->value(QStringLiteral("g_sn")), g);
        bool stayed = false;
        modals.on(QStringLiteral("TF_Hyksz_Add"), [&](QDialog* d) {
            ShowActive(d);
            ui::NumberEdit* points = NumberFieldNamed(d, QStringLiteral("积分"));
            if (!points) return int(QDialog::Rejected);
            EXPECT_EQ(QApplication::focusWidget(), points) << "the dialog opens in its points";
            RetypeFocused(row.typed);
            msgs->clear();
            PressKey(Qt::Key_F5);
            stayed = d->isVisible();
            if (row.meets != WholeTyped::Stored) {
                EXPECT_EQ(msgs->texts(), QStringList{WholeRefusal(row, QStringLiteral("积分"))});
                EXPECT_EQ(QApplication::focusWidget(), points);
                PressKey(Qt::Key_Escape);
            } else {
                EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
            }
            return d->result();
        });
        QTest::mouseClick(f->btnAdd, Qt::LeftButton);
        if (row.meets == WholeTyped::Stored) {
            EXPECT_FALSE(stayed);
            EXPECT_EQ(special(g), QStringLiteral("1:%1").arg(row.stored));
        } else {
            EXPECT_TRUE(stayed);
            EXPECT_EQ(special(g), QStringLiteral("0:0"));
        }
    }
    if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// The multiple typed over what the field shows and "保存" clicked: a refusal
// names 多倍积分倍数 and leaves the rules as they were; a taken multiple is
// stored, with the period's dates when it is not 0 and without them at 0.
TEST_F(PointsWholeNumbersByHand, TheMultipleRefusedNamingItOrStoredAsTyped) {
    TF_Hyksz* f = open();
    ui::NumberEdit* multiple = NumberFieldNamed(f, QStringLiteral("多倍积分倍数"));
    ASSERT_NE(multiple, nullptr);
    const auto rules = [] { return scalar("select coalesce(jf_dbjf,'') || '|' || coalesce(jf_dbrq1,'') from jxc_jfsz"); };
    QStringList skipped;
    for (const WholeTyped& row : WholeRowsByHand(2)) {
        if (LeftOut(row, QStringLiteral("多倍积分倍数"), &skipped)) continue;
        SCOPED_TRACE(TraceOfWhole(row));
        const QString before = rules();
        multiple->setFocus();
        RetypeFocused(row.typed);
        msgs->clear();
        QTest::mouseClick(f->btnSave1, Qt::LeftButton);
        if (row.meets == WholeTyped::Stored) {
            EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("保存成功！")});
            EXPECT_EQ(scalar("select jf_dbjf from jxc_jfsz").toInt(), row.stored);
            EXPECT_EQ(scalar("select coalesce(jf_dbrq1,'') from jxc_jfsz").isEmpty(), row.stored == 0)
                << "the period's dates go with a multiple";
        } else {
            EXPECT_EQ(msgs->texts(), QStringList{WholeRefusal(row, QStringLiteral("多倍积分倍数"))});
            EXPECT_EQ(QApplication::focusWidget(), multiple);
            EXPECT_EQ(rules(), before) << "nothing written";
        }
    }
    if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}
