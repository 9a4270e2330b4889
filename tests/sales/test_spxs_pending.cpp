// The sales window's pending page: the audit through the confirmation
// dialog with a table of settlements, "审核全部" with its questions, the
// audit's rights, two documents on one number, the list that keeps
// documents whose customer is gone, line changes, deletions with their
// contract, and the re-dating dialog.
#include "sales/salewindow.h"

#include "forms/combos.h"
#include "forms/formregistry.h"
#include "sales/modidatexs.h"
#include "sales/saleskinds.h"
#include "sales/spxs.h"
#include "sales/spxs_check.h"
#include "services/sales/saleaudit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

// Each test builds its documents through the window with saveSale(), goes to the pending page,
// acts on the selected row, and then reads the jxc_ tables by SQL. The checks therefore hold for
// what was stored, whatever the grids show. Settings such as cs_kc are globals that a test changes
// between steps of one open form.
class SpxsPendingTest : public SaleWindowTest {
protected:
    TF_Spxs* open() { return activated(F_Spxs); }
    // Saves an unaudited sale of `qty` boxes of G1 at 10 for the customer;
    // its number.
    QString saveSale(TF_Spxs* f, double qty, const QString& customer = KH) {
        f->setParty(customer, text("select kh_name from jxc_khxx where kh_sn=?", {customer}));
        scan(f, QStringLiteral("6901"));
        // setChange() edits the line that the scan has just made, so the scan must come first. The
        // last argument false means a line still being entered; the pending page's test passes
        // true to change a line already saved.
        f->setChange(QStringLiteral("10"), QStringLiteral("dj"), false);
        f->setChange(QString::number(qty), QStringLiteral("sl"), false);
        // Read before the save, because the form is used again: a second saveSale() on it works
        // under another number, and the caller needs this one for its queries.
        const QString no = f->number();
        // One Yes is queued for the save. A sale that raises a further question, like the 15 boxes
        // in the "audit all" test, relies on defaultQuestionAnswer.
        msgs->answer(ui::IDYES);
        // EXPECT and not ASSERT, since gtest's ASSERT macros need a function that returns void.
        // After a refused save the number is still returned and the test goes on.
        EXPECT_TRUE(f->btnOKClick());
        return no;
    }
    // Audits the selected document through the dialog with these values.
    static void confirm(ScriptedModals& modals, TF_Spxs* f, const QString& received, int settlement,
                        const QString& note = {}) {
        // Registered before the click, because the dialog runs inside btnRChkClick() and the
        // handler must be waiting for it. The values are captured by copy, so the handler holds no
        // reference to this call's parameters.
        modals.on(QStringLiteral("TF_Spxs_Check"), [=](QDialog* d) {
            auto* c = static_cast<TF_Spxs_Check*>(d);
            // Activated by hand first, so that the values set below are the last ones written
            // before saveCheckedValueTab2() takes them.
            c->FormActivate();
            c->tsfje->setText(received);
            // The index itself is the settlement code: the first test finds the same number in
            // ls_jsfs. With 0 the difference is settled within the document, with 1 it goes to the
            // customer's receivables.
            c->comJsfs->setCurrentIndex(settlement);
            if (!note.isEmpty()) c->tnote->setText(note);
            c->saveCheckedValueTab2();
            return int(QDialog::Accepted);
        });
        f->btnRChkClick();
    }
};

}  // namespace

