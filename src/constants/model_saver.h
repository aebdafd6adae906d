#pragma once
// Saving changed constants into the model file: only the number tokens of the changed
// values are replaced, every other byte of the file (comments, labels, spacing, line
// ends) stays; a value whose key line the file does not have is appended as a key line.
// The old file is kept beside it as New_Mod.cf.bak; the new one is written whole
// (temporary file, then renamed). A file that changed on disk since the model was read
// from it is not written, nor is a model that came with the program (its bundled data):
// that one, with its changes, becomes New_Mod.cf of the current folder instead, where
// no file of that name (in any letter case: no file, link, FIFO or device) is yet, and
// that new file is the model's file from then on.
// A save holds the file's lock (platform/files/file_lock.h) from the reading of the file
// that checks it until the new file has its name, so that of two programs saving at once
// the later finds the earlier's change and is refused; a lock held by another for over
// 2 s is refused too, rather than waited for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "constants/constant_keys.h"
#include "constants/model_location.h"
#include "model/model_data.h"

// One number of the model constants: a key and, for a vector, the ethnos; for a matrix
// its row (the ethnos) and column.
struct ConstantEntry {
    const ConstantKey* key = nullptr;
    int row = 0;     // 1..8 for a vector or a matrix, 0 for a scalar
    int column = 0;  // 1..8 for a matrix, else 0
};

double& EntryValue(ModelConstants& constants, const ConstantEntry& entry);
double EntryValue(const ModelConstants& constants, const ConstantEntry& entry);

// What the model file held when the model was read from it, to tell whether it changed since.
struct ModelFileStamp {
    bool known = false;   // the model was read from a file
    uint64_t size = 0;    // its bytes
    uint64_t digest = 0;  // a digest of its bytes (platform/files/files.h FileDigest)
    // m as it was when the reading began: the key lines before the file's own m line
    // were read with it (0: the m of the constants being saved).
    uint8_t ethnosesAtStart = 0;
};

// The stamp of a file's bytes, as the reading of the file takes it.
ModelFileStamp StampOfBytes(const std::vector<uint8_t>& bytes, uint8_t ethnosesAtStart);

struct SaveOutcome {
    bool saved = false;
    std::string message;                        // what was saved, or why nothing was
    ModelFileStamp fileStamp;                   // the file as it is now: the new one after a save, else the stamp given
    std::optional<ModelLocation> newModelFile;  // the file a bundled model was saved as: the model's file from now on
};

// Whether `path` lies in the program's bundled data (its models are never saved over).
bool IsBundledData(const std::string& path);
// Writes the values of `changed` as `constants` holds them into the model file at `model`
// (constants/model_location.h), which `asRead` describes: each value into the number that set
// it there (the last key line of its key wins), or, where the file has none, into a key
// line appended at the end of its text. The new text read over the constants must give
// the changed values and, for everything else, what the old text gave; else, as when the
// file changed on disk or cannot be read, nothing is written.
SaveOutcome SaveConstantChanges(const ModelLocation& model, const ModelFileStamp& asRead,
                                const ModelConstants& constants, const std::vector<ConstantEntry>& changed);
// The same values written into `copy`, a file of its own, instead of the model file: the
// model file's text as a save would make it (its other bytes kept), written whole (a
// file that `copy` names already keeps its protection); the model file is only read, no
// .bak is made. Refused where `copy` is the model's file (by its name or a link to it).
SaveOutcome SaveConstantChangesCopy(const ModelLocation& model, const ModelFileStamp& asRead,
                                    const ModelConstants& constants, const std::vector<ConstantEntry>& changed,
                                    const std::string& copy);
