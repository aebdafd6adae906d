#pragma once
// Which file holds the model: New_Mod.cf of the current directory, unless --model names
// another. Its name is looked up in its folder without regard to letter case, as a bare
// New_Mod.cf is in the current directory. The program state and a batch request each
// keep the location, and every reading, the constant editor and the saving use it.

#include <string>

#include "constants/constants_file_parser.h"
#include "platform/files/files.h"

// The folder and the name of a model's path as --model takes it: a bare name is in ".",
// "/New_Mod.cf" in the root folder, and "models/" has no name (it names a folder).
struct ModelLocation {
    std::string folder = ".";              // where the name is looked up
    std::string name = ConstantsFileName;  // the last part of the path; empty: a folder was named
};
ModelLocation SplitModelPath(const std::string& path);
// --model FILE as the command line gives it: its location; empty: New_Mod.cf here.
ModelLocation ModelLocationOf(const std::string& modelOption);

TextFile OpenModelFile(const ModelLocation& model);  // opened as by OpenTextFile: a missing file ends the program (2)
std::string ModelFilePath(const ModelLocation& model);     // the file as found in its folder, else as named
std::string ModelPathAsNamed(const ModelLocation& model);  // its folder and name, the way --model named them
