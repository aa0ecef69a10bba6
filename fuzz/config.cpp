// The configuration reader: a configuration file read over the start-up
// settings as the game reads it, then written and read back: whatever the
// file held, the settings it left must survive the game's own round trip.
// Accepted when the file changed any setting.
#include <cstdio>
#include <cstring>

#include "app/main.h"
#include "audio/sound.h"
#include "harness.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/hiscores.h"

namespace {

// Every setting the file can change.
int* const SETTINGS[] = {
    &_mus_volume_100_, &_sfx_volume_100_, &cfgUp2Jump,    &mpFlags,       &mpResamplingMode,
    &mpReverbDepth,    &mpReverbDelay,    &mpBassAmount,  &mpBassRange,   &mpSurroundDepth,
    &mpSurroundDelay,  &JUMP_KEY,         &PAUSE_KEY,     &START_KEY,     &UP_KEY,
    &DOWN_KEY,         &LEFT_KEY,         &RIGHT_KEY,     &JUMP_BUTTON,   &PAUSE_BUTTON,
    &START_BUTTON,     &UP_BUTTON,        &DOWN_BUTTON,   &LEFT_BUTTON,   &RIGHT_BUTTON,
};
constexpr int SETTING_COUNT = static_cast<int>(sizeof SETTINGS / sizeof SETTINGS[0]);

// Renderer values the reader clamps; their start-up value 0 lies outside.
struct Clamped {
    int* value;
    int low, high;
};
const Clamped CLAMPED[] = {{&mpReverbDelay, 40, 200}, {&mpBassRange, 10, 100}, {&mpSurroundDelay, 5, 40}};

int startValues[SETTING_COUNT];
bool startTaken = false;

void backToStart()
{
    if (!startTaken) {
        resetDefaultControls();
        for (int i = 0; i < SETTING_COUNT; i++)
            startValues[i] = *SETTINGS[i];
        startTaken = true;
    }
    for (int i = 0; i < SETTING_COUNT; i++)
        *SETTINGS[i] = startValues[i];
}

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("config", what);
}

}  // namespace

int fuzzConfig(const uint8_t* data, size_t size)
{
    configFolder = nullptr;
    backToStart();
    static char startText[CONFIG_TEXT_SIZE];
    configText(startText, sizeof startText);

    const char* path = fuzzScratchFile(".cfg", data, size);
    if (std::rename(path, "kwelt3.cfg") != 0)
        fuzzFail("config", "cannot place kwelt3.cfg");
    loadConfig();
    check(_mus_volume_100_ >= 0 && _mus_volume_100_ <= 100, "music volume out of range");
    check(_sfx_volume_100_ >= 0 && _sfx_volume_100_ <= 100, "effect volume out of range");
    check(mpResamplingMode >= 0 && mpResamplingMode <= 3, "resampling mode out of range");
    check(cfgUp2Jump == 0 || cfgUp2Jump == 1, "up-to-jump neither on nor off");
    check((mpFlags & ~0x1F) == 0, "unknown renderer flag");

    static char written[CONFIG_TEXT_SIZE];
    const int length = configText(written, sizeof written);
    check(length > 0 && length < CONFIG_TEXT_SIZE - 1, "the written text does not fit its buffer");
    const bool changed = std::strcmp(written, startText) != 0;
    int read[SETTING_COUNT];
    for (int i = 0; i < SETTING_COUNT; i++)
        read[i] = *SETTINGS[i];

    // Read back over the start-up settings with every renderer flag off (the
    // reader only ever turns flags on), the written text gives the same
    // settings; only the three renderer values whose start-up value lies
    // below their reading range come back clamped into it.
    backToStart();
    mpFlags = 0;
    applyConfigText(written, length);
    for (int i = 0; i < SETTING_COUNT; i++) {
        int expected = read[i];
        for (const Clamped& c : CLAMPED)
            if (SETTINGS[i] == c.value)
                expected = expected < c.low ? c.low : (expected > c.high ? c.high : expected);
        check(*SETTINGS[i] == expected, "the written configuration reads back differently");
    }
    backToStart();
    return changed ? FUZZ_ACCEPTED : FUZZ_REFUSED;
}
