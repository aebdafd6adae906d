#pragma once
// A model read from a constants file named by a path, for a caller that goes on after a
// failure: the file is found in its folder as --model finds it (its name without regard
// to letter case), read whole, and its lines read by the program's reader over the
// constants of a program start. Where the program would end with a run-time error (or
// refuse a path that ends in "/"), its text is returned instead. The file's stamp, its
// labels and its location (the folder made absolute, so that a later change of the
// current folder leaves it) come with the constants, for saving the model into it.

#include <map>
#include <string>
#include <vector>

#include "constants/model_location.h"
#include "constants/model_saver.h"
#include "model/model_data.h"

struct ModelFileReading {
    bool read = false;                          // the file was read; otherwise `failure` says why
    ModelConstants constants;                   // as the file left the constants of a program start
    std::vector<std::string> reports;           // "Line No N: message", as the text console shows them
    std::string failure;                        // "Runtime error 2 at open DIR/New_Mod.cf: file not found"
    ModelLocation location;                     // where the file is, its folder absolute
    ModelFileStamp stamp;                       // the file as it was read
    std::map<std::string, std::string> labels;  // key -> the label of its key line (model_labels.h)
};

ModelFileReading ReadModelFile(const std::string& path);
// The labels of the file at `location` as it is now (model_labels.h); none where it
// cannot be read.
std::map<std::string, std::string> ModelFileLabels(const ModelLocation& location);
