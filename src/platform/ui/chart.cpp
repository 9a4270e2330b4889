/*
 * Keeps the content of a chart and passes it to a drawing made by a separately loaded module. The
 * first SeriesChart resolves the module's entry point, and later ones reuse that result, even a
 * failed one. Each setter changes the stored content and then redraws; without a drawing the
 * content is still kept and a label shows the load error.
 */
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
    // A static local, so the load is tried once per process; a failure is remembered with its
    // message and not retried.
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

// Runs before QWidget's destructor deletes the child widgets, so the drawing goes while its parent
// still exists.
SeriesChart::~SeriesChart() { delete m_drawing; }

void SeriesChart::setTitle(const QString& title) {
    m_content.title = title;
    redraw();
}

void SeriesChart::setValueTitle(const QString& title) {
    m_content.valueTitle = title;
    redraw();
}

void SeriesChart::setStyle(Style s) {
    m_content.style = s;
    redraw();
}

void SeriesChart::setPieMarks(PieMarks marks) {
    m_content.pieMarks = marks;
    redraw();
}

void SeriesChart::setLegendVisible(bool shown) {
    m_content.legend = shown;
    redraw();
}

void SeriesChart::setPoints(const QStringList& labels, const QVector<double>& values) {
    m_content.labels = labels;
    m_content.values = values;
    // Keeps one value per label, so pieMarkTexts can index both lists alike.
    m_content.values.resize(labels.size());
    redraw();
}

QStringList SeriesChart::pieMarkTexts() const {
    // Sizes are taken without sign: values 30 and -10 give a total of 40 and marks of 75% and 25%.
    double total = 0;
    for (double v : m_content.values) total += v < 0 ? -v : v;
    QStringList out;
    for (int i = 0; i < m_content.labels.size(); ++i)
        out << PieMarkText(m_content.pieMarks, m_content.labels[i], m_content.values[i], total);
    return out;
}

void SeriesChart::redraw() {
    if (m_drawing) m_drawing->draw(m_content);
}

}  // namespace ui

#include "moc_chart.cpp"
