// Figures typed into the loan return's line editor as a clerk types them,
// each case worked out by hand from the field's caption and places: the
// daily rent ("每天租金：") and the usable deposit ("可用押金：") show two
// places; what is no figure is refused naming the field (ten thousand
// nines, cut to the field's length, are no figure or beyond the range) and
// the return's line stays as it was; what is taken is what the line holds
// afterwards.
#include "sales/salewindow.h"

#include "salessupport/khjhgl_hh.h"
#include "services/salessupport/lending.h"
#include "support/typedbyhand.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

using namespace sale_tests;

class LoanReturnFiguresTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_kc = QStringLiteral("False");
        // Three capsules of batch A1 lent today at 0.5 a day with 50 deposit
        // in cash, audited; their return started: one day's rent (1.50)
        // against the 50, 48.50 back.
        lending::BorrowLine l{G1, QStringLiteral("3"), QStringLiteral("0.5"), QStringLiteral("50"),
                              QStringLiteral("现金"), QStringLiteral("A1"), QStringLiteral("2026-06"), QStringLiteral("2024-06-01")};
        ASSERT_TRUE(lending::StageBorrowLine(l, WH, QStringLiteral("2025-03-05")));
        QString no = QStringLiteral("JH25030510001");
        ASSERT_TRUE(lending::CopyStagedBorrowLines(&no, QStringLiteral("2025-03-05")));
        const lending::BorrowSave saved = lending::SaveBorrowDocument(
            {no, QStringLiteral("2025-03-05"), KH, WH, text("select u_sn from jxc_user order by id limit 1"), {}}, true);
        ASSERT_TRUE(saved.outcome);
        ASSERT_TRUE(saved.audited) << saved.notice.toStdString();
        ASSERT_TRUE(lending::StartBorrowReturn({saved.number, 0}, fixtureNow()).outcome);
        m_line = qint64(num("select id from jxc_khjhsptmp"));
        ASSERT_EQ(line(), QStringLiteral("3/0.5/50/1.5/48.5"));
    }
    QString line() const {
        return text("select jh_hhsl || '/' || jh_zj || '/' || jh_yj || '/' || jh_zzj || '/' || jh_thyj from jxc_khjhsptmp "
                    "where id=?",
                    {m_line});
    }
    qint64 m_line = 0;
};

}  // namespace

// Each field's table, then a figure taken: a rent of 0.8 a day, a refund of
// 38.5 and a usable deposit of 40 are written as typed (typing them
// recomputes nothing else; 40 less the rent of 1.5 is the most paid back).
TEST_F(LoanReturnFiguresTest, RentAndUsableDepositTakeOnlyFigures) {
    QVector<TypedByHand> rent = NoFiguresByHand(QStringLiteral("每天租金"), TypedByHand::RefusedNaming, QStringLiteral("“每天租金”"));
    rent.push_back({QStringLiteral("-1"), TypedByHand::RefusedNaming, QStringLiteral("每天租金")});
    QVector<TypedByHand> usable = NoFiguresByHand(QStringLiteral("可用押金"), TypedByHand::RefusedNaming, QStringLiteral("“可用押金”"));
    usable.push_back({QStringLiteral("-1"), TypedByHand::RefusedNaming, QStringLiteral("可用押金")});
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Khjhgl_Hh_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Khjhgl_Hh_Sele*>(d);
        ShowActive(e);
        EXPECT_EQ(e->tzj->text(), QStringLiteral("0.50"));
        EXPECT_EQ(e->tkyyj->text(), QStringLiteral("50.00"));
        ExpectTypedMet(e->tzj, rent, *msgs);
        RetypeInto(e->tzj, QStringLiteral("0.50"));
        ExpectTypedMet(e->tkyyj, usable, *msgs);
        RetypeInto(e->tkyyj, QStringLiteral("50.00"));
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(line(), QStringLiteral("3/0.5/50/1.5/48.5"));
        RetypeInto(e->tzj, QStringLiteral("0.8"));
        RetypeInto(e->tthyj, QStringLiteral("38.5"));
        ExpectTypedMet(e->tkyyj, {{QStringLiteral("40"), TypedByHand::Taken, {}}}, *msgs);
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    EXPECT_TRUE(ui::ensureForm(F_Khjhgl_Hh_Sele)->edit(m_line));
    EXPECT_EQ(line(), QStringLiteral("3/0.8/40/1.5/38.5"));
}
