#pragma once
// The key queue: every key byte the program reads, filled by the SDL window or by the
// key script, so the program cannot tell them apart. An extended key arrives as 0
// followed by its scan code. The key reads that wait for the queue are in keyboard.h.

#include <cstdint>

constexpr uint8_t KeyExtended = 0;
constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyTab = 9;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyCtrlS = 19;  // Ctrl+S: save the screen as a picture
constexpr uint8_t KeyEsc = 27;
constexpr uint8_t KeySpace = 32;

// Scan codes of the extended keys (the byte after 0).
constexpr uint8_t ScanF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t ScanF10 = 68;
constexpr uint8_t ScanHome = 71;
constexpr uint8_t ScanUp = 72;
constexpr uint8_t ScanPgUp = 73;
constexpr uint8_t ScanLeft = 75;
constexpr uint8_t ScanRight = 77;
constexpr uint8_t ScanEnd = 79;
constexpr uint8_t ScanDown = 80;
constexpr uint8_t ScanPgDn = 81;
constexpr uint8_t ScanDelete = 83;
constexpr uint8_t ScanF11 = 133;
constexpr uint8_t ScanF12 = 134;
constexpr uint8_t ScanShiftF12 = 136;

void PushKey(uint8_t code);              // an ordinary character into the queue
void PushExtendedKey(uint8_t scanCode);  // 0 and the scan code into the queue
bool KeyQueued();                        // a byte is in the queue (script and window not asked)
uint8_t PopKey();                        // removes the oldest byte; only when KeyQueued()
