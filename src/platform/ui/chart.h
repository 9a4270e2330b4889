// A chart of one series of values over named points (the days of a
// period, for instance): bars, each in a colour of its own with its value
// as a mark above it, or a line through the values. Titled, its value axis
// titled, without a legend.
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

// What the module draws into. Only this header is shared with the module,
// so the interface is abstract and holds no code of the program.
class ChartDrawing {
public:
    virtual ~ChartDrawing() = default;
    // The drawing's widget, a child of the parent it was made with.
    virtual QWidget* widget() = 0;
    virtual void draw(const QString& title, const QString& valueTitle, bool bars, const QStringList& labels,
                      const QVector<double>& values) = 0;
};
// The module's entry point:
// `extern "C" ui::ChartDrawing* stockara_chart_create(QWidget* parent)`.
using ChartCreateFunction = ChartDrawing* (*)(QWidget* parent);
inline constexpr char kChartCreateSymbol[] = "stockara_chart_create";
inline constexpr char kChartModuleFile[] = "libstockara_chart.so";
// Why the module did not load ("" when it did or was not tried yet).
QString ChartModuleError();

class SeriesChart : public QWidget {
    Q_OBJECT
public:
    enum class Style { Bars, Line };

    explicit SeriesChart(QWidget* parent = nullptr);
    ~SeriesChart() override;

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    // The value axis's title.
    void setValueTitle(const QString& title);
    QString valueTitle() const { return m_valueTitle; }
    void setStyle(Style s);
    Style style() const { return m_style; }
    // The points, in order: a label and a value each (values beyond the
    // labels are dropped, missing ones are 0).
    void setPoints(const QStringList& labels, const QVector<double>& values);
    const QStringList& labels() const { return m_labels; }
    const QVector<double>& values() const { return m_values; }
    // False when the module did not load (the chart then shows why).
    bool drawn() const { return m_drawing != nullptr; }

private:
    void redraw();
    ChartDrawing* m_drawing = nullptr;
    QLabel* m_missing = nullptr;
    QString m_title;
    QString m_valueTitle;
    Style m_style = Style::Bars;
    QStringList m_labels;
    QVector<double> m_values;
};

}  // namespace ui
