#include "export/DesignFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QVariant>
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr const char* VersionKey = "wawetable-design";
constexpr const char* TableKey = "table";
constexpr const char* LengthKey = "tableLength";
constexpr const char* DacKey = "dacBits";
constexpr const char* AccumulatorKey = "accumulatorBits";
constexpr const char* TuningKey = "tuningWord";
constexpr const char* ClockKey = "clockHz";
constexpr const char* CutoffKey = "filterCutoffHz";

constexpr std::array<const char*, 8> Keys{VersionKey,     TableKey,  LengthKey, DacKey,
                                          AccumulatorKey, TuningKey, ClockKey,  CutoffKey};

// The key a design's field is written under.
const char* KeyOf(TDesignField field) {
    switch (field) {
    case TDesignField::Table:
        return TableKey;
    case TDesignField::TableLength:
        return LengthKey;
    case TDesignField::DacBits:
        return DacKey;
    case TDesignField::AccumulatorBits:
        return AccumulatorKey;
    case TDesignField::TuningWord:
        return TuningKey;
    case TDesignField::Clock:
        return ClockKey;
    case TDesignField::Filter:
        return CutoffKey;
    }
    return "";
}

[[noreturn]] void Refuse(const std::string& key, const std::string& detail) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a literal + a string.
    std::string message = "\"";
    message.append(key).append("\"").append(detail);
    throw TDesignFileError(message);
}

std::string Shortest(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// A text from the file as a message quotes it: the first 40 characters, and no control character,
// which could break the message's line.
std::string Printable(QString text) {
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    return text.toStdString();
}

// A value as the file wrote it, for a message: numbers and short texts as they are, anything
// else by its kind.
std::string Quoted(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double: {
        const QVariant exact = value.toVariant();
        if (exact.typeId() == QMetaType::LongLong)
            return std::to_string(exact.toLongLong());
        return Shortest(value.toDouble());
    }
    case QJsonValue::String: {
        std::string text = "\"";
        return text.append(Printable(value.toString())).append("\"");
    }
    case QJsonValue::Array:
        return "an array";
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Undefined:
        break;
    }
    return "nothing";
}

// A whole number as the file holds it: exactly, where it fits 64 bits; else only its sign.
struct TWhole {
    bool fits = true;
    qint64 value = 0;
    bool negative = false;
    std::string text;
};

TWhole Whole(const std::string& key, const QJsonValue& value, const std::string& what) {
    const std::string refusal = " must be " + what + "; " + Quoted(value) + " is not.";
    if (!value.isDouble())
        Refuse(key, refusal);
    TWhole whole;
    whole.text = Quoted(value);
    // Qt keeps a number written without a fraction, or whose fraction is zero, as a 64-bit
    // integer where it fits, so what it gives here is exact.
    const QVariant exact = value.toVariant();
    if (exact.typeId() == QMetaType::LongLong) {
        whole.value = exact.toLongLong();
        whole.negative = whole.value < 0;
        return whole;
    }
    const double d = value.toDouble();
    if (!std::isfinite(d) || std::floor(d) != d)
        Refuse(key, refusal);
    whole.fits = false;
    whole.negative = d < 0;
    return whole;
}

// The stand-in for a whole number that a field of type T cannot hold: the nearest end of T's
// range, which the design refuses as it would the number itself.
template <typename T> T StandIn(const TWhole& whole) {
    using Limits = std::numeric_limits<T>;
    if (whole.fits && whole.value >= qint64(Limits::min()) &&
        (whole.value < 0 || quint64(whole.value) <= quint64(Limits::max())))
        return static_cast<T>(whole.value);
    return whole.negative ? Limits::min() : Limits::max();
}

const QJsonValue& Required(const QJsonObject& object, const char* key, QJsonValue& holder) {
    holder = object.value(QLatin1String(key));
    if (holder.isUndefined())
        Refuse(key, " is missing.");
    return holder;
}

