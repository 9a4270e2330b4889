// The clinic's cash desk, pharmacy counter, walk-in counter and statistics
// as their users work them: a visit charged and its receipt, the balance
// topped up, lines refunded and every refund reprinted; dispensing where
// "全选" followed by unticking the lines shown hands out nothing and says so;
// a walk-in sale entered, saved, taken back and handed out again, and the
// close question; the statistics' tabs. Pictures of every window and print
// with STOCKARA_SHOTS set under a display.
#include "clinic/mzfy.h"
#include "clinic/mzsf.h"
#include "clinic/mztj.h"
#include "clinic/mzxs.h"

#include "forms/pickerpanel.h"
#include "platform/excel/workbook.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/clinic/charges.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/dispensing.h"
#include "services/clinic/registration.h"
#include "services/clinic/walkin.h"
#include "services/core/context.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

// Each test gets a new fixture object, so prints starts empty and the print indexes in a test
// count that test's own previews. The helpers call the clinic services directly to bring a visit
// to the state wanted; the windows are then driven from there, and the results are read both from
// the forms and from the tables.
class ClinicDeskFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::installShippedTemplates();
        testing_support::usePostingSettings();
        // The amounts the tests expect, such as "￥46.00", carry this sign in front, so it has to
        // be set before a form writes its labels.
        cs_hbfh = QStringLiteral("￥");
        // Set for each test because one of them turns it off to look at hidden price columns; the
        // others expect the price of 8 to be seen.
        MayViewSalePrice = true;
        exec("update jxc_admin set a_ghf=10, a_flag=1 where a_name='admin'");
        // The price of 8 is what the sums below are built on: two drug lines of 2 and 1 come to 16
        // + 8 = 24, and a walk-in sale of 3 comes to 24 as well.
        testing_support::addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"),
                                  {{"g_jm", QStringLiteral("AMXL")},
                                   {"dw_name", QStringLiteral("盒")},
                                   {"gg_name", QStringLiteral("0.25g*24粒")},
                                   {"g_sj", 8},
                                   {"g_kc", 40}});
        // The quantity of 40 stands in three places: g_kc of the goods, kc_sl and kc_zsl here, and
        // t_sl of the batch in the next statement. Keep them equal when changing one. Tests read
        // kc_sl back as 37 after three are sold and as 40 once they are taken back.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 40, 40, 5, 0)");
        exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values ('10000001', '100001', 'P1', '2026-12-31', "
             "'2024-12-31', 40)");
    }
    // Forms are released by class name before the base fixture is torn down, so no window of this
    // test outlives the set-up it was working on. The list includes the dialogs, which the tests
    // reach through the main windows or open themselves.
    void TearDown() override {
        for (const char* f : {"TF_Mzsf", "TF_Mzsf_Sf", "TF_Mzsf_Cz", "TF_Mzsf_Cztk", "TF_Mzsf_Sftk", "TF_Mzfy", "TF_Mzfy_Fy",
                              "TF_Mzfy_Fyth", "TF_Mzxs", "TF_Mzxs_Sele", "TF_Mzxs_Fy", "TF_Mzxs_Th", "TF_Mztj",
                              "TF_Mzzd_HzModi"})
            forms::ReleaseForm(QString::fromLatin1(f));
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    // A registration with its fee deferred, as the desk makes it.
    static clinic::Registered registered(const QString& name) {
        // The card is built from the name, so two names in one test give two patients. The fee of
        // 10 equals a_ghf from SetUp, and the visit time lies after 09:30 on 2025-03-05, the
        // moment the tests find stamped on their lines. What comes back holds the visit number and
        // the patient number, the keys the tests query by.
        clinic::RegistrationInput in;
        in.name = name;
        in.card = QStringLiteral("ID-") + name;
        in.birthday = QDate(1988, 6, 1);
        in.phone = QStringLiteral("13700000000");
        in.sex = QStringLiteral("男");
        in.doctor = QStringLiteral("admin");
        in.fee = 10;
        in.feeHandling = clinic::kFeeCharged;
        in.visitTime = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
        clinic::Registered r;
        // A fatal gtest assertion returns without a value, which a function returning Registered
        // cannot do, so a failure here is recorded and the caller goes on.
        EXPECT_TRUE(clinic::Register(in, &r));
        return r;
    }
    // A visit the doctor confirmed: fee deferred, the built-in item (12) and two drug lines (8 x 2, 8 x 1).
    static clinic::Registered confirmedVisit(const QString& name) {
        // The steps follow the visit's life: it is opened, then gets its lines, and the diagnosis
        // comes last because its final argument true confirms it. The total due is 10 + 12 + 16 +
        // 8 = 46, the figure the tests hand to ChargeVisit.
        const clinic::Registered r = registered(name);
        EXPECT_TRUE(clinic::OpenVisit(r.number));
        EXPECT_TRUE(clinic::AddItemLines(r.number, {1}));
        // The same drug goes in as two separate lines, so a test can refund or hand out one and
        // leave the other. The order matters: the first line has quantity 2, the second 1.
        for (double qty : {2.0, 1.0})
            EXPECT_TRUE(clinic::SaveDrugLine({0, r.number, QStringLiteral("10000001"), 8, qty, QStringLiteral("1粒"),
                                              QStringLiteral("口服"), QStringLiteral("每日三次"), {}}));
        clinic::DiagnosisTexts t;
        t.type = QStringLiteral("内科");
        t.disease = QStringLiteral("上呼吸道感染");
        EXPECT_TRUE(clinic::SaveDiagnosis(r.number, t, true));
        return r;
    }
    void capturePrints(testing_support::ScriptedModals& modals) {
        // The handler stands in for the user at each print preview: it notes the texts, keeps a
        // picture if wanted and accepts. It writes to the fixture's own list, so tests check both
        // what was printed and how many prints an action caused.
        modals.on(QStringLiteral("report::PreviewDialog"), [this](QDialog* d) {
            auto* pv = static_cast<report::PreviewDialog*>(d);
            // Joined into one string so that a check is a plain contains(). The text is appended
            // before the picture's name is built from prints.size(), so the first picture is
            // numbered 1, not 0.
            prints << pv->prepared().texts().join(QLatin1Char('|'));
            const QString folder = qEnvironmentVariable("STOCKARA_SHOTS");
            if (!folder.isEmpty() && !pv->prepared().pages.isEmpty())
                report::renderPageImage(pv->prepared().pages[0], 150)
                    .save(QDir(folder).filePath(
                        QStringLiteral("clinic-print-%1-%2.png")
                            .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                            .arg(prints.size())));
            return int(QDialog::Accepted);
        });
    }
    QStringList prints;
};

}  // namespace

