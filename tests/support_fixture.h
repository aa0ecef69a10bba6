// Level fixtures of the hero and animation tests: small maps in the level
// text format under tests/fixtures/, one per mechanic, loaded as played
// levels with the game state of a fresh attempt.
#pragma once

#include <string>

#include "game/hero.h"

// Compiles tests/fixtures/NAME.txt with the shared legend, loads it, resets
// the scoring and movement state a level start resets (score 0, 6 lives,
// coasting and push counters clear, no checkpoint), drops the hero onto the
// ground below the start marker and forgets the sounds heard so far.
void loadFixture(const std::string& name, Figure* hero);
// The live map cell at (col, row), and its base layer; 0 outside the map.
int liveAt(int col, int row);
int baseAt(int col, int row);
