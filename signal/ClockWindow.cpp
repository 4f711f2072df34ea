#include "signal/ClockWindow.h"

#include "signal/ReconstructionFilter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace {

using TState = TReconstructionFilter::TState;

// Runs the filter over `count` clocks from `first`, one code held for each.
TState Run(const TDesign& design, const TReconstructionFilter::TStretch& clock, std::uint64_t first,
           std::uint64_t count, TState state) {
    for (std::uint64_t i = 0; i < count; ++i)
        TReconstructionFilter::Advance(clock, 1, design.CodeAt(first + i), state);
    return state;
}

} // namespace

// The filter is linear, so a whole period maps the start state x to R^K x + r, where r is where a
// period from rest ends; the periodic start solves (I - R^K) x = r, R^K being the filter's own
// relaxation over K clocks. Where K is too long to run, the filter starts a warm-up before the
// window at the code it meets there, and what is left of that start-up after w clocks is
// e^{-decay w} of a jump across the codes.
TClockWindow MakeClockWindow(const TDesign& design, std::uint64_t first, std::uint64_t count,
                             int pointsPerClock) {
    TClockWindow window;
    window.first = first;
    window.codes.resize(count);
    for (std::uint64_t i = 0; i < count; ++i)
        window.codes[i] = design.CodeAt(first + i);
    if (!design.FilterCutoffHz() || pointsPerClock <= 0)
        return window;
    window.pointsPerClock = pointsPerClock;

    const TReconstructionFilter filter(*design.FilterCutoffHz() / design.ClockHz());
    const auto clock = filter.Stretch(1);
    const double decayPerClock =
        2 * std::numbers::pi * filter.CutoffPerStep() / std::numbers::sqrt2;
    // Enough clocks for a start-up to fall below 1e-12 of itself.
    const double settle = std::ceil(28 / decayPerClock);
    const std::uint64_t period = design.PeriodClocks();
    TState state;
    if (period <= ExactSteadyStateClocks && static_cast<double>(period) <= settle) {
        const TState r = Run(design, clock, first, period, {});
        const auto whole = filter.Stretch(static_cast<double>(period));
        const double a = 1 - whole.relax[0][0], b = -whole.relax[0][1];
        const double c = -whole.relax[1][0], d = 1 - whole.relax[1][1];
        const double det = a * d - b * c;
        state = {(d * r.output - b * r.slope) / det, (a * r.slope - c * r.output) / det};
    } else {
        const auto warmUp = static_cast<std::uint64_t>(
            std::min(settle, static_cast<double>(ExactSteadyStateClocks)));
        const std::uint64_t start = first - warmUp;
        state = Run(design, clock, start, warmUp, {static_cast<double>(design.CodeAt(start)), 0});
        window.settlingError = std::exp(-decayPerClock * static_cast<double>(warmUp));
    }

    std::vector<TReconstructionFilter::TStretch> within;
    for (int i = 0; i < pointsPerClock; ++i)
        within.push_back(filter.Stretch(static_cast<double>(i) / pointsPerClock));
    window.curve.reserve(count * static_cast<std::size_t>(pointsPerClock));
    for (std::uint64_t i = 0; i < count; ++i) {
        const double code = window.codes[i];
        for (const auto& stretch : within)
            window.curve.push_back(TReconstructionFilter::OutputAfter(stretch, state, code));
        TReconstructionFilter::Advance(clock, 1, code, state);
    }
    return window;
}

std::uint64_t VisitedStride(const TDesign& design) {
    const int trailing = std::countr_zero(design.TuningWord());
    const int below = design.AccumulatorBits() - design.TableBits();
    return trailing > below ? std::uint64_t{1} << (trailing - below) : 1;
}
