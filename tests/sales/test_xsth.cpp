// The customer return window: a return saved with its amounts negated and
// audited through the confirmation dialog (figures worked by hand), the
// whole return of a sale with its mark, the audit's right at save, two
// returns on one number, the list that keeps returns whose customer is
// gone, deletions that give the sale back, audit and un-audit leaving no
// trace, and the re-dating dialog's return branch.
#include "sales/salewindow.h"

#include "forms/combos.h"
#include "masterdata/partypicker.h"
#include "sales/modidatexs.h"
#include "sales/xsth.h"
#include "sales/xsth_check.h"
#include "sales/xsth_search.h"
#include "services/sales/salereturn.h"
#include "services/posting/unaudit.h"
#include "support/screenshots.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

// Drives the customer return window against the test database and checks the rows it leaves, not
// just what it shows. Most tests follow one path: addLine puts a line under the entry's number,
// saveReturn saves it as an unaudited return, selectPending makes it the current row of the list,
// and confirm audits that row through the dialog. Whole returns start from auditedSale instead,
// which supplies the sale to take back. The scripted messages and dialogs answer in place of a
// user, so each answer or handler must be set before the click that needs it.
class XsthTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        CustomerReturnTemplateName = QStringLiteral("xsth.fr3");
    }
    TF_Xsth* open() { return activated(F_Xsth); }
    // A line on the entry as the line editor writes it: `qty` of the unit
    // at `price` (tax 0), cost 5 per base unit.
    static void addLine(TF_Xsth* f, const QString& goods, double qty, double price, const QString& batch,
                        const QString& unit = QStringLiteral("盒"), double factor = 1,
                        const QString& expiry = QStringLiteral("2027-01")) {
        // Quantity and cost are kept both per unit and in base units. Two units at 75 with a
        // factor of 10 give an amount of 150, th_zsl 20, th_cbj 50 and th_zcb 100. The figures go
        // in positive; the minus sign appears in the header once the return is saved.
        exec("insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, th_je, th_tax, th_taxdj, "
             "th_taxje, th_zsl, dw_name, g_zhxs, th_cbj, th_zcb, th_lsj, t_ph, t_yxq, t_scrq, th_bz, g_sptm) "
             "values (?, ?, ?, ?, ?, 1, ?, ?, 0, ?, 0, ?, ?, ?, ?, ?, 0, ?, ?, '2024-06-01', '', '')",
             {f->number(), CurrentOperatorName, goods, price, qty, qty * price, qty * price, price, qty * factor, unit,
              factor, 5 * factor, 5 * factor * qty, batch, expiry});
        // The row was written straight to the table, behind the window's back, so the entry is
        // loaded again under its number before its totals are used.
        f->openGridViewData(f->number());
    }
    QString saveReturn(TF_Xsth* f, const QString& paid) {
        f->setParty(KH, QStringLiteral("康复诊所"));
        f->tsfje->setText(paid);
        // Read before the save, because a successful save leaves the window on a new, empty return
        // and f->number() would no longer name the saved one.
        const QString no = f->number();
        // Queued ahead of the click: the save puts its question while btnOKClick is still running.
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(f->btnOKClick());
        return no;
    }
    // Audits the return that is current in the pending list, so selectPending has to come first.
    // `paid` is given as a positive amount, as a user would type it. The handler captures by value
    // because it stays registered in `modals` after this method has returned, when references to
    // `paid` and `note` could be gone.
    static void confirm(ScriptedModals& modals, TF_Xsth* f, const QString& paid, const QString& note = {}) {
        modals.on(QStringLiteral("TF_Xsth_Check"), [=](QDialog* d) {
            auto* c = static_cast<TF_Xsth_Check*>(d);
            c->FormActivate();
            c->tsfje->setText(paid);
            // Without a note the dialog keeps the one it loaded.
            if (!note.isEmpty()) c->tnote->setText(note);
            c->saveCheckedValueTab2();
            return int(QDialog::Accepted);
        });
        f->btnRChkClick();
    }
    // An audited sale of `qty` boxes of G1 at 10 to the customer; its number.
    static QString auditedSale(double qty) {
        // Counts on through the whole run, so two sales never share a number: the first is
        // XS25030590001, the next XS25030590002.
        static int n = 0;
        const QString no = QStringLiteral("XS250305%1").arg(90001 + n++);
        // The sale is left 20 short of fully paid: 4 boxes make 40 due, 20 paid and an invoice of
        // 40, while 2 boxes make 20 due and nothing paid. ls_th is 0, meaning not yet returned,
        // which a whole return requires.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_yhje, "
             "ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_th, ls_fpno, ls_fpje) values (?, ?, ?, '2025-03-01', "
             "?, ?, '100001', '整单', 'admin', 0, 1, 'admin', '2025-03-01', 1, '现金', 0, 'FP1', ?)",
             {no, KH, WH, qty * 10, qty * 10 - 20, qty * 10});
        // Audited without a goods issue step: every line issued, as the audit leaves it.
        exec("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_cksl, ls_dj, ls_dzl, "
             "ls_tax, ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, t_ph, t_yxq, t_scrq, g_sptm, ls_bz) values "
             "(?, 'admin', ?, '盒', 1, ?, ?, ?, 10, 1, 0, 10, ?, 0, ?, 9, 5, ?, 'A1', '2026-06', '2024-06-01', '6901', 'x')",
             {no, G1, qty, qty, qty, qty * 10, qty * 10, qty * 5});
        return no;
    }
    static double balance() {
        // The table keeps a running balance, so the row with the highest id holds the current one.
        // A customer with no rows gives null from the inner select, which counts as 0.
        return num("select coalesce((select k_ljje from jxc_ysyfk where k_ghskh=? order by id desc limit 1),0)", {KH});
    }
};

}  // namespace

