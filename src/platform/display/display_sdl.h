#pragma once
// The SDL window backend, a module of its own (ethnosim-sdl.so) that the program loads
// only when a window is to open (platform/processes/program_module.h), so that --headless and --csv
// never load the window library and its dependencies. The module reaches the program
// only through the services handed to it, and the program reaches the module only
// through the table of operations it returns; no SDL type leaves the module. Only plain
// C types cross between them: the program and the module need not share a C++ runtime.

#include <cstdint>

constexpr int SdlModuleVersion = 1;                               // both sides must agree on it
constexpr const char* SdlModuleEntryName = "EthnosimSdlBackend";  // the module's one exported symbol

// What the window needs from the program.
struct SdlHostServices {
    void (*pushKey)(uint8_t code);              // an ordinary character into the key queue
    void (*pushExtendedKey)(uint8_t scanCode);  // 0 and the scan code into the key queue
    bool (*keyQueued)();                        // a key byte is waiting in the queue
    void (*endProgram)(int status);             // ends the program (does not return)
    uint32_t (*paletteRgb)(int index);          // palette entry as 0xRRGGBB
    const uint8_t* (*screenPixels)();           // 640 x 480 colour indexes, row by row
};

// The window's operations.
struct SdlBackend {
    const char* (*init)();        // video subsystem; null, or why there is no window system
    const char* (*openWindow)();  // creates or shows the window; null, or why not
    void (*hideWindow)();
    void (*shutdown)();
    void (*present)();      // uploads the surface through the palette and shows it
    void (*waitForKeys)();  // blocks until a key has been queued
    void (*pollEvents)();   // handles what is pending, without waiting
};

// The module's entry: its operations, once it has the program's services; null when the
// module was built for another version of this surface.
using SdlModuleEntry = const SdlBackend* (*)(int version, const SdlHostServices* host);
extern "C" const SdlBackend* EthnosimSdlBackend(int version, const SdlHostServices* host);
