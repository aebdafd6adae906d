// escp2png: the head geometry on small hand-made streams, the streams it refuses, and a
// printed page read back dot for dot against the page picture.
#include "escp2png/stream_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "platform/printer/printer_port.h"
#include "printing/page_file.h"
#include "printing/printer_output.h"
#include "printing/printer_page.h"
#include "test_support.h"

namespace {

using Dots = std::set<std::pair<int, int>>;  // (x, y) of the black dots

// A string literal with its NUL bytes, whole.
template <size_t N>
std::string Raw(const char (&text)[N]) {
    // N counts the literal's closing NUL, which is dropped here. Passing the length keeps the zero
    // bytes inside a stream; a string built from the bare pointer would end at the first of them.
    return std::string(text, N - 1);
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// As a set the dots compare regardless of the order they were printed in, and both a missing dot
// and an extra one make the comparison fail.
Dots BlackDots(const PrintedPicture& picture) {
    Dots dots;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.Dot(x, y)) dots.insert({x, y});
        }
    }
    return dots;
}

constexpr PrinterDialect Classic = PrinterDialect::Classic, Escp = PrinterDialect::Escp;

// A picture row is 1/144 inch, or 1.5/216, so feeds in 216ths need not end on a whole row: 2/216
// lands on row 1. Positions add up in the finer unit: in the last case 36 + 24 + 5 + 36 = 101/216
// inch puts the dot on row 67.
TEST(Escp2pngTest, HeadGeometry) {
    struct Case {
        const char* what;
        // Literals are split after an escape such as "\x1B" "A" because a hex escape takes every
        // hex digit that follows; joined, the A, 2, 3 or 5 would become part of the number.
        std::string stream;
        // The height takes in the whole reach of the eight pins, 15 rows, even where they print
        // nothing: a strip that starts at row 16 gives 31, although its one dot is on row 18.
        int width, height;
        // A column byte's top bit is the uppermost pin: 0x80 prints on the strip's row 0, 0x40 on
        // row 2 and 0x01 on row 14.
        Dots dots;
        PrinterDialect dialect = Classic;
    };
    // clang-format off
    const Case cases[] = {
        // Pins 3/216 inch apart are every other row; the pass 2/216 lower fills the rows
        // between; ESC j 2 and a line of 8/72 inch start the next strip 16 rows down.
        {"a strip in two passes, then the next",
         Raw("\x1B" "A\x08\x1B" "2\x1B*\x03\x02\x00\x80\x01\x1BJ\x02\r\x1B*\x03\x01\x00\x81\x1Bj\x02\r\n"
                     "\x1B*\x03\x01\x00\x40"),
         2, 31, {{0, 0}, {1, 14}, {0, 1}, {0, 15}, {0, 18}}},
        {"images follow each other until CR",
         Raw("\x1B*\x03\x01\x00\x80\x1B*\x03\x01\x00\x80\r\x1B*\x03\x01\x00\x01"),
         2, 15, {{0, 0}, {1, 0}, {0, 14}}},
        {"LF feeds 1/6 inch until ESC 2 puts 8/72 in force and keeps the column",
         Raw("\x1B" "A\x08\n\x1B*\x03\x01\x00\x80\x1B" "2\n\x1B*\x03\x01\x00\x80"),
         2, 55, {{0, 24}, {1, 40}}},
        {"ESC J and ESC j move by n/216 inch, ESC 5 0 changes nothing",
         Raw("\x1B" "5\x00\x1BJ\x03\x1B*\x03\x01\x00\x80\r\x1BJ\x09\x1Bj\x06\x1B*\x03\x01\x00\x40"),
         1, 19, {{0, 2}, {0, 6}}},
        // The same strip in the escp dialect: lines of 2/216 and 22/216 inch set by ESC 3.
        {"escp: a strip in two passes, then the next",
         Raw("\x1BU\x01\x1B*\x01\x02\x00\x80\x01\x1B" "3\x02\r\n\x1B*\x01\x01\x00\x81\x1B" "3\x16\r\n"
             "\x1B*\x01\x01\x00\x40\x1B" "2\x1BU\x00"),
         2, 31, {{0, 0}, {1, 14}, {0, 1}, {0, 15}, {0, 18}}, Escp},
        {"escp: LF feeds 1/6 inch; ESC A n/72, ESC 3 n/216 and ESC 2 1/6 inch, each at once; ESC L",
         Raw("\n\x1B*\x01\x01\x00\x80\x1B" "A\x08\n\x1B*\x01\x01\x00\x80\x1B" "3\x05\n\x1B" "2\n"
             "\x1BL\x01\x00\x80"),
         3, 82, {{0, 24}, {1, 40}, {2, 67}}, Escp},
    };
    // clang-format on
    for (const Case& c : cases) {
        PrintedPicture picture;
        std::string error;
        // A refused stream ends the whole test here, since its picture would have nothing to
        // compare; the cases after it are then not run.
        ASSERT_TRUE(ReadPrinterStream(Bytes(c.stream), c.dialect, picture, error)) << c.what << ": " << error;
        EXPECT_EQ(picture.width, c.width) << c.what;
        EXPECT_EQ(picture.height, c.height) << c.what;
        EXPECT_EQ(BlackDots(picture), c.dots) << c.what;
    }
}

