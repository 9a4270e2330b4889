// The till's checkout dialog over the sales screen (opening, tenders, the
// rounding-off, the save starting the next ticket, a second F5), the ticket
// it prints (variables, 58 and 80 mm, the built-in design, a sale without
// guide or customer) and the reprint dialog. Screenshots and ticket
// pictures when asked for.
#include "data/datamodule.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/core/comm.h"
#include "services/terminal/checkout.h"
#include "services/terminal/posticket.h"
#include "services/terminal/till.h"
#include "support/paygateway.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "terminal/posmainform.h"
#include "terminal/posticket.h"
#include "terminal/posxs_dyxp.h"
#include "terminal/posxs_fk.h"
#include "terminal/tillshop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

using namespace testing_support;

namespace {

const QString kFkWarehouse = QStringLiteral("100001");
const QString kFkGoods = QStringLiteral("10000001");

class CheckoutDialogTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        settings();
        addTillGoods(kFkGoods, kFkWarehouse, {{"g_sccs", QStringLiteral("华北制药")}});
        exec(QStringLiteral("update jxc_admin set a_zreoje=0.5"));
        exec(QStringLiteral("delete from jxc_posprint"));
        exec(QStringLiteral("insert into jxc_posprint (pp_zjdy, pp_fs, pp_kd, pp_bzxx, pp_bt1, pp_bt2, pp_jz1, pp_jz2) "
                            "values (0,'1',1,0,'康宁大药房','人民路12号','谢谢惠顾','请保留小票')"));
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        ScriptedOperatorFixture::TearDown();
    }
    static void settings() {
        useTillDialogSettings();
        cs_wxzf = QStringLiteral("False");
    }
    TF_PosMainForm* screen() {
        TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
        EXPECT_TRUE(f->FormActivate());
        settings();
        return f;
    }
    static void scan(TF_PosMainForm* f, int times) {
        for (int i = 0; i < times; ++i) {
            f->tbh->setText(QStringLiteral("6901"));
            QTest::keyClick(f->tbh, Qt::Key_Return);
        }
    }
    TF_Posxs_Fk* dialog(TF_PosMainForm* f) {
        TF_Posxs_Fk* d = ui::ensureForm(F_Posxs_Fk);
        d->setFormArgs({QStringLiteral("pos"), f->ticketNo()});
        d->FormActivate();
        return d;
    }
    static void typeInto(QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->textEdited(text);
    }
};

TEST_F(CheckoutDialogTest, OpeningTendersAndRoundingOff) {
    TF_PosMainForm* f = screen();
    scan(f, 4);
    TF_Posxs_Fk* d = dialog(f);
    EXPECT_EQ(d->yfje->text(), QStringLiteral("88.00"));
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("88.00"));
    EXPECT_EQ(d->zhje->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(d->tczk->isEnabled());
    EXPECT_EQ(d->zlje->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(d->btnWxzf->isHidden());
    // F8 combined payment, F4 the ticket switch.
    QTest::keyClick(d, Qt::Key_F8);
    EXPECT_TRUE(d->chkLh->isChecked());
    QTest::keyClick(d, Qt::Key_F8);
    EXPECT_FALSE(d->chkLh->isChecked());
    const bool printing = d->chkXp->isChecked();
    QTest::keyClick(d, Qt::Key_F4);
    EXPECT_NE(d->chkXp->isChecked(), printing);
    // Cash handed over: the change.
    typeInto(d->tfkje, QStringLiteral("100"));
    EXPECT_EQ(d->zlje->text(), QStringLiteral("12.00"));
    // Entering the bank card without combined payment moves the due there.
    d->tenderEnter(d->tyhk);
    EXPECT_EQ(d->tyhk->text(), QStringLiteral("88.00"));
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("0.00"));
    // With combined payment the fields keep what was typed.
    d->chkLh->setChecked(true);
    typeInto(d->tfkje, QStringLiteral("8"));
    d->tenderEnter(d->tyhk);
    typeInto(d->tyhk, QStringLiteral("70"));
    EXPECT_EQ(d->zlje->text(), QStringLiteral("-10.00"));
    d->chkLh->setChecked(false);
    // A rounding-off above the maximum is cut to it and the paying tender
    // becomes the exact rest.
    d->tenderEnter(d->tfkje);
    typeInto(d->tmlje, QStringLiteral("3"));
    EXPECT_EQ(d->tmlje->text(), QStringLiteral("0.50"));
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("87.50"));
    EXPECT_EQ(d->zlje->text(), QStringLiteral("0.00"));

    // A member whose balance covers the due pays by stored value; typing
    // more than the balance is cut to it.
    f->memberBalance = QStringLiteral("100");
    f->hy_bh->setText(QStringLiteral("8001"));
    d->FormActivate();
    EXPECT_TRUE(d->tczk->isEnabled());
    EXPECT_EQ(d->tczk->text(), QStringLiteral("88.00"));
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("0.00"));
    // The stored value keeps the due: it has the focus, and entering it
    // leaves the due on it.
    EXPECT_EQ(d->focusWidget(), d->tczk);
    d->tenderEnter(d->tczk);
    EXPECT_EQ(d->tczk->text(), QStringLiteral("88.00"));
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("0.00"));
    f->memberBalance = QStringLiteral("20");
    d->FormActivate();
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("88.00"));
    d->chkLh->setChecked(true);
    typeInto(d->tczk, QStringLiteral("30"));
    EXPECT_EQ(d->tczk->text(), QStringLiteral("20.00"));
    f->hy_bh->clear();
    f->memberBalance.clear();
}

