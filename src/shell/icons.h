// The pictures of the main window's buttons, drawn in code: a glyph of
// simple strokes, either plain (bars, links) or white on a rounded coloured
// tile (menu buttons). Sharp at every scaling because they are drawn at the
// size asked for.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace shell {

// Glyph names: cart, return, inbox, plan, ledger, search, warehouse, sale,
// truck, order, print, transfer, split, loss, count, alarm, expiry, chart,
// rank, pie, money, bank, asset, report, users, person, gear, member, price,
// lock, exit, help, note, switch, skin, clinic, pill, thermo, doc, invoice,
// contract, gift, quote, lend, shield, pos, stethoscope, batch, tools.
QPixmap GlyphPixmap(const QString& glyph, const QColor& color, int size, qreal dpr = 1.0);
// The glyph in white on a rounded tile of the colour.
QPixmap TilePixmap(const QString& glyph, const QColor& base, int size, qreal dpr = 1.0);
QIcon TileIcon(const QString& glyph, const QColor& base);
QIcon GlyphIcon(const QString& glyph, const QColor& color);

}  // namespace shell
