#include "data/pycomm.h"

namespace {

#include "data/pinyin_table.inc"

constexpr char16_t kFirstHan = 0x4E00;
constexpr char16_t kLastHan = 0x9FA5;
constexpr int kCell = 3;
constexpr int kTableLength = kPinyinCellCount * kCell;

static_assert(sizeof(kPinyinTable) == kTableLength + 1, "pinyin table has the wrong size");
static_assert(kLastHan - kFirstHan + 1 == kPinyinCellCount, "pinyin table covers the wrong range");

inline bool isTableHan(char16_t c) { return c >= kFirstHan && c <= kLastHan; }

// 1-based index of the first letter of c's cell.
inline int cellIndex(char16_t c) { return int(c) * kCell - 59903; }

inline char16_t asciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

}  // namespace

QString PinyinTableLookup(int index, bool firstOnly) {
    if (index < 1 || index > kTableLength)
        return {};
    const int pos = index - 1;  // 0-based
    QString result(QChar(QLatin1Char(kPinyinTable[pos])));
    if (!firstOnly) {
        const int cellEnd = (pos / kCell + 1) * kCell;  // one past the cell's last character
        for (int p = pos + 1; p < cellEnd; ++p) {
            if (kPinyinTable[p] == ' ')
                break;
            result += QLatin1Char(kPinyinTable[p]);
        }
    }
    return result;
}

QString CharToPinyin(const QString& ch, bool firstOnly) {
    if (ch.isEmpty())
        return {};
    const char16_t c = ch.at(0).unicode();
    if (!isTableHan(c))
        return ch;
    return PinyinTableLookup(cellIndex(c), firstOnly);
}

QString TextToPinyinInitials(const QString& text) {
    // Each code unit yields exactly one character: an ideograph its first
    // initial (what CharToPinyin gives with firstOnly), anything else itself.
    QString code;
    code.resize(text.size());
    QChar* out = code.data();
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        const char16_t letter = isTableHan(c) ? char16_t(kPinyinTable[cellIndex(c) - 1]) : c;
        *out++ = QChar(asciiUpper(letter));
    }
    return code;
}
