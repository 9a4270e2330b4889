#!/usr/bin/env python3
"""Generates the shipped report templates in report/ from a few layouts.

Every template is a JSON text in the format of docs/report-format.md, saved
under the file name the programs load (the ".fr3" names are kept). The
layouts: business documents on 241 x 140 mm continuous paper, lists on A4
landscape, vouchers, tickets on 80 and 58 mm roll paper, price labels and
clinic forms on A5. Run from the repository root:

    python3 tools/gen_templates.py [output-folder]
"""
import json
import math
import os
import re
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "report")
FONT = "Noto Sans CJK SC"
SERIF = "Noto Serif CJK SC"
GREY = "#eeeeee"

QTY = "0.####"
PRICE = "#,##0.00"
MONEY = "#,##0.00"
DATE = "yyyy-MM-dd"


# The full height of one line of the font (ascent and descent) per point of
# size, in millimetres, and the text's inset at top and bottom (the engine's).
LINE_MM_PER_PT = 0.35278 * 1.4535
PAD_Y = 0.3

# Barcodes are sized for the label and receipt printers shops use, 203 dpi
# (8 dots a millimetre): the narrowest bar needs two dots, 0.25 mm. A Code
# 128 of a 13-digit goods code is 123 modules and its quiet zones 20 more,
# drawn inside the barcode's box, so the box is at least 36 mm wide.
MIN_MODULE_MM = 2 * 25.4 / 203


def lh(size, lines=1):
    """Height of a text box holding `lines` lines of a `size`-point font."""
    return math.ceil((lines * size * LINE_MM_PER_PT + 2 * PAD_Y) * 10 - 1e-6) / 10


def F(name):
    """A field of the line dataset (the document's dataset unless given)."""
    return '[%s."%s"]' % (DS[0], name)


DS = ["frxDBDataset1"]

# How a text object breaks into lines: None (one line, set smaller when it
# does not fit), "anywhere" (names, notes: between words and characters, and
# inside a word wider than the box), "words" (pack sizes: only where the
# text allows a break, never inside a word).
ANY = "anywhere"
WORDS = "words"


def text(name, x, y, w, h, t, size=0, bold=False, align="left", valign="center", frame="", fmt="", wrap=None,
         fill="", family="", frameWidth=None):
    # The far edges are rounded, not the sizes, so that boxes set side by side
    # share their edges exactly and their frames print as one line.
    o = {"type": "text", "name": name, "x": round(x, 2), "y": round(y, 2), "w": round(round(x + w, 2) - round(x, 2), 2),
         "h": round(round(y + h, 2) - round(y, 2), 2), "text": t}
    font = {}
    if size:
        font["size"] = size
    if bold:
        font["bold"] = True
    if family:
        font["family"] = family
    if font:
        o["font"] = font
    if align != "left":
        o["align"] = align
    if valign != "center":
        o["valign"] = valign
    if frame:
        o["frame"] = frame
    if frameWidth is not None:
        o["frameWidth"] = frameWidth
    if fmt:
        o["format"] = fmt
    if wrap is True:
        wrap = ANY
    if wrap:
        o["wrap"] = True
        if wrap == WORDS:
            o["keepWords"] = True
    if fill:
        o["fill"] = fill
    return o


def line(name, x, y, w, h=0, width=0.5):
    return {"type": "line", "name": name, "x": round(x, 2), "y": round(y, 2), "w": round(round(x + w, 2) - round(x, 2), 2),
            "h": round(round(y + h, 2) - round(y, 2), 2),
            "frameWidth": width}


def rect(name, x, y, w, h, width=0.5):
    return {"type": "rect", "name": name, "x": x, "y": y, "w": w, "h": h, "frameWidth": width}


def barcode(name, x, y, w, h, data, sym="code128", show=True):
    o = {"type": "barcode", "name": name, "x": x, "y": y, "w": w, "h": h, "text": data, "symbology": sym,
         "font": {"size": 7}}
    if not show:
        o["showText"] = False
    return o


def band(type_, name, height, objects, **extra):
    b = {"type": type_, "name": name, "height": round(height, 2), "objects": objects}
    b.update(extra)
    return b


def template(title, page, bands, variables, font_size=9):
    return {"format": "stockara-report", "version": 1, "title": title, "page": page,
            "font": {"family": FONT, "size": font_size},
            "variables": [{"name": v, "value": ""} for v in variables], "bands": bands}


def collect_vars(obj, found):
    """Names of the plain variables a template's texts use."""
    for b in obj["bands"]:
        for o in b["objects"]:
            for m in re.finditer(r"\[([A-Za-z_][A-Za-z0-9_]*)\]", o.get("text", "")):
                n = m.group(1)
                if n not in ("Page", "TotalPages", "Line", "Date", "Time") and n not in found:
                    found.append(n)
        rp = b.get("rowsPerPage", "")
        if rp.startswith("[") and rp[1:-1] not in found:
            found.append(rp[1:-1])
    return found


def check_heights(file, t):
    """Every text box holds at least one line of its font's full height."""
    base = t["font"]["size"]
    for b in t["bands"]:
        for o in b["objects"]:
            if o["type"] != "text":
                continue
            size = o.get("font", {}).get("size", base)
            if o["h"] + 1e-6 < lh(size):
                raise SystemExit("%s: %s.%s is %.2f mm high, a %g pt line needs %.1f mm"
                                 % (file, b["name"], o["name"], o["h"], size, lh(size)))


def check_barcodes(file, t):
    """Every barcode box holds a 13-digit goods code or document number with
    its quiet zones (143 modules) at two dots of a 203 dpi printer a module."""
    for b in t["bands"]:
        for o in b["objects"]:
            if o["type"] == "barcode" and o["w"] + 1e-6 < 143 * MIN_MODULE_MM:
                raise SystemExit("%s: %s.%s is %.1f mm wide, a 203 dpi printer needs %.1f mm"
                                 % (file, b["name"], o["name"], o["w"], 143 * MIN_MODULE_MM))


def save(file, t):
    check_heights(file, t)
    check_barcodes(file, t)
    declared = collect_vars(t, [])
    t["variables"] = [{"name": v, "value": ""} for v in declared]
    with open(os.path.join(OUT, file), "w", encoding="utf-8") as f:
        json.dump(t, f, ensure_ascii=False, indent=1)
        f.write("\n")


# --------------------------------------------------------------------------- columns

class Col:
    def __init__(self, caption, expr, weight, align="left", fmt="", total=None, wrap=None):
        self.caption, self.expr, self.weight, self.align, self.fmt, self.total, self.wrap = \
            caption, expr, weight, align, fmt, total, wrap


# Columns whose texts wrap: names, makers and notes anywhere, pack sizes
# only where the text allows. Codes, batch numbers, numbers and dates stay on
# one line and are set smaller when the column is too narrow.
WRAP_ANY = {"g_name", "gname", "g_sccs", "g_tym", "kh_name", "ghs_name", "ck_name", "dnote", "k_djtxt",
            "u_zy", "u_pxzt", "u_pxfs", "u_pxbx", "u_khjg", "ys_jl", "hz_address", "kh_address"}
WRAP_WORDS = {"gg_name"}


def field_wrap(field):
    if field in WRAP_WORDS:
        return WORDS
    if field in WRAP_ANY or field.endswith("_note") or field.endswith("_bz"):
        return ANY
    return None


def seq():
    return Col("序号", "[Line#]", 5, "center")


def fld(caption, field, weight, align="left", fmt="", total=False, wrap="auto"):
    return Col(caption, F(field), weight, align, fmt, field if total else None,
               field_wrap(field) if wrap == "auto" else wrap)


def qty(caption, field, weight=9, total=True):
    return fld(caption, field, weight, "right", QTY, total, None)


def money(caption, field, weight=12, total=True):
    return fld(caption, field, weight, "right", MONEY, total, None)


def price(caption, field, weight=10):
    return fld(caption, field, weight, "right", PRICE, False, None)


def layout_cols(cols, width):
    total = sum(c.weight for c in cols)
    xs, x = [], 0.0
    for c in cols:
        w = width * c.weight / total
        xs.append((x, w))
        x += w
    return xs


def column_bands(cols, width, row_h=6.0, head_h=6.0, size=9, fill_page=True, rows_var="PageRows", stretch=True,
                 total_label="合  计", footer_extra=None):
    xs = layout_cols(cols, width)
    head = [text("h%d" % i, x, 0, w, head_h, c.caption, bold=True, align="center", frame="ltrb", fill=GREY, size=size)
            for i, (c, (x, w)) in enumerate(zip(cols, xs))]
    data = [text("d%d" % i, x, 0, w, row_h, c.expr, align=c.align, frame="ltrb", fmt=c.fmt, size=size, wrap=c.wrap)
            for i, (c, (x, w)) in enumerate(zip(cols, xs))]
    md = {"dataset": DS[0]}
    if fill_page:
        md["fillPage"] = True
        if rows_var:
            md["rowsPerPage"] = "[%s]" % rows_var
    if stretch:
        md["stretch"] = True
    bands = [band("Header", "ColumnHeader", head_h, head), band("MasterData", "MasterData1", row_h, data, **md)]
    if any(c.total for c in cols):
        first = next(i for i, c in enumerate(cols) if c.total)
        foot = []
        lw = sum(w for _, w in xs[:first])
        if lw > 0:
            foot.append(text("fLabel", 0, 0, lw, row_h, total_label, bold=True, align="center", frame="ltrb", size=size))
        for i, (c, (x, w)) in enumerate(zip(cols, xs)):
            if i < first:
                continue
            t = '[SUM(<%s."%s">)]' % (DS[0], c.total) if c.total else ""
            foot.append(text("f%d" % i, x, 0, w, row_h, t, bold=bool(c.total), align=c.align, frame="ltrb",
                             fmt=c.fmt, size=size))
        fh = row_h
        if footer_extra:
            objs, h = footer_extra(width, row_h)
            for o in objs:
                o["y"] = round(o["y"] + row_h, 2)
            foot += objs
            fh += h
        bands.append(band("Footer", "Footer1", fh, foot, stretch=True))
    elif footer_extra:
        objs, h = footer_extra(width, row_h)
        bands.append(band("Footer", "Footer1", h, objs, stretch=True))
    return bands


# --------------------------------------------------------------------------- documents

DOC_PAGE = {"width": 241, "height": 140, "orientation": "portrait", "margins": [8, 5, 8, 5]}
DOC_W = 241 - 16
ROW9 = lh(9)


def header_grid(fields, y0, width, per_row=3, h=ROW9):
    """Label-value cells, `per_row` to a row; a label given as (label, span)
    takes that many cells and starts a new row when the row has no room. A
    wide cell (a party's name, an address) wraps onto further lines rather
    than being set smaller; a one-cell value is set smaller when it does not
    fit, so no value ever reaches the next label."""
    objs = []
    cw = width / per_row
    r = c = 0
    for i, (label, expr) in enumerate(fields):
        span = 1
        if isinstance(label, tuple):
            label, span = label
        if c + span > per_row:
            r, c = r + 1, 0
        objs.append(text("hdr%d" % i, c * cw, y0 + r * h, cw * span, h, "%s：%s" % (label, expr),
                         wrap=ANY if span > 1 else None))
        c += span
        if c >= per_row:
            r, c = r + 1, 0
    rows = r + (1 if c else 0)
    return objs, rows * h


CJK_MM = 9 * 0.35278  # the advance of a Chinese character at 9 points


def sign_cells(signs, x0, y, width, h=ROW9, prefix="sSign"):
    """Signatures side by side: each caption with its value (the operator or
    checker where the document holds one) written on a line to sign on."""
    objs = []
    sw = width / len(signs)
    for i, (label, expr) in enumerate(signs):
        x = x0 + i * sw
        cap = (len(label) + 1) * CJK_MM + 1.4
        objs.append(text("%s%d" % (prefix, i), x, y, cap, h, label + "："))
        objs.append(text("%sV%d" % (prefix, i), x + cap, y, sw - cap - 3, h, expr))
        objs.append(line("%sL%d" % (prefix, i), x + cap, y + h - 0.3, sw - cap - 3, 0, 0.4))
    return objs


