// The data tables, key indexes, results archives and anniversaries of the database. Records are
// written in stored form, a list per record in schema order, so they come back from the guide's
// DataTable exactly as the screens read them: fields by name, groups as lists of tables.
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>

#include "discformat/DataTable.h"
#include "discformat/RichTextEscape.h"
#include "discformat/Vocabulary.h"
#include "framework/object/Archive.h"
#include "framework/object/Date.h"
#include "framework/object/KeywordIndex.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "tools/discbuild/CataloguePasses.h"
#include "tools/discbuild/DiscBuild.h"
#include "tools/discbuild/DiscLayout.h"
#include "tools/discbuild/FrameworkErrors.h"
#include "tools/discbuild/Progress.h"

namespace {

// --- values ------------------------------------------------------------------------------

Value text(std::string_view s) { return makeString(s); }

// Builds a framework list with room for exactly the given elements, in order. Records and
// sub-records below are written this way, positionally, in schema order.
Value listOf(std::initializer_list<Value> elements) {
  Value list = makeList(static_cast<KIVINT>(elements.size()), 100);
  for (const Value& e : elements) list.as<kivList>()->append(e);
  return list;
}

// A schema element: a field name or a repeating group.
struct Field {
  Field(const char* simple) : name(simple) {}
  Field(const char* group, std::initializer_list<Field> fields) : name(group), subFields(fields) {}
  const char* name;
  std::vector<Field> subFields;
};

// A plain field becomes its name as a string. A group becomes a table holding "Name" and a
// recursively built "Fields" list. Nesting can go to any depth.
Value schemaOf(const std::vector<Field>& fields) {
  Value schema = makeList(static_cast<KIVINT>(fields.size()), 100);
  for (const Field& f : fields) {
    if (f.subFields.empty()) {
      schema.as<kivList>()->append(text(f.name));
      continue;
    }
    Value group = makeTable(4, 100, 75);
    group.as<kivTableObject>()->put("Name", text(f.name));
    group.as<kivTableObject>()->put("Fields", schemaOf(f.subFields));
    schema.as<kivList>()->append(group);
  }
  return schema;
}

// A missing date and an empty text are stored as nil, not as a zero date or an empty string.
Value dateValue(const DateParts& d) { return d.present ? makeDate(d.year, d.month, d.day) : kivNil; }
Value optionalText(const std::string& s) { return s.empty() ? kivNil : text(s); }

Value articles(const std::vector<Article>& list) {
  Value out = makeList(static_cast<KIVINT>(list.size()), 100);
  // Each article is stored as [text, source, date], the order of the TEXT/SOURCE/DATE sub-fields
  // in the schemas.
  for (const Article& a : list) out.as<kivList>()->append(listOf({text(a.text), makeInt(a.source), dateValue(a.date)}));
  return out;
}

Value descriptionIds(const std::vector<KIVINT>& ids) {
  Value out = makeList(static_cast<KIVINT>(ids.size()), 100);
  // Each id is wrapped in a one-element list, because DESCRIPT is a group with the single
  // sub-field D_ID.
  for (KIVINT id : ids) out.as<kivList>()->append(listOf({makeInt(id)}));
  return out;
}

// The key of a chart date in "QK CHART DATE": month, day and year - 1900, two digits each and
// "00" for a missing part (so years from 2000 give three digits, as the chart screen makes them).
std::string chartKey(const DateParts& d) {
  char key[48];
  // Month and day are clamped to 0 when not above zero. For example, 5 June 1987 gives "060587",
  // 1987 alone gives "000087", and 5 June 2003 gives "060503" + "103" = "0605103".
  std::snprintf(key, sizeof key, "%02d%02d%02d", d.month > 0 ? d.month : 0, d.day > 0 ? d.day : 0, d.year - 1900);
  return key;
}

std::string chartDateText(const DateParts& d) {
  char t[48];
  // A negative month means a year-only chart, written as "1987". Otherwise the date is written as
  // "1987-06-05".
  if (d.month < 0) std::snprintf(t, sizeof t, "%04d", d.year);
  else std::snprintf(t, sizeof t, "%04d-%02d-%02d", d.year, d.month, d.day);
  return t;
}

// --- writers -----------------------------------------------------------------------------

class TablesWriter {
 public:
  TablesWriter(DiscBuild& build, const Catalogue& catalogue, Status& status)
      : build_(build), catalogue_(catalogue), errors_(status) {}