// One window goes through the whole story, so later figures rest on earlier steps. The prints add
// up in order: 0 is the charge, 1 the top-up, 2 and 3 the two refunds, 4 and 5 their reprints. A
// step added in between shifts these indexes.
TEST_F(ClinicDeskFormsTest, CashDeskAsTheCashierUsesIt) {
    const clinic::Registered v = confirmedVisit(QStringLiteral("陈一"));
    testing_support::ScriptedModals modals;
    capturePrints(modals);
    TF_Mzsf* f = ui::ensureForm(F_Mzsf);
    f->FormActivate();
    // Fatal, because the value read on the next line needs a current row in the waiting list.
    ASSERT_EQ(f->waiting->query()->recordCount(), 1);
    EXPECT_EQ(f->waiting->value(QStringLiteral("wfje")).toDouble(), 10 + 12 + 24);
    EXPECT_EQ(f->lines1->query()->recordCount(), 4);

    // The charge.
    modals.on(QStringLiteral("TF_Mzsf_Sf"), [&](QDialog* d) {
        // The script gets the dialog as a plain QDialog and casts it by the class name it was
        // registered under; the name and the cast have to agree. What it returns is what the
        // opener gets as the dialog's result.
        auto* s = static_cast<TF_Mzsf_Sf*>(d);
        s->FormActivate();
        EXPECT_EQ(s->amounts->text(QStringLiteral("lGhf")), QStringLiteral("￥10.00"));
        EXPECT_EQ(s->amounts->text(QStringLiteral("lXm")), QStringLiteral("￥12.00"));
        EXPECT_EQ(s->amounts->text(QStringLiteral("lYp")), QStringLiteral("￥24.00"));
        EXPECT_EQ(s->amounts->text(QStringLiteral("lDue")), QStringLiteral("￥46.00"));
        // Born on 1988-06-01 and seen on 2025-03-05: 2025 - 1988 is 37, but the birthday is still
        // to come that year, so the age is 36.
        EXPECT_EQ(s->patient->text(QStringLiteral("lAge")), QStringLiteral("36岁(1988-06-01)"));
        // The account is still empty, so paying 46 from it is refused and the dialog stays open
        // for another try. Index 0 is then cash, which the refund dialog further down shows as the
        // account charged.
        s->comSkfs->setCurrentIndex(s->comSkfs->findText(QStringLiteral("门诊余额支付")));
        s->btnSave->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("该患者的账户余额不足以支付本次费用！"));
        s->comSkfs->setCurrentIndex(0);
        s->btnSave->click();
        return s->result();
    });
    f->btn_SfClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("付款成功！"));
    ASSERT_EQ(prints.size(), 1);
    EXPECT_TRUE(prints[0].contains(QStringLiteral("门诊收费单"))) << prints[0].toStdString();
    EXPECT_TRUE(prints[0].contains(QStringLiteral("合计金额：46.00 元")));
    EXPECT_EQ(f->waiting->query()->recordCount(), 0);  // confirmed: settled

    // The balance: a refund refused without one, a top-up, its receipt.
    f->PageControl1->setCurrentIndex(2);
    ASSERT_EQ(f->patients->query()->recordCount(), 1);
    // Has to come before the top-up below: the refusal depends on the balance being zero.
    f->btn_CztkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该患者账户没有余额，不能退款！"));
    modals.on(QStringLiteral("TF_Mzsf_Cz"), [&](QDialog* d) {
        auto* c = static_cast<TF_Mzsf_Cz*>(d);
        c->FormActivate();
        // A balance cannot be topped up from itself, so that way of payment is missing from this
        // list, while the charge and refund dialogs do offer it.
        EXPECT_EQ(c->comFs->findText(QStringLiteral("门诊余额支付")), -1);
        // The amount is still 0 here, which is refused; the dialog stays open and the same
        // instance then takes 100.
        c->btnSave->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("充值金额必须大于0！"));
        c->tje->setValue(100);
        c->btnSave->click();
        return c->result();
    });
    f->btn_CzClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("充值成功！"));
    ASSERT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[1].contains(QStringLiteral("门诊患者充值单")));
    EXPECT_EQ(f->patients->value(QStringLiteral("hz_zhje")).toDouble(), 100);
    EXPECT_EQ(f->topUps->query()->recordCount(), 1);

    // Two refunds of the visit: the item to the balance, then a drug line to cash.
    f->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(f->settled->query()->recordCount(), 1);
    // Counts the runs of the one script that serves both refunds. The first run sees four lines,
    // the second three, since a refunded line is not offered again.
    int refund = 0;
    modals.on(QStringLiteral("TF_Mzsf_Sftk"), [&](QDialog* d) {
        auto* t = static_cast<TF_Mzsf_Sftk*>(d);
        t->FormActivate();
        EXPECT_EQ(t->comSkfs->currentText(), QStringLiteral("现金"));  // the account charged
        if (refund++ == 0) {
            EXPECT_EQ(t->list->rowCount(), 4);
            t->btnSave->click();
            EXPECT_EQ(msgs->last(), QStringLiteral("请选择需要退款的项目！"));
            // Rows run fee, item, first drug, second drug, so row 1 is the item at 12.
            t->list->setTicked(1, true);  // the item
            EXPECT_EQ(t->ttkje->text(), QStringLiteral("￥12.00"));
            t->comSkfs->setCurrentIndex(t->comSkfs->findText(QStringLiteral("门诊余额支付")));
        } else {
            EXPECT_EQ(t->list->rowCount(), 3);
            // With the item gone the rows are fee, first drug, second drug. The second drug line
            // has therefore moved from row 3 to row 2.
            t->list->setTicked(2, true);  // the second drug line
        }
        t->btnSave->click();
        return t->result();
    });
    f->btn_SftkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("退款成功！"));
    f->btn_SftkClick();
    ASSERT_EQ(prints.size(), 4);
    EXPECT_TRUE(prints[2].contains(QStringLiteral("门诊收费退款单")));
    // 100 topped up plus 12 for the item makes 112. The drug line went back to cash and leaves the
    // balance alone.
    EXPECT_EQ(scalar("select hz_zhje from jxc_hzzl where hz_sn=?", {v.patient}), QStringLiteral("112"));
    // "退款单" of the visit's record: both refunds again.
    ASSERT_TRUE(f->settled->query()->locate(QStringLiteral("gl_djh"), v.number));
    // The refunds now stand in the settled list beside the visit, so the visit's own row is made
    // current first. The reprints come in the order the refunds were made: the item in print 4,
    // the drug in print 5.
    f->btn_TkdClick();
    ASSERT_EQ(prints.size(), 6);
    EXPECT_TRUE(prints[4].contains(QStringLiteral("⊙※△肌肉注射"))) << prints[4].toStdString();
    EXPECT_TRUE(prints[5].contains(QStringLiteral("阿莫西林胶囊")));
    EXPECT_EQ(f->settled->query()->recordCount(), 3);  // the visit and its two refunds
}

