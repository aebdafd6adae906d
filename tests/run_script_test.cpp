// ./run, the command that starts the program for a user: its standard output carries the
// program's output alone, whatever the set-up around it says.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "test_support.h"

namespace {

const std::string Root = ETHNOSIM_SOURCE_DIR;

// ./run builds into build/ of the tree; where that build is not there, the test would
// make it, which is not its job.
bool TreeBuildIsThere() {
    struct stat info {};
    return stat((Root + "/build/ethnosim").c_str(), &info) == 0;
}

TEST(RunScriptTest, SetUpLinesGoToStandardErrorAndTheOutputIsTheProgramsAlone) {
    if (!TreeBuildIsThere()) GTEST_SKIP() << "no build in " << Root << "/build";
    ScratchDirectory folder;
    const std::string withoutDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY";

    // No display and no arguments: the pictures instead of a window, said on standard error.
    const ProgramResult pictures = RunBuiltProgram(Root + "/run", folder.path, "", withoutDisplay);
    EXPECT_EQ(pictures.status, 0) << pictures.errors;
    EXPECT_EQ(pictures.output, "");
    EXPECT_NE(pictures.errors.find("No display here, so no window"), std::string::npos) << pictures.errors;

    // A --csv run through ./run writes the very bytes of the program; the model line goes
    // to standard error.
    const ProgramResult viaRun = RunBuiltProgram(Root + "/run", folder.path, "--csv - --time-scale 7", withoutDisplay);
    const ProgramResult direct = RunEthnosim(folder.path, "--model " + Quoted(Root + "/data/New_Mod.cf") +
                                                              " --csv - --time-scale 7");
    ASSERT_EQ(direct.status, 0) << direct.errors;
    EXPECT_EQ(viaRun.status, 0) << viaRun.errors;
    EXPECT_EQ(viaRun.output, direct.output);
    EXPECT_NE(viaRun.errors.find("ethnosim: the bundled model"), std::string::npos) << viaRun.errors;
}

}  // namespace
