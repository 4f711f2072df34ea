/*
 * Tests a TChart whose adds, clears and axis changes only mark it, so that the next paint does one
 * coalesced redraw: a full one, or a partial one limited to the columns a step touches. ShownChart
 * gives a shown, painted chart with nothing pending, and UnpaintedChart gives one that only Render
 * ever draws. Described turns a layout into lines of text so that two layouts can be compared with
 * QCOMPARE. FreshlyLaidOut copies the chart's axes into a new TChartLayout to give the layout
 * those lines should match. PaintRegions counts the paint events the window gets and collects
 * their regions.
 */
#include "chart/AxisPainter.h"
#include "chart/Chart.h"
#include "chart/ChartLayout.h"
#include "chart/TraceRenderer.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <memory>
#include <utility>

namespace {

// A chart shown on the offscreen screen, painted once, with a short trace.
struct ShownChart {
    std::unique_ptr<TChart> chart = std::make_unique<TChart>();
    ShownChart() {
        chart->resize(600, 300);
        // The ten points added below sit at X 0..9 with Y 0, 20, ..., 180, inside both ranges.
        // Several tests rely on this, such as the last point being at X 9.
        chart->LeftAxis().StoreRange(0, 255);
        chart->BottomAxis().StoreRange(0, 100);
        for (int i = 0; i < 10; ++i)
            chart->Series().AddY(i * 20);
        chart->show();
        // Waiting for the exposure and then for the pending redraw to clear means each test starts
        // from a painted Picture with nothing pending, so the redraw counters it reads move only
        // because of what the test does.
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        QTRY_VERIFY(!chart->RedrawPending());
    }
    TChart* operator->() const { return chart.get(); }
};

// A chart that has never been painted, with `points` points and the given bottom range.
struct UnpaintedChart {
    TChart chart;
    // Never shown, so no paint event ever arrives; each test draws it by calling Render into an
    // image of its own.
    UnpaintedChart(QSize size, double bottomMin, double bottomMax, int points) {
        chart.resize(size);
        chart.LeftAxis().StoreRange(0, 255);
        chart.BottomAxis().StoreRange(bottomMin, bottomMax);
        for (int i = 0; i < points; ++i)
            chart.Series().AddY(i % 256);
    }
};

// Everything of a layout that the painting and the mouse go by: the plot rectangle, both axes'
// pixel ranges, then their labels and minor ticks.
QStringList Described(const TChartLayout& layout, const TChartAxis& bottom,
                      const TChartAxis& left) {
    // The lines come out in a fixed order: plot, bottom pixels, left pixels, bottom labels, left
    // labels. That is why described[3] further down is the bottom axis's labelling.
    QStringList lines;
    const QRect plot = layout.PlotRect();
    lines << QStringLiteral("plot %1,%2 %3x%4")
                 .arg(plot.left())
                 .arg(plot.top())
                 .arg(plot.width())
                 .arg(plot.height());
    for (const TChartAxis* axis : {&bottom, &left})
        lines << QStringLiteral("pixels %1..%2").arg(axis->StartPixel()).arg(axis->EndPixel());
    for (const TChartLayout::TAxis* axis : {&layout.Bottom(), &layout.Left()}) {
        QString line = QStringLiteral("labels");
        for (const TChartLayout::TLabel& label : axis->labels)
            line += QStringLiteral(" %1@%2").arg(label.text).arg(label.pixel);
        line += QStringLiteral("; minor");
        for (int pixel : axis->minorTicks)
            line += QStringLiteral(" %1").arg(pixel);
        lines << line;
    }
    return lines;
}

QStringList Described(TChart& chart) {
    return Described(chart.Layout(), chart.BottomAxis(), chart.LeftAxis());
}

// The layout worked out afresh for the chart's present state, inside its 1-pixel bevel.
QStringList FreshlyLaidOut(TChart& chart) {
    // Only the range, Increment and Visible are copied. If the layout comes to depend on another
    // property of an axis, copy it here too, or the fresh layout will differ from the kept one for
    // a reason that is not a fault.
    TChartAxis bottom{TChartAxis::TOrientation::Horizontal};
    TChartAxis left{TChartAxis::TOrientation::Vertical};
    for (auto [copy, axis] :
         {std::pair{&bottom, &chart.BottomAxis()}, {&left, &chart.LeftAxis()}}) {
        copy->StoreRange(axis->Minimum(), axis->Maximum());
        copy->Increment = axis->Increment;
        copy->Visible = axis->Visible;
    }
    TChartLayout layout;
    // The rectangle leaves out the 1-pixel bevel: a 600x300 chart is laid out in 598x298 at (1,
    // 1). The point count is passed because the labelling depends on the trace's length.
    layout.Update(chart.rect().adjusted(1, 1, -1, -1), chart.logicalDpiY(), bottom, left,
                  chart.Series().Count());
    return Described(layout, bottom, left);
}

enum class TLayoutChange { TraceGrows, Zoom, Resize, Increment, BottomHidden };

// What happens to the shown chart of ShownChart before its next paint.
enum class TTraceChange {
    OneStep,
    StepsBeforeAPaint,
    StepBeyondTheEdge,
    StepAndZoom,
    ClearAndStep
};

// The region of every paint of a widget.
struct PaintRegions : QObject {
    // The union of every paint's region, so a test can bound where a redraw was handed to the
    // window.
    QRegion painted;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        // Returning false lets the chart handle each paint as usual, so watching does not change
        // what is drawn.
        return false;
    }
};

