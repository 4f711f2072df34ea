/*
 * Checks a generator's settings and turns them into a design, then derives its table, phase,
 * period and frequencies. The constructor checks each field in turn and throws TDesignError naming
 * the field and its allowed range. Later checks quote or use values that earlier checks have
 * already accepted. A named shape's table is computed by MakeTable, while a custom table is taken
 * as given once every entry fits the DAC. ShapeNames links shapes and names in both directions,
 * MainWindow turns a plain wave table back into a named shape where one matches, and Fields
 * returns settings that rebuild the same design.
 */
#include "signal/Design.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// Pairs a shape with its name. Lookups scan the array in order and stop at the first match.
struct TShapeName {
    TTableShape shape;
    std::string_view name;
};

// ShapeFromName compares names exactly, case included, so "sin" finds no shape.
constexpr std::array<TShapeName, 7> ShapeNames{{{TTableShape::Sin, "SIN"},
                                                {TTableShape::Saw, "SAW"},
                                                {TTableShape::RSaw, "RSAW"},
                                                {TTableShape::Tri, "TRI"},
                                                {TTableShape::Sqr, "SQR"},
                                                {TTableShape::Ecg, "ECG"},
                                                {TTableShape::Custom, "Custom"}}};

// Example: DacBits with range "from 1 to 16" and was "20" gives "DAC bits must be from 1 to 16; 20
// is not."
std::string Range(TDesignField field, const std::string& range, const std::string& was) {
    return std::string(FieldName(field)) + " must be " + range + "; " + was + " is not.";
}

[[noreturn]] void Refuse(TDesignField field, const std::string& range, const std::string& was) {
    throw TDesignError(field, Range(field, range, was));
}

// A frequency as the refusal quotes it: "0 Hz", "1e+11 Hz", "NaN". As printf's %.17g, but with a
// '.' whatever the locale: a Qt program runs in the user's.
std::string Hertz(double value) {
    // NaN has no digits to print, so it is named without a unit.
    if (std::isnan(value))
        return "NaN";
    // Forty characters hold 17 significant digits with a sign, point and exponent.
    std::array<char, 40> text{};
    const auto end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 17)
            .ptr;
    return std::string(text.data(), end) + " Hz";
}

// floor(H + H sin(2 pi i / L)), at most F. The second half mirrors the first, so that the sine is
// exactly 0 at i = 0 and i = L/2 and exactly -1 at 3L/4: a computed sin(pi) or sin(3 pi / 2) could
// otherwise fall a rounding error below and floor to one code less, or to a negative code.
TDacCode SinCode(std::uint64_t i, std::uint64_t length, int dacBits) {
    const double half = std::ldexp(1.0, dacBits - 1);
    const double full = std::ldexp(1.0, dacBits) - 1;
    // Taking i modulo L/2 makes the second half reuse the first half's angles, and the next step
    // subtracts instead. Example with L = 8 and D = 8, so half is 128 and full is 255: i = 6 gives
    // within 2 and sine 1, so the value is 128 − 128 = 0, exactly the minimum. At i = 2 the value
    // 256 is clamped to 255.
    const std::uint64_t within = i % (length / 2);
    const double sine =
        std::sin(2 * std::numbers::pi * static_cast<double>(within) / static_cast<double>(length));
    const double value = i < length / 2 ? half + half * sine : half - half * sine;
    return static_cast<TDacCode>(std::clamp(std::floor(value), 0.0, full));
}

// The ECG heartbeat read at u = i 256 / L, interpolated linearly between neighbours (the last wraps
// to the first), scaled from 8 bits to the DAC's full scale and rounded half up.
TDacCode EcgCode(std::uint64_t i, std::uint64_t length, int dacBits) {
    // Example: L = 1024 and i = 10 give u = 2.5, halfway between EcgTable[2] and EcgTable[3].
    const double u = static_cast<double>(i) * 256.0 / static_cast<double>(length);
    const auto below = static_cast<std::size_t>(std::floor(u));
    const double fraction = u - static_cast<double>(below);
    // below is at most 255 because i < L, so the modulo only matters for the neighbour: entry 255
    // wraps to entry 0.
    const double a = EcgTable[below % 256];
    const double b = EcgTable[(below + 1) % 256];
    const double level = a + fraction * (b - a);
    const double full = std::ldexp(1.0, dacBits) - 1;
    // Dividing by 255 maps level 255 to the full code. For D = 12 that gives 4095.
    return static_cast<TDacCode>(std::floor(level * full / 255.0 + 0.5));
}

} // namespace

