// Numbers as engineers write them, whatever the locale: digit groups of three with commas
// ("56,320"), a '.' decimal point, and frequencies in the unit their size calls for ("450.56 kHz").
// Plain C++, so that the lab's read-outs and the C source it exports say the same.
#pragma once

#include <cstdint>
#include <string>

namespace Units {

// "56,320".
std::string Grouped(std::uint64_t value);

// value with `decimals` digits after the point, the integer part grouped: "1,234.50", "-0.25".
std::string Fixed(double value, int decimals);

// value to `significant` digits in Hz, kHz, MHz or GHz, trailing zeros dropped: "450.56 kHz",
// "0.39 Hz", "100 MHz".
std::string Hertz(double hz, int significant = 6);

// A frequency to the digits a resolution can tell apart: the unit its size calls for, and
// decimals down to a tenth of the resolution's first digit, trailing zeros kept (they are
// meaningful). 439.94 Hz at a resolution of 0.49 Hz is "439.94 Hz"; 0.390625 Hz at 0.39 Hz is
// "0.39 Hz". At most 15 significant digits, what a double holds.
std::string HertzAtResolution(double hz, double resolutionHz);

} // namespace Units
