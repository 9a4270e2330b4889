// The settings' whole numbers worked by hand: the places of quantities
// ("系统数量小数位数：", one digit, 0 to 6) and the fixed lines of a printed sales page
// (between "销售单使用固定" and "行打印", two digits, open while that box is
// ticked), each text of the hand's table typed into the form opened afresh
// and saved with F5 while the operator looks at another page: refused naming
// the field, its page brought to the front, the focus in it and nothing
// written; or stored as meant and the form closed.
#include "support/wholebyhand.h"
#include "test_admin_fixture.h"

#include <QApplication>

namespace {

class SettingsWholeNumbersByHand : public AdminTest {
protected:
    static TF_Xtcs* open() {
        TF_Xtcs* f = ui::ensureForm(F_Xtcs);
        f->FormActivate();
        testing_support::ShowActive(f);
        return f;
    }
    static QString xtcs(const char* column) {
        return scalar(QStringLiteral("select coalesce(%1, '') from jxc_xtcs").arg(QLatin1String(column)));
    }
};

}  // namespace

TEST_F(SettingsWholeNumbersByHand, EachTextOfTheTableIsRefusedOnItsPageOrStoredAsMeant) {
    using namespace testing_support;
    const struct {
        const char* caption;
        const char* column;
        int digits;
        int largest;      // the last figure the field takes (-1: none but its length)
        bool fixedLines;  // "销售单使用固定" ticked first, with the space bar
    } fields[] = {{"系统数量小数位数", "cs_cbjs", 1, 6, false}, {"销售单固定打印行数", "cs_cs005", 2, -1, true}};
    QStringList skipped;
    for (const auto& w : fields) {
        const QString caption = QString::fromUtf8(w.caption);
        SCOPED_TRACE(w.caption);
        for (const WholeTyped& row : WholeRowsByHand(w.digits, w.largest)) {
            if (LeftOut(row, caption, &skipped)) continue;
            SCOPED_TRACE(TraceOfWhole(row));
            const QString before = xtcs(w.column);
            TF_Xtcs* f = open();
            ASSERT_EQ(f->PageControl1->currentWidget(), f->tsCompany) << "the form opens on the company";
            ui::NumberEdit* field = NumberFieldNamed(f, caption);
            ASSERT_NE(field, nullptr);
            f->PageControl1->setCurrentWidget(f->tsSystem);
            if (w.fixedLines && !f->chkXsdhs->isChecked()) {
                f->chkXsdhs->setFocus();
                PressKey(Qt::Key_Space);
            }
            ASSERT_TRUE(field->isEnabled());
            field->setFocus();
            RetypeFocused(row.typed);
            f->PageControl1->setCurrentWidget(f->tsCompany);  // looking at the company when saving
            msgs->clear();
            PressKey(Qt::Key_F5);
            if (row.meets == WholeTyped::Stored) {
                EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
                EXPECT_FALSE(f->isVisible()) << "saved and closed";
                EXPECT_EQ(xtcs(w.column), QString::number(row.stored));
            } else {
                EXPECT_EQ(msgs->texts(), QStringList{WholeRefusal(row, caption)});
                EXPECT_TRUE(f->isVisible());
                EXPECT_EQ(f->PageControl1->currentWidget(), f->tsSystem) << "the field's page in front";
                EXPECT_EQ(QApplication::focusWidget(), field);
                EXPECT_EQ(xtcs(w.column), before) << "nothing written";
                PressKey(Qt::Key_Escape);
                EXPECT_FALSE(f->isVisible());
            }
        }
    }
    if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}
