// Node tells whether the process's own stream is a terminal; in a browser there is none.
// Asked on the page's (or Node's) main thread, where the process's streams are.
#include "platform/console/terminal.h"

#include <emscripten.h>

bool IsTerminal(int fileDescriptor) {
    return MAIN_THREAD_EM_ASM_INT(
               {
                   if (typeof process != 'object' || typeof require != 'function') return 0;
                   return require('tty').isatty($0) ? 1 : 0;
               },
               fileDescriptor) == 1;
}
