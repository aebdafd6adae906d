#pragma once
// The keyboard: the key reads of the program. Both take their bytes from the key queue
// (key_queue.h, whose key codes this header brings along) and, when it is empty, ask
// the key script or the window for more.

#include <cstdint>

#include "platform/keys/key_queue.h"

uint8_t ReadKey();  // waits for the next key byte and removes it
bool KeyPressed();  // whether a key is waiting; never removes it

// A key read whole: a character, or KeyExtended and the scan code.
struct CommandKey {
    uint8_t code = 0;
    uint8_t scanCode = 0;
};
CommandKey ReadCommandKey();  // waits for the next key and reads it whole
