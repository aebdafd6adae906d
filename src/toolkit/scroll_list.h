#pragma once
// A scrolled list: more lines than a window shows, a page of them in view and one chosen
// line always among them. Up and Down move by a line, PgUp and PgDn by a page, Home and
// End to the first and the last line; the list does not wrap around, and the view moves
// only as far as it must to keep the chosen line in it.

enum class ListMove { Up, Down, PageUp, PageDown, Home, End };

struct ScrollList {
    int count = 0;      // lines in the list
    int pageLines = 1;  // lines in view at once
    int chosen = 0;     // the chosen line, 0..count - 1
    int top = 0;        // the first line in view
};

ScrollList MakeScrollList(int count, int pageLines);  // the first line chosen and at the top
void MoveInList(ScrollList& list, ListMove move);     // the chosen line moved, the view after it
