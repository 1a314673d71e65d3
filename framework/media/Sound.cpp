#include "framework/media/Sound.h"

#include <optional>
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
#include "platform/core/audio/WaveFile.h"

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

// The header facts of a WAVE image; nothing when it is not one.
std::optional<platform::WaveHeader> readWaveFacts(const unsigned char* bytes, std::size_t size) {
  platform::Result<platform::WaveHeader> header = platform::readWaveHeader({bytes, size});
  if (!header.ok() || header->channels == 0 || header->sampleRate == 0) return std::nullopt;
  return *header;
}

// Frames from the length the data chunk declares: only the start of a file is read.
KIVINT framesOf(const platform::WaveHeader& w) {
  const std::uint32_t length = w.declaredDataBytes;
  long long frames = 0;
  if (w.formatTag == 1) {
    frames = w.blockAlign ? length / w.blockAlign : 0;
  } else if (w.formatTag == 17) {
    frames = w.blockAlign && w.channels ? static_cast<long long>(length / w.blockAlign) * w.samplesPerBlock / w.channels : 0;
  } else if (w.bitsPerSample && w.channels) {
    frames = static_cast<long long>(length) * 8 / (static_cast<long long>(w.bitsPerSample) * w.channels);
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
  const std::optional<platform::WaveHeader> facts = readWaveFacts(header, static_cast<std::size_t>(got));
  if (!facts) {
    kivError("Not a valid sound file");
    return kivNil;
  }
  auto* sound = new kivSoundObject;
  sound->source_ = makeString(path);
  sound->channels_ = facts->channels;
  sound->sampleRate_ = static_cast<KIVINT>(facts->sampleRate);
  sound->frames_ = framesOf(*facts);
  return Value::wrap(KIV_SOUND_TYPE, sound);
}

Value kivSoundObject::fromMemory(const Value& buffer, std::string_view typeName) {
  if (toLowerText(typeName) != "wav" || buffer.type() != KIV_BUFFER_TYPE) return kivNil;
  const auto* b = buffer.as<kivBufferObject>();
  const std::optional<platform::WaveHeader> facts = readWaveFacts(b->bytes(), static_cast<std::size_t>(b->length()));
  if (!facts) {
    kivError("Not a valid sound file");
    return kivNil;
  }
  auto* sound = new kivSoundObject;
  sound->source_ = buffer;
  sound->inMemory_ = true;
  sound->channels_ = facts->channels;
  sound->sampleRate_ = static_cast<KIVINT>(facts->sampleRate);
  sound->frames_ = framesOf(*facts);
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
