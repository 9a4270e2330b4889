// The member windows as an operator uses them: a new member with its
// opening deposit taken in the charge window (a cancel stores nothing and
// keeps the entries; too little paid is refused; the ticket printed as many
// times as asked), the change dialog, the register's list, commands and
// mobile export, and pictures of the windows and of a printed deposit
// ticket and member list.
//
// ScreensAsUsersSeeThem saves the windows as pictures with STOCKARA_SHOTS
// set, under a real display (xvfb-run at 1024x768x24 and 1920x1080x24).
#include "members/hygl.h"
#include "members/hygl_add.h"
#include "members/hygl_sf.h"
#include "members/hyxf.h"
#include "members/hygl_hk.h"
#include "members/hygl_import.h"

#include "data/schema.h"
#include "documents/docprint.h"
#include "forms/combos.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/members/cards.h"
#include "support/scripted.h"
#include "support/fixtures.h"
#include "support/members.h"
#include "support/screenshots.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

using testing_support::countRows;
using testing_support::exec;
using testing_support::scalar;
using testing_support::ScriptedModals;

namespace {

using ScriptedOperatorFixture = testing_support::ScriptedOperatorFixture;

// Shared fixture of the window tests. A window's button handlers are called directly instead of
// through mouse clicks. Modal dialogs opened on the way are answered by handlers registered in a
// ScriptedModals object under the dialog's class name, and message boxes are read and answered
// through msgs. The tests then look at the database, since the message alone does not prove what
// was stored. Windows live in global F_ pointers, so each test has to give back those it opened.
class MemberFormsTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        testing_support::installShippedTemplates();
        jf_jfgz = QStringLiteral("1");
        cs_sms = QStringLiteral("0");
        c_name = QStringLiteral("康宁大药房");
        // Scheme 100002 multiplies money paid in by 1.1: 100 paid puts 110 on the card, and 20
        // paid puts 22. The balances expected further down are worked out from this factor.
        schema::InsertRow(QStringLiteral("jxc_hyyh"), {{"hh_sn", "100002"}, {"hh_name", "储值九折"}, {"hh_zl", 0}, {"hh_yh1", 1.1}});
        // Takes the place of the printer. It is called once for each copy, so printed counts
        // tickets rather than print requests. The lambda holds this, which is why TearDown has to
        // remove it before the fixture goes away.
        documents::SetPrintSink([this](report::Report& r) {
            ++printed;
            if (!pdf.isEmpty()) r.exportPdf(pdf);
            return true;
        });
    }
    void TearDown() override {
        // Removed first, because the sink points into this fixture or, in the paper width check,
        // was set over a local variable; a later print must not reach either.
        documents::SetPrintSink({});
        // All the member windows are released whether or not the test opened them, and before the
        // base fixture takes down what it set up, so no window state is carried into the following
        // test.
        ui::releaseForm(F_Hygl);
        ui::releaseForm(F_Hygl_Add);
        ui::releaseForm(F_Hygl_Modi);
        ui::releaseForm(F_Hygl_Sf);
        ui::releaseForm(F_Hygl_Pwd);
        ui::releaseForm(F_Hygl_Jf);
        ui::releaseForm(F_Hygl_Gjcx);
        ui::releaseForm(F_Hygl_Mobile);
        ui::releaseForm(F_Hyxf);
        ui::releaseForm(F_Hyxf_pl);
        ui::releaseForm(F_Hygl_Hk);
        ui::releaseForm(F_Hygl_Zz);
        ui::releaseForm(F_Hygl_Zz2);
        ui::releaseForm(F_Hygl_Import);
        ScriptedOperatorFixture::TearDown();
    }
    // Prepares the add window without showing it. FormActivate is called by hand after the mode is
    // set, as nothing here displays the window. A later call in the same test works on the same
    // global pointer, so callers refill the fields with fill().
    static TF_Hygl_Add* openAdd() {
        TF_Hygl_Add* f = ui::ensureForm(F_Hygl_Add);
        f->setMode(EditFormBase::Mode::Add);
        f->FormActivate();
        return f;
    }
    // Enters a complete new member whose two password fields agree. Only the card number and the
    // amount differ between calls; name and mobile repeat, so a refusal on the second 8002 can
    // only come from the card number. An amount of 0 means no deposit and therefore no charge
    // window.
    static void fill(TF_Hygl_Add* f, const QString& card, double stored) {
        f->hy_bh->setText(card);
        f->hy_name->setText(QStringLiteral("张三"));
        f->hy_mm->setText(QStringLiteral("1234"));
        f->hy_mm1->setText(QStringLiteral("1234"));
        f->comHyyh->setCurrentIndex(FindComboItemByCode(f->comHyyh, QStringLiteral("100002")));
        f->hy_mobile->setText(QStringLiteral("13900000001"));
        f->hy_zhje->setValue(stored);
    }
    // Copies seen by the print sink since the start of the test or the last reset.
    int printed = 0;
    // Target of the PDF made from a printed ticket. While it is empty the sink only counts.
    QString pdf;
};