// The cashier's waiting list still shows a visit the registration desk has
// since refunded and cancelled: "收费" says so and re-reads the list, and
// no charge dialog opens. Before, the dialog asked for the refunded fee.
TEST_F(ClinicDeskFormsTest, ACancelledVisitInAnOldListIsNotCharged) {
    // This visit has no lines, just its registration fee, and the fee is collected at once. That
    // way the later refund can cancel the whole registration.
    const clinic::Registered r = registered(QStringLiteral("陈五"));
    ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
    testing_support::ScriptedModals modals;
    bool dialogOpened = false;
    // Registered only to notice an opening: it records the fact and leaves the dialog at once, so
    // a wrong opening shows up as a failed check and not as a window waiting for input.
    modals.on(QStringLiteral("TF_Mzsf_Sf"), [&](QDialog*) {
        dialogOpened = true;
        return int(QDialog::Rejected);
    });
    TF_Mzsf* f = ui::ensureForm(F_Mzsf);
    f->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f->waiting->query()->recordCount(), 1);
    // Done through the service after the window has read its list, so the row on screen is out of
    // date. Refunding before the form is shown would test nothing.
    ASSERT_TRUE(clinic::RefundRegistration(r.number));  // the registration desk, meanwhile
    // The refund itself may move cash, so the sum is taken after it and before the click. Equal
    // sums at the end then mean the click booked nothing. The coalesce turns a sum over no rows
    // into 0.
    const QString cash = scalar("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金'");
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_Sf")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs->last(), QStringLiteral("该挂号单已取消，不能收费！"));
    EXPECT_FALSE(dialogOpened);
    EXPECT_EQ(f->waiting->query()->recordCount(), 0);
    // The fee's settled record is still there after the refund and stands alone: the click added
    // no second one.
    EXPECT_EQ(scalar("select count(*) from jxc_mzsf where gl_djh=? and ls_sfzt='已结清'", {r.number}), QStringLiteral("1"));
    EXPECT_EQ(scalar("select coalesce(sum(xj_je),0) from jxc_xjyh where xj_kmmc='现金'"), cash);
}

