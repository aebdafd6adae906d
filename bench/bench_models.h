#pragma once
// Models shared by the benchmarks.

// m ethnoses (1..8) with every constant non-zero and small, so no gate is closed for
// good and nothing overflows over the default span; the start impulses reach ethnoses
// 1 and 2 only, as the model gives them.
void UseBusyModel(int m);
// The busy model of two ethnoses.
void UseTwoEthnosModel();
