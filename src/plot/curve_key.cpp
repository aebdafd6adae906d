/*
 * Picks the longest form of the key that fits on one line and draws it. CurveKeyEntries builds the
 * entries form by form and measures them with LineWidth; DrawCurveKey measures the chosen ones
 * again for the background bar, then writes them over it. The fill and drawing colours stay
 * changed afterwards.
 */
#include "plot/curve_key.h"

#include "model/model_data.h"
#include "platform/framebuffer/surface.h"
#include "plot/curve_styles.h"
#include "toolkit/raster_font.h"

namespace {

constexpr uint8_t BodyColour = 8;
constexpr int KeyMarginPx = 3;  // the body colour's margin around the line

// The letters of the curves' CSV columns, and their names cut short for a full line.
constexpr const char* CurveLetters[CurveCount] = {"P", "S", "M", "O", "T", "C", "L", "I"};
// Indexed from 0, by curve - 1, whereas CurveNames is indexed by the curve number itself.
constexpr const char* ShortNames[CurveCount] = {"Pass.",   "Subpass.", "Harmon.", "State",
                                                "Science", "Art",      "Landsc.", "Intens."};

enum class KeyForm { Names, ShortNames, Letters };

std::vector<CurveKeyEntry> EntriesIn(KeyForm form, const CurveSelection& drawn) {
    std::vector<CurveKeyEntry> entries;
    for (int curve = 1; curve <= CurveCount; ++curve) {
        if (!drawn[curve]) continue;
        std::string text = CurveLetters[curve - 1];
        if (form == KeyForm::Names) text.append(" ").append(CurveNames[curve]);
        if (form == KeyForm::ShortNames) text.append(" ").append(ShortNames[curve - 1]);
        entries.push_back({curve, std::move(text)});
    }
    return entries;
}

int LineWidth(const RasterFont& font, const std::vector<CurveKeyEntry>& entries) {
    int width = 0;
    // The gap goes only between entries: widths 50 and 40 give 50 + 10 + 40 = 100.
    for (const CurveKeyEntry& entry : entries) width += (width > 0 ? CurveKeyGapPx : 0) + TextWidth(font, entry.text);
    return width;
}

}  // namespace

std::vector<CurveKeyEntry> CurveKeyEntries(const RasterFont& font, const CurveSelection& drawn) {
    std::vector<CurveKeyEntry> entries;
    for (KeyForm form : {KeyForm::Names, KeyForm::ShortNames, KeyForm::Letters}) {
        entries = EntriesIn(form, drawn);
        // The line may be at most 596 - 8 = 588 px wide. If no form fits, the loop ends with the
        // letters, which are returned even when too wide.
        if (PlotKeyLineX + LineWidth(font, entries) <= PlotKeyLineRight) break;
    }
    return entries;
}

void DrawCurveKey(ScreenState& screen, const CurveSelection& drawn) {
    const std::vector<CurveKeyEntry> entries = CurveKeyEntries(screen.font, drawn);
    // Without this an empty key would still paint the margins as a small bar.
    if (entries.empty()) return;
    SetFillColour(BodyColour);
    // The bar must come before the text, which it would otherwise cover. FillBar includes both
    // corners, hence the - 1 for the height.
    FillBar(PlotKeyLineX - KeyMarginPx, PlotKeyLineY, PlotKeyLineX + LineWidth(screen.font, entries) + KeyMarginPx,
            PlotKeyLineY + FontHeight(screen.font) - 1);
    int x = PlotKeyLineX;
    for (const CurveKeyEntry& entry : entries) {
        SetColour(CurveColour(entry.curve));
        DrawTextAt(ScreenTarget, screen.font, x, PlotKeyLineY, entry.text);
        x += TextWidth(screen.font, entry.text) + CurveKeyGapPx;
    }
}
