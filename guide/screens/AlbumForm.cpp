#include "guide/screens/AlbumForm.h"
#include "guide/screens/MediaCommands.h"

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
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"
#include "guide/shopping/AlbumOrder.h"

using namespace guidekey;

namespace {

std::string textOf(const kivTableObject* t, std::string_view field) {
  Value v = t ? t->get(field) : kivNil;
  return isString(v) ? std::string(stringView(v)) : std::string();
}

struct Flag {
  KIVINT bit;
  const char* name;
};
constexpr Flag kFlags[] = {
    {0x1, "FLAG_COLLECT"},   {0x2, "FLAG_COMPILE"},      {0x4, "FLAG_VIDEO"},     {0x8, "FLAG_SNDTRK"},
    {0x10, "FLAG_CHILD"},    {0x20, "FLAG_XMAS"},        {0x40, "FLAG_AVANT"},    {0x80, "FLAG_CAST"},
    {0x100, "FLAG_LIVE"},    {0x200, "FLAG_PROMO"},      {0x400, "FLAG_BOOTLEG"}, {0x800, "FLAG_SINGLE"},
    {0x1000, "FLAG_VOCAL"},  {0x2000, "FLAG_BOXSET"},    {0x4000, "FLAG_INST"},   {0x8000, "FLAG_ACAPPELLA"},
    {0x10000, "FLAG_INPRINT"}, {0x20000, "FLAG_OUTOFPRINT"}, {0x40000, "FLAG_GOLDALBUM"}, {0x80000, "FLAG_PLATINUM"},
};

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
  return article.empty() || article == " " ? title : article + " " + title;
}

std::string AlbumForm::CitationTitle() {
  const std::string artist = recordText("NAME");
  return artist.empty() ? DisplayedTitle() : DisplayedTitle() + ", " + artist;
}

std::string AlbumForm::HistoryTitle() const { return DisplayedTitle() + ", " + recordText("NAME"); }

std::string AlbumForm::releasesText() {
  const kivTableObject* r = asTable(record_);
  const kivList* releases = r ? asList(r->get("RELEASES")) : nullptr;
  if (!releases || releases->count() == 0) return {};
  kivTableObject* params = asTable(resolve(lookup("Text Layout Parameters")));
  DrawingContext* dc = forms::drawing();
  const Value font = params ? resolve(params->get("Font")) : kivNil;
  const Value boldFont = params ? resolve(params->get("BoldFont")) : kivNil;
  const KIVINT regionWidth = params ? forms::regionBox(resolve(params->get("Format Region"))).width : 0;
  const auto width = [&](const std::string& text, const Value& f) {
    return dc && !f.isNil() ? dc->measureText(text, f).width : 0;
  };
  GuideApplication* app = theGuide();
  const std::string label = app ? app->AppText("Release Label", "Label") : std::string("Label");
  const std::string continuation(24, ' ');
  std::string out;
  for (KIVINT i = 0; i < releases->count(); ++i) {
    const kivTableObject* release = asTable(releases->get(i));
    if (!release) continue;
    // What the line holds so far, as measured: the bold label counts on the first line only.
    KIVINT used = 0;
    std::string line;
    if (i == 0) {
      out += BoldLabel("Release Label", "Label") + " ";
      used = width(label + " ", boldFont);
    } else {
      out += std::string(21, ' ');
      line = std::string(21, ' ');
    }
    const auto add = [&](const std::string& separator, const std::string& breakWith, const std::string& part) {
      if (regionWidth > 0 && used + width(line + separator + part, font) > regionWidth && !line.empty()) {
        out += breakWith + continuation;
        line = continuation;
        used = 0;
      } else {
        out += pagetext::escapeRichText(separator);
        line += separator;
      }
      out += pagetext::escapeRichText(part);
      line += part;
    };
    const std::string name = textOf(release, "LABEL");
    out += pagetext::escapeRichText(name);
    line += name;
    if (const std::string number = textOf(release, "NUMBER"); !number.empty()) add("   ", "{\\par }", number);
    Value date = release->get("DATE");
    Value shown = date.type() == KIV_DATE_TYPE ? dateToText(date) : kivNil;
    if (isString(shown) && !stringView(shown).empty()) add(", ", ",{\\par }", std::string(stringView(shown)));
    out += "{\\par }";
  }
  return out;
}

