// The partner account windows as the operator uses them: the customer's
// documents with their lines, filters, fee view, statement (printed to PDF,
// the partner to be picked when a name was only typed) and settling, which
// changes the owed and collected columns without a new search; opened from
// an overview on a partner's code; the consumption, analysis and supplier
// tabs; pictures of every tab at both screen sizes.
#include "finance/wlzw.h"
#include "finance/wlzw_cx.h"
#include "finance/yskgl_sk.h"

#include "documents/docprint.h"
#include "finance/partybox.h"
#include "forms/formregistry.h"
#include "masterdata/partypicker.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "platform/ui/periodpreset.h"
#include "services/core/context.h"
#include "services/posting/posting.h"
#include "data/dbo.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

using testing_support::exec;
using testing_support::scalar;
using testing_support::ScriptedModals;

namespace {

// Gives each test the same small set of books: three customers, one article, four sales, one
// customer return and one supplier receipt, posted by the real audit functions so that the windows
// read genuine ledger entries. The figures expected in the tests are sums over these documents, so
// changing one in SetUp() changes totals in several tests.
class AccountsFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        // The base comes first because everything after it writes to the database it prepares.
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::usePostingSettings();
        cs_zerocost = QStringLiteral("True");
        cs_barunique = QStringLiteral("True");
        cs_kddy = QStringLiteral("True");
        cs_shdj = QStringLiteral("False");
        // The rights are globals that the windows read on activation, so they have to be set
        // before a form is opened.
        MayViewCostPrice = true;
        MayViewSalePrice = true;
        c_name = QStringLiteral("康宁大药房");
        testing_support::installShippedTemplates();
        exec("insert into jxc_khtype (kt_sn, kt_name, kt_default) values ('2001', '诊所', 0)");
        // Clears type and region of customer 100001, which puts it under "无类型" and "无地区" in the
        // analysis tab. Customer 100003 is created without them and lands there too; only 100002
        // has both.
        exec("update jxc_khxx set kt_sn='', kt_name='', z_name='' where kh_sn='100001'");
        testing_support::addCustomer(QStringLiteral("100002"), QStringLiteral("李四诊所"),
                                     {{"kh_jm", QStringLiteral("LSZS")}, {"kt_sn", QStringLiteral("2001")},
                                      {"z_name", QStringLiteral("东区")}, {"kh_lxr", QStringLiteral("李四")},
                                      {"kh_tele", QStringLiteral("13800000002")}});
        testing_support::addCustomer(QStringLiteral("100003"), QStringLiteral("王五药店"), {{"kh_jm", QStringLiteral("WWYD")}});
        // ghs_sn links the article to supplier 100001, and through it the supplier window finds
        // the sales of this article.
        testing_support::addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"),
                                  {{"dw_name", QStringLiteral("盒")}, {"ghs_sn", QStringLiteral("100001")}});
        // Open amounts after these documents: 100001 owes 100 - 30 = 70; 100002 has paid its 60 in
        // full and its return leaves -24 + 10 = -14; 100003 owes 60 from March, its January sale
        // being paid. The January sale lies outside the period the windows open with and appears
        // only when a test moves the start date.
        sale(QStringLiteral("XS25030210001"), QStringLiteral("100001"), QStringLiteral("2025-03-02"), 10, 10, 30);
        sale(QStringLiteral("XS25030310001"), QStringLiteral("100002"), QStringLiteral("2025-03-03 10:00:00"), 5, 12, 60, 8);
        customerReturn(QStringLiteral("XT25030410001"), QStringLiteral("100002"), QStringLiteral("2025-03-04"), 2, 12, 10);
        sale(QStringLiteral("XS25030510001"), QStringLiteral("100003"), QStringLiteral("2025-03-05 16:30:00"), 3, 20, 0);
        sale(QStringLiteral("XS25010310001"), QStringLiteral("100003"), QStringLiteral("2025-01-03"), 1, 20, 20);
        receipt(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), 20, 5, 40);
    }
    void TearDown() override {
        // The print sink is not part of the fixture, so one set during a test would otherwise stay
        // in force for the next.
        documents::SetPrintSink({});
        // The forms are kept in global pointers and would outlive the test; they are released
        // while the base fixture is still up.
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    // A sale on credit, audited by the posting engine.
    static void sale(const QString& no, const QString& party, const QString& date, double qty, double price, double paid,
                     double freight = 0) {
        // ls_yfje is quantity times price without the freight, which goes into ls_yf alone. The
        // sale of 5 at 12 with freight 8 is therefore 60 due, and the 8 shows only in the fee
        // view.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_yhje, "
             "ls_hkje, ls_status, ls_jsfs, ls_kmmc, ls_dhbz, hy_sn, ls_yf, ls_bzf, ls_yffs) values (?, ?, '100001', ?, ?, ?, "
             "'100001', '', 'admin', 0, 0, 0, '1', '现金', 0, '', ?, 0, '对方付运费')",
             {no, party, date, qty * price, paid, freight});
        // The pack factor g_zhxs is 1, so ls_sl and ls_zsl are equal; the cost is fixed at 5 a
        // unit.
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, ls_tax, ls_taxdj, ls_taxje, "
             "ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, t_ph, t_yxq, t_scrq, a_name, dw_name, id3) "
             "values (?, '10000001', ?, ?, ?, 1, ?, ?, 0, ?, 0, 1, 5, ?, 0, 0, 0, 'B1', '2026-01-01', '', 'admin', '盒', 0)",
             {no, price, qty, qty, qty * price, qty * price, price, 5 * qty});
        // The insert alone leaves a draft with status 0; the audit posts it. ASSERT_TRUE in a
        // helper returns from the helper only, so SetUp() carries on after a failure and later
        // checks may fail as a result.
        const Outcome o = AuditSale(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    // The head carries negative amounts and the line positive quantities: 2 at 12 with 10 refunded
    // gives th_yfje -24 and th_sfje -10, while th_sl stays 2.
    static void customerReturn(const QString& no, const QString& party, const QString& date, double qty, double price,
                               double refunded) {
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, a_name, th_qk, "
             "th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, hy_sn) values (?, ?, '100001', ?, ?, ?, 0, "
             "'100001', '', 'admin', 0, 0, '', '', '1', '现金', '', 0, '')",
             {no, party, date, -qty * price, -refunded});
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, g_zhxs, th_je, th_zje, th_tax, th_taxdj, th_taxje, "
             "th_dzl, th_cbj, th_zcb, th_lsj, th_bz, t_ph, t_yxq, t_scrq, a_name, id2) values (?, '10000001', ?, ?, ?, 1, ?, ?, "
             "0, ?, 0, 1, 5, ?, 0, '', 'B1', '2026-01-01', '', 'admin', 0)",
             {no, price, qty, qty, qty * price, qty * price, price, 5 * qty});
        const Outcome o = AuditCustomerReturn(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    static void receipt(const QString& no, const QString& date, double qty, double price, double paid) {
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_yhje, j_hkje, "
             "j_status, j_checker, j_chkrq, j_jsfs, j_kmmc, j_fpje, j_fpno, j_yf, j_bzf, j_yffs) values (?, '100001', "
             "'100001', ?, ?, ?, '100001', '', 'admin', '', 0, 0, 0, '', '', '1', '现金', 0, '', 0, 0, '')",
             {no, date, qty * price, paid});
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, jh_dzl, "
             "jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, gl_djh2, id3) values (?, '10000001', ?, ?, ?, ?, ?, 0, ?, "
             "0, 1, 0, 0, '', 'B1', '2026-01-01', '', 'admin', '', 0)",
             {no, price, qty, qty, qty * price, qty * price, price});
        // The row's id is known only after the insert, so id2 is filled by a second statement,
        // which has to come before the audit.
        exec("update jxc_jhsp set id2=id where j_sn=?", {no});
        const Outcome o = AuditPurchaseReceipt(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    // Creates the form if its global pointer is still empty and runs FormActivate() by hand, so
    // the rights and the first search are in place when it returns. The form still belongs to the
    // global; TearDown() frees it.
    template <class F>
    static F* openForm(F*& global) {
        F* f = ui::ensureForm(global);
        f->show();
        f->FormActivate();
        return f;
    }
    // Types a code or short name and takes the picker's current entry. QLineEdit::setText() does
    // not emit textEdited, the signal of real typing, so it is emitted here; without it the picker
    // would not open.
    static void pick(finance_forms::PartyBox* box, const QString& typed) {
        box->edit()->setText(typed);
        emit box->edit()->textEdited(typed);
        ASSERT_TRUE(box->picker()->isShown());
        box->picker()->pickCurrent();
    }
    // Returns the text of one field for each row in display order, whatever the field; comparing
    // the list checks both the content and the sorting.
    static QStringList numbers(forms::QueryView* v, const char* field) {
        QStringList out;
        for (int i = 0; i < v->grid()->rowCount(); ++i) out << db::valueText(v->query()->value(i, QString::fromLatin1(field)));
        return out;
    }
    // findChild() gives null for an unknown object name, and the callers use the result at once,
    // so the name must match the action exactly.
    static QAction* action(QWidget* w, const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
};

}  // namespace

