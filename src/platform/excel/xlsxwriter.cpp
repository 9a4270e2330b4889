// The package is written part by part with QuaZip and QXmlStreamWriter:
// content types, relationships, the workbook, one styles part and one part
// per sheet with inline strings. (libxlsxwriter cannot be used in a program
// that also links QuaZip: both bring a minizip with the same function names
// and different arguments, and libxlsxwriter's calls land in QuaZip's copy.)
#include "platform/excel/xlsxwriter.h"

#include "platform/excel/workbook.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace excel {
namespace {

constexpr int kMaxText = 32767;  // longest text a cell holds
// Excel's sheet size, with columns running from A to XFD. Row and column indexes in this code
// count from 0, so they must stay below these two numbers; 1 is added only where a reference is
// written out.
constexpr int kSheetRows = 1048576;
constexpr int kSheetCols = 16384;

const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves two purposes: it is the namespace behind the "r" prefix, and save() appends "/worksheet",
// "/styles" and "/officeDocument" to it to form relationship types. kPkgRelNs is a different
// namespace, for the relationship parts themselves.
const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// Display width of a text in character cells (East Asian characters take two).
int textWidth(const QString& s) {
    int w = 0;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // The sum runs over UTF-16 units, so "Date" gives 4 and "日期" gives 2 + 2 = 4. A character
        // outside the basic plane is a pair of surrogates, each counted as 1, which also makes two
        // cells. The leading test against 0x1100 settles Latin text with one comparison.
        w += (u >= 0x1100 && (u <= 0x115F || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                              (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
                              (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6)))
                 ? 2
                 : 1;
    }
    return w;
}

QString approxText(const QVariant& v, const QString& fmt) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return QStringLiteral("0000-00-00");
    if (v.typeId() == QMetaType::QDateTime) return QStringLiteral("0000-00-00 00:00:00");
    if (isNumberValue(v)) {
        const double d = v.toDouble();
        const int dot = fmt.lastIndexOf(QLatin1Char('.'));
        // The characters after the last '.' of the format count as decimals, so "#,##0.00" gives
        // 2. Without a '.', whole numbers get none and others get two. The cap of 10 below keeps a
        // long format tail from inflating the width.
        const int decimals = dot >= 0 ? int(fmt.size() - dot - 1) : (d == std::floor(d) ? 0 : 2);
        QString s = QString::number(d, 'f', std::min(decimals, 10));
        // The commas are put at the end because only the length is measured: 1234567 has 7
        // characters, 7 / 3 = 2, and so 9 in all, as long as "1,234,567".
        if (fmt.contains(QLatin1Char(','))) s += QString(s.size() / 3, QLatin1Char(','));
        return s;
    }
    return v.toString();
}

// Sheet names Excel accepts: no []:*?/\, not starting or ending with an
// apostrophe, at most 31 characters, unique without regard to case.
QString sheetName(const QString& wanted, int index, QSet<QString>* used) {
    QString name = wanted;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32) c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    // Trimming and cutting can leave nothing of a name made of blanks or apostrophes; the next
    // line then names the sheet by its position, so index 0 becomes "Sheet1".
    name = name.trimmed().left(31);
    if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(index + 1);
    QString candidate = name;
    // The first sheet of a name keeps it and later ones count from 2: "Data", "data(2)" if the
    // second was asked for as "data". The set holds lower-case names, which makes the comparison
    // blind to case, while the returned name keeps its own.
    for (int n = 2; used->contains(candidate.toLower()); ++n) {
        const QString suffix = QStringLiteral("(%1)").arg(n);
        // The base is shortened to make room for the suffix, so the result never exceeds 31
        // characters: with "(2)" it keeps 28, with "(10)" it keeps 27.
        candidate = name.left(31 - suffix.size()) + suffix;
    }
    used->insert(candidate.toLower());
    return candidate;
}

// Text as the format stores it: characters XML cannot carry become
// "_xHHHH_", and a literal "_xHHHH_" is protected by escaping its '_'.
QString escapeXString(QString s) {
    // The cut comes before escaping, so the limit counts the characters of the text itself and not
    // the longer escapes, and an escape sequence is never cut in half.
    if (s.size() > kMaxText) s.truncate(kMaxText);
    static const QRegularExpression literal(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    // Must run before the loop below, or the escapes which that loop produces would be escaped
    // again. The literal text "_x000D_" becomes "_x005F_x000D_", which a reader turns back into
    // the original, 005F being the code of '_'.
    if (s.contains(QLatin1String("_x"))) s.replace(literal, QStringLiteral("_x005F_\\1"));
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // Tab and line feed pass through unchanged. A carriage return is escaped to "_x000D_",
        // since an XML parser would otherwise normalise it to a line feed.
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF)
            out += QLatin1String("_x") + QString::number(u, 16).rightJustified(4, QLatin1Char('0')).toUpper() +
                   QLatin1Char('_');
        else
            out += c;
    }
    return out;
}

