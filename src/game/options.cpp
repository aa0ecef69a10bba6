#include "game/options.h"

#include <SDL_mixer.h>

#include <cctype>
#include <cstddef>
#include <cstdio>

#include "app/i18n.h"
#include "app/main.h"
#include "audio/sound.h"
#include "game/game.h"
#include "game/keyconfig.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/hiscores.h"

int cfgIndex = 0;
int cfgCount = 0;
int cfgChanged = 0;
int cfgStatus = 0;
int cfgStep = 0;
int cfgUsed = 0;
int curMusic = 0;

namespace {

constexpr int MSG_OPTIONS = 22;
constexpr int MSG_PRESS_START = 23;
constexpr int MSG_NOT_AVAILABLE = 24;
constexpr int MSG_YES = 52;
constexpr int MSG_NO = 53;
constexpr int MAX_PERCENT = 100;
constexpr int TITLE_ROOM = 32;  // bytes for a value drawn from a copy (number or tune title)

// Label of each line, by cfgIndex.
constexpr int LABELS[OPT_LINES] = {
    25,  // OPT_KEYS       "CONFIGURE KEYS"
    33,  // OPT_PAD        "CONFIGURE PAD"
    37,  // OPT_MUSIC      "MUSIC VOLUME"
    38,  // OPT_SFX        "SFX VOLUME"
    51,  // OPT_UP_JUMP    "USE UP TO JUMP"
    54,  // OPT_SOUNDCHECK "SOUNDCHECK"
    55,  // OPT_RESET      "RESET TO DEFAULT"
    56,  // OPT_BACK       "BACK TO MENU"
};
static_assert(sizeof(LABELS) / sizeof(LABELS[0]) == OPT_LINES, "one label per line");

const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

void setMusicPercent(int percent) {
    _mus_volume_100_ = percent;
    _mus_volume_ = volumeToMixer(percent);
    MP_VolumeMusic(_mus_volume_);
}

void setSfxPercent(int percent) {
    _sfx_volume_100_ = percent;
    _sfx_volume_ = volumeToMixer(percent);
    Mix_Volume(-1, _sfx_volume_);
}

// A click picks the drawn row under it; a click on the highlighted row acts
// on it as a press of right would, or goes back from "BACK TO MENU".
void optionsClick() {
    int x = 0;
    int y = OPT_FIRST_Y;
    int line = -1;
    checkMouseLine(&x, &y, 0, OPT_CLICK_LINES * OPT_ROW_STEP, OPT_ROW_STEP, &line);
    lastMouse = 0;
    if (line <= 0) return;
    const int index = line <= OPT_BACK ? line - 1 : OPT_BACK;
    if (index != cfgIndex)
        cfgIndex = index;
    else if (index == OPT_BACK)
        lastKeyTyped = ACT_START;
    else
        lastKeyTyped = ACT_RIGHT;
}

void resetToDefault() {
    cfgUp2Jump = 0;
    resetDefaultControls();
    resetHiscores();
    setMusicPercent(DEFAULT_MUSIC_PERCENT);
    setSfxPercent(DEFAULT_SFX_PERCENT);
    cfgChanged = 1;
    cfgCount = OPT_REPEAT;
    playSFX(SFX_KLONK);
}

void confirmLine() {
    waitKeyUp();
    switch (cfgIndex) {
    case OPT_KEYS:
        startKeySequence();
        break;
    case OPT_PAD:
        if (padPresent()) {
            startPadSequence();
        } else {
            cfgStep = 0;
            cfgCount = OPT_REPEAT;
        }
        break;
    case OPT_RESET:
        resetToDefault();
        break;
    case OPT_BACK:
        workflow = WORKFLOW_MENU_OPTIONS;
        if (cfgChanged) dumpConfig();
        playSFX(SFX_KLONK);
        break;
    default:
        break;
    }
}

// Right (dir > 0) or left on the highlighted line.
void changeValue(int dir) {
    switch (cfgIndex) {
    case OPT_MUSIC:
        setMusicPercent(volumeStep(_mus_volume_100_, dir));
        cfgChanged = 1;
        cfgCount = OPT_REPEAT;
        break;
    case OPT_SFX:
        setSfxPercent(volumeStep(_sfx_volume_100_, dir));
        playSFX(SFX_TADA);
        cfgChanged = 1;
        cfgCount = OPT_REPEAT;
        break;
    case OPT_UP_JUMP:
        cfgUp2Jump = cfgUp2Jump ? 0 : 1;
        cfgChanged = 1;
        playSFX(SFX_KLONK);
        cfgCount = OPT_REPEAT;
        break;
    case OPT_SOUNDCHECK:
        // The tune heard is not a setting: nothing is recorded for the file.
        curMusic = (curMusic + (dir > 0 ? 1 : SOUNDCHECK_TUNES - 1)) % SOUNDCHECK_TUNES;
        cfgCount = OPT_REPEAT;
        switchLevelMusic(curMusic);
        break;
    default:
        break;
    }
}

// A released direction decides; otherwise a held one repeats.
int directionOf(int negative, int positive) {
    if (lastKeyTyped == negative) return -1;
    if (lastKeyTyped == positive) return 1;
    if (lastKey & negative) return -1;
    if (lastKey & positive) return 1;
    return 0;
}

// The tune titles are in mixed case, the fonts hold capitals only: shown in
// capitals, they stay readable.
const char* upperCase(const char* text, char* out, size_t room) {
    size_t i = 0;
    for (; text[i] != '\0' && i + 1 < room; i++) out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    out[i] = '\0';
    return out;
}

void drawLine(int index) {
    const int y = optionRowY(index);
    drawTextAt(screen, message(LABELS[index]), OPT_LABEL_X, y, font);
    char number[TITLE_ROOM];
    const char* value = nullptr;
    switch (index) {
    case OPT_KEYS:
        value = message(MSG_PRESS_START);
        break;
    case OPT_PAD:
        value = message(padPresent() ? MSG_PRESS_START : MSG_NOT_AVAILABLE);
        break;
    case OPT_MUSIC:
    case OPT_SFX:
        std::snprintf(number, sizeof number, "%d", index == OPT_MUSIC ? _mus_volume_100_ : _sfx_volume_100_);
        value = number;
        break;
    case OPT_UP_JUMP:
        value = message(cfgUp2Jump ? MSG_YES : MSG_NO);
        break;
    case OPT_SOUNDCHECK:
        value = upperCase(getMusicTitle(curMusic), number, sizeof number);
        break;
    default:
        break;
    }
    if (value != nullptr) drawTextAt(screen, value, OPT_VALUE_X, y, font);
}

}  // namespace

