// The receivable and payable windows as the operator uses them: entries and
// receipts added through their dialogs (the partner's name shown is the
// one saved), audited at save only with the right, audited all at once;
// the ledger's views, its document lines and the settle dialog reached from
// it; vouchers and the ledger printed; pictures at both screen sizes.
#include "finance/yskdj.h"
#include "finance/yskgl.h"
#include "finance/yskgl_sk.h"

#include "documents/docprint.h"
#include "forms/formregistry.h"
#include "forms/pickerpanel.h"
#include "masterdata/partypicker.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/core/context.h"
#include "services/finance/arap.h"
#include "services/posting/posting.h"
#include "data/dbo.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QApplication>

using testing_support::exec;
using testing_support::scalar;
using testing_support::ScriptedModals;
using namespace finance;

namespace {

const QString kSale = QStringLiteral("XS25030510001");

class ArApFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::usePostingSettings();
        cs_shdj = QStringLiteral("False");
        cs_zerocost = QStringLiteral("True");
        cs_barunique = QStringLiteral("True");
        c_name = QStringLiteral("康宁大药房");
        testing_support::installShippedTemplates();
        testing_support::addCustomer(QStringLiteral("100002"), QStringLiteral("李四诊所"), {{"kh_jm", QStringLiteral("LSZS")}});
    }
    void TearDown() override {
        documents::SetPrintSink({});
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    static void entry(const QString& party, const QString& date, double amount) {
        const ArApSaveResult r =
            SaveArApDocument(ArApSide::Receivable, ArApDocKind::Entry, {0, party, date, amount, 0, QStringLiteral("100001"), {}, QStringLiteral("服务费")});
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_TRUE(AuditArApDocument(r.id));
    }
    // A sale of 100 paid 30, audited by the posting engine.
    static void sale() {
        testing_support::addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), {{"dw_name", QStringLiteral("盒")}});
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_yhje, ls_hkje, "
             "ls_status, ls_jsfs, ls_kmmc, ls_dhbz, hy_sn) values (?, '100001', '100001', '2025-03-05', 100, 30, '100001', '', "
             "'admin', 0, 0, 0, '1', '现金', 0, '')",
             {kSale});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, ls_tax, ls_taxdj, ls_taxje, "
             "ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, t_ph, t_yxq, t_scrq, a_name, dw_name, id3) "
             "values (?, '10000001', 10, 10, 10, 1, 100, 100, 0, 10, 0, 1, 5, 50, 0, 0, 0, 'B1', '2026-01-01', '', 'admin', '盒', 0)",
             {kSale});
        cs_kc = QStringLiteral("True");
        const Outcome o = AuditSale(kSale);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    template <class F>
    static F* openForm(F*& global) {
        F* f = ui::ensureForm(global);
        f->show();
        return f;
    }
    static void pick(masterdata::PartyPicker* p, QLineEdit* box, const QString& typed) {
        box->setText(typed);
        emit box->textEdited(typed);
        ASSERT_TRUE(p->isShown());
        p->pickCurrent();
    }
};

}  // namespace

