/*
 * Builds the artist screen: an info block from the record's TAG_INFO and DESCRIPT lists, a
 * discography of the artist's albums in release order, the photo and credits dialogs, printing,
 * and enabling of the section buttons. DiscographyRecords is the common source: it searches the
 * database for the artist's keyword, reads each album's date and sorts through InReleaseOrder.
 * ArticleText, ShowDiscography, albumSectionCommand, draw and PrintText each call it afresh, with
 * no cache. record_ and db() are the shared state, and database work is skipped when db() returns
 * null. Dialog results are acted on only when their kAccepted flag is true.
 */
#include "guide/screens/BandForm.h"
#include "guide/screens/MediaCommands.h"

#include <algorithm>
#include <map>

#include "discformat/Database.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "guide/screens/BandMoreDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

using namespace guidekey;

namespace {

// Maps a DESC record's TYPE to the key InfoText groups it under; 4 and any unlisted value fall to
// the default.
const char* descriptionKey(KIVINT type) {
  switch (type) {
    case 1: return "STYLE";
    case 2: return "INSTRUMENT";
    case 3: return "MUSICNATION";
    case 5: return "CONTINENT";
    case 6: return "COUNTRY";
    case 7: return "CREDIT";
    default: return "Unknown Desc: ";
  }
}

void joinInto(std::map<std::string, std::string>& into, const std::string& key, const std::string& text,
              std::string_view separator) {
  // The first text is stored as given and later ones are appended after the separator, e.g. "A"
  // then "B" with ", " gives "A, B".
  auto [it, added] = into.try_emplace(key, text);
  if (!added) it->second += std::string(separator) + text;
}

// A date's year, month and day as one sortable number; dateless albums sort last.
long long releaseOrder(const Value& date) {
  // A nil or non-date value gives no table and so the dateless value.
  Value parts = date.type() == KIV_DATE_TYPE ? dateToTable(date) : kivNil;
  const kivTableObject* t = asTable(parts);
  if (!t) return 99999999LL;
  const auto part = [&](std::string_view key) {
    Value v = t->get(key);
    // A missing, non-integer or negative part counts as 0.
    return v.is(KIV_INT_TYPE) && v.asInt() >= 0 ? static_cast<long long>(v.asInt()) : 0LL;
  };
  // For example, 15 July 1994 gives 19940715; a date with only the year 1994 gives 19940000 and
  // sorts before every dated month of that year.
  return part("Year") * 10000 + part("Month") * 100 + part("Day");
}

}  // namespace

const FormCommands* BandForm::commands() const {
  static const FormCommands table = FormCommands::of<BandForm>("BandForm", ABDBForm::commands(), {
      {"Discography", &BandForm::discographyCommand},
      {"Album Section", &BandForm::albumSectionCommand},
  });
  return &table;
}

const DBForm::RecordScreen& BandForm::recordScreen() const {
  static constexpr RecordScreen screen{"NAME", "NAME", "P_ID", "NAME P_ID", kBandForm, "BAND RESULTS", "BIO", "Band Title"};
  return screen;
}

std::string BandForm::CitationTitle() { return recordText("NAME"); }

std::string BandForm::InfoText() {
  std::map<std::string, std::string> tags;
  std::map<std::string, std::string> descriptions;
  const kivTableObject* r = asTable(record_);
  if (const kivList* list = r ? asList(r->get("TAG_INFO")) : nullptr) {
    for (KIVINT i = 0; i < list->count(); ++i) {
      const kivTableObject* tag = asTable(list->get(i));
      if (!tag) continue;
      Value text = tag->get("TEXT");
      const std::string words = isString(text) ? std::string(stringView(text)) : std::string();
      // Tag 1 collects every alternative name, tags 2 and 3 keep the last text given, and any
      // other tag is joined under "Unknown" one per line.
      switch (tag->get("TAG").asInt()) {
        case 1: joinInto(tags, "Alt Name", words, ", "); break;
        case 2: tags["Birth Place"] = words; break;
        case 3: tags["Death Place"] = words; break;
        default: joinInto(tags, "Unknown", "Unknown: " + words, "\n"); break;
      }
    }
  }
  Database* d = db();
  if (const kivList* list = r ? asList(r->get("DESCRIPT")) : nullptr; list && d) {
    for (KIVINT i = 0; i < list->count(); ++i) {
      const kivTableObject* entry = asTable(list->get(i));
      // Each DESCRIPT entry names its DESC record by D_ID; a description without string text is
      // skipped below.
      Value desc = entry ? d->FetchByKey("DESC", "DESC D_ID", entry->get("D_ID")) : kivNil;
      const kivTableObject* t = asTable(desc);
      Value text = t ? t->get("DESC") : kivNil;
      if (isString(text)) joinInto(descriptions, descriptionKey(t->get("TYPE").asInt()), std::string(stringView(text)), ", ");
    }
  }
  std::string out;
  // A group that was never collected writes no line at all, label included.
  const auto line = [&](const std::map<std::string, std::string>& from, const char* key, const char* label,
                        const char* fallback) {
    auto it = from.find(key);
    if (it == from.end()) return;
    out += BoldLabel(label, fallback) + " " + pagetext::escapeRichText(it->second) + "\\par ";
  };
  // The lines come out in this fixed order, whatever order the record lists its tags in.
  line(descriptions, "STYLE", "DESC_TYPE_STYLE", "Style");
  line(tags, "Alt Name", "TAG_ALT_NAME", "Also known as");
  line(tags, "Birth Place", "TAG_BIRTH_PLACE", "Born in");
  line(descriptions, "INSTRUMENT", "DESC_TYPE_INSTRUMENT", "Instrument");
  // The empty paragraph separates the block from the text that follows it.
  out += "{\\pard\\par }";
  return out;
}

