// The animation table: the frames and timing of every cell effect, push
// blocks sliding, falling, stacking and leaving through the bottom row, the
// 16-entry limit and the restart of an entry, and the effects at the very
// edges of the map, which must never read or write outside it.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound.h"
#include "common/herotrace.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_fixture.h"

namespace {

class Anims : public ::testing::Test {
protected:
    Figure h{};
    void load(const char* fixture) { loadFixture(fixture, &h); }
    void play(int n, int keys) {
        for (int i = 0; i < n; i++) playWorldFrame(&h, keys);
    }
};

// Cell effects: the cell after each update, and how long the entry lives.
struct CellCase {
    int kind;
    int block;                  // the cell before the effect starts
    std::vector<int> sequence;  // the live cell after updates 1, 2, ...
    int updates;                // updates until the entry is free again
    int finalBase;              // the base layer at the end
};

std::vector<int> repeat(int b, int n) { return std::vector<int>(static_cast<size_t>(n), b); }
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(Anims, EachCellEffectWritesItsFramesOnTime) {
    const CellCase cases[] = {
        {ANIM_BREAK, BLK_BREAKABLE, join({repeat(200, 8), repeat(201, 8), repeat(202, 8), repeat(203, 8), repeat(0, 9)}), 41, 0},
        {ANIM_CRUMBLE, BLK_CRUMBLE, join({repeat(180, 8), repeat(181, 8), repeat(182, 8), repeat(183, 8), repeat(0, 9)}), 41, 0},
        {ANIM_TRAP, BLK_TRAP_ARMED, {87, 87, 87, 87, 105, 105, 105}, 7, 105},
        {ANIM_SHINE, BLK_BOUNCE, {80, 80, 100, 100, 120, 120, 20, 20, 20}, 9, 20},
        {ANIM_GATE, BLK_GATE, {89, 89, 89, 89, 69}, 5, 69},
        {ANIM_FLAG, BLK_FLAG_LOWERED, join({repeat(17, 6), repeat(18, 6), repeat(19, 4)}), 16, 19},
        {ANIM_TAKE, BLK_RING, {0}, 1, 0},
        {ANIM_MINE, BLK_MINE, repeat(BLK_WATER, 32), 32, BLK_WATER},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.kind);
        load("flat");
        setBlock(7, 4, c.block);
        ASSERT_EQ(startAnim(7 * 16 + 5, 4 * 16 + 11, c.kind), 1) << "any pixel of the cell names it";
        EXPECT_EQ(aos[0].x, 7);
        EXPECT_EQ(aos[0].y, 4);
        std::vector<int> seen;
        int updates = 0;
        while (aos[0].active && updates < 100) {
            updateAnims(&h);
            seen.push_back(liveAt(7, 4));
            updates++;
        }
        EXPECT_EQ(seen, c.sequence);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(baseAt(7, 4), c.finalBase);
        updateAnims(&h);
        EXPECT_EQ(liveAt(7, 4), c.sequence.back()) << "the cell stays as the effect left it";
    }
}

TEST_F(Anims, ABreakingBlockIsPassableAtOnceAndEmptyFromThe33rdUpdate) {
    load("flat");
    setBlock(7, 4, BLK_BREAKABLE);
    EXPECT_EQ(isSolidPos(7 * 16, 4 * 16), 1);
    startAnim(7 * 16, 4 * 16, ANIM_BREAK);
    for (int u = 1; u <= 41; u++) {
        updateAnims(&h);
        EXPECT_EQ(isSolidPos(7 * 16, 4 * 16), 0) << u;
        EXPECT_EQ(liveAt(7, 4) == 0, u >= 33) << u;
        EXPECT_EQ(aos[0].active, u < 41 ? 1 : 0) << u;
    }
}

