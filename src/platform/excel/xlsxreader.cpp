// Reader of ".xlsx" / ".xlsm" packages: the workbook part found through the
// package relationships, its sheets, shared strings and cell formats, and a
// sheet's cells streamed out of its XML part.
#include "platform/excel/workbook.h"

#include "platform/db/db.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <optional>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <unzip.h>

namespace excel {
namespace {

// The largest part (sheet, shared strings, styles) the reader unpacks. A
// part that claims or unpacks to more is refused instead of filling memory.
constexpr qint64 kMaxPartBytes = qint64(512) << 20;

// The largest sheet a workbook may hold (the format's own limits).
constexpr int kMaxRows = 1048576;
// Rows and columns are counted from 0 in this code, so the last valid indexes are 1048575 and
// 16383.
constexpr int kMaxCols = 16384;

// Reads the next token; false once the document has ended or failed. A
// reader that fails stays failed, so every loop over it ends.
bool readOn(QXmlStreamReader& xml) {
    // The token that ends the document is still handed out with true; only the call after it
    // returns false. False therefore means either a clean end or a failure, and callers need
    // checkXml after their loop to tell the two apart.
    if (xml.atEnd() || xml.hasError()) return false;
    xml.readNext();
    return !xml.hasError();
}

// One relationship of the package. The type is a long URI that callers compare by its last
// segment, which matches both the transitional and the strict form.
struct Rel {
    QString type;
    QString target;  // part name inside the package, without leading '/'
};

// Decodes the "_xHHHH_" escapes that the format uses for control characters.
QString unescapeXString(const QString& s) {
    if (!s.contains(QLatin1String("_x"))) return s;
    // Exactly four hex digits are needed, so "_x41_" stays as it is. Matches do not overlap:
    // "_x005F_x000D_" gives the underscore of its first escape followed by the plain "x000D_",
    // which is how a literal "_x000D_" is stored.
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    int last = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between the previous escape and this one. For "a_x000A_b" the match
        // spans 1 to 8: "a" is copied, a line feed added, and the tail from 8 gives "b".
        out += s.mid(last, m.capturedStart() - last);
        // Each escape yields one UTF-16 unit, so a character outside the basic plane takes two
        // escapes in a row.
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += s.mid(last);
    return out;
}

QString attrById(const QXmlStreamAttributes& attrs) {
    // The relationship id attribute ("r:id") under whichever namespace the
    // package uses (transitional or strict).
    for (const auto& a : attrs)
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty()) return a.value().toString();
    return {};
}

// An open workbook package. load() has to run before sheets() and readCells(), because it fills
// the sheet lists, shared strings and formats that cells refer to by index. Parts are unpacked
// whole before they are parsed, so the parser never depends on where m_zip currently stands.
class XlsxWorkbook : public Workbook {
public:
    explicit XlsxWorkbook(const QString& file) : Workbook(file), m_zip(file) {}

    void load() {
        if (!m_zip.open(QuaZip::mdUnzip) || m_zip.getZipError() != UNZ_OK)
            throw db::Error(QStringLiteral("the workbook \"%1\" is damaged or not an Excel workbook (zip error %2)")
                                .arg(m_file)
                                .arg(m_zip.getZipError()));
        // The package's main part.
        QString bookPart;
        // Targets here are relative to the package root, hence the empty base directory. If
        // several relationships match, the last one wins.
        for (const Rel& r : readRels(QStringLiteral("_rels/.rels"), QString()))
            if (r.type.endsWith(QLatin1String("/officeDocument"))) bookPart = r.target;
        // The usual location is tried only when no relationship names a workbook part. A
        // relationship that names an absent part is an error, not a reason to fall back.
        if (bookPart.isEmpty() && hasPart(QStringLiteral("xl/workbook.xml"))) bookPart = QStringLiteral("xl/workbook.xml");
        if (bookPart.isEmpty() || !hasPart(bookPart))
            throw db::Error(QStringLiteral("the file \"%1\" is not an Excel workbook (no workbook part)").arg(m_file));

        // QFileInfo gives "." for a name without a directory; it becomes an empty string so that
        // no "./" gets into part names.
        const QString bookDir = QFileInfo(bookPart).path() == QLatin1String(".") ? QString() : QFileInfo(bookPart).path();
        // A part's relationships sit in a "_rels" directory beside it: "xl/workbook.xml" has
        // "xl/_rels/workbook.xml.rels".
        const QString bookRelsPart =
            (bookDir.isEmpty() ? QString() : bookDir + QLatin1Char('/')) + QStringLiteral("_rels/") +
            QFileInfo(bookPart).fileName() + QStringLiteral(".rels");
        QHash<QString, Rel> rels;
        QString sharedPart, stylesPart;
        {
            const QVector<std::pair<QString, Rel>> list = readRelsWithIds(bookRelsPart, bookDir);
            for (const auto& [id, r] : list) {
                rels.insert(id, r);
                if (r.type.endsWith(QLatin1String("/sharedStrings"))) sharedPart = r.target;
                if (r.type.endsWith(QLatin1String("/styles"))) stylesPart = r.target;
            }
        }
        // The sheets are resolved through rels, so the relationships must be read first.
        readWorkbookPart(bookPart, rels);
        // Shared strings and styles are optional parts. Without styles, numeric cells are treated
        // as plain numbers.
        if (!sharedPart.isEmpty() && hasPart(sharedPart)) readSharedStrings(sharedPart);
        if (!stylesPart.isEmpty() && hasPart(stylesPart)) readStyles(stylesPart);
    }

