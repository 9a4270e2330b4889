// The till's sales screen: the start-up sequence (and what it must not do
// for an operator who may not sell), scanning into the entry box, the keys,
// the line panel and its supervisor, held tickets through the dialog, the
// closing questions, and a till killed after scanning whose ticket comes
// back at the next start. Screenshots at the two screen sizes.
#include "data/datamodule.h"
#include "data/dbo.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "services/core/comm.h"
#include "services/terminal/devices.h"
#include "services/core/entryowner.h"
#include "services/core/password.h"
#include "services/terminal/heldtickets.h"
#include "services/terminal/till.h"
#include "services/terminal/tillkeys.h"
#include "support/posting_settings.h"
#include "support/scanner.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "shell/startup.h"
#include "terminal/poskey.h"
#include "terminal/posmainform.h"
#include "services/terminal/checkout.h"
#include "terminal/posxs_cfy.h"
#include "terminal/posxs_jg.h"
#include "terminal/posxs_login.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QThread>

using namespace testing_support;

namespace {

const QString W = QStringLiteral("100001");
const QString G1 = QStringLiteral("10000001");
const QString G2 = QStringLiteral("10000002");
const QString G3 = QStringLiteral("10000003");

void tillSettings() {
    usePostingSettings();
    cs_kc = QStringLiteral("False");
    cs_fzdw = QStringLiteral("True");
    cs_zjews = QStringLiteral("False");
    cs_xsdj = QStringLiteral("0");
    cs_zdzk = QStringLiteral("0.8");
    cs_posdj = QStringLiteral("0");
    cs_barcode = QStringLiteral("True");
    cs_cs017 = QStringLiteral("0");
    cs_poshooktoday = QStringLiteral("True");
    c_jc = QStringLiteral("康宁大药房");
}

void shop() {
    addGoods(G1, QStringLiteral("阿莫西林胶囊"),
             {{"g_sptm", QStringLiteral("6901")}, {"g_sj", 12.5}, {"g_lsj", 13}, {"g_dzll", 1}, {"dw_name", QStringLiteral("盒")},
              {"gg_name", QStringLiteral("0.25g*24粒")}, {"g_sccs", QStringLiteral("华北制药")}, {"g_jm", QStringLiteral("AMXL")},
              {"color_name", QStringLiteral("国药准字H13023964")}, {"g_xzsl", 0}});
    addGoods(G2, QStringLiteral("阿莫西林颗粒"),
             {{"g_sptm", QStringLiteral("6902")}, {"g_sj", 9.9}, {"g_lsj", 9.9}, {"g_dzll", 1}, {"dw_name", QStringLiteral("袋")},
              {"gg_name", QStringLiteral("0.125g*12袋")}, {"g_sccs", QStringLiteral("联邦制药")}, {"g_xzsl", 0}});
    addGoods(G3, QStringLiteral("复方甘草片"),
             {{"g_sptm", QStringLiteral("6903")}, {"g_sj", 6}, {"g_lsj", 6}, {"g_dzll", 1}, {"dw_name", QStringLiteral("瓶")},
              {"g_xzsl", 2}, {"gg_name", QStringLiteral("100片")}, {"g_sccs", QStringLiteral("北京同仁堂")}});
    auto batch = [](const QString& g, const QString& ph, const QString& yxq, double qty) {
        exec(QStringLiteral("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?,?,?,?,?,?)"),
             {g, W, ph, yxq, QStringLiteral("2024-05-01"), qty});
    };
    batch(G1, QStringLiteral("A2401"), QStringLiteral("2026-06"), 5);
    batch(G1, QStringLiteral("A2402"), QStringLiteral("2027-01"), 10);
    batch(G2, QStringLiteral("B2401"), QStringLiteral("2026-12"), 30);
    batch(G3, QStringLiteral("C2401"), QStringLiteral("2027-03"), 20);
}

class PosScreenTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        tillSettings();
        shop();
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        ui::releaseForm(F_PosKey);
        ui::releaseForm(F_Posxs_Cfy);
        ui::releaseForm(F_Posxs_Jg);
        ui::releaseForm(F_Posxs_Login);
        ScriptedOperatorFixture::TearDown();
    }
    TF_PosMainForm* started() {
        TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
        EXPECT_TRUE(f->FormActivate());
        tillSettings();  // the start-up loaded the stored settings
        return f;
    }
    static void type(TF_PosMainForm* f, const QString& text) {
        f->tbh->setText(text);
        QTest::keyClick(f->tbh, Qt::Key_Return);
    }
    static int shownLines(TF_PosMainForm* f) { return f->qryTicket->recordCount(); }
    // A supervisor "柜长" (password "9-9") who consents when the till asks.
    static void supervisorConsents(ScriptedModals& modals) {
        exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pos, a_pwd) values ('100009','柜长','100001',1,?)"),
             {passwords::StoredPasswordForm(QStringLiteral("9-9"))});
        modals.on(QStringLiteral("TF_Posxs_Login"), [](QDialog* d) {
            auto* l = static_cast<TF_Posxs_Login*>(d);
            l->FormActivate();
            l->comAdmin->setCurrentText(QStringLiteral("柜长"));
            l->tpwd->setText(QStringLiteral("9-9"));
            l->btnOKClick();
            return l->result();
        });
    }
};

