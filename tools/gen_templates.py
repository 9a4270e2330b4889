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
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "report")
FONT = "Noto Sans CJK SC"
SERIF = "Noto Serif CJK SC"
GREY = "#eeeeee"

QTY = "0.####"
PRICE = "#,##0.00"
MONEY = "#,##0.00"
DATE = "yyyy-MM-dd"


def F(name):
    """A field of the line dataset (the document's dataset unless given)."""
    return '[%s."%s"]' % (DS[0], name)


DS = ["frxDBDataset1"]


def text(name, x, y, w, h, t, size=0, bold=False, align="left", valign="center", frame="", fmt="", wrap=False,
         fill="", family="", frameWidth=None):
    o = {"type": "text", "name": name, "x": round(x, 2), "y": round(y, 2), "w": round(w, 2), "h": round(h, 2), "text": t}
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
    if wrap:
        o["wrap"] = True
    if fill:
        o["fill"] = fill
    return o


def line(name, x, y, w, h=0, width=0.5):
    return {"type": "line", "name": name, "x": round(x, 2), "y": round(y, 2), "w": round(w, 2), "h": round(h, 2),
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
    import re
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


def save(file, t):
    declared = collect_vars(t, [])
    t["variables"] = [{"name": v, "value": ""} for v in declared]
    with open(os.path.join(OUT, file), "w", encoding="utf-8") as f:
        json.dump(t, f, ensure_ascii=False, indent=1)
        f.write("\n")


# --------------------------------------------------------------------------- columns

class Col:
    def __init__(self, caption, expr, weight, align="left", fmt="", total=None, wrap=False):
        self.caption, self.expr, self.weight, self.align, self.fmt, self.total, self.wrap = \
            caption, expr, weight, align, fmt, total, wrap


def seq():
    return Col("序号", "[Line#]", 5, "center")


def fld(caption, field, weight, align="left", fmt="", total=False, wrap=False):
    return Col(caption, F(field), weight, align, fmt, field if total else None, wrap)


def qty(caption, field, weight=9, total=True):
    return fld(caption, field, weight, "right", QTY, total)


def money(caption, field, weight=12, total=True):
    return fld(caption, field, weight, "right", MONEY, total)


def price(caption, field, weight=10):
    return fld(caption, field, weight, "right", PRICE)


def layout_cols(cols, width):
    total = sum(c.weight for c in cols)
    xs, x = [], 0.0
    for c in cols:
        w = width * c.weight / total
        xs.append((x, w))
        x += w
    return xs


def column_bands(cols, width, row_h=6.0, head_h=6.5, size=9, fill_page=True, rows_var="PageRows", stretch=True,
                 total_label="合  计", footer_extra=None):
    xs = layout_cols(cols, width)
    head = [text("h%d" % i, x, 0, w, head_h, c.caption, bold=True, align="center", frame="ltrb", fill=GREY, size=size)
            for i, (c, (x, w)) in enumerate(zip(cols, xs))]
    data = [text("d%d" % i, x, 0, w, row_h, c.expr, align=c.align, frame="ltrb", fmt=c.fmt, size=size,
                 wrap=c.wrap or c.align == "left")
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
        bands.append(band("Footer", "Footer1", fh, foot))
    elif footer_extra:
        objs, h = footer_extra(width, row_h)
        bands.append(band("Footer", "Footer1", h, objs))
    return bands


# --------------------------------------------------------------------------- documents

DOC_PAGE = {"width": 241, "height": 140, "orientation": "portrait", "margins": [8, 6, 8, 6]}
DOC_W = 241 - 16


def header_grid(fields, y0, width, per_row=3, h=5.2):
    objs = []
    cw = width / per_row
    for i, (label, expr) in enumerate(fields):
        r, c = divmod(i, per_row)
        span = 1
        if isinstance(label, tuple):
            label, span = label
        objs.append(text("hdr%d" % i, c * cw, y0 + r * h, cw * span, h, "%s：%s" % (label, expr), wrap=False))
    rows = (len(fields) + per_row - 1) // per_row
    return objs, rows * h


def words_row(words, amounts):
    """Footer rows: the amount in Chinese capitals beside the first figures,
    further figures on a row of their own."""
    parts = amounts if isinstance(amounts, list) else ([amounts] if amounts else [])
    def make(width, h):
        objs = [text("fWords", 0, 0, width * 0.6, h, "金额大写：%s" % words, frame="ltrb", bold=True)]
        objs.append(text("fAmounts", width * 0.6, 0, width * 0.4, h, parts[0] if parts else "", frame="ltrb", align="right"))
        if len(parts) > 1:
            objs.append(text("fAmounts2", 0, h, width, h, "　".join(parts[1:]), frame="ltrb", align="right"))
            return objs, 2 * h
        return objs, h
    return make


def document(file, title, party, number_field, header, cols, words=None, amounts="", signs=None, note="[Note]",
             title_expr=None, heading=None):
    """A business document: company, title, header fields, lines with totals,
    amount in words, signatures; lines fill the page with empty rows."""
    DS[0] = "frxDBDataset1"
    w = DOC_W
    objs = [text("tCompany", 0, 0, w, 7, "[comName]", size=15, bold=True, align="center"),
            text("tTitle", 0, 7, w, 6.5, title_expr or title, size=13, bold=True, align="center"),
            line("tRule1", w / 2 - 28, 13.6, 56, 0, 0.8), line("tRule2", w / 2 - 28, 14.3, 56, 0, 0.4),
            text("tNo", w - 62, 8.5, 62, 5, "单号：" + F(number_field), align="right", size=9)]
    fields = list(header)
    grid, gh = header_grid(fields, 15.5, w)
    objs += grid
    h = 15.5 + gh + 0.8
    if heading:
        hobjs, hh = heading(w, h)
        objs += hobjs
        h += hh
    bands = [band("ReportTitle", "ReportTitle1", h, objs)]
    footer = None
    if words:
        footer = words_row(words, amounts)
    bands += column_bands(cols, w, footer_extra=footer)
    sig = signs or [("制单人", "[aName]"), ("审核人", "[checker]"), ("经办人", "[uName]"), ("签收人", "")]
    sw = w / len(sig)
    summary = [text("sNote", 0, 0.8, w, 5, "备注：" + note, wrap=True)]
    for i, (label, expr) in enumerate(sig):
        summary.append(text("sSign%d" % i, i * sw, 6.5, sw, 5, "%s：%s" % (label, expr)))
    bands.append(band("ReportSummary", "ReportSummary1", 12, summary))
    bands.append(band("PageFooter", "PageFooter1", 5, [
        text("pfAddr", 0, 0, w * 0.7, 5, "地址：[comAddress]　电话：[comTele]", size=8),
        text("pfPage", w * 0.7, 0, w * 0.3, 5, "第 [Page#] 页　共 [TotalPages#] 页", size=8, align="right")]))
    save(file, template(title, DOC_PAGE, bands, []))


def goods_cols(code="g_sn"):
    return [seq(), fld("商品编号", code, 13), fld("商品名称", "g_name", 30, wrap=True), fld("规格", "gg_name", 14),
            fld("单位", "dw_name", 7, "center")]


CUSTOMER = [("客户名称", "[khName]"), ("开单日期", "[jhDate]"), ("仓库", "[ckName]"),
            ("联系人", "[khLxr]"), ("电话", "[khTele]"), ("经办人", "[uName]"),
            ("地址", "[khAddress]"), ("结算账户", "[Kmmc]"), ("原单号", "[gldjh2]")]
SUPPLIER = [("供货单位", "[ghsName]"), ("开单日期", "[jhDate]"), ("仓库", "[ckName]"),
            ("联系人", "[ghsLxr]"), ("电话", "[ghsTele]"), ("经办人", "[uName]"),
            ("地址", "[ghsAddress]"), ("结算账户", "[Kmmc]"), ("原单号", "[gldjh2]")]


def documents():
    batch = [fld("批号", "t_ph", 11), fld("有效期", "t_yxq", 11, "center", DATE)]
    maker = [fld("生产厂家", "g_sccs", 20, wrap=True)]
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
    document("cgplan.fr3", "采购计划单", "ghs", "gl_djh", SUPPLIER[:6] + [("地址", "[ghsAddress]")],
             goods_cols() + maker + [qty("数量", "cp_sl"), price("进价", "cp_taxdj"), money("金额", "cp_zje")], "[yf]", "",
             signs=[("制单人", ""), ("审核人", ""), ("经办人", "[uName]"), ("供货单位确认", "")])
    document("cgrk.fr3", "商品入库单", "ghs", "gl_djh",
             [("供货单位", "[ghsName]"), ("入库日期", "[jhDate]"), ("仓库", "[ckName]"), ("联系人", "[ghsLxr]"),
              ("电话", "[ghsTele]"), ("经办人", "[uName]")],
             goods_cols() + [fld("条码", "g_sptm", 14)] + batch + [qty("入库数量", "rk_sl", 10)],
             signs=[("经办人", "[uName]"), ("保管员", ""), ("验收人", "")])
    document("spck.fr3", "商品出库单", "kh", "gl_djh",
             [("客户名称", "[khName]"), ("出库日期", "[jhDate]"), ("仓库", "[ckName]"), ("联系人", "[khLxr]"),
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

    def parent_heading(kind):
        def make(w, y):
            t = "%s商品：[gName]（[gSn]）　规格：[ggName]　单位：[dwName]　批号：[tPh]　有效期：[tYxq]　数量：[cfSl]" % kind
            objs = [text("hParent", 0, y, w * 0.75, 5.2, t, bold=True),
                    text("hParentCost", w * 0.75, y, w * 0.25, 5.2, "成本：[cfCbj]　总额：[cfZje]", align="right")]
            return objs, 5.6
        return make

    def parent_heading_noprice(kind):
        def make(w, y):
            t = "%s商品：[gName]（[gSn]）　规格：[ggName]　单位：[dwName]　批号：[tPh]　有效期：[tYxq]　数量：[cfSl]" % kind
            return [text("hParent", 0, y, w, 5.2, t, bold=True)], 5.6
        return make

    stock_head = [("仓库", "[ckName]"), ("日期", "[jhDate]"), ("经办人", "[uName]")]
    sub_cols = goods_cols() + [fld("仓库", "ck_name", 12)] + batch
    document("cfd.fr3", "商品拆分单", None, "gl_djh", stock_head,
             sub_cols + [qty("数量", "cf_sl"), price("成本价", "cf_dj"), money("金额", "cf_zje")],
             heading=parent_heading("拆分"), note="[cfNote]")
    document("cfd2.fr3", "商品拆分单", None, "gl_djh", stock_head, sub_cols + [qty("数量", "cf_sl")],
             heading=parent_heading_noprice("拆分"), note="[cfNote]")
    document("kbd.fr3", "商品捆绑单", None, "gl_djh", stock_head,
             sub_cols + [qty("数量", "kb_sl"), price("成本价", "kb_dj"), money("金额", "kb_zje")],
             heading=parent_heading("捆绑"), note="[cfNote]")
    document("kbd2.fr3", "商品捆绑单", None, "gl_djh", stock_head, sub_cols + [qty("数量", "kb_sl")],
             heading=parent_heading_noprice("捆绑"), note="[cfNote]")
    document("bsby.fr3", "商品报损报溢单", None, "gl_djh", stock_head,
             goods_cols() + maker + batch + [qty("数量", "sl"), price("单价", "dj"), money("金额", "zje"),
                                             fld("原因", "dnote", 14)],
             title_expr="[title]", note="[dNote]")
    document("bsby2.fr3", "商品报损报溢单", None, "gl_djh", stock_head,
             goods_cols() + maker + batch + [qty("数量", "sl"), fld("原因", "dnote", 16)], title_expr="[title]", note="[dNote]")
    document("kcpdd.fr3", "库存盘点单", None, "gl_djh", [("盘点日期", "[jhDate]"), (("备注", 2), "[Note]")],
             goods_cols() + [fld("批号", "t_ph", 11), qty("账面数量", "kc_sl", 10), qty("实盘数量", "pd_sl", 10),
                             qty("差异数量", "cysl", 10), price("单价", "pd_dj"), money("金额", "pd_zje")],
             signs=[("盘点人", ""), ("复核人", ""), ("仓库负责人", "")])
    document("khjh.fr3", "客户借货单", "kh", "gl_djh",
             [("客户名称", "[khName]"), ("日期", "[jhDate]"), ("仓库", "[ckName]"), ("联系人", "[khLxr]"),
              ("电话", "[khTele]"), ("经办人", "[uName]"), (("地址", 2), "[khAddress]")],
             goods_cols() + batch + [qty("数量", "jh_sl"), price("单价", "jh_dj"), money("金额", "jh_zje")],
             title_expr="客户[djName]单", signs=[("经办人", "[uName]"), ("客户签字", ""), ("仓库", "")])


# --------------------------------------------------------------------------- lists

LIST_PAGE = {"width": 210, "height": 297, "orientation": "landscape", "margins": [10, 8, 10, 8]}
LIST_W = 297 - 20


def listing(file, title, dataset, cols, subtitle="统计日期：[date1] 至 [date2]", title_expr=None, extra_header=None):
    DS[0] = dataset
    cols = [c() if callable(c) else c for c in cols]
    w = LIST_W
    objs = [text("tCompany", 0, 0, w, 6, "[comName]", size=11, align="center"),
            text("tTitle", 0, 6, w, 8, title_expr or title, size=15, bold=True, align="center"),
            text("tSub", 0, 15, w * 0.6, 5, subtitle + ("　" + extra_header if extra_header else "")),
            text("tPrinted", w * 0.6, 15, w * 0.4, 5, "打印日期：[Date] [Time]", align="right")]
    bands = [band("ReportTitle", "ReportTitle1", 21, objs)]
    bands += column_bands(cols, w, row_h=6, size=8.5, fill_page=False, rows_var=None)
    bands.append(band("ReportSummary", "ReportSummary1", 7, [
        text("sCount", 0, 1, w / 2, 5, "记录数：[COUNT(MasterData1)]")]))
    bands.append(band("PageFooter", "PageFooter1", 5, [
        text("pfPage", 0, 0, w, 5, "第 [Page#] 页　共 [TotalPages#] 页", size=8, align="center")]))
    save(file, template(title, LIST_PAGE, bands, []))


def F_(name):
    return lambda: F(name)


def lf(caption, field, weight, align="left", fmt="", total=False, wrap=False):
    # Column whose dataset is resolved when the listing is built.
    class Lazy:
        def __call__(self):
            return Col(caption, F(field), weight, align, fmt, field if total else None, wrap or align == "left")
    return Lazy()


def lq(caption, field, weight=9, total=True):
    return lf(caption, field, weight, "right", QTY, total)


def lm(caption, field, weight=11, total=True):
    return lf(caption, field, weight, "right", MONEY, total)


def lists():
    listing("kccx.fr3", "库存商品查询表", "frxDBDataset1",
            [lambda: seq(), lf("商品编号", "g_sn", 13), lf("商品名称", "g_name", 28), lf("规格", "gg_name", 14),
             lf("单位", "dw_name", 7, "center"), lf("生产厂家", "g_sccs", 22), lf("类别", "gc_name", 12),
             lq("库存数量", "kc_sl", 10), lf("成本均价", "cbjj", 10, "right", PRICE), lm("库存金额", "kc_je", 12)],
            subtitle="仓库：[ckName]")
    listing("khjhdjb.fr3", "客户借货单据表", "frxDBDataset1",
            [lambda: seq(), lf("单据号", "gl_djh", 16), lf("日期", "jh_rq", 12, "center", DATE), lf("客户名称", "kh_name", 26),
             lf("仓库", "ck_name", 12), lf("经办人", "u_name", 10), lq("数量", "jh_sl", 10), lm("金额", "jh_zje", 12),
             lf("操作员", "a_name", 10), lf("备注", "jh_note", 20)], title_expr="客户[bbName]单据表")
    listing("khjhmxb.fr3", "客户借货明细表", "frxDBDataset1",
            [lambda: seq(), lf("单据号", "gl_djh", 16), lf("日期", "jh_rq", 12, "center", DATE), lf("客户名称", "kh_name", 22),
             lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 24), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7),
             lf("批号", "t_ph", 11), lq("数量", "jh_sl", 9), lf("单价", "jh_dj", 9, "right", PRICE), lm("金额", "jh_zje", 11)],
            title_expr="客户[bbName]明细表")
    for file, title, ds, party in [("yskmxb.fr3", "应收款明细表", "yskmxb", "客户"), ("yfkmxb.fr3", "应付款明细表", "yfkmxb", "供货商")]:
        recv = "收" if party == "客户" else "付"
        listing(file, title, ds,
                [lambda: seq(), lf(party + "编号", "k_ghskh", 12), lf(party + "名称", "kh_name" if party == "客户" else "ghs_name", 24),
                 lf("单据号", "gl_djh", 16), lf("开单日期", "k_rq", 12, "center", DATE), lf("单据类型", "k_djtxt", 12),
                 lm("期初应" + recv, "k_qcje"), lm("本期应" + recv, "k_yfje"), lm("本期已" + recv, "k_sfje"),
                 lm("期末应" + recv, "k_ljje", total=False), lf("经办人", "u_name", 9), lf("备注", "k_note", 16)])
    for file, title, ds in [("khdzd.fr3", "客户对账单", "khdzd"), ("ghsdzd.fr3", "供货商对账单", "ghsdzd")]:
        listing(file, title, ds,
                [lambda: seq(), lf("日期", "k_rq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("摘要", "k_djtxt", 24),
                 lm("应收/应付", "k_yfje"), lm("已收/已付", "k_sfje"), lm("余额", "k_ljje", total=False),
                 lf("经办人", "u_name", 10), lf("备注", "k_note", 22)],
                title_expr="[bTitle]", extra_header="累计欠款：[sLjjeAll]")
    listing("khdzmxb.fr3", "客户对账明细表", "khdzmxb",
            [lambda: seq(), lf("日期", "ls_xsrq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("商品编号", "g_sn", 12),
             lf("商品名称", "g_name", 26), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7), lq("数量", "ls_sl"),
             lf("单价", "ls_dj", 10, "right", PRICE), lm("金额", "ls_zje")],
            title_expr="[khName] [title] 对账明细表", extra_header="联系人：[khLxr]　电话：[khTele]　地址：[khAddress]")
    for file, title, ds in [("fpcgmxb.fr3", "进货发票明细表", "fpcgmxb"), ("fpxsmxb.fr3", "销售发票明细表", "fpxsmxb")]:
        listing(file, title, ds,
                [lambda: seq(), lf("日期", "fp_rq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("往来单位", "dw_name", 26),
                 lf("发票号", "fp_no", 14), lm("开票金额", "fp_je"), lm("收票金额", "fp_sfje"), lm("余额", "fp_ljje", total=False),
                 lf("经办人", "u_name", 10), lf("备注", "fp_note", 20)])
    listing("jthmxb.fr3", "进退货明细表", "jthmxb",
            [lambda: seq(), lf("日期", "j_jhrq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("供货商", "ghs_name", 22),
             lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 24), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7),
             lq("数量", "jh_sl"), lf("进价", "jh_dj", 10, "right", PRICE), lm("金额", "jh_zje")])
    listing("xsthmxb.fr3", "销售退货明细表", "xsthmxb",
            [lambda: seq(), lf("日期", "th_xsrq", 12, "center", DATE), lf("单据号", "gl_djh", 16), lf("客户名称", "kh_name", 22),
             lf("商品编号", "g_sn", 12), lf("商品名称", "g_name", 24), lf("规格", "gg_name", 12), lf("单位", "dw_name", 7),
             lq("数量", "th_sl"), lf("单价", "th_dj", 10, "right", PRICE), lm("金额", "th_zje")])
    gsp_goods = [lf("商品编号", "g_sn", 11), lf("通用名称", "g_tym", 18), lf("商品名称", "g_name", 18), lf("规格", "gg_name", 11),
                 lf("剂型", "g_yjlx", 8), lf("生产厂家", "g_sccs", 18), lf("批准文号", "g_zczh", 14), lf("批号", "t_ph", 10),
                 lf("有效期", "t_yxq", 10, "center", DATE)]
    listing("gspysjl.fr3", "药品验收记录", "frxDBDataset1",
            [lambda: seq(), lf("到货日期", "ys_rq", 11, "center", DATE), lf("供货单位", "ghs_name", 16)] + gsp_goods +
            [lq("数量", "ys_sl", 8), lf("验收结论", "ys_jl", 10), lf("验收人", "ys_ysr", 8)])
    listing("gspyfgljl.fr3", "药方管理记录", "frxDBDataset1",
            [lambda: seq(), lf("日期", "ls_xsrq", 11, "center", DATE), lf("患者姓名", "ls_xm", 10), lf("处方号", "t_cfhm", 12),
             lf("处方医师", "t_yaoshi", 10)] + gsp_goods[:6] + [lq("数量", "ls_sl", 8), lf("调配人", "a_name", 9)])
    listing("gspcfxsjl.fr3", "处方药销售记录", "frxDBDataset1",
            [lambda: seq(), lf("销售日期", "ls_xsrq", 11, "center", DATE), lf("顾客姓名", "ls_xm", 10), lf("联系电话", "t_mobile", 12)] +
            gsp_goods + [lq("数量", "ls_sl", 8), lf("处方医师", "t_yaoshi", 9), lf("销售员", "a_name", 9)])
    listing("gspyghmc.fr3", "员工花名册", "gspyghmc",
            [lambda: seq(), lf("姓名", "u_name", 12), lf("性别", "u_sex", 6, "center"), lf("出生日期", "u_csrq", 12, "center", DATE),
             lf("学历", "u_xl", 10), lf("专业", "u_zy", 14), lf("岗位", "u_gw", 12), lf("职务", "u_zw", 12),
             lf("技术职称", "u_zc", 12), lf("入职日期", "u_rzrq", 12, "center", DATE), lf("联系电话", "u_tele", 14),
             lf("备注", "u_note", 18)], subtitle="")
    listing("gspygpxjh.fr3", "员工培训计划", "gspygpxjh",
            [lambda: seq(), lf("员工姓名", "u_name", 12), lf("岗位", "u_gw", 12), lf("职务", "u_zw", 12), lf("培训主题", "u_pxzt", 30),
             lf("预定时间", "u_ydsj", 14, "center", DATE), lf("培训方式", "u_pxfs", 14), lf("备注", "u_note", 20),
             lf("操作员", "a_name", 10)])
    listing("gspygpxjl.fr3", "员工培训记录", "gspygpxjl",
            [lambda: seq(), lf("员工姓名", "u_name", 11), lf("性别", "u_sex", 6, "center"), lf("岗位", "u_gw", 10),
             lf("职务", "u_zw", 10), lf("技术职称", "u_zc", 10), lf("培训主题", "u_pxzt", 24),
             lf("培训时间", "u_pxsj", 12, "center", DATE), lf("培训表现", "u_pxbx", 12), lf("考核结果", "u_khjg", 10),
             lf("成绩", "u_cj", 7, "right"), lf("评定人", "u_pdr", 9), lf("备注", "u_note", 14)])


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
    objs = [text("tTitle", 0, 0, w, 8, "[bTitle]", size=15, bold=True, align="center"),
            line("tRule", w / 2 - 30, 8.5, 60, 0, 0.8),
            text("tDate", 0, 10, w / 2, 5, "日期：[rq]"), text("tNo", w / 2, 10, w / 2, 5, "单号：[gldjh]", align="right"),
            text("cItemL", 0, 16, 30, 10, "项目名称", align="center", frame="ltrb", bold=True),
            text("cItem", 30, 16, 70, 10, "[fymc]", frame="ltrb"),
            text("cWayL", 0, 26, 30, 9, "结算方式", align="center", frame="ltrb", bold=True),
            text("cWay", 30, 26, 70, 9, "[fkfs]", frame="ltrb"),
            text("cWordsL", 0, 35, 30, 9, "金额(大写)", align="center", frame="ltrb", bold=True),
            text("cWords", 30, 35, w - 30, 9, "[sf]", frame="ltrb", bold=True, size=11),
            text("cNoteL", 0, 44, 30, 9, "备　　注", align="center", frame="ltrb", bold=True),
            text("cNote", 30, 44, w - 30, 9, "[pnote]", frame="ltrb", wrap=True),
            text("cAmtL", 100, 16, 20, 19, "金额", align="center", frame="ltrb", bold=True)]
    objs += digit_boxes(120, 16, w - 120, 19)
    objs += [text("sign1", 0, 56, w / 3, 6, "经办人：[uname]"), text("sign2", w / 3, 56, w / 3, 6, "审核："),
             text("sign3", 2 * w / 3, 56, w / 3, 6, "制单：[aname]")]
    save(file, template(title, VOUCHER_PAGE, [band("ReportTitle", "ReportTitle1", 64, objs)], []))


def arap_voucher(file, title, party, party_field, amount_label, words_label, balance_label):
    """Receivable/payable entries, receipts and payments over the dataset ysyfkd."""
    DS[0] = "ysyfkd"
    w = VOUCHER_W
    objs = [text("tCompany", 0, 0, w, 6, "[comName]", size=12, bold=True, align="center"),
            text("tTitle", 0, 6, w, 7, title, size=14, bold=True, align="center"),
            line("tRule", w / 2 - 25, 13.5, 50, 0, 0.8),
            text("tDate", 0, 15, w / 2, 5, "日期：" + F("k_rq"), fmt=DATE),
            text("tNo", w / 2, 15, w / 2, 5, "单号：" + F("gl_djh"), align="right"),
            text("cPartyL", 0, 21, 35, 8, party, align="center", frame="ltrb", bold=True),
            text("cParty", 35, 21, 75, 8, F(party_field), frame="ltrb"),
            text("cWayL", 110, 21, 35, 8, "结算方式", align="center", frame="ltrb", bold=True),
            text("cWay", 145, 21, w - 145, 8, F("k_fkfs"), frame="ltrb"),
            text("cAmtL", 0, 29, 35, 8, amount_label, align="center", frame="ltrb", bold=True),
            text("cAmt", 35, 29, 75, 8, F("k_sfje" if "收款" in title or "付款" in title else "k_yfje"), frame="ltrb",
                 fmt=MONEY, bold=True),
            text("cBalL", 110, 29, 35, 8, balance_label, align="center", frame="ltrb", bold=True),
            text("cBal", 145, 29, w - 145, 8, "[ysyfje]", frame="ltrb", fmt=MONEY),
            text("cWordsL", 0, 37, 35, 8, words_label, align="center", frame="ltrb", bold=True),
            text("cWords", 35, 37, w - 35, 8, "[yf]", frame="ltrb", bold=True),
            text("cNoteL", 0, 45, 35, 8, "备　　注", align="center", frame="ltrb", bold=True),
            text("cNote", 35, 45, w - 35, 8, F("k_note"), frame="ltrb", wrap=True),
            text("sign1", 0, 55, w / 3, 6, "经办人：" + F("u_name")), text("sign2", w / 3, 55, w / 3, 6, "审核："),
            text("sign3", 2 * w / 3, 55, w / 3, 6, "制单：" + F("a_name"))]
    bands = [band("ReportTitle", "ReportTitle1", 62, objs)]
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

def roll(width):
    m = 3 if width >= 70 else 2
    return {"width": width, "height": 0, "orientation": "portrait", "margins": [m, 3, m, 8]}, width - 2 * m


def ticket(file, title, width, head_lines, cols, data_rows, foot_lines, title_expr=None, head_bold=None,
           dataset="frxDBDataset1", code=None, small=None):
    """Roll-paper ticket: heading, lines (name on its own line, figures below),
    totals and closing lines."""
    DS[0] = dataset
    page, w = roll(width)
    fs = small or (8 if width < 70 else 9)
    objs = [text("tTitle", 0, 0, w, 7, title_expr or title, size=fs + 3, bold=True, align="center", wrap=True)]
    y = 7.5
    for i, t in enumerate(head_lines):
        objs.append(text("tHead%d" % i, 0, y, w, 4.5, t, size=fs, wrap=True, align="center" if i == 0 else "left"))
        y += 4.5
    objs.append(line("tRule", 0, y + 0.6, w, 0, 0.6))
    y += 1.2
    bands = [band("ReportTitle", "ReportTitle1", y, objs)]
    if cols:
        xs = layout_cols(cols, w)
        head = [text("h%d" % i, x, 0, cw, 4.5, c.caption, size=fs, bold=True, align=c.align if c.align != "left" else "left")
                for i, (c, (x, cw)) in enumerate(zip(cols, xs))]
        head.append(line("hRule", 0, 4.7, w, 0, 0.3))
        bands.append(band("Header", "ColumnHeader", 5, head))
        data = []
        yy = 0
        for row in data_rows(w, fs):
            data += row
        bands.append(band("MasterData", "MasterData1", max(o["y"] + o["h"] for o in data), data, dataset=dataset,
                          stretch=True))
    foot = [line("fRule", 0, 0.5, w, 0, 0.6)]
    y = 1.2
    for i, t in enumerate(foot_lines):
        bold = head_bold and i in head_bold
        foot.append(text("fLine%d" % i, 0, y, w, 4.5, t, size=fs, wrap=True, bold=bool(bold)))
        y += 4.5
    if code:
        foot.append(barcode("fCode", w * 0.1, y + 1, w * 0.8, 10, code, show=True))
        y += 12
    bands.append(band("ReportSummary", "ReportSummary1", y + 1, foot, stretch=True))
    save(file, template(title, page, bands, [], font_size=fs))


def two_line_rows(name_field, figures):
    def rows(w, fs):
        first = [text("dName", 0, 0, w, 4.2, F(name_field), size=fs, wrap=True)]
        xs = layout_cols([Col("", "", c[1]) for c in figures], w)
        second = [text("dF%d" % i, x, 4.2, cw, 4.2, F(f[0]), size=fs, align="right" if i else "left", fmt=f[2])
                  for i, (f, (x, cw)) in enumerate(zip(figures, xs))]
        return [first, second]
    return rows


def tickets():
    DS[0] = "frxDBDataset1"
    for file, width in [("posxp.fr3", 80), ("posxp58.fr3", 58)]:
        ticket(file, "POS小票", width,
               ["[bt2]", "单号：" + '[frxDBDataset1."gl_djh"]', "时间：[jhDate]",
                "收银员：" + '[frxDBDataset1."a_name"]' + "　导购：[uName]", "会员：[hyname] [hybh]"],
               [Col("商品/单价", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
               two_line_rows("g_name", [("pos_dj", 40, PRICE), ("pos_sl", 20, QTY), ("pos_zje", 25, MONEY)]),
               ["合计数量：[SUM(<frxDBDataset1.\"pos_sl\">)]", "应收金额：[yfje]　抹零：[mlje]", "实收金额：[sfje]　找零：[zlje]",
                "付款方式：[zffs]", "本次积分：[bcjf]　累计积分：[zjf]　余额：[hyye]", "备注：[Note]", "[jz1]", "[jz2]"],
               title_expr="[bt1]", head_bold=[1, 2], code='[frxDBDataset1."gl_djh"]')
    for file, width in [("jbxp.fr3", 80), ("jbxp58.fr3", 58)]:
        ticket(file, "POS交班小票", width,
               ["收银员：[aname]", "开始时间：[stime]", "结束时间：[etime]"], None, None,
               ["销售金额：[xsje]", "　现金：[xj]　储值卡：[czk]", "　银行卡：[yhk]　医保卡：[djq]", "　微信：[wx]　支付宝：[zfb]",
                "　抹零：[mlje]　找零：[zlje]", "退货金额：[thje]", "会员充值：[xsje2]", "　现金：[xj2]　银行卡：[yhk2]",
                "　微信：[wx2]　支付宝：[zfb2]　找零：[zlje2]", "入款：[rkje]　出款：[ckje]", "应交金额：[yjje]", "实交金额：[sjje]",
                "备注：[note]", "", "交班人签字：__________", "接班人签字：__________"],
               title_expr="POS交班小票", head_bold=[0, 10, 11])
    for file, width in [("possyymx.fr3", 80), ("possyymx58.fr3", 58)]:
        ticket(file, "POS收银员明细", width, ["[date1] 至 [date2]"],
               [Col("商品", "", 45), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
               two_line_rows("gname", [("g_sn", 45, ""), ("sl", 20, QTY), ("zje", 25, MONEY)]),
               ["品种：[COUNT(MasterData1)]", "合计数量：[SUM(<frxDBDataset1.\"sl\">)]",
                "合计金额：[SUM(<frxDBDataset1.\"zje\">)]", "说明：商品总金额不包括抹零金额", "打印时间：[Date] [Time]"],
               title_expr="[title]", head_bold=[2])
    ticket("posxsd.fr3", "POS销售退货单", 80,
           ["[comName]", "单号：" + '[frxDBDataset1."gl_djh"]', "时间：" + '[frxDBDataset1."pos_xsrq"]',
            "收银员：" + '[frxDBDataset1."a_name"]', "会员：[hyname] [hybh]　电话：[hymobile]"],
           [Col("商品/单价", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
           two_line_rows("g_name", [("zhdj", 40, PRICE), ("pos_sl", 20, QTY), ("pos_zje", 25, MONEY)]),
           ["合计数量：[SUM(<frxDBDataset1.\"pos_sl\">)]", "应收：" + '[frxDBDataset1."pos_yfje"]' + "（[yf]）",
            "实收：" + '[frxDBDataset1."pos_sfje"]' + "（[sf]）", "会员余额：[hyye]　积分：[hyjf]", "重打时间：[Date] [Time]"],
           title_expr="[sTitle]", head_bold=[1, 2], code='[frxDBDataset1."gl_djh"]')
    ticket("hyxf.fr3", "会员充值单", 80,
           ["[comName]", "单号：" + '[frxDBDataset1."gl_djh"]', "时间：" + '[frxDBDataset1."xf_rq"]',
            "会员卡号：" + '[frxDBDataset1."hy_bh"]', "会员姓名：" + '[frxDBDataset1."hy_name"]'], None, None,
           ["充值金额：" + '[frxDBDataset1."xf_je"]', "赠送金额：" + '[frxDBDataset1."xf_yhje"]',
            "现金：" + '[frxDBDataset1."xf_xj"]' + "　银行卡：" + '[frxDBDataset1."xf_xyk"]',
            "微信：" + '[frxDBDataset1."xf_wxje"]' + "　支付宝：" + '[frxDBDataset1."xf_zfbje"]',
            "卡内余额：" + '[frxDBDataset1."hy_zhje"]', "会员积分：" + '[frxDBDataset1."hy_jf"]',
            "操作员：" + '[frxDBDataset1."a_name"]', "", "会员签字：__________"], title_expr="会员充值单", head_bold=[0, 4])
    # Clinic receipts on roll paper.
    ticket("mzghd.fr3", "门诊挂号单", 80,
           ["[comName]", "挂号单号：" + F("gl_djh"), "就诊序号：" + F("gh_xh"), "挂号时间：" + F("gh_rq"),
            "病历号：" + F("gh_blxh")], None, None,
           ["患者姓名：" + F("hz_name") + "　性别：" + F("hz_sex"), "联系电话：" + F("hz_tele"), "接诊医生：" + F("gh_ys"),
            "挂号费：" + F("gh_sjfy") + " 元", "收费方式：" + F("gh_sffs"), "收费员：" + F("a_name"), "", "请妥善保管，凭此单就诊"],
           title_expr="门诊挂号单", head_bold=[3])
    ticket("mzghtkd.fr3", "门诊挂号退款单", 80,
           ["[comName]", "挂号单号：" + F("gl_djh"), "就诊序号：" + F("gh_xh"), "退款时间：" + F("gh_tksj")], None, None,
           ["患者姓名：" + F("hz_name") + "　性别：" + F("hz_sex"), "联系电话：" + F("hz_tele"),
            "退款金额：" + F("gh_sjfy") + " 元", "退款方式：" + F("gh_sffs2"), "退款人：" + F("a_name2"), "", "患者签字：__________"],
           title_expr="门诊挂号退款单", head_bold=[2])
    for file, title, amount in [("mzczd.fr3", "门诊患者充值单", "cz_je"), ("mzcztkd.fr3", "门诊患者充值退款单", "czje")]:
        ticket(file, title, 80,
               [F("comName"), "单号：" + F("gl_djh"), "时间：" + F("cz_rq")], None, None,
               ["患者姓名：" + F("hz_name") + "　性别：" + F("hz_sex"), "就诊卡号：" + F("hz_card"), "联系电话：" + F("hz_tele"),
                ("退款金额：" if "退款" in title else "充值金额：") + F(amount) + " 元", "结算方式：" + F("cz_kmmc"),
                "账户余额：" + F("hz_zhje") + " 元", "操作员：" + F("a_name"), "", "患者签字：__________"],
               title_expr=title, head_bold=[3])
    for file, title, when, who in [("mzsfd.fr3", "门诊收费单", "t_fksj", "t_fkr"), ("mzsftkd.fr3", "门诊收费退款单", "t_tksj", "t_tkr")]:
        ticket(file, title, 80,
               ["[comName]", "就诊序号：[xh]　病历号：[blxh]", "患者：[hzName]　[hzSex]　[hzAge]岁", "就诊日期：[rq]",
                "诊断：[jbmc]"],
               [Col("项目", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
               two_line_rows("gname", [("ls_dj", 40, PRICE), ("ls_sl", 20, QTY), ("ls_zje", 25, MONEY)]),
               ["合计金额：[SUM(<frxDBDataset1.\"ls_zje\">)] 元", ("退款时间：" if "退款" in title else "收费时间：") + F(when),
                ("退款人：" if "退款" in title else "收费员：") + F(who), "", "患者签字：__________"],
               title_expr=title, head_bold=[0])
    ticket("mzxsd.fr3", "门诊销售单", 80,
           ["[comName]", "单号：" + F("gl_djh"), "顾客：" + F("ls_xm") + "　" + F("ls_sex") + "　" + F("ls_tele")],
           [Col("商品/单价", "", 40), Col("数量", "", 20, "right"), Col("金额", "", 25, "right")],
           two_line_rows("g_name", [("ls_dj", 40, PRICE), ("ls_sl", 20, QTY), ("ls_zje", 25, MONEY)]),
           ["合计金额：[SUM(<frxDBDataset1.\"ls_zje\">)] 元", "电话：[comTele]", "地址：[comAddress]", "谢谢惠顾，祝您早日康复！"],
           title_expr="门诊销售单", head_bold=[0])


# --------------------------------------------------------------------------- labels and clinic forms

def price_label():
    DS[0] = "frxDBDataset1"
    page = {"width": 80, "height": 50, "orientation": "portrait", "margins": [3, 3, 3, 3]}
    w, h = 74, 44
    objs = [rect("frame", 0, 0, w, h, 0.8),
            text("lCompany", 0, 0.5, w, 6, F("company"), size=10, bold=True, align="center"),
            line("lRule", 0, 7, w, 0, 0.5),
            text("lName", 2, 7.5, w - 4, 6.5, "品名：" + F("g_name"), size=10, bold=True),
            text("lSpec", 2, 14, 40, 5, "规格：" + F("gg_name"), size=8),
            text("lUnit", 42, 14, 30, 5, "单位：" + F("dw_name"), size=8),
            text("lMaker", 2, 19, w - 4, 5, "产地：" + F("g_sccs"), size=8),
            text("lClass", 2, 24, 40, 5, "类别：" + F("gc_name"), size=8),
            text("lPriceL", 2, 30, 16, 8, "零售价", size=9, valign="bottom"),
            text("lPrice", 16, 28, 28, 10, "￥" + F("g_lsj"), size=18, bold=True, fmt=PRICE, valign="bottom"),
            barcode("lCode", 44, 28, 28, 14, F("g_sptm")),
            text("lCheck", 2, 38.5, 40, 5, "物价员：　　　　", size=7)]
    bands = [band("MasterData", "MasterData1", h, objs, dataset="frxDBDataset1", rowsPerPage="1")]
    save("goodsprice.fr3", template("商品标价签", page, bands, []))


A5 = {"width": 148, "height": 210, "orientation": "portrait", "margins": [8, 8, 8, 8]}
A5W = 148 - 16


def patient_block(y0, extra=()):
    fields = [("姓名", "[hzName]"), ("性别", "[hzSex]"), ("年龄", "[hzAge]岁"),
              ("电话", "[hzTele]"), ("日期", "[rq]"), ("序号", "[xh]"),
              (("地址", 3), "[hzAddress]")] + list(extra)
    return header_grid(fields, y0, A5W, 3, 5.5)


def prescription():
    DS[0] = "frxDBDataset1"
    w = A5W
    objs = [text("tCompany", 0, 0, w, 7, "[comName]", size=13, bold=True, align="center"),
            text("tTitle", 0, 7, w, 7, "处  方  笺", size=15, bold=True, align="center", family=SERIF),
            text("tKind", w - 20, 1, 20, 6, "普通", align="center", frame="ltrb")]
    grid, gh = patient_block(15.5, [(("临床诊断", 3), "[jbmc]　[jbbz]")])
    objs += grid
    y = 15.5 + gh + 1
    objs += [line("tRule", 0, y, w, 0, 0.8), text("tRp", 0, y + 1, 20, 9, "Rp.", size=16, bold=True, family=SERIF)]
    bands = [band("ReportTitle", "ReportTitle1", y + 10, objs)]
    data = [text("dName", 6, 0, 70, 5.5, "[Line#]. " + F("g_name") + "　" + F("gg_name"), wrap=True, bold=True),
            text("dQty", 80, 0, w - 80, 5.5, "× " + F("ls_sl") + " " + F("dw_name"), align="right"),
            text("dUse", 12, 5.5, w - 12, 5, "用法：" + F("t_yf") + "　每次 " + F("t_dcyl") + "　" + F("t_pl"), size=8)]
    bands.append(band("MasterData", "MasterData1", 11.5, data, dataset="frxDBDataset1", stretch=True))
    summary = [line("sRule", 0, 2, w, 0, 0.5),
               text("sAdvice", 0, 3, w, 6, "医嘱：[yz]", wrap=True),
               text("sDoctor", 0, 11, w / 2, 6, "医师：[aname]"), text("sAmount", w / 2, 11, w / 2, 6, "药费：[zje] 元", align="right"),
               text("sCheck", 0, 17, w / 3, 6, "审核："), text("sMix", w / 3, 17, w / 3, 6, "调配："),
               text("sGive", 2 * w / 3, 17, w / 3, 6, "核对/发药：")]
    bands.append(band("ReportSummary", "ReportSummary1", 24, summary))
    bands.append(band("PageFooter", "PageFooter1", 5, [
        text("pfNote", 0, 0, w, 5, "本处方当日有效　第 [Page#] 页 共 [TotalPages#] 页", size=7, align="center")]))
    save("mzcfd.fr3", template("门诊处方单", A5, bands, []))


def case_record():
    DS[0] = "frxDBDataset1"
    w = A5W
    objs = [text("tCompany", 0, 0, w, 7, "[comName]", size=13, bold=True, align="center"),
            text("tTitle", 0, 7, w, 7, "门 诊 病 历", size=15, bold=True, align="center", family=SERIF)]
    grid, gh = patient_block(15.5, [("身高", "[hzSg] cm"), ("体重", "[hzTz] kg"), ("籍贯", "[hzJg]"),
                                    ("血压", "[xy]"), ("血糖", "[xt]"), ("婚育", "[hzHf] [hzSy]")])
    objs += grid
    y = 15.5 + gh + 1
    objs.append(line("tRule", 0, y, w, 0, 0.8))
    y += 1
    for i, (label, var) in enumerate([("主诉", "zs"), ("既往史", "jws"), ("疾病类型", "jblx"), ("诊断", "jbmc"),
                                      ("具体症状", "jbbz"), ("附加说明", "fjsm")]):
        objs.append(text("tCase%d" % i, 0, y, w, 6, "%s：[%s]" % (label, var), wrap=True))
        y += 6
    objs.append(text("tPlan", 0, y + 1, w, 6, "处理：", bold=True))
    bands = [band("ReportTitle", "ReportTitle1", y + 7, objs, stretch=True)]
    data = [text("dSection", 0, 0, 28, 5.5, F("dname"), size=8),
            text("dName", 28, 0, w - 28, 5.5, F("gname"), wrap=True),
            text("dUse", 28, 5.5, w - 28, 4.5, F("gyf"), size=8)]
    bands.append(band("MasterData", "MasterData1", 10, data, dataset="frxDBDataset1", stretch=True))
    bands.append(band("ReportSummary", "ReportSummary1", 18, [
        line("sRule", 0, 1, w, 0, 0.5), text("sAdvice", 0, 2, w, 6, "医嘱：[yz]", wrap=True),
        text("sDoctor", w / 2, 10, w / 2, 6, "医师签名：[aname]", align="right")]))
    bands.append(band("PageFooter", "PageFooter1", 5, [
        text("pfPage", 0, 0, w, 5, "第 [Page#] 页 共 [TotalPages#] 页", size=7, align="center")]))
    save("mzbld.fr3", template("门诊病历单", A5, bands, []))


def main():
    os.makedirs(OUT, exist_ok=True)
    documents()
    lists()
    reminder_lists()
    vouchers()
    tickets()
    price_label()
    prescription()
    case_record()
    print("templates written to", os.path.abspath(OUT), ":", len([f for f in os.listdir(OUT) if f.endswith(".fr3")]))


if __name__ == "__main__":
    main()
