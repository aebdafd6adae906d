// The result plot as an SVG figure.
// [SECTION] numbers and text   [SECTION] the frame and grids   [SECTION] the curves
// [SECTION] the phase plot
#include "plot/figure_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "model/model_data.h"
#include "platform/framebuffer/stroke_font.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "plot/phase_axes.h"
#include "plot/result_plot.h"
#include "plot/result_window.h"
#include "text/double_chars.h"
#include "text/number_text.h"

namespace {

// The window's box as the screen draws it (toolkit/dialog_window.h): the client area at
// (2, 20) inside, 601 x 371; the key line's strip below the window.
constexpr int BoxWidth = PlotWindowWidth + 5, BoxHeight = PlotWindowHeight + 23;
constexpr int ClientLeft = PlotClientX - PlotWindowX, ClientTop = PlotClientY - PlotWindowY;
constexpr int ClientWidth = PlotSpanPx + 1, ClientHeight = PlotWindowHeight + 1;
constexpr int KeyStrip = 20;
constexpr int FigureScale = 2;
constexpr int ValueGridReachPx = 330, MinValueGridPx = 20, ValueLabelX = 560;
constexpr int IntensityCurve = 8;
constexpr uint8_t BodyColour = 8, FrameColour = 15, TitleColour = 0, GridColour = 0, LabelColour = 7,
                  MessageColour = 14;
constexpr const char* Font = "font-family=\"sans-serif\"";

// [SECTION] numbers and text
// A coordinate with at most two decimals, in the C locale: the text of numbers knows no locale.
std::string Number(double value) {
    char text[32];
    const double limited = LimitedCoordinate(value);
    const auto end = WriteDoubleChars(text, text + sizeof text, limited, std::chars_format::fixed, 2).ptr;
    std::string written(text, end);
    while (written.back() == '0') written.pop_back();
    if (written.back() == '.') written.pop_back();
    return written == "-0" ? "0" : written;
}

std::string Colour(uint8_t index) {
    static constexpr char Hex[] = "0123456789abcdef";
    const uint32_t rgb = PaletteRgb(index);
    std::string colour = "#";
    for (int shift = 20; shift >= 0; shift -= 4) colour.push_back(Hex[(rgb >> shift) & 0x0F]);
    return colour;
}

// Text as XML character data or an attribute's value.
std::string Escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&': escaped.append("&amp;"); break;
            case '<': escaped.append("&lt;"); break;
            case '>': escaped.append("&gt;"); break;
            case '"': escaped.append("&quot;"); break;
            default:
                // Control bytes have no place in XML 1.0; a byte past ASCII is shown as '?'.
                escaped.push_back(static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E ? '?'
                                                                                                               : c);
        }
    }
    return escaped;
}

void AppendText(std::string& svg, double x, double y, const std::string& text, uint8_t colour, int size,
                const char* anchor = "start") {
    svg.append("<text x=\"").append(Number(x)).append("\" y=\"").append(Number(y)).append("\" ").append(Font);
    svg.append(" font-size=\"").append(std::to_string(size)).append("\" fill=\"").append(Colour(colour));
    svg.append("\" text-anchor=\"").append(anchor).append("\">").append(Escaped(text)).append("</text>\n");
}

void AppendLine(std::string& svg, double x1, double y1, double x2, double y2, uint8_t colour, const char* dashes) {
    svg.append("<line x1=\"").append(Number(x1)).append("\" y1=\"").append(Number(y1)).append("\" x2=\"");
    svg.append(Number(x2)).append("\" y2=\"").append(Number(y2)).append("\" stroke=\"").append(Colour(colour));
    svg.append("\" stroke-dasharray=\"").append(dashes).append("\"/>\n");
}

// [SECTION] the frame and grids
void AppendFrame(std::string& svg, const std::string& title) {
    svg.append("<rect x=\"0\" y=\"0\" width=\"").append(std::to_string(BoxWidth));
    svg.append("\" height=\"").append(std::to_string(BoxHeight + KeyStrip)).append("\" fill=\"");
    svg.append(Colour(BodyColour)).append("\"/>\n");
    svg.append("<rect x=\"0.5\" y=\"0.5\" width=\"").append(std::to_string(BoxWidth - 1));
    svg.append("\" height=\"").append(std::to_string(BoxHeight - 1)).append("\" fill=\"none\" stroke=\"");
    svg.append(Colour(FrameColour)).append("\"/>\n");
    svg.append("<rect x=\"0\" y=\"0\" width=\"").append(std::to_string(BoxWidth));
    svg.append("\" height=\"19\" fill=\"").append(Colour(FrameColour)).append("\"/>\n");
    AppendText(svg, BoxWidth / 2.0, 14, title, TitleColour, 12, "middle");
}

