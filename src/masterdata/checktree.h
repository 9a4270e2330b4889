// A tree of people to tick under one root ("选择业务员", "选择操作员"): the
// customer dialogs tick salespeople, the warehouse dialogs operators. The
// choice is stored as two lists, names and codes, each item followed by a
// comma, in tree order.
#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace masterdata {

class CheckTree : public QTreeWidget {
    Q_OBJECT
public:
    CheckTree(QWidget* parent, const QString& objectName);

    // Rebuilds the tree: the root and one unticked child per row of `sql`
    // (name, code), fully expanded.
    void fill(const QString& rootCaption, const QString& sql);
    // The ticked names / codes ("a,b,").
    QString tickedNames() const;
    QString tickedCodes() const;
    QStringList tickedNameList() const;
    // Ticks the stored names walking the tree in step with the list: a child
    // is ticked when its name is the next stored one not matched yet, so
    // the stored people come back ticked as long as the tree's order holds.
    void tickStored(const QString& storedNames);

private:
    QTreeWidgetItem* m_root = nullptr;
};

}  // namespace masterdata