// "全选", then every line shown unticked: nothing is handed out and the
// dialog says so; a ticked line goes out, the visit stays until the last.
TEST_F(ClinicDeskFormsTest, PharmacyHandsOutOnlyWhatIsTicked) {
    const clinic::Registered v = confirmedVisit(QStringLiteral("陈二"));
    // The visit is charged first, with the full 46 due, and then appears in the pharmacy's list.
    // That list shows two lines, as the fee and the item are nothing to hand out.
    ASSERT_TRUE(clinic::ChargeVisit(v.number, QStringLiteral("100001"), 46));
    testing_support::ScriptedModals modals;
    capturePrints(modals);
    TF_Mzfy* f = ui::ensureForm(F_Mzfy);
    f->FormActivate();
    ASSERT_EQ(f->visits->query()->recordCount(), 1);
    EXPECT_EQ(f->lines1->query()->recordCount(), 2);
    modals.on(QStringLiteral("TF_Mzfy_Fy"), [&](QDialog* d) {
        auto* y = static_cast<TF_Mzfy_Fy*>(d);
        y->FormActivate();
        y->chkAll->click();
        EXPECT_EQ(y->list->tickedKeys().size(), 2);
        // The lines are unticked one by one and the "全选" box is not clicked again. What counts on
        // saving must be the ticks of the lines, not the state of that box.
        for (int row = 0; row < y->list->rowCount(); ++row) y->list->setTicked(row, false);
        y->btnSave->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("请选择药品进行发药！"));
        EXPECT_EQ(countRows(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {v.number}), 0);
        // The refused save left the dialog open, so the script goes on in it. Row 0 is the line
        // with quantity 2, which is the sum found in jxc_goodslist afterwards.
        y->list->setTicked(0, true);
        y->btnSave->click();
        return y->result();
    });
    f->btn_FyClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("发药完成！"));
    EXPECT_EQ(f->visits->query()->recordCount(), 1);
    EXPECT_EQ(f->lines1->query()->recordCount(), 1);
    EXPECT_EQ(scalar("select sum(gl_sl) from jxc_goodslist where gl_djh=?", {v.number}), QStringLiteral("2"));
    // A second script for the same dialog class, for the second visit to it: "全选" now finds just
    // the one line left, and with it the visit drops out of the list.
    modals.on(QStringLiteral("TF_Mzfy_Fy"), [](QDialog* d) {
        auto* y = static_cast<TF_Mzfy_Fy*>(d);
        y->FormActivate();
        y->chkAll->click();
        y->btnSave->click();
        return y->result();
    });
    f->btn_FyClick();
    EXPECT_EQ(f->visits->query()->recordCount(), 0);
    f->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(f->dispensed->query()->recordCount(), 1);
    EXPECT_EQ(f->lines2->query()->recordCount(), 2);
    // The click adds no print, and the prescription print after it adds one, so a count of 1
    // covers both calls.
    f->btn_SfdClick();  // nothing on tab 1 now
    f->prinCf();
    ASSERT_EQ(prints.size(), 1);
    modals.on(QStringLiteral("TF_Mzfy_Fyth"), [](QDialog* d) {
        auto* y = static_cast<TF_Mzfy_Fyth*>(d);
        y->FormActivate();
        y->chkAll->click();
        y->btnSave->click();
        return y->result();
    });
    f->btn_FythClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("药品撤回完成！"));
    EXPECT_EQ(f->dispensed->query()->recordCount(), 0);
    // Taking back removes the rows of the visit and does not add opposite ones. The stock is whole
    // again: 40 - 2 - 1 + 3 = 40.
    EXPECT_EQ(countRows(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {v.number}), 0);
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='10000001'"), QStringLiteral("40"));
}

