// The real SDL window under a virtual X server: it shows what the headless screen holds,
// scaled by a whole factor (the help window at start-up, then the plot that F2 typed
// into it draws), and F10 typed into it ends the program with status 0.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

bool HaveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// A window dump in the X window dump format: a big-endian header, colour entries, pixels.
struct WindowDump {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB

    bool Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string bytes = text.str();
        auto field = [&](int index) -> uint32_t {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * index;
            return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        };
        if (bytes.size() < 100) return false;
        const uint32_t headerSize = field(0), byteOrder = field(7), bitsPerPixel = field(11);
        const uint32_t bytesPerLine = field(12), colours = field(19);
        width = static_cast<int>(field(4));
        height = static_cast<int>(field(5));
        const uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16);
        if (bitsPerPixel != 32) return false;
        const size_t start = headerSize + static_cast<size_t>(colours) * 12;
        if (bytes.size() < start + static_cast<size_t>(bytesPerLine) * height) return false;
        auto channel = [](uint32_t value, uint32_t mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
            return (value >> shift) & 0xFF;
        };
        pixels.resize(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + start +
                                static_cast<size_t>(y) * bytesPerLine + 4 * x;
                const uint32_t value = byteOrder == 0 ? (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) |
                                                            (uint32_t{p[1]} << 8) | p[0]
                                                      : (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                                            (uint32_t{p[2]} << 8) | p[3];
                pixels[static_cast<size_t>(y) * width + x] = (channel(value, redMask) << 16) |
                                                             (channel(value, greenMask) << 8) |
                                                             channel(value, blueMask);
            }
        }
        return true;
    }
};

void ExpectSameScreen(const WindowDump& dump, const Picture& expected, const char* what) {
    const int scale = dump.width / 640;
    ASSERT_GE(scale, 1) << what;
    ASSERT_EQ(dump.width, 640 * scale) << what;
    ASSERT_EQ(dump.height, 480 * scale) << what;
    for (int y = 0; y < dump.height; ++y) {
        for (int x = 0; x < dump.width; ++x) {
            ASSERT_EQ(dump.pixels[static_cast<size_t>(y) * dump.width + x], expected.At(x / scale, y / scale))
                << what << ": window pixel " << x << ", " << y;
        }
    }
}

bool HaveWindowTools() {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
        if (!HaveTool(tool)) return false;
    }
    return true;
}

// One script drives a session: a private X server, the program in a window started with
// `arguments`, then `steps` (shell lines that may use $window, e.g. "type F2" or
// "dump plot"), and finally F10; the program's status ends up in status.txt. Xvfb picks
// a free display number and writes it to display.txt.
void RunWindowSession(const ScratchDirectory& scratch, const std::string& arguments, const std::string& steps) {
    const std::string script =
        "cd " + Quoted(scratch.path) +
        "\n"
        "type() { xdotool windowfocus --sync \"$window\" key \"$1\"; sleep 0.5; }\n"
        "dump() { xwd -silent -id \"$window\" -out \"$1.xwd\"; }\n"
        "Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>display.txt >xvfb.log 2>&1 &\n"
        "server=$!\n"
        "for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done\n"
        "export DISPLAY=:$(head -n 1 display.txt)\n"
        "for i in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done\n"
        "timeout 30 " +
        Quoted(ETHNOSIM_BINARY) + " " + arguments +
        " </dev/null >program.log 2>&1 &\n"
        "program=$!\n"
        "window=$(timeout 20 xdotool search --sync --onlyvisible --name '^ethnosim$' | head -n 1)\n"
        "sleep 1\n" +
        steps +
        "xdotool windowfocus --sync \"$window\" key F10\n"
        "wait $program; echo \"status $?\" >status.txt\n"
        "kill $server 2>/dev/null\n"
        "wait 2>/dev/null\n";
    scratch.Write("session.sh", script);
    std::system(("bash " + Quoted(scratch.path + "/session.sh")).c_str());
}

void ExpectWindowShows(const ScratchDirectory& scratch, const std::string& dumpName, const std::string& shotName) {
    WindowDump dump;
    ASSERT_TRUE(dump.Read(scratch.path + "/" + dumpName + ".xwd")) << "no window dump " << dumpName;
    Picture expected;
    ASSERT_TRUE(expected.Read(scratch.path + "/" + shotName)) << shotName;
    ExpectSameScreen(dump, expected, dumpName.c_str());
}

TEST(WindowTest, WindowShowsTheHeadlessScreenScaledAndF10Exits) {
    if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf",
                  "Ethnoses: m 1\r\nPassionarians: P 1\r\nSubpassionarians: S 2\r\n"
                  "Reference: n0 1\r\n");
    ProgramResult headless = RunEthnosim(scratch.path, "--headless --keys 'shot:help.png F2 shot:plot.png F10'");
    ASSERT_EQ(headless.status, 0) << headless.errors;
    RunWindowSession(scratch, "", "dump help\ntype F2\ndump plot\n");
    EXPECT_EQ(scratch.Read("status.txt"), "status 0\n") << scratch.Read("program.log");
    ExpectWindowShows(scratch, "help", "help.png");
    ExpectWindowShows(scratch, "plot", "plot.png");
}

