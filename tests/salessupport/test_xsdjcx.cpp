// The sales document query over a small shop of audited sales and a
// customer return: the three views agree under each document filter, the
// keyword, the date basis and the advanced warehouse; the whole return of a
// sale picked in the query from the return window and from the menu, and
// its refusals; the receipt, contract and waybill commands.
#include "sales/salewindow.h"

#include "forms/formregistry.h"
#include "forms/pickerpanel.h"
#include "platform/ui/chart.h"
#include "platform/ui/grid.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/reportpreview.h"
#include "platform/report/report.h"
#include "documents/docprint.h"
#include "salessupport/xsdjcx.h"
#include "sales/xsth.h"
#include "sales/xsth_search.h"
#include "services/posting/posting.h"
#include "salessupport/kdddy.h"
#include "shell/office/mailreport.h"
#include "support/screenshots.h"

#include <QAction>
#include <QFileInfo>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QLabel>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

const QString kXsdjcxSale1 = QStringLiteral("XS25030210001");  // 康复诊所, 4 x G1 at 10, paid 30
const QString kXsdjcxSale2 = QStringLiteral("XS25030410001");  // default customer, 2 x G2 at 4.5, paid
const QString kXsdjcxReturn = QStringLiteral("XT25030510001");  // 康复诊所, 1 x G1 at 10, refunded

class XsdjcxTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_kc = QStringLiteral("True");
        sale(kXsdjcxSale1, QStringLiteral("2025-03-02"), KH, G1, 4, 10, 30);
        sale(kXsdjcxSale2, QStringLiteral("2025-03-04 10:15:00"), QStringLiteral("100001"), G2, 2, 4.5, 9);
        customerReturn(kXsdjcxReturn, QStringLiteral("2025-03-05"), KH, G1, 1, 10);
    }
    static void sale(const QString& no, const QString& date, const QString& customer, const QString& goods, double qty,
                     double price, double paid) {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, ls_yhje, "
             "ls_hkje, ls_status, ls_checker, ls_chkrq, ls_jsfs, ls_kmmc, ls_th, ls_fpno, ls_fpje, ls_yf, ls_bzf, ls_yffs, "
             "gl_djh2, ht_sn) values (?, ?, ?, ?, ?, ?, '100001', '三月', 'admin', 0, 0, 0, '', '', 1, '现金', 0, '', 0, "
             "0, 0, '', '', '')",
             {no, customer, WH, date, qty * price, paid});
        exec("insert into jxc_lsxssp (gl_djh, a_name, g_sn, dw_name, g_zhxs, ls_sl, ls_zsl, ls_dj, ls_dzl, ls_tax, "
             "ls_taxdj, ls_je, ls_taxje, ls_zje, ls_lsj, ls_cbj, ls_zcb, t_ph, t_yxq, t_scrq, g_sptm, ls_bz) values "
             "(?, 'admin', ?, '盒', 1, ?, ?, ?, 1, 0, ?, ?, 0, ?, 9, 5, ?, ?, '2026-06', '2024-06-01', '', '')",
             {no, goods, qty, qty, price, price, qty * price, qty * price, qty * 5,
              goods == G1 ? QStringLiteral("A1") : QStringLiteral("B1")});
        const Outcome o = AuditSale(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }
    static void customerReturn(const QString& no, const QString& date, const QString& customer, const QString& goods,
                               double qty, double price) {
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, a_name, "
             "th_status, th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje) "
             "values (?, ?, ?, ?, ?, ?, 0, '100001', '退回', 'admin', 0, '', '', '1', '现金', '', 0)",
             {no, customer, WH, date, -qty * price, -qty * price});
        exec("insert into jxc_xsthsp (gl_djh, a_name, g_sn, th_dj, th_sl, th_dzl, th_zje, th_je, th_tax, th_taxdj, "
             "th_taxje, th_zsl, dw_name, g_zhxs, th_cbj, th_zcb, th_lsj, t_ph, t_yxq, t_scrq, th_bz, g_sptm) "
             "values (?, 'admin', ?, ?, ?, 1, ?, ?, 0, ?, 0, ?, '盒', 1, 5, ?, 0, 'A1', '2026-06', '2024-06-01', '', '')",
             {no, goods, price, qty, qty * price, qty * price, price, qty, 5 * qty});
        const Outcome o = AuditCustomerReturn(no);
        ASSERT_TRUE(o.ok()) << o.text().toStdString();
    }

    static void onMarch(TF_Xsdjcx& q) {
        q.period.from->setDate(QDate(2025, 3, 1));
        q.period.to->setDate(QDate(2025, 3, 31));
        q.btnSearchClick();
    }
    static void openOnMarch(TF_Xsdjcx& q) {
        q.FormActivate();
        onMarch(q);
    }
    static double sum(forms::QueryView* v, const QString& field) {
        double s = 0;
        for (int i = 0; i < v->query()->recordCount(); ++i) {
            v->query()->moveTo(i);
            s += v->value(field).toDouble();
        }
        return s;
    }
    static QStringList column(forms::QueryView* v, const QString& field) {
        QStringList out;
        for (int i = 0; i < v->query()->recordCount(); ++i) {
            v->query()->moveTo(i);
            out << v->value(field);
        }
        return out;
    }
    struct Totals {
        int docs;
        double docDue, sumQty, sumAmount, detQty, detAmount;
    };
    static Totals totals(TF_Xsdjcx& q) {
        Totals t{};
        q.setView(TF_Xsdjcx::View::Documents);
        t.docs = q.documents->query()->recordCount();
        t.docDue = sum(q.documents, QStringLiteral("yfje"));
        q.setView(TF_Xsdjcx::View::Summary);
        t.sumQty = sum(q.summary, QStringLiteral("sl"));
        t.sumAmount = sum(q.summary, QStringLiteral("zje"));
        q.setView(TF_Xsdjcx::View::Detail);
        t.detQty = sum(q.detail, QStringLiteral("gl_sl"));
        t.detAmount = sum(q.detail, QStringLiteral("gl_zje"));
        q.setView(TF_Xsdjcx::View::Documents);
        return t;
    }
    // The sale as the current row of the document list.
    static void chooseDocument(TF_Xsdjcx& q, const QString& no) {
        const int row = column(q.documents, QStringLiteral("gl_djh")).indexOf(no);
        ASSERT_GE(row, 0) << no.toStdString();
        q.documents->grid()->setCurrentRow(row);
        ASSERT_EQ(q.currentDocument(), no);
    }
};

}  // namespace