TEST_F(PosScreenTest, StartUpScanAndTotals) {
    TF_PosMainForm* f = started();
    EXPECT_TRUE(f->gldjh->text().startsWith(QStringLiteral("XS250305")));
    EXPECT_EQ(f->pos_Name->text(), QStringLiteral("admin"));
    EXPECT_EQ(f->comCk->currentText(), QStringLiteral("主仓库"));
    EXPECT_EQ(f->legend.value(QStringLiteral("付款结账"))->text(), QStringLiteral("="));
    EXPECT_EQ(f->legend.value(QStringLiteral("挂单"))->text(), QStringLiteral("F8"));
    EXPECT_EQ(f->pos_Status->text(), QStringLiteral("待销售状态"));
    EXPECT_EQ(f->cxGrid2->font().pointSize(), 14);
    EXPECT_EQ(countRows(QStringLiteral("jxc_log"), QStringLiteral("log_note=?"), {QStringLiteral("登录POS系统")}), 1);

    type(f, QStringLiteral("6901"));
    type(f, QStringLiteral("6902"));
    EXPECT_EQ(shownLines(f), 2);
    EXPECT_EQ(f->hjje->text(), QStringLiteral("22.40"));
    EXPECT_EQ(f->pos_Status->text(), QStringLiteral("销售状态"));
    EXPECT_FALSE(f->comCk->isEnabled());
    EXPECT_EQ(f->cxGrid2->footerText(QStringLiteral("ls_zje")), QStringLiteral("22.40"));
    // Money shows with the checkout's decimals, never fewer than two; the
    // total is the due the checkout will take (cut to whole yuan with "0").
    const QString fkws = cs_posfkws;
    for (const auto& [d, total, balance] : {std::tuple<const char*, const char*, const char*>{"2", "22.40", "10.50"},
                                            {"1", "22.40", "10.50"}, {"0", "22.00", "10.50"}, {"3", "22.400", "10.500"}}) {
        cs_posfkws = QString::fromLatin1(d);
        EXPECT_EQ(till::TotalOnScreen(f->ticketNo()), QString::fromLatin1(total)) << d;
        EXPECT_EQ(till::PaymentText(10.5), QString::fromLatin1(balance)) << d;
    }
    cs_posfkws = fkws;
    // Characters the entry box drops, and letters made upper case.
    f->tbh->clear();
    QTest::keyClicks(f->tbh, QStringLiteral("am'x%l"));
    EXPECT_EQ(f->tbh->text(), QStringLiteral("AMXL"));
    // A fragment with several results shows the candidates; Enter takes one.
    type(f, QStringLiteral("阿莫西林"));
    EXPECT_FALSE(f->cxGrid1->isHidden());
    EXPECT_EQ(f->qryGoods->recordCount(), 3);
    f->cxGrid1->setCurrentRow(2);
    f->selectGoods();
    EXPECT_TRUE(f->cxGrid1->isHidden());
    EXPECT_EQ(shownLines(f), 3);
    // Nothing found.
    type(f, QStringLiteral("NOSUCH"));
    EXPECT_EQ(msgs->last(), QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"));
    EXPECT_EQ(shownLines(f), 3);
}

TEST_F(PosScreenTest, OperatorWithoutTheRightChangesNothing) {
    // An expired special price and a held ticket of yesterday stay, no month
    // row is written: the start-up stops before its first write.
    exec(QStringLiteral("update jxc_goods set g_tjsp=1, g_tjqx=1, g_tj=1, g_ks='2025-01-01', g_js='2025-02-01' where g_sn=?"), {G1});
    exec(QStringLiteral("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_note, a_name) values ('XS25030410001','2025-03-04','gd','admin')"));
    exec(QStringLiteral("delete from jxc_kcjs"));
    CurrentRoleCode = QStringLiteral("999999");
    TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
    EXPECT_FALSE(f->FormActivate());
    EXPECT_EQ(msgs->last(), QStringLiteral("您没有使用POS系统的权限，系统将退出！"));
    EXPECT_EQ(scalar(QStringLiteral("select g_tjsp from jxc_goods where g_sn=?"), {G1}), QStringLiteral("1"));
    EXPECT_EQ(countRows(QStringLiteral("jxc_posxsd")), 1);
    EXPECT_EQ(countRows(QStringLiteral("jxc_kcjs")), 0);
}

TEST_F(PosScreenTest, ClosingQuestions) {
    TF_PosMainForm* f = started();
    type(f, QStringLiteral("6901"));
    // Cancel ends the closing: the lines stay and nothing more is asked.
    msgs->clear();
    msgs->answer(ui::IDCANCEL);
    EXPECT_FALSE(f->FormClose());
    EXPECT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(shownLines(f), 1);
    // No, then No: the lines are gone, the till goes on.
    msgs->answer(ui::IDNO);
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(f->FormClose());
    EXPECT_EQ(till::TicketLineCount(f->ticketNo()), 0);
    // Yes to the exit question ends it.
    type(f, QStringLiteral("6902"));
    msgs->answer(ui::IDNO);
    msgs->answer(ui::IDYES);
    EXPECT_TRUE(f->FormClose());
    EXPECT_TRUE(f->ended());
    EXPECT_EQ(till::TicketLineCount(f->ticketNo()), 0);
    EXPECT_EQ(till::NotedOpenTicket(CurrentOperatorName), QString());
}

TEST_F(PosScreenTest, KeysPanelsAndSupervisor) {
    ScriptedModals modals;
    int payOpened = 0;
    TF_PosMainForm* f = started();
    // The payment stood in for a while, the program's own put back after
    // (later tests of this binary check out through it).
    const forms::FormFactory payment = forms::RegisteredFactory(QStringLiteral("TF_Posxs_Fk"));
    const forms::FormRelease paymentRelease = forms::RegisteredRelease(QStringLiteral("TF_Posxs_Fk"));
    forms::RegisterForm(QStringLiteral("TF_Posxs_Fk"), [&]() -> QDialog* {
        ++payOpened;
        // A second press of the pay key while checkout is open.
        f->FormKeyDown(187);
        return nullptr;
    });
    // Keys that need lines do nothing on an empty ticket.
    EXPECT_TRUE(f->FormKeyDown(187));
    EXPECT_TRUE(f->FormKeyDown(115));
    EXPECT_TRUE(f->pnlLine->isHidden());
    EXPECT_EQ(payOpened, 0);

    type(f, QStringLiteral("6901"));
    EXPECT_TRUE(f->FormKeyDown(116));
    EXPECT_EQ(payOpened, 1);
    if (payment) forms::RegisterForm(QStringLiteral("TF_Posxs_Fk"), payment, paymentRelease);
    else forms::UnregisterForm(QStringLiteral("TF_Posxs_Fk"));

    // The quantity key opens the panel on the current line; F5 confirms.
    f->FormKeyDown(115);
    ASSERT_TRUE(f->pnlLine->isVisible() || !f->pnlLine->isHidden());
    EXPECT_EQ(f->xsl->text(), QStringLiteral("1"));
    EXPECT_FALSE(f->dzl->isEnabled());
    f->xsl->setText(QStringLiteral("8"));
    f->FormKeyDown(116);
    EXPECT_TRUE(f->pnlLine->isHidden()) << msgs->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shownLines(f), 2);  // 5 from the first batch, 3 from the next
    EXPECT_EQ(f->hjje->text(), QStringLiteral("100.00"));

    // The discount key asks a supervisor; cancelled, the panel stays shut.
    modals.on(QStringLiteral("TF_Posxs_Login"), [](QDialog*) { return int(QDialog::Rejected); });
    f->FormKeyDown(118);
    EXPECT_TRUE(f->pnlLine->isHidden());
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_Posxs_Login")));
    // With a supervisor: 0.85 of 12.50 and back.
    supervisorConsents(modals);
    f->FormKeyDown(118);
    ASSERT_FALSE(f->pnlLine->isHidden());
    EXPECT_TRUE(f->dzl->isEnabled());
    f->dzl->setText(QStringLiteral("0.5"));
    f->dzlKeyUp();
    f->FormKeyDown(116);
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("商品的最低折扣为：“0.8”")));
    EXPECT_FALSE(f->pnlLine->isHidden());
    f->dzl->setText(QStringLiteral("0.9"));
    f->dzlKeyUp();
    EXPECT_EQ(f->spdj->text(), QStringLiteral("11.25"));
    f->FormKeyDown(27);
    EXPECT_TRUE(f->pnlLine->isHidden());

    // Gift, doses, deletions.
    f->FormKeyDown(123);
    EXPECT_EQ(f->qryTicket->value(f->cxGrid2->currentRow(), QStringLiteral("g_name")).toString(),
              QStringLiteral("阿莫西林胶囊(赠品)"));
    f->FormKeyDown(122);
    ASSERT_FALSE(f->pnlFs->isHidden());
    f->tfs->setText(QStringLiteral("0"));
    f->FormKeyDown(13);
    EXPECT_EQ(msgs->last(), QStringLiteral("副数必须大于0！"));
    f->tfs->setText(QStringLiteral("2"));
    f->FormKeyDown(13);
    EXPECT_TRUE(f->pnlFs->isHidden());
    EXPECT_EQ(f->hjje->text(), QStringLiteral("75.00"));  // the 3 of the second batch doubled; the gift adds nothing
    f->FormKeyDown(46);
    EXPECT_EQ(shownLines(f), 1);
    msgs->answer(ui::IDYES);
    f->FormKeyDown(34);
    EXPECT_EQ(shownLines(f), 0);
    EXPECT_EQ(f->pos_Status->text(), QStringLiteral("待销售状态"));
}

