/*
 * Checks HarmonicTable, which sums a DC offset and harmonics 1 upwards, each with an amplitude and
 * a phase in degrees, over one period of 2^tableBits entries and maps the sum onto a dacBits-bit
 * DAC. It also checks SeriesHarmonics, which gives the harmonic sets of the square, triangle and
 * sawtooth series. Results are compared with a long double reference sum scaled the same way, and
 * with flat tables where the sum never varies. Further checks are correlation with MakeTable's
 * shapes, the square's overshoot beside its jumps, and the exceptions for non-finite or
 * out-of-range inputs.
 */
#include "tables/HarmonicTable.h"

#include "TableDifference.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <random>

// Lets QTest::addColumn and QFETCH carry a harmonic set in data rows.
Q_DECLARE_METATYPE(THarmonicSet)

namespace {

// Harmonic 1 alone at unit amplitude; the arrays count from index 0, so index 0 holds harmonic 1.
THarmonicSet Fundamental(double phaseDegrees = 0, double dc = 0) {
    THarmonicSet set;
    set.amplitude[0] = 1;
    set.phaseDegrees[0] = phaseDegrees;
    set.dc = dc;
    return set;
}

// k counts from 1, as Sum and the error messages do, so harmonic k sits at index k - 1.
THarmonicSet Single(int k, double amplitude, double phaseDegrees) {
    THarmonicSet set;
    set.amplitude[k - 1] = amplitude;
    set.phaseDegrees[k - 1] = phaseDegrees;
    return set;
}

// The sum of sines written out in long double, straight from its definition.
std::vector<long double> Sum(const THarmonicSet& set, std::size_t length) {
    // Each point starts at the DC offset; for harmonic k, point i of length lies at angle
    // 2πki/length, plus the phase converted from degrees to radians.
    std::vector<long double> sum(length, set.dc);
    for (std::size_t i = 0; i < length; ++i)
        for (int k = 1; k <= THarmonicSet::Count; ++k)
            sum[i] += set.amplitude[k - 1] *
                      std::sin(2 * std::numbers::pi_v<long double> * k * i / length +
                               set.phaseDegrees[k - 1] * std::numbers::pi_v<long double> / 180);
    return sum;
}

// Pearson correlation of two equal-length tables: 1 for tables that rise and fall together, -1
// when one is the other turned upside down.
double Correlation(const TCodeTable& a, const TCodeTable& b) {
    const auto mean = [](const TCodeTable& t) {
        double s = 0;
        for (const TDacCode c : t)
            s += c;
        return s / static_cast<double>(t.size());
    };
    const double ma = mean(a);
    const double mb = mean(b);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

} // namespace

class TestHarmonicTable : public QObject {
    Q_OBJECT
private slots:
    void sumScaledWithoutClipping_data();
    void sumScaledWithoutClipping();
    void flatTables_data();
    void flatTables();
    void seriesLookLikeTheirTables_data();
    void seriesLookLikeTheirTables();
    void squareOvershootsAsGibbs();
    void refusesWhatIsNotANumber();
};

void TestHarmonicTable::sumScaledWithoutClipping_data() {
    QTest::addColumn<THarmonicSet>("set");
    QTest::addColumn<int>("tableBits");
    QTest::addColumn<int>("dacBits");
    QTest::newRow("fundamental") << Fundamental() << 8 << 8;
    QTest::newRow("fundamental as a cosine") << Fundamental(90) << 8 << 8;
    QTest::newRow("fundamental at 16 entries, 1-bit DAC") << Fundamental() << 4 << 1;
    QTest::newRow("DC offset lifts the wave") << Fundamental(0, 1) << 8 << 8;
    QTest::newRow("negative DC offset") << Fundamental(0, -0.25) << 10 << 12;
    QTest::newRow("phase beyond a turn") << Fundamental(-450) << 8 << 8;
    // Harmonic 16 at 16 entries completes a whole turn between neighbouring entries, so at phase
    // 90° each entry gets 0.5 times sin 90°, a constant 0.5 added to the fundamental.
    QTest::newRow("harmonic 16 at 16 entries, aliased onto DC, with the fundamental") << [] {
        THarmonicSet set = Single(16, 0.5, 90);
        set.amplitude[0] = 1;
        return set;
    }() << 4 << 8;
    QTest::newRow("square from 16 harmonics")
        << SeriesHarmonics(THarmonicSeries::Square, 16) << 12 << 16;
    // The fixed seed gives the same random rows on every run, so a failure can be reproduced; each
    // pair is tableBits then dacBits, and the last pair means 64 entries on a 3-bit DAC.
    std::mt19937 random(22);
    std::uniform_real_distribution<double> amplitude(-1, 1);
    std::uniform_real_distribution<double> phase(-360, 360);
    const std::pair<int, int> sizes[] = {{4, 8}, {8, 8}, {8, 12}, {12, 16}, {6, 3}};
    for (const auto& [tableBits, dacBits] : sizes) {
        THarmonicSet set;
        for (int k = 0; k < THarmonicSet::Count; ++k) {
            set.amplitude[k] = amplitude(random);
            set.phaseDegrees[k] = phase(random);
        }
        set.dc = amplitude(random);
        QTest::addRow("random, %d entries, %d bits", 1 << tableBits, dacBits)
            << set << tableBits << dacBits;
    }
    // Amplitudes of 1e308 over every harmonic sum past the largest double, and amplitudes of
    // 1e-300 in the next row sit near underflow; both rows check that HarmonicTable still matches
    // the reference at these extremes.
    THarmonicSet huge;
    huge.amplitude.fill(1e308);
    huge.dc = -1e308;
    QTest::newRow("amplitudes of 1e308") << huge << 8 << 8;
    THarmonicSet tiny = Fundamental(0, 0.5);
    tiny.amplitude[0] = 1e-300;
    tiny.dc = 0.5e-300;
    QTest::newRow("amplitudes of 1e-300") << tiny << 8 << 8;
}

// Each entry is the sum at its point placed about mid-scale and scaled so that the farthest from
// zero reaches a rail, rounded to the nearest code: none clipped, none off by a rounding.
void TestHarmonicTable::sumScaledWithoutClipping() {
    QFETCH(THarmonicSet, set);
    QFETCH(int, tableBits);
    QFETCH(int, dacBits);
    const TCodeTable table = HarmonicTable(set, tableBits, dacBits);
    const std::size_t length = std::size_t{1} << tableBits;
    QCOMPARE(table.size(), length);
    // Finite in long double whatever the inputs: divided by the largest first.
    long double largestInput = std::abs(set.dc);
    for (const double a : set.amplitude)
        largestInput = std::max<long double>(largestInput, std::abs(a));
    // Dividing every input by the largest magnitude leaves each at most 1, so the reference sum
    // stays within Count + 1 in magnitude.
    THarmonicSet unit = set;
    for (double& a : unit.amplitude)
        a = static_cast<double>(a / largestInput);
    unit.dc = static_cast<double>(set.dc / largestInput);
    const std::vector<long double> sum = Sum(unit, length);
    long double largest = 0;
    for (const long double s : sum)
        largest = std::max(largest, std::abs(s));
    // middle is half the top code, 127.5 for 8 bits; the fundamental's sum spans -1 to 1, so exact
    // runs from 0 to 255, while the DC-lifted row spans 0 to 2 and runs from 127.5 to 255.
    const long double middle = (std::ldexp(1.0L, dacBits) - 1) / 2;
    for (std::size_t i = 0; i < length; ++i) {
        const long double exact = middle + middle * sum[i] / largest;
        // Half a code allows for rounding to the nearest code, and the extra 1e-6 absorbs
        // floating-point differences from the long double reference.
        QVERIFY2(std::abs(table[i] - exact) <= 0.5L + 1e-6L,
                 qPrintable(QStringLiteral("entry %1 is %2; the sum scaled is %3")
                                .arg(i)
                                .arg(table[i])
                                .arg(static_cast<double>(exact))));
    }
    const auto [low, high] = std::minmax_element(table.begin(), table.end());
    // The sum's largest magnitude maps onto one rail, so at least one of code 0 and the top code
    // must appear.
    QVERIFY(*low == 0 || *high == (1 << dacBits) - 1);
}

void TestHarmonicTable::flatTables_data() {
    QTest::addColumn<THarmonicSet>("set");
    QTest::addColumn<int>("tableBits");
    QTest::addColumn<int>("dacBits");
    QTest::addColumn<int>("code");
    // A sum that is zero everywhere sits at middle, which rounds up: 127.5 becomes 128, and 0.5
    // becomes 1 on a 1-bit DAC.
    QTest::newRow("nothing: mid-scale") << THarmonicSet() << 8 << 8 << 128;
    QTest::newRow("nothing, 1-bit DAC") << THarmonicSet() << 8 << 1 << 1;
    // A constant positive sum counts as full scale and goes to the top code, 4095 for 12 bits; the
    // negative constant in the next row goes to 0.
    QTest::newRow("positive DC alone: the top") << [] {
        THarmonicSet set;
        set.dc = 0.3;
        return set;
    }() << 8 << 12 << 4095;
    QTest::newRow("negative DC alone: the bottom") << [] {
        THarmonicSet set;
        set.dc = -2;
        return set;
    }() << 8 << 12 << 0;
    // At 16 entries harmonic 8 is the Nyquist frequency: its sine is 0 at every entry, and
    // rounding noise must not be scaled up to a wave.
    QTest::newRow("harmonic 8 at 16 entries, a sine: zero") << Single(8, 1, 0) << 4 << 8 << 128;
    QTest::newRow("harmonic 8 at 16 entries, turned over") << Single(8, 1, 180) << 4 << 8 << 128;
    // As a cosine, harmonic 16 is 1 at each of the 16 entries, so the sum is a positive constant
    // and goes to the top code, 255.
    QTest::newRow("harmonic 16 at 16 entries as a cosine: DC")
        << Single(16, 1, 90) << 4 << 8 << 255;
    // The aliased cosine's 1 at every entry cancels the DC of -1 and leaves zero, which lands on
    // 65535 / 2 = 32767.5, rounded up to 32768.
    QTest::newRow("DC cancelled by an aliased harmonic") << [] {
        THarmonicSet set = Single(16, 1, 90);
        set.dc = -1;
        return set;
    }() << 4 << 16 << 32768;
}

// A sum that does not change gives a flat table, never a division by zero.
void TestHarmonicTable::flatTables() {
    QFETCH(THarmonicSet, set);
    QFETCH(int, tableBits);
    QFETCH(int, dacBits);
    QFETCH(int, code);
    COMPARE_TABLES(HarmonicTable(set, tableBits, dacBits),
                   TCodeTable(std::size_t{1} << tableBits, static_cast<TDacCode>(code)));
}

void TestHarmonicTable::seriesLookLikeTheirTables_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("harmonics");
    QTest::addColumn<double>("correlation");
    // The columns carry the enums as int, and the test casts them back to THarmonicSeries and
    // TTableShape.
    const std::tuple<const char*, THarmonicSeries, TTableShape> series[] = {
        {"square", THarmonicSeries::Square, TTableShape::Sqr},
        {"triangle", THarmonicSeries::Triangle, TTableShape::Tri},
        {"sawtooth", THarmonicSeries::Sawtooth, TTableShape::Saw}};
    // The fundamental alone already follows the table; 16 harmonics follow it closely.
    for (const auto& [name, s, shape] : series) {
        // Both thresholds apply to the correlation with the named shape at 256 entries and 8 bits.
        QTest::addRow("%s, 1 harmonic", name) << int(s) << int(shape) << 1 << 0.75;
        QTest::addRow("%s, 16 harmonics", name) << int(s) << int(shape) << 16 << 0.98;
    }
}

