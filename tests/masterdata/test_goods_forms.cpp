// The goods register and the goods dialogs driven as a user drives them:
// new goods with two auxiliary units and an extra barcode from their own
// dialogs, the staged rows dropped on cancel, a unit barcode clash refused,
// modify keeping the average cost, the register's list narrowed by class and
// search, deletes refused and allowed, the class tree changed from the
// register, and the lookup buttons refilling the dialog's boxes.
#include "data/dbo.h"
#include "masterdata/classtree.h"
#include "masterdata/goodslist.h"
#include "masterdata/goodslookups.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_tools.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "services/documents/printvars.h"
#include "services/core/context.h"
#include "support/fixtures.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "platform/ui/numberfield.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class GoodsFormsTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        exec("insert into jxc_dw (dw_sn, dw_name) values ('100004', '瓶'), ('100005', '箱')");
        exec("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) values (3, 1, 3, '1001', '中药', 'ZY')");
        if (scalar("select count(*) from jxc_ckxx") == "0") addWarehouse(QStringLiteral("100001"), QStringLiteral("总仓"));
    }
    void TearDown() override {
        ui::releaseForm(F_Spxxgl_Add);
        ui::releaseForm(F_Spxxgl_Modi);
        ui::releaseForm(F_Spxxgl_Dw);
        ui::releaseForm(F_Spxxgl_Tm);
        ui::releaseForm(F_Spxxgl_Move);
        ui::releaseForm(F_Yjlx);
        ui::releaseForm(F_Gspcs);
        ScriptedOperatorFixture::TearDown();
    }

    // The unit dialog answered: unit, factor, barcode, then F5; its result.
    static void scriptUnit(ScriptedModals& modals, const QString& unit, double factor, const QString& barcode) {
        modals.on(QStringLiteral("TF_Spxxgl_Dw"), [=](QDialog* d) {
            auto* f = static_cast<TF_Spxxgl_Dw*>(d);
            f->FormActivate();
            f->comDw->setCurrentIndex(f->comDw->findText(unit));
            f->tzhxs->setValue(factor);
            f->ttm->setText(barcode);
            f->btnOK->click();
            return f->result();
        });
    }
    static void scriptBarcode(ScriptedModals& modals, const QString& barcode, const QString& remark) {
        modals.on(QStringLiteral("TF_Spxxgl_Tm"), [=](QDialog* d) {
            auto* f = static_cast<TF_Spxxgl_Tm*>(d);
            f->FormActivate();
            f->ttm->setText(barcode);
            f->tbz->setText(remark);
            f->btnOK->click();
            return f->result();
        });
    }
    // The new-goods dialog opened as a document form opens it.
    static TF_Spxxgl_Add* openAdd(const QString& caller = QStringLiteral("cgjh")) {
        TF_Spxxgl_Add* f = ui::ensureForm(F_Spxxgl_Add);
        f->setFormArgs({caller, {}});
        f->setMode(EditFormBase::Mode::Add);
        f->FormActivate();
        return f;
    }
    static void chooseClass(GoodsEditor* f, int key) {
        ASSERT_TRUE(f->tvClass->selectKey(key));
        f->chooseClass();
    }
};