TEST_F(Anims, ASixteenEntryTableTakesTheLowestFreeAndRestartsAMatchingEntry) {
    load("flat");
    for (int i = 0; i < MAX_ANIMS; i++) EXPECT_EQ(startAnim(16 * i, 16, ANIM_BREAK), 1) << i;
    // Full: nothing happens for a new place.
    EXPECT_EQ(startAnim(16 * 20, 16, ANIM_BREAK), 0);
    for (const AnimObject& a : aos) EXPECT_NE(a.x, 20);
    // An entry at the same cell restarts, whatever its kind, and reports 0.
    updateAnims(&h);
    updateAnims(&h);
    EXPECT_EQ(startAnim(16 * 3 + 15, 31, ANIM_SHINE), 0);
    EXPECT_EQ(aos[3].kind, ANIM_SHINE);
    EXPECT_EQ(aos[3].counter, 0);
    EXPECT_EQ(aos[4].counter, 2);
    // Freed entries are taken lowest first.
    aos[9].active = 0;
    aos[5].active = 0;
    EXPECT_EQ(startAnim(16 * 30, 16, ANIM_TAKE), 1);
    EXPECT_EQ(aos[5].x, 30);
    // Death animations compare pixels: the same pixel restarts, a neighbour does not.
    clearAnims();
    EXPECT_EQ(startAnim(100, 50, ANIM_SLASH), 1);
    updateAnims(&h);
    EXPECT_EQ(startAnim(100, 50, ANIM_SLASH), 0);
    EXPECT_EQ(aos[0].counter, 0);
    EXPECT_EQ(startAnim(101, 50, ANIM_SLASH), 1);
    EXPECT_EQ(aos[1].x, 101);
}

TEST_F(Anims, ACellEffectNeverRestartsADeathAnimation) {
    // A death at pixel (3, 9) and a cell effect on cell (3, 9) are different places.
    load("flat");
    EXPECT_EQ(startAnim(3, 9, ANIM_SLASH), 1);
    EXPECT_EQ(startAnim(3 * 16, 9 * 16, ANIM_CRUMBLE), 1);
    EXPECT_EQ(aos[0].kind, ANIM_SLASH);
    EXPECT_EQ(aos[1].kind, ANIM_CRUMBLE);
}

TEST_F(Anims, APushBlockOverAPitFallsOneRowPerFourFramesAndLandsWithAKrack) {
    load("push");
    h.x = 240;  // column 15, before the block of 16; the pit is column 17, rows 9 and 10
    play(4, ACT_RIGHT);
    ASSERT_EQ(aos[0].kind, ANIM_PUSH_RIGHT);
    takeHeardSounds();
    std::vector<int> rowOfBlock;
    for (int f = 0; f < 16; f++) {
        playWorldFrame(&h, 0);
        int row = -1;
        for (int r = 0; r < MAP_ROWS; r++)
            if (liveAt(17, r) == BLK_PUSHBLOCK) row = r;
        rowOfBlock.push_back(row);
    }
    // The slide arrives in the 4th frame and the fall starts from there; each
    // fall takes 4 updates (HIDDEN_SOLID marks the cells meanwhile), and the
    // block comes to rest on row 10 in the 11th frame.
    EXPECT_EQ(rowOfBlock, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KRACK}));
    EXPECT_EQ(liveAt(16, 8), BLK_EMPTY);
    EXPECT_EQ(liveAt(17, 8), BLK_EMPTY);
    EXPECT_EQ(liveAt(17, 9), BLK_EMPTY);
    EXPECT_EQ(baseAt(17, 10), BLK_EMPTY) << "the base layer keeps the ground under the block";
    for (const AnimObject& a : aos) EXPECT_EQ(a.active, 0);
}

TEST_F(Anims, APushBlockPushedIntoTheBottomRowFallsOutOfTheLevel) {
    load("push");
    h.x = 336;  // column 21, before the block of 22; the hole is column 23, rows 9..11
    play(4, ACT_RIGHT);
    takeHeardSounds();
    play(40, 0);
    for (int r = 0; r < MAP_ROWS; r++) {
        EXPECT_EQ(liveAt(23, r), BLK_EMPTY) << r;
        EXPECT_EQ(baseAt(23, r), BLK_EMPTY) << r;
    }
    EXPECT_EQ(liveAt(24, 0), BLK_EMPTY) << "nothing is written past the bottom row";
    EXPECT_EQ(baseAt(24, 0), BLK_EMPTY);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KRACK})) << "krack as it vanishes";
}

TEST_F(Anims, StackedPushBlocksFallTogether) {
    load("push");
    ASSERT_EQ(liveAt(28, 7), BLK_PUSHBLOCK);
    h.x = 432;  // column 27
    play(4, ACT_RIGHT);
    takeHeardSounds();
    play(4, 0);
    // The lower block has arrived; the upper one starts to fall at once.
    EXPECT_EQ(liveAt(29, 8), BLK_PUSHBLOCK);
    EXPECT_EQ(liveAt(28, 7), HIDDEN_SOLID);
    EXPECT_EQ(liveAt(28, 8), HIDDEN_SOLID);
    play(4, 0);
    EXPECT_EQ(liveAt(28, 7), BLK_EMPTY);
    EXPECT_EQ(liveAt(28, 8), BLK_PUSHBLOCK);
    EXPECT_EQ(baseAt(28, 8), BLK_EMPTY);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KRACK}));
}

