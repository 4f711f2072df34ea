// The sound the lab plays, saved as a WAV file: 16-bit mono through libsndfile, written whole or
// not at all. Plain C++.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>

// Fills `block` with the next block.size() samples, mono, -1..1 at full scale.
using TRenderBlock = std::function<void(std::span<float> block)>;

struct TSoundFileLimits {
    static constexpr int MinSeconds = 1;
    static constexpr int MaxSeconds = 60;
    static constexpr int MinSampleRate = 1000;
    static constexpr int MaxSampleRate = 768000;
    // The frames asked of the render callback at a time (the last block may be shorter).
    static constexpr int BlockFrames = 1024;
};

// A save that failed: the message names the file and says what went wrong.
class TSoundFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `seconds` of what `render` produces at `sampleRate`, multiplied by `volume` (0..1) and
// clipped to full scale, to `path` (UTF-8) as a 16-bit mono WAV file. The sound goes to a new file
// beside `path` that is renamed over it once complete and flushed to the disk, so a failure (no
// permission to write in the folder, a full disk, an exception from `render`) leaves no file
// behind and an existing file as it was. An existing file's permissions carry over to the new one.
// Throws std::invalid_argument for seconds, sampleRate or volume out of range, TSoundFileError
// for a failure to write, and passes on what `render` throws.
void WriteSoundFile(const std::string& path, int sampleRate, int seconds, double volume,
                    const TRenderBlock& render);