// A shape missing from the array gets an empty name.
std::string_view ShapeName(TTableShape shape) {
    for (const auto& entry : ShapeNames)
        if (entry.shape == shape)
            return entry.name;
    return {};
}

std::optional<TTableShape> ShapeFromName(std::string_view name) {
    for (const auto& entry : ShapeNames)
        if (entry.name == name)
            return entry.shape;
    return std::nullopt;
}

// These names open every refusal message, through Range.
std::string_view FieldName(TDesignField field) {
    switch (field) {
    case TDesignField::Table:
        return "Table";
    case TDesignField::TableLength:
        return "Table length";
    case TDesignField::DacBits:
        return "DAC bits";
    case TDesignField::AccumulatorBits:
        return "Accumulator bits";
    case TDesignField::TuningWord:
        return "Tuning word";
    case TDesignField::Clock:
        return "Clock";
    case TDesignField::Filter:
        return "Filter cutoff";
    }
    // This is reached only for a value outside the listed fields.
    return {};
}

TCodeTable MakeTable(TTableShape shape, int tableBits, int dacBits) {
    const std::uint64_t length = std::uint64_t{1} << tableBits;
    const std::uint64_t full = (std::uint64_t{1} << dacBits) - 1;
    TCodeTable table(length);
    for (std::uint64_t i = 0; i < length; ++i) {
        // floor(i 2^D / L) and floor(2 i 2^D / L) in integers: L is a power of two.
        const std::uint64_t saw = (i << dacBits) >> tableBits;
        std::uint64_t code = 0;
        switch (shape) {
        case TTableShape::Sin:
            code = SinCode(i, length, dacBits);
            break;
        case TTableShape::Saw:
            code = saw;
            break;
        case TTableShape::RSaw:
            code = full - saw;
            break;
        case TTableShape::Tri:
            // Example with L = 4 and D = 2, so full is 3: entries 0 to 3 get codes 0, 2, 3 and 1.
            code = i < length / 2 ? (2 * i << dacBits) >> tableBits
                                  : full - ((2 * (i - length / 2) << dacBits) >> tableBits);
            break;
        case TTableShape::Sqr:
            code = i < length / 2 ? 0 : full;
            break;
        case TTableShape::Ecg:
            code = EcgCode(i, length, dacBits);
            break;
        case TTableShape::Custom:
            // Custom gives all zeros here. The constructor never asks MakeTable for it, and
            // MainWindow skips it.
            break;
        }
        table[i] = static_cast<TDacCode>(code);
    }
    return table;
}

TDesign::TDesign() : TDesign(TDesignFields{}) {}

TDesign::TDesign(const TDesignFields& fields) {
    using F = TDesignField;
    using L = TDesignLimits;
    const std::string lengths = "a power of two from " + std::to_string(1 << L::MinTableBits) +
                                " to " + std::to_string(1 << L::MaxTableBits);
    // For a custom table the list's own size is the length, and fields.tableLength is ignored.
    const std::uint64_t length =
        fields.table == TTableShape::Custom ? fields.customTable.size() : fields.tableLength;
    // has_single_bit also rejects a length of 0, such as an empty custom table.
    if (!std::has_single_bit(length) || length < (1u << L::MinTableBits) ||
        length > (1u << L::MaxTableBits))
        Refuse(F::TableLength, lengths, std::to_string(length));
    // For a power of two, counting trailing zeros gives its exponent: 1024 gives 10.
    fTableBits = std::countr_zero(length);

    if (fields.dacBits < L::MinDacBits || fields.dacBits > L::MaxDacBits)
        Refuse(F::DacBits, "from 1 to 16", std::to_string(fields.dacBits));
    fDacBits = fields.dacBits;

    // The table index is the top tableBits of the phase, so the accumulator needs at least that
    // many bits.
    if (fields.accumulatorBits < fTableBits || fields.accumulatorBits > L::MaxAccumulatorBits)
        Refuse(F::AccumulatorBits,
               "from " + std::to_string(fTableBits) + " (the table's " + std::to_string(length) +
                   " entries need " + std::to_string(fTableBits) + ") to 48",
               std::to_string(fields.accumulatorBits));
    fAccumulatorBits = fields.accumulatorBits;

    const std::uint64_t words = std::uint64_t{1} << fAccumulatorBits;
    // A word of 0 would never move the phase. A word of 2^N or more does not fit the accumulator.
    if (fields.tuningWord == 0 || fields.tuningWord >= words)
        Refuse(F::TuningWord, "from 1 to " + std::to_string(words - 1),
               std::to_string(fields.tuningWord));
    fTuningWord = fields.tuningWord;

    // The condition is written negated so that NaN, which fails every comparison, is refused as
    // well.
    if (!(fields.clockHz >= L::MinClockHz && fields.clockHz <= L::MaxClockHz))
        Refuse(F::Clock, "from 0.001 Hz to 10 GHz", Hertz(fields.clockHz));
    fClockHz = fields.clockHz;

    if (fields.filterCutoffHz &&
        !(*fields.filterCutoffHz > 0 && *fields.filterCutoffHz <= L::MaxClockHz))
        Refuse(F::Filter, "a frequency above 0 Hz and at most 10 GHz, or none",
               Hertz(*fields.filterCutoffHz));
    fFilterCutoffHz = fields.filterCutoffHz;

    fShape = fields.table;
    // FullScale relies on fDacBits, which is set above, so this check has to come after the DAC
    // check.
    if (fShape == TTableShape::Custom) {
        const std::uint32_t full = FullScale();
        for (std::size_t i = 0; i < fields.customTable.size(); ++i)
            if (fields.customTable[i] > full)
                throw TDesignError(F::Table, "Table: entry " + std::to_string(i) + " is " +
                                                 std::to_string(fields.customTable[i]) +
                                                 ", above the " + std::to_string(fDacBits) +
                                                 "-bit DAC's largest code " + std::to_string(full) +
                                                 ".");
        fTable = fields.customTable;
    } else {
        fTable = MakeTable(fShape, fTableBits, fDacBits);
    }
}

