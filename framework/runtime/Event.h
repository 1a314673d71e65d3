// The framework's event record and its kinds. Window input, timers and media completions all
// become events in one bounded queue; the loop hands them to the application one at a time.
#pragma once

#include <cstdint>

#include "framework/object/Value.h"

enum KivEventKind : KIVINT {
  KIV_EVENT_NONE = 0,  // a wait that ran out of time
  KIV_EVENT_START = 1,
  KIV_EVENT_QUIT = 2,
  KIV_EVENT_ACTIVATE = 4,
  KIV_EVENT_DEACTIVATE = 8,
  KIV_EVENT_POINTER_MOVE = 16,
  KIV_EVENT_BUTTON_DOWN = 32,
  KIV_EVENT_DRAG = 64,
  KIV_EVENT_BUTTON_UP = 128,
  KIV_EVENT_KEY = 256,
  KIV_EVENT_KEY_UP = 512,
  KIV_EVENT_TICK = 1024,
  KIV_EVENT_NOTIFY = 2048,
  KIV_EVENT_MESSAGE = 4096,
  KIV_EVENT_PAIR = 8192,
  KIV_EVENT_COMMAND = 32768,
  KIV_EVENT_WHEEL = 65536,  // the wheel turned: data is the steps, positive towards the end
};

constexpr KIVINT KIV_EVENT_ANY = -1;

// Flags: modifier and button state.
enum : KIVINT {
  KIV_FLAG_SHIFT = 1,
  KIV_FLAG_CONTROL = 2,
  KIV_FLAG_ALT = 4,
  KIV_FLAG_BUTTON = 8,
};

// Key codes of the keys that produce no character.
enum : KIVINT {
  KIV_KEY_F1 = 0x10000,  // F1 to F12: 0x10000 times 1 to 12
  KIV_KEY_INSERT = 0xD0000,
  KIV_KEY_DELETE = 0xE0000,
  KIV_KEY_HOME = 0xF0000,
  KIV_KEY_END = 0x100000,
  KIV_KEY_PAGE_UP = 0x120000,
  KIV_KEY_PAGE_DOWN = 0x130000,
  KIV_KEY_LEFT = 0x140000,
  KIV_KEY_RIGHT = 0x150000,
  KIV_KEY_UP = 0x160000,
  KIV_KEY_DOWN = 0x170000,
  KIV_KEY_ALT = 0x180000,  // Alt pressed and released alone
  // A character was typed that the code page cannot hold: refused, so that nothing stands in
  // for it, but a text field can show the refusal.
  KIV_KEY_UNTYPABLE = 0x190000,
};

struct kivEvent {
  KIVINT kind = KIV_EVENT_NONE;
  std::uint32_t time = 0;  // milliseconds of the platform clock
  KIVINT flags = 0;
  KIVINT x = 0;
  KIVINT y = 0;
  KIVINT data = 0;
  Value value1;
  Value value2;
};
