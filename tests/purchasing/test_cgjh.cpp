// The purchase receipt window driven through the document kit the way a
// user works it: goods picked and their lines entered, lines edited in
// place, saved unaudited, audited from the pending page, printed to PDF and
// un-audited; a second operator's number clash, the audit at save without
// the right, the barcode panel with a unit barcode, a date in the future,
// deleting the last line of a pending receipt, the header change.
#include "data/dbo.h"
#include "documents/barcodepanel.h"
#include "documents/docprint.h"
#include "documents/docquery.h"
#include "forms/formregistry.h"
#include "forms/outcomebox.h"
#include "purchasing/purchasekinds.h"
#include "purchasing/purchasewindow.h"
#include "services/purchasing/purchaseimport.h"
#include "services/purchasing/purchaseorder.h"
#include "services/purchasing/purchasereceipt.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "purchasing/cgd.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_check.h"
#include "purchasing/cgjh_pic.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/modidatejh.h"
#include "services/core/comm.h"
#include "services/documents/docentry.h"
#include "support/posting_settings.h"
#include "support/screenshots.h"
#include "support/scanner.h"
#include "support/workbooks.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "support/typedfigures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QScreen>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace purchase_tests;

class CgjhTest : public PurchaseWindowTest {
protected:
    void SetUp() override {
        PurchaseWindowTest::SetUp();
        cs_sprk = QStringLiteral("False");
        cs_possk = QStringLiteral("True");
        cs_cgje = QStringLiteral("0");
        cs_xsjgts = QStringLiteral("1");
        cs_kp = QStringLiteral("False");
        PurchaseTemplateName = QStringLiteral("cgjh.fr3");
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_pjjj) values (?, '箱', '6901-BOX', 10, 48)", {G1});
        RefreshDailyStockTotals(QStringLiteral("2025-03"));
    }

    // A code read into the window's barcode panel, as the scanner enters it.
    TF_Cgjh* open() {
        TF_Cgjh* f = ui::ensureForm(F_Cgjh);
        f->FormActivate();
        return f;
    }
    // Picks a goods in the picker by its search text, enters the line in the
    // line editor, and confirms the picker.
    static void pickThrough(ScriptedModals& modals, const QString& search, const QString& qty, const QString& price) {
        modals.on(QStringLiteral("TF_Cgjh_Add"), [=, &modals](QDialog* d) {
            auto* p = static_cast<TF_Cgjh_Add*>(d);
            p->FormActivate();
            p->tSearch->setText(search);
            modals.on(QStringLiteral("TF_Cgjh_Sele"), [=](QDialog* e) {
                auto* s = static_cast<TF_Cgjh_Sele*>(e);
                s->FormActivate();
                s->tsl->setText(qty);
                s->quantityChanged();
                s->tgpjjj->setText(price);
                s->priceChanged();
                s->tph->setText(QStringLiteral(" B-1 "));
                return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            p->cxGrid1->setCurrentRow(0);
            p->btnSeleClick();
            p->btnOKClick();
            return p->result();
        });
    }
};

}  // namespace

TEST_F(CgjhTest, PickEditSaveAuditPrintAndUnaudit) {
    ScriptedModals modals;
    TF_Cgjh* f = open();
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ25030510001"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("采购进货"));
    pickThrough(modals, QStringLiteral("维生素"), QStringLiteral("4"), QStringLiteral("3.5"));
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("t_ph")).asString(), QStringLiteral("B－1"));
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("14.00"));
    // In place: the price, then a quantity of 0 that becomes 1, then letters refused.
    f->setChange(QStringLiteral("4"), QStringLiteral("dj"), false);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("jh_zje")).asFloat(), 16);
    f->setChange(QStringLiteral("0"), QStringLiteral("sl"), false);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("jh_sl")).asFloat(), 1);
    f->setChange(QStringLiteral("5"), QStringLiteral("sl"), false);
    f->setChange(QStringLiteral("4x"), QStringLiteral("dj"), false);
    EXPECT_EQ(msgs->last(), QStringLiteral("“单价”必须是数字，请重新输入！"));
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("20.00"));

    // Saved unaudited.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(text("select j_status from jxc_jhd where j_sn='CJ25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd where j_sn='CJ25030510001'"), 20);
    EXPECT_EQ(f->entryLines()->recordCount(), 0);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ25030510002"));

    // The pending page lists it; audited through the confirmation dialog.
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingLines()->recordCount(), 1);
    modals.on(QStringLiteral("TF_Cgjh_Check"), [](QDialog* d) {
        auto* c = static_cast<TF_Cgjh_Check*>(d);
        c->FormActivate();
        EXPECT_EQ(c->lblNo->text(), QStringLiteral("CJ25030510001"));
        c->tsfje->setText(QStringLiteral("20"));
        c->saveCheckedValueTab2();
        return int(QDialog::Accepted);
    });
    f->btnRChkClick();
    EXPECT_EQ(text("select j_status from jxc_jhd where j_sn='CJ25030510001'"), QStringLiteral("1"));
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {G2}), 5);
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and t_ph=?", {G2, QStringLiteral("B－1")}), 5);

    // Printed to PDF from the stored receipt.
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printStoredWithPicture(f->kind(), QStringLiteral("CJ25030510001"), QStringLiteral("cgjh"), &pdf));
    keepPrint(pdf);

    // Un-audited again (the query page's action), the stock goes back.
    msgs->answer(ui::IDYES);
    EXPECT_TRUE(RunUnaudit(QStringLiteral("CJ25030510001")));
    EXPECT_EQ(text("select j_status from jxc_jhd where j_sn='CJ25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {G2}), 0);
}

// Texts that are no figure typed as a user types them, into the entry
// grid's cells and the line editor's fields: each refused naming its field,
// the line as it was. A quantity of a million or more is asked about, No the
// default, in the grid as in the editor.
TEST_F(CgjhTest, TypedFiguresAreReadAsFiguresAndHugeQuantitiesAsked) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Cgjh* f = open();
    pickThrough(modals, QStringLiteral("维生素"), QStringLiteral("4"), QStringLiteral("3.5"));
    f->btnAddClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const auto line = [this] { return text("select jh_sl || '/' || jh_dj || '/' || jh_zje from jxc_jhsp"); };
    ASSERT_EQ(line(), QStringLiteral("4/3.5/14"));
    ShowActive(f);
    const QVector<NoFigure> typed = NoFigures();
    for (const auto& [field, caption] : {std::pair{"jh_sl", "数量"}, std::pair{"jh_dj", "单价"}}) {
        const QVector<QStringList> seen = BoxesAfterTypingInCell(f->cxGrid1, 0, QString::fromLatin1(field), NoFigureTexts(), *msgs);
        for (int i = 0; i < typed.size(); ++i)
            EXPECT_EQ(seen[i], QStringList{RefusalOf(typed[i], QString::fromUtf8(caption))}) << field << " " << TraceOf(typed[i]);
    }
    EXPECT_EQ(line(), QStringLiteral("4/3.5/14"));
    // A million boxes in a cell: asked, No the default; Yes takes them.
    msgs->clear();
    TypeIntoCell(f->cxGrid1, 0, QStringLiteral("jh_sl"), QStringLiteral("1000000"));
    ASSERT_EQ(msgs->shown().size(), 1);
    EXPECT_EQ(msgs->last(), QStringLiteral("数量“1000000”超过一百万，可能是把条码输入了数量栏。确定要保存这个数量吗？"));
    EXPECT_TRUE(msgs->shown().back().flags & ui::MB_DEFBUTTON2);
    EXPECT_EQ(line(), QStringLiteral("4/3.5/14"));
    msgs->answer(ui::IDYES);
    TypeIntoCell(f->cxGrid1, 0, QStringLiteral("jh_sl"), QStringLiteral("1000000"));
    EXPECT_EQ(line(), QStringLiteral("1000000/3.5/3500000"));
    TypeIntoCell(f->cxGrid1, 0, QStringLiteral("jh_sl"), QStringLiteral("4"));
    ASSERT_EQ(line(), QStringLiteral("4/3.5/14"));

    // The line editor: the quantity and the price.
    modals.on(QStringLiteral("TF_Cgjh_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Cgjh_Sele*>(d);
        ShowActive(e);
        for (const auto& [field, caption, kept] :
             {std::tuple{e->tsl, "数量", "4"}, std::tuple{e->tgpjjj, "参考进价", "3.5"}}) {
            const QVector<QStringList> seen = BoxesAfterTyping(field, NoFigureTexts(), QString::fromLatin1(kept), *msgs);
            for (int i = 0; i < typed.size(); ++i)
                EXPECT_EQ(seen[i], QStringList{RefusalOf(typed[i], QString::fromUtf8(caption))}) << caption << " " << TraceOf(typed[i]);
        }
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(line(), QStringLiteral("4/3.5/14"));
        // A batch number typed into the quantity makes a total beyond any
        // money: refused, naming the total.
        e->tsl->setFocus();
        RetypeFocused(QStringLiteral("402612010"));
        msgs->clear();
        PressKey(Qt::Key_F5);
        EXPECT_EQ(msgs->texts(), QStringList{QStringLiteral("“总计”超出允许的范围，请重新输入！")});
        // Two million: asked, the No of an Enter keeps the dialog and the line.
        ExpectUnusualQuantityAsked(e->tsl, QStringLiteral("2000000"), *msgs);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(line(), QStringLiteral("4/3.5/14"));
        // Meant: Yes saves it.
        msgs->answer(ui::IDYES);
        PressKey(Qt::Key_F5);
        EXPECT_FALSE(e->isVisible());
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(line(), QStringLiteral("2000000/3.5/7000000"));
}

TEST_F(CgjhTest, ASecondOperatorsClashMovesTheLinesAndNothingIsLost) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901"));
    const QString proposed = f->number();
    // Another operator proposed the same number and entered a line under it.
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zje, a_name) values (?, ?, 2, 6, 'clerk2')", {proposed, G2});
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    const QString saved = text("select j_sn from jxc_jhd where a_name='admin'");
    EXPECT_NE(saved, proposed);
    EXPECT_EQ(text("select count(*) from jxc_jhsp where j_sn=?", {saved}), QStringLiteral("1"));
    EXPECT_EQ(text("select a_name from jxc_jhsp where j_sn=?", {proposed}), QStringLiteral("clerk2"));
}

