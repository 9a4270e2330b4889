// The purchase query over a small fixture of audited receipts and returns:
// the three views agree on quantities and amounts, the document filter, the
// date field, the advanced warehouse criterion, an empty period; the whole
// return refused for a return and while goods are still to be received.
#include "documents/docprint.h"
#include "forms/queryform.h"
#include "masterdata/goodsclasspicker.h"
#include "platform/excel/workbook.h"
#include "platform/os/clock.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "purchasing/cgth_zdth_search.h"
#include "purchasing/cgd.h"
#include "purchasing/cgrk.h"
#include "purchasing/jthcx.h"
#include "services/core/comm.h"
#include "services/posting/posting.h"
#include "support/posting_settings.h"
#include "support/screenshots.h"
#include "support/scripted.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

const QString kJthcxGoods1 = QStringLiteral("10000001");
const QString kJthcxGoods2 = QStringLiteral("10000002");
const QString W1 = QStringLiteral("100001");
const QString W2 = QStringLiteral("100002");

struct Line {
    QString goods;
    double qty, price;
};

class JthcxTest : public testing_support::ScriptedOperatorFixture {
protected:
    static void exec(const char* sql, const QVariantList& p = {}) { testing_support::exec(QString::fromUtf8(sql), p); }
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        testing_support::usePostingSettings();
        cs_sprk = QStringLiteral("False");
        cs_kp = QStringLiteral("False");
        MayViewCostPrice = true;
        testing_support::addWarehouse(W2, QStringLiteral("二号仓库"), {{"ck_default", 0}});
        for (const auto& [code, name] : {std::pair{kJthcxGoods1, QStringLiteral("阿莫西林胶囊")}, std::pair{kJthcxGoods2, QStringLiteral("维生素C片")}})
            testing_support::addGoods(code, name,
                                      {{"dw_name", QStringLiteral("盒")}, {"g_pjjj", 5}, {"g_jj", 5}, {"g_kc", 0},
                                       {"g_cgpl", 0}, {"gc_sn", QStringLiteral("1000")}});
        RefreshDailyStockTotals(QStringLiteral("2025-03"));
        // Two receipts (the second owing 4) and a return, audited.
        receipt(QStringLiteral("CJ25030210001"), QStringLiteral("2025-03-02"), W1, {{kJthcxGoods1, 10, 5}, {kJthcxGoods2, 4, 3}}, 62);
        receipt(QStringLiteral("CJ25030410001"), QStringLiteral("2025-03-04"), W2, {{kJthcxGoods1, 2, 5}}, 6);
        purchaseReturn(QStringLiteral("CT25030510001"), QStringLiteral("2025-03-05"), W1, {{kJthcxGoods1, 3, 5}});
    }

    void receipt(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines, double paid) {
        double due = 0;
        for (const Line& l : lines) due += l.qty * l.price;
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, j_sn2, j_yhje, "
             "j_hkje, j_status, j_checker, j_chkrq, j_jsfs, j_kmmc, j_fpje, j_fpno, j_yf, j_bzf, j_yffs, j_th) "
             "values (?,'100001',?,?,?,?,'100001','',?,'',0,0,0,'','',1,'现金',0,'',0,0,'',0)",
             {no, wh, date, due, paid, CurrentOperatorName});
        for (const Line& l : lines)
            exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, "
                 "jh_dzl, jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, gl_djh2, id3) "
                 "values (?,?,?,?,?,?,?,0,?,0,1,0,0,'','B1','2027-01-01','',?,'',0)",
                 {no, l.goods, l.price, l.qty, l.qty, l.qty * l.price, l.qty * l.price, l.price, CurrentOperatorName});
        ASSERT_TRUE(AuditPurchaseReceipt(no));
    }
    void purchaseReturn(const QString& no, const QString& date, const QString& wh, const QVector<Line>& lines) {
        double due = 0;
        for (const Line& l : lines) due += l.qty * l.price;
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, th_status, "
             "th_checker, th_chkrq, th_jsfs, th_kmmc, th_fpno, th_fpje, a_name, th_qk) "
             "values (?,'100001',?,?,?,?,0,'100001','',0,'','','1','现金','',0,?,0)",
             {no, wh, date, -due, -due, CurrentOperatorName});
        for (const Line& l : lines)
            exec("insert into jxc_thsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, th_je, th_zje, th_tax, th_taxje, th_dzl, "
                 "th_bz, t_ph, t_yxq, t_scrq, a_name, id2) values (?,?,?,?,?,?,?,0,0,1,'','B1','2027-01-01','',?,0)",
                 {no, l.goods, l.price, l.qty, l.qty, l.qty * l.price, l.qty * l.price, CurrentOperatorName});
        ASSERT_TRUE(AuditPurchaseReturn(no));
    }

    static void setPeriod(TF_Jthcx& q, const QDate& from, const QDate& to) {
        q.period.from->setDate(from);
        q.period.to->setDate(to);
    }
    // Shown, then queried over the fixture's month.
    static void openOnMarch(TF_Jthcx& q) {
        q.FormActivate();
        setPeriod(q, QDate(2025, 3, 1), QDate(2025, 3, 31));
        q.btnSearchClick();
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
    // The query over March with the three views' totals: documents' due,
    // summary and detail quantities and amounts.
    struct Totals {
        double docDue, sumQty, sumAmount, detQty, detAmount;
        int docs;
    };
    static Totals totals(TF_Jthcx& q) {
        Totals t{};
        q.setView(TF_Jthcx::View::Documents);
        t.docs = q.documents->query()->recordCount();
        t.docDue = sum(q.documents, QStringLiteral("yfje"));
        q.setView(TF_Jthcx::View::Summary);
        t.sumQty = sum(q.summary, QStringLiteral("sl"));
        t.sumAmount = sum(q.summary, QStringLiteral("zje"));
        q.setView(TF_Jthcx::View::Detail);
        t.detQty = sum(q.detail, QStringLiteral("gl_sl"));
        t.detAmount = sum(q.detail, QStringLiteral("gl_zje"));
        q.setView(TF_Jthcx::View::Documents);
        return t;
    }
};

