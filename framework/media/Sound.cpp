/*
 * Makes sound values from WAVE data and plays them one at a time through the platform's audio
 * device. Only a WAVE header is read: from a file, `waveHeaderImage` rebuilds a short header
 * image, while a buffer is parsed directly. In both cases `framesOf` turns the declared data
 * length into a frame count that gives the duration. Playing state lives in the current sound
 * layer's single `Playing` record, which every sound shares. The end of a sound is judged from the
 * clock by `soundCompletionCheck`, which each play-related call runs first and which is added once
 * as idle work to each event loop. That check posts the "ended" event, and `stop` posts "aborted".
 */
#include "framework/media/Sound.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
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

using PlayingState = SoundLayer::Playing;

// The sound layer's one playing sound; null without a sound layer, when no sound plays.
PlayingState* playing() {
  // Null when no sound layer is current, and every caller then treats the sound as not playing.
  SoundLayer* layer = currentLayers().sounds;
  return layer ? &layer->playing : nullptr;
}

// The event carries a two-item list: the sound value, then the word.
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
  // Resetting to the default clears the playing flag and drops the reference to the current sound.
  if (PlayingState* s = playing()) *s = PlayingState{};
}

// The header facts of a WAVE image; nothing when it is not one.
std::optional<platform::WaveHeader> readWaveFacts(const unsigned char* bytes, std::size_t size) {
  platform::Result<platform::WaveHeader> header = platform::readWaveHeader({bytes, size});
  // Zero channels or a zero rate are refused because `framesOf` divides by channels and
  // `durationMs` divides by the rate.
  if (!header.ok() || header->channels == 0 || header->sampleRate == 0) return std::nullopt;
  return *header;
}

// Frames from the length the data chunk declares: only the start of a file is read.
KIVINT framesOf(const platform::WaveHeader& w) {
  const std::uint32_t length = w.declaredDataBytes;
  long long frames = 0;
  // Format 1 counts whole blocks, so 44100 bytes with blockAlign 4 gives 11025 frames.
  if (w.formatTag == 1) {
    frames = w.blockAlign ? length / w.blockAlign : 0;
  } else if (w.formatTag == 17) {
    // Format 17 is blocks × samplesPerBlock ÷ channels, so 10240 bytes with blockAlign 1024,
    // samplesPerBlock 2041 and 2 channels gives 10 × 2041 ÷ 2 = 10205.
    frames = w.blockAlign && w.channels ? static_cast<long long>(length / w.blockAlign) * w.samplesPerBlock / w.channels : 0;
  } else if (w.bitsPerSample && w.channels) {
    // Any other format is bits over bits per frame, so 8000 bytes of 8-bit mono gives 8000 frames.
    frames = static_cast<long long>(length) * 8 / (static_cast<long long>(w.bitsPerSample) * w.channels);
  }
  // Clamped to the largest 32-bit signed value.
  return frames > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<KIVINT>(frames);
}

// The header of a WAVE file is all the object needs; the platform reads the samples itself. The
// chunks before the samples (a long LIST or JUNK chunk, as audio tools write) are stepped over,
// and the format and the data chunk's header are gathered into a short image of their own.
constexpr std::uint32_t kLongestFormatChunk = 256;
constexpr int kMostChunksBeforeTheData = 64;

