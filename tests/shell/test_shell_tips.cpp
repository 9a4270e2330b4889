// The slide-in notice: rises 100 pixels at the bottom-right corner, waits
// about three seconds, sinks out of sight and closes.
#include "platform/os/clock.h"
#include "shell/tips.h"

#include <gtest/gtest.h>

TEST(Tips, RisesWaitsAndSinksAway) {
    os::Clock::setFixed(QDateTime(QDate(2025, 3, 5), QTime(9, 0, 0)));
    TF_Tips tips;
    tips.setWorkArea(QRect(0, 0, 800, 600));
    tips.tipMsg = QStringLiteral("商品条码添加操作执行完毕！");
    tips.FormActivate();
    EXPECT_EQ(tips.Label1->text(), tips.tipMsg);
    EXPECT_EQ(tips.y(), 600);
    EXPECT_EQ(tips.x() + tips.width(), 799);  // right edge one pixel inside
    int ticks = 0;
    while (tips.Step == 1 && ticks < 1000) {
        tips.Timer1Timer();
        ++ticks;
    }
    EXPECT_EQ(ticks, 50);  // 100 pixels, 2 per tick
    EXPECT_EQ(tips.y(), 500);
    tips.Timer1Timer();
    EXPECT_EQ(tips.Step, 2);  // still waiting
    os::Clock::advance(3);
    tips.Timer1Timer();
    EXPECT_EQ(tips.Step, 3);
    tips.Timer1Timer();
    EXPECT_FALSE(tips.Timer1->isActive());
    EXPECT_TRUE(tips.Timer2->isActive());
    ticks = 0;
    while (tips.Timer2->isActive() && ticks < 1000) {
        tips.Timer2Timer();
        ++ticks;
    }
    EXPECT_EQ(tips.y(), 600);
    EXPECT_EQ(ticks, 52);
    os::Clock::release();
}
