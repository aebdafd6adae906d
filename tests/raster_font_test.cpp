#include "toolkit/raster_font.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/framebuffer/surface.h"
#include "platform/processes/memory.h"
#include "platform/processes/memory_internal.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "test_support.h"
#include "toolkit/raster_font_internal.h"
#include "toolkit/screen_state.h"

namespace {

// [SECTION] a font file built in the test
// A glyph drawn as rows of '#' (inked) and '.'; rows may run past the width to fill the
// unused bits of the last strip, and missing rows are blank.
struct FixtureGlyph {
    int width = 3;
    std::vector<std::string> rows;
};

struct FixtureFont {
    int height = 13;
    int first = 32;
    int last = 255;
    std::map<int, FixtureGlyph> glyphs;  // codes not named here get `standard`
    FixtureGlyph standard;
    size_t bitmapsAt = 0;  // where the bitmaps start; 0: right after the table
    size_t padTo = 0;      // the file is padded with zeros to this length
};

void PutWord(std::vector<uint8_t>& bytes, size_t at, size_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

// The version 2 layout as far as the renderer reads it: height at 88, first and last code
// at 95 and 96, a table of 4-byte entries (width, offset) at 118, bitmaps in strips of 8.
std::vector<uint8_t> BuildFont(const FixtureFont& font) {
    const int count = font.last >= font.first ? font.last - font.first + 1 : 0;
    std::vector<uint8_t> bytes(118 + 4 * (static_cast<size_t>(count) + 1), 0);
    PutWord(bytes, 88, static_cast<size_t>(font.height));
    bytes[95] = static_cast<uint8_t>(font.first);
    bytes[96] = static_cast<uint8_t>(font.last);
    if (font.bitmapsAt > bytes.size()) bytes.resize(font.bitmapsAt, 0);
    for (int n = 0; n < count; ++n) {
        const int code = font.first + n;
        const auto named = font.glyphs.find(code);
        const FixtureGlyph& glyph = named != font.glyphs.end() ? named->second : font.standard;
        const size_t entry = 118 + 4 * static_cast<size_t>(n);
        PutWord(bytes, entry, static_cast<size_t>(glyph.width));
        PutWord(bytes, entry + 2, bytes.size());
        const int strips = (glyph.width + 7) / 8;
        for (int s = 0; s < strips; ++s) {
            for (int r = 0; r < font.height; ++r) {
                uint8_t byte = 0;
                for (int j = 0; j < 8; ++j) {
                    const size_t column = static_cast<size_t>(8 * s + j);
                    if (r < static_cast<int>(glyph.rows.size()) && column < glyph.rows[r].size() &&
                        glyph.rows[r][column] == '#') {
                        byte |= static_cast<uint8_t>(0x80 >> j);
                    }
                }
                bytes.push_back(byte);
            }
        }
    }
    if (font.padTo > bytes.size()) bytes.resize(font.padTo, 0);
    return bytes;
}

// Height 13, codes 32..255. Codes 0x80..0xFF are blank and c - 0x7F wide, so a width
// names the glyph. The space is 5 wide with one dot, so codes drawn as the space show.
FixtureFont StandardFixture() {
    FixtureFont font;
    for (int code = 0x80; code <= 0xFF; ++code) font.glyphs[code] = {code - 0x7F, {}};
    font.glyphs[' '] = {5, {"", "", "", "", "", "", "..#"}};
    font.glyphs['|'] = {1, std::vector<std::string>(13, "#")};
    font.glyphs['B'] = {4, {"#...", "", "", "", "", "", "", "", "", "", "", "", "...#"}};
    // Nine wide: the second strip is all ones, of which only the leftmost column counts.
    font.glyphs['W'] = {9, {"################"}};
    return font;
}

// [SECTION] the test fixture
class RasterFontTest : public ::testing::Test {
protected:
    ScreenState screen;      // the screen's font and its kept files, fresh for each test
    PrinterPage page;        // a page for the page's font to draw on
    PageFontState pageFont;  // the page's
    void SetUp() override {
        char pattern[] = "/tmp/ethnosim-raster-font-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        ASSERT_NE(getcwd(savedDirectory, sizeof savedDirectory), nullptr);
        ASSERT_EQ(chdir(directory.c_str()), 0);
        SetLargestFreeBlockForTesting(-1);
        ResetSurface();
        SetColour(15);
    }
    void TearDown() override {
        SetLargestFreeBlockForTesting(-1);
        EXPECT_EQ(chdir(savedDirectory), 0);
        std::filesystem::remove_all(directory);
    }

    void WriteFont(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void LoadFixture(const FixtureFont& font, bool mapCodePage = false) {
        WriteFont("fixture.fnt", BuildFont(font));
        ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "fixture.fnt", mapCodePage));
    }

    std::string directory;
    char savedDirectory[PATH_MAX] = {};
};

using Pixel = std::pair<int, int>;

std::set<Pixel> ScreenInk() {
    std::set<Pixel> ink;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (GetPixel(x, y) != 0) ink.insert({x, y});
        }
    }
    return ink;
}

