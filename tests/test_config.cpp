// The configuration file: the 29 written lines, the round trip with its known
// exceptions, each odd line's reading rule, and texts that are cut short or
// damaged, which must be read without looking past their end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/main.h"
#include "audio/sound.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/hiscores.h"
#include "support_scratch.h"

namespace {

void defaults() {
    resetDefaultControls();
    _mus_volume_100_ = 100;
    _sfx_volume_100_ = 80;
    mpFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
    mpResamplingMode = 1;
    mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = mpSurroundDepth = mpSurroundDelay = 0;
    cfgUp2Jump = 0;
}

// Every setting the file holds, for comparing whole states.
std::vector<int> settings() {
    return {_mus_volume_100_, _sfx_volume_100_, JUMP_KEY, PAUSE_KEY, START_KEY, UP_KEY, DOWN_KEY, LEFT_KEY, RIGHT_KEY,
            JUMP_BUTTON, PAUSE_BUTTON, START_BUTTON, UP_BUTTON, DOWN_BUTTON, LEFT_BUTTON, RIGHT_BUTTON, mpFlags,
            mpResamplingMode, mpReverbDepth, mpReverbDelay, mpBassAmount, mpBassRange, mpSurroundDepth,
            mpSurroundDelay, cfgUp2Jump};
}

// Applies `text` from a heap block of exactly its length (no end mark), so
// that a read past its end is caught by the address sanitizer.
void apply(const std::string& text) {
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, text.data(), text.size());
    applyConfigText(block, static_cast<int>(text.size()));
    std::free(block);
}

// The file's text for the current settings.
std::string currentText() {
    char text[CONFIG_TEXT_SIZE];
    const int n = configText(text, sizeof text);
    return std::string(text, static_cast<size_t>(n));
}

class Config : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = folder.c_str();
        defaults();
    }
    void TearDown() override {
        configFolder = nullptr;
        defaults();
    }
    std::string folder;
};

TEST_F(Config, WritesTheTwentyNineLines) {
    _mus_volume_100_ = 55;
    LEFT_KEY = 'q';
    JUMP_BUTTON = 2;
    mpFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_REVERB;
    mpReverbDelay = 80;
    cfgUp2Jump = 1;
    ASSERT_EQ(dumpConfig(), 1);
    std::FILE* f = std::fopen((folder + "/kwelt3.cfg").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[CONFIG_TEXT_SIZE] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n),
              "mus_volume=55\nsfx_volume=80\n"
              "j_jump=2\nj_pause=3\nj_start=7\nj_up=1\nj_down=4\nj_left=8\nj_right=2\n"
              "k_jump=306\nk_pause=27\nk_start=13\nk_up=273\nk_down=274\nk_left=q\nk_right=275\n"
              "mpFlagsOVERSAMPLING=1\nmpResamplingMode=1\nmpFlagsNOISE_REDUCTION=0\nmpFlagsREVERB=1\n"
              "mpReverbDepth=0\nmpReverbDelay=80\nmpFlagsMEGABASS=0\nmpBassAmount=0\nmpBassRange=0\n"
              "mpFlagsSURROUND=0\nmpSurroundDepth=0\nmpSurroundDelay=0\nup2jump=1\n");
}

TEST_F(Config, RoundTripWithItsKnownExceptions) {
    // Settings that survive a round trip unchanged.
    _mus_volume_100_ = 0;
    _sfx_volume_100_ = 37;
    JUMP_KEY = 'z';
    PAUSE_KEY = 'p';
    START_KEY = 32;
    UP_KEY = 'w';
    DOWN_KEY = 's';
    LEFT_KEY = 'a';
    RIGHT_KEY = 'd';
    JUMP_BUTTON = 5;
    PAUSE_BUTTON = 9;
    START_BUTTON = 0;
    UP_BUTTON = 8;
    DOWN_BUTTON = 2;
    LEFT_BUTTON = 1;
    RIGHT_BUTTON = 4;
    mpFlags = 0x1F;
    mpResamplingMode = 3;
    mpReverbDepth = 12;
    mpReverbDelay = 150;
    mpBassAmount = 100;
    mpBassRange = 60;
    mpSurroundDepth = 7;
    mpSurroundDelay = 40;
    cfgUp2Jump = 1;
    const std::vector<int> chosen = settings();
    ASSERT_EQ(dumpConfig(), 1);
    defaults();
    loadConfig();
    EXPECT_EQ(settings(), chosen);

    // The exceptions: delays and range below their minimum, cleared default
    // flags, an unbound pad binding.
    defaults();
    mpFlags = 0;
    JUMP_BUTTON = UNBOUND;
    ASSERT_EQ(dumpConfig(), 1);
    defaults();
    JUMP_BUTTON = 6;
    loadConfig();
    EXPECT_EQ(mpReverbDelay, 40);
    EXPECT_EQ(mpBassRange, 10);
    EXPECT_EQ(mpSurroundDelay, 5);
    EXPECT_EQ(mpFlags, MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION);
    EXPECT_EQ(JUMP_BUTTON, 6);
}

