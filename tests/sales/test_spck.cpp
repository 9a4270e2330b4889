// The goods-issue window driven as the storeman works it, with the
// goods-issue step on: an audited sale's lines picked (the line dialog
// refusing more than was sold and more than the shelf holds), scanned, the
// document saved, audited from the pending page, printed on spck.fr3,
// un-audited from the query page; the rest of a sale cancelled from the
// page of sales awaiting issue.
#include "forms/outcomebox.h"
#include "platform/ui/grid.h"
#include "platform/ui/modal.h"
#include "sales/spck.h"
#include "sales/spck_add.h"
#include "sales/spck_sele.h"
#include "salewindow.h"
#include "services/posting/posting.h"
#include "services/posting/unaudit.h"
#include "services/sales/goodsissue.h"
#include "platform/ui/reportpreview.h"
#include "support/screenshots.h"
#include "support/steppick.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

const QString XS1 = QStringLiteral("XS25030410001");

class SpckTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_spck = QStringLiteral("True");
        cs_kc = QStringLiteral("False");
        cs_kp = QStringLiteral("False");
        cs_tmzdsc = QStringLiteral("False");
        // XS1 to the clinic: 6 boxes of capsules from batch A1, 1 carton (10 boxes) of tablets.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, gl_djh2, "
             "ls_yhje, ls_hkje, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_fpje, ls_fpno, ls_yf, ls_bzf, "
             "ls_yffs, ls_dhbz, hy_sn) values (?,?,?,'2025-03-04',93,0,'100001','诊所配货','admin','',0,0,0,'','',"
             "'1','现金',0,'',0,0,'',0,'')",
             {XS1, KH, WH});
        const struct {
            QString goods, unit, barcode, batch, expiry;
            double qty, factor, price;
        } lines[] = {{G1, QStringLiteral("盒"), QStringLiteral("6901"), QStringLiteral("A1"), QStringLiteral("2026-06"), 6, 1, 8},
                     {G2, QStringLiteral("箱"), QStringLiteral("6902-BOX"), QStringLiteral("B1"), QStringLiteral("2026-12"), 1,
                      10, 45}};
        for (const auto& l : lines)
            exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zsl, g_zhxs, ls_je, ls_zje, ls_tax, ls_taxdj, "
                 "ls_taxje, ls_dzl, ls_cbj, ls_zcb, ls_lsj, ls_cksl, ls_qxsl, ls_bz, t_zp, g_tmbz, t_ph, t_yxq, t_scrq, "
                 "a_name, dw_name, g_sptm, id3) values (?,?,?,?,?,?,?,?,0,?,0,1,?,?,0,0,0,'','','',?,?,'2024-06-01',"
                 "'admin',?,?,0)",
                 {XS1, l.goods, l.price, l.qty, l.qty * l.factor, l.factor, l.qty * l.price, l.qty * l.price, l.price,
                  3 * l.factor, 3 * l.factor * l.qty, l.batch, l.expiry, l.unit, l.barcode});
        ASSERT_TRUE(AuditSale(XS1));
    }

    TF_Spck* open() {
        TF_Spck* f = ui::ensureForm(F_Spck);
        f->FormActivate();
        f->setParty(KH, QStringLiteral("康复诊所"));
        return f;
    }
    static double shelf(const QString& goods) {
        return num("select coalesce(sum(kc_sl),0) from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
    static double issued(const QString& goods) {
        return num("select ls_cksl from jxc_lsxssp where gl_djh=? and g_sn=?", {XS1, goods});
    }
    // Picks XS1's line of `goods` through the line dialog with the
    // quantities tried in turn, then confirms the picker.
    static void pickThrough(ScriptedModals& modals, const QString& goods, const QStringList& tries) {
        testing_support::PickStepLine(modals, QStringLiteral("TF_Spck_Add"), QStringLiteral("TF_Spck_Sele"), goods, tries);
    }
};

}  // namespace

