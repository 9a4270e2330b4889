// The scan-to-pay dialog against a local HTTPS gateway: opened by key with
// the caller's number, amount and tag, F5 paying, F6 shown only when a reply
// asks for a query, the amount handed back only after the money came, and
// the sales window's F6 taking the paid amount.
#include "salewindow.h"

#include "sales/spxs.h"
#include "sales/wxfk.h"

#include "services/core/secrets.h"
#include "services/sales/wxpay.h"
#include "support/httpserver.h"
#include "support/paygateway.h"
#include "support/screenshots.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

using namespace sale_tests;
using testing_support::HttpTestServer;
using testing_support::LocalPayGateway;
using testing_support::payReply;
using testing_support::ScriptedModals;

namespace {

const QString kKey = QStringLiteral("merchant-key");

class WxfkTest : public SaleWindowTest {
protected:
    static void SetUpTestSuite() { LocalPayGateway::start(kKey); }
    static void TearDownTestSuite() { LocalPayGateway::stop(); }
    void SetUp() override {
        SaleWindowTest::SetUp();
        ASSERT_GT(server.port(), 0) << server.error().toStdString();
        gateway.use(kKey);
        cs_wxzf = QStringLiteral("True");
        c_jc = QStringLiteral("康宁");
    }
    void TearDown() override {
        gateway.release();
        SaleWindowTest::TearDown();
    }
    TF_Wxfk* open(const QString& amount = QStringLiteral("12.5"), const QString& tag = QStringLiteral("pos")) {
        TF_Wxfk* f = ui::ensureForm(F_Wxfk);
        f->setFormArgs({tag, QStringList{QStringLiteral("XS25030510001"), amount}});
        f->FormActivate();
        return f;
    }
    static void key(QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    HttpTestServer& server = LocalPayGateway::server();
    LocalPayGateway gateway;
};

}  // namespace

TEST_F(WxfkTest, QueryAfterWaitingThenAmountHandedBack) {
    TF_Wxfk* f = open();
    EXPECT_EQ(f->tddh->text(), QStringLiteral("XS25030510001"));
    EXPECT_EQ(f->tzje->text(), QStringLiteral("12.5"));
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));

    key(f, Qt::Key_F5);
    EXPECT_EQ(msgs->last(), QStringLiteral("授权码不能为空！"));
    EXPECT_TRUE(server.takeRequests(200).isEmpty());

    f->tsqm->setText(QStringLiteral("134567890123456789"));
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "需要用户输入支付密码"}}));
    key(f, Qt::Key_F5);
    EXPECT_EQ(msgs->last(), QStringLiteral("需要用户输入支付密码"));
    EXPECT_TRUE(f->btnFkcx->isVisibleTo(f));
    EXPECT_TRUE(f->rfk->toPlainText().contains(QStringLiteral("need_query")));
    EXPECT_EQ(server.takeRequests().value(0).check, QStringLiteral("ok"));
    EXPECT_FALSE(f->formResult().isValid());  // leaving now keeps the caller's amount

    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"trade_state", "SUCCESS"},
                                 {"out_trade_no", "XS25030510001"}, {"total_fee", "1250"}, {"transaction_id", "T7"}}));
    key(f, Qt::Key_F6);
    EXPECT_EQ(msgs->last(), QStringLiteral("SUCCESS—支付成功 付款金额：1250 分"));
    EXPECT_EQ(server.takeRequests().value(0).check, QStringLiteral("ok"));
    EXPECT_EQ(f->formResult().toString(), QStringLiteral("12.5"));
    EXPECT_EQ(text("select wx_flag || '/' || err_msg || '/' || transaction_id from jxc_wxfk"), QStringLiteral("pos/SUCCESS/T7"));

    // Opened again: the query button hidden, nothing handed back yet.
    f = open();
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));
    EXPECT_FALSE(f->formResult().isValid());
}

TEST_F(WxfkTest, RefusedOrFailedPaymentKeepsTheCallersAmount) {
    TF_Wxfk* f = open();
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"err_msg", "余额不足"}}));
    f->btnFkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("余额不足"));
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));
    EXPECT_FALSE(f->formResult().isValid());

    server.replyWith(200, "garbage");
    msgs->clear();
    f->btnFkClick();
    ASSERT_EQ(msgs->shown().size(), 2);
    EXPECT_TRUE(msgs->shown()[0].text.startsWith(QStringLiteral("错误提示: ")));
    EXPECT_EQ(msgs->shown()[1].text, QStringLiteral("支付失败"));
    EXPECT_FALSE(f->formResult().isValid());
    EXPECT_EQ(text("select count(*) from jxc_wxfk"), QStringLiteral("0"));
    server.takeRequests();

    // No gateway set: said so, nothing sent.
    gateway.settings().url.clear();
    f->btnFkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("支付网关还没有设置，不能付款！"));
    EXPECT_TRUE(server.takeRequests(200).isEmpty());
}

TEST_F(WxfkTest, SalesWindowF6TakesThePaidAmount) {
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Wxfk"), [&](QDialog* d) {
        auto* w = static_cast<TF_Wxfk*>(d);
        w->FormActivate();
        EXPECT_EQ(w->tzje->text(), QStringLiteral("8"));
        w->tzje->setText(QStringLiteral("8"));
        w->tsqm->setText(QStringLiteral("134567890123456789"));
        server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", w->tddh->text().toLatin1().constData()},
                                     {"total_fee", "800"}}));
        w->btnFkClick();
        return int(QDialog::Rejected);  // Esc
    });
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->show();
    f->FormActivate();
    ASSERT_TRUE(f->btnWxsk->isVisible());
    scan(f, QStringLiteral("6901"));
    f->tsfje->setText(QStringLiteral("8"));
    f->btnWxskClick();
    EXPECT_EQ(modals.opened(), QStringList{QStringLiteral("TF_Wxfk")});
    EXPECT_EQ(f->tsfje->text(), QStringLiteral("8"));
    EXPECT_EQ(text("select wx_flag from jxc_wxfk"), QStringLiteral("spxs"));
    EXPECT_EQ(server.takeRequests().value(0).check, QStringLiteral("ok"));
}

TEST_F(WxfkTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("wxfk"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Wxfk* f = open();
    f->show();
    f->FormActivate();
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "需要用户输入支付密码"}}));
    f->btnFkClick();
    shots.take(QStringLiteral("query-pending"));
    f->hide();
}
