// The sales window worked by hand as a clerk works it at the counter:
// - the grid's cells typed into (数量, 单价, 税率): a text that is no figure, or
//   one with more places than the column keeps, refused in words naming the
//   column and the line left as it was; a figure taken with the line
//   recomputed as the in-place rules say;
// - scans between the line editor, the goods picker and the gift picker:
//   each opened with a click (修改, a double click on the line, 商品添加,
//   添加赠品), left with Esc or confirmed, and the next scan typed onto
//   whatever has the focus then.
#include "sales/salelineeditor.h"
#include "sales/salewindow.h"
#include "sales/spxs.h"
#include "platform/ui/grid.h"
#include "support/scansbyhand.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

class SaleByHand : public SaleWindowTest {
protected:
    TF_Spxs* open() {
        TF_Spxs* f = activated(F_Spxs);
        testing_support::showActive(f);
        return f;
    }
    static QString line(TF_Spxs* f) {
        return text("select ls_sl || '|' || ls_dj || '|' || coalesce(ls_tax, 0) || '|' || ls_taxdj || '|' || ls_je || '|' || "
                    "ls_zje || '|' || coalesce(ls_taxje, 0) from jxc_lsxssp where gl_djh=?",
                    {f->number()});
    }
    static double units(TF_Spxs* f) {
        return num("select coalesce(sum(ls_sl), 0) from jxc_lsxssp where gl_djh=? and g_sn=?", {f->number(), G1});
    }
};

}  // namespace

// One line of 6901 scanned for the default customer: 1 box at 8.00 (the
// preset sale price), no tax.
TEST_F(SaleByHand, ACellRefusesNamingItsColumnOrRecomputesTheLine) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    testing_support::scanAsScanner(QStringLiteral("6901"));
    ASSERT_EQ(line(f), QStringLiteral("1|8|0|8|8|8|0"));
    using testing_support::CellNotAFigure;
    using testing_support::CellTooManyPlaces;
    // ls_sl|ls_dj|ls_tax|ls_taxdj|ls_je|ls_zje|ls_taxje after each step.
    testing_support::ExpectCellsTyped(f->cxGrid1, *msgs, [f] { return line(f); }, {
        {"ls_sl", "abc", CellNotAFigure("数量"), "1|8|0|8|8|8|0"},
        {"ls_sl", "2,5", CellNotAFigure("数量"), "1|8|0|8|8|8|0"},
        {"ls_sl", "1.234", CellTooManyPlaces("数量", 2), "1|8|0|8|8|8|0"},
        {"ls_sl", "3", {}, "3|8|0|8|24|24|0"},
        {"ls_dj", "abc", CellNotAFigure("单价"), "3|8|0|8|24|24|0"},
        {"ls_dj", "7.555", CellTooManyPlaces("单价", 2), "3|8|0|8|24|24|0"},
        {"ls_dj", "7.5", {}, "3|7.5|0|7.5|22.5|22.5|0"},
        {"ls_tax", "abc", CellNotAFigure("税率"), "3|7.5|0|7.5|22.5|22.5|0"},
        {"ls_tax", "1e1", CellNotAFigure("税率"), "3|7.5|0|7.5|22.5|22.5|0"},
        {"ls_tax", "1.23456", CellTooManyPlaces("税率", 4), "3|7.5|0|7.5|22.5|22.5|0"},
        // 7.5 x 1.13 = 8.475 -> 8.48; 8.48 x 3 = 25.44; (8.48 - 7.5) x 3 = 2.94.
        {"ls_tax", "13", {}, "3|7.5|13|8.48|22.5|25.44|2.94"},
    });
    f->hide();
}

// The boxes of 6901 on the sale after each step's scan, the focus in 条码
// whenever a dialog has closed.
TEST_F(SaleByHand, EveryScanAfterAnEditorOrAPickerArrives) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Spxs* f = open();
    QWidget* box = f->barcodePanel->tSptm;
    ASSERT_EQ(QApplication::focusWidget(), box);
    scanAsScanner(QStringLiteral("6901"));
    ASSERT_DOUBLE_EQ(units(f), 1);
    const auto click = [](QPushButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    ExpectScanAfterEachDialog(modals, f, box, QStringLiteral("6901"), [f] { return units(f); }, {
        {"修改, Esc", "TF_Spxs_Sele", LeftWithEscape, click(f->btnModi), 2},
        {"修改, 5 boxes, F5", "TF_Spxs_Sele", QuantityConfirmed<documents::SaleLineEditor>(QStringLiteral("5")), click(f->btnModi), 6},
        {"double click, Esc", "TF_Spxs_Sele", LeftWithEscape, FirstLineDoubleClicked(f->cxGrid1), 7},
        {"商品添加, Esc", "TF_Spxs_Add", LeftWithEscape, click(f->btnAdd), 8},
        {"添加赠品, Esc", "TF_Spxs_Add2", LeftWithEscape, click(f->btnZpAdd), 9},
    });
    f->hide();
}
