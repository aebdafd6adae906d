#include "platform/keyboard.h"

#include "platform/display.h"
#include "platform/key_script.h"

namespace {

constexpr int KeyQueueSize = 256;  // bytes; far more than anyone types ahead

struct KeyboardState {
    uint8_t queue[KeyQueueSize] = {};
    int head = 0;   // next byte to read
    int count = 0;  // bytes waiting
};

KeyboardState Keyboard;

uint8_t PopKey() {
    uint8_t key = Keyboard.queue[Keyboard.head];
    Keyboard.head = (Keyboard.head + 1) % KeyQueueSize;
    --Keyboard.count;
    return key;
}

}  // namespace

void PushKey(uint8_t code) {
    if (Keyboard.count == KeyQueueSize) return;  // a full queue drops keys, as a keyboard buffer does
    Keyboard.queue[(Keyboard.head + Keyboard.count) % KeyQueueSize] = code;
    ++Keyboard.count;
}

void PushExtendedKey(uint8_t scanCode) {
    if (Keyboard.count + 2 > KeyQueueSize) return;  // both bytes or neither
    PushKey(KeyExtended);
    PushKey(scanCode);
}

bool KeyQueued() { return Keyboard.count > 0; }

void ClearKeyQueue() { Keyboard = KeyboardState{}; }

uint8_t ReadKey() {
    while (Keyboard.count == 0) {
        if (KeyScriptInUse()) {
            PresentNow();
            PollWindowEvents();
            if (Keyboard.count == 0) TakeNextScriptKey();
        } else {
            WaitForWindowKeys();
        }
    }
    return PopKey();
}

bool KeyPressed() {
    if (Keyboard.count > 0) return true;
    PresentThrottled();
    if (KeyScriptInUse()) return ScriptKeyWaiting();
    PollWindowEvents();
    return Keyboard.count > 0;
}