TEST_F(CgjhTest, AuditAtSaveNeedsTheAuditRight) {
    cs_shdj = QStringLiteral("1");
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('100009', 'clerk', '11111011111111111111')");
    CurrentRoleCode = QStringLiteral("100009");
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6902"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后将直接审核")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("没有审核采购进货单的权限")));
    EXPECT_EQ(text("select j_status from jxc_jhd"), QStringLiteral("0"));
    EXPECT_EQ(text("select count(*) from jxc_goodslist"), QStringLiteral("0"));
    // With the right it is audited at once.
    CurrentRoleCode = kAdminRoleCode;
    scan(f, QStringLiteral("6902"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(text("select count(*) from jxc_jhd where j_status=1"), QStringLiteral("1"));
}

TEST_F(CgjhTest, BarcodePanelTakesUnitBarcodes) {
    ScriptedModals modals;
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901-BOX"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("dw_name")).asString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("jh_zsl")).asFloat(), 10);
    EXPECT_TRUE(f->barcodePanel->tSptm->text().isEmpty());
    // Again: the same line, two boxes.
    scan(f, QStringLiteral("6901-BOX"));
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(f->entryLines()->field(QStringLiteral("jh_sl")).asFloat(), 2);
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("96.00"));
    // An unknown code: told, kept in the edit, nothing written.
    scan(f, QStringLiteral("nope"));
    EXPECT_EQ(msgs->last(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(f->barcodePanel->tSptm->text(), QStringLiteral("nope"));
    // The editor opens on the scanned line when asked.
    f->barcodePanel->actOpenEditor->setChecked(true);
    modals.on(QStringLiteral("TF_Cgjh_Sele"), [](QDialog* d) {
        auto* s = static_cast<TF_Cgjh_Sele*>(d);
        s->FormActivate();
        EXPECT_EQ(s->dwname->text(), QStringLiteral("盒"));
        s->tsl->setText(QStringLiteral("0"));
        EXPECT_FALSE(s->btnOKClick());  // "数量不能为0或负数！"
        s->tsl->setText(QStringLiteral("3"));
        s->quantityChanged();
        s->tdate1->setDate(QDate(2025, 3, 1));
        s->tyxq->setDate(QDate(2025, 1, 1));
        EXPECT_FALSE(s->btnOKClick());  // expiry before production
        s->productionChanged();
        return s->btnOKClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    scan(f, QStringLiteral("6902"));
    EXPECT_TRUE(msgs->saw(QStringLiteral("数量不能为0或负数！")));
    EXPECT_TRUE(msgs->saw(QStringLiteral("有效期不能早于生产日期")));
    EXPECT_DOUBLE_EQ(num("select jh_sl from jxc_jhsp where g_sn=?", {G2}), 3);
    EXPECT_EQ(text("select t_yxq from jxc_jhsp where g_sn=?", {G2}), QStringLiteral("2027-03"));
}

TEST_F(CgjhTest, AFutureDateIsAskedAndRenumbersTheEntry) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6902"));
    // No: today stays, and so does the number.
    msgs->answer(ui::IDNO);
    f->dateCg->setDate(QDate(2025, 3, 9));
    EXPECT_TRUE(msgs->saw(QStringLiteral("大于计算机的当前日期：2025-03-05")));
    EXPECT_EQ(f->dateCg->date(), QDate(2025, 3, 5));
    EXPECT_EQ(f->number(), QStringLiteral("CJ25030510001"));
    // Yes: the number of that date, the line with it.
    msgs->answer(ui::IDYES);
    f->dateCg->setDate(QDate(2025, 3, 9));
    EXPECT_EQ(f->number(), QStringLiteral("CJ25030910001"));
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(text("select j_jhrq from jxc_jhd"), QStringLiteral("2025-03-09"));
}

TEST_F(CgjhTest, PendingLinesHeaderChangeAndTheLastLineDeleted) {
    ScriptedModals modals;
    TF_Cgjh* f = open();
    for (const char* code : {"6901", "6902"}) {
        scan(f, QString::fromLatin1(code));
    }
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingLines()->recordCount(), 2);
    // A pending line edited in place: the header's totals follow.
    f->cxGrid3->setCurrentRow(0);
    f->pendingLines()->first();
    f->setChange(QStringLiteral("3"), QStringLiteral("sl"), true);
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_jhd"), 18);
    // The header change: a new date renumbers it with its lines.
    modals.on(QStringLiteral("TF_ModiDateJh"), [](QDialog* d) {
        auto* m = static_cast<TF_ModiDateJh*>(d);
        m->FormActivate();
        m->dateCg->setDate(QDate(2025, 3, 4));
        EXPECT_EQ(m->gldjh->text(), QStringLiteral("CJ25030410001"));
        return m->btnSaveClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    f->btn_DateClick();
    EXPECT_EQ(text("select j_sn from jxc_jhd"), QStringLiteral("CJ25030410001"));
    EXPECT_EQ(text("select count(*) from jxc_jhsp where j_sn='CJ25030410001'"), QStringLiteral("2"));
    // Both lines deleted: the receipt goes with the last one.
    for (int i = 0; i < 2; ++i) {
        f->cxGrid3->setCurrentRow(0);
        msgs->answer(ui::IDYES);
        f->btnTab2DeleClick();
    }
    EXPECT_EQ(text("select count(*) from jxc_jhd"), QStringLiteral("0"));
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
}

TEST_F(CgjhTest, BatchPrintStopsAtAFailureAndClearsItsFlag) {
    TF_Cgjh* f = open();
    for (int i = 0; i < 2; ++i) {
        scan(f, QStringLiteral("6902"));
        msgs->answer(ui::IDYES);
        ASSERT_TRUE(f->btnOKClick());
    }
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 2);
    // The printer fails on the second receipt: the first stays printed, the
    // flag that keeps the entry page from resetting is down again.
    QStringList flags;
    int calls = 0;
    documents::SetPrintSink([&](report::Report&) {
        flags << (documents::BatchPrinting() ? QStringLiteral("on") : QStringLiteral("off"));
        return ++calls < 2;
    });
    msgs->answer(ui::IDYES);
    f->btn_LxdyClick();
    EXPECT_EQ(flags, (QStringList{QStringLiteral("on"), QStringLiteral("on")}));
    EXPECT_FALSE(documents::BatchPrinting());
    calls = 0;
    EXPECT_EQ(documents::PrintDocuments(f->kind(), {QStringLiteral("CJ25030510001")}), 1);
    EXPECT_FALSE(documents::BatchPrinting());
}

TEST_F(CgjhTest, FieldsHiddenByRightsOrSettingsTakeTheirCaptions) {
    TF_Cgjh* f = ui::ensureForm(F_Cgjh);
    const auto captionOf = [f](QWidget* field) -> QLabel* {
        for (QLabel* l : f->cxTab1->findChildren<QLabel*>())
            if (l->buddy() == field) return l;
        return nullptr;
    };
    for (const bool on : {false, true}) {
        MayViewCostPrice = on;
        cs_ysdh = on ? QStringLiteral("True") : QStringLiteral("False");
        f->FormActivate();
        for (QWidget* field : {static_cast<QWidget*>(f->tyfje), static_cast<QWidget*>(f->tsfje),
                               static_cast<QWidget*>(f->tsn2)}) {
            QLabel* caption = captionOf(field);
            ASSERT_NE(caption, nullptr) << field->objectName().toStdString();
            EXPECT_EQ(field->isHidden(), !on) << field->objectName().toStdString();
            EXPECT_EQ(caption->isHidden(), !on) << caption->text().toStdString();
        }
    }
}

TEST_F(CgjhTest, PhotographsAreTakenIntoSlotsAndRemoved) {
    const QString no = QStringLiteral("CJ25030510001");
    RemovePhotos(no);
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    SetCameraCapture([&] { return frame; });
    TF_Cgjh_Pic* pic = ui::ensureForm(F_Cgjh_Pic);
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Cgjh_Pic"), [&](QDialog*) {
        pic->FormActivate();
        pic->btnPzClick();
        pic->save(2);
        return int(QDialog::Rejected);
    });
    pic->takePhotos(no);
    EXPECT_TRUE(QFile::exists(PhotoPath(no, 2)));
    EXPECT_FALSE(QFile::exists(PhotoPath(no, 1)));
    // The viewer shows the slot that has a photograph, the others empty.
    TF_Cgjh_PicView* view = ui::ensureForm(F_Cgjh_PicView);
    modals.on(QStringLiteral("TF_Cgjh_PicView"), [&](QDialog*) {
        view->FormActivate();
        EXPECT_FALSE(view->slot[1]->pixmap().isNull());
        EXPECT_TRUE(view->slot[0]->pixmap().isNull());
        return int(QDialog::Rejected);
    });
    view->view(no);
    // Without a camera: told, nothing saved over the photograph.
    frame = QImage();
    pic->btnPzClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("不能拍照，请检查摄像头！"));
    pic->remove(2);
    EXPECT_FALSE(QFile::exists(PhotoPath(no, 2)));
    SetCameraCapture({});
}

