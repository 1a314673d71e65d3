// The clip reader on bare streams, on system streams written around them, and on damaged files.
#include "MpegTestSupport.h"

#include "framework/media/mpeg/MpegClipReader.h"

#include <gtest/gtest.h>

#include <random>

using namespace media;
using namespace mpegtest;

namespace {

// Collects the whole output of readEverything: the audio bytes joined in order, each time stamp
// paired with the offset in those bytes where the read that carried it began, and the number of
// readAudio calls made.
struct ReadAll {
  Bytes bytes;
  std::vector<std::pair<std::size_t, std::uint32_t>> stamps;  // offset in `bytes`, ticks
  int reads = 0;
};

// Calls readAudio until a result reports end, appending exactly r.bytes of the buffer each time,
// so a short read adds only what it filled. The chunk size sets how much each call may return, so
// smaller chunks split packets and frames across more calls. Without the second break, a reader
// that never reports end and returns nothing would loop forever; the damage test below uses the
// count in reads to catch that case.
ReadAll readEverything(MpegClipReader& reader, std::size_t chunk = 4096) {
  ReadAll all;
  Bytes buffer(chunk);
  for (;;) {
    const MpegReadResult r = reader.readAudio(buffer.data(), buffer.size());
    ++all.reads;
    // The stamp is recorded before this read's bytes are appended, so its offset is the position
    // of the first byte this read returned.
    if (r.hasTimeStamp) all.stamps.emplace_back(all.bytes.size(), r.timeStamp);
    all.bytes.insert(all.bytes.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(r.bytes));
    if (r.end) break;
    // Every read makes progress or ends: a damaged file cannot hold the reader in place.
    if (r.bytes == 0 && all.reads > 100000) break;
  }
  return all;
}

// Gives the duration in 90 kHz ticks as frames times samples per frame (384 for Layer I, 1152
// otherwise) over the sample rate: for example 49 Layer II frames at 32000 Hz give 49 × 1152 ×
// 90000 / 32000 = 158760 ticks.
double streamTicks(const ConformanceStream& s) { return s.frames * (s.layer == 1 ? 384.0 : 1152.0) * 90000.0 / s.sampleRate; }

class BareStreams : public testing::TestWithParam<ConformanceStream> {};

// Each conformance stream must open as bare audio whose header facts match its table entry, and a
// full read must return the file's bytes unchanged.
TEST_P(BareStreams, DescribeAndReadTheStream) {
  const ConformanceStream& stream = GetParam();
  const Bytes bits = readFile(testdata(std::string(stream.name) + ".bit"));
  MpegClipReader reader;
  const platform::Status opened = reader.open(testdata(std::string(stream.name) + ".bit"));
  ASSERT_TRUE(opened) << opened.error();
  const MpegStreamInfo& info = reader.streamInfo();
  EXPECT_EQ(info.kind, MpegStreamKind::audio);
  EXPECT_EQ(info.container, MpegContainer::bare);
  EXPECT_EQ(info.layer, stream.layer);
  EXPECT_EQ(info.sampleRate, stream.sampleRate);
  EXPECT_EQ(info.crcProtected, stream.crc);
  // Any mode other than mono counts as two channels.
  EXPECT_EQ(info.mode == MpegMode::mono ? 1 : 2, stream.channels);
  // Size and bit rate give the duration; these streams have no padding, so it is exact.
  EXPECT_NEAR(double(info.duration), streamTicks(stream), 1.0);
  EXPECT_EQ(readEverything(reader).bytes, bits);
}

// Test names may hold only letters, digits and underscores, so each '-' in a stream name becomes
// '_'.
INSTANTIATE_TEST_SUITE_P(Streams, BareStreams, testing::ValuesIn(conformanceStreams()),
                         [](const testing::TestParamInfo<ConformanceStream>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

// A seek into the middle of a frame must land on that frame's start. The reported time rounds down
// to a whole frame, and the next read begins with that frame's bytes. A seek past the duration
// clamps to the duration, and nothing remains to read after it.
TEST(MpegClipReader, SeeksBareAudioToFrameBoundaries) {
  const Bytes bits = readFile(testdata("l2-fl16.bit"));
  const auto offsets = frameOffsets(bits);
  MpegClipReader reader;
  ASSERT_TRUE(reader.openMemory(bits));
  const std::uint32_t perFrame = ticksPerFrame(2, 48000);
  for (std::uint32_t frame : {1u, 7u, 40u}) {
    // The target lies half a frame past the frame's start; for frame 7 that is 7.5 frames of
    // ticks, which must come back as 7 × perFrame.
    reader.seek(std::uint32_t(frame) * perFrame + perFrame / 2);
    EXPECT_EQ(reader.currentTime(), frame * perFrame);
    Bytes first(4);
    ASSERT_EQ(reader.readAudio(first.data(), first.size()).bytes, 4u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), bits.begin() + std::ptrdiff_t(offsets[frame])));
  }
  reader.seek(0);
  EXPECT_EQ(reader.currentTime(), 0u);
  reader.seek(reader.streamInfo().duration + 1);
  EXPECT_EQ(reader.currentTime(), reader.streamInfo().duration);
  EXPECT_TRUE(readEverything(reader).bytes.empty());
}

// The six leading bytes start like a header, but no frame follows where it would end. Opening must
// pass over them and take bitrate and mode from the real stream. Reading must then return only the
// real stream's bytes.
TEST(MpegClipReader, LeadingGarbageWithAFalseSyncIsPassedOver) {
  const Bytes bits = readFile(testdata("l2-fl13.bit"));
  Bytes dirty = {0xFF, 0xFD, 0x18, 0xC0, 0x12, 0x34};  // a plausible header not followed by a frame
  dirty.insert(dirty.end(), bits.begin(), bits.end());
  MpegClipReader reader;
  ASSERT_TRUE(reader.openMemory(dirty));
  EXPECT_EQ(reader.streamInfo().bitrate, 32000);
  EXPECT_EQ(reader.streamInfo().mode, MpegMode::mono);
  EXPECT_EQ(readEverything(reader).bytes, bits);
}

// System streams: the reader hands out exactly the audio bytes, with each packet's stamp.
struct SystemCase {
  const char* what;
  // Passed to writeSystemStream to choose the layout around the bare audio.
  SystemStreamOptions options;
};

class SystemStreams : public testing::TestWithParam<SystemCase> {};

// The bare stream is wrapped by writeSystemStream. The reader must report a system container,
// audioVideo only when video packets were written, and hand back exactly the bare bytes.
TEST_P(SystemStreams, CarryTheAudioAndItsTimeStamps) {
  const SystemCase& c = GetParam();
  const Bytes bits = readFile(testdata("l2-fl10.bit"));
  const Bytes system = writeSystemStream(bits, c.options);
  MpegClipReader reader;
  const platform::Status opened = reader.openMemory(system);
  ASSERT_TRUE(opened) << opened.error();
  const MpegStreamInfo& info = reader.streamInfo();
  EXPECT_EQ(info.container, MpegContainer::system);
  EXPECT_EQ(info.kind, c.options.videoPackets ? MpegStreamKind::audioVideo : MpegStreamKind::audio);
  EXPECT_EQ(info.layer, 2);
  EXPECT_EQ(info.sampleRate, 32000);
  EXPECT_EQ(info.bitrate, 192000);
  EXPECT_EQ(info.systemByteRate, 350000);
  EXPECT_EQ(reader.currentAudioStream(), 0xC0);
  const std::uint32_t perFrame = ticksPerFrame(2, 32000);
  // The duration may be off by up to one frame from 49 frames, so an estimate taken from a system
  // stream passes.
  EXPECT_NEAR(double(info.duration), 49.0 * perFrame, perFrame);

  // This read uses a 1000-byte buffer instead of the default 4096, so the stamps are also checked
  // when reads split the data at other points.
  const ReadAll all = readEverything(reader, 1000);
  EXPECT_EQ(all.bytes, bits);
  // Stamps count from the first and belong to the frame starting in their packet.
  const auto offsets = frameOffsets(bits);
  ASSERT_FALSE(all.stamps.empty());
  // The first stamp is zero even in the case whose clock starts 20000 ticks before the 33-bit
  // wrap, so stamps count from the first.
  EXPECT_EQ(all.stamps.front().second, 0u);
  for (const auto& [offset, ticks] : all.stamps) {
    // lower_bound picks the first frame starting at or after the stamp's offset. With frames at 0,
    // 600 and 1200 and a stamp at byte 700, frame is 2 and the stamp must equal 2 × perFrame.
    const auto frame = std::size_t(std::lower_bound(offsets.begin(), offsets.end(), offset) - offsets.begin());
    EXPECT_EQ(ticks, frame * perFrame) << "stamp at byte " << offset;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SystemStreams,
    testing::Values(SystemCase{"plain", {}},
                    SystemCase{"stuffing and decoding stamps", {.stuffingBytes = 5, .decodingStamps = true}},
                    SystemCase{"no buffer fields, small packets", {.payloadPerPacket = 300, .bufferFields = false}},
                    SystemCase{"other streams between", {.videoPackets = true, .paddingPackets = true}},
                    SystemCase{"clock near its wrap", {.firstTimeStamp = (std::uint64_t{1} << 33) - 20000}},
                    SystemCase{"no end code, one packet per pack", {.packetsPerPack = 1, .endCode = false}}),
    [](const testing::TestParamInfo<SystemCase>& info) { return "Case" + std::to_string(info.index); });

TEST(MpegClipReader, SeeksSystemStreamsToTheNextTimeStamp) {
  const Bytes bits = readFile(testdata("l2-fl16.bit"));
  // The stream is packed 1024 audio bytes per packet, so only packet starts carry stamps to seek
  // to.
  const Bytes system = writeSystemStream(bits, {.payloadPerPacket = 1024});
  MpegClipReader reader;
  ASSERT_TRUE(reader.openMemory(system));
  const std::uint32_t perFrame = ticksPerFrame(2, 48000);
  const std::uint32_t target = 30 * perFrame;
  reader.seek(target);
  const std::uint32_t reached = reader.currentTime();
  // The seek may land up to three frames away from the target, in either direction.
  EXPECT_LE(std::abs(double(reached) - double(target)), 3.0 * perFrame);
  Bytes buffer(4096);
  const MpegReadResult r = reader.readAudio(buffer.data(), buffer.size());
  ASSERT_TRUE(r.hasTimeStamp);
  // The first read after a seek must carry a stamp equal to the time that seek reported.
  EXPECT_EQ(r.timeStamp, reached);

  // Seeking back to zero must replay the whole audio, so the earlier seek left no state behind.
  reader.seek(0);
  EXPECT_EQ(readEverything(reader).bytes, bits);
}

TEST(MpegClipReader, ReadsBareVideoFacts) {
  // A sequence header (352 x 240, aspect 1, 29.97 pictures per second, 1.15 Mbit/s) and
  // 30 pictures.
  Bytes video = {0x00, 0x00, 0x01, 0xB3, 0x16, 0x00, 0xF0, 0x14, 0x02, 0xCE, 0xE0, 0xFF};
  for (int i = 0; i < 30; ++i) video.insert(video.end(), {0x00, 0x00, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78});
  MpegClipReader reader;
  ASSERT_TRUE(reader.openMemory(video));
  const MpegStreamInfo& info = reader.streamInfo();
  EXPECT_EQ(info.kind, MpegStreamKind::video);
  EXPECT_EQ(info.width, 352);
  EXPECT_EQ(info.height, 240);
  EXPECT_EQ(info.pictureRateCode, 4);
  // The bit rate is held in units of 400 bit/s: 2875 × 400 = 1150000, the 1.15 Mbit/s above.
  EXPECT_EQ(info.videoBitrate, 2875 * 400);
  // 30 pictures at 29.97 per second last 30 × 3003 ticks, since 90000 × 1001 / 30000 = 3003.
  EXPECT_EQ(info.duration, 30u * 3003u);
  EXPECT_FALSE(info.hasAudio);
}

TEST(MpegClipReader, RefusesWhatIsNoClip) {
  MpegClipReader reader;
  const platform::Status missing = reader.open("/nonexistent/clip.mpg");
  EXPECT_FALSE(missing);
  // A failed open names the path in its error.
  EXPECT_NE(missing.error().find("/nonexistent/clip.mpg"), std::string::npos);
  const Bytes text = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
  // The name given to openMemory stands in for a path in its error message.
  const platform::Status notClip = reader.openMemory(text, "text.mp2");
  EXPECT_FALSE(notClip);
  EXPECT_NE(notClip.error().find("text.mp2"), std::string::npos);
  const Bytes packWithoutHeader = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91, 0, 0, 1, 0xB9};
  // Bytes named for a pack without a header must not open.
  EXPECT_FALSE(reader.openMemory(packWithoutHeader));
  EXPECT_EQ(std::string(MpegClipReader::typeName()), "MPEG Clip");
}

// Damage: whatever the bytes, opening and reading end, and never read outside the file (the
// sanitizer build checks the last part; every copy here is exactly the file's size).
TEST(MpegClipReader, DamagedSystemStreamsEndWithoutCrashing) {
  const Bytes bits = readFile(testdata("l2-fl13.bit"));
  // Video packets are mixed in, so damage also lands on packets the reader must skip. 700-byte
  // payloads give many packets to damage.
  const Bytes good = writeSystemStream(bits, {.payloadPerPacket = 700, .videoPackets = true});

  std::vector<std::pair<std::string, Bytes>> damaged;
  // The small cuts end the file early in its opening structures. The last leaves off only the
  // final three bytes.
  for (std::size_t cut : std::initializer_list<std::size_t>{5, 13, 30, 40, 100, 1000, good.size() - 3}) {
    damaged.emplace_back("cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + std::ptrdiff_t(cut)));
  }
  // Packet lengths that run past the end, are zero, or are shorter than the packet header.
  for (std::uint16_t length : {0xFFFFu, 0u, 3u}) {
    Bytes broken = good;
    int changed = 0;
    // Only the first three audio packets, found by their start code with id 0xC0, get a new 16-bit
    // big-endian length. The i + 6 bound keeps the writes at i + 4 and i + 5 inside the copy.
    for (std::size_t i = 0; i + 6 < broken.size() && changed < 3; ++i) {
      if (broken[i] == 0 && broken[i + 1] == 0 && broken[i + 2] == 1 && broken[i + 3] == 0xC0) {
        broken[i + 4] = std::uint8_t(length >> 8);
        broken[i + 5] = std::uint8_t(length);
        ++changed;
      }
    }
    damaged.emplace_back("packet length " + std::to_string(length), broken);
  }
  // Garbage between packs, and bytes overwritten at random.
  Bytes withGarbage;
  for (std::size_t i = 0; i < good.size(); ++i) {
    // Garbage goes before every pack start code except the one at byte 0, so the file still opens
    // with a pack.
    if (i > 0 && good[i] == 0 && i + 3 < good.size() && good[i + 1] == 0 && good[i + 2] == 1 && good[i + 3] == 0xBA) {
      withGarbage.insert(withGarbage.end(), {0x00, 0x00, 0x01, 0x42, 0xFF, 0xFD, 0x00, 0x00, 0x01});
    }
    withGarbage.push_back(good[i]);
  }
  damaged.emplace_back("garbage between packs", withGarbage);
  // A fixed seed makes every run damage the same bytes.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    Bytes noisy = good;
    // Each round overwrites 40 random positions with random values; positions may repeat.
    for (int i = 0; i < 40; ++i) noisy[random() % noisy.size()] = std::uint8_t(random());
    damaged.emplace_back("noise round " + std::to_string(round), noisy);
  }

  for (const auto& [what, bytes] : damaged) {
    MpegClipReader reader;
    // Damaged bytes may fail to open, which passes; only streams that open are read.
    if (!reader.openMemory(bytes)) continue;
    const ReadAll all = readEverything(reader, 512);
    // No more bytes may come out than went in, and the read count must stay below readEverything's
    // stall cap.
    EXPECT_LE(all.bytes.size(), bytes.size()) << what;
    EXPECT_LT(all.reads, 100000) << what;
    // A seek to the middle and a second read-through must also end.
    reader.seek(reader.streamInfo().duration / 2);
    readEverything(reader, 512);
  }
}

}  // namespace
