"""The main window on the screens classrooms have, under a window manager (openbox): laptops of
1366 x 768 and 1920 x 1080, projectors of 1280 x 800, and a 3840 x 2160 monitor, each at 96, 120,
144, 192 and 288 pixels per inch. The window opens at its designed size where that fits, and
otherwise no larger than the work area; either way its frame lies inside the work area, centred.
The signal lab, opened with F2, lies inside the work area too, whatever room the screen leaves it.

One desktop per screen size, one program start per density, nothing but the X tools: the frame is
read with xwininfo and xprop. It prints the sizes it finds, a table for the notes."""

import subprocess
import sys
import unittest

from wawe_e2e import (PROGRAM, TITLE, Desktop, client_rect, frame_extents,
                      frame_outside_work_area, settled_frame, wait_for, work_area, xdotool)

SCREENS = [(1280, 800), (1366, 768), (1920, 1080), (3840, 2160)]
DENSITIES = [96, 120, 144, 192, 288]
DESIGN = (1177, 714)  # the client area at 120 pixels per inch
LAB_TITLE = "Signal lab"


def scaled(length, density):
    """The layout's rule: length x density / 120, halves away from zero."""
    return (length * density * 2 + 120) // 240


def main_window(process, title=TITLE):
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                            str(process.pid), "--name", f"^{title}$"],
                           capture_output=True, text=True).stdout.split()
    if process.poll() is not None:
        raise AssertionError(f"the program exited with {process.returncode}")
    return found[0] if found else None


class ScreensTest(unittest.TestCase):
    def test_frame_inside_the_work_area_on_every_screen_and_density(self):
        rows = []
        for screen in SCREENS:
            desktop = Desktop(screen=screen, window_manager=True)
            try:
                for density in DENSITIES:
                    with self.subTest(screen=screen, density=density):
                        rows.append((screen, density, self.open_and_measure(desktop, density)))
            finally:
                desktop.close()
        print("\nscreen      ppi  client       frame                     lab client   lab frame",
              file=sys.stderr)
        for (w, h), density, (client, frame, lab_client, lab) in rows:
            print(f"{w:4} x {h:<4} {density:4}  {client[0]:4} x {client[1]:<4}  "
                  f"{frame[2]:4} x {frame[3]:<4} at ({frame[0]}, {frame[1]})".ljust(55) +
                  f"{lab_client[0]:4} x {lab_client[1]:<4}  "
                  f"{lab[2]:4} x {lab[3]:<4} at ({lab[0]}, {lab[1]})", file=sys.stderr)

    def test_projector_zoom_keeps_the_frame_inside_the_work_area(self):
        """On a 1366 x 768 laptop at 96 pixels per inch, Ctrl+Plus up to 200 % makes the window as
        large as the work area allows, its frame still inside; Ctrl+0 gives back the window as it
        opened."""
        desktop = Desktop(screen=(1366, 768), window_manager=True)
        process = subprocess.Popen([PROGRAM], env=desktop.program_environment(96),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: main_window(process), "the main window to be shown")
            opened = settled_frame(window)
            xdotool("windowactivate", "--sync", window)
            for _ in range(4):
                xdotool("key", "--window", window, "ctrl+plus")
            left, right, top, bottom = frame_extents(window)
            wait_for(lambda: client_rect(window)[2] == 1366 - left - right,
                     f"the window to grow to the screen's width (it is {client_rect(window)})")
            outside = frame_outside_work_area(window)
            self.assertIsNone(outside, outside)
            xdotool("key", "--window", window, "ctrl+0")
            wait_for(lambda: client_rect(window)[2:] == (942, 571),
                     f"the window to be 942 x 571 again (it is {client_rect(window)})")
            self.assertIsNone(frame_outside_work_area(window))
            self.assertEqual(settled_frame(window)[2:], opened[2:])
        finally:
            process.terminate()
            process.wait(timeout=10)
            desktop.close()

    def open_and_measure(self, desktop, density):
        process = subprocess.Popen([PROGRAM], env=desktop.program_environment(density),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for(lambda: main_window(process), "the main window to be shown")
            outside = frame_outside_work_area(window)
            self.assertIsNone(outside, outside)
            x, y, width, height = frame = settled_frame(window)
            left, right, top, bottom = frame_extents(window)
            client = (width - left - right, height - top - bottom)

            ax, ay, aw, ah = work_area()
            designed = tuple(scaled(v, density) for v in DESIGN)
            room = (aw - left - right, ah - top - bottom)
            self.assertEqual(client, tuple(map(min, designed, room)),
                             "neither the designed size nor as large as the work area allows")
            # Centred (the desktop's rule truncates halves) to within a pixel.
            self.assertLessEqual(abs(x - (ax + aw // 2 - width // 2)), 1, f"frame at x = {x}")
            self.assertLessEqual(abs(y - (ay + ah // 2 - height // 2)), 1, f"frame at y = {y}")

            # The lab beside it, as far as the screen leaves room, its frame on the screen.
            xdotool("key", "--window", window, "F2")
            lab = wait_for(lambda: main_window(process, LAB_TITLE), "the lab to be shown")
            outside = frame_outside_work_area(lab)
            self.assertIsNone(outside, f"the lab: {outside}")
            lab_frame = settled_frame(lab)
            left, right, top, bottom = frame_extents(lab)
            lab_client = (lab_frame[2] - left - right, lab_frame[3] - top - bottom)
            self.assertIsNone(frame_outside_work_area(window), "the main window moved off")
            return client, frame, lab_client, lab_frame
        finally:
            process.terminate()
            process.wait(timeout=10)


if __name__ == "__main__":
    unittest.main()
