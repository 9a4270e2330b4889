// The splash shown while the program starts: fixes the text forms of dates
// and times, sets the brand texts and closes itself after three timer ticks.
#pragma once

#include "platform/ui/guard.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

class TF_Loading : public QDialog, protected ui::GuardedConnections {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lMsg;
    QTimer* Timer1;

    int state() const { return m_state; }
    void FormActivate();
    void Timer1Timer();
    // The product title shown after the brand word in the caption.
    static QString productTitle();
    // The brand picture of the splash and the about box.
    static QPixmap brandPicture(const QSize& size);

protected:
    using ui::GuardedConnections::connect;  // slots run under the exception guard
    void showEvent(QShowEvent* e) override;

private:
    int m_state = 0;
};

extern TF_Loading* F_Loading;
