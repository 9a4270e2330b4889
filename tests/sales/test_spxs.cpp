// The sales document window's entry page driven the way a user works it:
// lines scanned (the earliest batch, a carton's barcode, the same code
// again, the duplicate switch, codes that give no line), edited in place
// with hand-worked amounts, saved unaudited and audited from the pending
// page, the settlements of a difference between due and received, and two
// operators on one number.
#include "sales/salewindow.h"

#include "forms/outcomebox.h"
#include "masterdata/partypicker.h"
#include "platform/ui/askdefault.h"
#include "platform/ui/grid.h"
#include "sales/modidatexs.h"
#include "sales/saleskinds.h"
#include "sales/spxs.h"
#include "sales/spxs_check.h"
#include "sales/spxs_sele.h"
#include "services/core/importtemplates.h"
#include "services/sales/saleimport.h"
#include "support/screenshots.h"
#include "support/typedfigures.h"
#include "support/workbooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <tuple>
#include <gtest/gtest.h>

using testing_support::ScriptedModals;

namespace {

using namespace sale_tests;

class SpxsTest : public SaleWindowTest {
protected:
    TF_Spxs* open() { return activated(F_Spxs); }
    static double line(TF_Spxs* f, const char* field) {
        return f->entryLines()->field(QString::fromLatin1(field)).asFloat();
    }
    // The entry's lines exported ("导出商品销售单到Excel(&X)") and read back
    // by the window's import: the staged verdicts.
    static QString stagedExport(TF_Spxs* f) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sale.xlsx"));
        f->btnExportLinesClick(path);
        return testing_support::stageWorkbook(
            path, SaleImportLayout(), [](const imports::Sheet& s) { return StageSaleSheet(s); }, SaleImportStaging());
    }
    // An entry of one line of G1 worth `total` (price 10 x quantity total/10).
    static void oneLineOf(TF_Spxs* f, double total) {
        scan(f, QStringLiteral("6901"));
        f->setChange(QStringLiteral("10"), QStringLiteral("dj"), false);
        f->setChange(QString::number(total / 10), QStringLiteral("sl"), false);
    }
};

}  // namespace

TEST_F(SpxsTest, ScannedLinesSavedUnauditedAndAuditedFromThePendingPage) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("商品销售"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XS25030510001"));
    EXPECT_EQ(f->tghs->text(), QStringLiteral("普通客户"));
    cs_tax = QStringLiteral("13");
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    // The earliest-expiring batch, the customer's price, the cost of the date,
    // the tax rate of the settings: 8 x 1.13 = 9.04.
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("t_ph")).asString(), QStringLiteral("A1"));
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("t_yxq")).asString(), QStringLiteral("2026-06"));
    for (const auto& [field, value] : {std::pair{"ls_dj", 8.0}, {"ls_taxdj", 9.04}, {"ls_je", 8.0}, {"ls_taxje", 1.04},
                                       {"ls_zje", 9.04}, {"ls_zhje", 8.0}, {"ls_lsj", 9.0}, {"ls_cbj", 5.0},
                                       {"ls_zcb", 5.0}, {"ls_cbj2", 5.0}, {"ls_sl", 1.0}, {"ls_zsl", 1.0},
                                       {"ls_cksl", 1.0}, {"ls_dzl", 1.0}, {"ls_tax", 13.0}})
        EXPECT_NEAR(line(f, field), value, 1e-9) << field;
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("9.04"));
    EXPECT_EQ(f->tsfje->text(), QStringLiteral("9.04"));  // cs_xsje "0": received follows due
    EXPECT_FALSE(f->comCk->isEnabled());                  // the warehouse stays while lines exist
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh='XS25030510001'"), QStringLiteral("0"));
    EXPECT_EQ(text("select ls_crk from jxc_lsxsd where gl_djh='XS25030510001'"), QStringLiteral("1"));
    EXPECT_TRUE(text("select log_note from jxc_log order by id desc limit 1").startsWith(QStringLiteral("增加未审核销售单XS25030510001")));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XS25030510002"));
    EXPECT_TRUE(f->comCk->isEnabled());
    // F5 with an empty entry, whichever page is shown.
    f->cxPage->setCurrentIndex(1);
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("单据中没有业务发生，不能保存！"));

    ASSERT_EQ(f->pendingList()->recordCount(), 1);
    EXPECT_EQ(f->lblShGhs->text(), QStringLiteral("客户：普通客户"));
    modals.on(QStringLiteral("TF_Spxs_Check"), [](QDialog* d) {
        auto* c = static_cast<TF_Spxs_Check*>(d);
        c->FormActivate();
        EXPECT_EQ(c->lblNo->text(), QStringLiteral("XS25030510001"));
        EXPECT_EQ(c->lblDue->text(), QStringLiteral("9.04 元"));
        c->saveCheckedValueTab2();
        return int(QDialog::Accepted);
    });
    f->btnRChkClick();
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh='XS25030510001'"), QStringLiteral("1"));
    EXPECT_EQ(f->pendingList()->recordCount(), 0);
    EXPECT_DOUBLE_EQ(num("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?", {G1, WH}), 19);
    EXPECT_DOUBLE_EQ(num("select t_sl from jxc_tkc where g_sn=? and t_ph='A1'", {G1}), 11);
    EXPECT_DOUBLE_EQ(num("select xj_je from jxc_xjyh where gl_djh='XS25030510001'"), 9.04);
}

