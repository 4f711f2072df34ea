/*
 * Checks ReadPastedTable, which reads DAC codes out of pasted text for a given DAC width and
 * returns a TPastedTable holding a verdict, a message and a table. Numbers that already form a
 * table that fits the DAC are taken as they stand, with no message. Numbers that need resampling
 * to another length, scaling into the DAC's range, or both come back as an offer, with the change
 * spelled out and the table it gives. Unreadable text is refused with one message and no table.
 * The inputs imitate the app's exports, spreadsheet and typed lists, C source, malformed text and
 * text at the size limits.
 */
#include "tables/PastedTable.h"

#include "TableDifference.h"
#include "export/SamplesText.h"
#include "export/WaveTableSource.h"

#include <QTest>
#include <cstdio>
#include <random>

using TVerdict = TPastedTable::TVerdict;
// QTest::addColumn and QFETCH need std::string declared as a metatype to carry text in data rows.
Q_DECLARE_METATYPE(std::string)

namespace {

TCodeTable Codes(std::initializer_list<int> codes) {
    TCodeTable table;
    for (const int c : codes)
        table.push_back(static_cast<TDacCode>(c));
    return table;
}

// Even indices take even and odd indices take odd, so averaging any neighbouring pair gives their
// midpoint.
TCodeTable Alternating(std::size_t length, TDacCode even, TDacCode odd) {
    TCodeTable table(length);
    for (std::size_t i = 0; i < length; ++i)
        table[i] = i % 2 == 0 ? even : odd;
    return table;
}

// Entry i holds i times step, cast to a code; a step of 0 gives all zeros, as the 300-code row
// uses.
TCodeTable Ramp(std::size_t length, int step = 1) {
    TCodeTable table(length);
    for (std::size_t i = 0; i < length; ++i)
        table[i] = static_cast<TDacCode>(i * static_cast<std::size_t>(step));
    return table;
}

// The codes with `separator` after each, as a list or a column gives them.
std::string Joined(const TCodeTable& table, const std::string& separator) {
    std::string text;
    // The separator also follows the last code, so every text built this way ends in a separator
    // that the reader has to accept.
    for (const TDacCode code : table)
        text += std::to_string(code) + separator;
    return text;
}

// The chart's "Copy samples" of the table, with X counting from `from`.
std::string Samples(const TCodeTable& table, double from = 0) {
    std::vector<double> x;
    std::vector<double> y;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // X starts at from, as it does on a chart zoomed away from index 0; the rows expect the Y
        // values back whatever X holds.
        x.push_back(from + static_cast<double>(i));
        y.push_back(table[i]);
    }
    return SamplesText(x, y);
}

TWaveTable AsWaveTable(const TCodeTable& table) {
    // Copies wave.size() entries, so the table passed must be at least that long; the rows below
    // pass 256-entry tables.
    TWaveTable wave{};
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = static_cast<Sample>(table[i]);
    return wave;
}

// A C99 unit as the lab's "Copy generator as C" makes one: a comment with numbers of its own, the
// table, the accumulator and the function that steps them.
std::string GeneratorUnit(const TCodeTable& table) {
    // Besides the table, the unit holds braces around numbers in its block comment, in a string
    // literal and after a line comment, plus the constants of the stepping code; the row that uses
    // it expects only the 16 table codes back.
    std::string unit =
        "/* A table-lookup generator: a 32-bit phase accumulator adds the tuning word 268,435,456 "
        "at every\n"
        " * clock, and its top 4 bits address a 16-entry custom table for a 12-bit DAC. {1, 2} */\n"
        "#include <stdint.h>\n\n"
        "static const uint16_t wavegen_table[16] = {\n";
    // Codes are right-aligned in five columns, twelve to a line, with a comma after each but the
    // last, so 16 codes make one line of 12 and one line of 4.
    for (std::size_t i = 0; i < table.size(); ++i) {
        char value[8];
        std::snprintf(value, sizeof value, "%5u", unsigned{table[i]});
        unit += std::string(i % 12 == 0 ? "    " : " ") + value + (i + 1 < table.size() ? "," : "");
        if ((i + 1) % 12 == 0 || i + 1 == table.size())
            unit += "\n";
    }
    unit += "};\n\n"
            "/* The phase: 32 bits, kept in a uint32_t. */\n"
            "static uint32_t wavegen_phase = 0;\n\n"
            "static const char* const wavegen_note = \"{1, 2, 3, 4, 5, 6, 7, 8, 9}\"; // {0, 0}\n"
            "unsigned wavegen_next(void);\n\n"
            "unsigned wavegen_next(void)\n{\n"
            "    const unsigned code = wavegen_table[wavegen_phase >> 28];\n"
            "    wavegen_phase = (wavegen_phase + UINT32_C(268435456)) & UINT32_C(0xFFFFFFFF);\n"
            "    (void)wavegen_note;\n"
            "    return code;\n}\n";
    return unit;
}

