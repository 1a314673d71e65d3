#!/usr/bin/env python3
"""Makes the demo disc's charts (disc/catalogue/charts.lst) from its albums.

Run by hand from anywhere: python3 disc/generators/charts.py
The output is deterministic: the same albums.lst gives the same charts.lst, byte for byte.

The charts come from one simulation of weekly top-20 album charts, every Wednesday from 1978
to 1997. Each record has a popularity curve: nothing before its release, a climb over a few
weeks, then a slow fall whose pace depends on how well it sold (platinum, gold, a critics'
pick). Catalogue albums chart from their release date and re-enter, weaker, when a later
release (a reissue) of them comes out. The rest of the chart is filled by invented records that
are not in the catalogue; a few of them are by catalogue artists (written with their P_ID).

Written out:
- every weekly chart of 1993 to 1997, WEEKS (weeks on the chart so far), LASTWEEK (last
  week's place, 0 for a new or returning entry) and PEAK (best place so far) counted over the
  whole simulation;
- a yearly chart for each year 1980 to 1992: the year's twenty records with the most chart
  points (21 - place, summed over the weeks), WEEKS the weeks on the chart that year, PEAK
  the best weekly place that year and LASTWEEK the place in the previous yearly chart (0 when
  absent).
"""

import datetime
import math
import os
import random
import zlib

import catalogue_data

FIRST_WEEK = datetime.date(1978, 1, 4)  # a Wednesday
LAST_DAY = datetime.date(1997, 12, 31)
WEEKLY_YEARS = range(1993, 1998)
YEARLY_YEARS = range(1980, 1993)
CHART_SIZE = 20
THRESHOLD = 1.0
SPAWN_RATE = 0.9  # invented records entering per week
OUTPUT = os.path.join(catalogue_data.CATALOGUE, "charts.lst")

# Invented records outside the catalogue, put together from these words.
BAND_FIRST = ["Marigold", "Quarry", "Juniper", "Tinfoil", "Pewter", "Starling", "Lowland", "Cobalt",
              "Saffron", "Gravel", "Hazel", "Magpie", "Ferric", "Lupin", "Bramble", "Slate"]
BAND_SECOND = ["Engines", "Choir", "Weavers", "Signal Box", "Pilots", "Orchestra", "Ferrymen",
               "Kites", "Telegraph", "Brigade", "Carousel", "Lamps Unlit"]
FIRST_NAMES = ["Della", "Rufus", "Imogen", "Caspar", "Noor", "Bettina", "Emmett", "Solveig", "Ozzie",
               "Perpetua", "Lorcan", "Wilhelmina"]
LAST_NAMES = ["Quarrie", "Blackthorne", "Minaker", "Ostrander", "Pellow", "Vantongeren", "Cardew",
              "Holloway-Pike", "Sunderby", "Tremlett"]
ALBUM_FIRST = ["Borrowed", "Midnight", "Paper", "Electric", "Second-Hand", "Northern", "Glass",
               "Velvet", "Crooked", "Silver", "Distant", "Gentle", "Rusty", "Neon", "Hollow", "Tangled"]
ALBUM_SECOND = ["Kingdoms", "Weather", "Semaphore", "Gardens", "Telephones", "Harbours", "Engines",
                "Lullabies", "Postcards", "Satellites", "Rivers", "Parades", "Avenues", "Reflections"]
# Records by catalogue artists that the catalogue does not hold: (P_ID, title, release date).
ARTIST_EXTRAS = [(1, "Lamps Lit: The Best of the Lamplighters", "1985-11-04"),
                 (16, "Cassidy Rue's Greatest Hits", "1990-10-29"),
                 (21, "Pryce of Love: Singles 1970-1990", "1992-06-08"),
                 (26, "Parable Remixed", "1996-07-01")]