// Codes read by a scanner into the window on the screen, the focus in the
// barcode box as the window leaves it: each scan is typed onto whatever has
// the focus after the one before, and all three arrive as units on the
// entry. (Also run on a real X server under a window manager.)
TEST_F(SpxsTest, EveryScanOfAScannerArrives) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    testing_support::scanThreeIntoDocument(f, f->barcodePanel->tSptm);
    EXPECT_EQ(f->entryLines()->recordCount(), 2);
    for (const auto& [goods, units] : {std::pair{G1, 2.0}, {G2, 1.0}})
        EXPECT_DOUBLE_EQ(num("select coalesce(sum(ls_sl), 0) from jxc_lsxssp where gl_djh=? and g_sn=?", {f->number(), goods}),
                         units)
            << goods.toStdString();
    f->hide();
}

TEST_F(SpxsTest, TheBarcodePanelTurnsCodesIntoLines) {
    ScriptedModals modals;
    TF_Spxs* f = open();
    // A carton's barcode: a line in cartons at the carton's price, ten boxes each.
    scan(f, QStringLiteral("6901-BOX"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_EQ(f->entryLines()->field(QStringLiteral("dw_name")).asString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(line(f, "g_zhxs"), 10);
    EXPECT_DOUBLE_EQ(line(f, "ls_zsl"), 10);
    EXPECT_DOUBLE_EQ(line(f, "ls_dj"), 75);
    EXPECT_DOUBLE_EQ(line(f, "ls_lsj"), 90);
    EXPECT_DOUBLE_EQ(line(f, "ls_cbj"), 50);
    EXPECT_DOUBLE_EQ(line(f, "ls_cbj2"), 5);
    EXPECT_TRUE(f->barcodePanel->tSptm->text().isEmpty());
    // Again (cs_possk): the same line, two cartons, twenty boxes.
    scan(f, QStringLiteral("6901-BOX"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    EXPECT_DOUBLE_EQ(line(f, "ls_sl"), 2);
    EXPECT_DOUBLE_EQ(line(f, "ls_zsl"), 20);
    EXPECT_DOUBLE_EQ(line(f, "ls_zje"), 150);
    EXPECT_DOUBLE_EQ(line(f, "ls_zcb"), 100);
    EXPECT_DOUBLE_EQ(line(f, "ls_cksl"), 2);
    EXPECT_EQ(f->tyfje->text(), QStringLiteral("150.00"));
    // The box's own code is another line; with the duplicate switch, refused and the code taken away.
    f->barcodePanel->actNoRepeat->setChecked(true);
    scan(f, QStringLiteral("6901"));
    EXPECT_EQ(msgs->last(), QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    EXPECT_TRUE(f->barcodePanel->tSptm->text().isEmpty());
    EXPECT_EQ(f->entryLines()->recordCount(), 1);
    f->barcodePanel->actNoRepeat->setChecked(false);
    cs_possk = QStringLiteral("False");
    scan(f, QStringLiteral("6902"));
    scan(f, QStringLiteral("6902"));
    EXPECT_EQ(f->entryLines()->recordCount(), 3);  // without cs_possk one line per scan

    // Codes that give no line: the message, the code kept, nothing written.
    const int lines = f->entryLines()->recordCount();
    scan(f, QStringLiteral("nope"));
    EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(f->barcodePanel->tSptm->text(), QStringLiteral("nope"));
    // A goods the warehouse holds none of, when stock may not go negative.
    cs_kc = QStringLiteral("False");
    exec("update jxc_kcsp set kc_sl=0 where g_sn=?", {G2});
    scan(f, QStringLiteral("6902"));
    EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
    // A carton when only nine boxes are left.
    exec("update jxc_kcsp set kc_sl=9 where g_sn=?", {G1});
    scan(f, QStringLiteral("6901-BOX"));
    EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于销售数量，不能出库！"));
    // ... asked instead when stock may go negative; No keeps the code.
    cs_kc = QStringLiteral("True");
    msgs->answer(ui::IDNO);
    scan(f, QStringLiteral("6901-BOX"));
    EXPECT_EQ(msgs->last(), QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
    EXPECT_EQ(f->barcodePanel->tSptm->text(), QStringLiteral("6901-BOX"));
    EXPECT_EQ(f->entryLines()->recordCount(), lines);

    // An expired earliest batch (expiry last month; this month is not expired).
    exec("update jxc_tkc set t_yxq='2025-02' where t_ph='A1'");
    cs_cs017 = QStringLiteral("True");
    scan(f, QStringLiteral("6901"));
    EXPECT_EQ(msgs->last(), QStringLiteral("该批次商品已经过期，不能销售！"));
    EXPECT_TRUE(f->barcodePanel->tSptm->text().isEmpty());
    cs_cs017 = QStringLiteral("False");
    msgs->answer(ui::IDNO);
    scan(f, QStringLiteral("6901"));
    EXPECT_EQ(msgs->last(), QStringLiteral("该批次商品已经过期，确定继续销售吗?"));
    EXPECT_TRUE(f->barcodePanel->tSptm->text().isEmpty());
    EXPECT_EQ(f->entryLines()->recordCount(), lines);
    exec("update jxc_tkc set t_yxq='2025-03' where t_ph='A1'");
    msgs->clear();
    scan(f, QStringLiteral("6901"));
    EXPECT_TRUE(msgs->shown().isEmpty());
    EXPECT_EQ(f->entryLines()->recordCount(), lines + 1);

    // A goods with a per-sale limit goes to the line editor, which adds the line itself.
    exec("update jxc_goods set g_xzsl=5 where g_sn=?", {G2});
    exec("update jxc_kcsp set kc_sl=50 where g_sn=?", {G2});
    scan(f, QStringLiteral("6902"));
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_Spxs_Sele")));  // left with Esc
    EXPECT_TRUE(f->barcodePanel->tSptm->text().isEmpty());
    EXPECT_EQ(f->entryLines()->recordCount(), lines + 1);
    // Confirmed there, the line is the editor's, appended to the entry.
    modals.on(QStringLiteral("TF_Spxs_Sele"), [](QDialog* d) {
        auto* e = static_cast<TF_Spxs_Sele*>(d);
        e->FormActivate();
        e->txm->setText(QStringLiteral("李四"));
        e->btnOKClick();
        return e->result();
    });
    msgs->answer(ui::IDYES);  // the restricted drug's question
    scan(f, QStringLiteral("6902"));
    f->openGridViewData(f->jsn->text());
    EXPECT_EQ(f->entryLines()->recordCount(), lines + 2);
    EXPECT_EQ(f->prescription().name, QStringLiteral("李四"));  // remembered for the next lines
}

// Texts that are no figure typed as a user types them, into the entry
// grid's cells and the line editor's fields: each refused naming its field,
// the line as it was; a quantity of a million or more in the editor is
// asked about, No the default.
TEST_F(SpxsTest, TypedFiguresAreReadAsFiguresAndHugeQuantitiesAsked) {
    using namespace testing_support;
    ScriptedModals modals;
    TF_Spxs* f = open();
    scan(f, QStringLiteral("6901"));
    ASSERT_EQ(f->entryLines()->recordCount(), 1);
    const auto shown = [this] { return text("select ls_sl || '/' || ls_dj || '/' || ls_zje from jxc_lsxssp"); };
    const QString before = shown();
    ASSERT_EQ(before, QStringLiteral("1/8/8"));
    ShowActive(f);
    const QVector<NoFigure> typed = NoFigures();
    for (const auto& [field, caption] : {std::pair{"ls_sl", "数量"}, std::pair{"ls_dj", "单价"}}) {
        const QVector<QStringList> seen = BoxesAfterTypingInCell(f->cxGrid1, 0, QString::fromLatin1(field), NoFigureTexts(), *msgs);
        for (int i = 0; i < typed.size(); ++i)
            EXPECT_EQ(seen[i], QStringList{RefusalOf(typed[i], QString::fromUtf8(caption))}) << field << " " << TraceOf(typed[i]);
    }
    EXPECT_EQ(shown(), before);
    modals.on(QStringLiteral("TF_Spxs_Sele"), [&](QDialog* d) {
        auto* e = static_cast<TF_Spxs_Sele*>(d);
        ShowActive(e);
        for (const auto& [field, caption, kept] : {std::tuple{e->tsl, "数量", "1"}, std::tuple{e->tgsj, "参考售价", "8"}}) {
            const QVector<QStringList> seen = BoxesAfterTyping(field, NoFigureTexts(), QString::fromLatin1(kept), *msgs);
            for (int i = 0; i < typed.size(); ++i)
                EXPECT_EQ(seen[i], QStringList{RefusalOf(typed[i], QString::fromUtf8(caption))}) << caption << " " << TraceOf(typed[i]);
        }
        ExpectUnusualQuantityAsked(e->tsl, QStringLiteral("1000000"), *msgs);
        EXPECT_TRUE(e->isVisible());
        PressKey(Qt::Key_Escape);
        return e->result();
    });
    f->btnModiClick();
    EXPECT_EQ(modals.opened(), QStringList{QStringLiteral("TF_Spxs_Sele")});
    EXPECT_EQ(shown(), before);
}

TEST_F(SpxsTest, InPlaceEditsFollowTheLineFormulas) {
    // Hand-worked: price 8, cost 5; amounts to 2 decimals, or to 1 with cs_zjews.
    struct Step {
        const char* field;
        const char* value;
        double dj, taxdj, sl, je, taxje, zje, zcb;        // amounts to 2 decimals
        double je1, taxje1, zje1;                          // with cs_zjews on and cs_jews "1"
    };
    const Step steps[] = {
        {"tax", "13", 8, 9.04, 1, 8, 1.04, 9.04, 5, 8, 1.0, 9.0},            // je stays
        {"sl", "3", 8, 9.04, 3, 24, 3.12, 27.12, 15, 24, 3.1, 27.1},
        {"dzl", "0.9", 8, 9.04, 3, 21.6, 2.81, 24.41, 15, 21.6, 2.8, 24.4},  // 24.408, 2.808
        {"taxdj", "11.3", 10, 11.3, 3, 27, 3.51, 30.51, 15, 27, 3.5, 30.5},  // 11.3 / 1.13
        {"dj", "7.25", 7.25, 8.19, 3, 19.58, 2.54, 22.11, 15, 19.6, 2.5, 22.1},  // 19.575, 2.538, 22.113
        {"dj", "7.255", 7.25, 8.19, 3, 19.58, 2.54, 22.11, 15, 19.6, 2.5, 22.1}, // refused: a third place
        {"sl", "0", 7.25, 8.19, 1, 6.53, 0.85, 7.37, 5, 6.5, 0.8, 7.4},      // 0 becomes 1
        {"sl", "abc", 7.25, 8.19, 1, 6.53, 0.85, 7.37, 5, 6.5, 0.8, 7.4},    // refused
        {"dj", "-2", 7.25, 8.19, 1, 6.53, 0.85, 7.37, 5, 6.5, 0.8, 7.4},     // refused
        {"dj", "0", 0, 0, 1, 0, 0, 0, 5, 0, 0, 0},
        {"dzl", "", 0, 0, 1, 0, 0, 0, 5, 0, 0, 0},                           // empty becomes 1
    };
    for (const bool rounded : {false, true}) {
        SCOPED_TRACE(rounded ? "cs_zjews on" : "cs_zjews off");
        cs_zjews = rounded ? QStringLiteral("True") : QStringLiteral("False");
        cs_jews = rounded ? QStringLiteral("1") : QStringLiteral("2");
        TF_Spxs* f = open();
        DiscardEntryLines(QStringLiteral("XS"), f->number());
        f->openGridViewData(f->number());
        scan(f, QStringLiteral("6901"));
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.field) + "=" + s.value);
            msgs->clear();
            f->setChange(QString::fromLatin1(s.value), QString::fromLatin1(s.field), false);
            // Refused naming the column typed into.
            if (QByteArray(s.value) == "abc") EXPECT_EQ(msgs->last(), QStringLiteral("“数量”必须是数字，请重新输入！"));
            if (QByteArray(s.value) == "7.255")
                EXPECT_EQ(msgs->last(), QStringLiteral("“单价”最多只能有2位小数，请重新输入！"));
            if (QByteArray(s.value) == "-2") EXPECT_EQ(msgs->last(), QStringLiteral("单价不能为负数！"));
            EXPECT_NEAR(line(f, "ls_dj"), s.dj, 1e-9);
            EXPECT_NEAR(line(f, "ls_taxdj"), s.taxdj, 1e-9);
            EXPECT_NEAR(line(f, "ls_sl"), s.sl, 1e-9);
            EXPECT_NEAR(line(f, "ls_zsl"), s.sl, 1e-9);
            EXPECT_NEAR(line(f, "ls_cksl"), s.sl, 1e-9);
            EXPECT_NEAR(line(f, "ls_zcb"), s.zcb, 1e-9);
            EXPECT_NEAR(line(f, "ls_je"), rounded ? s.je1 : s.je, 1e-9);
            EXPECT_NEAR(line(f, "ls_taxje"), rounded ? s.taxje1 : s.taxje, 1e-9);
            EXPECT_NEAR(line(f, "ls_zje"), rounded ? s.zje1 : s.zje, 1e-9);
        }
        // A discount below the lowest one allowed: told, and no discount at all.
        cs_zdzk = QStringLiteral("0.8");
        f->setChange(QStringLiteral("7"), QStringLiteral("dj"), false);
        f->setChange(QStringLiteral("0.5"), QStringLiteral("dzl"), false);
        EXPECT_EQ(msgs->last(), QStringLiteral("商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！\r\n\r\n已恢复到无折扣状态！"));
        EXPECT_DOUBLE_EQ(line(f, "ls_dzl"), 1);
        EXPECT_DOUBLE_EQ(line(f, "ls_je"), 7);
        f->setChange(QStringLiteral("0.8"), QStringLiteral("dzl"), false);
        EXPECT_DOUBLE_EQ(line(f, "ls_dzl"), 0.8);
        cs_zdzk = QStringLiteral("0");
        // With goods leaving in a second step, an edited quantity is not issued.
        cs_spck = QStringLiteral("True");
        f->setChange(QStringLiteral("4"), QStringLiteral("sl"), false);
        EXPECT_DOUBLE_EQ(line(f, "ls_cksl"), 0);
        cs_spck = QStringLiteral("False");
    }
}

TEST_F(SpxsTest, SettlementsOfADifferenceBetweenDueAndReceived) {
    // One line worth 100, 95 received, saved audited at once.
    struct Case {
        const char* name;
        int settlement;
        const char* xsjgts;
        double yfje, sfje, yhje;
        double pseudoLine;  // total of the "00000000" line (0: none)
        double lineTotal;   // the goods line afterwards
        double receivable;  // the customer's balance after the audit
    };
    const Case cases[] = {
        {"in full, pseudo line", 0, "1", 100, 95, 5, -5, 100, 0},
        {"in full, lines lowered", 0, "0", 95, 95, 0, 0, 95, 0},
        {"rest to receivables", 1, "1", 100, 95, 0, 0, 100, 5},
    };
    cs_shdj = QStringLiteral("1");
    cs_xsje = QStringLiteral("1");  // the received amount is typed
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cs_xsjgts = QString::fromLatin1(c.xsjgts);
        TF_Spxs* f = open();
        f->setParty(KH, QStringLiteral("康复诊所"));
        oneLineOf(f, 100);
        f->comJsfs->setCurrentIndex(c.settlement);
        f->tsfje->setText(QStringLiteral("95"));
        const QString no = f->number();
        msgs->answer(ui::IDYES);
        ASSERT_TRUE(f->btnOKClick()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(msgs->saw(QStringLiteral("单据保存后将直接审核")));
        EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {no}), QStringLiteral("1"));
        EXPECT_DOUBLE_EQ(num("select ls_yfje from jxc_lsxsd where gl_djh=?", {no}), c.yfje);
        EXPECT_DOUBLE_EQ(num("select ls_sfje from jxc_lsxsd where gl_djh=?", {no}), c.sfje);
        EXPECT_DOUBLE_EQ(num("select ls_yhje from jxc_lsxsd where gl_djh=?", {no}), c.yhje);
        EXPECT_DOUBLE_EQ(num("select coalesce(sum(ls_zje),0) from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {no}),
                         c.pseudoLine);
        EXPECT_DOUBLE_EQ(num("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn=?", {no, G1}), c.lineTotal);
        EXPECT_DOUBLE_EQ(num("select k_ljje from jxc_ysyfk where k_ghskh=? and gl_djh=?", {KH, no}), c.receivable);
        exec("delete from jxc_ysyfk");
        exec("update jxc_tkc set t_sl=100");  // every case sells from full stock
        exec("update jxc_kcsp set kc_sl=100");
    }
}

TEST_F(SpxsTest, ThePrepaymentQuestionAndTheSaveChecks) {
    cs_cs001 = QStringLiteral("True");
    cs_xsje = QStringLiteral("1");
    // The customer paid 50 in advance: a balance of -50.
    exec("insert into jxc_ysyfk (k_ghskh, k_type, k_rq, k_yfje, k_sfje, k_ljje, gl_djh) "
         "values (?, 'kh', '2025-03-01', 0, 50, -50, 'SK1')",
         {KH});
    TF_Spxs* f = open();
    f->setParty(KH, QStringLiteral("康复诊所"));
    oneLineOf(f, 100);
    f->comJsfs->setCurrentIndex(1);
    f->tsfje->setText(QStringLiteral("0"));
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("该客户当前的预付款余额为：50，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？"));
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), QStringLiteral("0"));
    EXPECT_EQ(f->entryLines()->recordCount(), 1);  // the entry stays
    // 60 received: the prepayment covers the remaining 40, nothing asked.
    f->tsfje->setText(QStringLiteral("60"));
    msgs->clear();
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    EXPECT_EQ(msgs->shown().size(), 1);  // only the confirmation

    // The customer deleted while the window is open.
    f->setParty(KH, QStringLiteral("康复诊所"));
    oneLineOf(f, 30);
    exec("delete from jxc_khxx where kh_sn=?", {KH});
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("客户已不存在（可能已被其他操作员删除），请重新选择客户！"));
    // Another customer: a goods without a stock row in the warehouse.
    f->setParty(QStringLiteral("100001"), QStringLiteral("普通客户"));
    exec("delete from jxc_kcsp where g_sn=?", {G1});
    cs_kc = QStringLiteral("False");
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中商品‘阿莫西林胶囊’库存不足，\r\n\r\n不能销售。"));
    cs_kc = QStringLiteral("True");
    msgs->answer(ui::IDNO);
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中商品‘阿莫西林胶囊’不存在，\r\n\r\n销售将会出现负库存，是否继续？"));
    // A batch short of what the lines take (12 in A1, 13 sold from it).
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 20, 20, 5)", {G1, WH});
    f->setChange(QStringLiteral("13"), QStringLiteral("sl"), false);
    cs_kc = QStringLiteral("False");
    EXPECT_FALSE(f->btnOKClick());
    EXPECT_EQ(msgs->last(), QStringLiteral("当前仓库中商品‘10000001’库存不足，\r\n\r\n不能销售。"));
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), QStringLiteral("1"));
}

