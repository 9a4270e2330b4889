// The about box: a borderless picture of the product with the home-page link
// near its lower left corner; a click on the picture or Esc closes it.
#pragma once

#include "platform/ui/basedialog.h"

class QLabel;

class TF_About : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_About(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lblHomePage;

    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showLink(bool hovered);
};

extern TF_About* F_About;
