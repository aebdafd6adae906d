// The command line: the time scale is checked by its value, whatever its length, against
// the range of the mode it starts: 1..10000 for the window, 1..65535 for --csv. The
// research options: settings in order, sweeps and their options only with --csv.
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "batch/chain_runs.h"

namespace {

// Gives ParseCommandLine the argc and argv that a main function would get, with the program's name
// in front, so that the tests write just the words a user types. The words are taken by value
// because the name is inserted into them, and the caller's table row must stay as it was. The
// result is the parser's own: true with the line filled in, or false with the refusal in error.
bool Parse(std::vector<std::string> words, CommandLine& line, std::string& error) {
    words.insert(words.begin(), "ethnosim");
    // The pointers lead into the strings of words, so they are collected after the insert, which
    // may move those strings to new storage. They end with this call, since words is destroyed on
    // return.
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error);
}

// Leading zeros add nothing to the value, so "000001" is 1 and a long run of zeros before 10000 is
// still 10000, while "0000000" is zero and is refused. The word of nines is larger than a 64-bit
// integer can hold and must be refused, not wrapped into the range. The pair of rows with 10001
// shows that the limit depends on --csv even when --csv comes later, so the value can be judged
// only after the last word is read.
TEST(CommandLineTest, TimeScaleIsCheckedByItsValue) {
    struct Case {
        std::vector<std::string> words;
        int timeScale;  // -1: refused
    };
    // clang-format off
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
    // clang-format on
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const bool parsed = Parse(c.words, line, error);
        // PrintToString puts the words in quotes, so an empty word or the blank at the end of "5 "
        // can be seen in a failure.
        const std::string words = testing::PrintToString(c.words);
        EXPECT_EQ(parsed, c.timeScale >= 0) << words << ": " << error;
        if (parsed) {
            EXPECT_EQ(line.timeScale, c.timeScale) << words;
        } else {
            // A refusal is asked here just to name the option, since the rows fail for different
            // reasons. The wording is compared in the tests below.
            EXPECT_NE(error.find("--time-scale"), std::string::npos) << words << ": " << error;
        }
    }
}

// 20000 is refused by the window's limit alone and would be accepted with --csv, while 70000 is
// above both limits. The message has to quote the limit that was applied, or a user would be sent
// to the wrong range.
TEST(CommandLineTest, RefusedTimeScaleNamesTheRangeOfItsMode) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(Parse({"--time-scale", "20000"}, line, error));
    EXPECT_NE(error.find("1 to 10000"), std::string::npos) << error;
    EXPECT_FALSE(Parse({"--csv", "out.csv", "--time-scale", "70000"}, line, error));
    EXPECT_NE(error.find("1 to 65535"), std::string::npos) << error;
}

// The table gives a part of the refusal, enough to tell which check spoke. Limits are tried on
// both sides, such as 1024 jobs accepted and 1025 refused. The values of several sweeps multiply:
// 1000 times 1000 times 2 makes 2000000 runs, above the limit of 1000000. Among the rows without
// --csv, one with --shard or --bands beside a --sweep is refused in the name of --sweep, which
// fixes the order in which the options are looked at.
TEST(CommandLineTest, ResearchOptionsAndWhatTheyNeed) {
    struct Case {
        std::vector<std::string> words;
        const char* error;  // nullptr: accepted
    };
    // clang-format off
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
        // Designs: a grid, a sample or a file, each with what it takes; a shard of one.
        {{"--csv", "-", "--sample", "KPii=0:1", "--sample=KPw[1,2]=-1:1e-3", "--runs", "1000000", "--seed",
          "18446744073709551615", "--lhs"},
         nullptr},
        {{"--csv", "-", "--sample", "KPii=2:1", "--runs", "1", "--seed", "0", "--shard", "1/1"}, nullptr},
        {{"--csv", "-", "--design", "points.csv", "--shard", "7/9", "--manifest", "run.json"}, nullptr},
        {{"--sample", "KPii=0:1", "--runs", "2"}, "--sample needs --csv"},
        {{"--design", "p.csv"}, "--design needs --csv"},
        {{"--shard", "1/2", "--sweep", "KPii=0:1:3"}, "--sweep needs --csv"},
        {{"--manifest", "m.json"}, "--manifest needs --csv"},
        {{"--csv", "-", "--sample", "KPii=0:1"}, "--sample needs --runs N, the number of points to draw"},
        {{"--csv", "-", "--runs", "3"}, "--runs needs --sample"},
        {{"--csv", "-", "--seed", "3", "--sweep", "KPii=0:1:3"}, "--seed needs --sample"},
        {{"--csv", "-", "--lhs", "--design", "p.csv"}, "--lhs needs --sample"},
        {{"--csv", "-", "--runs", "0", "--sample", "KPii=0:1"}, "--runs takes a whole number from 1 to 1000000, not '0'"},
        {{"--csv", "-", "--runs", "1000001", "--sample", "KPii=0:1"}, "--runs takes a whole number from 1 to 1000000"},
        {{"--csv", "-", "--sample", "KPii=0:1", "--runs", "2", "--seed", "18446744073709551616"},
         "--seed takes a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
        {{"--csv", "-", "--sample", "KPii=0:1", "--runs", "2", "--seed", "0x10"}, "--seed takes a whole number"},
        {{"--csv", "-", "--sample", "KPii=0:1", "--runs", "2", "--seed", ""}, "--seed takes a whole number"},
        {{"--csv", "-", "--sample", "KPii[1]=0:1", "--sample", "KPii=1:2", "--runs", "2"},
         "KPii[1] is sampled twice: --sample KPii[1]=0:1 and --sample KPii=1:2"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--sample", "Nn=0:1", "--runs", "2"},
         "--sweep and --sample cannot be given together"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--design", "p.csv"}, "--sweep and --design cannot be given together"},
        {{"--csv", "-", "--sample", "Nn=0:1", "--runs", "2", "--design", "p.csv"},
         "--sample and --design cannot be given together"},
        {{"--csv", "-", "--shard", "1/2"}, "--shard needs --sweep, --sample or --design"},
        // Bands: the percentiles of a whole batch, of any kind.
        {{"--csv", "-", "--sample", "KPii=0:1", "--runs", "40", "--bands", "5,50,95"}, nullptr},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands=min,2.5,max", "--manifest", "run.json"}, nullptr},
        {{"--csv", "-", "--design", "p.csv", "--bands", "50", "--jobs", "8"}, nullptr},
        {{"--bands", "50", "--sweep", "KPii=0:1:3"}, "--sweep needs --csv"},
        {{"--bands", "50"}, "--bands needs --csv"},
        {{"--csv", "-", "--bands", "50"},
         "--bands needs --sweep, --sample or --design: the percentiles are taken over the runs of a batch"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands", "50", "--shard", "1/2"},
         "--bands cannot be given with --shard: percentiles of a shard are not those of the whole batch"},
        {{"--csv", "-", "--design", "p.csv", "--shard", "1/1", "--bands", "50"},
         "--bands cannot be given with --shard: percentiles of a shard are not those of the whole batch"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands", "50", "--bands", "95"}, "--bands is given twice; it takes one P,..."},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands="}, "--bands takes percentiles 0..100, min or max"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands", "5,150"}, "--bands 5,150: the percentile 150 lies outside 0..100"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands", "5,p50"}, "--bands 5,p50: 'p50' is not a number"},
        {{"--csv", "-", "--sweep", "KPii=0:1:3", "--bands", "25,75,25"}, "--bands 25,75,25: '25' repeats p25"},
    };
    // clang-format on
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        const bool parsed = Parse(c.words, line, error);
        // The row's words and the parser's message are both printed, so an accepted row that is
        // refused by mistake shows the reason at once.
        EXPECT_EQ(parsed, c.error == nullptr) << words << ": " << error;
        if (!parsed) {
            EXPECT_NE(error.find(c.error), std::string::npos) << words << ": " << error;
        }
    }

    CommandLine line;
    std::string error;
    // A Latin hypercube's strata are held: 16 entries of a million runs, not 17.
    std::vector<std::string> hypercube = {"--csv", "-", "--runs", "1000000", "--lhs"};
    // Two keys for eight numbers make 16 entries, and 16 times 1000000 runs is 16000000 strata,
    // exactly the limit. The entry of Nn added after the loop makes it 17000000 and tips the line
    // over.
    for (int ethnos = 1; ethnos <= 8; ++ethnos) {
        for (const char* key : {"KPii", "KSii"}) {
            hypercube.push_back("--sample=" + std::string(key) + "[" + std::to_string(ethnos) + "]=0:1");
        }
    }
    // Two lines, one for each parse, so that nothing read from the accepted words is still there
    // when the refused ones are read.
    CommandLine sixteen, seventeen;
    EXPECT_TRUE(Parse(hypercube, sixteen, error)) << error;
    hypercube.push_back("--sample=Nn=0:1");
    EXPECT_FALSE(Parse(hypercube, seventeen, error));
    EXPECT_EQ(error, "--lhs: 1000000 runs of 17 entries take more than 16000000 strata");

    // In the joined form the first "=" ends the option's name and the next one splits the setting,
    // so "--set=P=1 2 3" gives the key P and the values "1 2 3".
    ASSERT_TRUE(Parse({"--set", "m=3", "--set=P=1 2 3", "--csv", "-", "--sweep", "KPw[1,2]=0:1:2"}, line, error));
    // An ASSERT and not an EXPECT, because the checks below index the list and would read past its
    // end if it were shorter. The same holds for the sweeps.
    ASSERT_EQ(line.settings.size(), 2u);
    EXPECT_EQ(line.settings[0].key, "m");
    EXPECT_EQ(line.settings[1].key, "P");
    EXPECT_EQ(line.settings[1].values, "1 2 3");
    ASSERT_EQ(line.sweeps.size(), 1u);
    EXPECT_EQ(line.sweeps[0].name, "KPw[1,2]");
    // A typed --jobs 0 is refused, so a 0 here can only mean that the option was not given.
    EXPECT_EQ(line.jobs, 0u);  // one per core
    EXPECT_EQ(line.every, 1u);
}

