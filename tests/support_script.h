// A scripted input feed for the flow screens: each poll takes the next entry
// of a list (held action bits, INPUT_QUIT, or a click), optionally only once
// a condition holds, and records what the game showed at that poll. When the
// list is used up every poll asks to quit, so a screen that waits for more
// input than the script holds ends instead of hanging the test.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

constexpr int SCRIPT_CLICK = 0x10000;      // entry: a click at x = entry & 0x1ff (y 100), nothing held
constexpr int SCRIPT_IDLE = 0x20000;       // entry: a poll with nothing held (same as 0, for readability)

// Installs `entries`, with nothing held or pending. Until `armed` returns true (null: at once) polls hold
// nothing and take no entry. `observe`, when set, runs at every poll that
// takes an entry, before the entry is applied.
void runScript(const std::vector<int>& entries, std::function<bool()> armed = nullptr,
               std::function<void()> observe = nullptr);
// Polls that took an entry so far, and polls made after the list ran out.
int scriptTaken();
int scriptOverrun();
// Removes the feed.
void endScript();
