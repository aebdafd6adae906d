// --model: the model read from a file of another folder, while the program works in the
// current one (its pictures, CSV and printer files go there).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "constants/model_location.h"
#include "test_support.h"

namespace {

// One ethnos whose P stays at 7, held by an equal loss.
constexpr const char* OneEthnos =
    "Ethnoses: m 1\r\nLoss of P: KPe 0.005\r\nPassionarians: P 7\r\nReference at 0: n0 1\r\n";

// The one split of a model's path, which the program's --model and the Python module's
// read_model() share.
TEST(ModelPathTest, PathIsSplitIntoTheFolderAndTheNameLookedUpThere) {
    const struct {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"New_Mod.cf", ".", "New_Mod.cf"},
        {"/New_Mod.cf", "/", "New_Mod.cf"},
        {"models/one.cf", "models", "one.cf"},
        {"/a/b/c.cf", "/a/b", "c.cf"},
        {"models/", "models", ""},  // a folder: no name
        {"/", "/", ""},
    };
    for (const auto& c : cases) {
        const ModelLocation parts = SplitModelPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
    }
}

class ModelFileTest : public ::testing::Test {
protected:
    ScratchDirectory work;    // where the program runs
    ScratchDirectory models;  // where the model is
};

TEST_F(ModelFileTest, ModelOfAnotherFolderIsReadAndTheOutputStaysInTheCurrentOne) {
    models.Write("one.cf", OneEthnos);
    ProgramResult result = RunEthnosim(work.path,
                                       "--csv out.csv --every 4000 --model " + Quoted(models.path + "/one.cf"));
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string csv = work.Read("out.csv");
    EXPECT_EQ(csv.rfind("t,P1,S1,M1,O1,T1,C1,L1,I1\n0,7,", 0), 0u) << csv;
    struct stat info {};
    EXPECT_NE(stat((models.path + "/out.csv").c_str(), &info), 0);
}

TEST_F(ModelFileTest, NameIsLookedUpInItsFolderWithoutRegardToCase) {
    models.Write("NEW_MOD.CF", OneEthnos);
    ProgramResult result = RunEthnosim(work.path,
                                       "--csv - --every 4000 --model " + Quoted(models.path + "/New_Mod.cf"));
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output.rfind("t,P1,S1,M1,O1,T1,C1,L1,I1\n0,7,", 0), 0u) << result.output;
}

TEST_F(ModelFileTest, MissingModelFileIsRuntimeErrorTwoThatNamesIt) {
    ProgramResult result = RunEthnosim(work.path, "--csv - --model " + Quoted(models.path + "/none.cf"));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("Runtime error 2 at open " + models.path + "/none.cf"), std::string::npos)
        << result.errors;
}

TEST_F(ModelFileTest, ConstantEditorEditsTheModelFileAndItIsReadAgain) {
    models.Write("one.cf", OneEthnos);
    // e.exe of the current directory rewrites the file it is given: P 7 becomes P 15.
    work.Write("e.exe",
               "#!/bin/sh\nprintf 'Ethnoses: m 1\\r\\nLoss of P: KPe 0.005\\r\\nPassionarians: P 15\\r\\n"
               "Reference at 0: n0 1\\r\\n' > \"$1\"\n");
    ASSERT_EQ(chmod((work.path + "/e.exe").c_str(), 0755), 0);
    ProgramResult result = RunEthnosim(work.path, "--headless --keys " + Quoted("F9 shot:plot.png F10") + " --model " +
                                                      Quoted(models.path + "/one.cf"));
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(models.Read("one.cf").find("P 15"), std::string::npos);
    Picture plot;
    ASSERT_TRUE(plot.Read(work.path + "/plot.png"));
    // The result window's client area starts at (22, 60); 14 pixels a unit at Scale Y 70.
    EXPECT_EQ(plot.At(22 + 300, 60 + 350 - 15 * 14), 0xFFFFFFu);  // P of the edited file
}

// The file --model names is the constants file: no output may write it, under any name.
TEST_F(ModelFileTest, OutputsThatAreTheModelFileAreRefused) {
    models.Write("one.cf", OneEthnos);
    const std::string model = Quoted(models.path + "/one.cf");
    for (const std::string& output :
         {"--csv " + model,
          "--csv " + Quoted(models.path + "/../" + models.path.substr(models.path.rfind('/') + 1) + "/one.cf"),
          "--headless --keys F10 --printer " + model}) {
        const ProgramResult result = RunEthnosim(work.path, output + " --model " + model);
        EXPECT_EQ(result.status, 1) << output << ": " << result.errors;
        EXPECT_NE(result.errors.find("it is the constants file"), std::string::npos) << output << ": " << result.errors;
        EXPECT_EQ(models.Read("one.cf"), OneEthnos) << output;
    }
}

}  // namespace