void BandForm::ArticleText() {
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  Database* d = db();
  // The discography replaces the article only when the record has no entries in textField_; with
  // entries, no albums or no database the base text is laid out.
  const std::vector<KIVINT> albums = articles && articles->count() > 0 ? std::vector<KIVINT>() : DiscographyRecords();
  if (albums.empty() || !d) {
    ABDBForm::ArticleText();
    return;
  }
  std::string body;
  for (KIVINT number : albums) {
    const Value record = d->GetRecord("ALBUM", number);
    const kivTableObject* album = asTable(record);
    const Value title = album ? album->get("TITLE") : kivNil;
    const Value aid = album ? album->get("A_ID") : kivNil;
    // Albums without a string title or an integer A_ID are left out.
    if (!isString(title) || !aid.is(KIV_INT_TYPE)) continue;
    // Each entry is written as "=" title "=A" id "=", e.g. "=Blue=A42=" for A_ID 42; appendSection
    // is given LinkExists to test the link codes.
    body += "=" + pagetext::escapeRichText(stringView(title)) + "=A" + std::to_string(aid.asInt()) + "=";
    if (const long long order = releaseOrder(album->get("DATE")); order != 99999999LL)
      body += " (" + std::to_string(order / 10000) + ")";
    body += "\\par ";
  }
  GuideApplication* app = theGuide();
  const std::string heading = app ? app->AppText("TextDiscography", "Discography") : std::string("Discography");
  pagetext::LinkTable links;
  // When the title is too long its prefix is placed before the info block.
  const std::string text = pagetext::appendSection(TitleTooLong() ? TitlePrefix() + InfoText() : InfoText(),
                                                   pagetext::escapeRichText(heading), body, links,
                                                   [this](std::string_view code) { return LinkExists(code); });
  LayoutText(text, links);
}

bool BandForm::HasPhoto() { return !recordText("PHOTO").empty(); }

void BandForm::ShowPhoto() {
  Value keep = self();
  mediacommands::ShowArtistPhoto(record_);
}

std::vector<KIVINT> BandForm::DiscographyRecords() {
  std::vector<KIVINT> records;
  Database* d = db();
  if (!d) return records;
  Value albums;
  Value artists;
  // For example, P_ID 17 searches "pid_17"; a record without P_ID searches "pid_-1". The artist
  // results are not used.
  d->SearchKeywords(makeString("pid_" + std::to_string(recordInt("P_ID", -1))), &albums, &artists);
  const kivList* list = asList(albums);
  std::vector<std::pair<Value, KIVINT>> dated;
  for (KIVINT i = 0; list && i < list->count(); ++i) {
    // Only the low 24 bits of each hit are kept as the album's record number.
    const KIVINT number = static_cast<KIVINT>(static_cast<std::uint32_t>(list->getInt(i)) & 0xFFFFFF);
    // The record is kept while its table is read: the table lives only as long as the value.
    const Value record = d->GetRecord("ALBUM", number);
    const kivTableObject* a = asTable(record);
    dated.emplace_back(a ? a->get("DATE") : kivNil, number);
  }
  return InReleaseOrder(dated);
}

std::vector<KIVINT> BandForm::InReleaseOrder(const std::vector<std::pair<Value, KIVINT>>& dated) {
  std::vector<std::pair<long long, KIVINT>> keyed;
  for (const auto& [date, number] : dated) keyed.emplace_back(releaseOrder(date), number);
  // The stable sort keeps the search order among equal dates, dateless albums included, which all
  // share the largest value.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<KIVINT> records;
  for (const auto& [order, number] : keyed) records.push_back(number);
  return records;
}

void BandForm::ShowDiscography() {
  GuideApplication* app = theGuide();
  if (!app) return;
  const std::vector<KIVINT> records = DiscographyRecords();
  Value list = makeList();
  for (KIVINT n : records) asList(list)->append(makeInt(n));
  // The dialog's "Selected Index" counts in the same order as records.
  Value result = runScreenDialog("DiscographyDlg", tableWith("Rec Num List", list));
  kivTableObject* r = asTable(result);
  if (!r || !isTrue(r->get(kAccepted))) return;
  const KIVINT index = r->get("Selected Index").asInt();
  // An index outside the list built here opens nothing.
  if (index < 0 || index >= static_cast<KIVINT>(records.size())) return;
  app->openScreen(kAlbumForm, tableWith("Record Number", makeInt(records[static_cast<std::size_t>(index)])));
}

