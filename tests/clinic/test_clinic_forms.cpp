// The clinic's windows as their users work them: the registration desk with
// its fee, refund and visit-time dialogs and tickets; the doctor's queue,
// the diagnosis with items, drugs and advice, the history with the
// prescription and case-record prints and the patient's record; two item
// pickers open at once; the parameter and phrase lists; the item list, its
// dialog and the workbook import. Pictures of every window and print are
// taken with STOCKARA_SHOTS set under a display.
#include "clinic/mzcs.h"
#include "clinic/mzgh.h"
#include "clinic/mzjcxm.h"
#include "clinic/mzzd.h"
#include "clinic/mzzd_sele.h"
#include "clinic/mzzd_zd.h"

#include "forms/pickerpanel.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/clinic/charges.h"
#include "services/clinic/diagnosis.h"
#include "services/clinic/registration.h"
#include "services/core/context.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "support/workbooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;

namespace {

// Tests here start at the registration and follow the visit up to the confirmed diagnosis. The
// services put data in place or act as another user, while the forms do what is being tested. The
// fixture object is new for each test, so prints holds that test's previews alone.
class ClinicFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::installShippedTemplates();
        testing_support::usePostingSettings();
        cs_hbfh = QStringLiteral("￥");
        exec("update jxc_admin set a_ghf=10, a_flag=1 where a_name='admin'");
        // The price differs from the 8 in the desk tests on purpose of the sums here: two boxes at
        // 18.5 make 37, a figure that cannot be mistaken for an item's price.
        testing_support::addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"),
                                  {{"g_jm", QStringLiteral("AMXL")},
                                   {"dw_name", QStringLiteral("盒")},
                                   {"gg_name", QStringLiteral("0.25g*24粒")},
                                   {"color_name", QStringLiteral("国药准字H44021351")},
                                   {"g_sccs", QStringLiteral("某某制药")},
                                   {"g_sj", 18.5},
                                   {"g_kc", 40}});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('10000001', '100001', 40, 40, 9, 0)");
    }
    // The windows and dialogs go by name before the base fixture is torn down, so none is left
    // working on a set-up that is already gone.
    void TearDown() override {
        for (const char* f : {"TF_Mzgh", "TF_Mzgh_Fk", "TF_Mzgh_Tk", "TF_Mzgh_Rq", "TF_Mzzd", "TF_Mzzd_Zd", "TF_Mzzd_Jc",
                              "TF_Mzzd_Sele", "TF_Mzzd_HzModi", "TF_Mzcs", "TF_Mzyz", "TF_Mzjcxm", "TF_Mzjcxm_Sele",
                              "TF_Mzjcxm_Import"})
            forms::ReleaseForm(QString::fromLatin1(f));
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    // The card may be left out when a test does not look the patient up by it. The birthday falls
    // on the tests' own day, 2025-03-05, which makes the patient exactly 35. The fee is left to be
    // collected later, so a test that needs it paid calls CollectFee itself.
    static clinic::Registered registerPatient(const QString& name, const QString& card = {}) {
        clinic::RegistrationInput in;
        in.name = name;
        in.card = card;
        in.birthday = QDate(1990, 3, 5);
        in.phone = QStringLiteral("13800000001");
        in.sex = QStringLiteral("女");
        in.doctor = QStringLiteral("admin");
        in.fee = 10;
        in.feeHandling = clinic::kFeeCharged;
        in.visitTime = QDateTime(QDate(2025, 3, 5), QTime(10, 0));
        clinic::Registered r;
        // Recorded without stopping, as a fatal assertion cannot leave a function that returns a
        // value.
        EXPECT_TRUE(clinic::Register(in, &r));
        return r;
    }
    // Every preview shown: its texts, and its first page kept as a picture
    // when pictures are wanted.
    void capturePrints(testing_support::ScriptedModals& modals) {
        modals.on(QStringLiteral("report::PreviewDialog"), [this](QDialog* d) {
            auto* pv = static_cast<report::PreviewDialog*>(d);
            // One string per preview, its texts parted by "|". Appending before the picture's name
            // is built makes the numbering of the pictures start at 1.
            prints << pv->prepared().texts().join(QLatin1Char('|'));
            const QString folder = qEnvironmentVariable("STOCKARA_SHOTS");
            if (!folder.isEmpty() && !pv->prepared().pages.isEmpty())
                report::renderPageImage(pv->prepared().pages[0], 150)
                    .save(QDir(folder).filePath(QStringLiteral("clinic-print-%1-%2.png")
                                                    .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()
                                                                                 ->current_test_info()
                                                                                 ->name()))
                                                    .arg(prints.size())));
            return int(QDialog::Accepted);
        });
    }
    QStringList prints;
};

}  // namespace

// ----------------------------------------------------------- the desk

