// The goods-class tree: codes and keys of new classes, the depth limit,
// deleting with its refusals, the moves that change only the parent, the
// class move of the bulk tools with its renumbering and recoding, and the
// tree model over the table.
#include "masterdata/classtreemodel.h"
#include "masterdata/goodsclass.h"
#include "support/fixtures.h"

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace testing_support;
using goodsclass::MovePosition;

namespace {

// Checks the class functions against the table itself: a test lays out a tree with addClass, calls
// goodsclass or the tree model, and reads keys, parents and codes back by SQL. Two classes exist
// from the start, the root (key 1) and the default class (key 2, code 1000). A top-level code has
// 4 characters and each level below adds 3, while the parent link is held apart in gc_pid, so code
// and position can disagree. Several tests build on that difference.
class GoodsClassTest : public OperatorFixture {
protected:
    // A class row written directly: key, parent, code, name (class ID = key).
    static void addClass(int key, int parent, const QString& code, const QString& name) {
        // Nothing is checked or derived here, so a test can store a code that does not fit its
        // parent, or a key that AddClass would skip.
        exec(QStringLiteral("insert into jxc_goodsclass (gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm) "
                            "values (?, ?, ?, ?, ?, '')"),
             {key, parent, key, code, name});
    }
    static QString code(int key) { return scalar(QStringLiteral("select gc_sn from jxc_goodsclass where gc_key = ?"), {key}); }
    static int parentOf(int key) {
        return scalar(QStringLiteral("select gc_pid from jxc_goodsclass where gc_key = ?"), {key}).toInt();
    }
    // Moves among siblings renumber keys, so after one of them the name is what still identifies a
    // class.
    static int keyOfName(const QString& name) {
        return scalar(QStringLiteral("select gc_key from jxc_goodsclass where gc_name = ?"), {name}).toInt();
    }
    static QString goodsClass(const QString& goods) {
        return scalar(QStringLiteral("select gc_sn from jxc_goods where g_sn = ?"), {goods});
    }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A refused
    // AddClass therefore fails the test but still returns, with key 0.
    static int added(int parent) {
        int key = 0;
        EXPECT_TRUE(goodsclass::AddClass(parent, &key).ok());
        return key;
    }
};

TEST_F(GoodsClassTest, NewClassesTakeTheNextCodeAndKeyAndSkipKeysThatAreMultiplesOfTen) {
    const int top = added(goodsclass::kRootKey);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(code(top), "1001");
    EXPECT_EQ(scalar("select gc_cid from jxc_goodsclass where gc_key = 3"), "3");
    // A new class starts with a fixed name, and its quick code is made from the initials of that
    // name.
    EXPECT_EQ(scalar("select gc_name from jxc_goodsclass where gc_key = 3"), "新类别");
    EXPECT_EQ(scalar("select gc_jm from jxc_goodsclass where gc_key = 3"), "XLB");
    // The two children take keys 4 and 5, which is why the loop below fills up from 6.
    EXPECT_EQ(code(added(2)), "1000100");
    EXPECT_EQ(code(added(2)), "1000101");
    // Keys up to 19 taken: the next class gets 21, and no class keeps 20.
    for (int k = 6; k <= 19; ++k) addClass(k, 1, QString::number(1000 + k), QStringLiteral("c%1").arg(k));
    EXPECT_EQ(added(2), 21);
    EXPECT_EQ(countRows("jxc_goodsclass", "gc_key = 20"), 0);
    EXPECT_EQ(scalar("select gc_cid from jxc_goodsclass where gc_key = 21"), "21");
}

TEST_F(GoodsClassTest, DepthLimitAndBadParents) {
    // A chain with codes of 7, 10, 13 and 16 characters. Class 6, at 16, is the one that can take
    // no child.
    addClass(3, 2, QStringLiteral("1000100"), QStringLiteral("b"));
    addClass(4, 3, QStringLiteral("1000100100"), QStringLiteral("c"));
    addClass(5, 4, QStringLiteral("1000100100100"), QStringLiteral("d"));
    addClass(6, 5, QStringLiteral("1000100100100100"), QStringLiteral("e"));
    int key = 0;
    const Outcome deepest = goodsclass::AddClass(6, &key);
    EXPECT_EQ(deepest.text(), "该类别层数已到底层，不能添加下级类别！");
    // A refusal leaves the caller's key as it was.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(code(added(5)), "1000100100100101");  // 13 characters still take children
    EXPECT_EQ(goodsclass::AddClass(99).text(), "请选择上级类别！");
    // A name of blanks counts as empty. The accepted name below loses its outer blanks before it
    // is stored, and the quick code is made anew from it.
    EXPECT_EQ(goodsclass::RenameClass(3, QStringLiteral("  ")).text(), "类别名称必须填写！");
    EXPECT_FALSE(goodsclass::RenameClass(3, QString(65, QLatin1Char('x'))).ok());
    ASSERT_TRUE(goodsclass::RenameClass(3, QStringLiteral(" 感冒药 ")).ok());
    EXPECT_EQ(scalar("select gc_name || '/' || gc_jm from jxc_goodsclass where gc_key = 3"), "感冒药/GMY");
}

TEST_F(GoodsClassTest, DeleteRefusesBuiltInClassesAndClassesHoldingGoodsAnywhereBelow) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("a"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("a1"));
    addClass(5, 4, QStringLiteral("1001100100"), QStringLiteral("a11"));
    addClass(6, 1, QStringLiteral("1002"), QStringLiteral("b"));
    addClass(7, 6, QStringLiteral("1003100"), QStringLiteral("moved here, old code"));  // its code does not begin with 1002
    addGoods(QStringLiteral("50000001"), QStringLiteral("g"), {{"gc_sn", QStringLiteral("1001100100")}});
    addGoods(QStringLiteral("50000002"), QStringLiteral("h"), {{"gc_sn", QStringLiteral("1003100")}});

