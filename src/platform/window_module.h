#pragma once
// The window module: the SDL backend (platform/display_sdl.h) in ethnosim-sdl.so, looked
// up next to the program, then in lib/ethnosim beside the program's folder and in the
// installed library folder; loaded the first time a window is wanted and kept until the
// program ends.

#include <string>

#include "platform/display_sdl.h"

constexpr const char* WindowModuleFileName = "ethnosim-sdl.so";

// The module's operations, loading it on the first call; null with the reason when it
// cannot be found, loaded or connected.
const SdlBackend* LoadWindowModule(std::string& error);