TEST_F(SpxsTest, TwoOperatorsOnOneNumberKeepTheirLinesApart) {
    TF_Spxs* f = open();
    scan(f, QStringLiteral("6902"));
    const QString proposed = f->number();
    // Another operator was shown the same number and entered a line under it.
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, a_name) values (?, ?, 2, 9, 'clerk2')", {proposed, G1});
    // The next line moves this operator's lines to the next number.
    scan(f, QStringLiteral("6902"));
    EXPECT_NE(f->number(), proposed);
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=? and a_name='admin'", {f->number()}), QStringLiteral("1"));
    // Meanwhile a third one entered a line under the new number: the save takes yet another.
    const QString taken = f->number();
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, a_name) values (?, ?, 1, 4.5, 'clerk3')", {taken, G2});
    msgs->answer(ui::IDYES);
    ASSERT_TRUE(f->btnOKClick());
    const QString saved = text("select gl_djh from jxc_lsxsd where a_name='admin'");
    EXPECT_NE(saved, taken);
    EXPECT_NE(saved, proposed);
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=?", {saved}), QStringLiteral("1"));
    EXPECT_EQ(text("select a_name from jxc_lsxssp where gl_djh=?", {proposed}), QStringLiteral("clerk2"));
    EXPECT_EQ(text("select a_name from jxc_lsxssp where gl_djh=?", {taken}), QStringLiteral("clerk3"));
}