// Adding through the dialog: the name shown is the picked partner's, the
// number the date's; without the audit right an audit at save leaves the
// entry pending and says so; "审核全部" audits what the list shows.
TEST_F(ArApFormsTest, EntriesAddedAuditedAndListed) {
    TF_Yskdj* f = openForm(F_Yskdj);
    f->btnAddClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择客户！"));
    pick(f->picker, f->tkh, QStringLiteral("LSZS"));
    EXPECT_EQ(f->chosenParty(), QStringLiteral("100002"));
    f->tkh->clear();  // the box emptied keeps the picked partner for adding
    ScriptedModals modals;
    QString shownName;
    modals.on("TF_Yskdj_Sele", [&](QDialog* d) {
        auto* s = static_cast<TF_Yskdj_Sele*>(d);
        shownName = s->lname->text();
        EXPECT_EQ(s->ldjh->text(), QStringLiteral("YS25030510001"));
        s->tdate->setDate(QDate(2025, 3, 3));
        EXPECT_EQ(s->ldjh->text(), QStringLiteral("YS25030310001"));
        s->tje->setValue(0);
        s->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("应收款不能为0！"));
        s->tje->setValue(120);
        s->btnOKClick();
        return s->result();
    });
    cs_shdj = QStringLiteral("True");
    exec("insert into jxc_role (r_sn, r_name, wlzk) values ('100009', '出纳', '1111110000000')");
    cs_cgyh = QStringLiteral("0");
    CurrentRoleCode = QStringLiteral("100009");
    f->btnAddClick();
    EXPECT_EQ(shownName, QStringLiteral("李四诊所"));
    EXPECT_EQ(scalar("select k_ghskh||'|'||k_rq||'|'||k_yfje||'|'||k_check from jxc_ysyfk_dj where gl_djh='YS25030310001'"),
              QStringLiteral("100002|2025-03-03|120|0"));
    EXPECT_EQ(msgs->last(), QStringLiteral("您没有审核应收款的权限，单据已保存为“未审核”状态！"));

    // With the right the audit at save audits the saved entry, even outside the list's period.
    CurrentRoleCode = QStringLiteral("100001");
    f->tdate1->setDate(QDate(2025, 3, 5));
    modals.on("TF_Yskdj_Sele", [&](QDialog* d) {
        auto* s = static_cast<TF_Yskdj_Sele*>(d);
        s->tdate->setDate(QDate(2025, 3, 1));
        s->tje->setValue(30);
        s->btnOKClick();
        return s->result();
    });
    f->btnAddClick();
    EXPECT_EQ(scalar("select k_check from jxc_ysyfk_dj where gl_djh='YS25030110001'"), QStringLiteral("1"));
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn='100002'"), QStringLiteral("30"));

    // "审核全部" over the list.
    f->tdate1->setDate(QDate(2025, 3, 1));
    f->FormActivate();
    f->tdate1->setDate(QDate(2025, 3, 1));
    f->btnSearchClick();
    EXPECT_TRUE(f->btnCheckAll->isEnabled());
    msgs->answer(ui::IDYES);
    f->btnCheckAllClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("审核完成，共 2 个单据，\r\n\r\n审核成功 1 个单据。"));
    EXPECT_EQ(scalar("select kh_lwje from jxc_khxx where kh_sn='100002'"), QStringLiteral("150"));
    // The right-click menu of an audited row.
    f->prepareMenu();
    EXPECT_EQ(f->miCheck->text(), QStringLiteral("取消审核(&Z)"));
    EXPECT_FALSE(f->miModi->isEnabled());
}

