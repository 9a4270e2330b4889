// The report template: page setup, bands and the objects on them, and the
// variables the template declares. Stored as a JSON text file (see
// docs/report-format.md); the system's templates keep their ".fr3" names.
#pragma once

#include "platform/db/db.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

namespace report {

// Every failure of the report layer: a missing, empty or damaged template, a
// file that cannot be written. The message names the file.
class Error : public db::Error {
public:
    explicit Error(const QString& message) : db::Error(message) {}
};

inline const QString kDefaultFontFamily = QStringLiteral("Noto Sans CJK SC");

struct FontSpec {
    QString family;      // empty: the template's font
    double size = 0;     // points; 0: the template's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class BandType { ReportTitle, PageHeader, Header, MasterData, Footer, ReportSummary, PageFooter };
QString bandTypeName(BandType t);
bool bandTypeFromName(const QString& name, BandType* out);

enum class ObjectType { Text, Line, Rect, Picture, Barcode };
QString objectTypeName(ObjectType t);
bool objectTypeFromName(const QString& name, ObjectType* out);

// One object on a band. Positions and sizes in millimetres from the band's
// top left corner (x from the left margin).
struct Object {
    ObjectType type = ObjectType::Text;
    QString name;
    double x = 0, y = 0, w = 30, h = 5;
    // Text: the printed text with [expressions]; barcode: the data to encode
    // (expressions allowed); picture: the file name (expressions allowed),
    // relative names are taken from the program folder.
    QString text;
    QString format;                    // display format of each expression's value
    QString hAlign = QStringLiteral("left");    // left, center, right
    QString vAlign = QStringLiteral("center");  // top, center, bottom
    FontSpec font;
    QString frame;                     // sides drawn: any of "l", "t", "r", "b"
    double frameWidth = 0.5;           // points; also the width of lines and rectangles
    bool wrap = false;
    // With `wrap`: break lines only where the text allows (between words and
    // Chinese characters), never inside a batch number, code or pack size;
    // a word wider than the box sets the text smaller instead.
    bool keepWords = false;
    QString color = QStringLiteral("#000000");
    QString fill;                      // background, empty for none
    QString symbology = QStringLiteral("code128");  // barcode: code128, ean13, ean8, code39, qrcode, upca, itf14
    bool showText = true;              // barcode: human-readable text under the bars
    bool keepAspect = true;            // picture
};

struct Band {
    BandType type = BandType::MasterData;
    QString name;
    double height = 6;                 // millimetres
    QString dataset;                   // MasterData: the dataset it repeats over
    QString rowsPerPage;               // MasterData: a number or "[variable]"; empty/0 = as many as fit
    bool fillPage = false;             // MasterData: blank rows after the last row fill the page
    bool stretch = false;              // grow to fit wrapped texts
    bool reprint = true;               // Header: repeat on every page the data continues on
    bool printOnFirstPage = true;      // PageHeader/PageFooter
    QVector<Object> objects;
};

struct PageSetup {
    double width = 210, height = 297;  // paper in millimetres (portrait); height 0 = roll paper
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    double pageWidth() const { return landscape && height > 0 ? height : width; }
    double pageHeight() const { return landscape && height > 0 ? width : height; }
    bool roll() const { return height <= 0; }
};

struct Template {
    QString title;
    PageSetup page;
    FontSpec font{kDefaultFontFamily, 9};
    QVector<QPair<QString, QString>> variables;  // declared variables with their design values
    QVector<Band> bands;

    // Parses a template text; throws Error naming `source` when it is empty
    // or damaged.
    static Template fromJson(const QByteArray& text, const QString& source);
    QByteArray toJson() const;

    // Reads a file; throws Error when it is missing, unreadable, empty or damaged.
    static Template load(const QString& path);
    // Writes the file; throws Error when it cannot be written.
    void save(const QString& path) const;

    // A new empty template: A4, a title band, a page header, a data band over
    // frxDBDataset1, a summary and a page footer.
    static Template blank(const QString& title = {});

    // Puts a roll-paper template on a roll of another width: the page takes
    // `paperWidth` with the content `printableWidth` wide in its middle, and
    // every object's x and width scale with the content width (fonts keep
    // their sizes; texts that no longer fit wrap or are set smaller). A
    // template of cut sheets is left as it is.
    void setRollWidth(double paperWidth, double printableWidth);

    // Leaves out the lines of the title, page-header and summary bands that
    // would print nothing but their labels: a text whose every expression is
    // a plain variable that `isEmpty` says is empty this time ("会员：[hyname]
    // [hybh]" for a customer without a member). When nothing else stands
    // beside the line, what lies below it moves up by its height and the
    // band shrinks by as much. Texts without expressions, or with a data
    // field, an aggregate or any other expression, stay.
    void leaveOutEmptyLines(const std::function<bool(const QString& variable)>& isEmpty);

    Band* findBand(const QString& name);
    int bandIndex(BandType t) const;   // first band of that type, -1 when none
};

}  // namespace report
