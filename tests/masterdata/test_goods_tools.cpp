// The bulk tool dialogs driven as the register opens them: the class
// chooser, the batch delete with its result lines, the lowest stock, the
// wholesale prices, the quick code and the class move.
#include "masterdata/classtree.h"
#include "masterdata/spxxgl_tools.h"
#include "support/scripted.h"
#include "support/typedbyhand.h"
#include "platform/ui/numberfield.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs each bulk tool dialog the way a clerk would: ui::ensureForm gives the form, prepare loads
// it, the test sets its widgets and calls confirm, and the outcome is read from the scripted
// messages and from the tables. An answer to a question is queued in msgs before confirm, because
// the question comes up while confirm runs. Each test starts from one extra class, 中药 (key 3, code
// 1001), and two goods in class 1000.
class GoodsToolsTest : public ScriptedOperatorFixture {
protected:
    void SetUp() override {
        ScriptedOperatorFixture::SetUp();
        exec("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) values (3, 1, 3, '1001', '中药', 'ZY')");
        // The purchase prices differ, so a price worked out from g_jj shows that each goods used
        // its own: at rate 1.5 they give 15 and 30.
        addGoods(QStringLiteral("20000001"), QStringLiteral("a"), {{"gc_sn", QStringLiteral("1000")}, {"g_jj", 10}});
        addGoods(QStringLiteral("20000002"), QStringLiteral("b"), {{"gc_sn", QStringLiteral("1000")}, {"g_jj", 20}});
    }
    void TearDown() override {
        // No test opens all six forms, so releaseForm is also called for forms the test did not
        // ask for. They go before the base fixture is torn down.
        ui::releaseForm(F_Spxxgl_Class);
        ui::releaseForm(F_Spxxgl_Dele);
        ui::releaseForm(F_Spxxgl_Zdkc);
        ui::releaseForm(F_Spxxgl_Pfj);
        ui::releaseForm(F_Spxxgl_JmModi);
        ui::releaseForm(F_Spxxgl_Move);
        ScriptedOperatorFixture::TearDown();
    }
    static int idOf(const char* code) { return scalar("select id from jxc_goods where g_sn = ?", {code}).toInt(); }
};

TEST_F(GoodsToolsTest, ClassChooserNeedsAClassOtherThanTheRoot) {
    TF_Spxxgl_Class* f = ui::ensureForm(F_Spxxgl_Class);
    // The argument is the number of goods to be changed, shown in lblCount; it is not a class key.
    f->prepare(2);
    EXPECT_EQ(f->lblCount->text(), "2");
    f->confirm();
    EXPECT_EQ(msgs->last(), "请选择商品类别！");
    EXPECT_EQ(f->chosenCode(), "");
    ASSERT_TRUE(f->tree->selectKey(3));
    EXPECT_EQ(f->lblClass->text(), "中药");
    f->confirm();
    EXPECT_EQ(f->chosenCode(), "1001");
    f->prepare(1);  // a new opening forgets the choice
    EXPECT_EQ(f->chosenCode(), "");
}

TEST_F(GoodsToolsTest, BatchDeleteReportsEachRefusalAndTheCount) {
    // This purchase line blocks 20000001, while 20000002 stays free, so one batch shows both a
    // refusal and a deletion.
    exec("insert into jxc_cgsp (g_sn, gl_djh) values ('20000001', 'CD25030510001')");
    TF_Spxxgl_Dele* f = ui::ensureForm(F_Spxxgl_Dele);
    f->prepare({{"20000001", "a"}, {"20000002", "b"}});
    msgs->answer(ui::IDNO);
    f->confirm();
    EXPECT_EQ(countRows("jxc_goods", "g_sn like '2000000%'"), 2);
    msgs->answer(ui::IDYES);
    f->confirm();
    // The message counts the deleted goods; the refused one is explained in memResult instead.
    EXPECT_EQ(msgs->last(), "成功删除：1  个商品信息。");
    EXPECT_EQ(f->memResult->toPlainText(), "商品编号：20000001 商品名称：a  已发生过业务，单据号：CD25030510001 不能删除！");
    EXPECT_EQ(f->deleted(), 1);
    EXPECT_EQ(countRows("jxc_goods", "g_sn = '20000002'"), 0);
}