// A shelf tag prints the price the shop sells at: the retail price where the
// shop keeps retail prices, else the price the till starts the line at (the
// goods' sale price, or the default retail customer's price when prices
// come from the customer), never the hidden, empty retail price.
TEST_F(GoodsFormsTest, PriceTagsPrintThePriceTheTillSellsAt) {
    addGoods(QStringLiteral("10010021"), QStringLiteral("板蓝根颗粒"),
             {{"gc_sn", QStringLiteral("1001")}, {"g_sj", 18}, {"g_lsj", 0}, {"g_sptm", QStringLiteral("6921")}});
    addGoods(QStringLiteral("10010022"), QStringLiteral("感冒灵颗粒"),
             {{"gc_sn", QStringLiteral("1001")}, {"g_sj", 12}, {"g_lsj", 15}, {"g_sptm", QStringLiteral("6922")}});
    addCustomer(QStringLiteral("100001"), QStringLiteral("零售客户"));
    exec("insert into jxc_khbj (kh_sn, g_sn, kb_bj) values ('100001', '10010021', 16)");
    const QString lsj0 = cs_lsj, xsdj0 = cs_xsdj;
    struct Case {
        const char* retailPrices;
        const char* customerPrices;
        double tag21, tag22;
    };
    for (const Case& c : {Case{"True", "0", 0, 15}, Case{"False", "0", 18, 12}, Case{"False", "1", 16, 12}}) {
        cs_lsj = QString::fromLatin1(c.retailPrices);
        cs_xsdj = QString::fromLatin1(c.customerPrices);
        goods::PriceTagChoice all;
        all.classCode = QStringLiteral("1001");
        const db::ResultSet rs = goods::PriceTagRows(all, QStringLiteral("康宁大药房"));
        QHash<QString, double> tag;
        for (const db::Row& r : rs.rows)
            tag.insert(r.value(rs.fieldIndex(QStringLiteral("g_sn"))).toString(),
                       r.value(rs.fieldIndex(QStringLiteral("g_lsj"))).toDouble());
        EXPECT_DOUBLE_EQ(tag.value(QStringLiteral("10010021")), c.tag21) << c.retailPrices << c.customerPrices;
        EXPECT_DOUBLE_EQ(tag.value(QStringLiteral("10010022")), c.tag22) << c.retailPrices << c.customerPrices;
        EXPECT_EQ(rs.rows.value(0).value(rs.fieldIndex(QStringLiteral("company"))).toString(), QStringLiteral("康宁大药房"));
    }
    // The tag as printed, at a label printer's 203 dpi.
    testing_support::installShippedTemplates();
    cs_lsj = QStringLiteral("False");
    cs_xsdj = QStringLiteral("0");
    goods::PriceTagChoice one;
    one.goodsId = scalar("select id from jxc_goods where g_sn='10010021'").toLongLong();
    db::Query rows(MainDb());
    rows.setResult(goods::PriceTagRows(one, QStringLiteral("康宁大药房")));
    report::Report r;
    r.loadFromFile(ReportTemplatePath(QStringLiteral("goodsprice.fr3")));
    r.setDataset(QStringLiteral("frxDBDataset1"), &rows);
    const report::Prepared pr = r.prepare();
    ASSERT_EQ(pr.pages.size(), 1);
    EXPECT_EQ(pr.pages[0].find(QStringLiteral("lPrice"))->text, QStringLiteral("￥18.00"));
    if (!qEnvironmentVariableIsEmpty("STOCKARA_SHOTS"))
        report::renderPageImage(pr.pages[0], 203).save(qEnvironmentVariable("STOCKARA_SHOTS") + QStringLiteral("/price-tag-203dpi.png"));
    cs_lsj = lsj0;
    cs_xsdj = xsdj0;
}

}  // namespace

// New goods: the class issues the code, the fields land in their columns,
// two units and an extra barcode entered before the save belong to the new
// goods afterwards; the preset price starts every cost column.
TEST_F(GoodsFormsTest, NewGoodsWithTwoUnitsAndAnExtraBarcodeIsReadBack) {
    cs_spbh = QStringLiteral("1");
    TF_Spxxgl_Add* f = openAdd();
    chooseClass(f, 3);
    EXPECT_EQ(f->tclass->text(), "中药");
    const QString code = f->tsn->text();
    EXPECT_FALSE(code.isEmpty());
    f->tname->setText(QStringLiteral("板蓝根颗粒"));
    f->tgg->setText(QStringLiteral("10g*20袋"));
    f->ttm->setText(QStringLiteral("6901234567892"));
    f->comDw->setCurrentIndex(f->comDw->findText(QStringLiteral("盒")));
    f->comYjlx->setCurrentText(QStringLiteral("颗粒"));
    f->tjj->setValue(12);
    f->tsj->setValue(18);

    ScriptedModals modals;
    scriptUnit(modals, QStringLiteral("箱"), 20, QStringLiteral("16901234567899"));
    f->unitAdd();
    scriptUnit(modals, QStringLiteral("瓶"), 0.5, QStringLiteral("26901234567896"));
    f->unitAdd();
    scriptBarcode(modals, QStringLiteral("6909999999990"), QStringLiteral("旧包装"));
    f->barcodeAdd();
    EXPECT_EQ(f->unitQuery()->recordCount(), 2);
    EXPECT_EQ(f->barcodeQuery()->recordCount(), 1);
    EXPECT_EQ(countRows("jxc_goodsdw"), 0);  // staged until the save

    f->btnSaveClick();
    EXPECT_EQ(f->savedCode(), code);
    EXPECT_EQ(scalar("select g_name || '|' || gg_name || '|' || g_sptm || '|' || dw_name || '|' || g_yjlx || '|' || "
                     "gc_sn || '|' || g_jm from jxc_goods where g_sn = ?",
                     {code}),
              "板蓝根颗粒|10g*20袋|6901234567892|盒|颗粒|1001|BLGKL");
    EXPECT_EQ(scalar("select g_jj || '/' || g_scjj || '/' || g_pjjj || '/' || g_sj from jxc_goods where g_sn = ?", {code}),
              "12/12/12/18");
    EXPECT_EQ(scalar("select group_concat(dw_name || ':' || g_zhxs || ':' || g_sptm, ',') from "
                     "(select * from jxc_goodsdw where g_sn = ? order by id)",
                     {code}),
              "箱:20:16901234567899,瓶:0.5:26901234567896");
    EXPECT_EQ(scalar("select g_sptm || ':' || g_tmbz from jxc_goodstm where g_sn = ?", {code}), "6909999999990:旧包装");
    EXPECT_EQ(countRows("jxc_goodsdwtmp") + countRows("jxc_goodstmp"), 0);
}

