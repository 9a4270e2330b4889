// The purchase plan window driven the way a user works it: goods picked
// with the quotation shown in the line editor, a goods already on the plan
// refused, saved unaudited, audited from the pending page, found on the
// audited page and taken back (refused while a receipt marked a line),
// printed to PDF; a pending plan re-dated under its number and its last
// line deleted with the plan.
#include "documents/docprint.h"
#include "masterdata/partypicker.h"
#include "forms/formregistry.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "purchasing/cgplan.h"
#include "purchasing/cgplan_add.h"
#include "purchasing/cgplan_sele.h"
#include "purchasing/purchasewindow.h"
#include "services/core/comm.h"
#include "support/posting_settings.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace purchase_tests;

class CgplanTest : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_possk = QStringLiteral("False");
        cs_tmzdsc = QStringLiteral("False");
        // The supplier's quotation for the vitamin tablets.
        exec("insert into jxc_ghsbj (ghs_sn, g_sn, gb_bjrq, gb_bj, u_sn, gb_note) "
             "values ('100001', ?, '2025-03-01', 2.8, '100001', '三月报价')",
             {G2});
    }

    TF_Cgplan* open() {
        TF_Cgplan* f = ui::ensureForm(F_Cgplan);
        f->FormActivate();
        return f;
    }
    void scan(TF_Cgplan* f, const char* code) {
        f->scanBarcode(QString::fromUtf8(code));
    }
    // One plan per barcode, each saved unaudited.
    void savePlans(TF_Cgplan* f, std::initializer_list<const char*> codes) {
        for (const char* code : codes) {
            scan(f, code);
            msgs->answer(ui::IDYES);
            ASSERT_TRUE(f->btnOKClick());
        }
    }
};

}  // namespace

TEST_F(CgplanTest, PickWithTheQuotationSaveAuditAndTakeBack) {
    ScriptedModals modals;
    TF_Cgplan* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("采购计划"));
    EXPECT_EQ(f->cxPage->count(), 3);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CP25030510001"));
    EXPECT_FALSE(f->tsfje->isVisible());  // a plan has no payment

    // The picker: the editor shows the supplier's quote; its double click takes it.
    bool quoted = false;
    modals.on(QStringLiteral("TF_Cgplan_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgplan_Add*>(d);
        p->FormActivate();
        p->tSearch->setText(QStringLiteral("维生素"));
        p->search();
        modals.on(QStringLiteral("TF_Cgplan_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Cgplan_Sele*>(e);
            s->FormActivate();
            quoted = !s->pages->isTabVisible(1) ? false : s->quoteGrid->rowCount() == 1;
            EXPECT_FALSE(s->tph->isVisibleTo(s));  // no lots on a plan
            s->tsl->setText(QStringLiteral("10"));
            s->quantityChanged();
            s->tgpjjj->setText(QStringLiteral("2.8"));
            s->priceChanged();
            return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        p->cxGrid1->setCurrentRow(0);
        p->btnSeleClick();
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    EXPECT_TRUE(quoted);
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("cp_zje")).asFloat(), 28);
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("28.00"));
    // The same goods again: refused, one line per goods.
    scan(f, "6902");
    EXPECT_TRUE(msgs->saw(QStringLiteral("该商品已添加，不能重复添加")));
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    scan(f, "6901");
    EXPECT_EQ(f->entryLines()->recordCount(), 2);

    // Saved unaudited, with the plan's own question.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(text("select cp_status from jxc_cgplan where gl_djh='CP25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(num("select cp_yfje from jxc_cgplan where gl_djh='CP25030510001'"), 33);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CP25030510002"));

    // Pending page: audited after the plain question.
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingLines()->recordCount(), 2);
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您的操作将审核当前选中的单据，确认吗？")));
    EXPECT_EQ(text("select cp_status from jxc_cgplan where gl_djh='CP25030510001'"), QStringLiteral("1"));
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    EXPECT_EQ(text("select count(*) from jxc_goodslist"), QStringLiteral("0"));  // nothing posted

    // Audited page: listed with its lines; printed to PDF.
    f->cxPage->setCurrentIndex(2);
    ASSERT_EQ(f->auditedList()->recordCount(), 1);
    EXPECT_EQ(f->auditedLines()->recordCount(), 2);
    EXPECT_EQ(f->lblDetail->text(), QStringLiteral("CP25030510001 ") + f->auditedList()->field("ck_name").asString());
    const QString pdf = printToPdf(QStringLiteral("cgplan.pdf"));
    ASSERT_TRUE(documents::PrintDocument(f->kind(), QStringLiteral("CP25030510001"), documents::PrintOutput::Printer));
    EXPECT_TRUE(QFile::exists(pdf));
    keepPrint(pdf);

    // Un-audit: refused while a receipt marked a line, then taken back.
    exec("update jxc_cgplansp set cp_sele2=1 where gl_djh='CP25030510001' and g_sn=?", {G1});
    f->btn_QxshClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该计划已经有进货信息，不能取消审核！"));
    EXPECT_EQ(text("select cp_status from jxc_cgplan where gl_djh='CP25030510001'"), QStringLiteral("1"));
    exec("update jxc_cgplansp set cp_sele2=0");
    msgs->answer(ui::IDYES);
    f->btn_QxshClick();
    EXPECT_EQ(text("select cp_status from jxc_cgplan where gl_djh='CP25030510001'"), QStringLiteral("0"));
    EXPECT_EQ(f->auditedList()->recordCount(), 0);
}

