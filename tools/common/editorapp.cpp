/*
 * A level editor that runs on the game's own SDL runtime. editorMain sets up video, joystick,
 * audio, archives and the player's config; editorPrepare loads the shared legend from the maps
 * archive; editorOpenFile parses one level source into editorLevel; editorLoop then polls events
 * and draws frames until closing is set. Events pass through handle to the key and mouse handlers.
 * These change the level through the edit functions, mostly wrapped in command so that each change
 * is one undo step, and then call refresh, which recomputes the dirty flag, the fault list and the
 * caption. A test requested by F5 or F6 is run between event batches by runTest, which lends the
 * level to the game through override globals and puts every one of them back afterwards.
 */
#include "common/editorapp.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/debug.h"
#include "app/fpshelper.h"
#include "app/main.h"
#include "audio/sound.h"
#include "common/levelrender.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/runrecord.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/hiscores.h"
#include "store/replay.h"
#include "store/userfiles.h"
#include "store/winrga.h"

EditLevel editorLevel;
EditHistory editorHistory;
std::string editorPath;
// Set by refresh: 1 when editSource of the level differs from savedText, the text last read or
// saved, else 0.
int editorDirty = 0;
// The view's left edge in level pixels; clampView keeps it between 0 and maxViewX.
int editorViewX = 0;
// When 0, the loop neither flips nor waits and ends once the event queue is empty, and test runs
// are not presented.
int editorPaced = 1;
// Set by runTest to TEST_WON, TEST_DIED or TEST_LEFT; editorOpenFile resets it to TEST_NONE.
int editorTestOutcome = TEST_NONE;
std::string editorMessage;

namespace {

constexpr const char* CAPTION = "KWELT3-EDIT";
constexpr const char* SHARED_LEGEND = "legend";  // maps archive entry legend.txt
constexpr int VIEW_COLUMNS = SCREEN_W / TILE;    // whole columns in view
constexpr int STATUS_Y = PLAYFIELD_H;            // the status lines below the view
constexpr int LINE_H = FONT_SMALL_CELL + 1;      // pixels between status lines
constexpr int LINE_CHARS = SCREEN_W / FONT_SMALL_CELL;  // 40
constexpr int WHEEL_COLUMNS = 2;                 // columns scrolled per wheel step
// Used as a shift, so the water phase and the mine image advance once every 8 frames (frame >> 3).
constexpr int WATER_SHIFT = 3;                   // frames per water image: the game's pace
constexpr int MINE_FRAMES = 3;
constexpr int KEY_REPEAT_DELAY = 250;            // ms
constexpr int KEY_REPEAT_EVERY = 30;             // ms
constexpr int PALETTE_LIST_W = 146;              // pixels of the group list: the longest name
constexpr int PALETTE_TOP = 4;
constexpr int PALETTE_ROW_H = 14;                // pixels per group name
constexpr int PALETTE_GRID_X = PALETTE_LIST_W + 4;
constexpr int PALETTE_GRID_COLUMNS = (SCREEN_W - PALETTE_GRID_X) / TILE;  // 10
constexpr int DEFAULT_BLOCK = 21;                // grass ground

// The values index TOOL_NAMES, so both must keep the same order.
enum Tool { TOOL_PAINT, TOOL_RECT, TOOL_ERASE };
constexpr const char* TOOL_NAMES[3] = {"PAINT", "RECTANGLE", "ERASE"};

// Only one overlay is active at a time: help covers the whole screen, the palette replaces the
// view, and the quit question is drawn over the view.
enum Overlay { OVERLAY_NONE, OVERLAY_PALETTE, OVERLAY_HELP, OVERLAY_QUIT };

// The editor's own state between frames.
Legend sharedLegend;
std::string savedText;        // the source as it is on disk
int tool = TOOL_PAINT;
int block = DEFAULT_BLOCK;    // the block painted
int overlay = OVERLAY_NONE;
int paletteGroup = 0;         // group shown in the palette
int mouseX = -1;              // pointer in 320 x 240 coordinates, -1 when outside
int mouseY = -1;
int painting = 0;             // 1 while the left button paints a stroke
int rectAnchorCol = -1;       // corner of the rectangle being drawn, -1 when none
int rectAnchorRow = -1;
int dragging = 0;             // 1 while the middle button drags the view
int dragFromX = 0;
int dragFromView = 0;
int closing = 0;              // 1 once the editor is to close
int testRequest = 0;          // 0 none, 1 from the start, 2 from the cursor's column
int frame = 0;                // frames shown; drives water and mines
int faultIndex = -1;          // the fault last jumped to
std::vector<LevelFault> faults;  // the live checks of the level as it is
// refresh calls SDL_WM_SetCaption only when the caption text changes; editorOpenFile clears this
// to force a new caption.
std::string lastCaption;

// drawHelp draws one entry per row, LINE_H - 1 pixels apart, starting at y 2.
const char* const HELP_LINES[] = {
    "KWELT3-EDIT: KEYS AND MOUSE",
    "",
    "LEFT BUTTON   PAINT (DRAG: A STROKE)",
    "RIGHT BUTTON  PICK THE BLOCK UNDER IT",
    "MIDDLE DRAG   SCROLL THE VIEW",
    "WHEEL         SCROLL THE VIEW",
    "CURSOR KEYS   SCROLL (SHIFT: A SCREEN)",
    "HOME, END     THE LEVEL'S START, END",
    "TAB           PALETTE (CLICK TO CHOOSE)",
    "P, R, E       PAINT, RECTANGLE, ERASE",
    "INSERT        INSERT A COLUMN HERE",
    "DELETE        DELETE THIS COLUMN",
    "CTRL+Z        UNDO",
    "CTRL+Y        REDO (ALSO CTRL+SHIFT+Z)",
    "N, SHIFT+N    NEXT, PREVIOUS NAME",
    "T, SHIFT+T    NEXT, PREVIOUS TUNE",
    "F2, F3        PREVIOUS, NEXT FAULT",
    "F5            TEST FROM THE START",
    "F6            TEST FROM THE CURSOR",
    "ESCAPE        (IN A TEST) BACK HERE",
    "F7            SAVE THE TEST AS REPLAY",
    "CTRL+S        SAVE",
    "CTRL+Q        CLOSE (ASKS IF UNSAVED)",
    "F1, ESCAPE    CLOSE THIS HELP",
    "",
    "THE DOOR GOES IN 2 X 2, THE START ONCE.",
    "RED FRAMES MARK THE CELLS OF FAULTS.",
};

std::string upper(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative
        // values; anything outside the font's range becomes '?', for example '{' (123).
        const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
        // The small font holds codes 32 to 95: upper case, digits, signs.
        out += (u >= FONT_FIRST_CHAR && u < 96) ? static_cast<char>(u) : '?';
    }
    return out;
}

