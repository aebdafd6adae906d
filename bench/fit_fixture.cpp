/*
 * Builds a fit problem whose answer is known. It reads the bundled model, moves three entries in a
 * copy, runs that copy and writes its rows as CSV text, which is then parsed back into the
 * payoff's data. The fit starts from the unmoved values, so it has a real distance to cover. A
 * failed read or parse aborts.
 */
#include "fit_fixture.h"

#include <cstdlib>

#include "batch/csv_rows.h"
#include "constants/constants_file_parser.h"
#include "constants/model_reader.h"
#include "platform/files/files.h"
#include "simulation/lane_run.h"

namespace {

// The bundled model as the program reads it.
Model BundledModel() {
    TextFile file;
    FileFailure failure;
    if (!ReadWholeTextFile(ConstantsFileName, std::string(ETHNOSIM_SOURCE_DIR) + "/data", file, failure)) std::abort();
    Model model;
    model.Constants = ReadModelText(ModelConstants{}, file, {}, [](const std::string&) {}).constants;
    return model;
}

}  // namespace

FitFixture MakeFitFixture() {
    FitFixture fixture;
    fixture.model = BundledModel();
    fixture.free = {"KPm[1]=0.003:0.009", "KPo[1]=0.002:0.006", "KPm[2]=0.005:0.02"};
    // Paired by index with the texts in free: a fourth text needs a fourth factor, or the loop
    // reads past this array.
    const double moved[] = {1.2, 1.2, 0.9};
    Model truth = fixture.model;
    std::string error;
    for (size_t e = 0; e < fixture.free.size(); ++e) {
        SweepAxis axis;
        if (!ParseSampleAxis(fixture.free[e], axis, error)) std::abort();
        fixture.start.push_back(SweptEntry(fixture.model.Constants, axis));
        SetSweptEntry(axis, fixture.start.back() * moved[e], truth.Constants);
        fixture.entries.push_back(axis);
    }
    // Every 40th step of the span's 4000 is t = 12 k, to the step's own rounding.
    fixture.observations = "t,P1,S1,P2,S2\n";
    std::vector<Model> models = {truth};
    std::vector<RunEnd> ends(1);
    RunLaneGroup(
        LaneKind::Scalar, models, StartTimeScale, 40,
        [&](int, const Model& row) {
            const ModelState& s = row.State;
            // Leaves the 100 rows from t = 12 to t = 1200.
            if (s.t == 0 || s.t > StartTimeScale) return;
            // The values must keep the column order of the header text above.
            fixture.observations += ShortestText(s.t) + "," + ShortestText(s.P[1]) + "," + ShortestText(s.S[1]) + "," +
                                    ShortestText(s.P[2]) + "," + ShortestText(s.S[2]) + "\n";
        },
        ends);
    Observations observations;
    // Parsing the text itself keeps data in step with observations, which the process benchmark
    // writes to its data file.
    if (!ReadObservationsText(fixture.observations, EthnosInUse(fixture.model.Constants), StartTimeScale, observations,
                              error) ||
        !MakePayoffData(observations, {}, fixture.data, error)) {
        std::abort();
    }
    return fixture;
}
