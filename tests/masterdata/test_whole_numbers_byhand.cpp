// The goods record's whole numbers worked by hand: the split factor
// (拆零系数, open while "该商品可拆零" is ticked), the minimum stock (库存下限) and
// the shelf life (有效期 … 月) typed key by key into the new-goods dialog as a
// clerk types them, each text of the hand's table saved with F5: refused in
// the words that name the field, the focus back in it and nothing written,
// or stored as the clerk meant it. He saves while looking at the units
// page: a refusal brings the field's page back to the front.
#include "masterdata/classtree.h"
#include "masterdata/spxxgl_add.h"
#include "services/core/context.h"
#include "support/fixtures.h"
#include "support/scripted.h"
#include "support/wholebyhand.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>

using namespace testing_support;

namespace {

class GoodsWholeNumbersByHand : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        exec("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) values (3, 1, 3, '1001', '中药', 'ZY')");
    }
    void TearDown() override {
        ui::releaseForm(F_Spxxgl_Add);
        ScriptedOperatorFixture::TearDown();
    }
    // The dialog as the goods register opens it (it stays open after a
    // save, ready for the next goods of the class), on the screen.
    TF_Spxxgl_Add* open() {
        TF_Spxxgl_Add* f = ui::ensureForm(F_Spxxgl_Add);
        f->setFormArgs({QStringLiteral("spxxgl"), {}});
        f->setMode(EditFormBase::Mode::Add);
        f->FormActivate();
        ShowActive(f);
        QTest::mouseClick(f->btnClass, Qt::LeftButton);  // the class picker
        EXPECT_TRUE(f->tvClass->selectKey(3));
        QTest::mouseClick(f->btnClassOK, Qt::LeftButton);
        EXPECT_FALSE(f->tclass->text().isEmpty()) << "the class chosen";
        return f;
    }
    static QString lastGoods(const char* column) {
        return scalar(QStringLiteral("select %1 from jxc_goods where id = (select max(id) from jxc_goods)")
                          .arg(QLatin1String(column)));
    }
    // A code and a name for the next goods, and "该商品可拆零" ticked with the
    // space bar where the factor is to be typed.
    static void startGoods(TF_Spxxgl_Add* f, int n, bool split) {
        f->tsn->setFocus();
        RetypeFocused(QStringLiteral("1001%1").arg(n, 4, 10, QLatin1Char('0')));
        f->tname->setFocus();
        RetypeFocused(QStringLiteral("甘草片%1").arg(n));
        if (split && !f->chkCl->isChecked()) {
            f->chkCl->setFocus();
            PressKey(Qt::Key_Space);
        }
    }
};

}  // namespace

TEST_F(GoodsWholeNumbersByHand, EachTextOfTheTableIsRefusedNamingItsFieldOrStoredAsMeant) {
    TF_Spxxgl_Add* f = open();
    const struct {
        const char* caption;
        const char* column;
        bool split;
        const char* restore;  // a figure the field takes, typed back after a refusal
    } fields[] = {{"拆零系数", "g_clxs", true, "0"}, {"库存下限", "g_zdkc", false, "0"}, {"有效期", "g_bzq", false, "24"}};
    int n = 0;
    QStringList skipped;
    for (const auto& w : fields) {
        const QString caption = QString::fromUtf8(w.caption);
        SCOPED_TRACE(w.caption);
        ui::NumberEdit* field = NumberFieldNamed(f, caption);
        ASSERT_NE(field, nullptr);
        for (const WholeTyped& row : WholeRowsByHand(7)) {
            if (LeftOut(row, caption, &skipped)) continue;
            SCOPED_TRACE(TraceOfWhole(row));
            startGoods(f, ++n, w.split);
            ASSERT_TRUE(field->isEnabled());
            const int before = countRows(QStringLiteral("jxc_goods"));
            field->setFocus();
            RetypeFocused(row.typed);
            EXPECT_EQ(field->text(), row.typed) << "every key stays as typed";
            f->pcMain->setCurrentIndex(1);  // the clerk looks at the units page when he saves
            msgs->clear();
            PressKey(Qt::Key_F5);
            if (row.meets == WholeTyped::Stored) {
                EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
                ASSERT_EQ(countRows(QStringLiteral("jxc_goods")), before + 1);
                EXPECT_EQ(lastGoods("g_name"), QStringLiteral("甘草片%1").arg(n));
                EXPECT_EQ(lastGoods(w.column).toDouble(), row.stored);
            } else {
                EXPECT_EQ(msgs->texts(), QStringList{WholeRefusal(row, caption)});
                EXPECT_EQ(countRows(QStringLiteral("jxc_goods")), before) << "nothing written; stored [" << lastGoods(w.column).toStdString() << "] typeof " << scalar(QStringLiteral("select typeof(%1) from jxc_goods where id=(select max(id) from jxc_goods)").arg(QLatin1String(w.column))).toStdString();
                EXPECT_TRUE(f->pcMain->currentWidget()->isAncestorOf(field)) << "the field's page in front";
                EXPECT_EQ(QApplication::focusWidget(), field) << "the focus back in the refused field";
                field->setFocus();
                RetypeFocused(QString::fromLatin1(w.restore));
                PressKey(Qt::Key_F5);  // the goods saved with a figure, the dialog ready for the next
                EXPECT_EQ(countRows(QStringLiteral("jxc_goods")), before + 1) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
            }
        }
    }
    if (!skipped.isEmpty()) GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
}

// What the window wrote itself is taken as it stands: a new goods shows
// the factor "0.00", the shelf life 24 and the minimum stock 0, and a clerk
// who ticks "该商品可拆零" and types nothing into them saves the goods with
// factor 0 (cannot be split yet), 24 months and 0, without a box.
TEST_F(GoodsWholeNumbersByHand, WhatTheDialogShowsUntouchedIsSavedWithoutABox) {
    TF_Spxxgl_Add* f = open();
    startGoods(f, 1, true);
    msgs->clear();
    PressKey(Qt::Key_F5);
    EXPECT_TRUE(msgs->shown().isEmpty()) << msgs->texts().join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(lastGoods("g_name"), QStringLiteral("甘草片1"));
    EXPECT_EQ(lastGoods("g_clxs").toDouble(), 0);
    EXPECT_EQ(lastGoods("g_bzq").toDouble(), 24);
    EXPECT_EQ(lastGoods("g_zdkc").toDouble(), 0);
}
