#include "tables/HarmonicTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Below this, relative to the largest amplitude or offset, a sum is zero.
constexpr double ZeroSum = 1e-9;

// sin(2 pi turns), exact where the angle is a whole number of quarter turns: a sine at the table's
// Nyquist frequency or aliased onto DC must come out 0 or +-1 exactly, not as rounding noise that
// the scaling would blow up to the full range.
double SinTurns(double turns) {
    const double t = turns - std::floor(turns);
    const double quarters = t * 4;
    if (quarters == std::floor(quarters)) {
        constexpr double Exact[] = {0, 1, 0, -1};
        return Exact[static_cast<int>(quarters) % 4];
    }
    return std::sin(2 * std::numbers::pi * t);
}

void RequireFinite(double value, const std::string& what) {
    if (!std::isfinite(value))
        throw std::invalid_argument(what + " must be a finite number.");
}

} // namespace

THarmonicSet SeriesHarmonics(THarmonicSeries series, int n) {
    if (n < 1 || n > THarmonicSet::Count)
        throw std::invalid_argument("The number of harmonics must be from 1 to 16; " +
                                    std::to_string(n) + " is not.");
    THarmonicSet set;
    for (int k = 1; k <= n; ++k) {
        const bool odd = k % 2 == 1;
        double& amplitude = set.amplitude[k - 1];
        double& phase = set.phaseDegrees[k - 1];
        switch (series) {
        case THarmonicSeries::Square:
            amplitude = odd ? 1.0 / k : 0;
            phase = odd ? 180 : 0;
            break;
        case THarmonicSeries::Triangle:
            amplitude = odd ? 1.0 / (k * k) : 0;
            phase = odd ? -90 : 0;
            break;
        case THarmonicSeries::Sawtooth:
            amplitude = 1.0 / k;
            phase = 180;
            break;
        }
    }
    return set;
}

TCodeTable HarmonicTable(const THarmonicSet& harmonics, int tableBits, int dacBits) {
    if (tableBits < TDesignLimits::MinTableBits || tableBits > TDesignLimits::MaxTableBits)
        throw std::invalid_argument("The table length must be a power of two from 16 to 4096.");
    if (dacBits < TDesignLimits::MinDacBits || dacBits > TDesignLimits::MaxDacBits)
        throw std::invalid_argument("DAC bits must be from 1 to 16; " + std::to_string(dacBits) +
                                    " is not.");
    RequireFinite(harmonics.dc, "The DC offset");
    for (int k = 1; k <= THarmonicSet::Count; ++k) {
        RequireFinite(harmonics.amplitude[k - 1], "Harmonic " + std::to_string(k) + "'s amplitude");
        RequireFinite(harmonics.phaseDegrees[k - 1], "Harmonic " + std::to_string(k) + "'s phase");
    }

    // Only the ratios count: dividing by the largest input keeps the sum of 17 terms finite
    // whatever they are (16 amplitudes of 1e308) and gives the threshold below a fixed scale.
    double input = std::abs(harmonics.dc);
    for (const double a : harmonics.amplitude)
        input = std::max(input, std::abs(a));
    const std::size_t length = std::size_t{1} << tableBits;
    std::vector<double> sum(length, input > 0 ? harmonics.dc / input : 0);
    for (int k = 1; k <= THarmonicSet::Count && input > 0; ++k) {
        const double amplitude = harmonics.amplitude[k - 1] / input;
        if (amplitude == 0)
            continue;
        const double phase = std::fmod(harmonics.phaseDegrees[k - 1], 360.0) / 360.0;
        for (std::size_t i = 0; i < length; ++i) {
            // k i mod L first, so that the angle stays small and whole periods come out exact.
            const auto turn = static_cast<double>((static_cast<std::size_t>(k) * i) % length);
            sum[i] += amplitude * SinTurns(turn / static_cast<double>(length) + phase);
        }
    }

    double largest = 0;
    for (const double s : sum)
        largest = std::max(largest, std::abs(s));
    // A sum that cancels to rounding noise is zero, not a wave to scale up.
    if (largest < ZeroSum)
        largest = 0;
    const double middle = (std::ldexp(1.0, dacBits) - 1) / 2;
    TCodeTable table(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double level = largest > 0 ? sum[i] / largest : 0;
        table[i] = static_cast<TDacCode>(
            std::clamp(std::floor(middle + middle * level + 0.5), 0.0, 2 * middle));
    }
    return table;
}
