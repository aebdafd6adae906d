// The program as a user starts it: the start-up screen, the command keys, the exit
// statuses and the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

TEST(ProgramTest, StartScreenIsBackgroundGreyAroundTheHelpWindowAndF10Exits) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    ProgramResult result = RunEthnosim(scratch.path, "--headless --keys 'shot:start.png F10'");
    ASSERT_EQ(result.status, 0) << result.errors;
    Picture picture;
    ASSERT_TRUE(picture.Read(scratch.path + "/start.png"));
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool help = x >= 70 && x <= 70 + 384 + 14 && y >= 80 && y <= 80 + 262 + 14;
            if (!help) {
                ASSERT_EQ(picture.At(x, y), 0xA2A2A2u) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(ProgramTest, CommandKeyWaitIgnoresCharactersAndOtherExtendedKeys) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    // Esc returns the previous command, still 0; letters, the semicolon (code 59, F1's
    // scan code) and arrows are no commands.
    ProgramResult result = RunEthnosim(scratch.path, "--headless --keys 'Esc a ; D Left Home F10'");
    EXPECT_EQ(result.status, 0) << result.errors;
}

TEST(ProgramTest, UsedUpKeyScriptEndsWithStatusFour) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    ProgramResult result = RunEthnosim(scratch.path, "--headless --keys Esc");
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.errors, "key script ended\n");
}

// --headless alone has no key to read: its first key wait ends it as a used-up script
// does, and says where the keys of --headless come from.
TEST(ProgramTest, HeadlessWithoutKeysSaysThatItNeedsAKeyScript) {
    ScratchDirectory scratch;
    scratch.Write("New_Mod.cf", "");
    ProgramResult result = RunEthnosim(scratch.path, "--headless");
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.errors, "key script ended (--headless reads its keys from --keys SCRIPT)\n");
    scratch.Write("New_Mod.cf", "bad line\r\n");  // the wait after the reports is the first
    result = RunEthnosim(scratch.path, "--headless");
    EXPECT_EQ(result.status, 4);
    EXPECT_EQ(result.errors, "key script ended (--headless reads its keys from --keys SCRIPT)\n");
    EXPECT_EQ(result.output, "Line No 1: Symbol \":\" not found\n");
}

// A picture that cannot be written ends the program with status 1 and the reason, and
// leaves no file behind, neither the picture nor a part of it. A file size limit stands
// in for a full disk.
TEST(ProgramTest, PictureThatCannotBeWrittenEndsTheProgram) {
    const std::string fullDisk = "sh -c 'trap \"\" XFSZ; exec prlimit --fsize=200 \"$0\" \"$@\"'";
    struct Case {
        const char* picture;
        std::string launcher;
        const char* reason;
    };
    const Case cases[] = {
        {"shot:/dev/full", "", "not a regular file"},
        {"shot:missing/start.png", "", "No such file or directory"},
        {"page:missing/page.png", "", "No such file or directory"},
        {"shot:start.png", fullDisk, "File too large"},
        {"page:page.png", fullDisk, "File too large"},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", "");
        const ProgramResult result = RunEthnosim(scratch.path,
                                                 "--headless --keys " + Quoted(std::string(c.picture) + " F10"),
                                                 c.launcher);
        EXPECT_EQ(result.status, 1) << c.picture;
        const std::string file = std::string(c.picture).substr(5);
        EXPECT_EQ(result.errors, "ethnosim: could not write the picture " + file + ": " + c.reason + "\n") << c.picture;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path)) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"New_Mod.cf"}) << c.picture;
    }
}

TEST(ProgramTest, MissingConstantsFileIsRuntimeErrorTwo) {
    ScratchDirectory scratch;
    ProgramResult result = RunEthnosim(scratch.path, "--headless --keys F10");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("Runtime error 2 at open New_Mod.cf"), std::string::npos) << result.errors;
}

// A new user who starts the program where there is no model is told, after the run-time
// error report, where New_Mod.cf was looked for and which file to copy there to start
// on the bundled model; doing so starts it.
TEST(ProgramTest, MissingConstantsFileSaysWhereItWasLookedForAndHowToStart) {
    const std::string bundled = std::string(ETHNOSIM_SOURCE_DIR) + "/data/New_Mod.cf";
    ScratchDirectory scratch;
    const std::string folder = std::filesystem::canonical(scratch.path).string();
    const std::string expected =
        "Runtime error 2 at open New_Mod.cf: file not found\n"
        "ethnosim: New_Mod.cf is looked for in the current directory, " +
        folder + "; to start on the bundled model, copy " + bundled + " into it\n";
    for (const char* mode : {"--headless --keys F10", "--csv -"}) {
        const ProgramResult result = RunEthnosim(scratch.path, mode);
        EXPECT_EQ(result.status, 2) << mode;
        EXPECT_EQ(result.errors, expected) << mode;
        EXPECT_EQ(result.output, "") << mode;
    }
    std::filesystem::copy_file(bundled, folder + "/New_Mod.cf");
    const ProgramResult started = RunEthnosim(scratch.path, "--headless --keys F10");
    EXPECT_EQ(started.status, 0) << started.errors;

    // The folder's name as the system holds it (UTF-8), but no control character of it.
    const std::string named = scratch.path + "/model\x1b[2J-\xD0\xBC\xD0\xBE\xD0\xB4";
    std::filesystem::create_directory(named);
    const ProgramResult elsewhere = RunEthnosim(named, "--csv -");
    EXPECT_EQ(elsewhere.status, 2);
    EXPECT_NE(elsewhere.errors.find("current directory, " + folder + "/model?[2J-\xD0\xBC\xD0\xBE\xD0\xB4; to start"),
              std::string::npos)
        << elsewhere.errors;
}

