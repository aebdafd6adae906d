/*
 * Keeps a chosen line and the page around it for a list of fixed length. MakeScrollList sets the
 * limits that MoveInList relies on: count at least 0, pageLines at least 1.
 */
#include "toolkit/scroll_list.h"

#include <algorithm>

ScrollList MakeScrollList(int count, int pageLines) {
    ScrollList list;
    list.count = std::max(0, count);
    list.pageLines = std::max(1, pageLines);
    return list;
}

void MoveInList(ScrollList& list, ListMove move) {
    if (list.count == 0) return;
    const int last = list.count - 1;
    int chosen = list.chosen;
    switch (move) {
        case ListMove::Up: chosen -= 1; break;
        case ListMove::Down: chosen += 1; break;
        case ListMove::PageUp: chosen -= list.pageLines; break;
        case ListMove::PageDown: chosen += list.pageLines; break;
        case ListMove::Home: chosen = 0; break;
        case ListMove::End: chosen = last; break;
    }
    list.chosen = std::clamp(chosen, 0, last);
    // The view follows by as little as keeps the chosen line in it.
    if (list.chosen < list.top) list.top = list.chosen;
    if (list.chosen >= list.top + list.pageLines) list.top = list.chosen - list.pageLines + 1;
    list.top = std::clamp(list.top, 0, std::max(0, list.count - list.pageLines));
}
