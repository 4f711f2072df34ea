// What Listen costs, alone and while the main window works: the window idle and stepping at 100
// steps a second on a chart 10,000 points wide and kept nearly full (9,000 points and more; it
// is refilled every 10 s, since Auto Clear empties it at 10,001), each without sound and with the
// signal lab open beside it, playing SQR through the filter. Prints steps per second, the share of
// one core the process uses in each run, and the sound's underruns. A plain Qt program on the
// offscreen platform; it plays on the default sound output, so run it where one exists.
//
// With --designer, the lab as a designer instead: the analysis's time for each step of a dragged
// cutoff slider, Listen's share of a core and its underruns playing designs clocked at 1 MHz and
// 100 MHz, and the time from checking Listen to the first sound; with --pipe FIFO (a PulseAudio
// pipe sink's, on the system clock) that time is to the first sound out of the sink, else to the
// first frames handed to the output.
#include "lab/Designer.h"
#include "lab/LabWindow.h"
#include "lab/SignalLab.h"
#include "lab/SoundOutput.h"
#include "ui/CheckBox.h"
#include "ui/IntervalTimer.h"
#include "ui/RadioButton.h"
#include "ui/TrackBar.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void RunEventLoopFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct TMeasured {
    double stepsPerSecond;
    double cpuPercent;
};

// Fills the chart to 9,000 points of the current table, as 9,000 presses of "+1" would.
void Refill(TForm1& form) {
    form.btnClearChartClick(form.btnClearChart);
    for (int i = 0; i < 9000; ++i)
        form.Button1Click(form.Button1);
}

TMeasured Run(TForm1& form, long long& steps, bool stepping, double seconds) {
    // 1,000 steps from 9,000 points reach the chart's 10,000.
    constexpr double RefillSeconds = 10;
    const long long stepsBefore = steps;
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (double left = seconds; left > 0; left -= RefillSeconds) {
        if (stepping)
            Refill(form);
        form.cbAuto->SetChecked(stepping);
        RunEventLoopFor(std::min(left, RefillSeconds));
        form.cbAuto->SetChecked(false);
    }
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    return {double(steps - stepsBefore) / elapsed, 100 * (CpuSeconds() - cpuBefore) / elapsed};
}

// Reads a pipe sink's FIFO as it is written, and notes when the first sample that is not
// silence comes out of it.
class TPipeListener {
public:
    explicit TPipeListener(const QString& path)
        : fFd(open(path.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK)) {
        if (fFd >= 0)
            fThread = std::thread([this] { Read(); });
    }
    ~TPipeListener() {
        fRunning = false;
        if (fThread.joinable())
            fThread.join();
        if (fFd >= 0)
            close(fFd);
    }
    bool Open() const { return fFd >= 0; }
    // Forget what was heard; the next loud sample's time is taken.
    void Arm() { fHeardAt.store(-1); }
    qint64 HeardAtNs() const { return fHeardAt.load(); }

private:
    void Read() {
        std::vector<qint16> samples(8192);
        while (fRunning) {
            const ssize_t bytes = read(fFd, samples.data(), samples.size() * sizeof(qint16));
            if (bytes <= 0) {
                usleep(500);
                continue;
            }
            const auto count = static_cast<std::size_t>(bytes) / sizeof(qint16);
            for (std::size_t i = 0; i < count; ++i)
                if (std::abs(samples[i]) > 32 && fHeardAt.load() < 0)
                    fHeardAt.store(Clock.nsecsElapsed());
        }
    }

public:
    static QElapsedTimer Clock;

private:
    int fFd;
    std::atomic<bool> fRunning{true};
    std::atomic<qint64> fHeardAt{-1};
    std::thread fThread;
};
QElapsedTimer TPipeListener::Clock;

TDesign DesignAt(double clockHz, int tableBits, int dacBits, int accumulatorBits, double outputHz) {
    TDesignFields fields;
    fields.tableLength = std::uint64_t{1} << tableBits;
    fields.dacBits = dacBits;
    fields.accumulatorBits = accumulatorBits;
    fields.clockHz = clockHz;
    fields.tuningWord = TDesign::NearestTuningWord(outputHz, clockHz, accumulatorBits);
    fields.filterCutoffHz = 0.1 * clockHz;
    return TDesign(fields);
}

