// The stocktake window driven as a clerk works it: batches picked and
// counted, the totals, the save, the audit from the pending page through the
// stock poster, the query page's un-audit; the import wizard's two steps; the
// printed stocktake.
#include "stock/stockdocwindow.h"

#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "platform/excel/xlsxwriter.h"
#include "platform/ui/grid.h"
#include "services/stock/stocktake.h"
#include "stock/kcpd.h"
#include "stock/kcpd_add.h"
#include "stock/kcpd_import.h"
#include "stock/kcpd_sele.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QScreen>
#include <QTabWidget>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTest>

using namespace stock_tests;

namespace {

// Drives the stocktake form by calling its handlers directly and checks the outcome both in its
// widgets and in the database tables. Dialogs are answered by callbacks registered under the
// dialog's class name; each must be registered before the click that opens the dialog, because
// that click returns only after the callback has given a result. The picker's callback clicks
// through to the count editor, whose own callback takes its figure from m_count. Message box
// answers are likewise queued in msgs before the click that asks.
class KcpdTest : public StockDocWindowTest {
protected:
    // Activates the form by a direct call, as this helper never shows it, and only then chooses
    // W1, the warehouse the expected stock figures belong to.
    TF_Kcpd* open() {
        TF_Kcpd* f = ui::ensureForm(F_Kcpd);
        f->FormActivate();
        chooseWarehouse(f->comCk, W1);
        return f;
    }
    // The picker as the clerk uses it: each batch (by batch number) found in
    // the list, opened in the editor and counted, then "确定(F5)".
    void pick(const QVector<QPair<QString, double>>& counts) {
        // counts is captured by value: the callback runs at the later btnAddClick, when pick() has
        // returned and the caller's temporary list is gone.
        modals.on(QStringLiteral("TF_Kcpd_Add"), [this, counts](QDialog* d) {
            auto* p = static_cast<TF_Kcpd_Add*>(d);
            p->FormActivate();
            for (const auto& [batch, counted] : counts) {
                db::Query* q = p->batches();
                EXPECT_TRUE(q->locate(QStringLiteral("t_ph"), batch)) << batch.toStdString();
                // locate moves only the query's record, so the grid row is brought to the same
                // record before the button acts on it.
                p->cxGrid1->setCurrentRow(q->recNo());
                // Set before btnSeleClick, since the editor opens inside that click and its
                // callback reads m_count there.
                m_count = counted;
                p->btnSeleClick();
            }
            p->btnOKClick();
            return d->result();
        });
        // Reads m_count when the editor opens, not when registered, so one callback serves every
        // batch in the loop.
        modals.on(QStringLiteral("TF_Kcpd_Sele"), [this](QDialog* d) {
            auto* e = static_cast<TF_Kcpd_Sele*>(d);
            e->tsl->setValue(m_count);
            e->btnOKClick();
            return d->result();
        });
    }

    // A member rather than a local of pick(), so the callbacks are still there when the test
    // clicks.
    testing_support::ScriptedModals modals;
    double m_count = 0;
};

}  // namespace

