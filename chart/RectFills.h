// Opaque rectangles of one colour each (the chart's face and bevel, the axes' lines, ticks and
// grid), written straight into a picture's pixels a block of rows at a time. Each one covers
// those before it, as when a painter fills them in order; a painter spends far more on a
// one-pixel-wide line than on its pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <span>

struct TRectFill {
    // The pixels x..x + width - 1 by y..y + height - 1, as a painter's fillRect(x, y, width,
    // height) covers them: a negative width or height reaches left or up from x or y instead.
    TRectFill(int x, int y, int width, int height, const QColor& color);
    TRectFill(const QRect& rect, const QColor& color)
        : TRectFill(rect.x(), rect.y(), rect.width(), rect.height(), color) {}

    QRect pixels; // normalised: empty where the fill covers nothing
    QRgb color;
};

// Writes fills, in order, within the rows firstRow..lastRow of picture, a 32-bit RGB or
// premultiplied ARGB image on which no painter is active.
void PaintFills(QImage& picture, std::span<const TRectFill> fills, int firstRow, int lastRow);
