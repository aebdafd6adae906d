#pragma once
// Saving the constants' changes into a file of the caller's choice instead of the model
// file, for the tests.

#include <string>
#include <vector>

#include "constants/model_saver.h"
#include "model/model_data.h"

// SaveConstantChanges into the file at `path`, named `shownName` in the message.
SaveOutcome SaveConstantChangesInto(const std::string& path, const std::string& shownName, const ModelFileStamp& asRead,
                                    const ModelConstants& constants, const std::vector<ConstantEntry>& changed);
// S on a bundled model: the model at `bundledPath` with the changes written as a new
// New_Mod.cf in `folder` (the current one for the program), never over a file there.
SaveOutcome SaveBundledModelInto(const std::string& bundledPath, const std::string& folder,
                                 const ModelFileStamp& asRead, const ModelConstants& constants,
                                 const std::vector<ConstantEntry>& changed);