TEST_F(SpxsTest, ScreensAsUsersSeeThem) {
    const testing_support::ScreenShots shots(QStringLiteral("spxs"));
    if (!shots.wanted()) GTEST_SKIP() << shots.skipReason;
    QScreen* screen = shots.screen();
    ScriptedModals modals;
    cs_kddy = cs_kp = cs_ht = cs_spck = cs_cs008 = cs_ysdh = cs_barcode = cs_lsj = QStringLiteral("True");
    TF_Spxs* f = ui::ensureForm(F_Spxs);
    f->setGeometry(screen->availableGeometry());
    f->resize(f->size().boundedTo(screen->availableGeometry().size()));
    f->show();
    f->FormActivate();
    f->setParty(KH, QStringLiteral("康复诊所"));
    for (const char* code : {"6901-BOX", "6902", "6901"}) scan(f, QString::fromLatin1(code));
    f->tnote->setText(QStringLiteral("送货上门"));
    f->tyf->setText(QStringLiteral("12"));
    shots.take(QStringLiteral("entry"));
    f->tghs->setFocus();
    f->pnlKh->popup(QStringLiteral("康"));
    shots.take(QStringLiteral("customers"));
    f->pnlKh->hidePanel();
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    for (const char* code : {"6902", "6901"}) scan(f, QString::fromLatin1(code));
    msgs->answer(ui::IDYES);
    f->btnOKClick();
    f->cxPage->setCurrentIndex(1);
    shots.take(QStringLiteral("pending"));
    shots.takeForm<TF_Spxs_Check>(modals, "TF_Spxs_Check", "check");
    f->btnRChkClick();
    shots.takeForm<TF_ModiDateXs>(modals, "TF_ModiDateXs", "modidate");
    f->btn_DateClick();
    f->hide();
}

