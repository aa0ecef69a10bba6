/*
 * Runs the name entry for a new hiscore and the input and drawing of the hiscore table.
 * checkHiscore returns at once unless the score beats the last place. Otherwise it loops one frame
 * at a time, stepping the letter under the cursor or moving the cursor on polled keys and
 * redrawing. It stops on start, on a quit request or on a forward move from the last position,
 * then hands the name to saveHiscores. The table's turn and drawing use hsRank to pick the
 * blinking row.
 */
#include "game/scores.h"

#include <cstdio>
#include <cstring>

#include "app/fpshelper.h"
#include "app/i18n.h"
#include "game/game.h"
#include "game/scene.h"
#include "game/state.h"
#include "game/story.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"

namespace {

constexpr int MSG_ENTER_NAME = 58;
constexpr int MSG_HISCORES = 21;
constexpr int LAST_POSITION = HISCORE_NAME_LEN - 1;  // 7
constexpr char UNREACHED = '.';                      // a position the cursor never reached
constexpr char CURSOR = '-';
// Any of these moves the cursor one position on; left moves it back.
constexpr int FORWARD = ACT_RIGHT | ACT_JUMP | ACT_PAUSE;

const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

// The name's characters run A..Z, then a space, then A again.
char stepForward(char c) {
    if (c == 'Z') return ' ';
    if (c == ' ') return 'A';
    // Any other character, such as an unreached '.', becomes 'A'; e.g. 'C' gives 'D'.
    return c >= 'A' && c < 'Z' ? static_cast<char>(c + 1) : 'A';
}
char stepBack(char c) {
    if (c == 'A') return ' ';
    if (c == ' ') return 'Z';
    return c > 'A' && c <= 'Z' ? static_cast<char>(c - 1) : 'A';
}

// name holds the letters; cursor is a line of the same width with the dash under position pos,
// 0..LAST_POSITION.
struct Entry {
    char name[HISCORE_NAME_LEN + 1];
    char cursor[HISCORE_NAME_LEN + 1];
    int pos;
};

// A position reached for the first time shows 'A' instead of '.', while one already visited keeps
// its letter.
void moveTo(Entry* e, int q) {
    e->cursor[e->pos] = ' ';
    e->pos = q;
    e->cursor[q] = CURSOR;
    if (e->name[q] == UNREACHED) e->name[q] = 'A';
}

void drawEntry(const Entry& e) {
    if (!drawEnabled || skipFrame || screen == nullptr) return;
    drawScreen(-1, &hero, 0);  // the still scene, without the hero or playfield texts
    darken();
    drawTextCenterAt(screen, message(MSG_ENTER_NAME), ENTRY_TITLE_Y, fontbig);
    drawTextCenterAt(screen, e.name, ENTRY_NAME_Y, fontbig);
    drawTextCenterAt(screen, e.cursor, ENTRY_CURSOR_Y, fontbig);
    if (presentEnabled) flipScreen();
}

// Waits for start to be let go, so that the press that ended the entry does
// nothing more.
void startReleaseWait() {
    while (space && !escape) idlePoll();
}

}  // namespace

int checkHiscore() {
    hsRank = -1;
    // A score equal to the last place's does not enter the table.
    if (hiscores[HISCORE_PLACES - 1].score >= score) return -1;
    Entry e = {"A.......", "-       ", 0};
    static_assert(sizeof e.name == HISCORE_NAME_LEN + 1, "the name holds eight characters");
    if (presentEnabled) initFPS();
    int delay = 0;
    bool full = false;
    // If start is already held on arrival, no key is read and the name is cut to its first
    // character, "A".
    if (!space) {
        for (;;) {
            // After an accepted change the next 10 frames only redraw, so a held key steps once
            // every 11 frames.
            if (delay > 0) {
                delay--;
            } else {
                checkKey(level, 0);
                const int k = lastKey;
                if (escape) break;
                if (k & ACT_DOWN) {
                    e.name[e.pos] = stepBack(e.name[e.pos]);
                    delay = ENTRY_DELAY;
                } else if (k & ACT_UP) {
                    e.name[e.pos] = stepForward(e.name[e.pos]);
                    delay = ENTRY_DELAY;
                } else if (e.pos == 0) {
                    if (k & FORWARD) {
                        moveTo(&e, 1);
                        delay = ENTRY_DELAY;
                    }
                } else if (k & ACT_LEFT) {
                    // Moving back leaves the letters in place; those after the cursor are dropped
                    // at the end unless it returns to them.
                    e.cursor[e.pos] = ' ';
                    e.pos--;
                    e.cursor[e.pos] = CURSOR;
                    delay = ENTRY_DELAY;
                } else if (k & FORWARD) {
                    if (e.pos == LAST_POSITION) {
                        full = true;
                        break;
                    }
                    moveTo(&e, e.pos + 1);
                    delay = ENTRY_DELAY;
                }
            }
            drawEntry(e);
            if (presentEnabled) controlFPS();
            if (space) break;
        }
    }
    startReleaseWait();
    // E.g. with the cursor at 3 the terminator goes to index 4 and four characters stay; a full
    // name already ends at index 8 from the initializer.
    if (!full) e.name[e.pos + 1] = '\0';  // positions after the cursor are dropped
    return saveHiscores(score, e.name);
}

int hiscoreTableTurn() {
    if (!confirmTyped(lastKeyTyped) && lastMouse == 0) return 0;
    workflow = WORKFLOW_MENU_HISCORES;
    hsRank = -1;
    // The click that closes the table is spent here, so the menu it returns
    // to does not also take it.
    lastMouse = 0;
    lastmx = -1;
    lastmy = -1;
    return 1;
}

void drawHiscoreTable(int frame) {
    if (screen == nullptr) return;
    darken();
    drawTextCenterAt(screen, message(MSG_HISCORES), TABLE_TITLE_Y, fontbig);
    for (int i = 0; i < HISCORE_PLACES; i++) {
        // The new entry's row is skipped on frames blinkVisible rejects, which makes it blink.
        if (i == hsRank && !blinkVisible(frame)) continue;
        const Hiscore& h = hiscores[i];
        drawTextNAt(screen, h.name, static_cast<int>(strnlen(h.name, HISCORE_NAME_LEN)), TABLE_NAME_X, tableRowY(i),
                    fontbig);
        char digits[NUMBER_BUFFER];
        std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(h.score));
        drawTextAt(screen, digits, TABLE_SCORE_X, tableRowY(i), fontbig);
    }
}
