// Frame pacing. Every frame loop calls initFPS() before its first frame and
// controlFPS() once at the end of each frame. Frames are paced in groups of
// three per 50 ms (17 ms, 17 ms, then up to the 50 ms mark), which gives an
// exact 60 Hz from a millisecond clock. A frame that overruns its slot makes
// the pacer mark up to two following frames skipped (logic runs, drawing does
// not), so the game keeps its speed and only the display rate drops.
#pragma once

#include <cstdint>

constexpr int FPS_PERIOD = 17;        // ms, slot of the first and second frame of a group
constexpr int FPS_GROUP_PERIOD = 50;  // ms, the third frame ends this long after the group began
constexpr int FPS_MAX_SKIPPED = 2;    // frames skipped in a row at most

extern uint32_t fpsCurTick;  // clock at the end of the last controlFPS (start of this frame), ms
extern uint32_t fpsGrpTick;  // clock at which the current group of three frames began, ms
extern int cntFrames;        // position of the current frame in its group, 0..2
extern int fpsSum;           // ms counted against this frame's period; carries a late frame's excess
extern int skipFrame;        // 1: compute the next frame but do not draw or present it
extern int framesSkipped;    // frames marked skipped in a row, 0..2

// The clock seam. The pacer reads time and sleeps only through these two, so
// tests can run it against a fake clock. Defaults: SDL_GetTicks and a
// nanosleep of the given number of microseconds.
extern uint32_t (*fpsClock)();
extern void (*fpsSleepMicros)(uint32_t micros);

void initFPS();
void controlFPS();
