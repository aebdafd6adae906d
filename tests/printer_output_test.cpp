// The page as a printer stream: the set-up and the framing of every strip byte for byte,
// the strips of every block in page order, the pause and stop keys between strips, and a
// write that fails.
#include "printing/printer_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/keyboard.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "platform/printer/printer_port.h"
#include "printing/printer_page.h"
#include "test_support.h"

namespace {

// The standard page: 944 dots a line (B0 03), 98 strips down to rows 1552..1567.
constexpr int LineBytes = 944;
constexpr int StripCount = 98;
const std::string SetUpBytes("\x1B\x41\x08\x1B\x32\x1B\x35\x00", 8);
const std::string PassHeader("\x1B\x2A\x03\xB0\x03", 5);
const std::string BetweenPasses("\x1B\x4A\x02\x0D", 4);
const std::string AfterStrip("\x1B\x6A\x02\x0D\x0A", 5);
const size_t StripBytes = 2 * (PassHeader.size() + LineBytes) + BetweenPasses.size() + AfterStrip.size();

// The column bytes of one strip as they were sent.
struct SentStrip {
    std::string evenRows, oddRows;
};

// The bytes around the strips of one dialect.
struct Framing {
    std::string setUp, passHeader, betweenPasses, afterStrip, end;
    size_t StripBytes() const { return 2 * (passHeader.size() + LineBytes) + betweenPasses.size() + afterStrip.size(); }
};
const Framing ClassicFraming = {SetUpBytes, PassHeader, BetweenPasses, AfterStrip, ""};
// ESC U 1; ESC * 1 (120 dots per inch); ESC 3 2, CR LF; ESC 3 22, CR LF; ESC 2, ESC U 0.
const Framing EscpFraming = {"\x1BU\x01", "\x1B*\x01\xB0\x03",
                             "\x1B"
                             "3\x02\r\n",
                             "\x1B"
                             "3\x16\r\n",
                             "\x1B"
                             "2\x1BU" +
                                 std::string(1, '\0')};

// Splits a stream into its strips; every framing byte is checked on the way.
std::vector<SentStrip> SplitStrips(const std::string& stream, const Framing& framing = ClassicFraming) {
    const size_t stripBytes = framing.StripBytes();
    std::vector<SentStrip> strips;
    EXPECT_EQ(stream.substr(0, framing.setUp.size()), framing.setUp);
    EXPECT_GE(stream.size(), framing.setUp.size() + framing.end.size());
    EXPECT_EQ(stream.substr(stream.size() - framing.end.size()), framing.end) << "the end of the page";
    size_t at = framing.setUp.size();
    const size_t stripsEnd = stream.size() - framing.end.size();
    EXPECT_EQ((stripsEnd - at) % stripBytes, 0u) << "a strip is cut short";
    while (at + stripBytes <= stripsEnd) {
        const size_t strip = strips.size();
        auto take = [&](const std::string& expected, const char* what) {
            EXPECT_EQ(stream.substr(at, expected.size()), expected) << what << " of strip " << strip;
            at += expected.size();
        };
        SentStrip sent;
        take(framing.passHeader, "first pass header");
        sent.evenRows = stream.substr(at, LineBytes);
        at += LineBytes;
        take(framing.betweenPasses, "feed between passes");
        take(framing.passHeader, "second pass header");
        sent.oddRows = stream.substr(at, LineBytes);
        at += LineBytes;
        take(framing.afterStrip, "feed after the strip");
        strips.push_back(sent);
    }
    return strips;
}

class PrinterOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUpStandardPage(page);
        DropKeyScript();
        ClearKeyQueue();
        OpenPrinterPort(scratch.path + "/plot.prn");
        ASSERT_TRUE(PrinterPortOpen());
    }
    void TearDown() override {
        ClosePrinterPort();
        DropKeyScript();
        ClearKeyQueue();
    }
    static void UseKeys(const std::string& script) {
        std::string error;
        ASSERT_TRUE(LoadKeyScript(script, error)) << error;
    }
    std::string Printed() const { return scratch.Read("plot.prn"); }
    // The whole page printed without a key, in its strips: 98 of them, 186,894 bytes.
    std::vector<SentStrip> PrintWholePage() const {
        UseKeys("");
        PrintPage(page, dialect);
        const std::string printed = Printed();
        EXPECT_EQ(printed.size(), 186894u);
        std::vector<SentStrip> strips = SplitStrips(printed);
        EXPECT_EQ(strips.size(), static_cast<size_t>(StripCount));
        return strips;
    }
    ScratchDirectory scratch;
    PrinterPage page;
    PrinterDialect dialect = DefaultPrinterDialect;  // what the prints of a test send in
};

