#pragma once
// Files by bare name. A bare name is looked up in a directory without regard to letter
// case; a name holding a slash is never looked up. Text files are read with the rules of
// the constants file: CR LF or CR ends a line, LF alone is a character of the line,
// Ctrl-Z ends the file, and at most 255 characters of a line are kept. A text without a
// single CR before its end was saved with LF line ends: there a LF ends a line. Which
// rule holds is settled before the first line is read, by a look through the text for a
// CR (as far as the first one), so every line of a file is read by the same rule.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int MaxTextLineLength = 255;
constexpr uint8_t CtrlZ = 26;
constexpr size_t TextPieceBytes = 65536;  // read from a text file at a time

// The path of the file `name` in `directory` (default: the current one), matched without
// regard to letter case; an exact match wins. Nothing for paths, empty names, no match.
std::optional<std::string> FindFile(std::string_view name, const std::string& directory = ".");
// The folder of the running program's file, from the link the system keeps for it; empty
// when the system cannot tell it.
std::string ProgramFolder();
// The bundled data directory: share/ethnosim beside the program's folder (an installation,
// wherever its root is: /usr/bin/ethnosim reads /usr/share/ethnosim), else data/ of the
// source tree (a build), else the share/ethnosim of the prefix it was built for.
std::string BundledDataDirectory();
std::string CurrentDirectory();  // its path; empty when the system cannot tell it

// Reads a whole regular file of at most `limitBytes`; false with `reason` set when it
// cannot be opened or read (the system's words, and `systemError` its errno), is not a
// regular file ("not a regular file": a device, a FIFO or a folder is refused unread, so
// nothing endless is read and no open waits), or is larger ("larger than the 16 MB a
// model may have", from `kind`; `systemError` is then 0). The size is checked before the
// reading and again while it reads, so a file that grows meanwhile is refused as well.
struct WholeFileLimit {
    uint64_t bytes = 0;     // the most that is read
    const char* kind = "";  // what the file is, for the refusal: "a model"
};
constexpr WholeFileLimit ModelFileLimit{16u << 20, "a model"};     // far past any model
constexpr WholeFileLimit DesignFileLimit{256u << 20, "a design"};  // millions of points
constexpr WholeFileLimit PrinterStreamLimit{256u << 20, "a printer stream"};
bool ReadWholeFile(const std::string& path, WholeFileLimit limit, std::vector<uint8_t>& bytes, std::string& reason,
                   int& systemError);

// A digest of a file's bytes, taken on the pieces as they are read: it tells whether a
// file changed since it was read (64-bit FNV-1a; a check against mistakes, not against
// a forger).
struct FileDigest {
    uint64_t size = 0;                     // the bytes taken
    uint64_t value = 0xcbf29ce484222325u;  // their digest so far
};
void AddToDigest(FileDigest& digest, const uint8_t* bytes, size_t count);

// A text file read one piece at a time: only the piece in `buffer` is held, so reading
// takes the same memory whatever the size of the file.
struct TextFile {
    int descriptor = -1;          // the open file; -1 when the whole text is in `buffer`
    std::string name;             // as asked for, for the report of a failed read
    std::vector<uint8_t> buffer;  // the piece of the file read last
    size_t position = 0;          // its next byte to take
    size_t filled = 0;            // its bytes that belong to the text
    bool endOfText = false;       // nothing after this piece: the file ended, or a Ctrl-Z came
    bool lineFeedEnds = false;    // the text holds no CR: a LF ends a line
    bool lineCut = false;         // the line read last was longer than 255 characters: its rest was dropped
    FileDigest digest;            // of the bytes read so far (every piece, past a Ctrl-Z too)
};

// Opens the text file `name` of `directory` (default: the current one), found as by
// FindFile. It must be a regular file: a missing name or a link that leads nowhere ends
// the program with the run-time error report "at open" (2), as does anything else that
// is not a regular file (5); a failed read ends it "at read" (100).
TextFile OpenTextFile(std::string_view name, const std::string& directory = ".");
// Why a text file could not be had: the run-time error OpenTextFile would end the program with.
struct FileFailure {
    int number = 0;      // 2, 3, 5, 100, ...
    std::string place;   // "open DIR/NAME", "read DIR/NAME"
    std::string reason;  // "file not found", the system's words
};
// The text file found, checked and read as OpenTextFile and the reads after it do, read
// whole into memory and closed; false with `failure` set where they would end the program,
// or where the file is larger than a model may be (ModelFileLimit; "read", 100).
// For a caller that must go on after a failure.
bool ReadWholeTextFile(std::string_view name, const std::string& directory, TextFile& file, FileFailure& failure);
void CloseTextFile(TextFile& file);  // closes it; safe on a closed one
bool AtEndOfText(TextFile& file);    // the end of the file, or a Ctrl-Z next
// The next line, without its end, at most 255 characters; lineCut tells whether it had more.
std::string ReadTextLine(TextFile& file);
// Once the text has been read to its end: the bytes after it (after a Ctrl-Z) read into
// the digest too, one piece at a time, so that it covers the whole file.
void ReadRestOfFile(TextFile& file);
// The same reading over bytes in memory, held whole in `buffer` (and in the digest).
TextFile TextFileFromBytes(std::string_view bytes);
