/*
 * Builds a Catalogue from the .lst files under the source directory, one file at a time in a fixed
 * order. Genres, descriptions and artists come first, then albums and the files that refer to
 * them, because each reader looks keys up in maps filled by earlier files. Each entry goes through
 * a FieldReader that reports problems at the entry's line. readFile records in partlyRead_ each
 * file that lost entries, and followsFromLostEntries then silences missing-key errors that may
 * only echo those losses. read is true only when it added no diagnostics.
 */
#include "tools/discbuild/CatalogueReader.h"

#include <filesystem>

#include "discformat/Vocabulary.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tools/discbuild/FieldReader.h"
#include "tools/discbuild/Progress.h"

namespace {

// Summaries and links separate their parts with "=", so names and titles cannot hold one.
bool checkNoEquals(FieldReader& f, const char* field, const std::string& text) {
  if (text.find('=') == std::string::npos) return true;
  f.fail(field, std::string("\"") + field + "\" cannot contain \"=\": it separates the parts of summaries and links");
  return false;
}

}  // namespace

// Only the line is given: each duplicate check compares entries read from one file, the file the
// message already names.
std::string CatalogueReader::firstAt(const SourcePlace& place) { return "first at line " + std::to_string(place.line); }

bool CatalogueReader::read(Catalogue* catalogue) {
  catalogue_ = catalogue;
  // Counting from the errors already present, the result reflects only this read.
  std::size_t errorsBefore = diagnostics_.count();
  readFile("genres.lst", false, &CatalogueReader::readGenre);
  readFile("descriptions.lst", false, &CatalogueReader::readDescription);
  readFile("artists.lst", true, &CatalogueReader::readArtist);
  // Associations are resolved only once all of artists.lst is read, since an artist may name one
  // listed after it. This also runs after artists.lst's partlyRead_ mark is set.
  resolveAssociations();
  readFile("albums.lst", false, &CatalogueReader::readAlbum);
  readFile("credits.lst", false, &CatalogueReader::readCredit);
  readFile("reviews.lst", false, &CatalogueReader::readReview);
  readFile("media.lst", false, &CatalogueReader::readMedia);
  readFile("charts.lst", false, &CatalogueReader::readChart);
  readFile("thisday.lst", false, &CatalogueReader::readAnniversary);
  // Record numbers have 24 bits in a search hit.
  if (catalogue->artists.size() > kRecordNumberMask + 1u) diagnostics_.error("catalogue/artists.lst", "more than 16777216 artists");
  // Indexes run from 0 to the mask, so the size may reach the mask plus one.
  if (catalogue->albums.size() > kRecordNumberMask + 1u) diagnostics_.error("catalogue/albums.lst", "more than 16777216 albums");
  return diagnostics_.count() == errorsBefore;
}

// Only artists.lst is required. A missing optional file is not marked partly read, so each
// reference into it is reported as an unknown key.
void CatalogueReader::readFile(const char* name, bool required, EntryReader reader) {
  std::string shown = std::string(kDirectory) + "/" + name;
  CatalogueFile file((std::filesystem::path(source_) / kDirectory / name).string(), shown, diagnostics_);
  if (!file.exists()) {
    if (required) {
      diagnostics_.error(shown, "is missing: a catalogue needs at least its artists");
      partlyRead_.insert(shown);
    }
    return;
  }
  if (!file.load()) {
    partlyRead_.insert(shown);
    return;
  }
  // fileIndex_ is the file's index in catalogue_->files. Each SourcePlace made while reading it
  // stores that index, and resolveAssociations turns it back into the file's name. Only files that
  // loaded get one.
  fileIndex_ = static_cast<std::uint32_t>(catalogue_->files.size());
  catalogue_->files.push_back(shown);
  Progress progress(showProgress_, "reading " + shown, file.size(), Progress::kBytesWorthShowing);
  // Problems inside readable entries are the entries' own; any other (text that is not an entry,
  // the rest of the file skipped after an unclosed one) means entries were lost.
  const std::size_t before = diagnostics_.count();
  std::size_t inEntries = 0;
  // Cleared for each file, so a key lost in one file does not mark the next.
  keyLost_ = false;
  file.forEach(
      [&](const CatalogueFile::Entry& entry) {
        const std::size_t entryBefore = diagnostics_.count();
        FieldReader fields(entry.value, entry.text, entry.line, shown, diagnostics_);
        (this->*reader)(fields);
        // Only diagnostics raised inside the callback are counted here. Example: before 3, 7 after
        // the loop, inEntries 3 leaves 1 raised by forEach itself, and the file is marked partly
        // read.
        inEntries += diagnostics_.count() - entryBefore;
      },
      [&](std::size_t done, std::size_t) { progress.advance(done); });
  progress.finish();
  if (keyLost_ || diagnostics_.count() - before > inEntries) partlyRead_.insert(shown);
}

