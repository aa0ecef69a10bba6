#include "app/fpshelper.h"

#include <SDL.h>
#include <ctime>

uint32_t fpsCurTick = 0;
uint32_t fpsGrpTick = 0;
int cntFrames = 0;
int fpsSum = 0;
int skipFrame = 0;
int framesSkipped = 0;

namespace {

uint32_t sdlClock() { return SDL_GetTicks(); }

void sleepMicros(uint32_t micros)
{
    timespec ts;
    ts.tv_sec = static_cast<time_t>(micros / 1000000u);
    ts.tv_nsec = static_cast<long>(micros % 1000000u) * 1000L;
    nanosleep(&ts, nullptr);
}

// Below this many milliseconds left, the wait naps in short slices and
// re-reads the clock, so the frame still ends on its exact millisecond.
constexpr uint32_t COARSE_SLEEP_MARGIN = 1;
constexpr uint32_t NAP_MICROS = 100;

// Waits until the clock reaches `until`, or reads less than `from` (the clock
// wrapped). Sleeping instead of spinning keeps an idle game cool on a handheld.
void waitUntil(uint32_t from, uint32_t until)
{
    for (;;) {
        uint32_t now = fpsClock();
        if (now >= until || now < from)
            return;
        uint32_t left = until - now;
        if (left > COARSE_SLEEP_MARGIN)
            fpsSleepMicros((left - COARSE_SLEEP_MARGIN) * 1000u);
        else
            fpsSleepMicros(NAP_MICROS);
    }
}

}  // namespace

uint32_t (*fpsClock)() = sdlClock;
void (*fpsSleepMicros)(uint32_t) = sleepMicros;

void initFPS()
{
    fpsCurTick = fpsClock();
    fpsGrpTick = fpsCurTick;
    cntFrames = 0;
    fpsSum = 0;
    skipFrame = 0;
    framesSkipped = 0;
}

void controlFPS()
{
    uint32_t prev = fpsCurTick;
    uint32_t now = fpsClock();
    fpsCurTick = now;

    uint32_t reference = prev;
    int period = FPS_PERIOD;
    if (cntFrames > 1) {
        reference = fpsGrpTick;
        period = FPS_GROUP_PERIOD;
    }
    if (now < reference) {
        now = reference + static_cast<uint32_t>(period);
        fpsCurTick = now;
    }
    fpsSum += static_cast<int>(now - reference);

    if (fpsSum > period && framesSkipped < FPS_MAX_SKIPPED) {
        fpsSum -= period;
        skipFrame = 1;
        framesSkipped += 1;
    } else {
        int wait = period - fpsSum;
        if (wait > 0)
            waitUntil(fpsCurTick, fpsCurTick + static_cast<uint32_t>(wait));
        fpsSum = 0;
        skipFrame = 0;
        framesSkipped = 0;
    }

    uint32_t t = fpsClock();
    if (cntFrames <= 1) {
        cntFrames += 1;
    } else {
        cntFrames = 0;
        fpsGrpTick = t;
    }
    fpsCurTick = t;
}
