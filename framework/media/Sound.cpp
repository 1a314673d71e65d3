#include "framework/media/Sound.h"

#include <cstring>
#include <string_view>

#include "framework/object/Buffer.h"
#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/Stream.h"
#include "framework/object/String.h"
#include "framework/object/ValueFactories.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/Platform.h"

namespace {

// The one sound that plays, shared by all sounds.
struct PlayingState {
  bool playing = false;
  bool looping = false;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  Value current;
};

PlayingState& playing() {
  static PlayingState s;
  return s;
}

void postSoundEvent(const Value& sound, const char* what) {
  kivEvent e;
  e.kind = KIV_EVENT_PAIR;
  e.time = kivNow();
  Value pair = makeList(2, 100);
  asList(pair)->append(sound);
  asList(pair)->append(makeString(what));
  e.value1 = pair;
  postEvent(e);
}

void clearPlaying() {
  PlayingState& s = playing();
  s.playing = false;
  s.looping = false;
  s.start = s.end = 0;
  s.current = kivNil;
}

struct WaveFacts {
  int formatTag = 0;
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
  int samplesPerBlock = 0;
  std::uint32_t dataLength = 0;
};

std::uint32_t word32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
int word16(const unsigned char* p) { return p[0] | p[1] << 8; }

// Reads the RIFF header, the format record and the size of the data chunk.
bool readWaveFacts(const unsigned char* bytes, std::size_t size, WaveFacts* facts) {
  if (size < 20 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
  if (std::memcmp(bytes + 12, "fmt ", 4) != 0) return false;
  std::uint32_t formatSize = word32(bytes + 16);
  std::size_t at = 20;
  if (formatSize < 14 || formatSize > size - at) return false;
  const unsigned char* f = bytes + at;
  facts->formatTag = word16(f);
  facts->channels = word16(f + 2);
  facts->sampleRate = static_cast<int>(word32(f + 4));
  facts->blockAlign = word16(f + 12);
  facts->bitsPerSample = formatSize >= 16 ? word16(f + 14) : 0;
  facts->samplesPerBlock = formatSize >= 20 ? word16(f + 18) : 0;
  at += formatSize + (formatSize & 1);
  // Skip chunks until "data"; a chunk that runs past the end is damage.
  while (at + 8 <= size) {
    std::uint32_t chunkSize = word32(bytes + at + 4);
    if (std::memcmp(bytes + at, "data", 4) == 0) {
      facts->dataLength = chunkSize;
      return facts->channels > 0 && facts->sampleRate > 0;
    }
    if (chunkSize > size - at - 8) return false;
    at += 8 + chunkSize + (chunkSize & 1);
  }
  return false;
}

KIVINT framesOf(const WaveFacts& w) {
  long long frames = 0;
  if (w.formatTag == 1) {
    frames = w.blockAlign ? w.dataLength / w.blockAlign : 0;
  } else if (w.formatTag == 17) {
    frames = w.blockAlign && w.channels ? static_cast<long long>(w.dataLength / w.blockAlign) * w.samplesPerBlock / w.channels : 0;
  } else if (w.bitsPerSample && w.channels) {
    frames = static_cast<long long>(w.dataLength) * 8 / (static_cast<long long>(w.bitsPerSample) * w.channels);
  }
  return frames > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<KIVINT>(frames);
}

// The header of a WAVE file is all the object needs; the platform reads the samples itself.
constexpr std::size_t kHeaderBytes = 4096;

}  // namespace

Value kivSoundObject::fromFile(const std::string& path) {
  std::string extension = toLowerText(extensionPart(filePart(path)));
  if (extension != "wav") {
    kivError("Unsupported sound type: " + extension);
    return kivNil;
  }
  Value stream = kivFileStream(path, KIV_STREAM_READ, false);
  if (stream.isNil()) return kivNil;
  unsigned char header[kHeaderBytes];
  KIVINT got = stream.as<kivStreamObject>()->read(header, sizeof header);
  WaveFacts facts;
  if (!readWaveFacts(header, static_cast<std::size_t>(got), &facts)) {
    kivError("Not a valid sound file");
    return kivNil;
  }
  auto* sound = new kivSoundObject;
  sound->source_ = makeString(path);
  sound->channels_ = facts.channels;
  sound->sampleRate_ = facts.sampleRate;
  sound->frames_ = framesOf(facts);
  return Value::wrap(KIV_SOUND_TYPE, sound);
}

Value kivSoundObject::fromMemory(const Value& buffer, std::string_view typeName) {
  if (toLowerText(typeName) != "wav" || buffer.type() != KIV_BUFFER_TYPE) return kivNil;
  const auto* b = buffer.as<kivBufferObject>();
  WaveFacts facts;
  if (!readWaveFacts(b->bytes(), static_cast<std::size_t>(b->length()), &facts)) {
    kivError("Not a valid sound file");
    return kivNil;
  }
  auto* sound = new kivSoundObject;
  sound->source_ = buffer;
  sound->inMemory_ = true;
  sound->channels_ = facts.channels;
  sound->sampleRate_ = facts.sampleRate;
  sound->frames_ = framesOf(facts);
  return Value::wrap(KIV_SOUND_TYPE, sound);
}

Value kivSoundObject::print(KIVINT type, bool quoted) const { return kivObject::print(type, quoted); }

KIVINT kivSoundObject::durationMs() const {
  return sampleRate_ > 0 ? static_cast<KIVINT>(static_cast<long long>(frames_) * 1000 / sampleRate_) : 0;
}

int soundCompletionCheck() {
  PlayingState& s = playing();
  if (!s.playing || s.looping) return -1;
  // Compared by difference: the clock wraps.
  auto left = static_cast<std::int32_t>(s.end - kivNow());
  if (left > 0) return left;
  Value ended = s.current;
  clearPlaying();
  postSoundEvent(ended, "ended");
  return -1;
}

namespace {

// The completion check runs as idle work of whichever event loop is current.
void watchForTheEnd() {
  static std::uint64_t watchedLoop = 0;
  if (!hasEventLoop() && !currentPlatform()) return;
  EventLoop& loop = eventLoop();
  if (loop.serial() == watchedLoop) return;
  loop.addIdleWork(soundCompletionCheck);
  watchedLoop = loop.serial();
}

}  // namespace

bool kivSoundObject::startPlaying(KIVINT length, bool loop) {
  soundCompletionCheck();
  PlayingState& s = playing();
  platform::Platform* platform = currentPlatform();
  if (s.playing || !platform) return false;
  platform::AudioDevice& device = platform->audio();
  bool started = false;
  if (inMemory_) {
    const auto* b = source_.as<kivBufferObject>();
    started = device.playSound(b->bytes(), static_cast<std::size_t>(b->length()), loop);
  } else {
    started = device.playSoundFile(std::string(stringView(source_)), loop);
  }
  if (!started) return false;
  watchForTheEnd();
  s.playing = true;
  s.looping = loop;
  s.current = Value::share(KIV_SOUND_TYPE, this);
  s.start = kivNow();
  if (loop) {
    s.end = 0;
  } else if (length < 0) {
    s.end = s.start + static_cast<std::uint32_t>(durationMs());
  } else {
    s.end = s.start + static_cast<std::uint32_t>(static_cast<long long>(length) * 1000 / 22050);
  }
  return true;
}

bool kivSoundObject::play(KIVINT start, KIVINT length) {
  soundCompletionCheck();
  if (playing().playing || start != 0) return false;
  return startPlaying(length, false);
}

bool kivSoundObject::playLooped() {
  soundCompletionCheck();
  if (playing().playing) return false;
  return startPlaying(-1, true);
}

bool kivSoundObject::isPlaying() {
  PlayingState& s = playing();
  if (!s.playing || s.current.object() != this) return false;
  if (s.looping) return true;
  if (static_cast<std::int32_t>(s.end - kivNow()) > 0) return true;
  // The end passed: the completion check reports it.
  soundCompletionCheck();
  return false;
}

void kivSoundObject::stop() {
  soundCompletionCheck();
  PlayingState& s = playing();
  if (!s.playing || s.current.object() != this) return;
  Value stopped = s.current;
  clearPlaying();
  if (platform::Platform* platform = currentPlatform()) platform->audio().stopSound();
  postSoundEvent(stopped, "aborted");
}

KIVINT kivSoundObject::position() {
  soundCompletionCheck();
  PlayingState& s = playing();
  if (!s.playing || s.current.object() != this) return -1;
  return static_cast<KIVINT>(static_cast<long long>(kivNow() - s.start) * 22050 / 1000);
}

void stopCurrentSound() {
  soundCompletionCheck();
  Value current = playing().current;
  if (auto* sound = current.type() == KIV_SOUND_TYPE ? current.as<kivSoundObject>() : nullptr) sound->stop();
}

void installSounds() {
  ValueFactories& f = valueFactories();
  f.sound.fromData = [](const Value& kind, bool inMemory, const Value& source) -> Value {
    if (inMemory) return kivSoundObject::fromMemory(source, stringView(kind));
    return kivSoundObject::fromFile(std::string(stringView(source)));
  };
  f.sound.fields = [](const Value& sound, SoundFields* fields) {
    if (sound.type() != KIV_SOUND_TYPE) return false;
    const auto* s = dynamic_cast<const kivSoundObject*>(sound.object());
    if (!s) return false;
    fields->kind = makeString(s->typeName());
    fields->inMemory = s->inMemory();
    fields->source = s->source();
    return true;
  };
  static bool teardownAdded = false;
  if (!teardownAdded) addTeardownWork(stopCurrentSound);
  teardownAdded = true;
}