std::string Codes(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) text.push_back(static_cast<char>(code));
    return text;
}

// [SECTION] code page mapping and lookup
TEST_F(RasterFontTest, MapCodePageShiftsTheFourRangesOneToOne) {
    const struct {
        int from, to, shift;
    } ranges[] = {{0x00, 0x7F, 0}, {0x80, 0xAF, 0x40}, {0xB0, 0xDF, -0x30}, {0xE0, 0xEF, 0x10}, {0xF0, 0xFF, -0x40}};
    std::set<int> images;
    for (const auto& range : ranges) {
        for (int code = range.from; code <= range.to; ++code) {
            EXPECT_EQ(MapCodePage(static_cast<uint8_t>(code)), code + range.shift) << "code " << code;
            images.insert(MapCodePage(static_cast<uint8_t>(code)));
        }
    }
    EXPECT_EQ(images.size(), 256u);
}

TEST_F(RasterFontTest, TheMapFlagOfTheLoadChoosesTheGlyphs) {
    for (bool map : {true, false}) {
        SCOPED_TRACE(map ? "mapping on" : "mapping off");
        LoadFixture(StandardFixture(), map);
        for (int code = 0x80; code <= 0xFF; ++code) {
            const int drawn = map ? MapCodePage(static_cast<uint8_t>(code)) : code;
            EXPECT_EQ(TextWidth(screen.font, Codes({code})), drawn - 0x7F) << "code " << code;
        }
        // Drawing maps as measuring does: 0x80 draws the glyph stored at 0xC0.
        MoveTo(0, 0);
        DrawChar(ScreenTarget, screen.font, 0x80);
        EXPECT_EQ(CurrentX(), map ? 0xC0 - 0x7F : 0x80 - 0x7F);
    }
}

TEST_F(RasterFontTest, CodesOutsideTheRangeDrawAsTheSpace) {
    FixtureFont font = StandardFixture();
    font.last = 126;
    LoadFixture(font);
    for (int code : {0, 31, 127, 200, 255}) {
        SCOPED_TRACE(::testing::Message() << "code " << code);
        ResetSurface();
        MoveTo(40, 20);
        DrawChar(ScreenTarget, screen.font, static_cast<uint8_t>(code));
        EXPECT_EQ(ScreenInk(), (std::set<Pixel>{{42, 26}}));
        EXPECT_EQ(CurrentX(), 45);
        EXPECT_EQ(CurrentY(), 20);
        EXPECT_EQ(TextWidth(screen.font, Codes({code})), 5);
    }
}

