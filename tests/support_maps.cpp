/*
 * Turns twelve drawn rows into maps/test.bin through the level compiler and the shared legend,
 * then empties the actor tables, sets the start and loads the level. Also builds hero records and
 * reads files for the actor tests.
 */
#include "support_maps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "common/filewriters.h"
#include "common/levelcompile.h"
#include "game/anims.h"
#include "game/defines.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/state.h"
#include "support_paths.h"

bool loadTextMap(const std::vector<std::string>& rows) {
    // EXPECT_EQ only records a wrong row count; the rows are still compiled.
    EXPECT_EQ(rows.size(), static_cast<size_t>(MAP_ROWS));
    std::string source = "map\n";
    for (std::string row : rows) {
        // Short rows are padded with '.', so a 5-character row gains 16 empty cells.
        if (row.size() < static_cast<size_t>(MAP_MIN_COLUMNS)) row.resize(MAP_MIN_COLUMNS, '.');
        source += row + "\n";
    }
    std::vector<uint8_t> file;
    std::string why;
    if (!compileLevel(source, sharedLegend(), &file, &why)) {
        ADD_FAILURE() << why;
        return false;
    }
    // The result is ignored, so an existing maps folder is accepted; fopen catches any real
    // failure.
    mkdir("maps", 0755);
    std::FILE* f = std::fopen("maps/test.bin", "wb");
    if (f == nullptr) {
        ADD_FAILURE() << "cannot write maps/test.bin";
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    std::fclose(f);
    if (!written) {
        ADD_FAILURE() << "short write of maps/test.bin";
        return false;
    }
    // The tables are emptied and the start is set before loadLevel, so the level loads onto a
    // clean state.
    killMonsters();
    clearAnims();
    level = 1;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    loadLevel(nullptr);
    return true;
}

Figure heroAt(int x, int y, int vy) {
    Figure h{};
    placeFigure(&h, x, y);
    h.vy = vy;
    // -1 marks the hero as standing on no platform.
    h.platform = -1;
    return h;
}

Figure absentHero() {
    Figure h{};
    h.active = 0;
    h.platform = -1;
    return h;
}

std::string fileText(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readFile(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

Legend sharedLegend() {
    Legend legend = emptyLegend();
    std::string why;
    EXPECT_TRUE(parseLegend(fileText(sourceDir() + "/assets/maps/legend.txt"), &legend, &why)) << why;
    return legend;
}
