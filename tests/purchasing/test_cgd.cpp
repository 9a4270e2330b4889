// The purchase order window and what the receipt takes from it, driven as a
// user drives them: order lines from a workbook with a bad cell, an audited
// order imported into a receipt that takes it over, the query page's
// un-audit and the header change of a pending order, the printed order and
// return, and pictures of the windows.
#include "documents/barcodepanel.h"
#include "documents/docprint.h"
#include "platform/excel/workbook.h"
#include "platform/os/paths.h"
#include "platform/ui/grid.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/purchasekinds.h"
#include "purchasing/purchaseimports.h"
#include "purchasing/purchasewindow.h"
#include "services/documents/docentry.h"
#include "services/purchasing/purchaseimport.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchasereceipt.h"
#include "support/screenshots.h"
#include "support/scripted.h"
#include "support/workbooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace purchase_tests;

class CgdTest : public PurchaseWindowTest {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_sprk = QStringLiteral("False");
        cs_possk = QStringLiteral("True");
        cs_kp = QStringLiteral("False");
        cs_cs007 = QStringLiteral("True");
        PurchaseTemplateName = QStringLiteral("cgjh.fr3");
        PurchaseReturnTemplateName = QStringLiteral("cgth.fr3");
    }
    // An order of 10 capsules and 4 tablets saved through the window and
    // audited; its number.
    QString auditedOrder() {
        TF_Cgd* f = ui::ensureForm(F_Cgd);
        f->FormActivate();
        scan(f, QStringLiteral("6901"));
        f->setChange(QStringLiteral("10"), QStringLiteral("sl"), false);
        scan(f, QStringLiteral("6902"));
        f->setChange(QStringLiteral("4"), QStringLiteral("sl"), false);
        f->tnote->setText(QStringLiteral("月中订货"));
        const QString no = f->jsn->text();
        msgs->answer(ui::IDYES);
        EXPECT_TRUE(f->btnOKClick());
        EXPECT_TRUE(AuditPurchaseOrder(qint64(num("select id from jxc_cgd where gl_djh=?", {no}))).ok());
        return no;
    }
    // The open dialog answers with a workbook of these rows.
    void chooseWorkbook(ScriptedModals& modals, const testing_support::SheetRows& rows) {
        const QString path = dir.filePath(QStringLiteral("order.xlsx"));
        ASSERT_TRUE(testing_support::writeWorkbook(path, rows));
        modals.on(QStringLiteral("QFileDialog"), [path](QDialog* d) {
            static_cast<QFileDialog*>(d)->selectFile(path);
            return int(QDialog::Accepted);
        });
    }
};

}  // namespace

// "从Excel导入采购进货单(&E)" of the order: a price that is no number and an
// unknown goods are shown with their reasons and stay out; the good row
// becomes a line of the entry.
TEST_F(CgdTest, OrderLinesComeFromAWorkbookAndBadRowsStayOut) {
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    ASSERT_TRUE(f->btnInOut->isVisibleTo(f));
    chooseWorkbook(modals, {{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                             QStringLiteral("数量"), QStringLiteral("备注")},
                            {G1, QStringLiteral("阿莫西林胶囊"), 4.5, 20, QStringLiteral("加急")},
                            {G2, QStringLiteral("维生素C片"), QStringLiteral("三元"), 2, QVariant()},
                            {QStringLiteral("99999999"), QStringLiteral("无此药"), 1, 1, QVariant()}});
    modals.on(QStringLiteral("TF_Cgd_Import"), [this](QDialog* d) {
        auto* w = static_cast<TF_Cgd_Import*>(d);
        w->show();
        EXPECT_FALSE(w->btnNext->isEnabled());
        w->btnOpen->click();
        EXPECT_TRUE(w->btnNext->isEnabled());
        w->btnNext->click();
        EXPECT_EQ(w->grdStaged->rowCount(), 3);
        EXPECT_EQ(w->grdStaged->item(1, 7)->text(), QStringLiteral("单价不是有效的数字"));
        EXPECT_EQ(w->grdStaged->item(2, 7)->text(), QStringLiteral("商品不存在"));
        w->btnImport->click();
        EXPECT_EQ(msgs->last(), QStringLiteral("导入完毕\r\n\r\n共3条记录\r\n\r\n成功导入1条\r\n\r\n失败2条"));
        w->hide();
        return w->result();
    });
    f->btnImportClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("jh_bz")).asString(), QStringLiteral("加急"));
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("90.00"));
    EXPECT_TRUE(f->btnModi->isVisibleTo(f));
    EXPECT_EQ(text("select count(*) from jxc_tempspxf2"), QStringLiteral("0"));
}

