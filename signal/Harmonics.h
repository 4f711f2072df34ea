// The lab's harmonic bars: the first harmonics of the output frequency in what the DAC holds (or
// the filter puts out), read from a design's exact spectrum, with the THD that spectrum counts.
// The main window's generator is the design {its table, 256 x 8 bits, N = 8, M = 1}.
#pragma once

#include "engine/WaveTables.h"
#include "signal/ReconstructionFilter.h"
#include "signal/Spectrum.h"

#include <array>
#include <cstdint>
#include <optional>

struct TSpectrum {
    static constexpr int ShownHarmonics = 32;
    // Levels below this are shown as this, so that an absent harmonic (SQR's even ones) is a
    // number a bar can be drawn for rather than minus infinity.
    static constexpr double FloorDb = -120;

    // The mean output in codes.
    double dc = 0;
    // Peak amplitude of harmonic m (the analog line at m f_out) in codes, indexed by m; [0] is
    // unused. A harmonic the spectrum does not list is 0.
    std::array<double, ShownHarmonics + 1> amplitude{};
    // Harmonic m in dB relative to the fundamental, floored at FloorDb, indexed by m; [0] unused.
    // Without a fundamental every level is FloorDb.
    std::array<double, ShownHarmonics + 1> levelDb{};
    // THD over the harmonics 2 .. countedHarmonics, every harmonic of the output frequency in the
    // analog output's band (for the main window's generator, four times the step rate: harmonics
    // 2 to 1024, so that the stairs' images around the step rate count); empty without a
    // fundamental (a constant table, or one that repeats itself within the period).
    std::optional<double> thdPercent;
    std::uint64_t countedHarmonics = 0;

    bool HasFundamental() const { return thdPercent.has_value(); }
};

// Which output the bars show: the DAC's held stairs, or the filter's output.
enum class TOutputStage { Held, Filtered };

// The bars of a spectrum whose analog output is in it (imageMultiple > 0).
TSpectrum HarmonicBars(const TExactSpectrum& spectrum, TOutputStage stage);

// The main window's generator as the lab shows it, at one step a second (the bars do not depend on
// the step rate): every line listed and the analog output to four times the step rate. The table's
// transform is made once; a new cutoff only weighs the lines again.
class TMainWindowSpectrum {
public:
    explicit TMainWindowSpectrum(const TWaveTable& table);

    // The main window's design, with the filter at cutoffPerStep of the step rate, or none.
    static TDesign Design(const TWaveTable& table, std::optional<double> cutoffPerStep);
    static TSpectrumOptions Options();

    const TSpectrum& Stairs() const { return fStairs; }
    TSpectrum Filtered(double cutoffPerStep) const;

private:
    TWaveTable fTable;
    TTableTransform fTransform;
    TSpectrum fStairs;
};

// The stairs as the DAC puts them out.
TSpectrum StairsSpectrum(const TWaveTable& table);

// The stairs after the reconstruction filter: every harmonic times the filter's gain at it.
TSpectrum FilteredSpectrum(const TWaveTable& table, const TReconstructionFilter& filter);
