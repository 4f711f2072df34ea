// The generator as C source, in a C compiler's own words: each design's text is compiled as C99
// with every warning an error, run for 2^20 clocks, and its codes compared with the design's.
#include "export/GeneratorSource.h"
#include "signal/Design.h"
#include "tests/export/DesignFieldsOf.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <random>

// Registering the metatype lets a whole TDesignFields travel as one QTest data column and come
// back out through QFETCH.
Q_DECLARE_METATYPE(TDesignFields)

class TestGeneratorSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void compilesAndPlaysTheDesign_data();
    void compilesAndPlaysTheDesign();

private:
    // Holds the compiler's full path, found once in initTestCase; every data row compiles with it.
    QString fCompiler;
};

namespace {

// 2^20 = 1048576 clocks. Main hard-codes the same count in its loop and buffer, so the two must
// change together or the size check on the output fails.
constexpr int Clocks = 1 << 20;

// Writes the codes of Clocks calls to standard output, two bytes each, low byte first.
const char* const Main = R"(#include <stdio.h>
unsigned wavegen_next(void);
int main(void)
{
    static unsigned char codes[2UL << 20];
    unsigned long n;
    for (n = 0; n < (1UL << 20); ++n) {
        const unsigned code = wavegen_next();
        codes[2 * n] = (unsigned char)(code & 0xFFu);
        codes[2 * n + 1] = (unsigned char)(code >> 8);
    }
    return fwrite(codes, 1, sizeof codes, stdout) == sizeof codes ? 0 : 1;
}
)";

} // namespace

void TestGeneratorSource::initTestCase() {
    // cc is tried before gcc. A QSKIP in initTestCase skips every test function of the class, not
    // just one row.
    fCompiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    if (fCompiler.isEmpty())
        fCompiler = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (fCompiler.isEmpty())
        QSKIP("no C compiler (cc or gcc) on the PATH; tools/install-deps installs gcc");
}

