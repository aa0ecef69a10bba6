// Saved progress: the four-byte file round trip, its rejection of every
// single-byte change and of invalid keys and values, and files of the wrong
// length. Each test keeps its file in a scratch folder reached through
// configFolder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/progress.h"
#include "game/state.h"
#include "store/hiscores.h"
#include "store/userfiles.h"
#include "support_scratch.h"

namespace {

// Each test gets its own scratch folder. configFolder points into the fixture's own `folder`
// string, so TearDown resets it to null while that string still exists.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = folder.c_str();
        path = folder + "/savegame.dat";
        seedUserRandom(99);
        // Cleared so that every later check of `saved` sees a value that saveGame itself wrote.
        saved = 0;
    }
    void TearDown() override { configFolder = nullptr; }
    // Reads the whole save file byte by byte. A missing file gives an empty vector, which the
    // length checks count as zero bytes.
    std::vector<unsigned char> fileBytes() const {
        std::vector<unsigned char> bytes;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return bytes;
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(f);
        return bytes;
    }
    // Replaces the save file with exactly these bytes. An empty vector leaves a zero-length file,
    // because the write is skipped. The ASSERTs leave only this helper, not the test.
    void putFile(const std::vector<unsigned char>& bytes) const {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
    }
    std::string folder, path;
};

// Playing level `next` saves `next - 1`. For example, level 2 stores 1 and level 10 stores 9. Each
// save must also reload as that same number.
TEST_F(Progress, WinningALevelSavesTheLevelBefore) {
    EXPECT_EQ(loadGame(), 0);  // no file yet
    for (int next = 2; next <= 10; next++) {
        SCOPED_TRACE(next);
        level = next;  // the level about to be played
        saveGame();
        EXPECT_EQ(saved, next - 1);
        EXPECT_EQ(fileBytes().size(), static_cast<size_t>(SAVEGAME_SIZE));
        EXPECT_EQ(loadGame(), next - 1);
    }
    // The same progress under a fresh key gives other bytes.
    level = 4;
    saveGame();
    const std::vector<unsigned char> first = fileBytes();
    saveGame();
    EXPECT_NE(fileBytes(), first);
    EXPECT_EQ(loadGame(), 3);
}

// Value 10 is the top accepted. Values 0, 11 and 255 are refused, and so are keys 0 and 0xFFFF
// even with the valid value 5.
TEST_F(Progress, TenIsAcceptedButNoOtherValueOrKey) {
    unsigned char bytes[SAVEGAME_SIZE];
    encodeProgress(10, 0x1234, bytes);
    EXPECT_EQ(decodeProgress(bytes), 10);
    putFile(std::vector<unsigned char>(bytes, bytes + SAVEGAME_SIZE));
    EXPECT_EQ(loadGame(), 10);
    struct Case {
        int v, k;
    } rejected[] = {{0, 0x1234}, {11, 0x1234}, {255, 0x1234}, {5, 0}, {5, 0xFFFF}};
    for (const Case& c : rejected) {
        encodeProgress(c.v, c.k, bytes);
        EXPECT_EQ(decodeProgress(bytes), 0) << "v " << c.v << " key " << c.k;
    }
}

// Five keys, ten values, four bytes and 255 nonzero masks make 51,000 damaged files, and each must
// decode to 0.
TEST_F(Progress, EverySingleByteChangeIsRejected) {
    const int keys[] = {0x0001, 0x00FF, 0x4C57, 0xA5A5, 0xFFFE};
    for (int k : keys) {
        for (int v = 1; v <= 10; v++) {
            unsigned char good[SAVEGAME_SIZE];
            encodeProgress(v, k, good);
            ASSERT_EQ(decodeProgress(good), v);
            for (int b = 0; b < SAVEGAME_SIZE; b++) {
                for (int x = 1; x < 256; x++) {
                    // The copy lists four bytes, matching the four-byte save size.
                    unsigned char bad[SAVEGAME_SIZE] = {good[0], good[1], good[2], good[3]};
                    bad[b] = static_cast<unsigned char>(bad[b] ^ x);
                    EXPECT_EQ(decodeProgress(bad), 0) << "key " << k << " v " << v << " byte " << b << " xor " << x;
                }
            }
        }
    }
}

// Level 6 saves 5. Cutting the file to 0, 1, 2 or 3 bytes, or adding one zero byte, must each load
// as no progress.
TEST_F(Progress, FilesOfTheWrongLengthMeanNoProgress) {
    level = 6;
    saveGame();
    const std::vector<unsigned char> good = fileBytes();
    ASSERT_EQ(loadGame(), 5);
    for (size_t n = 0; n < good.size(); n++) {
        putFile(std::vector<unsigned char>(good.begin(), good.begin() + static_cast<long>(n)));
        EXPECT_EQ(loadGame(), 0) << n << " bytes";
    }
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    putFile(longer);
    EXPECT_EQ(loadGame(), 0);
}

}  // namespace