// Receipts: the account is required; the voucher prints to PDF.
TEST_F(ArApFormsTest, ReceiptDialogAndVoucher) {
    entry(QStringLiteral("100002"), QStringLiteral("2025-03-01"), 200);
    TF_Ysksk* f = openForm(F_Ysksk);
    pick(f->picker, f->tkh, QStringLiteral("LSZS"));
    ScriptedModals modals;
    modals.on("TF_Ysksk_Sele", [&](QDialog* d) {
        auto* s = static_cast<TF_Ysksk_Sele*>(d);
        EXPECT_EQ(s->lbalance->text(), QStringLiteral("200"));
        s->tje->setValue(80);
        s->tml->setValue(5);
        s->comZh->setCurrentIndex(-1);
        s->btnOKClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("请选择收款账户！"));
        s->comZh->setCurrentIndex(s->comZh->findText(QStringLiteral("现金")));
        s->tnote->setText(QStringLiteral("三月货款"));
        s->btnOKClick();
        return s->result();
    });
    f->btnAddClick();
    const qint64 id = scalar("select id from jxc_ysyfk_dj where gl_djh='SK25030510001'").toLongLong();
    ASSERT_GT(id, 0);
    const QString pdf = QDir(os::programDir()).filePath(QStringLiteral("ysyfskd.pdf"));
    report::Report r;
    db::Query q(MainDb(), QStringLiteral("Q_GoodsPrin"));
    ASSERT_TRUE(f->loadVoucher(id, r, q));
    EXPECT_EQ(r.variable(QStringLiteral("yf")), QStringLiteral("捌拾元整"));
    EXPECT_EQ(r.variable(QStringLiteral("ysyfje")), QStringLiteral("200"));  // the balance, the pending receipt not in it
    ASSERT_TRUE(r.exportPdf(pdf));
    if (const QByteArray shots = qgetenv("STOCKARA_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("arap-voucher.pdf")));
}

// The ledger: opening rows and movements, lines of a sale, the summary;
// the settle dialog opened from a sale still owed, the list read again
// after it saved.
TEST_F(ArApFormsTest, LedgerViewsAndSettling) {
    entry(QStringLiteral("100001"), QStringLiteral("2025-02-10"), 50);
    sale();
    TF_Yskgl* f = openForm(F_Yskgl);
    f->btnSearchClick();
    ASSERT_EQ(f->detail->grid()->rowCount(), 2);
    EXPECT_EQ(f->detail->value(QStringLiteral("k_djtxt")), QStringLiteral("期初应收"));
    f->detail->grid()->setCurrentRow(1);
    f->showLines();
    EXPECT_EQ(f->lLines->text(), QStringLiteral("单据详细信息：") + kSale + QStringLiteral("  普通客户"));
    EXPECT_EQ(f->lines->grid()->rowCount(), 1);
    EXPECT_TRUE(f->detail->grid()->cellTextColor(1, QStringLiteral("k_ljje")) == QColor(Qt::red) ||
                f->detail->grid()->cellTextColor(1, QStringLiteral("k_ljje")).red() > 150);
    // The footer's sums come after the first page, from the counting statement.
    QCoreApplication::processEvents();
    EXPECT_TRUE(f->detail->grid()->footerText(QStringLiteral("k_qcje")).contains(QStringLiteral("50")));
    EXPECT_TRUE(f->detail->grid()->footerText(QStringLiteral("k_yfje")).contains(QStringLiteral("100")));

    // A name typed without picking stands for no partner: the search asks
    // for one and the list stays as it was.
    f->tkh->setText(QStringLiteral("李四"));
    f->btnSearchClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择客户！"));
    EXPECT_EQ(f->detail->grid()->rowCount(), 2);
    pick(f->picker, f->tkh, QStringLiteral("LSZS"));
    EXPECT_EQ(f->detail->grid()->rowCount(), 0);
    f->tkh->clear();
    f->btnSearchClick();
    ASSERT_EQ(f->detail->grid()->rowCount(), 2);
    f->detail->grid()->setCurrentRow(1);

    ScriptedModals modals;
    double proposed = 0;
    modals.on("TF_Yskgl_Sk", [&](QDialog* d) {
        auto* s = static_cast<TF_Yskgl_Sk*>(d);
        s->FormActivate();
        proposed = s->tje->value();
        s->tje->setValue(90);
        s->btnSaveClick();
        return s->result();
    });
    f->btnSettleClick();
    EXPECT_NEAR(proposed, 70, 1e-9);
    EXPECT_EQ(scalar("select ls_hkje from jxc_lsxsd where gl_djh=?", {kSale}), QStringLiteral("90"));
    msgs->clear();
    f->btnSettleClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("该单据不欠款，不需要收款！"));

    f->rbSummary->click();
    ASSERT_EQ(f->summary->grid()->rowCount(), 1);
    EXPECT_EQ(f->summary->value(QStringLiteral("wfje")).toDouble(), 120);
    f->btnSettleClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("收款只能在“明细表”进行！"));

    // The detail printed to PDF.
    f->rbDetail->click();
    const QString pdf = QDir(os::programDir()).filePath(QStringLiteral("yskmxb.pdf"));
    report::Report r;
    ASSERT_TRUE(f->loadPrint(r));
    ASSERT_TRUE(r.exportPdf(pdf));
    if (const QByteArray shots = qgetenv("STOCKARA_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("arap-ledger.pdf")));
}

// The settle dialog of a sale owing 70, typed into as the operator does;
// another operator settles the 70 before F5 is pressed: the save is
// refused with the figure owed now, and the dialog stays open showing it.
TEST_F(ArApFormsTest, SettleDialogShowsWhatAnotherOperatorLeftOwed) {
    sale();
    TF_Yskgl_Sk* d = ui::ensureForm(F_Yskgl_Sk);
    d->setFormArgs({QStringLiteral("sk"), kSale});
    d->show();
    d->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_EQ(d->lhkje->text(), QStringLiteral("0.00"));
    ASSERT_EQ(QApplication::focusWidget(), d->tje);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("70"));
    QCoreApplication::processEvents();
    EXPECT_NEAR(d->tje->value(), 70, 1e-9);
    // Meanwhile at another desk.
    SettleInput other{kSale, 70, QStringLiteral("100001"), QStringLiteral("现金"), QStringLiteral("2025-03-05"), {}};
    other.owedSeen = 70;
    ASSERT_TRUE(SettleDocument(ArApSide::Receivable, other).outcome);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(msgs->last(), QStringLiteral("单据：") + kSale + QStringLiteral("，未收金额已变为：0，本次操作未执行！"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->lhkje->text(), QStringLiteral("70.00"));
    EXPECT_NEAR(d->tje->value(), 0, 1e-9);
    EXPECT_EQ(scalar("select ls_hkje from jxc_lsxsd where gl_djh=?", {kSale}), QStringLiteral("70"));
    EXPECT_EQ(scalar("select count(*) from jxc_ysyfk_dj where gl_djh2=?", {kSale}), QStringLiteral("1"));
    d->hide();
}

// Without the right to change receipt and payment dates (wlzk 11) their
// dialogs keep today's date; entries keep their date box.
TEST_F(ArApFormsTest, ReceiptDateOnlyWithTheRight) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        if (!right) testing_support::loginClerk(QStringLiteral("wlzk"), QStringLiteral("1111111111"));
        else testing_support::loginAdministrator();
        TF_Ysksk_Sele* receipt = ui::ensureForm(F_Ysksk_Sele);
        receipt->prepareAdd(QStringLiteral("100002"));
        EXPECT_EQ(receipt->tdate->isEnabled(), right);
        EXPECT_EQ(receipt->tdate->date(), QDate(2025, 3, 5));
        TF_Yfkfk_Sele* payment = ui::ensureForm(F_Yfkfk_Sele);
        payment->prepareAdd(QStringLiteral("100001"));
        EXPECT_EQ(payment->tdate->isEnabled(), right);
        TF_Yskdj_Sele* entry = ui::ensureForm(F_Yskdj_Sele);
        entry->prepareAdd(QStringLiteral("100002"));
        EXPECT_TRUE(entry->tdate->isEnabled());
    }
}