enum class TAxisChange {
    SameMaximum,
    NewMaximum,
    SameMinMax,
    NewMinMaxMaximumOnly,
    StoreSame,
    Scroll
};

} // namespace

Q_DECLARE_METATYPE(TAxisChange)
Q_DECLARE_METATYPE(TLayoutChange)
Q_DECLARE_METATYPE(TTraceChange)

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void requestsCoalesceIntoOneRedraw();
    void paintWithNothingPendingRedrawsNothing();
    void stepsRedrawTheirColumnsAlone_data();
    void stepsRedrawTheirColumnsAlone();
    void axisChangesRequestARedraw_data();
    void axisChangesRequestARedraw();
    void redrawPaintsBackgroundBevelAxesAndTrace();
    void tooSmallForItsBandsStillDraws_data();
    void tooSmallForItsBandsStillDraws();
    void fullRedrawIsWhatAPainterDrawsLayerByLayer_data();
    void fullRedrawIsWhatAPainterDrawsLayerByLayer();
    void laidOutWithoutAPaint();
    void keptLayoutFollowsEveryChange_data();
    void keptLayoutFollowsEveryChange();
};

void TestChart::requestsCoalesceIntoOneRedraw() {
    ShownChart c;
    // 500 adds, a clear, an add and an axis change must leave exactly one full redraw for the next
    // paint, and none before it.
    const long long before = c->FullRedrawCount();
    for (int i = 0; i < 500; ++i)
        c->Series().AddY(i % 256);
    c->Series().Clear();
    c->Series().AddY(7);
    c->BottomAxis().SetMaximum(200);
    // Nothing is drawn inside an add, a clear or an axis change: they only mark the chart.
    QCOMPARE(c->FullRedrawCount(), before);
    QVERIFY(c->RedrawPending());
    // QTRY_VERIFY runs the event loop until the pending redraw has been painted.
    QTRY_VERIFY(!c->RedrawPending());
    QCOMPARE(c->FullRedrawCount(), before + 1);
}

void TestChart::paintWithNothingPendingRedrawsNothing() {
    ShownChart c;
    const long long before = c->FullRedrawCount();
    const QImage picture = c->Picture();
    c->repaint(); // as when the window is uncovered
    QCOMPARE(c->FullRedrawCount(), before);
    QCOMPARE(c->Picture(), picture);
    // The grab is converted because the window's pixels can come back in another format than the
    // picture's.
    QCOMPARE(c->grab().toImage().convertToFormat(picture.format()), picture);
}

void TestChart::stepsRedrawTheirColumnsAlone_data() {
    QTest::addColumn<TTraceChange>("change");
    QTest::addColumn<int>("full");    // full redraws at the next paint
    QTest::addColumn<int>("partial"); // partial ones
    QTest::newRow("one step") << TTraceChange::OneStep << 0 << 1;
    QTest::newRow("five steps before a paint: one redraw")
        << TTraceChange::StepsBeforeAPaint << 0 << 1;
    // With the bottom axis at 0..5, the points at X 6..9 already lie beyond the right edge. The
    // new point at X 10 therefore inks nothing, and no redraw of either kind is asked for.
    QTest::newRow("a step past the first point beyond the right edge: none")
        << TTraceChange::StepBeyondTheEdge << 0 << 0;
    QTest::newRow("a step and a zoom: one full redraw") << TTraceChange::StepAndZoom << 1 << 0;
    QTest::newRow("a clear and a step: one full redraw") << TTraceChange::ClearAndStep << 1 << 0;
}

