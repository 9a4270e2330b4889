#include "support/layoutcheck.h"

#include "platform/report/barcode.h"
#include "platform/report/textlayout.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace testing_support {

namespace {

const QString kMoneyFormat = QStringLiteral("#,##0.00");
const double kMinModuleMm = 2 * 25.4 / 203;  // two dots of a 203 dpi printer
const QRegularExpression kNumber(QStringLiteral("-?\\d[\\d,]*(?:\\.\\d+)?"));
const QRegularExpression kAmount(QStringLiteral("^-?\\d{1,3}(?:,\\d{3})*\\.\\d{2}$"));

QString where(int page, const Item& it) {
    return QStringLiteral("page %1, %2.%3 \"%4\"").arg(page + 1).arg(it.band, it.name, it.text);
}

const PlacedBand* bandOf(const Page& p, const Item& it) {
    for (const PlacedBand& b : p.bands)
        if (b.name == it.band && it.rect.top() >= b.rect.top() - 0.01 && it.rect.top() < b.rect.bottom() - 0.001) return &b;
    return nullptr;
}

bool isCjk(QChar c) {
    const ushort u = c.unicode();
    return c.script() == QChar::Script_Han || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Breaks of a text that keeps its words (a batch number, a code, a pack
// size) anywhere but between whole number-and-unit groups: a line may end
// before a multiplication sign ("72mm×19mm" / "×100片") or a plus, after a colon
// ("1500IU:" / "500IU×30粒"), at a space or between Chinese characters
// that are not a number's unit; every other break splits a number from its
// unit ("19mm×100" / "片", "300单" / "位") or a word.
bool splitsGroup(const QStringList& lines) {
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i + 1].isEmpty()) continue;
        const QChar a = lines[i].back(), b = lines[i + 1].front();
        if (a.isSpace() || b.isSpace()) continue;
        if (b == QChar(0x00D7) || b == QLatin1Char('*') || b == QLatin1Char('+')) continue;
        if (a == QLatin1Char(':')) continue;
        if (isCjk(a) && isCjk(b)) {
            // Between Chinese characters, unless they are a number's unit ("300单" / "位").
            const QString& l = lines[i];
            int j = l.size() - 1;
            while (j >= 0 && isCjk(l[j])) --j;
            if (j < 0 || !l[j].isLetterOrNumber()) continue;
        }
        return true;
    }
    return false;
}

// A label left at the end of a line, its value on the next ("有效期：" / "2027-02-28").
bool splitsLabel(const QStringList& lines) {
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].endsWith(QChar(0xFF1A)) && !lines[i + 1].isEmpty()) return true;
    return false;
}

}  // namespace

