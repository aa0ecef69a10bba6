// Input mapping driven through real SDL events pushed into the queue under the
// dummy video driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

// The fixture shares one SDL display across the suite. checkInput and checkKey read and write
// process-wide globals, so every test starts from the state that SetUp writes.
class Input : public ::testing::Test {
protected:
    // Opened on the first test rather than in SetUpTestSuite, so that a
    // display that will not open fails every test instead of skipping them.
    static void openDisplay()
    {
        // The display is opened only once per suite. TearDownTestSuite clears it back to nullptr
        // after SDL_Quit, so a later suite opens it again.
        if (display != nullptr)
            return;
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        display = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_SWSURFACE);
        ASSERT_NE(display, nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        SDL_Quit();
        display = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openDisplay());
        // Drains events that an earlier test pushed but never polled, so the first checkInput sees
        // only this test's own events.
        SDL_Event stale;
        while (SDL_PollEvent(&stale)) {
        }
        // Each test starts from the default bindings. Tests that rebind keys or set JUMP_BUTTON to
        // UNBOUND would otherwise leak into the next test.
        resetDefaultControls();
        lastKey = 0;
        lastKeyTyped = 0;
        lastKeySym = 0;
        // -1 means no pad button. A keyboard event keeps it at -1, while a pad press records the
        // button number.
        lastJButton = -1;
        lastMouse = 0;
        lastmx = -1;
        lastmy = -1;
        keyType = 0;
        done = 0;
        space = left = right = jump = crawl = escape = paused = 0;
        cfgUp2Jump = 0;
        workflow = 0;
        // With no scaled screen, click coordinates come back as pushed.
        // ClicksAreHalvedOnTheScaledDisplay sets this to a ZOOM_W x ZOOM_H surface to get halving.
        fscreen = nullptr;
    }

    static void push(SDL_Event& event) { ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError(); }

    // Sets both the union's type and the key member's type, and derives the pressed or released
    // state from the event type.
    static void key(int type, int sym)
    {
        SDL_Event e{};
        e.type = static_cast<Uint8>(type);
        e.key.type = static_cast<Uint8>(type);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = static_cast<SDLKey>(sym);
        push(e);
    }
    static void keyDown(int sym) { key(SDL_KEYDOWN, sym); }
    static void keyUp(int sym) { key(SDL_KEYUP, sym); }

    // The value is cast to Sint16, so the full stick range -32768..32767 can be pushed unchanged.
    static void axis(int number, int value)
    {
        SDL_Event e{};
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = static_cast<Uint8>(number);
        e.jaxis.value = static_cast<Sint16>(value);
        push(e);
    }

    // The position is an SDL_HAT_* bit mask, so a diagonal such as SDL_HAT_LEFTUP carries two
    // direction bits at once.
    static void hat(int position)
    {
        SDL_Event e{};
        e.type = SDL_JOYHATMOTION;
        e.jhat.type = SDL_JOYHATMOTION;
        e.jhat.value = static_cast<Uint8>(position);
        push(e);
    }

    static void button(int type, int number)
    {
        SDL_Event e{};
        e.type = static_cast<Uint8>(type);
        e.jbutton.type = static_cast<Uint8>(type);
        e.jbutton.button = static_cast<Uint8>(number);
        e.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }

    static void mouse(int type, int number, int x, int y)
    {
        SDL_Event e{};
        e.type = static_cast<Uint8>(type);
        e.button.type = static_cast<Uint8>(type);
        e.button.button = static_cast<Uint8>(number);
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        push(e);
    }

    static SDL_Surface* display;
};

SDL_Surface* Input::display = nullptr;

