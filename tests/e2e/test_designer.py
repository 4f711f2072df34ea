"""The signal lab as a generator designer, under a window manager (openbox) with a PulseAudio
server of the test's own: the program started with a design file shows it, "Copy spectrum" gives
the lines a transform of the whole period gives, Listen plays the design at its frequency with its
spurs at their levels and nothing above the band, and a broken file is named in a message while
the program runs on. The sound is recorded from a pipe sink, which writes exactly what it plays
(a null sink's monitor drops the start of a stream)."""

import math
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import numpy

from wawe_e2e import Program, clipboard, desktop, wait_for

LAB_TITLE = "Signal lab"
RATE = 48000
# Samples of silence that no stretch of the designs played here has: a gap in the sound.
GAP = 48
SINK = "designer"

# An audio-rate generator: a 32-entry 4-bit sine, a 16-bit accumulator at 32 kHz. The tuning word
# 2080 = 2^5 x 65 drops 6 bits of phase and repeats every 2048 clocks, so its lines lie 15.625 Hz
# apart: 3072 samples at 48 kHz hold a whole number of periods of every one of them.
CLOCK = 32000
TABLE_BITS, DAC_BITS, ACCUMULATOR_BITS, TUNING_WORD = 5, 4, 16, 2080
DESIGN = f"""{{
  "wawetable-design": 1,
  "table": "SIN",
  "tableLength": {1 << TABLE_BITS},
  "dacBits": {DAC_BITS},
  "accumulatorBits": {ACCUMULATOR_BITS},
  "tuningWord": {TUNING_WORD},
  "clockHz": {CLOCK},
  "filterCutoffHz": null
}}
"""
HEADER = "Frequency (Hz)\tLevel (dBc)\tOutput (dBc)\tOrigin"


def setUpModule():
    desktop(window_manager=True)


