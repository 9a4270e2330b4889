// The sales order window driven as a user works it: goods picked through
// the order picker and line editor (the editor's shorter checks, in a
// table), the order saved unaudited, audited on the pending tab and taken
// back on the query tab; and the screens at the sizes users have.
#include "sales/salewindow.h"

#include "documents/docquery.h"
#include "platform/os/clock.h"
#include "platform/ui/grid.h"
#include "documents/barcodepanel.h"
#include <QDateEdit>
#include "sales/spdd.h"
#include "sales/spdd_add.h"
#include "sales/spdd_sele.h"
#include "sales/spxs.h"
#include "sales/spxs_importdd.h"
#include "services/sales/saleorder.h"
#include "support/screenshots.h"

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;
using namespace documents;

namespace {

using namespace sale_tests;

// Drives the sales order window through its handlers and checks the outcome in the database: the
// lines in jxc_xssp, the document itself in jxc_xsd. entry() describes the window's current order
// as a DocTarget, and pickInto() runs the picker with the line editor nested inside it, then
// reloads the window. Most tests start from there, set a customer, save, and go on under the
// number they noted before saving, because a save moves the window to a new number. Questions need
// their answers queued before the click that asks them, and dialog handlers must be registered
// before the call that opens the dialog.
class SpddTest : public SaleWindowTest {
protected:
    // The base runs first, so the settings assigned here are the ones in force when a test begins.
    // Tests that need further settings, such as cs_cs008 or cs_cs013, assign them in their own
    // body before the step that depends on them.
    void SetUp() override {
        SaleWindowTest::SetUp();
        cs_kc = QStringLiteral("0");
        cs_spck = QStringLiteral("False");
    }
    // Number and date are read from the window at the moment of the call, so a target made before
    // a save or a change of date still names the old document. Warehouse and customer are fixed to
    // WH and KH whatever the window shows; that does not choose a customer in the window, which is
    // why the tests call setParty before saving.
    static DocTarget entry(TF_Spdd* f) {
        DocTarget t;
        t.kind = QStringLiteral("XD");
        t.number = f->number();
        t.date = f->dateText();
        t.warehouse = WH;
        t.party = KH;
        return t;
    }
    // Picks `goods` through the order picker, each line's editor driven by `fill`.
    static bool pickInto(TF_Spdd* f, const QStringList& goods, const std::function<void(TF_Spdd_Sele*)>& fill) {
        ScriptedModals modals;
        // This handler runs while the picker's handler is still inside btnSeleClick, so both must
        // be registered before pickGoods opens the first dialog. The dialog is not shown here,
        // hence the explicit FormActivate before fill touches its fields.
        modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Spdd_Sele*>(d);
            e->FormActivate();
            fill(e);
            // Whether OK was accepted is read from result(): an editor that refused has not been
            // accepted, and the picker gets that outcome back as it would from a user.
            e->btnOKClick();
            return e->result();
        });
        modals.on(QStringLiteral("TF_Spdd_Add"), [&](QDialog* d) {
            auto* p = static_cast<TF_Spdd_Add*>(d);
            p->FormActivate();
            // One editor is opened for each code, in list order, and the same fill serves them
            // all: {G1, G2} with a fill typing 2 gives two lines of 2.
            for (const QString& g : goods) {
                focusGoods(p, g);
                p->btnSeleClick();
            }
            p->btnOKClick();
            return p->result();
        });
        DocTarget t = entry(f);
        const bool picked = SalesOrderKind().pickGoods(t);
        // pickGoods is given the target and not the window, so the window's grid has to be
        // reloaded by hand. Without this entryLines() would not reflect the lines just written.
        f->openGridViewData(t.number);
        return picked;
    }
};

}  // namespace