// Whether the text is valid UTF-8, as a message shown to the user must be.
bool IsUtf8(const std::string& text) {
    // Decoding into QString replaces each invalid sequence, so encoding back gives the same bytes
    // only when the input was valid UTF-8.
    const QByteArray bytes = QByteArray::fromStdString(text);
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

} // namespace

class TestPastedTable : public QObject {
    Q_OBJECT
private slots:
    void asItStands_data();
    void asItStands();
    void offers_data();
    void offers();
    void refusals_data();
    void refusals();
    void boundedOnHostileText_data();
    void boundedOnHostileText();
};

void TestPastedTable::asItStands_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("dacBits");
    QTest::addColumn<TCodeTable>("expected");

    // Each shape at 256 entries of 8 bits goes through both chart exports, and the reader must get
    // the same codes back from either form.
    for (const TTableShape shape : {TTableShape::Sin, TTableShape::Sqr, TTableShape::Ecg}) {
        const TCodeTable table = MakeTable(shape, 8, 8);
        const std::string name(ShapeName(shape));
        QTest::addRow("chart samples %s", name.c_str()) << Samples(table) << 8 << table;
        QTest::addRow("chart C array %s", name.c_str())
            << WaveTableSource(AsWaveTable(table)) << 8 << table;
    }
    const TCodeTable sin16 = MakeTable(TTableShape::Sin, 4, 12);
    QTest::newRow("generator unit: its table, not the code or comments")
        << GeneratorUnit(sin16) << 12 << sin16;
    // Ramp(16) on a 4-bit DAC fills 0 to 15 exactly, so the table fits as it stands even though X
    // starts at 4000.
    QTest::newRow("samples of a zoomed chart, X from 4000")
        << Samples(Ramp(16), 4000) << 4 << Ramp(16);
    // The first column counts 0 to 15 and the second holds the codes, so the second column becomes
    // the table; it starts at 5 and wraps to 0, so it cannot be mistaken for the first.
    QTest::newRow("two columns counting up, no header")
        << std::string("0\t5\n1\t6\n2\t7\n3\t8\n4\t9\n5\t10\n6\t11\n7\t12\n8\t13\n9\t14\n10\t15\n"
                       "11\t0\n12\t1\n13\t2\n14\t3\n15\t4\n")
        << 4 << Codes({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4});

    const TCodeTable ramp = Ramp(16, 16);
    // The header line is passed over here because numbers follow it; compare "a header alone"
    // among the refusals, where a line like it is the only one.
    QTest::newRow("spreadsheet column: header, CR LF, trailing blank lines")
        << "Value (V)\r\n" + Joined(ramp, "\r\n") + "\r\n\r\n  \r\n"
        << 8 << ramp;
    QTest::newRow("old Mac line ends") << Joined(ramp, "\r") << 8 << ramp;
    QTest::newRow("commas on one line") << Joined(ramp, ",") << 8 << ramp;
    QTest::newRow("commas and spaces over lines, trailing comma")
        << std::string(
               "0, 16, 32, 48,\n64, 80, 96, 112,\n128, 144, 160, 176,\n192, 208, 224, 240,\n")
        << 8 << ramp;
    QTest::newRow("spaces and tabs") << Joined(ramp, " \t  ") << 8 << ramp;
    QTest::newRow("semicolons") << Joined(ramp, ";") << 8 << ramp;
    QTest::newRow("a spreadsheet row: tabs, one line") << Joined(ramp, "\t") << 8 << ramp;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + Joined(ramp, "\n") << 8 << ramp;
    // Decimals and exponents are taken as codes when they are whole: 3.2e1 is 32 and 2.4E2 is 240.
    QTest::newRow("whole decimals and exponents")
        << std::string("0.0 16 3.2e1 48.000 +64 80 96 112 128 144 160 176 192 208 224 2.4E2") << 8
        << ramp;
    // Read as C integers, 0X10 is 16, 040 is octal 32, 0100 is 64, 0220 is 144 and 0xb0 is 176,
    // with suffixes in any case; the declaration before the brace is ignored.
    QTest::newRow("C constants: hex, octal, suffixes")
        << std::string("const unsigned t[] = {0x0, 0X10, 040u, 48UL, 0100, 80l, 96LLU, 0x70u, "
                       "+128, 0220, 160U, 0xb0, 192, 208, 224, 0xF0};")
        << 8 << ramp;
    // Of the inner lists {1, 2} and the 16-code row, the 16-code row is taken, while the outer
    // braces hold lists rather than numbers.
    QTest::newRow("C: a 2-D initializer, the longest row")
        << "static const int t[2][16] = {{1, 2}, {" + Joined(ramp, ", ") + "}};" << 8 << ramp;
    // 0 and 65535 are the ends of a 16-bit DAC, so all 16 values fit without scaling.
    QTest::newRow("the full 16-bit range")
        << std::string("0 65535 ") + Joined(Ramp(14), " ") << 16
        << Codes({0, 65535, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // Codes 0 to 4095 fill a 12-bit DAC, and 4096 is also the longest length any offer below
    // resamples to.
    QTest::newRow("4096 entries") << Joined(Ramp(4096), "\n") << 12 << Ramp(4096);
    // A comma is never a decimal comma: a column of "0,5" gives twice the numbers.
    QTest::newRow("a decimal comma reads as two numbers")
        << std::string("0,5\n1,5\n2,5\n3,5\n4,5\n5,5\n6,5\n7,5\n") << 4
        << Codes({0, 5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 5, 6, 5, 7, 5});
}

// A table that fits is taken code for code, whatever the text's form; nothing is offered.
void TestPastedTable::asItStands() {
    QFETCH(std::string, text);
    QFETCH(int, dacBits);
    QFETCH(TCodeTable, expected);
    const TPastedTable pasted = ReadPastedTable(text, dacBits);
    // Compared as QString so that a failure prints the message; a table taken as it stands carries
    // none.
    QCOMPARE(QString::fromStdString(pasted.message), QString());
    QCOMPARE(pasted.verdict, TVerdict::AsItStands);
    COMPARE_TABLES(pasted.table, expected);
}

void TestPastedTable::offers_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<int>("dacBits");
    QTest::addColumn<std::string>("message");
    // The table the offer would give; empty where only its length and range are checked.
    QTest::addColumn<TCodeTable>("expected");
    QTest::addColumn<int>("length");

    // Odd entries are midpoints of their neighbours, so 0 and 2 give 1; the last entry, 15, lies
    // between 14 and the first value 0 because the period wraps round, giving 7.
    QTest::newRow("8 values grow to 16 between neighbours, the last towards the first")
        << std::string("0 2 4 6 8 10 12 14") << 4 << std::string("8 values: resample to 16 entries")
        << Codes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 7}) << 16;
    // Each pair 0, 10 averages to 5, so halving 8192 alternating values gives a flat 5; the
    // message writes counts with thousands separators.
    QTest::newRow("an alternation at 8192 averages out at 4096")
        << Joined(Alternating(8192, 0, 10), " ") << 4
        << std::string("8,192 values: resample to 4,096 entries") << TCodeTable(4096, 5) << 4096;
    // 300 lies nearer 256 than 512, so it shrinks, and all zeros keep every entry at 0.
    QTest::newRow("300 codes") << Joined(Ramp(300, 0), " ") << 8
                               << std::string("300 values: resample to 256 entries")
                               << TCodeTable(256, 0) << 256;
    // 384 is 128 away from both 256 and 512, and the tie goes to the longer table.
    QTest::newRow("384 is as near 512 as 256: the larger")
        << Joined(TCodeTable(384, 7), ",") << 8
        << std::string("384 values: resample to 512 entries") << TCodeTable(512, 7) << 512;
    // 5000 is nearer 4096 than 8192.
    QTest::newRow("5000 values shrink to 4096")
        << Joined(TCodeTable(5000, 3), "\n") << 8
        << std::string("5,000 values: resample to 4,096 entries") << TCodeTable(4096, 3) << 4096;
    // Scaling maps the lowest value to 0 and the highest to 255, then rounds: -0.5 lands at 63.75
    // and gives 64, 0 at 127.5 gives 128, and 0.5 at 191.25 gives 191.
    QTest::newRow("-1 to 1 scaled to the DAC")
        << std::string("-1 -0.5 0 0.5 1 0.5 0 -0.5 -1 -0.5 0 0.5 1 0.5 0 -0.5") << 8
        << std::string("16 values from -1 to 1: scale to 0..255")
        << Codes({0, 64, 128, 191, 255, 191, 128, 64, 0, 64, 128, 191, 255, 191, 128, 64}) << 16;
    // Codes 0 to 30 on a 4-bit DAC are halved into 0 to 15, so each 2i becomes i.
    QTest::newRow("codes too large for a 4-bit DAC")
        << Joined(Ramp(16, 2), " ") << 4 << std::string("16 values from 0 to 30: scale to 0..15")
        << Ramp(16) << 16;
    // The text reads -0 -1 ... -14 -15, and scaling puts -15 at 0 and 0 at 15, so the ramp comes
    // out reversed.
    QTest::newRow("negative codes")
        << std::string("-").append(Joined(Ramp(15), " -")).append("15") << 4
        << std::string("16 values from -15 to 0: scale to 0..15")
        << Codes({15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}) << 16;
    // 0.5 is not whole, so the values are scaled rather than taken as codes; the range check below
    // covers this row's table.
    QTest::newRow("whole numbers but in the range only after rounding")
        << std::string("0.5 ") + Joined(Ramp(15), " ") << 4
        << std::string("16 values from 0 to 14: scale to 0..15") << TCodeTable() << 16;
    // Grown between neighbours, the lowest and the highest value stay entries of their own.
    QTest::newRow("resampled and scaled")
        << std::string("-1 0 0 0 0 0 1 0 0 0 0 0") << 8
        << std::string("12 values from -1 to 1: resample to 16 entries and scale to 0..255")
        << TCodeTable() << 16;
    // Twenty values lie nearer 16 than 32, and a constant has no spread to scale, so an
    // out-of-range constant becomes the top code.
    QTest::newRow("every value the same and too large")
        << Joined(TCodeTable(20, 1000), " ") << 8
        << std::string(
               "20 values, every one 1000: resample to 16 entries and set each entry to 255")
        << TCodeTable(16, 255) << 16;
    // A constant decimal is rounded, 0.4 to 0, and 16 values need no resampling.
    QTest::newRow("every value the same decimal")
        << Joined(TCodeTable(16, 0), ".4 ") << 8
        << std::string("16 values, every one 0.4: set each entry to 0") << TCodeTable(16, 0) << 16;
    // The span between the two extremes is beyond a double, yet the extremes land on 0 and 65535
    // and each zero, the midpoint, on 32767.5, rounded up to 32768.
    QTest::newRow("the extremes of a double")
        << std::string("-1.7976931348623157e308 1.7976931348623157e308 ") +
               Joined(TCodeTable(14, 0), " ")
        << 16
        << std::string("16 values from -1.7976931348623157e+308 to 1.7976931348623157e+308: scale "
                       "to 0..65535")
        << Codes({0, 65535, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768, 32768,
                  32768, 32768, 32768, 32768})
        << 16;
}