// The image holds the 12-byte RIFF header and then each chunk header up to and including the data
// chunk's. The format body is copied, and other chunks' lengths are zeroed. A stream shorter than
// 12 bytes gives an empty image, which `readWaveFacts` refuses.
std::vector<unsigned char> waveHeaderImage(kivStreamObject& stream) {
  std::vector<unsigned char> image(12);
  if (stream.read(image.data(), 12) != 12) return {};
  const KIVINT size = stream.size();
  KIVINT at = 12;
  // The walk is bounded by 64 chunks and stops when fewer than 8 bytes remain for a chunk header.
  for (int chunks = 0; chunks < kMostChunksBeforeTheData && size - at >= 8; ++chunks) {
    unsigned char chunk[8];
    if (!stream.seek(at) || stream.read(chunk, 8) != 8) break;
    const std::uint32_t length = static_cast<std::uint32_t>(chunk[4]) | (static_cast<std::uint32_t>(chunk[5]) << 8) |
                                 (static_cast<std::uint32_t>(chunk[6]) << 16) | (static_cast<std::uint32_t>(chunk[7]) << 24);
    image.insert(image.end(), chunk, chunk + 8);
    if (std::memcmp(chunk, "data", 4) == 0) break;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      const std::size_t body = std::min(length, kLongestFormatChunk);
      const std::size_t from = image.size();
      image.resize(from + body);
      if (stream.read(image.data() + from, static_cast<KIVINT>(body)) != static_cast<KIVINT>(body)) break;
      // A format record longer than any known one is kept only as far as it is read.
      for (int i = 0; i < 4; ++i) image[from - 4 + i] = static_cast<unsigned char>(body >> (8 * i));
      // An odd body gets a pad byte, as RIFF pads chunks to even length, so the next header in the
      // image sits where a reader expects it.
      if (body & 1) image.push_back(0);
    } else {
      // Another chunk: only its header is kept, with nothing in it.
      std::fill(image.end() - 4, image.end(), 0);
    }
    // The next chunk follows the header, body and pad byte. At 12, a length of 26 gives 46, and a
    // length of 27 gives 48.
    const long long next = static_cast<long long>(at) + 8 + length + (length & 1);
    // A chunk running past the end of the file stops the walk, and the image gathered so far is
    // returned.
    if (next > size) break;
    at = static_cast<KIVINT>(next);
  }
  return image;
}

}  // namespace

Value kivSoundObject::fromFile(const std::string& path) {
  std::string extension = toLowerText(extensionPart(filePart(path)));
  // The extension is lowercased, so "WAV" is accepted too.
  if (extension != "wav") {
    kivError("Unsupported sound type: " + extension);
    return kivNil;
  }
  Value stream = kivFileStream(path, KIV_STREAM_READ, false);
  if (stream.isNil()) return kivNil;
  // Only the header is read here; the samples are read by the platform when the sound plays.
  const std::vector<unsigned char> header = waveHeaderImage(*stream.as<kivStreamObject>());
  const std::optional<platform::WaveHeader> facts = readWaveFacts(header.data(), header.size());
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
  // A wrong type name or a non-buffer returns nil without reporting an error, unlike `fromFile`.
  if (toLowerText(typeName) != "wav" || buffer.type() != KIV_BUFFER_TYPE) return kivNil;
  const auto* b = buffer.as<kivBufferObject>();
  const std::optional<platform::WaveHeader> facts = readWaveFacts(b->bytes(), static_cast<std::size_t>(b->length()));
  if (!facts) {
    kivError("Not a valid sound file");
    return kivNil;
  }
  auto* sound = new kivSoundObject;
  // The buffer itself is kept so that `startPlaying` hands its bytes to the device later.
  sound->source_ = buffer;
  sound->inMemory_ = true;
  sound->channels_ = facts->channels;
  sound->sampleRate_ = static_cast<KIVINT>(facts->sampleRate);
  sound->frames_ = framesOf(*facts);
  return Value::wrap(KIV_SOUND_TYPE, sound);
}

Value kivSoundObject::print(KIVINT type, bool quoted) const { return kivObject::print(type, quoted); }

KIVINT kivSoundObject::durationMs() const {
  // The product is widened first, so 22050 frames at 11025 Hz gives 2000 ms.
  return sampleRate_ > 0 ? static_cast<KIVINT>(static_cast<long long>(frames_) * 1000 / sampleRate_) : 0;
}

int soundCompletionCheck() {
  PlayingState* state = playing();
  // -1 means there is nothing to wait for: no layer, no sound playing, or a looping sound, which
  // never ends by the clock.
  if (!state || !state->playing || state->looping) return -1;
  PlayingState& s = *state;
  // Compared by difference: the clock wraps.
  auto left = static_cast<std::int32_t>(s.end - kivNow());
  // With end 1000 and now 990, 10 ms are left.
  if (left > 0) return left;
  // Copied before clearing, because `clearPlaying` resets `current`.
  Value ended = s.current;
  clearPlaying();
  postSoundEvent(ended, "ended");
  return -1;
}