bool CatalogueReader::followsFromLostEntries(FieldReader& f, const char* file) {
  if (!partlyRead_.contains(std::string(kDirectory) + "/" + file)) return false;
  // The key may well belong to an entry that could not be read: that problem is reported
  // already, and this one would only repeat it, once for every reference.
  f.failQuietly();
  return true;
}

// --- shared checks -------------------------------------------------------------------------

bool CatalogueReader::knownDescriptions(FieldReader& f, const char* field, const std::vector<KIVINT>& ids) {
  // Every id is checked, so each unknown one is reported. The result is false whenever one is
  // unknown, even when its report was silenced.
  bool ok = true;
  for (KIVINT id : ids) {
    if (catalogue_->description(id)) continue;
    ok = false;
    if (followsFromLostEntries(f, "descriptions.lst")) continue;
    f.fail(field, "D_ID " + std::to_string(id) + " is not a description of descriptions.lst");
  }
  return ok;
}

// Yields the artist's index in catalogue_->artists, or -1, which callers test before indexing.
KIVINT CatalogueReader::artistFor(FieldReader& f, const char* field, KIVINT key) {
  auto it = catalogue_->artistByKey.find(key);
  if (it != catalogue_->artistByKey.end()) return it->second;
  if (followsFromLostEntries(f, "artists.lst")) return -1;
  f.fail(field, "P_ID " + std::to_string(key) + " is not an artist of artists.lst");
  return -1;
}

KIVINT CatalogueReader::albumFor(FieldReader& f, const char* field, KIVINT key) {
  auto it = catalogue_->albumByKey.find(key);
  if (it != catalogue_->albumByKey.end()) return it->second;
  if (followsFromLostEntries(f, "albums.lst")) return -1;
  f.fail(field, "A_ID " + std::to_string(key) + " is not an album of albums.lst");
  return -1;
}

bool CatalogueReader::readArticle(FieldReader& f, Article* article) {
  // Each field is read even after a failure, with `&& ok` last, so every problem in the article is
  // reported at once.
  bool ok = f.publisher("SOURCE", &article->source, FieldReader::kRequired);
  ok = f.text("TEXT", &article->text, FieldReader::kRequired) && ok;
  // The article's place is the line of its TEXT, not of the entry.
  article->place = SourcePlace{fileIndex_, static_cast<std::uint32_t>(f.lineOf("TEXT"))};
  if (f.has("DATE")) ok = f.date("DATE", &article->date) && ok;
  return ok;
}

