/*
 * Raises a small tool window from below the work area, holds it and lowers it again without
 * blocking the caller. Showing it runs FormActivate(), which takes over tipMsg and starts Timer1
 * for the rise and the wait; Timer1 then hands over to Timer2, which lowers the window and closes
 * it. Both timers count with the same Step field, so only one of them may run at a time.
 */
#include "shell/tips.h"

#include "platform/os/clock.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Tips* F_Tips = nullptr;

TF_Tips::TF_Tips(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Tips"));
    setWindowTitle(QStringLiteral("系统提示"));
    setFixedSize(194, 76);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Sunken);
    auto* pl = new QVBoxLayout(panel);
    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    pl->addWidget(Label1);
    lay->addWidget(panel);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(10);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

QRect TF_Tips::workArea() const {
    if (m_work.isValid()) return m_work;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

void TF_Tips::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormActivate();
}

// The left edge comes out as right() - width(): on a work area 1024 wide starting at 0, right() is
// 1023 and the window is put at x = 829.
void TF_Tips::placeRight(int top) { move(workArea().right() - 1 - width() + 1, top); }

void TF_Tips::FormActivate() {
    // A notice shown again on its way down would otherwise have both timers moving it.
    Timer2->stop();
    Timer1->start();
    setWindowOpacity(1.0);
    placeRight(workArea().bottom() + 1);
    raise();
    Label1->setText(tipMsg);
    Step = 1;
    speed = 2;
}

void TF_Tips::Timer1Timer() {
    const QRect w = workArea();
    if (Step == 1) {
        placeRight(y() - speed);
        // The window is 76 high and rises 100, so it stops 24 pixels clear of the bottom. At 2
        // pixels every 10 ms this takes 50 ticks, about half a second.
        if (y() <= w.bottom() + 1 - 100) {
            ShowBeginTime = os::Clock::now();
            Step = 2;
        }
    } else if (Step == 2) {
        // secsTo() counts whole seconds, so the wait ends once three have passed.
        if (ShowBeginTime.secsTo(os::Clock::now()) > 2) Step = 3;
    } else {
        Timer1->stop();
        Timer2->start();
        // Timer2 starts its own count of steps from 1.
        Step = 1;
    }
}

void TF_Tips::Timer2Timer() {
    const QRect w = workArea();
    if (Step == 1) {
        placeRight(y() + speed);
        if (y() >= w.bottom() + 1) Step = 2;
    } else if (Step == 2) {
        Step = 3;
    } else {
        Timer2->stop();
        close();
    }
}

#include "moc_tips.cpp"
