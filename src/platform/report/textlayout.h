// Text measuring, fitting and drawing shared by the layout, the renderer and
// the designer. Text is laid out at one reference resolution whatever the
// device (preview, printer, PDF, image), and the painter is scaled to it, so
// the lines measured when the report is prepared are the lines drawn.
#pragma once

#include "platform/report/template.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace report {

struct Item;

// The inset of a text inside its object's box, millimetres.
inline constexpr double kTextPadX = 0.6;
inline constexpr double kTextPadY = 0.3;

// How a text breaks into lines: not at all; only between whole words and
// number-and-unit groups (pack sizes: at spaces, before a "×", between
// Chinese characters that are not a number's unit, after a colon only when
// nothing else fits; never inside a batch number or code); or where the
// text allows, and inside a word that is wider than the line.
enum class WrapMode { None, Words, Anywhere };
WrapMode wrapMode(bool wrap, bool keepWords);

QFont makeFont(const FontSpec& f);

struct TextMeasure {
    double widthMm = 0;   // the widest line
    double heightMm = 0;  // all lines
    QStringList lines;
};
// Lays the text out in `widthMm` (the inner width, insets excluded).
TextMeasure measureText(const QString& text, const FontSpec& font, double widthMm, WrapMode wrap);
// Height in millimetres of the text laid out in `widthMm` (wrapped anywhere).
double textHeightMm(const QString& text, const FontSpec& font, double widthMm);
// The height of one line of the font: its full height, ascent and descent.
double lineHeightMm(const FontSpec& font);

// A text fitted into a box: the size it is set in and, when even the smallest
// size does not fit, the text cut to the lines that fit, the last ending in
// "…".
struct FittedText {
    QString text;
    double size = 0;      // points
    double heightMm = 0;  // of the laid-out lines, insets excluded
    bool shrunk = false;
    bool elided = false;
};
// The smallest size a text is set in to fit: three fifths of its size, not
// below 5 points.
double minimumFitSize(double size);
// Fits `text` into a box of `boxW` x `boxH` millimetres (insets included).
// A text that fits is left as it is. Otherwise the font is made smaller, down
// to minimumFitSize, and then the text is cut with an ellipsis. With
// `growable` the box may grow in height (a stretching band): only the width
// counts, and a text wrapped anywhere always fits.
FittedText fitText(const QString& text, const FontSpec& font, double boxW, double boxH, WrapMode wrap, bool growable);

// Where the laid-out text of a text item lies on its page, in millimetres.
QRectF textBounds(const Item& it);
// Draws a text item (its text only) on a device of `pxPerMm`.
void drawTextItem(QPainter& p, const Item& it, double pxPerMm, const QPointF& originPx);
// Draws a short text inside `rectPx` (device units) with the device's own
// metrics; barcodes use it for their human-readable line.
void drawTextBlock(QPainter& p, const QRectF& rectPx, const QString& text, const QFont& font,
                   const QString& hAlign, const QString& vAlign, bool wrap);

}  // namespace report
