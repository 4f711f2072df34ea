#include "lab/SoundOutput.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <optional>
#include <pthread.h>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>
#include <pulse/subscribe.h>
#include <pulse/timeval.h>
#include <span>
#include <string>

// Why the lab talks to the sound server through libpulse itself rather than through Qt
// Multimedia's QAudioSink (Qt 6.4), which it used before: Qt keeps one connection to the server for
// the whole process. When the server is not there at the first look, or is killed and not back
// within Qt's one retry three seconds later, Qt never connects again, so sound could only come back
// with a restart of the program. And starting a stream waits inside Qt, without a time limit, for
// the server to answer: with the server stopped (SIGSTOP) that thread could never be woken, and
// when the program ended, Qt freeing its connection under the waiting thread aborted the process.
// Here the stream thread runs PulseAudio's main loop itself, over non-blocking sockets: it never
// waits for the server, gives up on one that does not answer after a few seconds, connects afresh
// whenever asked, and is always joined and torn down in order at the end.

namespace {

using Clock = std::chrono::steady_clock;

// From a sample handed to the server to its being heard, the server's own buffering included:
// long enough to ride out a busy moment of the stream thread or of the server, short enough that
// Listen off and every change are heard at once. Of 100 ms, the server kept 60 ms for the stream,
// which ran dry a few times a minute with both cores busy; of 150 ms it keeps 107, which did not.
constexpr int LatencyMs = 150;
// The smallest top-up the server asks for.
constexpr int RequestMs = 10;
// Frames rendered at a time, at most.
constexpr int ChunkFrames = 512;
// How long the server may take to answer before it counts as not answering. A fresh null sink
// starts to play a new stream up to two seconds late.
constexpr auto AnswerTime = std::chrono::seconds(5);
// After Listen off, the fade's silence plays through the whole buffer before the stream closes.
constexpr auto CloseAfterSilence = std::chrono::milliseconds(2 * LatencyMs);

const char* const NoServer = "No sound output: no sound server was found.";
const char* const NoAnswer = "No sound output: the sound server does not answer.";
const char* const NoDevice = "No sound output: the sound server has no audio device.";
const char* const WentAway = "No sound output: the sound server went away.";
const char* const NoStream = "No sound output: the audio device could not be opened.";
const char* const Failed = "No sound output: the audio device stopped working.";

} // namespace

// Lives on the stream thread, except for the atomics and Wake(), which the interface thread uses.
// Libpulse's callbacks only note what happened; Step(), after each turn of the main loop, acts on
// it.
class TSoundLoop {
public:
    explicit TSoundLoop(TSoundOutput& owner)
        : fOwner(owner), fMainLoop(pa_mainloop_new()),
          fName(QCoreApplication::applicationName().toStdString()) {}
    ~TSoundLoop() { pa_mainloop_free(fMainLoop); }
    TSoundLoop(const TSoundLoop&) = delete;
    TSoundLoop& operator=(const TSoundLoop&) = delete;

    void Run();
    // Interrupts the main loop's wait, from any thread.
    void Wake() { pa_mainloop_wakeup(fMainLoop); }

    TToneGenerator generator;
    TLineSynth synth;
    // Written by the interface thread only.
    std::atomic<bool> listening{false};
    std::atomic<bool> quit{false};
    std::atomic<int> requests{0};
    // Written by the stream thread only.
    std::atomic<bool> playing{false};
    std::atomic<int> underruns{0};
    std::atomic<int> busyMachineUnderruns{0};
    std::atomic<qint64> framesWritten{0};

private:
    void Step();
    int WaitMicroseconds() const;

    void Connect();
    void Disconnect();
    void FollowContext();
    void QueryOutput();
    void Found(int sampleRate);
    void OpenStream();
    void FollowStream();
    void CloseStream();
    void Feed(std::size_t bytes);

    void Drop(const char* reason);
    void Fail(const char* reason);
    void Report(TSoundOutput::TStatus status, const char* reason, int sampleRate);