TEST_F(MemberFormsTest, DepositCancelledStoresNothingConfirmedStoresAllAndPrints) {
    ScriptedModals modals;
    TF_Hygl_Add* f = openAdd();
    fill(f, QStringLiteral("8001"), 100);
    // The cashier cancels: nothing at all is stored and the entries stay.
    modals.on(QStringLiteral("TF_Hygl_Sf"), [](QDialog*) { return int(QDialog::Rejected); });
    // Saving opens the charge window from inside this call, so the scripted answer has to be
    // registered before it.
    f->btnSaveClick();
    EXPECT_EQ(countRows("jxc_hyxx", "hy_bh='8001'"), 0);
    EXPECT_EQ(countRows("jxc_hyxf"), 0);
    EXPECT_EQ(f->hy_bh->text(), QStringLiteral("8001"));
    // A null result shows that the add window does not regard itself as finished, which is what
    // lets the second save below go on with the same entries.
    EXPECT_TRUE(f->formResult().isNull());

    // One cent short is refused; the whole amount on the bank card with
    // change 0.00 is taken; three copies print three tickets.
    modals.on(QStringLiteral("TF_Hygl_Sf"), [this](QDialog* d) {
        // The handler stands in for the cashier while the add window waits inside its own save. A
        // refused payment leaves the charge window usable, so both attempts fit in one handler.
        auto* sf = static_cast<TF_Hygl_Sf*>(d);
        EXPECT_EQ(sf->yfje->text(), QStringLiteral("100.00"));
        sf->tfkje->setValue(99.99);
        sf->btnSaveClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("付款金额不足，不能保存！"));
        // Checked between the two attempts: the member must not be written before the payment is
        // accepted.
        EXPECT_EQ(countRows("jxc_hyxx", "hy_bh='8001'"), 0);
        // The 99.99 is taken back first, so that the 100 in tyhk alone covers the amount: 0 + 100
        // - 100 due gives the 0.00 expected as change.
        sf->tfkje->setValue(0);
        sf->tyhk->setValue(100);
        EXPECT_EQ(sf->zlje->text(), QStringLiteral("0.00"));
        sf->chkXp->setChecked(true);
        sf->txp->setValue(3);
        sf->btnSaveClick();
        // Returns what the window set itself in btnSaveClick, so the caller sees a real acceptance
        // and not one made up by the test.
        return sf->result();
    });
    f->btnSaveClick();
    EXPECT_EQ(f->formResult().toString(), QStringLiteral("ok"));
    // The member's code is given out during saving, so it is read back by card number. The queries
    // below depend on it, hence the ASSERT that follows.
    const QString code = scalar("select hy_sn from jxc_hyxx where hy_bh='8001'");
    ASSERT_FALSE(code.isEmpty());
    // The card is credited with 100 x 1.1 = 110, while the consumption record and the cash record
    // below hold the 100 really paid.
    EXPECT_DOUBLE_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn=?", {code}).toDouble(), 110.0);
    EXPECT_DOUBLE_EQ(scalar("select xf_xyk from jxc_hyxf where hy_sn=?", {code}).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(scalar("select xj_je from jxc_xjyh where ghs_sn=?", {code}).toDouble(), 100.0);
    EXPECT_EQ(printed, 3);
    EXPECT_EQ(scalar("select log_note from jxc_log order by id desc limit 1"), QStringLiteral("新添加会员：8001"));

    // Copies 0 print once; a new member without stored value opens no window.
    printed = 0;
    // Reprints from the stored record through its number gl_djh, without any window open.
    TF_Hygl_Sf::prinXf(scalar("select gl_djh from jxc_hyxf limit 1"), 0);
    EXPECT_EQ(printed, 1);
    // The ticket takes the terminal's paper width: 80 mm until it is set,
    // 58 mm when the ticket settings say so.
    double width = 0;
    // Replaces the counting sink for this check and writes to the local width by reference, so it
    // must itself be replaced before width goes out of scope.
    documents::SetPrintSink([&](report::Report& r) {
        width = r.tmpl().page.width;
        return true;
    });
    // The null pointer becomes an SQL NULL in pp_kd, the state before the setting was made: NULL
    // gives 80, "0" gives 58 and "1" gives 80 again.
    for (const auto& [kd, mm] : {std::pair<const char*, double>{nullptr, 80}, {"0", 58}, {"1", 80}}) {
        exec("update jxc_posprint set pp_kd=?", {kd ? QVariant(QString::fromLatin1(kd)) : QVariant()});
        TF_Hygl_Sf::prinXf(scalar("select gl_djh from jxc_hyxf limit 1"), 1);
        EXPECT_DOUBLE_EQ(width, mm) << (kd ? kd : "empty");
    }
    // Counting is restored, without the PDF export, which this test does not use.
    documents::SetPrintSink([this](report::Report&) {
        ++printed;
        return true;
    });
    f = openAdd();
    fill(f, QStringLiteral("8002"), 0);
    // Takes over from the paying handler above and turns any opening of the charge window into a
    // failure. It stays registered for the duplicate card case below as well.
    modals.on(QStringLiteral("TF_Hygl_Sf"), [](QDialog*) {
        ADD_FAILURE() << "no charge window without stored value";
        return int(QDialog::Rejected);
    });
    f->btnSaveClick();
    EXPECT_EQ(countRows("jxc_hyxx", "hy_bh='8002'"), 1);
    // The one row is still the deposit of 8001; the member without stored value added none.
    EXPECT_EQ(countRows("jxc_hyxf"), 1);

    // The card number taken: refused before any window, nothing stored.
    f = openAdd();
    // An amount of 50 would normally call for the charge window. With the failing handler still in
    // force, this shows that the card number is tested before money is asked for.
    fill(f, QStringLiteral("8002"), 50);
    f->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("会员卡号不能重复！"));
    EXPECT_EQ(countRows("jxc_hyxx", "hy_bh='8002'"), 1);
}