// The documents tab: the list, its filters (owed negative kept, discount
// never a return), the fee view, the lines of a return, settling without a
// new search, and the statement printed under the picked partner's name.
TEST_F(AccountsFormsTest, CustomerDocumentsStatementAndSettling) {
    TF_WlzwKh* f = openForm(F_WlzwKh);
    ASSERT_EQ(f->documents->grid()->rowCount(), 4);
    EXPECT_EQ(numbers(f->documents, "djh"),
              (QStringList{"XS25030210001", "XS25030310001", "XT25030410001", "XS25030510001"}));
    // The sale XS25030310001 drops out because it is paid in full, 60 of 60; the return stays with
    // its -14.
    action(f, "btnQkd")->trigger();
    EXPECT_EQ(numbers(f->documents, "djh"), (QStringList{"XS25030210001", "XT25030410001", "XS25030510001"}));
    action(f, "btnThd")->trigger();
    EXPECT_EQ(numbers(f->documents, "djh"), QStringList{"XT25030410001"});
    // The label and the lines follow the current row, which after this filter is the return.
    EXPECT_TRUE(f->lDjDetail->text().startsWith(QStringLiteral("XT25030410001 李四诊所  入货仓库：")));
    EXPECT_EQ(numbers(f->lines, "sl"), QStringList{"2"});  // a return's quantity shown positive
    action(f, "btnAllDJ")->trigger();
    EXPECT_EQ(f->documents->grid()->rowCount(), 4);
    // Fees: the sale with freight alone.
    f->rFyb->click();
    // Only the sale to 100002 was made with a freight, 8.
    EXPECT_EQ(numbers(f->fees, "kh_name"), QStringList{"李四诊所"});
    // Settling is refused in the fee view, so the test goes back to the documents before the real
    // settlement.
    f->btn_FukuanClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("收款只能在单据表进行！"));
    f->rDjb->click();

    // Settling the first sale: the dialog opened as the queries open it; the
    // list read again shows what was collected and what is still owed.
    ScriptedModals modals;
    QString dialogNo;
    // The handler stands in for the user while the dialog is running, and its return value becomes
    // the dialog's result. It must be registered before btn_FukuanClick() opens the dialog.
    modals.on("TF_Yskgl_Sk", [&](QDialog* d) {
        auto* s = static_cast<TF_Yskgl_Sk*>(d);
        s->FormActivate();
        dialogNo = s->ldjh->text();
        s->tje->setValue(20);
        s->btnSaveClick();
        return s->result();
    });
    cs_shdj = QStringLiteral("True");  // the receipt audited as it is saved
    f->documents->grid()->setCurrentRow(0);
    f->btn_FukuanClick();
    EXPECT_TRUE(dialogNo.contains(QStringLiteral("XS25030210001"))) << dialogNo.toStdString();
    EXPECT_EQ(f->documents->value(QStringLiteral("djh")), QStringLiteral("XS25030210001"));
    EXPECT_EQ(f->documents->value(QStringLiteral("hkje")), QStringLiteral("20"));
    // 100 due, less 30 paid at the sale and the 20 just collected, leaves 50.
    EXPECT_EQ(f->documents->value(QStringLiteral("wfje")), QStringLiteral("50"));

    // A name typed without picking: the search and the print ask for a
    // partner, nothing printed under the typed name.
    f->party1->edit()->setText(QStringLiteral("李四"));
    // setText() alone opens no picker and chooses no partner, so the typed text has no customer
    // code behind it.
    f->btnSearch1Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择客户！"));
    report::Report none;
    EXPECT_FALSE(f->loadStatement(none));
    // Picked: the statement of that partner, under the register's name,
    // with its balance up to the end of the period.
    pick(f->party1, QStringLiteral("LSZS"));
    // No search is clicked here: picking an entry refreshes the list by itself, leaving the sale
    // and the return of 100002.
    EXPECT_EQ(f->documents->grid()->rowCount(), 2);
    report::Report r;
    ASSERT_TRUE(f->loadStatement(r));
    EXPECT_EQ(r.variable(QStringLiteral("bTitle")), QStringLiteral("李四诊所客户对账单"));
    // The sale adds 60 - 60 = 0 and the return -24 + 10 = -14.
    EXPECT_EQ(r.variable(QStringLiteral("sLjjeAll")), QStringLiteral("-14"));
    const QString pdf = QDir(os::programDir()).filePath(QStringLiteral("khdzd.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf));
    // The PDF is copied out only when the variable names a folder; the result of the test does not
    // depend on it.
    if (const QByteArray shots = qgetenv("STOCKARA_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("accounts-khdzd.pdf")));
    // "全部客户" stands for everyone: the title "所有", the sum of balances.
    f->party1->choose({}, QStringLiteral("全部客户"));
    // choose() sets the partner without a search, unlike picking from the list, so the search is
    // started by hand.
    f->btnSearch1Click();
    EXPECT_EQ(f->documents->grid()->rowCount(), 4);
    report::Report all;
    ASSERT_TRUE(f->loadStatement(all));
    EXPECT_EQ(all.variable(QStringLiteral("bTitle")), QStringLiteral("所有客户对账单"));
    EXPECT_EQ(all.variable(QStringLiteral("sLjjeAll")), QStringLiteral("96"));  // 50 - 14 + 60
}

// Opened from an overview with a partner's code: the list is that partner's.
TEST_F(AccountsFormsTest, OverviewOpensOnThePartnersCode) {
    ScriptedModals modals;
    // The handler copies what it sees into locals, because the form is looked at while its dialog
    // is open and the checks follow after it has closed. Starting at -1 tells a handler that was
    // not called from an empty list.
    int rows = -1;
    QString name;
    modals.on("TF_WlzwKh", [&](QDialog* d) {
        auto* f = static_cast<TF_WlzwKh*>(d);
        f->FormActivate();
        rows = f->documents->grid()->rowCount();
        name = f->party1->edit()->text();
        return int(QDialog::Rejected);
    });
    // The partner's code is the second entry of the last argument; the first is left empty.
    forms::OpenForm(QStringLiteral("TF_WlzwKh"), {}, {}, {QString(), QStringLiteral("100003")});
    // 100003 has two sales, but the one of January lies outside the default period.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(name, QStringLiteral("王五药店"));
}

// The supplier window prints its statement only with the cost-price right,
// the amounts it hides without it.
TEST_F(AccountsFormsTest, SupplierStatementNeedsTheCostRight) {
    // Switched off before the window opens. The receipt is still listed; only its amounts and the
    // print button are withheld.
    MayViewCostPrice = false;
    TF_WlzwGhs* f = openForm(F_WlzwGhs);
    EXPECT_EQ(numbers(f->documents, "djh"), QStringList{"CJ25030110001"});
    EXPECT_FALSE(f->btn_Prin->isEnabled());
    EXPECT_FALSE(f->documents->grid()->column(QStringLiteral("yfje"))->visible());
    MayViewCostPrice = true;
    // The right is looked at again on activation, so the open window follows the change without
    // being made anew.
    f->FormActivate();
    EXPECT_TRUE(f->btn_Prin->isEnabled());
    // The goods sales of the goods recorded under the supplier.
    f->cxPage->setCurrentWidget(f->goodsSales.page);
    // Sales of 10 + 5 + 3 less the 2 returned make 16; the single unit sold in January is outside
    // the period.
    EXPECT_EQ(numbers(f->goodsSales.summary, "xssl"), QStringList{"16"});
    f->goodsSales.party->reset();
    f->btnSearch3Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择供货商！"));
}

// The consumption tab: the default customer on entering, everyone by
// "全部客户"; the ledger; the month chart without returns; the keyword from
// the advanced query.
TEST_F(AccountsFormsTest, ConsumptionTab) {
    TF_WlzwKh* f = openForm(F_WlzwKh);
    // Only the consumption tab offers the six- and twelve-month periods.
    const auto offersMonths = [](QWidget* page) {
        for (auto* b : page->findChildren<ui::PeriodPresetButton*>())
            for (QAction* a : b->menu()->actions())
                if (a->text() == QStringLiteral("最近6个月(&6)")) return true;
        return false;
    };
    EXPECT_TRUE(offersMonths(f->consumption.page));
    EXPECT_FALSE(offersMonths(f->cxPage->widget(0)));
    f->cxPage->setCurrentWidget(f->consumption.page);
    EXPECT_EQ(f->consumption.party->edit()->text(), QStringLiteral("普通客户"));
    // The default customer 100001 has the single sale of 10.
    EXPECT_EQ(numbers(f->consumption.summary, "sl"), QStringList{"10"});
    f->consumption.party->choose({}, QStringLiteral("全部客户"));
    f->btnSearch2Click();
    EXPECT_EQ(numbers(f->consumption.summary, "sl"), QStringList{"16"});
    EXPECT_EQ(f->lGoods->text(), QStringLiteral("阿莫西林胶囊"));
    // Three sales and one return in the period, one line each.
    EXPECT_EQ(f->goodsLines->grid()->rowCount(), 4);
    f->consumption.ledgerChoice->click();
    EXPECT_EQ(f->consumption.ledger->grid()->rowCount(), 4);
    // Moves the start back so that the January sale comes into the chart as a second month.
    f->consumption.from->setDate(QDate(2025, 1, 1));
    f->consumption.chartChoice->click();
    EXPECT_EQ(f->chart->labels(), (QStringList{"2025-03", "2025-01"}));
    // March is 100 + 60 + 60 = 220, without the return's 24 and without the freight of 8; January
    // is 20.
    EXPECT_EQ(f->chart->values(), (QVector<double>{220, 20}));
    f->comNr->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, so setCurrentIndex() is
    // followed by the signal. The chart then shows quantities: 10 + 5 + 3 = 18 for March and 1 for
    // January.
    emit f->comNr->activated(1);
    EXPECT_EQ(f->chart->values(), (QVector<double>{18, 1}));
    // The advanced query: asked for a customer first, then the keyword.
    f->consumption.summaryChoice->click();
    // With no customer set the query stops at the message and opens no dialog, which is why no
    // handler is needed yet.
    f->consumption.party->reset();
    f->advancedQuery(f->consumption);
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择客户！"));
    f->consumption.party->choose(QStringLiteral("100002"), QStringLiteral("李四诊所"));
    ScriptedModals modals;
    modals.on("TF_WlzwKh_Cx", [](QDialog* d) {
        auto* c = static_cast<TF_WlzwKh_Cx*>(d);
        EXPECT_EQ(c->LGhsName->text(), QStringLiteral("李四诊所"));
        c->tkey->setText(QStringLiteral("维生素"));
        return int(QDialog::Accepted);
    });
    f->advancedQuery(f->consumption);
    EXPECT_EQ(f->goodsKeyword(), QStringLiteral("维生素"));
    // The only article sold is 阿莫西林胶囊, so the keyword 维生素 leaves the summary empty.
    EXPECT_EQ(f->consumption.summary->grid()->rowCount(), 0);
}

// The analysis tab: types and regions with "无类型" / "无地区" listing their
// customers; the churn with its history; another program's rows untouched.
TEST_F(AccountsFormsTest, AnalysisTab) {
    TF_WlzwKh* f = openForm(F_WlzwKh);
    // The planted row has the same operator but another a_inst. Clearing the work table by
    // operator name alone would remove it, which the last check of this test would notice.
    exec("insert into jxc_tempspxf (ghs_sn, g_sn, a_name, a_inst) values ('999999', '2020-01-01', ?, 'another')",
         {CurrentOperatorName});
    f->cxPage->setCurrentIndex(2);
    EXPECT_EQ(numbers(f->byType.statistic, "khtype"), (QStringList{"无类型", "诊所"}));
    // Selecting a type fills the customer list beside it; "无类型" collects 100001 and 100003.
    f->byType.statistic->grid()->setCurrentRow(0);
    EXPECT_EQ(f->byType.detailLabel->text(), QStringLiteral("[无类型]类型客户的详细消费"));
    EXPECT_EQ(numbers(f->byType.customers, "kh_name"), (QStringList{"普通客户", "王五药店"}));
    f->cxPage6->setCurrentWidget(f->byRegion.page);
    EXPECT_EQ(numbers(f->byRegion.statistic, "khtype"), (QStringList{"无地区", "东区"}));
    f->byRegion.graph->click();
    EXPECT_EQ(f->byRegion.chart->labels(), (QStringList{"无地区", "东区"}));
    f->cxPage6->setCurrentIndex(2);
    EXPECT_EQ(f->tDays->value(), 60);
    EXPECT_EQ(numbers(f->lapsed, "kh_name"), QStringList{});  // everyone bought within 60 days
    f->tDays->setValue(0);
    f->btnSearch63Click();
    // At 0 days only 100003, whose sale of 2025-03-05 is the newest of all, stays off the list.
    EXPECT_EQ(numbers(f->lapsed, "kh_name"), (QStringList{"普通客户", "李四诊所"}));
    EXPECT_EQ(f->lHistory->text(), QStringLiteral("客户：普通客户 历史消费清单"));
    // The history belongs to the first customer listed, who has the one sale.
    EXPECT_EQ(f->history->grid()->rowCount(), 1);
    EXPECT_EQ(scalar("select count(*) from jxc_tempspxf where a_inst='another'"), QStringLiteral("1"));
}

// Takes pictures and compares nothing. The steps build on each other: the chosen customer, the
// start date and the open tab stay as the previous picture left them, so moving a step changes the
// pictures after it.
TEST_F(AccountsFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("accounts"));
    // GTEST_SKIP() returns from the test, so no window is opened when pictures are not wanted.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_WlzwKh* k = openForm(F_WlzwKh);
    k->documents->grid()->setCurrentRow(1);
    shots.take(QStringLiteral("kh-documents"));
    k->rFyb->click();
    shots.take(QStringLiteral("kh-fees"));
    k->rDjb->click();
    k->cxPage->setCurrentWidget(k->consumption.page);
    k->consumption.party->choose({}, QStringLiteral("全部客户"));
    k->btnSearch2Click();
    shots.take(QStringLiteral("kh-consumption"));
    k->consumption.ledgerChoice->click();
    shots.take(QStringLiteral("kh-consumption-ledger"));
    k->consumption.from->setDate(QDate(2025, 1, 1));
    k->consumption.chartChoice->click();
    shots.take(QStringLiteral("kh-consumption-chart"));
    k->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("kh-types"));
    k->byType.graph->click();
    shots.take(QStringLiteral("kh-types-chart"));
    k->cxPage6->setCurrentWidget(k->byRegion.page);
    shots.take(QStringLiteral("kh-regions"));
    k->cxPage6->setCurrentIndex(2);
    k->tDays->setValue(0);
    k->btnSearch63Click();
    shots.take(QStringLiteral("kh-churn"));
    ScriptedModals modals;
    // Prepares the picture of the query dialog before advancedQuery() opens it below.
    shots.takeDialog(modals, "TF_WlzwKh_Cx", "kh-cx");
    k->cxPage->setCurrentWidget(k->consumption.page);
    // A customer has to be chosen first, otherwise advancedQuery() ends with a message and there
    // is no dialog to picture.
    k->consumption.party->choose(QStringLiteral("100002"), QStringLiteral("李四诊所"));
    k->advancedQuery(k->consumption);
    k->hide();
    // MayViewCostPrice is still true from SetUp(), so the supplier pictures show the amounts.
    TF_WlzwGhs* g = openForm(F_WlzwGhs);
    shots.take(QStringLiteral("ghs-documents"));
    g->cxPage->setCurrentWidget(g->supply.page);
    shots.take(QStringLiteral("ghs-supply"));
    g->supply.ledgerChoice->click();
    shots.take(QStringLiteral("ghs-supply-ledger"));
    g->cxPage->setCurrentWidget(g->goodsSales.page);
    shots.take(QStringLiteral("ghs-goods-sales"));
    g->hide();
}
