/*
 * Holds the goods classes as a tree of nodes for Qt's item views, with renaming and drag-and-drop
 * that go through the goodsclass services. build() turns the flat rows into linked nodes, and
 * model indexes carry raw pointers to them, so a rebuild must stay between beginResetModel() and
 * endResetModel(). The current class is kept as a key, not a pointer, and thus survives a rebuild.
 * Refusals leave the model as it was and go out through the refused signal.
 */
#include "masterdata/classtreemodel.h"

#include <functional>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMimeData>
#include <QSet>
#include <QTreeView>

namespace {
const QString kMime = QStringLiteral("application/x-stockara-goodsclass");
}

// m_nodes owns the nodes; parent, children and the key map are plain pointers into it, valid until
// the next build(). indexInParent must equal the node's place in its list, as indexOfNode() uses
// it as the row.
struct GoodsClassTreeModel::Node {
    goodsclass::ClassRow row;
    Node* parent = nullptr;
    QVector<Node*> children;
    int indexInParent = 0;
};

GoodsClassTreeModel::GoodsClassTreeModel(QObject* parent) : QAbstractItemModel(parent) {}
GoodsClassTreeModel::~GoodsClassTreeModel() = default;

void GoodsClassTreeModel::reload() {
    beginResetModel();
    build(goodsclass::LoadClasses());
    // Settled before endResetModel(), since handlers of modelReset ask for the current key and
    // must not get a class that is gone.
    if (!m_byKey.contains(m_current)) m_current = 0;
    endResetModel();
}

void GoodsClassTreeModel::build(const QVector<goodsclass::ClassRow>& rows) {
    m_nodes.clear();
    m_top.clear();
    m_byKey.clear();
    // Two passes: a row may name a parent that comes later, so the map has to be complete before
    // nodes are linked.
    for (const auto& r : rows) {
        if (m_byKey.contains(r.key)) continue;  // a repeated key: the first row is the class
        auto n = std::make_shared<Node>();
        n->row = r;
        m_byKey.insert(r.key, n.get());
        m_nodes << n;
    }
    // Rows come in key order, so children end up in key order too. A parent
    // chain that loops or leads nowhere puts the node at the top.
    for (const auto& n : m_nodes) {
        Node* p = n->row.isRoot() ? nullptr : m_byKey.value(n->row.parentKey);
        QSet<const Node*> seen{n.get()};
        // Walks up by the rows' parent keys, not the links made so far. If A names B and B names
        // A, the walk from A meets A again and puts it at the top, and B likewise. With an unknown
        // parent the node itself goes to the top, while its children stay below it.
        for (const Node* a = p; a;) {
            if (seen.contains(a)) {
                p = nullptr;
                break;
            }
            seen.insert(a);
            a = a->row.isRoot() ? nullptr : m_byKey.value(a->row.parentKey);
        }
        n->parent = p;
        QVector<Node*>& list = p ? p->children : m_top;
        n->indexInParent = list.size();
        list << n.get();
    }
}

QModelIndex GoodsClassTreeModel::indexOfNode(const Node* n) const {
    return n ? createIndex(n->indexInParent, 0, const_cast<Node*>(n)) : QModelIndex();
}

GoodsClassTreeModel::Node* GoodsClassTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex GoodsClassTreeModel::indexOfKey(int key) const { return indexOfNode(m_byKey.value(key)); }

int GoodsClassTreeModel::keyOf(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    return n ? n->row.key : 0;
}

// The pointer refers into the node and is good until the next rebuild.
const goodsclass::ClassRow* GoodsClassTreeModel::row(int key) const {
    const Node* n = m_byKey.value(key);
    return n ? &n->row : nullptr;
}

QModelIndex GoodsClassTreeModel::rootIndex() const {
    // Without a proper root row the first top node stands in; with no classes the index is
    // invalid.
    if (const Node* n = m_byKey.value(goodsclass::kRootKey); n && n->row.isRoot()) return indexOfNode(n);
    return m_top.isEmpty() ? QModelIndex() : indexOfNode(m_top.front());
}

QModelIndex GoodsClassTreeModel::firstClassIndex() const {
    const QModelIndex root = rootIndex();
    const Node* n = nodeOf(root);
    if (n && !n->children.isEmpty()) return indexOfNode(n->children.front());
    return root;
}

// Searches depth first: a root with A (A1, A2) and B gives A1. A root without children doesn't
// count as a leaf, so a tree of just the root gives an invalid index.
QModelIndex GoodsClassTreeModel::firstLeafIndex() const {
    std::function<QModelIndex(const QModelIndex&)> below = [&](const QModelIndex& parent) -> QModelIndex {
        for (int r = 0; r < rowCount(parent); ++r) {
            const QModelIndex i = index(r, 0, parent);
            if (rowCount(i) == 0 && !(row(i) && row(i)->isRoot())) return i;
            const QModelIndex leaf = below(i);
            if (leaf.isValid()) return leaf;
        }
        return {};
    };
    return below({});
}

QModelIndex GoodsClassTreeModel::findByPrefix(const QString& text) const {
    // Every text starts with the empty one, so without this test the first class would match.
    if (text.isEmpty()) return {};
    for (const auto& n : m_nodes) {
        if (n->row.isRoot()) continue;
        // The quick code matches in either case, the name only as typed. Nodes are tried in row
        // order, which need not be the order on screen.
        if (n->row.quickCode.startsWith(text, Qt::CaseInsensitive) || n->row.name.startsWith(text))
            return indexOfNode(n.get());
    }
    return {};
}

QModelIndex GoodsClassTreeModel::indexOfCode(const QString& code) const {
    for (const auto& n : m_nodes)
        if (n->row.code == code) return indexOfNode(n.get());
    return {};
}

