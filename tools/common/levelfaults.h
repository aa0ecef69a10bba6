// Every fault of a level file, each with the cell it stands on: the checks
// that refuse a level outright (the game could not load or finish it) and the
// fairness rules read from the map alone (ring limit, nothing taken or woken
// that would leave a square of sky). mapc, the level editor and the tests
// share this list; checkLevel reports its first refusal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/levelcompile.h"

// Whether the fairness rules refuse a level (true) or only warn (false). Every
// shipped level passes them, so they refuse like the rest; false lets a level
// under repair build with warnings.
constexpr bool FAIRNESS_RULES_REFUSE = true;

constexpr int MAX_RINGS = 99;    // rings a level may hold; the ring counter shows two digits
constexpr int NO_CELL = -1;      // column and row of a fault that belongs to no one cell

// Which rule a fault breaks: the checks that keep a level loadable and
// finishable, or a fairness rule.
enum class FaultRule {
    Sound,      // always refused
    Fairness,   // refused only when FAIRNESS_RULES_REFUSE is set
};

struct LevelFault {
    int column;           // 0..columns-1, NO_CELL for a fault of the whole level
    int row;              // 0..11, NO_CELL with column
    FaultRule rule;
    std::string message;  // the fault, without its place
};

// Every fault of the level file, in the order of the checks (file, width,
// cells column by column, door, platforms, start, restarts, rings, taken or
// woken cells) and within one check from left to right, top to bottom. A file
// too short for its header yields that one fault. Empty when the level is sound.
std::vector<LevelFault> listLevelFaults(const std::vector<uint8_t>& file, LevelRole role);

// True when the fault stops a level from being built: always for the sound
// checks, for the fairness rules only when FAIRNESS_RULES_REFUSE is set.
bool faultRefuses(const LevelFault& fault);

// "column C, row R: message", or the message alone for a fault of the whole level.
std::string describeFault(const LevelFault& fault);

// The name of the taken or woken block b ("ring", "Masky", ...), or nullptr
// when b is none of those.
const char* takenBlockName(int b);
