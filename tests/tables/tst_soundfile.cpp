/*
 * Checks WriteSoundFile by reading the written WAV back through libsndfile. Format, length, rate,
 * frequency and level are measured with Frequency and SineLevel. Samples beyond full scale must be
 * clipped, and non-finite samples silenced. Out-of-range arguments are refused with
 * std::invalid_argument before any file exists. Render errors and filesystem errors (missing
 * folder, no write permission, full disk) must leave the old file as it was and no extra entries
 * in the folder. Filesystem failures surface as TSoundFileError with the messages Expected builds.
 * TSine serves as the render callback, keeping its phase across blocks.
 */
#include "tables/SoundFile.h"

#include "tests/SaveFailures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace SaveFailures;

namespace {

// A sine as a render callback gives one, block after block, its phase carried over.
struct TSine {
    double frequency;
    double amplitude;
    int sampleRate;
    // Index of the next sample since the first block, advanced once per sample. At 48000 Hz,
    // sample 48000 falls at t = 1 s.
    long n = 0;
    void operator()(std::span<float> block) {
        for (float& s : block)
            s = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency *
                                                        static_cast<double>(n++) / sampleRate));
    }
};

// The header libsndfile filled in on open, plus the samples it could read.
struct TSound {
    SF_INFO info{};
    std::vector<short> samples;
};

// The file read back through libsndfile, as 16-bit samples.
TSound ReadBack(const QString& path) {
    TSound sound;
    // On failure sound is returned with zeroed info and no samples, so the caller's format and
    // size comparisons fail instead of reading a null file.
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &sound.info);
    if (file == nullptr)
        return sound;
    sound.samples.resize(static_cast<std::size_t>(sound.info.frames));
    // Shrunk to the count sf_read_short actually returned, so a short read shows up as a size
    // mismatch.
    sound.samples.resize(static_cast<std::size_t>(
        sf_read_short(file, sound.samples.data(), static_cast<sf_count_t>(sound.samples.size()))));
    sf_close(file);
    return sound;
}

// The frequency from the rising zero crossings, each placed between its two samples.
double Frequency(const std::vector<short>& samples, int sampleRate) {
    // -1 marks "no crossing yet"; real crossing positions are never negative.
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            // Linear interpolation between the two samples. Samples -100 then 300 with i-1 = 10
            // give 10 + 100/400 = 10.25.
            const double at = static_cast<double>(i - 1) +
                              double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    // crossings-1 whole periods span last-first samples. For 1 kHz at 48000 Hz over 1 s, the
    // crossings fall at 48, 96, …, 47952 (999 of them), giving 998/47904·48000 = 1000 Hz.
    return (crossings - 1) / (last - first) * sampleRate;
}

// The peak of a sine from its RMS, in full scale.
double SineLevel(const std::vector<short>& samples) {
    double sum = 0;
    for (const short s : samples)
        sum += double(s) * s;
    // A sine's RMS is its peak over √2, so √(2·mean square) recovers the peak; dividing by 32767
    // gives it in full scale. For example, amplitude 0.8 at volume 0.5 should measure 0.4.
    return std::sqrt(2 * sum / static_cast<double>(samples.size())) / 32767;
}

// The whole message text TSoundFileError is expected to carry for a save to path.
std::string Expected(const QString& path, const char* reason) {
    return "The sound could not be saved as \"" + path.toStdString() + "\": " + reason + ".";
}

} // namespace

class TestSoundFile : public QObject {
    Q_OBJECT
private slots:
    void writesTheSound_data();
    void writesTheSound();
    void clipsAndSilencesWhatIsBeyondFullScale();
    void replacesAFileKeepingItsPermissions();
    void refusesOutOfRange_data();
    void refusesOutOfRange();
    void aFailingRenderLeavesTheOldFile();
    void aMissingFolder();
    void aFolderWithoutWritePermission();
    void aFullDisk();
};

void TestSoundFile::writesTheSound_data() {
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("volume");
    // The rows vary rate, length, volume and include frequencies that are not whole numbers.
    QTest::newRow("48 kHz, 1 s, 1 kHz, full volume") << 48000 << 1 << 1000.0 << 1.0;
    QTest::newRow("44.1 kHz, 3 s, 440.5 Hz, half volume") << 44100 << 3 << 440.5 << 0.5;
    QTest::newRow("8 kHz, 2 s, 1234.5 Hz, quarter volume") << 8000 << 2 << 1234.5 << 0.25;
}

