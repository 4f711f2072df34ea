#include "tables/PastedTable.h"

#include "tables/Resample.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using TVerdict = TPastedTable::TVerdict;

// How much of a piece of text a message quotes, in characters.
constexpr std::size_t QuotedLength = 24;

constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";    // U+2026

// The length of the valid UTF-8 sequence at the start of `text`, or 0 where it is not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8Length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t point = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        point = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = point << 6 | (next & 0x3F);
    }
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < Smallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

// A piece of the text as a message quotes it: in single quotes, at most QuotedLength characters,
// white space as a space, and bytes that are not valid UTF-8 or control characters as U+FFFD, so
// that the message itself is always valid text.
std::string Quoted(std::string_view piece) {
    std::string out = "'";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < piece.size(); ++characters) {
        if (characters == QuotedLength) {
            out += Ellipsis;
            break;
        }
        const std::size_t length = Utf8Length(piece.substr(i));
        const auto c = static_cast<unsigned char>(piece[i]);
        if (length == 0) {
            out += Replacement;
            i += 1;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            out += ' ';
            i += 1;
        } else if (c < 0x20 || c == 0x7F) {
            out += Replacement;
            i += 1;
        } else {
            out.append(piece.substr(i, length));
            i += length;
        }
    }
    return out + "'";
}

// The shortest text that reads back as the same double.
std::string Number(double value) {
    if (value == 0)
        value = 0; // "0", not "-0"
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return {digits, end};
}

// A count with its thousands grouped: "1,000,000".
std::string Count(std::size_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

std::string Values(std::size_t count) {
    return Count(count) + (count == 1 ? " value" : " values");
}

std::string OnLine(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// A number read from the text, or why it is not one.
struct TNumber {
    double value = 0;
    // Empty when the text is a number; otherwise what the message says after the quoted text.
    std::string_view fault;
};

constexpr std::string_view NotANumber = "is not a number";

TNumber Decimal(std::string_view digits) {
    // from_chars takes no sign of its own here (the caller took it), and no leading '+'.
    if (digits.empty() || digits[0] == '+' || digits[0] == '-')
        return {0, NotANumber};
    double value = 0;
    const char* const end = digits.data() + digits.size();
    const auto [ptr, error] = std::from_chars(digits.data(), end, value);
    if (ptr != end || error == std::errc::invalid_argument)
        return {0, NotANumber};
    if (error == std::errc::result_out_of_range)
        return {0, "is out of range"};
    // from_chars reads "nan", "inf" and "infinity" as the values they name.
    if (std::isnan(value))
        return {0, NotANumber};
    if (std::isinf(value))
        return {0, "is not a finite number"};
    return {value, {}};
}

std::string_view WithoutSign(std::string_view token, bool& negative) {
    negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    return token;
}

TNumber Signed(TNumber number, bool negative) {
    if (negative)
        number.value = -number.value;
    return number;
}

// A number as a spreadsheet or a script writes it: a sign, digits, a '.' and an exponent.
TNumber PlainNumber(std::string_view token) {
    bool negative = false;
    const std::string_view digits = WithoutSign(token, negative);
    return Signed(Decimal(digits), negative);
}

bool IsIntegerSuffix(char c) {
    return c == 'u' || c == 'U' || c == 'l' || c == 'L';
}

// A C constant: decimal, 0x hexadecimal or 0 octal, with a sign and u, l or f suffixes.
TNumber CNumber(std::string_view token) {
    bool negative = false;
    std::string_view digits = WithoutSign(token, negative);
    const bool hex =
        digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    for (int i = 0; i < 3 && !digits.empty(); ++i) {
        const char last = digits.back();
        if (!(IsIntegerSuffix(last) || (!hex && (last == 'f' || last == 'F'))))
            break;
        digits.remove_suffix(1);
    }
    const bool octal =
        digits.size() > 1 && digits[0] == '0' &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (hex || octal) {
        if (hex)
            digits.remove_prefix(2);
        std::uint64_t value = 0;
        const char* const end = digits.data() + digits.size();
        const auto [ptr, error] = std::from_chars(digits.data(), end, value, hex ? 16 : 8);
        if (ptr != end || error == std::errc::invalid_argument)
            return {0, NotANumber};
        if (error == std::errc::result_out_of_range)
            return {0, "is out of range"};
        return Signed({static_cast<double>(value), {}}, negative);
    }
    return Signed(Decimal(digits), negative);
}

struct TReading {
    std::vector<double> values;
    // Set when the text is refused.
    std::optional<std::string> refusal;
};

std::string TooMany() {
    return "The text holds more than " + Count(TPasteLimits::MaxValues) +
           " numbers; a table is read from at most that many.";
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// ---- C source ----

// The text with its comments and its string and character constants turned into spaces, line ends
// kept, so that what is left is code at the same places and on the same lines.
std::string CodeOnly(std::string_view text) {
    enum class TState { Code, LineComment, BlockComment, String, Character } state = TState::Code;
    std::string code(text);
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char next = i + 1 < code.size() ? code[i + 1] : '\0';
        switch (state) {
        case TState::Code:
            if (c == '/' && next == '/')
                state = TState::LineComment;
            else if (c == '/' && next == '*')
                state = TState::BlockComment;
            else if (c == '"')
                state = TState::String;
            else if (c == '\'')
                state = TState::Character;
            else
                continue;
            code[i] = ' ';
            if (state == TState::LineComment || state == TState::BlockComment)
                code[++i] = ' ';
            continue;
        case TState::LineComment:
            if (c == '\n')
                state = TState::Code;
            else
                code[i] = ' ';
            continue;
        case TState::BlockComment:
            if (c == '*' && next == '/') {
                code[i] = code[i + 1] = ' ';
                ++i;
                state = TState::Code;
            } else if (c != '\n') {
                code[i] = ' ';
            }
            continue;
        case TState::String:
        case TState::Character:
            // A constant ends at its closing quote, or at the line's end where it has none.
            if (c == '\n') {
                state = TState::Code;
                continue;
            }
            code[i] = ' ';
            if (c == '\\' && next != '\n' && next != '\0')
                code[++i] = ' ';
            else if (c == (state == TState::String ? '"' : '\''))
                state = TState::Code;
            continue;
        }
    }
    return code;
}

// The list of numbers between a pair of braces with none inside, and no statements (';'), with
// the most commas: a table's initializer, not a function's body.
std::optional<std::pair<std::size_t, std::size_t>> LongestList(std::string_view code) {
    std::optional<std::pair<std::size_t, std::size_t>> best;
    std::size_t bestCommas = 0;
    std::size_t open = std::string_view::npos;
    std::size_t commas = 0;
    bool statement = false;
    bool content = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '{') {
            open = i;
            commas = 0;
            statement = content = false;
        } else if (c == '}') {
            if (open != std::string_view::npos && content && !statement &&
                (!best || commas > bestCommas)) {
                best = {open + 1, i};
                bestCommas = commas;
            }
            open = std::string_view::npos;
        } else if (open != std::string_view::npos) {
            commas += c == ',';
            statement = statement || c == ';';
            content = content || !IsBlank(c);
        }
    }
    return best;
}

