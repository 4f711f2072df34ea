// A table built from harmonics: the sum of sines of harmonics 1..16 and a DC offset, sampled at the
// table's entries and fitted into the DAC's range. Plain C++.
#pragma once

#include "signal/Design.h"

#include <array>

struct THarmonicSet {
    static constexpr int Count = 16;
    // Harmonic k's amplitude at [k - 1], in any unit, the same for all and for the DC offset; only
    // their ratios shape the table. Negative amplitudes are sines turned over.
    std::array<double, Count> amplitude{};
    // Harmonic k's phase at [k - 1], in degrees: harmonic k is amplitude sin(k x + phase).
    std::array<double, Count> phaseDegrees{};
    double dc = 0;

    bool operator==(const THarmonicSet&) const = default;
};

// The textbook series, each from its first n harmonics (harmonics 1..n, 1 <= n <= 16), with the
// fundamental's amplitude 1 and each in the phase of the table of the same name, so that 16
// harmonics look like SQR, TRI or SAW with the Gibbs overshoot at their jumps:
// - square: odd harmonics k at 1/k, turned over (SQR is low in its first half);
// - triangle: odd harmonics k at 1/k^2, phase -90 degrees (TRI starts at its lowest);
// - sawtooth: every harmonic k at 1/k, turned over (SAW rises across the table).
enum class THarmonicSeries { Square, Triangle, Sawtooth };
THarmonicSet SeriesHarmonics(THarmonicSeries series, int n);

// The table of 2^tableBits entries for a dacBits-bit DAC whose entry i is the sum
// s(i) = dc + sum_k amplitude[k-1] sin(2 pi k i / L + phase[k-1]), placed so that s = 0 is
// mid-scale, (2^D - 1) / 2, and scaled as large as it goes without clipping: the entry farthest
// from zero lands on code 0 or 2^D - 1. Zero stays at mid-scale so that the DC offset keeps its
// meaning: a positive offset lifts the wave above the middle of the range, and a sum that never
// goes negative stays in the upper half. A sum that is zero everywhere (within 10^-9 of the largest
// amplitude or offset) is a flat table at mid-scale, and a constant c at the rail of c's sign.
// Codes are rounded to the nearest. Throws std::invalid_argument for an amplitude, phase or offset
// that is not a finite number, or a tableBits or dacBits outside TDesignLimits.
TCodeTable HarmonicTable(const THarmonicSet& harmonics, int tableBits, int dacBits);
