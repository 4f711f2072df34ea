// The exact spectrum of what a table-lookup generator (a TDesign) puts out, without a transform of
// its whole period: the period may be 2^48 clocks long, yet its strongest lines, its SFDR and its
// SINAD come from one transform of the table.
//
// Why it is exact. Write M = 2^s M' (M' odd), N' = N - s, K = 2^N' (the period in clocks) and
// B = N' - P. The codes are x[n] = f((n M') mod K) with the held table f(phi) = T[phi >> B]: the
// held table read in an order that is a permutation of its K entries. So the codes' DFT bin
// j = k M' mod K is the held table's bin k, and that bin is the table's own bin times a closed
// form:
//     F[k] = T^[k mod L] * sum_{r < 2^B} e^{-2 pi i k r / K},
//     |F[k]| = |T^[k mod L]| * |sin(pi k / L) / sin(pi k / K)|        (2^B |T^[0]| at k = 0).
// Where B < 0 (M has at least N - P trailing zero bits) nothing is truncated: the table is read
// with a stride of L / K entries and the K entries read are a table of their own.
// For one table harmonic h the magnitudes fall as k = h + m L moves away from 0, so merging one
// falling sequence per table harmonic yields the lines strongest first without listing the rest.
#pragma once

#include "signal/Design.h"

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A frequency as an exact fraction of the clock: bin / period of f_clk, and the same in hertz
// (rounded to a double; the fraction is the exact value).
struct TLineFrequency {
    std::uint64_t bin = 0;
    // The output's period in clocks, K = 2^N / gcd(M, 2^N).
    std::uint64_t period = 1;
    double hz = 0;

    // bin / period, in cycles per clock.
    double PerClock() const { return static_cast<double>(bin) / static_cast<double>(period); }
    bool operator==(const TLineFrequency&) const = default;
};

// Where a line comes from: k = harmonic + alias * L in the held table's spectrum, i.e. the line is
// the output frequency's multiple k (before it folds about f_clk / 2). alias 0 is the table's own
// harmonic `harmonic` (harmonic 1 is the fundamental, 0 is DC); alias m != 0 is a phase-truncation
// spur of that harmonic, at (harmonic + m L) times the output frequency, folded. harmonic lies in
// 0 .. L/2, alias is signed (harmonic 1, alias -1 is k = 1 - L).
// Without truncation (B < 0) alias is always 0 and harmonic is the harmonic of the entries the
// accumulator reads (which the table's harmonics h + a K, a an integer, all land on).
struct TLineOrigin {
    std::uint64_t harmonic = 0;
    std::int64_t alias = 0;

    bool IsTableHarmonic() const { return alias == 0; }
    bool operator==(const TLineOrigin&) const = default;
};

// One line of the DAC codes' spectrum, 0 .. f_clk / 2.
struct TSpectrumLine {
    TLineFrequency frequency;
    // One-sided, in DAC codes, with the time origin at clock 0: the codes contain
    // |amplitude| cos(2 pi frequency.bin n / period + arg amplitude). At DC it is the mean code
    // (real), at f_clk / 2 the real a of a (-1)^n; elsewhere twice the two-sided DFT coefficient.
    std::complex<double> amplitude;
    // The line's mean power in codes squared: |a|^2 / 2, or a^2 at DC and at f_clk / 2. The lines'
    // powers add up to the codes' mean square (Parseval).
    double power = 0;
    // 20 log10(|amplitude| / reference), the reference being the fundamental's amplitude (dBc), or
    // without a fundamental the full-scale sine's, (2^D - 1) / 2 (dBFS). Never below FloorDb.
    double levelDb = 0;
    TLineOrigin origin;

    double Magnitude() const { return std::abs(amplitude); }
};

// One line of the analog output: a line of the codes after the zero-order hold and the filter, at
// n f_clk + f (above) or n f_clk - f (mirrored) for the code line at f.
struct TAnalogLine {
    // Index of the code line in TExactSpectrum::lines.
    std::size_t line = 0;
    std::uint64_t clockMultiple = 0;
    bool mirrored = false;
    // (clockMultiple * period +- bin) / period of f_clk.
    TLineFrequency frequency;
    // One-sided, in DAC codes, as TSpectrumLine::amplitude, with the time origin at the start of
    // clock 0: the code line's amplitude (conjugated when mirrored) times the hold's
    // sinc(f / f_clk) e^{-i pi f / f_clk}; a line at f_clk / 2 gives one line per image.
    std::complex<double> held;
    // held times the filter's response H(i 2 pi f); equal to held without a filter.
    std::complex<double> output;
    // Levels of held and output relative to the same reference as the code lines.
    double heldDb = 0;
    double outputDb = 0;
};