TEST_F(MemberFormsTest, ChangeDialogAndRegister) {
    members::MemberEntry e;
    e.card = QStringLiteral("9001");
    e.name = QStringLiteral("李四");
    e.scheme = QStringLiteral("100001");
    e.level = QStringLiteral("100001");
    e.autoUpgrade = false;
    e.birthday = QDate(1990, 1, 2);
    e.joined = QDate(2025, 1, 1);
    members::NewMemberResult r;
    // Stored through the service and not through the add window. r.code receives the new member's
    // code, which the rest of the test uses to find this member again.
    ASSERT_TRUE(members::SaveNewMember(e, nullptr, &r));
    // A member whose level is missing is listed with an empty level name.
    schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", "100009"}, {"hy_bh", "9009"}, {"hy_name", "王五"},
                                                   {"hl_sn", "0"}, {"hh_sn", "100001"}, {"hy_zhje", 5}});

    TF_Hygl* g = ui::ensureForm(F_Hygl);
    g->FormActivate();
    EXPECT_EQ(g->Q_Hyxx->recordCount(), 2);  // the walk-in member is never listed
    // Row 0 is 9009, the member inserted directly; the delete below relies on that position.
    EXPECT_EQ(g->Q_Hyxx->value(0, QStringLiteral("hy_bh")).toString(), QStringLiteral("9009"));
    EXPECT_EQ(g->Q_Hyxx->value(0, QStringLiteral("hl_name")).toString(), QString());

    // Deleting a member with money on its card is refused.
    g->cxGrid1->setCurrentRow(0);
    // Works on the current grid row. Member 9009 was inserted with a balance of 5, so the refusal
    // must leave its row in place.
    g->btn_DeleClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该会员卡内还有金额，不能删除！"));
    EXPECT_EQ(countRows("jxc_hyxx", "hy_sn='100009'"), 1);

    // The change dialog: the name changes, the password stays.
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Hygl_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Hygl_Modi*>(d);
        // The scripted handler runs in place of showing the dialog, so the member's data has to be
        // loaded by hand before any field is changed; otherwise loading could overwrite the new
        // name.
        m->FormActivate();
        EXPECT_TRUE(m->hy_bh->isReadOnly());
        m->hy_name->setText(QStringLiteral("李四四"));
        m->btnSaveClick();
        return m->result();
    });
    // Finds the member by code and then moves the grid to the same record, because the command
    // takes its member from the register's current row and 9009 was current until now.
    g->Q_Hyxx->locate(QStringLiteral("hy_sn"), r.code);
    g->cxGrid1->setCurrentRow(g->Q_Hyxx->recNo());
    g->btn_ModiClick();
    EXPECT_EQ(scalar("select hy_name from jxc_hyxx where hy_sn=?", {r.code}), QStringLiteral("李四四"));

    // Clearing points reaches exactly the listed members.
    exec("update jxc_hyxx set hy_jf=7, hy_zjf=7");
    // Both members were just given 7 points. The search narrows the list to 9009, so after
    // clearing, 9009 must have 0 and the unlisted 9001 must still have its 7.
    g->tKey->setText(QStringLiteral("9009"));
    g->btnSearch2Click();
    EXPECT_EQ(g->Q_Hyxx->recordCount(), 1);
    // The answer is set beforehand, since the question is asked and answered inside the click.
    msgs->answer(ui::IDYES);
    g->btnRAlljfClick();
    EXPECT_EQ(scalar("select hy_jf from jxc_hyxx where hy_sn='100009'").toDouble(), 0.0);
    EXPECT_EQ(scalar("select hy_jf from jxc_hyxx where hy_sn=?", {r.code}).toDouble(), 7.0);
}

