// The goods-receipt window driven as the storeman works it, with the
// goods-receipt step on: an audited purchase receipt's lines picked (the
// line dialog refusing more than is open), scanned and taken whole, the
// document saved, audited from the pending page, printed, un-audited from
// the query page; a second document receiving the same open quantity is
// refused at its audit with nothing changed; the rest of a receipt
// cancelled from the page of receipts awaiting stock-in.
#include "documents/barcodepanel.h"
#include "documents/docprint.h"
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"
#include "purchasing/purchasewindow.h"
#include "services/core/comm.h"
#include "services/documents/docentry.h"
#include "services/purchasing/goodsreceipt.h"
#include "services/posting/posting.h"
#include "support/screenshots.h"
#include "support/steppick.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace purchase_tests;

const QString CJ1 = QStringLiteral("CJ25030210001");
const QString CJ2 = QStringLiteral("CJ25030310001");

class CgrkTest : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_sprk = QStringLiteral("True");
        cs_kp = QStringLiteral("False");
        cs_tmzdsc = QStringLiteral("False");
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) values (?, '箱', '6901-BOX', 10)", {G1});
        RefreshDailyStockTotals(QStringLiteral("2025-03"));
        // CJ1: 10 boxes of capsules and 4 cartons (of 10) of tablets; CJ2: 5 capsules.
        receipt(CJ1, QStringLiteral("2025-03-02"),
                {{G1, QStringLiteral("盒"), 10, 1, QStringLiteral("6901")}, {G2, QStringLiteral("箱"), 4, 10, QStringLiteral("6902")}});
        receipt(CJ2, QStringLiteral("2025-03-03"), {{G1, QStringLiteral("盒"), 5, 1, QStringLiteral("6901")}});
    }

    struct Line {
        QString goods, unit;
        double qty, factor;
        QString barcode;
    };
    // An audited purchase receipt into the default warehouse from the
    // default supplier: with the step on it raises the book quantity only.
    void receipt(const QString& no, const QString& date, const QVector<Line>& lines) {
        double due = 0;
        for (const Line& l : lines) due += l.qty * 5;
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_yhje, "
             "j_hkje, j_status, j_checker, j_chkrq, j_jsfs, j_kmmc, j_fpje, j_fpno, j_yf, j_bzf, j_yffs, j_th) "
             "values (?,'100001','100001',?,?,?,'100001','三月到货',?,'',0,0,0,'','',1,'现金',0,'',0,0,'',0)",
             {no, date, due, due, CurrentOperatorName});
        for (const Line& l : lines)
            exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, "
                 "jh_dzl, jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, gl_djh2, id3, dw_name, g_sptm) "
                 "values (?,?,5,?,?,?,?,0,5,0,1,0,0,'','B1','2027-01','2025-01-01',?,'',0,?,?)",
                 {no, l.goods, l.qty, l.qty * l.factor, l.qty * 5, l.qty * 5, CurrentOperatorName, l.unit, l.barcode});
        ASSERT_TRUE(AuditPurchaseReceipt(no));
    }

    TF_Cgrk* open() {
        TF_Cgrk* f = ui::ensureForm(F_Cgrk);
        f->FormActivate();
        return f;
    }
    static double shelf(const QString& goods) {
        return num("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
    static double book(const QString& goods) {
        return num("select coalesce(sum(kc_zsl),0) from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
    static double received(const QString& no, const QString& goods) {
        return num("select jh_rksl from jxc_jhsp where j_sn=? and g_sn=?", {no, goods});
    }
    // Picks the purchase-receipt line of `goods` in CJ1 through the line
    // dialog with the quantities tried in turn (the last one accepted or
    // not), then confirms the picker.
    static void pickThrough(ScriptedModals& modals, const QString& goods, const QStringList& tries) {
        testing_support::PickStepLine(modals, QStringLiteral("TF_Cgrk_Add"), QStringLiteral("TF_Cgrk_Sele"), goods, tries,
                                      QStringLiteral("j_sn"), CJ1);
    }
};

}  // namespace

// Picked, scanned, saved, audited, printed and taken back: the shelf, the
// goods' stock, the batch and the receipt's progress follow each step.
TEST_F(CgrkTest, EnterFromAnAuditedReceiptSaveAuditPrintAndUnaudit) {
    EXPECT_DOUBLE_EQ(book(G1), 15);
    EXPECT_DOUBLE_EQ(shelf(G1), 0);
    ScriptedModals modals;
    TF_Cgrk* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("商品入库"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("RK25030510001"));
    EXPECT_EQ(f->cxPage->count(), 4);
    // Quantities only: the total shown, no settlement, account or paid amount.
    EXPECT_TRUE(f->tyfje->isVisibleTo(f));
    for (QWidget* w : {static_cast<QWidget*>(f->comJsfs), static_cast<QWidget*>(f->comKmmc),
                       static_cast<QWidget*>(f->tsfje), static_cast<QWidget*>(f->btn_Date)})
        EXPECT_FALSE(w->isVisibleTo(f)) << w->objectName().toStdString();

    // The capsules of CJ1: 11 is more than the 10 open, 7 is taken.
    pickThrough(modals, G1, {QStringLiteral("11"), QStringLiteral("0"), QStringLiteral("7")});
    f->btnAddClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("入库数量不能大于进货数量！")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("数量不能为0！")));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("rk_sl")).asFloat(), 7);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("j_sn")).asString(), CJ1);

    // The tablets scanned: one carton of 10; a second scan is the same line.
    scan(f, QStringLiteral("6902，批号B1"));
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rksp where g_sn=?", {G2}), 10);
    scan(f, QStringLiteral("6902"));
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    scan(f, QStringLiteral("7777"));
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("没有找到与该条码匹配的商品")));
    EXPECT_EQ(f->tyfje->text().toDouble(), 8);

    // The tablets' line edited on the entry: 3 cartons.
    f->entryLines()->locate(QStringLiteral("g_sn"), G2);
    f->cxGrid1->setCurrentRow(f->entryLines()->recNo());
    modals.on(QStringLiteral("TF_Cgrk_Sele"), [](QDialog* d) {
        auto* s = static_cast<TF_Cgrk_Sele*>(d);
        s->FormActivate();
        EXPECT_EQ(s->tgldjh->text(), CJ1);
        EXPECT_EQ(s->dwname->text(), QStringLiteral("箱"));
        s->tsl->setText(QStringLiteral("3"));
        return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    f->btnModiClick();
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rksp where g_sn=?", {G2}), 30);
    EXPECT_EQ(f->tyfje->text().toDouble(), 10);

    // Saved unaudited, then audited from the pending page.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh='RK25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rkd where gl_djh='RK25030510001'"), 10);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("RK25030510002"));
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingLines()->recordCount(), 2);
    EXPECT_EQ(f->lblShGhs->text(), QStringLiteral("仓库：主仓库"));
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您确定要审核当前选中的单据吗！")));
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh='RK25030510001'"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(shelf(G1), 7);
    EXPECT_DOUBLE_EQ(shelf(G2), 30);
    EXPECT_DOUBLE_EQ(book(G1), 15);
    EXPECT_DOUBLE_EQ(num("select g_kc from jxc_goods where g_sn=?", {G2}), 30);
    EXPECT_DOUBLE_EQ(num("select sum(t_sl) from jxc_tkc where g_sn=? and t_ph='B1'", {G1}), 7);
    EXPECT_DOUBLE_EQ(received(CJ1, G1), 7);
    EXPECT_DOUBLE_EQ(received(CJ1, G2), 3);

    // Printed from the stored document on its template.
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printStoredWithPicture(f->kind(), QStringLiteral("RK25030510001"), QStringLiteral("cgrk"), &pdf));
    keepPrint(pdf);

    // The query page: the document, its goods and its lines agree.
    f->cxPage->setCurrentIndex(2);
    TF_CgrkQuery* q = f->query;
    q->period.from->setDate(QDate(2025, 3, 1));
    q->period.to->setDate(QDate(2025, 3, 31));
    q->setView(TF_CgrkQuery::View::Documents);
    ASSERT_EQ(q->documents->query()->recordCount(), 1);
    EXPECT_EQ(q->documentLines->query()->recordCount(), 2);
    q->setView(TF_CgrkQuery::View::Summary);
    EXPECT_EQ(q->summary->query()->recordCount(), 2);
    q->setView(TF_CgrkQuery::View::Detail);
    EXPECT_EQ(q->detail->query()->recordCount(), 2);

    // Un-audited from the query page: everything goes back.
    q->setView(TF_CgrkQuery::View::Documents);
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh='RK25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(shelf(G1), 0);
    EXPECT_DOUBLE_EQ(shelf(G2), 0);
    EXPECT_DOUBLE_EQ(received(CJ1, G1), 0);
    EXPECT_EQ(q->documents->query()->recordCount(), 0);
}

