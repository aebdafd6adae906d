#include <emscripten.h>
#include <unistd.h>

#include "platform/processes/page_sleep.h"

// Whether the build has threads is the one thing its two programs differ in here.
void SleepOnPage(int milliseconds) {
#ifdef __EMSCRIPTEN_PTHREADS__
    usleep(static_cast<useconds_t>(milliseconds) * 1000);
#else
    emscripten_sleep(static_cast<unsigned>(milliseconds));
#endif
}