class Record:
    def __init__(self, key, start, strength, rise, half_life):
        self.key = key            # ("A_ID", n), ("P_ID", n, album) or ("TEXT", artist, album)
        self.curves = [(start, strength, rise, half_life)]
        self.floor = None         # (first week, last week, strength): a steady seller's lasting sales
        self.weeks = 0
        self.peak = 0
        self.last_place = 0

    def active(self, week):
        """Whether the record can reach the threshold this week."""
        if self.floor and self.floor[0] <= week <= self.floor[1]:
            return True
        for start, strength, rise, half_life in self.curves:
            last = start + rise + half_life * math.log2(max(strength / (THRESHOLD * 0.8), 1.0))
            if start <= week <= last:
                return True
        return False

    def strength(self, week):
        total = 0.0
        for start, strength, rise, half_life in self.curves:
            k = week - start
            if k < 0:
                continue
            if k < rise:
                total += strength * (k + 1) / (rise + 1)
            else:
                total += strength * 0.5 ** ((k - rise) / half_life)
        if self.floor and self.floor[0] <= week <= self.floor[1]:
            total = max(total, self.floor[2])
        return total


def noise(key, week):
    return 0.8 + 0.4 * (zlib.crc32(repr((key, week)).encode()) % 1000) / 1000.0


def week_of(date_text):
    """The index of the first chart week on or after a release date."""
    parts = [int(p) for p in date_text.split("-")] + [1, 1]
    day = datetime.date(parts[0], parts[1], parts[2])
    return -(-(day - FIRST_WEEK).days // 7)


def catalogue_records():
    records = []
    for album in catalogue_data.albums():
        rng = random.Random(album.a_id)
        strength = 60.0
        half_life = 12.0
        if "platinum" in album.flags:
            strength, half_life = 100.0, 24.0
        elif "goldalbum" in album.flags:
            strength, half_life = 80.0, 18.0
        if album.pick_g:
            strength += 15.0
            half_life += 10.0
        if "outofprint" in album.flags:
            strength -= 15.0
        strength *= rng.uniform(0.85, 1.15)
        half_life *= rng.uniform(0.8, 1.25)
        record = Record(("A_ID", album.a_id), week_of(album.date), strength, rng.randint(1, 4), half_life)
        # The best sellers keep selling: after their first months they stay near the foot of
        # the chart for a year or three, unless something stronger pushes them off.
        lasting, years = 8.0, 1 + album.a_id % 2
        if "platinum" in album.flags:
            lasting, years = 14.0, 4
        elif "goldalbum" in album.flags:
            lasting, years = 11.0, 3
        if album.pick_g:
            lasting, years = max(lasting, 12.0), years + 1
        if "outofprint" in album.flags:
            lasting, years = 0.0, 0
        if lasting:
            first = week_of(album.date) + 26
            record.floor = (first, first + 52 * years + rng.randint(0, 26), lasting * rng.uniform(0.9, 1.1))
        # A later release brings the album back, more weakly.
        for _, date in album.releases[1:]:
            record.curves.append((week_of(date), strength * 0.45, 2, 5.0))
        if int(album.date[:4]) >= 1975 or len(record.curves) > 1:
            records.append(record)
    return records


def invented_records(weeks):
    rng = random.Random(1993)
    records = []
    used = set()
    for week in range(weeks):
        for _ in range(1 if rng.random() < SPAWN_RATE else 0):
            while True:
                if rng.random() < 0.5:
                    artist = "The %s %s" % (rng.choice(BAND_FIRST), rng.choice(BAND_SECOND))
                else:
                    artist = "%s %s" % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES))
                album = "%s %s" % (rng.choice(ALBUM_FIRST), rng.choice(ALBUM_SECOND))
                if (artist, album) not in used:
                    break
            used.add((artist, album))
            # Now and then an invented record is a big hit.
            strength = rng.uniform(60.0, 100.0) if rng.random() < 0.08 else rng.uniform(15.0, 45.0)
            records.append(Record(("TEXT", artist, album), week, strength,
                                  rng.randint(1, 3), rng.uniform(2.0, 5.0)))
    for p_id, title, date in ARTIST_EXTRAS:
        records.append(Record(("P_ID", p_id, title), week_of(date), 75.0, 2, 12.0))
    return records


