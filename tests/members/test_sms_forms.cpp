// The message windows and the ticket print settings as the operator uses
// them: the SMS settings' defaults, checks and masked password, the compose
// page with its picker, the send and the close question, and the ticket
// settings with their hidden values and the caller's tag.
#include "members/posprinset.h"
#include "members/sms.h"
#include "members/sms_cs.h"

#include "forms/pickerpanel.h"
#include "forms/secretedit.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/core/secrets.h"
#include "services/documents/printlines.h"
#include "services/members/sms.h"
#include "services/members/smsdocs.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "platform/ui/numberfield.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

using testing_support::countRows;
using testing_support::exec;
using testing_support::ScriptedModals;
using testing_support::scalar;

namespace {

using ScriptedOperatorFixture = testing_support::ScriptedOperatorFixture;

class SmsFormsTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        sms::SetGatewayOverride(&gateway);  // no host: nothing leaves the machine
        c_jc = QStringLiteral("康宁大药房");
        for (int i = 2; i <= 6; ++i)
            schema::InsertRow(QStringLiteral("jxc_hyxx"),
                              {{"hy_sn", QStringLiteral("10000%1").arg(i)},
                               {"hy_bh", QStringLiteral("000%1").arg(i)},
                               {"hy_name", QStringLiteral("会员%1").arg(i)},
                               {"hy_mobile", i == 6 ? QString() : QStringLiteral("1380000000%1").arg(i)},
                               {"hy_sr", QStringLiteral("1990-01-0%1").arg(i)},
                               {"hy_address", QStringLiteral("解放路%1号").arg(i)},
                               {"hy_status", 1},
                               {"hy_zhje", 10 * i},
                               {"hy_jf", i}});
    }
    void TearDown() override {
        sms::SetGatewayOverride(nullptr);
        ui::releaseForm(F_Sms);
        ui::releaseForm(F_Sms_Cs);
        ui::releaseForm(F_PosPrinSet);
        ScriptedOperatorFixture::TearDown();
    }
    void setAccount() {
        exec("insert into jxc_smscs (sms_sign, sms_user, sms_pwd) values ('店', 'shop', ?)",
             {secrets::encryptSecret(QStringLiteral("pw"))});
        LoadSmsSettings();
        cs_sms = QStringLiteral("1");
    }
    sms::Gateway gateway;
};

}  // namespace

TEST_F(SmsFormsTest, SettingsEditorDefaultsChecksAndOneRow) {
    TF_Sms_Cs* f = ui::ensureForm(F_Sms_Cs);
    f->FormActivate();
    EXPECT_EQ(f->tsign->text(), QStringLiteral("康宁大药房"));
    EXPECT_EQ(f->tcznote->toPlainText(), sms::DefaultTopUpTemplate());
    EXPECT_EQ(f->txfnote->toPlainText(), sms::DefaultSaleTemplate());
    EXPECT_EQ(f->tpwd->echoMode(), QLineEdit::Password);

    f->btnOkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("用户名必须填写！"));
    f->tuser->setText(QStringLiteral("shop"));
    f->btnOkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("密码必须填写！"));
    EXPECT_EQ(countRows("jxc_smscs"), 0);

    f->tpwd->setText(QStringLiteral("secret"));
    f->btnOkClick();
    EXPECT_EQ(countRows("jxc_smscs"), 1);
    EXPECT_EQ(scalar("select sms_cznote from jxc_smscs"), sms::DefaultTopUpTemplate());
    const QString stored = scalar("select sms_pwd from jxc_smscs");
    EXPECT_TRUE(secrets::isEncrypted(stored));
    EXPECT_EQ(secrets::decryptSecret(stored), QStringLiteral("secret"));
    EXPECT_EQ(sms_user, QStringLiteral("shop"));

    // Opened again: the password masked, kept when untouched.
    f->FormActivate();
    EXPECT_NE(f->tpwd->text(), QStringLiteral("secret"));
    f->btnOkClick();
    EXPECT_EQ(secrets::decryptSecret(scalar("select sms_pwd from jxc_smscs")), QStringLiteral("secret"));

    // A password of blanks passes the check, is stored empty, and nothing is sent.
    f->FormActivate();
    f->tpwd->setText(QStringLiteral("   "));
    f->btnOkClick();
    EXPECT_EQ(countRows("jxc_smscs"), 1);
    EXPECT_EQ(scalar("select sms_pwd from jxc_smscs"), QString());
    cs_sms = QStringLiteral("1");
    EXPECT_EQ(sms::sendSms(QStringLiteral("x"), QStringLiteral("1")), sms::SendResult::NotSent);

    // An empty account refused: the old row kept.
    f->FormActivate();
    f->tuser->clear();
    f->btnOkClick();
    EXPECT_EQ(scalar("select sms_user from jxc_smscs"), QStringLiteral("shop"));
}