// Ten boxes at 10 make 100 due, and 95 is confirmed, so 5 must go somewhere. Settled in full, it
// becomes either a discount with a line of -5 on goods 00000000, or a lower line and due of 95, as
// cs_xsjgts says. With settlement 1 the document keeps its 100 and the 5 lands in jxc_ysyfk.
TEST_F(SpxsPendingTest, TheConfirmationDialogSettlesTheDifference) {
    // Due 100, received 95 confirmed in the dialog.
    struct Case {
        const char* name;
        int settlement;
        const char* xsjgts;
        // Values expected after the audit. In each row yfje = sfje + yhje + receivable: 95+5+0,
        // 95+0+0 and 95+0+5. The lines agree with them: lineTotal + pseudoLine gives 95, 95 and
        // 100. A new case should keep both sums.
        double yfje, sfje, yhje, pseudoLine, lineTotal, receivable;
    };
    const Case cases[] = {
        {"in full, pseudo line", 0, "1", 100, 95, 5, -5, 100, 0},
        {"in full, lines lowered", 0, "0", 95, 95, 0, 0, 95, 0},
        {"rest to receivables", 1, "1", 100, 95, 0, 0, 100, 5},
    };
    ScriptedModals modals;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the form is opened and long before the audit, so the case's value holds
        // whenever it is read.
        cs_xsjgts = QString::fromLatin1(c.xsjgts);
        TF_Spxs* f = open();
        const QString no = saveSale(f, 10);
        selectPending(f, no);
        confirm(modals, f, QStringLiteral("95"), c.settlement);
        EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {no}), c.yfje);
        EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {no}), c.sfje);
        EXPECT_DOUBLE_EQ(num("select ls_yhje from jxc_lsxsd where gl_djh=?", {no}), c.yhje);
        EXPECT_EQ(text("select ls_jsfs from jxc_lsxsd where gl_djh=?", {no}), QString::number(c.settlement));
        // SUM over no rows is NULL in SQL; coalesce turns it into the 0 that the two cases without
        // a pseudo line expect.
        EXPECT_DOUBLE_EQ(num("select coalesce(sum(ls_zje),0) from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {no}),
                         c.pseudoLine);
        EXPECT_DOUBLE_EQ(num("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn=?", {no, G1}), c.lineTotal);
        EXPECT_DOUBLE_EQ(num("select k_ljje from jxc_ysyfk where k_ghskh=? and gl_djh=?", {KH, no}), c.receivable);
        // k_ljje is a balance, so entries left by one case could carry into the next one's figure.
        // Batch A1 starts with 12 and each case sells 10, which is why both stock tables are
        // filled up again as well.
        exec("delete from jxc_ysyfk");
        exec("update jxc_tkc set t_sl=100");  // every case sells from full stock
        exec("update jxc_kcsp set kc_sl=100");
    }
}

// The dialog is run twice on one document. No to the prepayment question must leave it pending and
// open to another audit; Yes audits it. Nothing is received on 3 boxes at 10, so the whole 30
// becomes a receivable.
TEST_F(SpxsPendingTest, TheDialogKeepsTheWholeNoteAndAsksAboutThePrepayment) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    const QString no = saveSale(f, 3);
    selectPending(f, no);
    // The note column holds 200 characters: 150 are kept whole (not cut to 100).
    const QString note = QString(150, QChar(0x836F));  // 药
    // Turned on between the save and the audit, so the question comes up in the audit, where the
    // No queued next answers it.
    cs_cs001 = QStringLiteral("True");
    msgs->answer(ui::IDNO);
    confirm(modals, f, QStringLiteral("0"), 1, note);
    EXPECT_TRUE(msgs->saw(QStringLiteral("该客户当前的预付款余额为：0")));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("0"));
    msgs->answer(ui::IDYES);
    confirm(modals, f, QStringLiteral("0"), 1, note);
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("1"));
    // Compared whole: with 150 equal characters a note cut at 100 would differ in length alone.
    EXPECT_EQ(text("select ls_note from jxc_lsxsd where gl_djh=?", {no}), note);
    EXPECT_DOUBLE_EQ(num("select k_ljje from jxc_ysyfk where k_ghskh=? and gl_djh=?", {KH, no}), 30);
}

// Three documents are pending: 15 boxes (short in its batch), 2 boxes, and a header without lines.
// Only the second gets through. The first then stays as the subject of the two refusals that
// follow, by stock and by the per-sale limit. Queued answers are used in order, so the Yes for the
// whole run must come before the answer for a single document.
TEST_F(SpxsPendingTest, AuditAllAsksSkipsAndAuditsEachAsSaved) {
    TF_Spxs* f = open();
    msgs->defaultQuestionAnswer = ui::IDYES;
    const QString a = saveSale(f, 15);  // more than batch A1 holds (12): asked, and saved
    // From here an unplanned question gets No, so an audit can pass only on answers queued by
    // hand.
    msgs->defaultQuestionAnswer = ui::IDNO;
    const QString b = saveSale(f, 2);
    // A document whose lines are gone is passed over without a word.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, a_name, ls_status, u_sn, ls_dhbz) "
         "values ('XS25030410001', ?, ?, '2025-03-04', 'admin', 0, '100001', 0)",
         {KH, WH});
    // The page is opened after the header was inserted by SQL, so the list that is counted already
    // holds it.
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 3);
    msgs->answer(ui::IDYES);  // audit all
    msgs->answer(ui::IDNO);   // the short batch of the first: passed over
    f->btn_CheckClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足")));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {a}), QStringLiteral("0"));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {b}), QStringLiteral("1"));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh='XS25030410001'"), QStringLiteral("0"));
    // What remains is the short document and the header without lines.
    EXPECT_EQ(f->pendingList()->recordCount(), 2);
    // Stock may not go negative: refused instead, and said.
    cs_kc = QStringLiteral("False");
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_TRUE(msgs->last().endsWith(QStringLiteral("”：不能销售！")));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {a}), QStringLiteral("0"));
    // A per-sale limit refuses the audit.
    cs_kc = QStringLiteral("True");
    // The document's 15 boxes exceed the limit of 10. cs_kc is back to True first, so stock alone
    // no longer refuses. The message is checked because ls_status 0 would also fit a No to the
    // short-batch question.
    exec("update jxc_goods set g_xzsl=10 where g_sn=?", {G1});
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("其中的药品“阿莫西林胶囊 每次最多销售数量为10”")));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {a}), QStringLiteral("0"));
}

