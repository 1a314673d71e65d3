/*
 * Chooses where an album's cover comes from and draws it into a JPEG file. chooseCover tries, in
 * order, a picture embedded in any track, a named picture file in one of the tracks' folders, and
 * generated art, and returns a key built from that source's identity. drawCover is called once the
 * caller has set the cached path. It wraps the picture bytes in an SVG as base64 data, rasterises
 * it, and falls back to the generated art when that fails.
 */
#include "tools/musicdisc/CoverArt.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "tools/discbuild/BitmapFile.h"
#include "tools/discbuild/GeneratedArt.h"
#include "tools/discbuild/MediaPasses.h"
#include "tools/discbuild/SvgPicture.h"
#include "tools/musicdisc/TrackTags.h"

namespace fs = std::filesystem;

namespace musicdisc {

namespace {

constexpr const char* kCoverFiles[] = {"cover.jpg", "folder.jpg", "front.jpg", "cover.jpeg", "folder.jpeg", "cover.png", "folder.png"};

// A picture file beside the tracks, its name matched without regard to case.
std::string folderPicture(const std::string& directory) {
  std::error_code ec;
  std::string best;
  // rank is the position in kCoverFiles of the best match so far, and only names before it are
  // tried. A folder holding folder.png and Cover.JPG therefore yields Cover.JPG whatever the
  // listing order. A listing error ends the scan with the best match found so far.
  std::size_t rank = std::size(kCoverFiles);
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t i = 0; i < rank; ++i)
      if (name == kCoverFiles[i] && it->is_regular_file(ec)) best = it->path().string(), rank = i;
  }
  return best;
}

std::string base64(const unsigned char* data, std::size_t size) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every 3 input bytes become 4 characters, with "=" padding the last group: 4 bytes give
  // (4+2)/3*4 = 8 characters, ending in "==".
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const unsigned v = unsigned(data[i]) << 16 | (i + 1 < size ? unsigned(data[i + 1]) << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < size ? digits[v >> 6 & 63] : '=';
    out += i + 2 < size ? digits[v & 63] : '=';
  }
  return out;
}

// The picture scaled to fill the square, centred, as an SVG the disc's rasteriser draws: it
// decodes JPEG and PNG itself, and a damaged picture is an error, not a crash.
std::string pictureSvg(const std::vector<unsigned char>& bytes, const std::string& mime) {
  const int size = medialayout::kCoverSize;
  // The type is PNG when the caller says so or the bytes carry "PNG" at offsets 1 to 3; anything
  // else is handed over as JPEG.
  const std::string type = mime == "image/png" || (bytes.size() > 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
                               ? "image/png" : "image/jpeg";
  // The slice setting scales the picture to cover the whole square, centred, and crops whatever
  // overflows.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
         std::to_string(size) + "\" height=\"" + std::to_string(size) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#202020\"/>" +
         "<image width=\"" + std::to_string(size) + "\" height=\"" + std::to_string(size) +
         "\" preserveAspectRatio=\"xMidYMid slice\" xlink:href=\"data:" + type + ";base64," +
         base64(bytes.data(), bytes.size()) + "\"/></svg>";
}

std::string generatedSvg(const Library& library, const LibraryAlbum& album) {
  return generatedart::coverSvg(album.title, library.artists[std::size_t(album.artist)].name, album.genre,
                                std::uint64_t(album.id), medialayout::kCoverSize);
}

std::string render(const std::string& svg, const std::string& output) {
  auto picture = svgpicture::rasterise(svg, output);
  if (!picture.ok()) return picture.error();
  const std::string bytes = bitmapfile::writeJpeg(*picture);
  // The JPEG goes to a .part file that is renamed over the output only after a clean close, so the
  // output is never half written. On failure the temporary file is removed.
  const std::string temporary = output + ".part";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  std::error_code ec;
  if (out) fs::rename(temporary, output, ec);
  if (!out || ec) {
    fs::remove(temporary, ec);
    return "cannot be written to " + output;
  }
  return {};
}

}  // namespace

CoverSource chooseCover(const Library& library, const LibraryAlbum& album,
                        const std::function<std::string(const std::string&)>& fileKey) {
  CoverSource source;
  for (const LibraryTrack& track : album.tracks)
    if (track.picture) {
      source.kind = CoverSource::Kind::embedded;
      source.file = track.path;
      source.key = "embedded\n" + fileKey(track.path);
      return source;
    }
  std::set<std::string> seen;
  for (const LibraryTrack& track : album.tracks) {
    // Each folder is searched once, in track order, and the first folder holding a picture wins.
    if (!seen.insert(track.directory).second) continue;
    const std::string picture = folderPicture(track.directory);
    if (picture.empty()) continue;
    std::error_code ec;
    source.kind = CoverSource::Kind::folder;
    source.file = picture;
    // The key holds the path, size and modification time, so replacing or editing the picture
    // changes it. Errors reading either value are ignored.
    source.key = "folder\n" + picture + "\n" + std::to_string(fs::file_size(picture, ec)) + "\n" +
                 std::to_string(fs::last_write_time(picture, ec).time_since_epoch().count());
    return source;
  }
  source.kind = CoverSource::Kind::generated;
  // The key holds the whole generated SVG, so any change to the title, artist name, genre or id
  // gives a new key.
  source.key = "generated\n" + generatedSvg(library, album);
  return source;
}

std::string drawCover(const Library& library, const LibraryAlbum& album, const CoverSource& source) {
  std::string svg;
  if (source.kind == CoverSource::Kind::embedded) {
    if (auto picture = readEmbeddedPicture(source.file)) svg = pictureSvg(picture->bytes, picture->mime);
  } else if (source.kind == CoverSource::Kind::folder) {
    std::ifstream in(source.file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A lower-case .png suffix picks PNG; for any other name, pictureSvg's signature check still
    // recognises a PNG.
    if (!bytes.empty()) svg = pictureSvg(bytes, source.file.size() > 4 && source.file.substr(source.file.size() - 4) == ".png" ? "image/png" : "image/jpeg");
  }
  // A failure to render the picture is not returned: the generated cover is tried instead, and
  // only its error reaches the caller.
  if (!svg.empty() && render(svg, source.cached).empty()) return {};
  // No picture after all, or one that does not decode: the album still gets a cover.
  return render(generatedSvg(library, album), source.cached);
}

}  // namespace musicdisc