TEST_F(ClinicFormsTest, RegistrationDeskAsTheClerkUsesIt) {
    // The two registrations made here are used to the end: the first is paid, moved to another
    // time and refunded, the second is waived. The menu checks and the filter counts rest on
    // exactly these two rows.
    testing_support::ScriptedModals modals;
    capturePrints(modals);
    TF_Mzgh* f = ui::ensureForm(F_Mzgh);
    f->FormActivate();
    EXPECT_EQ(f->lStatus->text(), QStringLiteral("当前状态：新增挂号"));
    EXPECT_EQ(f->comYs->currentText(), QStringLiteral("admin"));
    // The fee is the a_ghf of 10 set for admin in SetUp, written with two places.
    EXPECT_EQ(f->tghf->text(), QStringLiteral("10.00"));
    // The birthday offered for a new patient is the tests' day, 2025-03-05, thirty years back.
    EXPECT_EQ(f->tbirthday->date(), QDate(1995, 3, 5));
    EXPECT_EQ(f->comFycl->currentText(), QStringLiteral("挂号后收费"));
    EXPECT_EQ(f->comYs2->currentText(), QStringLiteral("全部"));

    // Without a name nothing is stored.
    f->ttele->setText(QStringLiteral("13800000002"));
    f->btnOKClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("姓名和手机不能空！"));
    EXPECT_EQ(countRows(QStringLiteral("jxc_ghxxb")), 0);

    // A registration whose fee is collected in its dialog prints its ticket.
    QString due;
    modals.on(QStringLiteral("TF_Mzgh_Fk"), [&](QDialog* d) {
        auto* k = static_cast<TF_Mzgh_Fk*>(d);
        k->FormActivate();
        due = k->tdsje->text();
        EXPECT_EQ(k->patient->text(QStringLiteral("lName")), QStringLiteral("张三"));
        EXPECT_EQ(k->comSkfs->findText(QStringLiteral("门诊余额支付")), -1);
        k->btnOK->click();
        return k->result();
    });
    f->tname->setText(QStringLiteral("张三"));
    f->tcard->setText(QStringLiteral("110101199003051234"));
    f->btnOKClick();
    EXPECT_EQ(due, QStringLiteral("￥10.00"));
    ASSERT_EQ(prints.size(), 1);
    EXPECT_TRUE(prints[0].contains(QStringLiteral("挂号单号：GH25030510001"))) << prints[0].toStdString();
    EXPECT_TRUE(prints[0].contains(QStringLiteral("患者姓名：张三")));
    // State, way of payment and amount joined into one string, so one comparison covers the three.
    // It also relies on there being a single row in the table.
    EXPECT_EQ(scalar("select gh_sfzt || gh_sffs || gh_sjfy from jxc_ghxxb"), QStringLiteral("已结清现金10"));
    EXPECT_EQ(f->tname->text(), QString());
    EXPECT_EQ(f->listQuery()->recordCount(), 1);

    // A returning patient by ID card; a waived fee whose dialog is left.
    f->tcard->setText(QStringLiteral("110101199003051234"));
    // The card alone brings back the name and the phone stored a moment ago. The second
    // registration then carries the patient number 100001, so no second patient is made.
    f->tcardKeyDown();
    EXPECT_EQ(f->tname->text(), QStringLiteral("张三"));
    EXPECT_EQ(f->ttele->text(), QStringLiteral("13800000002"));
    // Index 1 is the choice that waives the fee. The visit counts as settled though the fee dialog
    // is left, and no ticket is added to the prints.
    f->comFycl->setCurrentIndex(1);
    modals.on(QStringLiteral("TF_Mzgh_Fk"), [](QDialog*) { return int(QDialog::Rejected); });
    f->btnOKClick();
    EXPECT_EQ(prints.size(), 1);
    EXPECT_EQ(scalar("select gh_sfzt || gh_sffs || hz_sn from jxc_ghxxb where gl_djh='GH25030510002'"),
              QStringLiteral("已结清现金100001"));
    EXPECT_EQ(f->listQuery()->recordCount(), 2);
    EXPECT_EQ(f->currentValue(QStringLiteral("gl_djh")), QStringLiteral("GH25030510002"));  // newest first

    // The menu follows the row: a waived visit has nothing to refund.
    f->cxGridViewMouseUp();
    EXPECT_FALSE(f->N_Tk->isEnabled());
    EXPECT_TRUE(f->N_Date->isEnabled());
    EXPECT_FALSE(f->N_PrinTk->isEnabled());
    // Emptied so that the message checked next can only come from this click.
    msgs->clear();
    f->btn_TkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该挂号单的费用为0，不能退款！"));

    // The visit time: not before the current hour, then changed.
    ASSERT_TRUE(f->listQuery()->locate(QStringLiteral("gl_djh"), QStringLiteral("GH25030510001")));
    modals.on(QStringLiteral("TF_Mzgh_Rq"), [&](QDialog* d) {
        auto* q = static_cast<TF_Mzgh_Rq*>(d);
        q->FormActivate();
        EXPECT_EQ(q->tjzsj->dateTime(), QDateTime(QDate(2025, 3, 5), QTime(9, 30)));
        // 08:00 is earlier than the 09:30 the dialog shows and is refused with the dialog left
        // open; 11:15 is later and goes through. The list row is read afterwards to see the stored
        // time.
        q->tjzsj->setDateTime(QDateTime(QDate(2025, 3, 5), QTime(8, 0)));
        q->btnOK->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("就诊时间不能小于当前时间！"));
        q->tjzsj->setDateTime(QDateTime(QDate(2025, 3, 5), QTime(11, 15)));
        q->btnOK->click();
        return q->result();
    });
    f->btn_Date1Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("就诊时间修改成功！"));
    EXPECT_EQ(f->currentValue(QStringLiteral("gh_jzsj")), QStringLiteral("2025-03-05 11:15:00"));

    // The refund, and its ticket.
    f->cxGridViewMouseUp();
    EXPECT_TRUE(f->N_Tk->isEnabled());
    modals.on(QStringLiteral("TF_Mzgh_Tk"), [&](QDialog* d) {
        auto* t = static_cast<TF_Mzgh_Tk*>(d);
        t->FormActivate();
        EXPECT_EQ(t->ttkje->text(), QStringLiteral("￥10.00"));
        EXPECT_EQ(t->patient->text(QStringLiteral("lDjh")), QStringLiteral("GH25030510001"));
        t->btnOK->click();
        return t->result();
    });
    // The script for the dialog is in place by now. Refunding cancels the registration, which
    // turns the menu round: the refund ticket can be printed and the visit time can no longer be
    // changed.
    f->btn_TkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("退款成功！"));
    EXPECT_EQ(f->currentValue(QStringLiteral("gh_zttxt")), QStringLiteral("已取消"));
    f->cxGridViewMouseUp();
    EXPECT_TRUE(f->N_PrinTk->isEnabled());
    EXPECT_FALSE(f->N_Date->isEnabled());
    f->btnRTkdClick();
    ASSERT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[1].contains(QStringLiteral("门诊挂号退款单")));
    EXPECT_TRUE(prints[1].contains(QStringLiteral("退款金额：10.00 元"))) << prints[1].toStdString();

    // The filters.
    f->comZt->setCurrentIndex(f->comZt->findText(QStringLiteral("已取消")));
    f->btnSearch1Click();
    EXPECT_EQ(f->listQuery()->recordCount(), 1);
    // Index 0 lifts the filter by state. Left on "已取消", the next search would see one row at most.
    f->comZt->setCurrentIndex(0);
    // Finds both registrations, though just one number ends in 0002: the phone 13800000002 they
    // share ends in it too.
    f->tkey->setText(QStringLiteral("0002"));
    f->btnSearch1Click();
    EXPECT_EQ(f->listQuery()->recordCount(), 2);
    f->tkey->setText(QStringLiteral("李四"));
    f->btnSearch1Click();
    EXPECT_EQ(f->listQuery()->recordCount(), 0);
}