// Opens the line editor directly through editLine, without the picker, and judges each case by
// three things: the return value, the expected questions in their order, and the number of rows
// staged in jxc_tempspxf2.
TEST_F(SpddTest, TheEditorsShorterChecks) {
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->FormActivate();
    // Applies to all the cases: a limit of 2 that the quantity of 30 exceeds, and a purchase price
    // that becomes 8.00 on two decimals, level with the sale price of 8.
    exec("update jxc_goods set g_xzsl=2, g_jj=7.999 where g_sn=?", {G1});
    struct Case {
        const char* name;
        std::function<void(TF_Spdd_Sele*)> fill;
        QStringList questions;  // asked, answered Yes
        bool written;
    };
    const QString restricted = QStringLiteral("该药品为含麻药品，必须实名登记才可以销售！\r\n\r\n确定继续销售吗？");
    // The order of the questions matters, since they are compared as a list: for the unknown batch
    // the batch question must come before the restricted one. The two refused cases expect no
    // question at all.
    const Case cases[] = {
        {"quantity 0 refused", [](TF_Spdd_Sele* e) { type(e->tsl, QStringLiteral("0")); }, {}, false},
        {"discount 0 refused", [](TF_Spdd_Sele* e) { type(e->tdzl, QStringLiteral("0")); }, {}, false},
        // Above the stock of 20 and the limit of 2: no stock or limit check, the restricted question only;
        // a purchase price of 7.999 against 8 is no question on two decimals.
        {"more than stock and limit", [](TF_Spdd_Sele* e) { type(e->tsl, QStringLiteral("30")); }, {restricted}, true},
        {"unknown batch asked", [](TF_Spdd_Sele* e) { e->tph->setText(QStringLiteral("ZZ")); },
         {QStringLiteral("批号不存在或批号与有效期不匹配，确认销售吗？"), restricted},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Staged rows and messages left by the previous case would spoil the count of 1 or 0 and
        // the list of questions below, so both are cleared each time round.
        exec("delete from jxc_tempspxf2");
        msgs->clear();
        for (int i = 0; i < c.questions.size(); ++i) msgs->answer(ui::IDYES);
        DocTarget t = entry(f);
        ScriptedModals modals;
        modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Spdd_Sele*>(d);
            e->FormActivate();
            EXPECT_EQ(e->windowTitle(), QStringLiteral("商品信息(销售订单)"));
            // isVisibleTo is needed because the dialog is never shown in this test: plain
            // isVisible would be false for any of its fields, hidden or not.
            EXPECT_FALSE(e->txm->isVisibleTo(e));
            c.fill(e);
            // A refusing editor stays open, waiting for a correction. reject() closes it as the
            // user would, so that editLine comes back with false.
            if (!e->btnOKClick()) e->reject();
            return e->result();
        });
        const bool written = SalesOrderKind().editLine(t, LineEditMode::AddStaged, 0, G1);
        EXPECT_EQ(written, c.written);
        QStringList asked;
        // Keeps the expected questions alone, in the order shown; other messages, such as the
        // wording of a refusal, do not enter the comparison. A question asked twice would appear
        // twice and fail it.
        for (const auto& m : msgs->shown())
            if (c.questions.contains(m.text)) asked << m.text;
        EXPECT_EQ(asked, c.questions);
        EXPECT_EQ(num("select count(*) from jxc_tempspxf2"), c.written ? 1 : 0);
    }
}

