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
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>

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
    TF_Wxfk* open(const QString& amount = QStringLiteral("12.5"), const QString& tag = QStringLiteral("pos"),
                  const QString& number = QStringLiteral("XS25030510001")) {
        TF_Wxfk* f = ui::ensureForm(F_Wxfk);
        f->setFormArgs({tag, QStringList{number, amount}});
        f->FormActivate();
        return f;
    }
    static void key(QWidget* w, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // The payment succeeds for the order of `f` at 12.50.
    void paySuccessfully(TF_Wxfk* f) {
        f->tsqm->setText(QStringLiteral("134567890123456789"));
        server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"},
                                        {"out_trade_no", f->tddh->text().toLatin1().constData()}, {"total_fee", "1250"},
                                        {"transaction_id", "T1"}}));
        f->btnFkClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("支付成功"));
        server.takeRequests();
    }
    // Rows recorded as paid, and as waiting for a query, of an order.
    int paidRows(const QString& no) {
        return text("select count(*) from jxc_wxfk where out_trade_no=? and coalesce(err_msg,'')<>'需要查询'", {no}).toInt();
    }
    int pendingRows(const QString& no) {
        return text("select count(*) from jxc_wxfk where out_trade_no=? and err_msg='需要查询'", {no}).toInt();
    }
    HttpTestServer& server = LocalPayGateway::server();
    LocalPayGateway gateway;
};

}  // namespace

TEST_F(WxfkTest, QueryAfterWaitingThenAmountHandedBack) {
    TF_Wxfk* f = open();
    EXPECT_EQ(f->tddh->text(), QStringLiteral("XS25030510001"));
    EXPECT_TRUE(f->tddh->isReadOnly());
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
    EXPECT_TRUE(f->tzje->isReadOnly());
    EXPECT_TRUE(f->rfk->toPlainText().contains(QStringLiteral("need_query")));
    EXPECT_EQ(server.takeRequests().value(0).check, QStringLiteral("ok"));
    EXPECT_FALSE(f->formResult().isValid());  // leaving now keeps the caller's amount
    EXPECT_EQ(text("select err_msg || '/' || total_fee from jxc_wxfk"), QStringLiteral("需要查询/1250"));

    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"trade_state", "SUCCESS"},
                                 {"out_trade_no", "XS25030510001"}, {"total_fee", "1250"}, {"transaction_id", "T7"}}));
    key(f, Qt::Key_F6);
    EXPECT_EQ(msgs->last(), QStringLiteral("SUCCESS—支付成功 付款金额：1250 分"));
    EXPECT_EQ(server.takeRequests().value(0).check, QStringLiteral("ok"));
    EXPECT_EQ(f->formResult().toString(), QStringLiteral("12.5"));
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));
    EXPECT_EQ(text("select wx_flag || '/' || err_msg || '/' || transaction_id from jxc_wxfk"), QStringLiteral("pos/SUCCESS/T7"));
}

// A refusal of the gateway records nothing and keeps the caller's amount.
TEST_F(WxfkTest, ARefusedPaymentKeepsTheCallersAmount) {
    TF_Wxfk* f = open();
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"err_msg", "余额不足"}}));
    f->btnFkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("余额不足"));
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));
    EXPECT_FALSE(f->tzje->isReadOnly());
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

// After a success the amount, order number and payment code stay; what
// was charged (12.50) is handed back whatever the amount box says then.
TEST_F(WxfkTest, WhatWasChargedIsHandedBack) {
    TF_Wxfk* f = open();
    paySuccessfully(f);
    EXPECT_TRUE(f->tzje->isReadOnly());
    EXPECT_TRUE(f->tsqm->isReadOnly());
    EXPECT_TRUE(f->tddh->isReadOnly());
    f->tzje->setText(QStringLiteral("1000"));
    key(f, Qt::Key_Escape);
    EXPECT_EQ(f->formResult().toString(), QStringLiteral("12.5"));
    EXPECT_EQ(text("select total_fee from jxc_wxfk where out_trade_no='XS25030510001'"), QStringLiteral("1250"));
}