// A visit the doctor sent back to waiting after adding an item and a drug,
// which the cash desk then charged: the clerk's refund is refused with the
// reason, no refund dialog opens, and the charge keeps its record and income.
TEST_F(ClinicFormsTest, RegistrationRefundKeepsWhatTheCashDeskCharged) {
    const clinic::Registered r = registerPatient(QStringLiteral("赵敏"));
    // The order builds the case. The fee is paid first, the visit is opened and gets an item and a
    // drug, then it goes back to waiting with its lines kept, and the cash desk charges what is
    // still due.
    ASSERT_TRUE(clinic::CollectFee(r.number, QStringLiteral("100001")));
    ASSERT_TRUE(clinic::OpenVisit(r.number));
    ASSERT_TRUE(clinic::AddItemLines(r.number, {1}));
    ASSERT_TRUE(clinic::SaveDrugLine({0, r.number, QStringLiteral("10000001"), 8, 1}));
    ASSERT_TRUE(clinic::CancelVisit(r.number));
    ASSERT_TRUE(clinic::ChargeVisit(r.number, QStringLiteral("100001"), clinic::ReadChargeDue(r.number).due));
    // One string shows the whole state: the visit's state, whether it is settled, the number of
    // its charge records, then after "/" the income booked for it. Taken before and after the
    // click, it reveals a change in any of them.
    const QString figures = QStringLiteral(
        "select g.gh_zt || g.gh_sfzt || (select count(*) from jxc_mzsf where gl_djh=g.gl_djh) || '/' || "
        "(select sum(fy_je) from jxc_yyfy where gl_djh=g.gl_djh) from jxc_ghxxb g where g.gl_djh=?");
    const QString before = scalar(figures, {r.number});
    testing_support::ScriptedModals modals;
    bool dialog = false;
    modals.on(QStringLiteral("TF_Mzgh_Tk"), [&dialog](QDialog*) {
        dialog = true;
        return int(QDialog::Rejected);
    });
    TF_Mzgh* f = ui::ensureForm(F_Mzgh);
    f->show();
    QCoreApplication::processEvents();
    // The click acts on the current row, so it is made certain that this is the charged visit.
    ASSERT_EQ(f->currentValue(QStringLiteral("gl_djh")), r.number);
    QTest::mouseClick(f->btn_Tk, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs->last(), QStringLiteral("该挂号单的诊疗项目或药品已经收费，不能在此退款，请到门诊收费处退款！"));
    EXPECT_FALSE(dialog);
    EXPECT_EQ(scalar(figures, {r.number}), before);
    // Pins the starting state too, so that two equal but wrong strings cannot pass. The income is
    // the fee of 10 plus the item's amount, 22 for an item at 12; the drug's 8 is not part of this
    // sum.
    EXPECT_EQ(before, QStringLiteral("0已结清1/") + QString::number(10 + scalar("select ls_zje from jxc_mzjcd").toDouble()));
    f->hide();
}

// ----------------------------------------------------------- the doctor

