// The web build's files are those of the page's memory or, under Node, the host's, which
// neither renames without replacing nor links: the name is looked at, then renamed. The
// program is the one writer in the browser; under Node, another program that made the
// name between the two steps would lose its file.
#include "platform/files/rename_without_replacing.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

int RenameWithoutReplacing(const char* from, const char* to) {
    struct stat info {};
    if (lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from, to);
}
