// The command line: the time scale is checked by its value, whatever its length, against
// the range of the mode it starts: 1..10000 for the window, 1..65535 for --csv. The
// research options: settings in order, sweeps and their options only with --csv.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

bool Parse(std::vector<std::string> words, CommandLine& line, std::string& error) {
    words.insert(words.begin(), "ethnosim");
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
}

TEST(CommandLineTest, TimeScaleIsCheckedByItsValue) {
    struct Case {
        std::vector<std::string> words;
        int timeScale;  // -1: refused
    };
    const Case cases[] = {
        {{"--time-scale", "000001"}, 1},
        {{"--time-scale", "00001"}, 1},
        {{"--time-scale=0000000000000000000000010000"}, 10000},
        {{"--time-scale", "10000"}, 10000},
        {{"--time-scale", "10001"}, -1},       // more than the window's time scale takes
        {{"--time-scale", "10001", "--csv", "-"}, 10001},
        {{"--csv", "-", "--time-scale", "065535"}, 65535},
        {{"--csv", "-", "--time-scale", "65536"}, -1},
        {{"--csv", "-", "--time-scale", "99999999999999999999999"}, -1},
        {{"--time-scale", "0000000"}, -1},
        {{"--time-scale", ""}, -1},
        {{"--time-scale", "+5"}, -1},
        {{"--time-scale", "5 "}, -1},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const bool parsed = Parse(c.words, line, error);
        const std::string words = testing::PrintToString(c.words);
        EXPECT_EQ(parsed, c.timeScale >= 0) << words << ": " << error;
        if (parsed) {
            EXPECT_EQ(line.timeScale, c.timeScale) << words;
        } else {
            EXPECT_NE(error.find("--time-scale"), std::string::npos) << words << ": " << error;
        }
    }
}

TEST(CommandLineTest, RefusedTimeScaleNamesTheRangeOfItsMode) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(Parse({"--time-scale", "20000"}, line, error));
    EXPECT_NE(error.find("1 to 10000"), std::string::npos) << error;
    EXPECT_FALSE(Parse({"--csv", "out.csv", "--time-scale", "70000"}, line, error));
    EXPECT_NE(error.find("1 to 65535"), std::string::npos) << error;
}

TEST(CommandLineTest, ResearchOptionsAndWhatTheyNeed) {
    struct Case {
        std::vector<std::string> words;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {{"--set", "m=3", "--set=P=1 2 3", "--headless"}, nullptr},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--sweep=KPw[1,2]=0:1:2", "--jobs", "4", "--every=10"}, nullptr},
        {{"--csv", "-", "--jobs", "1024", "--every", "1000000"}, nullptr},
        {{"--set", "KPii 1 2"}, "--set takes KEY=VALUES"},
        {{"--set", "KPii=1\n2"}, "holds a control character"},
        {{"--set"}, "--set needs a value"},
        {{"--sweep", "KPii=0:1:3"}, "--sweep needs --csv"},
        {{"--jobs", "2"}, "--jobs needs --csv"},
        {{"--every", "2"}, "--every needs --csv"},
        {{"--csv", "-", "--jobs", "0"}, "--jobs takes a whole number from 1 to 1024, not '0'"},
        {{"--csv", "-", "--jobs", "1025"}, "--jobs takes a whole number from 1 to 1024"},
        {{"--csv", "-", "--every", "0"}, "--every takes a whole number from 1 to 1000000, not '0'"},
        {{"--csv", "-", "--every", "-1"}, "--every takes a whole number"},
        {{"--csv", "-", "--sweep", "KPii[1]=0:1:3", "--sweep", "KPii=1:2:2"},
         "KPii[1] is swept twice: --sweep KPii[1]=0:1:3 and --sweep KPii=1:2:2"},
        {{"--csv", "-", "--sweep", "KPii=0:1:1000", "--sweep", "KPii[2]=0:1:1000", "--sweep", "Nn=0:1:2"},
         "more than 1000000 runs"},
        {{"--csv", "-", "--sweep", "KPii[9]=0:1:3"}, "--sweep KPii[9]=0:1:3: entry 9 is out of 1..8"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        const bool parsed = Parse(c.words, line, error);
        EXPECT_EQ(parsed, c.error == nullptr) << words << ": " << error;
        if (!parsed) {
            EXPECT_NE(error.find(c.error), std::string::npos) << words << ": " << error;
        }
    }

    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse({"--set", "m=3", "--set=P=1 2 3", "--csv", "-", "--sweep", "KPw[1,2]=0:1:2"}, line, error));
    ASSERT_EQ(line.settings.size(), 2u);
    EXPECT_EQ(line.settings[0].key, "m");
    EXPECT_EQ(line.settings[1].key, "P");
    EXPECT_EQ(line.settings[1].values, "1 2 3");
    ASSERT_EQ(line.sweeps.size(), 1u);
    EXPECT_EQ(line.sweeps[0].name, "KPw[1,2]");
    EXPECT_EQ(line.jobs, 0u);  // one per core
    EXPECT_EQ(line.every, 1u);
}

