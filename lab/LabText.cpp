#include "lab/LabText.h"

#include "signal/Design.h"
#include "signal/Frequency.h"
#include "signal/Harmonics.h"
#include "signal/Units.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace LabText {

QString Significant(double value, int digits) {
    if (value == 0 || !std::isfinite(value))
        return QString::number(value, 'f', std::max(0, digits - 1));
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // Beyond nine decimals the value is rounding noise of a quantity that is zero.
    const int decimals = std::clamp(digits - 1 - magnitude, 0, 9);
    return QString::number(value, 'f', decimals);
}

QString Level(double db) {
    if (db <= TSpectrum::FloorDb)
        return QStringLiteral("below %1 dB").arg(TSpectrum::FloorDb);
    return QStringLiteral("%1 dB").arg(db, 0, 'f', 1);
}

QString Thd(const std::optional<double>& percent) {
    return percent ? Significant(*percent, 3) + QStringLiteral(" %") : QStringLiteral("none");
}

QString Grouped(std::uint64_t value) {
    return QString::fromStdString(Units::Grouped(value));
}

QString Hertz(double hz, int significant) {
    return QString::fromStdString(Units::Hertz(hz, significant));
}

QString HertzAtResolution(double hz, double resolutionHz) {
    return QString::fromStdString(Units::HertzAtResolution(hz, resolutionHz));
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
    const TUnit* unit = &units[std::size(units) - 1];
    for (const TUnit& candidate : units) {
        if (seconds >= candidate.from) {
            unit = &candidate;
            break;
        }
    }
    // Four significant digits, trailing zeros dropped; whole thousands of years grouped.
    const double value = seconds / unit->seconds;
    const int magnitude = value > 0 ? static_cast<int>(std::floor(std::log10(value))) : 0;
    QString text = QString::fromStdString(Units::Fixed(value, std::max(0, 3 - magnitude)));
    if (text.contains(QLatin1Char('.')))
        text.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return text + QLatin1Char(' ') + QString::fromUtf8(unit->name);
}

QString OutputFrequency(const TDesign& design, bool following, bool stepping) {
    const QString frequency = HertzAtResolution(design.OutputFrequencyHz(), design.ResolutionHz());
    if (!following)
        return QStringLiteral("%1 at a clock of %2").arg(frequency, Hertz(design.ClockHz(), 12));
    const QString atSpeed =
        QStringLiteral("%1 at %2 steps a second")
            .arg(frequency, QString::fromStdString(Units::Fixed(design.ClockHz(), 4))
                                .remove(QRegularExpression(QStringLiteral("\\.?0+$"))));
    return stepping ? atSpeed : QStringLiteral("stopped (%1 once started)").arg(atSpeed);
}

QString StepRate(double pitchHz) {
    return QStringLiteral("%1 steps a second for %2 Hz")
        .arg(QString::fromStdString(Units::Fixed(Frequency::StepRateForPitch(pitchHz), 0)),
             QString::number(pitchHz, 'f', 0));
}

std::optional<double> ParseHertz(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:\\d[\\d,]*\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*"
                       "([kKmMgG]?)(?:[hH][zZ])?\\s*$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).remove(QLatin1Char(',')).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Frequencies here are never in millihertz: an 'm' is mega, as a hurried "100mhz" means.
    switch (match.captured(2).toLower().toLatin1().append('\0').at(0)) {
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

std::optional<std::uint64_t> ParseWhole(const QString& text) {
    QString digits = text.trimmed();
    digits.remove(QLatin1Char(',')).remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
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
        const int digit =
            c.isDigit() ? c.digitValue()
            : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
                ? c.toLower().unicode() - 'a' + 10
                : -1;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        if (value > (std::numeric_limits<std::uint64_t>::max() - unsigned(digit)) / unsigned(base))
            beyond = true;
        else
            value = value * unsigned(base) + unsigned(digit);
    }
    return beyond ? std::numeric_limits<std::uint64_t>::max() : value;
}

QString QuotingTyped(const QString& refusal, const QString& typed) {
    const qsizetype from = refusal.lastIndexOf(QLatin1String("; "));
    const qsizetype to = refusal.lastIndexOf(QLatin1String(" is not."));
    if (from < 0 || to <= from)
        return refusal;
    return refusal.left(from + 2) + typed.trimmed() + refusal.mid(to);
}

} // namespace LabText
