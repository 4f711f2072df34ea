/*
 * Tests design construction and table generation. MakeTable is checked two ways: against the main
 * window's 256-entry, 8-bit tables, and against each shape's formula written out here for other
 * lengths and DAC widths. TDesign must refuse out-of-range fields with the right field tag and
 * exact message. CodeAt and PhaseAt are checked against a simulated wrapping accumulator and, for
 * far clocks, against 128-bit products. MainWindow's fixed parameters, the round trip through
 * Fields, and NearestTuningWord's rounding and clamping are also checked. Each slot with a _data
 * partner is data-driven: the _data function adds named rows, and QFETCH reads one row per run.
 */
#include "signal/Design.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// Registering these types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(TTableShape)
Q_DECLARE_METATYPE(TDesignField)
Q_DECLARE_METATYPE(TDesignFields)
Q_DECLARE_METATYPE(const TWaveTable*)

namespace {

// Pairs each shape with the main window's own table. Two _data functions use it, naming rows by
// ShapeName.
const std::pair<TTableShape, const TWaveTable*> MainWindowTables[] = {
    {TTableShape::Sin, &SinTable}, {TTableShape::Saw, &SawTable}, {TTableShape::RSaw, &RSawTable},
    {TTableShape::Tri, &TriTable}, {TTableShape::Sqr, &SqrTable}, {TTableShape::Ecg, &EcgTable}};

} // namespace

class TestDesign : public QObject {
    Q_OBJECT
private slots:
    void tablesAtTheMainWindowsSize_data();
    void tablesAtTheMainWindowsSize();
    void tablesAtAnySize_data();
    void tablesAtAnySize();
    void refusals_data();
    void refusals();
    void codesAreTheAccumulatorsOwn_data();
    void codesAreTheAccumulatorsOwn();
    void mainWindowsGenerator_data();
    void mainWindowsGenerator();
    void nearestTuningWord_data();
    void nearestTuningWord();
};

void TestDesign::tablesAtTheMainWindowsSize_data() {
    QTest::addColumn<TTableShape>("shape");
    QTest::addColumn<const TWaveTable*>("table");
    for (const auto& [shape, table] : MainWindowTables)
        QTest::newRow(std::string(ShapeName(shape)).c_str()) << shape << table;
}

// At 256 entries and 8 bits every shape is the main window's table, entry for entry.
void TestDesign::tablesAtTheMainWindowsSize() {
    QFETCH(TTableShape, shape);
    QFETCH(const TWaveTable*, table);
    // Table bits 8 give 2^8 = 256 entries; DAC bits 8 give codes up to 255.
    const TCodeTable made = MakeTable(shape, 8, 8);
    QCOMPARE(made.size(), std::size_t{256});
    for (std::size_t i = 0; i < 256; ++i)
        QVERIFY2(made[i] == (*table)[i],
                 qPrintable(
                     QString("entry %1: %2, main window %3").arg(i).arg(made[i]).arg((*table)[i])));
}

void TestDesign::tablesAtAnySize_data() {
    QTest::addColumn<int>("tableBits");
    QTest::addColumn<int>("dacBits");
    // P is the table bits (lengths 16, 32, 512, 4096) and D the DAC bits, so rows read like "16 x
    // 1 bits".
    for (int P : {4, 5, 9, 12})
        for (int D : {1, 2, 7, 12, 16})
            QTest::addRow("%d x %d bits", 1 << P, D) << P << D;
}

