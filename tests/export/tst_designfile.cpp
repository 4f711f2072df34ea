// Design files: every design comes back from its file exactly, and every file that holds no design
// is refused with one message that names the field at fault (and, opened from disk, the file).
#include "export/DesignFile.h"
#include "tests/SaveFailures.h"
#include "tests/export/DesignFieldsOf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <map>
#include <random>
#include <sys/stat.h>

// Declared so that a TDesignFields can be a column of a data table.
Q_DECLARE_METATYPE(TDesignFields)

namespace {

// A valid file's fields as written, in order; a row overrides some of them, and an override of
// nothing leaves the field out.
using TOverrides = std::map<QByteArray, std::optional<QByteArray>>;

// The eight default fields are written in their order. An override with a value replaces a field's
// value, and an override of std::nullopt drops the field. Override keys that are not among the
// defaults are appended after them. So {{"dacbits", "8"}} gives all eight defaults followed by
// "dacbits": 8.
QByteArray FileText(const TOverrides& overrides) {
    const std::pair<QByteArray, QByteArray> fields[] = {
        {"wawetable-design", "1"}, {"table", "\"SIN\""},      {"tableLength", "256"},
        {"dacBits", "8"},          {"accumulatorBits", "16"}, {"tuningWord", "901"},
        {"clockHz", "32000"},      {"filterCutoffHz", "null"}};
    QByteArray text = "{";
    for (const auto& [key, value] : fields) {
        const auto over = overrides.find(key);
        if (over != overrides.end() && !over->second)
            continue;
        text += "\"" + key + "\": " + (over != overrides.end() ? *over->second : value) + ", ";
    }
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& over : overrides)
        if (over.second && std::none_of(std::begin(fields), std::end(fields),
                                        [&](const auto& f) { return f.first == over.first; }))
            text += "\"" + over.first + "\": " + *over.second + ", ";
    // Removes the ", " after the last field.
    text.chop(2);
    return text + "}";
}

// For example, Codes(3, 1) is "[1,1,1]".
QByteArray Codes(int count, int value) {
    QByteArray text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + QByteArray::number(value);
    return text + "]";
}

} // namespace

class TestDesignFile : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void refusals_data();
    void refusals();
    void fileErrorsNameTheFile_data();
    void fileErrorsNameTheFile();
    void saveReplacesTheFileWhole();
    void aFailedSaveKeepsTheFile_data();
    void aFailedSaveKeepsTheFile();
    void savedFileReads();
};