def words_row(words, amounts):
    """Footer rows: the amount in Chinese capitals beside the first figures,
    further figures on a row of their own. Every figure there is an amount."""
    parts = amounts if isinstance(amounts, list) else ([amounts] if amounts else [])
    h = ROW9

    def make(width, _row_h):
        if not parts:
            return [text("fWords", 0, 0, width, h, "金额大写：%s" % words, frame="ltrb", bold=True, wrap=ANY)], h
        objs = [text("fWords", 0, 0, width * 0.6, h, "金额大写：%s" % words, frame="ltrb", bold=True, wrap=ANY)]
        objs.append(text("fAmounts", width * 0.6, 0, width * 0.4, h, parts[0], frame="ltrb",
                         align="right", fmt=MONEY, wrap=ANY))
        if len(parts) > 1:
            objs.append(text("fAmounts2", 0, h, width, h, "　".join(parts[1:]), frame="ltrb", align="right", fmt=MONEY,
                             wrap=ANY))
            return objs, 2 * h
        return objs, h
    return make


def document(file, title, party, number_field, header, cols, words=None, amounts="", signs=None, note="[Note]",
             title_expr=None, heading=None):
    """A business document: company, title, number and header fields on the
    first page, a running header with the title, number and party on the
    pages after it, lines with totals, the amount in words, signatures; with
    page filling every page holds the set number of rows."""
    DS[0] = "frxDBDataset1"
    w = DOC_W
    number = "单号：" + F(number_field)
    t_expr = title_expr or title
    h_company, h_title = lh(14), lh(13)
    objs = [text("tCompany", 0, 0, w, h_company, "[comName]", size=14, bold=True, align="center"),
            text("tTitle", w * 0.3, h_company, w * 0.4, h_title, t_expr, size=13, bold=True, align="center"),
            text("tNo", w * 0.7, h_company, w * 0.3, h_title, number, align="right", valign="bottom")]
    y = h_company + h_title
    objs += [line("tRule1", w / 2 - 28, y + 0.2, 56, 0, 0.8), line("tRule2", w / 2 - 28, y + 0.9, 56, 0, 0.4)]
    y += 1.4
    fields = list(header)
    # With a party the header holds four cells a row and the party's name
    # three of them, beside the date: a long name keeps its size and its room,
    # wrapping onto a second line when even that is too narrow.
    grid, gh = header_grid(fields, y, w, 4 if party else 3)
    objs += grid
    h = y + gh + 0.6
    if heading:
        hobjs, hh = heading(w, h, "h")
        objs += hobjs
        h += hh
    bands = [band("ReportTitle", "ReportTitle1", h, objs, stretch=True)]
    # The running header of the pages after the first: title, party, number,
    # and the heading of the goods a document is about.
    label, expr = header[0]
    if isinstance(label, tuple):
        label = label[0]
    ph = [text("pTitle", 0, 0, w * 0.32, ROW9, "[comName] " + t_expr, bold=True),
          text("pParty", w * 0.32, 0, w * 0.4, ROW9, "%s：%s" % (label, expr), wrap=ANY),
          text("pNo", w * 0.72, 0, w * 0.28, ROW9, number, align="right")]
    ph_h = ROW9
    if heading:
        hobjs, hh = heading(w, ph_h, "p")
        ph += hobjs
        ph_h += hh
    ph.append(line("pRule", 0, ph_h + 0.3, w, 0, 0.4))
    bands.append(band("PageHeader", "PageHeader1", ph_h + 0.8, ph, printOnFirstPage=False, stretch=True))
    footer = None
    if words:
        footer = words_row(words, amounts)
    bands += column_bands(cols, w, row_h=7.0, footer_extra=footer)
    sig = signs or [("制单人", "[aName]"), ("审核人", "[checker]"), ("经办人", "[uName]"), ("签收人", "")]
    summary = [text("sNote", 0, 0.6, w, ROW9, "备注：" + note, wrap=ANY)] + sign_cells(sig, 0, 0.6 + ROW9, w)
    bands.append(band("ReportSummary", "ReportSummary1", 0.6 + 2 * ROW9, summary, stretch=True))
    pf = lh(8)
    bands.append(band("PageFooter", "PageFooter1", pf, [
        text("pfAddr", 0, 0, w * 0.7, pf, "地址：[comAddress]　电话：[comTele]", size=8),
        text("pfPage", w * 0.7, 0, w * 0.3, pf, "第 [Page#] 页　共 [TotalPages#] 页", size=8, align="right")]))
    save(file, template(title, DOC_PAGE, bands, []))


def goods_cols(code="g_sn"):
    # Pack sizes such as "17.5cm×9.5cm-3层×50只" take two lines of their column.
    return [seq(), fld("商品编号", code, 10.5), fld("商品名称", "g_name", 28), fld("规格", "gg_name", 18),
            fld("单位", "dw_name", 5, "center")]


CUSTOMER = [(("客户名称", 3), "[khName]"), ("开单日期", "[jhDate]"), ("仓库", "[ckName]"),
            ("联系人", "[khLxr]"), ("电话", "[khTele]"), ("经办人", "[uName]"), ("结算账户", "[Kmmc]"),
            (("地址", 2), "[khAddress]"), ("原单号", "[gldjh2]")]
SUPPLIER = [(("供货单位", 3), "[ghsName]"), ("开单日期", "[jhDate]"), ("仓库", "[ckName]"),
            ("联系人", "[ghsLxr]"), ("电话", "[ghsTele]"), ("经办人", "[uName]"), ("结算账户", "[Kmmc]"),
            (("地址", 2), "[ghsAddress]"), ("原单号", "[gldjh2]")]


def documents():
    batch = [fld("批号", "t_ph", 13), fld("有效期", "t_yxq", 11.5, "center", DATE)]
    maker = [fld("生产厂家", "g_sccs", 20)]
    # Sales documents.
    sale_amounts = ["应收：[xxyf]　实收：[xxsf]", "优惠：[xxyh]　上次欠款：[khqk]　累计欠款：[ljqkje]"]
    base = goods_cols() + maker + batch
    document("spxs.fr3", "商品销售单", "kh", "gl_djh", CUSTOMER,
             base + [qty("数量", "ls_sl"), price("单价", "sj"), money("金额", "ls_zje")], "[yf]", sale_amounts)
    document("spxs2.fr3", "商品销售单", "kh", "gl_djh", CUSTOMER,
             base + [qty("数量", "ls_sl"), price("零售价", "ls_lsj"), price("单价", "sj"), money("金额", "ls_zje")],
             "[yf]", sale_amounts)
    document("spxs3.fr3", "商品销售单", "kh", "gl_djh", CUSTOMER,
             goods_cols() + maker + [fld("批准文号", "g_zczh", 14), qty("数量", "ls_sl"), price("单价", "sj"),
                                     money("金额", "ls_zje")], "[yf]", sale_amounts)
    document("spxs4.fr3", "商品销售单", "kh", "gl_djh", CUSTOMER,
             base + [qty("数量", "ls_sl"), fld("备注", "ls_bz", 12)])
    # Customer returns.
    ret_amounts = "上次欠款：[khqk]　累计欠款：[ljqkje]"
    document("xsth.fr3", "销售退货单", "kh", "gl_djh", CUSTOMER,
             base + [qty("数量", "th_sl"), price("单价", "th_taxdj"), money("金额", "th_zje")], "[yf]", ret_amounts)
    document("xsth2.fr3", "销售退货单", "kh", "gl_djh", CUSTOMER,
             base + [qty("数量", "th_sl"), price("零售价", "th_lsj"), price("单价", "th_taxdj"), money("金额", "th_zje")],
             "[yf]", ret_amounts)
    document("xsth4.fr3", "销售退货单", "kh", "gl_djh", CUSTOMER, base + [qty("数量", "th_sl"), fld("备注", "th_bz", 12)])
    # Sales orders.
    order_amounts = ["应收：[xxyf]　已收：[xxsf]", "客户欠款：[khqk]"]
    document("xsd.fr3", "销售订单", "kh", "gl_djh", CUSTOMER,
             goods_cols() + maker + [qty("数量", "ls_sl"), price("单价", "sj"), money("金额", "ls_zje")], "[yf]",
             order_amounts)
    document("xsd2.fr3", "销售订单", "kh", "gl_djh", CUSTOMER,
             goods_cols() + maker + [qty("数量", "ls_sl"), fld("备注", "ls_bz", 14)])
    # Purchases.
    pur_amounts = ["应付：[xxyf]　实付：[xxsf]", "优惠：[xxyh]　运费：[yunfei]　包装费：[baozfei]"]
    sup = SUPPLIER[:8] + [("发票号", "[fpno]")]
    document("cgjh.fr3", "采购进货单", "ghs", "j_sn", sup,
             base + [qty("数量", "jh_sl"), price("进价", "jh_taxdj"), money("金额", "jh_zje")], "[yf]", pur_amounts)
    document("cgjh2.fr3", "采购进货单", "ghs", "j_sn", sup, base + [qty("数量", "jh_sl"), fld("备注", "jh_bz", 12)])
    document("cgth.fr3", "采购退货单", "ghs", "gl_djh", SUPPLIER[:8],
             base + [qty("数量", "th_sl"), price("进价", "th_taxdj"), money("金额", "th_zje")], "[yf]", "实退：[sf]")
    document("cgth2.fr3", "采购退货单", "ghs", "gl_djh", SUPPLIER[:8], base + [qty("数量", "th_sl"), fld("备注", "th_bz", 12)])
    document("cgd.fr3", "采购订单", "ghs", "gl_djh", SUPPLIER,
             goods_cols() + maker + [qty("数量", "jh_sl"), price("进价", "jh_taxdj"), money("金额", "jh_zje")], "[yf]",
             "应付：[xxyf]　已付：[xxsf]")
    document("cgd2.fr3", "采购订单", "ghs", "gl_djh", SUPPLIER,
             goods_cols() + maker + [qty("数量", "jh_sl"), fld("备注", "jh_bz", 14)])
    document("cgplan.fr3", "采购计划单", "ghs", "gl_djh", SUPPLIER[:6] + [(("地址", 2), "[ghsAddress]")],
             goods_cols() + maker + [qty("数量", "cp_sl"), price("进价", "cp_taxdj"), money("金额", "cp_zje")], "[yf]", "",
             signs=[("制单人", "[aName]"), ("审核人", "[checker]"), ("经办人", "[uName]"), ("供货单位确认", "")])
    document("cgrk.fr3", "商品入库单", "ghs", "gl_djh",
             [(("供货单位", 3), "[ghsName]"), ("入库日期", "[jhDate]"), ("仓库", "[ckName]"), ("联系人", "[ghsLxr]"),
              ("电话", "[ghsTele]"), ("经办人", "[uName]")],
             goods_cols() + [fld("条码", "g_sptm", 14)] + batch + [qty("入库数量", "rk_sl", 10)],
             signs=[("经办人", "[uName]"), ("保管员", ""), ("验收人", "")])
    document("spck.fr3", "商品出库单", "kh", "gl_djh",
             [(("客户名称", 3), "[khName]"), ("出库日期", "[jhDate]"), ("仓库", "[ckName]"), ("联系人", "[khLxr]"),
              ("电话", "[khTele]"), ("经办人", "[uName]"), (("地址", 2), "[khAddress]")],
             goods_cols() + maker + batch + [qty("出库数量", "ck_sl", 10)],
             signs=[("经办人", "[uName]"), ("审核人", "[chkName]"), ("保管员", ""), ("签收人", "")])
    # Stock documents.
    transfer_head = [("调出仓库", "[ckOut]"), ("调入仓库", "[ckIn]"), ("调拨日期", "[jhDate]"), ("经办人", "[uName]")]
    document("kcdbd.fr3", "库存调拨单", None, "gl_djh", transfer_head,
             base + [qty("数量", "db_sl"), price("成本价", "db_dj"), money("金额", "db_zje")], "[yf]", "（按零售价计）",
             signs=[("经办人", "[uName]"), ("调出仓库签字", ""), ("调入仓库签字", "")])
    document("kcdbd2.fr3", "库存调拨单", None, "gl_djh", transfer_head,
             base + [qty("数量", "db_sl"), price("预设售价", "db_sj")], "[yf]", "（按零售价计）",
             signs=[("经办人", "[uName]"), ("调出仓库签字", ""), ("调入仓库签字", "")])

    def parent_heading(kind, prices=True):
        """The goods a split or bundle is about, each label in one cell with
        its value: its name (wrapping), pack size and unit on the first row,
        batch, expiry, quantity and, with prices, cost and total on the
        second."""
        def make(w, y, prefix):
            r2 = y + ROW9
            objs = [text(prefix + "Parent", 0, y, w * 0.5, ROW9, "%s商品：[gName]（[gSn]）" % kind, bold=True, wrap=ANY),
                    text(prefix + "Spec", w * 0.5, y, w * 0.3, ROW9, "规格：[ggName]", wrap=WORDS),
                    text(prefix + "Unit", w * 0.8, y, w * 0.2, ROW9, "单位：[dwName]"),
                    text(prefix + "Batch", 0, r2, w * 0.2, ROW9, "批号：[tPh]"),
                    text(prefix + "Expiry", w * 0.2, r2, w * 0.2, ROW9, "有效期：[tYxq]"),
                    text(prefix + "Qty", w * 0.4, r2, w * 0.2, ROW9, "数量：[cfSl]", fmt=QTY)]
            if prices:
                objs += [text(prefix + "Cost", w * 0.6, r2, w * 0.2, ROW9, "成本：[cfCbj]", fmt=PRICE),
                         text(prefix + "Total", w * 0.8, r2, w * 0.2, ROW9, "总额：[cfZje]", fmt=MONEY)]
            return objs, 2 * ROW9 + 0.4
        return make

    stock_head = [("仓库", "[ckName]"), ("日期", "[jhDate]"), ("经办人", "[uName]")]
    sub_cols = goods_cols() + [fld("仓库", "ck_name", 12)] + batch
    document("cfd.fr3", "商品拆分单", None, "gl_djh", stock_head,
             sub_cols + [qty("数量", "cf_sl"), price("成本价", "cf_dj"), money("金额", "cf_zje")],
             heading=parent_heading("拆分"), note="[cfNote]")
    document("cfd2.fr3", "商品拆分单", None, "gl_djh", stock_head, sub_cols + [qty("数量", "cf_sl")],
             heading=parent_heading("拆分", False), note="[cfNote]")
    document("kbd.fr3", "商品捆绑单", None, "gl_djh", stock_head,
             sub_cols + [qty("数量", "kb_sl"), price("成本价", "kb_dj"), money("金额", "kb_zje")],
             heading=parent_heading("捆绑"), note="[cfNote]")
    document("kbd2.fr3", "商品捆绑单", None, "gl_djh", stock_head, sub_cols + [qty("数量", "kb_sl")],
             heading=parent_heading("捆绑", False), note="[cfNote]")
    document("bsby.fr3", "商品报损报溢单", None, "gl_djh", stock_head,
             goods_cols() + maker + batch + [qty("数量", "sl"), price("单价", "dj"), money("金额", "zje"),
                                             fld("原因", "dnote", 14)],
             title_expr="[title]", note="[dNote]")
    document("bsby2.fr3", "商品报损报溢单", None, "gl_djh", stock_head,
             goods_cols() + maker + batch + [qty("数量", "sl"), fld("原因", "dnote", 16)], title_expr="[title]", note="[dNote]")
    document("kcpdd.fr3", "库存盘点单", None, "gl_djh", [("盘点仓库", "[ckName]"), ("盘点日期", "[jhDate]")],
             goods_cols() + [fld("批号", "t_ph", 11), qty("账面数量", "kc_sl", 10), qty("实盘数量", "pd_sl", 10),
                             qty("差异数量", "cysl", 10), price("单价", "pd_dj"), money("金额", "pd_zje")],
             signs=[("盘点人", ""), ("复核人", ""), ("仓库负责人", "")])
    document("khjh.fr3", "客户借货单", "kh", "gl_djh",
             [(("客户名称", 3), "[khName]"), ("日期", "[jhDate]"), ("仓库", "[ckName]"), ("联系人", "[khLxr]"),
              ("电话", "[khTele]"), ("经办人", "[uName]"), (("地址", 2), "[khAddress]")],
             goods_cols() + batch + [qty("数量", "sl"), price("日租金", "jh_zj", 9), money("押金", "jh_yj", 11),
                                     money("租金合计", "jh_zzj", 11), money("退回押金", "jh_thyj", 11)],
             title_expr="客户[djName]单", signs=[("经办人", "[uName]"), ("客户签字", ""), ("仓库", "")])


