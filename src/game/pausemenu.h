// The two dialogs that interrupt play on a level: the pause menu ("SUICIDE",
// "GO ON", "EXIT") that freezes the world, and the quit confirmation asked
// whenever a quit is requested during a level. The level loop calls
// pauseTurn and quitConfirm (declared in flow.h); drawScreen draws the pause
// menu, the confirmation draws its own still picture.
#pragma once

struct Figure;

constexpr int PAUSE_SUICIDE = 1;        // pause menu items, the values of workflow while paused
constexpr int PAUSE_GO_ON = 2;
constexpr int PAUSE_EXIT = 3;
constexpr int PAUSE_ITEM_COUNT = 3;
constexpr int SUICIDE_ANIM = 14;        // death animation of a suicide
constexpr int QUIT_SPLIT_X = 160;       // a click left of this answers yes
constexpr int QUIT_TITLE_Y = 96;        // pixels, "SURE TO QUIT?" (big font)
constexpr int QUIT_KEYS_Y = 128;        // pixels, the keys to answer with (small font)
constexpr int QUIT_WARNING_Y = 140;     // pixels, the lost hiscore warning (small font)
constexpr int QUIT_POLL_MS = 100;       // sleep between the polls while waiting for the answer

// The quit confirmation's picture over the frozen scene, not presented.
void drawQuitConfirm(const Figure* hero);
// Waits for the answer: 1 for yes (left released, or a click at x < 160),
// 0 for no. A scripted input that has run dry answers no.
int waitQuitAnswer();
