/*
 * Routes the program's screen and key calls to a separately loaded SDL module, or lets them pass
 * with no window in headless mode. InitDisplay must succeed first: it sets the kind, the module's
 * operations and the initialised flag that the other calls test through Windowed. Pixels and keys
 * do not pass through here, since the module reaches them through the host services handed over
 * when it is connected.
 */
#include "platform/display/display.h"

#include <chrono>
#include <cstdint>

#include "platform/display/display_sdl.h"
#include "platform/errors/runtime_error.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/processes/program_module.h"

namespace {

constexpr uint64_t PresentIntervalMs = 16;  // about 60 pictures a second during long work

struct DisplayState {
    DisplayKind kind = DisplayKind::Headless;
    bool initialised = false;
    bool open = false;
    // NowMs at the end of the latest present or key wait; PresentThrottled measures from it.
    uint64_t lastPresentMs = 0;
    const SdlBackend* sdl = nullptr;  // the window module's operations, once loaded
};

DisplayState Display;

void EndProgramForWindow(int status) { EndProgram(status); }

// What the window module reaches of the program.
const SdlHostServices WindowServices = {PushKey,    PushExtendedKey, KeyQueued, EndProgramForWindow,
                                        PaletteRgb, ScreenPixels};

// The entry returns null when its version differs from the one passed, so a mismatched module is
// never used.
const void* ConnectWindowModule(void* entry, int version) {
    return reinterpret_cast<SdlModuleEntry>(entry)(version, &WindowServices);
}

const ProgramModule WindowModule = {"ethnosim-sdl.so", SdlModuleEntryName, SdlModuleVersion, ConnectWindowModule};

// Milliseconds of a clock that never goes back, for the present throttle.
uint64_t NowMs() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

bool Windowed() { return Display.kind == DisplayKind::Window && Display.initialised; }

}  // namespace

bool InitDisplay(DisplayKind kind, std::string& error) {
    Display.kind = kind;
    if (kind == DisplayKind::Headless) {
        Display.initialised = true;
        return true;
    }
    // Only a window loads the window module, and with it the window library.
    Display.initialised = false;
    Display.sdl = static_cast<const SdlBackend*>(LoadProgramModule(WindowModule, error));
    if (Display.sdl == nullptr) {
        error = "cannot load the window module " + error;
        return false;
    }
    if (const char* reason = Display.sdl->init()) {
        error = reason;
        return false;
    }
    Display.initialised = true;
    return true;
}

DisplayKind CurrentDisplayKind() { return Display.kind; }

bool OpenGraphicsScreen(std::string& error) {
    if (Windowed()) {
        if (const char* reason = Display.sdl->openWindow()) {
            error = reason;
            return false;
        }
    }
    // Set in headless mode too, so GraphicsScreenOpen answers alike for both kinds.
    Display.open = true;
    return true;
}

void CloseGraphicsScreen() {
    if (Windowed()) Display.sdl->hideWindow();
    Display.open = false;
}

bool GraphicsScreenOpen() { return Display.open; }

void ShutdownDisplay() {
    if (Windowed()) Display.sdl->shutdown();
    Display.open = false;
    // Makes Windowed false, so later calls leave the shut-down module alone until InitDisplay runs
    // again.
    Display.initialised = false;
}

void PresentNow() {
    if (!Windowed() || !Display.open) return;
    Display.sdl->present();
    Display.lastPresentMs = NowMs();
}

void PresentThrottled() {
    if (!Windowed() || !Display.open) return;
    // After a present at 1000 ms, a call at 1010 is dropped and one at 1016 shows the surface; a
    // dropped call is not made up later, so a final picture needs PresentNow.
    if (NowMs() - Display.lastPresentMs >= PresentIntervalMs) PresentNow();
}

void WaitForWindowKeys() {
    if (!Windowed()) return;
    Display.sdl->waitForKeys();
    // Stamped after the wait, however long it took, so the throttle interval starts when work
    // resumes.
    Display.lastPresentMs = NowMs();
}

void PollWindowEvents() {
    if (Windowed()) Display.sdl->pollEvents();
}
