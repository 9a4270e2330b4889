/*
 * Shows query rows as tickable children of one root and turns the ticks into lists of names or
 * codes. fill() must come first: until then m_root is null, the readers give empty results and
 * tickStored() does nothing.
 */
#include "masterdata/checktree.h"

#include "data/dbo.h"

namespace masterdata {

CheckTree::CheckTree(QWidget* parent, const QString& objectName) : QTreeWidget(parent) {
    setObjectName(objectName);
    setHeaderHidden(true);
    setMinimumHeight(150);
}

// Column 0 of the query is the caption; column 1 is the code, kept in the item's user data for
// tickedCodes().
void CheckTree::fill(const QString& rootCaption, const QString& sql) {
    clear();
    m_root = new QTreeWidgetItem(this, {rootCaption});
    const db::ResultSet rs = MainDb()->select(sql, {});
    for (const db::Row& row : rs.rows) {
        auto* c = new QTreeWidgetItem(m_root, {row.value(0).toString()});
        c->setData(0, Qt::UserRole, row.value(1).toString());
        c->setFlags(c->flags() | Qt::ItemIsUserCheckable);
        c->setCheckState(0, Qt::Unchecked);
    }
    expandAll();
}

QStringList CheckTree::tickedNameList() const {
    QStringList out;
    for (int i = 0; m_root && i < m_root->childCount(); ++i)
        if (m_root->child(i)->checkState(0) == Qt::Checked) out << m_root->child(i)->text(0);
    return out;
}

QString CheckTree::tickedNames() const {
    QString out;
    for (const QString& n : tickedNameList()) out += n + QLatin1Char(',');
    return out;
}

QString CheckTree::tickedCodes() const {
    QString out;
    for (int i = 0; m_root && i < m_root->childCount(); ++i)
        if (m_root->child(i)->checkState(0) == Qt::Checked)
            out += m_root->child(i)->data(0, Qt::UserRole).toString() + QLatin1Char(',');
    return out;
}

// Walks the tree once with a single position in the names, so they must stand in tree order, as
// tickedNames() writes them. With children A, B and C, the text "A,C," ticks A, unticks B and
// ticks C.
void CheckTree::tickStored(const QString& storedNames) {
    QStringList names;
    for (const QString& n : storedNames.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) names << n.trimmed();
    int next = 0;
    for (int i = 0; m_root && i < m_root->childCount(); ++i) {
        QTreeWidgetItem* c = m_root->child(i);
        const bool tick = next < names.size() && c->text(0) == names[next];
        c->setCheckState(0, tick ? Qt::Checked : Qt::Unchecked);
        if (tick) ++next;
    }
}

}  // namespace masterdata

#include "moc_checktree.cpp"
