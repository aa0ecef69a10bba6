// The states of the game flow around play that the level loop hands over to:
// the title's turn and its credits scroller, the pause menu and the quit
// confirmation, game over, the end of a won level and of the game, the story
// pictures, the hiscore entry and the saved progress. The level loop (game.cpp)
// calls each of them at its one place in the frame turn.
//
// The title's turn is titlemenu.cpp, the pause menu and the quit confirmation
// pausemenu.cpp.
#pragma once

struct Figure;

// The title's turn after the world update (hero out of play on level 0):
// scrolls the title map, then handles the prompt and menu input. Returns a
// TURN_ value of game.h: TURN_NEW_GAME when a game was started (the level
// start has happened), TURN_QUIT when run must return, else TURN_PLAYING.
int titleTurn(Figure* hero);
// After the title frame was drawn: with workflow >= 0 the credits scroller
// advances; with a negative workflow the screen of that state draws its
// overlay on the unpresented scene and presents it (when `present`).
void titleAfterDraw(int frame, int present);
// A quit request on the title. Returns 1 when run must return; 0 when the
// title was restarted instead (from the hiscore table or the options).
int titleQuit();

// The pause menu's turn, in place of the world update while paused.
void pauseTurn(Figure* hero);
// Runs after a level frame was drawn while escape is set: asks whether to
// quit. Yes leaves escape set (the game is abandoned next turn); no clears
// escape and done.
void quitConfirm(Figure* hero);

// Game over, the level end and the end of the game are levelend.h; the saved
// progress is progress.h; the hiscore table's turn and drawing are scores.h.