TEST_F(CgjhTest, ClosingAsksAndNoDropsTheLines) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6902"));
    msgs->answer(ui::IDCANCEL);
    EXPECT_FALSE(f->closeAllowed());
    EXPECT_EQ(text("select count(*) from jxc_jhsp"), QStringLiteral("1"));
    // Yes, but the save is refused (no supplier): the window stays with its entry.
    f->setParty({}, {});
    msgs->answer(ui::IDYES);
    EXPECT_FALSE(f->closeAllowed());
    EXPECT_EQ(msgs->last(), QStringLiteral("请选择供货商！"));
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    msgs->answer(ui::IDNO);
    EXPECT_TRUE(f->closeAllowed());
    EXPECT_EQ(text("select count(*) from jxc_jhsp"), QStringLiteral("0"));
}

// ------------------------------------------------------------ the query page

namespace {

// A query page over audited purchase receipts, as the kit's query windows
// describe theirs: statements of the three views, the kind of a document.
class ReceiptQuery : public documents::DocumentQueryForm {
public:
    ReceiptQuery() : documents::DocumentQueryForm(nullptr, QStringLiteral("ReceiptQuery"), QStringLiteral("进货查询"), views()) {}

private:
    using K = forms::QueryFormBase::Kind;
    static Views views() {
        Views v;
        v.documents = {{QStringLiteral("djh"), QStringLiteral("单据号"), 110},
                       {QStringLiteral("rq"), QStringLiteral("开单日期"), 80},
                       {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 120},
                       {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 80, K::Amount, true}};
        v.documentLines = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                           {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, K::Qty, true}};
        v.summary = {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                     {QStringLiteral("g_name"), QStringLiteral("商品名称"), 120},
                     {QStringLiteral("sl"), QStringLiteral("数量"), 60, K::Qty, true}};
        v.summaryLines = {{QStringLiteral("djh"), QStringLiteral("单据号"), 110},
                          {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, K::Qty, true}};
        v.detail = {{QStringLiteral("djh"), QStringLiteral("单据号"), 110},
                    {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80},
                    {QStringLiteral("gl_sl"), QStringLiteral("数量"), 60, K::Qty, true}};
        v.documentsTitle = QStringLiteral("采购进货单据表");
        v.summaryTitle = QStringLiteral("商品采购进货汇总表");
        v.detailTitle = QStringLiteral("商品采购进货明细表");
        return v;
    }
    forms::QuerySource documentsStatement(const Criteria& c) const override {
        return {QStringLiteral("select h.j_sn djh, h.j_jhrq rq, g.ghs_name, h.j_yfje from jxc_jhd h left join jxc_ghsxx g "
                               "on g.ghs_sn=h.ghs_sn where h.j_status=1 and h.j_jhrq between ? and ? and "
                               "(h.j_sn like ? escape '\\' or coalesce(g.ghs_name,'') like ? escape '\\') order by h.j_jhrq%1, h.j_sn%1")
                    .arg(c.descending ? QStringLiteral(" desc") : QString()),
                {c.from, c.to, LikeContainsPattern(c.search), LikeContainsPattern(c.search)}};
    }
    forms::QuerySource documentLinesStatement(const QString& no) const override {
        return {QStringLiteral("select g_sn, gl_sl from jxc_goodslist where gl_djh=? order by id"), {no}};
    }
    forms::QuerySource summaryStatement(const Criteria& c) const override {
        return {QStringLiteral("select l.g_sn, g.g_name, sum(l.gl_sl) sl from jxc_goodslist l join jxc_goods g on "
                               "g.g_sn=l.g_sn where l.gl_flag='cj' and l.gl_kdrq between ? and ? group by l.g_sn, g.g_name "
                               "order by l.g_sn"),
                {c.from, c.to}};
    }
    forms::QuerySource summaryLinesStatement(const QString& goods, const Criteria& c) const override {
        return {QStringLiteral("select gl_djh djh, gl_sl from jxc_goodslist where gl_flag='cj' and g_sn=? and gl_kdrq "
                               "between ? and ? order by id"),
                {goods, c.from, c.to}};
    }
    forms::QuerySource detailStatement(const Criteria& c) const override {
        return {QStringLiteral("select gl_djh djh, g_sn, gl_sl from jxc_goodslist where gl_flag='cj' and gl_kdrq "
                               "between ? and ? order by id"),
                {c.from, c.to}};
    }
    const documents::DocumentKind* kindOf(const QString&) const override { return &PurchaseReceiptKind(); }
};

}  // namespace

