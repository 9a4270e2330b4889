// The chart module (libstockara_chart.so): the drawing of ui::SeriesChart
// through Qt Charts, loaded by platform/ui/chart.cpp on first use.
#include "platform/ui/chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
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

    void draw(const QString& title, const QString& valueTitle, bool bars, const QStringList& labels,
              const QVector<double>& values) override {
        QChart* c = m_view->chart();
        c->setTitle(title);
        c->removeAllSeries();
        for (QAbstractAxis* a : c->axes()) {
            c->removeAxis(a);
            delete a;
        }
        auto* x = new QBarCategoryAxis;
        x->append(labels.isEmpty() ? QStringList{QString()} : labels);
        // Many days: the labels stand upright.
        x->setLabelsAngle(labels.size() > 12 ? -90 : 0);
        auto* y = new QValueAxis;
        y->setTitleText(valueTitle);
        y->setLabelFormat(QStringLiteral("%.2f"));
        const double top = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
        const double bottom = values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
        y->setRange(bottom < 0 ? -chartBound(-bottom) : 0, chartBound(top));
        y->applyNiceNumbers();
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        if (labels.isEmpty()) return;
        if (!bars) {
            auto* line = new QLineSeries;
            line->setPointsVisible(true);
            for (int i = 0; i < values.size(); ++i) line->append(i, values[i]);
            c->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
            return;
        }
        // One set a bar (its value at its own place, nothing elsewhere),
        // stacked so that each bar keeps its full width and its own colour.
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
    QChartView* m_view;
};

}  // namespace

extern "C" Q_DECL_EXPORT ui::ChartDrawing* stockara_chart_create(QWidget* parent) {
    return new QtChartDrawing(parent);
}
