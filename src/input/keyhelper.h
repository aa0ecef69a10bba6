// Input polling and mapping. Owns the key and pad bindings, the input state
// every frame loop reads (held actions, the action released in the last poll,
// the last raw key, button and click, the quit request) and the hero's control
// flags. Every frame loop calls checkInput once per frame (the level loop goes
// through checkKey); game logic never looks at SDL events itself.
#pragma once

// Action bits of lastKey, and codes of lastKeyTyped (the same values).
constexpr int ACT_SELECT = 0x01;  // select button
constexpr int ACT_START = 0x02;   // start / confirm
constexpr int ACT_PAUSE = 0x04;   // pause
constexpr int ACT_JUMP = 0x08;    // jump
constexpr int ACT_LEFT = 0x10;    // left
constexpr int ACT_RIGHT = 0x20;   // right
constexpr int ACT_DOWN = 0x40;    // down
constexpr int ACT_UP = 0x80;      // up
constexpr int ACT_KEY_D = 0x100;  // letter d released (code only, never held)
constexpr int ACT_KEY_L = 0x200;  // letter l released (code only)
constexpr int ACT_KEY_R = 0x400;  // letter r released (code only)
constexpr int ACT_KEY_C = 0x800;  // letter c released (code only)

constexpr int INPUT_QUIT = 0x1000;  // fed input only: a quit request in this frame (sets done)
constexpr int ACT_HELD_MASK = 0xff; // the held actions ACT_SELECT..ACT_UP

constexpr int UNBOUND = -1;            // a binding no key symbol or button number equals
constexpr int STICK_THRESHOLD = 31000; // axis values beyond +-this (strictly) count as pushed

// Input state.
extern int lastKey;       // bit set of held actions ACT_SELECT..ACT_UP; persists across polls
extern int lastKeyTyped;  // code of the last action released in the current poll, 0 if none
extern int lastKeySym;    // SDL key symbol of the last key pressed; 0 after a pad button event
extern int lastJButton;   // number of the last pad button pressed; -1 after a keyboard event
extern int lastMouse;     // 0, or the SDL mouse button number of the pending click plus 1
extern int lastmx;        // x of the pending click in 320 x 240 coordinates, -1 when none
extern int lastmy;        // y of the pending click in 320 x 240 coordinates, -1 when none
extern int keyType;       // 0 until the first stick or hat movement, then 2 for the rest of the run
extern int done;          // 1 once SDL reported a quit request; never cleared here
extern int quitting;      // 1 once a quit signal was seen by a poll; never cleared in a game

// Scripted input. When inputFeed is set, every checkInput takes one frame of
// input from it instead of draining SDL's events: the held actions
// (ACT_SELECT..ACT_UP) plus INPUT_QUIT for a quit request. The feed works as a
// keyboard would: an action that becomes held presses it (a direction drops
// its opposite), one no longer held releases it, and the highest released bit
// becomes lastKeyTyped. A flow that clears lastKey therefore ignores a held
// action until it is pressed again, exactly as with real keys. Mouse input is
// never fed.
extern int (*inputFeed)();  // source of one frame of fed input, or null for SDL events
extern int feedHeld;        // held bits of the previous fed poll; 0 at the start of a run

// Recording. When inputRecorder is set (and no feed is), every poll of SDL's
// events is handled as usual but on liveHeld, the actions the devices hold;
// then the recorder, seeing that result in lastKey and lastKeyTyped, returns
// the held actions that stand for the poll (ACT_SELECT..ACT_UP), and
// checkInput applies them to the game's own lastKey as a fed poll would, with
// feedHeld as the previous poll's held actions. The live game thus sees
// exactly what feeding the recorded actions shows a replay. Mouse clicks and
// quit requests pass through untouched.
extern int (*inputRecorder)();  // turns a live poll into held actions, or null
extern int liveHeld;            // while recording: the actions the devices hold, by their events

