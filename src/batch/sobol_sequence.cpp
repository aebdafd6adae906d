/*
 * Fills one flat table with consecutive points drawn from a single GSL generator, which is freed
 * on return and on a throw alike.
 */
#include "batch/sobol_sequence.h"

#include <gsl/gsl_qrng.h>

#include <cassert>
#include <memory>
#include <new>

namespace {

struct QrngFree {
    void operator()(gsl_qrng* generator) const { gsl_qrng_free(generator); }
};

}  // namespace

uint32_t MaxSobolDimensions() { return gsl_qrng_sobol->max_dimension; }

std::vector<double> SobolPoints(uint32_t dimensions, uint64_t count) {
    assert(dimensions >= 1 && dimensions <= MaxSobolDimensions() && "the Sobol' sequence takes 1..40 dimensions");
    std::vector<double> points(dimensions * count);
    // GSL's allocation fails only for want of memory: its dimensions were checked above.
    const std::unique_ptr<gsl_qrng, QrngFree> generator(gsl_qrng_alloc(gsl_qrng_sobol, dimensions));
    if (!generator) throw std::bad_alloc();
    // Each call writes `dimensions` doubles and moves the generator on, so the points are drawn in
    // order: with 3 dimensions, point 2 fills places 6 to 8.
    for (uint64_t point = 0; point < count; ++point) gsl_qrng_get(generator.get(), points.data() + point * dimensions);
    return points;
}
