// The compliance books as their users work them: the displayed-stock and
// near-expiry records (list, header dialog with its recount, batch picker,
// line editor, the printed record), the climate readings, the roster and
// the training plans and records; and their windows pictured.
#include "gsp/ckwsdgl.h"
#include "gsp/clypjcjl.h"
#include "gsp/clypjcjl_add.h"
#include "gsp/clypjcjl_sele.h"
#include "gsp/yghmc.h"
#include "gsp/ygpx.h"

#include "forms/combos.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/reportpreview.h"
#include "services/gsp/checkbooks.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "support/screenshots.h"
#include "platform/ui/numberfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

using testing_support::addGoods;
using testing_support::addWarehouse;
using testing_support::countRows;
using testing_support::exec;
using testing_support::rows;
using testing_support::scalar;
using testing_support::ScriptedModals;

namespace {

// Works the compliance books through their forms and reads the outcome back from the database. The
// fixture stocks four batches in two warehouses, and most expected counts are sums over them. A
// test typically opens a list form through its global pointer, registers a handler under a
// dialog's class name and presses the list's button; the handler acts as the user inside that
// press, so it must be registered beforehand, and a dialog opened from another needs its own.
// Answers to questions are likewise queued before the click that asks. The expected dates rest on
// a clock standing at 2025-03-05 09:30.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Holds the stock the tests count on: 30 of G1, 12 of G2 and 8 of G3 in warehouse 100001, and 5 of
// G1 in 100002. Changing a quantity, type or expiry here shifts the expected figures of the
// recount, the picker and the footer.
class GspFormsTest : public testing_support::ScriptedOperatorFixture {
protected:
    void SetUp() override {
        testing_support::ScriptedOperatorFixture::SetUp();
        addWarehouse(QStringLiteral("100002"), u8("二号仓库"));
        addGoods("G1", "阿莫西林胶囊", {{"g_yhlx", u8("重点养护")}, {"gsp_name", u8("化学原制剂")}, {"dw_name", u8("盒")},
                                         {"gg_name", "0.25g*24"}, {"g_jm", "AMXL"}, {"gc_sn", "1000"}});
        addGoods("G2", "乙肝疫苗", {{"g_yhlx", u8("一般养护")}, {"gsp_name", u8("生物制品")}, {"dw_name", u8("支")}, {"gc_sn", "1000"}});
        // Has no g_yhlx, unlike the other two, so its 8 pieces stay out of t_yhsl: 30 + 12 = 42,
        // not 50.
        addGoods("G3", "当归片", {{"gsp_name", u8("中药饮片")}, {"dw_name", u8("袋")}, {"gc_sn", "1000"}});
        batch("G1", 30, "A1", "2025-05-20");
        batch("G2", 12, "V1", "2025-09-30");
        // Expiry dates come as a full day or as a month alone; both forms are stocked so that the
        // forms meet both.
        batch("G3", 8, "D1", "2026-12");
        batch("G1", 5, "A2", "2027-01", QStringLiteral("100002"));
    }
    void TearDown() override {
        // The forms are held in globals and would carry their state into the next test. They go
        // before the base's TearDown, while what they were opened on still stands.
        ui::releaseForm(F_Clypjcjl);
        ui::releaseForm(F_Jxqjcjl);
        ui::releaseForm(F_Clypjcjl_Add2);
        ui::releaseForm(F_Jxqjcjl_Add2);
        ui::releaseForm(F_Clypjcjl_Add);
        ui::releaseForm(F_Jxqjcjl_Add);
        ui::releaseForm(F_Clypjcjl_Sele);
        ui::releaseForm(F_Jxqjcjl_Sele);
        ui::releaseForm(F_Ckwsdgl);
        ui::releaseForm(F_Ckwsdgl_Sele);
        ui::releaseForm(F_Yghmc);
        ui::releaseForm(F_Yghmc_Sele);
        ui::releaseForm(F_Ygpxjh);
        ui::releaseForm(F_Ygpxjl);
        ui::releaseForm(F_Ygpxjh_Add);
        ui::releaseForm(F_Ygpxjl_Add);
        ui::releaseForm(F_Ygpxjh_Modi);
        ui::releaseForm(F_Ygpxjl_Modi);
        testing_support::ScriptedOperatorFixture::TearDown();
    }
    // Production and purchase dates are the same for all batches. The production date 2024-02-01
    // is part of the key by which the line editor is later loaded with batch A1, so the two must
    // agree.
    static void batch(const char* goods, double qty, const char* lot, const char* expiry,
                      const QString& wh = QStringLiteral("100001")) {
        exec("insert into jxc_tkc (g_sn, ck_sn, t_sl, t_ph, t_yxq, t_scrq, t_jhrq) values (?,?,?,?,?,'2024-02-01','2024-03-01')",
             {QLatin1String(goods), wh, qty, QLatin1String(lot), QLatin1String(expiry)});
    }
    // The CL header dialog saved as a user adds it (its recount as proposed).
    void addDisplayRecord(TF_Clypjcjl* f) {
        // Registered before the button is pressed, since btn_AddClick opens the dialog and comes
        // back after it has closed. The handler stays registered under its class name until a
        // later one takes its place.
        modals.on("TF_Clypjcjl_Add2", [](QDialog* d) {
            auto* e = static_cast<TF_Clypjcjl_Add2*>(d);
            e->FormActivate();
            e->btnOKClick();
            return e->result();
        });
        f->btn_AddClick();
    }
    // Combos are set by the code behind the item, not by the text shown.
    static void choose(QComboBox* c, const QString& code) { c->setCurrentIndex(FindComboItemByCode(c, code)); }
    // Lives as long as the test, so handlers registered in a helper still serve after the helper
    // has returned.
    ScriptedModals modals;
};

TEST_F(GspFormsTest, HeaderDialogRecountsTheWarehouseAndKeepsTheNumberWhenRedated) {
    TF_Clypjcjl* f = ui::ensureForm(F_Clypjcjl);
    f->FormActivate();
    // The list's period opens on the first of the current month. A record dated earlier is not
    // listed until this date is moved back.
    EXPECT_EQ(f->period.from->date(), QDate(2025, 3, 1));
    EXPECT_FALSE(f->btnAdd->isEnabled());  // no record yet
    modals.on("TF_Clypjcjl_Add2", [&](QDialog* d) {
        auto* e = static_cast<TF_Clypjcjl_Add2*>(d);
        e->FormActivate();
        // A new record: the first warehouse and checker, today, the counts of
        // the main warehouse (near-expiry: 2025-05-20 and 2025-09-30 within
        // 2025-03 .. 2025-09), "良好", findings 0, the climate defaults.
        EXPECT_EQ(CurrentComboCode(e->comCk), QStringLiteral("100001"));
        EXPECT_EQ(e->dateCg->date(), QDate(2025, 3, 5));
        // From the main warehouse: 30 of G1 and 12 of G2 have a g_yhlx, which makes 42. The 12 of
        // G2 are the biological products and the 8 of G3 the herbal pieces. The near-expiry 42 is
        // again A1 and V1, as D1 runs until 2026-12.
        EXPECT_DOUBLE_EQ(e->figures["t_yhsl"]->value(), 42);
        EXPECT_DOUBLE_EQ(e->figures["t_swsl"]->value(), 12);
        EXPECT_DOUBLE_EQ(e->figures["t_jxqsl"]->value(), 42);
        EXPECT_DOUBLE_EQ(e->figures["t_zysl"]->value(), 8);
        EXPECT_EQ(e->qualities["t_swzl"]->text(), u8("良好"));
        EXPECT_DOUBLE_EQ(e->figures["t_dnsd"]->value(), 46);
        EXPECT_DOUBLE_EQ(e->figures["t_lcgwd"]->value(), 7);
        // Another warehouse and date change nothing until the recount is confirmed.
        choose(e->comCk, QStringLiteral("100002"));
        // A mark to see the recount by: it must survive a "No" and be cleared to 0 by a "Yes".
        e->figures["t_yhycsl"]->setValue(-2);
        EXPECT_DOUBLE_EQ(e->figures["t_yhsl"]->value(), 42);
        // The answer is queued first, because the question is asked and answered inside
        // btnTjClick.
        msgs->answer(ui::IDNO);
        e->btnTjClick();
        EXPECT_DOUBLE_EQ(e->figures["t_yhsl"]->value(), 42);
        msgs->answer(ui::IDYES);
        e->btnTjClick();
        EXPECT_TRUE(msgs->saw(u8("重新统计会将数据清零，您确定要重新统计吗？")));
        // Lot A2 is the one batch in warehouse 100002, so the recount falls from 42 to 5.
        EXPECT_DOUBLE_EQ(e->figures["t_yhsl"]->value(), 5);
        EXPECT_DOUBLE_EQ(e->figures["t_yhycsl"]->value(), 0);
        e->figures["t_yhycsl"]->setValue(-2);  // any figure is kept, negative ones too
        // The recount is not repeated after this change of date, so the figures saved are those
        // counted before. The number, however, is issued for this new date.
        e->dateCg->setDate(QDate(2024, 1, 31));
        e->btnOKClick();
        return e->result();
    });
    f->btn_AddClick();
    ASSERT_EQ(countRows("jxc_cljcd"), 1);
    // The number is made of "CL", the date as 240131 and a running part, here 10001. It follows
    // the record's own date, not today's.
    EXPECT_EQ(scalar("select gl_djh || '/' || ck_sn || '/' || t_yhsl || '/' || t_yhycsl from jxc_cljcd"),
              QStringLiteral("CL24013110001/100002/5/-2"));
    // Re-dated: the number keeps the date it was issued for.
    f->period.from->setDate(QDate(2024, 1, 1));
    // The list's period began on 2025-03-01 and would leave out a record of 2024-01-31. Without
    // the earlier start and the reopening, the change below would have no row to work on.
    f->reopen();
    modals.on("TF_Clypjcjl_Add2", [&](QDialog* d) {
        auto* e = static_cast<TF_Clypjcjl_Add2*>(d);
        e->FormActivate();
        EXPECT_EQ(CurrentComboCode(e->comCk), QStringLiteral("100002"));
        EXPECT_DOUBLE_EQ(e->figures["t_yhycsl"]->value(), -2);
        e->dateCg->setDate(QDate(2024, 2, 1));
        e->btnOKClick();
        return e->result();
    });
    f->btn_ModiClick();
    // The date moves to 2024-02-01 while the number still says 240131. Lines refer to their record
    // by this number, so issuing a new one would cut them off.
    EXPECT_EQ(scalar("select gl_djh || '/' || t_rq from jxc_cljcd"), QStringLiteral("CL24013110001/2024-02-01"));
    EXPECT_EQ(f->currentValue(QStringLiteral("gl_djh")), QStringLiteral("CL24013110001"));
    EXPECT_EQ(f->lblCkName->text(), u8("二号仓库"));
    EXPECT_TRUE(f->btnAdd->isEnabled());
    // A record whose warehouse the operator cannot choose is refused, not saved empty.
    exec("update jxc_cljcd set ck_sn='999'");
    // No warehouse has the code 999, so the dialog has nothing to select for it. The OK must be
    // refused, and the handler then returns the result of a dialog that was never accepted.
    modals.on("TF_Clypjcjl_Add2", [&](QDialog* d) {
        auto* e = static_cast<TF_Clypjcjl_Add2*>(d);
        e->FormActivate();
        e->btnOKClick();
        return e->result();
    });
    f->btn_ModiClick();
    EXPECT_EQ(msgs->last(), u8("请选择仓库！"));
    // The stored code is untouched, which shows that the refusal came before any writing.
    EXPECT_EQ(scalar("select ck_sn from jxc_cljcd"), QStringLiteral("999"));
}

TEST_F(GspFormsTest, NearExpiryDialogProposesTheSixthMonthOfThisYear) {
    TF_Jxqjcjl* f = ui::ensureForm(F_Jxqjcjl);
    f->FormActivate();
    modals.on("TF_Jxqjcjl_Add2", [&](QDialog* d) {
        auto* e = static_cast<TF_Jxqjcjl_Add2*>(d);
        e->FormActivate();
        EXPECT_EQ(e->comNian->currentText(), QStringLiteral("2025"));
        EXPECT_EQ(e->comNian->itemText(0), QStringLiteral("2000"));
        EXPECT_EQ(e->comYue->currentText(), QStringLiteral("06"));
        EXPECT_EQ(e->tqsxq->value(), 0);
        e->thsdy->setText(u8("  门店一部 "));
        e->tjsxq->setValue(180);
        // Longer than the note may be: 150 characters go in and the row below is expected to hold
        // 100.
        e->tnote->setText(QString(150, QLatin1Char('n')));
        e->btnOKClick();
        return e->result();
    });
    f->btn_AddClick();
    // The year and month are joined without a slash, so 2025 and 06 read as 202506. The spaces
    // typed around "门店一部" are gone.
    EXPECT_EQ(scalar("select gl_djh || '/' || t_hsdy || '/' || t_nian || t_yue || '/' || t_jsxq || '/' || length(t_note) "
                     "from jxc_jxqd"),
              u8("JX25030510001/门店一部/202506/180/100"));
    EXPECT_EQ(f->listQuery()->recordCount(), 1);
}

TEST_F(GspFormsTest, PickerStagesOnceAddsWhatTheFilterHidesAndSavesIntoTheRecord) {
    TF_Clypjcjl* f = ui::ensureForm(F_Clypjcjl);
    f->FormActivate();
    addDisplayRecord(f);
    ASSERT_EQ(f->listQuery()->recordCount(), 1);
    const QString no = f->currentValue(QStringLiteral("gl_djh"));
    // The line editor opens from within the picker, so its handler must be known before the picker
    // is started. It also checks that the editor shows the chosen batch and its stock of 30.
    modals.on("TF_Clypjcjl_Sele", [](QDialog* d) {
        auto* e = static_cast<TF_Clypjcjl_Sele*>(d);
        EXPECT_EQ(e->gname->text(), u8("阿莫西林胶囊"));
        EXPECT_EQ(e->tkcsl->text().toDouble(), 30);
        // A negative quantity is refused with the editor left open, so the same handler goes on,
        // corrects it to 2 and presses OK again.
        e->tsl->setValue(-1);
        e->btnOKClick();  // refused, stays open
        e->tsl->setValue(2);
        e->tzlzk->setText(u8(" 外包装破损 "));
        e->btnOKClick();
        return e->result();
    });
    modals.on("TF_Clypjcjl_Add", [&](QDialog* d) {
        auto* p = static_cast<TF_Clypjcjl_Add*>(d);
        p->FormActivate();
        EXPECT_EQ(p->windowTitle(), u8("增加商品(质量异常品种)"));
        EXPECT_EQ(p->comGsp->currentText(), u8("所有类型"));
        // A1, V1 and D1. Lot A2 lies in warehouse 100002 and the record belongs to 100001, so it
        // is not offered.
        EXPECT_EQ(p->btnOK->text(), u8("保存(F5)"));
        // The main warehouse's batches with stock; the type narrows them.
        EXPECT_EQ(p->goodsList()->recordCount(), 3);
        p->comGsp->setCurrentIndex(p->comGsp->findText(u8("生物制品")));
        EXPECT_EQ(p->goodsList()->recordCount(), 1);
        // Index 0 is "所有类型", the entry shown at the start. It must be set back before a row is
        // chosen, or row 0 would be G2.
        p->comGsp->setCurrentIndex(0);
        p->cxGrid1->setCurrentRow(0);  // G1's batch A1
        p->btnSeleClick();
        EXPECT_TRUE(msgs->saw(u8("数量不能为负数！")));
        EXPECT_EQ(p->picked()->recordCount(), 1);
        // Again: refused before the editor opens.
        p->cxGrid1->setCurrentRow(0);
        // The editor's handler is still registered and would stage the batch a second time if the
        // duplicate were not refused beforehand.
        p->btnSeleClick();
        EXPECT_EQ(msgs->last(), u8("该商品已加入，不能重复加入！"));
        // A keyword hides two batches; "加入列表中的商品" takes them all.
        p->tSearch->setText(QStringLiteral("AMXL"));
        // "AMXL" is the quick code of G1, so its batch A1 is the single row left in view.
        EXPECT_EQ(p->cxGrid1->rowCount(), 1);
        // Emptied so that the duplicate refusal read below can come from adding all and not from
        // the second pick above.
        msgs->clear();
        p->btnAddAllClick();
        // All three are staged though one was visible: the button works on the batches of the
        // record's warehouse and not on the filtered view. The refusal of A1 does not stop V1 and
        // D1 from being added.
        EXPECT_EQ(p->picked()->recordCount(), 3);
        EXPECT_EQ(msgs->last(), u8("该商品已加入，不能重复加入！"));  // A1 was staged already
        p->btnOKClick();
        return p->result();
    });
    f->btnAddClick();
    EXPECT_EQ(countRows("jxc_cljcsp", "gl_djh=?", {no}), 3);
    // A1 keeps what was entered in the editor, with the spaces trimmed; adding all did not write
    // over it with the full stock of 30.
    EXPECT_EQ(scalar("select t_sl || t_zlzk from jxc_cljcsp where t_ph='A1'"), u8("2外包装破损"));
    // A batch added without the editor takes its whole stock and the default finding "良好".
    EXPECT_EQ(scalar("select t_sl || t_zlzk from jxc_cljcsp where t_ph='V1'"), u8("12良好"));
    EXPECT_EQ(f->detailQuery()->recordCount(), 3);
    // The sum of the saved lines: 2 of A1, 12 of V1 and 8 of D1 make 22.
    EXPECT_EQ(f->detailGrid()->footerText(QStringLiteral("t_sl")).toDouble(), 22);

    // A saved line changed and deleted from the list.
    f->detailGrid()->setCurrentRow(0);
    // The same dialog class now edits a saved line instead of a staged one. It must start from the
    // stored 2, not from the stock.
    modals.on("TF_Clypjcjl_Sele", [](QDialog* d) {
        auto* e = static_cast<TF_Clypjcjl_Sele*>(d);
        EXPECT_DOUBLE_EQ(e->tsl->value(), 2);
        e->tsl->setValue(1);
        e->btnOKClick();
        return e->result();
    });
    f->btnTab2ModiClick();
    EXPECT_EQ(scalar("select t_sl from jxc_cljcsp where t_ph='A1'"), QStringLiteral("1"));
    msgs->answer(ui::IDYES);
    // The row is chosen again, since the change just saved may have moved the cursor and the
    // deletion acts on the current line.
    f->detailGrid()->setCurrentRow(0);
    f->btnDeleClick();
    EXPECT_EQ(countRows("jxc_cljcsp"), 2);
    // Deleting the record takes its lines.
    msgs->answer(ui::IDYES);
    f->btn_DeleClick();
    EXPECT_TRUE(msgs->saw(u8("您确定要删除选中的信息吗！")));
    // The two counts are added so that one check covers lines and records: 0 can come out only if
    // both tables are empty.
    EXPECT_EQ(countRows("jxc_cljcsp") + countRows("jxc_cljcd"), 0);
}

TEST_F(GspFormsTest, ARecordDeletedUnderAnOpenPickerRefusesItsSave) {
    TF_Clypjcjl* f = ui::ensureForm(F_Clypjcjl);
    f->FormActivate();
    addDisplayRecord(f);
    // Taken before the picker opens, because the deletion inside the handler works on the record's
    // id.
    const qint64 id = f->currentRecord();
    modals.on("TF_Clypjcjl_Add", [&](QDialog* d) {
        auto* p = static_cast<TF_Clypjcjl_Add*>(d);
        p->FormActivate();
        p->btnAddAllClick();
        // Another operator deletes the record meanwhile.
        EXPECT_TRUE(gsp::DeleteCheckRecord(gsp::DisplayCheckBook(), id).ok());
        p->btnOKClick();
        EXPECT_EQ(msgs->last(), u8("该记录已被其他操作员删除，不能保存！"));
        // The refusal must not throw away the operator's work: the three batches stay staged until
        // the picker is left.
        EXPECT_EQ(p->picked()->recordCount(), 3);  // kept, the picker open
        // Leaving it: "No" drops the staged batches.
        msgs->answer(ui::IDNO);
        // Leaving with staged batches asks a question. The "No" queued above both drops them and
        // lets the picker close.
        p->btnCancel->click();
        return p->result();
    });
    f->btnAddClick();
    EXPECT_EQ(countRows("jxc_cljcsp"), 0);
    // The staged batches sit in this table between the picks and the save, so a row left here
    // would show that leaving the picker had not cleared them.
    EXPECT_EQ(countRows("jxc_tempspxf2"), 0);
    // The list has noticed the deletion, although it was made past the form, directly through the
    // service.
    EXPECT_EQ(f->listQuery()->recordCount(), 0);
}

TEST_F(GspFormsTest, ClimateReadingsKeepTheLastFiguresAndRefuseEmptyOnes) {
    TF_Ckwsdgl* f = ui::ensureForm(F_Ckwsdgl);
    f->FormActivate();
    EXPECT_EQ(f->comCk->currentText(), u8("所有仓库"));
    EXPECT_EQ(f->period.from->date(), QDate(2025, 3, 1));
    modals.on("TF_Ckwsdgl_Sele", [&](QDialog* d) {
        auto* e = static_cast<TF_Ckwsdgl_Sele*>(d);
        e->FormActivate();
        e->twd->setText(QStringLiteral("21.5"));
        // The temperature is filled and the humidity is not; one of the two missing is enough for
        // the refusal.
        e->btnOKClick();
        EXPECT_EQ(msgs->last(), u8("温度、湿度不能为空！"));
        // A zero is a figure and passes, whereas an empty field does not: the check must look at
        // the text and not at the value.
        e->tsd->setText(QStringLiteral("0"));
        e->twd2->setText(QStringLiteral("18.5度以下达标了"));
        e->tjly->setText(u8("小王"));
        e->tcs->setPlainText(u8("开空调"));
        e->btnOKClick();
        return e->result();
    });
    f->btn_AddClick();
    // Date, time and warehouse were not entered; they come from the clock and the dialog's first
    // warehouse. The whole row is joined into one text, so a NULL in any of these columns would
    // empty the result.
    EXPECT_EQ(scalar("select cw_rq || ' ' || cw_time || '/' || cw_wd || '/' || cw_sd || '/' || cw_wd2 || '/' || cw_jly || '/' || ck_sn "
                     "from jxc_ckwsd"),
              u8("2025-03-05 09:30/21.5/0/18.5度以下达/小王/100001"));  // eight characters after the measure
    ASSERT_EQ(f->listQuery()->recordCount(), 1);
    // The next one starts with what was shown last, measures empty.
    modals.on("TF_Ckwsdgl_Sele", [&](QDialog* d) {
        auto* e = static_cast<TF_Ckwsdgl_Sele*>(d);
        e->FormActivate();
        EXPECT_EQ(e->twd->text(), QStringLiteral("21.5"));
        EXPECT_EQ(e->tjly->text(), u8("小王"));
        EXPECT_TRUE(e->tcs->toPlainText().isEmpty());
        // Left without saving, so the one reading from before stays the only row for the filter
        // check below.
        e->reject();
        return e->result();
    });
    f->btn_AddClick();
    // The warehouse chosen narrows the list.
    choose(f->comCk, QStringLiteral("100002"));
    // The choice alone is not relied on to refresh the list. The one reading belongs to 100001, so
    // nothing remains for 100002.
    f->reopen();
    EXPECT_EQ(f->listQuery()->recordCount(), 0);
}

// Readings typed as the recorder types them: "温度：" and "湿度：" keep two
// places and six characters; every key stays as typed ("2,5" is not made 25,
// "1e1" not 11) and F5 refuses what is no figure naming the field; nothing
// is written.
TEST_F(GspFormsTest, ClimateReadingsRefuseWhatIsNoFigure) {
    using namespace testing_support;
    TF_Ckwsdgl* f = ui::ensureForm(F_Ckwsdgl);
    f->FormActivate();
    // Noted inside the handler, since the dialog is closed by the time the checks after the click
    // run.
    bool stayed = false;
    modals.on("TF_Ckwsdgl_Sele", [&](QDialog* d) {
        auto* e = static_cast<TF_Ckwsdgl_Sele*>(d);
        // Real key presses go to the window that has the focus, so the dialog is shown and made
        // active, where other handlers call FormActivate alone.
        ShowActive(e);
        // Both fields take a turn. The caption goes along because the refusal has to name the
        // field at fault.
        for (const auto& [field, other, caption] : {std::tuple{e->twd, e->tsd, u8("温度")}, std::tuple{e->tsd, e->twd, u8("湿度")}}) {
            // The other field gets a valid figure first. Otherwise the refusal could be about that
            // one, or about an empty field, and prove nothing.
            RetypeInto(other, QStringLiteral("20"));
            QVector<TypedByHand> rows;
            for (const char* typed : {"inf", "nan", "1e1", "0x10", "2,5", "1,000"})
                rows.push_back({QString::fromLatin1(typed), TypedByHand::Refused, NotAFigureRefusal(caption)});
            // Full-width digits lie outside Latin-1, so they need a row of their own beside the
            // loop above. They look like 12 but are refused too.
            rows.push_back({QStringLiteral("１２"), TypedByHand::Refused, NotAFigureRefusal(caption)});
            // This is a proper number with one decimal place too many, so a different message is
            // expected.
            rows.push_back({QStringLiteral("1.234"), TypedByHand::Refused, ThirdPlaceRefusal(caption)});
            ExpectTypedMet(field, rows, *msgs);
        }
        stayed = e->isVisible();
        PressKey(Qt::Key_Escape);
        return e->result();
    });
    f->btn_AddClick();
    EXPECT_TRUE(stayed);
    EXPECT_EQ(countRows("jxc_ckwsd"), 0);
}

TEST_F(GspFormsTest, RosterDialogStartsWithEmptyDatesAndRefusesDuplicates) {
    TF_Yghmc* f = ui::ensureForm(F_Yghmc);
    f->FormActivate();
    // Adds one employee through the dialog and checks each time that it starts afresh, with no
    // birth date left from the one before. The name and the flag are captured by value, so the
    // handler does not depend on the arguments of a call that has ended.
    auto add = [&](const QString& name, bool left) {
        modals.on("TF_Yghmc_Sele", [&, name, left](QDialog* d) {
            auto* e = static_cast<TF_Yghmc_Sele*>(d);
            e->FormActivate();
            EXPECT_EQ(e->comSex->currentText(), u8("男"));
            EXPECT_TRUE(e->dateCsrq->text().trimmed().isEmpty());
            e->tname->setText(name);
            e->chkLz->setChecked(left);
            e->btnOKClick();
            return e->result();
        });
        f->btn_AddClick();
    };
    add(u8("张丽"), false);
    // The spaces must be trimmed before the comparison; compared as typed, this name would pass as
    // a new one.
    add(u8(" 张丽 "), false);
    EXPECT_EQ(msgs->last(), u8("员工姓名不能重复！"));
    add(u8("王芳"), true);
    // The two colons after the name enclose the empty birth date. It must be stored as an empty
    // text: joined with a NULL the whole entry would be NULL, and group_concat would leave that
    // employee out.
    EXPECT_EQ(scalar("select group_concat(u_name || ':' || u_csrq || ':' || u_islz || ':' || de_sn, ',') from jxc_yghmc"),
              u8("张丽::0:100001,王芳::1:100001"));
    EXPECT_EQ(f->listQuery()->recordCount(), 2);  // the departed one too
    // Its birth date given on a change.
    modals.on("TF_Yghmc_Sele", [&](QDialog* d) {
        auto* e = static_cast<TF_Yghmc_Sele*>(d);
        e->FormActivate();
        EXPECT_EQ(e->tname->text(), u8("王芳"));
        EXPECT_TRUE(e->chkLz->isChecked());
        e->dateCsrq->setDate(QDate(1990, 5, 1));
        e->btnOKClick();
        return e->result();
    });
    // A change acts on the current row, so the cursor is put on 王芳 first; the handler checks that
    // the dialog really loaded her.
    f->listQuery()->locate(QStringLiteral("u_name"), u8("王芳"));
    f->btn_ModiClick();
    EXPECT_EQ(scalar("select u_csrq from jxc_yghmc where u_name=?", {u8("王芳")}), QStringLiteral("1990-05-01"));
}

TEST_F(GspFormsTest, APlanForThreeEmployeesAndARecordForOne) {
    // The codes count up from the rows already there: 甲 gets 100001, 乙 100002, 丙 100003 and 丁
    // 100004. 丁 alone is marked as departed.
    for (const char* name : {"甲", "乙", "丙", "丁"})
        exec("insert into jxc_yghmc (u_sn, u_name, u_jm, u_islz, de_sn, fd_sn) values (?, ?, '', ?, '100001', '100001')",
             {QString::number(100001 + countRows("jxc_yghmc")), u8(name), QString::fromUtf8(name) == u8("丁") ? 1 : 0});
    TF_Ygpxjh* f = ui::ensureForm(F_Ygpxjh);
    f->FormActivate();
    EXPECT_EQ(f->period.to->date(), QDate(2025, 12, 31));
    EXPECT_EQ(f->windowTitle(), u8("员工培训计划"));
    modals.on("TF_Ygpxjh_Add", [&](QDialog* d) {
        auto* e = static_cast<TF_Ygpxjh_Add*>(d);
        e->FormActivate();
        // The proposed training day lies thirty days after today: 2025-03-05 plus 30 is
        // 2025-04-04.
        EXPECT_EQ(static_cast<QDateEdit*>(e->field("u_ydsj"))->date(), QDate(2025, 4, 4));
        EXPECT_EQ(e->choices()->recordCount(), 3);  // 丁 has left
        // Pressed with nothing staged: the missing employees are reported before the missing
        // subject, which is refused further down once employees are there.
        e->btnOKClick();
        EXPECT_EQ(msgs->last(), u8("没有要培训的员工，不能保存！"));
        e->tkey->setText(QStringLiteral("100002"));
        EXPECT_EQ(e->cxGrid1->rowCount(), 1);
        // The filter is lifted again, because the rows picked below are counted in the full list
        // of three.
        e->tkey->clear();
        e->cxGrid1->setCurrentRow(0);
        e->btnSeleClick();
        e->cxGrid1->setCurrentRow(0);
        e->btnSeleClick();
        EXPECT_EQ(msgs->last(), u8("该员工已加入，不能重复加入！"));
        // Row 0 is staged already. Picked employees stay in the upper list, so the other two are
        // still rows 1 and 2.
        for (int r : {1, 2}) {
            e->cxGrid1->setCurrentRow(r);
            e->btnSeleClick();
        }
        EXPECT_EQ(e->staged()->recordCount(), 3);
        e->btnOKClick();
        EXPECT_EQ(msgs->last(), u8("培训主题不能为空！"));
        static_cast<QLineEdit*>(e->field("u_pxzt"))->setText(QString(40, QChar(0x5b89)));  // 40 characters typed
        // Saving a plan asks for confirmation. The answer is queued after the two refusals, so
        // that it is there for the press that gets through.
        msgs->answer(ui::IDYES);
        e->btnOKClick();
        return e->result();
    });
    f->btn_AddClick();
    // SQLite counts a true comparison as 1, so a sum of 3 means that id2 equals the row's own id
    // in all three plans. The subject of 40 characters is held to 32.
    EXPECT_EQ(scalar("select count(*) || '/' || sum(id2 = id) || '/' || max(length(u_pxzt)) from jxc_ygpxjh"), QStringLiteral("3/3/32"));
    EXPECT_EQ(f->listQuery()->recordCount(), 3);

    TF_Ygpxjl* r = ui::ensureForm(F_Ygpxjl);
    r->FormActivate();
    // Remembered now, because the plan is deleted later while the record must still refer to it.
    const QString plan2 = scalar("select id2 from jxc_ygpxjh where u_sn='100002'");
    modals.on("TF_Ygpxjl_Add", [&](QDialog* d) {
        auto* e = static_cast<TF_Ygpxjl_Add*>(d);
        e->FormActivate();
        EXPECT_EQ(e->choices()->recordCount(), 3);
        e->choices()->locate(QStringLiteral("u_sn"), QStringLiteral("100002"));
        // The record number is used directly as the grid row, so the pick falls on the employee
        // just located.
        e->cxGrid1->setCurrentRow(e->choices()->recNo());
        e->btnSeleClick();
        static_cast<QLineEdit*>(e->field("u_pxbx"))->setText(u8("积极"));
        msgs->answer(ui::IDYES);
        e->btnOKClick();
        return e->result();
    });
    r->btn_AddClick();
    // The record is tied to the plan of the same employee through id2, not to the first plan in
    // the list.
    EXPECT_EQ(scalar("select u_sn || ':' || id2 || ':' || u_pxbx from jxc_ygpxjl"), QStringLiteral("100002:") + plan2 + u8(":积极"));
    ASSERT_EQ(r->listQuery()->recordCount(), 1);
    // The subject is read through the plan and not from the record, as its deletion below shows by
    // leaving it empty.
    EXPECT_EQ(r->currentValue(QStringLiteral("u_pxzt")), QString(32, QChar(0x5b89)));
    // The plan deleted: the record stays listed, its subject empty.
    exec("delete from jxc_ygpxjh where u_sn='100002'");
    r->reopen();
    ASSERT_EQ(r->listQuery()->recordCount(), 1);
    EXPECT_TRUE(r->currentValue(QStringLiteral("u_pxzt")).isEmpty());
    // A changed record keeps its plan.
    modals.on("TF_Ygpxjl_Modi", [&](QDialog* d) {
        auto* e = static_cast<TF_Ygpxjl_Modi*>(d);
        e->FormActivate();
        EXPECT_EQ(static_cast<QLineEdit*>(e->field("u_pxbx"))->text(), u8("积极"));
        static_cast<QLineEdit*>(e->field("u_cj"))->setText(QStringLiteral("95"));
        e->btnOKClick();
        return e->result();
    });
    r->btn_ModiClick();
    // The plan is gone by now, yet saving the mark must not clear or replace the reference to it.
    EXPECT_EQ(scalar("select u_cj || ':' || id2 from jxc_ygpxjl"), QStringLiteral("95:") + plan2);
}

// Each template printed over a record made through the forms, as pictures.
TEST_F(GspFormsTest, RecordsPrintOnTheirTemplates) {
    testing_support::installShippedTemplates();
    // An optional folder for pictures. When it is not set the printing is checked all the same and
    // no image is written.
    const QString out = qEnvironmentVariable("STOCKARA_SHOTS");
    for (bool nearExpiry : {false, true}) {
        // Both books share one list class, so a single loop body serves them. The casts bring the
        // two form types to that common base, which the conditional expression needs.
        CheckBookList* f = nearExpiry ? static_cast<CheckBookList*>(ui::ensureForm(F_Jxqjcjl))
                                      : static_cast<CheckBookList*>(ui::ensureForm(F_Clypjcjl));
        f->FormActivate();
        // Handlers are found by the name of the actual class, so that differs per book, while the
        // work inside goes through the shared base class.
        modals.on(nearExpiry ? "TF_Jxqjcjl_Add2" : "TF_Clypjcjl_Add2", [](QDialog* d) {
            auto* e = static_cast<CheckHeaderDialog*>(d);
            e->FormActivate();
            e->btnOKClick();
            return e->result();
        });
        f->btn_AddClick();
        modals.on(nearExpiry ? "TF_Jxqjcjl_Add" : "TF_Clypjcjl_Add", [](QDialog* d) {
            auto* p = static_cast<CheckBatchPicker*>(d);
            p->FormActivate();
            p->btnAddAllClick();
            p->btnOKClick();
            return p->result();
        });
        f->btnAddClick();
        int pages = 0;
        QStringList texts;
        modals.on("report::PreviewDialog", [&](QDialog* d) {
            // A reference into the dialog, good inside this handler only. What the checks need
            // afterwards, the page count and the texts, is copied out.
            const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
            pages = pr.pages.size();
            texts = pr.texts();
            if (!out.isEmpty())
                report::renderPageImage(pr.pages.front(), 110)
                    .save(QDir(out).filePath(nearExpiry ? QStringLiteral("gsp-print-jxqjcjl.png") : QStringLiteral("gsp-print-clypjcjl.png")));
            return int(QDialog::Accepted);
        });
        f->btnChakan2Click();
        // Three batches and the header have to fit on one page.
        EXPECT_EQ(pages, 1);
        EXPECT_TRUE(texts.contains(u8("阿莫西林胶囊"))) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texts.contains(nearExpiry ? u8("近效期药品跟踪记录") : u8("陈列药品维护检查记录")));
    }
}

