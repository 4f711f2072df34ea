/*
 * Turns the generator's numbers into text in the user's locale and reads typed numbers back. Each
 * formatter first builds C-style text, through Units or QString::number, with ',' for groups, '.'
 * for the point and ASCII digits, and InLocale then swaps in the locale's separators, sign and
 * digits. The parsers go the other way: ToC maps a locale's text back to C's, and ReadHertz or
 * ParseWhole's digit loop reads it. QuotingTyped puts the user's own text back into a refusal
 * message.
 */
#include "lab/LabText.h"

#include "signal/Design.h"
#include "signal/Frequency.h"
#include "signal/Harmonics.h"
#include "signal/Units.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace LabText {

namespace {

// The locale's digit for d, where its zero is one UTF-16 unit (every locale Qt knows but a few
// whose digits lie beyond the basic plane, which keep C's).
QString Digit(int d, const QString& zero) {
    // A zero of two UTF-16 units cannot be offset by d within one QChar, so ASCII digits are used.
    if (zero.size() != 1)
        return QString(QChar(u'0' + d));
    return QString(QChar(char16_t(zero.at(0).unicode() + d)));
}

// The locale's own separators and signs, read back to C's. A space of any width counts as the
// group separator where the locale's is one.
QString ToC(const QString& text, const QLocale& locale) {
    const QString point = locale.decimalPoint(), group = locale.groupSeparator();
    const bool spaceGroups = group.size() == 1 && group.at(0).isSpace();
    QString c;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).mid(i);
        // The point is tried before the group, so with ',' as the point and '.' for groups,
        // '1.234,5' becomes '1,234.5'.
        if (rest.startsWith(point)) {
            c += QLatin1Char('.');
            i += point.size();
        } else if (!group.isEmpty() && rest.startsWith(group)) {
            c += QLatin1Char(',');
            i += group.size();
        } else if (spaceGroups && text.at(i).isSpace() && i > 0 && text.at(i - 1).isDigit() &&
                   i + 1 < text.size() && text.at(i + 1).isDigit()) {
            // Where the locale groups with one space character, a space of any kind between two
            // digits also counts, so '32 000' typed with a plain space becomes '32,000'.
            c += QLatin1Char(',');
            ++i;
        } else if (rest.startsWith(locale.negativeSign())) {
            c += QLatin1Char('-');
            i += locale.negativeSign().size();
        } else if (text.at(i).isDigit()) {
            c += QChar(u'0' + text.at(i).digitValue());
            ++i;
        } else {
            c += text.at(i);
            ++i;
        }
    }
    return c;
}

// A frequency the C way: "32,000 Hz", "1.5 kHz"; `groups` is the pattern its integer part must
// match.
std::optional<double> ReadHertz(const QString& text, const QString& groups) {
    // Sign, an integer part in the `groups` form with an optional fraction (or a bare fraction),
    // an optional exponent, then an optional prefix and 'Hz' in any case: '1.5 kHz' captures 1.5
    // and 'k'.
    const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:%1\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"
                       "\\s*([kKmMgG]?)(?:[hH][zZ])?\\s*$")
            .arg(groups));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).remove(QLatin1Char(',')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Frequencies here are never in millihertz: an 'm' is mega, as a hurried "100mhz" means.
    switch (match.captured(2).toLower().toLatin1().append('\0').at(0)) {
    // An empty prefix reaches the switch as the appended NUL and falls through to the default,
    // plain hertz.
    case 'k':
        return value * 1e3;
    case 'm':
        return value * 1e6;
    case 'g':
        return value * 1e9;
    default:
        return value;
    }
}

} // namespace

// With '.' for groups and ',' for the point, '-1,234.5' becomes '-1.234,5'; any other character,
// such as a unit, passes unchanged.
QString InLocale(const QString& cStyle) {
    const QLocale locale;
    const QString zero = locale.zeroDigit();
    QString text;
    for (const QChar c : cStyle) {
        if (c == QLatin1Char(','))
            text += locale.groupSeparator();
        else if (c == QLatin1Char('.'))
            text += locale.decimalPoint();
        else if (c == QLatin1Char('-'))
            text += locale.negativeSign();
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            text += Digit(c.unicode() - u'0', zero);
        else
            text += c;
    }
    return text;
}

