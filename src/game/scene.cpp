/*
 * Draws one whole frame into `screen` from scratch, back to front: scenery, the time and oxygen
 * bars, the back block plane, platforms, monsters, animations, the hero, the front block plane,
 * then the status line and playfield text or the title screen. It only reads the shared world:
 * step, mapData, score, stars, lives, workflow, paused, messageString. Every world x has the view
 * position `step` subtracted, while the scenery moves by step/2 for a slower background. Texts
 * come from the translation table by message number and current language.
 */
#include "game/scene.h"

#include <climits>
#include <cstring>

#include "app/fpshelper.h"
#include "app/i18n.h"
#include "app/main.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

constexpr int MSG_HURRY = 9;
constexpr int MSG_OXYGEN = 10;
constexpr int MSG_PAUSE = 11;
constexpr int MSG_SUICIDE = 12;
constexpr int MSG_GO_ON = 13;
constexpr int MSG_EXIT = 14;
constexpr int MSG_RUN = 15;
constexpr int MSG_FORGOT_RINGS = 16;
constexpr int MSG_GO_SUICIDE = 17;
constexpr int MSG_PRESS_START = 18;
constexpr int MSG_NEW_GAME = 19;
constexpr int MSG_CONTINUE = 20;
constexpr int MSG_HISCORES = 21;
constexpr int MSG_OPTIONS = 22;

// The order is the menu order; drawMenu makes the item at workflow's 1-based position blink.
constexpr int TITLE_ITEMS[5] = {MSG_NEW_GAME, MSG_CONTINUE, MSG_HISCORES, MSG_OPTIONS, MSG_EXIT};
static_assert(sizeof(TITLE_ITEMS) / sizeof(TITLE_ITEMS[0]) == 5, "five title menu items");
constexpr int PAUSE_ITEMS[3] = {MSG_SUICIDE, MSG_GO_ON, MSG_EXIT};
static_assert(sizeof(PAUSE_ITEMS) / sizeof(PAUSE_ITEMS[0]) == 3, "three pause menu items");

// Status line positions (x) of its icons and numbers.
constexpr int LINE_FACE_X = 16;
constexpr int LINE_TIMES_X = 40;
constexpr int LINE_LIVES_X = 64;
constexpr int LINE_SCORE_ICON_X = 104;
constexpr int LINE_SCORE_X = 124;
constexpr int LINE_RING_X = 196;
constexpr int LINE_RINGS_X = 216;
// A long level holds more than 99 rings. Their count then takes three
// glyphs, and the ring icon and the count both move left by this much, so the
// count neither covers the icon nor runs into the exit indicator.
constexpr int LINE_RINGS_WIDE_SHIFT = 8;
constexpr int LINE_EXIT_X = 256;
constexpr int LINE_LEVEL_X = 276;
constexpr int LABEL_X = 4;
constexpr int HURRY_Y = 196;
constexpr int OXYGEN_Y = 206;
constexpr int HINT_Y = 120;
constexpr int PROMPT_Y = 128;
constexpr int STATUS_AREA_H = SCREEN_H - PLAYFIELD_H;

constexpr int WATER_PHASE_SHIFT = 3;  // the water surface ripples every 8 frames
constexpr int MINE_FRAMES = 3;        // images of the mine's flicker

// The table holds MESSAGES_PER_LANGUAGE entries per language, so language 2, message 9 is entry 2
// * MESSAGES_PER_LANGUAGE + 9.
const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

// A bar of STATUS_BAR_W pixels: `value` of `full` lit, the rest dark. Values
// outside 0..full (air keeps falling while a drowned hero sinks) are drawn as
// an empty or a full bar, never past the bar's ends.
void drawBar(int y, int value, int full, uint32_t lit, uint32_t dark) {
    if (value < 0) value = 0;
    if (value > full) value = full;
    // Rounds down: timeLeft at half of LEVEL_TIME lights 124 of 248 pixels. `full` must not be 0.
    const int w = value * STATUS_BAR_W / full;
    fillRect(screen, STATUS_BAR_X, y, w, STATUS_BAR_H, lit);
    fillRect(screen, STATUS_BAR_X + w, y, STATUS_BAR_W - w, STATUS_BAR_H, dark);
}

