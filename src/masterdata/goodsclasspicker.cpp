/*
 * Lets the user choose one goods class and keeps the choice in a read-only line edit. A click on
 * the box runs Pick, which loads the tree, selects its root, shows the dialog modally and turns
 * the selected row into a name and a code. The box stores both before it emits chosen, so a slot
 * already reads the new code. Leaving the dialog gives nullopt: the box keeps its class and emits
 * nothing.
 */
#include "masterdata/goodsclasspicker.h"

#include "forms/listform_tools.h"
#include "masterdata/classtree.h"
#include "platform/ui/modal.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

namespace {
const QString kAllClasses = QStringLiteral("所有类别");
}

GoodsClassPicker::GoodsClassPicker(QWidget* parent) : ui::BaseDialog(parent) {
    setObjectName(QStringLiteral("TF_SplbSele"));
    setWindowTitle(QStringLiteral("选择商品类别"));
    resize(320, 420);
    auto* v = new QVBoxLayout(this);
    tree = new GoodsClassTree(this);
    tree->setMenuActions({});  // choosing only: no class changes here
    v->addWidget(tree, 1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    btnOK = forms::MakeButton(this, QStringLiteral("btnOK"), QStringLiteral("确定"));
    btnExit = forms::MakeButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    v->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // The signal's int is dropped, because current() reads the selection from the tree after the
    // dialog has closed.
    connect(tree, &GoodsClassTree::classActivated, this, [this](int) { accept(); });
}

ChosenClass GoodsClassPicker::current() const {
    const goodsclass::ClassRow* r = tree->currentClass();
    // No selection and the root both give an empty code, so neither narrows a query.
    if (!r || r->isRoot()) return {r ? r->name : kAllClasses, {}};
    return {r->name, r->code};
}

std::optional<ChosenClass> GoodsClassPicker::Pick(QWidget* parent) {
    GoodsClassPicker picker(parent);
    picker.tree->reload();
    picker.tree->selectRoot();
    if (ui::showModal(&picker) != QDialog::Accepted) return std::nullopt;
    return picker.current();
}

GoodsClassBox::GoodsClassBox(QWidget* parent, const QString& objectName) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    reset();
}

void GoodsClassBox::setClass(const ChosenClass& c) {
    m_code = c.code;
    // An empty name is shown as kAllClasses, whatever the code is.
    setText(c.name.isEmpty() ? kAllClasses : c.name);
}

void GoodsClassBox::reset() { setClass({kAllClasses, {}}); }

void GoodsClassBox::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    if (const auto c = GoodsClassPicker::Pick(window())) {
        setClass(*c);
        emit chosen();
    }
}

}  // namespace masterdata

#include "moc_goodsclasspicker.cpp"