bool CatalogueReader::readAssociations(FieldReader& f, const char* field, KIVINT type, Artist* artist) {
  // An absent field is allowed. Keys are stored unresolved; resolveAssociations fills in the
  // artist index later.
  if (!f.has(field)) return true;
  Value v = f.raw(field);
  kivList* list = asList(v);
  const char* expected = "a list of P_IDs, each alone or with the D_ID of the link as (list P_ID D_ID)";
  if (!list) {
    f.fail(field, std::string("\"") + field + "\" must be " + expected);
    return false;
  }
  for (KIVINT i = 0; i < list->count(); ++i) {
    Value e = list->get(i);
    Association a;
    a.type = type;
    a.place = SourcePlace{fileIndex_, static_cast<std::uint32_t>(f.lineOf(field))};
    kivList* pair = asList(e);
    if (e.is(KIV_INT_TYPE)) {
      a.key = e.asInt();
    } else if (pair && pair->count() == 2 && pair->get(0).is(KIV_INT_TYPE) && pair->get(1).is(KIV_INT_TYPE)) {
      a.key = pair->get(0).asInt();
      a.description = pair->get(1).asInt();
      // On the first bad element the function stops. Associations already pushed stay on the
      // artist.
      if (!knownDescriptions(f, field, {a.description})) return false;
    } else {
      f.fail(field, std::string("\"") + field + "\" must be " + expected + ", not " + FieldReader::shown(e));
      return false;
    }
    artist->associations.push_back(a);
  }
  return true;
}

// --- genres and descriptions -------------------------------------------------------------

void CatalogueReader::readGenre(FieldReader& f) {
  // Genres set no lost key on failure. Only the description, artist and album readers do that.
  if (!f.check({"GENRE", "NAME", "ESSAYS"})) return;
  Genre g;
  g.place = f.place(fileIndex_);
  if (!f.genre("GENRE", &g.bits, FieldReader::kRequired)) return;
  f.setSubject(std::string("genre ") + genreCodeForBits(g.bits));
  f.text("NAME", &g.name, FieldReader::kRequired);
  if (f.has("ESSAYS")) {
    kivList* essays = asList(f.raw("ESSAYS"));
    // After a failed check, the null test in the loop condition skips the essays.
    if (!essays) f.fail("ESSAYS", "\"ESSAYS\" must be a list of tables");
    for (KIVINT i = 0; essays && i < essays->count(); ++i) {
      FieldReader e = f.nested(essays->get(i), "ESSAYS");
      if (!e.check({"TOPIC", "ESSAY", "AUTHOR", "SOURCE"})) continue;
      Essay essay;
      bool ok = e.text("TOPIC", &essay.topic, FieldReader::kRequired);
      ok = e.text("ESSAY", &essay.essay, FieldReader::kRequired) && ok;
      essay.place = SourcePlace{fileIndex_, static_cast<std::uint32_t>(e.lineOf("ESSAY"))};
      ok = e.text("AUTHOR", &essay.author, FieldReader::kRequired) && ok;
      ok = e.publisher("SOURCE", &essay.source, FieldReader::kRequired) && ok;
      // An incomplete essay is left out but reported. The genre is still kept.
      if (ok) g.essays.push_back(std::move(essay));
      else f.fail(nullptr, "essay " + std::to_string(i + 1) + " is incomplete");
    }
  }
  // The index recorded is the size before the push, the position the genre is about to take. On a
  // duplicate the map keeps the first one, which it->second names.
  auto [it, fresh] = catalogue_->genreByBits.emplace(g.bits, static_cast<KIVINT>(catalogue_->genres.size()));
  if (!fresh) {
    f.fail("GENRE", "the genre is listed twice (" + firstAt(catalogue_->genres[it->second].place) + ")");
    return;
  }
  catalogue_->genres.push_back(std::move(g));
}

void CatalogueReader::readDescription(FieldReader& f) {
  if (!f.check({"D_ID", "TYPE", "DESC"})) return loseKey();
  Description d;
  d.place = f.place(fileIndex_);
  if (!f.number("D_ID", &d.id, FieldReader::kRequired)) return loseKey();
  f.setSubject("description " + std::to_string(d.id));
  Value type = f.raw("TYPE");
  if (type.is(KIV_INT_TYPE)) {
    d.type = type.asInt();
  } else if (isString(type) && descriptionTypeNamed(stringView(type)) != 0) {
    d.type = descriptionTypeNamed(stringView(type));
  } else if (!f.has("TYPE")) {
    f.fail(nullptr, "\"TYPE\" is missing");
  } else {
    f.fail("TYPE", "\"TYPE\" must be style, instrument, nationality, genre, continent, country, credit or a number, not " +
                       FieldReader::shown(type));
  }
  f.text("DESC", &d.text, FieldReader::kRequired);
  // A description with a bad TYPE or DESC is still registered, so references to its D_ID do not
  // add errors of their own.
  auto [it, fresh] = catalogue_->descriptionByKey.emplace(d.id, static_cast<KIVINT>(catalogue_->descriptions.size()));
  if (!fresh) {
    f.fail("D_ID", "duplicate D_ID " + std::to_string(d.id) + " (" + firstAt(catalogue_->descriptions[it->second].place) + ")");
    return;
  }
  catalogue_->descriptions.push_back(std::move(d));
}