void text(const std::string& s, int x, int y) {
    // Text is cut to (SCREEN_W - x) / FONT_SMALL_CELL characters, the number that fit right of x;
    // a negative count is clamped to 0, so text placed past the edge shows nothing.
    const std::string shown = upper(s).substr(0, static_cast<size_t>(std::max(0, (SCREEN_W - x) / FONT_SMALL_CELL)));
    drawTextAt(screen, shown.c_str(), x, y, font);
}

// A one-pixel outline drawn as four fills, so the w x h area inside it is left as it was.
void frameRect(int x, int y, int w, int h, uint32_t colour) {
    fillRect(screen, x, y, w, 1, colour);
    fillRect(screen, x, y + h - 1, w, 1, colour);
    fillRect(screen, x, y, 1, h, colour);
    fillRect(screen, x + w - 1, y, 1, h, colour);
}

std::string baseName(const std::string& path) {
    // Splits at the last '/' only; a path without one is returned whole.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A level narrower than the screen gives 0, so it never scrolls.
int maxViewX() { return std::max(0, editorLevel.columns * TILE - SCREEN_W); }

void clampView() { editorViewX = std::max(0, std::min(editorViewX, maxViewX())); }

// The cell under the pointer in the view, false when the pointer is elsewhere.
bool cursorCell(int* col, int* row) {
    // There is no cell when the pointer has left the window (-1), when it is over the status lines
    // below PLAYFIELD_H, or when any overlay is shown.
    if (mouseX < 0 || mouseY < 0 || mouseY >= PLAYFIELD_H || overlay != OVERLAY_NONE) return false;
    *col = (editorViewX + mouseX) / TILE;
    *row = mouseY / TILE;
    // Columns past the level's end are visible in grey but count as no cell.
    return *col < editorLevel.columns;
}

int effectiveLevel() {
    // The level number chosen in the source wins; otherwise the number is derived from the file
    // name.
    return editorLevel.choice.level != NO_CHOICE ? editorLevel.choice.level : levelOfFileName(editorPath);
}

LevelChoice effectiveChoice() { return {effectiveLevel(), editorLevel.choice.tune}; }

// Must run after every change to editorLevel or savedText; it compares the whole source text each
// time.
void refresh() {
    editorDirty = editSource(editorLevel) != savedText ? 1 : 0;
    faults = editFaults(editorLevel, roleOfLevel(editorPath));
    clampView();
    const std::string caption = std::string(editorDirty ? "*" : "") + baseName(editorPath) + " - " + CAPTION;
    if (caption != lastCaption) {
        SDL_WM_SetCaption(caption.c_str(), caption.c_str());
        lastCaption = caption;
    }
}

// A command with its undo step: remembered before, forgotten when it changed nothing.
template <typename Command>
void command(Command run) {
    editRemember(&editorHistory, editorLevel);
    if (!run()) editForgetIfSame(&editorHistory, editorLevel);
    refresh();
}

// Makes no undo step of its own: buttonDown remembers the level before a stroke and buttonUp
// forgets that step if nothing changed, so a whole stroke is one step. refresh runs only when
// editPaint reports a change.
void paintAt(int col, int row) {
    const int b = tool == TOOL_ERASE ? BLK_EMPTY : block;
    if (editPaint(&editorLevel, col, row, b)) refresh();
}

void pick(int col, int row) {
    int b = editCell(editorLevel, col, row);
    // The three other door parts map to the top-left one, since the door is placed 2 x 2 from that
    // block, as the cursor frame in drawView shows.
    if (b == BLK_DOOR_TR || b == BLK_DOOR_BL || b == BLK_DOOR_BR) b = BLK_DOOR_TL;
    // Picking an empty cell switches to the erase tool and keeps the chosen block for later
    // painting.
    if (b == BLK_EMPTY) {
        tool = TOOL_ERASE;
        editorMessage = "PICKED: EMPTY (ERASE)";
        return;
    }
    block = b;
    if (tool == TOOL_ERASE) tool = TOOL_PAINT;
    const PaletteEntry* e = paletteEntry(b);
    editorMessage = "PICKED: " + std::to_string(b) + " " + (e != nullptr ? e->name : "");
}

void jumpToFault(int delta) {
    if (faults.empty()) {
        editorMessage = "NO FAULTS";
        return;
    }
    const int n = static_cast<int>(faults.size());
    // The double modulo wraps in both directions and also copes with an index left over from a
    // longer fault list. From the start value -1 with three faults, F3 gives (0 % 3 + 3) % 3 = 0,
    // while F2 gives (-2 % 3 + 3) % 3 = 1.
    faultIndex = ((faultIndex + delta) % n + n) % n;
    const LevelFault& f = faults[static_cast<size_t>(faultIndex)];
    // Centres the fault's column in the view; faults without a cell leave the view where it is.
    if (f.column != NO_CELL) editorViewX = f.column * TILE - SCREEN_W / 2;
    clampView();
    editorMessage = describeFault(f);
}

void cycleName(int delta) {
    const int current = effectiveLevel();
    // Results stay in FIRST_NAMED_LEVEL to FIRST_NAMED_LEVEL + LAST_NAMED_LEVEL - 1. Adding
    // LAST_NAMED_LEVEL keeps a step back from the first name non-negative, so it wraps to the last
    // name.
    const int next = (current - FIRST_NAMED_LEVEL + delta + LAST_NAMED_LEVEL) % LAST_NAMED_LEVEL + FIRST_NAMED_LEVEL;
    // Going through command makes a name change one undo step, and no step when editSetChoice
    // reports no change.
    command([&] { return editSetChoice(&editorLevel, {next, editorLevel.choice.tune}); });
    editorMessage = std::string("NAME: ") + levelName(next);
}

// The tunes in turn: the one of the level's name (no choice), then 0..10.
void cycleTune(int delta) {
    const int count = MUSIC_TITLE_COUNT + 1;
    // Position 0 stands for NO_CHOICE and tune t for position t + 1. Stepping back from NO_CHOICE
    // gives (-1 % count + count) % count = count - 1, which is tune MUSIC_TITLE_COUNT - 1.
    const int at = editorLevel.choice.tune == NO_CHOICE ? 0 : editorLevel.choice.tune + 1;
    const int next = ((at + delta) % count + count) % count;
    const int tune = next == 0 ? NO_CHOICE : next - 1;
    command([&] { return editSetChoice(&editorLevel, {editorLevel.choice.level, tune}); });
    // Shows the tune that will actually play, resolving NO_CHOICE through the level's name.
    editorMessage = std::string("TUNE: ") + tuneTitle(tuneOfChoice(effectiveChoice())) +
                    (tune == NO_CHOICE ? " (THE NAME'S)" : "");
}

std::string replayPath() {
    std::string path = editorPath;
    // "a/b.txt" becomes "a/b.rpl" and "b" becomes "b.rpl"; a bare ".txt" is not stripped, because
    // the size must exceed 4.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0) path.resize(path.size() - 4);
    return path + ".rpl";
}

// ---- Test play ----------------------------------------------------------

std::vector<uint8_t> testBytes;  // the level as the test plays it
std::string testName;
Replay testReplay;               // the last test run from the start; no inputs when there is none
int (*givenFeed)() = nullptr;    // a scripted input feed under the test play
// Filled only by recordedFeed, so only for runs from the start with a scripted feed.
std::vector<uint8_t> fedInputs;  // what it fed, poll by poll

// Scripted input is not recorded by the game's recorder (it records the
// devices); the test run keeps what the script fed instead.
int recordedFeed() {
    const int held = givenFeed();
    // The stored byte is masked with ACT_HELD_MASK, while the game receives the feed's value
    // unmasked.
    fedInputs.push_back(static_cast<uint8_t>(held & ACT_HELD_MASK));
    return held;
}

void runTest(bool fromCursor) {
    int col = 0;
    int row = 0;
    // Without a cell under the pointer, a test from the cursor starts at the top row of the column
    // in the middle of the view.
    if (fromCursor && !cursorCell(&col, &row)) {
        col = (editorViewX + SCREEN_W / 2) / TILE;
        row = 0;
    }
    // levelBytesOverride points into testBytes during the run, so testBytes must live until the
    // override is cleared below.
    testBytes = editBytes(editorLevel);
    // Only faults of the Sound rule prevent a test; the level is played with any other faults.
    for (const LevelFault& f : faults)
        if (f.rule == FaultRule::Sound) {
            editorMessage = "NO TEST: " + describeFault(f);
            return;
        }
    testName = replayNameOfFile(editorPath);
    testReplay.inputs.clear();
    givenFeed = inputFeed;
    fedInputs.clear();
    // Only runs from the start collect what a script feeds; a cursor run keeps the script as it is
    // and has no replay.
    if (givenFeed != nullptr && !fromCursor) inputFeed = recordedFeed;
    levelBytesOverride = &testBytes;
    levelTuneOverride = tuneOfChoice(effectiveChoice());
    recordName = testName.c_str();
    recordPath = "";  // kept for F7, written nowhere by itself
    beginRun(0);
    recordCancel();
    level = effectiveLevel();
    // Moves the start to the pixel position of the chosen cell.
    if (fromCursor) setStart(col * TILE, row * TILE, 1);
    drawEnabled = 1;
    presentEnabled = editorPaced;
    levelStart();
    // Records the state before the first frame, so the replay covers the run from its very
    // beginning.
    if (!fromCursor) recordAfterTurn(TURN_PLAYING);
    int outcome = TEST_LEFT;
    while (true) {
        const int result = frameTurn();
        if (!fromCursor) recordAfterTurn(result);
        if (result != TURN_PLAYING) break;
        // A win is checked before death, so a hero who reaches the exit and dies on the same frame
        // counts as a win.
        if (hero.active && hero.madeIt) {
            outcome = TEST_WON;
            break;
        }
        // Death is checked only after the opening frames, so a hero who is not yet active during
        // the opening is not taken for dead.
        if (frameCount > OPENING_LAST_FRAME + 1 && (hero.dying || !hero.active)) {
            outcome = TEST_DIED;
            break;
        }
        // Pausing, escape or closing the window ends the test as TEST_LEFT.
        if (paused || escape || done) break;
        // A scripted feed that has run out ends the test instead of letting it run on without
        // input.
        if (inputFeed != nullptr && playInputsRunDry()) break;
    }
    const int playFrames = LEVEL_TIME - timeLeft;
    recordFinish();
    // The game's recorder saw no devices under a script, so the replay is built from the bytes the
    // script fed; a run from the cursor with a script leaves testReplay empty, as cleared above.
    if (givenFeed != nullptr) {
        inputFeed = givenFeed;
        if (!fromCursor && replayInit(&testReplay, testName.c_str(), level, testBytes)) {
            // The up-jumps flag mirrors the player's config, which the replay presumably needs to
            // play back the same way.
            testReplay.flags = cfgUp2Jump ? REPLAY_FLAG_UP_JUMPS : 0;
            testReplay.inputs = fedInputs;
        }
    } else {
        testReplay = lastRecording();
    }
    stopLevelMusic();
    // Closing the window during a test closes the editor as well; done is copied before it is
    // reset.
    if (done) closing = 1;
    // Every global the test set is put back, so the editor and the next test start from the
    // editor's own state.
    paused = 0;
    escape = 0;
    done = 0;
    levelBytesOverride = nullptr;
    levelTuneOverride = -1;
    recordName = nullptr;
    recordPath = nullptr;
    drawEnabled = 0;
    presentEnabled = 0;
    editorTestOutcome = outcome;
    char seconds[32];
    // Whole seconds, then tenths. For example, 150 frames give 150 / 60 = 2 and 150 % 60 / 6 = 5,
    // which is "2.5 S".
    std::snprintf(seconds, sizeof seconds, "%d.%d S", playFrames / 60, playFrames % 60 / 6);
    if (outcome == TEST_WON)
        editorMessage = std::string("TEST WON IN ") + seconds + (fromCursor ? "" : " (F7 SAVES THE REPLAY)");
    else if (outcome == TEST_DIED)
        editorMessage = std::string("TEST: ") + (messageString[0] != '\0' ? messageString : "DIED") + " AFTER " + seconds;
    else
        editorMessage = std::string("TEST LEFT AFTER ") + seconds;
    SDL_ShowCursor(SDL_ENABLE);
    lastKey = 0;
    lastKeyTyped = 0;
}

void saveTestReplay() {
    const Replay& replay = testReplay;
    // Empty inputs mean that no test has run from the start since the last run from the cursor, or
    // none at all.
    if (replay.inputs.empty()) {
        editorMessage = "NO TEST RUN FROM THE START TO SAVE";
        return;
    }
    std::string why;
    // The replay goes next to the level source, as the source's name with .rpl.
    if (!replayWrite(replayPath().c_str(), replay, &why)) {
        editorMessage = "CANNOT SAVE THE REPLAY: " + why;
        return;
    }
    editorMessage = "REPLAY SAVED: " + baseName(replayPath());
}

// ---- Drawing ------------------------------------------------------------

void drawCellImage(int b, int x, int y, int phase) {
    // Values outside BLK_EMPTY and BLOCK_IMAGES, both ends excluded, draw nothing.
    if (b <= BLK_EMPTY || b >= BLOCK_IMAGES) return;
    SDL_Surface* image = blocks[b];
    // Each water phase has a left and a right image in wblocks: phases 0 to 3 use indices 0 to 7.
    if (b == BLK_SURFACE_LEFT || b == BLK_SURFACE_RIGHT) image = wblocks[2 * phase + (b - BLK_SURFACE_LEFT)];
    // The mine cycles through three images: at frame 20, (20 >> 3) % 3 = 2 gives BLK_MINE_FRAME +
    // 2.
    if (b == BLK_MINE_FRAME) image = blocks[BLK_MINE_FRAME + (frame >> WATER_SHIFT) % MINE_FRAMES];
    if (image != nullptr) blitImage(image, x, y, screen);
}

// The level as the game shows it: the backdrop at half speed, the blocks
// behind the actors, the actors at their markers, the blocks in front.
void drawView() {
    if (background != nullptr)
        drawLoop(background, editorViewX >> 1);
    else
        fillRect(screen, 0, 0, SCREEN_W, PLAYFIELD_H, DBLUE);
    // A value from 0 to 3 that advances every 8 frames.
    const int phase = (frame >> WATER_SHIFT) & 3;
    const int first = editorViewX / TILE;
    // Three passes over all visible columns draw every back-plane block before any actor and every
    // front-plane block after all of them.
    for (int pass = 0; pass < 3; pass++)
        for (int i = 0; i <= VIEW_COLUMNS; i++) {
            const int col = first + i;
            if (col >= editorLevel.columns) break;
            const int x = col * TILE - editorViewX;
            for (int row = 0; row < MAP_ROWS; row++) {
                // Cells are stored column by column: index col * MAP_ROWS + row.
                const int b = editorLevel.cells[static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row)];
                // Values at or above HIDDEN_SOLID have no image; they show as a purple inner
                // frame, drawn in the front pass only.
                if (b >= HIDDEN_SOLID) {
                    if (pass == 2) frameRect(x + 4, row * TILE + 4, TILE - 8, TILE - 8, PURPLE);
                    continue;
                }
                const CellLook look = cellLook(b);
                if (pass == 0 && blockPlane(look.block) == 0) drawCellImage(look.block, x, row * TILE, phase);
                if (pass == 1) drawCellImage(look.actor, x, row * TILE, phase);
                if (pass == 2 && blockPlane(look.block) == 1) drawCellImage(look.block, x, row * TILE, phase);
            }
        }
    // The level ends here.
    const int end = editorLevel.columns * TILE - editorViewX;
    if (end < SCREEN_W) fillRect(screen, end, 0, SCREEN_W - end, PLAYFIELD_H, DGREY);
    for (const LevelFault& f : faults) {
        if (f.column == NO_CELL) continue;
        const int x = f.column * TILE - editorViewX;
        // Only faults whose column overlaps the view are framed: red for the Sound rule, purple
        // for the others.
        if (x > -TILE && x < SCREEN_W) frameRect(x, f.row * TILE, TILE, TILE, f.rule == FaultRule::Sound ? RED : PURPLE);
    }
    int col = 0;
    int row = 0;
    if (cursorCell(&col, &row)) {
        if (rectAnchorCol >= 0) {
            const int left = std::min(col, rectAnchorCol);
            const int top = std::min(row, rectAnchorRow);
            // The frame covers both corners inclusively: an anchor at (2, 3) and a pointer at (5,
            // 1) give left 2, top 1 and 4 x 3 cells.
            const int w = std::abs(col - rectAnchorCol) + 1;
            const int h = std::abs(row - rectAnchorRow) + 1;
            frameRect(left * TILE - editorViewX, top * TILE, w * TILE, h * TILE, LGREY);
        } else {
            // The door is placed 2 x 2, so the cursor frames two cells by two.
            const int size = block == BLK_DOOR_TL && tool != TOOL_ERASE ? 2 * TILE : TILE;
            frameRect(col * TILE - editorViewX, row * TILE, size, size, LGREY);
        }
    }
}

