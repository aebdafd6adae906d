#include "batch/payoff_points.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "batch/csv_sweep.h"

namespace {

// What one thread needs to make a group: its models and tallies, used again from group
// to group.
struct GroupRoom {
    std::vector<Model> models;
    std::vector<PayoffTally> tallies;
    LaneRoomHandle lanes;  // made on first use, for the settings' kind
    LaneGroupKept kept;
};

}  // namespace

struct PayoffPoints::Workers {
    Model base;
    PayoffData data;
    std::vector<SweepAxis> entries;
    PayoffPointsSettings settings;
    size_t groupSize = 1;
    uint64_t evaluations = 0;
    GroupRoom callerRoom;

    // The batch being made, handed to the threads group by group.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    uint64_t batch = 0;  // the batch's number; a thread that has seen it waits for the next
    bool ending = false;
    // The batch's points and payoffs, set under the lock and copied by each thread under
    // it; a batch ends only when every thread that took it is done with it, so no thread
    // works on the points of a batch that has ended.
    std::span<const double> points;
    std::span<double> payoffs;
    size_t groups = 0;
    // The batch's number (its low 32 bits) above the next group to take: a thread that woke
    // late for a batch that has ended finds another number there and takes nothing of the
    // next batch's groups.
    std::atomic<uint64_t> nextGroup{0};
    size_t groupsDone = 0;
    size_t busyThreads = 0;
    std::exception_ptr failure;
    std::vector<std::thread> threads;

    // The payoffs of points first..first+n-1 of the batch.
    void MakeGroup(GroupRoom& room, std::span<const double> points, std::span<double> payoffs, size_t first, size_t n) {
        const size_t k = entries.size();
        room.models.assign(n, base);
        room.tallies.resize(n);
        for (PayoffTally& tally : room.tallies) {
            // Its vectors keep their room from group to group.
            tally.nextRow = 0;
            tally.started = false;
            tally.previousTime = 0;
            tally.sum = 0;
        }
        for (size_t lane = 0; lane < n; ++lane) {
            for (size_t e = 0; e < k; ++e) {
                SetSweptEntry(entries[e], points[(first + lane) * k + e], room.models[lane].Constants);
            }
        }
        // Each lane's row is tallied where the group holds it: filling in a model for every
        // row of every lane would cost more than the step.
        if (!room.lanes) room.lanes = MakeLaneRoom(settings.kind);
        const LaneRowsTaker rows = [&](const LaneRows& made) {
            for (size_t lane = 0; lane < n; ++lane) {
                if ((made.lanes >> lane & 1u) == 0) continue;
                TallyPayoffLaneRow(data, made, static_cast<int>(lane), room.models[lane].Constants, room.tallies[lane]);
            }
        };
        StartLaneGroup(*room.lanes, room.models, settings.timeScale, room.kept, rows);
        StepLaneGroupUntil(*room.lanes, room.models, settings.timeScale, 1, MaxRunSteps, room.kept, rows);
        for (size_t lane = 0; lane < n; ++lane) payoffs[first + lane] = PayoffOf(data, room.tallies[lane]);
    }

    // Takes groups of batch `number` until none is left.
    void TakeGroups(GroupRoom& room, uint64_t number, std::span<const double> points, std::span<double> payoffs,
                    size_t groups) {
        const size_t count = payoffs.size();
        const uint64_t tag = (number & 0xffffffffu) << 32;
        for (;;) {
            uint64_t next = nextGroup.load();
            do {
                if ((next & ~uint64_t{0xffffffffu}) != tag || (next & 0xffffffffu) >= groups) return;
            } while (!nextGroup.compare_exchange_weak(next, next + 1));
            const size_t first = static_cast<size_t>(next & 0xffffffffu) * groupSize;
            try {
                MakeGroup(room, points, payoffs, first, std::min(groupSize, count - first));
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!failure) failure = std::current_exception();
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (++groupsDone == groups) finished.notify_all();
        }
    }

    void Work() {
        GroupRoom room;
        uint64_t seen = 0;
        for (;;) {
            std::span<const double> batchPoints;
            std::span<double> batchPayoffs;
            size_t batchGroups = 0;
            uint64_t number = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return ending || batch != seen; });
                if (ending) return;
                seen = batch;
                batchPoints = points;
                batchPayoffs = payoffs;
                batchGroups = groups;
                number = batch;
                ++busyThreads;
            }
            TakeGroups(room, number, batchPoints, batchPayoffs, batchGroups);
            std::lock_guard<std::mutex> lock(mutex);
            if (--busyThreads == 0) finished.notify_all();
        }
    }
};

PayoffPoints::PayoffPoints(const Model& base, const PayoffData& data, std::vector<SweepAxis> entries,
                           const PayoffPointsSettings& settings)
    : workers_(std::make_unique<Workers>()) {
    Workers& w = *workers_;
    w.base = base;
    w.data = data;
    w.entries = std::move(entries);
    w.settings = settings;
    w.groupSize = static_cast<size_t>(LaneCount(settings.kind));
    const uint32_t jobs = std::clamp<uint32_t>(settings.jobs == 0 ? AvailableCores() : settings.jobs, 1, MaxSweepJobs);
    // The calling thread makes groups too, so jobs - 1 threads are started.
    for (uint32_t i = 1; i < jobs; ++i) {
        try {
            w.threads.emplace_back([&w] { w.Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads: the same payoffs, made more slowly
        }
    }
}

PayoffPoints::~PayoffPoints() {
    {
        std::lock_guard<std::mutex> lock(workers_->mutex);
        workers_->ending = true;
    }
    workers_->wake.notify_all();
    for (std::thread& thread : workers_->threads) thread.join();
}

size_t PayoffPoints::EntryCount() const { return workers_->entries.size(); }
const std::vector<SweepAxis>& PayoffPoints::Entries() const { return workers_->entries; }
const PayoffData& PayoffPoints::Data() const { return workers_->data; }
uint64_t PayoffPoints::Evaluations() const { return workers_->evaluations; }

void PayoffPoints::Evaluate(std::span<const double> points, std::span<double> payoffs) {
    Workers& w = *workers_;
    if (payoffs.empty()) return;
    const size_t groups = (payoffs.size() + w.groupSize - 1) / w.groupSize;
    w.evaluations += payoffs.size();
    w.failure = nullptr;
    if (groups == 1 || w.threads.empty()) {
        // A single group (a search's one point) is made here: handing it on costs more.
        // The threads' counter is left alone, so none of them takes a part of it.
        for (size_t group = 0; group < groups; ++group) {
            const size_t first = group * w.groupSize;
            w.MakeGroup(w.callerRoom, points, payoffs, first, std::min(w.groupSize, payoffs.size() - first));
        }
    } else {
        uint64_t number = 0;
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            w.points = points;
            w.payoffs = payoffs;
            w.groups = groups;
            w.groupsDone = 0;
            number = ++w.batch;
            w.nextGroup.store((number & 0xffffffffu) << 32);
        }
        w.wake.notify_all();
        w.TakeGroups(w.callerRoom, number, points, payoffs, groups);
        std::unique_lock<std::mutex> lock(w.mutex);
        w.finished.wait(lock, [&] { return w.groupsDone == w.groups && w.busyThreads == 0; });
    }
    if (w.failure) std::rethrow_exception(w.failure);
}