// A payment sent but not answered in a way that can be read: the gateway
// reads the request and stalls, drips its reply a byte at a time, or drops
// the link. Within the overall limit the outcome is recorded as "需要查询",
// the query offered and a second payment refused, the window painting all
// the while.
TEST_F(WxfkTest, AnUnknownOutcomeIsQueriedNeverPaidAgain) {
    gateway.settings().readTimeoutSeconds = 1;
    gateway.settings().totalTimeoutSeconds = 2;
    const QByteArray success = payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030510002"},
                                         {"total_fee", "1250"}});
    const struct {
        const char* name;
        QString order;
        std::function<void()> script;
    } cases[] = {
        {"stalls after reading", QStringLiteral("XS25030510002"), [&] { server.replyWithSilence(); }},
        {"drips its reply", QStringLiteral("XS25030510003"), [&] { server.replyByDripping(success, 300); }},
        {"drops the link", QStringLiteral("XS25030510004"), [&] { server.replyByClosing(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        msgs->clear();
        TF_Wxfk* f = open(QStringLiteral("12.5"), QStringLiteral("pos"), c.order);
        f->tsqm->setText(QStringLiteral("134567890123456789"));
        c.script();
        int ticks = 0;
        bool sawWaiting = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++ticks;
            sawWaiting = sawWaiting || (f->busy() && !f->btnFk->isEnabled() && !f->lblWait->isHidden());
        });
        timer.start(20);
        QElapsedTimer took;
        took.start();
        key(f, Qt::Key_F5);
        timer.stop();
        // Bounded by the total time-out (2 s), with room for a loaded machine.
        EXPECT_LT(took.elapsed(), 8000);
        // A window blocked on the request would see one late tick at most;
        // how many more run depends on the machine's load, not on the code.
        EXPECT_GE(ticks, 2) << "the window's timers ran while the request was out";
        EXPECT_TRUE(sawWaiting);
        EXPECT_EQ(pendingRows(c.order), 1);
        EXPECT_EQ(paidRows(c.order), 0);
        EXPECT_TRUE(f->btnFkcx->isVisibleTo(f));
        EXPECT_TRUE(msgs->saw(QStringLiteral("付款结果不确定"))) << msgs->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f->formResult().isValid());
        EXPECT_EQ(server.takeRequests().size(), 1);
        // F5 again: refused, nothing sent.
        key(f, Qt::Key_F5);
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("不能重新付款"))) << msgs->last().toStdString();
        EXPECT_TRUE(server.takeRequests(300).isEmpty());
    }
}

// Reopened for the same order: after a success no request reaches the
// gateway and the paid amount is handed back; after a pending reply only a
// query is sent.
TEST_F(WxfkTest, ReopeningTheOrderNeverChargesItAgain) {
    TF_Wxfk* f = open();
    paySuccessfully(f);
    f = open(QStringLiteral("30"));
    EXPECT_EQ(f->tzje->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(f->tzje->isReadOnly());
    EXPECT_EQ(f->formResult().toString(), QStringLiteral("12.5"));
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    key(f, Qt::Key_F5);
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("已经付款成功"))) << msgs->last().toStdString();
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
    EXPECT_EQ(paidRows(QStringLiteral("XS25030510001")), 1);

    const QString other = QStringLiteral("XS25030510009");
    f = open(QStringLiteral("12.5"), QStringLiteral("pos"), other);
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "用户支付中"}}));
    key(f, Qt::Key_F5);
    server.takeRequests();
    f = open(QStringLiteral("12.5"), QStringLiteral("pos"), other);
    EXPECT_TRUE(f->btnFkcx->isVisibleTo(f));
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    key(f, Qt::Key_F5);
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"trade_state", "USERPAYING"}}));
    key(f, Qt::Key_F6);
    const auto sent = server.takeRequests();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].body.contains("unified.trade.query"));
    EXPECT_EQ(sent[0].check, QStringLiteral("ok"));
    EXPECT_EQ(pendingRows(other), 1);
    // A query that finds the payment closed ends the wait: a new payment may follow.
    server.replyWith(200, payReply({{"status", "0"}, {"result_code", "0"}, {"trade_state", "CLOSED"}}));
    key(f, Qt::Key_F6);
    server.takeRequests();
    EXPECT_EQ(pendingRows(other), 0);
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));
    EXPECT_FALSE(f->tzje->isReadOnly());
}

