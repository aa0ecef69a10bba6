#include "common/levelfaults.h"

#include <array>

#include "game/defines.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"

namespace {

// A cell that the hero takes or wakes, and that then becomes empty, showing
// the sky backdrop wherever it stood. The Acid fish is not one: it leaves water.
struct TakenBlock {
    int block;
    const char* name;
    const char* verb;  // what the hero does to it
};
constexpr std::array<TakenBlock, 9> TAKEN_BLOCKS = {{
    {BLK_RING, "ring", "taking"},
    {BLK_FOOD, "food", "taking"},
    {BLK_EXTRA_LIFE, "extra life", "taking"},
    {BLK_FLAG_LOWERED, "checkpoint flag", "raising"},
    {BLK_MASKY, "Masky", "waking"},
    {BLK_BEETLE, "Beetle", "waking"},
    {BLK_WINGEDEYE, "Winged eye", "waking"},
    {BLK_SKULL, "Skull", "waking"},
    {BLK_SKULL_ALT, "Skull", "waking"},
}};

const TakenBlock* takenBlock(int b) {
    for (const TakenBlock& t : TAKEN_BLOCKS)
        if (t.block == b) return &t;
    return nullptr;
}

bool isWater(int b) { return b == BLK_WATER || b == BLK_SURFACE_LEFT || b == BLK_SURFACE_RIGHT; }

bool isStartMarker(int b) {
    return (b >= BLK_HERO_WALK_RIGHT && b <= BLK_HERO_WALK_LEFT + 3) || b == BLK_HERO_STAND_RIGHT ||
           b == BLK_HERO_STAND_LEFT || b == BLK_HERO_FACE;
}

// The cells of a checked file; cells outside the map read as HIDDEN_SOLID,
// which is neither empty nor water.
struct Cells {
    const std::vector<uint8_t>& file;
    long columns;
    int at(long col, long row) const {
        if (col < 0 || col >= columns || row < 0 || row >= MAP_ROWS) return HIDDEN_SOLID;
        return file[2 + static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row)];
    }
};

LevelFault sound(long col, long row, std::string message) {
    return {static_cast<int>(col), static_cast<int>(row), FaultRule::Sound, std::move(message)};
}

LevelFault fair(long col, long row, std::string message) {
    return {static_cast<int>(col), static_cast<int>(row), FaultRule::Fairness, std::move(message)};
}

// The loader counts the rings at or right of the column before the restart
// point, and it stops looking at cells once it has recorded the last moving
// platform its table holds. A ring it counts with no door seen before that
// point is fatal, so a map must not allow that on any restart: the fresh
// start (the last start marker, or the default when there is none) or any
// checkpoint flag, since a death after raising it restarts there.
void checkRestarts(const Cells& cells, LevelRole role, std::vector<LevelFault>* faults) {
    long fresh = DEFAULT_START_X;
    long earliest = -1;  // the leftmost restart column, -1 before the first
    for (long col = 0; col < cells.columns; col++)
        for (long row = 0; row < MAP_ROWS; row++) {
            const int b = cells.at(col, row);
            if (isStartMarker(b) && !(role == LevelRole::Title && b == BLK_HERO_FACE)) fresh = col * TILE;
            if (b == BLK_FLAG_LOWERED && earliest < 0) earliest = col;
        }
    long restart = fresh / TILE;
    if (earliest >= 0 && earliest < restart) restart = earliest;

    int platformCount = 0;
    bool doorSeen = false;
    long ringCol = -1;
    long ringRow = -1;
    for (long col = 0; col < cells.columns && platformCount < MAX_PLATFORMS; col++)
        for (long row = 0; row < MAP_ROWS && platformCount < MAX_PLATFORMS; row++) {
            const int b = cells.at(col, row);
            if (b == BLK_DOOR_TL) doorSeen = true;
            if (b == BLK_PLATFORM) platformCount++;
            if (b == BLK_RING && ringCol < 0 && col * TILE >= restart * TILE - TILE) {
                ringCol = col;
                ringRow = row;
            }
        }
    if (ringCol >= 0 && !doorSeen)
        faults->push_back(sound(ringCol, ringRow,
                                "the ring counts on a restart at column " + std::to_string(restart) +
                                    " but the game finds no exit door before its 64th moving platform"));
}

// A taken or woken cell beside or under water leaves a dry square of sky
// inside the water once it is gone.
void checkInWater(const Cells& cells, std::vector<LevelFault>* faults) {
    for (long col = 0; col < cells.columns; col++)
        for (long row = 0; row < MAP_ROWS; row++) {
            const TakenBlock* t = takenBlock(cells.at(col, row));
            if (t == nullptr) continue;
            if (isWater(cells.at(col - 1, row)) || isWater(cells.at(col + 1, row)) || isWater(cells.at(col, row - 1)))
                faults->push_back(fair(col, row, std::string(t->name) + " in water (" + t->verb +
                                                     " it leaves a dry square of sky)"));
        }
}