def simulate():
    dates = []
    day = FIRST_WEEK
    while day <= LAST_DAY:
        dates.append(day)
        day += datetime.timedelta(days=7)
    records = catalogue_records() + invented_records(len(dates))
    charts = []
    for week, date in enumerate(dates):
        scored = []
        for record in records:
            if not record.active(week):
                continue
            s = record.strength(week)
            if s <= 0:
                continue
            s *= noise(record.key, week)
            if s >= THRESHOLD:
                scored.append((-s, repr(record.key), record))
        scored.sort(key=lambda t: (t[0], t[1]))
        chart = []
        placed = set()
        for place, (_, _, record) in enumerate(scored[:CHART_SIZE], start=1):
            record.weeks += 1
            record.peak = place if record.peak == 0 else min(record.peak, place)
            chart.append((record, dict(WEEKS=record.weeks, LASTWEEK=record.last_place, PEAK=record.peak), place))
            placed.add(id(record))
        for record in records:
            if id(record) not in placed:
                record.last_place = 0
        for record, _, place in chart:
            record.last_place = place
        charts.append((date, chart))
    return charts


def entry_key(key):
    if key[0] == "A_ID":
        return '("A_ID" %d)' % key[1]
    if key[0] == "P_ID":
        return '("P_ID" %d) ("ALBUM" "%s")' % (key[1], key[2])
    return '("ARTIST" "%s") ("ALBUM" "%s")' % (key[1], key[2])


def hit(key, weeks, lastweek, peak):
    return '(table %s ("WEEKS" %d) ("LASTWEEK" %d) ("PEAK" %d))' % (entry_key(key), weeks, lastweek, peak)


def write_chart(out, date_text, hits):
    out.append(' (table ("DATE" "%s")' % date_text)
    out.append('        ("HITS" (list')
    out.append('\n'.join('          ' + h for h in hits) + ')))')


def check(charts, albums):
    """Stops with a message when the charts contradict themselves or the albums."""
    released = {a.a_id: a.date for a in albums}
    previous = {}
    seen = {}
    for date, chart in charts:
        # The first year of the simulation only warms it up: it is never written out.
        assert len(chart) == CHART_SIZE or date.year < YEARLY_YEARS[0], "%s: %d entries" % (date, len(chart))
        now = {}
        for record, s, place in chart:
            key = record.key
            if key[0] == "A_ID":
                assert date.isoformat() >= released[key[1]], "%s: %r before its release" % (date, key)
            assert s["LASTWEEK"] == previous.get(key, 0), "%s: %r last week" % (date, key)
            weeks, peak = seen.get(key, (0, CHART_SIZE + 1))
            assert s["WEEKS"] == weeks + 1 and s["PEAK"] == min(peak, place), "%s: %r" % (date, key)
            seen[key] = (s["WEEKS"], s["PEAK"])
            now[key] = place
        previous = now


def main():
    charts = simulate()
    check(charts, catalogue_data.albums())
    out = ["; GENERATED by disc/generators/charts.py from albums.lst: do not edit by hand, run the",
           "; script again. Weekly top-20 album charts of 1993 to 1997 and yearly charts of 1980 to 1992.",
           "(list"]
    previous_year_place = {}
    for year in YEARLY_YEARS:
        points, weeks, peak = {}, {}, {}
        for date, chart in charts:
            if date.year != year:
                continue
            for record, _, place in chart:
                k = record.key
                points[k] = points.get(k, 0) + (CHART_SIZE + 1 - place)
                weeks[k] = weeks.get(k, 0) + 1
                peak[k] = min(peak.get(k, CHART_SIZE), place)
        ranked = sorted(points, key=lambda k: (-points[k], repr(k)))[:CHART_SIZE]
        write_chart(out, str(year), [hit(k, weeks[k], previous_year_place.get(k, 0), peak[k]) for k in ranked])
        previous_year_place = {k: i for i, k in enumerate(ranked, start=1)}
    for date, chart in charts:
        if date.year not in WEEKLY_YEARS:
            continue
        write_chart(out, date.isoformat(),
                    [hit(record.key, s["WEEKS"], s["LASTWEEK"], s["PEAK"]) for record, s, _ in chart])
    out[-1] += ")"
    with open(OUTPUT, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
