// What the DAC puts out over time: its codes as stairs, and over them the reconstruction filter's
// output in steady state, for any design. A short period is shown whole; a longer one through a
// window of a few of the output's periods, which the chart's own zoom and pan move along it.
#pragma once

#include "lab/LabPlot.h"
#include "signal/ClockWindow.h"
#include "signal/Design.h"

class TOutputPlot : public TLabPlot {
    Q_OBJECT
public:
    // Wide enough for the filter's overshoot: a second-order Butterworth low-pass overshoots a
    // step by 4.3 %, so a jump across the whole range (SQR, SAW's wrap) reaches about -4.3 % and
    // 104.3 % of full scale; for 8 bits the range is -20 .. 275.
    static constexpr double LowestFraction = -20.0 / 255;
    static constexpr double HighestFraction = 275.0 / 255;
    // Curve points per clock: enough for a smooth line where the filter rings fastest.
    static constexpr int PointsPerClock = 4;
    static constexpr std::uint64_t WholePeriodClocks = 4096;
    // A longer period's window shows this many of the output's periods, within 64 ..
    // WholePeriodClocks clocks.
    static constexpr double WindowPeriods = 3;

    explicit TOutputPlot(QWidget* parent = nullptr);

    // Shows the design from its first clock, forgetting any zoom or pan.
    void SetDesign(const TDesign& design);
    // Takes the design's filter, the generator being the one shown: the view stays where it is.
    void SetFilter(const TDesign& design);

    // The clocks shown at first: the whole period, up to WholePeriodClocks and to WindowPeriods of
    // the output's periods (or 256 clocks); else that many periods, within 64 ..
    // WholePeriodClocks clocks, from clock 0.
    static std::uint64_t DefaultClocks(const TDesign& design);

    // The codes and the curve as drawn, over the clocks in view.
    const TClockWindow& Window() const { return fWindow; }

protected:
    void OnRangesChanged() override;
    void DrawContent(QPainter& painter, const QRect& plot) override;

private:
    void Compute();

    TDesign fDesign;
    TClockWindow fWindow;
};