TEST_F(CgjhTest, QueryPageViewsAndUnaudits) {
    cs_shdj = QStringLiteral("1");
    TF_Cgjh* f = open();
    // Two receipts audited at save: the first dated three days back with two lines.
    f->dateCg->setDate(QDate(2025, 3, 2));
    for (const char* code : {"6901", "6902"}) {
        scan(f, QString::fromLatin1(code));
    }
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->dateCg->setDate(QDate(2025, 3, 5));
    scan(f, QStringLiteral("6902"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    ASSERT_EQ(text("select count(*) from jxc_jhd where j_status=1"), QStringLiteral("2"));

    ReceiptQuery q;
    q.FormActivate();
    // This month, newest first; the lines of the current one under it.
    ASSERT_EQ(q.documents->query()->recordCount(), 2);
    EXPECT_EQ(q.currentDocument(), QStringLiteral("CJ25030510001"));
    EXPECT_TRUE(q.lblDocument->text().startsWith(QStringLiteral("单据详细信息：CJ25030510001  ")));
    EXPECT_EQ(q.documentLines->query()->recordCount(), 1);
    q.documents->grid()->setCurrentRow(1);
    EXPECT_EQ(q.documentLines->query()->recordCount(), 2);
    // A preset runs the query; the search text narrows it.
    q.period.presets->apply(ui::PeriodPreset::Today);
    EXPECT_EQ(q.documents->query()->recordCount(), 1);
    q.period.presets->apply(ui::PeriodPreset::ThisMonth);
    q.tkey->setText(QStringLiteral("0302"));
    q.btnSearchClick();
    EXPECT_EQ(q.documents->query()->recordCount(), 1);
    q.tkey->clear();
    // The goods summary with the current goods' lines, and the line detail.
    q.setView(ReceiptQuery::View::Summary);
    ASSERT_EQ(q.summary->query()->recordCount(), 2);
    EXPECT_EQ(q.summaryLines->query()->recordCount(), 1);
    q.summary->grid()->setCurrentRow(1);
    EXPECT_EQ(q.summaryLines->query()->recordCount(), 2);
    q.setView(ReceiptQuery::View::Detail);
    EXPECT_EQ(q.detail->query()->recordCount(), 3);
    // Un-audits only on the document table.
    q.btn_UnChkClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("取消审核只能在单据表进行！"));
    EXPECT_EQ(text("select count(*) from jxc_jhd where j_status=1"), QStringLiteral("2"));

    // One: asked, taken back, gone from the list.
    q.setView(ReceiptQuery::View::Documents);
    q.documents->grid()->setCurrentRow(0);
    msgs->answer(ui::IDYES);
    q.btn_UnChkClick();
    EXPECT_EQ(text("select j_status from jxc_jhd where j_sn='CJ25030510001'"), QStringLiteral("0"));
    EXPECT_EQ(q.documents->query()->recordCount(), 1);
    // All: audit the first again; another operator takes one back meanwhile,
    // which is passed over and counted.
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(AuditSavedReceipt(testing_support::scalar(QStringLiteral("select id from jxc_jhd where j_sn='CJ25030510001'")).toLongLong()).ok());
    q.btnSearchClick();
    ASSERT_EQ(q.documents->query()->recordCount(), 2);
    ASSERT_TRUE(RunUnaudit(QStringLiteral("CJ25030510001"), false));
    msgs->answer(ui::IDYES);
    EXPECT_EQ(q.btn_UnChkAllClick(), 1);
    EXPECT_TRUE(msgs->last().startsWith(QStringLiteral("取消审核完成，共 2 个单据，\r\n\r\n取消审核 1 个单据，")))
        << msgs->last().toStdString();
    EXPECT_EQ(text("select count(*) from jxc_jhd where j_status=1"), QStringLiteral("0"));
    EXPECT_EQ(q.documents->query()->recordCount(), 0);
}

// Pictures of the receipt window as a user sees it: the entry page with its
// lines and the barcode panel, the pending page, the picker. Only with
// STOCKARA_SHOTS set (a folder), under a real display (xvfb-run at 1024x768
// and 1920x1080), to be looked at.
TEST_F(CgjhTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("cgjh"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    TF_Cgjh* f = ui::ensureForm(F_Cgjh);
    f->setGeometry(screen->availableGeometry().adjusted(0, 0, 0, 0));
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    for (const char* code : {"6901-BOX", "6902", "6901"}) {
        scan(f, QString::fromLatin1(code));
    }
    f->tnote->setText(QStringLiteral("月初补货"));
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    for (const char* code : {"6902", "6901"}) {
        scan(f, QString::fromLatin1(code));
    }
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    shots.take(QStringLiteral("pending"));
    modals.on(QStringLiteral("TF_Cgjh_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgjh_Add*>(d);
        p->setGeometry(screen->availableGeometry());
        p->show();
        p->FormActivate();
        cs_tmzdsc = QStringLiteral("True");
        for (int row = 0; row < 2; ++row) {
            p->cxGrid1->setCurrentRow(row);
            p->quickAdd();
        }
        p->tSearch->setText(QStringLiteral("AM"));
        shots.take(QStringLiteral("picker"));
        p->cxPage->setCurrentIndex(1);
        shots.take(QStringLiteral("picker-class"));
        p->hide();
        return int(QDialog::Rejected);
    });
    f->cxPage->setCurrentIndex(0);
    f->btnAddClick();
    f->hide();
}

// The order and return windows on the same kit: their own saves, the
// order's audit from the pending page, the return's stock question.
TEST_F(CgjhTest, OrderWindowSavesAndAuditsFromItsPendingPage) {
    TF_Cgd* f = ui::ensureForm(F_Cgd);
    f->FormActivate();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("采购计划单"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CD25030510001"));
    scan(f, QStringLiteral("6901"));
    f->setChange(QStringLiteral("12"), QStringLiteral("sl"), false);
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("处于“未审核”状态的采购订单")));
    EXPECT_EQ(text("select j_status from jxc_cgd where gl_djh='CD25030510001'"), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(num("select j_yfje from jxc_cgd where gl_djh='CD25030510001'"), 60);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CD25030510002"));
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->pendingLines()->recordCount(), 1);
    // "单据审核": asked, then audited; the lines open for receipts.
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您确认审核当前单据吗？")));
    EXPECT_EQ(text("select j_status from jxc_cgd where gl_djh='CD25030510001'"), QStringLiteral("1"));
    EXPECT_EQ(text("select count(*) from jxc_cgsp where gl_djh='CD25030510001' and jh_rksl=0 and id2=id"),
              QStringLiteral("1"));
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
}

TEST_F(CgjhTest, ReturnWindowAsksAboutMissingStockAndAuditsAll) {
    TF_Cgth* f = ui::ensureForm(F_Cgth);
    f->FormActivate();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("采购退货"));
    // Nothing of it in the warehouse: asked before it is scanned in.
    cs_kc = QStringLiteral("True");
    msgs->answer(ui::IDYES);
    scan(f, QStringLiteral("6902"));
    EXPECT_TRUE(msgs->saw(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?")));
    // No stock row in the warehouse: refused with cs_kc off, nothing saved.
    cs_kc = QStringLiteral("False");
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("库存不足")));
    EXPECT_EQ(text("select count(*) from jxc_thd"), QStringLiteral("0"));
    // Asked with it on; saved with its amounts negative.
    cs_kc = QStringLiteral("True");
    msgs->answer(ui::IDYES);
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("负库存")));
    EXPECT_DOUBLE_EQ(num("select th_yfje from jxc_thd"), -3);
    // "审核全部" on the pending page posts it.
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    msgs->answer(ui::IDYES);
    msgs->answer(ui::IDYES);
    f->btn_CheckClick();
    EXPECT_EQ(text("select th_status from jxc_thd"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn='100001'", {G2}), -1);
}

// The window's own export of its lines imports again as the same lines: the
// columns found by their titles among the grid's others ("产品批号" for the
// lot), dates written as date cells and read back as dates, the count footer
// "记录数：N" no record.
TEST_F(CgjhTest, ExportedLinesImportAgainAsTheSameLines) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901"));
    scan(f, QStringLiteral("6902"));
    const QString no = f->number();
    exec("update jxc_jhsp set jh_dj=4.25, jh_sl=12, jh_zsl=12, t_ph='000123', t_scrq='2026-01-15', "
         "t_yxq='2028-01-14' where j_sn=? and g_sn=?",
         {no, G1});
    exec("update jxc_jhsp set jh_dj=2.5, jh_sl=3, jh_zsl=3, t_ph='B2', t_scrq='2026-02-01', t_yxq='' where j_sn=? "
         "and g_sn=?",
         {no, G2});
    f->openGridViewData(no);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipt.xlsx"));
    f->btnExportLinesClick(path);

    imports::Sheet sheet;
    ASSERT_TRUE(imports::ReadFirstSheet(path, &sheet).ok());
    EXPECT_EQ(sheet.footerRow(), 4);
    ASSERT_EQ(imports::ArrangeByLayout(ReceiptImportLayout(), &sheet), QString());
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.kind(0, 6), imports::Sheet::Kind::Date);
    ASSERT_TRUE(StageReceiptSheet(sheet).outcome.ok());
    EXPECT_EQ(text("select group_concat(ts_dzl||':'||ts_note, '|') from jxc_tempspxf2 where a_name=?",
                   {CurrentOperatorName}),
              QStringLiteral("0:可顺利导入|0:可顺利导入"));
    QString again = QStringLiteral("CJ25030599999");
    ASSERT_TRUE(ImportReceiptLines(&again, f->dateText()).outcome.ok());
    const char* lines = "select group_concat(g_sn||'/'||jh_dj||'/'||jh_sl||'/'||t_ph||'/'||t_scrq||'/'||coalesce(t_yxq,''), '|') "
                        "from (select * from jxc_jhsp where j_sn=? order by id)";
    EXPECT_EQ(text(lines, {again}), text(lines, {no}));
    EXPECT_EQ(text(lines, {again}), G1 + "/4.25/12/000123/2026-01-15/2028-01-14|" + G2 + "/2.5/3/B2/2026-02-01/");
}

