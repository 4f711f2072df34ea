#include "signal/ToneGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>

static_assert(std::atomic<double>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

namespace {

// Settings are read this often, so that a long block still follows them within a millisecond.
constexpr int SettingsInterval = 32;

double Approach(double value, double target, double step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

void StoreIfNumber(std::atomic<double>& setting, double value, double low, double high) {
    if (!std::isnan(value))
        setting.store(std::clamp(value, low, high), std::memory_order_relaxed);
}

} // namespace

TToneGenerator::TToneGenerator() {
    SetTable(SinTable);
    TakeTable();
    fVoice.tableMix = 1;
}

void TToneGenerator::SetTable(const TWaveTable& table) {
    const std::vector<TDacCode> codes(table.begin(), table.end());
    SetTable(codes, 8);
}

// Codes to the output: scaled by the DAC's full scale, so that a full-range table plays at half of
// full scale once Render centres it on the table's mean (the speaker sees no DC offset). The other
// half is headroom for tables whose mean is far from the middle (ECG) and for the filter's
// overshoot.
void TToneGenerator::SetTable(std::span<const TDacCode> table, int dacBits) {
    const double full =
        std::ldexp(1.0, std::clamp(dacBits, TDesignLimits::MinDacBits, TDesignLimits::MaxDacBits)) -
        1;
    TTable published;
    const std::size_t length = std::clamp<std::size_t>(table.size(), 1, MaxTableLength);
    published.values.resize(length);
    for (std::size_t i = 0; i < length; ++i)
        published.values[i] = i < table.size() ? table[i] / full : 0;
    fTables.Publish(published);
}

void TToneGenerator::SetPitch(double hertz) {
    StoreIfNumber(fSettings.pitch, hertz, MinimumPitch, MaximumPitch);
}

void TToneGenerator::SetVolume(double volume) {
    StoreIfNumber(fSettings.volume, volume, 0, 1);
}

void TToneGenerator::SetThroughFilter(bool through) {
    fSettings.throughFilter.store(through, std::memory_order_relaxed);
}

void TToneGenerator::SetCutoff(double fractionOfStepRate) {
    StoreIfNumber(fSettings.cutoff, fractionOfStepRate, MinimumCutoff, MaximumCutoff);
}

void TToneGenerator::SetOn(bool on) {
    fSettings.on.store(on, std::memory_order_relaxed);
    // Released after the setting: whoever sees the new count sees the setting too.
    fSettings.onRequests.fetch_add(1, std::memory_order_release);
}

// Silent only once the audio thread has followed the latest SetOn and was silent after it, so that
// whoever switches on and then asks does not see the silence from before.
bool TToneGenerator::Silent() const {
    const std::uint64_t silence = fSilence.load(std::memory_order_acquire);
    return (silence & 1) != 0 &&
           silence >> 1 == fSettings.onRequests.load(std::memory_order_acquire);
}

void TToneGenerator::Prepare(double sampleRate, int maxBlockSize) {
    fSampleRate = sampleRate;
    fMaxBlockSize = maxBlockSize;
    fRampPerSample = 1 / (RampSeconds * sampleRate);
    fPitch = 0; // nothing is tuned for this rate yet
    fCutoff = 0;
    Reset();
}

void TToneGenerator::Reset() {
    TakeTable();
    fVoice.tableMix = 1;
    fVoice.pointer = 0;
    fVoice.withinStep = 0;
    fVoice.filter = {};
    fVoice.filterRunning = false;
    fVoice.gain = 0;
    ReadSettings();
    fVoice.filterMix = fFilterTarget;
    ReportSilence();
}

void TToneGenerator::ReportSilence() {
    const bool silent = fVoice.gain == 0 && fGainTarget == 0;
    fSilence.store(fOnRequest << 1 | (silent ? 1 : 0), std::memory_order_release);
}

void TToneGenerator::TakeTable() {
    const TTable* table = fTables.Take();
    if (!table)
        return;
    TVoice& v = fVoice;
    // Whatever is playing now, a fade perhaps, becomes the table the new one fades in over.
    for (std::size_t i = 0; i < v.toLength; ++i)
        fScratch[i] = Held(i);
    std::copy_n(fScratch.begin(), v.toLength, v.from.begin());
    v.fromLength = v.toLength;
    v.fromDc = v.fromDc + v.tableMix * (v.toDc - v.fromDc);

    const std::size_t length = table->values.size();
    if (length != v.toLength) {
        // The same point of the period in the new table; its steps are shorter or longer, so the
        // filter's slope per step scales with them, and the pitch is tuned again.
        const double position = (static_cast<double>(v.pointer) + v.withinStep) *
                                static_cast<double>(length) / static_cast<double>(v.toLength);
        v.pointer = std::min(length - 1, static_cast<std::size_t>(position));
        v.withinStep = std::clamp(position - static_cast<double>(v.pointer), 0.0, 1.0);
        v.filter.slope *= static_cast<double>(v.toLength) / static_cast<double>(length);
        fPitch = 0;
    }
    std::copy(table->values.begin(), table->values.end(), v.to.begin());
    v.toLength = length;
    v.toDc = std::accumulate(table->values.begin(), table->values.end(), 0.0) /
             static_cast<double>(length);
    v.tableMix = 0;
}

void TToneGenerator::ReadSettings() {
    TakeTable();
    Retune(fSettings.pitch.load(std::memory_order_relaxed),
           fSettings.cutoff.load(std::memory_order_relaxed));
    fOnRequest = fSettings.onRequests.load(std::memory_order_acquire);
    const bool on = fSettings.on.load(std::memory_order_relaxed);
    fGainTarget = on ? fSettings.volume.load(std::memory_order_relaxed) : 0;
    fFilterTarget = fSettings.throughFilter.load(std::memory_order_relaxed) ? 1 : 0;
}

// The filter works in steps, so a new pitch changes only how many steps a sample spans; the
// pointer's position and the filter's state carry over, which keeps the phase continuous.
void TToneGenerator::Retune(double pitch, double cutoff) {
    const bool newFilter = cutoff != fCutoff;
    if (newFilter) {
        fCutoff = cutoff;
        fFilter = TReconstructionFilter(cutoff);
        fFullStep = fFilter.Stretch(1);
    }
    if (newFilter || pitch != fPitch) {
        fPitch = pitch;
        fStepsPerSample = pitch * static_cast<double>(fVoice.toLength) / fSampleRate;
        fWholeSample = fFilter.Stretch(fStepsPerSample);
    }
}

// The old table is read at the same point of its own period.
double TToneGenerator::Held(std::size_t index) const {
    const TVoice& v = fVoice;
    const double old =
        v.fromLength == v.toLength ? v.from[index] : v.from[index * v.fromLength / v.toLength];
    return old + v.tableMix * (v.to[index] - old);
}

void TToneGenerator::Process(std::span<float> block) {
    assert(fSampleRate > 0 && static_cast<int>(block.size()) <= fMaxBlockSize);
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i % SettingsInterval == 0)
            ReadSettings();
        block[i] = Render();
    }
    ReportSilence();
}