// Two documents receiving the same open quantity: the second audit is
// refused, naming the receipt and goods, and changes nothing; the whole
// receipt takes only what is still open.
TEST_F(CgrkTest, OverReceiptIsRefusedAndTheWholeReceiptTakesWhatIsOpen) {
    TF_Cgrk* f = open();
    // Page "待入库单据查询": both receipts await stock-in.
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 3, 1));
    f->btnSearch4Click();
    ASSERT_EQ(f->openReceipts()->recordCount(), 2);
    f->openReceipts()->locate(QStringLiteral("j_sn"), CJ1);
    f->cxGrid7->setCurrentRow(f->openReceipts()->recNo());
    f->setJhsp();
    EXPECT_EQ(f->openReceiptLines()->recordCount(), 2);

    // The whole of CJ1 taken into the entry and saved.
    f->btn_ZdrkClick();
    EXPECT_EQ(f->cxPage->currentIndex(), 0);
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rksp where g_sn=?", {G2}), 40);
    EXPECT_EQ(f->tnote->text(), QStringLiteral("三月到货"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    // A second document of the whole of CJ1 while the first is pending.
    f->cxPage->setCurrentIndex(3);
    f->openReceipts()->locate(QStringLiteral("j_sn"), CJ1);
    f->cxGrid7->setCurrentRow(f->openReceipts()->recNo());
    f->btn_ZdrkClick();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());

    // The first audits; the second would take CJ1's lines past what was bought.
    ASSERT_TRUE(AuditGoodsReceipt(QStringLiteral("RK25030510001")));
    EXPECT_DOUBLE_EQ(shelf(G1), 10);
    const auto before = testing_support::scalar(QStringLiteral("select group_concat(kc_sl) from jxc_kcsp"));
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    // Its capsules' line deleted: the document's quantity follows its lines.
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rkd where gl_djh='RK25030510002'"), 14);
    ASSERT_TRUE(f->pendingLines()->locate(QStringLiteral("g_sn"), G1));
    f->cxGrid3->setCurrentRow(f->pendingLines()->recNo());
    msgs->answer(ui::IDYES);
    f->btnTab2DeleClick();
    EXPECT_DOUBLE_EQ(num("select rk_zsl from jxc_rkd where gl_djh='RK25030510002'"), 4);
    EXPECT_EQ(f->pendingLines()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("采购进货单【") + CJ1 + QStringLiteral("】的商品【") + G2));
    EXPECT_TRUE(msgs->saw(QStringLiteral("不能重复入库，请检查！")));
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh='RK25030510002'"), QStringLiteral("0"));
    EXPECT_EQ(testing_support::scalar(QStringLiteral("select group_concat(kc_sl) from jxc_kcsp")), before);
    EXPECT_DOUBLE_EQ(received(CJ1, G1), 10);

    // CJ1 left the list of receipts awaiting stock-in; CJ2 stays.
    f->cxPage->setCurrentIndex(3);
    f->btnSearch4Click();
    ASSERT_EQ(f->openReceipts()->recordCount(), 1);
    EXPECT_EQ(f->openReceipts()->field(QStringLiteral("j_sn")).asString(), CJ2);
    EXPECT_EQ(text("select j_crk from jxc_jhd where j_sn=?", {CJ1}), QStringLiteral("1"));
}

