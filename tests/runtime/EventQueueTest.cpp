/*
 * Checks EventQueue's fixed pool of nodes: moves and ticks merge into an entry already queued, a
 * full pool refuses new events, and take selects by mask and either removes or keeps.
 */
#include <gtest/gtest.h>

#include "framework/runtime/EventQueue.h"

namespace {

kivEvent event(KIVINT kind, KIVINT x = 0, KIVINT data = 0) {
  kivEvent e;
  e.kind = kind;
  e.x = x;
  e.data = data;
  return e;
}

// The ten moves collapse into one and the second tick joins the first despite the key between,
// leaving key a, move, tick, key b.
TEST(EventQueue, MovesDragsAndTicksMergeInPlace) {
  EventQueue queue(50);
  queue.post(event(KIV_EVENT_KEY, 0, 'a'));
  for (int i = 0; i < 10; ++i) queue.post(event(KIV_EVENT_POINTER_MOVE, i));
  queue.post(event(KIV_EVENT_TICK));
  queue.post(event(KIV_EVENT_KEY, 0, 'b'));
  queue.post(event(KIV_EVENT_TICK));
  EXPECT_EQ(queue.size(), 4);
  EXPECT_EQ(queue.take(KIV_EVENT_ANY, true)->data, 'a');
  kivEvent move = *queue.take(KIV_EVENT_ANY, true);
  EXPECT_EQ(move.kind, KIV_EVENT_POINTER_MOVE);
  EXPECT_EQ(move.x, 9);  // the last position, in the first move's place
  EXPECT_EQ(queue.take(KIV_EVENT_ANY, true)->kind, KIV_EVENT_TICK);
  EXPECT_EQ(queue.take(KIV_EVENT_ANY, true)->data, 'b');
  EXPECT_FALSE(queue.take(KIV_EVENT_ANY, true));
}

TEST(EventQueue, AFullPoolDropsNewEvents) {
  EventQueue queue(2);
  EXPECT_TRUE(queue.post(event(KIV_EVENT_BUTTON_DOWN)));
  EXPECT_TRUE(queue.post(event(KIV_EVENT_POINTER_MOVE)));
  EXPECT_FALSE(queue.post(event(KIV_EVENT_KEY, 0, 'x')));
  EXPECT_TRUE(queue.post(event(KIV_EVENT_POINTER_MOVE, 7)));  // merging takes no node
  EXPECT_EQ(queue.size(), 2);
}

// take with false only peeks, so the size stays 3; discard drops every match, leaving the tick.
TEST(EventQueue, MasksSelectPeekKeepsAndDiscardDrops) {
  EventQueue queue(10);
  queue.post(event(KIV_EVENT_TICK));
  queue.post(event(KIV_EVENT_KEY, 0, 'k'));
  queue.post(event(KIV_EVENT_BUTTON_DOWN));
  EXPECT_EQ(queue.take(KIV_EVENT_BUTTON_DOWN | KIV_EVENT_KEY, false)->kind, KIV_EVENT_KEY);
  EXPECT_EQ(queue.size(), 3);
  EXPECT_EQ(queue.take(KIV_EVENT_BUTTON_DOWN, true)->kind, KIV_EVENT_BUTTON_DOWN);
  EXPECT_FALSE(queue.take(KIV_EVENT_QUIT, true));
  queue.discard(KIV_EVENT_KEY | KIV_EVENT_BUTTON_DOWN);
  EXPECT_EQ(queue.size(), 1);
  EXPECT_EQ(queue.take(KIV_EVENT_ANY, true)->kind, KIV_EVENT_TICK);
}

}  // namespace