TEST_F(XsdjcxTest, ThreeViewsAgreeUnderEveryFilter) {
    TF_Xsdjcx q;
    openOnMarch(q);
    // Newest first, sales before returns on one date.
    EXPECT_EQ(column(q.documents, "gl_djh"), (QStringList{kXsdjcxReturn, kXsdjcxSale2, kXsdjcxSale1}));
    const struct {
        const char* kind;
        const char* key;
        int docs;
        double due, qty;
    } cases[] = {
        {"", "", 3, 40 + 9 - 10, 4 + 2 - 1},
        {"xs", "", 2, 49, 6},
        {"xt", "", 1, -10, -1},  // a return's rows come out negative
        {"", "康复", 2, 30, 3},   // the customer's name
        {"", "KFZS", 2, 30, 3},   // its quick code
        {"", "XS250304", 1, 9, 2},  // a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "/" + c.key);
        q.tkey->setText(QString::fromUtf8(c.key));
        q.setDocKind(QString::fromLatin1(c.kind));
        const Totals t = totals(q);
        EXPECT_EQ(t.docs, c.docs);
        EXPECT_DOUBLE_EQ(t.docDue, c.due);
        EXPECT_DOUBLE_EQ(t.sumAmount, c.due);
        EXPECT_DOUBLE_EQ(t.detAmount, c.due);
        EXPECT_DOUBLE_EQ(t.sumQty, c.qty);
        EXPECT_DOUBLE_EQ(t.detQty, c.qty);
    }
    q.tkey->clear();
    // Money still owed: the first sale only (40 due, 30 paid); the refunded
    // return does not show.
    q.setDocKind(QStringLiteral("qk"));
    EXPECT_EQ(column(q.documents, "gl_djh"), QStringList{kXsdjcxSale1});
    EXPECT_DOUBLE_EQ(sum(q.documents, "wfje"), 10);
    EXPECT_EQ(q.documents->grid()->cellTextColor(0, "wfje"), ui::cxStyleRed());

    // Ascending: oldest first.
    q.setDocKind({});
    q.comOrder->setCurrentIndex(1);
    EXPECT_EQ(column(q.documents, "gl_djh"), (QStringList{kXsdjcxSale1, kXsdjcxSale2, kXsdjcxReturn}));
    // A one-day period takes a sale stamped with a time of day on that day.
    q.period.from->setDate(QDate(2025, 3, 4));
    q.period.to->setDate(QDate(2025, 3, 4));
    EXPECT_EQ(totals(q).docs, 1);
    onMarch(q);

    // By audit date: the first sale audited after the period drops out.
    exec("update jxc_lsxsd set ls_chkrq='2025-04-02' where gl_djh=?", {kXsdjcxSale1});
    exec("update jxc_goodslist set gl_chkrq='2025-04-02' where gl_djh=?", {kXsdjcxSale1});
    q.comDateField->setCurrentIndex(1);
    const Totals audited = totals(q);
    EXPECT_EQ(audited.docs, 2);
    EXPECT_DOUBLE_EQ(audited.detAmount, -1);
    q.comDateField->setCurrentIndex(0);

    // The advanced warehouse stays in force until cleared.
    q.setAdvanced({.warehouse = QStringLiteral("100009")});
    EXPECT_EQ(totals(q).docs, 0);
    q.setAdvanced({.warehouse = QStringLiteral("-1")});
    EXPECT_EQ(totals(q).docs, 3);

    // The order chosen is kept to the next opening; the advanced criteria are not.
    q.comOrder->setCurrentIndex(1);
    q.setAdvanced({.operatorName = QStringLiteral("nobody")});
    q.FormActivate();
    EXPECT_EQ(q.comOrder->currentIndex(), 1);
    EXPECT_TRUE(q.advanced().operatorName.isEmpty());
}

