// Barcode labels ("条码打印"): the queue of goods with the number of labels
// of each, printed from txm.fr3, whose layout the designer edits.
#pragma once

#include "forms/queryform.h"
#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;

namespace ui {
class NumberEdit;
}

class TF_Tmdy : public forms::QueryFormBase {
    Q_OBJECT
public:
    explicit TF_Tmdy(QWidget* parent = nullptr);
    QLineEdit* tCode = nullptr;
    QPushButton* btnDrop = nullptr;
    ui::NumberEdit* tSl = nullptr;  // "打印数量(F3)："
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnDele = nullptr, *btnPrin = nullptr, *btnDesign = nullptr;
    forms::QueryView* queue = nullptr;
    forms::QueryView* goods = nullptr;  // the drop-down while looking for goods

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnPrinClick();
    void btnDesignClick();
    void showGoods(bool on);

protected:
    void onActivate() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The count of one queued goods item ("条码数量").
class TF_Tmdy_Modi : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(QWidget* parent = nullptr);
    QLabel* gsn = nullptr;
    ui::NumberEdit* tSl = nullptr;  // "条码数量："
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    static bool Edit(QWidget* parent, const QString& goods, int count);
    void btnSaveClick();

protected:
    void okPressed() override { btnSaveClick(); }
};

extern TF_Tmdy* F_Tmdy;
extern TF_Tmdy_Modi* F_Tmdy_Modi;