// The next goods starts from a new goods' values, whatever the previous one
// held: a prescription drug saved (the dialog resets itself for the next
// goods of the list) and the dialog opened again show the defaults, and the
// class shown is the class saved, also when the dialog opens a second time.
TEST_F(GoodsFormsTest, NextGoodsStartsFromTheDefaultsWithTheClassItShows) {
    cs_spbh = QStringLiteral("1");
    TF_Spxxgl_Add* f = openAdd(QStringLiteral("spxxgl"));
    chooseClass(f, 3);
    f->tname->setText(QStringLiteral("阿莫西林胶囊"));
    f->comDw->setCurrentIndex(f->comDw->findText(QStringLiteral("盒")));
    f->comYjlx->setCurrentText(QStringLiteral("胶囊"));
    f->comGsp->setCurrentIndex(f->comGsp->findText(QStringLiteral("抗生素制剂")));
    f->comYh->setCurrentIndex(2);
    f->chkCf->setChecked(true);
    f->chkJk->setChecked(true);
    f->chkZp->setChecked(true);
    f->tjj->setValue(12);
    f->tbzq->setValue(36);
    f->btnSaveClick();
    const QString first = f->savedCode();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(scalar("select g_iscf || g_isjk || '|' || gsp_name from jxc_goods where g_sn = ?", {first}), "11|抗生素制剂");

    auto expectDefaults = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(f->chkCf->isChecked());
        EXPECT_FALSE(f->chkJk->isChecked());
        EXPECT_FALSE(f->chkZp->isChecked());
        EXPECT_EQ(f->comYjlx->currentText(), "");
        EXPECT_EQ(f->comGsp->currentIndex(), 0);
        EXPECT_EQ(f->comYh->currentIndex(), 0);
        EXPECT_EQ(f->tjj->value(), 0);
        EXPECT_EQ(f->tbzq->value(), 24);
        EXPECT_EQ(f->tname->text(), "");
        EXPECT_EQ(f->tclass->text(), "中药");
        EXPECT_EQ(f->classCode(), "1001");
    };
    expectDefaults("after the save");
    f->reject();
    for (const char* when : {"opened a second time", "opened a third time"}) {
        f = openAdd(QStringLiteral("spxxgl"));
        expectDefaults(when);
        f->reject();
    }

    // The cotton swab added next is saved as what it shows: no prescription
    // drug, in the class shown.
    f = openAdd(QStringLiteral("spxxgl"));
    f->tsn->setText(QStringLiteral("10019998"));
    f->tname->setText(QStringLiteral("医用棉签"));
    f->btnSaveClick();
    EXPECT_EQ(scalar("select g_iscf || g_isjk || '|' || gc_sn || '|' || gc_cid from jxc_goods where g_sn = '10019998'"),
              "00|1001|3");

    // A class deleted meanwhile is no longer shown nor saved: what is shown
    // is the class whose code is kept.
    f->reject();
    exec("delete from jxc_goodsclass where gc_sn = '1001'");
    f = openAdd(QStringLiteral("spxxgl"));
    EXPECT_NE(f->classCode(), "1001");
    EXPECT_EQ(f->tclass->text(),
              scalar("select coalesce(max(gc_name), '') from jxc_goodsclass where gc_sn = ?", {f->classCode()}));
}

// A price typed below zero, or left as a lone minus, is refused with its
// caption; nothing is saved as 0 in its place.
TEST_F(GoodsFormsTest, NegativeOrUnreadablePricesAreRefused) {
    TF_Spxxgl_Add* f = openAdd();
    chooseClass(f, 3);
    f->tsn->setText(QStringLiteral("10019997"));
    f->tname->setText(QStringLiteral("棉签"));
    const struct {
        ui::NumberEdit* edit;
        const char* typed;
        const char* message;
    } cases[] = {{f->tjj, "-5", "预设进价不能为负数！"},
                 {f->tsj, "-", "预设售价不能为负数！"},
                 {f->tlsj, "-3", "零售价不能为负数！"},
                 {f->tsj1, "-3", "一级批发价不能为负数！"},
                 {f->tsj5, "-0.5", "五级批发价不能为负数！"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        c.edit->selectAll();
        QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
        f->btnSaveClick();
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
        EXPECT_EQ(countRows("jxc_goods", "g_sn = '10019997'"), 0);
        c.edit->setValue(1);
    }
    f->btnSaveClick();
    EXPECT_EQ(countRows("jxc_goods", "g_sn = '10019997'"), 1);

    // The unit dialog names its price fields alike; the unit is staged once
    // every price is at least 0.
    f = openAdd();
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxxgl_Dw"), [&](QDialog* d) {
        auto* u = static_cast<TF_Spxxgl_Dw*>(d);
        u->FormActivate();
        u->comDw->setCurrentIndex(u->comDw->findText(QStringLiteral("瓶")));
        u->tzhxs->setValue(2);
        const struct {
            ui::NumberEdit* edit;
            const char* typed;
            const char* message;
        } unitCases[] = {{u->tjj, "-5", "预设进价不能为负数！"},
                         {u->tsj, "-", "预设售价不能为负数！"},
                         {u->tsj2, "-1", "二级批发价不能为负数！"},
                         {u->tlsj, "-3", "零售价不能为负数！"}};
        for (const auto& c : unitCases) {
            SCOPED_TRACE(c.typed);
            c.edit->selectAll();
            QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
            u->btnOK->click();
            EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
            EXPECT_EQ(countRows("jxc_goodsdwtmp"), 0);
            c.edit->setValue(1);
        }
        u->btnOK->click();
        return u->result();
    });
    f->unitAdd();
    EXPECT_EQ(countRows("jxc_goodsdwtmp", "dw_name = '瓶' and g_jj = 1 and g_lsj = 1"), 1);
}

