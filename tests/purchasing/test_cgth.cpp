// The purchase return takes its lines out of the warehouse's batches, as the
// user enters them: a quick add and a scan take the batch that expires
// first, the line dialog offers the batches with stock and checks the
// quantity and the lot against them, and the audit lowers exactly those
// batches. Supplier and warehouse stay while a return or a goods receipt
// has lines. The supplier panel of the five purchase entry pages, driven by
// keys.
#include "documents/barcodepanel.h"
#include "masterdata/partypicker.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/cgplan.h"
#include "purchasing/cgrk.h"
#include "purchasing/purchasewindow.h"
#include "services/core/comm.h"
#include "services/posting/stockledger.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace purchase_tests;

class CgthTest : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_kp = QStringLiteral("False");
        cs_ct = QStringLiteral("0");  // every goods with stock may go back
        cs_tmzdsc = QStringLiteral("True");
        cs_possk = QStringLiteral("False");
        cs_kc = QStringLiteral("True");
        PurchaseReturnTemplateName = QStringLiteral("cgth.fr3");
        // The capsules lie in two batches of the main warehouse: A (100,
        // expiring 2026-03) and B (50, expiring 2025-09); of the tablets
        // half a box is left and no batch.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', 150, 150, 5)", {G1});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', 0.5, 0.5, 3)", {G2});
        exec("update jxc_goods set g_kc=150 where g_sn=?", {G1});
        exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl, t_jhrq) "
             "values (?, '100001', 'A', '2026-03', '2024-03-01', 100, '2024-04-01')",
             {G1});
        exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl, t_jhrq) "
             "values (?, '100001', 'B', '2025-09', '2023-09-01', 50, '2023-10-01')",
             {G1});
        RefreshDailyStockTotals(QStringLiteral("2025-03"));
    }
    static double batch(const char* lot) {
        return num("select coalesce(sum(t_sl),0) from jxc_tkc where g_sn=? and t_ph=?", {G1, QString::fromLatin1(lot)});
    }
    // Puts the picker's list on `goods`.
    static void focusGoods(TF_Cgth_Add* p, const QString& goods) {
        ASSERT_TRUE(p->goodsList()->locate(QStringLiteral("g_sn"), goods));
        p->cxGrid1->setCurrentRow(p->goodsList()->recNo());
    }
    // Saves the return on screen, audited at once; true when it was saved.
    bool saveAudited(TF_Cgth* f) {
        cs_shdj = QStringLiteral("True");
        msgs->answer(ui::IDYES);
        return f->btnOKClick();
    }
};

}  // namespace

