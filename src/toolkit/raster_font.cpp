// The raster font renderer and the screen as its render target.
// [SECTION] file layout   [SECTION] render targets
// [SECTION] reading the image   [SECTION] the font files kept   [SECTION] finding the files
// [SECTION] loading
// [SECTION] measuring and drawing
#include "toolkit/raster_font.h"
#include "toolkit/raster_font_internal.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <optional>
#include <string>

#include "platform/errors/runtime_error.h"
#include "platform/files/files.h"
#include "platform/framebuffer/surface.h"
#include "platform/processes/memory.h"

namespace {

// [SECTION] file layout
// The fields of a version 2 font file that are read; all little-endian.
constexpr size_t PixelHeightAt = 88;  // 16 bits, the low byte used
constexpr size_t FirstCodeAt = 95;
constexpr size_t LastCodeAt = 96;
constexpr size_t CharTableAt = 118;  // 4 bytes per code: width (16 bits), offset (16 bits)
constexpr size_t CharEntryBytes = 4;
constexpr size_t EntryOffsetAt = 2;  // of the bitmap's offset within an entry
constexpr int StripColumns = 8;      // a glyph bitmap is stored in column strips of 8
constexpr uint8_t SpaceCode = 32;    // what codes outside the font's range draw as

// A file changed this recently is read again at every load until it has settled: a
// change within the same tick of the file's clock (2 s on FAT) would keep its time.
constexpr int64_t SettledNanoseconds = 3'000'000'000;

}  // namespace

// [SECTION] render targets
// The screen is the one device: its operations need no surface.
const RenderTarget ScreenTarget = {
    nullptr,
    [](void*) { return CurrentX(); },
    [](void*) { return CurrentY(); },
    [](void*, int x, int y) { MoveTo(x, y); },
    [](void*, int dx, int dy) { MoveRel(dx, dy); },
    [](void*) { return GetColour(); },
    [](void*, int x, int y, uint8_t colour) { PutPixel(x, y, colour); },
    [](void*, int x, int y) { DrawLine(x, y, x + 1, y); },
};

