#!/usr/bin/env python3
"""Reads back the favourites a scripted run exported (data/orvell/favourites.csv and .html under
the working directory) and checks that every catalogue text came through whole and escaped: the
CSV parses to the names as written, a formula is disarmed, the page holds no markup of a name,
and each picture is a file that exists."""
import csv
import html.parser
import io
import os
import sys
import urllib.parse

EXPECTED = [
    # kind, name, added, key, on this disc
    ("Album", "Escape Codes {\\b not bold} \\par, Meridian Null", "1996-02-28", "A217", "yes"),
    ("Artist", "Meridian Null", "1996-02-28", "P39", "yes"),
    ("Artist", "C\u00e9leste Marchand", "1996-02-22", "P8", "yes"),
    ("Album", "'=1+1 <b>Gone</b> & \"Lost\", a spreadsheet formula", "1996-02-21", "A999999", "No longer on this disc"),
    ("Artist", "Wren & Hollis", "1996-02-20", "P11", "yes"),
]


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.tags = []
        self.names = []
        self.pictures = []
        self._in_name = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.append(tag)
        if attrs.get("class") == "name":
            self._in_name = True
            self.names.append("")
        if tag == "img":
            self.pictures.append(attrs.get("src", ""))

    def handle_endtag(self, tag):
        if tag in ("a", "span"):
            self._in_name = False

    def handle_data(self, data):
        if self._in_name:
            self.names[-1] += data


def fail(message):
    print("favourites export: " + message)
    sys.exit(1)


def main():
    folder = os.path.join("data", "orvell")
    with open(os.path.join(folder, "favourites.csv"), newline="", encoding="utf-8") as f:
        text = f.read()
    if "\r\n" not in text:
        fail("the CSV rows do not end in CRLF")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    if rows[0] != ["Kind", "Name", "Added", "Key", "On this disc"]:
        fail("unexpected CSV header %r" % rows[0])
    if [tuple(r) for r in rows[1:]] != EXPECTED:
        fail("the CSV rows are\n%r\nnot\n%r" % (rows[1:], EXPECTED))

    page = Page()
    with open(os.path.join(folder, "favourites.html"), encoding="utf-8") as f:
        page.feed(f.read())
    wanted = [name.lstrip("'") for _, name, _, _, _ in EXPECTED]
    if page.names != wanted:
        fail("the page's names are\n%r\nnot\n%r" % (page.names, wanted))
    if "b" in page.tags:
        fail("a name's markup reached the page as markup")
    # A picture for every page the disc has (the album's cover, the artists' photographs); none
    # for the album it lost.
    if len(page.pictures) != 4 or any("999999" in url for url in page.pictures):
        fail("expected the four pictures of the pages on this disc, found %r" % page.pictures)
    for url in page.pictures:
        parts = urllib.parse.urlparse(url)
        path = urllib.parse.unquote(parts.path)
        if parts.scheme != "file" or not os.path.isfile(path):
            fail("the picture %s is no file of this machine" % url)
    print("favourites export: %d rows and the page read back whole" % len(EXPECTED))


if __name__ == "__main__":
    main()
