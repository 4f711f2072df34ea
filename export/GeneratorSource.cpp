/*
 * Turns a design into a C99 source file that a microcontroller can build and run as a table-lookup
 * generator. GeneratorSource picks the C types from the design's bit widths and derives the index
 * shift and wrap mask. It writes a header comment describing the design, then the table, the phase
 * variable and wavegen_next(). TableRows and Hex only format values for that text. The result is a
 * single string with no state kept between calls.
 */
#include "export/GeneratorSource.h"

#include "signal/Units.h"

#include <cstdio>

namespace {

// Prints the value in uppercase hexadecimal with a 0x prefix. The longest 64-bit text is 19
// characters including the terminator, so 24 characters always fit.
std::string Hex(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// The table, a fixed number of codes a line, right-aligned so that the columns line up.
std::string TableRows(const TCodeTable& table, bool wide) {
    // Wide codes go twelve to a line, each five characters wide, which fits the largest value
    // 65535. Narrow codes go sixteen to a line, each three characters wide, which fits 255.
    const int perLine = wide ? 12 : 16;
    const int width = wide ? 5 : 3;
    std::string text;
    for (std::size_t i = 0; i < table.size(); ++i) {
        char value[8];
        // The %*u format takes its width from the argument, so the codes are padded on the left
        // and the columns line up.
        std::snprintf(value, sizeof value, "%*u", width, unsigned{table[i]});
        // Each line starts with four spaces of indent, and later entries on that line are
        // separated by one space.
        text += i % perLine == 0 ? "    " : " ";
        text += value;
        if (i + 1 < table.size())
            text += ',';
        // A line ends after every perLine codes and after the last code. For example, 20 narrow
        // codes give one line of 16 codes, each followed by a comma, and a second line of 4 codes
        // with no comma after the last.
        if ((i + 1) % perLine == 0 || i + 1 == table.size())
            text += '\n';
    }
    return text;
}

} // namespace

std::string GeneratorSource(const TDesign& design) {
    // More than 8 DAC bits needs uint16_t for the table, and more than 32 accumulator bits needs
    // uint64_t for the phase.
    const bool wideTable = design.DacBits() > 8;
    const bool widePhase = design.AccumulatorBits() > 32;
    const std::string tableType = wideTable ? "uint16_t" : "uint8_t";
    const std::string phaseType = widePhase ? "uint64_t" : "uint32_t";
    // The UINT32_C and UINT64_C macros give the tuning word and the mask constants the phase's own
    // width.
    const std::string constant = widePhase ? "UINT64_C" : "UINT32_C";
    // The top TableBits bits of the phase index the table. For example, a 24-bit accumulator and a
    // 256-entry table (8 table bits) give a shift of 16.
    const int shift = design.AccumulatorBits() - design.TableBits();
    // The mask has AccumulatorBits low bits set. For example, 24 bits gives 0xFFFFFF.
    const std::uint64_t mask = (std::uint64_t{1} << design.AccumulatorBits()) - 1;
    const std::string length = std::to_string(design.TableLength());
    const std::string shape = design.Shape() == TTableShape::Custom
                                  ? std::string("custom")
                                  : std::string(ShapeName(design.Shape()));

    std::string text;
    text += "/* A table-lookup generator: a " + std::to_string(design.AccumulatorBits()) +
            "-bit phase accumulator adds the tuning word " + Units::Grouped(design.TuningWord()) +
            " at every\n";
    text += " * clock, and its top " + std::to_string(design.TableBits()) + " bits address a " +
            length + "-entry " + shape + " table for a " + std::to_string(design.DacBits()) +
            "-bit DAC.\n";
    text += " * At a clock of " + Units::Hertz(design.ClockHz(), 12) + " it puts out " +
            Units::HertzAtResolution(design.OutputFrequencyHz(), design.ResolutionHz()) +
            "; the output repeats every " + Units::Grouped(design.PeriodClocks()) + " clocks.\n";
    text += " * Call wavegen_next() once a clock and write what it returns to the DAC. */\n";
    // <stdint.h> supplies the uint types and the UINT32_C and UINT64_C macros used below.
    text += "#include <stdint.h>\n\n";
    text += "static const " + tableType + " wavegen_table[" + length + "] = {\n";
    text += TableRows(design.Table(), wideTable);
    text += "};\n\n";
    text += "/* The phase: " + std::to_string(design.AccumulatorBits()) + " bits, kept in a " +
            phaseType + ". */\n";
    text += "static " + phaseType + " wavegen_phase = 0;\n\n";
    text += "unsigned wavegen_next(void);\n\n";
    text += "/* The DAC code of this clock; the first call gives the code at clock 0. */\n";
    text += "unsigned wavegen_next(void)\n{\n";
    // The code is read before the phase advances, so the first call returns the code at phase 0.
    text += "    const unsigned code = wavegen_table[wavegen_phase >> " + std::to_string(shift) +
            "];\n";
    // The mask wraps the sum at AccumulatorBits. This matters when the accumulator is narrower
    // than its C type, such as 24 bits kept in a uint32_t.
    text += "    wavegen_phase = (wavegen_phase + " + constant + "(" +
            std::to_string(design.TuningWord()) + ")) & " + constant + "(" + Hex(mask) + ");\n";
    text += "    return code;\n}\n";
    return text;
}
