/*
 * Decides whether writing to a path would hit the constants file or the model's file.
 * IsConstantsFile tries the name first, which works even when no such file exists yet, then
 * compares file identity, which catches links and other routes. Nothing is opened or changed.
 */
#include "platform/files/constants_file_guard.h"

#include <sys/stat.h>

#include <optional>

#include "platform/files/files.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // stat follows links, so a link equals its target; a path that cannot be examined matches
    // nothing.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

// Whether `path` names the constants file in the current directory: its name is the
// constants file's in some letter case, and its folder is the current one.
bool NamesConstantsFileHere(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!SameNameIgnoringCase(name, GuardedConstantsFileName)) return false;
    // "new_mod.cf" gives ".", "/new_mod.cf" gives "/", and "a/b/new_mod.cf" gives "a/b".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return SameFile(folder, ".");
}

}  // namespace

bool IsConstantsFile(const std::string& path, const std::string& modelFile) {
    if (NamesConstantsFileHere(path)) return true;
    if (!modelFile.empty() && SameFile(path, modelFile)) return true;
    // Finds the existing file in whatever letter case it has, to compare with an output of another
    // name.
    const std::optional<std::string> constants = FindFile(GuardedConstantsFileName);
    return constants.has_value() && SameFile(path, *constants);
}
