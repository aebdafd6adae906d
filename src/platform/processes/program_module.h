#pragma once
// Program modules: parts of the program in shared libraries of their own, loaded the
// first time they are needed and kept until the program ends, so that a start that never
// needs one never loads its libraries (the SDL window, ethnosim-sdl.so; the PDF writer,
// ethnosim-pdf.so). A module is looked up beside the program (a build), then in
// lib/ethnosim beside the program's folder (an installation, wherever it was moved), then
// in the library folder it was installed to. Only plain C types cross between the program
// and a module: the two need not share a C++ runtime.

#include <string>

// What the program knows of one module; one such description for each module.
struct ProgramModule {
    const char* fileName;   // e.g. "ethnosim-pdf.so"
    const char* entryName;  // the module's one exported symbol
    int version;            // of the surface between the program and the module
    // Calls the entry (the address of entryName) with its own types and `version`: the
    // module's operations, or null when the module was built for another version.
    const void* (*connect)(void* entry, int version);
};

// The module's operations, loading it on the first call; null with the reason, which
// begins with the file name, when it cannot be found, loaded or connected.
const void* LoadProgramModule(const ProgramModule& module, std::string& error);