// Anything else is offered with the transformation in words, and the table it would give.
void TestPastedTable::offers() {
    QFETCH(std::string, text);
    QFETCH(int, dacBits);
    QFETCH(std::string, message);
    QFETCH(TCodeTable, expected);
    QFETCH(int, length);
    const TPastedTable pasted = ReadPastedTable(text, dacBits);
    QCOMPARE(QString::fromStdString(pasted.message), QString::fromStdString(message));
    QCOMPARE(pasted.verdict, TVerdict::Offer);
    QCOMPARE(pasted.table.size(), std::size_t(length));
    // An empty expected column marks rows whose exact codes are not pinned down; only their length
    // and use of the full range are checked.
    if (!expected.empty()) {
        COMPARE_TABLES(pasted.table, expected);
    } else {
        // Scaled: the whole range is used and nothing lies beyond it.
        const auto [low, high] = std::minmax_element(pasted.table.begin(), pasted.table.end());
        QCOMPARE(*low, TDacCode(0));
        QCOMPARE(int(*high), (1 << dacBits) - 1);
    }
}

void TestPastedTable::refusals_data() {
    QTest::addColumn<std::string>("text");
    QTest::addColumn<std::string>("message");

    QTest::newRow("a word in a column")
        << std::string("Sample\n") + Joined(Ramp(12), "\n") + "abc\n14\n"
        << std::string("line 14: 'abc' is not a number");
    // Words are quoted whole, so '5x' appears rather than the digit before it, and lines count
    // from 1.
    QTest::newRow("a typo after digits")
        << std::string("1, 2, 3\n4, 5x, 6") << std::string("line 2: '5x' is not a number");
    QTest::newRow("two commas") << std::string("1, 2,, 3")
                                << std::string("line 1: a value is missing before a comma");
    QTest::newRow("a comma first")
        << std::string("\n, 1, 2") << std::string("line 2: a value is missing before a comma");
    QTest::newRow("two semicolons")
        << std::string("1;;2") << std::string("line 1: a value is missing before a semicolon");
    QTest::newRow("NaN") << std::string("1\n2\nnan\n")
                         << std::string("line 3: 'nan' is not a number");
    // '-inf' gets its own message about finiteness, while 'nan' in the row before is simply not a
    // number.
    QTest::newRow("infinity") << std::string("1 2\n-inf")
                              << std::string("line 2: '-inf' is not a finite number");
    // 1e400 is beyond a double's largest value, so it is reported as out of range, not as a word.
    QTest::newRow("beyond a double")
        << std::string("1 1e400 3") << std::string("line 1: '1e400' is out of range");
    // Hexadecimal is read only inside a C initializer; in a plain list it counts as a word.
    QTest::newRow("hexadecimal outside C")
        << std::string("0x10 0x20") << std::string("line 1: '0x10' is not a number");
    QTest::newRow("a lone sign") << std::string("1 - 2")
                                 << std::string("line 1: '-' is not a number");
    QTest::newRow("two signs") << std::string("1 +-2")
                               << std::string("line 1: '+-2' is not a number");
    // Empty text and text of only whitespace both give the same message, with no line number.
    QTest::newRow("nothing") << std::string() << std::string("The text holds no numbers.");
    QTest::newRow("blank lines") << std::string(" \r\n\t\n\n")
                                 << std::string("The text holds no numbers.");
    // A single number is refused with its count, since a table needs at least two.
    QTest::newRow("one number") << std::string("42\n")
                                << std::string(
                                       "The text holds one number; a table needs at least two.");
    // Unlike the spreadsheet column among the accepted rows, a header with nothing after it is
    // refused, and only its first word is quoted.
    QTest::newRow("a header alone")
        << std::string("Sample value\n") << std::string("line 1: 'Sample' is not a number");
    QTest::newRow("samples with a line of three")
        << std::string("X\tSample\n0\t1\n1\t2\t3\n")
        << std::string("line 3: expected an X and a Sample separated by a tab");
    QTest::newRow("samples with a word") << std::string("X\tSample\r\n0\t1\r\n1\tten\r\n")
                                         << std::string("line 3: 'ten' is not a number");
    QTest::newRow("C: a word in the initializer")
        << std::string("/* {1, 2} */\nconst int t[] = {\n  1, 2,\n  3, x4,\n  5};")
        << std::string("line 4: 'x4' is not a number");
    // The item between commas is quoted whole, spaces included, and no arithmetic is evaluated.
    QTest::newRow("C: an expression") << std::string("int t[] = {1, 2 + 3, 4};")
                                      << std::string("line 1: '2 + 3' is not a number");
    // 8 is not an octal digit, so 08 fails while 07 before it is read.
    QTest::newRow("C: invalid octal")
        << std::string("int t[] = {07, 08};") << std::string("line 1: '08' is not a number");
    // A 1 followed by sixteen zero hex digits needs 65 bits, one more than an unsigned 64-bit
    // value holds.
    QTest::newRow("C: too large for 64 bits")
        << std::string("int t[] = {1, 0x10000000000000000};")
        << std::string("line 1: '0x10000000000000000' is out of range");
    QTest::newRow("C: two commas") << std::string("int t[] = {1,\n\n, 2};")
                                   << std::string("line 3: a value is missing before a comma");
    // Braces around code rather than numbers, or braces only inside a comment as in the next row,
    // give one message with no line number.
    QTest::newRow("C: code and no list")
        << std::string("int main(void) { return 0; }")
        << std::string("The text has braces, but no list of numbers between a pair of them.");
    QTest::newRow("C: braces only in a comment")
        << std::string("/* {1, 2, 3} */ int x;")
        << std::string("The text has braces, but no list of numbers between a pair of them.");
    QTest::newRow("C: one number")
        << std::string("int t[] = {7};")
        << std::string("The text holds one number; a table needs at least two.");
    // Bytes that are not valid UTF-8, and control characters, are replaced in the quoted word, so
    // the message itself stays valid UTF-8, which refusals checks for every row.
    QTest::newRow("invalid UTF-8 and control characters quoted as U+FFFD")
        << std::string("1 2\n3 \xC3\x28\x01\xFF")
        << std::string("line 2: '\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD' is not a number");
    QTest::newRow("an overlong encoding")
        << std::string("1 \xC0\xB1")
        << std::string("line 1: '\xEF\xBF\xBD\xEF\xBF\xBD' is not a number");
    // Quoted words are cut after 24 characters and marked, so a long run of junk does not swamp
    // the message.
    QTest::newRow("a long word shortened")
        << std::string("1 abcdefghijklmnopqrstuvwxyz0123456789")
        << std::string("line 1: 'abcdefghijklmnopqrstuvwx\xE2\x80\xA6' is not a number");
    // A non-ASCII character standing where the ASCII minus would be is not read as a sign, and the
    // word's valid UTF-8 is quoted unchanged.
    QTest::newRow("a minus sign from a web page") << std::string("1 \xE2\x88\x92"
                                                                 "5")
                                                  << std::string("line 1: '\xE2\x88\x92"
                                                                 "5' is not a number");
    // These messages spell out the values of TPasteLimits::MaxValues and MaxTextBytes, so changing
    // either limit means changing these strings.
    QTest::newRow("one number too many") << Joined(TCodeTable(TPasteLimits::MaxValues + 1, 1), "\n")
                                         << std::string("The text holds more than 262,144 "
                                                        "numbers; a table is read from at most "
                                                        "that many.");
    QTest::newRow("one too many in C")
        << "int t[] = {" + Joined(TCodeTable(TPasteLimits::MaxValues + 1, 1), ",") + "};"
        << std::string("The text holds more than 262,144 numbers; a table is read from at most "
                       "that many.");
    // Spaces alone, one byte past the limit, are refused for their length, not for holding no
    // numbers, so the size is checked before any reading.
    QTest::newRow("a text over 1 MiB")
        << std::string(TPasteLimits::MaxTextBytes + 1, ' ')
        << std::string("The text is 1,048,577 bytes long; a table is read from at most 1,048,576.");
}

