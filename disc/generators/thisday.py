#!/usr/bin/env python3
"""Makes the demo disc's anniversaries (disc/catalogue/thisday.lst): one for every day of the
year, February 29 included, each about a record of the catalogue.

Run by hand after charts.py: python3 disc/generators/thisday.py
Deterministic: the same catalogue gives the same file.

Where the events come from, the first that has one for a day winning it:
1. the hand-written events below (FIXED), February 29 among them;
2. album releases (the albums' DATE);
3. the weekly charts of charts.lst: an album's first week at number one, then its first week
   on the chart;
4. births, first concerts and band formations (BEGINNINGS), all before the artist's first album;
5. gold and platinum certifications, some weeks after the release of albums with that flag;
6. recording sessions: for any day still free, an album recorded that day in the months
   before its release.
The screen shows "On this day in YEAR, TEXT".
"""

import datetime
import os
import re
import zlib

import catalogue_data

OUTPUT = os.path.join(catalogue_data.CATALOGUE, "thisday.lst")
CHARTS = os.path.join(catalogue_data.CATALOGUE, "charts.lst")

# (year, month, day, text): written by hand; each agrees with the catalogue's dates.
FIXED = [
    (1984, 2, 29, "C\\xE9leste Marchand opened her Piano Bleu tour in Saint-Aubrac, twelve days after the album came out."),
    (1976, 3, 1, "The Lamplighters' studio flooded a week before their sessions, sending them to a boathouse at the end of the harbour road."),
    (1976, 3, 8, "The Lamplighters began nine days of recording in a Gullhaven boathouse, lit only by lamps."),
    (1976, 3, 10, "Mira Okafor drove out to the Gullhaven boathouse for one afternoon with The Lamplighters, and stayed the week."),
    (1993, 12, 25, "Isobel Garrow sang carols from Cold Light, Warm Hearth on the steps of Glenmorrow church, her first concert in ten years."),
    (1994, 1, 1, "The Salt Carders played a New Year set in Ardnacree and tried out the first tunes of Storm Tables."),
    (1996, 10, 31, "Dubmaster Kelso played a seven-hour set in Kingsmouth, trying out the first versions of Subsonic Sermon."),
    (1971, 12, 24, "The Halvard Quartet played their Christmas Eve concert in Bergholm, three weeks after Winter Quarters came out."),
    (1990, 3, 15, "Copperline reissued The Lamplighters' The Lantern Years on compact disc."),
    (1993, 6, 21, "The Dry Creek Sisters sang Three Part Harmony in full for the first time, a week before its release."),
    (1986, 6, 21, "H\\xE9l\\xE8ne Vasseur released Musique pour l'\\xC9t\\xE9 on midsummer's day."),
    (1997, 2, 14, "Lady Cipher recorded her verse for Confetti, the liveliest song of static parade's Parade Ground."),
    (1995, 8, 15, "Meridian Null's Escape Codes reached the shops and promptly crashed a record chain's till system with its title."),
]

# (P_ID, year, month, day, kind): births of solo artists, first concerts and formations of bands.
BEGINNINGS = [
    (1, 1972, 1, 8, "formed"), (2, 1975, 9, 12, "formed"), (3, 1961, 11, 4, "born"), (4, 1966, 2, 18, "formed"),
    (5, 1990, 8, 25, "first concert"), (6, 1944, 7, 9, "born"), (7, 1962, 10, 27, "formed"), (8, 1950, 3, 30, "born"),
    (9, 1938, 12, 2, "born"), (10, 1973, 4, 22, "first concert"), (11, 1963, 6, 14, "first concert"),
    (12, 1947, 1, 26, "born"), (13, 1974, 8, 8, "formed"), (14, 1964, 9, 19, "born"), (15, 1949, 5, 28, "born"),
    (16, 1955, 10, 3, "born"), (17, 1961, 7, 16, "formed"), (18, 1937, 4, 7, "born"), (19, 1962, 12, 11, "born"),
    (20, 1991, 5, 5, "first concert"), (21, 1948, 2, 21, "born"), (22, 1974, 11, 23, "first concert"),
    (23, 1960, 8, 31, "born"), (24, 1963, 3, 12, "born"), (25, 1968, 6, 1, "first concert"),
    (26, 1966, 1, 17, "born"), (27, 1989, 10, 14, "formed"), (28, 1971, 7, 29, "born"),
    (29, 1985, 9, 7, "first concert"), (30, 1973, 11, 9, "born"), (31, 1942, 4, 25, "born"),
    (32, 1963, 12, 20, "first concert"), (33, 1931, 6, 23, "born"), (34, 1954, 2, 6, "born"),
    (35, 1912, 10, 10, "born"), (36, 1972, 3, 3, "formed"), (37, 1958, 5, 17, "born"),
    (38, 1990, 12, 7, "first concert"), (39, 1993, 1, 1, "formed"), (40, 1950, 9, 2, "born"),
    (41, 1950, 7, 22, "born"),
]

