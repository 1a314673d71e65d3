/*
 * Shows one album record. It draws the cover, the title and the band name, and builds a rich-text
 * page from the record's picks, release facts, descriptions fetched from "DESC", flag notes and
 * track list. InfoText and TrackText return fragments with escaped values; ArticleText lays them
 * out on screen and PrintText reuses them for printing. draw() sets the buttons, draws the base
 * form, then paints the cover or the genre's cover and a no-track-list notice before the two
 * titles. The commands open the band screen or the track list dialog, or add the album to the
 * shopping list.
 */
#include "guide/screens/AlbumForm.h"
#include "guide/screens/MediaCommands.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "discformat/Database.h"
#include "framework/forms/FormSupport.h"
#include "framework/forms/RunDialog.h"
#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/Date.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/ClassRegistry.h"
#include "framework/runtime/Resources.h"
#include "guide/shell/DateText.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shopping/AlbumOrder.h"

using namespace guidekey;

namespace {

// Empty text for a missing table or a field that is not a string.
std::string textOf(const kivTableObject* t, std::string_view field) {
  Value v = t ? t->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

struct Flag {
  KIVINT bit;
  const char* name;
};
// Each set bit of the record's FLAGS names an application text; the names join the notes line in
// this table's order, and each name is its own fallback.
constexpr Flag kFlags[] = {
    {0x1, "FLAG_COLLECT"},   {0x2, "FLAG_COMPILE"},      {0x4, "FLAG_VIDEO"},     {0x8, "FLAG_SNDTRK"},
    {0x10, "FLAG_CHILD"},    {0x20, "FLAG_XMAS"},        {0x40, "FLAG_AVANT"},    {0x80, "FLAG_CAST"},
    {0x100, "FLAG_LIVE"},    {0x200, "FLAG_PROMO"},      {0x400, "FLAG_BOOTLEG"}, {0x800, "FLAG_SINGLE"},
    {0x1000, "FLAG_VOCAL"},  {0x2000, "FLAG_BOXSET"},    {0x4000, "FLAG_INST"},   {0x8000, "FLAG_ACAPPELLA"},
    {0x10000, "FLAG_INPRINT"}, {0x20000, "FLAG_OUTOFPRINT"}, {0x40000, "FLAG_GOLDALBUM"}, {0x80000, "FLAG_PLATINUM"},
};

// Labels for description types other than style, which is type 1 and shown first; a type not
// listed here is not shown.
const char* otherDescriptionLabel(KIVINT type) {
  switch (type) {
    case 2: return "DESC_TYPE_INSTR";
    case 3: return "DESC_TYPE_MUSICNATION";
    case 5: return "DESC_TYPE_CONTINENT";
    case 6: return "DESC_TYPE_COUNTRY";
    case 7: return "DESC_TYPE_CREDIT";
    default: return nullptr;
  }
}

}  // namespace

const FormCommands* AlbumForm::commands() const {
  // Built once, with ABDBForm's commands passed as the base.
  static const FormCommands table = FormCommands::of<AlbumForm>("AlbumForm", ABDBForm::commands(), {
      {"Band Section", &AlbumForm::bandSectionCommand},
      {"Album Cover", &AlbumForm::coverCommand},
      {"Order Now", &AlbumForm::orderCommand},
  });
  return &table;
}

const DBForm::RecordScreen& AlbumForm::recordScreen() const {
  static constexpr RecordScreen screen{"ALBUM", "TITLE", "A_ID", "ALBUM A_ID", kAlbumForm, "ALBUM RESULTS", "REVIEW",
                                       "Album Title"};
  return screen;
}

std::string AlbumForm::DisplayedTitle() const {
  const std::string article = recordText("T_ARTICLE");
  const std::string title = recordText("TITLE");
  // An article that is empty or a single space counts as none: "The" and "Title" give "The Title",
  // while " " and "Title" give "Title".
  return article.empty() || article == " " ? title : article + " " + title;
}

std::string AlbumForm::CitationTitle() {
  const std::string artist = recordText("NAME");
  // Without an artist name the citation is the title alone.
  return artist.empty() ? DisplayedTitle() : DisplayedTitle() + ", " + artist;
}

std::string AlbumForm::HistoryTitle() const { return DisplayedTitle() + ", " + recordText("NAME"); }

std::string AlbumForm::releasesText() {
  const kivTableObject* r = asTable(record_);
  const kivList* releases = r ? asList(r->get("RELEASES")) : nullptr;
  // A missing or empty releases list gives no text.
  if (!releases || releases->count() == 0) return {};
  // One paragraph under one label: the releases in turn, each its label, number and date, and
  // the text wraps as any paragraph does (no hanging indent made of spaces).
  std::string out = BoldLabel("Release Label", "Label") + " ";
  bool first = true;
  for (KIVINT i = 0; i < releases->count(); ++i) {
    const kivTableObject* release = asTable(releases->get(i));
    if (!release) continue;
    std::string text = textOf(release, "LABEL");
    // A part joins the ones before only when there is text to join: label "L", number "12" and a
    // date give "L 12, <date>", and a release with no parts is skipped.
    if (const std::string number = textOf(release, "NUMBER"); !number.empty()) text += (text.empty() ? "" : " ") + number;
    if (const std::string date = datetext::format(release->get("DATE")); !date.empty()) text += (text.empty() ? "" : ", ") + date;
    if (text.empty()) continue;
    out += (first ? "" : "; ") + pagetext::escapeRichText(text);
    first = false;
  }
  // When every release was empty, nothing is returned, not even the label.
  return first ? std::string() : out + "\\par ";
}

std::string AlbumForm::InfoText() {
  const kivTableObject* r = asTable(record_);
  std::string out;
  bool picked = false;
  // Each pick gets its own line, and one blank line follows when either is present.
  if (r && isTrue(r->get("PICK_G"))) {
    out += BoldLabel("QEMGlobalPickString", "A Spindle Guide pick") + "\\par ";
    picked = true;
  }
  if (r && isTrue(r->get("PICK_L"))) {
    out += BoldLabel("QEMLocalPickString", "A pick of its genre") + "\\par ";
    picked = true;
  }
  if (picked) out += "\\par ";
  // The facts, each a bold label and its value on one line.
  if (const std::string shown = datetext::format(r ? r->get("DATE") : kivNil); !shown.empty()) {
    out += BoldLabel("Release Date Text", "Released") + " " + pagetext::escapeRichText(shown) + "\\par ";
  }
  if (std::string releases = releasesText(); !releases.empty()) out += releases;
  // A time of a single space counts as none.
  if (const std::string time = recordText("TIME"); !time.empty() && time != " ") {
    out += BoldLabel("Album Time Label", "Playing time") + " " + pagetext::escapeRichText(time) + "\\par ";
  }
  Database* d = db();
  const kivList* descriptions = r ? asList(r->get("DESCRIPT")) : nullptr;
  std::vector<Value> fetched;
  // Each description is fetched once by its D_ID and kept in record order; an entry that is not a
  // table leaves nil, which the loops below skip.
  for (KIVINT i = 0; d && descriptions && i < descriptions->count(); ++i) {
    const kivTableObject* entry = asTable(descriptions->get(i));
    fetched.push_back(entry ? d->FetchByKey("DESC", "DESC D_ID", entry->get("D_ID")) : kivNil);
  }
  // Several descriptions of one kind (two styles) share one line under one label.
  const auto describe = [&](const char* label, const auto& ofKind) {
    std::string values;
    for (const Value& desc : fetched) {
      const kivTableObject* t = asTable(desc);
      if (!t || !ofKind(t->get("TYPE").asInt())) continue;
      values += (values.empty() ? "" : ", ") + textOf(t, "DESC");
    }
    // Only the style label passes a fallback text; every other label passes an empty one.
    if (!values.empty()) out += BoldLabel(label, label == std::string("DESC_TYPE_STYLE") ? "Style" : "") + " " + pagetext::escapeRichText(values) + "\\par ";
  };
  describe("DESC_TYPE_STYLE", [](KIVINT type) { return type == 1; });
  std::vector<const char*> otherLabels;
  for (const Value& desc : fetched) {
    const kivTableObject* t = asTable(desc);
    const char* label = t ? otherDescriptionLabel(t->get("TYPE").asInt()) : nullptr;
    // Other kinds are collected once each, in the order they first appear, so two descriptions of
    // one kind share one line.
    if (label && std::find(otherLabels.begin(), otherLabels.end(), label) == otherLabels.end()) otherLabels.push_back(label);
  }
  for (const char* label : otherLabels) {
    describe(label, [&](KIVINT type) { const char* l = otherDescriptionLabel(type); return l && std::string_view(l) == label; });
  }
  const KIVINT flags = recordInt("FLAGS", 0);
  // Only a positive FLAGS value adds a notes line.
  if (flags >= 1) {
    GuideApplication* app = theGuide();
    std::string notes;
    for (const Flag& flag : kFlags) {
      if (flags & flag.bit) notes += (notes.empty() ? "" : ", ") + (app ? app->AppText(flag.name, flag.name) : std::string(flag.name));
    }
    out += BoldLabel("Flags Label", "Notes") + " " + pagetext::escapeRichText(notes) + "\\par ";
  }
  out += "{\\pard\\par }";
  return out;
}

void AlbumForm::ArticleText() {
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  // The base article layout is used when the record has articles or has no track list; only an
  // album with tracks and no article gets the built page.
  if ((articles && articles->count() > 0) || !HasTrackList()) {
    ABDBForm::ArticleText();
    return;
  }
  GuideApplication* app = theGuide();
  const std::string heading = app ? app->AppText("TextTracks", "Tracks") : std::string("Tracks");
  // When TitleTooLong() holds, TitlePrefix() goes before the facts.
  const std::string text = (TitleTooLong() ? TitlePrefix() + InfoText() : InfoText()) +
                           pagetext::sectionHeading(pagetext::escapeRichText(heading)) + TrackText(record_);
  LayoutText(text, {});
}

std::string AlbumForm::TrackText(const Value& album) {
  const kivTableObject* r = asTable(album);
  const kivList* tracks = r ? asList(r->get("TRACKS")) : nullptr;
  // With no tracks the text is only the escaped "NoTrackList" message.
  if (!tracks || tracks->count() == 0) {
    GuideApplication* app = theGuide();
    return pagetext::escapeRichText(app ? app->AppText("NoTrackList", "No track list is available for this album.")
                                        : std::string("No track list is available for this album."));
  }
  std::string out;
  for (KIVINT i = 0; i < tracks->count(); ++i) {
    const kivTableObject* t = asTable(tracks->get(i));
    if (!t) continue;
    const std::string track = textOf(t, "TRACK");
    // A number is written only before a track that has a title; an integer TRACKNUM is written as
    // digits, and any other value as escaped text.
    if (!track.empty()) {
      Value number = t->get("TRACKNUM");
      out += (number.is(KIV_INT_TYPE) ? std::to_string(number.asInt()) : pagetext::escapeRichText(textOf(t, "TRACKNUM"))) +
             ". ";
    }
    const std::string article = textOf(t, "TR_ARTICLE");
    std::string title = article.empty() || article == " " ? track : article + " " + track;
    out += "{\\b\\i " + pagetext::escapeRichText(title) + "}";
    if (const std::string time = textOf(t, "TIME"); !time.empty()) out += ", " + pagetext::escapeRichText(time);
    out += "\\par ";
    if (const std::string composer = textOf(t, "COMPOSER"); !composer.empty()) {
      // Composer and performer lines are indented by five spaces under their track.
      out += "     Composer: " + pagetext::escapeRichText(composer) + "\\par ";
    }
    if (const std::string performer = textOf(t, "PERFORMER"); !performer.empty()) {
      out += "     Performer: " + pagetext::escapeRichText(performer) + "\\par ";
    }
  }
  return out;
}

bool AlbumForm::HasTrackList() const {
  const kivTableObject* r = asTable(record());
  const kivList* tracks = r ? asList(r->get("TRACKS")) : nullptr;
  return tracks && tracks->count() > 0;
}

bool AlbumForm::HasPhoto() {
  Database* d = db();
  // The photo counts as found only when the lookup gives a record number of zero or more; an album
  // without P_ID looks up -1.
  return d && d->RecordNumberFor("PHOTO P_ID", makeInt(recordInt("P_ID", -1))) >= 0;
}

void AlbumForm::ShowPhoto() {
  Value keep = self();
  Database* d = db();
  if (!d) return;
  KIVINT number = d->RecordNumberFor("PHOTO P_ID", makeInt(recordInt("P_ID", -1)));
  // Without a photo record, nil is passed on.
  mediacommands::ShowArtistPhoto(number >= 0 ? d->GetRecord("NAME", number) : kivNil);
}

void AlbumForm::draw() {
  Value keep = self();
  Database* d = db();
  // The band button needs a NAME record for the album's P_ID.
  enableNamed("Band Section Button", d && d->RecordNumberFor("NAME P_ID", makeInt(recordInt("P_ID", -1))) >= 0);
  // In the "zonk" genre the order and cover buttons are disabled.
  const bool zonk = genreCode() == "zonk";
  enableNamed("Order Now Button", !zonk);
  enableNamed("Album Cover Button", !zonk);
  enableNamed("More Button", !recordText("CREDIT").empty());
  ABDBForm::draw();
  DrawingContext* dc = forms::drawing();
  if (dc) {
    // The cover, else the genre's own cover, so every album shows one.
    // A missing picture is no error here: the genre's cover stands in, or nothing.
    const auto picture = [](const std::string& name) {
      if (name.empty()) return Value();
      Value found = forms::imageOf(forms::findResourceQuietly(name));
      // A resource of that name is tried first; a media file of that name is loaded only when no
      // resource image was found.
      if (!asImage(found) && findMediaFile(name)) found = forms::imageOf(loadImage(makeString(name)));
      return found;
    };
    Value cover = picture(recordText("COVER"));
    if (!asImage(cover)) cover = picture(genreCode() + " cover");
    const Value x = lookup("Album Cover X");
    const Value y = lookup("Album Cover Y");
    if (asImage(cover) && x.is(KIV_INT_TYPE) && y.is(KIV_INT_TYPE)) {
      // The origin moves to the form's while drawing and is restored afterwards, so the looked-up
      // coordinates are relative to the form; only the image's area is flushed.
      gfx::Point previous = dc->setOrigin(originX(), originY());
      dc->drawImage(cover, x.asInt(), y.asInt(), 0, 0, 0, 0);
      dc->setOrigin(previous.x, previous.y);
      const kivImageObject* image = asImage(cover);
      forms::flushRelative(x.asInt(), y.asInt(), image->width(), image->height());
    }
    // An album without a track list says so where the cover's foot would invite a click.
    if (!HasTrackList()) {
      Value notice = lookupImage("NoTrackListImage");
      const gfx::IntRect rect = forms::regionBox(lookup("TrackListRect"));
      // The notice is drawn only when its image exists and the rectangle has a width.
      if (asImage(notice) && rect.width > 0) {
        gfx::Point previous = dc->setOrigin(originX(), originY());
        dc->drawImage(notice, rect.x, rect.y, 0, 0, 0, 0);
        dc->setOrigin(previous.x, previous.y);
        forms::flushRelative(rect.x, rect.y, rect.width, rect.height);
      }
    }
  }
  // The titles are drawn after the images.
  DrawTextItem("Album Title", makeString(DisplayedTitle()), true);
  DrawTextItem("Band Title", makeString(recordText("NAME")), true);
}

// The dialog's result is not used.
void AlbumForm::ShowMore() { (void)runScreenDialog("AlbumMoreDlg", record()); }

void AlbumForm::bandSectionCommand() {
  // Opens the band screen for the album's P_ID, or -1 when it has none.
  if (GuideApplication* app = theGuide()) app->openScreen(kBandForm, tableWith("P_ID", makeInt(recordInt("P_ID", -1))));
}

// The track list dialog gets the whole album record as "Current Record".
void AlbumForm::coverCommand() { (void)runScreenDialog("TrackListDlg", tableWith("Current Record", record_)); }

void AlbumForm::orderCommand() {
  // Adds the album by its A_ID, or -1 when the record has none.
  if (GuideApplication* app = theGuide()) AlbumOrder(*app).AddToShoppingList(recordInt("A_ID", -1));
}


// --- Printing ------------------------------------------------------------------------------------

Value AlbumForm::PrintText(bool, KIVINT width, KIVINT height) {
  // The printed text is a large title, then the artist and genre, then the screen's facts and
  // tracks, the credit and the articles, all in one group closed at the end.
  std::string text = "{\\fs32 " + BoldLabel("DisplayStringTitleLabel", "Title") + " " +
                     pagetext::escapeRichText(DisplayedTitle()) + "} \\par ";
  text += "{\\fs24 " + BoldLabel("DisplayStringArtistLabel", "Artist") + " " +
          pagetext::escapeRichText(recordText("NAME")) + "\\par " + BoldLabel("DisplayStringCategoryLabel", "Genre") +
          " " + pagetext::escapeRichText(genreName()) + "\\par \\par }";
  text += "{\\fs20 " + InfoText();
  text += TrackText(record_) + "\\par ";
  if (const std::string credit = recordText("CREDIT"); !credit.empty())
    text += pagetext::escapeRichText(credit) + "\\par \\par ";
  pagetext::LinkTable links;
  // PrintArticles appends the articles and fills links, which PrintBody receives with the text and
  // the page size.
  PrintArticles(text, links);
  text += "}";
  return PrintBody(text, links, width, height);
}
