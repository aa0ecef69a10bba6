/*
 * Rebinds the keyboard keys or the pad buttons one at a time from the options menu. A start
 * function clears the bindings of its set and resets the shared cfg state, with a grace count.
 * After that, bindingTurn is called once per turn and takes the last polled key or button for the
 * next slot in the fixed order. A key already in another slot is refused and flagged with cfgUsed,
 * and cfgStatus drops to 0 once every slot is filled. After every attempt waitKeyUp waits for
 * release and clears the last input, so one press binds only once. drawBindingPrompt shows the
 * prompt for the current slot.
 */
#include "game/keyconfig.h"

#include <SDL.h>

#include "app/i18n.h"
#include "app/main.h"
#include "game/game.h"
#include "game/options.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

constexpr int MSG_ALREADY_USED = 57;

// The key sequence's bindings in the order they are asked for, with prompts.
int* const KEY_ORDER[KEY_BINDINGS] = {&START_KEY, &LEFT_KEY, &RIGHT_KEY, &UP_KEY, &DOWN_KEY, &JUMP_KEY, &PAUSE_KEY};
// Message numbers; prompt i asks for the binding KEY_ORDER[i].
constexpr int KEY_PROMPTS[KEY_BINDINGS] = {26, 27, 28, 29, 30, 31, 32};
static_assert(sizeof(KEY_PROMPTS) / sizeof(KEY_PROMPTS[0]) == KEY_BINDINGS, "one prompt per key");

int* const PAD_ORDER[PAD_BINDINGS] = {&START_BUTTON, &JUMP_BUTTON, &PAUSE_BUTTON};
constexpr int PAD_PROMPTS[PAD_BINDINGS] = {34, 35, 36};
static_assert(sizeof(PAD_PROMPTS) / sizeof(PAD_PROMPTS[0]) == PAD_BINDINGS, "one prompt per button");

const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

// A sequence first sets every slot to UNBOUND, so during a sequence this matches keys bound
// earlier in it.
bool keyTaken(int sym) {
    for (int* binding : KEY_ORDER)
        if (*binding == sym) return true;
    return false;
}

bool buttonTaken(int button) {
    for (int* binding : PAD_ORDER)
        if (*binding == button) return true;
    return false;
}

void beginSequence() {
    cfgStatus = 1;
    cfgChanged = 1;
    cfgUsed = 0;
    cfgStep = 0;
    // The first BINDING_GRACE turns of bindingTurn only count down and ignore any input.
    cfgCount = BINDING_GRACE;
}

int buttonsHeld() {
    int sum = 0;
    const int count = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < count; i++) sum += SDL_JoystickGetButton(joystick, i);
    return sum;
}

// Headless runs do not sleep.
void shortSleep() {
    if (presentEnabled) SDL_Delay(WAIT_KEY_UP_MS);
}

}  // namespace

void waitKeyUp() {
    if (joystick != nullptr) {
        // With a pad, it polls until no button is held or a quit is pending. A keyboard gets a
        // single pump.
        do {
            shortSleep();
            SDL_PumpEvents();
        } while (buttonsHeld() != 0 && quitPending() == 0);
    } else {
        shortSleep();
        SDL_PumpEvents();
    }
    // With the last input cleared, the next turn sees nothing until a new press arrives.
    lastJButton = -1;
    lastKeySym = 0;
    lastKeyTyped = 0;
    lastKey = 0;
}

void startKeySequence() {
    for (int* binding : KEY_ORDER) *binding = UNBOUND;
    beginSequence();
}

void startPadSequence() {
    for (int* binding : PAD_ORDER) *binding = UNBOUND;
    beginSequence();
}

void configKey(int* binding) {
    // A refused key leaves cfgStep where it was, so the same slot is asked for again. An accepted
    // key clears the notice.
    if (lastKeySym > 0) {
        if (keyTaken(lastKeySym)) {
            cfgUsed = 1;
        } else {
            *binding = lastKeySym;
            cfgStep += 1;
            if (cfgStep >= KEY_BINDINGS) cfgStatus = 0;
            cfgUsed = 0;
        }
    }
    waitKeyUp();
}

void configButton(int* binding) {
    // The notice is cleared on every attempt, so it lasts only until the next polled button.
    cfgUsed = 0;
    if (lastJButton != -1) {
        if (buttonTaken(lastJButton)) {
            cfgUsed = 1;
        } else {
            *binding = lastJButton;
            cfgStep += 1;
            if (cfgStep >= PAD_BINDINGS) cfgStatus = 0;
        }
    }
    waitKeyUp();
}

void bindingTurn() {
    if (cfgCount > 0) {
        cfgCount -= 1;
        return;
    }
    if (lastJButton == -1 && lastKeySym == 0) return;
    if (cfgIndex == OPT_KEYS) {
        // cfgIndex chooses keys or pad. The cfgStep range test makes turns after the last slot do
        // nothing.
        if (cfgStep >= 0 && cfgStep < KEY_BINDINGS) configKey(KEY_ORDER[cfgStep]);
    } else if (cfgStep >= 0 && cfgStep < PAD_BINDINGS) {
        configButton(PAD_ORDER[cfgStep]);
    }
}

void drawBindingPrompt() {
    int prompt = -1;
    if (cfgIndex == OPT_KEYS && cfgStep >= 0 && cfgStep < KEY_BINDINGS) prompt = KEY_PROMPTS[cfgStep];
    if (cfgIndex == OPT_PAD && cfgStep >= 0 && cfgStep < PAD_BINDINGS) prompt = PAD_PROMPTS[cfgStep];
    if (prompt >= 0) drawTextCenterAt(screen, message(prompt), BINDING_PROMPT_Y, font);
    if (cfgUsed) drawTextCenterAt(screen, message(MSG_ALREADY_USED), BINDING_USED_Y, font);
}
