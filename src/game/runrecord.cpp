/*
 * Records every input poll of a level played in the game and, when the level is won or left, saves
 * the polls as a replay and updates the list of best runs. recordAfterTurn drives it after each
 * turn: it notes how many polls the finished turns took, ends the recording, or starts one at the
 * first frame of a playable level. start installs recordPoll as inputRecorder, so each poll
 * appends one byte of held actions to `recording`. finish cuts a run that was not won back to its
 * last completed turn, copies it to `finished`, then writes either recordPath or the last and best
 * files, the latter under the player-files lock.
 */
#include "game/runrecord.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/game.h"
#include "game/level.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "store/replay.h"
#include "store/userfiles.h"
#include "store/winrga.h"

int recordLevel = 0;
int recordWarned = 0;
RunResult lastRun = {-1, 0, 0};
const char* recordName = nullptr;
const char* recordPath = nullptr;

namespace {

constexpr int BEST_TEXT_SIZE = 1024;  // bytes of best.txt; ten short lines

Replay recording;
Replay finished;         // the last recording that ended
int entryScore = 0;      // score when the recorded level started
int pollsAtTurnEnd = 0;  // polls recorded up to the end of the last ordinary turn
bool usable = false;     // false once something entered that a replay cannot hold

// Turns the poll's keys into held actions by recordedHeld, with feedHeld as the actions held
// before, appends them and returns them. Past REPLAY_MAX_FRAMES polls nothing is appended and the
// run is marked unusable, so finish saves nothing rather than a cut-short replay.
int recordPoll()
{
    const int held = recordedHeld(lastKey & ACT_HELD_MASK, lastKeyTyped, feedHeld);
    if (lastMouse != 0)
        usable = false;  // a click may act in a menu, and replays hold no mouse
    if (recording.inputs.size() < static_cast<size_t>(REPLAY_MAX_FRAMES))
        recording.inputs.push_back(static_cast<uint8_t>(held));
    else
        usable = false;
    return held;
}

// Prints at most one warning until a successful save in finish sets recordWarned back to 0; later
// failures stay silent.
void warnOnce(const std::string& why)
{
    if (!recordWarned)
        std::fprintf(stderr, "kwelt3: cannot save the replay (%s); the game goes on\n", why.c_str());
    recordWarned = 1;
}

// With inputRecorder null no poll is appended; recordLevel 0 lets recordAfterTurn start a new
// recording.
void stopRecording()
{
    inputRecorder = nullptr;
    recordLevel = 0;
}

// best.txt: one line "LEVEL SCORE POLLS" per level that has a best run.
void readBests(RunResult bests[LEVEL_COUNT])
{
    // Levels missing from the file, or a failed read, stay not won, so any won run is better in
    // betterRun.
    for (int i = 0; i < LEVEL_COUNT; i++)
        bests[i] = {0, 0, 0};
    unsigned char text[BEST_TEXT_SIZE + 1];
    size_t length = 0;
    if (readUserFile(filename(configFolder, "best", "txt"), text, BEST_TEXT_SIZE, &length) != USERFILE_OK)
        return;
    // The buffer has one byte beyond BEST_TEXT_SIZE, so the terminator always fits and stops
    // sscanf and strchr.
    text[length] = '\0';
    const char* p = reinterpret_cast<const char*>(text);
    while (*p != '\0') {
        int lv = 0, sc = 0, polls = 0, used = 0;
        // A line that does not parse or holds a value out of range is skipped: "3 1200 4500" sets
        // level 3, "0 10 10" is ignored. A later line for the same level overwrites an earlier
        // one.
        if (std::sscanf(p, "%d %d %d%n", &lv, &sc, &polls, &used) == 3 && lv >= 1 && lv < LEVEL_COUNT && sc >= 0 &&
            sc <= MAX_SCORE && polls > 0 && polls <= REPLAY_MAX_FRAMES)
            bests[lv] = {1, sc, polls};
        const char* end = std::strchr(p, '\n');
        if (end == nullptr)
            break;
        p = end + 1;
    }
}

bool writeBests(const RunResult bests[LEVEL_COUNT])
{
    std::string text;
    char line[64];
    // Index 0 is never written, as readBests accepts only levels from 1.
    for (int i = 1; i < LEVEL_COUNT; i++) {
        if (!bests[i].won)
            continue;
        std::snprintf(line, sizeof line, "%d %d %d\n", i, bests[i].score, bests[i].polls);
        text += line;
    }
    int warned = 1;  // reported by the caller
    return writeUserFile(filename(configFolder, "best", "txt"), text.data(), text.size(), &warned) != 0;
}

bool saveReplay(const char* kind, std::string* why)
{
    char name[16];
    // Kind "best" and level 7 give "best07", so the file is best07.rpl.
    std::snprintf(name, sizeof name, "%s%02d", kind, recording.level);
    return replayWrite(filename(configFolder, name, "rpl"), recording, why);
}

void finish(bool won)
{
    // Read before stopRecording clears recordLevel; it indexes the best list below.
    const int level = recordLevel;
    stopRecording();
    if (!usable)
        return;
    // Drops the polls of the turn that left the level, quit or lost the game, so the replay ends
    // after the last ordinary turn or lost life.
    if (!won)
        recording.inputs.resize(static_cast<size_t>(pollsAtTurnEnd));
    if (recording.inputs.empty())
        return;
    finished = recording;
    if (recordPath != nullptr) {
        std::string why;
        // An empty recordPath writes nothing and leaves the last, best and best.txt files
        // untouched.
        if (recordPath[0] != '\0' && !replayWrite(recordPath, recording, &why))
            warnOnce(why);
        return;
    }
    // Score counts only points gained in the level: entry 500, now 1700, gives 1200.
    const RunResult result = {won ? 1 : 0, score - entryScore, static_cast<int>(recording.inputs.size())};
    // Another game of the same player may be finishing a run too: the list
    // of bests is read, changed and written under the shared lock.
    lockPlayerFiles();
    std::string why;
    bool ok = saveReplay("last", &why);
    if (ok)
        lastRun = result;
    RunResult bests[LEVEL_COUNT];
    readBests(bests);
    // The best replay and best.txt change only for a won run that beats the stored best, and only
    // when the last replay was written.
    if (ok && won && betterRun(result, bests[level])) {
        bests[level] = result;
        ok = saveReplay("best", &why);
        if (ok && !writeBests(bests)) {
            ok = false;
            why = "cannot write the list of best runs";
        }
    }
    unlockPlayerFiles();
    // A success resets the warning, so the next failure is reported again.
    if (ok)
        recordWarned = 0;
    else
        warnOnce(why);
}

// Takes the level bytes from the source the game loaded them from (bytes in memory, a level file
// or the archive entry), so the replay holds the level as played. On any failure it returns false
// and no recording starts.
bool start()
{
    if (userFilesOff)
        return false;  // no player, no record of the player's runs
    std::vector<uint8_t> bytes;
    std::string why;
    if (levelBytesOverride != nullptr) {
        bytes = *levelBytesOverride;
    } else if (levelFileOverride != nullptr) {
        if (!readLevelFile(levelFileOverride, &bytes, nullptr, &why))
            return false;
    } else {
        int size = 0;
        unsigned char* data = loadRGAFile(RGA_MAPS, levelNames[level], "bin", &size);
        if (data == nullptr)
            return false;
        // A negative size is treated as an empty level.
        bytes.assign(data, data + (size > 0 ? size : 0));
        std::free(data);
    }
    if (!replayInit(&recording, recordName != nullptr ? recordName : levelNames[level], level, bytes))
        return false;
    recording.flags = cfgUp2Jump ? REPLAY_FLAG_UP_JUMPS : 0;
    // A replay starts a fresh run: nothing held, nothing released.
    lastKey = 0;
    lastKeyTyped = 0;
    feedHeld = 0;
    liveHeld = 0;
    entryScore = score;
    pollsAtTurnEnd = 0;
    usable = true;
    recordLevel = level;
    // Installed last, after all state is reset, so the first byte appended is the level's first
    // poll.
    inputRecorder = recordPoll;
    return true;
}

}  // namespace

