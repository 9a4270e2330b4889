#include "platform/ui/chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A colour of its own for each bar, repeating after a dozen.
QColor seriesChartBarColour(int i) { return QColor::fromHsv((i * 137) % 360, 150, 215); }

// A round upper bound for the value axis a little above the highest value.
double seriesChartTop(double top) {
    if (top <= 0) return 1;
    const double step = std::pow(10.0, std::floor(std::log10(top)));
    return std::ceil(top * 1.1 / step) * step;
}

}  // namespace

SeriesChart::SeriesChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(new QChart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->chart()->legend()->hide();
    layout->addWidget(m_view);
}

QChart* SeriesChart::chart() const { return m_view->chart(); }

void SeriesChart::setTitle(const QString& title) {
    QFont f = chart()->titleFont();
    f.setPointSize(12);
    f.setBold(true);
    chart()->setTitleFont(f);
    chart()->setTitle(title);
}

QString SeriesChart::title() const { return chart()->title(); }

void SeriesChart::setValueTitle(const QString& title) {
    m_valueTitle = title;
    rebuild();
}

void SeriesChart::setStyle(Style s) {
    m_style = s;
    rebuild();
}

void SeriesChart::setPoints(const QStringList& labels, const QVector<double>& values) {
    m_labels = labels;
    m_values = values;
    m_values.resize(m_labels.size());
    rebuild();
}

void SeriesChart::rebuild() {
    QChart* c = chart();
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes()) {
        c->removeAxis(a);
        delete a;
    }
    auto* x = new QBarCategoryAxis;
    x->append(m_labels.isEmpty() ? QStringList{QString()} : m_labels);
    // Many days: the labels stand upright.
    x->setLabelsAngle(m_labels.size() > 12 ? -90 : 0);
    auto* y = new QValueAxis;
    y->setTitleText(m_valueTitle);
    y->setLabelFormat(QStringLiteral("%.2f"));
    const double top = m_values.isEmpty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
    const double bottom = m_values.isEmpty() ? 0 : *std::min_element(m_values.begin(), m_values.end());
    y->setRange(bottom < 0 ? -seriesChartTop(-bottom) : 0, seriesChartTop(top));
    y->applyNiceNumbers();
    c->addAxis(x, Qt::AlignBottom);
    c->addAxis(y, Qt::AlignLeft);
    if (m_labels.isEmpty()) return;
    if (m_style == Style::Line) {
        auto* line = new QLineSeries;
        line->setPointsVisible(true);
        for (int i = 0; i < m_values.size(); ++i) line->append(i, m_values[i]);
        c->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
        return;
    }
    // One set a bar (its value at its own place, nothing elsewhere), stacked
    // so each bar keeps its full width and a colour of its own.
    auto* bars = new QStackedBarSeries;
    for (int i = 0; i < m_values.size(); ++i) {
        auto* set = new QBarSet(m_labels[i]);
        for (int j = 0; j < m_values.size(); ++j) set->append(j == i ? m_values[i] : 0.0);
        set->setColor(seriesChartBarColour(i));
        set->setBorderColor(seriesChartBarColour(i).darker(130));
        set->setLabelColor(Qt::black);
        bars->append(set);
    }
    bars->setBarWidth(0.7);
    bars->setLabelsVisible(true);
    bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
    bars->setLabelsFormat(QStringLiteral("@value"));
    c->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(y);
}

}  // namespace ui

#include "moc_chart.cpp"
