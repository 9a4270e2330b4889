#!/usr/bin/env python3
"""Generates src/data/pinyin_table.inc, the table of pinyin initials behind the
quick-search codes (src/data/pycomm.cpp).

The table covers the 20,902 CJK unified ideographs U+4E00..U+9FA5, one cell of
three characters per code point in code-point order.  A cell holds, in lower
case, the distinct initial letters of the character's Mandarin readings: the
initial of the main reading first, then the initials of the other readings in
alphabetical order, padded with blanks to three letters (a fourth initial, if a
character ever had one, is dropped).

Where the readings come from (the Unihan database that Debian's
`unicode-data` package installs under /usr/share/unicode):

  * kMandarin     the main reading (its first value).  A second value (the
                  preferred reading in traditional-script use) counts as an
                  other reading.
  * kXHC1983      other readings as listed by the Xiandai Hanyu Cidian.
  * kTGHZ2013     other readings as listed by the Tongyong Guifan Hanzi Zidian.
  * kHanyuPinyin  used only for a character that has no kMandarin value.  It
                  lists every classical reading of the Hanyu Da Zidian, most of
                  them long out of use (it would give U+91CD "zhong" a "t" for
                  an archaic "tong"), and a quick-search code should offer the
                  readings people actually say.

The initial of a reading is its first letter with the tone mark taken off
(NFD), so "ê̄" gives "e", "ḿ" "m" and "ň" "n".

Deliberate corrections (CORRECTIONS below) replace what Unihan gives for a few
characters:

  * U+957F (长): Unihan's kMandarin puts "zhǎng" first; in names (长城, 长效,
    延长) the reading is "cháng", so the cell is "cz", main reading first.
  * Ten characters of the range have no Mandarin reading in Unihan at all
    (measure-unit characters borrowed from Japanese and one Cantonese
    character); their cells are filled by hand from the readings Chinese
    dictionaries give them, so that every cell has its first letter.

Usage:  tools/gen_pinyin.py [--unihan PATH] [--out PATH]

PATH for --unihan may be Unihan_Readings.txt, Unihan_Readings.txt.bz2 or a
Unihan.zip; by default the script looks under /usr/share/unicode.
"""

import argparse
import bz2
import io
import os
import sys
import unicodedata
import zipfile

FIRST = 0x4E00
LAST = 0x9FA5
CELL = 3
ALLOWED = set("abcdefghjklmnopqrstwxyz")  # pinyin never begins with i, u or v

# Cells set by hand; see the module text.  Values are the cell's letters,
# main reading first.
CORRECTIONS = {
    0x957F: "cz",  # 长 cháng / zhǎng
    # No Mandarin reading in Unihan:
    0x5159: "s",   # 兙 shíkè (decagram)
    0x5161: "b",   # 兡 bǎikè (hectogram)
    0x55E7: "j",   # 嗧 jiālún (gallon)
    0x685B: "k",   # 桛 (reel, skein), read "ka" after its Japanese reading
    0x70EA: "g",   # 烪 guān, after its Cantonese reading gwaan1
    0x74E7: "s",   # 瓧 shíkè (decagram)
    0x74F0: "f",   # 瓰 fēnkè (decigram)
    0x74F1: "h",   # 瓱 háokè (milligram)
    0x74FC: "l",   # 瓼 lǐ
    0x7505: "l",   # 甅 líkè (centigram)
}

# Cells the rest of the system relies on; the script refuses to write a table
# that does not have them.
EXPECTED = {
    0x4E00: "y  ",  # 一
    0x4E2D: "z  ",  # 中
    0x56FD: "g  ",  # 国
    0x836F: "y  ",  # 药
    0x5E97: "d  ",  # 店
    0x884C: "xh ",  # 行
    0x957F: "cz ",  # 长
    0x91CD: "zc ",  # 重
    0x4F1A: "hk ",  # 会
    0x5355: "dcs",  # 单
    0x9FA5: "y  ",  # 龥
}

FIELDS = ("kMandarin", "kXHC1983", "kTGHZ2013", "kHanyuPinyin")


