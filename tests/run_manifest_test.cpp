// The manifest of a batch run: the version, the arguments as given (JSON-escaped byte
// for byte), the constants file and its SHA-256, the time span, --every, the bands, the
// design and the shard, the runs written; never written over the constants file, the CSV (standard
// output, when the CSV goes there) or the design file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "test_support.h"
#include "text/json_text.h"
#include "text/sha256.h"

namespace {

// Each test builds a folder of its own holding the bundled constants file under the name
// New_Mod.cf, and runs the program against it. Relative names in the arguments are files of this
// folder, so a test reads back through scratch what the program wrote. The expected SHA-256 values
// are taken from the same source file that the constructor copies.
struct ModelFolder {
    ScratchDirectory scratch;
    ModelFolder() { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    ProgramResult Run(const std::string& arguments) const { return RunEthnosim(scratch.path, arguments); }
};

// Cuts the version out of the program's own answer, so the expected manifest needs no edit when
// the version changes. The length leaves out the space and the final newline: for the 15
// characters of the example the space is at 8, and 15 - 8 - 2 = 5 characters from place 9 give
// 0.1.0.
std::string Version(const ModelFolder& folder) {
    const std::string text = folder.Run("--version").output;  // "ethnosim 0.1.0\n"
    return text.substr(text.find(' ') + 1, text.size() - text.find(' ') - 2);
}

// The manifest of a run with these arguments, each given as one word.
std::string ManifestOf(const ModelFolder& folder, const std::vector<std::string>& words, const std::string& name) {
    // Every word goes through Quoted so that names with quotes, backslashes or tabs reach the
    // program as one argument.
    std::string arguments;
    for (const std::string& word : words) arguments += " " + Quoted(word);
    const ProgramResult run = folder.Run(arguments);
    // EXPECT and not ASSERT, since a function that returns a value cannot hold a fatal assertion;
    // after a failed run the caller still compares whatever Read gives.
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.errors;
    return folder.scratch.Read(name);
}

// One exact comparison of the whole manifest, so the order of the keys, the spacing and the number
// forms are all fixed. The grid has 5 x 2 = 10 runs, of which shard 2/3 holds runs 4 to 6.
TEST(RunManifestTest, ShardOfAGridWithArgumentsThatNeedEscapes) {
    const ModelFolder folder;
    // A CSV named with a quote, a backslash and a tab; a manifest named in code page 866.
    const std::string csv = "out \"a\"\\b\tc.csv", manifest = "\x8C\xA0\xAD.json";
    // --sweep is given once as two words and once joined by an equals sign; the manifest must keep
    // that difference in its arguments.
    const std::vector<std::string> words = {"--csv",
                                            csv,
                                            "--every",
                                            "1000",
                                            "--time-scale",
                                            "600",
                                            "--sweep",
                                            "KPii[1]=1:3:5",
                                            "--sweep=KPw[1,2]=0:1e-3:2",
                                            "--shard",
                                            "2/3",
                                            "--manifest",
                                            manifest};
    const std::string text = ManifestOf(folder, words, manifest);
    const std::string expected =
        "{\n"
        "  \"program\": \"ethnosim\",\n"
        "  \"version\": \"" +
        Version(folder) +
        "\",\n"
        "  \"arguments\": [\"--csv\", \"out \\\"a\\\"\\\\b\\tc.csv\", \"--every\", \"1000\", \"--time-scale\", \"600\", "
        "\"--sweep\", \"KPii[1]=1:3:5\", \"--sweep=KPw[1,2]=0:1e-3:2\", \"--shard\", \"2/3\", \"--manifest\", "
        "\"\\uDC8C\\uDCA0\\uDCAD.json\"],\n"
        "  \"constants\": {\"file\": \"New_Mod.cf\", \"sha256\": \"" +
        Sha256HexOf(SourceFile("data/New_Mod.cf")) +
        "\"},\n"
        "  \"timeScale\": 600,\n"
        "  \"every\": 1000,\n"
        "  \"design\": {\"kind\": \"grid\", \"runs\": 10, \"axes\": [{\"entry\": \"KPii[1]\", \"from\": 1, \"to\": 3, "
        "\"count\": 5}, {\"entry\": \"KPw[1,2]\", \"from\": 0, \"to\": 0.001, \"count\": 2}]},\n"
        "  \"shard\": {\"index\": 2, \"count\": 3, \"firstRun\": 4, \"lastRun\": 6},\n"
        "  \"runsWritten\": 3\n"
        "}\n";
    EXPECT_EQ(text, expected);
    const std::string rows = folder.scratch.Read(csv);
    // rfind from place 0 tests for a prefix: this shard's CSV begins with a row of run 4, with no
    // header before it. The last axis changes fastest, so runs 1 to 4 are (1, 0), (1, 0.001),
    // (1.5, 0) and (1.5, 0.001).
    EXPECT_EQ(rows.rfind("4,1.5,0.001,", 0), 0u) << "the CSV holds runs 4 to 6";
    EXPECT_NE(rows.find("\n6,2,0.001,"), std::string::npos) << "the CSV holds runs 4 to 6";
    EXPECT_EQ(rows.find("\n7,"), std::string::npos) << "the CSV holds runs 4 to 6";
}

// The design part of the manifest for each kind of batch, and null for a single run. The largest
// 64-bit seed, 18446744073709551615, must come out digit for digit, which a detour through a
// double would not allow. An entry given as KPii is written as KPii[1].
TEST(RunManifestTest, DesignsSingleRunsAndTheModelFile) {
    const ModelFolder folder;
    const std::string points = "Nn,KPii[2]\n0.001,1\n0.002,1.5\n";
    folder.scratch.Write("points.csv", points);
    folder.scratch.Write("other.cf", SourceFile("data/examples/four-ethnoses/New_Mod.cf"));
    struct Case {
        std::vector<std::string> words;
        std::string lines;  // the manifest's lines from "constants" to "runsWritten" but the time span and every
    };
    const std::string bundled = Sha256HexOf(SourceFile("data/New_Mod.cf"));
    // clang-format off
    const Case cases[] = {
        {{"--sample", "KPii=0:1", "--sample", "Nn=-2:2.5", "--runs", "6", "--lhs", "--seed", "18446744073709551615"},
         "  \"constants\": {\"file\": \"New_Mod.cf\", \"sha256\": \"" + bundled + "\"},\n"
         "  \"design\": {\"kind\": \"latin-hypercube\", \"runs\": 6, \"seed\": 18446744073709551615, \"lhs\": true, "
         "\"axes\": [{\"entry\": \"KPii[1]\", \"from\": 0, \"to\": 1}, {\"entry\": \"Nn\", \"from\": -2, \"to\": 2.5}]},\n"
         "  \"shard\": null,\n"
         "  \"runsWritten\": 6\n"},
        {{"--sample", "KPii[2]=1:2", "--runs", "4", "--shard", "1/4"},
         "  \"constants\": {\"file\": \"New_Mod.cf\", \"sha256\": \"" + bundled + "\"},\n"
         "  \"design\": {\"kind\": \"uniform\", \"runs\": 4, \"seed\": 1, \"lhs\": false, "
         "\"axes\": [{\"entry\": \"KPii[2]\", \"from\": 1, \"to\": 2}]},\n"
         "  \"shard\": {\"index\": 1, \"count\": 4, \"firstRun\": 1, \"lastRun\": 1},\n"
         "  \"runsWritten\": 1\n"},
        {{"--design", "points.csv"},
         "  \"constants\": {\"file\": \"New_Mod.cf\", \"sha256\": \"" + bundled + "\"},\n"
         "  \"design\": {\"kind\": \"file\", \"runs\": 2, \"file\": \"points.csv\", \"sha256\": \"" +
             Sha256HexOf(points) + "\", \"entries\": [\"Nn\", \"KPii[2]\"]},\n"
         "  \"shard\": null,\n"
         "  \"runsWritten\": 2\n"},
        // The bands of a batch are named as the CSV's header names them; the runs are all made.
        {{"--design", "points.csv", "--bands", "min,2.50,050"},
         "  \"constants\": {\"file\": \"New_Mod.cf\", \"sha256\": \"" + bundled + "\"},\n"
         "  \"bands\": [\"min\", \"p2.5\", \"p50\"],\n"
         "  \"design\": {\"kind\": \"file\", \"runs\": 2, \"file\": \"points.csv\", \"sha256\": \"" +
             Sha256HexOf(points) + "\", \"entries\": [\"Nn\", \"KPii[2]\"]},\n"
         "  \"shard\": null,\n"
         "  \"runsWritten\": 2\n"},
        {{"--model", "other.cf"},
         "  \"constants\": {\"file\": \"other.cf\", \"sha256\": \"" +
             Sha256HexOf(SourceFile("data/examples/four-ethnoses/New_Mod.cf")) + "\"},\n"
         "  \"design\": null,\n"
         "  \"shard\": null,\n"
         "  \"runsWritten\": 1\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<std::string> words = {"--csv", "out.csv", "--manifest", "run.json"};
        // The CSV and the manifest keep the same names in every case, so each run replaces the
        // files of the one before.
        words.insert(words.end(), c.words.begin(), c.words.end());
        const std::string text = ManifestOf(folder, words, "run.json");
        std::string lines;
        // Walks the manifest line by line from the constants on, which leaves out the version and
        // the arguments. If there is no such line, find gives npos, the loop does not start and
        // the empty text fails the comparison.
        for (size_t at = text.find("  \"constants\""); at < text.size();) {
            // One past the newline, so that each kept line carries its own newline, as the
            // expected text does.
            const size_t end = text.find('\n', at) + 1;
            const std::string line = text.substr(at, end - at);
            // The lines dropped here are the same in all cases; the time span and the step are
            // checked once below with their defaults, 1200 and 1. A bands line is kept, so a case
            // without --bands also shows that none is written.
            if (line.rfind("  \"timeScale\"", 0) != 0 && line.rfind("  \"every\"", 0) != 0 && line != "}\n")
                lines += line;
            at = end;
        }
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.words);
        EXPECT_NE(text.find("  \"timeScale\": 1200,\n  \"every\": 1,\n"), std::string::npos) << text;
    }
}

// The CSV is never written over a file the batch reads: the design file or the data file,
// by its name or by a link to it.
TEST(RunManifestTest, CsvNeverWrittenOverTheDesignOrTheDataFile) {
    const ModelFolder folder;
    folder.scratch.Write("points.csv", "Nn\n0.001\n");
    folder.scratch.Write("obs.csv", "t,P1\n0,0.005\n");
    // The link's target is relative and so is resolved in the folder that holds the link.
    ASSERT_EQ(symlink("obs.csv", (folder.scratch.path + "/obs-link.csv").c_str()), 0);
    const struct {
        const char* options;
        const char* error;
    } cases[] = {
        {"--csv points.csv --design points.csv", "cannot write the CSV to points.csv: it is the design file"},
        {"--csv obs.csv --payoff --data obs.csv", "cannot write the CSV to obs.csv: it is the data file"},
        {"--csv obs-link.csv --payoff --data obs.csv", "cannot write the CSV to obs-link.csv: it is the data file"},
    };
    for (const auto& c : cases) {
        const ProgramResult run = folder.Run(c.options);
        EXPECT_EQ(run.status, 1) << c.options;
        EXPECT_EQ(run.errors, std::string("ethnosim: ") + c.error + "\n") << c.options;
        // Both files are read back after every case: an error message alone would not show that
        // the file had not been emptied first.
        EXPECT_EQ(folder.scratch.Read("points.csv"), "Nn\n0.001\n") << c.options;
        EXPECT_EQ(folder.scratch.Read("obs.csv"), "t,P1\n0,0.005\n") << c.options;
    }
}

TEST(RunManifestTest, NeverWrittenOverTheConstantsFileTheCsvOrTheDesignFile) {
    const ModelFolder folder;
    folder.scratch.Write("points.csv", "Nn\n0.001\n");
    // The link may be made before out.csv exists; the loop below writes out.csv before each run,
    // so the link then leads to a real file.
    ASSERT_EQ(symlink("out.csv", (folder.scratch.path + "/link.json").c_str()), 0);
    struct Case {
        std::string options;
        std::string error;  // after "ethnosim: cannot write the manifest to "
    };
    // The ways to reach a file under another name: other letter case, a leading ./, a symbolic
    // link, and the device and descriptor paths of standard output. The message repeats the name
    // as the user gave it.
    const Case cases[] = {
        {"--csv out.csv --manifest new_mod.CF", "new_mod.CF: it is the constants file New_Mod.cf"},
        {"--csv out.csv --manifest ./New_Mod.cf", "./New_Mod.cf: it is the constants file New_Mod.cf"},
        {"--csv out.csv --manifest out.csv", "out.csv: it is the CSV file"},
        {"--csv out.csv --manifest link.json", "link.json: it is the CSV file"},
        {"--csv out.csv --design points.csv --manifest points.csv", "points.csv: it is the design file"},
        // The CSV on standard output, which the test sends to the file .stdout.
        {"--csv - --manifest .stdout", ".stdout: it is standard output, where the CSV goes"},
        {"--csv - --manifest /dev/stdout", "/dev/stdout: it is standard output, where the CSV goes"},
        {"--csv - --manifest /proc/self/fd/1", "/proc/self/fd/1: it is standard output, where the CSV goes"},
    };
    for (const Case& c : cases) {
        // A known content put back before each run, so that any write to the CSV, even one that
        // only empties it, shows in the last check of the loop.
        folder.scratch.Write("out.csv", "before");
        const ProgramResult run = folder.Run(c.options);
        EXPECT_EQ(run.status, 1) << c.options;
        // No CSV row may come out either, which shows for the cases with --csv - that the refusal
        // precedes the batch.
        EXPECT_EQ(run.output, "") << c.options;
        EXPECT_EQ(run.errors, "ethnosim: cannot write the manifest to " + c.error + "\n") << c.options;
        EXPECT_EQ(folder.scratch.Read("New_Mod.cf"), SourceFile("data/New_Mod.cf")) << c.options;
        EXPECT_EQ(folder.scratch.Read("points.csv"), "Nn\n0.001\n") << c.options;
        EXPECT_EQ(folder.scratch.Read("out.csv"), "before") << c.options << ": refused before the CSV is made";
    }
    // A manifest that cannot be written fails the batch after its CSV.
    const ProgramResult nowhere = folder.Run("--csv out.csv --manifest missing/run.json");
    EXPECT_EQ(nowhere.status, 1);
    // Only the beginning is compared, as the reason after the colon is left open.
    EXPECT_EQ(nowhere.errors.rfind("ethnosim: cannot write the manifest to missing/run.json: ", 0), 0u)
        << nowhere.errors;
    // out.csv still held the loop's marker text before this run, so a CSV header at its start
    // proves that the batch wrote it although the status is 1. A single run has no run column,
    // hence t comes first.
    EXPECT_EQ(folder.scratch.Read("out.csv").rfind("t,P1,", 0), 0u);
}

}  // namespace
