// The goods-class tree as the forms show it: a tree view over
// GoodsClassTreeModel with the class menu (create, rename, delete and the
// moves), its questions and refusals in the system's boxes, the current
// class drawn bold and red, and the class search of the register.
//
// The menu holds the actions the form asks for, with its own captions
// (the register and the goods dialogs word them apart).
#pragma once

#include "platform/ui/guard.h"

#include "masterdata/classtreemodel.h"

#include <QTreeView>

class QAction;
class QMenu;

class GoodsClassTree : public QTreeView, protected ui::GuardedConnections {
    Q_OBJECT
public:
    explicit GoodsClassTree(QWidget* parent = nullptr);

    GoodsClassTreeModel* classModel() const { return m_model; }

    // The class actions; each works on the current class.
    QAction* createAction() const { return m_create; }
    QAction* renameAction() const { return m_rename; }
    QAction* deleteAction() const { return m_delete; }
    QAction* upAction() const { return m_up; }
    QAction* downAction() const { return m_down; }
    QAction* dragAction() const { return m_drag; }  // checkable: drag mode
    // The right-click menu with these actions (and any the form adds); on the
    // root only the create action stays enabled.
    QMenu* menu() const { return m_menu; }
    void setMenuActions(const QList<QAction*>& actions);

    // Reads the classes again, keeping the current class where it exists.
    void reload();
    // The current class (0 when none) and its row.
    int currentKey() const;
    const goodsclass::ClassRow* currentClass() const;
    // Makes the class current, expanded and in sight; false when it is not there.
    bool selectKey(int key);
    void selectRoot();
    // "The second node": the first class below the root, or the root alone.
    void selectFirstClass();
    // Finds the first class whose quick code or name begins with the text
    // and makes it current; false when none.
    bool findClass(const QString& text);

    // The class operations (the menu's handlers), callable by the forms.
    void createClass();
    void renameClass();
    void deleteClass();
    void moveUp();
    void moveDown();
    void setDragMode(bool on);

signals:
    // The current class changed (click, keys, selection by code).
    void classSelected(int key);
    // A class was double-clicked.
    void classActivated(int key);
    // The classes changed (added, renamed, deleted, moved).
    void classesChanged();

protected:
    using ui::GuardedConnections::connect;  // slots run under the exception guard
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void showRefusal(const Outcome& o);
    void updateActions();
    void afterChange(int selectKey);

    GoodsClassTreeModel* m_model;
    QMenu* m_menu;
    QAction* m_create;
    QAction* m_rename;
    QAction* m_delete;
    QAction* m_up;
    QAction* m_down;
    QAction* m_drag;
};