// The fault that concerns the cell under the pointer, else the first.
const LevelFault* shownFault() {
    int col = 0;
    int row = 0;
    // A fault on the cell under the pointer takes priority over the first one in the list.
    if (cursorCell(&col, &row))
        for (const LevelFault& f : faults)
            if (f.column == col && f.row == row) return &f;
    return faults.empty() ? nullptr : &faults.front();
}

void drawStatus() {
    fillRect(screen, 0, STATUS_Y, SCREEN_W, SCREEN_H - STATUS_Y, BLACK);
    int col = 0;
    int row = 0;
    const bool on = cursorCell(&col, &row);
    std::string line = (editorDirty ? "*" : "") + baseName(editorPath);
    if (on) line += "  COL " + std::to_string(col) + " ROW " + std::to_string(row);
    text(line, 0, STATUS_Y + 2);
    const int rings = editRingCount(editorLevel);
    // Ring counts above MAX_RINGS are flagged on the status line.
    text("RINGS " + std::to_string(rings) + (rings > MAX_RINGS ? " (MAX 99)" : "") + "  LENGTH " +
             std::to_string(editorLevel.columns) + "  FAULTS " + std::to_string(faults.size()),
         0, STATUS_Y + 2 + LINE_H);
    const PaletteEntry* e = paletteEntry(block);
    const std::string what = tool == TOOL_ERASE ? "EMPTY" : std::to_string(block) + " " + (e != nullptr ? e->name : "");
    text(std::string(TOOL_NAMES[tool]) + ": " + what, 0, STATUS_Y + 2 + 2 * LINE_H);
    if (tool != TOOL_ERASE && block > BLK_EMPTY && block < BLOCK_IMAGES)
        blitImage(blocks[block], SCREEN_W - TILE - 2, STATUS_Y + 2, screen);
    const LevelFault* f = shownFault();
    if (f != nullptr) {
        const std::string message = describeFault(*f);
        text(message, 0, STATUS_Y + 2 + 3 * LINE_H);
        // A long fault message continues once on the fifth line; text cuts whatever is longer than
        // that.
        if (message.size() > static_cast<size_t>(LINE_CHARS)) text(message.substr(LINE_CHARS), 0, STATUS_Y + 2 + 4 * LINE_H);
    } else {
        // editorMessage is shown only when the level has no faults; otherwise the fault takes its
        // line.
        const LevelChoice c = effectiveChoice();
        text(std::string("LEVEL ") + std::to_string(c.level) + " " + levelName(c.level) + ", TUNE " +
                 tuneTitle(tuneOfChoice(c)),
             0, STATUS_Y + 2 + 3 * LINE_H);
        text(editorMessage.empty() ? "F1: HELP" : editorMessage, 0, STATUS_Y + 2 + 4 * LINE_H);
    }
}