// The table: one of the six names, or an array of codes that becomes the custom table.
void ReadTable(const QJsonObject& object, TDesignFields& fields) {
    QJsonValue holder;
    const QJsonValue& table = Required(object, TableKey, holder);
    const std::string what = "SIN, SAW, RSAW, TRI, SQR, ECG or an array of codes";
    if (table.isString()) {
        const auto shape = ShapeFromName(table.toString().toStdString());
        if (!shape || *shape == TTableShape::Custom)
            Refuse(TableKey, " must be " + what + "; " + Quoted(table) + " is not.");
        fields.table = *shape;
        return;
    }
    if (!table.isArray())
        Refuse(TableKey, " must be " + what + "; " + Quoted(table) + " is not.");
    const QJsonArray codes = table.toArray();
    fields.table = TTableShape::Custom;
    // An array longer than the longest table is refused for its length, as the design refuses it,
    // without its entries being read: a file of a megabyte holds half a million of them.
    if (codes.size() > (qsizetype{1} << TDesignLimits::MaxTableBits)) {
        fields.customTable.resize(static_cast<std::size_t>(codes.size()));
        return;
    }
    fields.customTable.reserve(static_cast<std::size_t>(codes.size()));
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QJsonValue value = codes.at(i);
        // A whole number that fits 64 bits, as Qt reads it; -1 for anything else.
        const qint64 code = value.isDouble() ? value.toInteger(-1) : -1;
        if (code < 0 || code > 65535)
            Refuse(TableKey, " entry " + std::to_string(i) + " is " + Quoted(value) +
                                 ", not a code from 0 to 65535 (a whole number).");
        fields.customTable.push_back(static_cast<TDacCode>(code));
    }
}

} // namespace

TDesign DesignFromJson(QByteArrayView text) {
    if (text.size() > DesignFile::MaxBytes)
        throw TDesignFileError("it is larger than 1 MiB, far more than any design needs.");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw TDesignFileError("it is not JSON: " + error.errorString().toStdString() +
                               " at byte " + std::to_string(error.offset) + ".");
    if (!document.isObject())
        throw TDesignFileError("it is not one JSON object, which a design file is.");
    const QJsonObject object = document.object();

    const QJsonValue version = object.value(QLatin1String(VersionKey));
    if (version.isUndefined())
        Refuse(VersionKey, " is missing: this is not a WAWETable design.");
    const TWhole format = Whole(VersionKey, version, "the format's version, 1");
    if (!format.negative && (!format.fits || format.value > DesignFile::Version))
        Refuse(VersionKey, " is " + format.text +
                               ": the design was saved by a later version of the program, and "
                               "this one reads version 1.");
    if (format.value != DesignFile::Version)
        Refuse(VersionKey, " must be the format's version, 1; " + format.text + " is not.");

    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (std::find(Keys.begin(), Keys.end(), key) == Keys.end())
            Refuse(Printable(it.key()), " is not a field of a design.");
    }

    TDesignFields fields;
    ReadTable(object, fields);

    QJsonValue holder;
    // A stand-in replaces a number that its field's type cannot hold; the refusal then quotes
    // the number as written.
    std::optional<std::pair<TDesignField, std::string>> standIn;
    const auto note = [&](TDesignField field, const TWhole& whole, auto held) {
        if (!whole.fits || held != whole.value)
            standIn.emplace(field, whole.text);
    };

    const QJsonValue length = object.value(QLatin1String(LengthKey));
    if (fields.table == TTableShape::Custom) {
        if (!length.isUndefined()) {
            const TWhole given = Whole(LengthKey, length, "a whole number");
            if (!given.fits || given.value != qint64(fields.customTable.size()))
                Refuse(LengthKey, " is " + given.text + ", but the table has " +
                                      std::to_string(fields.customTable.size()) + " entries.");
        }
    } else {
        const TWhole given =
            Whole(LengthKey, Required(object, LengthKey, holder), "a whole number");
        fields.tableLength = StandIn<std::uint64_t>(given);
        if (!given.fits || given.negative)
            standIn.emplace(TDesignField::TableLength, given.text);
    }

    const TWhole dac = Whole(DacKey, Required(object, DacKey, holder), "a whole number");
    fields.dacBits = StandIn<int>(dac);
    note(TDesignField::DacBits, dac, qint64(fields.dacBits));

    const TWhole accumulator =
        Whole(AccumulatorKey, Required(object, AccumulatorKey, holder), "a whole number");
    fields.accumulatorBits = StandIn<int>(accumulator);
    note(TDesignField::AccumulatorBits, accumulator, qint64(fields.accumulatorBits));

    const TWhole tuning = Whole(TuningKey, Required(object, TuningKey, holder), "a whole number");
    fields.tuningWord = StandIn<std::uint64_t>(tuning);
    if (!tuning.fits || tuning.negative)
        standIn.emplace(TDesignField::TuningWord, tuning.text);

    const QJsonValue& clock = Required(object, ClockKey, holder);
    if (!clock.isDouble())
        Refuse(ClockKey, " must be a number of hertz; " + Quoted(clock) + " is not.");
    fields.clockHz = clock.toDouble();

    const QJsonValue& cutoff = Required(object, CutoffKey, holder);
    if (!cutoff.isNull() && !cutoff.isDouble())
        Refuse(CutoffKey,
               " must be a number of hertz, or null for none; " + Quoted(cutoff) + " is not.");
    if (cutoff.isDouble())
        fields.filterCutoffHz = cutoff.toDouble();

    try {
        return TDesign(fields);
    } catch (const TDesignError& refusal) {
        std::string message = refusal.what();
        if (standIn && standIn->first == refusal.Field()) {
            // "... must be from 1 to 16; 2147483647 is not." quotes the stand-in: put the number
            // the file holds in its place.
            const std::size_t from = message.rfind("; ");
            const std::size_t to = message.rfind(" is not.");
            if (from != std::string::npos && to != std::string::npos && to > from)
                message.replace(from + 2, to - from - 2, standIn->second);
        }
        Refuse(KeyOf(refusal.Field()), ": " + message);
    }
}

