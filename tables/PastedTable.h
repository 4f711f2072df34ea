// What text from the clipboard becomes as a custom table: taken as it stands, offered with a
// transformation the user accepts or declines, or refused with the reason. Plain C++.
//
// The text is read as one of these:
// - C source (any text with a '{'): the longest brace-enclosed list of numbers, such as a wave
//   table's initializer; comments, strings and everything outside the braces are passed over. The
//   numbers are C constants: decimal, hexadecimal (0x..), octal (a leading 0), with or without a
//   sign and the suffixes u, l, f.
// - The chart's "Copy samples" (the header "X<TAB>Sample"): the Sample column. Two tab-separated
//   columns whose first counts up by one (0, 1, 2, ...) without that header are read the same way.
// - Anything else: numbers separated by spaces, tabs, commas, semicolons or line ends, as a
//   spreadsheet column or a list from a script gives them; integers or decimals with a '.' decimal
//   point and an optional exponent. A first line that does not begin with a number (a letter, a
//   quote) is taken for a header and passed over; blank lines and CR LF line ends are fine.
//
// A comma is always a separator, never a decimal comma: "1,5" is two numbers. Read either way it
// would be wrong for some text ("128,131" from a list of codes), and read as one number it would
// silently turn a list of integers into decimals; read as two, the count the offer names shows it.
#pragma once

#include "signal/Design.h"

#include <cstddef>
#include <string>
#include <string_view>

struct TPasteLimits {
    // Larger texts are refused before they are read, and a text is refused as soon as it turns out
    // to hold more numbers. 1 MiB holds a quarter of a million short numbers, 64 times the longest
    // table, and is read in one pass: about 20 ms in a release build, and well under a second in
    // the unoptimised sanitizer build, where 4 MiB took nearly one.
    static constexpr std::size_t MaxTextBytes = 1024 * 1024;
    static constexpr std::size_t MaxValues = 262'144;
};

struct TPastedTable {
    enum class TVerdict {
        // A power-of-two count of 16..4096 whole numbers within 0..2^D - 1: the table itself.
        AsItStands,
        // Anything else with at least two numbers: the table after a transformation the message
        // states, for the user to accept or decline.
        Offer,
        // Not a table: the message says why, naming the line where that is the reason.
        Refused,
    };

    TVerdict verdict = TVerdict::Refused;
    // The table as pasted, or as the offer would make it; empty when refused.
    TCodeTable table;
    // Offer: the transformation in words ("300 values: resample to 256 entries"; "values from -1
    // to 1: scale to 0..255"). Refused: the reason ("line 14: 'abc' is not a number").
    std::string message;
};

// Reads `text` as a table for a dacBits-bit DAC (1..16; throws std::invalid_argument otherwise).
// The work is bounded by TPasteLimits whatever the text holds.
//
// An offer scales when a value is not a whole number or lies outside 0..2^D - 1: the smallest
// value becomes 0 and the largest 2^D - 1. It resamples when the count is not a power of two from
// 16 to 4096, to the nearest one (the larger of two equally near), treating the values as one
// period: linear interpolation between neighbours to grow, the average over each entry's share to
// shrink. Codes are rounded to the nearest whole code.
TPastedTable ReadPastedTable(std::string_view text, int dacBits);
