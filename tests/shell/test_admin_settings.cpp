// The settings form: saving in place, the save rules and checks, restoring
// the defaults, the test mail, and the secrets it keeps encrypted.
#include "services/core/secrets.h"
#include "services/core/installsettings.h"
#include "forms/secretedit.h"
#include "support/smtpserver.h"
#include "support/typedbyhand.h"
#include "platform/ui/numberfield.h"
#include "test_admin_fixture.h"

#include <QFile>
#include <QFileInfo>

// Drives the settings form through its controls and checks what it shows, which messages it raises
// and what the four tables behind it hold afterwards. The tests open the form with open(), change
// controls, save through saveValue(), the OK button or F5, and read single columns back with the
// static helpers. Questions are answered through msgs, and the answer has to be given before the
// call that asks. Activation loads the controls from the tables, so a row changed with exec()
// shows on the form only if the change comes before open().
class SettingsTest : public AdminTest {
protected:
    // FormActivate() is called directly, so the controls are loaded without showing a window.
    // Calling open() again inside a test reads the tables anew, which is how the tests check what
    // a save left behind.
    TF_Xtcs* open() {
        TF_Xtcs* f = ui::ensureForm(F_Xtcs);
        f->FormActivate();
        return f;
    }
    // The argument is pasted into the select as it stands, so an expression such as count(*) works
    // as well as a column name. There is no where clause: the helper relies on the table holding a
    // single row.
    static QString xtcs(const QString& col) { return scalar(QStringLiteral("select ") + col + QStringLiteral(" from jxc_xtcs")); }
    static QString email(const QString& col) { return scalar(QStringLiteral("select ") + col + QStringLiteral(" from jxc_email")); }
    static QString poscs(const QString& col) { return scalar(QStringLiteral("select ") + col + QStringLiteral(" from jxc_poscs")); }
    // A complete own mailbox.
    static void fillMailbox(TF_Xtcs* f, const QString& pwd = QStringLiteral("MailPass#1")) {
        // Kind 1 is the own mailbox, which needs a server and a password. Kind 0 means no mailbox,
        // and kind 2 is the shared account, for which the form hides both fields.
        f->comLx->setCurrentIndex(1);
        f->tsmtp->setText(QStringLiteral("smtp.163.com"));
        f->tsqpwd->setText(pwd);
        f->temail->setText(QStringLiteral("shop@163.com"));
        // At least one item must be ticked for the save to store e_send as 1; an otherwise
        // complete mailbox with nothing to send stores 0.
        f->chkFj1->setChecked(true);
    }
};

