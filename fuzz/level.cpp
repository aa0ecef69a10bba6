// The level loader: a level file loaded on a fresh start and scrolled to its
// end, then reloaded as restarts at checkpoints and at the map's ends, the
// way the level loop reloads a level after a lost life.
#include <sys/stat.h>

#include <cstdio>

#include "game/defines.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "harness.h"

namespace {

constexpr int MAX_RESTARTS = 4;  // restarts tried per input

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("level", what);
}

void load(void*) { loadLevel(nullptr); }

// Loads maps/test.bin with the current start settings; false when refused.
bool tryLoad()
{
    killMonsters();
    if (!runTrapped(load, nullptr))
        return false;
    const size_t cells = static_cast<size_t>(mapLength) * MAP_ROWS;
    check(mapLength >= MAP_MIN_COLUMNS, "map narrower than a screen");
    check(mapData.size() == cells && mapOri.size() == cells, "map layers disagree with the length");
    check(pcount >= 0 && pcount <= MAX_PLATFORMS, "platform count out of range");
    check(stars >= 0, "negative ring count");
    if (stars > 0) {
        check(door >= 0 && static_cast<size_t>(door) + MAP_ROWS + 1 < cells, "closed door outside the map");
        check(mapData[static_cast<size_t>(door)] == BLK_DOOR_CLOSED_TL, "exit not closed while rings remain");
    }
    for (const Monster& m : monst)
        if (m.active)
            check(m.x >= 0 && m.x < mapLength * TILE && m.y >= 0 && m.y < MAP_ROWS * TILE,
                  "monster woken outside the map");
    return true;
}

// Scrolls the view to the map's end, waking every column on the way.
void scrollToEnd()
{
    const int width = mapLength * TILE;
    for (int i = 0; i < width; i++)
        scrollOnePixel();
    check(step >= 0 && step + VIEW_WIDTH <= width, "view beyond the map");
}

}  // namespace

int fuzzLevel(const uint8_t* data, size_t size)
{
    mkdir("maps", 0755);
    const char* path = fuzzScratchFile(".bin", data, size);
    if (std::rename(path, "maps/test.bin") != 0)
        fuzzFail("level", "cannot place maps/test.bin");

    // Level 0 is the title scenery, where one start marker reads as scenery.
    const int levelNo = size > 0 && (data[size - 1] & 1) ? 0 : 1;
    level = levelNo;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    if (!tryLoad()) {
        freeLevel();
        return FUZZ_REFUSED;
    }
    scrollToEnd();

    // Restart points: the first and last checkpoint flags, and both ends.
    const int columns = mapLength;
    int restarts[MAX_RESTARTS][2] = {{0, 0}, {(columns - 1) * TILE, (MAP_ROWS - 1) * TILE}, {-1, -1}, {-1, -1}};
    for (size_t k = 0; k < mapOri.size(); k++) {
        if (mapOri[k] != BLK_FLAG_LOWERED && mapOri[k] != BLK_FLAG_RAISED)
            continue;
        const int x = static_cast<int>(k / MAP_ROWS) * TILE;
        const int y = static_cast<int>(k % MAP_ROWS) * TILE;
        if (restarts[2][0] < 0) {
            restarts[2][0] = x;
            restarts[2][1] = y;
        }
        restarts[3][0] = x;
        restarts[3][1] = y;
    }
    for (const auto& at : restarts) {
        if (at[0] < 0)
            continue;
        level = levelNo;
        setStart(at[0], at[1], 1);
        // The restart's own scroll through its first screen is the new part;
        // the rest of the map was woken after the fresh start.
        if (tryLoad())
            check(startx == at[0] && starty == at[1], "a fixed restart point moved");
    }
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    freeLevel();
    return FUZZ_ACCEPTED;
}