TEST_F(KcpdTest, PickCountSaveAuditAndUnaudit) {
    TF_Kcpd* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("库存盘点"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("PD25030510001"));
    EXPECT_EQ(f->cxPage->count(), 3);
    // isVisibleTo asks whether the field would show if the form did; isVisible would be false for
    // any child of a form not shown and prove nothing.
    EXPECT_FALSE(f->tghs->isVisibleTo(f));

    // B1 counted 103 of 100, B2 49 of 50.
    pick({{QStringLiteral("B1"), 103}, {QStringLiteral("B2"), 49}});
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    // Booked 100 + 50 = 150 against counted 103 + 49 = 152.
    EXPECT_EQ(f->tkcsl->text(), QStringLiteral("150.00"));
    EXPECT_EQ(f->tpdsl->text(), QStringLiteral("152.00"));
    // The warehouse cannot be switched under lines already entered for it.
    EXPECT_FALSE(f->comCk->isEnabled());

    // The same batch again: refused with nothing written.
    pick({{QStringLiteral("B1"), 1}});
    f->btnAddClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("该商品已加入，不能重复加入！"))) << msgs->last().toStdString();
    EXPECT_EQ(f->entryLines()->recordCount(), 2);

    // Queued first, because the question comes up inside btnOKClick.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    // One string checks the whole header: status 0 for pending, 152 counted, 150 booked, then the
    // warehouse. The stock itself changes only at the audit below.
    EXPECT_EQ(text("select pd_status||'/'||pd_sl||'/'||kc_sl||'/'||ck_sn from jxc_kcpd"),
              QStringLiteral("0/152/150/") + W1);
    // A successful save empties the entry, so its totals return to zero.
    EXPECT_EQ(f->tkcsl->text(), QStringLiteral("0.00"));

    // Audited from the pending page: +3 at 5.50 and -1 at 5.50, income 11.
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    // The difference over the whole document: 152 counted - 150 booked = 2.
    EXPECT_DOUBLE_EQ(f->pendingList()->field(QStringLiteral("cysl")).asFloat(), 2);
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    // The audit brings stock to the count: 150 + 3 - 1 = 152, with B1 going from 100 to 103.
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 152);
    EXPECT_DOUBLE_EQ(batchQty(G1, W1, QStringLiteral("B1")), 103);
    // The gain and the loss are netted into one amount under the stocktake's number: 3 x 5.50 - 1
    // x 5.50 = 11.
    EXPECT_DOUBLE_EQ(num("select fy_je from jxc_yyfy where gl_djh='PD25030510001'"), 11);

    // The query page lists it; the line view refuses the un-audit; the
    // document view takes it back.
    f->cxPage->setCurrentIndex(2);
    ASSERT_EQ(f->auditedList()->recordCount(), 1);
    EXPECT_EQ(f->auditedLines()->recordCount(), 2);
    f->rbLines->setChecked(true);
    EXPECT_EQ(f->lineList()->recordCount(), 2);
    f->btnUnChkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    // Back to the document view first, as the same button was refused a moment ago in the line
    // view.
    f->rbDocs->setChecked(true);
    msgs->answer(ui::IDYES);
    f->btnUnChkClick();
    EXPECT_EQ(f->auditedList()->recordCount(), 0);
    // Un-auditing reverses both differences, 152 - 3 + 1 = 150, and the document stays in the
    // table as pending.
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 150);
    EXPECT_EQ(num("select pd_status from jxc_kcpd"), 0);
}

// A batch staged once (here as booked, by a double click) is refused before
// the editor opens; closing the picker with "No" drops what was staged.
TEST_F(KcpdTest, ABatchIsStagedOnce) {
    TF_Kcpd* f = open();
    modals.on(QStringLiteral("TF_Kcpd_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Kcpd_Add*>(d);
        p->FormActivate();
        EXPECT_TRUE(p->batches()->locate(QStringLiteral("t_ph"), QStringLiteral("B1")));
        p->cxGrid1->setCurrentRow(p->batches()->recNo());
        // Stages the batch at its booked quantity, 100, without the editor; the next click then
        // tries to stage it a second time.
        p->quickAdd();
        p->btnSeleClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("该商品已加入，不能重复加入！"));
        // opened() holds the names of the dialogs opened so far, so the editor's absence shows
        // that the refusal came before it.
        EXPECT_FALSE(modals.opened().contains(QStringLiteral("TF_Kcpd_Sele")));
        EXPECT_EQ(p->picked()->recordCount(), 1);
        EXPECT_DOUBLE_EQ(p->picked()->field(QStringLiteral("ts_sl")).asFloat(), 100);
        msgs->answer(ui::IDNO);
        p->btnCancel->click();
        return d->result();
    });
    f->btnAddClick();
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    // The picker stages into this table, so dropping the picks must empty it as well as leave the
    // entry without lines.
    EXPECT_EQ(num("select count(*) from jxc_tempspxf"), 0);
}

// The picked list edits a staged count through the stocktake's editor and
// deletes from the stocktake's staging rows (Delete only from that list);
// "确定(F5)" with nothing picked closes without a line.
TEST_F(KcpdTest, PickedListEditsDeletesAndClosesEmpty) {
    TF_Kcpd* f = open();
    // Registered here rather than through pick(), whose picker callback would count and confirm by
    // itself.
    modals.on(QStringLiteral("TF_Kcpd_Sele"), [this](QDialog* d) {
        auto* e = static_cast<TF_Kcpd_Sele*>(d);
        e->tsl->setValue(m_count);
        e->btnOKClick();
        return d->result();
    });
    modals.on(QStringLiteral("TF_Kcpd_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Kcpd_Add*>(d);
        p->FormActivate();
        EXPECT_TRUE(p->batches()->locate(QStringLiteral("t_ph"), QStringLiteral("B1")));
        p->cxGrid1->setCurrentRow(p->batches()->recNo());
        p->quickAdd();
        // The row was staged at 100; the editor opened by btnModiClick turns it into 90.
        m_count = 90;
        p->btnModiClick();
        EXPECT_DOUBLE_EQ(p->picked()->field(QStringLiteral("ts_sl")).asFloat(), 90);
        // Focus is put in the batch list, so the Delete key sent to the dialog must leave the
        // staged row alone.
        p->cxGrid1->setFocus();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &del);
        EXPECT_EQ(p->picked()->recordCount(), 1);
        msgs->answer(ui::IDYES);
        p->btnDeleClick();
        EXPECT_EQ(p->picked()->recordCount(), 0);
        // Checked in the table as well as in the list, since a row left behind would outlive the
        // picker.
        EXPECT_EQ(num("select count(*) from jxc_tempspxf"), 0);
        p->btnOKClick();
        return d->result();
    });
    f->btnAddClick();
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
}

