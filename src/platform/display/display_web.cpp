// The display of the web build. Headless as natively; the window kind is the page's
// canvas (web/). The program runs in a worker of its own (the build's PROXY_TO_PTHREAD),
// so its key wait may block as natively while the page's thread stays free, or on the
// page's thread in the one-thread build, sleeping through ASYNCIFY (page_sleep.h): "show
// the surface" hands the framebuffer and the palette to the page's Module.ethnosimShow,
// on the page's thread, and the keys are taken from the page's queue, Module.ethnosimKeys
// (key bytes as the key queue holds them: an extended key as 0 and its scan code).
#include <emscripten.h>

#include <chrono>
#include <cstdint>

#include "platform/display/display.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/processes/page_sleep.h"

namespace {

constexpr uint64_t PresentIntervalMs = 16;  // about 60 pictures a second during long work
constexpr int KeyWaitSliceMs = 4;           // how long a wait for keys sleeps between looks

struct DisplayState {
    DisplayKind kind = DisplayKind::Headless;
    bool open = false;
    uint64_t lastPresentMs = 0;
    uint64_t lastLookMs = 0;  // when long work last looked for the page's keys
};

DisplayState Display;

uint64_t NowMs() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

bool Windowed() { return Display.kind == DisplayKind::Window; }

bool PageHasCanvas() {
    return MAIN_THREAD_EM_ASM_INT({ return typeof Module.ethnosimShow == 'function' ? 1 : 0; }) == 1;
}

// Moves the keys the page has queued into the program's key queue; whether there were any.
bool TakePageKeys() {
    bool taken = false;
    for (;;) {
        const int byte = MAIN_THREAD_EM_ASM_INT({
            const keys = Module.ethnosimKeys;
            return keys && keys.length > 0 ? keys.shift() & 255 : -1;
        });
        if (byte < 0) return taken;
        PushKey(static_cast<uint8_t>(byte));
        taken = true;
    }
}

}  // namespace

bool InitDisplay(DisplayKind kind, std::string& error) {
    if (kind == DisplayKind::Window && !PageHasCanvas()) {
        error = "the web build shows its screen only in its page; under Node it runs --headless or --csv";
        return false;
    }
    Display.kind = kind;
    return true;
}

DisplayKind CurrentDisplayKind() { return Display.kind; }

bool OpenGraphicsScreen(std::string&) {
    Display.open = true;
    return true;
}

void CloseGraphicsScreen() { Display.open = false; }

bool GraphicsScreenOpen() { return Display.open; }

void ShutdownDisplay() { Display.open = false; }

void PresentNow() {
    if (!Windowed() || !Display.open) return;
    static_assert(ScreenWidth == 640 && ScreenHeight == 480, "the page's canvas is 640 x 480");
    uint32_t palette[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) palette[i] = PaletteRgb(i);
    // The page copies the pixels before the call returns: the surface may change after it.
    MAIN_THREAD_EM_ASM(
        { Module.ethnosimShow(HEAPU8.slice($0, $0 + 640 * 480), HEAPU32.slice($1 >> 2, ($1 >> 2) + 16)); },
        ScreenPixels(), palette);
    Display.lastPresentMs = NowMs();
}

void PresentThrottled() {
    if (!Windowed() || !Display.open) return;
    if (NowMs() - Display.lastPresentMs >= PresentIntervalMs) PresentNow();
}

void WaitForWindowKeys() {
    if (!Windowed()) return;
    PresentNow();
    // The page counts the waits: a wait begun with no key queued means the screen is
    // whole, which the page's tests wait for.
    MAIN_THREAD_EM_ASM({ Module.ethnosimWaits = (Module.ethnosimWaits || 0) + 1; });
    while (!TakePageKeys()) SleepOnPage(KeyWaitSliceMs);
}

// Long work looks for the page's keys about 60 times a second (each look is a call on the
// page's thread), and gives the page a turn to draw and take keys where it runs there.
void PollWindowEvents() {
    if (!Windowed() || NowMs() - Display.lastLookMs < PresentIntervalMs) return;
    SleepOnPage(0);
    TakePageKeys();
    Display.lastLookMs = NowMs();
}
