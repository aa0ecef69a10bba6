/*
 * Compiles a text fixture with the shared legend, loads the result as the played level, then
 * clears the per-attempt game globals and places the hero. liveAt and baseAt read the loaded map
 * back, returning 0 outside it.
 */
#include "support_fixture.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/herotrace.h"
#include "game/level.h"
#include "game/state.h"
#include "support_paths.h"

void loadFixture(const std::string& name, Figure* hero) {
    std::vector<uint8_t> source, legend, file;
    // On failure, each ASSERT returns early from this void function and leaves the hero and game
    // state untouched.
    ASSERT_TRUE(readWholeFile(sourceDir() + "/tests/fixtures/" + name + ".txt", &source)) << name;
    ASSERT_TRUE(readWholeFile(sourceDir() + "/assets/maps/legend.txt", &legend));
    std::string why;
    ASSERT_TRUE(compileLevelText(std::string(source.begin(), source.end()), std::string(legend.begin(), legend.end()),
                                 &file, &why))
        << name << ": " << why;
    ASSERT_TRUE(loadLevelData(file, &why)) << why;
    score = 0;
    lives = START_LIVES;
    last_left = 0;
    last_right = 0;
    pushForce = 0;
    messageString[0] = '\0';
    *hero = Figure{};
    placeHeroAtStart(hero);
    takeHeardSounds();
}

namespace {
bool inMap(int col, int row) { return col >= 0 && col < mapLength && row >= 0 && row < MAP_ROWS; }
}  // namespace

// The maps are stored column by column, MAP_ROWS cells per column.
int liveAt(int col, int row) { return inMap(col, row) ? mapData[static_cast<size_t>(col) * MAP_ROWS + row] : 0; }
int baseAt(int col, int row) { return inMap(col, row) ? mapOri[static_cast<size_t>(col) * MAP_ROWS + row] : 0; }