TEST_F(MemberFormsTest, MobileExportWritesOnlyWhatMatched) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    // With no lines the message is returned and the file is not even created, so an empty export
    // cannot be mistaken for a real one.
    EXPECT_EQ(TF_Hygl_Mobile::writeLines({}, a), QStringLiteral("没有符合条件的会员，没有导出文件！"));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(TF_Hygl_Mobile::writeLines({QStringLiteral("1 张三 139")}, a), QStringLiteral("导出成功！"));
    EXPECT_TRUE(QFile::exists(a));
    // A name that already ends in .txt is kept as it is; "b" below has no ending and becomes
    // b.txt.
    EXPECT_FALSE(QFile::exists(a + QStringLiteral(".txt")));
    EXPECT_EQ(TF_Hygl_Mobile::writeLines({QStringLiteral("x")}, dir.filePath(QStringLiteral("b"))), QStringLiteral("导出成功！"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.txt"))));
    // The folder "none" does not exist in the temporary directory, so the file cannot be opened
    // and the reason comes back as text.
    EXPECT_TRUE(TF_Hygl_Mobile::writeLines({QStringLiteral("x")}, dir.filePath(QStringLiteral("none/c.txt")))
                    .contains(QStringLiteral("不能写入")));
}

TEST_F(MemberFormsTest, TopUpWindowAndBatch) {
    for (int i = 2; i <= 3; ++i)
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QString::number(100000 + i)}, {"hy_bh", QString::number(i)},
                                                       {"hy_name", "会员"}, {"hh_sn", "100002"}, {"hl_sn", "100001"},
                                                       {"hy_zhje", 10}});
    ScriptedModals modals;
    TF_Hyxf* f = ui::ensureForm(F_Hyxf);
    // The second argument is the code of the member to top up.
    f->setFormArgs({QString(), QStringLiteral("100002")});
    f->FormActivate();
    // Nothing has been entered yet, so the amount is still zero and is refused before any charge
    // window opens.
    f->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("储值金额不能为零！"));
    f->tje->setValue(100);
    // What will be credited follows the amount as it is entered: 100 x 1.1 = 110.
    EXPECT_DOUBLE_EQ(f->tsjje->value(), 110.0);
    modals.on(QStringLiteral("TF_Hygl_Sf"), [](QDialog*) { return int(QDialog::Rejected); });
    f->btnSaveClick();
    EXPECT_EQ(countRows("jxc_hyxf"), 0);
    EXPECT_DOUBLE_EQ(f->tje->value(), 100.0);  // the window keeps the amount
    modals.on(QStringLiteral("TF_Hygl_Sf"), [](QDialog* d) {
        auto* sf = static_cast<TF_Hygl_Sf*>(d);
        // Here the choice to print belongs to the top-up window, so the charge window must not
        // offer it a second time. isVisibleTo asks whether the box would show if sf were shown,
        // which works although sf is not on screen.
        EXPECT_FALSE(sf->chkXp->isVisibleTo(sf));
        // No payment is entered by hand; saving goes through with the amounts the window itself
        // starts with.
        sf->btnSaveClick();
        return sf->result();
    });
    f->chkXp->setChecked(true);
    f->btnSaveClick();
    EXPECT_EQ(f->formResult().toString(), QStringLiteral("ok"));
    // The 10 held before plus the 110 credited. The cancelled attempt must have added nothing.
    EXPECT_DOUBLE_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn='100002'").toDouble(), 120.0);
    EXPECT_EQ(printed, 1);

    TF_Hyxf_pl* b = ui::ensureForm(F_Hyxf_pl);
    b->FormActivate();
    // An amount alone is not enough: with no member ticked the batch runs and reports 0 members.
    b->tje->setValue(20);
    b->btnOKClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("共有0个会员卡续费成功！"));
    b->FormActivate();
    b->chkAll->setChecked(true);
    // Ticking all gives the two members inserted above; the walk-in member is not among them.
    EXPECT_EQ(b->tickedMembers().size(), 2);
    b->tje->setValue(20);
    b->btnOKClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("共有2个会员卡续费成功！"));
    // 10 + 20 x 1.1 = 32, so the batch applies the same scheme factor as the single top-up.
    EXPECT_DOUBLE_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn='100003'").toDouble(), 32.0);
    // The list's footer: the count, the sums of points, consumption and
    // balance; money as "￥,0.00".
    exec("update jxc_hyxx set hy_jf=5, hy_zje=1234.5 where hy_sn in ('100002','100003')");
    // The points and consumption were changed directly in the database, so the list is loaded
    // again before its footer is read.
    b->FormActivate();
    EXPECT_EQ(b->footer->footerText(1), QStringLiteral("记录数："));
    EXPECT_EQ(b->footer->footerText(2), QStringLiteral("2"));
    // Two members with 5 points each give 10, shown without a currency sign; twice 1234.50 gives
    // the 2,469.00 in the next column.
    EXPECT_EQ(b->footer->footerText(5), QStringLiteral("10"));
    EXPECT_EQ(b->footer->footerText(6), QStringLiteral("￥2,469.00"));
    // The balance total is compared with a sum taken from the database. The walk-in member 100001
    // is left out there because the list leaves it out too.
    EXPECT_EQ(b->footer->footerText(7), QStringLiteral("￥") + QString::number(scalar("select sum(hy_zhje) from jxc_hyxx where hy_sn<>'100001'").toDouble(), 'f', 2));
    EXPECT_EQ(b->cxGrid->item(0, 6)->text(), QStringLiteral("￥1,234.50"));
}

