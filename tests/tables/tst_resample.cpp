/*
 * Checks ResamplePeriodic and ResizedTable against known answers. Data-driven rows give exact
 * expectations for short periodic sequences. A three-cycle sine must land on the sine sampled at
 * the new length. A random sequence must keep its mean when shrunk. A code table is moved to a
 * wider DAC, a longer length and a narrower DAC. Sine and Mean build the inputs and summaries the
 * checks compare.
 */
#include "tables/Resample.h"

#include "TableDifference.h"

#include <QTest>
#include <cmath>
#include <numbers>
#include <random>

Q_DECLARE_METATYPE(std::vector<double>)

namespace {

// Entry i sits at phase 2π·cycles·i/length, so the sequence wraps seamlessly: a further entry at
// index length would equal entry 0. For example, length 4 and cycles 1 give 0, 1, 0, -1.
std::vector<double> Sine(std::size_t length, double cycles) {
    std::vector<double> values(length);
    for (std::size_t i = 0; i < length; ++i)
        values[i] = std::sin(2 * std::numbers::pi * cycles * static_cast<double>(i) /
                             static_cast<double>(length));
    return values;
}

// Plain arithmetic mean; every caller passes a non-empty vector.
double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (const double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

} // namespace

class TestResample : public QObject {
    Q_OBJECT
private slots:
    void exactCases_data();
    void exactCases();
    void aSlowSineStaysInPlace_data();
    void aSlowSineStaysInPlace();
    void shrinkingKeepsTheMean();
    void resizedTable();
};

void TestResample::exactCases_data() {
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<int>("length");
    QTest::addColumn<std::vector<double>>("expected");
    QTest::newRow("same length: unchanged")
        << std::vector<double>{3, 1, 4, 1} << 4 << std::vector<double>{3, 1, 4, 1};
    // The odd points are midpoints of their neighbours; point 7 lies between entry 3 (4) and entry
    // 0 wrapped round (0), giving 2.
    QTest::newRow("doubled: midpoints, the last towards the first")
        << std::vector<double>{0, 4, 8, 4} << 8 << std::vector<double>{0, 2, 4, 6, 8, 6, 4, 2};
    QTest::newRow("one value grown: flat")
        << std::vector<double>{5} << 3 << std::vector<double>{5, 5, 5};
    // Halving weights entry 2j by 1/2 and entries 2j±1 by 1/4 each, so every output is 0/2 + 8/4 +
    // 8/4 = 4.
    QTest::newRow("halved: an alternation averages out")
        << std::vector<double>{0, 8, 0, 8, 0, 8, 0, 8} << 4 << std::vector<double>{4, 4, 4, 4};
    // The share of entry 0 reaches back across the period's end, to the last value.
    QTest::newRow("halved: a spike shared between its neighbours")
        << std::vector<double>{0, 8, 0, 0, 0, 0, 0, 0} << 4 << std::vector<double>{2, 2, 0, 0};
    // Output 0 takes a quarter of entry 7 across the wrap (8/4 = 2), and output 3 takes the same
    // quarter as its right neighbour.
    QTest::newRow("halved: the last value shared with the first point, across the end")
        << std::vector<double>{0, 0, 0, 0, 0, 0, 0, 8} << 4 << std::vector<double>{2, 0, 0, 2};
}

void TestResample::exactCases() {
    QFETCH(std::vector<double>, values);
    QFETCH(int, length);
    QFETCH(std::vector<double>, expected);
    const std::vector<double> got = ResamplePeriodic(values, static_cast<std::size_t>(length));
    // The sizes are compared first so the loop below never indexes past the end of expected.
    QCOMPARE(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        QVERIFY2(
            std::abs(got[i] - expected[i]) < 1e-12,
            qPrintable(
                QStringLiteral("point %1 is %2, expected %3").arg(i).arg(got[i]).arg(expected[i])));
}

void TestResample::aSlowSineStaysInPlace_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("grown 300 -> 4096") << 300 << 4096;
    QTest::newRow("shrunk 1000 -> 256") << 1000 << 256;
    QTest::newRow("shrunk 1000000 -> 4096") << 1000000 << 4096;
}

// Point j lies at j n / L of the original: a sine of a few cycles comes out as the same sine, with
// no shift of half a point one way or the other.
void TestResample::aSlowSineStaysInPlace() {
    QFETCH(int, from);
    QFETCH(int, to);
    const std::vector<double> got =
        ResamplePeriodic(Sine(static_cast<std::size_t>(from), 3), static_cast<std::size_t>(to));
    const std::vector<double> expected = Sine(static_cast<std::size_t>(to), 3);
    // At 4096 points a shift of half a point would give an error of up to 2π·3/4096·0.5 ≈ 0.0023,
    // which is above this bound.
    for (std::size_t i = 0; i < got.size(); ++i)
        QVERIFY2(
            std::abs(got[i] - expected[i]) < 2e-3,
            qPrintable(
                QStringLiteral("point %1 is %2, expected %3").arg(i).arg(got[i]).arg(expected[i])));
}

void TestResample::shrinkingKeepsTheMean() {
    // The fixed seed gives the same sequence on every run, so the check is repeatable.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-100, 100);
    // 9973 is not a multiple of 512, so the output points fall between input entries rather than
    // on them.
    std::vector<double> values(9973);
    for (double& v : values)
        v = value(random);
    const std::vector<double> got = ResamplePeriodic(values, 512);
    QVERIFY(std::abs(Mean(got) - Mean(values)) < 1e-9);
}

// A custom table moved to a wider DAC and a longer table keeps its shape: codes scaled by
// 4095 / 255 and the entries between interpolated.
void TestResample::resizedTable() {
    const TCodeTable sin = MakeTable(TTableShape::Sin, 8, 8);
    const TCodeTable wider = ResizedTable(sin, 8, 256, 12);
    // For example, code 128 becomes lround(128·4095/255) = lround(2055.53) = 2056.
    for (std::size_t i = 0; i < 256; ++i)
        QCOMPARE(wider[i], TDacCode(std::lround(sin[i] * 4095.0 / 255)));
    // 1024/256 = 4, so point 4i falls exactly on original entry i and must keep its code.
    const TCodeTable longer = ResizedTable(sin, 8, 1024, 8);
    for (std::size_t i = 0; i < 256; ++i)
        QCOMPARE(longer[4 * i], sin[i]);
    // Resizing to the same length and DAC bits must return the table unchanged.
    COMPARE_TABLES(ResizedTable(longer, 8, 1024, 8), longer);
    // At one DAC bit the codes can only be 0 or 1, so the rising saw must start at 0 and end at 1.
    const TCodeTable narrower = ResizedTable(MakeTable(TTableShape::Saw, 8, 8), 8, 256, 1);
    QCOMPARE(narrower.front(), TDacCode(0));
    QCOMPARE(narrower.back(), TDacCode(1));
}

QTEST_APPLESS_MAIN(TestResample)
#include "tst_resample.moc"
