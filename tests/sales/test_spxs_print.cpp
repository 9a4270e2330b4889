// Printing from the sales window to PDF: the entry's values before a save,
// the stored document on its templates (with sale prices, without them for
// an operator who may not see them, merged batches), rows padded to whole
// pages, the style chooser, the print at save, the continuous print of the
// pending list and its list report. The PDFs are rendered to pictures with
// pdftoppm, to be looked at (STOCKARA_KEEP_PRINTS names a folder for them).
#include "sales/salewindow.h"

#include "data/datamodule.h"
#include "forms/prinsele.h"
#include "platform/ui/reportpreview.h"
#include "sales/spxs.h"
#include "services/documents/printlines.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

// Prints are caught in a Printed record, which holds the number of prints, the rows, the pages and
// the template's variables. A test calls capture() before it prints. Counts add up while one
// capture is in use, so a test that needs fresh figures asks for a new one.
class SpxsPrintTest : public SaleWindowTest {
protected:
    TF_Spxs* open() { return activated(F_Spxs); }
    Printed* capture(const QString& file) {
        return capturePrints(file, {QStringLiteral("khName"), QStringLiteral("khLxr"), QStringLiteral("khTele"),
                                    QStringLiteral("ckName"), QStringLiteral("jhDate"), QStringLiteral("uName"),
                                    QStringLiteral("checker"), QStringLiteral("chkrq"), QStringLiteral("xxyf"),
                                    QStringLiteral("xxsf"), QStringLiteral("khqk"), QStringLiteral("ljqkje"),
                                    QStringLiteral("yf"), QStringLiteral("Note"), QStringLiteral("comName"),
                                    QStringLiteral("yunfei"), QStringLiteral("fpno")});
    }
    // Prices and quantities stay as the scan sets them. An empty list is allowed and saves the
    // lines already on the form, which the merging test uses after changing its quantities.
    QString saveSale(TF_Spxs* f, const QStringList& codes) {
        for (const QString& c : codes) scan(f, c);
        const QString no = f->number();
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(f->btnOKClick());
        return no;
    }
};

}  // namespace

// Nothing is saved here, so the values must come from the form's fields and the customer's
// balance. The checker is empty because no audit has taken place.
TEST_F(SpxsPrintTest, TheEntryPrintsWithTheFormsValuesBeforeItIsSaved) {
    cs_kddy = cs_kp = QStringLiteral("True");
    // The customer owes 30 from before.
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje, gl_djh) "
         "values (?, 'kh', '2025-03-01', 30, 0, 30, 'XS25030110001')",
         {KH});
    TF_Spxs* f = open();
    f->setParty(KH, QStringLiteral("康复诊所"));
    cs_xsje = QStringLiteral("1");
    for (const char* code : {"6901-BOX", "6902"}) scan(f, QString::fromLatin1(code));
    // Typed after the scans, so that a due recalculated by a scan is not the last thing to touch
    // the received amount.
    f->tsfje->setText(QStringLiteral("50"));
    f->tnote->setText(QStringLiteral("当面点清"));
    f->tyf->setText(QStringLiteral("12"));
    f->tfpno->setText(QStringLiteral(" FP-001 "));
    Printed* p = capture(QStringLiteral("spxs-entry"));
    f->printEntry(false);
    ASSERT_EQ(p->prints, 1);
    EXPECT_EQ(p->vars[QStringLiteral("khName")], QStringLiteral("康复诊所"));
    EXPECT_EQ(p->vars[QStringLiteral("khLxr")], QStringLiteral("王医生"));
    EXPECT_EQ(p->vars[QStringLiteral("ckName")], QStringLiteral("主仓库"));
    EXPECT_EQ(p->vars[QStringLiteral("checker")], QString());
    EXPECT_EQ(p->vars[QStringLiteral("xxyf")], QStringLiteral("79.50"));
    EXPECT_EQ(p->vars[QStringLiteral("khqk")], QStringLiteral("30.00"));
    EXPECT_EQ(p->vars[QStringLiteral("ljqkje")], QStringLiteral("59.50"));  // 30 + 79.5 - 50
    // The due of 79.50 in Chinese capital numerals, as 79 yuan and 5 jiao.
    EXPECT_EQ(p->vars[QStringLiteral("yf")], QStringLiteral("柒拾玖元伍角"));
    EXPECT_EQ(p->vars[QStringLiteral("yunfei")], QStringLiteral("12"));
    EXPECT_EQ(p->vars[QStringLiteral("fpno")], QStringLiteral("FP-001"));
    EXPECT_EQ(p->rows, 2);
    // isHidden() is asked instead of isVisible(), because in Qt the latter is also false while the
    // window around the button is not shown.
    EXPECT_FALSE(f->btnModi->isHidden());
}