// "审核全部" over three pending stocktakes of which the second is refused by a
// later sale: the first and third are audited, the refusal told in one box.
TEST_F(KcpdTest, AuditAllTellsRefusalsInOneBox) {
    // The three arrays run in parallel by index. The second and third stocktakes count the same
    // batch B2 and differ, number aside, only in date: 2 March lies before the sale of 3 March, 5
    // March after it. The date alone therefore decides which one is refused.
    const QString nos[] = {QStringLiteral("PD25030510001"), QStringLiteral("PD25030510002"),
                           QStringLiteral("PD25030510003")};
    const char* dates[] = {"2025-03-05", "2025-03-02", "2025-03-05"};
    const char* batches[] = {"B1", "B2", "B2"};
    for (int i = 0; i < 3; ++i) {
        // Written straight to the tables as pending, status 0, because the entry page would give
        // its own number and date.
        exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, "
             "a_name) values (?, 1, 0, ?, '', 0, '', '', ?, ?, 'admin')",
             {nos[i], QString::fromLatin1(dates[i]), W1, STAFF});
        exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
             "values (?, ?, 1, 0, 5, 5, 0, 'admin', ?, '', '')",
             {nos[i], G1, QString::fromLatin1(batches[i])});
    }
    saveSale(QStringLiteral("XS25030310001"), QStringLiteral("2025-03-03"), W1, {{G1, 1, 9}}, 9);
    ASSERT_TRUE(audit(QStringLiteral("XS"), QStringLiteral("XS25030310001")));
    TF_Kcpd* f = open();
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 3);
    // Drops earlier messages, so that the count of two below covers this run alone.
    msgs->clear();
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    ASSERT_EQ(msgs->shown().size(), 2);  // the question and one report
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("【XS25030310001】"))) << msgs->last().toStdString();
    // The inner select puts the statuses in number order before they are joined: audited, pending,
    // audited gives 101.
    EXPECT_EQ(text("select group_concat(pd_status, '') from (select pd_status from jxc_kcpd order by gl_djh)"),
              QStringLiteral("101"));
    EXPECT_EQ(f->pendingList()->recordCount(), 1);
}

// "修改" re-dates a pending stocktake: a number of the new day, its lines
// with it.
TEST_F(KcpdTest, PendingStocktakeIsRedated) {
    exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, ck_sn, u_sn, "
         "a_name) values ('PD25030510001', 1, 0, '2025-03-05', '', 0, '', '', ?, ?, 'admin')",
         {W1, STAFF});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, pd_dj, pd_zje, kc_zsl, a_name, t_ph, t_yxq, t_scrq) "
         "values ('PD25030510001', ?, 1, 0, 5, 5, 0, 'admin', 'B1', '', '')",
         {G1});
    TF_Kcpd* f = open();
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    // The date dialog is registered under plain QDialog, and its field is found by object name.
    modals.on(QStringLiteral("QDialog"), [](QDialog* d) {
        d->findChild<QDateEdit*>(QStringLiteral("tDate"))->setDate(QDate(2025, 3, 4));
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    // The number carries the date as yymmdd, so moving from 5 to 4 March turns 250305 into 250304.
    EXPECT_EQ(text("select gl_djh||'/'||pd_rq from jxc_kcpd"), QStringLiteral("PD25030410001/2025-03-04"));
    // The lines hang on the header only by this number; left with the old one they would belong to
    // no document.
    EXPECT_EQ(text("select gl_djh from jxc_kcpdsp"), QStringLiteral("PD25030410001"));
}

// The wizard reads the workbook, shows every row's verdict, and imports the
// rows that may be imported as lines of the entry.
TEST_F(KcpdTest, ImportWizardStagesAndImports) {
    TF_Kcpd* f = open();
    imports::Sheet sheet;
    modals.on(QStringLiteral("TF_Kcpd_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Kcpd_Import*>(d);
        EXPECT_EQ(w->lblCk->text(), f->comCk->currentText());
        // The count column stands before the goods number, and the second row has a letter for its
        // count, so one row is good and one is not.
        const QString file = QDir(os::programDir()).filePath(QStringLiteral("count.xlsx"));
        EXPECT_TRUE(excel::writeXlsx(file, QStringLiteral("Sheet1"), {QStringLiteral("盘点数量"), QStringLiteral("商品编号")},
                                     {{QStringLiteral("140"), G1}, {QStringLiteral("x"), G2}}));
        // Registered from inside the wizard's callback, ahead of openFile, which opens the file
        // dialog.
        modals.on(QStringLiteral("QFileDialog"), [file](QDialog* fd) {
            static_cast<QFileDialog*>(fd)->selectFile(file);
            return int(QDialog::Accepted);
        });
        w->openFile();
        EXPECT_TRUE(w->btnNext->isEnabled());
        QTest::keyClick(w, Qt::Key_N);  // the next step
        EXPECT_EQ(w->panels->currentIndex(), 1);
        // The bad row is listed too; it is left out only at the import.
        EXPECT_EQ(w->grdStaged->rowCount(), 2);
        w->btnImport->click();
        return d->result();
    });
    f->btnImportClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("成功导入1条"))) << msgs->last().toStdString();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    // Only the row counted 140 became a line, so it alone makes up the total.
    EXPECT_EQ(f->tpdsl->text(), QStringLiteral("140.00"));
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), QStringLiteral("0"));  // the staging emptied
}