// [SECTION] style
TEST_F(RasterFontTest, BoldDoublesEachPixelAndAdvancesOneMore) {
    LoadFixture(StandardFixture());
    SetFontStyle(screen.font, StyleBold, 3);
    DrawTextAt(ScreenTarget, screen.font, 10, 20, "BB");
    EXPECT_EQ(ScreenInk(),
              (std::set<Pixel>{{10, 20}, {11, 20}, {13, 32}, {14, 32}, {15, 20}, {16, 20}, {18, 32}, {19, 32}}));
    EXPECT_EQ(CurrentX(), 20);
    EXPECT_EQ(TextWidth(screen.font, "BB"), 8);

    SetFontStyle(screen.font, 0, 3);
    ResetSurface();
    DrawTextAt(ScreenTarget, screen.font, 10, 20, "B");
    EXPECT_EQ(ScreenInk(), (std::set<Pixel>{{10, 20}, {13, 32}}));
    EXPECT_EQ(CurrentX(), 14);
}

TEST_F(RasterFontTest, SlantShiftsUpperRowsRightByTheDivisor) {
    LoadFixture(StandardFixture());
    const struct {
        uint8_t divisor;
        std::vector<int> shifts;  // row 0 (top) to row 12
    } cases[] = {
        {4, {3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0}},
        {0, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},  // stored as 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "divisor " << int(c.divisor));
        ResetSurface();
        SetFontStyle(screen.font, StyleSlant, c.divisor);
        DrawTextAt(ScreenTarget, screen.font, 100, 50, "|");
        std::set<Pixel> expected;
        for (int row = 0; row < 13; ++row) expected.insert({100 + c.shifts[row], 50 + row});
        EXPECT_EQ(ScreenInk(), expected);
        EXPECT_EQ(CurrentX(), 101);  // the advance is the plain width
    }
}

// [SECTION] glyph bitmaps and placement
TEST_F(RasterFontTest, ANinePixelGlyphTakesOnlyTheFirstColumnOfItsSecondStrip) {
    LoadFixture(StandardFixture());
    DrawTextAt(ScreenTarget, screen.font, 200, 100, "W");
    std::set<Pixel> expected;
    for (int x = 200; x <= 208; ++x) expected.insert({x, 100});
    EXPECT_EQ(ScreenInk(), expected);
    EXPECT_EQ(CurrentX(), 209);
}

TEST_F(RasterFontTest, CentredTextStartsLeftOfTheBoundsWhenWider) {
    SetUpStandardPage(page);
    WriteFont("fixture.fnt", BuildFont(StandardFixture()));
    ASSERT_TRUE(LoadFont(pageFont.font, pageFont.fontFiles, "fixture.fnt", true));
    const struct {
        int left, right, firstColumn;
    } cases[] = {
        {100, 104, 98},   // 100 + (4 - 9) / 2, the excess halved toward zero
        {100, 120, 105},  // 100 + (20 - 9) / 2
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "bounds " << c.left << ".." << c.right);
        ClearPage(page);
        DrawTextCentred(PageTarget(page), pageFont.font, c.left, c.right, 10, "W");
        for (int x = c.firstColumn - 1; x <= c.firstColumn + 9; ++x) {
            EXPECT_EQ(PageDot(page, x, 10), x >= c.firstColumn && x <= c.firstColumn + 8) << "column " << x;
        }
        EXPECT_EQ(PageX(page), c.firstColumn + 9);
        EXPECT_EQ(PageY(page), 10);
    }
}

// [SECTION] loading
TEST_F(RasterFontTest, AFailedLoadLeavesNoFont) {
    LoadFixture(StandardFixture());
    ASSERT_EQ(FontHeight(screen.font), 13);
    EXPECT_FALSE(LoadFont(screen.font, screen.fontFiles, "missing.fnt", true));
    EXPECT_FALSE(screen.font.loaded);
    EXPECT_EQ(FontHeight(screen.font), 0);
    EXPECT_EQ(TextWidth(screen.font, "BW"), 0);
    MoveTo(30, 40);
    DrawText(ScreenTarget, screen.font, "BW");
    EXPECT_TRUE(ScreenInk().empty());
    EXPECT_EQ(CurrentX(), 30);
}

