#include "signal/LineSynth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

double Approach(double value, double target, double step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

} // namespace

void TLineSynth::SetLines(const TLines& lines) {
    fPublished.Publish(lines);
}

void TLineSynth::SetVolume(double volume) {
    if (!std::isnan(volume))
        fVolume.store(std::clamp(volume, 0.0, 1.0), std::memory_order_relaxed);
}

void TLineSynth::SetOn(bool on) {
    fOn.store(on, std::memory_order_release);
}

bool TLineSynth::Silent() const {
    return !fOn.load(std::memory_order_acquire) && fFadedOut.load(std::memory_order_acquire);
}

void TLineSynth::Prepare(double sampleRate, int maxBlockSize) {
    fSampleRate = sampleRate;
    fMaxBlockSize = maxBlockSize;
    fRampPerSample = 1 / (RampSeconds * sampleRate);
    fCrossfadePerSample = 1 / (CrossfadeSeconds * sampleRate);
    Reset();
}

void TLineSynth::Reset() {
    fGain = 0;
    fCrossfade = 1;
    fFadedOut.store(true, std::memory_order_release);
    if (const TLines* lines = fPublished.Take())
        Load(fBanks[fPlaying], *lines, nullptr);
}

// Lines of the same frequency as one that plays on take over its phasor; the rest start at their
// own phase.
void TLineSynth::Load(TBank& bank, const TLines& lines, const TBank* continuing) {
    bank.count = std::min(lines.count, MaxLines);
    bank.padded = (bank.count + Lanes - 1) / Lanes * Lanes;
    for (std::size_t i = bank.count; i < bank.padded; ++i) {
        bank.amplitude[i] = 0;
        bank.re[i] = 1;
        bank.im[i] = 0;
        bank.stepRe[i] = 1;
        bank.stepIm[i] = 0;
    }
    std::size_t match = 0;
    for (std::size_t i = 0; i < bank.count; ++i) {
        const TLine& line = lines.lines[i];
        const double turn = 2 * std::numbers::pi * line.hz / fSampleRate;
        bank.hz[i] = line.hz;
        bank.amplitude[i] = line.amplitude;
        bank.stepRe[i] = std::cos(turn);
        bank.stepIm[i] = std::sin(turn);
        bank.re[i] = std::cos(line.phase);
        bank.im[i] = std::sin(line.phase);
        if (continuing) {
            while (match < continuing->count && continuing->hz[match] < line.hz)
                ++match;
            if (match < continuing->count && continuing->hz[match] == line.hz) {
                bank.re[i] = continuing->re[match];
                bank.im[i] = continuing->im[match];
            }
        }
    }
}

// Four sums, one for every fourth line, so that the loop runs four lines abreast in vector
// registers: a single sum would tie each line's addition to the one before. The arrays are padded
// with silent lines to a multiple of four (Load).
double TLineSynth::Next(TBank& bank) {
    std::array<double, Lanes> sums{};
    for (std::size_t i = 0; i < bank.padded; i += Lanes) {
        for (std::size_t lane = 0; lane < Lanes; ++lane) {
            const std::size_t k = i + lane;
            sums[lane] += bank.amplitude[k] * bank.re[k];
            const double re = bank.re[k] * bank.stepRe[k] - bank.im[k] * bank.stepIm[k];
            const double im = bank.re[k] * bank.stepIm[k] + bank.im[k] * bank.stepRe[k];
            bank.re[k] = re;
            bank.im[k] = im;
        }
    }
    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// A rotation rounds its result; over a block the phasor's length drifts by a few units in the
// last place, which a block's renormalisation takes back before it could ever be heard.
void TLineSynth::Renormalise(TBank& bank) {
    for (std::size_t i = 0; i < bank.padded; ++i) {
        const double length = std::hypot(bank.re[i], bank.im[i]);
        bank.re[i] /= length;
        bank.im[i] /= length;
    }
}

void TLineSynth::Process(std::span<float> block) {
    assert(fSampleRate > 0 && static_cast<int>(block.size()) <= fMaxBlockSize);
    const double target =
        fOn.load(std::memory_order_acquire) ? fVolume.load(std::memory_order_relaxed) : 0;
    // A set published during a crossfade waits for it to end: the newest is taken then.
    if (fCrossfade >= 1) {
        if (const TLines* lines = fPublished.Take()) {
            Load(fBanks[1 - fPlaying], *lines, &fBanks[fPlaying]);
            fCrossfade = 0;
            if (fGain == 0) { // nothing to fade from while silent
                fCrossfade = 1;
                fPlaying = 1 - fPlaying;
            }
        }
    }
    for (float& sample : block) {
        fGain = Approach(fGain, target, fRampPerSample);
        if (fGain == 0 && target == 0) {
            sample = 0;
            continue;
        }
        double value = Next(fBanks[fPlaying]);
        if (fCrossfade < 1) {
            // Equal-gain crossfade: lines common to both banks keep their level throughout.
            fCrossfade = std::min(1.0, fCrossfade + fCrossfadePerSample);
            value += fCrossfade * (Next(fBanks[1 - fPlaying]) - value);
            if (fCrossfade >= 1)
                fPlaying = 1 - fPlaying;
        }
        sample = static_cast<float>(std::clamp(fGain * value, -1.0, 1.0));
    }
    Renormalise(fBanks[0]);
    Renormalise(fBanks[1]);
    fFadedOut.store(fGain == 0 && target == 0, std::memory_order_release);
}

namespace Listening {

TSpectrumOptions Options(double clockHz, double sampleRate) {
    TSpectrumOptions options;
    const double band = BandFraction * sampleRate;
    options.imageMultiple =
        static_cast<std::uint32_t>(std::clamp(std::ceil(band / clockHz), 1.0, 64.0));
    options.maxLines =
        std::clamp<std::size_t>(65536 / (2 * options.imageMultiple), 32, TLineSynth::MaxLines);
    return options;
}

TLineSynth::TLines Lines(const TExactSpectrum& spectrum, double sampleRate, bool throughFilter) {
    TLineSynth::TLines result;
    const double band = BandFraction * sampleRate;
    // A full-scale sine (amplitude (2^D - 1) / 2) plays at half of the output's full scale, as
    // the tone generator plays a full-range table; the volume scales it further.
    const double scale = spectrum.fullScaleAmplitude > 0 ? 0.5 / spectrum.fullScaleAmplitude : 0;
    std::vector<TLineSynth::TLine> inBand;
    for (const TAnalogLine& line : spectrum.analog) {
        const std::complex<double> amplitude = throughFilter ? line.output : line.held;
        const double level = std::abs(amplitude) * scale;
        if (line.frequency.hz > 0 && line.frequency.hz < band && level >= Faintest)
            inBand.push_back({line.frequency.hz, level, std::arg(amplitude)});
    }
    if (inBand.size() > TLineSynth::MaxLines) {
        std::nth_element(inBand.begin(), inBand.begin() + TLineSynth::MaxLines, inBand.end(),
                         [](const auto& a, const auto& b) { return a.amplitude > b.amplitude; });
        inBand.resize(TLineSynth::MaxLines);
    }
    std::sort(inBand.begin(), inBand.end(),
              [](const auto& a, const auto& b) { return a.hz < b.hz; });
    result.count = inBand.size();
    std::copy(inBand.begin(), inBand.end(), result.lines.begin());
    return result;
}

} // namespace Listening
