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
#include "support/scanner.h"
#include "support/scripted.h"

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
    const auto notAFigure = [](const char* c) { return QStringLiteral("“%1”必须是数字，请重新输入！").arg(QString::fromUtf8(c)); };
    const auto places = [](const char* c, int n) {
        return QStringLiteral("“%1”最多只能有%2位小数，请重新输入！").arg(QString::fromUtf8(c)).arg(n);
    };
    const struct {
        const char* field;
        const char* typed;
        QString box;   // empty: taken
        QString after; // jh_sl|jh_dj|jh_tax|jh_taxdj|jh_je|jh_zje|jh_taxje
    } steps[] = {
        {"jh_sl", "abc", notAFigure("数量"), "1|5|0|5|5|5|0"},
        {"jh_sl", "2,5", notAFigure("数量"), "1|5|0|5|5|5|0"},
        {"jh_sl", "1.234", places("数量", 2), "1|5|0|5|5|5|0"},
        {"jh_sl", "3", {}, "3|5|0|5|15|15|0"},
        {"jh_dj", "abc", notAFigure("单价"), "3|5|0|5|15|15|0"},
        {"jh_dj", "4.567", places("单价", 2), "3|5|0|5|15|15|0"},
        {"jh_dj", "4.5", {}, "3|4.5|0|4.5|13.5|13.5|0"},
        {"jh_tax", "abc", notAFigure("税率"), "3|4.5|0|4.5|13.5|13.5|0"},
        {"jh_tax", "1e1", notAFigure("税率"), "3|4.5|0|4.5|13.5|13.5|0"},
        {"jh_tax", "1.23456", places("税率", 4), "3|4.5|0|4.5|13.5|13.5|0"},
        // 4.5 x 1.13 = 5.085 -> 5.09; 5.09 x 3 = 15.27; (5.09 - 4.5) x 3 = 1.77.
        {"jh_tax", "13", {}, "3|4.5|13|5.09|13.5|15.27|1.77"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " \"" + s.typed + "\"");
        msgs->clear();
        testing_support::TypeIntoCell(f->cxGrid1, 0, QString::fromLatin1(s.field), QString::fromUtf8(s.typed));
        EXPECT_EQ(msgs->texts(), s.box.isEmpty() ? QStringList{} : QStringList{s.box});
        EXPECT_EQ(line(), s.after);
    }
    f->hide();
}

// The quantity of 6901 on the receipt after each step, the focus in 条码
// whenever a dialog has closed (the window made active again, as the
// window manager does when a dialog goes away).
TEST_F(PurchaseByHand, EveryScanAfterAnEditorOrThePickerArrives) {
    ScriptedModals modals;
    TF_Cgjh* f = open();
    QWidget* box = f->barcodePanel->tSptm;
    ASSERT_EQ(QApplication::focusWidget(), box);
    testing_support::scanAsScanner(QStringLiteral("6901"));
    ASSERT_DOUBLE_EQ(units(), 1);

    const auto escape = [](QDialog* d) {
        testing_support::ShowActive(d);
        testing_support::PressKey(Qt::Key_Escape);
        return d->result();
    };
    const auto fiveBoxes = [](QDialog* d) {
        testing_support::ShowActive(d);
        auto* e = static_cast<documents::LineEditor*>(d);
        e->tsl->setFocus();
        testing_support::RetypeFocused(QStringLiteral("5"));
        testing_support::PressKey(Qt::Key_F5);
        EXPECT_FALSE(d->isVisible()) << "the editor took 5 boxes";
        return d->result();
    };
    const auto doubleClickLine = [f] {
        QTableView* v = f->cxGrid1->view();
        const QRect cell = v->visualRect(v->model()->index(0, 1));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    const struct {
        const char* what;
        const char* dialog;
        std::function<int(QDialog*)> answer;
        std::function<void()> opening;
        double after;  // boxes of 6901 after the scan that follows
    } steps[] = {
        {"修改, Esc", "TF_Cgjh_Sele", escape, [f] { QTest::mouseClick(f->btnModi, Qt::LeftButton); }, 2},
        {"修改, 5 boxes, F5", "TF_Cgjh_Sele", fiveBoxes, [f] { QTest::mouseClick(f->btnModi, Qt::LeftButton); }, 6},
        {"double click, Esc", "TF_Cgjh_Sele", escape, doubleClickLine, 7},
        {"老商品添加, Esc", "TF_Cgjh_Add", escape, [f] { QTest::mouseClick(f->btnAdd, Qt::LeftButton); }, 8},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        QStringList before = modals.opened();
        modals.on(QString::fromLatin1(s.dialog), s.answer);
        s.opening();
        ASSERT_EQ(modals.opened().size(), before.size() + 1) << "the dialog was opened";
        testing_support::showActive(f);
        EXPECT_EQ(QApplication::focusWidget(), box);
        testing_support::scanAsScanner(QStringLiteral("6901"));
        EXPECT_DOUBLE_EQ(units(), s.after);
    }
    f->hide();
}
