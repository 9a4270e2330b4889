// The invoice registers as the operator uses them: a supplier picked in the
// register, an own invoice row added and changed through the editor, the
// pending rows audited all at once behind the question, the statement with
// the opening row, an invoice registered on a purchase receipt the posting
// wrote, a row taken out of the balance again, the recompute dialog, and the
// sales register's side.
#include "finance/fpcg.h"
#include "finance/fpcg_sele.h"

#include "forms/pickerpanel.h"
#include "masterdata/partypicker.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "finance_forms_fixture.h"
#include "support/scripted.h"
#include "support/screenshots.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

// Shared by the supplier record, the receipts and the check of the picked party, so all three
// refer to the same supplier.
const QString kSupplier = QStringLiteral("100002");

// The tests work with two kinds of invoice rows. CJ rows are written by the posting of a purchase
// receipt and raise the balance by the amount due; CP rows are typed in the register and lower it
// by the amount invoiced.
class InvoiceFormsTest : public FinanceFormsTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, since the supplier and the goods below are added to
        // what it prepares.
        FinanceFormsTest::SetUp();
        cs_kp = QStringLiteral("True");
        // The short code HDYY is what the tests type into the supplier field to find this
        // supplier.
        testing_support::addSupplier(kSupplier, QStringLiteral("华东医药"), {{"ghs_jm", QStringLiteral("HDYY")}});
        testing_support::addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), {{"dw_name", QStringLiteral("盒")}});
    }
    // A purchase receipt of 10 at 7 from the supplier, audited: the posting
    // writes its invoice row owing 70.
    static void receipt(const QString& no, const QString& date) {
        // The header and its one goods line must agree: 10 at 7 makes 70, without tax. The invoice
        // amount j_fpje is 0 and its number empty, so the whole 70 is still to be invoiced.
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_yhje, "
             "j_hkje, j_status, j_checker, j_chkrq, j_jsfs, j_kmmc, j_fpje, j_fpno, j_yf, j_bzf, j_yffs) "
             "values (?,?,'100001',?,70,70,'100002','','admin','',0,0,0,'','','0','现金',0,'',0,0,'')",
             {no, kSupplier, date});
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, jh_dzl, "
             "jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, gl_djh2, id3) "
             "values (?,'10000001',7,10,10,70,70,0,7,0,1,0,0,'','B1','2027-01-01','','admin','',0)",
             {no});
        // id2 repeats the row's own id, which exists only after the insert, so it takes a second
        // statement.
        exec("update jxc_jhsp set id2=id where j_sn=?", {no});
        // The invoice row is not inserted by hand but comes from the real posting, so the tests
        // cover what the audit of a receipt writes.
        ASSERT_TRUE(AuditPurchaseReceipt(no).ok());
    }
    static TF_Fpcg* openRegister() {
        TF_Fpcg* f = ui::ensureForm(F_Fpcg);
        f->FormActivate();
        return f;
    }
    // Types into the pending page's supplier field and picks the first row.
    static void pickSupplier(TF_Fpcg* f, QLineEdit* field, masterdata::PartyPicker* picker, const QString& typed) {
        // A hidden window cannot give its field the focus, so the register is shown before the
        // supplier is typed.
        f->show();
        field->setFocus();
        field->setText(typed);
        // setText does not emit textEdited, which Qt keeps for typing by the user. Without this
        // line the picker would not learn of the text.
        emit field->textEdited(typed);  // as typed
        // Stops before picking when the panel did not open, since there would be no row to choose.
        ASSERT_TRUE(picker->isShown());
        picker->pickCurrent();
    }
    // The values are captured by copy, because the script runs after this function has returned.
    // The handler is left as the editor proposes it.
    static void typeOwnRow(testing_support::ScriptedModals& modals, double amount, const QDate& date) {
        modals.on(QStringLiteral("TF_Fpcg_Sele"), [=](QDialog* d) {
            auto* e = static_cast<TF_Fpcg_Sele*>(d);
            e->dateCg->setDate(date);
            e->tfpno->setText(QStringLiteral("NO-1"));
            e->tje->setValue(amount);
            e->btnOK->click();
            return e->result();
        });
    }
};

}  // namespace

