#include "batch/sweep_progress.h"
#include "batch/sweep_progress_internal.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double QuietSeconds = 1.0;     // a sweep shorter than this shows no line
constexpr double RedrawSeconds = 0.25;

struct ProgressState {
    bool enabled = false;            // standard error is a terminal
    uint64_t runs = 0;
    Clock::time_point start{};
    double lastDrawSeconds = 0;
    size_t shownLength = 0;          // characters of the line on the terminal; 0: none
};

ProgressState Progress;

double SecondsSinceStart() { return std::chrono::duration<double>(Clock::now() - Progress.start).count(); }

std::string DurationText(double seconds) {
    const auto whole = static_cast<uint64_t>(std::ceil(seconds));
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
}

}  // namespace

void StartSweepProgress(uint64_t runs) {
    Progress = ProgressState{};
    Progress.enabled = isatty(STDERR_FILENO) == 1;
    Progress.runs = runs;
    Progress.start = Clock::now();
}

void ShowSweepProgress(uint64_t runsDone) {
    if (!Progress.enabled) return;
    const double seconds = SecondsSinceStart();
    if (seconds < QuietSeconds || seconds - Progress.lastDrawSeconds < RedrawSeconds) return;
    Progress.lastDrawSeconds = seconds;
    std::string line = SweepProgressText(runsDone, Progress.runs, seconds);
    const size_t length = line.size();
    // Blanks over the rest of a longer line drawn before.
    if (length < Progress.shownLength) line.append(Progress.shownLength - length, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    Progress.shownLength = length;
}

void ClearSweepProgress() {
    if (Progress.shownLength == 0) return;
    std::fprintf(stderr, "\r%s\r", std::string(Progress.shownLength, ' ').c_str());
    std::fflush(stderr);
    Progress.shownLength = 0;
}

std::string SweepProgressText(uint64_t runsDone, uint64_t runs, double seconds) {
    std::string text = std::to_string(runsDone) + " of " + std::to_string(runs) + " runs";
    if (runsDone == 0 || seconds <= 0) return text;
    const double perSecond = static_cast<double>(runsDone) / seconds;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", perSecond);
    text += std::string(", ") + rate + " runs/s, " +
            DurationText(static_cast<double>(runs - runsDone) / perSecond) + " left";
    return text;
}