// The palette over the view: the groups on the left, the blocks of the
// chosen group on the right, the tooltip of the block under the pointer.
const PaletteEntry* paletteAt(int x, int y) {
    if (x < PALETTE_GRID_X || y < PALETTE_TOP) return nullptr;
    // Grid cells are numbered row by row; k counts the entries of the shown group in PALETTE
    // order, the same order drawPalette lays them out.
    const int index = (y - PALETTE_TOP) / TILE * PALETTE_GRID_COLUMNS + (x - PALETTE_GRID_X) / TILE;
    // Without this check, a point right of the last grid column would fall into the next row:
    // column 10 of row 0 would give index 10, which is row 1, column 0.
    if ((x - PALETTE_GRID_X) / TILE >= PALETTE_GRID_COLUMNS) return nullptr;
    int k = 0;
    for (int i = 0; i < PALETTE_SIZE; i++) {
        if (PALETTE[i].group != paletteGroup) continue;
        if (k++ == index) return &PALETTE[i];
    }
    return nullptr;
}

int paletteGroupAt(int x, int y) {
    if (x < 0 || x >= PALETTE_LIST_W || y < PALETTE_TOP) return -1;
    // Rows are PALETTE_ROW_H tall from PALETTE_TOP: y = 34 gives (34 - 4) / 14 = group 2.
    const int g = (y - PALETTE_TOP) / PALETTE_ROW_H;
    return g < PALETTE_GROUPS ? g : -1;
}