// The rest of a receipt cancelled from the window: asked, booked as an
// audited return, the receipt closed; without the return-audit right
// nothing is written; a receipt half received then offers only its rest.
TEST_F(CgrkTest, TheRestOfAReceiptIsCancelledFromTheWindow) {
    // 3 of CJ2's 5 capsules received first.
    exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, t_ph, t_yxq, t_scrq, dw_name, t_jhrq) "
         "select 'RK25030410001', 3, 3, g_sn, ?, j_sn, id2, t_ph, t_yxq, t_scrq, dw_name, '2025-03-04' from jxc_jhsp "
         "where j_sn=?",
         {CurrentOperatorName, CJ2});
    const GoodsReceiptSaveResult saved =
        SaveGoodsReceipt({.proposedNo = QStringLiteral("RK25030410001"), .date = QStringLiteral("2025-03-04"),
                          .warehouse = QStringLiteral("100001"), .party = QStringLiteral("100001"),
                          .handler = QStringLiteral("100001"), .note = {}, .totalQty = 3});
    ASSERT_TRUE(saved.outcome);
    ASSERT_TRUE(AuditGoodsReceipt(saved.saved.id));

    TF_Cgrk* f = open();
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 3, 1));
    f->btnSearch4Click();
    f->openReceipts()->locate(QStringLiteral("j_sn"), CJ2);
    f->cxGrid7->setCurrentRow(f->openReceipts()->recNo());
    f->setJhsp();

    // Without the purchase-return audit right: refused, nothing written.
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('100009', 'clerk', '11111101111111111111')");
    CurrentRoleCode = QStringLiteral("100009");
    msgs->answer(ui::IDYES);
    f->btn_QxckClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("不能取消入库")));
    EXPECT_EQ(text("select count(*) from jxc_thd"), QStringLiteral("0"));

    CurrentRoleCode = kAdminRoleCode;
    // Answering No leaves it as it is.
    msgs->answer(ui::IDNO);
    f->btn_QxckClick();
    EXPECT_EQ(text("select count(*) from jxc_thd"), QStringLiteral("0"));
    msgs->answer(ui::IDYES);
    f->btn_QxckClick();
    EXPECT_EQ(text("select th_status from jxc_thd"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(num("select th_sl from jxc_thsp"), 2);
    EXPECT_DOUBLE_EQ(num("select jh_qxsl from jxc_jhsp where j_sn=?", {CJ2}), 2);
    EXPECT_DOUBLE_EQ(book(G1), 13);
    EXPECT_DOUBLE_EQ(shelf(G1), 3);
    ASSERT_EQ(f->openReceipts()->recordCount(), 1);
    EXPECT_EQ(f->openReceipts()->field(QStringLiteral("j_sn")).asString(), CJ1);
}

TEST_F(CgrkTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("cgrk"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    TF_Cgrk* f = ui::ensureForm(F_Cgrk);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    scan(f, QStringLiteral("6902"));
    f->tnote->setText(QStringLiteral("三月到货"));
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("pending"));
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    f->cxPage->setCurrentIndex(2);
    f->query->period.from->setDate(QDate(2025, 3, 1));
    f->query->btnSearchClick();
    shots.take(QStringLiteral("query"));
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 3, 1));
    f->btnSearch4Click();
    shots.take(QStringLiteral("awaiting"));
    modals.on(QStringLiteral("TF_Cgrk_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgrk_Add*>(d);
        p->setGeometry(screen->availableGeometry());
        p->show();
        p->FormActivate();
        p->cxGrid1->setCurrentRow(0);
        p->quickAdd();
        shots.take(QStringLiteral("picker"));
        modals.on(QStringLiteral("TF_Cgrk_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Cgrk_Sele*>(e);
            s->show();
            s->FormActivate();
            shots.take(QStringLiteral("line"));
            s->hide();
            return int(QDialog::Rejected);
        });
        p->cxGrid1->setCurrentRow(1);
        p->btnSeleClick();
        p->hide();
        return int(QDialog::Rejected);
    });
    f->cxPage->setCurrentIndex(0);
    f->btnAddClick();
    f->hide();
}

