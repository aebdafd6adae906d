// The web build's machine has no AVX2 nor AVX-512 (platform/processes/processor_features),
// so their steps are never chosen: they are left out of its program (they were two thirds
// of its code), and asking for one gives none.
#include "simulation/ethnos_lanes.h"
#include "simulation/lane_group.h"

GroupStep<Avx2> Avx2StepOf(int) { return nullptr; }

GroupStep<Avx512> Avx512StepOf(int) { return nullptr; }

EthnosLanesStep Avx2EthnosLanesStepOf(int) { return nullptr; }

EthnosLanesStep Avx512EthnosLanesStepOf(int) { return nullptr; }
