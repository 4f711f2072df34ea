#include "lab/Designer.h"
#include "lab/LabSource.h"
#include "lab/LabWindow.h"
#include "lab/SoundRecording.h"
#include "signal/LineSynth.h"
#include "tables/SoundFile.h"
#include "tests/export/DesignFieldsOf.h"
#include "tests/lab/FixedSource.h"

#include "tests/SaveFailures.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fftw3.h>
#include <numbers>
#include <sndfile.h>
#include <sys/stat.h>

using namespace SaveFailures;

namespace {

struct TSound {
    SF_INFO info{};
    // -1..1 of full scale.
    std::vector<double> samples;
};

TSound ReadBack(const QString& path) {
    TSound sound;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &sound.info);
    if (file == nullptr)
        return sound;
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames));
    sound.samples.resize(static_cast<std::size_t>(
        sf_read_double(file, sound.samples.data(), static_cast<sf_count_t>(sound.samples.size()))));
    sf_close(file);
    return sound;
}

// 2^16 samples of the sound after its fade-in, under a four-term Blackman-Harris window, whose
// side lobes lie 92 dB down: a line's amplitude is read within a few parts in 10^5 of full scale
// wherever no other line of note lies within its main lobe (4 bins, under 3 Hz at 48 kHz).
class TAnalysis {
public:
    static constexpr std::size_t Length = std::size_t{1} << 16;

    TAnalysis(const std::vector<double>& samples, int sampleRate) : fRate(sampleRate) {
        const auto skip = static_cast<std::size_t>(sampleRate / 10);
        fWindowed.resize(Length);
        for (std::size_t n = 0; n < Length; ++n) {
            const double x = 2 * std::numbers::pi * static_cast<double>(n) / Length;
            const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) -
                             0.01168 * std::cos(3 * x);
            fWindowed[n] = w * samples.at(skip + n);
            fWindowSum += w;
        }
    }

    // The amplitude of the sine at exactly hz, as a fraction of full scale.
    double Amplitude(double hz) const {
        const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / fRate);
        std::complex<double> phasor = 1;
        std::complex<double> sum = 0;
        for (std::size_t n = 0; n < Length; ++n) {
            sum += fWindowed[n] * phasor;
            phasor *= step;
            if (n % 1024 == 1023)
                phasor /= std::abs(phasor);
        }
        return 2 * std::abs(sum) / fWindowSum;
    }

    // The loudest frequency: the strongest bin of the whole spectrum, then the peak within it.
    double LoudestHz() const {
        std::vector<std::complex<double>> bins(Length / 2 + 1);
        std::vector<double> input = fWindowed;
        fftw_plan plan =
            fftw_plan_dft_r2c_1d(static_cast<int>(Length), input.data(),
                                 reinterpret_cast<fftw_complex*>(bins.data()), FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        std::size_t loudest = 1;
        for (std::size_t k = 1; k < bins.size(); ++k)
            if (std::abs(bins[k]) > std::abs(bins[loudest]))
                loudest = k;
        // The main lobe has one peak: golden sections narrow it to a millihertz.
        const double bin = double(fRate) / Length;
        double low = (static_cast<double>(loudest) - 1) * bin;
        double high = (static_cast<double>(loudest) + 1) * bin;
        const double ratio = (std::sqrt(5.0) - 1) / 2;
        double a = high - ratio * (high - low);
        double b = low + ratio * (high - low);
        double atA = Amplitude(a);
        double atB = Amplitude(b);
        while (high - low > 1e-3) {
            if (atA > atB) {
                high = b;
                b = a;
                atB = atA;
                a = high - ratio * (high - low);
                atA = Amplitude(a);
            } else {
                low = a;
                a = b;
                atA = atB;
                b = low + ratio * (high - low);
                atB = Amplitude(b);
            }
        }
        return (low + high) / 2;
    }

private:
    int fRate;
    std::vector<double> fWindowed;
    double fWindowSum = 0;
};

