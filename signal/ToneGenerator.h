// Plays a wave table as the generator would: its table pointer stepped at pitch x L steps a second
// (L the table's length), each code held for one step, optionally through the reconstruction
// filter. Rendered exactly: every output sample is the mean of the held (or filtered) signal over
// its interval, split at the step boundaries inside it, which also keeps the stairs' images above
// the output's Nyquist frequency from folding back as loud inharmonic tones.
#pragma once

#include "engine/WaveTables.h"
#include "signal/Design.h"
#include "signal/LatestValue.h"
#include "signal/ReconstructionFilter.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

class TToneGenerator {
public:
    static constexpr double MinimumPitch = 55;
    static constexpr double MaximumPitch = 1760;
    static constexpr double MinimumCutoff = 0.05;
    static constexpr double MaximumCutoff = 0.5;
    // The longest table it plays.
    static constexpr std::size_t MaxTableLength = std::size_t{1} << TDesignLimits::MaxTableBits;
    // How long a change of volume, of on/off, of table or of filter takes: long enough not to
    // click, short enough to feel immediate.
    static constexpr double RampSeconds = 0.010;

    // SIN at 220 Hz, volume 0.5, held stairs (cutoff 0.1 once the filter is chosen), off.
    TToneGenerator();

    // Settings, from one interface thread at any time, also while the audio thread plays. Each
    // takes effect at the next 32 output samples at the latest. Out-of-range values are clamped,
    // NaN is ignored.
    void SetTable(const TWaveTable& table); // the main window's: 256 codes for an 8-bit DAC
    // Any table of 1 .. MaxTableLength codes (longer ones are cut) for a dacBits-bit DAC.
    void SetTable(std::span<const TDacCode> table, int dacBits);
    void SetPitch(double hertz);
    void SetVolume(double volume); // 0..1 of the level the tables play at (half of full scale)
    void SetThroughFilter(bool through);
    void SetCutoff(double fractionOfStepRate);
    void SetOn(bool on); // off fades out
    // Off and faded out completely: what comes out now is exact zeros. False from the moment
    // SetOn is called until the audio thread has followed it and, if off, faded out.
    bool Silent() const;

    // The audio thread. Process() allocates nothing, takes no lock and may be given blocks of up
    // to maxBlockSize samples (mono, -1..1). Prepare() starts from silence.
    void Prepare(double sampleRate, int maxBlockSize);
    void Process(std::span<float> block);
    void Reset();

private:
    struct TSettings {
        std::atomic<double> pitch{220};
        std::atomic<double> volume{0.5};
        std::atomic<double> cutoff{0.1};
        std::atomic<bool> throughFilter{false};
        std::atomic<bool> on{false};
        // Counts SetOn calls, so that silence is reported only for the latest one.
        std::atomic<std::uint64_t> onRequests{0};
    };

    // A table as published: its codes scaled to the output, code / (2^D - 1).
    struct TTable {
        std::vector<double> values;
    };

    using TValues = std::array<double, MaxTableLength>;

    // Everything the audio thread keeps between samples.
    struct TVoice {
        std::size_t pointer = 0;
        double withinStep = 0; // how far into the current step, 0..1
        // A new table fades in over the old one: held value = from + tableMix (to - from), the
        // old one read at the same point of its period.
        TValues from{};
        TValues to{};
        std::size_t fromLength = 1;
        std::size_t toLength = 1;
        double fromDc = 0;
        double toDc = 0;
        double tableMix = 1;
        TReconstructionFilter::TState filter;
        bool filterRunning = false;
        double filterMix = 0; // 0 stairs .. 1 filtered
        double gain = 0;      // volume, or 0 when off, reached by ramps
    };

    void ReadSettings();
    void TakeTable();
    void Retune(double pitch, double cutoff);
    float Render();
    double Held(std::size_t index) const;
    void ReportSilence();

    TSettings fSettings;
    TLatestValue<TTable> fTables;
    // Written by the audio thread only: the SetOn call it has followed, times two, plus one when
    // it was silent after it.
    std::atomic<std::uint64_t> fSilence{1};

    // Set by Prepare().
    double fSampleRate = 0;
    int fMaxBlockSize = 0;
    double fRampPerSample = 0;

    // Follow the settings, on the audio thread.
    double fPitch = 0;
    double fCutoff = 0;
    double fStepsPerSample = 0;
    std::uint64_t fOnRequest = 0;
    TReconstructionFilter fFilter{0.1};
    TReconstructionFilter::TStretch fFullStep{};
    TReconstructionFilter::TStretch fWholeSample{};
    double fGainTarget = 0;
    double fFilterTarget = 0;

    TVoice fVoice;
    TValues fScratch{}; // the table playing while a new one arrives
};