// A block image at a screen position (the status line's icons).
void drawIcon(int x, int y, int b) {
    if (b >= 0 && b < BLOCK_IMAGES) blitImage(blocks[b], x, y, screen);
}

void drawScenery() {
    SDL_Surface* image = background;
    // Without a usable background the whole screen is cleared so nothing of the last frame
    // remains.
    if (image == nullptr || image->w <= 0 || image->h <= 0) {
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        return;
    }
    // A picture lower than the playfield leaves no stale rows of the last frame.
    if (image->h < PLAYFIELD_H) fillRect(screen, 0, image->h, SCREEN_W, PLAYFIELD_H - image->h, BLACK);
    // Step 100 scrolls the scenery by 50, half the blocks' speed.
    drawLoop(image, step >> 1);
    // The status area is cleared because the bars and status line draw over it each frame.
    fillRect(screen, 0, PLAYFIELD_H, SCREEN_W, STATUS_AREA_H, BLACK);
}

void drawStatusBars() {
    drawTextAt(screen, message(MSG_HURRY), LABEL_X, HURRY_Y, font);
    drawBar(TIME_BAR_Y, timeLeft, LEVEL_TIME, RED, DRED);
    drawTextAt(screen, message(MSG_OXYGEN), LABEL_X, OXYGEN_Y, font);
    drawBar(AIR_BAR_Y, airLeft, FULL_AIR, BLUE, DBLUE);
}

int exitIndicator() {
    // Two or more gives the lowered flag, exactly one the half flag, zero or less the raised flag.
    if (stars > 1) return BLK_FLAG_LOWERED;
    if (stars == 1) return BLK_FLAG_HALF;
    return BLK_FLAG_RAISED;
}

void drawStatusLine() {
    drawIcon(LINE_FACE_X, STATUS_LINE_Y, BLK_HERO_FACE);
    drawTextAt(screen, "X", LINE_TIMES_X, STATUS_LINE_Y, fontbig);
    drawNumberAt(screen, lives, LINE_LIVES_X, STATUS_LINE_Y, 2, 1, fontbig);
    drawIcon(LINE_SCORE_ICON_X, STATUS_LINE_Y, BLK_SCORE_ICON);
    drawNumberAt(screen, score, LINE_SCORE_X, STATUS_LINE_Y, 4, 1, fontbig);
    // With stars 120 the icon moves to LINE_RING_X - 8 and the count to LINE_RINGS_X - 8, drawn
    // with three glyphs.
    const int wide = stars > 99 ? 1 : 0;
    drawIcon(LINE_RING_X - wide * LINE_RINGS_WIDE_SHIFT, STATUS_LINE_Y, BLK_RING);
    drawNumberAt(screen, stars, LINE_RINGS_X - wide * LINE_RINGS_WIDE_SHIFT, STATUS_LINE_Y, 2 + wide, 1, fontbig);
    drawIcon(LINE_EXIT_X, STATUS_LINE_Y, exitIndicator());
    drawNumberAt(screen, level, LINE_LEVEL_X, STATUS_LINE_Y, 2, 1, fontbig);
}

bool hasMessage() { return messageString[0] != '\0'; }