TEST_F(Config, OddLines) {
    const std::string tail = "\n----------\n";  // keeps the line under test out of the last ten bytes
    struct Case {
        const char* text;
        int* variable;
        int before;
        int expected;
    } cases[] = {
        {"mus_volume=150", &_mus_volume_100_, 50, 100},
        {"mus_volume=-5", &_mus_volume_100_, 50, 100},
        {"mus_volume=  42xyz", &_mus_volume_100_, 50, 42},
        {"mus_volume=99999999999999999999", &_mus_volume_100_, 50, 100},
        {"sfx_volume=101", &_sfx_volume_100_, 50, 100},
        {"sfx_volume=0", &_sfx_volume_100_, 50, 0},
        {"mus_volume=10\nmus_volume=20", &_mus_volume_100_, 50, 20},
        {"mpFlagsOVERSAMPLING=0", &mpFlags, 3, 3},
        {"mpFlagsREVERB=1", &mpFlags, 3, 7},
        {"mpFlagsSURROUND=2", &mpFlags, 3, 3},
        {"mpResamplingMode=3", &mpResamplingMode, 1, 3},
        {"mpResamplingMode=4", &mpResamplingMode, 2, 1},
        {"mpResamplingMode=-1", &mpResamplingMode, 2, 1},
        {"mpReverbDepth=140", &mpReverbDepth, 0, 100},
        {"mpReverbDelay=5", &mpReverbDelay, 0, 40},
        {"mpReverbDelay=900", &mpReverbDelay, 0, 200},
        {"mpBassAmount=-3", &mpBassAmount, 9, 0},
        {"mpBassRange=0", &mpBassRange, 0, 10},
        {"mpSurroundDepth=101", &mpSurroundDepth, 0, 100},
        {"mpSurroundDelay=41", &mpSurroundDelay, 0, 40},
        {"up2jump=5", &cfgUp2Jump, 0, 1},
        {"up2jump=-3", &cfgUp2Jump, 1, 0},
        {"up2jump=1\nup2jump=0", &cfgUp2Jump, 0, 0},
        {"j_jump=-1", &JUMP_BUTTON, 0, 0},
        {"j_jump=4", &JUMP_BUTTON, 0, 4},
        {"j_left=16", &LEFT_BUTTON, 8, 16},
        {"k_left=a", &LEFT_KEY, 276, 97},
        {"k_left=97", &LEFT_KEY, 276, 97},
        {"k_left=A", &LEFT_KEY, 276, 0},
        {"xk_jump=306", &JUMP_KEY, 1, 306},
        {"k_jump=100\nk_jump=200", &JUMP_KEY, 1, 200},
        {"k_start=13", &JUMP_KEY, 306, UNBOUND},  // a file without the jump key leaves it unbound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        defaults();
        *c.variable = c.before;
        apply(std::string(c.text) + tail);
        EXPECT_EQ(*c.variable, c.expected);
    }
}