// The goods record's whole numbers typed as a clerk types them: the minimum
// stock (库存下限), the shelf life (有效期) and the split factor (拆零系数, while
// "该商品可拆零" is ticked) keep every key as typed, and F5 refuses what is no
// whole number of the field naming it, where a spin box once saved "2,5" as
// 25, "1,000" as 1000, "1e1" as 11 and "-3" as 3. Nothing is saved until
// each holds a whole number; then the goods keeps what was typed.
TEST_F(GoodsFormsTest, WholeNumbersAreSavedAsTypedOrRefusedNamingTheirField) {
    TF_Spxxgl_Add* f = openAdd();
    ShowActive(f);
    chooseClass(f, 3);
    f->tsn->setText(QStringLiteral("10019996"));
    f->tname->setText(QStringLiteral("复方甘草片"));
    f->chkCl->setChecked(true);
    const struct {
        ui::NumberEdit* field;
        const char* caption;
        const char* meant;
    } fields[] = {{f->tzdkc, "库存下限", "5"}, {f->tbzq, "有效期", "36"}, {f->tclxs, "拆零系数", "10"}};
    for (const auto& w : fields) {
        SCOPED_TRACE(w.caption);
        ExpectTypedMet(w.field, WholeNumbersByHand(QString::fromUtf8(w.caption)), *msgs);
        EXPECT_EQ(QApplication::focusWidget(), w.field) << "the refused field keeps the focus";
        EXPECT_EQ(countRows("jxc_goods", "g_sn = '10019996'"), 0);
        RetypeInto(w.field, QString::fromLatin1(w.meant));
    }
    msgs->clear();
    PressKey(Qt::Key_F5);
    EXPECT_EQ(scalar("select g_zdkc || '/' || g_bzq || '/' || g_clxs from jxc_goods where g_sn = '10019996'"),
              QStringLiteral("5/36/10"))
        << msgs->texts().join(QStringLiteral(" | ")).toStdString();
}

