// The SDL window: shows the framebuffer scaled by a whole factor, crisp, centred in a
// resizable window, and turns window keys into the program's key bytes. Built as the
// module ethnosim-sdl.so: the program's key queue, palette, pixels and end come in as
// host services, the constants of their headers are all it takes from them.
#include "platform/display/display_sdl.h"

#include <SDL.h>

#include <algorithm>

#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"

namespace {

constexpr int InitialScaleLimit = 2;  // start at twice the size where the desktop has room

struct WindowState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t rgb[ScreenWidth * ScreenHeight] = {};
    char failure[256] = {};  // why the latest call failed
};

WindowState Sdl;
SdlHostServices Host = {};  // the program's services, from the module's entry

void SdlPresent();
void SdlShutdown();

int InitialScale() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    int scale = std::min(usable.w / ScreenWidth, usable.h / ScreenHeight);
    return std::clamp(scale, 1, InitialScaleLimit);
}

// Cyrillic letters typed in the window become their DOS code page 866 codes, the codes
// that the raster fonts map onto their own layout.
int CyrillicToCodePage866(uint32_t codePoint) {
    if (codePoint >= 0x410 && codePoint <= 0x43F) return 0x80 + static_cast<int>(codePoint - 0x410);
    if (codePoint >= 0x440 && codePoint <= 0x44F) return 0xE0 + static_cast<int>(codePoint - 0x440);
    if (codePoint == 0x401) return 0xF0;
    if (codePoint == 0x451) return 0xF1;
    return -1;
}

void QueueTypedText(const char* utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    while (*bytes != 0) {
        uint32_t codePoint = *bytes;
        int length = 1;
        if ((codePoint & 0xE0) == 0xC0 && bytes[1] != 0) {
            codePoint = ((codePoint & 0x1F) << 6) | (bytes[1] & 0x3F);
            length = 2;
        } else if (codePoint >= 0x80) {
            while (bytes[length] != 0 && (bytes[length] & 0xC0) == 0x80) ++length;
            codePoint = 0;  // outside what the program can show
        }
        if (codePoint >= 32 && codePoint < 127) {
            Host.pushKey(static_cast<uint8_t>(codePoint));
        } else if (int code = CyrillicToCodePage866(codePoint); code >= 0) {
            Host.pushKey(static_cast<uint8_t>(code));
        }
        bytes += length;
    }
}

void QueueKeyDown(const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_ESCAPE: Host.pushKey(KeyEsc); return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: Host.pushKey(KeyEnter); return;
        case SDLK_TAB: Host.pushKey(KeyTab); return;
        case SDLK_BACKSPACE: Host.pushKey(KeyBackspace); return;
        case SDLK_UP: Host.pushExtendedKey(ScanUp); return;
        case SDLK_DOWN: Host.pushExtendedKey(ScanDown); return;
        case SDLK_LEFT: Host.pushExtendedKey(ScanLeft); return;
        case SDLK_RIGHT: Host.pushExtendedKey(ScanRight); return;
        case SDLK_HOME: Host.pushExtendedKey(ScanHome); return;
        case SDLK_END: Host.pushExtendedKey(ScanEnd); return;
        case SDLK_PAGEUP: Host.pushExtendedKey(ScanPgUp); return;
        case SDLK_PAGEDOWN: Host.pushExtendedKey(ScanPgDn); return;
        case SDLK_DELETE: Host.pushExtendedKey(ScanDelete); return;
        case SDLK_F11: Host.pushExtendedKey(ScanF11); return;
        case SDLK_F12: Host.pushExtendedKey((key.mod & KMOD_SHIFT) != 0 ? ScanShiftF12 : ScanF12); return;
        default: break;
    }
    // Ctrl+S gives no text input of its own: its byte is the control character.
    if (key.sym == SDLK_s && (key.mod & KMOD_CTRL) != 0) {
        Host.pushKey(KeyCtrlS);
        return;
    }
    if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
        Host.pushExtendedKey(static_cast<uint8_t>(ScanF1 + (key.sym - SDLK_F1)));
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: Host.endProgram(0); return;  // closing the window ends the program like Exit
        case SDL_KEYDOWN: QueueKeyDown(event.key.keysym); break;
        case SDL_TEXTINPUT: QueueTypedText(event.text.text); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                SdlPresent();
            }
            break;
        default: break;
    }
}

