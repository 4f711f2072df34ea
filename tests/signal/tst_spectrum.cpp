#include "signal/Spectrum.h"

#include <fftw3.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <random>

using std::numbers::pi;
using TComplex = std::complex<double>;

namespace {

// A table of random codes, the same for the same seed.
TDesignFields RandomDesign(int tableBits, int dacBits, int accumulatorBits, std::uint64_t word,
                           std::uint64_t seed) {
    std::mt19937_64 random(seed);
    TDesignFields f;
    f.table = TTableShape::Custom;
    f.customTable.resize(std::size_t{1} << tableBits);
    for (TDacCode& code : f.customTable)
        code = static_cast<TDacCode>(random() >> (64 - dacBits));
    f.dacBits = dacBits;
    f.accumulatorBits = accumulatorBits;
    f.tuningWord = word;
    f.clockHz = 48000;
    return f;
}

// The codes' one-sided spectrum, 0 .. K/2, by FFTW over the whole period of codes the design
// itself says it puts out, clock by clock: a (-1)^n at K/2 and DC as they are, twice the
// coefficient elsewhere.
std::vector<TComplex> BruteForce(const TDesign& design) {
    const std::uint64_t K = design.PeriodClocks();
    std::vector<double> codes(K);
    for (std::uint64_t n = 0; n < K; ++n)
        codes[n] = design.CodeAt(n);
    std::vector<TComplex> bins(K / 2 + 1);
    fftw_plan plan =
        fftw_plan_dft_r2c_1d(static_cast<int>(K), codes.data(),
                             reinterpret_cast<fftw_complex*>(bins.data()), FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    for (std::uint64_t j = 0; j <= K / 2; ++j)
        bins[j] *= (j == 0 || 2 * j == K ? 1.0 : 2.0) / static_cast<double>(K);
    return bins;
}

double Power(const std::vector<TComplex>& bins, std::uint64_t j) {
    const std::uint64_t K = 2 * (bins.size() - 1);
    return j == 0 || 2 * j == K ? std::norm(bins[j]) : std::norm(bins[j]) / 2;
}

// The held output's one-sided coefficient at nu cycles per clock, integrated clock by clock over
// one period of codes, with no sinc: 2/K sum_n x_n integral_n^{n+1} e^{-2 pi i nu t} dt.
TComplex HeldIntegral(const TDesign& design, double nu) {
    const std::uint64_t K = design.PeriodClocks();
    const double w = 2 * pi * nu;
    TComplex sum = 0;
    for (std::uint64_t n = 0; n < K; ++n) {
        const auto edge = [&](double t) { return std::polar(1.0, -w * t); };
        const double t = static_cast<double>(n);
        sum += static_cast<double>(design.CodeAt(n)) * (edge(t) - edge(t + 1)) / TComplex(0, w);
    }
    return 2.0 * sum / static_cast<double>(K);
}

// Every number in the result is finite.
bool AllFinite(const TExactSpectrum& s) {
    const auto finite = [](double x) { return std::isfinite(x); };
    bool ok = finite(s.dc) && finite(s.sfdrDb) && finite(s.totalPower) &&
              finite(s.distortionPower) && finite(s.referenceAmplitude) &&
              finite(s.fundamental.levelDb) && finite(s.held.fundamental);
    for (const auto& line : s.lines)
        ok = ok && finite(line.amplitude.real()) && finite(line.amplitude.imag()) &&
             finite(line.levelDb) && finite(line.power);
    for (const auto& line : s.analog)
        ok = ok && finite(std::abs(line.output)) && finite(line.heldDb) && finite(line.outputDb);
    for (const auto* d : {&s.codes, &s.held, &s.output})
        ok = ok && (!d->thdPercent || (finite(*d->thdPercent) && finite(*d->thdDb)));
    return ok && (!s.sinadDb || finite(*s.sinadDb)) && (!s.enobBits || finite(*s.enobBits));
}

enum class TWord { Odd, HalfOfTruncation, Even, NoTruncation, Stride };

} // namespace

Q_DECLARE_METATYPE(TDesignFields)

class TestSpectrum : public QObject {
    Q_OBJECT
private slots:
    void againstBruteForce_data();
    void againstBruteForce();
    void idealSineTruncationSpur_data();
    void idealSineTruncationSpur();
    void parseval_data();
    void parseval();
    void mainWindowsFiguresUnchanged_data();
    void mainWindowsFiguresUnchanged();
    void analogLinesAreTheHeldOutput_data();
    void analogLinesAreTheHeldOutput();
    void distortionOverEveryHarmonic_data();
    void distortionOverEveryHarmonic();
    void withoutFundamental_data();
    void withoutFundamental();
};

void TestSpectrum::againstBruteForce_data() {
    QTest::addColumn<TDesignFields>("fields");
    std::mt19937_64 random(2024);
    const auto odd = [&](int bits) { return (random() >> (64 - std::max(bits, 1))) | 1; };
    int row = 0;
    for (int P = 4; P <= 8; ++P) {
        for (TWord kind : {TWord::Odd, TWord::HalfOfTruncation, TWord::Even, TWord::NoTruncation,
                           TWord::Stride}) {
            // N from P to 20, DAC bits through 1 .. 16 across the rows.
            const int N = kind == TWord::Odd ? 20 : std::min(20, P + 3 + (row % 9));
            const int D = 1 + (row * 7) % 16;
            const int B = N - P;
            std::uint64_t M = 0;
            const char* name = "";
            switch (kind) {
            case TWord::Odd:
                M = odd(N);
                name = "odd";
                break;
            case TWord::HalfOfTruncation: // gcd(M, 2^B) = 2^(B-1): the worst truncation spur
                M = odd(N - B + 1) << (B - 1);
                name = "gcd(M,2^B)=2^(B-1)";
                break;
            case TWord::Even:
                M = odd(N - 2) << 2;
                name = "4 x odd";
                break;
            case TWord::NoTruncation: // every entry once a period, in a permuted order
                M = odd(P) << B;
                name = "2^(N-P) x odd";
                break;
            case TWord::Stride: // every fourth entry
                M = odd(P - 2) << (B + 2);
                name = "2^(N-P+2) x odd";
                break;
            }
            QTest::addRow("P=%d D=%d N=%d M=%s=%llu", P, D, N, name,
                          static_cast<unsigned long long>(M))
                << RandomDesign(P, D, N, M, 100 + row);
            ++row;
        }
    }
}

// Every line at exactly its frequency with its amplitude within 1e-9 of the strongest; every line
// the brute force finds is listed; strongest first; each origin names the line's own multiple of
// the output frequency; DC, the fundamental, the spur and SINAD as the brute force has them.
void TestSpectrum::againstBruteForce() {
    QFETCH(TDesignFields, fields);
    const TDesign design(fields);
    const std::uint64_t K = design.PeriodClocks();
    const std::vector<TComplex> bins = BruteForce(design);
    TSpectrumOptions options;
    options.maxLines = K;
    options.imageMultiple = 0;
    const TExactSpectrum s = AnalyseSpectrum(design, options);

    double strongest = 0;
    for (const TComplex& b : bins)
        strongest = std::max(strongest, std::abs(b));
    const double tolerance = 1e-9 * strongest;
    QCOMPARE(s.periodClocks, K);
    QCOMPARE(s.linePositions, K / 2 + 1);

    // Checked line by line without QVERIFY, whose message would be formatted for every one of up
    // to half a million lines; the first bad line fails the row and says why.
    const std::uint64_t Mp = design.TuningWord() >> std::countr_zero(design.TuningWord());
    const std::uint64_t L = design.TableLength();
    std::vector<bool> listed(K / 2 + 1);
    double previous = HUGE_VAL;
    for (const TSpectrumLine& line : s.lines) {
        const std::uint64_t j = line.frequency.bin;
        const QString where = QString("bin %1: ").arg(j);
        if (line.frequency.period != K || j > K / 2 || listed[j])
            QFAIL(qPrintable(where + "outside 0 .. K/2, or twice"));
        listed[j] = true;
        if (std::abs(line.amplitude - bins[j]) > tolerance)
            QFAIL(qPrintable(where + QString("%1%2i, brute force %3%4i")
                                         .arg(line.amplitude.real())
                                         .arg(line.amplitude.imag(), 0, 'g', 12)
                                         .arg(bins[j].real())
                                         .arg(bins[j].imag(), 0, 'g', 12)));
        if (std::abs(line.frequency.hz - design.ClockHz() * double(j) / double(K)) >
            1e-12 * design.ClockHz())
            QFAIL(qPrintable(where + QString("%1 Hz").arg(line.frequency.hz)));
        if (line.Magnitude() > previous * (1 + 1e-12))
            QFAIL(qPrintable(where + "stronger than the line before"));
        previous = line.Magnitude();
        // The origin's multiple k = h + m L of the output frequency folds onto the line's bin.
        const std::int64_t k = static_cast<std::int64_t>(line.origin.harmonic) +
                               line.origin.alias * static_cast<std::int64_t>(L);
        const std::uint64_t folded = (static_cast<std::uint64_t>(k) * Mp) & (K - 1);
        if ((folded != j && folded != K - j) || 2 * line.origin.harmonic > L)
            QFAIL(qPrintable(where + QString("from harmonic %1 alias %2")
                                         .arg(line.origin.harmonic)
                                         .arg(line.origin.alias)));
    }
    for (std::uint64_t j = 0; j <= K / 2; ++j)
        if (std::abs(bins[j]) > tolerance && !listed[j])
            QFAIL(qPrintable(QString("bin %1 is missing").arg(j)));

    QVERIFY(std::abs(s.dc - bins[0].real()) <= tolerance);
    const std::uint64_t fundamentalBin = std::min(Mp & (K - 1), K - (Mp & (K - 1)));
    QCOMPARE(s.fundamental.frequency.bin, fundamentalBin);
    QVERIFY(std::abs(s.fundamental.amplitude - bins[fundamentalBin]) <= tolerance);
    QCOMPARE(s.fundamental.frequency.hz, design.OutputFrequencyHz() > design.ClockHz() / 2
                                             ? design.ClockHz() - design.OutputFrequencyHz()
                                             : design.OutputFrequencyHz());

    double spur = 0, distortion = 0;
    for (std::uint64_t j = 1; j <= K / 2; ++j) {
        if (j == fundamentalBin)
            continue;
        spur = std::max(spur, std::abs(bins[j]));
        distortion += Power(bins, j);
    }
    QVERIFY(s.spur.has_value());
    QVERIFY(std::abs(s.spur->Magnitude() - spur) <= tolerance);
    QVERIFY(s.hasFundamental);
    const double sfdr = 20 * std::log10(std::abs(bins[fundamentalBin]) / spur);
    QVERIFY2(std::abs(s.sfdrDb - sfdr) < 1e-6, qPrintable(QString("%1").arg(s.sfdrDb)));
    const double sinad = 10 * std::log10(Power(bins, fundamentalBin) / distortion);
    QVERIFY2(std::abs(*s.sinadDb - sinad) < 1e-6, qPrintable(QString("%1").arg(*s.sinadDb)));
    QCOMPARE(*s.enobBits, (*s.sinadDb - 1.76) / 6.02);
}

void TestSpectrum::idealSineTruncationSpur_data() {
    QTest::addColumn<std::uint64_t>("word");
    QTest::addColumn<double>("sfdr");
    // The published worst case is 6.02 P - 3.92 dB, at gcd(M, 2^B) = 2^(B-1).
    QTest::newRow("M=1") << std::uint64_t{1} << 48.131;
    QTest::newRow("M=3") << std::uint64_t{3} << 48.131;
    QTest::newRow("M=12345") << std::uint64_t{12345} << 48.131;
    QTest::newRow("M=65535") << std::uint64_t{65535} << 48.131;
    QTest::newRow("M=128") << std::uint64_t{128} << 44.242;
    QTest::newRow("M=128x5") << std::uint64_t{640} << 44.242;
    QTest::newRow("M=128x255") << std::uint64_t{128 * 255} << 44.242;
}

// A sine table of unrounded values, P = 8, N = 16: the only spurs are phase truncation's.
void TestSpectrum::idealSineTruncationSpur() {
    QFETCH(std::uint64_t, word);
    QFETCH(double, sfdr);
    TDesignFields f;
    f.dacBits = 16;
    f.accumulatorBits = 16;
    f.tuningWord = word;
    const TDesign design(f);
    std::vector<double> ideal(256);
    for (int i = 0; i < 256; ++i)
        ideal[i] = 32767.5 + 32767.5 * std::sin(2 * pi * i / 256);
    const TExactSpectrum s = AnalyseSpectrum(design, TTableTransform(ideal));
    QVERIFY2(std::abs(s.sfdrDb - sfdr) < 0.0005, qPrintable(QString::number(s.sfdrDb, 'f', 4)));
    QVERIFY(std::abs(s.sfdrDb - (6.02 * 8 - 3.92)) < (sfdr < 45 ? 0.01 : 10));
    // The fundamental's own truncation image on the other side of the table's period.
    QCOMPARE(s.spur->origin, (TLineOrigin{1, -1}));
    QVERIFY(s.truncated);
    // A transform of another length is not the design's.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             AnalyseSpectrum(design, TTableTransform(std::vector<double>(128))));
}

void TestSpectrum::parseval_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<int>("listed");
    TDesignFields sine;
    sine.tableLength = 4096;
    sine.dacBits = 16;
    sine.accumulatorBits = 48;
    sine.tuningWord = 0x123456789ABull;
    QTest::newRow("SIN 4096 x 16, N=48, 10 lines") << sine << 10;
    QTest::newRow("SIN 4096 x 16, N=48, 10000 lines") << sine << 10000;
    const TDesignFields random = RandomDesign(12, 16, 48, 0xA5A5A5A5A5ull, 7);
    QTest::newRow("random 4096 x 16, N=48, 100 lines") << random << 100;
    QTest::newRow("random 4096 x 16, N=48, 10000 lines") << random << 10000;
    TDesignFields square = sine;
    square.table = TTableShape::Sqr;
    square.tableLength = 64;
    square.accumulatorBits = 24;
    square.tuningWord = 3 << 20; // a stride of 4
    QTest::newRow("SQR 64 read with a stride, every line") << square << 100;
    const TDesignFields small = RandomDesign(6, 8, 14, 9, 8);
    QTest::newRow("random 64 x 8, N=14, every line") << small << 10000;
}