TEST_F(PrinterOutputTest, StreamBeginsWithTheSetUpAndBothPassesOfTheFirstStrip) {
    PutPagePixel(page, 7, 2, 1);     // row 2: even rows, bit 6
    PutPagePixel(page, 943, 14, 1);  // row 14: even rows, bit 0, the last column
    PutPagePixel(page, 5, 5, 1);     // row 5: odd rows, bit 5
    PutPagePixel(page, 1, 15, 1);    // row 15: odd rows, bit 0
    UseKeys("");
    PrintPage(page, dialect);

    std::string evenRows(LineBytes, '\0'), oddRows(LineBytes, '\0');
    evenRows[7] = '\x40';
    evenRows[943] = '\x01';
    oddRows[5] = '\x20';
    oddRows[1] = '\x01';
    const std::string expected = std::string("\x1B\x41\x08\x1B\x32\x1B\x35\x00\x1B\x2A\x03\xB0\x03", 13) + evenRows +
                                 std::string("\x1B\x4A\x02\x0D\x1B\x2A\x03\xB0\x03", 9) + oddRows +
                                 std::string("\x1B\x6A\x02\x0D\x0A", 5);
    const std::string printed = Printed();
    ASSERT_GE(printed.size(), expected.size());
    EXPECT_EQ(printed.substr(0, expected.size()), expected);
}

// The column bytes of a line that are not blank, as (column, byte) pairs.
std::vector<std::pair<int, int>> InkedBytes(const std::string& line) {
    std::vector<std::pair<int, int>> inked;
    for (size_t x = 0; x < line.size(); ++x) {
        if (line[x] != '\0') inked.push_back({static_cast<int>(x), static_cast<uint8_t>(line[x])});
    }
    return inked;
}

// One dot in every strip, in a different row and column each, shows that the strips go
// out in page order across the blocks (17 from each of blocks 0..4, 13 from block 5, the
// last one down to row 1559, the full-page window's bottom) and nothing follows the last.
TEST_F(PrinterOutputTest, WholePageIsNinetyEightStripsInPageOrder) {
    auto rowInStrip = [](int s) { return 1 + s % 7; };  // never row 0, which is not drawn
    for (int s = 0; s < StripCount; ++s) {
        PutPagePixel(page, static_cast<int16_t>(s + 1), static_cast<int16_t>(16 * s + rowInStrip(s)), 1);
    }
    const std::vector<SentStrip> strips = PrintWholePage();
    using Inked = std::vector<std::pair<int, int>>;
    for (int s = 0; s < static_cast<int>(strips.size()); ++s) {
        const int q = rowInStrip(s);
        const Inked dot = {{s + 1, 0x80 >> (q / 2)}};
        EXPECT_EQ(InkedBytes(strips[s].evenRows), q % 2 == 0 ? dot : Inked{}) << "strip " << s;
        EXPECT_EQ(InkedBytes(strips[s].oddRows), q % 2 == 1 ? dot : Inked{}) << "strip " << s;
    }
}

// The escp dialect sends the same strips, line for line, in standard ESC/P commands, and
// ends the page (also one stopped by Esc) with the usual line spacing and both directions.
TEST_F(PrinterOutputTest, EscpDialectSendsTheSameStripsInStandardCommands) {
    for (int s = 0; s < StripCount; ++s) {
        PutPagePixel(page, static_cast<int16_t>(3 * s + 1), static_cast<int16_t>(16 * s + 1 + s % 15), 1);
    }
    const std::vector<SentStrip> classic = PrintWholePage();
    std::remove((scratch.path + "/plot.prn").c_str());
    OpenPrinterPort(scratch.path + "/plot.prn");
    dialect = PrinterDialect::Escp;
    UseKeys("");
    PrintPage(page, dialect);
    const std::string escp = Printed();
    EXPECT_EQ(escp.size(), EscpFraming.setUp.size() + StripCount * EscpFraming.StripBytes() + EscpFraming.end.size());
    const std::vector<SentStrip> strips = SplitStrips(escp, EscpFraming);
    ASSERT_EQ(strips.size(), classic.size());
    for (size_t s = 0; s < strips.size(); ++s) {
        EXPECT_EQ(strips[s].evenRows, classic[s].evenRows) << "strip " << s;
        EXPECT_EQ(strips[s].oddRows, classic[s].oddRows) << "strip " << s;
    }

    std::remove((scratch.path + "/plot.prn").c_str());
    OpenPrinterPort(scratch.path + "/plot.prn");
    UseKeys("after:1 Esc");
    PrintPage(page, dialect);
    EXPECT_EQ(SplitStrips(Printed(), EscpFraming).size(), 2u);
}