// Every field of the line, so that two lines compare as a whole; settings and sweeps by
// the text they were given as.
std::string Contents(const CommandLine& line) {
    std::ostringstream text;
    text << "headless=" << line.headless << " hasKeys=" << line.hasKeys << " keys='" << line.keys << "' printer='"
         << line.printer << "' hasCsv=" << line.hasCsv << " csvPath='" << line.csvPath
         << "' timeScale=" << line.timeScale << " settings=[";
    for (const ConstantSetting& setting : line.settings) text << " " << setting.text;
    text << " ] sweeps=[";
    for (const SweepAxis& axis : line.sweeps) text << " " << axis.text;
    text << " ] jobs=" << line.jobs << " every=" << line.every << " showHelp=" << line.showHelp
         << " showVersion=" << line.showVersion;
    return text.str();
}

// One use of each option, with what it needs beside it.
struct OptionSample {
    const char* name;
    const char* value;                  // nullptr: a switch
    std::vector<std::string> alongside;  // words given before it
};
const std::vector<OptionSample>& OptionSamples() {
    static const std::vector<OptionSample> samples = {
        {"--headless", nullptr, {}},
        {"--keys", "F10", {}},
        {"--printer", "out.prn", {}},
        {"--csv", "-", {}},
        {"--time-scale", "600", {}},
        {"--set", "m=3", {}},
        {"--sweep", "KPii=0:1:3", {"--csv", "-"}},
        {"--jobs", "2", {"--csv", "-"}},
        {"--every", "10", {"--csv", "-"}},
        {"--help", nullptr, {}},
        {"--version", nullptr, {}},
    };
    return samples;
}

TEST(CommandLineTest, EveryOptionReadsTheSameInBothForms) {
    for (const OptionSample& sample : OptionSamples()) {
        CommandLine without;
        std::string error;
        ASSERT_TRUE(Parse(sample.alongside, without, error)) << sample.name << ": " << error;
        std::vector<std::string> apart = sample.alongside, joined = sample.alongside;
        apart.push_back(sample.name);
        joined.push_back(sample.name);
        if (sample.value) {
            apart.push_back(sample.value);
            joined.back() += std::string("=") + sample.value;
        }
        CommandLine fromApart, fromJoined;
        ASSERT_TRUE(Parse(apart, fromApart, error)) << sample.name << ": " << error;
        ASSERT_TRUE(Parse(joined, fromJoined, error)) << sample.name << ": " << error;
        EXPECT_EQ(Contents(fromApart), Contents(fromJoined)) << sample.name;
        EXPECT_NE(Contents(fromApart), Contents(without)) << sample.name << " changed nothing";

        // A value option at the end lacks its value; a switch takes none.
        CommandLine line;
        std::vector<std::string> cut = sample.alongside;
        cut.push_back(sample.value ? sample.name : std::string(sample.name) + "=1");
        EXPECT_FALSE(Parse(cut, line, error)) << sample.name;
        EXPECT_EQ(error, sample.value ? std::string(sample.name) + " needs a value"
                                      : "unknown option '" + std::string(sample.name) + "=1'");
    }
}