// Each series in the phase of the table of its name: turned over or shifted, a series would
// correlate negatively or weakly with it.
void TestHarmonicTable::seriesLookLikeTheirTables() {
    QFETCH(int, series);
    QFETCH(int, shape);
    QFETCH(int, harmonics);
    QFETCH(double, correlation);
    const TCodeTable table =
        HarmonicTable(SeriesHarmonics(THarmonicSeries(series), harmonics), 8, 8);
    const double r = Correlation(table, MakeTable(TTableShape(shape), 8, 8));
    QVERIFY2(r > correlation, qPrintable(QString::number(r)));
}

// The square from its odd harmonics up to 15 overshoots beside its jumps as its partial sum does:
// the table's peak stands above its plateau (a quarter period from the jumps) by the ratio of the
// partial sum's maximum to its value there.
void TestHarmonicTable::squareOvershootsAsGibbs() {
    // The reference partial sum of sin(kx)/k over odd k up to 15 is sampled at 99,999 points
    // inside (0, π), and its maximum is kept as peak.
    double peak = 0;
    for (int i = 1; i < 100000; ++i) {
        const double x = std::numbers::pi * i / 100000;
        double s = 0;
        for (int k = 1; k <= 15; k += 2)
            s += std::sin(k * x) / k;
        peak = std::max(peak, s);
    }
    // At x = π/2 the odd sines alternate between +1 and -1, giving 1 - 1/3 + 1/5 - ... - 1/15.
    double plateau = 0;
    for (int k = 1; k <= 15; k += 2)
        plateau += std::sin(k * std::numbers::pi / 2) / k;
    const TCodeTable table = HarmonicTable(SeriesHarmonics(THarmonicSeries::Square, 16), 12, 16);
    // 16-bit codes centre on 32767.5, so top and level are measured from that centre to compare
    // with peak / plateau, whose heights are measured from zero.
    const double middle = 65535.0 / 2;
    const double top = *std::max_element(table.begin(), table.end()) - middle;
    // Entry 3072 is three quarters of the way through the 4096-entry period.
    const double level = table[3 * 4096 / 4] - middle;
    // 16-bit codes and 4096 points give the ratio to a few parts in 10^4.
    QVERIFY2(std::abs(top / level - peak / plateau) < 2e-3,
             qPrintable(QStringLiteral("%1, expected %2").arg(top / level).arg(peak / plateau)));
    // The reference overshoot is over 10 percent, so the ratio check above could not pass with a
    // table that only reaches its plateau.
    QVERIFY(peak / plateau > 1.1);
}

