#include "views/playback/race_clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvex {
namespace {

// The race clock over a wall clock the test moves by hand.
class RaceClockTest : public ::testing::Test {
protected:
    double wall = 1000;
    RaceClock clock{[this] { return wall; }};
    void SetUp() override { clock.set_span(10, 2000); }
};

TEST_F(RaceClockTest, RunsByWallTimeTimesTheSpeedAtEverySpeed) {
    for (const int speed : playback_speeds) {
        SCOPED_TRACE(speed);
        clock.pause();
        clock.seek(10);
        clock.set_speed(speed);
        clock.play();
        wall += 2.5;
        EXPECT_DOUBLE_EQ(clock.update(), 10 + 2.5 * speed);
        // Ticks in between change nothing: the time depends on the wall clock only.
        for (int tick = 0; tick < 7; ++tick) clock.update();
        wall += 0.5;
        EXPECT_DOUBLE_EQ(clock.update(), 10 + 3.0 * speed);
    }
}

TEST_F(RaceClockTest, ASlowFrameDoesNotSlowTheRace) {
    clock.set_speed(16);
    clock.play();
    wall += 0.016;
    clock.update();
    wall += 0.5; // one frame took half a second
    EXPECT_NEAR(clock.update(), 10 + 16 * 0.516, 1e-9);
}

TEST_F(RaceClockTest, PauseHoldsTheTimeAndPlayGoesOnFromIt) {
    clock.set_speed(4);
    clock.play();
    wall += 1;
    clock.pause();
    EXPECT_DOUBLE_EQ(clock.time(), 14);
    wall += 100;
    EXPECT_DOUBLE_EQ(clock.update(), 14);
    clock.play();
    wall += 1;
    EXPECT_DOUBLE_EQ(clock.update(), 18);
}

TEST_F(RaceClockTest, ChangingTheSpeedKeepsTheTimeContinuous) {
    clock.play();
    wall += 2; // 12 at x1
    clock.set_speed(64);
    EXPECT_DOUBLE_EQ(clock.time(), 12);
    wall += 1;
    EXPECT_DOUBLE_EQ(clock.update(), 12 + 64);
    clock.set_speed(5); // not a playback speed
    EXPECT_EQ(clock.speed(), 64);
}

TEST_F(RaceClockTest, StopsAtTheEndAndStartsAgainFromTheBeginning) {
    clock.set_speed(64);
    clock.play();
    wall += 100; // 6400 s of race: past the end
    EXPECT_DOUBLE_EQ(clock.update(), 2000);
    EXPECT_FALSE(clock.playing());
    clock.play();
    EXPECT_DOUBLE_EQ(clock.time(), 10);
    EXPECT_TRUE(clock.playing());
}

TEST_F(RaceClockTest, StepsAndSeeksStayInsideTheSpan) {
    clock.seek(500);
    clock.step(1);
    EXPECT_DOUBLE_EQ(clock.time(), 501);
    clock.step(-1);
    clock.step(-1);
    EXPECT_DOUBLE_EQ(clock.time(), 499);
    clock.seek(-50);
    EXPECT_DOUBLE_EQ(clock.time(), 10);
    clock.seek(1e12);
    EXPECT_DOUBLE_EQ(clock.time(), 2000);
    clock.seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(clock.time(), 10);
    // While playing, a step moves from where the race is now.
    clock.seek(100);
    clock.play();
    wall += 3;
    clock.step(1);
    EXPECT_DOUBLE_EQ(clock.time(), 104);
}

TEST(RaceClockEmpty, AnEmptySpanNeverPlays) {
    double wall = 0;
    RaceClock clock([&wall] { return wall; });
    clock.set_span(0, 0);
    clock.play();
    EXPECT_FALSE(clock.playing());
    wall += 5;
    EXPECT_DOUBLE_EQ(clock.update(), 0);
}

} // namespace
} // namespace tarvex
