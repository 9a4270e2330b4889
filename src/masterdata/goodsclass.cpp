/*
 * Keeps the class tree and the class codes in step with the goods that refer to them. Most changes
 * load the whole table into a Tree, decide on that snapshot and then write single rows; the
 * snapshot does not follow the writes. Two notions of "below" exist side by side: by parent key,
 * and by code prefix. The simple moves change only the parent key, so the two can drift apart, and
 * deleting and the full move therefore look at both. Every change runs in one transaction and
 * commits only after its last write.
 */
#include "masterdata/goodsclass.h"

#include "data/dbo.h"
#include "masterdata/sqlprefix.h"
#include "services/core/codes.h"
#include "services/core/lookups.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace goodsclass {

namespace {

// rowOf reads the columns by position, so this list and rowOf must change together.
const QString kSelectClasses =
    QStringLiteral("select id, gc_key, gc_pid, gc_cid, gc_sn, gc_name, gc_jm from jxc_goodsclass");

ClassRow rowOf(const db::Row& r) {
    ClassRow c;
    c.id = r.value(0).toInt();
    c.key = r.value(1).toInt();
    c.parentKey = r.value(2).toInt();
    c.classId = r.value(3).toInt();
    c.code = db::valueText(r.value(4));
    c.name = db::valueText(r.value(5));
    c.quickCode = db::valueText(r.value(6));
    return c;
}

// The classes of a loaded table by key (the first row of a key wins, as the
// tree shows it).
class Tree {
public:
    // The index holds only the first row of each key. LoadClasses sorts by key and then id, so
    // that is the row with the lowest id, the same one ClassByKey picks.
    explicit Tree(QVector<ClassRow> rows) : m_rows(std::move(rows)) {
        for (int i = 0; i < m_rows.size(); ++i)
            if (!m_byKey.contains(m_rows[i].key)) m_byKey.insert(m_rows[i].key, i);
    }
    const QVector<ClassRow>& rows() const { return m_rows; }
    // The pointer leads into m_rows and is valid only while this Tree lives. An unknown key gives
    // null.
    const ClassRow* find(int key) const {
        const auto it = m_byKey.find(key);
        return it == m_byKey.end() ? nullptr : &m_rows[*it];
    }
    // Children of a key, by key.
    QVector<const ClassRow*> children(int key) const {
        // A row that names itself as its parent is left out, so it cannot appear as its own child.
        QVector<const ClassRow*> out;
        for (const auto& r : m_rows)
            if (r.parentKey == key && r.key != key) out << &r;
        return out;
    }
    // Steps from the root (0 for the root); a broken chain stops counting.
    int depth(int key) const {
        // An unknown key also gives 0. The seen set ends the walk when parent keys form a loop;
        // without it the loop would never end.
        int d = 0;
        QSet<int> seen;
        for (const ClassRow* r = find(key); r && !r->isRoot() && !seen.contains(r->key); r = find(r->parentKey)) {
            seen.insert(r->key);
            ++d;
        }
        return d;
    }
    // True when `key` is `ancestor` or lies below it in the tree.
    bool within(int key, int ancestor) const {
        // The walk goes upwards from key, so the test costs one chain and not a whole subtree.
        QSet<int> seen;
        for (const ClassRow* r = find(key); r && !seen.contains(r->key); r = find(r->parentKey)) {
            if (r->key == ancestor) return true;
            seen.insert(r->key);
        }
        return false;
    }
    // The class and every class below it in the tree.
    QVector<const ClassRow*> subtree(int key) const {
        QVector<const ClassRow*> out;
        QSet<int> seen;
        QVector<int> todo{key};
        // The class itself comes out first, its descendants in no promised order. Keys already
        // seen are skipped, so a loop in the parent keys ends and no class is listed twice.
        while (!todo.isEmpty()) {
            const int k = todo.takeLast();
            if (seen.contains(k)) continue;
            seen.insert(k);
            if (const ClassRow* r = find(k)) out << r;
            for (const ClassRow* c : children(k)) todo << c->key;
        }
        return out;
    }

private:
    QVector<ClassRow> m_rows;
    QHash<int, int> m_byKey;
};

Tree loadTree() { return Tree(LoadClasses()); }

bool goodsInClassCode(const QString& code) {
    QVariantList p;
    // BeginsWith adds its values to p, so p must be handed over before it is used. The prefix test
    // means that "1001" also finds goods in "1001003".
    const QString cond = masterdata::BeginsWith(QStringLiteral("gc_sn"), code, p);
    return !ExecScalar(QStringLiteral("select 1 from jxc_goods where ") + cond + QStringLiteral(" limit 1"), p).isEmpty();
}

void setParent(int id, int parentKey) {
    ExecSQL(QStringLiteral("update jxc_goodsclass set gc_pid = ? where id = ?"), {parentKey, id});
}

const QString kBuiltIn = QStringLiteral("该类别是系统内置类别，不能删除！");

}  // namespace