// Bindings: key symbols (SDLKey values) for the keyboard, button numbers for
// the pad, hat direction masks for the four pad directions; -1 = unbound.
extern int JUMP_KEY;       // key symbol that jumps
extern int PAUSE_KEY;      // key symbol that pauses
extern int START_KEY;      // key symbol that starts / confirms
extern int LEFT_KEY;       // key symbol for left
extern int RIGHT_KEY;      // key symbol for right
extern int UP_KEY;         // key symbol for up
extern int DOWN_KEY;       // key symbol for down
extern int JUMP_BUTTON;    // pad button that jumps; -1: none, and the stick's up direction jumps
extern int PAUSE_BUTTON;   // pad button that pauses
extern int START_BUTTON;   // pad button that starts / confirms
extern int SELECT_BUTTON;  // pad button for select (the keyboard's select is the fixed letter s)
extern int UP_BUTTON;      // hat mask for up
extern int RIGHT_BUTTON;   // hat mask for right
extern int DOWN_BUTTON;    // hat mask for down
extern int LEFT_BUTTON;    // hat mask for left

// Built-in defaults, copied into the bindings by resetDefaultControls.
extern int DEFAULT_JUMP_KEY;       // 306, left Ctrl
extern int DEFAULT_PAUSE_KEY;      // 27, Escape
extern int DEFAULT_START_KEY;      // 13, Return
extern int DEFAULT_LEFT_KEY;       // 276, cursor left
extern int DEFAULT_RIGHT_KEY;      // 275, cursor right
extern int DEFAULT_UP_KEY;         // 273, cursor up
extern int DEFAULT_DOWN_KEY;       // 274, cursor down
extern int DEFAULT_JUMP_BUTTON;    // 0
extern int DEFAULT_PAUSE_BUTTON;   // 3
extern int DEFAULT_START_BUTTON;   // 7
extern int DEFAULT_SELECT_BUTTON;  // 6
extern int DEFAULT_UP_BUTTON;      // 1, SDL_HAT_UP
extern int DEFAULT_RIGHT_BUTTON;   // 2, SDL_HAT_RIGHT
extern int DEFAULT_DOWN_BUTTON;    // 4, SDL_HAT_DOWN
extern int DEFAULT_LEFT_BUTTON;    // 8, SDL_HAT_LEFT

// Hero control flags, 0 or 1, written by checkKey and reset by the game state.
extern int space;       // start held
extern int left;        // left held (wins over right)
extern int right;       // right held and left not held
extern int jump;        // jump held, or up held with cfgUp2Jump on
extern int crawl;       // down held
extern int escape;      // quit requested; cleared only by the game flow
extern int paused;      // play is paused; set by checkKey on the pause input during play
extern int cfgUp2Jump;  // 1 = up also jumps ("USE UP TO JUMP"), 0 = off

void resetDefaultControls();

// Quit signals. SIGTERM, SIGINT and SIGHUP (a desktop session ending, Ctrl-C,
// a closed terminal) end the program from wherever it is: no question is
// asked, every loop ends at its next poll and the normal shutdown runs. This
// differs from a closed window, which asks first during play. The handler
// only sets a flag; every poll (checkInput) turns it into quitting = 1 and
// done = 1, again and again, so no flow that clears done can lose it.
// Installed before SDL starts, so SDL keeps these handlers instead of its own.
void installQuitSignals();
// 1 when a quit signal has arrived (read from any loop, polling or not).
int quitSignalled();
// Forgets a quit signal and clears quitting (tests, between cases).
void resetQuitSignal();
// A quit requested by a signal or a closed window, without polling: folds a
// pending signal into quitting and done first. Returns done.
int quitPending();

// Clears lastKeyTyped, then drains the SDL event queue into the input state.
// A lost input focus counts as a released pause, but only in a poll made by
// checkKey in play (see there); elsewhere it is ignored. Never blocks.
// Always returns 0.
int checkInput();

// checkInput, then the hero's control flags from the held actions. With
// allowPause non-zero and level > 0, a released start or pause while not
// paused is swallowed and opens the pause menu (paused = 1, workflow = 2).
// The window losing the input focus then counts as a tap of pause: it is
// part of the poll a recorder sees, so a replay pauses where the game did.
void checkKey(int level, int allowPause);

// Consumes the pending click. With line: *line = the 1-based line under the
// click in rows top .. top + span - 1 (top = *y when x is given, else 0), or
// -1. Without line but with x and y: they receive the click position. The
// third argument is not used.
void checkMouseLine(int* x, int* y, int ignored, int span, int lineHeight, int* line);

// The click rule of the vertical menus, lines of lineHeight pixels starting at
// row y: a click on the current line (workflow, 1-based) confirms it
// (lastKeyTyped = ACT_START), a click on another line selects it. Always
// clears lastMouse.
void checkMouseKey(int x, int y, int lines, int lineHeight);