void BandForm::ShowMore() {
  GuideApplication* app = theGuide();
  if (!app) return;
  Value result = runScreenDialog("BandMoreDlg", record());
  const kivTableObject* r = asTable(result);
  if (!r || !isTrue(r->get(kAccepted))) return;
  const Value type = r->get("Jump Type");
  if (!isString(type)) return;
  const std::string form(stringView(type));
  // Only jumps to a band or an album screen are honoured.
  if (form != kBandForm && form != kAlbumForm) return;
  const Value id = r->get("Jump ID");
  const Value number = r->get("Jump Record Number");
  // An integer ID wins over a record number; a band is opened by P_ID and an album by A_ID.
  if (id.is(KIV_INT_TYPE)) {
    app->openScreen(form, tableWith(form == kBandForm ? "P_ID" : "A_ID", id));
  } else if (number.is(KIV_INT_TYPE)) {
    app->openScreen(form, tableWith("Record Number", number));
  }
}

void BandForm::albumSectionCommand() {
  GuideApplication* app = theGuide();
  Database* d = db();
  if (!app || !d) return;
  const std::vector<KIVINT> records = DiscographyRecords();
  // With no discography the first ALBUM record for the P_ID is used; a negative number means none,
  // and nothing opens.
  const KIVINT first = records.empty() ? d->RecordNumberFor("ALBUM P_ID", makeInt(recordInt("P_ID", -1))) : records.front();
  if (first >= 0) app->openScreen(kAlbumForm, tableWith("Record Number", makeInt(first)));
}

void BandForm::draw() {
  Value keep = self();
  Database* d = db();
  const Value pid = makeInt(recordInt("P_ID", -1));
  // Buttons are enabled before the base draw paints the screen.
  enableNamed("Album Section Button", d && d->RecordNumberFor("ALBUM P_ID", pid) >= 0);
  enableNamed("Category Section Button", d && d->RecordNumberFor("CATEGORY GENRE", makeInt(recordInt("GENRE", 0))) >= 0);
  enableNamed("Discography Button", !DiscographyRecords().empty());
  const std::string decade = recordText("DECADE");
  const kivTableObject* r = asTable(record_);
  const auto hasEntries = [&](std::string_view field) {
    const kivList* l = r ? asList(r->get(field)) : nullptr;
    return l && l->count() > 0;
  };
  // For example, a DECADE of "2010" has none of these digits, so More is enabled only by
  // association or credit entries.
  enableNamed("More Button", decade.find_first_of("3456789") != std::string::npos || hasEntries("ASSOCIATION") ||
                                 hasEntries("CREDIT"));
  ABDBForm::draw();
  // The title is drawn after the base draw, so it sits on top of it.
  DrawTextItem("Band Title", makeString(recordText("NAME")), true);
}


// --- Printing ------------------------------------------------------------------------------------

Value BandForm::PrintText(bool, KIVINT width, KIVINT height) {
  GuideApplication* app = theGuide();
  // RTF font sizes are in half points, so \fs32 is 16 points.
  std::string text = "{\\fs32 " + BoldLabel("DisplayStringArtistLabel", "Artist") + " " +
                     pagetext::escapeRichText(recordText("NAME")) + "} \\par ";
  text += "{\\fs24 " + BoldLabel("DisplayStringCategoryLabel", "Genre") + " " + pagetext::escapeRichText(genreName()) +
          "\\par \\par }";
  text += "{\\fs20 " + InfoText();
  Database* d = db();
  const std::vector<KIVINT> albums = DiscographyRecords();
  if (!albums.empty() && d) {
    text += BoldLabel("TextDiscography", "Discography") + "\\par ";
    for (KIVINT number : albums) {
      const Value record = d->GetRecord("ALBUM", number);
      const kivTableObject* album = asTable(record);
      Value title = album ? album->get("TITLE") : kivNil;
      if (isString(title)) text += pagetext::escapeRichText(stringView(title)) + "\\par ";
    }
    text += "\\par ";
  }
  (void)app;
  // Credits, influences and related artists, as the "More" dialog lists them.
  BandMoreDlg more(makeTable());
  more.collect(record_);
  const std::pair<BandMoreDlg::Which, std::pair<const char*, const char*>> sections[] = {
      {BandMoreDlg::kCredits, {"PrintStringCredits", "Credits"}},
      {BandMoreDlg::kInfluences, {"PrintStringInfluence", "Influences"}},
      {BandMoreDlg::kRelated, {"PrintStringRelated", "Related artists"}}};
  for (const auto& [which, label] : sections) {
    // Empty sections leave no heading.
    if (more.entries(which).empty()) continue;
    text += BoldLabel(label.first, label.second) + "\\par ";
    for (const BandMoreDlg::Entry& entry : more.entries(which)) text += pagetext::escapeRichText(entry.text) + "\\par ";
    text += "\\par ";
  }
  pagetext::LinkTable links;
  // Articles are appended inside the \fs20 group opened above, which the next line closes.
  PrintArticles(text, links);
  text += "}";
  return PrintBody(text, links, width, height);
}
