// The expense and income window, its editors, the type and department lists
// they open, and the fixed-asset register, as the operator uses them.
#include "finance/dept.h"
#include "finance/fyjsr.h"
#include "finance/fyjsr_add.h"
#include "finance/fylx.h"
#include "finance/gdzc.h"

#include "forms/queryform.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/core/context.h"
#include "services/finance/assets.h"
#include "services/finance/expenses.h"
#include "finance_forms_fixture.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

// Each test scripts the modal dialogs by class name and the message box answers through msgs
// before the click that needs them, because that click does not return until the dialog or
// question is finished. The results are then read from the database, from the lists of the window,
// or from the last message shown.
class ExpenseFormsTest : public FinanceFormsTest {
protected:
    // Answers an expense or income editor: type, amount, handler, then F5.
    static void fillEditor(testing_support::ScriptedModals& modals, const char* dialog, const QString& type, double amount,
                           const QString& account = QStringLiteral("现金")) {
        // Captured by value, because the script runs only when a later click opens the dialog; by
        // then fillEditor has returned and references to its parameters would dangle.
        modals.on(QString::fromLatin1(dialog), [=](QDialog* d) {
            auto* e = static_cast<ExpenseEditor*>(d);
            e->FormActivate();
            // findText gives -1 for a text that is not in the list, and index -1 clears the box. A
            // misspelt type, account or handler therefore does not stop here but shows up in the
            // checks after the click.
            e->comFy->setCurrentIndex(e->comFy->findText(type));
            e->comYhzh->setCurrentIndex(e->comYhzh->findText(account));
            e->tje->setValue(amount);
            e->comUser->setCurrentIndex(e->comUser->findText(QStringLiteral("张三")));
            e->btnOK->click();
            // The OK click sets the result when the editor accepts the entry. A refused entry
            // leaves it at 0, which equals QDialog::Rejected, so the window sees a cancelled
            // editor.
            return e->result();
        });
    }
    // Activates the form directly instead of showing it, so the tests can drive its controls and
    // handlers without a visible window.
    static TF_Fyjsr* openWindow() {
        TF_Fyjsr* f = ui::ensureForm(F_Fyjsr);
        f->FormActivate();
        return f;
    }
};

}  // namespace