int recordedHeld(int held, int typed, int previous)
{
    // An action typed in the poll but held neither before nor after counts as held for this poll:
    // held 0, previous 0, typed A records A. If previous already held A, its release is not added
    // back.
    const int tapped = typed & ACT_HELD_MASK & ~previous & ~held;
    return (held | tapped) & ACT_HELD_MASK;
}

int betterRun(const RunResult& a, const RunResult& b)
{
    if (a.won != b.won)
        return a.won > b.won;
    if (a.score != b.score)
        return a.score > b.score;
    // Equal runs give 0, so a tie never replaces the stored best.
    return a.polls < b.polls;
}

void recordAfterTurn(int turnResult)
{
    // A lost life on the same level keeps recording and marks the polls so far; any other turn
    // result ends the run as not won.
    if (recordLevel != 0) {
        if (turnResult == TURN_PLAYING) {
            pollsAtTurnEnd = static_cast<int>(recording.inputs.size());
            if (hero.active && hero.madeIt)
                finish(true);
        } else if (turnResult != TURN_LIFE_LOST || level != recordLevel) {
            finish(false);  // left, quit, or the game is over
        } else {
            pollsAtTurnEnd = static_cast<int>(recording.inputs.size());
        }
    }
    // A recording starts only at frame 0 of an active hero in a real level without test mode or
    // input feed; excluding a lost life keeps a restart at a checkpoint from starting one
    // mid-level.
    if (recordLevel == 0 && level >= 1 && level < LEVEL_COUNT && !runTestMode && frameCount == 0 && hero.active &&
        !hero.madeIt && inputFeed == nullptr && turnResult != TURN_QUIT && turnResult != TURN_LIFE_LOST)
        start();
}

void recordCancel()
{
    // No file is written, and lastRecording afterwards has no inputs.
    stopRecording();
    finished.inputs.clear();
}

void recordFinish()
{
    if (recordLevel != 0)
        finish(false);
}

const Replay& lastRecording() { return finished; }