    // A position in this list is the index readCells() takes. Chart and dialog sheets are left
    // out, so it can differ from the position of the tab in Excel.
    QStringList sheets() const override { return m_sheetNames; }

    void readCells(int index, const CellSink& sink, const MergeSink& merged) override {
        // An index out of range delivers nothing and raises no error.
        if (index < 0 || index >= m_sheetParts.size()) return;
        const QString part = m_sheetParts[index];
        if (!hasPart(part))
            throw db::Error(QStringLiteral("the workbook \"%1\" is damaged: the sheet \"%2\" is missing")
                                .arg(m_file, m_sheetNames[index]));
        QXmlStreamReader xml;
        openPart(part, xml);
        // Both counters start one before the first index, so a row or cell without a reference
        // lands on 0 after the increment.
        int row = -1;
        int col = -1;
        while (readOn(xml)) {
            if (!xml.isStartElement()) continue;
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const auto r = xml.attributes().value(QLatin1String("r"));
                if (r.isEmpty()) {
                    // A row without a number follows the one before it: after r="5", which is
                    // index 4, comes index 5.
                    ++row;
                } else {
                    bool ok = false;
                    const int n = r.toInt(&ok);
                    if (!ok || n < 1 || n > kMaxRows) badReference(part, r.toString());
                    row = n - 1;
                }
                // Catches rows that were only counted. One unnumbered row after row 1048576 gets
                // index 1048576 and is reported as 1048577.
                if (row >= kMaxRows) badReference(part, QString::number(row + 1));
                // Cells without a reference count from the first column again in each row.
                col = -1;
            } else if (name == QLatin1String("c")) {
                // Taken before readCell moves the reader on to the cell's children, where the
                // attributes of <c> are no longer available.
                const QXmlStreamAttributes a = xml.attributes();
                const auto ref = a.value(QLatin1String("r"));
                // A cell without a reference goes right of the previous one, whether that one was
                // counted or named. The row is set to 0 when no <row> has come before.
                if (ref.isEmpty()) {
                    if (row < 0) row = 0;
                    if (++col >= kMaxCols) badReference(part, columnLetters(col) + QString::number(row + 1));
                } else if (!parseCellRef(ref.toString(), &row, &col)) {
                    badReference(part, ref.toString());
                }
                // This consumes everything up to </c>, so the loop goes on with the next cell.
                // Empty cells give no value and never reach the sink.
                const std::optional<CellValue> v = readCell(xml, a);
                if (v) sink(row, col, *v);
            } else if (name == QLatin1String("mergeCell")) {
                // A merged range is written as two corners, such as "A1:C2". The format puts these
                // after the cell data, so merged ranges normally arrive after the cells.
                const QStringList ends = xml.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
                CellRange m;
                if (ends.size() != 2 || !parseCellRef(ends[0], &m.firstRow, &m.firstCol) ||
                    !parseCellRef(ends[1], &m.lastRow, &m.lastCol))
                    badReference(part, ends.join(QLatin1Char(':')));
                // A range whose corners are reversed is passed over without an error. The merge
                // callback may be empty; the sink is called without such a test.
                if (m.lastRow >= m.firstRow && m.lastCol >= m.firstCol && merged) merged(m);
            }
        }
        // A syntax error shows up only here, after the cells before it have gone to the sink. A
        // caller that gets the exception must discard what it has collected.
        checkXml(xml, part);
    }

private:
    // Besides answering, this moves the archive's current entry to the part. Part names are
    // compared without regard to case, as the package format requires.
    bool hasPart(const QString& part) { return m_zip.setCurrentFile(part, QuaZip::csInsensitive); }