// What Listen should play: the design's lines, or for the table at the pitch the lines of the
// design that clocks the table through once per period at the pitch, each through the tone
// generator's averaging over a sample (sinc(pi f / fs)).
std::vector<TLineSynth::TLine> ExpectedLines(const TListenSettings& listen) {
    TDesign design = listen.design;
    if (!listen.playsDesign) {
        TDesignFields fields = design.Fields();
        fields.clockHz = listen.pitchHz * static_cast<double>(design.TableLength());
        fields.accumulatorBits = design.TableBits();
        fields.tuningWord = 1;
        if (design.FilterCutoffHz())
            fields.filterCutoffHz = *design.FilterCutoffHz() / design.ClockHz() * fields.clockHz;
        design = TDesign(fields);
    }
    const double rate = listen.sampleRate;
    const TExactSpectrum spectrum =
        AnalyseSpectrum(design, Listening::Options(design.ClockHz(), rate));
    const auto lines = std::make_unique<TLineSynth::TLines>(Listening::Lines(
        spectrum, rate, listen.throughFilter && design.FilterCutoffHz().has_value()));
    std::vector<TLineSynth::TLine> expected(lines->lines.begin(),
                                            lines->lines.begin() + lines->count);
    for (TLineSynth::TLine& line : expected) {
        line.amplitude *= listen.volume;
        if (!listen.playsDesign) {
            const double x = std::numbers::pi * line.hz / rate;
            line.amplitude *= std::sin(x) / x;
        }
    }
    return expected;
}

// No other line within `hz` of it louder than a thousandth of it.
bool Isolated(const std::vector<TLineSynth::TLine>& lines, std::size_t i, double hz) {
    for (std::size_t j = 0; j < lines.size(); ++j)
        if (j != i && std::abs(lines[j].hz - lines[i].hz) < hz &&
            lines[j].amplitude > 1e-3 * lines[i].amplitude)
            return false;
    return true;
}

TDesign Design(TTableShape shape, int tableBits, int dacBits, int accumulatorBits,
               std::uint64_t tuningWord, double clockHz, std::optional<double> cutoffHz) {
    return TDesign(Fields(shape, std::uint64_t{1} << tableBits, dacBits, accumulatorBits,
                          tuningWord, clockHz, cutoffHz));
}

TListenSettings Listen(const TDesign& design, bool playsDesign, double pitch, bool through,
                       double volume, int rate) {
    TListenSettings listen;
    listen.design = design;
    listen.playsDesign = playsDesign;
    listen.pitchHz = pitch;
    listen.throughFilter = through;
    listen.volume = volume;
    listen.sampleRate = rate;
    return listen;
}

std::string Expected(const QString& path, const char* reason) {
    return "The sound could not be saved as \"" + path.toStdString() + "\": " + reason + ".";
}

} // namespace

Q_DECLARE_METATYPE(TListenSettings)

// "Save sound…": the file holds what Listen plays, read back with libsndfile and measured line by
// line against the lab's exact spectrum; a save that cannot be made says why and keeps the file
// that was there.
class TestSoundRecording : public QObject {
    Q_OBJECT
private slots:
    // First, while the test has no thread of its own: it forks.
    void aFolderWithoutWritePermission();
    void savesWhatListenPlays_data();
    void savesWhatListenPlays();
    void theLabSavesWhatItPlays_data();
    void theLabSavesWhatItPlays();
    void theLabReportsAFailure_data();
    void theLabReportsAFailure();
};

void TestSoundRecording::aFolderWithoutWritePermission() {
    QTemporaryDir dir;
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("locked");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/sound.wav";
    QVERIFY(WriteContents(path, "the old sound"));
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const TListenSettings listen =
        Listen(Design(TTableShape::Sin, 8, 8, 16, 901, 32000, {}), true, 220, false, 0.5, 8000);
    const std::string message = ErrorWithoutPermission<TSoundFileError>(
        [&] { SaveListenSound(path.toStdString(), 1, listen); });
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QCOMPARE(message, Expected(path, "Permission denied"));
    QCOMPARE(Contents(path), QByteArray("the old sound"));
    QCOMPARE(Entries(folder), QStringList("sound.wav"));
}

