// The line synthesiser against exact transforms: each line at its level and phase, a change of
// lines without a click, silence when off, at several sample rates; and which lines of a design
// Listen plays.
#include "signal/LineSynth.h"

#include <QTest>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using TLines = TLineSynth::TLines;

TLines Lines(std::initializer_list<TLineSynth::TLine> lines) {
    TLines result;
    for (const auto& line : lines)
        result.lines[result.count++] = line;
    return result;
}

// Renders `count` samples in blocks of 256.
std::vector<float> Render(TLineSynth& synth, std::size_t count) {
    std::vector<float> samples(count);
    for (std::size_t at = 0; at < count; at += 256)
        synth.Process(
            std::span<float>(samples).subspan(at, std::min<std::size_t>(256, count - at)));
    return samples;
}

// The one-sided amplitude and phase at hz over a whole number of its periods.
std::complex<double> Measure(const std::vector<float>& samples, std::size_t from, std::size_t count,
                             double hz, double rate) {
    std::complex<double> sum;
    for (std::size_t n = 0; n < count; ++n)
        sum += double(samples[from + n]) *
               std::polar(1.0, -2 * std::numbers::pi * hz * double(n) / rate);
    return 2.0 * sum / double(count);
}

double Db(double ratio) {
    return 20 * std::log10(ratio);
}

} // namespace

class TestLineSynth : public QObject {
    Q_OBJECT
private slots:
    void linesAtTheirLevels_data();
    void linesAtTheirLevels();
    void aChangeOfLevelIsSmoothAndExact();
    void newLinesFadeInOverTheOld();
    void offFadesToExactSilence();
    void designLinesInTheBand();
};

void TestLineSynth::linesAtTheirLevels_data() {
    QTest::addColumn<double>("rate");
    QTest::newRow("44.1 kHz") << 44100.0;
    QTest::newRow("48 kHz") << 48000.0;
    QTest::newRow("96 kHz") << 96000.0;
}

// Whole-hertz lines over one second: each exactly one bin of the second's transform.
void TestLineSynth::linesAtTheirLevels() {
    QFETCH(double, rate);
    auto synth = std::make_unique<TLineSynth>();
    synth->Prepare(rate, 256);
    const TLines lines = Lines({{220, 0.3, 0.5}, {3000, 0.01, -1}, {19000, 1e-5, 2}});
    synth->SetLines(lines);
    synth->SetVolume(1);
    synth->SetOn(true);
    const auto second = static_cast<std::size_t>(rate);
    const std::vector<float> samples = Render(*synth, 2 * second);
    for (std::size_t i = 0; i < lines.count; ++i) {
        const TLineSynth::TLine& line = lines.lines[i];
        const std::complex<double> measured = Measure(samples, second, second, line.hz, rate);
        QVERIFY2(std::fabs(Db(std::abs(measured) / line.amplitude)) < 0.01,
                 qPrintable(QStringLiteral("%1 Hz at %2 dB of its level")
                                .arg(line.hz)
                                .arg(Db(std::abs(measured) / line.amplitude))));
    }
    // Nothing between the lines: the rest of the second's power is rounding to floats.
    double power = 0;
    for (std::size_t n = second; n < 2 * second; ++n)
        power += double(samples[n]) * samples[n];
    double linesPower = 0;
    for (std::size_t i = 0; i < lines.count; ++i)
        linesPower += lines.lines[i].amplitude * lines.lines[i].amplitude / 2;
    QVERIFY(std::fabs(power / double(second) - linesPower) < 1e-6 * linesPower);
}

