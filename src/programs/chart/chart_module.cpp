// The chart module (libstockara_chart.so): the drawing of ui::SeriesChart
// through Qt Charts, loaded by platform/ui/chart.cpp on first use.
#include "platform/ui/chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// A colour of its own for each bar.
QColor chartBarColour(int i) { return QColor::fromHsv((i * 137) % 360, 150, 215); }

// A round bound a little beyond the furthest value.
double chartBound(double v) {
    if (v <= 0) return 1;
    const double step = std::pow(10.0, std::floor(std::log10(v)));
    return std::ceil(v * 1.1 / step) * step;
}

class QtChartDrawing final : public ui::ChartDrawing {
public:
    explicit QtChartDrawing(QWidget* parent) : m_view(new QChartView(new QChart, parent)) {
        m_view->setRenderHint(QPainter::Antialiasing);
        m_view->chart()->legend()->hide();
        QFont f = m_view->chart()->titleFont();
        f.setPointSize(12);
        f.setBold(true);
        m_view->chart()->setTitleFont(f);
    }
    // The view belongs to its parent widget.
    QWidget* widget() override { return m_view; }

    void draw(const ui::ChartContent& content) override {
        QChart* c = m_view->chart();
        c->setTitle(content.title);
        c->removeAllSeries();
        for (QAbstractAxis* a : c->axes()) {
            c->removeAxis(a);
            delete a;
        }
        c->legend()->setVisible(content.legend);
        c->legend()->setAlignment(Qt::AlignRight);
        const QStringList& labels = content.labels;
        const QVector<double>& values = content.values;
        if (content.style == ui::ChartStyle::Pie) {
            drawPie(content);
            return;
        }
        auto* x = new QBarCategoryAxis;
        x->append(labels.isEmpty() ? QStringList{QString()} : labels);
        // Many days: the labels stand upright.
        x->setLabelsAngle(labels.size() > 12 ? -90 : 0);
        auto* y = new QValueAxis;
        y->setTitleText(content.valueTitle);
        y->setLabelFormat(QStringLiteral("%.2f"));
        const double top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
        const double bottom = values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
        y->setRange(bottom < 0 ? -chartBound(-bottom) : 0, chartBound(top));
        y->applyNiceNumbers();
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        if (labels.isEmpty()) return;
        if (content.style == ui::ChartStyle::Line) {
            auto* line = new QLineSeries;
            line->setPointsVisible(true);
            line->setName(content.valueTitle);
            for (int i = 0; i < values.size(); ++i) line->append(i, values[i]);
            c->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
            return;
        }
        // One set a bar (its value at its own place, nothing elsewhere),
        // stacked so that each bar keeps its full width and its own colour;
        // the legend names each colour.
        auto* series = new QStackedBarSeries;
        for (int i = 0; i < values.size(); ++i) {
            auto* set = new QBarSet(labels[i]);
            for (int j = 0; j < values.size(); ++j) set->append(j == i ? values[i] : 0.0);
            set->setColor(chartBarColour(i));
            set->setBorderColor(chartBarColour(i).darker(130));
            set->setLabelColor(Qt::black);
            series->append(set);
        }
        series->setBarWidth(0.7);
        series->setLabelsVisible(true);
        series->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        series->setLabelsFormat(QStringLiteral("@value"));
        c->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }

private:
    // A slice a point, sized by its value without sign, marked outside the
    // pie; the legend (when shown) names each slice by its label.
    void drawPie(const ui::ChartContent& content) {
        QChart* c = m_view->chart();
        if (content.labels.isEmpty()) return;
        double total = 0;
        for (double v : content.values) total += std::abs(v);
        auto* pie = new QPieSeries;
        pie->setPieSize(content.legend ? 0.62 : 0.68);
        for (int i = 0; i < content.labels.size(); ++i) {
            const double v = content.values[i];
            auto* slice = pie->append(content.labels[i], std::abs(v));
            slice->setColor(chartBarColour(i));
            slice->setBorderColor(chartBarColour(i).darker(130));
            slice->setLabel(ui::PieMarkText(content.pieMarks, content.labels[i], v, total));
            slice->setLabelVisible(true);
            slice->setLabelPosition(QPieSlice::LabelOutside);
        }
        c->addSeries(pie);
        // The legend shows the point's name, not the slice's mark.
        const QList<QLegendMarker*> markers = c->legend()->markers(pie);
        for (int i = 0; i < markers.size() && i < content.labels.size(); ++i) markers[i]->setLabel(content.labels[i]);
    }

    QChartView* m_view;
};

}  // namespace

extern "C" Q_DECL_EXPORT ui::ChartDrawing* stockara_chart_create(QWidget* parent) {
    return new QtChartDrawing(parent);
}