# --------------------------------------------------------------------------- lists

LIST_PAGE = {"width": 210, "height": 297, "orientation": "landscape", "margins": [10, 8, 10, 8]}
LIST_W = 297 - 20


def listing(file, title, dataset, cols, subtitle="统计日期：[date1] 至 [date2]", title_expr=None, extra_header=None,
            extra_fmt="", company=True):
    DS[0] = dataset
    cols = [c() if callable(c) else c for c in cols]
    w = LIST_W
    hc, ht, hs = lh(11), lh(15), lh(9)
    if not company:
        hc = 0
    objs = ([text("tCompany", 0, 0, w, hc, "[comName]", size=11, align="center")] if company else []) + [
            text("tTitle", 0, hc, w, ht, title_expr or title, size=15, bold=True, align="center")]
    y = hc + ht + 0.5
    if extra_header:
        objs += [text("tSub", 0, y, w * 0.3, hs, subtitle),
                 text("tSub2", w * 0.3, y, w * 0.4, hs, extra_header, fmt=extra_fmt)]
    else:
        objs.append(text("tSub", 0, y, w * 0.6, hs, subtitle))
    objs.append(text("tPrinted", w * 0.7, y, w * 0.3, hs, "打印日期：[Date] [Time]", align="right"))
    bands = [band("ReportTitle", "ReportTitle1", y + hs + 0.5, objs)]
    # Pages after the first repeat the title with its period or warehouse.
    ph = [text("pTitle", 0, 0, w * 0.3, hs, ("[comName] " if company else "") + (title_expr or title), bold=True)]
    if extra_header:
        ph += [text("pSub", w * 0.3, 0, w * 0.25, hs, subtitle),
               text("pSub2", w * 0.55, 0, w * 0.3, hs, extra_header, fmt=extra_fmt)]
    else:
        ph.append(text("pSub", w * 0.3, 0, w * 0.55, hs, subtitle))
    ph += [text("pPage", w * 0.85, 0, w * 0.15, hs, "第 [Page#] 页", align="right"),
           line("pRule", 0, hs + 0.3, w, 0, 0.4)]
    bands.append(band("PageHeader", "PageHeader1", hs + 0.8, ph, printOnFirstPage=False))
    bands += column_bands(cols, w, row_h=6, size=8.5, fill_page=False, rows_var=None)
    bands.append(band("ReportSummary", "ReportSummary1", hs + 1, [
        text("sCount", 0, 1, w / 2, hs, "记录数：[COUNT(MasterData1)]")]))
    pf = lh(8)
    bands.append(band("PageFooter", "PageFooter1", pf, [
        text("pfPage", 0, 0, w, pf, "第 [Page#] 页　共 [TotalPages#] 页", size=8, align="center")]))
    save(file, template(title, LIST_PAGE, bands, []))



def sales_stat_lists():
    # The goods sales statistics: the first page's detail, summary and class
    # lists (with the warehouse), the supplier list and the customer lists.
    wh = "仓库：[ckName]"
    listing("spxstjmxb.fr3", "商品销售明细表", "spxstjmxb",
            [lambda: seq(), lf("单据号", "gl_djh", 15), lf("销售日期", "gl_kdrq", 11, "center", DATE),
             lf("客户名称", "ghs_name", 16), lf("商品编号", "g_sn", 11), lf("商品名称", "g_name", 20), lf("单位", "dw_name", 6),
             lf("销售单价", "gl_dj", 9, "right", PRICE), lq("数量", "gl_sl", 8), lm("总金额", "gl_zje", 10),
             lm("总成本", "gl_zcb", 10), lm("毛利", "gl_lr", 10), lf("经办人", "u_name", 8)],
            extra_header=wh)
    listing("spxstjhzb.fr3", "商品销售汇总表", "spxstjhzb",
            [lambda: seq(), lf("商品编号", "g_sn", 12), lf("商品名称", "gname", 26), lf("最近供货商名称", "ghsname", 22),
             lq("销售数量", "sl", 10), lm("金额", "je"), lm("税额", "taxje", 10), lm("总成本", "zcb"), lm("总销售额", "zje"),
             lm("毛利", "lr"), lf("毛利率(%)", "lrl", 9, "right", MONEY)],
            extra_header=wh)
    listing("spxstjflb.fr3", "商品销售分类统计表", "spxstjflb",
            [lambda: seq(), lf("类别名称", "gcname", 26), lq("销售数量", "sl", 10), lm("金额", "je"), lm("税额", "taxje", 10),
             lm("总成本", "zcb"), lm("总销售额", "zje"), lm("毛利", "lr"), lf("毛利率(%)", "lrl", 9, "right", MONEY)],
            extra_header=wh)
    listing("spxstjghs.fr3", "供货商商品销售统计表", "spxstjghs",
            [lambda: seq(), lf("供货商编号", "ghs_sn", 11), lf("供货商名称", "ghs_name", 28), lq("进货数量", "jhsl", 10),
             lm("进货金额", "jhje"), lq("销售数量", "xssl", 10), lm("销售金额", "xsje"), lm("销售毛利", "xslr"),
             lf("销售完成率(%)", "xswcl", 10, "right", MONEY), lf("毛利率(%)", "lrl", 9, "right", MONEY)])
    listing("spxstjkh.fr3", "客户商品销售统计表", "spxstjkh",
            [lambda: seq(), lf("客户名称", "khname", 30), lq("销售数量", "xssl", 10), lm("金额", "je"), lm("税额", "taxje", 10),
             lm("总成本", "zcb"), lm("销售总额", "xsje"), lm("销售毛利", "xslr"), lf("毛利率(%)", "lrl", 9, "right", MONEY)])
    listing("spxstjsplb.fr3", "客户商品分类销售统计表", "spxstjsplb",
            [lambda: seq(), lf("客户名称", "khname", 26), lf("商品类别", "gcname", 16), lq("销售数量", "xssl", 10), lm("金额", "je"),
             lm("税额", "taxje", 10), lm("总成本", "zcb"), lm("销售总额", "xsje"), lm("销售毛利", "xslr"),
             lf("毛利率(%)", "lrl", 9, "right", MONEY)])

def pos_stat_lists():
    # The back office's reports on the tills: the ticket journal and its
    # lines, the goods statistics, the cashier summary and lines, the till
    # cash documents and the three rankings.
    listing("poslsz.fr3", "POS销售流水账", "poslsz",
            [lambda: seq(), lf("销售日期", "pos_xsrq", 17, "center"), lf("单据号", "gl_djh", 14), lf("会员卡号", "hy_bh", 9),
             lf("会员名称", "hy_name", 8), lm("总金额", "pos_sfje", 9), lm("现金", "pos_xj", 8), lm("储值卡", "pos_czk", 8),
             lm("银行卡", "pos_yhk", 8), lm("医保卡", "pos_djq", 8), lm("抹零", "pos_mlje", 7), lm("微信", "pos_wxje", 8),
             lm("支付宝", "pos_zfbje", 8), lm("优惠", "pos_yhzkje", 7), lm("找零", "pos_zlje", 7),
             lf("收银员", "a_name", 7), lf("经办人", "u_name", 7), lf("备注", "pos_note", 8)])
    listing("posmxb.fr3", "POS销售商品明细表", "posmxb",
            [lambda: seq(), lf("销售时间", "pos_xsrq", 17, "center"), lf("单据号", "gl_djh", 14), lf("会员名称", "hy_name", 9),
             lf("商品编号", "g_sn", 10), lf("商品名称", "g_name", 24), lf("单价", "pos_dj", 9, "right", PRICE),
             lf("打折率", "pos_dzl", 7, "right", PRICE), lq("数量", "pos_sl", 8), lm("总金额", "pos_zje", 10),
             lf("单位", "dw_name", 6), lf("规格型号", "gg_name", 12)])
    listing("postj.fr3", "POS商品销售统计表", "postj",
            [lambda: seq(), lf("商品编号", "g_sn", 14), lf("商品名称", "g_name", 40), lq("数量", "sl", 12),
             lm("金额", "zje", 14)])
    listing("possytj1.fr3", "收银员收银汇总表", "possytj1",
            [lambda: seq(), lf("收银员编号", "a_sn", 14), lf("收银员名称", "a_name", 24), lm("应收金额", "yfje", 16),
             lm("实收金额", "sfje", 16)],
            subtitle="")
    listing("possytj2.fr3", "收银员收银明细表", "possytj2",
            [lambda: seq(), lf("销售时间", "pos_xsrq", 17, "center"), lf("单据号", "gl_djh", 14), lf("商品编号", "g_sn", 10),
             lf("商品名称", "g_name", 22), lf("单位", "dw_name", 5), lf("单价", "pos_dj", 8, "right", PRICE),
             lf("成本价", "pos_cbj", 8, "right", PRICE), lq("数量", "pos_sl", 7), lm("总成本", "pos_zcb", 9),
             lm("总金额", "pos_zje", 9), lm("毛利", "lr", 9), lf("收银员", "a_name", 7), lf("导购", "u_name", 7)],
            subtitle="")
    listing("poscrk.fr3", "POS出入款单据表", "poscrk",
            [lambda: seq(), lf("单据号", "gl_djh", 16), lf("开单日期", "crk_rq", 17, "center"), lm("入款金额", "rkje", 12),
             lm("出款金额", "ckje", 12), lf("单据类型", "djlx", 10, "center"), lf("收银员", "a_name", 10),
             lf("操作员", "a_name2", 10)])
    for n, (title, code, name) in enumerate([("POS商品销售排行", "商品编号", "商品名称"),
                                             ("POS收银员销售排行", "操作员编号", "操作员姓名"),
                                             ("POS商品类别销售排行", "类别编号", "类别名称")], 1):
        listing("possxph%d.fr3" % n, title, "possxph%d" % n,
                [lambda: seq(), lf(code, "code", 14), lf(name, "name", 32), lq("销售数量", "sl", 12),
                 lm("总销售额", "zje", 14), lm("毛利", "lr", 14), lf("毛利率(%)", "lrl", 10, "right", MONEY)])


