#pragma once
// The payoffs (payoff.h) of a batch of points of some entries: the candidates of a fit,
// the walkers of a chain. Each point is a run of the model with its entries set to the
// point's values; the runs go in groups in the vector lanes (lane_run.h) on worker
// threads that are started once and kept for every batch, so a search that asks for a few
// points at a time pays for no thread start. Each payoff comes from its point alone, the
// lanes' values being the scalar step's to the last bit, so the payoffs are the same for
// any number of workers and any lanes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "batch/payoff.h"
#include "constants/constant_sweep.h"
#include "model/model_data.h"
#include "simulation/lane_run.h"

struct PayoffPointsSettings {
    uint16_t timeScale = StartTimeScale;  // the span of every run
    uint32_t jobs = 0;                    // worker threads; 0: one per core
    LaneKind kind = LaneKind::Scalar;     // the lanes of a group
};

class PayoffPoints {
public:
    // Runs of `base` (as the constants file and the settings left it) with `entries` set;
    // the entries lie within base's m (CheckSweepEntries).
    PayoffPoints(const Model& base, const PayoffData& data, std::vector<SweepAxis> entries,
                 const PayoffPointsSettings& settings);
    ~PayoffPoints();  // the workers joined
    PayoffPoints(const PayoffPoints&) = delete;
    PayoffPoints& operator=(const PayoffPoints&) = delete;

    size_t EntryCount() const;
    const std::vector<SweepAxis>& Entries() const;
    const PayoffData& Data() const;
    // payoffs[i] = the payoff of point i, whose entries are points[i * EntryCount() ...];
    // points.size() = payoffs.size() * EntryCount(). inf where the run overflowed before an
    // observation. One call at a time.
    void Evaluate(std::span<const double> points, std::span<double> payoffs);
    uint64_t Evaluations() const;  // points evaluated so far

private:
    struct Workers;
    std::unique_ptr<Workers> workers_;
};