void drawPalette() {
    fillRect(screen, 0, 0, SCREEN_W, PLAYFIELD_H, DBLUE);
    for (int g = 0; g < PALETTE_GROUPS; g++) {
        const int y = PALETTE_TOP + g * PALETTE_ROW_H;
        if (g == paletteGroup) fillRect(screen, 0, y - 2, PALETTE_LIST_W, PALETTE_ROW_H - 2, DRED);
        text(PALETTE_GROUP_NAMES[g], 2, y + 1);
    }
    int k = 0;
    for (int i = 0; i < PALETTE_SIZE; i++) {
        if (PALETTE[i].group != paletteGroup) continue;
        const int x = PALETTE_GRID_X + (k % PALETTE_GRID_COLUMNS) * TILE;
        const int y = PALETTE_TOP + (k / PALETTE_GRID_COLUMNS) * TILE;
        fillRect(screen, x, y, TILE, TILE, GREY);
        blitImage(blocks[PALETTE[i].block], x, y, screen);
        // A red frame marks the current block, except while erasing.
        if (PALETTE[i].block == block && tool != TOOL_ERASE) frameRect(x, y, TILE, TILE, RED);
        k++;
    }
    const PaletteEntry* hover = paletteAt(mouseX, mouseY);
    if (hover != nullptr) {
        const std::string tip = upper(std::to_string(hover->block) + " " + hover->name);
        const std::string role = PALETTE_GROUP_NAMES[hover->group];
        const int w = static_cast<int>(std::max(tip.size(), role.size())) * FONT_SMALL_CELL + 4;
        // The tooltip sits right of and below the pointer, moved left to stay within the screen
        // and up to stay above the status lines.
        const int x = std::max(0, std::min(mouseX + 8, SCREEN_W - w));
        const int y = std::min(mouseY + 12, PLAYFIELD_H - 2 * LINE_H - 4);
        fillRect(screen, x, y, w, 2 * LINE_H + 3, BLACK);
        frameRect(x, y, w, 2 * LINE_H + 3, LGREY);
        text(tip, x + 2, y + 2);
        text(role, x + 2, y + 2 + LINE_H);
    }
}