void TestChart::stepsRedrawTheirColumnsAlone() {
    QFETCH(TTraceChange, change);
    QFETCH(int, full);
    QFETCH(int, partial);
    ShownChart c;
    TChartSeries& series = c->Series();
    if (change == TTraceChange::StepBeyondTheEdge) {
        // This range change brings a full redraw of its own. It is waited out before the counters
        // are read, so that redraw is not counted against the step.
        c->BottomAxis().SetMaximum(5);
        QTRY_VERIFY(!c->RedrawPending());
    }
    PaintRegions regions;
    c->installEventFilter(&regions);
    const long long fullBefore = c->FullRedrawCount();
    const long long partialBefore = c->PartialRedrawCount();
    switch (change) {
    case TTraceChange::OneStep:
    case TTraceChange::StepBeyondTheEdge:
        series.AddY(200);
        break;
    case TTraceChange::StepsBeforeAPaint:
        for (int i = 0; i < 5; ++i)
            series.AddY(250 - i * 40);
        break;
    case TTraceChange::StepAndZoom:
        series.AddY(200);
        c->LeftAxis().SetMinMax(10, 200);
        break;
    case TTraceChange::ClearAndStep:
        series.Clear();
        series.AddY(20);
        series.AddY(200);
        break;
    }
    // A redraw is pending exactly when the row expects one of either kind.
    QCOMPARE(c->RedrawPending(), full + partial > 0);
    QTRY_VERIFY(!c->RedrawPending());
    QCOMPARE(c->FullRedrawCount() - fullBefore, full);
    QCOMPARE(c->PartialRedrawCount() - partialBefore, partial);
    QImage fresh(c->size(), QImage::Format_RGB32);
    // Whichever redraws ran, the kept picture must equal a full Render of the same state. A
    // partial redraw that leaves stale pixels fails here.
    c->Render(fresh);
    QCOMPARE(c->Picture(), fresh);
    if (partial > 0) {
        // Handed to the window: the columns from the last point before to the newest, with the
        // pen's reach either side, and only around the rows the stairs ink.
        QCOMPARE(regions.paints, 1);
        const QRect handed = regions.painted.boundingRect();
        // The last point before the step is at X 9. One step adds X 10, and five steps add X
        // 10..14, so the handed region must lie between those columns, give or take the pen's 3
        // pixels.
        const int stairs = change == TTraceChange::OneStep ? 1 : 5;
        QVERIFY(handed.left() >= c->BottomAxis().ValueToPixel(9) - 3);
        QVERIFY(handed.right() <= c->BottomAxis().ValueToPixel(9 + stairs) + 3);
        // Only the rows the new stairs ink are handed over, never the whole plot height.
        QVERIFY(handed.height() < c->PlotRect().height());
    }
}

void TestChart::axisChangesRequestARedraw_data() {
    QTest::addColumn<TAxisChange>("change");
    QTest::addColumn<bool>("requested");
    QTest::newRow("the maximum it already has") << TAxisChange::SameMaximum << false;
    QTest::newRow("a new maximum") << TAxisChange::NewMaximum << true;
    QTest::newRow("SetMinMax to the range it has") << TAxisChange::SameMinMax << false;
    QTest::newRow("SetMinMax moving one end") << TAxisChange::NewMinMaxMaximumOnly << true;
    QTest::newRow("restoring the range it has") << TAxisChange::StoreSame << false;
    QTest::newRow("a wheel scroll, even by 0") << TAxisChange::Scroll << true;
}

void TestChart::axisChangesRequestARedraw() {
    QFETCH(TAxisChange, change);
    QFETCH(bool, requested);
    ShownChart c;
    TChartAxis& axis = c->BottomAxis();
    switch (change) {
    case TAxisChange::SameMaximum:
        axis.SetMaximum(100);
        break;
    case TAxisChange::NewMaximum:
        axis.SetMaximum(150);
        break;
    case TAxisChange::SameMinMax:
        // The ends are given high first. The row expects this to count as the present 0..100
        // range, so no redraw is asked for.
        axis.SetMinMax(100, 0);
        break;
    case TAxisChange::NewMinMaxMaximumOnly:
        axis.SetMinMax(0, 50);
        break;
    case TAxisChange::StoreSame:
        axis.StoreRange(0, 100);
        break;
    case TAxisChange::Scroll:
        // Unlike the setters, a scroll asks for a redraw even when it moves the range by nothing.
        axis.Scroll(0);
        break;
    }
    // Checked at once, before the event loop can run the redraw and clear the flag.
    QCOMPARE(c->RedrawPending(), requested);
}