// The pharmacist's dialog meets the stock before anything goes out: with
// negative stock off a shortage refuses, with it on the question's "No"
// hands out nothing; an operator who may not see sale prices sees no price
// or amount of the lines.
TEST_F(ClinicDeskFormsTest, PharmacyMeetsTheStockAndThePriceRight) {
    const clinic::Registered v = confirmedVisit(QStringLiteral("陈六"));
    ASSERT_TRUE(clinic::ChargeVisit(v.number, QStringLiteral("100001"), 46));
    // Lowered after the charge, so the shortage is met at the pharmacy. The two lines want 2 + 1 =
    // 3 and 2 are there; either line alone would still fit.
    exec("update jxc_kcsp set kc_sl=2, kc_zsl=2 where g_sn='10000001'");  // 3 wanted
    // Turned off before the form is made and activated, so both the main grid and the dialog build
    // their columns under the lesser right.
    MayViewSalePrice = false;
    testing_support::ScriptedModals modals;
    TF_Mzfy* f = ui::ensureForm(F_Mzfy);
    f->FormActivate();
    for (const char* field : {"ls_dj", "ls_zje"})
        EXPECT_FALSE(f->lines1->grid()->column(QString::fromLatin1(field))->visible()) << field;
    EXPECT_TRUE(f->lines1->grid()->column(QStringLiteral("ls_sl"))->visible());
    modals.on(QStringLiteral("TF_Mzfy_Fy"), [](QDialog* d) {
        auto* y = static_cast<TF_Mzfy_Fy*>(d);
        y->FormActivate();
        EXPECT_TRUE(y->list->table()->isColumnHidden(2));   // "单价"
        EXPECT_FALSE(y->list->table()->isColumnHidden(4));  // "数量"
        y->chkAll->click();
        y->btnSave->click();
        return y->result();
    });
    // Each row pairs a value of cs_kc with the message it leads to: "False" gives a plain refusal,
    // "True" a question. Both cases run on the same form and visit, which works because neither
    // hands anything out.
    const struct {
        const char* negative;
        const char* message;
    } cases[] = {{"False", "当前仓库中商品‘10000001’库存不足，\r\n\r\n不能销售。"},
                 {"True", "当前仓库中商品‘10000001’库存不足，\r\n\r\n销售将会出现负库存，是否继续？"}};
    for (const auto& c : cases) {
        cs_kc = QString::fromLatin1(c.negative);
        // The answer matters in the second case, where the message is a question; in the first the
        // message is a notice and the outcome is the same whatever is answered.
        msgs->answer(ui::IDNO);
        f->btn_FyClick();
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
        EXPECT_EQ(countRows(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_djh=?"), {v.number}), 0);
        EXPECT_EQ(f->lines1->query()->recordCount(), 2);
    }
    MayViewSalePrice = true;
}


// The seeded 40 move with each step: 37 after the sale of 3, 40 after the take-back, then handed
// out again. The window is shown, not just activated, because the checks ask for isVisible() and
// for the panel over the search field.
TEST_F(ClinicDeskFormsTest, WalkInCounter) {
    testing_support::ScriptedModals modals;
    capturePrints(modals);
    TF_Mzxs* f = ui::ensureForm(F_Mzxs);
    f->show();
    // The number carries the day 2025-03-05 as 250305, followed by a counter: 10001 for this sale
    // and 10002 once it is saved.
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("MZ25030510001"));
    EXPECT_FALSE(f->btnModi->isVisible());
    modals.on(QStringLiteral("TF_Mzxs_Sele"), [](QDialog* d) {
        auto* s = static_cast<TF_Mzxs_Sele*>(d);
        s->FormActivate();
        EXPECT_NEAR(s->tdj->value(), 8, 1e-9);
        s->tsl->setValue(3);
        s->btnOK->click();
        return s->result();
    });
    f->tgoods->setFocus();
    f->tgoods->setText(QStringLiteral("amx"));
    // QLineEdit::setText does not emit textEdited, which Qt keeps for edits by the user, so the
    // signal is sent by hand. The small letters "amx" find the goods by the start of its code
    // AMXL.
    emit f->tgoods->textEdited(QStringLiteral("amx"));
    ASSERT_TRUE(f->pnlGoods->isShown());
    // Picking opens the quantity dialog scripted above, so that script has to be in place before
    // this call. It enters 3 at 8, hence the 24.00 checked below.
    f->pnlGoods->pickCurrent();
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_TRUE(f->btnModi->isVisible());
    EXPECT_EQ(f->tysje->text(), QStringLiteral("￥24.00"));
    // The save question answered No keeps everything as it was.
    f->tname->setText(QStringLiteral("路人乙"));
    msgs->answer(ui::IDNO);
    f->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("单据保存后当前诊断即完成，确认吗？"));
    EXPECT_EQ(countRows(QStringLiteral("jxc_mzxsd")), 0);
    msgs->answer(ui::IDYES);
    f->btnSaveClick();
    EXPECT_EQ(countRows(QStringLiteral("jxc_mzxsd")), 1);
    EXPECT_EQ(f->lDjh->text(), QStringLiteral("MZ25030510002"));
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='10000001'"), QStringLiteral("37"));

    // The query tab: print, take back, hand out again.
    f->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(f->sales->query()->recordCount(), 1);
    EXPECT_EQ(f->lKhmc->text(), QStringLiteral("路人乙"));
    f->btnPrinClick();
    ASSERT_EQ(prints.size(), 1);
    EXPECT_TRUE(prints[0].contains(QStringLiteral("门诊销售单")));
    // Saving the sale has already handed out its drugs, so there is nothing left to hand out until
    // some are taken back.
    f->btnFyClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该单据药品发放已经完成，无需发药！"));
    modals.on(QStringLiteral("TF_Mzxs_Th"), [](QDialog* d) {
        auto* t = static_cast<TF_Mzxs_Th*>(d);
        t->FormActivate();
        EXPECT_EQ(t->labels->text(QStringLiteral("lName")), QStringLiteral("路人乙"));
        // The first save comes with nothing ticked and is refused; the dialog stays open for the
        // second. The refusal is looked up among all messages later, because by then the last one
        // is the success.
        t->btnSave->click();
        t->chkAll->click();
        t->btnSave->click();
        return t->result();
    });
    f->btnThClick();
    EXPECT_EQ(msgs->texts().filter(QStringLiteral("请选择需要撤回的药品！")).size(), 1);
    EXPECT_EQ(msgs->last(), QStringLiteral("药品撤回完成！"));
    EXPECT_EQ(scalar("select kc_sl from jxc_kcsp where g_sn='10000001'"), QStringLiteral("40"));
    modals.on(QStringLiteral("TF_Mzxs_Fy"), [](QDialog* d) {
        auto* t = static_cast<TF_Mzxs_Fy*>(d);
        t->FormActivate();
        t->list->setTicked(0, true);
        t->btnSave->click();
        return t->result();
    });
    f->btnFyClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("药品发放完成！"));
    // After the sale, the take-back and the second hand-out the table holds three rows under the
    // one number.
    EXPECT_EQ(countRows(QStringLiteral("jxc_mzsf"), QStringLiteral("gl_djh='MZ25030510001'")), 3);

    // Closing with a line entered: No drops it, the form closes.
    f->PageControl1->setCurrentIndex(0);
    // The line is stored through the service, behind the form's back. newSale() then makes the
    // form read it, and the count of 1 shows that lines already kept under the current number are
    // not dropped by it.
    ASSERT_TRUE(clinic::SaveWalkInLine({0, f->number(), QStringLiteral("10000001"), 8, 1}));
    f->newSale();
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    // Cancel is tried first because it leaves the form and the line as they are; No then closes
    // the form and the open line is gone from jxc_mzsp.
    msgs->answer(ui::IDCANCEL);
    f->reject();
    EXPECT_TRUE(f->isVisible());
    msgs->answer(ui::IDNO);
    f->reject();
    EXPECT_EQ(msgs->last(), QStringLiteral("当前单据还未保存，是否保存？"));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(countRows(QStringLiteral("jxc_mzsp"), QStringLiteral("t_fk='未结清'")), 0);
}