TEST_F(RasterFontTest, NamesMatchWithoutRegardToCase) {
    WriteFont("SSerif12.FNT", BuildFont(StandardFixture()));
    EXPECT_TRUE(LoadFont(screen.font, screen.fontFiles, "sserif12.fnt", true));
    EXPECT_FALSE(LoadFont(screen.font, screen.fontFiles, "", true));
    ASSERT_EQ(mkdir("folder.fnt", 0755), 0);
    EXPECT_FALSE(LoadFont(screen.font, screen.fontFiles, "folder.fnt", true));  // a directory is no font file
}

TEST_F(RasterFontTest, TheCurrentDirectoryComesBeforeTheBundledFonts) {
    FixtureFont font = StandardFixture();
    font.height = 7;
    WriteFont("Sserif10.fnt", BuildFont(font));
    ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "Sserif10.fnt", true));
    EXPECT_EQ(FontHeight(screen.font), 7);

    std::filesystem::remove("Sserif10.fnt");
    if (!FindFile("Sserif10.fnt", BundledDataDirectory())) GTEST_SKIP() << "no bundled fonts yet";
    ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "sserif10.fnt", true));
    EXPECT_GT(FontHeight(screen.font), 0);
    EXPECT_NE(FontHeight(screen.font), 7);
}

// A search for a font is kept while the directories and the file it found stay as they
// were. Each step changes the current directory and puts its time back to a settled one,
// as an old file system's clock could leave it: the next load must still find what a new
// search finds there, a font put in front of the bundled one or taken away again.
TEST_F(RasterFontTest, AFontPutIntoOrTakenFromTheCurrentDirectoryIsFoundAtTheNextLoad) {
    if (!FindFile("Sserif10.fnt", BundledDataDirectory())) GTEST_SKIP() << "no bundled fonts yet";
    constexpr time_t Settled = 1600000000;
    const auto settle = [](const char* path) {
        const timespec times[2] = {{Settled, 0}, {Settled, 0}};
        return utimensat(AT_FDCWD, path, times, 0) == 0;
    };
    const auto writeFontOfHeight = [&](const char* name, int height) {
        FixtureFont font = StandardFixture();
        font.height = height;
        WriteFont(name, BuildFont(font));
        return settle(name);
    };
    ASSERT_TRUE(settle("."));
    ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "Sserif10.fnt", true));
    const int bundled = FontHeight(screen.font);
    ASSERT_TRUE(bundled != 7 && bundled != 9);

    const struct {
        const char* what;
        std::function<bool()> change;
        int height;
    } steps[] = {
        {"a font put into the current directory", [&] { return writeFontOfHeight("sserif10.FNT", 7); }, 7},
        {"loaded again unchanged", [] { return true; }, 7},
        {"another file renamed over it",
         [&] { return writeFontOfHeight("new.fnt", 9) && std::rename("new.fnt", "sserif10.FNT") == 0; }, 9},
        {"taken away", [] { return std::remove("sserif10.FNT") == 0; }, bundled},
        {"put back under the exact name", [&] { return writeFontOfHeight("Sserif10.fnt", 7); }, 7},
        {"a directory of the name in its place",
         [] { return std::remove("Sserif10.fnt") == 0 && mkdir("Sserif10.fnt", 0755) == 0; }, bundled},
        {"a font beside the directory, under another case of the name",
         [&] { return rmdir("Sserif10.fnt") == 0 && writeFontOfHeight("SSERIF10.fnt", 9); }, 9},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.change() && settle("."));
        ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "Sserif10.fnt", true));
        EXPECT_EQ(static_cast<int>(FontHeight(screen.font)), step.height);
    }
}