// The key order is relied on elsewhere: Tree.children returns siblings in it, and MoveClassDown
// takes the next one from it.
QVector<ClassRow> LoadClasses() {
    const db::ResultSet rs = MainDb()->select(kSelectClasses + QStringLiteral(" order by gc_key, id"), {});
    QVector<ClassRow> out;
    out.reserve(rs.rows.size());
    for (const auto& r : rs.rows) out << rowOf(r);
    return out;
}

ClassRow ClassByKey(int key) {
    const db::ResultSet rs =
        MainDb()->select(kSelectClasses + QStringLiteral(" where gc_key = ? order by id limit 1"), {key});
    return rs.rows.isEmpty() ? ClassRow{} : rowOf(rs.rows.front());
}

Outcome AddClass(int parentKey, int* newKey, const QString& name) {
    db::Transaction t(MainDb());
    const ClassRow parent = ClassByKey(parentKey);
    // ClassByKey answers a row with key 0 when the parent is missing, so this covers a parent
    // deleted in the meantime.
    if (parent.key == 0 || parentKey == 0) return Outcome::refused(QStringLiteral("请选择上级类别！"));
    // A parent code of 13 characters still takes a child, whose code then has 16; a parent with 16
    // is refused.
    if (parent.code.size() >= kDeepestCodeLength)
        return Outcome::refused(QStringLiteral("该类别层数已到底层，不能添加下级类别！"));
    // A blank name falls back to the default and a long one is cut, whereas RenameClass refuses
    // both.
    const QString n = name.trimmed().isEmpty() ? kNewClassName : name.trimmed().left(kNameLength);
    int key = ExecScalar(QStringLiteral("select coalesce(max(gc_key), 0) + 1 from jxc_goodsclass")).toInt();
    // Class IDs begin goods codes: an ID of 20, 30, ... would make its goods
    // codes begin like those of class 2, 3, ...
    if (key > 10 && key % 10 == 0) ++key;
    // The row goes in with an empty code first; the code is then requested by key and filled in by
    // the update below. Both steps share the transaction, so a class without its code is never
    // committed.
    ExecSQL(QStringLiteral("insert into jxc_goodsclass (gc_name, gc_key, gc_pid, gc_cid, gc_sn, gc_jm) "
                           "values (?, ?, ?, ?, '', '')"),
            {n, key, parentKey, key});
    const QString code = NextGoodsClassCode(QString::number(key));
    ExecSQL(QStringLiteral("update jxc_goodsclass set gc_sn = ?, gc_jm = ? where gc_key = ?"),
            {code, GetPinyinInitials(n), key});
    t.commit();
    // Set only after the commit, so a refused call leaves the caller's variable untouched.
    if (newKey) *newKey = key;
    return Outcome::done();
}

Outcome RenameClass(int key, const QString& name) {
    const QString n = name.trimmed();
    if (n.isEmpty()) return Outcome::refused(QStringLiteral("类别名称必须填写！"));
    if (n.size() > kNameLength)
        return Outcome::refused(QStringLiteral("类别名称不能超过%1个字符！").arg(kNameLength));
    db::Transaction t(MainDb());
    if (ClassByKey(key).key == 0) return Outcome::refused(QStringLiteral("请选择类别！"));
    // Goods refer to the class by code and class ID, neither of which changes here, so no goods
    // row needs an update.
    ExecSQL(QStringLiteral("update jxc_goodsclass set gc_name = ?, gc_jm = ? where gc_key = ?"),
            {n, GetPinyinInitials(n), key});
    t.commit();
    return Outcome::done();
}

namespace {

Outcome deleteRefusal(const Tree& tree, int key) {
    const ClassRow* c = tree.find(key);
    if (!c) return Outcome::refused(QStringLiteral("请选择类别！"));
    // The root and the default class are protected here as the class to delete, and again in the
    // loop as descendants: moving the default class under another must not make it deletable.
    if (c->isRoot() || c->key == kRootKey || c->code == kDefaultClassCode) return Outcome::refused(kBuiltIn);
    // Goods of the class, of the classes its code heads, and of every class
    // below it in the tree (a class moved up or down keeps its code).
    for (const ClassRow* r : tree.subtree(key)) {
        if (r->code == kDefaultClassCode || r->key == kRootKey) return Outcome::refused(kBuiltIn);
        // The prefix test also finds goods of classes that were moved elsewhere in the tree but
        // still carry a code beginning with this one.
        if (goodsInClassCode(r->code)) return Outcome::refused(QStringLiteral("该类别下有商品信息，不能删除！"));
    }
    return Outcome::done();
}

}  // namespace