// Each shape's rule at any length and DAC width, written out here from the shape's definition.
void TestDesign::tablesAtAnySize() {
    QFETCH(int, tableBits);
    QFETCH(int, dacBits);
    // L is the length, F the largest code 2^D - 1, and H the half scale 2^(D-1); at D = 8, F = 255
    // and H = 128.
    const std::uint64_t L = std::uint64_t{1} << tableBits;
    const std::uint64_t F = (std::uint64_t{1} << dacBits) - 1;
    const double H = std::ldexp(1.0, dacBits - 1);
    const auto sin = MakeTable(TTableShape::Sin, tableBits, dacBits);
    const auto saw = MakeTable(TTableShape::Saw, tableBits, dacBits);
    const auto rsaw = MakeTable(TTableShape::RSaw, tableBits, dacBits);
    const auto tri = MakeTable(TTableShape::Tri, tableBits, dacBits);
    const auto sqr = MakeTable(TTableShape::Sqr, tableBits, dacBits);
    const auto ecg = MakeTable(TTableShape::Ecg, tableBits, dacBits);
    for (const TCodeTable* t : {&sin, &saw, &rsaw, &tri, &sqr, &ecg}) {
        QCOMPARE(t->size(), L);
        QVERIFY(*std::max_element(t->begin(), t->end()) <= F);
    }
    for (std::uint64_t i = 0; i < L; ++i) {
        const double x = double(i) / double(L);
        // floor(i / L · 2^D). At L = 16 and D = 4, entry 5 is 5. At D = 1 it is 0 below entry 8
        // and 1 from there.
        const auto sawCode = static_cast<std::uint64_t>(std::floor(x * double(F + 1)));
        QCOMPARE(std::uint64_t{saw[i]}, sawCode);
        QCOMPARE(std::uint64_t{rsaw[i]}, F - sawCode);
        QCOMPARE(std::uint64_t{sqr[i]}, 2 * i < L ? 0 : F);
        // The first half rises at twice the saw's slope, and the second falls as its mirror. At L
        // = 16 and D = 4, entry 3 gives floor(0.375·16) = 6, and entry 12 gives 15 - floor(0.5·16)
        // = 7.
        const std::uint64_t triCode =
            2 * i < L ? static_cast<std::uint64_t>(std::floor(2 * x * double(F + 1)))
                      : F - static_cast<std::uint64_t>(std::floor((2 * x - 1) * double(F + 1)));
        QCOMPARE(std::uint64_t{tri[i]}, triCode);
        // Away from the points where the sine is exactly 0 or -1, floor(H + H sin) as written.
        if (i % (L / 4) != 0 && i % (L / 4) != L / 4 - 1 && i % (L / 4) != 1) {
            const double value = H + H * std::sin(2 * std::numbers::pi * x);
            QCOMPARE(std::uint64_t{sin[i]},
                     std::min<std::uint64_t>(F, std::uint64_t(std::floor(value))));
        }
    }
    // Exactly mid-scale at 0 and L/2, full scale at L/4, zero at 3L/4.
    QCOMPARE(double(sin[0]), H);
    QCOMPARE(double(sin[L / 2]), H);
    // H + H·1 is 2^D = F + 1, one past the largest code, so the peak must come out clipped to F.
    QCOMPARE(std::uint64_t{sin[L / 4]}, F);
    QCOMPARE(std::uint64_t{sin[3 * L / 4]}, std::uint64_t{0});
    // ECG keeps its shape: its peak where the 8-bit table has it, scaled to full scale.
    const auto peak = std::max_element(EcgTable.begin(), EcgTable.end()) - EcgTable.begin();
    const auto madePeak = std::max_element(ecg.begin(), ecg.end()) - ecg.begin();
    QVERIFY(std::abs(double(madePeak) / double(L) - double(peak) / 256) <= 1.0 / 16);
}