// The reason a call failed, kept for the program until the next failure.
const char* Failure(const char* reason) {
    SDL_strlcpy(Sdl.failure, reason, sizeof Sdl.failure);
    return Sdl.failure;
}

const char* SdlInit() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return Failure(SDL_GetError());
    // Without a window system SDL falls back to drivers that show nothing; a user who
    // sees no window must be told, unless such a driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr &&
                           (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (invisible && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
        SDL_Quit();
        return Failure("no window system found");
    }
    return nullptr;
}

const char* SdlOpenWindow() {
    if (Sdl.window != nullptr) {
        SDL_ShowWindow(Sdl.window);
        SdlPresent();
        return nullptr;
    }
    const int scale = InitialScale();
    Sdl.window = SDL_CreateWindow("ethnosim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                                  ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
    if (Sdl.window != nullptr) Sdl.renderer = SDL_CreateRenderer(Sdl.window, -1, 0);
    if (Sdl.renderer != nullptr) {
        Sdl.texture = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                        ScreenHeight);
    }
    if (Sdl.texture == nullptr) {
        const char* reason = Failure(SDL_GetError());
        SdlShutdown();
        return reason;
    }
    SDL_SetWindowMinimumSize(Sdl.window, ScreenWidth, ScreenHeight);
    SDL_StartTextInput();
    SdlPresent();
    return nullptr;
}

void SdlHideWindow() {
    if (Sdl.window != nullptr) SDL_HideWindow(Sdl.window);
}

void SdlShutdown() {
    if (Sdl.texture != nullptr) SDL_DestroyTexture(Sdl.texture);
    if (Sdl.renderer != nullptr) SDL_DestroyRenderer(Sdl.renderer);
    if (Sdl.window != nullptr) SDL_DestroyWindow(Sdl.window);
    Sdl.texture = nullptr;
    Sdl.renderer = nullptr;
    Sdl.window = nullptr;
    SDL_Quit();
}

void SdlPresent() {
    if (Sdl.texture == nullptr) return;
    uint32_t palette[PaletteSize];
    for (int i = 0; i < PaletteSize; ++i) palette[i] = Host.paletteRgb(i);
    const uint8_t* pixels = Host.screenPixels();
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) Sdl.rgb[i] = palette[pixels[i] & 0x0F];
    SDL_UpdateTexture(Sdl.texture, nullptr, Sdl.rgb, ScreenWidth * 4);

    int width = 0, height = 0;
    SDL_GetRendererOutputSize(Sdl.renderer, &width, &height);
    const int scale = std::max(1, std::min(width / ScreenWidth, height / ScreenHeight));
    const SDL_Rect target{(width - ScreenWidth * scale) / 2, (height - ScreenHeight * scale) / 2, ScreenWidth * scale,
                          ScreenHeight * scale};
    SDL_SetRenderDrawColor(Sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.renderer);
    SDL_RenderCopy(Sdl.renderer, Sdl.texture, nullptr, &target);
    SDL_RenderPresent(Sdl.renderer);
}

void SdlWaitForKeys() {
    SdlPresent();
    while (!Host.keyQueued()) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 0) HandleEvent(event);
    }
}

void SdlPollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

const SdlBackend Backend = {SdlInit,    SdlOpenWindow,  SdlHideWindow, SdlShutdown,
                            SdlPresent, SdlWaitForKeys, SdlPollEvents};

}  // namespace

extern "C" __attribute__((visibility("default"))) const SdlBackend* EthnosimSdlBackend(int version,
                                                                                       const SdlHostServices* host) {
    if (version != SdlModuleVersion || host == nullptr) return nullptr;
    Host = *host;
    return &Backend;
}
