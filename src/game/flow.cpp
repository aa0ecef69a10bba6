// Stand-ins for the states around play that are not built yet, enough to play
// a game from the title through the levels and back. Each function is
// replaced whole by the screen that owns it (game over and level end); the
// level loop's calls stay as they are.
#include "game/flow.h"

#include "audio/sound.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/state.h"
#include "input/keyhelper.h"

namespace {

constexpr int LAST_LEVEL = 10;

// The new-game reset shared by game over and the end of the game: back to
// the title with a fresh score and six lives.
void backToTitle() {
    initVars0(-1);
    escape = 0;
    done = 0;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
}

}  // namespace

// Stand-in: no game-over screen, continue prompt or hiscore entry yet.
void gameOver(Figure*) { backToTitle(); }

// Stand-in: no tally, bonuses, saved progress or ending yet.
void levelEnd(Figure* hero) {
    playSFX(SFX_JIPIE);
    hero->active = 0;
    level += 1;
    if (level > LAST_LEVEL) backToTitle();
}