// Operators bound to warehouses see the documents, goods, lines and days of
// their own warehouses only; the administrator's role sees all.
TEST_F(XsdjcxTest, WarehouseScopeOfBoundOperators) {
    cs_cgyh = QStringLiteral("1");
    roleWithout("xsgl", 30);
    exec("update jxc_ckxx set ck_asn='' where ck_sn=?", {WH});
    TF_Xsdjcx q;
    q.show();
    openOnMarch(q);
    const Totals none = totals(q);
    EXPECT_EQ(none.docs, 0);
    EXPECT_DOUBLE_EQ(none.sumQty, 0);
    EXPECT_DOUBLE_EQ(none.detQty, 0);
    q.setView(TF_Xsdjcx::View::Chart);
    EXPECT_TRUE(q.chart->labels().isEmpty());
    exec("update jxc_ckxx set ck_asn=? where ck_sn=?", {QStringLiteral(",") + CurrentOperatorCode + QStringLiteral(","), WH});
    q.setView(TF_Xsdjcx::View::Chart);
    EXPECT_EQ(q.chart->labels().size(), 3);
    EXPECT_EQ(totals(q).docs, 3);
}

// The lines under the document list are the current document's ledger rows;
// the goods' rows under the summary follow the summary's row.
TEST_F(XsdjcxTest, LowerGridsFollowTheCurrentRow) {
    TF_Xsdjcx q;
    openOnMarch(q);
    chooseDocument(q, kXsdjcxSale2);
    EXPECT_EQ(column(q.documentLines, "g_sn"), QStringList{G2});
    EXPECT_TRUE(q.lblDocument->text().contains(kXsdjcxSale2));
    chooseDocument(q, kXsdjcxSale1);
    EXPECT_EQ(column(q.documentLines, "gl_sl"), QStringList{"4"});
    q.setView(TF_Xsdjcx::View::Summary);
    ASSERT_EQ(column(q.summary, "g_sn"), (QStringList{G1, G2}));
    q.summary->grid()->setCurrentRow(0);
    EXPECT_EQ(column(q.summaryLines, "gl_djh"), (QStringList{kXsdjcxReturn, kXsdjcxSale1}));
    EXPECT_EQ(q.lblGoods->text(), QStringLiteral("阿莫西林胶囊"));
    q.summaryLines->grid()->setCurrentRow(1);
    EXPECT_EQ(q.currentDocument(), kXsdjcxSale1);
    // Margins of the line list: profit over the amount before tax.
    q.setView(TF_Xsdjcx::View::Detail);
    const QStringList lr = column(q.detail, "lrl");
    const QStringList djh = column(q.detail, "gl_djh");
    EXPECT_DOUBLE_EQ(lr[djh.indexOf(kXsdjcxSale1)].toDouble(), 50);  // (40 - 20) * 100 / 40
}

// "整单退货" in the return window: the query opened from it hands the chosen
// sale back, and the window copies it.
TEST_F(XsdjcxTest, TheReturnWindowTakesTheSaleChosenInTheQuery) {
    auto* f = activated(F_Xsth);
    f->setParty(KH, QStringLiteral("康复诊所"));
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Xsdjcx"), [&](QDialog* d) {
        auto* q = static_cast<TF_Xsdjcx*>(d);
        q->FormActivate();
        onMarch(*q);
        chooseDocument(*q, kXsdjcxSale1);
        q->btn_ZdthClick();
        return q->result();
    });
    ASSERT_TRUE(f->btnZdthClick()) << msgs->last().toStdString();
    EXPECT_EQ(f->sourceSale(), kXsdjcxSale1);
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(text("select g_sn||':'||th_sl||':'||th_zje from jxc_xsthsp where gl_djh=?", {f->number()}),
              G1 + QStringLiteral(":4:40"));
    EXPECT_EQ(f->tnote->text(), QStringLiteral("三月"));
    EXPECT_FALSE(f->comCk->isEnabled());
}

