#!/usr/bin/env python3
"""Writes the skins: skinfiles/<name>.qss from one style sheet and a palette
per skin, so every skin styles every control the forms use; and the white
marks of ticked, part-ticked and chosen boxes (src/shell/images).

Run from the source root after changing the style sheet or a palette:
    python3 tools/gen_skins.py
"""
import math
import os
import re
import struct
import sys
import zlib

# Colours by role. text: ordinary text; window: dialog and window ground;
# bar/nav: top bar and page bar; card: tab pages, menus, panels that stand
# out; panel: quieter grounds (disabled fields, side column); input: fields
# and grids; header: grid headers; accent: the skin's colour (default
# buttons, ticked boxes, focus); warn: login notices; alert: red notes on
# forms; arrows: which arrow pictures suit the fields ("dark" on light
# fields, "light" on dark ones).
PALETTES = {
    "Harbor": {
        "caption": "港湾蓝", "text": "#1f2d3a", "window": "#f3f6f9", "bar": "#ffffff", "border": "#dde4eb",
        "title": "#1f3a52", "link": "#7b8c9c", "barHover": "#eaf2f9", "barPressed": "#dbe8f4",
        "chip": "#e4f0f9", "chipText": "#1f6f9c", "nav": "#eef3f7", "navText": "#34495e",
        "navHover": "#e0e9f1", "navChecked": "#ffffff", "navCheckedText": "#1f6f9c", "muted": "#6a7b8c",
        "card": "#ffffff", "tile": "#ffffff", "flowTile": "#f7fafc", "hover": "#eef6fc", "accent": "#1f7fbf",
        "pressed": "#dcebf7", "panel": "#f7f9fb", "statusText": "#52667a", "button": "#ffffff",
        "inputBorder": "#c5d0da", "accentText": "#ffffff", "accentHover": "#196ea6", "disabledText": "#a7b3be",
        "input": "#ffffff", "selection": "#cfe5f6", "selectionText": "#10324d", "altRow": "#f6f9fb",
        "gridLine": "#e6ecf1", "header": "#eef3f7", "tipBack": "#1f2d3a", "tipText": "#ffffff",
        "scroll": "#c3cdd6", "warn": "#c0622b", "alert": "#c62828", "arrows": "dark",
    },
    "Meadow": {
        "caption": "青草绿", "text": "#1e2f24", "window": "#f3f8f4", "bar": "#ffffff", "border": "#d9e7dc",
        "title": "#1d4a2e", "link": "#7b9482", "barHover": "#e9f5ec", "barPressed": "#d6ecdc",
        "chip": "#e2f2e6", "chipText": "#23804a", "nav": "#ecf5ee", "navText": "#2f4a37",
        "navHover": "#ddede1", "navChecked": "#ffffff", "navCheckedText": "#23804a", "muted": "#66806d",
        "card": "#ffffff", "tile": "#ffffff", "flowTile": "#f6fbf7", "hover": "#ecf7ef", "accent": "#2e8b57",
        "pressed": "#d8eedf", "panel": "#f6faf6", "statusText": "#4f6b57", "button": "#ffffff",
        "inputBorder": "#bfd5c4", "accentText": "#ffffff", "accentHover": "#267a4b", "disabledText": "#a9bbae",
        "input": "#ffffff", "selection": "#cfead8", "selectionText": "#123d22", "altRow": "#f5faf6",
        "gridLine": "#e2ede5", "header": "#ecf5ee", "tipBack": "#1e2f24", "tipText": "#ffffff",
        "scroll": "#bfd2c4", "warn": "#b8632a", "alert": "#c62828", "arrows": "dark",
    },
    "Sand": {
        "caption": "暖沙", "text": "#3a2f24", "window": "#f8f5f0", "bar": "#fffdf9", "border": "#e8dfd3",
        "title": "#5a3d22", "link": "#9a8670", "barHover": "#f6ede2", "barPressed": "#efe1d0",
        "chip": "#f6e8d8", "chipText": "#a0561d", "nav": "#f3ede5", "navText": "#4e3f31",
        "navHover": "#ebe2d6", "navChecked": "#fffdf9", "navCheckedText": "#b05f21", "muted": "#8a7967",
        "card": "#fffdf9", "tile": "#fffdf9", "flowTile": "#fbf7f1", "hover": "#f8efe4", "accent": "#c06a28",
        "pressed": "#f0e2d1", "panel": "#faf7f2", "statusText": "#6f5d4b", "button": "#fffdf9",
        "inputBorder": "#d8cbbb", "accentText": "#ffffff", "accentHover": "#a85a20", "disabledText": "#bcae9f",
        "input": "#ffffff", "selection": "#f3dcc4", "selectionText": "#4a2c10", "altRow": "#faf6f0",
        "gridLine": "#eee6db", "header": "#f3ede5", "tipBack": "#3a2f24", "tipText": "#ffffff",
        "scroll": "#d6c8b6", "warn": "#b8432a", "alert": "#b3261e", "arrows": "dark",
    },
    "Orchid": {
        "caption": "兰紫", "text": "#2c2640", "window": "#f6f4fa", "bar": "#ffffff", "border": "#e2ddee",
        "title": "#3b2f63", "link": "#8a83a3", "barHover": "#efebf8", "barPressed": "#e2dbf3",
        "chip": "#ece6f8", "chipText": "#6245a8", "nav": "#f0edf7", "navText": "#3d3556",
        "navHover": "#e5e0f1", "navChecked": "#ffffff", "navCheckedText": "#6245a8", "muted": "#746d8c",
        "card": "#ffffff", "tile": "#ffffff", "flowTile": "#faf9fd", "hover": "#f1edfa", "accent": "#6a4fb3",
        "pressed": "#e3dbf4", "panel": "#f8f7fc", "statusText": "#5c5575", "button": "#ffffff",
        "inputBorder": "#cdc5e0", "accentText": "#ffffff", "accentHover": "#5a429c", "disabledText": "#b3adc4",
        "input": "#ffffff", "selection": "#e0d6f5", "selectionText": "#2a1858", "altRow": "#f8f6fc",
        "gridLine": "#ebe7f3", "header": "#f0edf7", "tipBack": "#2c2640", "tipText": "#ffffff",
        "scroll": "#ccc4de", "warn": "#b8452a", "alert": "#c62828", "arrows": "dark",
    },
    "Slate": {
        "caption": "石板深色", "text": "#e3e8ee", "window": "#1e2329", "bar": "#232930", "border": "#353d47",
        "title": "#e8edf3", "link": "#8d99a6", "barHover": "#2f3741", "barPressed": "#38424e",
        "chip": "#2c3b4a", "chipText": "#8cc8f2", "nav": "#20262c", "navText": "#c8d1db",
        "navHover": "#2b323b", "navChecked": "#313a45", "navCheckedText": "#8cc8f2", "muted": "#98a4b1",
        "card": "#272d35", "tile": "#2a3139", "flowTile": "#2e3640", "hover": "#333c47", "accent": "#3d8fd1",
        "pressed": "#3b4653", "panel": "#232930", "statusText": "#a9b4c0", "button": "#2f3741",
        "inputBorder": "#46505c", "accentText": "#ffffff", "accentHover": "#4a9cdd", "disabledText": "#66717d",
        "input": "#1f252c", "selection": "#2f5675", "selectionText": "#ffffff", "altRow": "#242a31",
        "gridLine": "#343c46", "header": "#2b323b", "tipBack": "#e3e8ee", "tipText": "#1e2329",
        "scroll": "#4a5561", "warn": "#f0a35e", "alert": "#ff7b72", "arrows": "light",
    },
    "Contrast": {
        "caption": "高对比度", "text": "#000000", "window": "#ffffff", "bar": "#000000", "border": "#000000",
        "title": "#ffffff", "link": "#ffff66", "barHover": "#333333", "barPressed": "#555555",
        "chip": "#ffff00", "chipText": "#000000", "nav": "#ffffff", "navText": "#000000",
        "navHover": "#e6e6e6", "navChecked": "#000000", "navCheckedText": "#ffff00", "muted": "#1a1a1a",
        "card": "#ffffff", "tile": "#ffffff", "flowTile": "#ffffff", "hover": "#ffff99", "accent": "#0000c8",
        "pressed": "#ffee00", "panel": "#ffffff", "statusText": "#ffffff", "button": "#ffffff",
        "inputBorder": "#000000", "accentText": "#ffffff", "accentHover": "#000096", "disabledText": "#6b6b6b",
        "input": "#ffffff", "selection": "#0000c8", "selectionText": "#ffffff", "altRow": "#f0f0f0",
        "gridLine": "#000000", "header": "#e0e0e0", "tipBack": "#000000", "tipText": "#ffff00",
        "scroll": "#000000", "warn": "#b00000", "alert": "#b00000", "arrows": "contrast",
    },
}