    EXPECT_EQ(goodsclass::DeleteClassChecks(1).refusal.text(), "该类别是系统内置类别，不能删除！");
    EXPECT_EQ(goodsclass::DeleteClassChecks(2).refusal.text(), "该类别是系统内置类别，不能删除！");
    // The goods sit two levels below class 3, in 1001100100, so looking at the class and its
    // direct children would not find them.
    EXPECT_EQ(goodsclass::DeleteClass(3).text(), "该类别下有商品信息，不能删除！");
    // Class 7 hangs under 6 but its code begins with 1003, so a search for goods by the prefix
    // 1002 would miss 50000002. The subtree has to be followed through gc_pid.
    EXPECT_EQ(goodsclass::DeleteClass(6).text(), "该类别下有商品信息，不能删除！");
    // The five classes added here and the two built-in ones: no refusal removed anything.
    EXPECT_EQ(countRows("jxc_goodsclass"), 7);

    exec("delete from jxc_goods where g_sn = '50000001'");
    // The checks report the refusal or the question to ask and delete nothing; DeleteClass does
    // the deletion and takes the whole subtree along. Classes 1, 2, 6 and 7 remain.
    const Checks c = goodsclass::DeleteClassChecks(3);
    EXPECT_FALSE(c.refused());
    EXPECT_EQ(c.questions, QStringList{"您确定要删除当前类别吗?"});
    ASSERT_TRUE(goodsclass::DeleteClass(3).ok());
    EXPECT_EQ(countRows("jxc_goodsclass", "gc_key in (3, 4, 5)"), 0);
    EXPECT_EQ(countRows("jxc_goodsclass"), 4);
}

