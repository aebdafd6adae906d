// The scrolled list: the chosen line after each move, never past either end, and the
// view that keeps it in sight while moving as little as it can.
#include "toolkit/scroll_list.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

struct Expected {
    int chosen, top;
};

ScrollList After(int count, int pageLines, std::initializer_list<ListMove> moves) {
    ScrollList list = MakeScrollList(count, pageLines);
    for (ListMove move : moves) MoveInList(list, move);
    return list;
}

TEST(ScrollListTest, MovesKeepTheChosenLineInTheListAndInView) {
    using enum ListMove;
    const struct {
        int count, pageLines;
        std::initializer_list<ListMove> moves;
        Expected expected;
        // clang-format off
    } cases[] = {
        {52, 10, {}, {0, 0}},
        {52, 10, {Up}, {0, 0}},                      // no wrapping at the top
        {52, 10, {Down, Down}, {2, 0}},              // inside the view it stays
        {52, 10, {PageDown}, {10, 1}},               // the view follows by one line
        {52, 10, {PageDown, Up}, {9, 1}},
        {52, 10, {PageDown, PageDown, PageUp}, {10, 10}},
        {52, 10, {End}, {51, 42}},
        {52, 10, {End, Down, PageDown}, {51, 42}},   // no wrapping at the end either
        {52, 10, {End, PageUp}, {41, 41}},
        {52, 10, {End, Home}, {0, 0}},
        {5, 10, {End}, {4, 0}},                      // a list shorter than the view
        {5, 10, {PageDown, PageUp}, {0, 0}},
        {0, 10, {Down, End}, {0, 0}},                // an empty list stays as it is
    };
    // clang-format on
    for (const auto& c : cases) {
        const ScrollList list = After(c.count, c.pageLines, c.moves);
        EXPECT_EQ(list.chosen, c.expected.chosen) << c.count << " " << c.moves.size();
        EXPECT_EQ(list.top, c.expected.top) << c.count << " " << c.moves.size();
    }
}

}  // namespace