TEST_F(JthcxTest, ThreeViewsAgreeUnderEveryFilter) {
    TF_Jthcx q;
    openOnMarch(q);
    const struct {
        const char* kind;
        int docs;
        double due, qty;
    } cases[] = {
        {"", 3, 62 + 10 - 15, 10 + 4 + 2 - 3},
        {"cj", 2, 72, 16},
        {"ct", 1, -15, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        q.setDocKind(QString::fromLatin1(c.kind));
        const Totals t = totals(q);
        EXPECT_EQ(t.docs, c.docs);
        EXPECT_DOUBLE_EQ(t.docDue, c.due);
        EXPECT_DOUBLE_EQ(t.sumAmount, c.due);
        EXPECT_DOUBLE_EQ(t.detAmount, c.due);
        EXPECT_DOUBLE_EQ(t.sumQty, c.qty);
        EXPECT_DOUBLE_EQ(t.detQty, c.qty);
    }
    // Documents owing: the second receipt only (due 10, paid 6).
    q.setDocKind(QStringLiteral("qk"));
    EXPECT_EQ(column(q.documents, QStringLiteral("djh")), QStringList{QStringLiteral("CJ25030410001")});
    EXPECT_DOUBLE_EQ(sum(q.documents, QStringLiteral("wfje")), 4);

    // The advanced warehouse stays in force across views until cleared.
    q.setDocKind({});
    q.setAdvanced({.warehouse = W2});
    const Totals w2 = totals(q);
    EXPECT_EQ(w2.docs, 1);
    EXPECT_DOUBLE_EQ(w2.detAmount, 10);
    EXPECT_DOUBLE_EQ(w2.sumQty, 2);
    q.setAdvanced({.warehouse = QStringLiteral("-1")});
    EXPECT_EQ(totals(q).docs, 3);

    // By audit date: the first receipt audited after the period's end drops out.
    exec("update jxc_jhd set j_chkrq='2025-04-02' where j_sn='CJ25030210001'");
    exec("update jxc_goodslist set gl_chkrq='2025-04-02' where gl_djh='CJ25030210001'");
    q.comDateField->setCurrentIndex(1);
    const Totals audited = totals(q);
    EXPECT_EQ(audited.docs, 2);
    EXPECT_DOUBLE_EQ(audited.detAmount, -5);
    q.comDateField->setCurrentIndex(0);

    // A period without documents: empty views, no failure.
    setPeriod(q, QDate(2024, 1, 1), QDate(2024, 1, 31));
    const Totals none = totals(q);
    EXPECT_EQ(none.docs, 0);
    EXPECT_DOUBLE_EQ(none.detQty, 0);
}

// Outside "单据表" each query window refuses the un-audit of one document
// and of every listed one with its own texts (the order has no un-audit of
// every listed document).
TEST_F(JthcxTest, UnauditOutsideTheDocumentTableIsRefusedWithTheWindowsTexts) {
    const QString one = QStringLiteral("取消审核操作只能在“单据表”进行。");
    const QString all = QStringLiteral("取消审核只能在单据表进行！");
    TF_Jthcx purchases;
    OrderQueryPage orders;
    TF_CgrkQuery receipts(nullptr);
    const struct {
        documents::DocumentQueryForm* form;
        QString single;
        QString every;  // "": no 全部取消
    } cases[] = {{&purchases, one, all}, {&orders, one, {}}, {&receipts, all, all}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form->objectName().toStdString());
        c.form->setView(documents::DocumentQueryForm::View::Detail);
        c.form->btn_UnChkClick();
        EXPECT_EQ(msgs->last(), c.single);
        if (c.every.isEmpty()) continue;
        EXPECT_EQ(c.form->btn_UnChkAllClick(), 0);
        EXPECT_EQ(msgs->last(), c.every);
    }
    EXPECT_EQ(testing_support::scalar(QStringLiteral("select count(*) from jxc_jhd where j_status=0")), QStringLiteral("0"));
}