// The refusals: a return, a sale returned as a whole already; without the
// return right the command is disabled and does nothing. Nothing is handed
// back and nothing written.
TEST_F(XsdjcxTest, WholeReturnRefusals) {
    exec("update jxc_lsxsd set ls_th=1 where gl_djh=?", {kXsdjcxSale2});
    TF_Xsdjcx q;
    q.setFormArgs({QStringLiteral("xsth"), {}});
    openOnMarch(q);
    const struct {
        QString no;
        QString said;
    } cases[] = {
        {kXsdjcxReturn, QStringLiteral("单据") + kXsdjcxReturn + QStringLiteral("不能退货，只有“XS”开头的单据才能退货！")},
        {kXsdjcxSale2, QStringLiteral("该单据已经进行过整单退货，不能重复退货！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no.toStdString());
        chooseDocument(q, c.no);
        msgs->clear();
        q.btn_ZdthClick();
        EXPECT_EQ(msgs->last(), c.said);
        EXPECT_FALSE(q.formResult().isValid());
    }
    // The returned sale's type is red.
    const int row = column(q.documents, "gl_djh").indexOf(kXsdjcxSale2);
    EXPECT_EQ(q.documents->grid()->cellTextColor(row, "gtype"), ui::cxStyleRed());

    // In the line list the current line's document is taken.
    q.setView(TF_Xsdjcx::View::Detail);
    q.detail->grid()->setCurrentRow(0);
    ASSERT_EQ(q.currentDocument(), kXsdjcxReturn);
    msgs->clear();
    q.btn_ZdthClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("只有“XS”开头的单据才能退货")));

    roleWithout("xsgl", 2);
    openOnMarch(q);
    EXPECT_FALSE(q.btn_Zdth->isEnabled());
    EXPECT_FALSE(q.documentMenu->findChild<QAction*>("mnuZdth")->isEnabled());
    chooseDocument(q, kXsdjcxSale1);
    msgs->clear();
    q.btn_ZdthClick();
    EXPECT_TRUE(msgs->texts().isEmpty());
    EXPECT_FALSE(q.formResult().isValid());
    EXPECT_EQ(text("select count(*) from jxc_xsthsp where gl_djh<>?", {kXsdjcxReturn}), QStringLiteral("0"));
}