// A line of one case (10 boxes at 48) exported by the window comes back
// through its import as what the sheet means: ten boxes at 4.80, the same
// base quantity, amount, lot and expiry, the verdict saying how the case
// was counted.
TEST_F(CgjhTest, ACaseLineComesBackAsItsBoxes) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901-BOX"));
    const QString no = f->number();
    exec("update jxc_jhsp set t_ph='B1', t_scrq='2026-01-15' where j_sn=?", {no});
    f->openGridViewData(no);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipt.xlsx"));
    f->btnExportLinesClick(path);
    EXPECT_EQ(testing_support::stageWorkbook(path, ReceiptImportLayout(),
                                             [](const imports::Sheet& s) { return StageReceiptSheet(s); }),
              QStringLiteral("0:可顺利导入，1箱按10盒计"));
    QString again = QStringLiteral("CJ25030599999");
    ASSERT_TRUE(ImportReceiptLines(&again, f->dateText()).outcome.ok());
    const char* line = "select g_sn||'/'||dw_name||'/'||jh_sl||'/'||jh_dj||'/'||jh_zsl||'/'||jh_zje||'/'||t_ph||'/'||t_yxq "
                       "from jxc_jhsp where j_sn=?";
    // The goods keeps no expiry: the line's "0000-00" comes back as it is.
    EXPECT_EQ(text(line, {no}), G1 + QStringLiteral("/箱/1/48/10/48/B1/0000-00"));
    EXPECT_EQ(text(line, {again}), G1 + QStringLiteral("/盒/10/4.8/10/48/B1/0000-00"));
}

