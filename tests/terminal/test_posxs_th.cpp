// The till's return dialogs over a sale paid at the checkout (loading,
// quantities, the refund dialog, the save and its ticket, closing with
// staged lines, the picker), the handover dialog (totals, confirmation,
// the record it prints, the history), the cashier detail and the cash
// moves. Screenshots and the handover ticket's picture when asked for.
#include "data/datamodule.h"
#include "forms/formregistry.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/core/comm.h"
#include "services/terminal/checkout.h"
#include "services/terminal/handover.h"
#include "services/terminal/till.h"
#include "support/posting_settings.h"
#include "support/scripted.h"
#include "support/screenshots.h"
#include "support/typedbyhand.h"
#include "terminal/posxs_ck.h"
#include "terminal/posxs_hb.h"
#include "terminal/posxs_rk.h"
#include "terminal/posxs_syymx.h"
#include "terminal/posxs_th.h"
#include "terminal/posxs_thimport.h"
#include "terminal/posxs_thje.h"
#include "terminal/tillshop.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace testing_support;

namespace {

// Tests the till's dialogs around a finished sale: taking goods back, paying the refund, handing
// over the shift, moving cash in and out, and the cashier's detail. paidSale() creates the sales
// through the checkout services without the sales screen; the dialogs are then worked through
// their fields, keys and buttons, and modal ones are answered by handlers registered beforehand. A
// return passes through two states: loading a sale stages its lines under the dialog's return
// number, and only a confirmed refund turns them into a posted return. Results are read back from
// the database as well as from the widgets.
const QString kThWarehouse = QStringLiteral("100001");
const QString kThGoods = QStringLiteral("10000001");

class TillReturnDialogTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        settings();
        addTillGoods(kThGoods, kThWarehouse,
                     {{"g_jm", QStringLiteral("AMXL")}, {"color_name", QStringLiteral("国药准字H13023964")}});
        exec(QStringLiteral("delete from jxc_posprint"));
        // pp_kd 1 selects the wide ticket; HandoverTicketPicture switches it to 0 for 58 mm. The
        // table is emptied first so this row is the only one.
        exec(QStringLiteral("insert into jxc_posprint (pp_zjdy, pp_fs, pp_kd, pp_bzxx, pp_bt1) values (0,'1',1,0,'康宁大药房')"));
    }
    void TearDown() override {
        for (const QString& key : forms::RegisteredForms()) forms::ReleaseForm(key);
        ui::releaseForm(F_Posxs_Thje);
        ScriptedOperatorFixture::TearDown();
    }
    static void settings() { useTillDialogSettings(); }
    // A sale paid at the checkout: `qty` x 22.
    static QString paidSale(double qty) {
        // One line of `qty` packs, paid in cash to the exact due: paidSale(3) makes 3 x 22 = 66
        // due and 66 cash, no change. `no` goes to AddTicketLine() by pointer, so the payment uses
        // whatever number that call leaves in it.
        QString no = till::NewTicketNumber();
        till::TicketLine l;
        l.goods = kThGoods;
        l.unit = QStringLiteral("盒");
        l.price = 22;
        l.quantity = qty;
        l.amount = 22 * qty;
        l.listPrice = 22;
        EXPECT_TRUE(till::AddTicketLine(l, &no).ok());
        till::Payment p;
        p.ticket = no;
        p.warehouse = kThWarehouse;
        p.guide = QStringLiteral("100001");
        p.due = 22 * qty;
        p.tenders.cash = 22 * qty;
        const Outcome o = till::Checkout(p);
        EXPECT_TRUE(o.ok()) << o.text().toStdString();
        return no;
    }
    TF_Posxs_Th* returnDialog() {
        TF_Posxs_Th* d = ui::ensureForm(F_Posxs_Th);
        d->FormActivate();
        return d;
    }
    // Puts in the sale's number and presses Enter, so the dialog's own lookup runs and stages the
    // lines that can still be returned.
    static void load(TF_Posxs_Th* d, const QString& sale) {
        d->txsdh->setText(sale);
        QTest::keyClick(d->txsdh, Qt::Key_Return);
    }
};

