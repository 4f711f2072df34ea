// Plays the tone generator (the table at a pitch) or the line synthesiser (the design itself) on
// the default output of the sound server (PulseAudio, or PipeWire's
// pipewire-pulse). A thread of its own keeps the connection and feeds the stream, so a busy
// interface thread never starves it; nothing on that thread waits for the server, so a server that
// is stopped, killed or not yet started holds up neither the window nor the program's end. No
// call here blocks, and nothing is shown to the user.
#pragma once

#include "signal/LineSynth.h"
#include "signal/ToneGenerator.h"

#include <QObject>
#include <QString>
#include <memory>
#include <thread>

class TSoundLoop;

class TSoundOutput : public QObject {
    Q_OBJECT
public:
    enum class TStatus { Probing, Ready, Unavailable };

    // Starts looking for an output at once; StatusChanged says when it knows.
    explicit TSoundOutput(QObject* parent = nullptr);
    // Returns at once, whatever the sound server does.
    ~TSoundOutput() override;

    // Table, pitch, volume and filter, set from this object's thread while it plays or not.
    TToneGenerator& Generator();
    // The design's lines and the volume, likewise.
    TLineSynth& Synth();
    // Which of the two Listen plays: the design's lines, or the table at the pitch. The other
    // fades out as this one fades in.
    void SetPlaysDesign(bool design);
    bool PlaysDesign() const { return fPlaysDesign; }

    TStatus Status() const { return fStatus; }
    // Why there is no sound, in words for "Listen"; empty unless Unavailable.
    QString UnavailableReason() const { return fReason; }
    // The output's sample rate; 0 until Ready.
    int SampleRate() const { return fSampleRate; }

    // On opens the stream once an output is known and fades in; while none is known, it looks for
    // one again first (Probing). When that fails, or the output fails while playing, Listen goes
    // off and the status is Unavailable with the reason. Off fades out, and the stream closes once
    // the silence has played. The output is looked for again by itself, too, when the server's
    // outputs change.
    void SetListening(bool on);
    bool Listening() const;
    // The stream is open (it stays open a little after Listen off, for the fade to play).
    bool Playing() const;

    // Times the output ran dry since this object was made; and the frames handed to it.
    int Underruns() const;
    // Of those, the ones a busy machine caused rather than this object: its stream thread was run
    // more than a request period late, or the sound server took what was queued faster than it
    // plays, catching up after running late itself.
    int BusyMachineUnderruns() const;
    qint64 FramesWritten() const;

signals:
    void StatusChanged();

private:
    friend class TSoundLoop;
    // From the stream thread, queued: what it found, in answer to the request numbered answers.
    void Report(TStatus status, const QString& reason, int sampleRate, int answers);
    void SwitchOn();

    std::unique_ptr<TSoundLoop> fLoop;
    std::thread fThread;
    TStatus fStatus = TStatus::Probing;
    bool fPlaysDesign = false;
    QString fReason;
    int fSampleRate = 0;
    // Looks for an output asked for from here; reports that answer an earlier one are stale.
    int fRequests = 0;
};