std::string AlbumForm::InfoText() {
  const kivTableObject* r = asTable(record_);
  std::string out;
  bool picked = false;
  if (r && isTrue(r->get("PICK_G"))) {
    out += BoldLabel("QEMGlobalPickString", "A Spindle Guide pick") + "\\par ";
    picked = true;
  }
  if (r && isTrue(r->get("PICK_L"))) {
    out += BoldLabel("QEMLocalPickString", "A pick of its genre") + "\\par ";
    picked = true;
  }
  if (picked) out += "\\par ";
  Value date = r ? r->get("DATE") : kivNil;
  Value shown = date.type() == KIV_DATE_TYPE ? dateToText(date) : kivNil;
  if (isString(shown) && !stringView(shown).empty()) {
    GuideApplication* app = theGuide();
    out += pagetext::escapeRichText(app ? app->AppText("Release Date Text", "Released") : std::string("Released")) + " " +
           pagetext::escapeRichText(stringView(shown)) + "\\par ";
  }
  if (std::string releases = releasesText(); !releases.empty()) out += releases + "{\\par }";
  if (const std::string time = recordText("TIME"); !time.empty() && time != " ") {
    out += BoldLabel("Album Time Label", "Playing time") + " " + pagetext::escapeRichText(time) + "\\par ";
  }
  Database* d = db();
  const kivList* descriptions = r ? asList(r->get("DESCRIPT")) : nullptr;
  std::vector<Value> fetched;
  for (KIVINT i = 0; d && descriptions && i < descriptions->count(); ++i) {
    const kivTableObject* entry = asTable(descriptions->get(i));
    fetched.push_back(entry ? d->FetchByKey("DESC", "DESC D_ID", entry->get("D_ID")) : kivNil);
  }
  for (const Value& desc : fetched) {
    const kivTableObject* t = asTable(desc);
    if (t && t->get("TYPE").asInt() == 1) {
      out += BoldLabel("DESC_TYPE_STYLE", "Style") + " " + pagetext::escapeRichText(textOf(t, "DESC")) + "\\par ";
    }
  }
  for (const Value& desc : fetched) {
    const kivTableObject* t = asTable(desc);
    const char* label = t ? otherDescriptionLabel(t->get("TYPE").asInt()) : nullptr;
    if (label) out += BoldLabel(label, "") + " " + pagetext::escapeRichText(textOf(t, "DESC")) + "\\par ";
  }
  const KIVINT flags = recordInt("FLAGS", 0);
  if (flags >= 1) {
    GuideApplication* app = theGuide();
    out += BoldLabel("Flags Label", "Notes") + "\\par ";
    for (const Flag& flag : kFlags) {
      if (flags & flag.bit) out += pagetext::escapeRichText(app ? app->AppText(flag.name, flag.name) : flag.name) + "\\par ";
    }
  }
  out += "{\\pard\\par }";
  return out;
}

void AlbumForm::ArticleText() {
  const kivTableObject* r = asTable(record_);
  const kivList* articles = r ? asList(r->get(textField_)) : nullptr;
  if ((articles && articles->count() > 0) || !HasTrackList()) {
    ABDBForm::ArticleText();
    return;
  }
  GuideApplication* app = theGuide();
  const std::string heading = app ? app->AppText("TextTracks", "Tracks") : std::string("Tracks");
  const std::string text = (TitleTooLong() ? TitlePrefix() + InfoText() : InfoText()) +
                           pagetext::sectionHeading(pagetext::escapeRichText(heading)) + TrackText(record_);
  LayoutText(text, {});
}

std::string AlbumForm::TrackText(const Value& album) {
  const kivTableObject* r = asTable(album);
  const kivList* tracks = r ? asList(r->get("TRACKS")) : nullptr;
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
  return d && d->RecordNumberFor("PHOTO P_ID", makeInt(recordInt("P_ID", -1))) >= 0;
}

void AlbumForm::ShowPhoto() {
  Value keep = self();
  Database* d = db();
  if (!d) return;
  KIVINT number = d->RecordNumberFor("PHOTO P_ID", makeInt(recordInt("P_ID", -1)));
  mediacommands::ShowArtistPhoto(number >= 0 ? d->GetRecord("NAME", number) : kivNil);
}

void AlbumForm::draw() {
  Value keep = self();
  Database* d = db();
  enableNamed("Band Section Button", d && d->RecordNumberFor("NAME P_ID", makeInt(recordInt("P_ID", -1))) >= 0);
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
      if (!asImage(found) && findMediaFile(name)) found = forms::imageOf(loadImage(makeString(name)));
      return found;
    };
    Value cover = picture(recordText("COVER"));
    if (!asImage(cover)) cover = picture(genreCode() + " cover");
    const Value x = lookup("Album Cover X");
    const Value y = lookup("Album Cover Y");
    if (asImage(cover) && x.is(KIV_INT_TYPE) && y.is(KIV_INT_TYPE)) {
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
      if (asImage(notice) && rect.width > 0) {
        gfx::Point previous = dc->setOrigin(originX(), originY());
        dc->drawImage(notice, rect.x, rect.y, 0, 0, 0, 0);
        dc->setOrigin(previous.x, previous.y);
        forms::flushRelative(rect.x, rect.y, rect.width, rect.height);
      }
    }
  }
  DrawTextItem("Album Title", makeString(DisplayedTitle()), true);
  DrawTextItem("Band Title", makeString(recordText("NAME")), true);
}

void AlbumForm::ShowMore() { (void)runScreenDialog("AlbumMoreDlg", record()); }

void AlbumForm::bandSectionCommand() {
  if (GuideApplication* app = theGuide()) app->openScreen(kBandForm, tableWith("P_ID", makeInt(recordInt("P_ID", -1))));
}

void AlbumForm::coverCommand() { (void)runScreenDialog("TrackListDlg", tableWith("Current Record", record_)); }

void AlbumForm::orderCommand() {
  if (GuideApplication* app = theGuide()) AlbumOrder(*app).AddToShoppingList(recordInt("A_ID", -1));
}


// --- Printing ------------------------------------------------------------------------------------

Value AlbumForm::PrintText(bool, KIVINT width, KIVINT height) {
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
  PrintArticles(text, links);
  text += "}";
  return PrintBody(text, links, width, height);
}
