/*
 * Turns a chart's layout into its axes' pixels and text. AxisFills lists the grid lines, then the
 * ticks, then the axis lines, so when they are filled in that order a later rectangle covers an
 * earlier one where they meet. DrawAxisLabels then writes the labels in the layout's font, and
 * DrawAxes does both, fills first. An axis the layout marks as not visible gets no grid, ticks,
 * line or labels.
 */
#include "chart/AxisPainter.h"

#include "chart/AxisStyle.h"
#include "chart/ChartColors.h"

#include <QPainter>

namespace {
const QColor AxisColor(0, 0, 0);
const QColor TickColor(128, 128, 128);
const QColor GridColor = QColor::fromRgb(ChartColors::Silver);
const QColor LabelColor(0, 0, 0);
} // namespace

std::vector<TRectFill> AxisFills(const TChartLayout& layout) {
    using namespace AxisStyle;
    using TLabel = TChartLayout::TLabel;
    const QRect plot = layout.PlotRect();
    const TChartLayout::TAxis& bottom = layout.Bottom();
    const TChartLayout::TAxis& left = layout.Left();
    std::vector<TRectFill> fills;

    // Grid lines only strictly inside the axis: none on the axis line or the opposite edge.
    if (bottom.visible)
        for (const TLabel& label : bottom.labels)
            if (plot.left() < label.pixel && label.pixel < plot.right())
                fills.emplace_back(label.pixel, plot.top(), 1, plot.height(), GridColor);
    if (left.visible)
        for (const TLabel& label : left.labels)
            if (plot.top() < label.pixel && label.pixel < plot.bottom())
                fills.emplace_back(plot.left(), label.pixel, plot.width(), 1, GridColor);

    // Ticks start just outside the axis line, which takes the edge pixel and the one beyond.
    const int tickBelow = plot.bottom() + AxisLineWidth;
    // The left line's outermost column is plot.left() - AxisLineWidth + 1, so ticks end one column
    // short of it. With a width of 2 and plot.left() at 50, say, the line takes columns 49 and 50
    // and ticks end at 48.
    const int tickLeft = plot.left() - AxisLineWidth + 1;
    if (bottom.visible) {
        for (const TLabel& label : bottom.labels)
            fills.emplace_back(label.pixel, tickBelow, 1, TickLength, TickColor);
        for (int pixel : bottom.minorTicks)
            fills.emplace_back(pixel, tickBelow, 1, MinorTickLength, TickColor);
    }
    if (left.visible) {
        for (const TLabel& label : left.labels)
            fills.emplace_back(tickLeft - TickLength, label.pixel, TickLength, 1, TickColor);
        for (int pixel : left.minorTicks)
            fills.emplace_back(tickLeft - MinorTickLength, pixel, MinorTickLength, 1, TickColor);
    }

    // Flat ends: the lines cover exactly the axis's length, and meet in the corner.
    if (bottom.visible)
        fills.emplace_back(QRect(QPoint(plot.left() - AxisLineWidth + 1, plot.bottom()),
                                 QPoint(plot.right(), plot.bottom() + AxisLineWidth - 1)),
                           AxisColor);
    // This runs down to the bottom line's last row, so the two lines share the corner square below
    // and left of the plot.
    if (left.visible)
        fills.emplace_back(QRect(QPoint(plot.left() - AxisLineWidth + 1, plot.top()),
                                 QPoint(plot.left(), plot.bottom() + AxisLineWidth - 1)),
                           AxisColor);
    return fills;
}

void DrawAxisLabels(QPainter& painter, const TChartLayout& layout) {
    using namespace AxisStyle;
    using TLabel = TChartLayout::TLabel;
    const QRect plot = layout.PlotRect();
    const TChartLayout::TAxis& bottom = layout.Bottom();
    const TChartLayout::TAxis& left = layout.Left();
    // Saved and restored so the caller's font and pen survive.
    painter.save();
    painter.setFont(layout.Font());
    painter.setPen(LabelColor);
    const int ascent = layout.Metrics().ascent();
    const int lineHeight = layout.Metrics().height();
    if (bottom.visible) {
        // The text's top sits one row below the tick strip, since the baseline lies an ascent
        // lower.
        const int baseline = plot.bottom() + TickStrip + 1 + ascent;
        for (const TLabel& label : bottom.labels)
            painter.drawText(QPoint(label.pixel - label.width / 2, baseline), label.text);
    }
    if (left.visible) {
        // Left labels are right-aligned here and centred on their tick by half a line's height.
        const int textRight = plot.left() - TickStrip;
        for (const TLabel& label : left.labels)
            painter.drawText(QPoint(textRight - label.width, label.pixel - lineHeight / 2 + ascent),
                             label.text);
    }
    painter.restore();
}

void DrawAxes(QPainter& painter, const TChartLayout& layout) {
    for (const TRectFill& fill : AxisFills(layout))
        painter.fillRect(fill.pixels, QColor::fromRgb(fill.color));
    DrawAxisLabels(painter, layout);
}
