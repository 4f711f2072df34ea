/*
 * Tests the design-file reader and the clipboard-table reader against mutated copies of valid
 * inputs. MakeSeeds builds valid design texts and pastes, Mutate and Grow corrupt a copy, and
 * OpenText or PasteText feeds the copy to a reader against a TWorld, returning a fault string when
 * the answer breaks a rule. mutatedInputs runs a long seeded loop that alternates design files and
 * pastes, times each case in thread CPU seconds and tallies refusals by Kind. hugeInputs feeds
 * thirteen built inputs of up to 100 MiB, and theLabOpensMutatedFiles goes through the lab
 * window's own file path and message box. Every random draw comes from one stream in a fixed
 * order, so a seed and a case number reproduce a failing input.
 */
#include "export/DesignFile.h"
#include "export/GeneratorSource.h"
#include "export/SamplesText.h"
#include "export/WaveTableSource.h"
#include "lab/Designer.h"
#include "lab/LabSource.h"
#include "lab/LabWindow.h"
#include "tables/CustomTable.h"
#include "tables/PastedTable.h"
#include "tables/TableCommands.h"
#include "tests/export/DesignFieldsOf.h"
#include "tests/lab/FixedSource.h"

#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <algorithm>
#include <bit>
#include <cmath>
#include <ctime>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

// What a user can hand the program that no one wrote for it: design files and clipboard texts,
// the valid ones the program and its users make, mutated at random from a fixed seed. Whatever
// the input, the readers answer within a second of CPU time with a design, a table or a refusal
// that says why, and a refusal leaves the design and the custom table as they were.