    static void OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self);
    static void OnSink(pa_context*, const pa_sink_info* info, int eol, void* self);
    static void OnWrite(pa_stream*, std::size_t bytes, void* self);
    static void OnUnderflow(pa_stream*, void* self);

    TSoundOutput& fOwner; // only posted to
    pa_mainloop* const fMainLoop;
    const std::string fName;
    // The line synthesiser's share of a chunk, added to the tone generator's; made once.
    std::array<float, ChunkFrames> fLines{};

    pa_context* fContext = nullptr;
    bool fSubscribed = false; // the context has been ready
    std::optional<Clock::time_point> fContextDeadline;
    int fPendingQueries = 0;
    int fFoundRate = 0;

    // The output is known, at this rate; fHeld: unavailable was reported, nothing opens until
    // asked.
    bool fReady = false;
    int fSampleRate = 0;
    bool fHeld = false;

    pa_stream* fStream = nullptr;
    bool fStreamPlayed = false; // has asked for sound
    std::optional<Clock::time_point> fStreamDeadline;
    std::optional<Clock::time_point> fSilentSince;
    // When the stream was last fed, and how much sound that feed left queued: what tells an
    // underrun a busy machine caused from one of this program's making.
    std::optional<Clock::time_point> fLastFeed;
    std::chrono::microseconds fQueued{0};

    int fAnswers = 0; // the last request seen
    struct TReport {
        TSoundOutput::TStatus status;
        const char* reason;
        int sampleRate;
        int answers;
        bool operator==(const TReport&) const = default;
    };
    std::optional<TReport> fLastReport;
};

void TSoundLoop::Run() {
    pthread_setname_np(pthread_self(), "sound output");
    Connect();
    while (!quit.load()) {
        pa_mainloop_prepare(fMainLoop, WaitMicroseconds());
        pa_mainloop_poll(fMainLoop);
        pa_mainloop_dispatch(fMainLoop);
        Step();
    }
    CloseStream();
    Disconnect();
}

void TSoundLoop::Step() {
    if (const int asked = requests.load(); asked != fAnswers) {
        fAnswers = asked;
        fHeld = false;
        if (!fContext)
            Connect();
        else if (fSubscribed)
            QueryOutput();
        // else still connecting: what comes of it answers
    }
    if (fContext)
        FollowContext();
    if (fStream)
        FollowStream();
    if (fReady && !fHeld && !fStream && listening.load())
        OpenStream();

    const auto now = Clock::now();
    if (fContextDeadline && now >= *fContextDeadline)
        Drop(NoAnswer);
    else if (fStreamDeadline && now >= *fStreamDeadline)
        Drop(NoAnswer);
}

// Until the next deadline; without one, until libpulse or Wake() has something.
int TSoundLoop::WaitMicroseconds() const {
    std::optional<Clock::time_point> next;
    for (const auto& at :
         {fContextDeadline, fStreamDeadline,
          fSilentSince ? std::optional(*fSilentSince + CloseAfterSilence) : std::nullopt})
        if (at && (!next || *at < *next))
            next = at;
    if (!next)
        return -1;
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(*next - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::microseconds::rep>(wait.count(), 0, 1000000));
}

