/*
 * Turns a lane kind into its group size, its name and whether this processor runs it, and a text
 * into a kind. The choice from a text compares it with those same names and asks the same
 * processor check.
 */
#include "simulation/lane_kind.h"

#include <cstring>

#include "platform/processes/processor_features.h"

int LaneCount(LaneKind kind) {
    switch (kind) {
        case LaneKind::Scalar: return 1;
        case LaneKind::Portable: return 8;
        case LaneKind::Avx2: return 4;
        case LaneKind::Avx512: return 8;
    }
    return 1;
}

const char* LaneKindName(LaneKind kind) {
    switch (kind) {
        case LaneKind::Scalar: return "scalar";
        case LaneKind::Portable: return "portable";
        case LaneKind::Avx2: return "avx2";
        case LaneKind::Avx512: return "avx512";
    }
    return "scalar";
}

bool LaneKindOffered(LaneKind kind) {
    switch (kind) {
        case LaneKind::Scalar:
        case LaneKind::Portable: return true;
        case LaneKind::Avx2: return ProcessorHasAvx2();
        case LaneKind::Avx512: return ProcessorHasAvx512f();
    }
    return false;
}

// The portable kind is offered on every processor but is not picked here: without AVX2 the choice
// falls to scalar, and portable has to be named.
LaneKind WidestLaneKind() {
    if (LaneKindOffered(LaneKind::Avx512)) return LaneKind::Avx512;
    if (LaneKindOffered(LaneKind::Avx2)) return LaneKind::Avx2;
    return LaneKind::Scalar;
}

bool LaneKindFromText(const char* text, LaneKind& kind, std::string& error) {
    if (text == nullptr || *text == '\0') {
        kind = WidestLaneKind();
        return true;
    }
    // Names match exactly, case included. On failure `kind` keeps its old value and `error` says
    // why; on success `error` is untouched.
    for (LaneKind candidate : {LaneKind::Scalar, LaneKind::Portable, LaneKind::Avx2, LaneKind::Avx512}) {
        if (std::strcmp(text, LaneKindName(candidate)) != 0) continue;
        if (!LaneKindOffered(candidate)) {
            error = "this processor has no ";
            error.append(text).append(" vector unit");
            return false;
        }
        kind = candidate;
        return true;
    }
    error.assign(1, '\'').append(text).append("' is none of scalar, portable, avx2, avx512");
    return false;
}
