/*
 * Shows groups of check boxes and turns the ticks of each group into a string of '0' and '1' and
 * back. addGroup builds the nodes, and Qt's auto-tristate flag keeps a group's box in step with
 * its items. The other methods address nodes by group and item index through groupNode and
 * itemNode, which give nullptr for an index out of range, so a bad index reads as unticked and
 * writes nothing.
 */
#include "shell/admin/rolechecktree.h"

#include <QHeaderView>

namespace shell {

CheckTree::CheckTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
}

void CheckTree::clearTree() { clear(); }

int CheckTree::addGroup(const QString& caption, const QStringList& items) {
    auto* g = new QTreeWidgetItem(this, QStringList{caption});
    // ItemIsAutoTristate makes Qt work out the group's state from its children and pass a tick on
    // the group down to them.
    g->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    g->setCheckState(0, Qt::Unchecked);
    QFont f = g->font(0);
    f.setBold(true);
    g->setFont(0, f);
    for (const QString& s : items) {
        auto* it = new QTreeWidgetItem(g, QStringList{s});
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemNeverHasChildren);
        // A check box is drawn only once a check state has been set, so the explicit Unchecked is
        // needed.
        it->setCheckState(0, Qt::Unchecked);
    }
    return topLevelItemCount() - 1;
}

int CheckTree::itemCount(int group) const {
    QTreeWidgetItem* g = groupNode(group);
    return g ? g->childCount() : 0;
}

QTreeWidgetItem* CheckTree::itemNode(int group, int item) const {
    QTreeWidgetItem* g = groupNode(group);
    return g && item >= 0 && item < g->childCount() ? g->child(item) : nullptr;
}

// The caption must match exactly, case included; with duplicate captions the first one wins.
QTreeWidgetItem* CheckTree::findItem(int group, const QString& caption) const {
    QTreeWidgetItem* g = groupNode(group);
    if (!g) return nullptr;
    for (int i = 0; i < g->childCount(); ++i)
        if (g->child(i)->text(0) == caption) return g->child(i);
    return nullptr;
}

bool CheckTree::isItemChecked(int group, int item) const {
    QTreeWidgetItem* n = itemNode(group, item);
    return n && n->checkState(0) == Qt::Checked;
}

void CheckTree::setItemChecked(int group, int item, bool checked) {
    if (QTreeWidgetItem* n = itemNode(group, item)) n->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void CheckTree::setAllChecked(bool checked) {
    for (int g = 0; g < groupCount(); ++g) {
        // Setting the group's state carries it down to its items.
        groupNode(g)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        for (int i = 0; i < itemCount(g); ++i) setItemChecked(g, i, checked);
    }
}

// Counts items only; a ticked group node adds nothing itself.
int CheckTree::checkedCount() const {
    int n = 0;
    for (int g = 0; g < groupCount(); ++g)
        for (int i = 0; i < itemCount(g); ++i) n += isItemChecked(g, i) ? 1 : 0;
    return n;
}

// Three items with the first and last ticked give "101"; a group without items, or a missing one,
// gives an empty string.
QString CheckTree::groupBits(int group) const {
    QString bits;
    for (int i = 0; i < itemCount(group); ++i) bits += isItemChecked(group, i) ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

// The loop runs over the items and not the string, so "1011" on a group of three sets "101" and
// the fourth character is lost when groupBits is next read.
void CheckTree::setGroupBits(int group, const QString& bits) {
    for (int i = 0; i < itemCount(group); ++i)
        setItemChecked(group, i, i < bits.size() && bits.at(i) == QLatin1Char('1'));
}

}  // namespace shell

#include "moc_rolechecktree.cpp"
