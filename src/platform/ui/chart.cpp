#include "platform/ui/chart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>

namespace ui {

namespace {

QString g_chartModuleError;

ChartCreateFunction chartModuleEntry() {
    static const ChartCreateFunction entry = [] {
        // Beside the program file, wherever the program is installed.
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        auto* lib = new QLibrary(QDir(dir).filePath(QString::fromLatin1(kChartModuleFile)));  // never unloaded
        auto f = reinterpret_cast<ChartCreateFunction>(lib->resolve(kChartCreateSymbol));
        if (!f) g_chartModuleError = lib->errorString();
        return f;
    }();
    return entry;
}

}  // namespace

QString ChartModuleError() { return g_chartModuleError; }

SeriesChart::SeriesChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const ChartCreateFunction create = chartModuleEntry()) m_drawing = create(this);
    if (m_drawing) {
        m_drawing->widget()->setObjectName(QStringLiteral("chartView"));
        layout->addWidget(m_drawing->widget());
        return;
    }
    m_missing = new QLabel(QStringLiteral("图表无法显示：") + g_chartModuleError, this);
    m_missing->setObjectName(QStringLiteral("lblChartMissing"));
    m_missing->setAlignment(Qt::AlignCenter);
    m_missing->setWordWrap(true);
    layout->addWidget(m_missing);
}

SeriesChart::~SeriesChart() { delete m_drawing; }

void SeriesChart::setTitle(const QString& title) {
    m_title = title;
    redraw();
}

void SeriesChart::setValueTitle(const QString& title) {
    m_valueTitle = title;
    redraw();
}

void SeriesChart::setStyle(Style s) {
    m_style = s;
    redraw();
}

void SeriesChart::setPoints(const QStringList& labels, const QVector<double>& values) {
    m_labels = labels;
    m_values = values;
    m_values.resize(m_labels.size());
    redraw();
}

void SeriesChart::redraw() {
    if (m_drawing) m_drawing->draw(m_title, m_valueTitle, m_style == Style::Bars, m_labels, m_values);
}

}  // namespace ui

#include "moc_chart.cpp"
