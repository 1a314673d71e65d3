// SDL2 opened at run time: only a run with a window needs it (with the X11, Wayland, PulseAudio
// and ALSA libraries under it), so a headless or scripted run, or --help, never loads it. The
// backend calls SDL through sdl(), typed from SDL's own header; createSdlPlatform loads it first.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/core/Result.h"
#include "platform/core/files/SharedLibrary.h"

namespace platform {

#define ORVELL_SDL_FUNCTIONS(X)                                                                     \
  X(SDL_CloseAudioDevice) X(SDL_CreateColorCursor) X(SDL_CreateCursor)                              \
  X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateRenderer) X(SDL_CreateSystemCursor)             \
  X(SDL_CreateTexture) X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture)             \
  X(SDL_DestroyWindow) X(SDL_FreeCursor) X(SDL_FreeSurface) X(SDL_GetClipboardText)                 \
  X(SDL_GetCurrentVideoDriver) X(SDL_GetCursor) X(SDL_GetDefaultCursor)                             \
  X(SDL_GetDesktopDisplayMode) X(SDL_GetDisplayBounds) X(SDL_GetDisplayUsableBounds)                \
  X(SDL_GetError) X(SDL_GetModState) X(SDL_GetRendererOutputSize) X(SDL_GetTicks)                   \
  X(SDL_GetWindowDisplayIndex) X(SDL_GetWindowFlags) X(SDL_GetWindowID) X(SDL_GetWindowSize)        \
  X(SDL_HasClipboardText) X(SDL_Init) X(SDL_InitSubSystem) X(SDL_LockAudioDevice)                   \
  X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_PollEvent) X(SDL_PushEvent) X(SDL_Quit)      \
  X(SDL_RaiseWindow) X(SDL_RegisterEvents) X(SDL_RenderClear) X(SDL_RenderCopy)                     \
  X(SDL_RenderPresent) X(SDL_RestoreWindow) X(SDL_SetClipboardText) X(SDL_SetCursor)                \
  X(SDL_SetHint) X(SDL_SetRenderDrawColor) X(SDL_SetTextureScaleMode)                               \
  X(SDL_SetWindowFullscreen) X(SDL_SetWindowSize) X(SDL_SetWindowTitle) X(SDL_ShowCursor)           \
  X(SDL_ShowMessageBox) X(SDL_ShowWindow) X(SDL_StartTextInput) X(SDL_UnlockAudioDevice)            \
  X(SDL_UpdateTexture) X(SDL_WaitEvent) X(SDL_WaitEventTimeout) X(SDL_free)

struct SdlApi {
  std::unique_ptr<SharedLibrary> library;
  ORVELL_SDL_FUNCTIONS(ORVELL_LIBRARY_POINTER)
};

// SDL2 once loaded (on the first call), or why it cannot be.
const Result<std::unique_ptr<SdlApi>>& loadSdl();

// The loaded library; only reached after loadSdl() succeeded, as every SDL object's maker did.
inline const SdlApi& sdl() { return **loadSdl(); }

}  // namespace platform
