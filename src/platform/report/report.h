// The band report engine: a template, its variables, one or two datasets
// bound to queries; preparing lays the bands out on pages of positioned
// items; the pages are previewed, printed, exported to PDF or rendered to
// images.
//
// Usage by a printing form:
//   report::Report r;
//   r.loadFromFile(os::programPath("report/spxs.fr3"));   // resets the variables
//   r.setDataset("frxDBDataset1", F_DataModule->Q_GoodsPrin());
//   r.setVariable("comName", company);                      // plain text, printed as it stands
//   r.showPreview();  /  r.print();  /  r.exportPdf(path);
#pragma once

#include "platform/report/template.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

class QPainter;
class QWidget;

namespace report {

// One positioned item of a prepared page, in millimetres from the page's top
// left corner.
struct Item {
    ObjectType kind = ObjectType::Text;
    QString name;       // the object's name in the template
    QString band;       // the band's name
    QRectF rect;
    QString text;       // text, barcode data, picture file
    FontSpec font;      // resolved (family and size always set)
    QString hAlign, vAlign;
    bool wrap = false;
    bool keepWords = false;
    QString format;     // the object's display format
    QString frame;
    double frameWidth = 0.5;
    QColor color = Qt::black;
    QColor fill;        // invalid: none
    QString symbology;
    bool showText = true;
    bool keepAspect = true;
};

// A band as placed on a page: its area in millimetres from the page's top
// left corner (the full width between the margins).
struct PlacedBand {
    QString name;
    BandType type = BandType::MasterData;
    QRectF rect;
    bool blankRow = false;  // a data row without values (a filler row)
};

struct Page {
    QSizeF size;  // millimetres
    QVector<Item> items;
    QVector<PlacedBand> bands;  // in the order they were placed
    QStringList texts() const;                      // the text items' texts, in order
    const Item* find(const QString& name, int nth = 0) const;  // nth text item of that object name
    QVector<const Item*> findAll(const QString& name) const;
};

struct Prepared {
    QVector<Page> pages;
    QStringList texts() const;        // every page's texts
    bool containsText(const QString& fragment) const;
};

// Formats one value with a display format: "%2.2f" / "%d" (printf style),
// "#,##0.00" / "0.00" / "￥,0.00" (number pattern), "yyyy-MM-dd" (date).
// Empty values and values the format does not fit stay as they are.
QString formatValue(const QString& value, const QString& format);
// A number as plain text: no exponent, no trailing zeros.
QString plainNumber(double v);
// An item with the object's own look: kind, name, alignment, wrapping,
// frame, colours and barcode settings. Band, place, font and text are the
// caller's to set.
Item objectItem(const Object& o);

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Template. Loading resets the variable list to the template's own.
    // Throws Error (message naming the file) for a missing, empty or damaged file.
    void loadFromFile(const QString& path);
    void loadFromText(const QByteArray& text, const QString& sourceName);
    // Like loadFromFile, but a missing file gives a new empty template that
    // will be saved under that name (the designer launcher uses it).
    void loadOrNew(const QString& path, const QString& title = {});
    void setTemplate(const Template& t);  // also resets the variables
    const Template& tmpl() const { return m_tmpl; }
    Template& tmpl() { return m_tmpl; }
    QString fileName() const { return m_file; }
    void setFileName(const QString& path) { m_file = path; }
    void saveToFile(const QString& path = {});  // throws Error

    // Variables hold plain text: a value is printed as it stands, never
    // evaluated. Names are compared without regard to case.
    void setVariable(const QString& name, const QString& value);
    void setVariable(const QString& name, const QVariant& value);
    void setVariable(const QString& name, const char* value) { setVariable(name, QString::fromUtf8(value)); }
    void setVariable(const QString& name, double value) { setVariable(name, plainNumber(value)); }
    void setVariable(const QString& name, int value) { setVariable(name, QString::number(value)); }
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    void removeVariable(const QString& name);
    void clearVariables();
    QStringList variableNames() const;  // in the order they were declared or set

    // Datasets: names as used in the template ("frxDBDataset1").
    void setDataset(const QString& name, db::Query* q);
    void clearDatasets();
    db::Query* dataset(const QString& name) const;
    QStringList datasetNames() const;

    // Lays the report out. Throws Error for a report that cannot be laid out.
    Prepared prepare() const;
    const Prepared& prepared() const { return m_prepared; }

    // Output. Each prepares the report first. The preview, printing and the
    // designer open windows: they are built in the platform's ui library
    // (platform/ui/reportpreview.cpp, reportdesigner.cpp), which widget-free
    // code does not link.
    int showPreview(QWidget* parent = nullptr);   // modal; returns the dialog result
    // Prints `copies` copies; with `showDialog` the print dialog is shown
    // first. With no printer installed the user is told and the preview is
    // shown instead; returns false when nothing was printed.
    bool print(bool showDialog = true, int copies = 1, const QString& printerName = {});
    bool exportPdf(const QString& path, QString* error = nullptr);
    QImage renderPage(int page, double dpi = 150);
    // Opens the designer on this report; saved changes are loaded back.
    int design(QWidget* parent = nullptr);

private:
    Template m_tmpl;
    QString m_file;
    QVector<QPair<QString, QString>> m_vars;  // display name, value
    QHash<QString, int> m_varIndex;           // lower-case name -> index in m_vars
    QVector<QPair<QString, QPointer<db::Query>>> m_datasets;
    mutable Prepared m_prepared;
    void rebuildIndex();
};

// Painting prepared pages. `pxPerMm` maps millimetres to the device's units;
// fonts are set in points, so the device's resolution must be its real one.
void paintPage(QPainter& p, const Page& page, double pxPerMm, const QPointF& originPx = {});
QImage renderPageImage(const Page& page, double dpi);
bool writePdf(const Prepared& pr, const QString& path, QString* error = nullptr);
// Prints through QPrinter; see Report::print (platform ui library).
bool printPrepared(const Prepared& pr, bool showDialog, int copies, const QString& printerName, QWidget* parent);
// Whether any printer is installed.
bool havePrinter();

// The font family used for a requested family: the family when installed,
// else a CJK-capable family, else the application font's.
QString resolveFamily(const QString& family);

}  // namespace report