TEST_F(RasterFontTest, LoadingNeedsMoreFreeMemoryThanTheFileSize) {
    const std::vector<uint8_t> bytes = BuildFont(StandardFixture());
    WriteFont("fixture.fnt", bytes);
    SetLargestFreeBlockForTesting(static_cast<int64_t>(bytes.size()));
    EXPECT_FALSE(LoadFont(screen.font, screen.fontFiles, "fixture.fnt", true));
    EXPECT_EQ(FontHeight(screen.font), 0);
    SetLargestFreeBlockForTesting(static_cast<int64_t>(bytes.size()) + 1);
    EXPECT_TRUE(LoadFont(screen.font, screen.fontFiles, "fixture.fnt", true));
    EXPECT_EQ(FontHeight(screen.font), 13);
}

TEST_F(RasterFontTest, AFileOf64KilobytesOrMoreIsReadWhole) {
    FixtureFont font = StandardFixture();
    font.first = 'W';
    font.last = 'W';
    font.glyphs[' '] = {};
    font.bitmapsAt = 60000;  // bitmaps past the low 16 bits of the size (70000 - 65536)
    font.padTo = 70000;
    LoadFixture(font);
    EXPECT_EQ(screen.font.image.size(), 70000u);
    DrawTextAt(ScreenTarget, screen.font, 0, 0, "W");
    EXPECT_EQ(ScreenInk().size(), 9u);
}

// A file larger than any font can be (a font's bitmaps lie within 64 KB of its start)
// is refused unread, as a font that cannot be loaded.
TEST_F(RasterFontTest, AFileLargerThanAnyFontIsNoFont) {
    for (const auto& [size, loads] : {std::pair{MaxFontFileBytes, true}, std::pair{MaxFontFileBytes + 1, false},
                                      std::pair{int64_t{1} << 30, false}}) {
        WriteFont("large.fnt", BuildFont(StandardFixture()));
        std::filesystem::resize_file("large.fnt", static_cast<uintmax_t>(size));  // zeros, sparse
        EXPECT_EQ(LoadFont(screen.font, screen.fontFiles, "large.fnt", true), loads) << size;
        EXPECT_EQ(static_cast<int>(FontHeight(screen.font)), loads ? 13 : 0) << size;
        EXPECT_EQ(screen.font.image.size(), loads ? static_cast<size_t>(size) : 0u) << size;
    }
}

// A font that loaded is kept: its file is read again only when its size or modification
// time has changed. The bytes are changed here behind a size and time put back, which only
// a font read anew would show; another font loaded in between is kept beside it.
TEST_F(RasterFontTest, AFontIsReadAgainOnlyWhenItsFileHasChanged) {
    WriteFont("other.fnt", BuildFont(StandardFixture()));
    std::vector<uint8_t> bytes = BuildFont(StandardFixture());
    const size_t size = bytes.size();
    constexpr time_t Modified = 1600000000;  // long settled
    const struct {
        const char* what;
        uint8_t heightByte;  // written at offset 88
        size_t size;
        time_t modified;
        int heightLoaded;
    } steps[] = {
        {"first load", 13, size, Modified, 13},
        {"other bytes, the same size and time", 7, size, Modified, 13},
        {"a new modification time", 7, size, Modified + 60, 7},
        {"a new size", 9, size + 1, Modified + 60, 9},
        {"other bytes again, the same size and time", 11, size + 1, Modified + 60, 9},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        bytes[88] = step.heightByte;
        bytes.resize(step.size, 0);
        WriteFont("kept.fnt", bytes);  // in place: the same file
        const timespec times[2] = {{step.modified, 0}, {step.modified, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, "kept.fnt", times, 0), 0);
        ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "kept.fnt", true));
        EXPECT_EQ(static_cast<int>(FontHeight(screen.font)), step.heightLoaded);
        EXPECT_EQ(screen.font.image.size(), step.size);
        ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "other.fnt", true));
        EXPECT_EQ(static_cast<int>(FontHeight(screen.font)), 13);
    }
}

