// Fixture levels for the actor tests: a level drawn as twelve rows of legend
// characters (assets/maps/legend.txt) becomes the test map "maps/test.bin" in
// the working folder and is loaded as the level loop would load a fresh level.
#pragma once

#include <string>
#include <vector>

#include "common/levelcompile.h"
#include "game/hero.h"

// Compiles the twelve rows (top first; rows shorter than 21 columns are
// padded with empty cells), writes maps/test.bin and loads it with the actor
// tables emptied, no checkpoint and the default start. Reports a failure
// through GoogleTest and returns false when the rows do not compile.
bool loadTextMap(const std::vector<std::string>& rows);

// A hero record the actors see: standing (or falling at `vy`) with its
// top-left at (x, y), on no platform.
Figure heroAt(int x, int y, int vy);

// A hero record out of play (not active), as during the opening.
Figure absentHero();

// The whole file at `path` as text; reports a failure through GoogleTest when
// it cannot be read.
std::string fileText(const std::string& path);

// The shared legend of the level sources, assets/maps/legend.txt.
Legend sharedLegend();
