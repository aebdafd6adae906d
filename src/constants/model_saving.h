#pragma once
// Saving changed constants into the model file: only the number tokens of the changed
// values are replaced, every other byte of the file (comments, labels, spacing, line
// ends) stays; a value whose key line the file does not have is appended as a key line.
// The old file is kept beside it as New_Mod.cf.bak; the new one is written whole
// (temporary file, then renamed). A file that changed on disk since the model was read
// from it is not written.

#include <cstdint>
#include <string>
#include <vector>

#include "constants/constant_keys.h"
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
    uint64_t digest = 0;  // a digest of its bytes
};

struct SaveOutcome {
    bool saved = false;
    std::string message;  // what was saved, or why nothing was
};

// Writes the values of `changed` as `constants` holds them into the model file
// (constants/model_file.h) that `asRead` describes.
SaveOutcome SaveConstantChanges(const ModelFileStamp& asRead, const ModelConstants& constants,
                                const std::vector<ConstantEntry>& changed);
