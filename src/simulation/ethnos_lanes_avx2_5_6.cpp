// The step of a run with its ethnoses in the lanes of AVX2, laid out for m = 5 and 6
// (beside ethnos_lanes_avx2.cpp, so that no file takes long to compile).
#include "simulation/ethnos_lanes_avx2_step.h"

EthnosLanesStep Avx2EthnosLanesStepOfFiveOrSix(int m) { return m == 5 ? &StepAvx2<5> : &StepAvx2<6>; }