TEST_F(PosScreenTest, HoldAndResumeWithMemberAndRegistration) {
    ScriptedModals modals;
    exec(QStringLiteral("insert into jxc_hyfl (hl_sn, hl_name, hl_zk) values ('9001','金卡',0.9)"));
    exec(QStringLiteral("insert into jxc_hyxx (hy_sn, hy_bh, hy_name, hl_sn, hy_jf, hy_zhje) values "
                        "('900001','HY001','王五','9001',12,88.5)"));
    TF_PosMainForm* f = started();
    f->showMember(till::ReadMember(QStringLiteral("900001")));
    // A restricted drug: the question, then the registration.
    modals.on(QStringLiteral("TF_Posxs_Cfy"), [](QDialog* d) {
        auto* c = static_cast<TF_Posxs_Cfy*>(d);
        c->FormActivate();
        c->txm->setText(QStringLiteral("张三"));
        c->tcardno->setText(QStringLiteral("110101199001011234"));
        c->btnOKClick();
        return c->result();
    });
    msgs->answer(ui::IDYES);
    type(f, QStringLiteral("6903"));
    type(f, QStringLiteral("6901"));
    EXPECT_EQ(shownLines(f), 2);
    const QString held = f->ticketNo();
    f->FormKeyDown(119);
    EXPECT_EQ(msgs->last(), QStringLiteral("挂单成功！"));
    EXPECT_NE(f->ticketNo(), held);
    EXPECT_EQ(f->hy_bh->text(), QString());
    EXPECT_TRUE(f->reg.empty());

    // Another cashier resumes it through the dialog.
    CurrentOperatorName = QStringLiteral("cashier2");
    f->setInitValue(QString());
    modals.on(QStringLiteral("TF_Posxs_Jg"), [](QDialog* d) {
        auto* j = static_cast<TF_Posxs_Jg*>(d);
        j->FormActivate();
        EXPECT_EQ(j->qryList->recordCount(), 1);
        EXPECT_EQ(j->qryLines->recordCount(), 2);
        j->btnSaveClick();
        return j->result();
    });
    f->FormKeyDown(120);
    EXPECT_EQ(f->ticketNo(), held);
    EXPECT_EQ(shownLines(f), 2);
    EXPECT_EQ(f->hy_bh->text(), QStringLiteral("HY001"));
    EXPECT_EQ(f->memberBalance, QStringLiteral("88.5"));
    EXPECT_FALSE(f->RzPanel_Bottom1->isHidden());
    EXPECT_EQ(f->reg.idCard, QStringLiteral("110101199001011234"));
    // Resume is refused while the ticket has lines.
    f->FormKeyDown(120);
    EXPECT_EQ(msgs->last(), QStringLiteral("系统处于销售状态，不能解挂！"));
}