TEST(Escp2pngTest, RefusesUnknownCommandsAndStreamsThatEndInsideOne) {
    struct Case {
        // Byte numbers in the messages count from 0 and name the ESC that begins the command, not
        // the byte where reading failed: in ESC J 2 ESC the second ESC is byte 3. A column count
        // is two bytes, low byte first, so 02 00 announces two columns.
        std::string stream;
        // Looked for anywhere in the error, so a case may give just the part that matters to it.
        const char* message;
        PrinterDialect dialect = Classic;
    };
    // clang-format off
    const Case cases[] = {
        {"A", "byte 0: 0x41 is not a command"},
        {"\r\x0C", "byte 1: 0x0C is not a command"},
        {"\x1B@", "byte 0: ESC @ is not a command"},
        {Raw("\x1B*\x00\x01\x00\x80"), "ESC * 0 is not known"},
        {"\x1B" "5\x01", "ESC 5 1 is not known"},
        {"\x1BJ\x02\x1B", "byte 3: the stream ends inside an ESC command"},
        {"\x1B" "A", "ends inside ESC A"},
        {"\x1B*", "ends inside ESC *"},
        {"\x1B*\x03\xB0", "ends inside ESC * 3 (its column count is missing)"},
        {Raw("\x1B*\x03\x02\x00\x80"), "ends inside ESC * 3 (2 columns announced, 1 present)"},
        {"\x1BJ\x01\x1Bj\x02", "byte 3: ESC j feeds the paper back above the top"},
        {"\x1B" "A\x08\x1B" "2\r\n", "prints nothing"},
        {"", "prints nothing"},
        // Each dialect refuses the other's commands, and says whose they are.
        {"\x1BU\x01", "byte 0: ESC U is not a command this reader knows in the classic dialect (it is one of the "
                       "escp dialect)"},
        {Raw("\x1B*\x01\x01\x00\x80"), "ESC * 1 is not known in the classic dialect (only bit-image mode 3, 120 "
                                          "dots per inch); it is the mode of the escp dialect"},
        {Raw("\x1B" "A\x08\x1B" "2\x1B" "5\x00"),
         "byte 5: ESC 5 is not a command this reader knows in the escp dialect (it is one of the classic dialect)",
         Escp},
        {Raw("\x1B*\x03\x01\x00\x80"), "ESC * 3 is not known in the escp dialect (only bit-image mode 1", Escp},
        {"\x1BL\x01", "ends inside ESC L (its column count is missing)", Escp},
        {"\x1B" "3", "ends inside ESC 3 (its parameter is missing)", Escp},
        {"\x1B@", "byte 0: ESC @ is not a command this reader knows in the escp dialect", Escp},
    };
    // clang-format on
    for (const Case& c : cases) {
        PrintedPicture picture;
        std::string error;
        EXPECT_FALSE(ReadPrinterStream(Bytes(c.stream), c.dialect, picture, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    }
}

// The program's page printed to a file and drawn by escp2png is the page picture dot
// for dot, in either dialect, so both streams of one page give the same picture. The
// print is 9 rows longer: its last strip runs down to row 1567, and row 1559, the
// full-page window's bottom edge, is printed although the picture stops above.
TEST(Escp2pngTest, PrintedPageReadsBackAsThePagePictureInEitherDialect) {
    ScratchDirectory scratch;
    PrinterPage page;
    SetUpStandardPage(page);
    DrawPageRectangle(page, 1, 1, 943, 1558);
    SetPagePenWidth(page, 2);
    DrawPageLine(page, 10, 20, 930, 1500);
    SetPagePenWidth(page, 1);
    DrawPageLine(page, 900, 3, 17, 1555);
    // The steps of 3 run through all 16 remainders of x, so these single dots fall on each of the
    // rows 700 to 715 and a swapped or shifted pin row would show.
    for (int16_t x = 40; x < 600; x += 3) PutPagePixel(page, x, static_cast<int16_t>(700 + x % 16), 1);
    FillPageBox(page, 300, 265, 320, 290);  // across the rows where blocks 0 and 1 meet
    // One row below the page picture, whose rows end at 1558, so this dot can be checked only
    // against the page itself.
    PutPagePixel(page, 943, 1559, 1);
    // The page picture, as a print into a ".png" page file writes it.
    std::string written, error;
    ASSERT_TRUE(WritePageFile(page, scratch.path + "/page.png", written, error)) << error;
    Picture pagePicture;
    ASSERT_TRUE(pagePicture.Read(scratch.path + "/page.png"));
    ASSERT_EQ(pagePicture.height, 1559);

    struct Case {
        PrinterDialect dialect;
        const char* arguments;  // of escp2png
    };
    // The three command lines cover the default dialect, the option with a separate value before
    // the file names, and the form with an equals sign after them.
    const Case cases[] = {
        {Classic, "plot.prn print.png"},
        {Classic, "--dialect classic plot.prn print.png"},
        {Escp, "plot.prn print.png --dialect=escp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Without the previous case's file, what escp2png reads can only come from this case's
        // print. On the first round there is nothing to remove, and the result is ignored.
        std::remove((scratch.path + "/plot.prn").c_str());
        OpenPrinterPort(scratch.path + "/plot.prn");
        ASSERT_TRUE(LoadKeyScript("", error)) << error;
        PrintPage(page, c.dialect);
        // The port is closed before escp2png, a separate process, opens the file, so that it finds
        // the whole stream.
        ClosePrinterPort();
        DropKeyScript();

        ProgramResult result = RunBuiltProgram(ESCP2PNG_BINARY, scratch.path, c.arguments);
        ASSERT_EQ(result.status, 0) << result.errors;
        Picture print;
        ASSERT_TRUE(print.Read(scratch.path + "/print.png"));
        // The loop below uses the print's columns to index the page picture too, so unequal widths
        // have to end the test first.
        ASSERT_EQ(print.width, pagePicture.width);
        // 98 strips of 16 rows each.
        ASSERT_EQ(print.height, 1568);
        int black = 0, differing = 0;
        for (int y = 0; y < print.height; ++y) {
            for (int x = 0; x < print.width; ++x) {
                const bool printed = print.At(x, y) == 0x000000u;
                // Rows 1559 to 1567 have no counterpart in the page picture, so there the page's
                // own dots are the measure.
                const bool drawn = y < pagePicture.height ? pagePicture.At(x, y) == 0x000000u : PageDot(page, x, y);
                black += printed;
                // The first five differences are reported one by one and the rest just counted,
                // since a shift by a single row would otherwise give a failure for each of a great
                // many dots.
                if (printed != drawn && ++differing <= 5) ADD_FAILURE() << "dot (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(differing, 0);
        // Two blank pictures would agree as well; this makes sure that the drawing really was
        // printed.
        EXPECT_GT(black, 10000);
        EXPECT_EQ(print.At(943, 1559), 0x000000u);
    }
}

TEST(Escp2pngTest, HelpIsTheUsageOnStandardOutput) {
    ScratchDirectory scratch;
    ProgramResult result = RunBuiltProgram(ESCP2PNG_BINARY, scratch.path, "--help");
    EXPECT_EQ(result.status, 0);
    // Searching backwards from position 0 can match nowhere but at the start, so the usage has to
    // be the very first output.
    EXPECT_EQ(result.output.rfind("usage: escp2png ", 0), 0u) << result.output;
    EXPECT_EQ(result.errors, "");
}

TEST(Escp2pngTest, ProgramSaysWhatIsWrongAndWritesNoPicture) {
    ScratchDirectory scratch;
    // A file that can be read but whose first command, ESC @, neither dialect accepts. It
    // separates a refused stream from a missing file, and the command line errors use it as an
    // input that exists.
    scratch.Write("text.prn", "\x1B@Hello\r\n");
    struct Case {
        const char* arguments;
        const char* message;
    };
    const Case cases[] = {
        {"", "usage: escp2png STREAM PICTURE.png"},
        {"text.prn", "usage: escp2png"},
        {"missing.prn out.png", "escp2png: cannot read missing.prn: No such file or directory"},
        {"text.prn out.png", "escp2png: text.prn: byte 0: ESC @ is not a command"},
        {"--dialect ESC/P text.prn out.png", "escp2png: --dialect takes classic or escp, not 'ESC/P'"},
        {"text.prn out.png --dialect", "escp2png: --dialect needs a name"},
        {"--dialect escp text.prn", "usage: escp2png STREAM PICTURE.png [--dialect classic|escp]"},
    };
    for (const Case& c : cases) {
        ProgramResult result = RunBuiltProgram(ESCP2PNG_BINARY, scratch.path, c.arguments);
        EXPECT_NE(result.status, 0) << c.arguments;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.arguments << ": " << result.errors;
        // The cases share one directory, so a picture left behind by one of them would fail the
        // later ones as well; the first case reported is the one to look at.
        EXPECT_EQ(scratch.Read("out.png"), "") << c.arguments;
    }
}

}  // namespace