// THD of one of the outputs: the harmonics 2 f_out, 3 f_out, ... that lie in its band (0 .. f_clk/2
// for the codes, 0 .. imageMultiple f_clk for the analog output), each at exactly a whole multiple
// of the output frequency. A harmonic that folds about f_clk / 2 onto another frequency is a spur:
// it counts in SFDR and SINAD but not here.
struct THarmonicDistortion {
    // The fundamental's amplitude in this output (codes; after hold and filter where analog).
    double fundamental = 0;
    // The highest harmonic counted, floor(band / f_out); 1 where none fits.
    std::uint64_t highestHarmonic = 1;
    // sqrt(sum of the harmonics' powers / the fundamental's power) in percent, and in dB; empty
    // without a fundamental.
    std::optional<double> thdPercent;
    std::optional<double> thdDb;
};

struct TSpectrumOptions {
    // The strongest code lines to list (fewer where the spectrum has fewer non-zero lines).
    std::size_t maxLines = 1000;
    // The analog output's band, in multiples of f_clk: the listed lines' images up to
    // imageMultiple f_clk, and the analog THD over it. 0 leaves the analog output out; more than
    // MaxImageMultiple counts as that.
    static constexpr std::uint32_t MaxImageMultiple = 16;
    std::uint32_t imageMultiple = 4;
};

struct TExactSpectrum {
    // Where a level would be minus infinity (a zero line, a missing spur).
    static constexpr double FloorDb = -400;

    double clockHz = 0;
    // f_clk M / 2^N.
    double outputHz = 0;
    // K, the period in clocks, and whether the accumulator drops phase bits below the table's
    // (B > 0); without, every entry is read in a permuted order (B = 0) or with a stride (B < 0).
    std::uint64_t periodClocks = 1;
    bool truncated = false;
    // f_out = outputBins / periodClocks of f_clk exactly (M', the tuning word's odd part), so that
    // harmonic q of the output frequency lies at bin q outputBins (before it folds).
    std::uint64_t outputBins = 1;
    // The number of line positions 0 .. f_clk / 2, K / 2 + 1; most may be zero.
    std::uint64_t linePositions = 1;

    // (2^D - 1) / 2, the amplitude of a full-scale sine in codes.
    double fullScaleAmplitude = 0;
    // Whether the fundamental (harmonic 1, alias 0, at f_out) is more than rounding noise.
    bool hasFundamental = false;
    // What levels are relative to: the fundamental's amplitude, or without one fullScaleAmplitude.
    double referenceAmplitude = 0;

    // The mean code, and the fundamental as a line, at f_out folded into 0 .. f_clk / 2 (also
    // listed among the lines when strong enough to be among the first maxLines).
    double dc = 0;
    TSpectrumLine fundamental;

    // The strongest lines, strongest first (equal magnitudes: lower frequency first); DC and the
    // fundamental included. Lines below 1e-11 of full scale are rounding noise of zero lines and
    // are left out.
    std::vector<TSpectrumLine> lines;

    // The strongest line other than DC and the fundamental, if any, and the fundamental's level
    // above it (with no fundamental: full scale's level above it). FloorDb's magnitude where there
    // is no such line.
    std::optional<TSpectrumLine> spur;
    double sfdrDb = 0;

    // Parseval: the codes' mean square equals the held table's (the entries read, each once per
    // period), totalPower = dc^2 + sum of every line's power; listedPower sums the listed lines.
    double totalPower = 0;
    double listedPower = 0;
    // Everything but DC and the fundamental: harmonics, truncation spurs and rounding together.
    double distortionPower = 0;
    // 10 log10(fundamental's power / distortionPower), and (SINAD - 1.76) / 6.02 bits; empty
    // without a fundamental. At most -FloorDb.
    std::optional<double> sinadDb;
    std::optional<double> enobBits;

    // THD of the codes themselves (band 0 .. f_clk / 2).
    THarmonicDistortion codes;

    // The analog output, empty where imageMultiple is 0: every listed line's images up to
    // imageMultiple f_clk, ordered by frequency, and the THD after the hold and after the filter
    // (equal without a filter).
    std::uint32_t imageMultiple = 0;
    std::vector<TAnalogLine> analog;
    THarmonicDistortion held;
    THarmonicDistortion output;
};

// The table's transform, T^[h] = sum_i T[i] e^{-2 pi i h i / L}: made once for a table, it serves
// every accumulator, tuning word, clock and filter.
class TTableTransform {
public:
    explicit TTableTransform(std::span<const double> table);
    explicit TTableTransform(const TCodeTable& table);

    std::size_t Length() const { return fBins.size(); }
    const std::vector<std::complex<double>>& Bins() const { return fBins; }
    const std::vector<double>& Table() const { return fTable; }

private:
    std::vector<double> fTable;
    std::vector<std::complex<double>> fBins;
};

// The exact spectrum of the design's output.
TExactSpectrum AnalyseSpectrum(const TDesign& design, const TSpectrumOptions& options = {});

// The same with the table's transform made already (it must be of the design's table), or of a
// table of real values of the design's length, such as an ideal, unrounded one; the design then
// gives everything but the values.
TExactSpectrum AnalyseSpectrum(const TDesign& design, const TTableTransform& table,
                               const TSpectrumOptions& options = {});
