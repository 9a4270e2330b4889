#!/usr/bin/env python3
# Writes an old binary workbook (.xls) for the import tests: reads
# {"path": ..., "sheets": [{"name": ..., "rows": [[cell, ...], ...]}]} from
# stdin; a cell is a string, a number, or null for an empty cell.
import json
import sys

import xlwt

spec = json.load(sys.stdin)
book = xlwt.Workbook(encoding="utf-8")
for sheet in spec["sheets"]:
    ws = book.add_sheet(sheet["name"])
    for r, row in enumerate(sheet["rows"]):
        for c, value in enumerate(row):
            if value is not None:
                ws.write(r, c, value)
book.save(spec["path"])