// Quick add and scan take the capsules out of batch B, the one that expires
// first; the audit lowers B by the two returned (50 - 2 = 48), leaves A at
// 100 and makes no batch of its own. Below one unit in the warehouse a
// goods is refused (cs_kc off) or asked about.
TEST_F(CgthTest, QuickAddAndScanTakeTheBatchThatExpiresFirst) {
    ScriptedModals modals;
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    modals.on(QStringLiteral("TF_Cgth_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgth_Add*>(d);
        p->FormActivate();
        // The tablets: half a box listed.
        cs_kc = QStringLiteral("False");
        p->loadGoods();
        focusGoods(p, G2);
        p->quickAdd();
        EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于退货数量，不能退货！"));
        cs_kc = QStringLiteral("True");
        msgs->answer(ui::IDNO);
        p->quickAdd();
        EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"));
        EXPECT_EQ(p->picked()->recordCount(), 0);
        // The capsules: one unit of batch B at once.
        focusGoods(p, G1);
        p->quickAdd();
        EXPECT_EQ(p->picked()->recordCount(), 1);
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    // Scanned: the tablets refused with cs_kc off, the capsules from B.
    cs_kc = QStringLiteral("False");
    scan(f, QStringLiteral("6902"));
    EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于退货数量，不能退货！"));
    cs_kc = QStringLiteral("True");
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    EXPECT_EQ(text("select group_concat(t_ph||'/'||t_yxq||'/'||t_scrq||'/'||th_sl, '|') from "
                   "(select * from jxc_thsp where gl_djh=? order by id)",
                   {f->number()}),
              QStringLiteral("B/2025-09/2023-09-01/1|B/2025-09/2023-09-01/1"));

    ASSERT_TRUE(saveAudited(f));
    EXPECT_EQ(text("select th_status from jxc_thd"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(batch("B"), 48);
    EXPECT_DOUBLE_EQ(batch("A"), 100);
    EXPECT_EQ(text("select count(*) from jxc_tkc where g_sn=?", {G1}), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {G1}), 148);
}

// The line dialog's first page lists both batches (newest first) and takes
// the first; clicking A takes A with its 100 as quantity. 101 is more than A
// holds: refused with cs_kc off, asked with it on; a lot the warehouse has
// not is asked about. Three at 3.335 store the price 3.34 and the total
// 3 x 3.34 = 10.02 (not the unrounded 10.005); the audit takes them from A
// (100 - 3 = 97) and leaves B at 50.
TEST_F(CgthTest, TheLineDialogTakesABatchAndChecksItsStock) {
    ScriptedModals modals;
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    modals.on(QStringLiteral("TF_Cgth_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgth_Add*>(d);
        p->FormActivate();
        modals.on(QStringLiteral("TF_Cgth_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Cgth_Sele*>(e);
            s->FormActivate();
            EXPECT_EQ(s->pages->tabText(0), QStringLiteral("商品批次信息"));
            EXPECT_FALSE(s->tzje->isVisibleTo(s));
            EXPECT_FALSE(s->tyxq->isVisibleTo(s));
            EXPECT_EQ(s->batchGrid->rowCount(), 2);
            EXPECT_EQ(s->tph->text(), QStringLiteral("B"));
            EXPECT_EQ(s->tyxqText->text(), QStringLiteral("2025-09"));
            EXPECT_EQ(s->tscrqText->text(), QStringLiteral("2023-09-01"));
            EXPECT_DOUBLE_EQ(s->tsl->text().toDouble(), 50);
            s->batchGrid->setCurrentRow(1);
            EXPECT_EQ(s->tph->text(), QStringLiteral("A"));
            EXPECT_EQ(s->tyxqText->text(), QStringLiteral("2026-03"));
            EXPECT_DOUBLE_EQ(s->tsl->text().toDouble(), 100);
            EXPECT_DOUBLE_EQ(s->gkc->text().toDouble(), 100);

            s->tsl->setText(QStringLiteral("101"));
            cs_kc = QStringLiteral("False");
            EXPECT_FALSE(s->btnOKClick());
            EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于退货数量，不能退货！"));
            cs_kc = QStringLiteral("True");
            msgs->answer(ui::IDNO);
            EXPECT_FALSE(s->btnOKClick());
            EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"));

            s->tsl->setText(QStringLiteral("3"));
            s->tph->setText(QStringLiteral("A9"));
            msgs->answer(ui::IDNO);
            EXPECT_FALSE(s->btnOKClick());
            EXPECT_EQ(msgs->last(), QStringLiteral("批号不存在或批号与有效期不匹配，确认退货吗？"));

            s->tph->setText(QStringLiteral("A"));
            s->ttax->setText(QStringLiteral("0"));
            s->taxChanged();
            s->tgpjjj->setText(QStringLiteral("3.335"));
            s->priceChanged();
            return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        focusGoods(p, G1);
        p->btnSeleClick();
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(text("select t_ph||'/'||t_yxq||'/'||t_scrq||'/'||th_sl||'/'||th_dj||'/'||th_taxdj||'/'||th_zje from "
                   "jxc_thsp where gl_djh=?",
                   {f->number()}),
              QStringLiteral("A/2026-03/2024-03-01/3/3.34/3.34/10.02"));
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("10.02"));

    ASSERT_TRUE(saveAudited(f));
    EXPECT_DOUBLE_EQ(batch("A"), 97);
    EXPECT_DOUBLE_EQ(batch("B"), 50);
    EXPECT_EQ(text("select count(*) from jxc_tkc where g_sn=?", {G1}), QStringLiteral("2"));
}

// A return's supplier and warehouse are fixed from its first line on and
// free again once the last line is gone.
TEST_F(CgthTest, SupplierAndWarehouseStayWhileTheReturnHasLines) {
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    auto editable = [f] { return f->tghs->isEnabled() && f->btnGhs->isEnabled() && f->comCk->isEnabled(); };
    EXPECT_TRUE(editable());
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_FALSE(f->tghs->isEnabled());
    EXPECT_FALSE(f->btnGhs->isEnabled());
    EXPECT_FALSE(f->comCk->isEnabled());
    // Lines left under the number are shown again, locked, when the form opens.
    f->FormActivate();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_FALSE(f->comCk->isEnabled());
    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    EXPECT_TRUE(editable());
}

// The supplier panel of the five entry pages, by keys: typing opens it
// filtered, F5 takes the supplier, "…" opens it whole, Esc closes it; the
// add and modify buttons as each page has them. The pending page's filter
// panel offers "查询全部供货商".
TEST_F(CgthTest, SupplierPanelOfTheFiveEntryPagesByKeys) {
    testing_support::addSupplier(QStringLiteral("100002"), QStringLiteral("华东医药"),
                                 {{"ghs_jm", QStringLiteral("HDYY")}, {"ghs_tele", QStringLiteral("0571-888")},
                                  {"ghs_forbid", 0}, {"ck_sn", QStringLiteral("-1")}});
    ScriptedModals modals;
    const struct {
        documents::DocumentForm* form;
        const char* add;
        const char* modify;
    } pages[] = {{ui::ensureForm(F_Cgjh), "添加(F8)", "修改(F9)"},
                 {ui::ensureForm(F_Cgd), "添加供货商(F8)", "修改(F9)"},
                 {ui::ensureForm(F_Cgth), nullptr, "修改(F9)"},
                 {ui::ensureForm(F_Cgrk), nullptr, nullptr},
                 {ui::ensureForm(F_Cgplan), nullptr, nullptr}};
    for (const auto& page : pages) {
        documents::DocumentForm* f = page.form;
        SCOPED_TRACE(f->objectName().toStdString());
        f->show();
        f->FormActivate();
        masterdata::PartyPicker* panel = f->pnlParty;
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->objectName(), QStringLiteral("RzPanelGhs"));
        f->tghs->setFocus();
        f->tghs->clear();
        QTest::keyClicks(f->tghs, QStringLiteral("0571"));
        ASSERT_TRUE(panel->isShown());
        EXPECT_EQ(panel->grid()->rowCount(), 1);
        QTest::keyClick(f->tghs, Qt::Key_F5);
        EXPECT_FALSE(panel->isShown());
        EXPECT_EQ(f->tghs->text(), QStringLiteral("华东医药"));
        EXPECT_EQ(f->partyCode(), QStringLiteral("100002"));
        f->btnGhs->click();
        ASSERT_TRUE(panel->isShown());
        EXPECT_GE(panel->grid()->rowCount(), 2);
        QTest::keyClick(f->tghs, Qt::Key_Escape);
        EXPECT_FALSE(panel->isShown());
        EXPECT_TRUE(f->isVisible());
        for (const auto& [name, caption] : {std::pair{"btnPartyAdd", page.add}, std::pair{"btnPartyModi", page.modify}}) {
            auto* b = panel->findChild<QPushButton*>(QLatin1String(name));
            ASSERT_TRUE(b);
            EXPECT_EQ(!b->isHidden(), caption != nullptr) << name;
            if (caption) EXPECT_EQ(b->text(), QString::fromUtf8(caption));
        }
        ASSERT_TRUE(f->pnlGhs2 && f->chkGhsAll2);
        EXPECT_EQ(f->chkGhsAll2->text(), QStringLiteral("查询全部供货商"));
        f->hide();
    }
}

// An order's scanned code is cut at the scanner's "，"; the line expires the
// goods' shelf life (24 months) after the order date: 2025-03-05 + 24
// months, "2027-03".
TEST_F(CgthTest, AnOrderScanIsCutAtTheCommaAndExpiresByTheShelfLife) {
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901，20250305"));
    EXPECT_EQ(f->barcodePanel->tSptm->text(), QString());
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(text("select g_sn||'/'||g_sptm||'/'||t_ph||'/'||t_yxq||'/'||t_scrq from jxc_cgsp where gl_djh=?",
                   {f->number()}),
              G1 + QStringLiteral("/6901//2027-03/2025-03-05"));
}

// Pictures of the return's line dialog on its batch page, the supplier
// panel and the pending page's supplier filter, at the screen's size. Only
// with STOCKARA_SHOTS set, under a real display.
TEST_F(CgthTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("cgth"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    f->setGeometry(screen->availableGeometry());
    f->show();
    f->FormActivate();
    modals.on(QStringLiteral("TF_Cgth_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgth_Add*>(d);
        p->FormActivate();
        modals.on(QStringLiteral("TF_Cgth_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Cgth_Sele*>(e);
            s->resize(s->size().boundedTo(screen->availableGeometry().size()));
            s->show();
            s->FormActivate();
            shots.take(QStringLiteral("batches"));
            s->hide();
            return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        focusGoods(p, G1);
        p->btnSeleClick();
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    f->FormActivate();
    f->btnGhs->setEnabled(true);
    f->tghs->setEnabled(true);
    f->pnlParty->popup();
    shots.take(QStringLiteral("supplier-panel"));
    f->pnlParty->hidePanel();
    f->cxPage->setCurrentIndex(1);
    f->btnGhs2->click();
    shots.take(QStringLiteral("pending-filter"));
    f->pnlGhs2->hidePanel();
    f->hide();
}

// Rights: a pending return is deleted with the right to enter returns
// (cggl 2), not the audit right (cggl 7); the supplier panel's modify button
// needs the supplier right (qtcz 2).
TEST_F(CgthTest, RightsOfThePendingDeleteAndTheSupplierPanel) {
    exec("insert into jxc_role (r_sn, r_name, cggl, qtcz) values ('100009', 'clerk', '11111101111111111111', "
         "'10111111111111111111')");
    exec("insert into jxc_role (r_sn, r_name, cggl, qtcz) values ('100010', 'checker', '10111111111111111111', "
         "'11111111111111111111')");
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    CurrentRoleCode = QStringLiteral("100009");
    f->FormActivate();
    EXPECT_TRUE(f->btn_Dele->isEnabled());
    EXPECT_FALSE(f->btn_Check->isEnabled());
    EXPECT_TRUE(f->pnlParty->findChild<QPushButton*>(QStringLiteral("btnPartyModi"))->isHidden());
    CurrentRoleCode = QStringLiteral("100010");
    f->FormActivate();
    EXPECT_FALSE(f->btn_Dele->isEnabled());
    EXPECT_TRUE(f->btn_Check->isEnabled());
    EXPECT_FALSE(f->pnlParty->findChild<QPushButton*>(QStringLiteral("btnPartyModi"))->isHidden());
    CurrentRoleCode = kAdminRoleCode;
}
