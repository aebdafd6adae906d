/*
 * Turns the text of a swept or sampled constant into a checked axis and later writes the values of
 * one run into the model constants. The parsers share a step that looks up the key and fixes row
 * and column by the key's kind; the ends and N are read after it. Parsing knows nothing of the m
 * in force, so entries up to 8 pass here and CheckSweepEntries compares them with the constants
 * afterwards, before SetSweepRun writes through them. SetSweepRun relies on the parsed count being
 * at least 1, as it divides by it.
 */
#include "constants/constant_sweep.h"
#include "constants/constant_sweep_internal.h"

#include <cmath>

#include "constants/number_syntax.h"
#include "model/model_data.h"
#include "text/shown_text.h"

namespace {

// "[E]" or "[R,C]": the entry's numbers, each 1..8.
bool ParseEntry(std::string_view text, int numbers[2], int& count, std::string& error) {
    count = 0;
    // The shortest entry is "[1]", three characters; testing the size first also keeps front() and
    // back() off an empty text.
    if (text.size() < 3 || text.front() != '[' || text.back() != ']') {
        error = "the entry is written [E] for a vector, [R,C] for a matrix";
        return false;
    }
    std::string_view inside = text.substr(1, text.size() - 2);
    for (;;) {
        const size_t comma = inside.find(',');
        // Without a comma the length is npos, so the part is all that is left.
        const std::string_view part = inside.substr(0, comma);
        uint32_t number = 0;
        // The count is tested first, so a third number, as in "[1,2,3]", is refused before it
        // could be written past numbers[1].
        if (count == 2 || !ParseWholeNumber(part, MaxEthnoses, number)) {
            error = "the entry is written [E] for a vector, [R,C] for a matrix";
            return false;
        }
        // 0 must not pass: rows and columns count from 1, and 0 in an axis means that it has none.
        if (number < 1 || number > MaxEthnoses) {
            error = "entry " + QuotedProgramField(part) + " is out of 1..8";
            return false;
        }
        numbers[count++] = static_cast<int>(number);
        if (comma == std::string_view::npos) return true;
        inside = inside.substr(comma + 1);
    }
}

// The key and its entry, checked against the kind of the key.
bool ParseKeyAndEntry(std::string_view text, SweepAxis& axis, std::string& error) {
    // With no bracket, substr up to npos takes the whole text as the key.
    const size_t bracket = text.find('[');
    const std::string key(text.substr(0, bracket));
    axis.key = FindConstantKey(key);
    if (axis.key == nullptr) {
        error = "no constant '" + QuotedProgramField(key) +
                "' (keys are written as in New_Mod.cf, letter case included)";
        if (const ConstantKey* nearest = NearestConstantKey(key)) {
            error += "; did you mean " + std::string(nearest->name) + "?";
        }
        return false;
    }
    int numbers[2] = {0, 0};
    int count = 0;
    // The entry runs to the end of the text, so "KPii[1]x" fails for not ending in "]".
    if (bracket != std::string_view::npos && !ParseEntry(text.substr(bracket), numbers, count, error)) return false;
    switch (axis.key->kind) {
        case ConstantKind::EthnosCount:
            error = "m cannot be swept: it decides the columns (--set m=N sets it)";
            return false;
        // Row and column stay 0 here, which lets EntryFits accept a single number under any m.
        case ConstantKind::Scalar:
            if (count != 0) {
                error = key + " is a single number and has no entry";
                return false;
            }
            axis.name = key;
            return true;
        case ConstantKind::Vector:
            if (count == 2) {
                error = key + " is a vector: its entry is [E], the ethnos";
                return false;
            }
            // A bare KPii means ethnos 1 and is named KPii[1], so both spellings give the same
            // column name.
            axis.row = count == 0 ? 1 : numbers[0];
            axis.name = key + "[" + std::to_string(axis.row) + "]";
            return true;
        case ConstantKind::Matrix:
            if (count != 2) {
                error = key + " is a matrix: its entry is [R,C]";
                return false;
            }
            axis.row = numbers[0];
            axis.column = numbers[1];
            axis.name = key + "[" + std::to_string(axis.row) + "," + std::to_string(axis.column) + "]";
            return true;
    }
    return false;
}

// FROM and TO, which every value between them must be reached from without an overflow.
bool ParseEnds(std::string_view from, std::string_view to, SweepAxis& axis, std::string& error) {
    if (!ParseConstantNumber(from, axis.from)) {
        error = "FROM '" + QuotedProgramField(from) + "' is not a number";
        return false;
    }
    if (!ParseConstantNumber(to, axis.to)) {
        error = "TO '" + QuotedProgramField(to) + "' is not a number";
        return false;
    }
    // Two finite ends can still differ by more than a double holds: -1e308 and 1e308 are 2e308
    // apart, which is infinite.
    if (!std::isfinite(axis.to - axis.from)) {
        error = "FROM and TO are too far apart for the arithmetic";
        return false;
    }
    return true;
}

// FROM:TO:N.
bool ParseRange(std::string_view text, SweepAxis& axis, std::string& error) {
    const size_t first = text.find(':');
    // A missing first colon is passed on as npos, since npos + 1 would wrap to 0 and search from
    // the start.
    const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
        error = "the values are written FROM:TO:N";
        return false;
    }
    const std::string_view from = text.substr(0, first);
    const std::string_view to = text.substr(first + 1, second - first - 1);
    const std::string_view count = text.substr(second + 1);
    if (!ParseEnds(from, to, axis, error)) return false;
    if (!ParseWholeNumber(count, MaxSweepValues, axis.count) || axis.count < 1 || axis.count > MaxSweepValues) {
        error = "N '" + QuotedProgramField(count) + "' is not a whole number from 1 to " +
                std::to_string(MaxSweepValues);
        return false;
    }
    // Every value FROM + (TO - FROM) i / (N - 1) between the ends, i up to N - 2, is then
    // reached without an overflow.
    const double span = axis.to - axis.from;
    // SweepValue multiplies before it divides, so the product is what must stay finite: a span of
    // 1e308 passes with N = 3 (factor 1) but not with N = 4 (factor 2).
    if (axis.count > 2 && !std::isfinite(span * (axis.count - 2))) {
        error = "FROM and TO are too far apart for the arithmetic";
        return false;
    }
    return true;
}

}  // namespace

