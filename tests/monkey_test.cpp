// The monkey: twenty thousand random keys through every window of the headless program,
// with runs and prints cut short by after:N, and the program must still end cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "test_support.h"

namespace {

constexpr uint32_t MonkeySeed = 20240611;  // ETHNOSIM_MONKEY_SEED tries another
constexpr int MonkeyKeyCount = 20000;
// One command-line argument holds the whole script; Linux takes at most 128 KiB for one.
constexpr size_t MaxScriptBytes = 120000;

// Every key a user can press in the windows but F10, which ends the program, and the
// letter D, which the legend takes for F10 (its character codes ";".."D" are F1..F10).
// Characters in a row are typed as one word, and these characters can spell neither a
// key name nor a directive.
struct WeightedKey {
    const char* token;
    int weight;
};

// clang-format off
constexpr WeightedKey MonkeyKeys[] = {
    {"F1", 3}, {"F2", 3}, {"F3", 3}, {"F4", 3}, {"F5", 5}, {"F6", 4}, {"F7", 4}, {"F8", 2}, {"F9", 2},
    {"Esc", 8}, {"Enter", 8}, {"Space", 8}, {"Backspace", 8}, {"Tab", 3},
    {"Up", 4}, {"Down", 4}, {"Left", 2}, {"Right", 2}, {"Home", 1}, {"End", 1}, {"PgUp", 1}, {"PgDn", 1},
    {"0", 3}, {"1", 3}, {"2", 2}, {"3", 2}, {"5", 2}, {"7", 2}, {"9", 2}, {".", 1},
    {"a", 2}, {"x", 2}, {"Z", 1}, {"A", 2}, {"B", 2}, {"C", 2}, {";", 1}, {"@", 1}, {"-", 1},
};
// clang-format on

// Out of ten, how often an after:N follows the key, so that the run or the print it starts
// is cut short (Esc and Enter go back to the command before, which may be a plot); the
// others run to the end.
uint32_t CutChanceAfter(const std::string& token) {
    if (token == "F2" || token == "F3" || token == "F4" || token == "F8" || token == "F9") return 9;
    if (token == "Esc" || token == "Enter") return 4;
    return 0;
}

// A fixed generator and plain modular picks, so that a seed gives the same script
// everywhere.
struct Monkey {
    std::mt19937 random;
    int totalWeight = 0;

    explicit Monkey(uint32_t seed) : random(seed) {
        for (const WeightedKey& key : MonkeyKeys) totalWeight += key.weight;
    }
    uint32_t Below(uint32_t n) { return random() % n; }

    std::string NextKey() {
        int pick = static_cast<int>(Below(static_cast<uint32_t>(totalWeight)));
        for (const WeightedKey& key : MonkeyKeys) {
            if (pick < key.weight) return key.token;
            pick -= key.weight;
        }
        return MonkeyKeys[0].token;
    }

    // Mostly a handful of steps or strips; now and then long enough to finish a print.
    std::string After() { return "after:" + std::to_string(Below(8) == 0 ? Below(3000) : Below(100)); }

    std::string Script(int keyCount) {
        std::string script;
        uint32_t cutChance = 0;
        bool typedLast = false;
        for (int i = 0; i < keyCount; ++i) {
            // Now and then a key arrives in the middle of whatever the program is doing.
            const bool cut = cutChance > 0 ? Below(10) < cutChance : Below(30) == 0;
            if (cut) script.append(" ").append(After());
            const std::string key = NextKey();
            // Characters in a row make one word, which types them one by one.
            const bool typed = key.size() == 1;
            script.append(typed && typedLast && !cut ? "" : " ").append(key);
            typedLast = typed;
            cutChance = CutChanceAfter(key);
        }
        return script;
    }
};

uint32_t ChosenSeed() {
    const char* text = std::getenv("ETHNOSIM_MONKEY_SEED");
    return text != nullptr && text[0] != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : MonkeySeed;
}

// Leaves every window: five Backspaces empty a scale dialog's field, 70 fits both scales,
// and F10 then ends the program from a dialog, the legend or any command-key wait. The
// first round may go to a key wait that takes one key; the second always ends.
constexpr const char* ExitTail =
    "Backspace Backspace Backspace Backspace Backspace 70 F10 "
    "Backspace Backspace Backspace Backspace Backspace 70 F10";

TEST(MonkeyTest, TwentyThousandRandomKeysThroughEveryWindowEndWithF10AndStatusZero) {
    const uint32_t seed = ChosenSeed();
    std::printf("monkey seed: %u (set ETHNOSIM_MONKEY_SEED to try another)\n", seed);
    ScratchDirectory scratch;
    std::ifstream model(std::string(ETHNOSIM_SOURCE_DIR) + "/data/New_Mod.cf", std::ios::binary);
    scratch.Write("New_Mod.cf", std::string(std::istreambuf_iterator<char>(model), {}));
    // "reached.png" is written only when every random key has been taken.
    const std::string script = Monkey(seed).Script(MonkeyKeyCount) + " shot:reached.png " + ExitTail;
    ASSERT_LT(script.size(), MaxScriptBytes);
    scratch.Write("monkey.keys", script);

    // F9 runs an editor that changes nothing; a hang is cut off rather than waited for.
    const ProgramResult result = RunEthnosim(scratch.path,
                                             "--headless --printer printed.prn --keys \"$(cat monkey.keys)\"",
                                             "timeout -k 10 300 env -u VISUAL EDITOR=/bin/true");
    const std::string replay = "again with ETHNOSIM_MONKEY_SEED=" + std::to_string(seed);
    EXPECT_EQ(result.status, 0) << replay << "\n" << result.errors;
    EXPECT_EQ(result.errors, "") << replay;
    Picture reached;
    EXPECT_TRUE(reached.Read(scratch.path + "/reached.png")) << "the program ended before the last key; " << replay;
    EXPECT_FALSE(scratch.Read("printed.prn").empty()) << "nothing was printed; " << replay;
}

}  // namespace