float TToneGenerator::Render() {
    TVoice& v = fVoice;
    v.gain = Approach(v.gain, fGainTarget, fRampPerSample);
    if (v.gain == 0 && fGainTarget == 0) {
        v.filterRunning = false;
        return 0;
    }
    v.tableMix = Approach(v.tableMix, 1, fRampPerSample);
    v.filterMix = Approach(v.filterMix, fFilterTarget, fRampPerSample);
    const bool filtering = v.filterMix > 0 || fFilterTarget > 0;
    if (filtering && !v.filterRunning)
        v.filter = {Held(v.pointer), 0}; // starts where the stairs are, so nothing jumps
    v.filterRunning = filtering;

    // The sample interval, in steps, cut at every step boundary inside it: each piece is the rest
    // of a step or the rest of the sample, whichever ends first. A whole step and a whole sample
    // have their filter stretches ready.
    double stairs = 0;
    double filtered = 0;
    double remaining = fStepsPerSample;
    while (remaining > 0) {
        const double input = Held(v.pointer);
        const double toBoundary = 1 - v.withinStep;
        const bool crosses = toBoundary <= remaining;
        const double piece = crosses ? toBoundary : remaining;
        stairs += input * piece;
        if (filtering) {
            const TReconstructionFilter::TStretch stretch = piece == fStepsPerSample ? fWholeSample
                                                            : piece == 1             ? fFullStep
                                                                         : fFilter.Stretch(piece);
            filtered += TReconstructionFilter::Advance(stretch, piece, input, v.filter);
        }
        remaining -= piece;
        if (crosses) {
            v.withinStep = 0;
            v.pointer = v.pointer + 1 == v.toLength ? 0 : v.pointer + 1;
        } else {
            v.withinStep += piece;
        }
    }

    const double mean = stairs + v.filterMix * (filtered - stairs);
    const double dc = v.fromDc + v.tableMix * (v.toDc - v.fromDc);
    const double out = v.gain * (mean / fStepsPerSample - dc);
    return static_cast<float>(std::clamp(out, -1.0, 1.0));
}