// The order editor's unit change proposes the unit row's price by the
// customer's type (a level of 0 leaves the row's price), never the
// customer's quotation or last sale: goods 8, quotation 6, back to the box
// shows 8; type 1003 with g_sj3 7.5 on the goods and 0 on the carton (75)
// shows 75 for the carton and 7.5 for the box; a batch click and a
// quotation taken do the same.
TEST_F(SpddTest, TheEditorsUnitPriceFollowsTheUnitRowAndTheCustomersType) {
    TF_Spdd* f = activated(F_Spdd);
    // The quotation of 6 is what the editor opens with in both cases. It differs from every price
    // expected afterwards, so a fall back to it would show at once.
    exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, a_name) values (?, 6, ?, '2025-03-01', 'admin')", {G1, KH});
    const struct {
        const char* name;
        bool byType;
        double opened, carton, box;
    } cases[] = {{"preset prices", false, 6, 75, 8}, {"customer type 1003", true, 6, 75, 7.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting, customer type and goods price are written together for each case, the plain
        // values included, so neither case depends on what the other left. g_sj3 is set on the
        // goods alone: that is why the box becomes 7.5 while the carton keeps its 75.
        cs_cs013 = c.byType ? QStringLiteral("True") : QStringLiteral("False");
        exec("update jxc_khxx set kt_sn=? where kh_sn=?", {c.byType ? QStringLiteral("1003") : QStringLiteral("1000"), KH});
        exec("update jxc_goods set g_sj3=? where g_sn=?", {c.byType ? 7.5 : 0.0, G1});
        DocTarget t = entry(f);
        ScriptedModals modals;
        modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Spdd_Sele*>(d);
            e->FormActivate();
            EXPECT_DOUBLE_EQ(e->tgsj->text().toDouble(), c.opened);  // the quotation at opening
            // Index 1 is the carton and index 0 the box. Changing the index from code does not
            // send the combo box's activated signal, which Qt keeps for a user's choice, so
            // unitChosen is called explicitly.
            e->comDw->setCurrentIndex(1);
            e->unitChosen();
            EXPECT_DOUBLE_EQ(e->tgsj->text().toDouble(), c.carton);
            // tlsj follows the unit and not the customer's type: 90 for the carton and 9 for the
            // box in both cases.
            EXPECT_DOUBLE_EQ(e->tlsj->text().toDouble(), 90);
            e->comDw->setCurrentIndex(0);
            e->unitChosen();
            EXPECT_DOUBLE_EQ(e->tgsj->text().toDouble(), c.box);
            EXPECT_DOUBLE_EQ(e->tlsj->text().toDouble(), 9);
            // Moving to another batch row and then calling quoteTaken must both leave the box
            // price standing, 8 or 7.5 by case, and not bring back the quotation's 6.
            e->batchGrid->setCurrentRow(1);
            EXPECT_DOUBLE_EQ(e->tgsj->text().toDouble(), c.box);
            e->quoteTaken();
            EXPECT_DOUBLE_EQ(e->tgsj->text().toDouble(), c.box);
            e->reject();
            return e->result();
        });
        // The return value is of no interest: the editor is left with reject() once its prices
        // have been read.
        SalesOrderKind().editLine(t, LineEditMode::AddStaged, 0, G1);
    }
}

// Follows one order through its states, ls_status going from 0 when saved to 1 when audited and
// back to 0 when taken back.
TEST_F(SpddTest, PickedSavedAuditedAndTakenBack) {
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->FormActivate();
    EXPECT_EQ(f->number().left(2), QStringLiteral("XD"));
    ASSERT_TRUE(pickInto(f, {G1, G2}, [](TF_Spdd_Sele* e) { type(e->tsl, QStringLiteral("2")); }));
    // Kept before saving, because btnOKClick leaves the window on a fresh number, as checked
    // below; every later query needs the number of the saved order.
    const QString no = f->number();
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=?", {no}), 2);
    EXPECT_DOUBLE_EQ(num("select sum(ls_zje) from jxc_xssp where gl_djh=?", {no}), 25);  // 2 x 8 + 2 x 4.5
    EXPECT_DOUBLE_EQ(num("select sum(ls_zhje) from jxc_xssp where gl_djh=?", {no}), 25);
    f->setParty(KH, QStringLiteral("康复诊所"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(num("select ls_status from jxc_xsd where gl_djh=?", {no}), 0);
    EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_xsd where gl_djh=?", {no}), 25);
    EXPECT_NE(f->number(), no);
    // The pending tab lists it; the audit asks first.
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_TRUE(f->pendingList()->locate(QStringLiteral("gl_djh"), no));
    // locate moves the list's record, and the grid's current row is then brought to the same place
    // before setShspList, so that the audit meets this order and its lines.
    f->cxGrid2->setCurrentRow(f->pendingList()->recNo());
    f->setShspList();
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    EXPECT_TRUE(msgs->saw(QStringLiteral("您确定要审核当前单据吗！")));
    EXPECT_EQ(num("select ls_status from jxc_xsd where gl_djh=?", {no}), 1);
    // After the audit each of the two lines has id2 equal to its own id and a taken quantity,
    // ls_cksl, of 0. The import into a sale counts from that quantity.
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=? and id2=id and ls_cksl=0", {no}), 2);
    // The query tab lists it and takes it back.
    f->cxPage->setCurrentIndex(2);
    SalesOrderQueryPage* q = f->queryPage;
    q->btnSearchClick();
    ASSERT_GT(q->documents->grid()->rowCount(), 0);
    testing_support::ExpectCaptions(q, {"查询时间：", "客户/单据号：", "出货仓库："});
    // The caption starts with the order's number and ends with the warehouse name of the current
    // document, so these two checks also show that the search put the page on this order.
    EXPECT_TRUE(q->lblDocument->text().startsWith(QStringLiteral("单据的详细信息：") + no)) << q->lblDocument->text().toStdString();
    EXPECT_TRUE(q->lblDocument->text().endsWith(q->documents->value(QStringLiteral("ck_name")))) << q->lblDocument->text().toStdString();
    msgs->answer(ui::IDYES);
    q->btn_UnChkClick();
    EXPECT_EQ(num("select ls_status from jxc_xsd where gl_djh=?", {no}), 0);
}

TEST_F(SpddTest, AnAuditedOrderTakenIntoTheSale) {
    // Must be set before the sale window is activated: the import button is expected to be visible
    // under it. The window is also shown further down, since isVisible is false for a button in a
    // hidden window.
    cs_cs008 = QStringLiteral("True");
    TF_Spdd* o = ui::ensureForm(F_Spdd);
    o->FormActivate();
    ASSERT_TRUE(pickInto(o, {G1}, [](TF_Spdd_Sele* e) { type(e->tsl, QStringLiteral("10")); }));
    const QString order = o->number();
    o->setParty(KH, QStringLiteral("康复诊所"));
    o->tnote->setText(QStringLiteral("月底前送货"));
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(o->btnOKClick());
    ASSERT_TRUE(AuditSalesOrder(qint64(num("select id from jxc_xsd where gl_djh=?", {order}))).ok());
    // Pretends that 4 of the 10 ordered have already gone into a sale. It comes after the audit,
    // which leaves ls_cksl at 0, and makes the import bring 10 - 4 = 6.
    exec("update jxc_xssp set ls_cksl=4 where gl_djh=?", {order});
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->show();
    f->FormActivate();
    ASSERT_TRUE(f->btnCgdImport->isVisible());
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxs_ImportDD"), [&](QDialog* d) {
        auto* w = static_cast<TF_Spxs_ImportDD*>(d);
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("导入销售订单"));
        EXPECT_EQ(w->orders->query()->recordCount(), 1);
        EXPECT_TRUE(w->lblDetail->text().contains(order));
        // No row is chosen first: the order is the single one listed, and lblDetail has just shown
        // that it is the current one.
        w->btnOkClick();
        w->hide();
        return w->result();
    });
    f->btnCgdImportClick();
    ASSERT_EQ(f->entryLines()->recordCount(), 1) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_DOUBLE_EQ(num("select ls_sl from jxc_lsxssp where gl_djh=?", {f->number()}), 6);
    EXPECT_EQ(f->partyCode(), KH);
    EXPECT_EQ(f->tnote->text(), QStringLiteral("月底前送货"));
    f->hide();
}

