#include "lab/SoundOutput.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

// The sound server is looked up when the output connects, from PULSE_SERVER: CTest runs
// withoutServer with it pointing nowhere; the other cases start a PulseAudio server of their own
// where pulseaudio is installed, and stop, kill and start it again.
class TestSoundOutput : public QObject {
    Q_OBJECT
private slots:
    void withoutServer();
    void onPrivateServer();
    void comesBack_data();
    void comesBack();
    void followsTheServersOutputs();
    void endsAtOnceWithTheServerStopped();
};

// No server to be reached: the output says so in words, and neither the constructor nor Listen
// waits for anything. Listen looks again, and says why once more when that fails too.
void TestSoundOutput::withoutServer() {
    QVERIFY2(qEnvironmentVariable("PULSE_SERVER").startsWith("unix:/nonexistent"),
             "run by CTest with PULSE_SERVER pointing nowhere");
    TSoundOutput output;
    QSignalSpy changed(&output, &TSoundOutput::StatusChanged);
    QCOMPARE(output.Status(), TSoundOutput::TStatus::Probing);
    QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Unavailable);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(output.UnavailableReason(), "No sound output: no sound server was found.");

    output.SetListening(true);
    QCOMPARE(output.Status(), TSoundOutput::TStatus::Probing);
    QVERIFY(output.UnavailableReason().isEmpty());
    QVERIFY(output.Listening());
    QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Unavailable);
    QCOMPARE(output.UnavailableReason(), "No sound output: no sound server was found.");
    QVERIFY(!output.Listening());
    QVERIFY(!output.Playing());
}

namespace {

QString Find(const char* program) {
    return QStandardPaths::findExecutable(QString::fromLatin1(program));
}

// A PulseAudio server of the test's own in a temporary folder, with one null sink named "lab"
// unless told otherwise; started, stopped and killed as the test says, always at the same socket.
class TPrivateServer {
public:
    explicit TPrivateServer(bool withOutput = true) : fWithOutput(withOutput) {
        for (const char* name : {"XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "HOME"})
            fEnvironment.insert(name, fDir.path());
        fEnvironment.insert("PULSE_SERVER", Server());
        // Everything the test makes from here on looks for this server.
        qputenv("PULSE_SERVER", Server().toUtf8());
    }
    ~TPrivateServer() {
        if (fProcess) {
            Resume(); // a stopped process cannot act on the terminate
            fProcess->terminate();
            fProcess->waitForFinished(5000);
        }
    }

    // Starts it and waits until it takes connections; false, with its output, if it ended.
    bool Start() {
        fProcess = std::make_unique<QProcess>();
        fProcess->setProcessEnvironment(fEnvironment);
        fProcess->setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments = {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" +
                                     Socket()};
        if (fWithOutput)
            arguments << "--load=module-null-sink sink_name=lab";
        fProcess->start(Find("pulseaudio"), arguments);
        if (!QTest::qWaitFor(
                [this] {
                    return QFileInfo::exists(Socket()) || fProcess->state() == QProcess::NotRunning;
                },
                10000) ||
            fProcess->state() == QProcess::NotRunning) {
            qWarning().noquote() << fProcess->readAll();
            return false;
        }
        return true;
    }
    void Stop() { ::kill(static_cast<pid_t>(fProcess->processId()), SIGSTOP); }
    void Resume() { ::kill(static_cast<pid_t>(fProcess->processId()), SIGCONT); }
    // Killed as a crash would end it: the socket file stays, and is removed here so that Start()
    // can wait for the next server's.
    void Kill() {
        fProcess->kill();
        fProcess->waitForFinished(5000);
        QFile::remove(Socket());
    }
    // pactl with these arguments on this server; true if it succeeded.
    bool Pactl(const QStringList& arguments) {
        QProcess pactl;
        pactl.setProcessEnvironment(fEnvironment);
        pactl.start(Find("pactl"), arguments);
        return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit &&
               pactl.exitCode() == 0;
    }

    QString Socket() const { return fDir.filePath("native"); }
    QString Server() const { return "unix:" + Socket(); }

private:
    QTemporaryDir fDir;
    QProcessEnvironment fEnvironment = QProcessEnvironment::systemEnvironment();
    bool fWithOutput;
    std::unique_ptr<QProcess> fProcess;
};

#define SKIP_WITHOUT_PULSEAUDIO()                                                                  \
    do {                                                                                           \
        if (Find("pulseaudio").isEmpty())                                                          \
            QSKIP("pulseaudio is not installed");                                                  \
    } while (false)

// Listen on, and half a second of sound handed to the server after that (a fresh null sink starts
// to play a new stream up to two seconds late).
bool Plays(TSoundOutput& output) {
    output.SetListening(true);
    if (!QTest::qWaitFor([&] { return output.Status() == TSoundOutput::TStatus::Ready; }, 10000))
        return false;
    const qint64 from = output.FramesWritten();
    return QTest::qWaitFor([&] { return output.FramesWritten() >= from + output.SampleRate() / 2; },
                           10000);
}

// Long enough for the output to give up on a server that does not answer, with room to spare.
constexpr int GiveUpMs = 15000;

} // namespace

// A second of Listen and more reaches the server without an underrun, also while this (the
// interface) thread is busy for longer than the stream's buffer; Listen off closes the stream.
void TestSoundOutput::onPrivateServer() {
    SKIP_WITHOUT_PULSEAUDIO();
    TPrivateServer server;
    QVERIFY(server.Start());

    TSoundOutput output;
    QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Ready);
    QVERIFY(output.SampleRate() > 0);
    QVERIFY(Plays(output));

