// The options menu on the title: eight lines for the bindings, the two
// volumes, "use up to jump", the sound check, the reset and the way back,
// moved through by keys, pad and mouse with a repeat delay. Owns the menu's
// state, which the binding sequences share. The title's turn calls
// optionsOpen, optionsTurn and drawOptions while workflow is WORKFLOW_OPTIONS.
#pragma once

constexpr int WORKFLOW_OPTIONS = -4;        // title state: the options menu is shown
constexpr int WORKFLOW_MENU_OPTIONS = 4;    // title menu with "OPTIONS" highlighted

// Lines of the options menu, by cfgIndex.
constexpr int OPT_KEYS = 0;       // "CONFIGURE KEYS"
constexpr int OPT_PAD = 1;        // "CONFIGURE PAD"
constexpr int OPT_MUSIC = 2;      // "MUSIC VOLUME"
constexpr int OPT_SFX = 3;        // "SFX VOLUME"
constexpr int OPT_UP_JUMP = 4;    // "USE UP TO JUMP"
constexpr int OPT_SOUNDCHECK = 5; // "SOUNDCHECK"
constexpr int OPT_RESET = 6;      // "RESET TO DEFAULT"
constexpr int OPT_BACK = 7;       // "BACK TO MENU"
constexpr int OPT_LINES = 8;

constexpr int OPT_REPEAT = 10;          // frames ignored after an accepted change
constexpr int VOLUME_STEP = 5;          // percent per change
constexpr int SOUNDCHECK_TUNES = 11;    // tunes 0..10 can be played
constexpr int DEFAULT_MUSIC_PERCENT = 100;
constexpr int DEFAULT_SFX_PERCENT = 80;

// Where the menu is drawn, and where clicks are looked for: a click picks
// the drawn row under it, every row below the seventh meaning the way back.
constexpr int OPT_TITLE_Y = 64;         // pixels, "OPTIONS" (big font)
constexpr int OPT_VERSION_Y = 208;      // pixels, the version line (big font)
constexpr int OPT_CURSOR_X = 14;        // pixels, the ">" in front of the highlighted line
constexpr int OPT_LABEL_X = 24;         // pixels, left of the labels
constexpr int OPT_VALUE_X = 192;        // pixels, left of the values
constexpr int OPT_FIRST_Y = 110;        // pixels, top of line 0
constexpr int OPT_ROW_STEP = 10;        // pixels between lines 0..6
constexpr int OPT_BACK_Y = 182;         // pixels, top of "BACK TO MENU"
constexpr int OPT_CLICK_LINES = 8;      // click rows from OPT_FIRST_Y, each OPT_ROW_STEP high
constexpr int optionRowY(int index) { return index == OPT_BACK ? OPT_BACK_Y : OPT_FIRST_Y + OPT_ROW_STEP * index; }
static_assert(optionRowY(OPT_BACK) >= OPT_FIRST_Y + OPT_ROW_STEP * (OPT_CLICK_LINES - 1) &&
                  optionRowY(OPT_BACK) < OPT_FIRST_Y + OPT_ROW_STEP * OPT_CLICK_LINES,
              "the way back lies in the last click row");

extern int cfgIndex;    // the highlighted line, 0..7
extern int cfgCount;    // frames in which navigation and values are still ignored, 0..10
extern int cfgChanged;  // 1: a setting changed since the menu opened; leaving writes the configuration
extern int cfgStatus;   // 1 while a key or pad binding sequence runs
extern int cfgStep;     // the binding now asked for by the sequence, 0-based
extern int cfgUsed;     // 1: the last key or button offered was refused
extern int curMusic;    // the sound check's tune, 0..10; kept for the whole run

// The menu opens on its first line with nothing changed.
void optionsOpen();
// One frame of the menu without a binding sequence (clicks, confirm, the
// repeat delay, navigation, values). Leaving sets workflow to
// WORKFLOW_MENU_OPTIONS.
void optionsTurn();
// The menu over the unpresented title scene: darkened playfield, title,
// version line, then the lines or the prompt of a running sequence.
void drawOptions();

// A volume in percent after one step right (dir > 0) or left, kept to 0..100.
int volumeStep(int percent, int dir);
// Whether a pad is present for "CONFIGURE PAD".
int padPresent();