  // The order of these calls matters only for progress and error reporting. The chart table and
  // its indexes are made only when the catalogue has charts, matching the DescriptionPass, which
  // lists them only then.
  void writeAll() {
    writeArtists();
    writeAlbums();
    writeDescriptions();
    writeGenres();
    writeClips();
    if (!catalogue_.charts.empty()) writeCharts();
    writeAnniversaries();
  }

 private:
  // Tells errors_ about the file's path relative to the output before returning the full output
  // path.
  std::string dataPath(const char* file) {
    std::string relative = std::string(disclayout::kDataDirectory) + "/" + file;
    errors_.about(relative);
    return build_.output(relative);
  }
  Value createTable(const char* file, const std::vector<Field>& fields, std::size_t records) {
    // Capacity is one more than the record count, so an empty catalogue still asks for a capacity
    // of 1.
    return CreateDataTable(dataPath(file), schemaOf(fields), static_cast<KIVINT>(records) + 1);
  }
  Value createIndex(const char* file) { return makeIndex(dataPath(file), true, true, false); }
  Value createArchiveFile(const char* file, std::size_t items) {
    return createArchive(makeString(dataPath(file)), static_cast<KIVINT>(items) + 1);
  }
  // Looks the name up in the tables, then the indexes, then the chart indexes. A name found in
  // none of them yields the chart table's file.
  static const char* fileOf(const char* name) {
    for (const auto& e : disclayout::kTables) {
      if (std::string_view(name) == e.name) return e.file;
    }
    for (const auto& e : disclayout::kIndexes) {
      if (std::string_view(name) == e.name) return e.file;
    }
    for (const auto& e : disclayout::kChartIndexes) {
      if (std::string_view(name) == e.name) return e.file;
    }
    return disclayout::kChartTable.file;
  }
  static void add(const Value& table, const Value& record) { asDataTable(table)->addItem(record); }
  static void put(const Value& index, const Value& key, const Value& value) {
    // The put is skipped without a message when the value is not a keyword index.
    if (KeywordIndex* i = asKeywordIndex(index)) i->put(key, value);
  }
  std::string genreName(KIVINT bits) const {
    const Genre* g = catalogue_.genre(bits);
    // Falls back to the genre's code when the catalogue has no genre with these bits.
    return g ? g->name : genreCodeForBits(bits);
  }

  void writeArtists();
  void writeAlbums();
  void writeDescriptions();
  void writeGenres();
  void writeClips();
  void writeCharts();
  void writeAnniversaries();

