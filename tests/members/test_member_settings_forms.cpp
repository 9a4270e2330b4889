// The member card settings as the operator uses them: the rules loaded and
// saved with the member day, the built-in level and scheme refused, a
// top-up gift scheme handing over to its rule list (and refusing a second
// one, F5 included), a rule added through its dialog, special points for a
// goods, and the screens at the shops' sizes.
#include "members/hygl_add.h"
#include "members/hyksz.h"
#include "members/hyzs.h"

#include "forms/formregistry.h"
#include "masterdata/classtree.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "services/core/context.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using testing_support::exec;
using testing_support::scalar;
using testing_support::ScriptedModals;

namespace {

// Drives the member card settings window and the dialogs it opens the way an operator would, then
// checks the messages shown and the rows left in the database. Each test writes the rows it needs,
// calls open(), and presses the form's buttons or calls their handlers. The forms live in globals
// that TearDown releases. Dialogs are met by handlers registered in ScriptedModals under the
// dialog's class name, so a handler must be in place before the click that opens its dialog.
// Messages gather in msgs, and an answer to a question is set there before the question comes up.
class MemberSettingsFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        // The first two goods share class 1001 and the third is in 1002, so a change made for a
        // whole class can be told from one that reaches one goods or all of them.
        testing_support::addGoods(QStringLiteral("10000001"), QStringLiteral("维生素C"),
                                  {{"dw_name", QStringLiteral("瓶")}, {"gc_sn", QStringLiteral("1001")}});
        testing_support::addGoods(QStringLiteral("10000002"), QStringLiteral("钙片"),
                                  {{"dw_name", QStringLiteral("盒")}, {"gc_sn", QStringLiteral("1001")}});
        testing_support::addGoods(QStringLiteral("20000001"), QStringLiteral("口罩"),
                                  {{"dw_name", QStringLiteral("包")}, {"gc_sn", QStringLiteral("1002")}});
    }
    void TearDown() override {
        // The forms go before the base fixture is torn down, so no window or typed value is
        // carried into the next test through these globals.
        ui::releaseForm(F_Hyksz);
        ui::releaseForm(F_Hyksz_Add);
        ui::releaseForm(F_Hyksz_Modi);
        ui::releaseForm(F_Hyyh_Add);
        ui::releaseForm(F_Hyyh_Modi);
        ui::releaseForm(F_Hyzs);
        ui::releaseForm(F_Hyzs_Sele);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    // FormActivate is called directly after show() to load the form, so rows a test wants to see
    // in the fields must be written before open().
    static TF_Hyksz* open() {
        TF_Hyksz* f = ui::ensureForm(F_Hyksz);
        f->show();
        f->FormActivate();
        return f;
    }
};

TEST_F(MemberSettingsFormsTest, RulesSavedWithMemberDayAndDecimals) {
    exec("update jxc_jfsz set jf_mfje=2.5, jf_hyr=1, jf_hyrzk=0.9, jf_hyrmy1='03', jf_hyrmy2='09'");
    TF_Hyksz* f = open();
    EXPECT_DOUBLE_EQ(f->tmfje->value(), 2.5);
    EXPECT_EQ(f->comMy1->currentText(), QStringLiteral("03"));
    EXPECT_FALSE(f->tsrts->isEnabled());
    // The number of birthday days can only be entered with the second birthday choice. The same
    // index is what jf_srjflx holds after the save below.
    f->comSrlx->setCurrentIndex(1);
    EXPECT_TRUE(f->tsrts->isEnabled());

    // The list starts at "01", so index 19 is "20" and index 0 is "01". Against the loaded end day
    // "09", 20 is refused and 01 is taken.
    f->comMy1->setCurrentIndex(19);  // "20" to "09"
    f->btnSave1Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("每月的会员日截止日期不能小于起始日期！"));
    f->comMy1->setCurrentIndex(0);
    f->btnSave1Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(scalar("select jf_mfje || '|' || jf_hyrmy1 || '|' || jf_srjflx from jxc_jfsz"),
              QStringLiteral("2.5|01|1"));
    EXPECT_EQ(IsMemberDay, QStringLiteral("1"));  // the 5th lies within 01..09
}