// The lines listed and the rest add up to the power of the entries the accumulator reads, worked
// out here from the table itself; where every line is listed, the rest is nothing.
void TestSpectrum::parseval() {
    QFETCH(TDesignFields, fields);
    QFETCH(int, listed);
    const TDesign design(fields);
    TSpectrumOptions options;
    options.maxLines = static_cast<std::size_t>(listed);
    const TExactSpectrum s = AnalyseSpectrum(design, options);

    const std::uint64_t L = design.TableLength();
    const std::uint64_t K = design.PeriodClocks();
    const std::uint64_t stride = K < L ? L / K : 1;
    double power = 0;
    for (std::uint64_t i = 0; i < L; i += stride)
        power += double(design.Table()[i]) * double(design.Table()[i]);
    power /= double(L / stride);
    QVERIFY(std::abs(s.totalPower - power) <= 1e-12 * power);

    double sum = 0;
    for (const TSpectrumLine& line : s.lines)
        sum += line.power;
    QCOMPARE(s.listedPower, sum);
    QVERIFY(s.listedPower <= s.totalPower * (1 + 1e-12));
    const double rest = s.totalPower - s.listedPower;
    if (s.lines.size() < std::size_t(listed))
        QVERIFY2(std::abs(rest) <= 1e-12 * power, qPrintable(QString::number(rest)));
    QVERIFY(std::abs(s.dc * s.dc + s.fundamental.power + s.distortionPower - s.totalPower) <=
            1e-12 * power);
    // More lines, less left over.
    options.maxLines *= 2;
    QVERIFY(AnalyseSpectrum(design, options).listedPower >= s.listedPower);
}

