#include "platform/report/report.h"

#include "platform/format/rounding.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/report/textlayout.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace report {

// ------------------------------------------------------------ values and formats

QString plainNumber(double v) {
    if (!std::isfinite(v)) return QString();
    if (v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

Item objectItem(const Object& o) {
    Item it;
    it.kind = o.type;
    it.name = o.name;
    it.hAlign = o.hAlign;
    it.vAlign = o.vAlign;
    it.wrap = o.wrap;
    it.keepWords = o.keepWords;
    it.format = o.format;
    it.frame = o.frame;
    it.frameWidth = o.frameWidth;
    it.color = QColor(o.color);
    if (!o.fill.isEmpty()) it.fill = QColor(o.fill);
    it.symbology = o.symbology;
    it.showText = o.showText;
    return it;
}

namespace {

QString variantText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

bool readNumber(const QString& text, double* out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    double d = t.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        *out = d;
        return true;
    }
    return false;
}

QDateTime readDateTime(const QString& text) {
    const QString t = text.trimmed();
    static const char* const fmts[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                       "yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm:ss"};
    for (const char* f : fmts) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid()) return dt;
    }
    static const char* const dfmts[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/MM/dd", "yyyy/M/d"};
    for (const char* f : dfmts) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return {};
}

}  // namespace

