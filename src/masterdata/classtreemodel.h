// The goods-class tree as an item model: every class of jxc_goodsclass by
// key, under its parent by gc_pid, siblings in key order. The current class
// is drawn bold and red; classes with children show the folder icon, the
// others the leaf icon. Renaming in place and drag and drop go through the
// class changes of goodsclass.h; a refusal is handed to `refused`.
//
// The model reads the whole table (a shop has some hundreds of classes) and
// is reloaded after every change.
#pragma once

#include "masterdata/goodsclass.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QVector>
#include <memory>

class GoodsClassTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit GoodsClassTreeModel(QObject* parent = nullptr);
    ~GoodsClassTreeModel() override;

    // Reads the classes again; the current class stays current while it exists.
    void reload();
    bool isEmpty() const { return m_nodes.isEmpty(); }
    int classCount() const { return m_nodes.size(); }

    // Lookups.
    QModelIndex indexOfKey(int key) const;
    int keyOf(const QModelIndex& index) const;  // 0 for an invalid index
    const goodsclass::ClassRow* row(int key) const;
    const goodsclass::ClassRow* row(const QModelIndex& index) const { return row(keyOf(index)); }
    QModelIndex rootIndex() const;  // the root class "所有类别" (or the first top node)
    // The first node below the root ("the second node"); the root when it is alone.
    QModelIndex firstClassIndex() const;
    // The first class other than the root whose quick code or name begins
    // with the text (quick codes without regard to case); invalid when none.
    QModelIndex findByPrefix(const QString& text) const;
    // The first class without children (not the root), in tree order;
    // invalid when none.
    QModelIndex firstLeafIndex() const;
    // The first class with exactly this code; invalid when none.
    QModelIndex indexOfCode(const QString& code) const;

    // The class drawn bold and red.
    int currentKey() const { return m_current; }
    void setCurrentKey(int key);

    // Whether nodes may be dragged (the register's "拖动栏目" switch).
    void setDragEnabled(bool on) { m_drag = on; }
    bool dragEnabled() const { return m_drag; }
    void setIcons(const QIcon& leaf, const QIcon& folder);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // A rename or a drop was refused; the view shows the text.
    void refused(const Outcome& outcome);
    // The table changed through the model (rename, drop).
    void classesChanged();

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* n) const;
    void build(const QVector<goodsclass::ClassRow>& rows);
    int keyFromMime(const QMimeData* data) const;

    QVector<std::shared_ptr<Node>> m_nodes;  // every class
    QVector<Node*> m_top;                    // nodes without a parent in the table
    QHash<int, Node*> m_byKey;
    int m_current = 0;
    bool m_drag = false;
    QIcon m_leaf;
    QIcon m_folder;
};

class QTreeView;
// Reads the classes again into the tree (expanded) and makes the first class
// without children current, drawn bold and red; the pickers' class page.
void ShowClassesAtFirstLeaf(QTreeView* tree, GoodsClassTreeModel* model);