void TestDesign::refusals_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<TDesignField>("field");
    QTest::addColumn<QString>("message");
    // Each row changes one field of the default fields. The messages show that the defaults have
    // 256 entries and N = 8, since the tuning word's top is 255 = 2^8 - 1.
    const TDesignFields good;
    // Copies the defaults and applies one change, so rows never share edits.
    const auto with = [&](auto change) {
        TDesignFields f = good;
        change(f);
        return f;
    };
    using F = TDesignField;
    QTest::newRow("length 100") << with([](auto& f) {
        f.tableLength = 100;
    }) << F::TableLength << "Table length must be a power of two from 16 to 4096; 100 is not.";
    QTest::newRow("length 8") << with([](auto& f) { f.tableLength = 8; }) << F::TableLength
                              << "Table length must be a power of two from 16 to 4096; 8 is not.";
    QTest::newRow("length 8192") << with([](auto& f) { f.tableLength = 8192; }) << F::TableLength
                                 << "Table length must be a power of two from 16 to 4096; 8192 is "
                                    "not.";
    // A custom table of the wrong size is reported against TableLength, not Table, naming its
    // size, 300.
    QTest::newRow("custom of 300 entries") << with([](auto& f) {
        f.table = TTableShape::Custom;
        f.customTable.assign(300, 1);
    }) << F::TableLength << "Table length must be a power of two from 16 to 4096; 300 is not.";
    QTest::newRow("0 DAC bits") << with([](auto& f) { f.dacBits = 0; }) << F::DacBits
                                << "DAC bits must be from 1 to 16; 0 is not.";
    QTest::newRow("17 DAC bits") << with([](auto& f) { f.dacBits = 17; }) << F::DacBits
                                 << "DAC bits must be from 1 to 16; 17 is not.";
    // The lower bound on accumulator bits comes from the table: 256 entries need 8 index bits.
    QTest::newRow("N < P") << with([](auto& f) { f.accumulatorBits = 7; }) << F::AccumulatorBits
                           << "Accumulator bits must be from 8 (the table's 256 entries need 8) "
                              "to 48; 7 is not.";
    QTest::newRow("N = 49") << with([](auto& f) { f.accumulatorBits = 49; }) << F::AccumulatorBits
                            << "Accumulator bits must be from 8 (the table's 256 entries need 8) "
                               "to 48; 49 is not.";
    QTest::newRow("M = 0") << with([](auto& f) { f.tuningWord = 0; }) << F::TuningWord
                           << "Tuning word must be from 1 to 255; 0 is not.";
    QTest::newRow("M = 2^N") << with([](auto& f) { f.tuningWord = 256; }) << F::TuningWord
                             << "Tuning word must be from 1 to 255; 256 is not.";
    // At N = 48 the range widens to 2^48 - 1, so 2^48 is the first word refused.
    QTest::newRow("M = 2^48 at N = 48") << with([](auto& f) {
        f.accumulatorBits = 48;
        f.tuningWord = std::uint64_t{1} << 48;
    }) << F::TuningWord
                                        << "Tuning word must be from 1 to 281474976710655; "
                                           "281474976710656 is not.";
    // With 4 DAC bits the top code is 15, so the 16 at entry 5 is refused while the 3s elsewhere
    // pass.
    QTest::newRow("code above 2^D - 1") << with([](auto& f) {
        f.table = TTableShape::Custom;
        f.customTable.assign(16, 3);
        f.customTable[5] = 16;
        f.dacBits = 4;
    }) << F::Table << "Table: entry 5 is 16, above the 4-bit DAC's largest code 15.";
    QTest::newRow("clock 0") << with([](auto& f) { f.clockHz = 0; }) << F::Clock
                             << "Clock must be from 0.001 Hz to 10 GHz; 0 Hz is not.";
    // NaN is refused and printed as "NaN", not as a number of Hz.
    QTest::newRow("clock NaN") << with([](auto& f) { f.clockHz = std::nan(""); }) << F::Clock
                               << "Clock must be from 0.001 Hz to 10 GHz; NaN is not.";
    QTest::newRow("clock 1e11") << with([](auto& f) { f.clockHz = 1e11; }) << F::Clock
                                << "Clock must be from 0.001 Hz to 10 GHz; 100000000000 Hz is not.";
    QTest::newRow("cutoff 0") << with([](auto& f) { f.filterCutoffHz = 0; }) << F::Filter
                              << "Filter cutoff must be a frequency above 0 Hz and at most 10 GHz, "
                                 "or none; 0 Hz is not.";
    QTest::newRow("cutoff -5") << with([](auto& f) { f.filterCutoffHz = -5; }) << F::Filter
                               << "Filter cutoff must be a frequency above 0 Hz and at most 10 "
                                  "GHz, or none; -5 Hz is not.";
    // Infinity passes "above 0" but not "at most 10 GHz", and prints as "inf".
    QTest::newRow("cutoff infinite")
        << with([](auto& f) { f.filterCutoffHz = std::numeric_limits<double>::infinity(); })
        << F::Filter
        << "Filter cutoff must be a frequency above 0 Hz and at most 10 GHz, or none; inf Hz is "
           "not.";
}

