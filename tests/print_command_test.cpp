// The Print command as a user reaches it: the legend panel on the page, the stream in
// the printer file and what it prints, the keys while printing and after, and a
// printer that is not there or cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/print_command_internal.h"
#include "test_support.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_state.h"

namespace {

constexpr size_t StartBytes = 8;                      // 1B 41 08 1B 32 1B 35 00
constexpr size_t StripBytes = 2 * (5 + 944) + 4 + 5;  // two passes and their feeds
constexpr size_t PageStreamBytes = StartBytes + 98 * StripBytes;
constexpr uint32_t Yellow = 0xFFFF00, White = 0xFFFFFF;

class PrintCommandTest : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override {
        scratch.Write("New_Mod.cf",
                      "Ethnoses: m 1\r\nLoss of P: KPe 0.005\r\nPassionarians: P 5\r\n"
                      "Reference: n0 1\r\n");
    }
    ProgramResult Run(const std::string& keys, const std::string& printer = "plot.prn") {
        return RunEthnosim(scratch.path, "--headless --printer " + Quoted(printer) + " --keys " + Quoted(keys));
    }
    Picture Read(const std::string& name) {
        Picture picture;
        EXPECT_TRUE(picture.Read(scratch.path + "/" + name)) << name;
        return picture;
    }
    static bool HasColour(const Picture& picture, uint32_t colour, int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (picture.At(x, y) == colour) return true;
        return false;
    }
};

TEST_F(PrintCommandTest, PrintsThePlotWithItsLegendAndThePrintoutIsThePageDotForDot) {
    ProgramResult result = Run("F2 F8 shot:printed.png page:page.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string stream = scratch.Read("plot.prn");
    ASSERT_EQ(stream.size(), PageStreamBytes);
    EXPECT_EQ(stream.substr(0, 13), std::string("\x1b\x41\x08\x1b\x32\x1b\x35\x00\x1b\x2a\x03\xb0\x03", 13));
    EXPECT_EQ(stream.substr(stream.size() - 5), "\x1bj\x02\r\n");

    // "Graphics printed." in yellow in the window's client area (172, 320).
    Picture printed = Read("printed.png");
    EXPECT_TRUE(HasColour(printed, Yellow, 172, 320, 472, 336));
    EXPECT_FALSE(HasColour(printed, Yellow, 172, 337, 472, 370));

    ProgramResult converted = RunBuiltProgram(ESCP2PNG_BINARY, scratch.path, "plot.prn printout.png");
    ASSERT_EQ(converted.status, 0) << converted.errors;
    Picture page = Read("page.png"), printout = Read("printout.png");
    ASSERT_EQ(printout.width, page.width);
    ASSERT_GE(printout.height, page.height);
    int black = 0;
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            ASSERT_EQ(printout.At(x, y), page.At(x, y)) << x << ", " << y;
            black += page.At(x, y) == 0;
        }
    }
    // The legend panel's frame, (40, 65)-(300, 233), and a sample of Passionarians.
    EXPECT_EQ(page.At(40, 150), 0u);
    EXPECT_EQ(page.At(300, 150), 0u);
    EXPECT_EQ(page.At(42 + 12 + 20, 67 + 18), 0u);
    EXPECT_GT(black, 5000);
}