// One stored document is printed three times: on the template with prices, on the one without
// them, and through the style chooser into the preview. PrintDocument() gets only kind and number,
// so the customer and note it prints come from the tables and not from the form.
TEST_F(SpxsPrintTest, StoredDocumentsOnTheirTemplates) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    f->setParty(KH, QStringLiteral("康复诊所"));
    f->tnote->setText(QStringLiteral("月结"));
    const QString no = saveSale(f, {QStringLiteral("6901"), QStringLiteral("6902"), QStringLiteral("6901-BOX")});
    // With sale prices.
    Printed* p = capture(QStringLiteral("spxs"));
    ASSERT_TRUE(documents::PrintDocument(f->kind(), no, documents::PrintOutput::Printer));
    EXPECT_EQ(p->vars[QStringLiteral("khName")], QStringLiteral("康复诊所"));
    EXPECT_EQ(p->vars[QStringLiteral("Note")], QStringLiteral("月结"));
    EXPECT_EQ(p->rows, 3);
    EXPECT_EQ(p->pages, 1);
    // An operator without the sale-price right prints on the template without them.
    MayViewSalePrice = false;
    // The template is set by hand along with the right, so this part shows that spxs4 prints all
    // three lines, not how a template is chosen for the operator.
    SaleTemplateName = QStringLiteral("spxs4.fr3");
    p = capture(QStringLiteral("spxs4"));
    ASSERT_TRUE(documents::PrintDocument(f->kind(), no, documents::PrintOutput::Printer));
    EXPECT_EQ(p->rows, 3);
    MayViewSalePrice = true;
    // The style chooser (cs_cs010) picks the template first.
    cs_cs010 = QStringLiteral("True");
    // Put back to spxs.fr3, so that the spxs2.fr3 found below can only have come from the chooser.
    SaleTemplateName = QStringLiteral("spxs.fr3");
    modals.on(QStringLiteral("TF_PrinSele"), [](QDialog* d) {
        auto* s = static_cast<TF_PrinSele*>(d);
        s->FormActivate();
        s->rPrin3->click();  // 销售单(含零售价)
        s->btnOKClick();
        return int(QDialog::Accepted);
    });
    p = capture(QStringLiteral("spxs2"));
    f->cxPage->setCurrentIndex(1);
    // btn_ChaKanClick() opens the chooser and then the preview before it returns, so both handlers
    // have to be registered ahead of the click.
    modals.on(QStringLiteral("report::PreviewDialog"), [](QDialog*) { return int(QDialog::Accepted); });
    f->btn_ChaKanClick();
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_PrinSele")));
    EXPECT_EQ(SaleTemplateName, QStringLiteral("spxs2.fr3"));
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("report::PreviewDialog")));
}

