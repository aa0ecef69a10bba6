// The title menu and the options, key and pad binding, the pause menu and the
// quit confirmation, played headless through the level loop: scripted input
// for the actions, SDL events for raw keys and pad buttons, the pending click
// set as a click would set it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main.h"
#include "audio/sound.h"
#include "game/game.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/keyconfig.h"
#include "game/options.h"
#include "game/pausemenu.h"
#include "game/scene.h"
#include "game/state.h"
#include "game/titlemenu.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "support_game.h"

namespace {

constexpr int SOLID = 20;

std::string plainLevel()
{
    LevelFile f(40);
    f.fillRow(11, SOLID);
    f.set(3, 5, BLK_HERO_WALK_RIGHT);
    return f.write("menus.bin");
}

bool fileExists(const char* path) { return access(path, 0) == 0; }

void pushKey(int sym, bool down)
{
    ASSERT_TRUE(pushKeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, sym));
}

void pushButton(int button, bool down)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = static_cast<Uint8>(button);
    e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void pushClick(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

void click(int x, int y)
{
    lastMouse = SDL_BUTTON_LEFT + 1;
    lastmx = x;
    lastmy = y;
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessGame();
        std::remove("kwelt3.cfg");
        std::remove("hiscores.dat");
        std::remove("savegame.dat");
        startLevelFile(plainLevel(), 0);
        lastMouse = 0;
        resetDefaultControls();
        cfgUp2Jump = 0;
        _mus_volume_100_ = 100;
        _sfx_volume_100_ = 80;
        joystick = nullptr;
    }
    void TearDown() override
    {
        stopInputs();
        levelFileOverride = nullptr;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        resetDefaultControls();
    }
    // Feeds `frames` and runs as many turns; the first result other than
    // TURN_PLAYING, or TURN_PLAYING.
    int feed(const std::vector<int>& frames)
    {
        playInputs(frames.data(), static_cast<int>(frames.size()));
        return turns(static_cast<int>(frames.size()));
    }
    // The options menu open on the title, with scripted input.
    void openOptions()
    {
        workflow = TITLE_OPTIONS;
        feed({ACT_START, 0});
        ASSERT_EQ(workflow, WORKFLOW_OPTIONS);
    }
    // Moves the options cursor to `line` with released downs, waiting out
    // the repeat delay after each.
    void goToLine(int line)
    {
        while (cfgIndex != line) {
            std::vector<int> frames = {ACT_DOWN, 0};
            frames.resize(2 + OPT_REPEAT, 0);
            feed(frames);
        }
    }
    // A released action on the options menu, then the repeat delay waited out.
    void press(int action)
    {
        std::vector<int> frames = {action, 0};
        frames.resize(2 + OPT_REPEAT, 0);
        feed(frames);
    }
    // Turns with raw SDL events instead of scripted input.
    void rawInput() { stopInputs(); }
};

// --- Title -----------------------------------------------------------------

TEST_F(Menus, ThePromptOpensTheMenuOnContinueWhenProgressIsSaved)
{
    struct Case {
        int saved;
        int highlighted;
        int level;
    };
    const Case cases[] = {{4, TITLE_CONTINUE, 5}, {0, TITLE_NEW_GAME, 1}};
    for (const Case& c : cases) {
        startLevelFile(plainLevel(), 0);
        saved = c.saved;
        feed({ACT_START, 0});
        EXPECT_EQ(workflow, c.highlighted) << "saved " << c.saved;
        if (c.saved == 0) feed({ACT_DOWN, 0});  // "CONTINUE" without progress
        EXPECT_EQ(workflow, TITLE_CONTINUE);
        // Confirm, then start passes each story picture (one before a
        // continued game, three before level 1).
        EXPECT_EQ(feed({ACT_START, 0, ACT_START, 0, ACT_START, 0, ACT_START, 0}), TURN_NEW_GAME);
        EXPECT_EQ(level, c.level) << "saved " << c.saved;
        EXPECT_EQ(hero.active, 1);
    }
}