// Required fields and code clashes stop the save with nothing written;
// units staged for goods that are not saved are dropped on leaving.
TEST_F(GoodsFormsTest, RefusedOrCancelledNewGoodsLeaveNothingBehind) {
    addGoods(QStringLiteral("10010001"), QStringLiteral("已有"), {{"gc_sn", QStringLiteral("1001")}});
    TF_Spxxgl_Add* f = openAdd();
    f->tname->setText(QStringLiteral("甲"));
    f->btnSaveClick();
    EXPECT_EQ(msgs->last(), "类别名称必须填写！");
    chooseClass(f, 3);
    const struct {
        const char* code;
        const char* name;
        const char* message;
    } after[] = {
        {"", "甲", "商品编号必须填写！"},
        {"10019999", "  ", "商品名称必须填写！"},
        {"10010001", "甲", "商品编号已经存在，请重新输入！"},
    };
    for (const auto& c : after) {
        SCOPED_TRACE(c.message);
        f->tsn->setText(QString::fromUtf8(c.code));
        f->tname->setText(QString::fromUtf8(c.name));
        f->comDw->setCurrentIndex(0);
        f->btnSaveClick();
        EXPECT_EQ(msgs->last(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(countRows("jxc_goods", "g_name = '甲'"), 0);

    ScriptedModals modals;
    scriptUnit(modals, QStringLiteral("袋"), 10, QString());
    f->unitAdd();
    EXPECT_EQ(countRows("jxc_goodsdwtmp"), 1);
    f->reject();
    EXPECT_EQ(countRows("jxc_goodsdwtmp"), 0);
}

// A unit barcode held by another goods' unit: refused in the unit dialog
// of goods being modified (the dialog stays open) and as a main barcode at
// the save; a staged unit of new goods with such a barcode is left out when
// the goods is saved, as the dialog's note tells.
TEST_F(GoodsFormsTest, BarcodeClashAcrossUnitsIsRefused) {
    addGoods(QStringLiteral("10010001"), QStringLiteral("已有"), {{"gc_sn", QStringLiteral("1001")}});
    addGoods(QStringLiteral("10010002"), QStringLiteral("在改"),
             {{"gc_sn", QStringLiteral("1001")}, {"gc_cid", 3}, {"dw_name", QStringLiteral("盒")}});
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sptm) values ('10010001', '箱', 10, '777000')");
    TF_Spxxgl_Modi* m = ui::ensureForm(F_Spxxgl_Modi);
    m->setMode(EditFormBase::Mode::Modify, scalar("select id from jxc_goods where g_sn = '10010002'"));
    m->FormActivate();
    ScriptedModals modals;
    int result = -1;
    modals.on(QStringLiteral("TF_Spxxgl_Dw"), [&](QDialog* d) {
        auto* u = static_cast<TF_Spxxgl_Dw*>(d);
        u->FormActivate();
        u->comDw->setCurrentIndex(u->comDw->findText(QStringLiteral("瓶")));
        u->tzhxs->setValue(2);
        u->ttm->setText(QStringLiteral("777000"));
        u->btnOK->click();
        result = u->result();
        return result;
    });
    msgs->clear();
    m->unitAdd();
    EXPECT_EQ(msgs->texts().size(), 1);
    EXPECT_NE(result, int(QDialog::Accepted));
    EXPECT_EQ(countRows("jxc_goodsdw", "g_sn = '10010002'"), 0);

    m->ttm->setText(QStringLiteral("777000"));
    msgs->clear();
    m->btnSaveClick();
    EXPECT_EQ(msgs->texts().size(), 1);
    EXPECT_EQ(countRows("jxc_goods", "g_sptm = '777000'"), 0);

    TF_Spxxgl_Add* f = openAdd();
    chooseClass(f, 3);
    f->tsn->setText(QStringLiteral("10019999"));
    f->tname->setText(QStringLiteral("新品"));
    f->comDw->setCurrentIndex(f->comDw->findText(QStringLiteral("盒")));
    scriptUnit(modals, QStringLiteral("瓶"), 2, QStringLiteral("777000"));
    f->unitAdd();
    scriptUnit(modals, QStringLiteral("箱"), 20, QStringLiteral("888000"));
    f->unitAdd();
    EXPECT_EQ(countRows("jxc_goodsdwtmp"), 2);
    f->btnSaveClick();
    EXPECT_EQ(scalar("select group_concat(dw_name) from jxc_goodsdw where g_sn = '10019999'"), "箱");
}

// Modify: a changed preset price becomes the last purchase price, the
// moving-average cost is never written; the code of goods a stock row
// names cannot be edited.
TEST_F(GoodsFormsTest, ModifyKeepsTheAverageCost) {
    addGoods(QStringLiteral("10010001"), QStringLiteral("旧名"),
             {{"gc_sn", QStringLiteral("1001")}, {"gc_cid", 3}, {"dw_name", QStringLiteral("盒")}, {"g_jj", 5},
              {"g_scjj", 6.5}, {"g_pjjj", 6.25}});
    const QString id = scalar("select id from jxc_goods where g_sn = '10010001'");
    TF_Spxxgl_Modi* f = ui::ensureForm(F_Spxxgl_Modi);
    f->setMode(EditFormBase::Mode::Modify, id);
    f->FormActivate();
    EXPECT_EQ(f->tname->text(), "旧名");
    EXPECT_EQ(f->tclass->text(), "中药");
    EXPECT_TRUE(f->tsn->isEnabled());
    f->tname->setText(QStringLiteral("新名"));
    f->btnSaveClick();
    EXPECT_EQ(scalar("select g_name || '/' || g_scjj || '/' || g_pjjj from jxc_goods where id = ?", {id}), "新名/6.5/6.25");

    f->setMode(EditFormBase::Mode::Modify, id);
    f->FormActivate();
    f->tjj->setValue(7);
    f->btnSaveClick();
    EXPECT_EQ(scalar("select g_jj || '/' || g_scjj || '/' || g_pjjj from jxc_goods where id = ?", {id}), "7/7/6.25");

    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl) values ('10010001', '100001', 3)");
    f->setMode(EditFormBase::Mode::Modify, id);
    f->FormActivate();
    EXPECT_FALSE(f->tsn->isEnabled());
}

// The register: the class tree narrows the list to the class, the search
// box to the goods holding the text anywhere; a delete is refused while a
// document line names the goods and goes through with opening stock only.
TEST_F(GoodsFormsTest, RegisterListsDeletesAndNarrows) {
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), {{"gc_sn", QStringLiteral("1000")}});
    addGoods(QStringLiteral("10010001"), QStringLiteral("板蓝根"), {{"gc_sn", QStringLiteral("1001")}, {"g_kc", 5}});
    addGoods(QStringLiteral("10010002"), QStringLiteral("金银花"), {{"gc_sn", QStringLiteral("1001")}, {"g_kc", 7}});
    addGoods(QStringLiteral("10010003"), QStringLiteral("停用"),
             {{"gc_sn", QStringLiteral("1001")}, {"g_kc", 100}, {"g_jy", 1}});
    exec("insert into jxc_cgsp (g_sn, gl_djh) values ('10010001', 'CD25030510001')");
    exec("insert into jxc_goodslist (g_sn, gl_flag, gl_djh, gl_sl) values ('10010002', 'qc', 'QC1', 5)");
    const int all = scalar("select count(*) from jxc_goods where coalesce(g_jy, 0) = 0").toInt();

    TF_Spxxgl f;
    f.FormActivate();
    EXPECT_EQ(f.listQuery()->recordCount(), all);
    ASSERT_TRUE(f.tvClass->selectKey(3));
    EXPECT_EQ(f.listQuery()->recordCount(), 2);
    EXPECT_EQ(f.stockFooter().toDouble(), 12);  // disabled goods left out
    // The search spans every class: as typed, or on Enter when the
    // settings say so.
    for (const char* onEnter : {"0", "1"}) {
        cs_hcj = QString::fromLatin1(onEnter);
        ASSERT_TRUE(f.tvClass->selectKey(2));
        ASSERT_TRUE(f.tvClass->selectKey(3));
        f.tkey->setText(QStringLiteral("阿莫"));
        if (cs_hcj == QLatin1String("1")) {
            EXPECT_EQ(f.listQuery()->recordCount(), 2);
            QTest::keyClick(f.tkey, Qt::Key_Return);
        }
        EXPECT_EQ(f.listQuery()->recordCount(), 1);
        EXPECT_EQ(f.currentValue(QStringLiteral("g_sn")), "10000001");
        f.tkey->clear();
    }
    ASSERT_TRUE(f.tvClass->selectKey(2));
    ASSERT_TRUE(f.tvClass->selectKey(3));

    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("g_sn"), QStringLiteral("10010001")));
    f.btnDelClick();
    EXPECT_TRUE(msgs->last().contains(QStringLiteral("CD25030510001"))) << msgs->last().toStdString();
    EXPECT_EQ(countRows("jxc_goods", "g_sn = '10010001'"), 1);

    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("g_sn"), QStringLiteral("10010002")));
    msgs->answer(ui::IDYES);
    f.btnDelClick();
    EXPECT_EQ(countRows("jxc_goods", "g_sn = '10010002'"), 0);
    EXPECT_EQ(countRows("jxc_goodslist", "g_sn = '10010002'"), 0);
    EXPECT_EQ(f.listQuery()->recordCount(), 1);
}

