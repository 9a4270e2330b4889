// The cash and bank windows as the operator uses them: the journal opening
// on its statistics, a payment entered and found on the pending page, a
// transfer that cannot be modified, the audit and un-audit behind their
// questions and right, the accounts list with its dialogs, and the voucher
// printed with its digit boxes.
#include "finance/xjyh.h"
#include "finance/xjyh_jk.h"
#include "finance/yhzh.h"

#include "forms/queryform.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "finance_forms_fixture.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

// Plays the operator against the journal and accounts windows and checks the result in the
// database, the lists and the messages. A handler is registered under a dialog's class name before
// the click that opens it; it fills the dialog, presses its button and returns the result the
// caller sees. Answers to yes/no questions are likewise set before the click that asks. Within a
// test the steps build on each other's rows, and cs_shdj decides whether a voucher is audited as
// it is saved, so the order of steps matters.
class CashFormsTest : public FinanceFormsTest {
protected:
    // ensureForm supplies the window held in the global F_Xjyh. FormActivate is called by hand
    // because the window is not shown here, and the tests rely on the state it sets up.
    static TF_Xjyh* openJournal() {
        TF_Xjyh* f = ui::ensureForm(F_Xjyh);
        f->FormActivate();
        return f;
    }
    // Answers the payment or receipt dialog: account, amount, handler, date, then F5.
    static void fillVoucher(testing_support::ScriptedModals& modals, const char* dialog, const QString& account,
                            double amount, const QDate& date) {
        // The handler runs only when a later click opens the dialog, after this helper has
        // returned, so account, amount and date are captured by value; references to them would
        // dangle.
        modals.on(QString::fromLatin1(dialog), [=](QDialog* d) {
            // The cast is unchecked, so the name passed must belong to a VoucherDialog, as with
            // TF_Xjyh_Ck and TF_Xjyh_Jk. The transfer dialog has its own type and its own
            // handlers.
            auto* v = static_cast<VoucherDialog*>(d);
            v->FormActivate();
            // findText gives -1 for a text not in the box, and setting -1 clears the choice, so a
            // misspelt account shows up later as a failed save and not here.
            v->comYhzh->setCurrentIndex(v->comYhzh->findText(account));
            v->tje->setValue(amount);
            v->comUser->setCurrentIndex(v->comUser->findText(QStringLiteral("张三")));
            // The date goes into the voucher number: 5 March 2025 gives XC25030510001, 5 March
            // 2024 gives XC24030510001.
            v->tdate->setDate(date);
            v->btnOK->click();
            return v->result();
        });
    }
    static void selectRow(forms::QueryView* v, const QString& field, const QVariant& value) {
        // A failed ASSERT_TRUE leaves only this helper; the test that called it runs on without
        // the grid row having been set.
        ASSERT_TRUE(v->query()->locate(field, value)) << value.toString().toStdString();
        // locate moves the query, not the grid's selection, so the grid is set to the same record
        // before a button acts on the current row.
        v->grid()->setCurrentRow(v->query()->recNo());
    }
};

}  // namespace