TEST_F(InvoiceFormsTest, OwnRowsThroughTheEditorAndTheAuditOfAll) {
    // Dated March 3, one day after the own invoice below. That order lets the test see a later
    // row's balance change.
    receipt(QStringLiteral("CJ25030310001"), QStringLiteral("2025-03-03"));
    TF_Fpcg* f = openRegister();
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);
    EXPECT_EQ(f->windowTitle(), "进货发票管理");
    EXPECT_EQ(f->PageControl1->tabText(1), "进货发票统计");
    EXPECT_TRUE(f->pendingViews.detailChosen());
    EXPECT_EQ(f->lNote->text(), "注：修改、删除功能只对单据号以“CP”开头的单据起作用。");

    // No supplier picked yet.
    f->btn_AddClick();
    EXPECT_EQ(msgs->last(), "请选择供货商！");
    // The field is searched by the short code but then shows the name, while partyCode gives the
    // supplier's code.
    pickSupplier(f, f->tghs2, f->picker2, QStringLiteral("HDYY"));
    EXPECT_EQ(f->tghs2->text(), "华东医药");
    EXPECT_EQ(f->partyCode(), kSupplier);

    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("TF_Fpcg_Sele"), [this](QDialog* d) {
        auto* e = static_cast<TF_Fpcg_Sele*>(d);
        EXPECT_EQ(e->windowTitle(), "进货发票设置 ");
        EXPECT_EQ(e->lTitle->text(), "增加进货发票");
        EXPECT_EQ(e->lname->text(), "华东医药");
        // The amount due comes from the receipt's row: 70 owed and nothing invoiced so far.
        EXPECT_EQ(e->lyfje->text(), "70");
        // The proposed number is CP, the date as 250305 and a serial. Setting the date to March 2
        // renumbers it to CP25030210001, so the number always follows the invoice date shown.
        EXPECT_EQ(e->ldjh->text(), "CP25030510001");
        e->dateCg->setDate(QDate(2025, 3, 2));
        EXPECT_EQ(e->ldjh->text(), "CP25030210001");
        e->btnOK->click();
        // The checks come in a fixed order: amount, handler, invoice number. The script mends one
        // at a time, so each click gets past the previous refusal and meets the next.
        EXPECT_EQ(msgs->last(), "开票金额不能为0！");
        e->tje->setValue(30);
        e->comUser->setCurrentIndex(-1);
        e->btnOK->click();
        EXPECT_EQ(msgs->last(), "经办人不能为空！");
        e->comUser->setCurrentIndex(e->comUser->findText(QStringLiteral("张三")));
        // An invoice carries its number.
        e->btnOK->click();
        EXPECT_EQ(msgs->last(), "发票号码不能为空！");
        // After three refusals the result is still 0, so the editor has not been accepted.
        EXPECT_EQ(e->result(), 0);
        // Key events go to the active window's focused field, so the editor is shown and activated
        // before typing.
        testing_support::ShowActive(e);
        e->tfpno->setFocus();
        testing_support::TypeKeys(QStringLiteral("00012345"));
        e->btnOK->click();
        return e->result();
    });
    f->btn_AddClick();
    // An own invoice owes nothing and counts against the balance: with no earlier row, 0 - 30
    // gives -30. fp_check 0 keeps it pending.
    EXPECT_EQ(scalar("select fp_kpje||'|'||fp_ljje||'|'||fp_check from jxc_fpdjb where gl_djh='CP25030210001'"), "30|-30|0");
    ASSERT_TRUE(f->pendingViews.detail->hasRows());
    // The list stands on the new row, so the change below acts on it without a search.
    EXPECT_EQ(f->pendingViews.detail->value(QStringLiteral("gl_djh")), "CP25030210001");

    // Changed through the editor: the number stays.
    modals.on(QStringLiteral("TF_Fpcg_Sele"), [](QDialog* d) {
        auto* e = static_cast<TF_Fpcg_Sele*>(d);
        EXPECT_EQ(e->lTitle->text(), "修改进货发票");
        EXPECT_DOUBLE_EQ(e->tje->value(), 30);
        EXPECT_EQ(e->comUser->currentText(), "张三");  // the row's handler
        e->tje->setValue(25);
        e->btnOK->click();
        return e->result();
    });
    f->btn_ModiClick();
    // The filter on fp_djlx leaves out the receipt's CJ row. A single result with the old number
    // shows that the row was updated, not replaced.
    EXPECT_EQ(scalar("select gl_djh||'|'||fp_kpje from jxc_fpdjb where fp_djlx='CP'"), "CP25030210001|25");
    // In the summary view changes and deletions are refused.
    f->pendingViews.summaryButton->click();
    f->btn_ModiClick();
    EXPECT_EQ(msgs->last(), "修改操作只能在“明细表”进行。");
    f->btn_DeleClick();
    EXPECT_EQ(msgs->last(), "删除操作只能在“明细表”进行。");
    // Back to the detail view, where the list is checked again after the audit.
    f->pendingViews.detailButton->click();

    // "审核全部", after the question: the later receipt's balance follows.
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您的操作将审核当前列表中所有未审核的单据")));
    // The own row of March 2 now comes first with -25, and the receipt of March 3 adds 70: -25 +
    // 70 = 45. The audit must therefore recompute rows dated after the one it lets in.
    EXPECT_EQ(scalar("select fp_ljje from jxc_fpdjb where gl_djh='CJ25030310001'"), "45");
    EXPECT_FALSE(f->pendingViews.detail->hasRows());
}