// A sysfs file reports a size of a page but holds a few bytes: a short read.
TEST(RasterFontDeathTest, AReadErrorOnAnExistingFileEndsTheProgramWith100) {
    const char* folder = "/sys/devices/system/cpu";
    const std::string path = std::string(folder) + "/online";
    struct stat info {};
    std::vector<uint8_t> bytes;
    std::string reason;
    int systemError = 0;
    if (stat(path.c_str(), &info) != 0 ||
        !ReadWholeFile(path, {MaxFontFileBytes, "a font"}, bytes, reason, systemError) ||
        static_cast<off_t>(bytes.size()) >= info.st_size) {
        GTEST_SKIP() << "no file shorter than its reported size here";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (chdir(folder) != 0) std::exit(1);
            ScreenState screen;
            LoadFont(screen.font, screen.fontFiles, "online", true);
        },
        ::testing::ExitedWithCode(100), "Runtime error 100 at read online");
}

// [SECTION] malformed fonts: nothing is read outside the image
TEST_F(RasterFontTest, MalformedFontsDrawNothingWhereTheFileHoldsNothing) {
    FixtureFont base;
    base.first = 32;
    base.last = 126;
    base.standard = {3, {"#.#"}};  // a correct glyph inks 2 pixels, 4 when bold
    const std::vector<uint8_t> good = BuildFont(base);
    const size_t entryA = 118 + 4 * ('A' - 32);

    auto truncated = [&](size_t length) { return std::vector<uint8_t>(good.begin(), good.begin() + length); };
    auto withOffsets = [&](auto offsetOf) {
        std::vector<uint8_t> bytes = good;
        for (int n = 0; n <= 126 - 32; ++n) PutWord(bytes, 118 + 4 * n + 2, offsetOf(bytes.size()));
        return bytes;
    };
    auto withHeader = [&](int height, int first, int last) {
        FixtureFont font = base;
        font.height = height;
        font.first = first;
        font.last = last;
        return BuildFont(font);
    };
    auto rangeCut = [&](int first, int last) {  // header fields changed after the build
        std::vector<uint8_t> bytes = good;
        bytes[95] = static_cast<uint8_t>(first);
        bytes[96] = static_cast<uint8_t>(last);
        return bytes;
    };
    FixtureFont zeroWidth = base;
    zeroWidth.glyphs['A'] = {0, {"########"}};

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* text;
        int width;  // TextWidth and the advance of DrawText
        size_t inked;
    } cases[] = {
        {"empty file", {}, "AB", 0, 0},
        {"header cut short", truncated(90), "AB", 0, 0},
        {"header without a table", truncated(118), "AB", 0, 0},
        {"table cut after A", truncated(entryA + 4), "AB", 3, 0},
        {"width of A without its offset", truncated(entryA + 3), "AB", 3, 0},
        {"offsets past the end", withOffsets([](size_t size) { return size_t{0xFFFF} + 0 * size; }), "AB", 6, 0},
        {"bitmaps across the end", withOffsets([](size_t size) { return size - 2; }), "AB", 6, 0},
        {"pixel height 0", withHeader(0, 32, 126), "AB", 6, 0},
        {"range without the space", withHeader(13, 65, 90), " A~", 3, 2},
        {"first code above the last", rangeCut(126, 32), "AB", 0, 0},
        {"glyph of width 0", BuildFont(zeroWidth), "AB", 3, 2},
        {"a good font", good, "AB", 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFont("bad.fnt", c.bytes);
        ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "bad.fnt", true));
        ResetSurface();
        EXPECT_EQ(TextWidth(screen.font, c.text), c.width);
        for (uint8_t style : {uint8_t{0}, uint8_t(StyleBold | StyleSlant)}) {
            ResetSurface();
            SetFontStyle(screen.font, style, 4);
            DrawTextAt(ScreenTarget, screen.font, 10, 10, c.text);
            const int extra = style & StyleBold ? static_cast<int>(std::string(c.text).size()) : 0;
            EXPECT_EQ(CurrentX(), 10 + c.width + extra);
            EXPECT_EQ(ScreenInk().size(), style & StyleBold ? 2 * c.inked : c.inked);
        }
    }
}

}  // namespace