// A design outside the ranges cannot be made, and the refusal names the field and its range.
void TestDesign::refusals() {
    QFETCH(TDesignFields, fields);
    QFETCH(TDesignField, field);
    QFETCH(QString, message);
    // Construction must throw TDesignError; reaching QFAIL means an out-of-range design was
    // accepted.
    try {
        TDesign design(fields);
        QFAIL("the design was made");
    } catch (const TDesignError& e) {
        QCOMPARE(e.Field(), field);
        QCOMPARE(QString::fromStdString(e.what()), message);
        // The message must begin with the field's name, converted from its data pointer and size.
        QVERIFY(message.startsWith(
            QString::fromUtf8(FieldName(field).data(), qsizetype(FieldName(field).size()))));
    }
}

void TestDesign::codesAreTheAccumulatorsOwn_data() {
    QTest::addColumn<TDesignFields>("fields");
    // The rows build on one another: f is edited between rows and each row copies its current
    // state. So the last row keeps ECG, 4096 entries and 16 DAC bits.
    TDesignFields f;
    f.table = TTableShape::Ecg;
    QTest::newRow("main window") << f;
    f.tableLength = 64;
    f.accumulatorBits = 16;
    f.tuningWord = 1000;
    QTest::newRow("64 entries, N=16, M=1000") << f;
    f.tableLength = 4096;
    f.dacBits = 16;
    f.accumulatorBits = 48;
    f.tuningWord = 0xFEDCBA987654ull;
    QTest::newRow("4096 entries, N=48, M near 2^48") << f;
    f.accumulatorBits = 32;
    // M = 2^31 at N = 32 gives a period of only 2 clocks.
    f.tuningWord = 0x80000000ull;
    QTest::newRow("N=32, M=2^31") << f;
}

// CodeAt against an accumulator that adds M at every clock and wraps at 2^N, as a microcontroller
// does; the first clock outputs T[0]. Far clocks against the accumulator's value worked out with
// 128-bit products.
void TestDesign::codesAreTheAccumulatorsOwn() {
    QFETCH(TDesignFields, fields);
    const TDesign design(fields);
    const int N = design.AccumulatorBits();
    // The mask wraps the accumulator at 2^N, and the shift keeps its top TableBits as the index;
    // for 64 entries at N = 16 the shift is 10.
    const std::uint64_t mask = (std::uint64_t{1} << N) - 1;
    const int shift = N - design.TableBits();
    std::uint64_t accumulator = 0;
    for (std::uint64_t n = 0; n < 100000; ++n) {
        if (design.CodeAt(n) != design.Table()[accumulator >> shift])
            QFAIL(qPrintable(QString("clock %1").arg(n)));
        accumulator = (accumulator + design.TuningWord()) & mask;
    }
    QCOMPARE(design.CodeAt(0), design.Table()[0]);
    // unsigned __int128 is a GCC/Clang extension, and __extension__ keeps pedantic builds from
    // warning.
    __extension__ using TWide = unsigned __int128;
    for (std::uint64_t n :
         {std::uint64_t{1} << 40, (std::uint64_t{1} << 62) + 12345, ~std::uint64_t{0}}) {
        const auto phase =
            static_cast<std::uint64_t>((TWide(n) * design.TuningWord()) % (TWide(1) << N));
        QCOMPARE(design.PhaseAt(n), phase);
        QCOMPARE(design.CodeAt(n), design.Table()[phase >> shift]);
    }
    // The phase must be back to 0 after one period but not after half of one. At N = 32 and M =
    // 2^31, the period is 2 and PhaseAt(1) = 2^31.
    const std::uint64_t period = design.PeriodClocks();
    QCOMPARE(design.PhaseAt(period), std::uint64_t{0});
    QVERIFY(period == 1 || design.PhaseAt(period / 2) != 0);
    // The usual DDS relation f_out = f_clk · M / 2^N.
    QCOMPARE(design.OutputFrequencyHz(),
             design.ClockHz() * double(design.TuningWord()) / std::ldexp(1.0, N));
}

