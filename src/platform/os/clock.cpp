/*
 * Answers every date and time question through now(), so freezing that one value with setFixed
 * moves today() and all the texts together.
 */
#include "platform/os/clock.h"

namespace os {

namespace {
bool g_fixed = false;
QDateTime g_at;
}  // namespace

QDateTime Clock::now() { return g_fixed ? g_at : QDateTime::currentDateTime(); }
QDate Clock::today() { return now().date(); }
QString Clock::todayText() { return dateText(today()); }
QString Clock::nowText() { return dateTimeText(now()); }
QString Clock::timeText() { return now().toString(QStringLiteral("HH:mm:ss")); }

void Clock::setFixed(const QDateTime& at) {
    g_fixed = true;
    g_at = at;
}
void Clock::advance(qint64 seconds) {
    // While the clock runs freely this does nothing; call setFixed first.
    if (g_fixed) g_at = g_at.addSecs(seconds);
}
// g_at keeps its old value but is not read again until setFixed replaces it.
void Clock::release() { g_fixed = false; }
bool Clock::isFixed() { return g_fixed; }

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString dateTimeText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace os