TEST_F(PrinterOutputTest, EmptyPageIsPrintedInFull) {
    const std::vector<SentStrip> strips = PrintWholePage();
    for (size_t s = 0; s < strips.size(); ++s) {
        EXPECT_TRUE(InkedBytes(strips[s].evenRows).empty()) << "strip " << s;
        EXPECT_TRUE(InkedBytes(strips[s].oddRows).empty()) << "strip " << s;
    }
}

// Keys are tested once after every strip, so "after:N" lets N strips pass before the key
// counts and the key is read after strip N + 1.
TEST_F(PrinterOutputTest, EscStopsAfterTheStripAndSpaceOnlyPauses) {
    struct Case {
        const char* keys;
        int strips;
    };
    // clang-format off
    const Case cases[] = {
        {"after:0 Esc", 1},
        {"after:16 Esc", 17},               // the last strip of block 0
        {"after:97 Esc", StripCount},       // read after the last strip: nothing more follows
        {"after:2 x after:3 Esc", 7},       // other keys are read and ignored
        {"after:3 F10", StripCount},        // so are extended keys, both of their bytes
        {"after:1 Space Esc", StripCount},  // the Esc only ends the pause
        {"after:1 Space x after:0 Esc", 3}, // printing goes on after the pause
    };
    // clang-format on
    for (const Case& c : cases) {
        OpenPrinterPort(scratch.path + "/keys.prn");
        UseKeys(c.keys);
        PrintPage(page, dialect);
        ClosePrinterPort();
        const std::string printed = scratch.Read("keys.prn");
        std::remove((scratch.path + "/keys.prn").c_str());
        EXPECT_EQ(printed.size(), SetUpBytes.size() + c.strips * StripBytes) << c.keys;
        EXPECT_EQ(SplitStrips(printed).size(), static_cast<size_t>(c.strips)) << c.keys;
        EXPECT_FALSE(KeyQueued()) << c.keys << ": every key was read";
    }
}

// The pause is a real wait for a key: with none to come, the used-up script ends the
// program there, and the strips sent before it have already reached the printer.
TEST_F(PrinterOutputTest, PauseWaitsForAKeyWithTheStripsAlreadySent) {
    UseKeys("after:1 Space");
    EXPECT_EXIT(
        PrintPage(page, dialect), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
        "key script ended");
    EXPECT_EQ(Printed().size(), SetUpBytes.size() + 2 * StripBytes);
}

// A printer that stops taking bytes leaves a write waiting; the key test goes on while it
// waits, so Esc still stops the print. The printer is a pipe that holds one page of
// memory and that nobody reads: the page stops being sent after two strips. In a child
// with an alarm, so a write that waits for ever fails the test rather than hanging it.
TEST_F(PrinterOutputTest, EscStopsAPrintThatThePrinterNoLongerTakes) {
    EXPECT_EXIT(
        {
            alarm(60);
            int ends[2];
            if (pipe(ends) != 0 || fcntl(ends[1], F_SETPIPE_SZ, 4096) < 0) std::exit(1);
            OpenPrinterPort("/proc/self/fd/" + std::to_string(ends[1]));
            UseKeys("after:5 Esc");
            PrintPage(page, dialect);
            std::exit(PrinterPortOpen() && !KeyQueued() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(PrinterOutputTest, WriteThatFailsIsRuntimeError160) {
    OpenPrinterPort("/dev/full");
    ASSERT_TRUE(PrinterPortOpen());
    UseKeys("");
    EXPECT_EXIT(PrintPage(page, dialect), ::testing::ExitedWithCode(160),
                "^Runtime error 160 at write /dev/full: No space left on device\n$");
}

}  // namespace