TEST_F(Menus, DirectionsOnThePromptAndTheMenuWrapAround)
{
    feed({ACT_LEFT, 0});
    EXPECT_EQ(workflow, TITLE_EXIT);
    feed({ACT_RIGHT, 0});
    EXPECT_EQ(workflow, TITLE_NEW_GAME);
    feed({ACT_UP, 0});
    EXPECT_EQ(workflow, TITLE_EXIT);
    feed({ACT_DOWN, 0, ACT_DOWN, 0});
    EXPECT_EQ(workflow, TITLE_CONTINUE);
    workflow = WORKFLOW_PROMPT;
    feed({ACT_DOWN, 0});
    EXPECT_EQ(workflow, TITLE_NEW_GAME);
}

TEST_F(Menus, ClicksOpenTheMenuThenPickThenConfirm)
{
    click(10, 10);
    turns(1);
    EXPECT_EQ(workflow, TITLE_NEW_GAME);
    EXPECT_EQ(lastMouse, 0);
    // "HISCORES" is the third line: rows 140..157.
    click(160, TITLE_MENU_Y + 2 * TITLE_MENU_STEP + 17);
    turns(1);
    EXPECT_EQ(workflow, TITLE_HISCORES);
    click(160, TITLE_MENU_Y + 2 * TITLE_MENU_STEP);
    turns(1);
    EXPECT_EQ(workflow, -TITLE_HISCORES);
    // A click below the list changes nothing.
    workflow = TITLE_OPTIONS;
    click(160, TITLE_MENU_Y + TITLE_ITEM_COUNT * TITLE_MENU_STEP);
    turns(1);
    EXPECT_EQ(workflow, TITLE_OPTIONS);
}

TEST_F(Menus, ExitEndsTheRunAndAQuitOnTheTableOrOptionsReturnsToTheMenu)
{
    workflow = -TITLE_HISCORES;
    EXPECT_EQ(feed({INPUT_QUIT, 0}), TURN_PLAYING);
    EXPECT_EQ(workflow, TITLE_HISCORES);
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(done, 0);

    openOptions();
    goToLine(OPT_MUSIC);
    press(ACT_LEFT);  // a setting changed, then the window closed
    EXPECT_EQ(cfgChanged, 1);
    EXPECT_EQ(feed({INPUT_QUIT, 0}), TURN_PLAYING);
    EXPECT_EQ(workflow, TITLE_OPTIONS);
    EXPECT_FALSE(fileExists("kwelt3.cfg"));

    workflow = TITLE_EXIT;
    EXPECT_EQ(feed({ACT_START, 0}), TURN_QUIT);
    EXPECT_EQ(escape, 1);
    EXPECT_EQ(levelModule, -1);
}

// --- Options ---------------------------------------------------------------

TEST_F(Menus, VolumeStepsStopAtTheEnds)
{
    struct Case {
        int percent;
        int dir;
        int after;
    };
    const Case cases[] = {{97, 1, 100}, {100, 1, 100}, {95, 1, 100}, {50, 1, 55},
                          {3, -1, 0},   {0, -1, 0},    {5, -1, 0},   {50, -1, 45}};
    for (const Case& c : cases) EXPECT_EQ(volumeStep(c.percent, c.dir), c.after) << c.percent << " " << c.dir;
}

TEST_F(Menus, VolumesReachTheMixerAtOnce)
{
    openOptions();
    goToLine(OPT_SFX);
    _sfx_volume_100_ = 75;
    press(ACT_RIGHT);
    EXPECT_EQ(_sfx_volume_100_, 80);
    EXPECT_EQ(_sfx_volume_, 102);
    EXPECT_EQ(Mix_Volume(0, -1), 102);
    _sfx_volume_100_ = 10;
    press(ACT_LEFT);
    EXPECT_EQ(_sfx_volume_, 6);
    EXPECT_EQ(Mix_Volume(0, -1), 6);

    goToLine(OPT_MUSIC);
    _mus_volume_100_ = 97;
    press(ACT_RIGHT);
    EXPECT_EQ(_mus_volume_100_, 100);
    EXPECT_EQ(_mus_volume_, 128);
    EXPECT_EQ(mp_volume.load(), 128);
    press(ACT_LEFT);
    EXPECT_EQ(_mus_volume_, 95 * 128 / 100);
    EXPECT_EQ(mp_volume.load(), 95 * 128 / 100);
    // Confirming a volume line does nothing.
    press(ACT_START);
    EXPECT_EQ(_mus_volume_100_, 95);
    EXPECT_EQ(cfgStatus, 0);
    EXPECT_EQ(workflow, WORKFLOW_OPTIONS);
}