void TestChart::redrawPaintsBackgroundBevelAxesAndTrace() {
    ShownChart c;
    const QImage& p = c->Picture();
    const QRect plot = c->PlotRect();
    QCOMPARE(p.size(), c->size());
    // The bevel: white along the top and left edges, (160, 160, 160) along the right and bottom
    // edges, and the window colour inside it.
    QCOMPARE(QColor(p.pixel(0, 10)), QColor(255, 255, 255));
    QCOMPARE(QColor(p.pixel(10, 0)), QColor(255, 255, 255));
    QCOMPARE(QColor(p.pixel(p.width() - 1, 10)), QColor(160, 160, 160));
    QCOMPARE(QColor(p.pixel(10, p.height() - 1)), QColor(160, 160, 160));
    QCOMPARE(QColor(p.pixel(5, 5)), c->palette().color(QPalette::Window));
    // The axis lines along the plot rectangle's left and bottom edges, under the trace.
    QCOMPARE(QColor(p.pixel(plot.left(), plot.center().y())), QColor(Qt::black));
    QCOMPARE(QColor(p.pixel(plot.right() - 5, plot.bottom())), QColor(Qt::black));
    // The trace's first level, at Y = 0 from X = 0 to X = 1, lies on the bottom edge.
    const int x1 = c->BottomAxis().ValueToPixel(1);
    // The pixel midway between X 0 and X 1 on the bottom row, one column right of the exact
    // middle, belongs to the trace's first level.
    QCOMPARE(p.pixel((plot.left() + x1) / 2 + 1, plot.bottom()), TraceStyle::Color);
}

void TestChart::tooSmallForItsBandsStillDraws_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("narrower than the left band") << QSize(30, 200);
    QTest::newRow("lower than the bottom band") << QSize(400, 20);
}

void TestChart::tooSmallForItsBandsStillDraws() {
    QFETCH(QSize, size);
    TChart chart;
    chart.resize(size);
    chart.BottomAxis().StoreRange(0, 255);
    chart.LeftAxis().StoreRange(0, 255);
    // 300 points in a chart smaller than its label bands. Render must still do its one full redraw
    // without the bands' sizes making the plot unusable.
    for (int i = 0; i < 300; ++i)
        chart.Series().AddY(i % 256);
    QImage image(size, QImage::Format_RGB32);
    chart.Render(image);
    QCOMPARE(chart.FullRedrawCount(), 1);
}

// The full redraw writes a block of rows at a time, every layer of it before the next block; a
// painter filling the whole picture layer after layer, the labels before the trace, draws the
// same pixels.
void TestChart::fullRedrawIsWhatAPainterDrawsLayerByLayer_data() {
    QTest::addColumn<QSize>("size");
    // QRectF(QPointF(0, 0), QPointF(255, 255)) gives 0..255 on both axes: left and right are the
    // bottom axis's ends, and top and bottom are the left axis's.
    QTest::addColumn<QRectF>("range"); // bottom axis from left to right, left from top to bottom
    QTest::addColumn<int>("points");
    QTest::newRow("design size, 256 points")
        << QSize(1177, 448) << QRectF(QPointF(0, 0), QPointF(255, 255)) << 256;
    QTest::newRow("4K, 10000 points across")
        << QSize(3840, 1500) << QRectF(QPointF(0, 0), QPointF(10000, 255)) << 10000;
    QTest::newRow("4K, zoomed into both axes")
        << QSize(3840, 1500) << QRectF(QPointF(100.3, 60.25), QPointF(160.7, 200.5)) << 1000;
    QTest::newRow("panned: Samples leave the top and bottom, points the left")
        << QSize(1177, 448) << QRectF(QPointF(-37.5, 40), QPointF(217.5, 295)) << 600;
    QTest::newRow("narrower than the left band")
        << QSize(30, 200) << QRectF(QPointF(0, 0), QPointF(255, 255)) << 300;
    QTest::newRow("lower than the bottom band")
        << QSize(400, 20) << QRectF(QPointF(0, 0), QPointF(255, 255)) << 300;
    QTest::newRow("three pixels square")
        << QSize(3, 3) << QRectF(QPointF(0, 0), QPointF(255, 255)) << 300;
}