TEST_F(Config, TheEndOfTheTextIsRespected) {
    // A setting that begins less than ten bytes before the end is not seen.
    defaults();
    apply("mus_volume=5\nup2jump=1");
    EXPECT_EQ(_mus_volume_100_, 5);
    EXPECT_EQ(cfgUp2Jump, 0);
    // A binding needs two bytes after its "=".
    defaults();
    apply("j_pause=9\nk_start=13\nk_jump=5");
    EXPECT_EQ(PAUSE_BUTTON, 9);
    EXPECT_EQ(JUMP_KEY, UNBOUND);
    defaults();
    apply("j_pause=9\nk_jump=5\n");
    EXPECT_EQ(JUMP_KEY, 5);

    // Every cut of a full file, and damaged copies, are read inside their bounds.
    defaults();
    const std::string full = currentText();
    for (size_t n = 0; n <= full.size(); n++) {
        defaults();
        apply(full.substr(0, n));
        EXPECT_GE(_mus_volume_100_, 0);
        EXPECT_LE(_mus_volume_100_, 100);
    }
    unsigned seed = 7;
    for (int round = 0; round < 300; round++) {
        std::string damaged = full.substr(0, full.size() - static_cast<size_t>(round % 40));
        for (int hits = 0; hits < 8; hits++) {
            seed = seed * 1103515245u + 12345u;
            damaged[(seed >> 8) % damaged.size()] = static_cast<char>(seed >> 24);
        }
        defaults();
        apply(damaged);
        EXPECT_LE(static_cast<unsigned>(_mus_volume_100_), 100u);
        EXPECT_LE(static_cast<unsigned>(_sfx_volume_100_), 100u);
        EXPECT_LE(static_cast<unsigned>(mpResamplingMode), 3u);
        EXPECT_TRUE(mpReverbDelay == 0 || (mpReverbDelay >= 40 && mpReverbDelay <= 200)) << mpReverbDelay;
    }
}

TEST_F(Config, AFileWithoutAnyKeyboardLineKeepsTheKeyboardPlayable) {
    // Damaged or foreign text must not leave a keyboard player without controls;
    // one keyboard line is enough to show the file speaks for the bindings.
    for (const char* text : {"\x01", "mus_volume=40\nsfx_volume=20\nj_jump=2\n", "k_jump=5"}) {
        SCOPED_TRACE(text);
        defaults();
        apply(text);
        EXPECT_EQ(JUMP_KEY, DEFAULT_JUMP_KEY);
        EXPECT_EQ(LEFT_KEY, DEFAULT_LEFT_KEY);
        EXPECT_EQ(START_KEY, DEFAULT_START_KEY);
    }
    defaults();
    apply("k_jump=5\nmus_volume=40\n");
    EXPECT_EQ(JUMP_KEY, 5);
    EXPECT_EQ(LEFT_KEY, UNBOUND);
}

TEST_F(Config, MissingOrEmptyFileKeepsTheSettings) {
    PAUSE_KEY = 'x';
    _mus_volume_100_ = 33;
    const std::vector<int> before = settings();
    loadConfig();  // no file
    EXPECT_EQ(settings(), before);
    std::FILE* f = std::fopen((folder + "/kwelt3.cfg").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    loadConfig();  // empty file
    EXPECT_EQ(settings(), before);
}

// A file longer than the read limit is cut; the line the cut falls in is
// ignored, wherever in the line the cut falls, and the whole lines before it
// apply.
TEST_F(Config, ALineCutByTheReadLimitIsIgnored) {
    const std::string head = "k_jump=306\nmus_volume=40\nsfx_volume=30\n";
    struct Case {
        const char* what;
        std::string cutLine;  // the line the limit cuts, as it stands in the file
        size_t keep;          // bytes of it that lie inside the limit
        int music;            // the volume read
    } cases[] = {
        {"cut right after the =", "mus_volume=55\n", 11, 40},
        {"cut inside the number", "mus_volume=55\n", 12, 40},
        {"cut just before the line end", "sfx_volume=5\n", 12, 40},
        {"the limit ends on a line end", "mus_volume=55\n", 14, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Padding lines fill the file up to where the cut line must start.
        std::string text = head;
        const size_t cutAt = static_cast<size_t>(CONFIG_READ_LIMIT) - c.keep;
        while (text.size() + 64 < cutAt) text += std::string(63, '#') + "\n";
        text += std::string(cutAt - text.size() - 1, '#') + "\n";
        ASSERT_EQ(text.size(), cutAt);
        text += c.cutLine + "up2jump=1\n";
        std::FILE* f = std::fopen((folder + "/kwelt3.cfg").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
        std::fclose(f);
        defaults();
        loadConfig();
        EXPECT_EQ(_mus_volume_100_, c.music);
        EXPECT_EQ(_sfx_volume_100_, 30);
        EXPECT_EQ(cfgUp2Jump, 0);  // beyond the limit
    }
    const struct {
        const char* text;
        size_t whole;
    } lines[] = {{"", 0}, {"abc", 0}, {"a\n", 2}, {"a\nbc", 2}, {"a\nb\n", 4}};
    for (const auto& l : lines) EXPECT_EQ(wholeLines(l.text, std::strlen(l.text)), l.whole) << l.text;
}

}  // namespace
