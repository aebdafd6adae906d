#pragma once
// Models shared by the benchmarks.

// Two ethnoses with every constant non-zero and small, so no gate is closed for good
// and nothing overflows over the default span.
void UseTwoEthnosModel();