// With cs_shdj on, a save goes straight into an audit, and the two must fail separately: without
// the right the document is still saved, but stays at ls_status 0. Afterwards the services are
// called directly with the row id, past the window and its buttons.
TEST_F(SpxsPendingTest, AuditAtSaveOnlyWithTheAuditRight) {
    cs_shdj = QStringLiteral("1");
    roleWithout("xsgl", 7);
    TF_Spxs* f = open();
    const QString no = saveSale(f, 2);
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后将直接审核")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("您没有审核销售单的权限，单据：") + no));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("0"));
    // An audit posts to jxc_goodslist, one row per line in the test on shared numbers, so zero
    // rows shows that the refused audit posted nothing.
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {no}), QStringLiteral("0"));
    // The services refuse it too, whatever the buttons show.
    const qint64 id = text("select id from jxc_lsxsd where gl_djh=?", {no}).toLongLong();
    EXPECT_EQ(AuditSavedSale(id).text(), QStringLiteral("您没有权限进行审核销售单！"));
    // 20 is the whole due, 2 boxes at 10, so the amount gives no ground for the refusal and the
    // right has to be the cause.
    EXPECT_FALSE(AuditConfirmedSale(id, {20, 0, {}, {}}).ok());
    EXPECT_FALSE(f->btn_Check->isEnabled());
    // Without the right to delete, neither the document nor its lines go.
    exec("update jxc_role set xsgl=? where r_sn='100009'", {QString(40, QLatin1Char('1')).replace(18, 1, QLatin1Char('0'))});
    EXPECT_FALSE(DeletePendingSale(id).ok());
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("1"));
    // With the audit right the save audits at once.
    CurrentRoleCode = kAdminRoleCode;
    const QString next = saveSale(f, 2);
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {next}), QStringLiteral("1"));
}

// A document number does not identify a header here; the row id does, and a_name tells apart lines
// that share a number. The audit must post only its own lines and move the other operator's
// document to a free number, since leaving it there would mix the lines of both.
TEST_F(SpxsPendingTest, TwoDocumentsOnOneNumberAreAuditedByIdAndNeverDeleted) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    const QString no = saveSale(f, 2);
    // Another operator's unaudited document came to hold the same number.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, a_name, ls_status, u_sn, ls_yfje, ls_sfje, ls_dhbz) "
         "values (?, '100001', ?, '2025-03-05', 'clerk2', 0, '100001', 9, 9, 0)",
         {no, WH});
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_zje, a_name, ls_dzl, t_ph, t_yxq, t_scrq) "
         "values (?, ?, 2, 2, 4.5, 9, 'clerk2', 1, 'B1', '2026-12', '2024-06-01')",
         {no, G2});
    selectPending(f, no);
    // Two rows of the list now carry this number. If the clerk's were the selected one, the checks
    // below would be about the wrong document, hence ASSERT.
    ASSERT_EQ(f->pendingList()->field(QStringLiteral("a_name")).asString(), QStringLiteral("admin"));
    confirm(modals, f, QStringLiteral("20"), 0);
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=? and a_name='admin'", {no}), QStringLiteral("1"))
        << msgs->texts().join(QStringLiteral(" | ")).toStdString();
    // Only this document's lines were posted; the other one lives on under a new number with its lines.
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {no}), QStringLiteral("1"));
    // Looked up by operator, because the number is exactly what has changed.
    const QString moved = text("select gl_djh from jxc_lsxsd where a_name='clerk2'");
    EXPECT_NE(moved, no);
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where a_name='clerk2'"), QStringLiteral("0"));
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=? and a_name='clerk2'", {moved}), QStringLiteral("1"));
    // The second audit of an audited document changes nothing.
    const qint64 id = text("select id from jxc_lsxsd where gl_djh=?", {no}).toLongLong();
    // The number leads to a single header again, as the clerk's has moved away. Changed is the
    // outcome for a document that is no longer pending, and the count below stays at 1, so its
    // goods are not posted twice.
    EXPECT_EQ(AuditSavedSale(id).kind(), Outcome::Kind::Changed);
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {no}), QStringLiteral("1"));
}

