/*
 * Replaces the game's input poll with scriptedPoll, which walks a vector of entries kept in
 * file-scope state. runScript installs the feed and resets it; endScript removes it.
 */
#include "support_script.h"

#include "input/keyhelper.h"

namespace {

std::vector<int> script;
size_t next = 0;
int overrun = 0;
std::function<bool()> armedWhen;
std::function<void()> observer;

int scriptedPoll()
{
    // Until the condition holds, polls hold nothing and the entry index does not move.
    if (armedWhen && !armedWhen())
        return 0;
    if (next >= script.size()) {
        overrun++;
        return INPUT_QUIT;
    }
    if (observer)
        observer();
    const int entry = script[next++];
    if (entry & SCRIPT_CLICK) {
        // A click entry sets the mouse globals and holds no action: SCRIPT_CLICK | 150 clicks at
        // (150, 100).
        lastMouse = 1 + 1;  // the left button
        lastmx = entry & 0x1ff;
        lastmy = 100;
        return 0;
    }
    // Clearing the SCRIPT_IDLE bit makes an idle entry return 0.
    return entry & ~SCRIPT_IDLE;
}

}  // namespace

void runScript(const std::vector<int>& entries, std::function<bool()> armed, std::function<void()> observe)
{
    script = entries;
    next = 0;
    overrun = 0;
    armedWhen = std::move(armed);
    observer = std::move(observe);
    feedHeld = 0;
    lastKey = 0;
    lastKeyTyped = 0;
    lastMouse = 0;
    inputFeed = scriptedPoll;
}

int scriptTaken() { return static_cast<int>(next); }
int scriptOverrun() { return overrun; }

void endScript()
{
    inputFeed = nullptr;
    feedHeld = 0;
    script.clear();
    armedWhen = nullptr;
    observer = nullptr;
}