// A workbook whose first row is not the template's is refused with both
// lists, before any row is judged.
TEST_F(CgjhTest, AWorkbookWithOtherTitlesIsRefusedWithBothLists) {
    imports::Sheet sheet;
    sheet.titles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"),
                    QStringLiteral("价格"), QStringLiteral("数量")};
    sheet.appendRow(2, {G1, QStringLiteral("阿莫西林胶囊"), QStringLiteral("0.25g"), QStringLiteral("4.5"),
                        QStringLiteral("10")});
    EXPECT_EQ(imports::ArrangeByLayout(ReceiptImportLayout(), &sheet),
              QStringLiteral("Excel文件第一行的标题与模板不一致，缺少：单位、单价、批号、生产日期。\r\n\r\n"
                             "模板的标题：商品编号、商品名称、单位、单价、数量、批号、生产日期、有效期至\r\n\r\n"
                             "文件的标题：商品编号、商品名称、规格、价格、数量\r\n\r\n"
                             "请按软件提供的Excel模板整理数据后再导入！"));
    EXPECT_EQ(sheet.titles.size(), 5);  // left as it was
}

// What the settings rule out is hidden, with its caption: freight, packing
// fee and "我方付费" (cs_kddy), the invoice (cs_kp) on the entry page; the
// pending list's 运费, 包装费, 付费方式 (cs_kddy), 合同编号 (cs_ht) and 原始单号
// (cs_ysdh).
TEST_F(CgjhTest, FieldsTheSettingsRuleOutAreHidden) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        const QString v = on ? QStringLiteral("True") : QStringLiteral("False");
        cs_kddy = cs_kp = cs_ht = cs_ysdh = v;
        TF_Cgjh* f = open();
        for (QWidget* w : std::initializer_list<QWidget*>{f->tyf, f->tbzf, f->chkWf, f->tfpno, f->tfpje})
            EXPECT_EQ(w->isVisibleTo(f), on) << w->objectName().toStdString();
        int captions = 0;
        for (QLabel* l : f->cxTab1->findChildren<QLabel*>())
            if (l->buddy() == f->tyf || l->buddy() == f->tfpno) {
                ++captions;
                EXPECT_EQ(l->isVisibleTo(f), on) << l->text().toStdString();
            }
        EXPECT_EQ(captions, 2);
        for (const char* c : {"j_yf", "j_bzf", "j_yffs", "ht_sn", "j_sn2"})
            EXPECT_EQ(f->cxGrid2->column(QLatin1String(c))->visible(), on) << c;
    }
}

// Each text typed into the goods picker's search box is answered by the
// database, also after a search that left few rows: replaced, widened and
// cleared (a text that only narrows the rows held is applied to them).
TEST_F(CgjhTest, PickerSearchIsAnsweredByTheDatabase) {
    for (int k = 1; k <= 4; ++k)
        testing_support::addGoods(QStringLiteral("1000001%1").arg(k), QStringLiteral("感冒灵颗粒%1").arg(k),
                                  {{"g_jm", QStringLiteral("GMLKL")}, {"gc_sn", QStringLiteral("1000")}});
    for (int k = 1; k <= 3; ++k)
        testing_support::addGoods(QStringLiteral("1000002%1").arg(k), QStringLiteral("复方甘草片%1").arg(k),
                                  {{"g_jm", QStringLiteral("FFGCP")}, {"gc_sn", QStringLiteral("1000")}});
    cs_hcj = QStringLiteral("0");
    ScriptedModals modals;
    TF_Cgjh* f = open();
    modals.on(QStringLiteral("TF_Cgjh_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgjh_Add*>(d);
        p->FormActivate();
        db::Query* q = p->goodsList();
        const int all = p->cxGrid1->rowCount();
        EXPECT_EQ(all, 9);
        // Small pages, so that a search leaves a result held whole; the
        // list read again with them.
        q->setPaged(true, 3, 2);
        p->loadGoods();
        EXPECT_TRUE(q->paged());
        struct Step {
            const char* typed;
            int rows;
        };
        const Step steps[] = {{"感冒", 4}, {"甘草", 3}, {"甘草片1", 1}, {"片", 4}, {"ffg", 3}, {"", 9}};
        auto type = [&](const Step& s) {
            p->tSearch->setText(QString::fromUtf8(s.typed));
            testing_support::finishReadsBeside();  // the count, when it follows the first page
            EXPECT_EQ(p->cxGrid1->rowCount(), s.rows) << s.typed;
            EXPECT_EQ(q->recordCount(), s.rows) << s.typed;
        };
        for (const Step& s : steps) type(s);
        // Goods added and renamed while the picker is open: the next search
        // finds them as they are.
        testing_support::addGoods(QStringLiteral("10000015"), QStringLiteral("感冒灵颗粒5"),
                                  {{"g_jm", QStringLiteral("GMLKL")}, {"gc_sn", QStringLiteral("1000")}});
        ExecSQL(QStringLiteral("update jxc_goods set g_name = '复方甘草片9' where g_sn = '10000011'"));
        for (const Step& s : {Step{"感冒", 4}, Step{"甘草", 4}, Step{"", 10}}) type(s);
        return int(QDialog::Rejected);
    });
    f->btnAddClick();
}