void checkLayout(const Prepared& pr, const PageSetup& setup, const LayoutExpect& e, const QString& what) {
    SCOPED_TRACE(what.toStdString());
    ASSERT_FALSE(pr.pages.isEmpty());
    int line = 0;
    for (int pi = 0; pi < pr.pages.size(); ++pi) {
        const Page& p = pr.pages[pi];
        const double right = p.size.width() - setup.right;
        const double bottom = setup.roll() ? p.size.height() - setup.bottom + 0.01 : p.size.height() - setup.bottom;
        // Bands lie inside the margins, one below the other.
        for (int i = 0; i < p.bands.size(); ++i) {
            const QRectF& r = p.bands[i].rect;
            EXPECT_GE(r.left(), setup.left - 0.01) << "page " << pi + 1 << " band " << p.bands[i].name.toStdString();
            EXPECT_LE(r.right(), right + 0.01) << "page " << pi + 1 << " band " << p.bands[i].name.toStdString();
            EXPECT_GE(r.top(), setup.top - 0.01) << "page " << pi + 1 << " band " << p.bands[i].name.toStdString();
            EXPECT_LE(r.bottom(), bottom + 0.01) << "page " << pi + 1 << " band " << p.bands[i].name.toStdString();
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(r.adjusted(0, 0.01, 0, -0.01).intersects(p.bands[j].rect))
                    << "page " << pi + 1 << " bands " << p.bands[j].name.toStdString() << " and " << p.bands[i].name.toStdString();
        }
        QVector<QPair<QRectF, const Item*>> ink;
        for (const Item& it : p.items) {
            // Every item inside its band.
            const PlacedBand* b = bandOf(p, it);
            if (!b) {
                ADD_FAILURE() << "no band for " << where(pi, it).toStdString();
                continue;
            }
            if (it.kind != ObjectType::Line)
                EXPECT_TRUE(b->rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(it.rect)) << "outside its band: " << where(pi, it).toStdString();
            if (it.kind == ObjectType::Barcode && !it.text.isEmpty()) {
                // Its box holds the quiet zones; a 203 dpi printer draws every
                // module two dots wide or more.
                ink.append({it.rect, &it});
                const double module = barcodeModuleMm(it.symbology, it.text, it.rect.width());  // 0: not encodable
                if (module > 0) EXPECT_GE(module, kMinModuleMm) << "bars too narrow for 203 dpi: " << where(pi, it).toStdString();
            }
            if (it.kind != ObjectType::Text || it.text.isEmpty()) continue;
            // The text fits its cell: not clipped at any side.
            const TextMeasure m = measureText(it.text, it.font, it.rect.width() - 2 * kTextPadX, wrapMode(it.wrap, it.keepWords));
            EXPECT_LE(m.widthMm, it.rect.width() - 2 * kTextPadX + 0.01) << "too wide: " << where(pi, it).toStdString();
            EXPECT_LE(m.heightMm, it.rect.height() - 2 * kTextPadY + 0.01) << "clipped: " << where(pi, it).toStdString();
            const QRectF tb = textBounds(it);
            EXPECT_TRUE(it.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(tb)) << "outside its cell: " << where(pi, it).toStdString();
            // Words and number-and-unit groups are never split, nor a label
            // from its value; nothing is cut unless allowed.
            if (it.keepWords || !it.wrap) EXPECT_FALSE(splitsGroup(m.lines)) << "group split: " << where(pi, it).toStdString();
            EXPECT_FALSE(splitsLabel(m.lines)) << "label without its value: " << where(pi, it).toStdString();
            if (!e.mayElide.contains(it.name))
                EXPECT_FALSE(it.text.contains(QStringLiteral("…"))) << "cut: " << where(pi, it).toStdString();
            // No amount of the fixture printed plain; in a text of amounts
            // every figure of every line is in the amount format (so none is
            // broken across lines either).
            for (auto t = kNumber.globalMatch(it.text); t.hasNext();)
                EXPECT_FALSE(e.plainAmounts.contains(t.next().captured())) << "unformatted amount in " << where(pi, it).toStdString();
            if (it.format == kMoneyFormat)
                for (const QString& l : m.lines)
                    for (auto t = kNumber.globalMatch(l); t.hasNext();) {
                        const QString n = t.next().captured();
                        EXPECT_TRUE(kAmount.match(n).hasMatch()) << "amount " << n.toStdString() << " in " << where(pi, it).toStdString();
                    }
            ink.append({tb, &it});
        }
        // No two texts (or a text and a barcode) overlap.
        for (int i = 0; i < ink.size(); ++i)
            for (int j = 0; j < i; ++j) {
                const QRectF x = ink[i].first.intersected(ink[j].first);
                EXPECT_FALSE(x.width() > 0.05 && x.height() > 0.05)
                    << "overlap: " << where(pi, *ink[j].second).toStdString() << " / " << where(pi, *ink[i].second).toStdString();
            }
        // The page's header carries the document number, above the lines.
        if (!e.docNo.isEmpty()) {
            double firstRow = p.size.height();
            for (const PlacedBand& b : p.bands)
                if (b.type == BandType::MasterData) firstRow = std::min(firstRow, b.rect.top());
            bool numbered = false;
            for (const Item& it : p.items)
                numbered |= it.kind == ObjectType::Text && it.text.contains(e.docNo) && it.rect.bottom() <= firstRow + 0.01;
            EXPECT_TRUE(numbered) << "page " << pi + 1 << " has no document number in its header";
        }
        // Rows per page, line numbers of real rows only.
        int rows = 0;
        for (const PlacedBand& b : p.bands) {
            if (b.type != BandType::MasterData) continue;
            ++rows;
            if (e.seqItem.isEmpty()) continue;
            QString seq;
            for (const Item& it : p.items)
                if (it.name == e.seqItem && bandOf(p, it) == &b) seq = it.text;
            if (b.blankRow) EXPECT_TRUE(seq.isEmpty()) << "filler row numbered " << seq.toStdString() << " on page " << pi + 1;
            else EXPECT_EQ(seq, QString::number(++line)) << "page " << pi + 1;
        }
        if (e.rowsPerPage > 0) EXPECT_EQ(rows, e.rowsPerPage) << "rows on page " << pi + 1;
    }
    if (e.realRows >= 0) EXPECT_EQ(line, e.realRows);
    // The summary stays on the last page, with rows above it.
    const Page& last = pr.pages.last();
    bool summary = false, data = false;
    for (const PlacedBand& b : last.bands) {
        summary |= b.type == BandType::ReportSummary;
        data |= b.type == BandType::MasterData;
    }
    if (e.summary) EXPECT_TRUE(summary) << "no summary on the last page";
    if (e.summary && e.rowsPerPage > 0) EXPECT_TRUE(data) << "the summary is on a page of its own";
    for (int pi = 0; pi + 1 < pr.pages.size(); ++pi)
        for (const PlacedBand& b : pr.pages[pi].bands)
            EXPECT_NE(b.type, BandType::ReportSummary) << "summary on page " << pi + 1;
}

}  // namespace testing_support