TEST_F(SmsFormsTest, ComposeSendAndCloseQuestion) {
    setAccount();
    ScriptedModals modals;
    TF_Sms* f = ui::ensureForm(F_Sms);
    f->show();
    f->FormActivate();
    EXPECT_TRUE(modals.opened().isEmpty());  // the account is set: no settings editor
    EXPECT_EQ(f->tnote->toPlainText(), sms::kOpeningText);
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("SM25030510001"));

    f->btnAddClick();
    ASSERT_TRUE(f->picker->isShown());
    EXPECT_EQ(f->picker->grid()->rowCount(), 4);  // the walk-in member and one without a mobile left out
    f->picker->grid()->view()->selectAll();
    f->picker->pickCurrent();
    EXPECT_FALSE(f->picker->isShown());
    EXPECT_EQ(countRows("jxc_smshy", "gl_djh = 'SM25030510001'"), 4);
    EXPECT_EQ(f->lines->grid()->rowCount(), 4);

    msgs->answer(ui::IDYES);
    f->btnDelClick();
    EXPECT_EQ(f->lines->grid()->rowCount(), 3);

    // The date moves the number and the lines.
    f->dtpRq->setDate(QDate(2025, 3, 7));
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("SM25030710001"));
    EXPECT_EQ(f->lines->grid()->rowCount(), 3);

    // Closing: "Yes" with a refused send keeps the window and its lines.
    cs_sms = QStringLiteral("0");
    msgs->answer(ui::IDYES);
    f->reject();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(countRows("jxc_smshy", "coalesce(sms_rq, '') = ''"), 3);
    // Cancel keeps it too.
    msgs->answer(ui::IDCANCEL);
    f->reject();
    EXPECT_TRUE(f->isVisible());

    // A send with the switch on: stamped, told how many did not reach the gateway.
    cs_sms = QStringLiteral("1");
    f->tnote->setPlainText(sms::kOpeningText + QStringLiteral("本周会员日"));
    EXPECT_TRUE(f->btnSendClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("短信发送完毕，共3个会员，其中3条短信没有送达短信网关！"));
    EXPECT_EQ(countRows("jxc_smshy", "coalesce(sms_rq, '') = ''"), 0);
    EXPECT_EQ(f->lines->grid()->rowCount(), 0);
    EXPECT_EQ(f->tnote->toPlainText(), sms::kOpeningText);

    // The sent list of the month, searched.
    f->PageControl1->setCurrentIndex(1);
    f->period.from->setDate(QDate(2025, 3, 1));
    f->period.to->setDate(QDate(2025, 3, 31));
    f->btnCxClick();
    EXPECT_EQ(f->sent->grid()->rowCount(), 3);
    f->tkey->setText(QStringLiteral("会员3"));
    f->btnCxClick();
    EXPECT_EQ(f->sent->grid()->rowCount(), 1);

    // "No" on closing drops the unsent lines.
    f->PageControl1->setCurrentIndex(0);
    f->btnAddClick();
    f->picker->pickCurrent();
    EXPECT_EQ(countRows("jxc_smshy", "coalesce(sms_rq, '') = ''"), 1);
    msgs->answer(ui::IDNO);
    f->reject();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(countRows("jxc_smshy", "coalesce(sms_rq, '') = ''"), 0);
}

TEST_F(SmsFormsTest, NoAccountOpensTheSettingsEditor) {
    ScriptedModals modals;
    TF_Sms* f = ui::ensureForm(F_Sms);
    f->FormActivate();
    EXPECT_EQ(msgs->last(), QStringLiteral("您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！"));
    EXPECT_EQ(modals.opened(), QStringList{QStringLiteral("TF_Sms_Cs")});
}