TEST_F(SpckTest, PickScanSaveAuditPrintUnauditAndCancelTheRest) {
    // The sale moved only the book: the shelf still holds every box.
    EXPECT_DOUBLE_EQ(shelf(G1), 20);
    EXPECT_DOUBLE_EQ(num("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn='100001'", {G1}), 14);
    ScriptedModals modals;
    TF_Spck* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("商品出库"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CK25030510001"));
    ASSERT_EQ(f->cxPage->count(), 4);
    EXPECT_EQ(f->cxPage->tabText(3), QStringLiteral("待出库单据查询"));

    // The capsules: 7 is more than the 6 sold, 4 is taken.
    pickThrough(modals, G1, {QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("4")});
    f->btnAddClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("出库数量不能大于销售数量！")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("数量必须大于0！")));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("ck_sl")).asFloat(), 4);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("gl_djh2")).asString(), XS1);

    // The tablets scanned by the carton's code: one carton, 10 boxes off the shelf.
    scan(f, QStringLiteral("6902-BOX，批号B1"));
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(num("select ck_zsl from jxc_cksp where g_sn=?", {G2}), 10);
    scan(f, QStringLiteral("6902-BOX"));
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    scan(f, QStringLiteral("7777"));
    EXPECT_EQ(msgs->last(), QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！"));
    EXPECT_EQ(f->tyfje->text().toDouble(), 5);

    // Saved unaudited, then audited from the pending page.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(text("select ck_status from jxc_ckd where gl_djh='CK25030510001'"), QStringLiteral("0"));
    EXPECT_EQ(text("select kh_sn from jxc_ckd where gl_djh='CK25030510001'"), KH);
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingLines()->recordCount(), 2);
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_EQ(text("select ck_status from jxc_ckd where gl_djh='CK25030510001'"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(shelf(G1), 16);
    EXPECT_DOUBLE_EQ(shelf(G2), 40);
    EXPECT_DOUBLE_EQ(num("select sum(t_sl) from jxc_tkc where g_sn=? and t_ph='A1'", {G1}), 8);
    EXPECT_DOUBLE_EQ(issued(G1), 4);
    EXPECT_DOUBLE_EQ(issued(G2), 1);
    EXPECT_EQ(text("select ls_crk from jxc_lsxsd where gl_djh=?", {XS1}), QStringLiteral("0"));

    // Printed from the stored document on spck.fr3.
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printStoredWithPicture(f->kind(), QStringLiteral("CK25030510001"), QStringLiteral("spck"), &pdf));
    keepPrint(pdf);

    // The query page: the document, its goods and its lines agree.
    f->cxPage->setCurrentIndex(2);
    TF_SpckQuery* q = f->query;
    q->period.from->setDate(QDate(2025, 3, 1));
    q->period.to->setDate(QDate(2025, 3, 31));
    q->setView(TF_SpckQuery::View::Documents);
    ASSERT_EQ(q->documents->query()->recordCount(), 1);
    EXPECT_EQ(q->documentLines->query()->recordCount(), 2);
    q->setView(TF_SpckQuery::View::Summary);
    EXPECT_EQ(q->summary->query()->recordCount(), 2);
    q->setView(TF_SpckQuery::View::Detail);
    EXPECT_EQ(q->detail->query()->recordCount(), 2);
    // The three list reports, each with its title.
    for (const auto& [view, title] : {std::pair{TF_SpckQuery::View::Documents, QStringLiteral("出库单据清单")},
                                      std::pair{TF_SpckQuery::View::Summary, QStringLiteral("商品出库汇总表")},
                                      std::pair{TF_SpckQuery::View::Detail, QStringLiteral("商品出库明细表")}}) {
        report::Prepared shown;
        modals.on(QStringLiteral("report::PreviewDialog"), [&](QDialog* d) {
            shown = static_cast<report::PreviewDialog*>(d)->prepared();
            return int(QDialog::Rejected);
        });
        q->setView(view);
        q->btn_PrinClick();
        ASSERT_FALSE(shown.pages.isEmpty()) << title.toStdString();
        EXPECT_TRUE(shown.containsText(title));
        EXPECT_TRUE(shown.containsText(QStringLiteral("阿莫西林胶囊")) || view == TF_SpckQuery::View::Documents);
        if (const QByteArray keep = qgetenv("STOCKARA_KEEP_PRINTS"); !keep.isEmpty())
            report::renderPageImage(shown.pages[0], 100)
                .save(QDir(QString::fromLocal8Bit(keep)).filePath(QStringLiteral("spck-list-%1.png").arg(int(view))));
    }

    // Page "待出库单据查询": the sale with its outstanding capsules; the rest cancelled.
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 3, 1));
    f->btnSearch4Click();
    ASSERT_EQ(f->openSales()->recordCount(), 1);
    EXPECT_EQ(f->openSaleLines()->recordCount(), 1);
    EXPECT_EQ(f->lblXs->text(), QStringLiteral("单据的详细信息：") + XS1 + QStringLiteral(" 康复诊所"));
    msgs->answer(ui::IDYES);
    f->btn_QxckClick();
    EXPECT_EQ(f->openSales()->recordCount(), 0);
    EXPECT_DOUBLE_EQ(num("select ls_qxsl from jxc_lsxssp where gl_djh=? and g_sn=?", {XS1, G1}), 2);
    const QString xt = text("select gl_djh from jxc_xsthd where th_note=?", {QStringLiteral("单据") + XS1 + QStringLiteral("取消出库")});
    ASSERT_FALSE(xt.isEmpty());
    EXPECT_DOUBLE_EQ(shelf(G1), 16);

    // Un-audit from the query page waits for that return.
    f->cxPage->setCurrentIndex(2);
    q->setView(TF_SpckQuery::View::Documents);
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_TRUE(msgs->last().contains(xt));
    EXPECT_EQ(text("select ck_status from jxc_ckd where gl_djh='CK25030510001'"), QStringLiteral("1"));
    ASSERT_TRUE(UnauditCustomerReturn(xt));
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_EQ(text("select ck_status from jxc_ckd where gl_djh='CK25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(shelf(G1), 20);
    EXPECT_DOUBLE_EQ(issued(G1), 0);
}

// The pending page narrowed by the customer's name, quick code or code and
// by the key: a saved issue is found by its customer, not by another text.
TEST_F(SpckTest, PendingIssuesFoundByCustomer) {
    TF_Spck* f = open();
    scan(f, QStringLiteral("6901"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    const struct {
        QString party, key;
        int found;
    } cases[] = {{QStringLiteral("康复"), {}, 1},
                 {KH, {}, 1},
                 {QStringLiteral("没有这个客户"), {}, 0},
                 {QStringLiteral("全部客户"), {}, 1},
                 {{}, QStringLiteral("CK2503"), 1},
                 {{}, QStringLiteral("没有"), 0}};
    for (const auto& c : cases) {
        f->tGhsName->setText(c.party);
        f->tKey->setText(c.key);
        f->btnSearch2Click();
        EXPECT_EQ(f->pendingList()->recordCount(), c.found) << c.party.toStdString() << "/" << c.key.toStdString();
    }
    f->hide();
}

// The whole sale from the page of sales awaiting issue: its lines replace
// the entry's, its customer, warehouse and note come along; a sale the
// shelf cannot serve is refused with cs_kc off.
// The window's captions on its entry, query and awaiting pages, and the
// picker's footers: the total's caption under the code, the count under
// the name.
TEST_F(SpckTest, TheWindowsCaptionsAndThePickersFooters) {
    TF_Spck* f = open();
    testing_support::ExpectCaptions(f, {"客户名称：", "出货仓库：", "收货日期：", "单号", "出库数量：", "经  办  人：",
                                        "备         注：", "查询时间：", "客户/单据号：", "出货仓库：", "开单日期：",
                                        "按客户/单据号/单据备注查询："});
    // The query page has no print of every listed document and no choice of order.
    EXPECT_TRUE(f->query->btn_Lxdy->isHidden());
    EXPECT_TRUE(f->query->comOrder->isHidden());
    ScriptedModals modals;
    int listed = -1;
    modals.on(QStringLiteral("TF_Spck_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Spck_Add*>(d);
        p->FormActivate();
        listed = p->goodsList()->recordCount();
        EXPECT_EQ(p->cxGrid1->footerText(QStringLiteral("g_sn")), QStringLiteral("合计："));
        EXPECT_EQ(p->cxGrid1->footerText(QStringLiteral("g_name")), QStringLiteral("记录数：%1").arg(listed));
        EXPECT_EQ(p->cxGrid2->footerText(QStringLiteral("g_sn")), QStringLiteral("合计"));
        return int(QDialog::Rejected);
    });
    f->btnAddClick();
    EXPECT_GT(listed, 0);
}

TEST_F(SpckTest, TheWholeSaleFromTheAwaitingPage) {
    TF_Spck* f = open();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    f->cxPage->setCurrentIndex(3);
    f->tDate41->setDate(QDate(2025, 3, 1));
    f->btnSearch4Click();
    ASSERT_EQ(f->openSales()->recordCount(), 1);
    f->btn_Zdrk4Click();
    EXPECT_EQ(f->cxPage->currentIndex(), 0);
    ASSERT_EQ(f->entryLines()->recordCount(), 2);
    EXPECT_DOUBLE_EQ(num("select ck_sl from jxc_cksp where g_sn=?", {G1}), 6);
    EXPECT_DOUBLE_EQ(num("select ck_zsl from jxc_cksp where g_sn=?", {G2}), 10);
    EXPECT_EQ(f->tnote->text(), QStringLiteral("诊所配货"));
    EXPECT_EQ(f->partyCode(), KH);

    // The shelf short of the tablets: refused, and the window closes.
    exec("delete from jxc_cksp");
    exec("update jxc_kcsp set kc_sl=5 where g_sn=?", {G2});
    f->cxPage->setCurrentIndex(3);
    f->btnSearch4Click();
    f->btn_Zdrk4Click();
    EXPECT_TRUE(msgs->saw(QStringLiteral("至少有一种商品库存小于出库数量，\r\n\r\n如：‘") + G2 +
                          QStringLiteral("’不能整单出库！")));
    EXPECT_EQ(num("select count(*) from jxc_cksp"), 0);
}

TEST_F(SpckTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("spck"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    TF_Spck* f = ui::ensureForm(F_Spck);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    f->setParty(KH, QStringLiteral("康复诊所"));
    scan(f, QStringLiteral("6901"));
    scan(f, QStringLiteral("6902-BOX"));
    f->tnote->setText(QStringLiteral("诊所配货"));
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
    f->cxPage->setCurrentIndex(0);
    f->setParty(KH, QStringLiteral("康复诊所"));
    modals.on(QStringLiteral("TF_Spck_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Spck_Add*>(d);
        p->setGeometry(screen->availableGeometry());
        p->show();
        p->FormActivate();
        p->cxGrid1->setCurrentRow(0);
        modals.on(QStringLiteral("TF_Spck_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Spck_Sele*>(e);
            s->show();
            s->FormActivate();
            shots.take(QStringLiteral("line"));
            s->hide();
            return int(QDialog::Rejected);
        });
        p->btnSeleClick();
        p->quickAdd();
        shots.take(QStringLiteral("picker"));
        p->hide();
        return int(QDialog::Rejected);
    });
    f->btnAddClick();
    f->hide();
}