// The playfield text of a level frame: darkening, pause menu, death message,
// intro call and the forgotten-rings warning.
void drawPlayfieldText(int frame, const Figure* hero) {
    const bool down = hero->active == 0 || hero->dying != 0;
    // The death message shows while the hero is down, but the darkening waits until it has fallen
    // (deathAnim 0) or is gone.
    const bool fallen = hero->active == 0 || (hero->dying != 0 && hero->deathAnim == 0);
    // Opening frames 0..180 and the pause menu are darkened too.
    if ((lives > 0 && hasMessage() && fallen) || frame <= OPENING_LAST_FRAME || paused) darken();
    if (paused) {
        drawPauseMenu(frame);
        return;
    }
    // While escape is nonzero no message text is drawn.
    if (escape) return;
    if (blinkVisible(frame)) {
        // A death message takes the line before the intro call; both blink.
        if (lives > 0 && hasMessage() && down)
            drawTextCenterAt(screen, messageString, MESSAGE_Y, fontbig);
        else if (frame <= OPENING_LAST_FRAME)
            drawTextCenterAt(screen, message(MSG_RUN), MESSAGE_Y, fontbig);
    }
    // The forgotten-rings warning does not blink and shows only while the hero is alive in the
    // level.
    if (hero->forgotRings != 0 && hero->active != 0 && hero->dying == 0) {
        drawTextCenterAt(screen, message(MSG_FORGOT_RINGS), MESSAGE_Y, fontbig);
        drawTextCenterAt(screen, message(MSG_GO_SUICIDE), HINT_Y, font);
    }
}

// A centred menu: `count` items from y0 in steps, the one at position
// `highlight` (1-based) blinking.
void drawMenu(const int* items, int count, int y0, int stepY, int highlight, int frame) {
    for (int i = 0; i < count; i++) {
        // The highlighted item is skipped in off-phases; a highlight of 0 or past count makes
        // nothing blink.
        if (i + 1 == highlight && !blinkVisible(frame)) continue;
        drawTextCenterAt(screen, message(items[i]), y0 + i * stepY, fontbig);
    }
}

void drawTitle(int frame) {
    if (logo != nullptr) blitImage(logo, (SCREEN_W - logo->w) >> 1, ((SCREEN_H - logo->h) >> 1) - LOGO_RAISE, screen);
    drawTextCenterAt(screen, VERSION_LINE, VERSION_Y, fontbig);
    if (scroller != nullptr) {
        const int length = static_cast<int>(std::strlen(scroller));
        // The index check keeps the pointer inside the string; x = -(scrolldx >> 1) slides the
        // text between characters, scrolldx 6 giving x -3.
        if (scrollidx >= 0 && scrollidx < length)
            drawTextNAt(screen, scroller + scrollidx, SCROLLER_CHARS, -(scrolldx >> 1), SCROLLER_Y, font);
    }
    if (workflow == 0) {
        if (blinkVisible(frame)) drawTextCenterAt(screen, message(MSG_PRESS_START), PROMPT_Y, fontbig);
    } else {
        drawMenu(TITLE_ITEMS, 5, TITLE_MENU_Y, TITLE_MENU_STEP, workflow, frame);
    }
}

void present() {
    flipScreen();
    controlFPS();
}

}  // namespace

// With BLINK_BIT 32, frames 0..31 show and 32..63 hide: frame 40 has 40 & 32 = 32, so 0.
int blinkVisible(int frame) { return (frame & BLINK_BIT) == 0 ? 1 : 0; }

void drawScreen(int frame, const Figure* hero, int presentFrame) {
    // A skipped frame draws nothing but is still paced when it would have been presented.
    if (skipFrame) {
        if (presentFrame) controlFPS();
        return;
    }
    if (screen == nullptr) return;
    drawScenery();
    if (level > 0) drawStatusBars();
    drawTiles(frame, 0);
    drawPlatforms();
    drawMonsters();
    drawAnimations();
    // The hero is hidden during the opening frames 0..180.
    if (frame > OPENING_LAST_FRAME) drawFigure(hero);
    drawTiles(frame, 1);
    // Level 0 is the title screen; there a negative workflow draws no title text.
    if (level != 0) {
        drawStatusLine();
        if (frame >= 0) drawPlayfieldText(frame, hero);
    } else if (workflow >= 0) {
        drawTitle(frame);
    }
    if (presentFrame) present();
}

