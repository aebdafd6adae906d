#include "model_values.h"

#include <bit>
#include <cstdint>

#include "constants/constant_keys.h"

bool SameConstants(const ModelConstants& a, const ModelConstants& b) {
    const auto same = [](double x, double y) { return std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(y); };
    for (const ConstantKey& key : ConstantKeyTable()) {
        switch (key.kind) {
            case ConstantKind::Vector:
                for (int e = 1; e <= MaxEthnoses; ++e) {
                    if (!same((a.*(key.vector))[e], (b.*(key.vector))[e])) return false;
                }
                break;
            case ConstantKind::Matrix:
                for (int row = 1; row <= MaxEthnoses; ++row) {
                    for (int column = 1; column <= MaxEthnoses; ++column) {
                        if (!same((a.*(key.matrix))[row][column], (b.*(key.matrix))[row][column])) return false;
                    }
                }
                break;
            case ConstantKind::EthnosCount:
                if (a.m != b.m) return false;
                break;
            case ConstantKind::Scalar:
                if (!same(a.*(key.scalar), b.*(key.scalar))) return false;
                break;
        }
    }
    return true;
}