// Two doctors have one visit open; the other confirms it while this one's
// window is open: this one's F5 is refused with the reason and writes
// nothing, the visit stays confirmed.
TEST_F(ClinicFormsTest, ASecondDoctorSavesAVisitConfirmedMeanwhile) {
    const clinic::Registered visit = registerPatient(QStringLiteral("周青"));
    testing_support::ScriptedModals modals;
    TF_Mzzd* f = ui::ensureForm(F_Mzzd);
    f->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(f->queue->query()->recordCount(), 1);
    // The script runs while this doctor's window is open, which is the moment the other doctor's
    // save has to fall into. The window is shown first, so it has opened the visit before it is
    // confirmed elsewhere.
    modals.on(QStringLiteral("TF_Mzzd_Zd"), [&](QDialog* d) {
        auto* z = static_cast<TF_Mzzd_Zd*>(d);
        z->show();
        QCoreApplication::processEvents();
        clinic::DiagnosisTexts t;
        t.type = QStringLiteral("外科");
        EXPECT_TRUE(clinic::SaveDiagnosis(visit.number, t, true));  // the other doctor's program
        z->tzs->setFocus();
        // The keys go to whatever widget holds the focus, as a keyboard's would, and F5 follows
        // the same way. The text typed is what must not reach the record.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cough"));
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCoreApplication::processEvents();
        EXPECT_EQ(msgs->last(), QStringLiteral("该挂号单已确诊或已取消，不能诊断！"));
        z->hide();
        return z->result();
    });
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("btn_Zd")), Qt::LeftButton);
    QCoreApplication::processEvents();
    // The complaint sits between the type and the state: had "cough" been stored it would show
    // there. The coalesce is needed because in SQL joining a null gives null for the whole string.
    EXPECT_EQ(scalar("select ls_jblx || coalesce(ls_zs, '') || ls_qzzt from jxc_mzd where gl_djh=?", {visit.number}),
              QStringLiteral("外科已确诊"));
    // Checks the visit in its two tables at once: the registration's state 1 and the confirmed
    // state of its charge record.
    EXPECT_EQ(scalar("select gh_zt || ls_qzzt from jxc_ghxxb g inner join jxc_mzsf s on s.gl_djh=g.gl_djh "
                     "where g.gl_djh=?",
                     {visit.number}),
              QStringLiteral("1已确诊"));
    f->hide();
}