TEST_F(SmsFormsTest, TicketSettings) {
    TF_PosPrinSet* f = ui::ensureForm(F_PosPrinSet);
    f->setFormArgs({QStringLiteral("posxs"), {}});
    f->FormActivate();
    // The seed row has no width: the tickets print on 80 mm paper, and the
    // dialog shows the width they print on.
    EXPECT_EQ(f->cbKd->currentText(), QStringLiteral("80mm"));
    EXPECT_DOUBLE_EQ(TerminalPaper().width, 80);
    EXPECT_TRUE(f->chkZjdy->isEnabled());
    EXPECT_TRUE(f->chkBzxx->isChecked());
    EXPECT_EQ(f->tkhs->text(), QStringLiteral("2"));
    EXPECT_EQ(f->tfs->value(), 1);
    EXPECT_FALSE(f->tkhs->isVisibleTo(f));
    EXPECT_FALSE(f->cbDyj->isVisibleTo(f));

    f->chkDkqx->setChecked(true);  // hidden, still saved
    f->tkhs->clear();
    f->tbt1->setText(QStringLiteral("  康宁大药房  "));
    f->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(countRows("jxc_posprint"), 1);
    EXPECT_EQ(scalar("select pp_kd from jxc_posprint"), QStringLiteral("1"));  // saved unchanged: still 80 mm
    EXPECT_DOUBLE_EQ(TerminalPaper().width, 80);
    EXPECT_EQ(scalar("select pp_khs from jxc_posprint"), QStringLiteral("5"));
    EXPECT_EQ(scalar("select pp_dkqx from jxc_posprint"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select pp_bt1 from jxc_posprint"), QStringLiteral("康宁大药房"));
    EXPECT_EQ(scalar("select pp_fs from jxc_posprint"), QStringLiteral("1"));

    exec("update jxc_posprint set pp_kd = 0");
    f->setFormArgs({QStringLiteral("hygl"), {}});
    f->FormActivate();
    EXPECT_EQ(f->cbKd->currentText(), QStringLiteral("58mm"));
    EXPECT_DOUBLE_EQ(TerminalPaper().width, 58);
    EXPECT_FALSE(f->chkZjdy->isEnabled());
    EXPECT_TRUE(f->chkDkqx->isChecked());
    // Another tag leaves the box as it was.
    f->setFormArgs({QStringLiteral("other"), {}});
    f->FormActivate();
    EXPECT_FALSE(f->chkZjdy->isEnabled());
    // Without a row the tickets print on 80 mm paper too.
    exec("delete from jxc_posprint");
    f->FormActivate();
    EXPECT_EQ(f->cbKd->currentText(), QStringLiteral("80mm"));
    EXPECT_DOUBLE_EQ(TerminalPaper().width, 80);
}

// The copies typed as an operator types them: "默认打印小票份数：" (one digit)
// keeps every key as typed, and F5 refuses what is no whole number from 0
// to 9 naming it (a spin box once stored "1e1" as 11, "-3" as 3); 2 is kept.
TEST_F(SmsFormsTest, TicketCopiesAreSavedAsTyped) {
    using namespace testing_support;
    TF_PosPrinSet* f = ui::ensureForm(F_PosPrinSet);
    f->setFormArgs({QStringLiteral("posxs"), {}});
    f->FormActivate();
    ShowActive(f);
    const QString caption = QStringLiteral("默认打印小票份数");
    QVector<TypedByHand> rows = WholeNumbersByHand(caption);
    rows.push_back({QStringLiteral("12"), TypedByHand::Refused, QStringLiteral("“默认打印小票份数”超出允许的范围，请重新输入！")});
    ExpectTypedMet(f->tfs, rows, *msgs);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(scalar("select pp_fs from jxc_posprint"), QStringLiteral("1"));
    RetypeInto(f->tfs, QStringLiteral("2"));
    PressKey(Qt::Key_F5);
    EXPECT_EQ(msgs->last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(scalar("select pp_fs from jxc_posprint"), QStringLiteral("2"));
}

TEST_F(SmsFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("sms"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    setAccount();
    QScreen* screen = shots.screen();
    TF_Sms* f = ui::ensureForm(F_Sms);
    f->show();
    f->FormActivate();
    f->btnAddClick();
    f->picker->grid()->view()->selectAll();
    f->picker->pickCurrent();
    f->btnAddClick();
    shots.take(QStringLiteral("compose-picker"));
    f->picker->hidePanel();
    f->tnote->setPlainText(sms::kOpeningText + QStringLiteral("本周六会员日全场九折。"));
    f->btnSendClick();
    f->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("sent"));
    f->hide();
    Q_UNUSED(screen);

    TF_Sms_Cs* cs = ui::ensureForm(F_Sms_Cs);
    cs->show();
    cs->FormActivate();
    shots.take(QStringLiteral("settings"));
    cs->hide();

    TF_PosPrinSet* p = ui::ensureForm(F_PosPrinSet);
    p->setFormArgs({QStringLiteral("posxs"), {}});
    p->show();
    p->FormActivate();
    shots.take(QStringLiteral("ticket-settings"));
    p->hide();
}
