// Fuzz target: a whole session of the headless program typed by a key script of any text:
// the start-up screen and the help window, then the command loop through every window.
//
// THE WAY OUT. The program ends through EndProgram, which exits, and a fuzz target has to
// return. So this target builds the start-up that RunProgram does, runs the command loop
// itself and appends keys that leave every window: five Backspaces empty a scale dialog's
// field, 70 fits both scales, and F10 then leaves a dialog, the legend or any command-key
// wait; the loop returns on F10. The number field of the Constants window takes F10 as
// one more edit and is left by Esc alone, after which F10 leaves the window. A second
// round covers a key wait (a paused print) that takes the first key. The script is never used up, so nothing in a sound
// session exits, and libFuzzer reports any exit during an input as a finding.
//
// INPUTS are key scripts, run up to 200 keys (a whole plot run costs milliseconds) and
// without their shot: and page: directives. F9 finds no editor (none in the scratch
// directory, VISUAL and EDITOR unset), so it reports, waits for a key, reads New_Mod.cf
// again and plots, without starting a program.
//
// EVERY INPUT STARTS ALIKE. What an input leaves in the scratch directory goes after it:
// the screens Ctrl+S saved (else each save looks past all the earlier ones for a free
// name, and the directory grows for the whole run) and a New_Mod.cf that S of the
// Constants window saved over (the next input's F9 would read it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/command_keys.h"
#include "commands/graphics_screen.h"
#include "commands/help_window.h"
#include "commands/program_state.h"
#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "fuzz_support.h"
#include "model/model_data.h"
#include "platform/console/console.h"
#include "platform/console/console_internal.h"
#include "platform/display/display.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/keys/key_queue_internal.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_internal.h"
#include "platform/printer/printer_port.h"
#include "plot/plot_settings.h"
#include "printing/page_target.h"
#include "printing/printer_page.h"
#include "shell/startup.h"
#include "shell/startup_internal.h"
#include "toolkit/raster_font.h"

namespace {

constexpr size_t MaxKeys = 200;
constexpr std::string_view Blanks = " \t\r\n";  // what separates the words of a key script
constexpr const char* ExitTail =
    "Backspace Backspace Backspace Backspace Backspace 70 F10 Esc F10 "
    "Backspace Backspace Backspace Backspace Backspace 70 F10 Esc F10";

ModelConstants StartConstants;  // New_Mod.cf as the program reads it at start-up
std::string StartModelFile;     // its bytes
std::string ConsoleOutput;      // reports and F9's messages, dropped after every input

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The input's words as a script to run: picture directives left out (random input must
// not name files to write), cut before the word that could take it past MaxKeys keys (a
// word types at most one key per character, after:N none), and the way out appended.
std::string RunnableScript(std::string_view text) {
    std::string script;
    size_t keys = 0;
    size_t position = 0;
    while ((position = text.find_first_not_of(Blanks, position)) != std::string_view::npos) {
        size_t end = text.find_first_of(Blanks, position);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(position, end - position);
        position = end;
        if (StartsWith(word, "shot:") || StartsWith(word, "page:")) continue;
        const size_t wordKeys = StartsWith(word, "after:") ? 0 : word.size();
        if (keys + wordKeys > MaxKeys) break;
        keys += wordKeys;
        script.append(word).append(" ");
    }
    return script + ExitTail;
}

// The start-up of RunProgram after the platform is up: the state a user meets.
ProgramState StartSession() {
    ProgramState program;
    SetUpFuzzPage(program.Page);
    program.CurrentModel.Constants = StartConstants;
    program.ConstantsAsRead = StartConstants;  // what Backspace in the Constants window puts back
    ClearKeyQueue();
    ResetSurface();
    StartGraphics();
    SetViewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, false);
    SetFillColour(7);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    return program;
}

// The scratch directory as the first input found it: New_Mod.cf alone, as it was.
void RestoreScratchDirectory() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
        if (entry.path().filename() != ConstantsFileName) std::filesystem::remove_all(entry.path(), ignored);
    }
    WriteScratchFile(ConstantsFileName, reinterpret_cast<const uint8_t*>(StartModelFile.data()), StartModelFile.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    EnterScratchDirectory(argc, argv);
    StartModelFile = ReadSourceFile("data/New_Mod.cf");
    RestoreScratchDirectory();
    unsetenv("VISUAL");
    unsetenv("EDITOR");
    SetConsoleCapture(&ConsoleOutput);
    std::string error;
    if (!InitDisplay(DisplayKind::Headless, error)) std::abort();
    OpenPrinterPort("/dev/null");
    StartConstants = ReadModel(ModelLocation{}, ModelConstants{}, {}, ShowReportOnConsole).constants;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!LoadKeyScript(RunnableScript(text), error)) return 0;  // a malformed after:N

    ProgramState program = StartSession();
    program.Commands.PendingCommand = ShowHelp(program);
    if (program.Commands.PendingCommand != CommandExit) RunCommandLoop(program);

    DropKeyScript();
    ClearKeyQueue();
    ConsoleOutput.clear();
    RestoreScratchDirectory();
    return 0;
}