TEST_F(ExpenseFormsTest, EntryAuditOfTheListedAndUnaudit) {
    TF_Fyjsr* f = openWindow();
    // The window starts on page 1, the statistics, with the detail view chosen. Page 0 holds the
    // pending list that the entry steps work on.
    EXPECT_EQ(f->PageControl1->currentIndex(), 1);
    EXPECT_TRUE(f->stats.detailChosen());
    EXPECT_EQ(f->comType1->itemText(0), "全部项目");
    EXPECT_EQ(f->comDept1->itemText(0), "所有部门");
    // The count includes the leading "全部项目", so seven types remain.
    EXPECT_EQ(f->comType1->count(), 8);

    testing_support::ScriptedModals modals;
    // Expense and income use the same editor class but different dialog names, so each needs its
    // own script.
    fillEditor(modals, "TF_Fyjsr_Add", QStringLiteral("运费"), 100);
    f->PageControl1->setCurrentIndex(0);
    f->btn_ZjfyClick();
    fillEditor(modals, "TF_Fyjsr_Add1", QStringLiteral("挂号费"), 40);
    f->btn_ZjsrClick();
    // The editor takes a positive amount in both cases and the sign is added on saving: 100 spent
    // is stored as -100, 40 received as 40. A number is the prefix, the date as 250305 and a
    // serial; both documents get 10001, so FY and SR count separately.
    EXPECT_EQ(scalar("select group_concat(gl_djh||':'||fy_je||':'||fy_lx, ' ') from jxc_yyfy"),
              "FY25030510001:-100:运费 SR25030510001:40:挂号费");
    EXPECT_EQ(f->pending->query()->recordCount(), 2);

    // "审核全部" under a type filter audits what the list shows only.
    f->comType1->setCurrentIndex(f->comType1->findText(QStringLiteral("挂号费")));
    f->btnSearch1Click();
    // The count falls from 2 to 1 before the audit, which proves that the filter is in force and
    // that only the income document is listed.
    EXPECT_EQ(f->pending->query()->recordCount(), 1);
    // Queued before the click, since the question is asked while btn_CheckClick runs.
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    // The expense hidden by the filter stays at 0; only the listed income document turns to 1.
    EXPECT_EQ(scalar("select group_concat(gl_djh||':'||fy_chk, ' ') from jxc_yyfy"), "FY25030510001:0 SR25030510001:1");
    // The audit also writes a cash journal row, tied to the document by gl_djh. The un-audit
    // further down has to find and remove this same row.
    EXPECT_EQ(scalar("select xj_je||'|'||xj_dlx from jxc_xjyh where gl_djh='SR25030510001'"), "40|收入收款");

    // Changed through its editor: it opens with the amount as entered.
    f->comType1->setCurrentIndex(0);
    f->btnSearch1Click();
    modals.on(QStringLiteral("TF_Fyjsr_Add"), [](QDialog* d) {
        auto* e = static_cast<ExpenseEditor*>(d);
        e->FormActivate();
        // The stored -100 must come back as 100. If the sign were shown, saving again would turn
        // the expense around.
        EXPECT_DOUBLE_EQ(e->tje->value(), 100);
        EXPECT_EQ(e->comFy->currentText(), "运费");
        EXPECT_EQ(e->comUser->currentText(), "张三");
        e->tje->setValue(120);
        e->btnOK->click();
        return e->result();
    });
    f->btn_ModiClick();
    // The same document number now holds -120, so the change updated the row and put the sign back
    // on the new 120.
    EXPECT_EQ(scalar("select fy_je from jxc_yyfy where gl_djh='FY25030510001'"), "-120");

    // Un-audited on the statistics page: the journal row goes.
    f->PageControl1->setCurrentIndex(1);
    // ASSERT stops the test when the document is missing; otherwise the click below would un-audit
    // whichever row happened to be current.
    ASSERT_TRUE(f->stats.detail->query()->locate(QStringLiteral("gl_djh"), QStringLiteral("SR25030510001")));
    // The grid's row is set from the query's record number, so that both point to the document
    // just located.
    f->stats.detail->grid()->setCurrentRow(f->stats.detail->query()->recNo());
    msgs->answer(ui::IDYES);
    f->btn_UnChkClick();
    // The document itself stays and only loses its audit mark; the journal row is deleted.
    EXPECT_EQ(scalar("select fy_chk from jxc_yyfy where gl_djh='SR25030510001'"), "0");
    EXPECT_EQ(countRows("jxc_xjyh", "gl_djh='SR25030510001'"), 0);
}