QString formatValue(const QString& value, const QString& format) {
    if (format.isEmpty() || value.trimmed().isEmpty()) return value;
    double d = 0;
    if (format.startsWith(QLatin1Char('%'))) {
        static const QRegularExpression re(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([fdnmsFDNMS])$"));
        const auto m = re.match(format);
        if (!m.hasMatch()) return value;
        const QChar conv = m.captured(4).at(0).toLower();
        if (conv == QLatin1Char('s')) return value;
        if (!readNumber(value, &d)) return value;
        int prec = m.captured(3).isEmpty() ? 2 : m.captured(3).toInt();
        if (conv == QLatin1Char('d')) return numbers::shownFixed(d, 0, false);
        return numbers::shownFixed(d, prec, conv == QLatin1Char('n') || conv == QLatin1Char('m'));
    }
    static const QRegularExpression numPattern(QStringLiteral("^([^#0,.;]*)([#0,]*)(?:\\.([#0]+))?([^#0,.;]*)(;.*)?$"));
    const auto m = numPattern.match(format);
    if (m.hasMatch() && !m.captured(2).isEmpty() && m.captured(2).contains(QRegularExpression(QStringLiteral("[#0]|,")))) {
        if (!readNumber(value, &d)) return value;
        const QString prefix = m.captured(1), suffix = m.captured(4);
        const int decimals = m.captured(3).size();
        const bool grouping = m.captured(2).contains(QLatin1Char(','));
        QString body = numbers::shownFixed(d, decimals, grouping);
        // Optional decimals ("#") drop trailing zeros.
        const QString dec = m.captured(3);
        if (!dec.isEmpty() && dec.contains(QLatin1Char('#')) && body.contains(QLatin1Char('.'))) {
            const int required = dec.indexOf(QLatin1Char('#')) < 0 ? dec.size() : dec.indexOf(QLatin1Char('#'));
            int dot = body.indexOf(QLatin1Char('.'));
            while (body.size() - dot - 1 > required && body.endsWith(QLatin1Char('0'))) body.chop(1);
            if (body.endsWith(QLatin1Char('.'))) body.chop(1);
        }
        if (body.startsWith(QLatin1Char('-'))) return QLatin1Char('-') + prefix + body.mid(1) + suffix;
        return prefix + body + suffix;
    }
    const QDateTime dt = readDateTime(value);
    if (!dt.isValid()) return value;
    return dt.toString(format);
}

// ------------------------------------------------------------ prepared pages

QStringList Page::texts() const {
    QStringList l;
    for (const Item& it : items)
        if (it.kind == ObjectType::Text) l << it.text;
    return l;
}

const Item* Page::find(const QString& name, int nth) const {
    for (const Item& it : items)
        if (it.name.compare(name, Qt::CaseInsensitive) == 0 && nth-- == 0) return &it;
    return nullptr;
}

QVector<const Item*> Page::findAll(const QString& name) const {
    QVector<const Item*> l;
    for (const Item& it : items)
        if (it.name.compare(name, Qt::CaseInsensitive) == 0) l << &it;
    return l;
}

QStringList Prepared::texts() const {
    QStringList l;
    for (const Page& p : pages) l += p.texts();
    return l;
}

bool Prepared::containsText(const QString& fragment) const {
    for (const QString& t : texts())
        if (t.contains(fragment)) return true;
    return false;
}

// ------------------------------------------------------------ layout

namespace {

const QString kTotalPagesMark = QStringLiteral("\uE000TP\uE001");
// Rows of a band with a set number of rows per page are made shorter to fit
// them on the page, but not below this height.
const double kMinFixedRowMm = 3.0;
// In such rows a wrapped text is not set below this size (or its own, when
// smaller): its row grows to a second line instead, as far as the page allows.
const double kGrowBelowPt = 7.5;

struct DataState {
    db::Query* q = nullptr;
    int rows = 0;
    int cur = 0;
};

struct BandShape {
    double height = 0;
    QVector<Item> items;  // positions relative to the band's top
};

class Layouter {
public:
    Layouter(const Template& t, const QVector<QPair<QString, QString>>& vars, const QHash<QString, int>& varIndex,
             const QVector<QPair<QString, QPointer<db::Query>>>& datasets)
        : m_t(t), m_vars(vars), m_varIndex(varIndex) {
        for (const auto& d : datasets) {
            DataState s;
            s.q = d.second.data();
            s.rows = (s.q && s.q->active()) ? s.q->recordCount() : 0;
            m_ds.insert(d.first.toLower(), s);
        }
        m_pageW = t.page.pageWidth();
        m_pageH = t.page.pageHeight();
        m_roll = t.page.roll();
        m_top = t.page.top;
        m_left = t.page.left;
        m_bottom = m_roll ? std::numeric_limits<double>::max() / 4 : m_pageH - t.page.bottom;
    }

    Prepared run() {
        QVector<const Band*> titles, summaries, body;
        for (const Band& b : m_t.bands) {
            switch (b.type) {
            case BandType::ReportTitle: titles << &b; break;
            case BandType::PageHeader: m_pageHeaders << &b; break;
            case BandType::PageFooter: m_pageFooters << &b; break;
            case BandType::ReportSummary: summaries << &b; break;
            default: body << &b; break;
            }
        }
        m_titles = titles;
        m_summaries = summaries;
        startPage(true);
        for (int i = 0; i < body.size(); ++i) {
            const Band* b = body[i];
            if (b->type == BandType::Header && i + 1 < body.size() && body[i + 1]->type == BandType::MasterData) {
                QVector<const Band*> footers;
                int j = i + 2;
                while (j < body.size() && body[j]->type == BandType::Footer) footers << body[j++];
                runData(b, body[i + 1], footers);
                i = j - 1;
            } else if (b->type == BandType::MasterData) {
                QVector<const Band*> footers;
                int j = i + 1;
                while (j < body.size() && body[j]->type == BandType::Footer) footers << body[j++];
                runData(nullptr, b, footers);
                i = j - 1;
            } else {
                place(*b, false);
            }
        }
        m_inSummary = true;
        for (const Band* s : summaries) place(*s, false);
        endPage();
        // Page totals are known now.
        const QString total = QString::number(m_out.pages.size());
        for (Page& p : m_out.pages)
            for (Item& it : p.items)
                if (it.text.contains(kTotalPagesMark)) it.text.replace(kTotalPagesMark, total);
        return m_out;
    }

private:
    const Template& m_t;
    const QVector<QPair<QString, QString>>& m_vars;
    const QHash<QString, int>& m_varIndex;
    QHash<QString, DataState> m_ds;
    Prepared m_out;
    QVector<const Band*> m_titles, m_summaries, m_pageHeaders, m_pageFooters;
    double m_pageW = 0, m_pageH = 0, m_top = 0, m_left = 0, m_bottom = 0;
    bool m_roll = false;
    double m_y = 0;
    double m_bodyStart = 0;
    int m_pageNo = 0;
    bool m_pageOpen = false;
    const Band* m_activeHeader = nullptr;
    const Band* m_activeData = nullptr;
    int m_rowsOnPage = 0;
    int m_line = 0;
    bool m_inSummary = false;
    QHash<QString, QVector<int>> m_pageRows;  // dataset -> rows printed on the page

    Page& page() { return m_out.pages.last(); }

    double footerHeight() const {
        double h = 0;
        for (const Band* b : m_pageFooters)
            if (m_pageNo > 1 || b->printOnFirstPage) h += b->height;
        return h;
    }
    double limit() const { return m_roll ? m_bottom : m_bottom - footerHeight(); }

    void startPage(bool first) {
        Page p;
        p.size = QSizeF(m_pageW, m_roll ? 0 : m_pageH);
        m_out.pages.append(p);
        ++m_pageNo;
        m_pageOpen = true;
        m_y = m_top;
        m_pageRows.clear();
        m_rowsOnPage = 0;
        if (first)
            for (const Band* b : m_titles) put(*b, build(*b, false));
        for (const Band* b : m_pageHeaders)
            if (!first || b->printOnFirstPage) put(*b, build(*b, false));
        if (!first && m_activeHeader && m_activeHeader->reprint) put(*m_activeHeader, build(*m_activeHeader, false));
        m_bodyStart = m_y;
    }

    void endPage() {
        if (!m_pageOpen) return;
        double fy = m_roll ? m_y : m_bottom - footerHeight();
        if (!m_roll && fy < m_y) fy = m_y;
        for (const Band* b : m_pageFooters) {
            if (m_pageNo == 1 && !b->printOnFirstPage) continue;
            BandShape s = build(*b, false);
            record(*b, fy, s.height, false);
            for (Item it : s.items) {
                it.rect.translate(m_left, fy);
                page().items.append(it);
            }
            fy += s.height;
        }
        if (m_roll) page().size.setHeight(fy + m_t.page.bottom);
        m_pageOpen = false;
    }

    void newPage() {
        endPage();
        startPage(false);
    }

    void put(const Band& b, const BandShape& s, bool blankRow = false) {
        record(b, m_y, s.height, blankRow);
        for (Item it : s.items) {
            it.rect.translate(m_left, m_y);
            page().items.append(it);
        }
        m_y += s.height;
    }

    void record(const Band& b, double y, double h, bool blankRow) {
        page().bands.append(PlacedBand{b.name, b.type, QRectF(m_left, y, m_pageW - m_left - m_t.page.right, h), blankRow});
    }

    // Places a band, breaking the page first when it does not fit.
    void place(const Band& b, bool blank) {
        BandShape s = build(b, blank);
        if (!m_roll && m_y + s.height > limit() + 0.001 && m_y > m_bodyStart + 0.001) {
            newPage();
            s = build(b, blank);
        }
        put(b, s);
    }

    bool fits(double h) const { return m_roll || m_y + h <= limit() + 0.001; }

    int rowsPerPage(const Band& b) {
        QString v = b.rowsPerPage.trimmed();
        if (v.isEmpty()) return 0;
        if (v.startsWith(QLatin1Char('['))) v = expand(v, QString(), b, false).trimmed();
        bool ok = false;
        int n = v.toInt(&ok);
        return ok && n > 0 ? n : 0;
    }

    // A data row whose every field is empty: a filler row of a listing filled
    // up to whole pages. It prints as a blank row, without a line number.
    static bool blankRow(const DataState* st, int row) {
        if (!st || !st->q) return true;
        const int n = st->q->result().fields.size();
        for (int c = 0; c < n; ++c)
            if (!variantText(st->q->value(row, c)).trimmed().isEmpty()) return false;
        return true;
    }

    // The height of what follows the last row of a data band: its footers
    // and the report's summary.
    double tailHeight(const Band& data, const QVector<const Band*>& footers) {
        DataState* st = state(data.dataset);
        const int saved = st ? st->cur : 0;
        if (st && st->rows > 0) st->cur = st->rows - 1;
        double h = 0;
        for (const Band* f : footers) h += build(*f, false).height;
        for (const Band* s : m_summaries) h += build(*s, false).height;
        if (st) st->cur = saved;
        return h;
    }

    // The height of the rows of a data band with a set number of rows per
    // page: its own height, or less when that many rows and, on the last page,
    // the footers and summary would not fit, so that every full page holds the
    // set number of rows and the totals stay on the last page of rows.
    double fixedRowHeight(const Band* header, const Band& data, const QVector<const Band*>& footers, int rows, int rpp) {
        if (m_roll) return data.height;
        const double reserve = tailHeight(data, footers);
        double next = 0;  // space for rows on a later page
        {
            double fh = 0;
            for (const Band* b : m_pageFooters) fh += b->height;
            double top = m_top;
            for (const Band* b : m_pageHeaders) top += build(*b, false).height;
            if (header && header->reprint) top += build(*header, false).height;
            next = m_bottom - fh - top;
        }
        const double here = limit() - m_y;
        const int pages = std::max(1, (rows + rpp - 1) / rpp);
        const double avail = pages == 1 ? here - reserve : std::min(here, next - reserve);
        const double h = std::min(data.height, avail / rpp);
        return std::max(h, std::min(data.height, kMinFixedRowMm));
    }

    // The heights the current row of a band with a set number of rows needs
    // so that no wrapped text is set below kGrowBelowPt: `floor`, two lines
    // (or one) of its texts at that size; `full`, two lines at their own size
    // where two lines hold them, else `floor`. Both are `base` when every
    // text fits as it is.
    struct RowNeed {
        double floor, full;
    };
    RowNeed grownRowHeight(const Band& b, double base) {
        const double scale = base / b.height;
        RowNeed need{base, base};
        for (const Object& o : b.objects) {
            if (o.type != ObjectType::Text || !o.wrap || o.h <= 0) continue;
            const QString text = expand(o.text, o.format, b, false);
            if (text.isEmpty()) continue;
            const FontSpec f = resolved(o.font);
            const double floorPt = std::min(f.size, kGrowBelowPt);
            const WrapMode mode = wrapMode(o.wrap, o.keepWords);
            if (fitText(text, f, o.w, o.h * scale, mode, false).size >= floorPt - 0.01) continue;
            const double inner = o.w - 2 * kTextPadX;
            FontSpec small = f;
            small.size = floorPt;
            const qsizetype lines = std::min<qsizetype>(measureText(text, small, inner, mode).lines.size(), 2);
            const double atFloor = lines * lineHeightMm(small) + 2 * kTextPadY;
            const TextMeasure full = measureText(text, f, inner, mode);
            const bool fullFits = full.lines.size() <= 2 && full.widthMm <= inner + 0.01;
            const double atFull = fullFits ? full.heightMm + 2 * kTextPadY : atFloor;
            need.floor = std::max(need.floor, atFloor * b.height / o.h);
            need.full = std::max(need.full, std::max(atFloor, atFull) * b.height / o.h);
        }
        return need;
    }

    // The least height of such a row: one line of each of its texts.
    double leastRowHeight(const Band& b, double base) {
        double h = kMinFixedRowMm;
        for (const Object& o : b.objects)
            if (o.type == ObjectType::Text && o.h > 0)
                h = std::max(h, (lineHeightMm(resolved(o.font)) + 2 * kTextPadY) * b.height / o.h);
        return std::min(h, base);
    }

    // The heights of the rows on the page that starts with row `first` of a
    // band with `rpp` rows per page (filler rows included on the last page):
    // `base` each, except that a row whose wrapped text would be set below
    // kGrowBelowPt grows to two lines of it, at that size first and then, as
    // far as the page allows, at the text's own size; the room comes from the
    // page's slack, then its blank rows (down to the least row height), then
    // its other rows (down to one line of their texts).
    QVector<double> pageRowHeights(const Band& data, const QVector<const Band*>& footers, int first, int rows, int rpp,
                                   double base) {
        DataState* st = state(data.dataset);
        const int count = std::min(rpp, rows - first);
        const bool last = first + rpp >= rows;
        const int fillers = last && data.fillPage && !m_roll ? rpp - count : 0;
        QVector<double> h(count + fillers, base);
        if (m_roll || !st) return h;
        QVector<RowNeed> needs(h.size(), RowNeed{base, base});
        double toFloor = 0, toFull = 0;
        int growing = 0;
        for (int i = 0; i < count; ++i) {
            if (blankRow(st, first + i)) continue;
            st->cur = first + i;
            needs[i] = grownRowHeight(data, base);
            if (needs[i].floor <= base + 0.001) continue;
            toFloor += needs[i].floor - base;
            toFull += needs[i].full - needs[i].floor;
            ++growing;
        }
        st->cur = first;
        if (growing == 0) return h;
        const double avail = limit() - m_y - (last ? tailHeight(data, footers) : 0);
        const double slack = std::max(0.0, avail - base * h.size());
        // What the other rows can give: a blank row (a filler) down to the
        // least row height, a row of text down to one line.
        const double least = leastRowHeight(data, base), leastBlank = std::min(base, kMinFixedRowMm);
        QVector<bool> blank(h.size(), false);
        double spareBlank = 0, spareText = 0;
        for (int i = 0; i < h.size(); ++i) {
            if (needs[i].floor > base + 0.001) continue;
            blank[i] = i >= count || blankRow(st, first + i);
            (blank[i] ? spareBlank : spareText) += base - (blank[i] ? leastBlank : least);
        }
        const double room = slack + spareBlank + spareText;
        // First every growing row at the smallest size it may have, then towards its own size.
        const double floorShare = room >= toFloor ? 1.0 : room / toFloor;
        const double fullShare = toFull <= 0 || room <= toFloor ? 0.0 : std::min(1.0, (room - toFloor) / toFull);
        double used = 0;
        for (int i = 0; i < h.size(); ++i) {
            if (needs[i].floor <= base + 0.001) continue;
            h[i] = base + (needs[i].floor - base) * floorShare + (needs[i].full - needs[i].floor) * fullShare;
            used += h[i] - base;
        }
        // The room comes from the page's slack, then the blank rows, then the rows of text.
        double owed = std::max(0.0, used - slack);
        const double fromBlank = std::min(owed, spareBlank);
        owed -= fromBlank;
        for (int i = 0; i < h.size(); ++i) {
            if (needs[i].floor > base + 0.001) continue;
            const double spare = base - (blank[i] ? leastBlank : least);
            const double share = blank[i] ? (spareBlank > 0 ? fromBlank / spareBlank : 0) : (spareText > 0 ? owed / spareText : 0);
            h[i] = base - spare * std::min(1.0, share);
        }
        return h;
    }

    void runData(const Band* header, const Band* data, const QVector<const Band*>& footers) {
        DataState* st = state(data->dataset);
        const int rows = st ? st->rows : 0;
        const int rpp = rowsPerPage(*data);
        m_activeData = data;
        if (header) {
            BandShape hs = build(*header, false);
            double need = hs.height + (rows > 0 ? data->height : 0);
            if (!fits(need) && m_y > m_bodyStart + 0.001) newPage();
            put(*header, hs);
            m_activeHeader = header;
        }
        m_rowsOnPage = 0;
        const double rowH = rpp > 0 ? fixedRowHeight(header, *data, footers, rows, rpp) : 0;
        // With a set number of rows per page, the heights of the rows of the current page.
        QVector<double> heights;
        auto rowHeight = [&](int i) { return rpp <= 0 ? 0.0 : i < heights.size() ? heights[i] : rowH; };
        auto planPage = [&](int r) {
            if (rpp > 0) heights = pageRowHeights(*data, footers, r, rows, rpp, rowH);
        };
        int line = 0;
        for (int r = 0; r < rows; ++r) {
            const bool blank = blankRow(st, r);
            m_line = blank ? 0 : ++line;
            if (rpp > 0 && m_rowsOnPage >= rpp) newPage();
            if (m_rowsOnPage == 0) planPage(r);
            st->cur = r;
            BandShape s = build(*data, false, rowHeight(m_rowsOnPage));
            // The last row goes to the next page with the totals and the
            // summary when they would not fit below it: they never stand on
            // a page of their own.
            const bool last = r == rows - 1 && rpp == 0;
            const double tail = last && !m_roll ? tailHeight(*data, footers) : 0;
            if (!fits(s.height + tail) && m_y > m_bodyStart + 0.001) {
                newPage();
                planPage(r);
                st->cur = r;
                s = build(*data, false, rowHeight(0));
            }
            put(*data, s, blank);
            ++m_rowsOnPage;
            m_pageRows[data->dataset.toLower()].append(r);
        }
        if (data->fillPage && !m_roll) {
            double reserve = 0;
            for (const Band* f : footers) reserve += f->height;
            for (const Band* s : m_summaries) reserve += s->height;
            int n;
            if (rpp > 0) {
                n = rpp - m_rowsOnPage;
                if (rows == 0) planPage(0);
            } else {
                n = int(std::floor((limit() - m_y - reserve + 0.001) / std::max(0.5, data->height)));
            }
            m_line = 0;
            for (int i = 0; i < n; ++i) {
                const double h = rpp > 0 ? rowHeight(m_rowsOnPage) : data->height;
                if (!fits(h)) break;
                put(*data, build(*data, true, rpp > 0 ? h : 0), true);
                ++m_rowsOnPage;
            }
        }
        m_line = 0;
        m_activeHeader = nullptr;
        for (const Band* f : footers) place(*f, false);
        m_activeData = nullptr;
    }

    DataState* state(const QString& name) {
        auto it = m_ds.find(name.toLower());
        return it == m_ds.end() ? nullptr : &it.value();
    }

    // ---- expressions

    QString fieldValue(const QString& dsName, const QString& field) {
        DataState* st = state(dsName);
        if (!st || !st->q || st->rows == 0) return QString();
        const int col = st->q->result().fieldIndex(field);
        if (col < 0) return QString();
        int row = std::clamp(st->cur, 0, st->rows - 1);
        return variantText(st->q->value(row, col));
    }

    QString aggregate(const QString& fn, const QString& dsName, const QString& field, const Band& band) {
        DataState* st = state(dsName);
        if (!st || !st->q) return fn == QLatin1String("COUNT") || fn == QLatin1String("SUM") ? QStringLiteral("0") : QString();
        QVector<int> rows;
        if (band.type == BandType::PageFooter || band.type == BandType::PageHeader) {
            rows = m_pageRows.value(dsName.toLower());
        } else {
            rows.reserve(st->rows);
            for (int i = 0; i < st->rows; ++i) rows << i;
        }
        if (fn == QLatin1String("COUNT")) return QString::number(rows.size());
        const int col = field.isEmpty() ? -1 : st->q->result().fieldIndex(field);
        double sum = 0, mn = 0, mx = 0;
        int n = 0;
        for (int r : rows) {
            double d = 0;
            if (col < 0 || !readNumber(variantText(st->q->value(r, col)), &d)) continue;
            if (n == 0) mn = mx = d;
            mn = std::min(mn, d);
            mx = std::max(mx, d);
            sum += d;
            ++n;
        }
        if (fn == QLatin1String("SUM")) return plainNumber(numbers::roundShown(sum, 8));
        if (n == 0) return QString();
        if (fn == QLatin1String("MIN")) return plainNumber(mn);
        if (fn == QLatin1String("MAX")) return plainNumber(mx);
        return plainNumber(numbers::roundShown(sum / n, 8));  // AVG
    }

    QString evaluate(const QString& exprIn, const Band& band) {
        const QString expr = exprIn.trimmed();
        if (expr.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0 || expr.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
            return QString::number(m_pageNo);
        if (expr.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0 || expr.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
            return kTotalPagesMark;
        if (expr.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0 || expr.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
            return m_line > 0 ? QString::number(m_line) : QString();
        static const QRegularExpression fieldRe(QStringLiteral("^<?\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*\"([^\"]*)\"\\s*>?$"));
        auto fm = fieldRe.match(expr);
        if (fm.hasMatch()) return fieldValue(fm.captured(1), fm.captured(2));
        static const QRegularExpression aggRe(
            QStringLiteral("^(SUM|COUNT|MIN|MAX|AVG)\\s*\\(\\s*<\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*\"([^\"]*)\"\\s*>\\s*(?:,[^)]*)?\\)$"),
            QRegularExpression::CaseInsensitiveOption);
        auto am = aggRe.match(expr);
        if (am.hasMatch()) return aggregate(am.captured(1).toUpper(), am.captured(2), am.captured(3), band);
        static const QRegularExpression countRe(QStringLiteral("^COUNT\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*(?:,[^)]*)?\\)$"),
                                                QRegularExpression::CaseInsensitiveOption);
        auto cm = countRe.match(expr);
        if (cm.hasMatch()) {
            for (const Band& b : m_t.bands)
                if (b.name.compare(cm.captured(1), Qt::CaseInsensitive) == 0) return aggregate(QStringLiteral("COUNT"), b.dataset, {}, band);
            return aggregate(QStringLiteral("COUNT"), cm.captured(1), {}, band);
        }
        QString name = expr;
        if (name.startsWith(QLatin1Char('<')) && name.endsWith(QLatin1Char('>'))) name = name.mid(1, name.size() - 2).trimmed();
        auto vi = m_varIndex.constFind(name.toLower());
        if (vi != m_varIndex.constEnd()) return m_vars[*vi].second;
        if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) return os::Clock::todayText();
        if (name.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0) return os::Clock::timeText();
        return QString();  // unknown variable or expression: prints empty
    }

    // Replaces each [expression] of the text by its value. Values are
    // inserted as they are; they are never scanned again.
    QString expand(const QString& text, const QString& format, const Band& band, bool blank) {
        if (blank) return QString();
        QString out;
        out.reserve(text.size());
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            const QChar c = text[i];
            if (c == QLatin1Char('[')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('[')) {
                    out += QLatin1Char('[');
                    ++i;
                    continue;
                }
                // The closing bracket, skipping quoted field names.
                int j = i + 1;
                bool quoted = false;
                for (; j < n; ++j) {
                    if (text[j] == QLatin1Char('"')) quoted = !quoted;
                    else if (!quoted && text[j] == QLatin1Char(']')) break;
                }
                if (j >= n) {
                    out += text.mid(i);
                    break;
                }
                out += formatValue(evaluate(text.mid(i + 1, j - i - 1), band), format);
                i = j;
            } else if (c == QLatin1Char(']') && i + 1 < n && text[i + 1] == QLatin1Char(']')) {
                out += QLatin1Char(']');
                ++i;
            } else {
                out += c;
            }
        }
        return out;
    }

    FontSpec resolved(const FontSpec& f) const {
        FontSpec r = f;
        if (r.family.isEmpty()) r.family = m_t.font.family;
        if (r.size <= 0) r.size = m_t.font.size > 0 ? m_t.font.size : 9;
        return r;
    }

    // Builds a band's items for the current row (or a blank row) and its
    // height. Texts are fitted into their boxes. In a stretching band a
    // wrapped text that needs more lines grows its box; what lies below it
    // moves down by as much, and boxes that end on the same line (the cells of
    // a row, frames around them, everything down to the band's bottom) grow
    // with it, so nothing overprints and table rows stay aligned. With
    // `fixedHeight` the band keeps that height (rows of a page with a set
    // number of rows): objects are scaled to it and never grow.
    BandShape build(const Band& b, bool blank, double fixedHeight = 0) {
        BandShape s;
        const bool fixed = fixedHeight > 0;
        const double scale = fixed && b.height > 0 ? fixedHeight / b.height : 1.0;
        // A page footer sits at the bottom margin and keeps its height.
        const bool grows = b.stretch && !fixed && b.type != BandType::PageFooter;
        s.height = fixed ? fixedHeight : b.height;
        const int n = b.objects.size();
        QVector<QRectF> boxes(n);
        QVector<double> need(n, 0);  // height a growing text needs, 0: none
        for (int i = 0; i < n; ++i) {
            const Object& o = b.objects[i];
            boxes[i] = QRectF(o.x, o.y * scale, o.w, o.h * scale);
            Item it = objectItem(o);
            it.band = b.name;
            it.rect = boxes[i];
            it.font = resolved(o.font);
            if (!it.color.isValid()) it.color = Qt::black;
            it.keepWords = o.keepWords;
            switch (o.type) {
            case ObjectType::Text:
                it.text = expand(o.text, o.format, b, blank);
                if (!it.text.isEmpty()) {
                    const bool growing = grows && o.wrap;
                    const FittedText f = fitText(it.text, it.font, o.w, boxes[i].height(), wrapMode(o.wrap, o.keepWords), growing);
                    it.text = f.text;
                    it.font.size = f.size;
                    const double h = f.heightMm + 2 * kTextPadY;
                    if (growing && h > boxes[i].height() + 0.001) need[i] = h;
                }
                break;
            case ObjectType::Barcode:
                it.text = expand(o.text, QString(), b, blank);
                break;
            case ObjectType::Picture: {
                QString f = expand(o.text, QString(), b, blank);
                if (!f.isEmpty() && QFileInfo(f).isRelative()) f = os::programPath(f);
                it.text = f;
                break;
            }
            default:
                break;
            }
            s.items.append(it);
        }
        if (!grows) return s;
        // Growth below each line of the band: every grown box pushes the
        // lines at or below its bottom down by its growth, in top-to-bottom
        // order so that pushes add up.
        QVector<int> order;
        for (int i = 0; i < n; ++i)
            if (need[i] > 0) order << i;
        if (order.isEmpty()) return s;
        std::sort(order.begin(), order.end(), [&](int a, int c) { return boxes[a].bottom() < boxes[c].bottom(); });
        QVector<QPair<double, double>> steps;  // (original line, push at and below it)
        auto push = [&](double y) {
            double d = 0;
            for (const auto& st : steps)
                if (st.first <= y + 0.01) d = std::max(d, st.second);
            return d;
        };
        for (int i : order) {
            const double top = boxes[i].top() + push(boxes[i].top());
            const double grownBottom = top + need[i];
            const double shift = grownBottom - boxes[i].bottom();
            if (shift > push(boxes[i].bottom())) steps.append({boxes[i].bottom(), shift});
        }
        for (int i = 0; i < n; ++i) {
            QRectF& r = s.items[i].rect;
            const double top = boxes[i].top() + push(boxes[i].top());
            double bottom = boxes[i].bottom() + push(boxes[i].bottom());
            if (need[i] > 0) bottom = std::max(bottom, top + need[i]);
            // A line moves with what lies above it; only a vertical line grows.
            if (s.items[i].kind == ObjectType::Line && (boxes[i].width() != 0 || boxes[i].height() <= 0))
                bottom = top + boxes[i].height();
            r.setTop(top);
            r.setBottom(bottom);
        }
        s.height = b.height + push(b.height);
        return s;
    }
};

}  // namespace

// ------------------------------------------------------------ report

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

void Report::loadFromFile(const QString& path) {
    Template t = Template::load(path);
    setTemplate(t);
    m_file = path;
}

void Report::loadFromText(const QByteArray& text, const QString& sourceName) {
    setTemplate(Template::fromJson(text, sourceName));
    m_file.clear();
}

void Report::loadOrNew(const QString& path, const QString& title) {
    if (QFileInfo::exists(path)) {
        loadFromFile(path);
        return;
    }
    setTemplate(Template::blank(title));
    m_file = path;
}

void Report::setTemplate(const Template& t) {
    m_tmpl = t;
    m_vars = t.variables;
    rebuildIndex();
    m_prepared = Prepared{};
}

void Report::saveToFile(const QString& path) {
    const QString p = path.isEmpty() ? m_file : path;
    if (p.isEmpty()) throw Error(QStringLiteral("报表模板没有文件名"));
    m_tmpl.save(p);
    m_file = p;
}

void Report::rebuildIndex() {
    m_varIndex.clear();
    for (int i = 0; i < m_vars.size(); ++i) m_varIndex.insert(m_vars[i].first.toLower(), i);
}

void Report::setVariable(const QString& name, const QString& value) {
    const QString key = name.trimmed();
    if (key.isEmpty()) return;
    auto it = m_varIndex.constFind(key.toLower());
    if (it != m_varIndex.constEnd()) {
        m_vars[*it].second = value;
        return;
    }
    m_vars.append({key, value});
    m_varIndex.insert(key.toLower(), m_vars.size() - 1);
}

void Report::setVariable(const QString& name, const QVariant& value) { setVariable(name, variantText(value)); }

QString Report::variable(const QString& name) const {
    auto it = m_varIndex.constFind(name.trimmed().toLower());
    return it == m_varIndex.constEnd() ? QString() : m_vars[*it].second;
}

bool Report::hasVariable(const QString& name) const { return m_varIndex.contains(name.trimmed().toLower()); }

void Report::removeVariable(const QString& name) {
    auto it = m_varIndex.constFind(name.trimmed().toLower());
    if (it == m_varIndex.constEnd()) return;
    m_vars.removeAt(*it);
    rebuildIndex();
}

void Report::clearVariables() {
    m_vars.clear();
    m_varIndex.clear();
}

QStringList Report::variableNames() const {
    QStringList l;
    for (const auto& v : m_vars) l << v.first;
    return l;
}

void Report::setDataset(const QString& name, db::Query* q) {
    for (auto& d : m_datasets)
        if (d.first.compare(name, Qt::CaseInsensitive) == 0) {
            d.second = q;
            return;
        }
    m_datasets.append({name, QPointer<db::Query>(q)});
}

void Report::clearDatasets() { m_datasets.clear(); }

db::Query* Report::dataset(const QString& name) const {
    for (const auto& d : m_datasets)
        if (d.first.compare(name, Qt::CaseInsensitive) == 0) return d.second.data();
    return nullptr;
}

QStringList Report::datasetNames() const {
    QStringList l;
    for (const auto& d : m_datasets) l << d.first;
    return l;
}

Prepared Report::prepare() const {
    Layouter lay(m_tmpl, m_vars, m_varIndex, m_datasets);
    m_prepared = lay.run();
    return m_prepared;
}

QImage Report::renderPage(int page, double dpi) {
    if (m_prepared.pages.isEmpty()) prepare();
    if (page < 0 || page >= m_prepared.pages.size()) return {};
    return renderPageImage(m_prepared.pages[page], dpi);
}

bool Report::exportPdf(const QString& path, QString* error) { return writePdf(prepare(), path, error); }

}  // namespace report

#include "moc_report.cpp"
