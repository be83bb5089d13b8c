#pragma once

#include "Toolkit/Graphics/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cstddef>
#include <vector>

class QPainter;

// Text shaping and drawing on Qt, shared by Text and the canvases. Not part of the drawing API.
namespace qelvane::gfx::text {

// The Qt font for a design, weight and size in user units on a device of `logicalDpi`.
QFont qfontFor(const Font& font, int logicalDpi);

// Metrics of a font at 72 dpi, so that one point is one user unit.
QFontMetricsF metricsFor(const Font& font);

// Width of one digit cell: the widest digit's advance.
double digitCellWidth(const Font& font);

// A piece of a line drawn with one drawText call: its text, the Qt font at 72 dpi and the pen's x.
struct Piece {
    QString text;
    QFont font;
    double x = 0;
    bool emoji = false; // in the colour face
};

// The line cut into the pieces drawLine draws, in order, ended by an empty piece at the line's advance:
// tabular digits one by one, each centred in the widest digit's cell; emoji in the colour face; with
// tracking, every grapheme cluster on its own, the tracking added after each (the last one included).
std::vector<Piece> pieces(const QString& text, const Font& font);

// Where drawLine starts a piece's pen: Qt keeps x in 1/64 units, cut toward zero.
double penX(double x);

// Advance of the line; digits take equal cells when the font asks for tabular digits.
double advance(const QString& text, const Font& font);

// The calling thread's cut and shaped pieces: how many are kept, and letting them all go, with the font
// metrics kept for measuring (counted by fontMetricsKept).
std::size_t threadCacheEntries();
void releaseThreadCaches();
std::size_t fontMetricsKept();

// Draws the line with its baseline origin at (0, 0) of the painter's current (y-down) coordinates.
void drawLine(QPainter& painter, const QString& text, const Font& font);

} // namespace qelvane::gfx::text