TEST_F(SpxsPrintTest, RowsPaddedToWholePagesAndBatchesMerged) {
    cs_possk = QStringLiteral("False");
    TF_Spxs* f = open();
    QStringList codes;
    // Two codes in turn. The counts below need each repeated scan to stay a line of its own, so
    // that 13 scans give 13 lines.
    for (int i = 0; i < 13; ++i) codes << (i % 2 ? QStringLiteral("6902") : QStringLiteral("6901"));
    const QString thirteen = saveSale(f, codes);
    // Ten rows to a page: 13 lines are filled up to 20 on two pages, while 10 lines stay 10, as a
    // full page must not bring an empty one after it.
    cs_cs005 = QStringLiteral("10");
    Printed* p = capture(QStringLiteral("spxs-13"));
    ASSERT_TRUE(documents::PrintDocument(f->kind(), thirteen, documents::PrintOutput::Printer));
    EXPECT_EQ(p->rows, 20);  // 13 lines and 7 empty rows
    // Index 13 is the fourteenth row, the first one added as padding, so it has no goods name.
    EXPECT_TRUE(p->names.value(13).isEmpty());
    EXPECT_EQ(p->pages, 2);
    codes.resize(10);
    const QString ten = saveSale(f, codes);
    p = capture(QStringLiteral("spxs-10"));
    ASSERT_TRUE(documents::PrintDocument(f->kind(), ten, documents::PrintOutput::Printer));
    EXPECT_EQ(p->rows, 10);
    // Padding is switched off again; otherwise the two merged rows below would be filled up to 10
    // and the count would prove nothing.
    cs_cs005 = QStringLiteral("0");

    // One goods from two batches (12 left in A1, 8 in A2) prints as one row.
    TF_Spxs* g = open();
    scan(g, QStringLiteral("6901"));
    g->setChange(QStringLiteral("12"), QStringLiteral("sl"), false);
    // The scan picks its batch from stock, so A1 is emptied between the two scans to send the
    // second one to A2.
    exec("update jxc_tkc set t_sl=0 where t_ph='A1'");
    scan(g, QStringLiteral("6901"));
    g->setChange(QStringLiteral("3"), QStringLiteral("sl"), false);
    scan(g, QStringLiteral("6902"));
    // The lines are in jxc_lsxssp under the form's number before the document is saved. ASSERT,
    // because with a single batch there would be nothing to merge.
    ASSERT_EQ(text("select count(distinct t_ph) from jxc_lsxssp where gl_djh=? and g_sn=?", {g->number(), G1}),
              QStringLiteral("2"));
    const QString merged = saveSale(g, {});
    cs_employts = QStringLiteral("1");
    SaleTemplateName = QStringLiteral("spxs3.fr3");
    p = capture(QStringLiteral("spxs3"));
    ASSERT_TRUE(documents::PrintDocument(g->kind(), merged, documents::PrintOutput::Printer));
    // Three stored lines, 12 and 3 of one goods and one of the other, come out as two rows. The
    // sum of 15 is then checked both in the table and in the query for the print lines.
    EXPECT_EQ(p->rows, 2);
    EXPECT_DOUBLE_EQ(num("select sum(ls_sl) from jxc_lsxssp where gl_djh=? and g_sn=?", {merged, G1}), 15);
    db::Query* q = OpenPrintLines(merged, QStringLiteral("XS"));
    EXPECT_DOUBLE_EQ(q->value(0, QStringLiteral("ls_sl")).toDouble(), 15);
    q->close();
}

// One capture serves the whole test, so prints is a running count: 1 after the save that prints,
// still 1 after the save without printing and after a No, then 3 when both pending documents are
// printed.
TEST_F(SpxsPrintTest, PrintAtSaveContinuousPrintAndTheList) {
    ScriptedModals modals;
    cs_djzddy = QStringLiteral("True");
    TF_Spxs* f = open();
    Printed* p = capture(QStringLiteral("spxs-atsave"));
    const QString a = saveSale(f, {QStringLiteral("6901")});
    EXPECT_EQ(p->prints, 1);  // printed at once, no dialog
    // The scanned price of 8 stands, as no price is typed in. The stored document gives plain "8",
    // where the unsaved entry's print has two decimals, "79.50".
    EXPECT_EQ(p->vars[QStringLiteral("xxyf")], QStringLiteral("8"));
    cs_djzddy = QStringLiteral("False");
    saveSale(f, {QStringLiteral("6902")});
    EXPECT_EQ(p->prints, 1);
    f->cxPage->setCurrentIndex(1);
    // Both documents must still be pending, since the final count of 3 is the one print at the
    // save plus one for each of them.
    ASSERT_EQ(f->pendingList()->recordCount(), 2);
    // One question, then every listed document printed without a dialog.
    msgs->answer(ui::IDNO);
    f->btn_LxdyClick();
    EXPECT_EQ(p->prints, 1);
    msgs->answer(ui::IDYES);
    f->btn_LxdyClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"));
    EXPECT_EQ(p->prints, 3);
    // The pending list's report.
    QString title;
    int pages = 0;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        auto* pv = static_cast<report::PreviewDialog*>(d);
        pages = pv->pageCount();
        // The title is picked by a part of its text but compared whole below, so extra words in
        // the same text would fail the test.
        for (const QString& t : pv->prepared().pages[0].texts())
            if (t.contains(QStringLiteral("销售审核单据清单"))) title = t;
        return int(QDialog::Accepted);
    });
    f->btn_PrinClick();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, QStringLiteral("销售审核单据清单"));
    Q_UNUSED(a)
}