void TestDesignFile::roundTrip_data() {
    QTest::addColumn<TDesignFields>("fields");
    using S = TTableShape;
    // 2^48 - 1 = 281474976710655, the largest tuning word a 48-bit accumulator allows.
    const std::uint64_t top48 = (std::uint64_t{1} << 48) - 1;
    QTest::newRow("the main window's") << Fields(S::Sin, 256, 8, 8, 1, 100, 10);
    QTest::newRow("48 bits, M = 2^48 - 1, beyond what a 32-bit number holds")
        << Fields(S::Ecg, 4096, 16, 48, top48, 1e8, std::nullopt);
    QTest::newRow("48 bits, M = 2^47 + 1")
        << Fields(S::Tri, 16, 1, 48, (std::uint64_t{1} << 47) + 1, 0.001, 1e10);
    // 0.1 + 0.2 is not the double nearest 0.3. The value comes back equal only if the writer keeps
    // all 17 significant digits.
    QTest::newRow("clock and cutoff that need all 17 digits")
        << Fields(S::Saw, 1024, 12, 30, 123'456'789, 12'345'678.901234567, 0.1 + 0.2);
    QTest::newRow("a clock of 10 GHz, no filter")
        << Fields(S::Sqr, 32, 4, 16, 1234, 1e10, std::nullopt);

    TDesignFields custom = Fields(S::Custom, 0, 16, 40, 999'999'999'999, 48000, 4000);
    // A fixed seed gives the same table on every run. Each 32-bit draw is cast to TDacCode.
    std::mt19937 random(6);
    for (int i = 0; i < 4096; ++i)
        custom.customTable.push_back(static_cast<TDacCode>(random()));
    // Sets entry 7 to 65535, so the largest 16-bit code is certainly in the table.
    custom.customTable[7] = 65535;
    QTest::newRow("a custom table of 4096 16-bit codes") << custom;
}

// Through the text alone, and through a file on disk.
void TestDesignFile::roundTrip() {
    QFETCH(TDesignFields, fields);
    const TDesign design(fields);
    const QByteArray text = DesignToJson(design);
    // The design is checked through the text alone first, then through a file on disk.
    QVERIFY(DesignFromJson(text) == design);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.wawe"));
    SaveDesignFile(path, design);
    const TDesign opened = OpenDesignFile(path);
    QVERIFY(opened == design);
    // Compared one by one as well, so that a failure shows the numbers rather than only a false
    // equality.
    QCOMPARE(opened.TuningWord(), fields.tuningWord);
    QCOMPARE(opened.ClockHz(), fields.clockHz);
}

void TestDesignFile::refusals_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // row edits the default file text through FileText, while raw passes the text exactly as
    // given.
    const auto row = [](const char* name, const TOverrides& overrides, const char* message) {
        QTest::newRow(name) << FileText(overrides) << QString::fromUtf8(message);
    };
    const auto raw = [](const char* name, const QByteArray& text, const char* message) {
        QTest::newRow(name) << text << QString::fromUtf8(message);
    };

    raw("empty", "", "it is not JSON: illegal value at byte 0.");
    // The byte offset depends on the length of the default text, so changing a default field moves
    // it.
    raw("cut short", FileText({}).chopped(5), "it is not JSON: unterminated object at byte 152.");
    raw("an array", "[1, 2]", "it is not one JSON object, which a design file is.");
    // Far deeper than the JSON parser goes, so the refusal comes from the parser itself and names
    // byte 1025.
    raw("nested deeper than the parser goes", QByteArray(100000, '[') + QByteArray(100000, ']'),
        "it is not JSON: too deeply nested document at byte 1025.");
    // A missing version field means the text is refused as not a design at all, before any other
    // field is looked at.
    raw("another program's JSON", R"({"name": "x"})",
        "\"wawetable-design\" is missing: this is not a WAWETable design.");
    row("a later version", {{"wawetable-design", "2"}},
        "\"wawetable-design\" is 2: the design was saved by a later version of the program, and "
        "this one reads version 1.");
    // The version is reported in the form the message gives numbers, here 1e+300.
    row("a version beyond 64 bits", {{"wawetable-design", "1e300"}},
        "\"wawetable-design\" is 1e+300: the design was saved by a later version of the program, "
        "and this one reads version 1.");
    row("version 0", {{"wawetable-design", "0"}},
        "\"wawetable-design\" must be the format's version, 1; 0 is not.");
    row("version as text", {{"wawetable-design", "\"1\""}},
        "\"wawetable-design\" must be the format's version, 1; \"1\" is not.");
    row("version 1.5", {{"wawetable-design", "1.5"}},
        "\"wawetable-design\" must be the format's version, 1; 1.5 is not.");
    // Field names are matched with their case: "dacbits" is an unknown field even though "dacBits"
    // is also present.
    row("a field of no design", {{"dacbits", "8"}}, "\"dacbits\" is not a field of a design.");

    // Each field is dropped in turn. "wawetable-design" is left out of the loop because its
    // absence gives the message tested above.
    for (const char* key : {"table", "tableLength", "dacBits", "accumulatorBits", "tuningWord",
                            "clockHz", "filterCutoffHz"})
        QTest::addRow("%s missing", key)
            << FileText({{key, std::nullopt}}) << QStringLiteral("\"%1\" is missing.").arg(key);

    row("a table name of another case", {{"table", "\"sin\""}},
        "\"table\" must be SIN, SAW, RSAW, TRI, SQR, ECG or an array of codes; \"sin\" is not.");
    row("Custom by name", {{"table", "\"Custom\""}},
        "\"table\" must be SIN, SAW, RSAW, TRI, SQR, ECG or an array of codes; \"Custom\" is "
        "not.");
    row("a table as a number", {{"table", "3"}},
        "\"table\" must be SIN, SAW, RSAW, TRI, SQR, ECG or an array of codes; 3 is not.");
    // The default design has 8 DAC bits, so 300 is above 255. tableLength is set to 16 to match
    // the array, so the length check does not fire first.
    row("a code above the DAC's",
        {{"table", "[0,1,2,300,4,5,6,7,8,9,10,11,12,13,14,15]"}, {"tableLength", "16"}},
        "\"table\": Table: entry 3 is 300, above the 8-bit DAC's largest code 255.");
    // 70000 is refused as no 16-bit code at all, with a message of its own, before the DAC's range
    // is checked.
    row("a code above 16 bits", {{"table", "[0,1,70000]"}},
        "\"table\" entry 2 is 70000, not a code from 0 to 65535 (a whole number).");
    row("a negative code", {{"table", "[-1]"}},
        "\"table\" entry 0 is -1, not a code from 0 to 65535 (a whole number).");
    row("a fractional code", {{"table", "[0, 0.5]"}},
        "\"table\" entry 1 is 0.5, not a code from 0 to 65535 (a whole number).");
    row("a code as text", {{"table", "[\"7\"]"}},
        "\"table\" entry 0 is \"7\", not a code from 0 to 65535 (a whole number).");
    // With tableLength left out, the message still names tableLength and reports the array's 100
    // entries.
    row("100 codes", {{"table", Codes(100, 1)}, {"tableLength", std::nullopt}},
        "\"tableLength\": Table length must be a power of two from 16 to 4096; 100 is not.");
    row("8192 codes", {{"table", Codes(8192, 1)}, {"tableLength", std::nullopt}},
        "\"tableLength\": Table length must be a power of two from 16 to 4096; 8192 is not.");
    // The array's 32 entries disagree with the default tableLength of 256.
    row("a length that is not the array's", {{"table", Codes(32, 1)}},
        "\"tableLength\" is 256, but the table has 32 entries.");
    row("a length of 100", {{"tableLength", "100"}},
        "\"tableLength\": Table length must be a power of two from 16 to 4096; 100 is not.");
    row("a negative length", {{"tableLength", "-256"}},
        "\"tableLength\": Table length must be a power of two from 16 to 4096; -256 is not.");
    row("a length beyond 64 bits", {{"tableLength", "1e30"}},
        "\"tableLength\": Table length must be a power of two from 16 to 4096; 1e+30 is not.");

    row("17 DAC bits", {{"dacBits", "17"}},
        "\"dacBits\": DAC bits must be from 1 to 16; 17 is not.");
    row("0 DAC bits", {{"dacBits", "0"}}, "\"dacBits\": DAC bits must be from 1 to 16; 0 is not.");
    // 4294967304 is 2^32 + 8. Cut to 32 bits it would read as 8, which is in range, so the message
    // must show the whole number.
    row("DAC bits beyond an int", {{"dacBits", "4294967304"}},
        "\"dacBits\": DAC bits must be from 1 to 16; 4294967304 is not.");
    row("DAC bits far below an int", {{"dacBits", "-1e20"}},
        "\"dacBits\": DAC bits must be from 1 to 16; -1e+20 is not.");
    row("8.5 DAC bits", {{"dacBits", "8.5"}}, "\"dacBits\" must be a whole number; 8.5 is not.");
    row("DAC bits as text", {{"dacBits", "\"8\""}},
        "\"dacBits\" must be a whole number; \"8\" is not.");
    row("DAC bits true", {{"dacBits", "true"}}, "\"dacBits\" must be a whole number; true is not.");
    row("DAC bits null", {{"dacBits", "null"}}, "\"dacBits\" must be a whole number; null is not.");
    // The default table has 256 entries, which need 8 accumulator bits, so 7 is below the lower
    // bound.
    row("an accumulator narrower than the table", {{"accumulatorBits", "7"}},
        "\"accumulatorBits\": Accumulator bits must be from 8 (the table's 256 entries need 8) "
        "to 48; 7 is not.");
    row("49 accumulator bits", {{"accumulatorBits", "49"}},
        "\"accumulatorBits\": Accumulator bits must be from 8 (the table's 256 entries need 8) "
        "to 48; 49 is not.");

    // With the default 16 accumulator bits, the tuning word runs from 1 to 2^16 - 1 = 65535.
    row("tuning word 0", {{"tuningWord", "0"}},
        "\"tuningWord\": Tuning word must be from 1 to 65535; 0 is not.");
    row("tuning word 2^N", {{"tuningWord", "65536"}},
        "\"tuningWord\": Tuning word must be from 1 to 65535; 65536 is not.");
    row("a negative tuning word", {{"tuningWord", "-1"}},
        "\"tuningWord\": Tuning word must be from 1 to 65535; -1 is not.");
    // At 48 bits the bound moves to 2^48 - 1, so 2^48 is one over it.
    row("tuning word 2^48 at 48 bits",
        {{"accumulatorBits", "48"}, {"tuningWord", "281474976710656"}},
        "\"tuningWord\": Tuning word must be from 1 to 281474976710655; 281474976710656 is not.");
    // 18446744073709551616 is 2^64, one more than a 64-bit unsigned number holds.
    row("a tuning word beyond 64 bits", {{"tuningWord", "18446744073709551616"}},
        "\"tuningWord\": Tuning word must be from 1 to 65535; 18446744073709551616 is not.");
    row("a fractional tuning word", {{"tuningWord", "901.5"}},
        "\"tuningWord\" must be a whole number; 901.5 is not.");

    row("a clock as text", {{"clockHz", "\"32 kHz\""}},
        "\"clockHz\" must be a number of hertz; \"32 kHz\" is not.");
    row("a clock of 0", {{"clockHz", "0"}},
        "\"clockHz\": Clock must be from 0.001 Hz to 10 GHz; 0 Hz is not.");
    // The clock is reported without an exponent: 2e10 shows as 20000000000 Hz.
    row("a clock above 10 GHz", {{"clockHz", "2e10"}},
        "\"clockHz\": Clock must be from 0.001 Hz to 10 GHz; 20000000000 Hz is not.");
    row("a clock of null", {{"clockHz", "null"}},
        "\"clockHz\" must be a number of hertz; null is not.");
    row("a cutoff as text", {{"filterCutoffHz", "\"none\""}},
        "\"filterCutoffHz\" must be a number of hertz, or null for none; \"none\" is not.");
    row("a cutoff of 0", {{"filterCutoffHz", "0"}},
        "\"filterCutoffHz\": Filter cutoff must be a frequency above 0 Hz and at most 10 GHz, or "
        "none; 0 Hz is not.");
    row("a cutoff of false", {{"filterCutoffHz", "false"}},
        "\"filterCutoffHz\" must be a number of hertz, or null for none; false is not.");
}