// On failure the axis may be partly filled, so its fields count only after true; `error` is
// written only on failure.
bool ParseSweepAxis(std::string_view text, SweepAxis& axis, std::string& error) {
    axis = SweepAxis{};
    axis.text = std::string(text);
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        error = "--sweep " + QuotedProgramField(axis.text) + ": the option is written KEY[E]=FROM:TO:N";
        return false;
    }
    std::string reason;
    if (!ParseKeyAndEntry(text.substr(0, equals), axis, reason) || !ParseRange(text.substr(equals + 1), axis, reason)) {
        error = "--sweep " + QuotedProgramField(axis.text) + ": " + reason;
        return false;
    }
    return true;
}

// Exactly one colon is accepted, so a range with N, FROM:TO:N, is refused here.
bool ParseSampleAxis(std::string_view text, SweepAxis& axis, std::string& error) {
    axis = SweepAxis{};
    axis.text = std::string(text);
    const size_t equals = text.find('=');
    const std::string_view range = equals == std::string_view::npos ? "" : text.substr(equals + 1);
    const size_t colon = range.find(':');
    if (equals == std::string_view::npos || colon == std::string_view::npos ||
        range.find(':', colon + 1) != std::string_view::npos) {
        error = "--sample " + QuotedProgramField(axis.text) + ": the option is written KEY[E]=FROM:TO";
        return false;
    }
    std::string reason;
    if (!ParseKeyAndEntry(text.substr(0, equals), axis, reason) ||
        !ParseEnds(range.substr(0, colon), range.substr(colon + 1), axis, reason)) {
        error = "--sample " + QuotedProgramField(axis.text) + ": " + reason;
        return false;
    }
    return true;
}

// The reason comes back without an option's name in front, for the caller to place; from, to and
// count keep their defaults.
bool ParseSweptEntry(std::string_view text, SweepAxis& axis, std::string& error) {
    axis = SweepAxis{};
    axis.text = std::string(text);
    return ParseKeyAndEntry(text, axis, error);
}

double& SweptEntry(ModelConstants& constants, const SweepAxis& axis) {
    return ConstantNumber(constants, *axis.key, axis.row, axis.column);
}

// With m = 2, KPw[1,2] fits and KPw[1,3] does not.
bool EntryFits(const SweepAxis& axis, const ModelConstants& constants) {
    const int m = EthnosInUse(constants);
    return axis.row <= m && axis.column <= m;
}

void SetSweptEntry(const SweepAxis& axis, double value, ModelConstants& constants) {
    SweptEntry(constants, axis) = value;
}

// Compares what was parsed, not the text, so KPii and KPii[1] are the same entry.
bool SameSweepEntry(const SweepAxis& a, const SweepAxis& b) {
    return a.key == b.key && a.row == b.row && a.column == b.column;
}

// Both ends are returned as given, free of rounding, and N = 1 never reaches the division by N -
// 1. From 0 to 1 with N = 5, index 2 gives 0 + 1 * 2 / 4 = 0.5.
double SweepValue(const SweepAxis& axis, uint32_t index) {
    if (index == 0) return axis.from;
    if (index + 1 >= axis.count) return axis.to;
    return axis.from + (axis.to - axis.from) * index / (axis.count - 1);
}

// The limit is tested after each factor, so the product before it is at most 1,000,000 and a
// 32-bit count cannot overflow 64 bits.
uint64_t SweepRunCount(const std::vector<SweepAxis>& axes) {
    uint64_t runs = 1;
    for (const SweepAxis& axis : axes) {
        runs *= axis.count;
        if (runs > MaxSweepRuns) return MaxSweepRuns + 1;  // saturated: more than the grid may hold
    }
    return runs;
}

bool CheckSweepEntries(const std::vector<SweepAxis>& axes, const ModelConstants& constants, std::string& error) {
    for (const SweepAxis& axis : axes) {
        if (!EntryFits(axis, constants)) {
            error = "--sweep " + QuotedProgramField(axis.text) +
                    ": the entry lies beyond the m = " + std::to_string(EthnosInUse(constants)) + " in force";
            return false;
        }
    }
    return true;
}

// Peels the indices off the run number from the last axis to the first: with N of 2 and 3, run 4
// gives 4 % 3 = 1 for the second axis, then 4 / 3 = 1 and 1 % 2 = 1 for the first. If two axes
// name the same entry, the earlier one is written last and holds.
void SetSweepRun(const std::vector<SweepAxis>& axes, uint64_t run, ModelConstants& constants,
                 std::vector<double>& values) {
    values.assign(axes.size(), 0);
    // The last axis varies fastest: run = ((i1 N2 + i2) N3 + i3) ...
    for (size_t k = axes.size(); k-- > 0;) {
        const uint32_t index = static_cast<uint32_t>(run % axes[k].count);
        run /= axes[k].count;
        values[k] = SweepValue(axes[k], index);
        SweptEntry(constants, axes[k]) = values[k];
    }
}