void TestSpectrum::mainWindowsFiguresUnchanged_data() {
    QTest::addColumn<const TWaveTable*>("table");
    QTest::addColumn<double>("dc");
    QTest::addColumn<QList<double>>("thd");
    // The lab's figures before the design model: THD of the stairs (harmonics 2 to 1024, four
    // times the step rate), and after the filter at cutoffs of 0.05, 0.1 and 0.5 of the step rate.
    QTest::newRow("SIN") << &SinTable << 127.50390625
                         << QList<double>{0.732150447275853, 0.131306559188403, 0.197954963311324,
                                          0.331350477445553};
    QTest::newRow("SAW") << &SawTable << 127.5
                         << QList<double>{80.2456390371783, 74.7139247601785, 77.5596715708777,
                                          79.7656320532357};
    QTest::newRow("RSAW") << &RSawTable << 127.5
                          << QList<double>{80.2456390371785, 74.7139247601787, 77.5596715708779,
                                           79.7656320532359};
    QTest::newRow("TRI") << &TriTable << 127.5
                         << QList<double>{12.1312701196897, 12.0166450363316, 12.0974918724814,
                                          12.1106085612064};
    QTest::newRow("SQR") << &SqrTable << 127.5
                         << QList<double>{48.29205618333, 43.6299626468222, 46.0445010478718,
                                          47.8917297670582};
    QTest::newRow("ECG") << &EcgTable << 77.20703125
                         << QList<double>{328.999674054521, 283.463756724393, 321.672720294296,
                                          328.295140147497};
}