TEST_F(ClinicDeskFormsTest, StatisticsTabs) {
    const clinic::Registered v = confirmedVisit(QStringLiteral("陈三"));
    ASSERT_TRUE(clinic::ChargeVisit(v.number, QStringLiteral("100001"), 46));
    // The top-up of 50 is there for the last tab alone. It must stay out of the doctors' total,
    // which is the visit's 46.
    ASSERT_TRUE(clinic::TopUp(v.patient, 50, QStringLiteral("100001")));
    TF_Mztj* f = ui::ensureForm(F_Mztj);
    f->FormActivate();
    EXPECT_EQ(f->charges->query()->recordCount(), 1);
    EXPECT_EQ(f->comFs5->currentText(), QStringLiteral("所有方式"));
    EXPECT_EQ(f->comYs->currentText(), QStringLiteral("全部"));
    f->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f->registrations->query()->recordCount(), 1);
    // The button's index is one below its tab's: 0 belongs to tab 1 here and 2 to tab 3 below. The
    // summary fills a list of its own beside the detail list.
    f->rbSummary[0]->click();
    EXPECT_EQ(f->registrationDays->query()->recordCount(), 1);
    f->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(f->doctors->query()->recordCount(), 4);  // the fee, the item, two drug lines
    f->rbSummary[2]->click();
    ASSERT_EQ(f->doctorDays->query()->recordCount(), 1);
    EXPECT_EQ(f->doctorDays->value(QStringLiteral("je")).toDouble(), 46);
    f->PageControl1->setCurrentIndex(4);
    EXPECT_EQ(f->topUps->query()->recordCount(), 1);
}