TReading ReadCSource(std::string_view text) {
    const std::string code = CodeOnly(text);
    const auto list = LongestList(code);
    if (!list)
        return {{}, "The text has braces, but no list of numbers between a pair of them."};
    const auto [begin, end] = *list;
    std::size_t line =
        1 + static_cast<std::size_t>(
                std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(begin), '\n'));
    TReading reading;
    std::size_t itemStart = begin;
    for (std::size_t i = begin; i <= end; ++i) {
        if (i < end && code[i] != ',')
            continue;
        std::string_view item(code.data() + itemStart, i - itemStart);
        // The item's line is the line of its first character that is not blank.
        std::size_t lead = 0;
        while (lead < item.size() && IsBlank(item[lead]))
            line += item[lead++] == '\n';
        const std::string_view token = Trimmed(item);
        const std::size_t itemLine = line;
        line += static_cast<std::size_t>(std::count(item.begin() + lead, item.end(), '\n'));
        itemStart = i + 1;
        if (token.empty()) {
            // A comma may end the list (C allows it); anywhere else a value is missing.
            if (i == end && !reading.values.empty())
                break;
            return {{},
                    OnLine(itemLine, i == end ? "the list ends in a comma with no value before it"
                                              : "a value is missing before a comma")};
        }
        const TNumber number = CNumber(token);
        if (!number.fault.empty())
            return {{}, OnLine(itemLine, Quoted(token) + " " + std::string(number.fault))};
        if (reading.values.size() == TPasteLimits::MaxValues)
            return {{}, TooMany()};
        reading.values.push_back(number.value);
    }
    return reading;
}

// ---- plain lists and columns ----