TEST_F(PosScreenTest, KeyDialogRefusalsAndMove) {
    TF_PosKey* k = ui::ensureForm(F_PosKey);
    k->FormActivate();
    EXPECT_EQ(k->edits.value(QStringLiteral("挂单"))->text(), QStringLiteral("F8"));
    k->btnStartClick();
    QLineEdit* hold = k->edits.value(QStringLiteral("挂单"));
    k->saveValue(hold, QStringLiteral("挂单"), 116);
    EXPECT_EQ(msgs->last(), QStringLiteral("该键已设置为 “付款结账” 的快捷键，\r\n\r\n请选择其它键！"));
    k->saveValue(hold, QStringLiteral("挂单"), 65);  // a letter: nothing
    EXPECT_EQ(hold->text(), QStringLiteral("F8"));
    k->saveValue(hold, QStringLiteral("挂单"), 114);
    EXPECT_EQ(hold->text(), QStringLiteral("F3"));
    TF_PosMainForm* f = started();
    EXPECT_EQ(f->legend.value(QStringLiteral("挂单"))->text(), QStringLiteral("F3"));
    type(f, QStringLiteral("6901"));
    f->FormKeyDown(119);  // F8 now holds nothing
    EXPECT_EQ(shownLines(f), 1);
}

// Keys moved in the key dialog opened from the screen's menu take effect at
// once, and the legend under the grid names them at once too.
TEST_F(PosScreenTest, LegendFollowsTheKeyDialogAtOnce) {
    ScriptedModals modals;
    TF_PosMainForm* f = started();
    EXPECT_EQ(f->legend.value(QStringLiteral("挂单"))->text(), QStringLiteral("F8"));
    modals.on(QStringLiteral("TF_PosKey"), [](QDialog* d) {
        auto* k = static_cast<TF_PosKey*>(d);
        k->FormActivate();
        k->btnStartClick();
        k->saveValue(k->edits.value(QStringLiteral("挂单")), QStringLiteral("挂单"), 114);
        return int(QDialog::Accepted);
    });
    f->findChild<QAction*>(QStringLiteral("menu01"))->trigger();
    EXPECT_EQ(f->legend.value(QStringLiteral("挂单"))->text(), QStringLiteral("F3"));
}