void TestSoundRecording::savesWhatListenPlays_data() {
    QTest::addColumn<TListenSettings>("listen");
    // An audio-rate DDS: 256 x 8-bit SIN, N = 16, 439.94 Hz at 32 kHz, with truncation spurs
    // about 48 dB down and the images of the clock inside the band.
    const TDesign audio = Design(TTableShape::Sin, 8, 8, 16, 901, 32000, {});
    const TDesign filtered = Design(TTableShape::Sin, 8, 8, 16, 901, 32000, 3200);
    QTest::newRow("the design's spurs and images") << Listen(audio, true, 220, false, 0.5, 48000);
    QTest::newRow("through its filter") << Listen(filtered, true, 220, true, 0.5, 48000);
    QTest::newRow("its filter, not listened through, full volume at 44.1 kHz")
        << Listen(filtered, true, 220, false, 1.0, 44100);
    // A square's odd harmonics from a 64 x 10-bit table on a 24-bit accumulator.
    QTest::newRow("SQR, quietly") << Listen(Design(TTableShape::Sqr, 6, 10, 24, 123457, 96000, {}),
                                            true, 220, false, 0.1, 48000);
    // While following, the table at the pitch.
    const TDesign mainWindow = Design(TTableShape::Sin, 8, 8, 8, 1, 100, 10);
    QTest::newRow("the table at 440 Hz") << Listen(mainWindow, false, 440, false, 0.5, 48000);
    QTest::newRow("SQR at 220 Hz through the filter")
        << Listen(Design(TTableShape::Sqr, 8, 8, 8, 1, 100, 10), false, 220, true, 0.8, 48000);
}

