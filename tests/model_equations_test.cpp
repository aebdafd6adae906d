// The model equations: the auxiliary functions, each rate's terms with their gates open
// at equality, the flows that balance between variables and ethnoses, and the order in
// which the terms are combined, checked to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "model/model_data.h"
#include "model/model_equations.h"

namespace {

// Each test works on a model of its own, named as the rates name its parts.
class ModelEquationsTest : public ::testing::Test {
protected:
    // Assigns into the existing object instead of replacing it, so the references Constants and
    // State below stay bound to the same parts and see the fresh values. Tests that go through
    // several cases call this between them; the constants, t and PTrend of the case before would
    // otherwise carry over.
    void ResetModelData() { model = Model{}; }

    // Must stay ahead of the two references: members are initialised in the order of their
    // declaration, and the references bind to parts of this object.
    Model model;
    ModelConstants& Constants = model.Constants;
    ModelState& State = model.State;
};

TEST_F(ModelEquationsTest, SignAndStep) {
    const struct {
        // The pair of values at 1e-300 rules out a tolerance around zero: the smallest departure
        // already counts. Zero itself has sign 0 but step 1, which is why a gate of the form
        // Step(x - threshold) is open at equality. Negative zero compares equal to zero and has to
        // give the same results.
        double x, sign, step;
    } cases[] = {{-2, -1, 0}, {-1e-300, -1, 0}, {0, 0, 1}, {-0.0, 0, 1}, {1e-300, 1, 1}, {5, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(c.x), c.sign) << c.x;
        EXPECT_EQ(Step(c.x), c.step) << c.x;
    }
    EXPECT_EQ(EthnosFactor(1), 1);
    EXPECT_EQ(EthnosFactor(8), 1);
}

TEST_F(ModelEquationsTest, StartImpulseEndsStrictlyAtTimeFive) {
    const struct {
        // The expected values are written as products, 0.001 * 4.9 and not 0.0049, because
        // EXPECT_EQ compares exactly and the decimal literal may round to a neighbouring double.
        // The check against 0.0049 after the loop therefore uses EXPECT_DOUBLE_EQ, which allows a
        // few units in the last place.
        double t, first, second;
    } cases[] = {{0, 0, 0.01}, {2, 0.001 * 2, 0.01}, {4.9, 0.001 * 4.9, 0.01}, {5, 0, 0}, {600, 0, 0}};
    for (const auto& c : cases) {
        State.t = c.t;
        EXPECT_EQ(StartImpulse(State, 1), c.first) << c.t;
        EXPECT_EQ(StartImpulse(State, 2), c.second) << c.t;
        for (uint8_t a = 3; a <= MaxEthnoses; ++a) EXPECT_EQ(StartImpulse(State, a), 0) << c.t;
    }
    State.t = 4.9;
    EXPECT_DOUBLE_EQ(StartImpulse(State, 1), 0.0049);
}

TEST_F(ModelEquationsTest, ContactHoldsOneThirdOfEveryTenTimeUnits) {
    const struct {
        // The times bracket the edges of sin(pi * t / 5) > 0.5, the condition written out in the
        // order test below. The sine passes 0.5 at t = 5/6 (0.833...) and at t = 25/6 (4.166...),
        // so 0.83 and 4.17 lie just outside and 0.84 and 4.16 just inside. The period is 10: 602.5
        // is 60 periods after 2.5.
        double t;
        bool contact;
    } cases[] = {{0, false}, {0.83, false}, {0.84, true}, {2.5, true},  {4.16, true},  {4.17, false},
                 {5, false}, {7.5, false},  {10, false},  {12.5, true}, {602.5, true}, {1200, false}};
    for (const auto& c : cases) {
        State.t = c.t;
        EXPECT_EQ(InContact(State, 1, 2), c.contact) << c.t;
        EXPECT_EQ(InContact(State, 2, 1), c.contact) << c.t;
    }
}

// With every constant zero only the built-in terms act: P grows by 0.005 P, and from
// t = 600 on (600 included) M loses 0.01 M of which S gains 0.005 M.
TEST_F(ModelEquationsTest, BuiltInTermsWithoutConstants) {
    // Variables and ethnoses are both counted from 1. The first number in the braces belongs to
    // ethnos 1, so here ethnos 1 has 1.5 and ethnos 2 has 2.5 in each variable.
    for (int v = 1; v <= VariableCount; ++v) StateTable(State, v) = {{1.5, 2.5}};
    for (double t : {0.0, 599.9, 600.0, 900.0}) {
        State.t = t;
        const double late = t >= 600 ? 1 : 0;
        for (uint8_t a = 1; a <= 2; ++a) {
            const double y = a == 1 ? 1.5 : 2.5;
            EXPECT_EQ(RateP(model, a), y * 0.005) << t;
            EXPECT_EQ(RateS(model, a), late * 0.005 * y) << t;
            // Before t = 600 the expected value is a negative zero, which EXPECT_EQ takes as equal
            // to zero. From 600 on, ethnos 1 loses 0.01 * 1.5 = 0.015 of M, while its S gains half
            // of that, 0.0075.
            EXPECT_EQ(RateM(model, a), -(late * 0.01 * y)) << t;
            for (RateFunction rate : {RateO, RateT, RateC, RateL}) EXPECT_EQ(rate(model, a), 0) << t;
        }
    }
    // Nothing at all: every rate is zero.
    for (int v = 1; v <= VariableCount; ++v) StateTable(State, v) = {};
    for (int v = 1; v <= VariableCount; ++v) EXPECT_EQ(RateTable[v](model, 1), 0);
}

// One constant at a time, with the state at the edge of its gates.
TEST_F(ModelEquationsTest, EachTermWithItsGates) {
    struct Case {
        const char* what;
        // Kept as a function and run inside the loop, since the model is reset before each case;
        // anything set while the table is built would be lost. The lambdas capture the fixture and
        // write to its Constants and State.
        std::function<void()> setUp;
        RateFunction rate;
        double expected;
    };
    // The state of ethnos 1 in every case: P = 2 (= P0 where P0 is set), S = 3, M = 5,
    // O = 7, T = 11, C = 13, L = 17; PTrend = 0 (rising) unless a case says otherwise.
    // clang-format off
    const Case cases[] = {
        {"KPm at P = P0, trend 0 counts as rising", [this] { Constants.KPm[1] = 0.25; Constants.P0[1] = 2; },
         RateP, 2 * 0.005 + 0.25 * 5},
        {"KPm loss of M whatever P", [this] { Constants.KPm[1] = 0.25; Constants.P0[1] = 9; }, RateM, -(0.25 * 5)},
        {"KPm off while falling", [this] { Constants.KPm[1] = 0.25; State.PTrend[1] = -1e-9; }, RateP, 2 * 0.005},
        {"KPsp at P = P0", [this] { Constants.KPsp[1] = 0.5; Constants.P0[1] = 2; }, RateP, 2 * 0.005 + 0.5 * 3},
        {"KPsp below P0: no gain of P", [this] { Constants.KPsp[1] = 0.5; Constants.P0[1] = 2.1; }, RateP, 2 * 0.005},
        {"KPsp loss of S", [this] { Constants.KPsp[1] = 0.5; }, RateS, -(0.5 * 3)},
        {"KPsm at P = P0 and t = 600", [this] { Constants.KPsm[1] = 0.5; Constants.P0[1] = 2; State.t = 600; },
         RateP, 2 * 0.005 - 0.5 * 3},
        {"KPsm before t = 600", [this] { Constants.KPsm[1] = 0.5; Constants.P0[1] = 2; State.t = 599; }, RateP,
         2 * 0.005},
        {"KPo negative gives nothing", [this] { Constants.KPo[1] = -0.5; }, RateP, 2 * 0.005},
        {"KPo with P negative gives nothing", [this] { Constants.KPo[1] = 0.5; State.P[1] = -2; }, RateO, 0},
        {"KPo to O", [this] { Constants.KPo[1] = 0.5; }, RateO, 0.5 * 2},
        {"KPp ageing", [this] { Constants.KPp[1] = 0.5; State.t = 10; }, RateP,
         2 * 0.005 - 0.5 * (1 - std::exp(-0.03 * 10)) * 2},
        {"KMo at O = O0 and t = 600", [this] { Constants.KMo[1] = 0.5; Constants.O0[1] = 7; State.t = 600; }, RateO,
         0.5 * 5},
        {"KMo after t = 600", [this] { Constants.KMo[1] = 0.5; Constants.O0[1] = 7; State.t = 600.5; }, RateO, 0},
        {"KMo above O0", [this] { Constants.KMo[1] = 0.5; Constants.O0[1] = 6.9; }, RateM, 0},
        {"KOm at O = O1 and t = 600", [this] { Constants.KOm[1] = 0.5; Constants.O1[1] = 7; State.t = 600; }, RateO,
         -(0.5 * 7)},
        {"KOt1 at O = O1", [this] { Constants.KOt1[1] = 0.5; Constants.O1[1] = 7; }, RateT, 0.5 * 7},
        {"KOt1 below O1", [this] { Constants.KOt1[1] = 0.5; Constants.O1[1] = 7.5; }, RateO, 0},
        {"KOt2 taken from T", [this] { Constants.KOt2[1] = 0.5; }, RateT, -(0.5 * 7)},
        {"KOt2 taken from O as well", [this] { Constants.KOt2[1] = 0.5; }, RateO, -(0.5 * 7)},
        {"KOc2 taken from C", [this] { Constants.KOc2[1] = 0.5; }, RateC, -(0.5 * 7)},
        {"KOc2 taken from O as well", [this] { Constants.KOc2[1] = 0.5; }, RateO, -(0.5 * 7)},
        {"KMp has no effect", [this] { Constants.KMp[1] = 100; }, RateM, 0},
        {"KSii impulse of ethnos 1", [this] { Constants.KSii[1] = 2; State.t = 3; }, RateS, 2 * (0.001 * 3)},
        {"KMii impulse", [this] { Constants.KMii[1] = 2; State.t = 3; }, RateM, 2 * (0.001 * 3)},
        {"KPt diagonal with m = 1", [this] { Constants.m = 1; Constants.KPt[1][1] = 0.5; }, RateT, 0.5 * 2},
        {"KMt diagonal with m = 1", [this] { Constants.m = 1; Constants.KMt[1][1] = 0.5; }, RateT, -(11 * 0.5)},
        {"KMc diagonal with m = 1", [this] { Constants.m = 1; Constants.KMc[1][1] = 0.5; }, RateM, 0.5 * 13},
        {"no contact sum with m = 1",
         [this] { Constants.m = 1; Constants.KPw[1][1] = 0.5; Constants.KOwom[1][1] = 0.5; State.t = 2.5; }, RateO, 0},
        {"no contact at t = 5", [this] { Constants.KPw[1][2] = 0.5; State.t = 5; }, RateO, 0},
        {"KPw in contact", [this] { Constants.KPw[1][2] = 0.5; State.t = 2.5; }, RateO, 0.5 * 2},
        {"KCc outflow at all times", [this] { Constants.KCc[1][2] = 0.5; State.t = 5; }, RateC, -(0.5 * 13)},
        {"KCc inflow while falling from P0, t = 600",
         [this] { Constants.KCc[2][1] = 0.5; Constants.P0[1] = 2; State.PTrend[1] = -1; State.t = 600; }, RateC,
         0.5 * 19},
        {"KCc no inflow while rising",
         [this] { Constants.KCc[2][1] = 0.5; Constants.P0[1] = 2; State.PTrend[1] = 0; State.t = 600; }, RateC, 0},
        {"KCc no inflow before t = 600",
         [this] { Constants.KCc[2][1] = 0.5; Constants.P0[1] = 2; State.PTrend[1] = -1; State.t = 599.5; }, RateC, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Has to come before the state is filled in, because it clears the state along with the
        // constants. Each case thus starts with just its own constant set.
        ResetModelData();
        // Ethnos 1 gets a different prime in each variable, so a term that reads the wrong
        // variable shows up as a wrong number. Ethnos 2 has 1 everywhere except C = 19, which
        // marks the KCc inflow: KCc[2][1] = 0.5 brings 0.5 * 19 = 9.5 from ethnos 2 to ethnos 1.
        State.P = {{2, 1}};
        State.S = {{3, 1}};
        State.M = {{5, 1}};
        State.O = {{7, 1}};
        State.T = {{11, 1}};
        State.C = {{13, 19}};
        State.L = {{17, 1}};
        // Runs after the common state is in place, as some cases overwrite part of it, for example
        // P[1] = -2 or a negative PTrend[1].
        c.setUp();
        EXPECT_EQ(c.rate(model, 1), c.expected) << c.what;
    }
}

TEST_F(ModelEquationsTest, EqualEthnosesInContactWinAndLoseState) {
    // Equal values put each comparison between the two ethnoses at zero, where the gates are open
    // in both directions. Both ethnoses therefore win and lose at the same time.
    for (int v = 1; v <= VariableCount; ++v) StateTable(State, v) = {{2, 2}};
    // The row is the ethnos whose rate is computed, the column its opponent. With O = 2 on both
    // sides, ethnos 1 gets 0.5 * 2 - 0.125 * 2 = 0.75 and ethnos 2 gets 0.25 * 2 - 0.0625 * 2 =
    // 0.375.
    Constants.KOwop = {{{{0, 0.5}}, {{0.25, 0}}}};
    Constants.KOwom = {{{{0, 0.125}}, {{0.0625, 0}}}};
    State.t = 2.5;
    EXPECT_EQ(RateO(model, 1), 0.5 * 2 - 0.125 * 2);
    EXPECT_EQ(RateO(model, 2), 0.25 * 2 - 0.0625 * 2);
    // The stronger ethnos (M, P, O and T all at least equal) only wins, the weaker only loses.
    State.T[1] = 3;
    // T is now 3 against 2, which closes one gate in each direction: ethnos 1 no longer loses and
    // ethnos 2 no longer wins. The rates become 1 and -0.125.
    EXPECT_EQ(RateO(model, 1), 0.5 * 2);
    EXPECT_EQ(RateO(model, 2), -(0.0625 * 2));
}

// Flows between variables and between ethnoses: what one side loses the other gains,
// so the rates sum to the parts that have no counterpart.
TEST_F(ModelEquationsTest, ConversionsBalance) {
    Constants.m = 3;
    State.P = {{0.7, 1.3, 0.9}};
    State.S = {{2.1, 1.7, 3.3}};
    State.M = {{5.5, 4.25, 6.125}};
    State.O = {{1.5, 2.5, 0.75}};
    State.T = {{0.3, 0.6, 0.45}};
    State.C = {{0.2, 0.35, 0.8}};
    State.L = {{9, 8, 7}};
    State.PTrend = {{-1, -1, -1}};
    double seed = 0.0123;
    // Yields small repeatable values below 0.05, the same in each run, so a failure can be
    // reproduced.
    auto next = [&seed] { return seed = std::fmod(seed * 7.31 + 0.137, 0.05); };
    for (int a = 1; a <= 3; ++a) {
        // These are the constants whose term leaves one variable and enters another by the same
        // amount, such as KPo from P to O. Constants without such a counterpart must stay out of
        // the list: KOt2 takes from both O and T, and KPm gives to P under a gate that its loss of
        // M does not have. Adding one would upset the sum.
        for (EthnosVector* v : {&Constants.KPo, &Constants.KPl, &Constants.KPc, &Constants.KMo, &Constants.KMl,
                                &Constants.KOt1, &Constants.KOc1, &Constants.KLo, &Constants.KLc}) {
            (*v)[a] = next();
        }
        for (EthnosMatrix* k : {&Constants.KPw, &Constants.KSw, &Constants.KMw, &Constants.KPt}) {
            for (int i = 1; i <= 3; ++i) (*k)[a][i] = next();
        }
        Constants.O0[a] = 10;  // KMo open
    }
    // At 300 and 605 the sine of the contact condition is about zero, so the contact flows of KPw,
    // KSw and KMw drop out on both sides. At 605 KMo is closed as well, for M and for O alike.
    for (double t : {2.5, 300.0, 605.0}) {  // in contact at 2.5; KCc inflow open from 600
        State.t = t;
        double total = 0, unbalanced = 0;
        for (uint8_t a = 1; a <= 3; ++a) {
            for (int v = 1; v <= VariableCount; ++v) total += RateTable[v](model, a);
            // Collects the built-in terms that have no counterpart. The P values add up to 2.9,
            // giving 0.0145; at t = 605 the M values, 15.875 in total, add a net loss of 0.079375,
            // which makes -0.064875.
            unbalanced += State.P[a] * 0.005;
            if (t >= 600) unbalanced += 0.005 * State.M[a] - 0.01 * State.M[a];
        }
        // The flows cancel on paper, but the 21 rates are rounded and added in another order than
        // the expected sum, so a tolerance is needed here.
        EXPECT_NEAR(total, unbalanced, 1e-15) << t;
    }
    // KCc alone, with the inflow open: the Art that leaves the ethnoses is what arrives at
    // the others.
    ResetModelData();
    // The reset also cleared the ethnos count, so it is set again. P and P0 both stay at zero,
    // which leaves the P >= P0 gate of the inflow open at equality.
    Constants.m = 3;
    State.C = {{0.2, 0.35, 0.8}};
    State.PTrend = {{-1, -1, -1}};
    State.t = 605;
    // Rows give and columns receive. Ethnos 1 receives 0.3 * 0.35 + 0.07 * 0.8 = 0.161 and gives
    // (0.1 + 0.2) * 0.2 = 0.06, a rate of 0.101; ethnoses 2 and 3 come to -0.0145 and -0.0865. The
    // 0.5 on the diagonal would spoil the balance if just one side of the flow counted it.
    Constants.KCc = {{{{0.5, 0.1, 0.2}}, {{0.3, 0.5, 0.05}}, {{0.07, 0.11, 0.5}}}};
    EXPECT_NEAR(RateC(model, 1) + RateC(model, 2) + RateC(model, 3), 0, 1e-16);
    // Without this check, a model in which no Art moves would also pass the balance above.
    EXPECT_NE(RateC(model, 1), 0);
}

// The terms are combined in the order of the tables, products left to right, sums from
// zero over i = 1..m: written out here once more, term by term, the rates agree to the
// last bit. The values are chosen so that any other grouping rounds differently.
class ModelEquationsOrderTest : public ModelEquationsTest {
protected:
    void SetUp() override {
        ResetModelData();
        Constants.m = 3;
        State.P = {{0.7000000000000001, 1.3, 0.9}};
        State.S = {{2.1, 1.7, 3.3}};
        State.M = {{5.5, 4.25, 6.125}};
        // Ethnoses 1 and 3 have equal O and equal T, so between them these two gates of the win
        // and loss terms are open both ways, and M and P decide.
        State.O = {{1.5, 2.5, 1.5}};
        State.T = {{0.3, 0.6, 0.3}};
        State.C = {{0.2, 0.35, 0.8}};
        State.L = {{9.1, 8.3, 7.7}};
        double seed = 0.3;
        // The sequence runs on unscaled, so the constants stay unlike one another.
        auto next = [&seed] {
            seed = std::fmod(seed * 13.7 + 0.311, 1.0);
            // The added 1e-7 keeps the constants above zero even if the sequence hits zero. The
            // first value comes from 0.3 * 13.7 + 0.311 = 4.421, which leaves 0.421 and returns
            // 0.0042101.
            return seed * 0.01 + 1e-7;
        };
        for (EthnosVector* v : {&Constants.KPii, &Constants.KPm,  &Constants.KPsp, &Constants.KPsm, &Constants.KPo,
                                &Constants.KPe,  &Constants.KPp,  &Constants.KPl,  &Constants.KPc,  &Constants.KSii,
                                &Constants.KMii, &Constants.KMo,  &Constants.KMl,  &Constants.KOm,  &Constants.KOt1,
                                &Constants.KOt2, &Constants.KOc1, &Constants.KOc2, &Constants.KLo,  &Constants.KLc}) {
            for (int a = 1; a <= 3; ++a) (*v)[a] = next();
        }
        for (EthnosMatrix* k : {&Constants.KPw, &Constants.KPt, &Constants.KSw, &Constants.KMt, &Constants.KMc,
                                &Constants.KMw, &Constants.KOwop, &Constants.KOwom, &Constants.KCc}) {
            // The diagonal is filled too, so a rate that wrongly includes or leaves out i = a
            // gives a different result.
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c) (*k)[r][c] = next();
        }
        Constants.P0 = {{0.7000000000000001, 2, 0.1}};  // ethnos 1 at its threshold
        // As with P0, the three ethnoses cover the three sides of each threshold. Against O0,
        // ethnos 1 is equal, ethnos 2 below (2.5 under 3) and ethnos 3 above (1.5 over 1); against
        // O1, ethnos 1 is equal, ethnos 2 above and ethnos 3 below.
        Constants.O0 = {{1.5, 3, 1}};
        Constants.O1 = {{1.5, 1, 3}};
    }
};

TEST_F(ModelEquationsOrderTest, RatesAgreeToTheLastBit) {
    // References, not copies: the new values that each round writes through State and Constants
    // must be visible in the formulas below.
    const ModelConstants& k = Constants;
    const ModelState& y = State;
    double seed = 0.77;
    auto next = [&seed] { return seed = std::fmod(seed * 17.3 + 0.129, 1.0); };
    for (int round = 0; round < 40; ++round) {
        if (round > 0) {  // new values; O and T of ethnoses 1 and 3 stay equal, P[1] at P0[1]
            for (int v = 1; v <= VariableCount; ++v) {
                for (int e = 1; e <= 3; ++e) StateTable(State, v)[e] = next() * (v == 7 ? 10 : 3);
            }
            // These copies must follow the loop that draws new values; random draws would hardly
            // ever meet a gate at exact equality.
            State.O[3] = State.O[1];
            State.T[3] = State.T[1];
            Constants.P0[1] = State.P[1];
        }
        // 2.5 has contact and the start impulse, 600 opens both the gates up to 600 and those from
        // 600 on, without contact, and 602.5 has contact in the late phase.
        for (double t : {2.5, 600.0, 602.5}) {
            for (double trend : {0.0, -0.5}) {
                State.t = t;
                State.PTrend = {{trend, trend, trend}};
                const bool contact = std::sin(t * std::numbers::pi / 5) > 0.5;
                const double rising = trend >= 0 ? 1 : 0;
                // A separate copy of the step, so that the expected values do not depend on the
                // function under test.
                auto step = [](double x) { return x >= 0 ? 1.0 : 0.0; };
                for (uint8_t a = 1; a <= 3; ++a) {
                    const double impulse = t >= 5 ? 0 : (a == 1 ? 0.001 * t : a == 2 ? 0.01 : 0);
                    double kpw = 0, ksm = 0, won = 0, lost = 0, kpt = 0, kmtc = 0, kptIn = 0, kmt = 0, kmc = 0,
                           ccIn = 0, ccOut = 0, ksw = 0, kmw = 0;
                    for (int i = 1; i <= 3; ++i) {
                        kpt = kpt + k.KPt[a][i];
                        // The T and C terms alternate within one running sum. Adding up two
                        // separate sums would be equal on paper but could differ in the last bit;
                        // ksm below mixes its S and M terms in the same way.
                        kmtc = (k.KMt[a][i] * y.T[i] + kmtc) + k.KMc[a][i] * y.C[i];
                        kptIn = kptIn + k.KPt[i][a] * y.P[i];
                        kmt = kmt + k.KMt[a][i];
                        kmc = kmc + k.KMc[a][i];
                        // The sums above include the ethnos itself, those below run over the
                        // others. The KCc sums stand before the contact check because that flow
                        // does not depend on contact.
                        if (i == a) continue;
                        ccIn = ccIn + k.KCc[i][a] * y.C[i];
                        ccOut = ccOut + k.KCc[a][i] * y.C[a];
                        if (!contact) continue;
                        kpw = kpw + k.KPw[a][i] * y.P[a];
                        ksw = ksw + k.KSw[a][i] * y.S[a];
                        kmw = kmw + k.KMw[a][i] * y.M[a];
                        ksm = (k.KSw[a][i] * y.S[a] + ksm) + k.KMw[a][i] * y.M[a];
                        // The gates are 0 or 1, so multiplying by them adds no rounding. A win is
                        // measured by the opponent's O, a loss by the ethnos's own.
                        won = won + k.KOwop[a][i] * step(y.M[a] - y.M[i]) * step(y.P[a] - y.P[i]) *
                                        step(y.O[a] - y.O[i]) * step(y.T[a] - y.T[i]) * y.O[i];
                        lost = lost + k.KOwom[a][i] * step(y.M[i] - y.M[a]) * step(y.P[i] - y.P[a]) *
                                          step(y.O[i] - y.O[a]) * step(y.T[i] - y.T[a]) * y.O[a];
                    }
                    const double p = y.P[a], s = y.S[a], m = y.M[a], o = y.O[a], c = y.C[a], l = y.L[a];
                    // The tables of the seven rates, term by term.
                    const double rateP = y.P[a] * 0.005 + k.KPii[a] * impulse +
                                         k.KPm[a] * rising * step(p - k.P0[a]) * m +
                                         k.KPsp[a] * rising * step(p - k.P0[a]) * s -
                                         k.KPo[a] * step(k.KPo[a]) * step(p) * p - kpw - k.KPe[a] * 1 * p -
                                         k.KPp[a] * (1 - std::exp(-0.03 * t)) * p -
                                         k.KPsm[a] * step(t - 600) * step(k.P0[a] - p) * s - k.KPl[a] * p -
                                         k.KPc[a] * p - p * kpt;
                    const double rateS = k.KSii[a] * impulse - k.KPsp[a] * rising * s - ksw + step(t - 600) * 0.005 * m;
                    const double rateM = k.KMii[a] * impulse + kmtc - k.KPm[a] * rising * m - kmw -
                                         k.KMo[a] * step(k.O0[a] - o) * step(600 - t) * m - k.KMl[a] * m -
                                         step(t - 600) * 0.01 * m;
                    const double rateO = k.KPo[a] * step(k.KPo[a]) * step(p) * p +
                                         k.KMo[a] * step(k.O0[a] - o) * step(600 - t) * m + kpw + ksm + won +
                                         k.KLo[a] * l - lost - k.KOm[a] * step(o - k.O1[a]) * step(t - 600) * o -
                                         k.KOt1[a] * step(o - k.O1[a]) * o - k.KOc1[a] * o - k.KOt2[a] * 1 * o -
                                         k.KOc2[a] * 1 * o;
                    const double rateT = kptIn + k.KOt1[a] * step(o - k.O1[a]) * o - k.KOt2[a] * 1 * o - y.T[a] * kmt;
                    // The inflow needs a falling trend, P at or above P0 and t of at least 600,
                    // while ccOut at the end has no gate.
                    const double rateC = k.KPc[a] * p + (1 - rising) * ccIn * step(p - k.P0[a]) * step(t - 600) +
                                         k.KOc1[a] * o + k.KLc[a] * l - k.KOc2[a] * 1 * o - c * kmc - ccOut;
                    const double rateL = k.KPl[a] * p + k.KMl[a] * m - k.KLo[a] * l - k.KLc[a] * l;
                    const std::string where = "round " + std::to_string(round) + " t " + std::to_string(t) + " trend " +
                                              std::to_string(trend) + " ethnos " + std::to_string(a);
                    // Exact equality holds only while both sides are computed under the same
                    // floating-point rules. Fused multiply-add or relaxed maths in one of them can
                    // change the last bit, as can any regrouping of terms in the model.
                    EXPECT_EQ(RateP(model, a), rateP) << where;
                    EXPECT_EQ(RateS(model, a), rateS) << where;
                    EXPECT_EQ(RateM(model, a), rateM) << where;
                    EXPECT_EQ(RateO(model, a), rateO) << where;
                    EXPECT_EQ(RateT(model, a), rateT) << where;
                    EXPECT_EQ(RateC(model, a), rateC) << where;
                    EXPECT_EQ(RateL(model, a), rateL) << where;
                }
            }
        }
    }
}

TEST_F(ModelEquationsTest, RateTableInCurveOrder) {
    // This array counts from 0 and RateTable from 1, hence the v - 1.
    const RateFunction expected[] = {RateP, RateS, RateM, RateO, RateT, RateC, RateL};
    for (int v = 1; v <= VariableCount; ++v) EXPECT_EQ(RateTable[v], expected[v - 1]) << v;
}

TEST_F(ModelEquationsTest, EthnosCountBeyondTheStorageIsCappedAtEight) {
    Constants.m = 200;  // not from the reader, which caps it itself
    EXPECT_EQ(EthnosInUse(Constants), 8);
    // Row 8 gets 1 in each of its eight columns, so the sum shows how far the loop over the
    // ethnoses runs. With P = 2 the loss is 2 * 8 = 16 and the rate 0.01 - 16 = -15.99; stopping
    // early would give a smaller loss.
    for (int a = 1; a <= 8; ++a) Constants.KPt[8][a] = 1;
    State.P[8] = 2;
    EXPECT_EQ(RateP(model, 8), 2 * 0.005 - 2 * 8.0);
}

}  // namespace