TEST_F(JthcxTest, WholeReturnRefusals) {
    TF_Jthcx q;
    openOnMarch(q);
    ASSERT_EQ(q.currentDocument(), QStringLiteral("CT25030510001"));
    msgs->clear();
    q.btnWholeReturnClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("只有“CJ”开头的单据才能退货")));

    // With the goods-receipt step on, a receipt not yet received is refused.
    cs_sprk = QStringLiteral("True");
    q.setDocKind(QStringLiteral("cj"));
    exec("update jxc_jhsp set jh_rksl=0 where j_sn=?", {q.currentDocument()});
    msgs->clear();
    q.btnWholeReturnClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("取消入库"))) << msgs->last().toStdString();
    // A receipt returned as a whole already.
    exec("update jxc_jhd set j_th=1 where j_sn=?", {q.currentDocument()});
    msgs->clear();
    q.btnWholeReturnClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("不能重复退货")));
}

// Columns follow the settings and the cost-price right at activation.
TEST_F(JthcxTest, ColumnsFollowSettingsAndRights) {
    TF_Jthcx q;
    auto shown = [](forms::QueryView* v, const char* field) { return v->grid()->column(QString::fromLatin1(field))->visible(); };
    cs_kddy = QStringLiteral("False");
    cs_barunique = QStringLiteral("True");
    MayViewCostPrice = false;
    q.FormActivate();
    EXPECT_FALSE(shown(q.documents, "j_yf"));
    EXPECT_TRUE(shown(q.documents, "hkje"));
    EXPECT_FALSE(shown(q.documents, "yfje"));
    EXPECT_FALSE(shown(q.detail, "gl_zje"));
    EXPECT_FALSE(shown(q.summary, "zje"));
    EXPECT_FALSE(q.btn_Prin->isEnabled());
    cs_kddy = QStringLiteral("True");
    cs_barunique = QStringLiteral("False");
    MayViewCostPrice = true;
    q.FormActivate();
    EXPECT_TRUE(shown(q.documents, "j_yf"));
    EXPECT_FALSE(shown(q.documents, "hkje"));
    EXPECT_TRUE(shown(q.documents, "yfje"));
    EXPECT_TRUE(shown(q.detail, "gl_zje"));
}