    // This thread busy, without its event loop, for longer than the buffer lasts: fed from here,
    // the stream would run dry. It stays busy until more than the buffer holds has been written
    // meanwhile, which only the stream's own thread can have done, however long that takes on a
    // busy machine.
    const qint64 before = output.FramesWritten();
    const qint64 moreThanTheBuffer = output.SampleRate() / 5; // 200 ms
    const auto fedMeanwhile = [&] { return output.FramesWritten() - before >= moreThanTheBuffer; };
    QElapsedTimer busy;
    busy.start();
    while ((busy.elapsed() < 300 || !fedMeanwhile()) && busy.elapsed() < 10000) {
    }
    QVERIFY2(fedMeanwhile(), qPrintable(QStringLiteral("%1 frames written in %2 ms")
                                            .arg(output.FramesWritten() - before)
                                            .arg(busy.elapsed())));
    QTRY_VERIFY_WITH_TIMEOUT(output.FramesWritten() >= 3 * output.SampleRate() / 2, 5000);
    // No underrun of the program's own making: where a busy machine ran the stream's thread or
    // the server late, the output may run dry as any player's would.
    const auto ownUnderruns = [&] { return output.Underruns() - output.BusyMachineUnderruns(); };
    QCOMPARE(ownUnderruns(), 0);