namespace {

using TVerdict = TPastedTable::TVerdict;

// The CPU time this thread has used, in seconds: unlike the wall clock, what else runs on the
// machine does not change it.
double ThreadSeconds() {
    // Zero-initialised so the sum below is defined even if the clock call leaves it untouched.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds plus nanoseconds scaled down: for example, 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The per-case budget in thread CPU seconds, shared by mutatedInputs and hugeInputs.
constexpr double MaxCaseSeconds = 1.0;

using TRandom = std::mt19937_64;

// A uniform index in 0..n-1; for n == 0 it returns 0 instead of building a distribution whose
// upper bound would wrap around below its lower one.
std::size_t Below(TRandom& random, std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

// True with probability 1/n, for example OneIn(random, 2) is a fair coin; for n of 0 or 1 it is
// always true.
bool OneIn(TRandom& random, std::size_t n) {
    return Below(random, n) == 0;
}

// The vector must not be empty, since Below returns 0 for a size of zero and that index is then
// read.
template <typename T> const T& Pick(TRandom& random, const std::vector<T>& from) {
    return from[Below(random, from.size())];
}

// Builds a design from exponents: a tableBits of 8 gives a table of 256 entries. A Custom shape
// needs codes to be non-null, because the custom table is filled from it.
TDesign MakeDesign(TTableShape shape, int tableBits, int dacBits, int accumulatorBits,
                   std::uint64_t tuningWord, double clockHz, std::optional<double> cutoff,
                   TRandom* codes = nullptr) {
    TDesignFields fields = Fields(shape, std::uint64_t{1} << tableBits, dacBits, accumulatorBits,
                                  tuningWord, clockHz, cutoff);
    if (shape == TTableShape::Custom) {
        // Each custom code is drawn in 0..2^dacBits - 1, so a dacBits of 4 gives codes 0 to 15,
        // all of which fit the DAC.
        fields.customTable.resize(fields.tableLength);
        for (TDacCode& code : fields.customTable)
            code = static_cast<TDacCode>(Below(*codes, std::size_t{1} << dacBits));
    }
    return TDesign(fields);
}

// ---- the valid inputs ----

struct TSeeds {
    // Small valid design-file texts, picked for most design cases and spliced into others by
    // Mutate.
    std::vector<std::string> designs;
    // Small valid clipboard texts, picked for most paste cases.
    std::vector<std::string> pastes;
    // Rarely picked, being large: reading one costs as much as a hundred small ones.
    std::vector<std::string> largeDesigns;
    // Large pastes, picked like largeDesigns in one case in fifty.
    std::vector<std::string> largePastes;
};

std::string ToString(const QByteArray& bytes) {
    return bytes.toStdString();
}

TSeeds MakeSeeds() {
    // A fixed seed, so the two custom tables and the large custom designs below hold the same
    // codes on every run. The designs must be made in this order, because each one draws from the
    // same stream.
    TRandom random(1);
    TSeeds seeds;
    const std::vector<TDesign> designs = {
        TDesign(),
        MakeDesign(TTableShape::Sin, 8, 8, 16, 901, 32000, 3200),
        MakeDesign(TTableShape::Ecg, 12, 16, 48, 0xFFFF'FFFF'FFFF, 1e9, std::nullopt),
        MakeDesign(TTableShape::Sqr, 4, 1, 4, 1, 1e-3, std::nullopt),
        MakeDesign(TTableShape::Tri, 6, 12, 32, 123456789, 48000.5, 0.25),
        MakeDesign(TTableShape::Custom, 4, 4, 10, 3, 1000, 100, &random),
        MakeDesign(TTableShape::Custom, 5, 16, 24, 77777, 96000, std::nullopt, &random),
    };
    // Each design goes through the writer, so these seeds are exactly what the program saves.
    for (const TDesign& design : designs)
        seeds.designs.push_back(ToString(DesignToJson(design)));
    // Written by hand as people do: on one line, the length left out, the fields in another order.
    seeds.designs.push_back(R"({"wawetable-design":1,"table":[0,5,10,15,15,10,5,0,0,5,10,15,15,)"
                            R"(10,5,0],"dacBits":4,"accumulatorBits":8,"tuningWord":16,)"
                            R"("clockHz":8000,"filterCutoffHz":null})");
    // The same hand-written style with CR LF, tabs, exponent notation and a table named by a
    // string.
    seeds.designs.push_back(
        "{\r\n\t\"filterCutoffHz\": 1.5e3, \"clockHz\": 3.2e4,\r\n\t"
        "\"tuningWord\": 901, \"accumulatorBits\": 16, \"dacBits\": 8,\r\n\t"
        "\"tableLength\": 256, \"table\": \"SAW\", \"wawetable-design\": 1\r\n}");
    // Tables of 4096 and 1024 custom codes make these texts large, which is why they sit apart
    // from the small ones.
    seeds.largeDesigns.push_back(ToString(
        DesignToJson(MakeDesign(TTableShape::Custom, 12, 16, 40, 999999, 1e6, 2e5, &random))));
    seeds.largeDesigns.push_back(ToString(
        DesignToJson(MakeDesign(TTableShape::Custom, 10, 8, 20, 5, 44100, std::nullopt, &random))));

    // The chart's "Copy samples": the stairs of 64 steps of SIN.
    std::vector<double> x;
    std::vector<double> y;
    // Every fourth entry of SinTable, indices 0, 4, …, 252, paired with x = 0..63.
    for (int i = 0; i < 64; ++i) {
        x.push_back(i);
        y.push_back(SinTable[static_cast<std::size_t>(i) * 4]);
    }
    seeds.pastes.push_back(SamplesText(x, y));
    seeds.pastes.push_back(WaveTableSource(SinTable));
    seeds.pastes.push_back(WaveTableSource(EcgTable));
    seeds.pastes.push_back(GeneratorSource(MakeDesign(TTableShape::Tri, 5, 10, 16, 99, 1e4, {})));
    // A spreadsheet's column with a header, decimals, CR LF.
    std::string column = "Wave\r\n";
    // 48 values of one sine period, each formatted by std::to_string with six decimals.
    for (int i = 0; i < 48; ++i)
        column += std::to_string(std::sin(i * 2 * M_PI / 48)) + "\r\n";
    seeds.pastes.push_back(column);
    // A list from a script: commas, spaces, an exponent or two.
    std::string list;
    // 32 multiples of 8, with a line break after every eighth, then a final value in exponent
    // form.
    for (int i = 0; i < 32; ++i)
        list += std::to_string(i * 8) + (i % 8 == 7 ? ",\n" : ", ");
    seeds.pastes.push_back(list + "2.55e2");
    seeds.pastes.push_back("0 64 128 192 255 192 128 64 0 64 128 192 255 192 128 64\n");
    seeds.pastes.push_back("1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17");
    std::string columns;
    // Two tab-separated columns, i and its square, for i = 0..19.
    for (int i = 0; i < 20; ++i)
        columns += std::to_string(i) + "\t" + std::to_string(i * i) + "\n";
    seeds.pastes.push_back(columns);

    std::vector<double> longX;
    std::vector<double> longY;
    // 2560 points that cycle the first 256 entries of EcgTable ten times.
    for (int i = 0; i < 2560; ++i) {
        longX.push_back(i);
        longY.push_back(EcgTable[static_cast<std::size_t>(i) % 256]);
    }
    seeds.largePastes.push_back(SamplesText(longX, longY));
    seeds.largePastes.push_back(
        GeneratorSource(MakeDesign(TTableShape::Sin, 12, 16, 48, 12345678901, 1e8, {})));
    return seeds;
}

// ---- the mutations ----

// Numbers a file or a list may hold that no design or table takes.
const std::vector<std::string> OddNumbers = {"1e309",
                                             "-1e309",
                                             "NaN",
                                             "nan",
                                             "-nan",
                                             "Infinity",
                                             "-Infinity",
                                             "inf",
                                             "1e-400",
                                             "18446744073709551616",
                                             "-9223372036854775809",
                                             "9223372036854775807",
                                             "4294967296",
                                             "65536",
                                             "-1",
                                             "-0",
                                             "0x1p3",
                                             "0xFFFFFFFFFFFFFFFFFFFF",
                                             "1.5",
                                             "4.9e-324",
                                             "1.7976931348623157e308",
                                             std::string(400, '9'),
                                             "0." + std::string(300, '0') + "1",
                                             "--1",
                                             "1e",
                                             "+",
                                             ".",
                                             "0777777",
                                             "0b101",
                                             "1_000",
                                             "١٢٣"};

// Byte sequences spliced in unchanged, without any claim about what each one spells.
const std::vector<std::string> BadBytes = {std::string("\xC0\xAF", 2),
                                           "\xFF",
                                           "\x80",
                                           "\xED\xA0\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xE2\x82",
                                           "\xEF\xBB\xBF",
                                           std::string(1, '\0'),
                                           "\x1B[2J",
                                           "\xF0\x9F\x98"};

// Pieces of JSON and C syntax inserted at random places, so that brackets, strings and comments
// come out unbalanced.
const std::vector<std::string> Punctuation = {
    "{",  "}",  "[",  "]", "\"",      ",",       ":",    ";",    "\t", "\r", "\n", "\\",
    "/*", "*/", "//", "'", "\\u0000", "\\ud800", "null", "true", "-",  "e",  "."};

// Where the number tokens are: runs of digits with their sign, point and exponent.
std::vector<std::pair<std::size_t, std::size_t>> Numbers(const std::string& text) {
    // Each entry is the offset and length of one token.
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < text.size();) {
        // A token can only start at a digit: a sign, point or letter on its own is skipped.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t begin = i;
        // A single minus right before the digit belongs to the token. A plus does not, so in "+5"
        // the token is just "5".
        if (begin > 0 && text[begin - 1] == '-')
            --begin;
        // The run goes on through letters, digits, points and plus signs, and through a minus only
        // after an e or E. For example, "x=-2.5e-3," yields "-2.5e-3", and "0x7F" counts as one
        // token because letters are alphanumeric.
        while (i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.' ||
                text[i] == '+' || (text[i] == '-' && (text[i - 1] == 'e' || text[i - 1] == 'E'))))
            ++i;
        // The loop resumes at the first byte after the token, so tokens never overlap.
        found.emplace_back(begin, i - begin);
    }
    return found;
}

// What a mutation did, for the report of a failing case.
using TLog = std::vector<std::string>;

// Applies one of eleven mutations picked uniformly. Cases 2 and 3 share a body, so number
// replacement has twice the weight of any other. Every mutation that changes the text pushes one
// entry onto log, and some that change nothing push none.
void Mutate(std::string& text, TRandom& random, const TSeeds& seeds, TLog& log) {
    // One insertion point shared by several cases. It runs from 0 to size inclusive, so inserting
    // at the end is possible and truncating at the end is a no-op.
    const std::size_t at = Below(random, text.size() + 1);
    switch (Below(random, 11)) {
    case 0:
        log.push_back("truncated at " + std::to_string(at));
        // Keeps the first at bytes.
        text.resize(at);
        break;
    case 1: {
        const std::size_t flips = 1 + Below(random, 8);
        // Each flip XORs one random bit of one random byte. The count is logged even when the text
        // is empty and nothing flipped.
        for (std::size_t i = 0; i < flips && !text.empty(); ++i)
            text[Below(random, text.size())] ^= static_cast<char>(1 << Below(random, 8));
        log.push_back(std::to_string(flips) + " bits flipped");
        break;
    }
    case 2:
    case 3: {
        const auto numbers = Numbers(text);
        // A text with no digits is left as it is, and nothing is logged, so the caller's log-size
        // limit does not count this try.
        if (numbers.empty())
            break;
        const auto [begin, length] = Pick(random, numbers);
        const std::string& odd = Pick(random, OddNumbers);
        log.push_back("number at " + std::to_string(begin) + " made " + odd.substr(0, 20));
        // The whole token is replaced, so, for example, "256" may become a string of four hundred
        // 9s.
        text.replace(begin, length, odd);
        break;
    }
    case 4: {
        // A negative length: the table's length, the C array's, or a number made negative.
        for (const std::string key : {"\"tableLength\": ", "["}) {
            const std::size_t found = text.find(key);
            if (found != std::string::npos && OneIn(random, 2)) {
                text.insert(found + key.size(), "-");
                log.push_back("negative after " + key);
                return;
            }
        }
        // Reached only when neither key was found or both coins lost: a minus goes in front of a
        // random number token.
        const auto numbers = Numbers(text);
        if (!numbers.empty()) {
            const std::size_t begin = Pick(random, numbers).first;
            text.insert(begin, "-");
            log.push_back("minus at " + std::to_string(begin));
        }
        break;
    }
    case 5: {
        static const std::vector<std::size_t> Depths = {10, 100, 1000, 5000, 100000};
        const std::size_t depth = Pick(random, Depths);
        static const std::vector<std::string> Openers = {"[", "{", "{\"a\":", "[{\"table\":"};
        const std::string& opener = Pick(random, Openers);
        // Doubled rather than appended a piece at a time: the unoptimised build would spend
        // seconds on it.
        std::string nest = opener;
        // Doubling reaches the length in about log2(depth) steps. For "[" and depth 5000 the
        // string grows 1, 2, 4, …, 8192 and is then cut back to 5000.
        while (nest.size() < depth * opener.size())
            nest += nest;
        // Exactly depth openers; for "{\"a\":" and depth 100000 that is 500,000 bytes.
        nest.resize(depth * opener.size());
        text.insert(at, nest);
        log.push_back(std::to_string(depth) + " x " + opener + " at " + std::to_string(at));
        break;
    }
    case 6: {
        const std::string& bad = Pick(random, BadBytes);
        text.insert(at, bad);
        log.push_back("bad bytes at " + std::to_string(at));
        break;
    }
    case 7: {
        const std::string& other =
            OneIn(random, 2) ? Pick(random, seeds.designs) : Pick(random, seeds.pastes);
        // Picks a piece of up to 399 bytes from another seed, which may be a design or a paste
        // whatever the current text is.
        const std::size_t begin = Below(random, other.size());
        const std::size_t length = Below(random, std::min<std::size_t>(other.size() - begin, 400));
        text.insert(at, other, begin, length);
        log.push_back("spliced " + std::to_string(length) + " bytes at " + std::to_string(at));
        break;
    }
    case 8: {
        // Erases between zero and all of the bytes from at to the end.
        const std::size_t length = Below(random, text.size() - at + 1);
        text.erase(at, length);
        log.push_back("erased " + std::to_string(length) + " at " + std::to_string(at));
        break;
    }
    case 9: {
        const std::size_t count = 1 + Below(random, 8);
        for (std::size_t i = 0; i < count; ++i)
            text.insert(Below(random, text.size() + 1), Pick(random, Punctuation));
        log.push_back(std::to_string(count) + " punctuation");
        break;
    }
    case 10: {
        // A piece repeated up to some ten thousand bytes: a table too long, a line too long.
        const std::size_t length = std::min<std::size_t>(1 + Below(random, 64), text.size() - at);
        // At most 200 copies of at most 64 bytes, so at most 12,800 bytes are added.
        const std::size_t times = 1 + Below(random, 200);
        std::string repeated;
        for (std::size_t i = 0; i < times; ++i)
            repeated.append(text, at, length);
        text.insert(at, repeated);
        log.push_back(std::to_string(length) + " bytes repeated " + std::to_string(times) +
                      " times");
        break;
    }
    }
}

// A piece of the text repeated until it is megabytes long, around the readers' limits.
void Grow(std::string& text, TRandom& random, TLog& log) {
    // The same shape as Mutate's case 10, but driven by a byte target instead of a count of
    // copies.
    const std::size_t at = Below(random, text.size() + 1);
    const std::size_t length = std::min<std::size_t>(1 + Below(random, 64), text.size() - at);
    // A piece taken at the very end of the text would be empty and would never reach the target,
    // so that case returns early.
    if (length == 0)
        return;
    // A target below 3 × 2^19 = 1,572,864 bytes. The loop overshoots it by less than one piece.
    const std::size_t target = Below(random, 3u << 19);
    std::string repeated;
    repeated.reserve(target + length);
    while (repeated.size() < target)
        repeated.append(text, at, length);
    text.insert(at, repeated);
    log.push_back(std::to_string(length) + " bytes repeated to " + std::to_string(repeated.size()));
}

// ---- what the program does with an input ----

// The kind of a refusal: its message with the numbers and the quoted pieces of the input taken
// out, so that "line 14: 'abc' is not a number" and "line 3: 'x' is not a number" count as one.
QString Kind(const std::string& message) {
    // Field names are the only quoted text kept verbatim, so refusals about different fields stay
    // distinct kinds.
    static const QRegularExpression Key(QStringLiteral(
        "^\"(wawetable-design|table|tableLength|dacBits|accumulatorBits|tuningWord|clockHz|"
        "filterCutoffHz)\"$"));
    // Each double-quoted span other than a field name becomes "…". The pieces between the matches
    // are copied through done, the end of the last match.
    static const QRegularExpression DoubleQuoted(QStringLiteral("\"[^\"]*\""));
    // Greedy and line-bound: everything from the first single quote to the last one on a line
    // collapses into one '…'.
    static const QRegularExpression SingleQuoted(QStringLiteral("'.*'"));
    static const QRegularExpression Number(QStringLiteral("[-+]?[0-9][0-9.,eE+-]*"));
    const QString text = QString::fromStdString(message);
    QString kind;
    qsizetype done = 0;
    for (auto it = DoubleQuoted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch quoted = it.next();
        kind += text.mid(done, quoted.capturedStart() - done);
        kind +=
            Key.match(quoted.captured()).hasMatch() ? quoted.captured() : QStringLiteral("\"…\"");
        done = quoted.capturedEnd();
    }
    kind += text.mid(done);
    kind.replace(SingleQuoted, QStringLiteral("'…'"));
    kind.replace(Number, QStringLiteral("N"));
    return kind;
}

bool ValidUtf8(const std::string& text) {
    // Invalid sequences decode to replacement characters, so the round trip differs from the input
    // exactly when the bytes are not valid UTF-8.
    return QString::fromUtf8(text).toStdString() == text;
}

struct TTally {
    // mutatedInputs counts cases and the two readers' shares; OpenText and PasteText count
    // verdicts.
    std::size_t cases = 0;
    std::size_t designs = 0;
    std::size_t pastes = 0;
    std::size_t accepted = 0;
    std::size_t offered = 0;
    std::size_t refused = 0;
    // Per-case reader time, without the cost of building and mutating the inputs.
    double totalSeconds = 0;
    double maxSeconds = 0;
    std::string slowest;
    // Counts per refusal kind, keyed by a "design: " or "paste: " prefix followed by Kind of the
    // message.
    std::map<QString, std::size_t> kinds;
};

// The state an input must not change when it is refused: the lab's design and the custom table
// with its history.
struct TWorld {
    // Kept so the world refers to the source it was built from; the source must outlive the world.
    TLabSource* source;
    TDesigner designer;
    TCustomTable table;
    // Holds the paste commands; its index is the count of steps PasteText compares before and
    // after.
    QUndoStack history;
    explicit TWorld(TLabSource& labSource) : source(&labSource), designer(labSource) {}
};

// Opening a design file's text as the lab does: a design replaces the lab's; a refusal says why
// and changes nothing. Returns what went wrong, if anything did.
std::optional<std::string> OpenText(const std::string& text, TWorld& world, TTally& tally) {
    // A copy taken before reading, so a refusal can be checked against it.
    const TDesign before = world.designer.Design();
    std::optional<TDesign> design;
    try {
        // The reader sees the raw bytes with their length, so an embedded NUL does not cut the
        // text short.
        design = DesignFromJson(QByteArrayView(text.data(), qsizetype(text.size())));
    } catch (const TDesignFileError& refusal) {
        const std::string message = refusal.what();
        // A refusal counts only if its message is non-empty and valid UTF-8; either fault is
        // returned before the tally changes.
        if (message.empty())
            return "a refusal without a message";
        if (!ValidUtf8(message))
            return "a refusal whose message is not valid UTF-8: " + message;
        ++tally.refused;
        ++tally.kinds[QStringLiteral("design: ") + Kind(message)];
        // DesignFromJson does not touch the designer, so this checks that nothing else altered the
        // design between the snapshot and the refusal.
        if (!(world.designer.Design() == before))
            return "the design changed on a refusal";
        return std::nullopt;
    } catch (const std::exception& other) {
        // Any exception other than the design-file error is a fault, not a refusal.
        return std::string("an exception the lab does not expect: ") + other.what();
    }
    // Only an accepted design reaches the designer, and it must come out unchanged.
    world.designer.SetDesign(*design);
    if (!(world.designer.Design() == *design))
        return "the lab did not take the design";
    // What was accepted saves and opens again as itself.
    if (!(DesignFromJson(DesignToJson(*design)) == *design))
        return "the design does not read back as itself";
    // Counted only after the design has survived the save-and-read round trip.
    ++tally.accepted;
    return std::nullopt;
}

// A length that is a power of two from 16 to 4096, and codes no higher than 2^dacBits - 1. For
// dacBits 8 that is 255; 1u keeps the shift unsigned for dacBits 16.
bool ValidTable(const TCodeTable& table, int dacBits) {
    const bool length =
        std::has_single_bit(table.size()) && table.size() >= 16 && table.size() <= 4096;
    return length && std::all_of(table.begin(), table.end(),
                                 [dacBits](TDacCode code) { return code <= (1u << dacBits) - 1; });
}

// Pasting a text as the lab does: a table taken as it stands is one step of the history; an
// offer is taken only when accepted; a refusal says why and changes nothing. A step taken is
// undone again when asked, else the table the next case finds is the one pasted.
std::optional<std::string> PasteText(const std::string& text, int dacBits, bool accept, bool undo,
                                     TWorld& world, TTally& tally) {
    // Snapshots of the table, its width and the history position, so each verdict can be checked
    // for what it must leave unchanged.
    const TCodeTable before = world.table.Table();
    const int beforeBits = world.table.DacBits();
    const int steps = world.history.index();
    const TPastedTable pasted = ReadPastedTable(text, dacBits);
    // Checked before the verdict, so every verdict's message must be valid UTF-8, including an
    // empty one.
    if (!ValidUtf8(pasted.message))
        return "a message that is not valid UTF-8: " + pasted.message;
    const auto unchanged = [&] {
        return world.table.Table() == before && world.table.DacBits() == beforeBits &&
               world.history.index() == steps;
    };
    switch (pasted.verdict) {
    case TVerdict::Refused:
        // A refusal must carry a reason and no table.
        if (pasted.message.empty())
            return "a refusal without a message";
        if (!pasted.table.empty())
            return "a refusal with a table";
        ++tally.refused;
        ++tally.kinds[QStringLiteral("paste: ") + Kind(pasted.message)];
        if (!unchanged())
            return "the table changed on a refusal";
        return std::nullopt;
    case TVerdict::Offer:
        ++tally.offered;
        // An offer must say what it does and carry a table that a design would take, whether or
        // not it is accepted.
        if (pasted.message.empty())
            return "an offer that does not say what it does";
        if (!ValidTable(pasted.table, dacBits))
            return "an offer of a table no design takes";
        // A declined offer ends the case, and nothing may have moved.
        if (!accept)
            return unchanged()
                       ? std::nullopt
                       : std::optional<std::string>("the table changed on a declined offer");
        break;
    // AsItStands is counted as accepted before its table is validated.
    case TVerdict::AsItStands:
        ++tally.accepted;
        if (!ValidTable(pasted.table, dacBits))
            return "a table taken as it stands that no design takes";
        break;
    }
    // Both an accepted offer and a table taken as it stands arrive here and go through the same
    // undoable command.
    world.history.push(
        new TReplaceTableCommand(world.table, pasted.table, dacBits, QStringLiteral("Paste")));
    // A paste of the table that is there already is no step at all.
    const bool same = pasted.table == before && dacBits == beforeBits;
    // The command must set both the table and the width, and must add exactly one history step, or
    // none when the paste matches what was already there.
    if (world.table.Table() != pasted.table || world.table.DacBits() != dacBits ||
        world.history.index() != steps + (same ? 0 : 1))
        return "the paste was not one step that set the table";
    // Undo runs only when a step was added, so a no-op paste never undoes an earlier paste.
    if (undo && !same) {
        world.history.undo();
        if (world.table.Table() != before || world.table.DacBits() != beforeBits)
            return "undoing the paste did not bring the table back";
    }
    return std::nullopt;
}

QString Printable(const std::string& text) {
    QString shown;
    // Shows at most the first 300 bytes, with printable ASCII as it is and every other byte as a
    // lowercase \x escape; a newline becomes \x0a.
    for (std::size_t i = 0; i < std::min<std::size_t>(text.size(), 300); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        shown += c >= 0x20 && c < 0x7F ? QString(QChar(c))
                                       : QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return shown + (text.size() > 300 ? QStringLiteral("…") : QString());
}

} // namespace

class TestBadInput : public QObject {
    Q_OBJECT
private slots:
    void mutatedInputs();
    void hugeInputs_data();
    void hugeInputs();
    void theLabOpensMutatedFiles();
};

// 100,000 cases from a fixed seed, half design files and half clipboard texts.
void TestBadInput::mutatedInputs() {
    // The seed and the case count can be set from the environment, so a failing case reported as
    // "case N of seed S" can be rerun.
    const std::uint64_t seed = qEnvironmentVariableIsSet("WAWE_BADINPUT_SEED")
                                   ? qEnvironmentVariable("WAWE_BADINPUT_SEED").toULongLong()
                                   : 20261213;
    const std::size_t cases = qEnvironmentVariableIsSet("WAWE_BADINPUT_CASES")
                                  ? qEnvironmentVariable("WAWE_BADINPUT_CASES").toULongLong()
                                  : 100000;
    const TSeeds seeds = MakeSeeds();
    TFixedSource source;
    TWorld world(source);
    TTally tally;
    TRandom random(seed);
    const double start = ThreadSeconds();
    // Cases run in sequence on one world, so each paste case starts from the table the last one
    // left.
    for (std::size_t n = 0; n < cases; ++n) {
        // Even cases read design files, odd cases paste.
        const bool design = n % 2 == 0;
        // One case in fifty starts from a large seed of its own kind.
        const bool large = OneIn(random, 50);
        const std::string& original = design
                                          ? Pick(random, large ? seeds.largeDesigns : seeds.designs)
                                          : Pick(random, large ? seeds.largePastes : seeds.pastes);
        std::string text = original;
        TLog log;
        // One mutation in two cases, two in four, and so on: most inputs stay near a valid one.
        do
            Mutate(text, random, seeds, log);
        while (OneIn(random, 2) && log.size() < 8);
        // One case in 400 is also grown to as much as about 1.5 MiB.
        if (OneIn(random, 400))
            Grow(text, random, log);
        // The DAC width for pastes, from 1 to 16 bits; it is drawn on design cases too, so the
        // stream stays in step.
        const int dacBits = 1 + static_cast<int>(Below(random, 16));

        const double before = ThreadSeconds();
        const std::optional<std::string> fault =
            design ? OpenText(text, world, tally)
                   : PasteText(text, dacBits, n % 4 == 1, n % 8 == 3, world, tally);
        // Only the reader call is timed; the mutations above are not.
        const double seconds = ThreadSeconds() - before;
        ++tally.cases;
        ++(design ? tally.designs : tally.pastes);
        tally.totalSeconds += seconds;
        // Keeps the single slowest case for the summary.
        if (seconds > tally.maxSeconds) {
            tally.maxSeconds = seconds;
            tally.slowest =
                (design ? "a design file, " : "a paste, ") + std::to_string(text.size()) + " bytes";
        }
        // Said only of a case that fails.
        const auto which = [&] {
            return QStringLiteral("case %1 of seed %2 (%3, %4): %5")
                .arg(n)
                .arg(seed)
                .arg(design ? "design file" : "paste")
                .arg(
                    QString::fromStdString(std::accumulate(log.begin(), log.end(), std::string(),
                                                           [](std::string a, const std::string& b) {
                                                               // Joins the log entries with "; " so the report
                                                               // lists the mutations in order.
                                                               return a.empty() ? b : a + "; " + b;
                                                           })))
                .arg(Printable(text));
        };
        // QFAIL returns from the test, so the first fault or slow case ends the run.
        if (fault)
            QFAIL(qPrintable(QString::fromStdString(*fault) + QStringLiteral(" in ") + which()));
        // Checked after the fault, so a case that is both wrong and slow reports the fault.
        if (seconds > MaxCaseSeconds)
            QFAIL(qPrintable(QStringLiteral("%1 s of CPU time in ").arg(seconds) + which()));
    }
    // Prints the reader-only time and the whole loop's time, the latter including input building.
    qInfo("Bad input: %zu cases (%zu design files, %zu pastes) from seed %llu in %.1f s of CPU "
          "time (%.1f s in all); the slowest case %.1f ms (%s)",
          tally.cases, tally.designs, tally.pastes, static_cast<unsigned long long>(seed),
          tally.totalSeconds, ThreadSeconds() - start, tally.maxSeconds * 1e3,
          tally.slowest.c_str());
    qInfo("Accepted %zu, offered %zu, refused %zu; the refusals by kind:", tally.accepted,
          tally.offered, tally.refused);
    std::vector<std::pair<std::size_t, QString>> kinds;
    for (const auto& [kind, count] : tally.kinds)
        kinds.emplace_back(count, kind);
    // Sorting the pairs in reverse puts the most frequent kinds first, with ties in descending
    // order of text.
    std::sort(kinds.rbegin(), kinds.rend());
    for (const auto& [count, kind] : kinds)
        qInfo("%8zu  %s", count, qPrintable(kind.left(150)));
    // The loop reaches here only if no case failed, so this confirms the configured count ran.
    QCOMPARE(tally.cases, cases);
}

// Each row builds prefix + as many whole pieces as fit within bytes + suffix. offered says whether
// the expected verdict is an offer rather than a refusal.
void TestBadInput::hugeInputs_data() {
    QTest::addColumn<bool>("design");
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<qsizetype>("bytes");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<bool>("offered");
    // 2^20 = 1,048,576 bytes.
    constexpr qsizetype MiB = 1 << 20;
    const QByteArray fields = R"("dacBits": 8, "accumulatorBits": 16, "tuningWord": 1, )"
                              R"("clockHz": 1000, "filterCutoffHz": null})";
    const QByteArray array = R"({"wawetable-design": 1, "table": [)";
    // Each design row expects one refusal; the 100 MB one sits far beyond any table length.
    QTest::newRow("a design file of 100 MB, one array")
        << true << array << QByteArray("65535, ") << 100 * MiB << "0], " + fields << false;
    QTest::newRow("an array just under a megabyte")
        << true << array << QByteArray("0,") << MiB - 200 << "0], " + fields << false;
    QTest::newRow("nesting just under a megabyte")
        << true << QByteArray() << QByteArray("[") << MiB << QByteArray() << false;
    QTest::newRow("a table's name of a megabyte")
        << true << QByteArray(R"({"wawetable-design": 1, "table": ")") << QByteArray("\xC3\xA9")
        << MiB - 100 << "\", " + fields << false;
    QTest::newRow("a megabyte of fields")
        << true << QByteArray(R"({"wawetable-design": 1, )") << QByteArray(R"("k": 0, )")
        << MiB - 200 << fields << false;
    QTest::newRow("100 MB of numbers")
        << false << QByteArray() << QByteArray("255, ") << 100 * MiB << QByteArray() << false;
    // 1 MiB of two-byte pieces gives 524,288 lines of "1".
    QTest::newRow("half a million numbers in 1 MiB")
        << false << QByteArray() << QByteArray("1\n") << MiB << QByteArray() << false;
    // 580,000 / 9 gives 64,444 pieces of four numbers, 257,776 in all, with an offer expected.
    QTest::newRow("a quarter of a million numbers, to resample")
        << false << QByteArray() << QByteArray("0,1,2,3,\n") << qsizetype(580000) << QByteArray()
        << true;
    QTest::newRow("a C list of 170,000")
        << false << QByteArray("const unsigned char t[] = {") << QByteArray("0x7F, ") << MiB - 100
        << QByteArray("0};") << true;
    QTest::newRow("1 MiB of braces")
        << false << QByteArray() << QByteArray("{") << MiB << QByteArray() << false;
    // The opened comment is never closed, and the braces and commas inside it are meant to be
    // ignored.
    QTest::newRow("a comment that never ends")
        << false << QByteArray("{1, 2, 3 /*") << QByteArray("*{},") << MiB - 100 << QByteArray()
        << false;
    QTest::newRow("one number of 1 MiB")
        << false << QByteArray() << QByteArray("9") << MiB << QByteArray() << false;
    // 500,000 bytes of two-byte pieces give exactly 250,000 tab-separated numbers, with an offer
    // expected.
    QTest::newRow("250,000 numbers on one line, all the same")
        << false << QByteArray() << QByteArray("1\t") << qsizetype(500000) << QByteArray() << true;
}

// Inputs at and far beyond the readers' limits, a few of each, rather than many.
void TestBadInput::hugeInputs() {
    QFETCH(bool, design);
    QFETCH(QByteArray, prefix);
    QFETCH(QByteArray, piece);
    QFETCH(qsizetype, bytes);
    QFETCH(QByteArray, suffix);
    QFETCH(bool, offered);
    std::string text = prefix.toStdString();
    // Reserved once, so the append loop does not reallocate for 100 MiB of text.
    text.reserve(static_cast<std::size_t>(bytes) + suffix.size());
    // Stops before the next piece would pass bytes, so the prefix counts toward the size and the
    // suffix comes on top.
    while (text.size() + piece.size() <= static_cast<std::size_t>(bytes))
        text.append(piece.constData(), static_cast<std::size_t>(piece.size()));
    text += suffix.toStdString();

    // A fresh world per row, so the tally holds exactly this row's verdict.
    TFixedSource source;
    TWorld world(source);
    TTally tally;
    const double before = ThreadSeconds();
    const std::optional<std::string> fault =
        design ? OpenText(text, world, tally) : PasteText(text, 8, true, true, world, tally);
    const double seconds = ThreadSeconds() - before;
    QVERIFY2(!fault, fault ? fault->c_str() : "");
    QVERIFY2(seconds <= MaxCaseSeconds, qPrintable(QString::number(seconds)));
    // Exactly one verdict is counted: an offer for offered rows, a refusal for the rest.
    QCOMPARE(tally.offered, std::size_t(offered ? 1 : 0));
    QCOMPARE(tally.refused, std::size_t(offered ? 0 : 1));
    // The first key of the map is the only refusal kind this row can have produced.
    qInfo("%.1f ms of CPU time: %s", seconds * 1e3,
          tally.kinds.empty() ? "an offer" : qPrintable(tally.kinds.begin()->first.left(100)));
}

// The lab's own path from a file: "Open design…" on mutated files, and on one of 100 MB. A
// refusal is a box with the message, and the design stays; a design opened is the lab's.
void TestBadInput::theLabOpensMutatedFiles() {
    // Each box shown says that the offscreen platform cannot size it to its contents.
    static const QtMessageHandler Previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // The handler is installed only once, because the static is initialised once; it
            // passes through every message except those about size hints.
            if (!message.contains(QStringLiteral("propagateSizeHints")))
                Previous(type, context, message);
        });
    // Built with seed 1, exactly as in mutatedInputs.
    const TSeeds seeds = MakeSeeds();
    TFixedSource source;
    TLabWindow lab(source);
    TRandom random(7);
    // A custom design to start from, so a refusal has a non-default design to preserve.
    lab.Designer().SetDesign(
        MakeDesign(TTableShape::Custom, 5, 12, 20, 3333, 48000, 1000, &random));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.wawe"));
    int refused = 0;
    for (int n = 0; n < 300; ++n) {
        // One case in twenty starts from a large design.
        std::string text = Pick(random, OneIn(random, 20) ? seeds.largeDesigns : seeds.designs);
        TLog log;
        do
            Mutate(text, random, seeds, log);
        while (OneIn(random, 2) && log.size() < 8);
        // The first file is padded with spaces to 100 × 2^20 = 104,857,600 bytes.
        if (n == 0)
            text.resize(100u << 20, ' ');
        // The same path is rewritten each time; Truncate drops any longer earlier content.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text.data(), qint64(text.size())), qint64(text.size()));
        file.close();

        const TDesign before = lab.Design();
        const std::optional<QString> message = lab.OpenDesign(path);
        if (!message) {
            // An opened file must leave the lab with the same design the reader gives for these
            // bytes.
            QVERIFY(lab.Design() == DesignFromJson(QByteArray::fromStdString(text)));
            continue;
        }
        ++refused;
        QVERIFY2(lab.Design() == before, qPrintable(*message));
        // The message names the path in double quotes ahead of the reader's reason.
        QVERIFY2(message->startsWith(QStringLiteral("Cannot open the design \"%1\": ").arg(path)),
                 qPrintable(*message));
        // Boxes are found by object name, and exactly one must exist for each refusal.
        const auto boxes = lab.findChildren<QMessageBox*>(QStringLiteral("design file error"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.front()->text(), *message);
        // Deleted so the next refusal again finds exactly one box.
        delete boxes.front();
    }
    // Nearly all of them: a mutated file is seldom a design.
    QVERIFY(refused > 200);
}

// Builds a main that runs the slots in declaration order.
QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
