// The web build is one WebAssembly program: it loads no modules, so the parts that live
// in them (the SDL window, PDF pages) are missing there, and say so.
#include "platform/processes/program_module.h"

const void* LoadProgramModule(const ProgramModule& module, std::string& error) {
    error = std::string(module.fileName) + ": the web build has no modules (no SDL window, no PDF pages)";
    return nullptr;
}
