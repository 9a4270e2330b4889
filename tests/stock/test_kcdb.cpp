// The transfer window driven as a clerk works it: goods scanned into the
// entry, the save's refusals, saved pending, audited from the pending page
// through the stock poster, and un-audited again.
#include "stock/stockdocwindow.h"

#include "forms/combos.h"
#include "forms/outcomebox.h"
#include "stock/kcdb.h"
#include "stock/kcdb_import.h"
#include "services/stock/stockdocs.h"
#include "platform/ui/askdefault.h"
#include "support/scripted.h"
#include "support/typedfigures.h"
#include "support/workbooks.h"

#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include "stock/stockpicker.h"
#include "stock/stockquery.h"
#include "documents/docquery.h"
#include "platform/ui/reportpreview.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <tuple>

using namespace stock_tests;

namespace {

class KcdbTest : public StockDocWindowTest {
protected:
    TF_Kcdb* open() {
        TF_Kcdb* f = ui::ensureForm(F_Kcdb);
        f->FormActivate();
        return f;
    }
};

}  // namespace

TEST_F(KcdbTest, ScanSaveAuditAndUnaudit) {
    TF_Kcdb* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("库存调拨"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("DB25030510001"));
    ASSERT_NE(f->comCkIn, nullptr);
    // No party and no money on a transfer; the second warehouse is proposed.
    EXPECT_FALSE(f->tghs->isVisibleTo(f));
    EXPECT_FALSE(f->tsfje->isVisibleTo(f));
    EXPECT_FALSE(f->tyfje->isVisibleTo(f));
    EXPECT_EQ(f->comCkIn->currentIndex(), 1);
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W1);

    // A case scanned, then a box twice (one line, quantity 2).
    scan(f, QStringLiteral("6901-BOX"));
    scan(f, QStringLiteral("6901"));
    scan(f, QStringLiteral("6901"));
    db::Query* lines = f->entryLines();
    ASSERT_EQ(lines->recordCount(), 2);
    lines->first();
    EXPECT_EQ(lines->field(QStringLiteral("dw_name")).asString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("db_zsl")).asFloat(), 10);
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("db_dj")).asFloat(), 55);  // cost 5.5 x 10
    lines->next();
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("db_sl")).asFloat(), 2);
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("db_zje")).asFloat(), 11);
    // The out-warehouse is held while its batches are on the lines.
    EXPECT_FALSE(f->comCk->isEnabled());

    // Into its own warehouse: refused, nothing saved.
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("调出仓库与调入仓库不能相同！"));
    EXPECT_EQ(num("select count(*) from jxc_kcdbd"), 0);

    chooseWarehouse(f->comCkIn, W2);
    f->tnote->setText(QStringLiteral("补二号店"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(text("select db_status || ck_out || ck_in || db_note from jxc_kcdbd where gl_djh='DB25030510001'"),
              QStringLiteral("0") + W1 + W2 + QStringLiteral("补二号店"));
    EXPECT_EQ(num("select count(*) from jxc_log where log_note like '增加未审核库存调拨单DB25030510001，共2种商品%'"), 1);
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    EXPECT_TRUE(f->comCk->isEnabled());

    // Pending: listed with both warehouses' names, audited from its menu.
    f->cxPage->setCurrentIndex(1);
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingList()->field(QStringLiteral("drck")).asString(), QStringLiteral("二号仓库"));
    EXPECT_EQ(f->pendingLines()->recordCount(), 2);
    const documents::DocTarget t = f->pendingTarget();
    EXPECT_EQ(t.warehouse, W1);
    EXPECT_EQ(t.inWarehouse, W2);
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    EXPECT_EQ(num("select db_status from jxc_kcdbd where gl_djh='DB25030510001'"), 1);
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh='DB25030510001' and gl_flag='db'"), 4);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 150 - 12);
    EXPECT_DOUBLE_EQ(kcSl(G1, W2), 12);

    // The query page lists it by document, goods and line; un-audited there,
    // the stock is back and the document pending again.
    f->cxPage->setCurrentIndex(2);
    f->query->FormActivate();
    ASSERT_EQ(f->query->documents->query()->recordCount(), 1);
    EXPECT_EQ(f->query->documentLines->query()->recordCount(), 2);
    f->query->setView(documents::DocumentQueryForm::View::Summary);
    EXPECT_EQ(f->query->summary->query()->recordCount(), 2);  // the goods in two units
    // The printed goods lists call the goods "货品".
    testing_support::ScriptedModals modals;
    QStringList printed;
    modals.on("report::PreviewDialog", [&](QDialog* d) {
        printed = static_cast<report::PreviewDialog*>(d)->prepared().texts();
        return int(QDialog::Accepted);
    });
    f->query->btn_PrinClick();
    for (const char* t : {"库存调拨货品汇总表", "货品编号", "货品名称", "调拨数量", "批准文号", "总金额"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;
    f->query->setView(documents::DocumentQueryForm::View::Detail);
    printed.clear();
    f->query->btn_PrinClick();
    for (const char* t : {"库存调拨货品明细表", "调拨单号", "调拨日期", "货品名称", "调拨数量", "调出仓库", "调入仓库", "经办人", "单价", "总金额"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(printed.contains(QStringLiteral("操作员")));
    f->query->btn_UnChkClick();  // only on the document table
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    f->query->setView(documents::DocumentQueryForm::View::Documents);
    msgs->answer(ui::IDYES);
    f->query->btn_UnChkClick();
    EXPECT_EQ(num("select db_status from jxc_kcdbd"), 0);
    EXPECT_DOUBLE_EQ(kcSl(G1, W1), 150);
    EXPECT_DOUBLE_EQ(kcSl(G1, W2), 0);
    f->btnSearch2Click();
    EXPECT_EQ(f->pendingList()->recordCount(), 1);
}

TEST_F(KcdbTest, ShortBatchIsRefusedOrAskedBySetting) {
    TF_Kcdb* f = open();
    chooseWarehouse(f->comCk, W2);
    chooseWarehouse(f->comCkIn, W1);
    // G2 has 40 of batch C1 in W2; a line of 50 of it.
    exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_dj, db_zje, db_zsl, dw_name, a_name, t_ph, t_yxq, t_scrq) "
         "values ('DB25030510001', ?, 50, 3, 150, 50, '盒', 'admin', 'C1', '2027-01-01', '')",
         {G2});
    f->openGridViewData(QStringLiteral("DB25030510001"));
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_TRUE(msgs->last().contains(G2)) << msgs->last().toStdString();
    EXPECT_EQ(num("select count(*) from jxc_kcdbd"), 0);
    // Negative stock allowed: asked; No keeps the entry.
    cs_kc = QStringLiteral("True");
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(num("select count(*) from jxc_kcdbd"), 0);
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
}

// Texts that are no figure typed into the transfer line editor as a user
// types them: each refused naming its field, the line as it was. A quantity
// of a million or more is asked about, No the default; Yes goes on to the
// batch's stock.
TEST_F(KcdbTest, TypedFiguresAreReadAsFiguresAndHugeQuantitiesAsked) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Kcdb* f = open();
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W2);
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const auto shown = [this] { return text("select db_sl || '/' || db_dj from jxc_dbsp"); };
    const QString before = shown();
    cs_kc = QStringLiteral("True");
    ShowActive(f);
    modals.on(QStringLiteral("TF_Kcdb_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Kcdb_Sele*>(d);
        ShowActive(e);
        const QString price = e->tdj->text();
        const QVector<NoFigure> typed = NoFigures();
        for (const auto& [field, caption, kept] : {std::tuple{e->tsl, "数量", QStringLiteral("1")}, std::tuple{e->tdj, "单价", price}}) {
            const QVector<QStringList> seen = BoxesAfterTyping(field, NoFigureTexts(), kept, *msgs);
            for (int i = 0; i < typed.size(); ++i) {
                // The quantity keeps nine characters: ten thousand nines
                // are cut to a figure, and that one is asked about.
                const bool cut = typed[i].typed.size() > field->maxLength() && field == e->tsl;
                EXPECT_EQ(seen[i], QStringList{cut ? QStringLiteral("数量“999999999”超过一百万，可能是把条码输入了"
                                                                    "数量栏。确定要保存这个数量吗？")
                                                   : RefusalOf(typed[i], QString::fromUtf8(caption))})
                    << caption << " " << TraceOf(typed[i]);
            }
        }
        EXPECT_EQ(shown(), before);
        ExpectUnusualQuantityAsked(e->tsl, QStringLiteral("1000000"), *msgs);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(shown(), before);
        // Meant, and the batch's shortfall accepted too: saved.
        msgs->answer(ui::IDYES);
        msgs->answer(ui::IDYES);
        PressKey(Qt::Key_F5);
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    f->btnModiClick();
    EXPECT_TRUE(shown().startsWith(QStringLiteral("1000000/"))) << shown().toStdString();
}

// Goods picked in the picker, entered in the line editor in the case unit of
// a chosen batch, the batch's stock guarding the quantity.
TEST_F(KcdbTest, PickerAndLineEditorStageAndCopyLines) {
    testing_support::ScriptedModals modals;
    TF_Kcdb* f = open();
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W2);
    bool editorSawBatches = false;
    modals.on(QStringLiteral("TF_Kcdb_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Kcdb_Add*>(d);
        p->FormActivate();
        // Only the goods the out-warehouse holds.
        EXPECT_EQ(p->goodsList()->recordCount(), 1);
        modals.on(QStringLiteral("TF_Kcdb_Sele"), [&](QDialog* e) {
            auto* s = static_cast<TF_Kcdb_Sele*>(e);
            s->FormActivate();
            // The newest batch with stock is proposed: B2 (50 at 6.5).
            EXPECT_EQ(s->tph->text(), QStringLiteral("B2"));
            editorSawBatches = s->batchGrid->rowCount() == 2;
            s->comDw->setCurrentIndex(s->comDw->findText(QStringLiteral("箱")));
            EXPECT_EQ(s->tdj->text(), QStringLiteral("55.00"));  // cost 5.5 x 10
            // 6 cases are 60 of the batch's 50: refused with negative stock off.
            s->tsl->setText(QStringLiteral("6"));
            EXPECT_FALSE(s->btnOKClick());
            EXPECT_EQ(msgs->last(), QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
            s->tsl->setText(QStringLiteral("4"));
            // A typed price is taken as shown or refused, never as 0.
            for (const auto& [typed, told] : {std::pair{"-3", "单价不能为负数！"}, std::pair{"abc", "“单价”必须是数字，请重新输入！"}}) {
                s->tdj->setText(QString::fromLatin1(typed));
                EXPECT_FALSE(s->btnOKClick());
                EXPECT_EQ(msgs->last(), QString::fromUtf8(told));
            }
            s->tdj->setText(QStringLiteral("55.00"));
            return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        p->cxGrid1->setCurrentRow(0);
        p->btnSeleClick();
        EXPECT_EQ(p->picked()->recordCount(), 1);
        // A quick add of the same goods takes the batch whose expiry comes first (B1).
        p->quickAdd();
        EXPECT_EQ(p->picked()->recordCount(), 2);
        EXPECT_EQ(p->cxGrid3->column(QStringLiteral("g_name"))->footerDisplayText(), QStringLiteral("商品数:2"));
        // Esc with goods picked asks in the picker's own words; Cancel stays.
        msgs->answer(ui::IDCANCEL);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(p, &esc);
        EXPECT_EQ(msgs->last(), QStringLiteral("所选商品还未保存，是否保存？"));
        EXPECT_EQ(p->picked()->recordCount(), 2);
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    EXPECT_TRUE(editorSawBatches);
    db::Query* lines = f->entryLines();
    ASSERT_EQ(lines->recordCount(), 2);
    lines->first();
    EXPECT_EQ(lines->field(QStringLiteral("t_ph")).asString(), QStringLiteral("B2"));
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("db_zsl")).asFloat(), 40);
    EXPECT_DOUBLE_EQ(lines->field(QStringLiteral("db_zje")).asFloat(), 220);
    lines->next();
    EXPECT_EQ(lines->field(QStringLiteral("t_ph")).asString(), QStringLiteral("B1"));
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 0);

    // Saved and audited at once.
    cs_shdj = QStringLiteral("1");
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(num("select db_status from jxc_kcdbd"), 1);
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph='B2'", {G1, W2}), 40);
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and ck_sn=? and t_ph='B2'", {G1, W1}), 10);
}

// The services refuse a transfer price below zero, whoever calls them.
TEST_F(KcdbTest, ANegativeTransferPriceIsRefusedByTheServices) {
    stock::StockLineValues v;
    v.goods = G1;
    v.unit = QStringLiteral("盒");
    v.qty = v.baseQty = 1;
    v.price = -1;
    EXPECT_EQ(stock::StageStockLine(QStringLiteral("DB"), v).text(), QStringLiteral("单价不能为负数！"));
    EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), 0);
}

// A pending transfer re-dated: it takes a number of the new day and its
// lines follow; its warehouses stay.
TEST_F(KcdbTest, PendingTransferRedated) {
    testing_support::ScriptedModals modals;
    TF_Kcdb* f = open();
    savePendingTransfer(f);
    modals.on(QStringLiteral("QDialog"), [](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("TF_ModiDate"));
        d->findChild<QDateEdit*>(QStringLiteral("tDate"))->setDate(QDate(2025, 3, 4));
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    EXPECT_EQ(text("select gl_djh || db_dbrq || ck_out || ck_in from jxc_kcdbd"),
              QStringLiteral("DB250304100012025-03-04") + W1 + W2);
    EXPECT_EQ(num("select count(*) from jxc_dbsp where gl_djh='DB25030410001'"), 1);
    EXPECT_EQ(f->pendingTarget().number, QStringLiteral("DB25030410001"));
}

// The workbook import: rows judged and shown, the importable ones written as
// filled lines of the entry, the summary telling the truth.
TEST_F(KcdbTest, ImportWizardStagesAndImports) {
    testing_support::ScriptedModals modals;
    TF_Kcdb* f = open();
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W2);
    EXPECT_FALSE(f->btnInOut->isVisibleTo(f));
    EXPECT_EQ(f->btnInOut->menu()->actions().value(1)->text(), QStringLiteral("导出库存调拨单到Excel(&X)"));
    modals.on(QStringLiteral("TF_Kcdb_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Kcdb_Import*>(d);
        const QString file = QDir(os::programDir()).filePath(QStringLiteral("transfer.xlsx"));
        EXPECT_TRUE(testing_support::writeWorkbook(
            file, {{QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"), QStringLiteral("规格型号"),
                    QStringLiteral("备注"), QStringLiteral("数量")},
                   {G1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("盒"), QStringLiteral("10粒"), {}, 12},
                   {QStringLiteral("99999999"), QStringLiteral("无此商品"), {}, {}, {}, 1}}));
        modals.on(QStringLiteral("QFileDialog"), [file](QDialog* fd) {
            static_cast<QFileDialog*>(fd)->selectFile(file);
            return int(QDialog::Accepted);
        });
        w->openFile();
        EXPECT_TRUE(w->btnNext->isEnabled());
        w->showRows();
        w->btnImport->click();
        return d->result();
    });
    f->btnImportClick();  // the kit's hidden menu, run
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("成功导入1条"))) << msgs->last().toStdString();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("db_zsl")).asFloat(), 12);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("db_dj")).asFloat(), 5.5);
}

