// The configuration file: music and effect volumes, keyboard and pad
// bindings, "use up to jump" and the music renderer's quality settings, as
// 29 "key=value" text lines. Read once at start-up over the built-in
// defaults (main), written when the options menu is left after a change.
#pragma once

#include <cstddef>

constexpr int CONFIG_LINES = 29;           // lines the game writes
constexpr int CONFIG_TEXT_SIZE = 2048;     // bytes room for the written text (about 500 are used)
constexpr int CONFIG_READ_LIMIT = 65536;   // bytes of the file looked at; the rest is ignored
constexpr int BINDING_COUNT = 7;           // bindings in the file: jump, pause, start, up, down, left, right

extern const char* const bindingNames[BINDING_COUNT];  // "jump", "pause", "start", "up", "down", "left", "right"
extern int configWarned;  // 1 while writing the configuration file keeps failing (warned once)

// Applies the file to the settings: volumes, bindings, up-to-jump and the
// renderer settings, each by its reading rule. A missing or empty file
// changes nothing. Never reads past the end of the file's text.
void loadConfig();
// The length of `text` without the line the read limit cut: up to and with
// its last line feed (0 when it has none). A file longer than the limit is
// read to this length, so a cut "mus_volume=" never reads as 0.
size_t wholeLines(const char* text, size_t length);
// Applies a configuration text of `length` bytes, as loadConfig does.
void applyConfigText(const char* text, int length);

// The 29 lines of the current settings into `text` (at most `room` bytes,
// NUL-terminated). Returns the length written, without the NUL.
int configText(char* text, int room);
// Writes the current settings to the file safely. Returns 1 when written.
int dumpConfig();

// Appends one keyboard binding line to `text`, which holds *used bytes of
// `room`: "k_<name>=<letter>" for the letters a to z, else the number.
void dumpKey(const char* name, int key, char* text, int room, int* used);