    output.SetListening(false);
    QTRY_VERIFY(output.Generator().Silent());
    QTRY_VERIFY(!output.Playing());
    QCOMPARE(ownUnderruns(), 0);
    if (output.BusyMachineUnderruns() > 0)
        qInfo("%d underruns where the machine ran the stream's thread or the server late",
              output.BusyMachineUnderruns());
}

// What the server does, and what the output then says; once the server is back, Listen plays
// again without a new output.
enum class TServerFault {
    NotStarted,
    StoppedAtStart,
    Killed,
    StoppedWhilePlaying,
    StoppedAtListen
};
Q_DECLARE_METATYPE(TServerFault)

void TestSoundOutput::comesBack_data() {
    QTest::addColumn<TServerFault>("fault");
    QTest::addColumn<QString>("reason");
    const QString noServer = "No sound output: no sound server was found.";
    const QString noAnswer = "No sound output: the sound server does not answer.";
    QTest::newRow("not yet started") << TServerFault::NotStarted << noServer;
    QTest::newRow("stopped before the output looks") << TServerFault::StoppedAtStart << noAnswer;
    QTest::newRow("killed while playing")
        << TServerFault::Killed << "No sound output: the sound server went away.";
    QTest::newRow("stopped while playing") << TServerFault::StoppedWhilePlaying << noAnswer;
    QTest::newRow("stopped, then Listen") << TServerFault::StoppedAtListen << noAnswer;
}

void TestSoundOutput::comesBack() {
    QFETCH(TServerFault, fault);
    QFETCH(QString, reason);
    SKIP_WITHOUT_PULSEAUDIO();
    TPrivateServer server;
    if (fault != TServerFault::NotStarted)
        QVERIFY(server.Start());
    if (fault == TServerFault::StoppedAtStart)
        server.Stop();

    TSoundOutput output;
    switch (fault) {
    case TServerFault::NotStarted:
    case TServerFault::StoppedAtStart:
        break;
    case TServerFault::Killed:
        QVERIFY(Plays(output));
        server.Kill();
        break;
    case TServerFault::StoppedWhilePlaying:
        QVERIFY(Plays(output));
        server.Stop();
        break;
    case TServerFault::StoppedAtListen:
        QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Ready);
        server.Stop();
        output.SetListening(true);
        break;
    }
    QTRY_COMPARE_WITH_TIMEOUT(output.Status(), TSoundOutput::TStatus::Unavailable, GiveUpMs);
    QCOMPARE(output.UnavailableReason(), reason);
    QVERIFY(!output.Listening());
    QVERIFY(!output.Playing());

    switch (fault) {
    case TServerFault::NotStarted:
        QVERIFY(server.Start());
        break;
    case TServerFault::Killed:
        // Looking again before the server is back says why once more.
        output.SetListening(true);
        QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Unavailable);
        QCOMPARE(output.UnavailableReason(), "No sound output: no sound server was found.");
        QVERIFY(server.Start());
        break;
    default:
        server.Resume();
        break;
    }
    QVERIFY(Plays(output));
    QVERIFY(output.Listening());
    QVERIFY(output.Playing());
}

// A server without any output: unavailable, and ready by itself once an output is added, without
// Listen; unavailable again by itself when it is taken away.
void TestSoundOutput::followsTheServersOutputs() {
    SKIP_WITHOUT_PULSEAUDIO();
    if (Find("pactl").isEmpty())
        QSKIP("pactl (pulseaudio-utils) is not installed");
    TPrivateServer server(false);
    QVERIFY(server.Start());
    TSoundOutput output;
    QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Unavailable);
    QCOMPARE(output.UnavailableReason(), "No sound output: the sound server has no audio device.");

    QVERIFY(server.Pactl({"load-module", "module-null-sink", "sink_name=added", "rate=44100"}));
    QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Ready);
    QCOMPARE(output.SampleRate(), 44100);
    QVERIFY(Plays(output));

    QVERIFY(server.Pactl({"unload-module", "module-null-sink"}));
    QTRY_COMPARE(output.Status(), TSoundOutput::TStatus::Unavailable);
    QVERIFY(!output.Listening());
    QVERIFY(!output.Playing());
}

// With the server stopped while Listen starts its stream, the output ends without waiting for
// the server, before it would have given up on it; the process then ends normally (CTest sees an
// abort at exit as a failure).
void TestSoundOutput::endsAtOnceWithTheServerStopped() {
    SKIP_WITHOUT_PULSEAUDIO();
    TPrivateServer server;
    QVERIFY(server.Start());
    auto output = std::make_unique<TSoundOutput>();
    QTRY_COMPARE(output->Status(), TSoundOutput::TStatus::Ready);
    server.Stop();
    output->SetListening(true);
    QTRY_VERIFY(output->Playing()); // the stream is asked for and not answered
    QElapsedTimer ending;
    ending.start();
    output.reset();
    qInfo("the output ended %lld ms after it was told to", ending.elapsed());
    QVERIFY(ending.elapsed() < 5000);
}

QTEST_GUILESS_MAIN(TestSoundOutput)
#include "tst_soundoutput.moc"
