// What the event loop costs per event: input posted as raw records, translated, queued, taken
// and dispatched to the application, beside the same events through a bare std::deque handed to
// the same handler. The difference is what the loop adds to input handling.
#include <benchmark/benchmark.h>

#include <deque>

#include "framework/runtime/Application.h"
#include "framework/runtime/Runtime.h"
#include "platform/null/HeadlessPlatform.h"

namespace {

class CountingApp : public kivApplication {
 public:
  void pointerMove(KIVINT x, KIVINT, KIVINT) override { sum += x; }
  void key(KIVINT code, KIVINT) override { sum += code; }
  long sum = 0;
};

constexpr int kBurst = 32;  // input that arrives between two turns of the loop

void BM_EventLoop(benchmark::State& state) {
  platform::HeadlessOptions options;
  options.manualClock = true;
  options.messages = nullptr;
  auto platform = platform::createHeadlessPlatform(options);
  RuntimeLayer runtime(*platform);
  CountingApp app;
  std::uint32_t x = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) {
      platform::RawInput input;
      input.kind = i % 2 ? platform::InputKind::character : platform::InputKind::pointerMove;
      input.character = 'a';
      input.x = static_cast<int>(++x);
      platform->headlessEvents().push(input);
    }
    for (;;) {
      kivEvent e = nextEvent(KIV_EVENT_ANY, 0);
      if (e.kind == KIV_EVENT_NONE) break;
      app.dispatchEvent(e);
    }
  }
  benchmark::DoNotOptimize(app.sum);
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_EventLoop);

void BM_BareQueue(benchmark::State& state) {
  CountingApp app;
  std::deque<kivEvent> queue;
  KIVINT x = 0;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) {
      kivEvent e;
      e.kind = i % 2 ? KIV_EVENT_KEY : KIV_EVENT_POINTER_MOVE;
      e.data = 'a';
      e.x = ++x;
      queue.push_back(e);
    }
    while (!queue.empty()) {
      app.dispatchEvent(queue.front());
      queue.pop_front();
    }
  }
  benchmark::DoNotOptimize(app.sum);
  state.SetItemsProcessed(state.iterations() * kBurst);
}
BENCHMARK(BM_BareQueue);

}  // namespace
