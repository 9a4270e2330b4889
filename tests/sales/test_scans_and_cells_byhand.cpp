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
#include "support/scanner.h"
#include "support/scripted.h"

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
    const auto notAFigure = [](const char* c) { return QStringLiteral("“%1”必须是数字，请重新输入！").arg(QString::fromUtf8(c)); };
    const auto places = [](const char* c, int n) {
        return QStringLiteral("“%1”最多只能有%2位小数，请重新输入！").arg(QString::fromUtf8(c)).arg(n);
    };
    const struct {
        const char* field;
        const char* typed;
        QString box;   // empty: taken
        QString after; // ls_sl|ls_dj|ls_tax|ls_taxdj|ls_je|ls_zje|ls_taxje
    } steps[] = {
        {"ls_sl", "abc", notAFigure("数量"), "1|8|0|8|8|8|0"},
        {"ls_sl", "2,5", notAFigure("数量"), "1|8|0|8|8|8|0"},
        {"ls_sl", "1.234", places("数量", 2), "1|8|0|8|8|8|0"},
        {"ls_sl", "3", {}, "3|8|0|8|24|24|0"},
        {"ls_dj", "abc", notAFigure("单价"), "3|8|0|8|24|24|0"},
        {"ls_dj", "7.555", places("单价", 2), "3|8|0|8|24|24|0"},
        {"ls_dj", "7.5", {}, "3|7.5|0|7.5|22.5|22.5|0"},
        {"ls_tax", "abc", notAFigure("税率"), "3|7.5|0|7.5|22.5|22.5|0"},
        {"ls_tax", "1e1", notAFigure("税率"), "3|7.5|0|7.5|22.5|22.5|0"},
        {"ls_tax", "1.23456", places("税率", 4), "3|7.5|0|7.5|22.5|22.5|0"},
        // 7.5 x 1.13 = 8.475 -> 8.48; 8.48 x 3 = 25.44; (8.48 - 7.5) x 3 = 2.94.
        {"ls_tax", "13", {}, "3|7.5|13|8.48|22.5|25.44|2.94"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " \"" + s.typed + "\"");
        msgs->clear();
        testing_support::TypeIntoCell(f->cxGrid1, 0, QString::fromLatin1(s.field), QString::fromUtf8(s.typed));
        EXPECT_EQ(msgs->texts(), s.box.isEmpty() ? QStringList{} : QStringList{s.box});
        EXPECT_EQ(line(f), s.after);
    }
    f->hide();
}

// The boxes of 6901 on the sale after each step, the focus in 条码 whenever
// a dialog has closed (the window made active again, as the window manager
// does when a dialog goes away).
TEST_F(SaleByHand, EveryScanAfterAnEditorOrAPickerArrives) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    QWidget* box = f->barcodePanel->tSptm;
    ASSERT_EQ(QApplication::focusWidget(), box);
    testing_support::scanAsScanner(QStringLiteral("6901"));
    ASSERT_DOUBLE_EQ(units(f), 1);

    const auto escape = [](QDialog* d) {
        testing_support::ShowActive(d);
        testing_support::PressKey(Qt::Key_Escape);
        return d->result();
    };
    const auto fiveBoxes = [](QDialog* d) {
        testing_support::ShowActive(d);
        auto* e = static_cast<documents::SaleLineEditor*>(d);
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
        {"修改, Esc", "TF_Spxs_Sele", escape, [f] { QTest::mouseClick(f->btnModi, Qt::LeftButton); }, 2},
        {"修改, 5 boxes, F5", "TF_Spxs_Sele", fiveBoxes, [f] { QTest::mouseClick(f->btnModi, Qt::LeftButton); }, 6},
        {"double click, Esc", "TF_Spxs_Sele", escape, doubleClickLine, 7},
        {"商品添加, Esc", "TF_Spxs_Add", escape, [f] { QTest::mouseClick(f->btnAdd, Qt::LeftButton); }, 8},
        {"添加赠品, Esc", "TF_Spxs_Add2", escape, [f] { QTest::mouseClick(f->btnZpAdd, Qt::LeftButton); }, 9},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = modals.opened().size();
        modals.on(QString::fromLatin1(s.dialog), s.answer);
        s.opening();
        ASSERT_EQ(modals.opened().size(), before + 1) << "the dialog was opened";
        testing_support::showActive(f);
        EXPECT_EQ(QApplication::focusWidget(), box);
        testing_support::scanAsScanner(QStringLiteral("6901"));
        EXPECT_DOUBLE_EQ(units(f), s.after);
    }
    f->hide();
}