TEST_F(XsthTest, SavedNegatedAndAuditedThroughTheDialog) {
    ScriptedModals modals;
    cs_xsje = QStringLiteral("1");  // the amount paid back is typed
    TF_Xsth* f = open();
    EXPECT_EQ(f->number().left(2), QStringLiteral("XT"));
    // A line of 100 in a batch the warehouse does not hold; paid back 60.
    addLine(f, G1, 10, 10, QStringLiteral("NEW1"));
    EXPECT_DOUBLE_EQ(f->tyfje->text().toDouble(), 100);
    // Warehouse and customer are locked as long as the entry holds lines; the customer box opens
    // again below, once the save has emptied the entry.
    EXPECT_FALSE(f->comCk->isEnabled());
    EXPECT_FALSE(f->tghs->isEnabled());
    const QString no = saveReturn(f, QStringLiteral("60"));
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_xsthd where gl_djh=?", {no}), -100);
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_xsthd where gl_djh=?", {no}), -60);
    EXPECT_EQ(text("select th_jsfs from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("1"));
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("0"));
    EXPECT_TRUE(f->tghs->isEnabled());  // a new, empty return
    selectPending(f, no);
    // The open amount is due less paid with both negative: -100 - (-60) = -40.
    EXPECT_DOUBLE_EQ(f->pendingList()->field(QStringLiteral("wfje")).asFloat(), -40);

    // Taken after the save and before the audit, so the differences checked below belong to the
    // audit alone.
    const double before = balance();
    const double stock = num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, WH});
    confirm(modals, f, QStringLiteral("60"));
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("1"));
    // The 100 returned splits in two: 60 leaves as cash, booked as -60, and the 40 not paid back
    // lowers what the customer owes.
    EXPECT_DOUBLE_EQ(balance(), before - 40);
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh=?", {no}), -60);
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, WH}), stock + 10);
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and t_ph='NEW1'", {G1}), 10);  // batch created
    // The goods list counts a return as a negative sale, so it shows -10 while the stock rises by
    // 10.
    EXPECT_DOUBLE_EQ(num("select sum(gl_sl) from jxc_goodslist where gl_djh=? and gl_flag='xt'", {no}), -10);
}