int volumeStep(int percent, int dir) {
    if (dir > 0) return percent > MAX_PERCENT - VOLUME_STEP ? MAX_PERCENT : percent + VOLUME_STEP;
    return percent < VOLUME_STEP ? 0 : percent - VOLUME_STEP;
}

int padPresent() { return joystick != nullptr ? 1 : 0; }

void optionsOpen() {
    workflow = WORKFLOW_OPTIONS;
    cfgIndex = 0;
    cfgStatus = 0;
    cfgCount = 0;
    cfgUsed = 0;
    cfgChanged = 0;
}

void optionsTurn() {
    if (lastMouse) optionsClick();
    // Confirming is never held back by the repeat delay.
    if (lastKeyTyped == ACT_START || lastKeyTyped == ACT_JUMP) {
        confirmLine();
        return;
    }
    if (cfgCount > 0) {
        cfgCount -= 1;
        return;
    }
    const int vertical = directionOf(ACT_UP, ACT_DOWN);
    if (vertical != 0) {
        cfgIndex = (cfgIndex + vertical + OPT_LINES) % OPT_LINES;
        playSFX(SFX_KLONK);
        cfgCount = OPT_REPEAT;
        return;
    }
    const int horizontal = directionOf(ACT_LEFT, ACT_RIGHT);
    if (horizontal != 0) changeValue(horizontal);
}

void drawOptions() {
    darken();
    drawTextCenterAt(screen, message(MSG_OPTIONS), OPT_TITLE_Y, fontbig);
    drawTextCenterAt(screen, VERSION_LINE, OPT_VERSION_Y, fontbig);
    if (cfgStatus && cfgIndex < OPT_MUSIC) {
        drawBindingPrompt();
        return;
    }
    drawTextAt(screen, ">", OPT_CURSOR_X, optionRowY(cfgIndex), font);
    for (int i = 0; i < OPT_LINES; i++) drawLine(i);
}