// "高级查询": the dialog's defaults, its criteria taken by the query (the
// supplier as search text, the warehouse and operator kept), Esc changing
// nothing; the supplier list writes the chosen name into the dialog.
TEST_F(JthcxTest, AdvancedSearchDialogSetsTheCriteria) {
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_tele, ghs_address, ghs_forbid, ck_sn) "
         "values ('100002', '华东医药', 'HDYY', '0571-888', '杭州', 0, '-1')");
    exec("update jxc_jhd set ghs_sn='100002' where j_sn='CJ25030410001'");
    TF_Jthcx q;
    q.FormActivate();
    testing_support::ScriptedModals modals;
    // Confirmed without a choice: last month's first day to today, every
    // warehouse, every operator, every class.
    modals.on("TF_Cgth_Zdth_Search", [](QDialog* d) {
        static_cast<TF_Cgth_Zdth_Search*>(d)->FormActivate();
        return int(QDialog::Accepted);
    });
    const auto plain = TF_Cgth_Zdth_Search::Ask();
    ASSERT_TRUE(plain);
    const QDate today = os::Clock::today();
    EXPECT_EQ(plain->from, QDate(today.year(), today.month(), 1).addMonths(-1).toString("yyyy-MM-dd"));
    EXPECT_EQ(plain->to, today.toString("yyyy-MM-dd"));
    EXPECT_TRUE(plain->warehouse.isEmpty() && plain->operatorName.isEmpty() && plain->classCode.isEmpty() &&
                plain->supplier.isEmpty());

    // The supplier list, searched by telephone, gives the name only.
    modals.on("TF_Cgth_Zdth_Search_GhsSele", [](QDialog* d) {
        auto* p = static_cast<TF_Cgth_Zdth_Search_GhsSele*>(d);
        p->FormActivate();
        p->tKey->setText("0571");
        EXPECT_EQ(p->list->query()->recordCount(), 1);
        p->choose();
        return p->result();
    });
    modals.on("TF_Cgth_Zdth_Search", [](QDialog* d) {
        auto* s = static_cast<TF_Cgth_Zdth_Search*>(d);
        s->FormActivate();
        s->btnGhsClick();
        EXPECT_EQ(s->tghs->text(), "华东医药");
        s->tdate1->setDate(QDate(2025, 3, 1));
        s->tdate2->setDate(QDate(2025, 3, 31));
        s->comCk->setCurrentIndex(s->comCk->findText("二号仓库"));
        s->comAdmin->setCurrentIndex(s->comAdmin->findText(CurrentOperatorName));
        return int(QDialog::Accepted);
    });
    q.btnAdvancedClick();
    EXPECT_EQ(q.tkey->text(), "华东医药");
    EXPECT_EQ(q.period.from->date(), QDate(2025, 3, 1));
    EXPECT_EQ(q.advanced().warehouse, W2);
    EXPECT_EQ(q.advanced().operatorName, CurrentOperatorName);
    EXPECT_EQ(column(q.documents, "djh"), QStringList{"CJ25030410001"});

    // Left with Esc: nothing changes.
    modals.on("TF_Cgth_Zdth_Search", [](QDialog*) { return int(QDialog::Rejected); });
    q.tkey->clear();
    q.btnAdvancedClick();
    EXPECT_EQ(q.advanced().warehouse, W2);
    EXPECT_TRUE(q.tkey->text().isEmpty());
    ui::releaseForm(F_Cgth_Zdth_Search);
    ui::releaseForm(F_Cgth_Zdth_Search_GhsSele);
}