void TSoundLoop::Connect() {
    fContext = pa_context_new(pa_mainloop_get_api(fMainLoop), fName.c_str());
    fSubscribed = false;
    fPendingQueries = 0;
    fContextDeadline = Clock::now() + AnswerTime;
    if (fContext == nullptr ||
        pa_context_connect(fContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Drop(NoServer);
}

// Closes the socket; nothing waits for the server.
void TSoundLoop::Disconnect() {
    if (fContext == nullptr)
        return;
    pa_context_set_subscribe_callback(fContext, nullptr, nullptr);
    pa_context_disconnect(fContext);
    pa_context_unref(fContext);
    fContext = nullptr;
    fContextDeadline.reset();
}

void TSoundLoop::FollowContext() {
    switch (pa_context_get_state(fContext)) {
    case PA_CONTEXT_READY:
        if (!fSubscribed) {
            fSubscribed = true;
            pa_context_set_subscribe_callback(fContext, &TSoundLoop::OnEvent, this);
            if (pa_operation* op = pa_context_subscribe(
                    fContext,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr))
                pa_operation_unref(op);
            QueryOutput();
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        if (fSubscribed)
            Drop(WentAway);
        else
            Drop(pa_context_errno(fContext) == PA_ERR_TIMEOUT ? NoAnswer : NoServer);
        break;
    default: // connecting
        break;
    }
}

// Asks for the default output; OnSink answers. Several may be under way: the last answer stands.
void TSoundLoop::QueryOutput() {
    pa_operation* op =
        pa_context_get_sink_info_by_name(fContext, "@DEFAULT_SINK@", &TSoundLoop::OnSink, this);
    if (op == nullptr)
        return; // the context is failing; FollowContext reports it
    pa_operation_unref(op);
    ++fPendingQueries;
    fContextDeadline = Clock::now() + AnswerTime;
}

void TSoundLoop::OnSink(pa_context*, const pa_sink_info* info, int eol, void* self) {
    auto* loop = static_cast<TSoundLoop*>(self);
    if (info != nullptr) {
        loop->fFoundRate = static_cast<int>(info->sample_spec.rate);
        return;
    }
    // The end of the answer; an error when there is no default output.
    if (--loop->fPendingQueries == 0)
        loop->fContextDeadline.reset();
    loop->Found(eol < 0 ? 0 : loop->fFoundRate);
    loop->fFoundRate = 0;
}

// A new or removed output, or another default: look again.
void TSoundLoop::OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
    const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const int kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER ||
        (facility == PA_SUBSCRIPTION_EVENT_SINK && kind != PA_SUBSCRIPTION_EVENT_CHANGE))
        static_cast<TSoundLoop*>(self)->QueryOutput();
}

void TSoundLoop::Found(int sampleRate) {
    if (sampleRate <= 0) {
        CloseStream();
        fReady = false;
        fHeld = true;
        Report(TSoundOutput::TStatus::Unavailable, NoDevice, 0);
        return;
    }
    fReady = true;
    fHeld = false;
    fSampleRate = sampleRate;
    Report(TSoundOutput::TStatus::Ready, nullptr, sampleRate);
}

// The generator's own format, mono floats at the output's rate; the server converts it.
void TSoundLoop::OpenStream() {
    generator.Prepare(fSampleRate, ChunkFrames);
    synth.Prepare(fSampleRate, ChunkFrames);
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(fSampleRate), 1};
    fStream = pa_stream_new(fContext, "Listen", &format, nullptr);
    if (fStream == nullptr)
        return Fail(NoStream);
    pa_stream_set_write_callback(fStream, &TSoundLoop::OnWrite, this);
    pa_stream_set_underflow_callback(fStream, &TSoundLoop::OnUnderflow, this);
    pa_buffer_attr buffer;
    buffer.maxlength = static_cast<uint32_t>(-1);
    buffer.tlength = static_cast<uint32_t>(pa_usec_to_bytes(LatencyMs * PA_USEC_PER_MSEC, &format));
    buffer.prebuf = static_cast<uint32_t>(-1);
    buffer.minreq = static_cast<uint32_t>(pa_usec_to_bytes(RequestMs * PA_USEC_PER_MSEC, &format));
    buffer.fragsize = static_cast<uint32_t>(-1);
    // Latency as a whole, the server's own buffering included.
    if (pa_stream_connect_playback(fStream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0)
        return Fail(NoStream);
    fStreamPlayed = false;
    fStreamDeadline = Clock::now() + AnswerTime;
    fSilentSince.reset();
    playing.store(true);
}

void TSoundLoop::FollowStream() {
    const pa_stream_state_t state = pa_stream_get_state(fStream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED)
        return Fail(fStreamPlayed ? Failed : NoStream);
    // Off, and the silence after the fade has been heard through the whole buffer: close.
    if (!listening.load() && generator.Silent() && synth.Silent()) {
        if (!fSilentSince)
            fSilentSince = Clock::now();
        else if (Clock::now() - *fSilentSince >= CloseAfterSilence)
            CloseStream();
    } else {
        fSilentSince.reset();
    }
}

void TSoundLoop::CloseStream() {
    if (fStream == nullptr)
        return;
    pa_stream_set_write_callback(fStream, nullptr, nullptr);
    pa_stream_set_underflow_callback(fStream, nullptr, nullptr);
    pa_stream_disconnect(fStream);
    pa_stream_unref(fStream);
    fStream = nullptr;
    fStreamDeadline.reset();
    fSilentSince.reset();
    playing.store(false);
}

// The server has room for bytes more. Rendered straight into its buffer; while it keeps asking,
// it answers.
void TSoundLoop::OnWrite(pa_stream*, std::size_t bytes, void* self) {
    static_cast<TSoundLoop*>(self)->Feed(bytes);
}

void TSoundLoop::Feed(std::size_t bytes) {
    fStreamPlayed = true;
    fStreamDeadline = Clock::now() + AnswerTime;
    while (bytes >= sizeof(float)) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(fStream, &data, &size) < 0 || data == nullptr)
            return;
        const std::size_t frames = std::min(size, bytes) / sizeof(float);
        if (frames == 0) {
            pa_stream_cancel_write(fStream);
            return;
        }
        auto* out = static_cast<float*>(data);
        for (std::size_t done = 0; done < frames;) {
            const std::size_t n = std::min<std::size_t>(ChunkFrames, frames - done);
            const std::span<float> block(out + done, n);
            generator.Process(block);
            synth.Process(std::span<float>(fLines.data(), n));
            for (std::size_t i = 0; i < n; ++i)
                block[i] = std::clamp(block[i] + fLines[i], -1.0f, 1.0f);
            done += n;
        }
        if (pa_stream_write(fStream, data, frames * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE) <
            0)
            return;
        framesWritten.fetch_add(static_cast<qint64>(frames));
        bytes -= frames * sizeof(float);
    }
    fLastFeed = Clock::now();
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(fStream);
    const std::size_t room = pa_stream_writable_size(fStream);
    if (granted != nullptr && room != static_cast<std::size_t>(-1) && room <= granted->tlength)
        fQueued = std::chrono::microseconds(
            pa_bytes_to_usec(granted->tlength - room, pa_stream_get_sample_spec(fStream)));
}

