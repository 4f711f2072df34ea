// Draws the trace onto the chart's picture: its pen, its clip, and two renderings of the same
// strokes. The chart's own (TTracePixels, DrawTrace) merges the strokes that fall on one pixel
// column into a few filled runs, and DrawTraceWithin redraws some columns of it alone.
// DrawTraceStrokeByStroke strokes every line literally; it is the reference the first is compared
// and measured against.
#pragma once

#include "chart/Axis.h"
#include "chart/Series.h"
#include "chart/StairGeometry.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <climits>
#include <vector>

namespace TraceStyle {
// LinePen: opaque, solid, rounded ends; device pixels at any density. Both renderings draw with
// this width unless given another.
constexpr QRgb Color = qRgb(68, 102, 163);
constexpr int Width = 3;
} // namespace TraceStyle

// Where the trace may draw: from one pixel right of the plot rectangle's left edge to its right
// edge, and from one pixel above its top edge to one pixel below its bottom edge, so that the
// strokes at the lowest and highest Sample show in full while the left axis line stays clear.
QRect TraceClipRect(const QRect& plot);

// What the trace inks in one pixel column, as rows first..last: a fully covered run with a
// half-covered run above and below it. Because the stair line only ever moves right, the strokes
// touching a column form one connected piece. full is empty (first > last) where the column is
// only partly covered, and partial is empty where the trace does not reach it.
struct TColumnRuns {
    int partialFirst = INT_MAX;
    int fullFirst = INT_MAX;
    int fullLast = INT_MIN;
    int partialLast = INT_MIN;
    bool Inked() const { return partialFirst <= partialLast; }
    friend bool operator==(const TColumnRuns&, const TColumnRuns&) = default;
};

// The trace's pixels, worked out from its strokes once and then written a band of rows at a time:
// a full redraw writes each band of the picture while that band is still in the cache.
class TTracePixels {
public:
    // Every pixel of the trace's clip within picture.
    TTracePixels(const QImage& picture, const QRect& plot, const TChartSeries& series,
                 const TChartAxis& bottom, const TChartAxis& left,
                 int penWidth = TraceStyle::Width);
    // Those within area alone; a few columns of a long trace cost a few strokes.
    TTracePixels(const QImage& picture, const QRect& area, const QRect& plot,
                 const TChartSeries& series, const TChartAxis& bottom, const TChartAxis& left,
                 int penWidth = TraceStyle::Width);

    // Writes the pixels in the rows firstRow..lastRow of picture, which is a 32-bit RGB or
    // premultiplied ARGB image of the size given above, with no painter active on it.
    void Write(QImage& picture, int firstRow, int lastRow) const;

    // Neighbouring columns first..last that the trace inks alike.
    struct TStretch {
        int first;
        int last;
        TColumnRuns runs;
    };

private:
    std::vector<TStretch> fStretches; // left to right, inked
    QRect fClip;
};

// Both draw onto picture, on which no painter may be active, with a pen penWidth pixels wide.
void DrawTrace(QImage& picture, const QRect& plot, const TChartSeries& series,
               const TChartAxis& bottom, const TChartAxis& left, int penWidth = TraceStyle::Width);

// The same trace, drawn only within area: every pixel there comes out as DrawTrace gives it, and
// no pixel elsewhere is written. A few columns of a long trace cost a few strokes.
void DrawTraceWithin(QImage& picture, const QRect& area, const QRect& plot,
                     const TChartSeries& series, const TChartAxis& bottom, const TChartAxis& left,
                     int penWidth = TraceStyle::Width);

// The pixels that appending a step from `from` to `to` (its level stroke and its rise) can change
// in a drawing of the trace: those its strokes ink, with the pen's reach around them. In every
// column the strokes form one connected piece, and the new ones join the old at `from`, so what
// the column's runs gain lies among the rows the new strokes ink.
QRect TraceStepArea(const QRect& plot, TPixelPoint from, TPixelPoint to,
                    int penWidth = TraceStyle::Width);

void DrawTraceStrokeByStroke(QImage& picture, const QRect& plot, const TChartSeries& series,
                             const TChartAxis& bottom, const TChartAxis& left,
                             int penWidth = TraceStyle::Width);