TEST_F(ClinicFormsTest, DiagnosisAsTheDoctorWorksIt) {
    const clinic::Registered visit = registerPatient(QStringLiteral("李梅"));
    // The second patient is there so that the queue still has a row after the first visit is
    // confirmed; the end of the test works on that one.
    registerPatient(QStringLiteral("王芳"));
    testing_support::ScriptedModals modals;
    capturePrints(modals);
    TF_Mzzd* f = ui::ensureForm(F_Mzzd);
    f->FormActivate();
    ASSERT_EQ(f->queue->query()->recordCount(), 2);
    EXPECT_EQ(f->queue->value(QStringLiteral("hz_name")), QStringLiteral("李梅"));

    // This script and the next serve dialogs that the diagnosis window opens from within its own
    // script, so all are registered before that window is opened.
    modals.on(QStringLiteral("TF_Mzzd_Jc"), [](QDialog* d) {
        auto* j = static_cast<TF_Mzzd_Jc*>(d);
        j->FormActivate();
        EXPECT_EQ(j->list->rowCount(), 4);
        j->list->setTicked(0, true);
        j->tkey->setText(QStringLiteral("120400002"));  // only the last shown; the first stays ticked
        EXPECT_EQ(j->list->shownCount(), 1);
        // Rows keep their place in the full list while the filter is on: the one line shown is
        // still row 3, not row 0. Both ticks count on saving, the hidden one included, which gives
        // the two item lines checked later.
        j->list->setTicked(3, true);
        j->btnOK2->click();
        return j->result();
    });
    modals.on(QStringLiteral("TF_Mzzd_Sele"), [](QDialog* d) {
        auto* s = static_cast<TF_Mzzd_Sele*>(d);
        s->FormActivate();
        EXPECT_EQ(s->goods->text(QStringLiteral("lName")), QStringLiteral("阿莫西林胶囊"));
        EXPECT_EQ(s->goods->text(QStringLiteral("lStock")), QStringLiteral("40.00"));
        EXPECT_NEAR(s->tdj->value(), 18.5, 1e-9);
        EXPECT_EQ(s->comYf->currentText(), QStringLiteral("口服"));
        EXPECT_EQ(s->comPl->currentText(), QStringLiteral("每日一次"));
        // A quantity of 0 is refused and the dialog stays open. The refusal is not checked here
        // but after the pick, by searching all messages for its text.
        s->tsl->setValue(0);
        s->btnOK->click();
        s->tsl->setValue(2);
        s->comPl->setCurrentIndex(s->comPl->findText(QStringLiteral("每日三次")));
        s->btnOK->click();
        return s->result();
    });
    modals.on(QStringLiteral("TF_Mzzd_Zd"), [&](QDialog* d) {
        auto* z = static_cast<TF_Mzzd_Zd*>(d);
        z->show();  // activates it; its panels show over it
        EXPECT_EQ(z->patient->text(QStringLiteral("lAge")), QStringLiteral("35岁(1990-03-05)"));
        EXPECT_EQ(z->patient->text(QStringLiteral("lXh")), QStringLiteral("1"));
        EXPECT_EQ(z->comJblx->currentText(), QStringLiteral("内科"));
        // Opening the window is enough to change the visit's state, before anything is saved.
        EXPECT_EQ(scalar("select gh_zttxt from jxc_ghxxb where gl_djh=?", {visit.number}), QStringLiteral("诊断中"));
        z->btnAddJcClick();
        EXPECT_EQ(z->itemLines()->recordCount(), 2);
        z->tgoods->setFocus();
        z->tgoods->setText(QStringLiteral("amx"));
        // setText alone does not emit textEdited, so the signal is sent by hand to bring up the
        // panel. "amx" matches the start of the code AMXL.
        emit z->tgoods->textEdited(QStringLiteral("amx"));
        EXPECT_TRUE(z->pnlGoods->isShown());
        z->pnlGoods->pickCurrent();
        EXPECT_EQ(msgs->texts().filter(QStringLiteral("数量必须大于0")).size(), 1);
        EXPECT_EQ(z->drugLines()->recordCount(), 1);
        // The panel is opened again for the second pick. The second phrase is put on a new line
        // and does not replace the first, so there is exactly one line break.
        z->showPhrases();
        EXPECT_TRUE(z->pnlYz->isShown());
        z->pnlYz->pickCurrent();
        z->showPhrases();
        z->pnlYz->pickCurrent();
        EXPECT_EQ(z->tyz->toPlainText().count(QLatin1Char('\n')), 1);  // the phrase twice, on two lines
        // The type is emptied to get the refusal, then put back so the same window can go on to
        // save.
        z->comJblx->setCurrentText(QString());
        z->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("疾病类型必须填写！"));
        z->comJblx->setCurrentText(QStringLiteral("内科"));
        z->tzs->setText(QStringLiteral("咳嗽三天"));
        z->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("保存成功！"));
        // Saving twice shows the difference: without the tick the visit is stored and stays open,
        // with it the visit is confirmed and the message announces the exit.
        z->chkQz->setChecked(true);
        z->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("已确诊，保存成功。\r\n\r\n确定后退出！"));
        z->hide();
        return z->result();
    });
    f->btn_ZdClick();
    EXPECT_EQ(f->queue->query()->recordCount(), 1);  // the confirmed visit left the queue
    // Fee 10, the two ticked items 12 and 40, and two boxes at 18.5 for 37 make 99. The comparison
    // allows a tiny difference because the sum is a floating-point number.
    EXPECT_NEAR(testing_support::scalar("select ls_yfje from jxc_mzsf where gl_djh=?", {visit.number}).toDouble(),
                10 + 12 + 40 + 37, 1e-9);

    // The history, its lines and prints.
    f->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(f->history->query()->recordCount(), 1);
    EXPECT_EQ(f->lCaption->text(), QStringLiteral("挂号序号：1，患者：李梅"));
    // The two items and the drug; the registration fee is not listed among the lines here.
    EXPECT_EQ(f->lines->query()->recordCount(), 3);
    f->prinMzcfd();
    f->btn_Prin3Click();
    ASSERT_EQ(prints.size(), 2);
    EXPECT_TRUE(prints[0].contains(QStringLiteral("阿莫西林胶囊"))) << prints[0].toStdString();
    EXPECT_TRUE(prints[0].contains(QStringLiteral("姓名：李梅")));
    EXPECT_TRUE(prints[1].contains(QStringLiteral("收费项目（诊疗项目或商品）"))) << prints[1].toStdString();
    EXPECT_TRUE(prints[1].contains(QStringLiteral("处方开药")));
    EXPECT_TRUE(prints[1].contains(QStringLiteral("主诉：咳嗽三天")));

    // The patient's record from the history.
    modals.on(QStringLiteral("TF_Mzzd_HzModi"), [](QDialog* d) {
        auto* h = static_cast<TF_Mzzd_HzModi*>(d);
        h->FormActivate();
        EXPECT_EQ(h->comSex->currentText(), QStringLiteral("女"));
        EXPECT_EQ(h->comGx->currentText(), QStringLiteral("亲属"));  // "" is not among the items
        h->tname->setText(QStringLiteral("李小梅"));
        h->btnSave->click();
        return h->result();
    });
    // The dialog saves the new name and the list is read again, so the history shows it without
    // being reopened.
    f->btn_ModiClick();
    EXPECT_EQ(f->history->value(QStringLiteral("hz_name")), QStringLiteral("李小梅"));

    // Esc leaves a visit in the queue as "诊断中"; "取消就诊" returns it to waiting.
    f->PageControl1->setCurrentIndex(0);
    // Replaces the long script above, whose checks belong to the first patient. The row now
    // current in the queue is the second one.
    modals.on(QStringLiteral("TF_Mzzd_Zd"), [](QDialog* d) {
        static_cast<TF_Mzzd_Zd*>(d)->FormActivate();
        return int(QDialog::Rejected);
    });
    f->btn_ZdClick();
    EXPECT_EQ(f->queue->value(QStringLiteral("gh_zttxt")), QStringLiteral("诊断中"));
    modals.on(QStringLiteral("TF_Mzzd_Zd"), [](QDialog* d) {
        auto* z = static_cast<TF_Mzzd_Zd*>(d);
        z->FormActivate();
        z->btnCancelClick();
        return z->result();
    });
    f->btn_ZdClick();
    EXPECT_EQ(f->queue->value(QStringLiteral("gh_zttxt")), QStringLiteral("待就诊"));
}

// Two doctors' item pickers open at the same time: each adds what it
// ticked, and the item master is never written.
TEST_F(ClinicFormsTest, TwoItemPickersAtOnce) {
    const clinic::Registered a = registerPatient(QStringLiteral("甲"));
    const clinic::Registered b = registerPatient(QStringLiteral("乙"));
    // Two objects of its own, not ui::ensureForm, which works through one shared pointer per form
    // and could not give two at a time.
    TF_Mzzd_Jc one;
    TF_Mzzd_Jc two;
    one.setFormArgs({{}, a.number});
    two.setFormArgs({{}, b.number});
    // Both are activated before anything is ticked, so their time open overlaps. Ticks kept in a
    // shared place would then show up in the other picker.
    one.FormActivate();
    two.FormActivate();
    one.list->setTicked(0, true);
    two.list->setTicked(1, true);
    two.list->setTicked(2, true);
    one.btnOK2Click();
    two.btnOK2Click();
    EXPECT_EQ(scalar("select group_concat(xm_name, ',') from jxc_mzjcd where gl_djh=?", {a.number}),
              QStringLiteral("⊙※△肌肉注射"));
    EXPECT_EQ(scalar("select group_concat(xm_name, ',') from jxc_mzjcd where gl_djh=?", {b.number}),
              QStringLiteral("⊙※△皮下注射,⊙※△皮内注射"));
    // The ticks live in each picker and not in the xm_sele column, which stays 0 in all rows. This
    // is what lets two pickers work side by side.
    EXPECT_EQ(scalar("select count(*) from jxc_mzjcxm where xm_sele<>0"), QStringLiteral("0"));
}