TEST_F(MemberFormsTest, ReplacementPasswordAndTransferDialogs) {
    for (int i = 2; i <= 3; ++i)
        schema::InsertRow(QStringLiteral("jxc_hyxx"), {{"hy_sn", QString::number(100000 + i)}, {"hy_bh", QStringLiteral("C%1").arg(i)},
                                                       {"hy_name", "会员"}, {"hh_sn", "100001"}, {"hl_sn", "100001"},
                                                       {"hy_zhje", 30}, {"hy_mm", "77"}});
    TF_Hygl_Zz* z = ui::ensureForm(F_Hygl_Zz);
    z->setFormArgs({QString(), QStringLiteral("100002")});
    z->FormActivate();
    // The inserted password is 77, so 78 must be refused. The window stays open for another try,
    // and result "1" then reports the match to its caller.
    z->tpwd->setText(QStringLiteral("78"));
    z->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("密码不正确，请重新输入！"));
    z->tpwd->setText(QStringLiteral("77"));
    z->btnSaveClick();
    EXPECT_EQ(z->formResult().toString(), QStringLiteral("1"));

    TF_Hygl_Zz2* t = ui::ensureForm(F_Hygl_Zz2);
    t->setFormArgs({QString(), QStringLiteral("100002")});
    t->FormActivate();
    // The transfer starts with the whole balance of the paying member.
    EXPECT_DOUBLE_EQ(t->tje->value(), 30.0);
    t->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择转入会员！"));
    t->tbh->setText(QStringLiteral("C3"));
    // Choosing the receiver takes two steps: search() lists the cards matching the text, and
    // pick() takes the listed member. Typing a number alone does not choose anyone.
    t->search();
    t->pick();
    t->tbh->setText(QStringLiteral("C2"));  // changed after picking
    // The text now says C2 while the picked member is C3. The save compares the two, so money
    // cannot go to a member other than the one whose number is on screen.
    t->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("转入会员卡号与所选会员不一致，请重新选择！"));
    t->tbh->setText(QStringLiteral("C3"));
    // Putting the picked number back is enough; the choice survived the refusal and needs no
    // second pick().
    t->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("转账成功"));
    // The full 30 moves: 30 + 30 = 60 for the receiver and 0 left for the payer.
    EXPECT_DOUBLE_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn='100003'").toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn='100002'").toDouble(), 0.0);

    // "全部金额" moves the balance exactly, parts of a cent included; the
    // picker's footer counts the members and sums their balances.
    exec("update jxc_hyxx set hy_zhje=12.345 where hy_sn='100003'");
    // The direction is turned round: 100003 now pays and 100002, emptied by the first transfer,
    // receives.
    t->setFormArgs({QString(), QStringLiteral("100003")});
    t->FormActivate();
    t->tbh->setText(QStringLiteral("C"));
    t->search();
    // The text "C" fits both cards, yet one member is counted, because the paying member is not
    // offered as receiver. The remaining C2 has no money, hence the 0.00.
    EXPECT_EQ(t->pickerFooter->footerText(1), QStringLiteral("1"));
    EXPECT_EQ(t->pickerFooter->footerText(4), QStringLiteral("￥0.00"));
    t->tbh->setText(QStringLiteral("C2"));
    t->search();
    t->pick();
    t->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("转账成功"));
    // Compared exactly on purpose. Were the amount rounded to two decimals on its way through the
    // window, a remainder of about half a cent would be left on the card.
    EXPECT_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn='100003'").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(scalar("select hy_zhje from jxc_hyxx where hy_sn='100002'").toDouble(), 12.345);
    exec("update jxc_hyxx set hy_zhje=0 where hy_sn='100002'");

    TF_Hygl_Hk* h = ui::ensureForm(F_Hygl_Hk);
    h->setFormArgs({QString(), QStringLiteral("100002")});
    h->FormActivate();
    h->tbh->setText(QStringLiteral("C3"));
    h->toldpwd->setText(QStringLiteral("77"));
    // C3 belongs to member 100003, so the number is refused even with the right old password.
    // Nothing else has to be entered again before the retry with the free number C9.
    h->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("会员卡号不能重复！"));
    h->tbh->setText(QStringLiteral("C9"));
    h->btnSaveClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("换卡成功！"));
    // Looked up by the unchanged code hy_sn: a replacement changes the card number on the same
    // member record and does not create a new member.
    EXPECT_EQ(scalar("select hy_bh from jxc_hyxx where hy_sn='100002'"), QStringLiteral("C9"));
}

