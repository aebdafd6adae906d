/*
 * Draws, redraws and clears one line that tells how far a sweep has come. StartSweepProgress sets
 * the clock, ShowSweepProgress may then be called often because it holds itself back, and
 * ClearSweepProgress comes last. The latter two share shownLength, the number of characters to
 * blank.
 */
#include "batch/sweep_progress.h"
#include "batch/sweep_progress_internal.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/console/terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double QuietSeconds = 1.0;  // a sweep shorter than this shows no line
constexpr double RedrawSeconds = 0.25;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string DurationText(double seconds) {
    // Rounded up before the units are chosen, so 59.2 reads "1 min 0 s", not "60 s"; 3725 reads "1
    // h 2 min".
    const auto whole = static_cast<uint64_t>(std::ceil(seconds));
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
    return std::to_string(whole / 3600) + " h " + std::to_string(whole / 60 % 60) + " min";
}

}  // namespace

SweepProgress StartSweepProgress(uint64_t runs) {
    SweepProgress progress;
    progress.enabled = IsTerminal(STDERR_FILENO);
    progress.runs = runs;
    progress.start = Clock::now();
    return progress;
}

void ShowSweepProgress(SweepProgress& progress, uint64_t runsDone) {
    if (!progress.enabled) return;
    const double seconds = SecondsSince(progress.start);
    // A call that comes too early is dropped, not kept for later.
    if (seconds < QuietSeconds || seconds - progress.lastDrawSeconds < RedrawSeconds) return;
    progress.lastDrawSeconds = seconds;
    std::string line = SweepProgressText(runsDone, progress.runs, seconds);
    const size_t length = line.size();
    // Blanks over the rest of a longer line drawn before.
    if (length < progress.shownLength) line.append(progress.shownLength - length, ' ');
    std::fprintf(stderr, "\r%s", line.c_str());
    std::fflush(stderr);
    // The length without the blanks, which need no blanking again.
    progress.shownLength = length;
}

void ClearSweepProgress(SweepProgress& progress) {
    // With no line drawn nothing is written, so a redirected standard error gets no carriage
    // returns.
    if (progress.shownLength == 0) return;
    std::fprintf(stderr, "\r%s\r", std::string(progress.shownLength, ' ').c_str());
    std::fflush(stderr);
    progress.shownLength = 0;
}

std::string SweepProgressText(uint64_t runsDone, uint64_t runs, double seconds) {
    std::string text = std::to_string(runsDone) + " of " + std::to_string(runs) + " runs";
    // Without a finished run the rate would be 0 and the time left a division by it.
    if (runsDone == 0 || seconds <= 0) return text;
    const double perSecond = static_cast<double>(runsDone) / seconds;
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", perSecond);
    // The subtraction is unsigned, so runsDone must not pass runs. 120 of 1000 in 3 s: 40 a
    // second, 880 / 40 = 22 s left.
    text += std::string(", ") + rate + " runs/s, " + DurationText(static_cast<double>(runs - runsDone) / perSecond) +
            " left";
    return text;
}
