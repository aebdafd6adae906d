#include "platform/display.h"

#include <SDL.h>

#include "platform/display_sdl.h"

namespace {

constexpr uint64_t PresentIntervalMs = 16;  // about 60 pictures a second during long work

struct DisplayState {
    DisplayKind kind = DisplayKind::Headless;
    bool initialised = false;
    bool open = false;
    uint64_t lastPresentMs = 0;
};

DisplayState Display;

bool Windowed() { return Display.kind == DisplayKind::Window && Display.initialised; }

}  // namespace

bool InitDisplay(DisplayKind kind, std::string& error) {
    Display.kind = kind;
    if (kind == DisplayKind::Headless) {
        Display.initialised = true;
        return true;
    }
    Display.initialised = SdlInit(error);
    return Display.initialised;
}

DisplayKind CurrentDisplayKind() { return Display.kind; }

bool OpenGraphicsScreen(std::string& error) {
    if (Windowed() && !SdlOpenWindow(error)) return false;
    Display.open = true;
    return true;
}

void CloseGraphicsScreen() {
    if (Windowed()) SdlHideWindow();
    Display.open = false;
}

bool GraphicsScreenOpen() { return Display.open; }

void ShutdownDisplay() {
    if (Windowed()) SdlShutdown();
    Display.open = false;
    Display.initialised = false;
}

void PresentNow() {
    if (!Windowed() || !Display.open) return;
    SdlPresent();
    Display.lastPresentMs = SDL_GetTicks64();
}

void PresentThrottled() {
    if (!Windowed() || !Display.open) return;
    if (SDL_GetTicks64() - Display.lastPresentMs >= PresentIntervalMs) PresentNow();
}

void WaitForWindowKeys() {
    if (!Windowed()) return;
    SdlWaitForKeys();
    Display.lastPresentMs = SDL_GetTicks64();
}

void PollWindowEvents() {
    if (Windowed()) SdlPollEvents();
}