// lastKey holds only the newest horizontal direction. Releasing the older one only reports it in
// lastKeyTyped. Up and down in one poll leave the later press, ACT_DOWN, next to the held right.
TEST_F(Input, NewDirectionTakesOverAndTheOldReleaseOnlyReportsIt)
{
    keyDown(SDLK_LEFT);
    checkInput();
    EXPECT_EQ(lastKey, ACT_LEFT);

    keyDown(SDLK_RIGHT);
    checkInput();
    EXPECT_EQ(lastKey, ACT_RIGHT);
    EXPECT_EQ(lastKeyTyped, 0);

    keyUp(SDLK_LEFT);
    checkInput();
    EXPECT_EQ(lastKey, ACT_RIGHT);
    EXPECT_EQ(lastKeyTyped, ACT_LEFT);

    keyDown(SDLK_UP);
    keyDown(SDLK_DOWN);
    checkInput();
    EXPECT_EQ(lastKey, ACT_RIGHT | ACT_DOWN);
}

// lastKey is preloaded with several bits, so each release must clear exactly its own bit. Unbound
// keys (x, space, right ctrl) report 0 and leave lastKey as it was.
TEST_F(Input, KeyReleaseReportsItsActionCode)
{
    struct Case {
        int sym;
        int typed;
    };
    const Case cases[] = {
        {SDLK_LCTRL, ACT_JUMP},  {SDLK_ESCAPE, ACT_PAUSE}, {SDLK_RETURN, ACT_START},
        {SDLK_UP, ACT_UP},       {SDLK_DOWN, ACT_DOWN},    {SDLK_LEFT, ACT_LEFT},
        {SDLK_RIGHT, ACT_RIGHT}, {SDLK_s, ACT_SELECT},     {SDLK_d, ACT_KEY_D},
        {SDLK_l, ACT_KEY_L},     {SDLK_r, ACT_KEY_R},      {SDLK_c, ACT_KEY_C},
        {SDLK_x, 0},             {SDLK_SPACE, 0},          {SDLK_RCTRL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sym);
        // For example, releasing SDLK_LEFT must leave SELECT|START|PAUSE|JUMP|DOWN, while SDLK_x
        // leaves all six bits.
        lastKey = ACT_SELECT | ACT_START | ACT_PAUSE | ACT_JUMP | ACT_LEFT | ACT_DOWN;
        const int before = lastKey;
        keyUp(c.sym);
        checkInput();
        EXPECT_EQ(lastKeyTyped, c.typed);
        EXPECT_EQ(lastKey, before & ~c.typed);
        EXPECT_EQ(lastJButton, -1);
    }
}

TEST_F(Input, KeyPressRecordsTheSymbolAndHoldsOnlyBoundActions)
{
    // A non-default value shows that a key press resets the pad button to -1.
    lastJButton = 5;
    keyDown(SDLK_s);
    checkInput();
    EXPECT_EQ(lastKey, 0);  // select is held only from the pad
    EXPECT_EQ(lastKeySym, SDLK_s);
    EXPECT_EQ(lastJButton, -1);

    keyDown(SDLK_LCTRL);
    keyDown(SDLK_RETURN);
    keyDown(SDLK_ESCAPE);
    checkInput();
    // Three presses in one poll add up their bits, and lastKeySym keeps the last symbol pushed.
    EXPECT_EQ(lastKey, ACT_JUMP | ACT_START | ACT_PAUSE);
    EXPECT_EQ(lastKeySym, SDLK_ESCAPE);

    keyUp(SDLK_x);
    checkInput();
    EXPECT_EQ(lastKeySym, SDLK_ESCAPE);  // a release leaves the last pressed symbol
}

// Within one poll only the later release, START, survives in lastKeyTyped. The next poll has an
// empty queue and still clears it to 0.
TEST_F(Input, TwoReleasesInOnePollReportTheLaterAndEveryPollStartsEmpty)
{
    keyDown(SDLK_LCTRL);
    keyDown(SDLK_RETURN);
    checkInput();
    keyUp(SDLK_LCTRL);
    keyUp(SDLK_RETURN);
    checkInput();
    EXPECT_EQ(lastKeyTyped, ACT_START);
    EXPECT_EQ(lastKey, 0);

    checkInput();
    EXPECT_EQ(lastKeyTyped, 0);
}

