// Movies (code 20): video clips decoded by the movie reader and shown in a rectangle of the
// media area, or over all of it for a full-window movie. A movie opens its file lazily, plays
// between two frames and says when it is done with a pair event (the movie and "ended", or
// "aborted" when stopped); its sound goes through a buffer-queue stream of the mixer, and the
// sound's position is the clock the pictures follow.
//
// Decoding runs on the user-interface thread in small slices of idle work (a few packets at a
// time), so the interface never waits for a whole clip. Pictures reach the screen through the
// framework's drawing surface.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "framework/media/MovieReader.h"
#include "framework/object/CurrentLayers.h"
#include "framework/object/Protocols.h"
#include "framework/object/Value.h"
#include "platform/core/audio/AudioDevice.h"

class kivMovieObject final : public kivMediaObject {
 public:
  // (path, type, full-window flag); a type other than "AVI" or "MPG" (any case) shows
  // "Unrecognized movie type: " + type and gives nil.
  static Value create(const std::string& path, std::string_view type, bool fullWindow);
  ~kivMovieObject() override;

  Value print(KIVINT type, bool quoted) const override;

  // Natural size (opens the movie first); 0 when it cannot be opened.
  KIVINT width() const override;
  KIVINT height() const override;
  KIVINT xOffset() const { return x_; }
  KIVINT yOffset() const { return y_; }
  bool isPlaying() override { return playing_; }
  KIVINT length() override;  // in frames
  KIVINT position();
  void seek(KIVINT frame);
  // Plays from `from` to `to`, both frames included; a start at or beyond the length plays from
  // 0, a negative end plays to the last frame, an end before the start plays the start alone.
  bool play(KIVINT from, KIVINT to) override;
  bool preroll(KIVINT frame) override { return cue(frame); }
  bool cue(KIVINT frame);
  void stop() override;
  bool show();
  void hide();
  void move(KIVINT x, KIVINT y) override;
  void setSize(KIVINT width, KIVINT height);
  bool isShown() const { return shown_; }
  bool isFullWindow() const { return fullWindow_; }
  // A full-window movie fills the media area when "FullScreenVideo" holds; movies loaded as
  // resources start windowed.
  void setFullWindow(bool fullWindow) { fullWindow_ = fullWindow; }
  // Draws `frame` (or the current one when negative) into the form's surface; non-negative
  // arguments become the movie's new offsets and size.
  bool drawFrame(KIVINT x, KIVINT y, KIVINT width, KIVINT height, KIVINT frame);

  const std::string& path() const { return path_; }
  const std::string& type() const { return type_; }

  // One slice of playing: decodes a few packets, queues sound, shows the picture the sound's
  // clock has reached and notices the end. Milliseconds until it wants to run again, or -1.
  int advance();

 private:
  kivMovieObject() = default;
  bool open() const;
  // Where the picture goes in media coordinates.
  struct Placement {
    KIVINT x, y, width, height;
  };
  Placement placement() const;
  void showPicture(const media::MovieFrame& picture, const Placement& at);
  void finish(const char* what);
  void releasePlayback();
  // Milliseconds of the movie since the first frame of the range: the sound's position while
  // sound is queued, else the wall clock from where the sound left off.
  std::int64_t clockMs();
  std::int64_t soundOrWallClockMs();
  void reclaimSound();

  std::string path_;
  std::string type_;
  bool fullWindow_ = false;
  KIVINT x_ = -10000;
  KIVINT y_ = -10000;
  KIVINT setWidth_ = 0;   // 0: the natural size
  KIVINT setHeight_ = 0;
  bool shown_ = false;
  bool playing_ = false;
  bool drawn_ = false;
  KIVINT remembered_ = -1;  // frame to return to when shown again

  // Opened lazily, so the const size queries may open.
  mutable std::unique_ptr<media::MovieReader> reader_;
  mutable bool opened_ = false;
  mutable bool openFailed_ = false;

  // Playing state.
  std::int64_t from_ = 0;
  std::int64_t to_ = 0;
  std::int64_t shownFrame_ = -1;
  bool readerDone_ = false;
  std::deque<media::MovieFrame> pending_;
  std::unique_ptr<platform::BufferQueueStream> sound_;
  struct SoundShared;
  std::shared_ptr<SoundShared> soundShared_;
  std::deque<std::vector<std::int16_t>> queued_;  // buffers the stream still holds
  std::uint64_t soundEndSample_ = 0;   // samples of the played range
  std::uint64_t samplesQueued_ = 0;
  std::int64_t anchorMs_ = 0;          // the clock when the sound is silent: anchor + elapsed
  std::uint32_t anchorNow_ = 0;
  std::int64_t lastClockMs_ = 0;
};

// The resource manager's loader for movie files ("avi", "mpg", "mpeg"); the owner of the layers
// hands it in. A movie that plays adds the idle work that plays it.
Value loadMovieFile(const std::string& path, const std::string& extension);
// Stops every playing movie, last first (program end).
void closeAllMovies();

// Movies as a layer: the list of playing movies, which holds them so that a movie nobody else
// keeps still plays to its end, advanced as idle work of the event loop (added once to each
// loop). The movies still playing stop when it goes. Without it no movie plays.
class MovieLayer {
 public:
  MovieLayer() = default;
  ~MovieLayer();
  MovieLayer(const MovieLayer&) = delete;
  MovieLayer& operator=(const MovieLayer&) = delete;

  std::vector<Value> playing;
  // The serial of the event loop the advancing was added to.
  std::uint64_t watchedLoop = 0;

 private:
  LayerSlot<MovieLayer> slot_{&CurrentLayers::movies, this};
};
