// The program entry: reads the command line and runs the program.
#include <cstdio>
#include <string>

#include "shell/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "ethnosim: %s\n%s\n", error.c_str(), UsageLine().c_str());
        return 1;
    }
    if (line.showHelp) {
        std::fputs(OptionsHelp().c_str(), stdout);
        return 0;
    }
    if (line.showVersion) {
        std::printf("ethnosim %s\n", ETHNOSIM_VERSION);
        return 0;
    }
    return RunProgram(line);
}