bool IsHardSeparator(char c) {
    return c == ',' || c == ';';
}

bool IsSeparator(char c) {
    return IsBlank(c) || IsHardSeparator(c);
}

// Whether a first line is a header: it begins with what begins no number, nor a separator.
bool IsHeader(std::string_view line) {
    const char c = line.empty() ? '\0' : line[0];
    return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || IsSeparator(c));
}

// One line of the text, without its line end.
struct TLine {
    std::size_t number;
    std::string_view text;
};

// The lines of `text`, one at a time; line ends are "\n", "\r\n" or "\r".
class TLines {
public:
    explicit TLines(std::string_view text) : fText(text) {}
    std::optional<TLine> Next() {
        if (fAt >= fText.size())
            return std::nullopt;
        std::size_t end = fAt;
        while (end < fText.size() && fText[end] != '\n' && fText[end] != '\r')
            ++end;
        const TLine line{++fNumber, fText.substr(fAt, end - fAt)};
        fAt = end + 1;
        if (end + 1 < fText.size() && fText[end] == '\r' && fText[end + 1] == '\n')
            ++fAt;
        return line;
    }

private:
    std::string_view fText;
    std::size_t fAt = 0;
    std::size_t fNumber = 0;
};

// A table's two columns, an index counting up by one and the values, tab-separated: "0<TAB>128".
struct TColumns {
    bool possible = true;
    std::size_t lines = 0;
    double firstIndex = 0;

    void See(std::string_view line, const std::vector<double>& values, std::size_t before) {
        if (!possible)
            return;
        const bool twoFields = values.size() == before + 2 &&
                               std::count(line.begin(), line.end(), '\t') == 1 &&
                               std::none_of(line.begin(), line.end(),
                                            [](char c) { return IsHardSeparator(c) || c == ' '; });
        const double index = twoFields ? values[before] : 0;
        if (lines == 0)
            firstIndex = index;
        possible = twoFields && index == std::floor(index) &&
                   index == firstIndex + static_cast<double>(lines);
        ++lines;
    }
};

TReading ReadNumbers(std::string_view text) {
    TReading reading;
    TLines lines(text);
    bool first = true;
    bool samples = false;
    std::optional<std::string> header;
    TColumns columns;
    // A comma or semicolon after a value, with none since: another before the next value means one
    // is missing.
    bool separated = true;
    while (const auto next = lines.Next()) {
        const std::string_view line = Trimmed(next->text);
        if (line.empty())
            continue;
        if (first) {
            first = false;
            if (line == "X\tSample") {
                samples = true;
                continue;
            }
            if (IsHeader(line)) {
                std::size_t end = 0;
                while (end < line.size() && !IsSeparator(line[end]))
                    ++end;
                header = OnLine(next->number,
                                Quoted(line.substr(0, end)) + " " + std::string(NotANumber));
                continue;
            }
        }
        const std::size_t before = reading.values.size();
        if (samples) {
            const std::size_t tab = line.find('\t');
            if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos)
                return {{}, OnLine(next->number, "expected an X and a Sample separated by a tab")};
            for (const std::string_view field :
                 {Trimmed(line.substr(0, tab)), Trimmed(line.substr(tab + 1))}) {
                const TNumber number = PlainNumber(field);
                if (!number.fault.empty())
                    return {{},
                            OnLine(next->number, Quoted(field) + " " + std::string(number.fault))};
                if (field.data() != line.data())
                    reading.values.push_back(number.value);
            }
        } else {
            for (std::size_t at = 0; at < line.size();) {
                if (IsHardSeparator(line[at])) {
                    if (separated)
                        return {{},
                                OnLine(next->number,
                                       "a value is missing before a " +
                                           std::string(line[at] == ',' ? "comma" : "semicolon"))};
                    separated = true;
                    ++at;
                    continue;
                }
                if (IsBlank(line[at])) {
                    ++at;
                    continue;
                }
                std::size_t end = at;
                while (end < line.size() && !IsSeparator(line[end]))
                    ++end;
                const std::string_view token = line.substr(at, end - at);
                const TNumber number = PlainNumber(token);
                if (!number.fault.empty())
                    return {{},
                            OnLine(next->number, Quoted(token) + " " + std::string(number.fault))};
                if (reading.values.size() >= TPasteLimits::MaxValues)
                    return {{}, TooMany()};
                reading.values.push_back(number.value);
                separated = false;
                at = end;
            }
            columns.See(line, reading.values, before);
        }
        if (reading.values.size() > TPasteLimits::MaxValues)
            return {{}, TooMany()};
    }
    if (reading.values.empty() && header)
        return {{}, header};
    if (!samples && columns.possible && columns.lines >= 2) {
        // The index column is dropped: every second value, from the second.
        std::size_t kept = 0;
        for (std::size_t i = 1; i < reading.values.size(); i += 2)
            reading.values[kept++] = reading.values[i];
        reading.values.resize(kept);
    }
    return reading;
}

