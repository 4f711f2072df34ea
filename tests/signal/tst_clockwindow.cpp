// The codes and the filter's output over a window of clocks, against independent truths: the
// main window's period solved by the 256-step reconstruction, and any short period by running the
// filter from rest for long enough that its start-up has died away.
#include "signal/ClockWindow.h"
#include "signal/Reconstruction.h"
#include "signal/ReconstructionFilter.h"

#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(TDesignFields)

namespace {

// Fixes the clock at 1000 Hz so a cutoff given per clock becomes Hz by one multiplication, e.g.
// 0.05 per clock gives 50 Hz. Every field not set here keeps its default.
TDesignFields Fields(TTableShape shape, std::uint64_t length, int dacBits, int accumulatorBits,
                     std::uint64_t tuningWord, double cutoffPerClock) {
    TDesignFields fields;
    fields.table = shape;
    fields.tableLength = length;
    fields.dacBits = dacBits;
    fields.accumulatorBits = accumulatorBits;
    fields.tuningWord = tuningWord;
    fields.clockHz = 1000;
    fields.filterCutoffHz = cutoffPerClock * fields.clockHz;
    return fields;
}

// The filter from rest, run until the start-up is below 1e-13 of itself, then over the window.
std::vector<double> FromRest(const TDesign& design, std::uint64_t first, std::uint64_t count,
                             int points) {
    // Dereferences the optional cutoff, so the design must have a filter; every row of
    // steadyStateOfAnyDesign sets one through Fields.
    const TReconstructionFilter filter(*design.FilterCutoffHz() / design.ClockHz());
    // The start-up is taken to fall as exp(-decay per step), so 30 / decay steps shrink it by
    // e^-30, about 9.4e-14, under the 1e-13 above. If CutoffPerStep is 0.05: decay = 2π·0.05/√2 ≈
    // 0.2221, and warmUp = ceil(135.05) = 136.
    const double decay = 2 * M_PI * filter.CutoffPerStep() / std::sqrt(2.0);
    const auto warmUp = static_cast<std::uint64_t>(std::ceil(30 / decay));
    // One whole clock's stretch, reused for every Advance; the points inside a clock use the
    // fractions p / points instead.
    const auto clock = filter.Stretch(1);
    TReconstructionFilter::TState state;
    // first - warmUp wraps modulo 2^64 when first is small, so the warm-up for the row starting at
    // 0 - 40 reads clocks just below 2^64 in unsigned arithmetic.
    for (std::uint64_t i = 0; i < warmUp; ++i)
        TReconstructionFilter::Advance(clock, 1, design.CodeAt(first - warmUp + i), state);
    std::vector<double> curve;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Each clock gives points samples at fractions 0, 1/points, ..., taken from the state at
        // the clock's start and the code held during it. Only then is the state advanced, so the
        // curve has count × points entries.
        for (int p = 0; p < points; ++p)
            curve.push_back(TReconstructionFilter::OutputAfter(filter.Stretch(double(p) / points),
                                                               state, design.CodeAt(first + i)));
        TReconstructionFilter::Advance(clock, 1, design.CodeAt(first + i), state);
    }
    return curve;
}

} // namespace

class TestClockWindow : public QObject {
    Q_OBJECT
private slots:
    void mainWindowCaseEqualsTheReconstruction_data();
    void mainWindowCaseEqualsTheReconstruction();
    void steadyStateOfAnyDesign_data();
    void steadyStateOfAnyDesign();
    void withoutAFilterThereIsNoCurve();
    void visitedStride_data();
    void visitedStride();
};

void TestClockWindow::mainWindowCaseEqualsTheReconstruction_data() {
    QTest::addColumn<double>("cutoff");
    // A slow filter is solved over the period; a fast one is warmed up.
    QTest::newRow("0.002 of the clock: solved exactly") << 0.002;
    QTest::newRow("0.05") << 0.05;
    QTest::newRow("0.5") << 0.5;
}

