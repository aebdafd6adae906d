#pragma once
// The ethnos count as a compile-time constant. The loops over the ethnoses of a step
// and of the rates are laid out in full for each m; this is the one place that picks
// the layout for the m of a model.

#include <type_traits>

template <int m>
using EthnosCount = std::integral_constant<int, m>;  // m = 0..8

// action(EthnosCount<m>{}) for m = 1..8; any other count gets EthnosCount<0> (no ethnos).
template <typename Action>
decltype(auto) WithEthnosCount(int m, Action&& action) {
    switch (m) {
        case 1: return action(EthnosCount<1>{});
        case 2: return action(EthnosCount<2>{});
        case 3: return action(EthnosCount<3>{});
        case 4: return action(EthnosCount<4>{});
        case 5: return action(EthnosCount<5>{});
        case 6: return action(EthnosCount<6>{});
        case 7: return action(EthnosCount<7>{});
        case 8: return action(EthnosCount<8>{});
        default: return action(EthnosCount<0>{});
    }
}
