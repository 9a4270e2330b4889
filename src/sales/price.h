// The price level chooser ("商品售价选择"): the six sale price levels of one
// goods (the preset price and the five wholesale levels); a row's button or
// a double click on its price puts that price into the calling editor's
// price box. The sales line editors (sales documents, orders, returns)
// open it from the button beside their price.
#pragma once

#include "platform/ui/basedialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TF_Price : public ui::BaseDialog {
    Q_OBJECT
public:
    explicit TF_Price(QWidget* parent = nullptr);

    // Shows the levels of the goods; true with the chosen level's price in
    // *price, false on Esc.
    bool choose(const QString& goods, const QString& goodsName, double* price);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLineEdit* tspsj[6] = {};     // tspsj, tspsj1 .. tspsj5
    QPushButton* btnSpsj[6] = {}; // btnSpsj, btnSpsj1 .. btnSpsj5
    QPushButton* btnCancel = nullptr;

    void FormActivate();
    // Takes the level's price and closes.
    void pick(int level);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QString m_goods;
    double m_levels[6] = {};
    int m_chosen = -1;
};

extern TF_Price* F_Price;
