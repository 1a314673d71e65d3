// Sounds (code 19): WAVE files or WAVE data in memory, played one at a time through the
// platform's interface-sound voice. The program knows when a sound ends from its length and the
// clock, and says so with a pair event: the sound and "ended", or "aborted" when it was stopped.
#pragma once

#include <cstdint>
#include <string>

#include "framework/object/CurrentLayers.h"
#include "framework/object/Protocols.h"
#include "framework/object/Value.h"

class kivSoundObject final : public kivMediaObject {
 public:
  // From a WAVE file; "Unsupported sound type: " + extension for another extension, "Not a valid
  // sound file" when its header is not that of a WAVE file. Nil after either.
  static Value fromFile(const std::string& path);
  // From WAVE data in a buffer; a type name other than "wav" gives nil without a report.
  static Value fromMemory(const Value& buffer, std::string_view typeName);

  Value print(KIVINT type, bool quoted) const override;

  const char* typeName() const { return "wav"; }
  bool inMemory() const { return inMemory_; }
  const Value& source() const { return source_; }
  KIVINT channels() const { return channels_; }
  KIVINT sampleRate() const { return sampleRate_; }
  KIVINT frames() const { return frames_; }
  // frames × 1000 ÷ sample rate.
  KIVINT durationMs() const;

  // Plays from the start; `length` counts samples at 22050 Hz, negative for the whole sound.
  bool play(KIVINT start, KIVINT length) override;
  bool playLooped();
  bool preroll(KIVINT) override { return true; }
  bool isPlaying() override;
  void stop() override;
  // Samples at 22050 Hz since the sound started, or -1 when it is not playing.
  KIVINT position();
  KIVINT length() override { return durationMs(); }

 private:
  kivSoundObject() = default;
  bool startPlaying(KIVINT length, bool loop);

  Value source_;
  bool inMemory_ = false;
  KIVINT channels_ = 0;
  KIVINT sampleRate_ = 0;
  KIVINT frames_ = 0;
};

// Stops whatever sound plays (screens do when they change).
void stopCurrentSound();
// Notices a sound that reached its end and posts its "ended" event; the event loop runs it
// when idle. Returns the milliseconds until the playing sound ends, or -1.
int soundCompletionCheck();
struct ValueFactories;

// Sounds as a layer: it makes sounds the values the notation and the encoding make (through the
// factories it is given) and keeps the one sound that plays. The completion check is idle work
// of the event loop, added once to each loop. Without a sound layer no sound plays.
class SoundLayer {
 public:
  explicit SoundLayer(ValueFactories& factories);
  SoundLayer(const SoundLayer&) = delete;
  SoundLayer& operator=(const SoundLayer&) = delete;

  // The one sound that plays, shared by all sounds.
  struct Playing {
    bool playing = false;
    bool looping = false;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    Value current;
  };
  Playing playing;
  // The serial of the event loop the completion check was added to.
  std::uint64_t watchedLoop = 0;

 private:
  LayerSlot<SoundLayer> slot_{&CurrentLayers::sounds, this};
};