SHEET = r"""/* @caption@ — style sheet of the @name@ skin; made by tools/gen_skins.py, edit there. */
QWidget { color: @text@; }
QMainWindow, QDialog { background: @window@; }
#mainClient, #menuPages, #pageCentre { background: @window@; }
QScrollArea, QScrollArea > QWidget > QWidget#pageCentre { background: @window@; }
QScrollArea[role="formPage"], QScrollArea[role="formPage"] > QWidget > QWidget { background: @card@; }

/* plain tool buttons (a menu beside a field, the period presets); the
   buttons of the main window and the hubs have their own rules below */
QToolButton { background: @button@; color: @text@; border: 1px solid @inputBorder@; border-radius: 5px; padding: 3px 8px; }
QToolButton:hover { background: @hover@; border: 1px solid @accent@; }
QToolButton:pressed, QToolButton:checked { background: @pressed@; }
QToolButton:disabled { color: @disabledText@; background: @panel@; border: 1px solid @border@; }
QToolButton::menu-indicator { image: url(:/shell/images/arrow-@arrows@.png); width: 10px; height: 10px;
    subcontrol-origin: padding; subcontrol-position: center right; }

/* top bar */
#topBar { background: @bar@; border-bottom: 1px solid @border@; }
#appTitle { color: @title@; }
#homeUrl { color: @link@; }
QToolButton[role="top"] { color: @title@; background: transparent; border: none; border-radius: 8px; padding: 4px 8px; }
QToolButton[role="top"]:hover { background: @barHover@; }
QToolButton[role="top"]:pressed { background: @barPressed@; }
#userChip { background: @chip@; color: @chipText@; border-radius: 13px; padding: 5px 14px; font-weight: bold; }

/* page bar */
#navBar { background: @nav@; border-right: 1px solid @border@; }
QToolButton[role="nav"] { color: @navText@; background: transparent; border: none; border-radius: 9px; padding: 6px 10px; text-align: left; }
QToolButton[role="nav"]:hover { background: @navHover@; }
QToolButton[role="nav"]:checked { background: @navChecked@; color: @navCheckedText@; font-weight: bold; }
#homeUrl_Left { color: @muted@; }

/* pages */
#pageTitle { color: @text@; }
#pageSubtitle { color: @muted@; }
#sectionTitle { color: @muted@; font-weight: bold; }
#flowCard { background: @card@; border: 1px solid @border@; border-radius: 14px; }
QLabel[role="flowCaption"] { color: @muted@; }
QToolButton[role="flow"], QToolButton[role="tile"] { background: @tile@; color: @text@; border: 1px solid @border@; border-radius: 12px; padding: 10px 4px 8px 4px; }
QToolButton[role="flow"] { background: @flowTile@; }
QToolButton[role="flow"]:hover, QToolButton[role="tile"]:hover { background: @hover@; border: 1px solid @accent@; }
QToolButton[role="flow"]:pressed, QToolButton[role="tile"]:pressed { background: @pressed@; }
#rightColumn { background: @panel@; border-left: 1px solid @border@; }
QToolButton[role="shortcut"] { color: @text@; background: transparent; border: none; border-radius: 9px; padding: 6px 8px; text-align: left; }
QToolButton[role="shortcut"]:hover { background: @hover@; }
QToolButton[role="shortcut"]:pressed { background: @pressed@; }

/* status bar */
QStatusBar { background: @bar@; border-top: 1px solid @border@; }
QStatusBar::item { border: none; }
QStatusBar QLabel { color: @statusText@; padding: 3px 6px; }
QLabel[pane="true"] { border-right: 1px solid @border@; }

/* controls */
QPushButton { background: @button@; color: @text@; border: 1px solid @inputBorder@; border-radius: 6px; padding: 5px 16px; min-height: 20px; }
QPushButton:hover { background: @hover@; border: 1px solid @accent@; }
QPushButton:pressed { background: @pressed@; }
QPushButton:default { background: @accent@; color: @accentText@; border: 1px solid @accent@; }
QPushButton:default:hover { background: @accentHover@; border: 1px solid @accentHover@; }
QPushButton:disabled { color: @disabledText@; background: @panel@; border: 1px solid @border@; }
QLineEdit, QSpinBox, QDoubleSpinBox, QDateEdit, QDateTimeEdit, QTimeEdit, QTextEdit, QPlainTextEdit {
    background: @input@; color: @text@; border: 1px solid @inputBorder@; border-radius: 5px; padding: 4px 6px;
    selection-background-color: @selection@; selection-color: @selectionText@; }
QComboBox { background: @input@; color: @text@; border: 1px solid @inputBorder@; border-radius: 5px; padding: 4px 6px;
    selection-background-color: @selection@; selection-color: @selectionText@; }
QLineEdit:focus, QComboBox:focus, QSpinBox:focus, QDoubleSpinBox:focus, QDateEdit:focus, QDateTimeEdit:focus,
QTextEdit:focus, QPlainTextEdit:focus { border: 1px solid @accent@; }
QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled, QTextEdit:disabled, QPlainTextEdit:disabled {
    color: @disabledText@; background: @panel@; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; border: none; width: 22px; }
QComboBox::down-arrow { image: url(:/shell/images/arrow-@arrows@.png); width: 12px; height: 12px; }
QComboBox::down-arrow:on { top: 1px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 20px; border: none; background: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background: @hover@; }
QAbstractSpinBox::up-arrow { image: url(:/shell/images/arrow-up-@arrows@.png); width: 10px; height: 10px; }
QAbstractSpinBox::down-arrow { image: url(:/shell/images/arrow-@arrows@.png); width: 10px; height: 10px; }
QDateEdit::drop-down, QDateTimeEdit::drop-down { subcontrol-origin: padding; subcontrol-position: center right; border: none; width: 22px; }
QDateEdit::down-arrow, QDateTimeEdit::down-arrow { image: url(:/shell/images/arrow-@arrows@.png); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: @input@; color: @text@; border: 1px solid @border@;
    selection-background-color: @selection@; selection-color: @selectionText@; }
QTableView, QTreeView, QListView { background: @input@; color: @text@; alternate-background-color: @altRow@; gridline-color: @gridLine@;
    border: 1px solid @border@; selection-background-color: @selection@; selection-color: @selectionText@; }
QHeaderView { background: @header@; }
QHeaderView::section { background: @header@; color: @text@; border: none; border-right: 1px solid @border@;
    border-bottom: 1px solid @border@; padding: 4px 6px; }
QTableCornerButton::section { background: @header@; border: none; }
QTabWidget::pane { border: 1px solid @border@; background: @card@; border-radius: 6px; }
QTabBar::tab { background: @panel@; color: @muted@; padding: 6px 14px; border: 1px solid @border@; border-bottom: none;
    border-top-left-radius: 6px; border-top-right-radius: 6px; margin-right: 2px; }
QTabBar::tab:selected { background: @card@; color: @accent@; }
QGroupBox { border: 1px solid @border@; border-radius: 8px; margin-top: 14px; padding-top: 8px; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: @muted@; }
QMenu { background: @card@; color: @text@; border: 1px solid @border@; padding: 4px; }
QMenu::item { padding: 6px 26px; border-radius: 5px; }
QMenu::item:selected { background: @selection@; color: @selectionText@; }
QMenu::item:disabled { color: @disabledText@; }
QMenu::separator { height: 1px; background: @border@; margin: 4px 8px; }
QToolTip { background: @tipBack@; color: @tipText@; border: 1px solid @border@; padding: 4px 6px; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar::handle:vertical { background: @scroll@; border-radius: 5px; min-height: 32px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:horizontal { background: @scroll@; border-radius: 5px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QSplitter::handle { background: @border@; }

/* labels, check boxes and radio buttons; a ticked box is filled with the
   accent colour and carries a white mark, so ticked and not ticked never
   look alike */
QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled, QGroupBox:disabled { color: @disabledText@; }
QLabel[role="warning"] { color: @alert@; }
QLabel[role="hint"] { color: @muted@; }
QCheckBox, QRadioButton { spacing: 6px; }
QCheckBox::indicator, QRadioButton::indicator, QGroupBox::indicator, QAbstractItemView::indicator {
    width: 14px; height: 14px; border: 1px solid @inputBorder@; background: @input@; }
QCheckBox::indicator, QGroupBox::indicator, QAbstractItemView::indicator { border-radius: 3px; }
QRadioButton::indicator { border-radius: 8px; }
QCheckBox::indicator:hover, QRadioButton::indicator:hover, QGroupBox::indicator:hover { border: 1px solid @accent@; }
QCheckBox::indicator:checked, QGroupBox::indicator:checked, QAbstractItemView::indicator:checked {
    background: @accent@; border: 1px solid @accent@; image: url(:/shell/images/check.png); }
QCheckBox::indicator:indeterminate, QAbstractItemView::indicator:indeterminate {
    background: @accent@; border: 1px solid @accent@; image: url(:/shell/images/dash.png); }
QRadioButton::indicator:checked { background: @accent@; border: 1px solid @accent@; image: url(:/shell/images/dot.png); }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled, QGroupBox::indicator:disabled {
    background: @panel@; border: 1px solid @border@; }
QCheckBox::indicator:checked:disabled, QCheckBox::indicator:indeterminate:disabled,
QRadioButton::indicator:checked:disabled { background: @disabledText@; border: 1px solid @disabledText@; }

/* the calendar of date fields */
QCalendarWidget QWidget#qt_calendar_navigationbar { background: @header@; }
QCalendarWidget QToolButton { background: transparent; color: @text@; border: none; padding: 3px 6px; }
QCalendarWidget QToolButton:hover { background: @hover@; }
QCalendarWidget QAbstractItemView:enabled { background: @input@; color: @text@;
    selection-background-color: @accent@; selection-color: @accentText@; }
QCalendarWidget QAbstractItemView:disabled { color: @disabledText@; }

/* help pages read as printed paper in every skin */
QTextBrowser { background: #ffffff; color: #1f2d3a; selection-background-color: #cfe5f6; selection-color: #10324d; }

/* login, lock, password */
#loginPanel { background: @card@; }
#loginTitle { color: @text@; }
#loginSubtitle { color: @muted@; }
#F_Login QLabel#lMsg { color: @warn@; }
#F_Xtsd QWidget#Image1 { background: @card@; border-radius: 16px; }
#F_Xtsd QLabel#lockTitle { color: @text@; }
#F_Xtsd QLabel#lAdmin { color: @accent@; font-weight: bold; }
#F_Xtsd QLabel#lockHint { color: @muted@; }
"""