// The list prints: the document table and the goods summary as built lists
// of their own columns, the line detail on "jthmxb.fr3"; and the print of
// every listed document, receipts and returns each on their template.
TEST_F(JthcxTest, ListPrintsAndContinuousPrint) {
    testing_support::installShippedTemplates();
    TF_Jthcx q;
    openOnMarch(q);
    testing_support::ScriptedModals modals;
    QStringList texts;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        texts = static_cast<report::PreviewDialog*>(d)->prepared().texts();
        return int(QDialog::Accepted);
    });
    const QString all = QStringLiteral("\n");
    q.btn_PrinClick();
    EXPECT_TRUE(texts.contains("采购进货单据表"));
    EXPECT_TRUE(texts.contains("内容摘要"));
    EXPECT_TRUE(texts.contains("采购退货"));
    EXPECT_TRUE(texts.contains("日期"));
    EXPECT_FALSE(texts.contains("原始单号"));
    q.setView(TF_Jthcx::View::Summary);
    texts.clear();
    q.btn_PrinClick();
    EXPECT_TRUE(texts.contains("商品采购进货汇总表"));
    EXPECT_TRUE(texts.contains("阿莫西林胶囊"));
    q.setView(TF_Jthcx::View::Detail);
    texts.clear();
    q.btn_PrinClick();
    EXPECT_TRUE(texts.contains("进退货明细表")) << texts.join(' ').toStdString();
    EXPECT_TRUE(texts.join(all).contains("2025-03-01 至 2025-03-31"));
    EXPECT_TRUE(texts.contains("CJ25030210001"));
    EXPECT_TRUE(texts.contains("维生素C片"));

    // Continuous print only on the document table.
    msgs->clear();
    EXPECT_EQ(q.btn_LxdyClick(), 0);
    EXPECT_EQ(msgs->last(), "连续打印只能在“单据表”进行。");
    q.setView(TF_Jthcx::View::Documents);
    QStringList printed;
    documents::SetPrintSink([&](report::Report& r) {
        printed << QFileInfo(r.fileName()).fileName();
        return true;
    });
    msgs->answer(ui::IDNO);
    EXPECT_EQ(q.btn_LxdyClick(), 0);
    EXPECT_TRUE(printed.isEmpty());
    msgs->answer(ui::IDYES);
    PurchaseTemplateName = QStringLiteral("cgjh.fr3");
    PurchaseReturnTemplateName = QStringLiteral("cgth.fr3");
    EXPECT_EQ(q.btn_LxdyClick(), 3) << msgs->texts().join("|").toStdString();
    EXPECT_EQ(printed, (QStringList{"cgth.fr3", "cgjh.fr3", "cgjh.fr3"}));
    documents::SetPrintSink({});
}

// The document grid draws a receipt returned as a whole in red, a later
// payment in blue and an amount owing in red; the photos and the contract
// of the current document open their viewers only with their settings.
TEST_F(JthcxTest, CellColoursPhotosAndContract) {
    exec("update jxc_jhd set j_th=1, ht_sn='HT001', j_hkje=2 where j_sn='CJ25030410001'");
    TF_Jthcx q;
    cs_cs020 = QStringLiteral("False");
    cs_ht = QStringLiteral("False");
    q.FormActivate();
    setPeriod(q, QDate(2025, 3, 1), QDate(2025, 3, 31));
    q.setDocKind("cj");
    ASSERT_EQ(column(q.documents, "djh"), (QStringList{"CJ25030410001", "CJ25030210001"}));
    ui::DataGrid* g = q.documents->grid();
    EXPECT_EQ(g->cellTextColor(0, "gtype"), ui::cxStyleRed());
    EXPECT_EQ(g->cellTextColor(0, "hkje"), QColor(Qt::blue));
    EXPECT_EQ(g->cellTextColor(0, "wfje"), ui::cxStyleRed());  // due 10, paid 6, later 2
    EXPECT_NE(g->cellTextColor(1, "gtype"), ui::cxStyleRed());
    EXPECT_NE(g->cellTextColor(1, "hkje"), QColor(Qt::blue));

    testing_support::ScriptedModals modals;
    g->setCurrentRow(0);
    q.viewPhotos();
    q.viewContract();
    EXPECT_TRUE(modals.opened().isEmpty());
    EXPECT_FALSE(q.documentMenu->findChild<QAction*>("mnuPhoto")->isEnabled());
    cs_cs020 = QStringLiteral("True");
    cs_ht = QStringLiteral("True");
    q.FormActivate();
    setPeriod(q, QDate(2025, 3, 1), QDate(2025, 3, 31));
    q.setDocKind("cj");
    q.documents->grid()->setCurrentRow(0);
    EXPECT_TRUE(q.documentMenu->findChild<QAction*>("mnuContract")->isEnabled());
    q.viewPhotos();
    q.viewContract();
    EXPECT_EQ(modals.opened(), (QStringList{"TF_Cgjh_PicView", "TF_Htgl_Chakan"}));
}

