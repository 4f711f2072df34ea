"""The teacher's guide as a browser gets it: every picture and link of the rendered page leads to a
file beside it. The guide is read offline, so it links to nothing on the network. Also used by the
install test for the installed copy."""

import html.parser
import os
import unittest
import urllib.parse

GUIDE = os.environ.get("WAWE_GUIDE") or os.path.join(
    os.path.dirname(__file__), "..", "..", "build", "release", "docs", "guide.html")


class References(html.parser.HTMLParser):
    """The pictures (img src) and links (a href) of a page, and the ids its elements carry."""

    def __init__(self):
        super().__init__()
        self.pictures, self.links, self.ids = [], [], set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "img":
            self.pictures.append(attrs.get("src", ""))
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])


def broken_references(page):
    """What in the page at path `page` leads nowhere, as sentences; empty when all is there."""
    with open(page, encoding="utf-8") as file:
        found = References()
        found.feed(file.read())
    folder = os.path.dirname(page)
    broken = []
    for kind, target in [("picture", t) for t in found.pictures] + [("link", t) for t in found.links]:
        parts = urllib.parse.urlsplit(target)
        if parts.scheme or parts.netloc:
            broken.append(f"the {kind} {target!r} is not a file beside the guide")
        elif parts.path:
            if not os.path.isfile(os.path.join(folder, urllib.parse.unquote(parts.path))):
                broken.append(f"the {kind} {target!r} is missing")
        elif parts.fragment not in found.ids:
            broken.append(f"the {kind} {target!r} names no part of the guide")
    if not found.pictures:
        broken.append("the guide shows no picture")
    return broken


class GuideTest(unittest.TestCase):
    def test_every_picture_and_link_is_there(self):
        self.assertTrue(os.path.isfile(GUIDE), f"{GUIDE} has not been built")
        self.assertEqual(broken_references(GUIDE), [])

    def test_a_missing_picture_or_a_web_link_is_found(self):
        """The check itself, on a page with one of each fault."""
        import tempfile
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "guide.html")
            open(os.path.join(folder, "there.png"), "wb").close()
            with open(page, "w", encoding="utf-8") as file:
                file.write('<h2 id="a">A</h2><img src="there.png"><img src="gone.png">'
                           '<a href="https://example.invalid/">web</a><a href="#a">here</a>'
                           '<a href="#b">nowhere</a><a href="there.png#x">file</a>')
            self.assertEqual(broken_references(page), [
                "the picture 'gone.png' is missing",
                "the link 'https://example.invalid/' is not a file beside the guide",
                "the link '#b' names no part of the guide",
            ])


if __name__ == "__main__":
    unittest.main()
