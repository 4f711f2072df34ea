// A design as a file: UTF-8 JSON, one object, which the lab saves and opens and the program takes
// as its argument. Reading is strict and bounded, whatever the file holds: every field is checked
// for its type and range, anything else is refused with one message, and no file makes the reader
// work on more than a megabyte.
//
//   {
//     "wawetable-design": 1,
//     "table": "SIN",               one of the six names, or an array of codes (the custom table)
//     "tableLength": 256,           may be left out after an array; must equal its length
//     "dacBits": 8,
//     "accumulatorBits": 16,
//     "tuningWord": 901,            whole numbers, exactly: JSON's doubles hold them up to 2^53
//     "clockHz": 32000,
//     "filterCutoffHz": 3200        or null for no filter
//   }
#pragma once

#include "signal/Design.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <stdexcept>

namespace DesignFile {
// The format's version, which the file's "wawetable-design" names.
constexpr int Version = 1;
// Far more than the largest design needs (4096 entries of five digits, and some spaces).
constexpr qsizetype MaxBytes = 1 << 20;
// Without the dot.
constexpr const char* Suffix = "wawe";
constexpr const char* MimeType = "application/x-wawetable-design";
} // namespace DesignFile

// A file that holds no design this program can make, or that cannot be read or written: the
// message says which file and, where one field is at fault, which field.
class TDesignFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The design a file's text describes. Throws TDesignFileError whose message names the field at
// fault ("\"dacBits\": DAC bits must be from 1 to 16; 17 is not."), but not the file.
TDesign DesignFromJson(QByteArrayView text);

// The file's text for a design, which DesignFromJson reads back as the same design exactly.
QByteArray DesignToJson(const TDesign& design);

// Reads the file at path. Throws TDesignFileError with one message that names the file: missing,
// unreadable, too large, not JSON, of a later version, or a field of the wrong type or out of
// range.
TDesign OpenDesignFile(const QString& path);

// Writes the design to path through a QSaveFile, so that a failed save leaves the old file whole.
// Throws TDesignFileError naming the file.
void SaveDesignFile(const QString& path, const TDesign& design);