// The whole numbers of the points rules and of a special goods typed as an
// operator types them: the multiple (多倍积分倍数), the birthday window (生日前后天数)
// and multiple (生日积分倍数), and the points a piece earns ("该商品消费一件积…分")
// keep every key as typed; saving refuses what is no whole number naming the
// field, where a spin box once stored "2,5" as 25 and "-3" as 3, and nothing
// is written until each holds one.
TEST_F(MemberSettingsFormsTest, WholeNumbersOfThePointsAreSavedAsTyped) {
    using namespace testing_support;
    TF_Hyksz* f = open();
    f->comSrlx->setCurrentIndex(1);  // "前后": the day count is open
    ShowActive(f);
    const QString before = scalar("select jf_dbjf || '|' || jf_srjfts || '|' || jf_srjfbs from jxc_jfsz");
    // Each entry pairs a field with the caption its refusal must name and the valid value left in
    // it afterwards, so the next field is tried with the earlier ones already correct.
    const struct {
        ui::NumberEdit* field;
        const char* caption;
        const char* meant;
    } fields[] = {{f->tdbjf, "多倍积分倍数", "2"}, {f->tsrts, "生日前后天数", "3"}, {f->tsrbs, "生日积分倍数", "4"}};
    for (const auto& w : fields) {
        SCOPED_TRACE(w.caption);
        for (const TypedByHand& row : WholeNumbersByHand(QString::fromUtf8(w.caption))) {
            RetypeInto(w.field, row.typed);
            // Cleared for each typed row, so ExpectMet judges only the messages of this one click.
            msgs->clear();
            QTest::mouseClick(f->btnSave1, Qt::LeftButton);
            ExpectMet(row, msgs->shown());
            // After the click on save the focus must be in the refused field, ready for the
            // operator to correct it.
            EXPECT_EQ(QApplication::focusWidget(), w.field);
        }
        // Compares all three columns, not just the one under test: while the second field is
        // refused, the valid 2 already typed in the first must not have reached the table either.
        EXPECT_EQ(scalar("select jf_dbjf || '|' || jf_srjfts || '|' || jf_srjfbs from jxc_jfsz"), before);
        RetypeInto(w.field, QString::fromLatin1(w.meant));
    }
    QTest::mouseClick(f->btnSave1, Qt::LeftButton);
    EXPECT_EQ(msgs->last(), QStringLiteral("保存成功！"));
    EXPECT_EQ(scalar("select jf_dbjf || '|' || jf_srjfts || '|' || jf_srjfbs from jxc_jfsz"), QStringLiteral("2|3|4"));

    // A special goods' points: F5 refuses, the dialog stays; 4 is taken.
    f->PageControl1->setCurrentIndex(1);
    f->Q_Goods1->open(QStringLiteral("g_sn"), QStringLiteral("10000001"));
    ScriptedModals modals;
    // Set only inside the dialog handler, so the check after btnAddClick also fails if the dialog
    // never opened.
    bool stayed = false;
    modals.on(QStringLiteral("TF_Hyksz_Add"), [&](QDialog* d) {
        auto* a = static_cast<TF_Hyksz_Add*>(d);
        ShowActive(a);
        EXPECT_EQ(QApplication::focusWidget(), a->tjf);
        ExpectTypedMet(a->tjf, WholeNumbersByHand(QStringLiteral("积分")), *msgs);
        stayed = a->isVisible();
        // Read while the dialog is still open: 0:0 shows that none of the refused entries marked
        // the goods or gave it points. coalesce lets a null column count as 0.
        EXPECT_EQ(scalar("select coalesce(g_tssp,0) || ':' || coalesce(g_tsjf,0) from jxc_goods where g_sn='10000001'"),
                  QStringLiteral("0:0"));
        RetypeInto(a->tjf, QStringLiteral("4"));
        PressKey(Qt::Key_F5);
        return int(a->result());
    });
    f->btnAddClick();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(scalar("select g_tssp || ':' || g_tsjf from jxc_goods where g_sn='10000001'"), QStringLiteral("1:4"));
}

TEST_F(MemberSettingsFormsTest, BuiltInLevelAndSchemeRefused) {
    TF_Hyksz* f = open();
    // The test adds no level or scheme of its own; 100001 is a row already present in both lists,
    // and both deleting and editing it must be refused.
    f->Q_Hyfl->open(QStringLiteral("hl_sn"), QStringLiteral("100001"));
    f->btnDele2Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("该会员等级是系统默认，不能删除！"));
    f->btnModi2Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("该会员等级是系统默认，不能修改！"));
    f->Q_Hyyh->open(QStringLiteral("hh_sn"), QStringLiteral("100001"));
    f->btnDele1Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("该优惠选项是系统默认，不能删除！"));
    f->btnModi1Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("该优惠选项是系统默认，不能修改！"));
}