// A receipt whose rest was cancelled and one of whose goods receipts was
// taken back since: the whole receipt offers only what is really open (the
// cancelled quantity is not proposed again), the pseudo-goods never, and
// the document audits.
TEST_F(CgrkTest, TheWholeReceiptLeavesOutWhatWasCancelled) {
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, jh_dzl, "
         "jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, gl_djh2, id3, id2, dw_name) "
         "values (?, '00000000', -2, 1, 1, -2, -2, 0, -2, 0, 1, 0, 0, '', '', '', '', ?, '', 0, 999, '')",
         {CJ1, CurrentOperatorName});
    auto receiveAndAudit = [&](const QString& no, const QString& goods, double qty) {
        exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, t_ph, t_yxq, t_scrq, dw_name, "
             "t_jhrq) select ?, ?, ?*jh_zsl/jh_sl, g_sn, ?, j_sn, id2, t_ph, t_yxq, t_scrq, dw_name, '2025-03-04' "
             "from jxc_jhsp where j_sn=? and g_sn=?",
             {no, qty, qty, CurrentOperatorName, CJ1, goods});
        const GoodsReceiptSaveResult r =
            SaveGoodsReceipt({.proposedNo = no, .date = QStringLiteral("2025-03-04"), .warehouse = QStringLiteral("100001"),
                              .party = QStringLiteral("100001"), .handler = QStringLiteral("100001"), .note = {},
                              .totalQty = qty});
        ASSERT_TRUE(r.outcome);
        ASSERT_TRUE(AuditGoodsReceipt(r.saved.id));
    };
    receiveAndAudit(QStringLiteral("RK25030410001"), G1, 6);
    receiveAndAudit(QStringLiteral("RK25030410002"), G2, 4);
    ASSERT_TRUE(CancelReceiptRest(CJ1));  // the capsules' 4
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(RunUnaudit(QStringLiteral("RK25030410002")));  // the tablets open again

    TF_Cgrk* f = open();
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 3, 1));
    f->btnSearch4Click();
    ASSERT_TRUE(f->openReceipts()->locate(QStringLiteral("j_sn"), CJ1));
    f->cxGrid7->setCurrentRow(f->openReceipts()->recNo());
    f->setJhsp();
    ASSERT_EQ(f->openReceiptLines()->recordCount(), 1);
    f->btn_ZdrkClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("g_sn")).asString(), G2);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("rk_sl")).asFloat(), 4);
    cs_shdj = QStringLiteral("1");
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(text("select count(*) from jxc_rkd where rk_status=1"), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(shelf(G2), 40);
    EXPECT_EQ(text("select j_crk from jxc_jhd where j_sn=?", {CJ1}), QStringLiteral("1"));
}