TEST_F(CheckoutDialogTest, SaveStartsTheNextTicketAndWritesOnce) {
    TF_PosMainForm* f = screen();
    scan(f, 4);
    const QString ticket = f->ticketNo();
    TF_Posxs_Fk* d = dialog(f);
    typeInto(d->tfkje, QStringLiteral("100"));
    d->tnote->setText(QStringLiteral("  老顾客  "));
    d->btnSaveClick();
    d->btnSaveClick();  // F5 pressed twice
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();
    EXPECT_EQ(d->formResult().toString(), ticket);
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {ticket}), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=? and ls_status=1"), {ticket}), 1);
    EXPECT_EQ(scalar(QStringLiteral("select pos_note from jxc_posxsd where gl_djh=?"), {ticket}), QStringLiteral("老顾客"));
    EXPECT_EQ(scalar(QStringLiteral("select pos_zlje from jxc_posxsd where gl_djh=?"), {ticket}), QStringLiteral("12"));
    // The sales screen went on to a fresh, empty ticket.
    EXPECT_NE(f->ticketNo(), ticket);
    EXPECT_EQ(f->lineCount(), 0);
    EXPECT_EQ(till::TicketToReopen(CurrentOperatorName), QString());

    // Refusals leave the dialog open and nothing written.
    scan(f, 1);
    d = dialog(f);
    typeInto(d->tfkje, QStringLiteral("20"));
    d->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("付款金额不足，不能保存！"));
    EXPECT_TRUE(d->btnSave->isEnabled());
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd"), QStringLiteral("gl_djh=?"), {f->ticketNo()}), 0);
    typeInto(d->tfkje, QStringLiteral("22"));
    d->btnSaveClick();
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd")), 2);
}

// ------------------------------------------------------------ the wallet

const QString kWalletKey = QStringLiteral("till-merchant-key");

// The checkout with the payment gateway in use (cs_wxzf): the WeChat tender
// is what the gateway charged and nothing else, and never above the due.
class WalletCheckoutTest : public CheckoutDialogTest {
protected:
    static void SetUpTestSuite() { LocalPayGateway::start(kWalletKey); }
    static void TearDownTestSuite() { LocalPayGateway::stop(); }
    void SetUp() override {
        CheckoutDialogTest::SetUp();
        gateway.use(kWalletKey);
    }
    void TearDown() override {
        gateway.release();
        CheckoutDialogTest::TearDown();
    }
    LocalPayGateway gateway;
};