// Bad input typed into the line panel with a supervisor's consent: each is
// refused with its field's caption (the price's own, whatever the discount
// it would make) and the line stays as it was; a scale label with a letter
// in its weight, or a weight of 00000, adds nothing and says so once, and an
// unknown scale item is "not found" once.
TEST_F(PosScreenTest, BadNumbersAndScaleLabelsRefusedOnce) {
    ScriptedModals modals;
    TF_PosMainForm* f = started();
    testing_support::ShowActive(f);
    type(f, QStringLiteral("6901"));
    supervisorConsents(modals);
    f->FormKeyDown(118);  // the price panel
    ASSERT_FALSE(f->pnlLine->isHidden());
    const struct {
        QLineEdit* field;
        const char* text;
        const char* refusal;
    } cases[] = {
        {f->spdj, "abc", "“商品单价”必须是数字，请重新输入！"},
        {f->spdj, "nan", "“商品单价”必须是数字，请重新输入！"},
        {f->spdj, "-5", "“商品单价”必须是数字，请重新输入！"},
        {f->spdj, "1e12", "“商品单价”必须是数字，请重新输入！"},
        {f->spdj, "12345678901234567890", "“商品单价”必须是数字，请重新输入！"},
        {f->spdj, "1.234", "“商品单价”最多只能有2位小数，请重新输入！"},
        {f->xsl, "nan", "“新数量”必须是数字，请重新输入！"},
        {f->xsl, "", "“新数量”必须是数字，请重新输入！"},
        {f->dzl, "0.9x", "“折扣率”必须是数字，请重新输入！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        f->xsl->setText(QStringLiteral("1"));
        f->dzl->setText(QStringLiteral("1"));
        f->spdj->setText(QStringLiteral("12.50"));
        c.field->setFocus();
        testing_support::RetypeFocused(QString::fromUtf8(c.text));
        msgs->clear();
        testing_support::PressKey(Qt::Key_F5);
        EXPECT_EQ(msgs->texts(), QStringList{QString::fromUtf8(c.refusal)});
        EXPECT_FALSE(f->pnlLine->isHidden());
        EXPECT_EQ(QApplication::focusWidget(), c.field);
    }
    testing_support::PressKey(Qt::Key_Escape);
    EXPECT_EQ(scalar(QStringLiteral("select ls_sl || '/' || ls_dhdj from jxc_lsxssp where gl_djh=?"), {f->ticketNo()}),
              QStringLiteral("1/12.5"));

    // Scale labels: prefix "24", weight in 3 decimals; item "00777" is G2's.
    exec(QStringLiteral("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values (?,?,?,1,9.9,9.9)"),
         {G2, QStringLiteral("袋"), QStringLiteral("00777")});
    f->poscs.tmlx = 1;
    f->poscs.jzqz = QStringLiteral("24");
    f->poscs.zlws = 3;
    msgs->clear();
    type(f, QStringLiteral("24007770A2507"));
    EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("电子秤条码中的重量或金额不是数字，请重新扫描！")});
    msgs->clear();
    type(f, QStringLiteral("2400777000007"));  // a weight of 00000
    EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("电子秤条码中的重量为0，请重新扫描！")});
    msgs->clear();
    type(f, QStringLiteral("2499999012507"));
    EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("仓库里没有所查询的商品信息，请重新输入！")});
    EXPECT_EQ(shownLines(f), 1);
    type(f, QStringLiteral("2400777012507"));  // 1.250 of G2
    EXPECT_EQ(shownLines(f), 2);
}

