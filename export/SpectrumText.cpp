#include "export/SpectrumText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

void AppendFixed(std::string& text, double value, int decimals) {
    std::array<char, 400> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                   std::chars_format::fixed, decimals)
                         .ptr;
    text.append(digits.data(), end);
}

// The shortest fixed-point text that reads back as the same double: neighbouring lines, at least
// one f_clk / 2^48 apart, are different doubles, so their texts differ, and a frequency such as
// 1015.625 Hz is written exactly.
void AppendFrequency(std::string& text, double hz) {
    std::array<char, 400> digits{};
    const auto end =
        std::to_chars(digits.data(), digits.data() + digits.size(), hz, std::chars_format::fixed)
            .ptr;
    text.append(digits.data(), end);
}

} // namespace

std::string LineOriginText(const TLineOrigin& origin) {
    if (origin.alias != 0)
        return "truncation alias of harmonic " + std::to_string(origin.harmonic) +
               ", m = " + std::to_string(origin.alias);
    if (origin.harmonic == 0)
        return "DC";
    if (origin.harmonic == 1)
        return "fundamental";
    return "table harmonic " + std::to_string(origin.harmonic);
}

std::string SpectrumText(const TExactSpectrum& spectrum, double floorDb) {
    const char* unit = spectrum.hasFundamental ? "dBc" : "dBFS";
    std::string text = "Frequency (Hz)\tLevel (";
    text.append(unit).append(")\tOutput (").append(unit).append(")\tOrigin\n");

    // Each code line's own frequency after the hold and the filter: its image at n = 0.
    std::vector<double> outputDb(spectrum.lines.size(), TExactSpectrum::FloorDb);
    for (const TAnalogLine& analog : spectrum.analog)
        if (analog.clockMultiple == 0 && !analog.mirrored)
            outputDb[analog.line] = analog.outputDb;
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < spectrum.lines.size(); ++i)
        if (spectrum.lines[i].levelDb >= floorDb)
            shown.push_back(i);
    std::sort(shown.begin(), shown.end(), [&](std::size_t a, std::size_t b) {
        return spectrum.lines[a].frequency.bin < spectrum.lines[b].frequency.bin;
    });

    for (const std::size_t i : shown) {
        const TSpectrumLine& line = spectrum.lines[i];
        AppendFrequency(text, line.frequency.hz);
        text += '\t';
        AppendFixed(text, line.levelDb, 3);
        text += '\t';
        // Without the analog output, the codes' own level.
        AppendFixed(text, spectrum.analog.empty() ? line.levelDb : outputDb[i], 3);
        text += '\t';
        text += LineOriginText(line.origin);
        text += '\n';
    }
    return text;
}
