// Message table: every text the player reads (menus, prompts, status-bar
// labels, causes of death, story lines, the start-up notices and the title
// scroller), addressed by message number. Callers index `translation` directly
// with lang_id * MESSAGES_PER_LANGUAGE + number; the build carries English only.
#pragma once

constexpr int MESSAGES_PER_LANGUAGE = 98;  // messages 0..97 in every language block
constexpr int LANGUAGES = 1;               // blocks present: English
constexpr int MSG_CREDITS = 96;            // the title-screen scroller line
constexpr int MSG_SCREENSHOT_SAVED = 97;   // the notice after F12, before the picture's name
constexpr int CREDITS_MARGIN_BLANKS = 40;  // blanks at each end of the scroller line

extern int lang_id;                      // language block in use; always 0
extern const char* const translation[];  // MESSAGES_PER_LANGUAGE * LANGUAGES upper-case texts, block after block