// ----------------------------------------------------------- the lists

TEST_F(ClinicFormsTest, ParametersAndPhrases) {
    testing_support::ScriptedModals modals;
    // The list of one kind: "确定" refills the opener's box and selects the entry.
    modals.on(QStringLiteral("TF_Mzcs"), [&](QDialog* d) {
        // The dialog opened from this one gets its script here, inside the running script. modals
        // is captured by reference and outlives both.
        auto* c = static_cast<TF_Mzcs*>(d);
        c->FormActivate();
        EXPECT_EQ(c->footerText(), QStringLiteral("记录数：6"));
        modals.on(QStringLiteral("TF_Mzcs_Sele"), [](QDialog* d2) {
            auto* s = static_cast<TF_Mzcs_Sele*>(d2);
            s->FormActivate();
            // The blanks around the name are there to be cut off: the box ends up with "舌下含服"
            // alone.
            s->tname->setText(QStringLiteral(" 舌下含服 "));
            s->btnSave->click();
            return s->result();
        });
        c->btnAddClick();
        EXPECT_EQ(c->currentValue(QStringLiteral("mz_sn")), QStringLiteral("1021"));
        c->btnOKClick();
        return c->result();
    });
    QComboBox box;
    box.setEditable(true);
    // Seven entries are the six listed before plus the one just added, and the added one is
    // selected because it was the current row on "确定". The kind is stored with it in mz_flag.
    ChooseClinicParameter(&box, clinic_ui::kUsage);
    EXPECT_EQ(box.count(), 7);
    EXPECT_EQ(box.currentText(), QStringLiteral("舌下含服"));
    EXPECT_EQ(scalar("select mz_flag from jxc_mzcs where mz_sn='1021'"), QStringLiteral("mzyf"));

    // "确定" on an empty list: the box empty, nothing selected.
    modals.on(QStringLiteral("TF_Mzcs"), [](QDialog* d) {
        auto* c = static_cast<TF_Mzcs*>(d);
        c->FormActivate();
        c->btnOKClick();
        return c->result();
    });
    // The box still holds the seven entries from before, so a count of 0 shows that it is cleared
    // and not just left unfilled.
    ChooseClinicParameter(&box, clinic_ui::kDiseaseName);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), QString());

    // "1001" is built in; another entry goes after its question.
    TF_Mzcs* c = ui::ensureForm(F_Mzcs);
    // The kind is set before the form is activated, as it decides which entries the list reads.
    c->setKind(clinic_ui::kDiseaseType);
    c->FormActivate();
    c->btnDelClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该参数是系统内置参数，不能删除！"));
    ASSERT_TRUE(c->listQuery()->locate(QStringLiteral("mz_sn"), QStringLiteral("1008")));
    // The answer is laid ready before the click that asks. The built-in entry above is refused
    // without a question, so it needs none.
    msgs->answer(ui::IDYES);
    c->btnDelClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("您确定要删除该参数信息吗！"));
    EXPECT_EQ(countRows(QStringLiteral("jxc_mzcs"), QStringLiteral("mz_sn='1008'")), 0);

    // A phrase added in the manager and chosen there reaches the advice.
    modals.on(QStringLiteral("TF_Mzyz"), [](QDialog* d) {
        auto* y = static_cast<TF_Mzyz*>(d);
        y->FormActivate();
        EXPECT_EQ(y->listQuery()->recordCount(), 14);
        y->btnOKClick();
        return y->result();
    });
    // The result is tested before it is used, since choosing can also end with nothing chosen.
    // Here the first phrase, the current row, comes back.
    const auto chosen = ui::ensureForm(F_Mzyz)->choose();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, QStringLiteral("注意休息，注意个人卫生，保持良好生活习惯。"));
}

