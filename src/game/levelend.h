// The ends of an attempt other than a restart: game over with its continue
// prompt, the tally of a won level with its time and life bonuses, and the
// end of the game after the tenth level. Each runs its own short frame loops
// on the frozen scene and leaves the state for the next level start, which
// the level loop then makes (key-release wait, quit check, level start).
#pragma once

struct Figure;

constexpr int TALLY_FIRST_FRAME = 192;    // frame count of the tally's first frame
constexpr int TALLY_LAST_FRAME = 551;     // and of its last: 360 frames in all
constexpr int TIME_BONUS_FRAME = 282;     // the whole seconds left are added
constexpr int LIFE_BONUS_FRAME = 342;     // the lives left are added
constexpr int EXTRA_LIFE_FRAME = 492;     // a life, when a bonus reached a new hundred
constexpr int LAST_LEVEL = 10;            // winning it ends the game
constexpr int CONTINUE_SPLIT_X = 160;     // a click left of this answers yes to "CONTINUE?"

// The tally: the congratulations, the time and life bonuses, the next level
// or the end of the game, and the saved progress (neither in a game of one
// level, oneLevelGame). The hero is taken out of play. Keys cannot shorten
// it; a quit request lets it finish at once.
void levelEnd(Figure* hero);
// The last life was lost: "GAME OVER!" until start, pause or jump is
// released, the hiscore entry, then "CONTINUE?": yes plays the same level
// again with a fresh score and six lives, no returns to the title (on the
// hiscore table when an entry was made). A quit request ends each wait and
// stays set, so the run ends after the new entry is stored. A game of one
// level (oneLevelGame) ends after "GAME OVER!", without entry or prompt.
void gameOver(Figure* hero);
// The end of the game: the closing story (a quit request during it is
// dropped), the hiscore entry, then the title (on the table when an entry was
// made). Also the way "CONTINUE" with all ten levels done ends.
void endOfGame();