void TestSoundRecording::savesWhatListenPlays() {
    QFETCH(TListenSettings, listen);
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.wav");
    constexpr int Seconds = 2;
    SaveListenSound(path.toStdString(), Seconds, listen);

    const TSound sound = ReadBack(path);
    QCOMPARE(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QCOMPARE(sound.info.channels, 1);
    QCOMPARE(sound.info.samplerate, listen.sampleRate);
    QCOMPARE(sound.samples.size(), std::size_t(Seconds * listen.sampleRate));
    // Faded in and out, as Listen switched on and off: no click at either end. The first sample is
    // the first step of the fade-in, at most a 480th of full scale at 48 kHz.
    const double firstStep = 1 / (TLineSynth::RampSeconds * listen.sampleRate);
    QVERIFY2(std::abs(sound.samples.front()) <= firstStep,
             qPrintable(QString::number(sound.samples.front())));
    QCOMPARE(sound.samples.back(), 0.0);

    const TAnalysis analysis(sound.samples, listen.sampleRate);
    const double output = listen.playsDesign ? listen.design.OutputFrequencyHz() : listen.pitchHz;
    QVERIFY2(std::abs(analysis.LoudestHz() - output) < 5e-3,
             qPrintable(QStringLiteral("the loudest line is at %1 Hz, not %2 Hz")
                            .arg(analysis.LoudestHz(), 0, 'f', 4)
                            .arg(output, 0, 'f', 4)));

    // The strongest lines above -90 dBFS that stand alone, the fundamental and the strongest spur
    // among them. The table at the pitch is rendered from the stairs, whose images above the band
    // fold back weakly between the harmonics; only the lines below an eighth of the rate count
    // there.
    std::vector<TLineSynth::TLine> expected = ExpectedLines(listen);
    std::sort(expected.begin(), expected.end(),
              [](const auto& a, const auto& b) { return a.amplitude > b.amplitude; });
    const double top = listen.playsDesign ? listen.sampleRate : listen.sampleRate / 8.0;
    int measured = 0;
    bool spur = false;
    for (std::size_t i = 0; i < expected.size() && measured < 30; ++i) {
        const TLineSynth::TLine& line = expected[i];
        if (line.amplitude < 3e-5 || line.hz > top || !Isolated(expected, i, 3.0))
            continue;
        const double amplitude = analysis.Amplitude(line.hz);
        QVERIFY2(std::abs(amplitude - line.amplitude) <= 0.01 * line.amplitude + 1e-5,
                 qPrintable(QStringLiteral("the line at %1 Hz plays at %2 dBFS, not %3 dBFS")
                                .arg(line.hz, 0, 'f', 3)
                                .arg(20 * std::log10(amplitude), 0, 'f', 2)
                                .arg(20 * std::log10(line.amplitude), 0, 'f', 2)));
        QVERIFY2(measured > 0 || std::abs(line.hz - output) < 1e-6,
                 "the fundamental is not the strongest line");
        spur = spur || measured > 0;
        ++measured;
    }
    QVERIFY2(spur, "no spur measured");
}

void TestSoundRecording::theLabSavesWhatItPlays_data() {
    QTest::addColumn<bool>("following");
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("through");
    QTest::newRow("following: the table at the pitch") << true << 30 << false;
    QTest::newRow("its own design, through the filter") << false << 80 << true;
}

// The window's own path: its design, its sliders and check boxes, the rate without an output.
void TestSoundRecording::theLabSavesWhatItPlays() {
    QFETCH(bool, following);
    QFETCH(int, volume);
    QFETCH(bool, through);
    TFixedSource source;
    TLabWindow lab(source);
    auto* button = lab.findChild<QPushButton*>(QStringLiteral("Save sound"));
    QVERIFY(button != nullptr);
    QCOMPARE(button->text(), QStringLiteral("Save sound…"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Save sound"));
    QVERIFY(!button->toolTip().isEmpty());
    // No sound server in this test: the most common rate.
    QCOMPARE(lab.SoundFileRate(), DefaultSoundFileRate);

    const TDesign own = Design(TTableShape::Tri, 7, 10, 20, 14411, 48000, 4800);
    if (!following)
        lab.Designer().SetDesign(own);
    lab.findChild<QSlider*>(QStringLiteral("Volume"))->setValue(volume);
    lab.findChild<QSlider*>(QStringLiteral("Pitch"))->setValue(330);
    lab.findChild<QCheckBox*>(QStringLiteral("Reconstruction filter"))->setChecked(true);
    lab.findChild<QCheckBox*>(QStringLiteral("Through the filter"))->setChecked(through);
    lab.AnalyseNow();

    QTemporaryDir dir;
    const QString path = dir.filePath("lab.wav");
    QCOMPARE(lab.SaveSound(path, 2), std::nullopt);
    const TSound sound = ReadBack(path);
    QCOMPARE(sound.info.samplerate, DefaultSoundFileRate);
    const TAnalysis analysis(sound.samples, DefaultSoundFileRate);
    const TListenSettings listen =
        Listen(lab.Design(), !following, 330, through, volume / 100.0, DefaultSoundFileRate);
    const double output = following ? 330 : own.OutputFrequencyHz();
    QVERIFY(std::abs(analysis.LoudestHz() - output) < 5e-3);
    for (const TLineSynth::TLine& line : ExpectedLines(listen))
        if (std::abs(line.hz - output) < 1e-6)
            QVERIFY2(std::abs(analysis.Amplitude(output) - line.amplitude) < 0.01 * line.amplitude,
                     qPrintable(QString::number(analysis.Amplitude(output) / line.amplitude)));
}

void TestSoundRecording::theLabReportsAFailure_data() {
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the sound, into a folder that is not there")
        << true << false << "No such file or directory";
    QTest::newRow("the sound, onto a full disk") << true << true << "No space left on device";
    QTest::newRow("the design, onto a full disk") << false << true << "No space left on device";
}

// The box names the file and the reason; the file that was there stays, and nothing is left
// beside it.
void TestSoundRecording::theLabReportsAFailure() {
    QFETCH(bool, sound);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString folder = dir.filePath("saves");
    const QString path = folder + (sound ? "/sound.wav" : "/design.wawe");
    std::optional<TSmallDisk> disk;
    if (fullDisk) {
        if (::geteuid() != 0)
            QSKIP("Mounting a small tmpfs needs root.");
        QVERIFY(QDir().mkdir(folder));
        disk.emplace(folder);
        if (!disk->Mounted())
            QSKIP(qPrintable(QStringLiteral("A tmpfs cannot be mounted here: ") +
                             std::strerror(disk->Error())));
        QVERIFY(WriteContents(path, "what was there"));
        // Whatever room is left, taken.
        QFile filler(folder + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
    }
    TFixedSource source;
    TLabWindow lab(source);
    lab.show();
    const std::optional<QString> message = sound ? lab.SaveSound(path, 1) : lab.SaveDesign(path);
    QVERIFY(message.has_value());
    QVERIFY2(message->contains(path) && message->contains(reason), qPrintable(*message));
    auto* box = lab.findChild<QMessageBox*>(sound ? QStringLiteral("sound file error")
                                                  : QStringLiteral("design file error"));
    QVERIFY(box != nullptr);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), *message);
    if (fullDisk) {
        QCOMPARE(Contents(path), QByteArray("what was there"));
        QStringList entries{QFileInfo(path).fileName(), "filler"};
        entries.sort();
        QCOMPARE(Entries(folder), entries);
    }
    box->close();
}

QTEST_MAIN(TestSoundRecording)
#include "tst_soundrecording.moc"