TEST_F(ArApFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("arap"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    entry(QStringLiteral("100001"), QStringLiteral("2025-02-10"), 50);
    entry(QStringLiteral("100002"), QStringLiteral("2025-03-02"), 80);
    sale();
    TF_Yskgl* l = openForm(F_Yskgl);
    l->btnSearchClick();
    l->detail->grid()->setCurrentRow(1);
    l->showLines();
    shots.take(QStringLiteral("yskgl-detail"));
    l->rbSummary->click();
    shots.take(QStringLiteral("yskgl-summary"));
    ScriptedModals modals;
    shots.takeDialog(modals, "TF_Yskgl_Sk", "yskgl-sk", [](QDialog* d) {
        static_cast<TF_Yskgl_Sk*>(d)->setFormArgs({QStringLiteral("sk"), kSale});
        static_cast<TF_Yskgl_Sk*>(d)->FormActivate();
    });
    forms::OpenForm(QStringLiteral("TF_Yskgl_Sk"), {}, {}, {QStringLiteral("sk"), kSale});
    l->hide();
    TF_Yfkgl* p = openForm(F_Yfkgl);
    shots.take(QStringLiteral("yfkgl-detail"));
    p->hide();
    TF_Yskdj* e = openForm(F_Yskdj);
    e->tdate1->setDate(QDate(2025, 2, 1));
    e->btnSearchClick();
    shots.take(QStringLiteral("yskdj"));
    e->chooseParty(QStringLiteral("100002"), QStringLiteral("李四诊所"));
    shots.takeDialog(modals, "TF_Yskdj_Sele", "yskdj-sele", [](QDialog* d) {
        static_cast<TF_Yskdj_Sele*>(d)->prepareAdd(QStringLiteral("100002"));
    });
    e->btnAddClick();
    e->hide();
    TF_Ysksk* r = openForm(F_Ysksk);
    shots.take(QStringLiteral("ysksk"));
    shots.takeDialog(modals, "TF_Ysksk_Sele", "ysksk-sele", [](QDialog* d) {
        static_cast<TF_Ysksk_Sele*>(d)->prepareAdd(QStringLiteral("100002"));
    });
    r->chooseParty(QStringLiteral("100002"), QStringLiteral("李四诊所"));
    r->btnAddClick();
    r->hide();
}
