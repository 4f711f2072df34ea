/*
 * Turns a design's exact spectrum into the lab's harmonic bars. TMainWindowSpectrum builds the
 * main window's design at one step a second and transforms its table once. It computes the held
 * stairs' bars when it is constructed, and each Filtered call analyses again with a cutoff,
 * reusing that transform. The free functions build a fresh analyser on every call.
 */
#include "signal/Harmonics.h"

#include <algorithm>
#include <bit>
#include <cmath>

TSpectrum HarmonicBars(const TExactSpectrum& spectrum, TOutputStage stage) {
    const bool filtered = stage == TOutputStage::Filtered;
    const THarmonicDistortion& distortion = filtered ? spectrum.output : spectrum.held;
    TSpectrum bars;
    bars.dc = spectrum.dc;
    bars.thdPercent = distortion.thdPercent;
    bars.countedHarmonics = distortion.highestHarmonic;

    // Harmonic m lies at m f_out = m M' / K of the clock: analog bin m M'.
    const std::uint64_t step = spectrum.outputBins;
    for (int m = 1; m <= TSpectrum::ShownHarmonics; ++m) {
        // Harmonic m lies at bin m M'; with the main window's M = 1, harmonic 3 is bin 3.
        const std::uint64_t bin = static_cast<std::uint64_t>(m) * step;
        // The binary search assumes spectrum.analog is in rising bin order; a harmonic with no
        // exact line keeps amplitude 0.
        const auto line = std::lower_bound(
            spectrum.analog.begin(), spectrum.analog.end(), bin,
            [](const TAnalogLine& a, std::uint64_t b) { return a.frequency.bin < b; });
        if (line != spectrum.analog.end() && line->frequency.bin == bin)
            bars.amplitude[m] = std::abs(filtered ? line->output : line->held);
    }
    const double fundamental = bars.amplitude[1];
    for (int m = 1; m <= TSpectrum::ShownHarmonics; ++m) {
        double level = TSpectrum::FloorDb;
        // A missing fundamental or a zero amplitude stays at FloorDb, so log10 never sees 0.
        if (bars.HasFundamental() && bars.amplitude[m] > 0)
            level = std::max(level, 20 * std::log10(bars.amplitude[m] / fundamental));
        bars.levelDb[m] = level;
    }
    return bars;
}

TDesign TMainWindowSpectrum::Design(const TWaveTable& table, std::optional<double> cutoffPerStep) {
    // At a clock of 1 Hz, a cutoff in hertz equals the cutoff as a fraction of the step rate.
    TDesignFields fields = TDesign::MainWindow(table, 1).Fields();
    fields.filterCutoffHz = cutoffPerStep;
    return TDesign(fields);
}

TSpectrumOptions TMainWindowSpectrum::Options() {
    TSpectrumOptions options;
    // 256 / 2 + 1 line positions.
    options.maxLines = 129; // every line from DC to half the step rate
    options.imageMultiple = 4;
    return options;
}

TMainWindowSpectrum::TMainWindowSpectrum(const TWaveTable& table)
    : fTable(table), fTransform(Design(table, std::nullopt).Table()),
      fStairs(HarmonicBars(AnalyseSpectrum(Design(table, std::nullopt), fTransform, Options()),
                           TOutputStage::Held)) {}

TSpectrum TMainWindowSpectrum::Filtered(double cutoffPerStep) const {
    return HarmonicBars(AnalyseSpectrum(Design(fTable, cutoffPerStep), fTransform, Options()),
                        TOutputStage::Filtered);
}

TSpectrum StairsSpectrum(const TWaveTable& table) {
    return TMainWindowSpectrum(table).Stairs();
}

TSpectrum FilteredSpectrum(const TWaveTable& table, const TReconstructionFilter& filter) {
    return TMainWindowSpectrum(table).Filtered(filter.CutoffPerStep());
}
