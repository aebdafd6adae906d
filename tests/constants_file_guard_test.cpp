// No output of the program writes over the constants file: the --csv file, the printer
// target and the key script's pictures are refused when they are New_Mod.cf, however
// they name it, and the file is left as it was.
#include "platform/files/constants_file_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "constants/constants_file_parser.h"
#include "test_support.h"

namespace {

TEST(ConstantsFileGuardTest, GuardsTheFileThatTheReaderReads) {
    EXPECT_STREQ(GuardedConstantsFileName, ConstantsFileName);
}

TEST(ConstantsFileGuardTest, AnOutputThatIsTheConstantsFileIsRefusedAndTheFileKept) {
    const std::string model = "- a model of no ethnos\r\n";
    const std::string reason = ": it is the constants file New_Mod.cf\n";
    struct Case {
        std::string arguments;  // with DIR for the scratch directory
        int status;
        std::string errors;  // standard error
    };
    // clang-format off
    const Case cases[] = {
        {"--time-scale 1 --csv New_Mod.cf", 1, "ethnosim: cannot write the CSV to New_Mod.cf" + reason},
        {"--time-scale 1 --csv NEW_MOD.CF", 1, "ethnosim: cannot write the CSV to NEW_MOD.CF" + reason},
        {"--time-scale 1 --csv ./sub/../new_mod.cf", 1, "ethnosim: cannot write the CSV to ./sub/../new_mod.cf" + reason},
        {"--time-scale 1 --csv DIR/New_Mod.cf", 1, "ethnosim: cannot write the CSV to DIR/New_Mod.cf" + reason},
        {"--time-scale 1 --csv hard.csv", 1, "ethnosim: cannot write the CSV to hard.csv" + reason},
        {"--time-scale 1 --csv soft.csv", 1, "ethnosim: cannot write the CSV to soft.csv" + reason},
        {"--time-scale 1 --csv sub/New_Mod.cf", 0, ""},  // a file of that name in another folder is another file
        {"--headless --printer New_Mod.cf --keys F10", 1, "ethnosim: cannot print to New_Mod.cf" + reason},
        {"--headless --printer soft.png --keys F10", 1, "ethnosim: cannot print to soft.png" + reason},
        {"--headless --keys 'shot:New_Mod.cf F10'", 1, "ethnosim: could not write the picture New_Mod.cf" + reason},
        {"--headless --keys 'page:new_mod.CF F10'", 1, "ethnosim: could not write the picture new_mod.CF" + reason},
        {"--headless --keys 'shot:hard.csv F10'", 1, "ethnosim: could not write the picture hard.csv" + reason},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ScratchDirectory scratch;
        scratch.Write("New_Mod.cf", model);
        std::filesystem::create_directory(scratch.path + "/sub");
        ASSERT_EQ(link((scratch.path + "/New_Mod.cf").c_str(), (scratch.path + "/hard.csv").c_str()), 0);
        ASSERT_EQ(symlink("New_Mod.cf", (scratch.path + "/soft.csv").c_str()), 0);
        ASSERT_EQ(symlink("New_Mod.cf", (scratch.path + "/soft.png").c_str()), 0);
        std::string arguments = c.arguments, errors = c.errors;
        for (std::string* text : {&arguments, &errors}) {
            const size_t at = text->find("DIR");
            if (at != std::string::npos) text->replace(at, 3, scratch.path);
        }
        const ProgramResult result = RunEthnosim(scratch.path, arguments);
        EXPECT_EQ(result.status, c.status) << result.errors;
        EXPECT_EQ(result.errors, errors);
        EXPECT_TRUE(scratch.Read("New_Mod.cf") == model) << "New_Mod.cf was changed";
    }
}

}  // namespace
