#include "signal/Reconstruction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using TState = TReconstructionFilter::TState;

// One pass over the period from `start`; returns the state after the last step.
TState RunPeriod(std::span<const double> codes, const TReconstructionFilter::TStretch& step,
                 TState start, std::vector<TState>* states) {
    TState state = start;
    for (std::size_t n = 0; n < codes.size(); ++n) {
        if (states)
            (*states)[n] = state;
        TReconstructionFilter::Advance(step, 1, codes[n], state);
    }
    return state;
}

std::vector<double> DesignPeriod(const TDesign& design) {
    if (!design.FilterCutoffHz())
        throw std::invalid_argument("The design has no filter to reconstruct with.");
    const std::uint64_t period = design.PeriodClocks();
    if (period > TReconstruction::MaxPeriodClocks)
        throw std::invalid_argument("The design's period of " + std::to_string(period) +
                                    " clocks is longer than " +
                                    std::to_string(TReconstruction::MaxPeriodClocks) + ".");
    std::vector<double> codes(period);
    for (std::uint64_t n = 0; n < period; ++n)
        codes[n] = design.CodeAt(n);
    return codes;
}

} // namespace

// The filter is linear, so a period maps the start state x to P^K x + r, where r is where a
// period from rest ends. The periodic start solves (I - P^K) x = r; P^K is the filter's own
// relaxation over K steps, taken from its closed form rather than as a power.
TReconstruction::TReconstruction(std::span<const double> period, double cutoffPerStep)
    : fCodes(period.begin(), period.end()), fFilter(cutoffPerStep), fStates(period.size()) {
    const auto step = fFilter.Stretch(1);
    const TState r = RunPeriod(fCodes, step, {}, nullptr);
    const auto whole = fFilter.Stretch(static_cast<double>(fCodes.size()));
    const double a = 1 - whole.relax[0][0], b = -whole.relax[0][1];
    const double c = -whole.relax[1][0], d = 1 - whole.relax[1][1];
    const double det = a * d - b * c;
    const TState start{(d * r.output - b * r.slope) / det, (a * r.slope - c * r.output) / det};
    RunPeriod(fCodes, step, start, &fStates);
}

TReconstruction::TReconstruction(const TDesign& design)
    : TReconstruction(DesignPeriod(design), *design.FilterCutoffHz() / design.ClockHz()) {}

TReconstruction::TReconstruction(const TWaveTable& table, double cutoffPerStep)
    : TReconstruction([&] {
          TDesignFields fields = TDesign::MainWindow(table, 1).Fields();
          fields.filterCutoffHz = cutoffPerStep;
          return TDesign(fields);
      }()) {}

double TReconstruction::At(double steps) const {
    const auto last = static_cast<double>(fCodes.size() - 1);
    const auto n = static_cast<std::size_t>(std::clamp(std::floor(steps), 0.0, last));
    return TReconstructionFilter::OutputAfter(fFilter.Stretch(steps - static_cast<double>(n)),
                                              fStates[n], fCodes[n]);
}

std::vector<double> TReconstruction::Curve(int pointsPerStep) const {
    std::vector<double> curve;
    if (pointsPerStep <= 0)
        return curve;
    curve.reserve(fCodes.size() * static_cast<std::size_t>(pointsPerStep));
    std::vector<TReconstructionFilter::TStretch> within;
    for (int i = 0; i < pointsPerStep; ++i)
        within.push_back(fFilter.Stretch(static_cast<double>(i) / pointsPerStep));
    for (std::size_t n = 0; n < fCodes.size(); ++n) {
        for (const auto& s : within)
            curve.push_back(TReconstructionFilter::OutputAfter(s, fStates[n], fCodes[n]));
    }
    return curve;
}
