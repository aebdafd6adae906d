#include "commands/plot_command.h"

#include "commands/result_plot.h"
#include "platform/input/keyboard.h"
#include "simulation/simulation_run.h"

uint8_t RunAndPlot(ProgramState& program, double yScale, uint8_t ethnosSelector) {
    Model& model = program.CurrentModel;
    RunRecord& run = program.LastRun;
    CopyInitialValues(model);
    ResultPlot plot = DrawPlotWindowAndGrids(program.Settings, yScale, ethnosSelector);
    SetUpRun(model, run, program.Settings.TimeScale, ethnosSelector);
    // The waiting-key test comes after the time test, once before every step, and
    // leaves the key in the queue for the command-key wait. It also shows the growing
    // curves in the window, at most about 60 times a second.
    while (RunStepDue(model, run) && !KeyPressed()) {
        if (!TakeRunStep(model, run)) break;
        DrawPlotStep(plot, program.Settings, model, run);
    }
    return FinishPlot(plot, program);
}