// Opened from the menu, "整单退货" opens the return window on the sale; saved,
// the sale is marked and leaves the whole return.
TEST_F(XsdjcxTest, FromTheMenuTheReturnWindowOpensOnTheSale) {
    cs_shdj = QStringLiteral("0");
    auto* q = ui::ensureForm(F_Xsdjcx);
    ScriptedModals modals;
    QString returnNo;
    modals.on(QStringLiteral("TF_Xsth"), [&](QDialog* d) {
        auto* f = static_cast<TF_Xsth*>(d);
        f->show();
        EXPECT_EQ(f->sourceSale(), kXsdjcxSale1);
        EXPECT_EQ(f->entryLines()->recordCount(), 1);
        EXPECT_EQ(f->partyCode(), KH);
        returnNo = f->number();
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(f->btnOKClick()) << msgs->last().toStdString();
        f->hide();
        return int(QDialog::Accepted);
    });
    modals.on(QStringLiteral("TF_Xsdjcx"), [&](QDialog* d) {
        auto* s = static_cast<TF_Xsdjcx*>(d);
        s->FormActivate();
        onMarch(*s);
        chooseDocument(*s, kXsdjcxSale1);
        s->btn_ZdthClick();
        EXPECT_FALSE(s->formResult().isValid());
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(forms::OpenForm(QStringLiteral("TF_Xsdjcx")), int(QDialog::Rejected));
    ASSERT_FALSE(returnNo.isEmpty());
    EXPECT_EQ(text("select ls_th from jxc_lsxsd where gl_djh=?", {kXsdjcxSale1}), QStringLiteral("1"));
    EXPECT_EQ(text("select count(*) from jxc_xsthd where gl_djh=?", {returnNo}), QStringLiteral("1"));
    (void)q;
}

// The daily chart: the ledger's sales and returns per day over the period
// and the keyword, the value and the style redrawn without a search; one
// goods charted over its sales, audited or not, without returns.
TEST_F(XsdjcxTest, DailyChartAndGoodsChart) {
    TF_Xsdjcx q;
    q.show();
    openOnMarch(q);
    EXPECT_EQ(q.comShow->currentText(), QStringLiteral("销售总数量"));
    EXPECT_TRUE(q.rBar->isChecked());
    q.setDocKind(QStringLiteral("xs"));  // not applied to the chart
    q.setView(TF_Xsdjcx::View::Chart);
    EXPECT_TRUE(q.chart->drawn()) << ui::ChartModuleError().toStdString();  // the module beside the program
    EXPECT_EQ(q.chart->labels(), (QStringList{"2025-03-02", "2025-03-04", "2025-03-05"}));
    EXPECT_EQ(q.chart->values(), (QVector<double>{4, 2, -1}));
    EXPECT_EQ(q.chart->valueTitle(), QStringLiteral("销售总数量"));
    q.comShow->setCurrentIndex(0);
    EXPECT_EQ(q.chart->values(), (QVector<double>{40, 9, -10}));
    q.comShow->setCurrentIndex(2);
    EXPECT_EQ(q.chart->values(), (QVector<double>{20, -1, -5}));  // sales less their cost (5 a box), the return's back
    q.rLine->setChecked(true);
    EXPECT_EQ(q.chart->style(), ui::SeriesChart::Style::Line);
    EXPECT_EQ(q.chart->labels().size(), 3);
    q.tkey->setText(QStringLiteral("康复"));
    q.btnSearchClick();
    EXPECT_EQ(q.chart->labels(), (QStringList{"2025-03-02", "2025-03-05"}));
    q.tkey->clear();

    // On the chart there is no document to act on, print or export.
    msgs->clear();
    q.btn_ZdthClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("整单退货不能在统计图界面完成！"));
    EXPECT_TRUE(q.currentDocument().isEmpty());
    ScriptedModals modals;
    q.btn_PrinClick();
    q.btn_ExportClick();
    q.btn_ChaZhaoClick();
    EXPECT_TRUE(modals.opened().isEmpty());

    // An unaudited sale of the capsules on the last day, stamped with a time:
    // the goods chart counts it; the return does not count.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_status, ls_th) "
         "values ('XS25033110001', ?, ?, '2025-03-31 18:00:00', 30, 30, 0, 0)",
         {KH, WH});
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, ls_dj, ls_dzl, ls_je, ls_zje) "
         "values ('XS25033110001', ?, 3, 3, 10, 1, 30, 30)",
         {G1});
    q.comShow->setCurrentIndex(1);
    QTest::keyClicks(q.tGoods, QStringLiteral("AMXL"));
    EXPECT_TRUE(q.goodsPicker->isShown());
    q.goodsPicker->pickCurrent();
    EXPECT_EQ(q.tGoods->text(), QStringLiteral("阿莫西林胶囊"));
    EXPECT_EQ(q.chart->labels(), (QStringList{"2025-03-02", "2025-03-31"}));
    EXPECT_EQ(q.chart->values(), (QVector<double>{4, 3}));
    q.comShow->setCurrentIndex(2);
    EXPECT_EQ(q.chart->values(), (QVector<double>{20, 15}));  // amount less quantity x preset purchase price 5
    // A new search charts the days again and empties the goods box.
    q.btnSearchClick();
    EXPECT_TRUE(q.tGoods->text().isEmpty());
    EXPECT_EQ(q.chart->labels().size(), 3);
}

// "销售收款": only on the document table; a settled sale or return is told
// so; one still owed opens the document receipt dialog of finance on its
// number, and the list is searched again when the dialog saved. "查看合同"
// opens the contract.
TEST_F(XsdjcxTest, ReceiptContractAndWaybill) {
    cs_zerocost = QStringLiteral("True");
    cs_ht = QStringLiteral("True");
    cs_kddy = QStringLiteral("True");
    TF_Xsdjcx q;
    openOnMarch(q);
    EXPECT_TRUE(q.btn_Fukuan->isVisibleTo(&q));
    EXPECT_TRUE(q.btnKdd->isVisibleTo(&q));
    const QString settled = QStringLiteral("该单据不需要收款！");
    const QString notBuilt;  // no box: the dialog opens
    QStringList settling;
    ScriptedModals settle;
    settle.on("TF_Yskgl_Sk", [&](QDialog* d) {
        d->show();  // activated as shown
        settling << d->findChild<QLabel*>(QStringLiteral("ldjh"))->text();
        d->hide();
        return int(QDialog::Accepted);
    });
    const struct {
        QString no;
        double due, off, paid;
        QString said;
    } cases[] = {
        {kXsdjcxSale1, 100, 10, 90, settled},
        {kXsdjcxSale1, 100, 10, 80, notBuilt},
        {kXsdjcxReturn, -50, 0, -50, settled},
        {kXsdjcxReturn, -50, 0, -20, notBuilt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no.toStdString() + " " + std::to_string(c.paid));
        if (c.no.startsWith("XS"))
            exec("update jxc_lsxsd set ls_yfje=?, ls_yhje=?, ls_sfje=? where gl_djh=?", {c.due, c.off, c.paid, c.no});
        else
            exec("update jxc_xsthd set th_yfje=?, th_sfje=? where gl_djh=?", {c.due, c.paid, c.no});
        q.btnSearchClick();
        chooseDocument(q, c.no);
        msgs->clear();
        q.btn_FukuanClick();
        EXPECT_EQ(msgs->last(), c.said);
    }
    EXPECT_EQ(settling, (QStringList{kXsdjcxSale1, kXsdjcxReturn}));
    q.setView(TF_Xsdjcx::View::Summary);
    msgs->clear();
    q.btn_FukuanClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("收款只能在“单据表”进行！"));

    q.setView(TF_Xsdjcx::View::Documents);
    exec("update jxc_lsxsd set ht_sn='HT-9' where gl_djh=?", {kXsdjcxSale1});
    q.btnSearchClick();
    chooseDocument(q, kXsdjcxSale1);
    ScriptedModals modals;
    q.btnRHtClick();
    EXPECT_EQ(modals.opened(), QStringList{"TF_Htgl_Chakan"});
}