namespace {

// The completion check runs as idle work of whichever event loop is current.
void watchForTheEnd() {
  SoundLayer* layer = currentLayers().sounds;
  if (!layer || (!hasEventLoop() && !currentPlatform())) return;
  EventLoop& loop = eventLoop();
  // An equal serial means the check was already added to this loop; a new loop has another serial
  // and gets the check once.
  if (loop.serial() == layer->watchedLoop) return;
  loop.addIdleWork(soundCompletionCheck);
  layer->watchedLoop = loop.serial();
}

}  // namespace

bool kivSoundObject::startPlaying(KIVINT length, bool loop) {
  // A sound that has already ended is cleared first, so a new one can start.
  soundCompletionCheck();
  PlayingState* state = playing();
  platform::Platform* platform = currentPlatform();
  // Only one sound plays at a time, so this fails while another is playing.
  if (!state || state->playing || !platform) return false;
  PlayingState& s = *state;
  platform::AudioDevice& device = platform->audio();
  bool started = false;
  if (inMemory_) {
    const auto* b = source_.as<kivBufferObject>();
    started = device.playSound(b->bytes(), static_cast<std::size_t>(b->length()), loop);
  } else {
    started = device.playSoundFile(std::string(stringView(source_)), loop);
  }
  // A failed start leaves the shared state untouched.
  if (!started) return false;
  watchForTheEnd();
  s.playing = true;
  s.looping = loop;
  s.current = Value::share(KIV_SOUND_TYPE, this);
  s.start = kivNow();
  // A looping sound has no end (0 is unused). Otherwise the end is the whole duration, or `length`
  // at 22050 Hz: 44100 gives start + 2000 ms.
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
  // Only a start of 0 is accepted.
  if (!playing() || playing()->playing || start != 0) return false;
  return startPlaying(length, false);
}

bool kivSoundObject::playLooped() {
  soundCompletionCheck();
  if (!playing() || playing()->playing) return false;
  return startPlaying(-1, true);
}

bool kivSoundObject::isPlaying() {
  PlayingState* state = playing();
  if (!state) return false;
  PlayingState& s = *state;
  // State belonging to another sound counts as not playing for this one.
  if (!s.playing || s.current.object() != this) return false;
  if (s.looping) return true;
  // Compared by a wrapped difference, as in the completion check.
  if (static_cast<std::int32_t>(s.end - kivNow()) > 0) return true;
  // The end passed: the completion check reports it.
  soundCompletionCheck();
  return false;
}

void kivSoundObject::stop() {
  soundCompletionCheck();
  PlayingState* state = playing();
  if (!state) return;
  PlayingState& s = *state;
  if (!s.playing || s.current.object() != this) return;
  Value stopped = s.current;
  clearPlaying();
  // The device is stopped only when a platform exists, but the event is posted either way.
  if (platform::Platform* platform = currentPlatform()) platform->audio().stopSound();
  postSoundEvent(stopped, "aborted");
}

KIVINT kivSoundObject::position() {
  soundCompletionCheck();
  PlayingState* state = playing();
  if (!state) return -1;
  PlayingState& s = *state;
  if (!s.playing || s.current.object() != this) return -1;
  // For example, 2000 ms elapsed gives 44100 samples.
  return static_cast<KIVINT>(static_cast<long long>(kivNow() - s.start) * 22050 / 1000);
}

void stopCurrentSound() {
  soundCompletionCheck();
  // Copied because `stop` clears `current`.
  Value current = playing() ? playing()->current : kivNil;
  if (auto* sound = current.type() == KIV_SOUND_TYPE ? current.as<kivSoundObject>() : nullptr) sound->stop();
}

SoundLayer::SoundLayer(ValueFactories& f) {
  // `kind` is used as a type name only for memory data; a file takes its type from its extension.
  f.sound.fromData = [](const Value& kind, bool inMemory, const Value& source) -> Value {
    if (inMemory) return kivSoundObject::fromMemory(source, stringView(kind));
    return kivSoundObject::fromFile(std::string(stringView(source)));
  };
  f.sound.fields = [](const Value& sound, SoundFields* fields) {
    if (sound.type() != KIV_SOUND_TYPE) return false;
    // Returns false when the type tag says sound but the object is not a `kivSoundObject`.
    const auto* s = dynamic_cast<const kivSoundObject*>(sound.object());
    if (!s) return false;
    fields->kind = makeString(s->typeName());
    fields->inMemory = s->inMemory();
    fields->source = s->source();
    return true;
  };
}
