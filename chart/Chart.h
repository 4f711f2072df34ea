// Chart1: the imitated DAC's output. It owns the trace and the four axes, keeps its picture in an
// off-screen image, and redraws that image only when a redraw request is pending at a paint.
//
// A step adds one stair, a few pixel columns wide, and changes nothing else while the ranges, the
// size, the density, the colours and the labels stay as they are: such a step redraws only those
// columns, over the same columns of a kept copy of everything under the trace (background, bevel,
// grid, axes and labels), and hands only them to the window. Anything else redraws in full. Either
// way the picture equals, pixel for pixel, what a full redraw of the same state gives.
#pragma once

#include "chart/Axis.h"
#include "chart/ChartLayout.h"
#include "chart/RectFills.h"
#include "chart/Series.h"
#include "chart/ZoomPan.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class TTracePixels;

class TChart : public QWidget {
    Q_OBJECT
public:
    explicit TChart(QWidget* parent = nullptr);

    TChartSeries& Series() { return fSeries; }
    const TChartSeries& Series() const { return fSeries; }

    // The axes, their pixel ranges laid out for the chart as it is now. A change made through a
    // reference kept from earlier is laid out when the chart is next asked for an axis or its
    // layout, and at every paint and mouse event.
    TChartAxis& BottomAxis() { return LaidOut(fBottomAxis); }
    TChartAxis& TopAxis() { return LaidOut(fTopAxis); }
    TChartAxis& LeftAxis() { return LaidOut(fLeftAxis); }
    TChartAxis& RightAxis() { return LaidOut(fRightAxis); }
    // Their ranges; the pixel ranges as last laid out.
    const TChartAxis& BottomAxis() const { return fBottomAxis; }
    const TChartAxis& LeftAxis() const { return fLeftAxis; }

    // The density, in dots per inch, that the axis labels are sized for: the monitor's until a
    // density is set (the window's layout sets the density it lays its controls out for); 0 goes
    // back to the monitor's.
    void SetDensity(int dpi);
    int Density() const { return fDensity > 0 ? fDensity : logicalDpiY(); }

    // Marks the chart for a full redraw at the next paint; any number of requests before that
    // paint give one redraw. An add to the trace asks for the columns it changed alone, unless
    // a full redraw is pending already or something else changed; an add that changes no pixel
    // asks for nothing.
    void RequestRedraw();
    bool RedrawPending() const { return fRedrawPending; }
    // Full redraws, and redraws of some columns, done so far, for tests and benchmarks.
    long long FullRedrawCount() const { return fFullRedrawCount; }
    long long PartialRedrawCount() const { return fPartialRedrawCount; }

    // The picture as last drawn (the window shows exactly this).
    const QImage& Picture() const { return fPicture; }
    // Draws the whole chart into image (32-bit RGB, the chart's size), as a full redraw at a
    // paint would, and counts it as one.
    void Render(QImage& image);

    // Restores the axis ranges saved before the first zoom, pan or wheel notch, if any, and
    // requests a redraw either way.
    void UndoZoom();
    // The mouse's zoom, pan and wheel state, with the ranges saved for UndoZoom.
    const TZoomPan& ZoomPan() const { return fZoomPan; }
    bool RestoredAxisScales() const { return fZoomPan.RestoredAxisScales(); }

    // The chart's background: the platform's face of windows and buttons, read where the window
    // reads its own background, so that the chart and the window around it show one colour even
    // under a desktop theme whose button colour differs.
    QColor BackgroundColor() const { return palette().color(QPalette::Window); }

    // Everything under the trace but the axes' labels: the button face, the bevel, then the axes'
    // grid, ticks and lines, as rectangles of one colour each in the order they are drawn.
    std::vector<TRectFill> FillsUnderTrace() const;

    // The plot rectangle, the axes' bands and labels for the chart's size, label font, ranges and
    // trace as they are now: the layout that the next paint draws and the mouse goes by.
    const TChartLayout& Layout();
    // The part of the chart bounded by the two shown axes.
    QRect PlotRect() { return Layout().PlotRect(); }

signals:
    // The user asks for the chart's context menu, to open at globalPos: a right click that did
    // not pan (at the release), or the Menu key or Shift+F10 while the chart has the focus.
    void ContextMenuRequested(const QPoint& globalPos);
    // The platform's copy keys (Ctrl+C) while the chart has the focus.
    void CopyRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // What the picture and the layer under the trace were drawn for; when the chart's differs,
    // they are out of date.
    struct TLayerKey {
        QSize size;
        long long layout = -1; // the layout's number: it counts the layouts made
        QRgb background = 0;
        friend bool operator==(const TLayerKey&, const TLayerKey&) = default;
    };
    TLayerKey CurrentKey() const { return {size(), fLayoutCount, BackgroundColor().rgb()}; }

    // Everything under the trace (the button face, the bevel, then the axes with their grid and
    // labels) and, where given, the trace over it.
    void DrawLayers(QImage& image, const TTracePixels* trace) const;
    // The trace's request: the columns a step changed, or a full redraw.
    void TraceChanged();
    // Where the strokes that the add of point n drew lie: empty where they change no pixel.
    QRect NewStrokesArea(int n) const;
    // Redraws area of the picture from the layer under the trace and the trace.
    void RedrawArea(const QRect& area);
    // Brings the layout, and with it every axis's pixel range, up to date; the one place that
    // sets them.
    void UpdateLayout();
    TChartAxis& LaidOut(TChartAxis& axis) {
        UpdateLayout();
        return axis;
    }
    // The zoom drag's outline, in chart pixels; empty while none is shown.
    QRegion RubberBandRegion() const;
    // Draws the outline over the shown picture, inverting each pixel against the background.
    void PaintRubberBand(QPainter& painter, const QRegion& exposed) const;
    void EraseRubberBand();
    // Whether the release of the button that holds the drag in progress was lost on its way: the
    // event shows that button pressed again, or no longer held.
    bool DragReleaseLost(const QMouseEvent& event) const;
    // Ends a drag whose release will not come: a zoom drag erases its band and changes no range,
    // a pan drag stays where it is.
    void AbandonDrag();

    TChartSeries fSeries;
    TChartAxis fBottomAxis{TChartAxis::TOrientation::Horizontal};
    TChartAxis fTopAxis{TChartAxis::TOrientation::Horizontal};
    TChartAxis fLeftAxis{TChartAxis::TOrientation::Vertical};
    TChartAxis fRightAxis{TChartAxis::TOrientation::Vertical};
    TZoomPan fZoomPan{fBottomAxis, fTopAxis, fLeftAxis, fRightAxis};
    bool fRubberBandShown = false; // from the zoom drag's first move to its release
    // Set by a right press that no drag in progress ignores; cleared when the pointer moves (on
    // the plot, a pan step) or another button goes down or up. Its release then asks for the
    // context menu.
    bool fMenuOnRightRelease = false;
    QPoint fRightPressAt;

    TChartLayout fLayout;

    long long fLayoutCount = 0;

    QImage fPicture;
    int fDensity = 0;
    TLayerKey fPictureKey;
    QImage fUnderTrace; // drawn when a partial redraw first needs it
    TLayerKey fUnderTraceKey;

    bool fRedrawPending = true;
    bool fFullRedrawPending = true;
    QRect fPendingArea;   // what a pending partial redraw redraws
    int fTracedCount = 0; // the trace's count at its last request
    long long fFullRedrawCount = 0;
    long long fPartialRedrawCount = 0;
};