// "导出": on the document table and the goods summary a menu chooses the
// upper or the lower grid; the line detail is written at once.
TEST_F(JthcxTest, ExportMenuChoosesTheGrid) {
    TF_Jthcx q;
    openOnMarch(q);
    testing_support::ScriptedModals modals;
    QString file;
    modals.on("QFileDialog", [&](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(file);
        return int(QDialog::Accepted);
    });
    auto cells = [](const QString& path) {
        QStringList out;
        for (const auto& c : excel::openWorkbook(path)->readSheet(0).cells) out << c.value.value.toString();
        return out;
    };
    ASSERT_TRUE(q.exportMenu);
    auto* upper = q.exportMenu->findChild<QAction*>("mnuExportUpper");
    auto* lower = q.exportMenu->findChild<QAction*>("mnuExportLower");
    emit q.exportMenu->aboutToShow();
    EXPECT_EQ(upper->text(), "采购单据表(&Y)");
    EXPECT_EQ(lower->text(), "单据的详细信息(&Z)");
    file = QDir(programDir()).filePath("lines.xlsx");
    lower->trigger();  // the current return's lines
    const QStringList lines = cells(file);
    EXPECT_TRUE(lines.contains("阿莫西林胶囊"));
    EXPECT_FALSE(lines.contains("CJ25030210001"));

    q.setView(TF_Jthcx::View::Summary);
    emit q.exportMenu->aboutToShow();
    EXPECT_EQ(upper->text(), "汇总表(&Y)");
    EXPECT_EQ(lower->text(), "商品采购明细表(&Z)");
    file = QDir(programDir()).filePath("goods.xlsx");
    upper->trigger();
    EXPECT_TRUE(cells(file).contains("维生素C片"));

    q.setView(TF_Jthcx::View::Detail);
    file = QDir(programDir()).filePath("detail.xlsx");
    q.btn_ExportClick();
    EXPECT_TRUE(cells(file).contains("CJ25030210001"));
}

// Pictures of the three views as a user sees them. Only with STOCKARA_SHOTS
// set (a folder), under a real display (xvfb-run at 1024x768 and 1920x1080).
TEST_F(JthcxTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("jthcx"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    TF_Jthcx q;
    q.resize(q.size().boundedTo(shots.screen()->availableGeometry().size()));
    q.show();
    q.FormActivate();
    setPeriod(q, QDate(2025, 3, 1), QDate(2025, 3, 31));
    for (const auto& [view, name] : {std::pair{TF_Jthcx::View::Documents, "documents"},
                                     std::pair{TF_Jthcx::View::Summary, "summary"},
                                     std::pair{TF_Jthcx::View::Detail, "detail"}}) {
        q.setView(view);
        shots.take(QString::fromLatin1(name));
    }
    // The printed line detail and document table, as pictures beside the shots.
    {
        testing_support::installShippedTemplates();
        testing_support::ScriptedModals modals;
        QString printName;
        modals.on("report::PreviewDialog", [&](QDialog* d) {
            const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
            report::renderPageImage(pr.pages.front(), 110)
                .save(qEnvironmentVariable("STOCKARA_SHOTS") + "/jthcx-print-" + printName + ".png");
            return int(QDialog::Accepted);
        });
        for (const auto& [view, name] : {std::pair{TF_Jthcx::View::Detail, "jthmxb"},
                                         std::pair{TF_Jthcx::View::Documents, "documents"}}) {
            q.setView(view);
            printName = QString::fromLatin1(name);
            q.btn_PrinClick();
        }
    }
    // The advanced criteria and their supplier list over the query.
    auto* search = ui::ensureForm(F_Cgth_Zdth_Search);
    search->show();
    shots.take("advanced");
    auto* suppliers = ui::ensureForm(F_Cgth_Zdth_Search_GhsSele);
    suppliers->move(search->mapToGlobal(QPoint(80, 45)));
    suppliers->show();
    suppliers->FormActivate();
    shots.take("advanced-suppliers");
    suppliers->hide();
    search->hide();
    ui::releaseForm(F_Cgth_Zdth_Search);
    ui::releaseForm(F_Cgth_Zdth_Search_GhsSele);
}

}  // namespace