TEST_F(MemberFormsTest, ScreensAsUsersSeeThem) {
    testing_support::ScreenShots shots(QStringLiteral("members"));
    // Leaves before any window is built, so an ordinary run needs neither a display nor a folder
    // for the pictures.
    if (!shots.wanted()) GTEST_SKIP() << testing_support::ScreenShots::skipReason;
    // Thirty-nine members, enough to fill the list. Numbers are padded to two digits, so i = 2
    // gives card 8002 with balance 25 and i = 40 gives card 8040 with balance 500.
    for (int i = 2; i <= 40; ++i)
        schema::InsertRow(QStringLiteral("jxc_hyxx"),
                          {{"hy_sn", QString::number(100000 + i)}, {"hy_bh", QStringLiteral("80%1").arg(i, 2, 10, QLatin1Char('0'))},
                           {"hy_name", QStringLiteral("会员%1").arg(i)}, {"hy_sex", i % 2 ? "女" : "男"},
                           {"hl_sn", "100002"}, {"hh_sn", "100001"}, {"hy_status", 1}, {"hy_jf", i * 10},
                           {"hy_zjf", i * 10}, {"hy_zhje", i * 12.5}, {"hy_zje", i * 100}, {"hy_jrrq", "2025-01-02"},
                           {"hy_sr", "1988-03-08"}, {"hy_mobile", QStringLiteral("139000000%1").arg(i, 2, 10, QLatin1Char('0'))}});
    TF_Hygl* g = ui::ensureForm(F_Hygl);
    g->show();
    g->FormActivate();
    shots.take(QStringLiteral("register"));
    g->cxPage->setCurrentIndex(2);
    shots.take(QStringLiteral("register-movements"));
    // Back to the first page, since the commands pictured next work on the member list.
    g->cxPage->setCurrentIndex(0);
    ScriptedModals modals;
    // Arranges the picture of the next dialog of class cls. It must come before the command that
    // opens the dialog, because that command does not return until the dialog is closed.
    auto shoot = [&](const char* cls, const char* name) {
        shots.takeDialog(modals, cls, name);
    };
    shoot("TF_Hygl_Add", "add");
    g->btn_AddClick();
    // The commands from here on concern one member, so a row has to be current first.
    g->cxGrid1->setCurrentRow(0);
    shoot("TF_Hygl_Modi", "modify");
    g->btn_ModiClick();
    shoot("TF_Hygl_Pwd", "password");
    g->btnRPwdClick();
    shoot("TF_Hygl_Jf", "points");
    g->btnRCurrJfClick();
    shoot("TF_Hygl_Gjcx", "advanced");
    g->btn_GjcxClick();
    shoot("TF_Hygl_Mobile", "mobile");
    g->btnRMobileClick();
    shoot("TF_Hygl_Import", "import");
    g->btn_InClick();
    shoot("TF_Hygl_Hk", "replace");
    // Triggers the menu's own action, found by its object name, so the entry must exist in
    // popMember under exactly this name.
    g->popMember->findChild<QAction*>(QStringLiteral("btnRHyhk"))->trigger();
    modals.on(QStringLiteral("TF_Hygl_Zz"), [](QDialog* d) {
        static_cast<TF_Hygl_Zz*>(d)->formResult();
        return int(QDialog::Rejected);
    });
    {
        TF_Hygl_Zz2* t = ui::ensureForm(F_Hygl_Zz2);
        t->setFormArgs({QString(), g->currentMember()});
        shoot("TF_Hygl_Zz2", "transfer");
        // Registered after shoot() for the same class, so that the picture shows a filled picker:
        // the dialog is shown, "80" is searched, the picture is taken and the dialog is then given
        // up without a transfer.
        modals.on(QStringLiteral("TF_Hygl_Zz2"), [&shots](QDialog* d) {
            auto* z2 = static_cast<TF_Hygl_Zz2*>(d);
            d->show();
            z2->tbh->setText(QStringLiteral("80"));
            z2->search();
            shots.take(QStringLiteral("transfer"));
            d->hide();
            return int(QDialog::Rejected);
        });
        ui::showModal(t);
    }
    shoot("TF_Hyxf", "topup");
    g->btn_CzClick();
    shoot("TF_Hyxf_pl", "batch");
    ui::showModal(ui::ensureForm(F_Hyxf_pl));
    g->hide();
    shoot("TF_Hygl_Sf", "charge");
    // Opens the charge window directly for an amount of 100, with no member window behind it.
    ui::ensureForm(F_Hygl_Sf)->takeDeposit(100, {});

    // The deposit ticket and the member list, printed to PDF.
    const QString folder = qEnvironmentVariable("STOCKARA_SHOTS");
    TF_Hygl* f = g;
    TF_Hygl_Add* a = openAdd();
    fill(a, QStringLiteral("7001"), 100);
    modals.on(QStringLiteral("TF_Hygl_Sf"), [](QDialog* d) {
        auto* sf = static_cast<TF_Hygl_Sf*>(d);
        // Paid in two parts, 50 and 60 against 100 due, so the printed ticket has more than one
        // payment and an overpayment of 10 to show.
        sf->tfkje->setValue(50);
        sf->twx->setValue(60);
        sf->chkXp->setChecked(true);
        sf->txp->setValue(1);
        sf->btnSaveClick();
        return sf->result();
    });
    // Set before saving: the ticket is printed inside btnSaveClick, and the fixture's sink writes
    // a PDF only when it finds a path here.
    pdf = QDir(folder).filePath(QStringLiteral("members-ticket.pdf"));
    a->btnSaveClick();
    EXPECT_TRUE(QFile::exists(pdf));
    report::Report r;
    r.loadFromFile(QStringLiteral(STOCKARA_SOURCE_DIR "/report/hyxx.fr3"));
    // Loads the list again so that the member just added, 7001, is included in the printed list.
    f->FormActivate();
    // The template finds its rows by this dataset name, so the name has to agree with the one used
    // inside hyxx.fr3. The export below is called directly and does not pass through the print
    // sink.
    r.setDataset(QStringLiteral("frxDBDataset4"), f->Q_Hyxx);
    r.setVariable(QStringLiteral("comName"), c_name);
    EXPECT_TRUE(r.exportPdf(QDir(folder).filePath(QStringLiteral("members-list.pdf"))));
}

}  // namespace

