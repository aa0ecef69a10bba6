// Scene rendering: composes one whole frame into the drawing surface `screen`
// from scratch: the scenery scrolling at half speed, the block planes with the
// platforms, monsters, animations and the hero between them, the status area
// below the playfield, and the text over the playfield (the intro call, causes
// of death, the forgotten-rings warning, the pause menu, and on the title the
// logo, version line, credits scroller and menu). The level loop calls
// drawScreen once per frame; the menus draw the scene unpresented and add
// their own text. Drawing reads the world and never changes it.
#pragma once

#include <SDL.h>

struct Figure;

constexpr int scrollOne = 200;            // pixels from the view's left edge: beyond it the view follows by 1
constexpr int scrollTwo = 230;            // pixels from the view's left edge: beyond it the view follows by 2
constexpr int OPENING_LAST_FRAME = 180;   // frame counts 0..180 of an attempt are its opening
constexpr int BLINK_BIT = 32;             // blinking texts show while this bit of the frame count is 0
constexpr int VISIBLE_COLUMNS = 21;       // block columns drawn per plane, the partly visible one included
constexpr int STATUS_BAR_X = 64;          // pixels, left end of the time and oxygen bars
constexpr int STATUS_BAR_W = 248;         // pixels, length of a full bar
constexpr int STATUS_BAR_H = 5;           // pixels, height of a bar
constexpr int TIME_BAR_Y = 198;           // pixels, top of the time bar
constexpr int AIR_BAR_Y = 208;            // pixels, top of the oxygen bar
constexpr int STATUS_LINE_Y = 216;        // pixels, top of the status line (big font, block icons)
constexpr int SCROLLER_CHARS = 41;        // characters of the credits scroller drawn at once
constexpr int SCROLLER_Y = 196;           // pixels, top of the credits scroller
constexpr int VERSION_Y = 208;            // pixels, top of the version line
constexpr int LOGO_RAISE = 56;            // pixels the logo sits above the screen's centre
constexpr int TITLE_MENU_Y = 104;         // pixels, first line of the title menu
constexpr int TITLE_MENU_STEP = 18;       // pixels between title menu lines
constexpr int PAUSE_MENU_Y = 124;         // pixels, first line of the pause menu
constexpr int PAUSE_MENU_STEP = 18;       // pixels between pause menu lines
constexpr int MESSAGE_Y = 96;             // pixels, the playfield's message line (big font)
constexpr const char* VERSION_LINE = "KWELT 3 V1.05";

// 1 when a blinking text is shown in frame `frame` (32 frames on, 32 off).
int blinkVisible(int frame);

// The whole frame. A skipped frame (skipFrame) draws nothing. With present
// nonzero the frame is then shown and paced (flipScreen, controlFPS); a
// skipped frame is still paced. A negative frame draws no playfield overlay.
void drawScreen(int frame, const Figure* hero, int present);
// The visible blocks of one plane (0 behind the actors, 1 in front).
void drawTiles(int frame, int plane);
// Block image b at world (x, y), when -15 <= x - step <= 319 and -15 <= y <= 191.
void drawBlock(int x, int y, int b);
// The same for water-surface image wblocks[2f + s] (phase f 0..3, half s 0..1).
void drawWBlock(int x, int y, int f, int s);
// Fills the width of `screen` from its top with copies of `image` side by
// side, the first shifted left by offset modulo the image's width. Null draws
// nothing.
void drawLoop(SDL_Surface* image, int offset);
// The pause menu over the playfield: "-PAUSE-" and its three items, the one
// at `workflow` blinking.
void drawPauseMenu(int frame);