// The till started while another program holds the write lock: after a
// short wait the cashier reads the busy message in words (never the engine's
// text), the screen has its ticket number, cashier and keys, and once the
// lock is gone a scan sells.
TEST_F(PosScreenTest, StartedWhileAnotherProgramHoldsTheLock) {
    const ScreenShots shots(QStringLiteral("till-busy-start"));
    TF_DataModule* mine = m_dm;
    auto* other = new TF_DataModule(nullptr, true);
    ASSERT_TRUE(other->ADOConn()->connected());
    F_DataModule = mine;
    auto* hold = new db::Transaction(other->ADOConn());
    other->ADOConn()->exec(QStringLiteral("update jxc_xtcs set cs_employdate=cs_employdate"), {});
    TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
    if (shots.wanted()) {
        f->setGeometry(shots.screen()->availableGeometry());
        f->show();
    }
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(f->FormActivate());
    EXPECT_LT(t.elapsed(), 4000);
    tillSettings();
    EXPECT_EQ(msgs->texts(), QStringList{db::busyMessage()});
    EXPECT_FALSE(f->ticketNo().isEmpty());
    EXPECT_EQ(f->legend.value(QStringLiteral("挂单"))->text(), QStringLiteral("F8"));
    EXPECT_EQ(MainDb()->busyTimeout(), 8000);
    if (shots.wanted()) shots.take(QStringLiteral("started"));
    hold->commit();
    delete hold;
    delete other;
    F_DataModule = mine;
    type(f, QStringLiteral("6901"));
    EXPECT_EQ(shownLines(f), 1);
    EXPECT_EQ(msgs->texts(), QStringList{db::busyMessage()});
    if (shots.wanted()) shots.take(QStringLiteral("scanned"));
    f->hide();
}