TEST_F(CashFormsTest, JournalOpensOnTheStatisticsAndEntersAPayment) {
    TF_Xjyh* f = openJournal();
    // Page 1 holds the statistics, page 0 the pending vouchers.
    EXPECT_EQ(f->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(f->stats.detailChosen());
    EXPECT_EQ(f->comYhzh1->currentText(), "全部账户");
    EXPECT_EQ(f->comYhzh2->currentText(), "全部账户");
    // Seven accounts plus the "全部账户" entry make eight.
    EXPECT_EQ(f->comYhzh2->count(), 8);
    EXPECT_EQ(f->period2.from->date(), QDate(2025, 3, 1));
    EXPECT_EQ(f->period2.to->date(), QDate(2025, 3, 5));
    EXPECT_TRUE(f->btn_Check->isEnabled());

    testing_support::ScriptedModals modals;
    fillVoucher(modals, "TF_Xjyh_Ck", QStringLiteral("现金"), 1234.56, QDate(2025, 3, 5));
    f->PageControl1->setCurrentIndex(0);
    f->btn_ChukClick();
    // The dialog takes 1234.56 as a positive amount, but a payment is stored as -1234.56. The 0 is
    // xj_chk before the audit.
    EXPECT_EQ(scalar("select gl_djh||'|'||xj_je||'|'||xj_chk||'|'||u_name from jxc_xjyh where xj_dlx='现金银行付款'"),
              "XC25030510001|-1234.56|0|张三");
    ASSERT_TRUE(f->pending->hasRows());
    EXPECT_EQ(f->pending->value(QStringLiteral("gl_djh")), "XC25030510001");
    // Reopened for a change it shows the amount as entered.
    modals.on(QStringLiteral("TF_Xjyh_Ck"), [](QDialog* d) {
        auto* v = static_cast<VoucherDialog*>(d);
        v->FormActivate();
        // The sign is turned back for editing: -1234.56 in the table is 1234.56 in the box. Saving
        // 1000 then writes -1000 to the same voucher number.
        EXPECT_DOUBLE_EQ(v->tje->value(), 1234.56);
        EXPECT_EQ(v->comYhzh->currentText(), "现金");
        v->tje->setValue(1000);
        v->btnOK->click();
        return v->result();
    });
    f->btn_ModiClick();
    EXPECT_EQ(scalar("select xj_je from jxc_xjyh where gl_djh='XC25030510001'"), "-1000");

    // A zero amount: refused, the dialog stays.
    modals.on(QStringLiteral("TF_Xjyh_Jk"), [this](QDialog* d) {
        auto* v = static_cast<VoucherDialog*>(d);
        v->FormActivate();
        v->btnOK->click();
        EXPECT_EQ(msgs->last(), "金额必须填写！");
        // An invalid form result shows that the refused click handed nothing to the caller. The
        // handler then ends the dialog as rejected itself, and no receipt row may exist
        // afterwards.
        EXPECT_FALSE(v->formResult().isValid());
        return int(QDialog::Rejected);
    });
    f->btn_RukuanClick();
    EXPECT_EQ(countRows("jxc_xjyh", "xj_dlx='现金银行收款'"), 0);

    // Audited behind its question; the pending page empties.
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_EQ(msgs->last(), "您确定要审核当前信息吗！");
    EXPECT_EQ(scalar("select xj_chk from jxc_xjyh where gl_djh='XC25030510001'"), "1");
    // This was the only voucher, and once audited it no longer belongs on the pending page; the
    // un-audit below therefore has to find it in the statistics.
    EXPECT_FALSE(f->pending->hasRows());

    // On the statistics page it is un-audited again.
    f->PageControl1->setCurrentIndex(1);
    selectRow(f->stats.detail, QStringLiteral("gl_djh"), QStringLiteral("XC25030510001"));
    msgs->answer(ui::IDYES);
    f->btn_UnChkClick();
    EXPECT_EQ(scalar("select xj_chk from jxc_xjyh where gl_djh='XC25030510001'"), "0");
}

TEST_F(CashFormsTest, TransfersRefusalsDeletionAndTheAuditAtSave) {
    // With audit at save on, the receipt below counts in the balance without a click on the audit
    // button. It is switched off again before the transfer, which has to stay pending so that it
    // can be selected and deleted there.
    cs_shdj = QStringLiteral("True");
    TF_Xjyh* f = openJournal();
    testing_support::ScriptedModals modals;
    // A receipt audited at once: the balance of "现金" is 500.
    fillVoucher(modals, "TF_Xjyh_Jk", QStringLiteral("现金"), 500, QDate(2025, 3, 1));
    f->btn_RukuanClick();
    EXPECT_EQ(GetAccountBalance(QStringLiteral("现金")), "500");
    cs_shdj = QStringLiteral("False");

    // Transfers: one account for both is refused first; then 600 is too much.
    int step = 0;
    // Capturing by reference is sound here, since the handler runs inside btn_YhzzClick while step
    // is still in scope.
    modals.on(QStringLiteral("TF_Xjyh_Zz"), [&](QDialog* d) {
        auto* z = static_cast<TF_Xjyh_Zz*>(d);
        z->FormActivate();
        z->comOut->setCurrentIndex(z->comOut->findText(QStringLiteral("现金")));
        z->comIn->setCurrentIndex(z->comIn->findText(QStringLiteral("现金")));
        z->btnOK->click();
        EXPECT_EQ(msgs->last(), "出款、入款不能为同一个账户！");
        z->comIn->setCurrentIndex(z->comIn->findText(QStringLiteral("工行帐号")));
        z->tje->setValue(600);
        z->btnOK->click();
        EXPECT_EQ(msgs->last(), "转出的金额不能大于出款账户中的金额！");
        // The whole balance may be moved: 600 against 500 is refused, 500 against 500 passes.
        z->tje->setValue(500);
        z->btnOK->click();
        ++step;
        return z->result();
    });
    f->PageControl1->setCurrentIndex(0);
    f->btn_YhzzClick();
    // Shows that the handler ran to its end exactly once; without it, a dialog that never opened
    // would skip the checks inside unnoticed.
    EXPECT_EQ(step, 1);
    // One transfer is two rows under one number, one for each account.
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh='XZ25030510001' and xj_chk='0'"), 2);
    // A transfer is not modified; deleting it takes both rows, after a No first.
    selectRow(f->pending, QStringLiteral("gl_djh"), QStringLiteral("XZ25030510001"));
    f->btn_ModiClick();
    EXPECT_EQ(msgs->last(), "只能修改出款和入款信息！");
    msgs->answer(ui::IDNO);
    f->btn_DeleClick();
    // The question must have No as its default button, so that a hasty Enter deletes nothing.
    EXPECT_EQ(msgs->shown().back().flags & ui::MB_DEFBUTTON2, ui::MB_DEFBUTTON2);
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh='XZ25030510001'"), 2);
    msgs->answer(ui::IDYES);
    f->btn_DeleClick();
    // One row was selected, yet both must go; half a transfer would leave the two accounts out of
    // balance.
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh='XZ25030510001'"), 0);

    // Without "现金银行审核" the audit buttons are off, and a voucher entered
    // while the audit at save is on waits, with a notice.
    testing_support::loginClerk(QStringLiteral("rcgl"), QStringLiteral("1111111111110"));
    // The buttons follow the rights of whoever is logged in, so the window is activated again
    // after the change of user.
    f->FormActivate();
    EXPECT_FALSE(f->btn_Check->isEnabled());
    EXPECT_FALSE(f->btn_UnChk->isEnabled());
    EXPECT_FALSE(f->btnRChk->isEnabled());
    cs_shdj = QStringLiteral("True");
    fillVoucher(modals, "TF_Xjyh_Ck", QStringLiteral("现金"), 20, QDate(2025, 3, 5));
    f->btn_ChukClick();
    EXPECT_EQ(msgs->last(), "您没有审核现金银行单据的权限，单据已保存为“未审核”状态！");
    // The setting asks for an audit at save but the clerk lacks the right: the voucher is kept
    // with xj_chk 0 and not refused.
    EXPECT_EQ(scalar("select xj_chk from jxc_xjyh where xj_dlx='现金银行付款'"), "0");
}

TEST_F(CashFormsTest, AccountsListDialogsAndProtection) {
    TF_Yhzh* f = ui::ensureForm(F_Yhzh);
    f->FormActivate();
    EXPECT_EQ(f->listQuery()->recordCount(), 7);
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("TF_Yhzh_Add"), [this](QDialog* d) {
        auto* a = static_cast<TF_Yhzh_Add*>(d);
        a->FormActivate();
        a->tname->setText(QStringLiteral("招行帐号"));
        // A name without a type is refused first. In the next attempt the name is new and only the
        // type is taken, so the type alone is enough to count as a duplicate.
        a->btnOK->click();
        EXPECT_EQ(msgs->last(), "账户类型必须填写！");
        a->ttype->setText(QStringLiteral("现金"));  // the type of "现金"
        a->btnOK->click();
        EXPECT_EQ(msgs->last(), "账户名称或账户类型不能重复！");
        a->ttype->setText(QStringLiteral("招行合计"));
        a->tje->setValue(500);
        a->tdate->setDate(QDate(2024, 1, 1));
        a->btnOK->click();
        return a->result();
    });
    f->btnAddClick();
    // The list stands on the new account after the save, with the code following the seven
    // existing ones.
    EXPECT_EQ(f->currentValue(QStringLiteral("yh_sn")), "100008");
    EXPECT_EQ(GetAccountBalance(QStringLiteral("招行帐号")), "500");

    // "现金" is neither modified nor deleted.
    ASSERT_TRUE(f->listQuery()->locate(QStringLiteral("yh_name"), QStringLiteral("现金")));
    f->grid()->setCurrentRow(f->listQuery()->recNo());
    // No handler for TF_Yhzh_Modi is registered yet, as the refusal is expected before any dialog
    // opens.
    f->btnModiClick();
    EXPECT_EQ(msgs->last(), "“现金”不能修改！");
    f->btnDeleClick();
    EXPECT_EQ(msgs->last(), "该账户是系统内置账户，不能删除！");

    // A rename of the new account; the amount is offered while it has no business.
    ASSERT_TRUE(f->listQuery()->locate(QStringLiteral("yh_name"), QStringLiteral("招行帐号")));
    f->grid()->setCurrentRow(f->listQuery()->recNo());
    modals.on(QStringLiteral("TF_Yhzh_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Yhzh_Modi*>(d);
        m->FormActivate();
        // isHidden asks whether the field itself was hidden; isVisible would also depend on its
        // window being on screen.
        EXPECT_FALSE(m->tje->isHidden());
        EXPECT_DOUBLE_EQ(m->tje->value(), 500);
        m->tname->setText(QStringLiteral("招商银行"));
        m->tje->setValue(600);
        m->btnOK->click();
        return m->result();
    });
    f->btnModiClick();
    EXPECT_EQ(f->currentValue(QStringLiteral("yh_name")), "招商银行");
    // The balance is looked up by account name, so this checks both the rename and the new amount.
    EXPECT_EQ(GetAccountBalance(QStringLiteral("招商银行")), "600");

    // Its opening amount through "期初金额"; then deleted behind its question.
    modals.on(QStringLiteral("TF_Yhzh_Qcjz"), [](QDialog* d) {
        auto* q = static_cast<TF_Yhzh_Qcjz*>(d);
        EXPECT_EQ(q->lname->text(), "招商银行");
        q->tje->setValue(700);
        q->btnOK->click();
        return q->result();
    });
    f->btnQcjeClick();
    // The opening amount replaces the earlier one: 600 becomes 700, not 1300.
    EXPECT_EQ(GetAccountBalance(QStringLiteral("招商银行")), "700");
    msgs->answer(ui::IDYES);
    f->btnDeleClick();
    EXPECT_EQ(msgs->last(), "您确定要删除该银行账户吗！");
    EXPECT_EQ(countRows("jxc_yhzh"), 7);
    // The account's opening amount must not leave rows behind in the journal under its name.
    EXPECT_EQ(countRows("jxc_xjyh", "xj_kmmc='招商银行'"), 0);
}

