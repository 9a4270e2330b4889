// What a clerk does in a document window with a barcode box, worked by
// hand: cells of the lines grid typed into (a refusal naming the column,
// the line left as it was, or the line recomputed), and dialogs opened from
// the window (a line editor, a picker) and closed, each followed by a scan
// typed onto whatever has the focus then. The window tests give the
// window, its grid, its dialogs and the figures. Header only.
#pragma once

#include "platform/ui/grid.h"
#include "support/scanner.h"
#include "support/scripted.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTableView>
#include <QTest>
#include <QVector>
#include <gtest/gtest.h>

#include <functional>

namespace testing_support {

// The refusals a cell gives, naming its column.
inline QString CellNotAFigure(const char* column) {
    return QStringLiteral("“%1”必须是数字，请重新输入！").arg(QString::fromUtf8(column));
}
inline QString CellTooManyPlaces(const char* column, int places) {
    return QStringLiteral("“%1”最多只能有%2位小数，请重新输入！").arg(QString::fromUtf8(column)).arg(places);
}

struct CellTyped {
    const char* field;
    const char* typed;
    QString box;    // empty: taken without a word
    QString after;  // the line as `line` reads it after the step
};

// Each step typed into the grid's first line (TypeIntoCell): the boxes
// shown, and the line read back by `line`.
inline void ExpectCellsTyped(ui::DataGrid* grid, ScriptedMessages& msgs, const std::function<QString()>& line,
                             const QVector<CellTyped>& steps) {
    for (const CellTyped& s : steps) {
        SCOPED_TRACE(std::string(s.field) + " \"" + s.typed + "\"");
        msgs.clear();
        TypeIntoCell(grid, 0, QString::fromLatin1(s.field), QString::fromUtf8(s.typed));
        EXPECT_EQ(msgs.texts(), s.box.isEmpty() ? QStringList{} : QStringList{s.box});
        EXPECT_EQ(line(), s.after);
    }
}

// A dialog opened from the window and how it is left.
struct DialogThenScan {
    const char* what;
    const char* dialog;  // its class, as the scripted modals know it
    std::function<int(QDialog*)> answer;
    std::function<void()> opening;
    double after;  // what `units` reads after the scan that follows
};

// Left with Esc.
inline int LeftWithEscape(QDialog* d) {
    ShowActive(d);
    PressKey(Qt::Key_Escape);
    return d->result();
}

// A line editor whose quantity field `qty` of `Editor` takes `quantity`,
// confirmed with F5.
template <class Editor>
std::function<int(QDialog*)> QuantityConfirmed(const QString& quantity) {
    return [quantity](QDialog* d) {
        ShowActive(d);
        static_cast<Editor*>(d)->tsl->setFocus();
        RetypeFocused(quantity);
        PressKey(Qt::Key_F5);
        EXPECT_FALSE(d->isVisible()) << "the editor took " << quantity.toStdString();
        return d->result();
    };
}

// The grid's first line double-clicked.
inline std::function<void()> FirstLineDoubleClicked(ui::DataGrid* grid) {
    return [grid] {
        QTableView* v = grid->view();
        const QRect cell = v->visualRect(v->model()->index(0, 1));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
}

// Each dialog opened, answered, the window made active again (as the
// window manager does when a dialog goes away): the focus is in `box` and
// the next scan of `code` lands on the document.
inline void ExpectScanAfterEachDialog(ScriptedModals& modals, QWidget* window, QWidget* box, const QString& code,
                                      const std::function<double()>& units, const QVector<DialogThenScan>& steps) {
    for (const DialogThenScan& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = modals.opened().size();
        modals.on(QString::fromLatin1(s.dialog), s.answer);
        s.opening();
        ASSERT_EQ(modals.opened().size(), before + 1) << "the dialog was opened";
        showActive(window);
        EXPECT_EQ(QApplication::focusWidget(), box);
        scanAsScanner(code);
        EXPECT_DOUBLE_EQ(units(), s.after);
    }
}

}  // namespace testing_support
