#pragma once
// model.save(): the model's changes written into the text of the file it was read from,
// token for token, as the Constants window's S writes them (constants/model_saver.h):
// the numbers of the changed values replaced, every other byte kept, a key the file has
// no line of appended. Into a file of the user's own (written whole, keeping the mode of
// a file it replaces), or over the model's own file only when asked (overwrite), where
// the old one is kept beside it as .bak. A file that changed since the model was read
// is not written from.

#include <optional>
#include <string>

#include "python_model.h"

// Saves; raises ValueError where the save is not one the model can make (no file, m
// changed, the model's own file without overwrite), OSError where the saving fails.
// After a save over its own file the model holds that file as it is now.
void SaveModel(PythonModel& model, const std::optional<std::string>& path, bool overwrite);