TEST_F(Input, RebindingMovesTheActionAndResetRestoresEveryDefault)
{
    // After this rebinding, left ctrl no longer jumps and 'a' does.
    JUMP_KEY = SDLK_a;
    keyDown(SDLK_LCTRL);
    checkInput();
    EXPECT_EQ(lastKey, 0);
    keyDown(SDLK_a);
    checkInput();
    EXPECT_EQ(lastKey, ACT_JUMP);

    // bindings and defaults pair up by index. The static_assert keeps the two lists the same
    // length.
    int* const bindings[] = {&JUMP_KEY,     &PAUSE_KEY,     &START_KEY,     &LEFT_KEY,
                             &RIGHT_KEY,    &UP_KEY,        &DOWN_KEY,      &JUMP_BUTTON,
                             &PAUSE_BUTTON, &START_BUTTON,  &SELECT_BUTTON, &UP_BUTTON,
                             &RIGHT_BUTTON, &DOWN_BUTTON,   &LEFT_BUTTON};
    const int defaults[] = {306, 27, 13, 276, 275, 273, 274, 0, 3, 7, 6, 1, 2, 4, 8};
    static_assert(sizeof(bindings) / sizeof(bindings[0]) == sizeof(defaults) / sizeof(defaults[0]),
                  "one default per binding");
    // Every binding is unbound first, so resetDefaultControls has to write each one for the check
    // to pass.
    for (int* binding : bindings)
        *binding = UNBOUND;
    resetDefaultControls();
    for (size_t i = 0; i < sizeof(defaults) / sizeof(defaults[0]); i++)
        EXPECT_EQ(*bindings[i], defaults[i]) << "binding " << i;
}

// 31000 in either direction still counts as centred; 31001 is the first value beyond. Axis 0 is
// horizontal, axis 1 vertical, and axes 2 and 3 are ignored. keyType 2 marks a stick action.
TEST_F(Input, StickCountsOnlyBeyondTheThreshold)
{
    struct Case {
        int axis;
        int value;
        int held;
    };
    const Case cases[] = {
        {0, 31001, ACT_RIGHT}, {0, 31000, 0}, {0, -31000, 0}, {0, -31001, ACT_LEFT},
        {0, 32767, ACT_RIGHT}, {0, -32768, ACT_LEFT},
        {1, 31001, ACT_DOWN},  {1, 31000, 0}, {1, -31000, 0}, {1, -31001, ACT_UP},
        {2, 32767, 0},         {3, -32768, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " value " << c.value);
        lastKey = 0;
        keyType = 0;
        axis(c.axis, c.value);
        checkInput();
        EXPECT_EQ(lastKey, c.held);
        EXPECT_EQ(keyType, c.held != 0 ? 2 : 0);
    }
}

// Centring both axes before any movement keeps the keyboard-held LEFT|DOWN. After real movement, a
// value of 100 is inside the dead zone and releases that axis's direction.
TEST_F(Input, CentredStickReleasesNothingBeforeTheFirstMovement)
{
    keyDown(SDLK_LEFT);
    keyDown(SDLK_DOWN);
    checkInput();
    axis(0, 0);
    axis(1, 0);
    checkInput();
    EXPECT_EQ(lastKey, ACT_LEFT | ACT_DOWN);
    EXPECT_EQ(lastKeyTyped, 0);

    axis(0, -32000);
    axis(1, 32000);
    checkInput();
    EXPECT_EQ(keyType, 2);
    axis(0, 100);
    checkInput();
    EXPECT_EQ(lastKey, ACT_DOWN);
    EXPECT_EQ(lastKeyTyped, ACT_LEFT);
    axis(1, -100);
    checkInput();
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ACT_DOWN);
}