  DiscBuild& build_;
  const Catalogue& catalogue_;
  FrameworkErrors errors_;
};

void TablesWriter::writeArtists() {
  const auto& artists = catalogue_.artists;
  Value table = createTable(fileOf("NAME"), {"NAME", "P_ID", "GENRE", "DECADE", {"TAG_INFO", {"TAG", "TEXT"}},
                                             {"DESCRIPT", {"D_ID"}}, {"ASSOCIATION", {"P_ID_REF", "D_ID_REF", "TYPE"}},
                                             {"CREDIT", {"A_ID", "D_ID"}}, {"BIO", {"TEXT", "SOURCE", "DATE"}}, "PHOTO",
                                             "PHOTO CREDITS"},
                            artists.size());
  Value results = createArchiveFile(fileOf("NAME RESULTS"), artists.size());
  Value byKey = createIndex(fileOf("NAME P_ID"));
  Value byPhoto = createIndex(fileOf("PHOTO P_ID"));
  // When any of the four files could not be made, nothing is written to any of them. The errors
  // were already reported through errors_.
  if (table.isNil() || results.isNil() || byKey.isNil() || byPhoto.isNil()) return;
  Progress progress(build_.showProgress(), "writing the artists", artists.size());
  for (std::size_t i = 0; i < artists.size(); ++i) {
    const Artist& a = artists[i];
    Value tags = makeList(4, 100);
    // TAG codes: 1 for each alternative name, 2 for the birthplace and 3 for the deathplace. An
    // empty place adds no tag.
    for (const std::string& alt : a.altNames) tags.as<kivList>()->append(listOf({makeInt(1), text(alt)}));
    if (!a.birthPlace.empty()) tags.as<kivList>()->append(listOf({makeInt(2), text(a.birthPlace)}));
    if (!a.deathPlace.empty()) tags.as<kivList>()->append(listOf({makeInt(3), text(a.deathPlace)}));
    Value associations = makeList(static_cast<KIVINT>(a.associations.size()), 100);
    for (const Association& link : a.associations) {
      // The association stores an artist index, which is written out as that artist's P_ID. A
      // negative description means none and is written as nil.
      associations.as<kivList>()->append(listOf({makeInt(artists[link.artist].pid),
                                                 link.description >= 0 ? makeInt(link.description) : kivNil,
                                                 makeInt(link.type)}));
    }
    Value credits = makeList(static_cast<KIVINT>(a.credits.size()), 100);
    for (KIVINT c : a.credits) {
      const Credit& credit = catalogue_.credits[c];
      // Each credit is written as the album's A_ID and the role's description id, the CREDIT
      // sub-fields A_ID and D_ID.
      credits.as<kivList>()->append(listOf({makeInt(catalogue_.albums[credit.album].aid), makeInt(credit.role)}));
    }
    add(table, listOf({text(a.name), makeInt(a.pid), makeInt(a.genre), text(a.decade), tags, descriptionIds(a.descriptions),
                       associations, credits, articles(a.biographies), a.hasPhoto ? text(a.photo) : kivNil,
                       a.hasPhoto ? optionalText(a.photoCredits) : kivNil}));
    // The results line is "name=genre", and row i of the table matches item i of the archive.
    asArchive(results)->addItem(text(a.name + "=" + genreName(a.genre)));
    // The index maps P_ID to the row number i. The photo index gets only artists that have a
    // photo.
    put(byKey, makeInt(a.pid), makeInt(static_cast<KIVINT>(i)));
    if (a.hasPhoto) put(byPhoto, makeInt(a.pid), makeInt(static_cast<KIVINT>(i)));
    progress.advance(i);
  }
  progress.finish();
}

void TablesWriter::writeAlbums() {
  const auto& albums = catalogue_.albums;
  Value table = createTable(fileOf("ALBUM"),
                            {"TITLE", "T_ARTICLE", "A_ID", "P_ID", "NAME", "GENRE", "COVER", "DATE", "TIME", "PICK_G",
                             "PICK_L", "FLAGS", {"DESCRIPT", {"D_ID"}}, "CREDIT", {"RELEASES", {"LABEL", "NUMBER", "DATE"}},
                             {"TRACKS", {"TRACKNUM", "TRACK", "TR_ARTICLE", "TIME", "COMPOSER", "PERFORMER"}},
                             {"REVIEW", {"TEXT", "SOURCE", "DATE"}}},
                            albums.size());
  Value results = createArchiveFile(fileOf("ALBUM RESULTS"), albums.size());
  Value byKey = createIndex(fileOf("ALBUM A_ID"));
  Value byArtist = createIndex(fileOf("ALBUM P_ID"));
  if (table.isNil() || results.isNil() || byKey.isNil() || byArtist.isNil()) return;
  std::vector<bool> artistHasAlbum(catalogue_.artists.size(), false);
  Progress progress(build_.showProgress(), "writing the albums", albums.size());
  for (std::size_t j = 0; j < albums.size(); ++j) {
    const Album& a = albums[j];
    const Artist& artist = catalogue_.artists[a.artist];
    std::string credit = a.credit;
    // Credit text given in the catalogue is used as it is. Otherwise each credit becomes "Role:
    // Name" followed by a paragraph break, with both parts escaped as rich text. A role missing
    // from the descriptions shows as "Credit".
    if (!a.hasCredit) {
      // One line per credit, "Role: Name", when the album has no credit text of its own.
      for (KIVINT c : a.credits) {
        const Credit& entry = catalogue_.credits[c];
        const Description* role = catalogue_.description(entry.role);
        credit += pagetext::escapeRichText(role ? role->text : std::string("Credit")) + ": " +
                  pagetext::escapeRichText(catalogue_.artists[entry.artist].name) + "\\par ";
      }
    }
    Value releases = makeList(static_cast<KIVINT>(a.releases.size()), 100);
    for (const Release& r : a.releases) releases.as<kivList>()->append(listOf({text(r.label), text(r.number), dateValue(r.date)}));
    Value tracks = makeList(static_cast<KIVINT>(a.tracks.size()), 100);
    for (const TrackList::View t : a.tracks) {
      tracks.as<kivList>()->append(
          listOf({text(t.number), text(t.title), text(t.article), text(t.time), text(t.composer), text(t.performer)}));
    }
    add(table, listOf({text(a.title), text(a.article), makeInt(a.aid), makeInt(artist.pid), text(artist.name),
                       makeInt(a.genre), optionalText(a.cover), dateValue(a.date), text(a.time), makeBool(a.pickGlobal),
                       makeBool(a.pickLocal), makeInt(a.flags), descriptionIds(a.descriptions), text(credit), releases, tracks,
                       articles(a.reviews)}));
    // Uses two spaces before "=", unlike the artist results.
    asArchive(results)->addItem(text(artist.name + "  = " + albumDisplayTitle(a.article, a.title)));
    put(byKey, makeInt(a.aid), makeInt(static_cast<KIVINT>(j)));
    // Only an artist's first album, in catalogue order, goes into the P_ID index, so it maps the
    // artist to the row of that first album.
    if (!artistHasAlbum[a.artist]) {
      artistHasAlbum[a.artist] = true;
      put(byArtist, makeInt(artist.pid), makeInt(static_cast<KIVINT>(j)));
    }
    progress.advance(j);
  }
  progress.finish();
}

void TablesWriter::writeDescriptions() {
  const auto& descriptions = catalogue_.descriptions;
  // Descriptions are written in catalogue order. The D_ID index maps each id to its row.
  Value table = createTable(fileOf("DESC"), {"D_ID", "DESC", "TYPE"}, descriptions.size());
  Value byKey = createIndex(fileOf("DESC D_ID"));
  if (table.isNil() || byKey.isNil()) return;
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    const Description& d = descriptions[i];
    add(table, listOf({makeInt(d.id), text(d.text), makeInt(d.type)}));
    put(byKey, makeInt(d.id), makeInt(static_cast<KIVINT>(i)));
  }
}

