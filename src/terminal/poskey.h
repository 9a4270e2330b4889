// The till's key settings: one read-only edit per function showing its
// key; after "单击该按钮开始设置快捷键" a key released in an edit is bound to
// that function at once, unless another function, pay (F5) or help (F1)
// holds it.
#pragma once

#include "platform/ui/basedialog.h"

#include <QMap>

class QLineEdit;
class QPushButton;

class TF_PosKey : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_PosKey(QWidget* parent = nullptr);

    QMap<QString, QLineEdit*> edits;  // function label -> its edit
    QPushButton* btnStart;
    QPushButton* btnSave;
    QPushButton* btnExit;

    void FormActivate();
    void btnStartClick();
    // A key released in a function's edit.
    void saveValue(QLineEdit* edit, const QString& label, int keyCode);
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void okPressed() override {}
    bool enterMovesFocus(QWidget*) const override { return false; }
};

extern TF_PosKey* F_PosKey;
