// Reader of old binary ".xls" workbooks: the workbook stream ("Workbook"
// for Excel 97 and later, "Book" for Excel 5 and 95) taken out of the
// compound document by libgsf, and its records read here.
//
// What the reader takes from the stream: the sheets (BOUNDSHEET), the text
// table (SST with its CONTINUE records), the number formats (FORMAT, XF),
// the date system (DATEMODE), the code page of 8-bit text (CODEPAGE) and
// the password mark (FILEPASS); and in a sheet every kind of cell: numbers
// (NUMBER, RK, MULRK), text (LABELSST, LABEL, RSTRING), booleans and error
// values (BOOLERR), formulas with their saved result (FORMULA and the STRING
// after it; a shared or array formula's expression from its SHRFMLA or
// ARRAY record), and the merged areas (MERGEDCELLS). Every length is checked
// against the record it stands in: a damaged file is an error, never a
// shorter sheet.

// libgsf's headers first: they name members "signals", which Qt defines.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include "platform/excel/workbook.h"

#include "platform/db/db.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <cmath>
#include <cstring>
#include <optional>
#include <dlfcn.h>

namespace excel {
namespace {

// libgsf (with the GLib object and XML libraries it brings) is opened the
// first time an old workbook is read, not when a program starts: only the
// workbook reader needs it.
struct XlsGsfLibrary {
    void (*init)() = nullptr;
    GsfInput* (*inputStdioNew)(const char*, GError**) = nullptr;
    GsfInfile* (*infileMsoleNew)(GsfInput*, GError**) = nullptr;
    GsfInput* (*infileChildByName)(GsfInfile*, const char*) = nullptr;
    gsf_off_t (*inputSize)(GsfInput*) = nullptr;
    const guint8* (*inputRead)(GsfInput*, size_t, guint8*) = nullptr;
    void (*objectUnref)(gpointer) = nullptr;
    bool loaded = false;
};

template <class F>
bool xlsGsfResolve(void* handle, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

// Opened and initialised once, never closed.
const XlsGsfLibrary& xlsGsf() {
    static const XlsGsfLibrary lib = [] {
        XlsGsfLibrary l;
        void* h = dlopen("libgsf-1.so.114", RTLD_NOW | RTLD_LOCAL);
        if (!h) return l;
        l.loaded = xlsGsfResolve(h, l.init, "gsf_init") && xlsGsfResolve(h, l.inputStdioNew, "gsf_input_stdio_new") &&
                   xlsGsfResolve(h, l.infileMsoleNew, "gsf_infile_msole_new") &&
                   xlsGsfResolve(h, l.infileChildByName, "gsf_infile_child_by_name") &&
                   xlsGsfResolve(h, l.inputSize, "gsf_input_size") && xlsGsfResolve(h, l.inputRead, "gsf_input_read") &&
                   xlsGsfResolve(h, l.objectUnref, "g_object_unref");
        if (l.loaded) l.init();
        return l;
    }();
    return lib;
}

// The largest workbook stream read (an old workbook holds at most 65536
// rows of 256 columns in a sheet; this leaves room for many of them).
constexpr qint64 kMaxStreamBytes = qint64(1) << 30;

enum : quint16 {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kContinue = 0x003C,
    kCodePage = 0x0042,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kRString = 0x00D6,
    kXf = 0x00E0,
    kMergedCells = 0x00E5,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kString = 0x0207,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kFormat = 0x041E,
    kShrFmla = 0x04BC,
    kBof = 0x0809,
};

quint16 u16(const char* p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 u32(const char* p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); }
double f64(const char* p) {
    quint64 bits = quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The number an RK value holds: a 30-bit integer or the top of a double,
// maybe divided by 100.
double rkValue(quint32 rk) {
    double d;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 1) ? d / 100 : d;
}

// Whether a formula's parsed expression yields text: its last operand or
// operator is a text constant, the joining of texts ("&") or a function
// that gives text (TEXT, LEFT, CONCATENATE ...). False for any other and for
// an expression this reader cannot walk.
bool formulaYieldsText(const char* rgce, int cce, bool biff8) {
    static const QSet<int> textFunctions = {13,  14,  30,  31,  48,  111, 112, 113, 114, 115, 116, 118,
                                            119, 120, 130, 162, 207, 208, 209, 210, 214, 215, 336, 356};
    enum class Last { Other, Text };
    Last last = Last::Other;
    int at = 0;
    while (at < cce) {
        const int ptg = quint8(rgce[at]);
        const int base = ptg < 0x20 ? ptg : ((ptg & 0x1F) | 0x20);
        ++at;
        int size = 0;
        bool value = true;  // the token is an operand or operator, not a layout mark
        switch (base) {
        case 0x01: case 0x02: size = 4; break;                      // exp, tbl
        case 0x08: last = Last::Text; continue;                     // "&"
        case 0x15: continue;                                        // parentheses
        case 0x17: {                                                // a text constant
            if (at >= cce) return false;
            const int chars = quint8(rgce[at]);
            size = biff8 ? 2 + chars * ((at + 1 < cce && (quint8(rgce[at + 1]) & 1)) ? 2 : 1) : 1 + chars;
            at += size;
            last = Last::Text;
            continue;
        }
        case 0x19: {                                                // attributes
            if (at + 3 > cce) return false;
            const int grbit = quint8(rgce[at]);
            size = 3 + ((grbit & 0x04) ? 2 * (u16(rgce + at + 1) + 1) : 0);
            value = (grbit & 0x10) != 0;  // a sum of one argument gives a number
            break;
        }
        case 0x1C: case 0x1D: size = 1; break;                      // error, boolean
        case 0x1E: size = 2; break;                                 // integer
        case 0x1F: size = 8; break;                                 // number
        case 0x20: size = 7; break;                                 // array
        case 0x21:                                                  // function, fixed arguments
        case 0x22: {                                                // function, variable arguments
            size = base == 0x21 ? 2 : 3;
            if (at + size > cce) return false;
            const int index = u16(rgce + at + size - 2) & 0x7FFF;
            at += size;
            last = textFunctions.contains(index) ? Last::Text : Last::Other;
            continue;
        }
        case 0x23: size = biff8 ? 4 : 14; break;                    // name
        case 0x24: case 0x2A: case 0x2C: size = biff8 ? 4 : 3; break;  // references
        case 0x25: case 0x2B: case 0x2D: size = biff8 ? 8 : 6; break;  // areas
        case 0x26: case 0x27: case 0x28: size = 6; break;           // memory areas
        case 0x29: case 0x2E: case 0x2F: size = 2; break;
        case 0x39: size = biff8 ? 6 : 24; break;                    // external name
        case 0x3A: case 0x3C: size = biff8 ? 6 : 17; break;         // 3-D references
        case 0x3B: case 0x3D: size = biff8 ? 10 : 20; break;        // 3-D areas
        default:
            if (base >= 0x03 && base <= 0x16) break;                // other operators
            return false;                                           // a token this reader does not walk
        }
        at += size;
        if (value) last = Last::Other;
    }
    return at == cce && last == Last::Text;
}

struct Record {
    quint16 type = 0;
    qsizetype offset = 0;  // of its data in the stream
    const char* data = nullptr;
    qsizetype size = 0;
};

class XlsWorkbook : public Workbook {
public:
    explicit XlsWorkbook(const QString& file) : Workbook(file) {}

    void load() {
        readStream();
        qsizetype pos = 0;
        Record r = next(pos);
        if (r.type != kBof || r.size < 4) damaged(QStringLiteral("it does not begin like a workbook"));
        const quint16 version = u16(r.data);
        if (version == 0x0600) m_biff8 = true;
        else if (version != 0x0500) damaged(QStringLiteral("its format (version %1) is not read").arg(version, 0, 16));
        if (u16(r.data + 2) != 0x0005) damaged(QStringLiteral("its first part is no workbook"));
        QVector<Record> sst;
        for (;;) {
            if (pos >= m_stream.size()) damaged(QStringLiteral("it ends before its workbook part does"));
            r = next(pos);
            if (r.type == kEof) break;
            switch (r.type) {
            case kFilePass:
                throw db::Error(QStringLiteral("the workbook \"%1\" is protected by a password").arg(m_file));
            case kCodePage:
                need(r, 2);
                setCodePage(u16(r.data));
                break;
            case kDateMode:
                need(r, 2);
                m_date1904 = u16(r.data) == 1;
                break;
            case kFormat: readFormat(r); break;
            case kXf:
                need(r, 4);
                m_xfFormats << u16(r.data + 2);
                break;
            case kBoundSheet: readBoundSheet(r); break;
            case kSst:
                sst = {r};
                while (pos < m_stream.size()) {
                    qsizetype at = pos;
                    const Record c = next(at);
                    if (c.type != kContinue) break;
                    sst << c;
                    pos = at;
                }
                break;
            default: break;
            }
        }
        if (!sst.isEmpty()) readSst(sst);
        if (m_sheetNames.isEmpty()) damaged(QStringLiteral("it lists no sheet"));
    }

    QStringList sheets() const override { return m_sheetNames; }

    void readCells(int index, const CellSink& sink, const MergeSink& merged) override {
        if (index < 0 || index >= m_sheetNames.size()) return;
        qsizetype pos = m_sheetOffsets[index];
        if (pos < 0 || pos >= m_stream.size()) damaged(QStringLiteral("a sheet lies outside the file"));
        Record r = next(pos);
        if (r.type != kBof || r.size < 4) damaged(QStringLiteral("a sheet does not begin where the workbook says"));
        if (u16(r.data + 2) != 0x0010) return;  // a chart or macro sheet: no cells
        const qsizetype sheetStart = pos;
        int depth = 0;                           // charts embedded in the sheet have their own parts
        bool wantString = false;                 // a formula's text result follows in a STRING record
        int formulaRow = 0, formulaCol = 0;
        // Whether each shared or array formula of the sheet yields text, by
        // its first cell; read when a cell first names one.
        std::optional<QHash<quint32, bool>> sharedText;
        for (;;) {
            if (pos >= m_stream.size()) damaged(QStringLiteral("a sheet ends before its last record"));
            r = next(pos);
            if (r.type == kBof) {
                ++depth;
                continue;
            }
            if (r.type == kEof) {
                if (depth == 0) break;
                --depth;
                continue;
            }
            if (depth > 0) continue;
            if (wantString && r.type != kString && r.type != kShrFmla && r.type != kArray && r.type != kTable &&
                r.type != kContinue) {
                // The text result the formula announced is missing.
                sink(formulaRow, formulaCol, CellValue::noResult(QString()));
                wantString = false;
            }
            switch (r.type) {
            case kNumber: {
                need(r, 14);
                sink(u16(r.data), u16(r.data + 2), numberOf(f64(r.data + 6), u16(r.data + 4)));
                break;
            }
            case kRk: {
                need(r, 10);
                sink(u16(r.data), u16(r.data + 2), numberOf(rkValue(u32(r.data + 6)), u16(r.data + 4)));
                break;
            }
            case kMulRk: {
                need(r, 6);
                const int row = u16(r.data);
                const int first = u16(r.data + 2);
                const qsizetype count = (r.size - 6) / 6;
                if (r.size != 6 + count * 6 || u16(r.data + r.size - 2) != first + count - 1)
                    damaged(QStringLiteral("a row of numbers has a wrong length"));
                for (qsizetype i = 0; i < count; ++i) {
                    const char* p = r.data + 4 + i * 6;
                    sink(row, first + int(i), numberOf(rkValue(u32(p + 2)), u16(p)));
                }
                break;
            }
            case kLabelSst: {
                need(r, 10);
                const quint32 i = u32(r.data + 6);
                if (i >= quint32(m_sst.size())) damaged(QStringLiteral("a cell names text %1 that does not exist").arg(i));
                if (!m_sst[i].isEmpty()) sink(u16(r.data), u16(r.data + 2), CellValue::text(m_sst[i]));
                break;
            }
            case kLabel:
            case kRString: {
                need(r, 8);
                qsizetype at = 6;
                const QString text = cellString(r, &at);
                if (!text.isEmpty()) sink(u16(r.data), u16(r.data + 2), CellValue::text(text));
                break;
            }
            case kBoolErr: {
                need(r, 8);
                const int v = quint8(r.data[6]);
                if (r.data[7]) sink(u16(r.data), u16(r.data + 2), CellValue::error(errorText(v)));
                else sink(u16(r.data), u16(r.data + 2), CellValue::boolean(v != 0));
                break;
            }
            case kFormula: {
                need(r, 20);
                const int row = u16(r.data), col = u16(r.data + 2);
                const char* v = r.data + 6;
                if (u16(v + 6) != 0xFFFF) {
                    // A text result saved as a number (a sheet converted by a
                    // program that keeps no text results saves 0): told, not
                    // taken for the number. A cell of a shared formula (a
                    // formula filled down, which LibreOffice and Excel keep
                    // once for the run) holds only the place of its first
                    // cell; the expression is the shared one's.
                    const int cce = r.size >= 22 ? u16(r.data + 20) : 0;
                    const char* rgce = r.data + 22;
                    bool text = false;
                    if (cce == 5 && r.size >= 27 && quint8(rgce[0]) == 0x01) {
                        if (!sharedText) sharedText = sharedFormulaTexts(sheetStart);
                        text = sharedText->value(sharedKey(u16(rgce + 1), u16(rgce + 3)), false);
                    } else if (cce > 0 && r.size >= 22 + cce) {
                        text = formulaYieldsText(rgce, cce, m_biff8);
                    }
                    if (text) {
                        sink(row, col, CellValue::textAsNumber(f64(v)));
                        break;
                    }
                    sink(row, col, CellValue::ofFormula(numberOf(f64(v), u16(r.data + 4))));
                    break;
                }
                switch (quint8(v[0])) {
                case 0:  // text, in the STRING record that follows
                    wantString = true;
                    formulaRow = row;
                    formulaCol = col;
                    break;
                case 1: sink(row, col, CellValue::ofFormula(CellValue::boolean(v[2] != 0))); break;
                case 2: sink(row, col, CellValue::error(errorText(quint8(v[2])))); break;
                case 3: break;  // empty text
                default: sink(row, col, CellValue::noResult(QString())); break;
                }
                break;
            }
            case kString: {
                if (!wantString) break;
                wantString = false;
                need(r, m_biff8 ? 3 : 2);
                qsizetype at = 0;
                const QString text = cellString(r, &at, pos);
                if (!text.isEmpty()) sink(formulaRow, formulaCol, CellValue::ofFormula(CellValue::text(text)));
                break;
            }
            case kMergedCells: {
                need(r, 2);
                const int count = u16(r.data);
                if (r.size < 2 + qsizetype(count) * 8) damaged(QStringLiteral("its merged areas have a wrong length"));
                for (int i = 0; i < count && merged; ++i) {
                    const char* p = r.data + 2 + i * 8;
                    CellRange m{u16(p), u16(p + 4), u16(p + 2), u16(p + 6)};
                    if (m.lastRow >= m.firstRow && m.lastCol >= m.firstCol && m.lastCol < 256) merged(m);
                }
                break;
            }
            default: break;
            }
        }
        if (wantString) sink(formulaRow, formulaCol, CellValue::noResult(QString()));
    }

private:
    static quint32 sharedKey(int row, int col) { return (quint32(row) << 16) | quint32(col & 0xFFFF); }

    // The shared (SHRFMLA) and array (ARRAY) formulas of the sheet whose
    // records begin at pos: whether each yields text, by its first cell.
    QHash<quint32, bool> sharedFormulaTexts(qsizetype pos) const {
        QHash<quint32, bool> out;
        int depth = 0;
        while (pos < m_stream.size()) {
            const Record r = next(pos);
            if (r.type == kBof) ++depth;
            if (r.type == kEof && depth-- == 0) break;
            if (depth > 0) continue;
            // Both begin with the area they cover (rows, then columns of a
            // byte); the expression's length stands at 8 (SHRFMLA) or 12.
            const qsizetype at = r.type == kShrFmla ? 8 : r.type == kArray ? 12 : -1;
            if (at < 0) continue;
            need(r, at + 2);
            const int cce = u16(r.data + at);
            if (r.size < at + 2 + cce) damaged(QStringLiteral("a shared formula is cut short"));
            out.insert(sharedKey(u16(r.data), quint8(r.data[4])), formulaYieldsText(r.data + at + 2, cce, m_biff8));
        }
        return out;
    }

    [[noreturn]] void damaged(const QString& why) const {
        throw db::Error(QStringLiteral("the workbook \"%1\" cannot be read: it is damaged (%2)").arg(m_file, why));
    }

    void need(const Record& r, qsizetype bytes) const {
        if (r.size < bytes)
            damaged(QStringLiteral("a record (type %1) is shorter than it must be").arg(r.type, 4, 16, QLatin1Char('0')));
    }

    // The record at pos; pos moves past it.
    Record next(qsizetype& pos) const {
        if (pos + 4 > m_stream.size()) damaged(QStringLiteral("it ends in the middle of a record"));
        Record r;
        r.type = u16(m_stream.constData() + pos);
        r.size = u16(m_stream.constData() + pos + 2);
        r.offset = pos + 4;
        if (r.offset + r.size > m_stream.size()) damaged(QStringLiteral("its last record is cut short"));
        r.data = m_stream.constData() + r.offset;
        pos = r.offset + r.size;
        return r;
    }

    // The workbook stream out of the compound document.
    void readStream() {
        const XlsGsfLibrary& gsf = xlsGsf();
        if (!gsf.loaded)
            throw db::Error(QStringLiteral("the workbook \"%1\" cannot be read: the library for old workbooks (libgsf) "
                                           "cannot be loaded")
                                .arg(m_file));
        GError* err = nullptr;
        const QByteArray path = QFile::encodeName(m_file);
        GsfInput* input = gsf.inputStdioNew(path.constData(), &err);
        if (!input) {
            const QString why = err ? QString::fromUtf8(err->message) : QString();
            if (err) g_error_free(err);
            throw db::Error(QStringLiteral("the workbook \"%1\" cannot be read: %2").arg(m_file, why));
        }
        GsfInfile* doc = gsf.infileMsoleNew(input, &err);
        gsf.objectUnref(input);
        if (!doc) {
            if (err) g_error_free(err);
            damaged(QStringLiteral("it is no compound document"));
        }
        GsfInput* stream = gsf.infileChildByName(doc, "Workbook");
        if (!stream) stream = gsf.infileChildByName(doc, "Book");
        if (!stream) {
            GsfInput* encrypted = gsf.infileChildByName(doc, "EncryptedPackage");
            gsf.objectUnref(doc);
            if (encrypted) {
                gsf.objectUnref(encrypted);
                throw db::Error(QStringLiteral("the workbook \"%1\" is protected by a password").arg(m_file));
            }
            throw db::Error(QStringLiteral("the file \"%1\" holds no workbook (a password-protected or non-Excel file?)")
                                .arg(m_file));
        }
        const gsf_off_t size = gsf.inputSize(stream);
        bool ok = size >= 0 && size <= kMaxStreamBytes;
        if (ok) {
            m_stream.resize(qsizetype(size));
            ok = size == 0 || gsf.inputRead(stream, size_t(size), reinterpret_cast<guint8*>(m_stream.data())) != nullptr;
        }
        gsf.objectUnref(stream);
        gsf.objectUnref(doc);
        if (!ok) damaged(QStringLiteral("its workbook stream cannot be read"));
    }

    void setCodePage(int cp) {
        // 1200 is UTF-16, which only Excel 97 and later use (and store as such).
        if (cp == 1200 || cp == 0) return;
        QByteArray name;
        switch (cp) {
        case 367: name = "US-ASCII"; break;
        case 936: name = "GBK"; break;
        case 950: name = "Big5"; break;
        case 932: name = "Shift_JIS"; break;
        case 949: name = "EUC-KR"; break;
        case 10000: name = "macintosh"; break;
        case 32768: name = "macintosh"; break;
        case 32769: name = "windows-1252"; break;
        default: name = "windows-" + QByteArray::number(cp); break;
        }
        m_codePage = name;
    }

    QString byteText(const char* p, qsizetype n) const {
        if (!m_codePage.isEmpty()) {
            QStringDecoder dec(m_codePage.constData());
            if (dec.isValid()) {
                const QString s = dec.decode(QByteArrayView(p, n));
                if (!dec.hasError()) return s;
            }
        }
        return QString::fromLatin1(p, n);
    }

    // Characters of a string: 16-bit or compressed 8-bit ones.
    static QString chars(const char* p, qsizetype count, bool wide) {
        QString s(count, Qt::Uninitialized);
        for (qsizetype i = 0; i < count; ++i) s[i] = QChar(wide ? u16(p + 2 * i) : quint8(p[i]));
        return s;
    }

    // The text of a LABEL, RSTRING or STRING record from *at: a 16-bit
    // length, then (Excel 97) a flags byte and the characters, or (Excel 5)
    // bytes in the code page. A STRING too long for its record goes on in
    // CONTINUE records after `pos`.
    QString cellString(const Record& r, qsizetype* at, qsizetype pos = -1) const {
        if (*at + 2 > r.size) damaged(QStringLiteral("a text cell is cut short"));
        const int count = u16(r.data + *at);
        *at += 2;
        if (!m_biff8) {
            if (*at + count > r.size) damaged(QStringLiteral("a text cell is cut short"));
            return byteText(r.data + *at, count);
        }
        if (count == 0) return {};
        if (*at + 1 > r.size) damaged(QStringLiteral("a text cell is cut short"));
        bool wide = r.data[*at] & 1;
        ++*at;
        QString out;
        Record cur = r;
        qsizetype p = *at;
        while (out.size() < count) {
            const qsizetype room = (cur.size - p) / (wide ? 2 : 1);
            const qsizetype take = std::min<qsizetype>(room, count - out.size());
            out += chars(cur.data + p, take, wide);
            p += take * (wide ? 2 : 1);
            if (out.size() == count) break;
            // Only a formula's STRING goes on in the next record.
            if (pos < 0 || pos >= m_stream.size()) damaged(QStringLiteral("a text cell is cut short"));
            cur = next(pos);
            if (cur.type != kContinue || cur.size < 1) damaged(QStringLiteral("a text cell is cut short"));
            wide = cur.data[0] & 1;
            p = 1;
        }
        return out;
    }

    void readFormat(const Record& r) {
        need(r, 3);
        const int id = u16(r.data);
        QString code;
        if (m_biff8) {
            need(r, 5);
            const int count = u16(r.data + 2);
            const bool wide = r.data[4] & 1;
            if (5 + qsizetype(count) * (wide ? 2 : 1) > r.size) damaged(QStringLiteral("a number format is cut short"));
            code = chars(r.data + 5, count, wide);
        } else {
            const int count = quint8(r.data[2]);
            if (3 + count > r.size) damaged(QStringLiteral("a number format is cut short"));
            code = byteText(r.data + 3, count);
        }
        m_formats.insert(id, code);
    }

    void readBoundSheet(const Record& r) {
        need(r, 8);
        const qint64 offset = u32(r.data);
        const int type = quint8(r.data[5]);
        const int count = quint8(r.data[6]);
        QString name;
        if (m_biff8) {
            const bool wide = r.data[7] & 1;
            if (8 + qsizetype(count) * (wide ? 2 : 1) > r.size) damaged(QStringLiteral("a sheet name is cut short"));
            name = chars(r.data + 8, count, wide);
        } else {
            if (7 + count > r.size) damaged(QStringLiteral("a sheet name is cut short"));
            name = byteText(r.data + 7, count);
        }
        if (type != 0) return;  // macro sheets, charts and modules hold no cells
        m_sheetNames << name;
        m_sheetOffsets << qsizetype(offset);
    }

    // The shared text table; its strings run on over CONTINUE records, where
    // a string's characters go on after a new flags byte.
    void readSst(const QVector<Record>& parts) {
        int part = 0;
        qsizetype p = 0;
        auto bytesLeft = [&] { return parts[part].size - p; };
        auto advance = [&] {
            if (++part >= parts.size()) damaged(QStringLiteral("its text table is cut short"));
            p = 0;
        };
        auto take = [&](qsizetype n) {  // n header bytes, never split
            if (bytesLeft() == 0) advance();
            if (bytesLeft() < n) damaged(QStringLiteral("its text table is cut short"));
            const char* at = parts[part].data + p;
            p += n;
            return at;
        };
        auto skip = [&](qint64 n) {
            while (n > 0) {
                if (bytesLeft() == 0) advance();
                const qint64 step = std::min<qint64>(n, bytesLeft());
                p += step;
                n -= step;
            }
        };
        const char* head = take(8);
        const quint32 unique = u32(head + 4);
        qsizetype total = 0;
        for (const Record& r : parts) total += r.size;
        // Each string takes at least three bytes.
        if (qint64(unique) * 3 > total + 3) damaged(QStringLiteral("its text table claims more text than it holds"));
        m_sst.reserve(unique);
        for (quint32 i = 0; i < unique; ++i) {
            const char* h = take(3);
            const int count = u16(h);
            const quint8 flags = quint8(h[2]);
            bool wide = flags & 1;
            const int runs = (flags & 8) ? u16(take(2)) : 0;
            const qint64 ext = (flags & 4) ? qint64(u32(take(4))) : 0;
            QString s;
            s.reserve(count);
            while (s.size() < count) {
                if (bytesLeft() == 0) {
                    advance();
                    wide = parts[part].data[0] & 1;
                    p = 1;
                }
                const qsizetype n = std::min<qsizetype>(bytesLeft() / (wide ? 2 : 1), count - s.size());
                if (n == 0) damaged(QStringLiteral("its text table is cut short"));
                s += chars(parts[part].data + p, n, wide);
                p += n * (wide ? 2 : 1);
            }
            skip(qint64(runs) * 4 + ext);
            m_sst << s;
        }
    }

    // A number in the format of the cell's XF.
    CellValue numberOf(double d, int xf) const {
        const int id = xf >= 0 && xf < m_xfFormats.size() ? m_xfFormats[xf] : 0;
        const auto it = m_formats.constFind(id);
        const QString code = it != m_formats.constEnd() ? *it : builtinFormatCode(id);
        const NumberKind kind = it != m_formats.constEnd() ? formatCodeKind(code) : builtinFormatKind(id);
        return formattedCell(d, kind, code, m_date1904);
    }

    QByteArray m_stream;
    bool m_biff8 = false;
    bool m_date1904 = false;
    QByteArray m_codePage;
    QStringList m_sheetNames;
    QVector<qsizetype> m_sheetOffsets;
    QStringList m_sst;
    QHash<int, QString> m_formats;
    QVector<int> m_xfFormats;
};

}  // namespace

std::unique_ptr<Workbook> openXls(const QString& file) {
    auto book = std::make_unique<XlsWorkbook>(file);
    book->load();
    return book;
}

}  // namespace excel