// --- artists -------------------------------------------------------------------------------

void CatalogueReader::readArtist(FieldReader& f) {
  Artist a;
  a.place = f.place(fileIndex_);
  // P_ID is read before the field check, so the check's messages already name the artist.
  if (!f.isTable() || !f.number("P_ID", &a.pid, FieldReader::kRequired)) return loseKey();
  f.setSubject("artist " + std::to_string(a.pid));
  f.check({"P_ID", "NAME", "GENRE", "DECADE", "ALT_NAMES", "BIRTH_PLACE", "DEATH_PLACE", "DESCRIPT", "RELATED",
           "INFLUENCES"});
  auto [it, fresh] = catalogue_->artistByKey.emplace(a.pid, static_cast<KIVINT>(catalogue_->artists.size()));
  // A duplicate is not pushed, so the map keeps pointing at the first artist.
  if (!fresh) {
    f.fail("P_ID", "duplicate P_ID " + std::to_string(a.pid) + " (" + firstAt(catalogue_->artists[it->second].place) + ")");
    return;
  }
  if (f.text("NAME", &a.name, FieldReader::kRequired)) checkNoEquals(f, "NAME", a.name);
  f.genre("GENRE", &a.genre, FieldReader::kRequired);
  // Only the digits 3 to 9 are allowed: "679" passes, and "1960" fails on its '1' and '0'.
  if (f.text("DECADE", &a.decade) && a.decade.find_first_not_of("3456789") != std::string::npos) {
    f.fail("DECADE", "\"DECADE\" holds one digit per decade, 3 for the 1930s to 9 for the 1990s, as \"679\"; not \"" +
                         a.decade + "\"");
  }
  f.texts("ALT_NAMES", &a.altNames);
  f.text("BIRTH_PLACE", &a.birthPlace);
  f.text("DEATH_PLACE", &a.deathPlace);
  if (f.numbers("DESCRIPT", &a.descriptions)) knownDescriptions(f, "DESCRIPT", a.descriptions);
  readAssociations(f, "RELATED", 1, &a);
  readAssociations(f, "INFLUENCES", 2, &a);
  // Kept even when something was wrong, so that later references to the artist do not add
  // errors of their own; the build fails anyway.
  catalogue_->artists.push_back(std::move(a));
}

void CatalogueReader::resolveAssociations() {
  // a.artist becomes the named artist's index in catalogue_->artists.
  for (Artist& artist : catalogue_->artists) {
    for (Association& a : artist.associations) {
      auto it = catalogue_->artistByKey.find(a.key);
      if (it != catalogue_->artistByKey.end()) {
        a.artist = it->second;
        continue;
      }
      // An artist lost with an entry of artists.lst that could not be read is reported already.
      if (partlyRead_.contains(std::string(kDirectory) + "/artists.lst")) continue;
      // The report uses the association's own place, with its file named through
      // catalogue_->files.
      diagnostics_.error(catalogue_->files[a.place.file], a.place.line,
                         "artist " + std::to_string(artist.pid) + ": " + (a.type == 2 ? "INFLUENCES" : "RELATED") +
                             " names P_ID " + std::to_string(a.key) + ", which is not an artist of artists.lst");
    }
  }
}

// --- albums --------------------------------------------------------------------------------

