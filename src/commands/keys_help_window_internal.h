#pragma once
// The step of the keys' help page that the tests check on their own: its lines into pages.

#include <cstddef>
#include <span>
#include <vector>

struct KeyLine {
    const char* keys;  // empty: the line is a heading
    const char* meaning;
};

// Where each page starts in `lines`: a page holds `linesPerPage`, and a heading's section
// starts a new page when the rest of the page does not hold it (a section longer than a
// page begins on a page of its own and goes on over the next), so no page ends in a heading.
std::vector<size_t> KeysHelpPageStarts(std::span<const KeyLine> lines, size_t linesPerPage);