// "高级查询": the sales criteria dialog of the sales library, reached through
// the registry; confirmed, its period, customer text, warehouse and operator
// become the query's; left with Esc nothing changes.
TEST_F(XsdjcxTest, AdvancedSearchThroughTheSalesCriteriaDialog) {
    TF_Xsdjcx q;
    openOnMarch(q);
    ScriptedModals modals;
    modals.on("TF_Xsth_Search", [](QDialog* d) {
        auto* s = static_cast<TF_Xsth_Search*>(d);
        s->FormActivate();
        s->tdate1->setDate(QDate(2025, 3, 1));
        s->tdate2->setDate(QDate(2025, 3, 3));
        s->tkh->setText(QStringLiteral(" 康复 "));
        s->comAdmin->setCurrentIndex(s->comAdmin->findText(QStringLiteral("admin")));
        return int(QDialog::Accepted);
    });
    q.btn_ChaZhaoClick();
    EXPECT_EQ(q.period.to->date(), QDate(2025, 3, 3));
    EXPECT_EQ(q.tkey->text(), QStringLiteral("康复"));
    EXPECT_EQ(q.advanced().operatorName, QStringLiteral("admin"));
    EXPECT_TRUE(q.advanced().warehouse.isEmpty());
    EXPECT_EQ(column(q.documents, "gl_djh"), QStringList{kXsdjcxSale1});
    modals.on("TF_Xsth_Search", [](QDialog*) { return int(QDialog::Rejected); });
    q.tkey->clear();
    q.btn_ChaZhaoClick();
    EXPECT_EQ(q.advanced().operatorName, QStringLiteral("admin"));
    EXPECT_TRUE(q.tkey->text().isEmpty());
}

// "查看单据" previews a sale on the sales template and a return on the return
// template; "取消审核" takes the current document back, "全部取消" every
// listed one, and the list keeps only what is still audited.
TEST_F(XsdjcxTest, ViewAndUnauditDocuments) {
    TF_Xsdjcx q;
    openOnMarch(q);
    ScriptedModals modals;
    QStringList files;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        const QStringList texts = static_cast<report::PreviewDialog*>(d)->prepared().texts();
        EXPECT_TRUE(texts.join(' ').contains(q.currentDocument())) << texts.join(' ').toStdString();
        return int(QDialog::Accepted);
    });
    for (const QString& no : {kXsdjcxSale1, kXsdjcxReturn}) {
        chooseDocument(q, no);
        q.btnChakanClick();
    }
    EXPECT_EQ(modals.opened().count(QStringLiteral("report::PreviewDialog")), 2);

    chooseDocument(q, kXsdjcxSale2);
    msgs->answer(ui::IDYES);
    q.btn_UnChkClick();
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {kXsdjcxSale2}), QStringLiteral("0"));
    EXPECT_EQ(column(q.documents, "gl_djh"), (QStringList{kXsdjcxReturn, kXsdjcxSale1}));
    msgs->answer(ui::IDYES);
    EXPECT_EQ(q.btn_UnChkAllClick(), 2) << msgs->texts().join('|').toStdString();
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核完成，共 2 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，"
                                           "\r\n\r\n请单独取消审核！"));
    EXPECT_FALSE(q.documents->hasRows());
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag in ('xs','xt')"), QStringLiteral("0"));
}

