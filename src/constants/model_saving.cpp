/*
 * Finds the double that an entry names inside the model constants, through the member pointer its
 * key holds for its kind.
 */
#include "constants/model_saving.h"

double& EntryValue(ModelConstants& constants, const ConstantEntry& entry) {
    const ConstantKey& key = *entry.key;
    switch (key.kind) {
        case ConstantKind::Vector: return (constants.*key.vector)[entry.row];
        case ConstantKind::Matrix: return (constants.*key.matrix)[entry.row][entry.column];
        default: return constants.*key.scalar;
    }
}

double EntryValue(const ModelConstants& constants, const ConstantEntry& entry) {
    // The cast only reuses the lookup above; the double is returned by value, so the constants
    // stay unchanged.
    return EntryValue(const_cast<ModelConstants&>(constants), entry);
}

SaveOutcome SaveConstantChanges(const ModelFileStamp&, const ModelConstants&, const std::vector<ConstantEntry>&) {
    return {false, "saving is not built yet"};
}