TEST_F(XsthTest, TheDialogLowersThePaidBackAmountAndKeepsTheWholeNote) {
    ScriptedModals modals;
    TF_Xsth* f = open();
    addLine(f, G2, 20, 5, QStringLiteral("B1"));
    const QString no = saveReturn(f, QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_xsthd where gl_djh=?", {no}), -100);  // follows the due (cs_xsje 0)
    selectPending(f, no);
    const double before = balance();
    const QString note = QString(150, QChar(0x836F));
    confirm(modals, f, QStringLiteral("30"), note);
    // The dialog's amount replaces the saved one: of the 100 due only 30 is paid back, and the
    // other 70 goes to the customer's balance.
    EXPECT_DOUBLE_EQ(num("select th_sfje from jxc_xsthd where gl_djh=?", {no}), -30);
    EXPECT_DOUBLE_EQ(balance(), before - 70);
    EXPECT_EQ(text("select th_note from jxc_xsthd where gl_djh=?", {no}), note);
}

TEST_F(XsthTest, AUnitOfTenReturnsTenBaseUnitsAtTenTimesTheCost) {
    ScriptedModals modals;
    TF_Xsth* f = open();
    addLine(f, G1, 2, 75, QStringLiteral("A1"), QStringLiteral("箱"), 10, QStringLiteral("2026-06"));
    const QString no = saveReturn(f, QStringLiteral("150"));
    // The line keeps its positive quantity after the save, unlike the header's amounts: 2 units of
    // 10 are 20 base units, at a cost of 5 * 10 = 50 per unit.
    EXPECT_DOUBLE_EQ(num("select th_zsl from jxc_xsthsp where gl_djh=?", {no}), 20);
    EXPECT_DOUBLE_EQ(num("select th_cbj from jxc_xsthsp where gl_djh=?", {no}), 50);
    const double stock = num("select t_sl from jxc_tkc where g_sn=? and t_ph='A1'", {G1});
    selectPending(f, no);
    confirm(modals, f, QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and t_ph='A1'", {G1}), stock + 20);
}

TEST_F(XsthTest, AWholeReturnMarksTheSaleAndItsDeletionsGiveItBack) {
    TF_Xsth* f = open();
    const QString sale = auditedSale(4);
    ASSERT_TRUE(f->takeWholeSale(sale));
    EXPECT_EQ(f->tghs->text(), QStringLiteral("康复诊所"));
    EXPECT_FALSE(f->comCk->isEnabled());
    // What is offered to pay back is what the customer paid, 4 * 10 - 20 = 20, not the sale's
    // total of 40.
    EXPECT_DOUBLE_EQ(f->tsfje->text().toDouble(), 20);
    EXPECT_EQ(f->tfpno->text(), QStringLiteral("FP1"));
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_xsthsp where gl_djh=?", {f->number()}), 4);
    EXPECT_EQ(text("select t_ph from jxc_xsthsp where gl_djh=?", {f->number()}), QStringLiteral("A1"));
    // A second one while the entry holds the lines.
    EXPECT_FALSE(f->takeWholeSale(sale));
    EXPECT_TRUE(msgs->saw(QStringLiteral("请先保存本次的退货单据！")));
    msgs->answer(ui::IDYES);
    const QString no = f->number();
    ASSERT_TRUE(f->btnOKClick());
    // The save sets the mark on the sale and stores the return's number in ls_fdmc. That mark is
    // what refuses a second whole return, and both fields must be cleared again when the return
    // goes.
    EXPECT_EQ(text("select ls_th from jxc_lsxsd where gl_djh=?", {sale}), QStringLiteral("1"));
    EXPECT_EQ(text("select ls_fdmc from jxc_lsxsd where gl_djh=?", {sale}), no);
    // The sale's invoice amount of 40 is carried over with its sign turned, like the header's
    // other amounts.
    EXPECT_DOUBLE_EQ(num("select th_fpje from jxc_xsthd where gl_djh=?", {no}), -40);
    // Returned once: refused.
    EXPECT_FALSE(f->takeWholeSale(sale));
    EXPECT_TRUE(msgs->saw(QStringLiteral("该单据已经进行过整单退货，不能重复退货！")));
    EXPECT_FALSE(f->takeWholeSale(QStringLiteral("CJ25030510001")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("不能退货，只有“XS”开头的单据才能退货！")));
    // Deleting the return's last line deletes it and gives the sale back.
    selectPending(f, no);
    msgs->answer(ui::IDYES);
    f->btnTab2DeleClick();
    EXPECT_EQ(testing_support::countRows(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh=?"), {no}), 0);
    EXPECT_EQ(text("select ls_th from jxc_lsxsd where gl_djh=?", {sale}), QStringLiteral("0"));
    EXPECT_EQ(text("select coalesce(ls_fdmc,'') from jxc_lsxsd where gl_djh=?", {sale}), QString());
    // Again, and this time the return itself is deleted.
    f->cxPage->setCurrentIndex(0);
    ASSERT_TRUE(f->takeWholeSale(sale));
    const QString again = f->number();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    selectPending(f, again);
    msgs->answer(ui::IDYES);
    f->btn_DeleClick();
    EXPECT_EQ(text("select ls_th from jxc_lsxsd where gl_djh=?", {sale}), QStringLiteral("0"));
}

// The goods button asks for the customer first; a whole return is dated
// today whatever date the entry showed, its number with it.
TEST_F(XsthTest, AddingGoodsNeedsACustomerAndAWholeReturnIsDatedToday) {
    ScriptedModals modals;
    TF_Xsth* f = open();
    f->tghs->clear();
    f->btnAddClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择客户！"));
    // The refusal comes before any line editor is opened.
    EXPECT_TRUE(modals.opened().isEmpty()) << modals.opened().join(QLatin1Char(',')).toStdString();

    // Changing the date renumbers the entry, since the number carries the date: 3 March gives
    // XT250303. Taking the whole sale then moves both to 5 March, and the line has to be found
    // under the new number.
    f->dateCg->setDate(QDate(2025, 3, 3));
    EXPECT_TRUE(f->number().startsWith(QStringLiteral("XT250303")));
    f->tghs->setText(QStringLiteral("康复诊所"));
    ASSERT_TRUE(f->takeWholeSale(auditedSale(2)));
    EXPECT_EQ(f->dateText(), QStringLiteral("2025-03-05"));
    EXPECT_TRUE(f->number().startsWith(QStringLiteral("XT250305"))) << f->number().toStdString();
    EXPECT_EQ(num("select count(*) from jxc_xsthsp where gl_djh=?", {f->number()}), 1);
    f->hide();
}

TEST_F(XsthTest, ASaleReturnedMeanwhileRefusesTheSave) {
    TF_Xsth* f = open();
    const QString sale = auditedSale(2);
    ASSERT_TRUE(f->takeWholeSale(sale));
    // Another operator's whole return of it is saved first.
    exec("update jxc_lsxsd set ls_th=1, ls_fdmc='XT25030599999' where gl_djh=?", {sale});
    msgs->answer(ui::IDYES);
    // The sale was still free when it was taken into the entry, so the mark has to be checked
    // again at save. A refused save writes no header and leaves the other return's number on the
    // sale.
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(testing_support::countRows(QStringLiteral("jxc_xsthd")), 0);
    EXPECT_EQ(text("select ls_fdmc from jxc_lsxsd where gl_djh=?", {sale}), QStringLiteral("XT25030599999"));
}

TEST_F(XsthTest, TheSaveAuditsOnlyWithTheAuditRight) {
    // With this setting the save audits in the same step, provided the role holds the right.
    // Without it the return is still saved, but stays at status 0 and posts nothing to the goods
    // list.
    cs_shdj = QStringLiteral("1");
    roleWithout("xsgl", 8);
    TF_Xsth* f = open();
    addLine(f, G2, 1, 5, QStringLiteral("B1"));
    const QString no = saveReturn(f, QStringLiteral("5"));
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("0"));
    EXPECT_TRUE(msgs->saw(QStringLiteral("已保存为“未审核”状态")));
    EXPECT_EQ(testing_support::countRows(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {no}), 0);
    // Switches to a role that has the right. The same steps now end at status 1, and a new line is
    // needed because the first save emptied the entry.
    CurrentRoleCode = QStringLiteral("100001");
    addLine(f, G2, 1, 5, QStringLiteral("B1"));
    const QString audited = saveReturn(f, QStringLiteral("5"));
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {audited}), QStringLiteral("1"));
}

TEST_F(XsthTest, TheAuditGoesByIdAndRenumbersAnotherOperatorsReturn) {
    ScriptedModals modals;
    TF_Xsth* f = open();
    addLine(f, G2, 2, 5, QStringLiteral("B1"));
    const QString no = saveReturn(f, QStringLiteral("10"));
    // Another operator's unaudited return under the same number.
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, u_sn, a_name, th_status, th_jsfs) "
         "values (?, ?, ?, '2025-03-05', -1, -1, '100001', 'other', 0, 1)",
         {no, KH, WH});
    selectPending(f, no);
    // Two rows now share the number, so finding by number alone may stop on either. The operator's
    // name picks the right one, and the grid's row is then set to match the record.
    f->pendingList()->locate(QStringLiteral("a_name"), CurrentOperatorName);
    f->cxGrid2->setCurrentRow(f->pendingList()->recNo());
    confirm(modals, f, QStringLiteral("10"));
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=? and a_name=?", {no, CurrentOperatorName}),
              QStringLiteral("1"));
    EXPECT_EQ(testing_support::countRows(QStringLiteral("jxc_xsthd"), QStringLiteral("a_name='other'")), 1);
    // The audited return keeps its number; the other operator's return stays in the table and is
    // given a new one.
    EXPECT_NE(text("select gl_djh from jxc_xsthd where a_name='other'"), no);
}

