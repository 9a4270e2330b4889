// Amounts typed into the finance windows' entry dialogs as a clerk types
// them, each case worked out by hand from the field's caption, places and
// length (fifteen characters: ten thousand nines are cut to fifteen, no
// figure): every key stays as typed, and F5 refuses what is no figure naming
// the field; the dialog stays open and nothing is written.
#include "finance_forms_fixture.h"

#include "support/typedbyhand.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class FinanceFiguresTest : public FinanceFormsTest {};

}  // namespace

TEST_F(FinanceFiguresTest, EntryDialogsRefuseAmountsThatAreNoFigure) {
    const struct {
        const char* form;   // the registered form and its dialog's class
        const char* caption;
        const char* table;  // where a save writes
    } dialogs[] = {
        {"TF_Xjyh_Jk", "进款金额", "jxc_xjyh"},
        {"TF_Xjyh_Zz", "出款金额", "jxc_xjyh"},
        {"TF_Fyjsr_Add", "费用金额", "jxc_yyfy"},
        {"TF_Gdzc_Zj", "金额", "jxc_gdzc"},
        {"TF_Yhzh_Add", "期初余额", "jxc_yhzh"},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.form);
        const QString caption = QString::fromUtf8(d.caption);
        const QString table = QString::fromLatin1(d.table);
        const int before = countRows(table);
        ScriptedModals modals;
        bool stayed = false;
        TypeIntoDialog(modals, QString::fromLatin1(d.form), QStringLiteral("tje"),
                       NoFiguresByHand(caption, TypedByHand::Refused, NotAFigureRefusal(caption)), *msgs, &stayed);
        forms::OpenForm(QString::fromLatin1(d.form), {}, {}, forms::FormArgs{QStringLiteral("add")});
        EXPECT_TRUE(stayed);
        EXPECT_EQ(countRows(table), before);
    }
}
