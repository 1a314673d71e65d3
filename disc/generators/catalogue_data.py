"""Reads the demo disc's albums and artists from the catalogue's text files.

Only the simple subset the catalogue uses is understood: each album is one "(table ("A_ID" n)
("P_ID" n) ...)" entry starting on its own line, with its fields written as ("NAME" value).
"""

import os
import re
from dataclasses import dataclass, field

CATALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "catalogue")

_STRING = r'"((?:[^"\\]|\\.)*)"'


@dataclass
class Album:
    a_id: int
    p_id: int
    title: str
    date: str
    flags: list = field(default_factory=list)
    releases: list = field(default_factory=list)  # (label, date) pairs
    pick_g: bool = False
    tracks: list = field(default_factory=list)


@dataclass
class Artist:
    p_id: int
    name: str
    genre: str
    birth_place: str


def _read(name):
    with open(os.path.join(CATALOGUE, name), encoding="latin-1") as f:
        return f.read()


def _entries(text, key):
    # Each entry begins with ' (table ("KEY" n)' at the start of a line.
    starts = [m.start() for m in re.finditer(r'^ \(table \("%s" (\d+)\)' % key, text, re.M)]
    return [text[s:e] for s, e in zip(starts, starts[1:] + [len(text)])]


def _text(entry, name, default=""):
    m = re.search(r'\("%s" %s\)' % (name, _STRING), entry)
    return m.group(1) if m else default


def albums():
    out = []
    for e in _entries(_read("albums.lst"), "A_ID"):
        a = Album(
            a_id=int(re.search(r'\("A_ID" (\d+)\)', e).group(1)),
            p_id=int(re.search(r'\("P_ID" (\d+)\)', e).group(1)),
            title=_text(e, "TITLE"),
            date=_text(e, "DATE"),
        )
        article = _text(e, "T_ARTICLE")
        if article:
            a.title = article + " " + a.title
        flags = re.search(r'\("FLAGS" \(list([^)]*)\)\)', e)
        a.flags = re.findall(_STRING, flags.group(1)) if flags else []
        a.pick_g = '("PICK_G" true)' in e
        a.releases = re.findall(r'\("LABEL" %s\) \("NUMBER" %s\) \("DATE" "([\d-]+)"\)' % (_STRING, _STRING), e)
        a.releases = [(label, date) for label, _, date in a.releases]
        tracks = e[e.index('("TRACKS"'):] if '("TRACKS"' in e else ""
        # A track is its title alone or a table whose "TRACK" is the title: keep the titles only.
        tracks = re.sub(r'\("TRACK" (%s)\)' % _STRING, r'\1', tracks[len('("TRACKS"'):])
        tracks = re.sub(r'\("[A-Z_]+" %s\)' % _STRING, "", tracks)
        a.tracks = re.findall(_STRING, tracks)
        out.append(a)
    return out


def artists():
    out = []
    for e in _entries(_read("artists.lst"), "P_ID"):
        out.append(Artist(
            p_id=int(re.search(r'\("P_ID" (\d+)\)', e).group(1)),
            name=_text(e, "NAME"),
            genre=_text(e, "GENRE"),
            birth_place=_text(e, "BIRTH_PLACE"),
        ))
    return out
