// The purchase receipt worked by hand as a clerk works it at the delivery:
// - the grid's cells typed into (数量, 单价, 税率): a text that is no figure, or
//   one with more places than the column keeps, refused in words naming the
//   column and the line left as it was; a figure taken with the line
//   recomputed as the in-place rules say;
// - scans between the line editor and the goods picker: each dialog opened
//   with a click (修改, a double click on the line, 老商品添加), left with Esc
//   or confirmed, and the next scan typed onto whatever has the focus then.
#include "documents/lineeditor.h"
#include "purchasing/cgjh.h"
#include "purchasing/purchasewindow.h"
#include "platform/ui/grid.h"
#include "support/scansbyhand.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testing_support::ScriptedModals;

namespace {

using namespace purchase_tests;

class PurchaseByHand : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_sprk = QStringLiteral("False");
        cs_possk = QStringLiteral("True");  // a code scanned again adds to its line
        cs_cgje = QStringLiteral("0");
        cs_xsjgts = QStringLiteral("1");
        cs_kp = QStringLiteral("False");
    }
    TF_Cgjh* open() {
        TF_Cgjh* f = ui::ensureForm(F_Cgjh);
        f->FormActivate();
        testing_support::showActive(f);
        return f;
    }
    static QString line() {
        return text("select jh_sl || '|' || jh_dj || '|' || coalesce(jh_tax, 0) || '|' || jh_taxdj || '|' || jh_je || '|' || "
                    "jh_zje || '|' || coalesce(jh_taxje, 0) from jxc_jhsp");
    }
    static double units() { return num("select coalesce(sum(jh_sl), 0) from jxc_jhsp where g_sn=?", {G1}); }
};

}  // namespace

// One line of 6901 scanned: 1 box at 5.00 (the average cost), no tax.
TEST_F(PurchaseByHand, ACellRefusesNamingItsColumnOrRecomputesTheLine) {
    TF_Cgjh* f = open();
    testing_support::scanAsScanner(QStringLiteral("6901"));
    ASSERT_EQ(line(), QStringLiteral("1|5|0|5|5|5|0"));
    using testing_support::CellNotAFigure;
    using testing_support::CellTooManyPlaces;
    // jh_sl|jh_dj|jh_tax|jh_taxdj|jh_je|jh_zje|jh_taxje after each step.
    testing_support::ExpectCellsTyped(f->cxGrid1, *msgs, line, {
        {"jh_sl", "abc", CellNotAFigure("数量"), "1|5|0|5|5|5|0"},
        {"jh_sl", "2,5", CellNotAFigure("数量"), "1|5|0|5|5|5|0"},
        {"jh_sl", "1.234", CellTooManyPlaces("数量", 2), "1|5|0|5|5|5|0"},
        {"jh_sl", "3", {}, "3|5|0|5|15|15|0"},
        {"jh_dj", "abc", CellNotAFigure("单价"), "3|5|0|5|15|15|0"},
        {"jh_dj", "4.567", CellTooManyPlaces("单价", 2), "3|5|0|5|15|15|0"},
        {"jh_dj", "4.5", {}, "3|4.5|0|4.5|13.5|13.5|0"},
        {"jh_tax", "abc", CellNotAFigure("税率"), "3|4.5|0|4.5|13.5|13.5|0"},
        {"jh_tax", "1e1", CellNotAFigure("税率"), "3|4.5|0|4.5|13.5|13.5|0"},
        {"jh_tax", "1.23456", CellTooManyPlaces("税率", 4), "3|4.5|0|4.5|13.5|13.5|0"},
        // 4.5 x 1.13 = 5.085 -> 5.09; 5.09 x 3 = 15.27; (5.09 - 4.5) x 3 = 1.77.
        {"jh_tax", "13", {}, "3|4.5|13|5.09|13.5|15.27|1.77"},
    });
    f->hide();
}

// The boxes of 6901 on the receipt after each step's scan, the focus in 条码
// whenever a dialog has closed.
TEST_F(PurchaseByHand, EveryScanAfterAnEditorOrThePickerArrives) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Cgjh* f = open();
    QWidget* box = f->barcodePanel->tSptm;
    ASSERT_EQ(QApplication::focusWidget(), box);
    scanAsScanner(QStringLiteral("6901"));
    ASSERT_DOUBLE_EQ(units(), 1);
    const auto click = [](QPushButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    ExpectScanAfterEachDialog(modals, f, box, QStringLiteral("6901"), units, {
        {"修改, Esc", "TF_Cgjh_Sele", LeftWithEscape, click(f->btnModi), 2},
        {"修改, 5 boxes, F5", "TF_Cgjh_Sele", QuantityConfirmed<documents::LineEditor>(QStringLiteral("5")), click(f->btnModi), 6},
        {"double click, Esc", "TF_Cgjh_Sele", LeftWithEscape, FirstLineDoubleClicked(f->cxGrid1), 7},
        {"老商品添加, Esc", "TF_Cgjh_Add", LeftWithEscape, click(f->btnAdd), 8},
    });
    f->hide();
}