// The list prints: the document table with its totals line, the goods
// summary, the line list on "xsthmxb.fr3"; the print of every listed
// document, sales on the sales template and returns on the return template.
TEST_F(XsdjcxTest, ListPrintsAndContinuousPrint) {
    TF_Xsdjcx q;
    openOnMarch(q);
    ScriptedModals modals;
    QStringList texts;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        texts = static_cast<report::PreviewDialog*>(d)->prepared().texts();
        return int(QDialog::Accepted);
    });
    q.btn_PrinClick();
    const QString all = texts.join(QStringLiteral("\n"));
    for (const char* t : {"商品销售单据表", "日期", "客户名称", "内容摘要", "应付金额", "实付金额", "顾客退货",
                          "应付金额合计：39.00元　　实付金额合计：29.00元"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << "\n" << all.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("仓库名称")));
    q.setView(TF_Xsdjcx::View::Summary);
    texts.clear();
    q.btn_PrinClick();
    EXPECT_TRUE(texts.contains("商品销售总表"));
    EXPECT_TRUE(texts.contains("维生素C片"));
    q.setView(TF_Xsdjcx::View::Detail);
    texts.clear();
    q.btn_PrinClick();
    EXPECT_TRUE(texts.contains("销售退货明细表")) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.contains(kXsdjcxSale2));
    EXPECT_TRUE(texts.contains("康复诊所"));
    // Without both price rights nothing is printed.
    MayViewCostPrice = false;
    q.FormActivate();
    EXPECT_FALSE(q.btn_Prin->isEnabled());
    MayViewCostPrice = true;

    // Every listed document, straight to the printer.
    openOnMarch(q);
    QStringList printed;
    documents::SetPrintSink([&](report::Report& r) {
        printed << QFileInfo(r.fileName()).fileName();
        return true;
    });
    msgs->answer(ui::IDYES);
    EXPECT_EQ(q.btn_LxdyClick(), 3) << msgs->texts().join("|").toStdString();
    EXPECT_EQ(printed, (QStringList{"xsth.fr3", "spxs.fr3", "spxs.fr3"}));
    documents::SetPrintSink({});
}

// Pictures of the four views as a user sees them. Only with STOCKARA_SHOTS
// set (a folder), under a real display (xvfb-run at 1024x768 and 1920x1080).
TEST_F(XsdjcxTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("xsdjcx"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    cs_zerocost = QStringLiteral("True");
    cs_kddy = QStringLiteral("True");
    cs_barcode = QStringLiteral("True");
    TF_Xsdjcx q;
    q.resize(q.size().boundedTo(shots.screen()->availableGeometry().size()));
    q.show();
    q.FormActivate();
    onMarch(q);
    for (const auto& [view, name] : {std::pair{TF_Xsdjcx::View::Documents, "documents"},
                                     std::pair{TF_Xsdjcx::View::Summary, "summary"},
                                     std::pair{TF_Xsdjcx::View::Detail, "detail"},
                                     std::pair{TF_Xsdjcx::View::Chart, "chart-bars"}}) {
        q.setView(view);
        shots.take(QString::fromLatin1(name));
    }
    q.comShow->setCurrentIndex(0);
    q.rLine->setChecked(true);
    shots.take(QStringLiteral("chart-line"));
    QTest::keyClicks(q.tGoods, QStringLiteral("A"));
    shots.take(QStringLiteral("chart-goods-picker"));
    // The printed document table, as a picture beside the shots.
    ScriptedModals modals;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
        report::renderPageImage(pr.pages.front(), 110).save(qEnvironmentVariable("STOCKARA_SHOTS") + "/xsdjcx-print-documents.png");
        return int(QDialog::Accepted);
    });
    q.setView(TF_Xsdjcx::View::Documents);
    q.btn_PrinClick();
}

// "打快递单" opens the waybill dialog on the current document: a waybill of
// that sale, its receiver proposed from the sale's customer.
TEST_F(XsdjcxTest, WaybillOfTheCurrentDocument) {
    cs_kddy = QStringLiteral("True");
    TF_Xsdjcx q;
    openOnMarch(q);
    chooseDocument(q, kXsdjcxSale1);
    ScriptedModals modals;
    QString receiver;
    modals.on("TF_Kdddy_Sele", [&](QDialog* d) {
        auto* s = static_cast<TF_Kdddy_Sele*>(d);
        s->FormActivate();
        receiver = s->tdwmc2->text();
        return int(QDialog::Rejected);
    });
    q.btnKddClick();
    EXPECT_EQ(modals.opened(), QStringList{"TF_Kdddy_Sele"});
    EXPECT_EQ(receiver, QStringLiteral("康复诊所"));
}

