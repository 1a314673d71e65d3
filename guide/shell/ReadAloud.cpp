/*
 * Drives spoken reading on the event loop's thread. start asks the application's speech engine for
 * a job and registers poll as idle work. poll collects the engine's chunks for that job, plays
 * each one as a WAVE sound built in memory and reports the word whose start time the clock has
 * passed. togglePause stops the sound and remembers the position, and resuming rebuilds the sound
 * from that millisecond. finish runs from stop, from the last chunk's end, and from the destructor
 * through stop; it clears the shared state and reports an empty span.
 */
#include "guide/shell/ReadAloud.h"

#include <cstring>

#include "framework/media/Sound.h"
#include "framework/object/Buffer.h"
#include "framework/object/String.h"
#include "framework/object/Table.h"
#include "framework/runtime/EventLoop.h"
#include "framework/runtime/Runtime.h"
#include "guide/controls/MessageDlg.h"
#include "guide/shell/GuideApplication.h"
#include "guide/shell/GuideKeys.h"

namespace {

// How often the marked word is brought up to date while a chunk plays.
constexpr int kWordStepMs = 20;

// Little-endian, low byte first, as RIFF needs: 0x1234 goes out as 0x34 then 0x12. Only the low 16
// bits of v are written.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
// Two little-endian halves, low half first, so 0x00012345 becomes the bytes 45 23 01 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// A RIFF WAVE image of mono 16-bit samples, as the interface-sound voice plays it.
Value waveOf(const std::int16_t* samples, std::size_t count, int rate) {
  std::vector<std::uint8_t> image;
  const std::uint32_t bytes = std::uint32_t(count * 2);
  image.reserve(44 + bytes);
  image.insert(image.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
  // samples. For example, 1000 samples are 2000 data bytes, giving 2036.
  put32(image, 36 + bytes);
  image.insert(image.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // The format chunk: its size 16, then PCM (1), one channel, the rate, bytes a second (the rate
  // times 2 bytes a sample), block align 2 and 16 bits a sample.
  put32(image, 16);
  put16(image, 1);
  put16(image, 1);
  put32(image, std::uint32_t(rate));
  put32(image, std::uint32_t(rate) * 2);
  put16(image, 2);
  put16(image, 16);
  image.insert(image.end(), {'d', 'a', 't', 'a'});
  put32(image, bytes);
  // The header is 44 bytes at this point, and the samples follow it directly as the data chunk.
  const std::size_t header = image.size();
  image.resize(header + bytes);
  std::memcpy(image.data() + header, samples, bytes);
  return kivSoundObject::fromMemory(bufferFromBytes(image.data(), image.size()), "wav");
}

// Starts from SpeechSettings' defaults. The voice is overridden only by a non-empty string option
// and the rate only by an integer one. With no application or no options table the defaults stand.
SpeechSettings settingsFromOptions() {
  SpeechSettings settings;
  GuideApplication* app = theGuide();
  if (!app) return settings;
  const kivTableObject* options = asTable(app->SystemOptions());
  const Value voice = options ? options->get(guidekey::kSpeechVoice) : kivNil;
  const Value rate = options ? options->get(guidekey::kSpeechRate) : kivNil;
  if (isString(voice) && !stringView(voice).empty()) settings.voice = std::string(stringView(voice));
  if (rate.is(KIV_INT_TYPE)) settings.rate = int(rate.asInt());
  return settings;
}

}  // namespace

// Stopping here cancels the engine's job and removes the idle work before the members go.
ReadAloud::~ReadAloud() { stop(); }

// Any earlier reading is stopped first, so a reader has at most one job. When the engine is absent
// or fails to load, its problem (or a generic text without an application) is shown and nothing
// starts. A job number of 0 leaves the reader inactive.
void ReadAloud::start(const std::string& text, std::size_t from) {
  stop();
  GuideApplication* app = theGuide();
  SpeechEngine* engine = app ? &app->speech() : nullptr;
  if (!engine || !engine->load()) {
    ShowMessage(makeString(engine ? engine->problem() : std::string("Reading aloud is not available.")));
    return;
  }
  job_ = engine->start(text, from, settingsFromOptions());
  if (job_ == 0) return;
  paused_ = false;
  if (hasEventLoop()) {
    // The idle work captures a weak reference to self_, not this. Once the reader is destroyed,
    // lock fails and the work returns -1, the value poll also uses to say it is done.
    idleId_ = eventLoop().addIdleWork([alive = std::weak_ptr<ReadAloud*>(self_)] {
      const auto reader = alive.lock();
      return reader ? (*reader)->poll() : -1;
    });
  }
}

void ReadAloud::playFrom(std::uint32_t ms) {
  // Converts ms to a sample index at the chunk's rate, clamped to the chunk's length: at 22050 Hz,
  // 1500 ms gives 33075. A position at or past the end leaves no sound, and poll's clock then ends
  // the chunk.
  const std::size_t first = std::min(playing_.samples.size(), std::size_t(ms) * std::size_t(playing_.sampleRate) / 1000);
  sound_ = first < playing_.samples.size()
               ? waveOf(playing_.samples.data() + first, playing_.samples.size() - first, playing_.sampleRate)
               : kivNil;
  // Setting startedAt_ back by ms keeps now - startedAt_ measured from the chunk's start, so the
  // word timings still line up after a resume.
  startedAt_ = kivNow() - ms;
  if (auto* sound = sound_.as<kivSoundObject>(); sound && sound_.type() == KIV_SOUND_TYPE) {
    // Whatever interface sound is playing is stopped before this one starts.
    stopCurrentSound();
    sound->play(0, -1);
  }
}

// Drains every chunk the engine has ready and keeps only those of the current job, so chunks left
// from a cancelled job are dropped. While paused it only drains and looks back every 100 ms.
int ReadAloud::poll() {
  if (job_ == 0) return -1;
  GuideApplication* app = theGuide();
  if (!app) return -1;
  while (auto chunk = app->speech().take()) {
    if (chunk->job == job_) queued_.push_back(std::move(*chunk));
  }
  if (paused_) return kWordStepMs * 5;
  const std::uint32_t now = kivNow();
  // The playing chunk ends when the elapsed time reaches its length in ms: 44100 samples at 22050
  // Hz last 2000 ms. The signed difference keeps the comparison right when the millisecond clock
  // wraps.
  const bool soundDone = !havePlaying_ || std::int32_t(now - startedAt_) >=
                                              std::int32_t(playing_.samples.size() * 1000 / std::size_t(playing_.sampleRate));
  if (soundDone) {
    // At the end of the last chunk the reading finishes. Otherwise the next queued chunk starts
    // from its beginning.
    if (havePlaying_ && playing_.last) {
      finish();
      return -1;
    }
    if (queued_.empty()) return kWordStepMs;  // the engine is still at the next chunk
    playing_ = std::move(queued_.front());
    queued_.pop_front();
    havePlaying_ = true;
    playFrom(0);
  }
  // The word whose start has been reached.
  const std::uint32_t at = kivNow() - startedAt_;
  // The loop breaks at the first word starting later than at, so with words in time order the
  // latest started one is chosen. Before any word starts, word_ is kept.
  TextSpan word = word_;
  for (const SpeechWord& w : playing_.words) {
    if (w.ms > at) break;
    word = {w.begin, w.end};
  }
  // onWord_ is told only when the span changes, not on every 20 ms step.
  if (!(word == word_)) {
    word_ = word;
    if (onWord_) onWord_(word_);
  }
  return kWordStepMs;
}

// Pausing records how far into the chunk the clock was and stops the sound. Resuming replays the
// chunk from that point, which also moves startedAt_ so the paused time is not counted. With no
// chunk yet, resuming only lets poll start one.
void ReadAloud::togglePause() {
  if (job_ == 0) return;
  if (!paused_) {
    paused_ = true;
    pausedAtMs_ = kivNow() - startedAt_;
    if (auto* sound = sound_.as<kivSoundObject>(); sound && sound_.type() == KIV_SOUND_TYPE) sound->stop();
    return;
  }
  paused_ = false;
  if (havePlaying_) playFrom(pausedAtMs_);
}

// Leaves the reader inactive and removes its idle work. onWord_ gets the empty span only if a job
// was running, so a repeated call is silent.
void ReadAloud::finish() {
  const bool wasActive = job_ != 0;
  job_ = 0;
  if (idleId_ && hasEventLoop()) eventLoop().removeIdleWork(idleId_);
  idleId_ = 0;
  if (auto* sound = sound_.as<kivSoundObject>(); sound && sound_.type() == KIV_SOUND_TYPE) sound->stop();
  sound_ = kivNil;
  queued_.clear();
  havePlaying_ = false;
  paused_ = false;
  word_ = {};
  if (wasActive && onWord_) onWord_(word_);
}

// Does nothing when inactive. Otherwise it asks the engine to cancel, then finish clears the local
// state; any chunk of the old job that still arrives is dropped by poll's job check.
void ReadAloud::stop() {
  if (job_ == 0) return;
  if (GuideApplication* app = theGuide()) app->speech().cancel();
  finish();
}