TEST_F(CgplanTest, PendingPlansAuditAllRedateAndLastLineDeleted) {
    ScriptedModals modals;
    TF_Cgplan* f = open();
    // Two plans saved unaudited.
    savePlans(f, {"6901", "6902"});
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 2);

    // Re-dated: same number, new date.
    f->cxGrid2->setCurrentRow(0);
    const QString no = f->pendingTarget().number;
    modals.on(QStringLiteral("QDialog"), [](QDialog* d) {  // the date dialog
        d->findChild<QDateEdit*>(QStringLiteral("tDate"))->setDate(QDate(2025, 2, 20));
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    EXPECT_EQ(text("select cp_rq from jxc_cgplan where gl_djh=?", {no}), QStringLiteral("2025-02-20"));
    EXPECT_EQ(text("select count(*) from jxc_cgplan"), QStringLiteral("2"));

    // Audit all of a filtered list audits only the listed plan.
    f->tKey->setText(no);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_EQ(text("select cp_status from jxc_cgplan where gl_djh=?", {no}), QStringLiteral("1"));
    EXPECT_EQ(text("select count(*) from jxc_cgplan where cp_status=0"), QStringLiteral("1"));

    // The other plan's last line deleted: the plan goes too.
    f->tKey->clear();
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    f->cxGrid3->setCurrentRow(0);
    f->btnTab2DeleClick();
    EXPECT_EQ(text("select count(*) from jxc_cgplan where cp_status=0"), QStringLiteral("0"));
    EXPECT_EQ(f->pendingList()->recordCount(), 0);

    // The audited page finds the re-dated plan in February only.
    f->cxPage->setCurrentIndex(2);
    EXPECT_EQ(f->auditedList()->recordCount(), 0);
    f->tDate1->setDate(QDate(2025, 2, 1));
    f->btnSearch3Click();
    EXPECT_EQ(f->auditedList()->recordCount(), 1);
}

// The lists' supplier popup: typing in the pending page's supplier box
// shows it filtered, a pick fills the box and narrows the list,
// "查询全部供货商" lists every supplier's plans again; the audited page's
// "…" shows its own popup, and a pick there queries that page.
TEST_F(CgplanTest, SupplierPopupOfTheLists) {
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_tele, ghs_address, ghs_forbid, ck_sn) "
         "values ('100002', '华东医药', 'HDYY', '0571-888', '杭州', 0, '-1')");
    ScriptedModals modals;
    TF_Cgplan* f = open();
    savePlans(f, {"6901", "6902"});
    exec("update jxc_cgplan set ghs_sn='100002' where gl_djh='CP25030510002'");
    f->show();  // the popups show over the window
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 2);

    // Typed: the popup shows the suppliers whose telephone holds the text.
    f->tGhsName->setText(QStringLiteral("0571"));
    emit f->tGhsName->textEdited(f->tGhsName->text());
    ASSERT_TRUE(f->pnlGhs2->isShown());
    EXPECT_FALSE(f->pnlGhs2->findChild<QPushButton*>(QStringLiteral("btnPartyAdd")));
    EXPECT_EQ(f->pnlGhs2->grid()->rowCount(), 1);
    f->pnlGhs2->pickCurrent();
    EXPECT_FALSE(f->pnlGhs2->isShown());
    EXPECT_EQ(f->tGhsName->text(), QStringLiteral("华东医药"));
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("gl_djh")).asString(), QStringLiteral("CP25030510002"));

    // "查询全部供货商": every plan again.
    f->btnGhs2->click();
    ASSERT_TRUE(f->pnlGhs2->isShown());
    EXPECT_FALSE(f->chkGhsAll2->isChecked());
    f->chkGhsAll2->click();
    EXPECT_FALSE(f->pnlGhs2->isShown());
    EXPECT_EQ(f->tGhsName->text(), QStringLiteral("全部供货商"));
    EXPECT_EQ(f->pendingList()->recordCount(), 2);

    // The audited page's popup queries the audited page.
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    f->cxPage->setCurrentIndex(2);
    ASSERT_EQ(f->auditedList()->recordCount(), 2);
    f->btnGhs3->click();
    ASSERT_TRUE(f->pnlGhs3->isShown());
    f->pnlGhs3->grid()->setCurrentRow(f->pnlGhs3->grid()->queryRow(0));
    const QString first = f->pnlGhs3->currentName();
    f->pnlGhs3->pickCurrent();
    EXPECT_EQ(f->tGhs3->text(), first);
    EXPECT_EQ(f->auditedList()->recordCount(), 1);
    f->hide();
}

// Pictures of the plan window's three pages and the lists' supplier popup
// as a user sees them. Only with STOCKARA_SHOTS set, under a real display.
TEST_F(CgplanTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("cgplan"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    TF_Cgplan* f = open();
    f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
    f->show();
    scan(f, "6902");
    scan(f, "6901");
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    savePlans(f, {"6901"});
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("pending"));
    f->btnGhs2->click();
    shots.take(QStringLiteral("pending-suppliers"));
    f->pnlGhs2->hidePanel();
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    f->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("audited"));
    f->hide();
}
