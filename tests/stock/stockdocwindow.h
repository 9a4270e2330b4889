// The shop the stock document windows are tested in: the posting fixture's
// opening stock (G1 in W1: 100 of batch B1 at 5 and 50 of B2 at 6.5; G2 in W2:
// 40 of C1 at 3), G1's barcode "6901" and its case of 10 "6901-BOX", stock
// clerks as handlers, and the document windows' side of the test
// (support/docwindow.h).
#pragma once

#include "services/test_posting_fixture.h"

#include "forms/combos.h"
#include "stock/kcdb.h"
#include "stock/stockpicker.h"
#include "support/docwindow.h"

#include <QComboBox>

namespace stock_tests {

using namespace posting_test;

class StockDocWindowTest : public testing_support::DocumentWindowOver<PostingTest> {
protected:
    void SetUp() override {
        DocumentWindowOver<PostingTest>::SetUp();
        openStock();
        exec("update jxc_goods set g_sptm='6901', g_sj=8 where g_sn=?", {G1});
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj) values (?, '箱', '6901-BOX', 10, 50, 80)",
             {G1});
        exec("update jxc_user set u_kc=1");
        cs_kc = QStringLiteral("False");
        cs_possk = QStringLiteral("True");
        cs_dbdj = QStringLiteral("0");
        cs_bcqdy = QStringLiteral("False");
        TransferTemplateName = QStringLiteral("kcdbd.fr3");
        useWindowSettings();
    }

    static void chooseWarehouse(QComboBox* c, const QString& code) {
        for (int i = 0; i < c->count(); ++i)
            if (GetComboItemCode(c, i) == code) c->setCurrentIndex(i);
    }
    // The loss or overflow window's picker, each time it opens: its first
    // goods added at quantity 1 and taken onto the document.
    static void pickFirstGoodsOfLoss(testing_support::ScriptedModals& modals) {
        modals.on(QStringLiteral("TF_Bsby_Add"), [](QDialog* d) {
            auto* p = static_cast<TF_Bsby_Add*>(d);
            p->FormActivate();
            p->cxGrid1->setCurrentRow(0);
            p->quickAdd();
            p->btnOKClick();
            return p->result();
        });
    }
    // One G1 scanned from W1 to W2 and saved pending; the window is left on
    // its pending page.
    void savePendingTransfer(TF_Kcdb* f) {
        chooseWarehouse(f->comCk, W1);
        chooseWarehouse(f->comCkIn, W2);
        scan(f, QStringLiteral("6901"));
        msgs->answer(ui::IDYES);
        ASSERT_TRUE(f->btnOKClick());
        f->cxPage->setCurrentIndex(1);
    }
};

}  // namespace stock_tests
