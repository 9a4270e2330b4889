// A scanner used where a window has no barcode box: the loss, the overflow
// and the stocktake window open with the focus elsewhere, and a clerk who
// scans there anyway sends the digits and the Enter of each code to
// whatever has the focus. Worked by hand: today is 2025-03-05; whatever the
// codes do on their way through the window's boxes, the document saved
// after them is dated today under today's number, nothing is booked in a
// far year, and no question about a later date was answered Yes by a
// scanner's Enter.
#include "stock/stockdocwindow.h"

#include "stock/bsby.h"
#include "stock/kcpd.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_sele.h"
#include "stock/stockpicker.h"
#include "support/scanner.h"

#include <QApplication>
#include <QDateEdit>

using namespace stock_tests;

namespace {

class ScanDatesByHandTest : public StockDocWindowTest {
protected:
    void SetUp() override {
        StockDocWindowTest::SetUp();
        msgs->answerAsEnter = true;
    }

    // Scans `code` `times` times as a scanner sends it, each from where the
    // one before left the focus; true when one of them started in the date
    // box.
    bool scanRepeatedly(documents::DocumentForm* f, const QString& code, int times) {
        bool intoDate = false;
        for (int n = 0; n < times; ++n) {
            intoDate = intoDate || QApplication::focusWidget() == f->dateCg;
            testing_support::scanAsScanner(code);
        }
        return intoDate;
    }
    void expectNothingAhead() {
        for (const char* sql : {"select count(*) from jxc_bsd where bs_bsrq>'2025-03-05'",
                                "select count(*) from jxc_byd where by_byrq>'2025-03-05'",
                                "select count(*) from jxc_kcpd where pd_rq>'2025-03-05'",
                                "select count(*) from jxc_goodslist where gl_kdrq>'2025-03-06'",
                                "select count(*) from jxc_kcjs where js_rq>'2025-03'",
                                "select count(*) from jxc_yyfy where fy_rq>'2025-03-06'"})
            EXPECT_EQ(num(QString::fromLatin1(sql)), 0) << sql;
        for (const ui::MessageRecord& r : msgs->shown())
            EXPECT_FALSE(r.text.contains(QStringLiteral("大于计算机的当前日期")) && r.answer == ui::IDYES)
                << r.text.toStdString();
    }
    // Warehouse W1 chosen, the picker's goods added (one line) and the
    // document saved with audit: the newest header of `table` is numbered
    // and dated today.
    void saveAndExpectToday(documents::DocumentForm* f, const QString& table, const QString& dateColumn,
                            const QString& prefix) {
        chooseWarehouse(f->comCk, W1);
        f->btnAddClick();
        ASSERT_EQ(f->entryLines()->recordCount(), 1);
        msgs->answer(ui::IDYES);
        ASSERT_TRUE(f->btnOKClick()) << msgs->texts().join(QLatin1Char('|')).toStdString();
        const QString saved =
            text(QStringLiteral("select gl_djh||' '||%1 from %2 order by id desc limit 1").arg(dateColumn, table));
        EXPECT_TRUE(saved.startsWith(prefix + QStringLiteral("250305"))) << saved.toStdString();
        EXPECT_TRUE(saved.endsWith(QStringLiteral(" 2025-03-05"))) << saved.toStdString();
        expectNothingAhead();
    }
    testing_support::ScriptedModals modals;
};

}  // namespace

// The loss and the overflow: codes of 13, 8 and 4 digits, the last the
// length of a year, scanned from the first focus on until well after one
// reached the date box; then one G1 picked and the document saved with
// audit: dated today, numbered today.
TEST_F(ScanDatesByHandTest, ALossOrOverflowScannedIntoIsDatedToday) {
    const struct {
        const char* what;
        int kind;  // 0 loss, 1 overflow
        QString code;
        QString table, dateColumn, prefix;
    } rows[] = {
        {"loss, 13 digits", 0, QStringLiteral("6901121810001"), QStringLiteral("jxc_bsd"), QStringLiteral("bs_bsrq"),
         QStringLiteral("BS")},
        {"overflow, 13 digits", 1, QStringLiteral("6901121810001"), QStringLiteral("jxc_byd"), QStringLiteral("by_byrq"),
         QStringLiteral("BY")},
        {"loss, 8 digits", 0, QStringLiteral("69011218"), QStringLiteral("jxc_bsd"), QStringLiteral("bs_bsrq"),
         QStringLiteral("BS")},
        {"overflow, 4 digits", 1, QStringLiteral("6901"), QStringLiteral("jxc_byd"), QStringLiteral("by_byrq"),
         QStringLiteral("BY")},
    };
    pickFirstGoodsOfLoss(modals);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        msgs->clear();
        TF_Bsby* f = ui::ensureForm(F_Bsby);
        f->FormActivate();
        testing_support::showActive(f);
        f->comKind->setCurrentIndex(r.kind);  // picked with the mouse: the focus stays
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(scanRepeatedly(f, r.code, 6)) << "no scan reached the date box";
        EXPECT_EQ(f->dateCg->date(), QDate(2025, 3, 5));
        EXPECT_EQ(f->number().left(8), r.prefix + QStringLiteral("250305"));
        expectNothingAhead();

        saveAndExpectToday(f, r.table, r.dateColumn, r.prefix);
        f->hide();
        ui::releaseForm(F_Bsby);  // the next row opens the window afresh
    }
    expectInvariants();
}

// The stocktake of W1: the same scans from its first focus; then batch B1
// counted 99 of 100 and saved: dated today, numbered today.
TEST_F(ScanDatesByHandTest, AStocktakeScannedIntoIsDatedToday) {
    const QString codes[] = {QStringLiteral("6901121810001"), QStringLiteral("69011218"), QStringLiteral("6901")};
    modals.on(QStringLiteral("TF_Kcpd_Add"), [](QDialog* d) {
        auto* p = static_cast<TF_Kcpd_Add*>(d);
        p->FormActivate();
        db::Query* q = p->batches();
        EXPECT_TRUE(q->locate(QStringLiteral("t_ph"), QStringLiteral("B1")));
        p->cxGrid1->setCurrentRow(q->recNo());
        p->btnSeleClick();
        p->btnOKClick();
        return d->result();
    });
    modals.on(QStringLiteral("TF_Kcpd_Sele"), [](QDialog* d) {
        auto* e = static_cast<TF_Kcpd_Sele*>(d);
        e->tsl->setValue(99);
        e->btnOKClick();
        return d->result();
    });
    TF_Kcpd* f = ui::ensureForm(F_Kcpd);
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        msgs->clear();
        f->FormActivate();
        testing_support::showActive(f);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(scanRepeatedly(f, code, 6)) << "no scan reached the date box";
        EXPECT_EQ(f->dateCg->date(), QDate(2025, 3, 5));
        EXPECT_EQ(f->number().left(8), QStringLiteral("PD250305"));
        expectNothingAhead();
    }
    saveAndExpectToday(f, QStringLiteral("jxc_kcpd"), QStringLiteral("pd_rq"), QStringLiteral("PD"));
    f->hide();
    expectInvariants();
}
