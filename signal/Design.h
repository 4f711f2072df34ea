// A table-lookup generator as a microcontroller builds it: an N-bit phase accumulator that adds a
// tuning word M at every clock, whose top P bits address a table of L = 2^P codes for a D-bit DAC;
// the DAC holds each code for one clock, and an optional reconstruction filter smooths it. The main
// window's generator is one such design (a 256-entry 8-bit table read one entry a step), so every
// analysis of the lab works on this one value type. Plain C++.
#pragma once

#include "engine/WaveTables.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The tables a design can be built on: the six of the main window, computed for any length and DAC
// width, and a table of the user's own.
enum class TTableShape { Sin, Saw, RSaw, Tri, Sqr, Ecg, Custom };

// "SIN", "SAW", "RSAW", "TRI", "SQR", "ECG", "Custom".
std::string_view ShapeName(TTableShape shape);
// The shape a name stands for, as ShapeName writes it; nothing for any other text.
std::optional<TTableShape> ShapeFromName(std::string_view name);

// One code for the DAC, 0 .. 2^D - 1.
using TDacCode = std::uint16_t;
using TCodeTable = std::vector<TDacCode>;

// The named shape at 2^tableBits entries for a dacBits-bit DAC. At 256 entries and 8 bits each
// equals the main window's table. Not for Custom; the arguments must lie in TDesignLimits' ranges.
TCodeTable MakeTable(TTableShape shape, int tableBits, int dacBits);

struct TDesignLimits {
    static constexpr int MinTableBits = 4;
    static constexpr int MaxTableBits = 12;
    static constexpr int MinDacBits = 1;
    static constexpr int MaxDacBits = 16;
    static constexpr int MaxAccumulatorBits = 48;
    static constexpr double MinClockHz = 1e-3;
    static constexpr double MaxClockHz = 1e10;
};

// The fields of a design, in the order the lab shows them.
enum class TDesignField { Table, TableLength, DacBits, AccumulatorBits, TuningWord, Clock, Filter };

// "Table", "Table length", "DAC bits", "Accumulator bits", "Tuning word", "Clock", "Filter cutoff".
std::string_view FieldName(TDesignField field);

// A design that cannot be made: which field is wrong, and a message that names it and its range.
class TDesignError : public std::invalid_argument {
public:
    TDesignError(TDesignField field, const std::string& message)
        : std::invalid_argument(message), fField(field) {}
    TDesignField Field() const { return fField; }

private:
    TDesignField fField;
};

// What a design is made from. A named shape takes tableLength entries; a Custom one is its
// customTable, whose length is the table length.
struct TDesignFields {
    TTableShape table = TTableShape::Sin;
    TCodeTable customTable;
    std::uint64_t tableLength = 256;
    int dacBits = 8;
    int accumulatorBits = 8;
    std::uint64_t tuningWord = 1;
    double clockHz = 100;
    // The second-order Butterworth low-pass after the DAC, by its cutoff; nothing for none.
    std::optional<double> filterCutoffHz;

    bool operator==(const TDesignFields&) const = default;
};

class TDesign {
public:
    // The main window's generator at 100 steps a second: SIN, 256 x 8 bits, N = 8, M = 1.
    TDesign();
    // Throws TDesignError for anything outside the ranges: a length that is not a power of two
    // from 16 to 4096, D outside 1..16, N outside P..48, M = 0 or M >= 2^N, a code above 2^D - 1,
    // a clock outside TDesignLimits or not a number, a cutoff that is not a positive number.
    explicit TDesign(const TDesignFields& fields);

    // The main window's generator: its working table read one entry a step at this step rate.
    // The shape is the one of the six the table equals, or Custom.
    static TDesign MainWindow(const TWaveTable& table, double stepsPerSecond);

    // The fields this design was made from, with the table as computed; change one and make a
    // design again.
    TDesignFields Fields() const;

    TTableShape Shape() const { return fShape; }
    const TCodeTable& Table() const { return fTable; }
    int TableBits() const { return fTableBits; }
    std::uint64_t TableLength() const { return fTable.size(); }
    int DacBits() const { return fDacBits; }
    // 2^D - 1.
    std::uint32_t FullScale() const { return (std::uint32_t{1} << fDacBits) - 1; }
    int AccumulatorBits() const { return fAccumulatorBits; }
    std::uint64_t TuningWord() const { return fTuningWord; }
    double ClockHz() const { return fClockHz; }
    const std::optional<double>& FilterCutoffHz() const { return fFilterCutoffHz; }

    // f_clk M / 2^N.
    double OutputFrequencyHz() const;
    // f_clk / 2^N: how far apart the frequencies one tuning word apart lie.
    double ResolutionHz() const;
    // The clocks after which the output repeats: 2^N / gcd(M, 2^N).
    std::uint64_t PeriodClocks() const;
    // The accumulator's phase at clock n: n M mod 2^N.
    std::uint64_t PhaseAt(std::uint64_t clock) const;
    // The code the DAC gets at clock n: T[(n M mod 2^N) >> (N - P)]; clock 0 gives T[0].
    TDacCode CodeAt(std::uint64_t clock) const {
        return fTable[PhaseAt(clock) >> (fAccumulatorBits - fTableBits)];
    }

    // The tuning word whose output frequency lies nearest to hz at this clock and accumulator
    // width, kept within 1 .. 2^N - 1.
    static std::uint64_t NearestTuningWord(double hz, double clockHz, int accumulatorBits);

    bool operator==(const TDesign&) const = default;

private:
    TTableShape fShape = TTableShape::Sin;
    TCodeTable fTable;
    int fTableBits = 8;
    int fDacBits = 8;
    int fAccumulatorBits = 8;
    std::uint64_t fTuningWord = 1;
    double fClockHz = 100;
    std::optional<double> fFilterCutoffHz;
};
