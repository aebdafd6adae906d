/*
 * A single kernel call checks and renames.
 */
#include "platform/files/rename_without_replacing.h"

#include <fcntl.h>
#include <stdio.h>

// Relative paths start from the current directory.
int RenameWithoutReplacing(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