TEST_F(Anims, PushAndFallArrivalsStayInsideTheMapAtItsEdges) {
    // Effects started where a neighbour lies outside the map: the block may
    // vanish, but nothing outside the map is read or written and no cell of
    // another column changes.
    const struct {
        int col, row, kind;
    } cases[] = {
        {63, 8, ANIM_PUSH_RIGHT},  // target column 64 does not exist
        {0, 8, ANIM_PUSH_LEFT},    // target column -1
        {63, 11, ANIM_FALL},       // last cell of the map
        {0, 11, ANIM_FALL},
        {5, 11, ANIM_FALL},        // the cell below would be the next column's top
        {0, 0, ANIM_PUSH_LEFT},
        {63, 0, ANIM_PUSH_RIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.col * 100 + c.row);
        load("flat");
        const size_t cells = mapData.size();
        for (int col = 0; col < mapLength; col++)
            for (int row = 0; row < MAP_ROWS; row++) setBlock(col, row, BLK_EMPTY);
        setBlock(c.col, c.row, BLK_PUSHBLOCK);
        const std::vector<int> live = mapData;
        const std::vector<int> base = mapOri;
        startAnim(c.col * 16, c.row * 16, c.kind);
        for (int i = 0; i < 60; i++) updateAnims(&h);
        for (const AnimObject& a : aos) EXPECT_EQ(a.active, 0);
        ASSERT_EQ(mapData.size(), cells);
        ASSERT_EQ(mapOri.size(), cells);
        for (int col = 0; col < mapLength; col++) {
            for (int row = 0; row < MAP_ROWS; row++) {
                if (col == c.col) continue;  // the block's own column may change
                const size_t k = static_cast<size_t>(col) * MAP_ROWS + row;
                EXPECT_EQ(mapData[k], live[k]) << col << "," << row;
                EXPECT_EQ(mapOri[k], base[k]) << col << "," << row;
            }
        }
    }
}

// Nothing can slide or drop into the map from a cell outside it.
TEST_F(Anims, CellEffectsOutsideTheMapChangeNothing) {
    load("flat");
    const std::vector<int> live = mapData;
    const std::vector<int> base = mapOri;
    const int kinds[] = {ANIM_BREAK, ANIM_CRUMBLE, ANIM_TRAP, ANIM_SHINE, ANIM_GATE, ANIM_FLAG, ANIM_TAKE,
                         ANIM_PUSH_RIGHT, ANIM_PUSH_LEFT, ANIM_FALL, ANIM_MINE};
    const int places[][2] = {{-16, 64}, {64 * 16, 64}, {32, -16}, {32, 192}, {-1, -1}, {64 * 16 + 15, 191}};
    for (int kind : kinds) {
        for (const auto& p : places) {
            clearAnims();
            startAnim(p[0], p[1], kind);
            for (int i = 0; i < 50; i++) updateAnims(&h);
        }
    }
    EXPECT_EQ(mapData, live);
    EXPECT_EQ(mapOri, base);
}

TEST_F(Anims, DeathEndsFinishTheHerosDeathOnce) {
    load("flat");
    // Kind 15 ends the death whatever deathAnim holds.
    h.deathAnim = 0;
    h.y = 40;
    startAnim(h.x, h.y, ANIM_CRUSHED);
    for (int i = 0; i < 32; i++) updateAnims(&h);
    EXPECT_EQ(h.y, DEATH_DONE_Y);
    EXPECT_EQ(aos[0].active, 0);
    // The others only when a death animation is recorded for the hero.
    for (int kind : {ANIM_EXPLODE, ANIM_DEAD, ANIM_SLASH, ANIM_SUICIDE, ANIM_DROWNED}) {
        SCOPED_TRACE(kind);
        clearAnims();
        h.deathAnim = 0;
        h.y = 40;
        startAnim(10, 10, kind);
        for (int i = 0; i < 64; i++) updateAnims(&h);
        EXPECT_EQ(h.y, 40);
        clearAnims();
        h.deathAnim = kind;
        startAnim(10, 10, kind);
        for (int i = 0; i < 63; i++) updateAnims(&h);
        EXPECT_EQ(h.deathAnim, kind);
        updateAnims(&h);
        EXPECT_EQ(h.deathAnim, 0);
        EXPECT_EQ(h.y, DEATH_DONE_Y);
    }
    // Without a hero the table still runs.
    clearAnims();
    startAnim(10, 10, ANIM_CRUSHED);
    for (int i = 0; i < 40; i++) updateAnims(nullptr);
    EXPECT_EQ(aos[0].active, 0);
}

}  // namespace
