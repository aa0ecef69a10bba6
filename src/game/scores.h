// The hiscore screens: the name entry after a game whose score beats the
// tenth place, spelled with the directions and buttons alone, and the table
// shown on the title with the new entry blinking. Game over and the end of
// the game call checkHiscore; the title calls the table's turn and drawing
// while workflow is WORKFLOW_HISCORES.
#pragma once

constexpr int WORKFLOW_HISCORES = -3;      // title state: the hiscore table is shown
constexpr int WORKFLOW_MENU_HISCORES = 3;  // title menu with "HISCORES" highlighted
constexpr int ENTRY_DELAY = 10;            // frames without polling after an accepted change
constexpr int ENTRY_TITLE_Y = 96;          // pixels, "ENTER YOUR NAME:" (big font)
constexpr int ENTRY_NAME_Y = 136;          // pixels, the name being spelled
constexpr int ENTRY_CURSOR_Y = 148;        // pixels, the dash under the current position
constexpr int TABLE_TITLE_Y = 16;          // pixels, "HISCORES"
constexpr int TABLE_FIRST_ROW_Y = 48;      // pixels, place 0; each place 18 lower
constexpr int TABLE_ROW_STEP = 18;
constexpr int TABLE_NAME_X = 48;           // pixels, left of the names
constexpr int TABLE_SCORE_X = 192;         // pixels, left of the five-digit scores

// -1 when `score` does not beat place 9 (nothing is shown); otherwise the
// name entry, then the entry stored and saved, and its place 0..9. Sets
// hsRank to -1 on entry; the caller stores the result there. A quit request
// finishes the entry with the name as it stands.
int checkHiscore();

// The table's input on the title: a released start, pause or jump, or a
// click, closes it (workflow WORKFLOW_MENU_HISCORES, hsRank -1) and consumes
// the click. Returns 1 when it closed.
int hiscoreTableTurn();
// The table over the unpresented title scene: darkened playfield, the title,
// ten rows, the row of hsRank left out while bit 5 of `frame` is set.
void drawHiscoreTable(int frame);
// The y of place i's row.
constexpr int tableRowY(int place) { return TABLE_FIRST_ROW_Y + TABLE_ROW_STEP * place; }