// Every field of the line, so that two lines compare as a whole; settings and sweeps by
// the text they were given as.
std::string Contents(const CommandLine& line) {
    // Quotes and brackets keep neighbouring fields apart and let an empty value be seen. The list
    // of arguments is not part of the text: it holds the words as typed, and with it "--jobs 2"
    // and "--jobs=2" would no longer compare equal. A new field of the line has to be added here,
    // or the tests that compare two lines cannot notice a change in it.
    std::ostringstream text;
    text << "headless=" << line.headless << " hasKeys=" << line.hasKeys << " keys='" << line.keys << "' printer='"
         << line.printer << "' printerDialect=" << PrinterDialectName(line.printerDialect) << " hasCsv=" << line.hasCsv
         << " csvPath='" << line.csvPath << "' timeScale=" << line.timeScale << " settings=[";
    // Just the text is printed, and the expected lines of the accepted cases fill in nothing else
    // of a setting or a sweep. Printing the key or the values as well would make those cases fail.
    for (const ConstantSetting& setting : line.settings) text << " " << setting.text;
    text << " ] sweeps=[";
    for (const SweepAxis& axis : line.sweeps) text << " " << axis.text;
    text << " ] jobs=" << line.jobs << " every=" << line.every << " model='" << line.model
         << "' showHelp=" << line.showHelp << " showVersion=" << line.showVersion << " samples=[";
    for (const SweepAxis& axis : line.samples) text << " " << axis.text;
    text << " ] runs=" << line.sampleRuns << " seed=" << line.seed << " seedGiven=" << line.seedGiven
         << " lhs=" << line.latinHypercube << " design='" << line.designFile << "' sharded=" << line.sharded
         << " shard=" << line.shard.index << "/" << line.shard.count << " manifest='" << line.manifest << "' bands=[";
    for (const BandLevel& level : line.bands) text << " " << level.name << "=" << level.percent;
    text << " ] sobol=[";
    for (const SobolOutput& output : line.sobol) text << " " << output.name;
    text << " ] data='" << line.dataFile << "' payoff=" << line.payoff << " weights=[";
    for (const PayoffWeight& weight : line.weights) text << " " << weight.column << "=" << weight.weight;
    text << " ] fit=" << line.fit << " free=[";
    for (const SweepAxis& axis : line.free) text << " " << axis.text;
    text << " ] fitOut='" << line.fitOut << "' maxEvaluations=" << line.maxEvaluations;
    // The burn-in is printed together with the flag that says it was given, so that a typed
    // --burn-in 0 can be told from a line without the option even where the number is the same.
    // The seed above has such a flag too.
    text << " mcmc=" << line.mcmcSteps << " walkers=" << line.walkers << " sigma=" << line.sigma
         << " burnIn=" << line.burnInGiven << ":" << line.burnIn << " chain='" << line.chainPath << "'";
    return text.str();
}

// The options --help lists, "--name" from each line that begins one.
std::vector<std::string> HelpOptionNames() {
    std::vector<std::string> names;
    std::istringstream help(OptionsHelp());
    for (std::string text; std::getline(help, text);) {
        // Two blanks and "--" begin an option, and the name runs to the next blank, so "  --jobs
        // N" gives "--jobs". When no blank follows, find returns npos and the length becomes so
        // large that substr takes the rest of the line.
        if (text.rfind("  --", 0) == 0) names.push_back(text.substr(2, text.find(' ', 2) - 2));
    }
    return names;
}