QString Fixed(double value, int decimals) {
    return InLocale(QString::fromStdString(Units::Fixed(value, decimals)));
}

QString General(double value, int precision) {
    return InLocale(QString::number(value, 'g', precision));
}

QString Whole(long long value) {
    return InLocale(QString::number(value));
}

QString Significant(double value, int digits) {
    // Zero and non-finite values have no magnitude from log10; they get digits - 1 decimals, so 0
    // with three digits reads '0.00'.
    if (value == 0 || !std::isfinite(value))
        return InLocale(QString::number(value, 'f', std::max(0, digits - 1)));
    // The power of ten of the leading digit: 0.01234 gives -2, so three digits take 3 - 1 + 2 = 4
    // decimals, '0.0123'; 1234.56 gives 3, clamped to 0 decimals, '1235'.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Beyond nine decimals the value is rounding noise of a quantity that is zero.
    const int decimals = std::clamp(digits - 1 - magnitude, 0, 9);
    return InLocale(QString::number(value, 'f', decimals));
}

QString Level(double db) {
    // At or below the spectrum's floor, only the floor is named, as a whole number of dB.
    if (db <= TSpectrum::FloorDb)
        return QStringLiteral("below %1 dB").arg(Whole(static_cast<long long>(TSpectrum::FloorDb)));
    return InLocale(QString::number(db, 'f', 1)) + QStringLiteral(" dB");
}

QString Thd(const std::optional<double>& percent) {
    return percent ? Significant(*percent, 3) + QStringLiteral(" %") : QStringLiteral("none");
}

QString Grouped(std::uint64_t value) {
    return InLocale(QString::fromStdString(Units::Grouped(value)));
}

QString Hertz(double hz, int significant) {
    return InLocale(QString::fromStdString(Units::Hertz(hz, significant)));
}

QString HertzAtResolution(double hz, double resolutionHz) {
    return InLocale(QString::fromStdString(Units::HertzAtResolution(hz, resolutionHz)));
}

QString Duration(double seconds) {
    // Days from two days on, hours from two hours, minutes from two minutes: "90 s" reads
    // better than "1.5 min".
    struct TUnit {
        double from;
        double seconds;
        const char* name;
    };
    static constexpr TUnit units[] = {{365.25 * 86400, 365.25 * 86400, "years"},
                                      {2 * 86400, 86400, "days"},
                                      {2 * 3600, 3600, "h"},
                                      {120, 60, "min"},
                                      {1, 1, "s"},
                                      {1e-3, 1e-3, "ms"},
                                      {1e-6, 1e-6, "µs"},
                                      {0, 1e-9, "ns"}};
    // The fallback for values that no unit's `from` admits, such as negative ones.
    const TUnit* unit = &units[std::size(units) - 1];
    // Units run from largest to smallest, so the first whose `from` the value reaches is used: 90
    // s stays below 120 and stays in seconds, while 7200 s reaches 2 h.
    for (const TUnit& candidate : units) {
        if (seconds >= candidate.from) {
            unit = &candidate;
            break;
        }
    }
    // Four significant digits, trailing zeros dropped; whole thousands of years grouped.
    const double value = seconds / unit->seconds;
    // 3 minus the magnitude gives four significant digits: 90 has magnitude 1 and two decimals,
    // '90.00', which the trimming below turns into '90'.
    const int magnitude = value > 0 ? static_cast<int>(std::floor(std::log10(value))) : 0;
    QString text = QString::fromStdString(Units::Fixed(value, std::max(0, 3 - magnitude)));
    // Only zeros after a point are trimmed; without this check, '100' would lose its zeros.
    if (text.contains(QLatin1Char('.')))
        text.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return InLocale(text) + QLatin1Char(' ') + QString::fromUtf8(unit->name);
}

