// The program entry: reads the command line and runs the program.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console/console.h"
#include "platform/keys/key_script.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

// --help and --version: the text on standard output, which must take all of it (a full
// disk or a closed output is an error like any other failed write).
int WriteToStandardOutput(const std::string& text) {
    errno = 0;
    const bool written = std::fputs(text.c_str(), stdout) != EOF && std::fflush(stdout) == 0;
    if (written) return 0;
    const int systemError = errno != 0 ? errno : EIO;
    ConsoleWriteErrorLine(std::string("ethnosim: cannot write to standard output: ") + std::strerror(systemError));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, line, error)) {
        ConsoleWriteErrorLine("ethnosim: " + error);  // it may quote the line's bytes: shown as the console shows them
        ConsoleWriteErrorLine(UsageLine());
        return 1;
    }
    if (line.showHelp) return WriteToStandardOutput(OptionsHelp());
    if (line.showVersion) return WriteToStandardOutput(std::string("ethnosim ") + ETHNOSIM_VERSION + "\n");
    // --headless alone reads its keys from an empty script: its end says where they come from.
    if (line.headless && !line.hasKeys) SetKeyScriptEndNote("--headless reads its keys from --keys SCRIPT");
    return RunProgram(line);
}
