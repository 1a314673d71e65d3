/*
 * Makes tagged audio files for tests. tones() encodes one sine tone per format with ffmpeg, once
 * per process, and writeTagged copies the tone that matches a path's extension and writes the tags
 * through TagLib. MP3, FLAC and M4A use their format-specific TagLib classes, and any other
 * extension goes through the generic FileRef. propertiesOf turns a Tags into the property map that
 * every branch writes. Failures are gtest assertion failures, which return from the helper that
 * raised them.
 */
#include "tests/tools/musicdisc/MusicTestFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>
#include <taglib/xiphcomment.h>

#include "platform/core/desktop/ProcessLauncher.h"
#include "tools/discbuild/BitmapFile.h"
#include "framework/graphics/drawing/Color.h"
#include "framework/graphics/drawing/Surface.h"

namespace fs = std::filesystem;

namespace musictest {

namespace {

// Generates a 440 Hz stereo sine of `seconds` seconds at 44100 Hz from ffmpeg's lavfi source, then
// appends the codec arguments and the output path; -y overwrites an existing file and -nostdin
// keeps ffmpeg from reading the terminal.
void encode(const fs::path& out, int seconds, const std::vector<std::string>& codec) {
  std::vector<std::string> args = {"-nostdin", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds), "-ac", "2"};
  args.insert(args.end(), codec.begin(), codec.end());
  args.push_back(out.string());
  const auto status = platform::runProgramAndWait("ffmpeg", args);
  // Fails both when the program could not be launched and when it exits with a nonzero status.
  ASSERT_TRUE(status.ok() && *status == 0) << "ffmpeg could not make " << out;
}

TagLib::String utf8(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

TagLib::PropertyMap propertiesOf(const Tags& t) {
  TagLib::PropertyMap map;
  auto set = [&](const char* key, const std::string& value) {
    // Empty fields are left out of the map, so no tag is written for them, and replace leaves each
    // key with this single value.
    if (!value.empty()) map.replace(key, TagLib::StringList(utf8(value)));
  };
  set("TITLE", t.title);
  set("ARTIST", t.artist);
  set("ALBUMARTIST", t.albumArtist);
  set("ALBUM", t.album);
  set("GENRE", t.genre);
  set("DATE", t.date);
  set("TRACKNUMBER", t.track);
  set("DISCNUMBER", t.disc);
  // A compilation is marked with "1"; when the flag is false the key is absent.
  if (t.compilation) set("COMPILATION", "1");
  return map;
}

}  // namespace

fs::path freshDirectory(const std::string& name) {
  const char* base = std::getenv("TMPDIR");
  // The process ID keeps test programs that run at the same time from sharing files; without
  // TMPDIR the base is /tmp.
  fs::path dir = fs::path(base ? base : "/tmp") / ("orvell-music-" + std::to_string(getpid())) / name;
  // Removing first makes the directory empty even if this name was already used.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

const fs::path& tones() {
  // A function-local static runs the lambda once, on the first call, so later calls return the
  // same directory without encoding again.
  static const fs::path dir = [] {
    fs::path d = freshDirectory("tones");
    encode(d / "tone.mp3", 35, {"-c:a", "libmp3lame", "-b:a", "64k"});
    encode(d / "tone.flac", 2, {"-c:a", "flac"});
    encode(d / "tone.ogg", 2, {"-c:a", "libvorbis"});
    encode(d / "tone.opus", 2, {"-c:a", "libopus"});
    encode(d / "tone.m4a", 2, {"-c:a", "aac"});
    return d;
  }();
  return dir;
}

std::vector<unsigned char> smallJpeg() {
  gfx::Surface surface = gfx::Surface::create(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) surface.setPixel(x, y, gfx::makePixel(std::uint8_t(x * 16), std::uint8_t(y * 16), 200));
  const std::string bytes = bitmapfile::writeJpeg(surface);
  return {bytes.begin(), bytes.end()};
}

void writeTagged(const fs::path& path, const Tags& tags, int id3Version) {
  const std::string extension = path.extension().string();
  fs::create_directories(path.parent_path());
  // The destination's extension picks the tone, so `path` must end in one of the five extensions
  // tones() makes; an existing file is overwritten.
  fs::copy_file(tones() / ("tone" + extension), path, fs::copy_options::overwrite_existing);
  const TagLib::PropertyMap map = propertiesOf(tags);
  // Only the MP3 and FLAC branches embed this picture.
  const TagLib::ByteVector picture(reinterpret_cast<const char*>(tags.picture.data()), unsigned(tags.picture.size()));
  if (extension == ".mp3") {
    TagLib::MPEG::File file(path.c_str());
    file.ID3v2Tag(true)->setProperties(map);
    if (!tags.picture.empty()) {
      // addFrame hands the frame to the tag, which owns and deletes it.
      auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
      frame->setMimeType("image/jpeg");
      frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
      frame->setPicture(picture);
      file.ID3v2Tag()->addFrame(frame);
    }
    // StripOthers drops any other tag kinds, leaving only ID3v2; `id3Version` 3 writes v2.3 and
    // any other value v2.4.
    ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                          id3Version == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4));
  } else if (extension == ".flac") {
    TagLib::FLAC::File file(path.c_str());
    file.xiphComment(true)->setProperties(map);
    if (!tags.picture.empty()) {
      auto* block = new TagLib::FLAC::Picture;
      block->setType(TagLib::FLAC::Picture::FrontCover);
      block->setMimeType("image/jpeg");
      block->setData(picture);
      file.addPicture(block);
    }
    ASSERT_TRUE(file.save());
  } else if (extension == ".m4a") {
    TagLib::MP4::File file(path.c_str());
    file.tag()->setProperties(map);
    ASSERT_TRUE(file.save());
  } else {
    // FileRef picks the format from the file (used here for ".ogg" and ".opus"); isNull means
    // TagLib could not open it.
    TagLib::FileRef file(path.c_str());
    ASSERT_FALSE(file.isNull());
    file.file()->setProperties(map);
    ASSERT_TRUE(file.save());
  }
}

}  // namespace musictest