// The rows that the document refers to are removed after the save. The list must still show it,
// with an empty name; a query that joined the customer strictly would lose the document, and
// nobody could audit or delete it.
TEST_F(SpxsPendingTest, TheListKeepsDocumentsWhoseCustomerOrSalespersonIsGone) {
    TF_Spxs* f = open();
    const QString no = saveSale(f, 2);
    exec("delete from jxc_khxx where kh_sn=?", {KH});
    exec("update jxc_lsxsd set u_sn='999999' where gl_djh=?", {no});
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("gl_djh")).asString(), no);
    EXPECT_TRUE(f->pendingList()->field(QStringLiteral("kh_name")).asString().isEmpty());
    EXPECT_EQ(f->pendingLines()->recordCount(), 1);
    // Searches are bound and escaped: "%" matches itself only.
    f->tKey->setText(QStringLiteral("%"));
    // Unescaped, "%" in a LIKE pattern would match everything and return the one document; 0 rows
    // shows that it is taken literally.
    f->btnSearch2Click();
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    // The last five characters only: a part of the number is enough to find the document.
    f->tKey->setText(no.right(5));
    f->btnSearch2Click();
    EXPECT_EQ(f->pendingList()->recordCount(), 1);
}

// A document can go in two ways, by deleting its last line or by "删除单据", and both must take the
// linked contract along. The log text differs between them, so the newest log entry tells which
// way was taken.
TEST_F(SpxsPendingTest, LineChangesDeletionsAndTheContract) {
    TF_Spxs* f = open();
    exec("insert into jxc_htgl (ht_sn, ht_name, ht_type, ghs_sn) values ('100007', '年度供货合同', '1', ?)", {KH});
    const QString no = saveSale(f, 2);
    exec("update jxc_lsxsd set ht_sn='100007' where gl_djh=?", {no});
    selectPending(f, no);
    // In place on the saved line: the due follows; settled to receivables with cs_xsje on, the received stays.
    exec("update jxc_lsxsd set ls_jsfs=1, ls_sfje=5 where gl_djh=?", {no});
    cs_xsje = QStringLiteral("1");
    // True writes to the stored line, with no save to follow: 3 boxes at 10 raise the due to 30.
    // The received amount was set to 5, unlike the old due of 20 and the new one, so an overwrite
    // would show.
    f->setChange(QStringLiteral("3"), QStringLiteral("sl"), true);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {no}), 30);
    EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {no}), 5);
    // The cost total follows the quantity as well: 3 boxes at a cost of 5.
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where gl_djh=?", {no}), 15);
    // Deleting its last line takes the document and its contract.
    msgs->answer(ui::IDYES);
    f->btnTab2DeleClick();
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("0"));
    EXPECT_EQ(text("select count(*) from jxc_htgl where ht_sn='100007'"), QStringLiteral("0"));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("因删除单据的所有商品而删除商品销售单：") + no);
    // "删除单据": header, lines and contract.
    exec("insert into jxc_htgl (ht_sn, ht_name, ht_type, ghs_sn) values ('100008', '临时合同', '1', ?)", {KH});
    const QString other = saveSale(f, 1);
    exec("update jxc_lsxsd set ht_sn='100008' where gl_djh=?", {other});
    selectPending(f, other);
    msgs->answer(ui::IDYES);
    f->btn_DeleClick();
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where gl_djh=?", {other}), QStringLiteral("0"));
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=?", {other}), QStringLiteral("0"));
    EXPECT_EQ(text("select count(*) from jxc_htgl where ht_sn='100008'"), QStringLiteral("0"));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("删除商品销售单：") + other);
}

