#include "input/keyhelper.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "gfx/screenshot.h"

int lastKey = 0;
int lastKeyTyped = 0;
int lastKeySym = 0;
int lastJButton = -1;
int lastMouse = 0;
int lastmx = -1;
int lastmy = -1;
int keyType = 0;
int done = 0;
int quitting = 0;
int (*inputFeed)() = nullptr;
int feedHeld = 0;
int (*inputRecorder)() = nullptr;
int liveHeld = 0;

int DEFAULT_JUMP_KEY = SDLK_LCTRL;
int DEFAULT_PAUSE_KEY = SDLK_ESCAPE;
int DEFAULT_START_KEY = SDLK_RETURN;
int DEFAULT_LEFT_KEY = SDLK_LEFT;
int DEFAULT_RIGHT_KEY = SDLK_RIGHT;
int DEFAULT_UP_KEY = SDLK_UP;
int DEFAULT_DOWN_KEY = SDLK_DOWN;
int DEFAULT_JUMP_BUTTON = 0;
int DEFAULT_PAUSE_BUTTON = 3;
int DEFAULT_START_BUTTON = 7;
int DEFAULT_SELECT_BUTTON = 6;
int DEFAULT_UP_BUTTON = SDL_HAT_UP;
int DEFAULT_RIGHT_BUTTON = SDL_HAT_RIGHT;
int DEFAULT_DOWN_BUTTON = SDL_HAT_DOWN;
int DEFAULT_LEFT_BUTTON = SDL_HAT_LEFT;

int JUMP_KEY = DEFAULT_JUMP_KEY;
int PAUSE_KEY = DEFAULT_PAUSE_KEY;
int START_KEY = DEFAULT_START_KEY;
int LEFT_KEY = DEFAULT_LEFT_KEY;
int RIGHT_KEY = DEFAULT_RIGHT_KEY;
int UP_KEY = DEFAULT_UP_KEY;
int DOWN_KEY = DEFAULT_DOWN_KEY;
int JUMP_BUTTON = DEFAULT_JUMP_BUTTON;
int PAUSE_BUTTON = DEFAULT_PAUSE_BUTTON;
int START_BUTTON = DEFAULT_START_BUTTON;
int SELECT_BUTTON = DEFAULT_SELECT_BUTTON;
int UP_BUTTON = DEFAULT_UP_BUTTON;
int RIGHT_BUTTON = DEFAULT_RIGHT_BUTTON;
int DOWN_BUTTON = DEFAULT_DOWN_BUTTON;
int LEFT_BUTTON = DEFAULT_LEFT_BUTTON;

int space = 0;
int left = 0;
int right = 0;
int jump = 0;
int crawl = 0;
int escape = 0;
int paused = 0;
int cfgUp2Jump = 0;

static_assert(SDLK_LCTRL == 306 && SDLK_ESCAPE == 27 && SDLK_RETURN == 13,
              "default key symbols are stored in the configuration file as numbers");
static_assert(SDLK_LEFT == 276 && SDLK_RIGHT == 275 && SDLK_UP == 273 && SDLK_DOWN == 274,
              "default key symbols are stored in the configuration file as numbers");