// The stocktake printed on its template, to PDF (kept beside the screen
// pictures when STOCKARA_SHOTS names a folder).
TEST_F(KcpdTest, PrintsTheSavedStocktake) {
    TF_Kcpd* f = open();
    pick({{QStringLiteral("B1"), 103}, {QStringLiteral("B2"), 49}});
    f->btnAddClick();
    f->tnote->setText(QStringLiteral("三月盘点"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    // Called before printing: it returns the path where the printed PDF is then looked for.
    const QString pdf = printToPdf(QStringLiteral("kcpdd.pdf"));
    ASSERT_TRUE(documents::PrintDocument(stockdocs::StocktakeKind(), QStringLiteral("PD25030510001"),
                                         documents::PrintOutput::Printer));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString keep = qEnvironmentVariable("STOCKARA_SHOTS");
    if (!keep.isEmpty()) {
        // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
        QFile::remove(QDir(keep).filePath(QStringLiteral("kcpdd.pdf")));
        QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("kcpdd.pdf")));
    }
}

TEST_F(KcpdTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("kcpd"));
    // GTEST_SKIP returns from the test body, so nothing below runs unless pictures are wanted.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    // Does not use open(), because here the form is sized and shown before it is activated.
    TF_Kcpd* f = ui::ensureForm(F_Kcpd);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    chooseWarehouse(f->comCk, W1);
    modals.on(QStringLiteral("TF_Kcpd_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Kcpd_Add*>(d);
        p->setGeometry(screen->availableGeometry());
        p->resize(p->size().boundedTo(screen->availableGeometry().size()));
        p->show();
        p->FormActivate();
        p->quickAdd();
        p->cxGrid1->setCurrentRow(1);
        m_count = 48;
        // Replaces the plain editor callback with one that shows the editor, so it can be
        // photographed with 48 filled in before it is confirmed.
        modals.on(QStringLiteral("TF_Kcpd_Sele"), [&](QDialog* e) {
            auto* ed = static_cast<TF_Kcpd_Sele*>(e);
            ed->show();
            ed->tsl->setValue(m_count);
            shots.take(QStringLiteral("editor"));
            ed->btnOKClick();
            ed->hide();
            return e->result();
        });
        p->btnSeleClick();
        shots.take(QStringLiteral("picker"));
        p->btnOKClick();
        p->hide();
        return d->result();
    });
    f->btnAddClick();
    f->tnote->setText(QStringLiteral("三月盘点"));
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("pending"));
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    f->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("query"));
    modals.on(QStringLiteral("TF_Kcpd_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Kcpd_Import*>(d);
        w->show();
        shots.take(QStringLiteral("import"));
        const QString file = QDir(os::programDir()).filePath(QStringLiteral("count.xlsx"));
        excel::writeXlsx(file, QStringLiteral("Sheet1"), {QStringLiteral("盘点数量"), QStringLiteral("商品编号")},
                         {{QStringLiteral("140"), G1}, {QStringLiteral("x"), G2}, {QStringLiteral("3"), QStringLiteral("99")}});
        modals.on(QStringLiteral("QFileDialog"), [file](QDialog* fd) {
            static_cast<QFileDialog*>(fd)->selectFile(file);
            return int(QDialog::Accepted);
        });
        w->openFile();
        w->showRows();
        shots.take(QStringLiteral("import-rows"));
        w->hide();
        // Rejected closes the wizard after its pictures without importing the rows.
        return int(QDialog::Rejected);
    });
    f->cxPage->setCurrentIndex(0);
    f->btnImportClick();
    f->hide();
}
