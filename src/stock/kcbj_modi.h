// Changing the minimum stock of a goods item ("修改商品库存下限").
#pragma once

#include "platform/ui/basedialog.h"

#include <QString>

class QLabel;
class QPushButton;

namespace ui {
class NumberEdit;
}

class TF_Kcbj_Modi : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Kcbj_Modi(QWidget* parent = nullptr);
    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *colorname = nullptr,
           *gkc = nullptr, *gbz = nullptr, *gzdkc = nullptr;
    ui::NumberEdit* tsl = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Shows the goods item's fields; true when its minimum stock was set.
    static bool Edit(QWidget* parent, const QString& goods);
    bool load(const QString& goods);
    void btnOKClick();

protected:
    void okPressed() override { btnOKClick(); }

private:
    QString m_goods;
};

extern TF_Kcbj_Modi* F_Kcbj_Modi;
