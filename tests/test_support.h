#pragma once
// Shared by the tests: running the built program in a scratch directory, and reading
// back the PNG pictures it writes.

#include <cstdint>
#include <string>
#include <vector>

#include "commands/program_state.h"
#include "constants/constant_sweep.h"

// A program state of a test's own, its parts under the names the program gives them.
struct TestProgram {
    ProgramState program;
    Model& model = program.CurrentModel;
    ModelConstants& Constants = model.Constants;
    ModelState& State = model.State;
    RunRecord& CurrentRun = program.LastRun;
    PlotSettings& Settings = program.Settings;
    CommandState& Commands = program.Commands;
    PrinterPage& Page = program.Page;
};

struct ProgramResult {
    int status = -1;     // exit status
    std::string output;  // standard output
    std::string errors;  // standard error
};

// A fresh empty directory for one test, removed by the destructor.
struct ScratchDirectory {
    ScratchDirectory();
    ~ScratchDirectory();
    std::string path;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
};

// Runs the program with `arguments` (shell words, quoted by the caller) in `directory`,
// standard input from /dev/null; `launcher` comes before the program (e.g. "env -u X").
ProgramResult RunEthnosim(const std::string& directory, const std::string& arguments, const std::string& launcher = "");
// The same for another program of the build (escp2png).
ProgramResult RunBuiltProgram(const std::string& binary, const std::string& directory, const std::string& arguments,
                              const std::string& launcher = "");
std::string Quoted(const std::string& word);  // one shell word
// A file of the source tree by its path below the root (data/New_Mod.cf); a file that
// cannot be read fails the test.
std::string SourceFile(const std::string& path);
// The model of a constants file of the source tree (data/New_Mod.cf) as the program
// reads it, its report dropped.
Model ModelOfSourceFile(const std::string& path);
// The entries and boxes of KEY[E]=FROM:TO texts, as --sample and --free read them; a text
// that is none fails the test.
std::vector<SweepAxis> SampleAxesOf(const std::vector<std::string>& texts);
// The pieces of `text` between the separators, an empty one after a last separator
// (the CSV's lines: the last is empty).
std::vector<std::string> Split(const std::string& text, char separator);

// The screen and the keys as at program start: no script, no queued key, a black screen
// with the default palette. (The fonts are a test's own values: a fresh ScreenState or
// PageFontState, or a fresh ProgramState, starts without a font and without kept files.)
void ResetScreenAndKeys();

// `page` made afresh as the page the program uses: mode 2, format 1 (944 x 1559 dots),
// allocated and cleared, with an allocator that does not fail.
void SetUpStandardPage(PrinterPage& page);

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, row by row
    bool Read(const std::string& path);
    uint32_t At(int x, int y) const;  // 0xRRGGBB
};