TEST_F(ExpenseFormsTest, EditorRefusalsPrintAndTheDepartmentAndTypeLists) {
    TF_Fyjsr* f = openWindow();
    f->PageControl1->setCurrentIndex(0);
    // The dialogs nest: the expense editor opens the department list, the list opens the
    // department entry, and the print button opens the preview. One click on btn_ZjfyClick runs
    // them all, so every script must be in place before it.
    testing_support::ScriptedModals modals;
    // A new department from the editor comes back selected; a failing
    // check of the print command keeps the editor open.
    modals.on(QStringLiteral("TF_Dept_Sele"), [](QDialog* d) {
        auto* s = static_cast<TF_Dept_Sele*>(d);
        s->FormActivate();
        s->tname->setText(QStringLiteral("药房"));
        s->btnSave->click();
        return s->result();
    });
    modals.on(QStringLiteral("TF_Dept"), [](QDialog* d) {
        auto* l = static_cast<TF_Dept*>(d);
        l->FormActivate();
        // Opens TF_Dept_Sele, whose script runs to its end inside this call. The OK that follows
        // hands the new department back to the editor.
        l->btnAddClick();
        l->btnOKClick();
        return l->result();
    });
    // Captured by reference and set by the preview script. It starts as false, so a preview that
    // never opens fails the test just as an empty one does.
    bool previewed = false;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        previewed = !static_cast<report::PreviewDialog*>(d)->prepared().pages.isEmpty();
        return int(QDialog::Accepted);
    });
    modals.on(QStringLiteral("TF_Fyjsr_Add"), [this](QDialog* d) {
        auto* e = static_cast<ExpenseEditor*>(d);
        e->FormActivate();
        // Nothing has been typed yet, so the missing amount is refused. The editor stays open and
        // the script goes on with the same dialog.
        e->btnOK->click();
        EXPECT_EQ(msgs->last(), "金额必须填写！");
        e->tje->setValue(1234.56);
        e->comDept->setCurrentIndex(e->comDept->findText(finance::kNewDepartmentItem));
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user. It is emitted by hand so that the entry opens the department list.
        e->comDept->activated(e->comDept->currentIndex());
        EXPECT_EQ(e->comDept->currentText(), "药房");
        // The entry for a new department must still come last after the list has been refilled
        // with "药房".
        EXPECT_EQ(e->comDept->itemText(e->comDept->count() - 1), finance::kNewDepartmentItem);
        e->comUser->setCurrentIndex(-1);
        e->btnPrin->click();
        EXPECT_EQ(msgs->last(), "请选择经办人！");
        // An invalid form result shows that the refused print has not completed the editor.
        EXPECT_FALSE(e->formResult().isValid());
        e->comUser->setCurrentIndex(0);
        // No OK click follows, yet the document is found in the database afterwards: printing
        // saves it as well as previewing it.
        e->btnPrin->click();
        return e->result();
    });
    f->btn_ZjfyClick();
    // The join goes through the stored de_sn, so it finds the name only if the document carries
    // the code of the department just created.
    EXPECT_EQ(scalar("select d.de_name from jxc_yyfy y join jxc_dept d on d.de_sn=y.de_sn"), "药房");
    EXPECT_TRUE(previewed);

    // The type list from the income editor: a new income type, then the same
    // name from the expense editor refused; the built-ins stay.
    modals.on(QStringLiteral("TF_Fylx_Sele"), [this](QDialog* d) {
        auto* s = static_cast<TF_Fylx_Sele*>(d);
        s->FormActivate();
        s->tname->setText(QStringLiteral("租金收入"));
        s->tnote->setText(QStringLiteral("房屋出租"));
        s->btnSave->click();
        return s->result();
    });
    modals.on(QStringLiteral("TF_Fylx"), [](QDialog* d) {
        auto* l = static_cast<TF_Fylx*>(d);
        l->FormActivate();
        l->btnAddClick();
        l->btnOKClick();
        return l->result();
    });
    modals.on(QStringLiteral("TF_Fyjsr_Add1"), [](QDialog* d) {
        auto* e = static_cast<ExpenseEditor*>(d);
        e->FormActivate();
        // Runs the type list and, inside it, the entry dialog, both scripted above. When it
        // returns, the new type is already chosen in the editor.
        e->btnFyClick();
        EXPECT_EQ(e->comFy->currentText(), "租金收入");
        // The income document is dropped, but the type remains, since the inner dialog has already
        // saved it.
        return int(QDialog::Rejected);
    });
    f->btn_ZjsrClick();
    // The entry script never sets a direction. The 1 in fy_fx comes from the list having been
    // opened by the income editor.
    EXPECT_EQ(scalar("select fy_fx||'|'||fy_note from jxc_fylx where fy_lx='租金收入'"), "1|房屋出租");
    modals.on(QStringLiteral("TF_Fylx"), [this](QDialog* d) {
        auto* l = static_cast<TF_Fylx*>(d);
        l->FormActivate();
        l->btnAddClick();
        // Read after btnAddClick has returned, so the entry dialog is closed by then and its
        // refusal is still the last message.
        EXPECT_EQ(msgs->last(), "类型已经存在，不能加入！");
        return int(QDialog::Rejected);
    });
    modals.on(QStringLiteral("TF_Fylx_Sele"), [](QDialog* d) {
        auto* s = static_cast<TF_Fylx_Sele*>(d);
        s->FormActivate();
        s->tname->setText(QStringLiteral("租金收入"));
        s->btnSave->click();
        // The refused save leaves the dialog without an accepted result, so the script cancels it
        // explicitly.
        return int(QDialog::Rejected);
    });
    // The expense editor serves only as the way into the type list, so nothing is filled in and no
    // document is saved.
    modals.on(QStringLiteral("TF_Fyjsr_Add"), [](QDialog* d) {
        static_cast<ExpenseEditor*>(d)->btnFyClick();
        return int(QDialog::Rejected);
    });
    f->btn_ZjfyClick();
    // Still one row: a type name must be unique across expense and income, not just within one
    // direction.
    EXPECT_EQ(countRows("jxc_fylx", "fy_lx='租金收入'"), 1);
}