// A printed "All the ethnoses" has the ethnoses' key beside the legend panel, each
// ethnos with the sample of its curve's look; a plot of one ethnos has none.
TEST_F(PrintCommandTest, AllTheEthnosesPrintsAKeyOfItsEthnosesBesideTheLegend) {
    scratch.Write("New_Mod.cf",
                  "Ethnoses: m 3\r\nLoss of P: KPe 0.005 0.005 0.005\r\nPassionarians: P 5 6 7\r\n"
                  "Reference: n0 1\r\n");
    ProgramResult result = Run("F4 F8 page:ethnoses.png F2 F8 page:first.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    const Picture ethnoses = Read("ethnoses.png"), first = Read("first.png");
    const auto frameColumn = [](const Picture& page, int x) {
        int black = 0;
        for (int y = 66; y < 120; ++y) black += page.At(x, y) == 0;
        return black;
    };
    // The box's sides from (310, 65) to (450, 131): 3 lines of 18 dots.
    EXPECT_EQ(frameColumn(ethnoses, 310), 54);
    EXPECT_EQ(frameColumn(ethnoses, 450), 54);
    EXPECT_LT(frameColumn(first, 450), 54);
    EXPECT_EQ(ethnoses.At(380, 131), 0u);
    EXPECT_NE(ethnoses.At(380, 128), 0u);  // inside, below the last line
    // Line k at 67 + 18 k: the samples solid, 4 on 4 off, 2 on 2 off, and "Ethnos k" beside them.
    const char* patterns[] = {"########", "####....", "##..##.."};
    for (int k = 1; k <= 3; ++k) {
        const int y = 67 + 18 * k;
        std::string seen;
        for (int x = 312 + 12; x < 312 + 20; ++x) seen += ethnoses.At(x, y) == 0 ? '#' : '.';
        EXPECT_EQ(seen, patterns[k - 1]) << k;
        int text = 0;
        for (int ty = y - 9; ty < y + 3; ++ty)
            for (int x = 312 + 70; x < 448; ++x) text += ethnoses.At(x, ty) == 0;
        EXPECT_GT(text, 20) << k;
    }
}

// --printer-dialect chooses the commands of the stream; escp2png reads each with the
// same --dialect back to the page of the plot, dot for dot.
TEST_F(PrintCommandTest, EitherPrinterDialectPrintsThePlotAsThePage) {
    struct Case {
        const char* dialect;  // "" for none given
        std::string begins;   // the stream's first bytes
    };
    const Case cases[] = {
        {"", std::string("\x1b\x41\x08\x1b\x32\x1b\x35\x00\x1b\x2a\x03\xb0\x03", 13)},
        {"classic", std::string("\x1b\x41\x08\x1b\x32\x1b\x35\x00\x1b\x2a\x03\xb0\x03", 13)},
        {"escp", std::string("\x1b\x55\x01\x1b\x2a\x01\xb0\x03", 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect);
        const std::string dialect = *c.dialect ? std::string(" --dialect ") + c.dialect : "";
        std::remove((scratch.path + "/plot.prn").c_str());
        ProgramResult result = RunEthnosim(scratch.path,
                                           "--headless --printer plot.prn" +
                                               (*c.dialect ? " --printer-dialect=" + std::string(c.dialect) : "") +
                                               " --keys " + Quoted("F2 F8 page:page.png F10"));
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(scratch.Read("plot.prn").substr(0, c.begins.size()), c.begins);
        ProgramResult converted = RunBuiltProgram(ESCP2PNG_BINARY, scratch.path, "plot.prn printout.png" + dialect);
        ASSERT_EQ(converted.status, 0) << converted.errors;
        Picture page = Read("page.png"), printout = Read("printout.png");
        ASSERT_EQ(printout.width, page.width);
        ASSERT_GE(printout.height, page.height);
        int differing = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) differing += printout.At(x, y) != page.At(x, y);
        EXPECT_EQ(differing, 0);
    }
    ProgramResult refused = RunEthnosim(scratch.path, "--headless --printer-dialect 9-pin --keys F10");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.errors.find("--printer-dialect takes classic or escp, not '9-pin'"), std::string::npos)
        << refused.errors;
}