// A code typed into a picker just opened and picked at once, before the
// window ran again (a scanner's code and Enter): the goods is there to pick
// although the picker's search was being read beside the window.
TEST_F(CgjhTest, ACodeTypedIntoAPickerJustOpenedIsPickedAtOnce) {
    for (int k = 1; k <= 30; ++k)
        testing_support::addGoods(QStringLiteral("100000%1").arg(k + 10), QStringLiteral("感冒灵颗粒%1").arg(k),
                                  {{"gc_sn", QStringLiteral("1000")}});
    cs_hcj = QStringLiteral("0");
    ScriptedModals modals;
    TF_Cgjh* f = open();
    modals.on(QStringLiteral("TF_Cgjh_Add"), [&](QDialog* d) {
        auto* p = static_cast<TF_Cgjh_Add*>(d);
        p->FormActivate();
        db::Query* q = p->goodsList();
        q->setPaged(true, 3, 2);  // small pages: the search's result is read in pages
        p->loadGoods();
        QCoreApplication::sendPostedEvents();  // the searched fields' read begins
        EXPECT_TRUE(q->searchIndexPending());
        p->tSearch->setText(QStringLiteral("感冒灵颗粒2"));  // 感冒灵颗粒2, 20..29
        EXPECT_GT(p->cxGrid1->rowCount(), 0);  // the first page; the count follows
        EXPECT_EQ(p->cxGrid1->currentRow(), 0);
        EXPECT_EQ(q->field(QStringLiteral("g_name")).asString(), QStringLiteral("感冒灵颗粒2"));
        EXPECT_EQ(q->recordCount(), 11);
        return int(QDialog::Rejected);
    });
    f->btnAddClick();
}

// A search typed into a goods picker after this program audited a receipt
// and a return that moved stock of goods the text finds and of one it does
// not (one raised from zero, one given its first stock row, both taken back
// to zero): every list - every goods, the warehouse's goods, the return's
// goods in stock - shows the rows, in the order, a search of the database
// gives, and the searched fields held follow the goods written without
// being read again whole.
TEST_F(CgjhTest, PickerSearchAfterAPostingShowsTheStockOfNow) {
    const QString W = QStringLiteral("100001");
    const QString G5 = QStringLiteral("10000005"), G6 = QStringLiteral("10000006"), G7 = QStringLiteral("10000007");
    testing_support::addGoods(G5, QStringLiteral("阿莫西林颗粒"), {{"g_cgpl", 3}, {"gc_sn", QStringLiteral("1000")}});
    testing_support::addGoods(G6, QStringLiteral("阿莫西林片"), {{"g_cgpl", 0}, {"gc_sn", QStringLiteral("1000")}});
    testing_support::addGoods(G7, QStringLiteral("阿莫西林分散片"), {{"g_cgpl", 1}, {"gc_sn", QStringLiteral("1000")}});
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 0, 0, 5), (?, ?, 4, 4, 5), "
         "(?, ?, 2, 2, 3)",
         {G5, W, G7, W, G2, W});
    cs_hcj = QStringLiteral("0");
    cs_ct = QStringLiteral("0");
    cs_shdj = QStringLiteral("1");
    const QString date = QStringLiteral("2025-03-05");
    // A receipt of 10 of each goods, or their return, audited at save.
    auto post = [&](bool receipt, const QStringList& goods) {
        const QString no = ProposeDocNo(receipt ? QStringLiteral("CJ") : QStringLiteral("CT"), date);
        for (const QString& g : goods) {
            if (receipt)
                exec("insert into jxc_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_zsl, jh_je, jh_zje, jh_tax, jh_taxdj, jh_taxje, "
                     "jh_dzl, jh_rksl, jh_qxsl, jh_bz, t_ph, t_yxq, t_scrq, a_name, dw_name) values (?, ?, 5, 10, 10, 50, "
                     "50, 0, 5, 0, 1, 10, 0, '', 'B2', '2027-01', ?, ?, '盒')",
                     {no, g, date, CurrentOperatorName});
            else
                exec("insert into jxc_thsp (gl_djh, g_sn, th_dj, th_sl, th_zsl, th_je, th_zje, th_tax, th_taxdj, th_taxje, "
                     "th_dzl, th_bz, t_ph, t_yxq, t_scrq, dw_name, a_name) values (?, ?, 5, 10, 10, 50, 50, 0, 5, 0, 1, '', "
                     "'B2', '2027-01', ?, '盒', ?)",
                     {no, g, date, CurrentOperatorName});
        }
        ReceiptSaveResult r;
        if (receipt) {
            ReceiptHeader h;
            h.proposedNo = no;
            h.date = date;
            h.supplier = h.warehouse = h.handler = QStringLiteral("100001");
            h.account = QStringLiteral("现金");
            h.paid = 50.0 * goods.size();
            r = SavePurchaseReceipt(h);
        } else {
            ReturnHeader h;
            h.proposedNo = no;
            h.date = date;
            h.supplier = h.warehouse = h.handler = QStringLiteral("100001");
            h.account = QStringLiteral("现金");
            h.refund = 50.0 * goods.size();
            r = SavePurchaseReturn(h);
        }
        ASSERT_TRUE(r.outcome.ok()) << r.outcome.text().toStdString();
        ASSERT_TRUE(r.audited);
    };
    TF_Cgjh_Add receiptPicker;
    TF_Cgth_Add returnPicker;
    const struct {
        const char* what;
        documents::GoodsPicker* picker;
        bool warehouseBox;
    } lists[] = {{"every goods", &receiptPicker, false},
                 {"the warehouse's goods", &receiptPicker, true},
                 {"the return's goods in stock", &returnPicker, false}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        cs_kc = QStringLiteral("False");  // the return lists goods in stock only
        ScriptedModals modals;
        int wholeReads = 0;
        MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("select \"g_sn\", "))) ++wholeReads;
        });
        modals.on(l.picker->objectName(), [&](QDialog* d) {
            auto* p = static_cast<documents::GoodsPicker*>(d);
            db::Query* q = p->goodsList();
            // Shown again after the document was posted (the picker is kept).
            auto activate = [&] {
                p->FormActivate();
                if (l.warehouseBox) p->chkCk->setChecked(true);
                q->setPaged(true, 1, 2);  // small pages: the searches are matched in memory
                q->setSearchIndexBeside(false);  // every read of the searched fields seen here
                p->loadGoods();
                QCoreApplication::processEvents();  // the searched fields are held
            };
            activate();
            auto check = [&](const char* typed) {
                const QString text = QString::fromUtf8(typed);
                p->tSearch->setText(QString());
                p->tSearch->setText(text);
                QCoreApplication::processEvents();
                QStringList shown;
                for (int line = 0; line < p->cxGrid1->rowCount(); ++line)
                    shown << p->cxGrid1->value(line, QStringLiteral("g_sn")).toString() + QLatin1Char('=') +
                                 QString::number(p->cxGrid1->value(line, QStringLiteral("kc_sl")).toDouble());
                QStringList terms;
                QVariantList params = q->params();
                for (const char* f : {"g_name", "g_jm", "g_sn", "g_sptm", "gg_name", "g_jc", "color_name"}) {
                    terms << QLatin1String(f) + QStringLiteral(" like ?");
                    params << QLatin1Char('%') + text + QLatin1Char('%');
                }
                QStringList expected;
                for (const db::Row& r : MainDb()->select(QStringLiteral("select g_sn, kc_sl from (\n") + q->sql() +
                                                             QStringLiteral("\n) where ") + terms.join(QStringLiteral(" or ")),
                                                         params)
                                            .rows)
                    expected << r.value(0).toString() + QLatin1Char('=') + QString::number(r.value(1).toDouble());
                EXPECT_EQ(shown, expected) << typed;
            };
            check("阿莫");
            const int held = wholeReads;
            EXPECT_GE(held, 1);
            post(true, {G5, G6, G2});
            activate();
            check("阿莫");
            check("维生素");
            post(false, {G5, G6});
            activate();
            check("阿莫");
            check("1000000");
            EXPECT_EQ(wholeReads, held) << "the searched fields caught up, not read again whole";
            p->reject();
            return int(QDialog::Rejected);
        });
        documents::DocTarget t;
        t.kind = l.picker == &returnPicker ? QStringLiteral("CT") : QStringLiteral("CJ");
        t.store = LineStore::Entry;
        t.number = ProposeDocNo(t.kind, date);
        t.date = date;
        t.warehouse = W;
        t.party = QStringLiteral("100001");
        l.picker->pick(t);
        MainDb()->setStatementObserver({});
    }
}

