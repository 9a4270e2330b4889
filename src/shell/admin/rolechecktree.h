// A tree of check boxes in two levels: group nodes with their items. Ticking
// a group ticks all its items; a group shows ticked, unticked or partly
// ticked after its items. Each group reads and writes its items' states as
// one string of '0'/'1' in item order (the shape of the rights strings), and
// the widget is kept generic so that any form that needs a check tree of
// groups can use it.
#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace shell {

class CheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CheckTree(QWidget* parent = nullptr);

    // Removes every node.
    void clearTree();
    // Appends a group node with its items (all unticked); returns its index.
    int addGroup(const QString& caption, const QStringList& items);
    int groupCount() const { return topLevelItemCount(); }
    int itemCount(int group) const;
    QTreeWidgetItem* groupNode(int group) const { return topLevelItem(group); }
    QTreeWidgetItem* itemNode(int group, int item) const;
    // The item node with that caption in the group (nullptr when none).
    QTreeWidgetItem* findItem(int group, const QString& caption) const;

    bool isItemChecked(int group, int item) const;
    void setItemChecked(int group, int item, bool checked);
    // Every node of the tree.
    void setAllChecked(bool checked);
    int checkedCount() const;

    // '1' for a ticked item and '0' otherwise, one character per item.
    QString groupBits(int group) const;
    // Ticks the items whose position holds '1'; items beyond the end of the
    // string, and positions holding anything else, are unticked.
    void setGroupBits(int group, const QString& bits);
};

}  // namespace shell