// "导出采购进货单到Excel(&X)" of the order: the entry's lines are written to
// the workbook chosen in the save dialog.
TEST_F(CgdTest, OrderLinesGoToAWorkbook) {
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    scan(f, QStringLiteral("6902"));
    exec("update jxc_cgsp set jh_dj=4.25, jh_sl=12, jh_bz='急用' where gl_djh=? and g_sn=?", {f->number(), G1});
    f->openGridViewData(f->number());
    auto* item = f->btnInOut->menu()->findChild<QAction*>(QStringLiteral("mnuExportLines"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QStringLiteral("导出采购进货单到Excel(&X)"));
    const QString path = dir.filePath(QStringLiteral("lines.xlsx"));
    modals.on(QStringLiteral("QFileDialog"), [path](QDialog* d) {
        static_cast<QFileDialog*>(d)->selectFile(path);
        return int(QDialog::Accepted);
    });
    item->trigger();
    const auto book = excel::openWorkbook(path);
    ASSERT_TRUE(book);
    QStringList cells;
    for (const auto& c : book->readSheet(0).cells) cells << c.value.value.toString();
    EXPECT_TRUE(cells.contains(QStringLiteral("商品名称")));
    EXPECT_TRUE(cells.contains(QStringLiteral("阿莫西林胶囊")));
    EXPECT_TRUE(cells.contains(QStringLiteral("维生素C片")));

    // The workbook imports again as the same lines, its count footer no record.
    imports::Sheet sheet;
    ASSERT_TRUE(imports::ReadFirstSheet(path, &sheet).ok());
    EXPECT_EQ(sheet.footerRow(), 4);
    ASSERT_EQ(imports::ArrangeByLayout(OrderImportLayout(), &sheet), QString());
    ASSERT_TRUE(StageOrderSheet(sheet).outcome.ok());
    QString again = QStringLiteral("CD25030599999");
    const imports::RunResult r = ImportOrderLines(&again, f->dateText());
    ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
    EXPECT_EQ(r.counts.total, 2);
    EXPECT_EQ(r.counts.imported, 2);
    const char* lines = "select group_concat(g_sn||'/'||jh_dj||'/'||jh_sl||'/'||coalesce(jh_bz,''), '|') "
                        "from (select * from jxc_cgsp where gl_djh=? order by id)";
    EXPECT_EQ(text(lines, {again}), text(lines, {f->number()}));
    EXPECT_EQ(text(lines, {again}), G1 + "/4.25/12/急用|" + G2 + "/3/1/");
}

// An order line of one case (10 boxes at 48) exported by the window comes
// back through its import, the unit read from the window's own column, as
// what the sheet means: ten boxes at 4.80, the same base quantity and
// amount, the verdict saying how the case was counted.
TEST_F(CgdTest, ACaseLineComesBackAsItsBoxes) {
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj) values (?, '箱', '6901-BOX', 10, 48)", {G1});
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901-BOX"));
    const QString no = f->number();
    const QString path = dir.filePath(QStringLiteral("case.xlsx"));
    f->btnExportLinesClick(path);
    EXPECT_EQ(testing_support::stageWorkbook(path, OrderImportLayout(),
                                             [](const imports::Sheet& s) { return StageOrderSheet(s); }),
              QStringLiteral("0:可顺利导入，1箱按10盒计"));
    QString again = QStringLiteral("CD25030599999");
    ASSERT_TRUE(ImportOrderLines(&again, f->dateText()).outcome.ok());
    const char* line = "select g_sn||'/'||dw_name||'/'||jh_sl||'/'||jh_dj||'/'||jh_zsl||'/'||jh_zje from jxc_cgsp "
                       "where gl_djh=?";
    EXPECT_EQ(text(line, {no}), G1 + QStringLiteral("/箱/1/48/10/48"));
    EXPECT_EQ(text(line, {again}), G1 + QStringLiteral("/盒/10/4.8/10/48"));
}