// The time grid's lines and their labels at the top, as the plot draws them.
void AppendTimeGrid(std::string& svg, uint16_t timeScale) {
    const int step = ChooseTimeGridStep(timeScale);
    for (int i = 1; i < static_cast<double>(timeScale) / step; ++i) {
        const double x = std::round(static_cast<double>(step * i) / timeScale * PlotSpanPx);
        AppendLine(svg, x, 0, x, ClientHeight - 1, GridColour, "1 1");
        AppendText(svg, x, 10, IntToText(step * i), LabelColour, 10, "middle");
    }
}

// The value grid from the zero line up, its labels at the right.
void AppendValueGrid(std::string& svg, double pixelsPerUnit) {
    const double step = ChooseValueGridStep(pixelsPerUnit);
    const double lines = ValueGridReachPx / pixelsPerUnit / step;
    const int n = lines >= 0 ? static_cast<int>(std::min(lines, double{ValueGridReachPx / MinValueGridPx})) : 0;
    for (int i = 0; i <= n; ++i) {
        const double y = PlotZeroY - std::round(step * i * pixelsPerUnit);
        AppendLine(svg, 0, y, PlotSpanPx, y, GridColour, "1 1");
        AppendText(svg, ValueLabelX, y + 3, RealToText(step * i), LabelColour, 10);
    }
}

// [SECTION] the curves
// One curve of a run: a variable of an ethnos in a colour.
struct FigureCurve {
    int variable = 0, ethnos = 0;
    uint8_t colour = 0;
};

// The curves a plot draws of `run`, in its order: the Pass. intensity first, so that the
// seven variables lie over it; of "All the ethnoses" the intensity of every ethnos.
std::vector<FigureCurve> CurvesOf(const RunHistory& run, const CurveSelection& curveFlags) {
    std::vector<FigureCurve> curves;
    if (run.EthnosSelector == AllEthnosesSelector) {
        for (int k = 1; k <= run.m; ++k) curves.push_back({IntensityCurve, k, EthnosColour(k)});
        return curves;
    }
    if (curveFlags[IntensityCurve]) curves.push_back({IntensityCurve, run.EthnosSelector, CurveColour(IntensityCurve)});
    for (int v = 1; v < IntensityCurve; ++v) {
        if (curveFlags[v]) curves.push_back({v, run.EthnosSelector, CurveColour(v)});
    }
    return curves;
}

void EndPolyline(std::string& svg, std::string& points, const FigureCurve& curve, bool dashed) {
    if (points.empty()) return;
    svg.append("<polyline fill=\"none\" stroke=\"").append(Colour(curve.colour)).append("\"");
    if (dashed) svg.append(" stroke-dasharray=\"4 3\"");
    svg.append(" points=\"").append(points).append("\"/>\n");
    points.clear();
}

// Every curve of `run` as polylines, a row without a value ending one.
void AppendCurves(std::string& svg, const RunHistory& run, const FigureView& view, bool dashed) {
    for (const FigureCurve& curve : CurvesOf(run, view.curveFlags)) {
        std::string points;
        for (size_t row = 0; row < RowCount(run); ++row) {
            double value = 0;
            if (!HistoryValue(run, row, curve.variable, curve.ethnos, value)) {
                EndPolyline(svg, points, curve, dashed);
                continue;
            }
            const double x = run.Times[row] / view.timeScale * PlotSpanPx;
            const double y = PlotZeroY - value * view.pixelsPerUnit;
            if (!points.empty()) points.push_back(' ');
            points.append(Number(x)).append(",").append(Number(y));
            if (x > PlotSpanPx) break;  // the rest lies right of the window
        }
        EndPolyline(svg, points, curve, dashed);
    }
}