void TestDesignFile::refusals() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    try {
        DesignFromJson(text);
        // Reached only if no error was thrown. The message must then match exactly, word for word.
        QFAIL("the text was taken for a design");
    } catch (const TDesignFileError& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

void TestDesignFile::fileErrorsNameTheFile_data() {
    QTest::addColumn<QString>("name");
    // A contents of "/" makes a folder at the name instead of a file.
    QTest::addColumn<QByteArray>("contents"); // null: nothing is made at the name
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << "missing.wawe" << QByteArray() << "there is no such file.";
    QTest::newRow("a folder") << "folder.wawe" << QByteArray("/") << "it is a folder, not a file.";
    QTest::newRow("larger than a megabyte")
        << "large.wawe" << QByteArray(DesignFile::MaxBytes + 1, ' ')
        << "it is larger than 1 MiB, far more than any design needs.";
    QTest::newRow("a field out of range")
        << "bits.wawe" << FileText({{"dacBits", "17"}})
        << "\"dacBits\": DAC bits must be from 1 to 16; 17 is not.";
}

void TestDesignFile::fileErrorsNameTheFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (contents == "/") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (!contents.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    try {
        OpenDesignFile(path);
        QFAIL("the file was taken for a design");
    } catch (const TDesignFileError& error) {
        // Errors from a file carry the path in front of the reason the text alone would give.
        QCOMPARE(QString::fromStdString(error.what()),
                 QStringLiteral("Cannot open the design \"%1\": %2").arg(path, why));
    }
}

// A save that cannot be made says where; one that can replaces the old file's text whole.
void TestDesignFile::saveReplacesTheFileWhole() {
    QTemporaryDir dir;
    const QString nowhere = dir.filePath(QStringLiteral("no folder/design.wawe"));
    try {
        SaveDesignFile(nowhere, TDesign());
        QFAIL("saved into a folder that does not exist");
    } catch (const TDesignFileError& error) {
        // Only the start is compared, because the reason that follows comes from the system.
        QVERIFY2(QString::fromStdString(error.what())
                     .startsWith(QStringLiteral("Cannot save the design to \"%1\": ").arg(nowhere)),
                 error.what());
    }

    const QString path = dir.filePath(QStringLiteral("design.wawe"));
    TDesignFields custom = Fields(TTableShape::Custom, 0, 16, 48, 5, 1e6, std::nullopt);
    custom.customTable.assign(4096, 65535);
    // A large custom design, 4096 codes, is saved first and then replaced by the default design.
    // The file must hold exactly the second text, with no tail of the first, and no other file may
    // be left in the folder.
    SaveDesignFile(path, TDesign(custom));
    SaveDesignFile(path, TDesign());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), DesignToJson(TDesign()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"design.wawe"});
}

