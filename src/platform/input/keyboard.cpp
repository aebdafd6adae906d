/*
 * Serves blocking and non-blocking key reads from the key queue, turning to the key script or the
 * window only while the queue is empty.
 */
#include "platform/input/keyboard.h"

#include "platform/display/display.h"
#include "platform/keys/key_script.h"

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

CommandKey ReadCommandKey() {
    CommandKey key;
    key.code = ReadKey();
    // PushExtendedKey queues both bytes or neither, so the scan code is already there.
    if (key.code == KeyExtended) key.scanCode = ReadKey();
    return key;
}
