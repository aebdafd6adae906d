// Sampled designs and design files: --sample draws its points from the seed alone, the
// same bytes for any number of jobs and on every machine (SplitMix64 and the 53-bit
// fraction, nothing of the library); --lhs puts one run in each stratum of each entry;
// --design makes a run of every row of its file, as the grid of the same points would;
// bad files are refused with the line that is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

// The run number and the entries' values of every run, in the order of the rows: one
// list of fields a run (the fields hold no comma: the values are numbers).
std::vector<std::vector<std::string>> RunPoints(const std::string& csv, size_t entries) {
    std::vector<std::vector<std::string>> points;
    const std::vector<std::string> lines = Split(csv, '\n');
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> fields = Split(lines[i], ',');
        fields.resize(1 + entries);
        if (points.empty() || points.back() != fields) points.push_back(fields);
    }
    return points;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

struct ModelFolder {
    ScratchDirectory scratch;
    ModelFolder() { scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf")); }
    ProgramResult Run(const std::string& arguments) const { return RunEthnosim(scratch.path, arguments); }
};

TEST(RunDesignTest, SampleIsFixedByItsSeedAloneForAnyNumberOfJobs) {
    const ModelFolder folder;
    const std::string box = "--csv - --every 4000 --sample 'KPii[2]=0.5:1.5' --sample 'KPw[1,2]=0.02:0' --runs 40";
    for (const char* kind : {"", " --lhs"}) {
        const ProgramResult one = folder.Run(box + kind + " --seed 42 --jobs 1");
        ASSERT_EQ(one.status, 0) << one.errors;
        EXPECT_TRUE(folder.Run(box + kind + " --seed 42 --jobs 8").output == one.output) << kind;
        EXPECT_FALSE(folder.Run(box + kind + " --seed 43 --jobs 1").output == one.output) << kind;
        EXPECT_TRUE(folder.Run(box + kind).output == folder.Run(box + kind + " --seed 1").output)
            << kind << ": the default seed is 1";

        EXPECT_EQ(one.output.substr(0, one.output.find('\n')),
                  "run,KPii[2],\"KPw[1,2]\",t,P1,S1,M1,O1,T1,C1,L1,I1,P2,S2,M2,O2,T2,C2,L2,I2");
        const auto points = RunPoints(one.output, 2);
        ASSERT_EQ(points.size(), 40u) << kind;
        for (size_t run = 0; run < points.size(); ++run) {
            EXPECT_EQ(points[run][0], std::to_string(run + 1));
            const double rising = Number(points[run][1]), falling = Number(points[run][2]);
            EXPECT_TRUE(rising >= 0.5 && rising < 1.5) << kind << " run " << run + 1 << ": " << rising;
            EXPECT_TRUE(falling > 0 && falling <= 0.02) << kind << " run " << run + 1 << ": " << falling;
        }
    }
}

// Values of a uniform sample from the reference splitmix64.c outputs of seed 1234567,
// one entry a run: FROM + (TO - FROM) (x >> 11) 2^-53, written in the shortest form.
TEST(RunDesignTest, UniformSampleIsTheReferenceGeneratorsFractions) {
    const ModelFolder folder;
    const uint64_t outputs[] = {6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
                                16408922859458223821u};
    const ProgramResult sample = folder.Run("--csv - --every 4000 --sample Nn=2:-2 --runs 5 --seed 1234567");
    ASSERT_EQ(sample.status, 0) << sample.errors;
    const auto points = RunPoints(sample.output, 1);
    ASSERT_EQ(points.size(), 5u);
    for (size_t run = 0; run < 5; ++run) {
        const double expected = 2.0 + (-2.0 - 2.0) * (static_cast<double>(outputs[run] >> 11) * 0x1.0p-53);
        EXPECT_EQ(Number(points[run][1]), expected) << "run " << run + 1;
    }
}

TEST(RunDesignTest, LatinHypercubeHasOneRunInEachStratumOfEachEntry) {
    const ModelFolder folder;
    for (const int runs : {1, 2, 7, 64}) {
        const ProgramResult sample = folder.Run("--csv - --every 4000 --lhs --seed 5 --runs " + std::to_string(runs) +
                                                " --sample 'KPii[1]=0:1' --sample 'Nn=3:-1' --sample 'KPii[2]=0:1'");
        ASSERT_EQ(sample.status, 0) << sample.errors;
        const auto points = RunPoints(sample.output, 3);
        ASSERT_EQ(points.size(), static_cast<size_t>(runs));
        std::vector<std::vector<int>> orders(3);
        const double from[] = {0, 3, 0}, span[] = {1, -4, 1};
        for (const auto& point : points) {
            for (int entry = 0; entry < 3; ++entry) {
                const double within = (Number(point[1 + entry]) - from[entry]) / span[entry] * runs;
                orders[entry].push_back(static_cast<int>(within));
            }
        }
        for (int entry = 0; entry < 3; ++entry) {
            std::vector<int> strata = orders[entry];
            std::sort(strata.begin(), strata.end());
            std::vector<int> each(runs);
            std::iota(each.begin(), each.end(), 0);
            EXPECT_EQ(strata, each) << runs << " runs, entry " << entry + 1;
        }
        // Each entry's strata are shuffled on their own: neither in run order nor alike.
        if (runs == 64) {
            EXPECT_NE(orders[0], orders[2]);
            EXPECT_FALSE(std::is_sorted(orders[0].begin(), orders[0].end()));
        }
    }
}

// The points of a Latin hypercube drawn here from the README's words alone: output k of
// SplitMix64 is the mix of S + k 0x9E3779B97F4A7C15; entry by entry the strata 0..N-1 are
// shuffled by Fisher-Yates, i from N - 1 down to 1 swapping places i and
// j = floor(x (i + 1) / 2^64) with x the next output, outputs 1 .. A (N - 1); run r gets the
// stratum s at place r of entry a's order and u = (s + fraction of output
// A (N - 1) + r A + a + 1) / N, the value FROM + (TO - FROM) u.
__extension__ using WideProduct = unsigned __int128;  // floor(x (i + 1) / 2^64) exactly, another way than the program's

uint64_t ReferenceSplitMix(uint64_t seed, uint64_t place) {
    uint64_t z = seed + place * 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

TEST(RunDesignTest, LatinHypercubeIsTheDrawTheReadmeGives) {
    const ModelFolder folder;
    constexpr uint64_t seed = 7, runs = 9, entries = 2;
    const double from[entries] = {1, 0.02}, to[entries] = {3, 0};
    const ProgramResult sample = folder.Run(
        "--csv - --every 4000 --lhs --seed 7 --runs 9 --sample 'KPii[1]=1:3' "
        "--sample 'KPw[1,2]=0.02:0'");
    ASSERT_EQ(sample.status, 0) << sample.errors;
    const auto points = RunPoints(sample.output, entries);
    ASSERT_EQ(points.size(), runs);
    uint64_t place = 0;
    std::vector<std::vector<uint64_t>> orders(entries, std::vector<uint64_t>(runs));
    for (auto& order : orders) {
        std::iota(order.begin(), order.end(), uint64_t{0});
        for (uint64_t i = runs - 1; i >= 1; --i) {
            const auto wide = static_cast<WideProduct>(ReferenceSplitMix(seed, ++place)) * (i + 1);
            std::swap(order[i], order[static_cast<uint64_t>(wide >> 64)]);
        }
    }
    ASSERT_EQ(place, entries * (runs - 1));
    for (uint64_t run = 0; run < runs; ++run) {
        for (uint64_t entry = 0; entry < entries; ++entry) {
            const uint64_t x = ReferenceSplitMix(seed, place + run * entries + entry + 1);
            const double within = static_cast<double>(x >> 11) / 9007199254740992.0;  // 2^53
            const double u = (static_cast<double>(orders[entry][run]) + within) / static_cast<double>(runs);
            const double expected = from[entry] + (to[entry] - from[entry]) * u;
            EXPECT_EQ(Number(points[run][1 + entry]), expected) << "run " << run + 1 << ", entry " << entry + 1;
        }
    }
}

// A design file of the points of a grid, written in other number forms, with CR LF, a
// byte order mark and quoted fields, makes the very bytes of the grid.
TEST(RunDesignTest, DesignFileRowsAreTheRunsTheGridOfThePointsMakes) {
    const ModelFolder folder;
    folder.scratch.Write("points.csv",
                         "\xEF\xBB\xBFKPii[2],\"KPw[1,2]\"\r\n"
                         "5e-1,0\r\n.5,\"0.01\"\r\n+0.50,2E-2\r\n1.5,0.000\r\n15e-1,1e-2\r\n1.5,0.02\r\n\r\n");
    const std::string common = "--csv - --every 500 --set 'KPii=2 1' --jobs 3";
    const ProgramResult grid = folder.Run(common + " --sweep 'KPii[2]=0.5:1.5:2' --sweep 'KPw[1,2]=0:0.02:3'");
    ASSERT_EQ(grid.status, 0) << grid.errors;
    const ProgramResult design = folder.Run(common + " --design points.csv");
    EXPECT_EQ(design.status, 0) << design.errors;
    EXPECT_EQ(design.errors, "");
    EXPECT_TRUE(design.output == grid.output);
    EXPECT_EQ(RunPoints(design.output, 2).size(), 6u);
}

TEST(RunDesignTest, BadDesignFilesAreRefusedWithTheirLine) {
    const ModelFolder folder;
    struct Case {
        std::string file;
        std::string message;  // after "ethnosim: --design points.csv: "
    };
    // clang-format off
    const Case cases[] = {
        {"", "the file is empty (the first line names the entries: KPm[1],KPii[2]; a row of values follows for "
             "each run)"},
        {"KPii\n", "no rows of values after the header"},
        {"KPii\n\n\r\n", "no rows of values after the header"},
        {"\n1\n", "line 1: no header (the first line names the entries: KPm[1],KPii[2])"},
        {"KPii,Kpii[2]\n1,2\n",
         "line 1: column 2 'Kpii[2]': no constant 'Kpii' (keys are written as in New_Mod.cf, letter case "
         "included); did you mean KPii?"},
        {"KPii,Nn,KPii[1]\n1,2,3\n", "line 1: KPii[1] is named twice, in columns 1 and 3"},
        {"m\n1\n", "line 1: column 1 'm': m cannot be swept: it decides the columns (--set m=N sets it)"},
        {"KPii,\n1,2\n", "line 1: column 2 names no entry (the header names them: KPm[1],KPii[2])"},
        {"KPw[1,2]\n1\n", "line 1: column 1 'KPw[1': the entry is written [E] for a vector, [R,C] for a matrix"},
        {"KPii[9]\n1\n", "line 1: column 1 'KPii[9]': entry 9 is out of 1..8"},
        {"KPii[3]\n1\n", "line 1: KPii[3] lies beyond the m = 2 in force"},
        {"KPii\n1\n\n2\n", "line 3: an empty row"},
        {"KPii,Nn\n1,2\n3\n", "line 3: 1 value where the header names 2 entries"},
        {"KPii,Nn\n1,2,3\n", "line 2: 3 values where the header names 2 entries"},
        {"Nn\n1\n2\r\n0x10\n", "line 4: '0x10' (Nn) is not a number"},
        {"KPii,Nn\n1,\n", "line 2: '' (Nn) is not a number"},
        {"KPii\n1e999\n", "line 2: '1e999' (KPii[1]) is not a number"},
        {"KPii\n 1\n", "line 2: ' 1' (KPii[1]) is not a number"},
        {"KPii\n\"1\n", "line 2: a quoted field does not end (no closing \")"},
        {"KPii\n\"1\"2\n", "line 2: text after the closing quote of field 1"},
        {"KPii\n1\"\n", "line 2: a quote inside field 1 that does not begin with one"},
        // A field quoted is cut after 80 characters.
        {"KPii\n" + std::string(5000, '7') + "\n", "line 2: '" + std::string(80, '7') + "...' (KPii[1]) is not a number"},
        {"KPx" + std::string(5000, 'x') + "\n1\n",
         "line 1: column 1 'KPx" + std::string(77, 'x') + "...': no constant 'KPx" + std::string(77, 'x') +
             "...' (keys are written as in New_Mod.cf, letter case included)"},
    };
    // clang-format on
    for (const Case& c : cases) {
        folder.scratch.Write("points.csv", c.file);
        const ProgramResult run = folder.Run("--csv - --design points.csv");
        EXPECT_EQ(run.status, 1) << testing::PrintToString(c.file);
        EXPECT_EQ(run.errors, "ethnosim: --design points.csv: " + c.message + "\n") << testing::PrintToString(c.file);
        EXPECT_EQ(run.output, "") << testing::PrintToString(c.file);
    }
    const ProgramResult missing = folder.Run("--csv - --design nowhere.csv");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors, "ethnosim: --design nowhere.csv: No such file or directory\n");
    // What is no regular file is refused unread: /dev/zero never ends, a FIFO without a
    // writer never opens.
    ASSERT_EQ(mkfifo((folder.scratch.path + "/points.fifo").c_str(), 0600), 0);
    for (const std::string path : {"/dev/zero", "points.fifo", "."}) {
        const ProgramResult endless = folder.Run("--csv - --design " + path);
        EXPECT_EQ(endless.status, 1) << path;
        EXPECT_EQ(endless.errors, "ethnosim: --design " + path + ": not a regular file\n");
        EXPECT_EQ(endless.output, "") << path;
    }
}

TEST(RunDesignTest, SampledEntriesBeyondTheEthnosesAreRefused) {
    const ModelFolder folder;
    const ProgramResult beyond = folder.Run("--csv - --sample 'KPw[1,3]=0:1' --runs 2");
    EXPECT_EQ(beyond.status, 1);
    EXPECT_EQ(beyond.errors, "ethnosim: --sample KPw[1,3]=0:1: the entry lies beyond the m = 2 in force\n");
    EXPECT_EQ(beyond.output, "");
    const ProgramResult widened = folder.Run("--csv - --every 4000 --set m=3 --sample 'KPw[1,3]=0:1' --runs 2");
    EXPECT_EQ(widened.status, 0) << widened.errors;
}

}  // namespace