// N = P = 8, M = 1: the held output's lines are the lab's harmonics, each the stairs integrated
// step by step, and its THD over four times the step rate is the lab's, before and after the
// filter.
void TestSpectrum::mainWindowsFiguresUnchanged() {
    QFETCH(const TWaveTable*, table);
    QFETCH(double, dc);
    QFETCH(QList<double>, thd);
    const double rate = 100;
    TDesign design = TDesign::MainWindow(*table, rate);
    QCOMPARE(design.TuningWord(), std::uint64_t{1});
    QCOMPARE(design.AccumulatorBits(), 8);
    TSpectrumOptions options;
    options.maxLines = 129;
    options.imageMultiple = 4;
    const TTableTransform transform(design.Table());
    const TExactSpectrum s = AnalyseSpectrum(design, transform, options);
    QCOMPARE(s.dc, dc);
    QCOMPARE(s.held.highestHarmonic, std::uint64_t{1024});
    QVERIFY(std::abs(*s.held.thdPercent - thd[0]) <= 1e-12 * thd[0]);

    for (std::uint64_t m : {1, 2, 3, 5, 8, 31, 32, 255, 257, 511, 1023}) {
        const auto line = std::find_if(s.analog.begin(), s.analog.end(),
                                       [&](const auto& a) { return a.frequency.bin == m; });
        const TComplex expected = HeldIntegral(design, double(m) / 256);
        const TComplex got = line == s.analog.end() ? TComplex(0) : line->held;
        QVERIFY2(std::abs(got - expected) < 1e-9 * s.fundamental.Magnitude(),
                 qPrintable(QString("harmonic %1: %2, integral %3")
                                .arg(m)
                                .arg(std::abs(got))
                                .arg(std::abs(expected))));
        if (line != s.analog.end())
            QCOMPARE(line->frequency.hz, rate * double(m) / 256);
    }

    const double cutoffs[] = {0.05, 0.1, 0.5};
    for (int i = 0; i < 3; ++i) {
        auto fields = design.Fields();
        fields.filterCutoffHz = cutoffs[i] * rate;
        const TExactSpectrum f = AnalyseSpectrum(TDesign(fields), transform, options);
        QVERIFY2(std::abs(*f.output.thdPercent - thd[i + 1]) <= 1e-12 * thd[i + 1],
                 qPrintable(QString("cutoff %1: %2 %").arg(cutoffs[i]).arg(*f.output.thdPercent)));
        QCOMPARE(*f.held.thdPercent, *s.held.thdPercent);
    }
}

