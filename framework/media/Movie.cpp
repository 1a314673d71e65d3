#include "framework/media/Movie.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "framework/graphics/drawing/DrawingContext.h"
#include "framework/graphics/drawing/Surface.h"
#include "framework/object/Error.h"
#include "framework/object/FileName.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/AppWindow.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/DesktopServices.h"
#include "framework/runtime/Event.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"
#include "platform/core/Platform.h"

// Buffers the audio thread has finished with; the user-interface thread frees them.
struct kivMovieObject::SoundShared {
  std::atomic<std::uint64_t> done{0};
};

namespace {

// Sound is kept this far ahead of the clock: enough to ride over a slow slice, little enough
// that a stop is heard at once.
constexpr std::int64_t kSoundAheadMs = 300;
// Packets decoded in one slice of idle work at most.
constexpr int kPacketsPerSlice = 16;

// The movie layer's playing list; null without a movie layer, when no movie plays.
std::vector<Value>* playingMovies() {
  MovieLayer* layer = currentLayers().movies;
  return layer ? &layer->playing : nullptr;
}

void leavePlayingList(const kivObject* movie) {
  std::vector<Value>* playing = playingMovies();
  if (!playing) return;
  auto& list = *playing;
  list.erase(std::remove_if(list.begin(), list.end(), [movie](const Value& v) { return v.object() == movie; }),
             list.end());
}

void postMovieEvent(const Value& movie, const char* what) {
  kivEvent e;
  e.kind = KIV_EVENT_PAIR;
  e.time = kivNow();
  Value pair = makeList(2, 100);
  asList(pair)->append(movie);
  asList(pair)->append(makeString(what));
  e.value1 = pair;
  postEvent(e);
}

int advancePlayingMovies() {
  int wait = -1;
  // A copy: a movie that ends leaves the list.
  std::vector<Value> movies = playingMovies() ? *playingMovies() : std::vector<Value>{};
  for (const Value& m : movies) {
    int w = m.as<kivMovieObject>()->advance();
    if (w >= 0 && (wait < 0 || w < wait)) wait = w;
  }
  return wait;
}

void watchPlayingMovies() {
  MovieLayer* layer = currentLayers().movies;
  if (!layer || !currentPlatform()) return;
  EventLoop& loop = eventLoop();
  if (loop.serial() == layer->watchedLoop) return;
  loop.addIdleWork(advancePlayingMovies);
  layer->watchedLoop = loop.serial();
}

}  // namespace

Value kivMovieObject::create(const std::string& path, std::string_view type, bool fullWindow) {
  std::string upper = toUpperText(type);
  if (upper == "MPEG") upper = "MPG";
  if (upper != "AVI" && upper != "MPG") {
    showAlert(makeString("Unrecognized movie type: " + std::string(type)));
    return kivNil;
  }
  auto* movie = new kivMovieObject;
  movie->path_ = path;
  movie->type_ = upper;
  movie->fullWindow_ = fullWindow;
  return Value::wrap(KIV_MOVIE_TYPE, movie);
}

kivMovieObject::~kivMovieObject() { releasePlayback(); }

Value kivMovieObject::print(KIVINT type, bool quoted) const { return kivObject::print(type, quoted); }

bool kivMovieObject::open() const {
  if (opened_) return !openFailed_;
  opened_ = true;
  openFailed_ = true;
  platform::Result<std::unique_ptr<media::MovieReader>> reader = media::MovieReader::openFile(path_);
  if (!reader) {
    // A clip that cannot be decoded is named to the user and the program goes on.
    showAlert(makeString("Cannot instantiate movie: " + path_ + "\n" + reader.error()));
    return false;
  }
  reader_ = std::move(*reader);
  openFailed_ = false;
  return true;
}

KIVINT kivMovieObject::width() const { return open() ? reader_->info().width : 0; }
KIVINT kivMovieObject::height() const { return open() ? reader_->info().height : 0; }

KIVINT kivMovieObject::length() {
  return open() ? static_cast<KIVINT>(std::min<std::int64_t>(reader_->info().frameCount, 0x7FFFFFFF)) : 0;
}