TEST_F(XsthTest, TheListKeepsAReturnWhoseCustomerIsGone) {
    TF_Xsth* f = open();
    addLine(f, G2, 1, 5, QStringLiteral("B1"));
    const QString no = saveReturn(f, QStringLiteral("5"));
    exec("delete from jxc_khxx where kh_sn=?", {KH});
    selectPending(f, no);
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("kh_name")).asString(), QString());
}

TEST_F(XsthTest, AuditThenUnauditLeavesEveryTableAsItWas) {
    ScriptedModals modals;
    TF_Xsth* f = open();
    addLine(f, G1, 3, 10, QStringLiteral("A1"));
    addLine(f, G2, 2, 5, QStringLiteral("NEWB"));
    const QString no = saveReturn(f, QStringLiteral("25"));
    const QStringList tables{QStringLiteral("jxc_kcsp"), QStringLiteral("jxc_tkc"), QStringLiteral("jxc_goodslist"),
                             QStringLiteral("jxc_ysyfk"), QStringLiteral("jxc_xjyh"), QStringLiteral("jxc_goods"),
                             QStringLiteral("jxc_khxx"), QStringLiteral("jxc_fpdjb")};
    // Writes every row as "table:cell|cell" in id order. The ids are among the cells, so a row
    // deleted and inserted again under another id would count as a difference.
    auto dump = [&] {
        QStringList out;
        for (const QString& t : tables) {
            const db::ResultSet rs = testing_support::rows(QStringLiteral("select * from %1 order by id").arg(t));
            for (const auto& r : rs.rows) {
                QStringList cells;
                for (const QVariant& v : r) cells << db::valueText(v);
                out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    };
    exec("update jxc_khxx set kh_lwje=0 where kh_lwje is null");  // a customer's balance, as the register keeps it
    const QStringList before = dump();
    selectPending(f, no);
    // The lines come to 3 * 10 + 2 * 5 = 40. Paying back 25 leaves 15 for the customer's balance,
    // so the un-audit has both cash and balance to undo.
    confirm(modals, f, QStringLiteral("25"));
    ASSERT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {no}), QStringLiteral("1"));
    // Makes sure the audit did change these tables; otherwise the equality after the un-audit
    // would prove nothing.
    EXPECT_NE(dump(), before);
    ASSERT_TRUE(UnauditCustomerReturn(no).ok());
    EXPECT_EQ(dump(), before);
}

