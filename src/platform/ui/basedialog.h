// The base of every form: F5 is OK, Esc is cancel, Enter moves to the next
// control, F2 adds on list forms.
#pragma once

#include <QDialog>

namespace ui {

class BaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit BaseDialog(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // What F5 does; the default accepts the dialog.
    virtual void okPressed() { accept(); }
    // What Esc does; the default rejects the dialog.
    virtual void cancelPressed() { reject(); }
    // What F2 does; nothing by default.
    virtual void addPressed() {}
    // Whether Enter moves focus on from the focused widget.
    virtual bool enterMovesFocus(QWidget* focused) const;
};

}  // namespace ui
