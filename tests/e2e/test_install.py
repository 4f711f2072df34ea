"""What `cmake --install` puts on a system, as a desktop and a software centre read it: the menu
entry and the software-centre entry pass Debian's validators, name each other, and the icon they
name is there at every size, drawn at that size; the design files are a type of their own, which
the desktop's MIME database recognises by name and opens with the program."""

import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image

BUILD = os.environ.get("WAWE_BUILD_DIR") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "release")
SOURCE = os.path.join(os.path.dirname(__file__), "..", "..")
CMAKE = os.environ.get("WAWE_CMAKE", "cmake")
ICON_SIZES = (16, 32, 48, 64, 128, 256)


sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "docs"))
from test_guide import broken_references  # noqa: E402


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix_holder = tempfile.TemporaryDirectory(prefix="wawe-install-")
        cls.prefix = cls.prefix_holder.name
        subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.prefix_holder.cleanup()

    def installed(self, folder, suffix):
        found = [name for name in os.listdir(os.path.join(self.prefix, folder))
                 if name.endswith(suffix)]
        self.assertEqual(len(found), 1, f"expected one {suffix} in {folder}, found {found}")
        return os.path.join(self.prefix, folder, found[0])

    def desktop_entry(self):
        path = self.installed("share/applications", ".desktop")
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(path)
        return path, entry["Desktop Entry"]

    def test_guide_is_installed_with_its_pictures(self):
        """F1 opens share/doc/wawetable/guide.html from beside the installed program: it is there,
        and so is every picture and link it has."""
        guide = os.path.join(self.prefix, "share", "doc", "wawetable", "guide.html")
        self.assertTrue(os.path.isfile(guide), "no guide.html under share/doc/wawetable")
        self.assertEqual(broken_references(guide), [])

    def test_menu_entry_is_valid_and_starts_the_installed_program(self):
        path, entry = self.desktop_entry()
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
        # Hints are advice; errors and warnings are faults a desktop may act on.
        problems = [line for line in result.stdout.splitlines()
                    if ": error: " in line or ": warning: " in line]
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(problems, [])
        program, *field_codes = entry["Exec"].split()
        self.assertTrue(os.access(os.path.join(self.prefix, "bin", program), os.X_OK),
                        f"Exec={entry['Exec']} is not an installed program")
        # A file manager hands it the one file that was opened.
        self.assertEqual(field_codes, ["%f"])

    def test_software_centre_entry_is_valid_and_names_the_menu_entry(self):
        path = self.installed("share/metainfo", ".metainfo.xml")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", path],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        component = ElementTree.parse(path).getroot()
        desktop_path, _ = self.desktop_entry()
        desktop_id = os.path.basename(desktop_path)
        self.assertEqual(component.findtext("launchable[@type='desktop-id']"), desktop_id)
        self.assertEqual(component.findtext("id") + ".desktop", desktop_id)
        self.assertEqual(os.path.basename(path), component.findtext("id") + ".metainfo.xml")
        for tag in ("name", "summary", "description/p", "releases/release"):
            self.assertIsNotNone(component.find(tag), f"no <{tag}>")
        images = [image.text for image in component.findall("screenshots/screenshot/image")]
        self.assertTrue(images, "no screenshots")
        for url in images:  # published from docs/, so each must be one of the pictures there
            self.assertTrue(os.path.isfile(os.path.join(SOURCE, "docs", os.path.basename(url))),
                            f"{url} is none of the pictures in docs/")

    def test_design_files_are_a_type_the_desktop_opens_with_the_program(self):
        """The MIME package names the type and its glob; update-mime-database takes it without a
        word; the desktop's database (GIO, as file managers use it) then calls a .wawe file by the
        type and offers the program, through its menu entry, as the application for it."""
        mime_type = "application/x-wawetable-design"
        packages = os.path.join(self.prefix, "share", "mime", "packages")
        package = self.installed("share/mime/packages", ".xml")
        namespace = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
        types = ElementTree.parse(package).getroot().findall("m:mime-type", namespace)
        self.assertEqual([t.get("type") for t in types], [mime_type])
        self.assertEqual([g.get("pattern") for g in types[0].findall("m:glob", namespace)],
                         ["*.wawe"])
        _, entry = self.desktop_entry()
        self.assertEqual(entry["MimeType"], mime_type + ";")

        for tool in ("update-mime-database", "update-desktop-database", "gio"):
            if shutil.which(tool) is None:
                self.skipTest(f"{tool} is not installed (shared-mime-info, desktop-file-utils, "
                              "libglib2.0-bin)")
        mime = os.path.dirname(packages)
        result = subprocess.run(["update-mime-database", "-V", mime], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertNotIn("warning", result.stderr.lower(), result.stderr)
        applications = os.path.join(self.prefix, "share", "applications")
        subprocess.run(["update-desktop-database", applications], check=True)

        with tempfile.TemporaryDirectory(prefix="wawe-home-") as home:
            env = dict(os.environ, XDG_DATA_DIRS=os.path.join(self.prefix, "share"),
                       XDG_DATA_HOME=os.path.join(home, "data"),
                       XDG_CONFIG_HOME=os.path.join(home, "config"),
                       XDG_CONFIG_DIRS=os.path.join(home, "etc"),
                       PATH=os.path.join(self.prefix, "bin") + os.pathsep + os.environ["PATH"])
            design = os.path.join(home, "filter.wawe")
            with open(design, "w") as file:
                file.write('{"wawetable-design": 1}\n')
            info = subprocess.run(["gio", "info", "-a", "standard::content-type", design],
                                  capture_output=True, text=True, env=env)
            self.assertIn(f"standard::content-type: {mime_type}", info.stdout, info.stderr)
            handlers = subprocess.run(["gio", "mime", mime_type], capture_output=True, text=True,
                                      env=env)
            desktop_id = os.path.basename(self.desktop_entry()[0])
            self.assertIn(f"Default application for “{mime_type}”: {desktop_id}", handlers.stdout,
                          handlers.stdout + handlers.stderr)

    def test_icon_at_every_size(self):
        _, entry = self.desktop_entry()
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = os.path.join(self.prefix, "share", "icons", "hicolor", f"{size}x{size}",
                                    "apps", entry["Icon"] + ".png")
                self.assertTrue(os.path.isfile(path), f"no {size}-pixel icon")
                with Image.open(path) as icon:
                    self.assertEqual(icon.size, (size, size))
                    self.assertEqual(icon.mode, "RGBA")
                    self.assertEqual(icon.getpixel((0, 0))[3], 0, "the corner is not transparent")


if __name__ == "__main__":
    unittest.main()
