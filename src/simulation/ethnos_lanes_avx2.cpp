// The step of a run with its ethnoses in the lanes of AVX2, laid out for m = 1 to 4 (m = 1
// only for the benchmark, the run taking the scalar step there); 5 to 8, in two registers,
// are laid out in files of their own, for together they took six minutes to compile under
// the sanitizers.
#include "simulation/ethnos_lanes_avx2_step.h"

EthnosLanesStep Avx2EthnosLanesStepOf(int m) {
    switch (m) {
        case 1: return &StepAvx2<1>;
        case 2: return &StepAvx2<2>;
        case 3: return &StepAvx2<3>;
        case 4: return &StepAvx2<4>;
        case 5:
        case 6: return Avx2EthnosLanesStepOfFiveOrSix(m);
        case 7:
        case 8: return Avx2EthnosLanesStepOfSevenOrEight(m);
        default: return nullptr;
    }
}