// A level or scheme a member uses is refused before the question is asked.
TEST_F(MemberSettingsFormsTest, LevelAndSchemeInUseRefusedBeforeTheQuestion) {
    // Code 200001 keeps clear of the built-in 100001, whose refusal has another text. The one
    // member inserted below uses both the level and the scheme, so each delete meets the in-use
    // check.
    schema::InsertRow(QStringLiteral("jxc_hyfl"), {{"hl_sn", "200001"}, {"hl_name", "金卡"}, {"hl_zk", 0.9}});
    schema::InsertRow(QStringLiteral("jxc_hyyh"), {{"hh_sn", "200001"}, {"hh_name", "存款优惠"}, {"hh_zl", 0}});
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100002"}, {"hy_bh", "C2"}, {"hy_name", "会员"},
                                                   {"hl_sn", "200001"}, {"hh_sn", "200001"}});
    TF_Hyksz* f = open();
    f->Q_Hyfl->open(QStringLiteral("hl_sn"), QStringLiteral("200001"));
    f->btnDele2Click();
    f->Q_Hyyh->open(QStringLiteral("hh_sn"), QStringLiteral("200001"));
    f->btnDele1Click();
    // The whole list of messages is compared, not just the last one, so any further message beside
    // the two refusals fails the test.
    EXPECT_EQ(msgs->texts(), (QStringList{QStringLiteral("该等级已存在会员信息，不能删除！"),
                                          QStringLiteral("该优惠选项已存在会员信息，不能删除！")}));
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyfl"), QStringLiteral("hl_sn='200001'")), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_hyyh"), QStringLiteral("hh_sn='200001'")), 1);
}

TEST_F(MemberSettingsFormsTest, GiftSchemeHandsOverToRulesOnce) {
    TF_Hyksz* f = open();
    ScriptedModals modals;
    // One btnAdd1Click runs three nested dialogs: the scheme dialog saves and opens the rule list,
    // and the list opens the rule dialog. The count makes the list add a rule on its first showing
    // only; on the second it is just closed.
    int rulesShown = 0;
    modals.on(QStringLiteral("TF_Hyzs_Sele"), [](QDialog* s) {
        auto* r = static_cast<TF_Hyzs_Sele*>(s);
        r->tczje->setValue(1000);
        r->tzsje->setValue(120);
        r->comZsfs->setCurrentIndex(1);
        // isVisibleTo asks whether the field would show if the dialog did, so the check holds even
        // when the dialog itself is not on screen. The monthly amount is expected once the second
        // way of giving is chosen.
        EXPECT_TRUE(r->tmyje->isVisibleTo(r));
        r->tmyje->setValue(10);
        r->btnOKClick();
        return int(r->result());
    });
    modals.on(QStringLiteral("TF_Hyzs"), [&](QDialog* d) {
        ++rulesShown;
        auto* z = static_cast<TF_Hyzs*>(d);
        z->FormActivate();
        if (rulesShown == 1) z->btn_AddClick();
        return int(QDialog::Accepted);
    });
    modals.on(QStringLiteral("TF_Hyyh_Add"), [](QDialog* d) {
        auto* a = static_cast<TF_Hyyh_Add*>(d);
        a->tname->setText(QStringLiteral("充值有礼"));
        a->comZl->setCurrentIndex(2);
        // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
        // signal is sent by hand to let the dialog react to the choice.
        emit a->comZl->activated(2);
        a->btnZsClick();  // no gift scheme yet: saves it
        return int(a->result());
    });
    f->btnAdd1Click();
    EXPECT_EQ(rulesShown, 1);
    EXPECT_EQ(scalar("select hh_zlname from jxc_hyyh where hh_name='充值有礼'"), QStringLiteral("充值赠送"));
    // The note is put together from the rule's fields: 1000 topped up, 120 given, 10 a month. The
    // day of the month in it is not entered by this test.
    EXPECT_EQ(scalar("select hs_note from jxc_hyczzs"),
              QStringLiteral("充值1000元赠送120元，按月赠送，每月10日自动到账：10元"));

    // A second one: saving disabled (F5 too), the gift button only opens the list.
    modals.on(QStringLiteral("TF_Hyyh_Add"), [this](QDialog* d) {
        auto* a = static_cast<TF_Hyyh_Add*>(d);
        a->tname->setText(QStringLiteral("再来一个"));
        a->comZl->setCurrentIndex(2);
        emit a->comZl->activated(2);
        EXPECT_EQ(msgs->last(), QStringLiteral("充值赠送只能增加一次！"));
        EXPECT_FALSE(a->btnSave->isEnabled());
        // The key goes to the dialog itself, since a disabled button does not prove that the
        // shortcut is blocked as well.
        QTest::keyClick(a, Qt::Key_F5);
        EXPECT_FALSE(a->result() == QDialog::Accepted && a->formResult().toString() == QLatin1String("ok"));
        a->btnZsClick();
        return int(a->result());
    });
    f->btnAdd1Click();
    // The list opened again although nothing was saved; the count of schemes of kind 2 below stays
    // at 1.
    EXPECT_EQ(rulesShown, 2);
    EXPECT_EQ(scalar("select count(*) from jxc_hyyh where hh_zl=2"), QStringLiteral("1"));
}

