"""A table of one's own, drawn with the mouse on the signal lab's table plot, under a window
manager (openbox) with a PulseAudio server of the test's own: two real drags turn a sine into a
pulse wave, which the generator's C source then holds, and Listen plays it with the pulse's
harmonics at their levels where the sine had none. A drag with Shift held draws a straight line
however the pointer wanders."""

import math
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import numpy

from test_designer import PipeRecorder, PulseServer
from wawe_e2e import Program, clipboard, desktop, wait_for, xdotool

LAB_TITLE = "Signal lab"
RATE = 48000

# A 16-entry 8-bit table read by a 16-bit accumulator at 32 kHz: the tuning word 2048 reads each
# entry for two clocks, so the output repeats every 32 clocks, at 1 kHz, and every line of it,
# images of the clock included, lies on a multiple of 1 kHz.
CLOCK, ENTRIES, DAC_BITS, ACCUMULATOR_BITS, TUNING_WORD = 32000, 16, 8, 16, 2048
FUNDAMENTAL = CLOCK * TUNING_WORD / 2 ** ACCUMULATOR_BITS
DESIGN = f"""{{
  "wawetable-design": 1,
  "table": "SIN",
  "tableLength": {ENTRIES},
  "dacBits": {DAC_BITS},
  "accumulatorBits": {ACCUMULATOR_BITS},
  "tuningWord": {TUNING_WORD},
  "clockHz": {CLOCK},
  "filterCutoffHz": null
}}
"""
FULL = 2 ** DAC_BITS - 1


def setUpModule():
    desktop(window_manager=True)