// A return whose customer row was deleted stays in the list with an empty
// name and in its footers, so they agree with the ledger; the daily mail
// sends the very rows the list shows.
TEST_F(XsdjcxTest, DeletedCustomerStaysListedAndTheMailSendsTheListsRows) {
    exec("update jxc_xsthd set u_sn='999999', ck_sn='999999' where gl_djh=?", {kXsdjcxReturn});
    exec("delete from jxc_khxx where kh_sn=?", {KH});
    TF_Xsdjcx q;
    openOnMarch(q);
    ASSERT_EQ(column(q.documents, "gl_djh"), (QStringList{kXsdjcxReturn, kXsdjcxSale2, kXsdjcxSale1}));
    EXPECT_EQ(column(q.documents, "kh_name").value(0), QString());
    EXPECT_DOUBLE_EQ(sum(q.documents, "yfje"), 40 + 9 - 10);
    EXPECT_DOUBLE_EQ(q.documents->grid()->column(QStringLiteral("yfje"))->footerValue().toDouble(), 39);
    EXPECT_EQ(q.documents->grid()->column(QStringLiteral("gl_djh"))->footerValue().toInt(), 3);
    EXPECT_DOUBLE_EQ(sum(q.documents, "yfje"),
                     num("select sum(gl_zje) from jxc_goodslist where gl_flag in ('xs','xt') and gl_kdrq like '2025-03%'"));
    const SqlStatement mail = mailreport::SalesDocumentsSql(QStringLiteral("2025-03-01"), QStringLiteral("2025-03-31 23:59:59"));
    const db::ResultSet sent = testing_support::rows(mail.sql, mail.params);
    ASSERT_EQ(sent.rows.size(), q.documents->query()->recordCount());
    for (int i = 0; i < sent.rows.size(); ++i) {
        q.documents->query()->moveTo(i);
        for (const char* f : {"gl_djh", "rq", "kh_name", "ck_name", "yfje", "sfje", "wfje", "hkje", "yhje", "gtype",
                              "checker", "u_name", "a_name", "ht_sn", "dnote"})
            EXPECT_EQ(db::valueText(sent.rows[i].value(sent.fields.indexOf(QLatin1String(f)))), q.documents->value(f))
                << i << " " << f;
    }
}

// Looking at a document and printing every listed one need the sale-price
// right, as the list's print does: without it the buttons are disabled and
// a double click shows nothing.
TEST_F(XsdjcxTest, DocumentsPrintOnlyWithTheSalePriceRight) {
    MayViewSalePrice = false;
    TF_Xsdjcx q;
    openOnMarch(q);
    EXPECT_FALSE(q.btnChakan->isEnabled());
    EXPECT_FALSE(q.btn_Lxdy->isEnabled());
    ScriptedModals modals;
    int printed = 0;
    documents::SetPrintSink([&](report::Report&) { return ++printed > 0; });
    chooseDocument(q, kXsdjcxSale1);
    q.btnChakanClick();
    emit q.documents->grid()->rowDoubleClicked(q.documents->grid()->currentRow());
    msgs->answer(ui::IDYES);
    EXPECT_EQ(q.btn_LxdyClick(), 0);
    EXPECT_TRUE(modals.opened().isEmpty());
    EXPECT_EQ(printed, 0);
    EXPECT_TRUE(msgs->texts().isEmpty());
    MayViewSalePrice = true;
    q.FormActivate();
    EXPECT_TRUE(q.btnChakan->isEnabled());
    EXPECT_TRUE(q.btn_Lxdy->isEnabled());
    documents::SetPrintSink({});
}

// "连续打印" prints sales on the sales template and returns on the return
// template straight to the printer, even where sales ask for their style
// first; "全部取消" passes over a sale with goods issued and tells both counts.
TEST_F(XsdjcxTest, ContinuousPrintAndUnauditAllWithARefusal) {
    cs_cs010 = QStringLiteral("True");
    TF_Xsdjcx q;
    openOnMarch(q);
    QStringList printed;
    const QString pdf = QDir(os::programDir()).filePath(QStringLiteral("xsdjcx-lxdy.pdf"));
    documents::SetPrintSink([&](report::Report& r) {
        printed << QFileInfo(r.fileName()).fileName();
        return r.exportPdf(pdf);
    });
    ScriptedModals modals;
    msgs->answer(ui::IDYES);
    EXPECT_EQ(q.btn_LxdyClick(), 3);
    EXPECT_EQ(printed, (QStringList{"xsth.fr3", "spxs.fr3", "spxs.fr3"}));
    EXPECT_TRUE(modals.opened().isEmpty()) << modals.opened().join(' ').toStdString();  // no style chooser
    EXPECT_TRUE(QFile::exists(pdf));
    documents::SetPrintSink({});

    exec("insert into jxc_cksp (gl_djh, gl_djh2, g_sn, ck_sl) values ('CK25030310001', ?, ?, 1)", {kXsdjcxSale1, G1});
    msgs->clear();
    msgs->answer(ui::IDYES);
    EXPECT_EQ(q.btn_UnChkAllClick(), 2);
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，"
                                           "\r\n\r\n请单独取消审核！"));
    EXPECT_EQ(column(q.documents, "gl_djh"), QStringList{kXsdjcxSale1});
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {kXsdjcxSale1}), QStringLiteral("1"));
}
