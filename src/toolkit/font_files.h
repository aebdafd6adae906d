#pragma once
// The font files kept after they loaded, so that a window that opens again takes its
// fonts from memory: each file's image as it was read, and each search of the font
// directories with the stamps of what decided it. LoadFont (raster_font.h) reads and
// fills it; the screen keeps one (toolkit/screen_state.h) and the printer page another.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

constexpr int KeptFontFileCount = 8;  // the four bundled fonts and a few of the user's

// A font file as it was read: where, which file, of what size and time, and its bytes.
struct KeptFontFile {
    std::string path;  // as found; empty: a free place
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::vector<uint8_t> image;
    uint64_t lastUse = 0;  // for giving up the least recently used
};

// What a file or directory showed when it was looked at. A directory that gains, loses or
// renames an entry gets a new modification time; a file whose bytes, kind, owner or
// permissions change gets a new change time.
struct FontFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
};

// A search of the font directories for a name, with the stamps of what decided it: the
// current directory, the bundled data directory and the file found.
struct FontSearch {
    std::string name;  // as asked for; empty: a free place
    std::string bundledDirectory;
    FontFileStamp current, bundled, file;
    std::string path;  // the file found
    uint64_t lastUse = 0;
};

struct FontFiles {
    KeptFontFile files[KeptFontFileCount];
    FontSearch searches[KeptFontFileCount];
    uint64_t uses = 0;  // loads so far, the clock of lastUse
};
