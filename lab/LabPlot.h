// The frame the signal lab's plots share: the chart's own axes (range model, label steps, layout
// and painter) around a plot rectangle that a subclass fills, with a title under the bottom axis
// and beside the left one. A plot may take the chart's own zoom and pan: a left drag to the right
// and down zooms into its rectangle, one to the left undoes every zoom and pan, a right drag pans
// and the wheel scrolls the values.
#pragma once

#include "chart/Axis.h"
#include "chart/ChartLayout.h"
#include "chart/ZoomPan.h"

#include <QWidget>

class TLabPlot : public QWidget {
    Q_OBJECT
public:
    // The density the plots' sizes are designed at, as the lab's layout is.
    static constexpr int DesignDensity = 120;

    explicit TLabPlot(QWidget* parent = nullptr);

    // The density the plot lays itself out at: the lab's (the monitor's, or a projector zoom's);
    // the monitor's until it is set.
    void SetDensity(int density);
    int Density() const;

    // The sizes below, designed at DesignDensity, at the plot's density. The minimum keeps the
    // axes' labels and a trace readable.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    const TChartAxis& BottomAxis() const { return fBottom; }
    const TChartAxis& LeftAxis() const { return fLeft; }

    // The plot rectangle for the widget's size as it is now; the axes' pixel ranges follow it.
    QRect PlotRect();

    // The axes and their labels as last laid out by PlotRect.
    const TChartLayout& AxesLayout() const { return fLayout; }

    void SetTitles(const QString& bottom, const QString& left);
    QString BottomTitle() const { return fBottomTitle; }
    QString LeftTitle() const { return fLeftTitle; }

    // The ranges saved before the first zoom or pan, which an undo brings back.
    bool Zoomed() const { return !fZoomPan.RestoredAxisScales(); }
    const TZoomPan& ZoomPan() const { return fZoomPan; }

signals:
    // A zoom, pan, wheel notch or undo changed the ranges.
    void RangesChanged();

protected:
    // The sizes a subclass wants at DesignDensity.
    void SetDesignSizes(QSize wanted, QSize minimum);

    TChartAxis& Bottom() { return fBottom; }
    TChartAxis& Left() { return fLeft; }

    // The mouse zooms and pans from now on.
    void SetZoomable(bool zoomable) { fZoomable = zoomable; }
    // Sets both ranges afresh, forgetting any zoom or pan.
    void ResetRanges(double bottomMin, double bottomMax, double leftMin, double leftMax);
    // Called after the mouse changed the ranges, before the repaint.
    virtual void OnRangesChanged() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Draws what the plot shows inside plot, mapped through the axes; called under a clip to it.
    virtual void DrawContent(QPainter& painter, const QRect& plot) = 0;

private:
    void RangesMoved();
    // Lays the axes out in area, with label steps wide enough that no two labels touch.
    void LayOutAxes(const QRect& area);

    TChartAxis fBottom{TChartAxis::TOrientation::Horizontal};
    TChartAxis fLeft{TChartAxis::TOrientation::Vertical};
    // The zoom's other two axes, which these plots do not show.
    TChartAxis fTop{TChartAxis::TOrientation::Horizontal};
    TChartAxis fRight{TChartAxis::TOrientation::Vertical};
    TZoomPan fZoomPan{fBottom, fTop, fLeft, fRight};
    bool fZoomable = false;
    TChartLayout fLayout;
    int fDensity = 0;
    QSize fDesignSize{560, 200};
    QSize fDesignMinimum{280, 140};
    QString fBottomTitle;
    QString fLeftTitle;
};
