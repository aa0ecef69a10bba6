// Graphics layer and sprite fonts. Owns the video mode, the 320 x 240 drawing
// surface `screen` on which everything is drawn, the named colours, image
// loading from the gfx archive with the magenta colour key, the few drawing
// primitives the game uses, the two glyph tables with the text routines, and
// the presentation of a finished frame (directly, or through a 2x filter into
// the 640 x 480 display `fscreen`). Called by every module that draws; only
// the filters write into `fscreen`. Positions are plain ints: anything that
// lies wholly off its surface is dropped before SDL's 16-bit rectangles could
// wrap it back into view.
#pragma once

#include <SDL.h>
#include <cstdint>

constexpr int SCREEN_W = 320;        // pixels, width of the drawing surface
constexpr int SCREEN_H = 240;        // pixels, height of the drawing surface
constexpr int PLAYFIELD_H = 192;     // pixels, rows 0..191 show the level; the status bar is below
constexpr int TILE = 16;             // pixels, edge of a block and of a sprite
constexpr int ZOOM_W = 640;          // pixels, width of the scaled display
constexpr int ZOOM_H = 480;          // pixels, height of the scaled display

extern SDL_Surface* screen;   // the 320 x 240 drawing surface (the display itself when unscaled)
extern SDL_Surface* fscreen;  // the 640 x 480 display when a filter is in use, else null
extern int fs;                // 1 = full screen, 0 = window
extern int ScalingMethod;     // presentation filter 0..5: none, zoom2, Scale2X, Scanline2x, Bilinear2, antiAlias2
extern int bpp;               // requested colour depth, 16 or 24
extern SDL_Surface* black;    // 320 x 192 black overlay with per-surface alpha 128, used by darken

// The named colours, mapped into screen's pixel format by gfxInitColors.
extern uint32_t BLACK, RED, DRED, BLUE, DBLUE, PURPLE, GREY, LGREY, DGREY;

// Opens the display chosen by fs, ScalingMethod and bpp and returns the
// surface to store in `screen`: the 320 x 240 display itself, or (scaled) a
// work surface in the 640 x 480 display's format. Null when the unscaled mode
// is refused; a refused scaled mode is fatal.
SDL_Surface* gfxSetVideoMode();
void gfxInitColors();          // maps the named colours into screen's format
void gfxPrepareBlackScreen();  // builds `black`

// Loads "name.bmp" from the gfx archive, keyed on (r, g, b) when useKey is
// non-zero, converted to screen's format. Never returns on failure.
SDL_Surface* loadGFX(const char* name, int useKey, int r, int g, int b);

void setColorKey(SDL_Surface* surface, int r, int g, int b);
void setColorKey(SDL_Surface* surface);  // magenta (255, 0, 255)

void blitImage(SDL_Surface* src, int x, int y, SDL_Surface* dst);
void blitPart(SDL_Surface* src, SDL_Rect* part, int x, int y, SDL_Surface* dst);  // part of src at (x, y)
void drawSprite(int x, int y, int index);  // blocks[index] at world (x, y), culled against step
// Whether a tile at world (x, y) passes drawSprite's culling: its columns
// reach the view (x + 16 >= step, x <= step + 320) and its top row lies in
// -15..192. Pieces outside the surface are clipped by the blit.
bool spriteOnScreen(int x, int y);
void fillRect(SDL_Surface* dst, int x, int y, int w, int h, uint32_t colour);
void darken();  // halves the playfield rows 0..191 of screen; the status bar stays
void freeSurface(SDL_Surface* surface);
// Presents screen, through the filter ScalingMethod picks when scaled. A
// screenshot asked for is taken of exactly that picture; while the notice of
// the last screenshot is due, it is drawn over the top band of the presented
// picture only, and `screen` is left as it was.
void flipScreen();
void gfxShutdown();

constexpr int NOTICE_BAND_H = 12;  // pixels, the band at the top of the frame the screenshot notice covers
constexpr int NOTICE_TEXT_Y = 2;   // pixels, top of the notice's text (small font)
constexpr int ICON_SIZE = 32;      // pixels, edge of the window icon

// The window icon: block `block` of the block sheet in the gfx archive,
// enlarged by whole pixels to ICON_SIZE and keyed on magenta, in a 32-bit
// surface the caller frees. Needs no video mode (SDL_WM_SetIcon must come
// before it). Null when the sheet or the block cannot be had.
SDL_Surface* windowIcon(int block);  // frees `black` and the scaled work surface; the display goes with SDL_Quit

// Sprite fonts. A glyph table is a calloc'd array of glyph surfaces ended by a
// null entry; entry i draws character code 32 + i. Every glyph of a table has
// the size of entry 0, and the pen advances by that width. A character
// without a glyph (below 32, or past the end of the table) draws nothing and
// still advances the pen.
constexpr int FONT_FIRST_CHAR = 32;   // character code of glyph 0 (the blank)
constexpr int FONT_SMALL_CELL = 8;    // pixels, edge of a glyph of `font`
constexpr int FONT_BIG_CELL = 16;     // pixels, edge of a glyph of `fontbig`
constexpr int NUMBER_BUFFER = 16;     // bytes, room for any decimal int with sign and NUL
constexpr int MAX_ZERO_GLYPHS = 8;    // leading zeros drawn at most by drawNumberAt

extern SDL_Surface** font;     // small font, 8 x 8 glyphs; null until loadSpriteFont
extern SDL_Surface** fontbig;  // big font, 16 x 16 glyphs; null until loadSpriteFont

// Cuts `sheet` into cellWidth x cellHeight glyphs, row by row from the top
// left, each in screen's format and keyed on magenta. The sheet stays with
// the caller; the table is freed with destroyFont.
SDL_Surface** createFont(SDL_Surface* sheet, int cellWidth, int cellHeight);
void destroyFont(SDL_Surface** glyphs);  // frees every glyph and the table; null is ignored
int fontGlyphCount(SDL_Surface* const* glyphs);  // entries before the null end; 0 for null

void loadSpriteFont();  // cuts `font` from "font" and `fontbig` from "fontbig"
void destroyFonts();

// Text routines. (x, y) is the top-left corner of the first glyph cell.
void drawTextNAt(SDL_Surface* dst, const char* text, int count, int x, int y, SDL_Surface* const* glyphs);
void drawTextAt(SDL_Surface* dst, const char* text, int x, int y, SDL_Surface* const* glyphs);
void drawTextCenterAt(SDL_Surface* dst, const char* text, int y, SDL_Surface* const* glyphs);  // centred on x = 160
void drawTextRightAt(SDL_Surface* dst, const char* text, int xRight, int y, SDL_Surface* const* glyphs);
// `value` in decimal in a field of `width` glyphs from x, right-aligned;
// zeroPad non-zero fills the field's left with zeros (at most eight drawn).
void drawNumberAt(SDL_Surface* dst, int value, int x, int y, int width, int zeroPad, SDL_Surface* const* glyphs);