TEST_F(TillReturnDialogTest, LoadChangeRefundAndSave) {
    const QString sale = paidSale(3);
    TF_Posxs_Th* d = returnDialog();
    EXPECT_TRUE(d->gldjh->text().startsWith(QStringLiteral("XT250305")));
    load(d, QStringLiteral("XS25030519999"));
    EXPECT_EQ(msgs->last(), QStringLiteral("该销售单不存在！"));
    EXPECT_TRUE(d->txsdh->text().isEmpty());
    load(d, sale);
    EXPECT_EQ(d->qryLines->recordCount(), 1);
    EXPECT_EQ(d->pos_xsrq->text().left(10), QStringLiteral("2025-03-05"));
    // The quantity panel: 4 of 3 refused, then 2.
    d->btnSlClick();
    // The dialog itself is not shown in this test, so isVisible() stays false for its children;
    // isHidden() tells whether the panel was opened.
    EXPECT_TRUE(d->pnlSl->isVisible() || !d->pnlSl->isHidden());
    EXPECT_EQ(d->ysl->text(), QStringLiteral("3"));
    d->txsl->setText(QStringLiteral("4"));
    d->btnOk2Click();
    EXPECT_EQ(msgs->last(), QStringLiteral("退货数量不能大于销售数量！"));
    d->txsl->setText(QStringLiteral("2"));
    d->btnOk2Click();
    EXPECT_TRUE(d->pnlSl->isHidden());
    EXPECT_EQ(d->cxGrid->footerText(QStringLiteral("th_zje")), QStringLiteral("44.00"));

    // The refund dialog: short is refused, Esc leaves the lines staged.
    ScriptedModals modals;
    // The handler stands in for the cashier and must be registered before btnOkClick(), which
    // opens the refund dialog. Its return value is the dialog's result: Rejected makes
    // btnOkClick() return false and keeps the staged line.
    modals.on(QStringLiteral("TF_Posxs_Thje"), [](QDialog* dlg) {
        auto* j = static_cast<TF_Posxs_Thje*>(dlg);
        EXPECT_EQ(j->posyfje->text(), QStringLiteral("44.00"));
        EXPECT_FALSE(j->tczk->isEnabled());  // no member
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(d->btnOkClick());
    EXPECT_EQ(till::ReturnLineCount(d->returnNo()), 1);
    // Registered under the same name, this handler answers the next opening. The tenders are set
    // against 44: 20 cash + 20 card leaves -4.00 and is refused, 20 + 30 gives 6.00 back. The
    // result follows confirmed(), so a refund still refused at the end would come back as
    // Rejected.
    modals.on(QStringLiteral("TF_Posxs_Thje"), [this](QDialog* dlg) {
        auto* j = static_cast<TF_Posxs_Thje*>(dlg);
        j->tfkje->setText(QStringLiteral("20"));
        j->tyhk->setText(QStringLiteral("20"));
        EXPECT_EQ(j->zlje->text(), QStringLiteral("-4.00"));
        j->btnOkClick();
        EXPECT_EQ(msgs->last(), QStringLiteral("付款金额不足，不能保存！"));
        j->tyhk->setText(QStringLiteral("30"));
        EXPECT_EQ(j->zlje->text(), QStringLiteral("6.00"));
        j->tnote->setText(QStringLiteral("包装破损"));
        j->btnOkClick();
        return j->confirmed() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // Taken before the save, because a posted return is followed at once by a new number.
    const QString no = d->returnNo();
    EXPECT_TRUE(d->btnOkClick());
    EXPECT_EQ(d->postedNo(), no);
    EXPECT_EQ(countRows(QStringLiteral("jxc_xsthd"), QStringLiteral("gl_djh=? and th_status=1"), {no}), 1);
    // A return is booked among the sales with the signs turned: -44 due, -20 cash, -30 card, while
    // the change keeps its plus sign, so -20 - 30 + 6 = -44.
    EXPECT_EQ(scalar(QStringLiteral("select pos_yfje || '/' || pos_xj || '/' || pos_yhk || '/' || pos_zlje || '/' || "
                                    "pos_note from jxc_posxsd where gl_djh=?"),
                     {no}),
              QStringLiteral("-44/-20/-30/6/包装破损"));
    // A fresh return started; the same sale offers only what is left.
    EXPECT_NE(d->returnNo(), no);
    // Earlier returns count against the sale: 3 sold less 2 returned leaves 1.
    load(d, sale);
    EXPECT_EQ(d->qryLines->value(0, QStringLiteral("th_zhje")).toDouble(), 1);
}

// The refund's tenders read as the checkout's: every amount with the price
// decimals, also the stored value held to the refund.
// The tenders are money at the till: written with the payment decimals
// (cs_posfkws), whatever the price decimals are.
TEST_F(TillReturnDialogTest, TheRefundsTendersShowThePaymentDecimals) {
    struct Case {
        const char* decimals;
        double refund;
        const char* due;
        const char* zero;
    };
    const QString kept = cs_posfkws;
    // Four price decimals differ from the payment decimals of all three cases, so a tender written
    // with them would read 44.0000 and fail.
    PriceDecimals = 4;
    // Each case gives the payment decimals, the refund, and how that refund and a zero must read:
    // with one decimal, 12.5 and 0.0.
    for (const Case& c : {Case{"2", 44, "44.00", "0.00"}, Case{"1", 12.5, "12.5", "0.0"}, Case{"0", 7, "7", "0"}}) {
        SCOPED_TRACE(c.decimals);
        cs_posfkws = QString::fromLatin1(c.decimals);
        TF_Posxs_Thje* j = ui::ensureForm(F_Posxs_Thje);
        j->prepare(c.refund, true);
        EXPECT_EQ(j->tfkje->text(), QString::fromLatin1(c.due));
        for (QLineEdit* e : {j->tczk, j->tyhk, j->tdjq, j->twxje, j->tzfbje})
            EXPECT_EQ(e->text(), QString::fromLatin1(c.zero)) << e->objectName().toStdString();
        // Stored value above the refund is cut back to it, in the first case from 1000 to 44.00,
        // and the cut amount must carry the payment decimals too.
        j->tczk->setText(QStringLiteral("1000"));
        EXPECT_EQ(j->tczk->text(), QString::fromLatin1(c.due));
    }
    // Both settings are globals that outlive the test, so they are put back for the tests that
    // follow.
    cs_posfkws = kept;
    PriceDecimals = 2;
}

TEST_F(TillReturnDialogTest, ClosingWithStagedLinesAsksWhatToDo) {
    const QString sale = paidSale(2);
    TF_Posxs_Th* d = returnDialog();
    // Shown for real, since the test reads isVisible() to learn whether reject() closed the
    // dialog.
    d->show();
    load(d, sale);
    const QString no = d->returnNo();
    // The scripted answer has to be set before reject() asks. Cancel keeps the dialog open; No
    // drops the staged lines, closes it and posts nothing.
    msgs->answer(ui::IDCANCEL);
    d->reject();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(msgs->last(), QStringLiteral("列表中有退货商品，是否退货？"));
    msgs->answer(ui::IDNO);
    d->reject();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(till::ReturnLineCount(no), 0);
    EXPECT_EQ(countRows(QStringLiteral("jxc_xsthd")), 0);
}

TEST_F(TillReturnDialogTest, ThePickerPutsTheChosenSaleIntoTheReturn) {
    const QString sale = paidSale(2);
    // A second row in jxc_posxsd, with the note 'gd', proves that the picker filters: two rows in
    // the table, one in its list.
    exec(QStringLiteral("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_note, a_name) values "
                        "('XS25030519998','2025-03-05 10:00:00',40,'gd','admin')"));
    TF_Posxs_ThImport* p = ui::ensureForm(F_Posxs_ThImport);
    p->FormActivate();
    EXPECT_EQ(p->qryList->recordCount(), 1);  // the held ticket is no sale
    EXPECT_EQ(p->qryLines->recordCount(), 1);
    p->tkey->setText(QStringLiteral("nothing"));
    p->btnSearchClick();
    EXPECT_EQ(p->qryList->recordCount(), 0);

    TF_Posxs_Th* d = returnDialog();
    ScriptedModals modals;
    // FormActivate() loads the list before btn_OK3Click() takes the sale from it; with only one
    // real sale to list, the choice is certain.
    modals.on(QStringLiteral("TF_Posxs_ThImport"), [](QDialog* dlg) {
        auto* i = static_cast<TF_Posxs_ThImport*>(dlg);
        i->FormActivate();
        i->btn_OK3Click();
        return int(QDialog::Accepted);
    });
    d->btnImportClick();
    EXPECT_EQ(d->txsdh->text(), sale);
    EXPECT_EQ(d->qryLines->recordCount(), 1);
    till::DiscardReturn(d->returnNo());
}

TEST_F(TillReturnDialogTest, HandoverCashMovesAndCashierDetail) {
    paidSale(3);  // 66 in cash
    auto* rk = ui::ensureForm(F_Posxs_Rk);
    rk->FormActivate();
    EXPECT_EQ(rk->gldjh->text(), QStringLiteral("RK25030510001"));
    rk->tje->setText(QStringLiteral("100"));
    QTest::keyClick(rk->tje, Qt::Key_Return);
    EXPECT_EQ(rk->savedNumber(), QStringLiteral("RK25030510001"));
    auto* ck = ui::ensureForm(F_Posxs_Ck);
    ck->FormActivate();
    EXPECT_EQ(ck->windowTitle(), QStringLiteral("出款"));
    ck->tje->setText(QStringLiteral("30"));
    ck->btnOKClick();
    EXPECT_EQ(ck->savedNumber(), QStringLiteral("CK25030510001"));

    auto* hb = ui::ensureForm(F_Posxs_Hb);
    hb->setFormArgs({QStringLiteral("pos"), QStringLiteral("2025-03-05 08:00:00")});
    hb->FormActivate();
    EXPECT_EQ(hb->totals.value(QStringLiteral("jb_xsje"))->text(), QStringLiteral("66"));
    EXPECT_EQ(hb->totals.value(QStringLiteral("jb_rkje"))->text(), QStringLiteral("100"));
    EXPECT_EQ(hb->totals.value(QStringLiteral("jb_ckje"))->text(), QStringLiteral("30"));
    EXPECT_EQ(hb->totals.value(QStringLiteral("jb_yjje"))->text(), QStringLiteral("136"));  // 66 + 100 - 30
    EXPECT_EQ(hb->totals.value(QStringLiteral("expectedCash"))->text(), QStringLiteral("136"));  // all of it cash
    // The amount handed in is proposed as the expected cash, 136; the test then overwrites it with
    // a different count.
    EXPECT_EQ(hb->tsjje->text(), QStringLiteral("136"));
    hb->tsjje->setText(QStringLiteral("135.5"));
    // With No nothing is written and the form has no result, so the same dialog can be saved again
    // with Yes.
    msgs->answer(ui::IDNO);
    hb->btnOKClick();
    EXPECT_EQ(countRows(QStringLiteral("jxc_poshb")), 0);
    EXPECT_FALSE(hb->formResult().isValid());
    msgs->answer(ui::IDYES);
    hb->btnOKClick();
    EXPECT_EQ(hb->formResult().toString(), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("select jb_yjje || '/' || jb_sjje || '/' || jb_begintime from jxc_poshb where id=?"),
                     {hb->savedId()}),
              QStringLiteral("136/135.5/2025-03-05 08:00:00"));
    hb->pages->setCurrentIndex(1);
    EXPECT_EQ(hb->qryHb->recordCount(), 1);

    auto* mx = ui::ensureForm(F_Posxs_Syymx);
    mx->FormActivate();
    EXPECT_EQ(mx->windowTitle(), QStringLiteral("打印当前收银员“admin”明细"));
    // The two cash moves add no row here: the one row is the article sold, 3 packs.
    ASSERT_EQ(mx->qryMx->recordCount(), 1);
    EXPECT_EQ(mx->qryMx->value(0, QStringLiteral("sl")).toDouble(), 3);
    installShippedTemplates();
    report::Report r;
    EXPECT_TRUE(mx->prepareReport(r));
}

// ------------------------------------------------------------ pictures

// Texts typed as a cashier types them into the return's "新  数  量：" (Enter
// confirms) and the handover's "实交款额：" (F5 confirms): each key stays as
// typed ("1e1" is not made 11, "2,5" not 25, a third place not cut off) and
// what is no figure is refused naming the field; the line and the handover
// stay as they were.
TEST_F(TillReturnDialogTest, TheReturnsQuantityAndTheHandedInAmountKeepWhatWasTyped) {
    const QString sale = paidSale(3);
    TF_Posxs_Th* d = returnDialog();
    ShowActive(d);
    load(d, sale);
    const QString returned = d->cxGrid->footerText(QStringLiteral("th_zje"));
    const auto refused = [](const char* field, const char* typed) {
        // Of the texts used, only 1.234 is a plain number and fails for its third decimal; the
        // others must be refused as not numeric, though a C-style parser would take 1e1 as 10 and
        // 0x10 as 16.
        return QString::fromLatin1(typed) == QLatin1String("1.234")
                   ? QStringLiteral("“%1”最多只能有2位小数，请重新输入！").arg(QString::fromUtf8(field))
                   : QStringLiteral("“%1”必须是数字，请重新输入！").arg(QString::fromUtf8(field));
    };
    const char* texts[] = {"1e1", "2,5", "0x10", "1.234"};
    for (const char* typed : texts) {
        SCOPED_TRACE(typed);
        // The focus goes back to the grid so that each round starts from the list. RetypeFocused()
        // types wherever the focus is, hence the assertion that F4 put it into txsl.
        d->cxGrid->setFocus();
        PressKey(Qt::Key_F4);
        ASSERT_EQ(QApplication::focusWidget(), d->txsl);
        RetypeFocused(QString::fromLatin1(typed));
        EXPECT_EQ(d->txsl->text(), QString::fromLatin1(typed));
        msgs->clear();
        PressKey(Qt::Key_Return);
        EXPECT_EQ(msgs->texts(), QStringList{refused("新数量", typed)});
        EXPECT_FALSE(d->pnlSl->isHidden());
        PressKey(Qt::Key_Escape);
    }
    EXPECT_EQ(d->cxGrid->footerText(QStringLiteral("th_zje")), returned);
    // Hidden and not closed through reject(), which would ask about the staged line.
    d->hide();

    auto* hb = ui::ensureForm(F_Posxs_Hb);
    hb->setFormArgs({QStringLiteral("pos"), QStringLiteral("2025-03-05 08:00:00")});
    ShowActive(hb);
    for (const char* typed : texts) {
        SCOPED_TRACE(typed);
        RetypeInto(hb->tsjje, QString::fromLatin1(typed));
        EXPECT_EQ(hb->tsjje->text(), QString::fromLatin1(typed));
        msgs->clear();
        PressKey(Qt::Key_F5);
        EXPECT_EQ(msgs->texts(), QStringList{refused("实交款额", typed)});
    }
    EXPECT_EQ(countRows(QStringLiteral("jxc_poshb")), 0);
    hb->hide();
}

TEST_F(TillReturnDialogTest, HandoverTicketPicture) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) GTEST_SKIP() << "pdftoppm missing";
    installShippedTemplates();
    paidSale(3);
    ASSERT_TRUE(till::SaveCashMove(till::CashMove::In, 100).outcome);
    const QString start = QStringLiteral("2025-03-05 08:00:00"), end = QStringLiteral("2025-03-05 18:00:00");
    const till::HandoverTotals t = till::ComputeHandoverTotals(QStringLiteral("admin"), start, end);
    // t.due() is handed in as the counted amount, so expected and handed-in sums agree: 66 from
    // the sale + 100 put in = 166.
    const till::SavedHandover s =
        till::SaveHandover({start, end, QStringLiteral("admin"), t, t.due(), QStringLiteral("交班正常")});
    ASSERT_TRUE(s.outcome);
    const QString folder =
        qEnvironmentVariableIsSet("STOCKARA_SHOTS") ? qEnvironmentVariable("STOCKARA_SHOTS") : programDir();
    // One saved handover is printed on both widths; the setting is changed before
    // PrepareHandoverTicket() runs, so each report is prepared under its own width.
    for (const int kd : {1, 0}) {
        exec(QStringLiteral("update jxc_posprint set pp_kd=?"), {kd});
        report::Report r;
        ASSERT_TRUE(till::PrepareHandoverTicket(r, s.id));
        EXPECT_EQ(r.variable(QStringLiteral("yjje")), QStringLiteral("166"));
        const QString pdf = folder + QStringLiteral("/till-handover-") + (kd == 0 ? QStringLiteral("58") : QStringLiteral("80")) +
                            QStringLiteral(".pdf");
        QString error;
        ASSERT_TRUE(r.exportPdf(pdf, &error)) << error.toStdString();
        QProcess p;
        // -singlefile makes pdftoppm write one picture without a page number, so its name is the
        // PDF's path less the four characters .pdf, plus .png.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                            QStringLiteral("-singlefile"), pdf, pdf.chopped(4)});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_TRUE(QFile::exists(pdf.chopped(4) + QStringLiteral(".png")));
    }
}

TEST_F(TillReturnDialogTest, Screenshots) {
    const ScreenShots shots(QStringLiteral("till-return"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    const QString sale = paidSale(3);
    // A second sale gives the picker more than one row to show.
    paidSale(1);
    ScriptedModals modals;
    TF_Posxs_Th* d = returnDialog();
    d->show();
    load(d, sale);
    shots.take(QStringLiteral("return"));
    d->btnSlClick();
    shots.take(QStringLiteral("quantity"));
    d->pnlSl->hide();
    // The handler runs in place of the dialog's modal loop, so it shows the dialog itself for the
    // picture. Rejecting the refund keeps the lines staged, which is why they are discarded
    // further down.
    modals.on(QStringLiteral("TF_Posxs_Thje"), [&](QDialog* dlg) {
        dlg->show();
        shots.take(QStringLiteral("refund"));
        dlg->hide();
        return int(QDialog::Rejected);
    });
    d->btnOkClick();
    MayViewSalePrice = true;  // a cashier sees the amounts
    modals.on(QStringLiteral("TF_Posxs_ThImport"), [&](QDialog* dlg) {
        dlg->show();
        static_cast<TF_Posxs_ThImport*>(dlg)->FormActivate();
        shots.take(QStringLiteral("picker"));
        dlg->hide();
        return int(QDialog::Rejected);
    });
    d->btnImportClick();
    till::DiscardReturn(d->returnNo());
    d->hide();
    ASSERT_TRUE(till::SaveCashMove(till::CashMove::In, 100).outcome);
    auto* hb = ui::ensureForm(F_Posxs_Hb);
    hb->setFormArgs({QStringLiteral("pos"), QStringLiteral("2025-03-05 08:00:00")});
    hb->show();
    shots.take(QStringLiteral("handover"));
    hb->pages->setCurrentIndex(1);
    shots.take(QStringLiteral("handover-history"));
    hb->hide();
    auto* mx = ui::ensureForm(F_Posxs_Syymx);
    mx->show();
    shots.take(QStringLiteral("cashier-detail"));
    mx->hide();
    auto* rk = ui::ensureForm(F_Posxs_Rk);
    rk->show();
    shots.take(QStringLiteral("cash-in"));
    rk->hide();
}

}  // namespace
