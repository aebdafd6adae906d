/*
 * Reads a comma-separated list of percentiles into levels, each with its number and column name.
 * The list is cut item by item; each item is parsed alone, then compared with the levels before
 * it, and the first fault ends the reading with a message that quotes the whole list.
 */
#include "batch/band_levels.h"

#include "batch/csv_rows.h"
#include "constants/number_syntax.h"
#include "text/shown_text.h"

namespace {

// The level of one item of the list; false with the reason for the item.
bool ParseLevel(std::string_view item, BandLevel& level, std::string& reason) {
    if (item == "min" || item == "max") {
        // The words keep their own name but share the numbers 0 and 100, which is how the repeat
        // test sees that "0,min" gives one level twice.
        level.percent = item == "min" ? 0 : 100;
        level.name = std::string(item);
        return true;
    }
    double value = 0;
    if (!ParseConstantNumber(item, value)) {
        reason = "'" + QuotedProgramField(item) + "' is not a number (a percentile 0..100, min or max)";
        return false;
    }
    // Written as a negated range so that a NaN, for which every comparison is false, would be
    // refused too.
    if (!(value >= 0 && value <= 100)) {
        reason = "the percentile " + QuotedProgramField(item) + " lies outside 0..100";
        return false;
    }
    level.percent = value + 0.0;  // -0 is the percentile 0
    level.name = "p" + ShortestText(level.percent);
    return true;
}

}  // namespace

bool ParseBandLevels(std::string_view text, std::vector<BandLevel>& levels, std::string& error) {
    const std::string prefix = "--bands " + QuotedProgramField(text) + ": ";
    // Levels from an earlier call are dropped; after a failure the list may hold the items read
    // before the bad one.
    levels.clear();
    if (text.empty()) {
        error = "--bands takes percentiles 0..100, min or max, separated by commas (--bands 5,50,95)";
        return false;
    }
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // For "5,50,95" the items start at 0, 2 and 5; the last has no comma and takes the rest.
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
        // A trailing comma ends here too: in "5," the second item starts at the text's end and is
        // empty.
        if (item.empty()) {
            error = prefix + "an empty item: the percentiles are separated by single commas";
            return false;
        }
        BandLevel level;
        std::string reason;
        if (!ParseLevel(item, level, reason)) {
            error = prefix + reason;
            return false;
        }
        for (const BandLevel& earlier : levels) {
            // Compared by number, not by spelling, so "10,1e1" is a repeat.
            if (earlier.percent == level.percent) {
                error = prefix + "'" + QuotedProgramField(item) + "' repeats " + earlier.name +
                        ": each percentile is given once";
                return false;
            }
        }
        // Tested before adding, so exactly MaxBandLevels levels pass and the next one is refused.
        if (levels.size() == MaxBandLevels) {
            error = prefix + "more than " + std::to_string(MaxBandLevels) + " percentiles";
            return false;
        }
        levels.push_back(level);
        if (comma == std::string_view::npos) return true;
        start = comma + 1;
    }
}
