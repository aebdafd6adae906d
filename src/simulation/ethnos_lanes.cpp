#include "simulation/ethnos_lanes.h"

// Where the lanes are faster than the scalar step (bench/ethnos_lanes_bench.cpp, one run of
// the busy model): AVX2 from m = 2 on (1.5 times at m = 2, 2.4 at 4 and at 8; 0.90 at
// m = 1, where half the vector is empty and the scalar step has no sums to make), and
// AVX-512 as AVX2; the generic target's vectors of two lanes at m = 2 alone (1.26 times;
// in pairs of registers, at m = 4 and 8, they were 1.0 and 0.73 times, and are not laid out).
EthnosLanesStep EthnosLanesStepOf(LaneKind kind, int m) {
    if (m < 2 || m > MaxEthnoses) return nullptr;
    switch (kind) {
        case LaneKind::Scalar: return nullptr;
        case LaneKind::Portable: return m == 2 ? PortableEthnosLanesStepOf(m) : nullptr;
        case LaneKind::Avx2: return Avx2EthnosLanesStepOf(m);
        case LaneKind::Avx512: return Avx512EthnosLanesStepOf(m);
    }
    return nullptr;
}