void TestChart::fullRedrawIsWhatAPainterDrawsLayerByLayer() {
    QFETCH(QSize, size);
    QFETCH(QRectF, range);
    QFETCH(int, points);
    UnpaintedChart c(size, range.left(), range.right(), points);
    // Replaces the 0..255 left range that UnpaintedChart stores.
    c.chart.LeftAxis().StoreRange(range.top(), range.bottom());
    QImage drawn(size, QImage::Format_RGB32);
    c.chart.Render(drawn);

    QImage painted(size, QImage::Format_RGB32);
    {
        QPainter painter(&painted);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const TRectFill& fill : c.chart.FillsUnderTrace())
            painter.fillRect(fill.pixels, QColor::fromRgb(fill.color));
        DrawAxisLabels(painter, c.chart.Layout());
    }
    DrawTrace(painted, c.chart.PlotRect(), c.chart.Series(), c.chart.BottomAxis(),
              c.chart.LeftAxis());

    int differing = 0;
    QPoint first;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (drawn.pixel(x, y) != painted.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                                            .arg(differing)
                                            .arg(first.x())
                                            .arg(first.y())));
}

void TestChart::laidOutWithoutAPaint() {
    UnpaintedChart c(QSize(600, 300), 0, 100, 10);
    // No paint has happened yet, so this layout is worked out on demand. It must already be the
    // one FreshlyLaidOut gives.
    const QStringList before = Described(c.chart);
    QCOMPARE(before, FreshlyLaidOut(c.chart));
    QImage image(c.chart.size(), QImage::Format_RGB32);
    c.chart.Render(image);
    QCOMPARE(Described(c.chart), before); // the paint drew the layout there was, and kept it
    // The top and right axes follow the plot rectangle too: the top starts at its left edge, and
    // the right axis ends at its bottom row.
    QCOMPARE(c.chart.TopAxis().StartPixel(), c.chart.PlotRect().left());
    QCOMPARE(c.chart.RightAxis().EndPixel(), c.chart.PlotRect().bottom());
}

void TestChart::keptLayoutFollowsEveryChange_data() {
    QTest::addColumn<TLayoutChange>("change");
    // 0..5 is labelled at whole steps while the trace is short, and more finely past some count.
    QTest::newRow("the trace grows point by point past the short-trace limit")
        << TLayoutChange::TraceGrows;
    QTest::newRow("a zoom") << TLayoutChange::Zoom;
    QTest::newRow("a resize") << TLayoutChange::Resize;
    QTest::newRow("a label increment") << TLayoutChange::Increment;
    QTest::newRow("the bottom axis hidden") << TLayoutChange::BottomHidden;
}

// The layout a chart keeps through a change is the one worked out afresh for the same state.
void TestChart::keptLayoutFollowsEveryChange() {
    QFETCH(TLayoutChange, change);
    // A 0..5 bottom range and a single point, so the bottom labelling starts at whole steps.
    UnpaintedChart kept(QSize(1177, 448), 0, 5, 1);
    (void)kept.chart.Layout();
    switch (change) {
    case TLayoutChange::TraceGrows: {
        QSet<QString> labellings;
        // The layout is compared after each of the 80 adds, so a point count where the kept layout
        // falls behind is caught at that very add.
        for (int i = 0; i < 80; ++i) {
            kept.chart.Series().AddY(i);
            const QStringList described = Described(kept.chart);
            QCOMPARE(described, FreshlyLaidOut(kept.chart));
            // Entry 3 is the bottom axis's labels. Exactly two distinct labellings show that the
            // labelling changes once, and at a point the kept layout follows.
            labellings << described[3];
        }
        QCOMPARE(labellings.size(), 2); // whole steps, then finer ones
        return;
    }
    case TLayoutChange::Zoom:
        kept.chart.BottomAxis().SetMinMax(-37.5, 217.5);
        kept.chart.LeftAxis().SetMinMax(7.65, 262.65);
        break;
    case TLayoutChange::Resize:
        kept.chart.resize(700, 300);
        break;
    case TLayoutChange::Increment:
        kept.chart.BottomAxis().Increment = 0.5;
        break;
    case TLayoutChange::BottomHidden:
        kept.chart.BottomAxis().Visible = false;
        break;
    }
    // Each single change must leave the kept layout equal to a fresh one for the new state.
    QCOMPARE(Described(kept.chart), FreshlyLaidOut(kept.chart));
}

QTEST_MAIN(TestChart)
#include "tst_chart.moc"