// With button 0 bound to jump, pushing the stick up holds only ACT_UP. Once JUMP_BUTTON is
// UNBOUND, up also holds ACT_JUMP, and centring releases both, reporting ACT_JUMP.
TEST_F(Input, StickUpJumpsOnlyWithoutAJumpButton)
{
    axis(1, -32000);
    checkInput();
    EXPECT_EQ(lastKey, ACT_UP);  // button 0 jumps by default
    axis(1, 0);
    checkInput();
    EXPECT_EQ(lastKeyTyped, ACT_UP);

    JUMP_BUTTON = UNBOUND;
    axis(1, -32000);
    checkInput();
    EXPECT_EQ(lastKey, ACT_UP | ACT_JUMP);
    axis(1, 0);
    checkInput();
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ACT_JUMP);

    // With no button bound to jump, pressing all 16 pad buttons still cannot set the jump bit.
    for (int b = 0; b < 16; b++)
        button(SDL_JOYBUTTONDOWN, b);
    checkInput();
    EXPECT_EQ(lastKey & ACT_JUMP, 0);

    // A jump held from the keyboard is let go by a centred stick as well.
    lastKey = 0;
    // The key press and the centred stick share one poll, so the stick's release of jump also
    // clears the jump held from the keyboard.
    JUMP_KEY = SDLK_LCTRL;
    keyDown(SDLK_LCTRL);
    axis(1, 0);
    checkInput();
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ACT_JUMP);
}

// Going from LEFTUP to plain UP keeps LEFT and reports no release. RIGHTDOWN replaces both
// components. Centring releases both, and ACT_RIGHT is reported because it is released last.
TEST_F(Input, HatKeepsALostDiagonalComponentUntilCentred)
{
    hat(SDL_HAT_LEFTUP);
    checkInput();
    EXPECT_EQ(lastKey, ACT_UP | ACT_LEFT);
    EXPECT_EQ(keyType, 2);

    hat(SDL_HAT_UP);
    checkInput();
    EXPECT_EQ(lastKey, ACT_UP | ACT_LEFT);
    EXPECT_EQ(lastKeyTyped, 0);

    hat(SDL_HAT_RIGHTDOWN);
    checkInput();
    EXPECT_EQ(lastKey, ACT_DOWN | ACT_RIGHT);

    hat(SDL_HAT_CENTERED);
    checkInput();
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ACT_RIGHT);  // the horizontal release comes second

    JUMP_BUTTON = UNBOUND;
    hat(SDL_HAT_UP);
    checkInput();
    // Unlike the stick, the hat's up direction holds no jump even with JUMP_BUTTON unbound.
    EXPECT_EQ(lastKey, ACT_UP);
}

TEST_F(Input, CentredHatBeforeAnyMovementReleasesNothing)
{
    keyDown(SDLK_UP);
    checkInput();
    hat(SDL_HAT_CENTERED);
    checkInput();
    EXPECT_EQ(lastKey, ACT_UP);
    EXPECT_EQ(lastKeyTyped, 0);
}

// UP_BUTTON and DOWN_BUTTON hold hat masks. Swapping them makes a hat pushed up read as down.
TEST_F(Input, HatDirectionsFollowTheirMasks)
{
    UP_BUTTON = SDL_HAT_DOWN;
    DOWN_BUTTON = SDL_HAT_UP;
    hat(SDL_HAT_UP);
    checkInput();
    EXPECT_EQ(lastKey, ACT_DOWN);
}

