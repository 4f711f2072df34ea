// Plays a design as an ideal microphone after the DAC would hear it, band-limited to the sound
// output: a bank of sine oscillators, one for each line of the exact spectrum below the output's
// Nyquist frequency, each at the line's level and phase. Nothing above the band is rendered, so
// nothing folds back; the stairs' images that fall inside the band are lines like any other.
//
// Each oscillator is a rotating complex phasor (one complex multiply a sample), renormalised every
// block so that its level stays exact. A new set of lines fades in over the old one while both
// play; a line of the same frequency in both keeps its phase, so a change of level or of filter is
// a smooth change of amplitude and never a click. The lines cross from the interface thread to the
// audio thread through a TLatestValue: the audio thread allocates nothing and never waits.
#pragma once

#include "signal/LatestValue.h"
#include "signal/Spectrum.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <span>

class TLineSynth {
public:
    static constexpr std::size_t MaxLines = 1024;
    // How long a new set of lines takes to replace the old, and a volume or on/off change.
    static constexpr double CrossfadeSeconds = 0.020;
    static constexpr double RampSeconds = 0.010;

    struct TLine {
        double hz = 0;
        // Peak amplitude, as a fraction of the output's full scale, and phase in radians at the
        // moment the set starts playing.
        double amplitude = 0;
        double phase = 0;
    };
    // Lines by rising frequency; at most MaxLines.
    struct TLines {
        std::size_t count = 0;
        std::array<TLine, MaxLines> lines{};
    };

    // Interface thread, at any time.
    void SetLines(const TLines& lines);
    void SetVolume(double volume); // 0..1
    void SetOn(bool on);           // off fades out
    // Off and faded out: what comes out now is exact zeros.
    bool Silent() const;

    // Audio thread. Process() allocates nothing and takes no lock; blocks of up to maxBlockSize
    // samples. Prepare() and Reset() start from silence with the newest lines.
    void Prepare(double sampleRate, int maxBlockSize);
    void Process(std::span<float> block);
    void Reset();

private:
    static constexpr std::size_t Lanes = 4;
    // Structure of arrays, so that the per-sample loop over the lines vectorises.
    struct TBank {
        std::size_t count = 0;
        std::size_t padded = 0; // count, rounded up to whole lanes
        std::array<double, MaxLines> hz{};
        std::array<double, MaxLines> amplitude{};
        std::array<double, MaxLines> re{}; // the phasor
        std::array<double, MaxLines> im{};
        std::array<double, MaxLines> stepRe{}; // its rotation a sample
        std::array<double, MaxLines> stepIm{};
    };

    void Load(TBank& bank, const TLines& lines, const TBank* continuing);
    static double Next(TBank& bank);
    static void Renormalise(TBank& bank);

    TLatestValue<TLines> fPublished;
    std::atomic<double> fVolume{0.5};
    std::atomic<bool> fOn{false};
    std::atomic<bool> fFadedOut{true}; // written by the audio thread only

    double fSampleRate = 0;
    int fMaxBlockSize = 0;
    double fRampPerSample = 0;
    double fCrossfadePerSample = 0;
    std::array<TBank, 2> fBanks;
    int fPlaying = 0;      // the bank heard, or faded out of during a crossfade
    double fCrossfade = 1; // 0..1 of the way to the other bank; 1 when none is under way
    double fGain = 0;
};

// What Listen plays of a design: the band the sound output carries, 0 < f < BandFraction of its
// sample rate, and the analysis that reaches that far.
namespace Listening {

constexpr double BandFraction = 0.45;
// Lines weaker than this fraction of full scale (-120 dBFS) lie below any 16-bit output's noise.
constexpr double Faintest = 1e-6;

// The analysis options that list every image inside the band: images up to the band's top (at
// most 64 clocks), and as many code lines as keep the images' count near 65,536.
TSpectrumOptions Options(double clockHz, double sampleRate);

// The lines of the DAC's output (through the filter, or held only) inside the band, at least
// Faintest of full scale, the strongest MaxLines of them, by rising frequency; levels as a
// fraction of the output's full scale, where a full-scale sine of the DAC plays at half of it
// (before the volume).
TLineSynth::TLines Lines(const TExactSpectrum& spectrum, double sampleRate, bool throughFilter);

} // namespace Listening