def open_readings(path):
    if path is None:
        for cand in ("/usr/share/unicode/Unihan_Readings.txt",
                     "/usr/share/unicode/Unihan_Readings.txt.bz2",
                     "/usr/share/unicode/Unihan.zip"):
            if os.path.exists(cand):
                path = cand
                break
        else:
            sys.exit("Unihan readings not found; install unicode-data or pass --unihan")
    if path.endswith(".zip"):
        z = zipfile.ZipFile(path)
        return io.TextIOWrapper(z.open("Unihan_Readings.txt"), encoding="utf-8"), path
    if path.endswith(".bz2"):
        return io.TextIOWrapper(bz2.open(path), encoding="utf-8"), path
    return open(path, encoding="utf-8"), path


def load(stream):
    data = {}
    for line in stream:
        if line.startswith("#") or not line.strip():
            continue
        cp, field, value = line.rstrip("\n").split("\t", 2)
        c = int(cp[2:], 16)
        if FIRST <= c <= LAST and field in FIELDS:
            data.setdefault(c, {})[field] = value
    return data


def readings(field, value):
    if field == "kMandarin":
        return value.split()
    # "page.position:reading,reading page.position:reading ..."
    out = []
    for entry in value.split():
        out.extend(entry.split(":", 1)[1].split(","))
    return out


def initial(reading):
    return unicodedata.normalize("NFD", reading)[0].lower()


def cell_letters(fields):
    if "kMandarin" in fields:
        main = readings("kMandarin", fields["kMandarin"])
        others = main[1:]
        for f in ("kXHC1983", "kTGHZ2013"):
            if f in fields:
                others += readings(f, fields[f])
    elif "kHanyuPinyin" in fields:
        main = readings("kHanyuPinyin", fields["kHanyuPinyin"])
        others = main[1:]
    else:
        return ""
    first = initial(main[0])
    rest = sorted({initial(r) for r in others} - {first})
    return first + "".join(rest)


def build(data):
    cells = []
    for c in range(FIRST, LAST + 1):
        letters = CORRECTIONS.get(c) or cell_letters(data.get(c, {}))
        if not letters:
            sys.exit(f"U+{c:04X} has no reading; add it to CORRECTIONS")
        bad = set(letters) - ALLOWED
        if bad:
            sys.exit(f"U+{c:04X}: unexpected initial(s) {sorted(bad)}")
        cells.append(letters[:CELL].ljust(CELL))
    for c, want in EXPECTED.items():
        got = cells[c - FIRST]
        if got != want:
            sys.exit(f"U+{c:04X} {chr(c)}: cell {got!r}, expected {want!r}")
    return cells


def write(cells, out, source):
    table = "".join(cells)
    assert len(table) == (LAST - FIRST + 1) * CELL
    per_line = 40  # cells per source line
    lines = []
    for i in range(0, len(cells), per_line):
        lines.append('    "' + "".join(cells[i:i + per_line]) + '"')
    two = sum(1 for x in cells if x[1] != " ")
    three = sum(1 for x in cells if x[2] != " ")
    text = (
        "// Generated by tools/gen_pinyin.py from "
        + os.path.basename(source)
        + "; do not edit by hand.\n"
        "// Pinyin initials of U+4E00..U+9FA5, three characters per code point\n"
        f"// ({len(cells)} cells; {two} with a second letter, {three} with a third).\n"
        "// Each source line holds 40 cells.\n"
        f"static constexpr int kPinyinCellCount = {len(cells)};\n"
        "static constexpr char kPinyinTable[] =\n"
        + "\n".join(lines)
        + ";\n"
    )
    with open(out, "w", encoding="ascii", newline="\n") as fh:
        fh.write(text)
    print(f"{out}: {len(cells)} cells, {two} with two letters or more, {three} with three")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--unihan", help="Unihan_Readings.txt[.bz2] or Unihan.zip")
    ap.add_argument("--out", default=os.path.join(here, "..", "src", "data", "pinyin_table.inc"))
    args = ap.parse_args()
    stream, source = open_readings(args.unihan)
    with stream:
        data = load(stream)
    write(build(data), os.path.normpath(args.out), source)


if __name__ == "__main__":
    main()
