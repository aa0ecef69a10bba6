// Quitting from anywhere: a quit signal (SIGTERM, SIGINT, SIGHUP) ends the
// run from every state of the game, asking nothing, within a few polls; a
// closed window or a signal ends the start-up screens at once; the real
// program ends with status 0 on each signal; and a window that loses the
// input focus during play opens the pause menu, nowhere else.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/screen.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/levelend.h"
#include "game/options.h"
#include "game/progress.h"
#include "game/scene.h"
#include "game/scores.h"
#include "game/state.h"
#include "game/titlemenu.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "support_game.h"
#include "support_paths.h"
#include "support_scratch.h"
#include "support_script.h"

namespace {

constexpr int UNTAKEN[1] = {0};
constexpr int MAX_TURNS = 3000;  // far more than any case needs; a run that never ends fails instead of hanging

void tableFrom(int top)
{
    for (int i = 0; i < HISCORE_PLACES; i++) {
        std::snprintf(hiscores[i].name, sizeof hiscores[i].name, "OLD%d", i);
        hiscores[i].kind = HS_PLAYER;
        hiscores[i].score = top - 100 * i;
    }
}

class Quit : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessGame();
        installQuitSignals();
        resetQuitSignal();
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = folder.c_str();
        tableFrom(9999 + 1000);  // no score of these tests enters it unless a case lowers it
    }
    void TearDown() override
    {
        endScript();
        resetQuitSignal();
        levelFileOverride = nullptr;
        configFolder = nullptr;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    std::string folder;
};

struct Reached {
    bool raised = false;
    int pollsAtRaise = -1;
    int result = TURN_PLAYING;
    int polls = 0;  // polls the script fed
};

// Feeds `script` (then nothing held) from the first poll at which `armed`
// holds (null: at once) and raises `sig` at the `settle`-th poll at which
// `state` holds; then plays turns until the run ends.
Reached quitIn(int sig, const std::vector<int>& script, const std::function<bool()>& armed,
               const std::function<bool()>& state, int settle = 1)
{
    Reached r;
    std::vector<int> entries = script;
    entries.resize(script.size() + MAX_TURNS, 0);
    int seen = 0;
    runScript(entries, armed, [&] {
        if (r.raised || !state() || ++seen < settle) return;
        raise(sig);
        r.raised = true;
        r.pollsAtRaise = scriptTaken();
    });
    for (int i = 0; i < MAX_TURNS; i++) {
        r.result = frameTurn();
        if (r.result == TURN_QUIT) break;
    }
    r.polls = scriptTaken();
    return r;
}