namespace {

// The unbindable letter keys and the codes their release reports.
struct LetterCode {
    int sym;
    int code;
};
constexpr LetterCode LETTER_CODES[5] = {
    {SDLK_s, ACT_SELECT},
    {SDLK_d, ACT_KEY_D},
    {SDLK_l, ACT_KEY_L},
    {SDLK_r, ACT_KEY_R},
    {SDLK_c, ACT_KEY_C},
};
static_assert(sizeof(LETTER_CODES) / sizeof(LETTER_CODES[0]) == 5, "s, d, l, r and c");

// Set by the signal handler, read by the main thread: lock-free, so the
// handler may touch it.
std::atomic<int> quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

constexpr int QUIT_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

void onQuitSignal(int) { quitSignal.store(1); }

// Set by checkKey for the one poll it makes while a pause could open.
bool pauseOnFocusLoss = false;

// Scaled display: clicks arrive in 640 x 480 coordinates.
constexpr int DISPLAY_ZOOM_SHIFT = 1;

void press(int action) { lastKey |= action; }

// Holds `action` and drops its opposite, so a new direction takes over at once.
void pressDirection(int action, int opposite)
{
    lastKey |= action;
    lastKey &= ~opposite;
}

// The press counts as typed whether or not it was still held.
void release(int action)
{
    lastKey &= ~action;
    lastKeyTyped = action;
}

// Centring releases one direction of a pair: the first one held.
void releaseHeld(int first, int second)
{
    if (lastKey & first)
        release(first);
    else if (lastKey & second)
        release(second);
}

void keyDown(int sym)
{
    lastKeySym = sym;
    lastJButton = -1;
    if (sym == UP_KEY)
        pressDirection(ACT_UP, ACT_DOWN);
    else if (sym == DOWN_KEY)
        pressDirection(ACT_DOWN, ACT_UP);
    else if (sym == RIGHT_KEY)
        pressDirection(ACT_RIGHT, ACT_LEFT);
    else if (sym == LEFT_KEY)
        pressDirection(ACT_LEFT, ACT_RIGHT);

    if (sym == JUMP_KEY)
        press(ACT_JUMP);
    else if (sym == PAUSE_KEY)
        press(ACT_PAUSE);
    else if (sym == START_KEY)
        press(ACT_START);
}

void keyUp(int sym)
{
    lastJButton = -1;
    if (sym == UP_KEY)
        release(ACT_UP);
    else if (sym == DOWN_KEY)
        release(ACT_DOWN);
    else if (sym == RIGHT_KEY)
        release(ACT_RIGHT);
    else if (sym == LEFT_KEY)
        release(ACT_LEFT);

    if (sym == JUMP_KEY) {
        release(ACT_JUMP);
    } else if (sym == PAUSE_KEY) {
        release(ACT_PAUSE);
    } else if (sym == START_KEY) {
        release(ACT_START);
    } else {
        for (const LetterCode& letter : LETTER_CODES) {
            if (sym == letter.sym) {
                release(letter.code);
                break;
            }
        }
    }
}

void mouseDown(int button, int x, int y)
{
    lastMouse = button + 1;
    lastmx = x;
    lastmy = y;
    if (fscreen != nullptr) {
        lastmx >>= DISPLAY_ZOOM_SHIFT;
        lastmy >>= DISPLAY_ZOOM_SHIFT;
    }
}

void stickVertical(int value)
{
    if (value < -STICK_THRESHOLD) {
        pressDirection(ACT_UP, ACT_DOWN);
        if (JUMP_BUTTON == UNBOUND)
            press(ACT_JUMP);
        keyType = 2;
    } else if (value > STICK_THRESHOLD) {
        pressDirection(ACT_DOWN, ACT_UP);
        keyType = 2;
    } else if (keyType == 2) {
        releaseHeld(ACT_DOWN, ACT_UP);
        if (JUMP_BUTTON == UNBOUND && (lastKey & ACT_JUMP))
            release(ACT_JUMP);
    }
}

void stickHorizontal(int value)
{
    if (value > STICK_THRESHOLD) {
        pressDirection(ACT_RIGHT, ACT_LEFT);
        keyType = 2;
    } else if (value < -STICK_THRESHOLD) {
        pressDirection(ACT_LEFT, ACT_RIGHT);
        keyType = 2;
    } else if (keyType == 2) {
        releaseHeld(ACT_RIGHT, ACT_LEFT);
    }
}

// A diagonal that loses one component keeps that direction held until the
// hat is centred; only the centred position releases.
void hat(int position)
{
    bool moved = false;
    if (position & UP_BUTTON) {
        pressDirection(ACT_UP, ACT_DOWN);
        moved = true;
    } else if (position & DOWN_BUTTON) {
        pressDirection(ACT_DOWN, ACT_UP);
        moved = true;
    }
    if (position & LEFT_BUTTON) {
        pressDirection(ACT_LEFT, ACT_RIGHT);
        moved = true;
    } else if (position & RIGHT_BUTTON) {
        pressDirection(ACT_RIGHT, ACT_LEFT);
        moved = true;
    } else if (position == SDL_HAT_CENTERED && keyType == 2) {
        releaseHeld(ACT_DOWN, ACT_UP);
        releaseHeld(ACT_RIGHT, ACT_LEFT);
    }
    if (moved)
        keyType = 2;
}

void buttonDown(int button)
{
    lastJButton = button;
    lastKeySym = 0;
    if (button == JUMP_BUTTON)
        press(ACT_JUMP);
    else if (button == PAUSE_BUTTON)
        press(ACT_PAUSE);
    else if (button == START_BUTTON)
        press(ACT_START);
    else if (button == SELECT_BUTTON)
        press(ACT_SELECT);
}

void buttonUp(int button)
{
    lastKeySym = 0;
    if (button == JUMP_BUTTON)
        release(ACT_JUMP);
    else if (button == PAUSE_BUTTON)
        release(ACT_PAUSE);
    else if (button == SELECT_BUTTON)
        release(ACT_SELECT);
    else if (button == START_BUTTON)
        release(ACT_START);
}

// One frame of fed input, turned into the presses and releases a keyboard
// would have reported. Bits are handled lowest first, so of several released
// actions the highest ends in lastKeyTyped.
void applyFed(int bits)
{
    const int held = bits & ACT_HELD_MASK;
    const int pressed = held & ~feedHeld;
    const int released = feedHeld & ~held;
    feedHeld = held;
    for (int bit = ACT_SELECT; bit <= ACT_UP; bit <<= 1) {
        if (released & bit)
            release(bit);
    }
    for (int bit = ACT_SELECT; bit <= ACT_UP; bit <<= 1) {
        if (!(pressed & bit))
            continue;
        if (bit == ACT_UP)
            pressDirection(ACT_UP, ACT_DOWN);
        else if (bit == ACT_DOWN)
            pressDirection(ACT_DOWN, ACT_UP);
        else if (bit == ACT_LEFT)
            pressDirection(ACT_LEFT, ACT_RIGHT);
        else if (bit == ACT_RIGHT)
            pressDirection(ACT_RIGHT, ACT_LEFT);
        else
            press(bit);
    }
    if (bits & INPUT_QUIT)
        done = 1;
}

void pollFeed() { applyFed(inputFeed()); }

}  // namespace

void installQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a signal must not make a file write or a lock fail.
    action.sa_flags = SA_RESTART;
    for (int sig : QUIT_SIGNALS)
        sigaction(sig, &action, nullptr);
}

int quitSignalled() { return quitSignal.load(); }

void resetQuitSignal()
{
    quitSignal.store(0);
    quitting = 0;
}

int quitPending()
{
    if (quitSignal.load() != 0) {
        quitting = 1;
        done = 1;
    }
    return done;
}

void resetDefaultControls()
{
    JUMP_KEY = DEFAULT_JUMP_KEY;
    PAUSE_KEY = DEFAULT_PAUSE_KEY;
    START_KEY = DEFAULT_START_KEY;
    LEFT_KEY = DEFAULT_LEFT_KEY;
    RIGHT_KEY = DEFAULT_RIGHT_KEY;
    UP_KEY = DEFAULT_UP_KEY;
    DOWN_KEY = DEFAULT_DOWN_KEY;
    JUMP_BUTTON = DEFAULT_JUMP_BUTTON;
    PAUSE_BUTTON = DEFAULT_PAUSE_BUTTON;
    START_BUTTON = DEFAULT_START_BUTTON;
    SELECT_BUTTON = DEFAULT_SELECT_BUTTON;
    UP_BUTTON = DEFAULT_UP_BUTTON;
    RIGHT_BUTTON = DEFAULT_RIGHT_BUTTON;
    DOWN_BUTTON = DEFAULT_DOWN_BUTTON;
    LEFT_BUTTON = DEFAULT_LEFT_BUTTON;
}

