// Pinyin quick-search codes: the upper-case initials of the Mandarin readings
// of a name's Chinese characters, every other character kept, so that
// "中国医药" is found by typing "ZGYY".
#pragma once

#include <QString>

// The quick-search code of a whole text, one character of code per UTF-16
// code unit: an ideograph of U+4E00..U+9FA5 gives the first initial of its
// cell, anything else passes through. Only a..z are then upper-cased; other
// characters (full-width letters included) are left as they are.
QString TextToPinyinInitials(const QString& text);

// The initials of the first character of `ch`, in lower case: one letter with
// `firstOnly`, else every letter of its cell (one to three). When the first
// character lies outside U+4E00..U+9FA5 the whole text comes back unchanged;
// an empty text gives an empty result.
QString CharToPinyin(const QString& ch, bool firstOnly);

// The table letter at the 1-based `index` (the cell of code point c starts at
// c * 3 - 59903) and, unless `firstOnly`, the letters after it up to the first
// blank or the end of the cell. An index outside the table gives "".
QString PinyinTableLookup(int index, bool firstOnly);