// The doctors' detail holds days (registrations) and moments (items and
// drugs) in one column: its export writes each as it is kept, a day as a
// day, not as a moment at "00:00:00".
TEST_F(ClinicDeskFormsTest, StatisticsExportKeepsDaysAsDays) {
    const clinic::Registered v = confirmedVisit(QStringLiteral("陈六"));
    ASSERT_TRUE(clinic::ChargeVisit(v.number, QStringLiteral("100001"), 46));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doctors.xlsx"));
    testing_support::ScriptedModals modals;
    // The script picks the file in place of the user. The string is captured by reference, so it
    // has to outlive the click that opens the file dialog.
    modals.on(QStringLiteral("QFileDialog"), [&file](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(file);
        return int(QDialog::Accepted);
    });
    TF_Mztj* f = ui::ensureForm(F_Mztj);
    f->show();
    QCoreApplication::processEvents();
    f->PageControl1->setCurrentIndex(3);
    QCoreApplication::processEvents();
    ASSERT_EQ(f->doctors->query()->recordCount(), 4);  // the fee, the item, two drug lines
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btnExport4")), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QFile::exists(file));
    QStringList days;
    const auto sheet = excel::openWorkbook(file)->readSheet(0);
    // Row 0 holds the headings, so the data are rows 1 to 4. The sheet is a flat list of cells
    // carrying their own positions, hence the search for column 0 in each row.
    for (int row = 1; row <= 4; ++row)
        for (const excel::Cell& c : sheet.cells)
            if (c.row == row && c.col == 0)
                days << (c.value.kind == excel::CellValue::Kind::Date ? QString() : QStringLiteral("text ")) +
                            c.value.value.toString();
    // The fee comes first, as a bare day; the item and the two drug lines follow with their time.
    // A cell kept as text would carry the prefix "text " and fail here even if it read the same.
    EXPECT_EQ(days, (QStringList{QStringLiteral("2025-03-05"), QStringLiteral("2025-03-05 09:30:00"),
                                 QStringLiteral("2025-03-05 09:30:00"), QStringLiteral("2025-03-05 09:30:00")}));
    f->hide();
}

// The patient's balance as the cashier types its amount: "充值金额：" and
// "退款金额：" keep two places; every key stays as typed and F5 refuses what
// is no figure naming the field; the balance stays as it was.
TEST_F(ClinicDeskFormsTest, BalanceAmountsRefuseWhatIsNoFigure) {
    using namespace testing_support;
    const clinic::Registered b = confirmedVisit(QStringLiteral("陈五"));
    // Without a balance the refund would be refused for that reason, before its amount is judged.
    ASSERT_TRUE(clinic::TopUp(b.patient, 80, QStringLiteral("100003")));
    const auto balance = [&] { return scalar("select hz_zhje from jxc_hzzl where hz_sn=?", {b.patient}); };
    const QString before = balance();
    ScriptedModals modals;
    capturePrints(modals);
    for (const auto& [dialog, caption] : {std::pair{"TF_Mzsf_Cz", QStringLiteral("充值金额")},
                                          std::pair{"TF_Mzsf_Cztk", QStringLiteral("退款金额")}}) {
        SCOPED_TRACE(dialog);
        // Starts as false for each dialog, so a script that did not run at all fails the check as
        // well.
        bool stayed = false;
        TypeIntoDialog(modals, QString::fromLatin1(dialog), QStringLiteral("tje"),
                       NoFiguresByHand(caption, TypedByHand::Refused, NotAFigureRefusal(caption)), *msgs, &stayed);
        // Each dialog is opened directly for the patient and not through the cash desk's list, so
        // no row has to be selected first.
        if (QLatin1String(dialog) == QLatin1String("TF_Mzsf_Cz")) ui::ensureForm(F_Mzsf_Cz)->openWith({{}, b.patient});
        else ui::ensureForm(F_Mzsf_Cztk)->openWith({{}, b.patient});
        EXPECT_TRUE(stayed);
    }
    EXPECT_EQ(balance(), before);
}

