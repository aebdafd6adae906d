// --fit as a user runs it: the table, the fitted run's CSV (the bytes --csv gives for the
// fitted values), --fit-out (the model's file with the fitted numbers in place of its
// own, every other byte kept, an existing file's mode kept) and what is refused.
#include "batch/fit_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "test_support.h"

namespace {

// The bundled model with CR LF line ends and a comment of its own, as a user's file may be.
std::string UsersModel() {
    std::string text;
    for (const std::string& line : Split(SourceFile("data/New_Mod.cf"), '\n')) {
        if (!line.empty()) text += line + "\r\n";
    }
    return "- my own notes, kept\r\n" + text;
}

// The fitted value of `entry` in the table on standard output.
std::string FittedText(const std::string& table, const std::string& entry) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, start, fitted;
        if (words >> name >> start >> fitted && name == entry) return fitted;
    }
    ADD_FAILURE() << entry << " is not in " << table;
    return "";
}

const std::string FitArguments =
    "--model model.cf --fit --data obs.csv --free 'KPm[1]=0.003:0.009' --free 'KPo[1]=0.002:0.006' "
    "--max-evaluations 90";

TEST(FitRunTest, TheTableTheFittedRunsRowsAndTheModelWithTheFittedValues) {
    ScratchDirectory scratch;
    scratch.Write("model.cf", UsersModel());
    scratch.Write("obs.csv", SourceFile("data/examples/observations.csv"));
    scratch.Write("fitted.cf", "an older fit\n");
    ASSERT_EQ(chmod((scratch.path + "/fitted.cf").c_str(), 0640), 0);
    const ProgramResult fit = RunEthnosim(scratch.path,
                                          FitArguments + " --csv run.csv --fit-out fitted.cf --manifest fit.json");
    ASSERT_EQ(fit.status, 0) << fit.errors;
    EXPECT_EQ(fit.errors, "");
    const std::string table = fit.output;
    EXPECT_EQ(table.rfind("entry   start   fitted", 0), 0u) << table;
    EXPECT_NE(table.find("\npayoff 3.9001011200369247 -> "), std::string::npos) << table;
    EXPECT_NE(table.find(" evaluations, "), std::string::npos) << table;
    const std::string kpm = FittedText(table, "KPm[1]"), kpo = FittedText(table, "KPo[1]");
    EXPECT_NE(kpm, "0.005");
    EXPECT_NE(kpo, "0.0035");

    // The model's file, the two numbers replaced and nothing else; its mode as it was.
    std::string expected = UsersModel();
    for (const auto& [old, fitted] :
         {std::pair{"KPm   0.005 ", "KPm   " + kpm + " "}, std::pair{"KPo   0.0035 ", "KPo   " + kpo + " "}}) {
        const size_t at = expected.find(old);
        ASSERT_NE(at, std::string::npos) << old;
        expected.replace(at, std::string(old).size(), fitted);
    }
    EXPECT_EQ(scratch.Read("fitted.cf"), expected);
    EXPECT_EQ(scratch.Read("model.cf"), UsersModel());
    struct stat info {};
    ASSERT_EQ(stat((scratch.path + "/fitted.cf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // The CSV is the run of the fitted values, as --csv alone writes it.
    const ProgramResult alone = RunEthnosim(scratch.path, "--model fitted.cf --csv alone.csv");
    ASSERT_EQ(alone.status, 0) << alone.errors;
    EXPECT_EQ(scratch.Read("run.csv"), scratch.Read("alone.csv"));

    const std::string manifest = scratch.Read("fit.json");
    for (const std::string& part :
         {std::string("\"fit\": {\"free\": [{\"entry\": \"KPm[1]\", \"from\": 0.003, \"to\": 0.009}, "),
          std::string("\"seed\": 1, \"maxEvaluations\": 90, \"evaluations\": "),
          std::string("\"startPayoff\": 3.9001011200369247, "),
          "\"values\": {\"KPm[1]\": " + kpm + ", \"KPo[1]\": " + kpo + "}, \"fitOut\": \"fitted.cf\"}",
          std::string("\"payoff\": {\"data\": \"obs.csv\", \"sha256\": ")}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part << " in " << manifest;
    }

    // With the CSV on standard output the table goes to standard error.
    const ProgramResult toOutput = RunEthnosim(scratch.path, FitArguments + " --csv - --every 4000");
    ASSERT_EQ(toOutput.status, 0) << toOutput.errors;
    const size_t entries = table.rfind("payoff ");
    EXPECT_EQ(toOutput.errors.substr(0, entries), table.substr(0, entries));
    EXPECT_EQ(toOutput.errors.find("payoff ", entries), entries) << toOutput.errors;
    EXPECT_EQ(toOutput.output.rfind("t,P1,", 0), 0u);
}

TEST(FitRunTest, RefusedFitsSayWhyAndWriteNothing) {
    ScratchDirectory scratch;
    scratch.Write("model.cf", UsersModel());
    scratch.Write("obs.csv", SourceFile("data/examples/observations.csv"));
    ASSERT_EQ(symlink("model.cf", (scratch.path + "/link.cf").c_str()), 0);
    struct Case {
        std::string arguments;  // after FitArguments
        std::string error;
    };
    const Case cases[] = {
        {"--fit-out model.cf", "ethnosim: --fit-out model.cf: it is the model's constants file"},
        {"--fit-out link.cf", "ethnosim: --fit-out link.cf: it is the model's constants file"},
        {"--fit-out New_Mod.cf", "ethnosim: --fit-out New_Mod.cf: it is the model's constants file"},
        {"--fit-out obs.csv", "ethnosim: --fit-out obs.csv: it is the data file"},
        {"--fit-out out.csv --csv out.csv", "ethnosim: --fit-out out.csv: it is the CSV file"},
        {"--fit-out m.json --manifest m.json", "ethnosim: cannot write the manifest to m.json: it is the file of"},
        {"--free 'KPo[3]=0:1'", "ethnosim: --free KPo[3]=0:1: the entry lies beyond the m = 2 in force"},
        {"--csv obs.csv", "ethnosim: cannot write the CSV to obs.csv: it is the data file"},
    };
    for (const Case& c : cases) {
        const ProgramResult run = RunEthnosim(scratch.path, FitArguments + " " + c.arguments);
        EXPECT_EQ(run.status, 1) << c.arguments;
        EXPECT_EQ(run.errors.rfind(c.error, 0), 0u) << c.arguments << ": " << run.errors;
        EXPECT_EQ(run.output, "") << c.arguments;
    }
    EXPECT_EQ(scratch.Read("model.cf"), UsersModel());
    EXPECT_EQ(scratch.Read("obs.csv"), SourceFile("data/examples/observations.csv"));
    EXPECT_NE(access((scratch.path + "/out.csv").c_str(), F_OK), 0);
    EXPECT_NE(access((scratch.path + "/New_Mod.cf").c_str(), F_OK), 0);
}

}  // namespace
