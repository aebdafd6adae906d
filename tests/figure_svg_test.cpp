// The SVG figure of a result plot: a document an XML parser reads, the curves of the run
// and of a pin as polylines in their colours where the plot puts them, broken where the
// Pass. intensity has no value, the texts as text.
#include "plot/figure_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The figure as an XML parser reads it: a line "polyline STROKE DASHES POINTS" for each
// polyline and "text CONTENT" for each text, in document order; empty when it does not
// parse. Python's parser is the judge, not the code that wrote the figure.
std::string XmlOutline(const ScratchDirectory& scratch, const std::string& svg) {
    scratch.Write("figure.svg", svg);
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "n = '{http://www.w3.org/2000/svg}'\n"
        "for e in E.parse(sys.argv[1]).getroot().iter():\n"
        "    if e.tag == n + 'polyline': print('polyline', e.get('stroke'), e.get('stroke-dasharray', '-'), "
        "e.get('points'))\n"
        "    if e.tag == n + 'text': print('text', e.text)\n";
    scratch.Write("outline.py", script);
    const ProgramResult result = RunBuiltProgram("/usr/bin/python3", scratch.path, "outline.py figure.svg");
    return result.status == 0 ? result.output : std::string();
}

std::vector<std::string> LinesStartingWith(const std::string& outline, const std::string& lead) {
    std::vector<std::string> lines;
    for (const std::string& line : Split(outline, '\n'))
        if (line.rfind(lead, 0) == 0) lines.push_back(line.substr(lead.size()));
    return lines;
}

// Three rows of ethnos 1 over a span of 100: P, S, M as given, the rest 0; the intensity's
// reference is t (Nn 1, n0 0), so it has no value at t = 0.
RunHistory ThreeRows(const std::vector<double>& p, const std::vector<double>& s, const std::vector<double>& m) {
    RunHistory history;
    history.TimeScale = 100;
    history.EthnosSelector = 1;
    history.m = 1;
    history.Nn = 1;
    history.n0 = 0;
    history.Times = {0, 50, 100};
    for (size_t row = 0; row < 3; ++row)
        history.Values.insert(history.Values.end(), {p[row], s[row], m[row], 0, 0, 0, 0});
    return history;
}

TEST(FigureSvgTest, CurvesArePolylinesInTheirColoursAndPinsAreDashedUnderThem) {
    ResetScreenAndKeys();  // the default palette
    ScratchDirectory scratch;
    const RunHistory run = ThreeRows({1, 2, 0.5}, {1, 0, 0}, {1, 0, 0});
    const RunHistory pin = ThreeRows({2, 1, 1}, {0, 0, 0}, {0, 0, 0});
    FigureView view;
    view.run = &run;
    view.pins = {&pin};
    view.curveFlags = {{true, false, false, false, false, false, false, true}};  // P and the intensity
    view.timeScale = 100;
    view.pixelsPerUnit = 14;  // YScale 70
    view.title = "Result: P & <intensity>";
    const std::string outline = XmlOutline(scratch, ResultFigureSvg(view));
    ASSERT_FALSE(outline.empty()) << "the figure does not parse";
    // x = t / 100 x 600, y = 350 - v x 14; the intensity's row at t = 0 has no value, and
    // the pin's intensity (1 / 50 at t = 50, 1 / 100 at t = 100) starts there too.
    const std::vector<std::string> expected = {
        "#0000aa 4 3 300,349.72 600,349.86",  // the pin's intensity, dashed, first
        "#ffffff 4 3 0,322 300,336 600,336",  // the pin's P
        "#0000aa - 300,349.44 600,349.93",    // the run's intensity
        "#ffffff - 0,336 300,322 600,343",    // the run's P, over it
    };
    EXPECT_EQ(LinesStartingWith(outline, "polyline "), expected);
    const std::vector<std::string> texts = LinesStartingWith(outline, "text ");
    const auto hasText = [&texts](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(hasText("Result: P & <intensity>"));  // escaped, and read back as written
    EXPECT_TRUE(hasText("50"));                       // a time label
    EXPECT_TRUE(hasText("Passionarians"));            // the key line
    EXPECT_TRUE(hasText("Pass. intensity"));
    EXPECT_FALSE(hasText("Subpassionarians"));  // not drawn, not named
}

// A row without a value between two with one breaks the curve into two polylines; a
// value far off the window is drawn at the 16-bit edge, never as a number out of range.
TEST(FigureSvgTest, ARowWithoutAValueBreaksTheCurveAndHugeValuesStayInRange) {
    ResetScreenAndKeys();
    ScratchDirectory scratch;
    RunHistory run = ThreeRows({1e300, 2, 0.5}, {0, 0, 0}, {0, 0, 0});
    run.Nn = 0;
    run.n0 = 1;
    run.Values[7] = -2;  // P at t = 50, below the zero line
    FigureView view;
    view.run = &run;
    view.curveFlags = {{true, false, false, false, false, false, false, false}};
    view.timeScale = 100;
    view.pixelsPerUnit = 14;
    const std::string outline = XmlOutline(scratch, ResultFigureSvg(view));
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(LinesStartingWith(outline, "polyline "), std::vector<std::string>{"#ffffff - 0,-32768 300,378 600,343"});

    // The intensity of "All the ethnoses" with a reference of 0 at t = 50 only: two pieces.
    RunHistory all = ThreeRows({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    all.EthnosSelector = 0;
    all.Nn = -0.02;  // Nn t + n0 = 0 at t = 50
    all.n0 = 1;
    view.run = &all;
    const std::string pieces = XmlOutline(scratch, ResultFigureSvg(view));
    EXPECT_EQ(LinesStartingWith(pieces, "polyline "),
              (std::vector<std::string>{"#ffffff - 0,336", "#ffffff - 600,364"}));
}

}  // namespace
