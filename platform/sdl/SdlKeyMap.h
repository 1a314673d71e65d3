// SDL's key codes and modifier bits in the terms the framework expects: Windows virtual-key
// codes and the InputState bits. A table, so it can be tested without a display.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key, or 0 for keys the framework has no name for. Keypad
// keys follow Num Lock as on Windows: digits with it on, the navigation keys with it off.
std::uint32_t virtualKeyFromSdl(SDL_Keycode key, std::uint16_t modifiers);

// InputState modifier bits from SDL's modifier state.
std::uint32_t modifierStateFromSdl(std::uint16_t modifiers);

// InputState button bits from SDL's button mask.
std::uint32_t buttonStateFromSdl(std::uint32_t buttons);

}  // namespace platform
