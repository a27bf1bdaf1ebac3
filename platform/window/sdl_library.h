// The SDL functions the window and its input call, opened with the first window
// (dynamic_library.h): a headless run never loads SDL or the window system under it.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/core/dynamic_library.h"

namespace hb {

// clang-format off
#define HB_SDL_FUNCTIONS(X) \
    X(SDL_CreateWindow) \
    X(SDL_DestroyWindow) \
    X(SDL_GL_CreateContext) \
    X(SDL_GL_DeleteContext) \
    X(SDL_GL_GetDrawableSize) \
    X(SDL_GL_MakeCurrent) \
    X(SDL_GL_ResetAttributes) \
    X(SDL_GL_SetAttribute) \
    X(SDL_GL_SetSwapInterval) \
    X(SDL_GL_SwapWindow) \
    X(SDL_GameControllerClose) \
    X(SDL_GameControllerGetAxisFromString) \
    X(SDL_GameControllerGetButtonFromString) \
    X(SDL_GameControllerGetJoystick) \
    X(SDL_GameControllerOpen) \
    X(SDL_GetError) \
    X(SDL_GetNumTouchDevices) \
    X(SDL_GetWindowSize) \
    X(SDL_Init) \
    X(SDL_JoystickInstanceID) \
    X(SDL_PollEvent) \
    X(SDL_Quit) \
    X(SDL_SetHint) \
    X(SDL_SetRelativeMouseMode) \
    X(SDL_SetWindowFullscreen) \
    X(SDL_ShowCursor)
// clang-format on
HB_SDL_FUNCTIONS(HB_LIBRARY_FUNCTION)

// Binds the list above; false with `error` naming what is missing.
inline bool bindSdl(std::string& error) { return HB_BIND_LIBRARY("libSDL2-2.0.so.0", HB_SDL_FUNCTIONS, error); }

}  // namespace hb