TEST(ProgramTest, CommandLineMistakesGiveTheUsageAndStatusOne) {
    ScratchDirectory scratch;
    for (const char* arguments :
         {"--bogus", "--keys", "--time-scale 0", "--time-scale 70000", "--time-scale 12a", "--keys after:x"}) {
        ProgramResult result = RunEthnosim(scratch.path, arguments);
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_FALSE(result.errors.empty()) << arguments;
    }
    EXPECT_NE(RunEthnosim(scratch.path, "--bogus").errors.find("usage: ethnosim"), std::string::npos);
}

TEST(ProgramTest, HelpListsTheOptions) {
    ScratchDirectory scratch;
    ProgramResult result = RunEthnosim(scratch.path, "--help");
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--headless", "--keys", "--printer", "--csv", "--time-scale", "--version", "--set",
                               "--sweep", "--jobs", "--every", "--printer-dialect", "--model"}) {
        EXPECT_NE(result.output.find(option), std::string::npos) << option;
    }
    EXPECT_NE(result.output.find("used up, the program ends with status 4"), std::string::npos) << result.output;
}

TEST(ProgramTest, HelpAndVersionThatCannotBeWrittenGiveStatusOne) {
    ScratchDirectory scratch;
    for (const char* output : {">/dev/full", ">&-"}) {
        const std::string launcher = std::string("sh -c 'exec \"$0\" \"$@\" ") + output + "'";
        for (const char* option : {"--help", "--version"}) {
            const ProgramResult result = RunEthnosim(scratch.path, option, launcher);
            EXPECT_EQ(result.status, 1) << option << " " << output;
            EXPECT_EQ(result.errors.rfind("ethnosim: cannot write to standard output: ", 0), 0u)
                << option << " " << output << ": " << result.errors;
        }
    }
}

// The command line's bytes reach standard error as the bytes of New_Mod.cf reach the
// console: codes 128..255 as their code page 866 letters (0x9B, which a terminal takes
// for CSI, is the letter Ye-ru), control characters as "?", whichever message quotes them.
TEST(ProgramTest, CommandLineTextIsShownAsTheConsoleShowsTheFile) {
    const std::string yeru = "\xD0\xAB";  // U+042B, code 0x9B of code page 866, in UTF-8
    const std::string csiSetting = Quoted(
        "KPii=\x9b"
        "31m 1");
    struct Case {
        std::string arguments;
        std::string firstLine;  // of standard error
    };
    const Case cases[] = {
        // Reported after the file is read: in the window's start-up and in --csv.
        {"--headless --keys F10 --set " + csiSetting,
         "ethnosim: --set KPii=" + yeru + "31m 1: '" + yeru + "31m' is not a number"},
        {"--csv - --set " + csiSetting, "ethnosim: --set KPii=" + yeru + "31m 1: '" + yeru + "31m' is not a number"},
        // Refused with the command line.
        {"--set " + Quoted("KPii=\x1b[2J\x07 1"), "ethnosim: --set 'KPii=?[2J? 1' holds a control character"},
        {"--csv - --sweep " + Quoted("\x9bx=1:2:3"),
         "ethnosim: --sweep " + yeru + "x=1:2:3: no constant '" + yeru + "x'"},
        {Quoted("--bogus\x1b\x9b"), "ethnosim: unknown option '--bogus?" + yeru + "'"},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", "");
        const ProgramResult result = RunEthnosim(scratch.path, c.arguments);
        EXPECT_EQ(result.status, 1) << c.arguments;
        EXPECT_EQ(result.errors.substr(0, result.errors.find('\n')).substr(0, c.firstLine.size()), c.firstLine)
            << c.arguments;
        for (char byte : result.errors) {
            const auto code = static_cast<unsigned char>(byte);
            EXPECT_TRUE((code >= 32 || byte == '\n') && code != 127 && code != 0x9B)
                << c.arguments << ": byte " << int(code) << " in " << result.errors;
        }
    }
}

TEST(ProgramTest, WindowThatCannotOpenSaysWhatToDo) {
    ScratchDirectory scratch;
    ProgramResult result = RunEthnosim(scratch.path, "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("set DISPLAY or use --headless"), std::string::npos) << result.errors;
}

}  // namespace