void drawHelp() {
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
    int y = 2;
    for (const char* line : HELP_LINES) {
        text(line, 4, y);
        y += LINE_H - 1;
    }
}

void drawQuitQuestion() {
    fillRect(screen, 16, 64, SCREEN_W - 32, 56, BLACK);
    frameRect(16, 64, SCREEN_W - 32, 56, LGREY);
    text("THE LEVEL HAS UNSAVED CHANGES.", 24, 72);
    text("S: SAVE AND CLOSE   D: DISCARD", 24, 88);
    text("ESCAPE: GO ON EDITING", 24, 104);
}

// ---- Input --------------------------------------------------------------

void setPointer(int x, int y) {
    // In full screen (fscreen set) window coordinates are halved: (400, 300) becomes (200, 150).
    const int scale = fscreen != nullptr ? 2 : 1;
    mouseX = x / scale;
    mouseY = y / scale;
}

void save() {
    std::string why;
    if (editorSave(&why))
        editorMessage = "SAVED " + baseName(editorPath);
    else
        editorMessage = "NOT SAVED: " + why;
}

void requestClose() {
    // A clean level closes at once; unsaved changes lead to the quit question first.
    if (!editorDirty)
        closing = 1;
    else
        overlay = OVERLAY_QUIT;
}

void keyDown(const SDL_keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    // The quit question takes every key. S closes only when the save cleared editorDirty; on
    // failure it returns to editing, with the reason as the message.
    if (overlay == OVERLAY_QUIT) {
        if (key.sym == SDLK_s) {
            save();
            if (!editorDirty) closing = 1;
            overlay = OVERLAY_NONE;
        } else if (key.sym == SDLK_d) {
            closing = 1;
        } else if (key.sym == SDLK_ESCAPE) {
            overlay = OVERLAY_NONE;
        }
        return;
    }
    // Help swallows every other key.
    if (overlay == OVERLAY_HELP) {
        if (key.sym == SDLK_F1 || key.sym == SDLK_ESCAPE) overlay = OVERLAY_NONE;
        return;
    }
    int col = 0;
    int row = 0;
    const bool on = cursorCell(&col, &row);
    // Ctrl combinations are handled apart from the switch, so Ctrl with a tool or scroll key does
    // nothing.
    if (ctrl) {
        if (key.sym == SDLK_s) save();
        if (key.sym == SDLK_q) requestClose();
        if ((key.sym == SDLK_z && !shift) && editUndo(&editorHistory, &editorLevel)) refresh();
        if ((key.sym == SDLK_y || (key.sym == SDLK_z && shift)) && editRedo(&editorHistory, &editorLevel)) refresh();
        return;
    }
    switch (key.sym) {
    case SDLK_F1: overlay = OVERLAY_HELP; break;
    case SDLK_TAB: overlay = overlay == OVERLAY_PALETTE ? OVERLAY_NONE : OVERLAY_PALETTE; break;
    case SDLK_ESCAPE: overlay = OVERLAY_NONE; break;
    // Every scroll below is bounded afterwards by clampView.
    case SDLK_LEFT: editorViewX -= shift ? SCREEN_W : TILE; break;
    case SDLK_RIGHT: editorViewX += shift ? SCREEN_W : TILE; break;
    case SDLK_PAGEUP: editorViewX -= SCREEN_W; break;
    case SDLK_PAGEDOWN: editorViewX += SCREEN_W; break;
    case SDLK_HOME: editorViewX = 0; break;
    case SDLK_END: editorViewX = maxViewX(); break;
    case SDLK_p: tool = TOOL_PAINT; break;
    case SDLK_r: tool = TOOL_RECT; break;
    case SDLK_e: tool = TOOL_ERASE; break;
    case SDLK_n: cycleName(shift ? -1 : 1); break;
    case SDLK_t: cycleTune(shift ? -1 : 1); break;
    case SDLK_F2: jumpToFault(-1); break;
    case SDLK_F3: jumpToFault(1); break;
    case SDLK_F5: testRequest = 1; break;
    case SDLK_F6: testRequest = 2; break;
    case SDLK_F7: saveTestReplay(); break;
    case SDLK_INSERT:
        // Insert and Delete act on the column under the pointer and do nothing when there is no
        // cell there.
        if (on) command([&] { return editInsertColumn(&editorLevel, col); });
        break;
    case SDLK_DELETE:
        if (on) command([&] { return editDeleteColumn(&editorLevel, col); });
        break;
    default: break;
    }
    clampView();
}