TEST_F(ClinicFormsTest, ItemListDialogAndImport) {
    testing_support::ScriptedModals modals;
    TF_Mzjcxm* f = ui::ensureForm(F_Mzjcxm);
    f->FormActivate();
    EXPECT_EQ(f->listQuery()->recordCount(), 4);
    // A new item: a repeated name refused, then saved.
    modals.on(QStringLiteral("TF_Mzjcxm_Sele"), [&](QDialog* d) {
        // Each save meets the next obstacle in the same dialog: first a name already in the list,
        // then a number already in it, and at last values that pass. A refusal leaves the dialog
        // open with its fields, so only the offending one has to change.
        auto* s = static_cast<TF_Mzjcxm_Sele*>(d);
        s->FormActivate();
        s->tname->setText(QStringLiteral("⊙※△皮下注射"));
        s->btnOK->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("项目名称已存在，请重新输入！"));
        s->tbh->setText(QStringLiteral("120400001"));
        s->tname->setText(QStringLiteral("血常规"));
        s->btnOK->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("社保编号已存在，请重新输入！"));
        s->tbh->setText(QStringLiteral("250101001"));
        s->tdj->setValue(15);
        s->tdw->setText(QStringLiteral("次"));
        s->btnOK->click();
        return s->result();
    });
    f->btnAddClick();
    EXPECT_EQ(f->listQuery()->recordCount(), 5);
    EXPECT_EQ(f->currentValue(QStringLiteral("xm_sn")), QStringLiteral("100005"));
    f->tkey->setText(QStringLiteral("250101"));
    f->searchKeys();
    EXPECT_EQ(f->listQuery()->recordCount(), 1);
    // The search is lifted before the lookup: item 100001 is not among the rows that "250101"
    // leaves.
    f->tkey->clear();
    f->searchKeys();
    ASSERT_TRUE(f->listQuery()->locate(QStringLiteral("xm_sn"), QStringLiteral("100001")));
    f->btnDeleClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该项目是系统内置项目，不能删除！"));

    // The import: a heading-only workbook, then one with rows.
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
    const QString rows = dir.filePath(QStringLiteral("rows.xlsx"));
    const QVector<QVariant> titles{QStringLiteral("社保编号"), QStringLiteral("项目名称"), QStringLiteral("单位"),
                                   QStringLiteral("单价"), QStringLiteral("备注")};
    ASSERT_TRUE(testing_support::writeWorkbook(empty, {titles}));
    // One row for each outcome: the first is good, the second repeats the first one's name under
    // another number, the third has a negative price. The third has no number either, and the
    // reason given for it is the price.
    ASSERT_TRUE(testing_support::writeWorkbook(
        rows, {titles,
               {QStringLiteral("310001"), QStringLiteral("心电图"), QStringLiteral("次"), 30, QVariant()},
               {QStringLiteral("310002"), QStringLiteral("心电图"), QStringLiteral("次"), 30, QVariant()},
               {QVariant(), QStringLiteral("胃镜"), QStringLiteral("次"), -5, QVariant()}}));
    // The file script holds this string by reference, so assigning another path later makes the
    // same script pick the other workbook.
    QString file = empty;
    modals.on(QStringLiteral("QFileDialog"), [&file](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(file);
        return int(QDialog::Accepted);
    });
    modals.on(QStringLiteral("TF_Mzjcxm_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Mzjcxm_Import*>(d);
        w->show();
        EXPECT_FALSE(w->btnNext->isVisible());
        w->openFile();
        EXPECT_EQ(w->panels->currentIndex(), 1);
        EXPECT_EQ(w->grdStaged->rowCount(), 0);
        // A workbook with headings alone opens without complaint and stages no rows; the refusal
        // comes at the import.
        w->importRows();
        EXPECT_EQ(msgs->last(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
        file = rows;
        w->btnPrior->click();
        w->openFile();
        EXPECT_EQ(w->grdStaged->rowCount(), 3);
        // The name is in no stored item, only one row higher in the same workbook, so staged rows
        // are checked against each other as well. Column 5 follows the five titled columns, 0 to
        // 4, and holds the reason.
        EXPECT_EQ(w->grdStaged->item(1, 5)->text(), QStringLiteral("项目名称已经存在"));
        EXPECT_EQ(w->grdStaged->item(2, 5)->text(), QStringLiteral("单价不能为负数"));
        w->importRows();
        w->hide();
        return w->result();
    });
    f->btnImportClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败2条"));
    // The four items at the start, the one added in the dialog and the one good row of the
    // workbook. It gets the next number, 100006, while its 310001 is kept as given.
    EXPECT_EQ(f->listQuery()->recordCount(), 6);
    EXPECT_EQ(scalar("select xm_sn || xm_bh from jxc_mzjcxm where xm_name='心电图'"), QStringLiteral("100006310001"));
}

// The item list's export read back by its import into an emptied master
// (another account set, say): every item comes back with its number, name,
// unit, price and note; the list's own code column, which the import draws
// anew, is named before anything is imported.
TEST_F(ClinicFormsTest, TheItemListsExportImportsAgain) {
    testing_support::ScriptedModals modals;
    // Gives one item a note, so that the note column is carried through the round trip with
    // something in it.
    exec(QStringLiteral("update jxc_mzjcxm set xm_note='空腹' where xm_bh='120400001'"));
    // The whole list as one string, sorted by name so that the order of storing does not matter.
    // The column xm_sn is left out because the import gives new numbers. Each coalesce keeps a
    // null field from turning its item into null, which group_concat would skip.
    const char* items = "select group_concat(coalesce(xm_bh,'')||'/'||xm_name||'/'||coalesce(xm_dw,'')||'/'||xm_dj||'/'||"
                        "coalesce(xm_note,''), '|') from (select * from jxc_mzjcxm order by xm_name)";
    const QString before = scalar(items);
    TF_Mzjcxm* f = ui::ensureForm(F_Mzjcxm);
    f->FormActivate();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("门诊检查项目.xlsx"));
    modals.on(QStringLiteral("QFileDialog"), [&file](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(file);
        return int(QDialog::Accepted);
    });
    f->btnExport->click();
    ASSERT_TRUE(QFile::exists(file));
    // With the items still there each row would be refused for a repeated name, so the master is
    // emptied before the import.
    exec(QStringLiteral("delete from jxc_mzjcxm"));
    modals.on(QStringLiteral("TF_Mzjcxm_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Mzjcxm_Import*>(d);
        w->show();
        // Opening the file asks about the extra column "编号", so the answer has to be ready
        // beforehand; Yes goes on without that column.
        msgs->answer(ui::IDYES);
        w->openFile();
        EXPECT_EQ(msgs->last(), QStringLiteral("以下Excel字段不是模板中的字段，不会导入：\r\n编号\r\n\r\n确定要继续导入吗？"));
        EXPECT_EQ(w->grdStaged->rowCount(), 4);
        w->importRows();
        w->hide();
        return w->result();
    });
    f->btnImportClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入4条\r\n\r\n失败0条"));
    EXPECT_EQ(scalar(items), before);
}