TEST_F(XsthTest, ReDatingAReturnChecksEveryLineAndTurnsTheInvoiceAmount) {
    ScriptedModals modals;
    cs_kp = QStringLiteral("True");
    TF_Xsth* f = open();
    addLine(f, G2, 1, 5, QStringLiteral("B1"));
    f->tfpno->setText(QStringLiteral("FP9"));
    f->tfpje->setText(QStringLiteral("5"));
    const QString no = saveReturn(f, QStringLiteral("5"));
    testing_support::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号仓库"));
    selectPending(f, no);
    modals.on(QStringLiteral("TF_ModiDateXs"), [&](QDialog* d) {
        auto* m = static_cast<TF_ModiDateXs*>(d);
        m->FormActivate();
        // The dialog shows the invoice amount as positive although the return stores it negated,
        // and turns it again on saving: the 4 typed below is stored as -4.
        EXPECT_EQ(m->tfpje->text(), QStringLiteral("5"));
        m->comCk->setCurrentIndex(FindComboItemByCode(m->comCk, QStringLiteral("100002")));
        EXPECT_FALSE(m->btnSaveClick());  // no stock row of the goods there
        m->comCk->setCurrentIndex(FindComboItemByCode(m->comCk, WH));
        m->dateCg->setDate(QDate(2025, 3, 1));
        m->tfpje->setText(QStringLiteral("4"));
        EXPECT_TRUE(m->btnSaveClick());
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("当前仓库中不存在商品：“") + G2 + QStringLiteral("”，不能更换仓库！")));
    // The new date gives the return a new number, so it is read back without one; the table holds
    // only this return. Its line must have moved to the new number too.
    const QString moved = text("select gl_djh from jxc_xsthd");
    EXPECT_TRUE(moved.startsWith(QStringLiteral("XT250301")));
    EXPECT_EQ(testing_support::countRows(QStringLiteral("jxc_xsthsp"), QStringLiteral("gl_djh=?"), {moved}), 1);
    EXPECT_DOUBLE_EQ(num("select th_fpje from jxc_xsthd"), -4);
    EXPECT_EQ(text("select th_xsrq from jxc_xsthd"), QStringLiteral("2025-03-01"));
}