TEST_F(CashFormsTest, AStoredVoucherPrintsItsDigitBoxes) {
    TF_Xjyh* f = openJournal();
    testing_support::ScriptedModals modals;
    fillVoucher(modals, "TF_Xjyh_Ck", QStringLiteral("现金"), 1234.56, QDate(2024, 3, 5));
    // The pending page lists by period, so its start is moved back to take in a voucher dated 5
    // March 2024; this must happen before the save, after which the list is checked.
    f->period1.from->setDate(QDate(2024, 3, 1));
    f->btn_ChukClick();
    ASSERT_TRUE(f->pending->hasRows());
    QStringList texts;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        auto* p = static_cast<report::PreviewDialog*>(d);
        // The text is gathered from the prepared pages, so nothing has to be drawn or printed. The
        // handler only collects; the checks follow once the preview has closed.
        for (const auto& page : p->prepared().pages)
            for (const auto& item : page.items) texts << item.text;
        return int(QDialog::Accepted);
    });
    f->btn_ChaKanClick();
    ASSERT_FALSE(texts.isEmpty());
    const QString all = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QStringLiteral("付款单"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("XC24030510001")));
    // The amount in words is that of 1234.56, without the minus sign of the stored payment.
    EXPECT_TRUE(all.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"))) << all.toStdString();
    // This asks the list, not the joined text, so the sign must stand as an item of its own, as it
    // does in a digit box.
    EXPECT_TRUE(texts.contains(QStringLiteral("￥")));
}