// The footers of the goods lists name their total: "合计：" on the list of
// every goods and "合计数量" on the class page of the receipt and order
// pickers; the return picker "合计数量" on both.
TEST_F(CgjhTest, PickerListFootersNameTheirTotal) {
    TF_Cgjh_Add receipt;
    TF_Cgd_Add order;
    TF_Cgth_Add returns;
    const struct {
        documents::GoodsPicker* picker;
        const char* allGoods;
        const char* byClass;
    } cases[] = {{&receipt, "合计：", "合计数量"}, {&order, "合计：", "合计数量"}, {&returns, "合计数量", "合计数量"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.picker->cxGrid1->footerText(QStringLiteral("g_sn")), QString::fromUtf8(c.allGoods))
            << c.picker->objectName().toStdString();
        EXPECT_EQ(c.picker->cxGrid2->footerText(QStringLiteral("g_sn")), QString::fromUtf8(c.byClass))
            << c.picker->objectName().toStdString();
    }
}

// A grid cell's refusal names its column as the line editor's does, also in
// a cell that holds nothing: the tax rate and discount of a line kept from
// before those columns (an upgraded database leaves them empty). Typed as a
// user types into the cell (F2, the text, Enter); nothing is written until a
// figure is typed, which is then taken.
TEST_F(CgjhTest, AGridCellsRefusalNamesItsColumn) {
    using namespace testing_support;
    ScriptedModals modals;
    cs_hs = QStringLiteral("True");
    cs_jhzk = QStringLiteral("True");
    TF_Cgjh* f = open();
    pickThrough(modals, QStringLiteral("维生素"), QStringLiteral("4"), QStringLiteral("3.5"));
    f->btnAddClick();
    exec("update jxc_jhsp set jh_tax=null, jh_dzl=null");
    f->openGridViewData(f->number());
    ShowActive(f);
    const auto line = [this] { return text("select jh_sl || '/' || coalesce(jh_tax, '-') || '/' || coalesce(jh_dzl, '-') from jxc_jhsp"); };
    for (const auto& [field, caption] : {std::pair{"jh_tax", "税率"}, std::pair{"jh_dzl", "折扣"}}) {
        const QString named = QString::fromUtf8(caption);
        const QStringList typed{QStringLiteral("abc"), QStringLiteral("2,5"), QStringLiteral("1e1"), QStringLiteral("1.23456")};
        const QVector<QStringList> seen = BoxesAfterTypingInCell(f->cxGrid1, 0, QString::fromLatin1(field), typed, *msgs);
        for (int i = 0; i < typed.size(); ++i)
            EXPECT_EQ(seen[i], QStringList{i + 1 < typed.size() ? NotAFigureRefusal(named)
                                                                : QStringLiteral("“%1”最多只能有4位小数，请重新输入！").arg(named)})
                << field << " " << typed[i].toStdString();
    }
    EXPECT_EQ(line(), QStringLiteral("4/-/-"));
    msgs->clear();
    TypeIntoCell(f->cxGrid1, 0, QStringLiteral("jh_tax"), QStringLiteral("13"));
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(text("select jh_tax from jxc_jhsp"), QStringLiteral("13"));
}

// A scan after a line editor or the picker has closed: 修改 and 增加 clicked
// (the clicked button takes the focus), the dialog left by Esc or F5, and
// the scanner's digits and Enter typed onto whatever has the focus then.
// Each lands in the barcode box and adds its unit, where the focus once
// stayed on the clicked button and the scan went nowhere.
TEST_F(CgjhTest, AScanAfterALineEditorOrThePickerClosesArrives) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Cgjh* f = open();
    showActive(f);
    scanAsScanner(QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const struct {
        const char* dialog;
        QPushButton* button;
        Qt::Key closing;
    } steps[] = {{"TF_Cgjh_Sele", f->btnModi, Qt::Key_Escape},
                 {"TF_Cgjh_Sele", f->btnModi, Qt::Key_F5},
                 {"TF_Cgjh_Add", f->btnAdd, Qt::Key_Escape}};
    double units = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.dialog) + (step.closing == Qt::Key_F5 ? " F5" : " Esc"));
        bool shown = false;
        modals.on(QString::fromLatin1(step.dialog), [&](QDialog* d) {
            ShowActive(d);
            shown = true;
            PressKey(step.closing);
            return d->result();
        });
        QTest::mouseClick(step.button, Qt::LeftButton);
        // The dialog has closed: the window manager hands the activation back
        // to the window, whose focus goes where the window last put it.
        showActive(f);
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::focusWidget(), f->barcodePanel->tSptm);
        scanAsScanner(QStringLiteral("6901"));
        EXPECT_DOUBLE_EQ(num("select coalesce(sum(jh_sl), 0) from jxc_jhsp where g_sn=?", {G1}), ++units);
    }
    f->hide();
}

// Codes read by a scanner into the window on the screen, the focus in the
// barcode box as the window leaves it: each scan is typed onto whatever has
// the focus after the one before, and all three arrive as units on the
// entry. (Also run on a real X server under a window manager.)
TEST_F(CgjhTest, EveryScanOfAScannerArrives) {
    ScriptedModals modals;
    TF_Cgjh* f = open();
    testing_support::scanThreeIntoDocument(f, f->barcodePanel->tSptm);
    EXPECT_EQ(f->entryLines()->recordCount(), 2);
    for (const auto& [goods, units] : {std::pair{G1, 2.0}, {G2, 1.0}})
        EXPECT_DOUBLE_EQ(num("select coalesce(sum(jh_sl), 0) from jxc_jhsp where g_sn=?", {goods}), units) << goods.toStdString();
    f->hide();
}

