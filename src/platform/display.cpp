/*
 * Holds the display's state and passes work to the Sdl functions only when a window was chosen and
 * SdlInit succeeded. Headless, opening and closing just set flags, and presenting does nothing.
 * InitDisplay has to come first, and pictures are shown only between OpenGraphicsScreen and
 * CloseGraphicsScreen.
 */
#include "platform/display.h"

#include <chrono>
#include <cstdint>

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

// Milliseconds of a clock that never goes back, for the present throttle.
uint64_t NowMs() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

// Both tests are needed: kind stays Window even when SdlInit fails.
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
    // Runs before initialised is cleared, since Windowed() depends on it.
    if (Windowed()) SdlShutdown();
    Display.open = false;
    Display.initialised = false;
}

void PresentNow() {
    if (!Windowed() || !Display.open) return;
    SdlPresent();
    Display.lastPresentMs = NowMs();
}

void PresentThrottled() {
    if (!Windowed() || !Display.open) return;
    // After a present at 1000 ms, a call at 1010 is dropped and one at 1016 presents. Nothing
    // remembers a dropped call, so a last picture needs PresentNow.
    if (NowMs() - Display.lastPresentMs >= PresentIntervalMs) PresentNow();
}

void WaitForWindowKeys() {
    if (!Windowed()) return;
    SdlWaitForKeys();
    // The wait's end counts as a present, so the throttle starts a new interval here.
    Display.lastPresentMs = NowMs();
}

void PollWindowEvents() {
    if (Windowed()) SdlPollEvents();
}