BEGINNING_TEXT = {
    "born": "{name} was born in {place}.",
    "formed": "{name} formed in {place}.",
    "first concert": "{name} played their first concert, in {place}.",
}


def day_key(date):
    return (date.month, date.day)


def parse_date(text):
    parts = [int(p) for p in text.split("-")]
    return datetime.date(*(parts + [1, 1])[:3])


def weekly_charts():
    """The weekly charts of charts.lst: (date, [A_ID or None for each place])."""
    with open(CHARTS, encoding="latin-1") as f:
        text = f.read()
    charts = []
    for m in re.finditer(r'\(table \("DATE" "(\d{4}-\d\d-\d\d)"\)\s*\("HITS" \(list(.*?)\)\)\)', text, re.S):
        places = [int(a) if a else None for a in
                  re.findall(r'\(table (?:\("A_ID" (\d+)\)|\("(?:P_ID|ARTIST)")', m.group(2))]
        charts.append((parse_date(m.group(1)), places))
    return charts


def main():
    albums = catalogue_data.albums()
    artists = {a.p_id: a for a in catalogue_data.artists()}
    by_id = {a.a_id: a for a in albums}
    days = {}  # (month, day) -> (year, text)

    def offer(date, text):
        if day_key(date) not in days:
            days[day_key(date)] = (date.year, text)

    def of(album):
        return "%s by %s" % (album.title, artists[album.p_id].name)

    for year, month, day, text in FIXED:
        offer(datetime.date(year, month, day), text)
    for album in sorted(albums, key=lambda a: a.a_id):
        offer(parse_date(album.date), "%s released %s." % (artists[album.p_id].name, album.title))
    charts = weekly_charts()
    topped, entered = set(), set()
    for date, places in charts:
        if places and places[0] is not None and places[0] not in topped:
            topped.add(places[0])
            offer(date, "%s reached number one on the Tallyrank album chart." % of(by_id[places[0]]))
    for date, places in charts:
        for place, a_id in enumerate(places, start=1):
            if a_id is not None and a_id not in entered:
                entered.add(a_id)
                if parse_date(by_id[a_id].date) > charts[0][0]:
                    offer(date, "%s entered the Tallyrank album chart at number %d." % (of(by_id[a_id]), place))
    for p_id, year, month, day, kind in BEGINNINGS:
        artist = artists[p_id]
        place = artist.birth_place if "{" not in artist.birth_place else "Kessel"
        offer(datetime.date(year, month, day), BEGINNING_TEXT[kind].format(name=artist.name, place=place))
    for album in sorted(albums, key=lambda a: a.a_id):
        for flag, word, weeks in (("goldalbum", "gold", 12), ("platinum", "platinum", 30)):
            if flag in album.flags:
                extra = zlib.crc32(b"%d" % album.a_id) % 20
                offer(parse_date(album.date) + datetime.timedelta(weeks=weeks + extra),
                      "%s was certified %s." % (of(album), word))
    # Every day still free: a recording session for an album, in the year before its release.
    session_albums = sorted(albums, key=lambda a: zlib.crc32(b"%d" % a.a_id))
    turn = 0
    for day in range(366):
        date = datetime.date(1996, 1, 1) + datetime.timedelta(days=day)
        if day_key(date) in days:
            continue
        album = session_albums[turn % len(session_albums)]
        turn += 1
        released = parse_date(album.date)
        year = released.year
        while True:
            try:
                session = datetime.date(year, date.month, date.day)
            except ValueError:  # February 29 outside a leap year
                year -= 1
                continue
            if (released - session).days >= 21:
                break
            year -= 1
        song = album.tracks[(turn * 3) % len(album.tracks)]
        days[day_key(date)] = (session.year, '%s recorded \\"%s\\" for %s.' %
                               (artists[album.p_id].name, song, album.title))
    assert len(days) == 366, len(days)
    out = ["; GENERATED by disc/generators/thisday.py from albums.lst, artists.lst and charts.lst: do not",
           "; edit by hand, run the script again. One anniversary for every day of the year.",
           "(list"]
    for (month, day), (year, text) in sorted(days.items()):
        out.append(' (table ("MONTH" %d) ("DAY" %d) ("YEAR" %d) ("TEXT" "%s"))' % (month, day, year, text))
    out[-1] += ")"
    with open(OUTPUT, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