def copied_table(program, lab):
    """The design's table as "Copy generator as C" gives it."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
    program.find("push button", "Copy generator as C", lab).act("Press")
    source = wait_for(lambda: clipboard().decode() or None, "the C source on the clipboard")
    found = re.search(r"wavegen_table\[(\d+)\] = \{([^}]*)\}", source)
    table = [int(code) for code in found.group(2).replace(",", " ").split()]
    assert len(table) == int(found.group(1)), source
    return numpy.array(table)


def table_when(program, lab, condition, what):
    """The copied table once condition(table) holds."""
    def copied():
        table = copied_table(program, lab)
        return (table,) if condition(table) else None

    return wait_for(copied, what)[0]


def harmonic_levels(table, count):
    """{h: dBc} of the held output's harmonics 2..count for the table as the design reads it: each
    entry for two clocks, held for a clock by the DAC (the sinc of the zero-order hold)."""
    codes = numpy.repeat(table, CLOCK // int(FUNDAMENTAL) // len(table)).astype(float)
    spectrum = numpy.abs(numpy.fft.rfft(codes))
    period = len(codes)

    def held(h):
        return spectrum[h] * abs(numpy.sinc(h / period))

    return {h: 20 * math.log10(max(held(h), 1e-12) / held(1)) for h in range(2, count + 1)}


class CustomTableTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("pulseaudio") is None:
            raise unittest.SkipTest("pulseaudio is not installed")
        cls.server = PulseServer()
        cls.folder = tempfile.TemporaryDirectory(prefix="wawe-custom-")

    @classmethod
    def tearDownClass(cls):
        cls.server.close()
        cls.folder.cleanup()

    def start(self):
        path = os.path.join(self.folder.name, "sine.wawe")
        with open(path, "w") as file:
            file.write(DESIGN)
        program = Program(args=[path])
        self.addCleanup(program.close)
        lab = wait_for(lambda: program.accessible_window(LAB_TITLE),
                       "the lab on the accessibility bus", timeout=15)
        wait_for(lambda: program.find("check box", "Follow the main window", lab).checked is False,
                 "the lab to show the file's design")
        # The lab in front, so that the pointer reaches its plot and not the main window.
        window = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{LAB_TITLE}$"],
            capture_output=True, text=True).stdout.split(), "the lab's X window")[0]
        xdotool("windowactivate", "--sync", window)
        return program, lab

    def make_custom(self, program, lab):
        """"Start" on SIN: the design's table becomes Custom, a copy of the sine; the table box
        (whose accessible name is the table it shows) then says so."""
        program.find("push button", "Start", lab).act("Press")
        wait_for(lambda: any(c.name == "Custom" for c in program.controls("combo box", lab)),
                 "the table to be Custom")
        return program.find("chart", "Table", lab)

    def drag(self, path, keys=()):
        """A real drag through the screen points of path, pressed at the first, released at the
        last, with keys held down throughout."""
        command = []
        for key in keys:
            command += ["keydown", key]
        command += ["mousemove", *path[0], "mousedown", 1]
        for x, y in path[1:]:
            command += ["sleep", 0.03, "mousemove", x, y]
        command += ["sleep", 0.03, "mouseup", 1]
        for key in keys:
            command += ["keyup", key]
        xdotool(*command)

    def test_a_drawn_table_plays_its_harmonics(self):
        """Drawn high left of the plot's middle and low right of it: every entry is the top code or
        0, high first, as the C source shows; heard, each harmonic 2..6 the pulse has above
        -40 dBc lies within 1 dB of its level, and the rest stay below -30 dBc, where the sine
        had every one of them below -30 dBc."""
        program, lab = self.start()
        sine = copied_table(program, lab)
        plot = self.make_custom(program, lab)
        x, y, width, height = plot.rect
        middle_x, middle_y = x + width // 2, y + height // 2
        # Up to the widget's top edge (above the range: the top code), then left past the first
        # entry, in steps a fast hand makes, each many entries apart.
        self.drag([(middle_x - 2, middle_y), (middle_x - 2, y + 1),
                   (middle_x - width // 4, y + 1), (x + 1, y + 1)])
        # Down to the bottom edge (below the range: 0), then right past the last entry.
        self.drag([(middle_x + 2, middle_y), (middle_x + 2, y + height - 1),
                   (middle_x + width // 4, y + height - 1), (x + width - 1, y + height - 1)])

        drawn = table_when(program, lab, lambda t: t[0] == FULL and t[-1] == 0,
                           "the drawn table in the C source")
        self.assertEqual(len(drawn), ENTRIES)
        self.assertEqual(set(drawn.tolist()), {0, FULL})
        high = int(numpy.count_nonzero(drawn))
        self.assertTrue(numpy.array_equal(drawn[:high], numpy.full(high, FULL)), drawn)
        self.assertTrue(4 <= high <= 12, drawn)
        print(f"\ndrawn: {drawn.tolist()}")

        recorder = PipeRecorder(self.server.fifo)
        self.addCleanup(recorder.close)
        listen = program.find("check box", "Listen", lab)
        wait_for(lambda: listen.enabled, f"Listen to be usable ({listen.description!r})")
        listen.act("Toggle")
        length, settle = 2 * RATE, RATE // 2  # two seconds: 2000 periods of 1 kHz

        def enough():
            values = recorder.samples()
            loud = numpy.flatnonzero(numpy.abs(values) > 1e-3)
            if len(loud) and len(values) - loud[0] >= settle + length:
                return (values[loud[0] + settle:loud[0] + settle + length],)
            return None

        sound = wait_for(enough, "the drawn table's sound", timeout=20)[0]
        bins = numpy.abs(numpy.fft.rfft(sound)) / length
        per_kilohertz = round(FUNDAMENTAL * length / RATE)

        def heard(h):
            return 20 * math.log10(max(bins[h * per_kilohertz], 1e-12) / bins[per_kilohertz])

        self.assertEqual(int(numpy.argmax(bins)), per_kilohertz)
        expected, was = harmonic_levels(drawn, 6), harmonic_levels(sine, 6)
        for h in range(2, 7):
            print(f"harmonic {h}: heard {heard(h):.2f} dBc, the pulse's {expected[h]:.2f}, "
                  f"the sine's {was[h]:.2f}")
            self.assertLess(was[h], -30)
            if expected[h] > -40:
                self.assertLess(abs(heard(h) - expected[h]), 1.0)
            else:
                self.assertLess(heard(h), -30)
        self.assertTrue(any(expected[h] > -15 for h in range(2, 7)), expected)

    def test_shift_draws_a_straight_line(self):
        """With Shift held the drag is the line from the press to the release, whatever lies
        between: pressed a quarter of the way in, wandering to the top edge and back, released
        below the plot past the last entry, the table falls from the press on and never rises; the
        entries before the press keep the sine's codes."""
        program, lab = self.start()
        sine = copied_table(program, lab)
        plot = self.make_custom(program, lab)
        x, y, width, height = plot.rect
        self.drag([(x + width // 4, y + height // 2), (x + width // 3, y + 1),
                   (x + width // 2, y + height - 1), (x + 2 * width // 3, y + 1),
                   (x + width - 1, y + height - 1)], keys=["shift"])
        drawn = table_when(program, lab, lambda t: not numpy.array_equal(t, sine),
                           "the line in the C source")
        first = int(numpy.flatnonzero(drawn != sine)[0])
        print(f"\ndrawn: {drawn.tolist()}, from entry {first}")
        self.assertTrue(numpy.array_equal(drawn[:first], sine[:first]))
        self.assertGreaterEqual(ENTRIES - first, 8)
        self.assertTrue(numpy.all(numpy.diff(drawn[first:]) <= 0), drawn)
        self.assertLess(drawn[-1], FULL // 4)
        self.assertLess(drawn[first:].max(), FULL * 3 // 4)  # never drawn up to the top edge


if __name__ == "__main__":
    unittest.main()
