#pragma once
// Files by bare name. A bare name is looked up in a directory without regard to letter
// case; a name holding a slash is never looked up. Text files are read with the rules of
// the constants file: CR LF or CR ends a line, LF alone is a character of the line,
// Ctrl-Z ends the file, and at most 255 characters of a line are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int MaxTextLineLength = 255;
constexpr uint8_t CtrlZ = 26;

// The path of the file `name` in `directory` (default: the current one), matched without
// regard to letter case; an exact match wins. Nothing for paths, empty names, no match.
std::optional<std::string> FindFile(std::string_view name, const std::string& directory = ".");
// The bundled data directory: data/ of the build tree, else the installed share/ethnosim.
std::string BundledDataDirectory();

// Reads a whole file; false with `systemError` set (an errno) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, int& systemError);

struct TextFile {
    std::vector<uint8_t> bytes;  // the whole file
    size_t position = 0;         // next byte to read
};

// Opens the text file `name` of the current directory whole. It must be a regular file:
// a missing name or a link that leads nowhere ends the program with the run-time error
// report "at open" (2), as does anything else that is not a regular file (5); a failed
// read ends it "at read" (100).
TextFile OpenTextFile(std::string_view name);
bool AtEndOfText(const TextFile& file);  // end of the bytes, or a Ctrl-Z next
std::string ReadTextLine(TextFile& file);// the next line, without its end, at most 255 chars