TEST_F(Menus, HoldingDownMovesTheCursorEveryElevenFrames)
{
    openOptions();
    std::vector<int> held(34, ACT_DOWN);
    playInputs(held.data(), static_cast<int>(held.size()));
    const int expected[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2};
    for (int i = 0; i < 12; i++) {
        turns(1);
        EXPECT_EQ(cfgIndex, expected[i]) << "frame " << i + 1;
    }
    turns(22);
    EXPECT_EQ(cfgIndex, 4);
    // Holding right on a volume line repeats at the same pace.
    stopInputs();
    goToLine(OPT_MUSIC);
    _mus_volume_100_ = 50;
    held.assign(23, ACT_RIGHT);
    playInputs(held.data(), static_cast<int>(held.size()));
    turns(23);
    EXPECT_EQ(_mus_volume_100_, 65);
}

TEST_F(Menus, ConfigurePadWithoutAPadStartsNothing)
{
    openOptions();
    goToLine(OPT_PAD);
    START_BUTTON = 7;
    feed({ACT_START, 0});
    EXPECT_EQ(cfgStatus, 0);
    EXPECT_EQ(cfgCount, OPT_REPEAT);
    EXPECT_EQ(START_BUTTON, 7);
    EXPECT_EQ(cfgChanged, 0);
    EXPECT_EQ(padPresent(), 0);
}

TEST_F(Menus, TheConfigurationIsWrittenOnlyAfterAChange)
{
    openOptions();
    goToLine(OPT_SOUNDCHECK);
    press(ACT_RIGHT);
    EXPECT_EQ(curMusic, 1);
    EXPECT_EQ(levelModule, 1);  // the tune plays as the title's music
    press(ACT_LEFT);
    press(ACT_LEFT);
    EXPECT_EQ(curMusic, SOUNDCHECK_TUNES - 1);
    goToLine(OPT_BACK);
    feed({ACT_JUMP, 0});
    EXPECT_EQ(workflow, TITLE_OPTIONS);
    EXPECT_FALSE(fileExists("kwelt3.cfg"));

    feed({ACT_START, 0});
    goToLine(OPT_UP_JUMP);
    press(ACT_LEFT);
    EXPECT_EQ(cfgUp2Jump, 1);
    goToLine(OPT_BACK);
    feed({ACT_START, 0});
    ASSERT_TRUE(fileExists("kwelt3.cfg"));
    FILE* f = std::fopen("kwelt3.cfg", "rb");
    char text[2048] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    EXPECT_GT(n, 0u);
    EXPECT_NE(std::strstr(text, "up2jump=1\n"), nullptr);
}

TEST_F(Menus, ResetToDefaultRewritesTheHiscoresAtOnce)
{
    openOptions();
    goToLine(OPT_UP_JUMP);
    press(ACT_RIGHT);
    _mus_volume_100_ = 20;
    _sfx_volume_100_ = 20;
    JUMP_KEY = 'x';
    hiscores[0].score = 4321;
    goToLine(OPT_RESET);
    ASSERT_FALSE(fileExists("hiscores.dat"));
    feed({ACT_START, 0});
    EXPECT_TRUE(fileExists("hiscores.dat"));
    EXPECT_NE(hiscores[0].score, 4321);
    EXPECT_EQ(cfgUp2Jump, 0);
    EXPECT_EQ(JUMP_KEY, DEFAULT_JUMP_KEY);
    EXPECT_EQ(_mus_volume_100_, 100);
    EXPECT_EQ(_mus_volume_, 128);
    EXPECT_EQ(_sfx_volume_100_, 80);
    EXPECT_EQ(_sfx_volume_, 102);
    EXPECT_EQ(cfgChanged, 1);
    EXPECT_FALSE(fileExists("kwelt3.cfg"));  // the settings wait for the way back
}

