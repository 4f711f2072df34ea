"""The signal lab beside the real window, under a window manager (openbox): F2 and the chart's menu
open it, F2 hides it, it closes with the main window, a screen reader finds every control, and
Listen plays the working table on a PulseAudio server of the test's own, recorded from its null
sink's monitor and analysed. The server is stopped and killed as servers are: the program still
closes at once, and Listen plays again once a server runs. Asked for, a pipe sink records Listen
without a gap under load on every core."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import numpy

from test_chart_menu import PopupMenus
from wawe_e2e import Program, desktop, wait_for, xdotool

LAB_TITLE = "Signal lab"
RATE = 48000  # what the recording is made at; the server resamples to it
SINK = "lab"


def setUpModule():
    desktop(window_manager=True)


class PulseServer:
    """pulseaudio with one sink named "lab", in a folder of its own, reached through PULSE_SERVER by
    everything this process starts; as root it warns and runs. The sink is a null sink, or with
    pipe=True a pipe sink that writes what it plays, in real time, to the FIFO `self.fifo`. It can
    be stopped, killed and started again at the same socket."""

    def __init__(self, pipe=False):
        self.folder = tempfile.mkdtemp(prefix="wawe-pulse-")
        self.socket = os.path.join(self.folder, "native")
        self.fifo = os.path.join(self.folder, "sound") if pipe else None
        self.log = tempfile.TemporaryFile()
        self.process = None
        self.start()
        os.environ["PULSE_SERVER"] = f"unix:{self.socket}"

    def start(self):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.folder, PULSE_RUNTIME_PATH=self.folder,
                   HOME=self.folder)
        if self.fifo:
            sink = (f"--load=module-pipe-sink sink_name={SINK} file={self.fifo} format=s16le "
                    f"rate={RATE} channels=1 use_system_clock_for_timing=yes")
        else:
            sink = f"--load=module-null-sink sink_name={SINK}"
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}", sink],
            env=env, stdout=self.log, stderr=self.log)
        wait_for(lambda: os.path.exists(self.socket) or self.process.poll() is not None,
                 "the sound server's socket")
        if self.process.poll() is not None:
            self.log.seek(0)
            raise AssertionError(f"pulseaudio ended: {self.log.read().decode(errors='replace')}")

    def stop(self):
        """Stops the server as `kill -STOP` does: its socket stays, and nothing answers."""
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def kill(self):
        """Kills the server as a crash ends it. Its socket file stays; it goes here, so that
        start() can wait for the next one's."""
        self.process.kill()
        self.process.wait(timeout=10)
        os.remove(self.socket)

    def close(self):
        os.environ.pop("PULSE_SERVER", None)
        self.resume()
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class Recorder:
    """parec on the null sink's monitor, read as it arrives: the samples, and for each when it was
    played. The monitor delivers nothing while nothing plays."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "-d", f"{SINK}.monitor", "--latency-msec=20", "--format=s16le",
             f"--rate={RATE}", "--channels=1", "--raw"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.lock = threading.Lock()
        self.chunks = []
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while chunk := self.process.stdout.read1(4096):
            with self.lock:
                self.chunks.append((time.monotonic(), chunk))

    def samples(self):
        """(samples in -1..1, when each one was played, at the latest). The sink plays its
        samples one after another at RATE, and a chunk arrives after its last sample was played:
        each chunk bounds the time of every sample up to its end by its arrival less the samples
        between. The earliest of those bounds is kept, from whichever later chunk the reader took
        up most promptly, so a reader kept waiting on a busy machine makes no sample seem later
        than it was played."""
        with self.lock:
            chunks = list(self.chunks)
        if not chunks:
            return numpy.zeros(0), numpy.zeros(0)
        # A chunk may end inside a sample; the bytes are joined before they are split.
        data = b"".join(chunk for _, chunk in chunks)
        values = numpy.frombuffer(data[:len(data) // 2 * 2], dtype="<i2") / 32768.0
        # The samples complete at the end of each chunk, and the bound each chunk gives sample
        # k: its arrival less the samples after k, which is bound[j] + k / RATE.
        ends = numpy.cumsum([len(chunk) for _, chunk in chunks]) // 2
        bound = numpy.array([t for t, _ in chunks]) - (ends - 1) / RATE
        earliest_from = numpy.minimum.accumulate(bound[::-1])[::-1]
        index = numpy.arange(len(values))
        first_chunk = numpy.searchsorted(ends, index, side="right")
        return values, earliest_from[first_chunk] + index / RATE

    def close(self):
        # An interrupt lets parec hand over what it has; a TERM loses it.
        self.process.send_signal(2)
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.thread.join(timeout=5)


# How Listen's description begins while no sound output is known.
NO_OUTPUT_YET = ("Looking for a sound output", "No sound output")

# Anything this loud is sound; the generator's silence is exact zeros.
SOUND = 1e-3
# Silence this long inside a tone is a dropout: the tones recorded here pass through zero in
# less than a sample.
DROPOUT = 3
# What is left out either side of a dropout, where the server's resampler still rings.
DROPOUT_MARGIN = RATE // 100


def uninterrupted(values, start):
    """The stretches of values from start on between dropouts, as (begin, end) index pairs; the
    last one ends with the recording so far."""
    quiet = numpy.abs(values[start:]) <= SOUND
    runs = numpy.ones(max(0, len(quiet) - DROPOUT + 1), dtype=bool)
    for i in range(DROPOUT):
        runs &= quiet[i:len(quiet) - DROPOUT + 1 + i]
    # Where DROPOUT quiet samples begin; each dropout is a run of such places.
    places = numpy.flatnonzero(runs) + start
    firsts = places[numpy.diff(places, prepend=-2) > 1]
    lasts = places[numpy.diff(places, append=len(values) + 2) > 1]
    begin = start
    for first, last in zip(firsts, lasts):
        yield begin, first - DROPOUT_MARGIN
        begin = last + DROPOUT + DROPOUT_MARGIN
    yield begin, len(values)


def levels(samples, fundamental_guess, harmonics):
    """The measured fundamental in hertz, and harmonics 1..harmonics in dB relative to it."""
    window = numpy.hanning(len(samples))
    padded = 8 * len(samples)  # an eighth of a hertz per bin at one second
    spectrum = numpy.abs(numpy.fft.rfft(samples * window, padded))
    hertz_per_bin = RATE / padded

    def peak(around, width):
        low, high = int((around - width) / hertz_per_bin), int((around + width) / hertz_per_bin)
        index = low + int(numpy.argmax(spectrum[low:high + 1]))
        return index, spectrum[index]

    index, height = peak(fundamental_guess, 0.05 * fundamental_guess)
    fundamental = index * hertz_per_bin
    result = [0.0]
    for m in range(2, harmonics + 1):
        result.append(20 * numpy.log10(max(peak(m * fundamental, 5)[1], 1e-12) / height))
    return fundamental, result


class LabTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("pulseaudio") is None or shutil.which("parec") is None:
            raise unittest.SkipTest("pulseaudio and parec (pulseaudio-utils) are not installed")
        cls.server = PulseServer()

    @classmethod
    def tearDownClass(cls):
        cls.server.close()

    def setUp(self):
        self.program = Program()
        self.addCleanup(self.program.close)

    def lab_windows(self):
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{LAB_TITLE}$"],
                              capture_output=True, text=True).stdout.split()

    def open_lab(self):
        p = self.program
        p.key("F2")
        wait_for(lambda: self.lab_windows(), "the lab to be shown")
        return wait_for(lambda: p.accessible_window(LAB_TITLE), "the lab on the accessibility bus")

    def lab_control(self, role, name):
        return self.program.find(role, name, self.program.accessible_window(LAB_TITLE))

    def listen(self):
        """The lab's "Listen", once the lab has found the sound output."""
        listen = self.lab_control("check box", "Listen")
        wait_for(lambda: not listen.description.startswith(NO_OUTPUT_YET),
                 f"a sound output (Listen says {listen.description!r})")
        return listen

    def record(self, seconds=1.0, settle=0.5, known=True):
        """Switches Listen on and returns `seconds` of what the sink plays, from `settle` seconds
        after the sound began (past the fade-in and any late start of the sink) or later: the
        first stretch that long without a dropout, where the stream ran dry on a busy machine and
        the sink played silence in its place. known: the lab has found the sound output already;
        otherwise checking Listen looks for it."""
        recorder = Recorder()
        self.addCleanup(recorder.close)
        (self.listen() if known else self.lab_control("check box", "Listen")).act("Toggle")
        length = int(seconds * RATE)

        def enough():
            values, _ = recorder.samples()
            sound = numpy.flatnonzero(numpy.abs(values) > SOUND)
            if not len(sound):
                return None
            start = sound[0] + int(settle * RATE)
            for dropouts, (begin, end) in enumerate(uninterrupted(values, start)):
                if end - begin >= length:
                    return values[begin:begin + length], dropouts
            return None

        sound, dropouts = wait_for(enough, f"{seconds:g} s of sound without a dropout, "
                                   f"{settle:g} s after it began")
        if dropouts:
            print(f"\n{dropouts} dropouts before {seconds:g} s of sound without one")
        return recorder, sound

    def silence_after_listen_off(self, recorder):
        """Switches Listen off and returns how long after that the sound ended, in seconds."""
        listen = self.lab_control("check box", "Listen")
        # Timed from the toggle itself: finding the control on the accessibility bus takes a
        # while of its own on a busy machine.
        off = time.monotonic()
        listen.act("Toggle")
        print(f"\nthe call that switched Listen off took {(time.monotonic() - off) * 1000:.0f} ms")

        # Listen off plays its fade and then nothing; wait for half a second of that.
        def quiet_for_half_a_second():
            values, times = recorder.samples()
            loud = numpy.flatnonzero(numpy.abs(values) > SOUND)
            return len(loud) and times[-1] - times[loud[-1]] > 0.5 and times[loud[-1]]

        return wait_for(quiet_for_half_a_second, "silence after Listen off") - off

    def test_f2_opens_the_lab_with_every_control_named_and_hides_it(self):
        """F2 in the main window shows the lab; a screen reader finds each control by its name and
        reads the strongest lines from the spectrum's description; with the lab open the space bar still
        toggles stepping in the main window, and F2 there hides the lab again."""
        p = self.program
        lab = self.open_lab()
        for role, name in [("check box", "Listen"), ("check box", "Through the filter"),
                           ("slider", "Filter cutoff"), ("slider", "Pitch"),
                           ("slider", "Volume"), ("chart", "Spectrum"),
                           ("chart", "Output"), ("chart", "Table"),
                           ("check box", "Follow the main window"),
                           ("push button", "Copy generator as C")]:
            p.find(role, name, lab)
        lines = p.find("chart", "Spectrum", lab).description
        self.assertIn("0.39 Hz fundamental 0.0 dBc", lines)
        self.assertEqual(p.find("slider", "Pitch", lab).value, 220)
        labels = [c.name for c in p.controls("label", lab)]
        self.assertIn("Step rate for the pitch: 56,320 steps a second for 220 Hz", labels)

        xdotool("windowactivate", "--sync", p.window)
        p.key("space")
        wait_for(lambda: p.check_box("START  AUTO").checked, "stepping to start")
        wait_for(lambda: any(c.name.startswith("Output frequency: 0.39 Hz")
                             for c in p.controls("label", lab)),
                 "the lab to show the output frequency while stepping runs")
        p.key("F2")
        wait_for(lambda: not self.lab_windows(), "the lab to be hidden")
        self.assertTrue(p.check_box("START  AUTO").checked)

    def test_chart_menu_entry_opens_the_lab(self):
        """"Signal lab…", the chart menu's last entry, chosen with the keyboard, opens the lab."""
        p = self.program
        menus = PopupMenus()
        self.addCleanup(menus.close)
        p.click(p.chart().centre, button=3)
        menu = menus.next("the chart's menu to open")
        self.assertEqual(menu[menu.childCount - 1].name, "Signal lab…")
        p.key("Up", "Return")
        wait_for(lambda: self.lab_windows(), "the lab to be shown")

    def test_closing_the_main_window_with_the_lab_open_ends_the_program_with_status_0(self):
        """openbox's close of the main window (Alt+F4) while the lab is open ends the program."""
        p = self.program
        self.open_lab()
        xdotool("windowactivate", "--sync", p.window)
        p.key("alt+F4")
        self.assertEqual(p.wait_for_exit(), 0, p.output())

    def test_closing_with_the_sound_server_stopped_ends_with_status_0_within_a_second(self):
        """With the sound server stopped (SIGSTOP), Listen on, then openbox's close of the main
        window (Alt+F4): the program ends by itself with status 0 within a second of the key,
        although the server never answers."""
        p = self.program
        self.open_lab()
        listen = self.listen()
        self.server.stop()
        self.addCleanup(self.server.resume)
        listen.act("Toggle")
        wait_for(lambda: listen.checked, "Listen to be checked")
        xdotool("windowactivate", "--sync", p.window)
        pressed = time.monotonic()
        p.key("alt+F4")
        status = p.wait_for_exit()
        closed_after = time.monotonic() - pressed
        print(f"\nclosed {closed_after * 1000:.0f} ms after Alt+F4 with the server stopped")
        self.assertEqual(status, 0, p.output())
        self.assertLess(closed_after, 1.0)

    def test_listen_plays_again_once_a_killed_server_runs_again(self):
        """The sound server killed while the lab is open: Listen stays usable and says that there
        is no sound output; once a server runs again, checking Listen plays, and the program was
        not started again."""
        self.open_lab()
        listen = self.listen()
        self.server.kill()
        self.addCleanup(lambda: self.server.process.poll() is None or self.server.start())
        wait_for(lambda: listen.description.startswith("No sound output"),
                 f"Listen to say that there is no sound output (it says {listen.description!r})")
        self.assertTrue(listen.enabled)
        self.server.start()
        _, sound = self.record(known=False)
        fundamental, _ = levels(sound, 220, 2)
        self.assertLess(abs(fundamental - 220) / 220, 0.005)

    def test_listen_plays_sqr_with_odd_harmonics_only_and_stops_at_once(self):
        """SQR at 220 Hz: the recorded fundamental is the pitch, the even harmonics lie at least
        30 dB below the odd ones, and Listen off is silent within 0.2 s."""
        p = self.program
        p.click(p.radio("SQR"))
        wait_for(lambda: p.radio("SQR").checked, "SQR to be chosen")
        self.open_lab()
        recorder, sound = self.record()
        fundamental, harmonics = levels(sound, 220, 8)
        print(f"\nSQR: fundamental {fundamental:.2f} Hz, harmonics 2..8 "
              f"{', '.join(f'{h:.1f}' for h in harmonics[1:])} dB")
        self.assertLess(abs(fundamental - 220) / 220, 0.005)
        odd, even = harmonics[0::2], harmonics[1::2]
        self.assertLess(max(even), min(odd) - 30, f"odd {odd}, even {even}")

        silent_after = self.silence_after_listen_off(recorder)
        print(f"silent {silent_after * 1000:.0f} ms after Listen off")
        self.assertLess(silent_after, 0.2)

    def test_sin_through_the_filter_has_no_second_or_third_harmonic(self):
        """SIN through the filter at a cutoff of 0.1 of the step rate: the fundamental is the pitch,
        the second and third harmonics lie below -40 dB."""
        self.open_lab()
        self.lab_control("slider", "Filter cutoff").set_value(10)
        through = self.lab_control("check box", "Through the filter")
        through.act("Toggle")
        wait_for(lambda: through.checked, "Through the filter to be checked")
        _, sound = self.record()
        fundamental, harmonics = levels(sound, 220, 3)
        print(f"\nSIN through the filter: fundamental {fundamental:.2f} Hz, harmonics 2, 3 "
              f"{harmonics[1]:.1f}, {harmonics[2]:.1f} dB")
        self.assertLess(abs(fundamental - 220) / 220, 0.005)
        self.assertLess(harmonics[1], -40)
        self.assertLess(harmonics[2], -40)