void TablesWriter::writeGenres() {
  const auto& genres = catalogue_.genres;
  Value table = createTable(fileOf("CATEGORY"), {"GENRE", "NAME", {"ESSAYS", {"TOPIC", "ESSAY", "AUTHOR", "SOURCE"}}},
                            genres.size());
  Value byGenre = createIndex(fileOf("CATEGORY GENRE"));
  if (table.isNil() || byGenre.isNil()) return;
  for (std::size_t i = 0; i < genres.size(); ++i) {
    const Genre& g = genres[i];
    Value essays = makeList(static_cast<KIVINT>(g.essays.size()), 100);
    for (const Essay& e : g.essays) {
      essays.as<kivList>()->append(listOf({text(e.topic), text(e.essay), text(e.author), makeInt(e.source)}));
    }
    // The genre's bits are both the GENRE field and the index key.
    add(table, listOf({makeInt(g.bits), text(g.name), essays}));
    put(byGenre, makeInt(g.bits), makeInt(static_cast<KIVINT>(i)));
  }
}

void TablesWriter::writeClips() {
  const auto& artists = catalogue_.artists;
  const auto& albums = catalogue_.albums;
  Value audio = createTable(fileOf("AUDIO CLIPS"), {"FILENAME", "SONGNAME", "A_ID", "P_ID"}, catalogue_.audio.size());
  Value audioByArtist = createIndex(fileOf("AUDIO P_ID"));
  Value audioByAlbum = createIndex(fileOf("AUDIO A_ID"));
  Value video = createTable(fileOf("VIDEO CLIPS"), {"FILENAME", "P_ID"}, catalogue_.movies.size());
  Value videoByArtist = createIndex(fileOf("MOVIES P_ID"));
  if (audio.isNil() || audioByArtist.isNil() || audioByAlbum.isNil() || video.isNil() || videoByArtist.isNil()) return;
  for (const Clip& c : catalogue_.audio) {
    // A negative album or artist index means none and is written as nil. Otherwise the index is
    // turned into the A_ID or P_ID.
    add(audio, listOf({text(c.file), text(c.song), c.album >= 0 ? makeInt(albums[c.album].aid) : kivNil,
                       c.artist >= 0 ? makeInt(artists[c.artist].pid) : kivNil}));
  }
  // A movie's artist index is used without a negative check.
  for (const Clip& c : catalogue_.movies) add(video, listOf({text(c.file), makeInt(artists[c.artist].pid)}));
  for (const Artist& a : artists) {
    // Indexes map the artist's P_ID, or the album's A_ID, to its firstAudio or firstMovie value. A
    // negative value means no clip, and no entry is made.
    if (a.firstAudio >= 0) put(audioByArtist, makeInt(a.pid), makeInt(a.firstAudio));
    if (a.firstMovie >= 0) put(videoByArtist, makeInt(a.pid), makeInt(a.firstMovie));
  }
  for (const Album& a : albums) {
    if (a.firstAudio >= 0) put(audioByAlbum, makeInt(a.aid), makeInt(a.firstAudio));
  }
}