void buttonDown(const SDL_MouseButtonEvent& b) {
    setPointer(b.x, b.y);
    // The wheel scrolls by two columns whatever overlay is shown.
    if (b.button == SDL_BUTTON_WHEELUP || b.button == SDL_BUTTON_WHEELDOWN) {
        editorViewX += (b.button == SDL_BUTTON_WHEELUP ? -1 : 1) * WHEEL_COLUMNS * TILE;
        clampView();
        return;
    }
    if (overlay == OVERLAY_PALETTE) {
        const PaletteEntry* e = paletteAt(mouseX, mouseY);
        const int g = paletteGroupAt(mouseX, mouseY);
        // A click in the group list switches groups; only a left click on a block chooses it and
        // closes the palette.
        if (g >= 0) paletteGroup = g;
        if (e != nullptr && b.button == SDL_BUTTON_LEFT) {
            block = e->block;
            if (tool == TOOL_ERASE) tool = TOOL_PAINT;
            overlay = OVERLAY_NONE;
            editorMessage = std::string("BLOCK: ") + std::to_string(e->block) + " " + e->name;
        }
        return;
    }
    // Help and the quit question ignore clicks.
    if (overlay != OVERLAY_NONE) return;
    if (b.button == SDL_BUTTON_MIDDLE) {
        dragging = 1;
        dragFromX = mouseX;
        dragFromView = editorViewX;
        return;
    }
    int col = 0;
    int row = 0;
    if (!cursorCell(&col, &row)) return;
    if (b.button == SDL_BUTTON_RIGHT) {
        pick(col, row);
        return;
    }
    if (b.button != SDL_BUTTON_LEFT) return;
    // The rectangle tool only records the anchor here; the fill happens when the button is
    // released.
    if (tool == TOOL_RECT) {
        rectAnchorCol = col;
        rectAnchorRow = row;
        return;
    }
    // Remembering before the first cell makes the stroke one undo step.
    editRemember(&editorHistory, editorLevel);
    painting = 1;
    paintAt(col, row);
}

void buttonUp(const SDL_MouseButtonEvent& b) {
    setPointer(b.x, b.y);
    if (b.button == SDL_BUTTON_MIDDLE) dragging = 0;
    if (b.button != SDL_BUTTON_LEFT) return;
    if (painting) {
        painting = 0;
        // A stroke that changed nothing leaves no undo step.
        editForgetIfSame(&editorHistory, editorLevel);
        refresh();
    }
    if (rectAnchorCol >= 0) {
        int col = 0;
        int row = 0;
        // The rectangle is filled only when the button is released over a cell; otherwise it is
        // cancelled by the reset below.
        if (cursorCell(&col, &row)) {
            const int anchorCol = rectAnchorCol;
            const int anchorRow = rectAnchorRow;
            command([&] { return editFill(&editorLevel, anchorCol, anchorRow, col, row, block); });
        }
        rectAnchorCol = -1;
        rectAnchorRow = -1;
    }
}

void motion(const SDL_MouseMotionEvent& m) {
    setPointer(m.x, m.y);
    if (dragging) {
        // The view moves against the pointer: dragging from x 100 to 60 with the view at 200 gives
        // 240.
        editorViewX = dragFromView - (mouseX - dragFromX);
        clampView();
    }
    int col = 0;
    int row = 0;
    // A stroke paints the cell under each motion event while the left button is held.
    if (painting && cursorCell(&col, &row)) paintAt(col, row);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: requestClose(); break;
    case SDL_KEYDOWN: keyDown(e.key.keysym); break;
    case SDL_MOUSEBUTTONDOWN: buttonDown(e.button); break;
    case SDL_MOUSEBUTTONUP: buttonUp(e.button); break;
    case SDL_MOUSEMOTION: motion(e.motion); break;
    case SDL_ACTIVEEVENT:
        // When mouse focus is lost the pointer counts as outside, so cursorCell reports no cell
        // and the frame disappears.
        if ((e.active.state & SDL_APPMOUSEFOCUS) != 0 && e.active.gain == 0) mouseX = mouseY = -1;
        break;
    default: break;
    }
}

bool readWhole(const std::string& path, std::string* out, bool* missing) {
    *missing = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened counts as missing and as success, with *out left as it was.
    if (f == nullptr) {
        *missing = true;
        return true;
    }
    out->clear();
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
    // The result is false only on a read error; a partial read that reached the end counts as
    // success.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

}  // namespace

// editorMain calls this after openArchives and loadConfig, since the legend comes from the maps
// archive.
bool editorPrepare(std::string* why) {
    initStuff();
    if (background == nullptr) background = loadGFX("back", 0, 0, 0, 0);
    int size = 0;
    unsigned char* data = loadRGAFile(RGA_MAPS, SHARED_LEGEND, "txt", &size);
    if (data == nullptr) {
        *why = "the maps archive holds no shared legend";
        return false;
    }
    const std::string legendText(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    std::free(data);
    // The legend is reset before parsing, so parseLegend starts from an empty one.
    sharedLegend = emptyLegend();
    if (!parseLegend(legendText, &sharedLegend, why)) return false;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_EVERY);
    return true;
}

