// The step of a run with its ethnoses in the lanes of AVX2, laid out for m = 7 and 8
// (beside ethnos_lanes_avx2.cpp, so that no file takes long to compile).
#include "simulation/ethnos_lanes_avx2_step.h"

EthnosLanesStep Avx2EthnosLanesStepOfSevenOrEight(int m) { return m == 7 ? &StepAvx2<7> : &StepAvx2<8>; }
