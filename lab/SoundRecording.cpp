#include "lab/SoundRecording.h"

#include "signal/LineSynth.h"
#include "signal/ToneGenerator.h"
#include "tables/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

namespace {

// Renders the player block after block, and switches it off in time for its fade to end before
// the last sample. The player takes a setting at its next 32 samples at the latest: the fade starts
// early enough for that too.
template <typename TPlayer> class TFadingRender {
public:
    TFadingRender(TPlayer& player, long frames, int sampleRate)
        : fPlayer(&player),
          fFadeFrom(std::max(0L, frames - std::lround(TPlayer::RampSeconds * sampleRate) - 64)) {}

    void operator()(std::span<float> block) {
        const long size = static_cast<long>(block.size());
        if (fDone <= fFadeFrom && fFadeFrom < fDone + size) {
            const auto before = static_cast<std::size_t>(fFadeFrom - fDone);
            fPlayer->Process(block.first(before));
            fPlayer->SetOn(false);
            fPlayer->Process(block.subspan(before));
        } else {
            fPlayer->Process(block);
        }
        fDone += size;
    }

private:
    TPlayer* fPlayer;
    long fFadeFrom;
    long fDone = 0;
};

template <typename TPlayer>
void Save(TPlayer& player, const std::string& path, int seconds, int sampleRate) {
    player.SetOn(true);
    player.Prepare(sampleRate, TSoundFileLimits::BlockFrames);
    // The volume is the player's, as in Listen; the file adds none of its own.
    WriteSoundFile(
        path, sampleRate, seconds, 1.0,
        TFadingRender<TPlayer>(player, static_cast<long>(sampleRate) * seconds, sampleRate));
}

} // namespace

void SaveListenSound(const std::string& path, int seconds, const TListenSettings& listen) {
    const TDesign& design = listen.design;
    const bool through = listen.throughFilter && design.FilterCutoffHz().has_value();
    const int rate = listen.sampleRate;
    if (listen.playsDesign) {
        const TExactSpectrum spectrum =
            AnalyseSpectrum(design, Listening::Options(design.ClockHz(), rate));
        // Both are too large for the stack: a thousand lines, twice.
        const auto lines =
            std::make_unique<TLineSynth::TLines>(Listening::Lines(spectrum, rate, through));
        const auto synth = std::make_unique<TLineSynth>();
        synth->SetLines(*lines);
        synth->SetVolume(listen.volume);
        Save(*synth, path, seconds, rate);
        return;
    }
    const auto tone = std::make_unique<TToneGenerator>();
    tone->SetTable(design.Table(), design.DacBits());
    tone->SetPitch(listen.pitchHz);
    tone->SetVolume(listen.volume);
    if (design.FilterCutoffHz())
        tone->SetCutoff(*design.FilterCutoffHz() / design.ClockHz());
    tone->SetThroughFilter(through);
    Save(*tone, path, seconds, rate);
}