// Read back through libsndfile: a 16-bit mono WAV of exactly the length asked, at the rate given,
// with the render callback's sine at its frequency and at its level times the volume.
void TestSoundFile::writesTheSound() {
    QFETCH(int, sampleRate);
    QFETCH(int, seconds);
    QFETCH(double, frequency);
    QFETCH(double, volume);
    QTemporaryDir dir;
    const QString path = dir.filePath("sine.wav");
    // The callback's amplitude is 0.8, so the expected level is 0.8 times volume.
    WriteSoundFile(path.toStdString(), sampleRate, seconds, volume,
                   TSine{frequency, 0.8, sampleRate});
    const TSound sound = ReadBack(path);
    QCOMPARE(sound.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QCOMPARE(sound.info.channels, 1);
    QCOMPARE(sound.info.samplerate, sampleRate);
    // The file must be exactly rate × seconds frames long, e.g. 44100 × 3 = 132300.
    QCOMPARE(sound.info.frames, sf_count_t(sampleRate) * seconds);
    QCOMPARE(sound.samples.size(), std::size_t(sampleRate) * seconds);
    const double found = Frequency(sound.samples, sampleRate);
    // A relative bound of 1e-5 allows only about 0.0044 Hz of error at 440.5 Hz.
    QVERIFY2(std::abs(found / frequency - 1) < 1e-5, qPrintable(QString::number(found)));
    const double level = SineLevel(sound.samples);
    QVERIFY2(std::abs(level - 0.8 * volume) < 1e-3, qPrintable(QString::number(level)));
    // No other entry may remain in the folder after writing.
    QCOMPARE(Entries(dir.path()), QStringList("sine.wav"));
}

// A sine at 1.5 times full scale is clipped at the rails, never wrapped round to the other sign;
// what is not a number becomes silence.
void TestSoundFile::clipsAndSilencesWhatIsBeyondFullScale() {
    QTemporaryDir dir;
    const QString path = dir.filePath("loud.wav");
    WriteSoundFile(path.toStdString(), 8000, 1, 1.0, TSine{100, 1.5, 8000});
    const TSound loud = ReadBack(path);
    // Both rails are ±32767, so the clipped sine is symmetric and never reaches -32768.
    QCOMPARE(*std::max_element(loud.samples.begin(), loud.samples.end()), short(32767));
    QCOMPARE(*std::min_element(loud.samples.begin(), loud.samples.end()), short(-32767));
    for (std::size_t i = 0; i < loud.samples.size(); ++i) {
        const double ideal = std::sin(2 * std::numbers::pi * 100 * static_cast<double>(i) / 8000);
        // Samples where the ideal sine is within 0.01 of zero are skipped, since rounding may give
        // either sign there. Everywhere else the sign must match, which a wrap round would flip.
        if (std::abs(ideal) > 0.01)
            QVERIFY2((loud.samples[i] > 0) == (ideal > 0), qPrintable(QString::number(i)));
    }

    // Even samples are NaN and odd samples are infinity; the check below expects both to come out
    // as 0.
    WriteSoundFile(path.toStdString(), 8000, 1, 1.0, [](std::span<float> block) {
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = i % 2 == 0 ? std::nanf("") : HUGE_VALF;
    });
    const TSound silent = ReadBack(path);
    QVERIFY(
        std::all_of(silent.samples.begin(), silent.samples.end(), [](short s) { return s == 0; }));
}

// Saving over a file replaces it whole, with the old file's permissions; a new file gets the
// umask's.
void TestSoundFile::replacesAFileKeepingItsPermissions() {
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.wav");
    // Under umask 027 a file created with mode 0666 gets 0640. The old mask is restored straight
    // after so it does not affect later steps.
    const mode_t mask = ::umask(027);
    WriteSoundFile(fresh.toStdString(), 8000, 1, 1.0, TSine{100, 0.5, 8000});
    ::umask(mask);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(fresh).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0640));

    const QString old = dir.filePath("old.wav");
    QVERIFY(WriteContents(old, "not a sound"));
    // 0604 is a mode no usual umask produces, so finding it afterwards shows it was carried over
    // from the replaced file.
    QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0604), 0);
    WriteSoundFile(old.toStdString(), 8000, 1, 1.0, TSine{100, 0.5, 8000});
    // 8000 samples is one second at 8000 Hz: the text file has become a readable WAV.
    QCOMPARE(ReadBack(old).samples.size(), std::size_t(8000));
    QCOMPARE(::stat(QFile::encodeName(old).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0604));
    QCOMPARE(Entries(dir.path()), QStringList({"fresh.wav", "old.wav"}));
}

void TestSoundFile::refusesOutOfRange_data() {
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QString>("message");
    // 0 and 61 lie just outside 1 to 60 seconds, and 999 just below the lowest rate.
    QTest::newRow("0 s") << 48000 << 0 << 1.0
                         << QString("The length must be from 1 to 60 seconds; 0 is not.");
    QTest::newRow("61 s") << 48000 << 61 << 1.0
                          << QString("The length must be from 1 to 60 seconds; 61 is not.");
    QTest::newRow("999 Hz") << 999 << 1 << 1.0
                            << QString(
                                   "The sample rate must be from 1000 to 768000 Hz; 999 is not.");
    QTest::newRow("volume 1.5") << 48000 << 1 << 1.5 << QString("The volume must be from 0 to 1.");
    // NaN must be refused with the same message as 1.5.
    QTest::newRow("volume NaN") << 48000 << 1 << double(std::nanf(""))
                                << QString("The volume must be from 0 to 1.");
}