TEST_F(ExpenseFormsTest, TypesProtectTheBuiltInsAndCarryARename) {
    // A booked expense of 8 puts "运费" in use. The deletion checks below depend on it.
    ASSERT_TRUE(finance::AddExpense(finance::ExpenseKind::Expense,
                                    {QStringLiteral("运费"), QStringLiteral("100002"), QStringLiteral("100001"),
                                     finance::kNoAccount, QStringLiteral("2025-03-05"), {}, 8})
                    .outcome.ok());
    TF_Fylx* l = ui::ensureForm(F_Fylx);
    // Kind 0 is the expense side. It is set before the activation, and all the types selected
    // below belong to it.
    l->setKind(QStringLiteral("0"));
    l->FormActivate();
    // ASSERT_TRUE returns from the function it stands in, here the lambda. A missing name
    // therefore marks the test as failed and leaves the current row where it was.
    auto select = [&](const QString& name) {
        ASSERT_TRUE(l->listQuery()->locate(QStringLiteral("fy_lx"), name));
        l->grid()->setCurrentRow(l->listQuery()->recNo());
    };
    // "费用" has no documents, so this refusal can only come from its being built in; "运费" below is
    // refused because it is in use.
    select(QStringLiteral("费用"));
    l->btnDelClick();
    EXPECT_EQ(msgs->last(), "系统内置类型，不能删除！");
    select(QStringLiteral("运费"));
    l->btnDelClick();
    EXPECT_EQ(msgs->last(), "该项目类型已发生业务，不能删除！");
    testing_support::ScriptedModals modals;
    // The script reads this variable by reference each time the dialog opens. One script thus
    // serves both renames, first the forbidden one and then the allowed one.
    QString rename = QStringLiteral("费用改名");
    modals.on(QStringLiteral("TF_Fylx_Sele"), [&](QDialog* d) {
        auto* s = static_cast<TF_Fylx_Sele*>(d);
        s->FormActivate();
        s->tname->setText(rename);
        s->btnSave->click();
        return s->result();
    });
    select(QStringLiteral("费用"));
    l->btnModiClick();
    EXPECT_EQ(msgs->last(), "系统内置类型，不能修改名称！");
    EXPECT_EQ(countRows("jxc_fylx", "fy_lx='费用'"), 1);
    // A rename reaches the documents, so the type stays in use.
    rename = QStringLiteral("货运费");
    select(QStringLiteral("运费"));
    l->btnModiClick();
    // Documents hold the type by its name, not by a key. Without carrying the rename over, the
    // expense would keep "运费", and the check for use would no longer find it under "货运费".
    EXPECT_EQ(scalar("select fy_lx from jxc_yyfy"), "货运费");
    // Selected again under its new name, which also shows that the list was refreshed.
    select(QStringLiteral("货运费"));
    l->btnDelClick();
    EXPECT_EQ(msgs->last(), "该项目类型已发生业务，不能删除！");
    // An unused type is deleted behind its question.
    select(QStringLiteral("包装费"));
    msgs->answer(ui::IDYES);
    l->btnDelClick();
    // The question is still the last message, so the deletion finished without a further notice.
    EXPECT_EQ(msgs->last(), "您确定要删除该类型信息吗！");
    EXPECT_EQ(countRows("jxc_fylx", "fy_lx='包装费'"), 0);
}