bool editorOpenFile(const std::string& path, std::string* why) {
    std::string text;
    bool missing = false;
    if (!readWhole(path, &text, &missing)) {
        *why = "cannot read the file";
        return false;
    }
    EditLevel opened;
    // The level is parsed into a local, so a failure leaves the current level and path untouched;
    // a missing file arrives here as empty text.
    if (!editOpen(text, sharedLegend, &opened, why)) return false;
    editorLevel = std::move(opened);
    // A new file starts with no undo history.
    editorHistory = EditHistory{};
    editorPath = path;
    savedText = text;
    editorViewX = 0;
    overlay = OVERLAY_NONE;
    closing = 0;
    editorTestOutcome = TEST_NONE;
    editorMessage = missing || text.empty() ? "A NEW LEVEL. F1: HELP" : "F1: HELP";
    // Clearing the caption makes refresh set it for the new file.
    lastCaption.clear();
    refresh();
    return true;
}

bool editorSave(std::string* why) {
    const std::string text = editSource(editorLevel);
    int warned = 0;
    // writeUserFile returns 0 on failure; warned starts at 0 for each save.
    if (writeUserFile(editorPath.c_str(), text.data(), text.size(), &warned) == 0) {
        *why = "cannot write " + editorPath;
        return false;
    }
    // Updating savedText before refresh is what clears the dirty flag and the '*' in the caption.
    savedText = text;
    refresh();
    return true;
}

void editorDrawFrame() {
    // Help replaces the whole screen, status lines included, while the quit question is drawn over
    // the view and status.
    if (overlay == OVERLAY_HELP) {
        drawHelp();
        return;
    }
    if (overlay == OVERLAY_PALETTE)
        drawPalette();
    else
        drawView();
    drawStatus();
    if (overlay == OVERLAY_QUIT) drawQuitQuestion();
}

int editorLoop() {
    closing = 0;
    if (editorPaced) initFPS();
    while (!closing) {
        SDL_Event e;
        while (!closing && testRequest == 0 && SDL_PollEvent(&e)) handle(e);
        if (testRequest != 0) {
            const int from = testRequest;
            testRequest = 0;
            runTest(from == 2);
            // The frame timer restarts after a test, so the time the test took does not count
            // against the next frame.
            if (editorPaced) initFPS();
            continue;
        }
        if (closing) break;
        editorDrawFrame();
        frame++;
        if (editorPaced) {
            flipScreen();
            controlFPS();
        } else if (!SDL_PollEvent(nullptr)) {
            break;  // unpaced, the loop serves the events queued before it and ends
        }
    }
    return 0;
}

int editorMain(int argc, char** argv) {
    getConfigFolder();
    const char* path = nullptr;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        // Scaling options may repeat; the last one wins.
        if (a == "-x2") ScalingMethod = 1;
        else if (a == "-s2x") ScalingMethod = 2;
        else if (a == "-sl2") ScalingMethod = 3;
        else if (a == "-bl2") ScalingMethod = 4;
        else if (a == "-aa") ScalingMethod = 5;
        else if (a == "-h" || a == "--help") {
            std::printf("usage: kwelt3-edit [-x2|-s2x|-sl2|-bl2|-aa] [FILE.txt]\n"
                        "Edits the level source FILE.txt (a new level when it does not exist);\n"
                        "F1 in the editor lists every key and mouse action.\n");
            return 0;
        } else if (!a.empty() && a[0] != '-') path = argv[i];
    }
    const std::string file = path != nullptr ? path : "new-level.txt";
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error("Unable to init SDL", SDL_GetError());
    findDataFolder();
    if (SDL_Surface* icon = windowIcon(BLK_HERO_FACE)) {
        SDL_WM_SetIcon(icon, nullptr);  // before the window exists, as the game does
        SDL_FreeSurface(icon);
    }
    screen = gfxSetVideoMode();
    if (screen == nullptr) error("Unable to set video mode", SDL_GetError());
    gfxInitColors();
    gfxPrepareBlackScreen();
    // The joystick is optional and a failure is ignored, while an audio failure is fatal through
    // error.
    if (SDL_Init(SDL_INIT_JOYSTICK) == 0) {
        joystick = SDL_NumJoysticks() >= 1 ? SDL_JoystickOpen(0) : nullptr;
        SDL_JoystickEventState(SDL_ENABLE);
    }
    if (SDL_Init(SDL_INIT_AUDIO) == -1) error("SDL_Init", SDL_GetError());
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) error("Mix_OpenAudio", SDL_GetError());
    Mix_AllocateChannels(16);
    openArchives();
    loadSpriteFont();
    resetDefaultControls();
    loadConfig();  // the player's bindings and pad, as in the game
    // The volumes read from the config are converted for the mixer and applied before the editor
    // starts.
    _mus_volume_ = volumeToMixer(_mus_volume_100_);
    _sfx_volume_ = volumeToMixer(_sfx_volume_100_);
    Mix_Volume(-1, _sfx_volume_);
    MP_VolumeMusic(_mus_volume_);
    std::string why;
    if (!editorPrepare(&why)) {
        std::fprintf(stderr, "kwelt3-edit: %s\n", why.c_str());
        // exitGame runs on every failure after setup, so SDL and audio are shut down there too.
        exitGame();
        return 1;
    }
    if (!editorOpenFile(file, &why)) {
        std::fprintf(stderr, "kwelt3-edit: %s: %s\n", file.c_str(), why.c_str());
        exitGame();
        return 1;
    }
    editorLoop();
    return exitGame();
}
