// The frame pacer against a fake millisecond clock: the clock only moves when
// a test advances it (the frame's own work) or when the pacer sleeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/fpshelper.h"

namespace {

uint32_t fakeMs = 0;       // what the fake clock reads
uint32_t fakeMicros = 0;   // sub-millisecond part of the time slept so far

uint32_t fakeClock() { return fakeMs; }

void fakeSleep(uint32_t micros)
{
    fakeMicros += micros;
    fakeMs += fakeMicros / 1000;
    fakeMicros %= 1000;
}

class Pacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedClock = fpsClock;
        savedSleep = fpsSleepMicros;
        fpsClock = fakeClock;
        fpsSleepMicros = fakeSleep;
        startAt(1000);
    }
    void TearDown() override
    {
        fpsClock = savedClock;
        fpsSleepMicros = savedSleep;
    }
    static void startAt(uint32_t ms)
    {
        fakeMs = ms;
        fakeMicros = 0;
        initFPS();
    }
    // One frame whose own work takes `workMs`; returns the clock at its end.
    static uint32_t frame(uint32_t workMs)
    {
        fakeMs += workMs;
        controlFPS();
        return fakeMs;
    }
    uint32_t (*savedClock)() = nullptr;
    void (*savedSleep)(uint32_t) = nullptr;
};

TEST_F(Pacing, ShortFramesEndOnTheSixtyHertzGrid)
{
    std::vector<uint32_t> ends;
    for (int i = 0; i < 9; i++) {
        ends.push_back(frame(5) - 1000);
        EXPECT_EQ(skipFrame, 0);
    }
    EXPECT_EQ(ends, (std::vector<uint32_t>{17, 34, 50, 67, 84, 100, 117, 134, 150}));
}

TEST_F(Pacing, FortyMillisecondFrameSkipsTwoThenSettlesInTheGroup)
{
    frame(40);  // group position 0
    EXPECT_EQ(skipFrame, 1);
    EXPECT_EQ(framesSkipped, 1);
    EXPECT_EQ(fpsSum, 23);
    EXPECT_EQ(fakeMs, 1040u);  // a late frame does not wait

    frame(2);  // position 1: 23 + 2 = 25 > 17
    EXPECT_EQ(skipFrame, 1);
    EXPECT_EQ(framesSkipped, 2);
    EXPECT_EQ(fpsSum, 8);

    frame(2);  // position 2: counts 44 ms from the group start, 8 + 44 = 52 > 50, but two were skipped
    EXPECT_EQ(skipFrame, 0);
    EXPECT_EQ(framesSkipped, 0);
    EXPECT_EQ(fpsSum, 0);
    EXPECT_EQ(fakeMs, 1044u);  // wait would be negative: none
    EXPECT_EQ(cntFrames, 0);
    EXPECT_EQ(fpsGrpTick, 1044u);
}

TEST_F(Pacing, SumEqualToThePeriodIsNotLate)
{
    struct Case {
        uint32_t work;  // ms of the frame's own work at group position 0
        int skip;       // expected skipFrame afterwards
    };
    for (Case c : {Case{16, 0}, Case{17, 0}, Case{18, 1}}) {
        SCOPED_TRACE(c.work);
        startAt(1000);
        frame(c.work);
        EXPECT_EQ(skipFrame, c.skip);
        EXPECT_EQ(fakeMs, 1000 + (c.skip ? c.work : 17u));
    }
}

TEST_F(Pacing, ThirdFrameSettlesTheDebtOfTheGroup)
{
    frame(20);  // late by 3: skipped, 3 carried
    EXPECT_EQ(skipFrame, 1);
    frame(5);  // 3 + 5 = 8: waits 9 to 1034
    EXPECT_EQ(skipFrame, 0);
    EXPECT_EQ(fakeMs, 1034u);
    frame(5);  // third frame ends at the group's 50 ms mark
    EXPECT_EQ(fakeMs, 1050u);
}

TEST_F(Pacing, WrappingClockCountsTheFrameAsOnePeriod)
{
    startAt(0xFFFFFFF0u);
    frame(5);  // the wait crosses zero and is cut short by the wrap
    fakeMs = 3;  // the clock wrapped between the calls
    controlFPS();
    EXPECT_EQ(skipFrame, 0);
    EXPECT_EQ(fpsSum, 0);
    EXPECT_EQ(fakeMs, 3u);  // exactly one period: nothing left to wait
}

TEST_F(Pacing, InitAfterALongPauseIsNotLate)
{
    frame(5);
    fakeMs += 5000;  // a blocking dialog
    initFPS();
    uint32_t start = fakeMs;
    frame(5);
    EXPECT_EQ(skipFrame, 0);
    EXPECT_EQ(fakeMs - start, 17u);
}

TEST_F(Pacing, GroupPositionAdvancesWhetherOrNotFramesAreSkipped)
{
    std::vector<int> positions;
    for (uint32_t work : {30u, 30u, 30u, 1u, 1u, 1u}) {
        frame(work);
        positions.push_back(cntFrames);
    }
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 0, 1, 2, 0}));
}

}  // namespace
