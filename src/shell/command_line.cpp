#include "shell/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

// The time scale of --csv is the 16-bit setting; the window's plots draw 1..10000, the
// most that the time scale dialog takes.
constexpr uint32_t CsvTimeScaleLimit = 65535;
constexpr uint32_t WindowTimeScaleLimit = 10000;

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

// Digits only, as many as written: leading zeros do not count against the value, which
// stops growing once it is past every limit.
bool ParseTimeScale(const std::string& text, uint32_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = 0;
    for (char digit : text) {
        value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(digit - '0'), CsvTimeScaleLimit + 1);
    }
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
    std::optional<std::string> timeScaleText;  // as given, for the message
    uint32_t timeScale = 0;                     // its value; 0 when it is no number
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
            if (!ParseTimeScale(value, timeScale)) timeScale = 0;
            continue;
        }
        error = "unknown option '" + std::string(argument) + "'";
        return false;
    }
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
    return "usage: ethnosim [--headless] [--keys SCRIPT] [--printer PATH] "
           "[--csv FILE] [--time-scale N] [--help] [--version]";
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
           "  --help            this text\n"
           "  --version         the program's version\n"
           "Keys: F1 help, F2 F3 the first and second ethnos, F4 all the ethnoses, 1..8 that\n"
           "ethnos, F5 legend, F6 F7 scales, F8 print, F9 constant editor, F10 exit.\n";
}
