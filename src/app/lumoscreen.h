// The maker-logo start-up screen: the mascot circles in a 1 : 3 figure while
// the maker's logo slides in from the right; when it comes to rest the
// jingle starts, and a key, a click or the jingle's end closes the screen.
// Row 0 of the start-up screen table (app/screen).
#pragma once

#include <SDL.h>
#include <libmodplug/modplug.h>

#include <array>

constexpr int LUMO_TABLE = 512;          // entries of the sine and cosine tables
constexpr int LUMO_ONE = 1024;           // the tables' value for 1.0
constexpr int LUMO_START_X = 360;        // the logo's left edge before it slides in (off screen)
constexpr int LUMO_SLIDE = 2;            // pixels the logo moves left per drawn frame
constexpr int LUMO_BASELINE = 180;       // the logo's bottom edge rests on this row
constexpr int LUMO_CENTRE_X = 160;       // the mascot's figure is centred here
constexpr int LUMO_CENTRE_Y = 100;
constexpr int LUMO_AMPLITUDE_SHIFT = 7;  // 1024 >> 7: the figure's amplitude is 8 pixels
constexpr int LUMO_Y_SPEED = 3;          // the figure's vertical frequency to its horizontal one
constexpr int LUMO_JINGLE_PLAYS = 1;

extern SDL_Surface* lumo;      // the mascot "lm-lumo", colour-keyed; loaded by lumoInit
extern SDL_Surface* lm_logo;   // the maker logo "lm-logo", colour-keyed; loaded by lumoInit
extern ModPlugFile* music;     // the jingle (module 12), loaded not started; null when missing
extern int j;                  // pixels, x of the logo's left edge; 360 down to its resting place
extern int dj;                 // frames of the mascot's motion, one per update
extern int gx;                 // pixels, x of the mascot's top-left corner as last drawn
extern int gy;                 // pixels, y of the mascot's top-left corner as last drawn
// 1024 x cos and 1024 x sin of 2 pi i / 512, truncated toward zero.
extern const std::array<int, LUMO_TABLE> tcos;
extern const std::array<int, LUMO_TABLE> tsin;

// The logo's resting x for a logo `width` pixels wide.
constexpr int lumoTarget(int width) { return (320 - width) >> 1; }

int lumoInit();
int lumoShutdown();
int lumoUpdate();
int lumoRender(SDL_Surface* surface);