TEST_F(ExpenseFormsTest, AssetRegisterAndItsNumberBox) {
    TF_Gdzc* f = ui::ensureForm(F_Gdzc);
    f->FormActivate();
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("TF_Gdzc_Zj"), [this](QDialog* d) {
        auto* z = static_cast<TF_Gdzc_Zj*>(d);
        z->FormActivate();
        // The number box accepts at most 16 characters.
        EXPECT_EQ(z->tbh->maxLength(), 16);
        z->btnOK->click();
        EXPECT_EQ(msgs->last(), "金额不能为0！");
        z->tbh->setText(QStringLiteral("ZC001"));
        // Called by hand, because setting the text from code moves no focus. ZC001 is not
        // registered yet, so there is nothing to copy and the fields are typed in.
        z->tbhExit();
        z->tmc->setText(QStringLiteral("冷藏柜"));
        z->tlx->setText(QStringLiteral("设备"));
        z->tbm->setText(QStringLiteral("药房"));
        z->tje->setValue(3000);
        z->btnOK->click();
        return z->result();
    });
    f->btnAddClick();
    // After the save the list stands on the new asset, so the change further down can act on the
    // current row without a search.
    EXPECT_EQ(f->list->value(QStringLiteral("zc_mc")), "冷藏柜");
    // Leaving the number of an existing asset copies its data with amount 0;
    // -500 records a decrease.
    modals.on(QStringLiteral("TF_Gdzc_Zj"), [](QDialog* d) {
        auto* z = static_cast<TF_Gdzc_Zj*>(d);
        z->FormActivate();
        // A value other than 0, so that the zero expected after leaving the number box can only
        // come from the copying.
        z->tje->setValue(99);
        z->tbh->setText(QStringLiteral("ZC001"));
        z->tbhExit();
        EXPECT_EQ(z->tmc->text(), "冷藏柜");
        EXPECT_EQ(z->tbm->text(), "药房");
        EXPECT_DOUBLE_EQ(z->tje->value(), 0);
        // Only zero is refused; a negative amount is a valid entry and marks a decrease.
        z->tje->setValue(-500);
        z->btnOK->click();
        return z->result();
    });
    f->btnAddClick();
    // The second save adds a row instead of updating the first: the register keeps one row for
    // each movement, here 3000 and -500 under the same number.
    EXPECT_EQ(countRows("jxc_gdzc", "zc_bh='ZC001'"), 2);
    // Changing a row: leaving its own number keeps what it holds.
    modals.on(QStringLiteral("TF_Gdzc_Zj"), [](QDialog* d) {
        auto* z = static_cast<TF_Gdzc_Zj*>(d);
        z->FormActivate();
        // The movement just added is current, so the editor opens with -500 rather than 3000.
        EXPECT_DOUBLE_EQ(z->tje->value(), -500);
        z->tmc->setText(QStringLiteral("冷藏柜（二号）"));
        // Were this treated as a new entry, the lookup would put back "冷藏柜" and set the amount to
        // 0, losing the edited name and the -500.
        z->tbhExit();
        EXPECT_EQ(z->tmc->text(), "冷藏柜（二号）");
        EXPECT_DOUBLE_EQ(z->tje->value(), -500);
        z->btnOK->click();
        return z->result();
    });
    f->btnModiClick();
    // The highest id is the second movement, the one that was changed; its amount is still -500.
    EXPECT_EQ(scalar("select zc_mc||'|'||zc_je from jxc_gdzc order by id desc limit 1"), "冷藏柜（二号）|-500");
    // The decreases alone, through the popup; then the print.
    f->showOnly(-1);
    // showOnly also moves the filter box, so the box and the list agree. Of the two movements only
    // -500 is left.
    EXPECT_EQ(f->comType->currentText(), "减少");
    EXPECT_EQ(f->list->query()->recordCount(), 1);
    bool previewed = false;
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        previewed = !static_cast<report::PreviewDialog*>(d)->prepared().pages.isEmpty();
        return int(QDialog::Accepted);
    });
    f->btnPrintClick();
    EXPECT_TRUE(previewed);
}

