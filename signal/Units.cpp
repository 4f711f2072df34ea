/*
 * Formats numbers and frequencies as text. Fixed prints with to_chars in fixed notation, so the
 * point is always '.' whatever the locale, and then groups the integer part with commas. Hertz and
 * HertzAtResolution pick a unit with UnitFor, divide by its scale and take the decimals from the
 * value's decimal magnitude or from the resolution's. Hertz then drops trailing zeros;
 * HertzAtResolution keeps them.
 */
#include "signal/Units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

struct TUnit {
    double scale;
    const char* name;
};

// The largest unit the magnitude reaches at least one of.
TUnit UnitFor(double magnitude) {
    // Ordered largest first, so the loop returns the largest scale not above the magnitude;
    // magnitudes below 1, zero included, fall through to Hz.
    static constexpr std::array<TUnit, 4> units{
        {{1e9, "GHz"}, {1e6, "MHz"}, {1e3, "kHz"}, {1, "Hz"}}};
    for (const TUnit& unit : units)
        if (magnitude >= unit.scale)
            return unit;
    return units.back();
}

// Groups the digits before the point (or the end) of a plain number in threes.
std::string GroupIntegerPart(std::string digits) {
    const std::size_t start = !digits.empty() && digits[0] == '-' ? 1 : 0;
    std::size_t point = digits.find('.');
    if (point == std::string::npos)
        point = digits.size();
    // Commas go in right to left, three digits apart, while more than three digits follow the
    // sign: "-1234.5" gets one at index 2, giving "-1,234.5".
    for (std::size_t at = point; at > start + 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string DropTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos)
        return text;
    // Reached only when a '.' is present, so the loop stops at the point at the latest: "100.000"
    // becomes "100".
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

namespace Units {

std::string Grouped(std::uint64_t value) {
    return GroupIntegerPart(std::to_string(value));
}

std::string Fixed(double value, int decimals) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : value > 0 ? "infinity" : "-infinity";
    // 400 characters hold the longest fixed-notation double (about 309 integer digits) plus at
    // most 30 decimals.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, std::clamp(decimals, 0, 30));
    std::string digits(text.data(), result.ptr);
    // "-0.00" is 0 to the reader.
    if (digits.find_first_not_of("-0.") == std::string::npos && digits[0] == '-')
        digits.erase(0, 1);
    return GroupIntegerPart(digits);
}

std::string Hertz(double hz, int significant) {
    if (!std::isfinite(hz))
        return Fixed(hz, 0) + " Hz";
    const TUnit unit = UnitFor(std::fabs(hz));
    const double value = hz / unit.scale;
    const int magnitude =
        value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // E.g. 450,560 Hz: the unit is kHz, value 450.56, magnitude 2, so 3 decimals give "450.560",
    // trimmed to "450.56 kHz".
    const int decimals = std::max(0, significant - 1 - magnitude);
    return DropTrailingZeros(Fixed(value, decimals)) + " " + unit.name;
}

std::string HertzAtResolution(double hz, double resolutionHz) {
    if (!std::isfinite(hz) || !(resolutionHz > 0) || !std::isfinite(resolutionHz))
        return Hertz(hz);
    const TUnit unit = UnitFor(std::max(std::fabs(hz), resolutionHz));
    const double value = hz / unit.scale;
    const int firstDigit = static_cast<int>(std::floor(std::log10(resolutionHz / unit.scale)));
    const int magnitude =
        value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // 439.94 Hz at 0.49 Hz: firstDigit is -1, so 2 decimals. The upper bound keeps integer digits
    // plus decimals within 15.
    const int decimals = std::clamp(1 - firstDigit, 0, std::max(0, 14 - magnitude));
    return Fixed(value, decimals) + " " + unit.name;
}

} // namespace Units