TEST_F(SettingsTest, SavingUpdatesTheRowsInPlaceAndKeepsColumnsTheFormDoesNotEdit) {
    // None of these columns is touched through a control below. The default of cs_posblur is 1, so
    // a save that wrote a fresh default row instead of updating this one would show up as a
    // changed value.
    exec("update jxc_xtcs set cs_posblur=0, cs_tmscff=1, cs_spcz=1, cs_cs021=1, cs_cs031=7, cs_djzddysl=3,"
         " cs_scjh=1, cs_employdate='2024-06-01'");
    exec("update jxc_email set e_fj5=1, e_date='2025-03-04'");
    // Kept for the comparison after the save, which tells an updated row from one deleted and
    // inserted again.
    const QString xtcsId = xtcs("id");
    TF_Xtcs* f = open();
    EXPECT_EQ(f->tname->text(), scalar("select c_name from jxc_company"));
    EXPECT_TRUE(f->chkKc->isChecked());
    // The spaces around the name are deliberate: the column and the loaded c_name must both come
    // back without them.
    f->tname->setText(QStringLiteral("  康宁大药房  "));
    f->tjc->setText(QStringLiteral("康宁"));
    f->taddress->setText(QStringLiteral("人民路1号"));
    f->chkKc->setChecked(false);
    f->comCgdj->setCurrentIndex(2);
    f->tXsws->setValue(3);
    f->tXshbfh->setText(QStringLiteral("$"));
    f->chkCgyh->setChecked(true);
    f->comTmlx->setCurrentIndex(4);
    f->btnOKClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->last().toStdString();

    EXPECT_EQ(scalar("select c_name from jxc_company"), "康宁大药房");
    EXPECT_EQ(scalar("select c_jc from jxc_company"), "康宁");
    EXPECT_EQ(xtcs("cs_kc"), "0");
    EXPECT_EQ(xtcs("cs_cgdj"), "2");
    EXPECT_EQ(xtcs("cs_xsws"), "3");
    EXPECT_EQ(xtcs("cs_hbfh"), "$");
    EXPECT_EQ(xtcs("cs_cgyh"), "1");
    EXPECT_EQ(poscs("pos_tmlx"), "4");
    // Untouched columns keep their values; the row is the same row.
    EXPECT_EQ(xtcs("id"), xtcsId);
    EXPECT_EQ(xtcs("count(*)"), "1");
    EXPECT_EQ(xtcs("cs_posblur"), "0");
    EXPECT_EQ(xtcs("cs_tmscff"), "1");
    EXPECT_EQ(xtcs("cs_spcz"), "1");
    EXPECT_EQ(xtcs("cs_cs021"), "1");
    EXPECT_EQ(xtcs("cs_cs031"), "7");
    EXPECT_EQ(xtcs("cs_djzddysl"), "3");
    EXPECT_EQ(xtcs("cs_scjh"), "1");
    EXPECT_EQ(xtcs("cs_employdate"), "2024-06-01");
    EXPECT_EQ(email("e_fj5"), "1");
    EXPECT_EQ(email("e_date"), "");  // every save makes the report due again
    // The loader saw the new values.
    EXPECT_EQ(PriceDecimals, 3);
    // cs_kc and c_name are the program's loaded variables here, not columns read through the
    // helpers. They prove that the save also refreshes what the rest of the program works with.
    EXPECT_FALSE(IsTrue(cs_kc));
    EXPECT_EQ(c_name, "康宁大药房");

    // Reopening shows what was saved.
    f = open();
    EXPECT_FALSE(f->chkKc->isChecked());
    EXPECT_EQ(f->comCgdj->currentIndex(), 2);
    EXPECT_EQ(f->tXsws->value(), 3);
    EXPECT_TRUE(f->chkCgyh->isChecked());
    EXPECT_EQ(f->comTmlx->currentIndex(), 4);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->tsCompany);
}

TEST_F(SettingsTest, DependentValuesAreSavedOnlyWhileTheirSwitchIsOn) {
    struct Case {
        bool on;
        double entered;
        const char* stored;
    };
    // The second row has the switch on but enters -1, and 0 is still stored: a negative discount
    // never reaches the table. Only the third row stores what was entered, 0.85.
    const Case discount[] = {{false, 0.85, "0"}, {true, -1, "0"}, {true, 0.85, "0.85"}};
    for (const Case& c : discount) {
        SCOPED_TRACE(c.entered);
        TF_Xtcs* f = open();
        f->chkJhzk->setChecked(c.on);
        f->tzdzk->setValue(c.entered);
        f->chkHs->setChecked(c.on);
        f->tTax->setValue(13);
        f->chkZjews->setChecked(c.on);
        f->tzjews->setValue(4);
        f->chkFzdw->setChecked(c.on);
        // Ticked in each round, even while chkFzdw is off, so that chkFzdw alone decides whether
        // cs_cs003 becomes 1 or 0.
        f->chkFzdwsl->setChecked(true);
        f->chkXsdhs->setChecked(c.on);
        f->txsdhs->setValue(12);
        f->chkCgdhs->setChecked(c.on);
        f->tcgdhs->setValue(15);
        ASSERT_TRUE(f->saveValue());
        EXPECT_EQ(xtcs("cs_zdzk"), c.stored);
        EXPECT_EQ(xtcs("cs_tax"), c.on ? "13" : "0");
        EXPECT_EQ(xtcs("cs_jews"), c.on ? "4" : "0");
        EXPECT_EQ(xtcs("cs_cs003"), c.on ? "1" : "0");
        EXPECT_EQ(xtcs("cs_cs005"), c.on ? "12" : "0");
        EXPECT_EQ(xtcs("cs_cs006"), c.on ? "15" : "0");
        // cs_cs015 holds the switch chkXsdhs itself, while cs_cs005 above holds the number that
        // depends on it.
        EXPECT_EQ(xtcs("cs_cs015"), c.on ? "1" : "0");
    }
    // A prefix entered as "02" is stored as "2".
    TF_Xtcs* f = open();
    f->tjzqz->setText(QStringLiteral("02"));
    ASSERT_TRUE(f->saveValue());
    EXPECT_EQ(poscs("pos_jzqz"), "2");
}