void drawTiles(int frame, int plane) {
    // step 40 gives column 2, drawn at x = 2 * TILE - 40, partly off the left edge.
    const int first = step >> 4;
    // The phase changes every 8 frames: frame 40 gives 5, wrapped by masking with WATER_FRAMES -
    // 1.
    const int waterPhase = (frame >> WATER_PHASE_SHIFT) & (WATER_FRAMES - 1);
    // The remainder is kept non-negative, so a negative frame count still
    // shows one of the mine's own images.
    const int minePhase = ((frame >> WATER_PHASE_SHIFT) % MINE_FRAMES + MINE_FRAMES) % MINE_FRAMES;
    for (int i = 0; i < VISIBLE_COLUMNS; i++) {
        const long long col = static_cast<long long>(first) + i;
        if (col < 0 || col >= mapLength) continue;
        const long long x = col * TILE - step;
        if (x < -(TILE - 1) || x > SCREEN_W - 1) continue;
        const size_t base = static_cast<size_t>(col) * MAP_ROWS;
        // A map shorter than mapLength claims stops the drawing rather than reading past mapData.
        if (base + MAP_ROWS > mapData.size()) return;
        for (int row = 0; row < MAP_ROWS; row++) {
            const int b = mapData[base + static_cast<size_t>(row)];
            // Empty blocks and hidden solids are never drawn; each block draws only in its own
            // plane.
            if (b == BLK_EMPTY || b == HIDDEN_SOLID || blockPlane(b) != plane) continue;
            SDL_Surface* image;
            if (b == BLK_SURFACE_LEFT || b == BLK_SURFACE_RIGHT)
                image = wblocks[2 * waterPhase + (b - BLK_SURFACE_LEFT)];
            else if (b == BLK_MINE)
                image = blocks[BLK_MINE_FRAME + minePhase];
            else
                image = blocks[b];
            blitImage(image, static_cast<int>(x), row * TILE, screen);
        }
    }
}

void drawBlock(int x, int y, int b) {
    if (b < 0 || b >= BLOCK_IMAGES) return;
    const long long sx = static_cast<long long>(x) - step;
    // Blocks wholly outside the playfield are skipped; long long keeps x - step from overflowing.
    if (sx < -(TILE - 1) || sx > SCREEN_W - 1 || y < -(TILE - 1) || y > PLAYFIELD_H - 1) return;
    blitImage(blocks[b], static_cast<int>(sx), y, screen);
}

void drawWBlock(int x, int y, int f, int s) {
    // The checks keep 2 * f + s inside wblocks' 2 * WATER_FRAMES images.
    if (f < 0 || f >= WATER_FRAMES || s < 0 || s > 1) return;
    const long long sx = static_cast<long long>(x) - step;
    if (sx < -(TILE - 1) || sx > SCREEN_W - 1 || y < -(TILE - 1) || y > PLAYFIELD_H - 1) return;
    blitImage(wblocks[2 * f + s], static_cast<int>(sx), y, screen);
}

void drawLoop(SDL_Surface* image, int offset) {
    // The width must fit the 16-bit fields of SDL_Rect used below.
    if (image == nullptr || screen == nullptr || image->w <= 0 || image->w > SHRT_MAX) return;
    const int w = image->w;
    int x0 = offset % w;
    // Width 320 and offset -10 give x0 310: columns 310..319 go to x 0, then whole copies follow
    // from x 10.
    if (x0 < 0) x0 += w;
    SDL_Rect part;
    part.x = static_cast<Sint16>(x0);
    part.y = 0;
    part.w = static_cast<Uint16>(w - x0);
    // Rows below SCREEN_H are not copied.
    part.h = static_cast<Uint16>(image->h > SCREEN_H ? SCREEN_H : image->h);
    blitPart(image, &part, 0, 0, screen);
    for (int x = w - x0; x < SCREEN_W; x += w) blitImage(image, x, 0, screen);
}

void drawPauseMenu(int frame) {
    drawTextCenterAt(screen, message(MSG_PAUSE), MESSAGE_Y, fontbig);
    // The item at workflow's 1-based position blinks, as on the title menu.
    drawMenu(PAUSE_ITEMS, 3, PAUSE_MENU_Y, PAUSE_MENU_STEP, workflow, frame);
}