// The stock total of the footer is read beside the window: no key runs it
// on the window's connection, a newer key drops the total still being read,
// and the total shown is the last key's (the tree node's class still
// narrowing it, disabled goods left out).
TEST_F(GoodsFormsTest, StockTotalIsReadBesideTheWindow) {
    addGoods(QStringLiteral("10000001"), QStringLiteral("阿莫西林胶囊"), {{"gc_sn", QStringLiteral("1000")}, {"g_kc", 3}});
    addGoods(QStringLiteral("10010001"), QStringLiteral("板蓝根"), {{"gc_sn", QStringLiteral("1001")}, {"g_kc", 5}});
    addGoods(QStringLiteral("10010002"), QStringLiteral("板蓝根颗粒"), {{"gc_sn", QStringLiteral("1001")}, {"g_kc", 7}});
    addGoods(QStringLiteral("10010003"), QStringLiteral("板蓝根停用"),
             {{"gc_sn", QStringLiteral("1001")}, {"g_kc", 100}, {"g_jy", 1}});
    cs_hcj = QStringLiteral("0");
    TF_Spxxgl f;
    f.FormActivate();
    EXPECT_EQ(f.stockFooter().toDouble(), 15);
    QStringList totalsHere;
    MainDb()->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.contains(QStringLiteral("sum(g.g_kc)"))) totalsHere << sql;
    });
    f.tkey->setText(QStringLiteral("阿"));
    f.tkey->setText(QStringLiteral("板蓝"));
    EXPECT_EQ(f.grid()->column(QStringLiteral("g_kc"))->footerText(), QString());  // not yet read
    for (int i = 0; i < 50 && f.grid()->column(QStringLiteral("g_kc"))->footerText().isEmpty(); ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
    EXPECT_EQ(f.grid()->column(QStringLiteral("g_kc"))->footerText().toDouble(), 12);
    EXPECT_EQ(f.stockFooter().toDouble(), 12);
    ASSERT_TRUE(f.tvClass->selectKey(2));  // the default class 1000
    f.tkey->setText(QStringLiteral("板蓝"));
    EXPECT_EQ(f.stockFooter().toDouble(), 0);
    MainDb()->setStatementObserver({});
    EXPECT_TRUE(totalsHere.isEmpty()) << totalsHere.join(QLatin1Char('\n')).toStdString();
}

