// Saving and restoring a grid's layout: column order, widths, visibility
// and the sort.
#include "platform/ui/grid.h"
#include "platform/ui/grid_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace ui {

// Writes into the group the caller has open and changes nothing in the grid. Entries follow
// m_columns; the place shown is stored apart, as Index, so restoreLayout can rebuild the order.
void DataGrid::storeLayout(QSettings& s) const {
    // An empty key stands for the whole current group, so with no group open this would clear all
    // the settings.
    s.remove(QString());  // nothing of an earlier layout stays in the group
    s.beginWriteArray(QStringLiteral("Columns"), m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn* c = m_columns[i].get();
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("Field"), c->m_field);
        s.setValue(QStringLiteral("Caption"), c->m_caption);
        // The place on screen, not the array position: a column dragged to the front is stored
        // with Index 0.
        s.setValue(QStringLiteral("Index"), m_header->visualIndex(c->m_index));
        s.setValue(QStringLiteral("Width"), c->width());
        s.setValue(QStringLiteral("Visible"), c->m_visible);
    }
    s.endArray();
    s.setValue(QStringLiteral("Sort/Field"), m_sortField);
    s.setValue(QStringLiteral("Sort/Order"), m_sortOrder == Qt::DescendingOrder ? QStringLiteral("desc")
                                                                                : QStringLiteral("asc"));
}

void DataGrid::restoreLayout(QSettings& s) {
    struct Entry {
        int logical;
        int index;
    };
    QVector<Entry> entries;
    const int n = s.beginReadArray(QStringLiteral("Columns"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        const QString field = s.value(QStringLiteral("Field")).toString().trimmed();
        // An entry without a field name cannot be matched to a column.
        if (field.isEmpty()) continue;
        GridColumn* c = column(field);
        const int width = s.value(QStringLiteral("Width"), c ? c->m_width : 80).toInt();
        if (!c) c = addColumn(field, s.value(QStringLiteral("Caption"), field).toString(), width);
        // Width text that is no number reads as 0 and becomes 8 here.
        c->m_width = qBound(8, width, 4000);
        c->m_visible = s.value(QStringLiteral("Visible"), true).toBool();
        applyColumnToView(c);
        bool ok = false;
        const int index = s.value(QStringLiteral("Index")).toInt(&ok);
        // An entry without a readable Index sorts behind the real ones, and qBound below puts it
        // at the end.
        entries.push_back({c->m_index, ok ? index : 1 << 20});
    }
    s.endArray();

    // Named columns go to their stored places; the others keep their order
    // around them.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
    QVector<int> order;
    for (int v = 0; v < m_header->count(); ++v) order << m_header->logicalIndex(v);
    // All named columns come out before the first goes back, and they go back in ascending order,
    // so later insertions do not shift earlier ones. With order 0 1 2 3, column 3 stored at 0 and
    // column 0 at 2: 1 2 remain, then 3 1 2, then 3 1 0 2.
    for (const Entry& e : entries) order.removeAll(e.logical);
    for (const Entry& e : entries) order.insert(qBound(0, e.index, int(order.size())), e.logical);
    for (int v = 0; v < order.size(); ++v) {
        // Each move shifts the sections in between, so the place is looked up anew; places before
        // v are already final.
        const int from = m_header->visualIndex(order[v]);
        if (from != v) m_header->moveSection(from, v);
    }
    if (m_autoWidth) fitAutoWidth();

    if (s.contains(QStringLiteral("Sort/Field"))) {
        const QString field = s.value(QStringLiteral("Sort/Field")).toString();
        const Qt::SortOrder order = s.value(QStringLiteral("Sort/Order")).toString() == QLatin1String("desc")
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        // An empty field is passed on as well; a field the grid lacks leaves the present sort
        // alone.
        if (field.isEmpty() || column(field)) sortBy(field, order);
    }
    m_footer->update();
}

void DataGrid::saveLayoutFile(const QString& path) const {
    const QFileInfo fi(path);
    if (!QDir().mkpath(fi.absolutePath()))
        throw db::Error(QStringLiteral("Cannot create folder '%1'").arg(QDir::toNativeSeparators(fi.absolutePath())));
    // storeLayout clears only its own group, so removing the file drops any other groups too.
    if (fi.exists() && !QFile::remove(fi.absoluteFilePath()))
        throw db::Error(QStringLiteral("Cannot replace file '%1'").arg(QDir::toNativeSeparators(fi.absoluteFilePath())));
    QSettings s(fi.absoluteFilePath(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("GridView"));
    storeLayout(s);
    s.endGroup();
    // Forces the write now, so that status() can report its failure.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw db::Error(QStringLiteral("Cannot write file '%1'").arg(QDir::toNativeSeparators(fi.absoluteFilePath())));
}

bool DataGrid::loadLayoutFile(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    QSettings s(path, QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        throw db::Error(QStringLiteral("Cannot read file '%1'").arg(QDir::toNativeSeparators(path)));
    s.beginGroup(QStringLiteral("GridView"));
    restoreLayout(s);
    s.endGroup();
    return true;
}

}  // namespace ui
