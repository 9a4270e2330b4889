// The shop the stock document windows are tested in: the posting fixture's
// opening stock (G1 in W1: 100 of batch B1 at 5 and 50 of B2 at 6.5; G2 in W2:
// 40 of C1 at 3), G1's barcode "6901" and its case of 10 "6901-BOX", stock
// clerks as handlers, the shipped templates, scripted message boxes.
#pragma once

#include "services/test_posting_fixture.h"

#include "documents/barcodepanel.h"
#include "documents/docform.h"
#include "documents/docprint.h"
#include "forms/formregistry.h"
#include "platform/report/report.h"
#include "support/scripted.h"

#include "forms/combos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QDir>

namespace stock_tests {

using namespace posting_test;

class StockDocWindowTest : public PostingTest {
protected:
    void SetUp() override {
        msgs = std::make_unique<testing_support::ScriptedMessages>();
        PostingTest::SetUp();
        openStock();
        exec("update jxc_goods set g_sptm='6901', g_sj=8 where g_sn=?", {G1});
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj) values (?, '箱', '6901-BOX', 10, 50, 80)",
             {G1});
        exec("update jxc_user set u_kc=1");
        cs_shdj = QStringLiteral("0");
        cs_kc = QStringLiteral("False");
        cs_possk = QStringLiteral("True");
        cs_fzdw = QStringLiteral("True");
        cs_dbdj = QStringLiteral("0");
        cs_bcqdy = QStringLiteral("False");
        MayViewCostPrice = true;
        MayChangeDocDate = true;
        TransferTemplateName = QStringLiteral("kcdbd.fr3");
        c_name = QStringLiteral("康宁大药房");
        testing_support::installShippedTemplates();
    }
    void TearDown() override {
        documents::SetPrintSink({});
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        PostingTest::TearDown();
        msgs.reset();
    }

    // A code read into the window's barcode panel, as the scanner enters it.
    static void scan(documents::DocumentForm* f, const QString& code) {
        f->barcodePanel->tSptm->setText(code);
        f->barcodePanel->tSptmKeyDown();
    }
    static void chooseWarehouse(QComboBox* c, const QString& code) {
        for (int i = 0; i < c->count(); ++i)
            if (GetComboItemCode(c, i) == code) c->setCurrentIndex(i);
    }
    // Sends prints to a PDF of this name in the program folder; its path.
    static QString printToPdf(const QString& fileName) {
        const QString pdf = QDir(os::programDir()).filePath(fileName);
        documents::SetPrintSink([pdf](report::Report& r) { return r.exportPdf(pdf); });
        return pdf;
    }

    std::unique_ptr<testing_support::ScriptedMessages> msgs;
};

}  // namespace stock_tests
