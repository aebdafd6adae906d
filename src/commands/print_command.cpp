#include "commands/print_command.h"
#include "commands/print_command_internal.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "commands/command_keys.h"
#include "model/model_data.h"
#include "platform/display/display.h"
#include "platform/framebuffer/surface.h"
#include "platform/keys/key_queue.h"
#include "platform/printer/printer_port.h"
#include "plot/curve_styles.h"
#include "plot/page_ethnos_key.h"
#include "plot/pinned_page.h"
#include "plot/result_window.h"
#include "printing/page_file.h"
#include "printing/page_target.h"
#include "printing/printer_output.h"
#include "printing/printer_page.h"
#include "toolkit/dialog_window.h"
#include "toolkit/raster_font.h"

namespace {

constexpr int PrintX = 170, PrintY = 300, PrintWidth = 300, PrintHeight = 50, PrintShadow = 14;
constexpr uint8_t PrintBodyColour = 8, MessageColour = 14;
constexpr const char* PrintTitle = "Printing Graphics";
constexpr const char* MessageFont = "Sserif12.fnt";
constexpr const char* PanelFont = "sserif12.fnt";
constexpr const char* FallbackPageSeries = "ethnosim-page.pdf";  // without a printer: ethnosim-page-1.pdf, ...
// The legend panel in page dots: its box, and the window inside the frame.
constexpr int16_t PanelLeft = 40, PanelTop = 65, PanelRight = 300, PanelBottom = 233;
constexpr int PanelLineStep = 18;  // line i at y = 18 i
constexpr int SampleLeft = 12, SampleDots = 48, NameX = 70;
constexpr int ClientHeight = PrintHeight + 1;  // the client area's rows (dialog_window.h)

bool FitsOnALine(const RasterFont& font, const std::string& line) { return TextWidth(font, line) <= PrintWidth; }

// `text` into lines of the client area, broken at blanks; a word wider than a line is
// broken where the line is full.
std::vector<std::string> WrappedLines(const RasterFont& font, const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        const std::string word = text.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? text.size() : blank + 1;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (FitsOnALine(font, joined)) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line = word;
        while (line.size() > 1 && !FitsOnALine(font, line)) {
            size_t fits = 1;
            while (fits + 1 < line.size() && FitsOnALine(font, line.substr(0, fits + 1))) ++fits;
            lines.push_back(line.substr(0, fits));
            line.erase(0, fits);
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

void DrawPrintWindow(ScreenState& screen, WindowMode mode) {
    OpenWindow(screen, PrintX, PrintY, PrintWidth, PrintHeight, PrintShadow, PrintTitle, PrintBodyColour, mode);
}

// The message lines of the window, one line height apart, in yellow.
void ShowMessages(const RasterFont& font, std::initializer_list<std::string> messages) {
    SetColour(MessageColour);
    int y = 0;
    for (const std::string& line : PrintWindowLines(font, messages)) {
        DrawTextAt(ScreenTarget, font, 0, y, line);
        y += FontHeight(font);
    }
}

// Clears the client area for the next messages.
void ClearMessages() {
    SetFillColour(0);
    FillBar(0, 0, PrintWidth, PrintHeight);
}

// `lead` and a file name on one line of the client area: a name too long for it loses
// its directory first, then as many leading characters as it must ("...").
std::string LineWithName(const RasterFont& font, const std::string& lead, const std::string& name) {
    auto fits = [&font](const std::string& line) { return FitsOnALine(font, line); };
    if (fits(lead + name)) return lead + name;
    const size_t slash = name.rfind('/');
    std::string shown = slash == std::string::npos ? name : name.substr(slash + 1);
    if (fits(lead + shown)) return lead + shown;
    while (shown.size() > 1 && !fits(lead + "..." + shown)) shown.erase(0, 1);
    return lead + "..." + shown;
}

// A page file in place of the printer: the page is written at once, so there is nothing
// to pause or stop; the window names the file, or says why there is none.
void PrintIntoPageFile(const RasterFont& font, const PrinterPage& page, const std::string& series,
                       SeriesNumbering numbering = SeriesNumbering::FirstBare) {
    const std::string expected = NextPageFileName(series, numbering);
    ShowMessages(font, {LineWithName(font, "Writing ", expected)});
    PresentNow();
    std::string written, error;
    const bool saved = WritePageFile(page, series, written, error, numbering);
    ClearMessages();
    if (saved) {
        ShowMessages(font, {"Graphics printed.", LineWithName(font, "Saved as ", written)});
    } else {
        ShowMessages(font, {LineWithName(font, "Could not write ", expected), error});
    }
}

}  // namespace

std::vector<std::string> PrintWindowLines(const RasterFont& font, const std::vector<std::string>& messages) {
    const int height = FontHeight(font);
    const size_t lineCount = height > 0 ? static_cast<size_t>(ClientHeight / height) : messages.size();
    std::vector<std::string> lines;
    bool cut = false;
    for (const std::string& message : messages) {
        for (const std::string& line : WrappedLines(font, message)) {
            if (lines.size() < lineCount) {
                lines.push_back(line);
            } else {
                cut = true;
            }
        }
    }
    // What does not fit below is marked on the last line, which gives up room for it.
    if (cut && !lines.empty()) {
        std::string& last = lines.back();
        while (!last.empty() && !FitsOnALine(font, last + "...")) last.pop_back();
        last += "...";
    }
    return lines;
}

void DrawPageLegendPanel(PrinterPage& page, PageFontState& pageFont) {
    SetFullPageWindow(page);
    // The panel is cleared first, so a second print draws it again over the same place.
    SetPageInk(page, 0);
    FillPageBox(page, PanelLeft, PanelTop, PanelRight, PanelBottom);
    SetPageInk(page, 1);
    DrawPageRectangle(page, PanelLeft, PanelTop, PanelRight, PanelBottom);  // in the pen the plot left
    SetPageWindow(page, PanelLeft + 2, PanelTop + 2, PanelRight - 2, PanelBottom - 2);
    LoadFont(pageFont.font, pageFont.fontFiles, PanelFont, true);
    for (int i = 1; i <= CurveCount; ++i) {
        const int16_t y = static_cast<int16_t>(PanelLineStep * i);
        DrawTextAt(PageTarget(page), pageFont.font, NameX, y - 9, CurveNames[i]);
        SetPagePenWidth(page, CurvePagePen(i));
        for (int k = 0; k < SampleDots; ++k) {
            const int16_t x = static_cast<int16_t>(SampleLeft + k);
            if (CurvePatternHasDot(i, k)) DrawPageLine(page, x, y, x, y);  // one pen-sized dot
        }
    }
}

uint8_t PrintCommand(ProgramState& program) {
    ScreenState& screen = program.Screen;
    PageFontState& pageFont = program.PageFont;
    DrawPrintWindow(screen, WindowMode::Open);
    LoadFont(screen.font, screen.fontFiles, MessageFont, true);
    SetFontStyle(screen.font, 0, 0);
    const RasterFont& font = screen.font;
    // After P the page holds a phase plot, which names its curves itself; after a print
    // it holds what that print left, the panel drawn or not already.
    const uint8_t before = program.Commands.PreviousCommand;
    if (before != CommandPhasePlot && before != CommandPrint) {
        DrawPageLegendPanel(program.Page, pageFont);
        // "All the ethnoses" draws an ethnos in each curve's look: its key says which.
        const RunHistory& plotted = program.LastHistory;
        if (plotted.EthnosSelector == AllEthnosesSelector) DrawPageEthnosKey(program.Page, pageFont, plotted.m);
    }
    bool offersPageFile = false;  // without a printer, until Enter takes the offer
    const auto send = [&] {
        if (!program.PageFileSeries.empty()) {
            PrintIntoPageFile(font, program.Page, program.PageFileSeries);
        } else if (PrinterPortOpen()) {
            ShowMessages(font, {"Press <space> to pause", "Press <Esc> to stop"});
            PrintPage(program.Page, program.Dialect);
            ClearMessages();
            ShowMessages(font, {"Graphics printed."});
        } else {
            // Nothing is sent: the window says why, and Enter prints into a page file of the
            // current folder instead, once.
            ShowMessages(font, {LineWithName(font, "No printer: ", PrinterPortTarget()), PrinterOpenError(),
                                LineWithName(font, "Enter prints into ",
                                             NextPageFileName(FallbackPageSeries, SeriesNumbering::AllNumbered))});
            offersPageFile = true;
        }
    };
    send();
    // W prints the page again with the pins of its plot and their key; without a printer,
    // Enter prints it into the page file offered.
    const uint8_t next = WaitForCommandKey(program, [&](CommandKey key) {
        if (offersPageFile && key.code == KeyEnter) {
            offersPageFile = false;
            ClearMessages();
            PrintIntoPageFile(font, program.Page, FallbackPageSeries, SeriesNumbering::AllNumbered);
            return true;
        }
        if (key.code != 'W' && key.code != 'w') return false;
        if (before == CommandPhasePlot) return true;
        if (DrawPinsOnPage(program.Page, pageFont, program.PinnedRuns, program.LastHistory.EthnosSelector,
                           program.Settings, program.CurrentModel.Constants)) {
            ClearMessages();
            send();
        }
        return true;
    });
    DrawPrintWindow(screen, WindowMode::Deactivate);
    return next;
}
