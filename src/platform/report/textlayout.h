// Text measuring and drawing shared by the layout, the renderer and the
// designer: wrapping at word boundaries or anywhere (Chinese text has no
// spaces), explicit line breaks, alignment.
#pragma once

#include "platform/report/template.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace report {

QFont makeFont(const FontSpec& f);
// Height in millimetres of the text laid out in `widthMm` (wrapped).
double textHeightMm(const QString& text, const FontSpec& font, double widthMm);
// Draws the text inside `rectPx` (device units) on the painter's device.
void drawTextBlock(QPainter& p, const QRectF& rectPx, const QString& text, const QFont& font,
                   const QString& hAlign, const QString& vAlign, bool wrap);

}  // namespace report
