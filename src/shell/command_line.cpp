#include "shell/command_line.h"

#include <optional>
#include <string_view>

#include "constants/number_syntax.h"
#include "simulation/csv_sweep.h"

namespace {

// The time scale of --csv is the 16-bit setting; the window's plots draw 1..10000, the
// most that the time scale dialog takes.
constexpr uint32_t CsvTimeScaleLimit = 65535;
constexpr uint32_t WindowTimeScaleLimit = 10000;
constexpr uint32_t EveryLimit = 1'000'000;  // far past the 4001 steps of a run

// The value of an option given as "--name VALUE" or "--name=VALUE".
bool TakeValue(std::string_view argument, std::string_view name, int& index, int argc,
               const char* const* argv, std::string& value, bool& matched, std::string& error) {
    matched = false;
    if (argument == name) {
        matched = true;
        if (index + 1 >= argc) {
            error = std::string(name) + " needs a value";
            return false;
        }
        value = argv[++index];
        return true;
    }
    if (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
        argument[name.size()] == '=') {
        matched = true;
        value = std::string(argument.substr(name.size() + 1));
        return true;
    }
    return true;
}

// A whole number 1..limit of the option `name`, or a message that gives the range.
bool ParseCount(const std::string& text, std::string_view name, uint32_t limit, uint32_t& value, std::string& error) {
    if (ParseWholeNumber(text, limit, value) && value >= 1 && value <= limit) return true;
    error = std::string(name) + " takes a whole number from 1 to " + std::to_string(limit) + ", not '" + text + "'";
    return false;
}

// What the options given together must agree on, once all of them are read.
bool CheckCombination(const CommandLine& line, bool hasJobs, bool hasEvery, std::string& error) {
    if (!line.hasCsv && (!line.sweeps.empty() || hasJobs || hasEvery)) {
        error = std::string(!line.sweeps.empty() ? "--sweep" : hasJobs ? "--jobs" : "--every") +
                " needs --csv: sweeps and kept rows are for the CSV export";
        return false;
    }
    for (size_t i = 0; i < line.sweeps.size(); ++i) {
        for (size_t k = 0; k < i; ++k) {
            if (SameSweepEntry(line.sweeps[k], line.sweeps[i])) {
                error = line.sweeps[i].name + " is swept twice: --sweep " + line.sweeps[k].text + " and --sweep " +
                        line.sweeps[i].text;
                return false;
            }
        }
    }
    if (SweepRunCount(line.sweeps) > MaxSweepRuns) {
        error = "the sweeps make more than " + std::to_string(MaxSweepRuns) + " runs (the N of all --sweep multiplied)";
        return false;
    }
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    std::optional<std::string> timeScaleText;  // as given, for the message
    uint32_t timeScale = 0;                     // its value; 0 when it is no number
    bool hasJobs = false, hasEvery = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--headless") {
            line.headless = true;
            continue;
        }
        if (argument == "--help") {
            line.showHelp = true;
            continue;
        }
        if (argument == "--version") {
            line.showVersion = true;
            continue;
        }
        bool matched = false;
        std::string value;
        if (!TakeValue(argument, "--keys", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            line.hasKeys = true;
            line.keys = value;
            continue;
        }
        if (!TakeValue(argument, "--printer", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            if (value.empty()) {
                error = "--printer needs a path";
                return false;
            }
            line.printer = value;
            continue;
        }
        if (!TakeValue(argument, "--csv", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            if (value.empty()) {
                error = "--csv needs a file name, or - for standard output";
                return false;
            }
            line.hasCsv = true;
            line.csvPath = value;
            continue;
        }
        if (!TakeValue(argument, "--time-scale", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            timeScaleText = value;
            if (!ParseWholeNumber(value, CsvTimeScaleLimit, timeScale)) timeScale = 0;
            continue;
        }
        if (!TakeValue(argument, "--set", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            ConstantSetting setting;
            if (!ParseConstantSetting(value, setting, error)) return false;
            line.settings.push_back(setting);
            continue;
        }
        if (!TakeValue(argument, "--sweep", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            SweepAxis axis;
            if (!ParseSweepAxis(value, axis, error)) return false;
            line.sweeps.push_back(axis);
            continue;
        }
        if (!TakeValue(argument, "--jobs", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            if (!ParseCount(value, "--jobs", MaxSweepJobs, line.jobs, error)) return false;
            hasJobs = true;
            continue;
        }
        if (!TakeValue(argument, "--every", index, argc, argv, value, matched, error)) return false;
        if (matched) {
            if (!ParseCount(value, "--every", EveryLimit, line.every, error)) return false;
            hasEvery = true;
            continue;
        }
        error = "unknown option '" + std::string(argument) + "'";
        return false;
    }
    if (!CheckCombination(line, hasJobs, hasEvery, error)) return false;
    // The range depends on the mode, which may be chosen after the time scale.
    if (!timeScaleText) return true;
    const uint32_t limit = line.hasCsv ? CsvTimeScaleLimit : WindowTimeScaleLimit;
    if (timeScale < 1 || timeScale > limit) {
        error = "--time-scale takes a whole number from 1 to " + std::to_string(limit) +
                (line.hasCsv ? " with --csv" : " (65535 with --csv)") + ", not '" + *timeScaleText + "'";
        return false;
    }
    line.timeScale = static_cast<uint16_t>(timeScale);
    return true;
}

std::string UsageLine() {
    return "usage: ethnosim [--headless] [--keys SCRIPT] [--printer PATH] [--set KEY=VALUES]... "
           "[--csv FILE [--sweep KEY[E]=FROM:TO:N]... [--jobs N] [--every N]] [--time-scale N] "
           "[--help] [--version]";
}

std::string OptionsHelp() {
    return UsageLine() +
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
           "ethnos, F5 legend, F6 F7 scales, F8 print, F9 constant editor, F10 exit.\n";
}