// The till on the screen takes a scanner's codes one after another: each
// is typed onto whatever has the focus after the one before, and every scan
// is a unit on the ticket. (Also run on a real X server under a window
// manager.)
TEST_F(PosScreenTest, EveryScanOfAScannerArrives) {
    TF_PosMainForm* f = started();
    showActive(f);
    ASSERT_EQ(QApplication::focusWidget(), f->tbh);
    for (const char* code : {"6901", "6901", "6902"}) scanAsScanner(QString::fromLatin1(code));
    EXPECT_EQ(QApplication::focusWidget(), f->tbh);
    for (const auto& [goods, units] : {std::pair{G1, 2.0}, {G2, 1.0}})
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select coalesce(sum(ls_sl), 0) from jxc_lsxssp where gl_djh=? and g_sn=?"),
                                {f->ticketNo(), goods})
                             .toDouble(),
                         units)
            << goods.toStdString();
    f->hide();
}

// After a guarded menu action ("入款") and its dialog the next scan goes to
// the entry box without a click; the questions that destroy default to No.
TEST_F(PosScreenTest, FocusBackToTheEntryAndDestructiveQuestionsDefaultToNo) {
    ScriptedModals modals;
    TF_PosMainForm* f = started();
    supervisorConsents(modals);
    f->findChild<QAction*>(QStringLiteral("N7"))->trigger();
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_Posxs_Rk")));
    EXPECT_EQ(f->focusWidget(), f->tbh);
    type(f, QStringLiteral("6901"));
    EXPECT_EQ(shownLines(f), 1);
    EXPECT_EQ(f->focusWidget(), f->tbh);
    msgs->clear();
    f->delAllRec();
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->shown().front().flags & ui::MB_DEFBUTTON2);
    EXPECT_EQ(shownLines(f), 1);  // answered No
}

// The drawer key without a drawer set says so once a run, never at each
// press; with a drawer it sends the pulse and says nothing.
TEST_F(PosScreenTest, TheDrawerKeyWithoutADrawerSaysSoOnce) {
    TF_PosMainForm* f = started();
    msgs->clear();
    f->poscs.qxjk = 0;
    for (int i = 0; i < 2; ++i) QTest::keyClick(f->tbh, Qt::Key_F6);
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("钱箱接口")));
    EXPECT_EQ(f->focusWidget(), f->tbh);
    int pulses = 0;
    const till::RawPrintJob before = till::DrawerPrintJob();
    till::DrawerPrintJob() = [&](const QByteArray&) { return ++pulses > 0; };
    f->poscs.qxjk = 1;
    f->ComKxInit();
    QTest::keyClick(f->tbh, Qt::Key_F6);
    till::DrawerPrintJob() = before;
    EXPECT_EQ(pulses, 1);
    EXPECT_EQ(msgs->shown().size(), 1);
}