// ---- from values to a table ----

// The power of two from 16 to 4096 nearest to `count`, the larger of two equally near.
std::size_t NearestLength(std::size_t count) {
    std::size_t best = std::size_t{1} << TDesignLimits::MinTableBits;
    for (int bits = TDesignLimits::MinTableBits; bits <= TDesignLimits::MaxTableBits; ++bits) {
        const std::size_t length = std::size_t{1} << bits;
        const auto distance = [count](std::size_t l) { return l > count ? l - count : count - l; };
        if (distance(length) <= distance(best))
            best = length;
    }
    return best;
}

TPastedTable Fit(const std::vector<double>& values, int dacBits) {
    const std::size_t count = values.size();
    if (count == 0)
        return {TVerdict::Refused, {}, "The text holds no numbers."};
    if (count == 1)
        return {TVerdict::Refused, {}, "The text holds one number; a table needs at least two."};

    const double full = std::ldexp(1.0, dacBits) - 1;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double min = *low;
    const double max = *high;
    const bool whole =
        std::all_of(values.begin(), values.end(), [](double v) { return v == std::floor(v); });
    const bool codes = whole && min >= 0 && max <= full;
    const bool lengthFits = std::has_single_bit(count) &&
                            count >= (std::size_t{1} << TDesignLimits::MinTableBits) &&
                            count <= (std::size_t{1} << TDesignLimits::MaxTableBits);
    const std::size_t length = lengthFits ? count : NearestLength(count);

    std::vector<double> scaled = values;
    // What the values are, and what the offer does to them, where they are not codes.
    std::string what;
    std::string how;
    if (!codes && min == max) {
        const double code = std::clamp(std::floor(min + 0.5), 0.0, full);
        std::fill(scaled.begin(), scaled.end(), code);
        what = "every one " + Number(min);
        how = "set each entry to " + Number(code);
    } else if (!codes) {
        // Far apart values (-1e308 and 1e308) are brought together by halves first.
        const bool halves = !std::isfinite(max - min);
        const double span = halves ? max / 2 - min / 2 : max - min;
        for (double& v : scaled)
            v = (halves ? v / 2 - min / 2 : v - min) / span * full;
        what = "from " + Number(min) + " to " + Number(max);
        how = "scale to 0.." + Number(full);
    }

    const std::vector<double> resampled = ResamplePeriodic(scaled, length);
    TCodeTable table(length);
    for (std::size_t i = 0; i < length; ++i)
        table[i] = static_cast<TDacCode>(std::clamp(std::floor(resampled[i] + 0.5), 0.0, full));

    if (lengthFits && codes)
        return {TVerdict::AsItStands, std::move(table), {}};

    // "300 values from -1 to 1: resample to 256 entries and scale to 0..255".
    std::string message = Values(count);
    if (!what.empty())
        message += (min == max ? ", " : " ") + what;
    message += ": ";
    if (!lengthFits)
        message += "resample to " + Count(length) + " entries" + (how.empty() ? "" : " and ");
    message += how;
    return {TVerdict::Offer, std::move(table), message};
}

} // namespace

TPastedTable ReadPastedTable(std::string_view text, int dacBits) {
    if (dacBits < TDesignLimits::MinDacBits || dacBits > TDesignLimits::MaxDacBits)
        throw std::invalid_argument("DAC bits must be from 1 to 16; " + std::to_string(dacBits) +
                                    " is not.");
    if (text.size() > TPasteLimits::MaxTextBytes)
        return {TVerdict::Refused,
                {},
                "The text is " + Count(text.size()) + " bytes long; a table is read from at most " +
                    Count(TPasteLimits::MaxTextBytes) + "."};
    // A byte order mark, as some programs put before UTF-8 text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    TReading reading =
        text.find('{') != std::string_view::npos ? ReadCSource(text) : ReadNumbers(text);
    if (reading.refusal)
        return {TVerdict::Refused, {}, *reading.refusal};
    return Fit(reading.values, dacBits);
}