// The entry's lines written to a workbook ("导出库存调拨单到Excel(&X)") are
// read back by the window's import as the same goods and quantities, the
// pack size found under the grid's own title "商品规格"; the columns the
// import has no place for (the batch of each line among them: an imported
// line takes the batch a quick add takes) are named before anything is
// imported.
TEST_F(KcdbTest, ExportedLinesImportAgainAsTheSameLines) {
    testing_support::ScriptedModals modals;
    TF_Kcdb* f = open();
    chooseWarehouse(f->comCk, W1);
    chooseWarehouse(f->comCkIn, W2);
    scan(f, QStringLiteral("6901-BOX"));
    scan(f, QStringLiteral("6901"));
    const QString lines = "select group_concat(g_sn||'/'||db_zsl, '|') from (select * from jxc_dbsp where gl_djh=? order by id)";
    const QString before = text(lines.toUtf8().constData(), {f->number()});
    ASSERT_EQ(before, G1 + QStringLiteral("/10|") + G1 + QStringLiteral("/1"));
    const QString file = QDir(os::programDir()).filePath(QStringLiteral("transfer.xlsx"));
    f->btnExportLinesClick(file);
    exec("delete from jxc_dbsp where gl_djh=?", {f->number()});
    f->openGridViewData(f->number());
    ASSERT_EQ(f->entryLines()->recordCount(), 0);

    modals.on(QStringLiteral("TF_Kcdb_Import"), [&](QDialog* d) {
        auto* w = static_cast<TF_Kcdb_Import*>(d);
        modals.on(QStringLiteral("QFileDialog"), [file](QDialog* fd) {
            static_cast<QFileDialog*>(fd)->selectFile(file);
            return int(QDialog::Accepted);
        });
        msgs->answer(ui::IDYES);
        w->openFile();
        EXPECT_TRUE(w->btnNext->isEnabled());
        w->showRows();
        w->btnImport->click();
        return d->result();
    });
    f->btnImportClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("以下Excel字段不是模板中的字段，不会导入：\r\n单价、总金额、产品批号、有效期至、"
                                         "生产日期、生产厂商\r\n\r\n确定要继续导入吗？")));
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("成功导入2条"))) << msgs->last().toStdString();
    EXPECT_EQ(text(lines.toUtf8().constData(), {f->number()}), before);
}

// The line grid's barcode item names what it will do: hide the panel while it
// shows, show it while it is hidden, in the transfer's own words and accelerator.
TEST_F(KcdbTest, BarcodeItemCaptionFollowsThePanel) {
    TF_Kcdb* f = open();
    f->show();
    QMenu* menu = f->cxGrid1->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    auto barcodeItem = [&] {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text().contains(QStringLiteral("条码输入板"))) return a->text();
        return QString();
    };
    for (const bool visible : {true, false, true}) {
        f->barcodePanel->setVisible(visible);
        EXPECT_EQ(barcodeItem(), visible ? QStringLiteral("隐藏条码输入板(&T)") : QStringLiteral("显示条码输入板(&T)"))
            << "panel visible: " << visible;
    }
    f->close();
}