void TestSpectrum::analogLinesAreTheHeldOutput_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::newRow("random 64 x 10, N=10, M=3") << RandomDesign(6, 10, 10, 3, 11);
    QTest::newRow("random 16 x 4, N=9, M=2 x 7") << RandomDesign(4, 4, 9, 14, 12);
    // K = 2: the fundamental is f_clk / 2, a (-1)^n held into a square wave.
    QTest::newRow("random 16 x 8, N=4, M=8") << RandomDesign(4, 8, 4, 8, 13);
}

// Each analog line is the held output's coefficient at its frequency, integrated step by step; the
// filter multiplies it by the Butterworth response, whose magnitude is 1 / sqrt(1 + (f/fc)^4).
void TestSpectrum::analogLinesAreTheHeldOutput() {
    QFETCH(TDesignFields, fields);
    fields.filterCutoffHz = fields.clockHz * 0.15;
    const TDesign design(fields);
    TSpectrumOptions options;
    options.maxLines = design.PeriodClocks();
    options.imageMultiple = 3;
    const TExactSpectrum s = AnalyseSpectrum(design, options);
    QVERIFY(!s.analog.empty());
    const std::uint64_t K = design.PeriodClocks();
    for (std::size_t i = 0; i < s.analog.size(); ++i) {
        const TAnalogLine& a = s.analog[i];
        if (i > 0)
            QVERIFY(a.frequency.bin > s.analog[i - 1].frequency.bin);
        QVERIFY(a.frequency.bin <= 3 * K);
        const TSpectrumLine& line = s.lines[a.line];
        const std::uint64_t expectedBin = a.mirrored ? a.clockMultiple * K - line.frequency.bin
                                                     : a.clockMultiple * K + line.frequency.bin;
        QCOMPARE(a.frequency.bin, expectedBin);
        const double nu = a.frequency.PerClock();
        const TComplex expected = nu == 0 ? TComplex(s.dc) : HeldIntegral(design, nu);
        QVERIFY2(std::abs(a.held - expected) < 1e-9 * s.lines.front().Magnitude(),
                 qPrintable(QString("at %1/%2: %3, integral %4")
                                .arg(a.frequency.bin)
                                .arg(K)
                                .arg(std::abs(a.held))
                                .arg(std::abs(expected))));
        const double ratio = a.frequency.hz / *fields.filterCutoffHz;
        QVERIFY(
            std::abs(std::abs(a.output) - std::abs(a.held) / std::sqrt(1 + std::pow(ratio, 4))) <
            1e-12 * s.lines.front().Magnitude());
    }
}