void GoodsClassTreeModel::setCurrentKey(int key) {
    if (key == m_current) return;
    const QModelIndex before = indexOfKey(m_current);
    // Set between the two signals' lookups: the old index needs the old key, yet data() must
    // already answer with the new one when the views repaint.
    m_current = key;
    if (before.isValid()) emit dataChanged(before, before, {Qt::FontRole, Qt::ForegroundRole});
    const QModelIndex now = indexOfKey(key);
    if (now.isValid()) emit dataChanged(now, now, {Qt::FontRole, Qt::ForegroundRole});
}

void GoodsClassTreeModel::setIcons(const QIcon& leaf, const QIcon& folder) {
    m_leaf = leaf;
    m_folder = folder;
}

QModelIndex GoodsClassTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const QVector<Node*>& list = parent.isValid() ? nodeOf(parent)->children : m_top;
    return row < list.size() ? indexOfNode(list[row]) : QModelIndex();
}

QModelIndex GoodsClassTreeModel::parent(const QModelIndex& child) const {
    const Node* n = nodeOf(child);
    return n ? indexOfNode(n->parent) : QModelIndex();
}

int GoodsClassTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0) return 0;
    return parent.isValid() ? nodeOf(parent)->children.size() : m_top.size();
}

int GoodsClassTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant GoodsClassTreeModel::data(const QModelIndex& index, int role) const {
    const Node* n = nodeOf(index);
    if (!n) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return n->row.name;
    case Qt::ToolTipRole:
        return n->row.code;
    case Qt::DecorationRole: {
        const QIcon& icon = n->children.isEmpty() ? m_leaf : m_folder;
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    case Qt::FontRole:
        if (n->row.key == m_current) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        return n->row.key == m_current ? QVariant(QColor(Qt::red)) : QVariant();
    default:
        return {};
    }
}

bool GoodsClassTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Node* n = nodeOf(index);
    if (!n || role != Qt::EditRole) return false;
    const QString name = value.toString();
    // An unchanged name ends the edit without calling the service or announcing a change.
    if (name == n->row.name) return false;
    const Outcome o = goodsclass::RenameClass(n->row.key, name);
    if (!o.ok()) {
        emit refused(o);
        return false;
    }
    // Changed in place: an editor of the view may still refer to the node.
    const goodsclass::ClassRow stored = goodsclass::ClassByKey(n->row.key);
    n->row.name = stored.name;
    n->row.quickCode = stored.quickCode;
    emit dataChanged(index, index);
    emit classesChanged();
    return true;
}

Qt::ItemFlags GoodsClassTreeModel::flags(const QModelIndex& index) const {
    const Node* n = nodeOf(index);
    // An invalid index is the empty area of the view. It takes drops by its flags, but
    // canDropMimeData() refuses them for want of a parent.
    if (!n) return m_drag ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!n->row.isRoot()) f |= Qt::ItemIsEditable;
    if (m_drag) {
        f |= Qt::ItemIsDropEnabled;
        if (!n->row.isRoot()) f |= Qt::ItemIsDragEnabled;
    }
    return f;
}

QStringList GoodsClassTreeModel::mimeTypes() const { return {kMime}; }

QMimeData* GoodsClassTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (indexes.isEmpty()) return nullptr;
    auto* d = new QMimeData;
    d->setData(kMime, QByteArray::number(keyOf(indexes.front())));
    return d;
}

int GoodsClassTreeModel::keyFromMime(const QMimeData* data) const {
    // Foreign data gives 0, as does text that is no number; canDropMimeData() then finds no
    // dragged class.
    if (!data || !data->hasFormat(kMime)) return 0;
    return data->data(kMime).toInt();
}

namespace {
// Top nodes have depth 0. A class at depth 2 may thus go onto one at depth 1 or 0, but not onto
// another at depth 2.
int depthOf(const QModelIndex& i) {
    int d = 0;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) ++d;
    return d;
}
}  // namespace

bool GoodsClassTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                          const QModelIndex& parent) const {
    // A descendant is deeper than its ancestor, so the depth test also keeps a class from landing
    // inside its own branch and closing a loop.
    const int key = keyFromMime(data);
    const QModelIndex from = indexOfKey(key);
    // Only onto a class nearer the root than the dragged one.
    return m_drag && action == Qt::MoveAction && from.isValid() && parent.isValid() && keyOf(parent) != key &&
           depthOf(parent) < depthOf(from);
}

bool GoodsClassTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                       const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    // DropClass gets just the two keys; the row within the target isn't passed on.
    const Outcome o = goodsclass::DropClass(keyFromMime(data), keyOf(parent));
    if (!o.ok()) {
        emit refused(o);
        return false;
    }
    // The view is still inside its drop handler: rebuild once it has left.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The reset lets the view restore its current class, and classesChanged follows once
            // the new tree stands.
            reload();
            emit classesChanged();
        },
        Qt::QueuedConnection);
    // The move is done here; the view must not remove the dragged row itself.
    return false;
}

void ShowClassesAtFirstLeaf(QTreeView* tree, GoodsClassTreeModel* model) {
    // Keeps the jump to the leaf from reaching listeners as a selection. The model isn't told
    // either, so its current key is set by hand below; with no leaf it becomes 0.
    const QSignalBlocker block(tree->selectionModel());
    model->reload();
    tree->expandAll();
    const QModelIndex leaf = model->firstLeafIndex();
    tree->setCurrentIndex(leaf);
    model->setCurrentKey(model->keyOf(leaf));
}

#include "moc_classtreemodel.cpp"