TEST_F(PrintCommandTest, EscStopsAfterTheStripAndSpacePausesUntilTheNextKey) {
    // Keys are looked at after each strip: after:N lets the key arrive after strip N + 1.
    ASSERT_EQ(Run("F8 after:4 Esc F10").status, 0);
    EXPECT_EQ(scratch.Read("plot.prn").size(), StartBytes + 5 * StripBytes);
    std::remove((scratch.path + "/plot.prn").c_str());
    // The pause ends with Esc, which does not stop the printing; the next Esc, at
    // "Graphics printed.", returns the command before (none yet: the wait goes on).
    ProgramResult result = Run("F8 after:2 Space Esc Esc F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(scratch.Read("plot.prn").size(), PageStreamBytes);
}

TEST_F(PrintCommandTest, EscAtGraphicsPrintedReturnsThePreviousCommand) {
    ProgramResult result = Run("F2 F8 Esc shot:replot.png F10");
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(Read("replot.png").At(20 + 550, 40 + 10), White);  // F2's window, active again
    EXPECT_EQ(scratch.Read("plot.prn").size(), PageStreamBytes);
}

TEST_F(PrintCommandTest, BeforeAnyPlotThePageCarriesOnlyTheLegendPanel) {
    ASSERT_EQ(Run("F8 page:page.png F10").status, 0);
    Picture page = Read("page.png");
    for (int y = 0; y < page.height; y += 2) {
        for (int x = 0; x < page.width; x += 2) {
            const bool panel = x >= 40 && x <= 301 && y >= 65 && y <= 234;
            if (!panel) {
                ASSERT_EQ(page.At(x, y), 0xFFFFFFu) << x << ", " << y;
            }
        }
    }
}

TEST_F(PrintCommandTest, WithoutAPrinterTheWindowSaysWhyAndTheProgramGoesOn) {
    ProgramResult result = Run("F2 F8 shot:none.png page:page.png Esc F10", "missing/printer.prn");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture none = Read("none.png");
    EXPECT_TRUE(HasColour(none, Yellow, 172, 352, 472, 368));  // the third line: how to choose one
    EXPECT_EQ(Read("page.png").At(40, 150), 0u);               // the panel is drawn all the same
    EXPECT_EQ(Read("none.png").At(170 + 280, 300 + 10), White);
}

// Without a printer, from --printer or the environment alike, the window names the target
// and why it failed, and offers the first free ethnosim-page-N.pdf of the current folder:
// Enter prints the page into it once, and the window names the file.
TEST_F(PrintCommandTest, WithoutAPrinterEnterPrintsIntoTheNextFreePageFile) {
    struct Case {
        const char* what;
        std::string arguments, launcher;
        const char* held;     // a name of the series taken before
        const char* written;  // the file Enter writes
    };
    const Case cases[] = {
        {"--printer", "--printer missing/printer.prn", "", "", "ethnosim-page-1.pdf"},
        {"$ETHNOSIM_PRINTER", "", "env ETHNOSIM_PRINTER=missing/printer.prn", "ethnosim-page-1.pdf",
         "ethnosim-page-2.pdf"},
    };
    std::vector<std::vector<uint32_t>> offers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory folder;
        folder.Write("New_Mod.cf", scratch.Read("New_Mod.cf"));
        if (*c.held != 0) folder.Write(c.held, "taken");
        const std::string keys = "F2 F8 shot:offer.png Enter shot:saved.png Enter Esc F10";
        ProgramResult result = RunEthnosim(folder.path, "--headless " + c.arguments + " --keys " + Quoted(keys),
                                           c.launcher);
        ASSERT_EQ(result.status, 0) << result.errors;
        Picture offer, saved;
        ASSERT_TRUE(offer.Read(folder.path + "/offer.png"));
        ASSERT_TRUE(saved.Read(folder.path + "/saved.png"));
        std::vector<uint32_t> last;
        for (int y = 352; y < 368; ++y)
            for (int x = 172; x <= 472; ++x) last.push_back(offer.At(x, y));
        EXPECT_TRUE(HasColour(offer, Yellow, 172, 352, 472, 368));  // the offer, on the third line
        offers.push_back(last);
        EXPECT_EQ(folder.Read(c.written).substr(0, 5), "%PDF-");
        if (*c.held != 0) {
            EXPECT_EQ(folder.Read(c.held), "taken");
        }
        // The window now names the file instead; the second Enter wrote nothing more.
        EXPECT_TRUE(HasColour(saved, Yellow, 172, 320, 472, 352));
        EXPECT_FALSE(HasColour(saved, Yellow, 172, 352, 472, 368));
        int pages = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path))
            pages += entry.path().filename().string().rfind("ethnosim-page-", 0) == 0;
        EXPECT_EQ(pages, *c.held != 0 ? 2 : 1);
    }
    EXPECT_NE(offers[0], offers[1]) << "each offers the name that is free";
}

// The window's messages are wrapped at blanks over its three lines, a word wider than a
// line where the line is full; what does not fit below is marked "..." on the last line.
TEST(PrintWindowLinesTest, MessagesAreWrappedOverTheWindowsLines) {
    ResetScreenAndKeys();
    ScreenState screen;
    ASSERT_TRUE(LoadFont(screen.font, screen.fontFiles, "Sserif12.fnt", true));
    const std::string reason = "ethnosim-pdf.so: not found beside the program nor in /usr/local/lib/ethnosim";
    using Lines = std::vector<std::string>;
    struct Case {
        Lines messages, lines;
    };
    // clang-format off
    const Case cases[] = {
        {{"Graphics printed.", "Saved as plot.pdf"}, {"Graphics printed.", "Saved as plot.pdf"}},
        {{"Could not write plot.pdf", reason},
         {"Could not write plot.pdf", "ethnosim-pdf.so: not found beside the", "program nor in /usr/local/lib/ethnosim"}},
        {{std::string(60, 'w')}, {std::string(27, 'w'), std::string(27, 'w'), std::string(6, 'w')}},
        {{"No printer: /dev/lp0", reason + " " + reason},
         {"No printer: /dev/lp0", "ethnosim-pdf.so: not found beside the", "program nor in /usr/local/lib/ethnosim..."}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Lines lines = PrintWindowLines(screen.font, c.messages);
        for (const std::string& line : lines) EXPECT_LE(TextWidth(screen.font, line), 300) << line;
        EXPECT_EQ(lines, c.lines);
    }
    ResetScreenAndKeys();
}

TEST_F(PrintCommandTest, PrinterThatCannotBeWrittenIsRuntimeError160) {
    ProgramResult result = Run("F8 F10", "/dev/full");
    EXPECT_EQ(result.status, 160);
    EXPECT_NE(result.errors.find("Runtime error 160 at write /dev/full"), std::string::npos) << result.errors;
}

}  // namespace
