// One period of the DAC's output after the reconstruction filter, in steady state: the codes
// repeated for ever, as the filter sees them once every start-up transient has died away.
#pragma once

#include "engine/WaveTables.h"
#include "signal/Design.h"
#include "signal/ReconstructionFilter.h"

#include <cstdint>
#include <span>
#include <vector>

class TReconstruction {
public:
    // The longest period a design may have here: the filter runs through it once, step by step.
    static constexpr std::uint64_t MaxPeriodClocks = std::uint64_t{1} << 22;

    // One period of codes, any length, through the filter at cutoffPerStep of the step rate.
    TReconstruction(std::span<const double> period, double cutoffPerStep);

    // The design's output over one period through its filter. Throws std::invalid_argument for a
    // design without a filter or with a period longer than MaxPeriodClocks.
    explicit TReconstruction(const TDesign& design);

    // The main window's generator, its table read one entry a step, through the filter at
    // cutoffPerStep of the step rate.
    TReconstruction(const TWaveTable& table, double cutoffPerStep);

    // The period in steps (clocks).
    std::size_t Period() const { return fCodes.size(); }

    // The filtered output at `steps` after the start of step 0, for 0 <= steps <= Period().
    double At(double steps) const;

    // The filtered output at pointsPerStep evenly spaced times per step, starting at the start of
    // step 0: Period() * pointsPerStep values in codes, for drawing over the stairs.
    std::vector<double> Curve(int pointsPerStep) const;

    // The filter's state at the start of each step.
    const std::vector<TReconstructionFilter::TState>& StepStates() const { return fStates; }

    const TReconstructionFilter& Filter() const { return fFilter; }

private:
    std::vector<double> fCodes;
    TReconstructionFilter fFilter;
    std::vector<TReconstructionFilter::TState> fStates;
};