// One use of each option, with what it needs beside it.
struct OptionSample {
    // The name is written with its dashes, as it is typed and as the list of --help gives it,
    // because the tests both parse it and compare it with that list.
    const char* name;
    const char* value;                   // nullptr: a switch
    std::vector<std::string> alongside;  // words given before it
};
// The list is built at the first call and then shared by the tests that walk through it. Its rows
// stand in the order of --help, because the two are compared as sequences, so a new option's row
// goes where the help lists it. The words alongside must make the option acceptable. For an option
// that is taken once they must not hold the option itself, while --free and --sample bring another
// entry of their own kind, so that the line is complete without the one under test.
const std::vector<OptionSample>& OptionSamples() {
    static const std::vector<OptionSample> samples = {
        {"--headless", nullptr, {}},
        {"--keys", "F10", {}},
        {"--printer", "out.prn", {}},
        {"--printer-dialect", "escp", {}},
        {"--csv", "-", {}},
        {"--fit", nullptr, {"--data", "obs.csv", "--free", "KPm=0:1"}},
        {"--free", "KPo=0:1", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1"}},
        {"--fit-out", "fitted.cf", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1"}},
        {"--max-evaluations", "50", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1"}},
        {"--mcmc", "100", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1"}},
        {"--walkers", "32", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1", "--mcmc", "10"}},
        {"--sigma", "0.5", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1", "--mcmc", "10"}},
        {"--burn-in", "0", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1", "--mcmc", "10"}},
        {"--chain", "chain.csv", {"--fit", "--data", "obs.csv", "--free", "KPm=0:1", "--mcmc", "10"}},
        {"--time-scale", "600", {}},
        {"--set", "m=3", {}},
        {"--sweep", "KPii=0:1:3", {"--csv", "-"}},
        {"--jobs", "2", {"--csv", "-"}},
        {"--every", "10", {"--csv", "-"}},
        {"--sample", "KPii=0:1", {"--csv", "-", "--sample", "Nn=0:1", "--runs", "3"}},
        {"--runs", "3", {"--csv", "-", "--sample", "Nn=0:1"}},
        {"--seed", "7", {"--csv", "-", "--sample", "Nn=0:1", "--runs", "2"}},
        {"--lhs", nullptr, {"--csv", "-", "--sample", "Nn=0:1", "--runs", "2"}},
        {"--design", "points.csv", {"--csv", "-"}},
        {"--shard", "2/3", {"--csv", "-", "--sweep", "KPii=0:1:3"}},
        {"--bands", "5,50,95", {"--csv", "-", "--sweep", "KPii=0:1:3"}},
        {"--sobol", "end(P1)", {"--csv", "-", "--sample", "Nn=0:1", "--runs", "32"}},
        {"--data", "obs.csv", {"--csv", "-", "--payoff"}},
        {"--payoff", nullptr, {"--csv", "-", "--data", "obs.csv"}},
        {"--weight", "P1=2", {"--csv", "-", "--payoff", "--data", "obs.csv"}},
        {"--manifest", "run.json", {"--csv", "-"}},
        {"--model", "other.cf", {}},
        {"--help", nullptr, {}},
        {"--version", nullptr, {}},
    };
    return samples;
}

// Parses each sample as two words and as one joined with "=", and expects the same line from both.
// It also checks that the option has an effect, and that it is refused when its value is cut off
// or a switch is given one.
TEST(CommandLineTest, EveryOptionReadsTheSameInBothForms) {
    std::vector<std::string> sampled;
    for (const OptionSample& sample : OptionSamples()) sampled.push_back(sample.name);
    // This stops the test before the loop when the help and the samples differ, in a name or in
    // the order. Without it a new option could be listed in the help and go untested here and in
    // the tests below that use the same samples.
    ASSERT_EQ(sampled, HelpOptionNames()) << "every option of --help needs a sample here";
    for (const OptionSample& sample : OptionSamples()) {
        // A line refused without the option (--sample without --runs) is changed by it.
        CommandLine without;
        std::string error;
        // The result is kept because some samples are incomplete without their option. The words
        // beside --runs, for example, hold a --sample that needs it, and a refused line is no fair
        // base for the comparison further down.
        const bool acceptedWithout = Parse(sample.alongside, without, error);
        std::vector<std::string> apart = sample.alongside, joined = sample.alongside;
        apart.push_back(sample.name);
        joined.push_back(sample.name);
        if (sample.value) {
            apart.push_back(sample.value);
            // The value is added to the last word, so "--jobs" becomes "--jobs=2" here while the
            // other list gets "2" as a word of its own. For a switch the two lists stay the same.
            joined.back() += std::string("=") + sample.value;
        }
        CommandLine fromApart, fromJoined;
        ASSERT_TRUE(Parse(apart, fromApart, error)) << sample.name << ": " << error;
        ASSERT_TRUE(Parse(joined, fromJoined, error)) << sample.name << ": " << error;
        EXPECT_EQ(Contents(fromApart), Contents(fromJoined)) << sample.name;
        if (acceptedWithout) {
            // A sample's value must differ from the option's default, or the line would look the
            // same with and without it and the check would fail.
            EXPECT_NE(Contents(fromApart), Contents(without)) << sample.name << " changed nothing";
        }

        // A value option at the end lacks its value; a switch takes none.
        CommandLine line;
        std::vector<std::string> cut = sample.alongside;
        // The name has to be the last word for this: with a word after it, the parser would take
        // that word as the value, even one that begins with dashes.
        cut.push_back(sample.value ? sample.name : std::string(sample.name) + "=1");
        EXPECT_FALSE(Parse(cut, line, error)) << sample.name;
        // The whole message is compared. It also shows that a missing value is told before
        // anything is said about other options that this one may need.
        EXPECT_EQ(error, sample.value ? std::string(sample.name) + " needs a value"
                                      : "unknown option '" + std::string(sample.name) + "=1'");
    }
}

// One rule for every option: one that is not repeatable is refused the second time,
// in either form, and the window's options (--headless, --keys, --printer,
// --printer-dialect) are refused with --csv, wherever --csv stands; every other option
// is taken with --csv.
TEST(CommandLineTest, OptionsGivenTwiceAndWindowOptionsWithCsvAreRefused) {
    // These two sets are the test's own statement of the rule and are not read from the parser. An
    // option that may be repeated, or one that is for the window alone, has to be added to its
    // set, or the loop will expect the opposite of what the parser does.
    const std::set<std::string> repeatable = {"--set", "--sweep", "--sample", "--sobol", "--weight", "--free"};
    const std::set<std::string> window = {"--headless", "--keys", "--printer", "--printer-dialect"};
    for (const OptionSample& sample : OptionSamples()) {
        const std::string name = sample.name;
        // The option is held in both forms, as separate words and joined. The first use below is
        // written one way and the second the other, so for an option with a value the repeat must
        // be noticed across the forms, as in "--jobs 2 --jobs=2".
        std::vector<std::string> use = {name};
        if (sample.value) use.push_back(sample.value);
        const std::string joined = sample.value ? name + "=" + sample.value : name;

        std::vector<std::string> twice = sample.alongside;
        twice.insert(twice.end(), use.begin(), use.end());
        twice.push_back(joined);
        CommandLine line;
        std::string error;
        const bool parsed = Parse(twice, line, error);
        if (repeatable.count(name) == 0) {
            EXPECT_FALSE(parsed) << name;
            // Searching backwards from position 0 can match only at the start, so this asks that
            // the message begin with the option's name. The end is left open because it differs:
            // "it takes one N" for a value, "once is enough" for a switch.
            EXPECT_EQ(error.rfind(name + " is given twice; ", 0), 0u) << name << ": " << error;
        } else {
            // The line may still be refused, since the same sweep given twice is an entry swept
            // twice. Just the words "given twice" are ruled out, because they belong to options
            // that take a single use.
            EXPECT_EQ(error.find("given twice"), std::string::npos) << name << ": " << error;
        }

        // A second --csv would be refused as a repeat, which has been checked just above.
        if (name == "--csv") continue;
        // Samples that already bring --csv must not get another one, or they would be refused for
        // the repeat and not for the reason under test.
        const bool hasCsv = std::find(sample.alongside.begin(), sample.alongside.end(), "--csv") !=
                            sample.alongside.end();
        // Both orders are tried because the parser may meet the window's option before it knows of
        // --csv. For --keys the two lines are "--csv out.csv --keys F10" and "--keys F10 --csv
        // out.csv". A sample that has its own --csv is put together the same way in both rounds.
        for (const bool csvFirst : {true, false}) {
            std::vector<std::string> withCsv = sample.alongside;
            if (!hasCsv) withCsv.insert(csvFirst ? withCsv.begin() : withCsv.end(), {"--csv", "out.csv"});
            withCsv.insert(csvFirst || hasCsv ? withCsv.end() : withCsv.begin(), use.begin(), use.end());
            CommandLine batch;
            const bool taken = Parse(withCsv, batch, error);
            const std::string words = testing::PrintToString(withCsv);
            // The set of window options alone decides the expected result, so an option outside it
            // must be accepted in both orders, together with the words it needs.
            EXPECT_EQ(taken, window.count(name) == 0) << words << ": " << error;
            if (!taken) {
                EXPECT_EQ(error, name + " has no effect with --csv: a --csv run has no window, no keys and no printer")
                    << words;
            }
        }
    }
}

// Words after a --fit of one free entry, and the refusal they get (nullptr: accepted).
struct FitCase {
    // These words come after the common beginning of a fit, so a row holds just what it adds to
    // it.
    std::vector<std::string> words;
    const char* error;
};

// Puts the same complete fit before the words of each row and compares the result with the row's
// refusal, of which a part is enough. The span lets tables of different lengths share this one
// function. As --data is already given, a row cannot bring its own without being refused for the
// repeat.
void ExpectFitLines(std::span<const FitCase> cases) {
    // The rows depend on the single entry freed here. "--free KPm=0:1" is refused because it meets
    // KPm[1], and the message about a chain that is too large counts 1 entries: 16000000 steps of
    // 16 walkers make 256000000 values, far above the 16000000 allowed. Another --free in this
    // line would change both.
    const std::vector<std::string> fit = {"--fit", "--data", "obs.csv", "--free", "KPm[1]=0.003:0.009"};
    for (const FitCase& c : cases) {
        // A fresh copy for each row, so that the words of one row do not pile up on the next.
        std::vector<std::string> words = fit;
        words.insert(words.end(), c.words.begin(), c.words.end());
        CommandLine line;
        std::string error;
        const bool parsed = Parse(words, line, error);
        const std::string shown = testing::PrintToString(words);
        EXPECT_EQ(parsed, c.error == nullptr) << shown << ": " << error;
        if (!parsed) {
            EXPECT_NE(error.find(c.error), std::string::npos) << shown << ": " << error;
        }
    }
}

// --fit is a batch of its own: the options of a batch that it takes, those it refuses.
TEST(CommandLineTest, FitAndWhatItTakes) {
    // clang-format off
    const FitCase cases[] = {
        {{"--free=KPo=1e-3:2e-3", "--seed", "7", "--jobs", "3", "--weight", "P1=2", "--manifest", "m.json",
          "--fit-out", "fitted.cf", "--max-evaluations", "10000000", "--time-scale", "20000", "--csv", "-",
          "--every", "5", "--set", "m=2"}, nullptr},
        {{"--sweep", "KPii=0:1:3"}, "--fit cannot be given with --sweep: the fit makes its own runs"},
        {{"--sample", "KPii=0:1", "--runs", "3"}, "--fit cannot be given with --sample"},
        {{"--design", "p.csv"}, "--fit cannot be given with --design"},
        {{"--payoff"}, "--fit cannot be given with --payoff"},
        {{"--sobol", "end(P1)"}, "--fit cannot be given with --sobol"},
        {{"--shard", "1/2"}, "--fit cannot be given with --shard"},
        {{"--bands", "50"}, "--fit cannot be given with --bands"},
        {{"--lhs"}, "--fit cannot be given with --lhs"},
        {{"--every", "3"}, "--every needs --csv: with --fit it thins the rows of the fitted run"},
        {{"--headless"}, "--headless has no effect with --fit: a --fit run has no window, no keys and no printer"},
        {{"--free", "KPm=0:1"}, "KPm[1] is freed twice: --free KPm[1]=0.003:0.009 and --free KPm=0:1"},
        {{"--free", "KPo=0.004:0.002"}, "--free KPo=0.004:0.002: FROM must be below TO"},
        {{"--free", "KPo=1:1"}, "--free KPo=1:1: FROM must be below TO"},
        {{"--free", "KPo=0:1:3"}, "--free KPo=0:1:3: the option is written KEY[E]=FROM:TO"},
        {{"--free", "m=1:3"}, "--free m=1:3: m cannot be swept"},
        {{"--free", "KPo[9]=0:1"}, "--free KPo[9]=0:1: entry 9 is out of 1..8"},
        {{"--fit-out", "-"}, "--fit-out needs a file name (it is written whole, never to standard output)"},
        {{"--max-evaluations", "0"}, "--max-evaluations takes a whole number from 1 to 10000000, not '0'"},
        {{"--time-scale", "65536"}, "--time-scale takes a whole number from 1 to 65535 with --csv"},
    };
    // clang-format on
    ExpectFitLines(cases);
    // What it needs beside it, and what needs it.
    const std::pair<std::vector<std::string>, std::string> needs[] = {
        {{"--fit", "--free", "KPm=0:1"}, "--fit needs --data FILE.csv"},
        {{"--fit", "--data", "obs.csv"}, "--fit needs --free KEY[E]=FROM:TO"},
        {{"--free", "KPm=0:1"}, "--free needs --fit"},
        {{"--csv", "-", "--fit-out", "f.cf"}, "--fit-out needs --fit"},
        {{"--max-evaluations", "9"}, "--max-evaluations needs --fit"},
    };
    // These lines are parsed on their own and not through the common beginning, which already
    // holds --data and --free and would hide what is lacking.
    for (const auto& [words, message] : needs) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(words, line, error)) << testing::PrintToString(words);
        // The message must begin with the expected words but may go on with an explanation, as the
        // one for an option that needs --fit does.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
    CommandLine line;
    std::string error;
    // The test ends here if the line is refused, as the request below is made from what was read.
    ASSERT_TRUE(Parse({"--fit", "--data", "obs.csv", "--free", "KPm=0.003:0.009", "--free", "KPo[2]=1:2",
                       "--max-evaluations", "80", "--fit-out", "f.cf"},
                      line, error))
        << error;
    // The batch works from this request and not from the line itself, so the checks below follow
    // the options of the fit through the conversion. An option that is read but not copied into
    // the request would show up here.
    const CsvExport request = CsvExportOf(line);
    EXPECT_TRUE(request.fit);
    EXPECT_TRUE(request.path.empty());  // no CSV
    ASSERT_EQ(request.free.size(), 2u);
    // The entries keep the order in which they were typed, KPm first and KPo[2] second.
    EXPECT_EQ(request.free[1].name, "KPo[2]");
    // The comparison is exact: the text "0.003" must be read as the same double that the compiler
    // makes of the literal.
    EXPECT_EQ(request.free[0].from, 0.003);
    EXPECT_EQ(request.free[0].to, 0.009);
    EXPECT_EQ(request.maxEvaluations, 80u);
    EXPECT_EQ(request.fitOut, "f.cf");
}

// --mcmc follows --fit: what it takes, what it refuses, what needs it.
TEST(CommandLineTest, McmcAndWhatItTakes) {
    // clang-format off
    const FitCase cases[] = {
        {{"--mcmc", "200", "--walkers", "8", "--sigma", "1e-2", "--burn-in", "199", "--chain", "c.csv",
          "--csv", "b.csv", "--bands", "5,95"}, nullptr},
        {{"--mcmc", "0"}, "--mcmc takes a whole number from 1 to 16000000, not '0'"},
        {{"--mcmc", "9", "--walkers", "7"}, "--walkers takes an even number from 4 to 100000, not 7"},
        {{"--mcmc", "9", "--walkers", "2"}, "--walkers takes an even number from 4 to 100000, not 2"},
        {{"--mcmc", "9", "--sigma", "0"}, "--sigma takes a number above 0, not '0'"},
        {{"--mcmc", "9", "--sigma", "-1"}, "--sigma takes a number above 0, not '-1'"},
        {{"--mcmc", "9", "--burn-in", "9"}, "--burn-in 9 leaves none of the 9 steps of --mcmc to summarise"},
        {{"--mcmc", "9", "--chain", "-"}, "--chain needs a file name (it is written whole"},
        {{"--mcmc", "9", "--bands", "50"}, "--bands needs --csv FILE with --mcmc"},
        {{"--mcmc", "16000000"}, "--mcmc: 16000000 steps of 16 walkers over 1 entries hold more than 16000000"},
        {{"--walkers", "8"}, "--walkers needs --mcmc STEPS"},
        {{"--chain", "c.csv"}, "--chain needs --mcmc STEPS"},
    };
    // clang-format on
    ExpectFitLines(cases);
    // This line is parsed apart from the table because the rows there begin with --fit, and here
    // --fit is what must be missing.
    CommandLine line;
    std::string error;
    EXPECT_FALSE(Parse({"--csv", "-", "--mcmc", "9"}, line, error));
    EXPECT_EQ(error.rfind("--mcmc needs --fit", 0), 0u) << error;
    ASSERT_TRUE(Parse({"--fit", "--data", "o.csv", "--free", "KPm=0:1", "--mcmc", "30", "--walkers", "20", "--sigma",
                       "0.25", "--chain", "c.csv"},
                      line, error))
        << error;
    // The line passes through two conversions, first to the request of the export and then to that
    // of the chain. No --burn-in is typed, so the value checked below is the default, worked out
    // from the 30 steps.
    const ChainRequest request = ChainRequestOf(CsvExportOf(line));
    EXPECT_EQ(request.steps, 30u);
    EXPECT_EQ(request.walkers, 20u);
    EXPECT_EQ(request.sigma, 0.25);
    EXPECT_EQ(request.burnIn, 15u);  // half the steps
    EXPECT_EQ(CsvExportOf(line).chainPath, "c.csv");
}

// Compares whole lines and not just the field that an option sets, so an option that also changed
// something else would be caught. The row without words shows that an empty command line is
// accepted and leaves the defaults as they are.
TEST(CommandLineTest, AcceptedLinesAndWhatTheyHold) {
    struct Case {
        std::vector<std::string> words;
        // A plain function pointer is enough because the lambdas capture nothing. One with a
        // capture would not convert to it.
        void (*expected)(CommandLine& line);  // what the words change from the defaults
    };
    const Case cases[] = {
        {{}, [](CommandLine&) {}},
        {{"--headless", "--help", "--version"},
         [](CommandLine& line) { line.headless = line.showHelp = line.showVersion = true; }},
        // The word after a value option is its value, whatever it looks like.
        {{"--keys", "--headless"},
         [](CommandLine& line) {
             // The flag is needed beside the text because an empty script is accepted: the rows
             // with "--keys=" and with an empty word after --keys set it and leave the text empty.
             line.hasKeys = true;
             line.keys = "--headless";
         }},
        {{"--keys="}, [](CommandLine& line) { line.hasKeys = true; }},
        {{"--keys", ""}, [](CommandLine& line) { line.hasKeys = true; }},
        {{"--keys=after:5 F10=x"},
         [](CommandLine& line) {
             // The value is split off at the first "=" alone, so the one in "F10=x" stays part of
             // the script.
             line.hasKeys = true;
             line.keys = "after:5 F10=x";
         }},
        // Settings and sweeps add up; any other option is given once (below).
        {{"--printer-dialect=escp", "--printer=x.prn"},
         [](CommandLine& line) {
             line.printerDialect = PrinterDialect::Escp;
             line.printer = "x.prn";
         }},
        {{"--csv", "-", "--jobs=2", "--every", "9"},
         [](CommandLine& line) {
             line.hasCsv = true;
             line.csvPath = "-";
             line.jobs = 2;
             line.every = 9;
         }},
        {{"--set=m=3", "--set", "P=1"},
         [](CommandLine& line) {
             // The text is filled in and nothing else, since that is what Contents prints of a
             // setting. The split into key and values is checked in the test of the research
             // options.
             line.settings.resize(2);
             line.settings[0].text = "m=3";
             line.settings[1].text = "P=1";
         }},
        {{"--sweep=Nn=0:1:2", "--csv", "-", "--sweep", "KPii=0:1:3"},
         [](CommandLine& line) {
             line.hasCsv = true;
             line.csvPath = "-";
             // The sweeps are expected in the order they were typed. The first of them stands
             // before --csv, so the need for --csv can be judged only once the last word has been
             // read.
             line.sweeps.resize(2);
             line.sweeps[0].text = "Nn=0:1:2";
             line.sweeps[1].text = "KPii=0:1:3";
         }},
    };
    for (const Case& c : cases) {
        CommandLine line, expected;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        // The row's function is applied to a new line, so the expected result is the defaults plus
        // what the row names.
        c.expected(expected);
        EXPECT_TRUE(Parse(c.words, line, error)) << words << ": " << error;
        EXPECT_EQ(Contents(line), Contents(expected)) << words;
    }
}

// Compares complete messages, including which of two mistakes is told. In "--time-scale 0 --set x"
// the setting is reported although it comes second, because it is refused while the words are read
// and the range of the time scale is looked at afterwards. A change in the order of the checks
// changes what these rows get, even if the same lines are still refused.
TEST(CommandLineTest, RefusedLinesAndTheirMessages) {
    struct Case {
        std::vector<std::string> words;
        // This holds the full text, unlike the other tables, so a reworded message has to be
        // changed here too.
        std::string error;
    };
    // clang-format off
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"New_Mod.cf"}, "unknown option 'New_Mod.cf'"},
        {{""}, "unknown option ''"},
        {{"--key", "F10"}, "unknown option '--key'"},  // no shortened names
        {{"--keysF10"}, "unknown option '--keysF10'"},
        {{"--version=2"}, "unknown option '--version=2'"},
        {{"--printer="}, "--printer needs a path"},
        {{"--printer", ""}, "--printer needs a path"},
        {{"--printer-dialect", "ESCP"}, "--printer-dialect takes classic or escp, not 'ESCP'"},
        {{"--printer-dialect="}, "--printer-dialect takes classic or escp, not ''"},
        {{"--csv", ""}, "--csv needs a file name, or - for standard output"},
        {{"--csv="}, "--csv needs a file name, or - for standard output"},
        {{"--set", "x"}, "--set takes KEY=VALUES (a matrix row by row, rows separated by ;), not 'x'"},
        {{"--sweep=KPii=0:1"}, "--sweep KPii=0:1: the values are written FROM:TO:N"},
        {{"--jobs", "x", "--csv", "-"}, "--jobs takes a whole number from 1 to 1024, not 'x'"},
        {{"--every=", "--csv", "-"}, "--every takes a whole number from 1 to 1000000, not ''"},
        {{"--time-scale", "x"}, "--time-scale takes a whole number from 1 to 10000 (65535 with --csv), not 'x'"},
        {{"--time-scale=70000", "--csv", "-"},
         "--time-scale takes a whole number from 1 to 65535 with --csv, not '70000'"},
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
        // One file, one script: a second one would silently take the place of the first.
        {{"--csv=a.csv", "--csv", "-"}, "--csv is given twice; it takes one FILE"},
        {{"--csv", "-", "--headless", "--csv", "-"}, "--csv is given twice; it takes one FILE"},
        {{"--keys", "F2", "--keys=F10"}, "--keys is given twice; it takes one SCRIPT"},
        {{"--keys=", "--keys", ""}, "--keys is given twice; it takes one SCRIPT"},
        {{"--sweep=Kpii=0:1:2", "--csv", "-"},
         "--sweep Kpii=0:1:2: no constant 'Kpii' (keys are written as in New_Mod.cf, letter case included); "
         "did you mean KPii?"},
        {{"--sample=KPii=0:1:3", "--csv", "-"}, "--sample KPii=0:1:3: the option is written KEY[E]=FROM:TO"},
        {{"--sample=KPii=0", "--csv", "-"}, "--sample KPii=0: the option is written KEY[E]=FROM:TO"},
        {{"--sample=m=1:2", "--csv", "-"}, "--sample m=1:2: m cannot be swept: it decides the columns (--set m=N sets it)"},
        {{"--sample=KPii=a:2", "--csv", "-"}, "--sample KPii=a:2: FROM 'a' is not a number"},
        {{"--sample=KPii=-1e308:1e308", "--csv", "-"},
         "--sample KPii=-1e308:1e308: FROM and TO are too far apart for the arithmetic"},
        {{"--shard", "2", "--csv", "-"}, "--shard 2: the option is written K/N, the K-th of N shards (--shard 2/8)"},
        {{"--shard", "1/-2", "--csv", "-"}, "--shard 1/-2: the option is written K/N, the K-th of N shards (--shard 2/8)"},
        {{"--shard", "0/2", "--csv", "-"}, "--shard 0/2: K is a whole number from 1 to N = 2"},
        {{"--shard", "3/2", "--csv", "-"}, "--shard 3/2: K is a whole number from 1 to N = 2"},
        {{"--shard", "1/0", "--csv", "-"}, "--shard 1/0: N is a whole number from 1 to 1000000"},
        {{"--shard", "1/1000001", "--csv", "-"}, "--shard 1/1000001: N is a whole number from 1 to 1000000"},
        {{"--csv", "-", "--shard=1/2", "--shard", "2/2"}, "--shard is given twice; it takes one K/N"},
        // Every option but --set, --sweep and --sample: a second use would silently take
        // the place of the first.
        {{"--csv", "-", "--sample", "Nn=0:1", "--runs", "2", "--runs=3"}, "--runs is given twice; it takes one N"},
        {{"--time-scale", "600", "--time-scale", "600"}, "--time-scale is given twice; it takes one N"},
        {{"--model", "a.cf", "--model=b.cf"}, "--model is given twice; it takes one FILE"},
        {{"--csv", "-", "--sample", "Nn=0:1", "--runs", "2", "--lhs", "--lhs"}, "--lhs is given twice; once is enough"},
        {{"--headless", "--headless"}, "--headless is given twice; once is enough"},
        // The window's options do nothing for the CSV export.
        {{"--csv", "-", "--keys", "F10"}, "--keys has no effect with --csv: a --csv run has no window, no keys and no printer"},
        {{"--printer-dialect", "escp", "--csv", "out.csv"},
         "--printer-dialect has no effect with --csv: a --csv run has no window, no keys and no printer"},
        {{"--csv", "-", "--manifest", "-"},
         "--manifest needs a file name (it is written whole, never to standard output)"},
        {{"--csv", "-", "--manifest="}, "--manifest needs a file name (it is written whole, never to standard output)"},
        {{"--csv", "-", "--design="}, "--design needs a file name"},
    };
    // clang-format on
    for (const Case& c : cases) {
        CommandLine line;
        std::string error;
        const std::string words = testing::PrintToString(c.words);
        EXPECT_FALSE(Parse(c.words, line, error)) << words;
        EXPECT_EQ(error, c.error) << words;
    }
}

// A user's field quoted in a refusal is cut after 80 characters with "...", so that a
// field of a megabyte cannot bury the message: in every kind of message that quotes one.
TEST(CommandLineTest, LongFieldsAreCutInTheirRefusals) {
    // The field is 1048576 digits long, and the quote expected from it is the first 80 of them and
    // three dots. As it is made of digits, it gets past a check for a whole number and is refused
    // for its size where a number is wanted.
    const std::string huge(1 << 20, '7'), shown = std::string(80, '7') + "...";
    const std::vector<std::vector<std::string>> lines = {
        {huge},
        {"--csv", "-", "--jobs", huge},
        {"--time-scale", huge},
        {"--csv", "-", "--sample", "Nn=0:1", "--runs", "2", "--seed", huge},
        {"--printer-dialect", huge},
        {"--set", huge},
        {"--set", huge + "=1\x01"},
        {"--csv", "-", "--sweep", huge},
        {"--csv", "-", "--sweep", "KPii=0:1:" + huge},
        {"--csv", "-", "--sweep", "KPii=" + huge + ":1:3"},
        {"--csv", "-", "--sweep", "KPii=0:" + huge + ":3"},
        {"--csv", "-", "--sweep", huge + "=0:1:3"},
        {"--csv", "-", "--sweep", "KPii[" + huge + "]=0:1:3"},
        {"--csv", "-", "--sample", "KPii=" + huge + ":1", "--runs", "2"},
        {"--csv", "-", "--sweep", "Nn=0:1:" + std::string(1000, '0') + "3", "--sweep", "Nn=0:1:2"},
        {"--csv", "-", "--sweep", "KPii=0:1:3", "--shard", huge},
    };
    for (const std::vector<std::string>& words : lines) {
        CommandLine line;
        std::string error;
        EXPECT_FALSE(Parse(words, line, error));
        // The words are cut for the failure text as well, which would otherwise print the megabyte
        // this test is about.
        const std::string head = testing::PrintToString(words).substr(0, 120);
        // 400 leaves room for the message and for two cut fields of 83 characters, as when two
        // clashing sweeps are quoted together.
        EXPECT_LT(error.size(), 400u) << head << ": " << error.substr(0, 400);
        // One row is told apart by the zeros in its fourth word, and the size is asked first
        // because the shortest rows have no such word. Its long part is the number of values,
        // written with a thousand leading zeros, so the quote is the whole sweep cut at 80: the 7
        // characters of "Nn=0:1:" and 73 zeros.
        EXPECT_NE(error.find(words.size() > 3 && words[3].find("000") != std::string::npos
                                 ? "Nn=0:1:" + std::string(73, '0') + "..."
                                 : shown),
                  std::string::npos)
            << head << ": " << error.substr(0, 400);
    }
    // A setting's problems are told once the model is read.
    ConstantSetting setting;
    std::string error;
    // The setting is accepted at this point although its first value cannot be used, because the
    // values are not read as numbers until the settings are applied.
    ASSERT_TRUE(ParseConstantSetting("KPii=" + huge + " 1", setting, error)) << error;
    ModelConstants constants;
    constants.m = 2;
    const std::vector<std::string> reports = ApplyConstantSettings(constants, {setting});
    ASSERT_EQ(reports.size(), 1u);
    // The message quotes twice and cuts each quote by itself. The setting's text keeps "KPii=" and
    // 75 digits, which makes 80 characters, and the value alone keeps 80 digits.
    EXPECT_EQ(reports[0], "--set KPii=" + std::string(75, '7') + "...: '" + shown + "' is not a number");
}

// The manifest quotes the arguments as given, whatever bytes they hold, without the
// program's name.
TEST(CommandLineTest, ArgumentsAreKeptAsGiven) {
    // The byte 0xFF does not occur in valid UTF-8, so it shows that the words are kept without
    // conversion. The joined and the separate form are both here, to show that "--csv=out.csv"
    // stays one word and is not split for the list.
    const std::vector<std::string> words = {"--csv=out.csv", "--set", "KPii=1 2\xff", "--every", "10"};
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse(words, line, error)) << error;
    EXPECT_EQ(line.arguments, words);
}

// The bracket of the usage line that opens at `start`, to its matching "]".
std::string Bracket(const std::string& usage, size_t start) {
    // Counts the brackets that are open. In "[a [b]]" the depth goes 1, 2, 1, 0, and the text is
    // returned up to the "]" that brings it back to 0. The start must be a "[": at another
    // character the depth is 0 at once and that single character is returned.
    int depth = 0;
    for (size_t i = start; i < usage.size(); ++i) {
        depth += usage[i] == '[' ? 1 : usage[i] == ']' ? -1 : 0;
        if (depth == 0) return usage.substr(start, i + 1 - start);
    }
    // A bracket that is not closed gives the rest of the line.
    return usage.substr(start);
}

// --help: the usage line, then each option in the order of the table as "  --name VALUE"
// with its words from column 20 on, beside the name when there is room, else below it;
// the usage line shows each name and value as --help does.
TEST(CommandLineTest, HelpListsEveryOptionInColumns) {
    // The columns are counted from 0, so 20 characters stand before the words.
    constexpr size_t column = 20;
    const std::string usage = UsageLine();
    std::vector<std::string> lines;
    std::istringstream help(OptionsHelp());
    for (std::string text; std::getline(help, text);) lines.push_back(text);
    ASSERT_FALSE(lines.empty());
    // The lines were split by getline, which drops the line end, so the usage line must come
    // without one to be equal.
    EXPECT_EQ(lines[0], usage);

    const auto isHead = [](const std::string& text) { return text.rfind("  --", 0) == 0; };
    const auto first = std::find_if(lines.begin(), lines.end(), isHead);
    // The search starts at the first option, so when there is no option it begins and ends at the
    // end of the lines. The one assertion below then covers a missing list as well as a missing
    // "Keys:" line.
    const auto keys = std::find_if(first, lines.end(),
                                   [](const std::string& text) { return text.rfind("Keys:", 0) == 0; });
    ASSERT_NE(keys, lines.end());
    std::vector<std::string> listed;
    for (auto text = first; text != keys; ++text) {
        if (!isHead(*text)) {
            // A line that does not begin an option carries on the words of the one before, and has
            // to be indented to the same column.
            EXPECT_EQ(text->find_first_not_of(' '), column) << *text;
            continue;
        }
        // The label is the name with its value, and two blanks end it because a single one stands
        // between those two: "  --jobs N", a gap and the words give "--jobs N". The search begins
        // after the two blanks of the indent. When the words stand below, nothing is found and the
        // whole rest of the line is the label.
        const std::string label = text->substr(2, text->find("  ", 2) - 2);
        listed.push_back(label.substr(0, label.find(' ')));
        // Room beside the name is a gap of two blanks at least.
        if (2 + label.size() + 2 <= column) {
            // With the indent and the gap taken off the 20 columns, labels of up to 16 characters
            // have their words beside them. "--keys SCRIPT" has 13 and fits, while
            // "--printer-dialect" has 17 even without its value.
            EXPECT_EQ(text->find_first_not_of(' ', 2 + label.size()), column) << *text;
        } else {
            // The line must end with the label, without blanks after it.
            EXPECT_EQ(text->size(), 2 + label.size()) << *text;
            // This has to stand before the next check, which reads the following line. If the
            // option were the last before "Keys:", that line would not belong to it.
            ASSERT_NE(text + 1, keys) << *text;
            EXPECT_EQ(text[1].find_first_not_of(' '), column) << *text << " / " << text[1];
        }
        const size_t shown = usage.find("[" + label);
        ASSERT_NE(shown, std::string::npos) << label << " in " << usage;
        // The character after the label must close the bracket or be a blank, so a value whose
        // name merely begins like the one in the help does not pass. The 1 is for the "[" before
        // the label.
        EXPECT_NE(std::string("] ").find(usage[shown + 1 + label.size()]), std::string::npos) << label;
    }
    EXPECT_EQ(listed.size(), std::set<std::string>(listed.begin(), listed.end()).size()) << "each option once";
}

// --help names every key of the command-key wait in its "Keys:" lines, and every key
// name a key script takes in the help of --keys.
TEST(CommandLineTest, HelpNamesEveryCommandKeyAndEveryKeyOfAScript) {
    const std::string help = OptionsHelp();
    const size_t keysAt = help.find("\nKeys: ");
    ASSERT_NE(keysAt, std::string::npos) << help;
    // The text is cut from here on, so that a key named in the words of an option does not count.
    const std::string keys = help.substr(keysAt);
    for (const char* key : {"F1 ", "F2 ", "F3 ", "F4 ", "1..8 ", "F5 ", "F6 ", "F7 ", "F8 ", "F9 ", "F10 ", "F11 ",
                            "F12 ", "Shift+F12 ", "Left Right ", "P ", "H ", "Ctrl+S "}) {
        // The names in the list end with a blank and another is put in front, so they match as
        // whole words. "F1 " is not found in "F10 ", and "F12 " needs a place of its own besides
        // "Shift+F12 ".
        EXPECT_NE(keys.find(std::string(" ") + key), std::string::npos) << key << " in " << keys;
    }
    const size_t scriptAt = help.find("  --keys SCRIPT");
    ASSERT_NE(scriptAt, std::string::npos);
    // The help of this one option reaches to the next line that begins an option. The search
    // starts one character on, and if no option followed, the rest of the text would be taken.
    const std::string script = help.substr(scriptAt, help.find("\n  --", scriptAt + 1) - scriptAt);
    for (const char* word :
         {"F1..F12", "Esc", "Enter", "Tab", "Space", "Backspace", "Up", "Down", "Left", "Right", "Home", "End", "PgUp",
          "PgDn", "Ctrl+S", "Shift+F12", "shot:FILE.png", "page:FILE.png", "after:N"}) {
        EXPECT_NE(script.find(word), std::string::npos) << word << " in " << script;
    }
}

// Each option once on the usage line; inside the bracket of --csv only those refused
// without it, inside that of --fit only those refused without it, and marked "..." only those whose every use counts:
// given twice, they hold both values, or (a sweep) are refused as swept twice.
TEST(CommandLineTest, UsageLineShowsEveryOptionOnceAndWhatItNeeds) {
    // For each sample the test asks the parser what the option needs and whether a second use
    // counts, then compares the answers with the brackets and dots of the usage line. The line
    // therefore cannot promise something the parser does not do.
    const std::string usage = UsageLine();
    EXPECT_EQ(usage.rfind("usage: ethnosim [", 0), 0u) << usage;
    const size_t csvStart = usage.find("[--csv ");
    ASSERT_NE(csvStart, std::string::npos) << usage;
    const std::string csvBracket = Bracket(usage, csvStart);
    // The blank and the second bracket belong to the pattern because --fit has no value: what
    // follows it is the first of the options that need it.
    const size_t fitStart = usage.find("[--fit [");
    ASSERT_NE(fitStart, std::string::npos) << usage;
    const std::string fitBracket = Bracket(usage, fitStart);

    for (const OptionSample& sample : OptionSamples()) {
        // A switch that holds the options that need it (--fit) opens a bracket of its own.
        const std::string name = sample.name;
        // The character after the name keeps one name from being found inside a longer one, as
        // --printer in --printer-dialect or --fit in --fit-out. It is a blank before a value and
        // "]" after a switch.
        const std::string named = "[" + name + (sample.value || name == "--fit" ? " " : "]");
        const size_t shown = usage.find(named);
        ASSERT_NE(shown, std::string::npos) << named << " in " << usage;
        // The first and the last place found are the same just when the option is shown once.
        EXPECT_EQ(shown, usage.rfind(named)) << named << " more than once in " << usage;

        // The option is first tried without the words it needs, because the refusal is what tells
        // where it belongs. The words alongside are put in front further down.
        std::vector<std::string> once{sample.name};
        if (sample.value) once.push_back(sample.value);
        CommandLine line;
        std::string error;
        const bool needsCsv = !Parse(once, line, error) &&
                              error == std::string(sample.name) +
                                           " needs --csv: sweeps and kept rows are for the CSV export";
        // From 1: the bracket opens with --csv itself.
        EXPECT_EQ(csvBracket.find(named, 1) != std::string::npos, needsCsv) << named << ": " << error;
        // This reads the message of the same parse as above, so it must come before the error is
        // used again. An accepted option leaves no such message and is expected outside the
        // bracket of --fit.
        const bool needsFit = error == name + " needs --fit: it says what the fit fits and where it goes";
        EXPECT_EQ(fitBracket.find(named, 1) != std::string::npos, needsFit) << named << ": " << error;

        once.insert(once.begin(), sample.alongside.begin(), sample.alongside.end());
        std::vector<std::string> twice = once;
        // Repeats the option's own words from the end, two with a value and one for a switch. They
        // are copied from the other list, as growing a list may invalidate iterators into itself.
        twice.insert(twice.end(), once.end() - (sample.value ? 2 : 1), once.end());
        CommandLine fromOnce, fromTwice;
        ASSERT_TRUE(Parse(once, fromOnce, error)) << named << ": " << error;
        const bool refused = !Parse(twice, fromTwice, error);
        // An option taken only once refuses a second use: no "..." for it either.
        const bool onlyOnce = refused && error.rfind(std::string(sample.name) + " is given twice", 0) == 0;
        // A second --set is accepted and makes the line longer, so it counts. A second equal
        // --sweep is refused as swept twice, which shows that it was read as one more sweep, so it
        // counts too. A second --jobs is refused as given twice and does not.
        const bool everyUseCounts = !onlyOnce && (refused || Contents(fromOnce) != Contents(fromTwice));
        const std::string marked = Bracket(usage, shown) + "...";
        // The dots must follow the closing bracket directly. The comparison is made at the place
        // where the option was found, so the dots of another option cannot satisfy it.
        EXPECT_EQ(usage.compare(shown, marked.size(), marked) == 0, everyUseCounts) << named << ": " << error;
    }
}

}  // namespace