TEST_F(SpddTest, ScannedLinesAndARedatedEntry) {
    // The tablets' only batch expired last month: scanned without a batch.
    const QString lastMonth = os::Clock::today().addMonths(-1).toString(QStringLiteral("yyyy-MM"));
    exec("update jxc_tkc set t_yxq=? where g_sn=?", {lastMonth, G2});
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->show();
    f->FormActivate();
    scan(f, QStringLiteral("6902"));
    scan(f, QStringLiteral("6902，多余的文字"));  // cut at the comma; always a new line
    EXPECT_EQ(f->barcodePanel->tSptm->text(), QString());
    const QString no = f->number();
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=? and g_sn=? and ls_sl=1", {no, G2}), 2);
    // coalesce turns a null into an empty text, so a lone slash means neither batch nor expiry was
    // filled in. At this point the order holds the two tablet lines and nothing else, so limit 1
    // cannot reach another goods.
    EXPECT_EQ(text("select coalesce(t_ph,'')||'/'||coalesce(t_yxq,'') from jxc_xssp where gl_djh=? limit 1", {no}),
              QStringLiteral("/"));
    EXPECT_DOUBLE_EQ(num("select ls_dj from jxc_xssp where gl_djh=? limit 1", {no}), 4.5);
    // G1 in its earliest batch not expired.
    scan(f, QStringLiteral("6901"));
    EXPECT_EQ(text("select t_ph from jxc_xssp where gl_djh=? and g_sn=?", {no, G1}), QStringLiteral("A1"));
    // Not in the warehouse: refused.
    scan(f, QStringLiteral("0000"));
    EXPECT_TRUE(msgs->saw(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！")));
    // Tomorrow: a new number without a question, the lines along.
    msgs->clear();
    // Setting the date is enough to renumber the entry. The three lines expected under the new
    // number are the two of tablets and the one of 6901; the refused scan added none.
    f->dateCg->setDate(f->dateCg->date().addDays(1));
    EXPECT_NE(f->number(), no);
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=?", {f->number()}), 3);
    f->hide();
}

TEST_F(SpddTest, TheWindowKeepsWhatTheUserEntered) {
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->show();
    f->FormActivate();
    // The picker closing keeps the chosen customer.
    f->setParty(KH, QStringLiteral("康复诊所"));
    // The empty fill accepts the editor's own proposals. The reload inside pickInto follows the
    // picker, so the check after it covers both.
    ASSERT_TRUE(pickInto(f, {G2}, [](TF_Spdd_Sele*) {}));
    EXPECT_EQ(f->partyCode(), KH);
    // Closing with Yes while the save refuses keeps the window and its lines.
    f->setParty(QString(), QString());
    const QString no = f->number();
    // The Yes answers the question asked on closing and leads into the save, which refuses for
    // want of a customer. The window was shown at the start so that isVisible can tell a close
    // that was held back from one that went through.
    msgs->answer(ui::IDYES);
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(msgs->saw(QStringLiteral("请选择客户！")));
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=?", {no}), 1);
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    f->hide();
}

// Changes the date of a saved, unaudited order twice over: first refused for a goods missing from
// the warehouse, then accepted, with header and lines moving to a number of the new date.
TEST_F(SpddTest, APendingOrderRedated) {
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->FormActivate();
    ASSERT_TRUE(pickInto(f, {G1, G2}, [](TF_Spdd_Sele*) {}));
    f->setParty(KH, QStringLiteral("康复诊所"));
    const QString order = f->number();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    ASSERT_TRUE(f->pendingList()->locate(QStringLiteral("gl_djh"), order));
    f->cxGrid2->setCurrentRow(f->pendingList()->recNo());
    f->setShspList();
    ScriptedModals modals;
    // A goods without a stock row in the warehouse refuses, also when the
    // warehouse stays; nothing is written and the dialog stays open.
    exec("update jxc_kcsp set ck_sn='zz' where g_sn=? and ck_sn=?", {G2, WH});
    modals.on(QStringLiteral("TF_Spdd_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Spdd_Modi*>(d);
        m->FormActivate();
        m->dateCg->setDate(QDate(2025, 3, 4));
        EXPECT_FALSE(m->btnSaveClick());
        return int(QDialog::Rejected);
    });
    f->btn_DateClick();
    EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中不存在商品：“") + G2 + QStringLiteral("”，不能更换仓库！"));
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=?", {order}), 2);
    EXPECT_EQ(num("select count(*) from jxc_xsd where gl_djh=?", {order}), 1);
    exec("update jxc_kcsp set ck_sn=? where g_sn=? and ck_sn='zz'", {WH, G2});
    modals.on(QStringLiteral("TF_Spdd_Modi"), [](QDialog* d) {
        auto* m = static_cast<TF_Spdd_Modi*>(d);
        m->FormActivate();
        m->dateCg->setDate(QDate(2025, 3, 4));
        // The number follows the chosen date: XD, then 250304 for 2025-03-04, then 10001.
        EXPECT_EQ(m->gldjh->text(), QStringLiteral("XD25030410001"));
        EXPECT_TRUE(m->btnSaveClick());
        return int(QDialog::Accepted);
    });
    f->btn_DateClick();
    EXPECT_EQ(text("select ls_xsrq from jxc_xsd where gl_djh='XD25030410001'"), QStringLiteral("2025-03-04"));
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh='XD25030410001'"), 2);
    // Two lines under the new number and none under the old show that they were moved, not copied.
    EXPECT_EQ(num("select count(*) from jxc_xssp where gl_djh=?", {order}), 0);
}

TEST_F(SpddTest, TheOrderOnItsTemplates) {
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->FormActivate();
    ASSERT_TRUE(pickInto(f, {G1, G2}, [](TF_Spdd_Sele* e) { type(e->tsl, QStringLiteral("2")); }));
    f->setParty(KH, QStringLiteral("康复诊所"));
    QMap<QString, QString> vars;
    int prints = 0;
    QString pdf;
    // The sink takes the place of the printer and captures by reference, so each print goes to the
    // path held in pdf at that moment; pdf must therefore be set before every print.
    documents::SetPrintSink([&](report::Report& r) {
        ++prints;
        for (const char* v : {"khName", "khLxr", "khqk", "yf"}) vars[QString::fromLatin1(v)] = r.variable(QString::fromLatin1(v));
        const bool ok = r.exportPdf(pdf);
        // pdftoppm adds .png itself to the name it is given, so the four characters of .pdf are
        // cut off first. The print's outcome is that of exportPdf alone; a failed picture does not
        // change it.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"),
                                                      QStringLiteral("-singlefile"), pdf, pdf.chopped(4)});
        keepPrint(pdf);
        keepPrint(pdf.chopped(4) + QStringLiteral(".png"));
        return ok;
    });
    pdf = QDir(os::programDir()).filePath(QStringLiteral("xsd-entry.pdf"));
    f->printEntry(false);
    ASSERT_EQ(prints, 1);
    EXPECT_EQ(vars.value(QStringLiteral("khName")), QStringLiteral("康复诊所"));
    EXPECT_EQ(vars.value(QStringLiteral("khLxr")), QStringLiteral("王医生"));
    // The total of 2 x 8 + 2 x 4.5 = 25 in Chinese capital figures.
    EXPECT_EQ(vars.value(QStringLiteral("yf")), QStringLiteral("贰拾伍元整"));
    const QString no = f->number();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    pdf = QDir(os::programDir()).filePath(QStringLiteral("xsd-stored.pdf"));
    documents::PrintDocument(SalesOrderKind(), no, documents::PrintOutput::Printer, {}, false);
    EXPECT_EQ(prints, 2);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    MayViewSalePrice = false;
    // A file name of its own keeps the size check from passing on the PDF of the print before.
    pdf = QDir(os::programDir()).filePath(QStringLiteral("xsd2-stored.pdf"));
    documents::PrintDocument(SalesOrderKind(), no, documents::PrintOutput::Printer, {}, false);
    EXPECT_EQ(prints, 3);
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// Takes pictures of the order's whole path, entry to import. The dialogs have to be shown for
// that, so the handlers are written out here and pickInto is not used.
TEST_F(SpddTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("spdd"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    cs_lsj = QStringLiteral("True");
    TF_Spdd* f = ui::ensureForm(F_Spdd);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    {
        // The block ends these handlers before the second ScriptedModals is made for the sale
        // window.
        ScriptedModals modals;
        modals.on(QStringLiteral("TF_Spdd_Sele"), [&](QDialog* d) {
            auto* e = static_cast<TF_Spdd_Sele*>(d);
            d->show();
            e->FormActivate();
            type(e->tsl, QStringLiteral("3"));
            shots.take(QStringLiteral("editor"));
            e->btnOKClick();
            d->hide();
            return e->result();
        });
        modals.on(QStringLiteral("TF_Spdd_Add"), [&](QDialog* d) {
            auto* p = static_cast<TF_Spdd_Add*>(d);
            d->show();
            p->FormActivate();
            focusGoods(p, G1);
            p->btnSeleClick();
            // Taken after the editor has closed and before OK, so the picture has the picker with
            // the line of 3 already added.
            shots.take(QStringLiteral("picker"));
            p->btnOKClick();
            d->hide();
            return p->result();
        });
        DocTarget t = entry(f);
        SalesOrderKind().pickGoods(t);
        f->openGridViewData(t.number);
    }
    f->setParty(KH, QStringLiteral("康复诊所"));
    f->tnote->setText(QStringLiteral("下周一送货"));
    shots.take(QStringLiteral("entry"));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->cxPage->setCurrentIndex(1);
    f->btnSearch2Click();
    shots.take(QStringLiteral("pending"));
    msgs->answer(ui::IDYES);
    f->btnRChkClick();
    f->cxPage->setCurrentIndex(2);
    f->queryPage->btnSearchClick();
    shots.take(QStringLiteral("query"));
    f->hide();
    // Set before the sale window is activated, as the import button depends on it. The order
    // audited above gives the import dialog something to list; the handler then rejects, so
    // nothing is imported.
    cs_cs008 = QStringLiteral("True");
    TF_Spxs* sale = ui::ensureForm(F_Spxs);
    sale->setGeometry(screen->availableGeometry());
    sale->show();
    sale->FormActivate();
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxs_ImportDD"), [&](QDialog* d) {
        d->show();
        shots.take(QStringLiteral("import"));
        d->hide();
        return int(QDialog::Rejected);
    });
    sale->btnCgdImportClick();
    sale->hide();
}