def F_(name):
    return lambda: F(name)


def lf(caption, field, weight, align="left", fmt="", total=False, wrap="auto"):
    # Column whose dataset is resolved when the listing is built.
    class Lazy:
        def __call__(self):
            return Col(caption, F(field), weight, align, fmt, field if total else None,
                       field_wrap(field) if wrap == "auto" else wrap)
    return Lazy()


def lq(caption, field, weight=9, total=True):
    return lf(caption, field, weight, "right", QTY, total)


def lm(caption, field, weight=11, total=True):
    return lf(caption, field, weight, "right", MONEY, total)


def held_ticket_lists():
    # The till's held tickets: the list of the period and the lines of the
    # ticket chosen in it.
    listing("posjghzb.fr3", "挂单汇总表", "frxDBDataset1",
            [lambda: seq(), lf("单据编号", "gl_djh", 18), lf("挂单日期", "pos_xsrq", 12, "center"),
             lf("会员编号", "hybh", 12), lf("会员姓名", "hyname", 14), lm("应付金额", "pos_yfje", 12),
             lf("操作员", "a_name", 10)])
    listing("posjgmxb.fr3", "挂单明细表", "frxDBDataset2",
            [lambda: seq(), lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 28), lf("单价", "pos_dj", 10, "right", PRICE),
             lf("折扣", "pos_dzl", 8, "right", PRICE), lf("折后单价", "dhdj", 10, "right", PRICE), lq("数量", "pos_sl", 9),
             lm("金额", "pos_zje", 12)])


def member_lists():
    # The member register's prints: the member list, their purchases, their
    # stored-value movements and the coming birthdays.
    listing("hyxx.fr3", "会员信息表", "frxDBDataset4",
            [lambda: seq(), lf("会员编号", "hy_bh", 12), lf("会员姓名", "hy_name", 11), lf("状态", "status", 6, "center"),
             lf("性别", "hy_sex", 4, "center"), lf("会员级别", "hl_name", 10), lf("优惠方式", "hh_name", 10),
             lq("会员积分", "hy_jf", 9, total=False), lm("累计消费", "hy_zje", 11), lm("卡内金额", "hy_zhje", 11),
             lf("加入日期", "hy_jrrq", 10, "center", DATE), lf("会员生日", "hy_sr", 10, "center", DATE),
             lf("移动电话", "hy_mobile", 12), lf("联系地址", "hy_address", 18)],
            subtitle="")
    listing("hyxs.fr3", "会员消费情况表", "hyxs",
            [lambda: seq(), lf("消费日期", "xsrq", 16, "center"), lf("会员卡号", "hy_bh", 11), lf("会员姓名", "hy_name", 10),
             lf("单据号", "gl_djh", 15), lm("应付金额", "yfje", 10), lm("实付金额", "sfje", 10), lm("现金", "pos_xj", 9),
             lm("储值卡", "pos_czk", 9), lm("信用卡", "pos_yhk", 9), lm("医保卡", "pos_djq", 9), lm("微信", "pos_wxje", 9),
             lm("支付宝", "pos_zfbje", 9), lm("找零", "pos_zlje", 8)])
    listing("hyxfb.fr3", "会员续费情况表", "hyxfb",
            [lambda: seq(), lf("交费日期", "xf_rq", 16, "center"), lf("会员卡号", "hy_bh", 11), lf("会员姓名", "hy_name", 10),
             lm("续费金额", "xf_je", 10), lm("实际存入", "sjje", 10), lm("现金", "xf_xj", 9), lm("银行卡", "xf_xyk", 9),
             lm("微信", "xf_wxje", 9), lm("支付宝", "xf_zfbje", 9), lm("找零", "xf_zlje", 8), lf("续费类别", "xf_zt", 10),
             lf("续费单号", "gl_djh", 15), lf("备注", "xf_note", 16)])
    listing("hysr.fr3", "会员生日提醒", "hysr",
            [lambda: seq(), lf("会员编号", "hy_bh", 12), lf("会员姓名", "hy_name", 11), lf("出生日期", "hy_sr", 11, "center", DATE),
             lf("性别", "hy_sex", 5, "center"), lf("联系电话", "hy_tele", 13), lf("手机", "hy_mobile", 13),
             lf("Email", "hy_email", 16), lf("联系地址", "hy_address", 22), lf("备注", "hy_note", 16)],
            title_expr="[title]", subtitle="")


def lists():
    listing("kccx.fr3", "库存商品查询表", "frxDBDataset1",
            [lambda: seq(), lf("商品编号", "g_sn", 13), lf("商品名称", "g_name", 28), lf("规格", "gg_name", 14),
             lf("单位", "dw_name", 7, "center"), lf("生产厂家", "g_sccs", 22), lf("类别", "gc_name", 12),
             lq("库存数量", "kc_sl", 10), lf("成本均价", "cbjj", 10, "right", PRICE), lm("库存金额", "kc_je", 12)],
            subtitle="仓库：[ckName]")
    listing("khjhdjb.fr3", "客户借货单据表", "frxDBDataset1",
            [lambda: seq(), lf("单据号", "gl_djh", 16), lf("日期", "jh_rq", 12, "center", DATE), lf("客户名称", "kh_name", 26),
             lf("仓库", "ck_name", 12), lf("经办人", "u_name", 10), lq("数量", "sl", 10), lm("押金", "jh_yj", 11),
             lm("租金合计", "jh_zzj", 11), lf("操作员", "a_name", 10), lf("备注", "jh_note", 18)], title_expr="客户[bbName]单据表")
    listing("khjhmxb.fr3", "客户借货明细表", "frxDBDataset1",
            [lambda: seq(), lf("单据号", "gl_djh", 16), lf("日期", "jh_rq", 12, "center", DATE), lf("客户名称", "kh_name", 22),
             lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 24), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7),
             lf("批号", "t_ph", 11), lq("数量", "sl", 9), lf("租金", "jh_zj", 8, "right", PRICE), lm("押金", "jh_yj", 10),
             lm("租金合计", "jh_zzj", 10)],
            title_expr="客户[bbName]明细表")
    for file, title, ds, party in [("yskmxb.fr3", "应收款明细表", "yskmxb", "客户"), ("yfkmxb.fr3", "应付款明细表", "yfkmxb", "供货商")]:
        recv = "收" if party == "客户" else "付"
        listing(file, title, ds,
                [lambda: seq(), lf(party + "编号", "k_ghskh", 12), lf(party + "名称", "kh_name" if party == "客户" else "ghs_name", 24),
                 lf("单据号", "gl_djh", 16), lf("开单日期", "k_rq", 12, "center", DATE), lf("单据类型", "k_djtxt", 12),
                 lm("期初应" + recv, "k_qcje"), lm("本期应" + recv, "k_yfje"), lm("本期已" + recv, "k_sfje"),
                 lm("期末应" + recv, "k_ljje", total=False), lf("经办人", "u_name", 9), lf("备注", "k_note", 16)])
    for file, title, ds, party, pf in [("yskglhzb.fr3", "应收款汇总表", "yskglhzb", "客户", "kh_name"),
                                       ("yfkglhzb.fr3", "应付款汇总表", "yfkglhzb", "供货商", "ghs_name")]:
        recv = "收" if party == "客户" else "付"
        listing(file, title, ds,
                [lambda: seq(), lf(party + "编号", "k_ghskh", 12), lf(party + "名称", pf, 30),
                 lm("期初应" + recv, "qcje"), lm("本期应" + recv, "yfje"), lm("本期已" + recv, "sfje"),
                 lm("期末应" + recv, "wfje")])
    for file, title, ds, party, pf, recv in [("ysksk.fr3", "收款登记表", "ysksk", "客户", "kh_name", "收"),
                                             ("yfkfk.fr3", "付款登记表", "yfkfk", "供货商", "ghs_name", "付")]:
        listing(file, title, ds,
                [lambda: seq(), lf("单据编号", "gl_djh", 16), lf("开单日期", "k_rq", 11, "center", DATE),
                 lf(party + "名称", pf, 22), lm(recv + "款金额", "k_sfje"), lm("抹零金额", "k_mlje", 9),
                 lf(recv + "款方式", "k_fkfs", 10), lf("经办人", "u_name", 9), lf("操作员", "a_name", 9),
                 lf("备注", "k_note", 18)])
    # The partner statements: the documents of the period with what each
    # was due, paid and still owes; the balance up to the end in the header.
    for file, title, ds, kind in [("khdzd.fr3", "客户对账单", "khdzd", "fktype"),
                                  ("ghsdzd.fr3", "供货商对账单", "ghsdzd", "zflx")]:
        listing(file, title, ds,
                [lambda: seq(), lf("日期", "rq", 12, "center", DATE), lf("单据号", "djh", 15), lf("摘要", kind, 13),
                 lm("应收/应付", "yfje", 10), lm("已收/已付", "sfje", 10), lm("回款/付款", "hkje", 10),
                 lm("欠款", "wfje", 10), lf("经办人", "u_name", 8), lf("备注", "dnote", 17)],
                title_expr="[bTitle]", extra_header="累计欠款：[sLjjeAll]", extra_fmt=MONEY)
    listing("khdzmxb.fr3", "客户对账明细表", "khdzmxb",
            [lambda: seq(), lf("日期", "gl_kdrq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("商品编号", "g_sn", 12),
             lf("商品名称", "g_name", 26), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7), lq("数量", "gl_sl"),
             lf("单价", "gl_dj", 10, "right", PRICE), lm("金额", "gl_zje")],
            title_expr="[khName] [title] 对账明细表", extra_header="联系人：[khLxr]　电话：[khTele]　地址：[khAddress]")
    listing("jthmxb.fr3", "进退货明细表", "jthmxb",
            [lambda: seq(), lf("日期", "j_jhrq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("供货商", "ghs_name", 22),
             lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 24), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7),
             lq("数量", "jh_sl"), lf("进价", "jh_dj", 10, "right", PRICE), lm("金额", "jh_zje")])
    listing("xsthmxb.fr3", "销售退货明细表", "xsthmxb",
            [lambda: seq(), lf("日期", "th_xsrq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("客户名称", "kh_name", 22),
             lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 24), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7),
             lq("数量", "th_sl"), lf("单价", "th_dj", 10, "right", PRICE), lm("金额", "th_zje")])
    # The registers drawn from the documents print the columns their
    # statements read.
    gsp_goods = [lf("商品编号", "g_sn", 11), lf("通用名称", "g_tym", 16), lf("商品名称", "g_name", 18), lf("规格", "gg_name", 11),
                 lf("剂型", "g_yjlx", 8), lf("生产厂家", "g_sccs", 18), lf("批准文号", "color_name", 14), lf("批号", "t_ph", 10),
                 lf("有效期", "t_yxq", 10, "center", DATE)]
    listing("gspysjl.fr3", "药品验收记录", "frxDBDataset1",
            [lambda: seq(), lf("到货日期", "j_jhrq", 11, "center", DATE), lf("供货单位", "ghs_name", 16)] + gsp_goods +
            [lq("数量", "jh_rksl", 8), lf("验收结论", "ysjg", 8, "center"), lf("验收人", "j_checker", 8)])
    listing("gspyfgljl.fr3", "药方管理记录", "frxDBDataset1",
            [lambda: seq(), lf("日期", "ls_xsrq", 11, "center", DATE), lf("患者姓名", "ls_xm", 10), lf("处方号", "t_cfhm", 12),
             lf("处方医师", "t_yaoshi", 10)] + gsp_goods[:6] + [lq("数量", "ls_sl", 8), lf("调配人", "a_name", 9)])
    listing("gspcfxsjl.fr3", "处方药销售记录", "frxDBDataset1",
            [lambda: seq(), lf("销售日期", "ls_xsrq", 11, "center", DATE), lf("顾客姓名", "ls_xm", 10), lf("联系电话", "t_mobile", 12)] +
            gsp_goods + [lq("数量", "ls_sl", 8), lf("处方医师", "t_yaoshi", 9), lf("销售员", "a_name", 9)])
    # The sales of one batch of a goods sold in opened packs (no variables).
    listing("ypcljl.fr3", "药品拆零记录", "frxDBDataset1",
            [lambda: seq(), lf("销售日期", "ls_xsrq", 12, "center", DATE), lf("单据号", "gl_djh", 15), lf("客户名称", "kh_name", 16),
             lf("商品编号", "g_sn", 11), lf("商品名称", "g_name", 18), lf("规格", "gg_name", 11), lf("单位", "dw_name", 6, "center"),
             lf("批号", "t_ph", 10), lf("有效期", "t_yxq", 10, "center", DATE), lq("数量", "ls_sl", 8),
             lf("患者姓名", "ls_xm", 9), lf("处方号", "t_cfhm", 10), lf("仓库", "ck_name", 10)],
            subtitle="商品：[frxDBDataset1.\"g_name\"]　批号：[frxDBDataset1.\"t_ph\"]", company=False)
    # The roster and training lists print the columns their lists read.
    listing("gspyghmc.fr3", "员工花名册", "gspyghmc",
            [lambda: seq(), lf("姓名", "u_name", 11), lf("性别", "u_sex", 5, "center"), lf("出生日期", "u_csrq", 11, "center", DATE),
             lf("学历", "u_xl", 7), lf("专业", "u_zy", 12), lf("岗位", "u_gw", 9), lf("职务", "u_duty", 10),
             lf("技术职称", "u_jszc", 10), lf("职业资格", "u_zyzg", 12), lf("进本公司日期", "u_gsny", 12, "center", DATE),
             lf("执业药师", "isys_text", 7, "center"), lf("已离职", "islz_text", 6, "center"), lf("所在部门", "de_name", 11)],
            subtitle="")
    listing("gspygpxjh.fr3", "员工培训计划", "gspygpxjh",
            [lambda: seq(), lf("员工姓名", "u_name", 11), lf("岗位", "u_gw", 10), lf("职务", "u_duty", 10), lf("培训主题", "u_pxzt", 26),
             lf("培训地点", "u_dd", 14), lf("讲师", "u_js", 10), lf("预定时间", "u_ydsj", 12, "center", DATE),
             lf("培训方式", "u_pxfs", 12), lf("备注", "u_bz", 16), lf("操作员", "a_name", 9)])
    listing("gspygpxjl.fr3", "员工培训记录", "gspygpxjl",
            [lambda: seq(), lf("员工姓名", "u_name", 11), lf("性别", "u_sex", 6, "center"), lf("岗位", "u_gw", 10),
             lf("职务", "u_duty", 10), lf("技术职称", "u_jszc", 10), lf("培训主题", "u_pxzt", 24),
             lf("培训时间", "u_pxsj", 12, "center", DATE), lf("培训表现", "u_pxbx", 12), lf("考核结果", "u_khjg", 10),
             lf("成绩", "u_cj", 7, "right"), lf("评定人", "u_pdr", 9), lf("备注", "u_bz", 14)])