def sheet(name):
    palette = dict(PALETTES[name], name=name)

    def colour(m):
        key = m.group(1)
        if key not in palette:
            sys.exit(f"{name}: no colour for {key}")
        return palette[key]

    return re.sub(r"@(\w+)@", colour, SHEET)


# ------------------------------------------------------------------ marks

def _png(path, size, alpha):
    rows = b"".join(b"\x00" + b"".join(struct.pack("BBBB", 255, 255, 255, a) for a in row) for row in alpha)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def _coverage(size, inside, samples=4):
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            hits = sum(inside((x + (i + .5) / samples) / size, (y + (j + .5) / samples) / size)
                       for j in range(samples) for i in range(samples))
            row.append(round(255 * hits / (samples * samples)))
        out.append(row)
    return out


def _segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


MARKS = {
    "check": lambda x, y: min(_segment(x, y, .14, .52, .40, .78), _segment(x, y, .40, .78, .86, .24)) <= .105,
    "dash": lambda x, y: abs(y - .5) <= .1 and .18 <= x <= .82,
    "dot": lambda x, y: math.hypot(x - .5, y - .5) <= .27,
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for name in PALETTES:
        with open(os.path.join(root, "skinfiles", name + ".qss"), "w", encoding="utf-8") as f:
            f.write(sheet(name))
    images = os.path.join(root, "src", "shell", "images")
    for mark, inside in MARKS.items():
        _png(os.path.join(images, mark + ".png"), 10, _coverage(10, inside))
        _png(os.path.join(images, mark + "@2x.png"), 20, _coverage(20, inside))


if __name__ == "__main__":
    main()