TEST(CommandLineTest, AcceptedLinesAndWhatTheyHold) {
    struct Case {
        std::vector<std::string> words;
        void (*expected)(CommandLine& line);  // what the words change from the defaults
    };
    const Case cases[] = {
        {{}, [](CommandLine&) {}},
        {{"--headless", "--help", "--version"},
         [](CommandLine& line) { line.headless = line.showHelp = line.showVersion = true; }},
        // The word after a value option is its value, whatever it looks like.
        {{"--keys", "--headless"}, [](CommandLine& line) { line.hasKeys = true; line.keys = "--headless"; }},
        {{"--keys="}, [](CommandLine& line) { line.hasKeys = true; }},
        {{"--keys", ""}, [](CommandLine& line) { line.hasKeys = true; }},
        {{"--keys=after:5 F10=x"}, [](CommandLine& line) { line.hasKeys = true; line.keys = "after:5 F10=x"; }},
        // An option given again replaces the earlier value; settings and sweeps add up.
        {{"--printer", "a", "--printer=b"}, [](CommandLine& line) { line.printer = "b"; }},
        {{"--time-scale", "0", "--time-scale", "5"}, [](CommandLine& line) { line.timeScale = 5; }},
        {{"--csv=a.csv", "--csv", "-", "--jobs", "3", "--jobs=2", "--every", "9", "--every", "1"},
         [](CommandLine& line) { line.hasCsv = true; line.csvPath = "-"; line.jobs = 2; }},
        {{"--set=m=3", "--set", "P=1"},
         [](CommandLine& line) { line.settings = {{"m=3", "m", "3"}, {"P=1", "P", "1"}}; }},
        {{"--sweep=Nn=0:1:2", "--csv", "-", "--sweep", "KPii=0:1:3"},
         [](CommandLine& line) {
             line.hasCsv = true; line.csvPath = "-";
             line.sweeps.resize(2);
             line.sweeps[0].text = "Nn=0:1:2";
             line.sweeps[1].text = "KPii=0:1:3";
         }},
    };
    for (const Case& c : cases) {
        CommandLine line, expected;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        c.expected(expected);
        EXPECT_TRUE(Parse(c.words, line, error)) << words << ": " << error;
        EXPECT_EQ(Contents(line), Contents(expected)) << words;
    }
}

TEST(CommandLineTest, RefusedLinesAndTheirMessages) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"New_Mod.cf"}, "unknown option 'New_Mod.cf'"},
        {{""}, "unknown option ''"},
        {{"--key", "F10"}, "unknown option '--key'"},  // no shortened names
        {{"--keysF10"}, "unknown option '--keysF10'"},
        {{"--version=2"}, "unknown option '--version=2'"},
        {{"--printer="}, "--printer needs a path"},
        {{"--printer", ""}, "--printer needs a path"},
        {{"--csv", ""}, "--csv needs a file name, or - for standard output"},
        {{"--csv="}, "--csv needs a file name, or - for standard output"},
        {{"--set", "x"}, "--set takes KEY=VALUES (a matrix row by row, rows separated by ;), not 'x'"},
        {{"--sweep=KPii=0:1"}, "--sweep KPii=0:1: the values are written FROM:TO:N"},
        {{"--jobs", "x", "--csv", "-"}, "--jobs takes a whole number from 1 to 1024, not 'x'"},
        {{"--every=", "--csv", "-"}, "--every takes a whole number from 1 to 1000000, not ''"},
        {{"--time-scale", "x"}, "--time-scale takes a whole number from 1 to 10000 (65535 with --csv), not 'x'"},
        {{"--time-scale=70000", "--csv", "-"}, "--time-scale takes a whole number from 1 to 65535 with --csv, not '70000'"},
        // The first mistake in reading ends it, before what the options say together.
        {{"--bogus", "--keys"}, "unknown option '--bogus'"},
        {{"--jobs", "2", "--bogus"}, "unknown option '--bogus'"},
        {{"--time-scale", "0", "--set", "x"},
         "--set takes KEY=VALUES (a matrix row by row, rows separated by ;), not 'x'"},
        // Options without --csv are named --sweep, --jobs, --every in that order, before
        // the sweeps are compared and before the time scale is checked.
        {{"--every", "2", "--jobs", "2", "--sweep", "KPii=0:1:3"},
         "--sweep needs --csv: sweeps and kept rows are for the CSV export"},
        {{"--every", "2", "--jobs", "2"}, "--jobs needs --csv: sweeps and kept rows are for the CSV export"},
        {{"--time-scale", "0", "--every", "2"}, "--every needs --csv: sweeps and kept rows are for the CSV export"},
        {{"--csv", "-", "--sweep", "Nn=0:1:2", "--sweep", "Nn=1:2:3", "--time-scale", "0"},
         "Nn is swept twice: --sweep Nn=0:1:2 and --sweep Nn=1:2:3"},
    };
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        EXPECT_FALSE(Parse(c.words, line, error)) << words;
        EXPECT_EQ(error, c.error) << words;
    }
}