def invoice_and_cash_lists():
    # The invoice registers' statements (detail with the opening rows, and
    # the summary per partner) and the cash and bank journal's lists.
    for side, party, name in [("fpcg", "供货商", "ghs_name"), ("fpxs", "客户", "kh_name")]:
        word = "进货" if side == "fpcg" else "销售"
        listing(side + "mxb.fr3", word + "发票明细表", side + "mxb",
                [lambda: seq(), lf(party + "编号", "fp_ghskh", 11), lf(party + "名称", name, 20, wrap=ANY),
                 lf("开单日期", "fp_rq", 11, "center", DATE), lf("单据号", "gl_djh", 15), lf("发票号码", "fp_no", 12),
                 lm("期初应开", "fp_qcje", 11), lm("本期应开", "fp_yfje", 11), lm("本期已开", "fp_kpje", 11),
                 lm("期末应开", "fp_ljje", 11, total=False), lf("单据类型", "fp_djtxt", 11), lf("经办人", "u_name", 8),
                 lf("备注", "fp_note", 14)])
        listing(side + "hzb.fr3", word + "发票汇总表", side + "hzb",
                [lambda: seq(), lf(party + "编号", "fp_ghskh", 12), lf(party + "名称", name, 30, wrap=ANY),
                 lm("期初应开", "qcje", 14), lm("本期应开", "yfje", 14), lm("本期已开", "kpje", 14),
                 lm("期末应开票金额", "wfje", 15)])
    listing("xjyhdsh.fr3", "待审核现金银行明细表", "xjyhdsh",
            [lambda: seq(), lf("日期", "xj_rq", 11, "center", DATE), lf("单据号", "gl_djh", 15), lf("单据类型", "xj_dlx", 13),
             lf("备注", "xj_note", 22), lm("金额", "xj_je", 12), lf("经办人", "u_name", 9), lf("往来单位", "ghs_name", 18),
             lf("账户名称", "xj_kmmc", 12)])
    listing("xjyhmxb.fr3", "现金银行明细表", "xjyhmxb",
            [lambda: seq(), lf("日期", "xj_rq", 11, "center", DATE), lf("单据号", "gl_djh", 15), lf("单据类型", "xj_dlx", 13),
             lf("备注", "xj_note", 20), lm("发生金额", "xj_je", 12), lm("累计余额", "xj_ljje", 12, total=False),
             lf("往来单位", "ghs_name", 16), lf("账户名称", "xj_kmmc", 12)])
    listing("xjyhhzb.fr3", "现金及银行存款", "xjyhhzb",
            [lambda: seq(), lf("账户名称", "xj_kmmc", 30), lm("发生金额", "sfje", 20), lm("累计余额", "ljje", 20)])


def expense_and_asset_lists():
    # The expense and income window's lists and the fixed-asset register.
    docs = [lambda: seq(), lf("单据号", "gl_djh", 15), lf("日期", "fy_rq", 11, "center", DATE), lm("金额", "fy_je", 12),
            lf("部门", "de_name", 11), lf("账户名称", "fy_kmmc", 12), lf("费用类型", "fy_lx", 11), lf("经办人", "u_name", 9),
            lf("操作员", "a_name", 9), lf("备注", "fy_note", 20)]
    listing("fyjsrdsh.fr3", "待审核费用及收入明细表", "fyjsrdsh", docs)
    listing("fyjsrmxb.fr3", "费用及收入明细表", "fyjsrmxb", docs)
    listing("fyjsrhzb.fr3", "费用及收入汇总表", "fyjsrhzb",
            [lambda: seq(), lf("部门名称", "de_name", 18), lf("项目名称", "fy_lx", 18), lm("总金额", "fyje", 16),
             lf("附加说明", "fy_note", 30)])
    listing("gdzc.fr3", "固定资产台帐", "frxDBDataset1",
            [lambda: seq(), lf("资产编号", "zc_bh", 11), lf("资产名称", "zc_mc", 14), lf("发生日期", "zc_rq", 11, "center", DATE),
             lf("资产类别", "zc_lx", 9), lf("单位", "zc_dw", 6), lf("规格型号", "zc_ggxh", 10), lm("金额", "zc_je", 12),
             lf("使用部门", "zc_bm", 9), lf("折旧月数", "zc_zjys", 7, "right"), lf("供应商", "zc_ghs", 11),
             lf("经办人", "u_name", 8), lf("附加说明", "zc_note", 14)])


def reminder_lists():
    """The lists of today's events and of the reminder list."""
    goods = [lf("商品编号", "g_sn", 13), lf("商品名称", "g_name", 28), lf("单位", "dw_name", 7, "center"),
             lf("规格型号", "gg_name", 14)]
    listing("spsjtxjl.fr3", "商品事件提醒记录", "frxDBDataset1",
            [lambda: seq(), lf("提醒时间", "tx_sj", 16), lf("提醒对象", "txdx", 12), lf("提醒内容", "tx_note", 16)] + goods +
            [lf("颜色", "color_name", 12)], subtitle="提醒日期：[date1] 至 [date2]")
    listing("kcbjsp.fr3", "库存报警商品", "frxDBDataset1",
            [lambda: seq()] + goods + [lf("颜色", "color_name", 12), lf("生产厂商", "g_sccs", 22),
                                       lq("最低库存", "g_zdkc", 10, total=False), lq("当前库存", "kc", 10, total=False)],
            subtitle="当前仓库：[ckName]")
    listing("spgqcx.fr3", "商品过期查询", "frxDBDataset1",
            [lambda: seq()] + goods + [lf("生产厂商", "g_sccs", 22), lf("所在仓库", "ck_name", 12), lq("库存数量", "t_sl", 10),
                                       lf("进货日期", "t_jhrq", 12, "center", DATE), lf("有效期至", "t_yxq", 12, "center"),
                                       lf("生产批号", "t_ph", 14)],
            subtitle="[title]")
    listing("sjtxb.fr3", "事件提醒表", "frxDBDataset1",
            [lambda: seq(), lf("提醒时间", "tx_sj", 16), lf("提醒方式", "tx_fstxt", 10), lf("提醒对象", "tx_dx", 12),
             lf("提醒内容", "tx_note", 18), lf("提前天数", "tx_ts", 9, "right"), lf("状态", "zt", 9, "center"),
             lf("操作员", "a_name", 10)], subtitle="登记日期：[date1] 至 [date2]")


# --------------------------------------------------------------------------- vouchers

VOUCHER_PAGE = {"width": 241, "height": 93, "orientation": "portrait", "margins": [10, 6, 10, 5]}
VOUCHER_W = 241 - 20


def digit_boxes(x0, y0, w, h):
    heads = ["十", "亿", "千", "百", "十", "万", "千", "百", "十", "元", "角", "分"]
    vars_ = ["shiyi", "yi", "qianwan", "baiwan", "shiwan", "wan", "qian", "bai", "shi", "yuan", "jiao", "fen"]
    cw = w / 12
    objs = []
    for i, (hd, v) in enumerate(zip(heads, vars_)):
        objs.append(text("bxH%d" % i, x0 + i * cw, y0, cw, h / 2, hd, size=8, align="center", frame="ltrb"))
        objs.append(text("bx%d" % i, x0 + i * cw, y0 + h / 2, cw, h / 2, "[%s]" % v, bold=True, align="center", frame="ltrb"))
    return objs


def cash_voucher(file, title):
    w = VOUCHER_W
    ht, hr = lh(15), ROW9
    y0 = ht + 1.2 + hr + 0.6
    objs = [text("tTitle", 0, 0, w, ht, "[bTitle]", size=15, bold=True, align="center"),
            line("tRule", w / 2 - 30, ht + 0.4, 60, 0, 0.8),
            text("tDate", 0, ht + 1.2, w / 2, hr, "日期：[rq]", fmt=DATE),
            text("tNo", w / 2, ht + 1.2, w / 2, hr, "单号：[gldjh]", align="right"),
            text("cItemL", 0, y0, 30, 10, "项目名称", align="center", frame="ltrb", bold=True),
            text("cItem", 30, y0, 70, 10, "[fymc]", frame="ltrb", wrap=ANY),
            text("cWayL", 0, y0 + 10, 30, 9, "结算方式", align="center", frame="ltrb", bold=True),
            text("cWay", 30, y0 + 10, 70, 9, "[fkfs]", frame="ltrb"),
            text("cWordsL", 0, y0 + 19, 30, 9, "金额(大写)", align="center", frame="ltrb", bold=True),
            text("cWords", 30, y0 + 19, w - 30, 9, "[sf]", frame="ltrb", bold=True, size=11),
            text("cNoteL", 0, y0 + 28, 30, 9, "备　　注", align="center", frame="ltrb", bold=True),
            text("cNote", 30, y0 + 28, w - 30, 9, "[pnote]", frame="ltrb", wrap=ANY),
            text("cAmtL", 100, y0, 20, 19, "金额", align="center", frame="ltrb", bold=True)]
    objs += digit_boxes(120, y0, w - 120, 19)
    ys = y0 + 38.5
    objs += sign_cells([("经办人", "[uname]"), ("审核", ""), ("制单", "[aname]")], 0, ys, w, hr, "sign")
    save(file, template(title, VOUCHER_PAGE, [band("ReportTitle", "ReportTitle1", ys + hr, objs)], []))


