/*
 * Reads tags, length and the embedded picture of a music file through TagLib. readTrackTags opens
 * the file through FileRef for the generic property map and the play length. It then opens the
 * file again through pictureOf, which picks a format-specific TagLib class by lower-cased
 * extension, only to learn whether a picture exists. readEmbeddedPicture runs the same pictureOf
 * path to return the picture bytes. The ID3 and FLAC helpers share one choice rule: the last front
 * cover wins, or else the first non-empty picture.
 */
#include "tools/musicdisc/TrackTags.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace musicdisc {

namespace {

// Gives the extension without its dot, lower-cased, so "Song.FLAC" yields "flac". A path without
// an extension yields an empty string, which matches no format.
std::string extensionOf(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  if (!extension.empty()) extension.erase(0, 1);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// to8Bit(true) gives UTF-8. Control characters become spaces and the result is trimmed, so " Abbey
// Road\n" becomes "Abbey Road". An empty or all-space value yields an empty string.
std::string text(const TagLib::String& s) {
  std::string out = s.to8Bit(true);
  // Tags sometimes end in padding or line breaks; a name is one line.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Only the first value of a multi-valued key is kept. A missing key or an empty value list gives
// an empty string.
std::string first(const TagLib::PropertyMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->second.isEmpty()) return {};
  return text(it->second.front());
}

// "3/12" or "3": the leading number.
int leadingNumber(const std::string& s) {
  // Leading spaces are skipped and digits are read up to the first non-digit: "3/12" gives 3,
  // "2001-05-01" gives 2001, and "" or "x" gives 0.
  int n = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // The n < 100000 test stops before n could exceed 999999, so int never overflows on a long digit
  // run.
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 100000; ++i) n = n * 10 + (s[i] - '0');
  return n;
}

std::optional<Picture> fromId3(TagLib::ID3v2::Tag* tag) {
  if (!tag) return std::nullopt;
  const auto& frames = tag->frameListMap()["APIC"];
  const TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
  for (auto* frame : frames) {
    auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
    if (!picture || picture->picture().isEmpty()) continue;
    if (!chosen || picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) chosen = picture;
  }
  if (!chosen) return std::nullopt;
  const auto& data = chosen->picture();
  return Picture{{data.begin(), data.end()}, chosen->mimeType().to8Bit()};
}

std::optional<Picture> fromFlacList(const TagLib::List<TagLib::FLAC::Picture*>& list) {
  const TagLib::FLAC::Picture* chosen = nullptr;
  for (auto* picture : list) {
    if (!picture || picture->data().isEmpty()) continue;
    if (!chosen || picture->type() == TagLib::FLAC::Picture::FrontCover) chosen = picture;
  }
  if (!chosen) return std::nullopt;
  const auto& data = chosen->data();
  return Picture{{data.begin(), data.end()}, chosen->mimeType().to8Bit()};
}

std::optional<Picture> fromXiph(TagLib::Ogg::XiphComment* comment) {
  if (!comment) return std::nullopt;
  return fromFlacList(comment->pictureList());
}

std::optional<Picture> pictureOf(const std::string& path, const std::string& extension) {
  if (extension == "mp3") {
    // The false argument skips reading audio properties, because only tag frames are needed here.
    TagLib::MPEG::File file(path.c_str(), false);
    if (file.isValid()) return fromId3(file.ID3v2Tag());
  } else if (extension == "flac") {
    TagLib::FLAC::File file(path.c_str(), false);
    if (file.isValid()) {
      // Pictures in FLAC picture blocks are tried first; pictures stored inside the Vorbis comment
      // are the fallback.
      if (auto picture = fromFlacList(file.pictureList())) return picture;
      return fromXiph(file.xiphComment());
    }
  } else if (extension == "ogg" || extension == "oga") {
    TagLib::Ogg::Vorbis::File file(path.c_str(), false);
    if (file.isValid()) return fromXiph(file.tag());
  } else if (extension == "opus") {
    TagLib::Ogg::Opus::File file(path.c_str(), false);
    if (file.isValid()) return fromXiph(file.tag());
  } else if (extension == "m4a" || extension == "mp4") {
    TagLib::MP4::File file(path.c_str(), false);
    if (file.isValid() && file.tag() && file.tag()->contains("covr")) {
      const auto covers = file.tag()->item("covr").toCoverArtList();
      for (const auto& cover : covers) {
        if (cover.data().isEmpty()) continue;
        // The first non-empty cover is taken whatever its kind. Any format other than PNG is
        // labelled JPEG.
        const char* mime = cover.format() == TagLib::MP4::CoverArt::PNG ? "image/png" : "image/jpeg";
        return Picture{{cover.data().begin(), cover.data().end()}, mime};
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool isMusicFile(const std::string& path) {
  const std::string extension = extensionOf(path);
  return extension == "mp3" || extension == "flac" || extension == "ogg" || extension == "oga" ||
         extension == "opus" || extension == "m4a" || extension == "mp4";
}

std::variant<TrackTags, std::string> readTrackTags(const std::string& path) {
  TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
  // The returned string is the skip reason handed back to the caller through the variant.
  if (file.isNull() || !file.file() || !file.file()->isValid()) return std::string("not a music file TagLib can read (damaged?)");
  const TagLib::PropertyMap map = file.file()->properties();
  TrackTags tags;
  tags.title = first(map, "TITLE");
  tags.artist = first(map, "ARTIST");
  tags.albumArtist = first(map, "ALBUMARTIST");
  tags.album = first(map, "ALBUM");
  tags.genre = first(map, "GENRE");
  tags.year = leadingNumber(first(map, "DATE"));
  // A year that is not four digits counts as unknown, so "95" becomes 0.
  if (tags.year < 1000 || tags.year > 9999) tags.year = 0;
  tags.track = leadingNumber(first(map, "TRACKNUMBER"));
  tags.disc = leadingNumber(first(map, "DISCNUMBER"));
  const std::string compilation = first(map, "COMPILATION");
  // Any non-empty value other than "0" marks a compilation, so both "1" and "true" count.
  tags.compilation = !compilation.empty() && compilation != "0";
  if (const auto* properties = file.audioProperties()) tags.seconds = properties->lengthInSeconds();
  // This check runs before the title fallback, so a file with only a title is still skipped. The
  // picture probe below runs only for files that are kept.
  if (tags.artist.empty() && tags.albumArtist.empty() && tags.album.empty()) return std::string("no artist or album tag");
  if (tags.title.empty()) tags.title = std::filesystem::path(path).stem().string();
  // This opens the file a second time, only to record whether a picture exists; the bytes are
  // discarded.
  tags.picture = pictureOf(path, extensionOf(path)).has_value();
  return tags;
}

std::optional<Picture> readEmbeddedPicture(const std::string& path) { return pictureOf(path, extensionOf(path)); }

}  // namespace musicdisc