TEST_F(WalletCheckoutTest, TheWalletTenderIsWhatTheGatewayCharged) {
    TF_PosMainForm* f = screen();
    cs_wxzf = QStringLiteral("True");
    gateway.use(kWalletKey);  // the till loaded its settings: the merchant's again
    scan(f, 1);
    const QString ticket = f->ticketNo();
    TF_Posxs_Fk* d = dialog(f);
    ASSERT_FALSE(d->btnWxzf->isHidden());
    ScriptedModals modals;
    // Above the due: refused before anything is charged.
    d->tenderEnter(d->twxje);
    typeInto(d->twxje, QStringLiteral("30"));
    d->btnWxzfClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("微信付款金额不能超过应收金额！"));
    EXPECT_TRUE(modals.opened().isEmpty());
    // A typed WeChat amount that was never charged is refused at save.
    typeInto(d->twxje, QStringLiteral("22"));
    d->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("微信付款金额必须通过“微信收款(F6)”收取，不能保存！"));
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd")), 0);

    // Charged 22 through the dialog; the amount typed there afterwards counts for nothing.
    modals.on(QStringLiteral("TF_Wxfk"), [&](QDialog* w) {
        w->show();  // its opening steps
        w->findChild<QLineEdit*>(QStringLiteral("tsqm"))->setText(QStringLiteral("134567890123456789"));
        LocalPayGateway::server().replyWith(
            200, payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", ticket.toLatin1().constData()},
                           {"total_fee", "2200"}}));
        w->findChild<QPushButton*>(QStringLiteral("btnFk"))->click();
        w->findChild<QLineEdit*>(QStringLiteral("tzje"))->setText(QStringLiteral("1000"));
        w->hide();
        return int(QDialog::Rejected);
    });
    d->btnWxzfClick();
    EXPECT_EQ(LocalPayGateway::server().takeRequests().value(0).check, QStringLiteral("ok"));
    EXPECT_EQ(d->twxje->text(), QStringLiteral("22.00"));
    EXPECT_TRUE(d->twxje->isReadOnly());
    // Entering the cash field leaves the charged tender as it is.
    d->tenderEnter(d->tfkje);
    EXPECT_EQ(d->twxje->text(), QStringLiteral("22.00"));
    EXPECT_EQ(d->tfkje->text(), QStringLiteral("0.00"));
    d->btnSaveClick();
    EXPECT_EQ(scalar(QStringLiteral("select pos_wxje||'/'||pos_xj||'/'||pos_zlje from jxc_posxsd where gl_djh=?"), {ticket}),
              QStringLiteral("22/0/0"));
}

// The checkout's own check: a wallet tender above the due is refused.
TEST_F(WalletCheckoutTest, AWalletTenderAboveTheDueIsRefused) {
    till::Payment p;
    p.due = 22;
    p.tenders.wechat = 30;
    EXPECT_EQ(till::CheckPayment(p).refusal.text(), QStringLiteral("微信付款金额不能超过应收金额，不能保存！"));
    p.tenders.wechat = 0;
    p.tenders.alipay = 22.5;
    EXPECT_EQ(till::CheckPayment(p).refusal.text(), QStringLiteral("支付宝付款金额不能超过应收金额，不能保存！"));
    p.tenders.alipay = 22;
    EXPECT_FALSE(till::CheckPayment(p).refused());
}

// ------------------------------------------------------------ the ticket

class TicketPrintTest : public CheckoutDialogTest {
protected:
    // A paid sale: 4 x 22 for 88, paid `cash` (and `wechat`).
    QString paidSale(double cash, double wechat = 0, const QString& guide = QStringLiteral("100001")) {
        QString no = till::NewTicketNumber();
        till::TicketLine l;
        l.goods = kFkGoods;
        l.unit = QStringLiteral("盒");
        l.price = 22;
        l.quantity = 4;
        l.amount = 88;
        l.listPrice = 22;
        l.barcodeNote = QStringLiteral("(拆零)");
        EXPECT_TRUE(till::AddTicketLine(l, &no).ok());
        till::Payment p;
        p.ticket = no;
        p.warehouse = kFkWarehouse;
        p.guide = guide;
        p.due = 88;
        p.tenders.cash = cash;
        p.tenders.wechat = wechat;
        p.note = QStringLiteral("老顾客");
        const Outcome o = till::Checkout(p);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return no;
    }
    QString pdfOf(report::Report& r, const QString& name) {
        const QString folder = qEnvironmentVariableIsSet("STOCKARA_SHOTS") ? qEnvironmentVariable("STOCKARA_SHOTS")
                                                                           : programDir();
        const QString pdf = folder + QStringLiteral("/till-ticket-") + name + QStringLiteral(".pdf");
        QString error;
        EXPECT_TRUE(r.exportPdf(pdf, &error)) << error.toStdString();
        F_DataModule->Q_GoodsPrin()->close();
        return pdf;
    }
};