int RunDesigner(TLabWindow& lab, double seconds, const QString& pipe) {
    // Read from the start, so that the pipe never fills.
    TPipeListener listener(pipe);
    TPipeListener::Clock.start();
    TSoundOutput& sound = lab.Sound();
    auto* cutoff = lab.findChild<QSlider*>(QStringLiteral("Filter cutoff"));
    auto* listen = lab.findChild<QCheckBox*>(QStringLiteral("Listen"));
    struct TCase {
        const char* name;
        TDesign design;
    };
    const TCase cases[] = {
        {"1 MHz: 24-bit accumulator, 1024 x 10-bit SIN, 1 kHz", DesignAt(1e6, 10, 10, 24, 1000)},
        {"100 MHz: 48-bit accumulator, 4096 x 16-bit SIN, 1 kHz", DesignAt(1e8, 12, 16, 48, 1000)},
        {"100 MHz: 32-bit accumulator, 4096 x 12-bit SIN, 10.7 MHz",
         DesignAt(1e8, 12, 12, 32, 10.7e6)},
        // An odd tuning word: lines 0.49 Hz apart, the bank full.
        {"32 kHz: 16-bit accumulator, 32 x 4-bit SIN, M = 2049",
         DesignAt(32000, 5, 4, 16, 1000.5)}};

    std::printf("analysis while the cutoff slider is dragged (46 steps), ms per step:\n");
    for (const TCase& c : cases) {
        lab.Designer().SetDesign(c.design);
        lab.AnalyseNow();
        std::vector<double> ms;
        for (int value = cutoff->minimum(); value <= cutoff->maximum(); ++value) {
            QElapsedTimer timer;
            timer.start();
            cutoff->setValue(value);
            lab.AnalyseNow();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (const double m : ms)
            sum += m;
        std::printf("  %-62s mean %.2f  median %.2f  max %.2f\n", c.name, sum / double(ms.size()),
                    ms[ms.size() / 2], ms.back());
    }

    std::printf("Listen, %.0f s each, %d Hz output:\n", seconds, sound.SampleRate());
    for (const TCase& c : cases) {
        lab.Designer().SetDesign(c.design);
        lab.AnalyseNow();
        const int underruns = sound.Underruns();
        listen->setChecked(true);
        const double cpuBefore = CpuSeconds();
        QElapsedTimer wall;
        wall.start();
        RunEventLoopFor(seconds);
        const double cpu = 100 * (CpuSeconds() - cpuBefore) / (double(wall.nsecsElapsed()) / 1e9);
        listen->setChecked(false);
        std::printf("  %-62s lines %4zu  cpu=%.1f%%  underruns=%d\n", c.name,
                    lab.SoundLines().count, cpu, sound.Underruns() - underruns);
        RunEventLoopFor(0.5);
    }

    std::printf("from Listen to sound (%s), ms:",
                listener.Open() ? "out of the pipe sink" : "to the first frames written");
    std::fflush(stdout);
    lab.Designer().SetDesign(cases[0].design);
    lab.AnalyseNow();
    for (int i = 0; i < 10; ++i) {
        RunEventLoopFor(1.0); // the stream closes after Listen off's fade and silence
        listener.Arm();
        const qint64 frames = sound.FramesWritten();
        const qint64 at = TPipeListener::Clock.nsecsElapsed();
        listen->setChecked(true);
        while (listener.Open() ? listener.HeardAtNs() < 0 : sound.FramesWritten() == frames)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const qint64 heard =
            listener.Open() ? listener.HeardAtNs() : TPipeListener::Clock.nsecsElapsed();
        std::printf(" %.0f", double(heard - at) / 1e6);
        std::fflush(stdout);
        listen->setChecked(false);
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    double seconds = 60;
    bool designer = false;
    QString pipe;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--seconds") && i + 1 < arguments.size())
            seconds = arguments[i + 1].toDouble();
        if (arguments[i] == QLatin1String("--pipe") && i + 1 < arguments.size())
            pipe = arguments[i + 1];
        if (arguments[i] == QLatin1String("--designer"))
            designer = true;
    }

    TForm1 form;
    form.show();
    while (!form.windowHandle() || !form.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    auto* lab = new TSignalLab(form);
    lab->Toggle();
    TSoundOutput& sound = lab->Window()->Sound();
    while (sound.Status() == TSoundOutput::TStatus::Probing)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (sound.Status() != TSoundOutput::TStatus::Ready) {
        std::printf("%s\n", qPrintable(sound.UnavailableReason()));
        return 1;
    }
    if (designer)
        return RunDesigner(*lab->Window(), seconds, pipe);
    const auto labCheckBox = [lab](const char* name) {
        return lab->Window()->findChild<QCheckBox*>(QString::fromLatin1(name));
    };
    // As a user does: SQR in the main window, which the lab follows, its filter at 0.1.
    form.rbSqr->setChecked(true);
    labCheckBox("Through the filter")->setChecked(true);
    form.TrackBar2->SetPosition(10000);
    form.TrackBar1->SetPosition(491); // 10 ms: 100 steps a second
    long long steps = 0;
    auto step = form.Timer1->OnTimer;
    form.Timer1->OnTimer = [&steps, step](QObject* Sender) {
        ++steps;
        step(Sender);
    };

    std::printf("each run %.0f s, width 10000, 9000 points and more, %d Hz output\n", seconds,
                sound.SampleRate());
    std::fflush(stdout);
    const TMeasured idle = Run(form, steps, false, seconds);
    const TMeasured quiet = Run(form, steps, true, seconds);

    labCheckBox("Listen")->setChecked(true);
    const TMeasured alone = Run(form, steps, false, seconds);
    const int underrunsAlone = sound.Underruns();
    const qint64 framesBefore = sound.FramesWritten();
    const TMeasured listening = Run(form, steps, true, seconds);
    const qint64 frames = sound.FramesWritten() - framesBefore;
    labCheckBox("Listen")->setChecked(false);

    std::printf("window idle:              cpu=%.1f%%\n", idle.cpuPercent);
    std::printf("window idle, Listen:      cpu=%.1f%% underruns=%d\n", alone.cpuPercent,
                underrunsAlone);
    std::printf("stepping:                 steps/s=%.1f cpu=%.1f%%\n", quiet.stepsPerSecond,
                quiet.cpuPercent);
    std::printf("stepping, Listen:         steps/s=%.1f cpu=%.1f%% underruns=%d sound=%.2f s\n",
                listening.stepsPerSecond, listening.cpuPercent, sound.Underruns() - underrunsAlone,
                double(frames) / sound.SampleRate());
    return 0;
}
