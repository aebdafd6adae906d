#include "constants/constant_keys.h"

namespace {

using MC = ModelConstants;

constexpr ConstantKey VectorKey(const char* name, EthnosVector MC::* vector) {
    return {name, ConstantKind::Vector, vector, nullptr, nullptr};
}
constexpr ConstantKey MatrixKey(const char* name, EthnosMatrix MC::* matrix) {
    return {name, ConstantKind::Matrix, nullptr, matrix, nullptr};
}
constexpr ConstantKey ScalarKey(const char* name, double MC::* scalar) {
    return {name, ConstantKind::Scalar, nullptr, nullptr, scalar};
}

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

}  // namespace

const ConstantKey* FindConstantKey(std::string_view key) {
    for (const ConstantKey& entry : Keys) {
        if (key == entry.name) return &entry;
    }
    return nullptr;
}