TEST_F(TicketPrintTest, VariablesOfACashSale) {
    installShippedTemplates();
    const QString no = paidSale(100);
    report::Report r;
    till::PreparePosTicket(r, no, till::ReadTicketSettings());
    EXPECT_EQ(r.variable(QStringLiteral("sfje")), QStringLiteral("100"));
    EXPECT_EQ(r.variable(QStringLiteral("fkje")), QStringLiteral("100"));
    EXPECT_EQ(r.variable(QStringLiteral("zlje")), QStringLiteral("12"));
    EXPECT_EQ(r.variable(QStringLiteral("yfje")), QStringLiteral("88"));
    EXPECT_EQ(r.variable(QStringLiteral("zffs")), QStringLiteral("现金结账"));
    EXPECT_EQ(r.variable(QStringLiteral("bt1")), QStringLiteral("康宁大药房"));
    EXPECT_EQ(r.variable(QStringLiteral("Note")), QStringLiteral("老顾客"));
    EXPECT_EQ(r.variable(QStringLiteral("uName")), scalar(QStringLiteral("select u_name from jxc_user where u_sn='100001'")));
    // A walk-in customer: the member's texts and the points are empty.
    for (const char* v : {"bcjf", "zjf", "hybh", "hyname", "hyye"}) EXPECT_EQ(r.variable(QLatin1String(v)), QString()) << v;
    const report::Prepared pr = r.prepare();
    EXPECT_TRUE(pr.containsText(QStringLiteral("阿莫西林胶囊(拆零)")));
    EXPECT_TRUE(pr.containsText(no));
    // ... and the ticket leaves out their lines and the refund line.
    EXPECT_FALSE(pr.containsText(QStringLiteral("会员：")));
    EXPECT_FALSE(pr.containsText(QStringLiteral("会员余额：")));
    EXPECT_FALSE(pr.containsText(QStringLiteral("退款方式：")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("付款方式：现金结账")));
    EXPECT_TRUE(pr.containsText(QStringLiteral("实收金额：100.00　找零：12.00")));
    EXPECT_EQ(r.tmpl().page.width, 80);
    F_DataModule->Q_GoodsPrin()->close();
    // Paid exactly: the change given prints too, where "找零：" once stood alone.
    const QString exact = paidSale(88);
    report::Report e;
    till::PreparePosTicket(e, exact, till::ReadTicketSettings());
    EXPECT_TRUE(e.prepare().containsText(QStringLiteral("实收金额：88.00　找零：0.00")));
    F_DataModule->Q_GoodsPrin()->close();
}