class PipeRecorder:
    """Everything a pipe sink plays, read from its FIFO as the server writes it there in real time
    (silence too, while nothing plays)."""

    def __init__(self, fifo):
        # The server holds the FIFO open for writing: this open does not wait.
        self.file = open(fifo, "rb", buffering=0)
        self.lock = threading.Lock()
        self.data = bytearray()
        self.reading = True
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while self.reading and (chunk := self.file.read(65536)):
            with self.lock:
                self.data += chunk

    def samples(self, start=0):
        """The samples from the start'th on, in -1..1."""
        with self.lock:
            data = bytes(self.data[2 * start:len(self.data) // 2 * 2])
        return numpy.frombuffer(data, dtype="<i2") / 32768.0

    def count(self):
        with self.lock:
            return len(self.data) // 2

    def close(self):
        self.reading = False
        self.thread.join(timeout=5)
        self.file.close()


def gaps(samples, shortest=RATE // 1000):
    """The silences inside samples at least `shortest` samples long (a millisecond unless told),
    as (first sample, length) pairs."""
    loud = numpy.flatnonzero(numpy.abs(samples) > SOUND)
    apart = numpy.diff(loud)
    return [(int(loud[i] + 1), int(apart[i] - 1)) for i in numpy.flatnonzero(apart > shortest)]


def sink_thread_real_time(server):
    """Gives the pipe sink's thread the real-time priority pulseaudio gives the threads of the
    sinks that play to sound cards (SCHED_RR 5; the pipe sink's thread keeps a normal one), so
    that a gap says something about the program rather than about the test's server. False
    where the system does not allow it."""
    tasks = f"/proc/{server.process.pid}/task"
    for tid in os.listdir(tasks):
        with open(f"{tasks}/{tid}/comm") as comm:
            if comm.read().strip() == "pipe-sink":
                try:
                    os.sched_setscheduler(int(tid), os.SCHED_RR, os.sched_param(5))
                    return True
                except PermissionError:
                    return False
    return False


class ListenUnderLoadTest(unittest.TestCase):
    """WAWE_LISTEN_SECONDS of Listen while busy loops at normal priority keep every core loaded,
    recorded from a pipe sink, which (unlike a null sink's monitor) passes on the whole stream from
    its first sample: no gap. A measurement of the machine as much as of the program, so it runs
    only when asked for (`WAWE_LISTEN_SECONDS=60`)."""

    @classmethod
    def setUpClass(cls):
        if "WAWE_LISTEN_SECONDS" not in os.environ:
            raise unittest.SkipTest("a measurement: set WAWE_LISTEN_SECONDS to run it")
        if shutil.which("pulseaudio") is None:
            raise unittest.SkipTest("pulseaudio is not installed")
        cls.server = PulseServer(pipe=True)
        cls.real_time_sink = sink_thread_real_time(cls.server)
        cls.recorder = PipeRecorder(cls.server.fifo)

    @classmethod
    def tearDownClass(cls):
        cls.recorder.close()
        cls.server.close()

    def test_listen_under_load_on_every_core_has_no_gap(self):
        seconds = float(os.environ["WAWE_LISTEN_SECONDS"])
        settle = 0.1  # past the fade-in
        p = Program()
        self.addCleanup(p.close)
        p.click(p.radio("SQR"))
        wait_for(lambda: p.radio("SQR").checked, "SQR to be chosen")
        p.key("F2")
        lab = wait_for(lambda: p.accessible_window(LAB_TITLE), "the lab on the accessibility bus")
        listen = p.find("check box", "Listen", lab)
        wait_for(lambda: not listen.description.startswith(NO_OUTPUT_YET),
                 f"a sound output (Listen says {listen.description!r})")

        loops = [subprocess.Popen([sys.executable, "-c", "while True: pass"])
                 for _ in range(os.cpu_count() or 1)]
        for loop in loops:
            self.addCleanup(loop.wait)
            self.addCleanup(loop.kill)
        start = self.recorder.count()
        listen.act("Toggle")

        def recorded():
            samples = self.recorder.samples(start)
            loud = numpy.flatnonzero(numpy.abs(samples) > SOUND)
            first = loud[0] + int(settle * RATE) if len(loud) else None
            if first is not None and len(samples) >= first + seconds * RATE:
                return [samples[first:first + int(seconds * RATE)]]
            return None

        sound = wait_for(recorded, f"{seconds:g} s of sound", timeout=seconds + 30)[0]
        found = gaps(sound)
        sink = "real-time" if self.real_time_sink else "normal"
        print(f"\n{seconds:g} s of Listen with {len(loops)} busy loops, the sink's thread at "
              f"{sink} priority, load average {os.getloadavg()[0]:.1f}: {len(found)} gaps"
              + "".join(f"\n  {first / RATE:.3f} s: {length / RATE * 1000:.1f} ms"
                        for first, length in found[:20]))
        self.assertEqual(found, [])


if __name__ == "__main__":
    unittest.main()