TEST_F(GoodsClassTest, UpDownAndDropChangeOnlyTheParent) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("a"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("a1"));
    addClass(5, 3, QStringLiteral("1001101"), QStringLiteral("a2"));
    addClass(6, 4, QStringLiteral("1001100100"), QStringLiteral("a11"));

    // Up means to the parent's parent: 6 leaves 4 for 3. Its code still contains 1001100, the code
    // of the class it left.
    ASSERT_TRUE(goodsclass::MoveClassUp(6).ok());
    EXPECT_EQ(parentOf(6), 3);
    EXPECT_EQ(code(6), "1001100100");
    ASSERT_TRUE(goodsclass::MoveClassUp(3).ok());  // its parent is the root: nothing
    EXPECT_EQ(parentOf(3), 1);

    // The children of 3 are now 4, 5 and 6, and the next one after 4 is 5.
    ASSERT_TRUE(goodsclass::MoveClassDown(4).ok());  // under the next sibling
    EXPECT_EQ(parentOf(4), 5);
    // Only 5 and 6 are left under 3, so 6 has no next sibling and goes under 5, where it meets 4
    // again.
    ASSERT_TRUE(goodsclass::MoveClassDown(6).ok());  // last of its siblings: under the previous one
    EXPECT_EQ(parentOf(6), 5);
    ASSERT_TRUE(goodsclass::MoveClassDown(4).ok());  // under its next sibling again
    EXPECT_EQ(parentOf(4), 6);
    ASSERT_TRUE(goodsclass::MoveClassDown(6).ok());  // an only child: nothing
    EXPECT_EQ(parentOf(6), 5);

    // Drops go only to a class nearer the root; the root is never dragged.
    EXPECT_FALSE(goodsclass::CanDropClass(3, 4));
    EXPECT_FALSE(goodsclass::CanDropClass(1, 2));
    // By now 4 lies four levels down, through 3, 5 and 6, while 2 is directly below the root.
    EXPECT_TRUE(goodsclass::CanDropClass(4, 2));
    ASSERT_TRUE(goodsclass::DropClass(4, 2).ok());
    EXPECT_EQ(parentOf(4), 2);
    EXPECT_EQ(code(4), "1001100");
    // DropClass refuses by itself, without CanDropClass being asked first: 4 now lies under 2, one
    // level deeper than 3.
    EXPECT_FALSE(goodsclass::DropClass(3, 4).ok());
}

TEST_F(GoodsClassTest, MoveUnderAnotherClassRecodesTheSubtreeAndItsGoods) {
    // Takes the first child code of class 2, so the moved class has to get 1000101.
    addClass(3, 2, QStringLiteral("1000100"), QStringLiteral("existing child"));
    addClass(4, 1, QStringLiteral("1002"), QStringLiteral("moved"));
    addClass(5, 4, QStringLiteral("1002100"), QStringLiteral("moved child"));
    addGoods(QStringLiteral("40000001"), QStringLiteral("g"), {{"gc_sn", QStringLiteral("1002")}, {"gc_cid", 4}});
    addGoods(QStringLiteral("40000002"), QStringLiteral("h"), {{"gc_sn", QStringLiteral("1002100")}, {"gc_cid", 5}});

    ASSERT_TRUE(goodsclass::MoveClass(4, 2, MovePosition::Child).ok());
    EXPECT_EQ(parentOf(4), 2);
    EXPECT_EQ(code(4), "1000101");
    // The child's code is built on its parent's new one, 1000101 followed by 100, and the goods of
    // both classes get the new codes too.
    EXPECT_EQ(code(5), "1000101100");
    EXPECT_EQ(goodsClass("40000001"), "1000101");
    EXPECT_EQ(goodsClass("40000002"), "1000101100");
    // Goods codes and class IDs stay.
    EXPECT_EQ(scalar("select gc_cid from jxc_goods where g_sn = '40000002'"), "5");
    EXPECT_EQ(scalar("select gc_cid from jxc_goodsclass where gc_key = 4"), "4");
}

