// The back office's till cash documents: the list of a period and cashier,
// the entry dialog's refusals and question (an amount of 0, "No" keeping
// what was typed), the document saved for the chosen cashier with date and
// time and the list run again, the print; pictures under a display.
#include "platform/report/report.h"
#include "platform/ui/reportpreview.h"
#include "services/core/comm.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "terminal/posxs_crk.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace testing_support;

namespace {

class PosCrkTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        installShippedTemplates();
        usePostingSettings();
        c_name = QStringLiteral("康宁大药房");
        exec(QStringLiteral("insert into jxc_admin (a_sn, a_name, r_sn, a_jyt) values ('100002','张','100002',0), "
                            "('100003','张三','100002',0)"));
        // The till's own document of 张三 this morning.
        exec(QStringLiteral("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, crk_note, a_name) values "
                            "('RK25030510001','2025-03-05 08:00:00',100,'r','','张三')"));
    }
    void TearDown() override {
        forms::ReleaseForm(QStringLiteral("TF_Posxs_Crk"));
        forms::ReleaseForm(QStringLiteral("TF_Posxs_Crk_Add"));
        ScriptedOperatorFixture::TearDown();
    }
    static int rows(forms::QueryView* v) { return v->query()->active() ? v->query()->recordCount() : 0; }
};

}  // namespace

TEST_F(PosCrkTest, EntryForAChosenCashierAndTheList) {
    ScriptedModals modals;
    TF_Posxs_Crk* f = ui::ensureForm(F_Posxs_Crk);
    f->FormActivate();
    EXPECT_EQ(f->comSyy->currentText(), "所有收银员");
    EXPECT_EQ(rows(f->qList), 1);

    // "入款": 0 is refused, "No" keeps the dialog, "Yes" saves for 张.
    QStringList titles;
    modals.on("TF_Posxs_Crk_Add", [&](QDialog* d) {
        auto* a = static_cast<TF_Posxs_Crk_Add*>(d);
        a->FormActivate();
        titles << a->windowTitle() + QLatin1Char('/') + a->gldjh->text();
        EXPECT_EQ(a->comSyy->itemText(0), "admin");  // no all-entries item
        a->btnOKClick();
        EXPECT_EQ(msgs->last(), "金额不能为0，请重新输入！");
        a->tje->setText(QStringLiteral("200"));
        a->comSyy->setCurrentIndex(a->comSyy->findText(QStringLiteral("张")));
        msgs->answer(ui::IDNO);
        a->btnOKClick();
        EXPECT_EQ(a->result(), int(QDialog::Rejected));
        EXPECT_EQ(a->tje->text(), "200");
        msgs->answer(ui::IDYES);
        a->btnOKClick();
        return a->result();
    });
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(10, 15, 0)));
    f->addDocument(till::CashMove::In);
    EXPECT_EQ(titles, QStringList{"入款/RK25030510002"});
    EXPECT_TRUE(msgs->saw("您确认生成入款单吗 RK25030510002？"));
    EXPECT_EQ(scalar("select crk_rq || '|' || crk_je || '|' || crk_flag || '|' || a_name from jxc_crk where gl_djh='RK25030510002'"),
              "2025-03-05 10:15:00|200|r|张");
    EXPECT_EQ(rows(f->qList), 2);  // the list ran again

    // "出款" asks its own question; a negative amount is taken as entered.
    modals.on("TF_Posxs_Crk_Add", [&](QDialog* d) {
        auto* a = static_cast<TF_Posxs_Crk_Add*>(d);
        a->FormActivate();
        titles << a->windowTitle() + QLatin1Char('/') + a->gldjh->text();
        a->tje->setText(QStringLiteral("-30"));
        msgs->answer(ui::IDYES);
        a->btnOKClick();
        return a->result();
    });
    f->addDocument(till::CashMove::Out);
    EXPECT_EQ(titles.last(), "出款/CK25030510001");
    EXPECT_TRUE(msgs->saw("您确认生成出款单 CK25030510001 吗？"));
    EXPECT_EQ(rows(f->qList), 3);
    EXPECT_DOUBLE_EQ(f->qList->query()->value(0, QStringLiteral("ckje")).toDouble(), -30);

    // 张 is 张 alone.
    f->comSyy->setCurrentIndex(f->comSyy->findText(QStringLiteral("张")));
    f->btnSearchClick();
    EXPECT_EQ(rows(f->qList), 1);

    // The print of the list.
    report::Prepared shown;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        shown = static_cast<report::PreviewDialog*>(d)->prepared();
        if (!shown.pages.isEmpty()) report::renderPageImage(shown.pages.front(), 110).save("/tmp/shots-posstats/print-crk.png");
        return int(QDialog::Rejected);
    });
    f->comSyy->setCurrentIndex(0);
    f->btnSearchClick();
    f->btnPrintClick();
    EXPECT_TRUE(shown.containsText("POS出入款单据表"));
    EXPECT_TRUE(shown.containsText("RK25030510002"));
}

TEST_F(PosCrkTest, NothingToChooseNothingSaved) {
    ScriptedModals modals;
    // Every operator disabled: the dialog has no cashier and saves nothing.
    exec(QStringLiteral("update jxc_admin set a_jyt=1"));
    modals.on("TF_Posxs_Crk_Add", [&](QDialog* d) {
        auto* a = static_cast<TF_Posxs_Crk_Add*>(d);
        a->FormActivate();
        EXPECT_EQ(a->comSyy->count(), 0);
        EXPECT_FALSE(a->btnOK->isEnabled());
        a->tje->setText(QStringLiteral("50"));
        a->btnOKClick();
        return a->result();
    });
    TF_Posxs_Crk* f = ui::ensureForm(F_Posxs_Crk);
    f->FormActivate();
    EXPECT_EQ(f->comSyy->count(), 1);  // "所有收银员" alone
    EXPECT_EQ(rows(f->qList), 1);
    f->addDocument(till::CashMove::In);
    EXPECT_EQ(countRows("jxc_crk"), 1);
    EXPECT_TRUE(msgs->shown().isEmpty());
}

TEST_F(PosCrkTest, ScreensAsUsersSeeThem) {
    const ScreenShots shots(QStringLiteral("poscrk"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    ScriptedModals modals;
    TF_Posxs_Crk* f = ui::ensureForm(F_Posxs_Crk);
    f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
    f->show();
    f->FormActivate();
    shots.take(QStringLiteral("list"));
    shots.takeForm<TF_Posxs_Crk_Add>(modals, "TF_Posxs_Crk_Add", "add");
    f->addDocument(till::CashMove::Out);
    f->hide();
}
