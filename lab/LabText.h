// The signal lab's numbers in words: what its labels show and what a screen reader reads, written
// the way engineers write them ("450.56 kHz", "56,320 steps a second") in the user's locale's
// digits and separators, as the plots' axes are ("450,56 kHz" under de_DE), and the numbers its
// fields take back. What the lab copies or saves stays locale-free (signal/Units.h, export/).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TDesign;

namespace LabText {

// A number written the C way ("-56,320.5") in the user's locale's digits, signs and separators.
QString InLocale(const QString& cStyle);

// value with `decimals` digits after the point, the integer part grouped: "1,234.50".
QString Fixed(double value, int decimals);
// value to `precision` significant digits, as printf's %g writes it: "127.5".
QString General(double value, int precision);
// A whole number without digit groups: "220".
QString Whole(long long value);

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
// "1.5 kHz", "100MHz", "2e6"); nothing for anything else. Written as the user's locale writes it
// ("32.000 Hz" and "1,5 kHz" under de_DE), with its digit groups of three where they belong, it
// is read so; otherwise it is read the C way where that reads it ("1.5 kHz" under de_DE too). A
// text both read differently ("32,000" under de_DE) is the locale's: it is what the fields show.
// Where the locale's decimal point is a comma, no comma is taken for a digit group.
std::optional<double> ParseHertz(const QString& text);

// A whole number as typed, with digit groups allowed ("1,234,567", or the locale's "1.234.567")
// or in hexadecimal ("0x1F"); nothing for anything else. Where the locale's decimal point is a
// comma, a comma is not taken for a digit group: "1,5" is refused rather than read as 15. A number
// beyond 64 bits gives the largest 64-bit one, which no field takes.
std::optional<std::uint64_t> ParseWhole(const QString& text);

// A refusal that quotes a value ("...; 18446744073709551615 is not.") with the text the user
// typed in its place.
QString QuotingTyped(const QString& refusal, const QString& typed);

} // namespace LabText
