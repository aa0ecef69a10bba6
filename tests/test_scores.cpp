// The hiscore screens: the name entry's cases (letters, the space, positions
// never reached, left at the ends, the eight-character limit, the tenth
// place's threshold, a quit), and the table's rows, its 64-frame blink and
// its closing by release or click.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/scores.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "support_game.h"
#include "support_scratch.h"
#include "support_script.h"
#include "support_video.h"

namespace {

constexpr int U = ACT_UP, D = ACT_DOWN, L = ACT_LEFT, R = ACT_RIGHT, S = ACT_START;

class Scores : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessGame();
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = folder.c_str();
        for (int i = 0; i < HISCORE_PLACES; i++) {
            std::snprintf(hiscores[i].name, sizeof hiscores[i].name, "OLD%d", i);
            hiscores[i].kind = HS_PLAYER;
            hiscores[i].score = 1000 - 100 * i;
        }
        space = 0;
        escape = 0;
        done = 0;
        hsRank = 5;
    }
    void TearDown() override
    {
        endScript();
        configFolder = nullptr;
        drawEnabled = 0;
        escape = 0;
        done = 0;
    }
    std::string folder;
};

TEST_F(Scores, NameEntry)
{
    struct Case {
        const char* what;
        std::vector<int> polls;
        const char* name;
    } cases[] = {
        {"B, right, start: the second position became A", {U, 0, R, 0, S, 0}, "BA"},
        {"right seven times and once more", {R, 0, R, 0, R, 0, R, 0, R, 0, R, 0, R, 0, R}, "AAAAAAAA"},
        {"jump and pause move on too", {ACT_JUMP, 0, ACT_PAUSE, 0, S, 0}, "AAA"},
        {"down on A gives a space", {D, 0, S, 0}, " "},
        {"down again gives Z", {D, 0, D, 0, S, 0}, "Z"},
        {"up on Z gives a space", {D, 0, D, 0, U, 0, S, 0}, " "},
        {"up again gives A", {D, 0, D, 0, U, 0, U, 0, S, 0}, "A"},
        {"up past Z from Y", {D, 0, D, 0, D, 0, U, 0, S, 0}, "Z"},
        {"left at position 0 does nothing", {L, 0, U, 0, S, 0}, "B"},
        {"left at 3 keeps the character at 3 out of a shorter name",
         {R, 0, R, 0, R, 0, U, 0, L, 0, S, 0}, "AAA"},
        {"and in when finished at 3 or beyond", {R, 0, R, 0, R, 0, U, 0, L, 0, R, 0, S, 0}, "AAAB"},
        {"a held key repeats every eleven frames", {U, U, U, 0, S, 0}, "D"},
        {"a quit stores the name as it stands", {U, 0, R, 0, U, INPUT_QUIT}, "BB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        score = 950;
        runScript(c.polls);
        EXPECT_EQ(checkHiscore(), 1);
        EXPECT_STREQ(hiscores[1].name, c.name);
        EXPECT_EQ(hiscores[1].score, 950);
        EXPECT_EQ(hiscores[1].kind, HS_PLAYER);
        EXPECT_EQ(hsRank, -1);  // the caller stores the place
        if (std::strcmp(c.what, "a quit stores the name as it stands") != 0) {
            EXPECT_EQ(scriptOverrun(), 0);
        }
        EXPECT_EQ(scriptTaken(), static_cast<int>(c.polls.size()));
    }
}

TEST_F(Scores, StartHeldAtTheBeginningStoresA)
{
    score = 2000;
    runScript({S, S, 0});
    feedHeld = ACT_START;  // start is down as the entry begins
    lastKey = ACT_START;
    space = 1;
    EXPECT_EQ(checkHiscore(), 0);
    EXPECT_STREQ(hiscores[0].name, "A");
    EXPECT_EQ(space, 0);
    EXPECT_EQ(scriptTaken(), 3);  // the release wait lasted until start was let go
}

TEST_F(Scores, OnlyAScoreAboveTheTenthPlaceEnters)
{
    score = 100;  // equal to place 9
    runScript({});
    EXPECT_EQ(checkHiscore(), -1);
    EXPECT_EQ(scriptTaken() + scriptOverrun(), 0);  // nothing shown, nothing polled
    EXPECT_EQ(hsRank, -1);
    score = 101;
    runScript({S, 0});
    EXPECT_EQ(checkHiscore(), 9);
    EXPECT_EQ(hiscores[9].score, 101);
    EXPECT_EQ(hiscores[8].score, 200);
}

TEST_F(Scores, TheEntryDrawsTheName)
{
    drawEnabled = 1;
    score = 950;
    runScript({U, 0, S, 0});
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, RED);
    EXPECT_EQ(checkHiscore(), 1);
    // The name "B" drawn centred at y 136 in the big font: some glyph pixels there.
    int lit = 0;
    for (int y = ENTRY_NAME_Y; y < ENTRY_NAME_Y + 16; y++)
        for (int x = 152; x < 168; x++) lit += pixelRGB(screen, x, y) != pixelRGB(screen, 0, ENTRY_NAME_Y) ? 1 : 0;
    EXPECT_GT(lit, 0);
}