// The first dialog moves a document to the next day under another customer; two later rounds try
// to save it with the stock changed underneath. Document and contract point at each other, ht_sn
// in the header and gl_djh in the contract, so a new number has to reach both tables.
TEST_F(SpxsPendingTest, ReDatingAskAboutTheFutureRenumbersAndRelinksTheContract) {
    ScriptedModals modals;
    cs_kddy = cs_kp = QStringLiteral("True");
    TF_Spxs* f = open();
    const QString no = saveSale(f, 2);
    exec("insert into jxc_htgl (ht_sn, ht_name, ht_type, ghs_sn, gl_djh) values ('100007', '年度合同', '1', ?, ?)", {KH, no});
    exec("update jxc_lsxsd set ht_sn='100007' where gl_djh=?", {no});
    selectPending(f, no);
    // Capturing by reference works here because the dialog runs inside btn_DateClick(), while this
    // test's variables are still alive.
    modals.on(QStringLiteral("TF_ModiDateXs"), [&](QDialog* d) {
        auto* m = static_cast<TF_ModiDateXs*>(d);
        m->FormActivate();
        EXPECT_EQ(m->gldjh->text(), no);
        // Tomorrow, No: the opening date and number come back.
        msgs->answer(ui::IDNO);
        // The question is asked from within setDate(), so its answer must already be queued. No
        // restores both date and number; if only one came back, the number would no longer fit the
        // day.
        m->dateCg->setDate(QDate(2025, 3, 6));
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("大于计算机的当前日期：2025-03-05")));
        EXPECT_EQ(m->dateCg->date(), QDate(2025, 3, 5));
        EXPECT_EQ(m->gldjh->text(), no);
        // Yes: the number of that day.
        msgs->answer(ui::IDYES);
        m->dateCg->setDate(QDate(2025, 3, 6));
        // The number is XS, the date as 250306, then 10001, as no other sale exists on that day.
        EXPECT_EQ(m->gldjh->text(), QStringLiteral("XS25030610001"));
        // The other customer, freight 0 with "我方付费" ticked: nobody pays freight.
        m->comGhs->setCurrentIndex(FindComboItemByCode(m->comGhs, QStringLiteral("100001")));
        // The spaces around the invoice number are dropped on saving; FP-77 is expected below.
        m->tfpno->setText(QStringLiteral(" FP-77 "));
        m->tyf->setText(QStringLiteral("0"));
        m->chkWf->setChecked(true);
        EXPECT_TRUE(m->btnSaveClick());
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    const QString moved = QStringLiteral("XS25030610001");
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("0"));
    EXPECT_EQ(text("select ls_xsrq from jxc_lsxsd where gl_djh=?", {moved}), QStringLiteral("2025-03-06"));
    EXPECT_EQ(text("select kh_sn from jxc_lsxsd where gl_djh=?", {moved}), QStringLiteral("100001"));
    EXPECT_EQ(text("select ls_fpno from jxc_lsxsd where gl_djh=?", {moved}), QStringLiteral("FP-77"));
    // coalesce treats NULL and an empty string alike, as either means that nobody pays the
    // freight.
    EXPECT_EQ(text("select coalesce(ls_yffs,'') from jxc_lsxsd where gl_djh=?", {moved}), QString());
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=?", {moved}), QStringLiteral("1"));
    EXPECT_EQ(text("select gl_djh from jxc_htgl where ht_sn='100007'"), moved);
    EXPECT_EQ(text("select ghs_sn from jxc_htgl where ht_sn='100007'"), QStringLiteral("100001"));
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("gl_djh")).asString(), moved);

    // A warehouse without the goods refuses, also when it stays the same.
    exec("delete from jxc_kcsp where g_sn=?", {G1});
    modals.on(QStringLiteral("TF_ModiDateXs"), [&](QDialog* d) {
        auto* m = static_cast<TF_ModiDateXs*>(d);
        m->FormActivate();
        // Nothing was changed in the dialog this time, so the check on the goods runs at each save
        // and not only when another warehouse is chosen.
        EXPECT_FALSE(m->btnSaveClick());
        EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中不存在商品：“10000001”，不能更换仓库！"));
        return int(QDialog::Rejected);
    });
    f->btn_DateClick();
    // A short batch: refused when stock may not go negative, asked otherwise.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 1, 1, 5)", {G1, WH});
    // The warehouse row is back, so the previous refusal no longer applies, but the batch holds 1
    // against the 2 sold.
    exec("update jxc_tkc set t_sl=1 where g_sn=?", {G1});
    for (const bool negative : {false, true}) {
        cs_kc = negative ? QStringLiteral("True") : QStringLiteral("False");
        modals.on(QStringLiteral("TF_ModiDateXs"), [&](QDialog* d) {
            auto* m = static_cast<TF_ModiDateXs*>(d);
            m->FormActivate();
            // Queued only for the round that asks. In the refusing round the answer would be left
            // over and could be taken by a later question.
            if (negative) msgs->answer(ui::IDYES);
            EXPECT_EQ(m->btnSaveClick(), negative);
            // Refusal and question begin with the same words, so the text alone does not tell them
            // apart; the result of btnSaveClick() does.
            EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("该单据对应的批号、有效期中至少一种商品库存不足")));
            return int(QDialog::Rejected);
        });
        f->btn_DateClick();
    }
}
