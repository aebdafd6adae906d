#pragma once
// The kinds of lanes a processor offers for runs in its vector unit: AVX-512 (8 lanes),
// AVX2 (4), a portable vector that the generic target lays out as it can, or the run's
// own scalar step; chosen at run time, ETHNOSIM_LANES naming one.

#include <string>

enum class LaneKind { Scalar, Portable, Avx2, Avx512 };

constexpr int MaxLanes = 8;                              // the widest group
constexpr const char* LanesVariable = "ETHNOSIM_LANES";  // scalar, portable, avx2 or avx512

int LaneCount(LaneKind kind);             // runs a group of this kind takes: 1, 8, 4, 8
const char* LaneKindName(LaneKind kind);  // "scalar", "portable", "avx2", "avx512"
bool LaneKindOffered(LaneKind kind);      // this processor (and system) runs its instructions
LaneKind WidestLaneKind();                // AVX-512, else AVX2, else scalar
// The kind that `text` (the value of ETHNOSIM_LANES, null or empty for none) asks for:
// none gives the widest; false, and why, for an unknown name or a width the processor lacks.
bool LaneKindFromText(const char* text, LaneKind& kind, std::string& error);