TEST_F(ExpenseFormsTest, ScreenShotsOfTheExpenseWindows) {
    const testing_support::ScreenShots shots(QStringLiteral("expenses"));
    // GTEST_SKIP leaves the test here, before a form is opened or data is written.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    testing_support::ScriptedModals modals;
    TF_Fyjsr* f = ui::ensureForm(F_Fyjsr);
    f->FormActivate();
    fillEditor(modals, "TF_Fyjsr_Add", QStringLiteral("费用"), 1234.56);
    f->btn_ZjfyClick();
    fillEditor(modals, "TF_Fyjsr_Add1", QStringLiteral("挂号费"), 0.5);
    f->btn_ZjsrClick();
    f->show();
    f->PageControl1->setCurrentIndex(0);
    shots.take(QStringLiteral("fyjsr-pending"));
    // The audit comes before the pictures of the statistics page. The voucher printed further down
    // is located in that page's detail list too.
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    f->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("fyjsr-detail"));
    f->stats.summaryButton->click();
    shots.take(QStringLiteral("fyjsr-summary"));
    // Back to the detail view, because the voucher is picked from it below.
    f->stats.detailButton->click();
    // Arranges the picture only; the dialog opens with the click that follows. The function passed
    // in activates the editor first, as the other scripts do.
    shots.takeDialog(modals, "TF_Fyjsr_Add", "fyjsr-add", [](QDialog* d) { static_cast<ExpenseEditor*>(d)->FormActivate(); });
    f->btn_ZjfyClick();
    shots.takeDialog(modals, "TF_Fyjsr_Add1", "fyjsr-add1", [](QDialog* d) { static_cast<ExpenseEditor*>(d)->FormActivate(); });
    f->btn_ZjsrClick();
    // The expense voucher to PDF.
    ASSERT_TRUE(f->stats.detail->query()->locate(QStringLiteral("gl_djh"), QStringLiteral("FY25030510001")));
    f->stats.detail->grid()->setCurrentRow(f->stats.detail->query()->recNo());
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        // The target path is passed in, under the folder named by STOCKARA_SHOTS, so the PDF is
        // written without a dialog asking for a file.
        static_cast<report::PreviewDialog*>(d)->btnPdfClick(qEnvironmentVariable("STOCKARA_SHOTS") +
                                                            QStringLiteral("/expense-voucher.pdf"));
        return int(QDialog::Accepted);
    });
    f->btn_ChaKan2Click();
    f->hide();

    TF_Fylx* t = ui::ensureForm(F_Fylx);
    t->setKind(QStringLiteral("0"));
    t->show();
    shots.take(QStringLiteral("fylx"));
    shots.takeDialog(modals, "TF_Fylx_Sele", "fylx-sele");
    t->btnModiClick();
    t->hide();
    TF_Dept* dl = ui::ensureForm(F_Dept);
    dl->show();
    shots.take(QStringLiteral("dept"));
    shots.takeDialog(modals, "TF_Dept_Sele", "dept-sele");
    dl->btnAddClick();
    dl->hide();

    TF_Gdzc* g = ui::ensureForm(F_Gdzc);
    // Both movements are saved before the register is shown. The same record is used twice, first
    // with 3000 and then with -500, so the picture has an increase and a decrease of one asset.
    finance::AssetMovement m;
    m.number = QStringLiteral("ZC001");
    m.name = QStringLiteral("冷藏柜");
    m.category = QStringLiteral("设备");
    m.date = QStringLiteral("2025-03-02");
    m.handler = QStringLiteral("张三");
    m.amount = 3000;
    ASSERT_TRUE(finance::SaveAssetMovement(0, m));
    m.amount = -500;
    ASSERT_TRUE(finance::SaveAssetMovement(0, m));
    g->show();
    shots.take(QStringLiteral("gdzc"));
    shots.takeDialog(modals, "TF_Gdzc_Zj", "gdzc-zj", [](QDialog* d) { static_cast<TF_Gdzc_Zj*>(d)->FormActivate(); });
    g->btnAddClick();
    modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
        static_cast<report::PreviewDialog*>(d)->btnPdfClick(qEnvironmentVariable("STOCKARA_SHOTS") + QStringLiteral("/gdzc.pdf"));
        return int(QDialog::Accepted);
    });
    g->btnPrintClick();
    g->hide();
}