// The Excel serial of a date and time (1900 date system).
double serialOf(const QDateTime& dt) {
    // Counting from 30 December 1899 makes 1 March 1900 day 61, which is Excel's number for it,
    // because Excel counts a 29 February 1900 that never existed. Earlier dates would not match,
    // so cell() lets only dates from that day on reach this function. The time is added as a
    // fraction of a day: noon is 0.5.
    const qint64 days = QDate(1899, 12, 30).daysTo(dt.date());
    return double(days) + QTime(0, 0).msecsTo(dt.time()) / 86400000.0;
}

// The shortest digits that read back as the same double, so 0.1 is stored as "0.1" and nothing is
// lost. QString::number ignores the user's locale, so the decimal sign is a point, as the format
// demands.
QString numberText(double d) { return QString::number(d, 'g', QLocale::FloatingPointShortest); }

// Cell formats of the workbook: font (plain/bold), alignment and number
// format, numbered in the order first asked for; 0 is the plain default.
class Styles {
public:
    int get(bool bold, bool center, const QString& numFmt) {
        // The table is chosen by two bits: plain 0, centred 1, bold 2, both 3. Since cell() asks
        // for a style for nearly every value, this lookup by format code spares building the
        // string key in add() each time.
        QHash<QString, int>& memo = m_memo[(bold ? 2 : 0) + (center ? 1 : 0)];
        if (auto it = memo.constFind(numFmt); it != memo.constEnd()) return it.value();
        const int index = add(bold, center, numFmtId(numFmt));
        memo.insert(numFmt, index);
        return index;
    }

private:
    int add(bool bold, bool center, int fmtId) {
        const QString key = QStringLiteral("%1|%2|%3").arg(bold).arg(center).arg(fmtId);
        // Different codes can lead to the same number format: an empty code and "General" both
        // give id 0. They miss each other in m_memo but meet here, so the style table gets no
        // duplicate entry.
        if (auto it = m_xfIndex.find(key); it != m_xfIndex.end()) return it.value();
        m_xfs.push_back({bold, center, fmtId});
        const int index = m_xfs.size() - 1;
        m_xfIndex.insert(key, index);
        return index;
    }

public:
    // Writes the styles part from what get() has collected so far. Call it after the last sheet is
    // written, since a style asked for later would have an index that is missing from this table.
    QByteArray xml() const {
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        w.writeStartElement(QStringLiteral("styleSheet"));
        w.writeDefaultNamespace(QString::fromLatin1(kMainNs));
        if (!m_custom.isEmpty()) {
            w.writeStartElement(QStringLiteral("numFmts"));
            w.writeAttribute(QStringLiteral("count"), QString::number(m_custom.size()));
            for (auto it = m_custom.constBegin(); it != m_custom.constEnd(); ++it) {
                // With QXmlStreamWriter, attributes written after writeEmptyElement() belong to
                // that element until the next element or text is written. The whole file relies on
                // this, so the order of these calls matters.
                w.writeEmptyElement(QStringLiteral("numFmt"));
                w.writeAttribute(QStringLiteral("numFmtId"), QString::number(it.value()));
                w.writeAttribute(QStringLiteral("formatCode"), it.key());
            }
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("fonts"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        // Font 0 is plain and font 1 is bold; the fontId written for each cell format below
        // depends on this order.
        for (int bold = 0; bold < 2; ++bold) {
            w.writeStartElement(QStringLiteral("font"));
            if (bold) w.writeEmptyElement(QStringLiteral("b"));
            w.writeEmptyElement(QStringLiteral("sz"));
            w.writeAttribute(QStringLiteral("val"), QStringLiteral("11"));
            w.writeEmptyElement(QStringLiteral("name"));
            w.writeAttribute(QStringLiteral("val"), QStringLiteral("Calibri"));
            w.writeEmptyElement(QStringLiteral("family"));
            w.writeAttribute(QStringLiteral("val"), QStringLiteral("2"));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("fills"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("2"));
        // Excel reserves the first two fills for "none" and "gray125" whatever the file says, so
        // both are listed even though the cell formats use fill 0 only.
        for (const char* pattern : {"none", "gray125"}) {
            w.writeStartElement(QStringLiteral("fill"));
            w.writeEmptyElement(QStringLiteral("patternFill"));
            w.writeAttribute(QStringLiteral("patternType"), QString::fromLatin1(pattern));
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("borders"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        w.writeStartElement(QStringLiteral("border"));
        for (const char* side : {"left", "right", "top", "bottom", "diagonal"}) w.writeEmptyElement(QString::fromLatin1(side));
        w.writeEndElement();
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellStyleXfs"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        w.writeEmptyElement(QStringLiteral("xf"));
        w.writeAttribute(QStringLiteral("numFmtId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("fontId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellXfs"));
        w.writeAttribute(QStringLiteral("count"), QString::number(m_xfs.size()));
        // The position of an entry in this list is the index that cells carry in their "s"
        // attribute, so the entries must be written in the order of m_xfs.
        for (const Xf& x : m_xfs) {
            w.writeStartElement(QStringLiteral("xf"));
            w.writeAttribute(QStringLiteral("numFmtId"), QString::number(x.numFmtId));
            w.writeAttribute(QStringLiteral("fontId"), x.bold ? QStringLiteral("1") : QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("fillId"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("borderId"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
            // The apply flags tell Excel to take the number format, font or alignment from this
            // entry and not from the base style it refers to.
            if (x.numFmtId) w.writeAttribute(QStringLiteral("applyNumberFormat"), QStringLiteral("1"));
            if (x.bold) w.writeAttribute(QStringLiteral("applyFont"), QStringLiteral("1"));
            if (x.center) {
                w.writeAttribute(QStringLiteral("applyAlignment"), QStringLiteral("1"));
                w.writeEmptyElement(QStringLiteral("alignment"));
                w.writeAttribute(QStringLiteral("horizontal"), QStringLiteral("center"));
                w.writeAttribute(QStringLiteral("vertical"), QStringLiteral("center"));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("cellStyles"));
        w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
        w.writeEmptyElement(QStringLiteral("cellStyle"));
        w.writeAttribute(QStringLiteral("name"), QStringLiteral("Normal"));
        w.writeAttribute(QStringLiteral("xfId"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("builtinId"), QStringLiteral("0"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    }

private:
    struct Xf {
        bool bold;
        bool center;
        int numFmtId;
    };

    // Turns a format code into the number by which a cell format refers to it. Known codes get
    // Excel's built-in number and need no entry in the file; others are registered in m_custom and
    // written by xml().
    int numFmtId(const QString& code) {
        // Excel's own formats are named by number.
        static const QHash<QString, int> builtin = {
            {QString(), 0},          {QStringLiteral("General"), 0}, {QStringLiteral("0"), 1},
            {QStringLiteral("0.00"), 2}, {QStringLiteral("#,##0"), 3}, {QStringLiteral("#,##0.00"), 4},
            {QStringLiteral("0%"), 9},   {QStringLiteral("0.00%"), 10}, {QStringLiteral("@"), 49},
        };
        if (auto it = builtin.find(code); it != builtin.end()) return it.value();
        if (auto it = m_custom.find(code); it != m_custom.end()) return it.value();
        // Custom formats are numbered from 164, as the lower ids belong to Excel. The size is
        // taken before the insert, so the first code gets 164 and the second 165; this works
        // because entries are never removed.
        const int id = 164 + m_custom.size();
        m_custom.insert(code, id);
        return id;
    }

    // The plain format is there from the start, and its key is in m_xfIndex below, so index 0
    // means "no formatting" whatever is asked for first. SheetXml::cell() depends on that when it
    // leaves out style 0.
    QVector<Xf> m_xfs{{false, false, 0}};
    QHash<QString, int> m_xfIndex{{QStringLiteral("0|0|0"), 0}};
    // Format code to id. The map is sorted by code, so xml() may list the ids out of sequence,
    // which does no harm because each entry carries its own id.
    QMap<QString, int> m_custom;
    QHash<QString, int> m_memo[4];  // by boldness and centring: format code -> style
};

// Writes the XML of one sheet and registers the styles it needs in the shared Styles. The output
// buffer is never cleared, so each sheet needs an object of its own, and the Styles object must
// outlive it.
class SheetXml {
public:
    SheetXml(Styles& styles) : m_styles(styles), m_w(&m_out) {}

    // The children of the worksheet element must come in the order the schema sets: views, format
    // defaults, columns, data, merges, margins. Excel may refuse or repair a file in which they
    // are swapped.
    QByteArray write(const XlsxSheet& sh) {
        m_w.writeStartDocument(QStringLiteral("1.0"), true);
        m_w.writeStartElement(QStringLiteral("worksheet"));
        m_w.writeDefaultNamespace(QString::fromLatin1(kMainNs));
        m_w.writeNamespace(QString::fromLatin1(kRelNs), QStringLiteral("r"));

        const int ncols = std::min<int>(sh.columns.size(), kSheetCols);
        // Must equal the number of rows written before the data: one for each band row, plus the
        // caption row when there are columns. With one band row and captions it is 2, so two rows
        // are frozen and the scrolling part starts at A3.
        const int headerRows = sh.bandRows.size() + (ncols > 0 ? 1 : 0);
        m_w.writeStartElement(QStringLiteral("sheetViews"));
        m_w.writeStartElement(QStringLiteral("sheetView"));
        m_w.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
        if (headerRows > 0) {
            // The captions stay in view while scrolling.
            m_w.writeEmptyElement(QStringLiteral("pane"));
            m_w.writeAttribute(QStringLiteral("ySplit"), QString::number(headerRows));
            m_w.writeAttribute(QStringLiteral("topLeftCell"), QStringLiteral("A%1").arg(headerRows + 1));
            m_w.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
            m_w.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
        }
        m_w.writeEndElement();
        m_w.writeEndElement();
        m_w.writeEmptyElement(QStringLiteral("sheetFormatPr"));
        m_w.writeAttribute(QStringLiteral("defaultRowHeight"), QStringLiteral("15"));

        // Rows may be longer than the list of columns; cells beyond the last column have no column
        // format.
        auto fmtOf = [&](int c) { return c < ncols ? sh.columns[c].numberFormat : QString(); };
        if (ncols > 0) {
            m_w.writeStartElement(QStringLiteral("cols"));
            for (int c = 0; c < ncols; ++c) {
                double w = sh.columns[c].width;
                // A width of zero or less asks for an automatic one, measured over the caption,
                // all rows and the footer. Two characters are added as margin and the result is
                // held between 6 and 60: a column of plain dates under a short caption gets 10 + 2
                // = 12.
                if (w <= 0) {
                    int chars = textWidth(sh.columns[c].caption);
                    for (const auto& r : sh.rows)
                        if (c < r.size()) chars = std::max(chars, textWidth(approxText(r[c], fmtOf(c))));
                    if (c < sh.footer.size()) chars = std::max(chars, textWidth(approxText(sh.footer[c], fmtOf(c))));
                    w = std::clamp(chars + 2, 6, 60);
                }
                m_w.writeEmptyElement(QStringLiteral("col"));
                m_w.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
                m_w.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
                // 255 is the widest column Excel accepts; the limit matters for widths given by
                // the caller, as measured ones end at 60.
                m_w.writeAttribute(QStringLiteral("width"), numberText(std::min(w, 255.0)));
                // The style of the column applies to cells that have no entry of their own in the
                // sheet. Cells that are written carry their own style or fall back to style 0, so
                // this does not replace numberFormat.
                if (!sh.columns[c].columnFormat.isEmpty())
                    m_w.writeAttribute(QStringLiteral("style"),
                                       QString::number(m_styles.get(false, false, sh.columns[c].columnFormat)));
                m_w.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
            }
            m_w.writeEndElement();
        }

        m_w.writeStartElement(QStringLiteral("sheetData"));
        QStringList merges;
        int row = 0;
        const int bandStyle = m_styles.get(true, true, {});
        for (const QVector<XlsxBand>& bands : sh.bandRows) {
            // The map puts the cells in ascending column order, which the format expects within a
            // row, even if the bands were given in another order. Where bands share a column, the
            // later one's cell replaces the earlier one's.
            QMap<int, QVariant> cells;
            for (const XlsxBand& b : bands) {
                if (b.span <= 0 || b.firstColumn < 0 || b.firstColumn >= kSheetCols) continue;
                const int last = std::min(b.firstColumn + b.span - 1, kSheetCols - 1);
                cells.insert(b.firstColumn, b.caption);
                // The covered cells are added empty, so that cell() writes them with the band
                // style and the whole merged range is formatted, not just its first cell.
                for (int c = b.firstColumn + 1; c <= last; ++c) cells.insert(c, QVariant());
                // Only a band of two or more columns is merged, as a merge of one cell is not
                // valid. A band starting at column 1 with span 3 in the first row gives last = 3
                // and the reference "B1:D1".
                if (last > b.firstColumn)
                    merges << columnLetters(b.firstColumn) + QString::number(row + 1) + QLatin1Char(':') +
                                  columnLetters(last) + QString::number(row + 1);
            }
            startRow(row);
            for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) cell(row, it.key(), it.value(), bandStyle, {});
            m_w.writeEndElement();
            ++row;
        }
        if (ncols > 0) {
            const int capStyle = m_styles.get(true, true, {});
            startRow(row);
            for (int c = 0; c < ncols; ++c) cell(row, c, sh.columns[c].caption, capStyle, {});
            m_w.writeEndElement();
            ++row;
        }
        auto dataRow = [&](const QVector<QVariant>& r, bool footer) {
            // Rows that would fall past Excel's last row are left out, the footer among them,
            // since a larger row number would make the file unreadable to Excel.
            if (row >= kSheetRows) return;
            startRow(row);
            for (int c = 0; c < std::min<int>(r.size(), kSheetCols); ++c) {
                const QString own = footer ? sh.footerFormats.value(c) : QString();
                // The style -1 leaves the choice to cell(), by the kind of value. A footer cell is
                // bold and uses its own format if it has one, else that of its column.
                cell(row, c, r[c], -1, own.isEmpty() ? fmtOf(c) : own, footer);
            }
            m_w.writeEndElement();
            ++row;
        };
        for (const auto& r : sh.rows) dataRow(r, false);
        if (!sh.footer.isEmpty()) dataRow(sh.footer, true);
        m_w.writeEndElement();  // sheetData

        // An empty mergeCells element is not allowed by the schema, so it is left out when nothing
        // was merged.
        if (!merges.isEmpty()) {
            m_w.writeStartElement(QStringLiteral("mergeCells"));
            m_w.writeAttribute(QStringLiteral("count"), QString::number(merges.size()));
            for (const QString& m : merges) {
                m_w.writeEmptyElement(QStringLiteral("mergeCell"));
                m_w.writeAttribute(QStringLiteral("ref"), m);
            }
            m_w.writeEndElement();
        }
        m_w.writeEmptyElement(QStringLiteral("pageMargins"));
        for (const auto& [k, v] : {std::pair{"left", "0.7"}, {"right", "0.7"}, {"top", "0.75"}, {"bottom", "0.75"},
                                   {"header", "0.3"}, {"footer", "0.3"}})
            m_w.writeAttribute(QString::fromLatin1(k), QString::fromLatin1(v));
        m_w.writeEndElement();  // worksheet
        m_w.writeEndDocument();
        return m_out;
    }

private:
    void startRow(int row) {
        m_w.writeStartElement(QStringLiteral("row"));
        m_w.writeAttribute(QStringLiteral("r"), QString::number(row + 1));
    }

    // style >= 0: that style for every kind of value; otherwise picked from
    // the value's kind, the column's format and boldness.
    void cell(int row, int col, const QVariant& v, int style, const QString& numFmt, bool bold = false) {
        const QString ref = columnLetters(col) + QString::number(row + 1);
        auto start = [&](int s, const char* type) {
            m_w.writeStartElement(QStringLiteral("c"));
            m_w.writeAttribute(QStringLiteral("r"), ref);
            // Style 0 is the default of a cell without an "s" attribute, so leaving it out keeps
            // the sheet small without changing its look.
            if (s > 0) m_w.writeAttribute(QStringLiteral("s"), QString::number(s));
            if (type) m_w.writeAttribute(QStringLiteral("t"), QString::fromLatin1(type));
        };
        // With a fixed style the format argument is ignored. Otherwise asking for the style also
        // registers it, which is why the choice is made only when a cell is really written.
        auto pick = [&](const QString& fmt) { return style >= 0 ? style : m_styles.get(bold, false, fmt); };
        // A blank cell is written only if it has a style to show; a plain one is skipped
        // altogether, which is allowed because each cell states its own reference.
        auto blank = [&]() {
            const int s = pick({});
            if (s > 0) {
                start(s, nullptr);
                m_w.writeEndElement();
            }
        };
        if (!v.isValid() || v.isNull()) return blank();
        if (isNumberValue(v)) {
            const double d = v.toDouble();
            // The format has no notation for NaN or infinity, so such numbers leave the cell
            // blank.
            if (!std::isfinite(d)) return blank();
            start(pick(numFmt), nullptr);
            m_w.writeTextElement(QStringLiteral("v"), numberText(d));
            m_w.writeEndElement();
            return;
        }
        if (v.typeId() == QMetaType::Bool) {
            start(pick({}), "b");
            m_w.writeTextElement(QStringLiteral("v"), v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            m_w.writeEndElement();
            return;
        }
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
            const bool withTime = v.typeId() == QMetaType::QDateTime;
            const QDateTime dt = withTime ? v.toDateTime() : QDateTime(v.toDate(), QTime(0, 0));
            // Dates before March 1900 fall where the 1900 date system is off by a day: kept as text.
            if (dt.isValid() && dt.date() >= QDate(1900, 3, 1) && dt.date().year() <= 9999) {
                QString fmt = numFmt;
                // A date is stored as a plain number and only its format makes it look like one. A
                // missing format or one meant for numbers would show something like 45292, so it
                // is replaced by a date format that fits the value's type.
                if (fmt.isEmpty() || formatCodeKind(fmt) == NumberKind::Number)
                    fmt = withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
                start(pick(fmt), nullptr);
                m_w.writeTextElement(QStringLiteral("v"), numberText(serialOf(dt)));
                m_w.writeEndElement();
                return;
            }
        }
        // Reached by text, by dates outside the range that serials cover, and by every type not
        // handled above, each in the form QVariant gives it. A type that has no text form comes
        // out empty and is treated as blank.
        const QString text = v.toString();
        if (text.isEmpty()) return blank();
        start(pick({}), "inlineStr");
        m_w.writeStartElement(QStringLiteral("is"));
        m_w.writeStartElement(QStringLiteral("t"));
        // Without this attribute a reader may drop leading and trailing white space. front() and
        // back() need a non-empty text, which the return above ensures.
        if (text.front().isSpace() || text.back().isSpace())
            m_w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        m_w.writeCharacters(escapeXString(text));
        m_w.writeEndElement();
        m_w.writeEndElement();
        m_w.writeEndElement();
    }

    Styles& m_styles;
    QByteArray m_out;
    // Writes into m_out, so it must stay declared after it: members are built in the order of
    // declaration and destroyed in reverse.
    QXmlStreamWriter m_w;
};

// Lists the type of each part in the package. The sheet names are rebuilt from the count alone, so
// they must follow the same pattern, numbered from 1, as the parts that save() creates.
QByteArray contentTypes(int sheets) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Types"));
    w.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
    auto def = [&](const char* ext, const char* type) {
        w.writeEmptyElement(QStringLiteral("Default"));
        w.writeAttribute(QStringLiteral("Extension"), QString::fromLatin1(ext));
        w.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
    };
    auto over = [&](const QString& part, const char* type) {
        w.writeEmptyElement(QStringLiteral("Override"));
        w.writeAttribute(QStringLiteral("PartName"), part);
        w.writeAttribute(QStringLiteral("ContentType"), QString::fromLatin1(type));
    };
    def("rels", "application/vnd.openxmlformats-package.relationships+xml");
    def("xml", "application/xml");
    over(QStringLiteral("/xl/workbook.xml"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
    for (int i = 1; i <= sheets; ++i)
        over(QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i),
             "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
    over(QStringLiteral("/xl/styles.xml"), "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Each entry's id comes from its position, the first being rId1. Callers that refer to an id must
// therefore keep their list in step with this one.
QByteArray relationships(const QVector<std::pair<QString, QString>>& typeAndTarget) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("Relationships"));
    w.writeDefaultNamespace(QString::fromLatin1(kPkgRelNs));
    for (int i = 0; i < typeAndTarget.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("Relationship"));
        w.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(i + 1));
        w.writeAttribute(QStringLiteral("Type"), typeAndTarget[i].first);
        w.writeAttribute(QStringLiteral("Target"), typeAndTarget[i].second);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray workbookXml(const QStringList& names) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("workbook"));
    w.writeDefaultNamespace(QString::fromLatin1(kMainNs));
    w.writeNamespace(QString::fromLatin1(kRelNs), QStringLiteral("r"));
    w.writeStartElement(QStringLiteral("bookViews"));
    w.writeEmptyElement(QStringLiteral("workbookView"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("sheets"));
    for (int i = 0; i < names.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("sheet"));
        w.writeAttribute(QStringLiteral("name"), names[i]);
        w.writeAttribute(QStringLiteral("sheetId"), QString::number(i + 1));
        // Written by namespace, which yields "r:id" because the prefix was declared on the root
        // element. The id must point to the same sheet in the workbook's relationships, so names
        // and relationships have to be in the same order.
        w.writeAttribute(QString::fromLatin1(kRelNs), QStringLiteral("id"), QStringLiteral("rId%1").arg(i + 1));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

}  // namespace

bool XlsxWriter::save() {
    m_error.clear();
    QVector<XlsxSheet> sheets = m_sheets;
    // A workbook must have at least one sheet, so an empty list yields a file with one empty
    // sheet. The list is a copy, so m_sheets stays as it was.
    if (sheets.isEmpty()) sheets << XlsxSheet{};

    QVector<std::pair<QString, QByteArray>> parts;
    Styles styles;
    QSet<QString> used;
    QStringList names;
    QVector<std::pair<QString, QString>> bookRels;
    for (int i = 0; i < sheets.size(); ++i) {
        names << sheetName(sheets[i].name, i, &used);
        // A new object for each sheet, but one Styles for all of them, so equal formats share an
        // index across the workbook.
        SheetXml sx(styles);
        parts.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sx.write(sheets[i])});
        bookRels.push_back({QString::fromLatin1(kRelNs) + QStringLiteral("/worksheet"),
                            QStringLiteral("worksheets/sheet%1.xml").arg(i + 1)});
    }
    // Added after the sheets, so that sheet i keeps the id rId(i + 1) that workbookXml() gives it.
    // With two sheets the styles get rId3.
    bookRels.push_back({QString::fromLatin1(kRelNs) + QStringLiteral("/styles"), QStringLiteral("styles.xml")});
    // The styles can be written only now, when every sheet has registered its formats. Each
    // push_front goes before the last, so the package begins with the content types, then the root
    // relationships, the workbook, its relationships, the styles and the sheets.
    parts.push_front({QStringLiteral("xl/styles.xml"), styles.xml()});
    parts.push_front({QStringLiteral("xl/_rels/workbook.xml.rels"), relationships(bookRels)});
    parts.push_front({QStringLiteral("xl/workbook.xml"), workbookXml(names)});
    parts.push_front({QStringLiteral("_rels/.rels"),
                      relationships({{QString::fromLatin1(kRelNs) + QStringLiteral("/officeDocument"),
                                      QStringLiteral("xl/workbook.xml")}})});
    parts.push_front({QStringLiteral("[Content_Types].xml"), contentTypes(sheets.size())});

    // Written beside the target first, so that a failed export leaves an
    // existing file as it was.
    const QFileInfo target(m_path);
    if (!target.absoluteDir().exists()) {
        m_error = QStringLiteral("the workbook \"%1\" cannot be written: its folder does not exist").arg(m_path);
        return false;
    }
    // The temporary file lies in the target's own folder, so the final rename stays on one file
    // system and need not copy the data.
    const QString temp = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(temp);
    bool ok = true;
    {
        // The inner scope ends the life of the archive object before the file is renamed or
        // removed; Windows refuses both while a file is open.
        QuaZip zip(temp);
        if (!zip.open(QuaZip::mdCreate)) {
            ok = false;
        } else {
            for (const auto& [name, data] : parts) {
                QuaZipNewInfo info(name);
                // A fixed time, the earliest that a ZIP entry can hold, keeps the entries' dates
                // the same from one save to the next.
                info.dateTime = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
                QuaZipFile f(&zip);
                if (!f.open(QIODevice::WriteOnly, info) || f.write(data) != data.size()) {
                    ok = false;
                    break;
                }
                f.close();
                // Data still buffered is compressed and written on close, so an error such as a
                // full disk may show up only here. The same holds for the archive's directory,
                // which is why zip.close() is checked as well.
                if (f.getZipError() != 0) {
                    ok = false;
                    break;
                }
            }
            zip.close();
            if (zip.getZipError() != 0) ok = false;
        }
    }
    // QFile::rename() does not overwrite, so an existing file has to go first. This happens only
    // once the new package is complete; if the old file cannot be removed, it stays and the
    // temporary one is deleted.
    if (ok && QFile::exists(m_path) && !QFile::remove(m_path)) {
        QFile::remove(temp);
        m_error = QStringLiteral("the workbook \"%1\" cannot be replaced (is it open in another program?)").arg(m_path);
        return false;
    }
    if (!ok || !QFile::rename(temp, m_path)) {
        QFile::remove(temp);
        m_error = QStringLiteral("the workbook \"%1\" cannot be written (no room, or no right to write there)").arg(m_path);
        return false;
    }
    return true;
}

// Shortcut for a workbook with a single sheet. Formats are matched to headers by position and may
// be fewer, the rest being empty. The width of 0 makes SheetXml measure each column.
bool writeXlsx(const QString& path, const QString& sheetName, const QStringList& headers,
               const QVector<QVector<QVariant>>& rows, const QStringList& formats, QString* error) {
    XlsxSheet sh;
    sh.name = sheetName;
    for (int i = 0; i < headers.size(); ++i) sh.columns << XlsxColumn{headers[i], formats.value(i), 0};
    sh.rows = rows;
    XlsxWriter w(path);
    w.addSheet(sh);
    const bool ok = w.save();
    if (error) *error = w.errorString();
    return ok;
}

// The length selects the one pattern that is tried: 10 for a day, 16 with minutes, 19 with
// seconds. Any other length, another separator such as 'T', or an impossible date like 2024-02-30
// gives an invalid result.
QDateTime DateTimeOfText(const QString& t) {
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    if (t.size() == 16) return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (t.size() == 19) return QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return {};
}

namespace {

// The date and time a value stands for; invalid when it is none.
QDateTime dateTimeOfValue(const QVariant& v, bool* withTime) {
    if (v.typeId() == QMetaType::QDate) {
        *withTime = false;
        return QDateTime(v.toDate(), QTime(0, 0));
    }
    if (v.typeId() == QMetaType::QDateTime) {
        *withTime = v.toDateTime().time() != QTime(0, 0);
        return v.toDateTime();
    }
    // Numbers and other types are not taken for dates. withTime is left untouched here, so the
    // caller has to set it beforehand.
    if (v.typeId() != QMetaType::QString) return {};
    const QString t = v.toString();
    *withTime = t.size() > 10;
    // For text the length decides whether there is a time, so "2024-05-01 00:00" counts as a
    // moment, whereas a QDateTime at midnight counts as a day.
    return DateTimeOfText(t);
}

}  // namespace

// Turns text dates into real date values, column by column, in two passes: the first checks that
// every filled cell of a candidate column is a date, the second converts them. One value that is
// not a date leaves the whole column and its format unchanged. The result tells which columns were
// converted and is as long as candidates. The footer is not touched.
QVector<bool> WriteDatesAsDates(XlsxSheet& sheet, const QVector<bool>& candidates) {
    const int cols = int(candidates.size());
    QVector<bool> dates(cols, false);
    for (int c = 0; c < cols && c < sheet.columns.size(); ++c) {
        if (!candidates[c]) continue;
        bool any = false, all = true, withTime = false, withoutTime = false;
        for (const QVector<QVariant>& row : sheet.rows) {
            // value() gives an empty QVariant for a row too short to have this column, so it
            // counts as blank. Blanks neither qualify a column nor rule it out.
            const QVariant& v = row.value(c);
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) continue;
            bool hasTime = false;
            if (!dateTimeOfValue(v, &hasTime).isValid()) {
                all = false;
                break;
            }
            any = true;
            withTime = withTime || hasTime;
            withoutTime = withoutTime || !hasTime;
        }
        // A column with no filled cell is not taken for a date column.
        if (!any || !all) continue;
        dates[c] = true;
        // A column of days and moments (a list of several kinds of rows)
        // keeps no format of its own: each cell is written as a day or as a
        // moment, as it was kept.
        const bool mixed = withTime && withoutTime;
        // With an empty format, cell() chooses by the value's type. In a mixed column "2024-05-01"
        // thus shows as a day and "2024-05-01 08:30" as 2024-05-01 08:30:00.
        sheet.columns[c].numberFormat = mixed      ? QString()
                                        : withTime ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                                   : QStringLiteral("yyyy-mm-dd");
        for (QVector<QVariant>& row : sheet.rows) {
            if (c >= row.size()) continue;
            bool hasTime = false;
            const QDateTime dt = dateTimeOfValue(row[c], &hasTime);
            // In a mixed column the type must follow how the value was kept, so "2024-05-01 00:00"
            // stays a moment. Elsewhere the column's format decides the look, and midnight can be
            // stored as a day because both have the same serial. After the first pass only blanks
            // are invalid here, and they become empty values.
            if (dt.isValid()) row[c] = (mixed ? !hasTime : dt.time() == QTime(0, 0)) ? QVariant(dt.date()) : QVariant(dt);
            else row[c] = QVariant();
        }
    }
    return dates;
}

}  // namespace excel