TEST_F(PosScreenTest, HeldTicketReports) {
    installShippedTemplates();
    TF_PosMainForm* f = started();
    type(f, QStringLiteral("6901"));
    type(f, QStringLiteral("6902"));
    f->FormKeyDown(119);
    TF_Posxs_Jg* j = ui::ensureForm(F_Posxs_Jg);
    j->FormActivate();
    ASSERT_EQ(j->qryList->recordCount(), 1);
    const QString folder = qEnvironmentVariableIsSet("STOCKARA_SHOTS") ? qEnvironmentVariable("STOCKARA_SHOTS")
                                                                       : programDir();
    for (const char* file : {"posjghzb.fr3", "posjgmxb.fr3"}) {
        SCOPED_TRACE(file);
        report::Report r;
        ASSERT_TRUE(j->prepareReport(r, QString::fromLatin1(file)));
        const QString pdf = folder + QStringLiteral("/till-") + QString::fromLatin1(file) + QStringLiteral(".pdf");
        QString error;
        ASSERT_TRUE(r.exportPdf(pdf, &error)) << error.toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}

TEST_F(PosScreenTest, FitsASmallScreen) {
    const QFont font = QApplication::font();
    InitApplicationLook();  // the programs' style and font
    TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
    const QSize least = f->layout()->minimumSize();
    EXPECT_LE(least.height(), ui::kSmallScreenClient.height());
    EXPECT_LE(least.width(), ui::kSmallScreenClient.width());
    ScriptedModals modals;
    f->show();
    f->resize(f->size().boundedTo(ui::kSmallScreenClient));
    QCoreApplication::processEvents();
    EXPECT_LE(f->height(), ui::kSmallScreenClient.height());
    f->hide();
    ui::releaseForm(F_PosMainForm);
    QApplication::setFont(font);
}

// ------------------------------------------------------------ a killed till

// The child till: scans one line on a ticket, holds a second ticket, says
// "ready" and waits to be killed.
const ChildRoutineRegistrar killedTill(QStringLiteral("till-killed"), [](const QStringList& args) {
    if (args.isEmpty()) return 2;
    os::setProgramDir(args[0]);
    SetProgramKeyFrom(QStringLiteral("till-killed"));  // the till the test starts again
    TF_DataModule dm(nullptr, true);
    if (!dm.ADOConn()->connected()) return 3;
    loginAdministrator();
    tillSettings();
    os::Clock::setFixed(fixtureNow());
    QString held = till::NewTicketNumber();
    const till::Lookup a = till::FindGoods(QStringLiteral("6902"), W, held);
    if (!till::AddTicketLine(till::LineFromCandidate(a.rows, 0, W, {}, {}, false), &held)) return 4;
    if (!till::HoldTicket(held, {{}, {}, W, 9.9})) return 5;
    QString ticket = till::NewTicketNumber();
    const till::Lookup b = till::FindGoods(QStringLiteral("6901"), W, ticket);
    if (!till::AddTicketLine(till::LineFromCandidate(b.rows, 0, W, {}, {}, false), &ticket)) return 6;
    std::printf("ready %s\n", ticket.toUtf8().constData());
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
});

TEST_F(PosScreenTest, KilledTillShowsItsTicketAtTheNextStart) {
    QString ticket;
    {
        ChildProcess child(QStringLiteral("till-killed"), {programDir()});
        const QString line = child.readLine();
        ASSERT_TRUE(line.startsWith(QStringLiteral("ready "))) << line.toStdString();
        ticket = line.section(QLatin1Char(' '), 1);
    }  // killed here
    SetProgramKeyFrom(QStringLiteral("till-killed"));
    TF_PosMainForm* f = started();
    EXPECT_EQ(f->ticketNo(), ticket);
    EXPECT_EQ(shownLines(f), 1);
    EXPECT_EQ(f->hjje->text(), QStringLiteral("12.50"));
    EXPECT_FALSE(f->comCk->isEnabled());
    // The held ticket survived too.
    const QString today = os::Clock::todayText();
    EXPECT_EQ(rows(till::HeldListSql(), till::HeldListParams(today, today, {})).rows.size(), 1);
}

// ------------------------------------------------------------ pictures

TEST_F(PosScreenTest, Screenshots) {
    const ScreenShots shots(QStringLiteral("till"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_pos, a_pwd) values ('100009','柜长','100001',1,'')"));
    TF_PosMainForm* f = ui::ensureForm(F_PosMainForm);
    f->setGeometry(shots.screen()->availableGeometry());
    f->show();
    QTest::qWait(100);
    tillSettings();
    for (const char* code : {"6901", "6902", "6901"}) type(f, QString::fromLatin1(code));
    shots.take(QStringLiteral("ticket"));
    type(f, QStringLiteral("阿莫西林"));
    shots.take(QStringLiteral("candidates"));
    f->cxGrid1->hide();
    f->tbh->setFocus();
    f->FormKeyDown(115);
    shots.take(QStringLiteral("linepanel"));
    f->btnExitClick();
    f->FormKeyDown(122);
    shots.take(QStringLiteral("doses"));
    f->btnFsExitClick();
    auto shoot = [&](const char* cls, const char* name) {
        shots.takeDialog(modals, cls, name);
    };
    shoot("TF_Posxs_Login", "supervisor");
    f->FormKeyDown(118);
    shoot("TF_Posxs_Cfy", "registration");
    msgs->answer(ui::IDYES);
    type(f, QStringLiteral("6903"));
    shoot("TF_PosKey", "keys");
    ui::showModal(ui::ensureForm(F_PosKey));
    f->FormKeyDown(119);
    shoot("TF_Posxs_Jg", "held");
    f->setInitValue(QString());
    TF_Posxs_Jg* j = ui::ensureForm(F_Posxs_Jg);
    j->setSalesScreen(f);
    ui::showModal(j);
    f->hide();
}

}  // namespace
