// The Constants window.
// [SECTION] layout   [SECTION] lines   [SECTION] drawing   [SECTION] changes
// [SECTION] keys   [SECTION] the command
#include "commands/constants_window.h"
#include "commands/constants_window_internal.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/constant_fit.h"
#include "commands/command_keys.h"
#include "commands/plot_command.h"
#include "commands/uncertain_chain.h"
#include "commands/uncertain_fit.h"
#include "commands/uncertainty.h"
#include "constants/constant_keys.h"
#include "constants/constant_labels.h"
#include "constants/model_saver.h"
#include "constants/number_syntax.h"
#include "platform/display/display.h"
#include "platform/framebuffer/surface.h"
#include "platform/input/keyboard.h"
#include "plot/result_plot.h"
#include "text/number_text.h"
#include "toolkit/dialog_window.h"
#include "toolkit/line_input.h"
#include "toolkit/raster_font.h"
#include "toolkit/screen_note.h"
#include "toolkit/scroll_list.h"

namespace {

// [SECTION] layout
// A narrow window at the right of the plot, below its title bar, or (Tab) at its left:
// the plot's other two thirds and everything below y 340 stay in view. Client
// coordinates below.
constexpr int WindowRightX = 432, WindowLeftX = 28, WindowY = 62, WindowWidth = 190, WindowShadow = 6;
constexpr int PageLines = 10, LineStepPx = 17, ListTopPx = 2;
constexpr int ListBottomPx = ListTopPx + PageLines * LineStepPx - 1;
constexpr int MessageTopPx = ListBottomPx + 5, MessageLineStepPx = 13, MessageLines = 4;
// The lowest line: the chosen entry's label in the model file.
constexpr int FileLabelTopPx = MessageTopPx + MessageLines * MessageLineStepPx + 2;
constexpr int WindowHeight = FileLabelTopPx + MessageLineStepPx + 1;
constexpr int LabelX = 4, ValueX = 74, ValueFieldLength = 10;
constexpr int FieldHeightPx = 20;  // the line input's field
constexpr int ScrollBarLeft = WindowWidth - 3;
constexpr uint8_t BodyColour = 8, ChosenColour = 1, LabelColour = 14, ValueColour = 15, ChangedColour = 11;
constexpr uint8_t MessageColour = 13, ScrollTrackColour = 0, ScrollThumbColour = 13, MarkColour = 9;
constexpr uint8_t FileLabelColour = 15, FileLabelRuleColour = 0;  // the label, and a rule over its line
// The mark of an uncertain entry: a short bar left of its label.
constexpr int MarkLeftPx = 0, MarkRightPx = 2, MarkTopPx = 3, MarkBottomPx = 13;
// U's range field spans the message lines below its prompt.
constexpr int RangeFieldX = LabelX, RangeFieldLength = 18;
constexpr const char* LabelFont = PromptFont;  // the line input's prompt font beside its field font
constexpr const char* ValueFont = FieldFont;
constexpr const char* KeysMessage =
    "Right Left: x1.1, + -: x1.01\ndigits, Enter: type; S: save\nU range, B bands, F fit, M chain\n"
    "Bksp: file's value, Del: all; Tab";
constexpr const char* CutMark = "...";  // ends a label cut short to the window's width

constexpr double BigStep = 1.1, SmallStep = 1.01;
// A fit's or a chain's progress is drawn at most this often: enough to see it go, little of its time.
constexpr std::chrono::milliseconds FitProgressInterval{50};

// What the window keeps while it is open.
struct ConstantsWindow {
    uint8_t ethnos = 1;                  // the plotted ethnos whose constants are listed
    std::vector<ConstantEntry> entries;  // one a line
    ScrollList list;
    std::string message = KeysMessage;  // below the lines: the keys, or what saving did
    bool closing = false;               // Esc was pressed: back to the plot's wait
    ScreenNote note;                    // B's and F's when they have nothing to work on, until the next key
    KeyLabels labels;                   // the model file's labels of its key lines
};

// [SECTION] lines
bool SameEntry(const ConstantEntry& a, const ConstantEntry& b) {
    return a.key == b.key && a.row == b.row && a.column == b.column;
}

bool IsChanged(const std::vector<ConstantEntry>& changed, const ConstantEntry& entry) {
    return std::any_of(changed.begin(), changed.end(), [&](const ConstantEntry& c) { return SameEntry(c, entry); });
}

// The ethnos the window is about: the one plotted last, ethnos 1 after "All the
// ethnoses", before any plot, or when the plotted one is no longer in use.
uint8_t WindowEthnos(ProgramState& program) {
    const RunHistory& history = program.LastHistory;
    const int m = EthnosInUse(program.CurrentModel.Constants);
    if (RowCount(history) == 0 || history.EthnosSelector == AllEthnosesSelector || history.EthnosSelector > m) {
        return 1;
    }
    return history.EthnosSelector;
}

// [SECTION] drawing
// The words of `text` over lines no wider than `width` in the screen's font; a word wider than
// a line stands on a line of its own, and a line break of the text starts a new line.
std::vector<std::string> WrappedLines(ScreenState& screen, std::string_view text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find_first_of(" \n", start), text.size());
        const std::string_view word = text.substr(start, end - start);
        std::string longer = line;
        if (!longer.empty()) longer.append(" ");
        longer.append(word);
        if (!line.empty() && TextWidth(screen.font, longer) > width) {
            lines.push_back(line);
            line = std::string(word);
        } else {
            line = longer;
        }
        if (end < text.size() && text[end] == '\n') {
            lines.push_back(line);
            line.clear();
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int LineTop(const ConstantsWindow& window, int line) { return ListTopPx + (line - window.list.top) * LineStepPx; }

void DrawLabel(ScreenState& screen, const ConstantsWindow& window, int line) {
    const std::string label = ConstantEntryLabel(window.entries[static_cast<size_t>(line)]);
    DrawTextAt(ScreenTarget, screen.font, LabelX, LineTop(window, line) + 2, label);
}

void DrawChosenLabel(ScreenState& screen, const ConstantsWindow& window) {
    LoadFont(screen.font, screen.fontFiles, LabelFont, true);
    SetFontStyle(screen.font, 0, 0);
    SetColour(LabelColour);
    DrawLabel(screen, window, window.list.chosen);
}

// The lines in view: the chosen one's bar, then every label, then every value, so that
// each font is looked up once a drawing.
void DrawEntryLines(const ConstantsWindow& window, ProgramState& program) {
    ScreenState& screen = program.Screen;
    const int first = window.list.top, end = std::min(window.list.count, window.list.top + window.list.pageLines);
    SetFillColour(ChosenColour);
    const int chosenTop = LineTop(window, window.list.chosen);
    FillBar(0, chosenTop, ScrollBarLeft - 2, chosenTop + LineStepPx - 1);
    LoadFont(screen.font, screen.fontFiles, LabelFont, true);
    SetFontStyle(screen.font, 0, 0);
    SetColour(LabelColour);
    for (int line = first; line < end; ++line) DrawLabel(screen, window, line);
    SetFillColour(MarkColour);
    for (int line = first; line < end; ++line) {
        if (!FindUncertainRange(program.Uncertain, window.entries[static_cast<size_t>(line)])) continue;
        FillBar(MarkLeftPx, LineTop(window, line) + MarkTopPx, MarkRightPx, LineTop(window, line) + MarkBottomPx);
    }
    LoadFont(screen.font, screen.fontFiles, ValueFont, true);
    for (int line = first; line < end; ++line) {
        const ConstantEntry& entry = window.entries[static_cast<size_t>(line)];
        SetColour(IsChanged(program.ChangedConstants, entry) ? ChangedColour : ValueColour);
        const std::string value = ValueText(EntryValue(program.CurrentModel.Constants, entry));
        DrawTextAt(ScreenTarget, screen.font, ValueX, LineTop(window, line), value);
    }
}

// A thin bar at the right edge: the track is the whole list, the thumb the lines in view.
void DrawScrollBar(const ScrollList& list) {
    const int track = ListBottomPx - ListTopPx + 1;
    SetFillColour(ScrollTrackColour);
    FillBar(ScrollBarLeft, ListTopPx, WindowWidth - 1, ListBottomPx);
    if (list.count <= list.pageLines) return;
    const int thumbTop = ListTopPx + list.top * track / list.count;
    const int thumbBottom = ListTopPx + (list.top + list.pageLines) * track / list.count - 1;
    SetFillColour(ScrollThumbColour);
    FillBar(ScrollBarLeft, thumbTop, WindowWidth - 1, thumbBottom);
}

int MessageLineTop(int line) { return MessageTopPx + line * MessageLineStepPx; }

const ConstantEntry& ChosenEntry(const ConstantsWindow& window) {
    return window.entries[static_cast<size_t>(window.list.chosen)];
}

// `text` as it fits in `width`: whole, or cut short at the end with "...".
std::string FittedText(ScreenState& screen, std::string text, int width) {
    if (TextWidth(screen.font, text) <= width) return text;
    while (!text.empty() && TextWidth(screen.font, text + CutMark) > width) text.pop_back();
    return text + CutMark;
}

// The lowest line: what the model file calls the chosen entry ("M to P while rising"),
// the words of the label before the colon of its key line; empty where it has none.
void DrawFileLabel(ScreenState& screen, const ConstantsWindow& window) {
    SetColour(FileLabelRuleColour);
    SetLineStyle(LineStyle::Solid, LineThickness::Thin);
    DrawLine(0, FileLabelTopPx - 2, WindowWidth - 1, FileLabelTopPx - 2);
    if (window.list.count == 0) return;
    const auto label = window.labels.find(ChosenEntry(window).key);
    if (label == window.labels.end()) return;
    SetColour(FileLabelColour);
    DrawTextAt(ScreenTarget, screen.font, LabelX, FileLabelTopPx,
               FittedText(screen, label->second, WindowWidth - 2 * LabelX));
}

// The message over the lines below the list; the chosen entry's range, when it is
// uncertain, on the last of them instead.
void DrawMessage(ScreenState& screen, const std::string& message, const SweepAxis* chosenRange) {
    LoadFont(screen.font, screen.fontFiles, LabelFont, true);
    SetFontStyle(screen.font, 0, 0);
    SetColour(MessageColour);
    const std::vector<std::string> lines = WrappedLines(screen, message, WindowWidth - 2 * LabelX);
    const size_t messageLines = chosenRange ? MessageLines - 1 : MessageLines;
    for (size_t i = 0; i < lines.size() && i < messageLines; ++i) {
        DrawTextAt(ScreenTarget, screen.font, LabelX, MessageLineTop(static_cast<int>(i)), lines[i]);
    }
    if (!chosenRange) return;
    SetColour(MarkColour);
    DrawTextAt(ScreenTarget, screen.font, LabelX, MessageLineTop(MessageLines - 1), "Range " + RangeText(*chosenRange));
}

int WindowLeft(const ProgramState& program) { return program.ConstantsWindowOnLeft ? WindowLeftX : WindowRightX; }

std::string WindowTitle(const ConstantsWindow& window) {
    std::string title = "Constants of ethnos ";
    title.append(IntToText(window.ethnos));
    return title;
}

// The whole window, active, over what is on the screen; its client area stays the viewport.
void DrawConstantsWindow(const ConstantsWindow& window, ProgramState& program) {
    ScreenState& screen = program.Screen;
    OpenWindow(screen, WindowLeft(program), WindowY, WindowWidth, WindowHeight, WindowShadow, WindowTitle(window),
               BodyColour, WindowMode::Open);
    if (window.list.count > 0) DrawEntryLines(window, program);
    DrawScrollBar(window.list);
    const SweepAxis* range = window.list.count > 0 ? FindUncertainRange(program.Uncertain, ChosenEntry(window))
                                                   : nullptr;
    DrawMessage(screen, window.message, range);
    DrawFileLabel(screen, window);
}

// The run of the current constants plotted whole, and the window drawn again over it.
void ShowRunUnderWindow(ProgramState& program, const ConstantsWindow& window) {
    PlotWholeRun(program, program.Settings.YScale, window.ethnos);
    DrawConstantsWindow(window, program);
}

// [SECTION] changes
// A value equal to the one in force changes nothing (0 times 1.1, the same number typed).
void SetChosenValue(ProgramState& program, ConstantsWindow& window, double value) {
    const ConstantEntry& entry = window.entries[static_cast<size_t>(window.list.chosen)];
    double& constant = EntryValue(program.CurrentModel.Constants, entry);
    if (value == constant) {
        DrawConstantsWindow(window, program);
        return;
    }
    constant = value;
    if (!IsChanged(program.ChangedConstants, entry)) program.ChangedConstants.push_back(entry);
    window.message = KeysMessage;
    ShowRunUnderWindow(program, window);
}

double ChosenValue(ProgramState& program, const ConstantsWindow& window) {
    return EntryValue(program.CurrentModel.Constants, window.entries[static_cast<size_t>(window.list.chosen)]);
}

// The value typed in place of the chosen one, starting with `typed`: Enter with a number
// sets it, Enter with anything else edits it again, Esc leaves the value as it was.
void TypeChosenValue(ProgramState& program, ConstantsWindow& window, std::string typed) {
    ScreenState& screen = program.Screen;
    const int y = LineTop(window, window.list.chosen);
    for (;;) {
        // The field stands on the chosen line's bar, over the value it replaces; the bar
        // grows to the field's height, a little over the next line's top.
        SetFillColour(ChosenColour);
        FillBar(0, y, ScrollBarLeft - 2, y + FieldHeightPx - 1);
        DrawChosenLabel(screen, window);
        screen.inputColours.FieldColour = ChosenColour;
        const uint8_t code = EditNumberLine(screen, ValueX, y, "", typed, ValueFieldLength, EditMode::KeepText);
        screen.inputColours.FieldColour = BodyColour;
        if (code == EditEsc) break;
        double value = 0;
        if (code == EditEnter && ParseConstantNumber(typed, value)) {
            SetChosenValue(program, window, value);
            return;
        }
    }
    DrawConstantsWindow(window, program);
}

// Backspace: the chosen entry back to the value read from the file (or saved into it),
// no longer a change; Delete (`all`): every changed entry. The run is drawn again.
void PutBackAsRead(ProgramState& program, ConstantsWindow& window, bool all) {
    std::vector<ConstantEntry>& changed = program.ChangedConstants;
    const auto putBack = [&](const ConstantEntry& entry) {
        if (!all && !SameEntry(entry, ChosenEntry(window))) return false;
        EntryValue(program.CurrentModel.Constants, entry) = EntryValue(program.ConstantsAsRead, entry);
        return true;
    };
    const auto kept = std::remove_if(changed.begin(), changed.end(), putBack);
    if (kept == changed.end()) {
        DrawConstantsWindow(window, program);
        return;
    }
    changed.erase(kept, changed.end());
    window.message = KeysMessage;
    ShowRunUnderWindow(program, window);
}

// Tab: the window to the other side of the plot, for this and the later windows.
void MoveToOtherSide(ProgramState& program, ConstantsWindow& window) {
    program.ConstantsWindowOnLeft = !program.ConstantsWindowOnLeft;
    ShowRunUnderWindow(program, window);
}

// U on an unmarked entry: its range typed in the message lines, the value +-10 % offered;
// Enter with a range FROM:TO marks it, Enter with anything else edits it again, Esc
// leaves it unmarked. U on a marked entry unmarks it. Either change draws the plot again.
void MarkChosen(ProgramState& program, ConstantsWindow& window) {
    const ConstantEntry& entry = ChosenEntry(window);
    window.message = KeysMessage;
    if (FindUncertainRange(program.Uncertain, entry)) {
        UnmarkUncertain(program.Uncertain, entry);
        ShowRunUnderWindow(program, window);
        return;
    }
    ScreenState& screen = program.Screen;
    const std::string label = ConstantEntryLabel(entry);
    std::string typed = DefaultRangeText(ChosenValue(program, window), RangeFieldLength);
    for (;;) {
        SetFillColour(BodyColour);
        FillBar(0, MessageTopPx, WindowWidth - 1, WindowHeight - 1);
        LoadFont(screen.font, screen.fontFiles, LabelFont, true);
        SetFontStyle(screen.font, 0, 0);
        SetColour(MarkColour);
        DrawTextAt(ScreenTarget, screen.font, LabelX, MessageLineTop(0), "Range of " + label + ", FROM:TO");
        screen.inputColours.FieldColour = ChosenColour;
        const uint8_t code = EditRangeLine(screen, RangeFieldX, MessageLineTop(1), "", typed, RangeFieldLength,
                                           EditMode::KeepText);
        screen.inputColours.FieldColour = BodyColour;
        if (code == EditEsc) break;
        if (code == EditEnter && MarkUncertain(program.Uncertain, entry, label, typed)) {
            ShowRunUnderWindow(program, window);
            return;
        }
    }
    DrawConstantsWindow(window, program);
}

// B: the bands on or off and the plot drawn again; without marks a note says how to make some.
void SwitchBands(ProgramState& program, ConstantsWindow& window) {
    if (!ToggleBands(program.Uncertain)) {
        window.note = ShowScreenNote(program.Screen, NoUncertainConstantsNote);
        return;
    }
    ShowRunUnderWindow(program, window);
}

// The watch of a long call (F's fit, M's chain): the progress in the message lines, drawn
// and shown in the window at most 20 times a second; Esc stops the call, and other keys
// are dropped meanwhile, so that a key typed by mistake loses no work.
template <typename Progress>
std::function<bool(const Progress&)> WatchInWindow(ProgramState& program, ConstantsWindow& window,
                                                   std::function<std::string(const Progress&)> text) {
    using Clock = std::chrono::steady_clock;
    // When the progress was last drawn: long ago at first, so the first progress is drawn at once.
    return [&program, &window, text, drawn = Clock::time_point{}](const Progress& progress) mutable {
        if (Clock::now() - drawn >= FitProgressInterval) {
            window.message = text(progress);
            DrawConstantsWindow(window, program);
            PresentNow();
            drawn = Clock::now();
        }
        while (KeyPressed()) {
            if (ReadCommandKey().code == KeyEsc) return false;
        }
        return true;
    };
}

// What F or M could not start on: the keys' message again, and a note that says why.
void ShowRefusal(ProgramState& program, ConstantsWindow& window, const std::string& note) {
    window.message = KeysMessage;
    DrawConstantsWindow(window, program);
    window.note = ShowScreenNote(program.Screen, note);
}

// F: the marked entries fitted to the observations; the fitted values become changes and
// the run is drawn again, its title giving its payoff; the message lines say what the fit did.
void FitMarked(ProgramState& program, ConstantsWindow& window) {
    // A build without the fit says so where the fit's outcome would be.
    if (const std::string_view missing = MissingFitNote(); !missing.empty()) {
        window.message = std::string(missing);
        DrawConstantsWindow(window, program);
        return;
    }
    const size_t entries = program.Uncertain.ranges.size();
    const FitWatch watch = WatchInWindow<FitProgress>(program, window, [entries](const FitProgress& progress) {
        return FitProgressText(entries, progress);
    });
    std::string note;
    const std::optional<FitResult> fit = FitUncertainEntries(program, watch, note);
    if (!fit) {
        ShowRefusal(program, window, note);
        return;
    }
    PutFittedValues(program, *fit);
    window.message = FitOutcomeText(entries, *fit);
    ShowRunUnderWindow(program, window);
}

// M: a short chain of the marked entries' posterior from the values in force; the bands
// are its from now on, drawn again at once when they are on.
void RunChain(ProgramState& program, ConstantsWindow& window) {
    const size_t entries = program.Uncertain.ranges.size();
    const ChainWatch watch = WatchInWindow<ChainProgress>(program, window, [entries](const ChainProgress& progress) {
        return ChainProgressText(entries, progress);
    });
    ChainRun run;
    std::string note;
    if (!RunPosteriorChain(program, watch, run, note)) {
        ShowRefusal(program, window, note);
        return;
    }
    window.message = ChainOutcomeText(run);
    ShowRunUnderWindow(program, window);
}

void SaveChanges(ProgramState& program, ConstantsWindow& window) {
    const SaveOutcome outcome = SaveConstantChanges(program.ModelFile, program.ModelFileAsRead,
                                                    program.CurrentModel.Constants, program.ChangedConstants);
    // Saved values are the file's own from now on, and the file as saved is the one read.
    if (outcome.saved) {
        program.ChangedConstants.clear();
        program.ModelFileAsRead = outcome.fileStamp;
        program.ConstantsAsRead = program.CurrentModel.Constants;
    }
    // A bundled model saved as a file of its own: F9 edits it and S saves into it now.
    if (outcome.newModelFile) program.ModelFile = *outcome.newModelFile;
    window.message = outcome.message;
    DrawConstantsWindow(window, program);
}

// [SECTION] keys
bool IsListMove(uint8_t scanCode, ListMove& move) {
    switch (scanCode) {
        case ScanUp: move = ListMove::Up; return true;
        case ScanDown: move = ListMove::Down; return true;
        case ScanPgUp: move = ListMove::PageUp; return true;
        case ScanPgDn: move = ListMove::PageDown; return true;
        case ScanHome: move = ListMove::Home; return true;
        case ScanEnd: move = ListMove::End; return true;
        default: return false;
    }
}

// The window's own keys; false for the keys of the command wait (Esc, the command keys).
bool TakeWindowKey(ProgramState& program, ConstantsWindow& window, CommandKey key) {
    RemoveScreenNote(window.note);
    if (key.code == KeyExtended) {
        ListMove move = ListMove::Up;
        if (IsListMove(key.scanCode, move)) {
            MoveInList(window.list, move);
            DrawConstantsWindow(window, program);
            return true;
        }
        if (key.scanCode == ScanDelete) {
            PutBackAsRead(program, window, true);
            return true;
        }
        if (key.scanCode == ScanRight) SetChosenValue(program, window, ChosenValue(program, window) * BigStep);
        if (key.scanCode == ScanLeft) SetChosenValue(program, window, ChosenValue(program, window) / BigStep);
        return key.scanCode == ScanRight || key.scanCode == ScanLeft;
    }
    switch (key.code) {
        case '+': SetChosenValue(program, window, ChosenValue(program, window) * SmallStep); return true;
        case '-': SetChosenValue(program, window, ChosenValue(program, window) / SmallStep); return true;
        case 'S':
        case 's': SaveChanges(program, window); return true;
        case 'U':
        case 'u': MarkChosen(program, window); return true;
        case 'B':
        case 'b': SwitchBands(program, window); return true;
        case 'F':
        case 'f': FitMarked(program, window); return true;
        case 'M':
        case 'm': RunChain(program, window); return true;
        case KeyEnter: TypeChosenValue(program, window, ""); return true;
        case KeyBackspace: PutBackAsRead(program, window, false); return true;
        case KeyTab: MoveToOtherSide(program, window); return true;
        case KeyEsc: window.closing = true; return false;
        default: break;
    }
    if ((key.code >= '0' && key.code <= '9') || key.code == '.') {
        TypeChosenValue(program, window, std::string(1, static_cast<char>(key.code)));
        return true;
    }
    return false;
}

}  // namespace

std::vector<ConstantEntry> ConstantsWindowEntries(const ModelConstants& constants, int ethnos) {
    const int m = EthnosInUse(constants);
    std::vector<ConstantEntry> entries;
    for (const ConstantKey& key : ConstantKeyTable()) {
        switch (key.kind) {
            case ConstantKind::Vector: entries.push_back({&key, ethnos, 0}); break;
            case ConstantKind::Matrix:
                for (int column = 1; column <= m; ++column) entries.push_back({&key, ethnos, column});
                break;
            case ConstantKind::Scalar: entries.push_back({&key, 0, 0}); break;
            case ConstantKind::EthnosCount: break;  // the ethnoses of the run stay as they are
        }
    }
    return entries;
}

std::string ConstantEntryLabel(const ConstantEntry& entry) {
    // As --sweep names an entry: KEY[ethnos] of a vector, KEY[row,column] of a matrix.
    std::string label = entry.key->name;
    if (entry.row == 0) return label;
    label.append("[").append(IntToText(entry.row));
    if (entry.column != 0) label.append(",").append(IntToText(entry.column));
    return label.append("]");
}

// [SECTION] the command
uint8_t ShowConstantsWindow(ProgramState& program) {
    ConstantsWindow window;
    window.ethnos = WindowEthnos(program);
    window.entries = ConstantsWindowEntries(program.CurrentModel.Constants, window.ethnos);
    window.labels = ReadKeyLabels(program.ModelFile);
    window.list = MakeScrollList(static_cast<int>(window.entries.size()), PageLines);
    ShowRunUnderWindow(program, window);

    const uint8_t code = WaitForCommandKey(program,
                                           [&](CommandKey key) { return TakeWindowKey(program, window, key); });
    // The window goes; the plot it covered stays, in its own command wait after Esc or
    // F11, else left inactive as that wait leaves it, for the command chosen.
    const ResultPlot plot = PlotWholeRun(program, program.Settings.YScale, window.ethnos);
    if (window.closing || code == CommandConstants) {
        // The plot waits now, not the window: the legend's or a dialog's Enter, and Esc
        // after another window, come back to it.
        program.Commands.CurrentCommand = PlotCommandOf(window.ethnos);
        return FinishPlot(plot, program);
    }
    DeactivatePlotWindow(program.Screen, plot);
    return code;
}