def sine_table(length, bits):
    """The SIN table as the design makes it: floor(H + H sin(2 pi i / L)), at most F, the second
    half mirroring the first so that the sine is exactly 0 at i = 0 and L/2."""
    half, full = 2 ** (bits - 1), 2 ** bits - 1
    table = []
    for i in range(length):
        s = math.sin(2 * math.pi * (i % (length // 2)) / length)
        value = half + half * s if i < length // 2 else half - half * s
        table.append(min(full, max(0, math.floor(value))))
    return numpy.array(table)


def one_period():
    """The codes of one period, computed clock by clock, and the period in clocks."""
    period = 2 ** ACCUMULATOR_BITS // math.gcd(TUNING_WORD, 2 ** ACCUMULATOR_BITS)
    n = numpy.arange(period, dtype=numpy.int64)
    phase = (n * TUNING_WORD) % 2 ** ACCUMULATOR_BITS
    return sine_table(1 << TABLE_BITS, DAC_BITS)[phase >> (ACCUMULATOR_BITS - TABLE_BITS)], period


def brute_force_levels():
    """{bin: dBc} of every line from 0 to half the clock, by a transform of the whole period."""
    codes, period = one_period()
    amplitude = numpy.abs(numpy.fft.rfft(codes)) / period
    amplitude[1:period // 2] *= 2
    fundamental = amplitude[TUNING_WORD * period // 2 ** ACCUMULATOR_BITS]
    return {j: 20 * math.log10(a / fundamental) for j, a in enumerate(amplitude) if a > 1e-12}, \
        period


class PulseServer:
    """pulseaudio with one pipe sink writing into a FIFO, in a folder of its own, reached through
    PULSE_SERVER by everything this process starts. The sink keeps time by the system's clock:
    by default it renders as fast as the FIFO is read, which starves the program's stream."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="wawe-pulse-")
        socket = os.path.join(self.folder, "native")
        self.fifo = os.path.join(self.folder, "played")
        env = dict(os.environ, XDG_RUNTIME_DIR=self.folder, PULSE_RUNTIME_PATH=self.folder,
                   HOME=self.folder)
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             f"--load=module-native-protocol-unix auth-anonymous=1 socket={socket}",
             f"--load=module-pipe-sink sink_name={SINK} file={self.fifo} format=s16le "
             f"rate={RATE} channels=1 use_system_clock_for_timing=yes"],
            env=env, stdout=self.log, stderr=self.log)
        wait_for(lambda: (os.path.exists(socket) and os.path.exists(self.fifo))
                 or self.process.poll() is not None, "the sound server's socket and pipe")
        if self.process.poll() is not None:
            self.log.seek(0)
            raise AssertionError(f"pulseaudio ended: {self.log.read().decode(errors='replace')}")
        os.environ["PULSE_SERVER"] = f"unix:{socket}"

    def close(self):
        os.environ.pop("PULSE_SERVER", None)
        self.process.terminate()
        self.process.wait(timeout=10)
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


class PipeRecorder:
    """Reads the pipe sink's FIFO as it is written: the samples, and when each chunk came."""

    def __init__(self, fifo):
        self.fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        self.lock = threading.Lock()
        self.data = bytearray()
        self.arrivals = []  # (time, bytes so far)
        self.running = True
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        while self.running:
            try:
                chunk = os.read(self.fd, 65536)
            except BlockingIOError:
                chunk = b""
            if chunk:
                with self.lock:
                    self.data += chunk
                    self.arrivals.append((time.monotonic(), len(self.data)))
            else:
                time.sleep(0.002)

    def samples(self):
        with self.lock:
            data = bytes(self.data[:len(self.data) // 2 * 2])
        return numpy.frombuffer(data, dtype="<i2") / 32768.0

    def arrival_of(self, sample):
        """When the chunk holding that sample came out of the pipe."""
        with self.lock:
            for at, size in self.arrivals:
                if size > 2 * sample:
                    return at
        return None

    def close(self):
        self.running = False
        self.thread.join(timeout=5)
        os.close(self.fd)


class DesignerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("pulseaudio") is None:
            raise unittest.SkipTest("pulseaudio is not installed")
        cls.server = PulseServer()
        cls.folder = tempfile.TemporaryDirectory(prefix="wawe-designs-")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.folder.cleanup()

    def start(self, text, name="design.wawe"):
        path = os.path.join(self.folder.name, name)
        with open(path, "w") as file:
            file.write(text)
        program = Program(args=[path])
        self.addCleanup(program.close)
        return program, path

    def lab(self, program):
        return wait_for(lambda: program.accessible_window(LAB_TITLE),
                        "the lab on the accessibility bus", timeout=15)

    def test_copy_spectrum_gives_the_lines_of_the_whole_period(self):
        """The copied lines, by frequency, are every line of a brute-force transform of the whole
        period at or above -100 dBc, each at its level to the copy's 0.001 dB."""
        program, _ = self.start(DESIGN)
        lab = self.lab(program)
        wait_for(lambda: program.find("check box", "Follow the main window", lab).checked is False,
                 "the lab to show the file's design")
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        program.find("push button", "Copy spectrum", lab).act("Press")
        text = wait_for(lambda: clipboard().decode() or None, "the spectrum on the clipboard")
        self.assertNotIn("\r", text)
        lines = text.split("\n")
        self.assertEqual(lines[0], HEADER)
        self.assertEqual(lines[-1], "")  # every line ends in \n
        truth, period = brute_force_levels()
        spacing = CLOCK / period
        shown = {}
        for line in lines[1:-1]:
            frequency, level, output, origin = line.split("\t")
            self.assertNotIn(",", frequency + level + output)
            j = round(float(frequency) / spacing)
            self.assertAlmostEqual(float(frequency), j * spacing, places=6)
            self.assertLess(abs(float(level) - truth[j]), 0.0015, f"{line}: {truth[j]:.4f}")
            shown[j] = origin
        expected = sorted(j for j, db in truth.items() if db >= -100 + 0.001 and j <= period // 2)
        self.assertEqual(sorted(shown), expected)
        self.assertEqual(shown[TUNING_WORD * period // 2 ** ACCUMULATOR_BITS], "fundamental")
        print(f"\n{len(expected)} lines from 0 to {CLOCK // 2} Hz at or above -100 dBc")

    def test_listen_plays_the_design(self):
        """Recorded at 48 kHz: the output frequency within 0.01 %, the strongest three spurs below
        15 kHz within 1 dB of their levels after the hold, and nothing between 21.7 and 24 kHz
        (nothing folded back from above the band)."""
        program, _ = self.start(DESIGN)
        lab = self.lab(program)
        listen = program.find("check box", "Listen", lab)
        wait_for(lambda: listen.enabled, f"Listen to be usable ({listen.description!r})")
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        program.find("push button", "Copy spectrum", lab).act("Press")
        copied = wait_for(lambda: clipboard().decode() or None, "the spectrum on the clipboard")
        model = []
        for line in copied.split("\n")[1:-1]:
            frequency, _, output, origin = line.split("\t")
            model.append((float(frequency), float(output), origin))
        fundamental = next(f for f, _, origin in model if origin == "fundamental")
        spurs = sorted((m for m in model if 0 < m[0] < 15000 and m[2] != "fundamental"),
                       key=lambda m: -m[1])[:3]

        recorder = PipeRecorder(self.server.fifo)
        self.addCleanup(recorder.close)
        toggled = time.monotonic()
        listen.act("Toggle")
        length = 3072 * 32  # two seconds and a little
        settle = RATE // 2

        def enough():
            values = recorder.samples()
            loud = numpy.flatnonzero(numpy.abs(values) > 1e-3)
            if not len(loud):
                return None
            # A machine too busy to run the server in time makes it play silence into the
            # recording; measure a stretch after the last such gap, not across one.
            start = loud[0] + settle
            if len(values) - start < length:
                return None
            quiet = numpy.abs(values[start:]) < 1e-4
            runs = numpy.convolve(quiet, numpy.ones(GAP), mode="valid") >= GAP
            gaps = numpy.flatnonzero(runs)
            if len(gaps):
                start += gaps[-1] + GAP
            if len(values) - start >= length:
                return loud[0], values[start:start + length], len(gaps) > 0
            return None

        first, sound, gapped = wait_for(enough, "the design's sound", timeout=40)
        if gapped:
            print("\nthe server played silence into the recording; measured after it")
        heard = recorder.arrival_of(first)
        print(f"\nfirst sound out of the pipe {1000 * (heard - toggled):.0f} ms after Listen")

        # The frequency: a Hann window and an interpolated peak, far finer than 0.01 %.
        padded = 16 * length
        spectrum = numpy.abs(numpy.fft.rfft(sound * numpy.hanning(length), padded))
        peak = int(numpy.argmax(spectrum))
        a, b, c = numpy.log(spectrum[peak - 1:peak + 2])
        measured = (peak + 0.5 * (a - c) / (a - 2 * b + c)) * RATE / padded
        print(f"output frequency {measured:.4f} Hz, the design's {fundamental:.4f} Hz")
        self.assertLess(abs(measured - fundamental) / fundamental, 1e-4)

        # The levels: every line sits on a bin of the whole recording.
        bins = numpy.abs(numpy.fft.rfft(sound)) / length
        hertz_per_bin = RATE / length

        def level(hz):
            return 20 * math.log10(bins[round(hz / hertz_per_bin)] / bins[round(fundamental /
                                                                                   hertz_per_bin)])

        for frequency, expected, origin in spurs:
            heard_level = level(frequency)
            print(f"{frequency:.3f} Hz ({origin}): {heard_level:.2f} dBc, "
                  f"the model's {expected:.2f}")
            self.assertLess(abs(heard_level - expected), 1.0)
        above = bins[int(21700 / hertz_per_bin):]
        worst = 20 * math.log10(above.max() / bins[round(fundamental / hertz_per_bin)])
        print(f"strongest between 21.7 and 24 kHz: {worst:.1f} dBc")
        self.assertLess(worst, -80)

    def test_a_broken_file_is_named_in_a_message_and_the_program_runs_on(self):
        broken = DESIGN.replace(f'"dacBits": {DAC_BITS}', '"dacBits": 17')
        program, path = self.start(broken, "broken.wawe")
        message = (f'Cannot open the design "{path}": "dacBits": DAC bits must be from 1 to 16; '
                   "17 is not.")

        def box():
            for window in (program.app.getChildAtIndex(i) for i in range(program.app.childCount)):
                if window is not None and any(c.name == message
                                              for c in program.controls("label", window)):
                    return window
            return None

        wait_for(box, "the message naming the file and the field")
        self.assertIn(f"wawetable: {message}\n", program.output())
        self.assertIsNone(program.process.poll())
        self.assertTrue(program.button("+1").enabled)
        self.assertIsNone(program.accessible_window(LAB_TITLE))


if __name__ == "__main__":
    unittest.main()
