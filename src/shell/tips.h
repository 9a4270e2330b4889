// The small notice that slides up at the bottom-right corner of the screen,
// stays about three seconds and slides away. Shown without waiting:
// set tipMsg, then show().
#pragma once

#include "platform/ui/guard.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QWidget>

class TF_Tips : public QWidget, protected ui::GuardedConnections {
    Q_OBJECT
public:
    explicit TF_Tips(QWidget* parent = nullptr);

    QString tipMsg;
    int Step = 1;
    int speed = 2;
    QDateTime ShowBeginTime;

    QLabel* Label1;
    QTimer* Timer1;
    QTimer* Timer2;

    void FormActivate();
    void Timer1Timer();
    void Timer2Timer();
    // The area the notice moves in (the primary screen's work area; tests set it).
    QRect workArea() const;
    void setWorkArea(const QRect& r) { m_work = r; }

protected:
    using ui::GuardedConnections::connect;  // slots run under the exception guard
    void showEvent(QShowEvent* e) override;

private:
    void placeRight(int top);
    QRect m_work;
};

extern TF_Tips* F_Tips;