void CatalogueReader::readAlbum(FieldReader& f) {
  Album a;
  a.place = f.place(fileIndex_);
  // As with artists, the key is read first, and a duplicate is not stored.
  if (!f.isTable() || !f.number("A_ID", &a.aid, FieldReader::kRequired)) return loseKey();
  f.setSubject("album " + std::to_string(a.aid));
  f.check({"A_ID", "P_ID", "TITLE", "T_ARTICLE", "GENRE", "COVER", "DATE", "TIME", "PICK_G", "PICK_L", "FLAGS",
           "DESCRIPT", "RELEASES", "TRACKS", "CREDIT"});
  auto [it, fresh] = catalogue_->albumByKey.emplace(a.aid, static_cast<KIVINT>(catalogue_->albums.size()));
  if (!fresh) {
    f.fail("A_ID", "duplicate A_ID " + std::to_string(a.aid) + " (" + firstAt(catalogue_->albums[it->second].place) + ")");
    return;
  }
  KIVINT pid = 0;
  // An unknown artist leaves a.artist at -1. The album is still kept.
  if (f.number("P_ID", &pid, FieldReader::kRequired)) a.artist = artistFor(f, "P_ID", pid);
  if (f.text("TITLE", &a.title, FieldReader::kRequired)) checkNoEquals(f, "TITLE", a.title);
  if (f.text("T_ARTICLE", &a.article)) checkNoEquals(f, "T_ARTICLE", a.article);
  // With no GENRE, the album takes its artist's genre when the artist is known.
  if (!f.genre("GENRE", &a.genre) && a.artist >= 0) a.genre = catalogue_->artists[a.artist].genre;
  f.text("COVER", &a.cover);
  f.date("DATE", &a.date);
  f.text("TIME", &a.time);
  f.yesNo("PICK_G", &a.pickGlobal);
  f.yesNo("PICK_L", &a.pickLocal);
  if (f.has("FLAGS")) {
    Value flags = f.raw("FLAGS");
    kivList* words = asList(flags);
    if (flags.is(KIV_INT_TYPE)) {
      // A number is taken as the flag bits themselves. A list of names is ORed bit by bit, and an
      // unknown name, reported, adds 0.
      a.flags = flags.asInt();
    } else if (words && words->elementKind() == KIV_VALUE_ELEMENTS) {
      for (KIVINT i = 0; i < words->count(); ++i) {
        Value w = words->elements()[i];
        KIVINT bit = isString(w) ? albumFlagNamed(stringView(w)) : 0;
        if (bit == 0) f.fail("FLAGS", "unknown album flag " + FieldReader::shown(w) + " (CATALOGUE.md lists them)");
        a.flags |= bit;
      }
    } else {
      f.fail("FLAGS", "\"FLAGS\" must be a list of flag names, such as (list \"live\"), or a number, not " +
                          FieldReader::shown(flags));
    }
  }
  if (f.numbers("DESCRIPT", &a.descriptions)) knownDescriptions(f, "DESCRIPT", a.descriptions);
  if (f.has("RELEASES")) {
    kivList* releases = asList(f.raw("RELEASES"));
    if (!releases) f.fail("RELEASES", "\"RELEASES\" must be a list of tables");
    for (KIVINT i = 0; releases && i < releases->count(); ++i) {
      FieldReader r = f.nested(releases->get(i), "RELEASES");
      if (!r.check({"LABEL", "NUMBER", "DATE"})) continue;
      Release release;
      r.text("LABEL", &release.label, FieldReader::kRequired);
      r.text("NUMBER", &release.number);
      r.date("DATE", &release.date);
      // A release whose LABEL failed is still added, after its report.
      a.releases.push_back(std::move(release));
    }
  }
  if (f.has("TRACKS")) {
    kivList* tracks = asList(f.raw("TRACKS"));
    if (!tracks || tracks->elementKind() != KIV_VALUE_ELEMENTS) f.fail("TRACKS", "\"TRACKS\" must be a list of titles or tables");
    for (KIVINT i = 0; tracks && tracks->elementKind() == KIV_VALUE_ELEMENTS && i < tracks->count(); ++i) {
      Value e = tracks->elements()[i];
      Track track;
      // Numbers default to the position from 1. A table skipped after a failed check still uses
      // its position, so with the second entry skipped the numbers run "1", "3".
      track.number = std::to_string(i + 1);
      if (isString(e)) {
        track.title = std::string(stringView(e));
      } else {
        FieldReader t = f.nested(e, "TRACKS");
        if (!t.check({"TRACKNUM", "TRACK", "TR_ARTICLE", "TIME", "COMPOSER", "PERFORMER"})) continue;
        t.text("TRACK", &track.title, FieldReader::kRequired);
        KIVINT n = 0;
        // An integer TRACKNUM becomes its decimal text. Any other value is read as text.
        if (t.has("TRACKNUM") && t.raw("TRACKNUM").is(KIV_INT_TYPE) && t.number("TRACKNUM", &n)) track.number = std::to_string(n);
        else t.text("TRACKNUM", &track.number);
        t.text("TR_ARTICLE", &track.article);
        t.text("TIME", &track.time);
        t.text("COMPOSER", &track.composer);
        t.text("PERFORMER", &track.performer);
      }
      a.tracks.push_back(track);
    }
    a.tracks.shrink();
  }
  // hasCredit is set from what f.text returns for CREDIT.
  a.hasCredit = f.text("CREDIT", &a.credit);
  catalogue_->albums.push_back(std::move(a));
}

