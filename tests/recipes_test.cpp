// The recipes of README.md's "Beyond one machine": its GNU parallel lines, run here on
// this machine, and tools/slurm-sweep.sh, run task by task as an array job runs it, join
// their shards into the one-machine output byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "test_support.h"

namespace {

// A scratch folder with the bundled model and bin/ethnosim, the built program.
struct RecipeFolder {
    ScratchDirectory scratch;
    RecipeFolder() {
        scratch.Write("New_Mod.cf", SourceFile("data/New_Mod.cf"));
        const std::string bin = scratch.path + "/bin";
        EXPECT_EQ(mkdir(bin.c_str(), 0755), 0);
        EXPECT_EQ(symlink(ETHNOSIM_BINARY, (bin + "/ethnosim").c_str()), 0);
    }
    // The exit status of the bash script, run in the folder with the program on the PATH.
    int Run(const std::string& script) const {
        scratch.Write(".recipe.sh", script);
        const std::string command = "cd " + Quoted(scratch.path) +
                                    " && PATH=\"$PWD/bin:$PATH\" ETHNOSIM=" + Quoted(ETHNOSIM_BINARY) +
                                    " bash -e .recipe.sh </dev/null >.out 2>.err";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// The fenced block of README.md that begins with `firstLine`, its continued lines joined.
std::string ReadmeBlock(const std::string& firstLine) {
    const std::string readme = SourceFile("README.md");
    const size_t start = readme.find("```sh\n" + firstLine);
    if (start == std::string::npos) return "";
    const size_t body = start + 6;
    std::string block = readme.substr(body, readme.find("```", body) - body);
    for (size_t at = block.find("\\\n"); at != std::string::npos; at = block.find("\\\n")) {
        const size_t next = block.find_first_not_of(' ', at + 2);
        block.replace(at, next - at, "");
    }
    return block;
}

bool HasParallel() { return std::system("command -v parallel >/dev/null 2>&1") == 0; }

TEST(RecipesTest, GnuParallelLinesJoinTheShardsIntoTheWholeOutput) {
    if (!HasParallel()) GTEST_SKIP() << "GNU parallel is missing (tools/install-deps installs it)";
    const std::string local = ReadmeBlock("N=4\nparallel ");
    ASSERT_NE(local, "") << "README.md: the block of the GNU parallel recipe";
    // The one-machine batch: the recipe's ethnosim command without the shard.
    const size_t command = local.find("ethnosim "), inputs = local.find(" ::: ");
    ASSERT_LT(command, inputs) << local;
    std::string whole = local.substr(command, inputs - command);
    const std::string sharded = "--csv shard-{}.csv --shard {}/$N";
    ASSERT_NE(whole.find(sharded), std::string::npos) << whole;
    whole.replace(whole.find(sharded), sharded.size(), "--csv whole.csv");
    const std::string join = local.substr(local.find("\ncat ") + 1);

    const RecipeFolder folder;
    ASSERT_EQ(folder.Run(whole + "\n"), 0) << folder.scratch.Read(".err");
    const std::string expected = folder.scratch.Read("whole.csv");
    ASSERT_GT(expected.size(), 1000u);
    ASSERT_EQ(folder.Run(local), 0) << folder.scratch.Read(".err");
    EXPECT_TRUE(folder.scratch.Read("sweep.csv") == expected) << "the shards of " << local;
    EXPECT_FALSE(folder.scratch.Read("shard-2.csv").empty());

    // The line for several hosts, on this machine alone.
    std::string hosts = ReadmeBlock("parallel -S :,host1,host2 ");
    ASSERT_NE(hosts, "") << "README.md: the block of the GNU parallel recipe on several hosts";
    hosts.replace(0, std::string("parallel -S :,host1,host2").size(), "parallel -S :");
    ASSERT_EQ(folder.Run("rm shard-*.csv sweep.csv\nN=4\n" + hosts + join), 0) << folder.scratch.Read(".err");
    EXPECT_TRUE(folder.scratch.Read("sweep.csv") == expected) << "the shards of " << hosts;
}

// Each task of the array in turn, as Slurm would start them, then the join.
TEST(RecipesTest, SlurmArrayTasksAndTheirJoinMakeTheWholeOutput) {
    const RecipeFolder folder;
    const std::string script = Quoted(std::string(ETHNOSIM_SOURCE_DIR) + "/tools/slurm-sweep.sh");
    const std::string design = " --every 100 --sweep 'KPii[1]=1:3:5' --sweep 'KPw[1,2]=0:0.01:2'";
    ASSERT_EQ(folder.Run("ethnosim --csv whole.csv" + design + "\n"), 0) << folder.scratch.Read(".err");
    const std::string expected = folder.scratch.Read("whole.csv");
    for (const int shards : {1, 3, 10}) {
        const std::string n = std::to_string(shards);
        const std::string tasks =
            "rm -rf sweep.csv sweep.csv.shards\n"
            "for task in $(seq " +
            n +
            "); do\n"
            "  SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=" +
            n + " SLURM_CPUS_PER_TASK=2 bash " + script + " sweep.csv" + design +
            "\n"
            "done\n";
        ASSERT_EQ(folder.Run(tasks + "bash " + script + " --join sweep.csv " + n + "\n"), 0)
            << shards << " tasks: " << folder.scratch.Read(".err");
        EXPECT_TRUE(folder.scratch.Read("sweep.csv") == expected) << shards << " tasks";
        const std::string manifest = folder.scratch.Read("sweep.csv.shards/" + n + ".json");
        EXPECT_NE(manifest.find("\"shard\": {\"index\": " + n + ", \"count\": " + n + ","), std::string::npos)
            << manifest;
        EXPECT_NE(manifest.find("\"--jobs\", \"2\""), std::string::npos) << manifest;
    }

    // A missing shard fails the join and leaves no output; a task outside the array fails.
    EXPECT_EQ(folder.Run("rm sweep.csv sweep.csv.shards/2.csv\nbash " + script + " --join sweep.csv 10\n"), 1);
    EXPECT_EQ(folder.scratch.Read(".err"), "slurm-sweep.sh: shard 2 of 10 is missing: sweep.csv.shards/2.csv\n");
    EXPECT_NE(access((folder.scratch.path + "/sweep.csv").c_str(), F_OK), 0);
    EXPECT_EQ(
        folder.Run("SLURM_ARRAY_TASK_ID=0 SLURM_ARRAY_TASK_COUNT=4 bash " + script + " sweep.csv" + design + "\n"), 1);
    EXPECT_EQ(folder.scratch.Read(".err"), "slurm-sweep.sh: task 0 is not one of 1..4 (--array=1-4)\n");

    // A task's own --jobs stands in for the cores Slurm gives it: the program takes one.
    ASSERT_EQ(folder.Run("SLURM_ARRAY_TASK_ID=1 SLURM_ARRAY_TASK_COUNT=1 SLURM_CPUS_PER_TASK=2 bash " + script +
                         " mine.csv --jobs 3" + design + "\n"),
              0)
        << folder.scratch.Read(".err");
    const std::string manifest = folder.scratch.Read("mine.csv.shards/1.json");
    EXPECT_NE(manifest.find("\"--jobs\", \"3\""), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("\"--jobs\", \"2\""), std::string::npos) << manifest;
}

// The join of tools/slurm-sweep.sh takes only every shard of one batch, whole: each case
// spoils the three shards of a batch in its own way, and the join refuses it in one line
// that names the shard, with status 1, and writes no OUT.
TEST(RecipesTest, SlurmJoinRefusesShardsThatAreNotOneWholeBatch) {
    const RecipeFolder folder;
    const std::string script = Quoted(std::string(ETHNOSIM_SOURCE_DIR) + "/tools/slurm-sweep.sh");
    const std::string design = " --every 100 --sweep 'KPii[1]=1:3:5' --sweep 'KPw[1,2]=0:0.01:2'";
    // task OUT K [OPTIONS]: task K of 3 of the batch OUT.
    const std::string tasks = "task() { out=$1 k=$2; shift 2; SLURM_ARRAY_TASK_ID=$k SLURM_ARRAY_TASK_COUNT=3 bash " +
                              script + " \"$out\"" + design +
                              " \"$@\"; }\n"
                              "rm -rf sweep.csv sweep.csv.shards other.csv.shards\n"
                              "for k in 1 2 3; do task sweep.csv $k; done\n"
                              "last_run() { grep -o '\"lastRun\": [0-9]*' \"$1\" | grep -o '[0-9]*$'; }\n";
    struct JoinCase {
        const char* name;
        const char* spoiling;  // bash, after the three tasks
        const char* shards;    // the N of the join
        const char* message;   // the whole standard error, or its beginning when it ends in "..."
    };
    // clang-format off
    const JoinCase cases[] = {
        {"a shard cut within a line", "truncate -s -7 sweep.csv.shards/2.csv", "3",
         "slurm-sweep.sh: shard 2 of 3 is not whole: its last line is cut short (sweep.csv.shards/2.csv)\n"},
        {"a shard without its last run",
         "grep -v \"^$(last_run sweep.csv.shards/2.json),\" sweep.csv.shards/2.csv >cut\n"
         "mv cut sweep.csv.shards/2.csv",
         "3", "slurm-sweep.sh: shard 2 of 3 is not whole: its runs end at 5, not at 6 (sweep.csv.shards/2.csv)\n"},
        {"a shard without its first lines", "sed -i 1,3d sweep.csv.shards/3.csv", "3",
         "slurm-sweep.sh: shard 3 of 3 is not whole: line 1 begins run 7 at t = ..."},
        {"a shard without a run of its middle", "grep -v '^8,' sweep.csv.shards/3.csv >cut\nmv cut sweep.csv.shards/3.csv",
         "3", "slurm-sweep.sh: shard 3 of 3 is not whole: line 43 is of run 9, where run 8 was due (sweep.csv.shards/3.csv)\n"},
        {"the first shard without its header", "sed -i 1d sweep.csv.shards/1.csv", "3",
         "slurm-sweep.sh: shard 1 of 3 is not whole: its first line is not the header (sweep.csv.shards/1.csv)\n"},
        {"a shard of another sweep",
         "task other.csv 2 --time-scale 600\ncp other.csv.shards/2.csv other.csv.shards/2.json sweep.csv.shards/", "3",
         "slurm-sweep.sh: shard 2 of 3 is of another batch than shard 1: its arguments are \"--every\", \"100\", "
         "\"--sweep\"..."},
        {"a shard of another model",
         "cp New_Mod.cf kept.cf\nsed -i 's/KLc   0.0005/KLc   0.0006/' New_Mod.cf\ntask sweep.csv 2\nmv kept.cf New_Mod.cf",
         "3", "slurm-sweep.sh: shard 2 of 3 is of another batch than shard 1: its model's SHA-256 is ..."},
        {"two shards of three", "", "2",
         "slurm-sweep.sh: shard 1 of 2 is shard 1/3 of its batch: sweep.csv.shards/1.json\n"},
        {"shards swapped",
         "mv sweep.csv.shards/2.json swap\nmv sweep.csv.shards/3.json sweep.csv.shards/2.json\n"
         "mv swap sweep.csv.shards/3.json",
         "3", "slurm-sweep.sh: shard 2 of 3 is shard 3/3 of its batch: sweep.csv.shards/2.json\n"},
        {"a shard without its manifest", "rm sweep.csv.shards/3.json", "3",
         "slurm-sweep.sh: shard 3 of 3 has no manifest: sweep.csv.shards/3.json (its task writes it once the CSV "
         "is complete)\n"},
        {"a manifest that is a FIFO", "rm sweep.csv.shards/3.json\nmkfifo sweep.csv.shards/3.json", "3",
         "slurm-sweep.sh: shard 3 of 3: sweep.csv.shards/3.json is not a regular file\n"},
        {"a manifest of a whole batch",
         "ethnosim --csv sweep.csv.shards/3.csv --manifest sweep.csv.shards/3.json --every 100 "
         "--sweep 'KPii[1]=1:3:5' --sweep 'KPw[1,2]=0:0.01:2'",
         "3",
         "slurm-sweep.sh: shard 3 of 3: sweep.csv.shards/3.json is the manifest of a whole batch, not of a shard\n"},
    };
    // clang-format on
    for (const JoinCase& join : cases) {
        const int status = folder.Run(tasks + join.spoiling + "\nbash " + script + " --join sweep.csv " + join.shards +
                                      "\n");
        EXPECT_EQ(status, 1) << join.name << ": " << folder.scratch.Read(".err");
        const std::string said = folder.scratch.Read(".err");
        std::string message = join.message;
        if (message.ends_with("...")) {
            message.resize(message.size() - 3);
            EXPECT_EQ(said.substr(0, message.size()), message) << join.name;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << join.name << ": " << said;
        } else {
            EXPECT_EQ(said, message) << join.name;
        }
        EXPECT_NE(access((folder.scratch.path + "/sweep.csv").c_str(), F_OK), 0) << join.name;
    }
}

// The join writes OUT as the program writes its CSV: through a link onto the file it leads
// to, which keeps its permissions, and straight into a FIFO.
TEST(RecipesTest, SlurmJoinWritesThroughALinkAndIntoAFifo) {
    const RecipeFolder folder;
    const std::string script = Quoted(std::string(ETHNOSIM_SOURCE_DIR) + "/tools/slurm-sweep.sh");
    const std::string design = " --every 100 --sweep 'KPii[1]=1:3:5'";
    ASSERT_EQ(folder.Run("ethnosim --csv whole.csv" + design + "\n"), 0) << folder.scratch.Read(".err");
    const std::string expected = folder.scratch.Read("whole.csv");
    const std::string tasks = "for k in 1 2; do SLURM_ARRAY_TASK_ID=$k SLURM_ARRAY_TASK_COUNT=2 bash " + script +
                              " sweep.csv" + design + "; done\n";
    ASSERT_EQ(folder.Run(tasks +
                         "mkdir kept\necho older >kept/sweep.csv\nchmod 640 kept/sweep.csv\n"
                         "ln -s kept/sweep.csv sweep.csv\nbash " +
                         script +
                         " --join sweep.csv 2\n"
                         "[ -L sweep.csv ]\n[ \"$(stat -c %a kept/sweep.csv)\" = 640 ]\n"
                         "[ -z \"$(ls -A kept | grep -v '^sweep.csv$')\" ]\n"),
              0)
        << folder.scratch.Read(".err");
    EXPECT_TRUE(folder.scratch.Read("kept/sweep.csv") == expected);
    ASSERT_EQ(folder.Run("rm sweep.csv\nmkfifo sweep.csv\ncat sweep.csv >read.csv &\nbash " + script +
                         " --join sweep.csv 2\nwait\n[ -p sweep.csv ]\n"),
              0)
        << folder.scratch.Read(".err");
    EXPECT_TRUE(folder.scratch.Read("read.csv") == expected);
}

}  // namespace
