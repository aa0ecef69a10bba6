// The title's own turn on level 0: the scrolling scenery, the "PRESS START"
// prompt, the five-item menu by keys, pad and mouse with what each item
// starts, the credits scroller, and the quit request on the title. The level
// loop calls titleTurn, titleAfterDraw and titleQuit (declared in flow.h);
// the options menu and the hiscore table run inside this turn.
#pragma once

struct Figure;

constexpr int WORKFLOW_PROMPT = 0;         // title state: "PRESS START" blinks
constexpr int TITLE_NEW_GAME = 1;          // menu items, the values of workflow
constexpr int TITLE_CONTINUE = 2;
constexpr int TITLE_HISCORES = 3;
constexpr int TITLE_OPTIONS = 4;
constexpr int TITLE_EXIT = 5;
constexpr int TITLE_ITEM_COUNT = 5;
constexpr int FIRST_LEVEL = 1;
constexpr int FINAL_LEVEL = 10;            // "CONTINUE" past it goes to the end of the game
constexpr int SCROLLER_STEP_FRAMES = 16;   // frames per character of the credits scroller

// The prompt's turn: a click opens the menu on "NEW GAME"; start, pause or
// jump opens it on "CONTINUE" when progress is saved, else "NEW GAME";
// a direction opens it on the first or the last item.
int promptTurn(Figure* hero);
// The menu's turn: clicks, moving the highlight, confirming an item.
int menuTurn(Figure* hero);
// What the highlighted item (workflow) does when confirmed. Returns a TURN_
// value of game.h.
int confirmTitleItem(Figure* hero);
// A game starts at `first` (1 for a new game): the story, then the level, or
// back to the title when the player quit during the story.
int beginGame(int first);