// A group of touching taken or woken cells with no empty cell beside any of
// them leaves a square of sky walled in by whatever surrounds it.
void checkWalledIn(const Cells& cells, std::vector<LevelFault>* faults) {
    const size_t count = static_cast<size_t>(cells.columns) * MAP_ROWS;
    std::vector<int> group(count, -1);  // group number per cell, -1 when not a taken cell
    std::vector<bool> groupOpen;        // per group: some cell has an empty neighbour
    std::vector<long> stack;
    auto index = [](long col, long row) { return static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row); };
    const long steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (long col = 0; col < cells.columns; col++)
        for (long row = 0; row < MAP_ROWS; row++) {
            if (group[index(col, row)] >= 0 || takenBlock(cells.at(col, row)) == nullptr) continue;
            const int g = static_cast<int>(groupOpen.size());
            groupOpen.push_back(false);
            group[index(col, row)] = g;
            stack.assign(1, static_cast<long>(index(col, row)));
            while (!stack.empty()) {
                const long c = stack.back() / MAP_ROWS;
                const long r = stack.back() % MAP_ROWS;
                stack.pop_back();
                for (const auto& s : steps) {
                    const long nc = c + s[0];
                    const long nr = r + s[1];
                    const int b = cells.at(nc, nr);
                    if (b == BLK_EMPTY) groupOpen[static_cast<size_t>(g)] = true;
                    if (takenBlock(b) != nullptr && group[index(nc, nr)] < 0) {
                        group[index(nc, nr)] = g;
                        stack.push_back(static_cast<long>(index(nc, nr)));
                    }
                }
            }
        }
    for (long col = 0; col < cells.columns; col++)
        for (long row = 0; row < MAP_ROWS; row++) {
            const int g = group[index(col, row)];
            if (g < 0 || groupOpen[static_cast<size_t>(g)]) continue;
            const TakenBlock* t = takenBlock(cells.at(col, row));
            faults->push_back(fair(col, row, std::string(t->name) + " walled in, no empty cell beside it or its group (" +
                                                 t->verb + " it leaves a square of sky)"));
        }
}

}  // namespace

std::vector<LevelFault> listLevelFaults(const std::vector<uint8_t>& file, LevelRole role) {
    if (file.size() < 2) return {sound(NO_CELL, NO_CELL, "the file has no header")};
    const long columns = file[0] + 256L * file[1] + 1;
    if (static_cast<long>(file.size()) < 2 + columns * MAP_ROWS)
        return {sound(NO_CELL, NO_CELL, "the file holds fewer cells than its header promises")};
    const Cells cells{file, columns};
    std::vector<LevelFault> faults;
    if (columns < MAP_MIN_COLUMNS)
        faults.push_back(sound(NO_CELL, NO_CELL,
                               "the level has " + std::to_string(columns) + " columns; at least 21 are needed"));

    std::vector<std::pair<long, long>> doors;
    std::vector<std::pair<long, long>> starts;
    std::vector<std::pair<long, long>> rings;
    int platformCount = 0;
    long platformCol = 0;  // the first platform past the table's end
    long platformRow = 0;
    for (long col = 0; col < columns; col++) {
        for (long row = 0; row < MAP_ROWS; row++) {
            const int b = cells.at(col, row);
            if (b > HIDDEN_SOLID) faults.push_back(sound(col, row, "block " + std::to_string(b) + " has no image"));
            if (b == HIDDEN_SOLID)
                faults.push_back(sound(col, row, "block 240 is the game's own marker, not a map block"));
            if (b == BLK_DOOR_TL) doors.emplace_back(col, row);
            if (b == BLK_RING) rings.emplace_back(col, row);
            if (b == BLK_PLATFORM && ++platformCount == MAX_PLATFORMS + 1) {
                platformCol = col;
                platformRow = row;
            }
            // Block 24 is scenery in the title level.
            if (isStartMarker(b) && !(role == LevelRole::Title && b == BLK_HERO_FACE)) starts.emplace_back(col, row);
        }
    }
    if (doors.empty()) faults.push_back(sound(NO_CELL, NO_CELL, "no exit door (block 27)"));
    for (size_t i = 0; doors.size() > 1 && i < doors.size(); i++)
        faults.push_back(sound(doors[i].first, doors[i].second,
                               std::to_string(doors.size()) + " exit doors (block 27); exactly one is needed"));
    if (doors.size() == 1) {
        const long c = doors[0].first;
        const long r = doors[0].second;
        if (c + 1 >= columns || r + 1 >= MAP_ROWS)
            faults.push_back(sound(c, r, "the exit door has no room for its 2 x 2 cells"));
        else if (cells.at(c + 1, r) != BLK_DOOR_TR || cells.at(c, r + 1) != BLK_DOOR_BL ||
                 cells.at(c + 1, r + 1) != BLK_DOOR_BR)
            faults.push_back(sound(c, r, "the exit door is not 27 28 over 47 48"));
    }
    if (platformCount > MAX_PLATFORMS)
        faults.push_back(sound(platformCol, platformRow,
                               std::to_string(platformCount) + " moving platforms (block 66); at most 64"));
    if (role == LevelRole::Played && starts.empty())
        faults.push_back(sound(NO_CELL, NO_CELL, "no hero start marker (1-8, 24, 65 or 68)"));
    if (role == LevelRole::Title)
        for (const auto& s : starts)
            faults.push_back(sound(s.first, s.second, "the title scenery has no hero, so no start marker (1-8, 65, 68)"));
    if (!doors.empty()) checkRestarts(cells, role, &faults);

    if (rings.size() > static_cast<size_t>(MAX_RINGS))
        faults.push_back(fair(rings[MAX_RINGS].first, rings[MAX_RINGS].second,
                              "ring 100 of " + std::to_string(rings.size()) + "; a level holds at most 99 rings"));
    checkInWater(cells, &faults);
    checkWalledIn(cells, &faults);
    return faults;
}

bool faultRefuses(const LevelFault& fault) { return fault.rule == FaultRule::Sound || FAIRNESS_RULES_REFUSE; }

std::string describeFault(const LevelFault& fault) {
    if (fault.column == NO_CELL) return fault.message;
    return "column " + std::to_string(fault.column) + ", row " + std::to_string(fault.row) + ": " + fault.message;
}

const char* takenBlockName(int b) {
    const TakenBlock* t = takenBlock(b);
    return t == nullptr ? nullptr : t->name;
}
