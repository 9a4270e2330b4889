// The stock document windows as users see them: pictures of the transfer and
// loss/overflow windows' entry, pending and query pages, the picker and the
// line editor (taken with STOCKARA_SHOTS under a display), the documents
// printed to PDF, and each window's right-click menu on its pending list.
#include "stock/stockdocwindow.h"

#include "platform/ui/grid.h"
#include "stock/bsby.h"
#include "stock/kcdb.h"
#include "stock/kcpd.h"
#include "stock/stockpicker.h"
#include "stock/stockquery.h"
#include "stock/stockdocform.h"
#include "support/screenshots.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>

using namespace stock_tests;

namespace {

// Adds two helpers to the stock document window fixture: one gives a window its place on the
// screen, the other keeps a copy of a printed PDF. The tests drive the windows through their own
// click handlers, so an answer for msgs or a handler for a modal dialog has to be in place before
// the click that brings the question or dialog up.
class StockDocScreensTest : public StockDocWindowTest {
protected:
    // Sizes the window before showing it, so that it first appears at the size the pictures are
    // taken in.
    static void fit(QWidget* w, QScreen* screen) {
        w->setGeometry(screen->availableGeometry());
        w->resize(w->size().boundedTo(screen->availableGeometry().size()));
        w->show();
    }
    // Does nothing unless STOCKARA_SHOTS is set. The folder must exist already, as QFile::copy
    // creates none.
    static void keep(const QString& pdf, const char* name) {
        const QString dir = qEnvironmentVariable("STOCKARA_SHOTS");
        if (dir.isEmpty()) return;
        // QFile::copy refuses to overwrite, so without this removal a second run would leave the
        // earlier run's PDF in the folder.
        QFile::remove(dir + QLatin1Char('/') + QLatin1String(name));
        QFile::copy(pdf, dir + QLatin1Char('/') + QLatin1String(name));
    }
};

}  // namespace

// The documents printed from the entry and from the pending page.
TEST_F(StockDocScreensTest, DocumentsPrintToPdf) {
    testing_support::ScriptedModals modals;
    TF_Kcdb* f = ui::ensureForm(F_Kcdb);
    f->FormActivate();
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W2);
    scan(f, QStringLiteral("6901-BOX"));
    scan(f, QStringLiteral("6901"));
    // The target is named before the print, and the file is looked for only after printEntry has
    // run.
    const QString transfer = printToPdf(QStringLiteral("kcdbd.pdf"));
    f->printEntry(false);
    ASSERT_TRUE(QFile::exists(transfer));
    keep(transfer, "print-kcdbd.pdf");

    TF_Bsby* b = ui::ensureForm(F_Bsby);
    b->FormActivate();
    chooseWarehouse(b->comCk, W1);
    // The line goes straight into the table under the entry's own number, so that openGridViewData
    // finds it there without the picker. Its amount agrees with its quantity and price: 3 × 5.5 =
    // 16.5.
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name, t_ph, t_yxq, t_scrq) "
         "values (?, ?, 3, 5.5, 16.5, '包装破损', 'admin', 'B1', '2026-01-01', '2024-01-01')",
         {b->number(), G1});
    b->openGridViewData(b->number());
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(b->btnOKClick());
    b->cxPage->setCurrentIndex(1);
    const QString loss = printToPdf(QStringLiteral("bsby.pdf"));
    // This print goes by document kind and number, not through the entry page as the transfer's
    // does; the number comes from the row selected on the pending page, so the save must have
    // succeeded first.
    documents::PrintDocument(stockdocs::LossKind(), b->pendingTarget().number, documents::PrintOutput::PrinterDialog);
    ASSERT_TRUE(QFile::exists(loss));
    keep(loss, "print-bsby.pdf");
}

