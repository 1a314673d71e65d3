#include "framework/graphics/drawing/Transitions.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "framework/graphics/drawing/ScreenFade.h"

namespace gfx {

namespace {

// One transition being played.
struct Play {
  Play(Surface& b, Surface& s, TransitionHost& h) : buffer(b), screen(s), host(h) {}

  Surface& buffer;
  Surface& screen;
  TransitionHost& host;
  IntRect area;             // in buffer (and screen) coordinates
  int step = 1;
  std::uint32_t duration = 0;
  Pixel colour = 0;
  std::uint32_t start = 0;
  Surface picture;          // the captured area, for the piecewise transitions

  // Copies the part of `piece` inside the area from the captured picture to the screen.
  void show(const IntRect& piece) {
    const IntRect r = piece.intersected(area);
    if (r.isEmpty()) return;
    const Point dest{r.x - screen.origin().x, r.y - screen.origin().y};
    screen.blit(picture, r.translated(-area.x, -area.y), dest);
    host.present(r);
  }
  // Waits until `share` milliseconds after the start; shares past the duration are clamped.
  void pace(std::uint64_t share) {
    host.waitUntil(start + std::uint32_t(std::min<std::uint64_t>(share, duration)));
  }
  // Shows the buffer itself, outside any capture: the expand transition and the fades.
  void showBuffer(const IntRect& piece) {
    const IntRect r = piece.intersected(buffer.bounds()).intersected(screen.bounds());
    if (r.isEmpty()) return;
    screen.blit(buffer, r, {r.x - screen.origin().x, r.y - screen.origin().y});
    host.present(r);
  }
};

void playExpand(Play& p) {
  const IntRect media = p.buffer.bounds();
  const double steps = p.step;
  // How far each edge moves a step, as real numbers; positions are truncated when drawn.
  const double dl = p.area.left() / steps;
  const double dt = p.area.top() / steps;
  const double dr = (media.right() - p.area.right()) / steps;
  const double db = (media.bottom() - p.area.bottom()) / steps;
  p.showBuffer(p.area);
  p.host.startTimer(p.duration);
  int prevL = p.area.left(), prevT = p.area.top(), prevR = p.area.right(),
      prevB = p.area.bottom();
  for (int s = 1; s <= p.step; ++s) {
    const int l = int(p.area.left() - dl * s), t = int(p.area.top() - dt * s);
    const int r = int(p.area.right() + dr * s), b = int(p.area.bottom() + db * s);
    p.host.waitForTick();
    // Each strip reaches one pixel further than the step, so truncation leaves no seam.
    p.showBuffer(IntRect::fromEdges(l, t, r, prevT + 1));          // top
    p.showBuffer(IntRect::fromEdges(l, prevB - 1, r, b));          // bottom
    p.showBuffer(IntRect::fromEdges(l, prevT, prevL + 1, prevB));  // left
    p.showBuffer(IntRect::fromEdges(prevR - 1, prevT, r, prevB));  // right
    prevL = l, prevT = t, prevR = r, prevB = b;
  }
  p.host.stopTimer();
  p.showBuffer(media);
}

// Rings of a 640 by 480 area centred on (320, 240), shrinking from the outside in by `step`
// pixels across and three quarters of that down, so that every ring reaches the centre together.
void playRings(Play& p) {
  constexpr int kHalfWidth = 320, kHalfHeight = 240;
  const int rings = (kHalfWidth + p.step - 1) / p.step;
  const auto edges = [&](int k) {
    const int hx = std::min(kHalfWidth, k * p.step);
    const int hy = std::min(kHalfHeight, k * p.step * kHalfHeight / kHalfWidth);
    return IntRect::fromEdges(hx, hy, 2 * kHalfWidth - hx, 2 * kHalfHeight - hy);
  };
  const auto ringMeetsArea = [&](int k) {
    const IntRect outer = edges(k), inner = edges(k + 1);
    return outer.intersects(p.area) && !inner.contains(p.area);
  };
  // The run: from the first ring that reaches the area to the last.
  int first = 0, last = rings - 1;
  while (first < rings && !ringMeetsArea(first)) ++first;
  while (last > first && !ringMeetsArea(last)) --last;
  const int count = std::max(last - first + 1, 1);
  for (int k = first; k <= last; ++k) {
    const IntRect o = edges(k), i = edges(k + 1);
    p.show(IntRect::fromEdges(o.left(), o.top(), o.right(), i.top()));
    p.show(IntRect::fromEdges(o.left(), i.bottom(), o.right(), o.bottom()));
    p.show(IntRect::fromEdges(o.left(), i.top(), i.left(), i.bottom()));
    p.show(IntRect::fromEdges(i.right(), i.top(), o.right(), i.bottom()));
    p.pace(std::uint64_t(k - first) * p.duration / std::uint64_t(count));
  }
  // Media areas larger than the ring grid keep their outside parts for the end.
  p.show(p.area);
}

void playBandsRight(Play& p) {
  const IntRect& a = p.area;
  for (int x = a.left(); x < a.right(); x += p.step) {
    p.show({x, a.top(), p.step, a.height});
    p.pace(std::uint64_t(x - a.left()) * p.duration / std::uint64_t(a.width));
  }
}

void playBandsLeft(Play& p) {
  const IntRect& a = p.area;
  for (int x = a.right() - p.step; x > a.left() - p.step; x -= p.step) {
    p.show({x, a.top(), p.step, a.height});
    p.pace(std::uint64_t(p.duration) * std::uint64_t(a.right() - x) / std::uint64_t(a.width));
  }
}

void playBandsDown(Play& p) {
  const IntRect& a = p.area;
  for (int y = a.top(); y < a.bottom(); y += p.step) {
    p.show({a.left(), y, a.width, p.step});
    p.pace(std::uint64_t(y - a.top()) * p.duration / std::uint64_t(a.height));
  }
}

void playBandsUp(Play& p) {
  const IntRect& a = p.area;
  for (int y = a.bottom() - p.step; y > a.top() - p.step; y -= p.step) {
    p.show({a.left(), y, a.width, p.step});
    p.pace(std::uint64_t(p.duration) * std::uint64_t(a.bottom() - y) / std::uint64_t(a.height));
  }
}

void playRandomSquares(Play& p) {
  const IntRect& a = p.area;
  // Partial squares at the right and bottom edges count too, so the whole area is covered.
  const int columns = (a.width + p.step - 1) / p.step;
  const int rows = (a.height + p.step - 1) / p.step;
  const std::uint32_t count = std::uint32_t(columns) * std::uint32_t(rows);
  std::vector<std::uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  for (std::uint32_t i = 0; i < count; ++i) std::swap(order[i], order[p.host.random() % count]);
  for (std::uint32_t i = 0; i < count; ++i) {
    const int n = int(order[i]);
    p.show({a.left() + (n % columns) * p.step, a.top() + (n / columns) * p.step, p.step, p.step});
    p.pace(std::uint64_t(i) * p.duration / count);
  }
}

// Blinds: pass i shows every step-th line starting at line i (or, backwards, at the last line
// minus i), so after `step` passes every line is shown once.
void playBlinds(Play& p, bool rows, bool backwards) {
  const IntRect& a = p.area;
  const int lines = rows ? a.height : a.width;
  for (int pass = 0; pass < p.step; ++pass) {
    for (int k = pass; k < lines; k += p.step) {
      const int line = backwards ? lines - 1 - k : k;
      p.show(rows ? IntRect{a.left(), a.top() + line, a.width, 1}
                  : IntRect{a.left() + line, a.top(), 1, a.height});
    }
    p.pace(std::uint64_t(pass) * p.duration / std::uint64_t(p.step));
  }
}

void playRowBlinds(Play& p) { playBlinds(p, true, false); }
void playColumnBlinds(Play& p) { playBlinds(p, false, false); }
void playRowBlindsUp(Play& p) { playBlinds(p, true, true); }
void playColumnBlindsLeft(Play& p) { playBlinds(p, false, true); }

void playFadeOut(Play& p) {
  // From what the screen shows to the colour; then the colour is the new picture everywhere.
  const IntRect media = p.screen.bounds();
  const Surface from = p.screen.clone();
  const Surface to = Surface::create(media.width, media.height, p.colour);
  ScreenFade::run(p.screen, media, from, to, p.duration, p.host);
  const Point bufferOrigin = p.buffer.origin();
  const IntRect bufferClip = p.buffer.clip();
  p.buffer.setOrigin({});
  p.buffer.resetClip();
  p.buffer.fill(p.colour);
  p.buffer.setOrigin(bufferOrigin);
  p.buffer.setClip(bufferClip);
  p.screen.fillRect(media.translated(-p.screen.origin().x, -p.screen.origin().y), p.colour);
  p.host.present(media);
}

void playFadeIn(Play& p) {
  // The screen turns to the colour at once, then the buffer's picture comes up out of it.
  const IntRect media = p.screen.bounds();
  const Surface from = Surface::create(media.width, media.height, p.colour);
  p.screen.fillRect(media.translated(-p.screen.origin().x, -p.screen.origin().y), p.colour);
  p.host.present(media);
  ScreenFade::run(p.screen, media, from, p.buffer, p.duration, p.host);
}

struct TransitionKind {
  int type;
  const char* name;
  int defaultStep;         // the step when the request gives 0 or less
  bool capturesArea;       // plays a copy of the area taken before it starts
  void (*play)(Play&);
};

constexpr TransitionKind kKinds[] = {
    {Transitions::kExpand, "expand", 1, false, playExpand},
    {Transitions::kRings, "rings", 1, true, playRings},
    {Transitions::kBandsRight, "bands right", 1, true, playBandsRight},
    {Transitions::kBandsLeft, "bands left", 1, true, playBandsLeft},
    {Transitions::kBandsDown, "bands down", 1, true, playBandsDown},
    {Transitions::kBandsUp, "bands up", 1, true, playBandsUp},
    {Transitions::kRandomSquares, "random squares", 16, true, playRandomSquares},
    {Transitions::kRowBlinds, "row blinds", 1, true, playRowBlinds},
    {Transitions::kColumnBlinds, "column blinds", 1, true, playColumnBlinds},
    {Transitions::kRowBlindsUp, "row blinds up", 1, true, playRowBlindsUp},
    {Transitions::kColumnBlindsLeft, "column blinds left", 1, true, playColumnBlindsLeft},
    {Transitions::kFadeIn, "fade in", 1, false, playFadeIn},
    {Transitions::kFadeOut, "fade out", 1, false, playFadeOut},
};

const TransitionKind* findKind(int type) {
  for (const auto& kind : kKinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

}  // namespace

const char* Transitions::name(int type) {
  const TransitionKind* kind = findKind(type);
  return kind ? kind->name : nullptr;
}

IntRect Transitions::resolveArea(const TransitionRequest& request, const Surface& buffer) {
  IntRect r = request.area.translated(buffer.origin().x, buffer.origin().y);
  if (r.width < 0) r.width = buffer.width() - r.x;
  if (r.height < 0) r.height = buffer.height() - r.y;
  return r.intersected(buffer.bounds());
}

void Transitions::run(const TransitionRequest& request, Surface& buffer, Surface& screen,
                      TransitionHost& host) {
  if (buffer.isNull() || screen.isNull()) return;
  const TransitionKind* kind = findKind(request.type);
  Play p(buffer, screen, host);
  p.area = resolveArea(request, buffer).intersected(screen.bounds());
  p.duration = request.duration;
  p.colour = request.colour & kRgbMask;
  if (!kind) {
    // Nothing to animate: the picture is shown as it is.
    p.showBuffer(p.area);
    return;
  }
  p.step = request.step > 0 ? request.step : kind->defaultStep;
  if (request.type == kExpand) {
    // The expand may start from an empty rectangle (a point): keep it, inside the media area.
    const IntRect media = buffer.bounds();
    const IntRect r = request.area.translated(buffer.origin().x, buffer.origin().y);
    const int l = std::clamp(r.left(), 0, media.right());
    const int t = std::clamp(r.top(), 0, media.bottom());
    const int right = request.area.width < 0 ? media.right() : std::clamp(r.right(), l, media.right());
    const int bottom =
        request.area.height < 0 ? media.bottom() : std::clamp(r.bottom(), t, media.bottom());
    p.area = IntRect::fromEdges(l, t, right, bottom);
  } else if (!kind->capturesArea) {
    // The fades work on the whole screen.
  } else if (p.area.isEmpty()) {
    return;
  } else {
    // A step wider than the area is one piece.
    p.step = std::min(p.step, std::max(p.area.width, p.area.height));
  }
  if (kind->capturesArea) {
    p.picture = Surface::create(p.area.width, p.area.height);
    p.picture.blit(buffer, p.area, {0, 0});
  }
  p.start = host.now();
  kind->play(p);
}

}  // namespace gfx