TEST_F(GoodsClassTest, MoveRefusals) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("top"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("seven"));
    addClass(5, 1, QStringLiteral("1002"), QStringLiteral("other"));
    addClass(6, 5, QStringLiteral("1002100"), QStringLiteral("o1"));
    addClass(7, 6, QStringLiteral("1002100100"), QStringLiteral("ten"));
    addClass(8, 7, QStringLiteral("1002100100100"), QStringLiteral("thirteen"));
    addClass(9, 1, QStringLiteral("1003"), QStringLiteral("alone"));
    // Gives class 3 a second level below it, so a move of 3 has to fit three levels of codes under
    // the limit of 15.
    addClass(12, 4, QStringLiteral("1001100100"), QStringLiteral("ten-a"));
    const struct {
        int source, target;
        MovePosition position;
        const char* refusal;  // "" = allowed
    } cases[] = {
        {3, 0, MovePosition::Child, "请选择目标类别！"},
        {3, 3, MovePosition::Child, "移动的类别不能与目标类别相同，请选择其他类别！"},
        {3, 4, MovePosition::Child, "类别不能移动到它自己的下级类别！"},
        {3, 4, MovePosition::After, "类别不能移动到它自己的下级类别！"},
        {3, 1, MovePosition::After, "当前类别是最高级类别，不能出现同级别的类别！"},
        // 7 + 10 > 15, although the moved class alone would get 13 characters.
        {4, 7, MovePosition::Child, "类别‘seven’ 层数移动之后超过底层，不能移动到下级类别！"},
        // A top-level class with a child: 7 + 10 > 15.
        {3, 7, MovePosition::Child, "类别‘seven’ 层数移动之后超过底层，不能移动到下级类别！"},
        {9, 8, MovePosition::Child, "类别‘alone’ 层数移动之后超过底层，不能移动到下级类别！"},  // 4 + 13
        // Beside a 13-character class: its grandchild would get 19 characters.
        {3, 8, MovePosition::After, "类别‘ten-a’ 层数移动之后超过底层，不能移动到同级类别！"},
        {9, 7, MovePosition::Child, ""},  // 4 + 10 = 14
    };
    // Each row really calls MoveClass on the same tree, so a refused move must change nothing or
    // the rows after it would test another tree. The one allowed move stands last for the same
    // reason.
    for (const auto& c : cases) {
        const Outcome o = goodsclass::MoveClass(c.source, c.target, c.position);
        EXPECT_EQ(o.text(), QString::fromUtf8(c.refusal)) << c.source << " -> " << c.target;
    }
    // 1002100100100 is taken by class 8, so the next code under class 7 ends in 101.
    EXPECT_EQ(code(9), "1002100100101");
    // Class 3 was the source of most of the refused moves and still has its code.
    EXPECT_EQ(code(3), "1001");
}

TEST_F(GoodsClassTest, SiblingMovesRenumberKeysAndChildrenFollow) {
    // Under the default class (key 2): siblings with keys 5..8; 5 has a child 9.
    addClass(5, 2, QStringLiteral("1000100"), QStringLiteral("s"));
    addClass(6, 2, QStringLiteral("1000101"), QStringLiteral("k6"));
    addClass(7, 2, QStringLiteral("1000102"), QStringLiteral("k7"));
    addClass(8, 2, QStringLiteral("1000103"), QStringLiteral("t"));
    addClass(9, 5, QStringLiteral("1000100100"), QStringLiteral("s child"));
    addClass(10, 7, QStringLiteral("1000102100"), QStringLiteral("k7 child"));
    addGoods(QStringLiteral("50000009"), QStringLiteral("g"), {{"gc_sn", QStringLiteral("1000100100")}});

    ASSERT_TRUE(goodsclass::MoveClass(5, 8, MovePosition::After).ok());
    // Siblings are ordered by key, so moving means renumbering: "s" takes key 8 of its target, and
    // the classes that had 6, 7 and 8 move down to 5, 6 and 7.
    EXPECT_EQ(keyOfName("s"), 8);
    EXPECT_EQ(keyOfName("k6"), 5);
    EXPECT_EQ(keyOfName("k7"), 6);
    EXPECT_EQ(keyOfName("t"), 7);
    // The children's gc_pid has to follow the new keys: from 5 to 8 for the child of "s", from 7
    // to 6 for the child of "k7". Left alone, each would hang under a different class.
    EXPECT_EQ(parentOf(keyOfName("s child")), 8);
    EXPECT_EQ(parentOf(keyOfName("k7 child")), 6);
    // The next free code under the parent, not the old serial.
    EXPECT_EQ(code(8), "1000104");
    // The new code reaches the whole subtree and the goods in it, as in a move under another
    // class.
    EXPECT_EQ(code(keyOfName("s child")), "1000104100");
    EXPECT_EQ(goodsClass("50000009"), "1000104100");

    // And back before "k6" (key 5): the keys between move up by one.
    ASSERT_TRUE(goodsclass::MoveClass(8, 5, MovePosition::Before).ok());
    EXPECT_EQ(keyOfName("s"), 5);
    EXPECT_EQ(keyOfName("k6"), 6);
    EXPECT_EQ(keyOfName("k7"), 7);
    EXPECT_EQ(keyOfName("t"), 8);
    EXPECT_EQ(parentOf(keyOfName("s child")), 5);
    EXPECT_EQ(parentOf(keyOfName("k7 child")), 7);
    // The codes under class 2 now run from 1000101 to 1000104, the last being that of "s" itself.
    // The next one is counted from there, and the freed 1000100 is not used again.
    EXPECT_EQ(code(5), "1000105");

    // Across parents: the class takes the target's parent first.
    addClass(11, 1, QStringLiteral("1001"), QStringLiteral("top"));
    // The target here is "k6", which has key 6 since the move back. The moved class is then looked
    // up by name, as its key may change.
    ASSERT_TRUE(goodsclass::MoveClass(11, 6, MovePosition::After).ok());
    EXPECT_EQ(parentOf(keyOfName("top")), 2);
    // One above 1000105, the code "s" has just received.
    EXPECT_EQ(code(keyOfName("top")), "1000106");
}

