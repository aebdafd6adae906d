/*
 * A read repeats until the queue holds a byte, asking the script only if polling brought no window
 * key; a test asks once and returns.
 */
#include "platform/keyboard.h"

#include "platform/display.h"
#include "platform/key_script.h"

uint8_t ReadKey() {
    while (!KeyQueued()) {
        if (KeyScriptInUse()) {
            PresentNow();
            PollWindowEvents();
            if (!KeyQueued()) TakeNextScriptKey();
        } else {
            WaitForWindowKeys();
        }
    }
    return PopKey();
}

bool KeyPressed() {
    if (KeyQueued()) return true;
    PresentThrottled();
    if (KeyScriptInUse()) return ScriptKeyWaiting();
    PollWindowEvents();
    return KeyQueued();
}