TEST_F(ClinicDeskFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("clinic-desk"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    // The two patients serve different pictures: this one stays uncharged to fill the waiting
    // list, while the other is charged and topped up for the settled list, the refunds and the
    // pharmacy.
    const clinic::Registered a = confirmedVisit(QStringLiteral("陈四"));
    const clinic::Registered b = confirmedVisit(QStringLiteral("陈五"));
    ASSERT_TRUE(clinic::ChargeVisit(b.number, QStringLiteral("100001"), 46));
    ASSERT_TRUE(clinic::TopUp(b.patient, 80, QStringLiteral("100003")));
    testing_support::ScriptedModals modals;
    capturePrints(modals);

    TF_Mzsf* s = ui::ensureForm(F_Mzsf);
    s->show();
    shots.take(QStringLiteral("mzsf-waiting"));
    // Registers the picture script for the dialog; the click on the next line is what opens it.
    // The pairs that follow work the same way, so keep each one together and in this order.
    shots.takeDialog(modals, "TF_Mzsf_Sf", "mzsf-sf");
    s->btn_SfClick();
    s->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("mzsf-settled"));
    shots.takeDialog(modals, "TF_Mzsf_Sftk", "mzsf-sftk", [](QDialog* d) { static_cast<TF_Mzsf_Sftk*>(d)->list->setTicked(1, true); });
    ui::ensureForm(F_Mzsf_Sftk)->openWith({{}, b.number});
    s->PageControl1->setCurrentIndex(2);
    shots.take(QStringLiteral("mzsf-patients"));
    shots.takeDialog(modals, "TF_Mzsf_Cz", "mzsf-cz");
    ui::ensureForm(F_Mzsf_Cz)->openWith({{}, b.patient});
    shots.takeDialog(modals, "TF_Mzsf_Cztk", "mzsf-cztk");
    ui::ensureForm(F_Mzsf_Cztk)->openWith({{}, b.patient});
    s->hide();
    // The receipts.
    QString time;
    // Charged only now, since the waiting list needed this visit uncharged. The call fills in the
    // time, which the receipt needs beside the visit number.
    ASSERT_TRUE(clinic::ChargeVisit(a.number, QStringLiteral("100001"), 46, &time));
    clinic_ui::PreviewChargeReceipt(nullptr, a.number, time);
    // Refunding takes three steps: stage the visit's lines, tick one by the key in its first
    // column, then refund what is ticked. Row 1 is the item. RefundLines without arguments gives
    // the query of the staged lines; with arguments it makes the refund.
    clinic::StageRefundLines(a.number);
    const clinic::Statement rl = clinic::RefundLines();
    clinic::SetRefundTick(testing_support::rows(rl.sql, rl.params).rows[1][0].toLongLong(), true);
    QString tk;
    ASSERT_TRUE(clinic::RefundLines(a.number, QStringLiteral("100001"), &tk));
    clinic_ui::PreviewClinicDocument(nullptr, QStringLiteral("mzsftkd.fr3"), tk, QStringLiteral("MZSFTK"),
                                     QStringLiteral("mzsftk"));
    QString cz;
    // 30 of the 80 go back and 20 come in afterwards. The number variable is used for both
    // documents, so the first has to be printed before the second call overwrites it.
    ASSERT_TRUE(clinic::RefundBalance(b.patient, 30, QStringLiteral("100001"), &cz));
    clinic_ui::PreviewClinicDocument(nullptr, QStringLiteral("mzcztkd.fr3"), cz, QStringLiteral("MZCZTK"), {});
    ASSERT_TRUE(clinic::TopUp(b.patient, 20, QStringLiteral("100001"), &cz));
    clinic_ui::PreviewClinicDocument(nullptr, QStringLiteral("mzczd.fr3"), cz, QStringLiteral("MZCZ"), {});

    TF_Mzfy* y = ui::ensureForm(F_Mzfy);
    y->show();
    shots.take(QStringLiteral("mzfy-todo"));
    shots.takeDialog(modals, "TF_Mzfy_Fy", "mzfy-fy");
    y->btn_FyClick();
    // The visit has two drug lines, so the smallest and the largest id name both. Handing them out
    // here gives the next tab its row.
    ASSERT_TRUE(clinic::Dispense(b.number, {scalar("select min(id) from jxc_mzsp where gl_djh=?", {b.number}),
                                            scalar("select max(id) from jxc_mzsp where gl_djh=?", {b.number})}));
    y->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("mzfy-done"));
    shots.takeDialog(modals, "TF_Mzfy_Fyth", "mzfy-fyth");
    y->btn_FythClick();
    y->hide();

    TF_Mzxs* x = ui::ensureForm(F_Mzxs);
    x->show();
    ASSERT_TRUE(clinic::SaveWalkInLine({0, x->number(), QStringLiteral("10000001"), 8, 2, QStringLiteral("1粒"),
                                        QStringLiteral("口服"), QStringLiteral("每日三次"), {}}));
    x->newSale();
    x->tname->setText(QStringLiteral("路人丙"));
    shots.take(QStringLiteral("mzxs-entry"));
    shots.takeDialog(modals, "TF_Mzxs_Sele", "mzxs-sele");
    x->btnModiClick();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(x->btnSaveClick());
    x->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("mzxs-query"));
    x->btnPrinClick();
    shots.takeDialog(modals, "TF_Mzxs_Th", "mzxs-th");
    x->btnThClick();
    // One line is taken back so that the hand-out dialog has something to offer; with all of it
    // handed out the click would end in a notice and no dialog.
    ASSERT_TRUE(clinic::TakeBack(x->sales->value(QStringLiteral("gl_djh")),
                                 {scalar("select min(id) from jxc_mzsp where gl_djh=?", {x->sales->value(QStringLiteral("gl_djh"))})}));
    shots.takeDialog(modals, "TF_Mzxs_Fy", "mzxs-fy");
    x->btnFyClick();
    x->hide();

    TF_Mztj* t = ui::ensureForm(F_Mztj);
    t->show();
    for (int tab = 0; tab < 5; ++tab) {
        t->PageControl1->setCurrentIndex(tab);
        shots.take(QStringLiteral("mztj-%1").arg(tab + 1));
    }
    t->PageControl1->setCurrentIndex(3);
    t->rbSummary[2]->click();
    shots.take(QStringLiteral("mztj-4-summary"));
    t->hide();
}