TEST_F(Menus, ClicksInTheOptionsFollowTheDrawnRows)
{
    openOptions();
    // A click on another row highlights it, silently and without a change.
    click(30, optionRowY(OPT_SFX) + 3);
    turns(1);
    EXPECT_EQ(cfgIndex, OPT_SFX);
    EXPECT_EQ(_sfx_volume_100_, 80);
    // On the highlighted row it acts as right.
    click(30, optionRowY(OPT_SFX) + 9);
    turns(1);
    EXPECT_EQ(_sfx_volume_100_, 85);
    // Within the repeat delay the same click does nothing.
    click(30, optionRowY(OPT_SFX));
    turns(1);
    EXPECT_EQ(_sfx_volume_100_, 85);
    // On "CONFIGURE KEYS", once highlighted, it starts nothing.
    turns(OPT_REPEAT);
    click(30, optionRowY(OPT_KEYS));
    turns(1);
    click(30, optionRowY(OPT_KEYS));
    turns(1);
    EXPECT_EQ(cfgStatus, 0);
    // Outside the rows nothing happens; the last row goes back.
    click(30, OPT_FIRST_Y - 1);
    turns(1);
    EXPECT_EQ(cfgIndex, OPT_KEYS);
    click(30, optionRowY(OPT_BACK) + 7);
    turns(1);
    EXPECT_EQ(cfgIndex, OPT_BACK);
    click(30, optionRowY(OPT_BACK));
    turns(1);
    EXPECT_EQ(workflow, TITLE_OPTIONS);
    EXPECT_TRUE(fileExists("kwelt3.cfg"));
}

// --- Key and pad binding ----------------------------------------------------

TEST_F(Menus, TheKeySequenceBindsSevenKeysAndRefusesOneInUse)
{
    openOptions();
    feed({ACT_START, 0});
    ASSERT_EQ(cfgStatus, 1);
    EXPECT_EQ(cfgChanged, 1);
    EXPECT_EQ(START_KEY, UNBOUND);
    EXPECT_EQ(PAUSE_KEY, UNBOUND);
    rawInput();
    turns(BINDING_GRACE);
    const int step0 = step;
    const int keys[] = {SDLK_RETURN, SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_LCTRL, SDLK_ESCAPE};
    for (int i = 0; i < KEY_BINDINGS; i++) {
        if (i == 1) {
            // Return again at the second prompt: refused, asked again.
            pushKey(SDLK_RETURN, true);
            turns(1);
            EXPECT_EQ(cfgUsed, 1);
            EXPECT_EQ(cfgStep, 1);
            EXPECT_EQ(LEFT_KEY, UNBOUND);
            pushKey(SDLK_RETURN, false);
            turns(1);
        }
        pushKey(keys[i], true);
        turns(1);
        EXPECT_EQ(cfgStep, i + 1);
        EXPECT_EQ(cfgUsed, 0);
        pushKey(keys[i], false);
        turns(1);
    }
    EXPECT_EQ(cfgStatus, 0);
    EXPECT_EQ(step, step0 + 1);  // the title stood still until the turn after the sequence
    EXPECT_EQ(START_KEY, SDLK_RETURN);
    EXPECT_EQ(LEFT_KEY, SDLK_LEFT);
    EXPECT_EQ(RIGHT_KEY, SDLK_RIGHT);
    EXPECT_EQ(UP_KEY, SDLK_UP);
    EXPECT_EQ(DOWN_KEY, SDLK_DOWN);
    EXPECT_EQ(JUMP_KEY, SDLK_LCTRL);
    EXPECT_EQ(PAUSE_KEY, SDLK_ESCAPE);
    EXPECT_EQ(workflow, WORKFLOW_OPTIONS);
    EXPECT_EQ(cfgIndex, OPT_KEYS);
}