// The roster and the training lists print what they list.
TEST_F(GspFormsTest, RosterAndTrainingListsPrintTheirRows) {
    testing_support::installShippedTemplates();
    const QString out = qEnvironmentVariable("STOCKARA_SHOTS");
    exec("insert into jxc_yghmc (u_sn, u_name, u_sex, u_duty, u_gw, u_xl, u_zy, u_jszc, u_csrq, u_gsny, u_isys, de_sn, fd_sn) "
         "values ('100001', '张丽', '女', '店长', '营业员', '本科', '药学', '主管药师', '1990-05-01', '2015-07-01', 1, "
         "'100001', '100001')");
    exec("insert into jxc_ygpxjh (u_sn, u_rq, u_pxzt, u_dd, u_js, u_ydsj, u_pxfs, u_bz, id2, a_name) values ('100001', "
         "'2025-03-05', 'GSP规范与药品储存养护培训', '二楼会议室', '李老师', '2025-04-04', '集中授课', '全员参加', 0, 'admin')");
    // A plan made through the form refers to itself, with id2 equal to id. The insert could not
    // know the id yet, so it wrote 0 and this line completes it.
    exec("update jxc_ygpxjh set id2=id");
    // Built from the plan row, so that the employee and the reference to the plan are certain to
    // match it.
    exec("insert into jxc_ygpxjl (u_sn, u_pxsj, u_pxbx, u_khjg, u_cj, u_pdr, u_bz, id2, a_name) select u_sn, '2025-04-04', "
         "'积极', '合格', '92', '李老师', '', id2, 'admin' from jxc_ygpxjh");
    // Ties a list to its print button, its template name for the picture file and a text that only
    // its own row supplies. The button is kept as a function because the table holds the lists by
    // their base class.
    struct Print {
        ListFormBase* list;
        std::function<void()> print;
        const char* file;
        const char* shown;
    };
    TF_Yghmc* roster = ui::ensureForm(F_Yghmc);
    TF_Ygpxjh* plans = ui::ensureForm(F_Ygpxjh);
    TF_Ygpxjl* records = ui::ensureForm(F_Ygpxjl);
    const Print prints[] = {{roster, [roster] { roster->btn_PrinClick(); }, "gspyghmc", "主管药师"},
                            {plans, [plans] { plans->btn_PrinClick(); }, "gspygpxjh", "二楼会议室"},
                            {records, [records] { records->btn_PrinClick(); }, "gspygpxjl", "92"}};
    for (const Print& p : prints) {
        // Loads the rows before the printing, which prints what the list holds.
        p.list->FormActivate();
        QStringList texts;
        modals.on("report::PreviewDialog", [&](QDialog* d) {
            const report::Prepared& pr = static_cast<report::PreviewDialog*>(d)->prepared();
            texts = pr.texts();
            if (!out.isEmpty())
                report::renderPageImage(pr.pages.front(), 110)
                    .save(QDir(out).filePath(QStringLiteral("gsp-print-%1.png").arg(QLatin1String(p.file))));
            return int(QDialog::Accepted);
        });
        p.print();
        EXPECT_TRUE(texts.contains(u8("张丽"))) << p.file;
        EXPECT_TRUE(texts.contains(u8(p.shown))) << p.file << ": " << texts.join(QLatin1Char('|')).toStdString();
        // The roster has no period and so no such line. The seeded plan and record, of 2025-03-05
        // and 2025-04-04, lie within the period printed here.
        if (p.list != roster) EXPECT_TRUE(texts.contains(u8("统计日期：2025-03-01 至 2025-12-31"))) << p.file;
    }
}