def arap_voucher(file, title, party, party_field, amount_label, words_label, balance_label):
    """Receivable/payable entries, receipts and payments over the dataset ysyfkd."""
    DS[0] = "ysyfkd"
    w = VOUCHER_W
    hc, ht, hr = lh(12), lh(14), ROW9
    y = hc + ht
    objs = [text("tCompany", 0, 0, w, hc, "[comName]", size=12, bold=True, align="center"),
            text("tTitle", 0, hc, w, ht, title, size=14, bold=True, align="center"),
            line("tRule", w / 2 - 25, y + 0.3, 50, 0, 0.8),
            text("tDate", 0, y + 1, w / 2, hr, "日期：" + F("k_rq"), fmt=DATE),
            text("tNo", w / 2, y + 1, w / 2, hr, "单号：" + F("gl_djh"), align="right")]
    y += 1 + hr + 0.6
    objs += [text("cPartyL", 0, y, 35, 8, party, align="center", frame="ltrb", bold=True),
             text("cParty", 35, y, 75, 8, F(party_field), frame="ltrb", wrap=ANY),
             text("cWayL", 110, y, 35, 8, "结算方式", align="center", frame="ltrb", bold=True),
             text("cWay", 145, y, w - 145, 8, F("k_fkfs"), frame="ltrb"),
             text("cAmtL", 0, y + 8, 35, 8, amount_label, align="center", frame="ltrb", bold=True),
             text("cAmt", 35, y + 8, 75, 8, F("k_sfje" if "收款" in title or "付款" in title else "k_yfje"), frame="ltrb",
                  fmt=MONEY, bold=True),
             text("cBalL", 110, y + 8, 35, 8, balance_label, align="center", frame="ltrb", bold=True),
             text("cBal", 145, y + 8, w - 145, 8, "[ysyfje]", frame="ltrb", fmt=MONEY),
             text("cWordsL", 0, y + 16, 35, 8, words_label, align="center", frame="ltrb", bold=True),
             text("cWords", 35, y + 16, w - 35, 8, "[yf]", frame="ltrb", bold=True),
             text("cNoteL", 0, y + 24, 35, 8, "备　　注", align="center", frame="ltrb", bold=True),
             text("cNote", 35, y + 24, w - 35, 8, F("k_note"), frame="ltrb", wrap=ANY)]
    ys = y + 33
    objs += sign_cells([("经办人", F("u_name")), ("审核", ""), ("制单", F("a_name"))], 0, ys, w, hr, "sign")
    bands = [band("ReportTitle", "ReportTitle1", ys + hr, objs)]
    save(file, template(title, VOUCHER_PAGE, bands, []))
    DS[0] = "frxDBDataset1"


def vouchers():
    cash_voucher("xjyhd.fr3", "现金银行出入款单")
    cash_voucher("fyd.fr3", "费用、收入单")
    arap_voucher("ysyffkd.fr3", "供货商付款单", "供货商", "ghs_name", "付款金额", "金额大写", "当前欠款")
    arap_voucher("ysyfskd.fr3", "客户收款单", "客户名称", "kh_name", "收款金额", "金额大写", "当前欠款")
    arap_voucher("ysyfyfk.fr3", "欠款单", "供货商", "ghs_name", "欠款金额", "金额大写", "欠款合计")
    arap_voucher("ysyfysk.fr3", "客户欠款单", "客户名称", "kh_name", "欠款金额", "金额大写", "欠款合计")
    arap_voucher("ghsfukuan.fr3", "供货商付款单", "供货商", "ghs_name", "付款金额", "金额大写", "当前欠款")
    arap_voucher("khsk.fr3", "客户付款单", "客户名称", "kh_name", "付款金额", "金额大写", "当前欠款")


# --------------------------------------------------------------------------- tickets

# Receipt printers print 48 mm of a 58 mm roll and 72 mm of an 80 mm roll.
PRINTABLE = {58: 48, 80: 72}


def roll(width):
    m = (width - PRINTABLE[width]) / 2
    return {"width": width, "height": 0, "orientation": "portrait", "margins": [m, 3, m, 8]}, PRINTABLE[width]


def foot_line(t):
    """A closing line of a ticket: (text, format), or a text (no format)."""
    return t if isinstance(t, tuple) else (t, "")


def ticket(file, title, width, head_lines, cols, data_rows, foot_lines, title_expr=None, head_bold=None,
           dataset="frxDBDataset1", code=None, small=None, head_centered=1):
    """Roll-paper ticket: heading (its first `head_centered` lines centred),
    lines (name on its own line, figures below), totals and closing lines.
    Every line wraps and pushes what follows down."""
    DS[0] = dataset
    page, w = roll(width)
    fs = small or (8 if width < 70 else 9)
    row = lh(fs)
    ht = lh(fs + 3)
    objs = [text("tTitle", 0, 0, w, ht, title_expr or title, size=fs + 3, bold=True, align="center", wrap=ANY)]
    y = ht + 0.5
    for i, t in enumerate(head_lines):
        objs.append(text("tHead%d" % i, 0, y, w, row, t, size=fs, wrap=ANY, align="center" if i < head_centered else "left"))
        y += row
    objs.append(line("tRule", 0, y + 0.6, w, 0, 0.6))
    y += 1.2
    bands = [band("ReportTitle", "ReportTitle1", y, objs, stretch=True)]
    if cols:
        xs = layout_cols(cols, w)
        head = [text("h%d" % i, x, 0, cw, row, c.caption, size=fs, bold=True, align=c.align)
                for i, (c, (x, cw)) in enumerate(zip(cols, xs))]
        head.append(line("hRule", 0, row + 0.2, w, 0, 0.3))
        bands.append(band("Header", "ColumnHeader", row + 0.5, head))
        data = []
        for r in data_rows(w, fs):
            data += r
        bands.append(band("MasterData", "MasterData1", max(o["y"] + o["h"] for o in data), data, dataset=dataset,
                          stretch=True))
    foot = [line("fRule", 0, 0.5, w, 0, 0.6)]
    y = 1.2
    lines = []
    for i, t in enumerate(foot_lines):
        t, fmt = foot_line(t)
        bold = bool(head_bold and i in head_bold)
        # On narrow paper each figure of a line of figures gets a line of its own.
        if width < 70 and fmt and "　" in t.strip("　"):
            indent = "　" if t.startswith("　") else ""
            parts = t.strip("　").split("　")
            lines += [(indent + part, fmt, bold and k == 0) for k, part in enumerate(parts)]
        else:
            lines.append((t, fmt, bold))
    for i, (t, fmt, bold) in enumerate(lines):
        foot.append(text("fLine%d" % i, 0, y, w, row, t, size=fs, wrap=ANY, bold=bold, fmt=fmt))
        y += row
    if code:
        foot.append(barcode("fCode", 0, y + 1, w, 10, code, show=True))
        y += 12
    bands.append(band("ReportSummary", "ReportSummary1", y + 1, foot, stretch=True))
    save(file, template(title, page, bands, [], font_size=fs))


def two_line_rows(name_expr, figures):
    """A line of a ticket: the name (wrapping, pushing the figures down), and
    under it the price, quantity and amount."""
    def rows(w, fs):
        row = lh(fs)
        first = [text("dName", 0, 0, w, row, name_expr, size=fs, wrap=ANY)]
        xs = layout_cols([Col("", "", c[1]) for c in figures], w)
        second = [text("dF%d" % i, x, row, cw, row, F(f[0]), size=fs, align="right" if i else "left", fmt=f[2])
                  for i, (f, (x, cw)) in enumerate(zip(figures, xs))]
        return [first, second]
    return rows


