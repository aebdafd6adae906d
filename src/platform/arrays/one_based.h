#pragma once
// A fixed-size array indexed from 1, as the model's ethnos, curve and command tables are.

#include <cassert>

template <typename T, int N>
struct OneBased {
    T items[N] = {};  // items[0] holds entry 1

    T& operator[](int index) {
        assert(index >= 1 && index <= N && "one-based index out of range: check the loop bounds");
        return items[index - 1];
    }
    const T& operator[](int index) const {
        assert(index >= 1 && index <= N && "one-based index out of range: check the loop bounds");
        return items[index - 1];
    }
    static constexpr int size() { return N; }
};