// A line whose level changes keeps its phase: the new set fades in over the old without a step,
// and plays at the new level once the crossfade is over.
void TestLineSynth::aChangeOfLevelIsSmoothAndExact() {
    const double rate = 48000;
    auto synth = std::make_unique<TLineSynth>();
    synth->Prepare(rate, 256);
    synth->SetLines(Lines({{1000, 0.4, 0}}));
    synth->SetVolume(1);
    synth->SetOn(true);
    std::vector<float> samples = Render(*synth, 4800);
    synth->SetLines(Lines({{1000, 0.1, 2.5}, {2000, 0.05, 0}}));
    const std::vector<float> after = Render(*synth, 48000);
    samples.insert(samples.end(), after.begin(), after.end());
    // No sample moves further than the lines themselves can in one sample.
    const double fastest = 2 * std::numbers::pi * (1000 * 0.4 + 2000 * 0.05) / rate;
    for (std::size_t n = 1000; n < samples.size(); ++n)
        QVERIFY2(std::fabs(samples[n] - samples[n - 1]) <= fastest * 1.01,
                 qPrintable(QStringLiteral("a step of %1 at sample %2")
                                .arg(samples[n] - samples[n - 1])
                                .arg(n)));
    const std::size_t late = samples.size() - 24000;
    QVERIFY(std::fabs(Db(std::abs(Measure(samples, late, 24000, 1000, rate)) / 0.1)) < 0.01);
    QVERIFY(std::fabs(Db(std::abs(Measure(samples, late, 24000, 2000, rate)) / 0.05)) < 0.01);
}

// Several sets published while one fades in: the newest plays once the fades are over.
void TestLineSynth::newLinesFadeInOverTheOld() {
    const double rate = 48000;
    auto synth = std::make_unique<TLineSynth>();
    synth->Prepare(rate, 256);
    synth->SetLines(Lines({{500, 0.2, 0}}));
    synth->SetVolume(1);
    synth->SetOn(true);
    Render(*synth, 4800);
    synth->SetLines(Lines({{700, 0.2, 0}}));
    Render(*synth, 256);
    synth->SetLines(Lines({{900, 0.2, 0}}));
    synth->SetLines(Lines({{1100, 0.2, 0}}));
    const std::vector<float> samples = Render(*synth, 48000);
    const std::size_t late = 24000;
    QVERIFY(std::abs(Measure(samples, late, 24000, 1100, rate)) > 0.199);
    for (double gone : {500.0, 700.0, 900.0})
        QVERIFY(std::abs(Measure(samples, late, 24000, gone, rate)) < 1e-6);
}

void TestLineSynth::offFadesToExactSilence() {
    auto synth = std::make_unique<TLineSynth>();
    synth->Prepare(48000, 256);
    synth->SetLines(Lines({{440, 0.5, 0}}));
    QVERIFY(synth->Silent());
    synth->SetOn(true);
    QVERIFY(!synth->Silent()); // at once, before the audio thread's next block
    Render(*synth, 4800);
    synth->SetOn(false);
    Render(*synth, 480 + 256); // the 10-ms ramp, and a block
    QVERIFY(synth->Silent());
    for (const float sample : Render(*synth, 1024))
        QCOMPARE(sample, 0.0f);
}

// A design clocked at 32 kHz heard at 48 kHz: its lines up to 16 kHz and the images of the clock
// down to 21.6 kHz, each at its level after the hold; none above the band.
void TestLineSynth::designLinesInTheBand() {
    TDesignFields fields;
    fields.table = TTableShape::Sin;
    fields.tableLength = 32;
    fields.dacBits = 4;
    fields.accumulatorBits = 16;
    fields.tuningWord = 2049;
    fields.clockHz = 32000;
    const TDesign design(fields);
    const TExactSpectrum spectrum = AnalyseSpectrum(design, Listening::Options(32000, 48000));
    const TLines lines = Listening::Lines(spectrum, 48000, false);
    QVERIFY(lines.count > 10);
    bool image = false;
    for (std::size_t i = 0; i < lines.count; ++i) {
        QVERIFY(lines.lines[i].hz > 0 && lines.lines[i].hz < 0.45 * 48000);
        if (i > 0)
            QVERIFY(lines.lines[i].hz > lines.lines[i - 1].hz);
        image = image || lines.lines[i].hz > 16000;
    }
    QVERIFY(image);
    // The fundamental: the code line's amplitude times the hold's sinc, a full-scale sine at half.
    const double fundamental = spectrum.fundamental.Magnitude() *
                               std::sin(std::numbers::pi * spectrum.outputHz / 32000) /
                               (std::numbers::pi * spectrum.outputHz / 32000);
    for (std::size_t i = 0; i < lines.count; ++i)
        if (lines.lines[i].hz == spectrum.outputHz)
            QVERIFY(std::fabs(lines.lines[i].amplitude -
                              0.5 * fundamental / spectrum.fullScaleAmplitude) < 1e-12);
}

QTEST_APPLESS_MAIN(TestLineSynth)
#include "tst_linesynth.moc"