kivMovieObject::Placement kivMovieObject::placement() const {
  DrawingContext* screen = screenDrawing();
  if (fullWindow_ && getFlagSetting("FullScreenVideo", true) && screen)
    return {0, 0, screen->mediaWidth(), screen->mediaHeight()};
  KIVINT w = setWidth_ > 0 ? setWidth_ : width();
  KIVINT h = setHeight_ > 0 ? setHeight_ : height();
  return {x_, y_, w, h};
}

KIVINT kivMovieObject::position() {
  if (playing_) remembered_ = static_cast<KIVINT>(std::max<std::int64_t>(shownFrame_, from_));
  return remembered_ < 0 ? 0 : remembered_;
}

void kivMovieObject::seek(KIVINT frame) {
  remembered_ = frame;
  if (shown_ && !playing_) drawFrame(-1, -1, -1, -1, frame);
}

bool kivMovieObject::cue(KIVINT frame) {
  if (!show()) return false;
  KIVINT last = length() - 1;
  if (frame > last) frame = last;
  if (frame < 0) frame = 0;
  remembered_ = frame;
  return reader_->seekToFrame(frame).ok();
}

bool kivMovieObject::show() {
  if (!open()) return false;
  if (shown_) return true;
  shown_ = true;
  // Showing puts the picture in place at once: the remembered frame, or the first.
  drawFrame(-1, -1, -1, -1, remembered_ < 0 ? 0 : remembered_);
  drawn_ = false;
  return true;
}

void kivMovieObject::hide() {
  if (shown_) {
    stop();
    remembered_ = position();
    shown_ = false;
  }
  // A hidden movie holds no decoder; showing it again reopens it at the remembered frame.
  releasePlayback();
  reader_.reset();
  opened_ = openFailed_ = drawn_ = false;
}

void kivMovieObject::move(KIVINT x, KIVINT y) {
  bool wasShown = shown_;
  if (wasShown) hide();
  x_ = x;
  y_ = y;
  if (wasShown) show();
}

void kivMovieObject::setSize(KIVINT width, KIVINT height) {
  if (!open()) return;
  setWidth_ = width;
  setHeight_ = height;
}

bool kivMovieObject::drawFrame(KIVINT x, KIVINT y, KIVINT width, KIVINT height, KIVINT frame) {
  if (!open()) return false;
  if (x >= 0) x_ = x;
  if (y >= 0) y_ = y;
  if (width >= 0) setWidth_ = width;
  if (height >= 0) setHeight_ = height;
  if (playing_) return false;
  if (frame < 0) frame = remembered_ < 0 ? 0 : remembered_;
  Placement at = placement();
  if (at.width <= 0 || at.height <= 0) return false;
  reader_->setOutputSize(at.width, at.height);
  if (!reader_->seekToFrame(frame)) return false;
  media::MovieFrame picture;
  // A still needs no sound; the packets read are bounded by the reader.
  for (int i = 0; i < 100000; ++i) {
    platform::Result<media::MovieReader::Step> step = reader_->step(&picture, nullptr);
    if (!step || *step == media::MovieReader::Step::end) return false;
    if (*step == media::MovieReader::Step::picture) break;
  }
  if (picture.pixels.empty()) return false;
  remembered_ = static_cast<KIVINT>(picture.index);
  showPicture(picture, at);
  drawn_ = true;
  return true;
}

void kivMovieObject::showPicture(const media::MovieFrame& picture, const Placement& at) {
  DrawingContext* screen = screenDrawing();
  if (!screen) return;
  gfx::Surface source = gfx::Surface::wrap(const_cast<gfx::Pixel*>(picture.pixels.data()), picture.width,
                                           picture.height, picture.width);
  gfx::Surface& target = screen->offscreen();
  // Straight into the buffer, whatever the form's origin and clip: the video sits on top.
  gfx::Point origin = target.origin();
  gfx::IntRect clip = target.clip();
  target.setOrigin({0, 0});
  target.resetClip();
  target.blit(source, source.bounds(), {at.x, at.y});
  target.setOrigin(origin);
  target.resetClip();
  target.setClip(clip);
  screen->flushRect(at.x, at.y, at.width, at.height);
}