TEST_F(GoodsClassTest, ModelShowsTheTreeMarksTheCurrentClassAndChecksDrops) {
    addClass(3, 1, QStringLiteral("1001"), QStringLiteral("感冒药"));
    addClass(4, 3, QStringLiteral("1001100"), QStringLiteral("颗粒"));
    // addClass stores an empty quick code, so one is set here for the prefix search. "gm" finds it
    // although it is stored in capitals, and "颗" finds class 4 by its name.
    exec("update jxc_goodsclass set gc_jm = 'GMY' where gc_key = 3");
    GoodsClassTreeModel m;
    m.reload();
    // The root is the single row of the top level; the classes are rows below it.
    ASSERT_EQ(m.rowCount(), 1);
    const QModelIndex root = m.rootIndex();
    EXPECT_EQ(m.data(root).toString(), "所有类别");
    ASSERT_EQ(m.rowCount(root), 2);  // 默认类别, 感冒药 by key
    EXPECT_EQ(m.data(m.index(0, 0, root)).toString(), "默认类别");
    EXPECT_EQ(m.firstClassIndex(), m.index(0, 0, root));
    EXPECT_EQ(m.keyOf(m.findByPrefix(QStringLiteral("gm"))), 3);
    EXPECT_EQ(m.keyOf(m.findByPrefix(QStringLiteral("颗"))), 4);
    EXPECT_FALSE(m.findByPrefix(QStringLiteral("所有")).isValid());  // never the root

    m.setCurrentKey(4);
    const QModelIndex current = m.indexOfKey(4);
    EXPECT_TRUE(m.data(current, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m.data(current, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Other classes return no font at all, which leaves them to the view's default look.
    EXPECT_FALSE(m.data(m.indexOfKey(3), Qt::FontRole).isValid());

    // An edit in the tree is a rename in the table, and the model's own row gets the new quick
    // code as well.
    ASSERT_TRUE(m.setData(current, QStringLiteral("片剂")));
    EXPECT_EQ(scalar("select gc_name from jxc_goodsclass where gc_key = 4"), "片剂");
    EXPECT_EQ(m.row(4)->quickCode, "PJ");

    m.setDragEnabled(true);
    // mimeData hands the object over to the caller, so the test has to delete it.
    std::unique_ptr<QMimeData> drag(m.mimeData({current}));
    // Class 4 is two levels down and class 2 one, so this drop goes nearer to the root; a drop of
    // 4 onto itself does not.
    EXPECT_TRUE(m.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, m.indexOfKey(2)));
    EXPECT_FALSE(m.canDropMimeData(drag.get(), Qt::MoveAction, -1, -1, m.indexOfKey(4)));
    std::unique_ptr<QMimeData> dragTop(m.mimeData({m.indexOfKey(3)}));
    EXPECT_FALSE(m.canDropMimeData(dragTop.get(), Qt::MoveAction, -1, -1, m.indexOfKey(2)));  // same depth
    // Row and column -1 mean a drop on the item itself, not between two items. Events are
    // processed before the checks, so that work the drop leaves queued is done by then.
    m.dropMimeData(drag.get(), Qt::MoveAction, -1, -1, m.indexOfKey(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(parentOf(4), 2);
    // Indexes are fetched again by key, since a plain QModelIndex such as "current" must not be
    // kept across a change of the model.
    EXPECT_EQ(m.parent(m.indexOfKey(4)), m.indexOfKey(2));
    // The mark of the current class is held by key and so survives the move.
    EXPECT_EQ(m.currentKey(), 4);
}

}  // namespace
