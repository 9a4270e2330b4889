/*
 * Shows the goods classes as a tree and runs the operations on the current class. The view and the
 * model both hold a current class: a selection change passes the view's key to the model, which
 * draws it, and after a model reset the model's key restores the view's selection. Adding,
 * deleting and moving call the goodsclass services and end in afterChange(), while renaming and
 * dropping are carried out by the model, whose signals are passed on.
 */
#include "masterdata/classtree.h"

#include "forms/outcomebox.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>

GoodsClassTree::GoodsClassTree(QWidget* parent) : QTreeView(parent), m_model(new GoodsClassTreeModel(this)) {
    setObjectName(QStringLiteral("TreeView"));
    m_model->setIcons(style()->standardIcon(QStyle::SP_FileIcon), style()->standardIcon(QStyle::SP_DirIcon));
    setModel(m_model);
    header()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // InternalMove switches dragging and dropping on by itself, so both are switched off after it;
    // setDragMode() turns them on later.
    setDragEnabled(false);
    setAcceptDrops(false);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenuClass"));
    auto make = [this](const char* name, auto slot) {
        // The tree as parent matters twice: clearing the menu doesn't delete these actions, and
        // updateActions() tells them from the form's own by it.
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_create = make("btnClassAdd", [this] { createClass(); });
    m_rename = make("btnClassRename", [this] { renameClass(); });
    m_delete = make("btnClassDel", [this] { deleteClass(); });
    m_up = make("btnClassUp", [this] { moveUp(); });
    m_down = make("btnClassDown", [this] { moveDown(); });
    m_drag = make("btnClassDrag", [this] { setDragMode(m_drag->isChecked()); });
    m_drag->setCheckable(true);
    connect(m_menu, &QMenu::aboutToShow, this, &GoodsClassTree::updateActions);

    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would miss its signals.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        m_model->setCurrentKey(m_model->keyOf(now));
        emit classSelected(m_model->keyOf(now));
    });
    connect(this, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { emit classActivated(m_model->keyOf(i)); });
    connect(m_model, &GoodsClassTreeModel::refused, this, &GoodsClassTree::showRefusal);
    connect(m_model, &GoodsClassTreeModel::classesChanged, this, &GoodsClassTree::classesChanged);
    // A reset (a drop, a reload) forgets the view's current node: put it back.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        expand(m_model->rootIndex());
        const int key = m_model->currentKey();
        if (key != 0) selectKey(key);
    });
}

// A null entry stands for a separator. The menu is empty until this is called, and
// contextMenuEvent() then shows nothing.
void GoodsClassTree::setMenuActions(const QList<QAction*>& actions) {
    m_menu->clear();
    for (QAction* a : actions) {
        if (a)
            m_menu->addAction(a);
        else
            m_menu->addSeparator();
    }
}

void GoodsClassTree::reload() {
    // Taken before the reload, because the reset clears the view's current index.
    const int key = currentKey();
    m_model->reload();
    expand(m_model->rootIndex());
    if (!selectKey(key)) m_model->setCurrentKey(0);
}

int GoodsClassTree::currentKey() const { return m_model->keyOf(currentIndex()); }

const goodsclass::ClassRow* GoodsClassTree::currentClass() const { return m_model->row(currentKey()); }

bool GoodsClassTree::selectKey(int key) {
    const QModelIndex i = m_model->indexOfKey(key);
    if (!i.isValid()) return false;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) expand(p);
    setCurrentIndex(i);
    expand(i);
    scrollTo(i);
    // Normally the selection signal has done this already. It counts when the index was current
    // before, since no signal comes then.
    m_model->setCurrentKey(key);
    return true;
}

void GoodsClassTree::selectRoot() { selectKey(m_model->keyOf(m_model->rootIndex())); }

void GoodsClassTree::selectFirstClass() { selectKey(m_model->keyOf(m_model->firstClassIndex())); }

bool GoodsClassTree::findClass(const QString& text) {
    const QModelIndex i = m_model->findByPrefix(text);
    return i.isValid() && selectKey(m_model->keyOf(i));
}

void GoodsClassTree::showRefusal(const Outcome& o) { ShowOutcome(o); }

// Takes the key to select afterwards: the new class, the moved one, or the parent of a deleted
// one. The model's reload() doesn't emit classesChanged, so it is emitted here.
void GoodsClassTree::afterChange(int key) {
    m_model->reload();
    expand(m_model->rootIndex());
    selectKey(key);
    emit classesChanged();
}

void GoodsClassTree::createClass() {
    const int parent = currentKey();
    if (parent == 0) return;
    int key = 0;
    const Outcome o = goodsclass::AddClass(parent, &key);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    afterChange(key);
}

void GoodsClassTree::renameClass() {
    const goodsclass::ClassRow* c = currentClass();
    if (!c || c->isRoot()) return;
    // In place: the model stores the new name when the editor closes.
    edit(currentIndex());
}

void GoodsClassTree::deleteClass() {
    const goodsclass::ClassRow* c = currentClass();
    if (!c) return;
    // Copied out because c points into a model node, and a reload frees the nodes.
    const int key = c->key;
    const int parent = c->parentKey;
    if (!PassChecks(goodsclass::DeleteClassChecks(key))) return;
    const Outcome o = goodsclass::DeleteClass(key);
    if (!o.ok()) {
        ShowOutcome(o);
        return;
    }
    afterChange(parent);
}

void GoodsClassTree::moveUp() {
    const int key = currentKey();
    if (key == 0) return;
    ShowOutcome(goodsclass::MoveClassUp(key));
    afterChange(key);
}

void GoodsClassTree::moveDown() {
    const int key = currentKey();
    if (key == 0) return;
    ShowOutcome(goodsclass::MoveClassDown(key));
    afterChange(key);
}

void GoodsClassTree::setDragMode(bool on) {
    // Keeps the menu tick right when a form calls this directly. setChecked() doesn't emit
    // triggered, so the action's handler isn't run again.
    m_drag->setChecked(on);
    // The model's switch governs item flags and drop checks, the view's the mouse handling;
    // dragging needs both.
    m_model->setDragEnabled(on);
    setDragEnabled(on);
    setAcceptDrops(on);
    viewport()->setAcceptDrops(on);
    setDropIndicatorShown(on);
}

void GoodsClassTree::updateActions() {
    const goodsclass::ClassRow* c = currentClass();
    const bool onClass = c && !c->isRoot();
    m_create->setEnabled(c != nullptr);
    for (QAction* a : {m_rename, m_delete, m_up, m_down, m_drag}) a->setEnabled(onClass);
    // Actions the form added follow the same rule.
    for (QAction* a : m_menu->actions())
        if (!a->isSeparator() && a != m_create && a->parent() != this) a->setEnabled(onClass);
}

void GoodsClassTree::contextMenuEvent(QContextMenuEvent* e) {
    const QModelIndex i = indexAt(e->pos());
    // The actions work on the current class, so the clicked one becomes current first; a click on
    // empty space keeps the old one.
    if (i.isValid()) setCurrentIndex(i);
    if (m_menu->isEmpty()) return;
    updateActions();
    m_menu->exec(e->globalPos());
}

#include "moc_classtree.cpp"
