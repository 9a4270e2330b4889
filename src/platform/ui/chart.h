// A chart of one series of values over named points (the days of a
// period, for instance): bars, each in a colour of its own with its value
// as a mark above it, a line through the values, or a pie whose slices,
// each in a colour of its own, are marked with their label and percentage,
// their percentage alone or their value. Titled, its value axis titled; a
// legend of the points' colours and labels only when asked for.
//
// The drawing is done with Qt Charts, which brings the OpenGL libraries
// with it and is needed by a few statistics windows alone, so it lives in a
// module of its own ("libstockara_chart.so" beside the program), loaded the
// first time a chart is made: the programs start without them. Without the
// module the chart keeps its points and says why it cannot draw them.
#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class QLabel;

namespace ui {

enum class ChartStyle { Bars, Line, Pie };
// What a pie slice is marked with: "label: 12.5%", "12.5%" or its value.
enum class PieMarks { LabelAndPercent, Percent, Value };

// Everything one drawing shows.
struct ChartContent {
    QString title;
    QString valueTitle;
    ChartStyle style = ChartStyle::Bars;
    PieMarks pieMarks = PieMarks::LabelAndPercent;
    bool legend = false;
    QStringList labels;
    QVector<double> values;
};

// What the module draws into. Only this header is shared with the module,
// so the interface is abstract and holds no code of the program.
class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
    // The drawing's widget, a child of the parent it was made with.
    virtual QWidget* widget() = 0;
    virtual void draw(const ChartContent& content) = 0;
};
// The module's entry point:
// `extern "C" ui::ChartDrawing* stockara_chart_create(QWidget* parent)`.
using ChartCreateFunction = ChartDrawing* (*)(QWidget* parent);
inline constexpr char kChartCreateSymbol[] = "stockara_chart_create";
inline constexpr char kChartModuleFile[] = "libstockara_chart.so";
// Why the module did not load ("" when it did or was not tried yet).
QString ChartModuleError();
// The mark of one pie slice of `value` in a pie whose slices' sizes sum to
// `total` (a slice's size is its value without sign): the percentage with
// at most two decimals. Inline, as the module draws with it too.
inline QString PieMarkText(PieMarks marks, const QString& label, double value, double total) {
    const auto shortest = [](double v) {
        QString t = QString::number(v, 'f', 2);
        while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
        return t == QLatin1String("-0") ? QStringLiteral("0") : t;
    };
    if (marks == PieMarks::Value) return shortest(value);
    const double share = total > 0 ? (value < 0 ? -value : value) * 100.0 / total : 0.0;
    const QString percent = shortest(share) + QLatin1Char('%');
    return marks == PieMarks::Percent ? percent : label + QLatin1Char(' ') + percent;
}

class SeriesChart : public QWidget {
    Q_OBJECT
public:
    using Style = ChartStyle;

    explicit SeriesChart(QWidget* parent = nullptr);
    ~SeriesChart() override;

    void setTitle(const QString& title);
    QString title() const { return m_content.title; }
    // The value axis's title.
    void setValueTitle(const QString& title);
    QString valueTitle() const { return m_content.valueTitle; }
    void setStyle(Style s);
    Style style() const { return m_content.style; }
    // What pie slices are marked with (label and percentage unless told).
    void setPieMarks(PieMarks marks);
    PieMarks pieMarks() const { return m_content.pieMarks; }
    // A legend of the points' colours and labels (hidden unless told).
    void setLegendVisible(bool shown);
    bool legendVisible() const { return m_content.legend; }
    // The points, in order: a label and a value each (values beyond the
    // labels are dropped, missing ones are 0).
    void setPoints(const QStringList& labels, const QVector<double>& values);
    const QStringList& labels() const { return m_content.labels; }
    const QVector<double>& values() const { return m_content.values; }
    // The marks the pie's slices carry as drawn: the percentages of each
    // value in the sum of the values (rounded to two places), with or
    // without the label, or the values themselves.
    QStringList pieMarkTexts() const;
    // False when the module did not load (the chart then shows why).
    bool drawn() const { return m_drawing != nullptr; }

private:
    void redraw();
    ChartDrawing* m_drawing = nullptr;
    QLabel* m_missing = nullptr;
    ChartContent m_content;
};

}  // namespace ui