void TablesWriter::writeCharts() {
  // Oldest first; a year's chart before the weekly charts of that year.
  std::vector<const Chart*> charts;
  for (const Chart& c : catalogue_.charts) charts.push_back(&c);
  // Sorts by the (year, month, day) tuple. A year-only chart, with a negative month, sorts before
  // every dated chart of the same year. Charts are sorted through pointers, so the catalogue
  // itself is not reordered.
  std::sort(charts.begin(), charts.end(), [](const Chart* a, const Chart* b) {
    return std::tie(a->date.year, a->date.month, a->date.day) < std::tie(b->date.year, b->date.month, b->date.day);
  });
  Value table = createTable(fileOf("QKCHART"), {"DATE", {"CHART", {"WEEKS", "LASTWEEK", "PEAK", "ARTIST", "ALBUM"}}},
                            charts.size());
  Value byDate = createIndex(fileOf("QK CHART DATE"));
  Value daysOfMonth = createIndex(fileOf("QK CHART DAYS"));
  if (table.isNil() || byDate.isNil() || daysOfMonth.isNil()) return;
  // "MMYY" to the days of that month that have a chart, in order.
  std::map<std::string, std::vector<std::string>> days;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const Chart& c = *charts[i];
    Value hits = makeList(static_cast<KIVINT>(c.hits.size()), 100);
    for (const ChartHit& h : c.hits) {
      hits.as<kivList>()->append(
          listOf({makeInt(h.weeks), makeInt(h.lastWeek), makeInt(h.peak), text(h.artist), text(h.album)}));
    }
    add(table, listOf({text(chartDateText(c.date)), hits}));
    // The date index maps the chartKey text to the sorted row number.
    put(byDate, text(chartKey(c.date)), makeInt(static_cast<KIVINT>(i)));
    // Year-only charts have no month and are left out of the days index.
    if (c.date.month > 0) {
      char month[48], day[48];
      // The year is reduced to 0–99 even for negative remainders. For example, June 1987 gives
      // "0687" and day "05". Days are appended in the sorted chart order, so each month's list is
      // ascending.
      std::snprintf(month, sizeof month, "%02d%02d", c.date.month, ((c.date.year % 100) + 100) % 100);
      std::snprintf(day, sizeof day, "%02d", c.date.day);
      days[month].push_back(day);
    }
  }
  // std::map visits months in string order. Each "MMYY" key maps to the list of its two-digit day
  // strings.
  for (const auto& [month, list] : days) {
    Value value = makeList(static_cast<KIVINT>(list.size()), 100);
    for (const std::string& d : list) value.as<kivList>()->append(text(d));
    put(daysOfMonth, text(month), value);
  }
}

void TablesWriter::writeAnniversaries() {
  // Written even when there are none: the start-up dialog opens the file whenever it is shown.
  Value archive = createArchiveFile(disclayout::kThisDayFile, 1);
  if (archive.isNil()) return;
  // Keys are "MMDD" and values are [year as text, text]. Each anniversary's put uses its own month
  // and day as the key.
  Value table = makeTable(static_cast<KIVINT>(catalogue_.days.size()) + 1, 100, 75);
  for (const Anniversary& a : catalogue_.days) {
    char key[48];
    std::snprintf(key, sizeof key, "%02d%02d", a.month, a.day);
    table.as<kivTableObject>()->put(text(key), listOf({text(std::to_string(a.year)), text(a.text)}));
  }
  // The archive holds a single item: this whole table.
  asArchive(archive)->addItem(table);
}

}  // namespace

Status DataTablesPass::run(DiscBuild& build) {
  Status status;
  {
    // The writer is destroyed at the end of this block, before the index locks in the data
    // directory are removed.
    TablesWriter writer(build, state_->catalogue, status);
    writer.writeAll();
  }
  build.removeIndexLocks(disclayout::kDataDirectory);
  return status;
}