// The picker's "整单入库": offered on an empty entry with nothing picked,
// it takes every open line of the focused line's receipt and closes; not
// offered for a pending document or once a line is picked.
// The window's captions on its entry, query and awaiting pages.
TEST_F(CgrkTest, TheWindowsCaptions) {
    TF_Cgrk* f = open();
    testing_support::ExpectCaptions(f, {"供货商：", "收货仓库：", "收货日期：", "单号", "入库数量：", "经  办  人：",
                                        "备         注：", "查询时间：", "供货商/单据号：", "开单日期：",
                                        "按供货商/单据号/单据备注查询："});
    // The query page has no print of every listed document and no choice of order.
    EXPECT_TRUE(f->query->btn_Lxdy->isHidden());
    EXPECT_TRUE(f->query->comOrder->isHidden());
}

TEST_F(CgrkTest, ThePickersWholeReceipt) {
    ScriptedModals modals;
    TF_Cgrk* f = open();
    bool offered = false, offeredAfterPick = true;
    modals.on(QStringLiteral("TF_Cgrk_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgrk_Add*>(d);
        p->FormActivate();
        offered = p->btnZdrk->isVisibleTo(p);
        EXPECT_EQ(p->goodsList()->recordCount(), 3);
        // The lists' footers: the total's caption under the code, the count under the name.
        EXPECT_EQ(p->cxGrid1->footerText(QStringLiteral("g_sn")), QStringLiteral("合计："));
        EXPECT_EQ(p->cxGrid1->footerText(QStringLiteral("g_name")), QStringLiteral("记录数：3"));
        EXPECT_EQ(p->cxGrid2->footerText(QStringLiteral("g_sn")), QStringLiteral("合计"));
        p->cxGrid1->setCurrentRow(0);
        p->quickAdd();
        offeredAfterPick = p->btnZdrk->isVisibleTo(p);
        p->btnDeleClick();  // asked, Yes
        EXPECT_TRUE(p->goodsList()->locate(QStringLiteral("j_sn"), CJ1));
        p->cxGrid1->setCurrentRow(p->goodsList()->recNo());
        p->btnZdrkClick();
        return p->result();
    });
    msgs->answer(ui::IDYES);
    f->btnAddClick();
    EXPECT_TRUE(offered);
    EXPECT_FALSE(offeredAfterPick);
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(f->tyfje->text().toDouble(), 14);
    EXPECT_EQ(text("select count(*) from jxc_tempspxf2"), QStringLiteral("0"));

    // For a pending document it is not offered.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    modals.on(QStringLiteral("TF_Cgrk_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgrk_Add*>(d);
        p->FormActivate();
        offered = p->btnZdrk->isVisibleTo(p);
        return int(QDialog::Rejected);
    });
    f->btnTab2AddClick();
    EXPECT_FALSE(offered);
}

