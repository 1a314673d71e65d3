// ReadAloud: a page's text spoken from where the reader is, the word being read handed to the
// page to mark. The guide's speech engine synthesises on its worker; this side, on the event
// loop's thread, plays each chunk through the program's mixer as the interface sound (so the
// master volume and the mute apply, and excerpts duck under the voice) and follows the words by
// the clock. Nothing here waits: the loop's idle work takes the chunks as the engine's wake-up
// announces them, so the screen scrolls, steps and closes while it speaks.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "framework/graphics/text/TextMarks.h"
#include "framework/media/Speech.h"
#include "framework/object/Value.h"

class ReadAloud {
 public:
  // Called with the span of the word being read; an empty span when reading ends.
  using WordChanged = std::function<void(TextSpan)>;

  ReadAloud() = default;
  ~ReadAloud();
  ReadAloud(const ReadAloud&) = delete;
  ReadAloud& operator=(const ReadAloud&) = delete;

  void onWord(WordChanged handler) { onWord_ = std::move(handler); }
  // Speaks `text` from offset `from`. Without the library the user is told what is missing.
  void start(const std::string& text, std::size_t from);
  void togglePause();
  void stop();
  bool active() const { return job_ != 0; }
  bool paused() const { return paused_; }
  // The word being read (empty when none).
  TextSpan word() const { return word_; }

  // The idle work: takes ready chunks, starts the next when one ends, follows the words. The
  // milliseconds until it wants to look again, or -1 when it is done.
  int poll();

 private:
  void playFrom(std::uint32_t ms);
  void finish();

  WordChanged onWord_;
  std::uint64_t job_ = 0;
  int idleId_ = 0;
  std::deque<SpeechChunk> queued_;
  SpeechChunk playing_;
  bool havePlaying_ = false;
  Value sound_;
  std::uint32_t startedAt_ = 0;  // the clock when the playing chunk's position 0 would have played
  std::uint32_t pausedAtMs_ = 0;
  bool paused_ = false;
  TextSpan word_;
  // The loop runs a copy of its idle work; the copy asks this whether the reader still lives.
  std::shared_ptr<ReadAloud*> self_ = std::make_shared<ReadAloud*>(this);
};
