/*
 * Plays a sequence of numbered image frames at a fixed point on the form. attach loads the frames
 * once from the control's properties. play runs its own event loop, drawing and advancing one
 * frame per delay until a Stop or Pause command clears playing_; those commands arrive through the
 * events the loop dispatches. Stop also hides and rewinds the animation, Pause keeps the current
 * frame, and ShowNextFrame draws a single frame without the loop.
 */
#include "guide/controls/Animation.h"

#include <string>

#include "framework/forms/FormSupport.h"
#include "framework/graphics/images/ImageObject.h"
#include "framework/object/List.h"
#include "framework/object/String.h"
#include "framework/runtime/Application.h"
#include "framework/runtime/Resources.h"
#include "framework/runtime/Runtime.h"

void Animation::attach() {
  Value id = controlIdentifier(self());
  identifier_ = isString(id) ? id : makeString("Animation");
  count_ = getIntProperty("Count", 0);
  delay_ = getIntProperty("Delay", 75);
  x_ = getIntProperty("X", 0);
  y_ = getIntProperty("Y", 0);
  frames_ = makeList(4, 100);
  const std::string base(stringView(resolve(property("BaseName"))));
  // Frames are named BaseName followed by 1 to Count; a resource of that name comes first,
  // otherwise the name itself is loaded as an image.
  for (KIVINT i = 1; i <= count_; ++i) {
    Value frame = forms::findResourceQuietly(base + std::to_string(i));
    // A frame named by the form ("playing1" "playing1.bmp") is loaded from that file.
    frame = forms::imageOf(frame.isNil() ? makeString(base + std::to_string(i)) : frame);
    if (asImage(frame)) asList(frames_)->append(frame);
  }
  // Count becomes the number of frames that loaded, so an image that fails to load shrinks the
  // sequence instead of leaving a gap.
  count_ = asList(frames_)->count();
  current_ = 0;
}

void Animation::draw() {
  DrawingContext* dc = forms::drawing();
  const kivList* frames = asList(frames_);
  if (!dc || count_ <= 0 || !showing_ || !frames || current_ >= frames->count()) return;
  dc->drawImage(frames->get(current_), x_, y_, 0, 0, 0, 0);
}

void Animation::step() {
  draw();
  forms::flushScreen();
  if (delay_ > 0) pumpFor(static_cast<std::uint32_t>(delay_));
  // Advances only after drawing and waiting, and wraps to frame 0 after the last one.
  if (count_ > 0) current_ = current_ + 1 >= count_ ? 0 : current_ + 1;
}

void Animation::play() {
  Value keep = self();
  step();
  playing_ = 1;
  showing_ = 1;
  if (delay_ > 0) startTimer(static_cast<std::uint32_t>(delay_));
  kivApplication* app = theApplication();
  while (playing_) {
    // Waits at most one delay (1 when there is none), so a tick or a time-out both advance the
    // frame.
    kivEvent e = nextEvent(KIV_EVENT_ANY, delay_ > 0 ? delay_ : 1);
    if (e.kind == KIV_EVENT_TICK || e.kind == KIV_EVENT_NONE) {
      step();
    } else if (app && !app->dispatchEvent(e)) {
      // The program is ending: the animation lets the outer loop see it.
      quitFlag() = true;
      playing_ = 0;
    }
  }
  if (delay_ > 0) stopTimer();
  // Stopped during the last frame's pause: start again from the first frame.
  if (!showing_) current_ = 0;
}

const ControlCommands& Animation::commands() const {
  using A = Animation;
  static const ControlCommands table = ControlCommands::of<A>(
      "Animation", &AppControl::commands(),
      {{"Play", [](A& a, const Value&) { return a.play(), makeBool(true); }},
       {"Stop", [](A& a, const Value&) { return a.playing_ = a.showing_ = a.current_ = 0, makeBool(true); }},
       {"Pause", [](A& a, const Value&) { return a.playing_ = 0, makeBool(true); }},
       {"ShowNextFrame", [](A& a, const Value&) { return a.showing_ = 1, a.step(), makeBool(true); }}});
  return table;
}

const ControlProperties& Animation::properties() const {
  // IsPlaying reports showing_, so a paused animation still counts as playing.
  static const ControlProperties table = ControlProperties::of<Animation>(
      "Animation", &AppControl::properties(), {
        {"BaseName"}, {"Count"}, {"Delay", [](Animation& a) { return makeInt(a.delay_); }}, {"X"}, {"Y"},
        {"IsPlaying", [](Animation& a) { return makeBool(a.showing_ != 0); }}});
  return table;
}