// Lines of a purchase receipt into the main warehouse fix the goods
// receipt's warehouse and supplier while it has them; a goods receipt needs
// no supplier to be saved. A goods receipt whose header names another
// warehouse (moved there behind the window's back) is refused at its audit
// with nothing received: the physical stock would go where the book stock
// is not.
TEST_F(CgrkTest, LinesFixTheWarehouseAndAreNotReceivedIntoAnother) {
    testing_support::addWarehouse(QStringLiteral("100002"), QStringLiteral("分店仓库"));
    TF_Cgrk* f = open();
    EXPECT_TRUE(f->comCk->isEnabled());
    EXPECT_TRUE(f->tghs->isEnabled());
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_FALSE(f->comCk->isEnabled());
    EXPECT_FALSE(f->tghs->isEnabled());
    EXPECT_FALSE(f->btnGhs->isEnabled());

    const QString no = f->number();
    f->setParty(QString(), QString());
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_FALSE(msgs->saw(QStringLiteral("请选择供货商！")));
    EXPECT_TRUE(f->comCk->isEnabled());

    exec("update jxc_rkd set ck_sn='100002' where gl_djh=?", {no});
    const Outcome o = AuditGoodsReceipt(no);
    EXPECT_FALSE(o.ok());
    EXPECT_TRUE(o.text().contains(QStringLiteral("不能入库到仓库【分店仓库】"))) << o.text().toStdString();
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh=?", {no}), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(shelf(G1), 0);
    EXPECT_DOUBLE_EQ(num("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn='100002'", {G1}), 0);
    EXPECT_DOUBLE_EQ(received(CJ1, G1), 0);
}