Checks DeleteClassChecks(int key) {
    const Outcome refusal = deleteRefusal(loadTree(), key);
    if (!refusal.ok()) return Checks::refuse(refusal);
    return {Outcome::done(), {QStringLiteral("您确定要删除当前类别吗?")}};
}

Outcome DeleteClass(int key) {
    db::Transaction t(MainDb());
    // The tree is loaded and checked again, because goods or classes may have been added between
    // the question and the answer.
    const Tree tree = loadTree();
    const Outcome refusal = deleteRefusal(tree, key);
    if (!refusal.ok()) return refusal;
    // Rows are deleted by row id, from the same snapshot that was just checked.
    for (const ClassRow* r : tree.subtree(key))
        ExecSQL(QStringLiteral("delete from jxc_goodsclass where id = ?"), {r->id});
    t.commit();
    return Outcome::done();
}

Outcome MoveClassUp(int key) {
    db::Transaction t(MainDb());
    const Tree tree = loadTree();
    const ClassRow* c = tree.find(key);
    if (!c || c->isRoot()) return Outcome::done();
    const ClassRow* parent = tree.find(c->parentKey);
    // A class directly below the root is already at the top, so this is a quiet success with
    // nothing written.
    if (!parent || parent->isRoot()) return Outcome::done();
    setParent(c->id, parent->parentKey);
    t.commit();
    return Outcome::done();
}

Outcome MoveClassDown(int key) {
    db::Transaction t(MainDb());
    const Tree tree = loadTree();
    const ClassRow* c = tree.find(key);
    if (!c || c->isRoot()) return Outcome::done();
    // Both calls return pointers into the same tree, which is why indexOf can find c by address.
    const auto siblings = tree.children(c->parentKey);
    const int at = siblings.indexOf(c);
    const ClassRow* target = nullptr;
    // With siblings 2, 5 and 7, class 5 goes under 7, and 7, being the last, goes under 5. An only
    // child has no target and stays.
    if (at >= 0 && at + 1 < siblings.size())
        target = siblings[at + 1];
    else if (at > 0)
        target = siblings[at - 1];
    if (!target) return Outcome::done();
    setParent(c->id, target->key);
    t.commit();
    return Outcome::done();
}

bool CanDropClass(int key, int targetKey) {
    const Tree tree = loadTree();
    const ClassRow* c = tree.find(key);
    const ClassRow* target = tree.find(targetKey);
    // The target must be strictly nearer the root: a class at depth 3 can be dropped on one at
    // depth 1 or 2, but not on a sibling. The last test keeps a class from landing below itself.
    return c && target && !c->isRoot() && key != targetKey && tree.depth(targetKey) < tree.depth(key) &&
           !tree.within(targetKey, key);
}

Outcome DropClass(int key, int targetKey) {
    db::Transaction t(MainDb());
    // Asked again inside the transaction, since the tree may have changed since the caller's own
    // test.
    if (!CanDropClass(key, targetKey)) return Outcome::refused(QStringLiteral("不能移动到该类别下！"));
    setParent(ClassByKey(key).id, targetKey);
    t.commit();
    return Outcome::done();
}

namespace {

// Every class whose code begins with `from` gets `to` in its place, and the
// goods of those classes follow.
void recode(const QString& from, const QString& to) {
    // substr counts from 1, so the tail starts one past the old prefix. From "1002" to "1001003",
    // the code "1002005" keeps "005" from position 5 on and becomes "1001003005".
    QVariantList p{to, int(from.size()) + 1};
    const QString cond = masterdata::BeginsWith(QStringLiteral("gc_sn"), from, p);
    // The goods must go first: the subquery finds their classes by the old codes, which the second
    // statement replaces. Goods whose code has no class row are left as they are.
    ExecSQL(QStringLiteral("update jxc_goods set gc_sn = ? || substr(gc_sn, ?) "
                           "where gc_sn in (select gc_sn from jxc_goodsclass where ") +
                cond + QLatin1Char(')'),
            p);
    ExecSQL(QStringLiteral("update jxc_goodsclass set gc_sn = ? || substr(gc_sn, ?) where ") + cond, p);
}

// The classes whose code begins with the code (the class and those it heads).
QVector<const ClassRow*> codeSubtree(const Tree& tree, const QString& code) {
    QVector<const ClassRow*> out;
    // This goes by code, not by parent key, so it lists the same classes that recode will change.
    // A class that was only moved up in the tree still counts as headed by its old code.
    for (const auto& r : tree.rows())
        if (r.code.startsWith(code)) out << &r;
    return out;
}

}  // namespace