TEST(CommandLineTest, UsageAndHelpTexts) {
    const std::string usage =
        "usage: ethnosim [--headless] [--keys SCRIPT] [--printer PATH] [--set KEY=VALUES]... "
        "[--csv FILE [--sweep KEY[E]=FROM:TO:N]... [--jobs N] [--every N]] [--time-scale N] "
        "[--help] [--version]";
    EXPECT_EQ(UsageLine(), usage);
    EXPECT_EQ(OptionsHelp(),
              usage +
                  "\n"
                  "Simulates the ethnogenesis model of New_Mod.cf in the current directory.\n"
                  "  --headless        no window; the screen exists only in memory\n"
                  "  --keys SCRIPT     keys to type: F1..F10 Esc Enter Tab Space Backspace Up Down\n"
                  "                    Left Right Home End PgUp PgDn, other words typed as letters,\n"
                  "                    shot:FILE.png, page:FILE.png, after:N; when the script is\n"
                  "                    used up, the program ends with status 4\n"
                  "  --printer PATH    where printing goes (default $ETHNOSIM_PRINTER, else /dev/lp0);\n"
                  "                    a name ending in .pdf or .png gets each print as a new file\n"
                  "  --csv FILE        no screen: integrate and write the curves as CSV (- : stdout)\n"
                  "  --time-scale N    the time span at start: the window's first time scale\n"
                  "                    (1..10000, default 1200), or of a --csv run (1..65535)\n"
                  "  --set KEY=VALUES  sets a constant after New_Mod.cf is read, and again after\n"
                  "                    every reading, as the line 'x: KEY VALUES' would; a matrix\n"
                  "                    row by row, rows separated by ; (--set \"KPw=0 0.01;0.02 0\");\n"
                  "                    repeatable, in order (m first); the file is never changed\n"
                  "  --sweep KEY[E]=FROM:TO:N\n"
                  "                    with --csv: N runs, entry E of KEY (the ethnos of a vector,\n"
                  "                    default 1; [R,C] of a matrix; none for Nn, n0) going evenly\n"
                  "                    from FROM to TO; repeatable for a grid, the first --sweep\n"
                  "                    varying slowest; the CSV gets the columns run and KEY[E]\n"
                  "  --jobs N          worker processes of a sweep (default: one per core)\n"
                  "  --every N         with --csv: every Nth step's row, and the first and the last\n"
                  "  --help            this text\n"
                  "  --version         the program's version\n"
                  "Keys: F1 help, F2 F3 the first and second ethnos, F4 all the ethnoses, 1..8 that\n"
                  "ethnos, F5 legend, F6 F7 scales, F8 print, F9 constant editor, F10 exit.\n");
}

}  // namespace
