// The member key at the till: the member dialog over the sales screen (the
// member shown with what the member may pay, the lines re-priced, a refusal
// keeping the dialog open, an empty number removing the member), and its
// screenshot.
#include "forms/combos.h"
#include "forms/formregistry.h"
#include "members/hygl_add.h"
#include "members/hygl_sf.h"
#include "services/core/comm.h"
#include "services/terminal/till.h"
#include "support/members.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "terminal/posmainform.h"
#include "terminal/posxs_fk.h"
#include "terminal/posxs_selehy.h"
#include "platform/ui/numberfield.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

using namespace testing_support;

namespace {

// Drives the member dialog over a working sales screen and database, and follows one member from
// the back office to a sale paid from the balance. The fixture seeds one article, its stock, a
// member class and member 8001; screen() then puts two packs on a ticket. The dialog opens inside
// posHy(), so a test first registers a scripted handler that fills and saves it, then calls
// posHy() and checks what the sales screen took over. The sums rest on the seeded price of 10 and
// discount of 0.95.
class MemberDialogTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        usePostingSettings();
        IsMemberDay.clear();
        // The barcode 6901 is the one screen() scans, and the price of 10 is what the totals below
        // are built on: two packs make 20.00.
        addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"),
                 {{"g_sptm", QStringLiteral("6901")}, {"g_sj", 10}, {"g_lsj", 10}, {"g_dzll", 1}, {"dw_name", QStringLiteral("盒")},
                  {"g_xzsl", 0}});
        exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) "
                            "values ('10000001','100001','A1','2027-01','2024-05-01',50)"));
        exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk) values ('900001','金卡',0.95)"));
        addMemberByWriter(QStringLiteral("000001"), QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("123"),
                          {{"hl_sn", QStringLiteral("900001")}, {"hy_zhje", 100}, {"hy_jf", 35}});
    }
    void TearDown() override {
        // The forms go before the base fixture tears down, so no text, member or ticket left on a
        // form reaches the next test.
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        ScriptedOperatorFixture::TearDown();
    }
    TF_PosMainForm* screen() {
        TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
        EXPECT_TRUE(f->FormActivate());
        // Set again because activating the screen loads the till's own settings over those of
        // SetUp().
        usePostingSettings();
        for (int i = 0; i < 2; ++i) {
            f->tbh->setText(QStringLiteral("6901"));
            QTest::keyClick(f->tbh, Qt::Key_Return);
        }
        return f;
    }
};

TEST_F(MemberDialogTest, ChooseRepriceAndRemove) {
    TF_PosMainForm* f = screen();
    ASSERT_EQ(f->hjje->text(), QStringLiteral("20.00"));
    ScriptedModals modals;
    auto answer = [&](const QString& card, const QString& password) {
        // Card and password are captured by value because the handler runs later, inside posHy(),
        // when the arguments of answer() are gone. It hands back the dialog's own result, so a
        // refused save reaches the sales screen as not accepted.
        modals.on(QStringLiteral("TF_Posxs_SeleHy"), [card, password](QDialog* d) {
            auto* s = static_cast<TF_Posxs_SeleHy*>(d);
            s->FormActivate();
            s->tbh->setText(card);
            s->tpwd->setText(password);
            s->btnSaveClick();
            return s->result();
        });
    };
    // A wrong password: told, the dialog stays, nothing changes.
    answer(QStringLiteral("8001"), QStringLiteral("999"));
    f->posHy();
    EXPECT_EQ(msgs->last(), QStringLiteral("会员不存在或密码错误，请重新输入！"));
    EXPECT_TRUE(f->hy_bh->text().isEmpty());
    EXPECT_TRUE(f->RzPanel_Bottom1->isHidden());
    EXPECT_EQ(f->hjje->text(), QStringLiteral("20.00"));

    answer(QStringLiteral("8001"), QStringLiteral("123"));
    f->posHy();
    EXPECT_EQ(f->hy_bh->text(), QStringLiteral("8001"));
    EXPECT_EQ(f->hl_zk->text(), QStringLiteral("0.95"));
    EXPECT_EQ(f->hy_zhye->text(), QStringLiteral("100.00"));
    // hy_zhye shows the balance with two decimals while memberBalance holds the plain figure, the
    // one the checkout compares with the due.
    EXPECT_EQ(f->memberBalance, QStringLiteral("100"));
    EXPECT_FALSE(f->RzPanel_Bottom1->isHidden());
    // The two lines were on the ticket before the member was chosen, so this shows them priced
    // again: 20.00 x 0.95 = 19.00.
    EXPECT_EQ(f->hjje->text(), QStringLiteral("19.00"));

    // An empty number removes the member and the member's prices.
    answer(QString(), QString());
    f->posHy();
    EXPECT_TRUE(f->hy_bh->text().isEmpty());
    EXPECT_TRUE(f->memberBalance.isEmpty());
    EXPECT_TRUE(f->RzPanel_Bottom1->isHidden());
    EXPECT_EQ(f->hjje->text(), QStringLiteral("20.00"));
}

