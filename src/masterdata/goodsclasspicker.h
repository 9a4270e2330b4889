// Choosing a goods class for a query: a picker dialog over the goods-class
// tree ("确定" or a double click chooses, "退出" leaves) and the read-only
// "商品类别：" box of the query forms, which opens the picker when clicked. A
// class filter keeps the goods whose gc_sn begins with the chosen class's
// code; the root "所有类别" has an empty code and keeps every goods item.
#pragma once

#include "platform/ui/basedialog.h"

#include <QLineEdit>
#include <QString>
#include <optional>

class GoodsClassTree;
class QPushButton;

namespace masterdata {

struct ChosenClass {
    QString name;
    QString code;  // gc_sn; "" for the root: every class
};

class GoodsClassPicker : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit GoodsClassPicker(QWidget* parent = nullptr);
    GoodsClassTree* tree = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    // The class now current in the tree (the root when none is).
    ChosenClass current() const;
    // Opens the picker on the root; the chosen class, or nothing when left.
    static std::optional<ChosenClass> Pick(QWidget* parent);

protected:
    void okPressed() override { accept(); }
};

class GoodsClassBox : public QLineEdit, protected ui::GuardedConnections {
    Q_OBJECT
public:
    explicit GoodsClassBox(QWidget* parent = nullptr, const QString& objectName = QStringLiteral("tsplb"));
    QString code() const { return m_code; }
    void setClass(const ChosenClass& c);
    void reset();  // "所有类别"

signals:
    void chosen();

protected:
    using ui::GuardedConnections::connect;  // slots run under the exception guard
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString m_code;
};

}  // namespace masterdata