TEST_F(InvoiceFormsTest, StatementRegistrationExclusionAndRecompute) {
    // One receipt before the statement's period and one inside it, so the statement needs an
    // opening row.
    receipt(QStringLiteral("CJ25020310001"), QStringLiteral("2025-02-03"));
    receipt(QStringLiteral("CJ25030310001"), QStringLiteral("2025-03-03"));
    TF_Fpcg* f = openRegister();
    f->PageControl1->setCurrentIndex(1);
    // The opening row (February's balance) before March's receipt.
    forms::QueryView* d = f->statement.detail;
    // Row 0 is the opening balance, 70 from February, and row 1 the March receipt. The running
    // balance of row 1 is 70 + 70 = 140.
    ASSERT_EQ(d->query()->recordCount(), 2);
    EXPECT_EQ(d->query()->value(0, QStringLiteral("fp_djtxt")).toString(), "期初应开");
    EXPECT_EQ(d->query()->value(0, QStringLiteral("fp_qcje")).toDouble(), 70);
    EXPECT_EQ(d->query()->value(1, QStringLiteral("fp_ljje")).toDouble(), 140);
    // An invalid colour would mean the grid's default, so a valid one shows that the balance cell
    // is marked.
    EXPECT_TRUE(d->grid()->cellTextColor(d->grid()->currentRow(), QStringLiteral("fp_ljje")).isValid());

    // The opening row is neither excluded nor registered.
    d->grid()->setCurrentRow(0);
    // The opening row is a computed sum without a document number. Each command refuses it for its
    // own reason: nothing to exclude, and no receipt to register on.
    f->btn_UnChkClick();
    EXPECT_EQ(msgs->last(), "单据号为空不能排除！");
    f->btn_XgjjClick();
    EXPECT_EQ(msgs->last(), "只能登记采购单的发票信息！");

    // Registering March's receipt: the amount starts at the amount due.
    d->grid()->setCurrentRow(1);
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("TF_Fpcg_Sele2"), [this](QDialog* dlg) {
        auto* r = static_cast<TF_Fpcg_Sele2*>(dlg);
        EXPECT_EQ(r->windowTitle(), "采购发票设置");
        EXPECT_EQ(r->ldjh->text(), "CJ25030310001");
        EXPECT_EQ(r->lrq->text(), "2025-03-03");
        // The proposal is what this receipt still owes, 70, not the running balance of 140.
        EXPECT_DOUBLE_EQ(r->tje->value(), 70);
        // A negative amount is refused here, and the dialog stays open so that the script can
        // correct it to 50.
        r->tje->setValue(-1);
        r->btnOK->click();
        EXPECT_EQ(msgs->last(), "开票金额不能为负数！");
        r->tje->setValue(50);
        r->tfpno->setText(QStringLiteral("FP-9"));
        r->dateCg->setDate(QDate(2025, 3, 10));
        r->btnOK->click();
        return r->result();
    });
    f->btn_XgjjClick();
    // The invoice lowers the balance from 140 to 90, as 70 + 70 - 50. Its own date of March 10
    // goes to fp_kprq, apart from the receipt's date of March 3.
    EXPECT_EQ(scalar("select fp_kpje||'|'||fp_no||'|'||fp_kprq||'|'||fp_ljje from jxc_fpdjb where gl_djh='CJ25030310001'"),
              "50|FP-9|2025-03-10|90");
    EXPECT_EQ(d->value(QStringLiteral("gl_djh")), "CJ25030310001");  // the cursor stays on it
    // Registered again only after the question.
    msgs->answer(ui::IDNO);
    // The row already carries 50, so the button asks before opening the dialog. With No queued,
    // the question stays the last message.
    f->btn_XgjjClick();
    EXPECT_EQ(msgs->last(), "该单据发票已开，需要继续开票吗？");

    // Excluded: pending again, out of the balance.
    msgs->answer(ui::IDYES);
    f->btn_UnChkClick();
    EXPECT_EQ(scalar("select fp_check from jxc_fpdjb where gl_djh='CJ25030310001'"), "0");
    // Only the opening row is left; the March receipt has gone back to the pending rows.
    EXPECT_EQ(d->query()->recordCount(), 1);

    // The recompute dialog over every supplier.
    exec("update jxc_fpdjb set fp_ljje=999 where gl_djh='CJ25020310001'");
    // The wrong balance of 999 is on a row of February 3, so the recompute has to start on or
    // before that day. The dialog takes its date from this field.
    f->period1.from->setDate(QDate(2025, 2, 1));
    modals.on(QStringLiteral("TF_Fpcg_Js"), [this](QDialog* dlg) {
        auto* j = static_cast<TF_Fpcg_Js*>(dlg);
        // No supplier was picked on the statement page, so the dialog covers them all.
        EXPECT_EQ(j->lname->text(), "所有供货商");
        EXPECT_EQ(j->ldate->text(), "2025-02-01");
        // The question belongs to the save click inside the dialog, so its answer is queued here
        // rather than before btn_CxjsClick.
        msgs->answer(ui::IDYES);
        j->btnSave->click();
        EXPECT_EQ(msgs->last(), "重新计算完成！");
        return j->result();
    });
    f->btn_CxjsClick();
    // February's receipt is the first row in the balance, so the 999 is replaced by its own 70.
    EXPECT_EQ(scalar("select fp_ljje from jxc_fpdjb where gl_djh='CJ25020310001'"), "70");

    // The statement prints through its template.
    bool previewed = false;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* p) {
        // At least one page must have been laid out; opening the preview alone is not enough.
        previewed = !static_cast<report::PreviewDialog*>(p)->prepared().pages.isEmpty();
        return int(QDialog::Accepted);
    });
    f->btn_PrinClick();
    EXPECT_TRUE(previewed);
}