TEST_F(Quit, ASignalEndsTheRunFromEveryState)
{
    const std::string levelPath = plainLevel().write(folder + "/level.bin");
    struct Case {
        const char* what;
        int level;                      // started at this level (0 the title)
        std::function<void()> setUp;    // after the start
        std::vector<int> script;        // the way into the state
        std::function<bool()> armed;    // the script starts when this holds (null: at once)
        std::function<bool()> state;    // true at a poll made in the state
        int mostPolls;                  // polls the run may still take after the signal
    };
    const int tally = TALLY_LAST_FRAME - TALLY_FIRST_FRAME + 1;
    const Case cases[] = {
        {"title", 0, [] {}, {}, nullptr, [] { return level == 0 && workflow == WORKFLOW_PROMPT && frameCount > 5; }, 2},
        {"title menu", 0, [] {}, {ACT_START, 0}, nullptr, [] { return workflow == TITLE_NEW_GAME; }, 2},
        {"options", 0, [] { workflow = TITLE_OPTIONS; }, {ACT_START, 0}, nullptr,
         [] { return workflow == WORKFLOW_OPTIONS; }, 2},
        {"key binding", 0, [] { workflow = TITLE_OPTIONS; }, {ACT_START, 0, ACT_START, 0}, nullptr,
         [] { return workflow == WORKFLOW_OPTIONS && cfgStatus == 1; }, 2},
        {"hiscore table", 0, [] { workflow = TITLE_HISCORES; }, {ACT_START, 0}, nullptr,
         [] { return workflow == WORKFLOW_HISCORES; }, 2},
        {"story", 0, [] { workflow = TITLE_NEW_GAME; }, {ACT_START, 0}, nullptr,
         [] { return level == 1 && !hero.active; }, 2},
        {"play", 1, [] { frameCount = OPENING_LAST_FRAME + 1; }, {}, nullptr,
         [] { return hero.active && !paused && frameCount > OPENING_LAST_FRAME + 5; }, 2},
        {"opening", 1, [] {}, {}, nullptr, [] { return frameCount > 10 && frameCount < OPENING_LAST_FRAME; }, 2},
        {"pause", 1, [] { frameCount = OPENING_LAST_FRAME + 1; }, {ACT_PAUSE, 0}, nullptr, [] { return paused == 1; }, 2},
        // The question waits only while fed input is left (a replay that ran
        // out answers no); a list that this script never takes keeps it waiting.
        {"quit question", 1, [] { frameCount = OPENING_LAST_FRAME + 1; playInputs(UNTAKEN, 1); }, {INPUT_QUIT}, nullptr,
         [] { return escape == 1 && level == 1; }, 2},
        {"tally", 1, [] { frameCount = OPENING_LAST_FRAME + 1; hero.madeIt = 1; }, {}, nullptr,
         [] { return hero.madeIt && !hero.active; }, tally + 2},
        {"game over", 6, [] { frameCount = OPENING_LAST_FRAME + 1; lives = 1; killFigure(&hero, "OUCH", 0); }, {},
         [] { return lives == 0; }, [] { return lives == 0; }, 2},
                // "GAME OVER!" passed by start, its release waited for, no entry: the question.
        {"continue question", 6, [] { frameCount = OPENING_LAST_FRAME + 1; lives = 1; killFigure(&hero, "OUCH", 0); },
         {ACT_START, 0, 0}, [] { return lives == 0; }, [] { return lives == 0 && scriptTaken() > 10; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetQuitSignal();
        stopInputs();
        tableFrom(9999 + 1000);
        startLevelFile(levelPath, c.level);
        c.setUp();
        const Reached r = quitIn(SIGTERM, c.script, c.armed, c.state, 3);
        EXPECT_TRUE(r.raised) << "the state was never reached";
        EXPECT_EQ(r.result, TURN_QUIT);
        EXPECT_EQ(scriptOverrun(), 0) << "ended by the script running out, not by the signal";
        EXPECT_LE(r.polls - r.pollsAtRaise, c.mostPolls);
        EXPECT_EQ(quitting, 1);
    }
}

TEST_F(Quit, EachSignalQuitsAndANameBeingEnteredIsSavedAsSpelled)
{
    const std::string levelPath = plainLevel().write(folder + "/level.bin");
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int sig : signals) {
        SCOPED_TRACE(sig);
        resetQuitSignal();
        tableFrom(1000);
        startLevelFile(levelPath, 6);
        frameCount = OPENING_LAST_FRAME + 1;
        lives = 1;
        score = 990;
        killFigure(&hero, "OUCH", 0);
        // "GAME OVER!" passed, the release waited for, then "B" spelled and
        // the cursor moved on; the signal comes while the name is entered.
        const Reached r = quitIn(sig, {ACT_START, 0, 0, ACT_UP, 0, ACT_RIGHT, 0}, [] { return lives == 0; },
                                 [] { return scriptTaken() > 10; });
        EXPECT_TRUE(r.raised);
        EXPECT_EQ(r.result, TURN_QUIT);
        EXPECT_EQ(scriptOverrun(), 0);
        EXPECT_LE(r.polls - r.pollsAtRaise, ENTRY_DELAY + 2);
        EXPECT_STREQ(hiscores[1].name, "BA");
        EXPECT_EQ(hiscores[1].score, 990);
        // On disk as well: the entry was saved, not only held in memory.
        tableFrom(0);
        loadHiscores();
        EXPECT_STREQ(hiscores[1].name, "BA");
    }
}

TEST_F(Quit, AQuitEndsTheStartUpScreensAtOnce)
{
    struct Case {
        const char* what;
        int entry;  // what the poll at which the quit comes holds
        bool signal;
    };
    const Case cases[] = {{"closed window", INPUT_QUIT, false}, {"quit signal", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetQuitSignal();
        done = 0;
        runScript({0, 0, c.entry, 0, 0, 0, 0, 0, 0, 0}, nullptr, [&c] {
            if (c.signal && scriptTaken() == 2) raise(SIGINT);
        });
        currentScreen = 0;
        runScreens();
        EXPECT_EQ(currentScreen, 1) << "the logo screen ended and no other began";
        EXPECT_EQ(done, 1);
        EXPECT_LE(scriptTaken(), 4);
        EXPECT_EQ(quitting, c.signal ? 1 : 0);
    }
}

TEST_F(Quit, AClosedWindowInPlayStillAsks)
{
    const std::string levelPath = plainLevel().write(folder + "/level.bin");
    startLevelFile(levelPath, 1);
    frameCount = OPENING_LAST_FRAME + 1;
    // The window closed, then "no" (right) answered: play goes on.
    runScript({INPUT_QUIT, 0, ACT_RIGHT, 0, 0, 0});
    EXPECT_EQ(turns(5), TURN_PLAYING);
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(quitting, 0);
}

// The focus event as a window manager sends it.
void pushFocus(int gain, int state)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = static_cast<Uint8>(gain);
    e.active.state = static_cast<Uint8>(state);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

TEST_F(Quit, LosingTheFocusPausesPlayAsThePauseKeyWould)
{
    struct Case {
        const char* what;
        int level, allowPause, gain, state;
        int pauses;
    } cases[] = {
        {"input focus lost in play", 1, 1, 0, SDL_APPINPUTFOCUS, 1},
        {"window iconified in play", 1, 1, 0, SDL_APPACTIVE, 1},
        {"mouse left the window", 1, 1, 0, SDL_APPMOUSEFOCUS, 0},
        {"focus regained", 1, 1, 1, SDL_APPINPUTFOCUS, 0},
        {"hero dying (no pause allowed)", 1, 0, 0, SDL_APPINPUTFOCUS, 0},
        {"on the title", 0, 1, 0, SDL_APPINPUTFOCUS, 0},
    };
    stopInputs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paused = 0;
        workflow = 0;
        lastKey = 0;
        pushFocus(c.gain, c.state);
        checkKey(c.level, c.allowPause);
        EXPECT_EQ(paused, c.pauses);
        EXPECT_EQ(workflow, c.pauses ? 2 : 0);
        EXPECT_EQ(lastKeyTyped, 0) << "nothing else sees the focus as a key";
    }
    paused = 0;
}

// The real program, started with the dummy drivers in a scratch folder and
// sent a signal while it shows its start-up screens.
TEST_F(Quit, TheProgramEndsWithStatusZeroOnEachSignal)
{
    const std::string program = builtProgram("kwelt3");
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int sig : signals) {
        SCOPED_TRACE(sig);
        const std::string home = absolute(scratchDir("quit-home-" + std::to_string(sig)));
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_CONFIG_HOME", home.c_str(), 1);
            if (chdir(home.c_str()) != 0) _exit(99);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(98);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(400));  // into the screens
        ASSERT_EQ(kill(pid, sig), 0);
        int status = 0;
        pid_t ended = 0;
        // A guard against hanging the suite, not a speed check (that is measured apart).
        for (int i = 0; i < 200 && ended == 0; i++) {
            ended = waitpid(pid, &status, WNOHANG);
            if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            FAIL() << "still running 10 s after the signal";
        }
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