// Pixels in the rectangle that differ from the background colour `bg`.
int inked(int x0, int y0, int w, int h, uint32_t bg)
{
    int n = 0;
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++) n += pixelRGB(screen, x, y) != bg ? 1 : 0;
    return n;
}

TEST_F(Scores, TheTableRowsAndTheBlink)
{
    ASSERT_NE(black, nullptr);
    const uint32_t bg = 0x000000;
    auto drawAt = [](int frame) {
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        drawHiscoreTable(frame);
    };
    // Rows at 48, 66, ... 210: names from x 48, five-digit scores from x 192.
    hsRank = -1;
    drawAt(32);  // no blinking row from the menu, even in the dark half
    for (int i = 0; i < HISCORE_PLACES; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tableRowY(i), 48 + 18 * i);
        EXPECT_GT(inked(TABLE_NAME_X, tableRowY(i), 64, 16, bg), 0);
        EXPECT_GT(inked(TABLE_SCORE_X, tableRowY(i), 80, 16, bg), 0);
        EXPECT_EQ(inked(0, tableRowY(i), TABLE_NAME_X, 16, bg), 0);  // nothing left of the names
    }
    EXPECT_EQ(tableRowY(9), 210);
    // Place 0 blinks with a period of 64 frames; place 1 never.
    hsRank = 0;
    for (int frame = 0; frame < 160; frame += 8) {
        SCOPED_TRACE(frame);
        drawAt(frame);
        const bool shown = (frame & 32) == 0;
        EXPECT_EQ(inked(TABLE_NAME_X, tableRowY(0), 256, 16, bg) > 0, shown);
        EXPECT_GT(inked(TABLE_NAME_X, tableRowY(1), 256, 16, bg), 0);
    }
}

TEST_F(Scores, TheTableClosesOnAReleaseOrAClick)
{
    struct Case {
        int typed, mouse;
        bool closes;
    } cases[] = {
        {ACT_START, 0, true}, {ACT_PAUSE, 0, true}, {ACT_JUMP, 0, true}, {0, 2, true},
        {ACT_LEFT, 0, false}, {ACT_SELECT, 0, false}, {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed * 10 + c.mouse);
        workflow = WORKFLOW_HISCORES;
        hsRank = 4;
        lastKeyTyped = c.typed;
        lastMouse = c.mouse;
        lastmx = c.mouse ? 100 : -1;
        EXPECT_EQ(hiscoreTableTurn(), c.closes ? 1 : 0);
        EXPECT_EQ(workflow, c.closes ? WORKFLOW_MENU_HISCORES : WORKFLOW_HISCORES);
        EXPECT_EQ(hsRank, c.closes ? -1 : 4);
        if (c.closes) {
            EXPECT_EQ(lastMouse, 0);  // the click is spent on the table
        }
    }
    lastKeyTyped = 0;
}

}  // namespace
