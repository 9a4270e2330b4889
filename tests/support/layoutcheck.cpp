#include "support/layoutcheck.h"

#include "platform/report/textlayout.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace testing_support {

namespace {

const QString kMoneyFormat = QStringLiteral("#,##0.00");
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

// Breaks inside a word: a line ending and the next beginning with a letter,
// digit or one of the signs that join a batch number or a pack size.
bool splitsWord(const QStringList& lines) {
    static const QRegularExpression joined(QStringLiteral("[\\w.×*\\-/:+%]"));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].isEmpty() || lines[i + 1].isEmpty()) continue;
        const QString a = lines[i].right(1), b = lines[i + 1].left(1);
        const bool cjk = a.at(0).script() == QChar::Script_Han || b.at(0).script() == QChar::Script_Han;
        const bool afterTimes = a == QStringLiteral("×") || a == QStringLiteral("*");  // between a pack size's dimensions
        if (!cjk && !afterTimes && joined.match(a).hasMatch() && joined.match(b).hasMatch()) return true;
    }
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
            if (it.kind == ObjectType::Barcode && !it.text.isEmpty()) ink.append({it.rect, &it});
            if (it.kind != ObjectType::Text || it.text.isEmpty()) continue;
            // The text fits its cell: not clipped at any side.
            const TextMeasure m = measureText(it.text, it.font, it.rect.width() - 2 * kTextPadX, wrapMode(it.wrap, it.keepWords));
            EXPECT_LE(m.widthMm, it.rect.width() - 2 * kTextPadX + 0.01) << "too wide: " << where(pi, it).toStdString();
            EXPECT_LE(m.heightMm, it.rect.height() - 2 * kTextPadY + 0.01) << "clipped: " << where(pi, it).toStdString();
            const QRectF tb = textBounds(it);
            EXPECT_TRUE(it.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(tb)) << "outside its cell: " << where(pi, it).toStdString();
            // Words are never split; nothing is cut unless allowed.
            if (it.keepWords || !it.wrap) EXPECT_FALSE(splitsWord(m.lines)) << "word split: " << where(pi, it).toStdString();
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