void TestClockWindow::mainWindowCaseEqualsTheReconstruction() {
    QFETCH(double, cutoff);
    for (const TWaveTable* table : {&SinTable, &SqrTable, &EcgTable}) {
        // MainWindow at a 100 Hz clock has no filter, so the cutoff is set here as the row's
        // fraction of that clock.
        TDesignFields fields = TDesign::MainWindow(*table, 100).Fields();
        fields.filterCutoffHz = cutoff * 100;
        const TDesign design(fields);
        // 256 clocks from clock 0 is exactly one period of the main window (256 entries, one per
        // clock), sampled at 4 points per clock to match Curve(4).
        const TClockWindow window = MakeClockWindow(design, 0, 256, 4);
        const std::vector<double> expected = TReconstruction(*table, cutoff).Curve(4);
        QCOMPARE(window.curve.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(std::fabs(window.curve[i] - expected[i]) < 1e-9,
                     qPrintable(QStringLiteral("point %1: %2, not %3")
                                    .arg(i)
                                    .arg(window.curve[i])
                                    .arg(expected[i])));
        // With one table entry per clock from entry 0, clock n holds entry n.
        for (std::uint64_t n = 0; n < 256; ++n)
            QCOMPARE(window.codes[n], (*table)[n]);
    }
}

void TestClockWindow::steadyStateOfAnyDesign_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<quint64>("first");
    using S = TTableShape;
    QTest::newRow("SQR 16 x 1, N 12, M odd, slow filter solved over its period")
        << Fields(S::Sqr, 16, 1, 12, 77, 0.001) << quint64(1000);
    QTest::newRow("SAW 64 x 6, N 16, M odd, 0.1 of the clock")
        << Fields(S::Saw, 64, 6, 16, 1235, 0.1) << quint64(5);
    // quint64(0) - 40 wraps to 2^64 - 40, so the window straddles the wrap from the last clocks
    // back to clock 0.
    QTest::newRow("a window before clock 0")
        << Fields(S::Tri, 32, 4, 10, 3, 0.05) << quint64(0) - 40;
    // An odd tuning word at N = 48 gives a period of 2^48 clocks, and starting at 2^46 puts the
    // window far from any period the solver could cover.
    QTest::newRow("48 bits, warmed up far into the period")
        << Fields(S::Sin, 4096, 16, 48, (std::uint64_t{1} << 47) - 1, 0.02)
        << quint64(std::uint64_t{1} << 46);
}

void TestClockWindow::steadyStateOfAnyDesign() {
    QFETCH(TDesignFields, fields);
    QFETCH(quint64, first);
    const TDesign design(fields);
    const TClockWindow window = MakeClockWindow(design, first, 300, 3);
    const std::vector<double> expected = FromRest(design, first, 300, 3);
    QCOMPARE(window.curve.size(), expected.size());
    // Scaled by full scale, so a 16-bit DAC and a 1-bit DAC are held to the same relative error.
    const double tolerance = 1e-9 * design.FullScale();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::fabs(window.curve[i] - expected[i]) > tolerance)
            QFAIL(qPrintable(QStringLiteral("point %1: %2, not %3")
                                 .arg(i)
                                 .arg(window.curve[i])
                                 .arg(expected[i])));
    for (std::uint64_t n = 0; n < 300; ++n)
        QCOMPARE(window.codes[n], design.CodeAt(first + n));
    QVERIFY(window.settlingError < 1e-11);
}

void TestClockWindow::withoutAFilterThereIsNoCurve() {
    // The test expects a default-constructed design to carry no filter. The 20 codes from clock 10
    // are still produced, but no curve is drawn.
    const TClockWindow window = MakeClockWindow(TDesign(), 10, 20, 4);
    QCOMPARE(window.codes.size(), std::size_t(20));
    QVERIFY(window.curve.empty());
}

void TestClockWindow::visitedStride_data() {
    QTest::addColumn<int>("accumulatorBits");
    QTest::addColumn<quint64>("tuningWord");
    QTest::addColumn<quint64>("stride");
    // A 256-entry table: the index is the top 8 bits of the phase.
    QTest::newRow("N = P, M = 1: every entry") << 8 << quint64(1) << quint64(1);
    QTest::newRow("N = P, M = 4: every 4th") << 8 << quint64(4) << quint64(4);
    QTest::newRow("N = 16, M = 2^8: every entry, once each") << 16 << quint64(256) << quint64(1);
    // 3 << 10 is 3072, which at N = 16 (index shift 8) advances the index 12 entries a clock.
    // gcd(12, 256) = 4, so only every 4th entry is reached.
    QTest::newRow("N = 16, M = 2^10 x 3: every 4th") << 16 << quint64(3 << 10) << quint64(4);
    QTest::newRow("N = 48, M odd: every entry") << 48 << quint64(12345) << quint64(1);
    // The phase alternates between 0 and 2^47, whose top 8 bits are indices 0 and 128.
    QTest::newRow("N = 48, M = 2^47: entries 0 and 128")
        << 48 << (quint64(1) << 47) << quint64(128);
}

void TestClockWindow::visitedStride() {
    QFETCH(int, accumulatorBits);
    QFETCH(quint64, tuningWord);
    QFETCH(quint64, stride);
    TDesignFields fields;
    fields.accumulatorBits = accumulatorBits;
    fields.tuningWord = tuningWord;
    const TDesign design(fields);
    QCOMPARE(VisitedStride(design), stride);
    // What the accumulator addresses over a period, or its first 2^16 clocks.
    std::vector<bool> visited(256);
    const int shift = accumulatorBits - 8;
    for (std::uint64_t n = 0; n < std::min<std::uint64_t>(design.PeriodClocks(), 1 << 16); ++n)
        visited[design.PhaseAt(n) >> shift] = true;
    // The period of 2^48 clocks (N = 48, M odd) is beyond the 2^16-clock cap, so that row checks
    // only VisitedStride. The entry-by-entry check runs only when the loop covered a full period.
    if (design.PeriodClocks() <= (1 << 16))
        for (std::size_t i = 0; i < 256; ++i)
            QCOMPARE(bool(visited[i]), i % stride == 0);
}

QTEST_APPLESS_MAIN(TestClockWindow)
#include "tst_clockwindow.moc"
