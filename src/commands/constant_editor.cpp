#include "commands/constant_editor.h"

#include <cstdlib>
#include <optional>

#include "commands/command_keys.h"
#include "commands/graphics_screen.h"
#include "commands/plot_command.h"
#include "commands/uncertainty.h"
#include "constants/model_location.h"
#include "constants/model_reader.h"
#include "platform/console/console.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/processes/child_program.h"
#include "platform/processes/memory.h"
#include "toolkit/dialog_window.h"

namespace {

constexpr const char* EditorProgramName = "e.exe";
constexpr int ErrorNoEditor = 2;  // reported as for a program that is not there
constexpr uint8_t BackgroundColour = 7;

// $VISUAL, else $EDITOR, when it holds a program name.
std::optional<std::string> EditorFromEnvironment() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') return std::string(value);
    }
    return std::nullopt;
}

}  // namespace

EditorCommand FindConstantEditor(const ModelLocation& model) {
    EditorCommand command;
    // The model file as it stands in its folder (New_Mod.cf of the current one, or --model's).
    command.fileName = ModelFilePath(model);
    if (const std::optional<std::string> editor = FindFile(EditorProgramName)) {
        command.program = "./" + *editor;
    } else if (const std::optional<std::string> named = EditorFromEnvironment()) {
        command.program = *named;
        command.searchPath = true;
    }
    return command;
}

uint8_t RunConstantEditor(ProgramState& program) {
    CloseGraphicsScreen();
    const EditorCommand editor = FindConstantEditor(program.ModelFile);
    const int error = editor.program.empty() ? ErrorNoEditor
                                             : RunChildProgram(editor.program, {editor.fileName}, editor.searchPath);
    if (error != 0) {
        ConsoleWriteLine("Dos error #" + std::to_string(error));
        ConsoleWriteLine("Free memory: " + std::to_string(LargestFreeBlock()));
        // An extended key is two bytes, 0 and its scan code: the wait takes both, or the
        // scan code would be a key waiting at the first step of the run and stop it at once.
        if (ConsoleReadKey() == KeyExtended && KeyQueued()) ConsoleReadKey();
    }
    TextFile file = OpenModelFile(program.ModelFile);
    const ModelReading reading = ReadModelOnConsole(program.CurrentModel.Constants, file, program.CommandLineSettings);
    CloseTextFile(file);
    program.CurrentModel.Constants = reading.constants;
    program.ConstantsAsRead = reading.constants;
    program.ChangedConstants.clear();     // the file's values are in force again
    ClearUncertainty(program.Uncertain);  // and no entry is marked uncertain
    program.ModelFileAsRead = reading.fileStamp;
    StartGraphics();
    ResetViewport();
    SetFillColour(BackgroundColour);
    FillBar(0, 0, ScreenWidth - 1, ScreenHeight - 1);
    // Esc at the end of the plot, and Enter or Esc in that legend, open the legend.
    program.Commands.PreviousCommand = CommandLegend;
    program.Commands.CurrentCommand = CommandLegend;
    return RunAndPlot(program, program.Settings.YScale, 1);
}
