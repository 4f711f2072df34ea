// What Listen plays, saved as a WAV file. The sound is rendered by players of its own, set up as
// the lab's are, so that a save neither waits for the sound thread nor disturbs what it plays.
// No widget code: the lab gathers its settings and calls this.
#pragma once

#include "signal/Design.h"

#include <string>

struct TListenSettings {
    TDesign design;
    // The design's lines (the lab's own design), or its table at the pitch (while following).
    bool playsDesign = false;
    double pitchHz = 220;
    // Counts only where the design has a filter, as "Through the filter" does.
    bool throughFilter = false;
    // 0..1, as the volume slider sets it.
    double volume = 0.5;
    int sampleRate = 48000;
};

// The sample rate a save uses where no sound output is known yet.
constexpr int DefaultSoundFileRate = 48000;

// Writes `seconds` (1..60) of what Listen plays with these settings to `path` (UTF-8) as a 16-bit
// mono WAV file at the settings' sample rate, fading in and out as Listen does when switched on
// and off, so that the file starts and ends without a click. Written whole or not at all, as
// WriteSoundFile does, whose errors it passes on.
void SaveListenSound(const std::string& path, int seconds, const TListenSettings& listen);