void TestSoundFile::refusesOutOfRange() {
    QFETCH(int, sampleRate);
    QFETCH(int, seconds);
    QFETCH(double, volume);
    QFETCH(QString, message);
    QTemporaryDir dir;
    try {
        WriteSoundFile(dir.filePath("x.wav").toStdString(), sampleRate, seconds, volume,
                       TSine{100, 0.5, 8000});
        // Reached only if nothing was thrown; QFAIL ends the test function.
        QFAIL("not refused");
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString(e.what()), message);
    }
    // A refusal must happen before anything is created in the folder.
    QVERIFY(Entries(dir.path()).isEmpty());
}

void TestSoundFile::aFailingRenderLeavesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("sound.wav");
    QVERIFY(WriteContents(path, "the old sound"));
    // Counts calls so the render throws on its 100th block, after earlier blocks were already
    // written.
    int blocks = 0;
    QVERIFY_THROWS_EXCEPTION(
        std::runtime_error,
        WriteSoundFile(path.toStdString(), 48000, 10, 1.0, [&blocks](std::span<float> block) {
            if (++blocks == 100)
                throw std::runtime_error("render failed");
            std::fill(block.begin(), block.end(), 0.5f);
        }));
    QCOMPARE(Contents(path), QByteArray("the old sound"));
    QCOMPARE(Entries(dir.path()), QStringList("sound.wav"));
}

void TestSoundFile::aMissingFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/sound.wav");
    // Compares the message of the TSoundFileError the save throws when the folder does not exist.
    QCOMPARE(ErrorOf<TSoundFileError>([&] {
                 WriteSoundFile(path.toStdString(), 8000, 1, 1.0, TSine{100, 0.5, 8000});
             }),
             Expected(path, "No such file or directory"));
}

// Nothing can be made in the folder: the save says so and the file there stays as it was.
void TestSoundFile::aFolderWithoutWritePermission() {
    QTemporaryDir dir;
    // The parent stays searchable so the locked folder's contents can still be read and compared.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("locked");
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + "/sound.wav";
    QVERIFY(WriteContents(path, "the old sound"));
    // Without write permission on the folder, no entry can be created, removed or renamed in it.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const auto save = [&] {
        WriteSoundFile(path.toStdString(), 8000, 1, 1.0, TSine{100, 0.5, 8000});
    };
    const std::string message = ErrorWithoutPermission<TSoundFileError>(save);
    // Permission is restored before any comparison, so a failing QCOMPARE, which returns at once,
    // does not leave a folder QTemporaryDir cannot clean up.
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    QCOMPARE(message, Expected(path, "Permission denied"));
    QCOMPARE(Contents(path), QByteArray("the old sound"));
    QCOMPARE(Entries(folder), QStringList("sound.wav"));
}

// Ten seconds do not fit on a 64 KiB disk that holds a one-second sound: the save says so, the
// sound there stays whole, and the space the attempt took is given back.
void TestSoundFile::aFullDisk() {
    if (::geteuid() != 0)
        QSKIP("Mounting a small tmpfs needs root.");
    QTemporaryDir dir;
    const QString folder = dir.filePath("small");
    QVERIFY(QDir().mkdir(folder));
    // Skips, with the errno text, when the small tmpfs could not be mounted on folder.
    const TSmallDisk disk(folder);
    if (!disk.Mounted())
        QSKIP(
            qPrintable(QString("A tmpfs cannot be mounted here: ") + std::strerror(disk.Error())));
    const QString path = folder + "/sound.wav";
    WriteSoundFile(path.toStdString(), 8000, 1, 1.0, TSine{100, 0.5, 8000});
    const QByteArray old = Contents(path);
    // A 44-byte header plus 2 bytes for each of 8000 samples makes 16044 bytes.
    QCOMPARE(old.size(), 44 + 2 * 8000);

    QCOMPARE(ErrorOf<TSoundFileError>([&] {
                 // Ten seconds at 48000 Hz need 960000 bytes of samples, far more than 64 KiB.
                 WriteSoundFile(path.toStdString(), 48000, 10, 1.0, TSine{440, 0.5, 48000});
             }),
             Expected(path, "No space left on device"));
    QCOMPARE(Contents(path), old);
    QCOMPARE(Entries(folder), QStringList("sound.wav"));
    // Three seconds (48 KB) fit once the old sound is gone, so nothing of the failed save is left
    // taking room.
    QVERIFY(QFile::remove(path));
    // 24000 samples take 48000 bytes plus the header, which fits only if the failed attempt
    // released its space.
    WriteSoundFile(path.toStdString(), 8000, 3, 1.0, TSine{200, 0.5, 8000});
    QCOMPARE(ReadBack(path).samples.size(), std::size_t(24000));
}

QTEST_APPLESS_MAIN(TestSoundFile)
#include "tst_soundfile.moc"