def tickets():
    DS[0] = "frxDBDataset1"
    sale_name = F("g_name")  # the terminal's lines carry the barcode note and gift mark in g_name
    for file, width in [("posxp.fr3", 80), ("posxp58.fr3", 58)]:
        # A line whose variables are all empty is left out when the ticket is
        # printed: the member's lines of a walk-in customer, the return's
        # title and refund line on a sale, the payment line on a return.
        ticket(file, "POS小票", width,
               ["[bt2]", "[title]", "单号：" + F("gl_djh"), "时间：[jhDate]",
                "收银员：" + F("a_name") + "　导购：[uName]", "会员：[hyname] [hybh]"],
               [Col("商品/单价", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
               two_line_rows(sale_name, [("pos_dj", 40, PRICE), ("pos_sl", 20, QTY), ("pos_zje", 25, MONEY)]),
               [("合计数量：[SUM(<frxDBDataset1.\"pos_sl\">)]", QTY), ("应收金额：[yfje]　抹零：[mlje]", MONEY),
                ("实收金额：[sfje]　找零：[zlje]", MONEY), "付款方式：[zffs]", "退款方式：[tkfs]",
                ("本次积分：[bcjf]　累计积分：[zjf]", QTY), ("会员余额：[hyye]", MONEY), "备注：[Note]", "[jz1]", "[jz2]"],
               title_expr="[bt1]", head_bold=[1, 2], code=F("gl_djh"), head_centered=2)
    for file, width in [("jbxp.fr3", 80), ("jbxp58.fr3", 58)]:
        ticket(file, "POS交班小票", width,
               ["收银员：[aname]", "开始时间：[stime]", "结束时间：[etime]"], None, None,
               [("销售金额：[xsje]", MONEY), ("　现金：[xj]　储值卡：[czk]", MONEY), ("　银行卡：[yhk]　医保卡：[djq]", MONEY),
                ("　微信：[wx]　支付宝：[zfb]", MONEY), ("　抹零：[mlje]　找零：[zlje]", MONEY), ("退货金额：[thje]", MONEY),
                ("会员充值：[xsje2]", MONEY), ("　现金：[xj2]　银行卡：[yhk2]", MONEY),
                ("　微信：[wx2]　支付宝：[zfb2]　找零：[zlje2]", MONEY), ("入款：[rkje]　出款：[ckje]", MONEY),
                ("应交金额：[yjje]", MONEY), ("实交金额：[sjje]", MONEY),
                "备注：[note]", "", "交班人签字：__________", "接班人签字：__________"],
               title_expr="POS交班小票", head_bold=[0, 10, 11])
    for file, width in [("possyymx.fr3", 80), ("possyymx58.fr3", 58)]:
        ticket(file, "POS收银员明细", width, ["[date1] 至 [date2]"],
               [Col("商品", "", 45), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
               two_line_rows(F("gname"), [("g_sn", 45, ""), ("sl", 20, QTY), ("zje", 25, MONEY)]),
               ["品种：[COUNT(MasterData1)]", ("合计数量：[SUM(<frxDBDataset1.\"sl\">)]", QTY),
                ("合计金额：[SUM(<frxDBDataset1.\"zje\">)]", MONEY), "说明：商品总金额不包括抹零金额", "打印时间：[Date] [Time]"],
               title_expr="[title]", head_bold=[2])
    # The back office's reprint of a terminal ticket: what the till printed
    # (lines with their barcode note and gift mark, amounts, what was handed
    # over, the change and the payment kind), under the reprint's own title.
    ticket("posxsd.fr3", "POS销售退货单", 80,
           ["[comName]", "单号：" + F("gl_djh"), "时间：" + F("pos_xsrq"),
            "收银员：" + F("a_name"), "会员：[hyname] [hybh]　电话：[hymobile]"],
           [Col("商品/单价", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
           two_line_rows(F("g_name") + F("g_tmbz") + F("t_zp"),
                         [("zhdj", 40, PRICE), ("pos_sl", 20, QTY), ("pos_zje", 25, MONEY)]),
           [("合计数量：[SUM(<frxDBDataset1.\"pos_sl\">)]", QTY), ("应收：" + F("pos_yfje") + "（[yf]）", MONEY),
            ("实收：" + F("pos_sfje") + "（[sf]）", MONEY), ("收款：[sfje]　找零：[zlje]", MONEY), "付款方式：[zffs]",
            ("会员余额：[hyye]", MONEY), ("会员积分：[hyjf]", QTY), "备注：" + F("pos_note"), "重打时间：[Date] [Time]"],
           title_expr="[sTitle]", head_bold=[1, 2], code=F("gl_djh"))
    ticket("hyxf.fr3", "会员充值单", 80,
           ["[comName]", "单号：" + F("gl_djh"), "时间：" + F("xf_rq"),
            "会员卡号：" + F("hy_bh"), "会员姓名：" + F("hy_name")], None, None,
           [("充值金额：" + F("xf_je"), MONEY), ("赠送金额：" + F("xf_yhje"), MONEY),
            ("现金：" + F("xf_xj") + "　银行卡：" + F("xf_xyk"), MONEY),
            ("微信：" + F("xf_wxje") + "　支付宝：" + F("xf_zfbje"), MONEY),
            ("卡内余额：" + F("hy_zhje"), MONEY), ("会员积分：" + F("hy_jf"), QTY),
            "操作员：" + F("a_name"), "", "会员签字：__________"], title_expr="会员充值单", head_bold=[0, 4])
    # A redemption of member points for gifts: one row per gift with its
    # document's header fields.
    ticket("posdhd.fr3", "兑换赠品单", 80,
           ["[comName]", "单号：" + F("gl_djh"), "时间：" + F("dh_dhrq"),
            "会员：" + F("hy_name") + " " + F("hy_bh"), "仓库：" + F("ck_name")],
           [Col("赠品/兑换积分", "", 40), Col("数量", "", 20, "right"), Col("积分", "", 25, "right")],
           two_line_rows(F("g_name"), [("dh_zpjf", 40, QTY), ("dh_sl", 20, QTY), ("dh_jf", 25, QTY)]),
           [("合计数量：[SUM(<frxDBDataset1.\"dh_sl\">)]", QTY), ("合计积分：[SUM(<frxDBDataset1.\"dh_jf\">)]", QTY),
            ("剩余积分：" + F("hy_jf"), QTY), "操作员：" + F("a_name"), "", "会员签字：__________"],
           title_expr="兑换赠品单", head_bold=[0, 1])
    # Clinic receipts on roll paper.
    ticket("mzghd.fr3", "门诊挂号单", 80,
           ["[comName]", "挂号单号：" + F("gl_djh"), "就诊序号：" + F("gh_xh"), "挂号时间：" + F("gh_rq"),
            "病历号：" + F("gh_blxh")], None, None,
           ["患者姓名：" + F("hz_name") + "　性别：" + F("hz_sex"), "联系电话：" + F("hz_tele"), "接诊医生：" + F("gh_ys"),
            ("挂号费：" + F("gh_sjfy") + " 元", MONEY), "收费方式：" + F("gh_sffs"), "收费员：" + F("a_name"), "",
            "请妥善保管，凭此单就诊"],
           title_expr="门诊挂号单", head_bold=[3])
    ticket("mzghtkd.fr3", "门诊挂号退款单", 80,
           ["[comName]", "挂号单号：" + F("gl_djh"), "就诊序号：" + F("gh_xh"), "退款时间：" + F("gh_tksj")], None, None,
           ["患者姓名：" + F("hz_name") + "　性别：" + F("hz_sex"), "联系电话：" + F("hz_tele"),
            ("退款金额：" + F("gh_fy") + " 元", MONEY), "退款方式：" + F("gh_sffs2"), "退款人：" + F("a_name2"), "",
            "患者签字：__________"],
           title_expr="门诊挂号退款单", head_bold=[2])
    for file, title, amount in [("mzczd.fr3", "门诊患者充值单", "cz_je"), ("mzcztkd.fr3", "门诊患者充值退款单", "czje")]:
        ticket(file, title, 80,
               [F("comName"), "单号：" + F("gl_djh"), "时间：" + F("cz_rq")], None, None,
               ["患者姓名：" + F("hz_name") + "　性别：" + F("hz_sex"), "就诊卡号：" + F("hz_card"), "联系电话：" + F("hz_tele"),
                (("退款金额：" if "退款" in title else "充值金额：") + F(amount) + " 元", MONEY), "结算方式：" + F("cz_kmmc"),
                ("账户余额：" + F("hz_zhje") + " 元", MONEY), "操作员：" + F("a_name"), "", "患者签字：__________"],
               title_expr=title, head_bold=[3])
    for file, title, when, who in [("mzsfd.fr3", "门诊收费单", "t_fksj", "t_fkr"), ("mzsftkd.fr3", "门诊收费退款单", "t_tksj", "t_tkr")]:
        ticket(file, title, 80,
               ["[comName]", "就诊序号：[xh]　病历号：[blxh]", "患者：[hzName]　[hzSex]　[hzAge]岁", "就诊日期：[rq]",
                "诊断：[jbmc]"],
               [Col("项目", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
               two_line_rows(F("gname"), [("ls_dj", 40, PRICE), ("ls_sl", 20, QTY), ("ls_zje", 25, MONEY)]),
               [("合计金额：[SUM(<frxDBDataset1.\"ls_zje\">)] 元", MONEY),
                ("退款时间：" if "退款" in title else "收费时间：") + F(when),
                ("退款人：" if "退款" in title else "收费员：") + F(who), "", "患者签字：__________"],
               title_expr=title, head_bold=[0])
    ticket("mzxsd.fr3", "门诊销售单", 80,
           ["[comName]", "单号：" + F("gl_djh"), "顾客：" + F("ls_xm") + "　" + F("ls_sex") + "　" + F("ls_tele")],
           [Col("商品/单价", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
           two_line_rows(F("g_name"), [("ls_dj", 40, PRICE), ("ls_sl", 20, QTY), ("ls_zje", 25, MONEY)]),
           [("合计金额：[SUM(<frxDBDataset1.\"ls_zje\">)] 元", MONEY), "电话：[comTele]", "地址：[comAddress]",
            "谢谢惠顾，祝您早日康复！"],
           title_expr="门诊销售单", head_bold=[0])


# --------------------------------------------------------------------------- labels and clinic forms

# The price label's barcode leaves room for ten-character shop codes too.
PRICE_LABEL_CODE_MM = 44


def price_label():
    """Shelf label, one goods item per label: a long name wraps onto a second
    line, is set smaller and, when even that does not hold it, ends with an
    ellipsis; the price is set smaller rather than cut. The barcode takes the
    lower right, wide enough for a 203 dpi label printer."""
    DS[0] = "frxDBDataset1"
    page = {"width": 80, "height": 50, "orientation": "portrait", "margins": [3, 3, 3, 3]}
    w, h = 74, 44
    hc, hn, h8 = lh(10), lh(10, 2), lh(8)
    y = 0.3
    objs = [rect("frame", 0, 0, w, h, 0.8),
            text("lCompany", 1, y, w - 2, hc, F("company"), size=10, bold=True, align="center"),
            line("lRule", 0, y + hc + 0.2, w, 0, 0.5)]
    y += hc + 0.4
    objs.append(text("lName", 2, y, w - 4, hn, "品名：" + F("g_name"), size=10, bold=True, wrap=ANY))
    y += hn
    objs += [text("lSpec", 2, y, 40, h8, "规格：" + F("gg_name"), size=8),
             text("lUnit", 42, y, 12, h8, "单位：" + F("dw_name"), size=8),
             text("lClass", 54, y, 18, h8, "类别：" + F("gc_name"), size=8)]
    y += h8
    objs.append(text("lMaker", 2, y, w - 4, h8, "产地：" + F("g_sccs"), size=8))
    y += h8 + 0.2
    xc = w - 1 - PRICE_LABEL_CODE_MM
    hp = lh(18)
    objs += [text("lPriceL", 2, y, 12, lh(9), "零售价", size=9),
             text("lCheck", 14, y, xc - 14, lh(9), "物价员：", size=7),
             text("lPrice", 1, y + lh(9), xc - 1, hp, "￥" + F("g_lsj"), size=18, bold=True, fmt=PRICE),
             barcode("lCode", xc, y, PRICE_LABEL_CODE_MM, h - y - 0.5, F("g_sptm"))]
    assert y + lh(9) + hp <= h, "price label content runs past the label"
    bands = [band("MasterData", "MasterData1", h, objs, dataset="frxDBDataset1", rowsPerPage="1")]
    save("goodsprice.fr3", template("商品标价签", page, bands, []))


def barcode_label():
    """Barcode label of the label queue, one label per row of the print:
    the goods name (wrapping onto a second line, then set smaller), its
    pack size and unit, the retail price and the barcode of the label
    row (tm_code) with its digits."""
    DS[0] = "frxDBDataset1"
    page = {"width": 50, "height": 30, "orientation": "portrait", "margins": [1.5, 1.5, 1.5, 1.5]}
    w, h = 47, 27
    hn, h7 = lh(8, 2), lh(7)
    y = 0
    objs = [text("lName", 0, y, w, hn, F("g_name"), size=8, bold=True, wrap=ANY)]
    y += hn
    objs += [text("lSpec", 0, y, 30, h7, F("gg_name"), size=7),
             text("lUnit", 30, y, w - 30, h7, F("dw_name"), size=7, align="right")]
    y += h7
    hp = lh(10)
    objs.append(text("lPrice", 0, y, w, hp, "￥" + F("g_sj"), size=10, bold=True, fmt=PRICE))
    y += hp
    objs.append(barcode("lCode", 0, y + 0.3, w, h - y - 0.3, F("tm_code")))
    assert y + 6 <= h, "barcode label content leaves no room for the barcode"
    bands = [band("MasterData", "MasterData1", h, objs, dataset="frxDBDataset1", rowsPerPage="1")]
    save("txm.fr3", template("商品条码标签", page, bands, []))


A5 = {"width": 148, "height": 210, "orientation": "portrait", "margins": [8, 8, 8, 8]}
A5W = 148 - 16


def patient_block(y0, extra=()):
    fields = [("姓名", "[hzName]"), ("性别", "[hzSex]"), ("年龄", "[hzAge]岁"),
              ("电话", "[hzTele]"), ("日期", "[rq]"), ("序号", "[xh]"),
              (("地址", 3), "[hzAddress]")] + list(extra)
    return header_grid(fields, y0, A5W, 3, lh(9) + 0.2)


def clinic_heading(w, title):
    hc, ht = lh(13), lh(15)
    objs = [text("tCompany", 0, 0, w, hc, "[comName]", size=13, bold=True, align="center"),
            text("tTitle", 0, hc, w, ht, title, size=15, bold=True, align="center", family=SERIF)]
    return objs, hc + ht + 0.8


def clinic_page_header(w, title):
    """The running header of the pages after the first: the clinic and the
    form, the patient and the visit (its queue number and date), as the
    documents name their party and number on every page."""
    ph = [text("pTitle", 0, 0, w * 0.75, ROW9, "[comName] " + title, bold=True),
          text("pVisit", w * 0.75, 0, w * 0.25, ROW9, "序号：[xh]", align="right"),
          text("pPatient", 0, ROW9, w * 0.55, ROW9, "患者：[hzName]　[hzSex]　[hzAge]岁"),
          text("pDate", w * 0.55, ROW9, w * 0.45, ROW9, "日期：[rq]", align="right"),
          line("pRule", 0, 2 * ROW9 + 0.3, w, 0, 0.4)]
    return band("PageHeader", "PageHeader1", 2 * ROW9 + 0.8, ph, printOnFirstPage=False, stretch=True)


def prescription():
    DS[0] = "frxDBDataset1"
    w = A5W
    objs, y0 = clinic_heading(w, "处  方  笺")
    objs.append(text("tKind", w - 20, 1, 20, lh(9), "普通", align="center", frame="ltrb"))
    grid, gh = patient_block(y0, [(("临床诊断", 3), "[jbmc]　[jbbz]")])
    objs += grid
    y = y0 + gh + 1
    hrp = lh(16)
    objs += [line("tRule", 0, y, w, 0, 0.8), text("tRp", 0, y + 1, 20, hrp, "Rp.", size=16, bold=True, family=SERIF)]
    bands = [band("ReportTitle", "ReportTitle1", y + 1 + hrp, objs, stretch=True), clinic_page_header(w, "处方笺")]
    hn, hu = lh(9), lh(8)
    data = [text("dName", 6, 0, 70, hn, "[Line#]. " + F("g_name") + "　" + F("gg_name"), wrap=ANY, bold=True),
            text("dQty", 80, 0, w - 80, hn, "× " + F("ls_sl") + " " + F("dw_name"), align="right"),
            text("dUse", 12, hn, w - 12, hu, "用法：" + F("t_yf") + "　每次 " + F("t_dcyl") + "　" + F("t_pl"), size=8,
                 wrap=ANY)]
    bands.append(band("MasterData", "MasterData1", hn + hu + 0.6, data, dataset="frxDBDataset1", stretch=True))
    hr = lh(9)
    summary = [line("sRule", 0, 2, w, 0, 0.5),
               text("sAdvice", 0, 3, w, hr, "医嘱：[yz]", wrap=ANY),
               text("sDoctor", 0, 3 + hr + 1, w / 2, hr, "医师：[aname]"),
               text("sAmount", w / 2, 3 + hr + 1, w / 2, hr, "药费：[zje] 元", align="right", fmt=MONEY),
               ] + sign_cells([("审核", ""), ("调配", ""), ("核对/发药", "")], 0, 3 + 2 * hr + 2, w, hr)
    bands.append(band("ReportSummary", "ReportSummary1", 3 + 3 * hr + 3, summary, stretch=True))
    pf = lh(7)
    bands.append(band("PageFooter", "PageFooter1", pf, [
        text("pfNote", 0, 0, w, pf, "本处方当日有效　第 [Page#] 页 共 [TotalPages#] 页", size=7, align="center")]))
    save("mzcfd.fr3", template("门诊处方单", A5, bands, []))


def case_record():
    DS[0] = "frxDBDataset1"
    w = A5W
    objs, y0 = clinic_heading(w, "门 诊 病 历")
    grid, gh = patient_block(y0, [("身高", "[hzSg] cm"), ("体重", "[hzTz] kg"), ("籍贯", "[hzJg]"),
                                  ("血压", "[xy]"), ("血糖", "[xt]"), ("婚育", "[hzHf] [hzSy]")])
    objs += grid
    y = y0 + gh + 1
    objs.append(line("tRule", 0, y, w, 0, 0.8))
    y += 1
    hr = lh(9) + 0.4
    for i, (label, var) in enumerate([("主诉", "zs"), ("既往史", "jws"), ("疾病类型", "jblx"), ("诊断", "jbmc"),
                                      ("具体症状", "jbbz"), ("附加说明", "fjsm")]):
        objs.append(text("tCase%d" % i, 0, y, w, hr, "%s：[%s]" % (label, var), wrap=ANY))
        y += hr
    objs.append(text("tPlan", 0, y + 1, w, hr, "处理：", bold=True))
    bands = [band("ReportTitle", "ReportTitle1", y + 1 + hr, objs, stretch=True), clinic_page_header(w, "门诊病历")]
    hn, hu = lh(9), lh(8)
    data = [text("dSection", 0, 0, 28, hu, F("dname"), size=8, wrap=ANY),
            text("dName", 28, 0, w - 28, hn, F("gname"), wrap=ANY),
            text("dUse", 28, hn, w - 28, hu, F("gyf"), size=8, wrap=ANY)]
    bands.append(band("MasterData", "MasterData1", hn + hu, data, dataset="frxDBDataset1", stretch=True))
    bands.append(band("ReportSummary", "ReportSummary1", 2 + 2 * hr + 2, [
        line("sRule", 0, 1, w, 0, 0.5), text("sAdvice", 0, 2, w, hr, "医嘱：[yz]", wrap=ANY),
        text("sDoctor", w / 2, 2 + hr + 1, w / 2, hr, "医师签名：[aname]", align="right")], stretch=True))
    pf = lh(7)
    bands.append(band("PageFooter", "PageFooter1", pf, [
        text("pfPage", 0, 0, w, pf, "第 [Page#] 页 共 [TotalPages#] 页", size=7, align="center")]))
    save("mzbld.fr3", template("门诊病历单", A5, bands, []))

# --------------------------------------------------------------------------- compliance records

def check_record(file, title, header, extra_header, cols):
    """A compliance record kept by hand (A4 landscape): title, the header's
    fields and further header blocks from the first line's row, the lines
    with their quantity summed, the checker's signature. The dataset is one
    row per line carrying the header's columns; no variables are set."""
    DS[0] = "frxDBDataset1"
    cols = [c() if callable(c) else c for c in cols]
    w = LIST_W
    ht, hs = lh(15), lh(9)
    objs = [text("tTitle", 0, 0, w, ht, title, size=15, bold=True, align="center")]
    y = ht + 1
    grid, gh = header_grid(header, y, w, 4)
    objs += grid
    y += gh
    if extra_header:
        eobjs, eh = extra_header(w, y)
        objs += eobjs
        y += eh
    bands = [band("ReportTitle", "ReportTitle1", y + 1.5, objs, stretch=True)]
    ph = [text("pTitle", 0, 0, w * 0.5, hs, title, bold=True),
          text("pNo", w * 0.5, 0, w * 0.5, hs, "单号：" + F("gl_djh"), align="right"),
          line("pRule", 0, hs + 0.3, w, 0, 0.4)]
    bands.append(band("PageHeader", "PageHeader1", hs + 0.8, ph, printOnFirstPage=False))
    bands += column_bands(cols, w, row_h=6, size=8.5, fill_page=False, rows_var=None)
    summary = sign_cells([("检查人员", F("u_name")), ("操作员", F("a_name")), ("打印日期", "[Date]")], 0, 1.5, w)
    bands.append(band("ReportSummary", "ReportSummary1", 1.5 + ROW9, summary))
    pf = lh(8)
    bands.append(band("PageFooter", "PageFooter1", pf, [
        text("pfPage", 0, 0, w, pf, "第 [Page#] 页　共 [TotalPages#] 页", size=8, align="center")]))
    save(file, template(title, LIST_PAGE, bands, []))


def category_table(w, y0):
    """The four categories' counts and findings of a displayed-stock check,
    and its six climate readings under them."""
    h = ROW9
    figure = "#,##0.##"
    heads = ["类别", "数量", "质量状况", "合格数量", "破损数量", "过期数量", "异常数量"]
    weights = [16, 12, 14, 12, 12, 12, 12]
    total = sum(weights)
    xs, x = [], 0.0
    for wt in weights:
        xs.append((x, w * wt / total))
        x += w * wt / total
    objs = [text("cH%d" % i, cx, y0, cw, h, t, bold=True, align="center", frame="ltrb", fill=GREY)
            for i, (t, (cx, cw)) in enumerate(zip(heads, xs))]
    cats = [("yh", "养护药品"), ("sw", "生物制品"), ("jxq", "近效期药品"), ("zy", "中药饮片")]
    for r, (part, caption) in enumerate(cats, start=1):
        cells = [caption]
        for what in ["sl", "zl", "hgsl", "pssl", "gqsl", "ycsl"]:
            cells.append("—" if (part, what) == ("jxq", "gqsl") else F("t_%s%s" % (part, what)))
        for i, (t, (cx, cw)) in enumerate(zip(cells, xs)):
            number = i not in (0, 2) and t != "—"
            objs.append(text("c%d_%d" % (r, i), cx, y0 + r * h, cw, h, t, frame="ltrb",
                             align="right" if number else "center", fmt=figure if number else ""))
    y = y0 + 5 * h + 1
    climate = [("店内平均温度", "t_dnwd"), ("店内平均湿度", "t_dnsd"), ("阴凉柜平均温度", "t_ylgwd"),
               ("阴凉柜平均湿度", "t_ylgsd"), ("冷藏柜平均温度", "t_lcgwd"), ("冷藏柜平均湿度", "t_lcgsd")]
    cw = w / 3
    for i, (caption, column) in enumerate(climate):
        r, c = i % 2, i // 2
        objs.append(text("cl%d" % i, c * cw, y + r * h, cw, h, "%s：%s" % (caption, F(column)), fmt=figure))
    return objs, 5 * h + 1 + 2 * h + 1


def record_lines():
    return [lambda: seq(), lf("商品编号", "g_sn", 11), lf("商品名称", "g_name", 20), lf("规格", "gg_name", 11),
            lf("单位", "dw_name", 5, "center"), lf("剂型", "g_yjlx", 7), lf("批准文号", "color_name", 13),
            lf("生产厂商", "g_sccs", 16), lf("批号", "t_ph", 10), lf("生产日期", "t_scrq", 10, "center"),
            lf("有效期", "t_yxq", 10, "center"), lq("数量", "t_sl", 8), lf("质量状况", "t_zlzk", 10),
            lf("处理情况", "t_clqk", 10)]


def compliance_records():
    DS[0] = "frxDBDataset1"
    where = [("单号", F("gl_djh")), ("检查日期", F("t_rq")), ("检查仓库", F("ck_name")), ("检查人员", F("u_name"))]
    check_record("clypjcjl.fr3", "陈列药品维护检查记录", where, category_table, record_lines())
    books = [("单号", F("gl_djh")), ("检查日期", F("t_rq")), ("所在仓库", F("ck_name")), ("检查人员", F("u_name")),
             ("核算单元", F("t_hsdy")), ("保管账", F("t_bgz")), ("月序", F("t_yx")), ("年月", F("t_nian") + "-" + F("t_yue")),
             ("起始效期天数", F("t_qsxq")), ("结束效期天数", F("t_jsxq")), ("状态", F("t_zt")), ("结单笔数", F("t_jdbs")),
             (("备注", 4), F("t_note"))]
    check_record("jxqjcjl.fr3", "近效期药品跟踪记录", books, None, record_lines())


# The express companies the schema seeds (codes 1001 to 1023), in order.
EXPRESS_COMPANIES = ["EMS", "顺丰快递", "中通快递", "申通快递", "天天快递", "星晨急便", "圆通速递", "韵达快运", "宅急送",
                     "中铁快运", "汇通快运", "信丰物流", "快捷快递", "德邦快递", "百世快运", "优速快递", "速腾快递", "远成快运",
                     "韵达速递", "百世快递", "全速通国际快递", "汇升快递", "联合快递"]


def waybills():
    """A plain waybill for each seeded express company, kd<code>.fr3, on the
    230 x 127 mm form most companies use: sender and receiver side by side,
    weight, freight and note under them. A shop lays its company's own form
    over it in the designer."""
    DS[0] = "frxDBDataset1"
    page = {"width": 230, "height": 127, "orientation": "portrait", "margins": [5, 5, 5, 5]}
    w, h = 220, 117
    hr, ht, ha = lh(10), lh(14), lh(10, 2)
    objs = [text("wCompany", 0, 0, 90, ht, F("kg_name"), size=14, bold=True),
            text("wNumber", 90, 0, w - 90, ht, "单号：" + F("kd_dh"), size=12, bold=True, align="right"),
            text("wDate", 0, ht, w, hr, "寄件日期：" + F("kd_rq"), size=10, align="right")]
    top = ht + hr + 1
    half = (w - 4) / 2

    def party(x, title, who, place, company, address, phone, mobile, zip_):
        y = top
        out = [rect("r" + who, x, y, half, h - top - hr - 3, 0.6),
               text("t" + who, x + 2, y + 1, half - 4, hr, title, size=10, bold=True)]
        y += hr + 2
        out += [text("n" + who, x + 2, y, half / 2 - 2, hr, "姓名：" + F(who), size=10, bold=True),
                text("p" + who, x + half / 2, y, half / 2 - 2, hr, "地区：" + F(place), size=10)]
        y += hr + 1
        out.append(text("c" + who, x + 2, y, half - 4, hr, "单位：" + F(company), size=10))
        y += hr + 1
        out.append(text("a" + who, x + 2, y, half - 4, ha, "地址：" + F(address), size=10, wrap=ANY, valign="top"))
        y += ha + 1
        out += [text("m" + who, x + 2, y, half / 2 - 2, hr, "电话：" + F(phone), size=10),
                text("s" + who, x + half / 2, y, half / 2 - 2, hr, "手机：" + F(mobile), size=10)]
        y += hr + 1
        out.append(text("z" + who, x + 2, y, half - 4, hr, "邮编：" + F(zip_), size=10))
        return out

    objs += party(0, "寄件人", "kd_jjr", "kd_src", "kd_dwmc", "kd_address", "kd_tele", "kd_mobile", "kd_zip")
    objs += party(half + 4, "收件人", "kd_sjr", "kd_dest", "kd_dwmc2", "kd_address2", "kd_tele2", "kd_mobile2", "kd_zip2")
    y = h - hr - 1
    objs += [text("wWeight", 0, y, 45, hr, "重量：" + F("kd_zl") + " kg", size=10, fmt="0.##"),
             text("wFreight", 45, y, 50, hr, "运费：" + F("kd_je") + " 元", size=10, fmt=MONEY),
             text("wNote", 95, y, w - 95, hr, "备注：" + F("kd_note"), size=10)]
    bands = [band("MasterData", "MasterData1", h, objs, dataset="frxDBDataset1", rowsPerPage="1")]
    for i, name in enumerate(EXPRESS_COMPANIES):
        save("kd%d.fr3" % (1001 + i), template(name + "快递单", page, bands, []))


def main():
    os.makedirs(OUT, exist_ok=True)
    documents()
    lists()
    sales_stat_lists()
    pos_stat_lists()
    member_lists()
    held_ticket_lists()
    reminder_lists()
    compliance_records()
    invoice_and_cash_lists()
    expense_and_asset_lists()
    vouchers()
    tickets()
    price_label()
    barcode_label()
    prescription()
    case_record()
    waybills()
    print("templates written to", os.path.abspath(OUT), ":", len([f for f in os.listdir(OUT) if f.endswith(".fr3")]))


if __name__ == "__main__":
    main()
