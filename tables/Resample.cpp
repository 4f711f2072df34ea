/*
 * Resamples one period of a wave to another length, and moves a code table to another length and
 * DAC width. To grow, each output point is read off the straight line between two neighbouring
 * values, the last value joining the first. To shrink, that line is averaged over a window of
 * width n / length centred on each point. Each average is a difference of two values of a running
 * integral, so each output point costs a fixed amount of work. ResizedTable turns codes into
 * doubles, resamples them, and rounds and clamps them into the new code range.
 */
#include "tables/Resample.h"

#include <algorithm>
#include <cmath>

namespace {

// The integral from 0 to x of the line through the values, x in 0..n. prefix[k] holds the integral
// from 0 to k.
double Integral(std::span<const double> values, const std::vector<double>& prefix, double x) {
    const std::size_t n = values.size();
    // A rounding error may put x a hair outside 0..n, which the cast below must not see.
    x = std::clamp(x, 0.0, static_cast<double>(n));
    // Capping k at n - 1 lets x == n land in the last segment with f = 1, which gives prefix[n -
    // 1] + (a + b) / 2 = prefix[n].
    const auto k = std::min(static_cast<std::size_t>(x), n - 1);
    const double f = x - static_cast<double>(k);
    const double a = values[k];
    const double b = values[(k + 1) % n];
    // This is the integral of a + t(b - a) for t from 0 to f. For a = 2, b = 4, f = 0.5 it adds 1
    // + 0.25 = 1.25 to prefix[k].
    return prefix[k] + f * a + f * f * (b - a) / 2;
}

// The same over any x, the line repeating with period n.
double PeriodicIntegral(std::span<const double> values, const std::vector<double>& prefix,
                        double x) {
    const double n = static_cast<double>(values.size());
    // x can be negative: the first entry's window starts at -step / 2. For n = 8 and x = -1,
    // periods is -1, so the result is -prefix[8] + Integral(7), the whole period taken away from
    // the integral up to 7.
    const double periods = std::floor(x / n);
    return periods * prefix.back() + Integral(values, prefix, x - periods * n);
}

} // namespace

std::vector<double> ResamplePeriodic(std::span<const double> values, std::size_t length) {
    const std::size_t n = values.size();
    if (n == length)
        return {values.begin(), values.end()};
    // With no values and a nonzero length, the result is all zeros; the same length, even zero,
    // was returned as a copy above.
    if (n == 0)
        return std::vector<double>(length, 0.0);
    const double step = static_cast<double>(n) / static_cast<double>(length);
    std::vector<double> out(length);
    // A step below 1 means growing. For n = 4 and length = 8, step is 0.5, and j = 3 reads x =
    // 1.5: halfway between values[1] and values[2].
    if (step < 1) {
        for (std::size_t j = 0; j < length; ++j) {
            const double x = static_cast<double>(j) * step;
            const auto k = std::min(static_cast<std::size_t>(x), n - 1);
            const double f = x - static_cast<double>(k);
            out[j] = values[k] + f * (values[(k + 1) % n] - values[k]);
        }
        return out;
    }
    std::vector<double> prefix(n + 1, 0.0);
    for (std::size_t k = 0; k < n; ++k)
        prefix[k + 1] = prefix[k] + (values[k] + values[(k + 1) % n]) / 2;
    for (std::size_t j = 0; j < length; ++j) {
        const double centre = static_cast<double>(j) * step;
        const double from = centre - step / 2;
        const double to = centre + step / 2;
        out[j] =
            (PeriodicIntegral(values, prefix, to) - PeriodicIntegral(values, prefix, from)) / step;
    }
    return out;
}

TCodeTable ResizedTable(const TCodeTable& table, int fromDacBits, std::size_t length, int dacBits) {
    // With 8 bits to 10 bits, fromFull is 255 and full is 1023, so code 128 becomes floor(513.5 +
    // 0.5) = 514.
    const double fromFull = std::ldexp(1.0, fromDacBits) - 1;
    const double full = std::ldexp(1.0, dacBits) - 1;
    const std::vector<double> values(table.begin(), table.end());
    const std::vector<double> resampled = ResamplePeriodic(values, length);
    TCodeTable out(length);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<TDacCode>(
            std::clamp(std::floor(resampled[i] * full / fromFull + 0.5), 0.0, full));
    return out;
}
