// The checks every level must pass before it goes into the maps archive, on
// top of the level sources of the game (store/levelsource.h: legend and
// compilation). Used by the map compiler, the map viewer and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/levelsource.h"

// What a level is for, which decides the start-marker rule.
enum class LevelRole {
    Title,   // the scenery behind the title menu: no hero, so no start marker
    Played,  // a level the hero plays: at least one start marker
};

// Checks the bytes of a level file: complete, at least 21 columns, exactly one
// door with room for its 2 x 2 cells 27 28 / 47 48, start markers as the role
// requires, no cell without an image (241..255), at most 64 platforms, every
// restart loadable, and the fairness rules when they refuse (levelfaults.h).
// Returns an empty string when the level may be built, else its first
// refusing fault with the cell it stands on.
std::string checkLevel(const std::vector<uint8_t>& file, LevelRole role);

// The role of a level by its file name: "kwelt300" (any folder or extension)
// is the title scenery, every other name a played level.
LevelRole roleOfLevel(const std::string& path);
