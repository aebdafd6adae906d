#pragma once
// Which file holds the model: New_Mod.cf of the current directory, unless --model names
// another. Its name is looked up in its folder without regard to letter case, as a bare
// New_Mod.cf is in the current directory; every reading and the constant editor use it.

#include <string>

#include "platform/files/files.h"

// The folder and the name of a model's path as --model takes it: a bare name is in ".",
// "/New_Mod.cf" in the root folder, and "models/" has no name (it names a folder).
struct ModelPathParts {
    std::string folder;
    std::string name;
};
ModelPathParts SplitModelPath(const std::string& path);

void SetModelFile(const std::string& path);  // --model FILE, once at start-up: a path, or a bare name
TextFile OpenModelFile();                    // opened as by OpenTextFile: a missing file ends the program (2)
std::string ModelFilePath();                 // the file as found in its folder, else as named
std::string ModelFileFolder();               // the folder its name is looked up in, "." for the current one
std::string ModelFileName();                 // its own name, without the folder
