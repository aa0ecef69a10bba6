// Key and pad binding: the sequences that two lines of the options menu start,
// asking for the seven keyboard keys or the three pad buttons one after the
// other, refusing one already taken in the same sequence. The options menu
// starts a sequence and hands each frame of it to bindingTurn while it runs;
// waitKeyUp is shared with the options menu's confirm.
#pragma once

constexpr int KEY_BINDINGS = 7;         // keys asked for by the key sequence
constexpr int PAD_BINDINGS = 3;         // buttons asked for by the pad sequence
constexpr int BINDING_GRACE = 10;       // frames at the start of a sequence in which input is not acted on
constexpr int BINDING_PROMPT_Y = 124;   // pixels, the prompt of the binding asked for (small font)
constexpr int BINDING_USED_Y = 140;     // pixels, the refusal warning (small font)
constexpr int WAIT_KEY_UP_MS = 10;      // sleep between the looks at the pad's buttons

// Waits until no pad button is held (one short look without a pad), then
// forgets every key, button and action seen so far, so the press that
// ended a step cannot be taken again.
void waitKeyUp();

// Starts the key sequence: the seven key bindings become unbound.
void startKeySequence();
// Starts the pad sequence: the three button bindings become unbound. The
// options menu calls it only with a pad present.
void startPadSequence();

// Offers the last pressed key for `binding` (one of the seven key bindings).
void configKey(int* binding);
// Offers the last pressed pad button for `binding` (one of the three buttons).
void configButton(int* binding);

// One frame of a running sequence: the grace count, then the key or button
// pressed since the last clear, if any, offered to the binding of cfgStep.
void bindingTurn();
// The prompt of the binding asked for and, after a refusal, the warning.
void drawBindingPrompt();