TDesign TDesign::MainWindow(const TWaveTable& table, double stepsPerSecond) {
    TDesignFields fields;
    fields.table = TTableShape::Custom;
    fields.customTable.assign(table.begin(), table.end());
    // Example: a 256-entry, 8-bit table equal to MakeTable(Saw, 8, 8) becomes the Saw shape with
    // no custom list. The other fields keep their defaults.
    for (const auto& entry : ShapeNames) {
        if (entry.shape != TTableShape::Custom &&
            MakeTable(entry.shape, 8, 8) == fields.customTable) {
            fields.table = entry.shape;
            fields.customTable.clear();
            break;
        }
    }
    fields.clockHz = stepsPerSecond;
    return TDesign(fields);
}

TDesignFields TDesign::Fields() const {
    TDesignFields fields;
    fields.table = fShape;
    if (fShape == TTableShape::Custom)
        fields.customTable = fTable;
    // The length is read from the table, so it is right for custom tables too.
    fields.tableLength = fTable.size();
    fields.dacBits = fDacBits;
    fields.accumulatorBits = fAccumulatorBits;
    fields.tuningWord = fTuningWord;
    fields.clockHz = fClockHz;
    fields.filterCutoffHz = fFilterCutoffHz;
    return fields;
}

double TDesign::OutputFrequencyHz() const {
    // Example: a 1 MHz clock, N = 32 and M = 2^24 give 1e6 / 256 = 3906.25 Hz.
    return fClockHz * std::ldexp(static_cast<double>(fTuningWord), -fAccumulatorBits);
}

double TDesign::ResolutionHz() const {
    return std::ldexp(fClockHz, -fAccumulatorBits);
}

std::uint64_t TDesign::PeriodClocks() const {
    // gcd(M, 2^N) is the largest power of two in M, since M < 2^N.
    return (std::uint64_t{1} << fAccumulatorBits) >> std::countr_zero(fTuningWord);
}

// The product wraps modulo 2^64, and 2^N divides 2^64, so the low N bits are exact whatever n is.
std::uint64_t TDesign::PhaseAt(std::uint64_t clock) const {
    const std::uint64_t mask = (std::uint64_t{1} << fAccumulatorBits) - 1;
    // The mask keeps the low N bits, for example 0xFFFF for N = 16.
    return (clock * fTuningWord) & mask;
}

std::uint64_t TDesign::NearestTuningWord(double hz, double clockHz, int accumulatorBits) {
    const double words = std::ldexp(1.0, accumulatorBits);
    // Example: 1000 Hz at a 1 MHz clock with N = 16 gives 65.536, which rounds to 66. The check
    // below also sends NaN and anything under 1 to 1.
    const double word = std::round(hz / clockHz * words);
    if (!(word >= 1))
        return 1;
    if (word >= words)
        return static_cast<std::uint64_t>(words) - 1;
    return static_cast<std::uint64_t>(word);
}