void TestGeneratorSource::compilesAndPlaysTheDesign_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<QString>("tableType");
    QTest::addColumn<QString>("phaseType");
    using S = TTableShape;
    // 2^48 - 1 is the largest tuning word a 48-bit accumulator holds; added modulo 2^48, it steps
    // the phase back by one each clock.
    const std::uint64_t top48 = (std::uint64_t{1} << 48) - 1;
    // Across these rows the expected table type is uint8_t for up to 8 DAC bits and uint16_t for 9
    // to 16. The phase type is uint32_t for up to 32 accumulator bits and uint64_t from 33 on.
    QTest::newRow("the main window's: SIN 256 x 8, N = P = 8, M = 1")
        << Fields(S::Sin, 256, 8, 8, 1, 100) << "uint8_t"
        << "uint32_t";
    QTest::newRow("smallest: SQR 16 x 1 bit, N = 4, M = 1")
        << Fields(S::Sqr, 16, 1, 4, 1) << "uint8_t"
        << "uint32_t";
    QTest::newRow("timer interrupt: SAW 32 x 4, N = 16, M = 1234")
        << Fields(S::Saw, 32, 4, 16, 1234, 32000) << "uint8_t"
        << "uint32_t";
    QTest::newRow("9-bit DAC needs 16-bit codes: TRI 64 x 9, N = 20, M = 4099")
        << Fields(S::Tri, 64, 9, 20, 4099) << "uint16_t"
        << "uint32_t";
    QTest::newRow("no truncation: ECG 4096 x 16, N = P = 12, M = 4095")
        << Fields(S::Ecg, 4096, 16, 12, 4095) << "uint16_t"
        << "uint32_t";
    QTest::newRow("32 bits wrap in the type itself: RSAW 1024 x 10, M = 2^32 - 1")
        << Fields(S::RSaw, 1024, 10, 32, 0xFFFFFFFFu, 1e8) << "uint16_t"
        << "uint32_t";
    QTest::newRow("33 bits, the first 64-bit accumulator: SIN 512 x 12, M odd")
        << Fields(S::Sin, 512, 12, 33, 5'000'000'001) << "uint16_t"
        << "uint64_t";
    QTest::newRow("48 bits, M = 2^48 - 1: SIN 4096 x 16")
        << Fields(S::Sin, 4096, 16, 48, top48, 1e8) << "uint16_t"
        << "uint64_t";
    QTest::newRow("48 bits, an even M strides the table: SQR 128 x 8")
        << Fields(S::Sqr, 128, 8, 48, (std::uint64_t{1} << 42) + (std::uint64_t{1} << 36))
        << "uint8_t"
        << "uint64_t";

    // The length is 0 because customTable supplies the entries. random() % 128 keeps each code in
    // 0..127, the range of 7 bits. The fixed seed 22 gives the same 64 codes on every run.
    TDesignFields custom = Fields(S::Custom, 0, 7, 24, 777'777);
    std::mt19937 random(22);
    for (int i = 0; i < 64; ++i)
        custom.customTable.push_back(static_cast<TDacCode>(random() % 128));
    QTest::newRow("a custom table of 64 7-bit codes, N = 24") << custom << "uint8_t"
                                                              << "uint32_t";
}

void TestGeneratorSource::compilesAndPlaysTheDesign() {
    QFETCH(TDesignFields, fields);
    QFETCH(QString, tableType);
    QFETCH(QString, phaseType);
    const TDesign design(fields);
    // The text is checked for its declarations before compiling, so a missing one fails here and
    // prints the first 600 characters of the source instead of a compiler error.
    const QString source = QString::fromStdString(GeneratorSource(design));
    QVERIFY(source.startsWith(QLatin1String("/* ")));
    // For the first row this is "static const uint8_t wavegen_table[256] = {".
    QVERIFY2(source.contains(QStringLiteral("static const %1 wavegen_table[%2] = {")
                                 .arg(tableType)
                                 .arg(design.TableLength())),
             qPrintable(source.left(600)));
    QVERIFY(source.contains(QStringLiteral("static %1 wavegen_phase = 0;").arg(phaseType)));
    QVERIFY(source.contains(QLatin1String("\nunsigned wavegen_next(void)\n{")));

    // The directory and everything written into it are deleted when dir goes out of scope at the
    // end of the row.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    };
    write(QStringLiteral("wavegen.c"), source.toUtf8());
    write(QStringLiteral("main.c"), Main);
    QProcess cc;
    // Merging the channels lets readAll return stderr along with stdout, so the compiler's
    // diagnostics become the failure message.
    cc.setProcessChannelMode(QProcess::MergedChannels);
    // -Werror turns every warning into a failed build. Both files are compiled and linked into one
    // executable, so Main's declaration of wavegen_next must match the generated definition.
    cc.start(fCompiler, {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror", "-o",
                         dir.filePath(QStringLiteral("wavegen")), dir.filePath("wavegen.c"),
                         dir.filePath("main.c")});
    QVERIFY(cc.waitForFinished(60000));
    QVERIFY2(cc.exitStatus() == QProcess::NormalExit && cc.exitCode() == 0,
             cc.readAll().constData());

    QProcess program;
    program.start(dir.filePath(QStringLiteral("wavegen")), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray codes = program.readAllStandardOutput();
    // Two bytes per clock gives 2097152 bytes. A short write makes Main exit with 1, which the
    // exit-code check above already catches.
    QCOMPARE(codes.size(), 2 * Clocks);
    const auto* bytes = reinterpret_cast<const unsigned char*>(codes.constData());
    for (std::uint64_t n = 0; n < Clocks; ++n) {
        // The low byte comes first, so bytes 0x34 then 0x12 give 0x1234 = 4660.
        const unsigned code = bytes[2 * n] | unsigned(bytes[2 * n + 1]) << 8;
        // The first clock whose code differs ends the row and reports both values at that clock.
        if (code != design.CodeAt(n))
            QFAIL(qPrintable(QStringLiteral("clock %1: the C gives %2, the design %3")
                                 .arg(n)
                                 .arg(code)
                                 .arg(design.CodeAt(n))));
    }
}

// No QApplication is created; the test only uses QProcess waits, files and strings.
QTEST_APPLESS_MAIN(TestGeneratorSource)
#include "tst_generatorsource.moc"
