// The series chart: bars, line and pie drawn by the chart module, the pie's
// marks and the legend.
#include "platform/ui/chart.h"

#include <QChartView>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <gtest/gtest.h>

#include "support/printto.h"

TEST(SeriesChart, PieMarksAndLegend) {
    ui::SeriesChart chart;
    ASSERT_TRUE(chart.drawn()) << ui::ChartModuleError().toStdString();
    chart.resize(800, 500);
    chart.setTitle(QStringLiteral("分类销售额"));
    chart.setPoints({"西药", "中成药", "器械", "退回"}, {300, 100, 100, -0});
    // Bars and no legend unless told.
    EXPECT_EQ(chart.style(), ui::SeriesChart::Style::Bars);
    EXPECT_FALSE(chart.legendVisible());
    chart.setStyle(ui::SeriesChart::Style::Pie);

    struct Case {
        ui::PieMarks marks;
        QStringList texts;
    };
    const Case cases[] = {
        {ui::PieMarks::LabelAndPercent, {"西药 60%", "中成药 20%", "器械 20%", "退回 0%"}},
        {ui::PieMarks::Percent, {"60%", "20%", "20%", "0%"}},
        {ui::PieMarks::Value, {"300", "100", "100", "0"}},
    };
    auto* view = chart.findChild<QChartView*>();
    ASSERT_NE(view, nullptr);
    for (const Case& c : cases) {
        chart.setPieMarks(c.marks);
        EXPECT_EQ(chart.pieMarkTexts(), c.texts);
        // What is drawn is what the chart says it draws.
        ASSERT_EQ(view->chart()->series().size(), 1);
        auto* pie = qobject_cast<QPieSeries*>(view->chart()->series().front());
        ASSERT_NE(pie, nullptr);
        QStringList drawn;
        for (QPieSlice* s : pie->slices()) drawn << s->label();
        EXPECT_EQ(drawn, c.texts);
    }
    EXPECT_FALSE(view->chart()->legend()->isVisible());
    chart.setLegendVisible(true);
    EXPECT_TRUE(view->chart()->legend()->isVisible());
    chart.grab().save(QStringLiteral("/tmp/chart_pie_legend.png"));

    // Percentages of signed values share the slices' sizes; two decimals
    // at most; nothing to share gives 0.
    EXPECT_EQ(ui::PieMarkText(ui::PieMarks::Percent, "a", -1, 3), "33.33%");
    EXPECT_EQ(ui::PieMarkText(ui::PieMarks::LabelAndPercent, "a", 0, 0), "a 0%");
    EXPECT_EQ(ui::PieMarkText(ui::PieMarks::Value, "a", -12.5, 20), "-12.5");

    // Back to bars: an axis pair again, the legend as last told.
    chart.setStyle(ui::SeriesChart::Style::Bars);
    EXPECT_EQ(view->chart()->axes().size(), 2);
    EXPECT_TRUE(view->chart()->legend()->isVisible());
    chart.grab().save(QStringLiteral("/tmp/chart_bars_legend.png"));
    // An empty pie draws nothing and fails nothing.
    chart.setStyle(ui::SeriesChart::Style::Pie);
    chart.setPoints({}, {});
    EXPECT_TRUE(view->chart()->series().isEmpty());
}