    [[noreturn]] void damaged(const QString& part, const QString& what) const {
        throw db::Error(QStringLiteral("the workbook \"%1\" is damaged: its part \"%2\" %3").arg(m_file, part, what));
    }

    [[noreturn]] void badReference(const QString& part, const QString& ref) const {
        damaged(part, QStringLiteral("names the cell or row \"%1\", outside what a sheet can hold").arg(ref));
    }

    // Unpacks a whole part and checks it: every zip error, a checksum that
    // does not match and a size other than the one the package states stop
    // the reading, so damaged data is never taken for cells.
    QByteArray readPart(const QString& part) {
        // Selects the entry anew, because any hasPart call in between may have moved the archive
        // to another one.
        if (!m_zip.setCurrentFile(part, QuaZip::csInsensitive)) damaged(part, QStringLiteral("cannot be found"));
        QuaZipFileInfo64 info;
        if (!m_zip.getCurrentFileInfo(&info)) damaged(part, QStringLiteral("cannot be read (zip error %1)").arg(m_zip.getZipError()));
        // Tested before the buffer is reserved, so a huge stated size cannot cause a huge
        // allocation.
        if (info.uncompressedSize > quint64(kMaxPartBytes))
            damaged(part, QStringLiteral("claims %1 bytes, more than a workbook part may hold").arg(info.uncompressedSize));
        QuaZipFile zf(&m_zip);
        if (!zf.open(QIODevice::ReadOnly))
            damaged(part, QStringLiteral("cannot be read (zip error %1)").arg(zf.getZipError()));
        QByteArray data;
        data.reserve(qsizetype(info.uncompressedSize));
        char buf[65536];
        for (;;) {
            const qint64 n = zf.read(buf, sizeof buf);
            if (n < 0 || zf.getZipError() != UNZ_OK) {
                // The code is saved first because closing the entry can replace it.
                const int err = zf.getZipError();
                zf.close();
                damaged(part, QStringLiteral("cannot be unpacked (zip error %1)").arg(err));
            }
            if (n == 0) break;
            // The stated size may be smaller than the real one, so the limit is checked again on
            // the bytes themselves, before each block is added.
            if (data.size() + n > kMaxPartBytes) {
                zf.close();
                damaged(part, QStringLiteral("unpacks to more than a workbook part may hold"));
            }
            data.append(buf, qsizetype(n));
        }
        // The zip library compares the checksum when a fully read entry is closed, so the error
        // has to be looked at after this call.
        zf.close();
        if (zf.getZipError() == UNZ_CRCERROR) damaged(part, QStringLiteral("fails its checksum"));
        if (zf.getZipError() != UNZ_OK)
            damaged(part, QStringLiteral("cannot be unpacked (zip error %1)").arg(zf.getZipError()));
        if (quint64(data.size()) != info.uncompressedSize)
            damaged(part, QStringLiteral("unpacks to %1 bytes where the package states %2").arg(data.size()).arg(info.uncompressedSize));
        return data;
    }

    // Sets the reader on the part's checked bytes.
    void openPart(const QString& part, QXmlStreamReader& xml) { xml.addData(readPart(part)); }

    // Belongs after every readOn loop, since such a loop ends quietly on broken or truncated XML
    // too.
    void checkXml(const QXmlStreamReader& xml, const QString& part) {
        if (xml.hasError())
            throw db::Error(QStringLiteral("the workbook \"%1\" is damaged: %2 in its part \"%3\"")
                                .arg(m_file, xml.errorString(), part));
    }

    // Turns a relationship target into a part name. With base "xl", "worksheets/sheet1.xml"
    // becomes "xl/worksheets/sheet1.xml", "/xl/styles.xml" becomes "xl/styles.xml", and "../a.xml"
    // becomes "a.xml".
    static QString resolve(const QString& baseDir, const QString& target) {
        if (target.startsWith(QLatin1Char('/'))) return QDir::cleanPath(target.mid(1));
        return QDir::cleanPath(baseDir.isEmpty() ? target : baseDir + QLatin1Char('/') + target);
    }