QString OutputFrequency(const TDesign& design, bool following, bool stepping) {
    const QString frequency = HertzAtResolution(design.OutputFrequencyHz(), design.ResolutionHz());
    if (!following)
        return QStringLiteral("%1 at a clock of %2").arg(frequency, Hertz(design.ClockHz(), 12));
    // When following, the clock counts as a step rate, with four decimals and trailing zeros and
    // any bare point trimmed: '100.5000' becomes '100.5'.
    const QString atSpeed =
        QStringLiteral("%1 at %2 steps a second")
            .arg(frequency, InLocale(QString::fromStdString(Units::Fixed(design.ClockHz(), 4))
                                         .remove(QRegularExpression(QStringLiteral("\\.?0+$")))));
    return stepping ? atSpeed : QStringLiteral("stopped (%1 once started)").arg(atSpeed);
}

QString StepRate(double pitchHz) {
    return QStringLiteral("%1 steps a second for %2 Hz")
        .arg(Fixed(Frequency::StepRateForPitch(pitchHz), 0),
             InLocale(QString::number(pitchHz, 'f', 0)));
}

std::optional<double> ParseHertz(const QString& text) {
    // The locale's way first, with its digit groups of exactly three; then C's, as it always was.
    const QLocale locale;
    // Skipped where the locale writes numbers as C does. For example, '1.234,5 kHz' with '.'
    // groups and a ',' point maps to '1,234.5 kHz' and reads 1234500 Hz.
    if (locale.decimalPoint() != QLatin1String(".") ||
        locale.groupSeparator() != QLatin1String(",") || locale.zeroDigit() != QLatin1String("0"))
        if (const auto hz =
                ReadHertz(ToC(text, locale), QStringLiteral("(?:\\d{1,3}(?:,\\d{3})+|\\d+)")))
            return hz;
    // Where the locale's decimal point is a comma, a comma is no digit group the C way either.
    return ReadHertz(text, locale.decimalPoint() == QLatin1String(",")
                               ? QStringLiteral("\\d+")
                               : QStringLiteral("\\d[\\d,]*"));
}

std::optional<std::uint64_t> ParseWhole(const QString& text) {
    const QLocale locale;
    // The locale's group, a comma unless it is the locale's point, underscores and all whitespace
    // are removed before reading, so '1 000_000' reads 1000000.
    QString digits = text.trimmed();
    if (!locale.groupSeparator().isEmpty())
        digits.remove(locale.groupSeparator());
    if (locale.decimalPoint() != QLatin1String(","))
        digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('_'));
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    int base = 10;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    }
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    bool beyond = false;
    for (const QChar c : digits) {
        // A digit in any script counts through digitValue, and in base 16 so do a to f in either
        // case; any other character, or a digit too large for the base, rejects the whole text.
        const int digit =
            c.isDigit() ? c.digitValue()
            : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
                ? c.toLower().unicode() - 'a' + 10
                : -1;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        // value * base + digit passes the 64-bit maximum exactly when value exceeds (max - digit)
        // / base. From then on the value stays fixed and the remaining characters are only
        // checked, so a bad character after an overflow still rejects the text.
        if (value > (std::numeric_limits<std::uint64_t>::max() - unsigned(digit)) / unsigned(base))
            beyond = true;
        else
            value = value * unsigned(base) + unsigned(digit);
    }
    // An overflowing number reads as the largest 64-bit value.
    return beyond ? std::numeric_limits<std::uint64_t>::max() : value;
}

QString QuotingTyped(const QString& refusal, const QString& typed) {
    // The quoted part of a refusal lies between its last '; ' and its last ' is not.': 'too high;
    // 5 is not.' with ' 05 ' typed becomes 'too high; 05 is not.'. Without both markers in that
    // order, the refusal is returned unchanged.
    const qsizetype from = refusal.lastIndexOf(QLatin1String("; "));
    const qsizetype to = refusal.lastIndexOf(QLatin1String(" is not."));
    if (from < 0 || to <= from)
        return refusal;
    return refusal.left(from + 2) + typed.trimmed() + refusal.mid(to);
}

} // namespace LabText
