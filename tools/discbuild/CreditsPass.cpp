/*
 * Builds the credits rich text and writes it to "credits.rtf" in the build output. `compose` lays
 * it out as a fixed title and crew list, then the sorted, de-duplicated essay authors and
 * photographers taken from the catalogue, then counts of what the disc holds. `run` writes that
 * text and reports a failed write through the returned Status.
 */
#include "tools/discbuild/CreditsPass.h"

#include <fstream>
#include <set>

#include "tools/discbuild/DiscBuild.h"

namespace {

// The people who made the guide: invented, like everything on the demo disc.
constexpr const char* kCrew[][2] = {
    {"Editor in chief", "Marguerite Ashdown"},
    {"Senior editors", "Tomas Ilvane, Corinna Vell"},
    {"Programming", "The Orvella team"},
    {"Screens and pictures", "Ines Baptiste-Roe"},
    {"Sound and narration", "Dov Kettleworth"},
    {"Video", "Sunniva Orr"},
    {"Catalogue", "Harlan Pike, Ottilie Marsh"},
};

// Puts a backslash before each backslash and brace, the three characters RTF treats as control.
// For example, "a{b\c" becomes "a\{b\\c". Other characters pass through unchanged.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

// A bold RTF group followed by a paragraph break; the caller adds the lines under it.
std::string heading(std::string_view text) { return "{\\b " + escaped(text) + "}\\par "; }

}  // namespace

std::string CreditsPass::compose(const Catalogue& catalogue) {
  std::string out = "{\\rtf1\\ansi ";
  out += "{\\b\\fs32 Orvella}\\par {\\i The guide to popular music}\\par\\par ";
  for (const auto& [role, names] : kCrew) out += heading(role) + escaped(names) + "\\par\\par ";

  // std::set keeps each author once and in sorted order. Essays with an empty author are skipped,
  // and the whole section is left out when no essay has an author.
  std::set<std::string> essayists;
  for (const Genre& genre : catalogue.genres) {
    for (const Essay& essay : genre.essays)
      if (!essay.author.empty()) essayists.insert(essay.author);
  }
  if (!essayists.empty()) {
    out += heading("Genre essays");
    for (const std::string& name : essayists) out += escaped(name) + "\\par ";
    out += "\\par ";
  }
  // Only artists with a photo and a non-empty credit count. A leading "Photograph: " is stripped,
  // so "Photograph: X" and "X" end up as the same name.
  std::set<std::string> photographers;
  const std::string_view prefix = "Photograph: ";
  for (const Artist& artist : catalogue.artists) {
    if (!artist.hasPhoto || artist.photoCredits.empty()) continue;
    std::string_view credit = artist.photoCredits;
    if (credit.starts_with(prefix)) credit.remove_prefix(prefix.size());
    photographers.insert(std::string(credit));
  }
  if (!photographers.empty()) {
    out += heading("Photographs");
    for (const std::string& name : photographers) out += escaped(name) + "\\par ";
    out += "\\par ";
  }
  out += heading("On this disc");
  out += std::to_string(catalogue.artists.size()) + " artists, " + std::to_string(catalogue.albums.size()) +
         " albums, " + std::to_string(catalogue.audio.size()) + " song excerpts and " +
         std::to_string(catalogue.movies.size() + 1) + " films.\\par\\par ";
  out += "{\\i Every artist, album, review and photograph in this guide is invented; the excerpts are "
         "made anew for each disc.}\\par }";
  return out;
}

Status CreditsPass::run(DiscBuild& build) {
  Status status;
  const std::string path = build.output("credits.rtf");
  // Truncates any earlier file. The stream is checked only after close, and a failure to open or
  // to write leaves it failed, so both reach the error below.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << compose(state_->catalogue);
  out.close();
  if (!out) status.error(path, "could not be written");
  return status;
}