// The default buttons are 0 jump, 3 pause, 7 start and 6 select. Buttons 1, 2 and 15 map to
// nothing. lastKeySym is preset to SDLK_a so the test can see both the press and the release clear
// it, while the release keeps lastJButton.
TEST_F(Input, PadButtonsPressAndReleaseTheirActions)
{
    struct Case {
        int button;
        int action;
    };
    const Case cases[] = {{0, ACT_JUMP}, {3, ACT_PAUSE}, {7, ACT_START}, {6, ACT_SELECT},
                          {1, 0},        {2, 0},         {15, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        lastKey = 0;
        lastKeySym = SDLK_a;
        button(SDL_JOYBUTTONDOWN, c.button);
        checkInput();
        EXPECT_EQ(lastKey, c.action);
        EXPECT_EQ(lastJButton, c.button);
        EXPECT_EQ(lastKeySym, 0);

        lastKeySym = SDLK_a;
        button(SDL_JOYBUTTONUP, c.button);
        checkInput();
        EXPECT_EQ(lastKey, 0);
        EXPECT_EQ(lastKeyTyped, c.action);
        EXPECT_EQ(lastKeySym, 0);
        EXPECT_EQ(lastJButton, c.button);
    }
}

TEST_F(Input, ClicksAreHalvedOnTheScaledDisplay)
{
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 200);
    checkInput();
    // lastMouse is the SDL button number plus one, so the left button (1) gives 2.
    EXPECT_EQ(lastMouse, 2);
    EXPECT_EQ(lastmx, 300);
    EXPECT_EQ(lastmy, 200);

    SDL_Surface* zoomed = SDL_CreateRGBSurface(SDL_SWSURFACE, ZOOM_W, ZOOM_H, 16, 0, 0, 0, 0);
    ASSERT_NE(zoomed, nullptr);
    fscreen = zoomed;
    // The button-up at (10, 10) in the same poll does not overwrite the press. 300,200 halves to
    // 150,100 on the zoomed screen.
    mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 300, 200);
    mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 10);
    checkInput();
    // fscreen is cleared before the surface is freed, so no later poll reads the freed surface.
    fscreen = nullptr;
    SDL_FreeSurface(zoomed);
    EXPECT_EQ(lastMouse, SDL_BUTTON_RIGHT + 1);
    EXPECT_EQ(lastmx, 150);
    EXPECT_EQ(lastmy, 100);
    EXPECT_EQ(lastKey, 0);
}

TEST_F(Input, QuitRequestIsRemembered)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    checkInput();
    EXPECT_EQ(done, 1);
    // A poll with no events keeps done at 1.
    checkInput();
    EXPECT_EQ(done, 1);
}