TEST_F(TicketPrintTest, CombinedPaymentNoGuideAndNarrowPaper) {
    installShippedTemplates();
    exec(QStringLiteral("update jxc_posprint set pp_kd=0"));
    // Paid by cash and WeChat, the guide row missing: the ticket still
    // prints its sums (the guide's name empty).
    const QString no = paidSale(50, 38, QStringLiteral("999999"));
    report::Report r;
    till::PreparePosTicket(r, no, till::ReadTicketSettings());
    EXPECT_EQ(r.variable(QStringLiteral("zffs")), QStringLiteral("联合结账"));
    EXPECT_EQ(r.variable(QStringLiteral("uName")), QString());
    EXPECT_EQ(r.variable(QStringLiteral("yfje")), QStringLiteral("88"));
    // Paid exactly: the ticket prints the change given, none.
    EXPECT_EQ(r.variable(QStringLiteral("zlje")), QStringLiteral("0"));
    EXPECT_EQ(r.tmpl().page.width, 58);
    EXPECT_TRUE(r.prepare().containsText(QStringLiteral("找零：0.00")));
    const QString pdf = pdfOf(r, QStringLiteral("58mm"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Without the template files the built-in design prints the same.
    QFile::remove(programDir() + QStringLiteral("/report/posxp58.fr3"));
    report::Report builtIn;
    till::PreparePosTicket(builtIn, no, till::ReadTicketSettings());
    EXPECT_EQ(builtIn.tmpl().page.width, 58);
    EXPECT_TRUE(builtIn.prepare().containsText(no));
    F_DataModule->Q_GoodsPrin()->close();
}

TEST_F(TicketPrintTest, PreviewCopiesAndTheReprintList) {
    installShippedTemplates();
    const QString no = paidSale(100);
    ScriptedModals modals;
    // Copies 0 without preview prints nothing; the preview shows whatever
    // the copies.
    report::Report r;
    PrintPosTicket(r, no, 0);
    EXPECT_TRUE(modals.opened().isEmpty());
    exec(QStringLiteral("update jxc_posprint set pp_bzxx=1"));
    PrintPosTicket(r, no, 0);
    ASSERT_EQ(modals.opened().size(), 1);
    EXPECT_TRUE(modals.opened().first().contains(QStringLiteral("PreviewDialog")));
    EXPECT_FALSE(F_DataModule->Q_GoodsPrin()->active());

    TF_Posxs_Dyxp* d = ui::ensureForm(F_Posxs_Dyxp);
    d->FormActivate();
    ASSERT_EQ(d->qryList->recordCount(), 1);
    EXPECT_EQ(d->selectedNo(), no);
    EXPECT_EQ(d->lblLines->text(), QStringLiteral("单据 ") + no + QStringLiteral(" 的详细信息"));
    EXPECT_EQ(d->qryLines->recordCount(), 1);
    EXPECT_EQ(d->qryLines->value(0, QStringLiteral("g_name")).toString(), QStringLiteral("阿莫西林胶囊(拆零)"));
    d->btn_PrinClick();
    EXPECT_EQ(modals.opened().size(), 2);
    // Yesterday's list is empty.
    d->tdate1->setDate(os::Clock::today().addDays(-1));
    d->tdate2->setDate(os::Clock::today().addDays(-1));
    d->btnSearch2Click();
    EXPECT_EQ(d->qryList->recordCount(), 0);
    d->btn_PrinClick();
    EXPECT_EQ(modals.opened().size(), 2);
}

// ------------------------------------------------------------ pictures

TEST_F(TicketPrintTest, TicketPictures) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm missing";
    installShippedTemplates();
    for (const int kd : {1, 0}) {
        exec(QStringLiteral("update jxc_posprint set pp_kd=?"), {kd});
        const QString no = paidSale(100);
        report::Report r;
        till::PreparePosTicket(r, no, till::ReadTicketSettings());
        const QString name = kd == 0 ? QStringLiteral("58") : QStringLiteral("80");
        const QString pdf = pdfOf(r, name);
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, pdf.chopped(4)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(QFile::exists(pdf.chopped(4) + QStringLiteral(".png")));
    }
}

TEST_F(TicketPrintTest, ReprintListScreenshot) {
    const ScreenShots shots(QStringLiteral("till-reprint"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    paidSale(100);
    paidSale(60, 28);
    TF_Posxs_Dyxp* d = ui::ensureForm(F_Posxs_Dyxp);
    d->show();
    d->FormActivate();
    shots.take(QStringLiteral("list"));
    d->hide();
}

TEST_F(CheckoutDialogTest, Screenshots) {
    const ScreenShots shots(QStringLiteral("till-checkout"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
    f->setGeometry(shots.screen()->availableGeometry());
    f->show();
    QTest::qWait(100);
    settings();
    scan(f, 4);
    TF_Posxs_Fk* d = dialog(f);
    d->show();
    typeInto(d->tfkje, QStringLiteral("100"));
    shots.take(QStringLiteral("payment"));
    d->hide();
    f->hide();
}

}  // namespace
