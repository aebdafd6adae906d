#include "shell/command_line.h"

#include <string_view>

namespace {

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

bool ParseTimeScale(const std::string& text, uint16_t& timeScale) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    unsigned long value = std::stoul(text);
    if (value < 1 || value > 65535) return false;
    timeScale = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string& error) {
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
            if (!ParseTimeScale(value, line.timeScale)) {
                error = "--time-scale takes a whole number from 1 to 65535, not '" + value + "'";
                return false;
            }
            continue;
        }
        error = "unknown option '" + std::string(argument) + "'";
        return false;
    }
    return true;
}

std::string UsageLine() {
    return "usage: ethnosim [--headless] [--keys SCRIPT] [--printer PATH] "
           "[--csv FILE [--time-scale N]] [--help] [--version]";
}

std::string OptionsHelp() {
    return UsageLine() +
           "\n"
           "Simulates the ethnogenesis model of New_Mod.cf in the current directory.\n"
           "  --headless        no window; the screen exists only in memory\n"
           "  --keys SCRIPT     keys to type: F1..F10 Esc Enter Tab Space Backspace Up Down\n"
           "                    Left Right Home End PgUp PgDn, other words typed as letters,\n"
           "                    shot:FILE.png, page:FILE.png, after:N\n"
           "  --printer PATH    where printing goes (default $ETHNOSIM_PRINTER, else /dev/lp0)\n"
           "  --csv FILE        no screen: integrate and write the curves as CSV (- : stdout)\n"
           "  --time-scale N    the time span of a --csv run (default 1200)\n"
           "  --help            this text\n"
           "  --version         the program's version\n";
}