TEST_F(XsthTest, TheCriteriaDialogHandsItsValuesBackAndEscNone) {
    ScriptedModals modals;
    testing_support::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号仓库"));
    modals.on(QStringLiteral("TF_Xsth_Search_KhSele"), [](QDialog* d) {
        auto* p = static_cast<TF_Xsth_Search_KhSele*>(d);
        p->tKey->setText(QStringLiteral("KFZS"));
        p->choose();
        return int(QDialog::Accepted);
    });
    // Its customer button opens the picker from inside this dialog, so the picker's handler is
    // registered as well before Ask runs.
    modals.on(QStringLiteral("TF_Xsth_Search"), [](QDialog* d) {
        auto* s = static_cast<TF_Xsth_Search*>(d);
        s->FormActivate();
        EXPECT_EQ(s->comCk->itemText(0), QStringLiteral("所有仓库"));
        EXPECT_EQ(s->comAdmin->currentText(), QStringLiteral("所有操作员"));
        EXPECT_EQ(s->tdate1->date(), QDate(2025, 2, 1));
        s->btnKhClick();
        s->comCk->setCurrentIndex(FindComboItemByCode(s->comCk, QStringLiteral("100002")));
        return int(QDialog::Accepted);
    });
    const auto c = TF_Xsth_Search::Ask();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->customer, QStringLiteral("康复诊所"));
    EXPECT_EQ(c->warehouse, QStringLiteral("100002"));
    EXPECT_EQ(c->from, QStringLiteral("2025-02-01"));
    EXPECT_EQ(c->to, QStringLiteral("2025-03-05"));
    // "所有操作员" is only the caption of no restriction; it comes back as an empty name, not as that
    // text.
    EXPECT_TRUE(c->operatorName.isEmpty());
    modals.on(QStringLiteral("TF_Xsth_Search"), [](QDialog*) { return int(QDialog::Rejected); });
    // A cancelled dialog gives no value at all, so the caller can tell it from criteria left at
    // their defaults.
    EXPECT_FALSE(TF_Xsth_Search::Ask().has_value());
}

TEST_F(XsthTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("xsth"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    cs_kp = cs_lsj = QStringLiteral("True");
    TF_Xsth* f = ui::ensureForm(F_Xsth);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    // The goods button without a customer: the refusal as the user sees it.
    f->tghs->clear();
    // Removes the scripted messages so that a real message box appears for the picture. The box
    // blocks btnAddClick until it is closed, so the timer that photographs and accepts it has to
    // be started before the click.
    msgs.reset();
    QTimer::singleShot(300, [&] {
        shots.take(QStringLiteral("refused-without-customer"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
    });
    f->btnAddClick();
    // Scripted messages are put back before the next step; a real box there would wait for a user.
    msgs = std::make_unique<testing_support::ScriptedMessages>();
    f->tghs->setText(QStringLiteral("康复诊所"));
    ASSERT_TRUE(f->takeWholeSale(auditedSale(4)));
    addLine(f, G2, 3, 4.5, QStringLiteral("B1"));
    f->tnote->setText(QStringLiteral("包装破损退回"));
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->tghs->setFocus();
    f->pnlKh->popup(QStringLiteral("康"));
    shots.take(QStringLiteral("customers"));
    f->pnlKh->hidePanel();
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    shots.take(QStringLiteral("pending"));
    // takeForm prepares the picture of a dialog, so each call stands before the click or Ask that
    // opens that dialog.
    shots.takeForm<TF_Xsth_Check>(modals, "TF_Xsth_Check", "check");
    f->btnRChkClick();
    shots.takeForm<TF_ModiDateXs>(modals, "TF_ModiDateXs", "modidate");
    f->btn_DateClick();
    f->hide();
    shots.takeForm<TF_Xsth_Search>(modals, "TF_Xsth_Search", "search");
    TF_Xsth_Search::Ask();
}

// The entry's header and bottom captions in the return's own words.
TEST_F(XsthTest, TheEntryCaptionsNameTheCustomerAndTheReceivingWarehouse) {
    TF_Xsth* f = open();
    // The last caption tells where the unpaid rest goes, such as the 40 left when 60 of 100 is
    // paid back.
    testing_support::ExpectCaptions(f, {"客户名称：", "收货仓库：", "收货日期：", "应收金额：", "实收金额：", "余款记入应收帐款"});
    f->hide();
}