TEST_F(InvoiceFormsTest, TheSalesRegistersSide) {
    // The sales register offers the same pages and commands as the purchase one, with its own
    // titles, the prefix XP and customers in place of suppliers.
    TF_Fpxs* f = ui::ensureForm(F_Fpxs);
    f->FormActivate();
    EXPECT_EQ(f->windowTitle(), "销售发票管理");
    EXPECT_EQ(f->lNote->text(), "注：修改、删除功能只对单据号以“XP”开头的单据起作用。");
    EXPECT_EQ(f->btnRChk->text(), "审核单据(&W)");
    EXPECT_EQ(f->btnRUnChk->text(), "单据排除(&Z)");
    f->btn_AddClick();
    EXPECT_EQ(msgs->last(), "请选择客户！");
    // Without "销售发票审核" neither the audit nor the exclusion is offered.
    testing_support::loginClerk(QStringLiteral("wlzk"), QStringLiteral("111111111111110"));
    // Activated again after the login, so that the buttons follow the rights of the clerk now
    // logged in.
    f->FormActivate();
    EXPECT_FALSE(f->btn_Check->isEnabled());
    EXPECT_FALSE(f->btn_UnChk->isEnabled());
}

TEST_F(InvoiceFormsTest, ScreenShotsOfTheRegisters) {
    const testing_support::ScreenShots shots(QStringLiteral("invoices"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    receipt(QStringLiteral("CJ25020310001"), QStringLiteral("2025-02-03"));
    receipt(QStringLiteral("CJ25030310001"), QStringLiteral("2025-03-03"));
    TF_Fpcg* f = openRegister();
    f->show();
    // A supplier must be picked first, or the add command below would stop at its message.
    pickSupplier(f, f->tghs2, f->picker2, QStringLiteral("HDYY"));
    testing_support::ScriptedModals modals;
    typeOwnRow(modals, 30, QDate(2025, 3, 4));
    f->btn_AddClick();
    shots.take(QStringLiteral("fpcg-pending"));
    f->pendingViews.summaryButton->click();
    shots.take(QStringLiteral("fpcg-pending-summary"));
    // The change command works only in the detail view, so the summary is left before the editor
    // is opened for its picture.
    f->pendingViews.detailButton->click();
    shots.takeDialog(modals, "TF_Fpcg_Sele", "fpcg-sele");
    f->btn_ModiClick();
    f->PageControl1->setCurrentIndex(1);
    f->tghs1->setFocus();
    f->tghs1->setText(QStringLiteral("华"));
    // Opens the picker for a single character and leaves it open for the picture, without picking
    // a row.
    emit f->tghs1->textEdited(QStringLiteral("华"));
    shots.take(QStringLiteral("fpcg-picker"));
    f->picker1->hidePanel();
    // Emptied again, so the typed character does not stay behind as a supplier in the statement
    // pictures.
    f->tghs1->clear();
    shots.take(QStringLiteral("fpcg-statement"));
    f->statement.summaryButton->click();
    shots.take(QStringLiteral("fpcg-statement-summary"));
    f->statement.detailButton->click();
    // Row 1 is a receipt. On the opening row, 0, the registration would be refused and its dialog
    // would not open.
    f->statement.detail->grid()->setCurrentRow(1);
    shots.takeDialog(modals, "TF_Fpcg_Sele2", "fpcg-sele2");
    f->btn_XgjjClick();
    shots.takeDialog(modals, "TF_Fpcg_Js", "fpcg-js");
    f->btn_CxjsClick();
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        auto* p = static_cast<report::PreviewDialog*>(d);
        // Given a path, the preview writes the statement straight to that PDF file.
        p->btnPdfClick(qEnvironmentVariable("STOCKARA_SHOTS") + QStringLiteral("/fpcgmxb.pdf"));
        return int(QDialog::Accepted);
    });
    f->btn_PrinClick();
    f->hide();
    // The sales register is pictured without entries of its own, as this test creates purchase
    // data only.
    TF_Fpxs* x = ui::ensureForm(F_Fpxs);
    x->show();
    shots.take(QStringLiteral("fpxs-pending"));
    x->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("fpxs-statement"));
    x->hide();
}
