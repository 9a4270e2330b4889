// A chart of one series of values over named points (the days of a
// period, for instance): bars, each in a colour of its own with its value
// as a mark above it, or a line through the values. Titled, its value axis
// titled, without a legend. Drawn with Qt Charts.
#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

class QChart;
class QChartView;

namespace ui {

class SeriesChart : public QWidget {
    Q_OBJECT
public:
    enum class Style { Bars, Line };

    explicit SeriesChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    // The value axis's title.
    void setValueTitle(const QString& title);
    QString valueTitle() const { return m_valueTitle; }
    void setStyle(Style s);
    Style style() const { return m_style; }
    // The points, in order: a label and a value each (labels and values of
    // one length).
    void setPoints(const QStringList& labels, const QVector<double>& values);
    const QStringList& labels() const { return m_labels; }
    const QVector<double>& values() const { return m_values; }

    QChart* chart() const;

private:
    void rebuild();
    QChartView* m_view = nullptr;
    QString m_valueTitle;
    Style m_style = Style::Bars;
    QStringList m_labels;
    QVector<double> m_values;
};

}  // namespace ui
