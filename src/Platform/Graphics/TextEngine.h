#pragma once

#include "Platform/Graphics/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPainter;

// Text shaping and drawing on Qt, shared by Text and the canvases. Not part of the drawing API.
namespace qelvane::gfx::text {

// The Qt font for a design, weight and size in user units on a device of `logicalDpi`.
QFont qfontFor(const Font& font, int logicalDpi);

// Metrics of a font at 72 dpi, so that one point is one user unit.
QFontMetricsF metricsFor(const Font& font);

// Width of one digit cell: the widest digit's advance.
double digitCellWidth(const Font& font);

// Advance of the line; digits take equal cells when the font asks for tabular digits.
double advance(const QString& text, const Font& font);

// Draws the line with its baseline origin at (0, 0) of the painter's current (y-down) coordinates.
void drawLine(QPainter& painter, const QString& text, const Font& font);

}  // namespace qelvane::gfx::text