// A success that names another amount or no order number is never taken as
// paid: the payment waits for a query. What never reached the gateway, and
// a key that cannot be decrypted, charge nothing and record nothing.
TEST_F(WxfkTest, OnlyARepliedSuccessOfThisPaymentCountsAndNothingUnsignedIsSent) {
    const struct {
        const char* name;
        QByteArray reply;
    } cases[] = {
        {"another amount", payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030510011"},
                                     {"total_fee", "125000"}})},
        {"no order number", payReply({{"status", "0"}, {"result_code", "0"}, {"total_fee", "1250"}})},
        {"another order", payReply({{"status", "0"}, {"result_code", "0"}, {"out_trade_no", "XS25030510099"},
                                    {"total_fee", "1250"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString no = QStringLiteral("XS25030510011");
        exec("delete from jxc_wxfk");
        TF_Wxfk* f = open(QStringLiteral("12.5"), QStringLiteral("pos"), no);
        f->tsqm->setText(QStringLiteral("134567890123456789"));
        server.replyWith(200, c.reply);
        f->btnFkClick();
        server.takeRequests();
        EXPECT_EQ(paidRows(no), 0);
        EXPECT_EQ(pendingRows(no), 1);
        EXPECT_FALSE(f->formResult().isValid());
        // The query answering the same: still not paid.
        QByteArray queried = c.reply;
        queried.replace("<result_code>", "<trade_state><![CDATA[SUCCESS]]></trade_state><result_code>");
        server.replyWith(200, queried);
        f->btnFkcxClick();
        server.takeRequests();
        EXPECT_EQ(paidRows(no), 0);
        EXPECT_FALSE(f->formResult().isValid());
    }

    // Nothing reached the gateway: no link.
    exec("delete from jxc_wxfk");
    msgs->clear();
    const QString url = gateway.settings().url;
    gateway.settings().url = QStringLiteral("https://127.0.0.1:1/pay/gateway");
    TF_Wxfk* f = open(QStringLiteral("12.5"), QStringLiteral("pos"), QStringLiteral("XS25030510012"));
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    f->btnFkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("支付失败"));
    EXPECT_EQ(text("select count(*) from jxc_wxfk"), QStringLiteral("0"));
    EXPECT_FALSE(f->btnFkcx->isVisibleTo(f));
    // ... a certificate refused.
    gateway.settings().url = url;
    const QString ca = gateway.settings().caFile;
    gateway.settings().caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    f->btnFkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("支付失败"));
    EXPECT_EQ(text("select count(*) from jxc_wxfk"), QStringLiteral("0"));
    gateway.settings().caFile = ca;
    server.takeRequests(200);

    // A merchant key that cannot be decrypted: refused, nothing sent.
    cs_key = QStringLiteral("enc:not-a-secret");
    f->btnFkClick();
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("商户密钥无法解密"))) << msgs->last().toStdString();
    EXPECT_TRUE(server.takeRequests(300).isEmpty());
    EXPECT_EQ(text("select count(*) from jxc_wxfk"), QStringLiteral("0"));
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
    // Paid: the amount, the number and the code stay as they are.
    f = open(QStringLiteral("12.5"), QStringLiteral("pos"), QStringLiteral("XS25030510021"));
    f->show();
    f->FormActivate();
    paySuccessfully(f);
    shots.take(QStringLiteral("paid"));
    f->hide();
    // While the gateway is asked.
    gateway.settings().readTimeoutSeconds = 1;
    f = open(QStringLiteral("12.5"), QStringLiteral("pos"), QStringLiteral("XS25030510022"));
    f->show();
    f->FormActivate();
    f->tsqm->setText(QStringLiteral("134567890123456789"));
    server.replyWithSilence();
    QTimer::singleShot(300, [&] { shots.take(QStringLiteral("asking")); });
    f->btnFkClick();
    f->hide();
}
