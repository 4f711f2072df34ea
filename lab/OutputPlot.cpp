#include "lab/OutputPlot.h"

#include "lab/LabText.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QColor StairsColor(68, 102, 163);
const QColor CurveColor(214, 96, 24);

// The most clocks ever computed for one view; the view's width never exceeds the default window,
// which is smaller, but a plot resized to thousands of pixels should not change that.
constexpr std::uint64_t MostClocks = 1 << 16;

// One pixel column's lowest and highest value.
struct TColumn {
    double low = 0;
    double high = 0;
    bool used = false;
};

// Draws values (one per `step` of x from x0) as one vertical line per pixel column from its
// lowest to its highest value, joined to the neighbours: what a trace denser than the pixels
// looks like, at a cost bounded by the plot's width.
void DrawDense(QPainter& painter, const TChartAxis& x, const TChartAxis& y, double x0, double step,
               const auto& values, const QColor& color) {
    std::vector<TColumn> columns(static_cast<std::size_t>(std::max(1, x.Length() + 1)));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double at = x0 + static_cast<double>(i) * step;
        const auto column =
            static_cast<long long>(std::floor((at - x.Minimum()) / x.Range() * x.Length()));
        if (column < 0 || column >= static_cast<long long>(columns.size()))
            continue;
        TColumn& c = columns[static_cast<std::size_t>(column)];
        const double v = values[i];
        c.low = c.used ? std::min(c.low, v) : v;
        c.high = c.used ? std::max(c.high, v) : v;
        c.used = true;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    const TColumn* previous = nullptr;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const TColumn& c = columns[i];
        if (!c.used)
            continue;
        double low = c.low, high = c.high;
        if (previous) { // join to the neighbour, so that a jump between columns is drawn too
            low = std::min(low, previous->high);
            high = std::max(high, previous->low);
        }
        const int px = x.StartPixel() + static_cast<int>(i);
        painter.drawLine(px, y.ValueToPixel(high), px, y.ValueToPixel(low));
        previous = &c;
    }
    painter.restore();
}

} // namespace

TOutputPlot::TOutputPlot(QWidget* parent) : TLabPlot(parent) {
    setAccessibleName(QStringLiteral("Output"));
    SetTitles(QStringLiteral("Clock"), QStringLiteral("DAC code"));
    SetDesignSizes({560, 200}, {280, 140});
    SetZoomable(true);
    SetDesign(fDesign);
}

// A period is short when it is no longer than a few of the output's periods (or 256 clocks, the
// main window's) and than WholePeriodClocks: a longer one would show its stairs as a blur.
std::uint64_t TOutputPlot::DefaultClocks(const TDesign& design) {
    const std::uint64_t period = design.PeriodClocks();
    const double clocksPerPeriod = design.ClockHz() / design.OutputFrequencyHz();
    const double window = std::round(WindowPeriods * clocksPerPeriod);
    if (period <= WholePeriodClocks && static_cast<double>(period) <= std::max(256.0, window))
        return period;
    return static_cast<std::uint64_t>(
        std::clamp(window, 64.0, static_cast<double>(WholePeriodClocks)));
}

void TOutputPlot::SetDesign(const TDesign& design) {
    fDesign = design;
    const double full = design.FullScale();
    ResetRanges(0, static_cast<double>(DefaultClocks(design)), LowestFraction * full,
                HighestFraction * full);
    Compute();
    const QString span =
        design.PeriodClocks() <= WholePeriodClocks
            ? QStringLiteral("one period, %1 clocks").arg(LabText::Grouped(design.PeriodClocks()))
            : QStringLiteral("the first %1 clocks of a period of %2")
                  .arg(LabText::Grouped(DefaultClocks(design)),
                       LabText::Grouped(design.PeriodClocks()));
    setAccessibleDescription(
        QStringLiteral("The DAC's codes as stairs over %1%2")
            .arg(span, design.FilterCutoffHz()
                           ? QStringLiteral(", and over them the output of the filter")
                           : QString()));
}

void TOutputPlot::SetFilter(const TDesign& design) {
    fDesign = design;
    Compute();
}

void TOutputPlot::OnRangesChanged() {
    Compute();
}

void TOutputPlot::Compute() {
    const TChartAxis& x = BottomAxis();
    const double first = std::floor(x.Minimum());
    const double count = std::min(std::ceil(x.Maximum()) - first, static_cast<double>(MostClocks));
    // Clocks count modulo 2^64 (the design's codes repeat long before), so one before clock 0 is
    // clock 2^64 - 1.
    const auto start = static_cast<std::uint64_t>(static_cast<std::int64_t>(first));
    fWindow = MakeClockWindow(fDesign, start, static_cast<std::uint64_t>(std::max(0.0, count)),
                              PointsPerClock);
    update();
}

void TOutputPlot::DrawContent(QPainter& painter, const QRect& plot) {
    const TChartAxis& x = BottomAxis();
    const TChartAxis& y = LeftAxis();
    const double first = static_cast<double>(static_cast<std::int64_t>(fWindow.first));
    const auto at = [&](double clocks, double code) {
        const double px = x.StartPixel() + (clocks - x.Minimum()) / x.Range() * x.Length();
        const double py = y.EndPixel() - (code - y.Minimum()) / y.Range() * y.Length();
        return QPointF(px, py);
    };
    const std::size_t count = fWindow.codes.size();
    // Stairs at least two pixels a clock are drawn as they are; denser ones as columns.
    if (static_cast<double>(count) * 2 <= plot.width()) {
        QPolygonF stairs;
        stairs.reserve(static_cast<qsizetype>(2 * count));
        for (std::size_t n = 0; n < count; ++n) {
            const double t = first + static_cast<double>(n);
            stairs << at(t, fWindow.codes[n]) << at(t + 1, fWindow.codes[n]);
        }
        painter.setPen(QPen(StairsColor, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawPolyline(stairs);
    } else {
        DrawDense(painter, x, y, first, 1, fWindow.codes, StairsColor);
    }

    if (fWindow.curve.empty())
        return;
    const double step = 1.0 / fWindow.pointsPerClock;
    if (static_cast<double>(fWindow.curve.size()) <= 2.0 * plot.width()) {
        QPolygonF curve;
        curve.reserve(static_cast<qsizetype>(fWindow.curve.size()));
        for (std::size_t i = 0; i < fWindow.curve.size(); ++i)
            curve << at(first + static_cast<double>(i) * step, fWindow.curve[i]);
        painter.setPen(QPen(CurveColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(curve);
    } else {
        DrawDense(painter, x, y, first, step, fWindow.curve, CurveColor);
    }
}