// A member added in the back office's add dialog with password "2468" and a
// deposit of 100 is chosen at the till with that password and refused with
// another; the ticket of 20 is then paid from stored value, and the balance,
// the points and the sale agree: the balance is the deposit less what the
// sale took from it, the points those the sale booked.
TEST_F(MemberDialogTest, BackOfficeMemberChosenAndPaidFromStoredValue) {
    const ScreenShots shots(QStringLiteral("till-backoffice-member"));
    ScriptedModals modals;
    jf_jfgz = QStringLiteral("1");
    jf_mfje = QStringLiteral("10");
    TF_Hygl_Add* add = ui::ensureForm(F_Hygl_Add);
    add->setMode(EditFormBase::Mode::Add);
    add->FormActivate();
    add->hy_bh->setText(QStringLiteral("8101"));
    add->hy_name->setText(QStringLiteral("李梅"));
    add->hy_mm->setText(QStringLiteral("2468"));
    add->hy_mm1->setText(QStringLiteral("2468"));
    add->hy_zhje->setValue(100);
    // Saving the new member opens this payment dialog for the deposit, so its handler must stand
    // before btnSaveClick() runs. The 100 paid here matches the 100 entered as balance.
    modals.on(QStringLiteral("TF_Hygl_Sf"), [](QDialog* d) {
        auto* sf = static_cast<TF_Hygl_Sf*>(d);
        sf->tfkje->setValue(100);
        sf->btnSaveClick();
        return sf->result();
    });
    add->btnSaveClick();
    // The code is not known to the test, so it is looked up by card number; an empty one means the
    // member was not written, and the rest would have nothing to test.
    const QString code = scalar(QStringLiteral("select hy_sn from jxc_hyxx where hy_bh='8101'"));
    ASSERT_FALSE(code.isEmpty()) << msgs->last().toStdString();
    // The column holds an Argon2id hash in its encoded form, not the typed 2468, so choosing the
    // member below has to verify the password against that hash.
    ASSERT_TRUE(scalar(QStringLiteral("select hy_mm from jxc_hyxx where hy_sn=?"), {code}).startsWith(QLatin1String("$argon2id$")));
    ui::releaseForm(F_Hygl_Add);

    TF_PosMainForm* f = screen();
    if (shots.wanted()) {
        f->setGeometry(shots.screen()->availableGeometry());
        f->show();
    }
    auto choose = [&](const QString& password) {
        // The password is copied, while shots may be captured by reference since it lives until
        // the test ends. The dialog is shown only to picture a refusal.
        modals.on(QStringLiteral("TF_Posxs_SeleHy"), [password, &shots](QDialog* d) {
            auto* s = static_cast<TF_Posxs_SeleHy*>(d);
            s->FormActivate();
            s->tbh->setText(QStringLiteral("8101"));
            s->tpwd->setText(password);
            s->btnSaveClick();
            if (shots.wanted() && s->result() != QDialog::Accepted) {
                s->show();
                shots.take(QStringLiteral("refused"));
                s->hide();
            }
            return s->result();
        });
        f->posHy();
    };
    choose(QStringLiteral("1357"));
    EXPECT_EQ(msgs->last(), QStringLiteral("会员不存在或密码错误，请重新输入！"));
    EXPECT_TRUE(f->hy_bh->text().isEmpty());
    choose(QStringLiteral("2468"));
    ASSERT_EQ(f->hy_bh->text(), QStringLiteral("8101"));
    EXPECT_EQ(f->memberBalance, QStringLiteral("100"));
    if (shots.wanted()) shots.take(QStringLiteral("chosen"));

    // Read before the save, since saving moves the sales screen on to a new ticket number.
    const QString ticket = f->ticketNo();
    TF_Posxs_Fk* d = ui::ensureForm(F_Posxs_Fk);
    d->setFormArgs({QStringLiteral("pos"), ticket});
    d->FormActivate();
    EXPECT_EQ(d->tczk->text(), QStringLiteral("20.00"));  // the balance covers the due
    d->btnSaveClick();
    ASSERT_EQ(countRows(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh=? and ls_status=1"), {ticket}), 1)
        << msgs->last().toStdString();
    auto num = [](const QString& sql, const QVariantList& p) { return scalar(sql, p).toDouble(); };
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select pos_czk from jxc_posxsd where gl_djh=?"), {ticket}), 20);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select pos_czk from jxc_lsxsd where gl_djh=?"), {ticket}), 20);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?"), {code}), 80);
    // The balance must also follow from the bookings: 100 deposited in jxc_hyxf less 20 taken by
    // sales gives 80. Coalesce turns the null of a sum without rows into 0.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=?"), {code}),
                     num(QStringLiteral("select coalesce(sum(xf_je),0) from jxc_hyxf where hy_sn=?"), {code}) -
                         num(QStringLiteral("select coalesce(sum(pos_czk),0) from jxc_posxsd where hy_sn=?"), {code}));
    // The new member began without points, so the total equals those booked by this single ticket.
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select hy_jf from jxc_hyxx where hy_sn=?"), {code}),
                     num(QStringLiteral("select pos_bcjf from jxc_posxsd where gl_djh=?"), {ticket}));
    EXPECT_DOUBLE_EQ(num(QStringLiteral("select hy_zje from jxc_hyxx where hy_sn=?"), {code}), 20);
    f->hide();
}

TEST_F(MemberDialogTest, Screenshots) {
    const ScreenShots shots(QStringLiteral("till-member"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
    f->setGeometry(shots.screen()->availableGeometry());
    f->show();
    QTest::qWait(100);
    usePostingSettings();
    for (int i = 0; i < 2; ++i) {
        f->tbh->setText(QStringLiteral("6901"));
        QTest::keyClick(f->tbh, Qt::Key_Return);
    }
    TF_Posxs_SeleHy* d = ui::ensureForm(F_Posxs_SeleHy);
    d->show();
    d->tbh->setText(QStringLiteral("8001"));
    d->tpwd->setText(QStringLiteral("123"));
    shots.take(QStringLiteral("choose"));
    d->btnSaveClick();
    d->hide();
    // The dialog was saved directly and not through posHy(), so the swap of panels, the reload of
    // the lines and the new total are done by hand here.
    f->RzPanel_Bottom1->show();
    f->RzPanel_Bottom2->hide();
    f->openGridViewData(f->ticketNo());
    f->updateBottomHjje();
    shots.take(QStringLiteral("chosen"));
    f->hide();
}

}  // namespace
