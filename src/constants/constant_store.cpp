#include "constants/constant_store.h"

#include <cmath>
#include <cstdint>

namespace {

// The next value; an invalid or missing one is reported and read as 0.
double TakeNumber(const ConstantValueSource& source) {
    const ConstantValue value = source.next();
    if (!value.value) {
        source.report("Wring number " + value.text);
        return 0;
    }
    return *value.value;
}

// The key m: rounded (halves away from zero), its low 8 bits, from 1 to the 8 ethnoses
// the model holds: a count of 0 is reported as one above 8 is, and 1 ethnos is used, so
// that no file gives a run of nothing.
void StoreEthnosCount(ModelConstants& constants, double value, const ConstantValueSource& source) {
    double low = std::fmod(std::round(value), 256.0);  // exact for every double
    if (low < 0) low += 256.0;
    uint8_t stored = static_cast<uint8_t>(low);
    if (stored < 1 || stored > MaxEthnoses) {
        source.report("Wrong number of ethnoses " + std::to_string(stored));
        stored = stored < 1 ? 1 : MaxEthnoses;
    }
    constants.m = stored;
}

}  // namespace

void StoreConstant(ModelConstants& constants, const ConstantKey& key, const ConstantValueSource& source) {
    const int m = EthnosInUse(constants);
    switch (key.kind) {
        case ConstantKind::Vector: {
            EthnosVector& vector = constants.*(key.vector);
            for (int k = 1; k <= m; ++k) vector[k] = TakeNumber(source);
            return;
        }
        case ConstantKind::Matrix: {
            EthnosMatrix& matrix = constants.*(key.matrix);
            for (int r = 1; r <= m; ++r) {
                for (int c = 1; c <= m; ++c) matrix[r][c] = TakeNumber(source);
                if (r < m) source.nextRow();
            }
            return;
        }
        case ConstantKind::EthnosCount: StoreEthnosCount(constants, TakeNumber(source), source); return;
        case ConstantKind::Scalar: constants.*(key.scalar) = TakeNumber(source); return;
    }
}
