#include "platform/ui/basedialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractItemView>

namespace ui {

BaseDialog::BaseDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool BaseDialog::enterMovesFocus(QWidget* w) const {
    if (!w) return false;
    if (qobject_cast<QAbstractButton*>(w)) return false;
    if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return false;
    if (qobject_cast<QAbstractItemView*>(w)) return false;
    return true;
}

void BaseDialog::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_F5: okPressed(); return;
        case Qt::Key_Escape: cancelPressed(); return;
        case Qt::Key_F2: addPressed(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (enterMovesFocus(focusWidget())) {
                focusNextChild();
                return;
            }
            break;
        default: break;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace ui