// Under the window: the names of the curves drawn, each in its colour, or of "All the
// ethnoses" the numbers of the ethnoses.
void AppendKeyLine(std::string& svg, const FigureView& view) {
    const double y = BoxHeight + 14;
    double x = 8;
    const auto put = [&](const std::string& text, uint8_t colour) {
        AppendText(svg, x, y, text, colour, 11);
        x += 6.5 * static_cast<double>(text.size()) + 12;
    };
    if (view.run->EthnosSelector == AllEthnosesSelector) {
        put("Ethnoses:", LabelColour);
        for (int k = 1; k <= view.run->m; ++k) put(IntToText(k), CurveColour(k));
    } else {
        for (int v = 1; v <= CurveCount; ++v) {
            if (view.curveFlags[v]) put(CurveNames[v], CurveColour(v));
        }
    }
    if (!view.pins.empty()) put("(dashed: pinned)", LabelColour);
}

// The document, its frame and title, and the client area's group opened: the caller
// draws into it and closes it.
std::string StartFigure(const std::string& title) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const int height = BoxHeight + KeyStrip;
    svg.append("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    svg.append(std::to_string(BoxWidth * FigureScale)).append("\" height=\"");
    svg.append(std::to_string(height * FigureScale)).append("\" viewBox=\"0 0 ").append(std::to_string(BoxWidth));
    svg.append(" ").append(std::to_string(height)).append("\">\n");
    svg.append("<defs><clipPath id=\"client\"><rect x=\"0\" y=\"0\" width=\"").append(std::to_string(ClientWidth));
    svg.append("\" height=\"").append(std::to_string(ClientHeight)).append("\"/></clipPath></defs>\n");
    AppendFrame(svg, title);
    svg.append("<g transform=\"translate(").append(std::to_string(ClientLeft)).append(",");
    svg.append(std::to_string(ClientTop)).append(")\" clip-path=\"url(#client)\" stroke-width=\"1\">\n");
    return svg;
}

// [SECTION] the phase plot
// Laid out as the phase plot lays out its own (commands/phase_plot.h): the area, the
// least grid gaps, the labels' room and the marks' colours and reach.
struct PhaseArea {
    int left, top, right, bottom;
};
constexpr PhaseArea PhaseScreenArea{66, 14, 590, 340};
constexpr int PhaseMinGridX = 50, PhaseMinGridY = 25, PhaseXLabelSpace = 12, PhaseMostGridLines = 40;
constexpr int PhaseLabelSize = 4;  // the stroked font's size of the labels, for their widths
constexpr uint8_t StartColour = 11, StartColourOtherwise = 14, EndColour = 12, EndColourOtherwise = 15;
constexpr int StartMarkReach = 2, EndMarkReach = 4;

struct PhaseFrame {
    PhaseAxis x, y;
};

bool PhaseValues(const PhaseFigureView& view, size_t row, double& x, double& y) {
    return HistoryValue(*view.run, row, view.xCurve, view.ethnos, x) &&
           HistoryValue(*view.run, row, view.yCurve, view.ethnos, y);
}

PhaseFrame PhaseFrameOf(const PhaseFigureView& view) {
    ValueSpan xs, ys;
    for (size_t row = 0; row < RowCount(*view.run); ++row) {
        double x = 0, y = 0;
        if (!PhaseValues(view, row, x, y)) continue;
        Widen(xs, x);
        Widen(ys, y);
    }
    return {AxisOver(xs), AxisOver(ys)};
}

// Where a point lies, unrounded: the figure keeps the fractions that the screen rounds.
double PhaseX(const PhaseFrame& frame, double x) {
    const PhaseArea& a = PhaseScreenArea;
    return a.left + LimitedCoordinate((x - frame.x.low) / (frame.x.high - frame.x.low) * (a.right - a.left));
}
double PhaseY(const PhaseFrame& frame, double y) {
    const PhaseArea& a = PhaseScreenArea;
    return a.bottom - LimitedCoordinate((y - frame.y.low) / (frame.y.high - frame.y.low) * (a.bottom - a.top));
}