void TestSpectrum::distortionOverEveryHarmonic_data() {
    QTest::addColumn<TDesignFields>("fields");
    QTest::addColumn<double>("cutoff");
    // Long enough that the sums over the harmonics take their closed and asymptotic forms; a
    // cutoff of 0.003 puts the filter's poles among the first harmonics summed, and M = 101 turns
    // the hold's weight too fast for anything but adding harmonic by harmonic.
    for (std::uint64_t odd : {1, 3, 5, 7, 33, 101})
        for (double cutoff : {0.0, 0.003, 0.01, 0.3})
            QTest::addRow("random 16 x 12, N=14, M=%llu, cutoff %g", (unsigned long long)odd,
                          cutoff)
                << RandomDesign(4, 12, 14, odd, 20 + odd) << cutoff;
    QTest::newRow("random 256 x 8, N=18, M=4 x 3, cutoff 0.05")
        << RandomDesign(8, 8, 18, 12, 30) << 0.05;
    QTest::newRow("random 64 x 8, N=12, M=2^7 x 3 (stride)")
        << RandomDesign(6, 8, 12, 3 << 7, 31) << 0.05;
}

// THD counts the lines at whole multiples 2 f_out, 3 f_out, ... in each output's band, however
// many: here summed line by line over every line the spectrum has.
void TestSpectrum::distortionOverEveryHarmonic() {
    QFETCH(TDesignFields, fields);
    QFETCH(double, cutoff);
    if (cutoff > 0)
        fields.filterCutoffHz = cutoff * fields.clockHz;
    const TDesign design(fields);
    TSpectrumOptions options;
    options.maxLines = design.PeriodClocks();
    options.imageMultiple = 4;
    const TExactSpectrum s = AnalyseSpectrum(design, options);
    const std::uint64_t Mp = design.TuningWord() >> std::countr_zero(design.TuningWord());

    double codes = 0, held = 0, output = 0;
    for (const TSpectrumLine& line : s.lines)
        if (line.frequency.bin % Mp == 0 && line.frequency.bin / Mp >= 2)
            codes += line.power;
    for (const TAnalogLine& a : s.analog) {
        if (a.frequency.bin % Mp == 0 && a.frequency.bin / Mp >= 2) {
            held += std::norm(a.held) / 2;
            output += std::norm(a.output) / 2;
        }
    }
    const auto thd = [](double power, double fundamental) {
        return 100 * std::sqrt(power / (fundamental * fundamental / 2));
    };
    const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-9 * b; };
    QVERIFY2(close(*s.codes.thdPercent, 100 * std::sqrt(codes / s.fundamental.power)),
             qPrintable(QString::number(*s.codes.thdPercent, 'g', 14)));
    QVERIFY2(close(*s.held.thdPercent, thd(held, s.held.fundamental)),
             qPrintable(QString::number(*s.held.thdPercent, 'g', 14)));
    QVERIFY2(close(*s.output.thdPercent, thd(output, s.output.fundamental)),
             qPrintable(QString::number(*s.output.thdPercent, 'g', 14)));
    QCOMPARE(s.held.highestHarmonic, 4 * design.PeriodClocks() / Mp);
}

