// The paced loop idling for 600 frames (10 s) on the real clock: how much
// processor time the wait costs per wall-clock second, and how far a frame's
// end strays from its slot (median, 99th percentile, worst, and how many
// frames ended a millisecond or more late; on a virtual machine the worst
// case mostly measures the host's scheduling). The busy-wait variant (sleeps replaced by
// nothing) is the reference a spinning pacer would cost.
//
// The pacer runs on the bench's own millisecond clock, the monotonic clock
// floored to whole milliseconds, so a slot's place in real time is exact. SDL
// 1.2's clock cannot serve as the yardstick: it truncates a negative
// nanosecond difference towards zero, so for part of every second its
// milliseconds turn over at another phase than for the rest, and a single
// calibration put every frame of the other part a millisecond off.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "app/fpshelper.h"

namespace {

constexpr int FRAMES = 600;

double monotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

double cpuSeconds()
{
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void noSleep(uint32_t) {}

double clockBase = 0;  // monotonic time, in ms, at which the bench's clock reads 0

uint32_t benchClock() { return static_cast<uint32_t>(monotonicMs() - clockBase); }

void runIdleLoop(benchmark::State& state, bool spin)
{
    void (*savedSleep)(uint32_t) = fpsSleepMicros;
    uint32_t (*savedClock)() = fpsClock;
    fpsClock = benchClock;
    if (spin)
        fpsSleepMicros = noSleep;
    for (auto _ : state) {
        clockBase = monotonicMs();
        auto clockNow = [] { return monotonicMs() - clockBase; };

        double cpu0 = cpuSeconds(), wall0 = monotonicMs();
        initFPS();
        std::vector<double> errors;
        for (int f = 1; f <= FRAMES; f++) {
            // The slot this frame must end at: 17 ms after the previous frame,
            // or 50 ms after the group began for the third of a group.
            uint32_t slot = cntFrames <= 1 ? fpsCurTick + FPS_PERIOD : fpsGrpTick + FPS_GROUP_PERIOD;
            controlFPS();
            errors.push_back(clockNow() - slot);
        }
        std::sort(errors.begin(), errors.end());
        int lateFrames = 0;  // frames that ended 1 ms or more after their slot
        for (double e : errors)
            lateFrames += e >= 1.0 ? 1 : 0;
        double wall = (monotonicMs() - wall0) / 1000.0;
        state.counters["cpu_per_wall"] = (cpuSeconds() - cpu0) / wall;
        state.counters["median_error_ms"] = errors[errors.size() / 2];
        state.counters["p99_error_ms"] = errors[errors.size() * 99 / 100];
        state.counters["max_error_ms"] = errors.back();
        state.counters["late_frames"] = lateFrames;
        state.counters["wall_s"] = wall;
    }
    fpsSleepMicros = savedSleep;
    fpsClock = savedClock;
}

void BM_IdlePacedLoop(benchmark::State& state) { runIdleLoop(state, false); }
void BM_IdleBusyWaitLoop(benchmark::State& state) { runIdleLoop(state, true); }

BENCHMARK(BM_IdlePacedLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleBusyWaitLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
