// The signal lab's numbers in words: what its labels show and what a screen reader reads, written
// the way engineers write them ("450.56 kHz", "56,320 steps a second"), and the numbers its fields
// take back.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TDesign;

namespace LabText {

// value with `digits` significant digits, in fixed notation: 48.3, 0.554, 0.00553.
QString Significant(double value, int digits);

// A harmonic's level: "-6.0 dB", or "below -120 dB" at the spectrum's floor.
QString Level(double db);

// "48.3 %", or "none" without a fundamental.
QString Thd(const std::optional<double>& percent);

// "56,320".
QString Grouped(std::uint64_t value);
// "450.56 kHz", to `significant` digits.
QString Hertz(double hz, int significant = 6);
// A frequency to the digits the resolution tells apart: "439.94 Hz".
QString HertzAtResolution(double hz, double resolutionHz);

// A length of time in the unit its size calls for: "2.048 s", "350 ms", "3.3 min", "32.6 days",
// "89.2 years".
QString Duration(double seconds);

// The design's output frequency: while it follows the main window "0.39 Hz at 100 steps a second"
// while the main window steps, else "stopped (0.39 Hz at 100 steps a second once started)"; for the
// lab's own design "439.94 Hz at a clock of 32 kHz".
QString OutputFrequency(const TDesign& design, bool following, bool stepping);

// The step rate a generator needs for the pitch: "56,320 steps a second for 220 Hz".
QString StepRate(double pitchHz);

// A frequency as typed: a number (digit groups and a unit allowed: "32000", "32,000 Hz",
// "1.5 kHz", "100MHz", "2e6"); nothing for anything else.
std::optional<double> ParseHertz(const QString& text);

// A whole number as typed, with digit groups allowed ("1,234,567") or in hexadecimal ("0x1F");
// nothing for anything else. A number beyond 64 bits gives the largest 64-bit one, which no
// field takes.
std::optional<std::uint64_t> ParseWhole(const QString& text);

// A refusal that quotes a value ("...; 18446744073709551615 is not.") with the text the user
// typed in its place.
QString QuotingTyped(const QString& refusal, const QString& typed);

} // namespace LabText