QByteArray DesignToJson(const TDesign& design) {
    std::string text = "{\n";
    text += "  \"" + std::string(VersionKey) + "\": " + std::to_string(DesignFile::Version) + ",\n";
    if (design.Shape() == TTableShape::Custom) {
        text += "  \"" + std::string(TableKey) + "\": [";
        const TCodeTable& table = design.Table();
        for (std::size_t i = 0; i < table.size(); ++i) {
            text += i % 16 == 0 ? "\n    " : " ";
            text += std::to_string(table[i]);
            if (i + 1 < table.size())
                text += ',';
        }
        text += "\n  ],\n";
    } else {
        text += "  \"" + std::string(TableKey) + "\": \"" + std::string(ShapeName(design.Shape())) +
                "\",\n";
    }
    text += "  \"" + std::string(LengthKey) + "\": " + std::to_string(design.TableLength()) + ",\n";
    text += "  \"" + std::string(DacKey) + "\": " + std::to_string(design.DacBits()) + ",\n";
    text += "  \"" + std::string(AccumulatorKey) +
            "\": " + std::to_string(design.AccumulatorBits()) + ",\n";
    text += "  \"" + std::string(TuningKey) + "\": " + std::to_string(design.TuningWord()) + ",\n";
    text += "  \"" + std::string(ClockKey) + "\": " + Shortest(design.ClockHz()) + ",\n";
    text += "  \"" + std::string(CutoffKey) +
            "\": " + (design.FilterCutoffHz() ? Shortest(*design.FilterCutoffHz()) : "null") + "\n";
    text += "}\n";
    return QByteArray::fromStdString(text);
}

namespace {

[[noreturn]] void CannotOpen(const QString& path, const std::string& why) {
    throw TDesignFileError("Cannot open the design \"" + path.toStdString() + "\": " + why);
}

} // namespace

TDesign OpenDesignFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        CannotOpen(path, "there is no such file.");
    if (info.isDir())
        CannotOpen(path, "it is a folder, not a file.");
    // A device or a pipe could hand out bytes for ever, or never.
    if (!info.isFile())
        CannotOpen(path, "it is not a plain file.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        CannotOpen(path, "it cannot be read (" + file.errorString().toStdString() + ").");
    const QByteArray text = file.read(DesignFile::MaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        CannotOpen(path, "it cannot be read (" + file.errorString().toStdString() + ").");
    try {
        return DesignFromJson(text);
    } catch (const TDesignFileError& error) {
        CannotOpen(path, error.what());
    }
}

void SaveDesignFile(const QString& path, const TDesign& design) {
    QSaveFile file(path);
    const QByteArray text = DesignToJson(design);
    const auto fail = [&path](const QSaveFile& failed) {
        throw TDesignFileError("Cannot save the design to \"" + path.toStdString() +
                               "\": " + failed.errorString().toStdString() + ".");
    };
    // A design smaller than the file's buffer reaches the disk only when flushed, and Qt 6.4's
    // commit() does not count a flush that fails (a full disk): it would put an empty file in the
    // old one's place. So the flush is checked here, before anything replaces the old file; an
    // uncommitted save file is removed when it goes.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
        fail(file);
    if (!file.commit())
        fail(file);
}