// --- credits, reviews and media ------------------------------------------------------------

void CatalogueReader::readCredit(FieldReader& f) {
  if (!f.check({"A_ID", "P_ID", "ROLE"})) return;
  Credit c;
  c.place = f.place(fileIndex_);
  KIVINT aid = 0, pid = 0;
  // All three numbers are read before returning, so each missing one is reported.
  bool ok = f.number("A_ID", &aid, FieldReader::kRequired);
  ok = f.number("P_ID", &pid, FieldReader::kRequired) && ok;
  ok = f.number("ROLE", &c.role, FieldReader::kRequired) && ok;
  if (!ok) return;
  f.setSubject("credit of artist " + std::to_string(pid) + " on album " + std::to_string(aid));
  c.album = albumFor(f, "A_ID", aid);
  c.artist = artistFor(f, "P_ID", pid);
  // knownDescriptions runs first, so an unknown role is reported even when the album or artist is
  // missing. The credit is stored only when all three are known.
  if (!knownDescriptions(f, "ROLE", {c.role}) || c.album < 0 || c.artist < 0) return;
  KIVINT n = static_cast<KIVINT>(catalogue_->credits.size());
  catalogue_->credits.push_back(c);
  // The credit's index n is recorded in both the artist's and the album's lists.
  catalogue_->artists[c.artist].credits.push_back(n);
  catalogue_->albums[c.album].credits.push_back(n);
}

void CatalogueReader::readReview(FieldReader& f) {
  if (!f.check({"A_ID", "P_ID", "SOURCE", "DATE", "TEXT"})) return;
  KIVINT key = 0;
  // Exactly one of the two keys must be present. Both present or both missing are refused.
  if (f.has("A_ID") == f.has("P_ID")) {
    f.fail(nullptr, "an article names either the album (\"A_ID\") it reviews or the artist (\"P_ID\") it is about");
    return;
  }
  Article article;
  if (f.has("A_ID")) {
    if (!f.number("A_ID", &key)) return;
    f.setSubject("review of album " + std::to_string(key));
    KIVINT album = albumFor(f, "A_ID", key);
    // readArticle runs before the album test, so the article's fields are checked even when the
    // album is unknown.
    if (readArticle(f, &article) && album >= 0) catalogue_->albums[album].reviews.push_back(std::move(article));
  } else {
    if (!f.number("P_ID", &key)) return;
    f.setSubject("biography of artist " + std::to_string(key));
    KIVINT artist = artistFor(f, "P_ID", key);
    if (readArticle(f, &article) && artist >= 0) catalogue_->artists[artist].biographies.push_back(std::move(article));
  }
}