TEST_F(MemberSettingsFormsTest, SpecialPointsForAGoodsAndItsClass) {
    TF_Hyksz* f = open();
    f->PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(f->Q_Goods1->hasRows());
    f->Q_Goods1->open(QStringLiteral("g_sn"), QStringLiteral("10000001"));
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Hyksz_Add"), [this](QDialog* d) {
        auto* a = static_cast<TF_Hyksz_Add*>(d);
        EXPECT_FALSE(a->chkClass->isEnabled());  // no class chosen
        EXPECT_EQ(a->tgname->text(), QStringLiteral("维生素C"));
        a->tjf->setValue(4);
        a->btnOKClick();
        return int(a->result());
    });
    f->btnAddClick();
    EXPECT_EQ(scalar("select g_tssp || ':' || g_tsjf from jxc_goods where g_sn='10000001'"), QStringLiteral("1:4"));
    // Goods with special points appear in this second list, and the edit below works on its
    // current row, so the test stops here if the list is empty.
    ASSERT_TRUE(f->Q_Tssp->hasRows());
    modals.on(QStringLiteral("TF_Hyksz_Modi"), [this](QDialog* d) {
        auto* m = static_cast<TF_Hyksz_Modi*>(d);
        EXPECT_EQ(m->tjf->value(), 4);
        // click() emits clicked as a user's click does, which setChecked would not; the warning
        // about the whole class is expected at once, before anything is saved.
        m->chkClass->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("此设置将作用于该类别的所有商品，请慎重选择！"));
        m->tjf->setValue(2);
        m->btnOKClick();
        return int(m->result());
    });
    f->btnModiClick();
    // In LIKE, "_" stands for one character, so '_0000001' finds 10000001 and 20000001, and the
    // second condition adds 10000002. The inner query sorts the rows for group_concat. Both goods
    // of class 1001 now hold 2, while 20000001 in class 1002 stays at 0.
    EXPECT_EQ(scalar("select group_concat(g_sn || ':' || coalesce(g_tsjf,0), ',') from (select * from jxc_goods "
                     "where g_sn like '_0000001' or g_sn='10000002' order by g_sn)"),
              QStringLiteral("10000001:2,10000002:2,20000001:0"));
    // The answer must be waiting before btnDeleClick, which asks for confirmation.
    msgs->answer(ui::IDYES);
    f->btnDeleClick();
    EXPECT_EQ(scalar("select coalesce(g_tssp,0) from jxc_goods where g_sn='10000001'"), QStringLiteral("0"));
}

TEST_F(MemberSettingsFormsTest, ScreensAsUsersSeeThem) {
    testing_support::ScreenShots shots(QStringLiteral("membersettings"));
    if (!shots.wanted()) GTEST_SKIP() << testing_support::ScreenShots::skipReason;
    // Written straight to the table so that the rule list has a line to show and btn_ModiClick has
    // a rule to open.
    exec("insert into jxc_hyczzs (hs_sn, hs_czje, hs_zsje, hs_myje, hs_zsfs, hs_txt, hs_note) values "
         "('100001', 1000, 120, 10, 1, '充值后按月赠送', '充值1000元赠送120元，按月赠送，每月10日自动到账：10元')");
    TF_Hyksz* f = open();
    shots.take(QStringLiteral("card"));
    f->PageControl1->setCurrentIndex(1);
    f->tnameClick();
    shots.take(QStringLiteral("special"));
    f->btnQuitClick();
    ScriptedModals modals;
    // Only prepares the picture of a dialog; the click that follows opens it, so each shoot call
    // must come before its click.
    auto shoot = [&](const char* cls, const char* name) {
        shots.takeDialog(modals, cls, name);
    };
    shoot("TF_Hyksz_Add", "special-add");
    f->btnAddClick();
    f->PageControl1->setCurrentIndex(0);
    shoot("TF_Hyyh_Add", "scheme-add");
    f->btnAdd1Click();
    TF_Hyzs* z = ui::ensureForm(F_Hyzs);
    z->show();
    z->FormActivate();
    shots.take(QStringLiteral("rules"));
    shoot("TF_Hyzs_Sele", "rule");
    z->btn_ModiClick();
    z->hide();
}

}  // namespace
