/*
 * Ties the name of each constants key to the ModelConstants member that holds its numbers, so
 * other code can reach a number by key without naming the member. A caller gets an entry by exact
 * name or by walking the table, then hands it to ConstantNumber; the nearest-spelling search
 * serves messages about unknown keys. Entries live as long as the program, and their addresses
 * count: labels are stored by entry pointer, and marked ranges are sorted by position in Keys, so
 * moving a row changes that order.
 */
#include "constants/constant_keys.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using MC = ModelConstants;

// Kind and member pointer are set together here because ConstantNumber picks the pointer by kind
// alone.
constexpr ConstantKey VectorKey(const char* name, EthnosVector MC::*vector) {
    return {name, ConstantKind::Vector, vector, nullptr, nullptr};
}
constexpr ConstantKey MatrixKey(const char* name, EthnosMatrix MC::*matrix) {
    return {name, ConstantKind::Matrix, nullptr, matrix, nullptr};
}
constexpr ConstantKey ScalarKey(const char* name, double MC::*scalar) {
    return {name, ConstantKind::Scalar, nullptr, nullptr, scalar};
}

// clang-format off
const ConstantKey Keys[] = {
    VectorKey("KPii", &MC::KPii),   VectorKey("KPm", &MC::KPm),     VectorKey("KPsp", &MC::KPsp),
    VectorKey("KPsm", &MC::KPsm),   VectorKey("KPo", &MC::KPo),     VectorKey("KPe", &MC::KPe),
    VectorKey("KPp", &MC::KPp),     VectorKey("KPl", &MC::KPl),     VectorKey("KPc", &MC::KPc),
    VectorKey("KSii", &MC::KSii),   VectorKey("KMii", &MC::KMii),   VectorKey("KMo", &MC::KMo),
    VectorKey("KMl", &MC::KMl),     VectorKey("KMp", &MC::KMp),     VectorKey("KOm", &MC::KOm),
    VectorKey("KOt1", &MC::KOt1),   VectorKey("KOt2", &MC::KOt2),   VectorKey("KOc1", &MC::KOc1),
    VectorKey("KOc2", &MC::KOc2),   VectorKey("KLo", &MC::KLo),     VectorKey("KLc", &MC::KLc),
    VectorKey("P0", &MC::P0),       VectorKey("O0", &MC::O0),       VectorKey("O1", &MC::O1),
    MatrixKey("KPw", &MC::KPw),     MatrixKey("KPt", &MC::KPt),     MatrixKey("KSw", &MC::KSw),
    MatrixKey("KMt", &MC::KMt),     MatrixKey("KMc", &MC::KMc),     MatrixKey("KMw", &MC::KMw),
    MatrixKey("KOwop", &MC::KOwop), MatrixKey("KOwom", &MC::KOwom), MatrixKey("KCc", &MC::KCc),
    VectorKey("P", &MC::InitP),     VectorKey("S", &MC::InitS),     VectorKey("M", &MC::InitM),
    VectorKey("O", &MC::InitO),     VectorKey("T", &MC::InitT),     VectorKey("C", &MC::InitC),
    VectorKey("L", &MC::InitL),     VectorKey("dP", &MC::dP),
    {"m", ConstantKind::EthnosCount, nullptr, nullptr, nullptr},
    ScalarKey("Nn", &MC::Nn),       ScalarKey("n0", &MC::n0),
};
// clang-format on

constexpr size_t MaxSuggestionEdits = 2;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The edits from `a` to `b`, letter case aside: characters put in, left out or changed,
// and two neighbours swapped (optimal string alignment).
size_t EditDistance(std::string_view a, std::string_view b) {
    // Cell (i, j) holds the edits between the first i characters of `a` and the first j of `b`,
    // stored row by row; the extra row and column stand for the empty prefix.
    const size_t columns = b.size() + 1;
    std::vector<size_t> table((a.size() + 1) * columns);
    auto at = [&](size_t i, size_t j) -> size_t& { return table[i * columns + j]; };
    for (size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t changed = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + changed});
            // A swap costs one edit on top of the prefixes before both pairs: "PKm" against "KPm"
            // gets 1 at (2, 2), where two changes would give 2. The tests on i and j keep the
            // indexes from going below zero.
            if (i > 1 && j > 1 && LowerAscii(a[i - 1]) == LowerAscii(b[j - 2]) &&
                LowerAscii(a[i - 2]) == LowerAscii(b[j - 1])) {
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(a.size(), b.size());
}

}  // namespace

const ConstantKey* NearestConstantKey(std::string_view word) {
    // A word far longer than any key is near none of them; its table is not worth making.
    if (word.empty() || word.size() > 16) return nullptr;
    const ConstantKey* nearest = nullptr;
    // Starting one above the limit lets the strict comparison below both enforce the limit and
    // keep the earlier entry on a tie.
    size_t nearestEdits = MaxSuggestionEdits + 1;
    for (const ConstantKey& entry : Keys) {
        const size_t edits = EditDistance(word, entry.name);
        // For "KPx", KPii at 2 edits fails since 4 > 3, and KPm at 1 edit is taken.
        if (edits < nearestEdits && 2 * edits <= word.size()) {
            nearest = &entry;
            nearestEdits = edits;
        }
    }
    return nearest;
}

const ConstantKey* FindConstantKey(std::string_view key) {
    for (const ConstantKey& entry : Keys) {
        if (key == entry.name) return &entry;
    }
    return nullptr;
}

std::span<const ConstantKey> ConstantKeyTable() { return Keys; }

// Row and column are not checked against m or the array size, so the caller keeps them in range,
// counting from 1.
double& ConstantNumber(ModelConstants& constants, const ConstantKey& key, int row, int column) {
    switch (key.kind) {
        case ConstantKind::Vector: return (constants.*key.vector)[row];
        case ConstantKind::Matrix: return (constants.*key.matrix)[row][column];
        case ConstantKind::Scalar:
        // The m entry has a null scalar pointer, so callers must handle that kind before coming
        // here, as SameConstants does.
        case ConstantKind::EthnosCount: break;
    }
    return constants.*key.scalar;
}

double ConstantNumber(const ModelConstants& constants, const ConstantKey& key, int row, int column) {
    // The cast only lets this overload share the lookup above; the number is read and returned by
    // value.
    return ConstantNumber(const_cast<ModelConstants&>(constants), key, row, column);
}
