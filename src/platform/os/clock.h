// The one source of "today" and "now". Tests fix it; nothing else reads the
// system clock.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace os {

class Clock {
public:
    static QDateTime now();
    static QDate today();
    // Fixed texts the whole system stores and compares: "yyyy-MM-dd" and
    // "yyyy-MM-dd HH:mm:ss".
    static QString todayText();
    static QString nowText();
    static QString timeText();  // "HH:mm:ss"

    // Freeze the clock at a moment (tests); advance it; let it run again.
    static void setFixed(const QDateTime& at);
    static void advance(qint64 seconds);
    static void release();
    static bool isFixed();
};

QString dateText(const QDate& d);          // "yyyy-MM-dd"
QString dateTimeText(const QDateTime& dt); // "yyyy-MM-dd HH:mm:ss"

}  // namespace os