bool kivMovieObject::play(KIVINT from, KIVINT to) {
  if (playing_) stop();
  // Without the movie layer nothing would advance the pictures.
  if (!playingMovies() || !show()) return false;
  KIVINT frames = length();
  if (from >= frames || from < 0) from = 0;
  if (to < 0 || to >= frames) to = frames - 1;
  if (to < from) to = from;
  Placement at = placement();
  if (at.width <= 0 || at.height <= 0) return false;
  reader_->setOutputSize(at.width, at.height);
  reader_->setAudioWanted(true);
  if (!reader_->seekToFrame(from)) return false;

  from_ = from;
  to_ = to;
  shownFrame_ = -1;
  readerDone_ = false;
  pending_.clear();
  samplesQueued_ = 0;
  soundEndSample_ = static_cast<std::uint64_t>(reader_->soundSampleOfFrame(to + 1) - reader_->soundSampleOfFrame(from));
  platform::Platform* platform = currentPlatform();
  if (reader_->info().hasAudio && platform) {
    platform::PcmFormat format;
    format.sampleRate = media::MovieReader::kAudioRate;
    format.channels = media::MovieReader::kAudioChannels;
    format.bitsPerSample = 16;
    auto shared = std::make_shared<SoundShared>();
    soundShared_ = shared;
    // A movie whose sound cannot be opened plays silent on the wall clock.
    sound_ = platform->audio().openStream(format, [shared](void*) { shared->done.fetch_add(1); });
    if (sound_) sound_->restart();
  }
  anchorMs_ = 0;
  anchorNow_ = kivNow();
  lastClockMs_ = 0;
  playing_ = true;
  playingMovies()->push_back(Value::share(KIV_MOVIE_TYPE, this));
  watchPlayingMovies();
  advance();
  return true;
}

void kivMovieObject::reclaimSound() {
  if (!soundShared_) return;
  std::uint64_t done = soundShared_->done.exchange(0);
  for (; done > 0 && !queued_.empty(); --done) queued_.pop_front();
}

std::int64_t kivMovieObject::clockMs() {
  std::int64_t clock = soundOrWallClockMs();
  // Never backwards: sound that starts again after running dry is behind the wall clock, and
  // the picture waits for it rather than going back.
  lastClockMs_ = std::max(lastClockMs_, clock);
  return lastClockMs_;
}

std::int64_t kivMovieObject::soundOrWallClockMs() {
  std::uint32_t now = kivNow();
  if (sound_) {
    std::uint64_t played = sound_->playedBytes() / (2 * media::MovieReader::kAudioChannels);
    // While sound is queued its position is the clock; when it runs dry (a gap, or its end
    // before the picture's) the clock goes on from there by the wall clock.
    if (played < samplesQueued_) {
      anchorMs_ = static_cast<std::int64_t>(played * 1000 / media::MovieReader::kAudioRate);
      anchorNow_ = now;
      return anchorMs_;
    }
  }
  return anchorMs_ + static_cast<std::int32_t>(now - anchorNow_);
}