int checkInput()
{
    lastKeyTyped = 0;
    quitPending();
    if (inputFeed != nullptr) {
        pollFeed();
        return 0;
    }
    const int heldBefore = lastKey;
    if (inputRecorder != nullptr)
        lastKey = liveHeld;  // the events continue the devices' own state
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
            if (screenshotKey(event.key.keysym.sym))
                screenshotPending = 1;
            keyDown(event.key.keysym.sym);
            break;
        case SDL_KEYUP:
            keyUp(event.key.keysym.sym);
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseDown(event.button.button, event.button.x, event.button.y);
            break;
        case SDL_JOYAXISMOTION:
            if (event.jaxis.axis == 1)
                stickVertical(event.jaxis.value);
            else if (event.jaxis.axis == 0)
                stickHorizontal(event.jaxis.value);
            break;
        case SDL_JOYHATMOTION:
            hat(event.jhat.value);
            break;
        case SDL_JOYBUTTONDOWN:
            buttonDown(event.jbutton.button);
            break;
        case SDL_JOYBUTTONUP:
            buttonUp(event.jbutton.button);
            break;
        case SDL_QUIT:
            done = 1;
            break;
        case SDL_ACTIVEEVENT:
            // Play must not run on unseen: a window sent to the background
            // pauses the game as the pause key would.
            if (pauseOnFocusLoss && event.active.gain == 0 &&
                (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0)
                release(ACT_PAUSE);
            break;
        default:
            break;
        }
    }
    if (inputRecorder != nullptr) {
        // The recorder turns the poll into held actions; the poll is then
        // taken again from the state before it exactly as a fed poll, so the
        // game sees what a replay of the recording will show it.
        liveHeld = lastKey;
        const int held = inputRecorder();
        lastKey = heldBefore;
        lastKeyTyped = 0;
        applyFed(held);
    }
    return 0;
}

void checkKey(int level, int allowPause)
{
    pauseOnFocusLoss = allowPause != 0 && level > 0 && paused == 0;
    checkInput();
    pauseOnFocusLoss = false;
    const int held = lastKey;
    if (held & ACT_START)
        space = 1;
    // Left wins over right. A right flag left over from the frame before is
    // dropped as well, so the hero never sees both.
    if (held & ACT_LEFT) {
        left = 1;
        right = 0;
    } else if (held & ACT_RIGHT) {
        right = 1;
    }
    if ((held & ACT_JUMP) || (cfgUp2Jump != 0 && (held & ACT_UP)))
        jump = 1;
    if (held & ACT_DOWN)
        crawl = 1;
    if (done)
        escape = 1;

    if (allowPause != 0 && level > 0 && paused == 0 &&
        (lastKeyTyped == ACT_START || lastKeyTyped == ACT_PAUSE)) {
        lastKeyTyped = 0;
        paused = 1;
        workflow = 2;  // the pause menu opens with "GO ON" highlighted
    }

    if (!(held & ACT_START))
        space = 0;
    if (!(held & ACT_LEFT))
        left = 0;
    if (!(held & ACT_RIGHT))
        right = 0;
    // Held up keeps jump set whatever cfgUp2Jump says: releasing jump while
    // up is still held does not cut the jump short.
    if (!(held & (ACT_JUMP | ACT_UP)))
        jump = 0;
    if (!(held & ACT_DOWN))
        crawl = 0;
}

void checkMouseLine(int* x, int* y, int /*ignored*/, int span, int lineHeight, int* line)
{
    if (line != nullptr) {
        const int top = (x != nullptr && y != nullptr) ? *y : 0;
        *line = -1;
        if (lastmy >= top && lastmy < top + span && lineHeight > 0)
            *line = (lastmy - top) / lineHeight + 1;
    } else if (x != nullptr && y != nullptr) {
        *x = lastmx;
        *y = lastmy;
    }
    lastmx = -1;
    lastmy = -1;
}

void checkMouseKey(int x, int y, int lines, int lineHeight)
{
    int line = -1;
    checkMouseLine(&x, &y, 0, lines * lineHeight, lineHeight, &line);
    if (line > 0) {
        if (line == workflow)
            lastKeyTyped = ACT_START;
        else
            workflow = line;
    }
    lastMouse = 0;
}
