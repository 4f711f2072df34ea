/*
 * Turns fill requests into normalised one-colour rectangles and copies their colour straight into
 * a 32-bit image's rows, confined to one band of rows, with later fills overwriting earlier ones.
 */
#include "chart/RectFills.h"

#include <algorithm>

TRectFill::TRectFill(int x, int y, int width, int height, const QColor& color)
    : color(color.rgb()) {
    // A negative width reaches left from x: x = 10, width = -3 gives columns 7..9.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
    pixels = QRect(x, y, width, height);
}

void PaintFills(QImage& picture, std::span<const TRectFill> fills, int firstRow, int lastRow) {
    Q_ASSERT(picture.format() == QImage::Format_RGB32 ||
             picture.format() == QImage::Format_ARGB32_Premultiplied);
    // Clipping each fill to this band and the image keeps every pointer write inside the picture's
    // memory.
    const QRect block =
        QRect(0, firstRow, picture.width(), lastRow - firstRow + 1).intersected(picture.rect());
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    for (const TRectFill& fill : fills) {
        const QRect r = fill.pixels.intersected(block);
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + r.left(), r.width(),
                        fill.color);
    }
}
