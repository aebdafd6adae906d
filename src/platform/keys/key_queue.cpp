#include "platform/keys/key_queue.h"
#include "platform/keys/key_queue_internal.h"

#include <cassert>

namespace {

constexpr int KeyQueueSize = 256;  // bytes; far more than anyone types ahead

struct KeyQueueState {
    uint8_t bytes[KeyQueueSize] = {};
    int head = 0;   // next byte to read
    int count = 0;  // bytes waiting
};

KeyQueueState Queue;

}  // namespace

void PushKey(uint8_t code) {
    if (Queue.count == KeyQueueSize) return;  // a full queue drops keys, as a keyboard buffer does
    Queue.bytes[(Queue.head + Queue.count) % KeyQueueSize] = code;
    ++Queue.count;
}

void PushExtendedKey(uint8_t scanCode) {
    if (Queue.count + 2 > KeyQueueSize) return;  // both bytes or neither
    PushKey(KeyExtended);
    PushKey(scanCode);
}

bool KeyQueued() { return Queue.count > 0; }

uint8_t PopKey() {
    assert(Queue.count > 0 && "PopKey on an empty queue: wait with ReadKey or test KeyQueued first");
    const uint8_t key = Queue.bytes[Queue.head];
    Queue.head = (Queue.head + 1) % KeyQueueSize;
    --Queue.count;
    return key;
}

// For the tests: forgets every queued key.
void ClearKeyQueue() { Queue = KeyQueueState{}; }