void TestDesign::mainWindowsGenerator_data() {
    QTest::addColumn<const TWaveTable*>("table");
    QTest::addColumn<TTableShape>("shape");
    for (const auto& [shape, table] : MainWindowTables)
        QTest::newRow(std::string(ShapeName(shape)).c_str()) << table << shape;
    // Static so the table outlives this function, since the row stores only its pointer. Changing
    // entry 17 makes it differ from SIN, so MainWindow must report Custom.
    static TWaveTable custom = [] {
        TWaveTable t = SinTable;
        t[17] = 3;
        return t;
    }();
    QTest::newRow("edited") << static_cast<const TWaveTable*>(&custom) << TTableShape::Custom;
}

// The main window's generator: its table, 256 x 8 bits, N = 8, M = 1, one entry a step.
void TestDesign::mainWindowsGenerator() {
    QFETCH(const TWaveTable*, table);
    QFETCH(TTableShape, shape);
    // A 100 Hz clock stepping through 256 entries gives 100/256 Hz out.
    const TDesign design = TDesign::MainWindow(*table, 100);
    QCOMPARE(design.Shape(), shape);
    QCOMPARE(design.TableLength(), std::uint64_t{256});
    QCOMPARE(design.DacBits(), 8);
    QCOMPARE(design.AccumulatorBits(), 8);
    QCOMPARE(design.TuningWord(), std::uint64_t{1});
    QCOMPARE(design.PeriodClocks(), std::uint64_t{256});
    QCOMPARE(design.OutputFrequencyHz(), 100.0 / 256);
    QVERIFY(!design.FilterCutoffHz());
    // 512 clocks cover two periods, so the wrap back to entry 0 is checked too.
    for (std::uint64_t n = 0; n < 512; ++n)
        QCOMPARE(design.CodeAt(n), TDacCode{(*table)[n % 256]});
    // The fields make the same design again.
    QCOMPARE(TDesign(design.Fields()), design);
}

void TestDesign::nearestTuningWord_data() {
    QTest::addColumn<double>("hz");
    QTest::addColumn<double>("clockHz");
    QTest::addColumn<int>("bits");
    QTest::addColumn<std::uint64_t>("word");
    // 1000 / 1e6 · 2^32 = 4294967.296, which rounds to 4294967.
    QTest::newRow("1 kHz at 1 MHz, N=32") << 1000.0 << 1e6 << 32 << std::uint64_t{4294967};
    // 250 / 1000 · 2^16 is exactly 16384, so no rounding is involved.
    QTest::newRow("exactly f_clk / 4") << 250.0 << 1000.0 << 16 << std::uint64_t{16384};
    // The exact word, 0, is below the lowest allowed, so it is clamped to 1.
    QTest::newRow("0 Hz gives the lowest") << 0.0 << 1000.0 << 16 << std::uint64_t{1};
    // 5000 / 1000 · 2^8 = 1280, above the highest word at N = 8, so it is clamped to 255.
    QTest::newRow("above the clock gives the highest")
        << 5000.0 << 1000.0 << 8 << std::uint64_t{255};
    QTest::newRow("NaN gives the lowest") << std::nan("") << 1000.0 << 8 << std::uint64_t{1};
}

void TestDesign::nearestTuningWord() {
    QFETCH(double, hz);
    QFETCH(double, clockHz);
    QFETCH(int, bits);
    QFETCH(std::uint64_t, word);
    QCOMPARE(TDesign::NearestTuningWord(hz, clockHz, bits), word);
}

QTEST_APPLESS_MAIN(TestDesign)
#include "tst_design.moc"
