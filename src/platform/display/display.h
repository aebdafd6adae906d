#pragma once
// The display backend that shows the screen surface and supplies window keys:
// the SDL window (default) or headless (the framebuffer only). Backends are chosen once,
// at start-up; the SDL window is a module of its own that only the window kind loads
// (platform/processes/program_module.h), and no SDL type leaves it.

#include <string>

enum class DisplayKind { Window, Headless };

// Chooses the backend and readies it; false with the reason when the window system
// cannot be reached.
bool InitDisplay(DisplayKind kind, std::string& error);
DisplayKind CurrentDisplayKind();
bool OpenGraphicsScreen(std::string& error);  // shows the surface (the window opens)
void CloseGraphicsScreen();                   // back to the text screen (the window hides)
bool GraphicsScreenOpen();
void ShutdownDisplay();

void PresentNow();        // shows the surface as it is now
void PresentThrottled();  // the same, at most about 60 times a second
// Waits until the window delivers at least one key into the queue (presenting first).
// Headless: returns at once. A closed window ends the program like Exit.
void WaitForWindowKeys();
void PollWindowEvents();  // takes pending window events without waiting
