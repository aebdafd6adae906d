#include "batch/percentiles.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// The position of the percentile among `count` values, as numpy reckons it.
double PositionOf(size_t count, double percent) { return static_cast<double>(count - 1) * (percent / 100); }

}  // namespace

double PercentileOfSorted(const double* sorted, size_t count, double percent) {
    assert(count >= 1 && "a band's percentile is taken over the runs that have a value");
    const double position = PositionOf(count, percent);
    if (position >= static_cast<double>(count - 1)) return sorted[count - 1];
    const double below = std::floor(position);
    const size_t index = static_cast<size_t>(below);
    const double fraction = position - below;
    const double a = sorted[index], b = sorted[index + 1];
    const double difference = b - a;
    // From the middle on, b is the end the value is measured from: the rounding is the
    // same as numpy's, which does the same.
    return fraction >= 0.5 ? b - difference * (1 - fraction) : a + difference * fraction;
}

void PercentilePlaces(size_t count, double percent, std::vector<size_t>& places) {
    const double position = PositionOf(count, percent);
    if (position >= static_cast<double>(count - 1)) {
        places.push_back(count - 1);
        return;
    }
    const size_t index = static_cast<size_t>(std::floor(position));
    places.push_back(index);
    places.push_back(index + 1);
}

void PlaceOrderStatistics(double* values, size_t count, std::vector<size_t>& places) {
    std::sort(places.begin(), places.end());
    // After the selection of a place, everything past it is no smaller than it: the next
    // place is selected among those alone.
    size_t from = 0;
    for (const size_t place : places) {
        if (place < from) continue;
        std::nth_element(values + from, values + place, values + count);
        from = place + 1;
    }
}
