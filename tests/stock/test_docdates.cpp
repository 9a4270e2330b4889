// A scanner's code read while the focus is not in a barcode box lands in
// whatever box has it: in the loss and the stocktake windows, whose first
// focus is not a barcode box, each scan's Enter moves the focus on, past the
// warehouse and into the date box. They date nothing: the year never takes a typed digit, a code is
// dropped with its Enter, and a date after today asks with No the default,
// so an Enter answers No. A document saved after them is dated today.
// (Also run on a real X server under a window manager.)
#include "stock/stockdocwindow.h"

#include "stock/bsby.h"
#include "stock/kcpd.h"
#include "stock/stockpicker.h"
#include "support/scanner.h"

#include <QApplication>
#include <QDateEdit>

using namespace stock_tests;

namespace {

class DocDateTest : public StockDocWindowTest {
protected:
    void SetUp() override {
        StockDocWindowTest::SetUp();
        msgs->answerAsEnter = true;
    }

    // A 13-digit code scanned again and again, as a scanner types it, from
    // the focus the window opens with until a scan went into the date box:
    // the date stays today and no question about a date was answered Yes.
    void expectScansDateNothing(documents::DocumentForm* f) {
        testing_support::showActive(f);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_NE(QApplication::focusWidget(), f->barcodePanel ? f->barcodePanel->tSptm : nullptr);
        // Scan after scan, each from where the one before left the focus,
        // until one has been typed into the date box.
        bool intoDate = false;
        for (int n = 0; n < 4 && !intoDate; ++n) {
            intoDate = QApplication::focusWidget() == f->dateCg;
            testing_support::scanAsScanner(QStringLiteral("6901121810001"));
        }
        EXPECT_TRUE(intoDate) << "no scan reached the date box";
        EXPECT_EQ(f->dateCg->date(), os::Clock::today());
        EXPECT_EQ(f->number().mid(2, 6), QStringLiteral("250305"));
        for (const ui::MessageRecord& r : msgs->shown())
            EXPECT_FALSE(r.text.contains(QStringLiteral("大于计算机的当前日期")) && r.answer == ui::IDYES);
    }
};

}  // namespace

TEST_F(DocDateTest, AScanDatesNoLoss) {
    TF_Bsby* f = ui::ensureForm(F_Bsby);
    f->FormActivate();
    expectScansDateNothing(f);
    // A loss of one G1 picked and saved: dated today.
    chooseWarehouse(f->comCk, W1);
    testing_support::ScriptedModals modals;
    pickFirstGoodsOfLoss(modals);
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick()) << msgs->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(text("select bs_bsrq from jxc_bsd order by id desc limit 1"), QStringLiteral("2025-03-05"));
    f->hide();
}

TEST_F(DocDateTest, AScanDatesNoStocktake) {
    TF_Kcpd* f = ui::ensureForm(F_Kcpd);
    f->FormActivate();
    expectScansDateNothing(f);
    f->hide();
}

// The date box itself, as every document window has it: a year typed is
// not taken, month and day typed are, a code typed anywhere in it goes back
// with its Enter; a date after today is asked about with No the default,
// more than a year ahead refused in words.
TEST_F(DocDateTest, TheDocumentDateBox) {
    TF_Bsby* f = ui::ensureForm(F_Bsby);
    f->FormActivate();
    testing_support::showActive(f);
    QDateEdit* d = f->dateCg;
    // Keys typed into the box as a user does: into it from the field before
    // (the year), Tab to the month or to the day, the digits, Enter.
    const auto typeInto = [&](int tabs, const QString& keys) {
        d->clearFocus();
        d->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(d->currentSection(), QDateTimeEdit::YearSection);
        for (int n = 0; n < tabs; ++n) testing_support::PressKey(Qt::Key_Tab);
        testing_support::TypeKeys(keys);
        testing_support::PressKey(Qt::Key_Return);
        return d->date().toString(QStringLiteral("yyyy-MM-dd"));
    };
    const int year = 0, month = 1, day = 2;
    msgs->clear();
    EXPECT_EQ(typeInto(year, QStringLiteral("2024")), QStringLiteral("2025-03-05"));
    EXPECT_EQ(typeInto(month, QStringLiteral("0201")), QStringLiteral("2025-02-01"));
    EXPECT_EQ(f->number(), QStringLiteral("BS25020110001"));
    EXPECT_EQ(typeInto(day, QStringLiteral("6901121810001")), QStringLiteral("2025-02-01"));
    EXPECT_EQ(typeInto(month, QStringLiteral("6901121810001")), QStringLiteral("2025-02-01"));
    EXPECT_TRUE(msgs->shown().isEmpty());
    // A day after today: asked, No the default, and Enter keeps today.
    EXPECT_EQ(typeInto(month, QStringLiteral("0306")), QStringLiteral("2025-03-05"));
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->shown()[0].flags & ui::MB_DEFBUTTON2);
    EXPECT_EQ(msgs->shown()[0].text, QStringLiteral("您选择的日期：2025-03-06，\r\n\r\n大于计算机的当前日期：2025-03-05，\r\n\r\n确认继续吗？"));
    // Yes takes it.
    msgs->clear();
    msgs->answer(ui::IDYES);
    EXPECT_EQ(typeInto(month, QStringLiteral("0306")), QStringLiteral("2025-03-06"));
    // A year on is the last day taken; the day after it, picked in the
    // calendar, is refused.
    msgs->clear();
    msgs->answer(ui::IDYES);
    d->setDate(QDate(2026, 3, 5));
    EXPECT_EQ(d->date(), QDate(2026, 3, 5));
    d->setDate(QDate(2026, 3, 6));
    EXPECT_EQ(d->date(), QDate(2025, 3, 5));
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_EQ(msgs->shown()[1].text, QStringLiteral("单据日期：2026-03-06，\r\n\r\n比计算机的当前日期：2025-03-05 晚一年以上，\r\n\r\n不能作为单据日期！"));
    f->hide();
}
