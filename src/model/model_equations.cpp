#include "model/model_equations.h"

#include <cassert>
#include <numbers>

#include "model/ethnos_count.h"
#include "model/model_rates.h"
#include "platform/maths/rounded_exp.h"
#include "platform/maths/rounded_sin.h"

// The rates are written (model_rates.h) as the tables of their terms, one statement a
// term, in the order in which they are combined. A product or sum that two rates share is
// formed once, in the order both tables give it, so sharing it changes no bit.

namespace {

// Sum over every ethnos i = 1..m of row a of a matrix.
double RowSum(const EthnosMatrix& matrix, int a, int m) {
    double sum = 0;
    for (int i = 1; i <= m; ++i) sum = sum + matrix[a][i];
    return sum;
}

// Rate v of ethnos a for the working state, from the pass over all seven.
double WorkingStateRate(const Model& model, int v, uint8_t a) {
    const int m = EthnosInUse(model.Constants);
    VariableTable values, rates;
    for (int w = 1; w <= VariableCount; ++w) values[w] = StateTable(model.State, w);
    const TimeTerms time = TimeTermsAt(model.State.t);
    const RowSums sums = ConstantRowSums(model.Constants, m);
    WithEthnosCount(m, [&](auto count) {
        EvaluateEthnosesOf<count, double>(model.Constants, a, a, values, time, model.State.PTrend, sums, rates);
    });
    return rates[v][a];
}

}  // namespace

double StartImpulse(const ModelState& state, uint8_t a) { return ImpulseOf(a, TimeTermsAt(state.t)); }

bool InContact(const ModelState& state, uint8_t, uint8_t) { return TimeTermsAt(state.t).contact; }

double RateP(const Model& model, uint8_t a) { return WorkingStateRate(model, 1, a); }
double RateS(const Model& model, uint8_t a) { return WorkingStateRate(model, 2, a); }
double RateM(const Model& model, uint8_t a) { return WorkingStateRate(model, 3, a); }
double RateO(const Model& model, uint8_t a) { return WorkingStateRate(model, 4, a); }
double RateT(const Model& model, uint8_t a) { return WorkingStateRate(model, 5, a); }
double RateC(const Model& model, uint8_t a) { return WorkingStateRate(model, 6, a); }
double RateL(const Model& model, uint8_t a) { return WorkingStateRate(model, 7, a); }

const OneBased<RateFunction, VariableCount> RateTable = {{RateP, RateS, RateM, RateO, RateT, RateC, RateL}};

TimeTerms TimeTermsAt(double t) {
    TimeTerms time;
    time.t = t;
    // The own sin and exp, correctly rounded: the same bits (and contacts) in every build.
    time.contact = RoundedSinAbove(t * std::numbers::pi / 5, 0.5);
    time.ageing = 1 - RoundedExp(-0.03 * t);
    time.late = Step(t - 600);
    time.early = Step(600 - t);
    // Ethnos 1 gets a ramp, ethnos 2 a constant, the others nothing; both end at t = 5.
    if (!(t >= 5)) {
        time.rampImpulse = 0.001 * t;
        time.flatImpulse = 0.01;
    }
    return time;
}

RowSums ConstantRowSums(const ModelConstants& K, int m) {
    RowSums sums;
    for (int a = 1; a <= m; ++a) {
        sums.KPt[a] = RowSum(K.KPt, a, m);
        sums.KMt[a] = RowSum(K.KMt, a, m);
        sums.KMc[a] = RowSum(K.KMc, a, m);
    }
    return sums;
}

void EvaluateRates(const ModelConstants& constants, const VariableTable& values, const TimeTerms& time,
                   const EthnosVector& trend, const RowSums& sums, int m, VariableTable& rates) {
    assert(m >= 0 && m <= MaxEthnoses && "the rates take m = 0..8 ethnoses");
    WithEthnosCount(m, [&](auto count) { EvaluateRatesOf<count>(constants, values, time, trend, sums, rates); });
}

// Each ethnos a = 1..m of the pass is laid out with its own a known.
template <int m>
void EvaluateRatesOf(const ModelConstants& constants, const VariableTable& values, const TimeTerms& time,
                     const EthnosVector& trend, const RowSums& sums, VariableTable& rates) {
    for (int a = 1; a <= m; ++a) {
        EvaluateEthnosRates<m, double>(constants, static_cast<uint8_t>(a), values, time, trend, sums, rates);
    }
}

// The layouts a run's step takes, one for each m.
using RatesOfM = void(const ModelConstants&, const VariableTable&, const TimeTerms&, const EthnosVector&,
                      const RowSums&, VariableTable&);
template RatesOfM EvaluateRatesOf<0>;
template RatesOfM EvaluateRatesOf<1>;
template RatesOfM EvaluateRatesOf<2>;
template RatesOfM EvaluateRatesOf<3>;
template RatesOfM EvaluateRatesOf<4>;
template RatesOfM EvaluateRatesOf<5>;
template RatesOfM EvaluateRatesOf<6>;
template RatesOfM EvaluateRatesOf<7>;
template RatesOfM EvaluateRatesOf<8>;