namespace {

// [SECTION] reading the image
// Every field is read through these, so nothing outside the image is ever touched.
std::optional<uint8_t> ImageByte(const RasterFont& font, size_t at) {
    if (at >= font.image.size()) return std::nullopt;
    return font.image[at];
}

std::optional<uint16_t> ImageWord(const RasterFont& font, size_t at) {
    std::optional<uint8_t> low = ImageByte(font, at), high = ImageByte(font, at + 1);
    if (!low || !high) return std::nullopt;
    return static_cast<uint16_t>(*low | *high << 8);
}

// A glyph as far as the image holds it: its width where the width lies inside the file,
// and its bitmap only where all of it does.
struct GlyphPlace {
    int width = 0;
    bool hasBitmap = false;
    size_t bitmapAt = 0;
};

GlyphPlace LookUpGlyph(const RasterFont& font, uint8_t code) {
    GlyphPlace glyph;
    if (!font.loaded) return glyph;
    if (code < font.firstCode || code > font.lastCode) code = SpaceCode;
    // A range without the space leaves nothing to draw for the codes outside it.
    if (code < font.firstCode || code > font.lastCode) return glyph;
    const size_t entryAt = CharTableAt + CharEntryBytes * static_cast<size_t>(code - font.firstCode);
    const std::optional<uint8_t> width = ImageByte(font, entryAt);  // the low byte of 16 bits
    if (!width) return glyph;
    glyph.width = *width;
    const std::optional<uint16_t> bitmapAt = ImageWord(font, entryAt + EntryOffsetAt);
    if (!bitmapAt) return glyph;
    const size_t strips = (static_cast<size_t>(glyph.width) + StripColumns - 1) / StripColumns;
    const size_t bitmapBytes = strips * font.pixelHeight;
    glyph.bitmapAt = *bitmapAt;
    glyph.hasBitmap = bitmapBytes > 0 && glyph.bitmapAt + bitmapBytes <= font.image.size();
    return glyph;
}

uint8_t MappedCode(const RasterFont& font, uint8_t code) { return font.mapCodePage ? MapCodePage(code) : code; }

// [SECTION] the font files kept
bool SameFileState(const KeptFontFile& kept, const struct stat& info) {
    return kept.device == info.st_dev && kept.inode == info.st_ino && kept.size == info.st_size &&
           kept.modified.tv_sec == info.st_mtim.tv_sec && kept.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// The kept image of the file at `path` as `info` shows it now; null when none is.
KeptFontFile* KeptFile(FontFiles& files, const std::string& path, const struct stat& info) {
    for (KeptFontFile& kept : files.files) {
        if (!kept.path.empty() && kept.path == path && SameFileState(kept, info)) {
            kept.lastUse = ++files.uses;
            return &kept;
        }
    }
    return nullptr;
}

bool HasSettled(const timespec& time) {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    const int64_t age = (static_cast<int64_t>(now.tv_sec) - time.tv_sec) * 1'000'000'000 + (now.tv_nsec - time.tv_nsec);
    return age > SettledNanoseconds;
}

bool HasSettled(const struct stat& info) { return HasSettled(info.st_mtim); }

// Keeps the bytes just read from `path`, in place of the file's older image or of the
// least recently used, when the file has settled and did not change while it was read.
void KeepFile(FontFiles& files, const std::string& path, const struct stat& before, const std::vector<uint8_t>& bytes) {
    struct stat after {};
    if (!HasSettled(before) || stat(path.c_str(), &after) != 0) return;
    if (after.st_dev != before.st_dev || after.st_ino != before.st_ino || after.st_size != before.st_size ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
        return;
    }
    KeptFontFile* place = &files.files[0];
    for (KeptFontFile& kept : files.files) {
        if (kept.path == path) {
            place = &kept;
            break;
        }
        if (kept.lastUse < place->lastUse) place = &kept;
    }
    try {
        *place = KeptFontFile{path, before.st_dev, before.st_ino, before.st_size, before.st_mtim, bytes, ++files.uses};
    } catch (const std::bad_alloc&) {
        *place = KeptFontFile{};  // not kept: the next load reads the file again
    }
}

// [SECTION] finding the files
bool IsOpenableFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    return std::fclose(file) == 0;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameStamp(const FontFileStamp& a, const FontFileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.mode == b.mode && a.size == b.size &&
           SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

FontFileStamp StampOf(const struct stat& info) {
    return FontFileStamp{info.st_dev, info.st_ino, info.st_mode, info.st_size, info.st_mtim, info.st_ctim};
}

// The stamp of what `path` names (through links); nothing when it cannot be looked at.
std::optional<FontFileStamp> StampOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return StampOf(info);
}

// The kept search for `name` whose stamps all still hold, with `info` of its file as it
// is now; null when there is none.
FontSearch* StillValidSearch(FontFiles& files, std::string_view name, const std::string& bundledDirectory,
                             const FontFileStamp& current, const FontFileStamp& bundled, struct stat& info) {
    for (FontSearch& search : files.searches) {
        if (search.name.empty() || search.name != name || search.bundledDirectory != bundledDirectory ||
            !SameStamp(search.current, current) || !SameStamp(search.bundled, bundled)) {
            continue;
        }
        if (stat(search.path.c_str(), &info) != 0 || !SameStamp(StampOf(info), search.file)) return nullptr;
        search.lastUse = ++files.uses;
        return &search;
    }
    return nullptr;
}

// Keeps a search in place of the name's older one or of the least recently used.
void KeepSearch(FontFiles& files, FontSearch search) {
    FontSearch* place = &files.searches[0];
    for (FontSearch& kept : files.searches) {
        if (kept.name == search.name) {
            place = &kept;
            break;
        }
        if (kept.lastUse < place->lastUse) place = &kept;
    }
    search.lastUse = ++files.uses;
    try {
        *place = std::move(search);
    } catch (const std::bad_alloc&) {
        *place = FontSearch{};  // not kept: the next load searches again
    }
}

// The current directory first, then the fonts that come with the program. A window
// opens with the same fonts again and again, so a search is kept and answered again
// while neither directory has changed its entries and the file found is the same file
// as it was: a font put into the current directory, or taken away, is found as a new
// search would. Only a search whose directories and file had settled is kept (a change
// within the same tick of a file system's clock keeps its times), and only one where
// no directory before the file's held a name that matched but did not open. A change
// behind a modification time put back still shows in the change time.
// A path answered from a kept search comes with `info` of its file (`looked` true).
std::optional<std::string> FindFontFile(FontFiles& files, std::string_view name, struct stat& info, bool& looked) {
    looked = false;
    const std::string bundledDirectory = BundledDataDirectory();
    const std::optional<FontFileStamp> current = StampOf("."), bundled = StampOf(bundledDirectory);
    if (current && bundled) {
        if (const FontSearch* search = StillValidSearch(files, name, bundledDirectory, *current, *bundled, info)) {
            looked = true;
            return search->path;
        }
    }
    bool keep = current && bundled && HasSettled(current->modified) && HasSettled(bundled->modified);
    for (const std::string& directory : {std::string("."), bundledDirectory}) {
        std::optional<std::string> path = FindFile(name, directory);
        if (!path) continue;
        const std::optional<FontFileStamp> file = StampOf(*path);  // before the look: a change then shows next time
        if (!IsOpenableFile(*path)) {
            keep = false;
            continue;
        }
        if (keep && file && HasSettled(file->modified)) {
            KeepSearch(files, FontSearch{std::string(name), bundledDirectory, *current, *bundled, *file, *path});
        }
        return path;
    }
    return std::nullopt;
}

// [SECTION] loading
[[noreturn]] void FontReadError(std::string_view name, std::string_view reason) {
    RuntimeError(ErrorRead, "read " + std::string(name), std::string(reason));
}

void ReleaseImage(RasterFont& font) {
    std::vector<uint8_t>().swap(font.image);
    font.loaded = false;
}

}  // namespace

bool LoadFont(RasterFont& font, FontFiles& files, std::string_view name, bool mapCodePage) {
    ReleaseImage(font);
    struct stat info {};
    bool looked = false;  // info already holds the file's state
    const std::optional<std::string> path = FindFontFile(files, name, info, looked);
    if (!path) return false;

    // The file exists, so from here on every failure is a read error.
    if (!looked && stat(path->c_str(), &info) != 0) FontReadError(name, std::strerror(errno));
    // Larger than any font, or no file of bytes (a device, a FIFO): junk, refused unread,
    // like a font that does not fit in memory.
    if (info.st_size > MaxFontFileBytes || !S_ISREG(info.st_mode)) return false;
    if (LargestFreeBlock() <= info.st_size) return false;
    std::vector<uint8_t> bytes;
    try {
        if (const KeptFontFile* kept = KeptFile(files, *path, info)) {
            bytes = kept->image;
        } else {
            // The whole file: a short read is an error, never a silently shorter image.
            std::string reason;
            int systemError = 0;
            if (!ReadWholeFile(*path, {MaxFontFileBytes, "a font"}, bytes, reason, systemError)) {
                FontReadError(name, reason);
            }
            if (static_cast<int64_t>(bytes.size()) != info.st_size) {
                FontReadError(name, "the file does not hold the size it reports");
            }
            KeepFile(files, *path, info, bytes);
        }
    } catch (const std::bad_alloc&) {
        return false;  // the free-memory figure promised more than could be had
    }

    font.image = std::move(bytes);
    font.loaded = true;
    // A header cut short reads as zeros: no height and no range, so nothing is drawn.
    font.firstCode = ImageByte(font, FirstCodeAt).value_or(0);
    font.lastCode = ImageByte(font, LastCodeAt).value_or(0);
    font.pixelHeight = ImageByte(font, PixelHeightAt).value_or(0);
    font.mapCodePage = mapCodePage;
    return true;
}

// [SECTION] measuring and drawing
// Four plain shifts that together map 0x80..0xFF one-to-one onto itself.
uint8_t MapCodePage(uint8_t code) {
    if (code < 0x80) return code;
    if (code <= 0xAF) return static_cast<uint8_t>(code + 0x40);  // capitals, first small letters
    if (code <= 0xDF) return static_cast<uint8_t>(code - 0x30);  // box drawing and the rest
    if (code <= 0xEF) return static_cast<uint8_t>(code + 0x10);  // the last sixteen small letters
    return static_cast<uint8_t>(code - 0x40);
}

int TextWidth(const RasterFont& font, std::string_view text) {
    int width = 0;
    for (char c : text) width += LookUpGlyph(font, MappedCode(font, static_cast<uint8_t>(c))).width;
    return width;
}

void DrawChar(const RenderTarget& target, const RasterFont& font, uint8_t code) {
    if (!font.loaded) return;
    void* const surface = target.surface;
    const int x0 = target.currentX(surface), y0 = target.currentY(surface);
    const uint8_t colour = target.currentColour(surface);
    const GlyphPlace glyph = LookUpGlyph(font, MappedCode(font, code));
    const int h = font.pixelHeight;
    const bool bold = (font.styleFlags & StyleBold) != 0;
    const bool slant = (font.styleFlags & StyleSlant) != 0;
    if (glyph.hasBitmap) {
        // Strip by strip from the left, column by column, each column from the top down.
        for (int s = 0; s <= (glyph.width - 1) / StripColumns; ++s) {
            const uint8_t* strip = font.image.data() + glyph.bitmapAt + static_cast<size_t>(s) * h;
            const int columns = std::min(StripColumns - 1, glyph.width - 1 - StripColumns * s);
            for (int j = 0; j <= columns; ++j) {
                for (int r = 0; r < h; ++r) {
                    if ((strip[r] & (0x80 >> j)) == 0) continue;
                    // Slanted, the top row shifts right the most and the bottom row not at all.
                    const int x = x0 + StripColumns * s + j + (slant ? (h - 1 - r) / font.slantDivisor : 0);
                    const int y = y0 + r;
                    if (bold) {
                        target.strokeRight(surface, x, y);
                    } else {
                        target.setPixel(surface, x, y, colour);
                    }
                }
            }
        }
    }
    target.moveRel(surface, glyph.width + (bold ? 1 : 0), 0);
}

void DrawText(const RenderTarget& target, const RasterFont& font, std::string_view text) {
    for (char c : text) DrawChar(target, font, static_cast<uint8_t>(c));
}

void DrawTextAt(const RenderTarget& target, const RasterFont& font, int x, int y, std::string_view text) {
    target.moveTo(target.surface, x, y);
    DrawText(target, font, text);
}

void DrawTextCentred(const RenderTarget& target, const RasterFont& font, int left, int right, int y,
                     std::string_view text) {
    // C++ division truncates toward zero, as the centring wants for a text wider than the room.
    const int x = left + (right - left - TextWidth(font, text)) / 2;
    DrawTextAt(target, font, x, y, text);
}

void SetFontStyle(RasterFont& font, uint8_t flags, uint8_t slantDivisor) {
    font.styleFlags = flags;
    font.slantDivisor = slantDivisor == 0 ? 1 : slantDivisor;
}

uint8_t FontHeight(const RasterFont& font) { return font.loaded ? font.pixelHeight : 0; }