void CatalogueReader::readMedia(FieldReader& f) {
  if (!f.check({"KIND", "FILENAME", "A_ID", "P_ID", "SONGNAME", "CREDITS"})) return;
  std::string kind;
  if (!f.text("KIND", &kind, FieldReader::kRequired)) return;
  Clip clip;
  clip.place = f.place(fileIndex_);
  bool ok = f.text("FILENAME", &clip.file, FieldReader::kRequired);
  // A refused field counts only when it is present. It clears ok, so the clip is not stored.
  auto refuse = [&](const char* field, const char* why) {
    if (!f.has(field)) return;
    f.fail(field, std::string("\"") + field + "\" " + why);
    ok = false;
  };
  KIVINT key = 0;
  if (kind == "audio") {
    refuse("CREDITS", "is for photographs");
    f.text("SONGNAME", &clip.song);
    if (!f.has("A_ID") && !f.has("P_ID")) {
      f.fail(nullptr, "an audio excerpt names its album (\"A_ID\") or its artist (\"P_ID\")");
      return;
    }
    if (f.number("A_ID", &key)) {
      clip.album = albumFor(f, "A_ID", key);
      // The clip takes the album's artist. A P_ID after it overrides that artist.
      if (clip.album >= 0) clip.artist = catalogue_->albums[clip.album].artist;
    }
    if (f.number("P_ID", &key)) clip.artist = artistFor(f, "P_ID", key);
    if (!ok || !f.ok()) return;
    KIVINT n = static_cast<KIVINT>(catalogue_->audio.size());
    // n is the index the clip is about to take. firstAudio keeps the first clip's index for each
    // album and each artist.
    if (clip.album >= 0 && catalogue_->albums[clip.album].firstAudio < 0) catalogue_->albums[clip.album].firstAudio = n;
    if (clip.artist >= 0 && catalogue_->artists[clip.artist].firstAudio < 0) catalogue_->artists[clip.artist].firstAudio = n;
    catalogue_->audio.push_back(std::move(clip));
    return;
  }
  if (kind != "movie" && kind != "photo") {
    f.fail("KIND", "\"KIND\" must be \"audio\", \"movie\" or \"photo\", not \"" + kind + "\"");
    return;
  }
  refuse("A_ID", "is for audio excerpts: a movie or photograph belongs to an artist");
  refuse("SONGNAME", "is for audio excerpts");
  if (kind == "movie") refuse("CREDITS", "is for photographs");
  if (!f.number("P_ID", &key, FieldReader::kRequired)) return;
  clip.artist = artistFor(f, "P_ID", key);
  if (!ok || clip.artist < 0) return;
  Artist& artist = catalogue_->artists[clip.artist];
  if (kind == "movie") {
    if (artist.firstMovie < 0) artist.firstMovie = static_cast<KIVINT>(catalogue_->movies.size());
    catalogue_->movies.push_back(std::move(clip));
    return;
  }
  // A photograph is not put in a list: the artist holds it, one at most.
  if (artist.hasPhoto) {
    f.fail("P_ID", "artist " + std::to_string(key) + " already has a photograph; an artist has one");
    return;
  }
  artist.hasPhoto = true;
  artist.photo = clip.file;
  f.text("CREDITS", &artist.photoCredits);
}

// --- charts and anniversaries --------------------------------------------------------------