// Pictures of the lists and dialogs as a user sees them. Only with
// STOCKARA_SHOTS set (a folder), under a real display (xvfb-run at 1024x768
// and 1920x1080).
TEST_F(GspFormsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("gsp"));
    // Ends the test at once, before any rows are made or forms are opened.
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    testing_support::installShippedTemplates();
    // A shop's worth: two records with lines, readings, the roster and a plan.
    TF_Clypjcjl* cl = ui::ensureForm(F_Clypjcjl);
    cl->FormActivate();
    addDisplayRecord(cl);
    modals.on("TF_Clypjcjl_Add", [](QDialog* d) {
        auto* p = static_cast<TF_Clypjcjl_Add*>(d);
        p->FormActivate();
        p->btnAddAllClick();
        p->btnOKClick();
        return p->result();
    });
    cl->btnAddClick();
    // Six days from 2025-03-01 on, with the temperature rising from 18 to 23 and the humidity from
    // 45 to 50. Every second reading carries a measure, so that the column is seen both filled and
    // empty.
    for (int i = 0; i < 6; ++i)
        exec("insert into jxc_ckwsd (ck_sn, cw_rq, cw_time, cw_wd, cw_sd, cw_wd2, cw_sd2, cw_cs, cw_jly, a_name) values "
             "('100001', ?, '08:30', ?, ?, '', '', ?, ?, 'admin')",
             {QStringLiteral("2025-03-0%1").arg(i + 1), 18 + i, 45 + i, i % 2 ? u8("开窗通风") : QString(), u8("小王")});
    for (const char* name : {"张丽", "王芳", "李强"})
        exec("insert into jxc_yghmc (u_sn, u_name, u_sex, u_duty, u_gw, u_xl, u_csrq, u_isys, de_sn, fd_sn) values "
             "(?, ?, '女', '店长', '营业员', '本科', '1990-05-01', 1, '100001', '100001')",
             {QString::number(100001 + countRows("jxc_yghmc")), u8(name)});
    exec("insert into jxc_ygpxjh (u_sn, u_rq, u_pxzt, u_dd, u_js, u_ydsj, u_pxfs, id2, a_name) values "
         "('100001', '2025-03-05', 'GSP规范培训', '二楼会议室', '李老师', '2025-04-04', '集中授课', 0, 'admin')");
    exec("update jxc_ygpxjh set id2=id");
    exec("insert into jxc_ygpxjl (u_sn, u_pxsj, u_pxbx, u_khjg, u_cj, u_pdr, id2, a_name) select u_sn, '2025-03-20', '积极', "
         "'合格', '92', '李老师', id2, 'admin' from jxc_ygpxjh");

    // Shrinks a list to the screen when it is larger, shows it and loads it before the picture is
    // taken. It is hidden afterwards so that it does not stand behind the next one.
    auto list = [&](ListFormBase* f, const char* name) {
        f->resize(f->size().boundedTo(shots.screen()->availableGeometry().size()));
        f->show();
        f->FormActivate();
        shots.take(QString::fromLatin1(name));
        f->hide();
    };
    list(cl, "clypjcjl");
    list(ui::ensureForm(F_Jxqjcjl), "jxqjcjl");
    list(ui::ensureForm(F_Ckwsdgl), "ckwsdgl");
    list(ui::ensureForm(F_Yghmc), "yghmc");
    list(ui::ensureForm(F_Ygpxjh), "ygpxjh");
    list(ui::ensureForm(F_Ygpxjl), "ygpxjl");

    // The pictured dialogs are scripted through this second object; the fixture's own served to
    // create the record and its lines above.
    ScriptedModals m;
    // The mode and key are set before the dialog opens, since FormActivate, called in the handler,
    // fills the fields by them. The handler is registered before showModal starts the dialog.
    auto dialog = [&](EditFormBase* e, const char* cls, const char* name, EditFormBase::Mode mode, const QVariant& key) {
        e->setMode(mode, key);
        shots.takeDialog(m, cls, name, [](QDialog* d) { static_cast<EditFormBase*>(d)->FormActivate(); });
        ui::showModal(e);
    };
    dialog(ui::ensureForm(F_Clypjcjl_Add2), "TF_Clypjcjl_Add2", "clypjcjl-add2", EditFormBase::Mode::Add, {});
    dialog(ui::ensureForm(F_Jxqjcjl_Add2), "TF_Jxqjcjl_Add2", "jxqjcjl-add2", EditFormBase::Mode::Add, {});
    // Shown on an existing row, here the one with the lowest id, so that the picture has filled
    // fields.
    dialog(ui::ensureForm(F_Ckwsdgl_Sele), "TF_Ckwsdgl_Sele", "ckwsdgl-sele", EditFormBase::Mode::Modify,
           scalar("select min(id) from jxc_ckwsd"));
    dialog(ui::ensureForm(F_Yghmc_Sele), "TF_Yghmc_Sele", "yghmc-sele", EditFormBase::Mode::Modify,
           scalar("select min(id) from jxc_yghmc"));
    dialog(ui::ensureForm(F_Ygpxjh_Modi), "TF_Ygpxjh_Modi", "ygpxjh-modi", EditFormBase::Mode::Modify,
           scalar("select min(id) from jxc_ygpxjh"));
    dialog(ui::ensureForm(F_Ygpxjl_Modi), "TF_Ygpxjl_Modi", "ygpxjl-modi", EditFormBase::Mode::Modify,
           scalar("select min(id) from jxc_ygpxjl"));
    for (auto [cls, name] : {std::pair{"TF_Ygpxjh_Add", "ygpxjh-add"}, std::pair{"TF_Ygpxjl_Add", "ygpxjl-add"}})
        shots.takeDialog(m, cls, name, [](QDialog* d) {
            // Both training entries share this base, so one handler serves them. It stages the
            // first employee so that the lower list is not pictured empty.
            auto* e = static_cast<TrainingEntry*>(d);
            e->FormActivate();
            e->cxGrid1->setCurrentRow(0);
            e->btnSeleClick();
        });
    ui::showModal(ui::ensureForm(F_Ygpxjh_Add));
    ui::showModal(ui::ensureForm(F_Ygpxjl_Add));
    // The picker with a staged batch, and the line editor.
    cl->show();
    // Loads the list and with it the current record, whose id and number are handed to the picker
    // below.
    cl->FormActivate();
    shots.takeDialog(m, "TF_Clypjcjl_Add", "clypjcjl-add", [](QDialog* d) {
        auto* p = static_cast<TF_Clypjcjl_Add*>(d);
        p->FormActivate();
        p->btnAddAllClick();
        p->cxGrid1->setCurrentRow(0);
    });
    // Opens the picker directly with the record's id, number and warehouse instead of going
    // through the list's button.
    CheckBatchPickerOf(gsp::DisplayCheckBook())->pickFor(cl->currentRecord(), cl->currentValue("gl_djh"), QStringLiteral("100001"));
    auto* editor = CheckLineEditorOf(gsp::DisplayCheckBook());
    // The key names goods, lot, expiry and production date, and must match batch A1 as the fixture
    // stocked it. The editor is loaded before it is shown, so the picture needs no handler step to
    // fill it.
    editor->load(CheckLineEditor::Target::NewStaged, QStringLiteral("100001"),
                 {QStringLiteral("G1"), QStringLiteral("A1"), QStringLiteral("2025-05-20"), QStringLiteral("2024-02-01")}, 0);
    shots.takeDialog(m, "TF_Clypjcjl_Sele", "clypjcjl-sele");
    ui::showModal(editor);
    cl->hide();
}

}  // namespace
