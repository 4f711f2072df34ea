// What a design puts out over a stretch of clocks: the DAC's codes, one a clock, and the
// reconstruction filter's output over them in steady state, as it is once the generator has run
// for ever. For drawing a window of any design, however long its period.
#pragma once

#include "signal/Design.h"

#include <cstdint>
#include <vector>

struct TClockWindow {
    // The first clock; clocks count modulo 2^64, so a window may start "before" clock 0.
    std::uint64_t first = 0;
    // The codes of clocks first, first + 1, ...
    std::vector<TDacCode> codes;
    // The filter's output at pointsPerClock evenly spaced times in each clock, from the start of
    // the first; empty without a filter.
    std::vector<double> curve;
    int pointsPerClock = 0;
    // How far from steady state the curve may lie at its start, as a fraction of the codes' full
    // range: 0 where it was solved exactly, else what is left of a start-up after the warm-up.
    double settlingError = 0;
};

// Periods up to this many clocks are solved exactly; beyond it the filter is warmed up for at most
// this many clocks before the window, which leaves e^{-decay * clocks} of its start-up.
constexpr std::uint64_t ExactSteadyStateClocks = std::uint64_t{1} << 20;

TClockWindow MakeClockWindow(const TDesign& design, std::uint64_t first, std::uint64_t count,
                             int pointsPerClock);

// Which table entries the accumulator ever addresses: every stride-th from entry 0. A tuning word
// with s trailing zero bits steps the phase in multiples of 2^s, so where s exceeds the N - P
// bits below the table's index the index moves by 2^(s - (N - P)) and skips the entries between.
std::uint64_t VisitedStride(const TDesign& design);