// The entry's lines written to a workbook ("导出商品销售单到Excel(&X)") are
// read back by the window's import ("从Excel导入商品销售单(&E)") as the same
// lines: goods, price and quantity, found by their titles among the grid's
// other columns, whether the grid shows a discount column or not. The
// import takes no discount: a line discounted is named in its verdict and
// comes back at its price.
TEST_F(SpxsTest, ExportedLinesImportAgainAsTheSameLines) {
    for (const bool discounts : {false, true}) {
        SCOPED_TRACE(discounts);
        cs_jhzk = discounts ? QStringLiteral("True") : QStringLiteral("False");
        TF_Spxs* f = open();
        scan(f, QStringLiteral("6901"));
        f->setChange(QStringLiteral("8.5"), QStringLiteral("dj"), false);
        f->setChange(QStringLiteral("3"), QStringLiteral("sl"), false);
        scan(f, QStringLiteral("6902"));
        if (discounts) f->setChange(QStringLiteral("0.9"), QStringLiteral("dzl"), false);
        const QString no = f->number();
        EXPECT_EQ(stagedExport(f),
                  QStringLiteral("0:可顺利导入|") +
                      (discounts ? QStringLiteral("1:折扣“0.9”不导入，按单价计算金额") : QStringLiteral("0:可顺利导入")));
        QString again = QStringLiteral("XS25030599999");
        ASSERT_TRUE(ImportSaleLines(&again, f->dateText(), WH).outcome.ok());
        const char* lines = "select group_concat(g_sn||'/'||ls_dj||'/'||ls_sl||'/'||ls_dzl||'/'||ls_zje, '|') "
                            "from (select * from jxc_lsxssp where gl_djh=? order by id)";
        EXPECT_EQ(text(lines, {no}), G1 + QStringLiteral("/8.5/3/1/25.5|") + G2 +
                                         (discounts ? QStringLiteral("/4.5/1/0.9/4.05") : QStringLiteral("/4.5/1/1/4.5")));
        EXPECT_EQ(text(lines, {again}), G1 + QStringLiteral("/8.5/3/1/25.5|") + G2 + QStringLiteral("/4.5/1/1/4.5"));
        exec("delete from jxc_lsxssp");
        ui::releaseForm(F_Spxs);
    }
}