Outcome MoveClass(int sourceKey, int targetKey, MovePosition position) {
    db::Transaction t(MainDb());
    const Tree tree = loadTree();
    const ClassRow* s = tree.find(sourceKey);
    const ClassRow* target = tree.find(targetKey);
    if (!s || s->isRoot() || s->code.isEmpty()) return Outcome::refused(QStringLiteral("请选择类别！"));
    if (!target) return Outcome::refused(QStringLiteral("请选择目标类别！"));
    if (target->code == s->code)
        return Outcome::refused(QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！"));
    // Under or beside a class of its own subtree the class would hang below
    // itself and drop out of the tree with all it holds.
    if (tree.within(target->key, s->key) || target->code.startsWith(s->code))
        return Outcome::refused(QStringLiteral("类别不能移动到它自己的下级类别！"));
    if (target->code.isEmpty() && position != MovePosition::Child)
        return Outcome::refused(QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！"));

    const auto moved = codeSubtree(tree, s->code);
    if (position == MovePosition::Child) {
        // The two code lengths are added: a moved code of 10 characters under a target of 4 gives
        // 14 and passes, while one of 13 gives 17 and is refused.
        for (const ClassRow* r : moved)
            if (r->code.size() + target->code.size() > kDeepestCodeLength - 1)
                return Outcome::refused(QStringLiteral("类别‘") + r->name +
                                        QStringLiteral("’ 层数移动之后超过底层，不能移动到下级类别！"));
    } else {
        // Beside the target the class takes a code under the target's parent.
        const ClassRow* parent = tree.find(target->parentKey);
        // A top code has 4 characters and each level adds 3. With a parent code of 7 the class
        // gets 10; if its own code had 4, a descendant of 10 ends at 16 and passes, while one of
        // 13 would reach 19 and is refused.
        const int newLength = (!parent || parent->isRoot()) ? 4 : int(parent->code.size()) + 3;
        for (const ClassRow* r : moved)
            if (newLength + r->code.size() - s->code.size() > kDeepestCodeLength)
                return Outcome::refused(QStringLiteral("类别‘") + r->name +
                                        QStringLiteral("’ 层数移动之后超过底层，不能移动到同级类别！"));
    }

    int newKey = s->key;
    if (position == MovePosition::Child) {
        setParent(s->id, target->key);
    } else {
        // Siblings are shown in key order: the classes between the two keys
        // shift by one and the class takes the freed key next to the target.
        const int sk = s->key, tk = target->key;
        // Moving key 5 after 8 shifts 6..8 down to 5..7 and gives the class 8; moving 8 after 5
        // shifts 6..7 up to 7..8 and gives it 6. Moving 5 before 8 shifts 6..7 down and gives it
        // 7; moving 8 before 5 shifts 5..7 up and gives it 5. When no key needs to shift, lo is
        // above hi and the range is empty.
        int lo = 0, hi = 0, shift = 0;
        if (position == MovePosition::After) {
            if (sk < tk) { lo = sk + 1; hi = tk; shift = -1; newKey = tk; }
            else { lo = tk + 1; hi = sk - 1; shift = 1; newKey = tk + 1; }
        } else {
            if (sk < tk) { lo = sk + 1; hi = tk - 1; shift = -1; newKey = tk - 1; }
            else { lo = tk; hi = sk - 1; shift = 1; newKey = tk; }
        }
        // Keys are numbered across the whole tree, so classes of other branches inside the range
        // shift too; their order among themselves stays the same.
        auto mapped = [&](int k) {
            if (k == sk) return newKey;
            return (k >= lo && k <= hi) ? k + shift : k;
        };
        for (const auto& r : tree.rows()) {
            const int key = mapped(r.key);
            const int parent = r.id == s->id ? target->parentKey : mapped(r.parentKey);
            // Rows are addressed by row id because two classes can share a key for a moment during
            // the loop. Rows that do not change are skipped.
            if (key != r.key || parent != r.parentKey)
                ExecSQL(QStringLiteral("update jxc_goodsclass set gc_key = ?, gc_pid = ? where id = ?"),
                        {key, parent, r.id});
        }
    }
    // This comes last, so the new code is requested once the new key and parent are written.
    // s->code still holds the old code, as the snapshot did not change. For a move to child,
    // newKey is the class's present key.
    recode(s->code, NextGoodsClassCode(QString::number(newKey)));
    t.commit();
    return Outcome::done();
}

}  // namespace goodsclass