int kivMovieObject::advance() {
  if (!playing_) return -1;
  reclaimSound();
  const double fps = reader_->info().framesPerSecond;
  std::int64_t now = clockMs();
  std::int64_t frameNow = from_ + static_cast<std::int64_t>(std::floor(static_cast<double>(now) * fps / 1000.0));

  // Decode until a picture is waiting beyond the one due now and the sound is ahead enough. A
  // system stream may carry its sound well after the pictures of the same time, so pictures
  // are kept until the sound catches up, within about 16 MB.
  const Placement at = placement();
  const std::size_t pictureBytes = static_cast<std::size_t>(std::max(1, at.width * at.height)) * 4;
  const std::size_t maxPending = std::max<std::size_t>(8, (16u << 20) / pictureBytes);
  for (int packets = 0; packets < kPacketsPerSlice && !readerDone_; ++packets) {
    bool pictureAhead = !pending_.empty() && pending_.back().index > frameNow;
    std::int64_t soundAheadMs =
        static_cast<std::int64_t>(samplesQueued_ * 1000 / media::MovieReader::kAudioRate) - now;
    bool soundEnough = !sound_ || samplesQueued_ >= soundEndSample_ || soundAheadMs >= kSoundAheadMs;
    if ((pictureAhead && soundEnough) || pending_.size() >= maxPending) break;
    media::MovieFrame picture;
    std::vector<std::int16_t> samples;
    platform::Result<media::MovieReader::Step> step = reader_->step(&picture, sound_ ? &samples : nullptr);
    if (!step || *step == media::MovieReader::Step::end) {
      readerDone_ = true;
      break;
    }
    if (*step == media::MovieReader::Step::picture) {
      if (picture.index > to_) {
        // Past the last frame: the pictures are done; the sound may still be needed.
        if (!sound_ || samplesQueued_ >= soundEndSample_) readerDone_ = true;
      } else if (picture.index >= from_) {
        pending_.push_back(std::move(picture));
      }
    } else if (*step == media::MovieReader::Step::sound && sound_ && samplesQueued_ < soundEndSample_) {
      std::uint64_t frames = samples.size() / media::MovieReader::kAudioChannels;
      frames = std::min<std::uint64_t>(frames, soundEndSample_ - samplesQueued_);
      samples.resize(frames * media::MovieReader::kAudioChannels);
      if (frames == 0) continue;
      queued_.push_back(std::move(samples));
      const std::vector<std::int16_t>& buffer = queued_.back();
      if (sound_->write(buffer.data(), buffer.size() * sizeof(std::int16_t), nullptr)) {
        samplesQueued_ += frames;
      } else {
        queued_.pop_back();
      }
    }
  }

  // The picture the clock has reached; older ones are dropped unseen when decoding fell behind.
  const media::MovieFrame* due = nullptr;
  while (!pending_.empty() && pending_.front().index <= frameNow) {
    if (pending_.size() > 1 && pending_[1].index <= frameNow) {
      pending_.pop_front();
      continue;
    }
    due = &pending_.front();
    break;
  }
  if (due) {
    showPicture(*due, placement());
    shownFrame_ = due->index;
    pending_.pop_front();
  }

  const std::int64_t endMs = static_cast<std::int64_t>(std::ceil(static_cast<double>(to_ - from_ + 1) * 1000.0 / fps));
  bool soundDone = !sound_ || sound_->playedBytes() / (2 * media::MovieReader::kAudioChannels) >= samplesQueued_;
  // The end of the range, or of the stream when it holds fewer frames than its length said.
  const std::int64_t shownEndMs =
      static_cast<std::int64_t>(std::ceil(static_cast<double>(shownFrame_ - from_ + 1) * 1000.0 / fps));
  if (pending_.empty() && (now >= endMs || (readerDone_ && soundDone && now >= shownEndMs))) {
    if (shownFrame_ >= 0) remembered_ = static_cast<KIVINT>(shownFrame_);
    finish("ended");
    return -1;
  }
  // Wake for the next picture, or soon to keep the sound fed.
  std::int64_t nextMs = static_cast<std::int64_t>(std::ceil(static_cast<double>(frameNow - from_ + 1) * 1000.0 / fps)) - now;
  return static_cast<int>(std::clamp<std::int64_t>(nextMs, 1, 20));
}

void kivMovieObject::finish(const char* what) {
  // Held until the end of this call: leaving the list may drop the last other holder.
  Value self = Value::share(KIV_MOVIE_TYPE, this);
  playing_ = false;
  leavePlayingList(this);
  releasePlayback();
  postMovieEvent(self, what);
}

void kivMovieObject::releasePlayback() {
  if (sound_) {
    // The stream hands every buffer back before it goes, so none is freed while in use.
    sound_->reset();
    sound_.reset();
  }
  queued_.clear();
  soundShared_.reset();
  pending_.clear();
}

void kivMovieObject::stop() {
  if (!playing_) return;
  remembered_ = position();
  finish("aborted");
}

void closeAllMovies() {
  std::vector<Value>* playing = playingMovies();
  if (!playing) return;
  auto& list = *playing;
  while (!list.empty()) {
    Value last = list.back();
    last.as<kivMovieObject>()->stop();
    leavePlayingList(last.object());
  }
}

Value loadMovieFile(const std::string& path, const std::string& extension) {
  return kivMovieObject::create(path, extension, false);
}

MovieLayer::~MovieLayer() { closeAllMovies(); }