// "整单退货" hands the receipt to the return window, which copies its lines
// and header and locks its supplier and warehouse; saved, the receipt is
// marked returned, and a second whole return is refused.
TEST_F(JthcxTest, WholeReturnIsTakenByTheReturnWindow) {
    cs_kc = QStringLiteral("True");
    cs_shdj = QStringLiteral("0");
    exec("update jxc_jhd set j_note='三月到货', j_fpno='FP-7' where j_sn='CJ25030210001'");
    TF_Jthcx q;
    q.FormActivate();
    setPeriod(q, QDate(2025, 3, 1), QDate(2025, 3, 31));
    q.setDocKind(QStringLiteral("cj"));
    q.documents->grid()->setCurrentRow(1);
    ASSERT_EQ(q.currentDocument(), QStringLiteral("CJ25030210001"));
    testing_support::ScriptedModals modals;
    QString returnNo;
    modals.on(QStringLiteral("TF_Cgth"), [&](QDialog* d) {
        auto* f = static_cast<TF_Cgth*>(d);
        f->show();
        EXPECT_EQ(f->entryLines()->recordCount(), 2);
        EXPECT_EQ(f->tnote->text(), QStringLiteral("三月到货"));
        EXPECT_EQ(f->tfpno->text(), QStringLiteral("FP-7"));
        EXPECT_EQ(f->partyCode(), QStringLiteral("100001"));
        EXPECT_FALSE(f->tghs->isEnabled());
        EXPECT_FALSE(f->comCk->isEnabled());
        EXPECT_EQ(f->sourceReceipt(), QStringLiteral("CJ25030210001"));
        returnNo = f->number();
        // The capsules' batch went short by the earlier return: asked, then the save.
        msgs->answer(ui::IDYES);
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(f->btnOKClick()) << msgs->last().toStdString();
        f->hide();
        return int(QDialog::Accepted);
    });
    q.btnWholeReturnClick();
    ASSERT_FALSE(returnNo.isEmpty());
    EXPECT_EQ(testing_support::scalar(QStringLiteral("select j_th||'/'||j_dhdid from jxc_jhd where j_sn='CJ25030210001'")),
              QStringLiteral("1/") + returnNo);
    EXPECT_EQ(testing_support::scalar(QStringLiteral("select group_concat(g_sn||':'||th_sl||':'||th_zje, '|') from "
                                                     "(select * from jxc_thsp where gl_djh=? order by id)"),
                                      {returnNo}),
              kJthcxGoods1 + QStringLiteral(":10:50|") + kJthcxGoods2 + QStringLiteral(":4:12"));
    EXPECT_DOUBLE_EQ(testing_support::scalar(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {returnNo})
                         .toDouble(),
                     -62);
    // Handed over again (a stale list): the return window refuses it.
    auto* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    msgs->clear();
    EXPECT_FALSE(f->takeWholeReceipt(QStringLiteral("CJ25030210001")));
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("不能重复退货")));
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    ui::releaseForm(F_Cgth);
}

// The return window's own "整单退货": the purchase query opened from it hands
// the chosen receipt back, and the window copies it; with lines entered it
// asks for them to be saved first.
TEST_F(JthcxTest, TheReturnWindowPicksAReceiptInThePurchaseQuery) {
    auto* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    testing_support::ScriptedModals modals;
    modals.on(QStringLiteral("TF_Jthcx"), [&](QDialog* d) {
        auto* q = static_cast<TF_Jthcx*>(d);
        q->FormActivate();
        setPeriod(*q, QDate(2025, 3, 1), QDate(2025, 3, 31));
        q->setDocKind(QStringLiteral("cj"));
        q->documents->grid()->setCurrentRow(0);
        EXPECT_EQ(q->currentDocument(), QStringLiteral("CJ25030410001"));
        q->btnWholeReturnClick();
        return q->result();
    });
    ASSERT_TRUE(f->btnZdthClick());
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->sourceReceipt(), QStringLiteral("CJ25030410001"));
    EXPECT_EQ(f->warehouseCode(), W2);
    msgs->clear();
    EXPECT_FALSE(f->btnZdthClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("请先保存本次的退货单据！"));
    ui::releaseForm(F_Cgth);
}

// The purchase query already open elsewhere: the return window's "整单退货"
// asks for it to be closed first and opens no second one.
TEST_F(JthcxTest, TheReturnWindowRefusesWhileThePurchaseQueryIsOpen) {
    auto* q = ui::ensureForm(F_Jthcx);
    q->show();
    auto* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    testing_support::ScriptedModals modals;
    bool opened = false;
    modals.on(QStringLiteral("TF_Jthcx"), [&](QDialog* d) {
        opened = true;
        return d->result();
    });
    msgs->clear();
    EXPECT_FALSE(f->btnZdthClick());
    EXPECT_FALSE(opened);
    EXPECT_EQ(msgs->last(), QStringLiteral("“进退货查询”已经打开，请先关闭“采购退货”窗口再选择退货单据！"));
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    q->hide();
    ui::releaseForm(F_Cgth);
    ui::releaseForm(F_Jthcx);
}