// The list starts at row 124, 18 rows per line, over a 54-row span, so line = (row - 124) / 18 +
// 1. For example, row 150 gives 26 / 18 + 1 = 2. Rows 123 and 178 fall outside and give -1. Every
// call consumes the click by resetting lastmx and lastmy to -1.
TEST_F(Input, MouseLineMapsRowsToLinesAndConsumesTheClick)
{
    struct Case {
        int row;
        int line;
    };
    const Case cases[] = {{123, -1}, {124, 1}, {141, 1}, {142, 2}, {159, 2},
                          {160, 3},  {177, 3}, {178, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        lastmx = 40;
        lastmy = c.row;
        int x = 0;
        int y = 124;
        int line = 99;
        checkMouseLine(&x, &y, 0, 54, 18, &line);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(lastmx, -1);
        EXPECT_EQ(lastmy, -1);
    }

    lastmy = 20;
    int line = 0;
    int y = 124;
    // With x null the list starts at row 0, so row 20 gives 20 / 18 + 1 = 2.
    checkMouseLine(nullptr, &y, 0, 54, 18, &line);  // no x: the list starts at row 0
    EXPECT_EQ(line, 2);

    lastmx = 33;
    lastmy = 44;
    int x = 0;
    y = 0;
    // With no line pointer, the raw click position 33,44 is written into x and y instead.
    checkMouseLine(&x, &y, 0, 0, 0, nullptr);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
    EXPECT_EQ(lastmx, -1);
}

TEST_F(Input, ClickSelectsALineAndASecondClickConfirmsIt)
{
    workflow = 1;
    lastMouse = 2;
    lastmx = 100;
    lastmy = 145;
    checkMouseKey(0, 124, 3, 18);
    EXPECT_EQ(workflow, 2);
    EXPECT_EQ(lastKeyTyped, 0);
    EXPECT_EQ(lastMouse, 0);

    lastMouse = 2;
    lastmx = 100;
    lastmy = 150;
    checkMouseKey(0, 124, 3, 18);
    EXPECT_EQ(workflow, 2);
    EXPECT_EQ(lastKeyTyped, ACT_START);

    lastKeyTyped = 0;
    lastMouse = 2;
    lastmy = 190;
    checkMouseKey(0, 124, 3, 18);
    EXPECT_EQ(workflow, 2);
    EXPECT_EQ(lastKeyTyped, 0);
    EXPECT_EQ(lastMouse, 0);
}

// checkKey maps START to space, LEFT to left, JUMP to jump and DOWN to crawl. Here three releases
// and a press in one poll switch every flag at once.
TEST_F(Input, HeroFlagsFollowTheHeldActions)
{
    keyDown(SDLK_RETURN);
    keyDown(SDLK_LEFT);
    keyDown(SDLK_LCTRL);
    keyDown(SDLK_DOWN);
    checkKey(0, 0);
    EXPECT_EQ(space, 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(jump, 1);
    EXPECT_EQ(crawl, 1);
    EXPECT_EQ(escape, 0);

    keyUp(SDLK_RETURN);
    keyUp(SDLK_LCTRL);
    keyUp(SDLK_DOWN);
    keyDown(SDLK_RIGHT);
    checkKey(0, 0);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(jump, 0);
    EXPECT_EQ(crawl, 0);

    // Only game code writing lastKey itself can hold both; left wins and the
    // hero never sees both flags.
    lastKey = ACT_LEFT | ACT_RIGHT;
    checkKey(0, 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
}

// With cfgUp2Jump off, up alone never starts a jump. A jump started with ctrl lasts while up is
// held and ends only when up is released. With the option on, up alone jumps.
TEST_F(Input, UpHoldsAJumpUntilItIsReleasedToo)
{
    keyDown(SDLK_UP);
    checkKey(1, 0);
    EXPECT_EQ(jump, 0);  // up alone does not start a jump with the option off

    keyDown(SDLK_LCTRL);
    checkKey(1, 0);
    EXPECT_EQ(jump, 1);
    keyUp(SDLK_LCTRL);
    checkKey(1, 0);
    EXPECT_EQ(jump, 1);
    keyUp(SDLK_UP);
    checkKey(1, 0);
    EXPECT_EQ(jump, 0);

    cfgUp2Jump = 1;
    keyDown(SDLK_UP);
    checkKey(1, 0);
    EXPECT_EQ(jump, 1);
    keyUp(SDLK_UP);
    checkKey(1, 0);
    EXPECT_EQ(jump, 0);
}

TEST_F(Input, QuitSetsEscapeForGood)
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    push(e);
    checkKey(1, 1);
    EXPECT_EQ(escape, 1);
    // Clearing done does not clear escape: the next checkKey with an empty queue still reports
    // escape 1.
    done = 0;
    checkKey(1, 1);
    EXPECT_EQ(escape, 1);
}

// Pause opens only with level > 0, allowPause set and the game not already paused. It then
// swallows the typed action and sets workflow to 2. Otherwise the typed action is reported and
// workflow keeps its preset 7.
TEST_F(Input, PauseOpensOnlyDuringPlay)
{
    struct Case {
        int level;
        int allowPause;
        int alreadyPaused;
        int sym;
        int paused;
        int typed;
    };
    const Case cases[] = {
        {1, 1, 0, SDLK_RETURN, 1, 0},
        {5, 1, 0, SDLK_ESCAPE, 1, 0},
        {1, 1, 0, SDLK_LCTRL, 0, ACT_JUMP},
        {0, 1, 0, SDLK_RETURN, 0, ACT_START},
        {1, 0, 0, SDLK_ESCAPE, 0, ACT_PAUSE},
        {1, 1, 1, SDLK_ESCAPE, 1, ACT_PAUSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " allow " << c.allowPause
                                          << " paused " << c.alreadyPaused << " sym " << c.sym);
        paused = c.alreadyPaused;
        workflow = 7;
        keyDown(c.sym);
        keyUp(c.sym);
        checkKey(c.level, c.allowPause);
        EXPECT_EQ(paused, c.paused);
        EXPECT_EQ(lastKeyTyped, c.typed);
        EXPECT_EQ(workflow, c.paused && !c.alreadyPaused ? 2 : 7);
    }
}

}  // namespace
