#pragma once
// The constant editor (F9): the screen is handed to an editor program on the constants
// file; afterwards the file is read again and the first ethnos is plotted at once.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/program_state.h"

// The program that edits the constants file, and its one argument: e.exe of the current
// directory when there is one, else $VISUAL, else $EDITOR; empty when there is none.
struct EditorCommand {
    std::string program;      // a path, or a name looked up on the PATH
    bool searchPath = false;  // a name from the environment, run as one program name
    std::string fileName;     // the constants file as it is named in the directory
};

EditorCommand FindConstantEditor(const ModelLocation& model);
// Leaves graphics, edits, reads the file and the command line's settings again over the
// current model, plots the first ethnos; returns the next command.
uint8_t RunConstantEditor(ProgramState& program);