void TSoundLoop::OnUnderflow(pa_stream*, void* self) {
    auto& loop = *static_cast<TSoundLoop*>(self);
    loop.underruns.fetch_add(1);
    // This thread was run more than a request period late, or the server took what was queued
    // faster than it plays, catching up after running late itself.
    if (loop.fLastFeed) {
        const auto since = Clock::now() - *loop.fLastFeed;
        if (since > 2 * std::chrono::milliseconds(RequestMs) || since < loop.fQueued)
            loop.busyMachineUnderruns.fetch_add(1);
    }
}

// The server is gone or does not answer: everything goes, and the next request connects afresh.
void TSoundLoop::Drop(const char* reason) {
    CloseStream();
    Disconnect();
    fReady = false;
    fHeld = true;
    Report(TSoundOutput::TStatus::Unavailable, reason, 0);
}

// The stream failed on a working connection: it goes, the connection stays.
void TSoundLoop::Fail(const char* reason) {
    CloseStream();
    fHeld = true;
    Report(TSoundOutput::TStatus::Unavailable, reason, 0);
}

void TSoundLoop::Report(TSoundOutput::TStatus status, const char* reason, int sampleRate) {
    const TReport report{status, reason, sampleRate, fAnswers};
    if (fLastReport == report)
        return;
    fLastReport = report;
    QMetaObject::invokeMethod(
        &fOwner,
        [owner = &fOwner, status, text = QString::fromUtf8(reason), sampleRate,
         answers = fAnswers] { owner->Report(status, text, sampleRate, answers); },
        Qt::QueuedConnection);
}

TSoundOutput::TSoundOutput(QObject* parent)
    : QObject(parent), fLoop(std::make_unique<TSoundLoop>(*this)) {
    fThread = std::thread([loop = fLoop.get()] { loop->Run(); });
}

TSoundOutput::~TSoundOutput() {
    fLoop->quit.store(true);
    fLoop->Wake();
    fThread.join();
}

TToneGenerator& TSoundOutput::Generator() {
    return fLoop->generator;
}

TLineSynth& TSoundOutput::Synth() {
    return fLoop->synth;
}

void TSoundOutput::SetPlaysDesign(bool design) {
    fPlaysDesign = design;
    SwitchOn();
}

void TSoundOutput::SwitchOn() {
    const bool on = fLoop->listening.load();
    fLoop->generator.SetOn(on && !fPlaysDesign);
    fLoop->synth.SetOn(on && fPlaysDesign);
}

void TSoundOutput::SetListening(bool on) {
    fLoop->listening.store(on);
    SwitchOn();
    if (on && fStatus == TStatus::Unavailable) {
        fLoop->requests.store(++fRequests);
        fStatus = TStatus::Probing;
        fReason.clear();
        fSampleRate = 0;
        emit StatusChanged();
    }
    fLoop->Wake();
}

bool TSoundOutput::Listening() const {
    return fLoop->listening.load();
}
bool TSoundOutput::Playing() const {
    return fLoop->playing.load();
}
int TSoundOutput::Underruns() const {
    return fLoop->underruns.load();
}
int TSoundOutput::BusyMachineUnderruns() const {
    return fLoop->busyMachineUnderruns.load();
}
qint64 TSoundOutput::FramesWritten() const {
    return fLoop->framesWritten.load();
}

// A report that answers an earlier request is stale: the stream thread is looking again.
void TSoundOutput::Report(TStatus status, const QString& reason, int sampleRate, int answers) {
    if (answers != fRequests)
        return;
    if (status == TStatus::Unavailable) {
        fLoop->listening.store(false);
        SwitchOn();
    }
    fStatus = status;
    fReason = reason;
    fSampleRate = sampleRate;
    emit StatusChanged();
}
