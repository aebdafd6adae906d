/*
 * Lays out the table in two passes: the first finds each column's widest cell, the second pads the
 * cells to it and joins them into lines.
 */
#include "batch/console_table.h"

#include <algorithm>

std::string ConsoleTableText(const std::vector<std::vector<std::string>>& lines, size_t nameColumns) {
    if (lines.empty()) return {};
    // Sized by the first line alone; a longer line after it would index past the end.
    std::vector<size_t> widths(lines[0].size(), 0);
    for (const auto& cells : lines) {
        for (size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].size());
    }
    std::string text;
    for (const auto& cells : lines) {
        std::string line;
        for (size_t c = 0; c < cells.size(); ++c) {
            const std::string gap(widths[c] - cells[c].size(), ' ');
            line += c < nameColumns ? cells[c] + gap : gap + cells[c];
            if (c + 1 < cells.size()) line += "  ";
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}