TEST_F(Menus, TheGraceFramesDelayAKeyButDoNotLoseIt)
{
    openOptions();
    feed({ACT_START, 0});
    rawInput();
    turns(3);
    pushKey('a', true);
    pushKey('a', false);
    turns(BINDING_GRACE - 3);
    EXPECT_EQ(cfgStep, 0);
    EXPECT_EQ(START_KEY, UNBOUND);
    turns(1);  // frame 11 of the sequence
    EXPECT_EQ(cfgStep, 1);
    EXPECT_EQ(START_KEY, 'a');
}

TEST_F(Menus, AHeldKeyIsNotTakenAgainAndAButtonIsSwallowed)
{
    openOptions();
    feed({ACT_START, 0});
    rawInput();
    turns(BINDING_GRACE);
    pushKey('q', true);
    turns(1);
    EXPECT_EQ(START_KEY, 'q');
    turns(5);  // still held: no second offer, no refusal
    EXPECT_EQ(cfgStep, 1);
    EXPECT_EQ(cfgUsed, 0);
    pushButton(4, true);
    turns(1);
    EXPECT_EQ(cfgStep, 1);
    EXPECT_EQ(lastJButton, -1);
    EXPECT_EQ(LEFT_KEY, UNBOUND);
    pushKey('q', false);
    pushButton(4, false);
    turns(1);
    pushKey('w', true);
    turns(1);
    EXPECT_EQ(LEFT_KEY, 'w');
}

TEST_F(Menus, ThePadSequenceRefusesAButtonTwice)
{
    openOptions();
    // A pad is present: the sequence is started as "CONFIGURE PAD" starts it.
    cfgIndex = OPT_PAD;
    startPadSequence();
    EXPECT_EQ(START_BUTTON, UNBOUND);
    EXPECT_EQ(JUMP_BUTTON, UNBOUND);
    rawInput();
    turns(BINDING_GRACE);
    pushButton(2, true);
    turns(1);
    EXPECT_EQ(START_BUTTON, 2);
    pushButton(2, false);
    pushButton(2, true);
    turns(1);
    EXPECT_EQ(cfgUsed, 1);
    EXPECT_EQ(cfgStep, 1);
    EXPECT_EQ(JUMP_BUTTON, UNBOUND);
    // A key binds nothing but clears the warning.
    pushButton(2, false);
    pushKey('k', true);
    turns(1);
    EXPECT_EQ(cfgUsed, 0);
    EXPECT_EQ(cfgStep, 1);
    pushKey('k', false);
    pushButton(7, true);
    turns(1);
    EXPECT_EQ(JUMP_BUTTON, 7);
    pushButton(7, false);
    pushButton(0, true);
    turns(1);
    EXPECT_EQ(PAUSE_BUTTON, 0);
    EXPECT_EQ(cfgStatus, 0);
}

TEST_F(Menus, AQuitDuringASequenceLeavesTheRestUnbound)
{
    openOptions();
    feed({ACT_START, 0});
    rawInput();
    turns(BINDING_GRACE);
    pushKey('z', true);
    turns(1);
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    turns(2);
    EXPECT_EQ(workflow, TITLE_OPTIONS);
    EXPECT_EQ(START_KEY, 'z');
    EXPECT_EQ(LEFT_KEY, UNBOUND);
    EXPECT_FALSE(fileExists("kwelt3.cfg"));
}

// --- Pause and quit ---------------------------------------------------------

class Pause : public Menus {
protected:
    void SetUp() override
    {
        Menus::SetUp();
        startLevelFile(plainLevel(), 3);
        feed({ACT_START, 0});  // the opening cut short
        turns(5);
        ASSERT_EQ(frameCount, 186);
    }
};