    QVector<std::pair<QString, Rel>> readRelsWithIds(const QString& part, const QString& baseDir) {
        QVector<std::pair<QString, Rel>> out;
        // A part without relationships has no such file, which counts as an empty list and not as
        // damage.
        if (!hasPart(part)) return out;
        QXmlStreamReader xml;
        openPart(part, xml);
        while (readOn(xml)) {
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto a = xml.attributes();
                // External targets are addresses outside the package and must not be resolved as
                // part names.
                if (a.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
                out.push_back({a.value(QLatin1String("Id")).toString(),
                               Rel{a.value(QLatin1String("Type")).toString(),
                                   resolve(baseDir, a.value(QLatin1String("Target")).toString())}});
            }
        }
        checkXml(xml, part);
        return out;
    }

    QVector<Rel> readRels(const QString& part, const QString& baseDir) {
        QVector<Rel> out;
        for (const auto& p : readRelsWithIds(part, baseDir)) out.push_back(p.second);
        return out;
    }

    void readWorkbookPart(const QString& part, const QHash<QString, Rel>& rels) {
        QXmlStreamReader xml;
        openPart(part, xml);
        while (readOn(xml)) {
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const auto v = xml.attributes().value(QLatin1String("date1904"));
                // A missing attribute compares as neither value and leaves the 1900 date system in
                // force.
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                const auto a = xml.attributes();
                // An id without a relationship gives an empty Rel, whose empty type passes the
                // test below, so the sheet is still listed.
                const Rel r = rels.value(attrById(a));
                // Chart sheets and dialog sheets hold no cells.
                if (!r.type.isEmpty() && !r.type.endsWith(QLatin1String("/worksheet"))) continue;
                // Name and part are added together; readCells relies on both lists having the same
                // positions.
                m_sheetNames << a.value(QLatin1String("name")).toString();
                m_sheetParts << r.target;
            }
        }
        checkXml(xml, part);
    }

    // Text of an <si> or <is> element: its <t> and the <t> of its runs, not
    // the phonetic guides.
    static QString readRichText(QXmlStreamReader& xml) {
        // The name is copied because the reader moves on. Stopping at the matching end tag leaves
        // the caller's loop right behind this element.
        const QString end = xml.name().toString();
        QString text;
        while (readOn(xml)) {
            if (xml.isEndElement() && xml.name() == end) break;
            if (!xml.isStartElement()) continue;
            // Phonetic runs contain <t> elements of their own, so they are skipped whole to keep
            // them out of the text.
            if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr"))
                xml.skipCurrentElement();
            else if (xml.name() == QLatin1String("t"))
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
        return unescapeXString(text);
    }

    void readSharedStrings(const QString& part) {
        QXmlStreamReader xml;
        openPart(part, xml);
        while (readOn(xml)) {
            // An empty <si> still adds an entry. Cells refer to strings by position, and dropping
            // one would shift all that follow.
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) m_shared << readRichText(xml);
        }
        checkXml(xml, part);
    }

    void readStyles(const QString& part) {
        QXmlStreamReader xml;
        openPart(part, xml);
        // Number formats defined by the workbook, by id. The format places them before cellXfs, so
        // they are complete when the cell formats look them up.
        QHash<int, QString> custom;
        // <xf> elements also occur under cellStyleXfs, but a cell's "s" attribute counts only
        // those in cellXfs.
        bool inCellXfs = false;
        while (readOn(xml)) {
            if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
            if (!xml.isStartElement()) continue;
            const auto name = xml.name();
            if (name == QLatin1String("numFmt")) {
                const auto a = xml.attributes();
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && name == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // A definition in the workbook takes precedence over the built-in format with the
                // same id.
                const bool own = custom.contains(id);
                const QString code = own ? custom.value(id) : builtinFormatCode(id);
                // Kinds and codes grow in step, one entry per <xf>, and are indexed by the cell's
                // style number.
                m_xfKinds << (own ? formatCodeKind(code) : builtinFormatKind(id));
                m_xfCodes << code;
                xml.skipCurrentElement();
            }
        }
        checkXml(xml, part);
    }

    // Reads one <c> element up to its end; nothing for an empty cell. A
    // formula's result is told as such.
    std::optional<CellValue> readCell(QXmlStreamReader& xml, const QXmlStreamAttributes& a) {
        bool formula = false;
        std::optional<CellValue> value = readCellValue(xml, a, &formula);
        // The flag is set here once, so the many returns in readCellValue need not care. A formula
        // whose text result is empty yields no value and so leaves no trace.
        if (value && formula) value->formula = true;
        return value;
    }

    std::optional<CellValue> readCellValue(QXmlStreamReader& xml, const QXmlStreamAttributes& a, bool* isFormula) {
        const QString t = a.value(QLatin1String("t")).toString();
        // A missing attribute reads as 0, the first cell format, which is the format's own
        // default.
        const int s = a.value(QLatin1String("s")).toInt();
        QString v;
        bool haveV = false;
        QString inlineText;
        bool haveInline = false;
        bool& formula = *isFormula;
        QString formulaText;
        while (readOn(xml)) {
            // Cells do not nest, so the first </c> is the end of this one.
            if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("f")) {
                formula = true;
                formulaText = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == QLatin1String("v")) {
                v = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                haveV = true;
            } else if (xml.name() == QLatin1String("is")) {
                inlineText = readRichText(xml);
                haveInline = true;
            } else {
                xml.skipCurrentElement();  // extensions
            }
        }
        if (t == QLatin1String("inlineStr") || haveInline) {
            // A cell marked inlineStr that has <v> in place of <is> still gives its text.
            if (!haveInline && haveV) inlineText = unescapeXString(v);
            if (inlineText.isEmpty()) return std::nullopt;
            return CellValue::text(inlineText);
        }
        // A formula written without its result (as some libraries save them:
        // no value, or an empty one where only a text result may be empty).
        if (formula && (!haveV || (v.trimmed().isEmpty() && t != QLatin1String("str"))))
            return CellValue::noResult(formulaText);
        // A cell with neither formula nor value, typically one that only carries formatting,
        // counts as empty.
        if (!haveV) return std::nullopt;
        if (t == QLatin1String("s")) {
            bool ok = false;
            // The value is a zero-based position in the shared strings: "0" is the first. An index
            // past the list stops the reading, as the cell's text cannot be known.
            const int i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= m_shared.size())
                throw db::Error(QStringLiteral("the workbook \"%1\" is damaged: a cell names shared text %2 that "
                                               "does not exist")
                                    .arg(m_file, v));
            if (m_shared[i].isEmpty()) return std::nullopt;
            return CellValue::text(m_shared[i]);
        }
        if (t == QLatin1String("str")) {
            const QString text = unescapeXString(v);
            if (text.isEmpty()) return std::nullopt;
            return CellValue::text(text);
        }
        if (t == QLatin1String("b")) return CellValue::boolean(v.trimmed() == QLatin1String("1") || v.trimmed() == QLatin1String("true"));
        if (t == QLatin1String("e")) return CellValue::error(v.trimmed());  // #N/A, #DIV/0! ...
        // A style number outside the list, or a workbook without styles, falls back to a plain
        // number with an empty format code.
        const NumberKind kind = s >= 0 && s < m_xfKinds.size() ? m_xfKinds[s] : NumberKind::Number;
        const QString code = s >= 0 && s < m_xfCodes.size() ? m_xfCodes[s] : QString();
        if (t == QLatin1String("d")) {
            QDateTime dt = QDateTime::fromString(v.trimmed(), Qt::ISODateWithMs);
            if (!dt.isValid()) dt = QDateTime(QDate::fromString(v.trimmed(), Qt::ISODate), QTime(0, 0));
            // Text that is no ISO date is kept as text, so the content is not lost.
            if (!dt.isValid()) return v.isEmpty() ? std::nullopt : std::optional(CellValue::text(v));
            if (kind == NumberKind::Time) return CellValue::date(dt.time().toString(QStringLiteral("HH:mm:ss")));
            // A time other than midnight is shown even under a date-only format:
            // "2024-03-05T13:30:00" gives "2024-03-05 13:30:00", while midnight gives "2024-03-05"
            // unless the format asks for a time.
            if (kind == NumberKind::DateTime || dt.time() != QTime(0, 0))
                return CellValue::date(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            return CellValue::date(dt.date().toString(QStringLiteral("yyyy-MM-dd")));
        }
        bool ok = false;
        const double d = v.trimmed().toDouble(&ok);
        // Reached by every remaining type, so a value that does not parse as a number is passed on
        // as written.
        if (!ok) return v.isEmpty() ? std::nullopt : std::optional(CellValue::text(v));
        return formattedCell(d, kind, code, m_date1904);
    }

    QuaZip m_zip;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_shared;
    // What each cell format displays, at the same index as its code in m_xfCodes.
    QVector<NumberKind> m_xfKinds;
    QStringList m_xfCodes;
    bool m_date1904 = false;
};

}  // namespace

// Returns a workbook that is already loaded. If load() throws, the unique_ptr frees the object and
// the db::Error reaches the caller.
std::unique_ptr<Workbook> openXlsx(const QString& file) {
    auto book = std::make_unique<XlsxWorkbook>(file);
    book->load();
    return book;
}

}  // namespace excel
