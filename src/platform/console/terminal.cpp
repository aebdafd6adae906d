/*
 * Tells whether a descriptor is a terminal; isatty's 0 on failure gives false.
 */
#include "platform/console/terminal.h"

#include <unistd.h>

bool IsTerminal(int fileDescriptor) { return isatty(fileDescriptor) == 1; }