// The register's export read back by its own import, as an operator does
// it: the list written to a workbook, the members gone (another account
// set, say), the workbook imported with the cards' own numbers. Every
// column the import has a field for comes back as it was, under the
// register's titles ("会员编号", "会员生日", "单位职务"); the columns it
// cannot place are named before anything is imported, and under "自动编号"
// so is the card number column.
TEST_F(MemberFormsTest, TheRegistersExportImportsAgainAsTheSameMembers) {
    using testing_support::addMemberByWriter;
    // The first member has nearly every column filled, so that each importable field has a value
    // to lose.
    addMemberByWriter(QStringLiteral("200001"), QStringLiteral("8001"), QStringLiteral("张三"), QStringLiteral("1234"),
                      {{"hy_sex", QStringLiteral("女")}, {"hy_sr", QStringLiteral("1988-07-09")}, {"hy_jf", 120},
                       {"hy_zjf", 120}, {"hy_zhje", 88.5}, {"hy_zje", 1200.4}, {"hy_jrrq", QStringLiteral("2023-02-03")},
                       {"hy_dwzy", QStringLiteral("教师")}, {"hy_tele", QStringLiteral("0571-88886666")},
                       {"hy_mobile", QStringLiteral("13900000001")}, {"hy_email", QStringLiteral("zs@example.com")},
                       {"hy_zjlx", QStringLiteral("身份证")}, {"hy_zjhm", QStringLiteral("330102198807090021")},
                       {"hy_address", QStringLiteral("杭州市西湖区文三路1号")}});
    // The second member covers the opposite case: many empty columns, no password, and a card
    // number with leading zeros that would turn into 8002 if the workbook treated it as a number.
    addMemberByWriter(QStringLiteral("200002"), QStringLiteral("008002"), QStringLiteral("李四"), QString(),
                      {{"hy_sex", QStringLiteral("男")}, {"hy_sr", QStringLiteral("1975-12-31")},
                       {"hy_jrrq", QStringLiteral("2024-06-30")}, {"hy_mobile", QStringLiteral("13800000002")}});
    // Folds all members into one string, so a single comparison covers every importable column.
    // Columns that may be NULL go through coalesce, because in SQL joining a NULL makes the whole
    // text NULL and group_concat would then skip that member. hy_zjf is left out, as the import
    // has no field for it.
    const char* members =
        "select group_concat(hy_bh||'/'||hy_name||'/'||hy_sex||'/'||hy_sr||'/'||hy_jf||'/'||hy_zhje||'/'||hy_zje||'/'||"
        "hy_jrrq||'/'||coalesce(hy_dwzy,'')||'/'||coalesce(hy_tele,'')||'/'||coalesce(hy_mobile,'')||'/'||"
        "coalesce(hy_email,'')||'/'||coalesce(hy_zjlx,'')||'/'||coalesce(hy_zjhm,'')||'/'||coalesce(hy_address,''), '|') "
        "from (select * from jxc_hyxx where hy_sn<>'100001' order by hy_bh)";
    const QString before = scalar(members);
    // Compared with a written-out value first; otherwise an empty result before and after would
    // pass as a successful round trip. Card numbers sort as text, so 008002 comes before 8001.
    ASSERT_EQ(before, QStringLiteral("008002/李四/男/1975-12-31/0/0/0/2024-06-30///13800000002////|"
                                     "8001/张三/女/1988-07-09/120/88.5/1200.4/2023-02-03/教师/0571-88886666/13900000001/"
                                     "zs@example.com/身份证/330102198807090021/杭州市西湖区文三路1号"))
        << before.toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("会员信息.xlsx"));
    ScriptedModals modals;
    // One handler serves both file dialogs: the export saves to this path and the import later
    // opens the same one.
    modals.on(QStringLiteral("QFileDialog"), [path](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(path);
        return int(QDialog::Accepted);
    });
    TF_Hygl* g = ui::ensureForm(F_Hygl);
    g->FormActivate();
    g->btn_OutClick();
    ASSERT_TRUE(QFile::exists(path));
    // Only the walk-in member remains, so the members found at the end can only have come from the
    // workbook, and their card numbers are free again.
    exec(QStringLiteral("delete from jxc_hyxx where hy_sn<>'100001'"));

    TF_Hygl_Import* w = ui::ensureForm(F_Hygl_Import);
    w->show();
    w->btnNext3->click();
    w->btnOpen->click();
    // Next becomes available once the workbook has been read; without this the clicks below would
    // do nothing and the messages would mislead.
    ASSERT_TRUE(w->btnNext->isEnabled());
    const QString unplaced = QStringLiteral("以下Excel字段没有对应的数据库字段，不会导入：\r\n会员状态、优惠方式、会员级别、"
                                            "按积分升级、累计积分、使用期限、失效日期、其他信息、备注");
    // With "自动编号" the card numbers are named too; answered No, the
    // mapping stays on screen and nothing is listed.
    ASSERT_TRUE(w->chkAutoNumber->isChecked());
    // The question is raised inside the click on Next, so its answer is set first.
    msgs->answer(ui::IDNO);
    w->btnNext->click();
    EXPECT_EQ(msgs->last(), unplaced + QStringLiteral("\r\n\r\n以下Excel字段的内容不会导入：\r\n“会员编号”（已选择“自动编号”，"
                                                      "会员将使用新的卡号）\r\n\r\n确定要继续导入吗？"));
    // Page 1 is the mapping of columns; answering No must not move on to the list of rows.
    EXPECT_EQ(w->panels->currentIndex(), 1);
    // The cards' own numbers.
    w->chkAutoNumber->click();
    // With automatic numbering off, the card number column is imported, so the question now names
    // only the columns without a field.
    msgs->answer(ui::IDYES);
    w->btnNext->click();
    EXPECT_EQ(msgs->last(), unplaced + QStringLiteral("\r\n\r\n确定要继续导入吗？"));
    ASSERT_EQ(w->panels->currentIndex(), 2);
    EXPECT_EQ(w->grpRows->title(), QStringLiteral("选择要导入的 会员资料（共2条记录）"));
    w->btnImport->click();
    EXPECT_EQ(msgs->last(), QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条\r\n\r\n取消导入0条"));
    // The same query as at the start must give the same text, leading zeros, dates, amounts and
    // empty columns included. Codes and passwords are not part of this comparison.
    EXPECT_EQ(scalar(members), before);
}