TEST_F(StockDocScreensTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("stockdocs"));
    // GTEST_SKIP returns from the test body, so no window is opened when pictures are not wanted.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    testing_support::ScriptedModals modals;
    TF_Kcdb* f = ui::ensureForm(F_Kcdb);
    fit(f, screen);
    f->FormActivate();
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W2);
    for (const char* code : {"6901-BOX", "6901", "6901"}) scan(f, QString::fromLatin1(code));
    f->tnote->setText(QStringLiteral("补二号店"));
    shots.take(QStringLiteral("transfer-entry"));
    modals.on(QStringLiteral("TF_Kcdb_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Kcdb_Add*>(d);
        fit(p, screen);
        p->FormActivate();
        p->cxGrid1->setCurrentRow(0);
        p->quickAdd();
        // Set inside the picker's handler, ahead of btnSeleClick, which opens the editor while the
        // picker is still running. The editor is only pictured here: it ends as Rejected without
        // its OK being clicked.
        modals.on(QStringLiteral("TF_Kcdb_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Kcdb_Sele*>(e);
            s->show();
            s->FormActivate();
            s->tsl->setText(QStringLiteral("2"));
            shots.take(QStringLiteral("transfer-editor"));
            s->hide();
            return int(QDialog::Rejected);
        });
        p->btnSeleClick();
        shots.take(QStringLiteral("transfer-picker"));
        p->hide();
        return int(QDialog::Rejected);
    });
    f->btnAddClick();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("transfer-pending"));
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    f->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("transfer-query"));
    // Both windows are fitted to the same screen area, so the first is put away before the second
    // comes up.
    f->hide();

    TF_Bsby* b = ui::ensureForm(F_Bsby);
    fit(b, screen);
    b->FormActivate();
    chooseWarehouse(b->comCk, W1);
    modals.on(QStringLiteral("TF_Bsby_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Bsby_Add*>(d);
        fit(p, screen);
        p->FormActivate();
        p->cxGrid1->setCurrentRow(0);
        modals.on(QStringLiteral("TF_Bsby_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Bsby_Sele*>(e);
            s->show();
            s->FormActivate();
            s->tsl->setText(QStringLiteral("3"));
            s->tnote->setText(QStringLiteral("包装破损"));
            shots.take(QStringLiteral("loss-editor"));
            // Unlike the transfer's editor, this one is confirmed, and a line that btnOKClick
            // refuses comes back to the picker as Rejected.
            return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        p->btnSeleClick();
        shots.take(QStringLiteral("loss-picker"));
        p->btnOKClick();
        p->hide();
        return p->result();
    });
    b->btnAddClick();
    shots.take(QStringLiteral("loss-entry"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(b->btnOKClick());
    b->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("loss-pending"));
    msgs->answer(ui::IDYES);
    b->btnRChkClick();
    b->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("loss-query"));
    b->hide();
}

// Each window offers its own items on the pending list, in its own order; the
// audit item audits the selected pending document as "单据审核" does.
TEST_F(StockDocScreensTest, PendingListMenusAreTheKinds) {
    // The window's label only serves failure messages; open is a function so that each window is
    // fetched when its turn in the loop comes.
    struct Case {
        const char* window;
        std::function<documents::DocumentForm*()> open;
        QStringList items;
    };
    const QVector<Case> cases{
        {"transfer", [] { return ui::ensureForm(F_Kcdb); },
         {QStringLiteral("审核单据(&Y)"), QStringLiteral("删除单据(&Z)")}},
        {"loss/overflow", [] { return ui::ensureForm(F_Bsby); },
         {QStringLiteral("审核单据(&Y)"), QStringLiteral("删除单据(&Z)")}},
        {"stocktake", [] { return ui::ensureForm(F_Kcpd); },
         {QStringLiteral("查看单据(&X)"), QStringLiteral("删除单据(&Y)"), QStringLiteral("审核单据(&Z)")}},
    };
    // Finds the menu by its object name under the pending grid and gives null if there is none,
    // hence the check before its actions are read.
    auto menuOf = [](documents::DocumentForm* f) { return f->cxGrid2->findChild<QMenu*>(QStringLiteral("listPopup")); };
    for (const Case& c : cases) {
        documents::DocumentForm* f = c.open();
        f->FormActivate();
        QMenu* menu = menuOf(f);
        ASSERT_NE(menu, nullptr) << c.window;
        QStringList items;
        for (QAction* a : menu->actions()) items << a->text();
        // Compares texts, shortcut letters and order together. The stocktake's extra view item
        // comes first, so its delete has Y and its audit Z, where the other two windows have audit
        // on Y and delete on Z.
        EXPECT_EQ(items, c.items) << c.window << ": " << items.join(QLatin1Char(' ')).toStdString();
    }

    TF_Kcdb* f = ui::ensureForm(F_Kcdb);
    f->FormActivate();
    savePendingTransfer(f);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    // Read before the audit, because the document leaves the pending list with it and could no
    // longer be asked for its number.
    const QString no = f->pendingTarget().number;
    msgs->answer(ui::IDYES);  // "您确定要审核当前选中的单据吗！"
    // The first action is the audit only in the transfer's order, which the loop above has
    // checked; on the stocktake's menu the first would be the view item.
    menuOf(f)->actions().first()->trigger();
    EXPECT_EQ(num("select db_status from jxc_kcdbd where gl_djh=?", {no}), 1);
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
}