// A line of one carton (10 boxes at 75) exported by the window comes back
// through its import as what the sheet means: ten boxes at 7.50, the same
// base quantity and amount, the verdict saying how the carton was counted.
TEST_F(SpxsTest, ACartonLineComesBackAsItsBoxes) {
    TF_Spxs* f = open();
    scan(f, QStringLiteral("6901-BOX"));
    const QString no = f->number();
    EXPECT_EQ(stagedExport(f), QStringLiteral("0:可顺利导入，1箱按10盒计"));
    QString again = QStringLiteral("XS25030599999");
    ASSERT_TRUE(ImportSaleLines(&again, f->dateText(), WH).outcome.ok());
    const char* line = "select g_sn||'/'||dw_name||'/'||ls_sl||'/'||ls_dj||'/'||ls_zsl||'/'||ls_zje||'/'||g_zhxs "
                       "from jxc_lsxssp where gl_djh=?";
    EXPECT_EQ(text(line, {no}), G1 + QStringLiteral("/箱/1/75/10/75/10"));
    EXPECT_EQ(text(line, {again}), G1 + QStringLiteral("/盒/10/7.5/10/75/1"));
    EXPECT_DOUBLE_EQ(num("select ls_zcb from jxc_lsxssp where gl_djh=?", {again}),
                     num("select ls_zcb from jxc_lsxssp where gl_djh=?", {no}));
}
