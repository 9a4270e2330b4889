#!/usr/bin/env python3
# Writes an old binary workbook (.xls) for the import tests: reads
# {"path": ..., "sheets": [{"name": ..., "rows": [[cell, ...], ...]}]} from
# stdin; a cell is a string, a number, or null for an empty cell, or
# {"formula": "A1&B1", "saved": 0}: a formula whose saved result is the
# number given, as a program that keeps no text results saves it.
import json
import struct
import sys

import xlwt

spec = json.load(sys.stdin)
book = xlwt.Workbook(encoding="utf-8")
saved = {}  # (row, col) -> the number saved as the formula's result
for sheet in spec["sheets"]:
    ws = book.add_sheet(sheet["name"])
    for r, row in enumerate(sheet["rows"]):
        for c, value in enumerate(row):
            if isinstance(value, dict):
                ws.write(r, c, xlwt.Formula(value["formula"]))
                if "saved" in value:
                    saved[(r, c)] = float(value["saved"])
            elif value is not None:
                ws.write(r, c, value)
book.save(spec["path"])

if saved:
    # xlwt saves no result (an empty text); put the number in its place in
    # each such FORMULA record (type 6: row, column, format, then 8 bytes).
    data = bytearray(open(spec["path"], "rb").read())
    no_result = bytes.fromhex("030000000000ffff")
    at = 0
    while True:
        at = data.find(b"\x06\x00", at)
        if at < 0:
            break
        if at + 18 <= len(data) and data[at + 10:at + 18] == no_result:
            row, col = struct.unpack("<HH", data[at + 4:at + 8])
            if (row, col) in saved:
                data[at + 10:at + 18] = struct.pack("<d", saved[(row, col)])
        at += 2
    open(spec["path"], "wb").write(bytes(data))