// The settings' whole numbers typed as an administrator types them: the
// quantity places (系统数量小数位数), the fixed lines of a printed sales page
// and the till's payment places keep every key as typed; F5 refuses what is
// no whole number of the field naming it (a spin box once stored "2,5" as
// 25, "1e1" as 11 and "-3" as 3), on the field's own page whichever page is
// shown, and nothing is written until each holds one.
TEST_F(SettingsTest, WholeNumbersAreSavedAsTypedOrRefusedOnTheirPage) {
    using namespace testing_support;
    TF_Xtcs* f = open();
    // Qt reports a focus widget only for an active window, and both the typed keys and the focus
    // check below depend on it.
    ShowActive(f);
    f->chkXsdhs->setChecked(true);  // the fixed lines are typed while it is ticked
    // Joins the three columns into one text such as 3/30/1, so that a single comparison shows
    // whether any of them was written.
    const auto stored = [] { return xtcs("cs_cbjs || '/' || cs_cs005 || '/' || cs_posfkws"); };
    const QString before = stored();
    const struct {
        ui::NumberEdit* field;
        QWidget* page;
        const char* caption;
        // The valid number typed once all the refusals of a field are done. It keeps this field
        // from blocking the rounds of the next ones and is what the last F5 must store.
        const char* meant;
    } fields[] = {{f->tCbjs, f->tsSystem, "系统数量小数位数", "3"},
                  {f->txsdhs, f->tsSystem, "销售单固定打印行数", "30"},
                  {f->tPosfkws, f->tsPos, "POS端结账小数位数", "1"}};
    for (const auto& w : fields) {
        SCOPED_TRACE(w.caption);
        QVector<TypedByHand> rows = WholeNumbersByHand(QString::fromUtf8(w.caption));
        // The quantity places and the payment places take one digit, so 12 is out of range for
        // them. The fixed line count accepts 30, so this row would be wrong for it and is left
        // out.
        if (w.field != f->txsdhs)  // one digit
            rows.push_back({QStringLiteral("12"), TypedByHand::Refused,
                            QStringLiteral("“%1”超出允许的范围，请重新输入！").arg(QString::fromUtf8(w.caption))});
        for (const TypedByHand& row : rows) {
            // The field's page has to be in front while typing, because a widget on a hidden page
            // cannot take the focus.
            f->PageControl1->setCurrentWidget(w.page);
            RetypeInto(w.field, row.typed);
            f->PageControl1->setCurrentWidget(f->tsCompany);  // looking elsewhere when saving
            msgs->clear();
            PressKey(Qt::Key_F5);
            ExpectMet(row, msgs->shown());
            EXPECT_TRUE(f->isVisible());
            // The company page was in front when F5 was pressed, so the refusal itself must have
            // turned back to the field's page and put the focus into the field.
            EXPECT_EQ(f->PageControl1->currentWidget(), w.page);
            EXPECT_EQ(QApplication::focusWidget(), w.field);
        }
        // By the second field, the first one already holds its valid 3 on the form. The unchanged
        // columns show that one bad field holds back the whole save, not just its own value.
        EXPECT_EQ(stored(), before);
        RetypeInto(w.field, QString::fromLatin1(w.meant));
    }
    msgs->clear();
    PressKey(Qt::Key_F5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
    // Now that all three fields hold whole numbers, one F5 stores them together: 3, 30 and 1.
    EXPECT_EQ(stored(), QStringLiteral("3/30/1"));
}

// A value typed while its switch is off would be dropped at save: the field
// is open only while the switch is on, from loading on.
TEST_F(SettingsTest, FieldsOfASwitchAreOpenOnlyWhileItIsOn) {
    struct Case {
        const char* column;
        // A function instead of two pointers, because the widgets belong to a form that is opened
        // only inside the loop.
        std::function<std::pair<QCheckBox*, QWidget*>(TF_Xtcs*)> controls;  // switch, field
    };
    const Case cases[] = {
        {"cs_hs", [](TF_Xtcs* f) { return std::pair<QCheckBox*, QWidget*>(f->chkHs, f->tTax); }},
        {"cs_jhzk", [](TF_Xtcs* f) { return std::pair<QCheckBox*, QWidget*>(f->chkJhzk, f->tzdzk); }},
        {"cs_zjews", [](TF_Xtcs* f) { return std::pair<QCheckBox*, QWidget*>(f->chkZjews, f->tzjews); }},
        {"cs_cs015", [](TF_Xtcs* f) { return std::pair<QCheckBox*, QWidget*>(f->chkXsdhs, f->txsdhs); }},
        {"cs_cs019", [](TF_Xtcs* f) { return std::pair<QCheckBox*, QWidget*>(f->chkCgdhs, f->tcgdhs); }},
        {"cs_fzdw", [](TF_Xtcs* f) { return std::pair<QCheckBox*, QWidget*>(f->chkFzdw, f->chkFzdwsl); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        for (int stored : {0, 1}) {
            // A column name cannot be a bound parameter, so it is put into the text, while the
            // value is bound.
            exec(QStringLiteral("update jxc_xtcs set %1=?").arg(QString::fromLatin1(c.column)), {stored});
            TF_Xtcs* f = open();
            const auto [sw, field] = c.controls(f);
            EXPECT_EQ(sw->isChecked(), stored == 1);
            EXPECT_EQ(field->isEnabled(), stored == 1);
            // Flips the switch and then flips it back, so both directions are covered from either
            // starting state. With 1 stored the field goes from open to closed to open again; with
            // 0 stored it goes the other way round.
            sw->setChecked(!sw->isChecked());
            EXPECT_EQ(field->isEnabled(), stored == 0);
            sw->setChecked(!sw->isChecked());
            EXPECT_EQ(field->isEnabled(), stored == 1);
        }
    }
}

// e_send tells whether there is a report to send. It becomes 1 only when there is a mailbox kind
// and something is ticked; kind 0 and an empty choice are saved without complaint but store 0.
TEST_F(SettingsTest, DailyReportIsConfiguredOnlyWhenComplete) {
    struct Case {
        int kind;
        const char* smtp;
        const char* pwd;
        bool tick;
        const char* send;
    } cases[] = {
        {0, "smtp.163.com", "p", true, "0"},   // no mailbox
        {2, "", "", true, "1"},                // shared account: the address is enough
        {1, "smtp.163.com", "p", false, "0"},  // nothing chosen to send
        {1, "smtp.163.com", "p", true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Empties the stored password so that a secret saved in an earlier round cannot play a
        // part in this one.
        exec("update jxc_email set e_sqpwd=''");
        TF_Xtcs* f = open();
        f->comLx->setCurrentIndex(c.kind);
        f->tsmtp->setText(QString::fromUtf8(c.smtp));
        f->tsqpwd->setText(QString::fromUtf8(c.pwd));
        f->temail->setText(QStringLiteral("shop@163.com"));
        f->chkFj2->setChecked(c.tick);
        ASSERT_TRUE(f->saveValue()) << msgs->last().toStdString();
        EXPECT_EQ(email("e_send"), c.send);
        EXPECT_EQ(email("e_lx"), QString::number(c.kind));
        // With kind 0 the tick is dropped as well: the first case ticks chkFj2 and still stores 0.
        EXPECT_EQ(email("e_fj2"), c.kind != 0 && c.tick ? "1" : "0");
        EXPECT_EQ(email("e_fj9"), "0");
    }
}

TEST_F(SettingsTest, ChecksRefuseInOrderAndWriteNothing) {
    struct Case {
        const char* what;
        // Breaks one thing on a freshly loaded form. The mailbox cases first call fillMailbox(),
        // so that the spoiled field is the only thing left to complain about.
        std::function<void(TF_Xtcs*)> spoil;
        QString message;
    };
    const Case cases[] = {
        {"company", [](TF_Xtcs* f) { f->tjc->setText(QStringLiteral("  ")); }, QStringLiteral("公司信息必须填写！")},
        {"decimals", [](TF_Xtcs* f) { f->tzlws->setValue(4); },
         QStringLiteral("POS金额小数位数、POS单价小数位数、\n\nPOS重量小数位数，不能超过3位")},
        {"prefixes", [](TF_Xtcs* f) {
             // The prefixes are compared by value, not by text: 05 would be stored as 5, the same
             // as the other one.
             f->tjzqz->setText(QStringLiteral("5"));
             f->tjsqz->setText(QStringLiteral("05"));
         }, QStringLiteral("计重前缀和计数前缀不能相同！")},
        {"address", [](TF_Xtcs* f) {
             fillMailbox(f);
             f->temail->clear();
         }, QStringLiteral("邮箱地址必须输入！")},
        {"address form", [](TF_Xtcs* f) {
             fillMailbox(f);
             f->temail->setText(QStringLiteral("shop163com"));
         }, QStringLiteral("邮箱地址不对，请重新输入！")},
        {"password", [](TF_Xtcs* f) {
             fillMailbox(f);
             f->tsqpwd->clear();
         }, QStringLiteral("SMTP邮件服务器和邮箱授权密码必须输入！")},
        {"server", [](TF_Xtcs* f) {
             fillMailbox(f);
             f->tsmtp->setText(QStringLiteral("localhost"));
         }, QStringLiteral("SMTP邮件服务器不正确，请重新输入！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msgs->clear();
        TF_Xtcs* f = open();
        // Serves as a probe. The stored value is 1, so if a refused save had written anything of
        // the form, cs_kc would read 0 below.
        f->chkKc->setChecked(false);
        c.spoil(f);
        f->btnOKClick();
        EXPECT_EQ(msgs->last(), c.message);
        EXPECT_EQ(msgs->shown().back().title, ui::kTitleSystem);
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(xtcs("cs_kc"), "1");
        // The mailbox cases select kind 1 on the form, so a stored 0 shows that the mail table was
        // not written either.
        EXPECT_EQ(email("e_lx"), "0");
        // Drops the form together with its spoiled entries, so the next case starts from the
        // stored values.
        ui::releaseForm(F_Xtcs);
    }
}

TEST_F(SettingsTest, SwitchingTheGoodsReceiptStepOnAsksFirst) {
    TF_Xtcs* f = open();
    f->chkSprk->setChecked(true);
    // Answered No, the save returns false, unticks the box again and leaves the column at 0.
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(f->saveValue());
    EXPECT_TRUE(msgs->last().endsWith(QStringLiteral("确认启用商品入库功能吗？")));
    EXPECT_EQ(msgs->shown().back().title, ui::kTitleRemind);
    EXPECT_FALSE(f->chkSprk->isChecked());
    EXPECT_EQ(xtcs("cs_sprk"), "0");

    // The refusal has unticked the box, so it must be ticked again before the question can come a
    // second time.
    f->chkSprk->setChecked(true);
    msgs->answer(ui::IDYES);
    EXPECT_TRUE(f->saveValue());
    EXPECT_EQ(xtcs("cs_sprk"), "1");
    // Loaded as on, it is not asked again.
    f = open();
    msgs->clear();
    // An unrelated change, so that this is an ordinary save with the step already on. The question
    // belongs to switching it on, not to its being on.
    f->chkKc->setChecked(false);
    EXPECT_TRUE(f->saveValue());
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(SettingsTest, OpenReceiptLinesBlockSwitchingTheStepOffOrAreClosedWhenItWasOff) {
    // Three receipt lines in different states: G1 has 2 of 5 received, G2 has none of 3 and a
    // jh_qxsl of 1, and G3 is complete with 4 of 4.
    exec("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ2503050001','G1',5,2,0)");
    exec("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ2503050002','G2',3,0,1)");
    exec("insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_rksl,jh_qxsl) values ('CJ2503050003','G3',4,4,0)");
    exec("update jxc_xtcs set cs_sprk=1");
    TF_Xtcs* f = open();
    f->chkSprk->setChecked(false);
    // The step was loaded as on and is now unticked, which the unfinished lines forbid. The
    // message names a single line, G2, although G1 is unfinished too.
    EXPECT_FALSE(f->saveValue());
    EXPECT_EQ(msgs->last(),
              "至少有一种商品没有完成入库，\n\n单据号：CJ2503050002，商品编号：G2\n\n不能取消商品入库功能！");
    EXPECT_EQ(xtcs("cs_sprk"), "1");

    // With the step off all along the open lines are simply marked received.
    exec("update jxc_xtcs set cs_sprk=0");
    f = open();
    EXPECT_TRUE(f->saveValue());
    // All three lines now count as received in full, 5 of 5, 3 of 3 and 4 of 4, and the jh_qxsl of
    // G2 has gone from 1 to 0.
    EXPECT_EQ(scalar("select count(*) from jxc_jhsp where jh_rksl=jh_sl and jh_qxsl=0"), "3");
    // Restoring the defaults is blocked by open sale lines.
    exec("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_cksl,ls_qxsl) values ('XS2503050001','G9',2,0,0)");
    f = open();
    // Written after open() on purpose. The default is 1, so if the blocked restore had reseeded
    // the table, the 0 checked at the end would be gone.
    exec("update jxc_xtcs set cs_kc=0");
    f->btnDefaultClick();
    EXPECT_EQ(msgs->last(),
              "至少有一种商品没有完成出库，\n\n单据号：XS2503050001，商品编号：G9\n\n不能取消商品出库功能！");
    EXPECT_EQ(xtcs("cs_kc"), "0");
}

TEST_F(SettingsTest, RestoringDefaultsReseedsTheThreeTablesButKeepsTheCompany) {
    // These values differ from the defaults checked further down, so each one that comes back must
    // have been reseeded.
    exec("update jxc_xtcs set cs_kc=0, cs_posblur=0, cs_employdate='2024-06-01'");
    exec("update jxc_poscs set pos_jzqz='30', pos_tmlx=3");
    exec("update jxc_email set e_lx=1, e_email='a@b.c', e_sqpwd='x'");
    exec("update jxc_company set c_name='康宁大药房'");
    TF_Xtcs* f = open();
    // The first attempt is declined, and cs_kc keeps its 0. Only the second one, answered Yes,
    // restores anything.
    msgs->answer(ui::IDNO);
    f->btnDefaultClick();
    EXPECT_EQ(msgs->last(), "您的操作要恢复系统默认设置，确认吗？");
    EXPECT_EQ(xtcs("cs_kc"), "0");

    msgs->answer(ui::IDYES);
    f->btnDefaultClick();
    EXPECT_EQ(msgs->last(), "默认系统设置已恢复！");
    EXPECT_EQ(xtcs("count(*)"), "1");
    EXPECT_EQ(xtcs("cs_kc"), "1");
    EXPECT_EQ(xtcs("cs_posblur"), "1");
    // An ordinary save leaves cs_employdate alone because the form has no field for it. Restoring
    // the defaults resets it too, since it replaces the whole row.
    EXPECT_EQ(xtcs("cs_employdate"), "1900-01-01");
    EXPECT_EQ(poscs("pos_jzqz"), "24");
    EXPECT_EQ(poscs("pos_tmlx"), "0");
    EXPECT_EQ(email("e_lx"), "0");
    EXPECT_EQ(email("e_sqpwd"), "");
    EXPECT_EQ(scalar("select c_name from jxc_company"), "康宁大药房");
    // The form shows the defaults on the parameters page.
    EXPECT_TRUE(f->chkKc->isChecked());
    EXPECT_EQ(f->tjzqz->text(), "24");
    // A newly activated form starts on the company page; after a restore it stays on the page
    // whose values have just changed.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->tsSystem);
    EXPECT_TRUE(IsTrue(cs_kc));
}

TEST_F(SettingsTest, SecretsAreStoredEncryptedAndNeverShownBack) {
    TF_Xtcs* f = open();
    fillMailbox(f, QStringLiteral("MailPass#1"));
    f->tkey->setText(QStringLiteral("GatewayKey-0123456789"));
    ASSERT_TRUE(f->saveValue()) << msgs->last().toStdString();

    const QString storedPwd = email("e_sqpwd");
    const QString storedKey = xtcs("cs_key");
    // The enc: prefix marks an encrypted value. Text without it is taken as clear text when read,
    // so old rows and new ones can be told apart.
    EXPECT_TRUE(storedPwd.startsWith(QStringLiteral("enc:")));
    EXPECT_TRUE(storedKey.startsWith(QStringLiteral("enc:")));
    EXPECT_EQ(secrets::decryptSecret(storedPwd), "MailPass#1");
    EXPECT_EQ(secrets::decryptSecret(storedKey), "GatewayKey-0123456789");
    // Neither the database file nor its journal holds the clear texts.
    for (const QString& file : {dataPath("jxc.mdb"), dataPath("jxc.mdb-wal")}) {
        QFile fh(file);
        // The -wal journal is there only while SQLite keeps one, so a file that cannot be opened
        // is passed over.
        if (!fh.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = fh.readAll();
        EXPECT_FALSE(bytes.contains("MailPass#1")) << file.toStdString();
        EXPECT_FALSE(bytes.contains("GatewayKey-0123456789")) << file.toStdString();
    }
    // The key file lies beside the data folder, for its owner only.
    const QFileInfo key(secrets::keyFilePath());
    // section('/', 0, -2) cuts the last folder off the path: with the database in /x/data the key
    // file is expected in /x.
    EXPECT_EQ(key.absolutePath(), QFileInfo(dataPath("jxc.mdb")).absoluteDir().absolutePath().section('/', 0, -2));
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);

    // Shown again as a mask; saving untouched keeps the secret.
    f = open();
    EXPECT_NE(f->tsqpwd->text(), "MailPass#1");
    EXPECT_NE(f->tkey->text(), "GatewayKey-0123456789");
    // The edit knows whether its mask is untouched. That is how the save tells keeping the stored
    // secret from replacing it with whatever the field shows.
    EXPECT_TRUE(f->tsqpwd->keepsStored());
    EXPECT_EQ(f->tsqpwd->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(f->saveValue());
    EXPECT_EQ(secrets::decryptSecret(email("e_sqpwd")), "MailPass#1");
    // Emptying the edit removes it.
    f = open();
    // An emptied edit differs from an untouched mask: it clears the column, while the mask would
    // have kept the key.
    f->tkey->clear();
    ASSERT_TRUE(f->saveValue());
    EXPECT_EQ(xtcs("cs_key"), "");
}

TEST_F(SettingsTest, ClearTextSecretsOfEarlierVersionsAreReadAndEncryptedAtTheNextSave) {
    exec("update jxc_email set e_lx=1, e_smtp='smtp.qq.com', e_email='a@qq.com', e_sqpwd='OldPlain9', e_fj1=1");
    // Text without the enc: prefix comes back unchanged, so a row written in clear text stays
    // usable until it is saved again.
    EXPECT_EQ(secrets::decryptSecret(QStringLiteral("OldPlain9")), "OldPlain9");
    TF_Xtcs* f = open();
    EXPECT_NE(f->tsqpwd->text(), "OldPlain9");
    // Nothing was typed, yet this save turns the clear text into its encrypted form. Keeping a
    // stored secret therefore does not mean leaving the column as it was.
    ASSERT_TRUE(f->saveValue());
    EXPECT_TRUE(email("e_sqpwd").startsWith(QStringLiteral("enc:")));
    EXPECT_EQ(secrets::decryptSecret(email("e_sqpwd")), "OldPlain9");
    // A damaged stored value does not decrypt.
    bool ok = true;
    // ok starts out as true, so the false checked next must come from this call. The empty result
    // alone would look just like a secret that was never set.
    EXPECT_EQ(secrets::decryptSecret(QStringLiteral("enc:AAAA"), &ok), "");
    EXPECT_FALSE(ok);
}

TEST_F(SettingsTest, TestMailChecksTheAddressAndSendsWithTheMailboxAsEntered) {
    testing_support::SmtpTestServer server;
    // The server insists on STARTTLS and accepts just this login with this password, so a mail
    // arrives only if the form passes both on correctly.
    ASSERT_TRUE(server.start({testing_support::SmtpTestServer::Tls::StartTls, QStringLiteral("shop@163.com"),
                              QStringLiteral("Typed#2"), {}}))
        << server.error().toStdString();
    // The server uses its own certificate, so the mail code needs that file as its CA before the
    // first mail is sent, or the TLS handshake could not be verified.
    install::setMailCaFile(server.certificateFile());
    TF_Xtcs* f = open();
    f->btnEmailClick();  // kind 0: nothing
    EXPECT_TRUE(msgs->shown().isEmpty());
    fillMailbox(f, QStringLiteral("Typed#2"));
    // Replaces the server name set by fillMailbox(), so that the mail goes to the local test
    // server and not to a public one.
    f->tsmtp->setText(server.hostPort());
    f->temail->setText(QStringLiteral("bad"));
    f->btnEmailClick();
    EXPECT_EQ(msgs->last(), "邮箱地址不对，请重新输入！");
    f->temail->setText(QStringLiteral("shop@163.com"));
    f->btnEmailClick();
    EXPECT_EQ(msgs->last(), "邮件发送成功！");
    EXPECT_TRUE(CallerTag.isEmpty());
    // Only one mail has arrived, so the attempt with the bad address was stopped before anything
    // was sent.
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received()[0].meta.value("login").toString(), "shop@163.com");
    EXPECT_EQ(server.received()[0].meta.value("subject").toString(), "测试邮件");
    // A stored password is sent decrypted, not as its stored form.
    ASSERT_TRUE(f->saveValue());
    // The reopened form shows just a mask for the password. The login can succeed only if the
    // button uses the decrypted stored secret in its place.
    f = open();
    f->btnEmailClick();
    EXPECT_EQ(msgs->last(), "邮件发送成功！");
    EXPECT_EQ(server.received().size(), 2);
    // A refused login says so.
    f->tsqpwd->setText(QStringLiteral("Wrong#3"));
    f->btnEmailClick();
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("邮件发送失败！"))) << msgs->last().toStdString();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("拒绝登录"))) << msgs->last().toStdString();
    // The failure text may quote the server's answer but must not reveal the password that was
    // tried.
    EXPECT_FALSE(msgs->last().contains(QStringLiteral("Wrong#3")));
    // The shared account needs only the address; none is set up here.
    f->comLx->setCurrentIndex(2);
    EXPECT_TRUE(f->tsmtp->isHidden());
    EXPECT_TRUE(f->tsqpwd->isHidden());
    f->btnEmailClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("公共邮箱尚未配置"))) << msgs->last().toStdString();
    // Still two mails: neither the refused login nor the shared account without a setup delivered
    // one.
    EXPECT_EQ(server.received().size(), 2);
}

TEST_F(SettingsTest, LinkedTicksPresetsAndWhatOtherOperatorsSee) {
    TF_Xtcs* f = open();
    EXPECT_FALSE(f->GroupEmail->isHidden());
    EXPECT_FALSE(f->GroupWxzf->isHidden());
    // chkShtc requires chkCgyh: ticking the first also ticks the second, and unticking the second
    // also unticks the first.
    f->chkShtc->setChecked(true);
    EXPECT_TRUE(f->chkCgyh->isChecked());
    f->chkCgyh->setChecked(false);
    EXPECT_FALSE(f->chkShtc->isChecked());
    f->btnU1Click();
    EXPECT_EQ(f->tsmtp->text(), "smtp.qq.com");
    // Loading does not run the linked ticks.
    exec("update jxc_xtcs set cs_cgyh=0, cs_shtc=1");
    f = open();
    EXPECT_TRUE(f->chkShtc->isChecked());
    EXPECT_FALSE(f->chkCgyh->isChecked());
    ui::releaseForm(F_Xtcs);

    // This role holds only entry 12 of qtcz. The two groups that were visible at the start of the
    // test are hidden from it.
    addRole(QStringLiteral("100002"), {{"qtcz", {12}}});
    addOperator(QStringLiteral("店长"), QStringLiteral("100002"), QStringLiteral("100002"), QString());
    logInAs(QStringLiteral("店长"));
    f = open();
    EXPECT_TRUE(f->GroupEmail->isHidden());
    EXPECT_TRUE(f->GroupWxzf->isHidden());
    ui::releaseForm(F_Xtcs);

    addRole(QStringLiteral("100003"));
    addOperator(QStringLiteral("店员"), QStringLiteral("100003"), QStringLiteral("100003"), QString());
    logInAs(QStringLiteral("店员"));
    f = open();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您没有权限进行系统设置")));
    EXPECT_FALSE(f->saveValue());
    // Yes is prepared in case the question appears after all; without the right, even a confirmed
    // restore must not happen.
    msgs->answer(ui::IDYES);
    f->btnDefaultClick();
    // Restoring would have written 1900-01-01 here, so the empty value shows that the handler
    // stopped before touching the table.
    EXPECT_EQ(xtcs("cs_employdate"), "");
}