// Refused text gets one message, valid UTF-8, naming the line where a line is the reason, and no
// table.
void TestPastedTable::refusals() {
    QFETCH(std::string, text);
    QFETCH(std::string, message);
    // The DAC's width does not change a refusal, so each row is read at 1, 8 and 16 bits and must
    // give the same message each time.
    for (const int dacBits : {1, 8, 16}) {
        const TPastedTable pasted = ReadPastedTable(text, dacBits);
        QCOMPARE(QString::fromStdString(pasted.message), QString::fromStdString(message));
        QCOMPARE(pasted.verdict, TVerdict::Refused);
        QVERIFY(pasted.table.empty());
        QVERIFY(IsUtf8(pasted.message));
    }
}

void TestPastedTable::boundedOnHostileText_data() {
    QTest::addColumn<std::string>("text");
    constexpr std::size_t size = TPasteLimits::MaxTextBytes;
    // 100 MB is far past MaxTextBytes, the size at which the refusals above turn text away.
    QTest::newRow("a 100 MB array") << "int t[] = {" + std::string(100'000'000, '1') + "};";
    // Half the limit in opening braces, the two numbers, then closing braces four short make the
    // text exactly MaxTextBytes long, so it is read in full.
    QTest::newRow("braces nested 1 MiB deep")
        << std::string(size / 2, '{') + "1, 2" + std::string(size / 2 - 4, '}');
    QTest::newRow("1 MiB of alternating braces") << [] {
        std::string text;
        while (text.size() < size)
            text += "{,}";
        return text;
    }();
    // A single number of MaxTextBytes digits, exactly at the limit.
    QTest::newRow("one 1 MiB number") << std::string(size, '7');
    QTest::newRow("1 MiB of one decimal's digits") << "0." + std::string(size - 2, '3');
    QTest::newRow("1 MiB of separators") << [] {
        std::string text;
        while (text.size() < size)
            text += " \t\r\n";
        return text;
    }();
    // The 9 leading characters plus size - 10 stars keep the text one byte under the limit, with a
    // comment opened and never closed.
    QTest::newRow("an unterminated comment") << "{1, 2} /*" + std::string(size - 10, '*');
    // The fixed seed gives the same bytes on every run, and the cast keeps the low byte of each
    // generated value.
    QTest::newRow("1 MiB of random bytes") << [] {
        std::mt19937 random(23);
        std::string text(size, '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        return text;
    }();
}

// Whatever the text, the reading ends with a verdict: 1 MiB of anything is read in one pass
// without recursion, and more is not read at all (CTest's time limit catches a pass that is not).
void TestPastedTable::boundedOnHostileText() {
    QFETCH(std::string, text);
    const TPastedTable pasted = ReadPastedTable(text, 8);
    QVERIFY(IsUtf8(pasted.message));
    // A refused verdict must carry a message; other verdicts are not checked for one here.
    QVERIFY(pasted.verdict != TVerdict::Refused || !pasted.message.empty());
}

QTEST_APPLESS_MAIN(TestPastedTable)
#include "tst_pastedtable.moc"