void TestHarmonicTable::refusesWhatIsNotANumber() {
    THarmonicSet set = Fundamental();
    set.amplitude[2] = std::nan("");
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HarmonicTable(set, 8, 8));
    // QVERIFY_THROWS_EXCEPTION has already required the throw, so this catch runs and checks the
    // text, which numbers harmonics from 1, making index 2 harmonic 3.
    try {
        HarmonicTable(set, 8, 8);
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString(e.what()), QString("Harmonic 3's amplitude must be a finite number."));
    }
    // On IEEE doubles HUGE_VAL is infinity, and an infinite phase or DC is refused just as a NaN
    // amplitude is.
    set = Fundamental(HUGE_VAL);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HarmonicTable(set, 8, 8));
    set = Fundamental(0, -HUGE_VAL);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HarmonicTable(set, 8, 8));
    // Series of 1 and 16 harmonics work above, while 0 and 17 are refused; likewise 13 table bits
    // and 17 DAC bits, one past the 12 and 16 used above, are refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SeriesHarmonics(THarmonicSeries::Square, 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SeriesHarmonics(THarmonicSeries::Square, 17));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HarmonicTable(Fundamental(), 13, 8));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HarmonicTable(Fundamental(), 8, 17));
}

QTEST_APPLESS_MAIN(TestHarmonicTable)
#include "tst_harmonictable.moc"