void TestSpectrum::withoutFundamental_data() {
    QTest::addColumn<TDesignFields>("fields");
    TDesignFields constant;
    constant.table = TTableShape::Custom;
    constant.customTable.assign(256, 100);
    QTest::newRow("constant") << constant;
    constant.customTable.assign(16, 0);
    constant.dacBits = 1;
    QTest::newRow("all zero, 1 bit") << constant;
    TDesignFields twice;
    twice.table = TTableShape::Custom;
    for (int i = 0; i < 256; ++i)
        twice.customTable.push_back((i % 128) < 64 ? 0 : 255);
    QTest::newRow("two periods of SQR") << twice;
    twice.accumulatorBits = 40;
    twice.tuningWord = 12345;
    QTest::newRow("two periods of SQR, N=40") << twice;
}

// Levels relative to full scale, no THD, no SINAD, and nothing NaN or infinite.
void TestSpectrum::withoutFundamental() {
    QFETCH(TDesignFields, fields);
    fields.filterCutoffHz = 10;
    const TExactSpectrum s = AnalyseSpectrum(TDesign(fields));
    QVERIFY(!s.hasFundamental);
    QCOMPARE(s.referenceAmplitude, s.fullScaleAmplitude);
    QVERIFY(!s.codes.thdPercent && !s.held.thdPercent && !s.output.thdPercent);
    QVERIFY(!s.sinadDb && !s.enobBits);
    QVERIFY(AllFinite(s));
    for (const TSpectrumLine& line : s.lines)
        QCOMPARE(line.levelDb, 20 * std::log10(line.Magnitude() / s.fullScaleAmplitude));
    if (s.spur)
        QCOMPARE(s.sfdrDb, -s.spur->levelDb);
    else
        QCOMPARE(s.sfdrDb, -TExactSpectrum::FloorDb);
}

QTEST_APPLESS_MAIN(TestSpectrum)
#include "tst_spectrum.moc"