// The register's class tree: a class added under the chosen one, moved
// under another class (its goods recoded), and deleted after the question.
TEST_F(GoodsFormsTest, ClassTreeAddMoveAndDeleteFromTheRegister) {
    TF_Spxxgl f;
    f.FormActivate();
    ASSERT_TRUE(f.tvClass->selectKey(3));
    f.tvClass->createAction()->trigger();
    const QString added = scalar("select gc_key from jxc_goodsclass where gc_pid = 3");
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(f.tvClass->currentKey(), added.toInt());
    const QString addedCode = scalar("select gc_sn from jxc_goodsclass where gc_key = ?", {added});
    EXPECT_TRUE(addedCode.startsWith(QStringLiteral("1001"))) << addedCode.toStdString();
    addGoods(QStringLiteral("10010101"), QStringLiteral("子类商品"), {{"gc_sn", addedCode}});

    // Moved under the default class: the subtree and its goods take its code.
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxxgl_Move"), [&](QDialog* d) {
        auto* m = static_cast<TF_Spxxgl_Move*>(d);
        EXPECT_TRUE(m->tree->selectKey(2));
        m->rbChild->setChecked(true);
        m->confirm();
        return m->result();
    });
    f.btnClassMove->trigger();
    EXPECT_EQ(scalar("select gc_pid from jxc_goodsclass where gc_key = ?", {added}), "2");
    const QString moved = scalar("select gc_sn from jxc_goodsclass where gc_key = ?", {added});
    EXPECT_TRUE(moved.startsWith(QStringLiteral("1000"))) << moved.toStdString();
    EXPECT_EQ(scalar("select gc_sn from jxc_goods where g_sn = '10010101'"), moved);

    // A class holding goods is refused; once empty it goes after Yes.
    ASSERT_TRUE(f.tvClass->selectKey(added.toInt()));
    msgs->defaultQuestionAnswer = ui::IDYES;
    f.tvClass->deleteAction()->trigger();
    EXPECT_EQ(countRows("jxc_goodsclass", "gc_key = ?", {added}), 1);
    exec("delete from jxc_goods where g_sn = '10010101'");
    ASSERT_TRUE(f.tvClass->selectKey(added.toInt()));
    f.tvClass->deleteAction()->trigger();
    EXPECT_EQ(countRows("jxc_goodsclass", "gc_key = ?", {added}), 0);
}

// The lookup buttons: the list's choice is selected in the dialog's box,
// refilled from the table; a list left without a choice keeps the text.
TEST_F(GoodsFormsTest, LookupButtonsRefillTheBoxWithTheChoice) {
    TF_Spxxgl_Add* f = openAdd();
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Yjlx"), [](QDialog* d) {
        auto* l = static_cast<TF_Yjlx*>(d);
        l->FormActivate();
        EXPECT_TRUE(l->listQuery()->locate(QStringLiteral("lx_sn"), QStringLiteral("1013")));
        l->btnOKClick();
        return l->result();
    });
    f->lookupDosageForms();
    EXPECT_EQ(f->comYjlx->currentText(), "糖浆");
    EXPECT_EQ(f->comYjlx->itemText(0), "增加新剂型...");
    modals.on(QStringLiteral("TF_Gspcs"), [](QDialog* d) { return int(static_cast<TF_Gspcs*>(d)->result()); });
    f->comGsp->setCurrentText(QStringLiteral("中成药"));
    f->lookupGspTypes();
    EXPECT_EQ(f->comGsp->currentText(), "中成药");
}

// Pictures of the register, the goods dialog (both pages) and a lookup list
// as a user sees them. Only with STOCKARA_SHOTS set, under a real display
// (xvfb-run at 1024x768 and 1920x1080), to be looked at.
TEST_F(GoodsFormsTest, ScreensAsUsersSeeThem) {
    const QString folder = qEnvironmentVariable("STOCKARA_SHOTS");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set STOCKARA_SHOTS and run under a display";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString size = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    auto shoot = [&](const QString& name) {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        QTest::qWait(150);
        screen->grabWindow(0).save(QDir(folder).filePath(QStringLiteral("goods-%1-%2.png").arg(size, name)));
    };
    exec("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) values "
         "(4, 1, 4, '1002', '西药', 'XY'), (5, 4, 5, '1002100', '抗生素', 'KSS'), (6, 4, 6, '1002101', '感冒药', 'GMY')");
    const char* names[] = {"阿莫西林胶囊", "头孢克肟分散片", "复方感冒灵片", "维生素C片", "板蓝根颗粒", "藿香正气水"};
    for (int i = 0; i < 24; ++i)
        addGoods(QStringLiteral("1002%1").arg(1000 + i), QString::fromUtf8(names[i % 6]) + QString::number(i),
                 {{"gc_sn", i % 2 ? QStringLiteral("1002100") : QStringLiteral("1002101")},
                  {"dw_name", QStringLiteral("盒")}, {"gg_name", QStringLiteral("0.25g*24粒")},
                  {"color_name", QStringLiteral("国药准字H2002%1").arg(4000 + i)}, {"g_kc", 10 + i}, {"g_jj", 8.5},
                  {"g_sj", 12.8}, {"g_sptm", QStringLiteral("69012345%1").arg(10000 + i)},
                  {"g_sccs", QStringLiteral("华北制药股份有限公司")}});
    TF_Spxxgl f;
    f.show();
    f.FormActivate();
    ASSERT_TRUE(f.tvClass->selectKey(4));
    shoot(QStringLiteral("register"));

    cs_fzdw = QStringLiteral("1");
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxxgl_Modi"), [&](QDialog* d) {
        auto* m = static_cast<TF_Spxxgl_Modi*>(d);
        m->show();
        m->FormActivate();
        shoot(QStringLiteral("modify"));
        m->pcMain->setCurrentIndex(1);
        shoot(QStringLiteral("modify-units"));
        m->hide();
        return int(QDialog::Rejected);
    });
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_zhxs, g_sptm, g_jj, g_sj) values ('10021000', '箱', 20, '1690123451000', 170, 256)");
    ASSERT_TRUE(f.listQuery()->locate(QStringLiteral("g_sn"), QStringLiteral("10021000")));
    f.btnModiClick();
    modals.on(QStringLiteral("TF_Gspcs"), [&](QDialog* d) {
        d->show();
        static_cast<TF_Gspcs*>(d)->FormActivate();
        shoot(QStringLiteral("gsp-list"));
        d->hide();
        return int(QDialog::Rejected);
    });
    TF_Spxxgl_Add* a = openAdd(QStringLiteral("spxxgl"));
    a->show();
    shoot(QStringLiteral("add"));
    a->lookupGspTypes();
    a->hide();
}