// ----------------------------------------------------------- pictures

TEST_F(ClinicFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("clinic"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    // Two visits in different states: this one with its fee paid, so the refund dialog has an
    // amount to show, the other untouched to remain in the doctor's queue.
    const clinic::Registered v = registerPatient(QStringLiteral("李梅"), QStringLiteral("110101199003051234"));
    ASSERT_TRUE(clinic::CollectFee(v.number, QStringLiteral("100001")));
    registerPatient(QStringLiteral("王芳"));
    testing_support::ScriptedModals modals;

    TF_Mzgh* g = ui::ensureForm(F_Mzgh);
    g->show();
    g->tname->setText(QStringLiteral("赵敏"));
    shots.take(QStringLiteral("mzgh"));
    shots.takeDialog(modals, "TF_Mzgh_Fk", "mzgh-fk");
    ui::ensureForm(F_Mzgh_Fk)->openWith({{}, v.number});
    shots.takeDialog(modals, "TF_Mzgh_Tk", "mzgh-tk");
    ui::ensureForm(F_Mzgh_Tk)->openWith({{}, v.number});
    shots.takeDialog(modals, "TF_Mzgh_Rq", "mzgh-rq");
    ui::ensureForm(F_Mzgh_Rq)->openWith({{}, v.number});
    g->hide();

    // The lines are stored before the diagnosis window opens, so its grids are filled in the
    // pictures.
    ASSERT_TRUE(clinic::AddItemLines(v.number, {1, 2}));
    clinic::DrugLineInput drug{0, v.number, QStringLiteral("10000001"), 18.5, 2, QStringLiteral("1粒"),
                               QStringLiteral("口服"), QStringLiteral("每日三次"), QStringLiteral("饭后")};
    ASSERT_TRUE(clinic::SaveDrugLine(drug));
    TF_Mzzd_Zd* z = ui::ensureForm(F_Mzzd_Zd);
    // The visit is handed over before show(), because showing the window activates it and it then
    // reads the visit it was given.
    z->setFormArgs({{}, v.number});
    z->show();
    z->tgoods->setText(QStringLiteral("a"));
    // Sent by hand, as setText does not emit it; without it the goods panel would be missing from
    // the picture. "a" is enough to match AMXL.
    emit z->tgoods->textEdited(QStringLiteral("a"));
    shots.take(QStringLiteral("mzzd-zd-goods"));
    z->pnlGoods->pickCurrent();
    z->showPhrases();
    shots.take(QStringLiteral("mzzd-zd-advice"));
    z->pnlYz->pickCurrent();
    shots.take(QStringLiteral("mzzd-zd"));
    shots.takeDialog(modals, "TF_Mzzd_Jc", "mzzd-jc");
    z->btnAddJcClick();
    z->hide();
    shots.takeDialog(modals, "TF_Mzzd_Sele", "mzzd-sele");
    ui::ensureForm(F_Mzzd_Sele)->addLine(v.number, QStringLiteral("10000001"));
    shots.takeDialog(modals, "TF_Mzzd_HzModi", "mzzd-hzmodi");
    ui::ensureForm(F_Mzzd_HzModi)->openWith({{}, v.patient});
    clinic::DiagnosisTexts t;
    t.type = QStringLiteral("内科");
    t.complaint = QStringLiteral("咳嗽三天，夜间加重");
    // Confirming comes after the pictures of the diagnosis window, since a confirmed visit can no
    // longer be diagnosed. It moves this visit to the history and leaves the other one in the
    // queue, so both tabs have a row to show.
    ASSERT_TRUE(clinic::SaveDiagnosis(v.number, t, true));

    TF_Mzzd* f = ui::ensureForm(F_Mzzd);
    f->show();
    shots.take(QStringLiteral("mzzd-queue"));
    f->PageControl1->setCurrentIndex(1);
    shots.take(QStringLiteral("mzzd-history"));
    f->hide();

    TF_Mzcs* c = ui::ensureForm(F_Mzcs);
    c->setKind(clinic_ui::kUsage);
    c->show();
    shots.take(QStringLiteral("mzcs"));
    shots.takeDialog(modals, "TF_Mzcs_Sele", "mzcs-sele");
    c->btnAddClick();
    c->hide();
    TF_Mzyz* y = ui::ensureForm(F_Mzyz);
    y->show();
    shots.take(QStringLiteral("mzyz"));
    shots.takeDialog(modals, "TF_Mzyz_Sele", "mzyz-sele");
    y->btnModiClick();
    y->hide();

    TF_Mzjcxm* m = ui::ensureForm(F_Mzjcxm);
    m->show();
    shots.take(QStringLiteral("mzjcxm"));
    shots.takeDialog(modals, "TF_Mzjcxm_Sele", "mzjcxm-sele");
    m->btnModiClick();
    shots.takeDialog(modals, "TF_Mzjcxm_Import", "mzjcxm-import");
    m->btnImportClick();
    m->hide();
}