void TestDesignFile::aFailedSaveKeepsTheFile_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder without write permission") << false << true << "Permission denied";
    // A small design waits in the save file's buffer until it is committed, and a failure to
    // write it then must not be taken for success.
    QTest::newRow("a full disk, a small design") << true << false << "No space left on device";
    QTest::newRow("a full disk, 4096 entries") << true << true << "No space left on device";
}

// The save says where and why, and the design that was there stays whole, with nothing beside it.
void TestDesignFile::aFailedSaveKeepsTheFile() {
    using namespace SaveFailures;
    QFETCH(bool, fullDisk);
    QFETCH(bool, large);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("designs"));
    QVERIFY(QDir().mkdir(folder));
    std::optional<TSmallDisk> disk;
    if (fullDisk) {
        // Skipped rather than failed where the full disk cannot be set up.
        if (::geteuid() != 0)
            QSKIP("Mounting a small tmpfs needs root.");
        disk.emplace(folder);
        if (!disk->Mounted())
            QSKIP(qPrintable(QStringLiteral("A tmpfs cannot be mounted here: ") +
                             std::strerror(disk->Error())));
    }
    const QString path = folder + QStringLiteral("/design.wawe");
    TDesignFields custom = Fields(TTableShape::Custom, 0, 16, 48, 5, 1e6, std::nullopt);
    custom.customTable.assign(4096, 65535);
    const TDesign design = large ? TDesign(custom) : TDesign();
    // A small design is saved first so that there is an old file whose contents must survive the
    // failed save.
    SaveDesignFile(path, TDesign(Fields(TTableShape::Sqr, 16, 4, 8, 3, 1000)));
    const QByteArray old = Contents(path);
    QStringList entries{QStringLiteral("design.wawe")};
    if (fullDisk) {
        // Whatever room is left, taken.
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        entries << QStringLiteral("filler");
    } else {
        // The file itself anyone may write: only the folder stops the save.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    const auto save = [&] { SaveDesignFile(path, design); };
    const std::string message =
        fullDisk ? ErrorOf<TDesignFileError>(save) : ErrorWithoutPermission<TDesignFileError>(save);
    // The write permission is given back before any QCOMPARE, since a failing one returns at once
    // and would leave a folder the temporary directory cannot remove.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QCOMPARE(QString::fromStdString(message),
             QStringLiteral("Cannot save the design to \"%1\": %2.").arg(path, reason));
    // After the failure the old text must be intact, and the folder must hold no file other than
    // the design and the filler.
    QCOMPARE(Contents(path), old);
    QCOMPARE(Entries(folder), entries);
}

// What a saved file looks like: one field a line in the order the lab shows them, names as
// the format gives them, numbers without grouping.
void TestDesignFile::savedFileReads() {
    // A fractional cutoff is written as 3200.5, exactly as given.
    TDesignFields fields = Fields(TTableShape::Sin, 256, 8, 16, 901, 32000, 3200.5);
    QCOMPARE(DesignToJson(TDesign(fields)), QByteArray(R"({
  "wawetable-design": 1,
  "table": "SIN",
  "tableLength": 256,
  "dacBits": 8,
  "accumulatorBits": 16,
  "tuningWord": 901,
  "clockHz": 32000,
  "filterCutoffHz": 3200.5
}
)"));
}

// No application object is made, since nothing in these tests uses widgets.
QTEST_APPLESS_MAIN(TestDesignFile)
#include "tst_designfile.moc"
