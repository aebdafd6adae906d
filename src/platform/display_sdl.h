#pragma once
// The SDL window backend (internal to the platform layer; display.h chooses it).

#include <string>

bool SdlInit(std::string& error);        // video subsystem; false without a window system
bool SdlOpenWindow(std::string& error);  // creates or shows the window
void SdlHideWindow();
void SdlShutdown();
void SdlPresent();                       // uploads the surface through the palette and shows it
void SdlWaitForKeys();                   // blocks until a key has been queued
void SdlPollEvents();                    // handles what is pending, without waiting