TEST_F(CashFormsTest, ScreenShotsOfTheCashWindows) {
    const testing_support::ScreenShots shots(QStringLiteral("cash"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Xjyh* f = ui::ensureForm(F_Xjyh);
    testing_support::ScriptedModals modals;
    fillVoucher(modals, "TF_Xjyh_Jk", QStringLiteral("现金"), 5000, QDate(2025, 3, 1));
    f->FormActivate();
    f->btn_RukuanClick();
    // The receipt is audited and the payment after it is not, so the pictures have a voucher in
    // each state.
    msgs->answer(ui::IDYES);
    f->PageControl1->setCurrentIndex(0);
    f->btn_CheckClick();
    fillVoucher(modals, "TF_Xjyh_Ck", QStringLiteral("现金"), 1234.56, QDate(2025, 3, 5));
    f->btn_ChukClick();
    f->show();
    f->PageControl1->setCurrentIndex(0);
    shots.take(QStringLiteral("xjyh-pending"));
    f->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("xjyh-detail"));
    f->stats.summaryButton->click();
    shots.take(QStringLiteral("xjyh-summary"));
    // takeDialog takes over the dialog name from the handler fillVoucher registered, so the next
    // click takes a picture instead of entering another voucher.
    shots.takeDialog(modals, "TF_Xjyh_Ck", "xjyh-ck", [](QDialog* d) { static_cast<VoucherDialog*>(d)->FormActivate(); });
    f->PageControl1->setCurrentIndex(0);
    f->btn_ChukClick();
    shots.takeDialog(modals, "TF_Xjyh_Jk", "xjyh-jk", [](QDialog* d) { static_cast<VoucherDialog*>(d)->FormActivate(); });
    f->btn_RukuanClick();
    shots.takeDialog(modals, "TF_Xjyh_Zz", "xjyh-zz", [](QDialog* d) { static_cast<TF_Xjyh_Zz*>(d)->FormActivate(); });
    f->btn_YhzzClick();
    // The voucher's preview, and its PDF.
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        auto* p = static_cast<report::PreviewDialog*>(d);
        // The variable is read directly for the PDF's folder; the test gets this far only when
        // pictures are wanted.
        p->btnPdfClick(qEnvironmentVariable("STOCKARA_SHOTS") + QStringLiteral("/cash-voucher.pdf"));
        p->show();
        shots.take(QStringLiteral("xjyhd-preview"));
        p->hide();
        return int(QDialog::Accepted);
    });
    f->btn_ChaKanClick();
    f->hide();

    TF_Yhzh* y = ui::ensureForm(F_Yhzh);
    y->show();
    shots.take(QStringLiteral("yhzh"));
    shots.takeDialog(modals, "TF_Yhzh_Add", "yhzh-add", [](QDialog* d) { static_cast<TF_Yhzh_Add*>(d)->FormActivate(); });
    y->btnAddClick();
    // An account other than "现金" is chosen because that one is refused before the change dialog
    // opens.
    ASSERT_TRUE(y->listQuery()->locate(QStringLiteral("yh_name"), QStringLiteral("工行帐号")));
    y->grid()->setCurrentRow(y->listQuery()->recNo());
    shots.takeDialog(modals, "TF_Yhzh_Modi", "yhzh-modi");
    y->btnModiClick();
    shots.takeDialog(modals, "TF_Yhzh_Qcjz", "yhzh-qcjz");
    y->btnQcjeClick();
    y->hide();
}
