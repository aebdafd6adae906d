#pragma once
// The module's Model: a model's constants and, when it was read from a constants file,
// that file as it was read, so that save() can write the model's changes into the file's
// own text and label() can give the labels of its key lines. A copy keeps the file; a
// pickle holds the numbers alone.

#include <map>
#include <string>

#include "constants/model_location.h"
#include "constants/model_saver.h"
#include "model/model_data.h"

struct ModelOrigin {
    bool known = false;                         // read from a file; nothing below otherwise
    ModelLocation location;                     // the file, its folder an absolute path
    ModelFileStamp stamp;                       // its bytes as they were read
    ModelConstants asRead;                      // the constants the file left
    std::map<std::string, std::string> labels;  // key -> the text before the colon of its key line
};

struct PythonModel : Model {
    ModelOrigin origin;
};