TEST_F(GoodsToolsTest, LowestStockWholesalePricesAndQuickCode) {
    TF_Spxxgl_Zdkc* z = ui::ensureForm(F_Spxxgl_Zdkc);
    // This dialog works on row ids, while the wholesale one below takes a class name and code.
    z->prepare({idOf("20000001"), idOf("20000002")});
    z->tzdkc->setValue(8);
    msgs->answer(ui::IDYES);
    z->confirm();
    EXPECT_EQ(msgs->last(), "成功修改：2  个商品信息。");
    EXPECT_EQ(countRows("jxc_goods", "g_zdkc = 8"), 2);

    TF_Spxxgl_Pfj* p = ui::ensureForm(F_Spxxgl_Pfj);
    p->prepare(QStringLiteral("默认类别"), QStringLiteral("1000"));
    EXPECT_EQ(p->lblClass->text(), "默认类别");
    EXPECT_EQ(p->tjgbl->value(), 1);
    p->comJb->setCurrentIndex(p->comJb->findText(QStringLiteral("三级批发价")));
    p->comJs->setCurrentIndex(p->comJs->findText(QStringLiteral("预设进价")));
    p->tjgbl->setValue(1.5);
    p->confirm();
    // The inner select sorts by code before the prices are joined, so 15 belongs to 20000001 and
    // 30 to 20000002.
    EXPECT_EQ(scalar("select group_concat(g_sj3) from (select g_sj3 from jxc_goods where g_sn like '2000000%' order by g_sn)"),
              "15,30");

    TF_Spxxgl_JmModi* j = ui::ensureForm(F_Spxxgl_JmModi);
    j->prepare(idOf("20000002"), QStringLiteral("b"), QStringLiteral("B"));
    EXPECT_EQ(j->tjm->text(), "B");
    // Typed in small letters, the quick code is stored in capitals.
    j->tjm->setText(QStringLiteral("ganmao"));
    j->confirm();
    EXPECT_EQ(scalar("select g_jm from jxc_goods where g_sn = '20000002'"), "GANMAO");
}

// The lowest stock ("库存下限：", two places) and the wholesale rate (four
// places) typed as a clerk types them: F5 refuses what is no figure of the
// field naming it, before any question, and no goods changes.
TEST_F(GoodsToolsTest, LowestStockAndWholesaleRateAreReadAsTyped) {
    const auto goods = [] { return scalar("select group_concat(g_zdkc || '/' || g_sj3) from jxc_goods"); };
    const QString before = goods();
    TF_Spxxgl_Zdkc* z = ui::ensureForm(F_Spxxgl_Zdkc);
    z->prepare({idOf("20000001"), idOf("20000002")});
    ShowActive(z);
    ExpectTypedMet(z->tzdkc,
                   NoFiguresByHand(QStringLiteral("库存下限"), TypedByHand::Refused, NotAFigureRefusal(QStringLiteral("库存下限"))),
                   *msgs);
    EXPECT_TRUE(z->isVisible());
    z->reject();
    TF_Spxxgl_Pfj* p = ui::ensureForm(F_Spxxgl_Pfj);
    p->prepare(QStringLiteral("默认类别"), QStringLiteral("1000"));
    ShowActive(p);
    const QString rate = QStringLiteral("批发价比例");
    QVector<TypedByHand> rows;
    for (const char* t : {"inf", "1e1", "2,5", "1,000", "-1"}) rows.push_back({QString::fromLatin1(t), TypedByHand::Refused, NotAFigureRefusal(rate)});
    // The last row is still "-1" here, which reads as a number and is refused for its sign, so it
    // needs its own message. This must stay ahead of the next push_back, or back() would be
    // another row.
    rows.back().box = rate + QStringLiteral("不能为负数！");
    rows.push_back({QStringLiteral("1.23456"), TypedByHand::Refused, QStringLiteral("“批发价比例”最多只能有4位小数，请重新输入！")});
    ExpectTypedMet(p->tjgbl, rows, *msgs);
    EXPECT_TRUE(p->isVisible());
    p->reject();
    EXPECT_EQ(goods(), before);
}

TEST_F(GoodsToolsTest, ClassMoveStartsOnTheRootAndTellsItsRefusals) {
    addGoods(QStringLiteral("30000001"), QStringLiteral("herb"), {{"gc_sn", QStringLiteral("1001")}});
    TF_Spxxgl_Move* f = ui::ensureForm(F_Spxxgl_Move);
    f->prepare(3);
    EXPECT_EQ(f->lblSource->text(), "中药");
    EXPECT_EQ(f->lblTarget->text(), "所有类别");
    EXPECT_TRUE(f->rbChild->isChecked());
    // The target is still the root, which can have no siblings, so a move beside it is refused.
    f->rbAfter->setChecked(true);
    f->confirm();
    EXPECT_EQ(msgs->last(), "当前类别是最高级类别，不能出现同级别的类别！");
    // Under 默认类别 (1000) the moved class gets the first child code, 1000 followed by 100, and the
    // goods filed under 1001 follow it to 1000100.
    ASSERT_TRUE(f->tree->selectKey(2));
    f->rbChild->setChecked(true);
    f->confirm();
    EXPECT_EQ(msgs->last(), "类别移动成功！");
    EXPECT_EQ(scalar("select gc_sn || '/' || gc_pid from jxc_goodsclass where gc_key = 3"), "1000100/2");
    EXPECT_EQ(scalar("select gc_sn from jxc_goods where g_sn = '30000001'"), "1000100");
}

}  // namespace
