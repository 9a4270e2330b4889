#include "platform/ui/basedialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QAbstractItemView>
#include <QScreen>

namespace ui {

void fitToScreen(QWidget* w, const QSize& wanted) {
    const QScreen* screen = w->screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame is known only once the window manager has decorated the
    // window; until then assume a title bar and thin borders.
    const QSize frame = (w->frameGeometry().size() - w->geometry().size()).expandedTo(QSize(16, 40));
    const QSize size = wanted.boundedTo(area.size() - frame).expandedTo(w->minimumSizeHint());
    w->resize(size);
    const QSize outer = w->size() + frame;
    w->move(area.x() + qMax(0, (area.width() - outer.width()) / 2), area.y() + qMax(0, (area.height() - outer.height()) / 2));
}

namespace {
constexpr char kKeepsEnter[] = "ui_keepsEnter";
bool keepsEnter(const QWidget* w) { return w && w->property(kKeepsEnter).toBool(); }
}  // namespace

void keepEnter(QWidget* field) { field->setProperty(kKeepsEnter, true); }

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
            // The field acted on its Enter (and ignored the key, which
            // comes here): nothing more.
            if (keepsEnter(focusWidget())) return;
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

#include "moc_basedialog.cpp"