// The unit dialog's "增加新单位..." with no unit kept at all: "请添加商品单位！"
// and no unit list; with units the unit list opens.
TEST_F(GoodsFormsTest, NewUnitPlaceholderWithoutUnitsAsksForUnits) {
    exec("delete from jxc_dw");
    TF_Spxxgl_Add* f = openAdd();
    ScriptedModals modals;
    modals.on(QStringLiteral("TF_Spxxgl_Dw"), [&](QDialog* d) {
        auto* u = static_cast<TF_Spxxgl_Dw*>(d);
        u->FormActivate();
        msgs->clear();
        u->chooseUnitFromList();
        EXPECT_EQ(msgs->last(), QStringLiteral("请添加商品单位！"));
        return int(QDialog::Rejected);
    });
    f->unitAdd();
    EXPECT_TRUE(modals.opened().contains(QStringLiteral("TF_Spxxgl_Dw")));
    EXPECT_FALSE(modals.opened().contains(QStringLiteral("TF_Dwgl")));
}

// Each text typed into the register's search box is answered by the
// database, also after a search that left few rows: replaced, widened and
// cleared.
TEST_F(GoodsFormsTest, RegisterSearchIsAnsweredByTheDatabase) {
    for (int k = 1; k <= 4; ++k)
        addGoods(QStringLiteral("1001001%1").arg(k), QStringLiteral("感冒灵颗粒%1").arg(k),
                 {{"gc_sn", QStringLiteral("1001")}, {"g_jm", QStringLiteral("GMLKL")}});
    for (int k = 1; k <= 3; ++k)
        addGoods(QStringLiteral("1001002%1").arg(k), QStringLiteral("复方甘草片%1").arg(k),
                 {{"gc_sn", QStringLiteral("1001")}, {"g_jm", QStringLiteral("FFGCP")}});
    auto dbCount = [](const QString& text) {
        const QString like = QLatin1Char('%') + text + QLatin1Char('%');
        QVariantList p;
        QStringList any;
        for (const QString& f : goods::SearchFields()) {
            any << f + QStringLiteral(" like ?");
            p << like;
        }
        return scalar(QStringLiteral("select count(*) from jxc_goods where coalesce(g_jy, 0) = 0 and g_sn <> '00000000' "
                                     "and (%1)")
                          .arg(any.join(QStringLiteral(" or "))),
                      p)
            .toInt();
    };
    cs_hcj = QStringLiteral("0");
    TF_Spxxgl f;
    f.FormActivate();
    const int all = f.listQuery()->recordCount();
    ASSERT_EQ(all, dbCount(QString()));
    // Small pages, so that a search leaves a result held whole.
    f.listQuery()->setPaged(true, 3, 2);
    auto type = [&](const QString& text) {
        f.tkey->setText(text);
        // What the list leaves for after its paint (its count, its totals).
        testing_support::finishReadsBeside();
        EXPECT_EQ(f.listQuery()->recordCount(), text.isEmpty() ? all : dbCount(text)) << qPrintable(text);
        EXPECT_EQ(f.grid()->rowCount(), f.listQuery()->recordCount()) << qPrintable(text);
        EXPECT_EQ(f.grid()->footerText(QStringLiteral("g_name")),
                  QStringLiteral("记录数：%1").arg(f.listQuery()->recordCount()))
            << qPrintable(text);
    };
    for (const char* typed : {"感冒", "甘草", "甘草片1", "片", "GML", "G", ""}) type(QString::fromUtf8(typed));
    // Goods added and renamed since: the next search finds them as they are.
    addGoods(QStringLiteral("10010015"), QStringLiteral("感冒灵颗粒5"),
             {{"gc_sn", QStringLiteral("1001")}, {"g_jm", QStringLiteral("GMLKL")}});
    ExecSQL(QStringLiteral("update jxc_goods set g_name = '复方甘草片9' where g_sn = '10010011'"));
    for (const char* typed : {"感冒", "甘草"}) type(QString::fromUtf8(typed));
    EXPECT_EQ(dbCount(QStringLiteral("感冒")), 4);
    EXPECT_EQ(dbCount(QStringLiteral("甘草")), 4);
}
