#pragma once
// The constants file is what the program reads; its one writer is S in the Constants
// window (constants/model_saver.h), on purpose. Every other output (the --csv file, the
// printer target, a key script's picture) that would write it is refused.
// An output is the constants file when it is the same file as New_Mod.cf of the current
// directory (device and inode: under another letter case, through other folders, a hard
// or a symbolic link), or when it names New_Mod.cf in the current directory in any letter
// case, as the program looks it up, whether or not that file is there now; and when
// --model names the model's file, when it is that file. The caller hands that file over:
// the program state and a batch request know it, and the key script keeps it.

#include <string>

constexpr const char* GuardedConstantsFileName =
    "New_Mod.cf";  // the constants file (constants/constants_file_parser.h)
constexpr const char* ConstantsFileRefusal = "it is the constants file New_Mod.cf";  // the reason given

// Whether writing `path` would write the constants file, or `modelFile`, the model's file
// as --model named it (guarded as the same file; empty: none).
bool IsConstantsFile(const std::string& path, const std::string& modelFile);