// A new user's session in a fresh folder holding the bundled model and fonts: the first
// ethnos, the legend with State switched off, the replot, a print into a file.
TEST(WindowTest, NewUserPlotsChangesTheLegendReplotsAndPrints) {
    if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    ScratchDirectory scratch;
    const std::string data = std::string(ETHNOSIM_SOURCE_DIR) + "/data/";
    ASSERT_EQ(
        std::system(("cp " + Quoted(data) + "New_Mod.cf " + Quoted(data) + "*.fnt " + Quoted(scratch.path)).c_str()),
        0);
    const std::string keys = "F2 F5 Down Space Enter";
    ProgramResult headless = RunEthnosim(scratch.path, "--headless --printer headless.prn --keys " +
                                                           Quoted(keys + " shot:replot.png F8 F10"));
    ASSERT_EQ(headless.status, 0) << headless.errors;
    RunWindowSession(scratch, "--printer plot.prn",
                     "type F2\ntype F5\ntype Down\ntype space\ntype Return\ndump replot\ntype F8\n");
    EXPECT_EQ(scratch.Read("status.txt"), "status 0\n") << scratch.Read("program.log");
    const std::string stream = scratch.Read("plot.prn");
    EXPECT_EQ(stream.size(), 186894u);
    EXPECT_EQ(stream.substr(0, 13), std::string("\x1b\x41\x08\x1b\x32\x1b\x35\x00\x1b\x2a\x03\xb0\x03", 13));
    EXPECT_EQ(stream, scratch.Read("headless.prn"));
    ExpectWindowShows(scratch, "replot", "replot.png");
}

// Pins in the window: F12 twice pins two runs, and Shift+F12 arrives as a key of its own
// that clears them (F12 with Shift would otherwise pin a third), as the key script's does.
TEST(WindowTest, ShiftF12ClearsThePinsThatF12Made) {
    if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    ScratchDirectory scratch;
    const std::string data = std::string(ETHNOSIM_SOURCE_DIR) + "/data/";
    ASSERT_EQ(
        std::system(("cp " + Quoted(data) + "New_Mod.cf " + Quoted(data) + "*.fnt " + Quoted(scratch.path)).c_str()),
        0);
    ProgramResult headless = RunEthnosim(
        scratch.path, "--headless --keys 'F2 F12 F12 shot:pinned.png Shift+F12 shot:cleared.png F10'");
    ASSERT_EQ(headless.status, 0) << headless.errors;
    RunWindowSession(scratch, "", "type F2\ntype F12\ntype F12\ndump pinned\ntype shift+F12\ndump cleared\n");
    EXPECT_EQ(scratch.Read("status.txt"), "status 0\n") << scratch.Read("program.log");
    ExpectWindowShows(scratch, "pinned", "pinned.png");
    ExpectWindowShows(scratch, "cleared", "cleared.png");
}

// The keys of this round in the window as headless: Delete and Tab in the Constants
// window, S on the bundled model (a new New_Mod.cf in the folder), and the phase plot's
// cursor.
TEST(WindowTest, ConstantsWindowKeysSaveOfTheBundledModelAndThePhaseCursor) {
    if (!HaveWindowTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed";
    ScratchDirectory scratch, headlessFolder;
    const std::string bundled = std::string(ETHNOSIM_SOURCE_DIR) + "/data/New_Mod.cf";
    const std::string model = "--model " + Quoted(bundled);
    const std::string before = SourceFile("data/New_Mod.cf");
    ProgramResult headless = RunEthnosim(
        headlessFolder.path,
        model + " --headless --keys " +
            Quoted("F2 F11 Down Right Down Right Delete Tab Up Right S shot:constants.png Esc P Enter Right "
                   "shot:phase.png F10"));
    ASSERT_EQ(headless.status, 0) << headless.errors;
    RunWindowSession(scratch, model,
                     "type F2\ntype F11\ntype Down\ntype Right\ntype Down\ntype Right\ntype Delete\ntype Tab\n"
                     "type Up\ntype Right\ntype s\ndump constants\ntype Escape\ntype p\ntype Return\ntype Right\n"
                     "dump phase\n");
    EXPECT_EQ(scratch.Read("status.txt"), "status 0\n") << scratch.Read("program.log");
    std::rename((headlessFolder.path + "/constants.png").c_str(), (scratch.path + "/constants.png").c_str());
    std::rename((headlessFolder.path + "/phase.png").c_str(), (scratch.path + "/phase.png").c_str());
    ExpectWindowShows(scratch, "constants", "constants.png");
    ExpectWindowShows(scratch, "phase", "phase.png");
    EXPECT_EQ(SourceFile("data/New_Mod.cf"), before);
    EXPECT_EQ(scratch.Read("New_Mod.cf"), headlessFolder.Read("New_Mod.cf"));
    EXPECT_NE(scratch.Read("New_Mod.cf"), before);
}

}  // namespace