void AppendPhaseGrids(std::string& svg, const PhaseFrame& frame, const PhaseFigureView& view) {
    const PhaseArea& a = PhaseScreenArea;
    const int widest = std::max(StrokedTextWidth(AxisLabel(frame.x.low), PhaseLabelSize),
                                StrokedTextWidth(AxisLabel(frame.x.high), PhaseLabelSize));
    const double xStep = AxisGridStep(frame.x, a.right - a.left, std::max(PhaseMinGridX, widest + PhaseXLabelSpace));
    ForEachGridValue(frame.x, xStep, PhaseMostGridLines, [&](double value) {
        const double x = PhaseX(frame, value);
        AppendLine(svg, x, a.top, x, a.bottom, GridColour, "1 1");
        AppendText(svg, x, a.bottom + 12, AxisLabel(value), LabelColour, 10, "middle");
    });
    const double yStep = AxisGridStep(frame.y, a.bottom - a.top, PhaseMinGridY);
    ForEachGridValue(frame.y, yStep, PhaseMostGridLines, [&](double value) {
        const double y = PhaseY(frame, value);
        AppendLine(svg, a.left, y, a.right, y, GridColour, "1 1");
        AppendText(svg, a.left - 4, y + 3, AxisLabel(value), LabelColour, 10, "end");
    });
    svg.append("<rect x=\"").append(std::to_string(a.left)).append("\" y=\"").append(std::to_string(a.top));
    svg.append("\" width=\"").append(std::to_string(a.right - a.left)).append("\" height=\"");
    svg.append(std::to_string(a.bottom - a.top)).append("\" fill=\"none\" stroke=\"").append(Colour(GridColour));
    svg.append("\"/>\n");
    AppendText(svg, a.right, a.bottom + 26, CurveNames[view.xCurve], LabelColour, 11, "end");
    AppendText(svg, 2, 10, CurveNames[view.yCurve], LabelColour, 11);
}

void AppendSquare(std::string& svg, double x, double y, int reach, uint8_t colour, bool filled) {
    svg.append("<rect x=\"").append(Number(x - reach)).append("\" y=\"").append(Number(y - reach));
    svg.append("\" width=\"").append(std::to_string(2 * reach)).append("\" height=\"");
    svg.append(std::to_string(2 * reach)).append("\" ");
    svg.append(filled ? "fill=\"" + Colour(colour) + "\"" : "fill=\"none\" stroke=\"" + Colour(colour) + "\"");
    svg.append("/>\n");
}

// The path as polylines, broken where a row has no point, and its two end marks.
void AppendPhasePlot(std::string& svg, const PhaseFigureView& view) {
    const PhaseFrame frame = PhaseFrameOf(view);
    AppendPhaseGrids(svg, frame, view);
    const uint8_t colour = CurveColour(view.yCurve);
    const FigureCurve path{view.yCurve, view.ethnos, colour};
    std::string points;
    bool any = false;
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    for (size_t row = 0; row < RowCount(*view.run); ++row) {
        double x = 0, y = 0;
        if (!PhaseValues(view, row, x, y)) {
            EndPolyline(svg, points, path, false);
            continue;
        }
        lastX = PhaseX(frame, x), lastY = PhaseY(frame, y);
        if (!any) firstX = lastX, firstY = lastY;
        any = true;
        if (!points.empty()) points.push_back(' ');
        points.append(Number(lastX)).append(",").append(Number(lastY));
    }
    EndPolyline(svg, points, path, false);
    if (!any) return;
    AppendSquare(svg, firstX, firstY, StartMarkReach, StartColour == colour ? StartColourOtherwise : StartColour, true);
    AppendSquare(svg, lastX, lastY, EndMarkReach, EndColour == colour ? EndColourOtherwise : EndColour, false);
}

}  // namespace

std::string ResultFigureSvg(const FigureView& view) {
    std::string svg = StartFigure(view.title);
    AppendTimeGrid(svg, view.timeScale);
    AppendValueGrid(svg, view.pixelsPerUnit);
    for (const RunHistory* pin : view.pins) AppendCurves(svg, *pin, view, true);
    if (view.run != nullptr) AppendCurves(svg, *view.run, view, false);
    if (!view.endNote.empty()) AppendText(svg, 8, PlotZeroY + 14, view.endNote, MessageColour, 11);
    svg.append("</g>\n");
    if (view.run != nullptr) AppendKeyLine(svg, view);
    svg.append("</svg>\n");
    return svg;
}

std::string PhaseFigureSvg(const PhaseFigureView& view) {
    std::string svg = StartFigure(view.title);
    if (view.run != nullptr) AppendPhasePlot(svg, view);
    svg.append("</g>\n</svg>\n");
    return svg;
}