// A line priced at zero is named at save and the save asked for; No keeps
// the entry as it is.
TEST_F(CgdTest, AZeroPricedOrderLineIsAskedAboutAtSave) {
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    f->setChange(QStringLiteral("0"), QStringLiteral("dj"), false);
    ASSERT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("jh_dj")).asFloat(), 0);
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("商品“阿莫西林胶囊”的单价为零")));
    EXPECT_EQ(text("select count(*) from jxc_cgd"), QStringLiteral("0"));
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    msgs->answer(ui::IDYES);
    EXPECT_TRUE(f->btnOKClick());
    EXPECT_EQ(text("select count(*) from jxc_cgd"), QStringLiteral("1"));
}

// "导入计划单": the audited order comes into the receipt whole with its
// header; saved, the order is taken over and leaves the list; its lines,
// fully received after the audit, offer nothing more.
TEST_F(CgdTest, ReceiptImportsAnAuditedOrderWhole) {
    const QString order = auditedOrder();
    ScriptedModals modals;
    TF_Cgjh* r = ui::ensureForm(F_Cgjh);
    r->FormActivate();
    ASSERT_TRUE(r->btnImportDd->isVisibleTo(r));
    modals.on(QStringLiteral("TF_Cgjh_ImportDD"), [&](QDialog* d) {
        auto* w = static_cast<TF_Cgjh_ImportDD*>(d);
        w->show();
        EXPECT_EQ(w->orders->query()->recordCount(), 1);
        EXPECT_EQ(w->orderLines->query()->recordCount(), 2);
        EXPECT_TRUE(w->lblDetail->text().contains(order));
        w->btnOkClick();
        w->hide();
        return w->result();
    });
    ASSERT_TRUE(r->btnCgdImportClick());
    EXPECT_EQ(r->entryLines()->recordCount(), 2);
    EXPECT_EQ(r->tsn2->text(), order);
    EXPECT_EQ(r->tnote->text(), QStringLiteral("月中订货"));
    EXPECT_EQ(r->importedOrder(), order);
    EXPECT_EQ(r->tyfje->text(), QStringLiteral("62.00"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(r->btnOKClick());
    EXPECT_EQ(text("select j_qk from jxc_cgd where gl_djh=?", {order}), QStringLiteral("1"));
    ASSERT_TRUE(AuditSavedReceipt(qint64(num("select id from jxc_jhd where j_sn='CJ25030510001'"))).ok());
    EXPECT_EQ(text("select group_concat(jh_rksl, '/') from (select jh_rksl from jxc_cgsp where gl_djh=? order by id)",
                   {order}),
              QStringLiteral("10/4"));

    // Taken over: gone from the list unless asked for; its lines have nothing open.
    modals.on(QStringLiteral("TF_Cgjh_ImportDD"), [&](QDialog* d) {
        auto* w = static_cast<TF_Cgjh_ImportDD*>(d);
        w->show();
        EXPECT_EQ(w->orders->query()->recordCount(), 0);
        w->chkImported->setChecked(true);
        w->rMxb->setChecked(true);
        EXPECT_EQ(w->lines->query()->recordCount(), 2);
        w->lines->grid()->setCurrentRow(0);
        EXPECT_FALSE(w->btnOkClick());
        EXPECT_TRUE(msgs->last().contains(QStringLiteral("已经全部入库"))) << msgs->last().toStdString();
        w->hide();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(r->btnCgdImportClick());
    EXPECT_EQ(r->entryLines()->recordCount(), 0);
}

// The query page takes an audited order back to pending (refused once a
// receipt took it over); "修改" of the pending page re-dates an order with
// its lines.
TEST_F(CgdTest, QueryPageUnauditsAndThePendingOrderIsRedated) {
    const QString order = auditedOrder();
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    EXPECT_EQ(f->cxPage->tabText(2), QStringLiteral("采购计划单查询"));
    OrderQueryPage* q = f->queryPage;
    q->FormActivate();
    ASSERT_EQ(q->documents->query()->recordCount(), 1);
    EXPECT_EQ(q->documentLines->query()->recordCount(), 2);
    testing_support::ExpectCaptions(q, {"查询日期：", "单据号/备注/供货商信息：", "收货仓库："});
    EXPECT_TRUE(q->lblDocument->text().startsWith(QStringLiteral("单据的详细信息：") + order)) << q->lblDocument->text().toStdString();
    q->setView(documents::DocumentQueryForm::View::Detail);
    EXPECT_EQ(q->detail->query()->recordCount(), 2);
    q->btn_UnChkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    q->setView(documents::DocumentQueryForm::View::Documents);
    // Taken over by a receipt: refused, still audited.
    exec("update jxc_cgd set j_qk=1 where gl_djh=?", {order});
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_EQ(text("select j_status from jxc_cgd where gl_djh=?", {order}), QStringLiteral("1"));
    exec("update jxc_cgd set j_qk=0 where gl_djh=?", {order});
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您的操作将取消审核当前的单据，确认吗？")));
    EXPECT_EQ(text("select j_status from jxc_cgd where gl_djh=?", {order}), QStringLiteral("0"));
    EXPECT_EQ(q->documents->query()->recordCount(), 0);

    // Back on the pending page: re-dated to the day before, renumbered with its lines.
    ScriptedModals modals;
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    modals.on(QStringLiteral("TF_Cgd_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Cgd_Modi*>(d);
        m->FormActivate();
        EXPECT_FALSE(m->tfpno->isVisibleTo(m));
        m->dateCg->setDate(QDate(2025, 3, 4));
        EXPECT_EQ(m->gldjh->text(), QStringLiteral("CD25030410001"));
        EXPECT_TRUE(m->btnSaveClick());
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    EXPECT_EQ(text("select j_jhrq from jxc_cgd where gl_djh='CD25030410001'"), QStringLiteral("2025-03-04"));
    EXPECT_EQ(text("select count(*) from jxc_cgsp where gl_djh='CD25030410001'"), QStringLiteral("2"));
    EXPECT_EQ(text("select count(*) from jxc_cgsp where gl_djh=?", {order}), QStringLiteral("0"));
}

// The order and the return on their templates, with and without the cost
// right (cgd.fr3 / cgd2.fr3, cgth.fr3 / cgth2.fr3): each printed to a PDF in
// the program folder and rendered to a picture beside it when pdftoppm is
// there, to be looked at.
TEST_F(CgdTest, OrdersAndReturnsPrintOnTheirTemplates) {
    const QString order = auditedOrder();
    cs_kc = QStringLiteral("True");
    TF_Cgth* r = ui::ensureForm(F_Cgth);
    r->FormActivate();
    msgs->answer(ui::IDYES);  // nothing of it in stock: returned all the same
    scan(r, QStringLiteral("6902"));
    r->setChange(QStringLiteral("2"), QStringLiteral("sl"), false);
    const QString ret = r->jsn->text();
    msgs->answer(ui::IDYES);
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(r->btnOKClick());
    for (const auto& [kind, no, cost, file] :
         {std::tuple{&PurchaseOrderKind(), order, true, QStringLiteral("cgd")},
          std::tuple{&PurchaseOrderKind(), order, false, QStringLiteral("cgd2")},
          std::tuple{&PurchaseReturnKind(), ret, true, QStringLiteral("cgth")},
          std::tuple{&PurchaseReturnKind(), ret, false, QStringLiteral("cgth2")}}) {
        SCOPED_TRACE(file.toStdString());
        MayViewCostPrice = cost;
        PurchaseReturnTemplateName = file + QStringLiteral(".fr3");
        EXPECT_EQ(kind->templateName(), file + QStringLiteral(".fr3"));
        const QString pdf = printToPdf(file + QStringLiteral(".pdf"));
        ASSERT_TRUE(documents::PrintDocument(*kind, no, documents::PrintOutput::Printer));
        ASSERT_TRUE(QFile::exists(pdf));
        const QString png = QDir(os::programDir()).filePath(file);
        if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"),
                                                           QStringLiteral("70"), QStringLiteral("-singlefile"), pdf, png}) ==
            0) {
            EXPECT_TRUE(QFile::exists(png + QStringLiteral(".png")));
            // Kept as STOCKARA_KEEP_PRINT + the template's name, to be looked at.
            if (const QByteArray keep = qgetenv("STOCKARA_KEEP_PRINT"); !keep.isEmpty())
                QFile::copy(png + QStringLiteral(".png"), QString::fromLocal8Bit(keep) + file + QStringLiteral(".png"));
        }
    }
}

// Pictures of the order window's pages, the workbook import with its
// verdicts and the order import of the receipt, as a user sees them. Only
// with STOCKARA_SHOTS set (a folder), under a real display (xvfb-run at
// 1024x768 and 1920x1080), to be looked at.
TEST_F(CgdTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("cgd"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    const QString order = auditedOrder();
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->setGeometry(screen->availableGeometry());
    f->show();
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    shots.take(QStringLiteral("entry"));
    f->cxPage->setCurrentIndex(2);
    f->queryPage->FormActivate();
    shots.take(QStringLiteral("query"));
    f->queryPage->setView(documents::DocumentQueryForm::View::Detail);
    shots.take(QStringLiteral("query-detail"));
    f->cxPage->setCurrentIndex(0);
    chooseWorkbook(modals, {{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                             QStringLiteral("数量"), QStringLiteral("备注")},
                            {G1, QStringLiteral("阿莫西林胶囊"), 4.5, 20, QStringLiteral("加急")},
                            {G2, QStringLiteral("维生素C"), 3, 2, QVariant()},
                            {G2, QStringLiteral("维生素C片"), QStringLiteral("三元"), 2, QVariant()},
                            {QStringLiteral("99999999"), QStringLiteral("无此药"), 1, 1, QVariant()}});
    modals.on(QStringLiteral("TF_Cgd_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Cgd_Import*>(d);
        w->show();
        shots.take(QStringLiteral("import-intro"));
        w->btnOpen->click();
        w->btnNext->click();
        shots.take(QStringLiteral("import-rows"));
        w->hide();
        return int(QDialog::Rejected);
    });
    f->btnImportClick();
    f->hide();
    TF_Cgjh* r = ui::ensureForm(F_Cgjh);
    modals.on(QStringLiteral("TF_Cgjh_ImportDD"), [&](QDialog* d) {
        auto* w = static_cast<TF_Cgjh_ImportDD*>(d);
        w->resize(w->size().boundedTo(screen->availableGeometry().size()));
        w->show();
        shots.take(QStringLiteral("importdd"));
        w->rMxb->setChecked(true);
        shots.take(QStringLiteral("importdd-lines"));
        w->hide();
        return int(QDialog::Rejected);
    });
    r->FormActivate();
    r->btnCgdImportClick();
    TF_Cgth* t = ui::ensureForm(F_Cgth);
    t->setGeometry(screen->availableGeometry());
    t->show();
    t->FormActivate();
    msgs->answer(ui::IDYES);
    scan(t, QStringLiteral("6902"));
    shots.take(QStringLiteral("return"));
    t->hide();
    Q_UNUSED(order)
}

// The order's line dialog: the hint for an empty lot; a lot the batches know
// with expiry 2025-06 while the dialog gives 2025-07 is asked about (No
// keeps the dialog open, Yes writes). With cs_djzddy on a saved order is
// printed at once.
// A price below zero is refused with its message in the line editor's price,
// price with tax, tax rate and total, and in the grid's price cells; the
// line keeps what it held.
TEST_F(CgdTest, NegativePricesAreRefusedInTheLineEditorAndTheGrid) {
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const QString before =
        text("select jh_dj||'/'||jh_taxdj||'/'||jh_tax||'/'||jh_zje from jxc_cgsp where gl_djh=?", {f->number()});
    const struct {
        const char* field;
        const char* message;
    } cases[] = {{"tgpjjj", "参考进价不能为负数！"},  // the field's caption; the grid's column is "单价"
                 {"ttaxdj", "含税单价不能为负数！"},
                 {"ttax", "税率不能为负数！"},
                 {"tzje", "总计不能为负数！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        bool written = true;
        modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
            auto* s = static_cast<TF_Cgd_Sele*>(d);
            s->FormActivate();
            s->findChild<QLineEdit*>(QString::fromLatin1(c.field))->setText(QStringLiteral("-3"));
            written = s->btnOKClick();
            return int(QDialog::Rejected);
        });
        f->btnModiClick();
        EXPECT_FALSE(written);
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
    }
    const struct {
        const char* column;
        const char* message;
    } cells[] = {{"dj", "单价不能为负数！"}, {"taxdj", "含税单价不能为负数！"}, {"tax", "税率不能为负数！"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.column);
        f->setChange(QStringLiteral("-3"), QString::fromLatin1(c.column), false);
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(text("select jh_dj||'/'||jh_taxdj||'/'||jh_tax||'/'||jh_zje from jxc_cgsp where gl_djh=?", {f->number()}),
              before);
}

// The order line editor stores the expiry it shows and shows the expiry
// stored: no lot shows and keeps "0000-00", a lot keeps its date, "空" keeps
// none; each opened again as it was left.
TEST_F(CgdTest, AnOrderLineKeepsTheExpiryItShows) {
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const struct {
        const char* lot;
        QDate expiry;
        bool none;
        const char* stored;
    } cases[] = {
        {"", QDate(2028, 12, 1), false, "/0000-00"},
        {"L9", QDate(2028, 12, 1), false, "L9/2028-12"},
        {"L9", QDate(2028, 12, 1), true, "L9/"},
        {" ", QDate(2029, 3, 1), false, "/0000-00"},
    };
    QString shownBefore = QStringLiteral("0000-00");  // a scanned line has no lot
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        bool written = false;
        modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
            auto* s = static_cast<TF_Cgd_Sele*>(d);
            s->FormActivate();
            // Opened: what the line keeps.
            const QString shown = s->chkYxq->isChecked() ? QString()
                                  : s->tyxq->isHidden()  ? s->tyxqText->text()
                                                         : s->tyxq->date().toString(QStringLiteral("yyyy-MM"));
            EXPECT_EQ(shown, shownBefore);
            s->tph->setText(QString::fromUtf8(c.lot));
            if (!s->tyxq->isHidden()) s->tyxq->setDate(c.expiry);
            s->chkYxq->setChecked(c.none);
            EXPECT_EQ(s->tyxq->isHidden(), QString::fromUtf8(c.lot).trimmed().isEmpty());
            if (s->tyxq->isHidden()) EXPECT_EQ(s->tyxqText->text(), "0000-00");
            written = s->btnOKClick();
            return written ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        f->btnModiClick();
        EXPECT_TRUE(written);
        EXPECT_EQ(text("select t_ph||'/'||coalesce(t_yxq,'') from jxc_cgsp where gl_djh=?", {f->number()}),
                  QString::fromUtf8(c.stored));
        shownBefore = QString::fromUtf8(c.stored).section(QLatin1Char('/'), 1);
    }
}

TEST_F(CgdTest, AnOrderLotWithAnotherExpiryIsAskedAndTheSavedOrderPrinted) {
    exec("insert into jxc_tkc (g_sn, ck_sn, t_ph, t_yxq, t_scrq, t_sl) values (?, '100001', 'L1', '2025-06', "
         "'2023-06-01', 5)",
         {G1});
    ScriptedModals modals;
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    bool asked = false, written = false;
    modals.on(QStringLiteral("TF_Cgd_Sele"), [&](QDialog* d) {
        auto* s = static_cast<TF_Cgd_Sele*>(d);
        s->FormActivate();
        auto* hint = s->findChild<QLabel*>(QStringLiteral("lblPhHint"));
        EXPECT_TRUE(hint && hint->text() == QStringLiteral("生产批号为空时有效期为：0000-00"));
        s->tph->setText(QStringLiteral("L1"));
        s->tyxq->setDate(QDate(2025, 7, 1));
        msgs->answer(ui::IDNO);
        EXPECT_FALSE(s->btnOKClick());
        asked = msgs->last().startsWith(QStringLiteral("该批号商品的有效期不同于以往批次，请检查！")) &&
                msgs->last().contains(QStringLiteral("原有效期：2025-06")) &&
                msgs->last().contains(QStringLiteral("现有效期：2025-07"));
        msgs->answer(ui::IDYES);
        written = s->btnOKClick();
        return written ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    f->btnModiClick();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(written);
    EXPECT_EQ(text("select t_ph||'/'||t_yxq from jxc_cgsp where gl_djh=?", {f->number()}), QStringLiteral("L1/2025-07"));

    cs_djzddy = QStringLiteral("True");
    const QString pdf = printToPdf(QStringLiteral("cgd-at-save.pdf"));
    QFile::remove(pdf);
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(QFile::exists(pdf));
}
