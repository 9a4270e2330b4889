// Printing from the return window to PDF: the entry's values before a save
// (the customer's balance and what the return leaves owing), the stored
// return on xsth.fr3 and, for an operator who may not see sale prices, on
// xsth4.fr3, with the amounts in words read positive. The PDFs are rendered
// to pictures with pdftoppm, to be looked at (STOCKARA_KEEP_PRINTS).
#include "sales/salewindow.h"

#include "data/datamodule.h"
#include "sales/xsth.h"
#include "support/scripted.h"

#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using namespace sale_tests;

class XsthPrintTest : public SaleWindowTest {
protected:
    Printed* capture(const QString& file) {
        return capturePrints(file, {QStringLiteral("khName"), QStringLiteral("khLxr"), QStringLiteral("khTele"),
                                    QStringLiteral("ckName"), QStringLiteral("jhDate"), QStringLiteral("uName"),
                                    QStringLiteral("checker"), QStringLiteral("chkrq"), QStringLiteral("khqk"),
                                    QStringLiteral("ljqkje"), QStringLiteral("yf"), QStringLiteral("sf"),
                                    QStringLiteral("Note"), QStringLiteral("comName"), QStringLiteral("Kmmc")});
    }
};

}  // namespace

TEST_F(XsthPrintTest, TheEntryAndTheStoredReturnOnTheirTemplates) {
    cs_xsje = QStringLiteral("1");
    CustomerReturnTemplateName = QStringLiteral("xsth.fr3");
    // The customer owes 100 from an earlier sale.
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje, k_djlx, gl_djh) "
         "values (?, 'kh', '2025-03-01', 100, 0, 100, 'XS', 'XS25030190001')",
         {KH});
    TF_Xsth* f = ui::ensureForm(F_Xsth);
    f->FormActivate();
    f->setParty(KH, QStringLiteral("康复诊所"));
    exec("insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, th_je, th_tax, th_taxdj, th_taxje, "
         "th_zsl, dw_name, g_zhxs, th_cbj, th_zcb, th_lsj, t_ph, t_yxq, t_scrq, th_bz, g_sptm) values "
         "(?, ?, ?, 10, 3, 1, 30, 30, 0, 10, 0, 3, '盒', 1, 5, 15, 9, 'A1', '2026-06', '2024-06-01', '', '6901')",
         {f->number(), CurrentOperatorName, G1});
    f->openGridViewData(f->number());
    f->tsfje->setText(QStringLiteral("20"));
    Printed* p = capture(QStringLiteral("xsth-entry"));
    f->printEntry(false);
    ASSERT_EQ(p->prints, 1);
    EXPECT_EQ(p->rows, 1);
    EXPECT_EQ(p->vars.value(QStringLiteral("khName")), QStringLiteral("康复诊所"));
    EXPECT_EQ(p->vars.value(QStringLiteral("khLxr")), QStringLiteral("王医生"));
    EXPECT_DOUBLE_EQ(p->vars.value(QStringLiteral("khqk")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(p->vars.value(QStringLiteral("ljqkje")).toDouble(), 90);  // 100 - 30 owed + 20 paid back
    EXPECT_EQ(p->vars.value(QStringLiteral("checker")), QString());

    const QString no = f->number();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    // "查看单据" previews the stored return.
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("report::PreviewDialog"), [](QDialog*) { return int(QDialog::Accepted); });
    f->btn_ChaKanClick();
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("report::PreviewDialog")));
    p = capture(QStringLiteral("xsth-stored"));
    documents::PrintDocument(CustomerReturnKind(), no, documents::PrintOutput::Printer, {}, false);
    ASSERT_EQ(p->prints, 1);
    EXPECT_EQ(p->vars.value(QStringLiteral("yf")), QStringLiteral("叁拾元整"));
    EXPECT_EQ(p->vars.value(QStringLiteral("sf")), QStringLiteral("贰拾元整"));
    EXPECT_DOUBLE_EQ(p->vars.value(QStringLiteral("ljqkje")).toDouble(), 90);  // unaudited, to receivables
    EXPECT_EQ(p->vars.value(QStringLiteral("jhDate")), QStringLiteral("2025-03-05"));
    // Without the sale-price right the template leaves the prices out.
    CustomerReturnTemplateName = QStringLiteral("xsth4.fr3");
    p = capture(QStringLiteral("xsth4-stored"));
    documents::PrintDocument(CustomerReturnKind(), no, documents::PrintOutput::Printer, {}, false);
    ASSERT_EQ(p->prints, 1);
    EXPECT_EQ(p->rows, 1);
    EXPECT_EQ(text("select count(*) from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("1"));
}
