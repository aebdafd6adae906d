#pragma once
// Constants set on the command line, --set KEY=VALUES: each sets its key as the line
// "x: KEY VALUES" of New_Mod.cf would, with the same keys and number syntax, after the
// file and in the order given, so a setting of m counts for the ones after it. A matrix
// gives its rows separated by ";" ("KPw=0 0.01;0.02 0"). One entry is set alone as the
// sweeps and the Constants window name it, KEY[E]=VALUE of a vector ("KPii[1]=2.5") and
// KEY[R,C]=VALUE of a matrix ("KPw[1,2]=0.01"); the entry must lie within the m in force. What the file's reader would
// pass over is a mistake here: a setting must give exactly the values its key takes
// with the m in force, numbers all, and m itself 1..8. What does not fit is told in words
// about the option ("KPii needs 2 values (one per ethnos, m = 2), got 9", "no constant
// Kpii; did you mean KPii?"), not in the reader's words for a line. The values are read
// once, when the command line is; the file is never changed.

#include <string>
#include <string_view>
#include <vector>

#include "constants/constant_keys.h"
#include "constants/constant_store.h"
#include "constants/constant_sweep.h"
#include "model/model_data.h"

struct ConstantSetting {
    std::string text;                              // as given, KEY=VALUES, to name it in reports
    std::string key;                               // the text before the first "="
    std::string values;                            // the text after it
    const ConstantKey* constant = nullptr;         // the key's entry; nullptr for none of the keys
    bool oneEntry = false;                         // KEY[...]: one number of the key, `entry`
    SweepAxis entry;                               // that number, as a sweep names it
    std::string entryProblem;                      // why KEY[...] names no number ("KPw is a matrix: ...")
    std::vector<std::vector<ConstantValue>> rows;  // the values: one row, or a matrix's rows
};

// Splits KEY=VALUES; false with a message when there is no "=" or a control character.
bool ParseConstantSetting(std::string_view text, ConstantSetting& setting, std::string& error);
// Sets them in order, each as the file's line would even when it does not fit; each
// problem as "--set KEY=VALUES: problem".
std::vector<std::string> ApplyConstantSettings(ModelConstants& constants, const std::vector<ConstantSetting>& settings);
