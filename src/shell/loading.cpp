/*
 * Shows a frameless splash while a one-second timer steps through a few messages, then closes it
 * with accept(). The first show event calls FormActivate, which fills in the brand texts and the
 * picture and starts the timer; Timer1Timer does the rest. m_state links them: 0 before the first
 * show, 1 to 3 while messages change. The messages follow the timer and do not measure any loading
 * work.
 */
#include "shell/loading.h"

#include "platform/os/clock.h"
#include "data/para.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TF_Loading* F_Loading = nullptr;

// Drawn, so the program needs no image file.
QPixmap TF_Loading::brandPicture(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1f, 0x6f, 0x8b));
    g.setColorAt(1, QColor(0x2e, 0x9c, 0x7a));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    p.setBrush(QColor(255, 255, 255, 30));
    // At width 520 the centre is (460,40) with radius 110, so the circle runs over the top and
    // right edges and is cut off there.
    p.drawEllipse(QPoint(size.width() - 60, 40), 110, 110);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(26);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(32, 40, size.width() - 64, 50), Qt::AlignLeft | Qt::AlignVCenter,
               BrandWord + QStringLiteral(" ") + TF_Loading::productTitle());
    f.setPointSize(11);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(34, 96, size.width() - 64, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("药店进销存 · 收银 · 诊所") + QStringLiteral("   ") + VersionLabel);
    p.drawText(QRect(34, size.height() - 34, size.width() - 64, 20), Qt::AlignLeft | Qt::AlignVCenter, CompanyName);
    return pm;
}

QString TF_Loading::productTitle() { return QStringLiteral("药店管理系统"); }

TF_Loading::TF_Loading(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Loading"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Dialog);
    setFixedSize(520, 300);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    lay->addWidget(Image1);
    // The label is a child of the picture and belongs to no layout, so it keeps its fixed place on
    // top of it.
    lMsg = new QLabel(Image1);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setStyleSheet(QStringLiteral("color: white;"));
    lMsg->setGeometry(34, 200, 440, 24);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TF_Loading::Timer1Timer);
    // On a free area of 1920 x 1040 the centres are (959,519) and (259,149), which puts the window
    // at (700,370). Without a screen it is not moved.
    if (auto* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TF_Loading::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Later shows must not start the sequence again.
    if (m_state == 0) FormActivate();
}

void TF_Loading::FormActivate() {
    // The system's texts for dates and times are fixed ("yyyy-MM-dd",
    // "HH:mm:ss") and produced by the clock service, whatever the locale;
    // the locale's own formats are left as they are.
    InitBrandConstants();
    setWindowTitle(BrandWord + productTitle());
    // Must follow InitBrandConstants, because the picture reads the brand texts as it is drawn.
    Image1->setPixmap(brandPicture(size()));
    Timer1->setInterval(1000);
    Timer1->start();
    lMsg->setText(QStringLiteral("正在装载系统......"));
    m_state = 1;
}

void TF_Loading::Timer1Timer() {
    // Each tick takes one step: the first two change the message, the third stops the timer and
    // closes the splash after about three seconds.
    if (m_state >= 3) {
        Timer1->stop();
        accept();
    } else if (m_state == 2) {
        lMsg->setText(QStringLiteral("系统即将启动......"));
        m_state = 3;
    } else if (m_state == 1) {
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        m_state = 2;
    }
}

#include "moc_loading.cpp"