void CatalogueReader::readChart(FieldReader& f) {
  if (!f.check({"DATE", "HITS"})) return;
  Chart chart;
  chart.place = f.place(fileIndex_);
  if (!f.date("DATE", &chart.date, FieldReader::kRequired)) return;
  // A date with a month but no day, such as a year and a month alone, is refused.
  if (chart.date.month > 0 && chart.date.day < 0) {
    f.fail("DATE", "a chart's \"DATE\" is a day, \"1990-03-07\", or a year alone, \"1975\"");
    return;
  }
  f.setSubject("chart of " + std::string(stringView(f.raw("DATE"))));
  kivList* hits = asList(f.raw("HITS"));
  if (!hits) {
    f.fail(f.has("HITS") ? "HITS" : nullptr, "\"HITS\" must be a list of tables, number one first");
    return;
  }
  for (KIVINT i = 0; i < hits->count(); ++i) {
    FieldReader h = f.nested(hits->get(i), "HITS");
    if (!h.check({"A_ID", "P_ID", "ARTIST", "ALBUM", "WEEKS", "LASTWEEK", "PEAK"})) continue;
    ChartHit hit;
    h.number("WEEKS", &hit.weeks);
    h.number("LASTWEEK", &hit.lastWeek);
    h.number("PEAK", &hit.peak);
    KIVINT key = 0;
    if (h.has("A_ID")) {
      if (h.has("P_ID") || h.has("ARTIST") || h.has("ALBUM")) {
        h.fail("A_ID", "an entry with \"A_ID\" takes its artist and title from the album");
        continue;
      }
      if (!h.number("A_ID", &key)) continue;
      KIVINT album = albumFor(h, "A_ID", key);
      if (album < 0) continue;
      const Album& a = catalogue_->albums[album];
      // Links take the form "=title=A<aid>". For the artist, with P_ID 7 and name "X", that gives
      // "=X=P7".
      hit.album = "=" + albumDisplayTitle(a.article, a.title) + "=A" + std::to_string(a.aid);
      if (a.artist >= 0) {
        const Artist& artist = catalogue_->artists[a.artist];
        hit.artist = "=" + artist.name + "=P" + std::to_string(artist.pid);
      }
    } else {
      // Plain texts: an "=" in them would read as a link.
      if (!h.text("ALBUM", &hit.album, FieldReader::kRequired) || !checkNoEquals(h, "ALBUM", hit.album)) continue;
      if (h.has("P_ID")) {
        // The ARTIST conflict is reported, but the hit is still kept, with its artist named from
        // the P_ID.
        if (h.has("ARTIST")) h.fail("ARTIST", "an entry with \"P_ID\" takes the artist's name from the artist");
        if (!h.number("P_ID", &key)) continue;
        KIVINT artist = artistFor(h, "P_ID", key);
        if (artist < 0) continue;
        hit.artist = "=" + catalogue_->artists[artist].name + "=P" + std::to_string(key);
      } else if (!h.text("ARTIST", &hit.artist, FieldReader::kRequired) || !checkNoEquals(h, "ARTIST", hit.artist)) {
        continue;
      }
    }
    chart.hits.push_back(std::move(hit));
  }
  // The whole chart is read before the duplicate check, so problems in its hits are reported too.
  // The full date must match for a duplicate.
  for (const Chart& other : catalogue_->charts) {
    if (other.date.year == chart.date.year && other.date.month == chart.date.month && other.date.day == chart.date.day) {
      f.fail("DATE", "there is already a chart of that date (" + firstAt(other.place) + ")");
      return;
    }
  }
  catalogue_->charts.push_back(std::move(chart));
}

void CatalogueReader::readAnniversary(FieldReader& f) {
  if (!f.check({"MONTH", "DAY", "YEAR", "TEXT"})) return;
  Anniversary a;
  a.place = f.place(fileIndex_);
  bool ok = f.number("MONTH", &a.month, FieldReader::kRequired);
  ok = f.number("DAY", &a.day, FieldReader::kRequired) && ok;
  ok = f.number("YEAR", &a.year, FieldReader::kRequired) && ok;
  ok = f.text("TEXT", &a.text, FieldReader::kRequired) && ok;
  if (!ok) return;
  // February allows 29 whatever the year. Month 4 with day 31 fails, since kDays[3] is 30.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it indexes kDays, so a month of 0 or 13 never reads outside the
  // table.
  if (a.month < 1 || a.month > 12 || a.day < 1 || a.day > kDays[a.month - 1]) {
    f.fail("DAY", "there is no day " + std::to_string(a.day) + " in month " + std::to_string(a.month));
    return;
  }
  for (const Anniversary& other : catalogue_->days) {
    // Only month and day are compared: each calendar day has one anniversary, whatever its year.
    if (other.month == a.month && other.day == a.day) {
      f.fail("DAY", "that day already has its anniversary (" + firstAt(other.place) + ")");
      return;
    }
  }
  catalogue_->days.push_back(std::move(a));
}