TEST_F(Pause, TheMenuOpensOnGoOnMovesInOrderAndFreezesTime)
{
    feed({ACT_PAUSE, 0});
    ASSERT_EQ(paused, 1);
    const int time = timeLeft;
    EXPECT_EQ(workflow, PAUSE_GO_ON);
    feed({ACT_RIGHT, 0});
    EXPECT_EQ(workflow, PAUSE_EXIT);
    feed({ACT_RIGHT, 0});
    EXPECT_EQ(workflow, PAUSE_SUICIDE);
    feed({ACT_UP, 0});
    EXPECT_EQ(workflow, PAUSE_EXIT);
    feed({ACT_PAUSE, 0});  // pause does nothing in the menu
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(workflow, PAUSE_EXIT);
    const int frames = frameCount;
    turns(100);
    EXPECT_EQ(timeLeft, time);
    EXPECT_EQ(frameCount, frames + 100);  // the blinking goes on
    feed({ACT_LEFT, 0, ACT_START, 0});  // "GO ON"
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(workflow, 0);
    EXPECT_EQ(timeLeft, time);
    turns(1);
    EXPECT_EQ(timeLeft, time - 1);
}

// The death itself runs its course through the hero's step.
TEST_F(Pause, SuicideStartsTheHerosDeath)
{
    feed({ACT_START, 0, ACT_LEFT, 0, ACT_JUMP, 0});
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(hero.dying, 1);
    EXPECT_EQ(hero.deathAnim, SUICIDE_ANIM);
    EXPECT_STREQ(messageString, "SUICIDE");
    EXPECT_EQ(workflow, 0);
}

TEST_F(Pause, ClicksPickAndConfirmPauseItems)
{
    feed({ACT_START, 0});
    click(160, PAUSE_MENU_Y + 5);  // "SUICIDE"
    turns(1);
    EXPECT_EQ(workflow, PAUSE_SUICIDE);
    EXPECT_EQ(paused, 1);
    click(160, PAUSE_MENU_Y + 2 * PAUSE_MENU_STEP + 17);  // "EXIT"
    turns(1);
    EXPECT_EQ(workflow, PAUSE_EXIT);
    click(160, PAUSE_MENU_Y + 3 * PAUSE_MENU_STEP);  // below the list
    turns(1);
    EXPECT_EQ(workflow, PAUSE_EXIT);
    EXPECT_EQ(lastMouse, 0);
    click(160, PAUSE_MENU_Y + 2 * PAUSE_MENU_STEP);
    std::vector<int> answer = {0, ACT_RIGHT, 0};  // the confirmation follows: no
    playInputs(answer.data(), 3);
    turns(1);
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(paused, 0);
}

TEST_F(Pause, ClosingTheWindowWhilePausedAsksOverThePauseMenu)
{
    feed({ACT_START, 0, ACT_RIGHT, 0});
    ASSERT_EQ(workflow, PAUSE_EXIT);
    // The quit arrives; the confirmation waits; right answers no.
    EXPECT_EQ(feed({INPUT_QUIT, ACT_RIGHT, 0}), TURN_PLAYING);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(workflow, PAUSE_EXIT);
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(level, 3);
}

TEST_F(Pause, QuittingLeavesAQualifyingScoreOutOfTheTable)
{
    resetHiscores();
    std::remove("hiscores.dat");
    Hiscore before[HISCORE_PLACES];
    std::memcpy(before, hiscores, sizeof before);
    score = 9000;
    feed({ACT_START, 0, ACT_RIGHT, 0});
    EXPECT_EQ(feed({ACT_START, 0, ACT_LEFT, 0, 0}), TURN_ABANDONED);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(std::memcmp(before, hiscores, sizeof before), 0);
    EXPECT_FALSE(fileExists("hiscores.dat"));
}

TEST_F(Pause, AClickAnswersYesLeftOf160)
{
    struct Case {
        int x;
        int yes;
    };
    const Case cases[] = {{0, 1}, {159, 1}, {160, 0}, {319, 0}};
    rawInput();
    for (const Case& c : cases) {
        pushClick(c.x, 200);
        lastKeyTyped = 0;
        EXPECT_EQ(waitQuitAnswer(), c.yes) << "x " << c.x;
        EXPECT_EQ(lastMouse, 0);
    }
    // A click pending before the question is not taken as its answer.
    click(100, 100);
    pushClick(200, 100);
    EXPECT_EQ(waitQuitAnswer(), 0);
}

}  // namespace
